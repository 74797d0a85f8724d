/*
 * Checks the byte-value set, the sliding window filter and the mask operations of C_Image: grow,
 * shrink, soften, expand, contract, smooth and anti-alias. The set is compared with std::multiset
 * over random steps, and the filter with a plain computation that visits the whole window for each
 * pixel. The remaining tests use small masks, many drawn as text rows, with results worked out by
 * hand. Fixed random seeds make each run repeat the same data. The fixture prepares the image
 * tables before the first test that uses it.
 */
#include "image/MaskMorphology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "image/BlendTables.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"

namespace {

class MaskMorphologyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

TEST(ByteValueSet, AgreesWithAMultiset) {
    C_ByteValueSet set;
    std::multiset<int> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        // The emptiness test comes first, so a removal never starts on an empty set, where the
        // modulo by size below would divide by zero. Two steps in three add, so the set keeps
        // growing, to roughly 6,700 entries.
        const bool add = reference.empty() || random() % 3 != 0;
        if (add) {
            // A few clustered values, so the same value is often present several times.
            const BYTE v = BYTE(random() % 2 ? random() % 8 * 30 : random() % 256);
            set.Add(v);
            reference.insert(v);
        } else {
            auto it = reference.begin();
            std::advance(it, random() % reference.size());
            // The value must be read before the iterator is erased. Erasing by iterator drops one
            // copy, matching Remove; erasing by value would drop all duplicates.
            set.Remove(BYTE(*it));
            reference.erase(it);
        }
        ASSERT_EQ(set.GetEntries(), static_cast<int>(reference.size()));
        // Minimum and maximum are compared only while there are entries, since an empty multiset
        // has no first element to read.
        if (!reference.empty()) {
            ASSERT_EQ(set.GetMin(), *reference.begin());
            ASSERT_EQ(set.GetMax(), *reference.rbegin());
        }
    }
    set.Clear();
    EXPECT_EQ(set.GetEntries(), 0);
    set.Remove(5);  // absent: no effect
    EXPECT_EQ(set.GetEntries(), 0);
    // After clearing, a single value must be both minimum and maximum; bounds left over from the
    // random steps would show here.
    set.Add(9);
    EXPECT_EQ(set.GetMin(), 9);
    EXPECT_EQ(set.GetMax(), 9);
}

// The window operation computed directly, with zeros outside the image.
std::vector<BYTE> Reference(const std::vector<BYTE>& in, int w, int h, int channels, int mode, int radius,
                            int shape, const BYTE* map) {
    std::vector<BYTE> out(in.size());
    // Tells whether an offset belongs to the element. The square takes the whole window, the
    // diamond limits |dx| + |dy|, and what remains is the round element, with 0.4 added to the
    // radius so that it looks less pointed.
    auto covered = [&](int dx, int dy) {
        dx = std::abs(dx);
        dy = std::abs(dy);
        if (shape == kElementSquare)
            return true;
        if (shape == kElementDiamond)
            return dx + dy <= radius;
        return std::sqrt(double(dx * dx + dy * dy)) <= radius + 0.4;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Starting lo at 255 and hi at 0 lets the first value replace both. The centre is
                // part of each shape, so n is at least 1 and the division below is valid.
                int lo = 255, hi = 0, sum = 0, n = 0;
                for (int dy = -radius; dy <= radius; ++dy) {
                    for (int dx = -radius; dx <= radius; ++dx) {
                        if (!covered(dx, dy))
                            continue;
                        const int sx = x + dx, sy = y + dy;
                        // Pixels outside the image are read as 0 but still counted in n, so near
                        // the edge the minimum becomes 0 and the mean gets darker.
                        const int v =
                            sx < 0 || sy < 0 || sx >= w || sy >= h ? 0 : in[(sy * w + sx) * channels + c];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                        sum += v;
                        ++n;
                    }
                }
                // Mode 0 is the maximum, 1 the minimum, anything else the mean. Adding n / 2
                // rounds to nearest: 600 over 9 pixels gives 604 / 9 = 67.
                BYTE r = mode == 0 ? BYTE(hi) : mode == 1 ? BYTE(lo) : BYTE((sum + n / 2) / n);
                // The map applies to the mean alone, after rounding; maximum and minimum ignore
                // it.
                if (mode == 2 && map != nullptr)
                    r = map[r];
                out[(y * w + x) * channels + c] = r;
            }
        }
    }
    return out;
}

TEST_F(MaskMorphologyTest, ElementCoverage) {
    struct Case {
        int shape, radius, count;
    } cases[] = {
        {kElementRound, 1, 5},   // sqrt(2) > 1.4: the plus shape
        {kElementRound, 2, 21},  // sqrt(5) <= 2.4 < sqrt(8): no corners
        {kElementRound, 3, 37}, {kElementDiamond, 1, 5}, {kElementDiamond, 2, 13}, {kElementSquare, 2, 25},
    };
    for (const Case& c : cases) {
        // The source is exactly one window wide and high, so one output pixel needs all of it and
        // nothing beyond.
        std::vector<BYTE> source((2 * c.radius + 1) * (2 * c.radius + 1), 0);
        BYTE out = 0;
        MaskMorphology engine;
        engine.SetElementShape(c.shape);
        // The pointer passed is the centre of the window, and the engine reads radius pixels
        // around it: for radius 2 the offset is 2 * 6 = 12, the middle of 25. Callers must supply
        // that margin themselves.
        ASSERT_TRUE(engine.Run(kMorphologyMean, c.radius, source.data() + c.radius * (2 * c.radius + 2), 1, 1,
                               2 * c.radius + 1, &out, 1));
        EXPECT_EQ(engine.GetCount(), c.count) << c.shape << " radius " << c.radius;
    }
}

TEST_F(MaskMorphologyTest, FilterMatchesTheDirectComputation) {
    std::mt19937 random(11);
    BYTE map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = BYTE(255 - i);
    for (int channels : {1, 3}) {
        for (int shape : {kElementRound, kElementSquare, kElementDiamond}) {
            for (int radius : {1, 2, 3, 5}) {
                for (int mode : {0, 1, 2}) {
                    // With radius 5 the window is 11 rows high, more than the image's 9, so at the
                    // middle row it runs past the top and the bottom at once.
                    const int w = 13, h = 9;
                    C_Image image;
                    if (channels == 1) {
                        ASSERT_TRUE(image.CreateGrey(w, h));
                    } else {
                        ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
                    }
                    // The filter works in place, so the input is kept here for the reference. This
                    // copy is packed without padding, while the image must be addressed row by
                    // row.
                    std::vector<BYTE> in(w * h * channels);
                    for (int y = 0; y < h; ++y) {
                        for (int x = 0; x < w * channels; ++x) {
                            // Mostly a few levels, as in masks, with some noise.
                            const BYTE v = BYTE(random() % 4 == 0 ? random() % 256 : random() % 3 * 127);
                            in[y * w * channels + x] = v;
                            image.GetPixelAddress(0, y)[x] = v;
                        }
                    }
                    // Only one mean radius gets the inverting map, so the mean is tested both with
                    // and without one.
                    const BYTE* useMap = mode == 2 && radius == 2 ? map : nullptr;
                    ASSERT_TRUE(image.FilterMaskWindow(radius, mode, shape, nullptr, useMap));
                    const auto want = Reference(in, w, h, channels, mode, radius, shape, useMap);
                    // Mismatches are counted so that a broken combination reports one line with
                    // its settings instead of one for each pixel.
                    int mismatches = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w * channels; ++x)
                            mismatches += image.GetPixelAddress(0, y)[x] != want[y * w * channels + x];
                    EXPECT_EQ(mismatches, 0) << "channels " << channels << " shape " << shape << " radius "
                                             << radius << " mode " << mode;
                }
            }
        }
    }
}

TEST_F(MaskMorphologyTest, GrowAndShrinkUseTheRoundElement) {
    C_Image mask;
    MaskFromRows(mask, {".......", ".......", ".......", "...#...", ".......", ".......", "......."});
    // Growing a single pixel draws the element itself: rows of 3, 5, 5, 5 and 3 pixels, 21 in all.
    ASSERT_TRUE(mask.GrowShrinkMask(2, nullptr));
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{".......", "..###..", ".#####.", ".#####.", ".#####.",
                                                      "..###..", "......."}));
    EXPECT_EQ(CountNonZero(mask), 21);
    // A negative amount shrinks. At radius 1 the round element is a plus, so a pixel stays only if
    // its four direct neighbours are set, which leaves the 3 x 3 centre.
    ASSERT_TRUE(mask.GrowShrinkMask(-1, nullptr));
    EXPECT_EQ(RowsOf(mask), (std::vector<std::string>{".......", ".......", "..###..", "..###..", "..###..",
                                                      ".......", "......."}));
    // Radius 0 and empty masks are successes that change nothing.
    ASSERT_TRUE(mask.GrowShrinkMask(0, nullptr));
    EXPECT_EQ(CountNonZero(mask), 9);
    C_Image empty;
    MaskFromRows(empty, {"...", "..."});
    ASSERT_TRUE(empty.GrowShrinkMask(3, nullptr));
    EXPECT_EQ(CountNonZero(empty), 0);
}

TEST_F(MaskMorphologyTest, SofteningAveragesAndRoundsHalfUp) {
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(12, 12));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            *mask.GetPixelAddress(x, y) = x < 8 ? 100 : 0;
    ASSERT_TRUE(mask.SoftenMask(1, false, kElementSquare));
    EXPECT_EQ(*mask.GetPixelAddress(3, 5), 100);  // uniform inside
    // The window covers columns 6 to 8, and two of these hold 100, so six of the nine pixels
    // count.
    EXPECT_EQ(*mask.GetPixelAddress(7, 5), 67);   // 600 / 9 = 66.7 rounds up
    EXPECT_EQ(*mask.GetPixelAddress(8, 5), 33);   // 300 / 9
    EXPECT_EQ(*mask.GetPixelAddress(10, 5), 0);
    EXPECT_EQ(*mask.GetPixelAddress(3, 0), 67);  // the image's edge counts as 0

    // Weighted softening: the mean through the shaping curve scaled by the largest value.
    C_Image weighted;
    MaskFromRows(weighted, {"........", "..####..", "..####..", "..####..", "........"});
    // The mean is used as an index into the curve, and the result is scaled by largest / 255. The
    // largest value here is 255, so the curve values come out unchanged.
    ASSERT_TRUE(weighted.SoftenMask(1, true, kElementSquare));
    const BYTE* curve = GetShapingCurve();
    EXPECT_EQ(*weighted.GetPixelAddress(3, 2), curve[255]);  // 9 of 9 set
    EXPECT_EQ(*weighted.GetPixelAddress(2, 1), curve[113]);  // 4 of 9: 113.3
    EXPECT_EQ(*weighted.GetPixelAddress(1, 0), curve[28]);   // 1 of 9: 28.3
    MaskFromRows(weighted, {"......", ".5555.", ".5555.", "......"});
    ASSERT_TRUE(weighted.SoftenMaskWeighted(1, kElementSquare));
    // Six window pixels of 50 give a mean of 33. The index is not stretched to the mask's range;
    // only the curve's output is scaled, by 50 / 255, and truncated.
    EXPECT_EQ(*weighted.GetPixelAddress(2, 1),
              curve[33] * 50 / 255);  // 300 / 9 = 33.3, scaled by the largest
}

TEST_F(MaskMorphologyTest, LargeRadiiRunAtHalfSize) {
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(64, 48));
    for (int y = 16; y < 32; ++y)
        for (int x = 20; x < 44; ++x)
            *mask.GetPixelAddress(x, y) = 255;
    C_Image softened;
    ASSERT_TRUE(softened.Copy(&mask));
    ASSERT_TRUE(softened.SoftenMask(8, false, kElementRound));
    // The checks are bounds and not exact values, because working at half size gives up exact
    // rounding. The edge pixel has a little over half its window inside the block, hence the wide
    // range around the middle.
    EXPECT_GT(*softened.GetPixelAddress(32, 24), 200);
    EXPECT_EQ(*softened.GetPixelAddress(2, 2), 0);
    const int edge = *softened.GetPixelAddress(20, 24);
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 200);

    C_Image grown;
    ASSERT_TRUE(grown.Copy(&mask));
    ASSERT_TRUE(grown.ExpandContractMaskBy(8, 4));  // uniform: method 3, by the boundary list
    // The block starts at column 20, so growing by 8 reaches column 12 and must stop short of
    // column 11.
    EXPECT_EQ(*grown.GetPixelAddress(12, 24), 255);
    EXPECT_EQ(*grown.GetPixelAddress(11, 24), 0);
    // Method 4 on a non-uniform mask follows the shape through the window filter at half size.
    *grown.GetPixelAddress(32, 24) = 128;
    int w, h;
    grown.GetSize(w, h);
    // The second expansion starts from the already grown mask, whose top edge is at row 8. Another
    // 8 reaches row 0, so row 4 is well inside, while the corner (0, 0) stays out of reach.
    ASSERT_TRUE(mask.Copy(&grown));
    *mask.GetPixelAddress(32, 24) = 128;
    ASSERT_TRUE(mask.ExpandContractMaskBy(8, 4));
    EXPECT_EQ(*mask.GetPixelAddress(32, 4), 255);
    EXPECT_EQ(*mask.GetPixelAddress(0, 0), 0);
}

TEST_F(MaskMorphologyTest, ExpandAndContractByBoundaryLists) {
    struct Case {
        int amount, method;
        std::vector<std::string> in, out;
    } cases[] = {
        // Uniform 100 grows with 100 whatever the method.
        {1, 1, {".....", ".....", "..1..", ".....", "....."}, {".....", ".111.", ".111.", ".111.", "....."}},
        // floor(sqrt(8)) = 2: a radius of 2 reaches the corners, 3 does not.
        {2, 0, {".....", ".....", "..1..", ".....", "....."}, {"11111", "11111", "11111", "11111", "11111"}},
        {3,
         2,
         {".......", ".......", ".......", "...1...", ".......", ".......", "......."},
         {".11111.", "1111111", "1111111", "1111111", "1111111", "1111111", ".11111."}},
        // Contracting by 1 removes only the boundary pixels.
        {-1, 0, {"#####", "#####", "#####", "#####"}, {".....", ".###.", ".###.", "....."}},
        // Method 0: the mean of the boundary values.
        {1, 0, {"...", ".#.", "..."}, {"###", "###", "###"}},
    };
    // The contracted mask in the table touches the image border, and its outer pixels still go:
    // outside the image counts as unset, so they belong to the boundary.
    for (const Case& c : cases) {
        C_Image mask;
        MaskFromRows(mask, c.in);
        ASSERT_TRUE(mask.ExpandContractMask(c.amount, c.method));
        EXPECT_EQ(RowsOf(mask), c.out) << c.amount << " method " << c.method;
    }
    // A 3 x 3 block of 20 around a centre of 110: the fill value by method.
    const struct { int method, fill; } fills[] = {{0, 20}, {1, 20}, {2, 30}, {3, 110}, {7, 20}};
    // The centre of 110 is not on the boundary, so the methods that yield 20 do not take it in.
    // Method 2 averages all nine set pixels, (8 * 20 + 110) / 9 = 30, and method 3 takes the
    // largest. The unlisted method 7 gives the same fill as method 0.
    for (const auto& f : fills) {
        C_Image mask;
        MaskFromRows(mask, {".....", ".222.", ".222.", ".222.", "....."});
        *mask.GetPixelAddress(2, 2) = 110;
        ASSERT_TRUE(mask.ExpandContractMask(1, f.method));
        EXPECT_EQ(*mask.GetPixelAddress(0, 0), f.fill) << "method " << f.method;
        // Expansion fills only pixels that were 0; set pixels keep their own value, whatever the
        // fill is.
        EXPECT_EQ(*mask.GetPixelAddress(2, 2), 110);
    }
    // 100, 200 and 200, all on the boundary, expand with their mean 166.
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(5, 3));
    *mask.GetPixelAddress(1, 1) = 100;
    *mask.GetPixelAddress(2, 1) = 200;
    *mask.GetPixelAddress(3, 1) = 200;
    ASSERT_TRUE(mask.ExpandContractMask(1, 0));
    // 500 / 3 = 166.7 is truncated here, whereas the softening filter rounds to nearest.
    EXPECT_EQ(*mask.GetPixelAddress(0, 0), 166);
    EXPECT_EQ(*mask.GetPixelAddress(1, 1), 100);
    ASSERT_TRUE(mask.ExpandContractMaskBy(0, 0));
}

TEST_F(MaskMorphologyTest, SmoothBoundaryAndAntiAlias) {
    C_Image mask;
    MaskFromRows(mask, {"........", ".######.", ".######.", ".######.", ".######.", "........"});
    C_Image band;
    ASSERT_TRUE(band.Copy(&mask));
    // What remains is a ring one pixel thick; the inner 4 x 2 pixels are cleared.
    ASSERT_TRUE(band.MaskBoundary(1));
    EXPECT_EQ(RowsOf(band), (std::vector<std::string>{"........", ".######.", ".#....#.", ".#....#.",
                                                      ".######.", "........"}));

    // Smoothing: the 6 x 6 window of columns x - 3 .. x + 2 and rows y - 2 .. y + 3.
    C_Image smooth;
    MaskFromRows(smooth, {"......", "......", "..1#..", "..##..", "...#..", "......"});
    ASSERT_TRUE(smooth.SmoothMask());
    EXPECT_EQ(*smooth.GetPixelAddress(3, 0), 0);  // rows -2..3: 4 set pixels, fewer than 5
    // The window holds all five set pixels, which is just enough. The sum is divided by the number
    // of set pixels, not by the 36 of the window, so the result is 1030 / 5 = 206.
    EXPECT_EQ(*smooth.GetPixelAddress(3, 1), (10 + 4 * 255) / 5);
    EXPECT_EQ(*smooth.GetPixelAddress(0, 1), 0);  // columns -3..2: 2 set pixels
    // An unset pixel two columns right of the shape is filled as well, because columns 2 to 7 and
    // rows 1 to 6 still contain all five.
    EXPECT_EQ(*smooth.GetPixelAddress(5, 3), (10 + 4 * 255) / 5);

    C_Image aa;
    ASSERT_TRUE(aa.CreateGrey(20, 20));
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            *aa.GetPixelAddress(x, y) = 255;
    ASSERT_TRUE(aa.AntiAliasMask());
    EXPECT_EQ(*aa.GetPixelAddress(10, 10), 255);
    EXPECT_EQ(*aa.GetPixelAddress(0, 10), 0);
    // The result is the 3 x 3 mean, so a straight edge spreads over two pixels: 3 * 255 / 9 = 85
    // just outside and 170 just inside, with 1020 / 9 = 113 at the corner.
    EXPECT_EQ(*aa.GetPixelAddress(4, 10), 85);   // 3 of 9 set
    EXPECT_EQ(*aa.GetPixelAddress(5, 10), 170);  // 6 of 9
    EXPECT_EQ(*aa.GetPixelAddress(5, 5), 113);   // 4 of 9
}

}  // namespace
