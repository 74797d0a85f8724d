#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "common/Random.h"
#include "effects/tests/ChildChecks.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/BlendTables.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/tests/ImageTestUtil.h"

namespace patterns_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The image core and the blend tables the effects mix through.
void InitPatterns() {
    static const bool done = (InitImageCore(), BuildLookupTables(), true);
    (void)done;
}

void MakeUniform(C_Image& image, int w, int h, COLORREF color) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    image.FillColor(color);
}

// A grey mask of the size: 0 in the left third, 128 in the middle, 255 on the right.
void MakeThirdsMask(C_Image& mask, int w, int h) {
    ASSERT_TRUE(mask.CreateGrey(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *mask.GetPixelAddress(x, y) = static_cast<BYTE>(x < w / 3 ? 0 : x < 2 * w / 3 ? 128 : 255);
}

std::vector<int> Pixel(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return image.Is24Bit() ? std::vector<int>{p[0], p[1], p[2]} : std::vector<int>{p[0]};
}

std::vector<int> Bgr(int b, int g, int r) {
    return {b, g, r};
}

std::vector<int> Grey(int v) {
    return {v, v, v};
}

// An effect run on an image in place: its result.
using Effect = std::function<int(C_Image&, const C_Image* mask)>;

// The effect through a partial mask equals the effect without one blended
// over the old pixels by the mask; through an empty mask nothing changes.
void ExpectMaskBlends(const C_Image& original, const Effect& effect) {
    int w = 0, h = 0;
    original.GetSize(w, h);
    C_Image plain, masked, empty, mask, zero;
    ASSERT_TRUE(plain.Copy(&original) && masked.Copy(&original) && empty.Copy(&original));
    MakeThirdsMask(mask, w, h);
    ASSERT_TRUE(zero.CreateGrey(w, h));
    ASSERT_NE(effect(plain, nullptr), 0);
    ASSERT_NE(effect(masked, &mask), 0);
    ASSERT_NE(effect(empty, &zero), 0);
    EXPECT_EQ(Pixels(empty), Pixels(original));
    EXPECT_NE(Pixels(plain), Pixels(original)) << "the fixture must show the effect";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE expected[3];
            BlendPixelBgr(expected, original.GetPixelAddress(x, y), plain.GetPixelAddress(x, y),
                          *mask.GetPixelAddress(x, y));
            ASSERT_EQ(Pixel(masked, x, y), Bgr(expected[0], expected[1], expected[2])) << x << ", " << y;
        }
}

// Position x of a source n wide repeated as forwards, backwards, forwards, ...
int MirrorPeriod(int x, int n) {
    const int m = ((x % (2 * n)) + 2 * n) % (2 * n);
    return m < n ? m : 2 * n - 1 - m;
}

}  // namespace

// ---- Symmetric Pattern ----

// Positions left of, inside and right of the source, several copies away,
// come from the alternately mirrored source; rows as columns.
TEST(SymmetricPattern, ReflectsWithTheEdgePixelsRepeated) {
    InitPatterns();
    C_Image row;
    ASSERT_TRUE(row.CreateGrey(5, 1));
    for (int x = 0; x < 5; ++x)
        *row.GetPixelAddress(x, 0) = static_cast<BYTE>(10 * x);
    C_Image out;
    ASSERT_EQ(out.SymmetricPattern(row, RECT{-2, 0, 7, 1}, nullptr), 1);
    EXPECT_EQ(Pixels(out), (std::vector<int>{10, 0, 0, 10, 20, 30, 40, 40, 30}));

    C_Image source;
    MakeCoordinates(source, 4, 3);
    for (const RECT rect : {RECT{-13, -8, 14, 9}, RECT{-100003, 70001, -99990, 70011}}) {
        ASSERT_EQ(out.SymmetricPattern(source, rect, nullptr), 1);
        ASSERT_EQ(SizeOf(out), CSize(rect.right - rect.left, rect.bottom - rect.top));
        for (int y = 0; y < rect.bottom - rect.top; ++y)
            for (int x = 0; x < rect.right - rect.left; ++x)
                ASSERT_EQ(Pixel(out, x, y),
                          Bgr(MirrorPeriod(rect.left + x, 4), MirrorPeriod(rect.top + y, 3), 7))
                    << rect.left << ": " << x << ", " << y;
    }
}

// The image is made like the source when it is empty or differs in size or
// depth; otherwise it keeps its own palette and colours and only its pixels change.
TEST(SymmetricPattern, RecreatesOnlyWhenSizeOrDepthDiffer) {
    InitPatterns();
    std::vector<RGBQUAD> sourceTable(4), ownTable(4);
    for (int i = 0; i < 4; ++i) {
        sourceTable[i] = {BYTE(i), BYTE(2 * i), BYTE(3 * i), 0};
        ownTable[i] = {BYTE(200 + i), 0, 0, 0};
    }
    C_Image source;
    ASSERT_TRUE(source.Create(3, 2, false, sourceTable.data(), 4));
    Fill(source, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *source.GetPixelAddress(x, y) %= 4;
    source.SetBackgroundIndex(2);

    C_Image fresh;  // empty: made like the source
    ASSERT_EQ(fresh.SymmetricPattern(source, RECT{0, 0, 3, 2}, nullptr), 1);
    EXPECT_FALSE(fresh.Is24Bit());
    EXPECT_EQ(Pixels(fresh), Pixels(source));
    EXPECT_EQ(fresh.GetPaletteColor(3), source.GetPaletteColor(3));
    EXPECT_EQ(fresh.GetBackgroundIndex(), 2);

    C_Image rgb;  // same size, other depth: remade as a palette image
    ASSERT_TRUE(rgb.Create(3, 2, true, nullptr, 0));
    ASSERT_EQ(rgb.SymmetricPattern(source, RECT{0, 0, 3, 2}, nullptr), 1);
    EXPECT_FALSE(rgb.Is24Bit());
    EXPECT_EQ(rgb.GetPaletteColor(3), source.GetPaletteColor(3));

    C_Image own;  // same size and depth: keeps its palette
    ASSERT_TRUE(own.Create(3, 2, false, ownTable.data(), 4));
    ASSERT_EQ(own.SymmetricPattern(source, RECT{0, 0, 3, 2}, nullptr), 1);
    EXPECT_EQ(Pixels(own), Pixels(source));
    EXPECT_EQ(own.GetPaletteColor(3), RGB(0, 0, 203));
}

TEST(SymmetricPattern, MasksAndItsOwnSource) {
    InitPatterns();
    C_Image source, image;
    MakeCoordinates(source, 5, 4);
    ASSERT_TRUE(image.Create(9, 6, true, nullptr, 0));
    Fill(image, 3);
    ExpectMaskBlends(image, [&](C_Image& target, const C_Image* mask) {
        return target.SymmetricPattern(source, RECT{-3, -1, 6, 5}, mask);
    });

    // Drawn into itself it reads the pixels as they were.
    C_Image self, expected;
    MakeCoordinates(self, 6, 4);
    ASSERT_EQ(expected.SymmetricPattern(self, RECT{-2, 1, 4, 5}, nullptr), 1);
    ASSERT_EQ(self.SymmetricPattern(self, RECT{-2, 1, 4, 5}, nullptr), 1);
    EXPECT_EQ(Pixels(self), Pixels(expected));
}

TEST(SymmetricPattern, RefusesWhatItCannotMakeAndKeepsTheImage) {
    InitPatterns();
    C_Image source, image, empty;
    MakeCoordinates(source, 3, 3);
    MakeCoordinates(image, 4, 4);
    const std::vector<int> before = Pixels(image);
    struct Case {
        const char* name;
        const C_Image* source;
        RECT rect;
    };
    for (const Case& c :
         {Case{"empty source", &empty, RECT{0, 0, 2, 2}}, Case{"no width", &source, RECT{2, 0, 2, 2}},
          Case{"upside down", &source, RECT{0, 3, 2, 1}},
          Case{"too large to allocate", &source, RECT{0, 0, 60000, 60000}},
          Case{"sides past an int", &source, RECT{-2000000000, 0, 2000000000, 1}}}) {
        EXPECT_EQ(image.SymmetricPattern(*c.source, c.rect, nullptr), 0) << c.name;
        EXPECT_EQ(Pixels(image), before) << c.name;
    }
}

// ---- Pattern tile (PasteTransformed) ----

// Base 100.01 % with full sides at angle 0 cuts the whole area (the sides
// run up and to the left of the base); the tile is it and its mirrors.
TEST(PasteTransformed, TileIsTheAreaAndItsMirrors) {
    InitPatterns();
    C_Image source, tile;
    MakeCoordinates(source, 8, 6);
    ASSERT_EQ(tile.PasteTransformed(source, 100.01, 100.01, 100, 100, 0, nullptr, nullptr), 1);
    ASSERT_EQ(SizeOf(tile), CSize(16, 12));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(Pixel(tile, x, y), Bgr(x < 8 ? x : 15 - x, y < 6 ? y : 11 - y, 7)) << x << ", " << y;

    // A rectangle argument limits the area.
    const CRect part(2, 1, 5, 3);
    ASSERT_EQ(tile.PasteTransformed(source, 100.01, 100.01, 100, 100, 0, nullptr, &part), 1);
    ASSERT_EQ(SizeOf(tile), CSize(6, 4));
    EXPECT_EQ(Pixel(tile, 0, 0), Bgr(2, 1, 7));
    EXPECT_EQ(Pixel(tile, 5, 3), Bgr(2, 1, 7));
    EXPECT_EQ(Pixel(tile, 2, 1), Bgr(4, 2, 7));
}

// A quarter turn: the rectangle's up side points right; the cut is turned
// back counter-clockwise before it is mirrored.
TEST(PasteTransformed, TurnedRectangleIsTurnedBack) {
    InitPatterns();
    C_Image source, tile;
    MakeCoordinates(source, 8, 6);
    // Base (4.8, 3.6), up side (3, 0), left side (0, -4): corners (4, 3),
    // (7, 3), (7, 0), (4, 0), so the cut is columns 4..6, rows 0..2.
    ASSERT_EQ(tile.PasteTransformed(source, 60, 60, 50, 50, 90, nullptr, nullptr), 1);
    ASSERT_EQ(SizeOf(tile), CSize(6, 6));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::vector<int> expected = Bgr(6 - y, x, 7);
            EXPECT_EQ(Pixel(tile, x, y), expected) << x << ", " << y;
            EXPECT_EQ(Pixel(tile, 5 - x, 5 - y), expected) << x << ", " << y;
        }
}

// With a mask the area is the mask's bounds and unselected pixels come in as
// the background colour.
TEST(PasteTransformed, MaskBoundsAndBackground) {
    InitPatterns();
    C_Image source, mask, tile;
    MakeCoordinates(source, 8, 6);
    source.SetBackgroundColor(RGB(90, 80, 70));
    ASSERT_TRUE(mask.CreateGrey(8, 6));
    ASSERT_TRUE(mask.MaskFromRect(2, 1, 6, 4, 255));
    *mask.GetPixelAddress(2, 1) = 0;
    ASSERT_EQ(tile.PasteTransformed(source, 100.01, 100.01, 100, 100, 0, &mask, nullptr), 1);
    ASSERT_EQ(SizeOf(tile), CSize(8, 6));
    EXPECT_EQ(Pixel(tile, 0, 0), Bgr(70, 80, 90));
    EXPECT_EQ(Pixel(tile, 1, 0), Bgr(3, 1, 7));
    EXPECT_EQ(Pixel(tile, 3, 2), Bgr(5, 3, 7));
}

TEST(PasteTransformed, FailuresKeepTheImage) {
    InitPatterns();
    C_Image source, empty, blank, image;
    MakeCoordinates(source, 8, 6);
    ASSERT_TRUE(blank.CreateGrey(8, 6));
    MakeCoordinates(image, 3, 3);
    const std::vector<int> before = Pixels(image);
    struct Case {
        const char* name;
        const C_Image* source;
        double width, height, angle;
        const C_Image* mask;
    };
    for (const Case& c :
         {Case{"empty source", &empty, 50, 50, 0, nullptr},
          Case{"mask selects nothing", &source, 50, 50, 0, &blank},
          Case{"no width", &source, 0.01, 50, 0, nullptr}, Case{"no height", &source, 50, 0, 0, nullptr},
          Case{"angle not a number", &source, 50, 50, kNaN, nullptr},
          Case{"infinite side", &source, kInf, 50, 0, nullptr},
          Case{"side past an int", &source, 1e12, 50, 0, nullptr},
          Case{"too large to allocate", &source, 1e6, 1e6, 0, nullptr}}) {
        EXPECT_EQ(image.PasteTransformed(*c.source, 60, 60, c.width, c.height, c.angle, c.mask, nullptr), 0)
            << c.name;
        EXPECT_EQ(Pixels(image), before) << c.name;
    }
}

// ---- Seamless Pattern ----

// Rows blend into the first ones from row H - c - 1 on (row 0 becomes it,
// row c is untouched); columns likewise; then the far ones are cut off.
TEST(SeamlessPattern, FadesTheFarEdgesIntoTheNearOnes) {
    InitPatterns();
    C_Image source;
    MakeCoordinates(source, 100, 100);

    C_Image rows;
    ASSERT_TRUE(rows.Copy(&source));
    ASSERT_EQ(rows.SeamlessPattern(0, 10), 1);
    ASSERT_EQ(SizeOf(rows), CSize(100, 90));
    for (int x : {0, 37, 99}) {
        EXPECT_EQ(Pixel(rows, x, 0), Bgr(x, 89, 7));
        EXPECT_EQ(Pixel(rows, x, 10), Bgr(x, 10, 7));
        // Row 5 by alpha trunc(0.5 x 255) = 127 toward row 94.
        EXPECT_EQ(Pixel(rows, x, 5), Bgr(x, BlendChannel(5, 94, 127), 7));
        EXPECT_EQ(Pixel(rows, x, 1), Bgr(x, BlendChannel(1, 90, 229), 7));
        EXPECT_EQ(Pixel(rows, x, 89), Bgr(x, 89, 7));
    }

    C_Image both;
    ASSERT_TRUE(both.Copy(&source));
    ASSERT_EQ(both.SeamlessPattern(10, 10), 1);
    ASSERT_EQ(SizeOf(both), CSize(90, 90));
    EXPECT_EQ(Pixel(both, 0, 0), Bgr(89, 89, 7));
    EXPECT_EQ(Pixel(both, 10, 0), Bgr(10, 89, 7));
    EXPECT_EQ(Pixel(both, 0, 10), Bgr(89, 10, 7));
    EXPECT_EQ(Pixel(both, 50, 50), Bgr(50, 50, 7));

    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(20, 4));
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 4; ++y)
            *grey.GetPixelAddress(x, y) = static_cast<BYTE>(10 * x + y);
    ASSERT_EQ(grey.SeamlessPattern(20, 0), 1);
    ASSERT_EQ(SizeOf(grey), CSize(16, 4));
    EXPECT_TRUE(grey.IsGrey());
    EXPECT_EQ(Pixel(grey, 0, 2), std::vector<int>{152});
    EXPECT_EQ(Pixel(grey, 2, 2), std::vector<int>{BlendChannel(22, 172, 127)});
}

TEST(SeamlessPattern, SizesAndRefusals) {
    InitPatterns();
    struct Case {
        int w, h, horizontal, vertical, result;
        CSize size;
    };
    for (const Case& c : {Case{10, 8, 0, 0, 1, CSize(10, 8)}, Case{10, 8, 15, 0, 1, CSize(8, 8)},
                          Case{10, 8, -30, 50, 1, CSize(10, 4)}, Case{1, 1, 49, 49, 1, CSize(1, 1)},
                          Case{10, 8, 95, 0, 0, CSize(10, 8)}, Case{10, 8, 0, 100, 0, CSize(10, 8)},
                          Case{10, 8, 2000000000, 0, 0, CSize(10, 8)}}) {
        C_Image image;
        MakeCoordinates(image, c.w, c.h);
        const std::vector<int> before = Pixels(image);
        EXPECT_EQ(image.SeamlessPattern(c.horizontal, c.vertical), c.result)
            << c.horizontal << ", " << c.vertical;
        EXPECT_EQ(SizeOf(image), c.size) << c.horizontal << ", " << c.vertical;
        if (c.result == 0 || c.size == CSize(c.w, c.h)) {
            EXPECT_EQ(Pixels(image), before) << c.horizontal << ", " << c.vertical;
        }
    }
    std::vector<RGBQUAD> table = GreyRamp(16);
    C_Image palette;
    ASSERT_TRUE(palette.Create(10, 10, false, table.data(), 16));
    EXPECT_EQ(palette.SeamlessPattern(10, 10), 0);
    EXPECT_EQ(SizeOf(palette), CSize(10, 10));
}

// ---- Weave ----

// 10 x 10 white: gap 1, strip 2, tiles 4 x 4 every 3 pixels from (-3, -3).
// The vertical tile's opacity rows are 127 255 255 127 / 0 ... / 0 ... /
// 127 255 255 127; the horizontal tile is it turned counter-clockwise.
TEST(Weave, WorkedOutPixels) {
    InitPatterns();
    C_Image image;
    MakeUniform(image, 10, 10, RGB(255, 255, 255));
    ASSERT_EQ(image.Weave(20, 100, RGB(255, 0, 0), 10, 100, RGB(0, 0, 0), nullptr, 0, nullptr, nullptr, 0),
              1);
    EXPECT_EQ(Pixel(image, 1, 1), Grey(255));       // middle of both strips: clear
    EXPECT_EQ(Pixel(image, 2, 1), Grey(255));       // horizontal tile, middle rows
    EXPECT_EQ(Pixel(image, 1, 0), Bgr(0, 0, 255));  // vertical strip's end
    EXPECT_EQ(Pixel(image, 0, 1), Bgr(0, 0, 255));  // horizontal strip's end
    EXPECT_EQ(Pixel(image, 0, 0), Grey(16));        // four gap corners at 127 over white
    EXPECT_EQ(Pixel(image, 9, 9), Grey(16));

    // Strip 3, tiles 5 x 5: the pairs of rows get 255, 153 and 51 along the
    // strip. The tile at (0, 0) is a horizontal strip: (1, 2) lies at 153 along
    // it, (2, 1) at 51.
    C_Image odd;
    MakeUniform(odd, 10, 10, RGB(255, 255, 255));
    ASSERT_EQ(odd.Weave(30, 100, RGB(255, 0, 0), 10, 100, RGB(0, 0, 0), nullptr, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Pixel(odd, 1, 2), Bgr(102, 102, 255));
    EXPECT_EQ(Pixel(odd, 2, 1), Bgr(204, 204, 255));

    // Strip colours from the stops: across the strip (column k of 2 has
    // entry 255 k / 2), or along it (the end pair has entry 255).
    C_GradientStops stops, reference;
    BYTE table[256 * 3];
    for (int rotated : {0, 1}) {
        C_Image woven;
        MakeUniform(woven, 10, 10, RGB(255, 255, 255));
        woven.SetForegroundColor(RGB(0, 0, 0));
        woven.SetBackgroundColor(RGB(255, 255, 255));
        reference.BuildTable(table, RGB(0, 0, 0), RGB(255, 255, 255));
        ASSERT_EQ(woven.Weave(20, 100, RGB(255, 0, 0), 10, 100, 0, nullptr, 0, &stops, nullptr, rotated), 1);
        auto entry = [&](int i) { return Bgr(table[3 * i], table[3 * i + 1], table[3 * i + 2]); };
        // The vertical strip from left to right, then the horizontal one
        // (its tile turned counter-clockwise) from bottom to top.
        EXPECT_EQ(Pixel(woven, 1, 0), entry(rotated ? 255 : 0)) << rotated;
        EXPECT_EQ(Pixel(woven, 2, 0), entry(rotated ? 255 : 127)) << rotated;
        EXPECT_EQ(Pixel(woven, 0, 2), entry(rotated ? 255 : 0)) << rotated;
        EXPECT_EQ(Pixel(woven, 0, 1), entry(rotated ? 255 : 127)) << rotated;
        EXPECT_EQ(stops.table, nullptr);
    }
}

TEST(Weave, MasksAndRefusals) {
    InitPatterns();
    C_Image image;
    ASSERT_TRUE(image.Create(23, 17, true, nullptr, 0));
    Fill(image, 5);
    ExpectMaskBlends(image, [](C_Image& target, const C_Image* mask) {
        return target.Weave(12.5, 80, RGB(20, 200, 90), 6, 60, RGB(9, 9, 9), mask, 0, nullptr, nullptr, 0);
    });

    std::vector<RGBQUAD> table = GreyRamp(16);
    C_Image palette, grey;
    ASSERT_TRUE(palette.Create(10, 10, false, table.data(), 16));
    ASSERT_TRUE(grey.CreateGrey(10, 10));
    Fill(palette, 1);
    Fill(grey, 2);
    for (C_Image* refused : {&palette, &grey}) {
        const std::vector<int> before = Pixels(*refused);
        EXPECT_EQ(refused->Weave(5, 100, 0, 2, 50, 0, nullptr, 0, nullptr, nullptr, 0), 0);
        EXPECT_EQ(Pixels(*refused), before);
    }
    const std::vector<int> before = Pixels(image);
    struct Case {
        const char* name;
        double width, gap;
    };
    for (const Case& c :
         {Case{"strip not a number", kNaN, 5}, Case{"gap infinite", 5, kInf},
          Case{"strip past an int", 1e12, 5}, Case{"tiles too large to allocate", 3e5, 3e5}}) {
        EXPECT_EQ(image.Weave(c.width, 100, 0, c.gap, 50, 0, nullptr, 0, nullptr, nullptr, 0), 0) << c.name;
        EXPECT_EQ(Pixels(image), before) << c.name;
    }
}

// ---- Mosaics ----

// Tile reduction 50 shows the middle half of each tile stretched over it.
TEST(MosaicAntique, TilesShowTheirMiddle) {
    InitPatterns();
    C_Image image, source;
    MakeCoordinates(source, 8, 4);
    ASSERT_TRUE(image.Copy(&source));
    ASSERT_EQ(image.MosaicAntique(2, 1, 50, 0, 100, nullptr), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Pixel(image, x, y), Bgr((x / 4) * 4 + 1 + (x % 4) / 2, 1 + y / 2, 7)) << x << ", " << y;

    // Reduction 0 keeps every tile; odd grids and degenerate counts too.
    for (const CSize grid : {CSize(3, 2), CSize(7, 5), CSize(0, -4), CSize(50, 50)}) {
        ASSERT_TRUE(image.Copy(&source));
        ASSERT_EQ(image.MosaicAntique(grid.cx, grid.cy, 0, 0, 100, nullptr), 1);
        EXPECT_EQ(Pixels(image), Pixels(source)) << grid.cx << " x " << grid.cy;
    }
}

// Grout lies right of and below every tile (steps of tile + grout); each
// grout pixel at full opacity is a sample of its strip darkened by one value
// in all three channels, clamped at 0 (1..64 for a strip's first pixel,
// whose sample no grout has touched yet).
TEST(MosaicAntique, GroutStripsAreDarkenedSamples) {
    InitPatterns();
    C_Image image, original;
    MakeUniform(original, 11, 9, RGB(100, 180, 255));
    ASSERT_TRUE(image.Copy(&original));
    // Tiles 3 x 2 with grout 1: tiles at x = 0, 4, 8 and y = 0, 3, 6.
    ASSERT_EQ(image.MosaicAntique(3, 4, 0, 1, 100, nullptr), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) {
            const std::vector<int> p = Pixel(image, x, y);
            const bool grout = x % 4 == 3 || y % 3 == 2;
            if (!grout) {
                EXPECT_EQ(p, Bgr(255, 180, 100)) << x << ", " << y;
                continue;
            }
            const int k = 255 - p[0];
            EXPECT_GE(k, 1) << x << ", " << y;
            EXPECT_EQ(p, Bgr(255 - k, std::max(180 - k, 0), std::max(100 - k, 0))) << x << ", " << y;
        }
    for (const CPoint first : {CPoint(3, 0), CPoint(0, 2), CPoint(7, 3), CPoint(8, 8)})
        EXPECT_LE(255 - Pixel(image, first.x, first.y)[0], 64) << first.x << ", " << first.y;

    // Opacity 0 leaves the grout as it was.
    ASSERT_TRUE(image.Copy(&original));
    ASSERT_EQ(image.MosaicAntique(3, 4, 0, 1, 0, nullptr), 1);
    EXPECT_EQ(Pixels(image), Pixels(original));
}

// The generator's order on a 7 x 2 image with tiles 3 x 1 (at x = 0 and 4)
// and grout 1: seed, the four pairs of the strip below a tile, the one pair
// of the strip to its right, then per tile its right strip and its lower
// strip, one darkening value a pixel.
TEST(MosaicAntique, GroutFollowsTheGeneratorInOrder) {
    InitPatterns();
    constexpr int W = 7;
    C_Image image;
    ASSERT_TRUE(image.Create(W, 2, true, nullptr, 0));
    std::vector<std::vector<int>> expected(2 * W);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < W; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(70 + 25 * x);
            p[1] = static_cast<BYTE>(40 + 50 * y + x);
            p[2] = static_cast<BYTE>(20 * x);
            expected[y * W + x] = Bgr(p[0], p[1], p[2]);
        }
    SetRandomSeed(165731);
    CPoint below[4];
    for (CPoint& pair : below) {
        pair.x = RandomInt(4);
        pair.y = RandomInt(1);
    }
    CPoint right;
    right.x = RandomInt(1);
    right.y = RandomInt(1);
    auto grout = [&](int x, int y, int sx, int sy) {
        const int k = RandomInt(64) - 64;
        const std::vector<int> sample = expected[sy * W + std::min(sx, W - 1)];
        expected[y * W + x] =
            Bgr(std::max(sample[0] + k, 0), std::max(sample[1] + k, 0), std::max(sample[2] + k, 0));
    };
    grout(3, 0, 3 + right.x, right.y);
    for (int i = 0; i < 4; ++i)
        grout(i, 1, below[i].x, 1 + below[i].y);
    for (int i = 0; i < 3; ++i)
        grout(4 + i, 1, 4 + below[i].x, 1 + below[i].y);
    ASSERT_EQ(image.MosaicAntique(2, 2, 0, 1, 100, nullptr), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(Pixel(image, x, y), expected[y * W + x]) << x << ", " << y;
}

// Both mosaics reseed: two runs give the same grout, whatever the generator
// held before, and leave it in the same state.
TEST(Mosaics, RunsRepeat) {
    InitPatterns();
    C_Image source;
    ASSERT_TRUE(source.Create(41, 29, true, nullptr, 0));
    Fill(source, 9);
    const std::vector<Effect> effects = {
        [](C_Image& image, const C_Image* mask) { return image.MosaicAntique(6, 5, 30, 2, 70, mask); },
        [](C_Image& image, const C_Image* mask) { return image.MosaicGlass(6, 5, 60, 0, 2, 70, mask); },
    };
    for (std::size_t i = 0; i < effects.size(); ++i) {
        C_Image first, second;
        ASSERT_TRUE(first.Copy(&source) && second.Copy(&source));
        SetRandomSeed(5);
        ASSERT_EQ(effects[i](first, nullptr), 1);
        const int after = RandomInt(1000000);
        SetRandomSeed(77);
        ASSERT_EQ(effects[i](second, nullptr), 1);
        EXPECT_EQ(Pixels(first), Pixels(second)) << i;
        EXPECT_EQ(RandomInt(1000000), after) << i;
        ExpectMaskBlends(source, effects[i]);
    }
}

// With curvature 100 and one tile per row the view is the image itself; tile
// row Y shows the view from row ((th / 2 + 1 + Y) x (H - th)) / H.
TEST(MosaicGlass, TilesAreWindowsOfTheView) {
    InitPatterns();
    C_Image source, image;
    MakeCoordinates(source, 8, 20);
    ASSERT_TRUE(image.Copy(&source));
    ASSERT_EQ(image.MosaicGlass(1, 2, 100, 0, 0, 100, nullptr), 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(Pixel(image, x, y), Bgr(x, y < 10 ? 3 + y : 8 + (y - 10), 7)) << x << ", " << y;

    // Below curvature 45 the view shrinks to one tile: every tile shows the
    // whole picture (dark left half, light right half).
    C_Image halves;
    ASSERT_TRUE(halves.Create(40, 20, true, nullptr, 0));
    halves.FillColor(RGB(255, 255, 255));
    halves.FillRectRgb(RGB(0, 0, 0), 0, 0, 20, 20);
    ASSERT_EQ(halves.MosaicGlass(4, 2, 30, 0, 0, 100, nullptr), 1);
    for (int tile = 0; tile < 4; ++tile)
        for (int y : {1, 12}) {
            EXPECT_LT(Pixel(halves, tile * 10 + 1, y)[0], 64) << tile;
            EXPECT_GT(Pixel(halves, tile * 10 + 8, y)[0], 192) << tile;
        }

    // Edge curvature pinches the view by 10 x its value.
    C_Image pinched, expected;
    ASSERT_TRUE(pinched.Create(16, 12, true, nullptr, 0));
    Fill(pinched, 4);
    ASSERT_TRUE(expected.Copy(&pinched));
    ASSERT_EQ(expected.Deform(2, 50, nullptr, nullptr, 0), 1);
    ASSERT_EQ(pinched.MosaicGlass(1, 1, 100, 5, 0, 100, nullptr), 1);
    EXPECT_EQ(Pixels(pinched), Pixels(expected));
}

TEST(Mosaics, RefusalsAndFailedAllocationsKeepTheImage) {
    InitPatterns();
    std::vector<RGBQUAD> table = GreyRamp(16);
    C_Image palette, grey, image, large;
    ASSERT_TRUE(palette.Create(10, 10, false, table.data(), 16));
    ASSERT_TRUE(grey.CreateGrey(10, 10));
    ASSERT_TRUE(image.Create(10, 10, true, nullptr, 0));
    ASSERT_TRUE(large.Create(300, 300, true, nullptr, 0));
    Fill(palette, 1);
    Fill(grey, 2);
    Fill(image, 3);
    Fill(large, 4);
    struct Case {
        const char* name;
        C_Image* image;
        Effect effect;
    };
    const std::vector<Case> cases = {
        {"antique on palette", &palette,
         [](C_Image& i, const C_Image*) { return i.MosaicAntique(3, 3, 20, 1, 50, nullptr); }},
        {"glass on grey", &grey,
         [](C_Image& i, const C_Image*) { return i.MosaicGlass(3, 3, 60, 0, 1, 50, nullptr); }},
        {"grout table past an int", &image,
         [](C_Image& i, const C_Image*) { return i.MosaicAntique(3, 3, 20, 50000, 50, nullptr); }},
        {"glass grout table past an int", &image,
         [](C_Image& i, const C_Image*) { return i.MosaicGlass(3, 3, 60, 0, 50000, 50, nullptr); }},
        {"view too large to allocate", &large,
         [](C_Image& i, const C_Image*) { return i.MosaicGlass(1, 1, 45, 0, 0, 50, nullptr); }},
    };
    for (const Case& c : cases) {
        const std::vector<int> before = Pixels(*c.image);
        EXPECT_EQ(c.effect(*c.image, nullptr), 0) << c.name;
        EXPECT_EQ(Pixels(*c.image), before) << c.name;
    }
}

// ---- Blinds ----

// A 1 x 9 column at size 100 % (one repeat), angle 0, opacity 100, black over
// white: the position climbs 32 a row from 0 to 256 (255), and the solid
// opacity table is 255 - p with its first three entries 32, 64 and 128.
TEST(Blinds, PositionsAndOpacities) {
    InitPatterns();
    struct Case {
        const char* name;
        int w, h;
        double size, angle;
        std::vector<int> grey;  // the blue byte, row by row (or column by column)
    };
    const std::vector<Case> cases = {
        {"one ramp down", 1, 9, 100, 0, {223, 32, 64, 96, 128, 160, 192, 224, 255}},
        // Size 50 %: stripe 4, two repeats: 0, 64, 128, 192, 0, 64, ..., 255.
        {"two repeats", 1, 9, 50, 0, {223, 64, 128, 192, 223, 64, 128, 192, 255}},
        {"quarter turn runs right to left", 9, 1, 100, 90, {255, 224, 192, 160, 128, 96, 64, 32, 223}},
        {"one pixel takes the centre", 1, 1, 5, 0, {128}},
        {"angle not a number takes the centre", 1, 3, 100, kNaN, {128, 128, 128}},
        {"size past the image: no repeat", 1, 3, kInf, 0, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        C_Image image;
        MakeUniform(image, c.w, c.h, RGB(255, 255, 255));
        ASSERT_EQ(image.Blinds(c.size, c.angle, 100, RGB(0, 0, 0), nullptr, nullptr, 0, 0, 0, nullptr), 1)
            << c.name;
        std::vector<int> blue;
        for (int i = 0; i < c.w * c.h; ++i)
            blue.push_back(Pixel(image, c.w == 1 ? 0 : i, c.w == 1 ? i : 0)[0]);
        EXPECT_EQ(blue, c.grey) << c.name;
    }
    // A 1 x 257 column shows every position once (p = y, the last 255):
    // black over white leaves 255 minus the opacity table.
    C_Image column;
    MakeUniform(column, 1, 257, RGB(255, 255, 255));
    ASSERT_EQ(column.Blinds(100, 0, 100, RGB(0, 0, 0), nullptr, nullptr, 0, 0, 0, nullptr), 1);
    for (int y = 0; y < 257; ++y) {
        const int p = std::min(y, 255);
        const int opacity = p == 0 ? 32 : p == 1 ? 64 : p == 2 ? 128 : 255 - p;
        ASSERT_EQ(Pixel(column, 0, y), Grey(255 - opacity)) << y;
    }
    // Opacity scales the table: 50 % is 128, m(128, 255 - 128) = 64.
    C_Image half;
    MakeUniform(half, 1, 1, RGB(255, 255, 255));
    ASSERT_EQ(half.Blinds(5, 0, 50, RGB(0, 0, 0), nullptr, nullptr, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(Pixel(half, 0, 0), Grey(191));
}

// Gradient mode takes the colours of the gradient tables (inverted or not)
// and, when asked, their opacities scaled by the opacity.
TEST(Blinds, GradientColoursAndOpacities) {
    InitPatterns();
    C_GradientStops colors, opacities;
    opacities.count = 2;
    opacities.kinds[0] = opacities.kinds[1] = 2;
    opacities.colors[0] = RGB(255, 255, 255);
    opacities.colors[1] = RGB(40, 40, 40);
    for (int inverted : {0, 1})
        for (int useOpacities : {0, 1}) {
            C_Image image;
            MakeUniform(image, 1, 9, RGB(10, 20, 30));
            image.SetForegroundColor(RGB(255, 0, 0));
            image.SetBackgroundColor(RGB(0, 0, 255));
            ASSERT_EQ(image.Blinds(100, 0, 80, 0, &colors, &opacities, 1, inverted, useOpacities, nullptr),
                      1);
            C_GradientStops c, o;
            c.Copy(colors);
            o.Copy(opacities);
            BYTE table[256 * 3], alpha[256];
            BuildGradientTables(&c, &o, table, alpha, RGB(255, 0, 0), RGB(0, 0, 255), inverted, useOpacities);
            const int op = 204;  // 80 %
            for (int y : {1, 4, 6}) {
                const int p = 32 * y;
                const int a =
                    useOpacities ? pixel_blend::Multiply(op, alpha[p]) : pixel_blend::Multiply(op, 255 - p);
                BYTE expected[3];
                const BYTE old[3] = {30, 20, 10};
                BlendPixelBgr(expected, old, table + 3 * p, a);
                EXPECT_EQ(Pixel(image, 0, y), Bgr(expected[0], expected[1], expected[2]))
                    << inverted << useOpacities << " row " << y;
            }
            EXPECT_EQ(colors.table, nullptr);
        }
}

TEST(Blinds, MasksAndOtherDepths) {
    InitPatterns();
    C_Image image;
    ASSERT_TRUE(image.Create(31, 13, true, nullptr, 0));
    Fill(image, 6);
    ExpectMaskBlends(image, [](C_Image& target, const C_Image* mask) {
        return target.Blinds(10, 30, 70, RGB(200, 10, 60), nullptr, nullptr, 0, 0, 0, mask);
    });
    std::vector<RGBQUAD> table = GreyRamp(16);
    C_Image palette, grey, empty;
    ASSERT_TRUE(palette.Create(10, 10, false, table.data(), 16));
    ASSERT_TRUE(grey.CreateGrey(10, 10));
    Fill(palette, 1);
    Fill(grey, 2);
    for (C_Image* other : {&palette, &grey}) {
        const std::vector<int> before = Pixels(*other);
        EXPECT_EQ(other->Blinds(5, 0, 100, 0, nullptr, nullptr, 0, 0, 0, nullptr), 1);
        EXPECT_EQ(Pixels(*other), before);
    }
    EXPECT_EQ(empty.Blinds(5, 0, 100, 0, nullptr, nullptr, 0, 0, 0, nullptr), 1);
    EXPECT_FALSE(empty.IsValid());
}

// ---- Bands ----

namespace {

// The threaded engines on odd sizes, with and without masks.
std::uint64_t PatternDigest() {
    C_Image source, grey, mask, out;
    if (!source.Create(1001, 333, true, nullptr, 0) || !grey.CreateGrey(517, 301) ||
        !mask.CreateGrey(1003, 335))
        return 0;
    Fill(source, 1);
    Fill(grey, 2);
    Fill(mask, 3);
    std::uint64_t digest = 1469598103934665603ull;
    if (!out.SymmetricPattern(source, RECT{-517, 120, 486, 455}, nullptr))
        return 0;
    digest = PixelDigest(out, digest);
    if (!out.SymmetricPattern(grey, RECT{300, -40, 1303, 295}, &mask))
        return 0;
    digest = PixelDigest(out, digest);
    if (!out.PasteTransformed(source, 40, 70, 30, 45, 33, nullptr, nullptr))
        return 0;
    digest = PixelDigest(out, digest);
    C_GradientStops stops;
    for (const C_Image* m : {static_cast<const C_Image*>(nullptr), static_cast<const C_Image*>(&mask)}) {
        if (!out.Copy(&source) ||
            !out.Blinds(3.5, 21, 80, RGB(1, 2, 3), &stops, nullptr, m != nullptr, 0, 0, m))
            return 0;
        digest = PixelDigest(out, digest);
    }
    return digest;
}

}  // namespace

// Bands never change a byte: children limited to one thread and to three
// compute what this process computes.
TEST(PatternsDeathTest, OneThreadOrManyGiveTheSameBytes) {
    InitPatterns();
    const std::uint64_t digest = PatternDigest();
    EXPECT_SAME_DIGEST_ON_THREADS(digest, 1);
    EXPECT_SAME_DIGEST_ON_THREADS(digest, 3);
}

namespace {

// With no memory to be had: 0 when every effect answered 0 and left the
// image as it was.
int RunWithoutMemory() {
    C_Image image, mask, source, tile;
    if (!image.Create(40, 30, true, nullptr, 0) || !mask.CreateGrey(40, 30) ||
        !source.Create(9, 7, true, nullptr, 0))
        return 2;
    Fill(image, 1);
    Fill(source, 2);
    mask.FillBits(200);
    const std::uint64_t before = PixelDigest(image);
    if (!LimitAddressSpace(0))
        return 3;
    int results = 0;
    for (const C_Image* m : {static_cast<const C_Image*>(nullptr), static_cast<const C_Image*>(&mask)}) {
        results += image.SymmetricPattern(source, RECT{-3, -2, 37, 28}, m);
        results += tile.PasteTransformed(source, 50, 50, 30, 30, 20, m, nullptr);
        results += image.Weave(10, 80, 0, 5, 50, 0, m, 0, nullptr, nullptr, 0);
        results += image.MosaicAntique(5, 5, 30, 1, 50, m);
        results += image.MosaicGlass(5, 5, 60, 3, 1, 50, m);
        results += image.Blinds(10, 30, 80, 0, nullptr, nullptr, 0, 0, 0, m);
    }
    results += image.SeamlessPattern(10, 10);
    return results == 0 && PixelDigest(image) == before && !tile.IsValid() ? 0 : 1;
}

}  // namespace

// When no work image or table can be had every effect answers 0 and leaves
// the image as it was.
TEST(PatternsDeathTest, FailedAllocationsChangeNothing) {
    InitPatterns();
    EXPECT_IN_ONE_THREAD_CHILD({
        InitPatterns();
        std::_Exit(RunWithoutMemory());
    });
}

}  // namespace patterns_test
