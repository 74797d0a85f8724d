/*
 * Runs the compound path's tool handlers for node editing, with fixed settings in place of the
 * user's. Each handler first overwrites the event's tool fields, then hands the event to the base
 * class. A hover lets the base choose an action and then swaps two of them; a press repeats that
 * hover, so the base press handler receives the swapped action. Drag and release refill only the
 * tool values. InitEditEvent clears the whole record, so it has to run before the handlers, not
 * between them.
 */
#include "objects/NodeEditPath.h"

#include <QGuiApplication>

#include "objects/BezierPath.h"

namespace {

// The tool values node editing always uses.
constexpr int kNodeEditToolMode = 1;  // the Add pen
constexpr double kNodeEditFitTolerance = 2.0;
constexpr int kNodeEditSearchRadius = 10;
constexpr int kNodeEditContrast = 100;
constexpr double kNodeEditIsolation = 10.0;

// Cursor codes of the replaced actions.
constexpr int kCursorChangeAnchor = 11;
constexpr int kCursorMoveAnchor = 9;

// Whether the node at index of the first sub-path carries the corner mark.
bool IsCornerNode(const C_CompoundPath& path, int index) {
    const C_BezierPath* first = path.GetSubPath(0);
    // A missing sub-path or an index out of range, such as a negative one, counts as no corner, so
    // the hover's action stays as it was.
    if (!first || index < 0 || index >= first->GetNodeCount())
        return false;
    return (first->GetNodes()[index].type & C_BezierNode::kCornerMark) != 0;
}

}  // namespace

void InitEditEvent(C_PathToolEvent& event, double zoom, int x, int y) {
    event = C_PathToolEvent{};
    event.zoom = zoom;
    event.x = x;
    event.y = y;
    event.savedInHandle = Vector2();
    event.savedOutHandle = Vector2();
}

void C_NodeEditPath::FillToolValues(C_PathToolEvent& event) {
    event.toolMode = kNodeEditToolMode;
    // Without an application object the keyboard is not queried and all three keys count as
    // released.
    const Qt::KeyboardModifiers keys =
        QGuiApplication::instance() ? QGuiApplication::queryKeyboardModifiers() : Qt::KeyboardModifiers();
    event.alt = (keys & Qt::AltModifier) != 0;
    event.ctrl = (keys & Qt::ControlModifier) != 0;
    event.shift = (keys & Qt::ShiftModifier) != 0;
    event.image = nullptr;
    event.layerX = 0;
    event.layerY = 0;
    event.fitTolerance = kNodeEditFitTolerance;
    event.searchRadius = kNodeEditSearchRadius;
    event.contrastThreshold = kNodeEditContrast;
    event.snapToNearerEdges = 1;
    event.isolationThreshold = kNodeEditIsolation;
}

void C_NodeEditPath::OnToolHover(C_PathToolEvent& event) {
    FillToolValues(event);
    C_CompoundPath::OnToolHover(event);
    // This must follow the base call, which sets the action being tested. The cursor code is
    // changed along with the action so that the pointer shows what a press will do.
    if (event.action == kPathActCloneSubPath) {
        event.action = kPathActRenewHandles;
        event.cursor = kCursorChangeAnchor;
    } else if (event.action == kPathActDeleteAnchor && IsCornerNode(*this, event.hit.node)) {
        // A shape's corners are moved, never deleted.
        event.action = kPathActMoveAnchor;
        event.cursor = kCursorMoveAnchor;
    }
}

void C_NodeEditPath::OnToolButtonDown(C_PathToolEvent& event) {
    // The hover also fills the tool values, so no separate fill is needed here.
    OnToolHover(event);
    C_CompoundPath::OnToolButtonDown(event);
}

void C_NodeEditPath::OnToolDrag(C_PathToolEvent& event) {
    FillToolValues(event);
    C_CompoundPath::OnToolDrag(event);
}

void C_NodeEditPath::OnToolButtonUp(C_PathToolEvent& event) {
    FillToolValues(event);
    C_CompoundPath::OnToolButtonUp(event);
    SetSubPathsSelected(TRUE);
}
