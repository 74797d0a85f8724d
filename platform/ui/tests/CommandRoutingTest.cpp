/*
 * Sends commands, keys, timers and mouse and posted messages into frame windows and checks which
 * handler each one reaches. A command is offered to the active view, then its document, the
 * template, the child frame, the main frame and the application, and the first one holding a
 * handler runs it. The tests register recording lambdas on those targets, act through menus, keys
 * or messages, let the event loop run and compare the records. Small subclasses of the frames and
 * of CWinApp watch the window procedure, the idle calls and the messages offered to the frame
 * before dispatch.
 */
#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/Accelerators.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timers.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace fw {
namespace {

// Which target of the route ran the command, for each set of targets holding a handler.
TEST_F(FrameworkTest, CommandsRunAtTheFirstTargetOfTheRoute) {
    TestDoc* document = Open();
    ASSERT_NE(document, nullptr);
    TestView* view = ViewOf(document);
    CMDIChildWnd* child = FrameOf(document);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(frame->GetActiveView(), view);

    // The enum, names and targets share one order, so a Target indexes both arrays; a change to
    // one must be made in all three.
    enum Target { View, Doc, Template, Child, Main, App };
    const char* names[] = {"view", "document", "template", "child frame", "main frame", "application"};
    CCmdTarget* targets[] = {view, document, docTemplate_, child, frame.get(), &app};
    struct Case {
        std::vector<Target> holders;
        Target expected;
    };
    // Each row drops the nearest holder of the row before it. With only {Main, App} left, for
    // example, "main frame" must run and "application" must not.
    const Case cases[] = {
        {{View, Doc, Template, Child, Main, App}, View},
        {{Doc, Template, Child, Main, App}, Doc},
        {{Template, Child, Main, App}, Template},
        {{Child, Main, App}, Child},
        {{Main, App}, Main},
        {{App}, App},
    };
    for (const Case& c : cases) {
        // Handlers append rather than assign, so a command that ran at two targets would give
        // "viewdocument" and fail the comparison.
        std::string ran;
        for (Target t : c.holders)
            targets[t]->OnCommandId(ID_TEST_A, [&ran, t, &names] { ran += names[t]; });
        // Chosen from the menu as a user does.
        frame->FindMenuItem(ID_TEST_A)->trigger();
        EXPECT_EQ(ran, names[c.expected]);
        // A null handler removes the entry, so the next row starts clean and the check after the
        // loop finds no handler at all. The removed lambdas also refer to this row's ran, which
        // ends with the iteration.
        for (CCmdTarget* target : targets)
            target->OnCommandId(ID_TEST_A, nullptr);
    }
    // Without any handler nothing runs and the command reports unhandled.
    EXPECT_EQ(SendMessage(frame.get(), WM_COMMAND, ID_TEST_A), 0);
}

TEST_F(FrameworkTest, TheRouteFollowsTheActivatedWindow) {
    TestDoc* first = Open();
    TestDoc* second = Open();
    ASSERT_TRUE(first && second);
    std::vector<std::string> ran;
    first->OnCommandId(ID_TEST_B, [&] { ran.push_back("first"); });
    second->OnCommandId(ID_TEST_B, [&] { ran.push_back("second"); });
    // The frame handles the same id as both documents, but comes after them on the route, so it
    // has its turn only when neither document is open.
    frame->OnCommandId(ID_TEST_B, [&] { ran.push_back("frame"); });

    EXPECT_EQ(frame->GetActiveDocument(), second);  // the newest is active
    FrameOf(first)->MDIActivate();
    Settle();
    EXPECT_EQ(frame->GetActiveDocument(), first);
    EXPECT_EQ(ViewOf(first)->activations.back(), true);
    EXPECT_EQ(ViewOf(second)->activations.back(), false);
    frame->FindMenuItem(ID_TEST_B)->trigger();

    // Closing the active window hands the route to the one left.
    FrameOf(first)->GetSubWindow()->close();
    // Closing a sub-window and activating the next one take events, so the loop has to run before
    // the route is tried again.
    Settle();
    frame->FindMenuItem(ID_TEST_B)->trigger();
    second->OnCloseDocument();
    Settle();
    frame->FindMenuItem(ID_TEST_B)->trigger();
    // One entry for each of the three triggers: the first document while its window is active, the
    // second after that window closes, and the frame once no document is left.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "frame"}));
}

TEST_F(FrameworkTest, RangeHandlersGetTheirIdAndTheRecentFileRangeGoesToTheApplication) {
    std::vector<UINT> ids;
    frame->OnCommandRange(33000, 33009, [&](UINT id) { ids.push_back(id); });
    // Both ends of the range belong to it: 33000 and 33009 arrive, while 32999 and 33010, one step
    // outside, do not.
    for (UINT id : {32999u, 33000u, 33005u, 33009u, 33010u})
        SendMessage(frame.get(), WM_COMMAND, id);
    EXPECT_EQ(ids, (std::vector<UINT>{33000, 33005, 33009}));
    // The test registers nothing for this id, so the true result comes from what the route already
    // provides.
    EXPECT_TRUE(frame->OnCmdMsg(ID_FILE_MRU_FILE1 + 3, CN_COMMAND, nullptr, true));
}

TEST_F(FrameworkTest, OpeningAMenuRunsTheUpdateHandlersOfItsItems) {
    TestDoc* document = Open();
    ViewOf(document)->OnCommandId(ID_TEST_A, [] {});
    frame->OnCommandId(ID_TEST_B, [] {});
    int updates = 0;
    // This update handler is on the document, while the command handler of the same id is on the
    // frame. The item must take the state set here, disabled, although the command itself has a
    // handler further along the route.
    document->OnUpdateCommandUI(ID_TEST_B, [&](CCmdUI* ui) {
        ++updates;
        ui->Enable(FALSE);
        ui->SetCheck(1);
        ui->SetText("Relabelled &B");
    });
    QMenu* file = frame->FindPopup("&File");
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(10, 10));
    Settle();
    QAction* a = frame->FindMenuItem(ID_TEST_A);
    QAction* b = file->actions()[1];
    QAction* none = frame->FindMenuItem(ID_TEST_NONE);
    // Opening the menu once asks each item's update handler once; a second pass would raise the
    // count to 2.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(a->isEnabled());  // a handler and no update handler: enabled
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(b->text().toStdString(), "Relabelled &B");
    EXPECT_FALSE(none->isEnabled());  // nothing handles it
    file->hide();

    // The update handler belongs to the document: with no window open the item follows the frame's handler.
    document->OnCloseDocument();
    Settle();
    file->popup(QPoint(10, 10));
    Settle();
    EXPECT_TRUE(b->isEnabled());
    // The only handler of A was in the view, which went away with its document, so the item is now
    // disabled like one nobody handles.
    EXPECT_FALSE(a->isEnabled());
    file->hide();
}

TEST_F(FrameworkTest, ADisabledCommandDoesNotRun) {
    int ran = 0;
    frame->OnCommandId(ID_TEST_A, [&] { ++ran; });
    bool enabled = false;
    frame->OnUpdateCommandUI(ID_TEST_A, [&](CCmdUI* ui) { ui->Enable(enabled); });
    // The message goes straight to the frame without any menu item in between, so a greyed item
    // cannot be what stops it. The dispatch itself has to ask the update handler, which reads
    // enabled by reference: the first send is refused and the second runs.
    SendMessage(frame.get(), WM_COMMAND, ID_TEST_A);
    enabled = true;
    SendMessage(frame.get(), WM_COMMAND, ID_TEST_A);
    EXPECT_EQ(ran, 1);
}

TEST_F(FrameworkTest, AcceleratorKeysBecomeCommandsOfTheActiveRoute) {
    TestDoc* document = Open();
    TestView* view = ViewOf(document);
    // VK_F1 + 4 is F5, since the function key codes follow one another. Modifiers must match
    // exactly: Ctrl+Shift+F5 fires the last entry, and Ctrl+F5 without Shift fires nothing.
    frame->SetAccelerators(CAcceleratorTable({{FVIRTKEY | FCONTROL, 'A', WORD(ID_TEST_A)},
                                              {FVIRTKEY, VK_DELETE, WORD(ID_TEST_B)},
                                              {FVIRTKEY | FCONTROL | FSHIFT, VK_F1 + 4, WORD(ID_TEST_A)}}));
    std::vector<UINT> ran;
    view->OnCommandId(ID_TEST_A, [&] { ran.push_back(ID_TEST_A); });
    frame->OnCommandId(ID_TEST_B, [&] { ran.push_back(ID_TEST_B); });
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_A);  // no Ctrl: no entry
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(ran, (std::vector<UINT>{ID_TEST_A, ID_TEST_B, ID_TEST_A}));
}

TEST_F(FrameworkTest, CharacterEntriesTakeWhatTheKeyTypesAfterTheVirtualKeys) {
    TestDoc* document = Open();
    TestView* view = ViewOf(document);
    constexpr UINT kEscape = ID_TEST_A + 100, kBracket = ID_TEST_A + 101, kControlBracket = ID_TEST_A + 102,
                   kBrace = ID_TEST_A + 103;
    // Only the first entry has FVIRTKEY and names a key. The others name the character that the
    // key press types, so '{' needs no FSHIFT flag although Shift may be needed to type it.
    frame->SetAccelerators(CAcceleratorTable({{FVIRTKEY, VK_ESCAPE, WORD(kEscape)},
                                              {0, '[', WORD(kBracket)},
                                              {0, 27, WORD(kControlBracket)},
                                              {0, '{', WORD(kBrace)}}));
    std::vector<UINT> ran;
    for (UINT id : {kEscape, kBracket, kControlBracket, kBrace})
        frame->OnCommandId(id, [&ran, id] { ran.push_back(id); });
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);  // types 27 too: the virtual key wins
    QTest::keyClick(view, '[');
    // With Ctrl held, '[' types character 27 (91 & 31), so this matches the entry for 27 and not
    // the one for '['. That entry needs no FCONTROL flag, because the character already carries
    // the effect of Ctrl.
    QTest::keyClick(view, '[', Qt::ControlModifier);
    QTest::keyClick(view, '{');
    QTest::keyClick(view, '[', Qt::AltModifier);  // no entry with Alt
    EXPECT_EQ(ran, (std::vector<UINT>{kEscape, kBracket, kControlBracket, kBrace}));
}

class EditKeepingFrame : public CMDIFrameWnd {
public:
    bool PreTranslateMessage(MSG* msg) override {
        // Answering false before the base class is called keeps its accelerator lookup from seeing
        // the key, which then goes on to the edit as usual. For a null or any other widget the
        // cast gives null and the base class decides.
        if (qobject_cast<QLineEdit*>(msg->hwnd))
            return false;
        return CMDIFrameWnd::PreTranslateMessage(msg);
    }
};

TEST(FrameworkKeys, PreTranslateMessageCanKeepKeysFromTheAccelerators) {
    TestApp();
    EditKeepingFrame frame;
    frame.SetAccelerators(CAcceleratorTable({{FVIRTKEY, VK_DELETE, WORD(ID_TEST_B)}}));
    int ran = 0;
    frame.OnCommandId(ID_TEST_B, [&] { ++ran; });
    auto* edit = new QLineEdit(&frame);
    frame.setCentralWidget(edit);
    frame.show();
    edit->setText("abc");
    edit->setFocus();
    // With the cursor at 0, Delete turns "abc" into "bc", so the text shows that the edit got the
    // key; an accelerator would have left "abc".
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(edit->text().toStdString(), "bc");
    // The same key at another window of the frame is an accelerator.
    auto* other = new QWidget(&frame);
    frame.addDockWidget(Qt::LeftDockWidgetArea, new QDockWidget(&frame));
    other->setFocusPolicy(Qt::StrongFocus);
    QTest::keyClick(other, Qt::Key_Delete);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(edit->text().toStdString(), "bc");
}

TEST(FrameworkKeys, FloatingToolWindowsOfTheFrameReachItsAccelerators) {
    TestApp();
    CMDIFrameWnd frame;
    frame.SetAccelerators(CAcceleratorTable({{FVIRTKEY | FCONTROL, 'Z', WORD(ID_TEST_A)}}));
    int ran = 0;
    frame.OnCommandId(ID_TEST_A, [&] { ++ran; });
    frame.show();
    // On screen this is a separate top-level window, but its parent is the frame, and that link is
    // what brings its keys to the frame's accelerators. The stranger below is the same kind of
    // window without a parent.
    QWidget palette(&frame, Qt::Tool);
    auto* inside = new QWidget(&palette);
    inside->setFocusPolicy(Qt::StrongFocus);
    palette.show();
    QTest::keyClick(inside, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, 1);
    // A control of the palette that takes the key keeps it.
    auto* edit = new QLineEdit(&palette);
    // Ctrl+Z is the undo key of a QLineEdit. Inside the palette the edit's own use of the key
    // comes before the frame's accelerator, without an override of PreTranslateMessage as in
    // EditKeepingFrame.
    edit->setText("ab");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, 1);
    // A window of its own, not the frame's, keeps its keys.
    QWidget stranger(nullptr, Qt::Tool);
    auto* elsewhere = new QWidget(&stranger);
    stranger.show();
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, 1);
}

TEST(FrameworkKeys, VirtualKeysOfQtKeys) {
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        WORD vk;
        BYTE flags;
    };
    // The keypad modifier chooses between two codes for the same Qt key, VK_ADD with it and
    // VK_OEM_PLUS without, but never appears in the flags. Shift changes only the flags: Shift+7
    // is still '7'. VK_F1 + 11 is F12, and a key without a virtual key here, such as Eacute, gives
    // 0.
    const Row rows[] = {
        {Qt::Key_A, Qt::NoModifier, 'A', 0},
        {Qt::Key_7, Qt::ShiftModifier, '7', FSHIFT},
        {Qt::Key_F1, Qt::AltModifier, VK_F1, FALT},
        {Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier, VK_F1 + 11, FCONTROL | FALT},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD, 0},
        {Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS, FSHIFT},
        {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS, 0},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT, 0},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, 0},
        {Qt::Key_Eacute, Qt::NoModifier, 0, 0},
    };
    for (const Row& row : rows) {
        QKeyEvent event(QEvent::KeyPress, row.key, row.mods);
        EXPECT_EQ(VirtualKeyOf(event), row.vk) << row.key;
        EXPECT_EQ(ModifierFlagsOf(event), row.flags) << row.key;
    }
}

TEST_F(FrameworkTest, AnUpdateHandlerMayRemakeABar) {
    auto* first = new CToolBar(frame.get());
    const UINT firstButtons[] = {ID_TEST_A, ID_TEST_B};
    first->SetButtons(firstButtons, 2);
    frame->addToolBar(first);
    auto* second = new CToolBar(frame.get());
    const UINT secondButtons[] = {ID_TEST_NONE};
    second->SetButtons(secondButtons, 1);
    frame->addToolBar(second);
    // Updating A deletes its own bar, as a tool change remakes the options bar.
    QPointer<CToolBar> watched(first);
    frame->OnUpdateCommandUI(ID_TEST_A, [&](CCmdUI* ui) {
        ui->Enable();
        // The QPointer turns null once the bar is gone, so a further call of this handler would
        // delete null, which does nothing.
        delete watched.data();
    });
    // The handler deletes the bar whose buttons are being updated, with the button for B still to
    // come. The update has to notice the loss, leave that bar and go on to the second one.
    frame->OnUpdateFrameUI();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(second->GetButton(0)->isEnabled());  // the other bar is still updated
}

TEST_F(FrameworkTest, IdleUpdateLeavesQtsOwnBarsAlone) {
    // A window of Qt's over the frame, as a print preview's with its bar.
    auto* window = new QDialog(frame.get());
    auto* foreign = new QToolBar(window);
    // This action has no command handler on the route. Were it updated like the ID_TEST_NONE
    // button of the CToolBar, it would end up disabled too.
    QAction* zoom = foreign->addAction(QStringLiteral("Zoom"));
    auto* bar = new CToolBar(frame.get());
    const UINT buttons[] = {ID_TEST_NONE};
    bar->SetButtons(buttons, 1);
    frame->addToolBar(bar);
    frame->OnUpdateFrameUI();
    EXPECT_FALSE(bar->GetButton(0)->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
}

TEST_F(FrameworkTest, IdleUpdatesToolBarButtonsAndStatusPanes) {
    auto* bar = new CToolBar(frame.get());
    // The separator takes an index of its own, so B is button 2 and ID_TEST_NONE is button 3.
    const UINT buttons[] = {ID_TEST_A, ID_SEPARATOR, ID_TEST_B, ID_TEST_NONE};
    bar->SetButtons(buttons, 4);
    frame->addToolBar(bar);
    auto* status = new CStatusBar(frame.get());
    const UINT panes[] = {0, 754, 755};
    status->SetIndicators(panes, 3);
    // Both panes start disabled, and a disabled pane keeps its text but shows none. Only 754 has
    // an update handler to enable it, so "kept" in pane 2 stays stored and hidden.
    status->SetPaneInfo(1, 754, SBPS_DISABLED, 100);
    status->SetPaneInfo(2, 755, SBPS_DISABLED, 100);
    frame->SetStatusBar(status);

    int clicks = 0;
    frame->OnCommandId(ID_TEST_A, [&] { ++clicks; });
    frame->OnCommandId(ID_TEST_B, [] {});
    bool checkB = true;
    frame->OnUpdateCommandUI(ID_TEST_B, [&](CCmdUI* ui) { ui->SetCheck(checkB); });
    frame->OnUpdateCommandUI(754, [](CCmdUI* ui) {
        ui->Enable();
        ui->SetText("12, 34");
    });
    status->SetPaneText(2, "kept");

    // The event loop goes idle.
    RunEventLoopUntil([&] { return bar->GetButton(2)->isChecked(); });
    // The check mark only shows that the buttons have had their turn; running the loop a little
    // longer lets the rest of the idle update reach the panes.
    RunEventLoop(20);
    EXPECT_TRUE(bar->GetButton(0)->isEnabled());
    EXPECT_TRUE(bar->GetButton(2)->isChecked());
    EXPECT_FALSE(bar->GetButton(3)->isEnabled());
    EXPECT_EQ(status->GetShownText(1), "12, 34");
    EXPECT_EQ(status->GetShownText(2), "");  // disabled, no handler: hidden
    EXPECT_EQ(status->GetPaneText(2), "kept");

    // Setting the variable updates nothing by itself. The click on A is the event after which the
    // loop goes idle again, and only then does the update handler of B read the new value.
    checkB = false;
    QTest::mouseClick(bar->GetButton(0), Qt::LeftButton);
    RunEventLoopUntil([&] { return !bar->GetButton(2)->isChecked(); });
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(bar->GetButton(2)->isChecked());
}

TEST_F(FrameworkTest, HoveringAMenuItemShowsItsPromptUntilTheMenuCloses) {
    auto* status = new CStatusBar(frame.get());
    const UINT panes[] = {0};
    status->SetIndicators(panes, 1);
    frame->SetStatusBar(status);
    status->SetPaneText(0, "Ready");
    QMenu* help = frame->FindPopup("&Help");
    help->popup(QPoint(5, 5));
    Settle();
    frame->FindMenuItem(40001)->hover();
    EXPECT_EQ(status->GetShownText(0), "Windows Bitmap (*.bmp,*.dib)");  // cut at the newline
    help->hide();
    Settle();
    // Nothing sets "Ready" a second time, so the prompt must have covered the pane's own text
    // without replacing it.
    EXPECT_EQ(status->GetShownText(0), "Ready");
}

// A frame that keeps WM_CLOSE from its handlers while work runs, as the main frame does.
class BusyFrame : public CMDIFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        // Recorded before the decision below, so a refused WM_CLOSE appears in seen as well.
        seen.push_back(message);
        if (message == WM_CLOSE && jobs > 0) {
            // Returning without the base class is what keeps the window open. The notice is
            // posted, not sent, so its handler runs from the event loop after this call has
            // returned; the 2 arrives there as the reason.
            PostMessage(this, UM_EXIT_BLOCKED, 2, 0);
            return 0;
        }
        return CMDIFrameWnd::WindowProc(message, w, l);
    }
    void OnTimer(std::uintptr_t id) override { ticks.push_back(id); }
    int jobs = 1;
    std::vector<UINT> seen;
    std::vector<std::uintptr_t> ticks;
};

TEST(FrameworkWindowProc, EveryMessagePassesTheWindowProcedureFirst) {
    TestApp();
    BusyFrame frame;
    std::vector<WPARAM> blocked;
    SetMessageHandler(&frame, UM_EXIT_BLOCKED, [&](WPARAM reason, LPARAM) {
        blocked.push_back(reason);
        return LRESULT(0);
    });
    int commands = 0;
    frame.OnCommandId(ID_TEST_A, [&] { ++commands; });
    frame.show();

    frame.close();  // as the window's close button does
    Settle();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(blocked, (std::vector<WPARAM>{2}));

    SendMessage(&frame, WM_COMMAND, ID_TEST_A);
    EXPECT_EQ(commands, 1);
    SetTimer(&frame, 101, 5);
    RunEventLoopUntil([&] { return !frame.ticks.empty(); });
    KillTimer(&frame, 101);
    ASSERT_FALSE(frame.ticks.empty());
    EXPECT_EQ(frame.ticks.front(), 101u);
    // OnTimer is reached through WindowProc, so each tick must have its WM_TIMER in seen. A tick
    // delivered around the procedure would make the two counts differ.
    EXPECT_EQ(std::count(frame.seen.begin(), frame.seen.end(), UINT(WM_TIMER)),
              static_cast<long>(frame.ticks.size()));

    frame.jobs = 0;
    frame.close();
    Settle();
    EXPECT_FALSE(frame.isVisible());
    // Only the first three entries are compared, because the number of WM_TIMER messages after
    // them depends on timing.
    EXPECT_EQ(std::vector<UINT>(frame.seen.begin(), frame.seen.begin() + 3),
              (std::vector<UINT>{WM_CLOSE, UM_EXIT_BLOCKED, WM_COMMAND}));
}

class CountingApp : public CWinApp {
public:
    bool OnIdle(LONG count) override {
        counts.push_back(count);
        CWinApp::OnIdle(count);
        // A true result asks for another call with the next count: with more at 2, counts 0 and 1
        // ask again and 2 ends the round. The result of the base class is dropped, so this
        // comparison alone decides.
        return count < more;
    }
    std::vector<LONG> counts;
    LONG more = 2;
};

TEST(FrameworkIdle, IdleCountsRiseWhileMoreIsAskedAndRestartAfterAnEvent) {
    TestApp();
    CountingApp app;
    // Counting 0, 1, 2 (the third call asks for no more), then quiet until an event.
    RunEventLoopUntil([&] { return app.counts.size() >= 3; });
    // Gives a surplus call, such as one with count 3, the time to appear before the counts are
    // compared.
    RunEventLoop(30);
    ASSERT_GE(app.counts.size(), 3u);
    // Only the last three are compared, since events at start-up may have begun a round earlier
    // and left counts before them.
    EXPECT_EQ(std::vector<LONG>(app.counts.end() - 3, app.counts.end()), (std::vector<LONG>{0, 1, 2}));
    app.counts.clear();
    RunEventLoop(30);
    EXPECT_TRUE(app.counts.empty());
    QWidget window;
    window.show();
    QTest::mouseClick(&window, Qt::LeftButton);
    RunEventLoopUntil([&] { return app.counts.size() >= 3; });
    RunEventLoop(30);
    ASSERT_GE(app.counts.size(), 3u);
    EXPECT_EQ(app.counts.front(), 0);
    EXPECT_EQ(app.counts.back(), 2);
    app.EnableIdle(false);
    app.counts.clear();
    // The same click started a new round above, so with idle calls switched off an empty list
    // shows the effect of the switch and not a lack of events.
    QTest::mouseClick(&window, Qt::LeftButton);
    RunEventLoop(30);
    EXPECT_TRUE(app.counts.empty());
}

// Records what reaches PreTranslateMessage besides keys, taking the messages it is told to.
class WatchingFrame : public CFrameWnd {
public:
    bool PreTranslateMessage(MSG* msg) override {
        // Messages that carry a Qt event are left out of the record; the mouse and posted messages
        // checked below arrive with a null one.
        if (!msg->event)
            seen.push_back({msg->hwnd, msg->message, msg->wParam, msg->lParam});
        // True means the message is used up and its handler does not run. With take at its initial
        // 0, none of the messages sent in the test below match.
        if (msg->message == take)
            return true;
        return CFrameWnd::PreTranslateMessage(msg);
    }
    struct Seen {
        QWidget* hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;
    UINT take = 0;
};

TEST(FrameworkMessages, MouseAndPostedMessagesPassTheFrameFirst) {
    TestApp();
    WatchingFrame frame;
    auto* inner = new QWidget;
    auto* outer = new QWidget;
    inner->setParent(outer);
    inner->setGeometry(10, 10, 50, 50);
    frame.setCentralWidget(outer);
    frame.resize(200, 200);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    int handled = 0;
    SetMessageHandler(&frame, WM_USER + 77, [&](WPARAM, LPARAM) { return LRESULT(++handled); });

    // A press the inner widget ignores reaches the outer one too: one message, at the inner.
    QTest::mousePress(inner, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    QTest::mouseRelease(inner, Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
    QTest::mousePress(inner, Qt::RightButton, Qt::NoModifier, QPoint(1, 2));
    ASSERT_EQ(frame.seen.size(), 3u);
    EXPECT_EQ(frame.seen[0].hwnd, inner);
    EXPECT_EQ(frame.seen[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(frame.seen[0].wParam, MK_LBUTTON | MK_SHIFT);
    // The position is in the inner widget's own coordinates. That widget sits at (10, 10) in the
    // outer one, so a message aimed at the outer would read 15 and 17.
    EXPECT_EQ(GET_X_LPARAM(frame.seen[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(frame.seen[0].lParam), 7);
    EXPECT_EQ(frame.seen[1].message, WM_LBUTTONUP);
    EXPECT_EQ(frame.seen[2].message, WM_RBUTTONDOWN);
    frame.seen.clear();

    // A posted message runs its handler unless the frame takes it first.
    PostMessage(&frame, WM_USER + 77, 3, 4);
    RunEventLoopUntil([&] { return handled == 1; });
    ASSERT_EQ(frame.seen.size(), 1u);
    EXPECT_EQ(frame.seen[0].hwnd, &frame);
    EXPECT_EQ(frame.seen[0].wParam, 3u);
    EXPECT_EQ(frame.seen[0].lParam, 4);
    frame.take = WM_USER + 77;
    PostMessage(&frame, WM_USER + 77);
    // The wait is on seen and not on handled, because a message that the frame takes never raises
    // handled. The extra turn of the loop after it leaves time for a wrong dispatch to show.
    RunEventLoopUntil([&] { return frame.seen.size() == 2; });
    RunEventLoop(20);
    EXPECT_EQ(handled, 1);
    // A message sent at once does not pass the frame.
    SendMessage(&frame, WM_USER + 77);
    EXPECT_EQ(frame.seen.size(), 2u);
}

}  // namespace
}  // namespace fw
