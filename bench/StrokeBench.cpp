// Committing a 2000 x 200 brush stroke on a 6000 x 4000 layer: the undo
// record of the stroke's rectangle and the per-pixel write of the stroke,
// then undoing and redoing it. Rates are stroke megapixels per second beside
// a memcpy of the stroke rectangle's bytes in the same run; each benchmark
// makes five timed runs after a warm-up and reports their median (and the
// fastest and slowest).

#include <benchmark/benchmark.h>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "common/Random.h"
#include "document/LayeredImage.h"
#include "document/PaintSession.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr RECT kStroke{1000, 1500, 3000, 1700};
constexpr double kMegapixels = (kStroke.right - kStroke.left) * (kStroke.bottom - kStroke.top) / 1e6;

struct StrokeFixture {
    bench::BenchDocument document;
    C_LayeredImage image;

    StrokeFixture() {
        bench::InitTables();
        SetRandomSeed(5);
        C_Image base;
        base.Create(kWidth, kHeight, true, nullptr, 0);
        BYTE* bits = base.GetBits();
        for (int i = 0; i < base.GetBitsSize(); ++i)
            bits[i] = static_cast<BYTE>(i * 7 + i / 4000);
        image.SetFromImage(base, 72.0, 0, FALSE, nullptr);
        image.AttachDocument(&document);
    }

    // The stroke's band as it was before any stroke: strokes painted over
    // and over reach their colour and then change nothing, which would
    // leave nothing for the commit, undo and redo to do.
    void RestoreBand() {
        C_Image& pixels = *image.GetActiveLayer()->GetImage();
        const BYTE* bits = pixels.GetBits();
        for (int y = kStroke.top; y < kStroke.bottom; ++y) {
            BYTE* p = pixels.GetPixelAddress(kStroke.left, y);
            const int i0 = static_cast<int>(p - bits);
            for (int i = i0; i < i0 + 3 * (kStroke.right - kStroke.left); ++i)
                p[i - i0] = static_cast<BYTE>(i * 7 + i / 4000);
        }
    }

    // A stroke whose coverage falls off across the band, as a soft brush
    // dragged along it leaves it.
    void BeginStroke() {
        C_PaintSession* session = image.BeginPaintStroke(nullptr, 0, 255, FALSE, FALSE, nullptr);
        if (!session)
            return;
        C_Image& colour = session->GetStrokeColorImage();
        C_Image& coverage = session->GetStrokeCoverageImage();
        const int half = (kStroke.bottom - kStroke.top) / 2;
        for (int y = kStroke.top; y < kStroke.bottom; ++y) {
            const int distance = std::abs(y - kStroke.top - half);
            const BYTE g = static_cast<BYTE>(255 - distance * 255 / half);
            std::memset(coverage.GetPixelAddress(kStroke.left, y), g, kStroke.right - kStroke.left);
            BYTE* p = colour.GetPixelAddress(kStroke.left, y);
            for (int x = 0; x < kStroke.right - kStroke.left; ++x) {
                p[3 * x] = 200;
                p[3 * x + 1] = 40;
                p[3 * x + 2] = 90;
            }
        }
    }
    void Commit() {
        image.SetUndoLabelText("Paint brush on Image", 2313);
        if (image.PushUndoPaintStroke(kStroke, nullptr))
            image.PaintStrokeRect(kStroke);
        else
            image.EndPaintSession();
    }
};

StrokeFixture& Fixture() {
    static StrokeFixture fixture;
    return fixture;
}

// The image after one stroke over the untouched band, for undo and redo.
StrokeFixture& StrokedFixture() {
    static StrokeFixture fixture;
    static const bool stroked = (fixture.BeginStroke(), fixture.Commit(), true);
    (void)stroked;
    return fixture;
}

void BM_StrokeCommit(benchmark::State& state) {
    StrokeFixture& f = Fixture();
    bench::RunPixels(
        state, kMegapixels, 3,
        [&] {
            f.RestoreBand();
            f.BeginStroke();
        },
        [&] { f.Commit(); });
}
BENCHMARK(BM_StrokeCommit)->Apply(bench::Runs<>);

void BM_StrokeUndo(benchmark::State& state) {
    StrokeFixture& f = StrokedFixture();
    bench::RunPixels(
        state, kMegapixels, 3,
        [&] {
            if (!f.image.CanUndo())
                f.image.Redo();
        },
        [&] { f.image.Undo(); });
}
BENCHMARK(BM_StrokeUndo)->Apply(bench::Runs<>);

void BM_StrokeRedo(benchmark::State& state) {
    StrokeFixture& f = StrokedFixture();
    bench::RunPixels(
        state, kMegapixels, 3,
        [&] {
            if (!f.image.CanRedo())
                f.image.Undo();
        },
        [&] { f.image.Redo(); });
}
BENCHMARK(BM_StrokeRedo)->Apply(bench::Runs<>);

}  // namespace
