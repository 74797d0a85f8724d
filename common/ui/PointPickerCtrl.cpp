/*
 * Runs one left-button drag at a time over points that belong to the caller. A press picks a point
 * or the background and grabs the mouse, moves write clamped positions straight into the caller's
 * data, and a release or a lost grab ends the drag. Each step is posted to the parent, which
 * should read the current data on arrival, as it may already be newer than the step reported.
 */
#include "common/ui/PointPickerCtrl.h"

#include <QCursor>
#include <QMouseEvent>
#include <algorithm>

#include "platform/ui/Window.h"
#include "resources/Cursors.h"

C_PointPickerCtrl::C_PointPickerCtrl(QWidget* parent)
    : QWidget(parent),
      m_pOverCursor(LoadCursorResource(IDC_MOVE_ARROWS)),
      m_pOtherCursor(LoadCursorResource(IDC_PREVIEW_HAND)) {
    // Moves without a button pick the cursor.
    setMouseTracking(true);
}

// Destroyed in mid-drag, the control gives the mouse back but posts no end report.
C_PointPickerCtrl::~C_PointPickerCtrl() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    unsetCursor();
    m_nDragIndex = -1;
}

bool C_PointPickerCtrl::SubclassDlgItem(int id, QWidget* dialog) {
    // Also gives the control the parent and id that Notify uses to address its reports.
    return ReplaceDlgItem(dialog, id, this);
}

void C_PointPickerCtrl::Setup(POINT* points, const RECT* clamps, int count, POINT* backgroundOffset,
                              const RECT& limit, int radius) {
    m_pPoints = points;
    m_pClamps = clamps;
    m_nCount = count;
    m_pBackgroundOffset = backgroundOffset;
    m_limit = limit;
    m_nRadius = radius;
}

int C_PointPickerCtrl::HitTest(int x, int y) const {
    if (m_nCount <= 0 || m_pPoints == nullptr)
        return -1;
    for (int i = 0; i < m_nCount; ++i) {
        const POINT& p = m_pPoints[i];
        // Half-open on both axes: with radius 4 a point at x = 10 is hit from 6 to 13.
        if (x >= p.x - m_nRadius && x < p.x + m_nRadius && y >= p.y - m_nRadius && y < p.y + m_nRadius)
            return i;
    }
    return -1;
}

// With four points, 0 to 3 name the moved point, 4 is the start, 5 the end and 6 a background
// move.
void C_PointPickerCtrl::Notify(int what) {
    PostMessage(parentWidget(), UM_POINT_PICKER, static_cast<WPARAM>(GetDlgCtrlID(this)),
                static_cast<LPARAM>(what));
}

void C_PointPickerCtrl::ButtonDown(int x, int y) {
    m_nDragIndex = HitTest(x, y);
    grabMouse();
    m_bDragging = TRUE;
    m_press = {x, y};
    Notify(m_nCount);
    // Treats the press as a first move, so a handle jumps to the cursor at once: one at (10, 10)
    // pressed at (12, 9) goes to (12, 9), if its clamp allows. The press point must be stored by
    // now, as a background move measures from it.
    MoveTo(x, y);
}

void C_PointPickerCtrl::MoveTo(int x, int y) {
    // Without the grab the release may never arrive here, so the drag is ended now.
    if (QWidget::mouseGrabber() != this) {
        ButtonUp();
        return;
    }
    // Checked on each move because Setup can change the arrays in mid-drag; an index that no
    // longer fits is handled as a background drag.
    const bool point = m_nDragIndex >= 0 && m_nDragIndex < m_nCount && m_pClamps && m_pPoints;
    const RECT& r = point ? m_pClamps[m_nDragIndex] : m_limit;
    // Both edges of the rectangle are allowed.
    x = std::max(static_cast<int>(r.left), std::min(x, static_cast<int>(r.right)));
    y = std::max(static_cast<int>(r.top), std::min(y, static_cast<int>(r.bottom)));
    if (point) {
        m_pPoints[m_nDragIndex] = {x, y};
        Notify(m_nDragIndex);
        return;
    }
    // The offset is the total since the press, not a step: pressed at (50, 40) and now at (70, 30)
    // gives (20, -10).
    if (m_pBackgroundOffset)
        *m_pBackgroundOffset = {x - m_press.x, y - m_press.y};
    Notify(m_nCount + 2);
}

void C_PointPickerCtrl::ButtonUp() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_nDragIndex = -1;
    m_bDragging = FALSE;
    Notify(m_nCount + 1);
}

void C_PointPickerCtrl::UpdateCursor(int x, int y) {
    if (!m_pOverCursor || !m_pOtherCursor)
        return;
    setCursor(HitTest(x, y) >= 0 ? *m_pOverCursor : *m_pOtherCursor);
}

void C_PointPickerCtrl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A further left press during a drag must not restart it with a new press point.
    if (event->button() != Qt::LeftButton || m_bDragging)
        return;
    const QPoint p = event->position().toPoint();
    ButtonDown(p.x(), p.y());
}

void C_PointPickerCtrl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint p = event->position().toPoint();
    if (m_bDragging)
        MoveTo(p.x(), p.y());
    else
        UpdateCursor(p.x(), p.y());
}

void C_PointPickerCtrl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && m_bDragging)
        ButtonUp();
}
