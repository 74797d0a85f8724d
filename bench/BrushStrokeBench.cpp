// A paint stroke of 100-pixel round soft dabs (hardness 0, spacing 25 %) from
// corner to corner of a 4000 x 3000 24-bit stroke image, through the painting
// engine's PaintDab. Reported as dabs and megapixels (of the clipped dab
// squares) per second, beside a memcpy of the same rows of the same buffers
// (source rows into the stroke image under every dab) in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/BenchUtil.h"
#include "image/Image.h"
#include "paint/BrushFalloff.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kDiameter = 100;
// A hardness-0 tip occupies 1.6 times its diameter; dabs are a quarter of the
// diameter apart.
constexpr int kTipSize = kDiameter * 16 / 10;
constexpr int kSpacing = (25 * kDiameter + 50) / 100;

// A round soft tip: the falloff from full coverage at the centre to 0 at the
// rim, sampled at pixel centres.
void RenderSoftTip(C_Image& tip) {
    const double radius = kTipSize / 2.0;
    for (int i = 0; i < kTipSize; ++i) {
        BYTE* row = tip.GetPixelAddress(0, i);
        const double y = i + 0.5 - radius;
        for (int j = 0; j < kTipSize; ++j) {
            const double x = j + 0.5 - radius;
            const double q = (x * x + y * y) / (radius * radius);
            if (q > 1.0) {
                row[j] = 0;
                continue;
            }
            const int index = static_cast<int>(std::sqrt(q) * 255.0 + 0.5);
            row[j] = BrushFalloffCurve[255 - index];
        }
    }
}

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
    RenderSoftTip(tip);
    stroke.SetForegroundColor(RGB(200, 40, 10));
    const std::vector<Dab> dabs = StrokeDabs();
    double megapixels = 0;
    for (const Dab& d : dabs) {
        const RECT r = DabRect(d);
        megapixels += static_cast<double>(r.right - r.left) * (r.bottom - r.top) / 1e6;
    }

    double seconds = 0, copySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        accumulation.FillBits(0);
        stroke.BeginBrushStroke(0, 255, 0, FALSE, 1, &source, &alpha, 0, nullptr, nullptr, nullptr, {0, 0},
                                &accumulation, nullptr, {0, 0}, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, FALSE);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (const Dab& d : dabs) {
            stroke.PaintDab(d.x, d.y, kTipSize, &tip, nullptr, 0, 255);
        }
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        for (const Dab& d : dabs) {
            const RECT r = DabRect(d);
            const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 3;
            for (int y = r.top; y < r.bottom; ++y) {
                std::memcpy(stroke.GetPixelAddress(r.left, y), source.GetPixelAddress(r.left, y), bytes);
            }
        }
        benchmark::ClobberMemory();
        copySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double rate = megapixels * iterations / seconds;
    const double copyRate = megapixels * iterations / copySeconds;
    state.counters["dabs/s"] = static_cast<double>(dabs.size()) * iterations / seconds;
    state.counters["MP/s"] = rate;
    state.counters["memcpy_MP/s"] = copyRate;
    state.counters["ratio"] = rate / copyRate;
}

}  // namespace

BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond);
