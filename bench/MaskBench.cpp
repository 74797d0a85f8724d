// Mask morphology and region growing on 4000 x 3000 pixels: softening and
// growing a selection mask with radius 1, 8 and 64, the window filter engine
// itself at those radii, and a magic-wand fill. Throughput is megapixels of
// the image per second (the median of five runs after a warm-up) next to the
// same run's memcpy of its bytes. Each mask run starts from a fresh copy of
// the mask (0.2% of the shortest run).
//
// Softening with a radius of 4 or more runs at half size (radius halved) and is
// resampled back; growing (a windowed maximum) always runs at full size. Per
// pixel the engine does one vectorised step per element row (an added change
// for the mean, two table lookups for the maximum), never one per element
// offset; ns/pixel/row reports that step's cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/BenchUtil.h"
#include "image/ColorRange.h"
#include "image/Image.h"
#include "image/MaskMorphology.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight * 1e-6;

// A selection as the tools make them: a large filled ellipse, a feathered
// band, a partially selected rectangle and scattered specks.
const C_Image& Mask() {
    static C_Image* mask = [] {
        bench::InitTables();
        auto* made = new C_Image;
        made->CreateGrey(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = made->GetPixelAddress(0, y);
            for (int x = 0; x < kWidth; ++x) {
                const double dx = (x - 1800.0) / 1500.0, dy = (y - 1500.0) / 1200.0;
                const double d = std::sqrt(dx * dx + dy * dy);
                BYTE v = d < 1.0 ? 255 : d < 1.05 ? BYTE(255 * (1.05 - d) / 0.05) : 0;
                if (x > 3300 && x < 3900 && y > 200 && y < 2800) {
                    v = 128;
                }
                if (((x * 7919 + y * 104729) % 1009) == 0) {
                    v = 255;
                }
                row[x] = v;
            }
        }
        return made;
    }();
    return *mask;
}

// A photograph-like image: smooth colour areas with a little noise; the
// magic wand started in the sky floods most of the upper half.
const C_Image& Picture() {
    static C_Image* image = [] {
        bench::InitTables();
        auto* made = new C_Image;
        made->Create(kWidth, kHeight, true, nullptr, 0);
        for (int y = 0; y < kHeight; ++y) {
            BYTE* p = made->GetPixelAddress(0, y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                const int noise = (x * 31 + y * 17) % 7;
                const bool sky = y < 1400 + 200 * std::sin(x / 300.0);
                p[0] = BYTE(sky ? 200 + noise : 40 + noise);
                p[1] = BYTE(sky ? 150 + noise : 120 + (x / 50) % 40);
                p[2] = BYTE(sky ? 90 + noise : 60 + noise);
            }
        }
        return made;
    }();
    return *image;
}

// The run's median seconds.
template <class Op>
double RunOnMaskCopy(benchmark::State& state, Op&& op) {
    const C_Image& source = Mask();
    C_Image work;
    bool ok = true;
    const bench::RunTimes times =
        bench::RunPixels(state, kMegapixels, 1, [&] { ok = ok && work.Copy(&source) && op(work); });
    if (!ok) {
        state.SkipWithError("operation failed");
    }
    return times.Median();
}

// The median run's nanoseconds per pixel and element row.
void SetRowCost(benchmark::State& state, int radius, double seconds) {
    state.counters["ns/pixel/row"] = seconds * 1e9 / (kWidth * double(kHeight) * (2.0 * radius + 1));
}

void BM_Soften(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    RunOnMaskCopy(state, [radius](C_Image& m) { return m.SoftenMask(radius, false, kElementRound); });
}

void BM_Grow(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    RunOnMaskCopy(state, [radius](C_Image& m) { return m.GrowShrinkMask(radius, nullptr); });
}

void BM_ExpandFollowingShape(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    RunOnMaskCopy(state, [radius](C_Image& m) { return m.ExpandContractMaskBy(radius, 4); });
}

// The engine over the whole image at full size; also reports the cost per element row.
void BM_EngineMean(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    SetRowCost(state, radius, RunOnMaskCopy(state, [radius](C_Image& m) {
                   return m.FilterMaskWindow(radius, kMorphologyMean, kElementRound, nullptr, nullptr);
               }));
}

void BM_EngineMax(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    SetRowCost(state, radius, RunOnMaskCopy(state, [radius](C_Image& m) {
                   return m.FilterMaskWindow(radius, kMorphologyMaximum, kElementRound, nullptr, nullptr);
               }));
}

void BM_MagicWand(benchmark::State& state) {
    const C_Image& image = Picture();
    C_Image mask;
    bool ok = true;
    bench::RunPixels(state, kMegapixels, 3,
                     [&] { ok = ok && mask.MagicWandSelect(image, 100, 100, 8, kColorRangeRgb, 255); });
    if (!ok) {
        state.SkipWithError("magic wand failed");
    }
}

void Radii(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(8)->Arg(64);
    bench::Runs<>(b);
}

}  // namespace

BENCHMARK(BM_Soften)->Name("SoftenMask")->Apply(Radii);
BENCHMARK(BM_Grow)->Name("GrowShrinkMask")->Apply(Radii);
BENCHMARK(BM_ExpandFollowingShape)->Name("ExpandContractMaskBy(method 4)")->Apply(Radii);
BENCHMARK(BM_EngineMean)->Name("Engine(mean, full size)")->Apply(Radii);
BENCHMARK(BM_EngineMax)->Name("Engine(max, full size)")->Apply(Radii);
BENCHMARK(BM_MagicWand)->Name("MagicWandSelect")->Apply(bench::Runs<>);
