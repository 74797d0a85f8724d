/*
 * Checks glyph outlines, bitmaps and font metrics from a memory device context against each other
 * and against the same font file opened directly with FreeType. The fixture selects a font,
 * fetches glyph data by asking for its size first, and parses outline buffers into contours, which
 * are then sampled as points to measure bounds, area and slant. Two further tests skip the context
 * and feed hand-made contours to BuildNativeOutline, reading the result with the same parser.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <QString>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/GlyphOutline.h"

namespace glyphs_test {

// One in 16.16 fixed point: the upper 16 bits hold the whole part and the lower 16 the fraction.
constexpr LONG kOne = 0x10000;

// Takes raw 16.16 values in the order of the MAT2 members, so the two off-diagonal entries must
// not be swapped.
MAT2 Matrix(LONG m11, LONG m12, LONG m21, LONG m22) {
    return {FixedFromRaw(m11), FixedFromRaw(m12), FixedFromRaw(m21), FixedFromRaw(m22)};
}
const MAT2 kIdentity = Matrix(kOne, 0, 0, kOne);

// A raw value of 0x18000 gives 1.5. The division is exact, since a double holds every 32-bit
// integer and 65536 is a power of two.
double ToDouble(FIXED f) {
    return FixedToRaw(f) / 65536.0;
}

struct Pt {
    double x;
    double y;
};

// One curve record. The point it starts from is not among its points: it is the end of the record
// before, or the start of the contour.
struct Record {
    WORD type;
    std::vector<Pt> points;
};

// The line back to the start is implied and has no record when the contour closes straight.
struct Contour {
    Pt start;
    std::vector<Record> records;
};

// Walks the native records as a reader of them does; false when a byte count
// or point count does not fit the buffer.
bool ParseNative(const std::vector<BYTE>& buf, std::vector<Contour>* out) {
    size_t at = 0;
    while (at < buf.size()) {
        if (buf.size() - at < sizeof(TTPOLYGONHEADER))
            return false;
        TTPOLYGONHEADER header;
        // Copied out and not cast in place, because a header may lie at any offset in the byte
        // buffer.
        std::memcpy(&header, buf.data() + at, sizeof header);
        // cb counts the header and its records together. The lower bound makes each pass move
        // forward, and the upper one is taken against the bytes left, so no sum can overflow.
        if (header.dwType != TT_POLYGON_TYPE || header.cb < sizeof header || header.cb > buf.size() - at)
            return false;
        Contour contour{{ToDouble(header.pfxStart.x), ToDouble(header.pfxStart.y)}, {}};
        size_t r = at + sizeof header;
        const size_t end = at + header.cb;
        while (r < end) {
            // The first word is the record type and the second its number of points.
            WORD head[2];
            if (end - r < sizeof head)
                return false;
            std::memcpy(head, buf.data() + r, sizeof head);
            r += sizeof head;
            // The room is divided instead of the count multiplied. With 20 bytes left and points
            // of 8 bytes each, two points fit and a count of three is refused. An empty record is
            // refused too.
            if (head[1] == 0 || (end - r) / sizeof(POINTFX) < head[1])
                return false;
            Record record{head[0], {}};
            for (WORD k = 0; k < head[1]; ++k, r += sizeof(POINTFX)) {
                POINTFX p;
                std::memcpy(&p, buf.data() + r, sizeof p);
                record.points.push_back({ToDouble(p.x), ToDouble(p.y)});
            }
            contour.records.push_back(std::move(record));
        }
        out->push_back(std::move(contour));
        // Each record has been checked against this contour's end, so the inner loop stops exactly
        // there and the next header follows.
        at = end;
    }
    return true;
}

// Points along a contour: quadratic records read with the implied on-curve
// points halfway between consecutive control points; closed back to the start.
std::vector<Pt> Trace(const Contour& contour) {
    std::vector<Pt> pts{contour.start};
    for (const Record& record : contour.records) {
        if (record.type == TT_PRIM_LINE) {
            pts.insert(pts.end(), record.points.begin(), record.points.end());
            continue;
        }
        const auto& b = record.points;
        // A record of n points makes n - 1 curves. For three points b0, b1, b2 the first curve has
        // control b0 and ends halfway between b0 and b1; the second has control b1 and ends on b2.
        for (size_t k = 0; k + 1 < b.size(); ++k) {
            // Taken by value, because the push_back calls below may move the vector's storage.
            const Pt s = pts.back();
            const Pt c = b[k];
            const Pt e =
                k + 2 == b.size() ? b[k + 1] : Pt{(b[k].x + b[k + 1].x) / 2, (b[k].y + b[k + 1].y) / 2};
            // Starts at 1 because the curve's start is already the last point in the list; at 16
            // the point is the end itself.
            for (int i = 1; i <= 16; ++i) {
                const double t = i / 16.0, u = 1 - t;
                pts.push_back({u * u * s.x + 2 * u * t * c.x + t * t * e.x,
                               u * u * s.y + 2 * u * t * c.y + t * t * e.y});
            }
        }
    }
    // When the last record already ends on the start this repeats the point, which adds nothing to
    // bounds or area.
    pts.push_back(contour.start);
    return pts;
}

// Shoelace sum over the sampled contours. The square (0,0), (10,0), (10,10), (0,10) adds 0 + 100 +
// 100 + 0, halved to 100. The sign follows the direction of travel, so a hole that runs against
// its outer contour is subtracted, as in an 'o'.
double SignedArea(const std::vector<Contour>& contours) {
    double area = 0;
    for (const Contour& c : contours) {
        const std::vector<Pt> pts = Trace(c);
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            area += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
    }
    return area / 2;
}

// A memory context of the screen with DejaVu Sans at an em of `pixels`.
class GlyphsTest : public ::testing::Test {
protected:
    // Builds a new font and a new context, so a test may call it again to change face or size. The
    // new font must exist before it is selected.
    void Use(const char* face, int pixels) {
        m_font = std::make_unique<CFont>();
        LOGFONT lf{};
        // A negative height asks for an em of that many pixels; a positive one would mean the
        // height of the whole cell, leading included.
        lf.lfHeight = -pixels;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, face);
        ASSERT_TRUE(m_font->CreateFontIndirect(&lf));
        m_dc = CDC::CreateCompatibleDC(nullptr);
        m_dc->SelectObject(m_font.get());
    }
    void SetUp() override { Use("DejaVu Sans", 20); }

    // Follows the two-step protocol: a call without a buffer gives the size, and a second with
    // exactly that size must write as many bytes. Blank glyphs give an empty vector. The metrics
    // in gm are filled in either way.
    std::vector<BYTE> Fetch(UINT ch, UINT format, GLYPHMETRICS* gm, const MAT2& m = kIdentity) {
        const DWORD size = m_dc->GetGlyphOutline(ch, format, gm, 0, nullptr, &m);
        EXPECT_NE(size, GDI_ERROR);
        // The expectation above records a failure but does not stop, so the error value must not
        // go on to size the buffer.
        if (size == GDI_ERROR || size == 0)
            return {};
        std::vector<BYTE> buf(size);
        EXPECT_EQ(m_dc->GetGlyphOutline(ch, format, gm, size, buf.data(), &m), size);
        return buf;
    }
    // A buffer that does not parse fails the calling test, though the contours read up to that
    // point are still returned.
    std::vector<Contour> Outline(UINT ch, GLYPHMETRICS* gm, const MAT2& m = kIdentity) {
        std::vector<Contour> contours;
        EXPECT_TRUE(ParseNative(Fetch(ch, GGO_NATIVE, gm, m), &contours));
        return contours;
    }

    // Declared before the context, so the font is still alive when the context that has it
    // selected is destroyed.
    std::unique_ptr<CFont> m_font;
    std::unique_ptr<CDC> m_dc;
};

// FreeType opened on its own on the same font file, for the figures to compare with.
struct RawFace {
    FT_Library library = nullptr;
    // Stays null when the font file cannot be opened, so tests assert it before use.
    FT_Face face = nullptr;
    explicit RawFace(const char* family) {
        FT_Init_FreeType(&library);
        FT_New_Face(library, ResolveFontFile(family, false, false).c_str(), 0, &face);
    }
    // The face goes first: closing the library also frees the faces opened from it, which would
    // leave this handle dangling.
    ~RawFace() {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

TEST_F(GlyphsTest, OutlinesHoldLinesOrQuadraticSplinesInsideTheBlackBox) {
    struct Case {
        char ch;
        size_t contours;
        bool curves;  // QSPLINE records with two or more points; otherwise LINE records only
    } const cases[] = {{'l', 1, false}, {'I', 1, false}, {'H', 1, false}, {'o', 2, true},
                       {'O', 2, true},  {'e', 2, true},  {'8', 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        GLYPHMETRICS gm;
        const std::vector<Contour> contours = Outline(UINT(c.ch), &gm);
        EXPECT_EQ(contours.size(), c.contours);
        bool sawSpline = false, sawLine = false;
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        // Bounds are taken from points on the sampled curve and not from the records, because
        // control points may lie outside the shape and its box.
        for (const Contour& contour : contours)
            for (const Pt& p : Trace(contour)) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        for (const Contour& contour : contours)
            for (const Record& r : contour.records) {
                ASSERT_TRUE(r.type == TT_PRIM_LINE || r.type == TT_PRIM_QSPLINE);
                if (r.type == TT_PRIM_QSPLINE) {
                    // The shortest spline is one control point and one end point.
                    EXPECT_GE(r.points.size(), 2u);
                    sawSpline = true;
                } else {
                    sawLine = true;
                }
            }
        EXPECT_EQ(sawSpline, c.curves);
        if (!c.curves) {
            EXPECT_TRUE(sawLine);
            // Straight glyphs fill their box exactly to the pixel.
            EXPECT_EQ(gm.gmptGlyphOrigin.x, LONG(std::floor(minX)));
            EXPECT_EQ(gm.gmptGlyphOrigin.y, LONG(std::ceil(maxY)));
            // Each edge is rounded outward before the width is taken. A stem from 1.8 to 3.6
            // covers pixels 1 to 3, so the width is 4 - 1 = 3, although the stem is 1.8 wide.
            EXPECT_EQ(LONG(gm.gmBlackBoxX), LONG(std::ceil(maxX)) - LONG(std::floor(minX)));
            EXPECT_EQ(LONG(gm.gmBlackBoxY), LONG(std::ceil(maxY)) - LONG(std::floor(minY)));
        }
        // Curved glyphs are checked for lying inside the box, not for filling it. The margin
        // absorbs rounding of the fixed-point coordinates.
        const double eps = 1e-3;
        EXPECT_GE(minX, gm.gmptGlyphOrigin.x - eps);
        EXPECT_LE(maxX, gm.gmptGlyphOrigin.x + double(gm.gmBlackBoxX) + eps);
        EXPECT_LE(maxY, gm.gmptGlyphOrigin.y + eps);
        // The origin is the box's top left corner with y upward, so the bottom edge is found by
        // subtracting the height.
        EXPECT_GE(minY, gm.gmptGlyphOrigin.y - double(gm.gmBlackBoxY) - eps);
        EXPECT_GT(gm.gmCellIncX, 0);
        EXPECT_EQ(gm.gmCellIncY, 0);
    }
}

// The outline's enclosed area, read with implied midpoints, matches the grey
// coverage of the glyph: both formats describe the same shape.
TEST_F(GlyphsTest, OutlineAreaMatchesGreyCoverage) {
    for (char ch : {'l', 'o', 'e', 'g', 'S', '8', '@'}) {
        SCOPED_TRACE(ch);
        GLYPHMETRICS outlineMetrics, grayMetrics;
        // The sign depends on the winding direction used by the font, which does not matter here.
        const double area = std::fabs(SignedArea(Outline(UINT(ch), &outlineMetrics)));
        const std::vector<BYTE> bits = Fetch(UINT(ch), GGO_GRAY8_BITMAP, &grayMetrics);
        EXPECT_EQ(grayMetrics.gmBlackBoxX, outlineMetrics.gmBlackBoxX);
        EXPECT_EQ(grayMetrics.gmBlackBoxY, outlineMetrics.gmBlackBoxY);
        double coverage = 0;
        for (BYTE v : bits) {
            // This format has 65 levels, 0 to 64, so a value divided by 64 is the covered share of
            // its pixel.
            ASSERT_LE(v, 64);
            coverage += v / 64.0;
        }
        EXPECT_GT(area, 10.0);
        // Allows 3 percent and one pixel: an area of 50 may differ by 2.5.
        EXPECT_NEAR(coverage, area, area * 0.03 + 1.0);
    }
}

TEST_F(GlyphsTest, BlankGlyphHasMetricsAndNoData) {
    GLYPHMETRICS space;
    for (UINT format : {GGO_METRICS, GGO_NATIVE, GGO_BITMAP, GGO_GRAY8_BITMAP, GGO_NATIVE | GGO_UNHINTED}) {
        SCOPED_TRACE(format);
        // Filled with a pattern first, so the figures checked below must have been written by the
        // calls of this pass.
        std::memset(&space, 0x5A, sizeof space);
        BYTE buffer[64];
        EXPECT_EQ(m_dc->GetGlyphOutline(' ', format, &space, 0, nullptr, &kIdentity), 0u);
        // Even with a buffer on offer, a blank glyph reports 0 bytes, which is different from
        // GDI_ERROR.
        EXPECT_EQ(m_dc->GetGlyphOutline(' ', format, &space, sizeof buffer, buffer, &kIdentity), 0u);
        // The box of a blank glyph is one by one pixel and not empty.
        EXPECT_EQ(space.gmBlackBoxX, 1u);
        EXPECT_EQ(space.gmBlackBoxY, 1u);
        EXPECT_GT(space.gmCellIncX, 0);
        EXPECT_EQ(space.gmCellIncY, 0);
    }
    SIZE extent;
    ASSERT_TRUE(m_dc->GetTextExtentPoint32(" ", 1, &extent));
    // The metrics are those left by the last format in the loop; measuring the space as text must
    // give the same advance.
    EXPECT_EQ(extent.cx, space.gmCellIncX);
}

TEST_F(GlyphsTest, SizeQueryEqualsTheBytesWrittenAndNothingMore) {
    for (UINT format : {GGO_NATIVE, GGO_BITMAP, GGO_GRAY8_BITMAP})
        for (UINT ch : {UINT('l'), UINT('W'), UINT('g'), UINT('@'), 0xE9u}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " char " << ch);
            GLYPHMETRICS gm;
            const DWORD size = m_dc->GetGlyphOutline(ch, format, &gm, 0, nullptr, &kIdentity);
            ASSERT_NE(size, GDI_ERROR);
            ASSERT_GT(size, 0u);
            if (format != GGO_NATIVE) {
                // Rows are padded to 32 bits. For a width of 13, one bit per pixel gives (13 + 31)
                // / 32 * 4 = 4 bytes, and eight bits per pixel give (104 + 31) / 32 * 4 = 16.
                const DWORD rowBits = format == GGO_BITMAP ? gm.gmBlackBoxX : gm.gmBlackBoxX * 8;
                EXPECT_EQ(size, (rowBits + 31) / 32 * 4 * gm.gmBlackBoxY);
            }
            // Sixteen marked bytes follow the announced size and must keep their pattern after the
            // call.
            std::vector<BYTE> buf(size + 16, 0xCD);
            EXPECT_EQ(m_dc->GetGlyphOutline(ch, format, &gm, size, buf.data(), &kIdentity), size);
            for (size_t i = size; i < buf.size(); ++i)
                ASSERT_EQ(buf[i], 0xCD) << "written past the size at " << i;
            // A buffer one byte short is an error; the data is not cut to fit.
            std::vector<BYTE> small(size - 1);
            EXPECT_EQ(m_dc->GetGlyphOutline(ch, format, &gm, size - 1, small.data(), &kIdentity), GDI_ERROR);
        }
}

TEST_F(GlyphsTest, RefusedCalls) {
    GLYPHMETRICS gm;
    // The matrix and the metrics are both required, even for a size query.
    EXPECT_EQ(m_dc->GetGlyphOutline('A', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(m_dc->GetGlyphOutline('A', GGO_NATIVE, nullptr, 0, nullptr, &kIdentity), GDI_ERROR);
    EXPECT_EQ(m_dc->GetGlyphOutline('A', 3, &gm, 0, nullptr, &kIdentity), GDI_ERROR);  // cubic records
    EXPECT_EQ(m_dc->GetGlyphOutline('A', 4, &gm, 0, nullptr, &kIdentity), GDI_ERROR);  // 4-level grey
    // A matrix blowing the glyph up past what the records or a buffer can hold.
    const MAT2 huge = Matrix(0x7FFF0000, 0, 0, 0x7FFF0000);
    for (UINT format : {GGO_NATIVE, GGO_BITMAP, GGO_GRAY8_BITMAP})
        EXPECT_EQ(m_dc->GetGlyphOutline('W', format, &gm, 0, nullptr, &huge), GDI_ERROR) << format;
    SIZE extent;
    EXPECT_FALSE(m_dc->GetTextExtentPoint32(nullptr, 1, &extent));
    EXPECT_FALSE(m_dc->GetTextExtentPoint32("a", -1, &extent));
    EXPECT_FALSE(m_dc->GetTextExtentPoint32("a", 1, nullptr));
}

// Bitmaps run from the glyph's top row down, in rows padded to four bytes.
TEST_F(GlyphsTest, BitmapsRunTopDown) {
    for (UINT format : {GGO_BITMAP, GGO_GRAY8_BITMAP}) {
        SCOPED_TRACE(format);
        GLYPHMETRICS gm;
        const std::vector<BYTE> bits = Fetch('T', format, &gm);
        // Makes sure that the two top rows and the bottom row compared below are different rows.
        ASSERT_GT(gm.gmBlackBoxY, 4u);
        // The row length is worked back from the size, so it includes the padding.
        const size_t pitch = bits.size() / gm.gmBlackBoxY;
        auto inked = [&](UINT row) {
            int n = 0;
            for (UINT x = 0; x < gm.gmBlackBoxX; ++x) {
                const BYTE* r = bits.data() + row * pitch;
                // In the one-bit format the leftmost pixel is the highest bit: x = 10 is bit 5 of
                // byte 1. In the grey format a pixel counts as inked from half coverage, 32 of 64.
                const bool on = format == GGO_BITMAP ? (r[x / 8] >> (7 - x % 8)) & 1 : r[x] >= 32;
                n += on;
            }
            return n;
        };
        // The bar of the T is on top: the whole width (its top row may be a
        // partly covered one); the stem below is narrow.
        EXPECT_GE(std::max(inked(0), inked(1)),
                  int(gm.gmBlackBoxX) - 2);  // side columns may be partly covered
        EXPECT_LT(inked(gm.gmBlackBoxY - 1), int(gm.gmBlackBoxX) / 2);
        EXPECT_GT(inked(gm.gmBlackBoxY - 1), 0);
        // Padding past the width stays clear.
        for (UINT row = 0; row < gm.gmBlackBoxY; ++row) {
            const BYTE* r = bits.data() + row * pitch;
            if (format == GGO_BITMAP) {
                // Runs to the end of the padded row in bits, since each byte holds eight pixels.
                for (UINT x = gm.gmBlackBoxX; x < pitch * 8; ++x)
                    ASSERT_EQ((r[x / 8] >> (7 - x % 8)) & 1, 0);
            } else {
                for (UINT x = gm.gmBlackBoxX; x < pitch; ++x)
                    ASSERT_EQ(r[x], 0);
                bool full = false;
                for (UINT x = 0; x < gm.gmBlackBoxX; ++x)
                    full |= r[x] == 64;
                // The second row lies within the bar of the T, so a pixel there must reach the
                // full level of 64. The first row is exempt because it may be partly covered.
                if (row == 1) {
                    EXPECT_TRUE(full);
                }
            }
        }
    }
}

// The matrix maps glyph space (y up): (x, y) -> (m11 x + m21 y, m12 x + m22 y).
TEST_F(GlyphsTest, MatrixTransformsTheOutlineAndTheAdvance) {
    GLYPHMETRICS base;
    // An L has straight edges and no symmetry, so a flip or turn in the wrong direction moves its
    // points visibly.
    const std::vector<Contour> identity = Outline('L', &base);
    ASSERT_FALSE(identity.empty());
    struct Case {
        const char* name;
        MAT2 m;
        // Repeats the matrix as plain numbers in the order m11, m12, m21, m22. The row "near
        // identity" is one raw unit below 1.0 on both axes.
        double a, b, c, d;  // expected point map x' = a x + c y, y' = b x + d y
    } const cases[] = {
        {"flip y", Matrix(kOne, 0, 0, -kOne), 1, 0, 0, -1},
        {"scale 2", Matrix(2 * kOne, 0, 0, 2 * kOne), 2, 0, 0, 2},
        {"turn left", Matrix(0, kOne, -kOne, 0), 0, 1, -1, 0},
        {"near identity", Matrix(0xFFFF, 0, 0, 0xFFFF), 65535 / 65536.0, 0, 0, 65535 / 65536.0},
        {"skew", Matrix(kOne, 0, kOne / 2, kOne), 1, 0, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLYPHMETRICS gm;
        const std::vector<Contour> mapped = Outline('L', &gm, c.m);
        ASSERT_EQ(mapped.size(), identity.size());
        for (size_t k = 0; k < mapped.size(); ++k) {
            const std::vector<Pt> p = Trace(identity[k]), q = Trace(mapped[k]);
            // A matrix moves points but must not change how many records or points there are, so
            // they can be compared pairwise.
            ASSERT_EQ(p.size(), q.size());
            for (size_t i = 0; i < p.size(); ++i) {
                // For "turn left", a = 0, b = 1, c = -1 and d = 0, so the point (3, 5) must land
                // on (-5, 3).
                EXPECT_NEAR(q[i].x, c.a * p[i].x + c.c * p[i].y, 0.02);
                EXPECT_NEAR(q[i].y, c.b * p[i].x + c.d * p[i].y, 0.02);
            }
        }
        // The advance turns with the glyph; device y grows downward.
        EXPECT_NEAR(gm.gmCellIncX, c.a * base.gmCellIncX, 1.0);
        // Turned left, the advance points up in glyph space, and as device y grows downward it is
        // reported as a negative number.
        EXPECT_NEAR(gm.gmCellIncY, -c.b * base.gmCellIncX, 1.0);
    }
    GLYPHMETRICS flipped, doubled;
    Outline('L', &flipped, Matrix(kOne, 0, 0, -kOne));
    Outline('L', &doubled, Matrix(2 * kOne, 0, 0, 2 * kOne));
    EXPECT_EQ(flipped.gmBlackBoxY, base.gmBlackBoxY);
    // Flipping turns the old bottom edge, origin minus height, into the new top with its sign
    // changed. A box with its top at 15 and a height of 18 reaches down to -3, so its flipped top
    // is 3.
    EXPECT_EQ(flipped.gmptGlyphOrigin.y, LONG(base.gmBlackBoxY) - base.gmptGlyphOrigin.y);
    // Each edge rounds outward to a pixel on its own.
    EXPECT_NEAR(double(doubled.gmBlackBoxX), 2.0 * base.gmBlackBoxX, 2.0);
    // Edges at 1.8 and 3.6 give a size of 3, but doubled to 3.6 and 7.2 they give 8 - 3 = 5 and
    // not 6, hence the allowance of two pixels.
    EXPECT_NEAR(double(doubled.gmBlackBoxY), 2.0 * base.gmBlackBoxY, 2.0);
}

// Single-byte codes are Windows-1252; a character the font lacks draws its
// missing-glyph shape, the same as the default character.
TEST_F(GlyphsTest, CodesMapThroughTheCodePageAndMissingOnesGiveTheDefaultGlyph) {
    TEXTMETRIC tm;
    ASSERT_TRUE(m_dc->GetTextMetrics(&tm));
    struct Case {
        // Codes that do not fit in one byte, such as 0x20AC, are taken as Unicode values, so each
        // row can name the character its code must match.
        UINT code;
        UINT sameAs;
    } const cases[] = {
        {0x80, 0x20AC},              // euro sign
        {0x93, 0x201C},              // left double quotation mark
        {0xE9, 0xE9},                // Latin-1 range: the same character
        {0x3042, tm.tmDefaultChar},  // a character the font lacks
        {0x01, tm.tmDefaultChar},    // a control code without a glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GLYPHMETRICS a, b;
        const std::vector<BYTE> ra = Fetch(c.code, GGO_NATIVE, &a), rb = Fetch(c.sameAs, GGO_NATIVE, &b);
        // Two empty buffers would also be equal, so the glyph must first be shown to have an
        // outline.
        EXPECT_FALSE(ra.empty());
        EXPECT_EQ(ra, rb);
        // The outline buffer does not hold the advance, which needs its own comparison.
        EXPECT_EQ(a.gmCellIncX, b.gmCellIncX);
    }
    GLYPHMETRICS euro, quote;
    // Guards against codes that fall back to the default glyph alike, which would make the
    // equalities above hold for the wrong reason.
    EXPECT_NE(Fetch(0x80, GGO_NATIVE, &euro), Fetch(0x93, GGO_NATIVE, &quote));
    EXPECT_LE(tm.tmFirstChar, tm.tmDefaultChar);
    EXPECT_LT(tm.tmFirstChar, BYTE('A'));
    EXPECT_EQ(tm.tmLastChar, 0xFF);
    EXPECT_EQ(tm.tmBreakChar, BYTE(' '));
}

TEST_F(GlyphsTest, TextMetricsAgreeWithTheFontFile) {
    RawFace raw("DejaVu Sans");
    ASSERT_TRUE(raw.face);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(raw.face, FT_SFNT_OS2));
    ASSERT_TRUE(os2);
    const double upem = raw.face->units_per_EM;
    for (int pixels : {13, 20, 32, 72}) {
        SCOPED_TRACE(pixels);
        Use("DejaVu Sans", pixels);
        // Font units to pixels: in an em of 2048 units at 20 pixels, 1024 units become 10 pixels.
        const double k = pixels / upem;
        TEXTMETRIC tm;
        ASSERT_TRUE(m_dc->GetTextMetrics(&tm));
        // The small term keeps a product that is whole except for floating-point error from being
        // rounded up by a full pixel.
        EXPECT_EQ(tm.tmAscent, LONG(std::ceil(raw.face->ascender * k - 1e-9)));
        // FreeType gives the descender as a negative number below the baseline, while tmDescent is
        // a positive distance.
        EXPECT_EQ(tm.tmDescent, LONG(std::ceil(-raw.face->descender * k - 1e-9)));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        // An ascent of 19 and a descent of 5 make a height of 24, which for a 20-pixel em leaves
        // 4.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - pixels);
        EXPECT_GE(tm.tmExternalLeading, 0);
        // Rounding to the nearest pixel is off by at most 0.5; the extra hundredth covers
        // floating-point error.
        EXPECT_NEAR(tm.tmAveCharWidth, os2->xAvgCharWidth * k, 0.51);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        EXPECT_EQ(tm.tmWeight, 400);
        EXPECT_EQ(tm.tmDigitizedAspectX, 96);
        // TMPF_FIXED_PITCH means the opposite of its name: the bit is set for fonts of variable
        // pitch.
        EXPECT_EQ(tm.tmPitchAndFamily, TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS);
        EXPECT_EQ(tm.tmItalic | tm.tmUnderlined | tm.tmStruckOut, 0);

        OUTLINETEXTMETRIC otm;
        // Without a buffer the call gives the size of the record together with the name strings
        // that follow it, hence more than the record alone.
        const UINT needed = m_dc->GetOutlineTextMetrics(0, nullptr);
        ASSERT_GT(needed, sizeof otm);
        // The return value is still the full size, although the buffer has room for the record and
        // not for the names.
        EXPECT_EQ(m_dc->GetOutlineTextMetrics(sizeof otm, &otm), needed);
        EXPECT_EQ(otm.otmSize, needed);
        // The embedded record must match the separate call byte for byte.
        EXPECT_EQ(std::memcmp(&otm.otmTextMetrics, &tm, sizeof tm), 0);
        EXPECT_EQ(otm.otmEMSquare, raw.face->units_per_EM);
        EXPECT_EQ(otm.otmsUnderscoreSize, std::max(0L, std::lround(raw.face->underline_thickness * k)));
        // FreeType gives the centre of the underline. Half the thickness is added to reach its
        // upper edge, the position expected here.
        EXPECT_NEAR(otm.otmsUnderscorePosition,
                    (raw.face->underline_position + raw.face->underline_thickness / 2.0) * k, 0.51);
        // Positions are measured upward from the baseline, so the underline is at or below zero
        // but still within the descent.
        EXPECT_LE(otm.otmsUnderscorePosition, 0);
        EXPECT_GT(otm.otmsUnderscorePosition, -tm.tmDescent);
        EXPECT_NEAR(double(otm.otmsStrikeoutSize), os2->yStrikeoutSize * k, 0.51);
        EXPECT_NEAR(otm.otmsStrikeoutPosition, os2->yStrikeoutPosition * k, 0.51);
        EXPECT_GT(otm.otmsStrikeoutPosition, 0);
        EXPECT_LT(otm.otmsStrikeoutPosition, tm.tmAscent);
        EXPECT_NEAR(otm.otmAscent, os2->sTypoAscender * k, 0.51);
        // Unlike tmDescent, this figure keeps the sign of the font's table and is negative below
        // the baseline.
        EXPECT_NEAR(otm.otmDescent, os2->sTypoDescender * k, 0.51);
        EXPECT_NEAR(otm.otmMacAscent, raw.face->ascender * k, 0.51);
        EXPECT_EQ(std::memcmp(&otm.otmPanoseNumber, os2->panose, 10), 0);
        EXPECT_EQ(otm.otmItalicAngle, 0);
        EXPECT_EQ(otm.otmsCharSlopeRun, 0);
        // The font box has y upward, so its top is the larger number.
        EXPECT_GT(otm.otmrcFontBox.top, otm.otmrcFontBox.bottom);
    }
}

TEST_F(GlyphsTest, OutlineMetricsNamesAndPartialCopy) {
    std::vector<BYTE> all(m_dc->GetOutlineTextMetrics(0, nullptr));
    ASSERT_EQ(m_dc->GetOutlineTextMetrics(UINT(all.size()), reinterpret_cast<OUTLINETEXTMETRIC*>(all.data())),
              all.size());
    OUTLINETEXTMETRIC otm;
    std::memcpy(&otm, all.data(), sizeof otm);
    // The name members hold byte offsets from the start of the record and not addresses, so they
    // are added to the buffer's beginning.
    auto name = [&](DWORD offset) {
        EXPECT_LT(offset, all.size());
        return std::string(reinterpret_cast<const char*>(all.data() + offset));
    };
    EXPECT_EQ(name(otm.otmpFamilyName), "DejaVu Sans");
    EXPECT_EQ(name(otm.otmpFaceName), "DejaVu Sans");
    // The family calls its regular style "Book", so the name must come from the font and not from
    // the weight asked for.
    EXPECT_EQ(name(otm.otmpStyleName), "Book");
    EXPECT_EQ(name(otm.otmpFullName), "DejaVu Sans");

    // A caller passing the record's size gets the record and nothing past it.
    std::vector<BYTE> part(all.size(), 0xCD);
    // The result is the full size, while the marked bytes from 212 onwards must be untouched.
    EXPECT_EQ(m_dc->GetOutlineTextMetrics(212, reinterpret_cast<OUTLINETEXTMETRIC*>(part.data())),
              all.size());
    EXPECT_EQ(std::memcmp(part.data(), all.data(), 212), 0);
    for (size_t i = 212; i < part.size(); ++i)
        ASSERT_EQ(part[i], 0xCD);

    // Styles the log font asks for show in the flags.
    CFont underlined;
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    ASSERT_TRUE(underlined.CreateFontIndirect(&lf));
    m_dc->SelectObject(&underlined);
    ASSERT_NE(m_dc->GetOutlineTextMetrics(sizeof otm, &otm), 0u);
    // In the selection flags 0x02 is underline and 0x10 is strikeout, together 0x12.
    EXPECT_EQ(otm.otmfsSelection & 0x12u, 0x12u);
    EXPECT_EQ(otm.otmTextMetrics.tmUnderlined, 1);
    EXPECT_EQ(otm.otmTextMetrics.tmStruckOut, 1);
    // Puts the fixture's font back before the local one is destroyed, so the context is not left
    // with a font that no longer exists.
    m_dc->SelectObject(m_font.get());
}

TEST_F(GlyphsTest, TextExtentIsTheSumOfTheCellAdvances) {
    RawFace raw("DejaVu Sans");
    ASSERT_TRUE(raw.face);
    // The width of 0 means the same as the height. The 20 must match the size chosen in SetUp, or
    // the advances below would differ.
    ASSERT_EQ(FT_Set_Pixel_Sizes(raw.face, 0, 20), 0);
    TEXTMETRIC tm;
    ASSERT_TRUE(m_dc->GetTextMetrics(&tm));
    for (const char* text : {"Hello", "AVATAR", "iiii", "W", "", "caf\xc3\xa9"}) {
        SCOPED_TRACE(text);
        SIZE extent;
        // The length is in bytes: the last text has five bytes for four characters.
        ASSERT_TRUE(m_dc->GetTextExtentPoint32(text, int(std::strlen(text)), &extent));
        LONG sum = 0, fromFile = 0;
        const QString s = QString::fromUtf8(text);
        // Goes by code points, so the two UTF-8 bytes of the accented letter count as one advance.
        for (char32_t c : s.toUcs4()) {
            GLYPHMETRICS gm;
            ASSERT_NE(m_dc->GetGlyphOutline(c, GGO_METRICS, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
            sum += gm.gmCellIncX;
            ASSERT_EQ(FT_Load_Char(raw.face, c, FT_LOAD_NO_HINTING), 0);
            // The advance is a 16.16 figure, rounded for each glyph before adding. Three advances
            // of 5.4 give 5 + 5 + 5 = 15, whereas rounding their sum would give 16.
            fromFile += LONG(std::lround(raw.face->glyph->linearHoriAdvance / 65536.0));
        }
        EXPECT_EQ(extent.cx, sum);
        EXPECT_EQ(extent.cx, fromFile);  // no kerning: "AV" keeps its full advances
        // Holds for the empty text as well: no width, but a full line height.
        EXPECT_EQ(extent.cy, tm.tmHeight);
        EXPECT_EQ(m_dc->GetTextExtent(text), CSize(extent));
    }
    SIZE hel;
    // A length shorter than the string measures just that many bytes from its start.
    ASSERT_TRUE(m_dc->GetTextExtentPoint32("Hello", 3, &hel));
    EXPECT_EQ(CSize(hel), m_dc->GetTextExtent("Hel"));
}

// Bold and italic come from the family's own files where installed, else
// are made up from the regular outlines; either way every call shows them.
TEST_F(GlyphsTest, BoldAndItalicShowInOutlinesAndMetrics) {
    struct Case {
        LONG weight;
        BYTE italic;
    } const cases[] = {{FW_NORMAL, 0}, {FW_BOLD, 0}, {FW_NORMAL, 1}, {FW_BOLD, 1}};
    GLYPHMETRICS regular;
    // Taken while the fixture's regular font is still selected, as the base for the bold advance.
    Outline('l', &regular);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << " italic " << int(c.italic));
        CFont font;
        LOGFONT lf{};
        lf.lfHeight = -20;
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        m_dc->SelectObject(&font);
        GLYPHMETRICS gm;
        const std::vector<Contour> contours = Outline('l', &gm);
        ASSERT_FALSE(contours.empty());
        // The stem's lean: x of its top edge less x of its bottom edge, on the left side.
        double topLeft = 1e9, bottomLeft = 1e9, top = -1e9, bottom = 1e9;
        // Two passes are needed: the first finds the top and bottom of the stem, and the second
        // can then pick the leftmost point within 0.01 of each.
        for (const Pt& p : Trace(contours[0]))
            top = std::max(top, p.y), bottom = std::min(bottom, p.y);
        for (const Pt& p : Trace(contours[0])) {
            if (p.y > top - 0.01)
                topLeft = std::min(topLeft, p.x);
            if (p.y < bottom + 0.01)
                bottomLeft = std::min(bottomLeft, p.x);
        }
        if (c.italic) {
            // A slant of 12 degrees over a stem 15 pixels high moves the top by about 3.2 pixels,
            // well above the limit.
            EXPECT_GT(topLeft - bottomLeft, 1.5);
        } else {
            EXPECT_NEAR(topLeft - bottomLeft, 0.0, 0.01);
        }
        if (c.weight == FW_BOLD) {
            // The advance must grow, not just the strokes, or bold letters would crowd each other.
            EXPECT_GT(gm.gmCellIncX, regular.gmCellIncX);
        }
        TEXTMETRIC tm;
        ASSERT_TRUE(m_dc->GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmWeight, c.weight);
        EXPECT_EQ(tm.tmItalic != 0, c.italic != 0);
        OUTLINETEXTMETRIC otm;
        ASSERT_NE(m_dc->GetOutlineTextMetrics(sizeof otm, &otm), 0u);
        // In the selection flags 0x20 is bold, 0x01 italic and 0x40 regular. The last is set only
        // when neither of the others applies.
        EXPECT_EQ((otm.otmfsSelection & 0x20) != 0, c.weight == FW_BOLD);
        EXPECT_EQ((otm.otmfsSelection & 0x01) != 0, c.italic != 0);
        EXPECT_EQ((otm.otmfsSelection & 0x40) != 0, c.weight != FW_BOLD && !c.italic);
        // The font lives for one pass of the loop, so the context must let go of it before the
        // pass ends.
        m_dc->SelectObject(m_font.get());
    }
}

TEST_F(GlyphsTest, PitchAndFamilyOfEachKindOfFace) {
    struct Case {
        const char* face;
        BYTE pitchAndFamily;
    } const cases[] = {
        {"DejaVu Sans", FF_SWISS | TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE},
        {"DejaVu Serif", FF_ROMAN | TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE},
        {"DejaVu Sans Mono", FF_MODERN | TMPF_VECTOR | TMPF_TRUETYPE},  // fixed pitch: the bit is clear
        {"Courier New", FF_MODERN | TMPF_VECTOR | TMPF_TRUETYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Use(c.face, 16);
        TEXTMETRIC tm;
        ASSERT_TRUE(m_dc->GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmPitchAndFamily, c.pitchAndFamily);
        // A clear bit claims that characters share one width, so four narrow letters must measure
        // the same as four wide ones.
        if (!(tm.tmPitchAndFamily & TMPF_FIXED_PITCH)) {
            SIZE narrow, wide;
            ASSERT_TRUE(m_dc->GetTextExtentPoint32("iiii", 4, &narrow));
            ASSERT_TRUE(m_dc->GetTextExtentPoint32("WWWW", 4, &wide));
            EXPECT_EQ(narrow.cx, wide.cx);
        }
    }
}

TEST(GlyphsContextTest, MemoryContextIsA96DpiScreenWithTheDefaultFont) {
    auto dc = CDC::CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc->GetDeviceCaps(PLANES), 1);
    EXPECT_EQ(dc->GetDeviceCaps(BITSPIXEL), 32);
    // An index that the context does not know gives 0.
    EXPECT_EQ(dc->GetDeviceCaps(12345), 0);
    // No font selected: the default font answers.
    ASSERT_EQ(dc->GetCurrentFont(), GetDefaultFont());
    TEXTMETRIC tm;
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, GetDefaultFont()->GetLineHeight());
    GLYPHMETRICS gm;
    EXPECT_GT(dc->GetGlyphOutline('A', GGO_NATIVE, &gm, 0, nullptr, &kIdentity), 0u);
}

// Outline records from contours as font files hold them, cubic ones included.
TEST(GlyphOutlineTest, ContoursBecomeRecords) {
    // Takes pixels and gives 16.16 units, so 10 becomes 0xA0000. The helpers below differ in the
    // kind of point.
    auto on = [](double x, double y) {
        return OutlinePoint{LONG(x * kOne), LONG(y * kOne), OutlinePointKind::On};
    };
    auto q = [](double x, double y) {
        return OutlinePoint{LONG(x * kOne), LONG(y * kOne), OutlinePointKind::Quadratic};
    };
    auto cu = [](double x, double y) {
        return OutlinePoint{LONG(x * kOne), LONG(y * kOne), OutlinePointKind::Cubic};
    };
    struct Case {
        const char* name;
        OutlineContour contour;
        // For the contour of control points alone, the start is halfway between (0, 10) and (0,
        // 0), which is (0, 5).
        Pt start;
        // Points are counted without the start. Four control points and the closing end on the
        // start make the five of the contour that has no on-curve point.
        std::vector<std::pair<WORD, size_t>> records;  // type and point count
        // Tells a curve that returns to the start, whose end must be written, from a straight
        // close, which is left out.
        bool closesCurved;
    } const cases[] = {
        {"square: one line record, closing line implicit",
         {on(0, 0), on(10, 0), on(10, 10), on(0, 10)},
         {0, 0},
         {{TT_PRIM_LINE, 3}},
         false},
        {"control points in a row: one spline record",
         {on(0, 0), q(5, 10), q(10, 10), on(15, 0)},
         {0, 0},
         {{TT_PRIM_QSPLINE, 3}},
         false},
        {"curved close: the last record ends on the start",
         {on(0, 0), on(10, 0), q(5, 10)},
         {0, 0},
         {{TT_PRIM_LINE, 1}, {TT_PRIM_QSPLINE, 2}},
         true},
        {"starts after leading control points",
         {q(0, 10), on(10, 10), on(10, 0)},
         {10, 10},
         {{TT_PRIM_LINE, 1}, {TT_PRIM_QSPLINE, 2}},
         true},
        {"no on-curve point: starts halfway between last and first",
         {q(0, 0), q(10, 0), q(10, 10), q(0, 10)},
         {0, 5},
         {{TT_PRIM_QSPLINE, 5}},
         true},
        {"lone point: nothing", {on(3, 3)}, {0, 0}, {}, false},
        {"unpaired cubic control: nothing", {on(0, 0), cu(5, 5), on(10, 0)}, {0, 0}, {}, false},
        {"cubic controls only: nothing", {cu(0, 0), cu(5, 5)}, {0, 0}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> bytes = BuildNativeOutline({c.contour});
        std::vector<Contour> parsed;
        ASSERT_TRUE(ParseNative(bytes, &parsed));
        if (c.records.empty()) {
            // A contour that cannot be drawn leaves no header behind, not even one without
            // records.
            EXPECT_TRUE(parsed.empty());
            continue;
        }
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_DOUBLE_EQ(parsed[0].start.x, c.start.x);
        EXPECT_DOUBLE_EQ(parsed[0].start.y, c.start.y);
        ASSERT_EQ(parsed[0].records.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(parsed[0].records[i].type, c.records[i].first);
            EXPECT_EQ(parsed[0].records[i].points.size(), c.records[i].second);
        }
        // A curved closing segment is written out and ends on the start.
        const Pt end = parsed[0].records.back().points.back();
        // The square ends on (0, 10), short of its start, because its closing line is implied.
        // Exact comparison works since these coordinates are exact in 16.16.
        EXPECT_EQ(end.x == c.start.x && end.y == c.start.y, c.closesCurved);
    }
}

// A cubic segment becomes quadratic pieces whose ends lie on the cubic and
// whose curves stay within a sixteenth of a pixel of it.
TEST(GlyphOutlineTest, CubicSegmentsBecomeCloseQuadraticPieces) {
    struct Case {
        Pt p0, c1, c2, p3;
        // A lower bound on the number of pieces. The close fit is checked separately, so a finer
        // division passes as well.
        size_t minPieces;
    } const cases[] = {
        {{0, 0}, {0, 55.2}, {44.8, 100}, {100, 100}, 3},  // quarter circle of radius 100
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, 1},           // straight: one piece
        {{0, 0}, {100, 100}, {-100, 100}, {0, 0}, 3},     // a loop back to the start
        {{0, 0}, {3, 4}, {6, 4}, {9, 0}, 1},              // small and flat
    };
    for (const Case& c : cases) {
        auto fx = [](Pt p, OutlinePointKind k) {
            return OutlinePoint{LONG(p.x * kOne), LONG(p.y * kOne), k};
        };
        // The cubic runs from the start to the second on-curve point; a line closes the contour.
        const OutlineContour contour = {fx(c.p0, OutlinePointKind::On), fx(c.c1, OutlinePointKind::Cubic),
                                        fx(c.c2, OutlinePointKind::Cubic), fx(c.p3, OutlinePointKind::On),
                                        fx({c.p3.x, c.p3.y - 50}, OutlinePointKind::On)};
        std::vector<Contour> parsed;
        ASSERT_TRUE(ParseNative(BuildNativeOutline({contour}), &parsed));
        ASSERT_EQ(parsed.size(), 1u);
        const std::vector<Record>& records = parsed[0].records;
        // One record more than the pieces: the last is the line to the extra point 50 below p3,
        // which also keeps the contour from closing on the cubic's end.
        ASSERT_GE(records.size(), c.minPieces + 1);
        EXPECT_EQ(records.back().type, TT_PRIM_LINE);
        const size_t pieces = records.size() - 1;
        // The exact curve in Bernstein form, at t = 0 on p0 and at t = 1 on p3.
        auto cubic = [&](double t) {
            const double u = 1 - t;
            return Pt{
                u * u * u * c.p0.x + 3 * u * u * t * c.c1.x + 3 * u * t * t * c.c2.x + t * t * t * c.p3.x,
                u * u * u * c.p0.y + 3 * u * u * t * c.c1.y + 3 * u * t * t * c.c2.y + t * t * t * c.p3.y};
        };
        // Records leave out where they start, so the end of each piece is carried over as the
        // start of the next.
        Pt from = c.p0;
        for (size_t k = 0; k < pieces; ++k) {
            const Record& r = records[k];
            ASSERT_EQ(r.type, TT_PRIM_QSPLINE);
            // Each piece is a record of its own with one control point and one end, so no implied
            // midpoints occur here.
            ASSERT_EQ(r.points.size(), 2u);
            const Pt ctrl = r.points[0], to = r.points[1];
            // Nine samples, both ends included, so the joints between pieces are held to the cubic
            // too.
            for (int i = 0; i <= 8; ++i) {
                const double s = i / 8.0, u = 1 - s;
                const Pt quad{u * u * from.x + 2 * u * s * ctrl.x + s * s * to.x,
                              u * u * from.y + 2 * u * s * ctrl.y + s * s * to.y};
                // The pieces split the parameter evenly. With four pieces, the middle of the
                // second (k = 1, s = 0.5) is compared with the cubic at 1.5 / 4 = 0.375.
                const Pt exact = cubic((k + s) / pieces);
                EXPECT_LT(std::hypot(quad.x - exact.x, quad.y - exact.y), 1.0 / 16) << "piece " << k;
            }
            from = to;
        }
        // The last piece must end on p3 itself, with no error built up from the divisions;
        // otherwise the next record would start beside the font's own point.
        EXPECT_DOUBLE_EQ(from.x, c.p3.x);
        EXPECT_DOUBLE_EQ(from.y, c.p3.y);
    }
}

}  // namespace glyphs_test
