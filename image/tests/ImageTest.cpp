/*
 * Pins down C_Image as the owner of one bitmap block: a 40-byte header, room for 256 colour table
 * entries, then pixel rows stored bottom row first and padded to 4 bytes. The tests build their
 * own images, write through pixel addresses or whole fills, and read the raw block back, so layout
 * and ownership are checked byte by byte. What they share is the state InitImageCore sets up
 * before the first test, and the page cache, which one test empties on purpose. Besides ordinary
 * use they cover refused sizes, empty or null sources and an image passed to itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "image/tests/ImageTestUtil.h"
#include "platform/Pages.h"

namespace {

class ImageTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The function-local static in InitImageCore turns
    // later calls into no-ops, so other suites in the same program can call it as well.
    static void SetUpTestSuite() { InitImageCore(); }
};

// True for n == 0, since all_of accepts an empty range; a caller that means to test something must
// pass a positive size.
bool AllBytes(const BYTE* p, int n, BYTE v) {
    return std::all_of(p, p + n, [v](BYTE b) { return b == v; });
}

}  // namespace

TEST_F(ImageTest, NewImageIsEmptyWithDefaultDrawingColours) {
    C_Image image;
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetForegroundRgb(), 0xFFFFFFu);
    EXPECT_EQ(image.GetBackgroundRgb(), 0u);
    // A null table leaves all 16 entries black, so no entry is nearer to the white foreground than
    // entry 0, and both drawing indices are expected to be 0.
    ASSERT_TRUE(image.Create(4, 4, false, nullptr, 16));
    EXPECT_EQ(image.GetForegroundIndex(), 0);
    EXPECT_EQ(image.GetBackgroundIndex(), 0);
    EXPECT_EQ(image.GetTransparentIndex(), 0);
}

TEST_F(ImageTest, IsARegisteredSerialClass) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("C_Image");
    ASSERT_EQ(cls, &C_Image::classC_Image);
    EXPECT_EQ(cls->m_wSchema, 1u);
    // CreateObject hands over a new object, so the unique_ptr owns it. The IsKindOf assertion must
    // come before the static_cast below, which checks nothing at run time.
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_TRUE(made->IsKindOf(&C_Image::classC_Image));
    EXPECT_FALSE(static_cast<C_Image*>(made.get())->IsValid());
}

TEST_F(ImageTest, BlockLayoutAndHeader) {
    struct Row {
        int width, height;
        bool is24;
        int rowBytes;
    };
    // rowBytes is the pixel bytes rounded up to a multiple of 4: 5 pixels of 8 bits take 8, 3
    // pixels of 24 bits take 9 and so 12, 7 take 21 and so 24. The 4 x 3 row is the case with no
    // padding.
    const Row rows[] = {
        {1, 1, true, 4}, {5, 2, false, 8}, {3, 7, true, 12}, {4, 3, false, 4}, {7, 1, true, 24}};
    for (const Row& r : rows) {
        C_Image image;
        ASSERT_TRUE(image.Create(r.width, r.height, r.is24, nullptr, 0));
        const BITMAPINFOHEADER* h = image.GetBitmapInfoHeader();
        EXPECT_EQ(reinterpret_cast<const BYTE*>(h), reinterpret_cast<const BYTE*>(image.GetBitmapInfo()));
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, r.width);
        EXPECT_EQ(h->biHeight, r.height);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, r.is24 ? 24 : 8);
        EXPECT_EQ(h->biCompression, BI_RGB);
        EXPECT_EQ(image.GetRowBytes(), r.rowBytes);
        EXPECT_EQ(image.GetBitsSize(), r.rowBytes * r.height);
        EXPECT_EQ(h->biSizeImage, static_cast<DWORD>(r.rowBytes * r.height));
        EXPECT_EQ(reinterpret_cast<BYTE*>(image.GetPalette()) - reinterpret_cast<const BYTE*>(h), 40);
        // 40 header bytes plus 256 entries of 4 bytes. The pixels start at the same offset for
        // 24-bit images, although these use no colour table.
        EXPECT_EQ(image.GetBits() - reinterpret_cast<const BYTE*>(h), 1064);
        EXPECT_TRUE(AllBytes(reinterpret_cast<BYTE*>(image.GetPalette()), 1024, 0));
        EXPECT_TRUE(AllBytes(image.GetBits(), image.GetBitsSize(), 0));
        EXPECT_EQ(image.Is24Bit(), r.is24);
        EXPECT_EQ(image.GetSizeRecord(), CSize(r.width, r.height));
        EXPECT_EQ(image.GetRect(), CRect(0, 0, r.width, r.height));
        int w = 0, hgt = 0;
        image.GetSize(w, hgt);
        EXPECT_EQ(w, r.width);
        EXPECT_EQ(hgt, r.height);
    }
}

TEST_F(ImageTest, CreateCopiesTheColourTableOf8BitImagesOnly) {
    const auto grey = GreyRamp(256);
    C_Image palette;
    // The table passed in has 256 entries; the count of 10 limits what is copied, so entry 9 is
    // the last one taken.
    ASSERT_TRUE(palette.Create(2, 2, false, grey.data(), 10));
    EXPECT_EQ(palette.GetColorCount(), 10);
    EXPECT_EQ(palette.GetBitmapInfoHeader()->biClrImportant, 10u);
    EXPECT_EQ(palette.GetPalette()[9].rgbRed, 9);
    EXPECT_EQ(palette.GetPalette()[10].rgbRed, 0);  // entries beyond the count stay zero

    C_Image colour;
    ASSERT_TRUE(colour.Create(2, 2, true, grey.data(), 0));
    EXPECT_EQ(colour.GetColorCount(), 0);
    EXPECT_TRUE(AllBytes(reinterpret_cast<BYTE*>(colour.GetPalette()), 1024, 0));
}

TEST_F(ImageTest, FailedCreateLeavesTheImageEmpty) {
    struct Row {
        int width, height, colorCount;
    };
    // Covers zero and negative sizes, colour counts outside 0 to 256 (refused even though the
    // image is 24-bit) and a size whose pixels would need 300000 x 100000 = 30,000,000,000 bytes,
    // more than the 32-bit biSizeImage can hold.
    const Row rows[] = {{0, 10, 0},  {10, 0, 0}, {-1, 5, 0},         {5, -1, 0},
                        {5, 5, 257}, {5, 5, -1}, {100000, 100000, 0}};
    for (const Row& r : rows) {
        C_Image image;
        // Starts from a valid image, so the test also proves that a refused Create drops the old
        // block instead of keeping it.
        ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
        EXPECT_FALSE(image.Create(r.width, r.height, true, nullptr, r.colorCount))
            << r.width << "x" << r.height;
        EXPECT_FALSE(image.IsValid());
    }
}

TEST_F(ImageTest, FreeReportsTheRelease) {
    C_Image image;
    // The return value tells whether there was a block to release: 0 for an empty image, nonzero
    // once after a successful Create, then 0 again.
    EXPECT_EQ(image.Free(), 0);
    ASSERT_TRUE(image.Create(3, 3, false, nullptr, 0));
    EXPECT_NE(image.Free(), 0);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.Free(), 0);
}

TEST_F(ImageTest, PixelAddressingCountsFromTheTop) {
    for (bool is24 : {false, true}) {
        C_Image image;
        ASSERT_TRUE(image.Create(5, 4, is24, nullptr, 0));
        const int rowBytes = image.GetRowBytes();
        const int bpp = is24 ? 3 : 1;
        // Row y starts (height - 1 - y) * rowBytes into the pixels, so the top row of 4 lies three
        // rows in. In the 24-bit case rows are 16 bytes and pixel (2, 1) is at 2 * 16 + 2 * 3 =
        // 38.
        EXPECT_EQ(image.GetPixelAddress(0, 0), image.GetBits() + 3 * rowBytes);
        EXPECT_EQ(image.GetPixelAddress(0, 3), image.GetBits());
        EXPECT_EQ(image.GetPixelAddress(2, 1), image.GetBits() + 2 * rowBytes + 2 * bpp);
        // One row down on screen is one row back in memory; code that steps through rows must
        // subtract rowBytes.
        EXPECT_EQ(image.GetPixelAddress(2, 2), image.GetPixelAddress(2, 1) - rowBytes);
        EXPECT_EQ(image.GetPixelOffset(4, 0), 3 * rowBytes + 4 * bpp);
    }
}

TEST_F(ImageTest, FillsAndPadding) {
    C_Image image;
    ASSERT_TRUE(image.Create(5, 3, true, nullptr, 0));  // 15 bytes of pixels, 1 of padding per row
    image.FillBits(0x1AB);
    EXPECT_TRUE(AllBytes(image.GetBits(), image.GetBitsSize(), 0xAB));  // padding included, low byte only

    image.FillColor(RGB(10, 20, 30));
    for (int y = 0; y < 3; ++y) {
        const BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < 5; ++x) {
            // Bytes are stored blue, green, red, so RGB(10, 20, 30) reads back as 30, 20, 10.
            EXPECT_EQ(row[3 * x], 30);
            EXPECT_EQ(row[3 * x + 1], 20);
            EXPECT_EQ(row[3 * x + 2], 10);
        }
        EXPECT_EQ(row[15], 0xAB);  // padding untouched
    }
    image.ClearBits();
    EXPECT_TRUE(AllBytes(image.GetBits(), image.GetBitsSize(), 0));

    C_Image empty;  // whole-byte fills accept an empty image
    empty.ClearBits();
    empty.FillBits(3);
    EXPECT_FALSE(empty.IsValid());

    const auto grey = GreyRamp(256);
    C_Image indexed;
    ASSERT_TRUE(indexed.Create(3, 2, false, grey.data(), 256));
    // No entry equals this colour, so the nearest one is taken: grey 102 is off by 2, 0 and 2,
    // while 101 and 103 are each off by 1, 1 and 3.
    indexed.FillColor(RGB(100, 102, 104));
    EXPECT_EQ(indexed.GetPixelIndex(1, 1), 102);
    indexed.FillIndex(7);
    // Rows are 3 pixels plus 1 padding byte, and the check spans both: FillIndex writes the
    // padding too, unlike FillColor on the 24-bit image above.
    EXPECT_TRUE(AllBytes(indexed.GetBits(), indexed.GetBitsSize(), 7));
}

TEST_F(ImageTest, CopyIsDeepAndEmptySourcesEmptyTheTarget) {
    const auto grey = GreyRamp(256);
    C_Image source;
    ASSERT_TRUE(source.Create(6, 5, false, grey.data(), 200));
    // Runs over GetBitsSize, so padding bytes also get a pattern (6 pixels in rows of 8) and the
    // comparison below shows that they are copied. The cast wraps values past 255, as 37 * 7 = 259
    // becomes 3.
    for (int i = 0; i < source.GetBitsSize(); ++i)
        source.GetBits()[i] = static_cast<BYTE>(i * 7);
    source.SetForegroundColor(RGB(50, 50, 50));
    source.SetBackgroundIndex(9);

    C_Image copy;
    ASSERT_TRUE(copy.Copy(&source));
    EXPECT_NE(copy.GetBits(), source.GetBits());
    EXPECT_EQ(copy.GetColorCount(), 200);
    EXPECT_TRUE(std::equal(source.GetBits(), source.GetBits() + source.GetBitsSize(), copy.GetBits()));
    EXPECT_EQ(copy.GetPalette()[199].rgbGreen, 199);
    // Both ways of choosing a drawing colour survive the copy: the RGB value, which matches entry
    // 50 of the grey ramp, and the index set directly.
    EXPECT_EQ(copy.GetForegroundIndex(), 50);
    EXPECT_EQ(copy.GetBackgroundIndex(), 9);

    C_Image empty;
    // Copying from an empty image or from null counts as success and empties the target, so a true
    // result does not mean that the target holds pixels.
    EXPECT_TRUE(copy.Copy(&empty));
    EXPECT_FALSE(copy.IsValid());
    ASSERT_TRUE(copy.Copy(&source));
    EXPECT_TRUE(copy.Copy(nullptr));
    EXPECT_FALSE(copy.IsValid());
    // Copying an image onto itself must leave the block alone; releasing the target first would
    // destroy the source.
    EXPECT_TRUE(source.Copy(&source));
    EXPECT_TRUE(source.IsValid());
}

// Copies go into blocks that are not cleared first (reused pages keep what
// they held): the rows, padding, header and colour table must still be what a
// copy into fresh zeroed pages holds.
TEST_F(ImageTest, CopyOverUsedPagesHoldsTheSourceAlone) {
    RGBQUAD used[256];
    std::fill(std::begin(used), std::end(used), RGBQUAD{0xAB, 0xAB, 0xAB, 0xAB});
    const auto grey = GreyRamp(256);
    for (const bool rgb : {true, false}) {
        SCOPED_TRACE(rgb ? "24-bit" : "8-bit");
        C_Image source;
        // A width of 7 leaves padding at either depth, 1 byte of 8 or 3 bytes of 24, so stale
        // padding in a copy would show up in the comparisons.
        ASSERT_TRUE(source.Create(7, 5, rgb, grey.data(), 3));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7 * (rgb ? 3 : 1); ++x)
                source.GetPixelAddress(0, y)[x] = static_cast<BYTE>(x * 11 + y * 3 + 1);
        C_Image fresh;
        ASSERT_TRUE(fresh.Create(7, 5, rgb, grey.data(), 3));
        // Header, full colour table and padded rows together: with the 40-byte header that is 1184
        // bytes for 24-bit and 1104 for 8-bit.
        const std::size_t blockBytes = GetDibHeaderSize() + 256 * sizeof(RGBQUAD) + fresh.GetBitsSize();
        const auto block = [](const C_Image& image) {
            return reinterpret_cast<const BYTE*>(image.GetBitmapInfoHeader());
        };

        // A released block of the same size, every byte dirty, waits alone for reuse.
        ReleaseCachedPages();
        {
            C_Image dirty;
            ASSERT_TRUE(dirty.Create(7, 5, rgb, used, rgb ? 0 : 256));
            // This overwrites the header as well, so nothing may ask the image for its size or
            // pixels afterwards; it only has to go out of scope.
            std::memset(reinterpret_cast<BYTE*>(dirty.GetBitmapInfoHeader()), 0xAB, blockBytes);
        }
        C_Image copy;
        ASSERT_TRUE(copy.Copy(&source));
        ASSERT_TRUE(fresh.Copy(&source));  // the same-size path: no new block
        ASSERT_TRUE(std::equal(block(source), block(source) + blockBytes, block(copy)));
        ASSERT_TRUE(std::equal(block(source), block(source) + blockBytes, block(fresh)));

        // Copying again over a dirtied image of the same size.
        std::memset(copy.GetBits(), 0xCD, static_cast<std::size_t>(copy.GetBitsSize()));
        // The 0xCD fill above also hit the padding, so this passes only if Copy writes whole rows
        // and not just their pixels.
        ASSERT_TRUE(copy.Copy(&source));
        EXPECT_TRUE(std::equal(block(source), block(source) + blockBytes, block(copy)));
    }
}

TEST_F(ImageTest, CreateCompatibleReusesAFittingBlock) {
    const auto grey = GreyRamp(256);
    C_Image source;
    ASSERT_TRUE(source.Create(4, 4, false, grey.data(), 256));
    source.SetForegroundIndex(77);

    C_Image target;
    ASSERT_TRUE(target.Create(4, 4, false, nullptr, 0));
    target.FillBits(5);
    BYTE* block = target.GetBits();
    // A null size means the source's own size. Size and depth already match, so the block stays,
    // while colour table and drawing colours are taken from the source.
    ASSERT_TRUE(target.CreateCompatible(source, nullptr));
    EXPECT_EQ(target.GetBits(), block);  // same block, cleared
    EXPECT_TRUE(AllBytes(target.GetBits(), target.GetBitsSize(), 0));
    EXPECT_EQ(target.GetColorCount(), 256);
    EXPECT_EQ(target.GetForegroundIndex(), 77);

    // An explicit size replaces the source's dimensions, but depth and colour table still come
    // from the source.
    const SIZE other{9, 2};
    ASSERT_TRUE(target.CreateCompatible(source, &other));
    EXPECT_EQ(target.GetSizeRecord(), CSize(9, 2));
    EXPECT_FALSE(target.Is24Bit());
    EXPECT_EQ(target.GetPalette()[255].rgbBlue, 255);

    C_Image colour;
    ASSERT_TRUE(colour.Create(4, 4, true, nullptr, 0));
    ASSERT_TRUE(target.CreateCompatible(colour, nullptr));  // depth differs: made anew
    EXPECT_TRUE(target.Is24Bit());
    EXPECT_EQ(target.GetSizeRecord(), CSize(4, 4));

    const SIZE bad{0, 3};
    // A refused size leaves the target empty, as a failed Create does; the earlier 4 x 4 block is
    // not kept.
    EXPECT_FALSE(target.CreateCompatible(colour, &bad));
    EXPECT_FALSE(target.IsValid());
}

TEST_F(ImageTest, AttachMovesTheBlockAndDrawingColours) {
    C_Image a, b;
    ASSERT_TRUE(a.Create(3, 3, false, nullptr, 0));
    ASSERT_TRUE(b.Create(2, 2, false, GreyRamp(16).data(), 16));
    b.SetForegroundColor(RGB(9, 9, 9));
    b.SetBackgroundColor(RGB(1, 2, 3));
    // Remembered before the call, so that the comparison below shows the block itself changed
    // hands and was not copied.
    BYTE* bits = b.GetBits();
    a.Attach(b);
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.GetForegroundRgb(), RGB(9, 9, 9));  // the other keeps its colours
    EXPECT_EQ(a.GetBits(), bits);
    EXPECT_EQ(a.GetForegroundRgb(), RGB(9, 9, 9));
    EXPECT_EQ(a.GetBackgroundRgb(), RGB(1, 2, 3));
    EXPECT_EQ(a.GetForegroundIndex(), 9);
    // Attaching an image to itself must be a no-op; releasing its own block before taking it over
    // would lose the pixels.
    a.Attach(a);
    EXPECT_TRUE(a.IsValid());

    C_Image empty;
    a.Attach(empty);
    EXPECT_FALSE(a.IsValid());
}

TEST_F(ImageTest, SetPaletteClampsIndicesWhenAsked) {
    const auto grey = GreyRamp(256);
    struct Row {
        int newCount;
        bool clamp;
        BYTE expectedTop;
    };
    // With 16 colours the index 200 is clamped to the last entry, 15, or left alone without the
    // flag. A count of 0 has no last entry to clamp to, and with 250 colours 200 is already in
    // range.
    const Row rows[] = {{16, true, 15}, {16, false, 200}, {0, true, 200}, {250, true, 200}};
    for (const Row& r : rows) {
        C_Image image;
        ASSERT_TRUE(image.Create(3, 2, false, grey.data(), 256));  // rows of 3 pixels and 1 padding byte
        image.FillBits(200);
        image.SetPalette(grey.data(), r.newCount, r.clamp);
        EXPECT_EQ(image.GetColorCount(), r.newCount);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.GetPixelIndex(x, y), r.expectedTop) << r.newCount;
            EXPECT_EQ(image.GetPixelAddress(0, y)[3], 200);  // padding untouched
        }
    }

    C_Image colour;
    ASSERT_TRUE(colour.Create(2, 2, true, nullptr, 0));
    colour.FillBits(200);
    // For a 24-bit image the call changes nothing: clamping its bytes to 15 would alter colours,
    // since they are channel values and not indices.
    colour.SetPalette(grey.data(), 16, true);
    EXPECT_EQ(colour.GetColorCount(), 0);
    EXPECT_TRUE(AllBytes(colour.GetBits(), colour.GetBitsSize(), 200));
    EXPECT_EQ(colour.GetPalette()[5].rgbRed, 0);

    C_Image image;
    ASSERT_TRUE(image.Create(2, 2, false, grey.data(), 16));
    image.SetPalette(grey.data(), 300, true);  // more than a colour table holds: refused
    // The refusal keeps the earlier table and its count.
    EXPECT_EQ(image.GetColorCount(), 16);
}
