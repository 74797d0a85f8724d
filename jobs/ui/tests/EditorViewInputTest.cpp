// The object-canvas view's mouse and its Edit and Object commands, driven
// through real mouse events on a web page window opened by its template.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "jobs/ui/EditorHost.h"
#include "jobs/ui/WebPage.h"
#include "jobs/ui/tests/WebPageTestSupport.h"
#include "objects/ObjectArray.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiPath.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MDIFrame.h"
#include "resources/PointerModes.h"
#include "resources/ToolIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageViewHost.h"

namespace {

constexpr COLORREF kForeground = RGB(200, 0, 0);
constexpr COLORREF kBackground = RGB(0, 0, 200);

// The main frame's answers: the tool, shape, grid and drawing options the
// test sets; the keys held come from the window system, as the frame's do.
class InputHost : public C_ImageViewHost {
public:
    void GetGridSettings(GridSettings& record) override { record = grid; }
    int GetRulerUnit() override { return unit; }
    void GetToolAndKeyState(int& current, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        current = tool;
        transform = FALSE;
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        ctrl = keys & Qt::ControlModifier ? 0x8000 : 0;
        shift = keys & Qt::ShiftModifier ? 0x8000 : 0;
        alt = keys & Qt::AltModifier ? 0x8000 : 0;
    }
    int GetShapeCommand() override { return shape; }
    int GetLinesConnected() override { return connected; }
    int GetAlwaysSelectable() override { return 0; }
    int GetLineWidth() override { return lineWidth; }
    int IsShapeFilled() override { return filled; }
    COLORREF GetDrawingColor(bool foreground) override { return foreground ? kForeground : kBackground; }
    // Two figures for the rectangle: its top edge and its bottom edge.
    int DrawSelectionShape(POINT** points, BYTE** types, int x1, int y1, int x2, int y2,
                           RECT* bounds) override {
        *points = static_cast<POINT*>(std::malloc(4 * sizeof(POINT)));
        *types = static_cast<BYTE*>(std::malloc(4));
        const POINT corners[4] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
        const BYTE kinds[4] = {PT_MOVETO, PT_LINETO, PT_MOVETO, PT_LINETO};
        std::memcpy(*points, corners, sizeof corners);
        std::memcpy(*types, kinds, sizeof kinds);
        *bounds = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
        ++outlines;
        return 4;
    }
    BOOL SetToolCursor(UINT, int code, CView*) override {
        cursors.push_back(code);
        return TRUE;
    }

    int tool = kToolLine2;
    int shape = static_cast<int>(ID_SHAPE_RECTANGLE);
    int connected = 0;
    int filled = 0;
    int outlines = 0;
    int lineWidth = 1;
    int unit = 0;
    GridSettings grid{};
    std::vector<int> cursors;
};

class EditorHostStub : public C_EditorHost {
public:
    void ShowOutOfMemoryMessage() override { ++outOfMemory; }
    void NoteViewMouseDown(C_EditorView*, BOOL) override { ++downs; }
    void NoteViewMouseUp(C_EditorView*, BOOL) override { ++ups; }
    int outOfMemory = 0;
    int downs = 0;
    int ups = 0;
};

// The text tool's font; no main window, so the clipboard cannot be opened.
class TextFrame : public C_WindowlessFrame {
public:
    void GetTextSettings(FontSpec* font) const override {
        font->faceName = "DejaVu Sans";
        font->pointSize = 24;
    }
};

class EditorViewInputTest : public ::testing::Test, protected WebPageWindow {
protected:
    void SetUp() override {
        TestApp();
        SetImageViewHost(&host);
        SetEditorHost(&editorHost);
        SetObjectEditorFrame(&frame);
        SetObjectAppearanceHost(&appearance);
        ASSERT_NO_FATAL_FAILURE(OpenWebPage());
    }
    void TearDown() override {
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        CloseWebPage();
        SetImageViewHost(nullptr);
        SetEditorHost(nullptr);
        SetObjectEditorFrame(nullptr);
        SetObjectAppearanceHost(nullptr);
    }

    // The client position of a document point.
    QPoint At(int x, int y) const {
        const POINT client = view->DocToClient(POINT{x, y});
        return {client.x, client.y};
    }
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mousePress(view, button, keys, at);
    }
    void Move(QPoint at) {
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mouseMove(view, at);
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mouseRelease(view, button, {}, at);
    }
    // The rubber band as the overlay draws it on white, document area 0,0-100,100;
    // null when no surface can be made.
    QImage OverlayPicture() const {
        CDC screenLike;
        CBitmap surface;
        if (!surface.CreateCompatibleBitmap(&screenLike, 100, 100))
            return {};
        surface.GetImage().fill(Qt::white);
        auto dc = CDC::CreateCompatibleDC(&screenLike);
        dc->SelectObject(&surface);
        view->DrawOverlay(RECT{0, 0, 100, 100}, dc.get());
        dc->SelectObject(nullptr);
        return surface.GetImage().copy();
    }
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers keys = {}) {
        Press(from, button, keys);
        Move(to);
        Release(to, button);
    }
    int ObjectCount() { return doc->GetLayer(0)->GetCount(); }
    C_ObjectEditor& Editor() { return *doc->GetObjectEditor(); }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        return ui.m_bEnabled;
    }
    void Command(UINT id) { EXPECT_TRUE(view->OnCmdMsg(id, CN_COMMAND, nullptr)) << id; }
    void SetGrid(int size) {
        host.grid.size = size;
        host.grid.show = 1;
        host.grid.normal = 1;
        host.grid.snap = 1;
        host.grid.pixel = 0;
        host.grid.minZoom = 8;
        host.grid.sizeInch = 1;
        host.grid.sizeCent = 1;
    }

    TestEnv env;
    InputHost host;
    EditorHostStub editorHost;
    TextFrame frame;
    PlainAppearanceHost appearance{kForeground, kBackground};
};

// ---- Snapping ----

// A 10-pixel grid: the step is the size at 100 % and up, the size times the
// divisor below; halves go up. A pixel grid in force, or inches, change it.
TEST_F(EditorViewInputTest, SnapsToTheGridReadFreshFromTheFrame) {
    struct Row {
        int level;
        int unit;
        int pixelGrid;
        int docX;
        int expected;
    };
    const Row rows[] = {
        {1, 0, 0, 14, 10},
        {1, 0, 0, 15, 20},
        {0, 0, 0, 28, 20},
        {0, 0, 0, 30, 40},
        // The pixel grid is in force from level 8 on: nothing snaps.
        {8, 0, 1, 14, 14},
        {7, 0, 1, 14, 10},
        // One inch at 72 pixels per inch.
        {1, 1, 0, 35, 0},
        {1, 1, 0, 36, 72},
    };
    SetGrid(10);
    for (const Row& row : rows) {
        view->SetZoom(row.level);
        host.unit = row.unit;
        host.grid.pixel = row.pixelGrid;
        POINT p = view->DocToClient(POINT{row.docX, row.docX});
        view->SnapPoint(p, FALSE, FALSE);
        EXPECT_EQ(p.x, row.expected) << row.level << " " << row.docX;
        EXPECT_EQ(p.y, row.expected) << row.level << " " << row.docX;
    }
    // A press of the Line tool starts on the grid.
    view->SetZoom(1);
    host.unit = 0;
    host.grid.pixel = 0;
    Press(At(114, 46));
    EXPECT_EQ(view->GetStartPoint().x, 110);
    EXPECT_EQ(view->GetStartPoint().y, 50);
    Release(At(114, 46));
    // Snap off: the point stays.
    host.grid.snap = 0;
    POINT p = view->DocToClient(POINT{14, 15});
    view->SnapPoint(p, FALSE, FALSE);
    EXPECT_EQ(p.x, 14);
    EXPECT_EQ(p.y, 15);
}

// ---- Square and circle ----

TEST_F(EditorViewInputTest, SquareKeepsTheRubberBandSquareAndTextFollowsIt) {
    host.tool = kToolShape2;
    host.shape = static_cast<int>(ID_SHAPE_SQUARE);
    Press(At(100, 100));
    EXPECT_TRUE(view->IsTracking());
    EXPECT_EQ(view->GetTrackingMode(), kPointerRectShape);
    Move(At(110, 104));
    EXPECT_EQ(view->GetEndPoint().x, 104);
    EXPECT_EQ(view->GetEndPoint().y, 104);
    Move(At(90, 103));
    EXPECT_EQ(view->GetEndPoint().x, 97);
    EXPECT_EQ(view->GetEndPoint().y, 103);
    Release(At(90, 103));
    EXPECT_FALSE(view->IsTracking());
    ASSERT_EQ(ObjectCount(), 1);
    const RECT square = doc->GetLayer(0)->GetAt(0)->GetBounds();
    EXPECT_EQ(square.right - square.left, square.bottom - square.top);

    // The Text tool uses the constraint the square left behind: its point
    // lands where a square's corner from (100, 100) would.
    host.tool = kToolText;
    Press(At(110, 104));
    Release(At(110, 104));
    ASSERT_EQ(ObjectCount(), 2);
    ASSERT_TRUE(Editor().NewTextAt(104, 104, TRUE));
    ASSERT_EQ(ObjectCount(), 3);
    const RECT clicked = doc->GetLayer(0)->GetAt(1)->GetBounds();
    const RECT expected = doc->GetLayer(0)->GetAt(2)->GetBounds();
    EXPECT_EQ(clicked.left, expected.left);
    EXPECT_EQ(clicked.top, expected.top);
}

// ---- The Zoom tool ----

TEST_F(EditorViewInputTest, ZoomZoomsAtThePressThenRepeatsAfterAPause) {
    host.tool = kToolZoom;
    EXPECT_EQ(view->GetMouseMode(nullptr, nullptr), kPointerZoom);
    Press(At(50, 50));
    EXPECT_EQ(view->GetZoomLevel(), 2);
    EXPECT_TRUE(view->IsTracking());
    // Nothing more for 800 ms, then a level every 20 ms.
    QTest::qWait(400);
    EXPECT_EQ(view->GetZoomLevel(), 2);
    EXPECT_TRUE(WaitFor([this] { return view->GetZoomLevel() >= 5; }, 3000));
    Release(At(50, 50));
    EXPECT_FALSE(view->IsTracking());
    const int released = view->GetZoomLevel();
    QTest::qWait(900);
    EXPECT_EQ(view->GetZoomLevel(), released);

    // The right button zooms out.
    view->SetZoom(1);
    Press(At(10, 10), Qt::RightButton);
    EXPECT_EQ(view->GetZoomLevel(), 0);
    Release(At(10, 10), Qt::RightButton);
}

TEST_F(EditorViewInputTest, ZoomStopsAtItsLimits) {
    host.tool = kToolZoom;
    struct Row {
        int level;
        Qt::MouseButton button;
    };
    for (const Row row : {Row{32, Qt::LeftButton}, Row{-30, Qt::RightButton}}) {
        view->SetZoom(row.level);
        Press(QPoint(5, 5), row.button);
        EXPECT_EQ(view->GetZoomLevel(), row.level);
        view->OnZoomTimer();
        EXPECT_EQ(view->GetZoomLevel(), row.level);
        Release(QPoint(5, 5), row.button);
    }
}

// ---- Lines ----

TEST_F(EditorViewInputTest, RightButtonLineIsDrawnAndMadeInTheBackgroundColour) {
    Press(At(20, 30), Qt::RightButton);
    Move(At(60, 30));
    ASSERT_TRUE(view->IsTracking());
    // The rubber band as the overlay draws it, in document coordinates.
    const QImage drawn = OverlayPicture();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixel(40, 30) & 0xFFFFFF, 0x0000C8u);  // blue 200: the background
    EXPECT_EQ(drawn.pixel(40, 40) & 0xFFFFFF, 0xFFFFFFu);
    Release(At(60, 30), Qt::RightButton);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_FALSE(view->IsTracking());
}

// The rubber band of a rectangle or an ellipse dragged up and left reaches
// one pixel further right and down; filled or hollow as the option says.
TEST_F(EditorViewInputTest, ShapeRubberBandCoversTheStartPixelAndFollowsTheFillOption) {
    struct Row {
        int shape;
        int filled;
        QPoint edge;    // on the band
        QPoint inside;  // inside it
        bool insideDrawn;
    };
    const Row rows[] = {
        {static_cast<int>(ID_SHAPE_RECTANGLE), 0, QPoint(60, 45), QPoint(40, 45), false},
        {static_cast<int>(ID_SHAPE_RECTANGLE), 1, QPoint(40, 60), QPoint(40, 45), true},
        {static_cast<int>(ID_SHAPE_OVAL), 1, QPoint(40, 45), QPoint(40, 45), true},
    };
    host.tool = kToolShape2;
    for (const Row& row : rows) {
        host.shape = row.shape;
        host.filled = row.filled;
        Press(At(60, 60));
        Move(At(20, 30));
        const QImage drawn = OverlayPicture();
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn.pixel(row.edge) & 0xFFFFFF, 0xC80000u) << row.shape << " " << row.filled;
        EXPECT_EQ((drawn.pixel(row.inside) & 0xFFFFFF) == 0xC80000u, row.insideDrawn) << row.shape;
        EXPECT_EQ(drawn.pixel(70, 45) & 0xFFFFFF, 0xFFFFFFu) << row.shape;
        Release(At(20, 30));
    }
    EXPECT_EQ(ObjectCount(), 3);
}

// The custom shape's outline comes from the frame; each PT_MOVETO starts a
// new figure, so the two edges are not joined.
TEST_F(EditorViewInputTest, CustomShapeRubberBandDrawsTheFramesFigures) {
    host.tool = kToolShape2;
    host.shape = static_cast<int>(ID_SHAPE_CUSTOM);
    EXPECT_EQ(view->GetMouseMode(nullptr, nullptr), kPointerCustomShape);
    Press(At(20, 20));
    EXPECT_EQ(view->GetTrackingMode(), kPointerCustomShape);
    Move(At(70, 60));
    EXPECT_GT(host.outlines, 0);
    const QImage drawn = OverlayPicture();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixel(45, 20) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(drawn.pixel(45, 60) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(drawn.pixel(70, 40) & 0xFFFFFF, 0xFFFFFFu);  // no line from one figure to the next
    EXPECT_EQ(drawn.pixel(45, 40) & 0xFFFFFF, 0xFFFFFFu);
    Release(At(70, 60));
    EXPECT_FALSE(view->IsTracking());
}

TEST_F(EditorViewInputTest, ShiftOrTheOptionConnectsTheNextLine) {
    Drag(At(10, 10), At(50, 20));
    ASSERT_EQ(ObjectCount(), 1);
    // Shift: the next line starts where this one ended.
    Press(At(200, 200), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(view->GetStartPoint().x, 50);
    EXPECT_EQ(view->GetStartPoint().y, 20);
    Move(At(80, 90));
    Release(At(80, 90));
    // Without Shift it starts at the press.
    Press(At(300, 250));
    EXPECT_EQ(view->GetStartPoint().x, 300);
    EXPECT_EQ(view->GetStartPoint().y, 250);
    Release(At(320, 250));
    // The connected-lines option does what Shift does, for shapes too.
    host.connected = 1;
    host.tool = kToolShape2;
    Press(At(5, 5));
    EXPECT_EQ(view->GetStartPoint().x, 320);
    EXPECT_EQ(view->GetStartPoint().y, 250);
    Release(At(5, 5));
    EXPECT_EQ(ObjectCount(), 4);
}

// ---- Shapes ----

TEST_F(EditorViewInputTest, RoundedRectangleShowsTheDefaultCursorAndPressesDoNothing) {
    host.tool = kToolShape2;
    host.shape = 56066;  // Rounded Rectangle
    QCursor::setPos(view->mapToGlobal(At(40, 40)));
    EXPECT_EQ(view->GetMouseMode(nullptr, nullptr), kPointerNone);
    host.cursors.clear();
    Move(At(41, 40));
    ASSERT_FALSE(host.cursors.empty());
    EXPECT_EQ(host.cursors.back(), kPointerNone);
    Drag(At(40, 40), At(90, 80));
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_FALSE(view->IsTracking());
    // The web page shows cursor 26 for a tool without an action here.
    host.tool = kToolZoom + 1000;
    EXPECT_EQ(view->GetMouseMode(nullptr, nullptr), kPointerNothing);
}

TEST_F(EditorViewInputTest, ShapeDragMakesOneObjectThatUndoAndRedoTakeAndBring) {
    host.tool = kToolShape2;
    host.shape = static_cast<int>(ID_SHAPE_OVAL);
    EXPECT_FALSE(Enabled(ID_UNDO_STEP));
    Press(At(30, 40));
    EXPECT_EQ(view->GetTrackingMode(), kPointerOvalShape);
    EXPECT_TRUE(view->IsDragRectShown());
    Move(At(90, 100));
    Release(At(90, 100));
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(editorHost.downs, 1);
    EXPECT_EQ(editorHost.ups, 1);
    EXPECT_TRUE(Enabled(ID_UNDO_STEP));
    Command(ID_UNDO_STEP);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_TRUE(Enabled(ID_REDO_STEP));
    Command(ID_REDO_STEP);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_FALSE(Enabled(ID_REDO_STEP));
}

// A drag whose capture went elsewhere ends at the next move as if released there.
TEST_F(EditorViewInputTest, LostCaptureEndsTheDragAtTheNextMove) {
    Press(At(10, 10));
    ASSERT_TRUE(view->IsTracking());
    ASSERT_EQ(QWidget::mouseGrabber(), view);
    QWidget other;
    other.show();
    other.grabMouse();
    other.releaseMouse();
    Move(At(70, 40));
    EXPECT_FALSE(view->IsTracking());
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(view->GetEndPoint().x, 70);
    EXPECT_EQ(view->GetEndPoint().y, 40);
    EXPECT_EQ(editorHost.ups, 1);
    // The real release later is another button's business: nothing more.
    Release(At(70, 40));
    EXPECT_EQ(ObjectCount(), 1);
}

// ---- Commands ----

TEST_F(EditorViewInputTest, ObjectMenuRowsRunAndAskTheirOperations) {
    struct Row {
        UINT id;
        bool selectAllFirst;
        std::function<BOOL(C_ObjectEditor&)> can;
        int objectsAfter;
        int selectedAfter;
    };
    const Row rows[] = {
        {ID_OBJECT_SELECT_ALL, false, [](C_ObjectEditor& e) { return e.CanSelectAll(); }, 2, 2},
        {ID_OBJECT_SELECT_NONE, true, [](C_ObjectEditor& e) { return e.CanSelectNone(); }, 2, 0},
        {ID_OBJECT_GROUP, true, [](C_ObjectEditor& e) { return e.CanGroup(); }, 1, 1},
        {ID_OBJECT_DUPLICATE, true, [](C_ObjectEditor& e) { return e.CanDuplicate(); }, 4, 2},
        {ID_OBJECT_CLEAR, true, [](C_ObjectEditor& e) { return e.HasSelection(); }, 0, 0},
        // Nothing here, but enabled as the selection allows.
        {ID_OBJECT_NEW_FROM_PATH, true, [](C_ObjectEditor& e) { return e.CanNewFromPath(); }, 2, 2},
        {ID_STRAIGHTEN_OBJECTS, true, [](C_ObjectEditor& e) { return e.CanStraighten(); }, 2, 2},
    };
    for (const Row& row : rows) {
        while (ObjectCount() > 0) {
            Editor().DoSelectAll();
            Editor().DeleteSelected();
        }
        ASSERT_TRUE(Editor().AddShapeObject(RECT{10, 10, 60, 60}, 23, TRUE, 1, FALSE, FALSE));
        ASSERT_TRUE(Editor().AddShapeObject(RECT{100, 10, 160, 70}, 23, TRUE, 1, FALSE, FALSE));
        if (row.selectAllFirst)
            Editor().DoSelectAll();
        else
            Editor().DoSelectNone();
        EXPECT_EQ(Enabled(row.id), row.can(Editor()) != FALSE) << row.id;
        Command(row.id);
        EXPECT_EQ(ObjectCount(), row.objectsAfter) << row.id;
        const C_VectorObject* selection = Editor().GetSelection();
        EXPECT_EQ(selection ? selection->GetCount() : 0, row.selectedAfter) << row.id;
    }
}

TEST_F(EditorViewInputTest, CutThatCannotCopyReportsMemoryAndKeepsTheObject) {
    // No main window: the clipboard cannot be opened.
    ASSERT_TRUE(Editor().AddShapeObject(RECT{10, 10, 60, 60}, 23, TRUE, 1, FALSE, FALSE));
    ASSERT_TRUE(Editor().HasSelection());
    for (const UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_CLEAR})
        EXPECT_TRUE(Enabled(id)) << id;
    Command(ID_EDIT_CUT);
    EXPECT_EQ(editorHost.outOfMemory, 1);
    EXPECT_EQ(ObjectCount(), 1);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(editorHost.outOfMemory, 2);
    Command(ID_EDIT_CLEAR);
    EXPECT_EQ(ObjectCount(), 0);
    // Nothing selected: Clear does nothing and Cut copies nothing.
    Command(ID_EDIT_CLEAR);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(editorHost.outOfMemory, 2);
    EXPECT_FALSE(Enabled(ID_PASTE_AS_NEW_OBJECT));
}

}  // namespace
