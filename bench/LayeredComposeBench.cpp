// Compositing a 10-layer 4000 x 3000 layered image: mixed opacities, two
// layer masks, two blend modes and one adjustment layer; the whole canvas in
// one render and as the idle handler does it, in bands of 200 rows. Rates are
// canvas megapixels per second (the median of five runs after a warm-up),
// beside a memcpy of the canvas bytes.

#include <benchmark/benchmark.h>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "common/Random.h"
#include "document/LayeredImage.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

void FillRandom(C_Image& image) {
    BYTE* bits = image.GetBits();
    const int size = image.GetBitsSize();
    for (int i = 0; i < size; ++i)
        bits[i] = static_cast<BYTE>(RandomInt(256));
}

struct LayeredFixture {
    bench::BenchDocument document;
    C_LayeredImage image;

    LayeredFixture() {
        bench::InitTables();
        SetRandomSeed(11);
        C_Image base;
        base.Create(kWidth, kHeight, true, nullptr, 0);
        FillRandom(base);
        image.SetFromImage(base, 72.0, 0, FALSE, nullptr);
        static const int kOpacity[10] = {255, 200, 128, 255, 90, 160, 255, 220, 255, 140};
        for (int i = 1; i < 10; ++i) {
            C_Image pixels;
            pixels.Create(kWidth, kHeight, true, nullptr, 0);
            FillRandom(pixels);
            auto* layer = new C_ImageLayer;
            layer->SetOwner(&image);
            layer->SetImage(pixels, FALSE, nullptr);
            if (i % 2)
                FillRandom(*layer->GetAlphaImage());  // soft edges on half the layers
            C_LayerProps* props = layer->GetProps();
            props->m_opacity = static_cast<BYTE>(kOpacity[i]);
            if (i == 3 || i == 6) {
                props->m_mask.CreateGrey(kWidth, kHeight);
                FillRandom(props->m_mask);
                props->m_maskEnabled = 1;
            }
            if (i == 4)
                props->m_blendMode = kBlendScreen;
            if (i == 7)
                props->m_blendMode = kBlendOverlay;
            if (i == 8) {
                props->SetAdjustmentLayer(1);
                LevelPair in[4] = {{10, 240}, {0, 255}, {0, 255}, {0, 255}};
                LevelPair out[4] = {{0, 255}, {0, 255}, {0, 255}, {0, 255}};
                double mid[4] = {0.4, 0.5, 0.5, 0.5};
                props->SetLevels(0, in, mid, out);
            }
            image.GetLayerList().Add(layer);
        }
        image.AttachDocument(&document);
    }
};

LayeredFixture& Fixture() {
    static LayeredFixture fixture;
    return fixture;
}

void BM_LayeredCompositeWhole(benchmark::State& state) {
    LayeredFixture& f = Fixture();
    bench::RunPixels(state, kMegapixels, 3, [&] { f.image.RebuildComposite(); });
}

void BM_LayeredCompositeBands(benchmark::State& state) {
    LayeredFixture& f = Fixture();
    bench::RunPixels(state, kMegapixels, 3, [&] {
        f.image.InvalidateAll();
        while (f.image.HasPendingRedraw())
            f.image.FlushPendingRedraw(TRUE);
    });
}

}  // namespace

BENCHMARK(BM_LayeredCompositeWhole)->Apply(bench::Runs<>);
BENCHMARK(BM_LayeredCompositeBands)->Apply(bench::Runs<>);
