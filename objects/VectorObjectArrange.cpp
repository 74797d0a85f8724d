// C_VectorObject: the arrangement of a selection's children — aligning their
// edges, spacing them evenly, tiling them one against the next and placing
// them in the image.
#include <algorithm>
#include <cmath>
#include <vector>

#include "objects/ObjectKind.h"
#include "objects/VectorObject.h"

namespace {

// A coordinate of the rectangle by edge; 0 for an unknown edge.
int EdgeOfRect(const RECT& r, int edge) {
    // The centre cases add half the extent to the near edge, and the integer division drops the
    // fraction: left 10 and right 15 give 10 + 5 / 2 = 12.
    switch (edge) {
        case kObjectEdgeLeft:
            return r.left;
        case kObjectEdgeRight:
            return r.right;
        case kObjectEdgeTop:
            return r.top;
        case kObjectEdgeBottom:
            return r.bottom;
        case kObjectEdgeCentreX:
            return r.left + (r.right - r.left) / 2;
        case kObjectEdgeCentreY:
            return r.top + (r.bottom - r.top) / 2;
        default:
            return 0;
    }
}

// The children in the order of their positions along x (byX) or y. Equal
// positions keep their index order.
std::vector<C_VectorObject*> ChildrenByPosition(const C_VectorObject& group, bool byX) {
    std::vector<C_VectorObject*> sorted;
    sorted.reserve(static_cast<size_t>(group.GetCount()));
    for (int i = 0; i < group.GetCount(); ++i)
        sorted.push_back(group.GetChild(i));
    // Positions decide the order here, not centres. The sort is stable, so children at the same
    // coordinate keep a repeatable order and repeated spacing or tiling does not swap them.
    std::stable_sort(sorted.begin(), sorted.end(), [byX](const C_VectorObject* a, const C_VectorObject* b) {
        const POINT pa = PositionOf(*a);
        const POINT pb = PositionOf(*b);
        return byX ? pa.x < pb.x : pa.y < pb.y;
    });
    return sorted;
}

// The centre of the object's bounds along x (acrossX) or y.
int CentreAlong(const C_VectorObject& object, bool acrossX) {
    return EdgeOfRect(object.GetBounds(), acrossX ? kObjectEdgeCentreX : kObjectEdgeCentreY);
}

// One direction of SpaceEvenly: the inner objects' centres evenly between
// those of the first and the last.
void SpaceAlong(const C_VectorObject& group, bool acrossX) {
    // Needs at least two children, since front() and back() are undefined on an empty list and n -
    // 1 is the divisor below. SpaceEvenly guarantees three. The first and last objects stay where
    // they are.
    const std::vector<C_VectorObject*> sorted = ChildrenByPosition(group, acrossX);
    const int n = static_cast<int>(sorted.size());
    const int start = CentreAlong(*sorted.front(), acrossX);
    const int span = CentreAlong(*sorted.back(), acrossX) - start;
    for (int i = 1; i < n - 1; ++i) {
        // The product is taken in double, so a large span cannot overflow int. With four children
        // and outer centres at 0 and 100, the inner targets are 33 and 66. Each target is computed
        // from start, so rounding errors do not add up from one child to the next.
        const int target = start + static_cast<int>(std::trunc(static_cast<double>(i) * span / (n - 1)));
        const int delta = target - CentreAlong(*sorted[static_cast<size_t>(i)], acrossX);
        if (acrossX)
            sorted[static_cast<size_t>(i)]->MoveBy(delta, 0);
        else
            sorted[static_cast<size_t>(i)]->MoveBy(0, delta);
    }
}

}  // namespace

// An object without children answers for its own bounds, a group for those of its active child. A
// missing active child gives 0, which a caller cannot tell from a real coordinate of 0.
int C_VectorObject::GetActiveEdge(int edge) const {
    if (m_childCount == 0)
        return EdgeOfRect(m_bounds, edge);
    const C_VectorObject* active = GetChild(m_activeChild);
    return active ? EdgeOfRect(active->GetBounds(), edge) : 0;
}

// Moves the object without resizing it: the wanted edge is converted into a new left or top
// position, which goes to SetPosition. An unknown edge passes the current position on unchanged.
int C_VectorObject::SetEdge(int edge, int value) {
    const RECT b = GetBounds();
    POINT at{0, 0};
    // Starting from the current position keeps the axis that the edge does not concern.
    GetPosition(&at);
    switch (edge) {
        case kObjectEdgeLeft:
            at.x = value;
            break;
        case kObjectEdgeRight:
            // This is value minus the width. With left 20, right 50 and value 100 the new left is
            // 70, which puts the right edge at 100.
            at.x = b.left + value - b.right;
            break;
        case kObjectEdgeTop:
            at.y = value;
            break;
        case kObjectEdgeBottom:
            at.y = b.top + value - b.bottom;
            break;
        case kObjectEdgeCentreX:
            // Halves the width just as EdgeOfRect does, so reading the centre back gives value
            // even for an odd width.
            at.x = value - (b.right - b.left) / 2;
            break;
        case kObjectEdgeCentreY:
            at.y = value - (b.bottom - b.top) / 2;
            break;
        default:
            break;
    }
    return SetPosition(at.x, at.y);
}

// Every child is moved on its own to the same coordinate, so the distances between them along that
// axis are not kept. An object without children moves itself, and the loop then has nothing to do.
int C_VectorObject::AlignChildren(int edge, int value) {
    if (m_childCount == 0)
        SetEdge(edge, value);
    for (int i = 0; i < m_childCount; ++i)
        m_pChildren[i]->SetEdge(edge, value);
    return UpdateBounds();
}

void C_VectorObject::SpaceEvenly(int kind) {
    // The two passes are independent: the first changes only x and the second only y, each with
    // its own sorting.
    if (kind == kObjectSpaceBoth) {
        SpaceEvenly(kObjectSpaceAcross);
        SpaceEvenly(kObjectSpaceDown);
        return;
    }
    // With fewer than three children there is no inner object to move.
    if (m_childCount < 3 || (kind != kObjectSpaceAcross && kind != kObjectSpaceDown))
        return;
    SpaceAlong(*this, kind == kObjectSpaceAcross);
    UpdateBounds();
}

// The edge names the side of ref on which this object goes. Its opposite edge is made to touch ref
// there, and it is then centred on ref along the other axis.
void C_VectorObject::PlaceNextTo(int edge, const C_VectorObject* ref) {
    if (!ref)
        return;
    const RECT r = ref->GetBounds();
    switch (edge) {
        case kObjectEdgeLeft:
            SetEdge(kObjectEdgeRight, r.left);
            break;
        case kObjectEdgeRight:
            SetEdge(kObjectEdgeLeft, r.right);
            break;
        case kObjectEdgeTop:
            SetEdge(kObjectEdgeBottom, r.top);
            break;
        case kObjectEdgeBottom:
            SetEdge(kObjectEdgeTop, r.bottom);
            break;
        default:
            // Centre edges and unknown values leave here, before the centring step, so the object
            // does not move at all.
            return;
    }
    if (edge == kObjectEdgeLeft || edge == kObjectEdgeRight)
        SetEdge(kObjectEdgeCentreY, EdgeOfRect(r, kObjectEdgeCentreY));
    else
        SetEdge(kObjectEdgeCentreX, EdgeOfRect(r, kObjectEdgeCentreX));
}

// The child at one end stays put and the others are chained to it. PlaceNextTo also centres each
// on its neighbour, so the children end up in one row or column.
void C_VectorObject::Tile(int edge) {
    if (m_childCount < 2)
        return;
    const bool byX = edge == kObjectEdgeLeft || edge == kObjectEdgeRight;
    const std::vector<C_VectorObject*> sorted = ChildrenByPosition(*this, byX);
    const size_t n = sorted.size();
    switch (edge) {
        // Each neighbour has its final place before the next child reads its bounds. With widths
        // 10, 20 and 30 and the first at 0, the children cover 0 to 10, 10 to 30 and 30 to 60.
        case kObjectEdgeRight:
        case kObjectEdgeBottom:
            // From the first forwards, each after the previous one.
            for (size_t i = 1; i < n; ++i)
                sorted[i]->PlaceNextTo(edge, sorted[i - 1]);
            break;
        // The index is tested before it is decremented, so the unsigned counter ends cleanly at 0.
        // For three children it takes the values 1 and 0, and the last child is the anchor.
        case kObjectEdgeLeft:
        case kObjectEdgeTop:
            // From the last backwards, each before the one after it.
            for (size_t i = n - 1; i-- > 0;)
                sorted[i]->PlaceNextTo(edge, sorted[i + 1]);
            break;
        default:
            break;
    }
    UpdateBounds();
}

// Aligns each child separately with the given rectangle, not the selection as a block, so a corner
// placement puts all children into that corner. The corner and centre cases need two calls because
// each one moves along a single axis.
void C_VectorObject::PositionInImage(int where, int l, int t, int r, int b) {
    const int cx = l + (r - l) / 2;
    const int cy = t + (b - t) / 2;
    switch (where) {
        case kObjectPlaceRight:
            AlignChildren(kObjectEdgeRight, r);
            break;
        case kObjectPlaceTop:
            AlignChildren(kObjectEdgeTop, t);
            break;
        case kObjectPlaceBottom:
            AlignChildren(kObjectEdgeBottom, b);
            break;
        case kObjectPlaceTopLeft:
            AlignChildren(kObjectEdgeLeft, l);
            AlignChildren(kObjectEdgeTop, t);
            break;
        case kObjectPlaceTopRight:
            AlignChildren(kObjectEdgeRight, r);
            AlignChildren(kObjectEdgeTop, t);
            break;
        case kObjectPlaceBottomLeft:
            AlignChildren(kObjectEdgeLeft, l);
            AlignChildren(kObjectEdgeBottom, b);
            break;
        case kObjectPlaceBottomRight:
            AlignChildren(kObjectEdgeRight, r);
            AlignChildren(kObjectEdgeBottom, b);
            break;
        case kObjectPlaceCentreY:
            AlignChildren(kObjectEdgeCentreY, cy);
            break;
        case kObjectPlaceCentreX:
            AlignChildren(kObjectEdgeCentreX, cx);
            break;
        case kObjectPlaceCentre:
            AlignChildren(kObjectEdgeCentreY, cy);
            AlignChildren(kObjectEdgeCentreX, cx);
            break;
        // An unknown placement is treated as left.
        case kObjectPlaceLeft:
        default:
            AlignChildren(kObjectEdgeLeft, l);
            break;
    }
}
