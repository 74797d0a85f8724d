/*
 * Draws into small in-memory bitmaps through device contexts and compares single pixels with
 * worked-out colours. Each test selects a CBitmap into a CDC, draws through that CDC, and
 * deselects the target bitmap before reading its image. The cases cover raster operations,
 * clipping at both bitmaps' edges, overlapping copies, rectangle bounds, refused calls and the
 * stretch mode kept by the CDC.
 */
#include "platform/gdi/Blit.h"

#include <gtest/gtest.h>

namespace blit_test {

namespace {

// Masks off the alpha byte, so 0xFF0F0F0F compares equal to 0x0F0F0F.
QRgb Rgb(const CBitmap& bitmap, int x, int y) {
    return bitmap.GetImage().pixel(x, y) & 0xFFFFFF;
}

TEST(Blit, RasterOperationsCombineTheSelectedBitmaps) {
    struct Case {
        DWORD rop;
        QRgb expected;
    };
    // Per channel, target 0x3C and source 0x0F give 0x0F for copy, 0x0C for AND and 0x33 for XOR.
    // All three differ from each other and from the untouched 0x3C.
    const Case cases[] = {
        {SRCCOPY, 0x0F0F0F},
        {SRCAND, 0x0F0F0F & 0x3C3C3C},
        {SRCINVERT, 0x0F0F0F ^ 0x3C3C3C},
    };
    for (const Case& c : cases) {
        CDC screenLike;
        CBitmap targetBitmap, sourceBitmap;
        ASSERT_TRUE(targetBitmap.CreateCompatibleBitmap(&screenLike, 4, 4));
        ASSERT_TRUE(sourceBitmap.CreateCompatibleBitmap(&screenLike, 4, 4));
        targetBitmap.GetImage().fill(QColor(0x3C, 0x3C, 0x3C));
        sourceBitmap.GetImage().fill(QColor(0x0F, 0x0F, 0x0F));
        auto target = CDC::CreateCompatibleDC(&screenLike);
        auto source = CDC::CreateCompatibleDC(&screenLike);
        target->SelectObject(&targetBitmap);
        source->SelectObject(&sourceBitmap);
        // The 5x5 block overshoots both 4x4 bitmaps and must still succeed; only columns 2 to 3
        // and rows 1 to 3 of the target can change.
        ASSERT_TRUE(BitBlt(target.get(), 2, 1, 5, 5, source.get(), 0, 0, c.rop));
        target->SelectObject(nullptr);
        EXPECT_EQ(Rgb(targetBitmap, 2, 1), c.expected) << std::hex << c.rop;
        EXPECT_EQ(Rgb(targetBitmap, 3, 3), c.expected) << std::hex << c.rop;
        // One pixel left of the block and one above it keep the fill.
        EXPECT_EQ(Rgb(targetBitmap, 1, 1), 0x3C3C3Cu) << std::hex << c.rop;
        EXPECT_EQ(Rgb(targetBitmap, 2, 0), 0x3C3C3Cu) << std::hex << c.rop;
    }
}

TEST(Blit, PartsOutsideTheSourceAreLeftOutAndABitmapMayCopyOntoItself) {
    CDC screenLike;
    CBitmap targetBitmap, sourceBitmap;
    ASSERT_TRUE(targetBitmap.CreateCompatibleBitmap(&screenLike, 4, 4));
    ASSERT_TRUE(sourceBitmap.CreateCompatibleBitmap(&screenLike, 2, 2));
    targetBitmap.GetImage().fill(QColor(0x3C, 0x3C, 0x3C));
    sourceBitmap.GetImage().fill(QColor(0x0F, 0x0F, 0x0F));
    auto target = CDC::CreateCompatibleDC(&screenLike);
    auto source = CDC::CreateCompatibleDC(&screenLike);
    target->SelectObject(&targetBitmap);
    source->SelectObject(&sourceBitmap);
    // From (-1, -1): the first row and column lie outside the source.
    ASSERT_TRUE(BitBlt(target.get(), 0, 0, 4, 4, source.get(), -1, -1, SRCCOPY));
    target->SelectObject(nullptr);
    EXPECT_EQ(Rgb(targetBitmap, 0, 0), 0x3C3C3Cu);
    EXPECT_EQ(Rgb(targetBitmap, 1, 0), 0x3C3C3Cu);
    // Target (x, y) takes source (x - 1, y - 1), so the 2x2 source lands on (1, 1) to (2, 2),
    // while (3, 3) would need source (2, 2), past its end.
    EXPECT_EQ(Rgb(targetBitmap, 1, 1), 0x0F0F0Fu);
    EXPECT_EQ(Rgb(targetBitmap, 2, 2), 0x0F0F0Fu);
    EXPECT_EQ(Rgb(targetBitmap, 3, 3), 0x3C3C3Cu);
    // Overlapping copy within one bitmap reads the pixels as they were.
    targetBitmap.GetImage().setPixel(0, 0, qRgb(1, 1, 1));
    targetBitmap.GetImage().setPixel(1, 0, qRgb(2, 2, 2));
    target->SelectObject(&targetBitmap);
    // Pixels 0 and 1 move to 1 and 2. Copying left to right in place would overwrite pixel 1 first
    // and leave 0x010101 in pixel 2.
    ASSERT_TRUE(BitBlt(target.get(), 1, 0, 2, 1, target.get(), 0, 0, SRCCOPY));
    target->SelectObject(nullptr);
    EXPECT_EQ(Rgb(targetBitmap, 1, 0), 0x010101u);
    EXPECT_EQ(Rgb(targetBitmap, 2, 0), 0x020202u);
}

TEST(Blit, RectangleAndFailures) {
    CDC screenLike;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screenLike, 6, 5));
    bitmap.GetImage().fill(QColor(1, 2, 3));
    auto dc = CDC::CreateCompatibleDC(&screenLike);
    EXPECT_FALSE(Rectangle(dc.get(), 0, 0, 4, 4));  // nothing selected
    EXPECT_FALSE(BitBlt(dc.get(), 0, 0, 1, 1, dc.get(), 0, 0, SRCCOPY));
    dc->SelectObject(&bitmap);
    EXPECT_FALSE(BitBlt(dc.get(), 0, 0, 1, 1, dc.get(), 0, 0, 0x00EE0086));  // not supported
    // Covers columns 1 to 4 and rows 0 to 3, which leaves an interior of columns 2 to 3 and rows 1
    // to 2.
    ASSERT_TRUE(Rectangle(dc.get(), 1, 0, 5, 4));
    dc->SelectObject(nullptr);
    EXPECT_EQ(Rgb(bitmap, 1, 0), 0u);         // frame
    EXPECT_EQ(Rgb(bitmap, 4, 3), 0u);         // frame, right and bottom exclusive
    EXPECT_EQ(Rgb(bitmap, 2, 1), 0xFFFFFFu);  // filled white
    EXPECT_EQ(Rgb(bitmap, 3, 2), 0xFFFFFFu);
    EXPECT_EQ(Rgb(bitmap, 5, 0), 0x010203u);  // outside
    EXPECT_EQ(Rgb(bitmap, 1, 4), 0x010203u);

    EXPECT_EQ(dc->GetStretchBltMode(), BLACKONWHITE);
    EXPECT_EQ(dc->SetStretchBltMode(WHITEONBLACK), BLACKONWHITE);
    // A refused mode returns 0 and leaves the earlier setting in force, as the next line checks.
    EXPECT_EQ(dc->SetStretchBltMode(9), 0);
    EXPECT_EQ(dc->GetStretchBltMode(), WHITEONBLACK);
}

}  // namespace

}  // namespace blit_test
