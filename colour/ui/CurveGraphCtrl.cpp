/*
 * Draws a tone curve and edits it with the mouse, either as control points joined by a spline or
 * as a freehand table. Mouse positions become curve levels through m_plot, which Draw sets, so
 * nothing can be hit before the first draw. A press classifies the spot with GetCursorState and
 * may start a drag under a mouse grab; the moves then edit, redraw and post the notice. Drawing in
 * point mode also recomputes the spline table that hit testing and GetCurve read, so an edit of
 * the points needs a draw after it.
 */
#include "colour/ui/CurveGraphCtrl.h"

#include <QCursor>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Sizes.h"
#include "common/ui/DrawingHelpers.h"
#include "platform/gdi/Blit.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"

namespace {

// Cursor resources, in the order the control keeps them.
constexpr UINT kCursorIds[5] = {1442, 1521, 1212, 1225, 1472};
// Cursor state -> slot in kCursorIds; state 5 shows the arrow.
constexpr int kStateCursor[5] = {1, 0, 2, 3, 4};

COLORREF ToColorRef(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

}  // namespace

C_CurveGraphCtrl::C_CurveGraphCtrl(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < 5; ++i)
        m_cursors[i] = LoadCursorResource(kCursorIds[i]);
    m_pointSize = GetDragTolerance();
    m_hitRadius = 5 * m_pointSize;
    setMouseTracking(true);  // the cursor and the position display follow the mouse
}

C_CurveGraphCtrl::~C_CurveGraphCtrl() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_backBuffer.reset();
    unsetCursor();
}

bool C_CurveGraphCtrl::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

void C_CurveGraphCtrl::SetCurve(int mode, int dirty, const BYTE* table, const BYTE* freehandTable,
                                int pointCount, const POINT* points, UINT notifyMessage) {
    // A drag of the old curve ends here: its dragged index and limits belong to the old list.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_dragging = 0;
    // A point lifted off the old list must not be put back into the new one.
    m_lifted = 0;
    m_mode = mode;
    m_dirty = dirty;
    std::memcpy(mode != 0 ? m_pointTable : m_curveTable, table, kCurveLevels);
    std::memcpy(m_curveTable, freehandTable, kCurveLevels);
    m_pointCount = pointCount;
    std::memcpy(m_points, points, sizeof m_points);
    // A list read from a file may index past the tables: take the table's points instead.
    RepairCurvePoints(table, m_pointCount, m_points);
    m_notifyMessage = notifyMessage;
    Draw(nullptr);
}

void C_CurveGraphCtrl::SetCurve(int mode, const CurveState& curve, UINT notifyMessage) {
    SetCurve(mode, curve.dirty, curve.table, curve.freehandTable, curve.pointCount, curve.points,
             notifyMessage);
}

void C_CurveGraphCtrl::GetCurve(CurveState& curve) const {
    int count = 0;
    curve.dirty = GetCurve(curve.table, curve.freehandTable, &count, curve.points);
    curve.pointCount = count;
}

int C_CurveGraphCtrl::GetCurve(BYTE* table, BYTE* freehandTable, int* pointCount, POINT* points) const {
    std::memcpy(table, m_mode != 0 ? m_pointTable : m_curveTable, kCurveLevels);
    std::memcpy(freehandTable, m_curveTable, kCurveLevels);
    *pointCount = m_pointCount;
    std::memcpy(points, m_points, sizeof m_points);
    return m_dirty;
}

// The dirty flag means that the current mode's form was edited and the other one is stale. The
// mode picks the direction, so a call made after the mode has changed would overwrite the edited
// form with the stale one.
void C_CurveGraphCtrl::SyncPoints() {
    if (m_dirty == 0)
        return;
    if (m_mode != 0) {
        ComputeSplineTable(m_points, m_pointCount, m_pointTable);
        std::memcpy(m_curveTable, m_pointTable, kCurveLevels);
    } else {
        PointsFromTable(m_curveTable, m_pointCount, m_points);
    }
    m_dirty = 0;
}

// The global qualifier is required: without it the name finds this member, which would call itself
// without end.
void C_CurveGraphCtrl::SyncCurve(int mode, std::int32_t& dirty, BYTE* table, BYTE* freehandTable,
                                 std::int32_t& pointCount, POINT* points) {
    ::SyncCurve(mode, dirty, table, freehandTable, pointCount, points);
}

void C_CurveGraphCtrl::Smooth() {
    SmoothCurveTable(m_curveTable);
    m_dirty = 1;
    Notify();
    Draw(nullptr);
}

// Posts instead of sending, so the owner reads the curve after the current mouse step has
// returned, with its drawing and table finished.
void C_CurveGraphCtrl::Notify() {
    PostMessage(parentWidget(), m_notifyMessage, static_cast<WPARAM>(GetDlgCtrlID(this)), 0);
}

// Drawing --------------------------------------------------------------------

void C_CurveGraphCtrl::paintEvent(QPaintEvent*) {
    // Painted as the owner-drawn button it stands for: the parent draws it
    // through Draw; a parent without a handler leaves it to the control.
    PaintThroughDC(this, false, [this](CDC& dc) {
        const int id = GetDlgCtrlID(this);
        DRAWITEMSTRUCT record{ODT_BUTTON,
                              static_cast<UINT>(id),
                              0,
                              ODA_DRAWENTIRE,
                              isEnabled() ? 0u : ODS_DISABLED,
                              this,
                              &dc,
                              RECT{0, 0, width(), height()},
                              0};
        // A zero answer is taken to mean that the parent did not handle the message, so a handler
        // that draws must return non-zero or the graph is drawn a second time.
        if (SendMessage(parentWidget(), WM_DRAWITEM, static_cast<WPARAM>(id),
                        reinterpret_cast<LPARAM>(&record)) == 0)
            Draw(&record);
    });
}

bool C_CurveGraphCtrl::EnsureBackBuffer(CDC* dc, int width, int height) {
    return EnsureCompatibleBitmap(m_backBuffer, m_backWidth, m_backHeight, dc, 0, 0, width, height);
}

void C_CurveGraphCtrl::Draw(const DRAWITEMSTRUCT* item) {
    if (m_autoSquare != 0) {
        // Shrinks to the smaller side once: 300 by 260 becomes 260 by 260. Later draws keep the
        // size until SetAutoSquare raises the flag again.
        const int side = std::min(width(), height());
        resize(side, side);
        m_autoSquare = 0;
    }
    std::unique_ptr<CClientDC> own;
    CDC* dc = item != nullptr ? item->pDC : nullptr;
    if (dc == nullptr) {
        own = std::make_unique<CClientDC>(this);
        if (!own->IsValid())
            return;
        dc = own.get();
    }
    const RECT client = GetClientRect(this);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;

    // Without a back buffer everything goes straight to the target.
    std::unique_ptr<CDC> memory = CDC::CreateCompatibleDC(dc);
    CDC* paint = dc;
    if (memory && EnsureBackBuffer(dc, w, h)) {
        memory->SelectObject(m_backBuffer.get());
        paint = memory.get();
    }
    // The graph covers the window: no erasing while it is buffered.
    setAttribute(Qt::WA_OpaquePaintEvent, m_backBuffer != nullptr);

    CBrush face;
    face.CreateSolidBrush(ToColorRef(palette().color(QPalette::Button)));
    CBrush* oldBrush = paint->SelectObject(&face);
    DrawGrid(paint, client);
    paint->SelectObject(oldBrush);

    // The plot is the client area without the one-pixel frame. DrawCurve and the mouse mapping
    // both use it, so it must be set before the curve is drawn.
    m_plot = RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    DrawCurve(paint);

    if (paint != dc) {
        BitBlt(dc, 0, 0, w, h, paint, 0, 0, SRCCOPY);
        memory->SelectObject(nullptr);
    }
}

void C_CurveGraphCtrl::DrawGrid(CDC* dc, const RECT& rect) {
    const COLORREF faceColor = ToColorRef(palette().color(QPalette::Button));
    CPen* oldPen = dc->SelectObject(GetStockPen(BLACK_PEN));
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc->SetBkColor(faceColor);
    CPen grey;
    grey.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    dc->SelectObject(&grey);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int divisions = m_gridDivisions;
    for (int k = 1; k < divisions; ++k) {
        // Adding half the divisor rounds to the nearest pixel: width 258 with 4 divisions gives
        // (258 + 2) / 4 + 1 = 66 for k = 1, where truncation would give 65.
        const int x = (k * width + divisions / 2) / divisions + 1;
        dc->MoveTo(x, rect.top + 2);
        dc->LineTo(x, rect.bottom);
        const int y = (k * height + divisions / 2) / divisions + 1;
        dc->MoveTo(rect.left + 2, y);
        dc->LineTo(rect.right, y);
    }
    dc->SelectObject(oldPen);
}

void C_CurveGraphCtrl::DrawCurve(CDC* dc) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_curveColor);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(GetStockBrush(BLACK_BRUSH));
    CBrush dot;
    dot.CreateSolidBrush(m_curveColor);

    const BYTE* table = m_curveTable;
    if (m_mode != 0) {
        // Edits change only m_points; the spline table catches up here.
        ComputeSplineTable(m_points, m_pointCount, m_pointTable);
        table = m_pointTable;
    }
    // One pixel per input level.
    for (int m = 0; m < kCurveLevels; ++m) {
        const int x = CurveToClientX(m_plot, m);
        const int y = CurveToClientY(m_plot, table[m]);
        dc->FillRect(RECT{x, y, x + 1, y + 1}, &dot);
    }
    if (m_mode != 0) {
        const int r = m_pointSize - 1;
        for (int i = 1; i <= m_pointCount - 2; ++i) {
            const int cx = CurveToClientX(m_plot, m_points[i].x);
            const int cy = CurveToClientY(m_plot, m_points[i].y);
            dc->Rectangle(cx - r, cy - r, cx + r, cy + r);
        }
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Mouse ----------------------------------------------------------------------

void C_CurveGraphCtrl::mousePressEvent(QMouseEvent* event) {
    // Every button is taken here: none reaches the dialog.
    event->accept();
    const QPoint client = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers(), client);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->modifiers());
}

void C_CurveGraphCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click acts as a second press.
    mousePressEvent(event);
}

void C_CurveGraphCtrl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    OnMouseMove(event->modifiers(), event->position().toPoint());
}

void C_CurveGraphCtrl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
}

bool C_CurveGraphCtrl::TrackCursor(QPoint client, int& x, int& y) {
    if (!ClientToCurve(m_plot, client.x(), client.y(), x, y))
        return false;
    const auto text = [this](int value) {
        // Integer division truncates, so 128 shows as 50% and 254 as 99%, while 255 gives 100%.
        return m_showPercent != 0 ? std::to_string(value * 100 / 255) + "%" : std::to_string(value);
    };
    QWidget* parent = parentWidget();
    if (QWidget* input = FindDlgItem(parent, IDC_INPUT_LEVEL))
        SetWindowText(input, text(x));
    if (QWidget* output = FindDlgItem(parent, IDC_OUTPUT_LEVEL))
        SetWindowText(output, text(y));
    return true;
}

int C_CurveGraphCtrl::HitTestPoint(int x, int y) const {
    const int last = m_pointCount - 2;
    if (last < 1)
        return -1;
    // On the outer side of an end point the height is ignored, so the point can be grabbed from
    // anywhere there. With a single point, a count of 3, the two tests cover every x and it is hit
    // wherever the cursor is.
    if (x <= m_points[1].x)
        return 1;
    if (x >= m_points[last].x)
        return last;
    const int radius2 = m_hitRadius * m_hitRadius;
    int best = -1;
    int bestDistance = 0;
    for (int i = 1; i <= last; ++i) {
        const int dx = x - m_points[i].x;
        const int dy = y - m_points[i].y;
        const int d = dx * dx + dy * dy;
        // The rim counts: with radius 20 an offset of 12 and 16 gives 144 + 256 = 400 and still
        // hits. The second limit keeps the reach below 100 levels however large the radius is. On
        // a tie the lower index stays.
        if (d <= radius2 && d < 10000 && (best < 0 || d < bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int C_CurveGraphCtrl::HitTestCurve(int x, int y) const {
    const BYTE* table = m_mode != 0 ? m_pointTable : m_curveTable;
    return std::abs(table[x] - y) <= m_hitRadius ? x : -1;
}

// The tests run in order of precedence: mode, running drag, point, then curve. During a drag hit
// stays -1, so a caller that needs the index must have ended the drag first.
int C_CurveGraphCtrl::GetCursorState(int x, int y, bool ctrl, int* hit) const {
    *hit = -1;
    if (m_mode == 0)
        return 0;
    if (m_dragging != 0)
        return 1;
    *hit = HitTestPoint(x, y);
    // Adding is offered only while a free entry remains; OnLButtonDown relies on this to keep
    // InsertPoint inside the array.
    if (*hit < 0)
        return HitTestCurve(x, y) >= 0 && m_pointCount < kMaxPointCount ? 2 : 5;
    if (!ctrl)
        return 1;
    // End points report 4, which OnLButtonDown ignores, so Ctrl+click cannot remove them and the
    // curve keeps both ends.
    return *hit == 1 || *hit == m_pointCount - 2 ? 4 : 3;
}

void C_CurveGraphCtrl::OnSetCursor(Qt::KeyboardModifiers modifiers, QPoint client) {
    int x = 0;
    int y = 0;
    int state = 5;
    int hit = -1;
    if (TrackCursor(client, x, y))
        state = GetCursorState(x, y, (modifiers & Qt::ControlModifier) != 0, &hit);
    else if (m_mode == 0)
        state = 0;
    else if (m_dragging != 0)
        state = 1;
    const QCursor* shape = state < 5 ? m_cursors[kStateCursor[state]].get() : nullptr;
    setCursor(shape != nullptr ? *shape : QCursor(Qt::ArrowCursor));
}

void C_CurveGraphCtrl::ToggleGrid() {
    // Swaps the two values: 14 - 4 = 10 and 14 - 10 = 4.
    m_gridDivisions = 14 - m_gridDivisions;
    Draw(nullptr);
}

// An end point is pulled back instead of refused, so it is never lifted: with the next point at
// 64, a drag to 70 puts the first one at 63. An inner point is refused outside its limits: between
// neighbours at 40 and 90 it may take 41 to 89. Both rules keep the x values strictly ascending.
bool C_CurveGraphCtrl::ConstrainDraggedPoint(int& x, int& y) const {
    if (m_endPointDrag != 0) {
        const int i = m_draggedIndex;
        if (i == 1)
            x = std::min(x, m_points[i + 1].x - 1);
        else
            x = std::max(x, m_points[i - 1].x + 1);
        y = std::clamp(y, 0, 255);
        return true;
    }
    return m_leftLimit < x && x < m_rightLimit && y >= 0 && y <= 255;
}

// The caller must make sure that the array has a free entry and that index is at most
// m_pointCount.
void C_CurveGraphCtrl::InsertPoint(int index, int x, int y) {
    std::memmove(&m_points[index + 1], &m_points[index], sizeof(POINT) * (m_pointCount - index));
    m_points[index] = POINT{x, y};
    ++m_pointCount;
}

void C_CurveGraphCtrl::RemovePoint(int index) {
    std::memmove(&m_points[index], &m_points[index + 1], sizeof(POINT) * (m_pointCount - index - 1));
    --m_pointCount;
}

void C_CurveGraphCtrl::PlaceDraggedPoint(int x, int y) {
    // A lifted point returns to the slot it left, which still fits because nothing else changes
    // the list during a drag.
    if (m_lifted != 0) {
        InsertPoint(m_draggedIndex, x, y);
        m_lifted = 0;
        return;
    }
    m_points[m_draggedIndex] = POINT{x, y};
}

// The list shrinks while the point is off the curve, and a release in this state leaves it
// removed. The flag test is needed because the former right neighbour has moved into the slot: a
// second step outside the limits would otherwise remove that one too.
void C_CurveGraphCtrl::LiftDraggedPoint() {
    if (m_lifted != 0)
        return;
    RemovePoint(m_draggedIndex);
    m_lifted = 1;
}

void C_CurveGraphCtrl::DragPointTo(int x, int y) {
    if (ConstrainDraggedPoint(x, y))
        PlaceDraggedPoint(x, y);
    else
        LiftDraggedPoint();
}

void C_CurveGraphCtrl::OnLButtonDown(Qt::KeyboardModifiers modifiers, QPoint client) {
    // A drag still running lost its release (the grab was broken elsewhere):
    // end it first, or this press would act on a dragged point it cannot hit.
    if (m_dragging != 0)
        OnLButtonUp();
    if (modifiers & Qt::AltModifier) {
        ToggleGrid();
        return;
    }
    int x = 0;
    int y = 0;
    if (!TrackCursor(client, x, y))
        return;  // nothing drawn yet: no plot to map onto
    m_lastX = x;
    m_lastY = y;
    m_lifted = 0;
    m_endPointDrag = 0;
    if (m_mode != 0) {
        int hit = -1;
        const int state = GetCursorState(x, y, (modifiers & Qt::ControlModifier) != 0, &hit);
        switch (state) {
            case 3:
                RemovePoint(hit);
                Draw(nullptr);
                m_dirty = 1;
                Notify();
                return;
            case 1:
                m_draggedIndex = hit;
                m_endPointDrag = hit == 1 || hit == m_pointCount - 2 ? 1 : 0;
                break;
            case 2: {
                int slot = -1;
                // Finds the gap that holds x. With points at 0, 64 and 255 in entries 1 to 3, x =
                // 100 lies after entry 2 and goes into entry 3. An x equal to a point's fits no
                // gap and the press is dropped, which keeps the x values distinct.
                for (int i = 1; i <= m_pointCount - 3; ++i) {
                    if (m_points[i].x < x && x < m_points[i + 1].x) {
                        slot = i;
                        break;
                    }
                }
                if (slot < 0)
                    return;
                InsertPoint(slot + 1, x, y);
                m_draggedIndex = slot + 1;
                Draw(nullptr);
                break;
            }
            default:
                return;
        }
        // The limits are taken once, at the press. After a lift the entry at the dragged index is
        // the former right neighbour, so reading them from the list at each step would give wrong
        // bounds.
        m_leftLimit = m_points[m_draggedIndex - 1].x;
        m_rightLimit = m_points[m_draggedIndex + 1].x;
        if (state == 1) {
            // The point jumps to the cursor under the rules of a drag step, so
            // it never lands beside or past a neighbour.
            DragPointTo(x, y);
            Draw(nullptr);
        }
    }
    m_dragging = 1;
    m_dirty = 1;
    // The flag and the grab must both be in place before OnMouseMove, which ends a drag that has
    // no grab. That call sets the drag cursor; the position equals the stored one, so it edits
    // nothing.
    grabMouse();
    OnMouseMove(modifiers, client);
}

void C_CurveGraphCtrl::OnMouseMove(Qt::KeyboardModifiers modifiers, QPoint client) {
    OnSetCursor(modifiers, client);
    if (m_dragging == 0)
        return;
    // The grab can be lost without a release event arriving; the drag then ends here instead of
    // following a mouse whose button may be up.
    if (QWidget::mouseGrabber() != this) {
        OnLButtonUp();
        return;
    }
    int x = 0;
    int y = 0;
    if (!TrackCursor(client, x, y) || (x == m_lastX && y == m_lastY))
        return;
    if (m_mode == 0) {
        DrawFreehandSegment(m_curveTable, m_lastX, m_lastY, x, y);
    } else {
        DragPointTo(x, y);
    }
    m_lastX = x;
    m_lastY = y;
    Draw(nullptr);
    Notify();
}

void C_CurveGraphCtrl::OnLButtonUp() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // A press that started no drag, such as a deletion or a grid switch, also gets its release
    // here and must not post a further notice.
    if (m_dragging == 0)
        return;
    m_dragging = 0;
    Notify();
    Draw(nullptr);
}

void C_CurveGraphCtrl::OnRButtonDown(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::AltModifier)
        ToggleGrid();
}
