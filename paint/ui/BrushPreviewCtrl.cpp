/*
 * Draws a brush's shape diagram through an off-screen bitmap and turns mouse drags on it into a
 * new angle or roundness. Drawing passes m_handles to the brush, and the next press is tested
 * against those positions to choose what the drag changes; the choice holds until the drag ends.
 * Press and move both end in DragTo, which writes straight into the brush and posts a message to
 * the parent. The control does not repaint itself after a drag step, so the parent has to answer
 * with update().
 */
#include "paint/ui/BrushPreviewCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "common/Sizes.h"
#include "common/ui/DrawingHelpers.h"
#include "image/Vector2.h"
#include "paint/BrushDefinition.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "resources/Cursors.h"

C_BrushPreviewCtrl::C_BrushPreviewCtrl(QWidget* parent) : QWidget(parent), m_tolerance(GetDragTolerance()) {
    setMouseTracking(true);
    setCursor(CursorResourceOrArrow(IDC_BRUSH_ROTATE));
}

C_BrushPreviewCtrl::~C_BrushPreviewCtrl() {
    unsetCursor();
}

void C_BrushPreviewCtrl::SetBrush(C_BrushDefinition* brush, C_Image* tipImage) {
    m_brush = brush;
    m_tipImage = tipImage;
    update();
}

void C_BrushPreviewCtrl::DrawItem(CDC* dc) {
    if (!m_brush || !m_tipImage)
        return;
    const RECT client = {0, 0, width(), height()};
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    std::unique_ptr<CDC> memory = screen ? CDC::CreateCompatibleDC(screen.get()) : nullptr;
    bool buffered = memory && EnsureCompatibleBitmap(m_bitmap, m_bitmapWidth, m_bitmapHeight, screen.get(), 0,
                                                     0, client.right, client.bottom);
    if (buffered) {
        memory->SelectObject(m_bitmap.get());
        buffered = memory->GetPainter() != nullptr;
    }
    // Without a screen DC, memory DC, bitmap or painter the diagram goes straight onto dc: it may
    // flicker, but it is still shown.
    if (!buffered) {
        m_brush->DrawShapeDiagram(*m_tipImage, dc, client, m_handles);
        return;
    }
    // No erasing under a drawing that covers the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_brush->DrawShapeDiagram(*m_tipImage, memory.get(), client, m_handles);
    memory->SelectObject(nullptr);
    dc->DrawImage(0, 0, m_bitmap->GetImage());
}

void C_BrushPreviewCtrl::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, !m_bitmap, [this](CDC& dc) { DrawItem(&dc); });
}

bool C_BrushPreviewCtrl::OnRoundnessHandle(const POINT& point) const {
    return PointsWithinDragTolerance(point, m_handles[1]) || PointsWithinDragTolerance(point, m_handles[2]);
}

void C_BrushPreviewCtrl::UpdateCursor(const POINT& point) {
    // During a drag the cursor follows the choice made at the press, so passing over another
    // handle does not change it.
    const bool roundness = m_dragging ? !m_angleDrag : OnRoundnessHandle(point);
    setCursor(CursorResourceOrArrow(roundness ? IDC_MOVE_ARROWS : IDC_BRUSH_ROTATE));
}

void C_BrushPreviewCtrl::EndDrag() {
    if (!m_dragging)
        return;
    releaseMouse();
    m_dragging = false;
    PostMessage(parentWidget(), UM_BRUSH_PREVIEW_CHANGED);
}

void C_BrushPreviewCtrl::DragTo(const POINT& point) {
    if (!m_brush)
        return;
    // Offsets from the centre with y turned upward: in a 120 x 120 control the point (90, 30)
    // gives b = 30 and c = 30.
    const double b = point.x - width() / 2.0;
    const double c = -(point.y - height() / 2.0);
    if (m_angleDrag) {
        m_brush->SetAngle(Vector2(b, c).SnappedAngleDegrees());
    } else {
        const RECT client = {0, 0, width(), height()};
        m_brush->SetRoundnessFromDistance(std::sqrt(b * b + c * c), client);
    }
    PostMessage(parentWidget(), UM_BRUSH_PREVIEW_CHANGED);
}

void C_BrushPreviewCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Closes a drag whose button release never arrived, so that each grab is released before the
    // next one.
    EndDrag();
    const QPoint at = event->position().toPoint();
    const POINT point = {at.x(), at.y()};
    grabMouse();
    m_dragging = true;
    // Must be set before UpdateCursor, which reads it while m_dragging is true.
    m_angleDrag = !OnRoundnessHandle(point);
    UpdateCursor(point);
    DragTo(point);
}

void C_BrushPreviewCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double-click event in place of the second press; without this a quick second
    // press would start no drag.
    mousePressEvent(event);
}

void C_BrushPreviewCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const POINT point = {at.x(), at.y()};
    UpdateCursor(point);
    if (m_dragging)
        DragTo(point);
}

void C_BrushPreviewCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EndDrag();
    else
        QWidget::mouseReleaseEvent(event);
}
