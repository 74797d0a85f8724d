/*
 * Tests the operations that spread over or measure a mask: the magic wand, growing a selection,
 * thresholding with outlines, outer and inner distance maps, and doubling the size. Masks are
 * mostly given as text and compared as text through MaskFromRows and RowsOf, and GreyLevels builds
 * colour images from digits in the same way. SetUpTestSuite builds the shared tables before the
 * first test, which the colour comparisons and image code may then use. Distance maps hold floats
 * and have a one-pixel frame, so their coordinates are one higher than those of the box they
 * cover.
 */
#include "image/RegionGrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "image/ColorRange.h"
#include "image/PixelBuffer.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"

namespace region_grow_test {

namespace {

class RegionGrowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

// A 24-bit image whose pixels are grey levels given as rows of digits d x 10.
void GreyLevels(C_Image& image, const std::vector<std::string>& rows) {
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The digits match those of MaskFromRows, so '5' is grey 50 in an image as well as in
            // a mask. The three channels are equal, so a tolerance of 10 spans one digit.
            const BYTE v = BYTE((rows[y][x] - '0') * 10);
            SetPixel(image, x, y, v, v, v);
        }
    }
}

TEST_F(RegionGrowTest, MagicWandSelectsTheFourConnectedSimilarRegion) {
    C_Image image;
    GreyLevels(image, {
                          "11151",
                          "12151",
                          "55151",
                          "11511",
                      });
    // The tolerance is inclusive. From a seed of 10, tolerance 10 takes in the 20 at (1, 1), and
    // tolerance 40 takes in the 50s, so the whole image is marked.
    struct Case {
        int x, y, tolerance;
        std::vector<std::string> mask;
    } cases[] = {
        // Tolerance 0: only exact 10s, 4-connected (the diagonal 10 at (0, 3) is apart).
        {0, 0, 0, {"###..", "#.#..", "..#..", "....."}},
        {0, 0, 10, {"###..", "###..", "..#..", "....."}},
        {4, 0, 0, {"....#", "....#", "....#", "...##"}},
        {2, 3, 5, {".....", ".....", ".....", "..#.."}},  // a lone 50
        {0, 0, 40, {"#####", "#####", "#####", "#####"}},
    };
    for (const Case& c : cases) {
        C_Image mask;
        ASSERT_TRUE(mask.MagicWandSelect(image, c.x, c.y, c.tolerance, kColorRangeRgb, 255));
        EXPECT_EQ(RowsOf(mask), c.mask) << c.x << "," << c.y << " tolerance " << c.tolerance;
    }
    C_Image mask;
    // The image is 5 wide, so x = 5 is the first column outside it and the seed is refused.
    EXPECT_FALSE(mask.MagicWandSelect(image, 5, 0, 0, kColorRangeRgb, 255));
    // A value of 0 marks nothing and must still end.
    ASSERT_TRUE(mask.MagicWandSelect(image, 0, 0, 0, kColorRangeRgb, 0));
    EXPECT_EQ(CountNonZero(mask), 0);
}

TEST_F(RegionGrowTest, MagicWandOnUniformAndPaletteImages) {
    C_Image image, mask;
    SolidImage(image, 7, 5, 1, 2, 3);
    // One colour throughout means the fill must reach all 7 x 5 = 35 pixels, and the marked pixels
    // carry the given value 200.
    ASSERT_TRUE(mask.MagicWandSelect(image, 3, 2, 0, kColorRangeHue, 200));
    EXPECT_EQ(CountNonZero(mask), 35);
    EXPECT_EQ(*mask.GetPixelAddress(6, 4), 200);

    RGBQUAD table[3] = {{0, 0, 200, 0}, {0, 0, 205, 0}, {255, 0, 0, 0}};
    C_Image palette;
    ASSERT_TRUE(palette.Create(4, 1, false, table, 3));
    const BYTE indices[4] = {0, 1, 2, 0};
    std::memcpy(palette.GetPixelAddress(0, 0), indices, 4);
    // Colours are compared, not indices. Red 200 and 205 differ by exactly the tolerance of 5 and
    // match, while index 2 is blue and stops the fill. The last pixel has the seed's own colour
    // but lies behind that stop.
    ASSERT_TRUE(mask.MagicWandSelect(palette, 0, 0, 5, kColorRangeRgb, 255));
    EXPECT_EQ(RowsOf(mask), std::vector<std::string>{"##.."});
}

TEST_F(RegionGrowTest, GrowSelectionSpreadsFromTheBoundary) {
    C_Image image, mask;
    GreyLevels(image, {
                          "11119",
                          "11999",
                          "99911",
                      });
    const BYTE seed[3] = {10, 10, 10};
    C_ColorRange range;
    // With tolerance 0 the range holds just the grey level 10, which is what the '1' pixels have.
    image.InitColorRange(range, seed, kColorRangeRgb, 0);

    // The starting pixel has the value 50, not 255, to show that pixels already marked keep their
    // value while new ones get 255. The two 10s at the right of the bottom row are not connected
    // and stay clear.
    MaskFromRows(mask, {"5....", ".....", "....."});
    ASSERT_TRUE(mask.GrowSelection(image, range, 255));
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{"5###.", "##...", "....."}));

    // A boundary that touches no similar colour leaves the mask as it was.
    const BYTE absent[3] = {50, 50, 50};
    image.InitColorRange(range, absent, kColorRangeRgb, 0);
    MaskFromRows(mask, {".....", "..#..", "....."});
    // Finding nothing to add still counts as success. Failure is kept for cases such as the size
    // mismatch below, where a 1 x 1 mask does not fit the image.
    ASSERT_TRUE(mask.GrowSelection(image, range, 255));
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{".....", "..#..", "....."}));

    C_Image wrongSize;
    MaskFromRows(wrongSize, {"#"});
    EXPECT_FALSE(wrongSize.GrowSelection(image, range, 255));
}

TEST_F(RegionGrowTest, BinarizeRegionWithOutlines) {
    // The two variants differ at the level itself: with level 50, BinarizeRegion clears a 50 and
    // BinarizeRegionAlt sets it. Both clear 40 and set 60. A size of 9 is larger than these masks
    // and simply covers them, while size 2 leaves pixels outside the square with their old values.
    struct Case {
        bool alt;
        int size, level;
        bool outline;
        std::vector<std::string> in, out;
    } cases[] = {
        {false, 9, 50, false, {"56.", "4#.", "..."}, {".#.", ".#.", "..."}},
        {true, 9, 50, false, {"56.", "4#.", "..."}, {"##.", ".#.", "..."}},
        {false, 2, 0, false, {"11.", "111", "111"}, {"##.", "##1", "111"}},  // only the top-left square
        // Outer outline: 0 stays only next to set pixels and on the frame.
        {false,
         9,
         0,
         true,
         {".......", ".......", "...#...", ".......", ".......", "......."},
         {".......", ".##.##.", ".#.#.#.", ".##.##.", ".#####.", "......."}},
        // Inner outline: set pixels whose four neighbours are all set disappear.
        {true,
         9,
         1,
         true,
         {".....", ".###.", ".###.", ".###.", "....."},
         {".....", ".###.", ".#.#.", ".###.", "....."}},
    };
    // In the outer outline case the pixels left, right, above and below the set pixel (3, 2) stay
    // 0, but diagonal ones such as (2, 1) become set. In the inner case only the centre (2, 2) of
    // the 3 x 3 block has four set neighbours, so it alone is cleared.
    for (const Case& c : cases) {
        C_Image mask;
        MaskFromRows(mask, c.in);
        ASSERT_TRUE(c.alt ? mask.BinarizeRegionAlt(c.size, c.level, c.outline)
                          : mask.BinarizeRegion(c.size, c.level, c.outline));
        EXPECT_EQ(RowsOf(mask), c.out) << c.in[0];
    }
}

float At(PixelBuffer& buffer, int x, int y) {
    float v;
    // The buffer is raw bytes, so the float is copied out instead of being read through a cast
    // pointer, which would break the aliasing rules. The buffer must have at least 4 bytes per
    // pixel.
    std::memcpy(&v, buffer.GetPixelAddress(x, y), 4);
    return v;
}

TEST_F(RegionGrowTest, OuterDistanceMapCountsChessboardSteps) {
    C_Image mask;
    MaskFromRows(mask, {".......", ".......", "...#...", ".......", "......."});
    PixelBuffer buffer;
    int maxValue = 0, count = 0;
    ASSERT_TRUE(mask.ComputeDistanceMap(buffer, maxValue, count));
    // The map is the 7 x 5 mask plus a frame of one pixel on each side.
    EXPECT_EQ(buffer.GetWidth(), 9);
    EXPECT_EQ(buffer.GetHeight(), 7);
    EXPECT_EQ(count, 1);
    // Distances start at 1 on the set pixel itself, so the columns three steps away hold 3 + 1 =
    // 4.
    EXPECT_EQ(maxValue, 4);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const float want = std::max(std::abs(x - 3), std::abs(y - 2)) + 1.0f;
            EXPECT_EQ(At(buffer, x + 1, y + 1), want) << x << "," << y;
        }
    }
    // The frame corners hold 65534, far above any distance in this map, and that value is not
    // reported as the maximum.
    EXPECT_EQ(At(buffer, 0, 0), 65534.0f);
    EXPECT_EQ(At(buffer, 8, 6), 65534.0f);

    C_Image empty;
    MaskFromRows(empty, {"...", "..."});
    // An empty mask is a success with a count of 0 and no buffer, so a caller has to test the
    // count or IsValid before reading the map.
    ASSERT_TRUE(empty.ComputeDistanceMap(buffer, maxValue, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(buffer.IsValid());
}

TEST_F(RegionGrowTest, InnerDistanceMapUsesChamferSteps) {
    C_Image mask;
    MaskFromRows(mask, {
                           "........",
                           ".#####..",
                           ".#####..",
                           ".#####..",
                           ".#####..",
                           ".#####..",
                       });
    PixelBuffer buffer;
    RECT rect;
    int maxValue = 0, count = 0;
    ASSERT_TRUE(mask.ComputeInnerDistanceMap(buffer, rect, maxValue, count));
    // The map covers the 5 x 5 block and its frame, not the 8 x 6 mask.
    EXPECT_EQ(buffer.GetWidth(), 7);
    EXPECT_EQ(buffer.GetHeight(), 7);
    // The count is that of the block's outer ring, 25 - 9 = 16 pixels, not of the whole block.
    EXPECT_EQ(count, 16);
    EXPECT_EQ(maxValue, 3);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // In a square the nearest edge is reached by straight steps, so the value is the ring
            // number plus 1: corners hold 1 and the centre, two rings in, holds 3.
            const int ring = std::min(std::min(x, 4 - x), std::min(y, 4 - y));
            EXPECT_FLOAT_EQ(At(buffer, x + 1, y + 1), ring + 1.0f) << x << "," << y;
        }
    }
    EXPECT_EQ(At(buffer, 0, 3), 0.0f);

    // A mask on the image's edges.
    MaskFromRows(mask, {
                           "#####",
                           "#####",
                           "#####",
                           "###..",
                           "###..",
                       });
    ASSERT_TRUE(mask.ComputeInnerDistanceMap(buffer, rect, maxValue, count));
    // The image edge counts as unset, so the outermost mask pixels hold 1. Map (2, 2) and (3, 2)
    // are mask pixels (1, 1) and (2, 1), whose eight neighbours are set, so both hold 2.
    EXPECT_FLOAT_EQ(At(buffer, 2, 2), 2.0f);
    EXPECT_FLOAT_EQ(At(buffer, 3, 2), 2.0f);

    C_Image empty;
    MaskFromRows(empty, {"..", ".."});
    ASSERT_TRUE(empty.ComputeInnerDistanceMap(buffer, rect, maxValue, count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(buffer.IsValid());
}

TEST_F(RegionGrowTest, InnerDistanceMapBoxIsTheMasksBoundingBox) {
    struct Case {
        std::vector<std::string> rows;
        RECT box;  // x, y, width, height
    } cases[] = {
        {{".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}, {1, 1, 5, 5}},
        {{"#####", "#####", "#####", "###..", "###.."}, {0, 0, 5, 5}},
        {{"...", "...", "..#"}, {2, 2, 1, 1}},
        // Left, top, right and bottom each from another row.
        {{"......", "...#..", ".....#", ".#....", "..#...", "......"}, {1, 1, 5, 4}},
    };
    for (const Case& c : cases) {
        C_Image mask;
        MaskFromRows(mask, c.rows);
        PixelBuffer buffer;
        RECT rect;
        int maxValue = 0, count = 0;
        ASSERT_TRUE(mask.ComputeInnerDistanceMap(buffer, rect, maxValue, count));
        EXPECT_EQ(rect.left, c.box.left);
        EXPECT_EQ(rect.top, c.box.top);
        EXPECT_EQ(rect.right, c.box.right);
        EXPECT_EQ(rect.bottom, c.box.bottom);
        // The right and bottom members of rect hold a width and a height here, so the frame adds 2
        // to them directly and left and top play no part.
        ASSERT_EQ(buffer.GetWidth(), c.box.right + 2);
        ASSERT_EQ(buffer.GetHeight(), c.box.bottom + 2);
        // Buffer pixel (1, 1) is the box's top-left pixel.
        for (int by = 0; by < buffer.GetHeight(); ++by) {
            for (int bx = 0; bx < buffer.GetWidth(); ++bx) {
                const int x = rect.left + bx - 1, y = rect.top + by - 1;
                // The bounds are tested before the text is indexed, because frame pixels can fall
                // outside the mask, for example at x = -1 when the box starts at column 0.
                const bool set = y >= 0 && x >= 0 && y < static_cast<int>(c.rows.size()) &&
                                 x < static_cast<int>(c.rows[0].size()) && c.rows[y][x] == '#';
                EXPECT_EQ(At(buffer, bx, by) != 0.0f, set) << bx << "," << by;
            }
        }
    }
}

TEST_F(RegionGrowTest, InnerDistanceMapMatchesAChamferReference) {
    // A blob with holes, checked against a relaxation to the fixed point.
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(23, 17));
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 23; ++x) {
            // The blob is an ellipse around (11, 8), flattened by 1.3, that reaches rows 0 and 16:
            // at (11, 0) d is 10.4, just under 10.5. A single hole and a slot along row 9 give it
            // inner edges and concave corners.
            const double d = std::hypot(x - 11.0, (y - 8.0) * 1.3);
            *mask.GetPixelAddress(x, y) = (d < 10.5 && !(x == 8 && y == 7) && !(x > 14 && y == 9)) ? 255 : 0;
        }
    }
    PixelBuffer buffer;
    RECT rect;
    int maxValue, count;
    ASSERT_TRUE(mask.ComputeInnerDistanceMap(buffer, rect, maxValue, count));
    const int w = buffer.GetWidth(), h = buffer.GetHeight();
    std::vector<float> ref(static_cast<size_t>(w * h));
    auto set = [&](int bx, int by) {
        const int x = bx - 1 + rect.left, y = by - 1 + rect.top;  // the map's one-pixel frame
        return x >= 0 && y >= 0 && x < 23 && y < 17 && *mask.GetPixelAddress(x, y) != 0;
    };
    for (int by = 0; by < h; ++by) {
        for (int bx = 0; bx < w; ++bx) {
            float v = 0.0f;
            if (set(bx, by)) {
                bool inner = true;
                // A pixel starts at 1 if one of its eight neighbours is unset, and at 65535 if
                // none is. Unset pixels stay 0.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        inner = inner && set(bx + dx, by + dy);
                v = inner ? 65535.0f : 1.0f;
            }
            ref[by * w + bx] = v;
        }
    }
    // Values only go down, and passes repeat until one changes nothing. The result therefore does
    // not depend on the visiting order, which makes it a fair reference for a method that uses
    // fixed sweeps or a queue.
    for (bool changed = true; changed;) {
        changed = false;
        // The frame is left out so that the neighbour lookups stay inside ref.
        for (int by = 1; by + 1 < h; ++by) {
            for (int bx = 1; bx + 1 < w; ++bx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // A straight step costs 1 and a diagonal one the square root of 2. A pixel
                        // that touches the starting ring only diagonally gets 2.4142, and one
                        // beside it gets 2.
                        const float n = ref[(by + dy) * w + bx + dx] + (dx && dy ? 1.4142135f : 1.0f);
                        float& v = ref[by * w + bx];
                        if ((dx || dy) && ref[(by + dy) * w + bx + dx] > 0.0f && v > n) {
                            v = n;
                            changed = true;
                        }
                    }
                }
            }
        }
    }
    float largest = 0;
    for (int by = 0; by < h; ++by) {
        for (int bx = 0; bx < w; ++bx) {
            // The same steps may be summed in another order, so the floats can differ in their
            // last digits.
            EXPECT_NEAR(At(buffer, bx, by), ref[by * w + bx], 1e-4) << bx << "," << by;
            largest = std::max(largest, ref[by * w + bx]);
        }
    }
    // The reported maximum is the largest distance with its fraction cut off, not rounded.
    EXPECT_EQ(maxValue, static_cast<int>(largest));
}

TEST_F(RegionGrowTest, Enlarge2xInterpolatesOddPixels) {
    C_Image source, target;
    ASSERT_TRUE(source.CreateGrey(2, 2));
    *source.GetPixelAddress(0, 0) = 0;
    *source.GetPixelAddress(1, 0) = 100;
    *source.GetPixelAddress(0, 1) = 200;
    *source.GetPixelAddress(1, 1) = 40;
    ASSERT_TRUE(target.CreateGrey(4, 4));
    ASSERT_TRUE(target.Enlarge2xFrom(source));
    // Even rows and columns copy source pixels and odd ones average their neighbours: (1, 0) is (0
    // + 100) / 2 = 50 and (1, 1) is (0 + 100 + 200 + 40) / 4 = 85. The last column and row have no
    // next source pixel and repeat the one before.
    const int expected[4][4] = {
        {0, 50, 100, 100},
        {100, 85, 70, 70},
        {200, 120, 40, 40},
        {200, 120, 40, 40},
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(*target.GetPixelAddress(x, y), expected[y][x]) << x << "," << y;
        }
    }
    C_Image wrong;
    ASSERT_TRUE(wrong.CreateGrey(3, 4));
    // The target must already be exactly twice the source size. 3 x 4 is not, so nothing is
    // enlarged.
    EXPECT_FALSE(wrong.Enlarge2xFrom(source));
}

}  // namespace

}  // namespace region_grow_test
