// Repainting a 1920 x 1080 catalog view of 10,000 records with 128 x 128
// thumbnails, both thumbnail and title shown, scrolled to the middle: each
// frame fills the shared screen-size bitmap with the visible cells (frames,
// thumbnails read from the catalog file, titles) and shows it. Rates are
// frames per second on one core (the median of 21 frames after a warm-up),
// beside a memcpy of one frame's 32-bit pixels in the same run. The goal is
// at least 60 frames per second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/CatalogBenchData.h"
#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogView.h"
#include "common/Palettes.h"
#include "common/imaging/OffscreenBuffers.h"
#include "image/Image.h"
#include "platform/MemFile.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kSide = 128;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr double kFrameMegapixels = kViewWidth * kViewHeight / 1e6;

struct CatalogViewFixture {
    bench::ScratchFolder folder{"qvcatalogviewbench"};
    std::string path = (folder.path / "bench.kzc").string();
    std::string screenConfig = (folder.path / "screen.json").string();
    std::unique_ptr<QApplication> app;
    std::unique_ptr<C_BrowseDoc> doc;
    std::unique_ptr<C_BrowseView> view;
    QImage target;
    bool made = false;

    CatalogViewFixture() {
        // A screen as large as the view: the shared bitmap is the screen's size.
        std::ofstream(screenConfig) << R"({"screens":[{"name":"s","x":0,"y":0,"width":)" << kViewWidth
                                    << R"(,"height":)" << kViewHeight
                                    << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenConfig).c_str(), 1);
        static int argc = 1;
        static char name[] = "qv_catalog_view_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        if (!MakeCatalog() || !C_OffscreenBuffers::Instance().Create())
            return;
        view = std::make_unique<C_BrowseView>();
        doc->AddView(view.get());
        view->resize(kViewWidth, kViewHeight);
        view->OnInitialUpdate();
        view->SetMode(C_BrowseView::kModeBoth);
        // The client area, without the scroll bar, is the frame.
        view->UpdateLayout();
        const RECT client = view->GetClientRect();
        view->resize(2 * kViewWidth - client.right, 2 * kViewHeight - client.bottom);
        view->UpdateLayout();
        view->ScrollToPosition({0, view->GetScrollLimit(CScrollView::SB_VERT) / 2});
        target = QImage(view->size(), QImage::Format_RGB32);
        made = true;
    }

    // The catalog file: records as a loaded catalog holds them, each with its
    // own 128 x 128 thumbnail written into its stream.
    bool MakeCatalog() {
        CatalogSettings settings;
        settings.options.thumbnailSize = kSide;
        if (!bench::MakeEmptyCatalogFile(path, settings))
            return false;
        doc = std::make_unique<C_BrowseDoc>();
        if (!doc->OnOpenDocument(path))
            return false;
        std::vector<BYTE> records = bench::CatalogContents(settings, kRecords);
        if (records.empty())
            return false;
        CMemFile in(records.data(), records.size());
        CArchive ar(&in, CArchive::load);
        if (!doc->LoadContents(ar))
            return false;
        RGBQUAD palette[256];
        CopyDefaultPalette(palette);
        C_Image thumbnail;
        if (!thumbnail.Create(kSide, kSide, false, palette, 256))
            return false;
        for (int i = 0; i < kRecords; ++i) {
            BYTE* bits = thumbnail.GetBits();
            for (int b = 0; b < thumbnail.GetBitsSize(); ++b)
                bits[b] = static_cast<BYTE>(b / 7 + i);
            if (!doc->GetRecord(i)->WriteThumbnail(thumbnail))
                return false;
        }
        return true;
    }
};

// Kept to the end of the process: Qt's own clean-up runs after static destructors.
CatalogViewFixture& Fixture() {
    static CatalogViewFixture* fixture = new CatalogViewFixture;
    return *fixture;
}

// Frames per second of the repaint and of the memcpy of a frame.
void BM_CatalogViewRepaint(benchmark::State& state) {
    CatalogViewFixture& f = Fixture();
    if (!f.made) {
        state.SkipWithError("the catalog or the view could not be made");
        return;
    }
    f.view->SetMode(static_cast<int>(state.range(0)));
    f.view->UpdateLayout();
    f.view->ScrollToPosition({0, f.view->GetScrollLimit(CScrollView::SB_VERT) / 2});
    bench::RunPixels(state, kFrameMegapixels, 4, [&] { f.view->render(&f.target); });
    state.counters["fps"] = state.counters["MP/s"].value / kFrameMegapixels;
    state.counters["memcpy_fps"] = state.counters["memcpy_MP/s"].value / kFrameMegapixels;
    state.counters["cells"] = f.view->GetColumns() * (f.view->GetRows() + 1);
}
// Mode 0 is the goal's; modes 1 (thumbnails only) and 2 (titles only) show the parts.
BENCHMARK(BM_CatalogViewRepaint)->Arg(0)->Arg(1)->Arg(2)->Apply(bench::Runs<21>);

}  // namespace
