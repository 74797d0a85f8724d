/*
 * Checks both directions of the clipboard exchange on blocks held in memory: CopyToGlobalDib turns
 * an image into a header, colour table and bottom-up rows, and PasteDib reads such a block back
 * into an image. The paste tests take their input from MakeDib, which lays the parts out one after
 * another and lets the header disagree with the bytes behind it. The image tables are prepared
 * once, before the first test of the suite.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Dib.h"
#include "image/tests/PixelTestUtil.h"

namespace clipboard_dib_test {

namespace {

using Bytes = std::vector<BYTE>;

class ClipboardDib : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

// The reference points into the vector's own storage, so it holds only while `dib` lives
// unchanged, and the block must have at least the 40 header bytes.
const BITMAPINFOHEADER& Header(const Bytes& dib) {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

// A packed DIB of the given depth with a table of `entries` and rows as given.
Bytes MakeDib(int width, int height, int bits, int entries, DWORD clrUsed, const Bytes& rows,
              DWORD compression = 0, const Bytes& extra = {}) {
    Bytes dib(40);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    // `clrUsed` goes to the header while `entries` sets how many table entries really follow, so a
    // block can say 5 and carry 16.
    InitBitmapInfoHeader(h, width, height, static_cast<WORD>(bits), static_cast<int>(clrUsed));
    // Set before the first insert, because growing the vector may move its bytes and leave `h`
    // pointing at freed memory.
    h->biCompression = compression;
    dib.insert(dib.end(), extra.begin(), extra.end());
    for (int i = 0; i < entries; ++i) {
        const BYTE q[4] = {BYTE(i * 10), BYTE(i * 20), BYTE(i * 5), 0};
        dib.insert(dib.end(), q, q + 4);
    }
    dib.insert(dib.end(), rows.begin(), rows.end());
    return dib;
}

}  // namespace

TEST_F(ClipboardDib, CopyPicksTheSmallestDepth) {
    struct Case {
        int colors;
        int bits;
        int entries;
    };
    // Five colours need 4 bits and a table filled up to 16 entries, while 17 colours take 8 bits
    // with just 17 entries.
    const Case cases[] = {{2, 1, 2}, {5, 4, 16}, {16, 4, 16}, {17, 8, 17}, {256, 8, 256}};
    for (const Case& c : cases) {
        C_Image image;
        ASSERT_TRUE(image.Create(9, 2, false, GreyRamp(c.colors).data(), c.colors));
        for (int x = 0; x < 9; ++x)
            *image.GetPixelAddress(x, 0) = static_cast<BYTE>(x % c.colors);
        const Bytes dib = image.CopyToGlobalDib(nullptr);
        ASSERT_FALSE(dib.empty());
        EXPECT_EQ(Header(dib).biBitCount, c.bits) << c.colors;
        EXPECT_EQ(Header(dib).biClrUsed, DWORD(c.colors));
        // With rows padded to four bytes, 17 colours give 40 + 68 + 2 * 12 = 132 bytes.
        EXPECT_EQ(dib.size(), 40u + 4u * c.entries + 2u * DibRowBytes(9, WORD(c.bits)));
        // Table entries past the count stay zero.
        const auto* table = reinterpret_cast<const RGBQUAD*>(dib.data() + 40);
        EXPECT_EQ(table[c.colors - 1].rgbRed, c.colors - 1);
        if (c.entries > c.colors) {
            EXPECT_EQ(table[c.entries - 1].rgbRed, 0);
        }
        // And back: the same indices.
        C_Image back;
        ASSERT_NE(back.PasteDib(dib.data(), dib.size()), 0) << c.colors;
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(*back.GetPixelAddress(x, 0), x % c.colors) << c.colors << " " << x;
    }
}

TEST_F(ClipboardDib, CopyOfARectangle) {
    C_Image image;
    ASSERT_TRUE(image.Create(4, 3, true, nullptr, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.GetPixelAddress(x, y)[0] = static_cast<BYTE>(10 * y + x);
    // Right and bottom are exclusive: columns 1 and 2 of rows 0 and 1, each row 6 bytes padded to
    // 8.
    const RECT rect{1, 0, 3, 2};
    const Bytes dib = image.CopyToGlobalDib(&rect);
    ASSERT_EQ(dib.size(), 40u + 2 * 8);
    EXPECT_EQ(Header(dib).biWidth, 2);
    EXPECT_EQ(dib[40], 11);     // bottom row first: image row 1
    EXPECT_EQ(dib[40 + 8], 1);  // then row 0
    // `outside` overlaps the 4-wide image but ends at x = 5, and it is refused rather than cut
    // down. `empty` has no width.
    const RECT outside{2, 2, 5, 3}, empty{1, 1, 1, 2};
    EXPECT_TRUE(image.CopyToGlobalDib(&outside).empty());
    EXPECT_TRUE(image.CopyToGlobalDib(&empty).empty());
    C_Image none;
    EXPECT_TRUE(none.CopyToGlobalDib(nullptr).empty());
}

TEST_F(ClipboardDib, PasteDepths) {
    // 4 bits with biClrUsed 5 still has 16 table entries before the rows.
    C_Image image;
    // The high half of a byte is the left pixel, so 0x12, 0x30 read as 1, 2, 3.
    Bytes dib = MakeDib(3, 1, 4, 16, 5, {0x12, 0x30, 0, 0});
    ASSERT_NE(image.PasteDib(dib.data(), dib.size()), 0);
    EXPECT_EQ(image.GetColorCount(), 16);
    EXPECT_EQ(*image.GetPixelAddress(0, 0), 1);
    EXPECT_EQ(*image.GetPixelAddress(1, 0), 2);
    EXPECT_EQ(*image.GetPixelAddress(2, 0), 3);

    // 0xA0 is 1010 0000 and 0x40 is 0100 0000, so pixel 9 is the second bit of the second byte.
    dib = MakeDib(10, 1, 1, 2, 0, {0xA0, 0x40, 0, 0});
    ASSERT_NE(image.PasteDib(dib.data(), dib.size()), 0);
    EXPECT_EQ(*image.GetPixelAddress(0, 0), 1);
    EXPECT_EQ(*image.GetPixelAddress(1, 0), 0);
    EXPECT_EQ(*image.GetPixelAddress(9, 0), 1);

    // 8 bits with biClrUsed 0 means 256 entries.
    dib = MakeDib(2, 1, 8, 256, 0, {200, 7, 0, 0});
    ASSERT_NE(image.PasteDib(dib.data(), dib.size()), 0);
    EXPECT_EQ(image.GetColorCount(), 256);
    EXPECT_EQ(*image.GetPixelAddress(0, 0), 200);

    // 16 bits 5-5-5 and 32 bits with bit fields.
    const WORD white = 0x7FFF, red = 0x7C00;
    Bytes rows16(4);
    std::memcpy(rows16.data(), &white, 2);
    std::memcpy(rows16.data() + 2, &red, 2);
    dib = MakeDib(2, 1, 16, 0, 0, rows16);
    ASSERT_NE(image.PasteDib(dib.data(), dib.size()), 0);
    EXPECT_TRUE(image.Is24Bit());
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixelColor(1, 0), RGB(255, 0, 0));
    const DWORD masks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the low byte
    Bytes extra(12);
    std::memcpy(extra.data(), masks, 12);
    // The masks sit between header and rows. Read in the usual blue-first order, the same bytes
    // would give RGB(30, 20, 10).
    dib = MakeDib(1, 1, 32, 0, 0, {10, 20, 30, 0}, 3, extra);
    ASSERT_NE(image.PasteDib(dib.data(), dib.size()), 0);
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(10, 20, 30));
}

TEST_F(ClipboardDib, PasteRefusals) {
    struct Case {
        const char* name;
        Bytes dib;
    };
    Bytes topDown = MakeDib(2, 1, 24, 0, 0, Bytes(8));
    // A negative height marks rows stored from the top down; the 8 row bytes themselves are
    // enough.
    reinterpret_cast<BITMAPINFOHEADER*>(topDown.data())->biHeight = -1;
    // Four rows of four bytes need 16, one more than given.
    Bytes shortRows = MakeDib(4, 4, 8, 256, 0, Bytes(15));
    // The 1200 bytes hold all 300 table entries, so the block is long enough and the count itself
    // is what gets refused.
    Bytes manyColours = MakeDib(1, 1, 8, 0, 300, Bytes(4 + 1200));
    Bytes rle = MakeDib(2, 1, 8, 256, 0, Bytes(4), 1);
    Bytes twoBits = MakeDib(2, 1, 2, 4, 0, Bytes(4));
    Bytes coreHeader = MakeDib(2, 1, 24, 0, 0, Bytes(8));
    // The header size is stored low byte first, so this one byte turns 40 into 12.
    coreHeader[0] = 12;
    // 180000 bytes a row times 30000 rows is 5.4 thousand million, more than 32 bits can count.
    Bytes huge = MakeDib(60000, 30000, 24, 0, 0, Bytes(8));
    const Case cases[] = {{"top-down", topDown}, {"short rows", shortRows}, {"300 colours", manyColours},
                          {"RLE", rle},          {"2 bits", twoBits},       {"core header", coreHeader},
                          {"huge", huge},        {"40 bytes", Bytes(40)}};
    for (const Case& c : cases) {
        C_Image image;
        // Starting from a valid image shows that a refused paste also drops the earlier contents.
        ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0));
        EXPECT_EQ(image.PasteDib(c.dib.data(), c.dib.size()), 0) << c.name;
        EXPECT_FALSE(image.IsValid()) << c.name;
    }
}

}  // namespace clipboard_dib_test
