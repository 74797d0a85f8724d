// The compound path's list, selection, geometry and shape constructors.

#include "objects/CompoundPath.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace {

// Manages a figure as a doubly linked list of sub-paths that it owns, and copies, selects,
// deletes, transforms, measures and builds them. New sub-paths enter at the head, so code that
// must keep an order adds them backwards. m_current points into the list without owning anything
// and has to be reset when its sub-path goes. Selection exists on sub-paths and on nodes;
// GetSelectedBounds turns it into marks, which GetMarkedBounds then reads. The shape constructors
// empty the path, add one sub-path and leave its handles to StraightenSegments or SmoothAll.
void UniteInclusive(RECT* r, const RECT& b) {
    if (b.left < r->left) {
        r->left = b.left;
    }
    if (b.top < r->top) {
        r->top = b.top;
    }
    if (b.right > r->right) {
        r->right = b.right;
    }
    if (b.bottom > r->bottom) {
        r->bottom = b.bottom;
    }
}

// Added in double, which holds the sum of two LONGs exactly; bringing it back into range is left
// to CutToInt.
LONG AddClamped(LONG a, LONG b) {
    return CutToInt(static_cast<double>(a) + b);
}

}  // namespace

C_CompoundPath::C_CompoundPath() = default;

C_CompoundPath::~C_CompoundPath() {
    Clear();
}

// Leaves an empty path that can be filled again, so it also serves as the reset after a failure.
// The next pointer has to be read before the delete.
void C_CompoundPath::Clear() {
    C_BezierPath* p = m_first;
    while (p) {
        C_BezierPath* next = p->GetNext();
        p->Free();
        delete p;  // the sub-paths form an intrusive list this path owns
        p = next;
    }
    m_first = nullptr;
    m_current = nullptr;
    m_marqueeActive = FALSE;
    m_previewActive = FALSE;
}

int C_CompoundPath::GetSubPathCount() const {
    int n = 0;
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        ++n;
    }
    return n;
}

// Gives null for a negative index or one past the end. Index 0 is the sub-path added last.
C_BezierPath* C_CompoundPath::GetSubPath(int index) const {
    if (index < 0) {
        return nullptr;
    }
    C_BezierPath* p = m_first;
    for (; p && index > 0; --index) {
        p = p->GetNext();
    }
    return p;
}

// Takes ownership and overwrites both links, so the sub-path must not be in a list already. The
// indexes of the others move up by one.
void C_CompoundPath::AddSubPath(C_BezierPath* subPath) {
    subPath->SetPrev(nullptr);
    subPath->SetNext(m_first);
    if (m_first) {
        m_first->SetPrev(subPath);
    }
    m_first = subPath;
}

BOOL C_CompoundPath::AddEmptySubPath() {
    auto* p = new (std::nothrow) C_BezierPath;
    if (!p) {
        return FALSE;
    }
    AddSubPath(p);
    return TRUE;
}

// Unlinks the sub-path and deletes it, so the caller's pointer is dead afterwards. Null is
// accepted.
void C_CompoundPath::RemoveSubPath(C_BezierPath* subPath) {
    if (!subPath) {
        return;
    }
    C_BezierPath* prev = subPath->GetPrev();
    C_BezierPath* next = subPath->GetNext();
    if (prev) {
        // A sub-path without a predecessor is normally the head; the test keeps m_first untouched
        // if it is not.
        prev->SetNext(next);
    } else if (m_first == subPath) {
        m_first = next;
    }
    if (next) {
        next->SetPrev(prev);
    }
    if (m_current == subPath) {
        m_current = nullptr;
    }
    subPath->Free();
    delete subPath;  // unlinked from the intrusive list this path owns
    // Removing the last sub-path also has to switch off the marquee and preview flags, which Clear
    // does.
    if (!m_first) {
        Clear();
    }
}

// The caller owns the result, or gets null if memory runs out, in which case the partial copy is
// freed. m_current is not carried over, and the marquee only on request.
C_CompoundPath* C_CompoundPath::Clone(BOOL withMarquee) const {
    std::unique_ptr<C_CompoundPath> copy(new (std::nothrow) C_CompoundPath);
    if (!copy || !copy->CopyFrom(*this)) {
        return nullptr;
    }
    if (withMarquee) {
        for (int k = 0; k < 4; ++k) {
            copy->m_marquee[k] = m_marquee[k];
        }
        copy->m_marqueeActive = m_marqueeActive;
    }
    return copy.release();
}

// On failure this path is left empty, not half copied. Copying onto itself must stop early, since
// Clear would destroy the source.
BOOL C_CompoundPath::CopyFrom(const C_CompoundPath& other) {
    if (&other == this) {
        return TRUE;
    }
    Clear();
    // AddSubPath puts each copy in front, so the walk runs from tail to head: A, B, C is added as
    // C, B, A and ends up as A, B, C.
    C_BezierPath* tail = other.m_first;
    while (tail && tail->GetNext()) {
        tail = tail->GetNext();
    }
    for (C_BezierPath* p = tail; p; p = p->GetPrev()) {
        C_BezierPath* copy = p->Clone();
        if (!copy) {
            Clear();
            return FALSE;
        }
        AddSubPath(copy);
    }
    return TRUE;
}

// Moves the list without copying. The source's head must be nulled before its Clear, which would
// otherwise delete the sub-paths just taken over.
void C_CompoundPath::TakeFrom(C_CompoundPath& other) {
    if (&other == this) {
        return;
    }
    Clear();
    m_first = other.m_first;
    other.m_first = nullptr;
    other.Clear();
}

// Skips empty sub-paths, and the two nodes may lie in different ones: node counts of 0, 1, 3 give
// node 0 of sub-path 1 and node 0 of sub-path 2. On FALSE, node1 and sub1 may already have been
// written.
BOOL C_CompoundPath::GetFirstTwoNodes(int& node1, int& sub1, int& node2, int& sub2) const {
    bool haveFirst = false;
    int index = 0;
    for (C_BezierPath* p = m_first; p; p = p->GetNext(), ++index) {
        const int n = p->GetNodeCount();
        if (n == 0) {
            continue;
        }
        if (!haveFirst) {
            node1 = 0;
            sub1 = index;
            haveFirst = true;
            if (n > 1) {
                node2 = 1;
                sub2 = index;
                return TRUE;
            }
            continue;
        }
        node2 = 0;
        sub2 = index;
        return TRUE;
    }
    return FALSE;
}

// Of equally near nodes the first one met wins. If there are no nodes, subIndex and nodeIndex keep
// the caller's values.
void C_CompoundPath::FindNearestNode(int x, int y, int& subIndex, int& nodeIndex) const {
    double best = 0.0;
    bool found = false;
    int index = 0;
    for (C_BezierPath* p = m_first; p; p = p->GetNext(), ++index) {
        const C_BezierNode* nodes = p->GetNodes();
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            const double dx = static_cast<double>(nodes[i].x) - x;
            const double dy = static_cast<double>(nodes[i].y) - y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (!found || d < best) {
                best = d;
                found = true;
                subIndex = index;
                nodeIndex = i;
            }
        }
    }
}

// Selection and flags --------------------------------------------------------

void C_CompoundPath::ClearSelection() {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        p->ClearStates();
    }
}

void C_CompoundPath::SetSubPathsSelected(BOOL selected) {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        p->SetSelected(selected);
    }
}

void C_CompoundPath::SetNodeStateBits(int bits, BOOL on) {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        p->SetStateBits(bits, on);
    }
}

BOOL C_CompoundPath::HasSelectedSubPath() const {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        if (p->IsSelected()) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL C_CompoundPath::HasSelectedNodes() const {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        if (p->HasSelectedNodes()) {
            return TRUE;
        }
    }
    return FALSE;
}

// Decides what an operation applies to, marks it and returns its kind. Marks from earlier calls
// are replaced, and for that reason the method is not const even when only the rectangle is
// wanted. The rectangle spans whole marked sub-paths, even when just some of their nodes are
// marked.
int C_CompoundPath::GetSelectedBounds(RECT* rect) {
    if (!m_first) {
        return kTargetNone;
    }
    int result;
    // Selected nodes count only if some sub-path is selected too; otherwise the last branch takes
    // the whole path.
    if (HasSelectedSubPath() && HasSelectedNodes()) {
        for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
            const int n =
                p->MarkNodes(C_BezierNode::kMarked, TRUE, C_BezierNode::kSelected, C_BezierNode::kSelected);
            p->SetMarked(n > 0 ? TRUE : FALSE);
        }
        result = kTargetNodes;
    } else if (HasSelectedSubPath()) {
        int selected = 0;
        int total = 0;
        for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
            ++total;
            // Reduced to TRUE or FALSE so that it can be added to the count as 1 or 0.
            const BOOL on = p->IsSelected() ? TRUE : FALSE;
            selected += on;
            p->SetMarked(on);
            p->SetStateBits(C_BezierNode::kMarked, on);
        }
        // The test for one comes first, so a lone selected sub-path gives kTargetOneSubPath
        // although it is also the whole path. Two of three give kTargetSeveralSubPaths, three of
        // three kTargetWholePath.
        result = selected == 1       ? kTargetOneSubPath
                 : selected == total ? kTargetWholePath
                                     : kTargetSeveralSubPaths;
    } else {
        for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
            p->SetMarked(TRUE);
            p->SetStateBits(C_BezierNode::kMarked, TRUE);
        }
        result = m_first->GetNext() ? kTargetWholePath : kTargetOneSubPath;
    }
    // The first box is taken as it is, because a union with the zeroed rectangle would pull in the
    // origin. With nothing marked, the caller's rectangle is not written.
    if (rect) {
        bool any = false;
        RECT united{};
        for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
            if (!p->IsMarked()) {
                continue;
            }
            RECT b;
            p->GetBounds(&b);
            if (!any) {
                united = b;
                any = true;
            } else {
                UniteInclusive(&united, b);
            }
        }
        if (any) {
            *rect = united;
        }
    }
    return result;
}

// Needs GetSelectedBounds to run first, as that sets the marks tested here. The rectangle is then
// stretched over both handle ends of each marked node, with each end counted as a box one unit
// wide and high.
int C_CompoundPath::GetMarkedBounds(RECT* rect) {
    const int result = GetSelectedBounds(rect);
    if (!rect || result == kTargetNone) {
        return result;
    }
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        if (!p->IsMarked()) {
            continue;
        }
        const C_BezierNode* nodes = p->GetNodes();
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            const C_BezierNode& n = nodes[i];
            if (!(n.state & C_BezierNode::kMarked)) {
                continue;
            }
            const LONG ox = AddClamped(n.x, n.out.dx), oy = AddClamped(n.y, n.out.dy);
            const LONG ix = AddClamped(n.x, n.in.dx), iy = AddClamped(n.y, n.in.dy);
            UniteInclusive(rect, RECT{ox, oy, AddClamped(ox, 1), AddClamped(oy, 1)});
            UniteInclusive(rect, RECT{ix, iy, AddClamped(ix, 1), AddClamped(iy, 1)});
        }
    }
    return result;
}

// With a current sub-path and a non-zero search radius, this takes back the last traced run.
// Otherwise it works on the selected sub-paths: those with selected nodes lose these nodes, and
// those without go entirely. If no sub-path is selected, the whole path is cleared.
void C_CompoundPath::DeleteSelectedNodes() {
    // The Magnetic Pen takes back its last run of traced nodes.
    if (m_current && m_searchRadius != 0) {
        C_BezierPath* s = m_current;
        C_BezierNode* nodes = s->GetNodes();
        const int count = s->GetNodeCount();
        if (count > 0) {
            // A run is the stretch of nodes at the end that share the last node's kRunMark bit.
            // With bits 0, 0, 1, 1, 1 the loop stops at i = 1 and nodes 2 to 4 are deleted.
            // Neighbouring runs must therefore differ in this bit.
            const BYTE mark = nodes[count - 1].type & C_BezierNode::kRunMark;
            int i = count - 1;
            while (i >= 0 && (nodes[i].type & C_BezierNode::kRunMark) == mark) {
                --i;
            }
            if (i >= 0) {
                // Node i becomes the new end, and its out handle belonged to the segment that
                // disappears.
                nodes[i].out = C_NodeOffset{0, 0};
                s->SelectAllNodes(FALSE);
                for (int k = i + 1; k < count; ++k) {
                    nodes[k].state |= C_BezierNode::kSelected;
                }
                s->DeleteSelectedNodes();
                return;
            }
        }
        // Reached when the run is the entire sub-path, or it has no nodes. Selecting just this
        // sub-path, with no node selected, makes the code below remove it whole.
        ClearSelection();
        s->SetSelected(TRUE);
    }
    m_current = nullptr;
    if (!HasSelectedSubPath()) {
        Clear();
        return;
    }
    // Collected beforehand because the pieces split off below are selected as well, but must not
    // be processed in this pass.
    std::vector<C_BezierPath*> selected;
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        if (p->IsSelected()) {
            selected.push_back(p);
        }
    }
    for (C_BezierPath* s : selected) {
        const C_BezierNode* nodes = s->GetNodes();
        const int count = s->GetNodeCount();
        // Every maximal run of unselected nodes becomes a sub-path of its own,
        // provided the sub-path has a selected node at all.
        if (s->HasSelectedNodes()) {
            int runStart = -1;
            // The extra step at i == count counts as selected and so closes a run that reaches the
            // end. Of four nodes with only node 2 selected, nodes 0 and 1 form one piece and node
            // 3 another. Runs are not joined across the seam of a closed path.
            for (int i = 0; i <= count; ++i) {
                const bool unselected = i < count && !(nodes[i].state & C_BezierNode::kSelected);
                if (unselected && runStart < 0) {
                    runStart = i;
                } else if (!unselected && runStart >= 0) {
                    std::unique_ptr<C_BezierPath> runPath(new (std::nothrow) C_BezierPath);
                    if (runPath && runPath->AllocNodes(i - runStart, TRUE)) {
                        for (int k = runStart; k < i; ++k) {
                            runPath->GetNodes()[k - runStart] = nodes[k];
                        }
                        // The copied nodes bring their old state bits with them, so these are
                        // reset before the piece is selected as a whole.
                        runPath->ClearStates();
                        runPath->SelectAllNodes(TRUE);
                        runPath->SetSelected(TRUE);
                        AddSubPath(runPath.release());
                    }
                    runStart = -1;
                }
            }
        }
        // What was to be kept has been copied out, so the original is emptied here and removed by
        // the sweep below.
        s->SelectAllNodes(TRUE);
        s->DeleteSelectedNodes();
    }
    C_BezierPath* p = m_first;
    while (p) {
        // Read before the removal, which deletes p.
        C_BezierPath* next = p->GetNext();
        if (p->GetNodeCount() == 0) {
            RemoveSubPath(p);
        }
        p = next;
    }
}

// Geometry ---------------------------------------------------------------------

void C_CompoundPath::Offset(int dx, int dy) {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        p->Offset(dx, dy);
    }
}

void C_CompoundPath::OffsetSelectedNodes(int dx, int dy) {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        p->OffsetSelected(dx, dy);
    }
}

// Scales about the origin by toW / fromW and toH / fromH; a zero source size changes nothing. From
// 100 by 50 to 200 by 50, an anchor at (30,10) moves to (60,10) and an offset of (5,5) becomes
// (10,5).
void C_CompoundPath::Scale(int fromW, int fromH, int toW, int toH) {
    if (fromW == 0 || fromH == 0) {
        return;
    }
    const double sx = static_cast<double>(toW) / fromW;
    const double sy = static_cast<double>(toH) / fromH;
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        C_BezierNode* nodes = p->GetNodes();
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            C_BezierNode& n = nodes[i];
            n.x = CutToInt(n.x * sx);
            n.y = CutToInt(n.y * sy);
            n.in = C_NodeOffset{CutToInt(n.in.dx * sx), CutToInt(n.in.dy * sy)};
            n.out = C_NodeOffset{CutToInt(n.out.dx * sx), CutToInt(n.out.dy * sy)};
        }
    }
}

// Turns about (cx, cy) and places that centre at (nx, ny), so a rotation and a move are done in
// one rounding step. With 90 degrees and both centres at (10,10), an anchor at (20,10) goes to
// (10,20).
void C_CompoundPath::Rotate(double degrees, int cx, int cy, int nx, int ny) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    auto rotate = [c, s](double x, double y, double& rx, double& ry) {
        rx = x * c - y * s;
        ry = x * s + y * c;
    };
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        C_BezierNode* nodes = p->GetNodes();
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            C_BezierNode& n = nodes[i];
            double rx, ry;
            rotate(static_cast<double>(n.x) - cx, static_cast<double>(n.y) - cy, rx, ry);
            n.x = CutToInt(nx + rx);
            n.y = CutToInt(ny + ry);
            // Offsets are relative to their anchor, so they are turned without either centre.
            rotate(n.in.dx, n.in.dy, rx, ry);
            n.in = C_NodeOffset{CutToInt(rx), CutToInt(ry)};
            rotate(n.out.dx, n.out.dy, rx, ry);
            n.out = C_NodeOffset{CutToInt(rx), CutToInt(ry)};
        }
    }
}

void C_CompoundPath::Reverse() {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        p->Reverse();
    }
}

// Pairs sub-paths and nodes by position and overwrites whole nodes, state and type included. It
// stops at the shorter side and adds or removes nothing, so surplus nodes keep their values.
void C_CompoundPath::CopyNodesFrom(const C_CompoundPath& source) {
    C_BezierPath* s = source.m_first;
    for (C_BezierPath* p = m_first; p && s; p = p->GetNext(), s = s->GetNext()) {
        const int n = p->GetNodeCount() < s->GetNodeCount() ? p->GetNodeCount() : s->GetNodeCount();
        for (int i = 0; i < n; ++i) {
            p->GetNodes()[i] = s->GetNodes()[i];
        }
    }
}

namespace {

// The union of every sub-path's bounds of one kind; an empty path gives
// (0, 0, 0, 0), a sub-path without bounds fails.
BOOL UniteSubPathBounds(C_BezierPath* first, BOOL (C_BezierPath::*bounds)(RECT*) const, RECT* rect) {
    if (!first) {
        *rect = RECT{0, 0, 0, 0};
        return TRUE;
    }
    CRect united;
    for (C_BezierPath* p = first; p; p = p->GetNext()) {
        RECT b;
        // One sub-path without bounds fails the whole call, before the caller's rectangle is
        // written.
        if (!(p->*bounds)(&b)) {
            return FALSE;
        }
        if (p == first) {
            united = b;
        } else {
            // UnionRect ignores a rectangle without width or height. The extra unit that
            // GetFlattenedBounds gives a flat outline keeps a straight horizontal or vertical line
            // from dropping out here.
            united.UnionRect(united, b);
        }
    }
    *rect = united;
    return TRUE;
}

}  // namespace

BOOL C_CompoundPath::GetBounds(RECT* rect) const {
    return UniteSubPathBounds(m_first, &C_BezierPath::GetFlattenedBounds, rect);
}

// Also covers the handles currently shown, which GetBounds leaves out.
BOOL C_CompoundPath::GetEditBounds(RECT* rect) const {
    return UniteSubPathBounds(m_first, &C_BezierPath::GetEditBounds, rect);
}

void C_CompoundPath::GetRectCorners(const RECT& r, Vector2& tl, Vector2& tr, Vector2& br, Vector2& bl) {
    tl.Set(r.left, r.top);
    tr.Set(r.right, r.top);
    br.Set(r.right, r.bottom);
    bl.Set(r.left, r.bottom);
}

// Shapes ------------------------------------------------------------------------

namespace {

// One sub-path at the head of an empty path holding the given anchors as
// selected smooth nodes with zero offsets.
C_BezierPath* MakeShapeSubPath(C_CompoundPath& path, const POINT* anchors, int n, BOOL closed) {
    if (!path.AddEmptySubPath()) {
        return nullptr;
    }
    // AddSubPath inserts at the head, so the first sub-path is the one just added.
    C_BezierPath* s = path.GetFirstSubPath();
    // On failure the empty sub-path must not stay behind, hence the Clear. On success the path
    // keeps ownership of the pointer returned.
    if (!s->AllocNodes(n, TRUE)) {
        path.Clear();
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        C_BezierNode& node = s->GetNodes()[i];
        node.x = anchors[i].x;
        node.y = anchors[i].y;
        node.state = C_BezierNode::kSelected | C_BezierNode::kInHandleShown | C_BezierNode::kOutHandleShown;
        node.type = C_BezierNode::kSmooth;
    }
    s->SetClosed(closed);
    return s;
}

}  // namespace

// Normalising makes the corner order the same whichever way the rectangle was dragged. The old
// contents are gone even if this fails.
BOOL C_CompoundPath::MakeRectangle(RECT r) {
    CRect n(r);
    n.NormalizeRect();
    Clear();
    const POINT corners[4] = {{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom}, {n.left, n.bottom}};
    C_BezierPath* s = MakeShapeSubPath(*this, corners, 4, TRUE);
    if (!s) {
        return FALSE;
    }
    // Also takes away the kSmooth bit set by MakeShapeSubPath, so the four nodes become corners.
    s->StraightenSegments();
    return TRUE;
}

BOOL C_CompoundPath::MakeEllipse(int x1, int y1, int x2, int y2) {
    CRect n(x1, y1, x2, y2);
    n.NormalizeRect();
    Clear();
    // The 45-degree points of the inscribed ellipse: (1 - 1/sqrt(2)) / 2 in.
    const double k = 0.1464466;
    // Measured in double, since the difference of two far apart LONGs could overflow. For a box
    // from 0 to 100, l comes from 14.64466 and r from 85.35534.
    const double w = static_cast<double>(n.right) - n.left;
    const double h = static_cast<double>(n.bottom) - n.top;
    const LONG l = CutToInt(n.left + k * w), r = CutToInt(n.right - k * w);
    const LONG t = CutToInt(n.top + k * h), b = CutToInt(n.bottom - k * h);
    const POINT corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    C_BezierPath* s = MakeShapeSubPath(*this, corners, 4, TRUE);
    if (!s) {
        return FALSE;
    }
    // Each handle runs parallel to the diagonal between the two neighbouring nodes, which is the
    // direction of the ellipse at its 45-degree points.
    s->SmoothAll();
    return TRUE;
}

BOOL C_CompoundPath::MakeLine(int x1, int y1, int x2, int y2) {
    Clear();
    // An end to the left of or above the start is moved one unit further out: a line from (10,10)
    // to (4,20) ends at (3,20).
    const POINT ends[2] = {{x1, y1}, {x2 < x1 ? x2 - 1 : x2, y2 < y1 ? y2 - 1 : y2}};
    C_BezierPath* s = MakeShapeSubPath(*this, ends, 2, FALSE);
    if (!s) {
        return FALSE;
    }
    s->StraightenSegments();
    return TRUE;
}
