/*
 * Drives the crop tool with simulated keys and pointer moves and compares the resulting quad, mode
 * and history position with fixed values. Each test builds its own tool, and a TransformPad feeds
 * it events where a drag or hover is needed; the other tests call the setters directly. Most
 * results are read as a string of corners, so one comparison covers the whole frame. Undo is used
 * to show that a change was recorded as a single step.
 */
#include "effects/AdvancedCropTool.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "effects/tests/TransformPad.h"

namespace {

// The quad's corners sit at the even indexes 0 to 6 and print clockwise from the top left. Odd
// indexes 1 to 7 are the edge middles, which this string leaves out.
std::string Corners(const C_FreeTransformTool& tool) {
    const TransformQuad& q = tool.GetQuadPoints();
    std::string s;
    for (int i = 0; i < 8; i += 2)
        s += "(" + std::to_string(q.p[i].x) + "," + std::to_string(q.p[i].y) + ")";
    return s;
}

class AdvancedCropToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestGuiApp(); }
};

// With the ratio locked, every key set gives mode 1 at a corner and 13 at an edge, except Shift
// with Alt, which gives 5 at the corner.
TEST_F(AdvancedCropToolTest, ModesByKeysFreeAndLocked) {
    struct Row {
        Qt::KeyboardModifiers keys;
        int freeCorner, freeEdge, lockedCorner, lockedEdge;
    } rows[] = {
        {Qt::NoModifier, 0, 8, 1, 13},
        {Qt::AltModifier, 3, 10, 1, 13},
        {Qt::ControlModifier, 0, 8, 1, 13},
        {Qt::ControlModifier | Qt::AltModifier, 0, 10, 1, 13},
        {Qt::ShiftModifier, 1, 8, 1, 13},
        {Qt::ShiftModifier | Qt::AltModifier, 5, 13, 5, 13},
        {Qt::ShiftModifier | Qt::ControlModifier, 0, 8, 1, 13},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 0, 8, 1, 13},
    };
    for (const int locked : {0, 1}) {
        C_AdvancedCropTool tool(100, 100, 300, 200);
        // The 2:1 ratio matches the 200 x 100 frame, so locking should leave the corner at
        // (300,200) and the right edge's middle at (300,150), where the pointer goes below.
        tool.ApplyCropSettings(locked, 2, 1, 0);
        TransformPad pad(&tool);
        for (const Row& row : rows) {
            pad.HoldKeys(row.keys);
            pad.Move(300, 200);
            EXPECT_EQ(pad.info.mode, locked ? row.lockedCorner : row.freeCorner) << locked << " " << row.keys;
            // The cursor kind is 4 for mode 2 and modes above 7, and 3 for the rest. It is checked
            // at the corner only.
            EXPECT_EQ(pad.info.cursorKind, pad.info.mode > 7 || pad.info.mode == 2 ? 4 : 3);
            pad.Move(300, 150);
            EXPECT_EQ(pad.info.mode, locked ? row.lockedEdge : row.freeEdge) << locked << " " << row.keys;
        }
    }
}

TEST_F(AdvancedCropToolTest, LockedRatioMakesCornerDragsProportional) {
    C_AdvancedCropTool tool(0, 0, 200, 100);
    tool.ApplyCropSettings(1, 2, 1, 0);
    TransformPad pad(&tool);
    pad.HoldKeys(Qt::ControlModifier);  // distort in a free crop
    pad.DragPath({{200, 100}, {230, 120}});
    EXPECT_EQ(pad.info.mode, 1);
    // The corner lands on the 2:1 diagonal at the point nearest to the pointer: for (230,120) the
    // height is (2 * 230 + 120) / 5 = 116 and the width 232.
    EXPECT_EQ(Corners(tool), "(0,0)(232,0)(232,116)(0,116)");
}

// Each drag ends inside the fixed rectangle: at the last step that stayed in,
// or at the drag-start quad when none did.
TEST_F(AdvancedCropToolTest, FixedRectangleLimitsWhereADragEnds) {
    struct Row {
        const char* name;
        std::vector<QPoint> path;
        std::string shown;  // before the release
        std::string kept;
    } rows[] = {
        {"corner out after a step in",
         {{200, 100}, {180, 90}, {250, 150}},
         "(0,0)(250,0)(250,150)(0,150)",
         "(0,0)(180,0)(180,90)(0,90)"},
        {"corner stays in",
         {{200, 100}, {250, 150}, {150, 60}},
         "(0,0)(150,0)(150,60)(0,60)",
         "(0,0)(150,0)(150,60)(0,60)"},
        {"whole frame moved out",
         {{50, 50}, {60, 55}, {70, 60}},
         "(20,10)(220,10)(220,110)(20,110)",
         "(0,0)(200,0)(200,100)(0,100)"},
        {"centre dragged out",
         {{100, 50}, {150, 50}, {300, 300}},
         "(0,0)(200,0)(200,100)(0,100)",
         "(0,0)(200,0)(200,100)(0,100)"},
    };
    for (const Row& row : rows) {
        C_AdvancedCropTool tool(0, 0, 200, 100);
        tool.SetFixedRect(0, 0, 200, 100);
        EXPECT_TRUE(tool.HasFixedRect());
        TransformPad pad(&tool);
        pad.Press(row.path.front().x(), row.path.front().y());
        // The first point of the path was the press, so the moves start at the second.
        for (std::size_t i = 1; i < row.path.size(); ++i)
            pad.Move(row.path[i].x(), row.path[i].y());
        // While the button is held the frame may leave the fixed rectangle; the limit shows only
        // after the release. In the first row the frame reaches 250 x 150, then returns to the 180
        // x 90 of the step before.
        EXPECT_EQ(Corners(tool), row.shown) << row.name;
        pad.Release(row.path.back().x(), row.path.back().y());
        EXPECT_EQ(Corners(tool), row.kept) << row.name;
        // The top is 1 even in the rows that fall back to the starting quad, so such a drag still
        // counts as a step.
        EXPECT_EQ(pad.lastTop, 1) << row.name;
        tool.Undo();
        EXPECT_EQ(Corners(tool), "(0,0)(200,0)(200,100)(0,100)") << row.name;
    }
    // A centre dragged within the rectangle stays there.
    C_AdvancedCropTool tool(0, 0, 200, 100);
    // Moving the centre leaves the corners alone, so the corner strings above cannot tell where it
    // ended. Point 9 is therefore read directly.
    tool.SetFixedRect(0, 0, 200, 100);
    TransformPad pad(&tool);
    pad.DragPath({{100, 50}, {150, 70}});
    EXPECT_EQ(tool.GetQuadPoints().p[9].x, 150);
    EXPECT_EQ(tool.GetQuadPoints().p[9].y, 70);
    // Without a fixed rectangle a drag may end anywhere.
    C_AdvancedCropTool free(0, 0, 200, 100);
    TransformPad freePad(&free);
    freePad.DragPath({{200, 100}, {250, 150}});
    EXPECT_EQ(Corners(free), "(0,0)(250,0)(250,150)(0,150)");
}

// A locked ratio gives the largest centred frame that fits, with fractions dropped. For 4:3 in 200
// x 100 the width is 133.3, so the sides fall at 33.3 and 166.7 and become 33 and 166. A zero
// width or height leaves the frame as it was.
TEST_F(AdvancedCropToolTest, CropSettingsFitTheRatio) {
    struct Row {
        int locked, width, height, record;
        std::string corners;
        int top;
    } rows[] = {
        {1, 4, 3, 1, "(33,0)(166,0)(166,100)(33,100)", 1}, {1, 3, 1, 1, "(0,16)(200,16)(200,83)(0,83)", 1},
        {1, 2, 1, 0, "(0,0)(200,0)(200,100)(0,100)", 0},   {0, 4, 3, 1, "(0,0)(200,0)(200,100)(0,100)", 0},
        {1, 0, 3, 1, "(0,0)(200,0)(200,100)(0,100)", 1},   {1, 5, 0, 0, "(0,0)(200,0)(200,100)(0,100)", 0},
    };
    for (const Row& row : rows) {
        C_AdvancedCropTool tool(0, 0, 200, 100);
        tool.ApplyCropSettings(row.locked, row.width, row.height, row.record);
        EXPECT_EQ(tool.GetLocked(), row.locked);
        EXPECT_EQ(tool.GetCropWidth(), row.width);
        EXPECT_EQ(tool.GetCropHeight(), row.height);
        EXPECT_EQ(Corners(tool), row.corners) << row.width << ":" << row.height;
        // The history grows only when record is 1 and the ratio is locked: the unlocked row with
        // record 1 stays at 0, while the locked one with width 0 still adds a step.
        EXPECT_EQ(tool.GetHistoryTop(), row.top) << row.width << ":" << row.height;
        const TransformQuad& q = tool.GetQuadPoints();
        // Point 8 repeats the first corner, and point 9 is the centre, midway between opposite
        // edge middles in integer division.
        EXPECT_EQ(q.p[8].x, q.p[0].x);
        EXPECT_EQ(q.p[9].x, (q.p[3].x + q.p[7].x) / 2);
        EXPECT_EQ(q.p[9].y, (q.p[1].y + q.p[5].y) / 2);
    }
}

TEST_F(AdvancedCropToolTest, CropRectIsOneUndoStep) {
    C_AdvancedCropTool tool(0, 0, 200, 100);
    // The crop is not locked, so 640 by 480 is stored without reshaping the 100 x 50 frame. The
    // centre follows the new rectangle: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    tool.SetCropRect(10, 20, 110, 70, 0, 640, 480);
    EXPECT_EQ(Corners(tool), "(10,20)(110,20)(110,70)(10,70)");
    EXPECT_EQ(tool.GetQuadPoints().p[9].x, 60);
    EXPECT_EQ(tool.GetQuadPoints().p[9].y, 45);
    EXPECT_EQ(tool.GetHistoryTop(), 1);
    EXPECT_EQ(tool.GetCropWidth(), 640);
    tool.Undo();
    EXPECT_EQ(Corners(tool), "(0,0)(200,0)(200,100)(0,100)");
    tool.Redo();
    EXPECT_EQ(Corners(tool), "(10,20)(110,20)(110,70)(10,70)");
}

// A locked ratio given with a new rectangle fits within that rectangle.
TEST_F(AdvancedCropToolTest, LockedCropRectFitsTheNewRectangle) {
    C_AdvancedCropTool tool(0, 0, 200, 100);
    // At 2:1 a width of 100 allows a height of 50, which leaves 25 above and below. The new
    // rectangle and its fitting together make one history step, so a single undo restores the 200
    // x 100 frame.
    tool.SetCropRect(0, 0, 100, 100, 1, 2, 1);
    EXPECT_EQ(Corners(tool), "(0,25)(100,25)(100,75)(0,75)");
    EXPECT_EQ(tool.GetHistoryTop(), 1);
    tool.Undo();
    EXPECT_EQ(Corners(tool), "(0,0)(200,0)(200,100)(0,100)");
}

}  // namespace
