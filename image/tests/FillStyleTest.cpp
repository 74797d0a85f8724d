// Fill-style painting through masks, with alpha, patterns, gradients,
// brightness and contour fills.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "image/FillStyle.h"
#include "image/PixelBlend.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"

namespace {

// A COLORREF keeps red in its low byte while pixels are stored blue first, so colours are compared
// through At() and not as raw bytes.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class FillStyle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }

    // Gives each test a dark grey 24-bit target, an alpha plane of zeros and a mask that lets
    // everything through. The grey differs from both fill colours, so unpainted pixels can be told
    // apart. It can also be called in the middle of a test to start again from the same state.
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
    // Returns the painter's own result, which is 1 when the work is done, even if there was
    // nothing to paint. The style is passed by reference and may come back changed. Unless a test
    // says otherwise, the strength is full, the area mode is 2 and there is no pattern.
    int Paint(C_FillStyle& style, int strength = 255, int areaMode = 2, const C_Image* pattern = nullptr) {
        return target.PaintFillStyle(0, strength, &mask, nullptr, pattern, nullptr, 100, style, nullptr,
                                     nullptr, false, nullptr, nullptr, 0, nullptr, 0, 0, &alpha, nullptr, 0,
                                     0, areaMode);
    }
    // Swaps the stored blue, green, red bytes into a COLORREF, so results compare directly with
    // kRed and kBlue.
    COLORREF At(int x, int y) const {
        const BYTE* p = target.GetPixelAddress(x, y);
        return RGB(p[2], p[1], p[0]);
    }

    C_Image target, alpha, mask;
};

TEST_F(FillStyle, StoredStylesAreClampedToTheirRanges) {
    C_FillStyle style;
    // The cast puts a number above the highest kind into the field, as a stored style might hold;
    // clamping brings it down to 10.
    style.kind = static_cast<FillKind>(12);
    style.repeats = 0;
    style.patternScalePercent = 5;
    // Kind 1 cannot serve as the kind of a gradient, so this field is raised to 3, the lowest
    // value it may have.
    style.gradientKind = static_cast<FillKind>(1);
    style.textureIndex = -9;
    // Used as a switch: a value above 1 becomes 1.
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
    // The fallback is written back into the style, so afterwards the caller finds kind 0 there and
    // no longer the pattern kind.
    EXPECT_EQ(style.kind, 0);
    EXPECT_EQ(At(3, 3), kRed);
    // The alpha plane records the coverage reached, 255 in the mask times strength 128 out of 255,
    // even though the colour itself was stored unmixed.
    EXPECT_EQ(*alpha.GetPixelAddress(3, 3), 128);
}

TEST_F(FillStyle, OnlyTheMaskedRegionIsPaintedAndTheClipMaskLimitsIt) {
    MaskFromRows(mask, {"........", ".####...", ".####...", "........", "........", "........", "........",
                        "........"});
    C_Image clip;
    // A clip of 2 by 2 placed at (2, 1) covers columns 2 and 3 of rows 1 and 2. The mask covers
    // columns 1 to 4 there, so what remains is narrower than either the mask row or the target.
    MaskFromRows(clip, {"##", "##"});
    C_FillStyle style;
    // The `true` after the null pointers selects the background colour, which is why the painted
    // pixel is blue and not red.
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
    // With the order kept, white pixels take the foreground and black ones the background.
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
    // With a pattern image present the kind stays 1; compare the fallback to 0 when there is none.
    EXPECT_EQ(style.kind, 1);
    // The pattern is one red and one blue pixel wide, so neighbours must differ across the whole
    // row. The loop stops at 6 because it also reads x + 1.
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
    // The result has to be copied before SetUp() paints the target grey again.
    ASSERT_TRUE(first.Copy(&target));
    // Clears the alpha plane as well; otherwise the second fill would go over the coverage left by
    // the first. The mask is filled again too, so its rows must be set once more.
    SetUp();
    MaskFromRows(mask, {"........", "........", "..####..", "..####..", "..####..", "........", "........",
                        "........"});
    ASSERT_TRUE(Paint(style, 255, 2));
    // Area modes 1 and 2 must agree on each pixel, painted or not, when there is no clip mask to
    // measure.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(std::memcmp(first.GetPixelAddress(x, y), target.GetPixelAddress(x, y), 3), 0);
    EXPECT_NE(At(3, 2), At(3, 3));  // a gradient (angle 0 runs down), not a plain fill
}

TEST_F(FillStyle, ContourFillRunsFromTheRimToTheCentre) {
    // A block of 5 by 5 pixels, whose centre (3, 3) is the one pixel two steps in from the rim on
    // all sides.
    MaskFromRows(mask, {"........", ".#####..", ".#####..", ".#####..", ".#####..", ".#####..", "........",
                        "........"});
    C_FillStyle style;
    style.kind = kFillContourGradient;
    style.keepOrder = 1;  // entry 0 the foreground
    EXPECT_EQ(Paint(style), 1);
    // The rim pixel already lies one step inside the shape, so it is only required to be more red
    // than blue and not to be pure red.
    EXPECT_GT(GetRValue(At(1, 1)), GetBValue(At(1, 1)));  // rim toward entry 0: red
    EXPECT_EQ(At(3, 3), kBlue);                           // deepest point: entry 255
    EXPECT_EQ(At(0, 0), RGB(10, 10, 10));

    // An empty mask paints nothing and counts as done.
    mask.ClearBits();
    // For this call an empty mask is success, while PaintFillStyleThroughMask reports false for
    // the same kind of fill over an empty mask.
    EXPECT_EQ(Paint(style), 1);
}

TEST_F(FillStyle, ThroughMaskPaintsEveryKindAndCompositesBack) {
    // Runs through all kinds, 0 to 10, each on a fresh white image so that no earlier fill shows
    // through.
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
        // The brightness kind needs this for its check below: with the order kept, a white image
        // comes out in the foreground colour.
        style.keepOrder = 1;
        EXPECT_TRUE(PaintFillStyleThroughMask(image, through, nullptr, 255, kRed, kBlue, nullptr, nullptr,
                                              style, nullptr, nullptr, nullptr));
        // The corner lies outside the mask and must still be white after the painted layer is put
        // back onto the image.
        const BYTE* outside = image.GetPixelAddress(0, 0);
        EXPECT_EQ(RGB(outside[2], outside[1], outside[0]), RGB(255, 255, 255));
        const BYTE* inside = image.GetPixelAddress(3, 3);
        // Kinds 1 and 2 get no pattern here and fall back to the plain foreground like kind 0. The
        // gradients have no single expected colour at this pixel, so for them it is enough that
        // the white is gone.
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
    // The contour fill works from the shape of the mask, and with no pixel set the call returns
    // false instead of leaving the image as it is and reporting success.
    contour.kind = kFillContourGradient;
    EXPECT_FALSE(PaintFillStyleThroughMask(image, empty, nullptr, 255, kRed, kBlue, nullptr, nullptr, contour,
                                           nullptr, nullptr, nullptr));
}

// Every result of the through-mask painter, pinned as hashes of the painted
// image and of the coverage it leaves in the mask, so that faster loops must
// give the same bytes. The image is odd-sized, the coverage box does not touch
// the image's edges and holds zero, partial and full bytes.
struct ThroughMaskCase {
    // The number of the fill kind, 0 to 10, cast to FillKind by the test.
    int kind;
    // Whether a second coverage plane of the image's size is passed along with the mask.
    bool secondMask;
    // From 0 to 255. At 0 the painter still runs and still leaves its coverage in the mask.
    int opacity;
    int depth;  // 24, or 8 for a colour palette, or 0 for a grey image
    // Whether the small grey texture is passed as the last argument; it changes the coverage left
    // in the mask as well as the image.
    bool opacityTexture;
    bool large;  // wide and tall enough to be painted in several bands of rows
    std::uint32_t imageHash;
    // Taken after painting, because the mask is an output too.
    std::uint32_t maskHash;
};

// Failures name the case, not its bytes.
void PrintTo(const ThroughMaskCase& c, std::ostream* out) {
    *out << "kind " << c.kind << (c.secondMask ? ", second mask" : "") << ", opacity " << c.opacity
         << ", depth " << c.depth << (c.opacityTexture ? ", opacity texture" : "")
         << (c.large ? ", large" : "");
}

// The 32-bit FNV-1a hash: XOR in a byte, then multiply by the prime, with the product wrapping at
// 32 bits. Swapping the two steps would give other values than those in the table. A second image
// can be chained on by passing an earlier result as `hash`.
std::uint32_t Fnv1a(const C_Image& image, std::uint32_t hash = 2166136261u) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    // Only pixel bytes are read, so padding at the end of a row cannot change the result. For a
    // palette image the bytes are indices, and the colour table takes no part.
    const int rowBytes = w * (image.Is24Bit() ? 3 : 1);
    for (int y = 0; y < h; ++y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        for (int i = 0; i < rowBytes; ++i)
            hash = (hash ^ p[i]) * 16777619u;
    }
    return hash;
}

class FillStyleThroughMask : public ::testing::TestWithParam<ThroughMaskCase> {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

// Both widths leave a 24-bit row one byte short of a multiple of four, 37 pixels taking 111 bytes
// and 613 taking 1839, so code that confuses the row's length with its stride is caught.
int CaseWidth(bool large) {
    return large ? 613 : 37;
}
int CaseHeight(bool large) {
    return large ? 211 : 23;
}

// Fills the image with a fixed pattern, so the pinned hashes depend on each constant in here. An
// ASSERT that fails ends this helper but not the test that called it, and it is the reason why the
// function returns void.
void MakeCaseImage(C_Image& image, int depth, bool large) {
    const int width = CaseWidth(large);
    const int height = CaseHeight(large);
    if (depth == 24) {
        ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    } else if (depth == 8) {
        std::vector<RGBQUAD> table(256);
        // 37 is odd, so i * 37 cut to a byte takes each value from 0 to 255 once and no two
        // entries are alike. Entry 7, for example, has blue 259 - 256 = 3.
        for (int i = 0; i < 256; ++i)
            table[i] = {BYTE(i * 37), BYTE(i * 91), BYTE(i), 0};
        ASSERT_TRUE(image.Create(width, height, false, table.data(), 256));
    } else {
        ASSERT_TRUE(image.CreateGrey(width, height));
    }
    const int bpp = image.Is24Bit() ? 3 : 1;
    for (int y = 0; y < height; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        // x counts bytes and not pixels, so the three channels of one pixel differ. Byte 2 of row
        // 3 is 22 + 87 + 6 = 115.
        for (int x = 0; x < width * bpp; ++x)
            p[x] = static_cast<BYTE>(x * 11 + y * 29 + (x * y) % 7);
    }
}

// Coverage inside (3, 2)-(width - 6, height - 3): a hole of zeros, full bytes
// and a ramp.
void MakeCaseMask(C_Image& mask, bool large) {
    const int width = CaseWidth(large);
    const int height = CaseHeight(large);
    ASSERT_TRUE(mask.CreateGrey(width, height));
    mask.ClearBits();
    // In the small case this covers columns 3 to 30 and rows 2 to 19 of 37 by 23.
    for (int y = 2; y < height - 3; ++y)
        for (int x = 3; x < width - 6; ++x) {
            // At (10, 11) the ramp gives 230 + 451 = 681, which leaves 169 after taking off 512.
            BYTE v = static_cast<BYTE>((x * 23 + y * 41) % 256);
            if ((x + y) % 5 == 0)
                v = 255;
            // Must come after the step that sets 255, or the hole would have full bytes in it:
            // (12, 8) lies on one of the full diagonals and still has to end up 0.
            if (x >= 12 && x < 16 && y >= 6 && y < 12)
                v = 0;
            *mask.GetPixelAddress(x, y) = v;
        }
}

// Builds all inputs from fixed formulas, paints once and compares two hashes. Changing a formula,
// a size or a style setting here makes the pinned values in the table meaningless, so they would
// have to be recorded again.
TEST_P(FillStyleThroughMask, PaintsTheSameBytesAsBefore) {
    const ThroughMaskCase& c = GetParam();
    C_Image image, mask, second, pattern, patternMask, texture;
    MakeCaseImage(image, c.depth, c.large);
    MakeCaseMask(mask, c.large);
    const int width = CaseWidth(c.large);
    const int height = CaseHeight(c.large);
    ASSERT_TRUE(second.CreateGrey(width, height));
    // Full up to column 19, then a ramp that wraps at 256: at (30, 4) it is 270 + 20 - 256 = 34. A
    // case with the second mask thus has regions where it changes nothing and regions where it
    // thins the paint.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *second.GetPixelAddress(x, y) = static_cast<BYTE>(x < 20 ? 255 : x * 9 + y * 5);
    // Five by three, much smaller than the image, so the pattern has to repeat, and with unequal
    // sides so that swapped axes show.
    ASSERT_TRUE(pattern.Create(5, 3, true, nullptr, 0));
    ASSERT_TRUE(patternMask.CreateGrey(5, 3));
    // The pattern's own mask has one empty column, x = 2. Elsewhere it runs from 15 at the top
    // left to exactly 255 at (4, 2), so the sum never wraps.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            BYTE* p = pattern.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(x * 50);
            p[1] = static_cast<BYTE>(y * 100);
            p[2] = static_cast<BYTE>(200 - x * 30);
            *patternMask.GetPixelAddress(x, y) = static_cast<BYTE>(x == 2 ? 0 : 60 * y + 30 * x + 15);
        }
    // Falls from 255 at the top left to 95 at the bottom right, with a single 0 at (1, 2) for the
    // case of no opacity at all.
    ASSERT_TRUE(texture.CreateGrey(3, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            *texture.GetPixelAddress(x, y) = static_cast<BYTE>(x == 1 && y == 2 ? 0 : 255 - 40 * y - 20 * x);

    C_FillStyle style;
    style.kind = static_cast<FillKind>(c.kind);
    // One set of values serves all kinds. The angles are not multiples of 90 and the centre is not
    // in the middle, so the results are not symmetrical and a mirrored or turned fill gives
    // another hash.
    style.angle = 30;
    style.repeats = 2;
    style.centreXPercent = 40;
    style.centreYPercent = 60;
    style.patternAngle = 20;
    style.patternScalePercent = 150;
    // The optional inputs are passed as null when the case does not ask for them; the pattern and
    // its mask are passed for all kinds.
    const bool painted = PaintFillStyleThroughMask(
        image, mask, c.secondMask ? &second : nullptr, c.opacity, RGB(200, 30, 60), RGB(20, 180, 240),
        nullptr, nullptr, style, &pattern, &patternMask, c.opacityTexture ? &texture : nullptr);
    // Also expected at opacity 0, where no colour reaches the image.
    EXPECT_TRUE(painted);
    EXPECT_EQ(Fnv1a(image), c.imageHash);
    EXPECT_EQ(Fnv1a(mask), c.maskHash);
}

// Values follow the order of the struct's fields. In the small 24-bit cases the rows with opacity
// 0 share one image hash whatever the kind, since nothing visible is painted. Kinds 1 and 2 give
// equal hashes wherever their settings are equal, as both receive the same pattern, and their
// coverage differs from the other kinds. Opacity and the second mask change the image hash but not
// the mask hash.
const ThroughMaskCase kThroughMaskCases[] = {
    {0, false, 255, 24, false, false, 0x71f56d84u, 0x3d6fb052u},
    {0, false, 128, 24, false, false, 0x3fffc7f1u, 0x3d6fb052u},
    {0, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {0, true, 255, 24, false, false, 0xed0cd3f9u, 0x3d6fb052u},
    {0, true, 128, 24, false, false, 0xb4569597u, 0x3d6fb052u},
    {0, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {1, false, 255, 24, false, false, 0xe97b536au, 0x92e873e4u},
    {1, false, 128, 24, false, false, 0x0d8638d2u, 0x92e873e4u},
    {1, false, 0, 24, false, false, 0x69f8e784u, 0x92e873e4u},
    {1, true, 255, 24, false, false, 0xd36fa677u, 0x92e873e4u},
    {1, true, 128, 24, false, false, 0x2e897809u, 0x92e873e4u},
    {1, true, 0, 24, false, false, 0x69f8e784u, 0x92e873e4u},
    {2, false, 255, 24, false, false, 0xe97b536au, 0x92e873e4u},
    {2, false, 128, 24, false, false, 0x0d8638d2u, 0x92e873e4u},
    {2, false, 0, 24, false, false, 0x69f8e784u, 0x92e873e4u},
    {2, true, 255, 24, false, false, 0xd36fa677u, 0x92e873e4u},
    {2, true, 128, 24, false, false, 0x2e897809u, 0x92e873e4u},
    {2, true, 0, 24, false, false, 0x69f8e784u, 0x92e873e4u},
    {3, false, 255, 24, false, false, 0x66474a25u, 0x3d6fb052u},
    {3, false, 128, 24, false, false, 0xbe0fe1bdu, 0x3d6fb052u},
    {3, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {3, true, 255, 24, false, false, 0xf9546563u, 0x3d6fb052u},
    {3, true, 128, 24, false, false, 0x9c80b58bu, 0x3d6fb052u},
    {3, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {4, false, 255, 24, false, false, 0x44506976u, 0x3d6fb052u},
    {4, false, 128, 24, false, false, 0x5ed63caau, 0x3d6fb052u},
    {4, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {4, true, 255, 24, false, false, 0x6ade502fu, 0x3d6fb052u},
    {4, true, 128, 24, false, false, 0xb1a43034u, 0x3d6fb052u},
    {4, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {5, false, 255, 24, false, false, 0x549b89e6u, 0x3d6fb052u},
    {5, false, 128, 24, false, false, 0x0022dc66u, 0x3d6fb052u},
    {5, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {5, true, 255, 24, false, false, 0xd32aa4c9u, 0x3d6fb052u},
    {5, true, 128, 24, false, false, 0x59bc08b5u, 0x3d6fb052u},
    {5, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {6, false, 255, 24, false, false, 0x91a88a11u, 0x3d6fb052u},
    {6, false, 128, 24, false, false, 0x3390adebu, 0x3d6fb052u},
    {6, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {6, true, 255, 24, false, false, 0xa2d81765u, 0x3d6fb052u},
    {6, true, 128, 24, false, false, 0x4dcf6f3cu, 0x3d6fb052u},
    {6, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {7, false, 255, 24, false, false, 0xeae21377u, 0x3d6fb052u},
    {7, false, 128, 24, false, false, 0xcdbbc350u, 0x3d6fb052u},
    {7, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {7, true, 255, 24, false, false, 0xc14f232cu, 0x3d6fb052u},
    {7, true, 128, 24, false, false, 0xc7b9eeedu, 0x3d6fb052u},
    {7, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {8, false, 255, 24, false, false, 0xc6c451ecu, 0x3d6fb052u},
    {8, false, 128, 24, false, false, 0xe11884e9u, 0x3d6fb052u},
    {8, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {8, true, 255, 24, false, false, 0xa4c10789u, 0x3d6fb052u},
    {8, true, 128, 24, false, false, 0x37248e29u, 0x3d6fb052u},
    {8, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {9, false, 255, 24, false, false, 0x12bddd32u, 0x3d6fb052u},
    {9, false, 128, 24, false, false, 0x23cd247bu, 0x3d6fb052u},
    {9, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {9, true, 255, 24, false, false, 0xd866557fu, 0x3d6fb052u},
    {9, true, 128, 24, false, false, 0x6c5ed512u, 0x3d6fb052u},
    {9, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {10, false, 255, 24, false, false, 0x38d5da45u, 0x3d6fb052u},
    {10, false, 128, 24, false, false, 0xe0a610a9u, 0x3d6fb052u},
    {10, false, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {10, true, 255, 24, false, false, 0x6cc62ba5u, 0x3d6fb052u},
    {10, true, 128, 24, false, false, 0x44169ec3u, 0x3d6fb052u},
    {10, true, 0, 24, false, false, 0x69f8e784u, 0x3d6fb052u},
    {0, false, 255, 8, false, false, 0x4628ef12u, 0x3d6fb052u},
    {0, false, 128, 8, false, false, 0x56864980u, 0x3d6fb052u},
    {1, false, 255, 8, false, false, 0xbfec712fu, 0x92e873e4u},
    {1, false, 128, 8, false, false, 0x7ff67d10u, 0x92e873e4u},
    {2, false, 255, 8, false, false, 0xbfec712fu, 0x92e873e4u},
    {2, false, 128, 8, false, false, 0x7ff67d10u, 0x92e873e4u},
    {3, false, 255, 8, false, false, 0x8286f6fcu, 0x3d6fb052u},
    {3, false, 128, 8, false, false, 0xda3f3110u, 0x3d6fb052u},
    {4, false, 255, 8, false, false, 0x9ab9d227u, 0x3d6fb052u},
    {4, false, 128, 8, false, false, 0xc2f2af4cu, 0x3d6fb052u},
    {5, false, 255, 8, false, false, 0xf7c44ca5u, 0x3d6fb052u},
    {5, false, 128, 8, false, false, 0xd56676dfu, 0x3d6fb052u},
    {6, false, 255, 8, false, false, 0xd5c14be3u, 0x3d6fb052u},
    {6, false, 128, 8, false, false, 0xc911791cu, 0x3d6fb052u},
    {7, false, 255, 8, false, false, 0x3dc47923u, 0x3d6fb052u},
    {7, false, 128, 8, false, false, 0x5f6ad7f8u, 0x3d6fb052u},
    {8, false, 255, 8, false, false, 0x770bcd98u, 0x3d6fb052u},
    {8, false, 128, 8, false, false, 0xb250e976u, 0x3d6fb052u},
    {9, false, 255, 8, false, false, 0x5fde162cu, 0x3d6fb052u},
    {9, false, 128, 8, false, false, 0x2ed28b3fu, 0x3d6fb052u},
    {10, false, 255, 8, false, false, 0x8fcc0899u, 0x3d6fb052u},
    {10, false, 128, 8, false, false, 0x6a509da4u, 0x3d6fb052u},
    {0, false, 255, 0, false, false, 0x5f048a9du, 0x3d6fb052u},
    {0, false, 128, 0, false, false, 0xa458348du, 0x3d6fb052u},
    {1, false, 255, 0, false, false, 0xd2399572u, 0x92e873e4u},
    {1, false, 128, 0, false, false, 0x0e041082u, 0x92e873e4u},
    {2, false, 255, 0, false, false, 0xd2399572u, 0x92e873e4u},
    {2, false, 128, 0, false, false, 0x0e041082u, 0x92e873e4u},
    {3, false, 255, 0, false, false, 0x1c26e3afu, 0x3d6fb052u},
    {3, false, 128, 0, false, false, 0x1fb5a9b8u, 0x3d6fb052u},
    {4, false, 255, 0, false, false, 0x60a09a28u, 0x3d6fb052u},
    {4, false, 128, 0, false, false, 0x7356ead9u, 0x3d6fb052u},
    {5, false, 255, 0, false, false, 0x515e6a06u, 0x3d6fb052u},
    {5, false, 128, 0, false, false, 0x299a2dfbu, 0x3d6fb052u},
    {6, false, 255, 0, false, false, 0xbaac83b3u, 0x3d6fb052u},
    {6, false, 128, 0, false, false, 0x5c21f5e4u, 0x3d6fb052u},
    {7, false, 255, 0, false, false, 0x87ff9da0u, 0x3d6fb052u},
    {7, false, 128, 0, false, false, 0x8cb74efdu, 0x3d6fb052u},
    {8, false, 255, 0, false, false, 0x072ad81bu, 0x3d6fb052u},
    {8, false, 128, 0, false, false, 0xd4033805u, 0x3d6fb052u},
    {9, false, 255, 0, false, false, 0xfc936fc7u, 0x3d6fb052u},
    {9, false, 128, 0, false, false, 0x718eb7d7u, 0x3d6fb052u},
    {10, false, 255, 0, false, false, 0x8a07840du, 0x3d6fb052u},
    {10, false, 128, 0, false, false, 0x0c082db1u, 0x3d6fb052u},
    {0, false, 255, 24, true, false, 0xb504a063u, 0xb2f818bau},
    {0, true, 128, 24, true, false, 0xdd5e931cu, 0xb2f818bau},
    {1, false, 255, 24, true, false, 0xccbde639u, 0xdac2a6cbu},
    {1, true, 128, 24, true, false, 0xb5f6b6f0u, 0xdac2a6cbu},
    {3, false, 255, 24, true, false, 0xa558c075u, 0xb2f818bau},
    {3, true, 128, 24, true, false, 0xe7b2b855u, 0xb2f818bau},
    {10, false, 255, 24, true, false, 0xd291bc04u, 0xb2f818bau},
    {10, true, 128, 24, true, false, 0xb30e2be9u, 0xb2f818bau},
    {0, false, 255, 24, false, true, 0xe808c2bau, 0xf49cb072u},
    {1, false, 255, 24, false, true, 0xf338582fu, 0x7a886ebcu},
    {2, false, 255, 24, false, true, 0xf338582fu, 0x7a886ebcu},
    {3, false, 255, 24, false, true, 0x2a3ea82bu, 0xf49cb072u},
    {4, false, 255, 24, false, true, 0x950e4989u, 0xf49cb072u},
    {5, false, 255, 24, false, true, 0xc4db47e8u, 0xf49cb072u},
    {6, false, 255, 24, false, true, 0x46312a39u, 0xf49cb072u},
    {7, false, 255, 24, false, true, 0xff87ef81u, 0xf49cb072u},
    {8, false, 255, 24, false, true, 0x3af5a164u, 0xf49cb072u},
    {9, false, 255, 24, false, true, 0x77c412f3u, 0xf49cb072u},
    {10, false, 255, 24, false, true, 0x2bb065ffu, 0xf49cb072u},
    {1, true, 128, 24, true, true, 0x72a27299u, 0x368e4768u},
    {3, true, 128, 24, true, true, 0xfbd1081cu, 0x439b811bu},
    {9, true, 128, 24, true, true, 0x1a9e98bcu, 0x439b811bu},
    {1, false, 255, 8, false, true, 0x6a88c31du, 0x7a886ebcu},
    {3, false, 255, 8, false, true, 0x7b2d6e71u, 0xf49cb072u},
    {10, false, 255, 8, false, true, 0xa54aaf2du, 0xf49cb072u},
};

// Makes one test per table row, numbered by position, so a row inserted in the middle renumbers
// those after it. PrintTo supplies the readable description of a failing case.
INSTANTIATE_TEST_SUITE_P(Cases, FillStyleThroughMask, ::testing::ValuesIn(kThroughMaskCases));
}  // namespace
