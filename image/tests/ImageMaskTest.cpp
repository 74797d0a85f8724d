/*
 * Checks the mask operations of C_Image, from levels and bounds to shapes, cropping and the
 * combining of two selections. Many tests draw small masks as rows of text, run one operation and
 * turn the result back into text, so an expected mask can be read as a picture. The fixture sets
 * up the image tables before the first test runs. The selection tests carry a position beside each
 * mask, because a crop or a union can move its top left corner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/tests/PixelTestUtil.h"

namespace {

class ImageMask : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

// A grey mask from rows of text: '.' 0, '#' 255, digits d x 10.
void MakeMask(C_Image& mask, const std::vector<std::string>& rows) {
    // The first row sets the width, so the list must not be empty and no row may be longer than
    // the first. A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(mask.CreateGrey(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            *mask.GetPixelAddress(x, y) = c == '.' ? 0 : c == '#' ? 255 : BYTE((c - '0') * 10);
        }
    }
}

// Reverses MakeMask and gives an empty list for an invalid image. Levels lose their last digit: 50
// to 59 read as '5', and 1 to 9 read as '0', which keeps them apart from a true 0. From 100 to 254
// the character runs past '9', so such values are better checked on the pixel itself.
std::vector<std::string> Rows(const C_Image& mask) {
    std::vector<std::string> rows;
    if (!mask.IsValid())
        return rows;
    int w, h;
    mask.GetSize(w, h);
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const BYTE v = *mask.GetPixelAddress(x, y);
            row += v == 0 ? '.' : v == 255 ? '#' : char('0' + v / 10);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST_F(ImageMask, GreyImagesAndTests) {
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(5, 3));
    EXPECT_TRUE(mask.IsGrey());
    EXPECT_TRUE(mask.IsRgbOrGrey());
    EXPECT_EQ(mask.GetForegroundIndex(), 255);
    EXPECT_EQ(mask.GetBackgroundIndex(), 0);
    mask.GetPalette()[7].rgbRed = 8;
    EXPECT_FALSE(mask.IsGrey());
    C_Image palette;
    // A correct ramp that is one entry short of 256 counts as an ordinary palette.
    ASSERT_TRUE(palette.Create(2, 2, false, GreyRamp(255).data(), 255));
    EXPECT_FALSE(palette.IsGrey());
    EXPECT_FALSE(palette.IsRgbOrGrey());

    // A matching grey image is cleared, not reallocated.
    C_Image source, target;
    ASSERT_TRUE(source.Create(4, 2, true, nullptr, 0));
    ASSERT_TRUE(target.CreateGrey(5, 3));
    target.FillBits(9);
    const BYTE* block = reinterpret_cast<BYTE*>(target.GetBitmapInfoHeader());
    // The extra arguments enlarge the mask: 4 + 1 by 2 + 1 is the 5 x 3 that target already has.
    ASSERT_TRUE(target.CreateMaskFor(source, 1, 1));
    EXPECT_EQ(reinterpret_cast<BYTE*>(target.GetBitmapInfoHeader()), block);
    EXPECT_EQ(*target.GetBits(), 0);
    ASSERT_TRUE(target.CreateMaskFor(source, 0, 0));
    EXPECT_EQ(target.GetSizeRecord(), CSize(4, 2));
}

TEST_F(ImageMask, ConvertToGrey) {
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(2, 1, true, nullptr, 0));
    BYTE* p = rgb.GetPixelAddress(0, 0);
    p[0] = p[1] = p[2] = 77;          // equal channels keep their value
    p[3] = 10, p[4] = 20, p[5] = 61;  // (10 + 20 + 61) / 3 = 30
    ASSERT_TRUE(rgb.ConvertToGrey());
    EXPECT_TRUE(rgb.IsGrey());
    EXPECT_EQ(*rgb.GetPixelAddress(0, 0), 77);
    EXPECT_EQ(*rgb.GetPixelAddress(1, 0), 30);

    // RGBQUAD starts with blue, so entry 1 is pure blue and averages to 255 / 3 = 85.
    RGBQUAD table[3] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {40, 40, 40, 0}};
    C_Image pal;
    ASSERT_TRUE(pal.Create(3, 1, false, table, 3));
    BYTE* q = pal.GetPixelAddress(0, 0);
    q[0] = 2, q[1] = 1, q[2] = 0;
    ASSERT_TRUE(pal.ConvertToGrey());
    EXPECT_TRUE(pal.IsGrey());
    // q was taken before the conversion, so an 8-bit image has to be converted within its own
    // block.
    EXPECT_EQ(q[0], 40);
    EXPECT_EQ(q[1], 85);
    EXPECT_EQ(q[2], 0);
}

TEST_F(ImageMask, WholeMaskByteOperationsIncludePadding) {
    C_Image a, b;
    ASSERT_TRUE(a.CreateGrey(3, 2));  // rows of 4 bytes: one padding byte each
    ASSERT_TRUE(b.CreateGrey(3, 2));
    a.FillBits(0xF0);
    b.FillBits(0x3C);
    a.AndMask(b);
    EXPECT_EQ(a.GetBits()[3], 0x30);
    a.FillBits(0xF0);
    // Subtracting clears the bits set in b, 0xF0 & ~0x3C = 0xC0; an arithmetic difference would be
    // 0xB4.
    a.SubtractMask(b);
    EXPECT_EQ(a.GetBits()[7], 0xC0);
    a.InvertBits();
    EXPECT_EQ(a.GetBits()[3], 0x3F);
    a.SelectValue(0x3F, 1, 2);
    EXPECT_EQ(a.GetBits()[0], 1);
    a.GetBits()[1] = 5;
    a.ReplaceValue(5, 9);
    EXPECT_EQ(a.GetBits()[1], 9);
    a.KeepOnlyValue(9);
    EXPECT_EQ(a.GetBits()[0], 0);
    EXPECT_EQ(a.GetBits()[1], 9);
    // Coverage is multiplied by 4 and capped: 63 gives 252, while 64 would give 256 and stops at
    // 255.
    const BYTE coverage[] = {0, 1, 63, 64, 200};
    const BYTE expanded[] = {0, 4, 252, 255, 255};
    for (int i = 0; i < 5; ++i)
        a.GetBits()[i] = coverage[i];
    a.ExpandGlyphCoverage();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.GetBits()[i], expanded[i]) << i;

    // A smaller other mask is read only as far as it reaches.
    C_Image small;
    ASSERT_TRUE(small.CreateGrey(1, 1));
    a.AndMask(small);
}

TEST_F(ImageMask, LevelsAndOpacity) {
    C_Image m;
    MakeMask(m, {"159#", ".2.."});
    C_Image copy;
    ASSERT_TRUE(copy.Copy(&m));
    // The first row holds 10, 50, 90 and 255. A pixel equal to the limit passes, so 3 are counted;
    // the flag decides whether they rise to 255 or keep their level.
    EXPECT_EQ(copy.ThresholdMask(50, true), 3);
    EXPECT_EQ(Rows(copy), (std::vector<std::string>{".###", "...."}));
    ASSERT_TRUE(copy.Copy(&m));
    EXPECT_EQ(copy.ThresholdMask(50, false), 3);
    EXPECT_EQ(Rows(copy), (std::vector<std::string>{".59#", "...."}));
    ASSERT_TRUE(copy.Copy(&m));
    // Here a pixel must lie above the limit, so 50 itself drops out.
    EXPECT_EQ(copy.BinarizeMask(50), 2);
    EXPECT_EQ(Rows(copy), (std::vector<std::string>{"..##", "...."}));

    C_Image o;
    ASSERT_TRUE(o.CreateGrey(3, 1));
    BYTE* p = o.GetPixelAddress(0, 0);
    p[0] = 255, p[1] = 1, p[2] = 0;
    o.SetMaskOpacity(50, false);
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 0);
    // With the flag set, even opacity 0 leaves a set pixel at 1, still distinct from an empty one.
    o.SetMaskOpacity(0, true);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[2], 0);

    // Values 10..20 stretched onto 0..255.
    p[0] = 10, p[1] = 20, p[2] = 15;
    EXPECT_EQ(o.RescaleMaskLevels(255, 0), 2);
    EXPECT_EQ(p[0], 0);
    // The divisor is the range plus one, 20 - 10 + 1 = 11, so the top value becomes 10 x 256 / 11
    // = 232 and not 255.
    EXPECT_EQ(p[1], 232);
    EXPECT_EQ(p[2], 5 * 256 / 11);

    // Not a grey mask: nothing happens.
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(2, 2, true, nullptr, 0));
    rgb.FillBits(100);
    EXPECT_EQ(rgb.ThresholdMask(50, true), 0);
    EXPECT_EQ(rgb.GetBits()[0], 100);
}

TEST_F(ImageMask, StatsAndBounds) {
    C_Image m;
    ASSERT_TRUE(m.CreateGrey(8, 8));
    CRect r;
    EXPECT_FALSE(m.GetMaskBounds(r));
    EXPECT_EQ(r, CRect(0, 0, 1, 1));
    MaskStats s;
    m.GetMaskStats(s);
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.left, 0);

    *m.GetPixelAddress(3, 5) = 40;
    EXPECT_TRUE(m.GetMaskBounds(r));
    // The rectangle excludes its right and bottom edges, whereas MaskStats below reports the last
    // set column and row themselves.
    EXPECT_EQ(r, CRect(3, 5, 4, 6));
    *m.GetPixelAddress(6, 1) = 200;
    *m.GetPixelAddress(1, 2) = 90;
    m.GetMaskStats(s);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.left, 1);
    EXPECT_EQ(s.right, 6);
    EXPECT_EQ(s.top, 1);
    EXPECT_EQ(s.bottom, 5);
    EXPECT_EQ(s.boundsWidth, 6);
    EXPECT_EQ(s.boundsHeight, 5);
    EXPECT_EQ(s.minValue, 40);
    EXPECT_EQ(s.maxValue, 200);
    // The mean covers set pixels only: (40 + 200 + 90) / 3.
    EXPECT_EQ(s.meanValue, 110);

    C_Image rgb;
    ASSERT_TRUE(rgb.Create(2, 2, true, nullptr, 0));
    EXPECT_FALSE(rgb.GetMaskBounds(r));
}

TEST_F(ImageMask, MasksFromShapes) {
    C_Image m;
    ASSERT_TRUE(m.CreateGrey(6, 4));
    // Clipped to the mask, with the right edge excluded: x from -2 to 3 fills columns 0 to 2.
    EXPECT_EQ(m.MaskFromRect(-2, 1, 3, 9, 70), 1);
    EXPECT_EQ(Rows(m), (std::vector<std::string>{"......", "777...", "777...", "777..."}));

    const POINT a[] = {{0, 0}, {9, 9}, {2, 1}};
    const POINT b[] = {{5, 3}};
    const int counts[4] = {3, 1, 0, 0};
    const POINT* const lists[4] = {a, b, nullptr, nullptr};
    m.ClearBits();
    // The first two arguments are subtracted from the points: (2, 1) lands on (1, 0) and (5, 3) on
    // (4, 2), while (0, 0) and (9, 9) fall outside and are dropped. A list with count 0 may be
    // null.
    m.PlotPointLists(1, 1, counts, lists, 255);
    EXPECT_EQ(Rows(m), (std::vector<std::string>{".#....", "......", "....#.", "......"}));

    C_Image e;
    ASSERT_TRUE(e.Create(20, 20, false, nullptr, 0));
    EXPECT_EQ(e.MaskFromEllipse(2, 2, 18, 18), 20);
    EXPECT_TRUE(e.IsGrey());
    EXPECT_EQ(*e.GetPixelAddress(10, 10), 255);
    EXPECT_EQ(*e.GetPixelAddress(2, 2), 0);
    CRect r;
    ASSERT_TRUE(e.GetMaskBounds(r));
    EXPECT_GE(r.left, 2);
    EXPECT_GE(r.top, 2);
    EXPECT_LE(r.right, 18);
    EXPECT_LE(r.bottom, 18);

    C_Image poly;
    ASSERT_TRUE(poly.CreateGrey(10, 10));
    const POINT tri[] = {{1, 1}, {8, 1}, {1, 8}};
    EXPECT_FALSE(poly.FillPolygonMask(std::span<const POINT>(tri, 1), 255));
    ASSERT_TRUE(poly.FillPolygonMask(tri, 255));
    EXPECT_EQ(*poly.GetPixelAddress(1, 1), 255);  // the outline is drawn too
    EXPECT_EQ(*poly.GetPixelAddress(3, 3), 255);
    EXPECT_EQ(*poly.GetPixelAddress(8, 8), 0);
    ASSERT_TRUE(poly.GetMaskBounds(r));
    EXPECT_EQ(r, CRect(1, 1, 9, 9));
}

TEST_F(ImageMask, CropMaskToBounds) {
    C_Image m;
    MakeMask(m, {".....", "..#..", "...5.", "....."});
    CPoint pos(10, 20);
    ASSERT_TRUE(m.CropMaskToBounds(pos));
    EXPECT_EQ(pos, CPoint(12, 21));
    EXPECT_EQ(Rows(m), (std::vector<std::string>{"#.", ".5"}));
    m.ClearBits();
    // Cropping an empty mask succeeds but leaves an invalid image, so the return value alone does
    // not tell whether pixels remain.
    ASSERT_TRUE(m.CropMaskToBounds(pos));
    EXPECT_FALSE(m.IsValid());
}

TEST_F(ImageMask, CombineSelectionModes) {
    struct Case {
        int mode;
        std::vector<std::string> expected;
        CPoint position;
    };
    // Current selection 3 x 3 at (0, 0), new mask 3 x 2 at (2, 1).
    const std::vector<std::string> current = {"###", "#5#", "###"};
    const std::vector<std::string> added = {"#.#", "###"};
    // Mode 0 replaces, 1 unites, 2 takes the new mask away, 3 intersects, and 4 keeps the new mask
    // without the current one. In mode 4 column 2 is covered by the current selection and becomes
    // empty, so the crop moves the position from (2, 1) to (3, 1). The unknown mode 9 acts like 0.
    const Case cases[] = {
        {0, {"#.#", "###"}, {2, 1}},        {1, {"###..", "#5#.#", "#####"}, {0, 0}},
        {2, {"###", "#5.", "##."}, {0, 0}}, {3, {"#", "#"}, {2, 1}},  // only the overlap survives
        {4, {".#", "##"}, {3, 1}},          {9, {"#.#", "###"}, {2, 1}},
    };
    for (const Case& c : cases) {
        C_Image sel, fresh;
        MakeMask(sel, current);
        MakeMask(fresh, added);
        CPoint pos(0, 0), newPos(2, 1);
        ASSERT_TRUE(sel.CombineSelection(c.mode, pos, fresh, newPos)) << c.mode;
        EXPECT_EQ(Rows(sel), c.expected) << c.mode;
        EXPECT_EQ(pos, c.position) << c.mode;
    }
}

TEST_F(ImageMask, IntersectWithoutOverlapEmptiesAndUnionMovesUpLeft) {
    C_Image sel, fresh;
    MakeMask(sel, {"##", "##"});
    MakeMask(fresh, {"#"});
    CPoint pos(10, 10), newPos(0, 0);
    ASSERT_TRUE(sel.IntersectSelection(pos, fresh, newPos));
    EXPECT_FALSE(sel.IsValid());

    MakeMask(sel, {"##", "##"});
    // pos is not set again, so the empty intersection must have left it at (10, 10). The union
    // then spans from (0, 0) to 10 + 2 = 12 in both directions.
    ASSERT_TRUE(sel.UnionSelection(pos, fresh, newPos));
    EXPECT_EQ(pos, CPoint(0, 0));
    EXPECT_EQ(sel.GetSizeRecord(), CSize(12, 12));
    EXPECT_EQ(*sel.GetPixelAddress(0, 0), 255);
    EXPECT_EQ(*sel.GetPixelAddress(11, 11), 255);
    EXPECT_EQ(*sel.GetPixelAddress(5, 5), 0);
}

TEST_F(ImageMask, CombineSelectionCroppedWithEmptyNewMask) {
    for (int mode = 0; mode <= 4; ++mode) {
        C_Image sel, fresh;
        MakeMask(sel, {"##"});
        ASSERT_TRUE(fresh.CreateGrey(4, 4));
        CPoint pos(1, 1), newPos(0, 0);
        ASSERT_TRUE(sel.CombineSelectionCropped(mode, pos, fresh, newPos));
        // With nothing new, only union and subtraction leave the selection standing.
        EXPECT_EQ(sel.IsValid(), mode == 1 || mode == 2) << mode;
    }
    C_Image sel, fresh;
    MakeMask(sel, {"#"});
    MakeMask(fresh, {"....", "..#."});
    CPoint pos(0, 0), newPos(5, 5);
    ASSERT_TRUE(sel.CombineSelectionCropped(0, pos, fresh, newPos));
    // The one set pixel is at (2, 1) within the new mask, and 5 + 2, 5 + 1 gives its place.
    EXPECT_EQ(pos, CPoint(7, 6));
    EXPECT_EQ(sel.GetSizeRecord(), CSize(1, 1));
}

TEST_F(ImageMask, MasksAtAnOffset) {
    C_Image base, other;
    MakeMask(base, {"###", "###", "###"});
    MakeMask(other, {"5#", "#."});
    base.IntersectMask(other, 1, 1);
    EXPECT_EQ(Rows(base), (std::vector<std::string>{"###", "#5#", "##."}));

    MakeMask(base, {"###", "###", "###"});
    ASSERT_TRUE(base.IntersectMaskClearOutside(other, 1, 1));
    EXPECT_EQ(Rows(base), (std::vector<std::string>{"...", ".5#", ".#."}));
    // Without any overlap the call fails and leaves the mask as it was, rather than clearing it
    // all.
    EXPECT_FALSE(base.IntersectMaskClearOutside(other, 5, 5));
    EXPECT_EQ(Rows(base), (std::vector<std::string>{"...", ".5#", ".#."}));

    MakeMask(base, {"...", ".2.", "..."});
    // At this offset only the lower right pixel of other, a 0, falls on the base, so nothing
    // changes.
    base.AddMaskWhereEmpty(other, -1, -1, 128);  // 255 x 128 -> 128, 50 x 128 -> 25
    EXPECT_EQ(Rows(base), (std::vector<std::string>{"...", ".2.", "..."}));
    base.AddMaskWhereEmpty(other, 0, 0, 255);
    EXPECT_EQ(Rows(base), (std::vector<std::string>{"5#.", "#2.", "..."}));

    MakeMask(base, {"5.", ".."});
    MakeMask(other, {"5"});
    base.AddMask(other, 0, 0);  // 255 - 205 x 205 / 255 = 90
    // 205 x 205 / 255 is 164.8 and has to round to 165; cutting it to 164 would give 91.
    EXPECT_EQ(*base.GetPixelAddress(0, 0), 90);
}
