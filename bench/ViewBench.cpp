// Repainting a 1920 x 1080 image view of a 6000 x 4000 picture at 1:8, 1:3,
// 1:1 and 4:1: each frame composites the visible canvas part into the shared
// buffer, scales it into the view's picture and shows it. Rates are frames
// per second on one core (the median of 21 frames after a warm-up), beside a
// memcpy of one frame's 32-bit pixels.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "bench/BenchUtil.h"
#include "common/Random.h"
#include "common/imaging/OffscreenBuffers.h"
#include "document/LayeredImage.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace {

constexpr int kImageWidth = 6000;
constexpr int kImageHeight = 4000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr double kFrameMegapixels = kViewWidth * kViewHeight / 1e6;

struct ViewFixture {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CKZRDoc> doc;
    std::unique_ptr<CKZRView> view;
    QImage target;

    ViewFixture() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qv_view_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        C_OffscreenBuffers::Instance().Create();
        SetRandomSeed(7);
        C_Image picture;
        picture.Create(kImageWidth, kImageHeight, true, nullptr, 0);
        BYTE* bits = picture.GetBits();
        for (int i = 0, size = picture.GetBitsSize(); i < size; ++i)
            bits[i] = static_cast<BYTE>(RandomInt(256));
        doc = std::make_unique<CKZRDoc>();
        doc->SetFromImage(&picture, 72.0, 0, nullptr);
        // Idle time has flushed the new picture's redraw before anyone scrolls.
        C_LayeredImage* image = doc->GetLayeredImage();
        for (int band = 0; band < 100 && image->HasPendingRedraw(); ++band)
            image->FlushPendingRedraw(FALSE);
        view = std::make_unique<CKZRView>();
        doc->AddView(view.get());
        view->resize(kViewWidth, kViewHeight);
        view->OnInitialUpdate();
        // The client area, without the scroll bars, is the frame.
        const RECT client = view->GetClientRect();
        view->resize(2 * kViewWidth - client.right, 2 * kViewHeight - client.bottom);
        target = QImage(view->size(), QImage::Format_RGB32);
    }
};

// Kept to the end of the process: Qt's own clean-up runs after static destructors.
ViewFixture& Fixture() {
    static ViewFixture* fixture = new ViewFixture;
    return *fixture;
}

// Frames per second of the repaint and of the memcpy of a frame.
void BM_ViewRepaint(benchmark::State& state) {
    ViewFixture& f = Fixture();
    f.view->SetZoomLevel(static_cast<int>(state.range(0)), FALSE);
    f.view->ScrollToPosition({0, 0});
    bench::RunPixels(state, kFrameMegapixels, 4, [&] { f.view->render(&f.target); });
    state.counters["fps"] = state.counters["MP/s"].value / kFrameMegapixels;
    state.counters["memcpy_fps"] = state.counters["memcpy_MP/s"].value / kFrameMegapixels;
    state.SetLabel(state.range(0) > 0 ? std::to_string(state.range(0)) + ":1"
                                      : "1:" + std::to_string(2 - state.range(0)));
}
BENCHMARK(BM_ViewRepaint)->Arg(-6)->Arg(-1)->Arg(1)->Arg(4)->Apply(bench::Runs<21>);

}  // namespace
