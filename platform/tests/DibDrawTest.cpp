/*
 * Draws packed DIBs onto colour, mono and attached DIB surfaces and checks single pixels, and does
 * the same for push button frames. Dib builds a source picture in memory, and Target provides a
 * colour surface with a known fill, so a pixel that still has the fill was not touched. The tests
 * pass a Dib's header and bits to StretchDIBits or DrawDibDraw, then read the result through
 * Target::At or from the destination's own bytes.
 */
#include "platform/gdi/DibDraw.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <vector>

#include "platform/gdi/Blit.h"
#include "platform/gdi/FrameControl.h"

namespace {

// A bottom-up packed DIB of 8 or 24 bits with rows given from the top.
struct Dib {
    // One allocation holds the header, a table of 256 colours and the rows, in this order.
    std::vector<BYTE> block;
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    // The table's room is reserved for 24 bits too, so the rows start at the same offset for both
    // depths.
    BYTE* bits() { return block.data() + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD); }
    int stride = 0;
    int height = 0;

    Dib(int width, int rows, int bitCount) : height(rows) {
        // Three pixels of 24 bits take 9 bytes, rounded up to 12; two pixels of 8 bits take 2,
        // rounded up to 4.
        stride = (width * bitCount / 8 + 3) & ~3;
        // New bytes are zero, so a picture starts out black and the header fields not set below
        // are 0.
        block.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + stride * rows);
        BITMAPINFOHEADER& h = info()->bmiHeader;
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = width;
        h.biHeight = rows;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitCount);
    }
    BYTE* Row(int fromTop) { return bits() + (height - 1 - fromTop) * stride; }
    // For 24-bit pictures only: it steps 3 bytes per pixel and stores blue first.
    void Set(int x, int y, QRgb c) {
        BYTE* p = Row(y) + x * 3;
        p[0] = qBlue(c);
        p[1] = qGreen(c);
        p[2] = qRed(c);
    }
};

struct Target {
    CDC screenLike;
    CBitmap bitmap;
    // Declared after the bitmap, so the context is destroyed first, while the bitmap it has
    // selected still exists.
    std::unique_ptr<CDC> dc;
    Target(int width, int height, QRgb fill = 0x777777) {
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screenLike, width, height));
        bitmap.GetImage().fill(fill);
        dc = CDC::CreateCompatibleDC(&screenLike);
        dc->SelectObject(&bitmap);
    }
    // Masks out the alpha byte, so results compare with plain 0xRRGGBB values.
    QRgb At(int x, int y) const { return bitmap.GetImage().pixel(x, y) & 0xFFFFFF; }
};

// 4 x 2, all black but the top-left pixel.
Dib CornerDib() {
    Dib dib(4, 2, 24);
    dib.Set(0, 0, 0xFF8040);
    return dib;
}

// Shrinks 4 x 2 pixels to 2 x 1, so each destination pixel stands for a 2 x 2 block. Only the left
// block holds a coloured pixel, and the mode decides what remains of it. In HALFTONE the red is
// 255 / 4 = 63.75, rounded to 64 or 0x40.
TEST(DibDraw, ShrinkingCombinesDroppedPixelsByTheStretchMode) {
    struct Case {
        int mode;
        QRgb left;  // the destination pixel over the 2 x 2 block holding the coloured pixel
    };
    const Case cases[] = {
        {COLORONCOLOR, 0x000000},  // the pixel under the centre: bottom row, second column
        {WHITEONBLACK, 0xFF8040},  // OR keeps light pixels
        {BLACKONWHITE, 0x000000},  // AND keeps dark ones
        {HALFTONE, 0x402010},      // (255, 128, 64) / 4, rounded
    };
    for (const Case& c : cases) {
        Dib dib = CornerDib();
        Target target(4, 3);
        target.dc->SetStretchBltMode(c.mode);
        // The result counts source rows, here 2, not the single row drawn.
        EXPECT_EQ(StretchDIBits(target.dc.get(), 1, 1, 2, 1, 0, 0, 4, 2, dib.bits(), dib.info(),
                                DIB_RGB_COLORS, SRCCOPY),
                  2)
            << c.mode;
        EXPECT_EQ(target.At(1, 1), c.left) << c.mode;
        EXPECT_EQ(target.At(2, 1), 0x000000u) << c.mode;
        // The drawing covers columns 1 and 2 of row 1; its neighbours must keep the fill.
        EXPECT_EQ(target.At(0, 1), 0x777777u) << c.mode;
        EXPECT_EQ(target.At(3, 1), 0x777777u) << c.mode;
        EXPECT_EQ(target.At(1, 0), 0x777777u) << c.mode;
    }
}

TEST(DibDraw, StretchCountsSourceRowsFromTheBottomAndDrawDibFromTheTop) {
    Dib dib(1, 2, 24);
    dib.Set(0, 0, 0xFF0000);
    dib.Set(0, 1, 0x0000FF);
    Target target(2, 1);
    // Source row 0 with a height of 1 means the bottom row here, while the same numbers select the
    // top row in DrawDibDraw below.
    ASSERT_EQ(StretchDIBits(target.dc.get(), 0, 0, 1, 1, 0, 0, 1, 1, dib.bits(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              1);
    auto handle = DrawDibOpen();
    // A destination size of -1 takes the source size, so this fills exactly the one pixel at x =
    // 1.
    ASSERT_TRUE(DrawDibDraw(handle.get(), target.dc.get(), 1, 0, -1, -1, &dib.info()->bmiHeader, dib.bits(),
                            0, 0, 1, 1, 0));
    EXPECT_EQ(target.At(0, 0), 0x0000FFu);  // bottom row
    EXPECT_EQ(target.At(1, 0), 0xFF0000u);  // top row
}

TEST(DibDraw, EnlargesPalettePicturesThroughTheirColourTable) {
    Dib dib(2, 1, 8);
    dib.info()->bmiHeader.biClrUsed = 2;
    dib.info()->bmiColors[0] = {0x10, 0x20, 0x30, 0};
    // bmiColors is declared with a single element, so the second entry is reached through a
    // pointer. Entries store blue first: {0xF0, 0xE0, 0xD0} is the colour 0xD0E0F0.
    reinterpret_cast<RGBQUAD*>(dib.info()->bmiColors)[1] = {0xF0, 0xE0, 0xD0, 0};
    // The indices are 1 and then 0, so the table's second colour must appear on the left. Doubling
    // the size makes each pixel cover two columns and two rows.
    dib.Row(0)[0] = 1;
    dib.Row(0)[1] = 0;
    Target target(4, 2);
    target.dc->SetStretchBltMode(COLORONCOLOR);
    ASSERT_EQ(StretchDIBits(target.dc.get(), 0, 0, 4, 2, 0, 0, 2, 1, dib.bits(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              1);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(target.At(0, y), 0xD0E0F0u);
        EXPECT_EQ(target.At(1, y), 0xD0E0F0u);
        EXPECT_EQ(target.At(2, y), 0x302010u);
        EXPECT_EQ(target.At(3, y), 0x302010u);
    }
}

TEST(DibDraw, RefusesWhatItCannotDraw) {
    Dib dib = CornerDib();
    Target target(4, 4);
    // This context has no bitmap selected, so there is nothing to draw on.
    CDC empty;
    auto handle = DrawDibOpen();
    const BITMAPINFOHEADER* header = &dib.info()->bmiHeader;
    EXPECT_EQ(StretchDIBits(&empty, 0, 0, 4, 2, 0, 0, 4, 2, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(StretchDIBits(target.dc.get(), 0, 0, 4, 2, 0, 0, 4, 2, dib.bits(), dib.info(), DIB_RGB_COLORS,
                            SRCAND),
              0);
    EXPECT_EQ(StretchDIBits(target.dc.get(), 0, 0, 4, 2, 0, 0, 4, 3, dib.bits(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);  // one row more than the picture holds
    // Columns 1 to 4 are asked for, but the picture ends at column 3.
    EXPECT_EQ(StretchDIBits(target.dc.get(), 0, 0, 4, 2, 1, 0, 4, 2, dib.bits(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_EQ(
        StretchDIBits(target.dc.get(), 0, 0, 4, 2, 0, 0, 4, 2, nullptr, dib.info(), DIB_RGB_COLORS, SRCCOPY),
        0);
    EXPECT_FALSE(DrawDibDraw(nullptr, target.dc.get(), 0, 0, 4, 2, header, dib.bits(), 0, 0, 4, 2, 0));
    EXPECT_FALSE(DrawDibDraw(handle.get(), target.dc.get(), 0, 0, 0, 2, header, dib.bits(), 0, 0, 4, 2, 0));
    // header points into the same block, so it sees this change. The case comes last because the
    // picture no longer matches its header afterwards.
    dib.info()->bmiHeader.biBitCount = 16;
    EXPECT_FALSE(DrawDibDraw(handle.get(), target.dc.get(), 0, 0, 4, 2, header, dib.bits(), 0, 0, 4, 2, 0));
    // A refused call must not have painted part of its picture either.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.At(x, y), 0x777777u);
}

TEST(DibDraw, DrawsUprightOnDibsAndByTheirRulesOnMonoAndIndexedSurfaces) {
    Dib picture(1, 2, 24);
    picture.Set(0, 0, 0xC01010);  // bright enough? red 192: brightness (192*30+16*70)/100 = 68
    picture.Set(0, 1, 0xF0F0F0);

    Dib colour(3, 3, 24);
    CDC onColour;
    ASSERT_TRUE(onColour.AttachDib(&colour.info()->bmiHeader, colour.bits()));
    ASSERT_EQ(StretchDIBits(&onColour, 1, 0, 1, 2, 0, 0, 1, 2, picture.bits(), picture.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    onColour.SelectObject(nullptr);
    // Offset 3 + 2 is the red byte of the second pixel, since the picture was drawn at x = 1.
    EXPECT_EQ(colour.Row(0)[3 + 2], 0xC0);  // red byte of the top pixel on the top row
    EXPECT_EQ(colour.Row(1)[3 + 2], 0xF0);
    EXPECT_EQ(colour.Row(2)[3 + 2], 0x00);

    Dib indexed(2, 2, 8);
    CDC onIndexed;
    ASSERT_TRUE(onIndexed.AttachDib(&indexed.info()->bmiHeader, indexed.bits()));
    ASSERT_EQ(StretchDIBits(&onIndexed, 0, 0, 1, 2, 0, 0, 1, 2, picture.bits(), picture.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    onIndexed.SelectObject(nullptr);
    EXPECT_EQ(indexed.Row(0)[0], 0xC0);  // the red byte is the index
    EXPECT_EQ(indexed.Row(1)[0], 0xF0);

    auto memory = CDC::CreateCompatibleDC(nullptr);
    CBitmap mono;
    ASSERT_TRUE(mono.CreateCompatibleBitmap(memory.get(), 1, 2));
    memory->SelectObject(&mono);
    ASSERT_EQ(StretchDIBits(memory.get(), 0, 0, 1, 2, 0, 0, 1, 2, picture.bits(), picture.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    memory->SelectObject(nullptr);
    // The dull red falls to black and the near-white pixel to white, in upright order.
    EXPECT_EQ(qGray(mono.GetImage().pixel(0, 0)), 0);
    EXPECT_EQ(qGray(mono.GetImage().pixel(0, 1)), 255);
}

// Takes the expected colours from the application's palette, so the test does not depend on a
// theme. The rectangle covers columns 1 to 10 and rows 1 to 8; light and shadow swap corners when
// the button is pushed.
TEST(FrameControl, PushButtonFacesAreRaisedOrSunk) {
    const QPalette palette = QGuiApplication::palette();
    const QRgb light = palette.color(QPalette::Light).rgb() & 0xFFFFFF;
    const QRgb shadow = palette.color(QPalette::Shadow).rgb() & 0xFFFFFF;
    const QRgb face = palette.color(QPalette::Button).rgb() & 0xFFFFFF;
    for (const bool pushed : {false, true}) {
        Target target(12, 10);
        ASSERT_TRUE(DrawFrameControl(target.dc.get(), RECT{1, 1, 11, 9}, DFC_BUTTON,
                                     DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0)));
        EXPECT_EQ(target.At(1, 1), pushed ? shadow : light) << pushed;
        EXPECT_EQ(target.At(10, 8), pushed ? light : shadow) << pushed;
        EXPECT_EQ(target.At(5, 4), face) << pushed;
        EXPECT_EQ(target.At(0, 0), 0x777777u) << pushed;
        EXPECT_EQ(target.At(11, 9), 0x777777u) << pushed;
    }
    Target target(4, 4);
    EXPECT_FALSE(DrawFrameControl(target.dc.get(), RECT{0, 0, 4, 4}, 3, DFCS_BUTTONPUSH));
    // Left equals right, so the rectangle is empty and is refused.
    EXPECT_FALSE(DrawFrameControl(target.dc.get(), RECT{2, 2, 2, 4}, DFC_BUTTON, DFCS_BUTTONPUSH));
}

}  // namespace
