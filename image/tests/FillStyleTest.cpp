// Fill-style painting through masks, with alpha, patterns, gradients,
// brightness and contour fills.
#include <gtest/gtest.h>

#include <cstring>

#include "image/FillStyle.h"
#include "image/PixelBlend.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class FillStyle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }

    void SetUp() override {
        ASSERT_TRUE(target.Create(8, 8, true, nullptr, 0));
        target.FillColor(RGB(10, 10, 10));
        target.SetForegroundColor(kRed);
        target.SetBackgroundColor(kBlue);
        ASSERT_TRUE(alpha.CreateGrey(8, 8));
        alpha.ClearBits();
        ASSERT_TRUE(mask.CreateGrey(8, 8));
        mask.FillBits(255);
    }
    int Paint(C_FillStyle& style, int strength = 255, int areaMode = 2, const C_Image* pattern = nullptr) {
        return target.PaintFillStyle(0, strength, &mask, nullptr, pattern, nullptr, 100, style, nullptr,
                                     nullptr, false, nullptr, nullptr, 0, nullptr, 0, 0, &alpha, nullptr, 0,
                                     0, areaMode);
    }
    COLORREF At(int x, int y) const {
        const BYTE* p = target.GetPixelAddress(x, y);
        return RGB(p[2], p[1], p[0]);
    }

    C_Image target, alpha, mask;
};

TEST_F(FillStyle, StoredStylesAreClampedToTheirRanges) {
    C_FillStyle style;
    style.kind = static_cast<FillKind>(12);
    style.repeats = 0;
    style.patternScalePercent = 5;
    style.gradientKind = static_cast<FillKind>(1);
    style.textureIndex = -9;
    style.keepOrder = 7;
    ClampFillStyle(style, 4, 3, 5);
    EXPECT_EQ(style.kind, 10);
    EXPECT_EQ(style.repeats, 1);
    EXPECT_EQ(style.patternScalePercent, 10);
    EXPECT_EQ(style.gradientKind, 3);
    EXPECT_EQ(style.textureIndex, -4);
    EXPECT_EQ(style.keepOrder, 1);
}

TEST_F(FillStyle, PatternWithoutImageFallsBackToTheForeground) {
    C_FillStyle style;
    style.kind = kFillPattern;
    // Strength 128 over a full mask: coverage 128; an empty alpha takes the colour exactly.
    EXPECT_EQ(Paint(style, 128), 1);
    EXPECT_EQ(style.kind, 0);
    EXPECT_EQ(At(3, 3), kRed);
    EXPECT_EQ(*alpha.GetPixelAddress(3, 3), 128);
}

TEST_F(FillStyle, OnlyTheMaskedRegionIsPaintedAndTheClipMaskLimitsIt) {
    MaskFromRows(mask, {"........", ".####...", ".####...", "........", "........", "........", "........",
                        "........"});
    C_Image clip;
    MaskFromRows(clip, {"##", "##"});
    C_FillStyle style;
    EXPECT_EQ(target.PaintFillStyle(0, 255, &mask, nullptr, nullptr, nullptr, 100, style, nullptr, nullptr,
                                    true, nullptr, nullptr, 0, &clip, 2, 1, &alpha, nullptr, 0, 0, 2),
              1);
    EXPECT_EQ(At(2, 1), kBlue);            // background colour, inside mask and clip
    EXPECT_EQ(At(4, 1), RGB(10, 10, 10));  // outside the clip
    EXPECT_EQ(At(1, 1), RGB(10, 10, 10));
    EXPECT_EQ(*alpha.GetPixelAddress(4, 1), 0);
    // Clip rectangle wholly outside the mask: nothing painted, still done.
    EXPECT_EQ(target.PaintFillStyle(0, 255, &mask, nullptr, nullptr, nullptr, 100, style, nullptr, nullptr,
                                    true, nullptr, nullptr, 0, &clip, 6, 6, &alpha, nullptr, 0, 0, 2),
              1);
}

TEST_F(FillStyle, BrightnessKindMapsWhiteToForegroundAndBlackToBackground) {
    target.FillColor(RGB(255, 255, 255));
    target.FillRectRgb(0, 0, 0, 4, -1);  // left half black
    C_FillStyle style;
    style.kind = kFillBrightnessGradient;
    style.keepOrder = 1;
    EXPECT_EQ(Paint(style), 1);
    EXPECT_EQ(At(6, 2), kRed);
    EXPECT_EQ(At(1, 2), kBlue);
}

TEST_F(FillStyle, PatternTexelsStepAcrossTheRegion) {
    C_Image pattern;
    ASSERT_TRUE(pattern.Create(2, 1, true, nullptr, 0));
    ColorRefToBgr(pattern.GetPixelAddress(0, 0), kRed);
    ColorRefToBgr(pattern.GetPixelAddress(1, 0), kBlue);
    C_FillStyle style;
    style.kind = kFillPattern;
    EXPECT_EQ(Paint(style, 255, 2, &pattern), 1);
    EXPECT_EQ(style.kind, 1);
    for (int x = 0; x < 7; ++x)
        EXPECT_NE(At(x, 3), At(x + 1, 3)) << x;
    EXPECT_EQ(At(0, 0), At(0, 5));  // one row high: every row alike
}

TEST_F(FillStyle, GradientAreaModeOneWithoutClipMeasuresTheRegion) {
    MaskFromRows(mask, {"........", "........", "..####..", "..####..", "..####..", "........", "........",
                        "........"});
    C_FillStyle style;
    style.kind = kFillLinearGradient;
    C_Image first;
    ASSERT_TRUE(Paint(style, 255, 1));
    ASSERT_TRUE(first.Copy(&target));
    SetUp();
    MaskFromRows(mask, {"........", "........", "..####..", "..####..", "..####..", "........", "........",
                        "........"});
    ASSERT_TRUE(Paint(style, 255, 2));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(std::memcmp(first.GetPixelAddress(x, y), target.GetPixelAddress(x, y), 3), 0);
    EXPECT_NE(At(3, 2), At(3, 3));  // a gradient (angle 0 runs down), not a plain fill
}

TEST_F(FillStyle, ContourFillRunsFromTheRimToTheCentre) {
    MaskFromRows(mask, {"........", ".#####..", ".#####..", ".#####..", ".#####..", ".#####..", "........",
                        "........"});
    C_FillStyle style;
    style.kind = kFillContourGradient;
    style.keepOrder = 1;  // entry 0 the foreground
    EXPECT_EQ(Paint(style), 1);
    EXPECT_GT(GetRValue(At(1, 1)), GetBValue(At(1, 1)));  // rim toward entry 0: red
    EXPECT_EQ(At(3, 3), kBlue);                           // deepest point: entry 255
    EXPECT_EQ(At(0, 0), RGB(10, 10, 10));

    // An empty mask paints nothing and counts as done.
    mask.ClearBits();
    EXPECT_EQ(Paint(style), 1);
}

TEST_F(FillStyle, ThroughMaskPaintsEveryKindAndCompositesBack) {
    for (int kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(kind);
        C_Image image;
        ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
        image.FillColor(RGB(255, 255, 255));
        C_Image through;
        MaskFromRows(through, {"........", ".######.", ".######.", ".######.", ".######.", ".######.",
                               ".######.", "........"});
        C_FillStyle style;
        style.kind = static_cast<FillKind>(kind);
        style.keepOrder = 1;
        EXPECT_TRUE(PaintFillStyleThroughMask(image, through, nullptr, 255, kRed, kBlue, nullptr, nullptr,
                                              style, nullptr, nullptr, nullptr));
        const BYTE* outside = image.GetPixelAddress(0, 0);
        EXPECT_EQ(RGB(outside[2], outside[1], outside[0]), RGB(255, 255, 255));
        const BYTE* inside = image.GetPixelAddress(3, 3);
        if (kind <= 2 || kind == 9)  // plain colour A, and white pixels in brightness mode
            EXPECT_EQ(RGB(inside[2], inside[1], inside[0]), kRed);
        else
            EXPECT_NE(RGB(inside[2], inside[1], inside[0]), RGB(255, 255, 255));
    }
    C_Image image, empty;
    ASSERT_TRUE(image.Create(4, 4, true, nullptr, 0));
    ASSERT_TRUE(empty.CreateGrey(4, 4));
    empty.ClearBits();
    C_FillStyle contour;
    contour.kind = kFillContourGradient;
    EXPECT_FALSE(PaintFillStyleThroughMask(image, empty, nullptr, 255, kRed, kBlue, nullptr, nullptr, contour,
                                           nullptr, nullptr, nullptr));
}

}  // namespace
