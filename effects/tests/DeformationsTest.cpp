#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "effects/Deformations.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "platform/Pages.h"

namespace {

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
    InitImageCore();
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
    InitImageCore();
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
    InitImageCore();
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
    InitImageCore();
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
    InitImageCore();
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
    InitImageCore();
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
    InitImageCore();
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
