// Custom shapes in the image view: the frame's chosen shape fitted to a drag,
// shown while the Shape Selection or the Shape tool is dragged.

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "document/LayeredImage.h"
#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "platform/gdi/DC.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace image_view_custom_shape {

// The frame hands the figures over as malloc'd arrays.
struct FreeArrays {
    POINT* points = nullptr;
    BYTE* types = nullptr;
    ~FreeArrays() {
        std::free(points);
        std::free(types);
    }
};

// The close flag can be combined with a point's type, so it is masked off first: PT_MOVETO |
// PT_CLOSEFIGURE is 6 | 1 = 7, and clearing the flag gives 6 again.
bool StartsFigure(BYTE type) {
    return (type & ~PT_CLOSEFIGURE) == PT_MOVETO;
}

}  // namespace image_view_custom_shape

using namespace image_view_custom_shape;

// The path is built only so that MakePathForRect reports the bounds, and is freed on return. With
// no current shape the function fails before bounds is written.
BOOL CKZRView::GetCustomShapeBounds(POINT start, POINT end, RECT& bounds) const {
    const C_SelectionShape* shape = GetImageViewHost().GetCurrentSelectionShape();
    if (!shape)
        return FALSE;
    const std::unique_ptr<C_CompoundPath> path(
        shape->MakePathForRect(start.x, start.y, end.x, end.y, &bounds));
    return path ? TRUE : FALSE;
}

// Clearing first means that a failed fit leaves an empty outline, which both the invalidation and
// the drawing take as nothing to show, instead of the previous fit.
void CKZRView::FitCustomShapeOutline() {
    m_customShapePoints.clear();
    m_customShapeTypes.clear();
    m_customShapeBounds = RECT{0, 0, 0, 0};
    FreeArrays arrays;
    RECT bounds{0, 0, 0, 0};
    const int count =
        GetImageViewHost().DrawSelectionShape(&arrays.points, &arrays.types, m_dragStart.x, m_dragStart.y,
                                              m_dragCurrent.x, m_dragCurrent.y, &bounds);
    if (count <= 0 || !arrays.points || !arrays.types)
        return;
    // Both vectors get the same count, because the drawing loop reads a point's type by the
    // point's index. The entries are copied before arrays frees the originals.
    m_customShapePoints.assign(arrays.points, arrays.points + count);
    m_customShapeTypes.assign(arrays.types, arrays.types + count);
    m_customShapeBounds = bounds;
}

void CKZRView::InvalidateCustomShapeOutline() {
    if (m_customShapePoints.empty())
        return;
    // Flattened points may sit on the bounds' far edges: one pixel more.
    const int grow = (IsZoomedOut() ? GetZoomDivisor() + 1 : 1) + 1;
    // With a zoom divisor of 4, grow is 4 + 1 + 1 = 6; when not zoomed out it is 2.
    RECT r{m_customShapeBounds.left - grow, m_customShapeBounds.top - grow, m_customShapeBounds.right + grow,
           m_customShapeBounds.bottom + grow};
    LayerToClientRect(r);
    update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

// Each pass hands one figure, from first up to but not including end, to the overload without
// types. As end begins one past first, the loop advances even when two figure starts are adjacent.
void CKZRView::DrawPolylineFeedback(CDC* dc, const POINT* points, const BYTE* types, int count) {
    int first = 0;
    while (first < count) {
        int end = first + 1;
        while (end < count && !StartsFigure(types[end]))
            ++end;
        DrawPolylineFeedback(dc, points + first, end - first);
        first = end;
    }
}

void CKZRView::DrawCustomShapeFeedback(CDC* dc, const RECT& canvasRect) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || !GetLayeredImage() || m_customShapePoints.empty())
        return;
    C_ImageViewHost& host = GetImageViewHost();
    const COLORREF c = host.GetDrawingColor(!m_bPaintBackground);
    RECT clip = canvasRect;
    CanvasToClientRect(clip);
    painter->save();
    painter->setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    painter->setPen(QPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)),
                         std::max(1, ImageToScreenLength(host.GetLineWidth()))));
    painter->setBrush(Qt::NoBrush);
    QPolygon figure;
    const auto flush = [&] {
        if (figure.size() > 1)
            painter->drawPolyline(figure);
        figure.clear();
    };
    for (size_t i = 0; i < m_customShapePoints.size(); ++i) {
        // Without this flush the polyline would run on from one figure's last point to the next
        // one's first. The call after the loop draws the last figure, which no start follows.
        if (StartsFigure(m_customShapeTypes[i]))
            flush();
        // A copy is converted, so the stored outline keeps its layer coordinates for the next
        // paint.
        POINT p = m_customShapePoints[i];
        LayerToClientPoint(p);
        figure << QPoint(p.x, p.y);
    }
    flush();
    painter->restore();
}
