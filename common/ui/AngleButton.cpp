/*
 * Paints a round frame with a line at the current angle and turns left-button drags into new
 * angles. Mouse presses and moves go through TrackPoint, which updates both stored forms of the
 * angle, passes one to the linked edit and repaints. SetAngleDegrees is the way in for the dialog
 * and does not call the edit, so the two cannot set each other off endlessly.
 */
#include "common/ui/AngleButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "image/Vector2.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

C_AngleButton::C_AngleButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

C_AngleButton::~C_AngleButton() = default;

bool C_AngleButton::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

void C_AngleButton::SetAngleDegrees(double degrees) {
    // NaN is tested first because clamping does not remove it, and Draw converts the result to
    // int.
    m_angleDegrees = std::isnan(degrees) ? 0.0 : std::clamp(degrees, -180.0, 180.0);
    m_angleRadians = m_angleDegrees * (1.0 / 180.0) * kPi;
    Draw(nullptr);
}

void C_AngleButton::Draw(CDC* dc) {
    if (!dc) {
        repaint();
        return;
    }
    CPen* previous = dc->SelectObject(GetStockPen(BLACK_PEN));
    RECT rect = GetClientRect(this);
    DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_ADJUSTRECT);
    // The centre is taken from the frame's inside size alone, without its offset.
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    // Three fifths of half the shorter side, in whole numbers: a 50 by 40 inside gives 20 * 3 / 5
    // = 12.
    const int r = std::min(w, h) / 2 * 3 / 5;
    dc->MoveTo(w / 2, h / 2);
    dc->LineTo(static_cast<int>(std::trunc(r * std::cos(m_angleRadians) + w / 2)),
               static_cast<int>(std::trunc(r * std::sin(m_angleRadians) + h / 2)));
    dc->SelectObject(previous);
}

void C_AngleButton::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, true, [this](CDC& dc) { Draw(&dc); });
}

void C_AngleButton::TrackPoint(const QPoint& point) {
    // Measured from the exact middle, so odd sizes keep their half pixel.
    const Vector2 v(point.x() - width() * 0.5, point.y() - height() * 0.5);
    m_angleRadians = v.SnappedAngle();
    m_angleDegrees = v.SnappedAngleDegrees();
    // Both angles are stored before this call, since the edit's notification may come straight
    // back through SetAngleDegrees.
    if (m_linkedEdit)
        m_linkedEdit(m_editInDegrees ? m_angleDegrees : m_angleRadians);
    Draw(nullptr);
}

void C_AngleButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_tracking = true;
    TrackPoint(event->position().toPoint());
}

void C_AngleButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);  // starts a drag like a single press
}

void C_AngleButton::mouseMoveEvent(QMouseEvent* event) {
    if (m_tracking)
        TrackPoint(event->position().toPoint());
}

void C_AngleButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_tracking = false;
}
