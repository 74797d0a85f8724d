#include <gtest/gtest.h>

#include <vector>

#include "effects/tests/EffectsTestUtil.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace rotate_sampling_test {

namespace {

void Make24(C_Image& image, int w, int h, const std::vector<COLORREF>& colors) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colors[static_cast<std::size_t>(y * w + x)];
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
}

}  // namespace

// At 60 degrees destination column 1 of row 0 samples x = 1 * cos 60 + ox:
// -0.5 for ox = -1 (only the first column counts, at full weight) and -1.5 for
// ox = -2 (nothing to sample: the pixel keeps its value). y = sin 60 = 0.866
// gives the row fraction 221 / 256.
TEST(RotateFrom, SourcePositionsBeforeTheFirstColumn) {
    InitImageCore();
    C_Image source;
    MakeGrey(source, 3, 2, {100, 255, 255, 200, 255, 255});
    struct Case {
        int ox;
        int nearest;
        int expected;
    };
    for (const Case& c : {Case{-1, 0, (256 * 35 * 100 + 256 * 221 * 200) >> 16}, Case{-2, 0, 7},
                          Case{-1, 1, 100}, Case{-2, 1, 7}}) {
        SCOPED_TRACE(testing::Message() << "ox " << c.ox << " nearest " << c.nearest);
        C_Image destination;
        MakeGrey(destination, 2, 1, {7, 7});
        ASSERT_NE(destination.RotateFrom(source, c.ox, 0, 60.0, 1, 1, c.nearest), 0);
        EXPECT_EQ(*destination.GetPixelAddress(1, 0), c.expected);
    }
}

// Whole-pixel positions copy pixels; directions of -1 walk the source
// backwards; a quarter turn reads columns as rows; positions past the right
// or bottom edge leave pixels alone.
TEST(RotateFrom, DirectionsAnglesAndEdges) {
    InitImageCore();
    C_Image source;
    MakeGrey(source, 3, 2, {10, 20, 30, 40, 50, 60});
    struct Case {
        const char* name;
        int w, h, ox, oy;
        double angle;
        int dx, dy;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"copy", 3, 2, 0, 0, 0.0, 1, 1, {10, 20, 30, 40, 50, 60}},
        {"mirrored", 3, 2, 2, 0, 0.0, -1, 1, {30, 20, 10, 60, 50, 40}},
        {"flipped", 3, 2, 0, 1, 0.0, 1, -1, {40, 50, 60, 10, 20, 30}},
        {"offset past the edge", 3, 2, 1, 1, 0.0, 1, 1, {50, 60, 9, 9, 9, 9}},
        // At 90 degrees destination (q, r) samples (ox - r, oy + q).
        {"quarter turn", 2, 3, 2, 0, 90.0, 1, 1, {30, 60, 20, 50, 10, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image destination;
        MakeGrey(destination, c.w, c.h, std::vector<int>(static_cast<std::size_t>(c.w * c.h), 9));
        ASSERT_NE(destination.RotateFrom(source, c.ox, c.oy, c.angle, c.dx, c.dy, 0), 0);
        EXPECT_EQ(Pixels(destination), c.expected);
    }
}

// Bilinear on 24-bit pixels weighs each channel; palette images always copy
// the nearest index; a depth mismatch is refused.
TEST(RotateFrom, DepthsAndMismatch) {
    InitImageCore();
    C_Image source, destination;
    Make24(source, 2, 1, {RGB(0, 100, 200), RGB(100, 200, 0)});
    Make24(destination, 2, 1, {0, 0});
    // 60 degrees, ox = 0: column 1 samples x = 0.5, y = 0.866 (row 0 only, the last row).
    ASSERT_NE(destination.RotateFrom(source, 0, 0, 60.0, 1, 1, 0), 0);
    const BYTE* p = destination.GetPixelAddress(1, 0);
    EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{100, 150, 50}));

    std::vector<RGBQUAD> table(4, RGBQUAD{0, 0, 0, 0});
    C_Image palette, out;
    ASSERT_TRUE(palette.Create(2, 1, false, table.data(), 4));
    palette.GetPixelAddress(0, 0)[0] = 1;
    palette.GetPixelAddress(0, 0)[1] = 3;
    ASSERT_TRUE(out.Create(2, 1, false, table.data(), 4));
    ASSERT_NE(out.RotateFrom(palette, 0, 0, 60.0, 1, 1, 0), 0);
    EXPECT_EQ(out.GetPixelAddress(0, 0)[1], 1);  // trunc(0.5) is column 0

    C_Image grey;
    MakeGrey(grey, 2, 1, {1, 2});
    EXPECT_EQ(destination.RotateFrom(grey, 0, 0, 0.0, 1, 1, 0), 0);
}

// A horizontal axis through the middle: the lower half becomes the mirror
// image of the upper; the fast flag repeats even columns and rows; a shift
// fills the uncovered part with the fill colour first.
TEST(MirrorAboutAxisInto, ReflectsOneSideOfTheAxis) {
    InitImageCore();
    C_Image source;
    MakeGrey(source, 4, 4, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33});
    struct Case {
        const char* name;
        double angle, shiftX;
        int fast;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        // Row 2 lies on the axis and maps onto itself; row 3 takes row 1.
        {"horizontal", 0.0, 0.0, 0, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 10, 11, 12, 13}},
        // A vertical axis at x = 2: the left side takes the right; column 0
        // would reflect to x = 4, outside the picture, and stays.
        {"vertical", 90.0, 0.0, 0, {0, 3, 2, 3, 10, 13, 12, 13, 20, 23, 22, 23, 30, 33, 32, 33}},
        {"fast", 0.0, 0.0, 1, {0, 0, 2, 2, 0, 0, 2, 2, 20, 20, 22, 22, 20, 20, 22, 22}},
        // Shifted right by 1: column 0 is the fill (index 255), then the
        // picture; reflected pixels read x - 1 + 0.5 cut toward zero, so
        // column 0 of the lower half reads source column 0.
        {"shifted", 0.0, 25.0, 0, {255, 0, 1, 2, 255, 10, 11, 12, 20, 20, 21, 22, 10, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image destination;
        ASSERT_NE(source.MirrorAboutAxisInto(destination, 50.0, 50.0, c.angle, c.shiftX, 0.0,
                                             RGB(255, 255, 255), c.fast, 0, 1),
                  0);
        EXPECT_EQ(Pixels(destination), c.expected);
    }
}

// Scale 2 shows each pattern pixel twice as wide, 0.5 every second one;
// negative coordinates wrap to the far side; 90 degrees reads columns as
// rows; a scale of 0 or below is refused with the image untouched.
TEST(FillRotatedTiles, ScalesAnglesAndWrapping) {
    InitImageCore();
    BuildLookupTables();  // the alpha blend's products
    C_Image pattern;
    Make24(pattern, 4, 1, {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)});
    auto reds = [](const C_Image& image) {
        std::vector<int> values;
        const std::vector<int> bytes = Pixels(image);
        for (std::size_t i = 2; i < bytes.size(); i += 3)
            values.push_back(bytes[i]);
        return values;
    };
    struct Case {
        const char* name;
        double angle, scale;
        int originX;
        int rows;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"scale 1", 0.0, 1.0, 0, 1, {1, 2, 3, 4, 1, 2}},
        {"scale 2", 0.0, 2.0, 0, 1, {1, 1, 2, 2, 3, 3}},
        {"scale 0.5", 0.0, 0.5, 0, 1, {1, 3, 1, 3, 1, 3}},
        {"negative wraps", 0.0, 1.0, -2, 1, {3, 4, 1, 2, 3, 4}},
        {"zero scale refused", 0.0, 0.0, 0, 0, {9, 9, 9, 9, 9, 9}},
        {"negative scale refused", 0.0, -1.0, 0, 0, {9, 9, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        ASSERT_TRUE(image.Create(6, 1, true, nullptr, 0));
        image.FillColor(RGB(9, 9, 9));
        RotatedTileFill fill;
        fill.pattern = &pattern;
        fill.angle = c.angle;
        fill.scale = c.scale;
        fill.originX = c.originX;
        EXPECT_EQ(image.FillRotatedTiles(fill), c.rows);
        EXPECT_EQ(reds(image), c.expected);
    }

    // 90 degrees: (x, y) shows pattern (y mod 4, -x mod 1); alpha 0 keeps the
    // image, 255 puts the pattern in.
    C_Image image, alpha;
    ASSERT_TRUE(image.Create(2, 3, true, nullptr, 0));
    image.FillColor(RGB(9, 9, 9));
    MakeGrey(alpha, 4, 1, {255, 0, 255, 255});
    RotatedTileFill fill;
    fill.pattern = &pattern;
    fill.alpha = &alpha;
    fill.angle = 90.0;
    EXPECT_EQ(image.FillRotatedTiles(fill), 3);
    EXPECT_EQ(reds(image), (std::vector<int>{1, 1, 9, 9, 3, 3}));
}

}  // namespace rotate_sampling_test
