/*
 * Exercises C_BezierPath, a sub-path of nodes that each hold an anchor, an in and an out handle, a
 * state and a type. Most tests build a path from node specs, call one operation and compare the
 * anchors, states or flattened points with values worked out by hand. Handles are offsets from
 * their anchor, so moving a node carries them along. Whether the path is closed decides if the
 * segment from the last node back to node 0 counts, which is why several tests run the same figure
 * open and closed. The later tests cover the binary record, written and read back, and then given
 * short or with impossible counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "objects/tests/PathTestUtil.h"
#include "platform/MemFile.h"
#include "platform/gdi/GdiPath.h"

namespace {

// Takes ownership of the raw pointer from NewSubPath. A spec lists x, y, in dx and dy, out dx and
// dy, state, type; tests leave out the trailing values they want as zero.
std::unique_ptr<C_BezierPath> Sub(std::initializer_list<NodeSpec> nodes, bool closed = false) {
    return std::unique_ptr<C_BezierPath>(NewSubPath(nodes, closed));
}

std::vector<int> States(const C_BezierPath& p) {
    std::vector<int> s;
    for (int i = 0; i < p.GetNodeCount(); ++i) {
        s.push_back(p.GetNodes()[i].state);
    }
    return s;
}

}  // namespace

TEST(BezierPath, NewSubPathIsEmptyAndOpen) {
    C_BezierPath p;
    EXPECT_EQ(p.GetNodeCount(), 0);
    EXPECT_EQ(p.GetNodes(), nullptr);
    EXPECT_FALSE(p.IsClosed());
    EXPECT_FALSE(p.IsSelected());
    EXPECT_FALSE(p.IsMarked());
    EXPECT_EQ(p.GetPrev(), nullptr);
    EXPECT_EQ(p.GetLength(), 0.0f);
}

TEST(BezierPath, AllocAndInsertKeepTheNodes) {
    auto p = Sub({{1, 1}, {2, 2}}, true);
    ASSERT_TRUE(p->AllocNodes(2, FALSE));  // grows behind, keeps closed
    EXPECT_EQ(p->GetNodeCount(), 4);
    EXPECT_TRUE(p->IsClosed());
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{1, 1}, {2, 2}, {0, 0}, {0, 0}}));

    // The new node goes in front of the old node 1, so {2, 2} moves to index 2. It takes only a
    // position and gets type 0x80 by itself.
    ASSERT_TRUE(p->InsertNodeAt(1, 7, 8));
    EXPECT_EQ(p->GetNodes()[1].state, 7);
    EXPECT_EQ(p->GetNodes()[1].type, 0x80);
    ASSERT_TRUE(p->InsertNodeAt(p->GetNodeCount(), 9, 9));  // index count appends
    EXPECT_EQ(Anchors(p.get()).back(), (POINT{9, 9}));
    EXPECT_FALSE(p->InsertNodeAt(-1, 0, 0));
    EXPECT_FALSE(p->InsertNodeAt(99, 0, 0));

    // The second argument is a count, not a last index: of six nodes, indices 2, 3 and 4 go,
    // leaving {1, 1}, {7, 8} and the appended {9, 9}.
    p->RemoveNodes(2, 3);
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{1, 1}, {7, 8}, {9, 9}}));
    p->RemoveNodes(1, 50);  // clamped to what is there
    EXPECT_EQ(p->GetNodeCount(), 1);

    ASSERT_TRUE(p->AllocNodes(3, TRUE));  // reset: fresh zeroed nodes, open
    EXPECT_EQ(p->GetNodeCount(), 3);
    EXPECT_FALSE(p->IsClosed());
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{0, 0}, {0, 0}, {0, 0}}));
    EXPECT_FALSE(p->AllocNodes(-1, FALSE));
}

TEST(BezierPath, AppendNodesOfItselfDoublesTheNodes) {
    auto p = Sub({{1, 2}, {3, 4}});
    auto q = Sub({{5, 6}});
    C_BezierPath empty;
    ASSERT_TRUE(p->AppendNodesOf(&empty));
    ASSERT_TRUE(p->AppendNodesOf(q.get()));
    // Source and destination are the same array here. Exactly the three nodes present before the
    // call must be copied, even though the path grows to six meanwhile.
    ASSERT_TRUE(p->AppendNodesOf(p.get()));
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{1, 2}, {3, 4}, {5, 6}, {1, 2}, {3, 4}, {5, 6}}));
}

TEST(BezierPath, DeleteSelectedNodes) {
    struct Row {
        std::vector<int> selected;
        bool closed;
        std::vector<POINT> left;
        bool closedAfter;
    } rows[] = {
        {{}, true, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {{1}, true, {{0, 0}, {10, 10}, {0, 10}}, true},
        {{0, 2}, true, {{10, 0}, {0, 10}}, false},  // two left of a closed figure: opened
        {{0, 1, 2, 3}, true, {}, false},
    };
    // Bit 1 of the state means selected. The rows cover nothing selected, a figure that keeps
    // three nodes and stays closed, one cut to two nodes, and one emptied. The call returns TRUE
    // in each case, even when there was nothing to delete.
    for (const Row& r : rows) {
        auto p = Sub({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, r.closed);
        for (int i : r.selected) {
            p->GetNodes()[i].state = 1;
        }
        EXPECT_TRUE(p->DeleteSelectedNodes());
        EXPECT_EQ(Anchors(p.get()), r.left);
        EXPECT_EQ(p->IsClosed() != 0, r.closedAfter);
    }
}

TEST(BezierPath, ReverseTracesBackwardsAndTwiceRestores) {
    auto p = Sub({{0, 0, 1, 2, 3, 4, 5, 0x80}, {10, 0, 5, 6, 7, 8, 0, 0x20}, {20, 5, 9, 10, 11, 12}});
    auto original = std::unique_ptr<C_BezierPath>(p->Clone());
    p->Reverse();
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{20, 5}, {10, 0}, {0, 0}}));
    // Turning the direction round also swaps the handles: in (1, 2) and out (3, 4) become in (3,
    // 4) and out (1, 2). The type stays with its node.
    const C_BezierNode& n = p->GetNodes()[2];  // the old node 0
    EXPECT_EQ(n.in.dx, 3);
    EXPECT_EQ(n.out.dx, 1);
    EXPECT_EQ(n.type, 0x80);
    // The curve is the same, traced the other way.
    const Vector2 a = original->PointOnSegment(0, 1, 0.3);
    const Vector2 b = p->PointOnSegment(1, 2, 0.7);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    p->Reverse();
    // IsEqual ignores state and type, so this comparison covers the geometry only.
    EXPECT_TRUE(p->IsEqual(original.get()));
}

TEST(BezierPath, CloneAndIsEqual) {
    auto p = Sub({{1, 2, 3, 4, 5, 6, 7, 0x80}, {8, 9}}, true);
    // Selected before cloning, to show that the copy takes over the closed flag but not the
    // selection.
    p->SetSelected(TRUE);
    auto c = std::unique_ptr<C_BezierPath>(p->Clone());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->IsClosed());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_TRUE(c->IsEqual(p.get()));
    c->GetNodes()[1].state = 5;  // state and type do not count
    c->GetNodes()[1].type = 0x40;
    EXPECT_TRUE(c->IsEqual(p.get()));
    c->GetNodes()[1].in.dy = 1;
    EXPECT_FALSE(c->IsEqual(p.get()));
}

// State bit 2 shows a node's in handle and bit 4 its out handle. The current node gets 1 + 2 + 4 =
// 7, the next one 2 and the previous one 4, so the handles shown are those shaping the two
// segments that meet at the current node. Only a closed path wraps: with node 0 current, node 3
// gets 4 when closed and 0 when open.
TEST(BezierPath, CurrentNodeShowsTheHandlesFacingIt) {
    struct Row {
        bool closed;
        int index;
        std::vector<int> states;
    } rows[] = {
        {false, 0, {7, 2, 0, 0}}, {true, 0, {7, 2, 0, 4}}, {false, 3, {0, 0, 4, 7}},
        {true, 3, {2, 0, 4, 7}},  {true, 1, {4, 7, 2, 0}},
    };
    for (const Row& r : rows) {
        // Node 0 starts with bit 8 set, and no expected row still has it: SetCurrentNode, called
        // this way, clears old state bits as well as setting new ones.
        auto p = Sub({{0, 0, 0, 0, 0, 0, 8}, {1, 0}, {2, 0}, {3, 0}}, r.closed);
        p->SetCurrentNode(r.index, TRUE, TRUE);
        EXPECT_EQ(States(*p), r.states) << r.closed << " " << r.index;
    }
    auto p = Sub({{0, 0, 0, 0, 0, 0, 8}, {1, 0}, {2, 0}});
    // A segment shows only its own two handles, the out handle of node 0 and the in handle of node
    // 1. With FALSE the old bit 8 stays, so node 0 ends as 8 + 4 = 12.
    p->SetCurrentSegment(0, 1, FALSE);
    EXPECT_EQ(States(*p), (std::vector<int>{12, 2, 0}));
}

TEST(BezierPath, SelectNodesInRectModes) {
    // Nodes inside (5,5,10,10) with right and bottom exclusive: (5,5) and (9,9).
    const std::vector<int> before = {1, 0, 1, 0};
    struct Row {
        int mode;
        std::vector<int> after;
    } rows[] = {{0, {1, 1, 0, 0}}, {1, {1, 1, 1, 0}}, {2, {0, 0, 1, 0}}};
    // Mode 0 replaces the selection, mode 1 adds to it and mode 2 takes away from it. Mode 2 does
    // not toggle: node 1 is inside and unselected, and stays 0.
    for (const Row& r : rows) {
        auto p = Sub({{5, 5}, {9, 9}, {10, 10}, {4, 7}});
        for (int i = 0; i < 4; ++i) {
            p->GetNodes()[i].state = static_cast<BYTE>(before[i]);
        }
        p->SelectNodesInRect(RECT{5, 5, 10, 10}, r.mode);
        EXPECT_EQ(States(*p), r.after) << r.mode;
    }
}

TEST(BezierPath, FlagHelpers) {
    auto p = Sub({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 3}, {2, 0}});
    // Sets bit 8 on the nodes that have bit 1 and returns how many matched: 1 becomes 9, 3 becomes
    // 11, and 0 is passed over.
    EXPECT_EQ(p->MarkNodes(8, TRUE, 1, 1), 2);
    EXPECT_EQ(States(*p), (std::vector<int>{9, 11, 0}));
    // Only bit 1 flips, the others stay: 9 becomes 8, 11 becomes 10, 0 becomes 1.
    p->ToggleAllNodes();
    EXPECT_EQ(States(*p), (std::vector<int>{8, 10, 1}));
    EXPECT_TRUE(p->HasSelectedNodes());
    // Run marks live in the type as 0x40, not in the state, so they don't disturb the selection.
    p->SetRunMarks(TRUE);
    EXPECT_EQ(p->GetNodes()[2].type, 0x40);
    p->SetSelected(TRUE);
    // Resets the path's own selected flag along with the node states.
    p->ClearStates();
    EXPECT_EQ(States(*p), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(p->IsSelected());
    EXPECT_FALSE(p->HasSelectedNodes());
}

TEST(BezierPath, OffsetMovesAnchorsOnly) {
    auto p = Sub({{0, 0, 1, 1, 2, 2, 1}, {10, 10, 3, 3}});
    // Only node 0 is selected and moves; Offset below moves both nodes whatever their state.
    p->OffsetSelected(5, -5);
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{5, -5}, {10, 10}}));
    p->Offset(1, 1);
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{6, -4}, {11, 11}}));
    EXPECT_EQ(p->GetNodes()[0].out.dx, 2);
}

TEST(BezierPath, PointOnSegmentAndStraightSegments) {
    // Zero offsets at both ends: a straight line in every evaluation.
    auto line = Sub({{0, 0}, {30, 60}});
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        // Only the position on the chord is checked, not how fast t runs along it.
        const Vector2 q = line->PointOnSegment(0, 1, t);
        EXPECT_NEAR(q.y, 2 * q.x, 1e-9);  // on the chord
        EXPECT_GE(q.x, 0.0);
        EXPECT_LE(q.x, 30.0);
    }
    // A symmetric arch: the midpoint is 3/4 of the way to the control height.
    auto arch = Sub({{0, 0, 0, 0, 0, 40}, {100, 0, 0, 40, 0, 0}});
    // The control points are (0, 40) and (100, 40), each weighted 3/8 at t = 0.5, so y is 40 * 6/8
    // = 30.
    const Vector2 m = arch->PointOnSegment(0, 1, 0.5);
    EXPECT_NEAR(m.x, 50.0, 1e-9);
    EXPECT_NEAR(m.y, 30.0, 1e-9);
    const Vector2 q[3] = {{0, 0}, {10, 10}, {20, 0}};
    const Vector2 h = C_BezierPath::QuadraticPoint(q, 0.5);
    EXPECT_DOUBLE_EQ(h.x, 10.0);
    EXPECT_DOUBLE_EQ(h.y, 5.0);
}

TEST(BezierPath, Tangents) {
    auto p = Sub({{0, 0}, {10, 0}, {10, 10}, {0, 10}});  // open, still wraps
    const Vector2 t0 = p->GetTangentAt(0);
    EXPECT_DOUBLE_EQ(t0.x, -5.0);  // ((0,10) - (10,0)) / 2
    EXPECT_DOUBLE_EQ(t0.y, 5.0);
    // Start and end tangents have unit length and point away from their node, here from node 0 to
    // node 1 and, for the end tangent, from node 1 back to node 0.
    const Vector2 s = p->GetStartTangent(0);
    EXPECT_DOUBLE_EQ(s.x, 1.0);
    EXPECT_DOUBLE_EQ(s.y, 0.0);
    const Vector2 e = p->GetEndTangent(1);
    EXPECT_DOUBLE_EQ(e.x, -1.0);
    // With two nodes the previous and the next neighbour are the same, so their difference is
    // zero. A tiny vector is returned in its place, as it is for coinciding nodes and for a
    // missing neighbour.
    auto two = Sub({{0, 0}, {10, 0}});
    const Vector2 none = two->GetTangentAt(0);
    EXPECT_DOUBLE_EQ(none.x, 0.00001);
    EXPECT_DOUBLE_EQ(none.y, 0.00001);
    auto same = Sub({{3, 3}, {3, 3}, {3, 3}});
    EXPECT_DOUBLE_EQ(same->GetStartTangent(0).x, 0.00001);
    EXPECT_DOUBLE_EQ(same->GetCenterTangent(1).y, 0.00001);
    EXPECT_DOUBLE_EQ(p->GetStartTangent(3).x, 0.00001);  // no next node
}

TEST(BezierPath, SampledBounds) {
    RECT r;
    C_BezierPath empty;
    // An empty path gives an inverted rectangle at plus and minus 2^30, so callers must check for
    // nodes before using it as an area.
    empty.GetBounds(&r);
    EXPECT_EQ(r, (RECT{1073741824, 1073741824, -1073741824, -1073741824}));

    // The triangle's closing segment bulges left of x = 0 through its handles;
    // open, those points are not taken in.
    auto open = Sub({{0, 0, 0, 0, 0, 0}, {20, 0}, {20, 20, 0, 0, -20, 0}});
    // The closing curve runs from (20, 20) through controls (0, 20) and (-40, 0) to (0, 0); at its
    // middle x is (20 - 120) / 8 = -12.5.
    open->GetNodes()[0].in = {-40, 0};
    open->GetBounds(&r);
    EXPECT_EQ(r, (RECT{0, 0, 20, 20}));
    open->SetClosed(TRUE);
    open->GetBounds(&r);
    EXPECT_LT(r.left, -5);
    EXPECT_EQ(r.right, 20);  // inclusive, not one past
}

TEST(BezierPath, FlattenSingleNodeGivesMoveAndLineOnNodeZero) {
    auto one = Sub({{7, 9}});
    Flattened f = FlattenOf(*one, false);
    ASSERT_EQ(f.count, 2);
    EXPECT_EQ(f.points, (std::vector<POINT>{{7, 9}, {7, 9}}));
    EXPECT_EQ(f.types, (std::vector<BYTE>{PT_MOVETO, PT_LINETO}));
    // A range without segments reports node 0, not node first.
    auto three = Sub({{1, 1}, {5, 5}, {9, 9}});
    f = FlattenOf(*three, false, 0, 0, TRUE, 2, 2);
    EXPECT_EQ(f.points, (std::vector<POINT>{{1, 1}, {1, 1}}));
    C_BezierPath empty;
    // Filled beforehand to show that flattening an empty path clears the caller's vectors and does
    // not append to them.
    std::vector<POINT> pts{{3, 4}};
    std::vector<BYTE> tps{PT_MOVETO};
    EXPECT_EQ(empty.Flatten(0, 0, pts, tps, TRUE, 0, -1), 0);
    EXPECT_TRUE(pts.empty());
}

TEST(BezierPath, FlattenStraightClosedFigureWithOffset) {
    auto p = Sub({{10, 10}, {20, 10}, {20, 20}}, true);
    // The offset is subtracted from the points. The closing segment is written out as a line back
    // to the first point, and that line carries PT_CLOSEFIGURE.
    Flattened f = FlattenOf(*p, false, 10, 10);
    EXPECT_EQ(f.points, (std::vector<POINT>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(f.types, (std::vector<BYTE>{PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}));
    // Not closing the figure leaves the closing segment out.
    f = FlattenOf(*p, false, 0, 0, FALSE);
    EXPECT_EQ(f.count, 3);
    // A part of the range ending at the last node still closes the figure.
    f = FlattenOf(*p, false, 0, 0, TRUE, 1, 2);
    // The closing line goes to node 0, not to the first node of the range.
    EXPECT_EQ(f.points, (std::vector<POINT>{{20, 10}, {20, 20}, {10, 10}}));
    // This range stops before the last node, so nothing closes it although closing is asked for.
    f = FlattenOf(*p, false, 0, 0, TRUE, 0, 1);
    EXPECT_EQ(f.points, (std::vector<POINT>{{10, 10}, {20, 10}}));
}

TEST(BezierPath, FlattenWithHandlesDrawsShownHandles) {
    auto p = Sub({{0, 0, 0, 0, 0, 30, 4}, {50, 0, 0, 30, 0, 0, 2}});
    const Flattened plain = FlattenOf(*p, false);
    const Flattened handles = FlattenOf(*p, true);
    // The out spur of node 0 comes first: there and back.
    ASSERT_GE(handles.count, plain.count + 4);
    EXPECT_EQ(handles.points[1], (POINT{0, 30}));
    EXPECT_EQ(handles.points[2], (POINT{0, 0}));
    // The in spur of node 1 comes last, also there and back, so its tip is the last point but one.
    // Two spurs of two points make the four extra points.
    EXPECT_EQ(handles.points[handles.count - 2], (POINT{50, 30}));
    RECT flat, edit;
    ASSERT_TRUE(p->GetFlattenedBounds(&flat));
    ASSERT_TRUE(p->GetEditBounds(&edit));
    EXPECT_EQ(flat.top, 0);
    EXPECT_LT(flat.bottom, 30);
    // The edit bounds take in the handle tips at y = 30 and end one past the last pixel. The curve
    // itself only reaches 3/4 of 30, or 22.5.
    EXPECT_EQ(edit, (RECT{0, 0, 51, 31}));
}

TEST(BezierPath, FlattenedBoundsOfAHorizontalLineIsOnePixelHigh) {
    auto p = Sub({{3, 4}, {40, 4}});
    RECT r{-1, -1, -1, -1};
    ASSERT_TRUE(p->GetFlattenedBounds(&r));
    // The height would be zero, so the bottom is moved to 5; the right edge stays at the last x.
    EXPECT_EQ(r, (RECT{3, 4, 40, 5}));
    C_BezierPath empty;
    RECT untouched{1, 2, 3, 4};
    // Unlike GetBounds, an empty path fails here and leaves the caller's rectangle alone.
    EXPECT_FALSE(empty.GetFlattenedBounds(&untouched));
    EXPECT_EQ(untouched, (RECT{1, 2, 3, 4}));
    EXPECT_FALSE(empty.GetEditBounds(&untouched));
}

TEST(BezierPath, ComputeLengths) {
    // A straight open segment and the closing segment are both counted when closed.
    auto p = Sub({{0, 0}, {30, 40}, {0, 40}});
    // The segments measure 50 and 30; closing adds the 40 from (0, 40) back to (0, 0).
    EXPECT_NEAR(p->ComputeLengths(), 80.0f, 0.01f);
    p->SetClosed(TRUE);
    EXPECT_NEAR(p->ComputeLengths(), 120.0f, 0.01f);
    // A segment's length is stored in the node it starts from, so the closing one is in the last
    // node.
    EXPECT_NEAR(p->GetNodes()[2].length, 40.0f, 0.01f);
    EXPECT_NEAR(p->GetLength(), 120.0f, 0.01f);
    // A quarter circle of radius 100 (control length 55.23).
    auto arc = Sub({{100, 0, 0, 0, 0, 55}, {0, 100, 55, 0, 0, 0}});
    EXPECT_NEAR(arc->ComputeLengths(), 157.08f, 0.5f);
}

TEST(BezierPath, StraightenOpenPathAlsoSetsTheUndrawnHandles) {
    auto p = Sub({{0, 0, 0, 0, 0, 0, 0, 0x80}, {30, 0}, {30, 60}});
    // Handles are set to a third of the way to the neighbour, 30 / 3 = 10 and 60 / 3 = 20, and the
    // 0x80 type is cleared.
    p->StraightenSegments();
    const C_BezierNode* n = p->GetNodes();
    EXPECT_EQ(n[0].type, 0);
    EXPECT_EQ(n[0].out.dx, 10);
    EXPECT_EQ(n[1].in.dx, -10);
    EXPECT_EQ(n[1].out.dy, 20);
    // Last node to node 0, even though the figure is open.
    EXPECT_EQ(n[2].out.dx, -10);
    EXPECT_EQ(n[2].out.dy, -20);
    EXPECT_EQ(n[0].in.dx, 10);
    EXPECT_EQ(n[0].in.dy, 20);
}

TEST(BezierPath, SmoothAllHandlesFollowTheNeighbours) {
    auto p = Sub({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    p->SmoothAll();
    const C_BezierNode* n = p->GetNodes();
    // Node 0 of an open path: parallel to the line from node 1 to the last node.
    EXPECT_EQ(n[0].in.dx, -30);  // 0.3 * ((0,100) - (100,0))
    EXPECT_EQ(n[0].in.dy, 30);
    EXPECT_EQ(n[0].out.dx, 30);
    EXPECT_EQ(n[0].out.dy, -30);
    EXPECT_EQ(n[2].in.dx, 30);  // 0.3 * ((100,0) - (0,100))
    EXPECT_EQ(n[2].in.dy, -30);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(n[i].type, 0x80);
    }
}

TEST(BezierPath, FileRecordLayoutAndRoundTrip) {
    auto p = Sub({{1000, -2, 1, 2, 3, 4, 0xF, 0xE0}, {5, 6}}, true);
    CMemFile f;
    ASSERT_TRUE(p->Write(&f));
    // Each record is an 8-byte header and 28 bytes per node, in little-endian 32-bit values. The
    // state is not stored, so 0xF comes back as 0 below.
    const std::vector<BYTE> bytes = f.Detach();
    ASSERT_EQ(bytes.size(), 8u + 2 * 28);
    const std::vector<BYTE> expect = {1,    0, 0, 0, 2,    0,    0,    0,  // closed, count
                                      1,    0, 0, 0, 2,    0,    0,    0,
                                      3,    0, 0, 0, 4,    0,    0,    0,     // in, out
                                      0xE8, 3, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,  // anchor
                                      0xE0, 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 36), expect);

    CMemFile in(bytes.data(), bytes.size());
    C_BezierPath q;
    ASSERT_TRUE(q.Read(&in));
    EXPECT_TRUE(q.IsEqual(p.get()));
    EXPECT_TRUE(q.IsClosed());
    EXPECT_EQ(q.GetNodes()[0].state, 0);
    EXPECT_EQ(q.GetNodes()[0].type, 0xE0);

    C_BezierPath m;
    int offset = 0;
    // The offset moves past the record, here from 0 to 64, so that the next one can be read from
    // there.
    m.ReadFromMemory(bytes.data(), &offset);
    EXPECT_EQ(offset, static_cast<int>(bytes.size()));
    EXPECT_TRUE(m.IsEqual(p.get()));
}

TEST(BezierPath, ReadRejectsDamagedRecords) {
    auto header = [](int closed, int count) {
        std::vector<BYTE> b(8);
        for (int k = 0; k < 4; ++k) {
            // Shifting as unsigned keeps negative values well defined: -5 gives FB FF FF FF.
            b[k] = static_cast<BYTE>(static_cast<unsigned>(closed) >> (8 * k));
            b[4 + k] = static_cast<BYTE>(static_cast<unsigned>(count) >> (8 * k));
        }
        return b;
    };
    std::vector<BYTE> twoNodesShort = header(1, 2);
    twoNodesShort.resize(8 + 28 + 27);
    const std::vector<std::vector<BYTE>> cases = {
        {},                     // nothing
        {1, 0, 0, 0, 1, 0},     // short header
        header(1, 0),           // no nodes
        header(1, -5),          // negative count
        header(1, 0x7FFFFFFF),  // far more nodes than bytes: refused before allocating
        twoNodesShort,          // one byte short
    };
    for (const auto& c : cases) {
        C_BezierPath p;
        // The path starts with nodes and closed, so the checks show that a failed Read empties and
        // opens it. Closing has to come second because the reset opens the path.
        p.AllocNodes(3, TRUE);
        p.SetClosed(TRUE);
        CMemFile f(c.data(), c.size());
        EXPECT_FALSE(p.Read(&f));
        EXPECT_EQ(p.GetNodeCount(), 0);
        EXPECT_FALSE(p.IsClosed());
    }
}

TEST(BezierPath, ReadFromMemoryCountZeroAndBlockLimits) {
    const BYTE zero[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    auto p = Sub({{1, 2}, {3, 4}});
    int offset = 0;
    // A zero count uses up the header and keeps the old nodes, whereas Read refuses such a record.
    p->ReadFromMemory(zero, &offset);
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(p->GetNodeCount(), 2);  // unchanged

    // With the block size known, a count beyond the block reads nothing past it.
    const BYTE big[8 + 28] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F};
    offset = 0;
    // The block has room for one node and the count asks for 0x0FFFFFFF. The path ends up empty
    // and the offset at the end of the block.
    p->ReadFromMemory(big, &offset, sizeof big);
    EXPECT_EQ(offset, static_cast<int>(sizeof big));
    EXPECT_EQ(p->GetNodeCount(), 0);
    offset = 4;
    auto q = Sub({{1, 2}});
    // From offset 4 only 6 of the 10 bytes are left, less than a header, so the path keeps its
    // node and the offset goes to the end.
    q->ReadFromMemory(big, &offset, 10);  // header does not fit
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(q->GetNodeCount(), 1);
}
