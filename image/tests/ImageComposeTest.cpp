/*
 * Composes small generated images through C_Image and compares the resulting bytes with values
 * worked out by plain integer arithmetic. The fixture fills images from a function of the
 * coordinates and reads single pixels back, so a test can predict every pixel from its position.
 * Two kinds of arithmetic serve as reference: Mul and Mix round each product, for pastes and
 * masked copies, while the layer tests sum the weighted values first and truncate one division.
 * The lookup tables must be built before any test runs, since some expectations read them
 * directly. Many tests reuse a target across calls, so the order of calls within a test matters.
 */
#include "image/ImageCompose.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "image/BlendTables.h"
#include "image/tests/ImageTestUtil.h"

namespace image_compose_test {

namespace {

using Bgr = std::array<int, 3>;

// Scales a by b/255 and adds 128 before the division. The ends are exact: Mul(255, b) is b and
// Mul(0, b) is 0. In between, Mul(200, 100) is 20128 / 255 = 78.
int Mul(int a, int b) {
    return (a * b + 128) / 255;
}
// Moves from a to b by weight w, giving exactly a at 0 and exactly b at 255. The two products are
// rounded separately, so the sum can differ from a single division: Mix(1, 1, 127) is 1 + 1 = 2.
// Expected values have to keep both roundings.
int Mix(int a, int b, int w) {
    return Mul(w, b) + Mul(255 - w, a);
}

class ImageComposeTest : public ::testing::Test {
protected:
    // googletest calls this once before the first test of the suite, not before each one, so the
    // tests share the state these two calls set up.
    static void SetUpTestSuite() {
        InitImageCore();
        BuildLookupTables();
    }

    // Recreates the image as 24-bit and asks color for each pixel, row by row. The three values go
    // to the pixel's bytes in memory order. A failed ASSERT_TRUE leaves just this helper, and the
    // calling test carries on with the image as it is.
    static void MakeRgb(C_Image& image, int width, int height, const std::function<Bgr(int, int)>& color) {
        ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Bgr c = color(x, y);
                BYTE* p = image.GetPixelAddress(x, y);
                // The cast keeps the low eight bits, so a color function has to stay within 0..255
                // for its values to be read back unchanged.
                p[0] = BYTE(c[0]);
                p[1] = BYTE(c[1]);
                p[2] = BYTE(c[2]);
            }
    }
    static void MakeRgb(C_Image& image, int width, int height, Bgr color) {
        MakeRgb(image, width, height, [color](int, int) { return color; });
    }
    // Makes an 8-bit image whose stored bytes are indices into a 256-entry grey ramp. The same
    // helper builds masks and alpha planes, where the byte itself is the weight.
    static void MakeGrey(C_Image& image, int width, int height, const std::function<int(int, int)>& value) {
        const auto ramp = GreyRamp(256);
        ASSERT_TRUE(image.Create(width, height, false, ramp.data(), 256));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *image.GetPixelAddress(x, y) = BYTE(value(x, y));
    }
    static void MakeGrey(C_Image& image, int width, int height, int value) {
        MakeGrey(image, width, height, [value](int, int) { return value; });
    }
    // Returns the bytes in the order MakeRgb wrote them. The image must be 24-bit, because three
    // bytes are read from the pixel's address.
    static Bgr At(const C_Image& image, int x, int y) {
        const BYTE* p = image.GetPixelAddress(x, y);
        return {p[0], p[1], p[2]};
    }
    // Returns int rather than BYTE so that a failed comparison prints a number instead of a
    // character.
    static int Byte(const C_Image& image, int x, int y) { return *image.GetPixelAddress(x, y); }
};

TEST_F(ImageComposeTest, ClipImageRect) {
    C_Image image;
    MakeRgb(image, 20, 10, Bgr{0, 0, 0});
    struct Case {
        int x, y, width, height;
        bool ok;
        CRect expected;
    };
    // A size of -1 reaches to the image's far edge, whatever the start: from x = -5 it ends at 20,
    // while an explicit width of 20 ends at 15. Right and bottom are exclusive, so y = -2 with
    // height 5 leaves rows 0 to 2. A rectangle that is empty after clipping, such as x = -5 with
    // width 5, is refused.
    const Case cases[] = {
        {-5, 0, -1, -1, true, {0, 0, 20, 10}},
        {-5, 0, 20, 10, true, {0, 0, 15, 10}},
        {3, -2, 5, 5, true, {3, 0, 8, 3}},
        {15, 5, 100, 100, true, {15, 5, 20, 10}},
        {20, 0, -1, -1, false, {}},
        {0, 10, -1, -1, false, {}},
        {-5, 0, 5, 10, false, {}},
        {2, 2, 0, 3, false, {}},
    };
    for (const Case& c : cases) {
        CRect rect;
        EXPECT_EQ(ClipImageRect(&image, c.x, c.y, c.width, c.height, rect), c.ok) << c.x << "," << c.y;
        // After a refusal the contents of rect are not checked, so callers can rely on the return
        // value alone.
        if (c.ok) {
            EXPECT_EQ(rect, c.expected) << c.x << "," << c.y;
        }
    }
    CRect rect;
    EXPECT_FALSE(ClipImageRect(nullptr, 0, 0, -1, -1, rect));
    C_Image empty;
    // An image that was never created is refused in the same way as a null pointer.
    EXPECT_FALSE(ClipImageRect(&empty, 0, 0, -1, -1, rect));
}

TEST_F(ImageComposeTest, PrepareImageBlitClippedMovesTheSourceOntoTheTarget) {
    C_Image target, source;
    MakeRgb(target, 10, 10, Bgr{0, 0, 0});
    MakeRgb(source, 6, 6, Bgr{0, 0, 0});
    ImageBlit blit;
    ASSERT_TRUE(PrepareImageBlitClipped(target, source, {7, -1, -1, -1}, {1, 0, -1, -1}, blit));
    // The source's column 1 lands on 7; its row 0 on -1, so row 1 on 0.
    EXPECT_EQ(blit.targetX, 7);
    EXPECT_EQ(blit.targetY, 0);
    EXPECT_EQ(blit.sourceX, 1);
    EXPECT_EQ(blit.sourceY, 1);
    // From column 7 the target has 3 columns left and from column 1 the source has 5, so the
    // smaller count wins. In height the source limits the blit, with its rows 1 to 5.
    EXPECT_EQ(blit.width, 3);
    EXPECT_EQ(blit.height, 5);
    // Both pointers address the first pixel of the clipped area, not the origin of the image.
    EXPECT_EQ(blit.target, target.GetPixelAddress(7, 0));
    EXPECT_EQ(blit.source, source.GetPixelAddress(1, 1));
    EXPECT_FALSE(PrepareImageBlitClipped(target, source, {10, 0, -1, -1}, {0, 0, -1, -1}, blit));
    // At x = -6 the last of the six source columns would land on -1, so nothing is left to blit.
    EXPECT_FALSE(PrepareImageBlitClipped(target, source, {-6, 0, -1, -1}, {0, 0, -1, -1}, blit));
}

TEST_F(ImageComposeTest, CopyRectFrom) {
    C_Image target, source;
    MakeRgb(source, 12, 4, [](int x, int y) { return Bgr{x, y, 7}; });
    MakeRgb(target, 8, 4, Bgr{200, 200, 200});
    // Clipping five columns off the left of the target moves the source start from 2 to 7. Target
    // column 4 then takes source column 11, the last of its twelve.
    target.CopyRectFrom(-5, 0, -1, -1, source, 2, 0);
    EXPECT_EQ(At(target, 0, 0), (Bgr{7, 0, 7}));
    EXPECT_EQ(At(target, 4, 3), (Bgr{11, 3, 7}));
    EXPECT_EQ(At(target, 5, 3), (Bgr{200, 200, 200}));  // the source ran out

    MakeRgb(target, 8, 4, Bgr{200, 200, 200});
    target.CopyRectFrom(8, 0, -1, -1, source, 0, 0);
    // Starting at row -4, the four source rows end at row -1, just above the target. The call
    // before starts one column past the right edge. Neither may write anything.
    target.CopyRectFrom(0, -4, -1, -1, source, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(target, x, y), (Bgr{200, 200, 200}));

    // 24-bit into 8-bit: nothing; 8-bit into 24-bit: through the colour table.
    C_Image grey;
    MakeGrey(grey, 4, 4, 9);
    grey.CopyRectFrom(0, 0, -1, -1, source, 0, 0);
    EXPECT_EQ(Byte(grey, 1, 1), 9);
    // RGBQUAD stores blue, green, red and a reserved byte, so an entry's first three numbers
    // compare directly with what At returns.
    const RGBQUAD palette[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    C_Image indexed;
    // Pixel 0 is never written, so the expected entry 0 for it relies on Create leaving the pixel
    // bytes at zero.
    ASSERT_TRUE(indexed.Create(2, 1, false, palette, 2));
    *indexed.GetPixelAddress(1, 0) = 1;
    target.CopyRectFrom(3, 2, -1, -1, indexed, 0, 0);
    EXPECT_EQ(At(target, 3, 2), (Bgr{10, 20, 30}));
    EXPECT_EQ(At(target, 4, 2), (Bgr{40, 50, 60}));
}

TEST_F(ImageComposeTest, CopyRectMaskedWeighsByOpacityThenMask) {
    C_Image target, source, mask;
    MakeRgb(target, 4, 1, Bgr{0, 100, 255});
    MakeRgb(source, 4, 1, Bgr{255, 50, 0});
    // The mask is one column narrower than the images. Its values cover the untouched, the fully
    // applied and the partial case.
    MakeGrey(mask, 3, 1, [](int x, int) { return std::array{0, 255, 77}[x]; });
    target.CopyRectMasked(200, 0, 0, -1, -1, source, 0, 0, &mask);
    EXPECT_EQ(At(target, 0, 0), (Bgr{0, 100, 255}));
    // Opacity is applied first and gives {200, 61, 55}. The mask then mixes the original target
    // with that result: at 77 the first channel is Mix(0, 200, 77) = 60. Multiplying both weights
    // into one could round differently.
    const Bgr c = {Mix(0, 255, 200), Mix(100, 50, 200), Mix(255, 0, 200)};
    EXPECT_EQ(At(target, 1, 0), c);
    EXPECT_EQ(At(target, 2, 0), (Bgr{Mix(0, c[0], 77), Mix(100, c[1], 77), Mix(255, c[2], 77)}));
    EXPECT_EQ(At(target, 3, 0), (Bgr{0, 100, 255}));  // beyond the mask: left

    // Without a mask the opacity applies to the whole area. Columns 1 and 2 are mixed a second
    // time here, so column 3, still at its original colour, is the one to check.
    target.CopyRectMasked(200, 0, 0, -1, -1, source, 0, 0, nullptr);
    EXPECT_EQ(At(target, 3, 0), c);

    C_Image greyTarget, greySource;
    MakeGrey(greyTarget, 2, 1, 10);
    MakeGrey(greySource, 2, 1, 250);
    greyTarget.CopyRectMasked(128, 0, 0, -1, -1, greySource, 0, 0, nullptr);
    EXPECT_EQ(Byte(greyTarget, 0, 0), Mix(10, 250, 128));
    target.CopyRectMasked(128, 0, 0, -1, -1, greySource, 0, 0, nullptr);  // depths differ: nothing
    EXPECT_EQ(At(target, 3, 0), c);
}

TEST_F(ImageComposeTest, PasteThroughMaskByDepth) {
    C_Image mask;
    // 126 and 127 lie on either side of the threshold used where pixels are taken or left whole
    // instead of being mixed.
    MakeGrey(mask, 2, 1, [](int x, int) { return x == 0 ? 126 : 127; });

    const RGBQUAD palette[3] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {90, 80, 70, 0}};
    C_Image indexedTarget, indexedSource;
    ASSERT_TRUE(indexedTarget.Create(2, 1, false, palette, 3));
    ASSERT_TRUE(indexedSource.Create(2, 1, false, palette, 3));
    indexedSource.FillBits(2);
    // Between images with this three-colour palette the index is copied or left, since a mix of
    // two indices would name an unrelated colour. 127 copies and 126 leaves.
    indexedTarget.PasteThroughMask(indexedSource, &mask, 0, 0, 0, 0, -1, -1, true);
    EXPECT_EQ(Byte(indexedTarget, 0, 0), 0);
    EXPECT_EQ(Byte(indexedTarget, 1, 0), 2);

    C_Image rgbTarget;
    MakeRgb(rgbTarget, 2, 1, Bgr{0, 0, 0});
    // Into 24-bit the index is looked up first and the colour is then mixed, so mask 127 gives a
    // partial colour here instead of a copy.
    rgbTarget.PasteThroughMask(indexedSource, &mask, 0, 0, 0, 0, -1, -1, true);
    EXPECT_EQ(At(rgbTarget, 1, 0), (Bgr{Mix(0, 90, 127), Mix(0, 80, 127), Mix(0, 70, 127)}));

    C_Image rgbSource;
    MakeRgb(rgbSource, 2, 1, Bgr{255, 255, 255});
    MakeRgb(rgbTarget, 2, 1, Bgr{0, 0, 0});
    rgbTarget.PasteThroughMask(rgbSource, &mask, 0, 0, 0, 0, -1, -1, true);
    // White over black yields the mask value itself, and 126 is mixed rather than dropped as it
    // was between the indexed images.
    EXPECT_EQ(At(rgbTarget, 0, 0), (Bgr{126, 126, 126}));

    C_Image greyTarget, greySource;
    MakeGrey(greyTarget, 2, 1, 0);
    MakeGrey(greySource, 2, 1, 200);
    greyTarget.PasteThroughMask(greySource, &mask, 0, 0, 0, 0, -1, -1, true);
    // With grey ramps on both sides the 8-bit values are mixed: Mix(0, 200, 126) is 99. This
    // differs from the three-colour palette above, although the depth is the same.
    EXPECT_EQ(Byte(greyTarget, 0, 0), Mix(0, 200, 126));
    greyTarget.PasteThroughMask(rgbSource, &mask, 0, 0, 0, 0, -1, -1, true);  // 24-bit into 8-bit: nothing
    EXPECT_EQ(Byte(greyTarget, 0, 0), Mix(0, 200, 126));

    // The mask at the target's coordinates or the source's.
    C_Image wide, stripe, stripeMask;
    MakeGrey(wide, 4, 1, 0);
    MakeGrey(stripe, 4, 1, [](int x, int) { return 10 * (x + 1); });
    // A single open column tells the two coordinate choices apart. With the paste shifted by one,
    // column 2 of the target and column 2 of the source are different pixels.
    MakeGrey(stripeMask, 4, 1, [](int x, int) { return x == 2 ? 255 : 0; });
    wide.PasteThroughMask(stripe, &stripeMask, 1, 0, 0, 0, -1, -1, false);  // target column 2 <- source 1
    EXPECT_EQ(Byte(wide, 2, 0), 20);
    EXPECT_EQ(Byte(wide, 3, 0), 0);
    MakeGrey(wide, 4, 1, 0);
    wide.PasteThroughMask(stripe, &stripeMask, 1, 0, 0, 0, -1, -1, true);  // source column 2 -> target 3
    EXPECT_EQ(Byte(wide, 3, 0), 30);
    EXPECT_EQ(Byte(wide, 2, 0), 0);
}

// Runs of 0 and 255 are copied or skipped whole: every byte must match the
// blend of each pixel, on odd widths, both depths, and runs longer and
// shorter than a machine word between partial values.
TEST_F(ImageComposeTest, PasteThroughMaskRunsMatchThePixelBlends) {
    // Rows 0 and 1 are single runs across the full width. Row 3 repeats row 2's pattern shifted by
    // 5, so its runs start at other offsets. The remaining rows scatter the values: in row 4, x =
    // 1 gives 81 and so 255, x = 2 gives 118 and so 0, and x = 4 gives 192 and so the partial
    // value 212.
    const auto maskByte = [](int x, int y) {
        switch (y) {
            case 0:
                return 255;
            case 1:
                return 0;
            case 2:  // runs of 255 and 0 of every length from 1 to 20, partial values between
            case 3:
                return MaskRunPattern()[(x + (y == 3 ? 5 : 0)) % MaskRunPattern().size()];
            default:
                return (x * 37 + y * 11) % 256 < 90    ? 255
                       : (x * 37 + y * 11) % 256 < 180 ? 0
                                                       : (x * 53) % 256;
        }
    };
    for (const bool rgb : {true, false})
        for (const int width : {1, 7, 13, 37, 461}) {
            SCOPED_TRACE(std::string(rgb ? "24-bit " : "8-bit ") + std::to_string(width));
            const int height = 7;
            C_Image mask, source, target, before;
            MakeGrey(mask, width, height, maskByte);
            // The channel term differs between source and target, so a run copied one byte off, or
            // from the wrong image, shows up as a mismatch.
            const auto sourceByte = [](int x, int y, int c) { return (x * 31 + y * 17 + c * 89) % 256; };
            const auto targetByte = [](int x, int y, int c) { return (x * 13 + y * 71 + c * 43 + 5) % 256; };
            if (rgb) {
                MakeRgb(source, width, height, [&](int x, int y) {
                    return Bgr{sourceByte(x, y, 0), sourceByte(x, y, 1), sourceByte(x, y, 2)};
                });
                MakeRgb(target, width, height, [&](int x, int y) {
                    return Bgr{targetByte(x, y, 0), targetByte(x, y, 1), targetByte(x, y, 2)};
                });
            } else {
                MakeGrey(source, width, height, [&](int x, int y) { return sourceByte(x, y, 0); });
                MakeGrey(target, width, height, [&](int x, int y) { return targetByte(x, y, 0); });
            }
            // The paste works in place, so the earlier target has to be kept, both as input for
            // the expected mix and to compare the padding afterwards.
            ASSERT_TRUE(before.Copy(&target));

            target.PasteThroughMask(source, &mask, 0, 0, 0, 0, -1, -1, true);

            const int channels = rgb ? 3 : 1;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < channels; ++c) {
                        // One formula covers copied, skipped and mixed pixels, because Mix returns
                        // its first argument exactly at weight 0 and its second exactly at 255.
                        const int expected = Mix(before.GetPixelAddress(x, y)[c],
                                                 source.GetPixelAddress(x, y)[c], maskByte(x, y));
                        ASSERT_EQ(target.GetPixelAddress(x, y)[c], expected)
                            << x << "," << y << " channel " << c;
                    }
            // The row padding is never written.
            for (int y = 0; y < height; ++y) {
                const int used = width * channels;
                // Compares the bytes from the end of the last pixel to the end of the row. This
                // needs the padding in the copy to have matched the target's before the paste.
                EXPECT_TRUE(std::equal(target.GetPixelAddress(0, y) + used,
                                       target.GetPixelAddress(0, y) + target.GetRowBytes(),
                                       before.GetPixelAddress(0, y) + used));
            }
        }
}

TEST_F(ImageComposeTest, BlendImageByIndex) {
    const RGBQUAD palette[2] = {{5, 6, 7, 0}, {50, 60, 70, 0}};
    C_Image source, mask, target;
    ASSERT_TRUE(source.Create(3, 1, false, palette, 2));
    *source.GetPixelAddress(1, 0) = 1;
    *source.GetPixelAddress(2, 0) = 1;
    // The mask leaves out source column 2, whose index is otherwise drawable, so the mask and the
    // transparent index are tested on different columns.
    MakeGrey(mask, 3, 1, [](int x, int) { return x == 2 ? 126 : 127; });
    MakeRgb(target, 4, 1, Bgr{0, 0, 0});
    // The transparent index belongs to the source. The first argument of BlendImageByIndex decides
    // whether it is honoured.
    source.SetTransparentIndex(0);
    target.BlendImageByIndex(true, 1, 0, source, &mask);
    EXPECT_EQ(At(target, 1, 0), (Bgr{0, 0, 0}));  // transparent index left out
    // Mask 127 gives the palette colour in full, not a mix: here the mask selects pixels and does
    // not weigh them.
    EXPECT_EQ(At(target, 2, 0), (Bgr{50, 60, 70}));
    EXPECT_EQ(At(target, 3, 0), (Bgr{0, 0, 0}));  // mask 126
    target.BlendImageByIndex(false, 1, 0, source, &mask);
    EXPECT_EQ(At(target, 1, 0), (Bgr{5, 6, 7}));

    C_Image rgbSource;
    MakeRgb(rgbSource, 3, 1, Bgr{9, 9, 9});
    // The 24-bit source follows the same mask threshold. Its column 2, with mask 126, falls on
    // target column 1, which keeps the colour from the previous call.
    target.BlendImageByIndex(false, -1, 0, rgbSource, &mask);  // source column 1 at 0
    EXPECT_EQ(At(target, 0, 0), (Bgr{9, 9, 9}));
    EXPECT_EQ(At(target, 1, 0), (Bgr{5, 6, 7}));
}

// Layer compositing.

struct LayerCase {
    const char* name;
    int opacity;
    int maskByte;   // -1: no mask
    int alphaByte;  // -1: no alpha
    bool shaped;
    Bgr expected;
    // The alpha byte after the call. -1 means there is no alpha plane to check.
    int expectedAlpha;
};

TEST_F(ImageComposeTest, CompositeLayerWeights) {
    const Bgr layerColor = {200, 100, 0};
    const Bgr below = {0, 50, 255};
    // Weighted mean with t for the layer and c for the value below, truncated. mixN(78, 12) is
    // {173, 93, 34}. The sum t + c must not be zero, which is why the zero-weight cases name their
    // colour directly.
    auto mixN = [&](int t, int c) {
        Bgr r;
        for (int i = 0; i < 3; ++i)
            r[i] = (layerColor[i] * t + below[i] * c) / (t + c);
        return r;
    };
    // The curve works on the weight with the opacity taken out: 78 * 255 / 200 gives index 99, and
    // the curve's value is then scaled back by 200 / 255. As Mul(200, 100) cannot exceed 200, the
    // index stays within the 256 entries.
    const int shapedT = GetShapingCurve()[Mul(200, 100) * 255 / 200] * 200 / 255;
    // The layer's weight t is Mul(opacity, mask), or the opacity without a mask. The value below
    // weighs whatever the alpha has beyond t, and a missing alpha counts as 255. The alpha becomes
    // the larger of the two: with t = 78, alpha 40 rises to 78 and the layer replaces the colour,
    // while alpha 90 stays and leaves 12 for the colour below.
    const LayerCase cases[] = {
        {"opaque copies", 255, -1, -1, false, layerColor, -1},
        {"half over alpha 0", 128, -1, 0, false, layerColor, 128},
        {"half over alpha 255", 128, -1, 255, false, mixN(128, 127), 255},
        {"half, no alpha", 128, -1, -1, false, mixN(128, 127), -1},
        {"mask weighs opacity", 200, 100, -1, false, mixN(Mul(200, 100), 255 - Mul(200, 100)), -1},
        {"alpha below weight", 200, 100, 40, false, layerColor, Mul(200, 100)},
        {"alpha above weight", 200, 100, 90, false, mixN(78, 12), 90},
        {"shaped", 200, 100, -1, true, mixN(shapedT, 255 - shapedT), -1},
        {"zero opacity", 0, -1, 0, false, below, 0},
        {"zero mask over zero alpha", 255, 0, 0, false, below, 0},
    };
    for (const LayerCase& c : cases) {
        C_Image layer, destination, mask, alpha;
        MakeRgb(layer, 3, 2, layerColor);
        MakeRgb(destination, 3, 2, below);
        // A mask byte of 0 still creates a mask, which blocks the layer. Without a mask the layer
        // is weighed by opacity alone.
        if (c.maskByte >= 0)
            MakeGrey(mask, 3, 2, c.maskByte);
        if (c.alphaByte >= 0)
            MakeGrey(alpha, 3, 2, c.alphaByte);
        layer.CompositeLayer(destination, c.alphaByte >= 0 ? &alpha : nullptr,
                             c.maskByte >= 0 ? &mask : nullptr, 1, RECT{0, 0, 3, 2}, POINT{0, 0}, false,
                             c.opacity, c.shaped, nullptr);
        EXPECT_EQ(At(destination, 2, 1), c.expected) << c.name;
        if (c.expectedAlpha >= 0) {
            EXPECT_EQ(Byte(alpha, 2, 1), c.expectedAlpha) << c.name;
        }
    }
}

TEST_F(ImageComposeTest, CompositeLayerMatchesTheFormulaForEveryWeight) {
    // One row per mask byte, layer and destination values spread over 0..255,
    // so the packed row mix is checked against the plain formula everywhere.
    C_Image layer, destination, mask;
    MakeRgb(layer, 64, 256, [](int x, int y) { return Bgr{x * 4, 255 - x * 4, (x * 37 + y) % 256}; });
    MakeRgb(destination, 64, 256, [](int x, int y) { return Bgr{(x * 91 + y * 7) % 256, y, 255 - y}; });
    MakeGrey(mask, 64, 256, [](int, int y) { return y; });
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&destination));
    // Opacity 255 makes the weight equal to the mask byte, so each of the 256 weights occurs.
    // Opacity 1 gives weight 0 for masks up to 126 and 1 from 127 on.
    for (int opacity : {255, 128, 1}) {
        // Each opacity starts again from the untouched destination, as the previous round wrote
        // over it.
        ASSERT_TRUE(destination.Copy(&expected));
        layer.CompositeLayer(destination, nullptr, &mask, 1, RECT{0, 0, 64, 256}, POINT{0, 0}, false, opacity,
                             false, nullptr);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 64; ++x) {
                const int t = Mul(opacity, y);
                const Bgr l = At(layer, x, y), d = At(expected, x, y);
                // Both products are added before one truncating division. Mix would round them
                // separately and can differ by one.
                const Bgr want = {(l[0] * t + d[0] * (255 - t)) / 255, (l[1] * t + d[1] * (255 - t)) / 255,
                                  (l[2] * t + d[2] * (255 - t)) / 255};
                ASSERT_EQ(At(destination, x, y), want) << opacity << " " << x << "," << y;
            }
    }
}

TEST_F(ImageComposeTest, CompositeLayerChannelMapsStepAndPosition) {
    // Three tables of 256 bytes in a row, one per channel in byte order. Inverting, halving and a
    // constant make a swapped table visible.
    std::vector<BYTE> maps(768);
    for (int i = 0; i < 256; ++i) {
        maps[i] = BYTE(255 - i);
        maps[256 + i] = BYTE(i / 2);
        maps[512 + i] = 7;
    }
    C_Image layer, destination;
    MakeRgb(layer, 8, 8, [](int x, int y) { return Bgr{x * 10, y * 10, 99}; });
    MakeRgb(destination, 8, 8, Bgr{1, 1, 1});
    // The rectangle is in destination coordinates and the point is the layer pixel for its
    // top-left corner. Destination (2, 3) therefore reads layer (5, 6), whose 50, 60 and 99 map to
    // 205, 30 and 7.
    layer.CompositeLayer(destination, nullptr, nullptr, 1, RECT{2, 3, 4, 5}, POINT{5, 6}, false, 255, false,
                         maps.data());
    EXPECT_EQ(At(destination, 2, 3), (Bgr{255 - 50, 30, 7}));
    EXPECT_EQ(At(destination, 3, 4), (Bgr{255 - 60, 35, 7}));
    EXPECT_EQ(At(destination, 4, 4), (Bgr{1, 1, 1}));

    // Step 2 onto a reduced destination: 100 x 50 becomes 50 x 25.
    C_Image big, reduced;
    MakeRgb(big, 100, 50, [](int x, int y) { return Bgr{x, y, 0}; });
    MakeRgb(reduced, 60, 30, Bgr{255, 255, 255});
    // The rectangle stays in full-size coordinates. With the flag true, destination (x, y) takes
    // layer pixel (2x, 2y), packed without gaps.
    big.CompositeLayer(reduced, nullptr, nullptr, 2, RECT{0, 0, 100, 50}, POINT{0, 0}, true, 255, false,
                       nullptr);
    int written = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (At(reduced, x, y)[2] == 0) {
                ++written;
                EXPECT_EQ(At(reduced, x, y), (Bgr{2 * x, 2 * y, 0}));
            }
    // The third channel is 255 in the background and 0 in the layer, so it marks written pixels.
    // The count shows that no pixel was missed and none was written outside 50 x 25.
    EXPECT_EQ(written, 50 * 25);

    // Step 2 at full size writes every second pixel of every second row.
    C_Image full;
    MakeRgb(full, 100, 50, Bgr{255, 255, 255});
    big.CompositeLayer(full, nullptr, nullptr, 2, RECT{0, 0, 100, 50}, POINT{0, 0}, false, 255, false,
                       nullptr);
    EXPECT_EQ(At(full, 4, 6), (Bgr{4, 6, 0}));
    EXPECT_EQ(At(full, 5, 6), (Bgr{255, 255, 255}));
    EXPECT_EQ(At(full, 4, 7), (Bgr{255, 255, 255}));
}

TEST_F(ImageComposeTest, CompositeLayerOutsideAnImageDrawsNothing) {
    C_Image layer, destination, smallMask;
    MakeRgb(layer, 4, 4, Bgr{9, 9, 9});
    MakeRgb(destination, 4, 4, Bgr{1, 1, 1});
    MakeGrey(smallMask, 2, 2, 255);
    // Layer column 4 would be needed but does not exist. Unlike CopyRectFrom, which clips, the
    // layer calls here draw nothing when the rectangle does not fit the layer, the destination or
    // the mask.
    layer.CompositeLayer(destination, nullptr, nullptr, 1, RECT{0, 0, 4, 4}, POINT{1, 0}, false, 255, false,
                         nullptr);
    layer.CompositeLayer(destination, nullptr, nullptr, 1, RECT{1, 0, 5, 4}, POINT{0, 0}, false, 255, false,
                         nullptr);
    layer.CompositeLayer(destination, nullptr, &smallMask, 1, RECT{0, 0, 4, 4}, POINT{0, 0}, false, 255,
                         false, nullptr);
    // The destination rectangle starts at column -1. The columns that would fit are not drawn
    // either.
    layer.CompositeLayerAny(destination, nullptr, nullptr, 1, RECT{-1, 0, 3, 4}, POINT{0, 0}, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(At(destination, x, y), (Bgr{1, 1, 1}));
}

TEST_F(ImageComposeTest, CompositeLayerBlendModes) {
    const Bgr layerColor = {200, 30, 128};
    const Bgr below = {100, 220, 40};
    struct Case {
        int mode;
        const BYTE* table;  // null: normal
    };
    // Modes 0, 11 and 99 are expected to give the plain layer colour. The others look up each
    // channel in a 256 x 256 table.
    const Case cases[] = {{0, nullptr},
                          {11, nullptr},
                          {99, nullptr},
                          {2, GetMultiplyTable()},
                          {4, GetOverlayTable()},
                          {7, GetDodgeTable()},
                          {8, GetBurnTable()},
                          {5, GetSoftLightTable()},
                          {14, GetExclusionTable()}};
    for (const Case& c : cases) {
        C_Image layer, destination;
        MakeRgb(layer, 2, 1, layerColor);
        MakeRgb(destination, 2, 1, below);
        // At full opacity with no mask or alpha, the blended value replaces the destination, so it
        // can be compared with the table entry directly.
        layer.CompositeLayerBlend(destination, nullptr, nullptr, 1, RECT{0, 0, 2, 1}, POINT{0, 0}, false, 255,
                                  c.mode, false, nullptr);
        Bgr want = layerColor;
        if (c.table != nullptr)
            for (int i = 0; i < 3; ++i)  // the value below is the row, the layer the column
                want[i] = c.table[below[i] * 256 + layerColor[i]];
        EXPECT_EQ(At(destination, 1, 0), want) << c.mode;
    }

    // Step 2 at full size: every second destination pixel, each against its own value below.
    C_Image wideLayer, wide;
    MakeRgb(wideLayer, 4, 2, layerColor);
    // Black under column 2 makes multiply yield 0 there. A value below taken from a neighbouring
    // column would give something else.
    MakeRgb(wide, 4, 2, [&](int x, int) { return x == 2 ? Bgr{0, 0, 0} : below; });
    wideLayer.CompositeLayerBlend(wide, nullptr, nullptr, 2, RECT{0, 0, 4, 2}, POINT{0, 0}, false, 255, 2,
                                  false, nullptr);
    EXPECT_EQ(At(wide, 0, 0), (Bgr{Mul(100, 200), Mul(220, 30), Mul(40, 128)}));
    EXPECT_EQ(At(wide, 2, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(At(wide, 1, 0), below);
    EXPECT_EQ(At(wide, 0, 1), below);

    // Alpha rises to screen[alpha][weight].
    C_Image layer, destination, alpha;
    MakeRgb(layer, 1, 1, layerColor);
    MakeRgb(destination, 1, 1, below);
    MakeGrey(alpha, 1, 1, 100);
    layer.CompositeLayerBlend(destination, &alpha, nullptr, 1, RECT{0, 0, 1, 1}, POINT{0, 0}, false, 150, 0,
                              false, nullptr);
    EXPECT_EQ(Byte(alpha, 0, 0), GetScreenTable()[100 * 256 + 150]);
    // The weight 150 exceeds the alpha 100, so the layer replaces the colour entirely, as in the
    // matching case of CompositeLayerWeights.
    EXPECT_EQ(At(destination, 0, 0), layerColor);
}

TEST_F(ImageComposeTest, CompositeLayerBlendDissolveIsRepeatable) {
    C_Image layer, first, second;
    MakeRgb(layer, 16, 16, Bgr{255, 255, 255});
    MakeRgb(first, 16, 16, Bgr{0, 0, 0});
    MakeRgb(second, 16, 16, Bgr{0, 0, 0});
    const int opacity = 100;
    layer.CompositeLayerBlend(first, nullptr, nullptr, 1, RECT{0, 0, 16, 16}, POINT{0, 0}, false, opacity, 1,
                              false, nullptr);
    layer.CompositeLayerBlend(second, nullptr, nullptr, 1, RECT{0, 0, 16, 16}, POINT{0, 0}, false, opacity, 1,
                              false, nullptr);
    // The same Park-Miller sequence from seed 1, one value per pixel in drawing order.
    std::int64_t state = 1;
    const int drawn = opacity;  // (255 x 100 + 0 x 155) / 255
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            state = state * 16807 % 2147483647;
            // Opacity acts twice: it decides whether a pixel is drawn and then weighs the drawn
            // one. The first state, 16807, leaves 167 modulo 256, above 100, so pixel (0, 0) stays
            // black.
            const int want = state % 256 <= opacity ? drawn : 0;
            ASSERT_EQ(At(first, x, y)[0], want) << x << "," << y;
            // Equal images from two calls mean that the sequence restarts with each call instead
            // of running on.
            ASSERT_EQ(At(second, x, y), At(first, x, y));
        }
}

TEST_F(ImageComposeTest, CompositeLayerAnyByDepth) {
    const RGBQUAD palette[2] = {{10, 20, 30, 0}, {200, 210, 220, 0}};
    C_Image indexed;
    ASSERT_TRUE(indexed.Create(2, 1, false, palette, 2));
    // Index 1 stands for the same colour as rgbLayer, so the loop can hold both depths to the same
    // expected values.
    indexed.FillBits(1);
    C_Image rgbLayer;
    MakeRgb(rgbLayer, 2, 1, Bgr{200, 210, 220});
    C_Image mask;
    MakeGrey(mask, 2, 1, 100);
    const RECT area{0, 0, 2, 1};

    for (C_Image* layer : {&indexed, &rgbLayer}) {
        // Without a mask: copied.
        C_Image destination;
        MakeRgb(destination, 2, 1, Bgr{0, 0, 0});
        layer->CompositeLayerAny(destination, nullptr, nullptr, 1, area, POINT{0, 0}, false);
        EXPECT_EQ(At(destination, 1, 0), (Bgr{200, 210, 220}));
        // With a mask: mixed.
        MakeRgb(destination, 2, 1, Bgr{0, 0, 0});
        layer->CompositeLayerAny(destination, nullptr, &mask, 1, area, POINT{0, 0}, false);
        EXPECT_EQ(At(destination, 1, 0), (Bgr{Mix(0, 200, 100), Mix(0, 210, 100), Mix(0, 220, 100)}));
        // With a mask and a destination alpha: 8-bit layers are drawn too.
        C_Image alpha;
        MakeGrey(alpha, 2, 1, 0);
        MakeRgb(destination, 2, 1, Bgr{0, 0, 0});
        // No opacity is passed, so the mask byte alone is the weight. Over alpha 0 the layer's
        // colour is taken unmixed and the weight 100 is recorded in the alpha.
        layer->CompositeLayerAny(destination, &alpha, &mask, 1, area, POINT{0, 0}, false);
        EXPECT_EQ(At(destination, 1, 0), (Bgr{200, 210, 220}));
        EXPECT_EQ(Byte(alpha, 1, 0), 100);
        MakeGrey(alpha, 2, 1, 250);
        MakeRgb(destination, 2, 1, Bgr{0, 0, 0});
        layer->CompositeLayerAny(destination, &alpha, &mask, 1, area, POINT{0, 0}, false);
        // Of the alpha 250, the layer weighs 100 and the black below 150, which gives 80, 84 and
        // 88. The alpha stays, being the larger.
        EXPECT_EQ(At(destination, 1, 0), (Bgr{200 * 100 / 250, 210 * 100 / 250, 220 * 100 / 250}));
        EXPECT_EQ(Byte(alpha, 1, 0), 250);
    }

    // 8-bit onto 8-bit: bytes, mixed on one channel through a mask.
    C_Image greyLayer, greyDestination, alpha;
    MakeGrey(greyLayer, 2, 1, 200);
    MakeGrey(greyDestination, 2, 1, 0);
    greyLayer.CompositeLayerAny(greyDestination, nullptr, nullptr, 1, area, POINT{0, 0}, false);
    EXPECT_EQ(Byte(greyDestination, 0, 0), 200);
    MakeGrey(greyDestination, 2, 1, 0);
    greyLayer.CompositeLayerAny(greyDestination, nullptr, &mask, 1, area, POINT{0, 0}, false);
    EXPECT_EQ(Byte(greyDestination, 0, 0), Mix(0, 200, 100));
    MakeGrey(greyDestination, 2, 1, 0);
    MakeGrey(alpha, 2, 1, 0);
    // The alpha rule is the same on one channel: the layer's byte is taken whole over alpha 0, and
    // the alpha rises to the mask's 100.
    greyLayer.CompositeLayerAny(greyDestination, &alpha, &mask, 1, area, POINT{0, 0}, false);
    EXPECT_EQ(Byte(greyDestination, 0, 0), 200);
    EXPECT_EQ(Byte(alpha, 0, 0), 100);

    // A 24-bit layer needs a 24-bit destination.
    MakeGrey(greyDestination, 2, 1, 0);
    rgbLayer.CompositeLayerAny(greyDestination, nullptr, nullptr, 1, area, POINT{0, 0}, false);
    EXPECT_EQ(Byte(greyDestination, 0, 0), 0);
}

}  // namespace

}  // namespace image_compose_test
