/*
 * Draws through device contexts and checks the resulting pixels, text measurements and DIB bytes.
 * A drawing test creates or attaches a surface, selects its pens, brushes or fonts, draws, then
 * selects a null bitmap before it reads the pixels back. Stride and Row locate rows in bottom-up
 * buffers, and GreyInfo describes the grey format that GetDIBits is asked for. DrawCaptions packs
 * a page of text, its extents and one glyph into bytes, so that the threaded test can compare
 * whole results for equality.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/DrawTextFormats.h"

namespace {

// An 8-bit grey DIB header with the grey ramp.
struct GreyInfo {
    // info() passes the address of this member off as a whole BITMAPINFO, so colors must stay
    // directly behind it with nothing in between.
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256];
    GreyInfo(int w, int h) {
        header.biSize = sizeof(BITMAPINFOHEADER);
        // A positive height means bottom-up rows, which is the order Row() counts on.
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 8;
        // Entry i is grey level i, so a byte in the buffer can be compared directly as a
        // brightness.
        for (int i = 0; i < 256; ++i)
            colors[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
};

// Bytes per row, rounded up to a multiple of four. Here bpp counts bytes per pixel, not bits: 5
// pixels of 3 bytes give (15 + 3) & ~3 = 16, and 9 pixels of 1 byte give 12.
int Stride(int w, int bpp) {
    return (w * bpp + 3) & ~3;
}

// Row y from the top of bottom-up rows.
const BYTE* Row(const std::vector<BYTE>& bits, int w, int h, int bpp, int y) {
    // With h = 10 and a stride of 20, row 2 from the top starts at 20 * 7 = 140. y has to lie in
    // 0..h-1.
    return bits.data() + static_cast<size_t>(Stride(w, bpp)) * (h - 1 - y);
}

TEST(DCTest, MonoBitmapReadsBackAsBlackAndWhite) {
    auto dc = CDC::CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 20, 10));
    EXPECT_TRUE(bitmap.IsMono());
    dc->SelectObject(&bitmap);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));  // light: white on a mono surface
    CBrush brush;
    brush.CreateSolidBrush(RGB(90, 90, 90));  // dark: black
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    // The right and bottom edges are exclusive: the shape covers columns 2 to 11 and rows 2 to 7,
    // which is why row 7 is lit below and column 12 is not.
    dc->Rectangle(2, 2, 12, 8);
    // Win32 wants a bitmap to be out of every context while GetDIBits reads it, so it is
    // deselected first.
    dc->SelectObject(static_cast<CBitmap*>(nullptr));

    GreyInfo info(20, 10);
    std::vector<BYTE> bits(Stride(20, 1) * 10);
    ASSERT_EQ(GetDIBits(&bitmap, 0, 10, bits.data(), info.info()), 10);
    for (BYTE b : bits)
        EXPECT_TRUE(b == 0 || b == 255);
    EXPECT_EQ(Row(bits, 20, 10, 1, 2)[5], 255);  // top edge
    EXPECT_EQ(Row(bits, 20, 10, 1, 7)[5], 255);  // bottom edge is bottom - 1
    EXPECT_EQ(Row(bits, 20, 10, 1, 4)[5], 0);    // dark interior
    EXPECT_EQ(Row(bits, 20, 10, 1, 8)[5], 0);    // outside
    EXPECT_EQ(Row(bits, 20, 10, 1, 4)[12], 0);
}

TEST(DCTest, FilledShapesAndPathsCoverTheirInteriors) {
    auto dc = CDC::CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 40, 40));
    dc->SelectObject(&bitmap);
    dc->SelectObject(GetStockPen(WHITE_PEN));
    dc->SelectObject(GetStockBrush(WHITE_BRUSH));
    // The ellipse has its centre near (10, 10) and a radius of 10. Pixel (1, 1) is about 12.7 away
    // from the centre, so it stays black although it lies within the bounding box.
    dc->Ellipse(0, 0, 20, 20);
    // A triangle through the path bracket.
    dc->BeginPath();
    dc->MoveTo(20, 20);
    dc->LineTo(39, 20);
    dc->LineTo(20, 39);
    // Closes the left side, from (20, 39) back to (20, 20). The slanted side runs along x + y =
    // 59, so (24, 24) with a sum of 48 is inside and (36, 36) with 72 is outside.
    dc->CloseFigure();
    dc->EndPath();
    EXPECT_TRUE(dc->FillPath());
    dc->SelectObject(static_cast<CBitmap*>(nullptr));
    const QImage& img = bitmap.GetImage();
    EXPECT_EQ(qGray(img.pixel(10, 10)), 255);
    EXPECT_EQ(qGray(img.pixel(1, 1)), 0);  // corner outside the ellipse
    EXPECT_EQ(qGray(img.pixel(24, 24)), 255);
    EXPECT_EQ(qGray(img.pixel(36, 36)), 0);
}

TEST(DCTest, DrawTextMeasuresAndDrawsWithAProgramFontName) {
    // A face name used by programs must still lead to some font file, and the first flag must
    // select a bold one.
    EXPECT_FALSE(ResolveFontFile("MS Sans Serif", false, false).empty());
    EXPECT_NE(ResolveFontFile("Arial", true, false).filename().string().find("Bold"), std::string::npos);
    CFont font;
    LOGFONT lf{};
    // A negative height asks for the character height rather than the height of the whole line
    // cell, so line heights are taken from GetLineHeight() below and not assumed to be 20.
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Helv");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));

    auto dc = CDC::CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 120, 60));
    dc->SelectObject(&bitmap);
    dc->SelectObject(&font);
    dc->SetTextColor(0x00FFFFFF);
    dc->SetBkMode(TRANSPARENT);
    RECT measure{0, 0, 120, 60};
    // DT_CALCRECT paints nothing; it writes the measured size into the rectangle and returns the
    // text height.
    const int h = dc->DrawText("Wg", measure, DT_CALCRECT);
    EXPECT_EQ(h, font.GetLineHeight());
    EXPECT_GT(measure.right, 10);
    // An ampersand marks the next character and takes no room itself, so "&Wg" is as wide as "Wg".
    // DT_NOPREFIX makes it an ordinary character, and the text gets wider.
    RECT prefixed{0, 0, 120, 60}, plain{0, 0, 120, 60}, literal{0, 0, 120, 60};
    dc->DrawText("&Wg", prefixed, DT_CALCRECT);
    dc->DrawText("Wg", plain, DT_CALCRECT);
    dc->DrawText("&Wg", literal, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(prefixed.right, plain.right);
    EXPECT_GT(literal.right, plain.right);
    // A line too wide for the box ends in dots inside it; one that fits is kept whole.
    RECT narrow{0, 0, 60, 60}, wide{0, 0, 400, 60}, dots{0, 0, 400, 60};
    dc->DrawText("WWWWWWWWWW", narrow, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc->DrawText("WWWWWWWWWW", wide, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc->DrawText("...", dots, DT_CALCRECT | DT_SINGLELINE);
    // The upper bound shows that the text was cut to the box, the lower one that something is left
    // in front of the dots. The wide case proves that the full text would not have fitted in 60.
    EXPECT_LE(narrow.right, 60);
    EXPECT_GT(narrow.right, dots.right);
    EXPECT_GT(wide.right, 60);
    // A path too wide keeps its file name whole behind the dots.
    RECT path{0, 0, 150, 60}, name{0, 0, 400, 60};
    dc->DrawText("/home/user/pictures/holidays/beach.jpg", path,
                 DT_CALCRECT | DT_SINGLELINE | DT_PATH_ELLIPSIS);
    // Measures the shortest acceptable result, the dots and the whole file name, in a box with
    // room to spare. A path narrower than this would have lost part of the name.
    dc->DrawText(".../beach.jpg", name, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_LE(path.right, 150);
    EXPECT_GE(path.right, name.right);
    RECT rect{0, 0, 120, 60};
    // The first call in this test without DT_CALCRECT, so all pixels counted below come from it.
    // Without DT_SINGLELINE the line feed starts a second line, and the height doubles.
    EXPECT_EQ(dc->DrawText("Wg\nWg", rect, DT_LEFT), 2 * font.GetLineHeight());
    dc->SelectObject(static_cast<CBitmap*>(nullptr));
    int lit = 0, litBelow = 0;
    const QImage& img = bitmap.GetImage();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const int g = qGray(img.pixel(x, y));
            // Glyph edges on a mono surface must not be blended into greys.
            EXPECT_TRUE(g == 0 || g == 255);
            lit += g == 255;
            // Counts light pixels under the second line, where the text must not reach.
            litBelow += g == 255 && y >= 2 * font.GetLineHeight();
        }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(litBelow, 0);
}

// Text drawn on a worker: what one page of captions makes with a font, its
// extent and a grey glyph bitmap, as bytes. With a null font the font is
// made here (and freed here); else the given one is shared.
std::vector<BYTE> DrawCaptions(CFont* shared, int round) {
    // Declared before the context and the bitmap, so it is destroyed after them and a context
    // never outlives the font made here.
    std::unique_ptr<CFont> own;
    CFont* font = shared;
    if (font == nullptr) {
        own = std::make_unique<CFont>();
        LOGFONT lf{};
        // Rounds cycle through the heights 14, 15 and 16; round 5 gives -16. This is the only use
        // of round, so a shared font must be built by the same formula to give the same bytes.
        lf.lfHeight = -(14 + round % 3);
        lf.lfWeight = 500;
        std::strcpy(lf.lfFaceName, "Arial");
        if (!own->CreateFontIndirect(&lf))
            return {};
        font = own.get();
    }
    auto dc = CDC::CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    if (!dc || !bitmap.CreateCompatibleBitmap(dc.get(), 360, 120))
        return {};
    dc->SelectObject(&bitmap);
    // Kept so that the font can be taken out of the context again before it may be freed.
    CFont* previous = dc->SelectObject(font);
    dc->FillRect(RECT{0, 0, 360, 120}, GetStockBrush(BLACK_BRUSH));
    dc->SetTextColor(0x00FFFFFF);
    dc->SetBkMode(TRANSPARENT);
    const char* const lines[] = {"holiday", "The quick brown fox jumps over the lazy dog",
                                 "0123456789 !#$%&()*+,-./:;<=>?@[]^_{|}~", "AVAWTyXZ qjgp"};
    std::vector<BYTE> out;
    for (int k = 0; k < 4; ++k) {
        // The boxes are 25 rows high, from 10..35 for the first line to 85..110 for the last, so
        // all four fit in the 120 rows.
        RECT box{10, 10 + 25 * k, 350, 35 + 25 * k};
        dc->DrawText(lines[k], box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        const CSize extent = dc->GetTextExtent(lines[k]);
        // Only the low byte is kept, so a width of 300 is stored as 44. That is enough for
        // comparing two runs, but not for reading the extent back.
        out.push_back(static_cast<BYTE>(extent.cx));
        out.push_back(static_cast<BYTE>(extent.cy));
    }
    // The entries are 16.16 fixed point, where 0x10000 is 1.0.
    const MAT2 identity = {FixedFromRaw(0x10000), FixedFromRaw(0), FixedFromRaw(0), FixedFromRaw(0x10000)};
    GLYPHMETRICS metrics{};
    // The first call has no buffer and returns the size needed; the second fills a buffer of that
    // size. An error or a size of 0 leaves glyph empty and skips the second call.
    const DWORD needed = dc->GetGlyphOutline('g', GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
    std::vector<BYTE> glyph(needed == GDI_ERROR ? 0 : needed);
    if (!glyph.empty())
        dc->GetGlyphOutline('g', GGO_GRAY8_BITMAP, &metrics, needed, glyph.data(), &identity);
    out.insert(out.end(), glyph.begin(), glyph.end());
    dc->SelectObject(previous);
    dc->SelectObject(static_cast<CBitmap*>(nullptr));
    const QImage& image = bitmap.GetImage();
    // Takes width bytes from each row, which suits one byte per pixel and leaves out any padding
    // at the row end.
    for (int y = 0; y < image.height(); ++y)
        out.insert(out.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
    return out;
}

// Two threads drawing text at once, on fonts of their own, on one font they
// share (its glyph cache filling from both sides) and on the contexts'
// default font, draw what one thread alone draws.
TEST(DCTest, TextDrawnOnTwoThreadsAtOnceMatchesOneThread) {
    // Twelve rounds use each of the three font heights four times.
    constexpr int kRounds = 12;
    std::vector<std::vector<BYTE>> expected;
    for (int round = 0; round < kRounds; ++round) {
        expected.push_back(DrawCaptions(nullptr, round));
        // A full result holds 360 * 120 = 43200 pixel bytes and 8 extent bytes, plus the glyph.
        // The empty vector of a failed setup stops the test here, before it could serve as the
        // expected value.
        ASSERT_GT(expected.back().size(), 360u * 120u) << round;
    }
    const std::vector<BYTE> expectedDefault = DrawCaptions(GetDefaultFont(), 0);

    // These fonts are not drawn with before the threads start, so their glyphs are first needed
    // while both threads are running.
    std::vector<std::unique_ptr<CFont>> sharedFonts;
    for (int round = 0; round < kRounds; ++round) {
        auto font = std::make_unique<CFont>();
        LOGFONT lf{};
        lf.lfHeight = -(14 + round % 3);
        lf.lfWeight = 500;
        std::strcpy(lf.lfFaceName, "Arial");
        ASSERT_TRUE(font->CreateFontIndirect(&lf));
        sharedFonts.push_back(std::move(font));
    }
    // Each thread writes only its own slot, so the counters need no lock; they are read after both
    // joins.
    int mismatches[2] = {0, 0};
    // Holds the first thread until the second has arrived, so that their rounds overlap instead of
    // running one after the other.
    std::latch start(2);
    auto work = [&](int which) {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
            if (DrawCaptions(nullptr, round) != expected[static_cast<size_t>(round)])
                ++mismatches[which];
            if (DrawCaptions(sharedFonts[static_cast<size_t>(round)].get(), round) !=
                expected[static_cast<size_t>(round)])
                ++mismatches[which];
            if (DrawCaptions(GetDefaultFont(), 0) != expectedDefault)
                ++mismatches[which];
        }
    };
    std::thread first(work, 0), second(work, 1);
    // The threads use the locals above by reference, so both must end before this scope does.
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

TEST(DCTest, AttachedDibIsPaintedInPlaceFromTheTop) {
    const int w = 5, h = 4;
    std::vector<BYTE> bits(Stride(w, 3) * h, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    CDC dc;
    // The context paints into the caller's buffer of 16 * 4 = 64 bytes, so bits must outlive the
    // attachment.
    ASSERT_TRUE(dc.AttachDib(&header, bits.data()));
    CBrush brush;
    brush.CreateSolidBrush(RGB(10, 20, 30));
    dc.FillRect(RECT{0, 0, 2, 1}, &brush);  // the top row's first two pixels
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    const BYTE* top = Row(bits, w, h, 3, 0);
    EXPECT_EQ(top[0], 30);  // blue first
    EXPECT_EQ(top[1], 20);
    EXPECT_EQ(top[2], 10);
    // Byte 6 is the first byte of the third pixel, just past the filled width of 2.
    EXPECT_EQ(top[6], 0);
    EXPECT_EQ(Row(bits, w, h, 3, 1)[0], 0);

    // 8-bit rows take the red byte as the index, exactly.
    std::vector<BYTE> indices(Stride(w, 1) * h, 0);
    header.biBitCount = 8;
    ASSERT_TRUE(dc.AttachDib(&header, indices.data()));
    CBrush index;
    index.CreateSolidBrush(RGB(7, 0, 0));
    dc.FillRect(RECT{0, 3, 5, 4}, &index);  // bottom row
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    // The bottom row comes first in memory. Bytes 0 to 4 are its pixels, and 5 to 7 are padding.
    EXPECT_EQ(indices[0], 7);
    EXPECT_EQ(indices[4], 7);
    EXPECT_EQ(Row(indices, w, h, 1, 0)[0], 0);
}

TEST(DCTest, GetDIBitsRefusesBadRequests) {
    auto dc = CDC::CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 8, 8));
    GreyInfo wide(9, 8);  // wider rows: the missing column is cleared
    // The filler is not zero, so the cleared ninth column can only come from a write by GetDIBits.
    std::vector<BYTE> bits(Stride(9, 1) * 8, 77);
    EXPECT_EQ(GetDIBits(&bitmap, 0, 8, bits.data(), wide.info()), 8);
    EXPECT_EQ(bits[8], 0);
    GreyInfo good(8, 8);
    // Rows run from 0 to 7, so starting at 8 leaves nothing to copy.
    EXPECT_EQ(GetDIBits(&bitmap, 8, 1, bits.data(), good.info()), 0);
    EXPECT_EQ(GetDIBits(&bitmap, 0, 8, nullptr, good.info()), 0);
    // Rows 6 and 7 remain, so the result is 2 and not the 8 asked for.
    EXPECT_EQ(GetDIBits(&bitmap, 6, 8, bits.data(), good.info()), 2);  // cut to the rows there are
}

}  // namespace

// Compares one drawn row per pen style with a picture of it in letters. The dash patterns repeat
// within 24 pixels: a dot is 3 on and 3 off, a dash 18 on and 6 off. Gaps take the background
// colour in OPAQUE mode and leave the surface alone in TRANSPARENT mode.
TEST(DCTest, StyledPensDashOnePixelLinesAndFillGapsInOpaqueMode) {
    struct Case {
        int style;
        int mode;
        const char* row;  // x = 0..23: 'p' pen, 'b' background colour, '.' untouched
    };
    const Case cases[] = {
        {PS_DOT, OPAQUE, "pppbbbpppbbbpppbbbpppbbb"},
        {PS_DOT, TRANSPARENT, "ppp...ppp...ppp...ppp..."},
        {PS_DASH, TRANSPARENT, "pppppppppppppppppp......"},
        {PS_DASHDOT, OPAQUE, "pppppppppbbbbbbpppbbbbbb"},
        {PS_DASHDOTDOT, TRANSPARENT, "ppppppppp...ppp...ppp..."},
        {PS_SOLID, OPAQUE, "pppppppppppppppppppppppp"},
    };
    for (const Case& c : cases) {
        CBitmap bitmap;
        // The image is set directly to get a colour surface; a bitmap compatible with a fresh
        // memory context would be mono, as the first test shows.
        bitmap.GetImage() = QImage(30, 3, QImage::Format_RGB32);
        bitmap.GetImage().fill(qRgb(255, 255, 255));
        CDC dc;
        dc.SelectObject(&bitmap);
        CPen pen;
        ASSERT_TRUE(pen.CreatePen(c.style, 1, RGB(255, 0, 0)));
        dc.SelectObject(&pen);
        dc.SetBkColor(RGB(0, 0, 255));
        dc.SetBkMode(c.mode);
        dc.MoveTo(0, 1);
        dc.LineTo(24, 1);
        dc.SelectObject(static_cast<CBitmap*>(nullptr));
        std::string row;
        for (int x = 0; x < 24; ++x) {
            // Drops the alpha byte. A QRgb has red in the high colour byte, so a pen of RGB(255,
            // 0, 0) reads back as 0xFF0000.
            const QRgb p = bitmap.GetImage().pixel(x, 1) & 0xFFFFFF;
            // A question mark stands for a colour that is none of the three, such as a blended
            // edge, and makes the comparison fail visibly.
            row += p == 0xFF0000 ? 'p' : p == 0x0000FF ? 'b' : p == 0xFFFFFF ? '.' : '?';
        }
        EXPECT_EQ(row, c.row) << c.style << " " << c.mode;
        EXPECT_EQ(bitmap.GetImage().pixel(5, 0) & 0xFFFFFF, 0xFFFFFFu);  // one pixel wide
    }
    CPen inside;
    EXPECT_FALSE(inside.CreatePen(6, 1, 0));
}
