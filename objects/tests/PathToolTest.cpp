/*
 * Drives the path tools of C_CompoundPath with synthetic pointer events and checks what they
 * report and what they do to the nodes. Event fills in a tool event, Hover sends one, and Stroke
 * plays a full press through hover, button down, drags and button up. Most tests start from
 * Fixture, whose two sub-paths have known coordinates, so that a pointer position selects a known
 * kind of hit. Results are read from the event (cursor, action, hit), from the nodes, and from the
 * path's drawing state through Access. Table-driven tests build a new path for each row where the
 * tool changes it, so rows do not affect each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/Image.h"
#include "objects/tests/PathTestUtil.h"

using Access = C_CompoundPathTestAccess;

namespace {

constexpr BYTE kShown = C_BezierNode::kInHandleShown | C_BezierNode::kOutHandleShown;

// The letters in keys stand for Alt, Ctrl and Shift and may come in any order, since each is
// searched for on its own. Cursor and action start at -1, which no expected result uses, so a
// handler that fails to set them cannot pass by accident.
C_PathToolEvent Event(int mode, int x, int y, const char* keys = "") {
    C_PathToolEvent e{};
    e.toolMode = mode;
    e.x = x;
    e.y = y;
    e.alt = std::strchr(keys, 'a') != nullptr;
    e.ctrl = std::strchr(keys, 'c') != nullptr;
    e.shift = std::strchr(keys, 's') != nullptr;
    e.zoom = 1.0;
    e.fitTolerance = 2.0;
    e.searchRadius = 10;
    e.contrastThreshold = 50;
    e.snapToNearerEdges = 1;
    e.isolationThreshold = 10.0;
    e.cursor = -1;
    e.action = -1;
    return e;
}

// The view's sequence for one press: hover, press, drags through the points, release.
C_PathToolEvent Stroke(C_CompoundPath& path, int mode, POINT at, std::vector<POINT> drags = {},
                       const char* keys = "", C_Image* image = nullptr) {
    // One event object goes through the whole sequence, so whatever a handler writes into it is
    // still there for the next one. The returned event therefore shows the state after the
    // release, not after the hover.
    C_PathToolEvent e = Event(mode, at.x, at.y, keys);
    e.image = image;
    path.OnToolHover(e);
    path.OnToolButtonDown(e);
    for (const POINT& p : drags) {
        // Only the position changes during the drags. The modifier keys stay as they were at the
        // press, and the release happens at the last drag point, or at the press point when there
        // are no drags.
        e.x = p.x;
        e.y = p.y;
        path.OnToolDrag(e);
    }
    path.OnToolButtonUp(e);
    return e;
}

C_PathToolEvent Hover(C_CompoundPath& path, int mode, POINT at, const char* keys = "") {
    C_PathToolEvent e = Event(mode, at.x, at.y, keys);
    path.OnToolHover(e);
    return e;
}

// D, the sub-path the pen draws when drawing: (100, 100) (150, 100) (200, 100),
// selected, its middle node showing an out handle (0, 30). T, another open
// sub-path: (100, 300) (200, 300).
struct Fixture {
    // The path holds both sub-paths, and d and t are kept as shortcuts to them. A test that
    // deletes or joins sub-paths must look them up in the path again afterwards.
    C_CompoundPath path;
    C_BezierPath* d;
    C_BezierPath* t;
    Fixture(bool drawing, int searchRadius = 0) {
        t = NewSubPath({{100, 300}, {200, 300}});
        // The zeros are the in handle, (0, 30) is the out handle, and the state flag makes that
        // handle shown, so that the pointer can hit it at (150, 130).
        d = NewSubPath({{100, 100}, {150, 100, 0, 0, 0, 30, C_BezierNode::kOutHandleShown}, {200, 100}});
        path.AddSubPath(t);
        path.AddSubPath(d);
        // D has to be selected for its inner anchor to count as an anchor. On an unselected
        // sub-path the pointer would find only the curve there, as the triangle in the hit tests
        // shows.
        d->SetSelected(TRUE);
        Access::SetDrawing(path, drawing ? d : nullptr, searchRadius);
    }
};

// Where the fixture puts each kind of hit.
POINT HitPoint(char hit) {
    // The points lie far enough apart to give one kind of hit each. For example, (125, 100) is on
    // the segment between the first two anchors but 25 units from either, while the hit test
    // accepts a squared distance of about 8 at zoom 1.
    switch (hit) {
        case 'C':
            return {125, 100};  // curve
        case '0':
            return {150, 100};  // inner anchor
        case '1':
            return {100, 300};  // end of another open sub-path
        case '2':
            return {100, 100};  // first node of the drawn one
        case '3':
            return {200, 100};  // last node of the drawn one
        case 'H':
            return {150, 130};  // out handle
        default:
            return {400, 400};  // nothing
    }
}

}  // namespace

// Each row gives the expected cursor, action and preview flag for one tool, hit and key
// combination. Rows can be read against each other: the drawing Normal Pen gives action 14 over a
// curve, but with Shift it gives 21, the same as over nothing. Shift thus makes curves and inner
// anchors count as empty space, while the end nodes 1 to 3 keep their actions.
TEST(PathToolHover, DecisionTables) {
    struct Row {
        int mode;
        bool drawing;
        char hit;  // N nothing, C curve, 0-3 anchor with that end code, H handle
        const char* keys;
        int cursor, action;
        // Expected only in rows where a sub-path is being drawn, because the preview segment
        // starts at that sub-path's last node.
        bool preview;
    };
    // clang-format off
    const Row rows[] = {
        // Normal Pen drawing.
        {0, true, 'N', "c", 9, 8, false},   {0, true, 'N', "ca", 10, 7, false}, {0, true, 'N', "", 1, 21, true},
        {0, true, 'N', "a", 1, 21, true},   {0, true, 'N', "s", 1, 21, true},   {0, true, 'N', "cs", 9, 8, false},
        {0, true, 'C', "c", 9, 13, false},  {0, true, 'C', "ca", 10, 12, false}, {0, true, 'C', "", 7, 14, false},
        {0, true, 'C', "a", 7, 14, false},  {0, true, 'C', "s", 1, 21, true},
        {0, true, '0', "c", 9, 15, false},  {0, true, '0', "ca", 10, 12, false}, {0, true, '0', "", 8, 19, false},
        {0, true, '0', "a", 11, 16, false}, {0, true, '0', "s", 1, 21, true},  {0, true, '0', "sa", 1, 21, true},
        {0, true, '1', "c", 9, 15, false},  {0, true, '1', "", 5, 23, true},    {0, true, '1', "a", 5, 23, true},
        {0, true, '1', "s", 5, 23, true},
        {0, true, '2', "ca", 10, 12, false}, {0, true, '2', "", 6, 22, true},   {0, true, '2', "s", 6, 22, true},
        {0, true, '3', "c", 9, 15, false},  {0, true, '3', "", 4, 24, false},   {0, true, '3', "a", 2, 24, false},
        {0, true, '3', "s", 4, 24, false},  {0, true, '3', "sa", 2, 24, false},
        {0, true, 'H', "c", 11, 10, false}, {0, true, 'H', "ca", 10, 11, false}, {0, true, 'H', "", 1, 21, true},
        {0, true, 'H', "s", 1, 21, true},
        // Normal Pen, nothing drawn.
        {0, false, 'N', "c", 9, 8, false},  {0, false, 'N', "ca", 10, 7, false}, {0, false, 'N', "", 3, 9, false},
        {0, false, 'N', "a", 3, 9, false},  {0, false, 'C', "", 7, 14, false},  {0, false, 'C', "s", 3, 9, false},
        {0, false, 'C', "ca", 10, 12, false}, {0, false, '0', "c", 9, 15, false}, {0, false, '0', "", 8, 19, false},
        {0, false, '0', "a", 11, 16, false}, {0, false, '0', "s", 3, 9, false}, {0, false, '1', "", 5, 20, false},
        {0, false, 'H', "c", 11, 10, false}, {0, false, 'H', "ca", 10, 11, false}, {0, false, 'H', "", 3, 9, false},
        // Add Pen.
        {1, false, 'N', "", 9, 8, false},   {1, false, 'N', "ca", 10, 7, false}, {1, false, 'N', "c", 9, 8, false},
        {1, false, 'C', "c", 9, 13, false}, {1, false, 'C', "ca", 10, 12, false}, {1, false, 'C', "a", 7, 14, false},
        {1, false, '0', "", 9, 15, false},  {1, false, '0', "c", 9, 15, false}, {1, false, '0', "ca", 10, 12, false},
        {1, false, '0', "a", 8, 19, false}, {1, false, '1', "a", 8, 25, false}, {1, false, 'H', "", 9, 11, false},
        {1, false, 'H', "a", 10, 11, false},
        // Sub Pen.
        {2, false, 'N', "", 9, 8, false},   {2, false, 'N', "a", 10, 7, false}, {2, false, 'C', "", 9, 13, false},
        {2, false, 'C', "ca", 10, 12, false}, {2, false, 'C', "a", 7, 14, false}, {2, false, '0', "c", 9, 15, false},
        {2, false, '0', "ca", 10, 12, false}, {2, false, '0', "", 8, 19, false}, {2, false, '1', "", 8, 25, false},
        {2, false, '0', "a", 10, 12, false}, {2, false, 'H', "", 9, 11, false}, {2, false, 'H', "a", 10, 11, false},
        // Select/Move.
        {3, false, 'N', "", 9, 8, false},   {3, false, 'N', "a", 10, 7, false}, {3, false, 'C', "", 9, 13, false},
        {3, false, 'C', "a", 10, 12, false}, {3, false, '0', "", 9, 15, false}, {3, false, '0', "ca", 11, 16, false},
        {3, false, '0', "a", 10, 12, false}, {3, false, 'H', "", 11, 11, false}, {3, false, 'H', "c", 9, 11, false},
        // Angle Conversion Tool.
        {4, false, 'N', "", 9, 8, false},   {4, false, 'N', "a", 10, 7, false}, {4, false, 'C', "", 9, 13, false},
        {4, false, 'C', "a", 10, 12, false}, {4, false, '0', "c", 9, 15, false}, {4, false, '0', "ca", 10, 12, false},
        {4, false, '0', "", 11, 16, false}, {4, false, '0', "a", 11, 17, false}, {4, false, 'H', "", 11, 18, false},
        {4, false, 'H', "a", 10, 11, false},
        // Free-hand Pen.
        {5, false, 'N', "c", 9, 8, false},  {5, false, 'N', "ca", 10, 7, false}, {5, false, 'N', "", 13, 6, false},
        {5, false, 'C', "c", 9, 13, false}, {5, false, 'C', "", 7, 14, false}, {5, false, 'C', "s", 13, 6, false},
        {5, false, '0', "ca", 10, 12, false}, {5, false, '0', "", 8, 19, false}, {5, false, '0', "a", 11, 16, false},
        {5, false, '0', "s", 13, 6, false}, {5, false, '1', "", 4, 5, false},  {5, false, 'H', "c", 11, 10, false},
        {5, false, 'H', "", 13, 6, false},
        // Magnetic Pen drawing.
        {6, true, 'N', "c", 9, 8, false},   {6, true, 'N', "ca", 10, 7, false}, {6, true, 'N', "", 1, 2, true},
        {6, true, 'C', "c", 9, 13, false},  {6, true, 'C', "", 7, 14, false},  {6, true, 'C', "s", 1, 2, true},
        {6, true, '0', "c", 9, 15, false},  {6, true, '0', "", 8, 19, false},  {6, true, '0', "a", 11, 16, false},
        {6, true, '0', "s", 1, 2, true},    {6, true, '1', "", 5, 3, true},    {6, true, '2', "", 6, 4, true},
        {6, true, '3', "", 9, 15, false},   {6, true, 'H', "ca", 10, 11, false}, {6, true, 'H', "", 1, 2, true},
        // Magnetic Pen, nothing drawn.
        {6, false, 'N', "", 14, 1, false},  {6, false, 'C', "s", 14, 1, false}, {6, false, '0', "s", 14, 1, false},
        {6, false, '1', "", 4, 0, false},   {6, false, 'H', "", 14, 1, false},  {6, false, 'H', "c", 11, 10, false},
    };
    // clang-format on
    for (const Row& r : rows) {
        // The radius must fit the tool. A drawing begun with radius 0 is ended by a Magnetic Pen
        // hover, and one begun with radius 10 by a hover of another tool, so a wrong value here
        // would turn the drawing rows into rows with nothing drawn.
        Fixture f(r.drawing, r.mode == 6 ? 10 : 0);
        const C_PathToolEvent e = Hover(f.path, r.mode, HitPoint(r.hit), r.keys);
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << (r.drawing ? " drawing" : "") << " hit "
                                        << r.hit << " keys '" << r.keys << "'");
        EXPECT_EQ(e.cursor, r.cursor);
        EXPECT_EQ(e.action, r.action);
        EXPECT_EQ(Access::PreviewActive(f.path), r.preview);
        // A hover with the matching tool must neither start nor end a drawing.
        EXPECT_EQ(Access::Current(f.path) != nullptr, r.drawing);
    }
}

TEST(PathToolHover, PreviewSegments) {
    struct Row {
        char hit;
        // Control points are absolute positions. The first is the drawn end plus its out handle,
        // (200, 100) + (10, 0) = (210, 100). The second is the target plus the handle it offers,
        // for example (100, 300) + (-5, 7) = (95, 307), or the pointer itself when there is no
        // target node.
        std::vector<POINT> preview;  // start, first control, second control, end
    } rows[] = {
        {'N', {{200, 100}, {210, 100}, {400, 400}, {400, 400}}},  // append to the pointer
        {'1', {{200, 100}, {210, 100}, {95, 307}, {100, 300}}},   // join: node 0 offers its in handle
        {'2', {{200, 100}, {210, 100}, {103, 96}, {100, 100}}},   // close onto node 0's in handle
    };
    for (const Row& r : rows) {
        Fixture f(true);
        // The three handles all differ, so a preview that takes the wrong node's handle cannot
        // match by chance.
        f.d->GetNodes()[2].out = {10, 0};
        f.d->GetNodes()[0].in = {3, -4};
        f.t->GetNodes()[0].in = {-5, 7};
        Hover(f.path, 0, HitPoint(r.hit));
        EXPECT_EQ(Access::Preview(f.path), r.preview) << r.hit;
    }
    // The end of another sub-path that is its last node offers its out handle.
    Fixture f(true);
    f.t->GetNodes()[1].out = {6, 6};
    Hover(f.path, 0, {200, 300});
    // The target (200, 300) plus its out handle (6, 6). Joining at a last node runs through that
    // sub-path backwards, which is why the out handle faces the new segment.
    EXPECT_EQ(Access::Preview(f.path)[2], (POINT{206, 306}));
}

TEST(PathToolHitTest, WhatLiesUnderThePointer) {
    struct Row {
        const char* name;
        POINT at;
        double zoom;
        // Kind is 0 for nothing, 1 for a curve, 2 for an anchor and 3 for a handle. End code 1
        // marks an end of another open sub-path, 2 the first and 3 the last node of the drawn one.
        // For a curve, node and second are the ends of the segment, so the triangle's closing
        // segment gives 2 and 0. Handle is 0 for the out handle as well as for no handle, so it
        // means something only when kind is 3.
        int kind, endCode, node, second, handle;
        int subPath;  // 0 d, 1 t, 2 the closed triangle, -1 none
    } rows[] = {
        {"curve between two anchors", {125, 101}, 1.0, 1, 0, 0, 1, 0, 0},
        {"inner anchor of a selected sub-path", {151, 101}, 1.0, 2, 0, 1, 0, 0, 0},
        {"last node of the drawn sub-path", {201, 102}, 1.0, 2, 3, 2, 0, 0, 0},
        {"first node of the drawn sub-path", {98, 98}, 1.0, 2, 2, 0, 0, 0, 0},
        {"end of another open sub-path", {100, 300}, 1.0, 2, 1, 0, 0, 0, 1},
        {"shown out handle", {151, 131}, 1.0, 3, 0, 1, 0, 0, 0},
        {"squared distance 13 is outside 8", {98, 303}, 1.0, 0, 0, 0, 0, 0, -1},
        {"but inside 16 at zoom 0.5", {98, 303}, 0.5, 2, 1, 0, 0, 0, 1},
        {"unselected closed sub-path: anchors are curve", {300, 200}, 1.0, 1, 0, 0, 1, 0, 2},
        {"its closing segment ends at node 0", {300, 180}, 1.0, 1, 0, 2, 0, 0, 2},
        {"nothing", {400, 400}, 1.0, 0, 0, 0, 0, 0, -1},
    };
    for (const Row& r : rows) {
        // A drawing must be under way, or the ends of D would give end code 1 instead of 2 and 3.
        Fixture f(true);
        C_BezierPath* triangle = NewSubPath({{300, 200}, {340, 200}, {300, 160}}, true);
        f.path.AddSubPath(triangle);
        C_BezierPath* subs[3] = {f.d, f.t, triangle};
        C_PathToolEvent e = Event(0, r.at.x, r.at.y);
        // Zoom is set before the hover, since the hover works out the hit radius from it.
        e.zoom = r.zoom;
        f.path.OnToolHover(e);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(e.hit.kind, r.kind);
        EXPECT_EQ(e.hit.endCode, r.endCode);
        EXPECT_EQ(e.hit.subPath, r.subPath < 0 ? nullptr : subs[r.subPath]);
        EXPECT_EQ(e.hit.node, r.node);
        EXPECT_EQ(e.hit.secondNode, r.second);
        EXPECT_EQ(e.hit.handle, r.handle);
        // The radius is compared with squared distances. From (98, 303) to (100, 300) that is 4 +
        // 9 = 13, which is outside 8 at zoom 1 but inside 8 / 0.5 = 16.
        EXPECT_EQ(Access::HitRadius(f.path), 8.0 / r.zoom);
    }
}

// A single node is both first and last. While it is being drawn it must report 3, because code 2
// would offer to close a sub-path that has only one node. When nothing is drawn it is simply an
// open end that can be continued, code 1.
TEST(PathToolHitTest, OneNodeSubPathIsItsLastNodeWhenDrawn) {
    for (bool drawing : {true, false}) {
        C_CompoundPath path;
        C_BezierPath* single = NewSubPath({{50, 50}});
        path.AddSubPath(single);
        Access::SetDrawing(path, drawing ? single : nullptr, 0);
        EXPECT_EQ(Hover(path, 0, {50, 50}).hit.endCode, drawing ? 3 : 1);
    }
}

TEST(PathToolHover, ChangingToolsEndsTheDrawing) {
    struct Row {
        // The stored radius tells which kind of tool began the drawing: 0 for the pen and 10 for
        // the Magnetic Pen. The drawing survives only a hover by the same kind.
        int drawnWith, radius, hoverMode;
        bool keeps;
    } rows[] = {
        {0, 0, 0, true},   {0, 0, 6, false}, {6, 10, 6, true},
        {6, 10, 0, false}, {0, 0, 3, false}, {6, 10, 5, false},
    };
    for (const Row& r : rows) {
        Fixture f(true, r.radius);
        Hover(f.path, r.hoverMode, {400, 400});
        EXPECT_EQ(Access::Current(f.path) == f.d, r.keeps) << r.drawnWith << " -> " << r.hoverMode;
        // The hover stores the radius even when it ends the drawing. The event carries 10 in each
        // case, but only mode 6 takes it over and the other modes store 0.
        EXPECT_EQ(Access::SearchRadius(f.path), r.hoverMode == 6 ? 10 : 0);
    }
}

// Builds a triangle in three strokes and closes it with a fourth. The strokes depend on each
// other, because each press continues the sub-path that the one before left as current.
TEST(PathToolPen, ClicksBuildAndCloseASubPath) {
    C_CompoundPath path;
    C_PathToolEvent e = Stroke(path, 0, {10, 10});
    EXPECT_EQ(e.accepted, 1);
    ASSERT_EQ(path.GetSubPathCount(), 1);
    C_BezierPath* s = path.GetFirstSubPath();
    EXPECT_EQ(Access::Current(path), s);
    EXPECT_TRUE(s->IsSelected());
    // The second press appends; its drag pulls symmetric handles, Alt only the out handle.
    Stroke(path, 0, {50, 10}, {{60, 20}});
    Stroke(path, 0, {50, 50}, {{40, 60}}, "a");
    ASSERT_EQ(Anchors(s), (std::vector<POINT>{{10, 10}, {50, 10}, {50, 50}}));
    // Taken after the last append and cleared before the next stroke, so the test does not rely on
    // the node array staying in place while the path changes.
    const C_BezierNode* n = s->GetNodes();
    // The drag from (50, 10) to (60, 20) gives the out handle (10, 10) and the in handle its
    // mirror image, (-10, -10).
    EXPECT_EQ(n[1].out.dx, 10);
    EXPECT_EQ(n[1].in.dy, -10);
    EXPECT_TRUE(n[1].type & C_BezierNode::kSmooth);
    EXPECT_EQ(n[2].out.dx, -10);
    // With Alt the in handle stays at zero and the node does not become smooth.
    EXPECT_EQ(n[2].in.dx, 0);
    EXPECT_FALSE(n[2].type & C_BezierNode::kSmooth);

    // Pressing on the first node closes; the drag sets its in handle opposite
    // the pointer and its out handle mirrored at the length of the last
    // node's out handle, |(-10, 10)|.
    n = nullptr;
    // The Alt drag left the last node a corner, so the flag is set by hand to have the closing
    // stroke start from a smooth node.
    s->GetNodes()[2].type |= C_BezierNode::kSmooth;
    e = Stroke(path, 0, {10, 10}, {{0, 30}});
    EXPECT_EQ(e.action, kPathActClose);
    EXPECT_EQ(kPathToolActionLabels[e.action], 60067u);
    EXPECT_TRUE(s->IsClosed());
    EXPECT_EQ(Access::Current(path), nullptr);
    // The pointer at (0, 30) lies (-10, 20) from the anchor, so the in handle is the opposite,
    // (10, -20). The out handle keeps the pointer's direction but is scaled from length 22.36 to
    // 14.14, which gives about (-6.3, 12.6).
    const C_BezierNode& first = s->GetNodes()[0];
    EXPECT_EQ(first.in.dx, 10);
    EXPECT_EQ(first.in.dy, -20);
    EXPECT_EQ(first.out.dx, -6);  // (-10, 20) at length 14.14, cut toward zero
    EXPECT_EQ(first.out.dy, 12);
}

TEST(PathToolPen, ShiftKeepsDirectionsAtMultiplesOf45Degrees) {
    struct Row {
        // The offset from the press is turned to the nearest multiple of 45 degrees. From (5, 5)
        // to (-5, 14) the offset is (-10, 9), which becomes a diagonal of about 9.5 each way, cut
        // to (-9, 9), so the result is (-4, 14). The last row has no direction at all and must
        // return the press point.
        POINT down, pointer, expected;
    } rows[] = {
        {{0, 0}, {10, 3}, {10, 0}},   {{0, 0}, {10, 8}, {9, 9}},      {{0, 0}, {-3, -10}, {0, -10}},
        {{5, 5}, {-5, 14}, {-4, 14}}, {{0, 0}, {-20, 19}, {-19, 19}}, {{0, 0}, {0, 0}, {0, 0}},
    };
    C_CompoundPath path;
    for (const Row& r : rows) {
        C_PathToolEvent e = Event(0, r.pointer.x, r.pointer.y, "s");
        e.downX = r.down.x;
        e.downY = r.down.y;
        EXPECT_EQ(path.ConstrainToOctant(e), r.expected) << r.pointer;
        // The same event without Shift must give back the pointer unchanged.
        e.shift = 0;
        EXPECT_EQ(path.ConstrainToOctant(e), r.pointer);
    }
    // A handle drag is constrained about its anchor, not about the press.
    Fixture f(false);
    // From the anchor (150, 100) the pointer lies at (40, 41), close to the diagonal, which gives
    // (40, 40). Measured from the press at (150, 130) the offset would be (40, 11) and would
    // become horizontal, leaving the handle at (40, 30).
    Stroke(f.path, 3, {150, 130}, {{190, 141}}, "s");
    EXPECT_EQ(f.d->GetNodes()[1].out.dx, 40);
    EXPECT_EQ(f.d->GetNodes()[1].out.dy, 40);
}

TEST(PathToolPen, HandleDragsKeepLengthOrTurn) {
    // A smooth node: the other handle follows reversed at its own length,
    // Alt breaks it. A corner under Ctrl+Alt turns the other handle along.
    struct Row {
        const char* name;
        BYTE type;
        const char* keys;
        // The expected in handle after the drag. The out handle goes from (0, 30) to (30, 0), a
        // quarter turn, and the same turn takes the corner's in handle from (20, 0) to (0, -20).
        // In the smooth case it points away from the new out handle at its own length, (-20, 0).
        C_NodeOffset in;
        bool smoothAfter;
    } rows[] = {
        {"smooth follows", C_BezierNode::kSmooth, "", {-20, 0}, true},
        {"smooth with Alt breaks", C_BezierNode::kSmooth, "ca", {20, 0}, false},
        {"corner turns along", 0, "ca", {0, -20}, false},
        {"corner stays", 0, "", {20, 0}, false},
    };
    for (const Row& r : rows) {
        Fixture f(false);
        // The reference stays usable after the stroke because a handle drag neither adds nor
        // removes nodes.
        C_BezierNode& n = f.d->GetNodes()[1];
        n.type = r.type;
        n.in = {20, 0};  // a right angle to the out handle (0, 30)
        // Select/Move takes the handle without Ctrl; the Normal Pen with Ctrl+Alt turns it.
        Stroke(f.path, r.keys[0] ? 0 : 3, {150, 130}, {{180, 100}}, r.keys);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(n.out.dx, 30);
        EXPECT_EQ(n.out.dy, 0);
        EXPECT_EQ(n.in.dx, r.in.dx);
        EXPECT_EQ(n.in.dy, r.in.dy);
        EXPECT_EQ((n.type & C_BezierNode::kSmooth) != 0, r.smoothAfter);
    }
}

TEST(PathToolPen, SegmentDragMovesStraightAndBendsCurved) {
    // Straight: both anchors move with the pointer.
    Fixture straight(false);
    // The total move from the press is (3, 10), and the anchors must show exactly that. Two drag
    // points are used so that adding up the offsets of all drags, which would give (3, 15), is
    // caught. The third anchor does not belong to the segment and stays.
    Stroke(straight.path, 3, {125, 100}, {{125, 105}, {128, 110}});
    EXPECT_EQ(Anchors(straight.d), (std::vector<POINT>{{103, 110}, {153, 110}, {200, 100}}));

    // Curved: the handles only grow or shrink along their own directions.
    Fixture curved(false);
    C_BezierNode* n = curved.d->GetNodes();
    // Together with the out handle (0, 30) of node 1 this makes the second segment a real curve
    // with handles at right angles, so each takes up one axis of the drag.
    n[2].in = {-20, 0};
    const Vector2 on = curved.d->PointOnSegment(1, 2, 0.5);
    // The middle of this cubic is (167.5, 111.25). Cutting it to whole units moves the press by
    // less than one unit, which still hits the curve and is far from both anchors.
    const POINT press{static_cast<LONG>(on.x), static_cast<LONG>(on.y)};
    const C_PathToolEvent e = Stroke(curved.path, 3, press, {{press.x - 10, press.y + 10}});
    EXPECT_EQ(e.action, kPathActMoveSegment);
    EXPECT_EQ(Anchors(curved.d), (std::vector<POINT>{{100, 100}, {150, 100}, {200, 100}}));
    // The drag is (-10, 10). The vertical out handle takes only the 10 downwards and grows from 30
    // to 40, and the horizontal in handle takes only the 10 to the left and grows from -20 to -30.
    EXPECT_EQ(n[1].out.dx, 0);
    EXPECT_EQ(n[1].out.dy, 40);
    EXPECT_EQ(n[2].in.dx, -30);
    EXPECT_EQ(n[2].in.dy, 0);
}

TEST(PathToolPen, InsertDeleteCloneAndMove) {
    {  // Insert on a curve, pulling symmetric handles.
        Fixture f(true);
        // The new node goes between the first two, so the old inner anchor moves from index 1 to
        // index 2.
        Stroke(f.path, 0, {125, 100}, {{135, 100}});
        ASSERT_EQ(Anchors(f.d), (std::vector<POINT>{{100, 100}, {125, 100}, {150, 100}, {200, 100}}));
        EXPECT_EQ(f.d->GetNodes()[1].out.dx, 10);
        EXPECT_EQ(f.d->GetNodes()[1].in.dx, -10);
    }
    {  // Delete an inner anchor; the joined segment is current and straight, so it moves.
        Fixture f(true);
        // One stroke does two things. The press removes the node at (150, 100), then the drag of 4
        // down acts on the segment between its former neighbours and moves both of them.
        Stroke(f.path, 0, {150, 100}, {{150, 104}});
        EXPECT_EQ(Anchors(f.d), (std::vector<POINT>{{100, 104}, {200, 104}}));
        EXPECT_TRUE(f.d->GetNodes()[0].state & C_BezierNode::kOutHandleShown);
    }
    {  // Add Pen with Alt deletes ends; the last one takes the sub-path.
        Fixture f(false);
        Stroke(f.path, 1, {100, 300}, {}, "a");
        EXPECT_EQ(Anchors(f.t), (std::vector<POINT>{{200, 300}}));
        // Hover and press are sent without a release, so the cursor is read directly after the
        // press has removed the last node. From then on f.t is no longer in the path and must not
        // be used.
        C_PathToolEvent e = Hover(f.path, 1, {200, 300}, "a");
        f.path.OnToolButtonDown(e);
        EXPECT_EQ(e.cursor, 0);
        EXPECT_EQ(f.path.GetSubPathCount(), 1);
    }
    {  // Ctrl+Alt on a curve drags a copy.
        Fixture f(false);
        Stroke(f.path, 0, {125, 100}, {{130, 105}}, "ca");
        ASSERT_EQ(f.path.GetSubPathCount(), 3);
        // The copy is found at the head of the list, moved by the drag of (5, 5), while D keeps
        // its place.
        EXPECT_EQ(Anchors(f.path.GetFirstSubPath()),
                  (std::vector<POINT>{{105, 105}, {155, 105}, {205, 105}}));
        EXPECT_EQ(Anchors(f.d), (std::vector<POINT>{{100, 100}, {150, 100}, {200, 100}}));
    }
    {  // Moving an anchor; Shift keeps other selected anchors moving along
        // and the move on a diagonal.
        Fixture f(false);
        // Only the node is marked, not the sub-path T, which is enough for it to move along.
        f.t->GetNodes()[0].state = C_BezierNode::kSelected;
        Stroke(f.path, 3, {150, 100}, {{152, 97}}, "s");
        // The drag of (2, -3) is nearest to a diagonal and becomes (2, -2). Both anchors move by
        // this constrained offset: (150, 100) goes to (152, 98) and (100, 300) to (102, 298).
        EXPECT_EQ(Anchors(f.d)[1], (POINT{152, 98}));
        EXPECT_EQ(Anchors(f.t)[0], (POINT{102, 298}));
    }
}

TEST(PathToolPen, JoinsTheDrawnSubPathWithAnother) {
    struct Row {
        POINT at;
        // The new segment has to link the drawn end (200, 100) with the node that was pressed.
        // Pressing T's first node lets T follow as it is, whereas pressing its last node requires
        // D to be reversed so that the two ends meet.
        std::vector<POINT> joined;
        int junction;
    } rows[] = {
        {{100, 300}, {{100, 100}, {150, 100}, {200, 100}, {100, 300}, {200, 300}}, 3},  // T follows D
        {{200, 300},
         {{100, 300}, {200, 300}, {200, 100}, {150, 100}, {100, 100}},
         1},  // D reversed follows T
    };
    for (const Row& r : rows) {
        Fixture f(true);
        const C_PathToolEvent e = Stroke(f.path, 0, r.at, {{r.at.x + 5, r.at.y}});
        EXPECT_EQ(e.action, kPathActJoin);
        ASSERT_EQ(f.path.GetSubPathCount(), 1);
        // Read from the list again because the join leaves one sub-path of the two, and the test
        // does not assume which object that is.
        C_BezierPath* joined = f.path.GetFirstSubPath();
        EXPECT_EQ(Anchors(joined), r.joined);
        EXPECT_EQ(Access::Current(f.path), nullptr);
        // The stored press must use the numbering of the joined sub-path, since the drag goes on
        // to edit that node. In the first row the pressed node had index 0 in T and has index 3
        // afterwards.
        EXPECT_EQ(Access::DownEvent(f.path).hit.node, r.junction);
        // The drag pulled the junction's in handle away from the pointer.
        EXPECT_EQ(joined->GetNodes()[r.junction].in.dx, -5);
    }
}

TEST(PathToolFreehand, StrokesCloseOrJoinAtTheirEnd) {
    struct Row {
        const char* name;
        POINT end;
        const char* keys;
        bool closed;
        // The fixture's two sub-paths plus the new stroke make 3. A stroke that joins T merges
        // with it and leaves 2.
        int subPaths;
    } rows[] = {
        {"ends on its own start", {31, 31}, "", true, 3},
        {"ends in the open", {60, 60}, "", false, 3},
        {"Ctrl closes in the open", {60, 60}, "c", true, 3},
        {"ends on another's first node", {100, 300}, "", false, 2},
    };
    for (const Row& r : rows) {
        Fixture f(false);
        // The stroke starts at (30, 30) and goes round a square, so that an end at (31, 31)
        // returns to the start. Its squared distance of 2 is within the hit radius.
        const std::vector<POINT> drags = {{60, 30}, {60, 45}, {60, 60}, {45, 60}, {30, 60}, {30, 45}, r.end};
        C_PathToolEvent e = Event(5, 30, 30);
        f.path.OnToolHover(e);
        ASSERT_EQ(e.action, kPathActFreehandNew);
        f.path.OnToolButtonDown(e);
        for (const POINT& p : drags) {
            e.x = p.x;
            e.y = p.y;
            // Ctrl is pressed only once the stroke has begun. Held during the hover it would
            // select a marquee instead of a new freehand stroke, and the assertion above would
            // fail.
            e.ctrl = r.keys[0] == 'c';
            f.path.OnToolDrag(e);
        }
        f.path.OnToolButtonUp(e);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f.path.GetSubPathCount(), r.subPaths);
        C_BezierPath* s = f.path.GetFirstSubPath();
        EXPECT_EQ(s->IsClosed() != 0, r.closed);
        EXPECT_TRUE(s->IsSelected());
        EXPECT_EQ(Anchors(s).front(), (POINT{30, 30}));
        if (r.subPaths == 2) {
            // After the join the sub-path runs on through T, so its last anchor is T's far end and
            // not the point where the stroke stopped.
            EXPECT_EQ(Anchors(s).back(), (POINT{200, 300}));
        } else if (r.end.x == 31) {
            EXPECT_NE(Anchors(s).back(), r.end);  // no second node on the start
        }
    }
}

TEST(PathToolMarquee, SelectsWhatTheRectangleTouches) {
    struct Row {
        const char* name;
        // Each rectangle starts clear of anchors and curves. Otherwise the press would pick up
        // what lies there and no marquee would begin.
        POINT from, to;
        const char* keys;
        // The first rectangle reaches x = 160, so it holds the anchors at 100 and 150 but not the
        // one at 200. A rectangle that only crosses a segment still selects the sub-path while its
        // nodes stay unselected.
        std::vector<int> dSelected;  // node states of D
        bool dOn, tOn;
    } rows[] = {
        {"anchors inside", {90, 90}, {160, 110}, "", {1, 1, 0}, true, false},
        {"a crossing segment selects no node", {120, 90}, {130, 110}, "", {0, 0, 0}, true, false},
        {"Alt takes whole sub-paths", {90, 90}, {160, 110}, "a", {1, 1, 1}, true, false},
        {"Shift adds to the selection", {90, 290}, {120, 320}, "s", {0, 0, 0}, true, true},
        {"outside everything", {300, 300}, {310, 310}, "", {0, 0, 0}, false, false},
    };
    for (const Row& r : rows) {
        Fixture f(false);
        const C_PathToolEvent e = Stroke(f.path, 3, r.from, {r.to}, r.keys);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(e.action, std::strchr(r.keys, 'a') ? kPathActMarqueeAdd : kPathActMarquee);
        EXPECT_FALSE(Access::MarqueeActive(f.path));
        std::vector<int> states;
        for (int i = 0; i < 3; ++i) {
            states.push_back(f.d->GetNodes()[i].state & C_BezierNode::kSelected);
        }
        EXPECT_EQ(states, r.dSelected);
        // D starts out selected. The Shift row must therefore keep it selected beside T, and the
        // rectangle outside everything must clear it.
        EXPECT_EQ(f.d->IsSelected() != 0, r.dOn);
        EXPECT_EQ(f.t->IsSelected() != 0, r.tOn);
    }
}

TEST(PathToolMagnetic, TracesEdgesJoinsAndCloses) {
    // Black left of x = 30, white from there: the edge strength is equal on
    // columns 29 and 30.
    C_Image image;
    ASSERT_TRUE(image.Create(60, 40, true, nullptr, 0));
    for (int y = 0; y < 40; ++y) {
        // Three bytes per pixel for the 30 pixels from column 30 to the right edge of the 60-pixel
        // row.
        std::memset(image.GetPixelAddress(30, y), 255, 30 * 3);
    }
    struct Row {
        int layerX;
        int snap;
        int column;  // where the traced nodes lie, in image coordinates
    } rows[] = {{0, 1, 29}, {0, 0, 30}, {10, 1, 39}};
    // The pointer stays at image column 25, so column 29 is nearer than 30, and the snap setting
    // decides between the two equally strong columns. In the last row the layer offset is added:
    // image column 29 is expected at 29 + 10 = 39.
    for (const Row& r : rows) {
        C_CompoundPath path;
        const auto event = [&](POINT at) {
            C_PathToolEvent e = Event(6, at.x, at.y);
            e.image = &image;
            e.layerX = r.layerX;
            e.snapToNearerEdges = r.snap;
            return e;
        };
        C_PathToolEvent e = event({25 + r.layerX, 5});
        path.OnToolHover(e);  // the first hover only takes the pen's values
        path.OnToolHover(e);
        ASSERT_EQ(e.action, kPathActMagneticNew);
        path.OnToolButtonDown(e);
        path.OnToolButtonUp(e);
        C_BezierPath* s = Access::Current(path);
        ASSERT_NE(s, nullptr);
        e = event({25 + r.layerX, 35});
        path.OnToolHover(e);
        ASSERT_EQ(e.action, kPathActMagneticEdges);
        // The steps are sent one by one rather than through Stroke, so that the preview can be
        // checked between the press and the release.
        path.OnToolButtonDown(e);
        EXPECT_TRUE(Access::PreviewActive(path));
        path.OnToolDrag(e);
        path.OnToolButtonUp(e);
        SCOPED_TRACE(testing::Message() << "layer " << r.layerX << " snap " << r.snap);
        ASSERT_GE(s->GetNodeCount(), 2);
        // The first node is included. It was pressed at column 25, so this also checks that the
        // starting point was moved onto the edge.
        for (const POINT& a : Anchors(s)) {
            EXPECT_EQ(a.x, r.column);
        }
        EXPECT_EQ(Anchors(s).front().y, 5);
        EXPECT_EQ(Anchors(s).back().y, 35);
        // The new run carries the run mark the first node lacks.
        EXPECT_EQ(s->GetNodes()[0].type & C_BezierNode::kRunMark, 0);
        EXPECT_EQ(s->GetNodes()[s->GetNodeCount() - 1].type, 0xC0);
        EXPECT_EQ(Access::Current(path), s);
        EXPECT_EQ(e.cursor, 1);  // the hover ran again: the pen goes on from the new last node
    }
}

TEST(PathToolMagnetic, RunsWithoutAnImageAndClosing) {
    C_CompoundPath path;
    C_PathToolEvent e = Event(6, 10, 10);
    // Without a current sub-path there is nothing to continue, so the call must return false.
    EXPECT_FALSE(path.ContinueMagnetic(e, TRUE));  // not drawing
    path.OnToolHover(e);
    path.OnToolHover(e);
    path.OnToolButtonDown(e);
    C_BezierPath* s = Access::Current(path);
    // No image to trace: a straight step to the pointer, with the new run's mark.
    e = Event(6, 50, 10);
    // Called directly, without a hover or press, to show that the run does not depend on them once
    // a sub-path is being drawn.
    ASSERT_TRUE(path.ContinueMagnetic(e, TRUE));
    EXPECT_EQ(Anchors(s), (std::vector<POINT>{{10, 10}, {50, 10}}));
    EXPECT_EQ(s->GetNodes()[1].type, 0xC0);
    // The run after it flips the mark back.
    e = Event(6, 50, 50);
    path.OnToolHover(e);
    path.OnToolButtonDown(e);
    path.OnToolButtonUp(e);
    // 0xC0 and 0x80 differ only in the bit 0x40. Since it alternates from one run to the next, the
    // border between neighbouring runs can be found from the nodes alone.
    EXPECT_EQ(s->GetNodes()[2].type, 0x80);
    // The pointer on the last node adds nothing.
    e = Event(6, 50, 50);
    // Adding no node still counts as success here, so a false result is not a sign that the
    // pointer did not move.
    ASSERT_TRUE(path.ContinueMagnetic(e, TRUE));
    EXPECT_EQ(s->GetNodeCount(), 3);
    // Pressing on the first node traces back to it and closes.
    e = Event(6, 11, 11);
    // The pointer is one unit off the first node in each direction, a squared distance of 2, so it
    // still hits that node and the hover offers to close.
    path.OnToolHover(e);
    ASSERT_EQ(e.action, kPathActMagneticClose);
    path.OnToolButtonDown(e);
    // The sub-path is already closed by the press, before any release is sent.
    EXPECT_TRUE(s->IsClosed());
    EXPECT_EQ(Access::Current(path), nullptr);
    // The trace ends at the pointer, so a last node remains at (11, 11) beside the first at (10,
    // 10), unlike the freehand stroke, which leaves no second node there.
    EXPECT_EQ(Anchors(s).back(), (POINT{11, 11}));
}
