// The flame strip of the Fire! transition: its flame count and order, the
// rendered flames kept across strips of one flame size, and drawing onto a
// picture only around the strip.

#include "slideshow/SpriteImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "image/BlendTables.h"

namespace sprite_image_test {

std::vector<BYTE> Bits(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const BYTE* bits = image.GetBits();
    return {bits, bits + static_cast<size_t>(image.GetRowBytes()) * static_cast<size_t>(h)};
}

int Covered(const C_Image& mask) {
    const std::vector<BYTE> bits = Bits(mask);
    return static_cast<int>(std::count_if(bits.begin(), bits.end(), [](BYTE b) { return b != 0; }));
}

class SpriteImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildLookupTables(); }
};

TEST_F(SpriteImageTest, FlameCountCoversThreeTimesTheStripWidth) {
    struct Case {
        int stripWidth, flameWidth, count;
    };
    SpriteImage strip;
    for (const Case c : {Case{100, 32, 10}, Case{1, 32, 1}, Case{640, 32, 60}, Case{100, 20, 15}}) {
        SCOPED_TRACE(testing::Message() << c.stripWidth << " / " << c.flameWidth);
        ASSERT_TRUE(strip.Create(c.stripWidth, 40, c.flameWidth));
        EXPECT_EQ(strip.GetFlameCount(), c.count);
        std::vector<int> order = strip.GetOrder();
        std::vector<int> expected(static_cast<size_t>(c.count));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(order, expected);
        int w = 0, h = 0;
        strip.GetSize(w, h);
        EXPECT_EQ(w, c.stripWidth);
        EXPECT_EQ(h, 40);
    }
    // Flames no larger than the outline's margin cannot be made.
    EXPECT_FALSE(strip.Create(100, 40, 8));
    EXPECT_FALSE(strip.IsMade());
    C_Image target;
    ASSERT_TRUE(target.Create(50, 50, true, nullptr, 0));
    EXPECT_FALSE(strip.Draw(target, 0, 20));
}

TEST_F(SpriteImageTest, FlamesAreRenderedOncePerSize) {
    SpriteImage strip;
    ASSERT_TRUE(strip.Create(100, 80, 32));
    for (int k : {0, 1, 4, 79}) {
        int w = 0, h = 0;
        strip.GetFlame(k).GetSize(w, h);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 80);
        EXPECT_TRUE(strip.GetFlameMask(k).IsGrey());
        // A flame fills part of its box, never all of it.
        const int covered = Covered(strip.GetFlameMask(k));
        EXPECT_GT(covered, 32 * 80 / 8) << "flame " << k;
        EXPECT_LT(covered, 32 * 80) << "flame " << k;
    }
    const std::vector<BYTE> flame = Bits(strip.GetFlame(7));
    const std::vector<BYTE> mask = Bits(strip.GetFlameMask(7));
    ASSERT_TRUE(strip.Create(300, 80, 32));
    EXPECT_EQ(Bits(strip.GetFlame(7)), flame);
    EXPECT_EQ(Bits(strip.GetFlameMask(7)), mask);
    ASSERT_TRUE(strip.Create(300, 60, 24));
    int w = 0, h = 0;
    strip.GetFlame(7).GetSize(w, h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 60);
}

TEST_F(SpriteImageTest, DrawingChangesOnlyTheStripAndTheBandAboveIt) {
    SpriteImage strip;
    ASSERT_TRUE(strip.Create(100, 80, 32));
    C_Image target;
    ASSERT_TRUE(target.Create(200, 300, true, nullptr, 0));
    target.FillColor(RGB(200, 180, 160));
    C_Image before;
    ASSERT_TRUE(before.Copy(&target));
    const int x = 50, y = 150;
    ASSERT_TRUE(strip.Draw(target, x, y));
    EXPECT_GT(Covered(strip.GetMask()), 0);
    std::vector<int> order = strip.GetOrder();
    std::sort(order.begin(), order.end());
    std::vector<int> expected(10);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected) << "the shuffle keeps every flame";

    int changed = 0;
    for (int row = 0; row < 300; ++row) {
        for (int col = 0; col < 200; ++col) {
            if (before.GetPixelColor(col, row) == target.GetPixelColor(col, row))
                continue;
            ++changed;
            // The band lies up to half a flame above the strip, shimmering by 2.
            EXPECT_TRUE(col >= x - 2 && col < x + 100 + 2 && row >= y - 40 - 2 && row < y + 80)
                << col << ", " << row;
        }
    }
    EXPECT_GT(changed, 0);
}

// A strip drawn wholly past the target's edge leaves it as it was: its
// shimmering band never brings back the picture of an earlier draw.
TEST_F(SpriteImageTest, DrawingPastTheEdgeLeavesTheTarget) {
    SpriteImage strip;
    ASSERT_TRUE(strip.Create(100, 80, 32));
    C_Image target;
    ASSERT_TRUE(target.Create(100, 120, true, nullptr, 0));
    target.FillColor(RGB(200, 180, 160));
    ASSERT_TRUE(strip.Draw(target, 0, 30));
    C_Image before;
    ASSERT_TRUE(before.Copy(&target));
    // Below: the band starts at the last row; above: the strip ends before the first.
    for (const int y : {120 + 40, -80, -200, 400}) {
        SCOPED_TRACE(y);
        target.CopyBits(before);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(strip.Draw(target, 0, y));
        EXPECT_EQ(Bits(target), Bits(before));
    }
}

}  // namespace sprite_image_test
