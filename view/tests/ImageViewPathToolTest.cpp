// The Path tool in a real image window: pointer modes of the path's hits,
// the undo copy an edit keeps, clicks and drags with the mouse and their undo
// steps, Clear, Enter, the settings keys and the overlay.

#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "objects/CompoundPath.h"
#include "objects/PathToolEvent.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_path_tool_test {

namespace {

// Plays mouse and key events into a real window and reads back the path, the undo list and the
// painted overlay. The active layer is smaller than the canvas and lies at an offset, so the
// helpers take layer points while the path's anchors are checked in canvas points, 10 and 6
// further on. Click and Drag are built from Move, Press and Release, which keep the real pointer,
// the event position and the held button in step. PathHost stands in for the frame: tests change
// its pen, visibility and rubber band fields between actions.
constexpr int kW = 60, kH = 40;
// The active layer: 30 x 20 at (10, 6) on the canvas.
constexpr POINT kLayerAt{10, 6};

// A frame with the Path tool current; it records the settings keys.
struct PathHost : RecordingHost {
    // Asks for the modifiers at the moment of the call and reports a held key as the 0x8000 bit.
    void GetToolAndKeyState(int& t, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        t = 304;
        transform = FALSE;
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        ctrl = keys & Qt::ControlModifier ? 0x8000 : 0;
        shift = keys & Qt::ShiftModifier ? 0x8000 : 0;
        alt = keys & Qt::AltModifier ? 0x8000 : 0;
    }
    int GetCurrentTool() override { return 304; }
    bool IsActiveView(const CView*) override { return true; }
    int IsPathVisible() override { return visible; }
    int GetPathRubberBand() override { return rubberBand; }
    int GetPathTool() override { return pen; }
    double GetFreePathTolerance() override { return 2.0; }
    int GetMagneticRadiusWithPressure() override { return 10; }
    int GetMagneticContrastWithPressure() override { return 25; }
    int GetMagneticCentered() override { return 1; }
    double GetMagneticIsolationThreshold() override { return 3.0; }
    BOOL SetToolCursor(UINT, int code, CView*) override {
        cursors.push_back(code);
        return TRUE;
    }
    // The six setting calls share one list, so a test can check their order as well as that they
    // came.
    void DecreaseMagneticRadius() override { calls.push_back("radius-"); }
    void IncreaseMagneticRadius() override { calls.push_back("radius+"); }
    void DecreaseMagneticContrast() override { calls.push_back("contrast-"); }
    void IncreaseMagneticContrast() override { calls.push_back("contrast+"); }
    void DecreaseFreePathTolerance() override { calls.push_back("tolerance-"); }
    void IncreaseFreePathTolerance() override { calls.push_back("tolerance+"); }

    int visible = 1;
    int rubberBand = 1;
    // In these tests 0 is the normal pen, 3 selects and moves, and 6 is the magnetic pen.
    int pen = 0;
    std::vector<int> cursors;
    std::vector<std::string> calls;
};

// Counts the paints the view gets.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the view still paints while it is being counted.
        return false;
    }
    int paints = 0;
};

class ImageViewPathTool : public ImageWindowWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&pathHost);
        ASSERT_NO_FATAL_FAILURE(OpenImageWindow(kW, kH, RGB(255, 255, 255)));
        C_Image pixels;
        ASSERT_TRUE(pixels.Create(30, 20, true, nullptr, 0));
        // White like the canvas, so the overlay's blue can't be mistaken for picture content.
        pixels.FillColor(RGB(255, 255, 255));
        auto* layer = new C_ImageLayer;
        layer->SetOwner(&Image());
        ASSERT_TRUE(layer->SetImage(pixels, FALSE, nullptr));
        layer->SetPosition(kLayerAt.x, kLayerAt.y);
        Image().GetLayerList().Add(layer);
        // The layer just added is the last one. It must be active, because Client converts from
        // the active layer's points.
        Image().SetActiveLayerIndex(Image().GetLayerCount() - 1);
        view->update();
        Settle();
    }
    void TearDown() override {
        // A test that stops in the middle of a drag may leave the mouse grabbed; the grab is
        // released before the window goes.
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        CloseImageWindow();
    }
    C_CompoundPath& Path() { return *Image().GetPath(); }
    QPoint Client(int x, int y) const {
        POINT p{x, y};
        // Changes p in place, from a layer point to a point in the view.
        view->LayerToClientPoint(p);
        return {p.x, p.y};
    }
    // The pointer goes to the layer point, then the event follows.
    void Move(int x, int y) {
        const QPoint at = Client(x, y);
        // The real pointer is moved as well, so code that asks for the cursor position gets the
        // same place as the event carries.
        QCursor::setPos(view->mapToGlobal(at));
        // A move event names no button of its own; the buttons still down are passed through held,
        // which is what makes it a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, held,
                         QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(view, &move);
    }
    void Press(int x, int y) {
        const QPoint at = Client(x, y);
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
        // Set for the moves that follow, until Release clears it again.
        held = Qt::LeftButton;
    }
    void Release(int x, int y) {
        const QPoint at = Client(x, y);
        QCursor::setPos(view->mapToGlobal(at));
        held = Qt::NoButton;
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    }
    void Click(int x, int y) {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }
    void Drag(POINT from, POINT to) {
        Move(from.x, from.y);
        Press(from.x, from.y);
        // Goes through the midpoint, so the drag has a step in between as a real one would: from
        // (4, 4) to (9, 12) it passes (6, 8).
        Move((from.x + to.x) / 2, (from.y + to.y) / 2);
        Move(to.x, to.y);
        Release(to.x, to.y);
    }
    // The anchors of the head sub-path in canvas points.
    std::vector<std::pair<LONG, LONG>> HeadAnchors() {
        std::vector<std::pair<LONG, LONG>> out;
        // With no sub-path there is no head and the list stays empty.
        if (const C_BezierPath* head = Path().GetFirstSubPath())
            for (int i = 0; i < head->GetNodeCount(); ++i)
                out.emplace_back(head->GetNodes()[i].x, head->GetNodes()[i].y);
        return out;
    }
    std::string LastLabel() {
        const C_UndoSnapshot* record = Image().GetUndoManager().GetCurrentRecord();
        // An empty label stands for no current record, for instance before the first step.
        return record ? record->m_label : std::string();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, static_cast<Qt::Key>(key), modifiers);
        Settle();
    }
    // Pixels of the overlay's blue in the grabbed window.
    int BluePixels() {
        // A fixed format lets each pixel be compared with qRgb. Only pure blue counts, so pixels
        // blended with the white ground are left out.
        const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += shot.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
        return count;
    }

    PathHost pathHost;
    Qt::MouseButtons held;
};

TEST(PathHitModes, EachHitTypeHasItsPointerMode) {
    // Hits 2 to 12 map to 94 plus the hit, so hit 3 gives 97; hits 1, 13 and 14 have the modes 93,
    // 94 and 95. Hits 0, 15 and -1 fall back to 128.
    const int expected[16] = {128, 93, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 94, 95, 128};
    for (int hit = 0; hit < 16; ++hit)
        EXPECT_EQ(CKZRView::PathHitToPointerMode(hit), expected[hit]) << hit;
    EXPECT_EQ(CKZRView::PathHitToPointerMode(-1), 128);
}

TEST_F(ImageViewPathTool, OnlyLabelledActionsKeepAnUndoCopy) {
    // Gives the path one sub-path, so the comparison of the copy's count below isn't one of two
    // empty paths.
    Click(2, 2);
    ASSERT_EQ(HeadAnchors().size(), 1u);
    struct Row {
        int action;
        // 0 marks an action that keeps no copy.
        int label;
    } rows[] = {{7, 0}, {8, 0}, {26, 0}, {-1, 0}, {0, 60061}, {9, 60054}, {16, 60061}, {25, 60070}};
    for (const Row& row : rows) {
        // Deleted here before null is stored, so each row starts without a copy and the one from
        // the row before isn't leaked.
        delete Image().GetToolPathCopy();
        Image().SetToolPathCopy(nullptr);
        // A stale value that no row expects: rows with label 0 pass only if BeginPathEdit resets
        // it.
        Image().SetPendingPathLabel(12345);
        C_PathToolEvent input{};
        input.action = row.action;
        // True for unlabelled actions too: keeping no copy doesn't refuse the edit.
        EXPECT_TRUE(view->BeginPathEdit(input)) << row.action;
        EXPECT_EQ(Image().GetPendingPathLabel(), row.label) << row.action;
        C_CompoundPath* copy = Image().GetToolPathCopy();
        EXPECT_EQ(copy != nullptr, row.label != 0) << row.action;
        if (copy)
            EXPECT_EQ(copy->GetSubPathCount(), Path().GetSubPathCount());
    }
    // Leaves no copy and no label pending when the window is closed.
    delete Image().GetToolPathCopy();
    Image().SetToolPathCopy(nullptr);
    Image().SetPendingPathLabel(0);
}

TEST_F(ImageViewPathTool, NormalPenClicksMakeAnchorsAtTheirCanvasPoints) {
    const int before = Image().GetUndoManager().GetCount();
    Move(4, 4);
    EXPECT_EQ(view->PickCursor(), 97);  // pen cursor 3: a new sub-path starts here
    Click(4, 4);
    EXPECT_EQ(LastLabel(), "Path: New sub-path");
    Click(20, 10);
    Click(26, 18);
    EXPECT_EQ(LastLabel(), "Path: Add new anchor");
    // Each click plus the layer's offset: (4, 4) becomes (14, 10), (20, 10) becomes (30, 16) and
    // (26, 18) becomes (36, 24).
    const std::vector<std::pair<LONG, LONG>> expected = {{14, 10}, {30, 16}, {36, 24}};
    EXPECT_EQ(HeadAnchors(), expected);
    EXPECT_EQ(Image().GetUndoManager().GetCount(), before + 3);
    // Once a click is recorded, its label and its copy of the path are both gone, ready for the
    // next edit.
    EXPECT_EQ(Image().GetPendingPathLabel(), 0);
    EXPECT_EQ(Image().GetToolPathCopy(), nullptr);

    // Each step undoes one click.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(HeadAnchors().size(), 2u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    // The first click made the sub-path along with its anchor, so the third undo removes the
    // sub-path itself.
    EXPECT_EQ(Path().GetSubPathCount(), 0);
}

TEST_F(ImageViewPathTool, DraggingAnAnchorMovesItAndCtrlZPutsItBack) {
    Click(4, 4);
    Click(20, 4);
    pathHost.pen = 3;  // Select/Move
    Move(4, 4);
    EXPECT_TRUE(CKZRView::IsPathToolKind(view->PickCursor()));
    // Counted after the two clicks that made the anchors, so only the drag is measured.
    const int steps = Image().GetUndoManager().GetCount();
    Drag({4, 4}, {9, 12});
    // The release at (9, 12) is (19, 18) on the canvas. The second anchor stays, so only the one
    // under the press moved.
    const std::vector<std::pair<LONG, LONG>> moved = {{19, 18}, {30, 10}};
    EXPECT_EQ(HeadAnchors(), moved);
    EXPECT_EQ(Image().GetUndoManager().GetCount(), steps + 1);
    EXPECT_EQ(LastLabel(), "Path: Move anchor");
    Key(Qt::Key_Z, Qt::ControlModifier);
    const std::vector<std::pair<LONG, LONG>> back = {{14, 10}, {30, 10}};
    EXPECT_EQ(HeadAnchors(), back);
}

TEST_F(ImageViewPathTool, ARubberBandDragRecordsNothing) {
    Click(4, 4);
    Click(20, 4);
    pathHost.pen = 3;
    const int steps = Image().GetUndoManager().GetCount();
    Drag({2, 14}, {25, 18});  // nothing under the press: action 8
    // Action 8 carries no label, so no copy of the path is kept and no step is recorded.
    EXPECT_EQ(Image().GetUndoManager().GetCount(), steps);
    EXPECT_EQ(HeadAnchors().size(), 2u);
}

TEST_F(ImageViewPathTool, ClearDeletesTheSelectedAnchorsAsOneStep) {
    Click(4, 4);
    Click(20, 4);
    Click(20, 15);
    pathHost.pen = 3;
    Click(20, 15);  // selects that end anchor alone
    // Taken after the selecting click, so that the difference is the deletion alone.
    const int steps = Image().GetUndoManager().GetCount();
    Key(Qt::Key_Delete);
    EXPECT_EQ(Image().GetUndoManager().GetCount(), steps + 1);
    EXPECT_EQ(LastLabel(), "Path: Delete operation");
    const std::vector<std::pair<LONG, LONG>> left = {{14, 10}, {30, 10}};
    EXPECT_EQ(HeadAnchors(), left);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(HeadAnchors().size(), 3u);

    // A hidden path is left alone: no step replaces the one to redo.
    pathHost.visible = 0;
    Key(Qt::Key_Delete);
    EXPECT_EQ(HeadAnchors().size(), 3u);
    EXPECT_TRUE(Image().GetUndoManager().CanRedo());
}

TEST_F(ImageViewPathTool, EnterClosesOnlyARunningMagneticSegment) {
    struct Row {
        int pen;
        // Either condition alone isn't enough: the magnetic pen without a sub-path begun, or a
        // sub-path begun with the normal pen.
        bool drawing;
    } refused[] = {{6, false}, {0, true}};
    for (const Row& row : refused) {
        // Each turn starts from an empty path, so a sub-path drawn in an earlier one can't count
        // as running.
        Path().Clear();
        pathHost.pen = row.pen;
        if (row.drawing)
            Click(4, 4);
        Move(20, 12);
        EXPECT_FALSE(view->PathEnterStep()) << row.pen;
    }
    Path().Clear();
    pathHost.pen = 6;
    Click(4, 4);
    ASSERT_TRUE(Path().HasActiveSubPath());
    Move(20, 12);
    Key(Qt::Key_Return);
    const std::vector<std::pair<LONG, LONG>> anchors = HeadAnchors();
    // At least two, not exactly: the magnetic segment may place anchors of its own between the
    // click and the pointer.
    ASSERT_GE(anchors.size(), 2u);
    // Enter ends the segment where the pointer is: (20, 12) on the layer is (30, 18) on the
    // canvas.
    EXPECT_EQ(anchors.back(), (std::pair<LONG, LONG>{30, 18}));
}

TEST_F(ImageViewPathTool, SettingsKeysReachTheFrameInTheirOrder) {
    QTest::keyClick(view, '[');
    QTest::keyClick(view, ']');
    QTest::keyClick(view, '[', Qt::ControlModifier);
    QTest::keyClick(view, ']', Qt::ControlModifier);
    // The braces are sent as characters of their own, without a modifier, and change the
    // tolerance; the brackets change the radius, or the contrast with Ctrl.
    QTest::keyClick(view, '{');
    QTest::keyClick(view, '}');
    Settle();
    EXPECT_EQ(pathHost.calls, (std::vector<std::string>{"radius-", "radius+", "contrast-", "contrast+",
                                                        "tolerance-", "tolerance+"}));
}

TEST_F(ImageViewPathTool, OverlayShowsOnlyAShownPathWithParts) {
    EXPECT_EQ(BluePixels(), 0);  // empty path
    Click(4, 4);
    Click(25, 15);
    // A loose bound, as the exact number of blue pixels depends on how the line and its anchors
    // are drawn.
    EXPECT_GT(BluePixels(), 10);
    pathHost.visible = 0;
    // The path still has its two anchors; only the frame's setting hides it.
    EXPECT_EQ(BluePixels(), 0);
}

TEST_F(ImageViewPathTool, TheRubberBandFollowsTheMouse) {
    Click(2, 2);
    PaintCounter counter;
    // Installed after the click, so the paints that the new anchor causes aren't counted for the
    // move.
    view->installEventFilter(&counter);
    Move(20, 14);
    Settle();
    // Taken off before the grab below, which makes the view paint once more.
    view->removeEventFilter(&counter);
    EXPECT_GT(counter.paints, 0);
    // The band runs from the last anchor to the pointer: its middle is blue.
    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Halfway between the anchor at (2, 2) and the pointer at (20, 14).
    const QPoint middle = Client(11, 8);
    bool blue = false;
    // Searches the 3 x 3 pixels around it, so a line rounded one pixel aside is still found.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            blue = blue || shot.pixel(middle.x() + dx, middle.y() + dy) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue);

    // Without the rubber band option the view is not repainted for a move.
    pathHost.rubberBand = 0;
    // This move lets any repaint still due from the band shown before happen ahead of the count,
    // which is then set to zero for the next move.
    Move(22, 14);
    Settle();
    counter.paints = 0;
    view->installEventFilter(&counter);
    Move(24, 16);
    Settle();
    view->removeEventFilter(&counter);
    EXPECT_EQ(counter.paints, 0);
}

}  // namespace

}  // namespace image_view_path_tool_test
