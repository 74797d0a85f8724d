/*
 * Tests the selection of pixels by colour and the operations that change colours in place. A range
 * is a table of flags plus a mode: InitColorRange starts it from one colour, AddColorToRange
 * widens it, and IsColorInRange looks a pixel up in it. The selection and collection tests then
 * run the same ranges over whole images and masks. The second half applies adjustments, curves,
 * palette swaps and blends to small images, and often takes its expected bytes from the
 * lookup-table builders and pixel helpers, so there it checks which table, parameter and channel
 * are used rather than the curves themselves.
 */
#include "image/ColorRange.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/ColorModels.h"
#include "common/ColorOps.h"
#include "common/ToneTables.h"
#include "image/PixelBlend.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"

namespace color_range_test {

namespace {

class ColorRangeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
    C_Image image_;  // only its range-limit table is used
};

// The fields follow the byte order of a 24-bit pixel, which lets data() stand in for a pixel
// address. Initialisers therefore list blue first: {3, 128, 250} has red 250.
struct Bgr {
    BYTE b, g, r;
    const BYTE* data() const { return &b; }
};

// Red, green and blue have separate flags, and a colour is in when all three of its channels are
// flagged. {10, 200, 10} thus matches although it is near neither of the two colours: 10 comes
// from the dark one and 200 from the light one. With tolerance 5 the flagged values are 5 to 15
// and 195 to 205, so 4, 16 and 194 just miss.
TEST_F(ColorRangeTest, RgbRowsWidenIndependently) {
    C_ColorRange range;
    const Bgr dark{10, 10, 10}, light{200, 200, 200};
    image_.InitColorRange(range, dark.data(), kColorRangeRgb, 5);
    image_.AddColorToRange(range, light.data(), kColorRangeRgb, 5);
    struct Case {
        Bgr color;
        bool in;
    } cases[] = {
        {{10, 10, 10}, true},  {{10, 200, 10}, true}, {{5, 195, 205}, true},    {{15, 205, 15}, true},
        {{16, 10, 10}, false}, {{10, 10, 4}, false},  {{100, 100, 100}, false}, {{10, 194, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsColorInRange(c.color.data(), range), c.in)
            << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b);
    }
}

TEST_F(ColorRangeTest, TolerancesAreCutToTheByteRange) {
    C_ColorRange range;
    const Bgr color{3, 128, 250};
    image_.InitColorRange(range, color.data(), kColorRangeRgb, 10);
    for (int v = 0; v < 256; ++v) {
        // The red flags start at 0 and the blue ones at 512. Red 250 with tolerance 10 would reach
        // 260 and stops at 255; blue 3 would start at -7 and starts at 0.
        EXPECT_EQ(range.flags[v], v >= 240 ? 1 : 0) << "red " << v;
        EXPECT_EQ(range.flags[512 + v], v <= 13 ? 1 : 0) << "blue " << v;
    }
    // Beyond the table's reach every value is flagged, nothing is read outside it.
    image_.InitColorRange(range, color.data(), kColorRangeRgb, 100000);
    for (int v = 0; v < 768; ++v) {
        EXPECT_EQ(range.flags[v], 1);
    }
    // The table is fully flagged at this point, so a range with tolerance 0 is exact only if
    // InitColorRange clears the old flags first.
    image_.InitColorRange(range, color.data(), kColorRangeRgb, 0);
    EXPECT_TRUE(IsColorInRange(color.data(), range));
    const Bgr next{3, 128, 251};
    EXPECT_FALSE(IsColorInRange(next.data(), range));
}

TEST_F(ColorRangeTest, HueRangeWrapsAroundTheCircle) {
    C_ColorRange range;
    // This range does not go through InitColorRange, so its flags have to be cleared by hand
    // before MarkHueRange adds to them.
    std::memset(range.flags, 0, sizeof range.flags);
    range.mode = kColorRangeHue;
    // 350 plus and minus 20 runs from 330 to 370, and the part from 360 on comes back as 0 to 10.
    MarkHueRange(range.flags, 350, 20);
    for (int h = 0; h < 360; ++h) {
        EXPECT_EQ(range.flags[h], (h >= 330 || h <= 10) ? 1 : 0) << h;
    }
    // A tolerance above 180 reaches more than half way round on both sides, so the two arms
    // overlap and the whole circle is flagged.
    MarkHueRange(range.flags, 5, 200);
    for (int h = 0; h < 360; ++h) {
        EXPECT_EQ(range.flags[h], 1);
    }
}

TEST_F(ColorRangeTest, HueAndGreyModes) {
    C_ColorRange range;
    const Bgr red{0, 0, 255};
    image_.InitColorRange(range, red.data(), kColorRangeHue, 10);
    // Only the hue counts here, not how strong or bright the colour is: the dark red has hue 0
    // like the pure red, while green lies at 120, far outside 0 plus or minus 10.
    const Bgr grey{90, 90, 90}, darkRed{10, 10, 120}, green{0, 255, 0};
    EXPECT_TRUE(IsColorInRange(grey.data(), range));  // grey has hue 0
    EXPECT_TRUE(IsColorInRange(darkRed.data(), range));
    EXPECT_FALSE(IsColorInRange(green.data(), range));

    const Bgr mixed{30, 60, 90};  // grey level 60
    image_.InitColorRange(range, mixed.data(), kColorRangeGrey, 2);
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(range.flags[v], v >= 58 && v <= 62 ? 1 : 0) << v;
    }
    // The grey level is the plain average of the channels: 180 / 3 is 60, while 190 / 3 is 63 and
    // falls just outside 58 to 62.
    const Bgr sameGrey{0, 0, 180}, otherGrey{0, 0, 190};
    EXPECT_TRUE(IsColorInRange(sameGrey.data(), range));
    EXPECT_FALSE(IsColorInRange(otherGrey.data(), range));
}

TEST_F(ColorRangeTest, UnknownModeMatchesEverything) {
    C_ColorRange range;
    const Bgr color{1, 2, 3};
    // Mode 7 is not one of the known modes and is stored as kColorRangeAll, under which a quite
    // different colour passes even with tolerance 0.
    image_.InitColorRange(range, color.data(), 7, 0);
    EXPECT_EQ(range.mode, kColorRangeAll);
    const Bgr other{200, 100, 0};
    EXPECT_TRUE(IsColorInRange(other.data(), range));
}

TEST_F(ColorRangeTest, SelectColorRangeWritesInsideAndOptionallyOutside) {
    C_Image image, mask;
    SolidImage(image, 3, 1, 0, 0, 200);
    SetPixel(image, 1, 0, 0, 200, 0);
    // In these mask rows '.' is 0, '#' is 255 and a digit is ten times its value, so the mask
    // starts at 50 throughout.
    MaskFromRows(mask, {"555"});
    // The flag before the tolerance decides whether pixels that do not match are written too. It
    // is false here, so the green pixel in the middle keeps its 50.
    ASSERT_TRUE(image.SelectSimilarColor(mask, RGB(200, 0, 0), 255, 0, false, 10, kColorRangeRgb));
    EXPECT_EQ(RowsOf(mask), std::vector<std::string>{"#5#"});
    // Matching pixels get 10 and the others 0, whatever the mask held before.
    ASSERT_TRUE(image.SelectSimilarColor(mask, RGB(200, 0, 0), 10, 0, true, 10, kColorRangeRgb));
    EXPECT_EQ(RowsOf(mask), std::vector<std::string>{"1.1"});

    C_Image wrongSize;
    MaskFromRows(wrongSize, {"..", ".."});
    EXPECT_FALSE(image.SelectSimilarColor(wrongSize, RGB(200, 0, 0), 255, 0, true, 10, kColorRangeRgb));
}

TEST_F(ColorRangeTest, PaletteImagesTestTheirColourTable) {
    // RGBQUAD lists blue first, so the entries are pure red, pure green and a blue of 250.
    RGBQUAD table[3] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {250, 0, 0, 0}};
    C_Image image, mask;
    ASSERT_TRUE(image.Create(3, 2, false, table, 3));
    const BYTE indices[2][3] = {{0, 1, 2}, {2, 2, 0}};
    for (int y = 0; y < 2; ++y) {
        std::memcpy(image.GetPixelAddress(0, y), indices[y], 3);
    }
    MaskFromRows(mask, {"...", "..."});
    // Blue 255 with tolerance 8 accepts 247 and up, so entry 2 with its 250 matches, and the mask
    // is set wherever the index is 2.
    ASSERT_TRUE(image.SelectSimilarColor(mask, RGB(0, 0, 255), 255, 0, true, 8, kColorRangeRgb));
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{"..#", "##."}));
}

TEST_F(ColorRangeTest, CollectColorsUnderAnOffsetMask) {
    C_Image image, mask;
    SolidImage(image, 4, 3, 0, 0, 0);
    SetPixel(image, 2, 1, 10, 20, 30);
    SetPixel(image, 3, 2, 200, 100, 50);
    SetPixel(image, 0, 0, 77, 77, 77);  // not under the mask
    // The mask's top-left lies at (2, 1); its right column falls outside the image.
    MaskFromRows(mask, {"#.#", ".##"});
    C_ColorRange collected, expected;
    // Mask pixel (0, 0) falls on image pixel (2, 1) and mask pixel (1, 1) on (3, 2). The two set
    // pixels in column 2 would need image column 4, which a 4-wide image does not have, so they
    // are skipped.
    ASSERT_TRUE(image.CollectColorsUnderMask(mask, CPoint(2, 1), collected, kColorRangeRgb, 3));
    const Bgr a{10, 20, 30}, b{200, 100, 50};
    // The same two colours entered by hand must give the same table byte for byte, flags that the
    // mode does not use included.
    image.InitColorRange(expected, a.data(), kColorRangeRgb, 3);
    image.AddColorToRange(expected, b.data(), kColorRangeRgb, 3);
    EXPECT_EQ(collected.mode, kColorRangeRgb);
    EXPECT_EQ(0, std::memcmp(collected.flags, expected.flags, sizeof expected.flags));

    ASSERT_TRUE(image.CollectColorsUnderMask(mask, CPoint(2, 1), collected, kColorRangeHue, 4));
    image.InitColorRange(expected, a.data(), kColorRangeHue, 4);
    image.AddColorToRange(expected, b.data(), kColorRangeHue, 4);
    EXPECT_EQ(0, std::memcmp(collected.flags, expected.flags, sizeof expected.flags));

    // A mask over nothing leaves the table cleared with the mode stored.
    ASSERT_TRUE(image.CollectColorsUnderMask(mask, CPoint(10, 10), collected, kColorRangeGrey, 4));
    EXPECT_EQ(collected.mode, kColorRangeGrey);
    for (BYTE f : collected.flags) {
        EXPECT_EQ(f, 0);
    }
}

// ---- Colour operations ----

class ColorOpsTest : public ColorRangeTest {};

// Meant for 24-bit images, as it reads three bytes from the pixel's address.
Bgr PixelOf(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

bool operator==(const Bgr& a, const Bgr& b) {
    return a.b == b.b && a.g == b.g && a.r == b.r;
}

// gtest finds this operator through Bgr's namespace and prints failed comparisons with it. The
// casts keep the BYTE values from being printed as characters.
std::ostream& operator<<(std::ostream& os, const Bgr& c) {
    return os << "(b " << int(c.b) << ", g " << int(c.g) << ", r " << int(c.r) << ")";
}

// Parameters come in the order red, green, blue, while Bgr values start with blue. The offsets
// {10, -300, 50} therefore show up reversed in the expected pixel, with 50 applied to blue. For
// the gamma kinds a parameter p stands for a gamma of 1 + p / 100, so 100 gives 2.0, -99 gives
// 0.01 and 0 changes nothing.
TEST_F(ColorOpsTest, AdjustmentKindsOnOnePixel) {
    const Bgr in{40, 100, 220};
    BYTE gamma2[256], offset[3][256], contrast[256], logCurve[256], power[256], expCurve[256], gammaTiny[256];
    BuildGammaLut(gamma2, 2.0);
    BuildGammaLut(gammaTiny, 0.01);
    BuildOffsetLut(offset[0], 10);
    BuildOffsetLut(offset[1], -300);
    BuildOffsetLut(offset[2], 50);
    BuildContrastLut(contrast, 30);
    BuildLogCurveLut(logCurve, 100);
    BuildPowerCurveLut(power, 40);
    BuildExpCurveLut(expCurve, 3);
    // Packed with blue in the low byte and red in bits 16 to 23, and unpacked the same way in the
    // expected values.
    DWORD hsv = in.b | in.g << 8 | in.r << 16;
    AdjustPixelHsv(hsv, ColorShift{120, -20, 10});
    DWORD ycc = in.b | in.g << 8 | in.r << 16;
    AdjustPixelYcc(ycc, ColorShift{-30, 15, 40});
    struct Case {
        int kind;
        int p[3];
        Bgr out;
    } cases[] = {
        {kAdjustNegative, {0, 0, 0}, {215, 155, 35}},
        {kAdjustGrey, {0, 0, 0}, {120, 120, 120}},
        {kAdjustOffset, {10, -300, 50}, {offset[2][40], offset[1][100], offset[0][220]}},
        {kAdjustGammaRgb, {0, 0, 0}, in},  // gamma 1
        {kAdjustGammaRgb, {100, -99, 0}, {in.b, gammaTiny[100], gamma2[220]}},
        {kAdjustContrast, {30, 0, 0}, {contrast[40], contrast[100], contrast[220]}},
        {kAdjustGamma, {100, 0, 0}, {gamma2[40], gamma2[100], gamma2[220]}},
        {kAdjustHsv, {120, -20, 10}, {BYTE(hsv), BYTE(hsv >> 8), BYTE(hsv >> 16)}},
        {kAdjustYcc, {-30, 15, 40}, {BYTE(ycc), BYTE(ycc >> 8), BYTE(ycc >> 16)}},
        {kAdjustLogCurve, {100, 0, 0}, {logCurve[40], logCurve[100], logCurve[220]}},
        {kAdjustPowerCurve, {40, 0, 0}, {power[40], power[100], power[220]}},
        {kAdjustExpCurve, {3, 0, 0}, {expCurve[40], expCurve[100], expCurve[220]}},
        {11, {5, 5, 5}, in},  // unknown kinds leave the pixel
    };
    for (const Case& c : cases) {
        C_Image image;
        SolidImage(image, 1, 1, in.b, in.g, in.r);
        // An unknown kind still returns true; it simply leaves the pixel alone.
        ASSERT_TRUE(image.ApplyColorAdjustment(c.kind, c.p, nullptr));
        EXPECT_EQ(PixelOf(image, 0, 0), c.out) << "kind " << c.kind;
    }
}

TEST_F(ColorOpsTest, MaskWeightsBlendTheResult) {
    C_Image image, mask;
    SolidImage(image, 3, 1, 40, 100, 220);
    // The third pixel gets a partial weight: 0 keeps the original, 255 takes the result in full
    // and 128 mixes the two.
    MaskFromRows(mask, {".#."});
    *mask.GetPixelAddress(2, 0) = 128;
    const int none[3] = {0, 0, 0};
    ASSERT_TRUE(image.ApplyColorAdjustment(kAdjustNegative, none, &mask));
    const BYTE in[3] = {40, 100, 220}, inverted[3] = {215, 155, 35};
    BYTE half[3];
    BlendPixelBgr(half, in, inverted, 128);
    EXPECT_EQ(PixelOf(image, 0, 0), (Bgr{40, 100, 220}));
    EXPECT_EQ(PixelOf(image, 1, 0), (Bgr{215, 155, 35}));
    EXPECT_EQ(PixelOf(image, 2, 0), (Bgr{half[0], half[1], half[2]}));

    C_Image wrongSize;
    MaskFromRows(wrongSize, {"##"});
    EXPECT_FALSE(image.ApplyColorAdjustment(kAdjustNegative, none, &wrongSize));
}

TEST_F(ColorOpsTest, GreyImagesWorkByteByByte) {
    C_Image grey, mask;
    MaskFromRows(grey, {"1#5"});
    MaskFromRows(mask, {"##."});
    const int none[3] = {0, 0, 0};
    ASSERT_TRUE(grey.GreyOrNegative(true, nullptr));  // already grey: unchanged
    EXPECT_EQ(RowsOf(grey), std::vector<std::string>{"1#5"});
    // The bytes are 10, 255 and 50. The first two become 245 and 0, and the third is masked out.
    ASSERT_TRUE(grey.ApplyColorAdjustment(kAdjustNegative, none, &mask));
    EXPECT_EQ(*grey.GetPixelAddress(0, 0), 245);
    EXPECT_EQ(*grey.GetPixelAddress(1, 0), 0);
    EXPECT_EQ(*grey.GetPixelAddress(2, 0), 50);

    // HSV: the byte goes in as red = green = blue, the resulting blue is kept.
    const int shift[3] = {0, 0, 30};
    // Raising the value by 30 turns 245, 0 and 50 into 255, 30 and 80; the first stops at the top
    // of the byte range.
    ASSERT_TRUE(grey.ApplyColorAdjustment(kAdjustHsv, shift, nullptr));
    EXPECT_EQ(*grey.GetPixelAddress(0, 0), 255);
    EXPECT_EQ(*grey.GetPixelAddress(1, 0), 30);
    EXPECT_EQ(*grey.GetPixelAddress(2, 0), 80);

    // Grey images go through the red map.
    BYTE red[256], other[256];
    for (int i = 0; i < 256; ++i) {
        red[i] = BYTE(i / 2);
        other[i] = 0;
    }
    // `other` is all zeros, so reading the green or blue map would give 0 instead of 80 / 2 = 40.
    ASSERT_TRUE(grey.ApplyChannelMaps(red, other, other, nullptr));
    EXPECT_EQ(*grey.GetPixelAddress(2, 0), 40);
}

TEST_F(ColorOpsTest, PaletteImagesChangeEntriesInUse) {
    RGBQUAD table[2] = {{10, 20, 30, 9}, {200, 100, 0, 9}};
    C_Image image;
    ASSERT_TRUE(image.Create(2, 1, false, table, 2));
    image.GetPalette()[2] = {1, 2, 3, 4};  // beyond the colour count: untouched
    const int none[3] = {0, 0, 0};
    ASSERT_TRUE(image.ApplyColorAdjustment(kAdjustNegative, none, nullptr));
    EXPECT_EQ(image.GetPalette()[0].rgbBlue, 245);
    EXPECT_EQ(image.GetPalette()[1].rgbRed, 255);
    EXPECT_EQ(image.GetPalette()[2].rgbBlue, 1);
    // The adjustments build on each other. Entry 0 is now blue 245, green 235, red 225, which
    // averages to 235; that is the value the offset step below starts from.
    ASSERT_TRUE(image.ApplyColorAdjustment(kAdjustGrey, none, nullptr));
    EXPECT_EQ(image.GetPalette()[1].rgbBlue, (55 + 155 + 255) / 3);
    EXPECT_EQ(image.GetPalette()[1].rgbGreen, image.GetPalette()[1].rgbRed);

    const int offsets[3] = {5, 0, 0};
    ASSERT_TRUE(image.ApplyColorAdjustment(kAdjustOffset, offsets, nullptr));
    EXPECT_EQ(image.GetPalette()[0].rgbRed, 235 + 5);
    EXPECT_EQ(image.GetPalette()[0].rgbReserved, 0);

    // Copied by value, because the next adjustment overwrites the palette in place.
    const RGBQUAD before = image.GetPalette()[0];
    const int shift[3] = {0, 0, -40};
    ASSERT_TRUE(image.ApplyColorAdjustment(kAdjustHsv, shift, nullptr));
    DWORD expected = before.rgbBlue | before.rgbGreen << 8 | before.rgbRed << 16;
    AdjustPixelHsv(expected, ColorShift{0, 0, -40});
    EXPECT_EQ(image.GetPalette()[0].rgbRed, BYTE(expected >> 16));
    EXPECT_EQ(image.GetColorCount(), 2);
}

TEST_F(ColorOpsTest, CurvesFromAUserOperation) {
    C_Image image;
    SolidImage(image, 2, 1, 40, 100, 255);
    UserColorOperation op;
    op.redFormula = "x*a1/255";
    const int parameters[3] = {128, 0, 0};
    // Red 255 gives 255 * 128 / 255 = 128. The parameters are stored in `op` on the way, as its a1
    // shows afterwards.
    ASSERT_TRUE(image.ApplyCurves(op, parameters, nullptr));
    EXPECT_EQ(PixelOf(image, 1, 0), (Bgr{40, 100, 128}));  // empty formulas keep their channel
    EXPECT_EQ(op.a1, 128);

    op.greenFormula = "(";
    // The red formula is still valid, yet red stays 128: one formula that cannot be read stops the
    // whole operation before a pixel changes.
    EXPECT_FALSE(image.ApplyCurves(op, nullptr, nullptr));
    EXPECT_EQ(PixelOf(image, 0, 0), (Bgr{40, 100, 128}));
}

TEST_F(ColorOpsTest, ChannelDefaults) {
    struct Case {
        int kind;
        int lo[3];
        int hi[3];
    } cases[] = {
        {0, {0, 0, 0}, {0, 0, 0}},
        {2, {-255, -255, -255}, {255, 255, 255}},
        {3, {-99, -99, -99}, {300, 300, 300}},
        {4, {-64, 0, 0}, {64, 0, 0}},
        {6, {-359, -255, -255}, {359, 255, 255}},
        {8, {0, 0, 0}, {200, 0, 0}},
        {9, {0, 0, 0}, {99, 0, 0}},
        {10, {0, 0, 0}, {5, 0, 0}},
        {42, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // `cur` starts at 7, so the zeros checked below must have been written by the call, also
        // for kinds without a range.
        int lo[3], hi[3], cur[3] = {7, 7, 7};
        GetChannelDefaults(c.kind, lo, hi, cur);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lo[i], c.lo[i]) << c.kind;
            EXPECT_EQ(hi[i], c.hi[i]) << c.kind;
            EXPECT_EQ(cur[i], 0);
        }
    }
}

// Each entry's blue equals its first position, so the blues show what moved. 0 swaps the
// foreground and background entries (1 and 3), 1 the background and transparent ones (3 and 2),
// and 2 the foreground and transparent ones (1 and 2). Another value such as 9 acts like 2.
TEST_F(ColorOpsTest, SwapPaletteIndices) {
    RGBQUAD table[4] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}};
    struct Case {
        int which;
        BYTE expected[4];
    } cases[] = {{0, {0, 3, 2, 1}}, {1, {0, 1, 3, 2}}, {2, {0, 2, 1, 3}}, {9, {0, 2, 1, 3}}};
    for (const Case& c : cases) {
        C_Image image;
        ASSERT_TRUE(image.Create(1, 1, false, table, 4));
        image.SetForegroundIndex(1);
        image.SetBackgroundIndex(3);
        image.SetTransparentIndex(2);
        ASSERT_TRUE(image.SwapPaletteIndices(c.which));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(image.GetPalette()[i].rgbBlue, c.expected[i]) << "which " << c.which << " entry " << i;
        }
    }
    C_Image same;
    ASSERT_TRUE(same.Create(1, 1, false, table, 4));
    ASSERT_TRUE(same.SwapPaletteIndices(0));  // both indices 0
    EXPECT_EQ(same.GetPalette()[0].rgbBlue, 0);
    C_Image rgb;
    SolidImage(rgb, 1, 1, 1, 2, 3);
    EXPECT_FALSE(rgb.SwapPaletteIndices(0));
}

// The percentage is the share of the image that stays: 100 changes nothing and 0 gives the plain
// colour. 50 percent becomes the weights 128 and 127, which add up to 255.
TEST_F(ColorOpsTest, BlendWithColor) {
    struct Case {
        int percent;
        Bgr out;
    } cases[] = {
        {100, {40, 100, 220}},
        {0, {0, 128, 255}},
        {50,
         {BYTE(pixel_blend::Multiply(128, 40) + pixel_blend::Multiply(127, 0)),
          BYTE(pixel_blend::Multiply(128, 100) + pixel_blend::Multiply(127, 128)),
          BYTE(pixel_blend::Multiply(128, 220) + pixel_blend::Multiply(127, 255))}},
        {150, {40, 100, 220}},  // cut to 100
    };
    for (const Case& c : cases) {
        C_Image image;
        SolidImage(image, 2, 1, 40, 100, 220);
        ASSERT_TRUE(image.BlendWithColor(RGB(255, 128, 0), c.percent));
        EXPECT_EQ(PixelOf(image, 1, 0), c.out) << c.percent;
    }
    C_Image grey;
    MaskFromRows(grey, {"#"});
    EXPECT_FALSE(grey.BlendWithColor(RGB(1, 2, 3), 50));
}

}  // namespace

}  // namespace color_range_test
