// C_VectorObject: what a group does with the requests it hands to its
// children — moves, sizes, rendering, edit modes and bounds.
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

#include "objects/VectorObject.h"

namespace {

// The wait cursor while every object is transformed.
class WaitCursorScope {
public:
    // Qt's override cursor needs an application object. The answer is stored so that the
    // destructor pops the cursor exactly when one was pushed.
    WaitCursorScope() : m_shown(QGuiApplication::instance() != nullptr) {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursorScope() {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and unbalance Qt's cursor stack.
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    bool m_shown;
};

// How far around an object a view repaints it (its frame, its handles).
constexpr int kRepaintMargin = 32;

// In these two modes the drag bounds, not the normal bounds, tell where the object is shown.
bool IsDragMode(int mode) {
    return mode == kObjectEditDrag || mode == kObjectEditMove;
}

}  // namespace

void C_VectorObject::UniteRect(RECT* into, const RECT& rect, bool first) {
    // The first rectangle replaces the target. Otherwise a start value of zeros would join in, and
    // a single child from 50 to 80 would give bounds from 0 to 80.
    if (first) {
        *into = rect;
        return;
    }
    into->left = std::min(into->left, rect.left);
    into->top = std::min(into->top, rect.top);
    into->right = std::max(into->right, rect.right);
    into->bottom = std::max(into->bottom, rect.bottom);
}

BOOL C_VectorObject::GetClipboardDIBs(std::vector<BYTE>* dib, std::vector<BYTE>* mask) {
    C_VectorObject* leaf = GetActiveLeaf();
    // GetActiveLeaf can return this object itself, and forwarding to it would then recurse without
    // end.
    return leaf != this ? leaf->GetClipboardDIBs(dib, mask) : FALSE;
}

void C_VectorObject::SetFileVersion(int version) {
    m_fileVersion = version;
}

// Keeps each child's offset from the group's corner. With the bounds at 10, a child at 25 and x =
// 100, the child goes to 100 + 25 - 10 = 115.
int C_VectorObject::MoveTo(int x, int y) {
    const RECT bounds = m_bounds;
    for (int i = 0; i < m_childCount; ++i) {
        C_VectorObject* child = m_pChildren[i];
        POINT at{0, 0};
        child->GetPosition(&at);
        child->MoveTo(x + at.x - bounds.left, y + at.y - bounds.top);
    }
    return UpdateBounds();
}

BOOL C_VectorObject::IsTransformed() {
    return IsSingleLeaf() ? m_pChildren[0]->IsTransformed() : FALSE;
}

int C_VectorObject::RemoveTransformation() {
    if (!IsTransformed())
        return FALSE;
    // IsTransformed answers TRUE for a group only through its single leaf, so child 0 exists here.
    const int result = m_pChildren[0]->RemoveTransformation();
    UpdateBounds();
    return result;
}

int C_VectorObject::RestoreAspectRatio() {
    if (!IsTransformed())
        return FALSE;
    const int result = m_pChildren[0]->RestoreAspectRatio();
    UpdateBounds();
    return result;
}

void C_VectorObject::UpdateAdjustmentTables() {
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->UpdateAdjustmentTables();
}

int C_VectorObject::GetType() const {
    return m_kind;
}

C_VectorObject* C_VectorObject::CreateCurvesCopy() {
    return Clone();
}

int C_VectorObject::CountConvertibleChars() {
    return 0;
}

BOOL C_VectorObject::CanNodeEdit() {
    return IsSingleLeaf() ? m_pChildren[0]->CanNodeEdit() : FALSE;
}

BOOL C_VectorObject::BeginNodeEdit() {
    return CanNodeEdit() ? m_pChildren[0]->BeginNodeEdit() : FALSE;
}

BOOL C_VectorObject::EndNodeEdit() {
    // The count is tested separately because IsNodeEdited can also be TRUE through this object's
    // own path, with no child to forward to.
    if (m_childCount == 0 || !IsNodeEdited())
        return FALSE;
    return m_pChildren[0]->EndNodeEdit();
}

// Walks down instead of asking the children: through groups with a single leaf to that child, and
// otherwise from an object to its attached object, until a path is found or the chain ends.
BOOL C_VectorObject::IsNodeEdited() {
    C_VectorObject* object = this;
    while (object) {
        if (object->IsSingleLeaf()) {
            object = object->m_pChildren[0];
            continue;
        }
        if (object->m_pNodeEditPath)
            return TRUE;
        object = object->m_pAttached.get();
    }
    return FALSE;
}

void C_VectorObject::GetCorners(POINT* p0, POINT* p1, POINT* p2, POINT* p3) {
    C_VectorObject* leaf = GetActiveLeaf();
    // Without an active leaf the four points are left as the caller set them, so they should be
    // initialised.
    if (leaf != this)
        leaf->GetCorners(p0, p1, p2, p3);
}

// Stops at the first child that fails. Those already resized stay so, which is why the bounds are
// refreshed in either case.
BOOL C_VectorObject::MakeSameSize(C_VectorObject* ref, int kind) {
    BOOL ok = TRUE;
    for (int i = 0; i < m_childCount && ok; ++i)
        ok = m_pChildren[i]->MakeSameSize(ref, kind);
    UpdateBounds();
    return ok;
}

// Each child's corners mapped from its bounds onto the rectangle that
// newRect gives for those bounds; the first failure stops.
template <typename NewRect>
static BOOL ResizeChildren(C_VectorObject& group, NewRect newRect) {
    BOOL ok = TRUE;
    for (int i = 0; i < group.GetCount() && ok; ++i) {
        C_VectorObject* child = group.GetChild(i);
        const RECT b = child->GetBounds();
        const RECT to = newRect(*child, b);
        // The corners are saved anew for each child, so that the transformation starts from its
        // present state and not from an earlier drag.
        child->SaveCorners();
        // The target corners run clockwise from the top left: top left, top right, bottom right,
        // bottom left. Another order would flip or twist the child.
        ok = child->TransformCorners(TRUE, b.left, b.top, b.right, b.bottom, to.left, to.top, to.right,
                                     to.top, to.right, to.bottom, to.left, to.bottom);
        if (ok)
            child->Update();
    }
    group.UpdateBounds();
    return ok;
}

// Kind 0 takes over the width only, 1 the height only, and other values both. The top left corner
// stays in place. Without an active child nothing changes.
BOOL C_VectorObject::MakeSameSizeAsActive(int kind) {
    const C_VectorObject* active = GetChild(m_activeChild);
    if (!active)
        return FALSE;
    // The size is taken before the loop, which also passes over the active child itself.
    const RECT a = active->GetBounds();
    const int w = a.right - a.left;
    const int h = a.bottom - a.top;
    return ResizeChildren(*this, [&](C_VectorObject& child, const RECT& b) {
        switch (kind) {
            case 0:
                return RECT{b.left, b.top, b.left + w, b.bottom};
            case 1:
                return RECT{b.left, b.top, b.right, b.top + h};
            default: {
                POINT at{0, 0};
                child.GetPosition(&at);
                return RECT{at.x, at.y, at.x + w, at.y + h};
            }
        }
    });
}

// Gives every child the size w by h at its own position. The group as a whole is not scaled to
// that size.
BOOL C_VectorObject::SetSize(int w, int h) {
    return ResizeChildren(*this, [&](C_VectorObject& child, const RECT&) {
        POINT at{0, 0};
        child.GetPosition(&at);
        return RECT{at.x, at.y, at.x + w, at.y + h};
    });
}

BOOL C_VectorObject::ToggleInvertContour() {
    BOOL ok = TRUE;
    for (int i = 0; i < m_childCount && ok; ++i)
        ok = m_pChildren[i]->ToggleInvertContour();
    UpdateBounds();
    return ok;
}

BOOL C_VectorObject::SetInvertContour(BOOL inverted) {
    BOOL ok = TRUE;
    for (int i = 0; i < m_childCount && ok; ++i)
        ok = m_pChildren[i]->SetInvertContour(inverted);
    UpdateBounds();
    m_invertedContour = inverted;
    return ok;
}

void C_VectorObject::Update() {
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->Update();
    if (m_pAttached)
        m_pAttached->Update();
}

void C_VectorObject::ReservedSlot1() {}

BOOL C_VectorObject::TransformAndRender() {
    for (int i = 0; i < m_childCount; ++i) {
        // The first failure ends the loop. Children before it are already rendered anew, so the
        // bounds are updated before leaving.
        if (!m_pChildren[i]->TransformAndRender()) {
            UpdateBounds();
            return FALSE;
        }
    }
    UpdateBounds();
    return TRUE;
}

BOOL C_VectorObject::Render() {
    for (int i = 0; i < m_childCount; ++i) {
        if (!m_pChildren[i]->Render()) {
            UpdateBounds();
            return FALSE;
        }
    }
    UpdateBounds();
    return TRUE;
}

BOOL C_VectorObject::SetOutlineBrush(const C_BrushDefinition* brush) {
    for (int i = 0; i < m_childCount; ++i) {
        if (!m_pChildren[i]->SetOutlineBrush(brush))
            return FALSE;
    }
    return TRUE;
}

// A hidden group hides all its children. They are composited in index order, and the result is the
// number of children, not of those that drew something.
int C_VectorObject::Composite(C_Image* image, C_Image* mask, const RECT* area, int step, int arg) {
    if (!m_visible)
        return 0;
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->Composite(image, mask, area, step, arg);
    return m_childCount;
}

int C_VectorObject::SetEditMode(int mode) {
    if (mode != kObjectEditNone) {
        m_editMode = mode;
        // Passes the mode down to all descendants and computes the drag bounds, which the repaint
        // rectangles use from now on.
        if (IsDragMode(mode))
            UpdateBoundsEx(1, TRUE, mode);
        return TRUE;
    }
    // Leaving a drag mode commits the move: each leaf goes to its drag position.
    if (IsDragMode(m_editMode))
        UpdateBoundsEx(0, TRUE, kObjectEditNone);
    // Cleared last, because the test above needs the mode that is being left.
    m_editMode = kObjectEditNone;
    return TRUE;
}

// The strongest answer among the children wins, and a group without children gives 0.
int C_VectorObject::HitTest(int x, int y, BOOL rect) {
    int best = 0;
    for (int i = 0; i < m_childCount; ++i)
        best = std::max(best, m_pChildren[i]->HitTest(x, y, rect));
    return best;
}

int C_VectorObject::DragTo(int x0, int y0, int x1, int y1, int arg) {
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->DragTo(x0, y0, x1, y1, arg);
    // Only the drag bounds follow the pointer. The normal bounds keep the old place until
    // SetEditMode leaves the drag mode.
    return UpdateDragBounds();
}

int C_VectorObject::UpdateBounds() {
    return UpdateBoundsEx(0, FALSE, 0);
}

int C_VectorObject::UpdateDragBounds() {
    return UpdateBoundsEx(1, FALSE, 0);
}

POINT* C_VectorObject::GetPosition(POINT* point) const {
    point->x = m_bounds.left;
    point->y = m_bounds.top;
    return point;
}

// Shifts all children by the same amount, so their arrangement is kept. With the bounds at 10 and
// x = 25, each moves by 15.
int C_VectorObject::SetPosition(int x, int y) {
    const int dx = x - m_bounds.left;
    const int dy = y - m_bounds.top;
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->MoveBy(dx, dy);
    return UpdateBounds();
}

int C_VectorObject::ReservedSlot2(int) {
    return 0;
}

int C_VectorObject::ReservedSlot3(int) {
    return 0;
}

// Goes on after a failure, unlike the render loops, so the path gets every outline that can be
// added while the result still reports the failure.
BOOL C_VectorObject::AppendOutlineTo(C_CompoundPath* path) {
    BOOL ok = TRUE;
    for (int i = 0; i < m_childCount; ++i) {
        if (!m_pChildren[i]->AppendOutlineTo(path))
            ok = FALSE;
    }
    return ok;
}

C_CompoundPath* C_VectorObject::GetContourPath() {
    return nullptr;
}

C_CompoundPath* C_VectorObject::GetOutlinePath() {
    return nullptr;
}

void C_VectorObject::SaveCorners() {
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->SaveCorners();
}

// All children are mapped from the same source rectangle, so the group is transformed as one
// piece. ResizeChildren instead calls this on each child with that child's own bounds.
BOOL C_VectorObject::TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1,
                                      int x2, int y2, int x3, int y3) {
    for (int i = 0; i < m_childCount; ++i) {
        if (!m_pChildren[i]->TransformCorners(render, l, t, r, b, x0, y0, x1, y1, x2, y2, x3, y3)) {
            UpdateBounds();
            return FALSE;
        }
    }
    UpdateBounds();
    return TRUE;
}

void C_VectorObject::ReservedSlot4() {}

int C_VectorObject::ReservedSlot5(int, int, int, int, int, int, int, int) {
    return 0;
}

void C_VectorObject::SetEditModeRaw(int mode) {
    m_editMode = mode;
}

int C_VectorObject::MoveBy(int dx, int dy) {
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->MoveBy(dx, dy);
    return UpdateBounds();
}

// Rebuilds one of the two rectangles from the children up: 0 selects the normal bounds, 1 the drag
// bounds. With setMode the edit mode is passed down on the same walk. An empty group ends with a
// rectangle of zeros.
int C_VectorObject::UpdateBoundsEx(int which, BOOL setMode, int mode) {
    if (which != 0 && which != 1)
        return FALSE;
    RECT united{0, 0, 0, 0};
    for (int i = 0; i < m_childCount; ++i) {
        C_VectorObject* child = m_pChildren[i];
        // The raw setter only stores the mode in a group. SetEditMode would start another walk
        // through the descendants from here.
        if (setMode)
            child->SetEditModeRaw(mode);
        // The child brings its own rectangle up to date first, since the union below reads it
        // directly.
        child->UpdateBoundsEx(which, setMode, mode);
        if (which == 1)
            child->UpdateDragBounds();
        UniteRect(&united, which == 0 ? child->m_bounds : child->m_dragBounds, i == 0);
    }
    (which == 0 ? m_bounds : m_dragBounds) = united;
    return TRUE;
}

BOOL C_VectorObject::GetObjectText(std::string*) const {
    return FALSE;
}

// ---- Bounds and positions -------------------------------------------------------

RECT C_VectorObject::GetInvalidRect() const {
    RECT r = IsDragMode(m_editMode) ? m_dragBounds : m_bounds;
    r.left -= kRepaintMargin;
    r.top -= kRepaintMargin;
    r.right += kRepaintMargin;
    r.bottom += kRepaintMargin;
    return r;
}

// During a drag this covers both the old place and the current one, so the old image is erased as
// well. Bounds from 0 to 100 and drag bounds from 50 to 150 give -32 to 182.
RECT C_VectorObject::GetRepaintRect() const {
    RECT r = GetInvalidRect();
    if (!IsDragMode(m_editMode))
        return r;
    r.left = std::min<LONG>(r.left, m_bounds.left - kRepaintMargin);
    r.top = std::min<LONG>(r.top, m_bounds.top - kRepaintMargin);
    r.right = std::max<LONG>(r.right, m_bounds.right + kRepaintMargin);
    r.bottom = std::max<LONG>(r.bottom, m_bounds.bottom + kRepaintMargin);
    return r;
}

// Has to run before TransformAll, which maps from the rectangle stored here. The bounds are
// refreshed first so that the stored rectangle fits the children whose corners are saved.
void C_VectorObject::SaveBoundsForDrag() {
    UpdateBounds();
    m_transformStartBounds = m_bounds;
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->SaveCorners();
}

BOOL C_VectorObject::TransformAll(BOOL render, int x0, int y0, int x1, int y1, int x2, int y2, int x3,
                                  int y3) {
    const WaitCursorScope wait;
    // The source is the rectangle from the start of the drag, not the current bounds, which change
    // with each call.
    const RECT& from = m_transformStartBounds;
    for (int i = 0; i < m_childCount; ++i) {
        if (!m_pChildren[i]->TransformCorners(render, from.left, from.top, from.right, from.bottom, x0, y0,
                                              x1, y1, x2, y2, x3, y3)) {
            UpdateBounds();
            return FALSE;
        }
    }
    UpdateBounds();
    return TRUE;
}

// Moves 10 units right and down, so that a duplicate does not lie exactly on its original.
void C_VectorObject::NudgeForDuplicate() {
    POINT at{0, 0};
    GetPosition(&at);
    SetPosition(at.x + 10, at.y + 10);
}

// Rounds like EdgeOfRect, so both agree on the centre of the same bounds.
POINT* C_VectorObject::GetCentre(POINT* point) const {
    point->x = m_bounds.left + (m_bounds.right - m_bounds.left) / 2;
    point->y = m_bounds.top + (m_bounds.bottom - m_bounds.top) / 2;
    return point;
}

// The move is relative, so the size does not matter. A centre at 40 and x = 100 give a shift of 60
// for every child.
void C_VectorObject::MoveCentreTo(int x, int y) {
    POINT centre{0, 0};
    GetCentre(&centre);
    MoveBy(x - centre.x, y - centre.y);
}
