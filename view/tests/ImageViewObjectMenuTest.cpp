// The Object menu of the image view, Edit > Copy, Cut, Clear and Paste as a
// New Object with vector objects selected, create-as-object and the ends of
// a running node edit, driven through the view's command routing and real
// mouse events: which item each predicate enables (a preview session
// changes none), what a command leaves on the undo list, and that a node
// edit ends as one undo step before other commands and on close.

#include <QGuiApplication>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "objects/CompoundPath.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "resources/StringTable.h"
#include "resources/ids/ShapeObjectIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_object_menu_test {

namespace {

// The coordinates hard-coded in the tests have to fit this canvas. The furthest reach is the curve
// in the text test, {5, 35, 75, 55}, so a smaller size would cut into it.
constexpr int kW = 80, kH = 60;

// The frame's tool and Draw Options as the mouse tools read them.
struct ObjectToolHost : RecordingHost {
    // The modifier keys are asked from the platform and not taken from the event, so the
    // Qt::NoModifier passed with the test events does not decide them. 0x8000 is the "key is down"
    // bit as GetKeyState reports it.
    void GetToolAndKeyState(int& t, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        t = tool;
        transform = FALSE;
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        ctrl = keys & Qt::ControlModifier ? 0x8000 : 0;
        shift = keys & Qt::ShiftModifier ? 0x8000 : 0;
        alt = keys & Qt::AltModifier ? 0x8000 : 0;
    }
    int GetCurrentTool() override { return tool; }
    int GetCreateAsObject() override { return createAsObject; }
    int GetShapeCommand() override { return static_cast<int>(shapeCommand); }
    // The width adds to the bounds of drawn objects, which is why the create-as-object test checks
    // ranges and not exact edges.
    int GetLineWidth() override { return 3; }
    int IsShapeFilled() override { return 1; }
    int tool = 2547;  // Object Selector
    int createAsObject = 0;
    UINT shapeCommand = ID_SHAPE_RECTANGLE;
};

// A real shape object: the interior of a rectangle path.
C_ShapeObject* NewBox(RECT area) {
    auto* box = new C_ShapeObject;
    C_CompoundPath path;
    EXPECT_TRUE(path.MakeRectangle(area));
    EXPECT_TRUE(box->SetOutline(&path, TRUE));
    box->SetPaintMode(1);
    box->GetFillSettings()->feather = 0;
    EXPECT_TRUE(box->Render());
    return box;
}

class ImageViewObjectMenuTest : public DocViewWorld {
protected:
    // The hosts are installed before the document and view exist, so both find them from the
    // start. The wait for exposure matters because the tests send mouse events at positions mapped
    // through the shown window.
    void SetUp() override {
        SetObjectAppearanceHost(&appearance);
        SetImageViewHost(&tools);
        GetLayeredImageHost().ClearObjectClipboard();
        doc = MakeDoc(kW, kH, RGB(200, 200, 200));
        ShowView(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // GoogleTest runs this even when SetUp stopped at a failed assertion, hence the check for a
    // view. The session widget is detached and a leftover mouse grab released before the view
    // closes, and the appearance host goes last, after CloseView.
    void TearDown() override {
        if (view)
            view->SetSessionDialog(nullptr);
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        GetLayeredImageHost().ClearObjectClipboard();
        CloseView();
        SetObjectAppearanceHost(nullptr);
    }

    // Boxes appended to the active layer.
    C_VectorObject* Place(RECT area) {
        C_VectorObject* box = NewBox(area);
        C_ImageLayer* layer = Image().GetActiveLayer();
        EXPECT_TRUE(layer->InsertObject(layer->GetCount() - 1, box));
        return box;
    }
    // Replaces the object selection, which is itself a C_VectorObject with the selected objects as
    // children. RemoveAll(FALSE) takes the old children out without destroying them, so a test can
    // select the same object again. The bounds are refreshed once all children are in. This name
    // hides DocViewWorld::Select, so tests that want a pixel selection must qualify the call.
    void Select(std::initializer_list<C_VectorObject*> objects) {
        C_VectorObject* selection = Image().GetObjectSelection();
        ASSERT_NE(selection, nullptr);
        selection->RemoveAll(FALSE);
        for (C_VectorObject* object : objects)
            ASSERT_TRUE(selection->InsertChild(object));
        selection->UpdateBounds();
    }
    int Selected() { return Image().GetObjectSelection()->GetCount(); }
    int Objects() { return Image().GetActiveLayer()->GetCount(); }
    // A plain widget is enough to make the view count as being in a preview session. It has to be
    // taken away again before commands are expected to work.
    void Busy(bool on) { view->SetSessionDialog(on ? &session : nullptr); }

    // True means the view handled the command id, not that the operation took place: with a
    // preview session open the result is still true while the undo list stays as it was.
    bool Run(UINT id) { return view->OnCmdMsg(id, CN_COMMAND, nullptr); }
    // Runs the same update pass a menu would and returns the item's state. The second argument
    // asks, as in MFC, for an item without a handler to come out disabled. An update can have
    // effects of its own: the one for 33389 ends a running node edit.
    CCmdUI Update(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(view.get(), true);
        return ui;
    }
    bool Enabled(UINT id) { return Update(id).m_bEnabled; }
    int Checked(UINT id) { return Update(id).m_nCheck; }
    // This is the position in the undo list, not the number of records held, so it goes back down
    // after Undo. Tests compare it with a value taken just before the command.
    int UndoSteps() { return Image().GetUndoManager().GetPosition(); }
    // The newest step applied sits one below the position: at position 3 it is record 2. At
    // position 0 there is none, and the empty string avoids asking for record -1.
    std::string LastLabel() {
        C_UndoManager& undo = Image().GetUndoManager();
        return undo.GetPosition() > 0 ? undo.GetRecord(undo.GetPosition() - 1)->m_label : std::string();
    }
    // The flag comes back through the parameter. The return value of IsNodeEditing answers another
    // question, whether the Node Edit item is available, and is ignored here.
    bool NodeEditing() {
        BOOL editing = FALSE;
        Image().IsNodeEditing(editing);
        return editing != FALSE;
    }

    // Real mouse events at layer points.
    QPoint Client(POINT p) const {
        view->LayerToClientPoint(p);
        return {p.x, p.y};
    }
    // Moves the real cursor as well as sending the event, so code that asks for the cursor
    // position and code that reads the event see the same place. A move is caused by no button, so
    // the held ones go only into the button state.
    void Move(POINT p, Qt::MouseButtons held) {
        const QPoint at = Client(p);
        QCursor::setPos(view->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
    }
    // Hovers over the start before pressing, then passes through the midpoint, so the tool sees a
    // true drag and not a jump. From (10, 10) to (40, 30) the stop between is (25, 20).
    void Drag(POINT from, POINT to, Qt::MouseButton button = Qt::LeftButton) {
        Move(from, Qt::NoButton);
        QTest::mousePress(view.get(), button, Qt::NoModifier, Client(from));
        Move(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, button);
        Move(to, button);
        QTest::mouseRelease(view.get(), button, Qt::NoModifier, Client(to));
    }

    // The layered image's host, whose clipboard can be made unavailable.
    struct ClipboardImageHost : RecordingImageHost {
        // With open false the base is not called at all, so the failure comes before its clipboard
        // is touched.
        bool OpenMainClipboard() override { return open && RecordingImageHost::OpenMainClipboard(); }
        bool open = true;
    };

    PlainAppearanceHost appearance{RGB(0, 0, 255), RGB(255, 0, 0)};
    ObjectToolHost tools;
    ClipboardImageHost clipboardHost;
    QWidget session;
};

using Predicate = std::function<BOOL(C_LayeredImage&)>;
template <auto can>
Predicate Of() {
    return [](C_LayeredImage& image) { return (image.*can)(); };
}
using L = C_LayeredImage;

// Every item of the Object menu (Properties aside), Paste as a New Object
// and the straighten command, with the predicate that must decide it.
struct ItemRow {
    UINT id;
    Predicate predicate;
};
// Built once on the first call and shared afterwards. A row ties a command id to the predicate
// expected to decide it, so a new menu item needs a row here to be covered.
const std::vector<ItemRow>& Items() {
    static const std::vector<ItemRow> rows = {
        {33361, Of<&L::CanSelectAllObjects>()},
        {33388, Of<&L::CanSelectNoObjects>()},
        {33363, Of<&L::CanInvertObjectSelection>()},
        {33356, Of<&L::CanGroupObjects>()},
        {33357, Of<&L::CanUngroupObjects>()},
        {33366, Of<&L::CanBringObjectsToTop>()},
        {33364, Of<&L::CanMoveObjectsUp>()},
        {33365, Of<&L::CanMoveObjectsDown>()},
        {33367, Of<&L::CanSendObjectsToBottom>()},
        {33371, Of<&L::CanInvertObjectOrder>()},
        {33399, Of<&L::CanClearObjects>()},
        {33368, Of<&L::CanConvertTextToCurvesAsAWhole>()},
        {33418, Of<&L::CanConvertTextToCharacters>()},
        {33372, Of<&L::CanDuplicateObjects>()},
        {33400, Of<&L::CanInvertContour>()},
        {33421, Of<&L::CanMergeObjectsToPath>()},
        {33358, Of<&L::CanNewObjectFromPath>()},
        {33471, Of<&L::CanNewObjectFromSelection>()},
        {33435, Of<&L::CanRemoveTransformation>()},
        {33472, Of<&L::CanRestoreAspectRatio>()},
        {33496, Of<&L::CanSelectionFromObject>()},
        {33359, Of<&L::CanOpenClipArt>()},
        {33360, Of<&L::CanSaveClipArt>()},
        {33370, Of<&L::CanFitTextToCurve>()},
        {33432,
         [](C_LayeredImage& image) {
             // The return value is what enables the item. The flag only tells whether an edit is
             // running, which shows as the check mark, so it is dropped.
             BOOL editing = FALSE;
             return image.IsNodeEditing(editing);
         }},
        {2579, Of<&L::CanCopyPropertiesGeneral>()},
        {2580, Of<&L::CanCopyPropertiesOutline>()},
        {2581, Of<&L::CanCopyPropertiesInterior>()},
        {2582, Of<&L::CanCopyPropertiesButtonizeAll>()},
        {2583, Of<&L::CanCopyPropertiesButtonizeNonSize>()},
        {2584, Of<&L::CanCopyPropertiesButtonizeSize>()},
        {2585, Of<&L::CanCopyPropertiesShadow>()},
        {2586, Of<&L::CanCopyPropertiesAdjustments>()},
        {2587, Of<&L::CanCopyPropertiesText>()},
        {33486, Of<&L::CanPaintingToObject>()},
        {33488, Of<&L::CanObjectToPainting>()},
        {33374, Of<&L::CanAlignLeft>()},
        {33376, Of<&L::CanAlignHorizontalCenter>()},
        {33375, Of<&L::CanAlignRight>()},
        {33377, Of<&L::CanAlignTop>()},
        {33378, Of<&L::CanAlignVerticalCenter>()},
        {33379, Of<&L::CanAlignBottom>()},
        {33409, Of<&L::CanPositionInImageLeftEdge>()},
        {33410, Of<&L::CanPositionInImageRightEdge>()},
        {33408, Of<&L::CanPositionInImageBottomEdge>()},
        {33407, Of<&L::CanPositionInImageTopEdge>()},
        {33412, Of<&L::CanPositionInImageLeftTopCorner>()},
        {33414, Of<&L::CanPositionInImageLeftBottomCorner>()},
        {33413, Of<&L::CanPositionInImageRightTopCorner>()},
        {33415, Of<&L::CanPositionInImageRightBottomCorner>()},
        {33385, Of<&L::CanPositionInImageHorizontalCenter>()},
        {33386, Of<&L::CanPositionInImageVerticalCenter>()},
        {33411, Of<&L::CanPositionInImageCenter>()},
        {33382, Of<&L::CanMakeSameSizeWidth>()},
        {33383, Of<&L::CanMakeSameSizeHeight>()},
        {33384, Of<&L::CanMakeSameSizeBoth>()},
        {33380, Of<&L::CanSpaceEvenlyAcross>()},
        {33416, Of<&L::CanSpaceEvenlyDiagonal>()},
        {33381, Of<&L::CanSpaceEvenlyDown>()},
        {33465, Of<&L::CanTileLeftEdge>()},
        {33467, Of<&L::CanTileRightEdge>()},
        {33466, Of<&L::CanTileTopEdge>()},
        {33468, Of<&L::CanTileBottomEdge>()},
        {33433, Of<&L::CanPasteAsNewObject>()},
        {33389, [](C_LayeredImage&) { return TRUE; }},
    };
    return rows;
}

// Checks the wiring between menu items and predicates, not the predicates' own rules: the expected
// value is whatever the predicate answers in that state. Five states, each without and with a
// session, give ten passes over the table.
TEST_F(ImageViewObjectMenuTest, EachItemFollowsItsPredicateAloneBusyOrNot) {
    // The states: no object; three objects with none, one, two and three of
    // them selected; one with a selection area and the object clipboard
    // filled. Each with and without a preview session open.
    struct State {
        const char* name;
        int objects;
        int selected;
        bool selectionArea;
        bool clipboard;
    };
    const State states[] = {
        {"no objects", 0, 0, false, false},    {"three, none selected", 3, 0, false, false},
        {"one selected", 3, 1, false, true},   {"two selected", 3, 2, false, false},
        {"three selected", 3, 3, true, false},
    };
    // Along the way every item is seen enabled and disabled somewhere, so a
    // row that answers a constant or another row's predicate shows.
    std::map<UINT, std::set<bool>> seen;
    for (const State& state : states) {
        for (bool busy : {false, true}) {
            SCOPED_TRACE(std::string(state.name) + (busy ? ", busy" : ""));
            // Starts each pass from a fresh document, so selection, order and undo list carry
            // nothing over. The view host is installed again before the new view is made.
            CloseView();
            SetImageViewHost(&tools);
            doc = MakeDoc(kW, kH, RGB(200, 200, 200));
            ShowView(300, 200);
            std::vector<C_VectorObject*> boxes;
            // Boxes of equal size stepping down to the right without overlap: {5, 5, 20, 20}, {25,
            // 15, 40, 30} and {45, 25, 60, 40}.
            for (int i = 0; i < state.objects; ++i)
                boxes.push_back(Place(RECT{5 + 20 * i, 5 + 10 * i, 20 + 20 * i, 20 + 10 * i}));
            // Done by hand because the number of boxes varies per state and the fixture's Select
            // takes an initializer list.
            C_VectorObject* selection = Image().GetObjectSelection();
            selection->RemoveAll(FALSE);
            for (int i = 0; i < state.selected; ++i)
                ASSERT_TRUE(selection->InsertChild(boxes[i]));
            selection->UpdateBounds();
            if (state.selectionArea)
                DocViewWorld::Select(RECT{2, 2, 30, 30});
            // The object clipboard belongs to the host and outlives the document, so without this
            // a filled one would leak into later passes and keep 33433 enabled.
            GetLayeredImageHost().ClearObjectClipboard();
            if (state.clipboard)
                GetLayeredImageHost().SetObjectClipboard(
                    std::unique_ptr<C_VectorObject>(NewBox({1, 1, 9, 9})));
            Busy(busy);
            for (const ItemRow& row : Items()) {
                SCOPED_TRACE(row.id);
                // Asked while the session is open in the busy passes too, and busy is not mixed
                // into the expected value. That is what pins down that a session leaves the items
                // alone.
                const bool expected = row.predicate(Image()) != FALSE;
                EXPECT_EQ(Enabled(row.id), expected);
                seen[row.id].insert(expected);
            }
        }
    }
    // These items must have been seen both ways, so a row that answers a
    // constant or another row's predicate shows.
    const UINT bothWays[] = {33361, 33388, 33363, 33356, 33366, 33364, 33365, 33367, 33371, 33399,
                             33372, 33400, 33374, 33376, 33375, 33377, 33378, 33379, 33409, 33411,
                             33382, 33384, 33380, 33416, 33381, 33433, 33471, 33432};
    // An id that has no row in the table fails here as well, since looking it up creates an empty
    // set of size 0.
    for (UINT id : bothWays)
        EXPECT_EQ(seen[id].size(), 2u) << id << " answers the same in every state";
    // A preview session does not disable an item its predicate enables.
    Busy(true);
    EXPECT_TRUE(Enabled(33361));
    EXPECT_TRUE(Enabled(33356));
}

TEST_F(ImageViewObjectMenuTest, ACommandRunsItsOperationAndLeavesItsUndoStep) {
    struct Case {
        UINT id;
        int selected;
        const char* label;
        int objectsAfter;
    };
    // All cases start with three objects. Grouping two leaves the group and the third box, 2;
    // duplicating one gives 4; deleting two leaves 1. The others move or reorder objects and keep
    // 3.
    const Case cases[] = {
        {33356, 2, "Group objects", 2},
        {33372, 1, "Object duplicate", 4},
        {33399, 2, "Object delete", 1},
        {33374, 2, "Align objects", 3},
        {33411, 1, "Object position in image", 3},
        {33366, 1, "Object bring to top", 3},
        {33371, 0, "Object invert order (all objects)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CloseView();
        SetImageViewHost(&tools);
        doc = MakeDoc(kW, kH, RGB(200, 200, 200));
        ShowView(300, 200);
        C_VectorObject* a = Place({5, 5, 20, 20});
        C_VectorObject* b = Place({30, 10, 45, 30});
        Place({50, 30, 70, 50});
        // With 0 selected neither branch runs and the new document's selection stays as it is,
        // which is the case for inverting the order of all objects.
        if (c.selected == 1)
            Select({a});
        else if (c.selected == 2)
            Select({a, b});
        const int before = UndoSteps();
        // A preview session refuses the command.
        Busy(true);
        // Run while busy first: the command counts as handled but must leave no undo step. The
        // same command after the session is gone then has to add exactly one.
        EXPECT_TRUE(Run(c.id));
        EXPECT_EQ(UndoSteps(), before);
        Busy(false);
        EXPECT_TRUE(Run(c.id));
        EXPECT_EQ(UndoSteps(), before + 1);
        EXPECT_EQ(LastLabel(), c.label);
        EXPECT_EQ(Objects(), c.objectsAfter);
        // One Undo must bring back the three objects, whatever the command did to the count.
        Image().Undo();
        EXPECT_EQ(Objects(), 3);
    }
}

TEST_F(ImageViewObjectMenuTest, NodeEditTogglesAndAnAnchorMovedIsOneUndoStep) {
    C_VectorObject* box = Place({20, 20, 50, 40});
    Select({box});
    EXPECT_TRUE(Enabled(33432));
    EXPECT_EQ(Checked(33432), 0);
    // Both values are taken before the edit starts, as the object in the layer afterwards is
    // looked up afresh and compared with them.
    const RECT before = box->GetBounds();
    const int steps = UndoSteps();

    ASSERT_TRUE(Run(33432));
    ASSERT_TRUE(NodeEditing());
    EXPECT_EQ(Checked(33432), 1);
    // The bottom-right anchor dragged 10 pixels right and down.
    Drag(POINT{50, 40}, POINT{60, 50});
    EXPECT_EQ(UndoSteps(), steps) << "the edit is recorded when it ends";

    // Node Edit again ends it and does not start it again.
    ASSERT_TRUE(Run(33432));
    EXPECT_FALSE(NodeEditing());
    EXPECT_EQ(Checked(33432), 0);
    ASSERT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastLabel(), "Object node edit");
    // Fetched from the layer again, so the check does not depend on the edit having kept the
    // object that box points to.
    C_VectorObject* edited = Image().GetActiveLayer()->GetAt(0);
    ASSERT_NE(edited, nullptr);
    const RECT after = edited->GetBounds();
    // The anchor moved by 10, and more than 5 is demanded to leave room for how the bounds are
    // rounded. The left edge was not dragged and has to match exactly.
    EXPECT_GT(after.right, before.right + 5);
    EXPECT_GT(after.bottom, before.bottom + 5);
    EXPECT_EQ(after.left, before.left);

    Image().Undo();
    ASSERT_EQ(Objects(), 1);
    const RECT undone = Image().GetActiveLayer()->GetAt(0)->GetBounds();
    EXPECT_EQ(undone.right, before.right);
    EXPECT_EQ(undone.bottom, before.bottom);
}

// Each case starts a node edit, performs one action and checks whether the edit is over. An edit
// that ends must show as the newest undo step; one that goes on must not have touched the undo
// list.
TEST_F(ImageViewObjectMenuTest, ARunningNodeEditEndsBeforeACommandOnCloseAndOnTheStraightenUpdate) {
    C_VectorObject* a = Place({20, 20, 50, 40});
    Place({55, 5, 70, 20});
    struct Case {
        const char* name;
        std::function<void()> act;
        bool ends;
    };
    CFrameWnd frame;
    // The first case runs select all, which must leave the node edit's record on top. In the last
    // case the session refuses the same command, and the refusal has to come before the edit is
    // settled.
    const Case cases[] = {
        {"a command settles it first", [&] { Run(33361); }, true},
        {"the window closing", [&] { EXPECT_TRUE(doc->CanCloseFrame(&frame)); }, true},
        {"the straighten update", [&] { EXPECT_TRUE(Enabled(33389)); }, true},
        {"the Node Edit update", [&] { EXPECT_TRUE(Enabled(33432)); }, false},
        {"a preview session",
         [&] {
             Busy(true);
             Run(33361);
             Busy(false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selects one object afresh for each case, because select all changes the selection and
        // the pointer from Place may no longer be the one in the layer.
        Select({Image().GetActiveLayer()->GetAt(0)});
        ASSERT_TRUE(Run(33432));
        ASSERT_TRUE(NodeEditing());
        const int steps = UndoSteps();
        c.act();
        EXPECT_EQ(NodeEditing(), !c.ends);
        if (c.ends)
            EXPECT_EQ(LastLabel(), "Object node edit");
        else
            EXPECT_EQ(UndoSteps(), steps);
        // Ends the edit that a case left running, otherwise the next Run(33432) would switch it
        // off instead of starting a new one.
        if (NodeEditing())
            Image().FinishObjectEdit();
    }
    (void)a;
}

TEST_F(ImageViewObjectMenuTest, FitTextToCurveIsCheckedWhileTheFittedTextIsSelected) {
    C_VectorObject* curve = Place({5, 35, 75, 55});
    auto* text = new C_TextObject;
    FontSpec font;
    font.faceName = "DejaVu Sans";
    font.pointSize = 12;
    POINT origin{};
    ASSERT_TRUE(text->SetTextAndFont(&origin, "Ab", &font, TRUE, TRUE));
    text->MoveTo(5, 5);
    C_ImageLayer* layer = Image().GetActiveLayer();
    // The text goes in behind the curve, and the layer takes over the raw pointer as it does in
    // Place.
    ASSERT_TRUE(layer->InsertObject(layer->GetCount() - 1, text));
    Select({text});
    // A text alone converts to curves, it does not fit.
    EXPECT_TRUE(Enabled(33368));
    EXPECT_FALSE(Enabled(33370));
    // Fitting needs both the text and a curve in the selection; the item is available but not yet
    // checked.
    Select({text, curve});
    EXPECT_TRUE(Enabled(33370));
    EXPECT_EQ(Checked(33370), 0);

    ASSERT_TRUE(Run(33370));
    EXPECT_EQ(LastLabel(), "Object fit text to curve");
    // Text and curve have become one object. It stays selected, which the checked and enabled item
    // shows and which lets the second run break it apart.
    ASSERT_EQ(Objects(), 1);
    EXPECT_TRUE(Enabled(33370));
    EXPECT_EQ(Checked(33370), 1);

    // Chosen again it breaks the fitted text apart.
    ASSERT_TRUE(Run(33370));
    EXPECT_EQ(LastLabel(), "Object break fit text to curve");
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(Checked(33370), 0);
}

TEST_F(ImageViewObjectMenuTest, CopyCutAndClearTakeTheSelectedObjectsNotThePixels) {
    // A reference to the layer's own image, so later comparisons see whatever the commands did to
    // it, while original keeps the bytes from the start.
    C_Image& pixels = *Image().GetActiveLayer()->GetImage();
    C_Image original;
    original.Copy(&pixels);
    // The sizes are compared first so that memcmp cannot read beyond the shorter buffer.
    const auto pixelsKept = [&] {
        return pixels.GetBitsSize() == original.GetBitsSize() &&
               memcmp(pixels.GetBits(), original.GetBits(), pixels.GetBitsSize()) == 0;
    };

    C_VectorObject* a = Place({5, 5, 20, 20});
    C_VectorObject* b = Place({30, 10, 45, 30});
    Select({a});
    ASSERT_TRUE(Run(57634));  // Edit > Copy
    C_VectorObject* copied = GetLayeredImageHost().GetObjectClipboard();
    ASSERT_NE(copied, nullptr);
    // The clipboard must hold an object of its own, since the one in the layer can be edited or
    // deleted afterwards.
    EXPECT_NE(copied, a);
    EXPECT_EQ(Objects(), 2);
    EXPECT_TRUE(pixelsKept());

    // Paste as a New Object adds a copy and selects it; Undo takes it away.
    EXPECT_TRUE(Enabled(33433));
    const int steps = UndoSteps();
    ASSERT_TRUE(Run(33433));
    ASSERT_EQ(Objects(), 3);
    EXPECT_EQ(LastLabel(), "Object pasted from clipboard");
    // The two boxes take indexes 0 and 1, so the pasted object is at 2.
    C_VectorObject* pasted = Image().GetActiveLayer()->GetAt(2);
    EXPECT_NE(pasted, a);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Image().GetObjectSelection()->GetChild(0), pasted);
    Image().Undo();
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(UndoSteps(), steps);

    // Cut copies the object and deletes it; the layer's pixels stay.
    Select({b});
    // Read before the cut, because b is taken out of the layer by it and should not be used
    // afterwards.
    const RECT cutBounds = b->GetBounds();
    ASSERT_TRUE(Run(57635));
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(Image().GetActiveLayer()->GetAt(0), a);
    EXPECT_EQ(LastLabel(), "Object delete");
    ASSERT_NE(GetLayeredImageHost().GetObjectClipboard(), nullptr);
    const RECT held = GetLayeredImageHost().GetObjectClipboard()->GetBounds();
    EXPECT_TRUE(held.left == cutBounds.left && held.top == cutBounds.top && held.right == cutBounds.right &&
                held.bottom == cutBounds.bottom);
    EXPECT_TRUE(pixelsKept());

    // Clear deletes the selected objects, not the pixels.
    Select({a});
    ASSERT_TRUE(Run(575));
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(LastLabel(), "Object delete");
    EXPECT_TRUE(pixelsKept());
    // With no object selected Clear falls back to the pixels.
    ASSERT_TRUE(Run(575));
    EXPECT_EQ(LastLabel(), "Edit delete operation");
    EXPECT_TRUE(imageHost.boxes.empty());

    // Several objects copy nothing and cut nothing, without a message.
    C_VectorObject* c = Place({5, 5, 20, 20});
    C_VectorObject* d = Place({30, 10, 45, 30});
    Select({c, d});
    // Comparing the pointer shows that neither command replaced the clipboard: it still holds the
    // object put there by the earlier cut.
    const C_VectorObject* before = GetLayeredImageHost().GetObjectClipboard();
    ASSERT_TRUE(Run(57634));
    ASSERT_TRUE(Run(57635));
    EXPECT_EQ(GetLayeredImageHost().GetObjectClipboard(), before);
    EXPECT_EQ(Objects(), 2);
    EXPECT_TRUE(imageHost.boxes.empty());

    // A copy that cannot reach the clipboard says so; Cut then deletes nothing.
    SetLayeredImageHost(&clipboardHost);
    clipboardHost.open = false;
    Select({c});
    ASSERT_TRUE(Run(57634));
    EXPECT_EQ(clipboardHost.boxes, std::vector<std::string>{"out of memory"});
    ASSERT_TRUE(Run(57635));
    // The second message comes from Cut, which tries to copy first and deletes only if that
    // worked. Both objects are therefore still there.
    EXPECT_EQ(clipboardHost.boxes.size(), 2u);
    EXPECT_EQ(Objects(), 2);
}

// Drags the shape and line tools with the option on and checks the new object's name, label and
// place while the layer's pixels stay byte for byte. The last part turns the option off to show
// that the same drag then does paint.
TEST_F(ImageViewObjectMenuTest, CreateAsObjectDrawsAnObjectNotPixels) {
    C_Image& pixels = *Image().GetActiveLayer()->GetImage();
    C_Image original;
    original.Copy(&pixels);
    struct Case {
        const char* name;
        int tool;
        const char* label;
        POINT layerAt;  // the active layer's position on the canvas
        UINT shape = ID_SHAPE_RECTANGLE;
        UINT objectName = IDS_OBJECT_FROM_RECTANGLE;
    };
    const Case cases[] = {
        {"rectangle", 313, "New shape object", {0, 0}},
        {"line", 312, "New line object", {0, 0}, ID_SHAPE_RECTANGLE, IDS_LINE_OBJECT},
        {"rectangle on a moved layer", 313, "New shape object", {6, 4}},
        {"oval", 313, "New shape object", {0, 0}, ID_SHAPE_OVAL, IDS_OBJECT_FROM_OVAL},
    };
    tools.createAsObject = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools.tool = c.tool;
        tools.shapeCommand = c.shape;
        Image().GetActiveLayer()->SetPosition(c.layerAt.x, c.layerAt.y);
        // Objects pile up from case to case, so the count before the drag is also the index of the
        // new object.
        const int objects = Objects();
        Drag(POINT{10, 10}, POINT{40, 30});
        ASSERT_EQ(Objects(), objects + 1);
        EXPECT_EQ(LastLabel(), c.label);
        EXPECT_EQ(memcmp(pixels.GetBits(), original.GetBits(), pixels.GetBitsSize()), 0);
        // The object spans the drag in canvas coordinates (the line width
        // widens it a little).
        C_VectorObject* made = Image().GetActiveLayer()->GetAt(objects);
        EXPECT_EQ(std::string(made->GetName()), LoadStr(c.objectName));
        const RECT bounds = made->GetBounds();
        // Drag takes layer points but object bounds are on the canvas, so the layer's position is
        // added. With the layer at (6, 4) a drag from x 10 to 40 must give a left edge of 13 to 17
        // and a right edge of 45 to 51.
        const int x = c.layerAt.x, y = c.layerAt.y;
        EXPECT_TRUE(bounds.left >= x + 7 && bounds.left <= x + 11) << bounds.left;
        EXPECT_TRUE(bounds.top >= y + 7 && bounds.top <= y + 11) << bounds.top;
        EXPECT_TRUE(bounds.right >= x + 39 && bounds.right <= x + 45) << bounds.right;
        EXPECT_TRUE(bounds.bottom >= y + 29 && bounds.bottom <= y + 35) << bounds.bottom;
    }
    Image().GetActiveLayer()->SetPosition(0, 0);
    // The right button fills with the other colour, as it paints with it.
    tools.shapeCommand = ID_SHAPE_RECTANGLE;
    // The tool is still 313 from the last case; only the shape has to be put back from the oval.
    const int before = Objects();
    Drag(POINT{10, 10}, POINT{40, 30});
    Drag(POINT{10, 10}, POINT{40, 30}, Qt::RightButton);
    ASSERT_EQ(Objects(), before + 2);
    EXPECT_NE(Image().GetActiveLayer()->GetAt(before)->GetFillSettings()->source.color,
              Image().GetActiveLayer()->GetAt(before + 1)->GetFillSettings()->source.color);
    // Without the option the rectangle paints the layer.
    tools.createAsObject = 0;
    tools.tool = 313;
    const int objects = Objects();
    Drag(POINT{10, 10}, POINT{40, 30});
    EXPECT_EQ(Objects(), objects);
    EXPECT_NE(memcmp(pixels.GetBits(), original.GetBits(), pixels.GetBitsSize()), 0);
}

// Object > Properties runs the sheet with the marquee off and brings the
// marquee back whatever the sheet's end; without selected objects it is off.
TEST_F(ImageViewObjectMenuTest, PropertiesTurnsTheMarqueeOffAroundTheSheet) {
    // Takes the place of the modal sheet: it notes the marquee's state at the moment the sheet
    // would be open and returns a chosen answer.
    struct SheetHost : RecordingImageHost {
        int RunObjectPropertySheet(C_LayeredImage&, C_VectorObject&) override {
            ++runs;
            marqueeEnabled = view->IsMarqueeEnabled();
            marqueeShown = view->IsMarqueeShown();
            return answer;
        }
        CKZRView* view = nullptr;
        int answer = kObjectSheetCancelled;
        int runs = 0;
        // Starts at -1, which is neither on nor off, so a sheet that was never run cannot pass for
        // one that saw the marquee off.
        int marqueeEnabled = -1;
        BOOL marqueeShown = -1;
    } sheet;
    SetLayeredImageHost(&sheet);
    // Declared after sheet and so destroyed before it. The host pointer is reset while sheet still
    // exists, also when an ASSERT leaves the test early.
    struct BackToDefaultHost {
        ~BackToDefaultHost() { SetLayeredImageHost(nullptr); }
    } restore;
    sheet.view = view.get();
    C_VectorObject* box = Place({5, 5, 20, 20});
    // A pixel selection gives the marquee something to show. It does not count as selected
    // objects, so the item stays disabled and the command runs no sheet.
    DocViewWorld::Select(RECT{0, 0, 40, 40});
    EXPECT_FALSE(Enabled(ID_OBJECT_PROPERTIES));
    EXPECT_TRUE(Run(ID_OBJECT_PROPERTIES));
    EXPECT_EQ(sheet.runs, 0);
    Select({box});
    EXPECT_TRUE(Enabled(ID_OBJECT_PROPERTIES));
    struct Case {
        int answer;
        int steps;
    };
    // Cancel must add no undo step and OK exactly one. OK comes last, so its label is the one
    // checked after the loop.
    for (const Case& c : {Case{kObjectSheetCancelled, 0}, Case{kObjectSheetOk, 1}}) {
        SCOPED_TRACE(c.answer);
        sheet.answer = c.answer;
        sheet.runs = 0;
        ASSERT_TRUE(view->IsMarqueeShown());
        const int before = UndoSteps();
        EXPECT_TRUE(Run(ID_OBJECT_PROPERTIES));
        EXPECT_EQ(sheet.runs, 1);
        EXPECT_EQ(sheet.marqueeEnabled, 0);
        EXPECT_FALSE(sheet.marqueeShown);
        EXPECT_EQ(view->IsMarqueeEnabled(), 1);
        EXPECT_TRUE(view->IsMarqueeShown());
        EXPECT_EQ(UndoSteps(), before + c.steps);
    }
    EXPECT_EQ(LastLabel(), "Object properties");
}

}  // namespace

}  // namespace image_view_object_menu_test
