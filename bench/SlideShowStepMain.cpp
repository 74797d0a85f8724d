// qv_slideshow_step <folder>: the slide-show engine over the folder's
// pictures (the list built untimed), then one step of the show on a
// 1920 x 1080 surface: the next picture loaded, fitted (SizePerc 100,
// DoStretch, no frame, no name) and drawn into the surface's frame. Prints
// the step's seconds and exits 0 when the picture came out fitted to the
// surface. Run by qv_slideshow_bench, once with QV_THREADS=1 and once with
// every core: the thread count is read once per process.

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/BenchUtil.h"
#include "image/Image.h"
#include "slideshow/SlideShowEngine.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;

// A window of one screen whose drawing lands in a 24-bit frame.
class FrameSurface : public C_SlideShowSurface {
public:
    FrameSurface() { frame.Create(kScreenW, kScreenH, true, nullptr, 0); }
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    RECT GetClientRect() const override { return {0, 0, kScreenW, kScreenH}; }
    void FillBlack(const RECT& rect, bool) override {
        const RECT r = Clip(rect);
        for (int y = r.top; y < r.bottom; ++y)
            std::memset(frame.GetPixelAddress(r.left, y), 0, static_cast<std::size_t>(r.right - r.left) * 3);
    }
    void DrawImage(const C_Image& image, int x, int y, bool) override {
        int w = 0, h = 0;
        image.GetSize(w, h);
        drawnW = w;
        drawnH = h;
        if (!image.Is24Bit())
            return;
        const RECT r = Clip({x, y, x + w, y + h});
        for (int row = r.top; row < r.bottom; ++row)
            std::memcpy(frame.GetPixelAddress(r.left, row), image.GetPixelAddress(r.left - x, row - y),
                        static_cast<std::size_t>(r.right - r.left) * 3);
        drawn = true;
    }
    void PostClose() override {}
    bool IsKeyDown(UINT) const override { return false; }

    C_Image frame;
    bool drawn = false;
    int drawnW = 0;
    int drawnH = 0;

private:
    static RECT Clip(const RECT& r) {
        return {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, kScreenW),
                std::min<LONG>(r.bottom, kScreenH)};
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_slideshow_step <folder>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    bench::ScratchFolder scratch("qv_slideshow_step");
    setenv("QUORVISTA_REGISTRY", (scratch.path / "registry").c_str(), 1);
    QGuiApplication app(argc, argv);
    bench::InitTables();

    SlideShowEngine engine;
    ScreenSaverSettings& settings = engine.GetSettings();
    settings.FolderName = fs::path(argv[1]).string();
    settings.UseTextFile = 0;
    settings.UseSubfolders = 0;
    settings.SizePerc = 100;
    settings.DoStretch = 1;
    settings.UseRandomFrames = 0;
    settings.ShowFilenames = 0;
    settings.UseTransitions = 0;
    settings.UseRandomFileOrder = 0;
    FrameSurface surface;
    engine.Attach(&surface, nullptr, nullptr);
    if (engine.GetCount() < 1 || engine.HasFallbackPicture()) {
        std::fprintf(stderr, "qv_slideshow_step: no picture in %s\n", argv[1]);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    engine.Step();
    const double seconds = bench::SecondsSince(start);

    // Fitted to the surface on one side, within it on the other.
    const bool fitted = surface.drawn && (surface.drawnW == kScreenW || surface.drawnH == kScreenH) &&
                        surface.drawnW <= kScreenW && surface.drawnH <= kScreenH;
    if (!fitted) {
        std::fprintf(stderr, "qv_slideshow_step: drew %d x %d\n", surface.drawnW, surface.drawnH);
        return 1;
    }
    std::printf("%.6f\n", seconds);
    return 0;
}
