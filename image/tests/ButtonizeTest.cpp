// Border (buttonize) gradients on whole images, rectangles and masks.
#include <gtest/gtest.h>

#include "image/Buttonize.h"
#include "image/Gradient.h"
#include "image/PixelBlend.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"

namespace {

// Fixture for the border gradient tests. It fills images with a known value first, so that a pixel
// the gradient leaves alone can be told from one it has written.
class Buttonize : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
    // A grey image whose foreground is black and background white: with invert
    // (keep order) each pixel's value is its table entry.
    static void MakeGrey(C_Image& image, int w, int h, int fill) {
        ASSERT_TRUE(image.CreateGrey(w, h));
        image.FillBits(fill);
        image.SetForegroundColor(RGB(0, 0, 0));
        image.SetBackgroundColor(RGB(255, 255, 255));
    }
    // The defaults with transparency and split off.
    static ButtonizeSettings Plain() {
        ButtonizeSettings settings;
        settings.transparent = 0;
        settings.split = 0;
        return settings;
    }
};

TEST_F(Buttonize, BorderShapeRunsFromTheOuterToTheInnerEdge) {
    C_GradientState state;
    state.scale = 256;
    state.radiusX = 4;
    state.radiusY = 4;
    // y equals the radius, the middle of the shape, so only x decides the result: 0 at the outer
    // edge, 127 halfway and 255 at the inner edge.
    state.y = 4;
    state.x = 0;
    EXPECT_EQ(GradientShapeBorder(state), 0);
    state.x = 4;
    EXPECT_EQ(GradientShapeBorder(state), 255);
    state.x = 2;
    EXPECT_EQ(GradientShapeBorder(state), 127);
}

TEST_F(Buttonize, PlainBorderGrowsInwardsFromEntryZero) {
    C_Image image;
    MakeGrey(image, 41, 41, 77);
    ButtonizeSettings settings = Plain();
    settings.invert = 1;
    settings.edgeWidth = 20;  // 20 % of 40: 8 pixels
    settings.edgeHeight = 20;
    image.FillRectBorderGradient(settings, nullptr, nullptr, nullptr);
    EXPECT_EQ(*image.GetPixelAddress(0, 20), 0);
    EXPECT_EQ(*image.GetPixelAddress(20, 40), 0);
    // Starts below zero so that entry 0 at the outermost pixel passes the strict comparison; after
    // that each step inwards must be brighter.
    int previous = -1;
    for (int x = 0; x < 8; ++x) {
        const int v = *image.GetPixelAddress(x, 20);
        EXPECT_GT(v, previous);
        previous = v;
    }
    EXPECT_EQ(*image.GetPixelAddress(20, 20), 77);  // inner pixels untouched
    // The band covers columns 0 to 7, which makes column 8 the first one that must keep the fill
    // value.
    EXPECT_EQ(*image.GetPixelAddress(8, 20), 77);
}

TEST_F(Buttonize, SplitBorderLightensTopLeftAndDarkensBottomRight) {
    C_Image image;
    MakeGrey(image, 30, 20, 0);
    ButtonizeSettings settings = Plain();
    settings.invert = 1;
    settings.split = 1;
    settings.edgeWidth = 30;
    settings.edgeHeight = 30;
    image.FillRectBorderGradient(settings, nullptr, nullptr, nullptr);
    // 30 percent of the sides is more than 5 pixels even on the shorter one, so both 4 by 4
    // corners lie wholly inside the border. The second check reads the point mirrored through the
    // image centre.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_GE(*image.GetPixelAddress(j, i), 128) << j << "," << i;
            EXPECT_LE(*image.GetPixelAddress(29 - j, 19 - i), 127) << j << "," << i;
        }
}

TEST_F(Buttonize, GradientFillCutsEdgesAndFillsTheInside) {
    C_Image image, alphaImage;
    ASSERT_TRUE(image.Create(10, 10, true, nullptr, 0));
    image.FillColor(RGB(1, 2, 3));
    ASSERT_TRUE(alphaImage.CreateGrey(10, 10));
    // Cleared first, so the 255 expected below can only come from the fill.
    alphaImage.ClearBits();
    ButtonizeSettings settings = Plain();
    settings.invert = 1;
    settings.transparent = 1;
    settings.edgeWidth = 40;  // pixels, cut to 5: the two bands meet in the middle
    settings.edgeHeight = 2;
    image.GradientFill(settings, 255, RGB(0, 0, 0), RGB(255, 255, 255), &alphaImage, nullptr, nullptr, true,
                       false);
    EXPECT_EQ(image.GetPixelAddress(0, 5)[0], 0);  // outer edge: entry 0
    // Column 4 is the innermost of five steps: 4 * 255 / 5 = 204. Column 5 mirrors it from the
    // right side. Row 5 lies outside the two-pixel bands at top and bottom, so the width alone
    // counts here.
    EXPECT_EQ(image.GetPixelAddress(4, 5)[0], 204);
    EXPECT_EQ(image.GetPixelAddress(5, 5)[0], 204);
    EXPECT_EQ(*alphaImage.GetPixelAddress(0, 5), 255);

    // With bands of 3 pixels, columns 3 to 6 are inside again, and the same pixel (5, 5) now shows
    // the inner fill.
    settings.edgeWidth = 3;
    image.GradientFill(settings, 255, RGB(0, 0, 0), RGB(255, 255, 255), &alphaImage, nullptr, nullptr, true,
                       false);
    EXPECT_EQ(image.GetPixelAddress(5, 5)[0], 255);  // inner pixel: entry 255
    settings.split = 1;
    image.GradientFill(settings, 255, RGB(0, 0, 0), RGB(255, 255, 255), &alphaImage, nullptr, nullptr, true,
                       false);
    // With split on, the inside takes the middle entry, 128, instead of the last one.
    EXPECT_EQ(image.GetPixelAddress(5, 5)[0], 128);
    settings.split = 0;

    // Without fillInner the inside is kept; grey images are refused.
    C_Image keep;
    ASSERT_TRUE(keep.Create(10, 10, true, nullptr, 0));
    keep.FillColor(RGB(1, 2, 3));
    settings.edgeWidth = 2;
    keep.GradientFill(settings, 255, RGB(0, 0, 0), RGB(255, 255, 255), nullptr, nullptr, nullptr, false,
                      false);
    // Byte 0 is blue, so the 3 of RGB(1, 2, 3) shows that the pixel was kept.
    EXPECT_EQ(keep.GetPixelAddress(5, 5)[0], 3);
    C_Image grey;
    MakeGrey(grey, 6, 6, 9);
    grey.GradientFill(settings, 255, 0, 0xFFFFFF, nullptr, nullptr, nullptr, true, false);
    // The corner is an outer edge and would have become 0 had the fill run.
    EXPECT_EQ(*grey.GetPixelAddress(0, 0), 9);
}

TEST_F(Buttonize, MaskBorderFollowsTheMasksBoundingBox) {
    C_Image image;
    MakeGrey(image, 12, 12, 50);
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(12, 12));
    mask.ClearBits();
    ButtonizeSettings settings = Plain();
    settings.invert = 1;
    // The mask is still all zero here and has no bounding box to follow; the call must return
    // without drawing.
    image.FillMaskBorderGradient(settings, mask, nullptr, nullptr, 2, 2);
    EXPECT_EQ(*image.GetPixelAddress(0, 0), 50);  // empty mask: nothing

    mask.MaskFromRect(2, 2, 10, 10, 255);
    *mask.GetPixelAddress(2, 5) = 128;
    // The box spans 2 to 10, 8 pixels each way, so an edge of 100 is limited to half of that.
    image.FillMaskBorderGradient(settings, mask, nullptr, nullptr, 100, 100);  // cut to 4
    EXPECT_EQ(*image.GetPixelAddress(3, 2), 0);                                // the box's outer edge
    EXPECT_EQ(*image.GetPixelAddress(1, 1), 50);
    // The pixel is on the box's left edge and gets entry 0, but its mask value of 128 acts as
    // opacity, so about half of the old 50 remains.
    EXPECT_EQ(*image.GetPixelAddress(2, 5), BlendChannel(50, 0, 128));
}

}  // namespace
