/*
 * Creates a logical palette from a list of colours, moves its handle through a CPalette and reads
 * entries back, then checks which descriptions are refused.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Palette.h"

TEST(Palette, CreatesAndAttaches) {
    LOGPALETTE lp;
    lp.palPalEntry = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    HPALETTE h = CreatePalette(lp);
    ASSERT_TRUE(h);

    CPalette pal;
    EXPECT_TRUE(pal.Attach(h));
    EXPECT_FALSE(pal.Attach(h));  // already holds one
    EXPECT_EQ(pal.GetEntryCount(), 2);
    PALETTEENTRY out[4] = {};
    // Reading from entry 1 of 2 leaves one to copy, so a request for 4 returns 1.
    EXPECT_EQ(pal.GetPaletteEntries(1, 4, out), 1u);
    EXPECT_EQ(out[0].peRed, 4);
    EXPECT_EQ(out[0].peBlue, 6);
    EXPECT_TRUE(pal.DeleteObject());
    EXPECT_EQ(pal.GetEntryCount(), 0);
    EXPECT_FALSE(pal.Attach(nullptr));
}

TEST(Palette, RefusesBadDescriptions) {
    LOGPALETTE empty;
    EXPECT_FALSE(CreatePalette(empty));
    LOGPALETTE wrongVersion;
    wrongVersion.palVersion = 0x200;
    // One entry is present, so only the version can cause the refusal.
    wrongVersion.palPalEntry.resize(1);
    EXPECT_FALSE(CreatePalette(wrongVersion));
}
