// C_VectorObject: the pointer over objects — cursors, node editing of the
// pointer — and the selection frame.
#include <new>

#include "common/RectOutline.h"
#include "objects/NodeEditPath.h"
#include "objects/VectorObject.h"
#include "platform/gdi/DC.h"
#include "resources/PointerModes.h"

namespace {

// The pointer mode shown for each node-edit cursor code 1..14 (any other
// code shows the last entry).
constexpr int kNodeEditPointer[15] = {
    kPointerPathFirst + 10,  // other codes
    kPointerPathFirst,       // 1
    kPointerPathFirst + 3,  kPointerPathFirst + 4,  kPointerPathFirst + 5,  kPointerPathFirst + 6,
    kPointerPathFirst + 7,  kPointerPathFirst + 8,  kPointerPathFirst + 9,
    kPointerPathFirst + 10,  // 9
    kPointerPathFirst + 11, kPointerPathFirst + 12, kPointerPathFirst + 13,
    kPointerPathFirst + 1,  // 13
    kPointerPathFirst + 2,  // 14
};
// The table's offsets run from 0 to 13, so this ties its highest entry to the end of the path
// pointer range; changing the range without the table stops the build.
static_assert(kPointerPathFirst + 13 == kPointerPathLast);

constexpr COLORREF kFrameColor = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kFrameBackground = RGB(0xFF, 0xFF, 0xFF);

// The document rectangle grown by margin, in client pixels at zoom, right
// and bottom edges included.
RECT FrameRect(const RECT& r, int margin, double zoom) {
    // The margin is added before scaling, so the gap grows with the zoom. With left 10, right 20,
    // margin 3 and zoom 2 the edges become 14 and 45: the right edge is (20 + 3) * 2, less one
    // because the frame's last pixel is included. The casts drop fractions toward zero.
    return RECT{static_cast<LONG>((r.left - margin) * zoom), static_cast<LONG>((r.top - margin) * zoom),
                static_cast<LONG>((r.right + margin) * zoom) - 1,
                static_cast<LONG>((r.bottom + margin) * zoom) - 1};
}

}  // namespace

// Follows the attached links to the end of the chain. It returns this object when nothing is
// attached, so the result is never null; the chain must not loop back on itself.
C_VectorObject* C_VectorObject::InnermostAttached() {
    C_VectorObject* object = this;
    while (object->m_pAttached)
        object = object->m_pAttached.get();
    return object;
}

// The action decides first; only an action not listed here falls through to the node-edit pointer.
// That one comes from the cursor code stored by the last NodeEditHitTest, so the hit test has to
// run before this. Without a node-edit path *cursor keeps the caller's value.
void C_VectorObject::GetCursorForHit(int action, int* cursor) {
    C_VectorObject* object = InnermostAttached();
    if (!cursor)
        return;
    switch (action) {
        case kObjectActionSelect:
            *cursor = kPointerObjectSelect;
            return;
        case kObjectActionAdd:
            *cursor = kPointerObjectAdd;
            return;
        case kObjectActionRemove:
            *cursor = kPointerObjectRemove;
            return;
        case kObjectActionMove:
            *cursor = kPointerMoveSelection;
            return;
        case kObjectActionBand:
            *cursor = kPointerObjectBand;
            return;
        default:
            break;
    }
    if (!object->m_pNodeEditPath)
        return;
    // Code 13 gives kPointerPathFirst + 1, while 0 or 15 falls outside the range and reads entry
    // 0, the same pointer as code 9.
    const int code = object->m_nodeEditCursor;
    *cursor = kNodeEditPointer[code >= 1 && code <= 14 ? code : 0];
}

// The old path is freed before the new one is allocated, so a failed allocation leaves no path and
// returns FALSE. The path belongs to this object, whereas the mouse handlers look for it at the
// end of the attached chain.
BOOL C_VectorObject::CreateNodeEditPath() {
    m_pNodeEditPath.reset();
    m_pNodeEditPath.reset(new (std::nothrow) C_NodeEditPath);
    return m_pNodeEditPath != nullptr;
}

void C_VectorObject::DeleteNodeEditPath() {
    m_pNodeEditPath.reset();
}

// TRUE means that a path exists and was asked, not that something was hit; the hit is told by
// *action. The cursor handed out is the path's raw code, which GetCursorForHit later turns into a
// pointer mode.
BOOL C_VectorObject::NodeEditHitTest(double zoom, int x, int y, int, int, int, int* action, int* cursor) {
    C_VectorObject* object = InnermostAttached();
    if (!object->m_pNodeEditPath)
        return FALSE;
    C_PathToolEvent event;
    InitEditEvent(event, zoom, x, y);
    object->m_pNodeEditPath->OnToolHover(event);
    object->m_nodeEditCursor = event.cursor;
    if (cursor)
        *cursor = event.cursor;
    if (action)
        *action = event.action;
    return TRUE;
}

// The event lives only for this call and its cursor is not kept, so the stored code stays that of
// the last hover.
BOOL C_VectorObject::NodeEditButtonDown(double zoom, int x, int y, int, int, int) {
    C_VectorObject* object = InnermostAttached();
    if (!object->m_pNodeEditPath)
        return FALSE;
    C_PathToolEvent event;
    InitEditEvent(event, zoom, x, y);
    object->m_pNodeEditPath->OnToolButtonDown(event);
    return TRUE;
}

BOOL C_VectorObject::NodeEditDrag(double zoom, int x, int y) {
    C_VectorObject* object = InnermostAttached();
    if (!object->m_pNodeEditPath)
        return FALSE;
    C_PathToolEvent event;
    InitEditEvent(event, zoom, x, y);
    object->m_pNodeEditPath->OnToolDrag(event);
    return TRUE;
}

BOOL C_VectorObject::NodeEditButtonUp(double zoom, int x, int y) {
    C_VectorObject* object = InnermostAttached();
    if (!object->m_pNodeEditPath)
        return FALSE;
    C_PathToolEvent event;
    InitEditEvent(event, zoom, x, y);
    object->m_pNodeEditPath->OnToolButtonUp(event);
    return TRUE;
}

// Dragging and moving draw the objects' outlines in place of the frame. The result is 0 only in
// the properties mode, where nothing is drawn.
int C_VectorObject::DrawSelectionFrame(CDC* dc, int left, int top, int right, int bottom, double zoom) {
    if (m_editMode == kObjectEditDrag || m_editMode == kObjectEditMove)
        return DrawEditOutline(dc, left, top, right, bottom, zoom);
    if (m_editMode == kObjectEditProperties)
        return 0;
    DrawRectOutline(dc, FrameRect(m_bounds, 3, zoom), false, kFrameColor, kFrameBackground, PS_DASHDOT);
    // The active child gets its own dotted frame only among several children. The index is checked
    // before it is used, and an empty slot is skipped.
    if (m_childCount > 1 && IsValidIndex(&m_activeChild) && m_pChildren[m_activeChild])
        DrawRectOutline(dc, FrameRect(m_pChildren[m_activeChild]->GetBounds(), 1, zoom), false, kFrameColor,
                        kFrameBackground, PS_DOT);
    return 1;
}

// Passes the call down to each child and ignores their results; with no children it draws nothing
// and still returns 1.
int C_VectorObject::DrawEditOutline(CDC* dc, int left, int top, int right, int bottom, double zoom) {
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->DrawEditOutline(dc, left, top, right, bottom, zoom);
    return 1;
}
