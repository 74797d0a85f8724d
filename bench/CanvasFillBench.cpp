// The canvas of a freshly opened 24-megapixel picture (6000 x 4000, one
// opaque layer, photo-like): the whole composite rebuilt as the open path
// does, and the background fill alone, in a colour and in a grey. Rates are
// canvas megapixels per second, beside a memcpy of the canvas bytes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bench/BenchUtil.h"
#include "document/LayeredImage.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

struct CanvasFixture {
    C_LayeredImage image;
    C_Image target;

    CanvasFixture() {
        bench::InitTables();
        // Smooth gradients plus mild noise.
        C_Image picture;
        picture.Create(kWidth, kHeight, true, nullptr, 0);
        std::mt19937 random(3);
        for (int y = 0; y < kHeight; ++y) {
            BYTE* p = picture.GetPixelAddress(0, y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                const unsigned noise = random();
                p[0] = static_cast<BYTE>(std::clamp<int>(x * 200 / kWidth + 20 + int(noise & 7) - 3, 0, 255));
                p[1] = static_cast<BYTE>(
                    std::clamp<int>((x + y) * 220 / (kWidth + kHeight) + int((noise >> 3) & 7) - 3, 0, 255));
                p[2] = static_cast<BYTE>(
                    std::clamp<int>(240 - y * 200 / kHeight + int((noise >> 6) & 7) - 3, 0, 255));
            }
        }
        image.SetFromImage(picture, 72.0, 0, FALSE, nullptr);
        target.Create(kWidth, kHeight, true, nullptr, 0);
    }
};

CanvasFixture& Fixture() {
    static CanvasFixture fixture;
    return fixture;
}

void BM_OpenComposite24MP(benchmark::State& state) {
    CanvasFixture& f = Fixture();
    bench::RunPixels(state, kMegapixels, 3, [&] { f.image.RebuildComposite(); });
}

void BM_BackgroundFill24MP(benchmark::State& state) {
    CanvasFixture& f = Fixture();
    f.image.SetBackgroundColor(state.range(0) ? RGB(128, 128, 128) : RGB(10, 200, 90));
    bench::RunPixels(state, kMegapixels, 3, [&] {
        f.image.FillWithBackground(f.target, RECT{0, 0, kWidth, kHeight});
    });
}

}  // namespace

BENCHMARK(BM_OpenComposite24MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundFill24MP)->ArgName("grey")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
