// The View menu's bar and palette commands: Hide Tools, Dock All, the
// palette visibility rules, Full Screen, and the layered images' calls.
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <array>
#include <memory>

#include "app/tests/MainFrameTestSupport.h"
#include "common/Placement.h"
#include "common/Settings.h"
#include "common/ui/FlatToolBar.h"
#include "document/ImageLayer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"

namespace {

// Drives the main frame's bar, palette and full-screen commands by key press, menu action and
// command id, then checks widget visibility, the live preferences and the saved settings. The
// fixture owns the palette windows and hands the frame plain pointers to them. Preferences and
// visibility are read back as arrays in the order of this enum, so one index picks the same
// palette in both. The palette command table and the full-screen test build a new frame per case
// and drop the old one before the next. The last tests call the frame directly about clone
// sources, pending image references and child windows.
enum Palette { kUndo, kBrush, kPlugIn, kExif, kLayer };

// Keeps the palettes outside the frame, so that a test can leave one out or destroy it while the
// frame is still running.
class ViewCommandsTest : public MainFrameFixture {
protected:
    // A loaded frame with the five palettes (a missing one stays null).
    CMainFrame* FrameWithPalettes(std::array<bool, 5> exist = {true, true, true, true, true}) {
        CMainFrame* frame = LoadedFrame();
        std::array<C_MiniFloatWnd*, 5> windows{};
        // A slot left out stays null both here and in the array given to the frame, so the two
        // agree on which palettes exist.
        for (size_t i = 0; i < 5; ++i) {
            if (!exist[i])
                continue;
            palettes_[i] = std::make_unique<C_MiniFloatWnd>();
            // Showing a palette must not take activation away from the main window.
            palettes_[i]->setAttribute(Qt::WA_ShowWithoutActivating);
            windows[i] = palettes_[i].get();
        }
        // Passes plain pointers: palettes_ stays the owner, so the windows must be destroyed
        // through it.
        MainFrameTestAccess::SetPalettes(*frame, windows);
        return frame;
    }
    void TearDown() override {
        // The palettes go before the base class tears down. Left to the member's own destructor,
        // they would go only after that.
        for (auto& palette : palettes_)
            palette.reset();
        MainFrameFixture::TearDown();
    }
    // Must list the getters in the order of Palette, because callers index the result with it.
    static std::array<int, 5> Prefs(CMainFrame* frame) {
        return {frame->GetShowUndoHistory(), frame->GetShowBrushPalette(), frame->GetViewPlugInsPalette(),
                frame->GetViewExifPalette(), frame->GetViewLayerPalette()};
    }
    // The null test comes first, so a palette that was never made or is already destroyed counts
    // as not shown.
    std::array<bool, 5> Shown() const {
        std::array<bool, 5> shown{};
        for (size_t i = 0; i < 5; ++i)
            shown[i] = palettes_[i] && palettes_[i]->isVisible();
        return shown;
    }
    // Sends Ctrl+Shift plus the key to the frame, then lets pending events run so that the checks
    // after it see the finished state.
    static void Press(CMainFrame* frame, Qt::Key key) {
        QTest::keyClick(frame, key, Qt::ControlModifier | Qt::ShiftModifier);
        fw::Settle();
    }

    // Indexed by Palette; a null entry means that the palette does not exist.
    std::array<std::unique_ptr<C_MiniFloatWnd>, 5> palettes_;
};

TEST_F(ViewCommandsTest, HideToolsRoundTrip) {
    CMainFrame* frame = FrameWithPalettes({true, true, true, true, false});
    frame->show();
    QWidget* mainBar = frame->GetMainToolBar();
    QWidget* drawBar = frame->GetDrawToolBar();
    QWidget* status = frame->GetStatusBar();
    // One bar is hidden beforehand, to tell restoring the earlier state from simply showing
    // everything again.
    drawBar->hide();
    // All five preferences are on, even for the layer palette that does not exist, so that a
    // preference lost on the way back would show.
    MainFrameTestAccess::SetPalettePrefs(*frame, {1, 1, 1, 1, 1});
    palettes_[kUndo]->show();
    palettes_[kBrush]->show();
    palettes_[kExif]->show();  // the plug-in palette stays hidden; there is no layer palette

    Press(frame, Qt::Key_H);
    ASSERT_TRUE(frame->AreToolsHidden());
    EXPECT_TRUE(mainBar->isHidden());
    EXPECT_TRUE(drawBar->isHidden());
    EXPECT_TRUE(status->isHidden());
    EXPECT_EQ(Shown(), (std::array<bool, 5>{}));
    // Hide Tools sets the live preferences to 0, unlike HidePalettes, which leaves them alone.
    EXPECT_EQ(Prefs(frame), (std::array<int, 5>{0, 0, 0, 0, 0}));
    frame->ShowPalettesPerPreferences();  // nothing while hidden
    EXPECT_EQ(Shown(), (std::array<bool, 5>{}));

    Press(frame, Qt::Key_H);
    EXPECT_FALSE(frame->AreToolsHidden());
    EXPECT_FALSE(mainBar->isHidden());
    EXPECT_TRUE(drawBar->isHidden()) << "hidden before, hidden after";
    EXPECT_FALSE(status->isHidden());
    // The preferences come back as they were before hiding, also for the
    // palettes that were waiting (for an image view) or missing.
    EXPECT_EQ(Prefs(frame), (std::array<int, 5>{1, 1, 1, 1, 1}));
    // Shown again per preferences; the undo palette waits for an image view.
    EXPECT_EQ(Shown(), (std::array<bool, 5>{false, true, true, true, false}));

    // Closing while hidden saves the preferences from before hiding.
    Press(frame, Qt::Key_H);
    // At this point the live preferences are all 0, so a 1 read back below can only come from the
    // values kept before hiding.
    Close(frame);
    // The default of -1 tells a missing entry from a stored 0. The brush preference lies in
    // another section than the other four.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "ShowBrushPalette", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "ViewExifPalette", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "ViewPlugInsPalette", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "ShowUndoHistory", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "ViewLayerPalette", -1), 1);
}

// Takes a bar away from its side: another side for a tool bar, floating for a dock.
void MoveAway(CMainFrame* frame, QWidget* bar, Qt::ToolBarArea other) {
    // QToolBar and QDockWidget are unrelated classes, so at most one cast succeeds. A dock ignores
    // the side given, and any other widget stays where it is.
    if (auto* toolBar = qobject_cast<QToolBar*>(bar))
        frame->addToolBar(other, toolBar);
    else if (auto* dock = qobject_cast<QDockWidget*>(bar))
        dock->setFloating(true);
}

// Puts three bars in the wrong place, runs the menu item and checks that they end up at the top,
// left and right.
TEST_F(ViewCommandsTest, DockAllPutsEachBarAtItsSide) {
    CMainFrame* frame = LoadedFrame();
    frame->show();
    // The colour bar of this build, or a dockable stand-in at its id.
    QWidget* colorBar = FindDlgItem(frame, 536);
    if (!colorBar) {
        auto* dock = new QDockWidget("Color", frame);
        SetDlgCtrlID(dock, 536);
        frame->addDockWidget(Qt::LeftDockWidgetArea, dock);
        colorBar = dock;
    }
    auto* mainBar = frame->GetMainToolBar();
    auto* drawBar = frame->GetDrawToolBar();
    ASSERT_NE(mainBar, nullptr);
    ASSERT_NE(drawBar, nullptr);
    // No bar starts at the side it should end at: the main bar goes from bottom to top, the
    // drawing bar from right to left, and the colour bar from left or floating to right.
    MoveAway(frame, mainBar, Qt::BottomToolBarArea);
    MoveAway(frame, drawBar, Qt::RightToolBarArea);
    MoveAway(frame, colorBar, Qt::LeftToolBarArea);
    drawBar->hide();
    QWidget* status = frame->GetStatusBar();

    QAction* item = frame->FindMenuItem(968);
    ASSERT_NE(item, nullptr);
    // Updates the menu as opening it would, before the item is used: triggering a disabled QAction
    // does nothing, and the test would then fail for the wrong reason.
    frame->UpdateMenu(qobject_cast<QMenu*>(item->parent()));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    fw::Settle();

    EXPECT_EQ(frame->toolBarArea(mainBar), Qt::TopToolBarArea);
    EXPECT_EQ(frame->toolBarArea(drawBar), Qt::LeftToolBarArea);
    EXPECT_TRUE(drawBar->isHidden()) << "docking does not show a hidden bar";
    // Which check applies depends on the kind of colour bar: a tool bar has only an area, while a
    // dock must also have stopped floating.
    if (auto* toolBar = qobject_cast<QToolBar*>(colorBar)) {
        EXPECT_EQ(frame->toolBarArea(toolBar), Qt::RightToolBarArea);
    } else {
        auto* dock = qobject_cast<QDockWidget*>(colorBar);
        ASSERT_NE(dock, nullptr);
        EXPECT_FALSE(dock->isFloating());
        EXPECT_EQ(frame->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    }
    // The status bar must be the same widget as before, not a new one put in its place.
    EXPECT_EQ(frame->GetStatusBar(), status);
    EXPECT_FALSE(status->isHidden());
}

// Toggles the drawing bar twice by key and asks the update handler after each press, so the tick
// must follow the bar in both directions.
TEST_F(ViewCommandsTest, BarCommandsToggleAndCheck) {
    CMainFrame* frame = LoadedFrame();
    frame->show();
    QWidget* drawBar = frame->GetDrawToolBar();
    Press(frame, Qt::Key_D);
    EXPECT_TRUE(drawBar->isHidden());
    CCmdUI ui(558);
    ASSERT_TRUE(frame->OnCmdMsg(558, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_EQ(ui.m_nCheck, 0);
    Press(frame, Qt::Key_D);
    EXPECT_FALSE(drawBar->isHidden());
    // A new CCmdUI is used for the second query, so that nothing set by the first one can be
    // mistaken for an answer.
    CCmdUI again(558);
    frame->OnCmdMsg(558, CN_UPDATE_COMMAND_UI, &again);
    EXPECT_EQ(again.m_nCheck, 1);
    EXPECT_TRUE(again.m_bEnabled);
}

// The palette commands with no image view active (as with a browser window).
struct CommandRow {
    // Printed with a failed check, because all rows share one test body.
    const char* name;
    UINT command;
    Palette palette;
    // False leaves this row's palette null; the other four are still made.
    bool exists;
    // A 1 here also makes the test show the palette first, if it exists.
    int prefBefore;
    int prefAfter;
    bool shownAfter;
};
// With no image view the brush, plug-in and Exif palettes appear at once, while undo and layer
// change their preference but stay hidden. Without its palette, the brush or Exif command still
// flips the preference (0 to 1, 1 to 0), but the plug-in and layer commands leave it as it was (0
// stays 0, 1 stays 1).
const CommandRow kCommandRows[] = {
    {"undo on: the preference only", 980, kUndo, true, 0, 1, false},
    {"undo off hides", 980, kUndo, true, 1, 0, false},
    {"brush on shows", 922, kBrush, true, 0, 1, true},
    {"brush on without the palette", 922, kBrush, false, 0, 1, false},
    {"plug-in on shows", 33299, kPlugIn, true, 0, 1, true},
    {"plug-in without the palette does nothing", 33299, kPlugIn, false, 0, 0, false},
    {"Exif on shows", 33846, kExif, true, 0, 1, true},
    {"Exif off hides", 33846, kExif, true, 1, 0, false},
    {"Exif without the palette: the preference only", 33846, kExif, false, 1, 0, false},
    {"layer on: the preference only", 972, kLayer, true, 0, 1, false},
    {"layer without the palette does nothing", 972, kLayer, false, 1, 1, false},
};

TEST_F(ViewCommandsTest, PaletteCommands) {
    for (const CommandRow& row : kCommandRows) {
        std::array<bool, 5> exist{true, true, true, true, true};
        exist[row.palette] = row.exists;
        CMainFrame* frame = FrameWithPalettes(exist);
        // The other preferences start at 0, so that no other palette is asked for.
        std::array<int, 5> prefs{};
        prefs[row.palette] = row.prefBefore;
        MainFrameTestAccess::SetPalettePrefs(*frame, prefs);
        // An "off" row needs a visible palette to start with, or finding it hidden afterwards
        // would prove nothing.
        if (row.exists && row.prefBefore)
            palettes_[row.palette]->show();
        ASSERT_TRUE(frame->RouteCommand(row.command)) << row.name;
        fw::Settle();
        EXPECT_EQ(Prefs(frame)[row.palette], row.prefAfter) << row.name;
        EXPECT_EQ(Shown()[row.palette], row.shownAfter) << row.name;
        // FrameWithPalettes skips the slots of missing palettes, so a window left from the
        // previous row would stay in its slot and be counted by Shown.
        for (auto& palette : palettes_)
            palette.reset();
        frames_.clear();
    }
}

// The visibility rules with no image view or editor active: a visible undo
// or layer palette is hidden on update; showing per preferences shows the
// brush, plug-in and Exif palettes only; a modal edit blocks the palette
// commands' update handlers.
TEST_F(ViewCommandsTest, VisibilityRules) {
    CMainFrame* frame = FrameWithPalettes();
    // The plug-in preference is off while its neighbours are on, which shows that the preference
    // is obeyed and not just the kind of palette.
    MainFrameTestAccess::SetPalettePrefs(*frame, {1, 1, 0, 1, 1});
    frame->ShowPalettesPerPreferences();
    EXPECT_EQ(Shown(), (std::array<bool, 5>{false, true, false, true, false}));
    // Both are shown by hand, against the rules, to give the update something to hide. The brush
    // and Exif palettes must survive the same call.
    palettes_[kUndo]->show();
    palettes_[kLayer]->show();
    frame->UpdatePaletteVisibility();
    EXPECT_EQ(Shown(), (std::array<bool, 5>{false, true, false, true, false}));
    frame->HidePalettes();
    EXPECT_EQ(Shown(), (std::array<bool, 5>{}));
    EXPECT_EQ(Prefs(frame), (std::array<int, 5>{1, 1, 0, 1, 1})) << "hiding keeps the preferences";

    CCmdUI idle(922);
    frame->OnCmdMsg(922, CN_UPDATE_COMMAND_UI, &idle);
    EXPECT_TRUE(idle.m_bEnabled);
    EXPECT_EQ(idle.m_nCheck, 1);
    CDocument document;
    MainFrameTestAccess::SetModalEdit(*frame, &document, true);
    CCmdUI blocked(922);
    frame->OnCmdMsg(922, CN_UPDATE_COMMAND_UI, &blocked);
    EXPECT_FALSE(blocked.m_bEnabled);
    // The frame was given the address of a local document, so it is cleared before that document
    // goes out of scope.
    MainFrameTestAccess::SetModalEdit(*frame, nullptr, false);

    // Any palette may be gone: its item is neither offered nor ticked, and
    // its preference stays.
    palettes_[kBrush].reset();
    // With two palettes destroyed, the three calls below must cope with empty slots. The Exif
    // palette is shown and hidden again on the way, so the result is all false.
    palettes_[kLayer].reset();
    frame->ShowPalettesPerPreferences();
    frame->UpdatePaletteVisibility();
    frame->HidePalettes();
    EXPECT_EQ(Shown(), (std::array<bool, 5>{}));
    CCmdUI gone(922);
    frame->OnCmdMsg(922, CN_UPDATE_COMMAND_UI, &gone);
    EXPECT_FALSE(gone.m_bEnabled);
    EXPECT_EQ(gone.m_nCheck, 0);
    EXPECT_EQ(frame->GetShowBrushPalette(), 1);
}

TEST_F(ViewCommandsTest, FullScreenRoundTrip) {
    // The second round starts maximised, because the frame has to remember which state to go back
    // to.
    for (bool maximized : {false, true}) {
        CMainFrame* frame = LoadedFrame();
        frame->setGeometry(120, 90, 500, 400);
        // Shown at its normal size first, even when it is maximised next, so that there is a
        // normal rectangle to store and restore.
        frame->showNormal();
        if (maximized)
            frame->showMaximized();
        fw::Settle();
        Press(frame, Qt::Key_F);
        // The two calls differ only in case: the first is the frame's own, the second is Qt's
        // window state. They must agree.
        EXPECT_TRUE(frame->IsFullScreen());
        EXPECT_TRUE(frame->isFullScreen());
        WINDOWPLACEMENT stored{};
        // The placement is already stored on entering full screen, not just on closing. It holds
        // the normal rectangle, left 120 and width 500, not the size of the screen.
        ASSERT_TRUE(LoadWindowPlacementSetting(IDS_KEY_MAIN, stored));
        EXPECT_EQ(stored.flags, maximized ? WPF_RESTORETOMAXIMIZED : 0u);
        EXPECT_EQ(stored.rcNormalPosition.left, 120);
        EXPECT_EQ(stored.rcNormalPosition.right - stored.rcNormalPosition.left, 500);

        Press(frame, Qt::Key_F);
        EXPECT_FALSE(frame->IsFullScreen());
        EXPECT_FALSE(frame->isFullScreen());
        EXPECT_EQ(frame->isMaximized(), maximized);
        // A maximised window's geometry depends on the screen, so exact numbers are compared only
        // in the normal round.
        if (!maximized) {
            EXPECT_EQ(frame->geometry(), QRect(120, 90, 500, 400));
        }
        // Closing in full screen leaves it first: the normal placement is saved.
        Press(frame, Qt::Key_F);
        Close(frame);
        ASSERT_TRUE(LoadWindowPlacementSetting(IDS_KEY_MAIN, stored));
        // The saved state is the one from before full screen, and the top of 90 shows that the
        // normal rectangle was saved in both rounds.
        EXPECT_EQ(stored.showCmd, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        EXPECT_EQ(stored.rcNormalPosition.top, 90) << (maximized ? "maximised" : "normal");
        frames_.clear();
        fw::Settle();
    }
}

TEST_F(ViewCommandsTest, ForgetLayerDropsTheFramesReferences) {
    CMainFrame* frame = FrameWithPalettes();
    C_ImageLayer gone;
    C_ImageLayer kept;
    QWidget window;
    CView view;
    // The unrelated layer comes first: forgetting it must leave both references alone. Forgetting
    // the layer they were made from must then drop both.
    for (C_ImageLayer* deleted : {&kept, &gone}) {
        CloneSourceRecord clone;
        // Both references are made anew in each round from the image of `gone`, so the rounds do
        // not depend on each other.
        frame->MakeCloneSource(clone, &view, gone.GetImage(), 3, 4, 0);
        frame->SetCloneSource(clone);
        CMainFrame::C_ImageRef ref;
        CMainFrame::MakeImageRef(ref, &window, gone.GetImage());
        frame->SetPendingImageRef(ref);
        frame->ForgetLayer(deleted);
        CloneSourceRecord after;
        CMainFrame::C_ImageRef pending;
        const bool same = deleted == &gone;
        EXPECT_EQ(frame->GetCloneSource(after), same ? 0 : 1);
        EXPECT_EQ(frame->GetPendingImageRef(pending), same ? FALSE : TRUE);
    }
}

TEST_F(ViewCommandsTest, DestroyedViewLeavesTheCloneSource) {
    CMainFrame* frame = FrameWithPalettes();
    C_ImageLayer layer;
    CView source;
    CView other;
    // Destroying the other view must keep the source, and destroying the source's own view must
    // clear it, so that the record read back has a null window and image.
    for (CView* destroyed : {&other, &source}) {
        CloneSourceRecord clone;
        frame->MakeCloneSource(clone, &source, layer.GetImage(), 3, 4, 0);
        frame->SetCloneSource(clone);
        frame->OnImageViewDestroyed(destroyed);
        CloneSourceRecord after;
        const bool gone = destroyed == &source;
        EXPECT_EQ(frame->GetCloneSource(after), gone ? 0 : 1);
        EXPECT_EQ(after.window, gone ? nullptr : &source);
        EXPECT_EQ(after.image, gone ? nullptr : layer.GetImage());
    }
    // An editor view going keeps the clone source.
    CloneSourceRecord clone;
    frame->MakeCloneSource(clone, &source, layer.GetImage(), 3, 4, 0);
    frame->SetCloneSource(clone);
    // The same view is passed as in the record, so the source survives because of the kind of
    // notice and not because of a mismatch.
    frame->OnEditorViewDestroyed(&source);
    CloneSourceRecord after;
    EXPECT_EQ(frame->GetCloneSource(after), 1);
}

TEST_F(ViewCommandsTest, ActivateViewFrameRaisesItsFrameAndTheMainWindow) {
    CMainFrame* frame = LoadedFrame();
    frame->show();
    auto* target = new CMDIChildWnd;
    auto* targetView = new CView;
    target->SetView(targetView);
    frame->AddChild(target);
    target->show();
    auto* other = new CMDIChildWnd;
    other->SetView(new CView);
    frame->AddChild(other);
    other->show();
    // An unusual rectangle, so that any move or resize during activation would be noticed.
    target->GetSubWindow()->setGeometry(10, 20, 200, 150);
    // The other child is made active first, or the target might already be active and the call
    // would have nothing to prove.
    frame->MDIActivate(other);
    ASSERT_EQ(frame->MDIGetActive(), other);
    // A separate window takes activation from the main window. Activation arrives through the
    // event loop, so the test waits for it before going on.
    QWidget away;
    away.show();
    away.activateWindow();
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return away.isActiveWindow(); }));

    frame->ActivateViewFrame(targetView);
    EXPECT_EQ(frame->MDIGetActive(), target);
    EXPECT_EQ(target->GetSubWindow()->geometry(), QRect(10, 20, 200, 150)) << "not moved or sized";
    EXPECT_TRUE(fw::RunEventLoopUntil([&] { return frame->isActiveWindow(); }));
    frame->ActivateViewFrame(nullptr);  // nothing to raise
    // A null view must leave the active child as it was.
    EXPECT_EQ(frame->MDIGetActive(), target);
}

}  // namespace
