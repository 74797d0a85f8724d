// Unit values, the layout records and the layout of straight text.

#include "objects/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/TextCodec.h"

namespace {

// Saturating truncation toward zero. Converting a NaN or an out-of-range double to an integer is
// undefined in C++, so those inputs are settled before the cast at the end.
std::int32_t TruncUnit(double v) {
    // NaN is the one value that differs from itself; it becomes 0.
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return 2147483647;
    }
    if (v <= -2147483648.0) {
        // Written as a difference because 2147483648 does not fit a 32-bit int before the minus
        // sign is applied.
        return -2147483647 - 1;
    }
    return static_cast<std::int32_t>(v);
}

// Win32's union: empty rectangles add nothing.
void UnionBox(RECT& u, const RECT& r) {
    if (IsEmptyRect(r)) {
        return;
    }
    // The first non-empty rectangle replaces u outright, so an accumulator started at {0, 0, 0, 0}
    // does not drag the union to the origin.
    if (IsEmptyRect(u)) {
        u = r;
        return;
    }
    u.left = std::min(u.left, r.left);
    u.top = std::min(u.top, r.top);
    u.right = std::max(u.right, r.right);
    u.bottom = std::max(u.bottom, r.bottom);
}

}  // namespace

std::string TextCharacters(const std::string& text) {
    return Utf8ToCp1252(text);
}

// Unit values --------------------------------------------------------------

C_UnitFraction C_UnitFraction::FromDouble(double x) {
    // 0.5 gives 32767.5 and is stored as 32767. Magnitudes beyond about 32768 saturate in
    // TruncUnit instead of wrapping.
    return C_UnitFraction(TruncUnit(x * kOne));
}

double C_UnitFraction::ToDouble() const {
    return static_cast<double>(m_value) / kOne;
}

FIXED C_UnitFraction::ToFixed() const {
    FIXED f{};
    // The split goes through unsigned bits so that negative values keep their two's complement
    // form: -65535 is 0xFFFF0001, which gives value -1 and fract 1, that is -65535/65536.
    const auto bits = static_cast<std::uint32_t>(m_value);
    f.fract = static_cast<WORD>(bits & 0xFFFFu);
    f.value = static_cast<short>(static_cast<std::uint16_t>(bits >> 16));
    return f;
}

FIXED C_UnitFraction::FixedFromInt(int value) {
    FIXED f{};
    f.fract = 0;
    // Only values from -32768 to 32767 survive the cast to short.
    f.value = static_cast<short>(value);
    return f;
}

C_UnitPoint::C_UnitPoint(double x, double y)
    : m_x(TruncUnit(x * C_UnitFraction::kOne)), m_y(TruncUnit(y * C_UnitFraction::kOne)) {}

POINT C_UnitPoint::ToPoint() const {
    return POINT{m_x / C_UnitFraction::kOne, m_y / C_UnitFraction::kOne};
}

POINTFX C_UnitPoint::PointFxFromInts(int x, int y) {
    POINTFX p{};
    p.x = C_UnitFraction::FixedFromInt(x);
    p.y = C_UnitFraction::FixedFromInt(y);
    return p;
}

void C_UnitMatrix::SetIdentity() {
    m11 = C_UnitFraction::kOne;
    m12 = 0;
    m21 = 0;
    m22 = C_UnitFraction::kOne;
}

void C_UnitMatrix::SetFlipY() {
    SetIdentity();
    m22 = -C_UnitFraction::kOne;
}

void C_UnitMatrix::SetFromDoubles(double a11, double a12, double a21, double a22) {
    m11 = C_UnitFraction::FromDouble(a11).GetRaw();
    m12 = C_UnitFraction::FromDouble(a12).GetRaw();
    m21 = C_UnitFraction::FromDouble(a21).GetRaw();
    m22 = C_UnitFraction::FromDouble(a22).GetRaw();
}

void C_UnitMatrix::GetDoubles(double& a11, double& a12, double& a21, double& a22) const {
    a11 = C_UnitFraction(m11).ToDouble();
    a12 = C_UnitFraction(m12).ToDouble();
    a21 = C_UnitFraction(m21).ToDouble();
    a22 = C_UnitFraction(m22).ToDouble();
}

MAT2 C_UnitMatrix::ToMat2() const {
    MAT2 m{};
    m.eM11 = C_UnitFraction(m11).ToFixed();
    m.eM12 = C_UnitFraction(m12).ToFixed();
    m.eM21 = C_UnitFraction(m21).ToFixed();
    m.eM22 = C_UnitFraction(m22).ToFixed();
    return m;
}

// The matrix has no translation part, so this maps vectors; any origin has to be added by the
// caller.
void C_UnitMatrix::Map(double x, double y, double& outX, double& outY) const {
    double a11, a12, a21, a22;
    GetDoubles(a11, a12, a21, a22);
    outX = a11 * x + a21 * y;
    outY = a12 * x + a22 * y;
}

// Maps all four corners, because a rotation or skew can make any of them the extreme one. The
// result is ordered again even after a mirror: {0, 0, 10, 20} under SetFlipY becomes {0, -20, 10,
// 0}.
void C_UnitMatrix::TransformRectBounds(RECT* r) const {
    if (r == nullptr) {
        return;
    }
    const double xs[4] = {static_cast<double>(r->left), static_cast<double>(r->right),
                          static_cast<double>(r->right), static_cast<double>(r->left)};
    const double ys[4] = {static_cast<double>(r->top), static_cast<double>(r->top),
                          static_cast<double>(r->bottom), static_cast<double>(r->bottom)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        double x, y;
        Map(xs[k], ys[k], x, y);
        // The first corner seeds all four limits; otherwise the initial zeros would count as a
        // corner.
        if (k == 0 || x < minX) {
            minX = x;
        }
        if (k == 0 || x > maxX) {
            maxX = x;
        }
        if (k == 0 || y < minY) {
            minY = y;
        }
        if (k == 0 || y > maxY) {
            maxY = y;
        }
    }
    *r = RECT{TruncUnit(minX), TruncUnit(minY), TruncUnit(maxX), TruncUnit(maxY)};
}

// C_TextLayout records -----------------------------------------------------

void C_TextLayout::Free() {
    // Width, height, origin, metrics and the transformation values stay as they are; only the
    // records and counts go. Allocate relies on this call, so metrics set earlier survive a new
    // allocation.
    m_glyphs.reset();
    m_lines.reset();
    m_glyphCount = 0;
    m_lineCount = 0;
}

// The old records are released before the counts are checked, so a failed call leaves the layout
// empty rather than unchanged.
BOOL C_TextLayout::Allocate(int glyphs, int lines) {
    Free();
    if (glyphs < 0 || lines < 0) {
        return FALSE;
    }
    std::unique_ptr<C_TextGlyph[]> g(new (std::nothrow) C_TextGlyph[static_cast<std::size_t>(glyphs)]);
    std::unique_ptr<C_TextLine[]> l(new (std::nothrow) C_TextLine[static_cast<std::size_t>(lines)]);
    // Both arrays are held in locals until both exist, so the counts never describe an array that
    // was not allocated. A count of 0 still yields a non-null pointer and passes.
    if (!g || !l) {
        return FALSE;
    }
    m_glyphs = std::move(g);
    m_lines = std::move(l);
    m_glyphCount = glyphs;
    m_lineCount = lines;
    return TRUE;
}

// "ab\r\nc" gives 3 glyphs on 2 lines, or 4 glyphs on 1 line in single-line mode. Text made only
// of line breaks has no glyphs in multi-line mode and so returns FALSE.
BOOL C_TextLayout::AllocateForText(const std::string& text, BOOL singleLine) {
    int glyphs = 0;
    int lines = 1;
    for (const char c : TextCharacters(text)) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n' && !singleLine) {
            ++lines;
            continue;
        }
        ++glyphs;
    }
    if (glyphs == 0) {
        Free();
        return FALSE;
    }
    return Allocate(glyphs, lines);
}

BOOL C_TextLayout::CopyFrom(const C_TextLayout& src) {
    // Copying onto itself must stop here, since Allocate would free the source records first. With
    // an empty source the records already held are kept, not cleared.
    if (&src == this || src.m_glyphCount <= 0) {
        return TRUE;
    }
    if (!Allocate(src.m_glyphCount, src.m_lineCount)) {
        return FALSE;
    }
    for (int i = 0; i < m_glyphCount; ++i) {
        // The spare field is left out of the copy: the freshly allocated value is put back after
        // the whole record is assigned.
        const std::int32_t spare = m_glyphs[i].spare;
        m_glyphs[i] = src.m_glyphs[i];
        m_glyphs[i].spare = spare;
    }
    std::copy(src.m_lines.get(), src.m_lines.get() + m_lineCount, m_lines.get());
    m_width = src.m_width;
    m_height = src.m_height;
    m_originX = src.m_originX;
    m_originY = src.m_originY;
    m_metrics = src.m_metrics;
    return TRUE;
}

// The rotation, skew and scales are not taken over; this layout keeps its own.
void C_TextLayout::TakeFrom(C_TextLayout& src) {
    if (&src == this) {
        return;
    }
    Free();
    m_glyphs = std::move(src.m_glyphs);
    m_lines = std::move(src.m_lines);
    m_glyphCount = src.m_glyphCount;
    m_lineCount = src.m_lineCount;
    m_width = src.m_width;
    m_height = src.m_height;
    m_originX = src.m_originX;
    m_originY = src.m_originY;
    m_metrics = src.m_metrics;
    // The moved-from pointers are null, so the counts must drop to 0 or loops over src would read
    // through them.
    src.m_glyphCount = 0;
    src.m_lineCount = 0;
}

// Straight text --------------------------------------------------------------

void C_TextLayout::PrepareBoxes(double spacing) {
    // Runs once per measurement: advances and boxY are rewritten in place, so a second call would
    // scale and flip them again.
    for (int i = 0; i < m_glyphCount; ++i) {
        C_TextGlyph& g = m_glyphs[i];
        g.advanceX = TruncUnit(g.advanceX * spacing);
        g.advanceY = TruncUnit(g.advanceY * spacing);
        // Turns a height above the baseline into a downward position, plus one extra tmHeight.
        // With ascent 12, height 16 and boxY 10 the result is 12 - 10 + 16 = 18.
        g.boxY = m_metrics.tmAscent - g.boxY + m_metrics.tmHeight;
        g.restX = g.boxX;
        g.restY = g.boxY;
    }
}

void C_TextLayout::NormaliseBoxes(int originLift) {
    RECT u{0, 0, 0, 0};
    // The union must be complete before any box moves. If every box is empty it stays at zero, and
    // so do the width and height.
    for (int i = 0; i < m_glyphCount; ++i) {
        UnionBox(u, m_glyphs[i].GetBoxRect());
    }
    for (int i = 0; i < m_glyphCount; ++i) {
        m_glyphs[i].boxX -= u.left;
        m_glyphs[i].boxY -= u.top;
    }
    m_originX = u.left;
    // In straight text the lift is the tmHeight that PrepareBoxes added: a topmost box at 18 with
    // a lift of 16 gives an origin of 2.
    m_originY = u.top - originLift;
    m_width = u.right - u.left;
    m_height = u.bottom - u.top;
}

// Places glyphs with a pen per line, drops each line by its pitch, normalises, then builds the
// line rectangles and aligns. Call it once after measuring, since it changes the measured values
// in place.
void C_TextLayout::LayoutLines(int align, double spacing) {
    if (m_glyphCount <= 0) {
        return;
    }
    PrepareBoxes(spacing);
    const int pitch = m_metrics.tmHeight;
    // Pens in 32 bits: a 16-bit pen garbles lines wider than 32,767 pixels.
    int penX = 0;
    int penY = 0;
    int currentLine = m_glyphs[0].line;
    for (int i = 0; i < m_glyphCount; ++i) {
        C_TextGlyph& g = m_glyphs[i];
        // The pen restarts whenever the line number changes, so the glyphs of one line must be
        // adjacent in the array.
        if (g.line != currentLine) {
            currentLine = g.line;
            penX = 0;
            penY = 0;
        }
        g.boxX += penX;
        g.boxY += penY;
        penX += g.advanceX;
        penY -= g.advanceY;
    }
    for (int i = 0; i < m_glyphCount; ++i) {
        // The drop comes from the line number, not from a count of lines met, so an empty line
        // still takes up its height.
        m_glyphs[i].boxY += m_glyphs[i].line * pitch;
    }
    // Has to come before the line rectangles are built, because they are unions of the moved
    // boxes.
    NormaliseBoxes(pitch);
    for (int l = 0; l < m_lineCount; ++l) {
        C_TextLine& line = m_lines[l];
        line.rect = RECT{0, 0, 0, 0};
        line.first = 0;
        line.count = 0;
        bool seen = false;
        for (int i = 0; i < m_glyphCount; ++i) {
            if (m_glyphs[i].line != l) {
                continue;
            }
            if (!seen) {
                line.first = i;
                seen = true;
            }
            ++line.count;
            UnionBox(line.rect, m_glyphs[i].GetBoxRect());
        }
        line.rect.top = l * pitch;
        line.rect.bottom = line.rect.top + pitch;
    }
    const bool centre = (align & kTextAlignCentre) != 0;
    // Bit 1 counts only without bit 0, so an align of 3 centres.
    const bool right = (align & (kTextAlignCentre | kTextAlignRight)) == kTextAlignRight;
    if (!centre && !right) {
        return;
    }
    for (int l = 0; l < m_lineCount; ++l) {
        C_TextLine& line = m_lines[l];
        int d = m_width - (line.rect.right - line.rect.left);
        if (centre) {
            d /= 2;
        }
        if (d <= 0) {
            continue;
        }
        line.rect.left += d;
        line.rect.right += d;
        // Moves the line as one run of indices, which again needs its glyphs to be adjacent.
        for (int i = line.first; i < line.first + line.count && i < m_glyphCount; ++i) {
            m_glyphs[i].boxX += d;
        }
    }
}

void C_TextLayout::LayoutTransformed(double spacing) {
    if (m_glyphCount <= 0) {
        return;
    }
    PrepareBoxes(spacing);
    int penX = 0;
    int penY = 0;
    int currentLine = m_glyphs[0].line;
    for (int i = 0; i < m_glyphCount; ++i) {
        C_TextGlyph& g = m_glyphs[i];
        if (g.line != currentLine) {
            currentLine = g.line;
            penX = 0;
            penY = 0;
        }
        // The line origin already carries the line's place under the transformation, so no pitch
        // is added here, and the line rectangles are not touched.
        g.boxX += g.lineOriginX + penX;
        g.boxY += g.lineOriginY + penY;
        penX += g.advanceX;
        // The platform's cell increments grow downward; the pen follows them.
        penY += g.advanceY;
    }
    NormaliseBoxes(m_metrics.tmAscent);
}

void C_TextLayout::SetRowPositions(const C_CompoundPath* path, int a, int b) {
    (void)path;
    int sum = 0;
    for (int i = 0; i < m_glyphCount; ++i) {
        // The glyph's own rows are added before the subtraction. With a = 2, b = 10 and heights 3
        // and 5, the glyphs get rows 5 and 0, so earlier glyphs lie further from the head.
        sum += m_glyphs[i].rowHeight;
        m_glyphs[i].rowY = (b - a) - sum;
    }
}

// C_LineTextLayout -----------------------------------------------------------

void C_LineTextLayout::Clear() {
    // Unlike C_TextLayout::Free, this also zeroes the sizes and offsets.
    m_glyphs.reset();
    m_lines.reset();
    m_glyphCount = 0;
    m_lineCount = 0;
    m_width = 0;
    m_height = 0;
    m_leftOffset = 0;
    m_top = 0;
}

BOOL C_LineTextLayout::Allocate(int glyphs, int lines) {
    Clear();
    if (glyphs < 0 || lines < 0) {
        return FALSE;
    }
    std::unique_ptr<C_LineTextGlyph[]> g(new (std::nothrow)
                                             C_LineTextGlyph[static_cast<std::size_t>(glyphs)]);
    std::unique_ptr<C_LineTextLine[]> l(new (std::nothrow) C_LineTextLine[static_cast<std::size_t>(lines)]);
    if (!g || !l) {
        return FALSE;
    }
    m_glyphs = std::move(g);
    m_lines = std::move(l);
    m_glyphCount = glyphs;
    m_lineCount = lines;
    return TRUE;
}

// Empty text is not a failure here: it gives 0 glyphs, 1 line and TRUE.
BOOL C_LineTextLayout::AllocateForText(const std::string& text) {
    int glyphs = 0;
    int lines = 1;
    for (const char c : TextCharacters(text)) {
        if (c == '\n') {
            ++lines;
        } else if (c != '\r') {
            ++glyphs;
        }
    }
    return Allocate(glyphs, lines);
}

// Takes extents from the measured pens and bearings, shifts all lines by one common offset, aligns
// them, and finally folds the bearings into the pens. Call it once per measurement.
void C_LineTextLayout::LayoutLines(int align) {
    bool haveOffset = false;
    bool haveTop = false;
    int offset = 0;
    int top = 0;
    for (int l = 0; l < m_lineCount; ++l) {
        C_LineTextLine& line = m_lines[l];
        if (line.count <= 0 || line.first < 0) {
            continue;
        }
        const int end = std::min(line.first + line.count, m_glyphCount);
        for (int i = line.first; i < end; ++i) {
            C_LineTextGlyph& g = m_glyphs[i];
            // Keeps the measured bearing, since the offset and the alignment are applied to
            // bearing itself.
            g.bearingCopy = g.bearing;
            const int left = g.GetLeft();
            const int right = g.GetRight();
            if (i == line.first) {
                line.rect.left = left;
                line.rect.right = right;
                if (!haveOffset || left > offset) {
                    offset = left;
                    haveOffset = true;
                }
            } else {
                line.rect.left = std::min<LONG>(line.rect.left, left);
                line.rect.right = std::max<LONG>(line.rect.right, right);
            }
            if (l == 0 || i != line.first) {
                if (!haveTop || g.top < top) {
                    top = g.top;
                    haveTop = true;
                }
            }
        }
    }
    m_leftOffset = offset;
    m_top = top;
    int widest = 0;
    int height = 0;
    for (int i = 0; i < m_glyphCount; ++i) {
        // Shifts travel in the bearing until the last loop adds it to the pen. The extents above
        // had to be read first, because GetLeft and GetRight depend on the bearing.
        m_glyphs[i].bearing -= offset;
    }
    for (int l = 0; l < m_lineCount; ++l) {
        C_LineTextLine& line = m_lines[l];
        // Added before the empty-line check, so an empty line's rectangle still counts toward the
        // height.
        height += line.rect.bottom - line.rect.top;
        if (line.count <= 0 || line.first < 0) {
            continue;
        }
        // The bars are drawn from the line's edges: they move with its glyphs.
        line.rect.left -= offset;
        line.rect.right -= offset;
        widest = std::max<int>(widest, line.rect.right);
    }
    m_width = widest;
    m_height = height;
    const bool centre = (align & kTextAlignCentre) != 0;
    const bool right = (align & (kTextAlignCentre | kTextAlignRight)) == kTextAlignRight;
    if (centre || right) {
        for (int l = 0; l < m_lineCount; ++l) {
            C_LineTextLine& line = m_lines[l];
            if (line.count <= 0 || line.first < 0) {
                continue;
            }
            // Slack is measured between right edges: with a widest edge of 100 and a line ending
            // at 70, d is 30, or 15 when centred.
            int d = widest - line.rect.right;
            if (centre) {
                d /= 2;
            }
            if (d <= 0) {
                continue;
            }
            line.rect.left += d;
            line.rect.right += d;
            const int end = std::min(line.first + line.count, m_glyphCount);
            for (int i = line.first; i < end; ++i) {
                m_glyphs[i].bearing += d;
            }
        }
    }
    for (int i = 0; i < m_glyphCount; ++i) {
        // Makes penX the final drawing position. The bearing is not cleared, so GetLeft, GetRight
        // and the other edge helpers no longer give true edges after this.
        m_glyphs[i].penX += m_glyphs[i].bearing;
    }
}

void C_LineTextLayout::SetRowPositions(const C_CompoundPath* path, int a, int b) {
    (void)path;
    int sum = 0;
    for (int i = 0; i < m_glyphCount; ++i) {
        sum += m_glyphs[i].rowHeight;
        m_glyphs[i].rowY = (b - a) - sum;
    }
    // The lines are numbered over the same b - a range as the glyphs, so their running sum starts
    // afresh.
    sum = 0;
    for (int l = 0; l < m_lineCount; ++l) {
        sum += m_lines[l].rowHeight;
        m_lines[l].rowY = (b - a) - sum;
    }
}
