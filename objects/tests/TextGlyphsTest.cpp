/*
 * Checks the way from a font's glyphs to text masks and Bezier outlines. The first tests feed
 * hand-made outline records and metrics to the converters and need no font; the GlyphFont fixture
 * then selects a real one into a memory context. For box layouts the order of calls matters: glyph
 * records are allocated, the boxes measured and then placed, and only after that are mask and
 * outline rendered from the same layout. Line layouts for decorated text are filled by the render
 * call itself. The last three tests compare mask and outline pixel by pixel for straight, cornered
 * and curved text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/CompoundPath.h"
#include "objects/TextGlyphs.h"
#include "objects/TextLayout.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/gdi/DC.h"

namespace text_glyphs_test {

namespace {

// Native outline records built by hand: integer points as 16.16 values.
struct Record {
    // One of the TT_PRIM_ values; it tells the converter whether the points are line ends or curve
    // controls.
    WORD type;
    std::vector<POINT> points;
};
// The start point stands apart because the native format keeps it in the contour header. The
// records hold only the points after it, so a triangle from (0, 0) lists two points.
struct Contour {
    POINT start;
    std::vector<Record> records;
    DWORD type = TT_POLYGON_TYPE;
};

// The bytes are copied in the machine's own order, as the native structures would lie in memory.
// PutWord does the same for two bytes.
void PutLong(std::vector<BYTE>& b, LONG v) {
    BYTE bytes[4];
    std::memcpy(bytes, &v, 4);
    b.insert(b.end(), bytes, bytes + 4);
}
void PutWord(std::vector<BYTE>& b, WORD v) {
    BYTE bytes[2];
    std::memcpy(bytes, &v, 2);
    b.insert(b.end(), bytes, bytes + 2);
}
// Multiplying by 65536 puts the whole number in the upper 16 bits and leaves the fraction zero: 10
// becomes 655360. Negative coordinates work too, which a shift of the bits would leave less clear.
void PutPoint(std::vector<BYTE>& b, POINT p) {
    PutLong(b, p.x * 65536);
    PutLong(b, p.y * 65536);
}

std::vector<BYTE> NativeOutline(const std::vector<Contour>& contours) {
    std::vector<BYTE> out;
    for (const Contour& c : contours) {
        // The records are collected first because the header in front of them has to state their
        // total size.
        std::vector<BYTE> body;
        for (const Record& r : c.records) {
            PutWord(body, r.type);
            PutWord(body, static_cast<WORD>(r.points.size()));
            for (const POINT& p : r.points) {
                PutPoint(body, p);
            }
        }
        // The size counts the header as well: 4 bytes of size, 4 of type and 8 for the start point
        // make 16. A contour with one line record of two points has 4 + 16 bytes of body, so 36 is
        // written.
        PutLong(out, static_cast<LONG>(16 + body.size()));
        PutLong(out, static_cast<LONG>(c.type));
        PutPoint(out, c.start);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// Anchor and both controls of a node, absolute.
struct NodeAt {
    POINT anchor, in, out;
};

std::vector<NodeAt> Nodes(const C_BezierPath* p) {
    std::vector<NodeAt> nodes;
    for (int i = 0; i < p->GetNodeCount(); ++i) {
        const C_BezierNode& n = p->GetNodes()[i];
        // A node stores its controls as offsets from the anchor. Adding the anchor lets the
        // expected values below be written as plain positions.
        nodes.push_back({{n.x, n.y}, {n.x + n.in.dx, n.y + n.in.dy}, {n.x + n.out.dx, n.y + n.out.dy}});
    }
    return nodes;
}

TEST(GlyphOutline, QuadraticToCubicUsesTheThirdsAndCutsTowardZero) {
    struct Case {
        POINT in[3];
        // The start point is not repeated in the result, which holds the two cubic controls and
        // the end. For (0, 0), (10, 20), (20, 0) the first control lies two thirds of the way to
        // the middle point, at (6.67, 13.33), and is cut to (6, 13). The second is (13.33, 13.33),
        // cut to (13, 13). The negative case gives -6 where rounding down would give -7.
        POINT out[3];
    } cases[] = {
        {{{0, 0}, {10, 20}, {20, 0}}, {{6, 13}, {13, 13}, {20, 0}}},
        {{{0, 0}, {-10, -20}, {-20, 0}}, {{-6, -13}, {-13, -13}, {-20, 0}}},
        {{{0, 0}, {30, 30}, {60, 0}}, {{20, 20}, {40, 20}, {60, 0}}},
        {{{0, 0}, {3, 0}, {6, 0}}, {{2, 0}, {4, 0}, {6, 0}}},
        {{{3, 3}, {3, 3}, {3, 3}}, {{3, 3}, {3, 3}, {3, 3}}},
    };
    for (const Case& c : cases) {
        POINT out[3];
        C_Image::QuadraticToCubic(c.in, out);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out[k], c.out[k]) << c.in[1] << " point " << k;
        }
    }
}

TEST(GlyphOutline, NativeRecordsBecomeClosedCubicSubPaths) {
    TEXTMETRIC tm{};
    tm.tmHeight = 20;
    // Height 20 less descent 4 puts the baseline 16 rows below the cell's top. A flipped y is
    // therefore 16 - y: 0 becomes 16 and 10 becomes 6.
    tm.tmDescent = 4;
    struct Case {
        const char* name;
        std::vector<Contour> contours;
        BOOL flipY;
        // Each entry is anchor, incoming control, outgoing control. In the quadratic case the
        // controls (0, 60) and (60, 60) meet at their midpoint (30, 60), which becomes a node. The
        // curve from (0, 0) to it gets the controls (0, 40) and (10, 60), two thirds of the way
        // from each end to (0, 60). The straight closing side has its controls on the opposite
        // ends, so the first node's incoming control is (30, 0).
        std::vector<NodeAt> nodes;  // of the only (or last added) contour
        int subPaths;
    } cases[] = {
        {"straight glyph: controls on the segment ends",
         {{{0, 0}, {{TT_PRIM_LINE, {{10, 0}, {10, 10}}}}}},
         FALSE,
         {{{0, 0}, {10, 10}, {10, 0}}, {{10, 0}, {0, 0}, {10, 10}}, {{10, 10}, {10, 0}, {0, 0}}},
         1},
        {"straight glyph, y down from the cell's top",
         {{{0, 0}, {{TT_PRIM_LINE, {{10, 0}, {10, 10}}}}}},
         TRUE,
         {{{0, 16}, {10, 6}, {10, 16}}, {{10, 16}, {0, 16}, {10, 6}}, {{10, 6}, {10, 16}, {0, 16}}},
         1},
        {"three-control quadratic: inner ends at the midpoints",
         {{{0, 0}, {{TT_PRIM_QSPLINE, {{0, 60}, {60, 60}, {60, 0}, {30, 0}}}}}},
         FALSE,
         {{{0, 0}, {30, 0}, {0, 40}},
          {{30, 60}, {10, 60}, {50, 60}},
          {{60, 30}, {60, 50}, {60, 10}},
          {{30, 0}, {50, 0}, {0, 0}}},
         1},
        {"a curve record of another type adds nothing",
         {{{5, 5}, {{TT_PRIM_CSPLINE, {{9, 9}, {8, 8}}}, {TT_PRIM_LINE, {{5, 15}}}}}},
         FALSE,
         {{{5, 5}, {5, 15}, {5, 15}}, {{5, 15}, {5, 5}, {5, 5}}},
         1},
        {"a header of another type ends the walk",
         {{{0, 0}, {{TT_PRIM_LINE, {{4, 0}}}}}, {{1, 1}, {{TT_PRIM_LINE, {{2, 2}}}}, 25}},
         FALSE,
         {{{0, 0}, {4, 0}, {4, 0}}, {{4, 0}, {0, 0}, {0, 0}}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> buffer = NativeOutline(c.contours);
        // The converter allocates the work array through this pointer and records its size in
        // capacity. Both start empty, and the array must be given back with FreeGlyphPoints.
        POINT* points = nullptr;
        int capacity = 0;
        C_CompoundPath path;
        ASSERT_TRUE(C_Image::ConvertGlyphOutline(&points, c.flipY, &capacity, &path, buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), &tm));
        // A point takes 8 bytes in the buffer and yields at most one cubic segment of three
        // points, so size / 8 + 1 segments are enough. The 36-byte triangle asks for 3 * (4 + 1) =
        // 15 points.
        EXPECT_GE(capacity, static_cast<int>(3 * (buffer.size() / 8 + 1)));
        ASSERT_EQ(path.GetSubPathCount(), c.subPaths);
        const C_BezierPath* sub = path.GetFirstSubPath();
        EXPECT_TRUE(sub->IsClosed());
        const std::vector<NodeAt> got = Nodes(sub);
        // Fatal, because the loop below indexes the expected nodes by the number of nodes found.
        ASSERT_EQ(got.size(), c.nodes.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].anchor, c.nodes[i].anchor) << "node " << i;
            EXPECT_EQ(got[i].in, c.nodes[i].in) << "node " << i;
            EXPECT_EQ(got[i].out, c.nodes[i].out) << "node " << i;
            EXPECT_EQ(sub->GetNodes()[i].type, C_BezierNode::kSmooth);
            EXPECT_EQ(sub->GetNodes()[i].state, 7);
        }
        C_Image::FreeGlyphPoints(&points, &capacity);
        EXPECT_EQ(points, nullptr);
    }
}

TEST(GlyphOutline, TheWorkArrayGrowsOnlyForLargerGlyphs) {
    const std::vector<BYTE> small = NativeOutline({{{0, 0}, {{TT_PRIM_LINE, {{1, 0}, {1, 1}}}}}});
    const std::vector<BYTE> large =
        NativeOutline({{{0, 0}, {{TT_PRIM_QSPLINE, {{0, 9}, {9, 9}, {9, 0}, {5, 0}, {3, 1}, {2, 2}}}}}});
    POINT* points = nullptr;
    int capacity = 0;
    C_CompoundPath path;
    // The metrics may be null here because y is not flipped; height and descent are needed only
    // for the flip.
    ASSERT_TRUE(C_Image::ConvertGlyphOutline(&points, FALSE, &capacity, &path, large.data(),
                                             static_cast<DWORD>(large.size()), nullptr));
    // The large glyph goes first, 68 bytes against 36. The small one must then reuse the same
    // array, so neither the pointer nor the capacity may change.
    const POINT* kept = points;
    const int keptCapacity = capacity;
    ASSERT_TRUE(C_Image::ConvertGlyphOutline(&points, FALSE, &capacity, &path, small.data(),
                                             static_cast<DWORD>(small.size()), nullptr));
    EXPECT_EQ(points, kept);
    EXPECT_EQ(capacity, keptCapacity);
    // The converter adds to the path and does not clear it, so both glyphs are in it now. This is
    // how a whole text can be gathered in one path.
    EXPECT_EQ(path.GetSubPathCount(), 2);
    C_Image::FreeGlyphPoints(&points, &capacity);
}

TEST(GlyphBars, ThicknessZeroTakesTheUnderscoreHeight) {
    TEXTMETRIC tm{};
    tm.tmHeight = 23;
    tm.tmDescent = 5;
    struct Case {
        int underscoreSize;
        UINT strikeSize;
        // Offsets count down from the top of the cell, while the font gives positions upward from
        // the baseline at 23 - 5 = 18. An underscore at -3 thus lands at 21 and a strikeout at 7
        // lands at 11. The two thicknesses are replaced separately: in the second case only the
        // underline takes the 6.
        C_TextBars bars;
    } cases[] = {
        {2, 1, {23 - 5 + 3, 2, 23 - 7 - 5, 1}},
        {0, 1, {23 - 5 + 3, 6, 23 - 7 - 5, 1}},
        {0, 0, {23 - 5 + 3, 6, 23 - 7 - 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.underscoreSize);
        OUTLINETEXTMETRIC otm{};
        otm.otmsUnderscorePosition = -3;
        otm.otmsUnderscoreSize = c.underscoreSize;
        otm.otmsStrikeoutPosition = 7;
        otm.otmsStrikeoutSize = c.strikeSize;
        const C_TextBars bars = TextBarsFromMetrics(tm, otm, 6);
        EXPECT_EQ(bars.underlineOffset, c.bars.underlineOffset);
        EXPECT_EQ(bars.underlineSize, c.bars.underlineSize);
        EXPECT_EQ(bars.strikeOffset, c.bars.strikeOffset);
        EXPECT_EQ(bars.strikeSize, c.bars.strikeSize);
    }
}

// A memory context of the screen with DejaVu Sans, by default of a 20-pixel em.
class GlyphFont : public ::testing::Test {
protected:
    // Masks are united through the blend tables and expanded through the range table.
    static void SetUpTestSuite() { InitImageTables(); }
    void SetUp() override { Use(false, 20); }
    // SetUp selects the plain 20-pixel font. A test that needs another size or the decorations
    // calls this again first, which replaces font, context and metrics together.
    void Use(bool decorated, int pixels) {
        m_font = std::make_unique<CFont>();
        LOGFONT lf{};
        // A negative height asks for the em size; a positive one would mean the whole cell,
        // including the internal leading.
        lf.lfHeight = -pixels;
        lf.lfWeight = FW_NORMAL;
        lf.lfUnderline = decorated ? 1 : 0;
        lf.lfStrikeOut = decorated ? 1 : 0;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        ASSERT_TRUE(m_font->CreateFontIndirect(&lf));
        m_dc = CDC::CreateCompatibleDC(nullptr);
        ASSERT_TRUE(m_dc);
        m_dc->SelectObject(m_font.get());
        // The metrics belong to the selected font, so they can be read only after SelectObject.
        ASSERT_TRUE(m_dc->GetTextMetrics(&m_tm));
    }

    // The context uses this font without owning it. Members are destroyed in reverse order, so
    // m_dc, declared after it, goes first.
    std::unique_ptr<CFont> m_font;
    std::unique_ptr<CDC> m_dc;
    TEXTMETRIC m_tm{};
};

TEST_F(GlyphFont, GlyphBitmapsUprightAndUpsideDown) {
    struct Case {
        UINT ch;
        BOOL antialias;
        // These are raw glyph values: 0 or 1 for two-level bitmaps and 0 to 64 for grey ones. They
        // are not yet spread over 0 to 255 as in a finished mask.
        int top;  // the largest value
    } cases[] = {{'I', FALSE, 1}, {'o', TRUE, 64}, {'g', FALSE, 1}, {'g', TRUE, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.ch)) + (c.antialias ? " grey" : " two-level"));
        C_Image up, down;
        GLYPHMETRICS gm{};
        DWORD size = 0;
        ASSERT_TRUE(up.GetGlyphBitmap(TRUE, c.ch, m_dc.get(), TRUE, c.antialias, &size, &gm, nullptr));
        // The outputs for size and metrics are optional, and this call passes null for them.
        ASSERT_TRUE(
            down.GetGlyphBitmap(FALSE, c.ch, m_dc.get(), TRUE, c.antialias, nullptr, nullptr, nullptr));
        EXPECT_GT(size, 0u);
        int w = 0, h = 0;
        up.GetSize(w, h);
        EXPECT_EQ(w, static_cast<int>(gm.gmBlackBoxX));
        EXPECT_EQ(h, static_cast<int>(gm.gmBlackBoxY));
        int highest = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int v = up.GetPixelIndex(x, y);
                highest = std::max(highest, v);
                ASSERT_EQ(v, down.GetPixelIndex(x, h - 1 - y)) << x << "," << y;
            }
        }
        EXPECT_EQ(highest, c.top);
    }
    // 'g' descends: its upright bitmap has ink in the bottom row and its
    // stroke of the bowl's top in the top rows, both.
    C_Image g;
    ASSERT_TRUE(g.GetGlyphBitmap(TRUE, 'T', m_dc.get(), TRUE, FALSE, nullptr, nullptr, nullptr));
    int w = 0, h = 0;
    g.GetSize(w, h);
    // The comparison above would also pass if both bitmaps were upside down. The wide bar of a 'T'
    // against its narrow stem settles which way is up.
    int topRow = 0, bottomRow = 0;
    for (int x = 0; x < w; ++x) {
        topRow += g.GetPixelIndex(x, 0);
        bottomRow += g.GetPixelIndex(x, h - 1);
    }
    // 'T' upright: the bar is on top.
    EXPECT_GT(topRow, bottomRow);
}

TEST_F(GlyphFont, BlankGlyphGivesMetricsAndNoBitmap) {
    C_Image image;
    GLYPHMETRICS gm{};
    // Starting at 1 shows that the call really writes the 0.
    DWORD size = 1;
    ASSERT_TRUE(image.GetGlyphBitmap(TRUE, ' ', m_dc.get(), TRUE, TRUE, &size, &gm, nullptr));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(image.IsValid());
    EXPECT_GT(gm.gmCellIncX, 0);

    // In the line layout a blank glyph advances by the extent of a space.
    C_LineTextLayout layout;
    ASSERT_TRUE(image.LayoutText("a b", FALSE, m_dc.get(), &layout, nullptr));
    SIZE space{};
    ASSERT_TRUE(m_dc->GetTextExtentPoint32(" ", 1, &space));
    const C_LineTextGlyph* g = layout.GetGlyphs();
    // In "a b" the space is glyph 1, so the distance from its pen to that of glyph 2 is the
    // advance of the space alone.
    EXPECT_EQ(g[2].penX - g[1].penX, space.cx);
    EXPECT_EQ(g[1].width, space.cx);
    EXPECT_EQ(g[1].height, m_tm.tmHeight);
}

TEST_F(GlyphFont, CodesOutsideTheFontsRangeMeasureAsTheDefaultCharacter) {
    // The test means something only if code 1 lies below the font's first character.
    ASSERT_GT(m_tm.tmFirstChar, 0x01);
    C_Image image;
    C_TextLayout odd, plain;
    ASSERT_TRUE(odd.AllocateForText("\x01", FALSE));
    ASSERT_TRUE(image.MeasureTextBoxes(FALSE, "\x01", FALSE, m_dc.get(), &odd));
    const std::string def(1, static_cast<char>(m_tm.tmDefaultChar));
    ASSERT_TRUE(plain.AllocateForText(def, FALSE));
    ASSERT_TRUE(image.MeasureTextBoxes(FALSE, def, FALSE, m_dc.get(), &plain));
    EXPECT_EQ(odd.GetGlyphs()[0].code, m_tm.tmDefaultChar);
    EXPECT_EQ(odd.GetGlyphs()[0].boxWidth, plain.GetGlyphs()[0].boxWidth);
    EXPECT_EQ(odd.GetGlyphs()[0].advanceX, plain.GetGlyphs()[0].advanceX);
}

TEST_F(GlyphFont, SpacesTakeTheReferenceBoxAndTheirOwnAdvance) {
    C_Image image;
    C_TextLayout layout;
    ASSERT_TRUE(layout.AllocateForText("o o\to", FALSE));
    ASSERT_TRUE(image.MeasureTextBoxes(FALSE, "o o\to", FALSE, m_dc.get(), &layout));
    const C_TextGlyph* g = layout.GetGlyphs();
    SIZE space{};
    ASSERT_TRUE(m_dc->GetTextExtentPoint32(" ", 1, &space));
    // Glyph 1 is the space and glyph 3 the tab. Both are stored as a space and advance by one
    // space, so a tab does not jump to a tab stop. A blank has no ink to measure, yet its box is
    // as wide as that of the 'o'.
    for (int i : {1, 3}) {
        EXPECT_EQ(g[i].code, ' ') << i;
        EXPECT_EQ(g[i].boxWidth, g[0].boxWidth) << i;
        EXPECT_EQ(g[i].advanceX, space.cx) << i;
    }
    EXPECT_EQ(layout.GetMetrics().tmHeight, m_tm.tmHeight);
}

TEST_F(GlyphFont, CarriageReturnLineFeedMakesTwoLinesAndRowsFindEachGlyphsSubPaths) {
    const std::string text = "AB\r\nC";
    C_Image mask;
    C_TextLayout layout;
    C_CompoundPath path;
    ASSERT_TRUE(layout.AllocateForText(text, FALSE));
    ASSERT_TRUE(mask.MeasureTextBoxes(FALSE, text, FALSE, m_dc.get(), &layout));
    layout.LayoutLines(0, 1.0);
    ASSERT_TRUE(mask.RenderTextGlyphs(FALSE, TRUE, text, m_dc.get(), &layout, &path, FALSE));
    const C_TextGlyph* g = layout.GetGlyphs();
    // A: two contours, B: three, C: one.
    EXPECT_EQ(g[0].rowHeight, 2);
    // The row fields do double duty here: rowHeight is the number of sub-paths that belong to a
    // glyph.
    EXPECT_EQ(g[1].rowHeight, 3);
    EXPECT_EQ(g[2].rowHeight, 1);
    ASSERT_EQ(path.GetSubPathCount(), 6);
    EXPECT_EQ(g[2].line, 1);
    EXPECT_GT(g[2].boxY, g[0].boxY);
    for (int i = 0; i < 3; ++i) {
        RECT box = g[i].GetBoxRect();
        // rowY is the glyph's first sub-path. With the counts 2, 3 and 1, A has sub-paths 0 and 1,
        // B has 2 to 4 and C has 5. One pixel of slack allows for outline points being cut to
        // whole pixels.
        for (int k = g[i].rowY; k < g[i].rowY + g[i].rowHeight; ++k) {
            RECT r;
            path.GetSubPath(k)->GetBounds(&r);
            EXPECT_GE(r.left, box.left - 1) << i << " sub-path " << k;
            EXPECT_LE(r.right, box.right + 1) << i << " sub-path " << k;
            EXPECT_GE(r.top, box.top - 1) << i << " sub-path " << k;
            EXPECT_LE(r.bottom, box.bottom + 1) << i << " sub-path " << k;
        }
    }

    // Set along a path the line feed is a glyph of its own (a space).
    C_TextLayout single;
    C_CompoundPath singlePath;
    // Allocating, measuring and rendering get the same flag, since it decides which characters
    // become glyphs: C is glyph 2 without it and glyph 3 with it.
    ASSERT_TRUE(single.AllocateForText(text, TRUE));
    ASSERT_TRUE(mask.MeasureTextBoxes(TRUE, text, FALSE, m_dc.get(), &single));
    single.LayoutLines(0, 1.0);
    ASSERT_TRUE(mask.RenderTextGlyphs(TRUE, TRUE, text, m_dc.get(), &single, &singlePath, FALSE));
    EXPECT_EQ(single.GetGlyphCount(), 4);
    EXPECT_EQ(single.GetGlyphs()[2].code, ' ');
    // The space owns no sub-paths, so a walk over its rows does nothing.
    EXPECT_EQ(single.GetGlyphs()[2].rowHeight, 0);
    EXPECT_EQ(single.GetGlyphs()[3].line, 0);
}

TEST_F(GlyphFont, ALineWiderThan32767PixelsKeepsItsPens) {
    // With 2000 characters an advance of 17 pixels is enough to pass 32767, the limit of a signed
    // 16-bit position.
    const std::string text(2000, 'm');
    C_Image image;
    C_TextLayout layout;
    ASSERT_TRUE(layout.AllocateForText(text, FALSE));
    ASSERT_TRUE(image.MeasureTextBoxes(FALSE, text, FALSE, m_dc.get(), &layout));
    const int advance = layout.GetGlyphs()[0].advanceX;
    layout.LayoutLines(0, 1.0);
    // Taking the difference of the last and first boxes removes any common offset. There are 1999
    // advances between 2000 glyphs.
    EXPECT_EQ(layout.GetGlyphs()[1999].boxX - layout.GetGlyphs()[0].boxX, 1999 * advance);
    EXPECT_GT(layout.GetWidth(), 32767);

    C_LineTextLayout lines;
    ASSERT_TRUE(image.LayoutText(text, FALSE, m_dc.get(), &lines, nullptr));
    // The line layout keeps pens of its own, so the same limit is checked for it separately.
    lines.LayoutLines(0);
    EXPECT_EQ(lines.GetGlyphs()[1999].penX - lines.GetGlyphs()[0].penX, 1999 * advance);
    EXPECT_GT(lines.GetWidth(), 32767);
}

// Rows of an 8-bit image that hold a value above 0.
std::vector<int> InkRows(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::vector<int> rows;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (image.GetPixelIndex(x, y) != 0) {
                rows.push_back(y);
                // One pixel with ink settles the row, so each row is listed once and in rising
                // order.
                break;
            }
        }
    }
    return rows;
}

TEST_F(GlyphFont, DecoratedMaskBarsEveryLineWithGlyphsButNotAnEmptyOne) {
    Use(true, 20);
    C_Image mask;
    C_LineTextLayout layout;
    ASSERT_TRUE(mask.RenderTextDecorated("--\n\n--", m_dc.get(), &layout, FALSE, 0));
    const C_LineTextLine* lines = layout.GetLines();
    EXPECT_EQ(layout.GetLineCount(), 3);
    // A first glyph of -1 marks a line without glyphs. It still takes its full height, as the
    // total of three lines below shows.
    EXPECT_EQ(lines[1].first, -1);
    EXPECT_EQ(layout.GetHeight(), 3 * m_tm.tmHeight);
    OUTLINETEXTMETRIC otm{};
    ASSERT_NE(m_dc->GetOutlineTextMetrics(sizeof otm, &otm), 0u);
    SIZE underscore{};
    ASSERT_TRUE(m_dc->GetTextExtentPoint32("_", 1, &underscore));
    // The expected bars come from the same metrics. The underscore's height matters only if the
    // font states a thickness of 0.
    const C_TextBars bars = TextBarsFromMetrics(m_tm, otm, underscore.cy);
    int w = 0, h = 0;
    mask.GetSize(w, h);
    // The underline runs the whole line under the glyphs, at full value.
    for (int line : {0, 2}) {
        const int y = line * m_tm.tmHeight + bars.underlineOffset;
        // The loop covers the gaps between and beside the hyphens too, which only a bar can fill.
        for (int x = lines[line].rect.left; x < lines[line].rect.right; ++x) {
            ASSERT_EQ(mask.GetPixelIndex(x, y), 255) << "line " << line << " x " << x;
        }
    }
    // Nothing at all on the empty middle line.
    for (int y : InkRows(mask)) {
        EXPECT_TRUE(y < m_tm.tmHeight || y >= 2 * m_tm.tmHeight) << y;
    }

    // The coloured text image has the mask's size and the colour.
    C_Image text, colour;
    ASSERT_TRUE(text.CreateTextImage(RGB(10, 20, 30), &colour, "--", m_dc.get(), TRUE, 0));
    int cw = 0, ch = 0;
    colour.GetSize(cw, ch);
    text.GetSize(w, h);
    EXPECT_EQ(cw, w);
    EXPECT_EQ(ch, h);
    EXPECT_EQ(colour.GetPixelColor(w / 2, h / 2), RGB(10, 20, 30));
}

TEST_F(GlyphFont, DecoratedMaskAlignsShorterLines) {
    C_Image left, centre;
    C_LineTextLayout a, b;
    ASSERT_TRUE(left.RenderTextDecorated("mmmm\nm", m_dc.get(), &a, FALSE, 0));
    ASSERT_TRUE(centre.RenderTextDecorated("mmmm\nm", m_dc.get(), &b, FALSE, kTextAlignCentre));
    // The line feed is not a glyph, so after four 'm' on the first line glyph 4 is the single 'm'
    // of the second. Centring moves it by half the difference of the two line widths.
    const int shift = b.GetGlyphs()[4].penX - a.GetGlyphs()[4].penX;
    EXPECT_EQ(shift, (a.GetLines()[0].rect.right - a.GetLines()[1].rect.right) / 2);
    EXPECT_GT(shift, 0);
    int w = 0, h = 0;
    left.GetSize(w, h);
    const int y = m_tm.tmHeight + m_tm.tmAscent - 3;  // through the second line's 'm'
    int ink = 0;
    for (int x = 0; x < w; ++x) {
        ink += left.GetPixelIndex(x, y) != 0;
    }
    // Without ink in this row, the comparison below would be satisfied by two blank rows.
    EXPECT_GT(ink, 4);
    // The bound keeps x + shift inside the image, so the last columns of the left-aligned row are
    // not compared.
    for (int x = 0; x + shift < w; ++x) {
        ASSERT_EQ(left.GetPixelIndex(x, y), centre.GetPixelIndex(x + shift, y)) << x;
    }
}

TEST_F(GlyphFont, AFailedRenderLeavesNoImage) {
    struct Case {
        const char* name;
        bool decorated;
        std::string text;
        int records;  // glyph records of the box list
    } cases[] = {
        {"text without glyphs", true, "\n", 0},
        {"more characters than box records", false, "abc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        // The image is valid before the call, so finding it invalid afterwards proves that the
        // failed render dropped it.
        ASSERT_TRUE(image.CreateGrey(5, 5));
        BOOL ok = TRUE;
        if (c.decorated) {
            C_LineTextLayout layout;
            ok = image.RenderTextDecorated(c.text, m_dc.get(), &layout, TRUE, 0);
        } else {
            C_TextLayout boxes;
            // Two records for the three characters of "abc" must stop the render. The boxes are
            // never measured here, so the metrics are set by hand.
            ASSERT_TRUE(boxes.Allocate(c.records, 1));
            boxes.GetMetrics() = m_tm;
            C_CompoundPath path;
            ok = image.RenderTextGlyphs(FALSE, TRUE, c.text, m_dc.get(), &boxes, &path, FALSE);
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(image.IsValid());
    }
    C_Image text, colour;
    EXPECT_FALSE(text.CreateTextImage(RGB(1, 2, 3), &colour, "", m_dc.get(), FALSE, 0));
    EXPECT_FALSE(text.IsValid());
}

// Whether (x, y) of a two-level image has a neighbour (or is one) of the other value.
bool OnEdge(const C_Image& image, int x, int y) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const bool v = image.GetPixelIndex(x, y) != 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // Neighbours outside the image are skipped, so a shape that touches the border has no
            // edge there for that reason alone.
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && (image.GetPixelIndex(nx, ny) != 0) != v) {
                return true;
            }
        }
    }
    return false;
}

// The filled outline and the coverage mask differ only on a one-pixel band
// along their edges (the outline's points are cut to whole pixels), and
// cover about the same pixels.
void ExpectOutlineMatchesMask(const C_Image& mask, C_CompoundPath& path) {
    int w = 0, h = 0;
    mask.GetSize(w, h);
    C_Image fill;
    // The outline is filled into an image of the mask's size from the origin (0, 0), so equal
    // coordinates mean the same pixel in both.
    ASSERT_TRUE(fill.CreateGrey(w, h));
    ASSERT_TRUE(path.FillToImage(0, 0, &fill, WINDING, FALSE));
    int inMask = 0, inFill = 0, inBoth = 0, offBand = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool m = mask.GetPixelIndex(x, y) != 0;
            const bool f = fill.GetPixelIndex(x, y) != 0;
            inMask += m;
            inFill += f;
            inBoth += m && f;
            if (m != f && !OnEdge(mask, x, y) && !OnEdge(fill, x, y)) {
                // Only the first five pixels are reported one by one, but the count goes on for
                // the check at the end.
                if (++offBand <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y
                                  << (m ? " in the mask only" : " in the outline only");
                }
            }
        }
    }
    EXPECT_EQ(offBand, 0);
    // The band check alone is not enough: two blank images would pass it, and so would a missing
    // stroke up to two pixels thick, since it is all edge. For a mask of 2000 pixels the fill must
    // have 1600 to 2400, and more than 1500 must be shared.
    EXPECT_GT(inMask, 1000);
    EXPECT_NEAR(inFill, inMask, inMask / 5);
    EXPECT_GT(inBoth, inMask * 3 / 4);
}

// The text has letters with holes, parts that stand apart as in 'i' and '!', a descender and a
// space.
const char kShortText[] = "Quorvista, go!";

TEST_F(GlyphFont, OutlineFillsTheMaskUpToAnEdgePixelStraight) {
    // A larger em gives the strokes more pixels away from their edges, where the band check can
    // see a difference.
    Use(false, 48);
    for (BOOL antialias : {FALSE, TRUE}) {
        SCOPED_TRACE(antialias ? "grey" : "two-level");
        C_Image mask;
        C_TextLayout layout;
        C_CompoundPath path;
        ASSERT_TRUE(layout.AllocateForText(kShortText, FALSE));
        ASSERT_TRUE(mask.MeasureTextBoxes(FALSE, kShortText, antialias, m_dc.get(), &layout));
        layout.LayoutLines(0, 1.0);
        ASSERT_TRUE(mask.RenderTextGlyphs(FALSE, TRUE, kShortText, m_dc.get(), &layout, &path, antialias));
        CRect bounds;
        ASSERT_TRUE(mask.GetMaskBounds(bounds));
        if (antialias) {
            // Coverage spread over 0..255; at least half covered counts as ink.
            int w = 0, h = 0, partial = 0;
            mask.GetSize(w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int v = mask.GetPixelIndex(x, y);
                    partial += v > 0 && v < 255;
                }
            }
            EXPECT_GT(partial, 100);
            // The comparison counts any value above 0 as ink, so faint edge pixels would thicken
            // the mask. The partial values have to be counted before this step, which leaves only
            // two levels.
            mask.BinarizeMask(127);
        }
        ExpectOutlineMatchesMask(mask, path);
    }
}

TEST_F(GlyphFont, OutlineFillsTheMaskUpToAnEdgePixelThroughCorners) {
    Use(false, 48);
    C_Image image;
    C_TextLayout straight;
    ASSERT_TRUE(straight.AllocateForText(kShortText, FALSE));
    ASSERT_TRUE(image.MeasureTextBoxes(FALSE, kShortText, FALSE, m_dc.get(), &straight));
    straight.LayoutLines(0, 1.0);
    // The straight layout must be finished first, because its width and height define the box that
    // is mapped onto the four corners.
    const RECT box{0, 0, straight.GetWidth(), straight.GetHeight()};
    // The box turned by 30 degrees, leaning and stretched.
    const double a = std::numbers::pi / 6;
    const double w = box.right * 1.3, hgt = box.bottom * 1.1;
    const POINT p0{200, 200};
    // Subtracting the sine lifts the right end, as y runs downward. The next corner goes at a
    // right angle to this side, and its -8 adds the lean.
    const POINT p1{p0.x + static_cast<LONG>(w * std::cos(a)), p0.y - static_cast<LONG>(w * std::sin(a))};
    const POINT p2{p1.x + static_cast<LONG>(hgt * std::sin(a)) - 8,
                   p1.y + static_cast<LONG>(hgt * std::cos(a))};
    // This closes a parallelogram: the left side gets the same direction and length as the right
    // one.
    const POINT p3{p2.x + p0.x - p1.x, p2.y + p0.y - p1.y};
    struct Case {
        const char* name;
        // The corners follow the box from top-left to top-right, bottom-right and bottom-left. The
        // mirrored case swaps left and right in both pairs.
        POINT p0, p1, p2, p3;
    } cases[] = {{"turned", p0, p1, p2, p3}, {"mirrored", p1, p0, p3, p2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image mask;
        C_TextLayout layout;
        C_CompoundPath path;
        ASSERT_TRUE(layout.AllocateForText(kShortText, FALSE));
        // The corners are set before the boxes are measured, and LayoutTransformed then takes the
        // place of LayoutLines.
        ASSERT_TRUE(layout.ApplyTransform(box, &straight, c.p0, c.p1, c.p2, c.p3));
        ASSERT_TRUE(mask.MeasureTextBoxes(FALSE, kShortText, FALSE, m_dc.get(), &layout));
        layout.LayoutTransformed(1.0);
        ASSERT_TRUE(mask.RenderTextGlyphs(FALSE, TRUE, kShortText, m_dc.get(), &layout, &path, FALSE));
        ExpectOutlineMatchesMask(mask, path);
    }
}

TEST_F(GlyphFont, OutlineFillsTheMaskUpToAnEdgePixelOnACurve) {
    Use(false, 48);
    C_Image image;
    C_TextLayout straight;
    ASSERT_TRUE(straight.AllocateForText(kShortText, TRUE));
    ASSERT_TRUE(image.MeasureTextBoxes(TRUE, kShortText, FALSE, m_dc.get(), &straight));
    straight.LayoutLines(0, 1.0);
    const RECT box{0, 0, straight.GetWidth(), straight.GetHeight()};
    C_CompoundPath curve;
    // The second and third pairs of numbers are control offsets, so the controls lie at (80, 50)
    // and (220, 50). The curve is an arch whose middle is at x 150, y 87.5.
    curve.AddSubPath(NewSubPath({{0, 200, 0, 0, 80, -150}, {300, 200, -80, -150, 0, 0}}));
    for (BOOL follow : {TRUE, FALSE}) {
        SCOPED_TRACE(follow);
        C_Image mask;
        C_TextLayout layout;
        C_CompoundPath path;
        ASSERT_TRUE(layout.AllocateForText(kShortText, TRUE));
        // The corners passed are those of the straight box itself, so the curve is the only thing
        // that bends the text. The straight layout supplies the finished positions and must
        // already be laid out.
        ASSERT_TRUE(layout.PlaceOnPath(box, POINT{0, 0}, POINT{box.right, 0}, POINT{box.right, box.bottom},
                                       POINT{0, box.bottom}, &straight, &curve, 0.0, FALSE, follow, 4.0,
                                       1.0));
        ASSERT_TRUE(mask.MeasureTextBoxes(TRUE, kShortText, FALSE, m_dc.get(), &layout));
        layout.LayoutOnPath();
        ASSERT_TRUE(mask.RenderTextGlyphs(TRUE, TRUE, kShortText, m_dc.get(), &layout, &path, FALSE));
        ExpectOutlineMatchesMask(mask, path);
    }
}

}  // namespace

}  // namespace text_glyphs_test
