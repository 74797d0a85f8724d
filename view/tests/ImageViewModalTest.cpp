// The image view's modal editing sessions through real mouse and key events:
// the handle codes and their cursors, the target each start picks, the
// pixels rendered through the quad, Enter and Escape, the question asked
// when another command interrupts, the session's own undo and the crop
// results.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QTest>

#include "colour/ui/CropImageDlg.h"
#include "colour/ui/NumericTransformDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "document/UndoSnapshot.h"
#include "document/tests/TestQuadTool.h"
#include "effects/FreeDeformTool.h"
#include "effects/ModalTools.h"
#include "effects/ui/FreeDeformationDlg.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "resources/Cursors.h"
#include "resources/StringTable.h"
#include "view/ImageViewModal.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_modal_test {

namespace {

int WidthOf(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    return w;
}

// ModalHost compares with these three tool ids as plain literals, so a change here has to be made
// there as well.
constexpr int kFreeTransform = 302;
constexpr int kAdvancedCrop = 303;
constexpr int kFreeDeform = 670;
// These are command ids that Run sends through the view's routing, not key codes.
constexpr UINT kEnter = 879;
constexpr UINT kEscape = 592;

// The host answers from plain fields that a test sets before it acts. The tool field must agree
// with the session under test: Begin sets it, and tests that start from another tool set it by
// hand, once before and once after the start.
struct ModalHost : RecordingHost {
    void GetToolAndKeyState(int& t, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        t = tool;
        transform = t == 302 || t == 303 || t == 670;
        // The modifiers are reported as up, so keys held on the machine that runs the tests can't
        // change a drag.
        ctrl = shift = alt = 0;
    }
    int GetCurrentTool() override { return tool; }
    int GetConfirmApply() override { return confirm; }
    int IsPathVisible() override { return pathShown; }
    void EndModalSession() override { ++ends; }
    BOOL SetToolCursor(UINT hitTest, int code, CView*) override {
        // Hit test 1 is the client area in Windows. Cursor requests for other parts of the window
        // are answered but not recorded, so the list follows the pointer over the canvas.
        if (hitTest == 1)
            cursors.push_back(code);
        return TRUE;
    }
    int tool = 302;
    // With 0 an interrupting command applies the session without a question; the tests that expect
    // the question set 1.
    int confirm = 0;
    int pathShown = 1;
    int ends = 0;
    std::vector<int> cursors;
};

// The name prompt is accepted at once with a fixed name, so making a print area runs through
// without a dialog. The crop table looks for the same name in the new area.
struct NamingImageHost : RecordingImageHost {
    bool PromptItemName(UINT titleId, std::string& name, int maxLength) override {
        prompts.push_back(titleId);
        lengths.push_back(maxLength);
        name = "Crop area";
        return true;
    }
    std::vector<UINT> prompts;
    std::vector<int> lengths;
};

class ImageViewModalTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&modal);
        SetLayeredImageHost(&naming);
        SetModalToolFactory(&tools);
        doc = MakeDoc(40, 30, RGB(200, 200, 200));
        ShowView(200, 160);
        view->show();
        // The mouse events and repaints below need a window that is really on screen, so the setup
        // stops here if it does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The responder reads the answer field when a box comes up, not when it is installed, so a
        // test can choose the answer just before the command that asks.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return answer;
        });
    }
    void TearDown() override {
        // A test that stops in the middle of a drag can leave the mouse grabbed. The grab is
        // released before the view goes, or it would reach into the next test.
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        CloseView();
        // The factory is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        SetModalToolFactory(nullptr);
    }
    QPoint Client(int x, int y) const { return {view->CanvasToClientX(x), view->CanvasToClientY(y)}; }
    void Move(int x, int y) {
        const QPoint at = Client(x, y);
        // The real cursor is placed as well as the event sent, so that code asking for the cursor
        // position and code reading the event see the same point.
        QCursor::setPos(view->mapToGlobal(at));
        // The event is built by hand so that it carries the buttons in held. Those make the view
        // see a drag and not a plain pointer move.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
    }
    void Press(Qt::MouseButton button, int x, int y) {
        const QPoint at = Client(x, y);
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mousePress(view.get(), button, Qt::NoModifier, at);
        // held serves Move: Press adds the button and Release takes it away, so moves sent between
        // the two report it as down.
        held |= button;
    }
    void Release(Qt::MouseButton button, int x, int y) {
        const QPoint at = Client(x, y);
        QCursor::setPos(view->mapToGlobal(at));
        held &= ~Qt::MouseButtons(button);
        QTest::mouseRelease(view.get(), button, Qt::NoModifier, at);
    }
    // A drag of canvas points with the left button.
    void Drag(POINT from, POINT to) {
        // The drag passes through the midpoint in whole canvas points, so it makes two moves: (9,
        // 8) to (16, 11) goes by (12, 9). The release at the end is what renders the result, so
        // tests look at the pixels after Drag has returned.
        Press(Qt::LeftButton, from.x, from.y);
        Move((from.x + to.x) / 2, (from.y + to.y) / 2);
        Move(to.x, to.y);
        Release(Qt::LeftButton, to.x, to.y);
    }
    // A command through the view's routing, as the frame's keys send it.
    void Run(UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr); }
    // A floating selection of green pixels over the rectangle with a square
    // hole of zero mask at its top-left pixel.
    void Float(const RECT& r) {
        // The selection is built straight in the image, not lifted from the layer, so the layer
        // keeps its pixels. The rectangle is half-open: {5, 4, 15, 12} gives a 10 x 8 mask and
        // pixel image placed at (5, 4).
        C_Image& mask = Image().GetSelectionMask();
        ASSERT_TRUE(mask.CreateGrey(r.right - r.left, r.bottom - r.top));
        mask.FillBits(255);
        *mask.GetPixelAddress(0, 0) = 0;
        C_Image& pixels = Image().GetSavedSelection();
        ASSERT_TRUE(pixels.Create(r.right - r.left, r.bottom - r.top, true, nullptr, 0));
        pixels.FillColor(RGB(0, 255, 0));
        Image().SetSelectionOffset({r.left, r.top});
        Image().SetSelectionState(2);
    }
    // An outline-only selection of the rectangle.
    void Outline(const RECT& r) {
        // An outline is the floating selection without its pixels: mask and offset stay, the saved
        // pixels are freed and the state goes back to 1.
        Float(r);
        Image().GetSavedSelection().Free();
        Image().SetSelectionState(1);
    }
    // A grey mask of the size on the active layer, painted with values over
    // the rectangle, shown at the offset and taking the painting.
    void PaintOnMask(SIZE size, RECT painted, POINT offset) {
        C_ImageLayer* layer = Image().GetActiveLayer();
        C_Image& mask = *layer->GetMaskImage();
        ASSERT_TRUE(mask.CreateGrey(size.cx, size.cy));
        mask.FillBits(0);
        // The values rise with x and y, so a shift or turn of the mask changes bytes. For the
        // rectangle {2, 2, 6, 5} they run from 104 to 109, and nothing in the tests' sizes comes
        // near the limit of a byte.
        for (int y = painted.top; y < painted.bottom; ++y)
            for (int x = painted.left; x < painted.right; ++x)
                *mask.GetPixelAddress(x, y) = BYTE(100 + x + y);
        layer->SetMaskOffset(offset);
        layer->SetPaintOnMask(1);
    }
    // Each row of a table on a fresh 40 x 30 document in a shown view, with
    // the real tools for Free Deform and the test quad otherwise.
    void NewRow(int tool) {
        doc = MakeDoc(40, 30, RGB(200, 200, 200));
        ShowView(200, 160);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The cast gives both branches of the conditional one pointer type, the common base. The
        // factory has to be set before the session starts, because the start takes its tool from
        // it.
        SetModalToolFactory(tool == kFreeDeform ? static_cast<C_ModalToolFactory*>(&realTools) : &tools);
    }
    void EndRow() {
        CloseView();
        // The hosts and the test factory are set again after closing, so a row that used the real
        // tools does not pass them on to the next.
        SetImageViewHost(&modal);
        SetLayeredImageHost(&naming);
        SetModalToolFactory(&tools);
    }
    // This is the tool made by the test factory. In sessions started with the real tools it is not
    // the session's tool, so those tests go through the document or the dialogs.
    TestQuadTool* Tool() { return tools.last; }
    std::string TopLabel() {
        const C_UndoSnapshot* record = Image().GetUndoManager().GetCurrentRecord();
        // Whole-document steps carry their label; the others leave it pending.
        return record && !record->m_label.empty() ? record->m_label : Image().GetUndoLabel();
    }
    bool Begin(int tool) {
        // The host's tool is set before the start because the view asks the host for it. Tests in
        // which the current tool differs from the session's call the view directly instead.
        modal.tool = tool;
        return view->BeginModalOperation(tool) != FALSE;
    }
    // Size and depth are compared first, so the pixel loop stays within both images. Three bytes
    // are compared per pixel for 24-bit images and one otherwise; padding at the end of the rows
    // plays no part.
    static bool Same(const C_Image& a, const C_Image& b) {
        int wa = 0, ha = 0, wb = 0, hb = 0;
        a.GetSize(wa, ha);
        b.GetSize(wb, hb);
        if (wa != wb || ha != hb || a.Is24Bit() != b.Is24Bit())
            return false;
        for (int y = 0; y < ha; ++y)
            for (int x = 0; x < wa; ++x)
                for (int k = 0; k < (a.Is24Bit() ? 3 : 1); ++k)
                    if (a.GetPixelAddress(x, y)[k] != b.GetPixelAddress(x, y)[k])
                        return false;
        return true;
    }

    Qt::MouseButtons held;
    ModalHost modal;
    NamingImageHost naming;
    TestQuadToolFactory tools;
    C_ModalTools realTools;
    int answer = IDOK;
};

// ---- Handle codes and their cursors ----

TEST(ModalHandleCodes, QuadToolHitsMapToThePointerModesAndCursors) {
    struct Row {
        int kind, handle, zone, code;
        UINT cursor;
    };
    // In many rows the zone is added to a base: kind 3 gives 69 at zone 0 and 72 at zone 3. Zone 4
    // leaves that count and gives 53 for kinds 0, 1 and 7. For kinds 18 and 19 the handle decides.
    // Kind 20, and kind 3 with zone 9, come out as 57.
    const Row rows[] = {
        {0, 0, 1, 58, 1541},   {0, 0, 2, 59, 1548},  {0, 0, 3, 60, 1562},  {0, 0, 4, 53, 1175},
        {0, 0, 0, 57, 1555},   {8, 1, 3, 60, 1562},  {12, 1, 1, 58, 1541}, {1, 0, 0, 81, 1559},
        {1, 0, 3, 84, 1566},   {1, 0, 4, 53, 1175},  {2, 0, 0, 53, 1175},  {9, 3, 2, 53, 1175},
        {14, 10, 0, 53, 1175}, {3, 0, 0, 69, 1557},  {3, 0, 3, 72, 1564},  {4, 0, 0, 61, 1560},
        {4, 0, 3, 64, 1567},   {5, 0, 1, 78, 1544},  {13, 0, 3, 80, 1565}, {6, 0, 2, 75, 1549},
        {7, 0, 0, 65, 1561},   {7, 0, 4, 53, 1175},  {15, 0, 0, 54, 1176}, {16, 10, 4, 55, 1296},
        {17, 10, 4, 56, 1297}, {18, 0, 4, 40, 1622}, {18, 2, 4, 37, 1624}, {18, 7, 4, 42, 1632},
        {19, 0, 4, 48, 1623},  {19, 6, 4, 46, 1631}, {19, 5, 4, 52, 1635}, {20, 0, 0, 57, 1555},
        {3, 0, 9, 57, 1555},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.handle) + "/" + std::to_string(r.zone));
        const int code = CKZRView::ModalHandleCode(r.kind, r.handle, r.zone);
        EXPECT_EQ(code, r.code);
        // The code is the index into the cursor table, so the numbering of the codes and the order
        // of the table have to change together.
        EXPECT_EQ(kToolCursorIds[code], r.cursor);
    }
    // Each triple holds the tool's hit value, the code it maps to and the cursor id found under
    // that code.
    const int deform[][3] = {{1, 85, 1519}, {2, 86, 1531},  {7, 87, 1532},  {8, 88, 1529},
                             {9, 89, 1533}, {10, 90, 1534}, {11, 91, 1520}, {12, 92, 1530}};
    for (const auto& d : deform) {
        EXPECT_EQ(CKZRView::DeformHandleCode(d[0]), d[1]);
        EXPECT_EQ(kToolCursorIds[d[1]], static_cast<UINT>(d[2]));
    }
    // Hit values outside the table above give 128. That code is not looked up among the cursors
    // here.
    for (int other : {0, 3, 4, 5, 6, 13, 128})
        EXPECT_EQ(CKZRView::DeformHandleCode(other), 128);
    EXPECT_EQ(kToolCursorIds[30], 1210u);
}

TEST_F(ImageViewModalTest, ThePointerOverTheFrameShowsTheHandleCursor) {
    ASSERT_TRUE(Begin(kFreeTransform));
    // The start may have asked for cursors already; they are dropped so that the count below
    // concerns the moves.
    modal.cursors.clear();
    Move(20, 15);  // inside: move
    Move(0, 0);    // a corner
    Move(39, 29);  // another corner: its own diagonal
    ASSERT_GE(modal.cursors.size(), 3u);
    // One entry is expected for each of the three moves. Taking the last three leaves room for
    // earlier requests, such as those sent while the window settles.
    const std::vector<int> last(modal.cursors.end() - 3, modal.cursors.end());
    EXPECT_EQ(last[0], 55);
    EXPECT_EQ(last[1], 60);
    EXPECT_EQ(last[2], 60);
}

// ---- Targets ----

TEST_F(ImageViewModalTest, EachStartPicksItsTargetAndFrame) {
    // The session's tool and the frame's tool are separate columns because the target depends on
    // the tool current at the start: with tool 304 and a visible path the path is taken, even
    // before a floating selection.
    struct Row {
        const char* name;
        int tool;
        int selection;     // 0 none, 1 outline only, 2 floating
        bool paintOnMask;  // the layer's mask takes the painting
        int frameTool;     // the frame's tool when the session starts
        bool pathShown;
        int target;
        RECT frame;
        bool pixelCopy;  // work image B holds the target's pixels
    };
    const Row rows[] = {
        {"layer",
         kFreeTransform,
         0,
         false,
         kFreeTransform,
         true,
         CKZRView::kModalLayer,
         {0, 0, 40, 30},
         true},
        {"floating selection",
         kFreeTransform,
         2,
         false,
         kFreeTransform,
         true,
         CKZRView::kModalSelection,
         {5, 4, 15, 12},
         true},
        {"outline selection",
         kFreeTransform,
         1,
         false,
         kFreeTransform,
         true,
         CKZRView::kModalSelection,
         {5, 4, 15, 12},
         false},
        {"layer mask",
         kFreeTransform,
         0,
         true,
         kFreeTransform,
         true,
         CKZRView::kModalLayerMask,
         {6, 5, 10, 8},
         false},
        {"selection before a hidden path",
         kFreeTransform,
         2,
         false,
         304,
         false,
         CKZRView::kModalSelection,
         {5, 4, 15, 12},
         true},
        {"path under the Path tool",
         kFreeTransform,
         2,
         false,
         304,
         true,
         CKZRView::kModalPath,
         {10, 10, 30, 20},
         false},
        {"free deform of the path",
         kFreeDeform,
         0,
         false,
         304,
         true,
         CKZRView::kModalPath,
         {10, 10, 30, 20},
         false},
        {"free deform of the layer mask",
         kFreeDeform,
         0,
         true,
         kFreeDeform,
         true,
         CKZRView::kModalLayerMask,
         {6, 5, 10, 8},
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NewRow(r.tool);
        if (r.selection == 2)
            Float({5, 4, 15, 12});
        else if (r.selection == 1)
            Outline({5, 4, 15, 12});
        if (r.paintOnMask)
            PaintOnMask({10, 8}, {2, 2, 6, 5}, {4, 3});
        // Each row gets the same path, so it is the current tool and the path's visibility that
        // decide about the path target, not whether a path exists.
        Image().GetPath()->AddSubPath(NewSubPath({{10, 10}, {30, 10}, {30, 20}, {10, 20}}, true));
        modal.tool = r.frameTool;
        modal.pathShown = r.pathShown ? 1 : 0;
        // Begin is not used here: it would set the host's tool to the session's own and the rows
        // that start under tool 304 would lose their meaning. The host's tool changes to the
        // session's just after the start.
        ASSERT_TRUE(view->BeginModalOperation(r.tool));
        modal.tool = r.tool;
        EXPECT_EQ(view->GetModalTarget(), r.target);
        EXPECT_EQ(Image().GetActiveToolCommand(), r.tool);
        // The frame the tool was given, kept as the tool rectangle.
        const RECT frame = Image().GetToolRect();
        EXPECT_EQ(frame.left, r.frame.left);
        EXPECT_EQ(frame.top, r.frame.top);
        EXPECT_EQ(frame.right, r.frame.right);
        EXPECT_EQ(frame.bottom, r.frame.bottom);
        // Work image A is held for pixel and mask targets but not for a path, and B just where the
        // row says so. Escape below must free A and the path copy again, or the next session would
        // start with leftovers.
        EXPECT_EQ(Image().GetWorkImageA().IsValid(), r.target != CKZRView::kModalPath);
        EXPECT_EQ(Image().GetWorkImageB().IsValid(), r.pixelCopy);
        EXPECT_EQ(Image().GetToolMode(), r.target == CKZRView::kModalPath ? kToolModePath : kToolModePixels);
        Run(kEscape);
        EXPECT_EQ(Image().GetActiveToolCommand(), 0);
        EXPECT_FALSE(Image().GetWorkImageA().IsValid());
        EXPECT_EQ(Image().GetToolPathCopy(), nullptr);
        EndRow();
    }
}

TEST_F(ImageViewModalTest, WithoutATransparentFreeAreaOrToolNothingStarts) {
    // An outline-only selection of nothing: no bounds, no session.
    ASSERT_TRUE(Image().GetSelectionMask().CreateGrey(5, 5));
    // The mask has a size but no pixel set, so the selection has no bounds to put a frame on.
    Image().GetSelectionMask().FillBits(0);
    Image().SetSelectionState(1);
    EXPECT_FALSE(Begin(kFreeTransform));
    EXPECT_EQ(Image().GetActiveToolCommand(), 0);
    EXPECT_FALSE(Image().GetWorkImageA().IsValid());
    // The empty selection is taken away first, so that the second start fails for want of a tool
    // factory and not for the same reason as the first.
    Image().SetSelectionState(0);
    SetModalToolFactory(nullptr);
    EXPECT_FALSE(Begin(kFreeTransform));
    EXPECT_FALSE(Image().GetWorkImageA().IsValid());
}

// ---- Rendering, Enter, Escape and the undo step ----

TEST_F(ImageViewModalTest, MovingAFloatingSelectionAndEnterGiveOneUndoStep) {
    Float({5, 4, 15, 12});
    C_Image pixels, mask;
    ASSERT_TRUE(pixels.Copy(&Image().GetSavedSelection()));
    ASSERT_TRUE(mask.Copy(&Image().GetSelectionMask()));
    ASSERT_TRUE(Begin(kFreeTransform));
    // The press lies inside the frame, so the drag moves it by (7, 3) and the offset goes from (5,
    // 4) to (12, 7).
    Drag({9, 8}, {16, 11});
    // The release renders: the selection sits at the quad's top-left.
    EXPECT_EQ(Image().GetSelectionOffset().x, 12);
    EXPECT_EQ(Image().GetSelectionOffset().y, 7);
    // The count is taken after the drag and before Enter. The steps of the drag belong to the
    // session's own history, so Enter has to add exactly one to the document's.
    const int before = Image().GetUndoManager().GetCount();
    Run(kEnter);
    EXPECT_EQ(Image().GetActiveToolCommand(), 0);
    EXPECT_EQ(modal.ends, 1);
    EXPECT_EQ(Image().GetUndoManager().GetCount(), before + 1);
    EXPECT_EQ(TopLabel(), LoadStr(2480));
    view->OnEditUndo();
    EXPECT_EQ(Image().GetSelectionOffset().x, 5);
    EXPECT_EQ(Image().GetSelectionOffset().y, 4);
    EXPECT_EQ(Image().GetSelectionState(), 2);
    EXPECT_TRUE(Same(Image().GetSavedSelection(), pixels));
    EXPECT_TRUE(Same(Image().GetSelectionMask(), mask));
}

TEST_F(ImageViewModalTest, EscapeGivesTheLayerBackUnchanged) {
    C_ImageLayer* layer = Image().GetActiveLayer();
    // The copies are made before the start, because the session renders into the layer itself;
    // later there would be nothing unchanged to compare with.
    C_Image pixels, alpha;
    ASSERT_TRUE(pixels.Copy(layer->GetImage()));
    ASSERT_TRUE(alpha.Copy(layer->GetAlphaImage()));
    ASSERT_TRUE(Begin(kFreeTransform));
    Drag({20, 15}, {25, 18});  // inside: the layer moves
    EXPECT_EQ(layer->GetPosition().x, 5);
    EXPECT_EQ(layer->GetPosition().y, 3);
    const int before = Image().GetUndoManager().GetCount();
    Run(kEscape);
    EXPECT_EQ(Image().GetActiveToolCommand(), 0);
    EXPECT_EQ(Image().GetUndoManager().GetCount(), before);
    EXPECT_TRUE(Same(*layer->GetImage(), pixels));
    EXPECT_TRUE(Same(*layer->GetAlphaImage(), alpha));
    EXPECT_EQ(layer->GetPosition().x, 0);
    EXPECT_EQ(layer->GetPosition().y, 0);
}

TEST_F(ImageViewModalTest, DraggingOnlyTheRotationCentreChangesNothing) {
    Float({5, 4, 15, 12});
    ASSERT_TRUE(Begin(kFreeTransform));
    Drag({9, 8}, {11, 8});
    EXPECT_EQ(Image().GetSelectionOffset().x, 7);
    // The quad is moved to x 3, but with the rotation centre as the last handle the rendering must
    // not follow it: the offset stays at the 7 the drag gave it. The call still reports a change.
    Tool()->SetQuad({3, 4}, {13, 4}, {13, 12}, {3, 12});
    Image().SetLastHandleHit(2);  // the last press took the centre
    BOOL changed = FALSE;
    EXPECT_TRUE(view->RenderModalOperation(FALSE, FALSE, changed, TRUE));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Image().GetSelectionOffset().x, 7);
    // A history step moves the frame back: the pixels follow it.
    view->OnEditUndo();
    EXPECT_EQ(Image().GetSelectionOffset().x, 5);
    Run(kEscape);
}

TEST_F(ImageViewModalTest, ADegenerateQuadPutsTheTargetBack) {
    Float({5, 4, 15, 12});
    C_Image pixels;
    ASSERT_TRUE(pixels.Copy(&Image().GetSavedSelection()));
    ASSERT_TRUE(Begin(kFreeTransform));
    // All corners on one point leave no area to render. The call succeeds but reports no change,
    // and the target gets its original pixels and offset back.
    Tool()->SetQuad({8, 8}, {8, 8}, {8, 8}, {8, 8});
    // The flag starts as TRUE, so finding FALSE afterwards proves that the call wrote it.
    BOOL changed = TRUE;
    EXPECT_TRUE(view->RenderModalOperation(FALSE, TRUE, changed, TRUE));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(Same(Image().GetSavedSelection(), pixels));
    EXPECT_EQ(Image().GetSelectionOffset().x, 5);
}

TEST_F(ImageViewModalTest, EachRotatedTargetAppliesAndUndoesByteForByte) {
    struct Row {
        const char* name;
        int target;
        POINT from, to;  // a drag outside the frame: a rotation
    };
    const Row rows[] = {
        {"layer pixels and alpha", CKZRView::kModalLayer, {45, 15}, {45, 30}},
        {"layer mask", CKZRView::kModalLayerMask, {30, 8}, {30, 20}},
        {"outline selection", CKZRView::kModalSelection, {30, 8}, {30, 20}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NewRow(kFreeTransform);
        C_ImageLayer* layer = Image().GetActiveLayer();
        // One byte of the plain grey layer is changed, so that a turned or badly restored layer
        // differs from the copy in content and not just in size.
        layer->GetImage()->GetPixelAddress(3, 3)[2] = 255;
        if (r.target == CKZRView::kModalLayerMask)
            PaintOnMask({20, 16}, {2, 2, 14, 12}, {4, 3});
        else if (r.target == CKZRView::kModalSelection)
            Outline({5, 4, 15, 12});
        ModalTargetImages target = ModalTargetOf(Image(), r.target);
        ASSERT_NE(target.mask, nullptr);
        // Each target keeps its position in a different place: the mask's offset, the selection's
        // offset or the layer's position. The undo check needs the one that belongs to the row.
        auto positionOf = [&] {
            if (r.target == CKZRView::kModalLayerMask)
                return layer->GetMaskOffset();
            return r.target == CKZRView::kModalSelection ? Image().GetSelectionOffset()
                                                         : layer->GetPosition();
        };
        C_Image mask, pixels;
        ASSERT_TRUE(mask.Copy(target.mask));
        ASSERT_TRUE(pixels.Copy(layer->GetImage()));
        const POINT at = positionOf();
        ASSERT_TRUE(Begin(kFreeTransform));
        EXPECT_EQ(view->GetModalTarget(), r.target);
        // The press lies outside the frame, which turns the target instead of moving it. The
        // mask's frame, for example, is {6, 5, 18, 15}, well to the left of x 30.
        Drag(r.from, r.to);
        EXPECT_FALSE(Same(*ModalTargetOf(Image(), r.target).mask, mask));
        const int steps = Image().GetUndoManager().GetCount();
        Run(kEnter);
        EXPECT_EQ(Image().GetUndoManager().GetCount(), steps + 1);
        EXPECT_EQ(TopLabel(), LoadStr(2480));
        view->OnEditUndo();
        EXPECT_TRUE(Same(*ModalTargetOf(Image(), r.target).mask, mask));
        // The layer's pixels are compared in each row. For the mask and the outline this shows
        // that neither the session nor its undo touched the layer below.
        EXPECT_TRUE(Same(*layer->GetImage(), pixels));
        EXPECT_EQ(positionOf().x, at.x);
        EXPECT_EQ(positionOf().y, at.y);
        EndRow();
    }
}

// ---- The finish question ----

TEST_F(ImageViewModalTest, AnInterruptingCommandAsksOrAppliesSilently) {
    struct Row {
        const char* name;
        int tool;  // the session's tool, 0 none (the frame's tool is then 1, a plain one)
        int confirm;
        int answer;
        BOOL result;
        bool running;   // the session goes on
        bool recorded;  // an undo step was made
        bool asked;
    };
    const Row rows[] = {
        {"yes applies", kFreeTransform, 1, IDYES, TRUE, false, true, true},
        {"no discards", kFreeTransform, 1, IDNO, TRUE, false, false, true},
        {"cancel keeps the session", kFreeTransform, 1, IDCANCEL, FALSE, true, false, true},
        {"without the option it applies", kFreeTransform, 0, IDOK, TRUE, false, true, false},
        {"no session: nothing to ask", 0, 1, IDCANCEL, TRUE, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Float({5, 4, 15, 12});
        // Tool 1 stays current just in the row without a session; in the others Begin replaces it.
        modal.tool = 1;
        if (r.tool != 0) {
            ASSERT_TRUE(Begin(r.tool));
            Drag({9, 8}, {12, 8});
        }
        // Option and answer are set after the drag, so they bear on the finish alone.
        modal.confirm = r.confirm;
        answer = r.answer;
        boxes.clear();
        const int before = Image().GetUndoManager().GetCount();
        EXPECT_EQ(view->FinishModalOperation(), r.result);
        EXPECT_EQ(Image().GetActiveToolCommand() != 0, r.running);
        EXPECT_EQ(Image().GetUndoManager().GetCount() > before, r.recorded);
        // The count is asserted before the first box is read, because an empty list has no element
        // 0.
        ASSERT_EQ(boxes.size(), r.asked ? 1u : 0u);
        if (r.asked) {
            EXPECT_EQ(boxes[0].text, LoadStr(2087));
            // The mask takes the icon and default-button bits out, leaving the button set to
            // compare.
            EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
        }
        // After Cancel the session is still running and the selection still stands at x 8.
        // Discarding it puts the offset back to 5, which the check below expects of each row that
        // recorded nothing.
        if (r.running)
            view->DiscardModalOperation();
        // Not applied: the pixels went back to where they began.
        if (!r.recorded) {
            EXPECT_EQ(Image().GetSelectionOffset().x, 5);
        }
        Image().SetSelectionState(0);
    }
}

TEST_F(ImageViewModalTest, ABusyViewRefusesWithoutAsking) {
    ASSERT_TRUE(Begin(kFreeTransform));
    // With this option on, an idle view would ask. The preview has to be noticed before the
    // question, so no box may come up and the session must go on.
    modal.confirm = 1;
    QWidget dialog;
    view->SetSessionDialog(&dialog);
    EXPECT_FALSE(view->FinishModalOperation());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Image().GetActiveToolCommand(), kFreeTransform);
    // The dialog is a local widget, so the view's pointer is cleared before it goes out of scope
    // and before the session is ended.
    view->SetSessionDialog(nullptr);
    view->DiscardModalOperation();
}

// ---- Undo inside the session ----

TEST_F(ImageViewModalTest, EditUndoAndRedoStepThroughTheSessionsOwnHistory) {
    Float({5, 4, 15, 12});
    ASSERT_TRUE(Begin(kFreeTransform));
    const int outer = Image().GetUndoManager().GetCount();
    // The two drags are two steps of the session: the first takes x from 5 to 7, the second y from
    // 4 to 9. One undo gives y back and leaves x at 7; undo all returns to the starting frame.
    Drag({9, 8}, {11, 8});
    Drag({11, 8}, {11, 13});
    EXPECT_EQ(Image().GetSelectionOffset().x, 7);
    EXPECT_EQ(Image().GetSelectionOffset().y, 9);
    EXPECT_TRUE(view->CanEditUndo());
    EXPECT_FALSE(view->CanEditRedo());
    view->OnEditUndo();
    EXPECT_EQ(Image().GetSelectionOffset().x, 7);
    EXPECT_EQ(Image().GetSelectionOffset().y, 4);
    EXPECT_TRUE(view->CanEditRedo());
    view->OnModalUndoAll();
    EXPECT_EQ(Image().GetSelectionOffset().x, 5);
    EXPECT_FALSE(view->CanEditUndo());
    view->OnModalRedoAll();
    EXPECT_EQ(Image().GetSelectionOffset().x, 7);
    EXPECT_EQ(Image().GetSelectionOffset().y, 9);
    // None of it reached the document's history.
    EXPECT_EQ(Image().GetUndoManager().GetCount(), outer);
    EXPECT_EQ(Image().GetActiveToolCommand(), kFreeTransform);
    view->DiscardModalOperation();
}

// ---- Advanced Crop ----

TEST_F(ImageViewModalTest, AdvancedCropStartsOnTheCanvasAndAppliesByItsMode) {
    struct Row {
        const char* name;
        bool advanced;                 // else a simple crop rectangle (10, 5, 31, 16) is drawn
        CKZRView::CropApplyMode mode;  // crop by Enter, redimension (2608), print area (2609)
        int width, height;
        int printAreas;
        int label;
    };
    // The quad's corners are pixels that belong to the crop, so 10 to 30 by 5 to 15 gives 21 x 11.
    // The simple rectangle is half-open and needs 31 and 16 for the same size. A print area leaves
    // the canvas at 40 x 30, and label 0 means that no label is checked.
    const Row rows[] = {
        {"crop", true, CKZRView::kCropApplyCrop, 21, 11, 0, 2103},
        {"redimension", true, CKZRView::kCropApplyRedimension, 21, 11, 0, 2552},
        {"print area", true, CKZRView::kCropApplyPrintArea, 40, 30, 1, 0},
        {"simple rectangle, redimension", false, CKZRView::kCropApplyRedimension, 21, 11, 0, 2552},
        {"simple rectangle, print area", false, CKZRView::kCropApplyPrintArea, 40, 30, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NewRow(kAdvancedCrop);
        if (r.advanced) {
            ASSERT_TRUE(Begin(kAdvancedCrop));
            EXPECT_EQ(view->GetCropApplyMode(), CKZRView::kCropApplyCrop);
            // The frame ends on the last pixel of the 40 x 30 canvas, so its far corner is (39,
            // 29).
            EXPECT_EQ(Tool()->fixed.right, 39);
            EXPECT_EQ(Tool()->fixed.bottom, 29);
            EXPECT_EQ(Tool()->GetBaseRect().right, 39);
            Tool()->SetQuad({10, 5}, {30, 5}, {30, 15}, {10, 15});
        } else {
            Image().GetCropRect() = RECT{10, 5, 31, 16};
            Image().SetHasCropRect(TRUE);
        }
        if (r.mode == CKZRView::kCropApplyCrop)
            Run(kEnter);
        else if (r.mode == CKZRView::kCropApplyRedimension)
            view->RedimensionToCrop();
        else
            view->NewPrintAreaFromCrop();
        EXPECT_EQ(Image().GetActiveToolCommand(), 0);
        EXPECT_FALSE(Image().HasCropRect());
        const POINT size = Image().GetCanvasSize();
        EXPECT_EQ(size.x, r.width);
        EXPECT_EQ(size.y, r.height);
        int selected = -1;
        // The call also writes the index of the selected print area, which is read further down;
        // -1 before it shows that a 0 came from the list.
        EXPECT_EQ(Image().GetPrintAreaList(&selected).GetCount(), r.printAreas);
        if (r.label) {
            EXPECT_EQ(TopLabel(), LoadStr(static_cast<UINT>(r.label)));
        }
        if (r.printAreas) {
            const C_PrintArea* area = Image().GetPrintAreaList(&selected).GetAt(0);
            EXPECT_EQ(area->name, "Crop area");
            // The new area keeps the corner as its source gave it: 30 and 15 from the quad, 31 and
            // 16 from the half-open rectangle.
            EXPECT_EQ(area->corners[2].x, r.advanced ? 30 : 31);
            EXPECT_EQ(area->corners[2].y, r.advanced ? 15 : 16);
            EXPECT_EQ(selected, 0);
        }
        EndRow();
    }
}

TEST_F(ImageViewModalTest, TheFrameIsDrawnInBlueOrGreyAtTheZoom) {
    ASSERT_TRUE(Begin(kFreeTransform));
    // repaint draws at once, unlike update, so the tool has recorded its drawing when the next
    // check reads it.
    view->repaint();
    EXPECT_GT(Tool()->draws, 0);
    EXPECT_EQ(Tool()->drawnColor, RGB(0, 0, 255));
    view->DiscardModalOperation();
    ASSERT_TRUE(Begin(kAdvancedCrop));
    view->SetZoomLevel(2, FALSE);
    view->repaint();
    EXPECT_EQ(Tool()->drawnColor, RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(Tool()->drawnZoom, 2.0);
    RECT bounds;
    ASSERT_TRUE(view->GetModalToolRect(bounds));
    EXPECT_EQ(bounds.right, 39);  // a width
    view->DiscardModalOperation();
    EXPECT_FALSE(view->GetModalToolRect(bounds));
}

TEST_F(ImageViewModalTest, TheRealFrameLiesOnTheImageAtTwoToOne) {
    // The real tools have to be in place before the start, which makes the tool that will draw.
    SetModalToolFactory(&realTools);
    view->SetZoomLevel(2, FALSE);
    ASSERT_TRUE(Begin(kFreeTransform));
    view->repaint();
    // The 40 x 30 layer covers client 0..79 x 0..59; its frame and handles
    // reach its far corners (the hatch covers what lies beyond).
    const QImage& shown = view->GetShownImage();
    const QRgb blue = qRgb(0, 0, 255);
    // The rectangle grows by each pure blue pixel. The layer is an even grey, so blue can come
    // just from the frame, its handles and the centre cross.
    QRect drawn;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == blue)
                drawn |= QRect(x, y, 1, 1);
    // One pixel of play is allowed: the far corner of the layer at 2:1 is client (79, 59), and a
    // line one pixel further in is accepted.
    EXPECT_GE(drawn.right(), 78);
    EXPECT_LE(drawn.right(), 79);
    EXPECT_GE(drawn.bottom(), 58);
    EXPECT_LE(drawn.bottom(), 59);
    // QRect counts its right and bottom edge as inside, hence the <= in both loops.
    auto blueIn = [&](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += shown.pixel(x, y) == blue ? 1 : 0;
        return count;
    };
    // The centre cross stands at the layer's centre, canvas (20, 15): its
    // lower arm runs down client column 40.
    EXPECT_GT(blueIn(QRect(39, 42, 3, 5)), 2);
    view->DiscardModalOperation();
}

TEST_F(ImageViewModalTest, ImageCropAppliesARunningAdvancedCrop) {
    constexpr UINT kImageCrop = 710;
    ASSERT_TRUE(Begin(kAdvancedCrop));
    Tool()->SetQuad({10, 5}, {30, 5}, {30, 15}, {10, 15});
    // The crop command finds the session running and applies it as Enter would: same 21 x 11
    // canvas, same label, and no box.
    Run(kImageCrop);
    EXPECT_EQ(Image().GetActiveToolCommand(), 0);
    const POINT size = Image().GetCanvasSize();
    EXPECT_EQ(size.x, 21);
    EXPECT_EQ(size.y, 11);
    EXPECT_EQ(TopLabel(), LoadStr(2103));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

// ---- 806 "Settings": each tool's dialog through a right click on the frame ----

namespace {

// Types into the dialog's edit, whichever control class it is.
void TypeInto(QWidget* dialog, int id, const char* text) {
    QWidget* edit = FindDlgItem(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    dialogtest::Type(edit, text);
}

}  // namespace

TEST_F(ImageViewModalTest, SettingsOpenTheToolsDialogAndItsOkReachesTheToolOrTheDocument) {
    struct Row {
        const char* name;
        int tool;
        const char* ok;  // "numeric", "continue", "crop now", "aspect", "deform"
    };
    const Row rows[] = {
        {"numeric transformation", kFreeTransform, "numeric"},
        {"crop image, continue", kAdvancedCrop, "continue"},
        {"crop image, crop now", kAdvancedCrop, "crop now"},
        {"crop image, aspect kept", kAdvancedCrop, "aspect"},
        {"free deformation", kFreeDeform, "deform"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NewRow(r.tool);
        C_ImageLayer* layer = Image().GetActiveLayer();
        layer->GetImage()->GetPixelAddress(3, 3)[2] = 255;
        C_Image pixels;
        ASSERT_TRUE(pixels.Copy(layer->GetImage()));
        ASSERT_TRUE(Begin(r.tool));
        const std::string ok = r.ok;
        int shown = 0;
        // The handler has to be registered before the right press. The dialog runs its own loop
        // inside that press, so nothing after it would be reached until the dialog is closed.
        fw::WhenModal([&](QWidget* dialog) {
            ++shown;
            if (ok == "numeric") {
                EXPECT_NE(dynamic_cast<C_NumericTransformDlg*>(dialog), nullptr);
                TypeInto(dialog, IDC_TRANSFORM_ROTATE, "90");
                fw::Click(dialog, IDOK);
            } else if (ok == "deform") {
                EXPECT_NE(dynamic_cast<C_FreeDeformationDlg*>(dialog), nullptr);
                dialogtest::ChooseEntry(dialog, IDC_DEFORM_SHAPE, kDeformHeart);
                fw::Click(dialog, IDOK);
            } else {
                EXPECT_NE(dynamic_cast<C_CropImageDlg*>(dialog), nullptr);
                auto* keep = qobject_cast<QAbstractButton*>(FindDlgItem(dialog, IDC_CROP_PRESERVE_ASPECT));
                ASSERT_NE(keep, nullptr);
                // The aspect lock may be on when the dialog opens. It is switched off first so
                // that the four edges can be typed freely, and so that the aspect row starts from
                // a known state before switching it on.
                if (keep->isChecked())
                    dialogtest::Click(*static_cast<CDialog*>(dialog), IDC_CROP_PRESERVE_ASPECT);
                if (ok == "aspect") {
                    dialogtest::Click(*static_cast<CDialog*>(dialog), IDC_CROP_PRESERVE_ASPECT);
                    TypeInto(dialog, IDC_ASPECT_WIDTH, "4");
                    TypeInto(dialog, IDC_ASPECT_HEIGHT, "2");
                    fw::Click(dialog, IDC_CONTINUE);
                    return;
                }
                // The edges are inclusive: 5 to 24 is 20 wide and 4 to 18 is 15 high, the canvas
                // size expected after cropping now. Continue instead hands the same numbers to the
                // tool's corners.
                TypeInto(dialog, IDC_CROP_LEFT, "5");
                TypeInto(dialog, IDC_CROP_TOP, "4");
                TypeInto(dialog, IDC_CROP_RIGHT, "24");
                TypeInto(dialog, IDC_CROP_BOTTOM, "18");
                fw::Click(dialog, ok == "continue" ? IDC_CONTINUE : IDC_CROP_NOW);
            }
        });
        // A right press on the frame opens the settings, as 806 does.
        Press(Qt::RightButton, 20, 15);
        Release(Qt::RightButton, 20, 15);
        EXPECT_EQ(shown, 1);
        if (ok == "numeric") {
            // Turned a quarter: the 40 x 30 layer now stands upright.
            EXPECT_LT(WidthOf(*layer->GetImage()), 35);
            EXPECT_GT(layer->GetImage()->GetHeight(), 35);
            EXPECT_EQ(Image().GetActiveToolCommand(), kFreeTransform);
        } else if (ok == "continue") {
            EXPECT_EQ(Image().GetActiveToolCommand(), kAdvancedCrop);
            TransformQuad q;
            Tool()->GetCorners(q);
            // Corner 0 is the top-left and corner 4 the bottom-right of the quad.
            EXPECT_EQ(q.p[0].x, 5);
            EXPECT_EQ(q.p[0].y, 4);
            EXPECT_EQ(q.p[4].x, 24);
            EXPECT_EQ(q.p[4].y, 18);
        } else if (ok == "aspect") {
            // 4 : 2 fitted into 100 times the 40 x 30 canvas.
            EXPECT_EQ(Image().GetActiveToolCommand(), kAdvancedCrop);
            EXPECT_EQ(Tool()->cropSettingsCalls, 1);
            EXPECT_TRUE(Tool()->cropSettings.locked);
            // The scaled canvas is 4000 x 3000. At 4 : 2 the full width needs a height of 2000,
            // which fits; the full height would need a width of 6000.
            EXPECT_EQ(Tool()->cropSettings.width, 4000);
            EXPECT_EQ(Tool()->cropSettings.height, 2000);
        } else if (ok == "crop now") {
            EXPECT_EQ(Image().GetActiveToolCommand(), 0);
            EXPECT_EQ(Image().GetCanvasSize().x, 20);
            EXPECT_EQ(Image().GetCanvasSize().y, 15);
        } else {
            // The heart outline: the tool took one step and the layer was bent.
            C_ModalToolState* state = Image().GetFreeDeformTool();
            ASSERT_NE(state, nullptr);
            EXPECT_TRUE(state->CanUndo());
            EXPECT_FALSE(Same(*layer->GetImage(), pixels));
        }
        // Cropping now has already ended the session; the other dialogs leave it running, and it
        // must be discarded before the view closes.
        if (Image().GetActiveToolCommand() != 0)
            view->DiscardModalOperation();
        EndRow();
    }
}

TEST_F(ImageViewModalTest, APathFollowsTheFrameAndAppliesAsOneUndoStep) {
    C_CompoundPath* path = Image().GetPath();
    ASSERT_NE(path, nullptr);
    path->AddSubPath(NewSubPath({{10, 10}, {30, 10}, {30, 20}, {10, 20}}, true));
    const std::vector<POINT> before = FirstAnchors(*path);
    // The Path tool is current when the transform starts; then the frame's tool is Free Transform.
    modal.tool = 304;
    ASSERT_TRUE(view->BeginModalOperation(kFreeTransform));
    modal.tool = kFreeTransform;
    EXPECT_EQ(view->GetModalTarget(), CKZRView::kModalPath);
    Drag({20, 15}, {25, 18});
    std::vector<POINT> moved = FirstAnchors(*path);
    // The sizes are asserted equal before the loop, which reads both lists with one index.
    ASSERT_EQ(moved.size(), before.size());
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_EQ(moved[i].x, before[i].x + 5) << i;
        EXPECT_EQ(moved[i].y, before[i].y + 3) << i;
    }
    const int steps = Image().GetUndoManager().GetCount();
    Run(kEnter);
    EXPECT_EQ(Image().GetActiveToolCommand(), 0);
    EXPECT_EQ(Image().GetUndoManager().GetCount(), steps + 1);
    EXPECT_EQ(FirstAnchors(*Image().GetPath()), moved);
    // The path is asked for again after Enter and after the undo, not read through the earlier
    // pointer, so the check holds even if a step puts another path object in place.
    view->OnEditUndo();
    EXPECT_EQ(FirstAnchors(*Image().GetPath()), before);
}

TEST_F(ImageViewModalTest, AFreeDeformSessionAppliesAsOneStepAndUndoesByteForByte) {
    struct Row {
        const char* name;
        bool floating;
    };
    const Row rows[] = {{"layer", false}, {"floating selection", true}};
    C_ModalTools realTools;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NewRow(kFreeDeform);
        C_ImageLayer* layer = Image().GetActiveLayer();
        // One pixel row gets a green ramp, so a bent layer that is not put back exactly shows a
        // difference. The largest value is 6 * 39 = 234, which still fits a byte.
        for (int x = 0; x < 40; ++x)
            layer->GetImage()->GetPixelAddress(x, 7)[1] = BYTE(6 * x);
        if (r.floating)
            Float({5, 4, 25, 20});
        C_Image pixels, mask;
        ASSERT_TRUE(pixels.Copy(r.floating ? &Image().GetSavedSelection() : layer->GetImage()));
        ASSERT_TRUE(mask.Copy(r.floating ? &Image().GetSelectionMask() : layer->GetAlphaImage()));
        const POINT at = r.floating ? Image().GetSelectionOffset() : layer->GetPosition();
        ASSERT_TRUE(Begin(kFreeDeform));
        fw::WhenModal([](QWidget* dialog) {
            dialogtest::ChooseEntry(dialog, IDC_DEFORM_SHAPE, kDeformOval);
            fw::Click(dialog, IDOK);
        });
        // The point lies inside both frames, the whole layer and the selection {5, 4, 25, 20}, so
        // one press serves both rows.
        Press(Qt::RightButton, 15, 12);
        Release(Qt::RightButton, 15, 12);
        const C_Image& shownMask = r.floating ? Image().GetSelectionMask() : *layer->GetAlphaImage();
        EXPECT_FALSE(Same(shownMask, mask)) << "the oval leaves its corners out";
        const int steps = Image().GetUndoManager().GetCount();
        Run(kEnter);
        EXPECT_EQ(Image().GetActiveToolCommand(), 0);
        EXPECT_EQ(Image().GetUndoManager().GetCount(), steps + 1);
        EXPECT_EQ(TopLabel(), LoadStr(2117));
        view->OnEditUndo();
        EXPECT_TRUE(Same(r.floating ? Image().GetSavedSelection() : *layer->GetImage(), pixels));
        EXPECT_TRUE(Same(r.floating ? Image().GetSelectionMask() : *layer->GetAlphaImage(), mask));
        const POINT back = r.floating ? Image().GetSelectionOffset() : layer->GetPosition();
        EXPECT_EQ(back.x, at.x);
        EXPECT_EQ(back.y, at.y);
        EndRow();
    }
}

TEST_F(ImageViewModalTest, APathStepIsNamedByWhatTheStartMarked) {
    struct Row {
        const char* name;
        int tool;
        int subPaths;
        int selectedSubPaths;  // the first ones
        bool nodeSelected;     // the first node of the first sub-path
        UINT label;
    };
    // Selecting all of several sub-paths gives the same label as selecting none, 2372. One alone
    // gives 2374, also when it is the sole sub-path and unselected; several but not all give 2375.
    // A selected node goes before the sub-paths, and Free Deform has its own label whatever is
    // selected.
    const Row rows[] = {
        {"one sub-path, nothing selected", kFreeTransform, 1, 0, false, 2374},
        {"two sub-paths, nothing selected", kFreeTransform, 2, 0, false, 2372},
        {"one of two selected", kFreeTransform, 2, 1, false, 2374},
        {"two of three selected", kFreeTransform, 3, 2, false, 2375},
        {"all three selected", kFreeTransform, 3, 3, false, 2372},
        {"a node selected", kFreeTransform, 2, 1, true, 2373},
        {"free deform", kFreeDeform, 2, 1, true, 2338},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NewRow(r.tool);
        C_CompoundPath* path = Image().GetPath();
        for (int i = 0; i < r.subPaths; ++i) {
            // The sub-paths are 6 wide and start 10 apart, at x 4, 14 and 24, so they neither
            // overlap nor leave the canvas.
            const int x = 4 + 10 * i;
            const int state = r.nodeSelected && i == 0 ? C_BezierNode::kSelected : 0;
            C_BezierPath* sub =
                NewSubPath({{x, 5, 0, 0, 0, 0, state}, {x + 6, 5}, {x + 6, 20}, {x, 20}}, true);
            sub->SetSelected(i < r.selectedSubPaths ? TRUE : FALSE);
            path->AddSubPath(sub);
        }
        modal.tool = 304;
        ASSERT_TRUE(view->BeginModalOperation(r.tool));
        modal.tool = r.tool;
        const int steps = Image().GetUndoManager().GetCount();
        // Nothing was dragged, yet Enter is expected to record a step. The label therefore depends
        // on the selection at the start and not on any movement.
        Run(kEnter);
        EXPECT_EQ(Image().GetActiveToolCommand(), 0);
        EXPECT_EQ(Image().GetUndoManager().GetCount(), steps + 1);
        EXPECT_EQ(TopLabel(), LoadStr(r.label));
        EndRow();
    }
}

}  // namespace image_view_modal_test
