// The layered composite gives the same bytes whatever bands its rows run in:
// pinned hashes of a composite with noisy layers, masks, alpha, blend modes,
// an adjustment layer and dissolve, checked on every thread and on one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "common/Random.h"
#include "document/LayeredImage.h"
#include "document/tests/DocumentTestSupport.h"
#include "platform/ParallelRows.h"

namespace {

std::uint64_t Fnv(std::uint64_t h, const BYTE* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::uint64_t HashImage(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int bytes = image.Is24Bit() ? 3 * w : w;
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < h; ++y)
        hash = Fnv(hash, image.GetPixelAddress(0, y), static_cast<std::size_t>(bytes));
    return hash;
}

void Noise(C_Image& image, unsigned seed) {
    std::mt19937 random(seed);
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int bytes = image.Is24Bit() ? 3 * w : w;
    for (int y = 0; y < h; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < bytes; ++x)
            row[x] = static_cast<BYTE>(random());
    }
}

class CompositeBandsTest : public DocumentTest {
protected:
    // 331 x 257: a noisy bottom layer, a Overlay layer at 180 with a mask
    // reaching past it, a Screen layer with a soft alpha at an offset, an
    // inverting adjustment layer and a dissolving layer.
    std::string Hashes(bool dissolve) {
        auto image = MakeImage(331, 257, {0, 0, 0});
        Noise(*image->GetLayer(0)->GetImage(), 1);

        C_ImageLayer* overlay = AddLayer(*image, 0, 0, 331, 257, {0, 0, 0});
        Noise(*overlay->GetImage(), 2);
        overlay->GetProps()->m_blendMode = kBlendOverlay;
        overlay->GetProps()->m_opacity = 180;
        C_Image mask;
        FillGrey(mask, 200, 300, 0);
        Noise(mask, 3);
        overlay->GetProps()->m_mask.Attach(mask);
        overlay->GetProps()->m_maskEnabled = 1;
        overlay->SetMaskOffset({40, -20});

        C_ImageLayer* screen = AddLayer(*image, 17, 9, 290, 230, {0, 0, 0});
        Noise(*screen->GetImage(), 4);
        screen->GetProps()->m_blendMode = kBlendScreen;
        C_Image alpha;
        FillGrey(alpha, 290, 230, 0);
        Noise(alpha, 5);
        screen->GetProps()->m_alpha.Attach(alpha);

        C_ImageLayer* adjust = AddLayer(*image, 0, 0, 331, 257, {0, 0, 0});
        C_LayerProps* p = adjust->GetProps();
        p->SetAdjustmentLayer(1);
        p->SetAdjustmentEnabled(0, kAdjustInvert, 1);
        p->GetInvert(0)[1] = 1;
        p->BuildAdjustmentLut(0);
        p->m_opacity = 100;

        if (dissolve) {
            C_ImageLayer* top = AddLayer(*image, 5, 5, 300, 240, {0, 0, 0});
            Noise(*top->GetImage(), 6);
            top->GetProps()->m_blendMode = kBlendDissolve;
            top->GetProps()->m_opacity = 120;
        }
        SetRandomSeed(77);
        image->RebuildComposite();
        char text[64];
        std::snprintf(text, sizeof text, "%016llx %016llx",
                      static_cast<unsigned long long>(HashImage(image->GetComposite())),
                      static_cast<unsigned long long>(HashImage(image->GetCompositeAlpha())));
        return text;
    }
};

// Written by the composite before its rows ran in bands.
const char* const kPlain = "2c0cd1a7776f2a3a 742799630b63eccc";
const char* const kDissolve = "1d0445a7caa87c8e 742799630b63eccc";

}  // namespace

TEST_F(CompositeBandsTest, PinnedOnEveryThread) {
    EXPECT_EQ(Hashes(false), kPlain);
    EXPECT_EQ(Hashes(true), kDissolve);
}

TEST_F(CompositeBandsTest, PinnedOnOneThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("QV_THREADS", "1", 1);
            const bool same = Hashes(false) == kPlain && Hashes(true) == kDissolve;
            std::_Exit(ParallelThreadCount() == 1 && same ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
