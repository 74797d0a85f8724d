// The image view's mouse tools through real mouse and key events: the
// pointer mode of each tool and its cursor, the zoom tool and its repeat,
// the crop rectangle, the layer mover, the lasso's moves, a drag whose
// grab is lost, the match mask and the fill tool, and the selections made,
// combined and moved with the mouse.

#include <QGuiApplication>
#include <QTest>

#include "document/ImageLayer.h"
#include "document/PaintSession.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/tests/PaintStrokeTestSupport.h"
#include "effects/ModalTools.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_mouse_test {

namespace {

// The frame of the mouse tools, with a one-pixel brush of spacing 10.
struct MouseHost : OnePixelBrush<RecordingHost> {
    // The modifier keys come from Qt's keyboard state, not from a field, so a test sets them by
    // sending a key or button event that carries them. A held key is reported as 0x8000, the high
    // bit in which Win32 key queries report it, and a free key as 0.
    void GetToolAndKeyState(int& t, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        t = tool;
        transform = t == 302 || t == 303 || t == 670;
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        ctrl = keys & Qt::ControlModifier ? 0x8000 : 0;
        shift = keys & Qt::ShiftModifier ? 0x8000 : 0;
        alt = keys & Qt::AltModifier ? 0x8000 : 0;
    }
    int GetAlwaysSelectable() override { return alwaysSelectable; }
    int GetSelectionShapeCommand() override { return selectionShape; }
    int GetShapeCommand() override { return shape; }
    int GetColorReplacer() override { return replacer; }
    int GetMatchModeCommand() override { return matchMode; }
    int GetMergedMatching() override { return merged; }
    int GetUnrestrictedFill() override { return unrestricted; }
    int GetTolerance() override { return tolerance; }
    int GetFeather() override { return feather; }
    int GetRulerUnit() override { return rulerUnit; }
    BOOL SetToolCursor(UINT hitTest, int code, CView*) override {
        // Only requests for the client area are recorded (1 is Win32's HTCLIENT), so cursors over
        // borders or scroll bars do not disturb LastCursor. TRUE tells the caller that the cursor
        // has been dealt with.
        if (hitTest == 1)
            cursors.push_back(code);
        return TRUE;
    }
    void OnViewButtonDown(CView*) override { ++buttonDowns; }
    void OnViewButtonUp(CView*) override { ++buttonUps; }
    BOOL GetCloneSource(ViewCloneSource& source) override {
        // The source is copied out even before one was picked; the return value, FALSE until
        // SetCloneSource runs, tells whether it means anything.
        source = clone;
        return cloneSet;
    }
    void SetCloneSource(const ViewCloneSource& source) override {
        clone = source;
        cloneSet = TRUE;
    }
    // An empty list gives -1, because 0 is itself an expected mode (tool 300 without keys) and
    // could not stand for "no cursor asked for".
    int LastCursor() const { return cursors.empty() ? -1 : cursors.back(); }
    void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) override {
        settings = OnePixelStrokeSettings(foreground);
    }
    // Flags are kept in call order, so a test can check both how many strokes reported one and
    // which value each had.
    void SetReplacerSampleFlag(int flag) override { sampleFlags.push_back(flag); }
    void GetGlobalFillStyle(C_FillStyle& style, bool) override {
        // The style is reset to its defaults first, so that a caller's old values cannot leak in
        // and the kind alone varies between tests.
        style = C_FillStyle{};
        style.kind = static_cast<FillKind>(fillKind);
    }
    // Notes which view and image were asked about, then hands out the host's own image. A test
    // fills that image beforehand and checks the two notes afterwards.
    C_Image* GetFillImageReference(CView* window, C_Image* image) override {
        referenceWindow = window;
        referenceFrom = image;
        return &reference;
    }
    // The default 0 gives the fill that undo labels "Fill Tool (Solid)"; the image fill test sets
    // 2.
    int fillKind = 0;
    C_Image reference;
    CView* referenceWindow = nullptr;
    C_Image* referenceFrom = nullptr;
    std::vector<int> sampleFlags;

    // These fields are what the overrides above answer with. Tests change them between events, and
    // a new value takes effect the next time the view asks.
    int tool = 308;
    int alwaysSelectable = 0;
    int selectionShape = 56038;
    int shape = 56064;
    int replacer = 0;
    int matchMode = 0;
    int merged = 0;
    int unrestricted = 0;
    int tolerance = 0;
    int feather = 0;
    int rulerUnit = 0;
    std::vector<int> cursors;
    int buttonDowns = 0;
    int buttonUps = 0;
    ViewCloneSource clone;
    BOOL cloneSet = FALSE;
};

// Gives the image a red foreground and a blue background, so a painted pixel tells which button's
// colour was used: red for the left one, blue for the right one in the fill test. It also counts
// the requests for the object menu and the object properties.
struct ColourImageHost : RecordingImageHost {
    void SetImageColors(C_Image* image) const override {
        image->SetForegroundColor(RGB(255, 0, 0));
        image->SetBackgroundColor(RGB(0, 0, 255));
    }
    void ShowObjectPopupMenu() override { ++objectMenus; }
    void OpenObjectProperties() override { ++objectProperties; }
    int objectMenus = 0;
    int objectProperties = 0;
};

// Shows a 40 x 30 grey document in a 200 x 100 view and drives it with synthetic events. Most
// helpers take layer points and convert them at the moment of the call, so the same numbers can
// mean another client point once the view has zoomed or scrolled or the active layer has moved.
class ImageViewMouseTest : public DocViewWorld {
protected:
    void SetUp() override {
        // Both hosts are in place before the document and the view are made, so anything these ask
        // for during their creation already reaches the test's hosts.
        SetImageViewHost(&mouse);
        SetLayeredImageHost(&colours);
        doc = MakeDoc(40, 30, RGB(200, 200, 200));
        ShowView(200, 100);
        view->show();
        // Waits until the window is really on screen, since the tests depend on pointer positions,
        // grabs and painted pixels. If this fails, googletest skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        // Keyboard state and the mouse grab belong to the whole application. A test that stopped
        // half way through a drag would pass them on to the next one, so they are cleared while
        // the view still exists.
        QTest::keyRelease(view.get(), Qt::Key_Shift, Qt::NoModifier);
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        CloseView();
    }
    QPoint Client(int x, int y) const {
        POINT p{x, y};
        // Converts in place with the zoom, scroll and layer position of this moment. Tests that
        // move the active layer or scroll the view therefore keep client points rather than
        // calling this again for each step.
        view->LayerToClientPoint(p);
        return {p.x, p.y};
    }
    // The pointer goes to the layer point, then the event follows.
    void Move(int x, int y) { MoveClient(Client(x, y)); }
    void MoveClient(QPoint at) {
        // The pointer is placed as well as named in the event, so that code reading the cursor
        // position and code reading the event see the same spot.
        QCursor::setPos(view->mapToGlobal(at));
        // A move event has no button of its own, so its button is NoButton and the buttons that
        // are down go in the separate set, taken from held. Without that set a drag would look
        // like a plain hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, held,
                         QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(view.get(), &move);
    }
    void Press(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // The point is worked out before the press is sent, because the press itself can change
        // the mapping, as it does with the zoom tool.
        const QPoint at = Client(x, y);
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mousePress(view.get(), button, keys, at);
        // Added to the set rather than assigned, so a second button pressed during a drag leaves
        // the first one down.
        held |= button;
    }
    void Release(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // Uses the mapping as it is after the drag. When the tool has moved the active layer, this
        // is a different client point from the one the same numbers gave before.
        const QPoint at = Client(x, y);
        QCursor::setPos(view->mapToGlobal(at));
        // The button leaves the set before the release is sent, so any later move is reported
        // without it.
        held &= ~Qt::MouseButtons(button);
        QTest::mouseRelease(view.get(), button, keys, at);
    }
    void Drag(Qt::MouseButton button, POINT from, POINT to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Press(button, from.x, from.y, keys);
        // A stop half way gives the tool two moves, as a hand would. Integer division truncates:
        // from (5, 5) to (20, 15) the stop is (12, 10).
        Move((from.x + to.x) / 2, (from.y + to.y) / 2);
        Move(to.x, to.y);
        Release(button, to.x, to.y, keys);
    }
    // A selection of the layer rectangle; state 2 makes it floating.
    void Select(const RECT& r, int state = 1) {
        C_Image& mask = Image().GetSelectionMask();
        // A failed ASSERT leaves this helper only; the calling test goes on, with the selection
        // state as it was.
        ASSERT_TRUE(mask.CreateGrey(r.right - r.left, r.bottom - r.top));
        mask.FillBits(255);
        // The mask is only as large as the rectangle and the offset places it. {10, 10, 20, 20}
        // gives a 10 x 10 mask at (10, 10).
        Image().SetSelectionOffset({r.left, r.top});
        if (state == 2) {
            C_Image& pixels = Image().GetSavedSelection();
            ASSERT_TRUE(pixels.Create(r.right - r.left, r.bottom - r.top, true, nullptr, 0));
            // Green occurs nowhere else in the picture, so floating pixels can be told from the
            // layer's grey and from the host's red and blue.
            pixels.FillColor(RGB(0, 255, 0));
        }
        // Set last, when the mask and any floating pixels it refers to are ready.
        Image().SetSelectionState(state);
    }
    // The selection's bounds in canvas coordinates (empty: no selection).
    RECT SelectionBounds() {
        // The state is asked first because setting it to 0 is how the tests drop a selection; an
        // old mask must not count then.
        if (Image().GetSelectionState() == 0 || !Image().GetSelectionMask().IsValid())
            return {0, 0, 0, 0};
        CRect bounds;
        if (!Image().GetSelectionMask().GetMaskBounds(bounds))
            return {0, 0, 0, 0};
        const POINT at = Image().GetSelectionOffset();
        // The mask's bounds start at its own corner, so the offset is added to each side. A full 5
        // x 5 mask at offset (15, 7) gives {15, 7, 20, 12}. Right and bottom are exclusive.
        return {bounds.left + at.x, bounds.top + at.y, bounds.right + at.x, bounds.bottom + at.y};
    }
    RECT Bounds(int layer) {
        RECT r{0, 0, 0, 0};
        Image().GetLayer(layer)->GetBounds(r);
        return r;
    }
    // Takes a canvas point and returns the mask's level there, 0 to 255. Points beyond the mask
    // count as unselected and give 0, so tests may ask about any point without first knowing how
    // large the mask is.
    int SelectedAt(int x, int y) {
        const POINT at = Image().GetSelectionOffset();
        C_Image& mask = Image().GetSelectionMask();
        int w = 0, h = 0;
        if (mask.IsValid())
            mask.GetSize(w, h);
        // From canvas to mask coordinates: with the mask at (5, 5), canvas point (12, 12) is mask
        // pixel (7, 7).
        x -= at.x;
        y -= at.y;
        if (Image().GetSelectionState() == 0 || !mask.IsValid() || x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return *mask.GetPixelAddress(x, y);
    }

    // The buttons reported by MoveClient. Press and Release keep it up to date; a test that calls
    // QTest::mousePress or mouseRelease directly has to set it itself.
    Qt::MouseButtons held;
    // The hosts are handed out as plain pointers. As members they outlive the view, which TearDown
    // closes before they are destroyed.
    MouseHost mouse;
    ColourImageHost colours;
};

void SetPixel(C_Image& image, int x, int y, COLORREF c) {
    BYTE* p = image.GetPixelAddress(x, y);
    // Pixels are stored blue first, so RGB(250, 0, 0) becomes the bytes 0, 0, 250. The image must
    // have at least three bytes a pixel, which an indexed one does not.
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

// RECT has no comparison of its own. EXPECT_PRED2 takes this function, and Show adds readable
// numbers to the message when it fails.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// ---- Pointer modes ----

struct ModeRow {
    // One case of the pointer mode table: the tool, its shape, the keys and the selection are set
    // up, the pointer goes to the point, and the mode is the cursor code that must come out.
    int tool;
    int shape;  // selection shape for 305, drawing shape for 313
    Qt::KeyboardModifiers keys;
    int selection;  // 0 none, 1 a selection, 2 floating
    POINT at;       // layer point; the selection covers 10..20 x 10..20
    int mode;
};

TEST_F(ImageViewMouseTest, PointerModeOfEachToolWithTheKeysAndTheSelection) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                alt = Qt::AltModifier, both = Qt::ShiftModifier | Qt::ControlModifier;
    // The off point is in client pixels: the 40 x 30 picture shown 1:1 in a 200 x 100 view does
    // not reach (150, 80), so the pointer is over the empty surround.
    const POINT inside{15, 15}, outside{30, 5}, off{150, 80};
    // Rows of one tool are best read together. For tool 305 with shape 56038, Ctrl gives 1 without
    // a selection and 2 with one, Shift gives 3, and both keys give 3 as well, so Shift wins over
    // Ctrl. Without keys a point inside the selection gives 13, the moving cursor.
    const ModeRow rows[] = {
        // Selection tools: without a selection the add and subtract variants never occur.
        {305, 56038, none, 0, outside, 1},
        {305, 56038, ctrl, 0, outside, 1},
        {305, 56039, shift, 0, outside, 1},
        {305, 56038, none, 1, outside, 1},
        {305, 56038, none, 1, inside, 13},
        {305, 56038, ctrl, 1, inside, 2},
        {305, 56038, shift, 1, outside, 3},
        {305, 56038, both, 1, inside, 3},
        {305, 56038, alt, 1, inside, 13},
        {305, 56040, ctrl, 1, outside, 5},
        {305, 56041, shift, 1, outside, 6},
        {305, 56040, none, 0, off, 26},
        {305, 56043, ctrl, 1, outside, 111},
        {305, 56043, shift, 1, outside, 110},
        {305, 1234, none, 0, outside, 26},
        {306, 0, none, 0, outside, 7},
        {306, 0, ctrl, 1, outside, 8},
        {306, 0, shift, 1, inside, 9},
        {350, 0, ctrl, 0, outside, 10},
        {350, 0, ctrl, 1, outside, 11},
        {350, 0, shift, 1, outside, 12},
        // Painting tools: with a selection they work only inside it.
        {308, 0, none, 0, outside, 16},
        {308, 0, ctrl, 0, outside, 15},
        {308, 0, none, 1, outside, 26},
        {308, 0, none, 1, inside, 16},
        {308, 0, none, 0, off, 26},
        {307, 0, none, 0, outside, 36},
        {309, 0, none, 0, outside, 17},
        {309, 0, ctrl, 0, outside, 25},
        {310, 0, none, 1, inside, 19},
        {311, 0, none, 1, outside, 21},
        {311, 0, ctrl, 0, outside, 15},
        {312, 0, none, 0, outside, 22},
        {355, 0, shift, 0, outside, 22},
        {313, 56064, none, 0, outside, 23},
        {356, 56068, none, 0, outside, 24},
        {313, 2568, none, 0, outside, 116},
        {313, 9, none, 0, outside, 26},
        {354, 0, none, 0, outside, 20},
        {353, 0, none, 1, inside, 15},
        {353, 0, none, 1, outside, 26},
        // Zoom, mover, hand and crop: Ctrl on the image picks a colour.
        {300, 0, none, 0, outside, 0},
        {300, 0, ctrl, 0, outside, 15},
        {300, 0, ctrl, 0, off, 0},
        {351, 0, none, 0, outside, 108},
        {351, 0, none, 2, inside, 13},
        {351, 0, none, 1, inside, 108},
        {352, 0, none, 0, outside, 27},
        {352, 0, shift, 0, outside, 108},
        {357, 0, none, 0, outside, 117},
        {357, 0, ctrl, 0, outside, 15},
        // The path tool answers the path's hit: on an empty path the Normal
        // pen starts a sub-path (cursor 3). Modal handles are not answered here.
        {304, 0, none, 0, outside, 97},
        {999, 0, none, 0, outside, 26},
    };
    for (const ModeRow& row : rows) {
        SCOPED_TRACE("tool " + std::to_string(row.tool) + " shape " + std::to_string(row.shape) + " keys " +
                     std::to_string(int(row.keys)) + " selection " + std::to_string(row.selection) + " at " +
                     std::to_string(row.at.x) + "," + std::to_string(row.at.y));
        mouse.tool = row.tool;
        // A tool that takes no shape gets 0, so a shape left from an earlier row cannot decide its
        // mode.
        mouse.selectionShape = row.tool == 305 ? row.shape : 0;
        mouse.shape = row.tool == 313 || row.tool == 356 ? row.shape : 0;
        // Drops the previous row's selection; the rows with selection 0 rely on it.
        Image().SetSelectionState(0);
        if (row.selection)
            Select({10, 10, 20, 20}, row.selection);
        // Shift is just the key that carries the event. What counts is row.keys, the modifiers
        // sent with it, and for a row without keys they are empty. Sent before the list is
        // cleared, because a modifier key makes the view pick a cursor too.
        QTest::keyPress(view.get(), Qt::Key_Shift, row.keys);
        mouse.cursors.clear();
        // The table's layer points stay within the 40 x 30 picture, so an x of 100 or more marks a
        // client point, which must not be converted.
        if (row.at.x >= 100) {
            MoveClient(QPoint(row.at.x, row.at.y));
        } else {
            Move(row.at.x, row.at.y);
        }
        // The mode is checked twice: as the cursor the move asked for, and as the answer of a
        // direct call with the keys still down.
        EXPECT_EQ(row.mode, mouse.LastCursor());
        EXPECT_EQ(row.mode, view->PickCursor());
        QTest::keyRelease(view.get(), Qt::Key_Shift, Qt::NoModifier);
    }
}

TEST_F(ImageViewMouseTest, TheCloneToolOnAnIndexedLayerCanDoNothing) {
    C_Image indexed;
    // With false as third argument the image is indexed; the other images here pass true and have
    // three colour bytes a pixel. It is as large as the layer's old image, so only the format
    // differs.
    ASSERT_TRUE(indexed.Create(40, 30, false, nullptr, 0));
    ASSERT_TRUE(Image().GetActiveLayer()->SetImage(indexed, FALSE, nullptr));
    mouse.tool = 309;
    Move(5, 5);
    EXPECT_EQ(26, mouse.LastCursor());
}

TEST_F(ImageViewMouseTest, AModifierKeyRepicksTheCursorAtOnce) {
    mouse.tool = 305;
    Select({10, 10, 20, 20});
    // A point outside the selection, where no key means a new selection (1) and Shift means adding
    // to it (3). The mouse then stays still, so the later changes can come from the key events
    // alone.
    Move(30, 5);
    EXPECT_EQ(1, mouse.LastCursor());
    QTest::keyPress(view.get(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(3, mouse.LastCursor());
    QTest::keyRelease(view.get(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(1, mouse.LastCursor());
}

// ---- Zoom ----

TEST_F(ImageViewMouseTest, RightClickZoomsOutAndAHeldButtonRepeatsAfter800Ms) {
    mouse.tool = 300;
    // The view starts at level 1, so the press takes it to 0 at once, without waiting for the
    // release.
    Press(Qt::RightButton, 10, 10);
    EXPECT_EQ(0, view->GetZoomLevel());
    EXPECT_TRUE(view->IsDragActive());
    QTest::qWait(450);
    EXPECT_EQ(0, view->GetZoomLevel());
    // Together with the first wait 1050 ms have passed, beyond the 800 ms delay. How many repeats
    // fit in depends on the machine, so the level is only required to be below 0.
    QTest::qWait(600);
    // This local hides the fixture's held inside this test; Press and Release still work on the
    // member.
    const int held = view->GetZoomLevel();
    EXPECT_LT(held, 0);
    Release(Qt::RightButton, 10, 10);
    EXPECT_FALSE(view->IsDragActive());
    const int released = view->GetZoomLevel();
    // The level was read after the release and must stay the same, which shows that the release
    // stopped the repeat.
    QTest::qWait(100);
    EXPECT_EQ(released, view->GetZoomLevel());

    // A left click zooms in one level, and the release stops it.
    const int before = view->GetZoomLevel();
    Press(Qt::LeftButton, 2, 2);
    Release(Qt::LeftButton, 2, 2);
    EXPECT_EQ(before + 1, view->GetZoomLevel());
    EXPECT_EQ(2, mouse.buttonDowns);
}

TEST_F(ImageViewMouseTest, AMoveWhileZoomingPutsTheRepeatOffAgain) {
    mouse.tool = 300;
    Press(Qt::LeftButton, 10, 10);
    EXPECT_EQ(2, view->GetZoomLevel());
    QTest::qWait(500);
    // By the end 1000 ms have passed since the press but 500 ms since this move. A delay counted
    // from the press would have zoomed again; one restarted by the move has not run out.
    Move(11, 10);
    QTest::qWait(500);
    EXPECT_EQ(2, view->GetZoomLevel());
    Release(Qt::LeftButton, 11, 10);
}

// ---- Crop rectangle ----

TEST_F(ImageViewMouseTest, CropEdgesSwapPastTheOppositeEdgeAndAMovedRectangleIsPushedBack) {
    mouse.tool = 357;
    // The drag's end becomes the exclusive right and bottom edge: from (5, 5) to (20, 15) the
    // rectangle is 15 x 10.
    Drag(Qt::LeftButton, {5, 5}, {20, 15});
    ASSERT_TRUE(view->HasCropRect());
    EXPECT_PRED2(SameRect, (RECT{5, 5, 20, 15}), view->GetCropRect()) << Show(view->GetCropRect());

    // The left edge dragged past the right one becomes the right edge.
    Move(5, 10);
    EXPECT_EQ(118, mouse.LastCursor());
    Press(Qt::LeftButton, 5, 10);
    // The left edge goes from 5 to 25, past the right edge at 20. The old right edge becomes the
    // left one, giving 20..25, and the cursor changes from 118 to 119 in the middle of the drag,
    // so later moves pull the right edge.
    Move(25, 10);
    EXPECT_PRED2(SameRect, (RECT{20, 5, 25, 15}), view->GetCropRect()) << Show(view->GetCropRect());
    EXPECT_EQ(119, view->PickCursor());
    Move(30, 10);
    Release(Qt::LeftButton, 30, 10);
    EXPECT_PRED2(SameRect, (RECT{20, 5, 30, 15}), view->GetCropRect()) << Show(view->GetCropRect());

    // The top-left corner past both opposite edges becomes the bottom-right one.
    Press(Qt::LeftButton, 20, 5);
    EXPECT_EQ(122, view->GetDragKind());
    Move(35, 20);
    EXPECT_EQ(124, view->GetDragKind());
    Release(Qt::LeftButton, 35, 20);
    EXPECT_PRED2(SameRect, (RECT{30, 15, 35, 20}), view->GetCropRect()) << Show(view->GetCropRect());

    // Outside the rectangle a new one is drawn.
    Drag(Qt::LeftButton, {2, 23}, {12, 29});
    EXPECT_PRED2(SameRect, (RECT{2, 23, 12, 29}), view->GetCropRect()) << Show(view->GetCropRect());
    // Moved past the canvas (40 x 30) the rectangle comes back inside it.
    Press(Qt::LeftButton, 7, 26);
    EXPECT_EQ(126, view->GetDragKind());
    // The mouse moves by (30, 2), which would put {2, 23, 12, 29} at {32, 25, 42, 31}. That is 2
    // too far right and 1 too low, so it is shifted back to {30, 24, 40, 30} and keeps its 10 x 6
    // size.
    Move(37, 28);
    Release(Qt::LeftButton, 37, 28);
    EXPECT_PRED2(SameRect, (RECT{30, 24, 40, 30}), view->GetCropRect()) << Show(view->GetCropRect());
    Press(Qt::LeftButton, 35, 27);
    EXPECT_EQ(126, view->GetDragKind());
    // The same at the other corner: a move by (-34, -26) would give {-4, -2, 6, 4}, which is
    // pushed back to start at (0, 0).
    Move(1, 1);
    Release(Qt::LeftButton, 1, 1);
    EXPECT_PRED2(SameRect, (RECT{0, 0, 10, 6}), view->GetCropRect()) << Show(view->GetCropRect());

    // A click outside gives a 1 x 1 rectangle.
    Press(Qt::LeftButton, 20, 20);
    Release(Qt::LeftButton, 20, 20);
    EXPECT_PRED2(SameRect, (RECT{20, 20, 21, 21}), view->GetCropRect()) << Show(view->GetCropRect());

    // Shows that the smallest rectangle is still one the crop can use: the canvas becomes 1 x 1.
    view->ApplySimpleCrop();
    int width = 0, height = 0;
    Image().GetCanvasDimensions(width, height);
    EXPECT_EQ(1, width);
    EXPECT_EQ(1, height);
}

// The outlines are drawn over the picture: changed pixels on the rectangle's
// edge, the picture inside it as it was.
TEST_F(ImageViewMouseTest, TheCropRectangleAndTheMarqueeAreDrawnOverThePicture) {
    // Counts the pixels along the rectangle's top edge that are no longer the picture's grey, and
    // checks on the way that its centre still is. The result is a count because an outline may
    // leave some edge pixels unchanged.
    auto edgePixels = [&](const RECT& r) {
        // repaint draws at once, whereas update would only schedule it, and the shown image read
        // next would be an old one.
        view->repaint();
        const QImage& shown = view->GetShownImage();
        int changed = 0;
        for (int x = r.left; x < r.right; ++x) {
            const QPoint at = Client(x, r.top);
            changed += shown.pixel(at) != qRgb(200, 200, 200);
        }
        EXPECT_EQ(qRgb(200, 200, 200), shown.pixel(Client((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
        return changed;
    };
    mouse.tool = 357;
    Drag(Qt::LeftButton, {5, 5}, {25, 15});
    EXPECT_GT(edgePixels({5, 5, 25, 15}), 0);
    view->ClearCropRect();
    // The count falls back to 0, so the pixels found before came from the outline and not from a
    // change to the picture.
    EXPECT_EQ(0, edgePixels({5, 5, 25, 15}));

    mouse.tool = 305;
    Press(Qt::LeftButton, 4, 4);
    Move(20, 12);
    // Measured while the button is still down, so it is the outline of the running drag that is
    // seen.
    EXPECT_GT(edgePixels({4, 4, 20, 12}), 0);
    Release(Qt::LeftButton, 20, 12);
}

TEST_F(ImageViewMouseTest, TheOtherButtonsReleaseIsIgnored) {
    mouse.tool = 357;
    Press(Qt::LeftButton, 5, 5);
    Move(15, 12);
    // A second button goes down and up during the left button's drag. The drag must survive both
    // and still follow the mouse to (18, 14).
    Press(Qt::RightButton, 15, 12);
    Release(Qt::RightButton, 15, 12);
    EXPECT_TRUE(view->IsDragActive());
    Move(18, 14);
    Release(Qt::LeftButton, 18, 14);
    EXPECT_FALSE(view->IsDragActive());
    EXPECT_PRED2(SameRect, (RECT{5, 5, 18, 14}), view->GetCropRect()) << Show(view->GetCropRect());
}

TEST_F(ImageViewMouseTest, ADragWhoseGrabWasLostEndsAtTheNextMove) {
    mouse.tool = 357;
    Press(Qt::LeftButton, 5, 5);
    // The press makes the view grab the mouse. Losing that grab is how the view can learn that the
    // drag is over although no release arrived.
    EXPECT_EQ(view.get(), QWidget::mouseGrabber());
    Move(10, 10);
    QWidget other;
    other.resize(10, 10);
    other.show();
    // Qt has one mouse grabber at a time, so this takes the grab away from the view without
    // telling it about any button.
    other.grabMouse();
    // The move still reaches the view (it is the window under the pointer).
    const QPoint at = Client(20, 15);
    QCursor::setPos(view->mapToGlobal(at));
    // The left button is still reported as down, so a missing button cannot be what ends the drag;
    // the lost grab has to be.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &move);
    other.releaseMouse();
    EXPECT_FALSE(view->IsDragActive());
    // The move that ends the drag still counts: the rectangle reaches its point (20, 15), and the
    // frame hears of one button up, as after a normal release.
    EXPECT_PRED2(SameRect, (RECT{5, 5, 20, 15}), view->GetCropRect()) << Show(view->GetCropRect());
    EXPECT_EQ(1, mouse.buttonUps);
}

// ---- Layer mover, hand, lasso moves ----

TEST_F(ImageViewMouseTest, ShiftMoverOverAnEmptyAreaMovesTheActiveLayer) {
    // A transparent layer above with one opaque patch at 20..30 x 10..20.
    ASSERT_TRUE(Image().NewLayer("Top", RGB(0, 255, 0), TRUE));
    C_Image& alpha = *Image().GetLayer(1)->GetAlphaImage();
    for (int y = 10; y < 20; ++y)
        for (int x = 20; x < 30; ++x)
            *alpha.GetPixelAddress(x, y) = 255;
    // The lower layer is made active so that both halves mean something: over the empty area it
    // must move although another layer lies above, and over the patch the upper layer must move
    // although it is not active.
    Image().SetActiveLayer(0, FALSE);
    // Tool 352 is the hand; the mode table shows that Shift gives it the mover's mode, 108.
    mouse.tool = 352;
    // Client points: the moving layer's own coordinates shift under the mouse.
    Press(Qt::LeftButton, 5, 5, Qt::ShiftModifier);
    MoveClient(Client(7, 6));
    // The layer already stands at (2, 1) after the first move, so layer point (8, 7) is canvas
    // point (10, 8), which is (5, 3) from the press. Hence a size of 45 x 33 below, not 43 x 32.
    MoveClient(Client(8, 7));
    Release(Qt::LeftButton, 8, 7, Qt::ShiftModifier);
    // A moved layer grows to keep covering the canvas.
    EXPECT_EQ(0, Image().GetActiveLayerIndex());
    EXPECT_PRED2(SameRect, (RECT{0, 0, 45, 33}), Bounds(0)) << Show(Bounds(0));
    EXPECT_PRED2(SameRect, (RECT{0, 0, 40, 30}), Bounds(1)) << Show(Bounds(1));
    EXPECT_EQ("Layer position change", Image().GetUndoLabel());

    // Over the patch the upper layer moves and becomes the active one.
    Drag(Qt::LeftButton, {20, 10}, {22, 11}, Qt::ShiftModifier);
    EXPECT_EQ(1, Image().GetActiveLayerIndex());
    EXPECT_PRED2(SameRect, (RECT{0, 0, 42, 31}), Bounds(1)) << Show(Bounds(1));
    EXPECT_PRED2(SameRect, (RECT{0, 0, 45, 33}), Bounds(0)) << Show(Bounds(0));
}

TEST_F(ImageViewMouseTest, TheMoverFollowsTheMouseWhileTheActiveLayerMovesUnderIt) {
    mouse.tool = 351;
    Press(Qt::LeftButton, 5, 5);
    // Taken once, before the layer moves; the later points are offsets from it. Converting (5, 5)
    // again after a step would add the layer's own movement to the mouse's.
    const QPoint start = Client(5, 5);
    // Client points: the layer moves, so its coordinates under the mouse shift.
    for (int step = 1; step <= 3; ++step) {
        MoveClient(start + QPoint(4 * step, 2 * step));
        // The whole way from the press counts, not the sum of the steps seen so far plus this one:
        // after step 2 the layer is at (8, 4).
        EXPECT_EQ(4 * step, Image().GetLayerPosition(0).x);
        EXPECT_EQ(2 * step, Image().GetLayerPosition(0).y);
    }
    const QPoint end = start + QPoint(12, 6);
    held = Qt::NoButton;
    // Sent directly, because Release would convert the point through the layer that has just
    // moved. The end is (12, 6) from the start, so the 40 x 30 layer becomes 52 x 36.
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_PRED2(SameRect, (RECT{0, 0, 52, 36}), Bounds(0)) << Show(Bounds(0));
    EXPECT_TRUE(Image().GetUndoManager().CanUndo());
}

// A layer that edits its unlinked mask moves the mask alone, from where the
// mask is, and undo puts it back there.
TEST_F(ImageViewMouseTest, TheMoverMovesAnUnlinkedMaskFromItsOwnOffset) {
    C_ImageLayer& layer = *Image().GetLayer(0);
    ASSERT_TRUE(layer.GetMaskImage()->CreateGrey(10, 10));
    layer.GetMaskImage()->FillBits(255);
    // A mask offset other than zero is the point of the test: a move that started from (0, 0)
    // would end at (2, 1) instead of (7, 6).
    layer.SetMaskOffset({5, 5});
    layer.SetMaskLinked(0);
    layer.SetPaintOnMask(1);
    ASSERT_TRUE(layer.IsPaintingOnMask());
    mouse.tool = 351;
    Press(Qt::LeftButton, 10, 10);
    Move(12, 11);
    EXPECT_EQ(7, layer.GetMaskOffset().x);
    EXPECT_EQ(6, layer.GetMaskOffset().y);
    Move(13, 12);
    Release(Qt::LeftButton, 13, 12);
    EXPECT_EQ(8, layer.GetMaskOffset().x);
    EXPECT_EQ(7, layer.GetMaskOffset().y);
    // The layer itself has stayed where it was, which is also why plain layer points can be used
    // for the whole of this drag.
    EXPECT_EQ(0, layer.GetPosition().x);
    EXPECT_EQ("Mask position change", Image().GetUndoLabel());
    view->OnEditUndo();
    EXPECT_EQ(5, layer.GetMaskOffset().x);
    EXPECT_EQ(5, layer.GetMaskOffset().y);
}

TEST_F(ImageViewMouseTest, TheFirstMoveAfterAPressIsKeptEvenOnThePressPoint) {
    mouse.tool = 306;
    Press(Qt::LeftButton, 8, 8);
    ASSERT_EQ(1u, Image().GetLassoPoints().size());
    // The press has stored one point. The first move adds a second although the mouse has not left
    // the spot; the same move again adds nothing, and from then on a point has to differ to be
    // kept.
    MoveClient(Client(8, 8));
    EXPECT_EQ(2u, Image().GetLassoPoints().size());
    MoveClient(Client(8, 8));
    EXPECT_EQ(2u, Image().GetLassoPoints().size());
    Move(12, 9);
    EXPECT_EQ(3u, Image().GetLassoPoints().size());
    Release(Qt::LeftButton, 12, 9);
    // The points belong to the running drag and are dropped when it ends.
    EXPECT_TRUE(Image().GetLassoPoints().empty());
}

TEST_F(ImageViewMouseTest, TheCloneToolWithCtrlPicksTheSource) {
    mouse.tool = 309;
    // The key must already be down at the press: with Ctrl this tool's mode is 25 rather than 17,
    // and the press picks a source instead of painting.
    Press(Qt::LeftButton, 12, 7, Qt::ControlModifier);
    Release(Qt::LeftButton, 12, 7, Qt::ControlModifier);
    ASSERT_TRUE(mouse.cloneSet);
    EXPECT_EQ(12, mouse.clone.point.x);
    EXPECT_EQ(7, mouse.clone.point.y);
    EXPECT_EQ(static_cast<CView*>(view.get()), mouse.clone.window);
    EXPECT_EQ(Image().GetActiveLayerImage(), mouse.clone.image);
    // Picking the source is finished with the press, so there is no drag left for the release to
    // end.
    EXPECT_FALSE(view->IsDragActive());
}

TEST_F(ImageViewMouseTest, TrackedDragsShowTheirRectangleInTheStatus) {
    mouse.tool = 357;
    Press(Qt::LeftButton, 4, 6);
    Move(14, 9);
    POINT position;
    SIZE size;
    // While the drag runs, the position is the rectangle's top-left corner, here the press point.
    // After the release the size is the picture's again, 40 wide.
    view->GetStatusValues(position, size);
    EXPECT_EQ(4, position.x);
    EXPECT_EQ(6, position.y);
    Release(Qt::LeftButton, 14, 9);
    view->GetStatusValues(position, size);
    EXPECT_EQ(40, size.cx);
}

TEST_F(ImageViewMouseTest, WithASelectionTheBrushPaintsOnlyInsideIt) {
    mouse.tool = 308;
    Select({10, 10, 20, 20});
    // Outside the selection the press is refused altogether: cursor 26, no drag, no stroke, and no
    // undo step for something that painted nothing.
    Press(Qt::LeftButton, 30, 5);
    EXPECT_EQ(26, mouse.LastCursor());
    EXPECT_FALSE(view->IsDragActive());
    EXPECT_FALSE(view->IsStrokeActive());
    Release(Qt::LeftButton, 30, 5);
    EXPECT_FALSE(Image().GetUndoManager().CanUndo());
    Press(Qt::LeftButton, 15, 15);
    EXPECT_TRUE(view->IsStrokeActive());
    Release(Qt::LeftButton, 15, 15);
    EXPECT_EQ("Paint brush on Image", Image().GetUndoLabel());
    // The red comes from the host's foreground colour, which the left button paints with.
    EXPECT_EQ(RGB(255, 0, 0), Image().GetActiveLayerImage()->GetPixelColor(15, 15));
}

TEST_F(ImageViewMouseTest, TheAirbrushKeepsSprayingWhileTheMouseRests) {
    mouse.tool = 354;
    Press(Qt::LeftButton, 5, 5);
    ASSERT_TRUE(view->IsStrokeActive());
    const int first = mouse.dabs;
    QTest::qWait(200);
    // The press has painted, and after 200 ms without movement nothing has been added yet; the
    // spraying begins after a delay.
    EXPECT_EQ(first, mouse.dabs);
    QTest::qWait(350);
    // More than one further dab is asked for, so a single late one would not pass as continued
    // spraying.
    EXPECT_GT(mouse.dabs, first + 1);
    Release(Qt::LeftButton, 5, 5);
    EXPECT_FALSE(view->IsStrokeActive());
    EXPECT_EQ("Air brush on Image", Image().GetUndoLabel());
    const int ended = mouse.dabs;
    QTest::qWait(150);
    EXPECT_EQ(ended, mouse.dabs);
}

TEST_F(ImageViewMouseTest, ThePencilsReplacerSamplesUnderLeftButtonStrokesOnly) {
    mouse.tool = 307;
    mouse.replacer = 1;
    Press(Qt::RightButton, 5, 5);
    Release(Qt::RightButton, 5, 5);
    Press(Qt::LeftButton, 5, 5);
    Release(Qt::LeftButton, 5, 5);
    // One flag for each stroke: 0 for the right button's, then 1 for the left button's.
    EXPECT_EQ((std::vector<int>{0, 1}), mouse.sampleFlags);
    EXPECT_EQ("Pencil on Image", Image().GetUndoLabel());
}

TEST_F(ImageViewMouseTest, TheHandKeepsThePressedPixelUnderTheMouse) {
    // Zoomed in so that the picture is larger than the view and can be scrolled in both
    // directions.
    view->SetZoomLevel(8, FALSE);
    mouse.tool = 352;
    const QPoint from(100, 50), to(140, 80);
    // The layer point under the mouse at the press. The test works in client points from here on,
    // since scrolling changes what Client returns.
    POINT anchor{from.x(), from.y()};
    view->ClientToLayerPoint(anchor);
    QCursor::setPos(view->mapToGlobal(from));
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
    held = Qt::LeftButton;
    // Cursor 28 belongs to the hand while it drags; after the release a plain move brings back 27.
    EXPECT_EQ(28, mouse.LastCursor());
    MoveClient(to);
    POINT under{to.x(), to.y()};
    view->ClientToLayerPoint(under);
    EXPECT_EQ(anchor.x, under.x);
    EXPECT_EQ(anchor.y, under.y);
    held = Qt::NoButton;
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
    MoveClient(to + QPoint(1, 0));
    EXPECT_EQ(27, mouse.LastCursor());
}

// ---- Snapping ----

TEST_F(ImageViewMouseTest, SnappingToThePixelGridAndTheSquareConstraint) {
    GridSettings grid;
    grid.show = grid.snap = grid.normal = 1;
    grid.size = 10;
    view->SetGridSettings(grid);
    // SnapPoint takes a client point and leaves a layer point in its place. With a step of 10, 13
    // goes down to 10 and 17 up to 20.
    POINT p{Client(13, 17).x(), Client(13, 17).y()};
    view->SnapPoint(p, FALSE);
    EXPECT_EQ(10, p.x);
    EXPECT_EQ(20, p.y);
    // Zoomed out to 1:2 the step doubles.
    view->SetZoomLevel(0, FALSE);
    p = {Client(13, 17).x(), Client(13, 17).y()};
    // With the step at 20, 13 is nearer to 20 than to 0, so the same point now gives 20 on both
    // axes.
    view->SnapPoint(p, FALSE);
    EXPECT_EQ(20, p.x);
    EXPECT_EQ(20, p.y);
    view->SetZoomLevel(1, FALSE);
    // In inches at 72 pixels an inch: the nearest whole inch.
    mouse.rulerUnit = 1;
    grid.sizeInch = 1.0;
    view->SetGridSettings(grid);
    p = {Client(36, 35).x(), Client(36, 35).y()};
    // 36 pixels are exactly half an inch and go up to 72; 35 are just under half and go down to 0.
    view->SnapPoint(p, FALSE);
    EXPECT_EQ(72, p.x);
    EXPECT_EQ(0, p.y);
    mouse.rulerUnit = 0;

    // The square takes the shorter side, with the sign of each offset.
    grid.snap = 0;
    view->SetGridSettings(grid);
    // The square is measured from the drag's start, here (10, 10). Point (4, 13) is off by (-6,
    // 3); the shorter side is 3, so it becomes (7, 13). Point (12, 1) is off by (2, -9) and
    // becomes (12, 8).
    view->SetDragPoints({10, 10}, {10, 10});
    p = {Client(4, 13).x(), Client(4, 13).y()};
    view->SnapPoint(p, TRUE);
    EXPECT_EQ(7, p.x);
    EXPECT_EQ(13, p.y);
    p = {Client(12, 1).x(), Client(12, 1).y()};
    view->SnapPoint(p, TRUE);
    EXPECT_EQ(12, p.x);
    EXPECT_EQ(8, p.y);
}

// ---- Match mask and fill ----

class MatchMaskTest : public ImageViewMouseTest {
protected:
    // Two red squares apart on grey: 2..8 and 20..26 on rows 2..8.
    void SetUp() override {
        // The base makes the document, so it runs before anything is drawn. The squares are 250
        // red, not 255, so that a fill with the host's red can be told from what was there.
        ImageViewMouseTest::SetUp();
        C_Image& pixels = *Image().GetActiveLayerImage();
        for (int y = 2; y < 8; ++y)
            for (int x : {2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 24, 25})
                SetPixel(pixels, x, y, RGB(250, 0, 0));
    }
    // Counts fully selected pixels; a partly selected one is not counted. Each red square is 6 x 6
    // and gives 36.
    int Count(C_Image& mask) {
        int n = 0, w = 0, h = 0;
        mask.GetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += *mask.GetPixelAddress(x, y) == 255;
        return n;
    }
};

TEST_F(MatchMaskTest, WandUnrestrictedNoneAndTransparentClicks) {
    C_Image mask;
    C_Image& source = *Image().GetActiveLayerImage();
    C_Image* alpha = Image().GetActiveLayerAlpha();
    ASSERT_TRUE(view->BuildMatchMask(mask, source, alpha, {3, 3}, 0));
    // Without the unrestricted setting the match stays with the clicked square: 36 pixels and
    // nothing at (21, 3). With it set, both squares match, 72 in all.
    EXPECT_EQ(36, Count(mask));
    EXPECT_EQ(0, *mask.GetPixelAddress(21, 3));
    mouse.unrestricted = 1;
    ASSERT_TRUE(view->BuildMatchMask(mask, source, alpha, {3, 3}, 0));
    EXPECT_EQ(72, Count(mask));
    // Mode 56057 takes every pixel whatever its colour, 40 x 30 = 1200.
    ASSERT_TRUE(view->BuildMatchMask(mask, source, alpha, {3, 3}, 56057));
    EXPECT_EQ(40 * 30, Count(mask));
    // A transparent pixel clicked: the transparent area, whatever the colours.
    for (int y = 0; y < 30; ++y)
        *alpha->GetPixelAddress(30, y) = 0;
    ASSERT_TRUE(view->BuildMatchMask(mask, source, alpha, {30, 4}, 0));
    // The cleared alpha column is 30 pixels high, and those are the whole match. The colour under
    // them is the same grey as around, so only the transparency can have separated them.
    EXPECT_EQ(30, Count(mask));
    EXPECT_EQ(255, *mask.GetPixelAddress(30, 29));
    // Otherwise the region stops at the transparent column.
    mouse.unrestricted = 0;
    // The clicked grey lies to the right of the column. The column itself is left out of the mask,
    // the grey at (10, 4) on its other side is in it, and the red square is not.
    ASSERT_TRUE(view->BuildMatchMask(mask, source, alpha, {35, 4}, 0));
    EXPECT_EQ(0, *mask.GetPixelAddress(30, 4));
    EXPECT_EQ(255, *mask.GetPixelAddress(10, 4));
    EXPECT_EQ(0, *mask.GetPixelAddress(3, 3));
}

TEST_F(MatchMaskTest, MergedMatchingFindsTheRegionInTheComposedLayers) {
    // A moved transparent upper layer: its own pixels are all one colour.
    ASSERT_TRUE(Image().NewLayer("Top", RGB(0, 0, 0), TRUE));
    // The shift by (1, 1) makes layer and canvas coordinates differ, so a mix-up between them
    // shows in the result.
    Image().GetActiveLayer()->SetPosition(1, 1);
    C_Image mask;
    C_Image& source = *Image().GetActiveLayerImage();
    C_Image* alpha = Image().GetActiveLayerAlpha();
    mouse.merged = 1;
    // Layer point (2, 2) is canvas (3, 3), inside the lower red square.
    ASSERT_TRUE(view->BuildMatchMask(mask, source, alpha, {2, 2}, 0));
    EXPECT_EQ(36, Count(mask));
    // The mask is in the layer's coordinates. The square covers 2..8 on the canvas, exclusive at
    // the end, so it is 1..7 here: (1, 1) is in and (7, 7) is just outside.
    EXPECT_EQ(255, *mask.GetPixelAddress(1, 1));
    EXPECT_EQ(0, *mask.GetPixelAddress(7, 7));
}

TEST_F(MatchMaskTest, TheFillToolPaintsTheClickedRegionAsOneStep) {
    mouse.tool = 310;
    Press(Qt::LeftButton, 4, 4);
    Release(Qt::LeftButton, 4, 4);
    const C_Image& pixels = *Image().GetActiveLayerImage();
    // Opposite corners of the clicked square are now the host's 255 red, while the other square
    // keeps its 250 red and so was not reached.
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(2, 2));
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(7, 7));
    EXPECT_EQ(RGB(250, 0, 0), pixels.GetPixelColor(20, 2));
    EXPECT_EQ(RGB(200, 200, 200), pixels.GetPixelColor(10, 10));
    EXPECT_EQ("Fill Tool (Solid)", Image().GetUndoLabel());
    EXPECT_FALSE(view->IsDragActive());
    // The right button fills with the background colour.
    Press(Qt::RightButton, 10, 10);
    Release(Qt::RightButton, 10, 10);
    // Blue is the host's background colour. The grey region is filled around the square painted
    // before, which stays red.
    EXPECT_EQ(RGB(0, 0, 255), pixels.GetPixelColor(10, 10));
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(2, 2));
}

// Filling a floating selection with merged matching: the region is found at
// the clicked canvas point and lands at the selection's place.
TEST_F(MatchMaskTest, TheFillToolWithMergedMatchingFillsTheFloatingSelectionWhereClicked) {
    // The floating pixels are green and lie exactly over the second red square, so the composed
    // picture shows a green 6 x 6 area there.
    Select({20, 2, 26, 8}, 2);
    mouse.merged = 1;
    mouse.tool = 310;
    Press(Qt::LeftButton, 22, 4);
    Release(Qt::LeftButton, 22, 4);
    const C_Image& floating = Image().GetSavedSelection();
    // Canvas point (22, 4) is pixel (2, 2) of the floating image, which starts at (20, 2). Both of
    // its far corners are filled, and the layer's other square keeps its colour.
    EXPECT_EQ(RGB(255, 0, 0), floating.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(255, 0, 0), floating.GetPixelColor(5, 5));
    EXPECT_EQ(RGB(250, 0, 0), Image().GetActiveLayerImage()->GetPixelColor(3, 3));
}

// ---- Selections with the mouse ----

struct CombineRow {
    Qt::KeyboardModifiers keys;
    RECT expected;  // bounds after the second shape
};

// A first selection 5..15 x 5..15, then a drag 10..25 x 10..20 in each mode.
TEST_F(ImageViewMouseTest, RectangleSelectionInEachCombineMode) {
    mouse.tool = 305;
    mouse.selectionShape = 56038;
    // The drag runs from (25, 20) up to (10, 10). The pixel pressed on belongs to the shape, so it
    // ends at 26 and 21. Added to 5..15 this gives {5, 5, 26, 21}; subtracted, it takes only a
    // corner away, and the bounds stay {5, 5, 15, 15}.
    const CombineRow rows[] = {
        // Dragged up and left, the start pixel stays inside.
        {Qt::NoModifier, {10, 10, 26, 21}},
        {Qt::ShiftModifier, {5, 5, 26, 21}},
        {Qt::ControlModifier, {5, 5, 15, 15}},
    };
    for (const CombineRow& row : rows) {
        SCOPED_TRACE(int(row.keys));
        // Each row starts without a selection, so the first drag draws a new one instead of moving
        // what the row before left.
        Image().SetSelectionState(0);
        Drag(Qt::LeftButton, {5, 5}, {15, 15});
        ASSERT_PRED2(SameRect, (RECT{5, 5, 15, 15}), SelectionBounds()) << Show(SelectionBounds());
        // Outside the selection a plain press starts a new one.
        Drag(Qt::LeftButton, {25, 20}, {10, 10}, row.keys);
        EXPECT_PRED2(SameRect, row.expected, SelectionBounds()) << Show(SelectionBounds());
        // The bounds look the same whether or not the corner was cut out, so single pixels are
        // checked: (12, 12) lay in both shapes, (6, 6) only in the first.
        if (row.keys == Qt::ControlModifier) {
            EXPECT_EQ(0, SelectedAt(12, 12));
            EXPECT_EQ(255, SelectedAt(6, 6));
        }
    }
}

TEST_F(ImageViewMouseTest, EllipseAndCircleSelections) {
    mouse.tool = 305;
    mouse.selectionShape = 56040;
    Drag(Qt::LeftButton, {2, 2}, {22, 12});
    const RECT oval = SelectionBounds();
    // The curve's outermost pixels depend on how it is drawn, so the bounds must merely stay
    // within the drag; the corner, the centre and a point near the left end then tell an oval from
    // a rectangle.
    EXPECT_TRUE(oval.left >= 2 && oval.top >= 2 && oval.right <= 22 && oval.bottom <= 12) << Show(oval);
    EXPECT_EQ(0, SelectedAt(2, 2));
    EXPECT_EQ(255, SelectedAt(12, 7));
    EXPECT_EQ(255, SelectedAt(4, 7));
    // The circle keeps the shorter side; Shift adds it.
    mouse.selectionShape = 56041;
    // The drag is 10 wide and 20 high, so the circle covers 25..35 x 5..15. Its centre (30, 10) is
    // selected, and (30, 20), inside the drag but below the circle, is not.
    Drag(Qt::LeftButton, {25, 5}, {35, 25}, Qt::ShiftModifier);
    EXPECT_EQ(255, SelectedAt(12, 7));
    EXPECT_EQ(255, SelectedAt(30, 10));
    EXPECT_EQ(0, SelectedAt(30, 20));
    // Ctrl subtracts an ellipse narrower than 2 pixels as a rectangle.
    mouse.selectionShape = 56040;
    // Only 1 pixel wide, so column 12 is cut out over the drag's height while its neighbour,
    // column 11, stays selected.
    Drag(Qt::LeftButton, {12, 0}, {13, 29}, Qt::ControlModifier);
    EXPECT_EQ(0, SelectedAt(12, 3));
    EXPECT_EQ(0, SelectedAt(12, 7));
    EXPECT_EQ(255, SelectedAt(11, 7));
}

TEST_F(ImageViewMouseTest, LassoSelectionInEachCombineMode) {
    mouse.tool = 306;
    // Presses on the first point, moves through the others and releases on the last. The side from
    // the last point back to the first is not drawn, so the tool has to close the outline. The
    // list needs at least one point.
    auto lasso = [&](std::initializer_list<POINT> points, Qt::KeyboardModifiers keys) {
        auto p = points.begin();
        Press(Qt::LeftButton, p->x, p->y, keys);
        for (++p; p != points.end(); ++p)
            Move(p->x, p->y);
        Release(Qt::LeftButton, (points.end() - 1)->x, (points.end() - 1)->y, keys);
    };
    lasso({{2, 2}, {20, 2}, {20, 20}, {2, 20}}, Qt::NoModifier);
    EXPECT_EQ(255, SelectedAt(10, 10));
    EXPECT_EQ(0, SelectedAt(30, 10));
    lasso({{25, 2}, {35, 2}, {35, 12}, {25, 12}}, Qt::ShiftModifier);
    EXPECT_EQ(255, SelectedAt(10, 10));
    EXPECT_EQ(255, SelectedAt(30, 8));
    // This outline lies wholly inside the first one and cuts a hole: (10, 10) is lost, (3, 3) near
    // the border is kept.
    lasso({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, Qt::ControlModifier);
    EXPECT_EQ(0, SelectedAt(10, 10));
    EXPECT_EQ(255, SelectedAt(3, 3));
    // A plain lasso started inside the selection moves it instead; outside it starts anew.
    lasso({{36, 20}, {39, 20}, {39, 28}, {36, 28}}, Qt::NoModifier);
    EXPECT_EQ(0, SelectedAt(3, 3));
    EXPECT_EQ(255, SelectedAt(37, 24));
}

TEST_F(MatchMaskTest, SelectionFillInEachCombineMode) {
    mouse.tool = 350;
    Press(Qt::LeftButton, 3, 3);
    Release(Qt::LeftButton, 3, 3);
    // One click selects the whole connected square. Shift then adds the second, which stretches
    // the bounds to 26, and Ctrl on the first one leaves the second alone.
    EXPECT_PRED2(SameRect, (RECT{2, 2, 8, 8}), SelectionBounds()) << Show(SelectionBounds());
    Press(Qt::LeftButton, 21, 3, Qt::ShiftModifier);
    Release(Qt::LeftButton, 21, 3, Qt::ShiftModifier);
    EXPECT_PRED2(SameRect, (RECT{2, 2, 26, 8}), SelectionBounds()) << Show(SelectionBounds());
    Press(Qt::LeftButton, 3, 3, Qt::ControlModifier);
    Release(Qt::LeftButton, 3, 3, Qt::ControlModifier);
    EXPECT_PRED2(SameRect, (RECT{20, 2, 26, 8}), SelectionBounds()) << Show(SelectionBounds());
    // Feathered by 5, the region's edge is soft.
    mouse.feather = 5;
    Press(Qt::LeftButton, 3, 3);
    Release(Qt::LeftButton, 3, 3);
    // A click without keys replaces the selection, so the second square is gone; it is also too
    // far away for the soft edge to reach.
    EXPECT_EQ(0, SelectedAt(21, 3));
    const int edge = SelectedAt(2, 5);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

// The "Image" fill kind paints the pending image reference, made of this
// view's active image when none is pending: its levels become the selection's.
TEST_F(MatchMaskTest, SelectionFillOfTheImageKindTakesTheImageReferencesLevels) {
    // The reference has three colour bytes a pixel, as SetPixel needs. White and black are used
    // because they give the extreme levels, 255 and 0.
    ASSERT_TRUE(mouse.reference.Create(40, 30, true, nullptr, 0));
    mouse.reference.FillColor(RGB(0, 0, 0));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 5; ++x)
            SetPixel(mouse.reference, x, y, RGB(255, 255, 255));
    mouse.fillKind = 2;
    mouse.tool = 350;
    Press(Qt::LeftButton, 3, 3);
    Release(Qt::LeftButton, 3, 3);
    // The host was asked for a reference with this view and its active image, the ones to build it
    // from if there were none.
    EXPECT_EQ(static_cast<CView*>(view.get()), mouse.referenceWindow);
    EXPECT_EQ(Image().GetActiveLayerImage(), mouse.referenceFrom);
    // Laid out about the region's centre (5, 5), the white columns 0..4
    // fall on 3..7 and the black last column on 2.
    EXPECT_EQ(0, SelectedAt(2, 3));
    EXPECT_EQ(255, SelectedAt(5, 3));
    EXPECT_PRED2(SameRect, (RECT{3, 2, 8, 8}), SelectionBounds()) << Show(SelectionBounds());
}

class SelectionMoveTest : public ImageViewMouseTest {
protected:
    // A blue square 5..10 selected, the shape selection tool chosen.
    void SetUp() override {
        ImageViewMouseTest::SetUp();
        C_Image& pixels = *Image().GetActiveLayerImage();
        for (int y = 5; y < 10; ++y)
            for (int x = 5; x < 10; ++x)
                SetPixel(pixels, x, y, RGB(0, 0, 250));
        mouse.tool = 305;
        // Set up directly rather than with a drag, so the undo list and the floating pixels hold
        // nothing before the move under test. The blue square is exactly what is selected.
        Select({5, 5, 10, 10});
    }
    // The layer's opacity at a point: 0 shows that pixels were cut out, 255 that they are still
    // there.
    int AlphaAt(int x, int y) { return *Image().GetActiveLayerAlpha()->GetPixelAddress(x, y); }
};

TEST_F(SelectionMoveTest, TheLeftButtonMovesTheSelectionAsACut) {
    // The mouse goes (10, 2), so {5, 5, 10, 10} becomes {15, 7, 20, 12}. The pixels are lifted
    // into the floating selection and leave a transparent hole.
    Drag(Qt::LeftButton, {6, 6}, {16, 8});
    EXPECT_EQ(2, Image().GetSelectionState());
    EXPECT_PRED2(SameRect, (RECT{15, 7, 20, 12}), SelectionBounds()) << Show(SelectionBounds());
    EXPECT_EQ(0, AlphaAt(6, 6));
    // The floating image starts at the selection's corner, so its pixel (1, 1) is what the layer
    // had at (6, 6).
    EXPECT_EQ(RGB(0, 0, 250), Image().GetSavedSelection().GetPixelColor(1, 1));
    EXPECT_EQ("Selection move", Image().GetUndoLabel());
    // Undo puts the floating selection back where the move started.
    view->OnEditUndo();
    EXPECT_PRED2(SameRect, (RECT{5, 5, 10, 10}), SelectionBounds()) << Show(SelectionBounds());
}

TEST_F(SelectionMoveTest, TheRightButtonMovesACopy) {
    // The right button floats the pixels too, state 2, but the layer keeps its own: (6, 6) is
    // still opaque and blue.
    Drag(Qt::RightButton, {6, 6}, {6, 16});
    EXPECT_EQ(2, Image().GetSelectionState());
    EXPECT_PRED2(SameRect, (RECT{5, 15, 10, 20}), SelectionBounds()) << Show(SelectionBounds());
    EXPECT_EQ(255, AlphaAt(6, 6));
    EXPECT_EQ(RGB(0, 0, 250), Image().GetActiveLayerImage()->GetPixelColor(6, 6));
}

TEST_F(SelectionMoveTest, AltMovesOnlyTheOutline) {
    // The state stays 1 and no floating pixels exist afterwards: the mask's offset has moved by 20
    // and the layer is untouched.
    Drag(Qt::LeftButton, {6, 6}, {26, 6}, Qt::AltModifier);
    EXPECT_EQ(1, Image().GetSelectionState());
    EXPECT_PRED2(SameRect, (RECT{25, 5, 30, 10}), SelectionBounds()) << Show(SelectionBounds());
    EXPECT_EQ(255, AlphaAt(6, 6));
    EXPECT_FALSE(Image().GetSavedSelection().IsValid());
}

// ---- Vector objects ----

// One object, A, over 5..15 x 5..15 of the only layer.
class ObjectMouseTest : public ImageViewMouseTest {
protected:
    void SetUp() override {
        ImageViewMouseTest::SetUp();
        // A plain pointer is kept to read the object's place later, and the fixture deletes
        // nothing itself. Each SetUp replaces it, so it refers to the current document's object.
        object = new TestShape({5, 5, 15, 15});
        ASSERT_TRUE(Image().GetLayer(0)->InsertObject(-1, object));
    }
    void TearDown() override { ImageViewMouseTest::TearDown(); }
    int Selected() { return Image().GetObjectSelection()->GetCount(); }
    TestAppearanceHost appearance;
    TestShape* object = nullptr;
};

TEST_F(ObjectMouseTest, TheObjectSelectorOrAlwaysSelectableObjectsTakeThePress) {
    // The same drag under different tools: where the object ends up and how many objects are
    // selected show whether the object or the brush got the press.
    struct Row {
        const char* name;
        int tool;
        int always;
        POINT moved;  // where A went
        int selected;
    };
    const Row rows[] = {
        {"Object Selector", 2547, 0, {9, 8}, 1},
        {"paint brush over always-selectable objects", 308, 1, {9, 8}, 1},
        {"paint brush", 308, 0, {5, 5}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Called by hand, in this order, to give each row a fresh document with A back at (5, 5).
        // The host's fields survive this, so the tool and the selectable setting are written after
        // it.
        TearDown();
        SetUp();
        mouse.tool = row.tool;
        mouse.alwaysSelectable = row.always;
        // Counted from here, so steps made while the document was set up do not matter.
        const int steps = Image().GetUndoManager().GetPosition();
        Press(Qt::LeftButton, 10, 10);
        if (row.selected)
            EXPECT_EQ(mouse.LastCursor(), 13) << "moving";
        Move(12, 11);
        // From (10, 10) the mouse has gone (4, 3) in two moves, which takes A from (5, 5) to (9,
        // 8).
        Move(14, 13);
        Release(Qt::LeftButton, 14, 13);
        EXPECT_EQ(CPoint(PositionOf(*object)), CPoint(row.moved.x, row.moved.y));
        EXPECT_EQ(Selected(), row.selected);
        // Both moves of the object make a single undo step; for the plain brush the one step is
        // its stroke.
        EXPECT_EQ(Image().GetUndoManager().GetPosition() - steps, 1) << "the move or the stroke";
        EXPECT_FALSE(view->IsObjectDragActive());
    }
}

TEST_F(ObjectMouseTest, TheRubberBandSelectsAndTheStatusShowsItsSize) {
    mouse.tool = 2547;
    Press(Qt::LeftButton, 30, 25);
    EXPECT_EQ(mouse.LastCursor(), 115);
    Move(20, 20);
    // Drawn up and to the left. The status still gives the top-left corner (2, 3) and a positive
    // size, 30 - 2 = 28 by 25 - 3 = 22.
    Move(2, 3);
    POINT position{0, 0};
    SIZE size{0, 0};
    view->GetStatusValues(position, size);
    EXPECT_EQ(CPoint(position), CPoint(2, 3));
    EXPECT_EQ(CSize(size), CSize(28, 22));
    // The band is drawn on its edge.
    const QRgb edge = view->grab().toImage().pixel(Client(10, 3));
    // Either colour is accepted, as a dashed line may show its dark or its light part at this
    // pixel; the picture's grey is neither.
    EXPECT_TRUE(edge == qRgb(0, 0, 0) || edge == qRgb(255, 255, 255)) << std::hex << edge;
    Release(Qt::LeftButton, 2, 3);
    EXPECT_EQ(Selected(), 1);
    EXPECT_FALSE(view->IsObjectDragActive());
    // Without the Object Selector an empty area starts no band.
    mouse.tool = 308;
    mouse.alwaysSelectable = 1;
    // The press lands on no object and goes past the object tools, so no band starts and the
    // earlier selection of A stays as it is.
    Press(Qt::LeftButton, 30, 25);
    EXPECT_FALSE(view->IsObjectDragActive());
    Release(Qt::LeftButton, 30, 25);
    EXPECT_EQ(Selected(), 1);
}

TEST_F(ObjectMouseTest, TheSelectedObjectsFrameIsDrawnAroundThem) {
    mouse.tool = 2547;
    // The frame's top edge, 3 above the object: dash-dot, so some of it is grey.
    const auto greyOnTopEdge = [this](const QImage& shown) {
        int grey = 0;
        for (int x = 2; x <= 17; ++x)
            grey += shown.pixel(Client(x, 2)) == qRgb(0x80, 0x80, 0x80);
        return grey;
    };
    // Nothing grey before the object is selected, so what is found later belongs to the frame.
    EXPECT_EQ(greyOnTopEdge(view->grab().toImage()), 0);
    Press(Qt::LeftButton, 10, 10);
    Release(Qt::LeftButton, 10, 10);
    ASSERT_EQ(Selected(), 1);
    const QImage shown = view->grab().toImage();
    EXPECT_GT(greyOnTopEdge(shown), 0);
    EXPECT_EQ(shown.pixel(Client(17, 17)), qRgb(0x80, 0x80, 0x80));
    // A pixel inside the frame but outside the object stays free of grey: the frame is an outline
    // and not a filled area.
    EXPECT_NE(shown.pixel(Client(3, 3)), qRgb(0x80, 0x80, 0x80));
}

TEST_F(ObjectMouseTest, FreeTransformRunsOnSelectedObjectsElseOnPixels) {
    C_ModalTools tools;
    // The factory is a local object, so the pointer to it is taken back at the end, before the
    // object goes out of scope.
    SetModalToolFactory(&tools);
    ASSERT_TRUE(view->BeginModalOperation(302));
    // With no object selected the command is active on the image, but no object operation runs.
    // After A has been clicked, the same command reports 302 as the modal operation.
    EXPECT_EQ(Image().GetModalOperation(), 0) << "no object selected: the view's tool";
    EXPECT_EQ(Image().GetActiveToolCommand(), 302);
    Image().EndModalTool();
    mouse.tool = 2547;
    Press(Qt::LeftButton, 10, 10);
    Release(Qt::LeftButton, 10, 10);
    ASSERT_TRUE(view->BeginModalOperation(302));
    EXPECT_EQ(Image().GetModalOperation(), 302);
    // While it runs the objects take no press.
    int cursor = 0;
    // The point lies on A, which the click above could select, so the miss is due to the running
    // operation.
    EXPECT_FALSE(Image().ObjectHitTest(view.get(), 10, 10, FALSE, FALSE, FALSE, TRUE, cursor));
    // The operation is discarded first and the tool ended after it, so nothing is left running
    // when the factory is withdrawn.
    Image().DiscardModalOperation();
    Image().EndModalTool();
    SetModalToolFactory(nullptr);
}

TEST_F(ObjectMouseTest, TheRightButtonOpensTheMenuAndADoubleClickTheProperties) {
    mouse.tool = 2547;
    Press(Qt::RightButton, 10, 10);
    Release(Qt::RightButton, 10, 10);
    EXPECT_EQ(colours.objectMenus, 1);
    // mouseDClick sends its own presses and releases, so held is not involved. The check after it
    // makes sure that opening the properties leaves no object drag behind.
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, Client(10, 10));
    EXPECT_EQ(colours.objectProperties, 1);
    EXPECT_FALSE(view->IsObjectDragActive());
}

}  // namespace

}  // namespace image_view_mouse_test
