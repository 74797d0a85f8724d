// A paint stroke of 100-pixel round soft dabs (hardness 0, spacing 25 %) from
// corner to corner of a 4000 x 3000 24-bit stroke image, through the painting
// engine's PaintDab. Reported as dabs and megapixels (of the clipped dab
// squares) per second, beside a memcpy of the same rows of the same buffers
// (source rows into the stroke image under every dab) in the same run; the
// median of five strokes after a warm-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/BenchUtil.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kDiameter = 100;

// The brush of the stroke: round, hardness 0, dabs a quarter of the diameter apart.
C_BrushDefinition& SoftBrush() {
    static C_BrushDefinition brush;
    static const bool shaped = (brush.SetShape(kDiameter, 0, 1, 25, 0, 100, 100), true);
    (void)shaped;
    return brush;
}
const int kTipSize = SoftBrush().GetFullTipSize();
const int kSpacing = SoftBrush().GetSpacing(255);

struct Dab {
    int x, y;
};

std::vector<Dab> StrokeDabs() {
    std::vector<Dab> dabs;
    const double length = std::hypot(kWidth - 1.0, kHeight - 1.0);
    for (double t = 0; t <= length; t += kSpacing) {
        dabs.push_back(
            {static_cast<int>(t * (kWidth - 1) / length), static_cast<int>(t * (kHeight - 1) / length)});
    }
    return dabs;
}

// The clipped square of a dab, as the engine cuts it.
RECT DabRect(const Dab& d) {
    const int left = d.x - kTipSize / 2, top = d.y - kTipSize / 2;
    return {std::max(0, left), std::max(0, top), std::min(kWidth, left + kTipSize),
            std::min(kHeight, top + kTipSize)};
}

void BM_BrushStroke(benchmark::State& state) {
    bench::InitTables();
    C_Image stroke, source, alpha, accumulation, tip;
    if (!stroke.Create(kWidth, kHeight, true, nullptr, 0) ||
        !source.Create(kWidth, kHeight, true, nullptr, 0) || !alpha.CreateGrey(kWidth, kHeight) ||
        !accumulation.CreateGrey(kWidth, kHeight) || !tip.CreateGrey(kTipSize, kTipSize)) {
        state.SkipWithError("out of memory");
        return;
    }
    source.FillColor(RGB(90, 140, 200));
    alpha.FillBits(255);
    if (SoftBrush().RenderFullTip(tip, false, false) != kTipSize) {
        state.SkipWithError("tip not rendered");
        return;
    }
    stroke.SetForegroundColor(RGB(200, 40, 10));
    const std::vector<Dab> dabs = StrokeDabs();
    double megapixels = 0;
    for (const Dab& d : dabs) {
        const RECT r = DabRect(d);
        megapixels += static_cast<double>(r.right - r.left) * (r.bottom - r.top) / 1e6;
    }

    const bench::RunTimes times = bench::RunBeside(
        state, megapixels,
        [&] {
            accumulation.FillBits(0);
            BrushStrokeSetup setup;
            setup.sourceImage = &source;
            setup.sourceAlpha = &alpha;
            setup.accumulation = &accumulation;
            stroke.BeginBrushStroke(setup);
        },
        [&] {
            for (const Dab& d : dabs) {
                stroke.PaintDab(d.x, d.y, kTipSize, &tip, nullptr, 0, 255);
            }
        },
        [&] {
            for (const Dab& d : dabs) {
                const RECT r = DabRect(d);
                const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 3;
                for (int y = r.top; y < r.bottom; ++y) {
                    std::memcpy(stroke.GetPixelAddress(r.left, y), source.GetPixelAddress(r.left, y), bytes);
                }
            }
        });
    state.counters["dabs/s"] = static_cast<double>(dabs.size()) / times.Median();
}

}  // namespace

BENCHMARK(BM_BrushStroke)->Apply(bench::Runs<>);
