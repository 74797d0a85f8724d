// C_EditorView: the mouse. Presses go to the document's object editor when
// they hit its objects, else to the Zoom, Text, Line and Shape tools; lines
// and shapes are dragged as a rubber band that becomes an object on release.
// Points are snapped to the grid and, for squares and circles, kept square.

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "jobs/ui/EditorChild.h"
#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/EditorHost.h"
#include "jobs/ui/EditorView.h"
#include "objects/editor/ObjectEditor.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiPath.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Timers.h"
#include "resources/PointerModes.h"
#include "resources/ToolIds.h"
#include "resources/ids/EditorIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageViewHost.h"

namespace {

// The button numbers used through this file. The Qt handlers translate to them, and
// m_nTrackingButton keeps the one that was pressed until its release.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 0;

// Lets OnMouseMove tell a repeated position from a real move.
bool operator==(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// The tool (the one standing for Grid / Rulers while that is chosen) and
// the keys held.
struct ToolState {
    int tool = 0;
    BOOL shift = FALSE;
    BOOL alt = FALSE;
    BOOL ctrl = FALSE;
};

// The host fills the tool and the keys in one call. Its transform flag has to be received but is
// dropped here, and the int key flags become plain TRUE or FALSE.
ToolState CurrentToolState() {
    ToolState state;
    BOOL transform = FALSE;
    int ctrl = 0, shift = 0, alt = 0;
    GetImageViewHost().GetToolAndKeyState(state.tool, transform, ctrl, shift, alt);
    state.shift = shift ? TRUE : FALSE;
    state.alt = alt ? TRUE : FALSE;
    state.ctrl = ctrl ? TRUE : FALSE;
    return state;
}

// The two corners may come in any order: (10,4) and (3,9) give {3,4,10,9}. Nothing is added for
// the right and bottom edges, so callers that need those pixels widen the result.
RECT NormalizedRect(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT Inflated(RECT r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The custom shape's outline reaches a zoomed-out pixel further.
int CustomShapeMargin(int divisor) {
    // In document pixels: a divisor of 1 gives a margin of 1, a divisor of 4 gives 5.
    return divisor >= 2 ? divisor + 1 : 1;
}

// The figures of an outline: a PT_MOVETO point starts a new one.
void DrawFigures(CDC* dc, const POINT* points, const BYTE* types, int count) {
    int first = 0;
    while (first < count) {
        // The first point opens a figure whatever its type says, so the loop advances at least one
        // point a turn. The close flag is masked off before the comparison because it is combined
        // with the point's type. Types move, line, line, move, line become one run of three points
        // and one of two.
        int end = first + 1;
        while (end < count && (types[end] & ~PT_CLOSEFIGURE) != PT_MOVETO)
            ++end;
        // A lone point makes no segment and is passed over.
        if (end - first > 1)
            dc->Polyline(points + first, end - first);
        first = end;
    }
}

// The host hands the outline over as malloc'd arrays.
struct OutlineArrays {
    // Null from the start, so the destructor's free does nothing for an array the host did not
    // fill.
    POINT* points = nullptr;
    BYTE* types = nullptr;
    int count = 0;
    RECT bounds{0, 0, 0, 0};
    // Takes document points, start and end as they were dragged, and not a normalized rectangle.
    OutlineArrays(POINT start, POINT end) {
        count =
            GetImageViewHost().DrawSelectionShape(&points, &types, start.x, start.y, end.x, end.y, &bounds);
        // With either array missing the count becomes 0, so users of the struct need to test the
        // count alone before reading points or types.
        if (!points || !types)
            count = 0;
    }
    ~OutlineArrays() {
        std::free(points);
        std::free(types);
    }
    // A copy would free the same two arrays a second time.
    OutlineArrays(const OutlineArrays&) = delete;
    OutlineArrays& operator=(const OutlineArrays&) = delete;
};

// Works out the mode afresh, so call it after the tracking state has changed and not before.
void ShowModeCursor(C_EditorView* view) {
    GetImageViewHost().SetToolCursor(HTCLIENT, view->GetMouseMode(nullptr, nullptr), view);
}

}  // namespace

// ---- Snapping ----

void C_EditorView::SnapPoint(POINT& point, BOOL constrain, BOOL axis) {
    // The point comes in as client coordinates and leaves as document coordinates in the same
    // variable. Passing it twice would convert it twice, which is why callers that still need the
    // client point snap a copy.
    point = ClientToDoc(point);
    // Read fresh: the Grid / Rulers tool may have changed it since.
    GridSettings grid;
    C_ImageViewHost& host = GetImageViewHost();
    host.GetGridSettings(grid);
    // Once the zoom is deep enough for the pixel grid, the normal grid no longer pulls points,
    // even with its snap switched on.
    const bool pixelGridInForce = grid.pixel && m_nZoomLevel >= grid.minZoom;
    if (grid.show && grid.snap && grid.normal && !pixelGridInForce) {
        // Units 1 and 2 are inches and centimetres, whose grid step can be a fraction of a pixel.
        // Other units use the whole-pixel step below.
        const int unit = host.GetRulerUnit();
        if (unit == 1 || unit == 2) {
            double step = 0, screen = 0;
            if (unit == 1)
                GetUnitGridStep(GetPixelsPerInch(), grid.sizeInch, &step, &screen);
            else
                GetUnitGridStep(GetPixelsPerCentimetre(), grid.sizeCent, &step, &screen);
            // A zero or non-finite step would make the division meaningless, so the point then
            // stays unsnapped.
            if (step > 0 && std::isfinite(step)) {
                // Rounds to the nearest grid line and then drops the fraction of the result. With
                // a step of 28.35, 40 gives floor(1.91) = 1 and lands on 28, while 45 gives
                // floor(2.09) = 2 and lands on 56.
                const auto snap = [step](LONG v) {
                    return static_cast<LONG>(std::floor(static_cast<double>(v) / step + 0.5) * step);
                };
                point = {snap(point.x), snap(point.y)};
            }
        } else {
            const int s = GetPixelGridStep(grid.size);
            // Adding half a step before the integer division rounds to the nearest line: with s =
            // 8, 11 becomes 8 and 12 becomes 16.
            if (s > 0)
                point = {s * ((point.x + s / 2) / s), s * ((point.y + s / 2) / s)};
        }
    }
    if (!constrain)
        return;
    // The constraint is measured from m_startPoint, so that must already hold the drag's start in
    // document coordinates.
    const LONG dx = point.x - m_startPoint.x;
    const LONG dy = point.y - m_startPoint.y;
    const LONG ax = std::labs(dx);
    const LONG ay = std::labs(dy);
    // With axis set, a drag less than half as wide as it is high is made vertical, and the next
    // branch does the same for horizontal. Drags nearer the diagonal fall through to the square
    // rule.
    if (axis && ax < ay / 2) {
        point.x = m_startPoint.x;
    } else if (axis && ay < ax / 2) {
        // Same test the other way round: the height is under half the width, so the end stays
        // level with the start.
        point.y = m_startPoint.y;
    } else if (ax > ay) {
        // The longer side is cut to the shorter one and keeps its direction. From (10,10) to
        // (40,-10) the distances are 30 and -20, so x becomes 30 and the box is 20 by 20. Equal
        // sides need no change.
        point.x = m_startPoint.x + (dx < 0 ? -ay : ay);
    } else if (ay > ax) {
        point.y = m_startPoint.y + (dy < 0 ? -ax : ax);
    }
}

// ---- Mouse mode ----

int C_EditorView::DrawingToolMode(int tool) {
    // A result of -1 means the tool draws nothing. Zoom is among those and is dealt with by
    // GetMouseMode.
    switch (tool) {
        case kToolText:
            return kPointerText;
        case kToolLine2:
            return kPointerLine;
        case kToolShape2:
            // The Shape tool has no mode of its own: it depends on the shape command chosen at
            // this moment.
            return ShapePointerMode(GetImageViewHost().GetShapeCommand());
        default:
            return -1;
    }
}

// Answers both what a press would do and which cursor to show. The first match wins: an object
// drag under way, a tracked tool drag, an object under the pointer, then the tool itself. Either
// output pointer may be null.
int C_EditorView::GetMouseMode(BOOL* objectHit, int* tool) {
    const ToolState state = CurrentToolState();
    if (objectHit)
        *objectHit = FALSE;
    if (tool)
        *tool = state.tool;
    C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
    int cursor = kPointerNone;
    if (editor && editor->GetCursor(&cursor))
        return cursor;
    // A drag keeps the cursor it began with, whatever the pointer passes over.
    if (m_bTracking)
        return m_nTrackingCursor;
    // Uses the pointer's present position and not that of an event, so it can also be called where
    // no mouse event is at hand.
    const QPoint at = mapFromGlobal(QCursor::pos());
    POINT point{at.x(), at.y()};
    SnapPoint(point, FALSE, FALSE);
    const BOOL selector = state.tool == kToolObjectSelector ? TRUE : FALSE;
    // The selector tool can pick objects, and so can the other tools when the host says objects
    // are always selectable.
    if (editor && (selector || GetImageViewHost().GetAlwaysSelectable())) {
        cursor = kPointerNone;
        // A pick may succeed without naming a cursor. Then objectHit is TRUE while the tool's mode
        // is returned, so a caller must look at the hit before it acts on the mode.
        if (editor->PickCursor(point.x, point.y, state.shift, state.alt, state.ctrl, selector, &cursor)) {
            if (objectHit)
                *objectHit = TRUE;
            if (cursor != kPointerNone)
                return cursor;
        }
    }
    const int mode = DrawingToolMode(state.tool);
    if (mode >= 0)
        return mode;
    return state.tool == kToolZoom ? kPointerZoom : kPointerNone;
}

// ---- Press ----

void C_EditorView::OnButtonDown(int button, POINT point, BOOL doubleClick) {
    // A second button pressed during a tracked drag is ignored, so it cannot restart the drag or
    // replace the button whose release ends it.
    if (m_bTracking)
        return;
    m_lastCursor = point;
    m_lastMovePoint = point;
    // Has to be set before BeginShapeDrag, which chooses the colour by it, and OnButtonUp accepts
    // a release of this button alone.
    m_nTrackingButton = button;
    BOOL hit = FALSE;
    int tool = 0;
    const int mode = GetMouseMode(&hit, &tool);
    const ToolState keys = CurrentToolState();
    C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
    // Shared start of a tool drag. The grab brings moves and the release here even outside the
    // view, and OnMouseMove treats its loss as the end of the drag.
    const auto startTracking = [this](int trackingMode, BOOL autoScroll, BOOL showDragRect) {
        m_bTracking = TRUE;
        m_nTrackingMode = trackingMode;
        m_nTrackingCursor = trackingMode;
        m_bAutoScroll = autoScroll;
        m_bShowDragRect = showDragRect;
        grabMouse();
    };
    if (hit) {
        if (editor) {
            POINT p = point;
            SnapPoint(p, m_bConstrain, FALSE);
            // The editor may decline the press; then nothing is grabbed. An accepted one does not
            // set m_bTracking: later events recognise an object drag by asking the editor for its
            // cursor.
            if (editor->OnMouseDown(p.x, p.y, button == kLeftButton, doubleClick, keys.shift, keys.alt,
                                    keys.ctrl, tool == kToolObjectSelector)) {
                grabMouse();
                m_bShowDragRect = editor->IsTransforming();
            }
        }
    } else {
        switch (mode) {
            case kPointerZoom:
                // The first step happens at once, left zooming in and right out; the timer
                // supplies the further ones while the button is held.
                SetZoom(m_nZoomLevel + (button == kLeftButton ? 1 : -1));
                startTracking(kPointerZoom, FALSE, FALSE);
                SetTimer(this, kEditorZoomTimer, kZoomRepeatFirstMs);
                break;
            case kPointerText:
                if (editor) {
                    POINT p = point;
                    SnapPoint(p, m_bConstrain, FALSE);
                    // Text needs no drag: it is placed by the press, and no tracking starts.
                    editor->NewTextAt(p.x, p.y, button == kLeftButton);
                }
                break;
            case kPointerLine:
                // A square or circle drawn earlier leaves this set, and a line must not be
                // squared.
                m_bConstrain = FALSE;
                BeginShapeDrag(point, keys.shift || GetImageViewHost().GetLinesConnected(), mode);
                startTracking(mode, TRUE, TRUE);
                break;
            case kPointerRectShape:
            case kPointerOvalShape:
            case kPointerCustomShape: {
                const int shape = GetImageViewHost().GetShapeCommand();
                // Must be known before BeginShapeDrag, which already snaps the first end point
                // with it.
                m_bConstrain =
                    shape == static_cast<int>(ID_SHAPE_SQUARE) || shape == static_cast<int>(ID_SHAPE_CIRCLE);
                BeginShapeDrag(point, keys.shift || GetImageViewHost().GetLinesConnected(), mode);
                startTracking(mode, TRUE, TRUE);
                break;
            }
            default:
                break;
        }
    }
    ShowModeCursor(this);
    GetEditorHost().NoteViewMouseDown(this, button == kLeftButton);
}

// ---- Rubber band ----

void C_EditorView::BeginShapeDrag(POINT point, BOOL connected, int mode) {
    C_ImageViewHost& host = GetImageViewHost();
    // The button decides which of the host's two drawing colours the band gets.
    m_bRightButton = m_nTrackingButton == kRightButton ? TRUE : FALSE;
    m_feedbackColor = host.GetDrawingColor(!m_bRightButton);
    if (connected) {
        // A connected line or shape starts where the last one ended, and the pressed point serves
        // as its end alone.
        m_startPoint = m_previousEnd;
    } else {
        POINT start = point;
        SnapPoint(start, FALSE, FALSE);
        // Stored before the end is snapped below, since a constrained end is measured from it.
        m_startPoint = start;
        m_previousEnd = start;
    }
    POINT end = point;
    SnapPoint(end, m_bConstrain, FALSE);
    m_endPoint = end;
    if (mode == kPointerCustomShape) {
        // No outline has been asked for yet, so a one-pixel box at the start stands in until the
        // first move or paint brings the real bounds.
        m_customShapeBounds = {m_startPoint.x, m_startPoint.y, m_startPoint.x + 1, m_startPoint.y + 1};
        const RECT client = DocToClient(Inflated(m_customShapeBounds, CustomShapeMargin(GetZoomDivisor())));
        update(QRect(client.left, client.top, client.right - client.left, client.bottom - client.top));
    } else {
        // Half the line width lies outside the dragged rectangle, and 3 more pixels give slack: a
        // width of 5 grows it by 5 / 2 + 3 = 5 on each side.
        m_dragBounds = Inflated(NormalizedRect(m_startPoint, m_endPoint), host.GetLineWidth() / 2 + 3);
        if (C_EditorDoc* doc = GetDocument())
            doc->ExtendDirtyRect(m_dragBounds.left, m_dragBounds.top, m_dragBounds.right, m_dragBounds.bottom,
                                 TRUE);
        update();
    }
    // Kept up to date during the drag as well, so the next connected drag can start here.
    m_previousEnd = m_endPoint;
}

void C_EditorView::ContinueShapeDrag(POINT point, int mode) {
    POINT end = point;
    SnapPoint(end, m_bConstrain, FALSE);
    m_endPoint = end;
    if (mode == kPointerCustomShape) {
        const int margin = CustomShapeMargin(GetZoomDivisor());
        // The old area is repainted before the bounds change; otherwise a shrinking band would
        // leave its former outline behind.
        RepaintDocRect(Inflated(m_customShapeBounds, margin));
        // The outline for the new rectangle, so that what it adds is
        // repainted now and not one move later.
        const OutlineArrays outline(m_startPoint, m_endPoint);
        // An empty outline leaves the former bounds in force, so there is still an area to repaint
        // next time.
        if (outline.count > 0)
            m_customShapeBounds = outline.bounds;
        RepaintDocRect(Inflated(m_customShapeBounds, margin));
    } else {
        RepaintDocRect(m_dragBounds);
        m_dragBounds =
            Inflated(NormalizedRect(m_startPoint, m_endPoint), GetImageViewHost().GetLineWidth() / 2 + 3);
        RepaintDocRect(m_dragBounds);
    }
    m_previousEnd = m_endPoint;
}

void C_EditorView::CreateLineObject() {
    C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
    // With objects disabled or no editor, the drag ends without leaving an object.
    if (!editor)
        return;
    C_ImageViewHost& host = GetImageViewHost();
    editor->AddLineObject(m_startPoint, m_endPoint, m_nTrackingButton == kLeftButton, host.GetLineWidth(),
                          host.GetLineAntiAlias());
}

void C_EditorView::CreateShapeObject() {
    C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
    if (!editor)
        return;
    C_ImageViewHost& host = GetImageViewHost();
    // As dragged: the object keeps the corner it was started from.
    const RECT rect{m_startPoint.x, m_startPoint.y, m_endPoint.x, m_endPoint.y};
    // The tracking mode tells the editor which kind of shape it is, so this relies on the mode of
    // the drag that is just ending.
    editor->AddShapeObject(rect, m_nTrackingMode, m_nTrackingButton == kLeftButton, host.GetLineWidth(),
                           host.IsShapeFilled(), host.GetShapeAntiAlias());
}

void C_EditorView::DrawOverlay(const RECT& docRect, CDC* dc) {
    if (!dc)
        return;
    // A zoom drag is tracked too but has no band to draw.
    if (m_bTracking && (m_nTrackingMode == kPointerLine || m_nTrackingMode == kPointerRectShape ||
                        m_nTrackingMode == kPointerOvalShape || m_nTrackingMode == kPointerCustomShape)) {
        C_ImageViewHost& host = GetImageViewHost();
        CPen pen;
        pen.CreatePen(PS_SOLID, host.GetLineWidth(), m_feedbackColor);
        // The former pen goes back before this block ends, because a pen must not be destroyed
        // while the DC still has it selected.
        CPen* oldPen = dc->SelectObject(&pen);
        const POINT start = m_startPoint;
        POINT end = m_endPoint;
        switch (m_nTrackingMode) {
            case kPointerLine:
                // The line's last pixel is left out: reach one further.
                if (end.x < start.x)
                    --end.x;
                if (end.y < start.y)
                    --end.y;
                dc->MoveTo(start.x, start.y);
                dc->LineTo(end.x, end.y);
                break;
            case kPointerRectShape:
            case kPointerOvalShape: {
                CBrush fill;
                // The null brush leaves the inside empty; it also remains in use if the fill brush
                // cannot be created.
                CBrush* brush = GetStockBrush(NULL_BRUSH);
                if (host.IsShapeFilled() && fill.CreateSolidBrush(m_feedbackColor))
                    brush = &fill;
                CBrush* oldBrush = dc->SelectObject(brush);
                // Rectangle and Ellipse leave out the right and bottom edges. Dragged leftwards
                // from 40 to 10, the start is the right edge, so it is moved to 41 to keep the
                // starting pixel covered.
                RECT r = NormalizedRect(start, end);
                if (end.x < start.x)
                    ++r.right;
                if (end.y < start.y)
                    ++r.bottom;
                if (m_nTrackingMode == kPointerRectShape)
                    dc->Rectangle(r.left, r.top, r.right, r.bottom);
                else
                    dc->Ellipse(r.left, r.top, r.right, r.bottom);
                dc->SelectObject(oldBrush);
                break;
            }
            case kPointerCustomShape: {
                const OutlineArrays outline(start, end);
                if (outline.count > 0) {
                    // Remembers what was really drawn, so the next move repaints that area.
                    m_customShapeBounds = outline.bounds;
                    DrawFigures(dc, outline.points, outline.types, outline.count);
                }
                break;
            }
            default:
                break;
        }
        dc->SelectObject(oldPen);
    }
    // Drawn after the band, and also when nothing is being dragged.
    if (C_EditorDoc* doc = GetDocument())
        doc->DrawObjectSelection(this, docRect, dc);
}

// ---- Move ----

void C_EditorView::AutoScroll(POINT point) {
    // The zone is two pixels deep at each edge: in a client area 300 wide, x of 1 or less scrolls
    // left and x of 298 or more scrolls right. Both directions can scroll in one call.
    const RECT client = GetClientRect();
    if (point.x <= client.left + 1)
        PostScroll(SB_HORZ, SB_LINELEFT);
    else if (point.x >= client.right - 2)
        PostScroll(SB_HORZ, SB_LINERIGHT);
    // The vertical codes share the numbers: 0 a line up, 1 a line down.
    if (point.y <= client.top + 1)
        PostScroll(SB_VERT, SB_LINELEFT);
    else if (point.y >= client.bottom - 2)
        PostScroll(SB_VERT, SB_LINERIGHT);
}

void C_EditorView::OnMouseMove(POINT point) {
    m_lastCursor = point;
    C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
    // The editor has a cursor of its own while it is dragging, so a null argument turns the call
    // into a plain test.
    const bool objectDrag = editor && editor->GetCursor(nullptr);
    if (objectDrag || m_bTracking) {
        if (QWidget::mouseGrabber() != this) {
            // The capture went elsewhere: the drag ends here.
            OnButtonUp(m_nTrackingButton, point);
        } else {
            // Comes before the check for an unchanged position, so repeated move events at the
            // edge go on scrolling.
            if (m_bAutoScroll)
                AutoScroll(point);
            if (!(point == m_lastMovePoint)) {
                m_lastMovePoint = point;
                if (objectDrag) {
                    POINT p = point;
                    SnapPoint(p, m_bConstrain, FALSE);
                    editor->OnMouseMove(p.x, p.y);
                } else if (m_nTrackingMode == kPointerZoom) {
                    // Moving restarts the longer first delay, so zooming pauses until the pointer
                    // rests.
                    SetTimer(this, kEditorZoomTimer, kZoomRepeatFirstMs);
                } else if (m_nTrackingMode == kPointerLine || m_nTrackingMode == kPointerRectShape ||
                           m_nTrackingMode == kPointerOvalShape || m_nTrackingMode == kPointerCustomShape) {
                    ContinueShapeDrag(point, m_nTrackingMode);
                }
            }
        }
    }
    // The ruler marks follow the pointer with or without a drag.
    if (C_EditorChild* frame = GetEditorChild())
        frame->MoveRulerMarks(point);
    GetEditorHost().NoteViewMouseMove(this);
}

// ---- Release ----

void C_EditorView::OnButtonUp(int button, POINT point) {
    // Releasing the other button does not end the drag.
    if (button != m_nTrackingButton)
        return;
    // The grab may already be gone, as when OnMouseMove calls this because of its loss.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_lastCursor = point;
    GetEditorHost().NoteViewMouseUp(this, button == kLeftButton);
    C_ObjectEditor* editor = AreObjectsEnabled() ? GetObjectEditor() : nullptr;
    if (editor && editor->GetCursor(nullptr)) {
        POINT p = point;
        SnapPoint(p, m_bConstrain, FALSE);
        editor->OnMouseUp(p.x, p.y);
        m_bShowDragRect = FALSE;
    }
    if (m_bTracking) {
        switch (m_nTrackingMode) {
            case kPointerZoom:
                // Stops at its next tick: tracking ends below.
                SetTimer(this, kEditorZoomTimer, kZoomRepeatFirstMs);
                break;
            case kPointerLine:
                // The release can come at a point no move reported, so the end is brought up to
                // date before the object is made from it.
                ContinueShapeDrag(point, m_nTrackingMode);
                CreateLineObject();
                break;
            case kPointerRectShape:
            case kPointerOvalShape:
            case kPointerCustomShape:
                ContinueShapeDrag(point, m_nTrackingMode);
                CreateShapeObject();
                break;
            default:
                break;
        }
    }
    // Cleared after the object is created, and on a release that tracked nothing as well.
    m_bTracking = FALSE;
    m_bShowDragRect = FALSE;
}

// ---- The Zoom tool's repeat ----

void C_EditorView::OnZoomTimer() {
    KillTimer(this, kEditorZoomTimer);
    // The tick after the release ends here without setting the timer again, which is how the
    // repeat stops.
    if (!m_bTracking || m_nTrackingMode != kPointerZoom)
        return;
    SetZoom(m_nZoomLevel + (m_nTrackingButton == kLeftButton ? 1 : -1));
    // Set anew each time, since later steps use a different delay from the first.
    SetTimer(this, kEditorZoomTimer, kZoomRepeatNextMs);
}

// ---- Qt's events ----

void C_EditorView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnButtonDown(event->button() == Qt::LeftButton ? kLeftButton : kRightButton, POINT{at.x(), at.y()},
                     FALSE);
    event->accept();
}

// Qt sends this in place of the second press, so it has to start a press of its own, with the
// double-click flag set.
void C_EditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnButtonDown(event->button() == Qt::LeftButton ? kLeftButton : kRightButton, POINT{at.x(), at.y()},
                     TRUE);
    event->accept();
}

void C_EditorView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnButtonUp(event->button() == Qt::LeftButton ? kLeftButton : kRightButton, POINT{at.x(), at.y()});
    // The drag is over by now, so the cursor goes back to what lies under the pointer.
    ShowModeCursor(this);
    event->accept();
}

void C_EditorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    OnMouseMove(POINT{at.x(), at.y()});
    ShowModeCursor(this);
    event->accept();
}

bool C_EditorView::event(QEvent* event) {
    // The pointer comes in: the cursor of what a press would do here.
    if (event->type() == QEvent::Enter)
        ShowModeCursor(this);
    return CScrollView::event(event);
}
