/*
 * Compares the colour conversions with equations written out again in floating point, with tables
 * of known values and with round trips. The shared tables are set up once for the suite, then each
 * test calls the converters directly or reads the tables through their accessors. Many expected
 * values look one off, such as a lowest channel of 1 or a hue that wraps at 359; they pin the
 * exact integer results, so a tidier formula would fail here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/ColorModels.h"
#include "common/GlobalHelpers.h"
#include "common/Sizes.h"

namespace {

// InitGlobalHelpers runs once before the first test of the suite, not before each one, so a test
// must leave the global state as it found it.
class ColorModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitGlobalHelpers(); }
};

// Packs blue into the lowest byte and alpha into the highest: Pixel(255, 0, 5, 0xAB) is
// 0xABFF0005. The casts come before the shifts because an int alpha of 0xAB shifted by 24 would
// not fit a signed int.
DWORD Pixel(int r, int g, int b, int a = 0) {
    return static_cast<DWORD>(b) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(r) << 16) |
           (static_cast<DWORD>(a) << 24);
}

// Arithmetic shift right of a 16.16 value, written independently of the tables.
int Shift16(double v) {
    // A plain cast would round towards zero, while an arithmetic shift rounds down: -1 must give
    // -1, not 0.
    return static_cast<int>(std::floor(v / 65536.0));
}

}  // namespace

TEST_F(ColorModels, RangeLimitTableSaturates) {
    // The pointer lies inside its table, so negative indexes are valid; converters can look up an
    // out-of-range sum without testing it first.
    const BYTE* limit = GetRangeLimitTable();
    struct Row {
        int index, value;
    };
    for (const Row& r :
         {Row{-256, 0}, Row{-1, 0}, Row{0, 0}, Row{77, 77}, Row{255, 255}, Row{256, 255}, Row{511, 255}}) {
        EXPECT_EQ(limit[r.index], r.value) << r.index;
    }
}

TEST_F(ColorModels, StartUpSetsDragToleranceToTwiceTheSystemWidth) {
    EXPECT_EQ(GetDragTolerance(), 8);
    // The limit is inclusive and applies to each axis: 8 across and 8 up still counts as within, 9
    // across does not.
    EXPECT_TRUE(PointsWithinDragTolerance({10, 10}, {18, 2}));
    EXPECT_FALSE(PointsWithinDragTolerance({10, 10}, {19, 10}));
}

TEST_F(ColorModels, YccMatchesTheFixedPointEquations) {
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                BYTE y, cb, cr;
                RgbToYcc(r, g, b, y, cb, cr);
                // The luma weights add up to 65536, so white stays 255, and the added 32768 rounds
                // to nearest.
                ASSERT_EQ(y, Shift16(19595.0 * r + 38470.0 * g + 7471.0 * b + 32768));
                // Chroma gets the offset 128 * 65536 but no rounding half. Pure blue gives
                // 16744448 / 65536 = 255.5, floored to 255; with a half added it would reach 256
                // and no longer fit a byte.
                ASSERT_EQ(cb, Shift16(-11059.0 * r - 21709.0 * g + 32768.0 * b + 8388608));
                ASSERT_EQ(cr, Shift16(32768.0 * r - 27439.0 * g - 5329.0 * b + 8388608));
            }
        }
    }
    BYTE y, cb, cr;
    RgbToYcc(255, 255, 255, y, cb, cr);
    EXPECT_EQ(y, 255);
    EXPECT_EQ(cb, 128);
    EXPECT_EQ(cr, 128);
}

TEST_F(ColorModels, InverseYccCentresChromaAt127AndAHalf) {
    BYTE r, g, b;
    // Neutral chroma 128 lies half a step above the centre 127.5, so a grey comes back slightly
    // tinted. For green, (-22554 * 0.5 + 32768 - 46802 * 0.5) / 65536 floors to -1, hence 127.
    YccToRgb(128, 128, 128, r, g, b);
    EXPECT_EQ(r, 129);
    EXPECT_EQ(g, 127);
    EXPECT_EQ(b, 129);
    YccToRgb(0, 0, 0, r, g, b);  // saturates through the range-limit table
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 0);
    // Both green terms turn positive when chroma is 0, so green alone rises from black, to 135.
    EXPECT_EQ(g, 0 + Shift16(-22554 * -127.5 + 32768 - 46802 * -127.5));
    YccToRgb(255, 255, 255, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(b, 255);
}

TEST_F(ColorModels, YccRoundTripIsClose) {
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 5) {
            for (int b = 0; b < 256; b += 5) {
                BYTE y, cb, cr, r2, g2, b2;
                RgbToYcc(r, g, b, y, cb, cr);
                YccToRgb(y, cb, cr, r2, g2, b2);
                // Equality cannot be asked for, because the two directions use different chroma
                // centres: grey 100 returns as 101, 99, 101.
                ASSERT_LE(std::abs(r2 - r), 3);
                ASSERT_LE(std::abs(g2 - g), 3);
                ASSERT_LE(std::abs(b2 - b), 3);
            }
        }
    }
}

TEST_F(ColorModels, RgbToHsvSpotValues) {
    struct Row {
        int r, g, b, h, s, v;
    };
    // Results are rounded to nearest: 255, 0, 5 has hue 360 - 60 * 5 / 255 = 358.8, stored as 359,
    // and 100, 50, 50 has saturation 255 * 50 / 100 = 127.5, stored as 128. A grey has hue 0 and
    // saturation 0.
    const Row rows[] = {
        {255, 0, 0, 0, 255, 255},      {0, 0, 255, 240, 255, 255},
        {0, 255, 0, 120, 255, 255},    {128, 128, 128, 0, 0, 128},
        {255, 0, 5, 359, 255, 255},    {255, 255, 0, 60, 255, 255},
        {100, 50, 50, 0, 128, 100},    {50, 100, 100, 180, 128, 100},
        {200, 200, 100, 60, 128, 200},  // red equals green: green counts as the maximum
    };
    for (const Row& row : rows) {
        int h, s, v;
        RgbToHsv(row.r, row.g, row.b, h, s, v);
        EXPECT_EQ(h, row.h) << row.r << "," << row.g << "," << row.b;
        EXPECT_EQ(s, row.s) << row.r << "," << row.g << "," << row.b;
        EXPECT_EQ(v, row.v) << row.r << "," << row.g << "," << row.b;
    }
}

TEST_F(ColorModels, HsvToRgbBySector) {
    struct Row {
        int h, s, v, r, g, b;
    };
    // Full saturation leaves the lowest channel at 1, not 0. One degree moves the changing channel
    // by about 254 / 60 = 4.2, so hue 1 gives green 5 and hue 358 gives blue 9.
    const Row rows[] = {
        {0, 0, 77, 77, 77, 77},      {0, 255, 255, 255, 1, 1},   {1, 255, 255, 255, 5, 1},
        {120, 255, 255, 1, 255, 1},  {240, 255, 255, 1, 1, 255}, {358, 255, 255, 255, 1, 9},
        {400, 255, 255, 255, 1, 86},  // outside 0..359 falls into the last sector
    };
    for (const Row& row : rows) {
        int r, g, b;
        HsvToRgb(row.h, row.s, row.v, r, g, b);
        EXPECT_EQ(r, row.r) << row.h;
        EXPECT_EQ(g, row.g) << row.h;
        EXPECT_EQ(b, row.b) << row.h;
    }
}

TEST_F(ColorModels, HlsSpotValuesAndGreys) {
    // Hue, saturation and lightness run on a scale of 240, so a third of the colour circle is 80:
    // green lies at 80 and blue at 160.
    int h, s, l;
    RgbToHls(255, 0, 0, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 240);
    EXPECT_EQ(l, 120);
    RgbToHls(0, 0, 255, h, s, l);
    EXPECT_EQ(h, 160);
    RgbToHls(0, 255, 0, h, s, l);
    EXPECT_EQ(h, 80);
    for (int grey = 0; grey < 256; grey += 17) {
        RgbToHls(grey, grey, grey, h, s, l);
        // Hue 255 lies outside the 240 scale and marks a colour without hue.
        EXPECT_EQ(h, 255);
        EXPECT_EQ(s, 0);
        EXPECT_EQ(l, (2 * grey * 240 + 255) / 510);
    }
    int r, g, b;
    // With the no-hue mark the saturation of 100 is ignored and lightness alone decides: 120 * 255
    // / 240 = 127.5, cut to 127.
    HlsToRgb(255, 100, 120, r, g, b);
    EXPECT_EQ(r, 127);
    EXPECT_EQ(g, 127);
    EXPECT_EQ(b, 127);
    HlsToRgb(0, 240, 120, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    HlsToRgb(80, 240, 120, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
}

TEST_F(ColorModels, HlsRoundTripIsClose) {
    for (int r = 0; r < 256; r += 9) {
        for (int g = 0; g < 256; g += 9) {
            for (int b = 0; b < 256; b += 9) {
                int h, s, l, r2, g2, b2;
                RgbToHls(r, g, b, h, s, l);
                HlsToRgb(h, s, l, r2, g2, b2);
                ASSERT_LE(std::abs(r2 - r), 8) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(g2 - g), 8) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(b2 - b), 8) << r << "," << g << "," << b;
            }
        }
    }
}

TEST_F(ColorModels, HlsCachesHoldCellCentres) {
    const BYTE* toHls = GetRgbToHlsCache();
    const BYTE* toRgb = GetHlsToRgbCache();
    for (int i = 0; i < 64; i += 7) {
        for (int j = 0; j < 64; j += 5) {
            for (int k = 0; k < 64; k += 3) {
                // Each cell covers four values per channel and is computed for the value at offset
                // 2. The same three numbers serve as red, green, blue for one cache and as hue,
                // saturation, lightness for the other.
                const int a = i * 4 + 2, b = j * 4 + 2, c = k * 4 + 2;
                int h, s, l;
                RgbToHls(a, b, c, h, s, l);
                const BYTE* cell = toHls + HlsCacheOffset(a, b, c);
                // Three bytes per cell and 64 cells per axis give strides of 3, 64 * 3 = 192 and
                // 64 * 192 = 12288.
                ASSERT_EQ(cell, toHls + i * 12288 + j * 192 + k * 3);
                ASSERT_EQ(cell[0], h);
                ASSERT_EQ(cell[1], s);
                ASSERT_EQ(cell[2], l);

                const BYTE* rgb = toRgb + HlsCacheOffset(a, b, c);
                // Cell 59 stands for 238, but cell 60 stands for 242, beyond the scale of 240, and
                // such cells hold zeros.
                if (i < 60 && j < 60 && k < 60) {
                    int r, g, bl;
                    HlsToRgb(a, b, c, r, g, bl);
                    ASSERT_EQ(rgb[0], r);
                    ASSERT_EQ(rgb[1], g);
                    ASSERT_EQ(rgb[2], bl);
                } else {
                    ASSERT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
                }
            }
        }
    }
}

TEST_F(ColorModels, AdjustPixelHsvWrapsAt359AndKeepsAlpha) {
    DWORD p = Pixel(255, 0, 5, 0xAB);  // hue 359
    // The wrap subtracts 359, not 360: 359 + 1 = 360 becomes 1. Downwards, 0 - 1 becomes 358.
    AdjustPixelHsv(p, {1, 0, 0});
    EXPECT_EQ(p, Pixel(255, 5, 1, 0xAB));  // hue 1

    p = Pixel(255, 0, 0, 0x11);  // hue 0
    AdjustPixelHsv(p, {-1, 0, 0});
    EXPECT_EQ(p, Pixel(255, 1, 9, 0x11));  // hue 358

    DWORD pixels[2] = {Pixel(10, 20, 30), Pixel(200, 100, 50)};
    AdjustPixelsHsv(pixels, 2, {0, -300, 0});  // saturation clamps to 0: greys of the value
    EXPECT_EQ(pixels[0], Pixel(30, 30, 30));
    EXPECT_EQ(pixels[1], Pixel(200, 200, 200));
}

TEST_F(ColorModels, AdjustPixelYccShiftsLuma) {
    DWORD p = Pixel(100, 100, 100, 0x7F);
    // A zero shift still passes through both conversions, so the pixel changes as in a round trip
    // while its alpha byte is kept.
    AdjustPixelYcc(p, {0, 0, 0});
    BYTE y, cb, cr, r, g, b;
    RgbToYcc(100, 100, 100, y, cb, cr);
    YccToRgb(y, cb, cr, r, g, b);
    EXPECT_EQ(p, Pixel(r, g, b, 0x7F));

    DWORD pixels[2] = {Pixel(0, 0, 0), Pixel(250, 250, 250)};
    AdjustPixelsYcc(pixels, 2, {1000, 0, 0});
    for (DWORD q : pixels) {
        // Only the blue byte is compared: at luma 255 with neutral chroma, green comes out as 254.
        EXPECT_EQ(q & 0xFF, 255u);
    }
}

TEST_F(ColorModels, ContrastAndPremultiply) {
    COLORREF fg, bg;
    // A dark colour becomes the background under white; from the middle grey 128 upwards it
    // becomes the foreground on black.
    ContrastColors(RGB(10, 20, 30), fg, bg);
    EXPECT_EQ(fg, 0xFFFFFFu);
    EXPECT_EQ(bg, RGB(10, 20, 30));
    ContrastColors(RGB(128, 128, 128), fg, bg);
    EXPECT_EQ(fg, RGB(128, 128, 128));
    EXPECT_EQ(bg, 0u);

    BYTE in[4] = {255, 100, 10, 128}, out[3];
    PremultiplyAlphaSwap(in, out);
    EXPECT_EQ(out[0], 10 * 128 / 255);
    EXPECT_EQ(out[1], 100 * 128 / 255);
    EXPECT_EQ(out[2], 128);
    // The first output byte lands on the red input, which the third output still needs, so the
    // inputs have to be read before anything is written.
    PremultiplyAlphaSwap(in, in);  // in place
    EXPECT_EQ(in[0], 10 * 128 / 255);
    EXPECT_EQ(in[2], 128);
}
