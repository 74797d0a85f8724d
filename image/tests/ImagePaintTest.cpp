/*
 * Checks the per-pixel paint functions of C_Image and the two setters that choose among them. Most
 * tests put the inputs of one pixel straight into the image's fields, such as paint colour,
 * existing pixel, opacity, kernel taps or coverage, then call the function and read m_result.
 * Several grey twins are fed one channel at a time and held to the same figures as the 24-bit
 * function. The fixture builds the lookup tables beforehand, and the dissolve tests seed the
 * random sequence so that it can be replayed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "common/ColorModels.h"
#include "common/Palettes.h"
#include "common/Random.h"
#include "image/BlendTables.h"
#include "image/PaintModes.h"
#include "image/tests/ImageTestUtil.h"

namespace image_paint_test {

namespace {

using Fn = C_Image::PaintFunction;
using Bgr = std::array<BYTE, 3>;

// The full 256-entry ramp is what makes an 8-bit image grey for SetBlendMode; with one entry
// changed it is handled as a palette image.
bool MakeGrey(C_Image& image, int width, int height) {
    const auto ramp = GreyRamp(256);
    return image.Create(width, height, false, ramp.data(), 256);
}

class ImagePaint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        // The comma gives the static a value to hold, so the tables are built once per process
        // even if the suite is set up again.
        static const bool built = (BuildLookupTables(), true);
        (void)built;
    }

    // One call of a 24-bit function on paint and existing colours (blue, green, red).
    static Bgr Paint24(Fn fn, Bgr paint, Bgr existing) {
        C_Image image;
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(image.Create(1, 1, true, nullptr, 0));
        std::memcpy(image.m_paintColor, paint.data(), 3);
        // The image holds only a pointer here. The parameter is a local copy that lives until the
        // paint call is done.
        image.m_existingPixel = existing.data();
        (image.*fn)();
        return {image.m_result[0], image.m_result[1], image.m_result[2]};
    }

    static BYTE PaintGrey(Fn fn, BYTE paint, BYTE existing) {
        C_Image image;
        EXPECT_TRUE(MakeGrey(image, 1, 1));
        image.m_paintColor[0] = paint;
        image.m_existingPixel = &existing;
        (image.*fn)();
        return image.m_result[0];
    }
};

// Paint (200, 100, 0) over existing (100, 60, 255), blue first: each channel
// a different corner of the formulas, and paint and existing never swap roles.
constexpr Bgr kPaint = {200, 100, 0};
constexpr Bgr kExisting = {100, 60, 255};

}  // namespace

TEST_F(ImagePaint, TableModesLookUpPaintRowExistingColumn) {
    // One expectation serves both functions: the 24-bit one gets all three channels at once, the
    // grey one gets each channel in a call of its own.
    struct Row {
        const char* name;
        Fn fn24;
        Fn fnGrey;
        Bgr expected;
    };
    // For blue, paint 200 over existing 100: multiply is 200 x 100 / 255 = 78, screen is 255 - 55
    // x 155 / 255 = 222, dodge is 100 x 255 / 55, which passes 255 and stops there, and exclusion
    // is 200 + 100 - 156 = 144. Red pairs paint 0 with existing 255, the extreme where burn must
    // reach 0 and dodge 255.
    const Row rows[] = {
        {"multiply", &C_Image::PaintMultiply, &C_Image::PaintMultiplyGrey, {78, 24, 0}},
        {"screen", &C_Image::PaintScreen, &C_Image::PaintScreenGrey, {222, 136, 255}},
        {"overlay", &C_Image::PaintOverlay, &C_Image::PaintOverlayGrey, {156, 46, 255}},
        {"hard light", &C_Image::PaintHardLight, &C_Image::PaintHardLightGrey, {156, 46, 255}},
        {"dodge", &C_Image::PaintDodge, &C_Image::PaintDodgeGrey, {255, 98, 255}},
        {"burn", &C_Image::PaintBurn, &C_Image::PaintBurnGrey, {58, 0, 0}},
        {"darken", &C_Image::PaintDarken, &C_Image::PaintDarkenGrey, {100, 60, 0}},
        {"lighten", &C_Image::PaintLighten, &C_Image::PaintLightenGrey, {200, 100, 255}},
        {"difference", &C_Image::PaintDifference, &C_Image::PaintDifferenceGrey, {100, 40, 255}},
        {"exclusion", &C_Image::PaintExclusion, &C_Image::PaintExclusionGrey, {144, 113, 255}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Paint24(r.fn24, kPaint, kExisting), r.expected) << r.name;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(PaintGrey(r.fnGrey, kPaint[c], kExisting[c]), r.expected[c]) << r.name << " grey " << c;
        }
    }

    // Soft light reads row 64 + paint / 2 of the curves.
    const BYTE* curves = GetCurvesTable();
    const Bgr soft = Paint24(&C_Image::PaintSoftLight, kPaint, kExisting);
    for (int c = 0; c < 3; ++c) {
        // Blue reads row 64 + 200 / 2 = 164 at column 100, which is byte 42084. Paint values 0 to
        // 255 reach only rows 64 to 191 of the table.
        const BYTE expected = curves[(64 + kPaint[c] / 2) * 256 + kExisting[c]];
        EXPECT_EQ(soft[c], expected) << c;
        EXPECT_EQ(PaintGrey(&C_Image::PaintSoftLightGrey, kPaint[c], kExisting[c]), expected) << c;
    }
}

TEST_F(ImagePaint, NormalAndStepModes) {
    EXPECT_EQ(Paint24(&C_Image::PaintNormal, kPaint, kExisting), kPaint);
    EXPECT_EQ(PaintGrey(&C_Image::PaintNormalGrey, 77, 5), 77);

    // The paint colour plays no part in the steps of 8.
    EXPECT_EQ(Paint24(&C_Image::PaintDarkenBy8, kPaint, Bgr{7, 8, 250}), (Bgr{0, 0, 242}));
    EXPECT_EQ(Paint24(&C_Image::PaintLightenBy8, kPaint, Bgr{7, 247, 248}), (Bgr{15, 255, 255}));
    struct Row {
        BYTE existing;
        BYTE darker;
        BYTE lighter;
    };
    // The rows sit on both sides of each limit: 7 and 8 both darken to 0, while 9 is the first to
    // leave 1; 247 reaches 255 exactly and 248 has to be clamped, since a byte would wrap to 0.
    const Row rows[] = {{0, 0, 8}, {7, 0, 15}, {8, 0, 16}, {9, 1, 17}, {247, 239, 255}, {248, 240, 255}};
    for (const Row& r : rows) {
        EXPECT_EQ(PaintGrey(&C_Image::PaintDarkenBy8Grey, 99, r.existing), r.darker) << int(r.existing);
        EXPECT_EQ(PaintGrey(&C_Image::PaintLightenBy8Grey, 99, r.existing), r.lighter) << int(r.existing);
    }
}

TEST_F(ImagePaint, DissolveDrawsOncePerPixelAgainstTheOpacity) {
    C_Image image;
    ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0));
    const Bgr existing = {1, 2, 3};
    image.m_existingPixel = existing.data();
    std::memcpy(image.m_paintColor, kPaint.data(), 3);
    image.m_opacity = 37;

    SetRandomSeed(1234);
    // The draws are recorded first and the generator is then seeded alike, so the paint calls must
    // see the same sequence. A function that drew once per channel would fall out of step after
    // the first pixel.
    std::vector<int> draws(200);
    for (int& d : draws)
        d = RandomInt(100);
    SetRandomSeed(1234);
    for (int d : draws) {
        image.PaintDissolve();
        // A draw below the opacity takes the paint, so 37 itself already keeps the existing pixel.
        // All three channels follow the one draw.
        const Bgr expected = d < 37 ? kPaint : existing;
        ASSERT_EQ((Bgr{image.m_result[0], image.m_result[1], image.m_result[2]}), expected);
    }
    // The grey twin dissolves the first byte by the same draws.
    C_Image grey;
    ASSERT_TRUE(MakeGrey(grey, 1, 1));
    grey.m_existingPixel = existing.data();
    grey.m_paintColor[0] = 200;
    grey.m_opacity = 37;
    SetRandomSeed(1234);
    for (int d : draws) {
        grey.PaintDissolveGrey();
        ASSERT_EQ(grey.m_result[0], d < 37 ? 200 : 1);
    }
}

TEST_F(ImagePaint, DissolveAtFullOpacityThroughSetBlendModeKeepsAboutHalf) {
    C_Image image;
    ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0));
    image.SetBlendMode(1, 100);
    // SetBlendMode stores an opacity of 100 as 50 for this mode. Without that, each draw below 100
    // would paint and nothing would be dissolved.
    ASSERT_EQ(image.m_opacity, 50);
    const Bgr existing = {0, 0, 0};
    image.m_existingPixel = existing.data();
    std::memset(image.m_paintColor, 255, 3);
    SetRandomSeed(99);
    int painted = 0;
    for (int i = 0; i < 10000; ++i) {
        (image.*image.m_paintFunction)();
        painted += image.m_result[0] == 255;
    }
    // At 50 percent, 10000 draws give 5000 on average with a standard deviation of 50, so the
    // limits lie six deviations out. The fixed seed makes the count repeatable as well.
    EXPECT_GT(painted, 4700);
    EXPECT_LT(painted, 5300);
}

TEST_F(ImagePaint, SetBlendModeChoosesByImageKind) {
    enum Kind { k24, kGrey, kPalette, kGreyLookalike };
    struct Row {
        Kind kind;
        int mode;
        int opacity;
        // Written to m_paintMode before the call. Only the palette rows set it to anything but 0,
        // to tell it apart from the mode argument.
        int paintMode;
        // Null means that SetBlendMode leaves the image without a paint function, so a caller has
        // to test the pointer before calling through it.
        Fn expected;
        // Differs from the opacity passed in only where 100 becomes 50; 99 is stored unchanged.
        int storedOpacity;
    };
    const Row rows[] = {
        {k24, 1, 100, 0, &C_Image::PaintDissolve, 50},
        {k24, 1, 99, 0, &C_Image::PaintDissolve, 99},
        {k24, 0, 70, 0, nullptr, 70},
        {k24, 2, 70, 0, nullptr, 70},
        {k24, 10, 70, 0, nullptr, 70},
        {k24, 13, 70, 0, nullptr, 70},
        {k24, 21, 70, 0, nullptr, 70},
        {k24, 25, 70, 0, nullptr, 70},
        {k24, -1, 70, 0, nullptr, 70},
        {k24, 11, 100, 0, &C_Image::PaintDarkenBy8, 50},
        {k24, 12, 0, 0, &C_Image::PaintLightenBy8, 0},
        {k24, 15, 70, 0, &C_Image::PaintHslMode15, 70},
        {k24, 16, 70, 0, &C_Image::PaintHslMode16, 70},
        {k24, 17, 70, 0, &C_Image::PaintHslMode17, 70},
        {k24, 18, 70, 0, &C_Image::PaintHslMode18, 70},
        {k24, 19, 70, 0, &C_Image::PaintSaturate, 70},
        {k24, 20, 70, 0, &C_Image::PaintDesaturate, 70},
        {kGrey, 1, 100, 0, &C_Image::PaintDissolveGrey, 50},
        {kGrey, 11, 70, 0, &C_Image::PaintDarkenBy8Grey, 70},
        {kGrey, 12, 70, 0, &C_Image::PaintLightenBy8Grey, 70},
        {kGrey, 2, 70, 0, nullptr, 70},
        {kGrey, 15, 70, 0, nullptr, 70},
        {kGrey, 19, 70, 0, nullptr, 70},
        // Palette images go by the stored paint mode, never the argument.
        {kPalette, 1, 70, 0, nullptr, 70},
        {kPalette, 11, 70, 1, &C_Image::PaintDissolveGrey, 70},
        {kPalette, 0, 100, 1, &C_Image::PaintDissolveGrey, 50},
        {kGreyLookalike, 11, 70, 0, nullptr, 70},
    };
    for (const Row& r : rows) {
        C_Image image;
        switch (r.kind) {
            case k24:
                ASSERT_TRUE(image.Create(2, 2, true, nullptr, 0));
                break;
            case kGrey:
                ASSERT_TRUE(MakeGrey(image, 2, 2));
                break;
            case kPalette: {
                RGBQUAD table[16];
                CopyDefault16Palette(table);
                ASSERT_TRUE(image.Create(2, 2, false, table, 16));
                break;
            }
            case kGreyLookalike: {
                // 256 entries, one of them off the ramp: a palette image.
                auto ramp = GreyRamp(256);
                ramp[200].rgbRed = 201;
                ASSERT_TRUE(image.Create(2, 2, false, ramp.data(), 256));
                break;
            }
        }
        // A function is set beforehand so that the null rows prove the setter clears the pointer,
        // and do not pass on a value that was null from the start.
        image.m_paintFunction = &C_Image::PaintNormal;
        image.m_paintMode = r.paintMode;
        image.SetBlendMode(r.mode, r.opacity);
        EXPECT_TRUE(image.m_paintFunction == r.expected) << "kind " << r.kind << " mode " << r.mode;
        EXPECT_EQ(image.m_opacity, r.storedOpacity) << "kind " << r.kind << " mode " << r.mode;
    }
}

TEST_F(ImagePaint, SetPaintBlendModeKeepsOpacityAndFallsBackToNormal) {
    C_Image colour, grey, palette;
    ASSERT_TRUE(colour.Create(2, 2, true, nullptr, 0));
    ASSERT_TRUE(MakeGrey(grey, 2, 2));
    RGBQUAD table[16];
    CopyDefault16Palette(table);
    ASSERT_TRUE(palette.Create(2, 2, false, table, 16));

    // Position i belongs to mode i + 1, so the order of both lists is part of the expectation:
    // mode 5 is soft light and mode 6 hard light.
    const Fn own24[] = {&C_Image::PaintDissolve, &C_Image::PaintMultiply,  &C_Image::PaintScreen,
                        &C_Image::PaintOverlay,  &C_Image::PaintSoftLight, &C_Image::PaintHardLight,
                        &C_Image::PaintDodge,    &C_Image::PaintBurn,      &C_Image::PaintDarken,
                        &C_Image::PaintLighten};
    const Fn ownGrey[] = {&C_Image::PaintDissolveGrey,  &C_Image::PaintMultiplyGrey,
                          &C_Image::PaintScreenGrey,    &C_Image::PaintOverlayGrey,
                          &C_Image::PaintSoftLightGrey, &C_Image::PaintHardLightGrey,
                          &C_Image::PaintDodgeGrey,     &C_Image::PaintBurnGrey,
                          &C_Image::PaintDarkenGrey,    &C_Image::PaintLightenGrey};
    for (int mode = 1; mode <= 10; ++mode) {
        colour.SetPaintBlendMode(mode, 100);
        EXPECT_TRUE(colour.m_paintFunction == own24[mode - 1]) << mode;
        grey.SetPaintBlendMode(mode, 100);
        EXPECT_TRUE(grey.m_paintFunction == ownGrey[mode - 1]) << mode;
    }
    // SetPaintBlendMode keeps 100, where SetBlendMode would store 50 for dissolve.
    EXPECT_EQ(colour.m_opacity, 100);

    struct Row {
        int mode;
        Fn expected24;
        Fn expectedGrey;
    };
    // Grey images have no hue or saturation to mix, so modes 15 and 18 fall back to normal there.
    // Modes 11, 12 and 19 are normal here too, although SetBlendMode gives them functions of their
    // own.
    const Row rows[] = {
        {0, &C_Image::PaintNormal, &C_Image::PaintNormalGrey},
        {11, &C_Image::PaintNormal, &C_Image::PaintNormalGrey},
        {12, &C_Image::PaintNormal, &C_Image::PaintNormalGrey},
        {13, &C_Image::PaintDifference, &C_Image::PaintDifferenceGrey},
        {14, &C_Image::PaintExclusion, &C_Image::PaintExclusionGrey},
        {15, &C_Image::PaintHslMode15, &C_Image::PaintNormalGrey},
        {18, &C_Image::PaintHslMode18, &C_Image::PaintNormalGrey},
        {19, &C_Image::PaintNormal, &C_Image::PaintNormalGrey},
        {21, &C_Image::PaintNormal, &C_Image::PaintNormalGrey},
        {25, &C_Image::PaintNormal, &C_Image::PaintNormalGrey},
        {99, &C_Image::PaintNormal, &C_Image::PaintNormalGrey},
    };
    for (const Row& r : rows) {
        colour.SetPaintBlendMode(r.mode, 30);
        EXPECT_TRUE(colour.m_paintFunction == r.expected24) << r.mode;
        grey.SetPaintBlendMode(r.mode, 30);
        EXPECT_TRUE(grey.m_paintFunction == r.expectedGrey) << r.mode;
    }

    // The preset is a function that SetPaintBlendMode chooses in none of the rows above, so
    // finding it again shows that a palette image keeps its function. The opacity is stored all
    // the same.
    palette.m_paintFunction = &C_Image::PaintLightenBy8Grey;
    palette.SetPaintBlendMode(2, 40);
    EXPECT_TRUE(palette.m_paintFunction == &C_Image::PaintLightenBy8Grey);
    EXPECT_EQ(palette.m_opacity, 40);
}

TEST_F(ImagePaint, HslModesMixThroughTheCaches) {
    const Bgr red = {0, 0, 255};
    const Bgr white = {255, 255, 255};
    const Bgr grey = {128, 128, 128};
    // Red's cell: hue 0, saturation 236, lightness 120; white's cell: lightness
    // 239; grey 128's cell: hue none, lightness 122 (grey 129).
    struct Row {
        const char* name;
        Fn fn;
        Bgr paint;
        Bgr existing;
        Bgr expected;
    };
    // Lightness runs to 240, so a grey comes out as lightness x 255 / 240: 120 gives 127 and 122
    // gives 129. Modes 15, 16 and 17 take the lightness from the existing pixel and mode 18 takes
    // it from the paint, which is why red and grey 128 yield 127 or 129 depending on their roles.
    const Row rows[] = {
        // Luminosity: red's hue and saturation at white's lightness, by the cell (2, 238, 238).
        {"18 white on red", &C_Image::PaintHslMode18, white, red, {251, 251, 255}},
        // A grey supplying the hue gives the grey of the chosen lightness.
        {"15 grey on red", &C_Image::PaintHslMode15, grey, red, {127, 127, 127}},
        {"17 grey on red", &C_Image::PaintHslMode17, grey, red, {127, 127, 127}},
        {"16 red on grey", &C_Image::PaintHslMode16, red, grey, {129, 129, 129}},
        {"18 red on grey", &C_Image::PaintHslMode18, red, grey, {127, 127, 127}},
        {"18 grey on white", &C_Image::PaintHslMode18, grey, white, {129, 129, 129}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Paint24(r.fn, r.paint, r.existing), r.expected) << r.name;
    }

    // Any pixel gives the same result as the centre of its cell of 4 x 4 x 4.
    const Fn modes[] = {&C_Image::PaintHslMode15, &C_Image::PaintHslMode16, &C_Image::PaintHslMode17,
                        &C_Image::PaintHslMode18};
    const Bgr pairs[][2] = {{{10, 140, 230}, {90, 30, 60}}, {{255, 0, 64}, {33, 200, 201}}};
    for (Fn fn : modes) {
        for (const auto& pair : pairs) {
            Bgr paintCentre, existingCentre;
            for (int c = 0; c < 3; ++c) {
                // Dropping the low two bits and adding 2 gives the middle of the cell: 140 becomes
                // 142, 255 becomes 254 and 0 becomes 2. Equal results show that the functions do
                // not depend on the position within a cell.
                paintCentre[c] = BYTE((pair[0][c] & ~3) + 2);
                existingCentre[c] = BYTE((pair[1][c] & ~3) + 2);
            }
            EXPECT_EQ(Paint24(fn, pair[0], pair[1]), Paint24(fn, paintCentre, existingCentre));
        }
    }

    // Hue from the paint, saturation and lightness from the existing pixel: the
    // result holds the paint's hue.
    const Bgr blueish = Paint24(&C_Image::PaintHslMode15, Bgr{255, 0, 0}, Bgr{40, 40, 200});
    EXPECT_GT(blueish[0], blueish[2]);
    EXPECT_GT(blueish[0], blueish[1]);
}

TEST_F(ImagePaint, SaturateAndDesaturateShiftBy24Exactly) {
    struct Row {
        Bgr existing;
        Bgr saturated;
        Bgr desaturated;
    };
    // In the first row saturation 114 becomes 138 or 90 while lightness stays at 141, so the
    // channels spread to 89 and 210 or close up to 111 and 189. The grey 77 would come back as
    // another value if these functions worked by cells as the hue modes do.
    const Row rows[] = {
        // Hue 0, saturation 114, lightness 141.
        {{100, 100, 200}, {89, 89, 210}, {111, 111, 189}},
        // Greys are returned unchanged, cell-aligned or not.
        {{128, 128, 128}, {128, 128, 128}, {128, 128, 128}},
        {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}},
        // Saturation 240 clamps; saturation 1 drops to 0, the grey of lightness 95.
        {{0, 0, 255}, {0, 0, 255}, {}},
        {{100, 100, 101}, {}, {100, 100, 100}},
    };
    for (const Row& r : rows) {
        // An empty Bgr marks a result that is not checked, so this table cannot be used to expect
        // pure black.
        if (r.saturated != Bgr{}) {
            EXPECT_EQ(Paint24(&C_Image::PaintSaturate, kPaint, r.existing), r.saturated);
        }
        if (r.desaturated != Bgr{}) {
            EXPECT_EQ(Paint24(&C_Image::PaintDesaturate, kPaint, r.existing), r.desaturated);
        }
    }
}

namespace {

// A 3 x 3 image with the centre as source pixel and the taps: centre, left,
// right, up, down.
struct KernelFixture {
    C_Image image;
    // Takes the nine pixels row by row from the top; a grey image uses only the first byte of
    // each. With 3 x 3 pixels the centre has all four neighbours inside the image, so no tap reads
    // outside it.
    void Setup(bool is24, const std::array<Bgr, 9>& pixels) {
        if (is24) {
            ASSERT_TRUE(image.Create(3, 3, true, nullptr, 0));
        } else {
            ASSERT_TRUE(MakeGrey(image, 3, 3));
        }
        const int bpp = is24 ? 3 : 1;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                std::memcpy(image.GetPixelAddress(x, y), pixels[y * 3 + x].data(), bpp);
        image.m_sourcePixel = image.GetPixelAddress(1, 1);
        // Offsets count bytes from the source pixel, so a vertical step is a whole row with its
        // padding: 12 bytes for three 24-bit pixels, 4 for three grey ones.
        const int row = image.GetRowBytes();
        const int offsets[] = {0, -bpp, bpp, row, -row};  // up is a row further in memory
        std::memcpy(image.m_tapOffsets, offsets, sizeof offsets);
        image.m_tapCount = 5;
    }
    // The weights follow the tap order of Setup: centre, left, right, up, down. The sum is divided
    // first and the bias added afterwards, so -6 with divisor 4 and bias 10 gives -1 + 10 = 9.
    void Kernel(std::array<int, 5> weights, int divisor, int bias, bool perChannel) {
        std::copy(weights.begin(), weights.end(), image.m_tapWeights);
        image.m_tapDivisor = divisor;
        image.m_tapBias = bias;
        image.m_tapPerChannel = perChannel;
    }
    Bgr Result() const { return {image.m_result[0], image.m_result[1], image.m_result[2]}; }
};

}  // namespace

TEST_F(ImagePaint, KernelSumsTapsPerChannelOrAsGrey) {
    // Centre (10, 20, 30); left, right, up, down around it; corners unused.
    const std::array<Bgr, 9> pixels = {{{99, 99, 99},
                                        {1, 2, 3},
                                        {99, 99, 99},
                                        {4, 5, 6},
                                        {10, 20, 30},
                                        {7, 8, 250},
                                        {99, 99, 99},
                                        {0, 100, 200},
                                        {99, 99, 99}}};
    struct Row {
        const char* name;
        std::array<int, 5> weights;
        int divisor;
        int bias;
        // When false, each tap is first averaged to one grey, the weights are applied to those,
        // and all three channels get the same result.
        bool perChannel;
        Bgr expected;
    };
    const Row rows[] = {
        // Sums 22, 135, 489 over 5, rounded down.
        {"mean", {1, 1, 1, 1, 1}, 5, 0, true, {4, 27, 97}},
        // Greys 20, 5, 88, 2, 100: sum 215 / 5.
        {"grey mean", {1, 1, 1, 1, 1}, 5, 0, false, {43, 43, 43}},
        // Left minus centre: -6 / 4 is -1 (toward zero), not -2.
        {"truncates toward zero", {-1, 1, 0, 0, 0}, 4, 10, true, {9, 7, 4}},
        {"clamps high", {4, 0, 0, 0, 0}, 1, 200, true, {240, 255, 255}},
        {"clamps low", {-4, 0, 0, 0, 0}, 1, 0, true, {0, 0, 0}},
        {"sharpen", {5, -1, -1, -1, -1}, 1, 0, true, {38, 0, 0}},
    };
    // One image serves all rows, because the kernel writes to m_result and the pixels stay as they
    // are.
    KernelFixture f;
    f.Setup(true, pixels);
    for (const Row& r : rows) {
        f.Kernel(r.weights, r.divisor, r.bias, r.perChannel);
        f.image.PaintKernelSum();
        EXPECT_EQ(f.Result(), r.expected) << r.name;
    }

    // On a flat area weights summing to 0 with bias 128 give 128, per channel and as grey.
    std::array<Bgr, 9> flat;
    flat.fill({60, 90, 200});
    // The weights cancel on equal pixels, 4 - 1 - 1 - 1 - 1 = 0, so only the bias is left whatever
    // the colour or divisor.
    KernelFixture g;
    g.Setup(true, flat);
    for (bool perChannel : {true, false}) {
        g.Kernel({4, -1, -1, -1, -1}, 3, 128, perChannel);
        g.image.PaintKernelSum();
        EXPECT_EQ(g.Result(), (Bgr{128, 128, 128}));
    }
}

TEST_F(ImagePaint, GreyKernelSumsSingleBytes) {
    std::array<Bgr, 9> pixels;
    // The corners keep 99 and belong to no tap; if one were read, the mean of 54 would shift.
    pixels.fill({99, 0, 0});
    pixels[1][0] = 1;    // up
    pixels[3][0] = 4;    // left
    pixels[4][0] = 10;   // centre
    pixels[5][0] = 7;    // right
    pixels[7][0] = 250;  // down
    KernelFixture f;
    f.Setup(false, pixels);
    struct Row {
        std::array<int, 5> weights;
        int divisor;
        int bias;
        BYTE expected;
    };
    // The fifth weight belongs to the pixel below, so 2 x 250 = 500 is cut to 255. The fourth
    // gives -1 from the pixel above and stops at 0.
    const Row rows[] = {
        {{1, 1, 1, 1, 1}, 5, 0, 54},   // 272 / 5
        {{-1, 1, 0, 0, 0}, 4, 10, 9},  // -6 / 4 = -1
        {{0, 0, 0, 0, 2}, 1, 0, 255},     {{0, 0, 0, -1, 0}, 1, 0, 0},
        {{4, -1, -1, -1, -1}, 1, 128, 0},  // 40 - 262 + 128
    };
    for (const Row& r : rows) {
        f.Kernel(r.weights, r.divisor, r.bias, false);
        f.image.PaintKernelSumGrey();
        EXPECT_EQ(f.image.m_result[0], r.expected) << r.weights[0] << "/" << r.divisor;
    }
}

TEST_F(ImagePaint, CoverageMixesTowardTheSourceAndWritesItBack) {
    struct Row {
        BYTE opacity;
        BYTE coverage;
        Bgr result;
        Bgr sourceAfter;
    };
    const Bgr source = {0, 255, 200};
    const Bgr second = {255, 0, 100};
    const Bgr untouched = {7, 7, 7};
    // The weight w is (opacity x coverage + 128) / 255, rounded down: 128 x 128 gives 16512 / 255
    // = 64. It counts for the source and 256 - w for the second pixel, so blue is (255 x 192 + 0 x
    // 64 + 128) / 256 = 191. Full weight needs its own case, since the formula at w 255 would turn
    // the source (0, 255, 200) into (1, 254, 200).
    const Row rows[] = {
        {255, 255, source, source},                  // w 255: the source, nothing written
        {128, 128, {191, 64, 125}, {191, 64, 125}},  // w 64: (a x 192 + b x 64 + 128) / 256
        {255, 1, {254, 1, 100}, {254, 1, 100}},      // w 1
        {255, 0, untouched, source},                 // w 0: result left as it was
        {1, 100, untouched, source},                 // (1 x 100 + 128) / 255 = 0
    };
    for (const Row& r : rows) {
        C_Image image;
        ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0));
        // The function writes the mix back through m_sourcePixel, so each row starts from a fresh
        // copy of the source.
        Bgr src = source;
        image.m_sourcePixel = src.data();
        image.m_secondPixel = second.data();
        image.m_coverage = &r.coverage;
        image.m_coverageOpacity = r.opacity;
        // Filled with a value that no mix in the table produces, so that a skipped write at w 0
        // can be told from a computed result.
        std::memcpy(image.m_result, untouched.data(), 3);
        image.PaintThroughCoverage();
        EXPECT_EQ((Bgr{image.m_result[0], image.m_result[1], image.m_result[2]}), r.result)
            << int(r.opacity) << "/" << int(r.coverage);
        EXPECT_EQ(src, r.sourceAfter) << int(r.opacity) << "/" << int(r.coverage);

        C_Image grey;
        ASSERT_TRUE(MakeGrey(grey, 1, 1));
        for (int c = 0; c < 3; ++c) {
            // A copy again, because the grey function also writes its result back to the source
            // byte.
            BYTE one = source[c];
            grey.m_sourcePixel = &one;
            grey.m_secondPixel = &second[c];
            grey.m_coverage = &r.coverage;
            grey.m_coverageOpacity = r.opacity;
            grey.m_result[0] = untouched[c];
            grey.PaintThroughCoverageGrey();
            EXPECT_EQ(grey.m_result[0], r.result[c]);
            EXPECT_EQ(one, r.sourceAfter[c]);
        }
    }
}

TEST_F(ImagePaint, ImagesPaintOnSeparateThreadsWithoutInterference) {
    // Every mode's function on a band of colours; each thread owns its image.
    auto run = [](std::vector<BYTE>& out) {
        C_Image image;
        ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0));
        // Mode 1 stays out of the list: its result follows the random sequence and would not
        // repeat from one run to the next.
        for (int mode : {2, 4, 5, 7, 8, 13, 14, 15, 16, 17, 18}) {
            image.SetPaintBlendMode(mode, 100);
            for (int v = 0; v < 256; v += 3) {
                const Bgr existing = {BYTE(v), BYTE(255 - v), BYTE(v / 2)};
                // The products wrap around at 256, 39 x 7 = 273 becoming 17, which scatters the
                // paint over many table rows and colour cells.
                const Bgr paint = {BYTE(v * 7), BYTE(v * 3), BYTE(v * 5)};
                image.m_existingPixel = existing.data();
                std::memcpy(image.m_paintColor, paint.data(), 3);
                (image.*image.m_paintFunction)();
                out.insert(out.end(), image.m_result, image.m_result + 3);
            }
        }
        // Saturate is reached only through SetBlendMode, as SetPaintBlendMode turns mode 19 into
        // normal paint. The stored function is not null here, so it can be called without a test.
        image.SetBlendMode(19, 50);
        for (int v = 0; v < 256; ++v) {
            const Bgr existing = {BYTE(v), BYTE(v * 5), BYTE(v * 11)};
            image.m_existingPixel = existing.data();
            (image.*image.m_paintFunction)();
            out.insert(out.end(), image.m_result, image.m_result + 3);
        }
    };
    // A run on one thread gives the reference. It holds 11 modes x 86 colours and 256 more for
    // saturate, 1202 pixels of 3 bytes.
    std::vector<BYTE> alone;
    run(alone);
    // Sized before the threads start and never resized, because each thread keeps a reference to
    // its own element.
    std::vector<std::vector<BYTE>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&run, &r] {
            // Repeating the run makes it likely that the threads overlap. Each round clears the
            // output, so the comparison below sees the last one.
            for (int i = 0; i < 20; ++i) {
                r.clear();
                run(r);
            }
        });
    // All threads must be joined before the results are read, and a std::thread destroyed while
    // still joinable would end the program.
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, alone);
}

// A plain TEST, as it reads constant tables only and needs no image setup. The name table is
// indexed by the mode constants, so changing the constants or the order of the table without the
// other breaks the pairing.
TEST(PaintModes, NamesAndLayerOrder) {
    EXPECT_EQ(kPaintModeNameIds[kPaintModeNormal], 2035);
    EXPECT_EQ(kPaintModeNameIds[kPaintModeHue], 2031);
    EXPECT_EQ(kPaintModeNameIds[kPaintModeSmudge], 2043);
    EXPECT_EQ(kPaintModeNameIds[kPaintModeBlur], 2020);
    // A position in the layer list is not itself a paint mode: position 11 holds the difference
    // mode, while 11 passed to SetPaintBlendMode gives normal paint.
    EXPECT_EQ(kLayerBlendModes[11], kPaintModeDifference);
}

}  // namespace image_paint_test
