// A filter plug-in run on a 6000 x 4000 24-bit layer, in megapixels per
// second, beside ImageMagick timed in the same run. The plug-in is the
// inverting test filter (a native module, every plane interleaved, tiles of
// 64 rows); the run is the host's whole path: the work and result copies and
// the background fill through the mask, the selector calls, the buffers
// loaded and written back at every advance, the undo copy of the layer and
// the result drawn back through the mask. Everything runs on one thread, as
// a plug-in run does.
//
// Peer, on the same picture (a PPM, warm in the page cache): `convert -limit
// thread 1 ... -negate`, its time the command's wall time minus that of its
// plain copy of the file run right after it, the median of five such
// differences after a warm-up; ours the median of five runs after a warm-up.
// Counters: MP/s (ours), magick_MP/s and ratio_to_magick (our rate over
// its). A missing peer (Debian package imagemagick) is left out with a message.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/plugins/PlugInImageAccess.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/Pages.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;

bench::PeerSet& Peers() {
    static bench::PeerSet peers("qv_plugin_bench", bench::SharedPhotoLike(kWidth, kHeight));
    return peers;
}

// The program around the run: no windows, no messages.
class BenchHost : public C_PlugInHost {
public:
    C_PlugInImageAccess* GetActiveLayeredImage() override { return nullptr; }
    void SetImageColors(C_Image& image) override {
        image.SetForegroundColor(RGB(0, 0, 0));
        image.SetBackgroundColor(RGB(255, 255, 255));
    }
    bool PickColor(COLORREF&) override { return false; }
    std::uint32_t GetMainWindowHandle() override { return 0; }
    int ShowMessageBox(const std::string& text, UINT) override {
        message = text;
        return 1;
    }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void CreateProgress() override {}
    bool IsProgressShown() override { return true; }
    void ShowProgress() override {}
    void SetProgress(int) override {}
    void DestroyProgress() override {}
    // No stores and no palette around a run alone.
    std::string BuildStorePath(const std::string&) override { return {}; }
    void HidePlugInPalettePref() override {}
    void ForgetPlugInPalette() override {}

    std::string message;
};

// One opaque layer, no selection; the undo record copies the layer's
// rectangle as the layered image's does.
class BenchImage : public C_PlugInImageAccess {
public:
    int GetSelectionState() const override { return 0; }
    C_Image* GetActiveLayerImage() const override { return &layer; }
    C_Image* GetActiveLayerAlpha() const override { return &alpha; }
    C_Image* GetActiveLayerEnabledMask() const override { return nullptr; }
    POINT GetActiveLayerMaskOffset() const override { return {0, 0}; }
    POINT GetActiveLayerPosition() const override { return {0, 0}; }
    int GetActiveLayerIndex() const override { return 0; }
    std::string GetActiveLayerName() const override { return "Layer"; }
    int PasteIntoActiveLayer(C_Image&, BOOL, BOOL, BOOL) override { return 1; }
    C_Image& GetSavedSelection() override { return floating; }
    C_Image& GetSelectionMask() override { return selection; }
    COLORREF GetBackgroundColor() const override { return RGB(255, 255, 255); }
    double GetResolutionPerInch() const override { return 72.0; }
    void SetUndoLabelText(const std::string&, int) override {}
    BOOL PushUndoLayerRect(const RECT& rect, C_Image*) override {
        BYTE* block = nullptr;
        const bool saved = layer.SaveRectPixels(block, rect);
        FreePages(block);
        return saved ? TRUE : FALSE;
    }
    BOOL PushUndoSavedSelectionRect(const RECT&, C_Image*) override { return FALSE; }
    void InvalidateRect(const RECT&) override {}
    void InvalidateLayer(int, const RECT*) override {}

    mutable C_Image layer;
    mutable C_Image alpha;
    C_Image floating, selection;
};

void BM_PlugInInvert(benchmark::State& state) {
    const C_Image& photo = bench::SharedPhotoLike(kWidth, kHeight);
    // The result goes back through the blend tables, built as at start-up.
    static const bool tables = (BuildLookupTables(), true);
    (void)tables;
    BenchHost host;
    SetPlugInHost(&host);
    BenchImage image;
    if (!image.layer.Copy(&photo) || !image.alpha.CreateGrey(kWidth, kHeight)) {
        state.SkipWithError("no memory for the layer");
        return;
    }
    image.alpha.FillBits(255);
    C_FilterPlugIn plugIn;
    plugIn.m_path = QV_BENCH_INVERT_PLUGIN;
    plugIn.m_entryName = "PluginMain";
    plugIn.m_name = "Invert";
    bool applied = true;
    const double seconds =
        bench::TimeOnThreads(state, kMegapixels, false, [&] { applied = plugIn.Run(&image) && applied; });
    SetPlugInHost(nullptr);
    if (!applied) {
        state.SkipWithError(("the plug-in run failed: " + host.message).c_str());
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, false, seconds);
    Peers().Report(state, kMegapixels, ours, {{bench::Peer::Magick, "-negate"}}, false);
}

}  // namespace

BENCHMARK(BM_PlugInInvert)->Name("PlugInInvert_6000x4000")->Apply(bench::Runs<>);
