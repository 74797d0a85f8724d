#pragma once
// Native outline records (platform/gdi/Glyphs.h) from a glyph's contours as
// a font file holds them: on-curve points, quadratic control points (two in a
// row imply an on-curve point halfway between them) and cubic control points
// (always in pairs). The device contexts' GetGlyphOutline writes these.

#include <vector>

#include "platform/gdi/Glyphs.h"

enum class OutlinePointKind : BYTE { On, Quadratic, Cubic };

struct OutlinePoint {
    LONG x;  // 16.16 fixed-point pixels, y up
    LONG y;
    OutlinePointKind kind;
};

using OutlineContour = std::vector<OutlinePoint>;

// One polygon header per contour of two or more points, then its records:
// runs of straight segments as one TT_PRIM_LINE record, runs of quadratic
// control points with their end as one TT_PRIM_QSPLINE record, and each
// cubic segment as TT_PRIM_QSPLINE records of quadratic pieces within a
// sixteenth of a pixel of it. A contour starts on its first on-curve point
// (or halfway between its last and first points when it has none); the
// closing segment is left implicit when straight and written when curved.
// A contour of cubic controls without an on-curve point, or whose cubic
// controls do not come in pairs, is left out.
std::vector<BYTE> BuildNativeOutline(const std::vector<OutlineContour>& contours);
