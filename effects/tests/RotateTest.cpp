#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "effects/tests/ChildChecks.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace rotate_test {

namespace {

// Grey pixel (x, y) is value(x, y).
void MakeGrey(C_Image& image, int w, int h, const std::function<int(int, int)>& value) {
    ASSERT_TRUE(image.CreateGrey(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = static_cast<BYTE>(value(x, y));
}

}  // namespace

// Quarter and half turns move whole pixels: with w x h the old size, the new
// pixel (x, y) comes from the listed old position.
TEST(Rotate, QuarterAndHalfTurnsMoveEveryPixelExactly) {
    InitImageCore();
    constexpr int w = 3, h = 2;
    struct Case {
        const char* name;
        std::function<int(C_Image&)> turn;
        bool swapped;
        std::function<CPoint(int, int)> from;
    };
    auto cw = [](int x, int y) { return CPoint(y, h - 1 - x); };
    auto ccw = [](int x, int y) { return CPoint(w - 1 - y, x); };
    auto half = [](int x, int y) { return CPoint(w - 1 - x, h - 1 - y); };
    const std::vector<Case> cases = {
        {"Rotate90", [](C_Image& i) { return i.Rotate90(); }, true, cw},
        {"RotateQuarter(1)", [](C_Image& i) { return i.RotateQuarter(1); }, true, cw},
        {"Rotate(90.0)", [](C_Image& i) { return i.Rotate(90.0); }, true, cw},
        {"Rotate(-270)", [](C_Image& i) { return i.Rotate(-270); }, true, cw},
        {"Rotate270", [](C_Image& i) { return i.Rotate270(); }, true, ccw},
        {"RotateQuarter(0)", [](C_Image& i) { return i.RotateQuarter(0); }, true, ccw},
        {"Rotate(-90.0)", [](C_Image& i) { return i.Rotate(-90.0); }, true, ccw},
        {"Rotate(270)", [](C_Image& i) { return i.Rotate(270); }, true, ccw},
        {"Rotate(180.0)", [](C_Image& i) { return i.Rotate(180.0); }, false, half},
        {"Rotate(-180)", [](C_Image& i) { return i.Rotate(-180); }, false, half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        MakeCoordinates(image, w, h);
        image.SetBackgroundColor(RGB(1, 2, 3));
        ASSERT_NE(c.turn(image), 0);
        ASSERT_EQ(SizeOf(image), c.swapped ? CSize(h, w) : CSize(w, h));
        const CSize size = SizeOf(image);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                const BYTE* p = image.GetPixelAddress(x, y);
                const CPoint old = c.from(x, y);
                EXPECT_EQ(CPoint(p[0], p[1]), old) << "at " << x << ", " << y;
            }
        // Exact turns keep the drawing colours.
        EXPECT_EQ(image.GetBackgroundRgb(), RGB(1, 2, 3));
    }

    // Grey and palette images turn the same way, keeping their palettes.
    C_Image grey;
    MakeGrey(grey, 3, 2, [](int x, int y) { return 10 * y + x; });
    ASSERT_NE(grey.Rotate90(), 0);
    EXPECT_TRUE(grey.HasGreyPalette());
    EXPECT_EQ(Pixels(grey), (std::vector<int>{10, 0, 11, 1, 12, 2}));
}

// Sizes of the shear rotation, worked out from its formulas in doubles (the
// sine of 30 degrees falls just below 0.5, which shortens an offset), after
// the half and quarter turns taken first for angles beyond 45 degrees.
TEST(Rotate, ShearRotationSizesForSeveralAngles) {
    InitImageCore();
    struct Case {
        int w, h;
        double angle;
        CSize size;
    };
    const std::vector<Case> cases = {
        {100, 50, 45.0, {108, 108}}, {40, 20, 30.0, {47, 39}},
        {40, 20, 300.0, {40, 46}},  // half turn, quarter turn, then 30 degrees
        {40, 20, 350.0, {45, 28}},  // half turn, two quarter turns, then -10 degrees
        {40, 20, 0.0, {40, 20}},     {40, 20, 360.0, {40, 20}},
        {40, 20, -360.0, {40, 20}},  {7, 3, 1.0, {9, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " by " << c.angle);
        C_Image image;
        ASSERT_TRUE(image.Create(c.w, c.h, true, nullptr, 0));
        ASSERT_NE(image.Rotate(c.angle), 0);
        EXPECT_EQ(SizeOf(image), c.size);
    }
}

// 0 and 360 degrees keep every pixel; 300 and 350 degrees are the half turn,
// the quarter turns and the whole-degree shear rotation run one after another.
TEST(Rotate, AnglesBeyondFortyFiveDegreesTurnFirst) {
    InitImageCore();
    C_Image original;
    MakeCoordinates(original, 9, 5);
    for (double angle : {0.0, 360.0}) {
        C_Image image;
        ASSERT_TRUE(image.Copy(&original));
        ASSERT_NE(image.Rotate(angle), 0);
        EXPECT_EQ(Pixels(image), Pixels(original)) << angle;
    }
    struct Case {
        double angle;
        int quarters;
        int shearDegrees;
    };
    for (const Case& c : {Case{300.0, 1, 30}, Case{350.0, 2, -10}, Case{200.0, 0, 20}, Case{100.0, 1, 10}}) {
        SCOPED_TRACE(c.angle);
        C_Image image, expected;
        ASSERT_TRUE(image.Copy(&original));
        ASSERT_TRUE(expected.Copy(&original));
        ASSERT_NE(image.Rotate(c.angle), 0);
        if (c.angle >= 180) {
            ASSERT_NE(expected.Rotate(180), 0);
        }
        for (int i = 0; i < c.quarters; ++i)
            ASSERT_NE(expected.Rotate90(), 0);
        ASSERT_NE(expected.RotateByShears(c.shearDegrees), 0);
        EXPECT_EQ(SizeOf(image), SizeOf(expected));
        EXPECT_EQ(Pixels(image), Pixels(expected));
    }
}

// Every pixel of small shear rotations, worked out pass by pass (12-bit
// fractions, the trailing pixel after each line, lines cut at the buffer's
// edges) for both signs of the angle and the three depths.
TEST(Rotate, ShearPassesGiveTheWorkedOutPixels) {
    InitImageCore();
    {
        SCOPED_TRACE("grey, 20 degrees clockwise");
        C_Image grey;
        MakeGrey(grey, 5, 4, [](int x, int y) { return 20 + 45 * x + 13 * y; });
        grey.SetBackgroundIndex(3);
        ASSERT_NE(grey.Rotate(20.0), 0);
        EXPECT_EQ(SizeOf(grey), CSize(8, 7));
        EXPECT_EQ(Pixels(grey),
                  (std::vector<int>{3,   7,   19, 26, 9,  3,   3,   3,   3,   16,  45, 83, 118, 108,
                                    47,  5,   6,  35, 72, 110, 147, 175, 118, 3,   17, 61, 100, 138,
                                    175, 173, 75, 3,  3,  18,  64,  138, 203, 151, 39, 3,  3,   3,
                                    3,   6,   59, 52, 14, 3,   3,   3,   3,   3,   3,  3,  3,   3}));
        EXPECT_TRUE(grey.HasGreyPalette());
        EXPECT_EQ(grey.GetBackgroundIndex(), 3);
    }
    {
        SCOPED_TRACE("24-bit, 0.4 radians");
        C_Image image;
        ASSERT_TRUE(image.Create(4, 3, true, nullptr, 0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                BYTE* p = image.GetPixelAddress(x, y);
                p[0] = static_cast<BYTE>(30 * x + 10);
                p[1] = static_cast<BYTE>(50 * y + 20);
                p[2] = static_cast<BYTE>(200 - 20 * x - 30 * y);
            }
        image.SetBackgroundColor(RGB(10, 20, 30));
        image.SetForegroundColor(RGB(5, 5, 5));
        ASSERT_NE(image.RotateByShears(0.4), 0);
        EXPECT_EQ(SizeOf(image), CSize(7, 5));
        EXPECT_EQ(
            Pixels(image),
            (std::vector<int>{30, 20,  10, 30, 20, 10, 30, 20, 10,  45, 20, 39,  30, 20, 10,  30, 20,  10,
                              30, 20,  10, 29, 20, 18, 33, 20, 72,  57, 20, 125, 92, 29, 134, 51, 27,  45,
                              32, 21,  12, 30, 20, 10, 18, 21, 121, 26, 34, 180, 54, 54, 150, 82, 73,  120,
                              69, 62,  65, 39, 32, 20, 30, 20, 10,  24, 36, 59,  21, 73, 138, 42, 100, 130,
                              65, 107, 96, 62, 74, 51, 37, 30, 17,  30, 20, 10,  28, 31, 24,  21, 76,  82,
                              30, 69,  67, 34, 34, 23, 30, 20, 10,  30, 20, 10,  30, 20, 10}));
        // The result is a new image: its drawing colours are a new image's.
        EXPECT_EQ(image.GetBackgroundRgb(), RGB(0, 0, 0));
        EXPECT_EQ(image.GetForegroundRgb(), RGB(255, 255, 255));
    }
    {
        SCOPED_TRACE("palette, 0.3 radians: whole pixels only");
        std::vector<RGBQUAD> table(8);
        for (int i = 0; i < 8; ++i)
            table[i] = {BYTE(i * 30), BYTE(255 - i * 30), BYTE(i), 0};
        C_Image palette;
        ASSERT_TRUE(palette.Create(5, 4, false, table.data(), 8));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                *palette.GetPixelAddress(x, y) = static_cast<BYTE>((x + 2 * y) % 7);
        palette.SetBackgroundIndex(7);
        ASSERT_NE(palette.RotateByShears(0.3), 0);
        EXPECT_EQ(SizeOf(palette), CSize(7, 6));
        EXPECT_EQ(Pixels(palette),
                  (std::vector<int>{7, 7, 7, 3, 4, 7, 7, 0, 1, 2, 5, 6, 7, 7, 2, 3, 4, 0, 1, 7, 7,
                                    4, 5, 6, 2, 3, 7, 7, 6, 0, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
        EXPECT_EQ(palette.GetColorCount(), 8);
        EXPECT_EQ(palette.GetPaletteColor(1), RGB(1, 225, 30));
        EXPECT_EQ(palette.GetBackgroundIndex(), 7);
    }
}

// Rotating a 100 x 50 image by 45 degrees: the corners outside the content
// take the background colour, the middle keeps the picture's.
TEST(Rotate, UncoveredCornersTakeTheBackgroundColour) {
    InitImageCore();
    C_Image image;
    ASSERT_TRUE(image.Create(100, 50, true, nullptr, 0));
    image.FillColor(RGB(200, 100, 50));
    image.SetBackgroundColor(RGB(9, 8, 7));
    ASSERT_NE(image.Rotate(45.0), 0);
    ASSERT_EQ(SizeOf(image), CSize(108, 108));
    for (CPoint corner : {CPoint(0, 0), CPoint(107, 0), CPoint(0, 107), CPoint(107, 107)}) {
        const BYTE* p = image.GetPixelAddress(corner.x, corner.y);
        EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{7, 8, 9})) << corner.x << ", " << corner.y;
    }
    const BYTE* middle = image.GetPixelAddress(54, 54);
    EXPECT_EQ(std::vector<int>(middle, middle + 3), (std::vector<int>{50, 100, 200}));
}

TEST(Rotate, EmptyImageFailsAndStaysEmpty) {
    InitImageCore();
    C_Image image;
    EXPECT_EQ(image.Rotate(30.0), 0);
    EXPECT_EQ(image.Rotate(90), 0);
    EXPECT_EQ(image.RotateByShears(0.2), 0);
    EXPECT_FALSE(image.IsValid());
}

namespace {

// A digest of the rotation of a picture large enough to be cut into bands.
std::uint64_t RotationDigest() {
    C_Image image;
    if (!image.Create(700, 500, true, nullptr, 0))
        return 0;
    for (int y = 0; y < 500; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < 700 * 3; ++x)
            p[x] = static_cast<BYTE>((x * 7 + y * 13 + (x * y >> 5)) & 0xFF);
    }
    C_Image sampled;
    if (!image.Rotate(33.0) || !sampled.Create(300, 300, true, nullptr, 0) ||
        !sampled.RotateFrom(image, 100, 50, 21.0, 1, -1, 0))
        return 0;
    return PixelDigest(sampled, PixelDigest(image));
}

}  // namespace

// Bands never change a byte: a child process limited to one thread computes
// the same rotation as this one.
TEST(RotateDeathTest, OneThreadGivesTheSameBytes) {
    InitImageCore();
    EXPECT_SAME_DIGEST_ON_ONE_THREAD(RotationDigest());
}

}  // namespace rotate_test
