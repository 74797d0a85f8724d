/*
 * Pins the memory layout of device-independent bitmaps: row length, header fields, and packing of
 * one-bit and four-bit pixels. The pack tests surround their output with filler bytes, so a write
 * past the last needed byte shows up, and then unpack the result again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Dib.h"

TEST(Dib, RowBytesRoundUpToFourBytes) {
    struct Row {
        int width, bits, bytes;
    };
    // Bits are rounded up to whole 32-bit units: 33 one-bit pixels need 64 bits or 8 bytes, and 3
    // pixels of 24 bits need 72, rounded to 96 bits or 12 bytes.
    const Row rows[] = {{1, 1, 4},  {32, 1, 4},          {33, 1, 8},          {3, 24, 12}, {1, 24, 4},
                        {5, 8, 8},  {4, 8, 4},           {7, 4, 4},           {9, 4, 8},   {0, 8, 0},
                        {2, 32, 8}, {65536, 24, 196608}, {100000, 32, 400000}};
    for (const Row& r : rows) {
        EXPECT_EQ(DibRowBytes(r.width, static_cast<std::uint16_t>(r.bits)), r.bytes)
            << r.width << "x" << r.bits;
    }
}

TEST(Dib, InfoHeaderFields) {
    BITMAPINFOHEADER h;
    // Filling with junk first reveals a field the function leaves unset.
    std::memset(&h, 0xCD, sizeof h);
    InitBitmapInfoHeader(&h, 5, 3, 8, 16);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, BI_RGB);
    // Padded row of 8 bytes times 3 rows, not 5 * 3.
    EXPECT_EQ(h.biSizeImage, 24u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 16u);
    EXPECT_EQ(h.biClrImportant, 16u);
}

TEST(Dib, PackAndUnpackBits) {
    const std::vector<BYTE> pixels = {1, 0, 1, 1, 0, 0, 0, 1, 1};
    BYTE packed[3] = {0xEE, 0xEE, 0xEE};
    // The first pixel goes to the top bit: 1011 0001 is 0xB1.
    PackBits(packed, pixels.data(), 9);
    EXPECT_EQ(packed[0], 0xB1);
    EXPECT_EQ(packed[1], 0x80);  // the ninth pixel in the top bit, the rest 0
    EXPECT_EQ(packed[2], 0xEE);  // nothing beyond the last byte

    std::vector<BYTE> back(9, 7);
    UnpackBits(back.data(), packed, 9);
    EXPECT_EQ(back, pixels);

    const BYTE high[2] = {0xFE, 0x03};  // only the low bit of each input counts
    BYTE one = 0;
    PackBits(&one, high, 2);
    EXPECT_EQ(one, 0x40);

    BYTE untouched = 0x5A;
    PackBits(&untouched, pixels.data(), 0);
    PackBits(&untouched, pixels.data(), -3);
    EXPECT_EQ(untouched, 0x5A);
}

TEST(Dib, PackAndUnpackNibbles) {
    const std::vector<BYTE> pixels = {0x1F, 0x02, 0xA3};
    BYTE packed[3] = {0xEE, 0xEE, 0xEE};
    // The first pixel takes the high nibble, and just the low four bits of each input are kept, so
    // 0x1F comes back as 0x0F.
    PackNibbles(packed, pixels.data(), 3);
    EXPECT_EQ(packed[0], 0xF2);
    EXPECT_EQ(packed[1], 0x30);  // odd count: low nibble 0
    EXPECT_EQ(packed[2], 0xEE);

    std::vector<BYTE> back(3);
    UnpackNibbles(back.data(), packed, 3);
    EXPECT_EQ(back, (std::vector<BYTE>{0x0F, 0x02, 0x03}));
}
