// Outline objects: corners and the corner transform, moves, drags, edit
// modes and bounds.

#include <cmath>
#include <cstdlib>

#include "image/Vector2.h"
#include "objects/BezierPath.h"
#include "objects/NodeEditPath.h"
#include "objects/ObjectKind.h"
#include "objects/OutlineObject.h"

namespace {

// The contour's pixel size: its bounds hold the last column and row.
int ContourPixelWidth(const RECT& r) {
    // Left 10 and right 19 hold ten columns: 19 - 10 + 1.
    return r.right - r.left + 1;
}

int ContourPixelHeight(const RECT& r) {
    return r.bottom - r.top + 1;
}

}  // namespace

void C_OutlineObject::ResetCorners() {
    const RECT& r = m_contourBounds;
    m_corners[0] = {r.left, r.top};
    m_corners[1] = {r.right + 1, r.top};
    m_corners[2] = {r.right + 1, r.bottom + 1};
    m_corners[3] = {r.left, r.bottom + 1};
}

// Only stores the points. The outline and the images keep their old shape until the transform is
// applied.
void C_OutlineObject::SetCornerPoints(const POINT corners[4]) {
    for (int i = 0; i < 4; ++i) {
        m_corners[i] = corners[i];
    }
}

BOOL C_OutlineObject::ResetCornersFromOutline() {
    if (!m_contourPath.CopyFrom(m_outlinePath)) {
        return FALSE;
    }
    RECT bounds{};
    if (!m_contourPath.GetBounds(&bounds)) {
        return FALSE;
    }
    // Contour, bounds and corners must change together: the corners are read against these bounds,
    // and only a matching set stands for an untransformed object.
    m_contourBounds = bounds;
    ResetCorners();
    return TRUE;
}

BOOL C_OutlineObject::ApplyTransformToOutline() {
    // Each transform starts again from the contour, not from the last outline, so rounding does
    // not build up over repeated changes.
    if (!m_outlinePath.CopyFrom(m_contourPath)) {
        return FALSE;
    }
    const RECT& r = m_contourBounds;
    m_outlinePath.DistortToQuad(m_corners, r.left, r.top, r.right, r.bottom, m_contourPath, TRUE);
    return TRUE;
}

RECT* C_OutlineObject::GetOutlineBounds(RECT* out) {
    RECT bounds{0, 0, 0, 0};
    m_outlinePath.GetBounds(&bounds);
    *out = bounds;
    return out;
}

// Must run before a series of TransformCorners calls, which map these saved corners and not the
// current ones. Each step of a mouse drag can then pass its whole transformation instead of the
// difference from the step before.
void C_OutlineObject::SaveCorners() {
    for (int i = 0; i < 4; ++i) {
        m_savedCorners[i] = m_corners[i];
    }
    if (C_VectorObject* attached = GetAttachedObject()) {
        attached->SaveCorners();
    }
}

BOOL C_OutlineObject::TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1,
                                       int y1, int x2, int y2, int x3, int y3) {
    // The attached object goes first; if it refuses, this object's corners are still untouched.
    if (C_VectorObject* attached = GetAttachedObject()) {
        if (!attached->TransformCorners(render, l, t, r, b, x0, y0, x1, y1, x2, y2, x3, y3)) {
            return FALSE;
        }
    }
    // The saved corners are packed into a path of four nodes, so that they pass through the same
    // rectangle-to-quad mapping that distorts outlines.
    C_CompoundPath source;
    if (!source.AddEmptySubPath()) {
        return FALSE;
    }
    C_BezierPath* sub = source.GetFirstSubPath();
    if (!sub->AllocNodes(4, TRUE)) {
        return FALSE;
    }
    for (int i = 0; i < 4; ++i) {
        sub->GetNodes()[i].x = m_savedCorners[i].x;
        sub->GetNodes()[i].y = m_savedCorners[i].y;
    }
    // The mapping reads one path and writes another, hence the second copy of the four nodes.
    C_CompoundPath mapped;
    if (!mapped.CopyFrom(source)) {
        return FALSE;
    }
    const POINT quad[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    mapped.DistortToQuad(quad, l, t, r, b, source, TRUE);
    const C_BezierNode* nodes = mapped.GetFirstSubPath()->GetNodes();
    for (int i = 0; i < 4; ++i) {
        m_corners[i] = {nodes[i].x, nodes[i].y};
    }
    // Without render only the outline follows the new corners; the images keep their former look
    // until a later render.
    return render ? TransformAndRender() : ApplyTransformToOutline();
}

// Offsets count from the images' top-left, not from corner 0: origin (8, 8) and corner 0 at (10,
// 10) give (2, 2). Null pointers are skipped, so a caller can ask for single corners.
void C_OutlineObject::GetCorners(POINT* p0, POINT* p1, POINT* p2, POINT* p3) {
    POINT* out[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i) {
        if (out[i]) {
            *out[i] = {m_corners[i].x - m_origin.x, m_corners[i].y - m_origin.y};
        }
    }
}

BOOL C_OutlineObject::SetSize(int w, int h) {
    // Corner 0 is the anchor. The other three are laid out as an upright rectangle, so a rotation
    // or distortion is lost.
    const POINT c0 = m_corners[0];
    m_corners[1] = {c0.x + w, c0.y};
    m_corners[2] = {c0.x + w, c0.y + h};
    m_corners[3] = {c0.x, c0.y + h};
    return TransformAndRender();
}

BOOL C_OutlineObject::MakeSameSize(C_VectorObject* ref, int kind) {
    if (!ref) {
        return FALSE;
    }
    POINT relative[4] = {};
    ref->GetCorners(&relative[0], &relative[1], &relative[2], &relative[3]);
    for (int i = 0; i < 4; ++i) {
        if (kind == 0 || kind == 2) {
            // With this origin at x 50, relative values of 3 and 43 become 53 and 93. Kind 0
            // leaves the y coordinates alone, and kind 1 the x.
            m_corners[i].x = m_origin.x + relative[i].x;
        }
        if (kind == 1 || kind == 2) {
            m_corners[i].y = m_origin.y + relative[i].y;
        }
    }
    return TransformAndRender();
}

BOOL C_OutlineObject::IsTransformed() {
    if (C_VectorObject* attached = GetAttachedObject()) {
        return attached->IsTransformed();
    }
    // For contour bounds from 0 to 99 and corner 0 at (20, 30), the object counts as untransformed
    // when corner 1 is (120, 30).
    const POINT untransformed = {m_corners[0].x + ContourPixelWidth(m_contourBounds), m_corners[0].y};
    return m_corners[1].x == untransformed.x && m_corners[1].y == untransformed.y ? FALSE : TRUE;
}

int C_OutlineObject::RemoveTransformation() {
    if (C_VectorObject* attached = GetAttachedObject()) {
        if (!attached->RemoveTransformation()) {
            return FALSE;
        }
        return TransformAndRender();
    }
    // The object goes back to its contour's size where it now stands: corner 0 keeps its place and
    // is not reset to the contour's position.
    const POINT c0 = m_corners[0];
    const int w = ContourPixelWidth(m_contourBounds);
    const int h = ContourPixelHeight(m_contourBounds);
    m_corners[1] = {c0.x + w, c0.y};
    m_corners[2] = {c0.x + w, c0.y + h};
    m_corners[3] = {c0.x, c0.y + h};
    return TransformAndRender();
}

int C_OutlineObject::RestoreAspectRatio() {
    if (C_VectorObject* attached = GetAttachedObject()) {
        if (!attached->RestoreAspectRatio()) {
            return FALSE;
        }
        return TransformAndRender();
    }
    const Vector2 c0(m_corners[0].x, m_corners[0].y);
    const Vector2 c1(m_corners[1].x, m_corners[1].y);
    const Vector2 v = c1.Difference(c0);
    // The top edge keeps its length and direction, and only the height is derived from it. A
    // contour of 100 by 50 with corners (0, 0) and (120, 160) has an edge of length 200 and so
    // gets height 100.
    const double height = static_cast<int>(static_cast<double>(ContourPixelHeight(m_contourBounds)) *
                                           v.Length() / ContourPixelWidth(m_contourBounds));
    // v turned a quarter clockwise on screen: down for a left-to-right top edge.
    Vector2 u(-v.y, v.x);
    // In that example u is (-160, 120), shortened to (-80, 60); corner 2 becomes (40, 220) and
    // corner 3 (-80, 60).
    u.SetLength(height);
    m_corners[2] = c1.Sum(u).ToIntPoint();
    m_corners[3] = c0.Sum(u).ToIntPoint();
    return TransformAndRender();
}

BOOL C_OutlineObject::ToggleInvertContour() {
    return SetInvertContour(IsContourInverted() ? FALSE : TRUE);
}

BOOL C_OutlineObject::SetInvertContour(BOOL inverted) {
    // Both values are brought to TRUE or FALSE first, so that any other nonzero argument still
    // equals a set flag.
    const BOOL flag = inverted ? TRUE : FALSE;
    if (flag == (IsContourInverted() ? TRUE : FALSE)) {
        return TRUE;
    }
    m_invertedContour = flag;
    // The flag and the node direction of the contour must stay in step, which is why an unchanged
    // flag returns above. The outline takes over the new direction when it is made again from the
    // contour.
    m_contourPath.Reverse();
    return TransformAndRender();
}

// Moves ----------------------------------------------------------------------

int C_OutlineObject::SetPosition(int x, int y) {
    // Outline, corners and origin shift by the same amount, so the images remain valid and nothing
    // is rendered. The attached object is not moved here; MoveTo does that.
    const int dx = x - m_origin.x;
    const int dy = y - m_origin.y;
    m_outlinePath.Offset(dx, dy);
    for (POINT& c : m_corners) {
        c.x += dx;
        c.y += dy;
    }
    m_origin = {x, y};
    return UpdateBounds();
}

int C_OutlineObject::MoveTo(int x, int y) {
    // The distance has to be taken before SetPosition overwrites m_origin, as the attached object
    // needs it afterwards.
    const int dx = x - m_origin.x;
    const int dy = y - m_origin.y;
    SetPosition(x, y);
    if (C_VectorObject* attached = GetAttachedObject()) {
        attached->MoveBy(dx, dy);
    }
    // SetPosition already updated the bounds, but with the attached object still in its old place;
    // this call joins them again after its move.
    return UpdateBounds();
}

int C_OutlineObject::MoveBy(int dx, int dy) {
    SetPosition(m_origin.x + dx, m_origin.y + dy);
    return UpdateBounds();
}

POINT* C_OutlineObject::GetPosition(POINT* position) const {
    *position = m_origin;
    return position;
}

int C_OutlineObject::DragTo(int x0, int y0, int x1, int y1, int arg) {
    // The distance runs from the start of the drag and is added to the unmoved origin, so repeated
    // calls do not add up. Origin (40, 40) dragged from (100, 100) to (130, 90) gives (70, 30).
    m_dragPosition = {m_origin.x + (x1 - x0), m_origin.y + (y1 - y0)};
    if (C_VectorObject* attached = GetAttachedObject()) {
        attached->DragTo(x0, y0, x1, y1, arg);
    }
    return TRUE;
}

void C_OutlineObject::SetEditModeRaw(int mode) {
    if (C_VectorObject* attached = GetAttachedObject()) {
        attached->SetEditModeRaw(mode);
    }
    const int current = m_editMode;
    if (mode != kObjectEditNone) {
        m_editMode = mode;
        if (mode == kObjectEditDrag || mode == kObjectEditMove) {
            // Starting from the origin makes a drag that ends without any DragTo a move by
            // nothing.
            m_dragPosition = m_origin;
        }
        return;
    }
    // Only a direct change from drag or move to none makes the drag position final. SetPosition is
    // used rather than MoveTo because the attached object has settled its own position in the call
    // above; MoveTo would shift it a second time.
    if (current == kObjectEditDrag || current == kObjectEditMove) {
        SetPosition(m_dragPosition.x, m_dragPosition.y);
    }
    m_editMode = kObjectEditNone;
}

int C_OutlineObject::SetEditMode(int mode) {
    SetEditModeRaw(mode);
    return TRUE;
}

int C_OutlineObject::UpdateBoundsEx(int which, BOOL setMode, int mode) {
    // The mode comes first, since leaving a drag moves the object and the bounds must be taken
    // after that. A value of which other than 0 or 1 updates no further bounds.
    if (setMode) {
        SetEditMode(mode);
    }
    if (which == 0) {
        return UpdateBounds();
    }
    if (which == 1) {
        return UpdateDragBounds();
    }
    return TRUE;
}

// Bounds ---------------------------------------------------------------------

void C_OutlineObject::GetImageSize(int* w, int* h) const {
    int width = 0;
    int height = 0;
    if (m_image.IsValid()) {
        m_image.GetSize(width, height);
    }
    if (w) {
        *w = width;
    }
    if (h) {
        *h = height;
    }
}

int C_OutlineObject::UpdateBounds() {
    int w = 0;
    int h = 0;
    GetImageSize(&w, &h);
    const CRect imageRect(m_origin.x, m_origin.y, m_origin.x + w, m_origin.y + h);
    if (C_VectorObject* attached = GetAttachedObject()) {
        m_imageRect = imageRect;
        // The attached object's bounds have to be fresh before they are joined with the image
        // rectangle.
        attached->UpdateBounds();
        CRect united;
        united.UnionRect(imageRect, attached->GetBounds());
        m_bounds = united;
        return TRUE;
    }
    // During node editing the bounds follow the edit path, whose nodes may lie outside the images.
    // m_imageRect keeps its last value meanwhile.
    if (C_NodeEditPath* edited = GetNodeEditPath()) {
        RECT editBounds{0, 0, 0, 0};
        edited->GetEditBounds(&editBounds);
        m_bounds = editBounds;
        return TRUE;
    }
    m_imageRect = imageRect;
    m_bounds = imageRect;
    return TRUE;
}

int C_OutlineObject::UpdateDragBounds() {
    int w = 0;
    int h = 0;
    GetImageSize(&w, &h);
    CRect dragRect(m_dragPosition.x, m_dragPosition.y, m_dragPosition.x + w, m_dragPosition.y + h);
    // Stored before the union below, so it covers this object's own images only, while
    // m_dragBounds takes in the attached object too.
    m_dragImageRect = dragRect;
    if (C_VectorObject* attached = GetAttachedObject()) {
        attached->UpdateDragBounds();
        // The rectangle is both source and target of the union, so a copy serves as the source.
        dragRect.UnionRect(CRect(dragRect), attached->GetDragBounds());
    }
    m_dragBounds = dragRect;
    return TRUE;
}
