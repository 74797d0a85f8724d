// Repainting a 1280 x 960 web page view holding 200 shape objects at 1:1 and
// 4:1: each frame renders the visible page in tiles into the shared buffer,
// composites the objects, stretches the tiles onto the view's picture and
// shows it, through the view's own paint event. Rates are frames per second
// on one core (the median of 21 frames after a warm-up), beside a memcpy of
// one frame's 32-bit pixels.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchUtil.h"
#include "common/Random.h"
#include "common/imaging/OffscreenBuffers.h"
#include "jobs/ui/WebPage.h"
#include "objects/ShapeObject.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/tests/EditorTestDoc.h"
#include "objects/tests/PlainAppearanceHost.h"

namespace {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 960;
constexpr int kShapes = 200;
constexpr double kFrameMegapixels = kViewWidth * kViewHeight / 1e6;

struct EditorViewFixture {
    std::unique_ptr<QApplication> app;
    ScopedFrame objectFrame;
    PlainAppearanceHost appearance{RGB(200, 30, 30), RGB(30, 90, 200)};
    std::unique_ptr<C_WebPageDoc> doc;
    std::unique_ptr<C_WebPageView> view;
    QImage target;

    EditorViewFixture() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qv_editor_view_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        C_OffscreenBuffers::Instance().Create();
        SetObjectAppearanceHost(&appearance);
        SetRandomSeed(11);
        doc = std::make_unique<C_WebPageDoc>();
        C_ObjectEditor* editor = doc->GetObjectEditor();
        for (int i = 0; i < kShapes; ++i) {
            const int left = RandomInt(700);
            const int top = RandomInt(520);
            const RECT rect{left, top, left + 20 + RandomInt(80), top + 20 + RandomInt(60)};
            const int kind = i % 2 ? kShapeToolEllipse : kShapeToolRectangle;
            editor->AddShapeObject(rect, kind, i % 3 != 0, 1 + RandomInt(4), i % 4 != 0, TRUE);
        }
        view = std::make_unique<C_WebPageView>();
        doc->AddView(view.get());
        view->resize(kViewWidth, kViewHeight);
        view->OnInitialUpdate();
        // The client area, without the scroll bars, is the frame.
        const RECT client = view->GetClientRect();
        view->resize(2 * kViewWidth - client.right, 2 * kViewHeight - client.bottom);
        view->UpdateScrollSizes();
        target = QImage(view->size(), QImage::Format_RGB32);
    }
};

// Kept to the end of the process: Qt's own clean-up runs after static destructors.
EditorViewFixture& Fixture() {
    static EditorViewFixture* fixture = new EditorViewFixture;
    return *fixture;
}

void BM_EditorViewRepaint(benchmark::State& state) {
    EditorViewFixture& f = Fixture();
    f.view->SetZoom(static_cast<int>(state.range(0)));
    f.view->ScrollToPosition({0, 0});
    bench::RunPixels(state, kFrameMegapixels, 4, [&] { f.view->render(&f.target); });
    state.counters["fps"] = state.counters["MP/s"].value / kFrameMegapixels;
    state.counters["memcpy_fps"] = state.counters["memcpy_MP/s"].value / kFrameMegapixels;
    state.SetLabel(std::to_string(state.range(0)) + ":1");
}
BENCHMARK(BM_EditorViewRepaint)->Arg(1)->Arg(4)->Apply(bench::Runs<21>);

}  // namespace
