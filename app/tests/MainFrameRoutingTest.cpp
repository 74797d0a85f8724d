// The main frame's window procedure, key filter, timer, cursors, status panes
// and the services it gives the rest of the program.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/tests/MainFrameTestSupport.h"
#include "common/WorkerThread.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timers.h"
#include "resources/HelpContexts.h"

namespace {

// Counts the raise requests that reach the frame's window procedure.
class CountingFrame : public CMainFrame {
public:
    // Counts first and then passes the message on, so the frame still does its normal work and
    // clears the way for the next request.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == UM_RAISE_VIEW)
            ++raises;
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
    int raises = 0;
};

// Lets every queued message arrive, as many rounds as a reposting loop would take.
void DeliverPosted(int rounds = 20) {
    // A single round may leave messages that were posted during it. A fixed number of rounds
    // delivers those too, and still ends if a handler keeps posting to itself.
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// The UM_EXIT_BLOCKED reasons the frame posts to itself.
std::vector<WPARAM> RecordExitBlocked(CMainFrame* frame) {
    // Shared ownership, because the handler stays on the frame after this function returns and may
    // still be called. The caller gets a copy of the reasons recorded so far.
    auto reasons = std::make_shared<std::vector<WPARAM>>();
    SetMessageHandler(frame, UM_EXIT_BLOCKED, [reasons](WPARAM reason, LPARAM) {
        reasons->push_back(reason);
        return LRESULT(0);
    });
    // The close message is sent and handled at once, but the reasons are posted, so the queue has
    // to be emptied before they are read.
    SendMessage(frame, WM_CLOSE);
    DeliverPosted();
    return *reasons;
}

}  // namespace

using MainFrameRouting = MainFrameFixture;

TEST_F(MainFrameRouting, CloseIsRefusedWhileWorkIsPendingWithTheFirstReasonOnly) {
    struct Row {
        const char* name;
        int normal;
        bool ownerView;
        bool modalEdit;
        int jobs;
        std::vector<WPARAM> reasons;  // empty: the window closes
    };
    // The order of the reasons shows in the rows: an open dialog (1) comes before a modal edit
    // (0), which comes before running jobs (2). With normal at 0, the screen saver row closes
    // despite all three.
    const Row rows[] = {
        {"dialog and modal edit", 1, true, true, 0, {1}}, {"dialog", 1, true, false, 2, {1}},
        {"modal edit", 1, false, true, 2, {0}},           {"two jobs", 1, false, false, 2, {2}},
        {"nothing pending", 1, false, false, 0, {}},      {"screen saver", 0, true, true, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a frame of its own, since a close that succeeds leaves the frame being
        // destroyed.
        CMainFrame* frame = MakeFrame(row.normal);
        fw::TestView view;
        fw::TestDoc document;
        if (row.ownerView)
            frame->SetDialogOwnerView(&view);
        if (row.modalEdit)
            MainFrameTestAccess::SetModalEdit(*frame, &document, true);
        for (int i = 0; i < row.jobs; ++i)
            frame->CountRunningJob(1);
        EXPECT_EQ(RecordExitBlocked(frame), row.reasons);
        EXPECT_EQ(frame->IsDestroying(), row.reasons.empty());
        // Jobs do not count here: in the two jobs row the frame refuses to close and is idle all
        // the same.
        EXPECT_EQ(frame->IsIdle(), !row.ownerView && !row.modalEdit);
        // The view and the document are locals of this pass, so the frame must let go of both
        // before they are destroyed.
        frame->SetDialogOwnerView(nullptr);
        MainFrameTestAccess::SetModalEdit(*frame, nullptr, false);
    }
}

TEST_F(MainFrameRouting, JobCountNeverGoesBelowZeroAndEndedJobsLetTheWindowClose) {
    CMainFrame* frame = MakeFrame();
    // An argument of 0 reports a job ended and 1 a job started. Ending one when none runs leaves
    // the count at 0. The next three calls take it to 1, 2 and back to 1.
    frame->CountRunningJob(0);
    EXPECT_EQ(frame->GetRunningJobCount(), 0);
    frame->CountRunningJob(1);
    frame->CountRunningJob(1);
    frame->CountRunningJob(0);
    EXPECT_EQ(frame->GetRunningJobCount(), 1);
    EXPECT_EQ(RecordExitBlocked(frame), std::vector<WPARAM>{2});
    frame->CountRunningJob(0);
    // One end more than there were starts. Had the count dropped to -1, a later job would bring it
    // to 0 and no longer hold the window open.
    frame->CountRunningJob(0);
    EXPECT_EQ(frame->GetRunningJobCount(), 0);
    EXPECT_TRUE(RecordExitBlocked(frame).empty());
    EXPECT_TRUE(frame->IsDestroying());
}

TEST_F(MainFrameRouting, AtMostOneRaiseRequestIsPendingAtATime) {
    auto frame = std::make_unique<CountingFrame>();
    fw::TestView view;  // in no window: raising it can never make it active
    frame->SetDialogOwnerView(&view);
    SendMessage(frame.get(), WM_USER + 0x7F);
    // Sent before the queue has run, so the first request is still waiting and this one must not
    // add another.
    SendMessage(frame.get(), WM_USER + 0x7F);
    DeliverPosted();
    EXPECT_EQ(frame->raises, 1);
    // Handled: the next message may ask again.
    SendMessage(frame.get(), WM_USER + 0x7F);
    DeliverPosted();
    EXPECT_EQ(frame->raises, 2);
    frame->SetDialogOwnerView(nullptr);
    // With no owner view there is nothing to raise, and the count stays at 2.
    SendMessage(frame.get(), WM_USER + 0x7F);
    DeliverPosted();
    EXPECT_EQ(frame->raises, 2);
}

TEST_F(MainFrameRouting, RaiseRestoresTheOwnersMinimisedWindow) {
    CMainFrame* frame = MakeFrame();
    frame->show();
    auto* child = new CMDIChildWnd;
    auto* view = new fw::TestView;
    child->SetView(view);
    frame->AddChild(child);
    child->show();
    // The child has to be minimised for the request to have something to undo, which the assertion
    // after it confirms.
    child->GetSubWindow()->showMinimized();
    ASSERT_TRUE(child->IsIconic());
    frame->SetDialogOwnerView(view);
    SendMessage(frame, WM_USER + 0x7F);
    // The raise is posted rather than carried out inside the send, so the test runs the event loop
    // until it has taken effect.
    EXPECT_TRUE(fw::RunEventLoopUntil([&] { return !child->IsIconic(); }));
    frame->SetDialogOwnerView(nullptr);
}

TEST_F(MainFrameRouting, RaiseMakesTheOwnersWindowActiveAgain) {
    CMainFrame* frame = MakeFrame();
    frame->show();
    auto* owner = new CMDIChildWnd;
    auto* ownerView = new fw::TestView;
    owner->SetView(ownerView);
    frame->AddChild(owner);
    owner->show();
    auto* other = new CMDIChildWnd;
    other->SetView(new fw::TestView);
    frame->AddChild(other);
    other->show();
    // Puts the other window in front, so that the owner becoming active can be credited to the
    // raise.
    frame->MDIActivate(other);
    ASSERT_EQ(frame->MDIGetActive(), other);
    frame->SetDialogOwnerView(ownerView);
    SendMessage(frame, WM_USER + 0x7F);
    EXPECT_TRUE(fw::RunEventLoopUntil([&] { return frame->GetActiveView() == ownerView; }));
    frame->SetDialogOwnerView(nullptr);
}

TEST_F(MainFrameRouting, AClosedOwnersViewNoLongerHoldsTheFrame) {
    CMainFrame* frame = MakeFrame();
    auto* child = new CMDIChildWnd;
    auto* view = new fw::TestView;
    child->SetView(view);
    frame->AddChild(child);
    frame->SetDialogOwnerView(view);
    ASSERT_FALSE(frame->IsIdle());
    // Destroying the subwindow takes the child and its view along. The frame has to forget its
    // pointer by itself, or it would stay busy for good and refuse to close over a view that is
    // gone.
    delete child->GetSubWindow();  // the window goes with its view
    EXPECT_EQ(frame->GetDialogOwnerView(), nullptr);
    EXPECT_TRUE(frame->IsIdle());
    EXPECT_TRUE(RecordExitBlocked(frame).empty());
}

TEST_F(MainFrameRouting, GridToolReportsTheToolChosenBeforeIt) {
    CMainFrame* frame = MakeFrame();
    struct Row {
        int before;
        int reported;
    };
    for (const Row& row : {Row{1906, 1906}, Row{1925, 1925}, Row{300, 300}}) {
        SCOPED_TRACE(row.before);
        frame->SelectTool(row.before);
        // Tool 301 is the grid tool. Choosing it after 1906 makes the frame report 1906, so
        // callers go on seeing the tool that was in use.
        frame->SelectTool(301);
        int tool = 0;
        // Starts as TRUE so that the FALSE expected below must have been written by the call.
        BOOL transform = TRUE;
        int ctrl = 0;
        int shift = 0;
        int alt = 0;
        frame->GetToolAndKeyState(tool, transform, ctrl, shift, alt);
        EXPECT_EQ(tool, row.reported);
        EXPECT_FALSE(transform);
    }
}

TEST_F(MainFrameRouting, EndOfSessionAsksModifiedDocumentsToBeSavedFirst) {
    CWinApp app;
    CMainFrame* frame = MakeFrame();
    // The session query goes through the application's documents, so this frame is made its main
    // window for the length of the test.
    AfxSetMainWnd(frame);
    auto docTemplate = std::make_unique<CMultiDocTemplate>(
        9302, "\nTest\nTest Doc\nTest Files (*.tst)\n.tst\nQv.Test\nTest File",
        [] { return std::make_unique<fw::TestDoc>(); }, [] { return new CMDIChildWnd; },
        [] { return new fw::TestView; });
    CMultiDocTemplate* opener = docTemplate.get();
    app.AddDocTemplate(std::move(docTemplate));
    auto* document = static_cast<fw::TestDoc*>(opener->OpenDocumentFile(""));
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(true);
    document->allowClose = false;  // the user cancels the save
    // One refusal is enough to hold up the end of the session. The document was asked once, and
    // nothing has been closed.
    EXPECT_FALSE(frame->OnQueryEndSession());
    EXPECT_EQ(document->saveAsked, 1);
    document->allowClose = true;
    EXPECT_TRUE(frame->OnQueryEndSession());
    app.CloseAllDocuments();
    fw::Settle();
    // The application object is local to the test, so its documents are closed and the main window
    // is cleared before it goes away.
    AfxSetMainWnd(nullptr);
}

TEST_F(MainFrameRouting, MarchingAntsStepThroughFourPhasesOnTimer101) {
    CMainFrame* frame = MakeFrame();
    std::vector<int> phases;
    // The phase starts at 0 and each tick adds one modulo 4, so five ticks give 1, 2, 3, 0, 1.
    for (int i = 0; i < 5; ++i) {
        frame->OnTimer(101);
        phases.push_back(frame->GetMarchingAntsPhase());
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 0, 1}));
    // A tick of another timer leaves the phase alone.
    frame->OnTimer(7);
    EXPECT_EQ(frame->GetMarchingAntsPhase(), 1);
    // The drawing resources start the real timer; deleting them stops it.
    frame->CreateDrawingResources();
    // The phase stands at 1, so a single real tick is enough to end the wait.
    EXPECT_TRUE(fw::RunEventLoopUntil([&] { return frame->GetMarchingAntsPhase() != 1; }));
    frame->DeleteDrawingResources();
    // KillTimer returns FALSE when there is no such timer, which shows that deleting the resources
    // already stopped it.
    EXPECT_FALSE(KillTimer(frame, 101));
}

TEST_F(MainFrameRouting, MarqueePatternsPaintSetBitsInTheFamilyColourOnYellow) {
    QImage mono(8, 8, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    mono.setPixel(3, 5, 1);
    const QImage red = CMainFrame::MakeMarqueePattern(mono, qRgb(255, 0, 0), qRgb(255, 255, 0));
    ASSERT_EQ(red.size(), QSize(8, 8));
    EXPECT_EQ(red.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(red.pixel(3, 5), qRgb(255, 0, 0));
    // The mirror image of the set pixel (3, 5). It would be red if the pattern were built with
    // rows and columns swapped.
    EXPECT_EQ(red.pixel(5, 3), qRgb(255, 255, 0));
    const QImage blue = CMainFrame::MakeMarqueePattern(mono, qRgb(0, 0, 255), qRgb(255, 255, 0));
    EXPECT_EQ(blue.pixel(3, 5), qRgb(0, 0, 255));
    EXPECT_EQ(blue.pixel(1, 0), qRgb(255, 255, 0));
    // An empty pattern gives an empty image and not a failure.
    EXPECT_TRUE(CMainFrame::MakeMarqueePattern(QImage(), 0, 0).isNull());
}

TEST_F(MainFrameRouting, CursorRowsFollowTheirFlagsAndThePointerPreferences) {
    EXPECT_EQ(CMainFrame::ToolCursorResourceId(0), 1859u);
    EXPECT_EQ(CMainFrame::ToolCursorResourceId(25), 1212u);
    EXPECT_EQ(CMainFrame::ToolCursorResourceId(36), 1522u);
    // The table has rows 0 to 127. The rows just outside it, 128 and -1, give 0 and so name no
    // resource.
    EXPECT_EQ(CMainFrame::ToolCursorResourceId(127), 2840u);
    EXPECT_EQ(CMainFrame::ToolCursorResourceId(128), 0u);
    EXPECT_EQ(CMainFrame::ToolCursorResourceId(-1), 0u);
    for (int row = 0; row < 128; ++row) {
        const bool painting = row == 16 || row == 17 || row == 18 || row == 20 || row == 36 || row == 127;
        EXPECT_EQ(CMainFrame::IsPaintingCursor(row) != 0, painting) << row;
    }
    struct Row {
        int row, brush, paint, other, shown;
    };
    // Row 25 is the precision pointer. A row changes to it when the last preference is set, the
    // row has the other-tool flag and it is not a painting row. Row 109 meets all three and
    // becomes 25, row 26 lacks the flag, and row 16 has it but is a painting row, so both stay.
    const Row rows[] = {
        {3, 0, 1, 0, 3},      // plain preferences keep every row
        {107, 0, 1, 0, 107},  //
        {3, 0, 1, 1, 25},     // other-tool rows take the precision pointer
        {29, 0, 0, 1, 25},    //
        {109, 1, 1, 1, 25},   //
        {117, 0, 1, 1, 25},   //
        {26, 0, 1, 1, 26},    // rows without the other-tool flag stay
        {31, 0, 1, 1, 31},    //
        {112, 0, 1, 1, 112},  //
        {16, 1, 1, 1, 16},    // painting rows are the image view's to change
        {127, 0, 6, 1, 127},  //
        {3, 1, 1, 0, 3},      // the other-tool pointer at normal keeps the row
    };
    for (const Row& r : rows)
        EXPECT_EQ(CMainFrame::ChooseToolCursorRow(r.row, r.brush, r.paint, r.other), r.shown) << r.row;
}

// The other-tool flag of every row, and of none past the table's ends.
TEST_F(MainFrameRouting, OtherToolFlagCoversItsRunsOfRowsExactly) {
    struct Run {
        int first, last;
    };
    // Both ends of a run are included, so rows 26, 31 to 35, 37 to 106, 112 to 115 and 118 to 126
    // must be without the flag.
    const Run runs[] = {{0, 25}, {27, 30}, {36, 36}, {107, 111}, {116, 117}, {127, 127}};
    // Goes one row past either end of the table, where the answer has to be no flag rather than a
    // read outside it.
    for (int row = -1; row <= 128; ++row) {
        bool flagged = false;
        for (const Run& run : runs)
            flagged = flagged || (row >= run.first && row <= run.last);
        EXPECT_EQ(CMainFrame::IsOtherToolCursor(row) != 0, flagged) << row;
    }
}

TEST_F(MainFrameRouting, ToolCursorIsSetInTheClientAreaOnlyAndFallsBackToTheArrow) {
    CMainFrame* frame = MakeFrame();
    QWidget target(frame);
    frame->LoadCursors();
    ASSERT_NE(frame->GetToolCursorHandle(13), nullptr);  // 1442, the move arrows
    // A typed null, used where the call takes a view: the cursor can be chosen without one.
    auto* view = static_cast<CView*>(nullptr);
    // Hit code 2 is the caption and not the client area, so the call declines and leaves the
    // cursor to the window system.
    EXPECT_FALSE(frame->SetToolCursor(2, 13, view));
    EXPECT_TRUE(frame->SetToolCursor(HTCLIENT, 13, view));
    // A bitmap shape means that the loaded picture is in use and not one of the standard cursors.
    EXPECT_EQ(frame->cursor().shape(), Qt::BitmapCursor);
    frame->DestroyToolCursors();
    EXPECT_EQ(frame->GetToolCursorHandle(13), nullptr);
    // The handles are gone but the call still answers TRUE, because it falls back to the arrow.
    // Row 500, outside the table, takes the same path.
    EXPECT_TRUE(frame->SetToolCursor(HTCLIENT, 13, view));
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(frame->SetToolCursor(HTCLIENT, 500, view));
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainFrameRouting, StatusPaneSetsKeepTheMessagePaneAndDisableTheOthers) {
    CMainFrame* frame = MakeFrame();
    frame->SetStatusBar(new CStatusBar(frame));
    struct Pane {
        UINT id;
        int width;
    };
    // Reads the panes back from the bar and checks the styles on the way: pane 0, which carries
    // messages, is enabled and the others are disabled.
    auto panes = [&] {
        std::vector<std::pair<UINT, int>> shown;
        CStatusBar* bar = frame->GetStatusBar();
        for (int i = 0; i < bar->GetCount(); ++i) {
            UINT id = 0;
            UINT style = 0;
            int width = 0;
            bar->GetPaneInfo(i, id, style, width);
            EXPECT_EQ((style & SBPS_DISABLED) != 0, i > 0) << i;
            shown.emplace_back(id, width);
        }
        return shown;
    };
    frame->ShowImageViewPanes();
    EXPECT_EQ(frame->GetStatusIndicatorSet(), 101);
    EXPECT_EQ(panes(),
              (std::vector<std::pair<UINT, int>>{{0, 200}, {754, 100}, {755, 100}, {756, 60}, {750, 80}}));
    frame->ShowBrowserPanes();
    EXPECT_EQ(frame->GetStatusIndicatorSet(), 103);
    EXPECT_EQ(panes(), (std::vector<std::pair<UINT, int>>{{0, 200}, {752, 160}, {751, 110}, {753, 110}}));
    // The ids and widths are parallel arrays, and the count passed with them has to match the
    // length of both.
    const UINT ids[] = {0, 760};
    const int widths[] = {150, 40};
    frame->SetStatusIndicators(7, 2, ids, widths);
    EXPECT_EQ(frame->GetStatusIndicatorSet(), 7);
    EXPECT_EQ(panes(), (std::vector<std::pair<UINT, int>>{{0, 150}, {760, 40}}));
}

TEST_F(MainFrameRouting, AcceleratorsSkipImageWindowsFromEditsAndAllKeysInSaverMode) {
    static constexpr UINT kFrameCommand = 41001;
    static constexpr UINT kChildCommand = 41002;
    struct Row {
        const char* name;
        int normal;
        bool typing;
        std::vector<UINT> commands;
    };
    const Row rows[] = {
        {"view has the focus", 1, false, {kChildCommand, kFrameCommand}},
        {"edit has the focus", 1, true, {kFrameCommand}},
        {"screen saver", 0, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMainFrame* frame = MakeFrame(row.normal);
        auto commands = std::make_shared<std::vector<UINT>>();
        // Ctrl+J belongs to the frame and Ctrl+K to the child window. Which commands arrive shows
        // which of the two tables was consulted.
        frame->SetAccelerators(CAcceleratorTable({{FVIRTKEY | FCONTROL, 'J', kFrameCommand}}));
        SetCommandHandler(frame, kFrameCommand, 1, [commands] { commands->push_back(kFrameCommand); });
        auto* child = new CMDIChildWnd;
        auto* view = new fw::TestView;
        child->SetView(view);
        child->SetAccelerators(CAcceleratorTable({{FVIRTKEY | FCONTROL, 'K', kChildCommand}}));
        // The child's keys reach the main frame, whose route asks the active child first.
        child->OnCommandId(kChildCommand, [commands] { commands->push_back(kChildCommand); });
        frame->AddChild(child);
        // A child of the frame itself and not of the image window, so typing in it must not set
        // off the image window's keys.
        auto* edit = new QLineEdit(frame);
        frame->show();
        child->show();
        frame->MDIActivate(child);
        // The cast gives both branches the same type, QWidget*, as the conditional expression
        // needs.
        QWidget* focus = row.typing ? static_cast<QWidget*>(edit) : view;
        QTest::keyClick(focus, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_J, Qt::ControlModifier);
        // K is pressed before J, so with the view in focus the child's command comes first. In the
        // edit Ctrl+K is dropped and Ctrl+J still works. In saver mode neither arrives.
        EXPECT_EQ(*commands, row.commands);
    }
}

TEST_F(MainFrameRouting, ControlKeysStepThroughAndCloseTheImageWindows) {
    CMainFrame* frame = MakeFrame();
    std::vector<CMDIChildWnd*> children;
    for (int i = 0; i < 3; ++i) {
        auto* child = new CMDIChildWnd;
        child->SetView(new fw::TestView);
        frame->AddChild(child);
        child->show();
        children.push_back(child);
    }
    frame->show();
    frame->MDIActivate(children[0]);
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The active view is looked up for each press, because the previous key may have changed
        // which window is active.
        QTest::keyClick(frame->MDIGetActive()->GetActiveView(), key, modifiers);
        fw::Settle();
    };
    press(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(frame->MDIGetActive(), children[1]);
    press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(frame->MDIGetActive(), children[0]);
    press(Qt::Key_F4, Qt::ControlModifier);
    // Closing is not finished when the key press returns, so the test waits until two of the three
    // windows are left.
    EXPECT_TRUE(fw::RunEventLoopUntil([&] { return frame->GetChildren().size() == 2; }));
    EXPECT_NE(frame->MDIGetActive(), nullptr);
}

TEST_F(MainFrameRouting, ServicesAnswerFromTheFramesOwnState) {
    CMainFrame* frame = MakeFrame();
    EXPECT_EQ(CMainFrame::GetLayerStreamVersion(), 512);
    // The drawing colours are kept blue in the low byte.
    MainFrameTestAccess::SetTrueColors(*frame, 0x0000FF, 0x123456);
    // RGB() puts red in the low byte, so the getters swap the outer bytes. The stored 0x0000FF is
    // pure blue, and 0x123456 splits into red 0x12, green 0x34 and blue 0x56.
    EXPECT_EQ(frame->GetForegroundColor(), RGB(0, 0, 255));
    EXPECT_EQ(frame->GetBackgroundColor(), RGB(0x12, 0x34, 0x56));

    MainFrameTestAccess::SetFontNames(*frame, {"Alpha Sans", "Beta Serif", "Gamma Mono"});
    QComboBox combo;
    frame->FillFontCombo(&combo, "Beta Serif");
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText().toStdString(), "Beta Serif");
    // Filling again replaces the old entries, so the count stays at 3. The name differs in case,
    // matches nothing, and the selection falls back to the first entry.
    frame->FillFontCombo(&combo, "beta serif");  // exact names only
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 0);

    // A face that is not installed shows as the family drawn in its place.
    const QString drawnWith = QFontInfo(QFont("Quorvista Missing Face")).family();
    // The substitute family is placed second, so index 1 shows a real match and cannot be confused
    // with the fallback to index 0.
    MainFrameTestAccess::SetFontNames(*frame, {"Alpha Sans", drawnWith.toStdString(), "Gamma Mono"});
    frame->FillFontCombo(&combo, "Quorvista Missing Face");
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(MainFrameRouting, TitleNamesTheActiveDocument) {
    CMainFrame* frame = MakeFrame();
    frame->show();
    // The title is rebuilt in the frame's update pass, so it is called by hand before each check.
    frame->OnUpdateFrameUI();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Quorvista 2006");
    fw::TestDoc document;
    document.SetTitle("Beach.jpg");
    auto* child = new CMDIChildWnd;
    auto* view = new fw::TestView;
    document.AddView(view);
    child->SetView(view);
    frame->AddChild(child);
    child->show();
    frame->MDIActivate(child);
    EXPECT_TRUE(fw::RunEventLoopUntil([&] { return frame->MDIGetActive() == child; }));
    frame->OnUpdateFrameUI();
    EXPECT_EQ(frame->windowTitle().toStdString(), "Quorvista 2006 - Beach.jpg");
    // The document is local while the view belongs to the child window and outlives it, so the two
    // are separated first.
    document.RemoveView(view);
}

namespace {

// A job that runs until it is let go.
class HeldJob : public C_WorkerThread {
public:
    // The release must come before the wait, since Run looks at nothing else and would keep the
    // wait from ending. It has to happen in this destructor, while the flag and the overridden Run
    // still exist.
    ~HeldJob() override {
        release = true;
        StopAndWait();
    }
    // Written by the test's thread and read by the worker, hence atomic.
    std::atomic<bool> release{false};

protected:
    int Run() override {
        while (!release)
            std::this_thread::yield();
        return 0;
    }
};

}  // namespace

TEST_F(MainFrameRouting, JobThreadsAreCountedByTheFrameWhileTheyAreHeld) {
    CMainFrame* frame = MakeFrame();
    // The host is shared by the whole program, so the earlier one is kept and put back at the end
    // for later tests.
    C_JobThreadHost* previous = SetJobThreadHost(frame);
    {
        HeldJob job;
        ASSERT_EQ(job.Start(), 1);
        // Starting a job that already runs reports success, but the frame still counts a single
        // job.
        EXPECT_EQ(job.Start(), 1);
        EXPECT_EQ(frame->GetRunningJobCount(), 1);
        EXPECT_EQ(RecordExitBlocked(frame), std::vector<WPARAM>{2});
        job.release = true;
        // Once the wait returns, the thread has ended and the frame's count has dropped, so both
        // can be checked without polling.
        job.WaitForEnd();
        EXPECT_EQ(job.IsRunning(), 0);
        EXPECT_EQ(frame->GetRunningJobCount(), 0);
    }
    // The job's destructor stops and waits again. Doing so for a job that has already ended must
    // not lower the count a second time.
    EXPECT_EQ(frame->GetRunningJobCount(), 0);
    EXPECT_TRUE(RecordExitBlocked(frame).empty());
    SetJobThreadHost(previous);
}

TEST_F(MainFrameRouting, HelpCancelsModesAndF1AsksForTheFramesContext) {
    CMainFrame* frame = LoadedFrame();
    QWidget child(frame);
    int cancels = 0;
    SetMessageHandler(&child, WM_CANCELMODE, [&](WPARAM, LPARAM) {
        ++cancels;
        return LRESULT(0);
    });
    // Asking for help first sends WM_CANCELMODE to the child, so a capture or a mode in progress
    // ends before help takes over.
    SendMessage(frame, UM_HELP_CONTEXT, 1954);
    EXPECT_EQ(cancels, 1);

    std::vector<WPARAM> contexts;
    // From here on this handler takes the frame's help requests and records them in place of the
    // usual response.
    SetMessageHandler(frame, UM_HELP_CONTEXT, [&](WPARAM context, LPARAM) {
        contexts.push_back(context);
        return LRESULT(0);
    });
    frame->show();
    QTest::keyClick(frame, Qt::Key_F1);
    QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);  // not plain F1
    DeliverPosted();
    // A single entry: plain F1 asked once, and Shift+F1 added nothing.
    EXPECT_EQ(contexts, std::vector<WPARAM>{frame->GetActiveHelpContext()});
    EXPECT_EQ(frame->GetActiveHelpContext(), HID_MAIN_WINDOW);
}

TEST_F(MainFrameRouting, PaletteMessagesAreRelayedToEveryDescendant) {
    CMainFrame* frame = MakeFrame();
    QWidget outer(frame);
    QWidget inner(&outer);
    std::vector<std::pair<WPARAM, LPARAM>> heard;
    // One widget is a child of the frame and the other a grandchild, so the relay has to go below
    // the first level.
    for (QWidget* w : {&outer, &inner}) {
        SetMessageHandler(w, WM_USER, [&](WPARAM window, LPARAM message) {
            heard.emplace_back(window, message);
            return LRESULT(0);
        });
    }
    EXPECT_EQ(SendMessage(frame, WM_QUERYNEWPALETTE), TRUE);
    SendMessage(frame, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(&outer));
    // The relayed WM_USER carries the window in wParam and the original message number in lParam.
    // A palette query names no window, so it has 0, while a palette change passes on the window
    // that caused it. Each message appears twice, once for each widget.
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{0, 0x30F},
                                                             {0, 0x30F},
                                                             {reinterpret_cast<WPARAM>(&outer), 0x311},
                                                             {reinterpret_cast<WPARAM>(&outer), 0x311}};
    EXPECT_EQ(heard, expected);
}

TEST_F(MainFrameRouting, SystemColourChangeRemakesTheButtonBrushes) {
    CMainFrame* frame = MakeFrame();
    frame->CreateDrawingResources();
    // The palette belongs to the whole application. The brush colours are copied and the original
    // put back before they are checked, so later tests start from the usual colours.
    const QPalette original = QApplication::palette();
    EXPECT_EQ(frame->GetButtonFaceBrush().color(), original.color(QPalette::Button));
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(10, 20, 30));
    changed.setColor(QPalette::Dark, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    // Lets the palette change event reach the frame, which is when it makes the brushes again.
    fw::Settle();
    const QColor face = frame->GetButtonFaceBrush().color();
    const QColor shadow = frame->GetButtonShadowBrush().color();
    QApplication::setPalette(original);
    fw::Settle();
    EXPECT_EQ(face, QColor(10, 20, 30));
    EXPECT_EQ(shadow, QColor(1, 2, 3));
    // TRUE means that a timer was running, so remaking the drawing resources restarts the marching
    // ants as well.
    EXPECT_TRUE(KillTimer(frame, 101));  // made again with the brushes
}

TEST_F(MainFrameRouting, BarSpinAndCheckReachTheDrawOptionsBarsControls) {
    CMainFrame* frame = MakeFrame();
    frame->SetBarSpin(900, 901, 0, 10, 5);  // no bar: nothing happens
    frame->SetBarCheck(902, 1);
    auto* bar = new QWidget(frame);
    // The bar is found by its control id, so a plain widget with id 969 can stand in for the draw
    // options bar.
    SetDlgCtrlID(bar, 969);
    auto* edit = new QLineEdit(bar);
    SetDlgCtrlID(edit, 900);
    auto* spin = new C_SpinSliderCtrl(bar);
    SetDlgCtrlID(spin, 901);
    auto* check = new QCheckBox(bar);
    SetDlgCtrlID(check, 902);
    // A negative minimum and position, to show that the sign survives both in the edit's text and
    // in the spin's range.
    frame->SetBarSpin(900, 901, -20, 40, -7);
    EXPECT_EQ(edit->text().toStdString(), "-7");
    int minimum = 0;
    int maximum = 0;
    spin->GetRange(minimum, maximum);
    EXPECT_EQ(minimum, -20);
    EXPECT_EQ(maximum, 40);
    EXPECT_EQ(spin->GetPos(), -7);
    frame->SetBarCheck(902, 1);
    EXPECT_TRUE(check->isChecked());
    frame->SetBarCheck(902, 0);
    EXPECT_FALSE(check->isChecked());
    frame->SetBarSpin(903, 901, 0, 100, 60);  // no such edit: the spin still moves
    EXPECT_EQ(spin->GetPos(), 60);
}

TEST_F(MainFrameRouting, ButtonPicturesTakeTheSystemColours) {
    // Four distinct colours that do not occur among the drawn ones, so each mapped pixel tells
    // which role it took.
    QPalette palette;
    palette.setColor(QPalette::ButtonText, QColor(1, 1, 1));
    palette.setColor(QPalette::Dark, QColor(2, 2, 2));
    palette.setColor(QPalette::Button, QColor(3, 3, 3));
    palette.setColor(QPalette::Light, QColor(4, 4, 4));
    struct Row {
        QRgb drawn;
        QRgb shown;
    };
    const Row rows[] = {
        {qRgb(0, 0, 0), qRgb(1, 1, 1)},       {qRgb(128, 128, 128), qRgb(2, 2, 2)},
        {qRgb(192, 192, 192), qRgb(3, 3, 3)}, {qRgb(255, 255, 255), qRgb(4, 4, 4)},
        {qRgb(255, 0, 0), qRgb(255, 0, 0)},   {qRgb(127, 128, 128), qRgb(127, 128, 128)},
    };
    // One pixel for each row of the table, in a 24 bit format that keeps the drawn colours exact.
    QImage picture(static_cast<int>(std::size(rows)), 1, QImage::Format_RGB888);
    for (size_t i = 0; i < std::size(rows); ++i)
        picture.setPixel(static_cast<int>(i), 0, rows[i].drawn);
    // A colour is replaced on an exact match: black, the two greys and white take the system's
    // colours, while red and (127, 128, 128), one step off the dark grey, pass through unchanged.
    const QImage mapped = CMainFrame::MapToSystemColors(picture, palette);
    ASSERT_EQ(mapped.size(), picture.size());
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(mapped.pixel(static_cast<int>(i), 0), rows[i].shown) << i;
    // A null picture comes back as a null picture.
    EXPECT_TRUE(CMainFrame::MapToSystemColors(QImage(), palette).isNull());
}
