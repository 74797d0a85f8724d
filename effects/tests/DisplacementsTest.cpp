#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "effects/TwirlField.h"
#include "effects/tests/ChildChecks.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/tests/PixelTestUtil.h"

namespace displacements_test {

namespace {

// A picture with no two neighbours alike: 24-bit, grey or palette (a table
// of 256 distinct colours that is not the grey ramp).
enum class Depth { Rgb, Grey, Palette };

void MakePicture(C_Image& image, int w, int h, Depth depth) {
    if (depth == Depth::Rgb) {
        ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    } else if (depth == Depth::Grey) {
        ASSERT_TRUE(image.CreateGrey(w, h));
    } else {
        std::vector<RGBQUAD> table(256);
        for (int i = 0; i < 256; ++i)
            table[static_cast<std::size_t>(i)] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
        ASSERT_TRUE(image.Create(w, h, false, table.data(), 256));
    }
    const int n = depth == Depth::Rgb ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < w * n; ++x)
            p[x] = static_cast<BYTE>((x * 37 + y * 101 + (x * y >> 3)) & 0xFF);
    }
}

// A mask of the image's size: 255 in the left part of the rectangle, 128 in
// the middle, 0 in the right part and everywhere outside.
void MakeMask(C_Image& mask, int w, int h, const CRect& area) {
    ASSERT_TRUE(mask.CreateGrey(w, h));
    mask.FillBits(0);
    const int third = area.Width() / 3;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.left + 2 * third; ++x)
            *mask.GetPixelAddress(x, y) = x < area.left + third ? 255 : 128;
}

int Byte(const C_Image& image, int x, int y) {
    return *image.GetPixelAddress(x, y);
}

// One engine with its arguments; the rectangle is passed through.
using Engine = std::function<int(C_Image&, const C_Image*, const RECT*, int fast)>;
struct NamedEngine {
    const char* name;
    Engine run;
};

std::vector<NamedEngine> AllEngines() {
    return {
        {"Wave",
         [](C_Image& i, const C_Image* m, const RECT* r, int f) { return i.Wave(7, 40, 5, 30, 0, m, r, f); }},
        {"Wave stretched", [](C_Image& i, const C_Image* m, const RECT* r,
                              int f) { return i.Wave(20, 60, 15, 45, 1, m, r, f); }},
        {"Ripple", [](C_Image& i, const C_Image* m, const RECT* r,
                      int f) { return i.RippleWhirl(40, 55, 8, 20, 0, 0, m, r, f); }},
        {"Whirl", [](C_Image& i, const C_Image* m, const RECT* r,
                     int f) { return i.RippleWhirl(50, 50, 10, 30, 1, 1, m, r, f); }},
        {"SpikyHalo", [](C_Image& i, const C_Image* m, const RECT* r,
                         int f) { return i.SpikyHalo(45, 50, 30, 60, 2, 0, m, r, f); }},
        {"Warp", [](C_Image& i, const C_Image* m, const RECT* r,
                    int f) { return i.Warp(50, 40, 45, 60, 0, m, r, f); }},
        {"Warp elliptic inward", [](C_Image& i, const C_Image* m, const RECT* r,
                                    int f) { return i.Warp(50, 50, 50, -80, 1, m, r, f); }},
        {"Twirl",
         [](C_Image& i, const C_Image* m, const RECT* r, int f) { return i.Twirl(200, m, r, f, nullptr); }},
        {"CurlyQs", [](C_Image& i, const C_Image* m, const RECT* r,
                       int f) { return i.CurlyQs(3, 2, 80, 4, 0, m, r, f); }},
    };
}

// The literal twirl: boundary distances from the slope, the turn folded into
// one turn, bilinear sampling of a grey image restricted to the rectangle.
double Boundary(double qx, double qy, double a, double b) {
    if (qx == 0)
        return b;
    const double u = qy / qx;
    const double v = std::sqrt(a * a * b * b / (u * u * a * a + b * b) * (u * u + 1));
    return v > 0 ? v : 1e-12;
}

void ReferenceTwirl(const C_Image& source, C_Image& out, const CRect& r, int angle) {
    const double cx = r.left + r.Width() / 2.0, cy = r.top + r.Height() / 2.0;
    const double a = r.Width() / 2.0, b = r.Height() / 2.0;
    const double t = -angle * std::numbers::pi / 180;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const double qx = x - cx, qy = y - cy;
            const double v = Boundary(qx, qy, a, b), len = std::sqrt(qx * qx + qy * qy);
            if (len > v)
                continue;
            const double turn = std::fmod((v - len) * (v - len) / (v * v) * t, 2 * std::numbers::pi);
            const double rx = qx * std::cos(turn) - qy * std::sin(turn);
            const double ry = qx * std::sin(turn) + qy * std::cos(turn);
            const double scale = Boundary(rx, ry, a, b) / v;
            const double sx = rx * scale + cx, sy = ry * scale + cy;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            if (ix + 1 < r.left || iy + 1 < r.top || ix >= r.right || iy >= r.bottom)
                continue;
            const int fx = static_cast<int>((sx - ix) * 256), fy = static_cast<int>((sy - iy) * 256);
            int wx[2] = {256 - fx, fx}, wy[2] = {256 - fy, fy};
            for (int k = 0; k < 2; ++k) {
                if (ix + k < r.left || ix + k >= r.right) {
                    wx[k] = 0;
                    wx[1 - k] = 256;
                }
                if (iy + k < r.top || iy + k >= r.bottom) {
                    wy[k] = 0;
                    wy[1 - k] = 256;
                }
            }
            int sum = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    if (wx[i] * wy[j] != 0)
                        sum += wx[i] * wy[j] * Byte(source, ix + i, iy + j);
            *out.GetPixelAddress(x, y) = static_cast<BYTE>(sum >> 16);
        }
}

}  // namespace

// Wave with a quarter-period row pattern: row 0 moves by +Ah, row 2 by -Ah,
// rows 1 and 3 by (almost) nothing. Positions past the rectangle keep the old
// pixel, or repeat the edge pixel with the stretch flag; palette images take
// the same whole-pixel positions; the fast flag copies odd rows and columns.
TEST(Wave, RowShiftsAtTheEdges) {
    InitImageTables();
    const std::vector<int> start = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43};
    struct Case {
        const char* name;
        int hAmp, hLen, stretch, fast;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"no wave lengths", 50, 0, 0, 0, start},
        {"keep", 50, 100, 0, 0, {12, 13, 12, 13, 20, 21, 22, 23, 30, 31, 30, 31, 40, 41, 42, 43}},
        {"stretch", 50, 100, 1, 0, {12, 13, 13, 13, 20, 21, 22, 23, 30, 30, 30, 31, 40, 41, 42, 43}},
        {"fast", 50, 100, 0, 1, {12, 12, 12, 12, 12, 12, 12, 12, 30, 30, 30, 30, 30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        MakeGrey(image, 4, 4, start);
        ASSERT_EQ(image.Wave(c.hAmp, c.hLen, 0, 0, c.stretch, nullptr, nullptr, c.fast), 1);
        EXPECT_EQ(Pixels(image), c.expected);
    }
    // The same on the columns, inside a rectangle: pixels outside it stay.
    C_Image image;
    MakeGrey(image, 4, 4, start);
    const RECT rect = {1, 0, 3, 4};
    ASSERT_EQ(image.Wave(0, 0, 25, 200, 0, nullptr, &rect, 0), 1);
    // First column of the rectangle: dy = 4 * 0.25 * sin(pi / 2) = 1; second: sin(pi) ~ 0.
    EXPECT_EQ(Pixels(image),
              (std::vector<int>{10, 21, 12, 13, 20, 31, 22, 23, 30, 41, 32, 33, 40, 41, 42, 43}));
}

// Amplitude 0 samples P + frac(C): a centre of 50 % on a width of 5 shifts
// grey pixels by half a pixel (the last one has no right neighbour), while a
// palette image takes the truncated position, itself.
TEST(RippleWhirl, HalfPixelShiftFromTheCentre) {
    InitImageTables();
    C_Image grey;
    MakeGrey(grey, 5, 1, {0, 100, 50, 201, 9});
    ASSERT_EQ(grey.RippleWhirl(50, 0, 0, 50, 0, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Pixels(grey), (std::vector<int>{50, 75, 125, 105, 9}));

    C_Image palette;
    MakePicture(palette, 5, 1, Depth::Palette);
    const std::vector<int> before = Pixels(palette);
    ASSERT_EQ(palette.RippleWhirl(50, 0, 0, 50, 0, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Pixels(palette), before);
}

// Centre (0, 0) of an 8 x 8 picture, R0 = 4, wave length 4, amplitude 1:
// at distance 1 the sine is 1, at 3 it is -1. The ripple moves along the
// radius, the whirl a quarter turn across it; sources off the picture keep
// the pixel.
TEST(RippleWhirl, RadialAndTurnedDisplacement) {
    InitImageTables();
    struct Case {
        int whirl;
        POINT pixel;
        POINT source;  // (-1, -1): unchanged
    };
    const std::vector<Case> cases = {
        {0, {1, 0}, {2, 0}}, {0, {0, 1}, {0, 2}},   {0, {3, 0}, {2, 0}},   {0, {0, 3}, {0, 2}},
        {1, {1, 0}, {1, 1}}, {1, {0, 1}, {-1, -1}}, {1, {3, 0}, {-1, -1}}, {1, {0, 3}, {1, 3}},
        {0, {0, 0}, {0, 0}}, {1, {0, 0}, {0, 0}},
    };
    C_Image start;
    MakePicture(start, 8, 8, Depth::Grey);
    for (int whirl : {0, 1}) {
        C_Image image;
        ASSERT_TRUE(image.Copy(&start));
        ASSERT_EQ(image.RippleWhirl(0, 0, 25, 100, 0, whirl, nullptr, nullptr, 0), 1);
        for (const Case& c : cases) {
            if (c.whirl != whirl)
                continue;
            SCOPED_TRACE(testing::Message() << "whirl " << whirl << " at " << c.pixel.x << "," << c.pixel.y);
            const POINT from = c.source.x < 0 ? c.pixel : c.source;
            EXPECT_EQ(Byte(image, c.pixel.x, c.pixel.y), Byte(start, from.x, from.y));
        }
    }
}

// 8 x 8, centre (4, 4), r = 2, m = 1, frequency 1: four spikes along the
// axes push out by 1 (radius 2 samples radius 3), the diagonals pull in, and
// everything inside r + m = 3 stays.
TEST(SpikyHalo, FourSpikesAndAnUntouchedDisc) {
    InitImageTables();
    C_Image start, image;
    MakePicture(start, 8, 8, Depth::Grey);
    ASSERT_TRUE(image.Copy(&start));
    ASSERT_EQ(image.SpikyHalo(50, 50, 50, 50, 1, 0, nullptr, nullptr, 0), 1);
    struct Case {
        POINT pixel, source;
    };
    for (const Case& c : {Case{{6, 4}, {7, 4}}, Case{{2, 4}, {1, 4}}, Case{{4, 6}, {4, 7}},
                          Case{{4, 2}, {4, 1}}, Case{{7, 4}, {7, 4}}, Case{{5, 4}, {5, 4}},
                          Case{{6, 6}, {6, 6}}, Case{{4, 4}, {4, 4}}, Case{{3, 5}, {3, 5}}}) {
        SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y);
        EXPECT_EQ(Byte(image, c.pixel.x, c.pixel.y), Byte(start, c.source.x, c.source.y));
    }
}

// 8 x 8, centre (4, 4), radius 4: attraction 0 and radius 0 change nothing;
// positive attraction samples nearer the centre, negative farther away, and
// far positions reflect at the edge. Every image kind takes nearest pixels.
TEST(Warp, AttractionAndReflection) {
    InitImageTables();
    struct Case {
        const char* name;
        int radius, attraction;
        POINT pixel, source;
    };
    const std::vector<Case> cases = {
        {"pushed out", 50, 50, {6, 4}, {5, 4}},    {"pulled in", 50, -100, {5, 4}, {6, 4}},
        {"reflected", 50, -300, {5, 4}, {4, 4}},   {"centre", 50, 80, {4, 4}, {4, 4}},
        {"on the radius", 50, 80, {4, 0}, {4, 0}}, {"outside the radius", 50, 80, {7, 7}, {7, 7}},
    };
    for (Depth depth : {Depth::Grey, Depth::Rgb, Depth::Palette}) {
        C_Image start;
        MakePicture(start, 8, 8, depth);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " depth " << static_cast<int>(depth));
            C_Image image;
            ASSERT_TRUE(image.Copy(&start));
            ASSERT_EQ(image.Warp(50, 50, c.radius, c.attraction, 0, nullptr, nullptr, 0), 1);
            EXPECT_EQ(image.GetPixelColor(c.pixel.x, c.pixel.y), start.GetPixelColor(c.source.x, c.source.y));
        }
    }
    for (const auto& [radius, attraction] : {std::pair{50, 0}, std::pair{0, 70}, std::pair{0, -70}}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius << " attraction " << attraction);
        C_Image start, image;
        MakePicture(start, 9, 7, Depth::Rgb);
        ASSERT_TRUE(image.Copy(&start));
        for (int elliptic : {0, 1})
            ASSERT_EQ(image.Warp(50, 50, radius, attraction, elliptic, nullptr, nullptr, 0), 1);
        EXPECT_EQ(Pixels(image), Pixels(start));
    }
}

// Twirl agrees with the literal formula to within one level (the boundary
// ratio is computed in another order), leaves pixels outside the inscribed
// ellipse and outside the rectangle alone, and does nothing at 0 degrees.
TEST(Twirl, FollowsTheEllipseAndLeavesTheRestAlone) {
    InitImageTables();
    C_Image start;
    MakePicture(start, 23, 17, Depth::Grey);
    const CRect area(3, 2, 22, 15);
    for (int angle : {0, 90, -135, 400}) {
        SCOPED_TRACE(angle);
        C_Image image, expected;
        ASSERT_TRUE(image.Copy(&start));
        ASSERT_TRUE(expected.Copy(&start));
        ASSERT_EQ(image.Twirl(angle, nullptr, &area, 0, nullptr), 1);
        ReferenceTwirl(start, expected, area, angle);
        int changed = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                EXPECT_LE(std::abs(Byte(image, x, y) - Byte(expected, x, y)), 1) << x << "," << y;
                const double ex = (x - 12.5) / 9.5, ey = (y - 8.5) / 6.5;
                if (!area.PtInRect(CPoint(x, y)) || ex * ex + ey * ey > 1) {
                    EXPECT_EQ(Byte(image, x, y), Byte(start, x, y)) << x << "," << y;
                }
                changed += Byte(image, x, y) != Byte(start, x, y);
            }
        if (angle == 0)
            EXPECT_EQ(changed, 0);
        else
            EXPECT_GT(changed, 50);
    }
}

// The fast flag samples nearest pixels as a palette image does and copies
// each odd row from the row above; a prepared copy gives the same result.
TEST(Twirl, FastRowsAndPreparedSource) {
    InitImageTables();
    C_Image palette, rgb;
    MakePicture(palette, 21, 14, Depth::Palette);
    ASSERT_TRUE(rgb.Create(21, 14, true, nullptr, 0));
    rgb.CopyRectFrom(0, 0, -1, -1, palette, 0, 0);
    C_Image fast;
    ASSERT_TRUE(fast.Copy(&rgb));
    ASSERT_EQ(palette.Twirl(120, nullptr, nullptr, 0, nullptr), 1);
    ASSERT_EQ(fast.Twirl(120, nullptr, nullptr, 1, nullptr), 1);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ(fast.GetPixelColor(x, y), palette.GetPixelColor(x, y - y % 2)) << x << "," << y;

    C_Image plain, withPrepared, prepared;
    ASSERT_TRUE(plain.Copy(&rgb));
    ASSERT_TRUE(withPrepared.Copy(&rgb));
    ASSERT_TRUE(prepared.Copy(&rgb));
    ASSERT_EQ(plain.Twirl(-75, nullptr, nullptr, 0, nullptr), 1);
    ASSERT_EQ(withPrepared.Twirl(-75, nullptr, nullptr, 0, &prepared), 1);
    EXPECT_EQ(Pixels(withPrepared), Pixels(plain));
    EXPECT_EQ(Pixels(prepared), Pixels(rgb));  // only read
}

// Every engine blends its result over the picture by the mask, takes the
// mask's bounds as the rectangle when none is given, returns 1 without a
// change for an empty mask, and refuses empty images and 24-bit masks.
TEST(Displacements, MasksAndRefusals) {
    InitImageTables();
    constexpr int w = 31, h = 23;
    C_Image mask, emptyMask, rgbMask;
    MakeMask(mask, w, h, CRect(4, 3, 28, 20));
    CRect bounds;
    ASSERT_TRUE(mask.GetMaskBounds(bounds));
    ASSERT_TRUE(emptyMask.CreateGrey(w, h));
    emptyMask.FillBits(0);
    ASSERT_TRUE(rgbMask.Create(w, h, true, nullptr, 0));
    rgbMask.FillBits(255);
    for (Depth depth : {Depth::Rgb, Depth::Grey}) {
        C_Image start;
        MakePicture(start, w, h, depth);
        for (const NamedEngine& e : AllEngines()) {
            SCOPED_TRACE(testing::Message() << e.name << " depth " << static_cast<int>(depth));
            const bool whole = std::string(e.name) == "CurlyQs";
            C_Image full, masked;
            ASSERT_TRUE(full.Copy(&start));
            ASSERT_TRUE(masked.Copy(&start));
            ASSERT_EQ(e.run(full, nullptr, whole ? nullptr : &bounds, 0), 1);
            ASSERT_EQ(e.run(masked, &mask, nullptr, 0), 1);
            EXPECT_NE(Pixels(full), Pixels(start));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int m = Byte(mask, x, y);
                    const BYTE* s = start.GetPixelAddress(x, y);
                    const BYTE* f = full.GetPixelAddress(x, y);
                    const BYTE* r = masked.GetPixelAddress(x, y);
                    for (int k = 0; k < (depth == Depth::Rgb ? 3 : 1); ++k)
                        ASSERT_EQ(r[k], BlendChannel(s[k], f[k], m)) << x << "," << y;
                }

            C_Image image;
            ASSERT_TRUE(image.Copy(&start));
            EXPECT_EQ(e.run(image, &emptyMask, nullptr, 0), 1);
            EXPECT_EQ(e.run(image, &rgbMask, nullptr, 0), 0);
            EXPECT_EQ(Pixels(image), Pixels(start));
            C_Image empty;
            EXPECT_EQ(e.run(empty, nullptr, nullptr, 0), 0);
        }
    }
    // A prepared copy of another size is refused; with a mask the prepared
    // copy receives the twirl before it is drawn back.
    C_Image start, image, small, prepared;
    MakePicture(start, w, h, Depth::Rgb);
    ASSERT_TRUE(image.Copy(&start));
    MakePicture(small, w - 1, h, Depth::Rgb);
    EXPECT_EQ(image.Twirl(90, nullptr, nullptr, 0, &small), 0);
    EXPECT_EQ(image.Twirl(90, nullptr, nullptr, 0, &image), 0);
    EXPECT_EQ(Pixels(image), Pixels(start));
    ASSERT_TRUE(prepared.Copy(&start));
    ASSERT_EQ(image.Twirl(90, &mask, nullptr, 0, &prepared), 1);
    C_Image full;
    ASSERT_TRUE(full.Copy(&start));
    ASSERT_EQ(full.Twirl(90, nullptr, &bounds, 0, nullptr), 1);
    EXPECT_EQ(Pixels(prepared), Pixels(full));
}

// A rectangle reaching past the image is cut to it; one entirely off the
// image changes nothing.
TEST(Displacements, RectanglesAreCutToTheImage) {
    InitImageTables();
    C_Image start;
    MakePicture(start, 12, 10, Depth::Grey);
    const RECT over = {-5, 4, 40, 30}, off = {20, 20, 30, 30};
    const CRect cut(0, 4, 12, 10);
    for (const NamedEngine& e : AllEngines()) {
        if (std::string(e.name) == "CurlyQs")
            continue;
        SCOPED_TRACE(e.name);
        C_Image a, b;
        ASSERT_TRUE(a.Copy(&start));
        ASSERT_TRUE(b.Copy(&start));
        ASSERT_EQ(e.run(a, nullptr, &over, 0), 1);
        ASSERT_EQ(e.run(b, nullptr, &cut, 0), 1);
        EXPECT_EQ(Pixels(a), Pixels(b));
        ASSERT_EQ(e.run(a, nullptr, &off, 0), 1);
        EXPECT_EQ(Pixels(a), Pixels(b));
    }
}

// The fast flag of the rectangle engines computes even rows and columns and
// copies the rest, counted from the rectangle's corner.
TEST(Displacements, FastFlagCopiesOddRowsAndColumns) {
    InitImageTables();
    C_Image start;
    MakePicture(start, 15, 12, Depth::Rgb);
    const CRect area(1, 2, 14, 11);
    for (const NamedEngine& e : AllEngines()) {
        const std::string name = e.name;
        if (name == "Twirl" || name == "CurlyQs")
            continue;
        SCOPED_TRACE(name);
        C_Image image;
        ASSERT_TRUE(image.Copy(&start));
        ASSERT_EQ(e.run(image, nullptr, &area, 1), 1);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 15; ++x) {
                if (!area.PtInRect(CPoint(x, y))) {
                    EXPECT_EQ(image.GetPixelColor(x, y), start.GetPixelColor(x, y));
                    continue;
                }
                const int ex = x - (x - area.left) % 2, ey = y - (y - area.top) % 2;
                EXPECT_EQ(image.GetPixelColor(x, y), image.GetPixelColor(ex, ey)) << x << "," << y;
            }
    }
}

// Angle 0 gives a field of zeros; a region smaller than a pixel none.
// CurlyQs over a single cell at full size is the twirl of the whole picture
// by 24 * strength + 24 degrees (the field holds floats: within one level).
TEST(CurlyQs, FieldAndSingleCell) {
    InitImageTables();
    const TwirlField zero = BuildTwirlField(7, 5, 0, 0);
    ASSERT_TRUE(zero);
    for (int k = 0; k < 7 * 5 * 2; ++k)
        EXPECT_EQ(zero[static_cast<std::size_t>(k)], 0.0f);
    EXPECT_FALSE(BuildTwirlField(0, 5, 90, 0));
    const TwirlField turned = BuildTwirlField(7, 5, 90, 0);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned[0], 0.0f);  // the corner lies outside the ellipse
    EXPECT_NE(turned[(2 * 7 + 2) * 2], 0.0f);

    for (int clockwise : {0, 1}) {
        SCOPED_TRACE(clockwise);
        C_Image curly, twirl;
        MakePicture(curly, 27, 19, Depth::Grey);
        ASSERT_TRUE(twirl.Copy(&curly));
        ASSERT_EQ(curly.CurlyQs(1, 1, 100, 2, clockwise, nullptr, nullptr, 0), 1);
        ASSERT_EQ(twirl.Twirl(clockwise ? 72 : -72, nullptr, nullptr, 0, nullptr), 1);
        const std::vector<int> a = Pixels(curly), b = Pixels(twirl);
        for (std::size_t k = 0; k < a.size(); ++k)
            EXPECT_LE(std::abs(a[k] - b[k]), 1) << k;
    }
}

// Three columns on a width of 100 make cells 33 wide: column 99 is in no
// cell. Regions sit centred in their cells; the rest never changes. Grids of
// no columns count as one.
TEST(CurlyQs, CellsAndRegions) {
    InitImageTables();
    C_Image start, image;
    MakePicture(start, 100, 40, Depth::Grey);
    ASSERT_TRUE(image.Copy(&start));
    ASSERT_EQ(image.CurlyQs(3, 2, 60, 10, 1, nullptr, nullptr, 0), 1);
    // cw = 33, ch = 20; regions 19 x 12 at offset (7, 4) in each cell.
    std::vector<int> changedColumns(100, 0), changedRows(40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (Byte(image, x, y) != Byte(start, x, y)) {
                const int cx = x % 33 - 7, cy = y % 20 - 4;
                EXPECT_TRUE(x < 99 && cx >= 0 && cx < 19 && cy >= 0 && cy < 12) << x << "," << y;
                changedColumns[static_cast<std::size_t>(x)] = 1;
                changedRows[static_cast<std::size_t>(y)] = 1;
            }
    for (int l = 0; l < 3; ++l)
        EXPECT_TRUE(changedColumns[static_cast<std::size_t>(l * 33 + 16)]) << l;
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(changedRows[static_cast<std::size_t>(k * 20 + 10)]) << k;

    C_Image a, b;
    ASSERT_TRUE(a.Copy(&start));
    ASSERT_TRUE(b.Copy(&start));
    ASSERT_EQ(a.CurlyQs(0, -3, 500, 1, 1, nullptr, nullptr, 0), 1);
    ASSERT_EQ(b.CurlyQs(1, 1, 100, 1, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(Pixels(a), Pixels(b));
}

namespace {

// A digest of every engine over odd sizes, plain and fast through a mask, on
// 24-bit and grey pictures large enough to be cut into bands.
std::uint64_t EngineDigest() {
    std::uint64_t digest = 1469598103934665603ull;
    constexpr int w = 211, h = 677;
    C_Image mask;
    MakeMask(mask, w, h, CRect(9, 5, 200, 670));
    if (!mask.IsValid())
        return 0;
    for (Depth depth : {Depth::Rgb, Depth::Grey})
        for (const NamedEngine& e : AllEngines())
            for (int fast : {0, 1}) {
                C_Image image;
                MakePicture(image, w, h, depth);
                if (!image.IsValid() || e.run(image, fast ? &mask : nullptr, nullptr, fast) != 1)
                    return 0;
                digest = PixelDigest(image, digest);
            }
    return digest;
}

// In a child: each engine fails on a picture whose work copy cannot be had,
// leaving it unchanged; a twirl handed a prepared copy needs none.
int FailedCopies() {
    InitImageTables();
    // 11.5 MB a copy, above the 8 MB left.
    constexpr int w = 2400, h = 1600;
    C_Image image, prepared, mask;
    MakePicture(image, w, h, Depth::Rgb);
    MakeMask(mask, w, h, CRect(0, 0, w, h));
    if (!image.IsValid() || !prepared.Copy(&image) || !mask.IsValid())
        return 2;
    const std::uint64_t before = PixelDigest(image);
    const std::vector<NamedEngine> engines = AllEngines();
    if (!LimitAddressSpace(std::size_t{8} << 20))
        return 3;
    for (const NamedEngine& e : engines)
        for (const C_Image* m : {static_cast<const C_Image*>(nullptr), static_cast<const C_Image*>(&mask)})
            if (e.run(image, m, nullptr, 0) != 0)
                return 4;
    if (PixelDigest(image) != before)
        return 5;
    return image.Twirl(90, nullptr, nullptr, 0, &prepared) == 1 && PixelDigest(image) != before ? 0 : 6;
}

}  // namespace

// Bands never change a byte: a child limited to one thread computes the
// same results as this process.
TEST(DisplacementsDeathTest, OneThreadGivesTheSameBytes) {
    InitImageTables();
    EXPECT_SAME_DIGEST_ON_ONE_THREAD(EngineDigest());
}

TEST(DisplacementsDeathTest, FailedWorkCopiesLeaveTheImageAlone) {
    EXPECT_IN_ONE_THREAD_CHILD(std::_Exit(FailedCopies()));
}

}  // namespace displacements_test
