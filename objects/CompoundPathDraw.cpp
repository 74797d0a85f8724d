// The compound path on pixels: figures on a platform path, filled into masks,
// flattened into polylines and stroked or painted along.

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "image/FillStyle.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/CompoundPathFigure.h"
#include "platform/gdi/DC.h"

namespace {

// The sub-paths a drawing takes: the selected ones when any is selected, else
// all; empty ones have no anchor to start from.
std::vector<const C_BezierPath*> TakenSubPaths(const C_CompoundPath& path) {
    // Decided once for the whole path before the loop: of three sub-paths with only the second
    // selected, just that one is taken, and with none selected all three are.
    const bool selectedOnly = path.HasSelectedSubPath() != FALSE;
    std::vector<const C_BezierPath*> taken;
    for (const C_BezierPath* p = path.GetFirstSubPath(); p; p = p->GetNext()) {
        if ((!selectedOnly || p->IsSelected()) && p->GetNodeCount() > 0) {
            taken.push_back(p);
        }
    }
    // The pointers are borrowed from the path and stand in head-first order, so the list must be
    // used before any sub-path is added or removed.
    return taken;
}

// The null test comes first, so callers may pass an unchecked pointer.
bool IsGreyMask(const C_Image* mask) {
    return mask && mask->IsValid() && !mask->Is24Bit() && mask->IsGrey();
}

// Fills the figures into mask, which keeps its size. clearFirst clears the
// mask as soon as the drawing context exists.
BOOL FillFigures(const std::vector<const C_BezierPath*>& taken, int x, int y, C_Image& mask, int fillMode,
                 BOOL stroke, bool clearFirst) {
    std::unique_ptr<CDC> dc;
    CBitmap bitmap;
    // Drawing goes to this separate bitmap, and the mask gets the result only through
    // FromBitmapAsMask at the end.
    if (!mask.CreateDrawingDC(dc, bitmap)) {
        return FALSE;
    }
    // With clearFirst, a failure after this point leaves an all-zero mask; without it, the mask
    // keeps its old pixels until the final conversion.
    if (clearFirst) {
        mask.ClearBits();
    }
    const int oldMode = dc->SetPolyFillMode(fillMode);
    CBrush* white = GetStockBrush(WHITE_BRUSH);
    CBrush* oldBrush = dc->SelectObject(white);
    CPen* oldPen = dc->SelectObject(GetStockPen(WHITE_PEN));
    // All figures go into one platform path and are filled together, so fillMode decides how
    // overlapping sub-paths combine: with ALTERNATE, a sub-path inside another cuts a hole.
    dc->BeginPath();
    for (const C_BezierPath* p : taken) {
        AddPathFigure(*dc, *p, x, y, FALSE);
    }
    bool ok = dc->EndPath() && (stroke ? dc->StrokeAndFillPath() : dc->FillPath());
    // A single node's figure has no area, yet it covers its pixel.
    for (const C_BezierPath* p : taken) {
        // This runs after the path has been filled, so the rectangle is painted directly instead
        // of joining the path. FillRect leaves out the right and bottom edges: node (12, 7) with x
        // = 10, y = 5 gives the rectangle (2, 2, 3, 3), exactly one pixel.
        if (ok && p->GetNodeCount() == 1) {
            const POINT a = FigurePoint(p->GetNodes()[0].x, p->GetNodes()[0].y, x, y);
            ok = dc->FillRect(RECT{a.x, a.y, FigureCoord(a.x, 1), FigureCoord(a.y, 1)}, white);
        }
    }
    // SetPolyFillMode returns 0 on failure, which is not a mode that could be put back.
    if (oldMode != 0) {
        dc->SetPolyFillMode(oldMode);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SelectObject(nullptr);
    // The drawing context is gone before the bitmap is read back into the mask.
    dc.reset();
    return ok && mask.FromBitmapAsMask(&bitmap) ? TRUE : FALSE;
}

// Frees the arrays of a flattening at the end of a scope.
}  // namespace

// Adds in 64 bits and clamps to the LONG range, so extreme coordinates stick at the limit instead
// of wrapping round: 2147483647 + 1 stays 2147483647.
LONG FigureCoord(LONG a, std::int64_t b) {
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    if (s > std::numeric_limits<LONG>::max()) {
        return std::numeric_limits<LONG>::max();
    }
    if (s < std::numeric_limits<LONG>::min()) {
        return std::numeric_limits<LONG>::min();
    }
    return static_cast<LONG>(s);
}

// The shift is widened before it is negated, because -(-2147483648) does not fit in an int.
POINT FigurePoint(LONG x, LONG y, int dx, int dy) {
    return POINT{FigureCoord(x, -static_cast<std::int64_t>(dx)),
                 FigureCoord(y, -static_cast<std::int64_t>(dy))};
}

BOOL C_CompoundPath::FillToImage(int x, int y, C_Image* mask, int fillMode, BOOL stroke) {
    // Cleared ahead of the mask check, so the pen's drawing ends even when the call returns FALSE.
    m_current = nullptr;
    if (!IsGreyMask(mask)) {
        return FALSE;
    }
    return FillFigures(TakenSubPaths(*this), x, y, *mask, fillMode, stroke, true);
}

BOOL C_CompoundPath::FillSubPathToImage(int index, int x, int y, C_Image* mask, int fillMode, BOOL stroke) {
    m_current = nullptr;
    const C_BezierPath* p = GetSubPath(index);
    if (!p || !IsGreyMask(mask)) {
        return FALSE;
    }
    std::vector<const C_BezierPath*> taken;
    if (p->GetNodeCount() > 0) {
        taken.push_back(p);
    }
    // Passing false for clearFirst is what keeps the caller's mask intact when the drawing fails.
    return FillFigures(taken, x, y, *mask, fillMode, stroke, false);
}

// Builds the figures on a platform path of its own, lets the platform turn the curves into lines,
// then fetches the points in two calls: one for the count, one for the data.
int C_CompoundPath::Flatten(int x, int y, std::vector<POINT>& points, std::vector<BYTE>& types) {
    m_current = nullptr;
    points.clear();
    types.clear();
    CGdiPath path;
    path.BeginPath();
    for (const C_BezierPath* p : TakenSubPaths(*this)) {
        AddPathFigure(path, *p, x, y, TRUE);
    }
    if (!path.EndPath() || !path.FlattenPath()) {
        return -1;
    }
    const int count = path.GetPath(nullptr, nullptr, 0);
    // Both vectors are still empty here, so 0 and a negative count can be passed on directly.
    if (count <= 0) {
        return count;
    }
    try {
        points.resize(static_cast<size_t>(count));
        types.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        // If the second resize throws, points already has its new length; clearing both keeps the
        // two vectors equally long.
        points.clear();
        types.clear();
        return -1;
    }
    // A second count that differs from the first is treated as failure, since the arrays would
    // then not match the returned count.
    if (path.GetPath(points.data(), types.data(), count) != count) {
        points.clear();
        types.clear();
        return -1;
    }
    return count;
}

BOOL C_CompoundPath::StrokeToImage(int x, int y, C_Image* target, C_Image* mask, COLORREF colour,
                                   int maskValue, int penWidth, int flag) {
    if (!target) {
        return FALSE;
    }
    std::vector<POINT> points;
    std::vector<BYTE> types;
    const int n = Flatten(x, y, points, types);
    if (n <= 0) {
        return TRUE;
    }
    // StrokePolyline takes its mask by reference, so an empty image stands in when the caller has
    // none.
    C_Image noMask;
    return target->StrokePolyline(mask ? *mask : noMask, colour, maskValue, penWidth, n, points.data(),
                                  types.data(), flag != 0)
               ? TRUE
               : FALSE;
}

BOOL C_CompoundPath::PaintAlongPath(int x, int y, C_Image* target, C_Image* targetAlpha, int opacity,
                                    int spacing, COLORREF colour, const C_Image* tip,
                                    const C_Image* tipPicture, int tipMode, int size,
                                    const C_FillStyle* fillStyle, const RECT& objectRect, C_Image* pattern,
                                    C_Image* patternMask, C_Image* texture, C_GradientStops* colorStops,
                                    C_GradientStops* opacityStops, BOOL colorByCoverage) {
    if (!target) {
        return FALSE;
    }
    std::vector<POINT> points;
    std::vector<BYTE> types;
    const int n = Flatten(x, y, points, types);
    if (n <= 0) {
        return TRUE;
    }
    // The point and type arrays are local to this call and last only until it returns.
    return C_Image::StrokePolylineWithBrush(*target, n, points.data(), types.data(), targetAlpha, opacity,
                                            spacing, colour, tip, tipPicture, tipMode, size, fillStyle,
                                            objectRect, pattern, patternMask, texture, colorStops,
                                            opacityStops, colorByCoverage);
}

BOOL C_CompoundPath::FillWithStyle(int x, int y, C_FillStyle& style, C_Image* target, C_Image* targetMask,
                                   COLORREF colour, COLORREF background, C_GradientStops* colorStops,
                                   C_GradientStops* opacityStops, int feather, int opacity,
                                   const C_Image* pattern, const C_Image* patternMask,
                                   const C_Image* texture) {
    if (!target || !target->IsValid()) {
        return FALSE;
    }
    C_Image coverage;
    // FillToImage supplies the coverage, so the selection rule applies here too, and path point
    // (x, y) lands on the target's top-left pixel. Until the final paint step only this local mask
    // is written, so a failure before it leaves target and targetMask untouched.
    if (!coverage.CreateMaskFor(*target, 0, 0) || !FillToImage(x, y, &coverage, ALTERNATE, FALSE)) {
        return FALSE;
    }
    // An unsoftened fill would be a wrong result, not a lesser one.
    if (feather != 0 && !coverage.SoftenMask(feather, false, 0)) {
        return FALSE;
    }
    return PaintFillStyleThroughMask(*target, coverage, targetMask, opacity, colour, background, colorStops,
                                     opacityStops, style, pattern, patternMask, texture)
               ? TRUE
               : FALSE;
}
