/*
 * Checks the free deform tool through its public calls: its starting outline, the preset shapes,
 * the four sides built from the outline, the undo history and mouse editing. The tests set up a
 * tool over a small rectangle, change it and read the nodes back from the first sub-path of
 * GetMesh(). Four nodes with the corner mark split the closed outline into sides 0 to 3, which
 * BuildOutline returns as points and MakeEnvelope gathers for warping a path. SetStateAndPreset
 * records an undo step, while ApplyPreset changes the current state in place.
 */
#include "effects/FreeDeformTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/PixelBlend.h"

namespace {

// Copies the anchors, so a result can still be compared after later edits have changed the nodes.
// The const_cast is there to call GetMesh() on a const tool; the mesh is only read. Without a
// first sub-path the list is empty.
std::vector<POINT> AnchorsOf(const C_FreeDeformTool& tool) {
    std::vector<POINT> out;
    const C_BezierPath* p = const_cast<C_FreeDeformTool&>(tool).GetMesh()->GetFirstSubPath();
    for (int i = 0; p && i < p->GetNodeCount(); ++i) {
        out.push_back({p->GetNodes()[i].x, p->GetNodes()[i].y});
    }
    return out;
}

// Returns node indices in outline order, not positions. Unlike AnchorsOf it needs the first
// sub-path to exist.
std::vector<int> CornersOf(C_FreeDeformTool& tool) {
    std::vector<int> out;
    const C_BezierPath* p = tool.GetMesh()->GetFirstSubPath();
    for (int i = 0; i < p->GetNodeCount(); ++i) {
        if (IsCornerNode(p->GetNodes()[i])) {
            out.push_back(i);
        }
    }
    return out;
}

bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}

// e{} resets the fields not set here, so a test sees just the keys it passes and what the tool
// fills in.
C_PathToolEvent ViewEvent(int alt = 0, int ctrl = 0, int shift = 0) {
    C_PathToolEvent e{};
    e.zoom = 1.0;
    e.alt = alt;
    e.ctrl = ctrl;
    e.shift = shift;
    return e;
}

// The area's right and bottom are exclusive: 110 and 70 put the far anchors at 109 and 69. The
// reset maps are the identity, entry i holding i.
TEST(FreeDeformTool, StartsWithResetCurvesAndTheRectangleOfItsArea) {
    C_FreeDeformTool tool(10, 20, 110, 70);
    const C_DeformCurves& c = tool.GetState();
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(c.horizontalMap[i], i);
        ASSERT_EQ(c.verticalMap[i], i);
    }
    EXPECT_EQ(c.horizontalFromCentre, 1);
    EXPECT_EQ(c.verticalFromCentre, 1);
    EXPECT_EQ(c.horizontalPointCount, 4);
    EXPECT_EQ(c.curveMode, 1);
    const int expected[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(c.horizontalPoints, expected, sizeof(expected)), 0);
    EXPECT_TRUE(SamePoints(AnchorsOf(tool), {{10, 20}, {109, 20}, {109, 69}, {10, 69}}));
    EXPECT_EQ(CornersOf(tool), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(tool.GetMesh()->GetFirstSubPath()->IsClosed());
    EXPECT_FALSE(tool.IsModified());
    EXPECT_FALSE(tool.CanUndo());
    RECT b;
    ASSERT_TRUE(tool.GetBounds(b));
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 20);
}

// Each row uses a fresh tool, so none depends on the one before. A shape may have more nodes than
// sides: the pentagon's node 1 lies between corners 0 and 2 and belongs to the side between them,
// so five nodes still give four sides.
TEST(FreeDeformTool, PresetShapes) {
    // Area 0..101 so W = H = 100.
    struct Case {
        int shape;
        int nodes;
        std::vector<int> corners;
        POINT node0;
        bool smooth;
    } cases[] = {
        {kDeformRectangular, 4, {0, 1, 2, 3}, {0, 0}, false},
        {kDeformPentagonal, 5, {0, 2, 3, 4}, {0, 34}, false},
        {kDeformHexagonal, 6, {0, 2, 3, 5}, {0, 22}, false},
        {kDeformOctagonal, 12, {0, 3, 6, 9}, {15, 15}, false},
        {kDeformOctagonal2, 8, {0, 2, 4, 6}, {8, 8}, false},
        {kDeformOval, 4, {0, 1, 2, 3}, {14, 14}, true},
        {kDeformOval2, 6, {0, 1, 3, 4}, {50, 0}, true},
        {kDeformDrop, 6, {0, 1, 3, 4}, {50, 0}, true},
        {kDeformDoubleDrop, 6, {0, 1, 3, 4}, {50, 0}, true},
        {kDeformHeart, 6, {0, 1, 3, 4}, {50, 25}, true},
        {kDeformStar, 8, {0, 2, 4, 6}, {30, 30}, false},
        {0, 4, {0, 1, 2, 3}, {0, 0}, false},  // not a preset number: the rectangle
        {99, 4, {0, 1, 2, 3}, {0, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shape);
        C_FreeDeformTool tool(0, 0, 101, 101);
        tool.ApplyPreset(k.shape);
        const C_BezierPath* p = tool.GetMesh()->GetFirstSubPath();
        ASSERT_EQ(p->GetNodeCount(), k.nodes);
        EXPECT_EQ(CornersOf(tool), k.corners);
        EXPECT_TRUE(p->IsClosed());
        EXPECT_TRUE(p->IsSelected());
        EXPECT_EQ(p->GetNodes()[0].x, k.node0.x);
        EXPECT_EQ(p->GetNodes()[0].y, k.node0.y);
        EXPECT_EQ((p->GetNodes()[0].type & C_BezierNode::kSmooth) != 0, k.smooth);
        EXPECT_EQ(p->GetNodes()[0].state, 7);
        // Every preset has four sides.
        C_DeformEnvelope envelope;
        EXPECT_TRUE(tool.MakeEnvelope(envelope));
    }
}

// Corner nodes 0 and 1 sit on one point, so side 0 has no length, and side 2 at the bottom is
// alike. Such a side must still yield one point instead of none, so the envelope has a position
// for it.
TEST(FreeDeformTool, TwoPointShapesHaveTopAndBottomSidesOfZeroLength) {
    for (int shape : {kDeformOval2, kDeformDrop, kDeformDoubleDrop, kDeformHeart}) {
        SCOPED_TRACE(shape);
        C_FreeDeformTool tool(0, 0, 101, 101);
        tool.ApplyPreset(shape);
        const C_BezierNode* n = tool.GetMesh()->GetFirstSubPath()->GetNodes();
        EXPECT_EQ(n[0].out.dx, 0);
        EXPECT_EQ(n[1].in.dx, 0);
        C_DeformEnvelope envelope;
        ASSERT_TRUE(tool.MakeEnvelope(envelope));
        EXPECT_EQ(envelope.counts[0], 1);
        EXPECT_EQ(envelope.counts[2], 1);
        // Side 1 runs from the top point by way of node 2 to the bottom point, which takes more
        // than 100 dense points.
        EXPECT_GT(envelope.counts[1], 100);
    }
    // Oval 2: node 0's in handle is the perpendicular of node 5's out handle.
    C_FreeDeformTool tool(0, 0, 101, 101);
    tool.ApplyPreset(kDeformOval2);
    const C_BezierNode* n = tool.GetMesh()->GetFirstSubPath()->GetNodes();
    // A quarter turn maps (dx, dy) to (dy, -dx): an out handle of (10, 3) on node 5 would need (3,
    // -10) here. Node 1 mirrors node 0 from left to right, hence the sign change in the third
    // check.
    EXPECT_EQ(n[0].in.dx, n[5].out.dy);
    EXPECT_EQ(n[0].in.dy, -n[5].out.dx);
    EXPECT_EQ(n[1].out.dx, -n[0].in.dx);
    // Heart: the bottom point stays, nodes 2 and 5 go up by H / 8.
    tool.ApplyPreset(kDeformHeart);
    // Fetched again, since the pointer taken before ApplyPreset need not point at the heart's
    // nodes.
    n = tool.GetMesh()->GetFirstSubPath()->GetNodes();
    // The division is in whole numbers: 100 / 8 = 12, so y is 38.
    EXPECT_EQ(n[2].y, 50 - 12);
    EXPECT_EQ(n[3].y, 100);
}

// A dense side starts on its own corner and stops one point before the next, so no corner is
// listed twice. Anchors at 0..99 and 0..49 give 99 and 49 points; side 3 climbs from y 49 to y 1
// and leaves y 0 to side 0.
TEST(FreeDeformTool, SidesRunClockwiseFromCornerToCorner) {
    C_FreeDeformTool tool(0, 0, 100, 50);
    POINT* sides[4];
    int counts[4];
    RECT bounds;
    ASSERT_TRUE(tool.BuildOutline(sides, counts, TRUE, &bounds));
    EXPECT_EQ(counts[0], 99);
    EXPECT_EQ(counts[1], 49);
    EXPECT_EQ(counts[2], 99);
    EXPECT_EQ(counts[3], 49);
    EXPECT_EQ(sides[0][0].x, 0);
    EXPECT_EQ(sides[1][0].x, 99);
    EXPECT_EQ(sides[2][0].x, 99);
    EXPECT_EQ(sides[2][0].y, 49);
    EXPECT_EQ(sides[3][0].y, 49);
    EXPECT_EQ(sides[3][counts[3] - 1].y, 1);
    // The bounds are exclusive on the right and bottom, one past the last anchors at 99 and 49.
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 100);
    EXPECT_EQ(bounds.bottom, 50);
    // The caller owns the four buffers and releases them with free. This must happen before the
    // next call, which overwrites the pointers.
    for (POINT* s : sides) {
        std::free(s);
    }
    // Not dense: the flattened vertices only.
    ASSERT_TRUE(tool.BuildOutline(sides, counts, FALSE, &bounds));
    EXPECT_EQ(counts[0], 2);
    for (POINT* s : sides) {
        std::free(s);
    }
}

// Clearing one corner mark leaves three, too few to bound four sides. Side 0 is filled beforehand
// to show that a failed call also wipes what the envelope held, so old sides cannot be mistaken
// for new ones.
TEST(FreeDeformTool, OutlineWithoutItsFourCornersGivesNoSides) {
    C_FreeDeformTool tool(0, 0, 100, 50);
    SetNodeCornerMark(tool.GetMesh()->GetFirstSubPath()->GetNodes()[2], FALSE);
    C_DeformEnvelope envelope;
    envelope.sides[0] = static_cast<POINT*>(std::malloc(sizeof(POINT)));
    envelope.counts[0] = 1;
    EXPECT_FALSE(tool.MakeEnvelope(envelope));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(envelope.sides[i], nullptr);
        EXPECT_EQ(envelope.counts[i], 0);
    }
}

// An envelope whose sides are still the straight edges of the area should map a point to itself,
// give or take a pixel of rounding. The area 0..101 has its last pixel at 100, hence the 100, 100
// given to ApplyEnvelope.
TEST(FreeDeformTool, SpecOfTheStartingRectangleLeavesAnEnvelopedPathInPlace) {
    C_FreeDeformTool tool(0, 0, 101, 101);
    InitChannelMapRecord(tool.GetState(), true);
    C_DeformEnvelope envelope;
    ASSERT_TRUE(tool.MakeEnvelope(envelope));
    C_CompoundPath path;
    path.MakeRectangle(RECT{20, 30, 60, 80});
    path.GetFirstSubPath()->SetMarked(TRUE);
    path.GetFirstSubPath()->SetStateBits(C_BezierNode::kMarked, TRUE);
    // Cloned before the warp, because the path changes in place and the old positions serve both
    // as input and for the comparison.
    std::unique_ptr<C_CompoundPath> source(path.Clone(FALSE));
    path.ApplyEnvelope(envelope, 0, 0, 100, 100, *source);
    for (int i = 0; i < path.GetFirstSubPath()->GetNodeCount(); ++i) {
        EXPECT_NEAR(path.GetFirstSubPath()->GetNodes()[i].x, source->GetFirstSubPath()->GetNodes()[i].x, 1);
        EXPECT_NEAR(path.GetFirstSubPath()->GetNodes()[i].y, source->GetFirstSubPath()->GetNodes()[i].y, 1);
    }
}

// Edit k sets horizontal map entry 0 to k, so each state is recognisable.
void Edit(C_FreeDeformTool& tool, int k) {
    // Works on a copy, so the current state stays as it was until SetStateAndPreset records the
    // new one.
    C_DeformCurves c = tool.GetState();
    c.horizontalMap[0] = static_cast<BYTE>(k);
    tool.SetStateAndPreset(&c, kDeformSameShape);
}

// The history holds 32 steps and drops the oldest beyond that. After 40 edits the undos lead from
// value 40 down to 8; states 0 to 7 are gone.
TEST(FreeDeformTool, FortyEditsKeepTheLastThirtyTwoUndoable) {
    C_FreeDeformTool tool(0, 0, 50, 50);
    for (int k = 1; k <= 40; ++k) {
        Edit(tool, k);
        EXPECT_FALSE(tool.CanRedo());
    }
    EXPECT_EQ(tool.GetHistoryPosition(), 32);
    EXPECT_EQ(tool.GetHistoryTop(), 32);
    int undos = 0;
    while (tool.CanUndo()) {
        tool.Undo();
        ++undos;
        EXPECT_EQ(tool.GetState().horizontalMap[0], 40 - undos);
    }
    EXPECT_EQ(undos, 32);
    EXPECT_EQ(tool.GetState().horizontalMap[0], 8);
    tool.RedoAll();
    EXPECT_EQ(tool.GetState().horizontalMap[0], 40);
    EXPECT_FALSE(tool.CanRedo());
}

// A step holds shape and curves together, so one Undo takes back both: the star's eight anchors
// and verticalMap[3], from 99 to 3.
TEST(FreeDeformTool, UndoRestoresShapeAndCurvesAndANewEditDropsTheRedoSteps) {
    C_FreeDeformTool tool(0, 0, 100, 100);
    const std::vector<POINT> rect = AnchorsOf(tool);
    C_DeformCurves c = tool.GetState();
    c.verticalMap[3] = 99;
    tool.SetStateAndPreset(&c, kDeformStar);
    const std::vector<POINT> star = AnchorsOf(tool);
    EXPECT_TRUE(tool.IsModified());
    EXPECT_EQ(star.size(), 8u);
    // Cleared first, to show that Undo counts as a change and sets the flag itself.
    tool.SetModified(FALSE);
    tool.Undo();
    EXPECT_TRUE(tool.IsModified());
    EXPECT_TRUE(SamePoints(AnchorsOf(tool), rect));
    EXPECT_EQ(tool.GetState().verticalMap[3], 3);
    EXPECT_TRUE(tool.CanRedo());
    tool.Redo();
    EXPECT_TRUE(SamePoints(AnchorsOf(tool), star));
    EXPECT_EQ(tool.GetState().verticalMap[3], 99);
    tool.Undo();
    // A preset on the undone state must not change the step kept above it...
    tool.SetStateAndPreset(nullptr, kDeformOval);
    EXPECT_FALSE(tool.CanRedo());
    tool.Undo();
    EXPECT_TRUE(SamePoints(AnchorsOf(tool), rect));
    // ...nor the state it was undone to.
    tool.ApplyPreset(kDeformHexagonal);
    // ApplyPreset recorded no step and kept the redo step, so Redo reaches the oval with 4 anchors
    // and Undo comes back to the hexagon with 6, which has replaced the rectangle.
    tool.Redo();
    EXPECT_EQ(AnchorsOf(tool).size(), 4u);
    tool.Undo();
    EXPECT_EQ(AnchorsOf(tool).size(), 6u);
}

// A null state leaves the curves alone and kDeformSameShape leaves the outline alone; with both
// there is nothing to record.
TEST(FreeDeformTool, SameShapeChangesOnlyTheCurvesAndNothingGivenRecordsNoStep) {
    C_FreeDeformTool tool(0, 0, 100, 100);
    tool.ApplyPreset(kDeformPentagonal);
    const std::vector<POINT> before = AnchorsOf(tool);
    tool.SetStateAndPreset(nullptr, kDeformSameShape);
    EXPECT_FALSE(tool.CanUndo());
    C_DeformCurves c = tool.GetState();
    c.curveMode = 0;
    tool.SetStateAndPreset(&c, kDeformSameShape);
    EXPECT_TRUE(SamePoints(AnchorsOf(tool), before));
    EXPECT_EQ(tool.GetState().curveMode, 0);
    EXPECT_EQ(tool.GetHistoryTop(), 1);
}

// One press, drag and release on a node's anchor. The action and cursor are what Hover reports
// beforehand; the last three fields describe the tool after the release.
struct MouseCase {
    const char* name;
    int shape;
    int node;  // pressed on this node's anchor
    int alt, ctrl;
    int dx, dy;  // drag
    int action;
    int cursor;
    int nodesAfter;
    int undoSteps;
    BOOL modified;
};

// Alt alone deletes a node, but a corner is moved instead, because the outline needs its four
// corners to have four sides. The pentagon's node 1 is not a corner, so it goes and 4 of 5 nodes
// remain.
TEST(FreeDeformTool, MouseOnTheOutline) {
    const MouseCase cases[] = {
        {"move a corner", kDeformRectangular, 1, 0, 0, 5, 7, kPathActMoveAnchor, 9, 4, 1, TRUE},
        {"delete on a corner moves it", kDeformRectangular, 2, 1, 0, 4, 0, kPathActMoveAnchor, 9, 4, 1, TRUE},
        {"delete on another node deletes it", kDeformPentagonal, 1, 1, 0, 0, 0, kPathActDeleteAnchor, 8, 4, 1,
         TRUE},
        {"clone renews the anchor instead", kDeformRectangular, 0, 1, 1, 10, 0, kPathActRenewHandles, 11, 4,
         1, TRUE},
        {"a drag back to its start changes nothing", kDeformRectangular, 1, 0, 0, 0, 0, kPathActMoveAnchor, 9,
         4, 1, FALSE},
    };
    for (const MouseCase& k : cases) {
        SCOPED_TRACE(k.name);
        C_FreeDeformTool tool(0, 0, 101, 101);
        tool.ApplyPreset(k.shape);
        // Set beforehand because the gesture decides the flag: the row that drags back to its
        // start ends with FALSE although it records a step.
        tool.SetModified(TRUE);
        // A copy, since the gesture may move or delete this node.
        const C_BezierNode n = tool.GetMesh()->GetFirstSubPath()->GetNodes()[k.node];
        C_PathToolEvent e = ViewEvent(k.alt, k.ctrl);
        tool.Hover(n.x, n.y, e);
        EXPECT_EQ(e.action, k.action);
        EXPECT_EQ(e.cursor, k.cursor);
        e = ViewEvent(k.alt, k.ctrl);
        tool.ButtonDown(n.x, n.y, e);
        tool.Drag(n.x + k.dx, n.y + k.dy, e);
        // The same point twice: the offset counts from the press, so repeating a drag must not
        // move the anchor further.
        tool.Drag(n.x + k.dx, n.y + k.dy, e);
        tool.ButtonUp(n.x + k.dx, n.y + k.dy);
        EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), k.nodesAfter);
        EXPECT_EQ(tool.GetHistoryTop(), k.undoSteps);
        EXPECT_EQ(tool.IsModified(), k.modified);
        EXPECT_EQ(CornersOf(tool).size(), 4u);
        if (k.action == kPathActMoveAnchor && k.dx != 0) {
            const C_BezierNode& moved = tool.GetMesh()->GetFirstSubPath()->GetNodes()[k.node];
            EXPECT_EQ(moved.x, n.x + k.dx);
            EXPECT_EQ(moved.y, n.y + k.dy);
            tool.Undo();
            EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodes()[k.node].x, n.x);
        }
    }
}

// Hover replaces the mode, layer offset and search settings that came in: mode 6 becomes 1, layerX
// 40 becomes 0 and radius 3 becomes 10.
TEST(FreeDeformTool, TheEventIsTheAddPenOnTheOutlineAlone) {
    C_FreeDeformTool tool(0, 0, 101, 101);
    C_PathToolEvent e = ViewEvent(0, 0, 1);
    e.toolMode = 6;
    e.layerX = 40;
    e.searchRadius = 3;
    tool.Hover(33, 44, e);
    EXPECT_EQ(e.toolMode, 1);
    EXPECT_EQ(e.x, 33);
    EXPECT_EQ(e.y, 44);
    EXPECT_EQ(e.shift, 1);  // the view's keys stay
    EXPECT_EQ(e.image, nullptr);
    EXPECT_EQ(e.layerX, 0);
    EXPECT_EQ(e.layerY, 0);
    EXPECT_EQ(e.fitTolerance, 2.0);
    EXPECT_EQ(e.searchRadius, 10);
    EXPECT_EQ(e.contrastThreshold, 100);
    EXPECT_EQ(e.snapToNearerEdges, 1);
    EXPECT_EQ(e.isolationThreshold, 10.0);
}

// The vector form of BuildOutline must give the same points as the envelope's sides, or the
// outline shown would differ from the one used to warp.
TEST(FreeDeformTool, SidesForTheViewMatchTheRecordsSides) {
    C_FreeDeformTool tool(0, 0, 60, 40);
    tool.ApplyPreset(kDeformOval);
    std::vector<POINT> sides[4];
    RECT bounds{};
    ASSERT_TRUE(tool.BuildOutline(sides, TRUE, bounds));
    C_DeformEnvelope envelope;
    RECT specBounds{};
    ASSERT_TRUE(tool.MakeEnvelope(envelope, &specBounds));
    EXPECT_EQ(bounds.right, specBounds.right);
    for (int i = 0; i < 4; ++i) {
        // Checked first, because the memcmp below reads this many points from both buffers.
        ASSERT_EQ(static_cast<int>(sides[i].size()), envelope.counts[i]);
        EXPECT_EQ(std::memcmp(sides[i].data(), envelope.sides[i], sides[i].size() * sizeof(POINT)), 0);
    }
}

// A press that starts a marquee edits nothing, so it leaves no step, and the flag set here ends up
// FALSE.
TEST(FreeDeformTool, APressThatOnlySelectsRecordsNoStep) {
    C_FreeDeformTool tool(0, 0, 101, 101);
    tool.SetModified(TRUE);
    C_PathToolEvent e = ViewEvent();
    tool.ButtonDown(50, 50, e);  // inside, on nothing: a marquee
    EXPECT_LT(e.action, 10);
    tool.Drag(60, 60, e);
    tool.ButtonUp(60, 60);
    EXPECT_FALSE(tool.CanUndo());
    EXPECT_FALSE(tool.IsModified());
    EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), 4);
}

TEST(FreeDeformTool, NodeMarks) {
    C_BezierNode n;
    InitBezierNode(n);
    EXPECT_EQ(n.state, 7);
    EXPECT_EQ(n.type, C_BezierNode::kSmooth);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.in.dx, 0);
    struct Case {
        void (*set)(C_BezierNode&, BOOL);
        BYTE bit;
    } cases[] = {{SetNodeSmooth, 0x80}, {SetNodeRunMark, 0x40}, {SetNodeCornerMark, 0x20}};
    for (const Case& k : cases) {
        // The mark bits start clear and the low bits set, so a setter that touches a neighbouring
        // bit is noticed. The corner mark turns 0x0F into 0x2F and back.
        n.type = 0x0F;
        k.set(n, TRUE);
        EXPECT_EQ(n.type, 0x0F | k.bit);
        k.set(n, FALSE);
        EXPECT_EQ(n.type, 0x0F);
    }
    n.type = 0x20;
    EXPECT_TRUE(IsCornerNode(n));
    // Every bit but 0x20: the other marks do not make a node a corner.
    n.type = 0xDF;
    EXPECT_FALSE(IsCornerNode(n));
}

}  // namespace
