// The full-screen preview stepping to the next file: a Space key to the
// window, its navigation message to the owner, the owner showing the file
// (a 24-megapixel JPEG, 6000 x 4000, opened and fitted to the screen) and the
// window drawing the frame, on a 1920 x 1080 offscreen screen. Beside it in
// the same run, interleaved, `djpeg -dct fast` decoding the same file to
// /dev/null (the median of the runs of each after a warm-up). The goal is a
// ratio of at most 1.5.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "browser/ui/FullPreviewWnd.h"
#include "image/Image.h"
#include "platform/ui/Messages.h"
#include "resources/ids/FullPreviewIds.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;
constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;

// The owner's part: every navigation message shows the file again.
class BenchOwner : public QWidget {
public:
    BenchOwner() {
        SetMessageHandler(this, WM_PREVIEW_NAVIGATE, [this](WPARAM, LPARAM) -> LRESULT {
            shown = window && window->ShowPath(path);
            return 0;
        });
    }
    QPointer<C_FullPreviewWnd> window;
    std::string path;
    bool shown = false;
};

struct PreviewFixture {
    std::string screenConfig = bench::TempFileName("qvpreviewscreen");
    std::string jpeg = bench::TempFileName("qvpreviewbench");
    std::unique_ptr<QApplication> app;
    std::unique_ptr<BenchOwner> owner;

    PreviewFixture() {
        std::ofstream(screenConfig) << R"({"screens":[{"name":"s","x":0,"y":0,"width":)" << kScreenW
                                    << R"(,"height":)" << kScreenH
                                    << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenConfig).c_str(), 1);
        static int argc = 1;
        static char name[] = "qv_full_preview_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        C_Image picture;
        bench::MakePhotoLike(picture, kWidth, kHeight, 3);
        bench::WriteJpeg(picture, jpeg);
        owner = std::make_unique<BenchOwner>();
        owner->path = jpeg;
        owner->window = new C_FullPreviewWnd;
        if (!owner->window->Create(owner.get(), 2))
            delete owner->window.data();
    }
    ~PreviewFixture() {
        if (owner && owner->window)
            delete owner->window.data();
        std::remove(jpeg.c_str());
        std::remove(screenConfig.c_str());
    }

    // Space to the window, the posted message to the owner, the frame drawn.
    bool Step() {
        C_FullPreviewWnd* window = owner->window;
        owner->shown = false;
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(window, &space);
        QCoreApplication::sendPostedEvents();
        window->repaint();
        // The whole picture at its own size, fitted at 1080 / 4000 (the source
        // height truncated to 3999 by the layout's rounding).
        C_FullPreviewWnd::Layout layout;
        return owner->shown && window->GetLayout(window->GetZoom(), true, layout) && layout.srcW == kWidth &&
               layout.srcH >= kHeight - 1 && layout.dstH >= kScreenH - 1;
    }
};

PreviewFixture& Fixture() {
    static PreviewFixture fixture;
    return fixture;
}

void BM_FullPreviewNext24MP(benchmark::State& state) {
    PreviewFixture& f = Fixture();
    if (!f.owner->window || !bench::Have("djpeg -version")) {
        state.SkipWithError(!f.owner->window ? "no window" : "djpeg missing");
        return;
    }
    const std::string djpeg = "djpeg -dct fast " + bench::Quote(f.jpeg) + " > /dev/null";
    bool failed = false;
    bool peerFailed = false;
    const bench::PairedTimes times = bench::TimePaired(
        state, [] {}, [&] { failed |= !f.Step(); }, [&] { peerFailed |= bench::TimeCommand(djpeg) < 0; });
    if (failed || peerFailed) {
        state.SkipWithError(failed ? "the file was not shown" : "djpeg failed");
        return;
    }
    const double ours = times.ours.Median();
    const double peer = times.other.Median();
    bench::ReportRuns(state, "", times.ours);
    bench::ReportRuns(state, "djpeg_", times.other);
    state.counters["MP/s"] = ours > 0 ? kMegapixels / ours : 0;
    state.counters["djpeg_MP/s"] = peer > 0 ? kMegapixels / peer : 0;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}

}  // namespace

BENCHMARK(BM_FullPreviewNext24MP)->Apply(bench::Runs<>);
