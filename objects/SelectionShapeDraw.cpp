// Drawing a custom shape: the fitted outline painted into an image, and the
// Custom Shape Editor's marks and node picking over the shown outline.
//
// C_Image::DrawPath belongs to the image but needs the shape's fitting,
// which lives here above the image library: it is defined with the shapes.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "platform/gdi/DC.h"

namespace selection_shape_draw {

// Multiplication before division, truncating toward zero; a zero divisor
// (an outline or display without width) counts as 1.
int Scaled(int value, int times, int by) {
    // The product is formed in 64 bits, so large coordinates times large widths can't overflow
    // before the division. Scaled(50, 300, 200) gives 15000 / 200 = 75, and Scaled(-7, 1, 2) gives
    // -3, not -4.
    return static_cast<int>(static_cast<std::int64_t>(value) * times / (by == 0 ? 1 : by));
}

// Resolves a reference to its node's position. The sign of sub is tested before GetSubPath is
// asked, and on false the caller's point stays as it was, so the drawing methods can simply skip a
// reference that names no node.
bool NodeAt(const C_CompoundPath& outline, int sub, int node, POINT& at) {
    const C_BezierPath* path = sub >= 0 ? outline.GetSubPath(sub) : nullptr;
    if (!path || node < 0 || node >= path->GetNodeCount())
        return false;
    at = POINT{path->GetNodes()[node].x, path->GetNodes()[node].y};
    return true;
}

// FillRect leaves out the right and bottom edges, so radius 3 paints 6 by 6 pixels, from at.x - 3
// to at.x + 2.
void FillSquare(CDC* dc, POINT at, COLORREF colour, int radius) {
    CBrush brush;
    if (!brush.CreateSolidBrush(colour))
        return;
    dc->FillRect(RECT{at.x - radius, at.y - radius, at.x + radius, at.y + radius}, &brush);
}

}  // namespace selection_shape_draw

using namespace selection_shape_draw;

// Returns 0 for a failure and 1 both for a finished drawing and for an outline with nothing to
// draw, such as empty bounds or no flattened points.
int C_Image::DrawPath(C_Image& workMask, const C_SelectionShape& shape, const RECT& rect, int which,
                      int penWidth, bool filled, bool antiAlias) {
    RECT bounds{};
    const std::unique_ptr<C_CompoundPath> path(
        shape.MakePathForRect(rect.left, rect.top, rect.right, rect.bottom, &bounds));
    if (!path)
        return 0;
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        return 1;
    workMask.ClearBits();
    std::vector<POINT> points;
    std::vector<BYTE> types;
    // The fitted outline is relative to the rectangle's corner, so the corner goes in negated as
    // the origin. FillToImage below gets the same pair, which keeps interior and outline aligned.
    const int count = path->Flatten(-rect.left, -rect.top, points, types);
    if (count <= 0)
        return 1;
    // The interior is painted before the stroke, so the pen line lies over the interior's edge.
    if (filled) {
        if (!path->FillToImage(-rect.left, -rect.top, &workMask, shape.m_fillRule != 0 ? WINDING : ALTERNATE,
                               FALSE))
            return 0;
        FillRectMasked(255, &workMask, which, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    }
    return StrokePolyline(workMask, GetValidDrawingColor(which), 255, penWidth, count, points.data(),
                          types.data(), antiAlias)
               ? 1
               : 0;
}

// ---- The editor's window: outline coordinates shown in the display rectangle ----

namespace selection_shape_draw {

// With bounds.left 100, outline width 200, display width 400 and display x 10, outline x 150 lands
// at 50 * 400 / 200 + 10 = 110. The display and outline fields must already be set, which
// DrawPreview does.
POINT WindowPointOf(const C_SelectionShape& shape, POINT at) {
    return POINT{Scaled(at.x - shape.m_outlineBounds.left, shape.m_displayWidth, shape.m_outlineWidth) +
                     shape.m_displayX,
                 Scaled(at.y - shape.m_outlineBounds.top, shape.m_displayHeight, shape.m_outlineHeight) +
                     shape.m_displayY};
}

}  // namespace selection_shape_draw

void C_SelectionShape::DrawAnchors(CDC* dc, COLORREF colour, int radius) {
    if (!dc)
        return;
    for (int sub = 0; sub < m_outline->GetSubPathCount(); ++sub) {
        const C_BezierPath* path = m_outline->GetSubPath(sub);
        for (int node = 0; path && node < path->GetNodeCount(); ++node) {
            const C_BezierNode& n = path->GetNodes()[node];
            FillSquare(dc, WindowPointOf(*this, POINT{n.x, n.y}), colour, radius);
        }
    }
}

void C_SelectionShape::DrawReferenceMark(CDC* dc, int sub, int node, COLORREF colour, int radius) {
    POINT at{};
    if (dc && NodeAt(*m_outline, sub, node, at))
        FillSquare(dc, WindowPointOf(*this, at), colour, radius);
}

void C_SelectionShape::DrawReferenceLine(CDC* dc, int sub1, int node1, int sub2, int node2, COLORREF colour) {
    POINT a{}, b{};
    // Both ends are resolved before anything is drawn, so a line with one missing node leaves no
    // stray mark.
    if (!dc || !NodeAt(*m_outline, sub1, node1, a) || !NodeAt(*m_outline, sub2, node2, b))
        return;
    const POINT from = WindowPointOf(*this, a), to = WindowPointOf(*this, b);
    CPen pen;
    if (pen.CreatePen(PS_SOLID, 1, colour)) {
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(from.x, from.y);
        dc->LineTo(to.x, to.y);
        // The old pen goes back before pen is destroyed at the block's end, because GDI can't
        // delete a pen that is still selected.
        dc->SelectObject(old);
    }
    // The end marks come after the line and cover its ends; they're drawn even when no pen could
    // be made.
    FillSquare(dc, from, colour, 4);
    FillSquare(dc, to, colour, 3);
}

void C_SelectionShape::PickNode(int wx, int wy, int* sub, int* node) {
    // The inverse of WindowPointOf, with multiplier and divisor exchanged: window x 110 from the
    // example there gives 100 * 200 / 400 + 100 = 150. Both directions truncate, so a round trip
    // may miss by a little.
    const int x = Scaled(wx - m_displayX, m_outlineWidth, m_displayWidth) + m_outlineBounds.left;
    const int y = Scaled(wy - m_displayY, m_outlineHeight, m_displayHeight) + m_outlineBounds.top;
    // The search starts from the caller's values, so they come back unchanged when it finds no
    // node.
    int foundSub = *sub, foundNode = *node;
    m_outline->FindNearestNode(x, y, foundSub, foundNode);
    *sub = foundSub;
    *node = foundNode;
}
