#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "effects/tests/EffectsTestUtil.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace {

// Rows 0..3 of a 4 x 4 grey picture: 0.., 10.., 20.., 30.. (index = value).
const std::vector<int> kRows = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};

}  // namespace

// Which half stays, the shift and the background, on whole-pixel mirrors
// (the line between two pixel rows or columns), where both samplings agree.
TEST(RotateScaledFrom, KeepsTheLeftHalfOfTheLineAndReflectsItOntoTheRight) {
    InitImageCore();
    C_Image source;
    MakeGrey(source, 4, 4, kRows);
    const int bg = 99;
    struct Case {
        const char* name;
        double cx, cy, angle, offsetX, offsetY;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        // Looking right the upper half stays; the lower takes it upside down.
        {"angle 0", 50, 50, 0, 0, 0, {0, 1, 2, 3, 10, 11, 12, 13, 10, 11, 12, 13, 0, 1, 2, 3}},
        {"angle 180", 50, 50, 180, 0, 0, {30, 31, 32, 33, 20, 21, 22, 23, 20, 21, 22, 23, 30, 31, 32, 33}},
        // Looking down the right half stays.
        {"angle 90", 50, 50, 90, 0, 0, {3, 2, 2, 3, 13, 12, 12, 13, 23, 22, 22, 23, 33, 32, 32, 33}},
        {"angle -90", 50, 50, -90, 0, 0, {0, 1, 1, 0, 10, 11, 11, 10, 20, 21, 21, 20, 30, 31, 31, 30}},
        // The line at y = 1: row 1 takes row 0, rows 2 and 3 reflect from above the picture.
        {"off centre", 50, 25, 0, 0, 0, {0, 1, 2, 3, 0, 1, 2, 3, bg, bg, bg, bg, bg, bg, bg, bg}},
        // Shifted right by one column first; the reflection reads the shifted picture.
        {"shift right", 50, 50, 0, 25, 0, {bg, 0, 1, 2, bg, 10, 11, 12, bg, 10, 11, 12, bg, 0, 1, 2}},
        {"shift up", 50, 50, 0, 0, -25, {10, 11, 12, 13, 20, 21, 22, 23, 20, 21, 22, 23, 10, 11, 12, 13}},
        // A shift past the size uncovers everything.
        {"shift away", 50, 50, 0, 400, 0, std::vector<int>(16, bg)},
    };
    for (int fast : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fast ? " fast" : ""));
            C_Image destination;
            ASSERT_NE(source.RotateScaledFrom(destination, c.cx, c.cy, c.angle, c.offsetX, c.offsetY,
                                              RGB(bg, bg, bg), fast, nullptr, 1),
                      0);
            EXPECT_EQ(Pixels(destination), c.expected);
        }
    }
    EXPECT_EQ(Pixels(source), kRows);
}

// At 30 degrees a 24-bit picture whose blue and green are the pixel's own
// coordinates shows, on the replaced side, the reflected coordinates:
// bilinear sampling of a linear picture is exact up to the 8-bit fractions.
// The nearest pixel is within half a pixel of it.
TEST(RotateScaledFrom, SamplesTheReflectedPositionBilinearlyOrNearest) {
    InitImageCore();
    C_Image source;
    MakeCoordinates(source, 60, 40);
    const double a = 30 * std::numbers::pi / 180;
    const double cx = 60 * 0.4, cy = 40 * 0.5;
    for (int fast : {0, 1}) {
        SCOPED_TRACE(fast);
        C_Image destination;
        ASSERT_NE(source.RotateScaledFrom(destination, 40, 50, 30, 0, 0, RGB(1, 2, 3), fast, nullptr, 1), 0);
        int reflected = 0, background = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const BYTE* p = destination.GetPixelAddress(x, y);
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double side = -std::sin(a) * dx + std::cos(a) * dy;
                if (std::fabs(side) < 1e-9)
                    continue;
                if (side < 0) {
                    EXPECT_EQ(p[0], x) << x << "," << y;
                    EXPECT_EQ(p[1], y) << x << "," << y;
                    continue;
                }
                const double mx = cx + std::cos(2 * a) * dx + std::sin(2 * a) * dy - 0.5;
                const double my = cy + std::sin(2 * a) * dx - std::cos(2 * a) * dy - 0.5;
                if (mx < -0.5 || mx >= 59.5 || my < -0.5 || my >= 39.5) {
                    EXPECT_EQ(p[2], 1) << x << "," << y;
                    ++background;
                    continue;
                }
                ++reflected;
                const double tolerance = fast ? 0.5 : 1.0;
                EXPECT_NEAR(p[0], std::clamp(mx, 0.0, 59.0), tolerance) << x << "," << y;
                EXPECT_NEAR(p[1], std::clamp(my, 0.0, 39.0), tolerance) << x << "," << y;
                EXPECT_EQ(p[2], 7);
            }
        EXPECT_GT(reflected, 500);
        EXPECT_GT(background, 50);
    }
}

// Palette pictures are never interpolated and take the nearest entry for the
// background; a destination of another size is refused without copy-first.
TEST(RotateScaledFrom, PalettesRefusalsAndTheDestinationWithoutCopy) {
    InitImageCore();
    RGBQUAD table[3] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
    C_Image source;
    ASSERT_TRUE(source.Create(4, 2, false, table, 3));
    const BYTE row0[4] = {0, 1, 0, 1};
    const BYTE row1[4] = {2, 2, 2, 2};
    std::copy(row0, row0 + 4, source.GetPixelAddress(0, 0));
    std::copy(row1, row1 + 4, source.GetPixelAddress(0, 1));
    C_Image destination;
    // At 45 degrees through the middle, bilinear would blend indices 0 and 1.
    ASSERT_NE(source.RotateScaledFrom(destination, 50, 50, 45, 0, 0, RGB(250, 0, 0), 0, nullptr, 1), 0);
    for (int v : Pixels(destination))
        EXPECT_TRUE(v == 0 || v == 1 || v == 2) << v;
    ASSERT_NE(source.RotateScaledFrom(destination, 50, 50, 0, 0, 100, RGB(250, 0, 0), 0, nullptr, 1), 0);
    EXPECT_EQ(Pixels(destination), std::vector<int>(8, 1));  // red is entry 1

    C_Image small;
    ASSERT_TRUE(small.Create(2, 2, false, table, 3));
    EXPECT_EQ(source.RotateScaledFrom(small, 50, 50, 0, 0, 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(source.RotateScaledFrom(source, 50, 50, 0, 0, 0, 0, 0, nullptr, 1), 0);
    // Without copy-first the kept half is the destination's own.
    C_Image same;
    ASSERT_TRUE(same.Create(4, 2, false, table, 3));
    same.FillBits(2);
    ASSERT_NE(source.RotateScaledFrom(same, 50, 50, 0, 0, 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(Pixels(same), (std::vector<int>{2, 2, 2, 2, 0, 1, 0, 1}));
}
