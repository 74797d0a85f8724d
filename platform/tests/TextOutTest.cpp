/*
 * Tests CDC::TextOut in its two roles: inside a path bracket, where glyph outlines become path
 * points, and on an attached bitmap, where it paints pixels. The path tests go through
 * RecordTextOut, which brackets one call and hands back the points with their types. Each test
 * makes its font before the device context, so the context that has the font selected is destroyed
 * first.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiPath.h"

namespace text_out_test {

namespace {

std::unique_ptr<CFont> MakeFont(int pixels, LONG escapement = 0) {
    auto font = std::make_unique<CFont>();
    LOGFONT lf{};
    // A negative height asks for the character height, without the internal leading that a
    // positive cell height includes.
    lf.lfHeight = -pixels;
    lf.lfWeight = FW_NORMAL;
    // In tenths of a degree, counterclockwise: 900 is a quarter turn.
    lf.lfEscapement = escapement;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    EXPECT_TRUE(font->CreateFontIndirect(&lf));
    return font;
}

struct Recorded {
    std::vector<POINT> points;
    std::vector<BYTE> types;
};

Recorded RecordTextOut(CDC& dc, int x, int y, const std::string& text) {
    Recorded r;
    EXPECT_TRUE(dc.BeginPath());
    EXPECT_TRUE(dc.TextOut(x, y, text));
    EXPECT_TRUE(dc.EndPath());
    // With a size of 0 GetPath only reports the number of points; the second call below fetches
    // them. A failure gives a negative count, which the max turns into empty vectors.
    const int count = dc.GetPath(nullptr, nullptr, 0);
    EXPECT_GE(count, 0);
    r.points.resize(std::max(count, 0));
    r.types.resize(std::max(count, 0));
    if (count > 0) {
        EXPECT_EQ(dc.GetPath(r.points.data(), r.types.data(), count), count);
    }
    return r;
}

}  // namespace

TEST(TextOut, GlyphContoursBecomeClosedFiguresInThePathBracket) {
    auto font = MakeFont(40);
    auto dc = CDC::CreateCompatibleDC(nullptr);
    dc->SelectObject(font.get());
    // "O" has an outer and an inner contour, hence two figures. The empty text and the blank leave
    // no points, yet TextOut must still succeed for them.
    struct Case {
        const char* text;
        int figures;
        bool curves;
    } const cases[] = {{"L", 1, false}, {"O", 2, true}, {"LL", 2, false}, {"", 0, false}, {" ", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Recorded r = RecordTextOut(*dc, 30, 10, c.text);
        int figures = 0;
        bool curves = false;
        // Starts inside out, so the first point sets all four sides.
        RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        POINT start{0, 0};
        for (size_t i = 0; i < r.points.size(); ++i) {
            // The close flag is combined with the point's type, so it is masked off before types
            // are compared.
            const BYTE kind = r.types[i] & ~PT_CLOSEFIGURE;
            if (kind == PT_MOVETO) {
                ++figures;
                start = r.points[i];
                // The figure before was closed.
                EXPECT_TRUE(i == 0 || (r.types[i - 1] & PT_CLOSEFIGURE));
            }
            curves |= kind == PT_BEZIERTO;
            if ((r.types[i] & PT_CLOSEFIGURE) && kind == PT_LINETO) {
                // The closing line is left to the close: no line back to the start.
                EXPECT_FALSE(r.points[i].x == start.x && r.points[i].y == start.y);
            }
            box = {std::min(box.left, r.points[i].x), std::min(box.top, r.points[i].y),
                   std::max(box.right, r.points[i].x), std::max(box.bottom, r.points[i].y)};
        }
        EXPECT_EQ(figures, c.figures);
        EXPECT_EQ(curves, c.curves);
        if (!r.points.empty()) {
            EXPECT_TRUE(r.types.back() & PT_CLOSEFIGURE);
            // (30, 10) is the cell's top-left corner.
            EXPECT_GE(box.left, 30);
            EXPECT_LE(box.right, 30 + font->GetTextWidth(c.text));
            EXPECT_GE(box.top, 10);
            EXPECT_LE(box.bottom, 10 + font->GetLineHeight());
            // Reaching below three quarters of the ascent shows that the glyph stands on the
            // baseline instead of hanging at the cell's top.
            EXPECT_GT(box.bottom, 10 + font->GetAscent() * 3 / 4);
        }
    }
    // "L": the six corners of the glyph, straight.
    const Recorded l = RecordTextOut(*dc, 0, 0, "L");
    // One move and five lines; the sixth edge is the one that closing the figure draws.
    ASSERT_EQ(l.points.size(), 6u);
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(l.types[i] & ~PT_CLOSEFIGURE, PT_LINETO);
    }
    // The pen stays where it was: a line drawn after the text starts there.
    dc->MoveTo(3, 4);
    dc->BeginPath();
    dc->TextOut(50, 60, "L");
    dc->LineTo(9, 4);
    dc->EndPath();
    const int count = dc->GetPath(nullptr, nullptr, 0);
    // Six points of the "L", then a move to the pen's place at index 6 and the line's end at index
    // 7.
    ASSERT_EQ(count, 8);
    std::vector<POINT> points(count);
    std::vector<BYTE> types(count);
    dc->GetPath(points.data(), types.data(), count);
    EXPECT_EQ(types[6], PT_MOVETO);
    EXPECT_EQ(points[6].x, 3);
    EXPECT_EQ(points[6].y, 4);
    EXPECT_EQ(points[7].x, 9);
}

// y grows downwards, so text turned by 90 degrees runs towards smaller y.
TEST(TextOut, EscapementTurnsTheLineUpTheScreen) {
    auto font = MakeFont(40, 900);
    auto dc = CDC::CreateCompatibleDC(nullptr);
    dc->SelectObject(font.get());
    const Recorded r = RecordTextOut(*dc, 100, 100, "LLLL");
    ASSERT_FALSE(r.points.empty());
    int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
    for (const POINT& p : r.points) {
        top = std::min<int>(top, p.y);
        bottom = std::max<int>(bottom, p.y);
        left = std::min<int>(left, p.x);
        right = std::max<int>(right, p.x);
    }
    // Four letters rise from the baseline point (100, 100 + ascent).
    EXPECT_GT(bottom - top, 2 * (right - left));
    EXPECT_LE(bottom, 100 + font->GetAscent() + 1);
}

TEST(TextOut, DrawsAsDrawTextDrawsOneLine) {
    auto font = MakeFont(24);
    // 100 pixels of 3 bytes make 300, already a multiple of four, so the rows need no padding.
    constexpr int kW = 100, kH = 40, kRow = kW * 3;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kW;
    header.biHeight = kH;
    header.biPlanes = 1;
    header.biBitCount = 24;
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
        std::vector<BYTE> pictures[2];
        // Picture 0 is drawn by TextOut and picture 1 by DrawText, each on a black buffer with the
        // same colours and mode.
        for (int k = 0; k < 2; ++k) {
            pictures[k].assign(kRow * kH, 0);
            auto dc = CDC::CreateCompatibleDC(nullptr);
            ASSERT_TRUE(dc->AttachDib(&header, pictures[k].data()));
            dc->SelectObject(font.get());
            dc->SetTextColor(RGB(255, 0, 0));
            dc->SetBkColor(RGB(0, 0, 255));
            dc->SetBkMode(mode);
            if (k == 0) {
                EXPECT_TRUE(dc->TextOut(5, 3, "Hg"));
            } else {
                RECT r{5, 3, kW, kH};
                EXPECT_GT(dc->DrawText("Hg", r, DT_LEFT | DT_NOCLIP | DT_SINGLELINE), 0);
            }
            dc->SelectObject(static_cast<CBitmap*>(nullptr));
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        // Rows are bottom-up, blue, green, red.
        auto pixel = [&](int x, int y) { return &pictures[0][(kH - 1 - y) * kRow + x * 3]; };
        int red = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                red += pixel(x, y)[2] > 128;
        // Guards the comparison above against two pictures that are equal only because both are
        // empty.
        EXPECT_GT(red, 30);
        // (6, 4) lies just inside the cell that starts at (5, 3) and clear of the letters, so its
        // blue byte, at 35 * 300 + 18 = 10518, shows the background mode. (2, 4) lies left of the
        // cell and stays black in both modes.
        EXPECT_EQ(pixel(6, 4)[0], mode == OPAQUE ? 255 : 0);
        EXPECT_EQ(pixel(2, 4)[0], 0);
    }
}

TEST(TextOut, Refusals) {
    auto font = MakeFont(20);
    CFont notMade;
    auto dc = CDC::CreateCompatibleDC(nullptr);
    dc->SelectObject(font.get());
    dc->BeginPath();
    EXPECT_FALSE(dc->TextOut(0, 0, "L", -1));
    EXPECT_FALSE(dc->TextOut(0, 0, nullptr, 1));
    // A null text is accepted when its length is 0, as there is nothing to read.
    EXPECT_TRUE(dc->TextOut(0, 0, nullptr, 0));
    dc->SelectObject(&notMade);
    EXPECT_FALSE(dc->TextOut(0, 0, "L"));
    dc->EndPath();
    // 0 and not a negative count: the bracket was completed, and the refused calls left no points
    // in it.
    EXPECT_EQ(dc->GetPath(nullptr, nullptr, 0), 0);
    // Outside a bracket with nothing to paint on.
    dc->SelectObject(font.get());
    EXPECT_FALSE(dc->TextOut(0, 0, "L"));
}

}  // namespace text_out_test
