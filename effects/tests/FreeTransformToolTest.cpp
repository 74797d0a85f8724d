/*
 * Tests the free transform tool, which keeps a quad of ten points and reshapes it by dragging or
 * by numbers. Points 0, 2, 4 and 6 are the corners clockwise from the top left, 1, 3, 5 and 7 the
 * midpoints between them, 8 repeats point 0 and 9 is the centre. Many gestures go through a
 * TransformPad, which presses, moves and releases with chosen keys and exposes the drag info;
 * others call HitTest, BeginDrag, Drag and EndDrag directly, in that order. The remaining tests
 * cover undo, the numeric form, measuring and drawing.
 */
#include "effects/FreeTransformTool.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cmath>
#include <numbers>

#include "effects/tests/TransformPad.h"
#include "platform/gdi/DC.h"

namespace free_transform_tool_test {

namespace {

using Corners = std::array<POINT, 4>;

// Leaves out the centre, which can be dragged on its own, so two states with equal corners may
// still differ there.
Corners CornersOf(const C_FreeTransformTool& tool) {
    const TransformQuad& q = tool.GetQuadPoints();
    return {q.p[0], q.p[2], q.p[4], q.p[6]};
}

// Compared as text, a mismatch prints all four corners at once.
std::string Text(const Corners& c) {
    std::string s;
    for (const POINT& p : c)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

class FreeTransformToolTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, because Qt needs an application object before
    // widgets are used.
    static void SetUpTestSuite() { TestGuiApp(); }
};

// The right and bottom are taken as they are, so the far corner is (110, 70) and not one less.
// GetBounds puts a size in the right and bottom fields: 110 - 10 = 100 and 70 - 20 = 50.
TEST_F(FreeTransformToolTest, RectangleGivesCornersMidpointsCentreAndBounds) {
    C_FreeTransformTool tool(10, 20, 110, 70);
    RECT bounds{};
    EXPECT_EQ(tool.GetBounds(bounds), TRUE);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, 20);
    EXPECT_EQ(bounds.right, 100);  // width
    EXPECT_EQ(bounds.bottom, 50);  // height
    TransformQuad q;
    tool.GetCorners(q);
    const POINT expected[10] = {{10, 20}, {60, 20}, {110, 20}, {110, 45}, {110, 70},
                                {60, 70}, {10, 70}, {10, 45},  {10, 20},  {60, 45}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(q.p[i].x, expected[i].x) << i;
        EXPECT_EQ(q.p[i].y, expected[i].y) << i;
    }
    C_TransformQuadRecord record;
    tool.GetQuad(&record, 640, 480);
    // The record numbers its corners 0 to 3, so corners[2] is quad point 4 and corners[3] is quad
    // point 6.
    EXPECT_EQ(record.corners[2].x, 110);
    EXPECT_EQ(record.corners[3].y, 70);
    EXPECT_EQ(record.a, 640);
    EXPECT_EQ(record.b, 480);
    // The default tool is the unit rectangle.
    C_FreeTransformTool unit;
    EXPECT_EQ(unit.GetBaseRect().right, 1);
    EXPECT_EQ(unit.GetQuadPoints().p[4].y, 1);
}

// The sums are halved as C++ divides: -5 + 2 = -3 gives -1, where a right shift would give -2. The
// centre is cut off the same way.
TEST_F(FreeTransformToolTest, OddMidpointsTruncateTowardZero) {
    struct Row {
        int l, t, r, b;
        POINT p1, p3, centre;
    } rows[] = {
        {-5, -3, 2, 4, {-1, -3}, {2, 0}, {-1, 0}},
        {1, 1, 4, 4, {2, 1}, {4, 2}, {2, 2}},
        {-7, -9, -2, -4, {-4, -9}, {-2, -6}, {-4, -6}},
        // Far corners: the sums need more than 32 bits.
        {2000000000,
         -2000000000,
         2100000000,
         -1900000000,
         {2050000000, -2000000000},
         {2100000000, -1950000000},
         {2050000000, -1950000000}},
    };
    for (const Row& row : rows) {
        C_FreeTransformTool tool(row.l, row.t, row.r, row.b);
        const TransformQuad& q = tool.GetQuadPoints();
        EXPECT_EQ(q.p[1].x, row.p1.x) << row.l;
        EXPECT_EQ(q.p[1].y, row.p1.y) << row.l;
        EXPECT_EQ(q.p[3].x, row.p3.x) << row.l;
        EXPECT_EQ(q.p[3].y, row.p3.y) << row.l;
        EXPECT_EQ(q.p[9].x, row.centre.x) << row.l;
        EXPECT_EQ(q.p[9].y, row.centre.y) << row.l;
    }
}

// states[k] holds the corners after k drags, so n undos from the end must show states[40 - n].
// With 32 steps kept, undo stops at states[8], and Undo All lands there too.
TEST_F(FreeTransformToolTest, FortyDragsKeepThirtyTwoUndoSteps) {
    C_FreeTransformTool tool(100, 100, 300, 200);
    TransformPad pad(&tool);
    std::vector<Corners> states{CornersOf(tool)};
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(tool.CanRedo());
        // Taken from the current P0, since the quad moves with each drag. A point 50 in and 50
        // down is clear of the handles and edges, so the press is a move.
        const POINT p0 = tool.GetQuadPoints().p[0];
        const QPoint at(p0.x + 50, p0.y + 50);
        pad.DragPath({at, at + QPoint(1, 0), at + QPoint(2 + i % 3, 1)});  // moves by (2..4, 1)
        EXPECT_EQ(pad.pressKind, kHitMove);
        states.push_back(CornersOf(tool));
    }
    EXPECT_EQ(pad.lastTop, 32);
    int undone = 0;
    while (tool.CanUndo()) {
        tool.DoEditCommand(kModalEditUndo);
        ++undone;
        EXPECT_EQ(Text(CornersOf(tool)), Text(states[40 - undone])) << undone;
    }
    EXPECT_EQ(undone, 32);
    EXPECT_TRUE(tool.CanRedo());
    tool.DoEditCommand(kModalEditRedoAll);
    EXPECT_EQ(Text(CornersOf(tool)), Text(states[40]));
    tool.DoEditCommand(kModalEditUndoAll);
    EXPECT_EQ(Text(CornersOf(tool)), Text(states[8]));
    tool.DoEditCommand(kModalEditRedo);
    EXPECT_EQ(Text(CornersOf(tool)), Text(states[9]));
    tool.DoEditCommand(7);  // unknown kinds do nothing
    EXPECT_EQ(Text(CornersOf(tool)), Text(states[9]));

    // A new drag drops the redo steps; a drag that changes nothing is a step too.
    pad.DragPath({{150, 150}, {150, 150}});
    EXPECT_FALSE(tool.CanRedo());
    // One step remained below states[9], and the drag that changes nothing adds the second. The
    // first Undo therefore leaves the corners as they are.
    EXPECT_EQ(pad.lastTop, 2);
    EXPECT_EQ(Text(CornersOf(tool)), Text(states[9]));
    tool.Undo();
    EXPECT_EQ(Text(CornersOf(tool)), Text(states[9]));
    tool.Undo();
    EXPECT_EQ(Text(CornersOf(tool)), Text(states[8]));
}

// Distances are squared and compared with a tolerance of 50: (305, 205) is 25 + 25 = 50 from its
// corner and still hits. The handle is an index into the quad, or 10 when neither a corner nor an
// edge is hit. Keys choose the mode within a hit kind, and Alt swaps moving and rotating.
TEST_F(FreeTransformToolTest, HitTestByPointKeysAndZoom) {
    struct Row {
        int x, y;
        Qt::KeyboardModifiers keys;
        double zoom;
        int hitKind, handle, mode, cursor;
    } rows[] = {
        {200, 150, {}, 1.0, kHitCentre, 10, 14, 4},
        {203, 153, Qt::ShiftModifier, 1.0, kHitCentre, 10, 15, 4},
        {104, 96, {}, 1.0, kHitCorner, 0, 0, 3},
        {296, 97, {}, 1.0, kHitCorner, 2, 0, 2},
        {305, 205, Qt::ControlModifier, 1.0, kHitCorner, 4, 2, 4},
        {108, 108, {}, 1.0, kHitMove, 10, 16, 4},   // 128 away: outside the tolerance
        {108, 108, {}, 0.25, kHitCorner, 0, 0, 3},  // 50 / 0.25 = 200
        {200, 104, {}, 1.0, kHitEdge, 1, 8, 0},
        {250, 95, {}, 1.0, kHitEdge, 1, 8, 0},  // on the edge, far from its midpoint
        {304, 140, Qt::ShiftModifier | Qt::ControlModifier, 1.0, kHitEdge, 3, 11, 0},
        {150, 170, {}, 1.0, kHitMove, 10, 16, 4},
        {150, 170, Qt::ShiftModifier, 1.0, kHitMove, 10, 17, 4},
        {150, 170, Qt::AltModifier, 1.0, kHitRotate, 10, 18, 4},
        {400, 150, {}, 1.0, kHitRotate, 10, 18, 4},
        {400, 150, Qt::AltModifier, 1.0, kHitMove, 10, 16, 4},
        {108, 108, {}, 0.0, kHitMove, 10, 16, 4},  // no zoom yet: the tolerance stays 50
    };
    C_FreeTransformTool tool(100, 100, 300, 200);
    TransformPad pad(&tool);
    for (const Row& row : rows) {
        pad.info.zoom = row.zoom;
        pad.Move(5, 5);  // the platform drops a move to where the pointer already is
        pad.HoldKeys(row.keys);
        pad.Move(row.x, row.y);
        EXPECT_EQ(pad.info.hitKind, row.hitKind) << row.x << "," << row.y;
        EXPECT_EQ(pad.info.handle, row.handle) << row.x << "," << row.y;
        EXPECT_EQ(pad.info.mode, row.mode) << row.x << "," << row.y;
        EXPECT_EQ(pad.info.cursorKind, row.cursor) << row.x << "," << row.y;
        EXPECT_EQ(pad.info.pressX, row.x);
        // Zooming out widens the tolerance, so handles stay within reach when the picture is
        // small: 50 / 0.25 = 200. The test for a zoom above 0 also keeps the division from
        // dividing by zero.
        EXPECT_EQ(tool.GetTolerance(), row.zoom > 0 && row.zoom < 1 ? static_cast<int>(50 / row.zoom) : 50);
    }
    EXPECT_EQ(Text(CornersOf(tool)), "(100,100)(300,100)(300,200)(100,200)");  // hit tests change nothing
    // Rotation reports the octant from the centre: east.
    pad.HoldKeys({});
    // Octants are numbered counterclockwise on screen from east: up and to the left of the centre
    // is 3, straight down is 6.
    pad.Move(5, 5);
    EXPECT_EQ(pad.info.octant, 3);
    pad.Move(400, 150);
    EXPECT_EQ(pad.info.octant, 0);
    pad.Move(200, 400);
    EXPECT_EQ(pad.info.octant, 6);
}

// The centre is tried first, so it can still be picked in a quad so small that the corners' reach
// covers it.
TEST_F(FreeTransformToolTest, PressOnTheCentreHitsItBeforeANearerHandle) {
    C_FreeTransformTool tool(0, 0, 6, 6);  // corner (0, 0) lies 18 from the centre (3, 3)
    TransformDragInfo info;
    EXPECT_EQ(tool.HitTest(3, 3, info), 14);
    EXPECT_EQ(info.hitKind, kHitCentre);
    EXPECT_EQ(tool.HitTest(1, 1, info), 14);  // 8 from the centre, 2 from the corner: the centre first
    // 9 is the centre's own index in the quad, so it is not tied to another handle.
    EXPECT_EQ(info.centreAnchor, 9);
}

// Each row: a press, a first leg with no keys, then the row's keys pressed
// mid-drag and the last leg. The result follows the final keys from the
// drag-start quad.
struct ModeRow {
    const char* name;
    QPoint press;
    QPoint end;
    // Held during the last leg. With Shift, a move or centre drag keeps to the nearest 45-degree
    // direction, so (20, 5) becomes (20, 0). A rotation goes in steps of 15 degrees: (380, 260) is
    // 31.4 degrees round from the press, which gives 30.
    Qt::KeyboardModifiers keys;
    // Expected mode: 0 to 7 on a corner, 8 to 13 on an edge, 14 and 15 on the centre, 16 and 17
    // for a move, 18 and 19 for a rotation.
    int mode;
    Corners corners;
    // Expected quad point 9. Unless the row drags the centre itself, this is the mean of the four
    // corners with the fraction cut off: for distort, x = (100 + 300 + 330 + 100) / 4 = 207.
    POINT centre;
};

constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;

// Corner rows drag P4 of the rectangle (100,100)-(300,200) by (30, 20). The proportional result
// matches the pointer projected on the diagonal from P0: (230 * 200 + 120 * 100) / (200 * 200 +
// 100 * 100) = 1.16, so 200 by 100 becomes 232 by 116. About the centre, (130, 70) against the
// half-sides (100, 50) gives 1.32. Skew and perspective use only the 30 along the bottom side.
// Edge rows drag P3: stretch uses the 30 across the edge, shear the 20 along it.
const ModeRow kModeRows[] = {
    {"scale",
     {300, 200},
     {330, 220},
     kNone,
     0,
     {{{100, 100}, {330, 100}, {330, 220}, {100, 220}}},
     {215, 160}},
    {"proportional",
     {300, 200},
     {330, 220},
     kShift,
     1,
     {{{100, 100}, {332, 100}, {332, 216}, {100, 216}}},
     {216, 158}},
    {"distort",
     {300, 200},
     {330, 220},
     kCtrl,
     2,
     {{{100, 100}, {300, 100}, {330, 220}, {100, 200}}},
     {207, 155}},
    {"about centre",
     {300, 200},
     {330, 220},
     kAlt,
     3,
     {{{70, 80}, {330, 80}, {330, 220}, {70, 220}}},
     {200, 150}},
    {"skew",
     {300, 200},
     {330, 220},
     kShift | kCtrl,
     4,
     {{{100, 100}, {300, 100}, {330, 200}, {100, 200}}},
     {207, 150}},
    {"proportional about centre",
     {300, 200},
     {330, 220},
     kShift | kAlt,
     5,
     {{{68, 84}, {332, 84}, {332, 216}, {68, 216}}},
     {200, 150}},
    {"symmetric distort",
     {300, 200},
     {330, 220},
     kCtrl | kAlt,
     6,
     {{{70, 80}, {300, 100}, {330, 220}, {100, 200}}},
     {200, 150}},
    {"perspective",
     {300, 200},
     {330, 220},
     kShift | kCtrl | kAlt,
     7,
     {{{100, 100}, {300, 100}, {330, 200}, {70, 200}}},
     {200, 150}},
    {"stretch",
     {300, 150},
     {330, 170},
     kNone,
     8,
     {{{100, 100}, {330, 100}, {330, 200}, {100, 200}}},
     {215, 150}},
    {"stretch with shift",
     {300, 150},
     {330, 170},
     kShift,
     8,
     {{{100, 100}, {330, 100}, {330, 200}, {100, 200}}},
     {215, 150}},
    {"move edge",
     {300, 150},
     {330, 170},
     kCtrl,
     9,
     {{{100, 100}, {330, 120}, {330, 220}, {100, 200}}},
     {215, 160}},
    {"stretch about centre",
     {300, 150},
     {330, 170},
     kAlt,
     10,
     {{{70, 100}, {330, 100}, {330, 200}, {70, 200}}},
     {200, 150}},
    {"stretch about centre ctrl",
     {300, 150},
     {330, 170},
     kCtrl | kAlt,
     10,
     {{{70, 100}, {330, 100}, {330, 200}, {70, 200}}},
     {200, 150}},
    {"shear",
     {300, 150},
     {330, 170},
     kShift | kCtrl,
     11,
     {{{100, 100}, {300, 120}, {300, 220}, {100, 200}}},
     {200, 160}},
    {"symmetric shear",
     {300, 150},
     {330, 170},
     kShift | kCtrl | kAlt,
     12,
     {{{100, 80}, {300, 120}, {300, 220}, {100, 180}}},
     {200, 150}},
    {"edge proportional",
     {300, 150},
     {330, 170},
     kShift | kAlt,
     13,
     {{{84, 92}, {316, 92}, {316, 208}, {84, 208}}},
     {200, 150}},
    {"centre",
     {200, 150},
     {250, 170},
     kNone,
     14,
     {{{100, 100}, {300, 100}, {300, 200}, {100, 200}}},
     {250, 170}},
    {"centre on 45 degrees",
     {200, 150},
     {260, 163},
     kShift,
     15,
     {{{100, 100}, {300, 100}, {300, 200}, {100, 200}}},
     {260, 150}},
    {"move",
     {150, 130},
     {170, 160},
     kNone,
     16,
     {{{120, 130}, {320, 130}, {320, 230}, {120, 230}}},
     {220, 180}},
    {"move on 45 degrees",
     {150, 130},
     {170, 135},
     kShift,
     17,
     {{{120, 100}, {320, 100}, {320, 200}, {120, 200}}},
     {220, 150}},
    {"rotate",
     {400, 150},
     {200, 350},
     kNone,
     18,
     {{{250, 50}, {250, 250}, {150, 250}, {150, 50}}},
     {200, 150}},
    {"rotate in 15-degree steps",
     {400, 150},
     {380, 260},
     kShift,
     19,
     {{{138, 56}, {311, 156}, {261, 243}, {88, 143}}},  // 30 degrees; the centre follows the new default
     {199, 149}},
};

// The first leg ends off the straight line and without keys, so a mode that built on the previous
// quad instead of the drag-start quad would end elsewhere. Releasing at the last point must change
// nothing more, and the whole drag is one undo step even though its mode changed.
TEST_F(FreeTransformToolTest, TwentyModesFromDragsWithKeysChangedMidDrag) {
    for (const ModeRow& row : kModeRows) {
        C_FreeTransformTool tool(100, 100, 300, 200);
        TransformPad pad(&tool);
        pad.Press(row.press.x(), row.press.y());
        pad.Move((row.press.x() + row.end.x()) / 2 + 3, (row.press.y() + row.end.y()) / 2 - 2);
        pad.HoldKeys(row.keys);
        pad.Move(row.end.x(), row.end.y());
        EXPECT_EQ(pad.info.mode, row.mode) << row.name;
        EXPECT_EQ(Text(CornersOf(tool)), Text(row.corners)) << row.name;
        pad.Release(row.end.x(), row.end.y());
        EXPECT_EQ(Text(CornersOf(tool)), Text(row.corners)) << row.name;
        const POINT centre = tool.GetQuadPoints().p[kQuadCentre];
        EXPECT_EQ(centre.x, row.centre.x) << row.name;
        EXPECT_EQ(centre.y, row.centre.y) << row.name;
        EXPECT_EQ(pad.lastTop, 1) << row.name;
        tool.Undo();
        EXPECT_EQ(Text(CornersOf(tool)), "(100,100)(300,100)(300,200)(100,200)") << row.name;
    }
}

// Mode 3 mirrors the pointer about the centre (200, 150): at (331, 221) it is (131, 71) away, so
// P0 goes to (69, 79). Starting again from the drag-start quad keeps P4 under the pointer when Alt
// goes down.
TEST_F(FreeTransformToolTest, AltInMidDragScalesAboutTheCentreWithoutAJump) {
    C_FreeTransformTool tool(100, 100, 300, 200);
    TransformPad pad(&tool);
    pad.Press(300, 200);
    pad.Move(330, 220);
    EXPECT_EQ(pad.info.mode, 0);
    const POINT dragged = tool.GetQuadPoints().p[4];
    pad.HoldKeys(kAlt);
    pad.Move(331, 221);
    EXPECT_EQ(pad.info.mode, 3);
    EXPECT_EQ(tool.GetQuadPoints().p[4].x, dragged.x + 1);  // still under the pointer
    EXPECT_EQ(tool.GetQuadPoints().p[4].y, dragged.y + 1);
    EXPECT_EQ(Text(CornersOf(tool)), "(69,79)(331,79)(331,221)(69,221)");
    // The keys change after the last move, so the release has to apply them itself and go back to
    // plain scaling.
    pad.HoldKeys(kNone);
    pad.Release(330, 220);
    EXPECT_EQ(Text(CornersOf(tool)), "(100,100)(330,100)(330,220)(100,220)");
}

// With the setting on, corner modes 2, 4 and 7 all turn into mode 0, so the quad stays a rectangle
// whichever of these keys are held.
TEST_F(FreeTransformToolTest, KeepAspectTurnsDistortSkewAndPerspectiveIntoScale) {
    for (const Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(kCtrl), kShift | kCtrl, kShift | kCtrl | kAlt}) {
        C_FreeTransformTool tool(100, 100, 300, 200);
        tool.SetKeepAspect(1);
        EXPECT_EQ(tool.GetKeepAspect(), 1);
        TransformPad pad(&tool);
        pad.HoldKeys(keys);
        pad.DragPath({{300, 200}, {330, 220}});
        EXPECT_EQ(pad.info.mode, 0);
        EXPECT_EQ(Text(CornersOf(tool)), "(100,100)(330,100)(330,220)(100,220)");
    }
    C_FreeTransformTool tool(100, 100, 300, 200);
    tool.SetKeepAspect(1);
    TransformPad pad(&tool);
    pad.HoldKeys(kCtrl);
    pad.DragPath({{300, 150}, {330, 170}});
    EXPECT_EQ(pad.info.mode, 9);  // edges are left alone
}

TEST_F(FreeTransformToolTest, ShiftRotationTurnsInFifteenDegreeSteps) {
    C_FreeTransformTool tool(100, 100, 300, 200);
    TransformPad pad(&tool);
    pad.HoldKeys(kShift);
    // Pressing off the horizontal matters: the turn since the press has to go in steps, not the
    // pointer's own angle, which starts near 10 degrees.
    pad.Press(400, 185);  // about 10 degrees below the horizontal through the centre
    for (const QPoint to : {QPoint(380, 260), QPoint(300, 330), QPoint(150, 340), QPoint(390, 120)}) {
        pad.Move(to.x(), to.y());
        EXPECT_EQ(pad.info.mode, 19);
        const TransformQuad& q = tool.GetQuadPoints();
        // The top side starts level, so its angle is the whole turn. Corners are whole pixels,
        // which shifts the angle a little; 0.07 of a step allows about one degree.
        const double degrees = std::atan2(q.p[2].y - q.p[0].y, q.p[2].x - q.p[0].x) * 180 / std::numbers::pi;
        const double steps = degrees / 15;
        EXPECT_NEAR(steps, std::round(steps), 0.07) << degrees;
        // Rules out a quad that did not turn at all, which would pass the check above.
        EXPECT_NE(std::lround(steps), 0) << to.x();
    }
    pad.Move(400, 185);  // back on the press point
    // Each move works from the drag-start quad, so coming back restores the corners exactly, with
    // no rounding built up on the way.
    EXPECT_EQ(Text(CornersOf(tool)), "(100,100)(300,100)(300,200)(100,200)");
    pad.Release(400, 185);
}

// P4 and P6 share a point too, so the top and bottom sides have no direction to scale along. The
// neighbours of the dragged corner must keep their places rather than take a value derived from a
// zero length.
TEST_F(FreeTransformToolTest, DegenerateCornerKeepsItsNeighbours) {
    C_FreeTransformTool tool(100, 100, 100, 200);  // P0 and P2 on one point
    TransformDragInfo info;
    tool.HitTest(100, 200, info);
    tool.BeginDrag(100, 200, info);
    EXPECT_EQ(info.hitKind, kHitCorner);
    tool.Drag(120, 230, info);
    tool.EndDrag();
    const TransformQuad& q = tool.GetQuadPoints();
    EXPECT_EQ(q.p[2].x, 100);
    EXPECT_EQ(q.p[2].y, 100);
    EXPECT_EQ(q.p[6].x, 100);
    EXPECT_EQ(q.p[6].y, 200);
}

TEST_F(FreeTransformToolTest, CentreSnapsToHandlesAndFollowsItsAnchor) {
    C_FreeTransformTool tool(100, 100, 300, 200);
    TransformPad pad(&tool);
    // (303, 97) is 9 + 9 = 18 from P2, within the tolerance of 50, so the centre lands exactly on
    // P2 and is tied to it.
    pad.DragPath({{200, 150}, {250, 160}, {303, 97}});  // within reach of P2
    EXPECT_EQ(tool.GetQuadPoints().p[9].x, 300);
    EXPECT_EQ(tool.GetQuadPoints().p[9].y, 100);
    pad.DragPath({{300, 200}, {330, 220}});  // the corner drag moves P2, the centre goes with it
    EXPECT_EQ(tool.GetQuadPoints().p[9].x, 330);
    EXPECT_EQ(tool.GetQuadPoints().p[9].y, 100);
    // A free centre stays where it was through a move.
    pad.DragPath({{330, 100}, {250, 40}});
    // The press met P2 and the centre on one point and took the centre, which released it from P2.
    EXPECT_EQ(tool.GetQuadPoints().p[9].x, 250);
    // With the centre elsewhere, (200, 150) is an ordinary inside point, so this drag moves the
    // quad.
    pad.DragPath({{200, 150}, {210, 150}});
    EXPECT_EQ(tool.GetQuadPoints().p[9].x, 250);
    EXPECT_EQ(tool.GetQuadPoints().p[9].y, 40);
}

// Applies values to a fresh tool and reads them back from the corners that result. Rounding to
// whole pixels sets the tolerances: the half-height is 100, so one pixel is already one percent of
// it.
TEST_F(FreeTransformToolTest, NumericTransformRoundTrips) {
    struct Row {
        double sx, sy, skew, angle;
        int dx, dy;
    } rows[] = {
        {100, 100, 0, 0, 0, 0},   {150, 50, 0, 0, 12, -7},       {100, 100, 0, 30, 0, 0},
        {80, 120, 10, -45, 5, 5}, {200, 200, -20, 120, -30, 40}, {100, 100, 0, 90, 0, 0},
    };
    for (const Row& row : rows) {
        C_FreeTransformTool tool(-200, -100, 200, 100);
        NumericTransform in;
        in.dialogValue = 77;
        in.positionFlag = in.scaleFlag = in.skewFlag = in.rotationFlag = 1;
        in.offsetX = row.dx;
        in.offsetY = row.dy;
        in.scaleX = row.sx;
        in.scaleY = row.sy;
        in.skewVertical = row.skew;
        in.rotation = row.angle;
        tool.SetNumericTransform(in);
        NumericTransform out;
        // Differs from the value in the input, to show that GetNumericTransform leaves this field
        // alone.
        out.dialogValue = 5;
        tool.GetNumericTransform(out);
        EXPECT_EQ(out.dialogValue, 5);
        // Reading back sets all four flags, whatever the values are.
        EXPECT_EQ(out.positionFlag + out.scaleFlag + out.skewFlag + out.rotationFlag, 4);
        EXPECT_NEAR(out.offsetX, row.dx, 1) << row.angle;
        EXPECT_NEAR(out.offsetY, row.dy, 1) << row.angle;
        // Corners are whole pixels: a pixel or two of the half-axes.
        EXPECT_NEAR(out.scaleX, row.sx, row.sx * 0.015 + 0.5) << row.angle;
        EXPECT_NEAR(out.scaleY, row.sy, row.sy * 0.015 + 0.5) << row.angle;
        EXPECT_NEAR(out.skewVertical, row.skew, 0.5) << row.angle;
        // The slant is reported wholly as vertical skew, so the horizontal one is exactly 0.
        EXPECT_EQ(out.skewHorizontal, 0.0);
        EXPECT_NEAR(out.rotation, row.angle, 0.5) << row.angle;
        EXPECT_EQ(tool.GetHistoryTop(), 1);
    }
}

// An unchanged tool reads as no offset, 100 percent, no skew and no turn. The form measures from
// the starting rectangle, so its values replace earlier drags instead of adding to them.
TEST_F(FreeTransformToolTest, NumericTransformStartsFromTheInitialQuadAndIsUndoable) {
    C_FreeTransformTool tool(100, 100, 300, 200);
    NumericTransform at;
    tool.GetNumericTransform(at);
    EXPECT_EQ(at.offsetX, 0);
    EXPECT_EQ(at.offsetY, 0);
    EXPECT_DOUBLE_EQ(at.scaleX, 100.0);
    EXPECT_DOUBLE_EQ(at.scaleY, 100.0);
    EXPECT_DOUBLE_EQ(at.skewVertical, 0.0);
    EXPECT_DOUBLE_EQ(at.rotation, 0.0);

    TransformPad pad(&tool);
    pad.DragPath({{150, 150}, {190, 170}});  // a move, discarded by the numeric form
    NumericTransform turn;
    // Only the rotation is flagged. The starting rectangle turns about its centre (200, 150), so
    // the move by (40, 20) does not show in the result. The form's change is a step of its own,
    // and Undo brings the moved quad back.
    turn.rotationFlag = 1;
    turn.rotation = 90;
    tool.SetNumericTransform(turn);
    EXPECT_EQ(Text(CornersOf(tool)), "(250,50)(250,250)(150,250)(150,50)");
    tool.Undo();
    EXPECT_EQ(Text(CornersOf(tool)), "(140,120)(340,120)(340,220)(140,220)");
}

// Values that put a corner beyond the coordinate range stop at its ends.
TEST_F(FreeTransformToolTest, NumericTransformBeyondTheRangeStopsAtItsEnds) {
    C_FreeTransformTool tool(-200, -100, 200, 100);
    NumericTransform huge;
    huge.scaleFlag = 1;
    // 1e12 percent of the half-width 200 is 2e12, far more than a 32-bit coordinate holds, so x
    // stops at the lowest and highest int.
    huge.scaleX = 1e12;
    huge.scaleY = 100;
    tool.SetNumericTransform(huge);
    EXPECT_EQ(Text(CornersOf(tool)), "(-2147483648,-100)(2147483647,-100)(2147483647,100)(-2147483648,100)");
    // The ends add up to -1, and half of that cut toward zero is 0.
    EXPECT_EQ(tool.GetQuadPoints().p[1].x, 0);  // the midpoint of the two ends
}

// The right edge goes from x 300 to 0, past the left edge at 100. The width of 200 becomes -100,
// which reads as -50 percent.
TEST_F(FreeTransformToolTest, FlippedQuadReportsANegativeScale) {
    C_FreeTransformTool tool(100, 100, 300, 200);
    TransformPad pad(&tool);
    pad.HoldKeys(kNone);
    pad.DragPath({{300, 150}, {250, 150}, {0, 150}});  // right edge across the left one
    NumericTransform out;
    tool.GetNumericTransform(out);
    EXPECT_LT(out.scaleX, 0.0);
    EXPECT_NEAR(out.scaleX, -50.0, 1.0);
    EXPECT_NEAR(out.scaleY, 100.0, 1.0);

    C_TransformQuadRecord record;
    tool.GetQuad(&record, 0, 0);
    int hs = 0, vs = 0, w = 0, h = 0;
    // Not 0, so the check below proves that the call writes it.
    double angle = 9;
    C_FreeTransformTool other(0, 0, 10, 10);
    other.GetSizeAndRotation(record.corners, hs, vs, w, h, angle);
    EXPECT_EQ(hs, -1);
    EXPECT_EQ(vs, 1);
    // Sizes count the pixels at both ends, so a side 100 long measures 101.
    EXPECT_EQ(w, 101);
    EXPECT_EQ(h, 101);
    EXPECT_NEAR(angle, 0.0, 0.01);
    EXPECT_EQ(Text(CornersOf(other)), "(0,0)(10,0)(10,10)(0,10)");  // its own quads are kept
}

// The angle follows the side from corner 0 to corner 1, reversed when hs is -1; straight up is
// -90. An upside-down quad therefore reads as hs -1 with a turn of 180, and vs stays 1. Four equal
// points measure 1 by 1. In the last row the top side is 4,000,000,000 long, more than an int
// holds, and the width comes out as 1.
TEST_F(FreeTransformToolTest, SizeAndRotationOfQuads) {
    struct Row {
        C_TransformQuadRecord quad;
        int hs, vs, w, h;
        double angle;
    } rows[] = {
        {{{{0, 0}, {99, 0}, {99, 49}, {0, 49}}, 0, 0}, 1, 1, 100, 50, 0},
        {{{{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 0, 0}, 1, 1, 1, 1, 0},
        {{{{0, 100}, {0, 0}, {50, 0}, {50, 100}}, 0, 0}, 1, 1, 101, 51, -90},
        // Flipped upside down: mirrored left to right and turned half round.
        {{{{0, 0}, {100, 0}, {100, -50}, {0, -50}}, 0, 0}, -1, 1, 101, 51, 180},
        {{{{-2000000000, 0}, {2000000000, 0}, {2000000000, 10}, {-2000000000, 10}}, 0, 0}, 1, 1, 1, 11, 0},
    };
    C_FreeTransformTool tool;
    for (const Row& row : rows) {
        int hs = 0, vs = 0, w = 0, h = 0;
        double angle = 0;
        tool.GetSizeAndRotation(row.quad.corners, hs, vs, w, h, angle);
        EXPECT_EQ(hs, row.hs) << row.w;
        EXPECT_EQ(vs, row.vs) << row.w;
        EXPECT_EQ(w, row.w);
        EXPECT_EQ(h, row.h);
        EXPECT_NEAR(angle, row.angle, 0.01) << row.w;
    }
}

// The frame drawn into a client image: XOR twice restores it; the resting
// frame is dotted with filled handles.
TEST_F(FreeTransformToolTest, FrameDrawsIntoTheClientImage) {
    C_FreeTransformTool tool(20, 20, 120, 80);
    CDC screenLike;
    CBitmap client;
    ASSERT_TRUE(client.CreateCompatibleBitmap(&screenLike, 160, 120));
    client.GetImage().fill(QColor(0x40, 0x80, 0xC0));
    // A deep copy, so drawing into the client image later cannot change it.
    const QImage before = client.GetImage().copy();
    auto dc = CDC::CreateCompatibleDC(&screenLike);
    dc->SelectObject(&client);
    // The form used while dragging: XOR on, handles off. XOR with the same value twice gives the
    // old pixel back, so a second identical call erases the frame.
    tool.Draw(dc.get(), 0x808080, true, 1.0, false);
    const QImage once = client.GetImage().copy();
    EXPECT_NE(once, before);
    // An outline pixel and a centre line pixel are XORed with grey.
    EXPECT_EQ(once.pixel(60, 20) & 0xFFFFFF, (0x4080C0u ^ 0x808080u));
    EXPECT_EQ(once.pixel(70, 35) & 0xFFFFFF, (0x4080C0u ^ 0x808080u));
    // No handles: the corner's neighbourhood inside the frame is untouched.
    EXPECT_EQ(once.pixel(22, 22), before.pixel(22, 22));
    tool.Draw(dc.get(), 0x808080, true, 1.0, false);
    EXPECT_EQ(client.GetImage(), before);
    // The XOR mode must not stay set on the context, or whatever is drawn next would be combined
    // with the picture.
    EXPECT_EQ(dc->GetROP2(), R2_COPYPEN);

    // The resting form: plain drawing with handles. A COLORREF keeps blue in its high byte, so
    // 0xFF0000 here is read from the QImage as 0x0000FF.
    tool.Draw(dc.get(), 0xFF0000, false, 1.0, true);
    const QImage rest = client.GetImage();
    EXPECT_EQ(rest.pixel(22, 22) & 0xFFFFFF, 0u);         // a handle's filled square
    EXPECT_EQ(rest.pixel(68, 48) & 0xFFFFFF, 0u);         // the centre's ellipse
    EXPECT_EQ(rest.pixel(70, 35), before.pixel(70, 35));  // no centre lines at rest
    // The scan covers 80 pixels of the top side, away from the corner handles. Between 16 and 64
    // blue ones means there are gaps, which a solid line would not have.
    int blue = 0;
    for (int x = 30; x < 110; ++x)
        blue += (rest.pixel(x, 20) & 0xFFFFFF) == 0x0000FFu;
    EXPECT_GT(blue, 15);
    EXPECT_LT(blue, 65);  // dotted
    // Zoomed out, handles grow: half-size 5 / 0.5 = 10.
    client.GetImage().fill(QColor(0x40, 0x80, 0xC0));
    tool.Draw(dc.get(), 0xFF0000, false, 0.5, true);
    EXPECT_EQ(client.GetImage().pixel(25, 25) & 0xFFFFFF, 0u);
}

// Drawn through a mapped context (zoom 2, canvas origin at client (-10, 0)),
// the frame lands on the mapped client pixels.
TEST_F(FreeTransformToolTest, FrameFollowsTheContextsMapping) {
    C_FreeTransformTool tool(20, 20, 120, 80);
    CDC screenLike;
    CBitmap client;
    ASSERT_TRUE(client.CreateCompatibleBitmap(&screenLike, 300, 200));
    // On black, XOR with 0x808080 leaves exactly 0x808080, the value drawnNear looks for.
    client.GetImage().fill(Qt::black);
    auto dc = CDC::CreateCompatibleDC(&screenLike);
    dc->SelectObject(&client);
    ASSERT_NE(dc->GetPainter(), nullptr);
    // Client x is 2 * x - 10 and client y is 2 * y, so canvas (60, 20) lands on (110, 40).
    dc->GetPainter()->setTransform(QTransform(2, 0, 0, 2, -10, 0));
    tool.Draw(dc.get(), 0x808080, TRUE, 2.0, FALSE);
    const QImage& image = client.GetImage();
    // Accepts the pixel or one of its eight neighbours, since a scaled line may land a pixel to
    // either side.
    auto drawnNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((image.pixel(x + dx, y + dy) & 0xFFFFFF) == 0x808080u)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawnNear(110, 40));    // top side, canvas (60, 20)
    EXPECT_TRUE(drawnNear(30, 100));    // left side, canvas (20, 50)
    EXPECT_TRUE(drawnNear(230, 120));   // right side, canvas (120, 60)
    EXPECT_FALSE(drawnNear(20, 50));    // where the unmapped left side would be
    EXPECT_FALSE(drawnNear(200, 140));  // inside the mapped frame
}

// The source is static and so shared by all tools. It is set back to null at the end, or its Alt
// key would reach later tests; EXPECT does not leave the function, so the reset runs even after a
// mismatch. 0x12 is the Windows virtual key code for Alt, which on a corner means mode 3.
TEST_F(FreeTransformToolTest, KeysComeFromTheInstalledSource) {
    C_FreeTransformTool::SetKeyStateSource([](int key) { return key == 0x12 ? 1 : 0; });
    C_FreeTransformTool tool(100, 100, 300, 200);
    TransformDragInfo info;
    EXPECT_EQ(tool.HitTest(300, 200, info), 3);
    C_FreeTransformTool::SetKeyStateSource(nullptr);
    EXPECT_EQ(tool.HitTest(300, 200, info), 0);
}

}  // namespace

}  // namespace free_transform_tool_test
