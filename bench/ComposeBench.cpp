// Layer compositing over a 4000 x 3000 24-bit image, opacity 128 with an 8-bit
// layer mask, without and with a blend mode (multiply, computed per row;
// overlay, looked up); each against memcpy of the layer's bytes in the same
// run, the median of eleven runs after a warm-up. The compositor uses every core; QV_THREADS=1 gives the
// one-thread rate.

#include <benchmark/benchmark.h>

#include "bench/BenchUtil.h"
#include "common/Random.h"
#include "image/Image.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

struct ComposeFixture {
    C_Image layer;
    C_Image destination;
    C_Image mask;

    ComposeFixture() {
        bench::InitTables();
        RGBQUAD grey[256];
        for (int i = 0; i < 256; ++i) {
            grey[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
        }
        layer.Create(kWidth, kHeight, true, nullptr, 0);
        destination.Create(kWidth, kHeight, true, nullptr, 0);
        mask.Create(kWidth, kHeight, false, grey, 256);
        SetRandomSeed(7);
        for (C_Image* image : {&layer, &destination, &mask}) {
            BYTE* bits = image->GetBits();
            const int size = image->GetBitsSize();
            for (int i = 0; i < size; ++i) {
                bits[i] = static_cast<BYTE>(RandomInt(256));
            }
        }
    }
};

ComposeFixture& Fixture() {
    static ComposeFixture fixture;
    return fixture;
}

void BM_CompositeLayerOpacityMask(benchmark::State& state) {
    ComposeFixture& f = Fixture();
    bench::RunPixels(state, kMegapixels, 3, [&] {
        f.layer.CompositeLayer(f.destination, nullptr, &f.mask, 1, RECT{0, 0, kWidth, kHeight}, POINT{0, 0},
                               false, 128, false, nullptr);
    });
}

void BM_CompositeLayerBlendMultiplyOpacityMask(benchmark::State& state) {
    ComposeFixture& f = Fixture();
    bench::RunPixels(state, kMegapixels, 3, [&] {
        f.layer.CompositeLayerBlend(f.destination, nullptr, &f.mask, 1, RECT{0, 0, kWidth, kHeight},
                                    POINT{0, 0}, false, 128, 2, false, nullptr);
    });
}

void BM_CompositeLayerBlendOverlayOpacityMask(benchmark::State& state) {
    ComposeFixture& f = Fixture();
    bench::RunPixels(state, kMegapixels, 3, [&] {
        f.layer.CompositeLayerBlend(f.destination, nullptr, &f.mask, 1, RECT{0, 0, kWidth, kHeight},
                                    POINT{0, 0}, false, 128, 4, false, nullptr);
    });
}

}  // namespace

BENCHMARK(BM_CompositeLayerOpacityMask)->Apply(bench::Runs<11>);
BENCHMARK(BM_CompositeLayerBlendMultiplyOpacityMask)->Apply(bench::Runs<11>);
BENCHMARK(BM_CompositeLayerBlendOverlayOpacityMask)->Apply(bench::Runs<11>);
