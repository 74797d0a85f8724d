/*
 * Checks the built-in 256- and 16-colour tables, the marking of a single entry, and the conversion
 * of RGBQUAD tables into palette objects. The table tests compare colours as COLORREF through one
 * helper, which keeps the blue-first member order of RGBQUAD out of the expected values. The last
 * test also builds the process-wide application palette, so it clears that shared object first.
 */
#include <gtest/gtest.h>

#include "common/Palettes.h"

namespace palettes_test {

namespace {
// Drops rgbReserved, so a test that cares about the fourth byte has to check it separately.
COLORREF Rgb(const RGBQUAD& q) {
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}
}  // namespace

TEST(Palettes, Default256Layout) {
    RGBQUAD p[256];
    CopyDefaultPalette(p);
    struct Row {
        int index;
        COLORREF color;
    };
    // From 32 to 247 blue moves fastest, then green, then red, with strides of 1, 6 and 36: 38 is
    // 32 + 6 and 68 is 32 + 36. The sixth level is 50, the low byte of 6 * 51 = 306.
    const Row rows[] = {
        {0, RGB(0, 0, 0)},         {1, RGB(128, 0, 0)},    {4, RGB(0, 0, 128)},
        {7, RGB(128, 128, 128)},   {8, RGB(10, 10, 10)},   {31, RGB(240, 240, 240)},
        {32, RGB(51, 51, 51)},     {33, RGB(51, 51, 102)}, {37, RGB(51, 51, 50)},
        {38, RGB(51, 102, 51)},    {68, RGB(102, 51, 51)}, {247, RGB(50, 50, 50)},
        {248, RGB(192, 192, 192)}, {249, RGB(255, 0, 0)},  {252, RGB(0, 0, 255)},
        {255, RGB(255, 255, 255)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Rgb(p[r.index]), r.color) << r.index;
    }
    for (const RGBQUAD& q : p)
        EXPECT_EQ(q.rgbReserved, 0);
}

TEST(Palettes, Default16Layout) {
    RGBQUAD p[17];
    // A guard entry behind the sixteen real ones; its last initialiser, 4, lands in rgbReserved.
    p[16] = {1, 2, 3, 4};
    CopyDefault16Palette(p);
    EXPECT_EQ(Rgb(p[3]), RGB(128, 128, 0));
    EXPECT_EQ(Rgb(p[8]), RGB(192, 192, 192));
    EXPECT_EQ(Rgb(p[14]), RGB(0, 255, 255));
    EXPECT_EQ(Rgb(p[15]), RGB(255, 255, 255));
    EXPECT_EQ(p[16].rgbReserved, 4);  // copies exactly 64 bytes
}

TEST(Palettes, MarkPaletteEntryKeepsTheFourthByte) {
    RGBQUAD p[3] = {{1, 2, 3, 9}, {4, 5, 6, 8}, {7, 8, 9, 7}};
    MarkPaletteEntry(p, 3, 1);
    EXPECT_EQ(Rgb(p[0]), 0u);
    EXPECT_EQ(Rgb(p[1]), 0xFFFFFFu);
    EXPECT_EQ(Rgb(p[2]), 0u);
    EXPECT_EQ(p[0].rgbReserved, 9);
    EXPECT_EQ(p[1].rgbReserved, 8);
}

TEST(Palettes, DisplayPalettes) {
    // Initialisers run blue, green, red, so the second quad has red 60 and blue 40; a swap of the
    // two would show.
    const RGBQUAD quads[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    CPalette pal;
    ASSERT_TRUE(CreatePaletteFromRgbQuads(pal, quads, 2));
    PALETTEENTRY e[2];
    ASSERT_EQ(pal.GetPaletteEntries(0, 2, e), 2u);
    EXPECT_EQ(e[1].peRed, 60);
    EXPECT_EQ(e[1].peBlue, 40);
    EXPECT_EQ(e[1].peFlags, 0);
    CPalette none;
    EXPECT_FALSE(CreatePaletteFromRgbQuads(none, quads, 0));

    // The application palette belongs to the process: start without one,
    // whichever test of this program ran before.
    GetAppPalette().DeleteObject();
    ASSERT_TRUE(CreateAppPalette());
    EXPECT_EQ(GetAppPalette().GetEntryCount(), 256);
    ASSERT_EQ(GetAppPalette().GetPaletteEntries(248, 1, e), 1u);
    EXPECT_EQ(e[0].peGreen, 192);
}

}  // namespace palettes_test
