// Resampling a 4000 x 3000 24-bit image down to 1000 x 750 and up to
// 8000 x 6000 with the bilinear, bicubic and Lanczos3 filters. Throughput is
// megapixels of output per second; nearest neighbour at the same sizes is the
// same-run baseline.
#include <benchmark/benchmark.h>

#include "common/GlobalHelpers.h"
#include "image/Image.h"

namespace {

constexpr int kSourceWidth = 4000;
constexpr int kSourceHeight = 3000;

const C_Image& Source() {
    static C_Image* image = [] {
        InitGlobalHelpers();
        InitDibLayout();
        auto* made = new C_Image;
        made->Create(kSourceWidth, kSourceHeight, true, nullptr, 0);
        for (int y = 0; y < kSourceHeight; ++y) {
            BYTE* row = made->GetPixelAddress(0, y);
            for (int x = 0; x < kSourceWidth * 3; ++x) {
                row[x] = static_cast<BYTE>((x * 7 + y * 13 + (x * y >> 7)) & 0xFF);
            }
        }
        return made;
    }();
    return *image;
}

void BM_Resample(benchmark::State& state) {
    const int filter = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    const C_Image& source = Source();
    C_Image target;
    for (auto _ : state) {
        if (!target.Resample(filter, 0, 0, kSourceWidth, kSourceHeight, &source, width, height, 0)) {
            state.SkipWithError("resample failed");
            break;
        }
        benchmark::DoNotOptimize(target.GetBits());
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(width) * height * 1e-6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void Sizes(benchmark::internal::Benchmark* b, int filter) {
    b->Args({filter, 1000, 750})->Args({filter, 8000, 6000})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_Resample)->Name("Nearest(baseline)")->Apply([](auto* b) { Sizes(b, 1); });
BENCHMARK(BM_Resample)->Name("Bilinear")->Apply([](auto* b) { Sizes(b, 2); });
BENCHMARK(BM_Resample)->Name("Bicubic")->Apply([](auto* b) { Sizes(b, 3); });
BENCHMARK(BM_Resample)->Name("Lanczos3")->Apply([](auto* b) { Sizes(b, 7); });
