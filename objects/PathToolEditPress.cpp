// The Path tool's press, drag and release: each carries out the action the
// hover chose, continuing from the path's copy of the press (the down event).

#include <cstdlib>
#include <memory>
#include <new>

#include "image/Image.h"
#include "objects/CompoundPath.h"

namespace {

// Pen-made nodes start selected with both handles shown, while freehand and magnetic points get
// state 0.
constexpr BYTE kNewNodeState =
    C_BezierNode::kSelected | C_BezierNode::kInHandleShown | C_BezierNode::kOutHandleShown;

C_BezierNode MakeNode(int x, int y, BYTE state, BYTE type) {
    C_BezierNode n{};
    n.x = x;
    n.y = y;
    n.state = state;
    n.type = type;
    return n;
}

Vector2 ToVector(const C_NodeOffset& o) {
    return Vector2(o.dx, o.dy);
}

C_NodeOffset ToOffset(const Vector2& v) {
    return C_NodeOffset{CutToInt(v.x), CutToInt(v.y)};
}

// The subtraction is done in double, so far-apart coordinates cannot overflow an integer before
// CutToInt. A node at (100, 50) and a pointer at (130, 40) give (30, -10).
C_NodeOffset Between(const C_BezierNode& from, POINT to) {
    return C_NodeOffset{CutToInt(static_cast<double>(to.x) - from.x),
                        CutToInt(static_cast<double>(to.y) - from.y)};
}

bool IsZero(const C_NodeOffset& o) {
    return o.dx == 0 && o.dy == 0;
}

// Changes the kSmooth bit alone; other bits of the type, such as the run mark, must survive.
void SetSmooth(C_BezierNode& n, bool smooth) {
    n.type = static_cast<BYTE>(smooth ? (n.type | C_BezierNode::kSmooth) : (n.type & ~C_BezierNode::kSmooth));
}

// The other handle, opposite to the one given, at the kept length.
C_NodeOffset Opposite(const C_NodeOffset& handle, double length) {
    // A handle of (3, 4) and a length of 10 are negated to (-3, -4), then scaled to (-6, -8).
    return ToOffset(ToVector(handle).Negated().SetLength(length));
}

// A smooth node's dragged handle: the node stays smooth, its other handle
// opposite at the kept length, unless Alt makes it a corner.
void FollowSmooth(C_BezierNode& n, const C_NodeOffset& dragged, C_NodeOffset& other, bool alt,
                  double keptLength) {
    // The type is rewritten at each drag step, so holding Alt makes a corner and letting go makes
    // the node smooth again. While Alt is down the other handle stays as last set.
    SetSmooth(n, !alt);
    if (!alt) {
        other = Opposite(dragged, keptLength);
    }
}

// For the drag: whether the node is smooth, and the length of its handle
// that is to stay opposite the dragged one.
void KeepSmoothness(C_PathToolEvent& d, const C_BezierNode& n, const C_NodeOffset& kept) {
    // Records the type as it is at the call, so a press that turns the node into a corner must do
    // so before calling this.
    d.nodeWasSmooth = (n.type & C_BezierNode::kSmooth) ? 1 : 0;
    d.keptLength = ToVector(kept).Length();
}

// For the drag: the handles of the hit segment as they are, and whether the
// segment is straight.
void KeepSegment(C_PathToolEvent& d, const C_BezierNode* nodes) {
    // Both indices of the hit must be valid here. The saved handles are the fixed base from which
    // each drag step computes the bend.
    const C_BezierNode& first = nodes[d.hit.node];
    const C_BezierNode& second = nodes[d.hit.secondNode];
    d.savedOutHandle = ToVector(first.out);
    d.savedInHandle = ToVector(second.in);
    d.straightSegment = IsZero(first.out) && IsZero(second.in) ? 1 : 0;
}

// A new one-node sub-path, or null when out of memory.
C_BezierPath* NewOneNodePath(int x, int y, BYTE state) {
    // The unique_ptr frees the path if the append fails; on success, release hands ownership to
    // the caller.
    std::unique_ptr<C_BezierPath> p(new (std::nothrow) C_BezierPath);
    if (!p) {
        return nullptr;
    }
    const C_BezierNode node = MakeNode(x, y, state, C_BezierNode::kSmooth);
    if (!p->AppendNode(&node)) {
        return nullptr;
    }
    return p.release();
}

// Actions whose press works on the sub-path and node that the hover hit.
bool NeedsHitNode(int action) {
    // The press dereferences the hit sub-path for these actions without further checks, so a new
    // action that uses it must be listed here. The others make their own sub-path, work on
    // m_current or draw a marquee.
    switch (action) {
        case kPathActMagneticPickUp:
        case kPathActMagneticJoin:
        case kPathActFreehandPickUp:
        case kPathActMoveHandle:
        case kPathActMoveHandleTurning:
        case kPathActCloneSubPath:
        case kPathActMoveSegment:
        case kPathActInsertAnchor:
        case kPathActMoveAnchor:
        case kPathActRenewHandles:
        case kPathActRenewOutHandle:
        case kPathActCornerHandle:
        case kPathActDeleteAnchor:
        case kPathActPickUp:
        case kPathActJoin:
        case kPathActPullLastHandle:
        case kPathActDeleteEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Turns the action chosen by the hover into a first change of the path. The cases adjust d, the
// stored copy, so that its hit names the node or segment the drag is to work on; the caller's
// event receives the cursor and the accepted flag.
void C_CompoundPath::OnToolButtonDown(C_PathToolEvent& event) {
    SetHitRadius(event.zoom);
    m_previewActive = FALSE;
    // Set before the copy below, so that the first drag step measures its movement from the press
    // point.
    event.downX = event.lastX = event.x;
    event.downY = event.lastY = event.y;
    m_downEvent = event;
    C_PathToolEvent& d = m_downEvent;
    event.accepted = 1;
    event.cursor = 12;
    // The hover ran just before; a sub-path that is gone since is no target.
    if (NeedsHitNode(d.action) &&
        (!Contains(d.hit.subPath) || d.hit.node < 0 || d.hit.node >= d.hit.subPath->GetNodeCount())) {
        return;
    }
    // For actions outside NeedsHitNode this pointer is unchecked, and their cases must not
    // dereference it.
    C_BezierPath* s = d.hit.subPath;
    const auto fail = [&] {
        event.accepted = 0;
        d.accepted = 0;
    };
    switch (d.action) {
        case kPathActMagneticPickUp:
        case kPathActFreehandPickUp: {
            ClearSelection();
            const int countBefore = s->GetNodeCount();
            // New nodes are appended at the end, so a path picked up at its start is reversed
            // first. With 5 nodes, a hit on node 0 becomes node 4.
            if (d.hit.node == 0) {
                s->Reverse();
                d.hit.node = countBefore - 1;
            }
            s->GetNodes()[d.hit.node].out = C_NodeOffset{0, 0};
            if (d.action == kPathActMagneticPickUp) {
                m_current = s;
                s->SetRunMarks(FALSE);
                event.cursor = 14;
            } else {
                // This is the index the first dragged point will get: with 5 nodes present it is
                // 5. The release starts its curve fit there.
                d.freehandStart = countBefore;
                event.cursor = 13;
            }
            break;
        }
        case kPathActMagneticNew:
        case kPathActFreehandNew:
        case kPathActNewSubPath: {
            ClearSelection();
            const bool pen = d.action == kPathActNewSubPath;
            C_BezierPath* p = NewOneNodePath(event.x, event.y, pen ? kNewNodeState : 0);
            event.cursor = pen ? 12 : (d.action == kPathActMagneticNew ? 14 : 13);
            if (!p) {
                fail();
                break;
            }
            AddSubPath(p);
            // A freehand stroke is finished by the release, so it does not become the current
            // path. Pen and magnetic paths do, since later clicks go on adding to them.
            if (d.action != kPathActFreehandNew) {
                m_current = p;
            }
            if (pen) {
                p->SetSelected(TRUE);
            }
            // The hit is pointed at the new path, so that the drag pulls handles out of its single
            // node or appends freehand points to it.
            d.hit.subPath = p;
            d.hit.node = 0;
            d.freehandStart = 0;
            break;
        }
        // The press just starts the preview here; the segment itself is added on release, at the
        // point where the button comes up. The join and close actions below add theirs at once.
        case kPathActMagneticEdges:
            m_previewActive = TRUE;
            event.cursor = 1;
            break;
        case kPathActMagneticJoin:
        case kPathActMagneticClose:
            AddMagneticSegment(event);
            break;
        case kPathActMarqueeAdd:
        case kPathActMarquee:
            // Starting a marquee ends the path being drawn. The rectangle begins with no size:
            // elements 0 and 1 stay at the press point, and the drag moves 2 and 3.
            m_current = nullptr;
            m_marqueeActive = TRUE;
            m_marquee[0] = m_marquee[2] = event.x;
            m_marquee[1] = m_marquee[3] = event.y;
            break;
        case kPathActMoveHandle:
        case kPathActMoveHandleTurning:
        case kPathActCornerHandle: {
            C_BezierNode& n = s->GetNodes()[d.hit.node];
            // The press point is moved onto the node itself. The drag copies it into its event
            // before calling ConstrainToOctant, so the constraint works from the node and not from
            // where the handle was grabbed.
            d.downX = event.downX = n.x;
            d.downY = event.downY = n.y;
            // Must come before KeepSmoothness: with nodeWasSmooth then 0, the drag moves the
            // grabbed handle and leaves the other alone.
            if (d.action == kPathActCornerHandle) {
                SetSmooth(n, false);
            }
            // Handle 0 is the out handle, any other value the in handle. The length kept is that
            // of the handle not grabbed.
            KeepSmoothness(d, n, d.hit.handle == 0 ? n.in : n.out);
            const Vector2 grabbed = ToVector(d.hit.handle == 0 ? n.out : n.in);
            const Vector2 other = ToVector(d.hit.handle == 0 ? n.in : n.out);
            // The angle from the grabbed handle to the other one, needed when a corner's two
            // handles are turned together under Alt.
            d.handleAngle = grabbed.SignedAngleTo(other.x, other.y);
            break;
        }
        case kPathActCloneSubPath: {
            // The selection is cleared before copying because the drag moves selected nodes: the
            // copy should move and the original stay. If Clone returns null, the original is
            // selected and moved instead.
            ClearSelection();
            C_BezierPath* copy = s->Clone();
            C_BezierPath* moved = copy ? copy : s;
            moved->SelectAllNodes(TRUE);
            moved->SetSelected(TRUE);
            if (copy) {
                AddSubPath(copy);
            }
            break;
        }
        case kPathActMoveSegment: {
            // With Shift the existing selection is kept and this segment is added to it.
            if (!event.shift) {
                ClearSelection();
                s->SelectAllNodes(FALSE);
            }
            s->SetSelected(TRUE);
            s->SetCurrentSegment(d.hit.node, d.hit.secondNode, TRUE);
            KeepSegment(d, s->GetNodes());
            break;
        }
        case kPathActInsertAnchor: {
            ClearSelection();
            // ClearSelection has just deselected the path being drawn too, so it is selected
            // again.
            if (m_current) {
                m_current->SetSelected(TRUE);
            }
            s->SelectAllNodes(FALSE);
            s->SetSelected(TRUE);
            const C_BezierNode node = MakeNode(event.x, event.y, kNewNodeState, C_BezierNode::kSmooth);
            // The new node goes right after the first node of the hit segment: a hit on node 2
            // inserts at index 3, and the hit moves there so that the drag pulls the new node's
            // handles.
            if (!s->InsertNode(d.hit.node + 1, &node)) {
                fail();
                break;
            }
            d.hit.node += 1;
            s->SetCurrentNode(d.hit.node, FALSE, TRUE);
            break;
        }
        case kPathActMoveAnchor:
            if (!event.shift) {
                ClearSelection();
                s->SelectAllNodes(FALSE);
            }
            // The drag shifts whatever is selected, so the hit node must carry this bit. With
            // Shift, nodes selected earlier move along with it.
            s->GetNodes()[d.hit.node].state |= C_BezierNode::kSelected;
            s->SetSelected(TRUE);
            s->SetCurrentNode(d.hit.node, FALSE, TRUE);
            break;
        case kPathActRenewHandles:
        case kPathActRenewOutHandle: {
            s->SelectAllNodes(FALSE);
            C_BezierNode& n = s->GetNodes()[d.hit.node];
            // Both actions drop the out handle, and one of them the in handle as well. An in
            // handle kept here lasts through a plain click, but a drag without Alt replaces it
            // with the mirror of the new out handle.
            n.out = C_NodeOffset{0, 0};
            if (d.action == kPathActRenewHandles) {
                n.in = C_NodeOffset{0, 0};
            }
            SetSmooth(n, true);
            n.state |= C_BezierNode::kSelected;
            s->SetSelected(TRUE);
            s->SetCurrentNode(d.hit.node, FALSE, TRUE);
            break;
        }
        case kPathActDeleteAnchor: {
            s->SelectAllNodes(FALSE);
            s->SetSelected(TRUE);
            const int deleted = d.hit.node;
            s->GetNodes()[deleted].state |= C_BezierNode::kSelected;
            // The other nodes were deselected above, so this deletes just the hit one.
            if (!s->DeleteSelectedNodes()) {
                s->SelectAllNodes(FALSE);
                fail();
                break;
            }
            const int count = s->GetNodeCount();
            if (count == 0) {
                // A closed sub-path of one node has nothing left to bend.
                RemoveSubPath(s);
                break;
            }
            // The hit becomes the segment that closes the gap, and the drag can bend it at once.
            // Deleting node 2 of 5 leaves nodes 1 and 2 as its ends; deleting node 0 gives 3 and
            // 0, and deleting node 4 also gives 3 and 0, both wrapping round.
            d.hit.secondNode = deleted < count ? deleted : 0;
            d.hit.node = deleted > 0 ? deleted - 1 : count - 1;
            s->SetCurrentSegment(d.hit.node, d.hit.secondNode, TRUE);
            s->GetNodes()[d.hit.node].state |= C_BezierNode::kSelected;
            KeepSegment(d, s->GetNodes());
            break;
        }
        case kPathActPickUp:
        case kPathActPullLastHandle: {
            ClearSelection();
            s->SelectAllNodes(FALSE);
            m_current = s;
            s->SetSelected(TRUE);
            // Drawing goes on from the last node, so a hit on the first one reverses the path. The
            // node reference below is taken after this, because the indices change.
            if (d.hit.node == 0) {
                s->Reverse();
                d.hit.node = s->GetNodeCount() - 1;
            }
            s->SetCurrentNode(d.hit.node, TRUE, TRUE);
            C_BezierNode& n = s->GetNodes()[d.hit.node];
            n.state |= C_BezierNode::kSelected;
            // Done before KeepSmoothness, so that the drag sees a corner and pulls the out handle
            // without moving the in handle.
            if (d.action == kPathActPullLastHandle && event.alt) {
                SetSmooth(n, false);
            }
            KeepSmoothness(d, n, n.in);
            break;
        }
        case kPathActAppendAnchor: {
            if (!m_current) {
                break;
            }
            m_current->SelectAllNodes(FALSE);
            const C_BezierNode node = MakeNode(event.x, event.y, kNewNodeState, C_BezierNode::kSmooth);
            if (m_current->AppendNode(&node)) {
                m_current->SetCurrentNode(m_current->GetNodeCount() - 1, TRUE, TRUE);
            } else {
                fail();
            }
            d.hit.subPath = m_current;
            d.hit.node = m_current->GetNodeCount() - 1;
            break;
        }
        case kPathActClose: {
            C_BezierPath* closing = m_current;
            if (!closing || closing->GetNodeCount() == 0) {
                break;
            }
            closing->SetClosed(TRUE);
            closing->SelectAllNodes(FALSE);
            closing->SetCurrentNode(0, TRUE, TRUE);
            C_BezierNode& last = closing->GetNodes()[closing->GetNodeCount() - 1];
            last.state |= C_BezierNode::kOutHandleShown;
            KeepSmoothness(d, last, last.out);
            // A closed path takes no more anchors, so there is no longer a current one. The drag
            // then works on node 0 through its in handle.
            m_current = nullptr;
            d.hit.subPath = closing;
            d.hit.node = 0;
            break;
        }
        case kPathActJoin: {
            C_BezierPath* drawn = m_current;
            if (!drawn || drawn == s) {
                break;
            }
            // Worked out before the join, which changes the node counts. It is the index the
            // target's hit end will have: a target of 4 nodes hit at its last keeps index 3, while
            // one hit at node 0 follows a drawn path of 3 nodes and also lands at 3.
            const int junction = d.hit.node != 0 ? s->GetNodeCount() - 1 : drawn->GetNodeCount();
            // One of the two paths is removed by a successful join, so from here on just the
            // returned pointer may be used.
            C_BezierPath* joined = JoinAtEnd(drawn, s, d.hit.node);
            if (!joined) {
                fail();
                break;
            }
            m_current = nullptr;
            joined->SelectAllNodes(FALSE);
            d.hit.subPath = joined;
            d.hit.node = junction;
            const C_BezierNode& j = joined->GetNodes()[junction];
            KeepSmoothness(d, j, j.out);
            joined->SetCurrentNode(junction, TRUE, TRUE);
            joined->SetSelected(TRUE);
            break;
        }
        case kPathActDeleteEnd: {
            const int countBefore = s->GetNodeCount();
            const int removed = d.hit.node;
            s->RemoveNodes(removed, 1);
            if (s->GetNodeCount() > 0) {
                // Removing the last of 5 nodes makes index 3 current, the new last node; removing
                // the first makes the new first node current.
                s->SetCurrentNode(removed != 0 ? countBefore - 2 : 0, FALSE, TRUE);
            } else {
                RemoveSubPath(s);
            }
            event.cursor = 0;
            break;
        }
        default:
            break;
    }
    d.cursor = event.cursor;
    d.accepted = event.accepted;
}

// Applies one mouse move to what the press set up. Handles and bends are computed from the
// pointer's present position, while moved nodes shift by the step since the last call.
void C_CompoundPath::OnToolDrag(C_PathToolEvent& event) {
    SetHitRadius(event.zoom);
    C_PathToolEvent& d = m_downEvent;
    // The event must carry the press's point, action and hit before ConstrainToOctant reads it;
    // the press may have changed all but the action since the hover.
    event.downX = d.downX;
    event.downY = d.downY;
    event.action = d.action;
    event.hit = d.hit;
    const POINT pos = event.toolMode == 5 ? POINT{event.x, event.y} : ConstrainToOctant(event);
    event.accepted = 1;
    event.cursor = 12;
    C_BezierPath* s = d.hit.subPath;
    const bool alt = event.alt != 0;
    // The target is looked up again at each step, and null is returned when the sub-path or node
    // is gone. Contains comes first, so that the node count is not read through a stale pointer.
    const auto hitNode = [&]() -> C_BezierNode* {
        if (!Contains(s) || d.hit.node < 0 || d.hit.node >= s->GetNodeCount()) {
            return nullptr;
        }
        return &s->GetNodes()[d.hit.node];
    };
    switch (d.action) {
        case kPathActMagneticPickUp:
        case kPathActMagneticNew:
        case kPathActMagneticEdges:
            if (m_current) {
                UpdatePreview(event);
                event.cursor = 1;
            }
            break;
        case kPathActFreehandPickUp:
        case kPathActFreehandNew: {
            if (!Contains(s)) {
                break;
            }
            // Ctrl skips the search for a nearby end. Without it the cursor tells what a release
            // would do: 6 at the stroke's own start, 5 at another path's end, 13 elsewhere.
            if (!event.ctrl) {
                C_BezierPath* found = nullptr;
                int node = 0;
                if (NearestOpenEnd(pos.x, pos.y, s, &found, &node)) {
                    event.cursor = found == s ? 6 : 5;
                } else {
                    event.cursor = 13;
                }
            } else {
                event.cursor = 6;
            }
            // Raw pointer positions are gathered as nodes, one per drag step, and replaced by a
            // fitted curve on release.
            const C_BezierNode node = MakeNode(pos.x, pos.y, 0, C_BezierNode::kSmooth);
            if (!s->AppendNode(&node)) {
                event.accepted = 0;
            }
            break;
        }
        case kPathActMarqueeAdd:
        case kPathActMarquee:
            m_marquee[2] = pos.x;
            m_marquee[3] = pos.y;
            break;
        case kPathActNewSubPath:
        case kPathActInsertAnchor:
        case kPathActRenewHandles:
        case kPathActRenewOutHandle:
        case kPathActAppendAnchor:
            if (C_BezierNode* n = hitNode()) {
                // With the node at (50, 50) and the pointer at (70, 40), the out handle is (20,
                // -10) and the in handle (-20, 10). Under Alt the in handle is left alone.
                n->out = Between(*n, pos);
                SetSmooth(*n, !alt);
                if (!alt) {
                    n->in = C_NodeOffset{CutToInt(-static_cast<double>(n->out.dx)),
                                         CutToInt(-static_cast<double>(n->out.dy))};
                }
            }
            break;
        case kPathActMoveHandle:
        case kPathActMoveHandleTurning:
        case kPathActCornerHandle:
            if (C_BezierNode* n = hitNode()) {
                C_NodeOffset& grabbed = d.hit.handle == 0 ? n->out : n->in;
                C_NodeOffset& other = d.hit.handle == 0 ? n->in : n->out;
                grabbed = Between(*n, pos);
                // Tests the type at the press, not the present one, which FollowSmooth changes
                // under Alt. A corner's other handle stays put unless Alt is held in the turning
                // action; then it keeps its angle to the grabbed handle and its length.
                if (d.nodeWasSmooth) {
                    FollowSmooth(*n, grabbed, other, alt, d.keptLength);
                } else if (alt && d.action == kPathActMoveHandleTurning) {
                    // SignedAngleTo measures turns the other way round from Rotate.
                    Vector2 turned = ToVector(grabbed);
                    turned.Rotate(-d.handleAngle);
                    other = ToOffset(turned.SetLength(d.keptLength));
                }
            }
            break;
        case kPathActCloneSubPath:
        case kPathActMoveAnchor:
            // The offset is added to the present positions, so the last point must advance each
            // time. A press at x 10 followed by 15 and 18 moves the nodes by 5 and then 3.
            OffsetSelectedNodes(pos.x - d.lastX, pos.y - d.lastY);
            d.lastX = pos.x;
            d.lastY = pos.y;
            break;
        case kPathActMoveSegment:
        case kPathActDeleteAnchor: {
            if (!hitNode() || d.hit.secondNode < 0 || d.hit.secondNode >= s->GetNodeCount()) {
                break;
            }
            C_BezierNode* nodes = s->GetNodes();
            C_BezierNode& first = nodes[d.hit.node];
            C_BezierNode& second = nodes[d.hit.secondNode];
            if (d.straightSegment) {
                const int dx = pos.x - d.lastX, dy = pos.y - d.lastY;
                first.x = CutToInt(static_cast<double>(first.x) + dx);
                first.y = CutToInt(static_cast<double>(first.y) + dy);
                // In a closed path of one node both ends are the same node, which must not be
                // moved twice.
                if (&second != &first) {
                    second.x = CutToInt(static_cast<double>(second.x) + dx);
                    second.y = CutToInt(static_cast<double>(second.y) + dy);
                }
                d.lastX = pos.x;
                d.lastY = pos.y;
            } else {
                // The segment bends: its handles grow or shrink, never turn.
                const Vector2 moved(static_cast<double>(pos.x) - d.downX,
                                    static_cast<double>(pos.y) - d.downY);
                // Uses the whole movement since the press and the saved handles, so rounding does
                // not build up. A saved handle of (10, 0) and a movement of (4, 7) project to (4,
                // 0) and give (14, 0).
                first.out =
                    ToOffset(d.savedOutHandle.Sum(moved.ProjectOnto(d.savedOutHandle.x, d.savedOutHandle.y)));
                second.in =
                    ToOffset(d.savedInHandle.Sum(moved.ProjectOnto(d.savedInHandle.x, d.savedInHandle.y)));
            }
            break;
        }
        case kPathActPickUp:
        case kPathActPullLastHandle:
            if (C_BezierNode* n = hitNode()) {
                n->out = Between(*n, pos);
                if (d.nodeWasSmooth) {
                    FollowSmooth(*n, n->out, n->in, alt, d.keptLength);
                }
            }
            break;
        case kPathActClose:
        case kPathActJoin:
            if (C_BezierNode* n = hitNode()) {
                // The pointer pulls the side opposite the in handle. With the node at (50, 50) and
                // the pointer at (60, 50), the in handle is (-10, 0); a smooth node with a kept
                // length of 5 gets an out handle of (5, 0).
                n->in = C_NodeOffset{CutToInt(static_cast<double>(n->x) - pos.x),
                                     CutToInt(static_cast<double>(n->y) - pos.y)};
                if (d.nodeWasSmooth) {
                    FollowSmooth(*n, n->in, n->out, alt, d.keptLength);
                }
            }
            break;
        default:
            break;
    }
}

// Finishes the actions that need the end point: magnetic edges, freehand strokes and marquees. The
// others were completed by the press and the drag.
void C_CompoundPath::OnToolButtonUp(C_PathToolEvent& event) {
    SetHitRadius(event.zoom);
    C_PathToolEvent& d = m_downEvent;
    event.accepted = 1;
    event.cursor = 12;
    switch (d.action) {
        case kPathActMagneticEdges:
            AddMagneticSegment(event);
            break;
        case kPathActFreehandPickUp:
        case kPathActFreehandNew: {
            C_BezierPath* s = d.hit.subPath;
            if (!Contains(s)) {
                break;
            }
            // Fitting can change the number of nodes, so counts and indices are read after it.
            s->FitCurve(event.fitTolerance, d.freehandStart, -1);
            C_BezierPath* t = nullptr;
            int node = 0;
            const BOOL found = NearestOpenEnd(event.x, event.y, s, &t, &node);
            if (found && t == s) {
                // The stroke ended on its own start: no duplicate node there.
                const int count = s->GetNodeCount();
                if (count > 1) {
                    C_BezierNode* nodes = s->GetNodes();
                    // The last segment now ends on node 0, so that node takes over the arriving
                    // handle. Of 6 nodes, node 5 gives its in handle to node 0 and is removed,
                    // leaving 5.
                    nodes[0].in = nodes[count - 1].in;
                    s->RemoveNodes(count - 1, 1);
                }
                s->UpdateClosed();
            } else if (found && event.ctrl) {
                s->UpdateClosed();
            } else if (found) {
                // The found end's outer handle is cleared, and put back should the join fail.
                const auto handle = [&]() -> C_NodeOffset& {
                    C_BezierNode& end = t->GetNodes()[node];
                    return node != 0 ? end.out : end.in;
                };
                // The lambda looks the node up on each call, so that restoring the handle does not
                // rely on a reference taken before the join attempt.
                const C_NodeOffset kept = handle();
                handle() = C_NodeOffset{0, 0};
                if (C_BezierPath* joined = JoinAtEnd(s, t, node)) {
                    // The join may have removed the stroke's own path, so the selection below must
                    // go to the survivor.
                    s = joined;
                } else {
                    handle() = kept;
                    event.accepted = 0;
                }
            } else if (event.ctrl) {
                s->UpdateClosed();
            }
            s->SetSelected(TRUE);
            break;
        }
        case kPathActMarqueeAdd:
        case kPathActMarquee:
            SelectInMarquee(event);
            m_marqueeActive = FALSE;
            break;
        default:
            break;
    }
}

// Extends the current path to the event's point, along image edges where a trace is found and
// straight otherwise, then joins or closes it if m_downEvent says so. The caller must have filled
// m_downEvent first.
void C_CompoundPath::AddMagneticSegment(C_PathToolEvent& event) {
    C_BezierPath* s = m_current;
    if (!s || s->GetNodeCount() == 0) {
        return;
    }
    // The count before the run: n - 1 is the node the run starts from, and n the index of its
    // first new node.
    const int n = s->GetNodeCount();
    {
        const C_BezierNode& last = s->GetNodes()[n - 1];
        if (last.x == event.x && last.y == event.y) {
            return;
        }
    }
    const C_PathToolEvent& d = m_downEvent;
    int k = 0;
    POINT* traced = nullptr;
    // The trace works in the image's own coordinates, so the layer's offset is taken off here and
    // added back to each point. The returned array belongs to this method and is freed on every
    // way out below.
    if (event.image) {
        const C_BezierNode& last = s->GetNodes()[n - 1];
        traced = event.image->FindMagneticEdgePath(
            last.x - event.layerX, last.y - event.layerY, event.x - event.layerX, event.y - event.layerY,
            m_searchRadius, m_contrastThreshold, m_snapToNearerEdges, &k, m_isolationThreshold, TRUE);
    }
    // Each run carries the opposite mark of the one before, so that taking
    // back the last run knows where it starts.
    const BYTE runType = (s->GetNodes()[n - 1].type & C_BezierNode::kRunMark) ? 0x80 : 0xC0;
    // The first traced point replaces the existing last node, so k points add k - 1 nodes. With 3
    // nodes and 5 points, point 0 goes to node 2 and points 1 to 4 become nodes 3 to 6.
    if (k > 0) {
        if (!s->AllocNodes(k - 1, FALSE)) {
            std::free(traced);
            event.accepted = 0;
            return;
        }
        // Fetched after AllocNodes, since growing the array can move the nodes.
        C_BezierNode* nodes = s->GetNodes();
        nodes[n - 1].x = CutToInt(static_cast<double>(traced[0].x) + event.layerX);
        nodes[n - 1].y = CutToInt(static_cast<double>(traced[0].y) + event.layerY);
        nodes[n - 1].out = C_NodeOffset{0, 0};
        for (int i = 1; i < k; ++i) {
            nodes[n - 1 + i] =
                MakeNode(CutToInt(static_cast<double>(traced[i].x) + event.layerX),
                         CutToInt(static_cast<double>(traced[i].y) + event.layerY), 0, runType);
        }
    } else {
        const C_BezierNode node = MakeNode(event.x, event.y, 0, runType);
        if (!s->AppendNode(&node)) {
            std::free(traced);
            event.accepted = 0;
            return;
        }
    }
    std::free(traced);
    // Starts at the node the run grew from, so earlier runs are not fitted again.
    s->FitCurve(event.fitTolerance, n - 1, -1);
    s->SetSelected(TRUE);
    // Comes after the fit and selection because the join may remove s, which must not be used
    // afterwards. The current path is given up even if the join fails.
    if (d.action == kPathActMagneticJoin && Contains(d.hit.subPath) && d.hit.subPath != s) {
        if (!JoinAtEnd(s, d.hit.subPath, d.hit.node)) {
            event.accepted = 0;
        }
        m_current = nullptr;
    } else if (d.action == kPathActMagneticClose) {
        s->SetClosed(TRUE);
        s->SelectAllNodes(FALSE);
        m_current = nullptr;
    }
    // The path has changed under the pointer, so the hover must choose its action again.
    OnToolHover(event);
}

// Returns FALSE when there is no current path or the search radius is 0. Otherwise it returns TRUE
// even if the segment could not be added, which shows in event.accepted.
BOOL C_CompoundPath::ContinueMagnetic(C_PathToolEvent& event, BOOL asNewEdges) {
    if (!m_current || m_searchRadius == 0) {
        return FALSE;
    }
    // AddMagneticSegment reads the action and hit from this copy. With asNewEdges the action is
    // replaced, so the segment is added without joining or closing.
    m_downEvent = event;
    if (asNewEdges) {
        m_downEvent.action = kPathActMagneticEdges;
    }
    AddMagneticSegment(event);
    return TRUE;
}

// Joins the last node of drawn to an end of target and returns the surviving path; the other is
// removed. On failure it returns null with both paths kept in their old order. A targetNode other
// than 0 is taken to mean the target's last node.
C_BezierPath* C_CompoundPath::JoinAtEnd(C_BezierPath* drawn, C_BezierPath* target, int targetNode) {
    if (targetNode != 0) {
        // Drawn A-B-C joined to the end of D-E-F must run backwards to meet at F and C, giving
        // D-E-F-C-B-A.
        drawn->Reverse();
        if (!target->AppendNodesOf(drawn)) {
            drawn->Reverse();
            return nullptr;
        }
        RemoveSubPath(drawn);
        return target;
    }
    // At the target's start no reversal is needed: A-B-C and D-E-F become A-B-C-D-E-F. The target
    // is removed after its nodes have been appended.
    if (!drawn->AppendNodesOf(target)) {
        return nullptr;
    }
    RemoveSubPath(target);
    return drawn;
}
