#pragma once
// The glyph layout of text: unit values (fractions in 1/65535), the per-glyph
// and per-line records a text object draws from, the placement arithmetic of
// straight, transformed and path-fitted text, and the simpler line layout of
// multi-line text masks.
//
// The glyph renderer (C_Image::MeasureTextBoxes, RenderTextGlyphs,
// LayoutText, RenderTextDecorated) measures glyphs into these records and
// draws them; the records only place them. Positions and pens are held in 32
// bits, so text wider than 32,767 pixels keeps its places. Records are never
// stored in files. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "platform/gdi/Glyphs.h"

class C_CompoundPath;

// The characters of a UTF-8 text as the glyph calls take them: one
// Windows-1252 byte each ('?' for what the code page lacks). Every loop over a
// text's characters (the layouts and the glyph renderer) counts these.
std::string TextCharacters(const std::string& text);

// One fraction in units of 1/65535 (65535 = 1.0); conversions truncate toward zero.
class C_UnitFraction {
public:
    static constexpr std::int32_t kOne = 65535;

    C_UnitFraction() = default;
    explicit C_UnitFraction(std::int32_t raw) : m_value(raw) {}

    static C_UnitFraction FromDouble(double x);
    double ToDouble() const;
    void Clear() { m_value = 0; }
    std::int32_t GetRaw() const { return m_value; }
    void SetRaw(std::int32_t raw) { m_value = raw; }
    void CopyFrom(const C_UnitFraction& other) { m_value = other.m_value; }
    // The platform's 16.16 value of the same bits (so 65535 reads as 65535/65536).
    FIXED ToFixed() const;
    // A 16.16 value with the integer part only.
    static FIXED FixedFromInt(int value);

private:
    std::int32_t m_value = 0;
};

// A point whose x and y are unit values.
class C_UnitPoint {
public:
    C_UnitPoint() = default;
    C_UnitPoint(double x, double y);

    // trunc(x / 65535), trunc(y / 65535).
    POINT ToPoint() const;
    void SetRaw(std::int32_t x, std::int32_t y) {
        m_x = x;
        m_y = y;
    }
    void Clear() { m_x = m_y = 0; }
    std::int32_t GetRawX() const { return m_x; }
    std::int32_t GetRawY() const { return m_y; }
    void CopyFrom(const C_UnitPoint& other) { *this = other; }
    // A platform point with the integer parts only.
    static POINTFX PointFxFromInts(int x, int y);

private:
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
};

// A 2 x 2 matrix of unit values, handed to the platform's glyph calls as
// their transformation. (x, y) maps to (m11*x + m21*y, m12*x + m22*y) with
// every m divided by 65535.
struct C_UnitMatrix {
    std::int32_t m11 = C_UnitFraction::kOne;
    std::int32_t m12 = 0;
    std::int32_t m21 = 0;
    std::int32_t m22 = C_UnitFraction::kOne;

    // (65535, 0, 0, 65535).
    void SetIdentity();
    // (65535, 0, 0, -65535).
    void SetFlipY();
    void SetFromDoubles(double a11, double a12, double a21, double a22);
    void GetDoubles(double& a11, double& a12, double& a21, double& a22) const;
    void CopyFrom(const C_UnitMatrix& other) { *this = other; }
    // The four values as the platform's 16.16 matrix (same bits).
    MAT2 ToMat2() const;
    // The vector (x, y) mapped, as doubles.
    void Map(double x, double y, double& outX, double& outY) const;
    // r becomes the bounds of its four corners mapped (truncated toward zero).
    void TransformRectBounds(RECT* r) const;
};

// One glyph of a C_TextLayout.
struct C_TextGlyph {
    std::int32_t boxWidth = 0;  // the black box
    std::int32_t boxHeight = 0;
    std::int32_t boxX = 0;  // first the glyph origin offsets, after layout the box position
    std::int32_t boxY = 0;
    std::int32_t advanceX = 0;  // cell increments, scaled by the spacing
    std::int32_t advanceY = 0;
    std::int32_t restX = 0;  // the box position before pen offsets
    std::int32_t restY = 0;
    std::int32_t code = 0;
    std::int32_t line = 0;
    std::int32_t rowY = 0;       // the renderer's: index from the path's head of the first sub-path
    std::int32_t rowHeight = 0;  // the renderer's: number of sub-paths
    C_UnitMatrix matrix;
    std::int32_t lineOriginX = 0;  // transformed text
    std::int32_t lineOriginY = 0;
    std::int32_t anchorX = 0;  // text on a path
    std::int32_t anchorY = 0;
    std::int32_t nextAnchorX = 0;
    std::int32_t nextAnchorY = 0;
    std::int32_t spare = 0;
    double angle = 0.0;  // radians, text on a path

    // Where the renderer draws the glyph's black box.
    POINT GetBoxPosition() const { return POINT{boxX, boxY}; }
    RECT GetBoxRect() const { return RECT{boxX, boxY, boxX + boxWidth, boxY + boxHeight}; }
};

struct C_TextLine {
    RECT rect{0, 0, 0, 0};
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// Alignment bits of LayoutLines: bit 0 centres, bit 1 alone right-aligns.
constexpr int kTextAlignCentre = 1;
constexpr int kTextAlignRight = 2;

// Sample count per path segment when text is set along a path.
constexpr int kTextPathSamplesPerSegment = 30;

// The glyph layout of a text object. Owns its glyph and line records.
class C_TextLayout {
public:
    C_TextLayout() = default;
    C_TextLayout(const C_TextLayout&) = delete;
    C_TextLayout& operator=(const C_TextLayout&) = delete;

    // Releases both record arrays; counts 0.
    void Free();
    // Fresh records: glyphs with identity matrices, empty lines. FALSE and no
    // records when out of memory or a count is negative.
    BOOL Allocate(int glyphs, int lines);
    // Counts the glyphs and lines of text and allocates them: '\r' is
    // skipped, '\n' is a glyph in single-line mode and otherwise starts a
    // line. FALSE when the text has no glyph.
    BOOL AllocateForText(const std::string& text, BOOL singleLine);
    // Nothing happens (TRUE) when src has no glyphs; otherwise src's records,
    // sizes, origin and metrics (not the transformation values). FALSE, and
    // no records, when out of memory.
    BOOL CopyFrom(const C_TextLayout& src);
    // Takes src's records, sizes and metrics; src is left without records.
    void TakeFrom(C_TextLayout& src);

    // Straight text, after measuring: spacing scales the advances; align
    // takes the kTextAlign bits.
    void LayoutLines(int align, double spacing);
    // The transformation from the text object's corners (p0 top-left, p1
    // top-right, p2 bottom-right) over box, the straight text's rectangle.
    void SetTransformFromCorners(RECT box, POINT p0, POINT p1, POINT p2);
    // SetTransformFromCorners, then every glyph's matrix and line origin from
    // the straight layout's lines (which must have this layout's counts;
    // FALSE, nothing set, otherwise). p3 is implied by the other three.
    BOOL ApplyTransform(RECT box, const C_TextLayout* straight, POINT p0, POINT p1, POINT p2, POINT p3);
    // Transformed straight text, after measuring with the matrices.
    void LayoutTransformed(double spacing);
    // Strings the glyphs along path (sampled toward the side below or above):
    // angles, matrices and anchors from the straight layout's boxes. FALSE
    // when the path gives no samples or the layouts' counts differ.
    BOOL PlaceOnPath(RECT box, POINT p0, POINT p1, POINT p2, POINT p3, const C_TextLayout* straight,
                     const C_CompoundPath* path, double angleDegrees, BOOL below, BOOL followPath,
                     double distance, double spacing);
    // Text on a path, after measuring.
    void LayoutOnPath();
    // The rectangle's corners (left-top, right-top, right-bottom,
    // left-bottom) under the layout's rotation, skew and scales.
    void TransformRectCorners(int left, int top, int right, int bottom, POINT* c1, POINT* c2, POINT* c3,
                              POINT* c4) const;
    // Row y of glyph i = (b - a) minus the sum of the row heights of glyphs
    // 0..i: with a and b the path's sub-path counts before and after
    // rendering, the head index of the glyph's first sub-path.
    void SetRowPositions(const C_CompoundPath* path, int a, int b);

    int GetGlyphCount() const { return m_glyphCount; }
    int GetLineCount() const { return m_lineCount; }
    C_TextGlyph* GetGlyphs() const { return m_glyphs.get(); }
    C_TextLine* GetLines() const { return m_lines.get(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    POINT GetOrigin() const { return POINT{m_originX, m_originY}; }
    void SetOrigin(POINT origin) {
        m_originX = origin.x;
        m_originY = origin.y;
    }
    TEXTMETRIC& GetMetrics() { return m_metrics; }
    const TEXTMETRIC& GetMetrics() const { return m_metrics; }
    // Radians, counter-clockwise on screen; scale x is negative for mirrored text.
    double GetRotation() const { return m_rotation; }
    double GetSkew() const { return m_skew; }
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }

private:
    // The glyph matrix of a rotation, skew and the scales.
    C_UnitMatrix MatrixFor(double rotation, double skew) const;
    // Advances scaled, box y from the metrics, rest copies.
    void PrepareBoxes(double spacing);
    // Union of the boxes; every box moved to its top-left; width, height and
    // origin (the union's top less originLift).
    void NormaliseBoxes(int originLift);

    int m_glyphCount = 0;
    int m_lineCount = 0;
    std::unique_ptr<C_TextGlyph[]> m_glyphs;
    std::unique_ptr<C_TextLine[]> m_lines;
    int m_width = 0;
    int m_height = 0;
    int m_originX = 0;
    int m_originY = 0;
    TEXTMETRIC m_metrics{};
    double m_rotation = 0.0;
    double m_skew = 0.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};

// One glyph of a C_LineTextLayout.
struct C_LineTextGlyph {
    std::int32_t code = 0;
    std::int32_t line = 0;
    std::int32_t top = 0;    // top of the black box
    std::int32_t width = 0;  // black box width
    std::int32_t height = 0;
    std::int32_t advance = 0;  // cell width
    std::int32_t bearingCopy = 0;
    std::int32_t bearing = 0;  // left bearing (glyph origin x), signed
    std::int32_t penX = 0;     // after layout: where the black box is drawn
    std::int32_t rowY = 0;
    std::int32_t rowHeight = 0;

    int GetLeft() const { return penX + (bearing < 0 ? bearing : 0); }
    int GetBearingEdge() const { return penX + (bearing > 0 ? bearing : 0); }
    int GetNarrowRight() const { return penX + bearing + (width < advance ? width : advance); }
    int GetRight() const { return penX + bearing + (width > advance ? width : advance); }
};

struct C_LineTextLine {
    RECT rect{0, 0, 0, 0};
    std::int32_t rowY = 0;
    std::int32_t rowHeight = 0;
    std::int32_t first = 0;  // -1 while the line is empty
    std::int32_t count = 0;
};

// The glyph renderer's own multi-line layout. Owns its records.
class C_LineTextLayout {
public:
    C_LineTextLayout() = default;
    C_LineTextLayout(const C_LineTextLayout&) = delete;
    C_LineTextLayout& operator=(const C_LineTextLayout&) = delete;

    // Counts, records and sizes 0.
    void Clear();
    void Free() { Clear(); }
    // Zeroed records; FALSE (none) when out of memory or a count is negative.
    BOOL Allocate(int glyphs, int lines);
    // Glyphs = characters other than '\n' and '\r', lines = 1 + number of '\n'.
    BOOL AllocateForText(const std::string& text);
    // Extents, the common left offset, total size, then alignment (the
    // kTextAlign bits) and final pen positions.
    void LayoutLines(int align);
    // As C_TextLayout::SetRowPositions, for the glyphs and for the lines.
    void SetRowPositions(const C_CompoundPath* path, int a, int b);

    int GetGlyphCount() const { return m_glyphCount; }
    int GetLineCount() const { return m_lineCount; }
    C_LineTextGlyph* GetGlyphs() const { return m_glyphs.get(); }
    C_LineTextLine* GetLines() const { return m_lines.get(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetLeftOffset() const { return m_leftOffset; }
    int GetTop() const { return m_top; }

private:
    int m_glyphCount = 0;
    int m_lineCount = 0;
    std::unique_ptr<C_LineTextGlyph[]> m_glyphs;
    std::unique_ptr<C_LineTextLine[]> m_lines;
    int m_width = 0;   // the widest line
    int m_height = 0;  // the sum of the line heights
    int m_leftOffset = 0;
    int m_top = 0;
};
