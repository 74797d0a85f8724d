/*
 * Exercises C_CompoundPath, a list of C_BezierPath sub-paths linked both ways, through its own
 * calls and, for the drawing, marquee and preview state, through the test accessor. The tests
 * build paths with Fill or NewSubPath, run a group of operations and read back anchors, handles,
 * flags or bounds. AddSubPath puts the new sub-path at the head, so indices run against the order
 * of adding, and many expected values below rest on that. Where an operation relinks the list,
 * Linked checks the back links, which a walk by GetNext alone would not notice.
 */
#include <gtest/gtest.h>

#include <memory>

#include "objects/tests/PathTestUtil.h"

namespace compound_path_test {

using Access = C_CompoundPathTestAccess;

namespace {

// A path whose sub-paths, from the head, start at (k * 100, 0).
void Fill(C_CompoundPath& path, int subPaths, int nodesEach = 3) {
    // Counts down because each AddSubPath inserts at the head: the last one added, k = 0, ends up
    // first. With three sub-paths the first anchors read (0, 0), (100, 0), (200, 0).
    for (int k = subPaths - 1; k >= 0; --k) {
        auto* p = new C_BezierPath;
        p->AllocNodes(nodesEach, TRUE);
        for (int i = 0; i < nodesEach; ++i) {
            p->GetNodes()[i].x = k * 100 + i * 10;
            p->GetNodes()[i].y = i * 5;
        }
        // The path takes over the raw pointer; nothing here deletes it.
        path.AddSubPath(p);
    }
}

// Walks forward and compares each back link with the node just left. The head must have a null
// back link, and an empty path counts as linked.
bool Linked(const C_CompoundPath& path) {
    C_BezierPath* prev = nullptr;
    for (C_BezierPath* p = path.GetFirstSubPath(); p; p = p->GetNext()) {
        if (p->GetPrev() != prev) {
            return false;
        }
        prev = p;
    }
    return true;
}

}  // namespace

// An index outside 0 to count - 1, here -1 and 3, gives null rather than a clamped sub-path.
// AddEmptySubPath also inserts at the head, so the new first sub-path has no nodes.
TEST(CompoundPath, ListAtTheHead) {
    C_CompoundPath path;
    EXPECT_FALSE(path.HasSubPaths());
    EXPECT_EQ(path.GetSubPathCount(), 0);
    Fill(path, 3);
    EXPECT_TRUE(path.IsNotEmpty());
    EXPECT_EQ(path.GetSubPathCount(), 3);
    EXPECT_TRUE(Linked(path));
    EXPECT_EQ(FirstAnchors(path), (std::vector<POINT>{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_EQ(path.GetSubPath(-1), nullptr);
    EXPECT_EQ(path.GetSubPath(3), nullptr);
    EXPECT_EQ(path.GetSubPath(2)->GetNodes()[0].x, 200);
    ASSERT_TRUE(path.AddEmptySubPath());
    EXPECT_EQ(path.GetFirstSubPath()->GetNodeCount(), 0);
    EXPECT_EQ(path.GetSubPathCount(), 4);
}

// Removes from the middle, then the head, then the last one left, since each case mends different
// links. Removing the middle has to join both neighbours; removing the head has to clear the back
// link of the new head.
TEST(CompoundPath, RemoveSubPath) {
    C_CompoundPath path;
    Fill(path, 3);
    path.RemoveSubPath(path.GetSubPath(1));
    EXPECT_EQ(FirstAnchors(path), (std::vector<POINT>{{0, 0}, {200, 0}}));
    EXPECT_TRUE(Linked(path));
    path.RemoveSubPath(path.GetSubPath(0));
    EXPECT_EQ(FirstAnchors(path), (std::vector<POINT>{{200, 0}}));
    EXPECT_TRUE(Linked(path));

    // The only sub-path going resets the drawing, marquee and preview too.
    Access::SetDrawing(path, path.GetFirstSubPath(), 0);
    Access::SetMarquee(path, 1, 2, 3, 4);
    path.RemoveSubPath(path.GetFirstSubPath());
    EXPECT_FALSE(path.HasSubPaths());
    EXPECT_FALSE(path.HasActiveSubPath());
    EXPECT_FALSE(Access::MarqueeActive(path));
    EXPECT_FALSE(Access::PreviewActive(path));
}

// Unlike the case above, another sub-path remains, so the drawing must end because its own
// sub-path went and not because the list ran empty.
TEST(CompoundPath, RemovingTheDrawnSubPathEndsTheDrawing) {
    C_CompoundPath path;
    Fill(path, 2);
    Access::SetDrawing(path, path.GetSubPath(1), 0);
    path.RemoveSubPath(path.GetSubPath(1));
    EXPECT_FALSE(path.HasActiveSubPath());
}

// Clone takes the marquee along only when its argument is TRUE; sub-paths and their closed flag
// are copied either way.
TEST(CompoundPath, CloneCopyAndTake) {
    C_CompoundPath path;
    Fill(path, 3);
    path.GetSubPath(1)->SetClosed(TRUE);
    Access::SetMarquee(path, 7, 8, 9, 10);

    std::unique_ptr<C_CompoundPath> plain(path.Clone(FALSE));
    std::unique_ptr<C_CompoundPath> marquee(path.Clone(TRUE));
    ASSERT_TRUE(plain && marquee);
    EXPECT_EQ(FirstAnchors(*plain), FirstAnchors(path));
    EXPECT_TRUE(plain->GetSubPath(1)->IsClosed());
    EXPECT_TRUE(Linked(*plain));
    EXPECT_FALSE(Access::MarqueeActive(*plain));
    EXPECT_TRUE(Access::MarqueeActive(*marquee));
    EXPECT_EQ(Access::MarqueeLeft(*marquee), 7);
    plain->GetSubPath(0)->GetNodes()[0].x = 55;  // deep copy
    EXPECT_EQ(path.GetSubPath(0)->GetNodes()[0].x, 0);

    C_CompoundPath copy;
    // The target starts with a sub-path of its own, so the equal anchors below prove that CopyFrom
    // replaces the old contents instead of adding to them.
    Fill(copy, 1);
    ASSERT_TRUE(copy.CopyFrom(path));
    EXPECT_EQ(FirstAnchors(copy), FirstAnchors(path));
    EXPECT_TRUE(Linked(copy));

    C_CompoundPath taker;
    Fill(taker, 2);
    // Taking also replaces what was there, two sub-paths here, but it empties the source, where
    // CopyFrom leaves it as it was.
    taker.TakeFrom(copy);
    EXPECT_EQ(FirstAnchors(taker), FirstAnchors(path));
    EXPECT_FALSE(copy.HasSubPaths());
}

TEST(CompoundPath, FirstTwoNodesAndNearestNode) {
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{50, 50}}));
    path.AddSubPath(NewSubPath({{10, 0}}));
    path.AddSubPath(new C_BezierPath);  // empty sub-paths are skipped
    // The empty sub-path was added last and is index 0, {10, 0} is 1 and {50, 50} is 2. The result
    // therefore names node 0 of sub-path 1 and node 0 of sub-path 2: the two nodes may come from
    // different sub-paths.
    int n1 = -1, s1 = -1, n2 = -1, s2 = -1;
    ASSERT_TRUE(path.GetFirstTwoNodes(n1, s1, n2, s2));
    EXPECT_EQ((std::vector<int>{n1, s1, n2, s2}), (std::vector<int>{0, 1, 0, 2}));

    C_CompoundPath one;
    one.AddSubPath(NewSubPath({{1, 1}}));
    EXPECT_FALSE(one.GetFirstTwoNodes(n1, s1, n2, s2));

    // (10, 0) and (0, 10) are as far from the origin: the first met wins.
    path.AddSubPath(NewSubPath({{30, 30}, {0, 10}}));
    // The order is now {30, 30}, {0, 10} at 0, the empty one at 1, {10, 0} at 2 and {50, 50} at 3.
    // The walk meets (0, 10) before (10, 0), and an equal distance does not replace the earlier
    // find.
    int sub = -1, node = -1;
    path.FindNearestNode(0, 0, sub, node);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(node, 1);
    path.FindNearestNode(49, 52, sub, node);
    EXPECT_EQ(sub, 3);
    EXPECT_EQ(node, 0);
    C_CompoundPath empty;
    // With no node to find, the outputs keep what the caller put in, so callers must set them
    // beforehand to recognise this case.
    sub = node = -7;
    empty.FindNearestNode(0, 0, sub, node);
    EXPECT_EQ(sub, -7);
}

// The result tells how the targets were chosen: 0 for no sub-paths, 1 for all of them, 2 for a
// single one, 3 for several but not all, 4 for selected nodes. With nothing selected everything is
// a target, and a lone sub-path then gives 2. In the last row the selected node in sub-path 2
// outranks the selected sub-path 0, which stays unmarked.
TEST(CompoundPath, SelectedBoundsDecideTheTargets) {
    struct Row {
        int subPaths;
        std::vector<int> selectedSubs;
        std::vector<std::pair<int, int>> selectedNodes;  // (sub, node)
        int result;
        std::vector<int> marked;
    } rows[] = {
        {1, {}, {}, 2, {1}},           {3, {}, {}, 1, {1, 1, 1}},        {3, {1}, {}, 2, {0, 1, 0}},
        {3, {0, 2}, {}, 3, {1, 0, 1}}, {3, {0, 1, 2}, {}, 1, {1, 1, 1}}, {3, {0}, {{2, 1}}, 4, {0, 0, 1}},
    };
    for (const Row& r : rows) {
        C_CompoundPath path;
        Fill(path, r.subPaths);
        for (int s : r.selectedSubs) {
            path.GetSubPath(s)->SetSelected(TRUE);
        }
        for (auto [s, n] : r.selectedNodes) {
            path.GetSubPath(s)->GetNodes()[n].state = 1;
        }
        RECT rect{};
        EXPECT_EQ(path.GetSelectedBounds(&rect), r.result);
        RECT expected{};
        bool any = false;
        for (int s = 0; s < r.subPaths; ++s) {
            C_BezierPath* p = path.GetSubPath(s);
            EXPECT_EQ(p->IsMarked() != 0, r.marked[s] != 0) << s;
            for (int i = 0; i < p->GetNodeCount(); ++i) {
                const bool nodeMarked = (p->GetNodes()[i].state & 8) != 0;
                // State bit 1 is selected and bit 8 is marked. In node mode only the selected
                // nodes get the mark; otherwise every node of a marked sub-path does.
                const bool expectMark = r.result == 4 ? (p->GetNodes()[i].state & 1) != 0 : r.marked[s] != 0;
                EXPECT_EQ(nodeMarked, expectMark) << s << "," << i;
            }
            if (r.marked[s]) {
                RECT b;
                p->GetBounds(&b);
                // The first box is taken as it is. Starting the union from the zeroed rectangle
                // would pull (0, 0) into the result, wrong for a sub-path starting at x = 100.
                if (!any) {
                    expected = b;
                    any = true;
                } else {
                    expected = RECT{std::min(expected.left, b.left), std::min(expected.top, b.top),
                                    std::max(expected.right, b.right), std::max(expected.bottom, b.bottom)};
                }
            }
        }
        EXPECT_EQ(rect, expected);
    }
    C_CompoundPath empty;
    RECT untouched{1, 2, 3, 4};
    EXPECT_EQ(empty.GetSelectedBounds(&untouched), 0);
    EXPECT_EQ(untouched, (RECT{1, 2, 3, 4}));
}

TEST(CompoundPath, MarkedBoundsTakeInTheControlPoints) {
    C_CompoundPath path;
    // The handles are offsets from their anchor and lie on the outer ends of an open path, so they
    // bend no segment and the sampled box stays flat at y = 10. As points they are (-20, 10) and
    // (20, 60); the marked box covers them, with right and bottom one past the largest value: 21
    // and 61.
    path.AddSubPath(NewSubPath({{10, 10, -30, 0, 0, 0}, {20, 10, 0, 0, 0, 50}}));
    RECT sampled{}, marked{};
    path.GetSelectedBounds(&sampled);
    EXPECT_EQ(path.GetMarkedBounds(&marked), 2);
    EXPECT_EQ(sampled, (RECT{10, 10, 20, 10}));
    EXPECT_EQ(marked, (RECT{-20, 10, 21, 61}));
}

TEST(CompoundPath, DeleteSelectedNodesSplitsIntoUnselectedRuns) {
    C_CompoundPath path;
    // Node 2 is the selected one, so nodes 0-1 and 3-4 remain as two runs. Each run is inserted at
    // the head, which is why the later run, {3, 0}, {4, 0}, comes out first.
    path.AddSubPath(NewSubPath({{0, 0}, {1, 0}, {2, 0, 0, 0, 0, 0, 1}, {3, 0}, {4, 0}}, true));
    path.GetFirstSubPath()->SetSelected(TRUE);
    path.AddSubPath(NewSubPath({{90, 90}}));  // not selected: stays
    path.DeleteSelectedNodes();
    ASSERT_EQ(path.GetSubPathCount(), 3);
    EXPECT_EQ(Anchors(path.GetSubPath(0)), (std::vector<POINT>{{3, 0}, {4, 0}}));
    EXPECT_EQ(Anchors(path.GetSubPath(1)), (std::vector<POINT>{{0, 0}, {1, 0}}));
    EXPECT_EQ(Anchors(path.GetSubPath(2)), (std::vector<POINT>{{90, 90}}));
    for (int s = 0; s < 2; ++s) {
        C_BezierPath* p = path.GetSubPath(s);
        EXPECT_TRUE(p->IsSelected());
        EXPECT_FALSE(p->IsClosed());  // not rejoined across the start
        EXPECT_EQ(p->GetNodes()[0].state, 1);
    }
    EXPECT_TRUE(Linked(path));

    // A selected sub-path without selected nodes disappears whole.
    path.GetSubPath(2)->SetSelected(TRUE);
    // Both runs came out of the split selected, so they must be unselected here to survive the
    // next call.
    path.GetSubPath(0)->SetSelected(FALSE);
    path.GetSubPath(1)->SetSelected(FALSE);
    path.DeleteSelectedNodes();
    EXPECT_EQ(path.GetSubPathCount(), 2);

    // Nothing selected: everything goes.
    path.ClearSelection();
    path.DeleteSelectedNodes();
    EXPECT_FALSE(path.HasSubPaths());
}

TEST(CompoundPath, DeleteTakesBackTheLastMagneticRun) {
    C_CompoundPath path;
    // Runs: nodes 0-1 unmarked, 2-4 marked.
    path.AddSubPath(NewSubPath({{0, 0},
                                {1, 0, 0, 0, 9, 9},
                                {2, 0, 0, 0, 0, 0, 0, 0x40},
                                {3, 0, 0, 0, 0, 0, 0, 0x40},
                                {4, 0, 0, 0, 0, 0, 1, 0x40}}));
    // While a sub-path is being drawn, the call works on its last run instead of on selected
    // nodes: nodes 2 to 4 go although only node 4 is selected. Node 1 becomes the end, and its out
    // handle (9, 9), which led into the removed run, is cleared.
    Access::SetDrawing(path, path.GetFirstSubPath(), 10);
    path.DeleteSelectedNodes();
    ASSERT_EQ(path.GetSubPathCount(), 1);
    C_BezierPath* p = path.GetFirstSubPath();
    EXPECT_EQ(Anchors(p), (std::vector<POINT>{{0, 0}, {1, 0}}));
    EXPECT_EQ(p->GetNodes()[1].out.dx, 0);
    EXPECT_TRUE(path.HasActiveSubPath());  // still drawing

    // One run left: the sub-path itself goes and the drawing ends.
    path.AddSubPath(NewSubPath({{50, 50}}));
    // The new sub-path went in at the head, so p is no longer the first one and is named directly.
    // After the next call p is gone from the path and must not be used.
    Access::SetDrawing(path, p, 10);
    path.DeleteSelectedNodes();
    EXPECT_FALSE(path.HasActiveSubPath());
    EXPECT_EQ(FirstAnchors(path), (std::vector<POINT>{{50, 50}}));
}

TEST(CompoundPath, ScaleRotateReverseOffset) {
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{10, -3, 5, -7, -1, 3, 1}, {20, 30}}));
    // Scales by 50/100 across and 200/100 down. Handles are offsets and take the same factors as
    // the anchors: in (5, -7) becomes (2, -14).
    path.Scale(100, 100, 50, 200);
    const C_BezierNode* n = path.GetFirstSubPath()->GetNodes();
    EXPECT_EQ((std::vector<int>{n[0].x, n[0].y, n[0].in.dx, n[0].in.dy, n[0].out.dx, n[0].out.dy}),
              (std::vector<int>{5, -6, 2, -14, 0, 6}));  // toward zero: 2.5 -> 2, -0.5 -> 0
    path.Scale(0, 10, 5, 5);                             // no size to scale from: unchanged
    EXPECT_EQ(n[0].x, 5);

    C_CompoundPath r;
    r.AddSubPath(NewSubPath({{20, 10, 0, 0, 10, 0}}));
    // Turns about (10, 10) and sets that centre down at (100, 200). The anchor (20, 10) lies (10,
    // 0) from the centre, which turns to (0, 10) and lands on (100, 210). The handle turns
    // likewise but gets no shift.
    r.Rotate(90.0, 10, 10, 100, 200);
    n = r.GetFirstSubPath()->GetNodes();
    EXPECT_EQ(n[0].x, 100);  // (10, 0) turns to (0, 10), cut toward zero
    EXPECT_EQ(n[0].y, 210);
    EXPECT_EQ(n[0].out.dx, 0);
    EXPECT_EQ(n[0].out.dy, 10);

    C_CompoundPath twice;
    Fill(twice, 2);
    // Node 1 is the middle of three and keeps its index when the order is reversed, so the swap of
    // its in and out handles can be read at the same place.
    twice.GetSubPath(0)->GetNodes()[1].in = {3, 4};
    std::unique_ptr<C_CompoundPath> before(twice.Clone(FALSE));
    twice.Reverse();
    EXPECT_EQ(twice.GetSubPath(0)->GetNodes()[1].out.dx, 3);
    twice.Reverse();
    EXPECT_TRUE(twice.GetSubPath(0)->IsEqual(before->GetSubPath(0)));

    // Only the selected node moves from (100, 0) to (101, 1); Offset then moves all nodes back by
    // one in x. That leaves y at 1, so y = 0 at the end can only come from CopyNodesFrom.
    twice.GetSubPath(1)->GetNodes()[0].state = 1;
    twice.OffsetSelectedNodes(1, 1);
    EXPECT_EQ(twice.GetSubPath(1)->GetNodes()[0].x, 101);
    twice.Offset(-1, 0);
    EXPECT_EQ(twice.GetSubPath(1)->GetNodes()[0].x, 100);
    twice.CopyNodesFrom(*before);
    EXPECT_EQ(twice.GetSubPath(1)->GetNodes()[0].y, 0);
}

// A path without sub-paths succeeds with a zero rectangle, but one empty sub-path among others
// makes the call fail. For the flat line at y = 10 the box reaches down to 11; the edit bounds
// also go one further to the right, 21 instead of 20.
TEST(CompoundPath, BoundsOfAllSubPaths) {
    C_CompoundPath path;
    RECT r{9, 9, 9, 9};
    ASSERT_TRUE(path.GetBounds(&r));
    EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
    path.AddSubPath(NewSubPath({{10, 10}, {20, 10}}));
    path.AddSubPath(NewSubPath({{-5, 0, 0, 0, 0, 0, 4}, {0, 3}}));
    ASSERT_TRUE(path.GetBounds(&r));
    EXPECT_EQ(r, (RECT{-5, 0, 20, 11}));
    ASSERT_TRUE(path.GetEditBounds(&r));
    EXPECT_EQ(r, (RECT{-5, 0, 21, 11}));
    path.AddSubPath(new C_BezierPath);
    EXPECT_FALSE(path.GetBounds(&r));
    Vector2 tl, tr, br, bl;
    C_CompoundPath::GetRectCorners(RECT{1, 2, 3, 4}, tl, tr, br, bl);
    EXPECT_EQ(tr.x, 3);
    EXPECT_EQ(bl.y, 4);
}

TEST(CompoundPath, Shapes) {
    C_CompoundPath path;
    Fill(path, 2);
    // The corners come in reversed, right before left and bottom before top, and are put in order
    // to give 0, 10, 30, 40. The two sub-paths from Fill are replaced, as each Make call starts
    // the path anew; s has to be fetched again after each one.
    ASSERT_TRUE(path.MakeRectangle(RECT{30, 40, 0, 10}));
    ASSERT_EQ(path.GetSubPathCount(), 1);
    C_BezierPath* s = path.GetFirstSubPath();
    EXPECT_TRUE(s->IsClosed());
    EXPECT_EQ(Anchors(s), (std::vector<POINT>{{0, 10}, {30, 10}, {30, 40}, {0, 40}}));
    // Straight sides get handles of a third of their length: 30 / 3 = 10. The closing side comes
    // up from (0, 40), so the in handle of node 0 points down by 10.
    EXPECT_EQ(s->GetNodes()[0].out.dx, 10);
    EXPECT_EQ(s->GetNodes()[0].in.dy, 10);  // from the closing segment
    EXPECT_EQ(s->GetNodes()[0].state, 7);
    EXPECT_EQ(s->GetNodes()[0].type, 0);  // straightened: corners

    ASSERT_TRUE(path.MakeEllipse(100, 100, 0, 0));
    s = path.GetFirstSubPath();
    EXPECT_TRUE(s->IsClosed());
    // The nodes sit on the diagonals, not at the extremes: 50 - 50 * 0.7071 = 14.6 is cut to 14,
    // and 50 + 35.4 = 85.4 to 85.
    EXPECT_EQ(Anchors(s), (std::vector<POINT>{{14, 14}, {85, 14}, {85, 85}, {14, 85}}));
    EXPECT_EQ(s->GetNodes()[1].type, 0x80);
    // Top-left node: handles along the line between its neighbours.
    EXPECT_EQ(s->GetNodes()[0].in.dx, -21);
    EXPECT_EQ(s->GetNodes()[0].in.dy, 21);

    // An end coordinate smaller than the start moves one further away: x = 5 becomes 4, while y =
    // 20, beyond the start, stays. The second line shows the same for y.
    ASSERT_TRUE(path.MakeLine(10, 10, 5, 20));
    s = path.GetFirstSubPath();
    EXPECT_FALSE(s->IsClosed());
    EXPECT_EQ(Anchors(s), (std::vector<POINT>{{10, 10}, {4, 20}}));
    ASSERT_TRUE(path.MakeLine(10, 10, 20, 5));
    EXPECT_EQ(Anchors(path.GetFirstSubPath()), (std::vector<POINT>{{10, 10}, {20, 4}}));
}

}  // namespace compound_path_test
