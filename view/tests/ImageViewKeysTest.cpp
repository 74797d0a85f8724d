// The image window's keys: an image window made by a template of resource
// 101 takes accelerator table 101, and real key presses on its view scroll,
// zoom, step frames, animate, crop, switch rulers and grid, paste and reach
// the path tool's commands, each only while its entry is enabled.

#include <QCoreApplication>
#include <QTest>

#include "document/ImageLayer.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrame.h"
#include "view/ChildFrame.h"
#include "view/tests/ViewTestSupport.h"

namespace {

// Large enough that the window has both scroll bars with more than a page plus 20 to travel, which
// the scroll test asserts; a smaller image would stop that test at its preconditions.
constexpr int kW = 1200, kH = 900;

// Stands in for the frame behind the view. Path commands are appended in order of arrival, so one
// vector comparison checks which commands came, how often and in what order.
struct KeysHost : PastingHost {
    // The paste entry hangs on this answer: a test enables pasting by pointing pastePixels at a
    // picture and leaves it null for an empty clipboard.
    BOOL ClipboardHasImage() override { return pastePixels != nullptr; }
    void SetViewRulers(int shown) override { rulers = shown; }
    // The path tool's keys end at the frame's settings.
    void DecreaseMagneticRadius() override { pathKeys.push_back(550); }
    void IncreaseMagneticRadius() override { pathKeys.push_back(747); }
    void DecreaseMagneticContrast() override { pathKeys.push_back(549); }
    void IncreaseMagneticContrast() override { pathKeys.push_back(746); }
    void DecreaseFreePathTolerance() override { pathKeys.push_back(551); }
    void IncreaseFreePathTolerance() override { pathKeys.push_back(748); }
    // Stays at -1 until the view reports its rulers, so the ruler test cannot pass on a default of
    // 0.
    int rulers = -1;
    std::vector<UINT> pathKeys;
};

class ImageViewKeys : public ImageWindowWorld {
protected:
    void SetUp() override {
        // The host is in place before the window opens, so whatever the view asks of it while
        // opening already reaches keysHost.
        SetImageViewHost(&keysHost);
        // A fatal assertion inside a helper only leaves that helper; this wrapper makes SetUp stop
        // as well, and the test body is then skipped.
        ASSERT_NO_FATAL_FAILURE(OpenImageWindow(kW, kH, RGB(90, 90, 90)));
        // Commands no handler of the window takes end at the frame.
        for (UINT id : {550u, 747u, 549u, 746u, 551u, 748u, 890u})
            mdi->OnCommandId(id, [this, id] { frameCommands.push_back(id); });
    }
    void TearDown() override { CloseImageWindow(); }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, static_cast<Qt::Key>(key), modifiers);
        Settle();
    }
    // Sends the character itself, so '[' and '{' arrive as different text without the test naming
    // a key code or Shift.
    void PressChar(char character, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view, character, modifiers);
        Settle();
    }
    // Adds full-size layers straight to the layer list, without any command. Each differs in its
    // red value: two layers get RGB(0, 0, 0) and RGB(10, 0, 0).
    void AddLayers(int count) {
        for (int i = 0; i < count; ++i) {
            C_Image pixels;
            ASSERT_TRUE(pixels.Create(kW, kH, true, nullptr, 0));
            pixels.FillColor(RGB(10 * i, 0, 0));
            auto* layer = new C_ImageLayer;
            layer->SetOwner(&Image());
            ASSERT_TRUE(layer->SetImage(pixels, FALSE, nullptr));
            Image().GetLayerList().Add(layer);
        }
    }

    KeysHost keysHost;
    // Ids that the window left for the frame. An empty list after a key press means that none of
    // the ids registered in SetUp got that far.
    std::vector<UINT> frameCommands;
};

TEST_F(ImageViewKeys, TheTemplateGivesTheWindowTable101) {
    // Only the number of entries is compared; what single keys do is left to the tests below.
    EXPECT_EQ(child->GetAccelerators().GetEntries().size(), LoadAcceleratorTable(101).GetEntries().size());
}

TEST_F(ImageViewKeys, ScrollKeysTakeTheViewsScrollingRoad) {
    ASSERT_TRUE(view->HasScrollBar(CScrollView::SB_HORZ));
    ASSERT_TRUE(view->HasScrollBar(CScrollView::SB_VERT));
    const SIZE page = view->GetPageSize();
    const LONG right = view->GetScrollLimit(CScrollView::SB_HORZ);
    const LONG bottom = view->GetScrollLimit(CScrollView::SB_VERT);
    // From 20, a page right or down must stop short of the end. Otherwise End and Ctrl+End would
    // land on the same spot and the row would prove nothing.
    ASSERT_GT(right, page.cx + 20);
    ASSERT_GT(bottom, page.cy + 20);
    // Far enough from the edge that a line step of 1 shows in both directions, yet less than a
    // page, so a page left or up is cut off at 0.
    const POINT middle{20, 20};
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        POINT expected;
    };
    const Row rows[] = {
        {"Home: a page left", Qt::Key_Home, Qt::NoModifier, {0, 20}},
        {"Ctrl+Home: the left end", Qt::Key_Home, Qt::ControlModifier, {0, 20}},
        {"End: a page right", Qt::Key_End, Qt::NoModifier, {20 + page.cx, 20}},
        {"Ctrl+End: the right end", Qt::Key_End, Qt::ControlModifier, {right, 20}},
        {"Page Up: a page up", Qt::Key_PageUp, Qt::NoModifier, {20, 0}},
        {"Page Down: a page down", Qt::Key_PageDown, Qt::NoModifier, {20, 20 + page.cy}},
        {"Ctrl+Page Down: the bottom", Qt::Key_PageDown, Qt::ControlModifier, {20, bottom}},
        {"Up: a line up", Qt::Key_Up, Qt::NoModifier, {20, 19}},
        {"Down: a line down", Qt::Key_Down, Qt::NoModifier, {20, 21}},
        {"Left: a line left", Qt::Key_Left, Qt::NoModifier, {19, 20}},
        {"Right: a line right", Qt::Key_Right, Qt::NoModifier, {21, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every expected position is counted from this point, so each row starts here again,
        // whatever the key before it did.
        view->ScrollToPosition(middle);
        ASSERT_EQ(view->GetScrollPosition().x, middle.x);
        Press(row.key, row.modifiers);
        EXPECT_EQ(view->GetScrollPosition().x, row.expected.x);
        EXPECT_EQ(view->GetScrollPosition().y, row.expected.y);
    }
    // From further right, Home moves one page and Ctrl+Home to the end.
    view->ScrollToPosition({right, 0});
    // In the table Home and Ctrl+Home both end at 0. Starting from the right end separates them:
    // one page leaves right - page.cx, still above 20, and only Ctrl+Home reaches 0.
    Press(Qt::Key_Home);
    EXPECT_EQ(view->GetScrollPosition().x, right - page.cx);
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->GetScrollPosition().x, 0);
}

TEST_F(ImageViewKeys, AltKeysStepTheFramesAndSpaceAndEscapePlayThem) {
    // One layer: the frame keys are disabled.
    Press(Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(Image().GetActiveLayerIndex(), 0);

    // Three layers now, with indices 0 to 2. Alt+End goes to 2, Page Down wraps to 0, Page Up
    // wraps back to 2 and Alt+Home returns to 0.
    AddLayers(2);
    Press(Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(Image().GetActiveLayerIndex(), 2);
    Press(Qt::Key_PageDown, Qt::AltModifier);  // after the last comes the first
    EXPECT_EQ(Image().GetActiveLayerIndex(), 0);
    Press(Qt::Key_PageUp, Qt::AltModifier);
    EXPECT_EQ(Image().GetActiveLayerIndex(), 2);
    Press(Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(Image().GetActiveLayerIndex(), 0);

    Press(Qt::Key_Space);
    EXPECT_NE(doc->GetAnimationPlayback(), nullptr);
    Press(Qt::Key_PageDown, Qt::AltModifier);  // not while the layers play
    // Space is a toggle: with a playback running, it ends it and the document's pointer is null
    // again.
    Press(Qt::Key_Space);
    EXPECT_EQ(doc->GetAnimationPlayback(), nullptr);
    Press(Qt::Key_Space);
    // Must hold before Escape is pressed, or the null check after it would pass with nothing to
    // stop.
    ASSERT_NE(doc->GetAnimationPlayback(), nullptr);
    Press(Qt::Key_Escape);
    EXPECT_EQ(doc->GetAnimationPlayback(), nullptr);
}

TEST_F(ImageViewKeys, ZoomRulersAndGridKeys) {
    Press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(view->GetZoomLevel(), 2);
    Press(Qt::Key_Minus, Qt::KeypadModifier);
    // Two presses take the level from 2 to 0, so the reset to 1 that follows is a visible change.
    Press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(view->GetZoomLevel(), 0);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->GetZoomLevel(), 1);

    const BOOL rulers = view->GetRulersShown();
    Press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    // Compared with the value read beforehand, since the test does not assume whether the rulers
    // start shown. The host must have been told the same new state.
    EXPECT_NE(view->GetRulersShown(), rulers);
    EXPECT_EQ(keysHost.rulers, view->GetRulersShown());
    GridSettings grid;
    view->GetGridSettings(grid);
    Press(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    GridSettings after;
    view->GetGridSettings(after);
    EXPECT_NE(after.show, grid.show);
}

TEST_F(ImageViewKeys, EnterCropsToTheSimpleCropRectangle) {
    // With no crop rectangle set, Enter leaves the canvas at its full width.
    Press(Qt::Key_Return);
    EXPECT_EQ(Image().GetCanvasSize().x, kW);
    // Right and bottom are exclusive, so the cropped canvas is 110 - 10 = 100 wide and 70 - 20 =
    // 50 high.
    Image().GetCropRect() = RECT{10, 20, 110, 70};
    Image().SetHasCropRect(TRUE);
    Press(Qt::Key_Return);
    EXPECT_EQ(Image().GetCanvasSize().x, 100);
    EXPECT_EQ(Image().GetCanvasSize().y, 50);
    // The crop uses up the rectangle, whose coordinates belonged to the old canvas.
    EXPECT_FALSE(Image().HasCropRect());
}

TEST_F(ImageViewKeys, PasteKeysNeedAPictureAndAFreeView) {
    C_Image picture;
    ASSERT_TRUE(picture.Create(5, 5, true, nullptr, 0));
    picture.FillColor(RGB(1, 2, 3));
    // pastePixels is still null here, so the key adds no layer.
    Press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Image().GetLayerCount(), 1);
    keysHost.pastePixels = &picture;
    QWidget dialog;
    // A session dialog makes the view busy: the picture is now available, but the paste must still
    // be refused.
    view->SetSessionDialog(&dialog);
    Press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Image().GetLayerCount(), 1);
    view->SetSessionDialog(nullptr);
    view->setFocus();
    Press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Image().GetLayerCount(), 2);
}

TEST_F(ImageViewKeys, PathCharactersAndShiftRReachTheirCommands) {
    PressChar('[');
    PressChar(']');
    PressChar('[', Qt::ControlModifier);
    PressChar(']', Qt::ControlModifier);
    PressChar('{');
    PressChar('}');
    // Ctrl tells the contrast commands from the radius ones on the same brackets, and the braces
    // reach the tolerance commands.
    EXPECT_EQ(keysHost.pathKeys, (std::vector<UINT>{550, 747, 549, 746, 551, 748}));

    // Shift+R follows the crop entry: nothing without a plain selection,
    // else the image is cropped to it.
    frameCommands.clear();
    Press(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_TRUE(frameCommands.empty());
    EXPECT_EQ(Image().GetCanvasSize().x, kW);
    // The selection is built by hand: 255 inside and 0 outside, over x 50 to 449 and y 100 to 299,
    // so the crop must give 400 by 200.
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(kW, kH));
    mask.FillBits(0);
    for (int y = 100; y < 300; ++y)
        for (int x = 50; x < 450; ++x)
            *mask.GetPixelAddress(x, y) = 255;
    Image().GetSelectionMask().Attach(mask);
    // The mask alone does not count as a selection; state 1 marks it as a plain one, where 2 would
    // be a floating one.
    Image().SetSelectionState(1);
    Press(Qt::Key_R, Qt::ShiftModifier);
    // The window handled the key itself, so nothing was passed on to the frame's handlers.
    EXPECT_TRUE(frameCommands.empty());
    EXPECT_EQ(Image().GetCanvasSize().x, 400);
    EXPECT_EQ(Image().GetCanvasSize().y, 200);
    // The crop is recorded as an undo step, recognised by its label.
    EXPECT_EQ(Image().GetUndoManager().GetCurrentRecord()->m_label, "Crop to Selection");
}

}  // namespace
