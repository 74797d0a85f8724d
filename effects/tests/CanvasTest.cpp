#include <gtest/gtest.h>

#include <vector>

#include "effects/tests/EffectsTestUtil.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace {}  // namespace

// A positive offset becomes a margin (and 0); a negative one stays; the size
// reaches at least to the rectangle's far side.
TEST(ComputeGrowth, MarginsAndSizes) {
    InitImageCore();
    C_Image image;
    ASSERT_TRUE(image.CreateGrey(10, 5));
    struct Case {
        RECT rect;
        POINT offset;
        CSize size;
        POINT margin;
        POINT offsetAfter;
        BOOL changed;
    };
    const std::vector<Case> cases = {
        {{0, 0, 10, 5}, {0, 0}, {10, 5}, {0, 0}, {0, 0}, FALSE},     // covers exactly
        {{2, 1, 6, 3}, {-2, -1}, {10, 5}, {0, 0}, {-2, -1}, FALSE},  // inside
        {{0, 0, 10, 5}, {3, 2}, {13, 7}, {3, 2}, {0, 0}, TRUE},      // rectangle starts left and above
        {{0, 0, 30, 8}, {0, 0}, {30, 8}, {0, 0}, {0, 0}, TRUE},      // reaches further right and down
        {{0, 0, 4, 4}, {-8, -4}, {12, 8}, {0, 0}, {-8, -4}, TRUE},   // the image ends before it
        {{-5, 0, 40, 2}, {5, -1}, {45, 5}, {5, 0}, {0, -1}, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.left << "," << c.rect.top << " offset " << c.offset.x << "," << c.offset.y);
        POINT offset = c.offset;
        ImageGrowth growth;
        EXPECT_EQ(image.ComputeGrowth(c.rect, offset, growth), c.changed);
        EXPECT_EQ(CSize(growth.newSize), c.size);
        EXPECT_EQ(CPoint(growth.margin), CPoint(c.margin));
        EXPECT_EQ(CPoint(offset), CPoint(c.offsetAfter));
        EXPECT_EQ(CSize(growth.oldSize), CSize(10, 5));
        EXPECT_EQ(growth.changed, c.changed);
    }
}

// The image grows with bytes 255 and keeps its pixels at the margins; the
// companion mask grows alike with 0; the second image grows to the union of
// its own bounds and the image's new ones.
TEST(GrowToCover, GrowsTheImageItsCompanionAndTheSecondImage) {
    InitImageCore();
    C_Image image, companion, second;
    ASSERT_TRUE(image.CreateGrey(2, 2));
    image.FillBits(7);
    ASSERT_TRUE(companion.CreateGrey(2, 2));
    companion.FillBits(9);
    ASSERT_TRUE(second.CreateGrey(2, 1));
    second.FillBits(5);
    const RECT rect = {10, 20, 14, 23};  // 4 x 3
    POINT offset = {1, 1};               // the image at (11, 21)
    POINT secondOffset = {9, 20};        // in the rectangle's coordinates
    ImageGrowth growth;
    ASSERT_TRUE(image.GrowToCover(rect, offset, &companion, &second, &secondOffset, growth));
    EXPECT_TRUE(growth.changed);
    EXPECT_EQ(CPoint(growth.margin), CPoint(1, 1));
    EXPECT_EQ(CPoint(offset), CPoint(0, 0));
    EXPECT_EQ(SizeOf(image), CSize(4, 3));
    EXPECT_TRUE(image.HasGreyPalette());
    EXPECT_EQ(Pixels(image), (std::vector<int>{255, 255, 255, 255, 255, 7, 7, 255, 255, 7, 7, 255}));
    EXPECT_EQ(Pixels(companion), (std::vector<int>{0, 0, 0, 0, 0, 9, 9, 0, 0, 9, 9, 0}));
    // The union of (9, 20)-(11, 21) and (10, 20)-(14, 23).
    EXPECT_EQ(CPoint(secondOffset), CPoint(9, 20));
    EXPECT_EQ(CPoint(growth.secondMargin), CPoint(0, 0));
    EXPECT_EQ(Pixels(second), (std::vector<int>{5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Covered already: nothing changes.
    const std::vector<int> before = Pixels(image);
    offset = {0, 0};
    ASSERT_TRUE(image.GrowToCover({10, 20, 12, 22}, offset, &companion, nullptr, nullptr, growth));
    EXPECT_FALSE(growth.changed);
    EXPECT_EQ(Pixels(image), before);

    // A 24-bit image keeps its depth and drawing colours.
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(1, 1, true, nullptr, 0));
    rgb.SetBackgroundColor(RGB(1, 2, 3));
    offset = {0, 0};
    ASSERT_TRUE(rgb.GrowToCover({0, 0, 2, 1}, offset, nullptr, nullptr, nullptr, growth));
    EXPECT_TRUE(rgb.Is24Bit());
    EXPECT_EQ(Pixels(rgb), (std::vector<int>{0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(rgb.GetBackgroundRgb(), RGB(1, 2, 3));
}
