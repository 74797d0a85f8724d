#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "effects/Deformations.h"
#include "effects/tests/ChildChecks.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/tests/ImageTestUtil.h"

namespace deformations_test {

namespace {

// The image core, and the blend tables that masks mix pixels with.
void Init() {
    InitImageCore();
    static const bool tables = (BuildLookupTables(), true);
    (void)tables;
}

enum class Kind { Rgb, Grey, Palette };

const char* Name(Kind kind) {
    return kind == Kind::Rgb ? "24-bit" : kind == Kind::Grey ? "grey" : "palette";
}

// A picture whose neighbouring bytes differ; palette images use 16 coloured
// entries. The background is colour (1, 2, 3) or index 15.
void MakePicture(C_Image& image, Kind kind, int w, int h) {
    if (kind == Kind::Rgb) {
        ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
        image.SetBackgroundColor(RGB(3, 2, 1));
    } else if (kind == Kind::Grey) {
        ASSERT_TRUE(image.CreateGrey(w, h));
        image.SetBackgroundIndex(15);
    } else {
        std::vector<RGBQUAD> table(16);
        for (int i = 0; i < 16; ++i)
            table[i] = {BYTE(i * 16), BYTE(255 - i * 9), BYTE(i * 5), 0};
        ASSERT_TRUE(image.Create(w, h, false, table.data(), 16));
        image.SetBackgroundIndex(15);
    }
    const int n = kind == Kind::Rgb ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < w * n; ++x)
            p[x] = static_cast<BYTE>(kind == Kind::Palette ? (x * 3 + y * 5) % 15
                                                           : (x * 37 + y * 91 + (x * y) % 7) % 15 * 16);
    }
}

std::vector<int> Pixel(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return std::vector<int>(p, p + (image.Is24Bit() ? 3 : 1));
}

std::vector<int> Background(const C_Image& image) {
    if (!image.Is24Bit())
        return {15};
    return {1, 2, 3};
}

std::vector<int> Row(const C_Image& image, int y) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::vector<int> row;
    for (int x = 0; x < w; ++x)
        for (int v : Pixel(image, x, y))
            row.push_back(v);
    return row;
}

}  // namespace

TEST(DeformParams, TableRowsAndTypesOutsideIt) {
    struct Case {
        int type, hasDialog, minimum, maximum, defaultAmount;
    };
    for (const Case& c :
         {Case{0, 0, 0, 0, 0}, Case{1, 1, 2, 10, 5}, Case{2, 1, 0, 100, 50}, Case{7, 1, 0, 100, 50},
          Case{8, 1, 0, 100, 75}, Case{11, 1, 0, 100, 75}, Case{12, 0, 0, 0, 0}, Case{16, 0, 0, 0, 0},
          Case{17, 0, 0, 0, 0}, Case{-1, 0, 0, 0, 0}}) {
        int minimum = -9, maximum = -9, defaultAmount = -9;
        EXPECT_EQ(C_Image::GetDeformParams(c.type, minimum, maximum, defaultAmount), c.hasDialog) << c.type;
        EXPECT_EQ(minimum, c.minimum) << c.type;
        EXPECT_EQ(maximum, c.maximum) << c.type;
        EXPECT_EQ(defaultAmount, c.defaultAmount) << c.type;
    }
}

TEST(DeformParams, ParameterRunsFromLowToHigh) {
    struct Case {
        int type, amount;
        double p;
    };
    for (const Case& c : {Case{2, 0, 0.09817477042468103}, Case{3, 100, 1.5707963267948966},
                          Case{4, 50, 0.09817477042468103 + (1.5707963267948966 - 0.09817477042468103) * 0.5},
                          Case{9, 75, 75.0}, Case{1, 5, 2.4}}) {
        DeformSample s;
        SetDeformParameter(s, c.type, c.amount);
        EXPECT_DOUBLE_EQ(s.p, c.p) << c.type;
        EXPECT_EQ(s.sinP, std::sin(s.p));
        EXPECT_EQ(s.twoSinP, 2 * std::sin(s.p));
        EXPECT_EQ(s.tanP, std::tan(s.p));
        EXPECT_EQ(s.twoTanP, 2 * std::tan(s.p));
    }
    DeformSample untouched;
    untouched.p = 7;
    SetDeformParameter(untouched, 17, 50);
    EXPECT_EQ(untouched.p, 7);
}

// Pinch, punch and the cylinders keep the rectangle's corners and centre in place.
TEST(DeformMapping, ProfilesKeepTheEndsAndTheMiddle) {
    for (int type = 2; type <= 7; ++type)
        for (int amount : {0, 50, 100}) {
            DeformSample s;
            s.W = 7;
            s.H = 4;
            SetDeformParameter(s, type, amount);
            for (double x : {0.0, 3.5, 7.0})
                for (double y : {0.0, 2.0, 4.0}) {
                    s.x = x;
                    s.y = y;
                    kDeformMappings[type](s);
                    EXPECT_NEAR(s.outX, x, 1e-12) << type << " " << amount << " " << x << "," << y;
                    EXPECT_NEAR(s.outY, y, 1e-12) << type << " " << amount << " " << x << "," << y;
                }
        }
}

// Skews, perspectives at 50 and type 1 change no pixel of any kind of image.
TEST(Deform, NeutralAmountsLeaveTheImageUnchanged) {
    Init();
    struct Case {
        int type, amount;
    };
    for (Kind kind : {Kind::Rgb, Kind::Grey, Kind::Palette})
        for (const Case& c : {Case{1, 5}, Case{8, 50}, Case{9, 50}, Case{10, 50}, Case{11, 50}}) {
            SCOPED_TRACE(testing::Message() << Name(kind) << " type " << c.type);
            C_Image image;
            MakePicture(image, kind, 9, 6);
            C_Image expected;
            MakePicture(expected, kind, 9, 6);
            ASSERT_EQ(image.Deform(c.type, c.amount, nullptr, nullptr, 0), 1);
            EXPECT_EQ(Pixels(image), Pixels(expected));
        }
}

// Horizontal skew at 100 moves the top row by W / 2 to the left and the
// bottom row to the right (position -1 still counts as inside); vertical skew of a one-pixel-wide column
// (W = 1, not 0) moves it up by H / 2.
TEST(Deform, SkewsMoveWholePixels) {
    Init();
    for (Kind kind : {Kind::Rgb, Kind::Grey, Kind::Palette}) {
        SCOPED_TRACE(Name(kind));
        C_Image source, image;
        MakePicture(source, kind, 5, 3);
        MakePicture(image, kind, 5, 3);
        ASSERT_EQ(image.Deform(10, 100, nullptr, nullptr, 0), 1);
        const std::vector<int> bg = Background(image);
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(Pixel(image, x, 0), x + 2 < 5 ? Pixel(source, x + 2, 0) : bg) << x;
            EXPECT_EQ(Pixel(image, x, 1), Pixel(source, x, 1)) << x;
            // Position -1 still takes the first column (at full weight).
            EXPECT_EQ(Pixel(image, x, 2), x - 2 >= -1 ? Pixel(source, std::max(x - 2, 0), 2) : bg) << x;
        }

        C_Image column;
        MakePicture(column, kind, 1, 5);
        MakePicture(source, kind, 1, 5);
        ASSERT_EQ(column.Deform(11, 100, nullptr, nullptr, 0), 1);
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(Pixel(column, 0, y), y + 2 < 5 ? Pixel(source, 0, y + 2) : bg) << y;
    }
}

// Horizontal skew at 75 moves the top row by half a pixel: 24-bit images mix
// neighbours with 8-bit weights, and a neighbour outside the rectangle gives
// its weight to the one inside; 8-bit images take the nearest pixel.
TEST(Deform, HalfPixelPositionsAtTheRectangleEdges) {
    Init();
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(3, 3, true, nullptr, 0));
    const int values[3] = {10, 101, 200};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < 3; ++k)
                rgb.GetPixelAddress(x, y)[k] = static_cast<BYTE>(values[x] + k);
    ASSERT_EQ(rgb.Deform(10, 75, nullptr, nullptr, 0), 1);
    // Top row samples x + 0.5, bottom row x - 0.5.
    EXPECT_EQ(Row(rgb, 0), (std::vector<int>{55, 56, 57, 150, 151, 152, 200, 201, 202}));
    EXPECT_EQ(Row(rgb, 1), (std::vector<int>{10, 11, 12, 101, 102, 103, 200, 201, 202}));
    EXPECT_EQ(Row(rgb, 2), (std::vector<int>{10, 11, 12, 55, 56, 57, 150, 151, 152}));

    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(3, 3));
    grey.SetBackgroundIndex(7);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            *grey.GetPixelAddress(x, y) = static_cast<BYTE>(values[x]);
    ASSERT_EQ(grey.Deform(10, 75, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Row(grey, 0), (std::vector<int>{101, 200, 7}));
    EXPECT_EQ(Row(grey, 2), (std::vector<int>{10, 101, 200}));
}

// The ellipse inscribed in the rectangle fills it: on the top row only the
// centre maps inside, the middle row keeps its ends, the corners take the
// background. The right and bottom ends land 1e-12 short of their pixel, so
// 24-bit images mix in 1/256 of the neighbour.
TEST(Deform, EllipseFillsTheRectangle) {
    Init();
    for (Kind kind : {Kind::Rgb, Kind::Palette}) {
        SCOPED_TRACE(Name(kind));
        C_Image source, image;
        MakePicture(source, kind, 5, 5);
        MakePicture(image, kind, 5, 5);
        ASSERT_EQ(image.Deform(0, 0, nullptr, nullptr, 0), 1);
        const std::vector<int> bg = Background(image);
        for (int x : {0, 1, 3, 4}) {
            EXPECT_EQ(Pixel(image, x, 0), bg) << x;
            EXPECT_EQ(Pixel(image, x, 4), bg) << x;
        }
        for (CPoint p : {CPoint(2, 0), CPoint(0, 2), CPoint(2, 2), CPoint(4, 2), CPoint(2, 4)}) {
            const std::vector<int> got = Pixel(image, p.x, p.y), want = Pixel(source, p.x, p.y);
            for (std::size_t k = 0; k < got.size(); ++k)
                EXPECT_NEAR(got[k], want[k], kind == Kind::Rgb && (p.x == 4 || p.y == 4) ? 1 : 0)
                    << p.x << "," << p.y;
        }
    }
}

// Perspective at 0 and 100: the far side's positions run off to about 1e12
// (and at the very edge to infinity); they count as outside. The near side
// is untouched.
TEST(Deform, PerspectiveAtTheEndsOfTheRange) {
    Init();
    for (Kind kind : {Kind::Rgb, Kind::Grey})
        for (int type : {8, 9})
            for (int amount : {0, 100}) {
                SCOPED_TRACE(testing::Message() << Name(kind) << " type " << type << " amount " << amount);
                C_Image source, image;
                MakePicture(source, kind, 7, 7);
                MakePicture(image, kind, 7, 7);
                ASSERT_EQ(image.Deform(type, amount, nullptr, nullptr, 0), 1);
                const int squeezed = amount == 0 ? 0 : 6, kept = 6 - squeezed;
                for (int i = 0; i < 7; ++i) {
                    const CPoint far = type == 8 ? CPoint(squeezed, i) : CPoint(i, squeezed);
                    const CPoint near = type == 8 ? CPoint(kept, i) : CPoint(i, kept);
                    if (i != 3) {
                        EXPECT_EQ(Pixel(image, far.x, far.y), Background(image)) << i;
                    }
                    EXPECT_EQ(Pixel(image, near.x, near.y), Pixel(source, near.x, near.y)) << i;
                }
            }
}

// Fast mode computes the even rows and columns of the rectangle (counted
// from its corner) as a full run does and copies the rest.
TEST(Deform, FastFlagCopiesOddRowsAndColumns) {
    Init();
    const RECT rect = {1, 2, 9, 9};  // odd corner, 8 x 7
    for (Kind kind : {Kind::Rgb, Kind::Palette})
        for (int type : {0, 2, 8, 12, 15}) {
            SCOPED_TRACE(testing::Message() << Name(kind) << " type " << type);
            C_Image source, full, fast;
            MakePicture(source, kind, 11, 10);
            MakePicture(full, kind, 11, 10);
            MakePicture(fast, kind, 11, 10);
            ASSERT_EQ(full.Deform(type, 30, nullptr, &rect, 0), 1);
            ASSERT_EQ(fast.Deform(type, 30, nullptr, &rect, 1), 1);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 11; ++x) {
                    const int i = y - rect.top, j = x - rect.left;
                    if (i < 0 || j < 0 || x >= rect.right || y >= rect.bottom) {
                        EXPECT_EQ(Pixel(fast, x, y), Pixel(source, x, y)) << x << "," << y;
                    } else if (i % 2 == 1) {
                        EXPECT_EQ(Pixel(fast, x, y), Pixel(fast, x, y - 1)) << x << "," << y;
                    } else if (j % 2 == 1) {
                        EXPECT_EQ(Pixel(fast, x, y), Pixel(fast, x - 1, y)) << x << "," << y;
                    } else if (type < 13) {  // the polygons sample nearest pixels in fast mode
                        EXPECT_EQ(Pixel(fast, x, y), Pixel(full, x, y)) << x << "," << y;
                    }
                }
        }
}

// Triangle on a 4 x 2 rectangle: the top row is squeezed to 2.5 pixels
// (factor 1.6 about x = 2: positions -1.2, 0.4, 2, 3.6), the bottom row kept.
// Grey images mix neighbours (nearest in fast mode), palette images truncate.
TEST(Deform, TriangleRowScaling) {
    Init();
    struct Case {
        Kind kind;
        int fast;
        std::vector<int> columns, top, bottom;
    };
    const std::vector<Case> cases = {
        {Kind::Grey, 0, {16, 32, 48, 64}, {15, (154 * 16 + 102 * 32) >> 8, 48, 64}, {16, 32, 48, 64}},
        {Kind::Grey, 1, {16, 32, 48, 64}, {15, 15, 48, 48}, {15, 15, 48, 48}},
        {Kind::Palette, 0, {1, 2, 3, 4}, {15, 1, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.kind) << " fast " << c.fast);
        C_Image image;
        MakePicture(image, c.kind, 4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                *image.GetPixelAddress(x, y) = static_cast<BYTE>(c.columns[x]);
        ASSERT_EQ(image.Deform(15, 0, nullptr, nullptr, c.fast), 1);
        EXPECT_EQ(Row(image, 0), c.top);
        EXPECT_EQ(Row(image, 1), c.bottom);
    }

    C_Image rgb;
    MakePicture(rgb, Kind::Rgb, 4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < 3; ++k)
                rgb.GetPixelAddress(x, y)[k] = static_cast<BYTE>(40 * x + k);
    ASSERT_EQ(rgb.DeformTriangle(nullptr, nullptr, 0), 1);
    EXPECT_EQ(Row(rgb, 0), (std::vector<int>{1, 2, 3, (102 * 40) >> 8, (154 + 102 * 41) >> 8,
                                             (154 * 2 + 102 * 42) >> 8, 80, 81, 82, 120, 121, 122}));
}

// Each polygon's rows cover the widths its outline asks for (palette image of
// index 1 on background 15): the pentagon of 100 x 100 widens to its full
// width at row k = 38 and narrows to b = 59 (60 columns reach inside), the
// hexagon runs from half the width, and an odd-height lozenge reaches its
// last row with one pixel.
TEST(Deform, PolygonOutlines) {
    Init();
    struct Case {
        const char* name;
        int type, w, h;
        std::vector<std::pair<int, int>> rowCounts;  // row, pixels inside
    };
    const std::vector<Case> cases = {
        {"pentagon", 13, 100, 100, {{0, 3}, {37, 98}, {38, 100}, {99, 60}}},
        {"hexagon", 14, 6, 5, {{0, 4}, {1, 6}, {2, 6}, {3, 4}, {4, 3}}},
        {"triangle", 15, 5, 3, {{0, 3}, {1, 5}, {2, 5}}},
        {"lozenge", 16, 5, 5, {{0, 3}, {1, 5}, {2, 5}, {3, 3}, {4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        MakePicture(image, Kind::Palette, c.w, c.h);
        image.FillIndex(1);
        ASSERT_EQ(image.Deform(c.type, 0, nullptr, nullptr, 0), 1);
        for (auto [row, count] : c.rowCounts) {
            int inside = 0;
            for (int x = 0; x < c.w; ++x)
                inside += *image.GetPixelAddress(x, row) == 1;
            EXPECT_EQ(inside, count) << "row " << row;
        }
    }
}

// Mask values are the opacity of the deformed pixels over the old ones
// (palette images take the new index above 126); a mask whose non-zero bytes
// touch every edge leaves the whole image as the work rectangle.
TEST(Deform, PartialMaskBlendsByItsValues) {
    Init();
    for (Kind kind : {Kind::Rgb, Kind::Grey, Kind::Palette})
        for (int type : {2, 13}) {
            SCOPED_TRACE(testing::Message() << Name(kind) << " type " << type);
            C_Image source, full, masked, mask;
            MakePicture(source, kind, 9, 7);
            MakePicture(full, kind, 9, 7);
            MakePicture(masked, kind, 9, 7);
            ASSERT_TRUE(mask.CreateGrey(9, 7));
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x)
                    *mask.GetPixelAddress(x, y) =
                        static_cast<BYTE>(x == 4 ? 255 : 1 + (x * 61 + y * 23) % 254);
            ASSERT_EQ(full.Deform(type, 80, nullptr, nullptr, 0), 1);
            ASSERT_EQ(masked.Deform(type, 80, &mask, nullptr, 0), 1);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) {
                    const int m = *mask.GetPixelAddress(x, y);
                    const std::vector<int> before = Pixel(source, x, y), after = Pixel(full, x, y);
                    std::vector<int> want = after;
                    if (kind == Kind::Palette && m <= 126)
                        want = before;
                    else if (kind != Kind::Palette)
                        for (std::size_t k = 0; k < want.size(); ++k)
                            want[k] = BlendChannel(before[k], after[k], m);
                    EXPECT_EQ(Pixel(masked, x, y), want) << x << "," << y << " mask " << m;
                }
        }
}

// Without a rectangle the mask's bounds are the work rectangle; pixels
// outside a given rectangle never change; a rectangle reaching past the image
// is cut to it; a mask or rectangle that selects nothing changes nothing.
TEST(Deform, WorkRectangle) {
    Init();
    for (int type : {3, 9, 14}) {
        SCOPED_TRACE(type);
        C_Image source;
        MakePicture(source, Kind::Rgb, 11, 8);
        const RECT inner = {2, 1, 8, 6};
        C_Image byRect, byMask, mask;
        MakePicture(byRect, Kind::Rgb, 11, 8);
        MakePicture(byMask, Kind::Rgb, 11, 8);
        ASSERT_TRUE(mask.CreateGrey(11, 8));
        ASSERT_EQ(mask.MaskFromRect(inner.left, inner.top, inner.right, inner.bottom, 255), 1);
        ASSERT_EQ(byRect.Deform(type, 70, nullptr, &inner, 0), 1);
        ASSERT_EQ(byMask.Deform(type, 70, &mask, nullptr, 0), 1);
        EXPECT_EQ(Pixels(byMask), Pixels(byRect));
        EXPECT_NE(Pixels(byRect), Pixels(source));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 11; ++x)
                if (x < inner.left || x >= inner.right || y < inner.top || y >= inner.bottom) {
                    EXPECT_EQ(Pixel(byRect, x, y), Pixel(source, x, y)) << x << "," << y;
                }

        C_Image whole, wide;
        MakePicture(whole, Kind::Rgb, 11, 8);
        MakePicture(wide, Kind::Rgb, 11, 8);
        const RECT past = {-5, -3, 40, 30};
        ASSERT_EQ(whole.Deform(type, 70, nullptr, nullptr, 0), 1);
        ASSERT_EQ(wide.Deform(type, 70, nullptr, &past, 0), 1);
        EXPECT_EQ(Pixels(wide), Pixels(whole));

        C_Image image, empty;
        MakePicture(image, Kind::Rgb, 11, 8);
        ASSERT_TRUE(empty.CreateGrey(11, 8));
        const RECT outside = {20, 20, 30, 30};
        EXPECT_EQ(image.Deform(type, 70, &empty, nullptr, 0), 1);
        EXPECT_EQ(image.Deform(type, 70, nullptr, &outside, 0), 1);
        EXPECT_EQ(Pixels(image), Pixels(source));
    }
}

// What the engines refuse leaves the image as it was.
TEST(Deform, RefusedInputs) {
    Init();
    C_Image empty;
    EXPECT_EQ(empty.Deform(2, 50, nullptr, nullptr, 0), 0);
    EXPECT_EQ(empty.DeformLozenge(nullptr, nullptr, 0), 0);

    C_Image source, image, colourMask;
    MakePicture(source, Kind::Grey, 6, 5);
    MakePicture(image, Kind::Grey, 6, 5);
    MakePicture(colourMask, Kind::Rgb, 6, 5);
    EXPECT_EQ(image.Deform(2, 50, &colourMask, nullptr, 0), 0);
    EXPECT_EQ(image.Deform(13, 0, &colourMask, nullptr, 0), 0);
    EXPECT_EQ(image.Deform(17, 50, nullptr, nullptr, 0), 0);
    EXPECT_EQ(image.Deform(-1, 50, nullptr, nullptr, 0), 0);
    EXPECT_EQ(Pixels(image), Pixels(source));
}

// The row scaler writes only its rows of another image of the same depth;
// at equal start and end widths it copies them.
TEST(ScaleRowsInto, WritesItsRowsOfAFittingDestination) {
    Init();
    C_Image source;
    MakePicture(source, Kind::Rgb, 7, 6);
    C_Image destination;
    ASSERT_TRUE(destination.Create(7, 6, true, nullptr, 0));
    destination.FillColor(RGB(9, 9, 9));
    source.ScaleRowsInto(destination, 1, 2, 5, 3, 5, 5, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x < 6 && y >= 2 && y < 5;
            EXPECT_EQ(Pixel(destination, x, y), inside ? Pixel(source, x, y) : (std::vector<int>{9, 9, 9}))
                << x << "," << y;
        }

    C_Image grey, untouched;
    ASSERT_TRUE(grey.CreateGrey(7, 6));
    ASSERT_TRUE(untouched.Copy(&destination));
    source.ScaleRowsInto(grey, 0, 0, 7, 6, 7, 7, 0);  // another depth
    EXPECT_TRUE(std::all_of(Pixels(grey).begin(), Pixels(grey).end(), [](int v) { return v == 0; }));
    source.ScaleRowsInto(destination, 3, 2, 5, 3, 5, 5, 0);   // past the right edge
    source.ScaleRowsInto(destination, 0, -1, 7, 2, 7, 7, 0);  // above the top
    source.ScaleRowsInto(destination, 0, 0, 7, 0, 7, 7, 0);   // no rows
    EXPECT_EQ(Pixels(destination), Pixels(untouched));
}

namespace {

// Every engine on odd sizes, with and without masks, rectangles and the fast
// flag, on all three kinds of image; tall enough to be cut into bands.
std::uint64_t DeformationDigest() {
    std::uint64_t digest = 1469598103934665603ull;
    C_Image mask;
    if (!mask.CreateGrey(129, 1531))
        return 0;
    for (int y = 0; y < 1531; ++y)
        for (int x = 0; x < 129; ++x)
            *mask.GetPixelAddress(x, y) = static_cast<BYTE>((x * 7 + y * 3) % 256);
    const RECT rect = {3, 5, 126, 1520};
    struct Run {
        Kind kind;
        bool masked, withRect;
        int fast;
    };
    for (int type = 0; type < kDeformTypeCount; ++type)
        for (const Run& run : {Run{Kind::Rgb, false, false, 0}, Run{Kind::Rgb, true, true, 1},
                               Run{Kind::Grey, true, false, 0}, Run{Kind::Palette, false, true, 1}}) {
            C_Image image;
            MakePicture(image, run.kind, 129, 1531);
            if (!image.Deform(type, 37, run.masked ? &mask : nullptr, run.withRect ? &rect : nullptr,
                              run.fast))
                return 0;
            digest = PixelDigest(image, digest);
        }
    return digest;
}

// With no memory to be had: 0 when every engine answered 0 and left the
// image as it was.
int RunWithoutMemory() {
    C_Image image, mask, copy;
    MakePicture(image, Kind::Rgb, 40, 30);
    if (!mask.CreateGrey(40, 30))
        return 2;
    mask.FillBits(200);
    const std::uint64_t before = PixelDigest(image);
    if (!LimitAddressSpace(0))
        return 3;
    int results = 0;
    for (int type : {0, 2, 10, 13, 14, 15, 16}) {
        results += image.Deform(type, 50, nullptr, nullptr, 0);
        results += image.Deform(type, 50, &mask, nullptr, 1);
    }
    int x = 0, y = 0, w = 0, h = 0;
    results += image.PrepareEffectCopy(copy, nullptr, nullptr, x, y, w, h);
    return results == 0 && PixelDigest(image) == before && !copy.IsValid() ? 0 : 1;
}

}  // namespace

// Bands never change a byte: a child process limited to one thread computes
// the same results.
TEST(DeformDeathTest, OneThreadGivesTheSameBytes) {
    Init();
    EXPECT_SAME_DIGEST_ON_ONE_THREAD(DeformationDigest());
}

// When the work copy cannot be had every engine answers 0 and leaves the
// image as it was.
TEST(DeformDeathTest, FailedWorkCopyChangesNothing) {
    Init();
    EXPECT_IN_ONE_THREAD_CHILD({
        Init();
        std::_Exit(RunWithoutMemory());
    });
}

}  // namespace deformations_test
