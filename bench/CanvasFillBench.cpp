// The canvas of a freshly opened 24-megapixel picture (6000 x 4000, one
// opaque layer, photo-like): the whole composite rebuilt as the open path
// does, and the background fill alone, in a colour and in a grey. Rates are
// canvas megapixels per second (the median of five runs after a warm-up),
// beside a memcpy of the canvas bytes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bench/BenchFiles.h"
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
        C_Image picture;
        bench::MakePhotoLike(picture, kWidth, kHeight, 3);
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

BENCHMARK(BM_OpenComposite24MP)->Apply(bench::Runs<>);
BENCHMARK(BM_BackgroundFill24MP)->ArgName("grey")->Arg(0)->Arg(1)->Apply(bench::Runs<>);
