// The browser window: its layout settings, the proportions of its panes, the
// pane ring, Refresh and the commands of its frame, through real keys and
// mouse drags on a browser opened by its template.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QSplitterHandle>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/BrowseTemplate.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/FileAndThumb.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/PathEditView.h"
#include "browser/ui/ThumbView.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "common/Settings.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/ViewIds.h"

namespace {

// One integer setting, as the tests store it before a window opens.
struct Stored {
    const char* key;
    int value;
};

// Writes into the same settings section that Read looks in. It has to run before the frame is
// made, since the frame reads its layout then.
void Store(std::initializer_list<Stored> values) {
    for (const Stored& s : values)
        WriteSettingIntNamed(IDS_SEC_WINDOWS, s.key, s.value);
}

// -1 stands for a key that was not written. The values tested here are sizes and flags of 0 or
// more, so the two cannot be confused.
int Read(const char* key) {
    return ReadSettingIntNamed(IDS_SEC_WINDOWS, key, -1);
}

class BrowseFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before the first widget is made.
        TestApp();
        host.view = 3;  // list: no thumbnails to wait for
        host.addToRecentFolders = false;
        host.applicationWindow = true;
        // The host is global, so the one in place before is kept and put back by TearDown.
        previousHost = SetBrowserHost(&host);
        // Answers each message box with OK at once and notes its string id, so no box waits for a
        // user and a test can check which ones came up.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
        folder = env.Dir("photos").string();
        host.defaultFolder = folder;
        main = std::make_unique<CMDIFrameWnd>();
        AfxSetMainWnd(main.get());
        main->resize(1100, 800);
        main->show();
        main->activateWindow();
        // The pane tests depend on keyboard focus, which Qt gives to widgets of the active window.
        // A failure here skips the test's body, yet TearDown still runs, with browserTemplate
        // null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        browserTemplate = std::make_unique<C_BrowseTemplate>();
    }
    void TearDown() override {
        browserTemplate.reset();
        // Outside an event loop Qt does not carry out deleteLater by itself. Deletions still
        // waiting are done here, while the main window exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        AfxSetMainWnd(nullptr);
        // The responder captured this fixture and must not outlive it.
        SetMessageBoxResponder(nullptr);
        SetBrowserHost(previousHost);
    }

    // A browser on the photos folder, its frame of the size given.
    CKZBrowseDoc* Open(int width = 800, int height = 600) {
        auto* document = dynamic_cast<CKZBrowseDoc*>(browserTemplate->OpenDocumentFile({}));
        if (!document)
            return nullptr;
        document->FindViews();
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // with a result cannot do.
        EXPECT_TRUE(document->BrowseTo(folder));
        CKZBrowseFrame* browseFrame = FrameOf(document);
        // The exact size below needs a window that is neither maximized nor minimized.
        browseFrame->GetSubWindow()->showNormal();
        // A first, rough size, from which the border can be measured. For 800 by 600 the
        // sub-window becomes 820 by 640; should the frame then be 808 by 610, the border is 12 by
        // 30 and the second resize asks for 812 by 630.
        browseFrame->GetSubWindow()->resize(width + 20, height + 40);
        // The sub-window's border and caption: the frame itself gets the size asked for.
        const QSize border = browseFrame->GetSubWindow()->size() - browseFrame->size();
        browseFrame->GetSubWindow()->resize(QSize(width, height) + border);
        // Lets the events posted by the resizes run before a test measures anything.
        QCoreApplication::processEvents();
        return document;
    }
    // Finds the frame through the folder tree, one of its panes, so it needs a document whose
    // views are open.
    static CKZBrowseFrame* FrameOf(CKZBrowseDoc* document) {
        return dynamic_cast<CKZBrowseFrame*>(document->GetFolderTree()->GetParentFrame());
    }
    static void Close(CKZBrowseDoc* document) {
        // Closing saves the layout. The deletions it leaves pending are carried out at once, so
        // the next step starts without the old window.
        document->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Asks the frame for a command's state as a menu would before it opens, and returns it for the
    // test to read m_bEnabled and m_nCheck.
    static CCmdUI Update(CKZBrowseFrame* frame, UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(frame, true);
        return ui;
    }
    // Runs a command as the menu or the keys do: through the MDI frame's route.
    void Command(UINT id) { SendMessage(main.get(), WM_COMMAND, id); }

    // Constructed before SetUp runs, which already needs it for the photos folder.
    TestEnv env;
    PaneTestHost host;
    C_BrowserHost* previousHost = nullptr;
    // The string ids of the message boxes shown, oldest first.
    std::vector<UINT> boxes;
    std::string folder;
    std::unique_ptr<CMDIFrameWnd> main;
    std::unique_ptr<C_BrowseTemplate> browserTemplate;
};

// ---- Settings read when the frame is made ----

struct LayoutRow {
    const char* name;
    std::vector<Stored> stored;
    // In the order browserW, browserH, folderW, thumbH for the stacked layout, then browseWS,
    // browseHS, folderWS, fileWS, thumbWS for side by side.
    CKZBrowseFrame::Layout expected;
};

// The stacked and the side-by-side values are checked as two groups, and one bad value resets its
// whole group. With FolderWS 9 the valid BrowseWS 900 goes back to 1000 too. A rejected
// side-by-side group gets ThumbWS 300, while one with nothing stored starts at 400.
TEST_F(BrowseFrameTest, LayoutSettingsAreCheckedGroupByGroup) {
    // The valid row adds up to 200 + 250 + 440 = 890, within its 900; the next has 300 + 300 + 301
    // = 901 and fails by one. In the last row a 32-bit sum would wrap: 2147483647 twice gives -2,
    // and 10 more gives 8, which would pass as less than 2999.
    const LayoutRow rows[] = {
        {"nothing stored", {}, {1000, 1000, 300, 700, 1000, 1000, 300, 300, 400}},
        {"valid values kept",
         {{"BrowserW", 800},
          {"BrowserH", 600},
          {"FolderW", 200},
          {"ThumbH", 300},
          {"BrowseWS", 900},
          {"BrowseHS", 700},
          {"FolderWS", 200},
          {"FileWS", 250},
          {"ThumbWS", 440}},
         {800, 600, 200, 300, 900, 700, 200, 250, 440}},
        {"widths past BrowseWS reset ThumbWS to 300",
         {{"BrowseWS", 900}, {"BrowseHS", 700}, {"FolderWS", 300}, {"FileWS", 300}, {"ThumbWS", 301}},
         {1000, 1000, 300, 700, 1000, 1000, 300, 300, 300}},
        {"BrowseWS past 2999",
         {{"BrowseWS", 3000}, {"FolderWS", 300}, {"FileWS", 300}, {"ThumbWS", 300}},
         {1000, 1000, 300, 700, 1000, 1000, 300, 300, 300}},
        {"a side-by-side width below 10",
         {{"BrowseWS", 900}, {"FolderWS", 9}},
         {1000, 1000, 300, 700, 1000, 1000, 300, 300, 300}},
        {"stacked: BrowserW of 10",
         {{"BrowserW", 10}, {"BrowserH", 600}, {"FolderW", 5}, {"ThumbH", 300}},
         {1000, 1000, 300, 700, 1000, 1000, 300, 300, 400}},
        {"stacked: FolderW not below BrowserW",
         {{"BrowserW", 800}, {"BrowserH", 600}, {"FolderW", 800}, {"ThumbH", 300}},
         {1000, 1000, 300, 700, 1000, 1000, 300, 300, 400}},
        {"stacked: ThumbH below 10",
         {{"BrowserW", 800}, {"BrowserH", 600}, {"FolderW", 200}, {"ThumbH", 9}},
         {1000, 1000, 300, 700, 1000, 1000, 300, 300, 400}},
        {"huge widths do not wrap round",
         {{"BrowseWS", 2999}, {"FolderWS", 2147483647}, {"FileWS", 2147483647}, {"ThumbWS", 10}},
         {1000, 1000, 300, 700, 1000, 1000, 300, 300, 300}},
    };
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        // New settings for each row. Otherwise the BrowserW 800 of the second row would still be
        // there in the third, which expects the default 1000.
        TestEnv fresh;
        // One by one, because a vector does not convert to the initializer list that Store takes.
        for (const Stored& s : row.stored)
            Store({s});
        // Made after the values are stored. The constructor alone reads and checks them, so the
        // frame is neither shown nor given a document.
        const CKZBrowseFrame frame;
        const CKZBrowseFrame::Layout& l = frame.GetLayout();
        const CKZBrowseFrame::Layout& e = row.expected;
        // Compared as whole groups, so a failure prints all the numbers of the group at once.
        EXPECT_EQ(std::vector<int>({l.browserW, l.browserH, l.folderW, l.thumbH}),
                  std::vector<int>({e.browserW, e.browserH, e.folderW, e.thumbH}));
        EXPECT_EQ(std::vector<int>({l.browseWS, l.browseHS, l.folderWS, l.fileWS, l.thumbWS}),
                  std::vector<int>({e.browseWS, e.browseHS, e.folderWS, e.fileWS, e.thumbWS}));
    }
}

// ---- Proportions ----

TEST_F(BrowseFrameTest, SideBySideDefaultsAreScaledToTheFrame) {
    CKZBrowseDoc* document = Open(800, 600);
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    ASSERT_TRUE(frame->IsCreated());
    // The pixel numbers below hold for this width and no other.
    ASSERT_EQ(frame->width(), 800);
    // Sent, not posted: the proportions are applied when the call returns.
    Command(ID_AUTO_FIT);
    CFileAndThumb* fileAndThumb = frame->GetFileAndThumb();
    EXPECT_EQ(fileAndThumb->orientation(), Qt::Horizontal);
    EXPECT_EQ(fileAndThumb->widget(0), document->GetFileList());
    EXPECT_EQ(fileAndThumb->widget(1), document->GetThumbView());
    // 300 : 300 : 400 of 1000 pixels
    EXPECT_EQ(frame->GetFolderSplitter()->sizes()[0], 240);
    EXPECT_EQ(fileAndThumb->sizes()[1], 320);
    // The folder tree has 800 * 300 / 1000 = 240 and the preview 800 * 400 / 1000 = 320. The list
    // gets the other 240 less the splitter bars, whose width depends on the style, so a lower
    // bound is tested.
    EXPECT_GE(fileAndThumb->sizes()[0], 200);
    Close(document);
}

TEST_F(BrowseFrameTest, StackedProportionsAreScaledToTheFrame) {
    // BrowseSingleRow 0 chooses the stacked layout. The stored sizes differ from the frame's 800
    // by 600, so the test sees scaling and not a plain copy.
    Store({{"BrowseSingleRow", 0}, {"BrowserW", 1000}, {"BrowserH", 800}, {"FolderW", 250}, {"ThumbH", 400}});
    CKZBrowseDoc* document = Open(800, 600);
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    Command(ID_AUTO_FIT);
    CFileAndThumb* fileAndThumb = frame->GetFileAndThumb();
    EXPECT_EQ(fileAndThumb->orientation(), Qt::Vertical);
    // Stacked, the preview comes first, above the list; side by side it comes second.
    EXPECT_EQ(fileAndThumb->widget(0), document->GetThumbView());
    EXPECT_EQ(fileAndThumb->widget(1), document->GetFileList());
    // 200 pixels for the tree, scaled by width. The preview's height is scaled by height instead:
    // 600 * 400 / 800 = 300.
    EXPECT_EQ(frame->GetFolderSplitter()->sizes()[0], 800 * 250 / 1000);
    EXPECT_EQ(fileAndThumb->sizes()[0], 600 * 400 / 800);
    Close(document);
}

// Drags the handle of the splitter by dx, dy with the mouse.
void DragHandle(QSplitter* splitter, int dx, int dy) {
    // Handle 1 lies between the first two widgets; Qt keeps handle 0 hidden.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Built by hand so that it carries the left button as held down; the splitter handle ignores a
    // move without it.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, dy)),
                     handle->mapToGlobal(start + QPoint(dx, dy)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, dy));
}

// Follows one layout through its whole life: a drag changes the panes, its end records them in the
// frame, closing writes them to the settings, and the next window starts from them.
TEST_F(BrowseFrameTest, TheEndOfADragRecordsTheProportionsAndClosingSavesThem) {
    CKZBrowseDoc* document = Open(800, 600);
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    Command(ID_AUTO_FIT);
    const int folderBefore = frame->GetFolderSplitter()->sizes()[0];
    DragHandle(frame->GetFolderSplitter(), 40, 0);
    const int folderAfter = frame->GetFolderSplitter()->sizes()[0];
    // An exact step shows that no minimum size stopped the bar; the checks after it rely on that.
    ASSERT_EQ(folderAfter, folderBefore + 40);
    EXPECT_EQ(frame->GetLayout().folderWS, folderAfter);
    // The frame's own size is recorded with the pane widths. The widths are now pixels of an 800
    // wide frame, no longer parts of 1000.
    EXPECT_EQ(frame->GetLayout().browseWS, 800);
    EXPECT_EQ(frame->GetLayout().browseHS, 600);

    // The list-and-preview bar: its own drag end records too.
    const int thumbBefore = frame->GetFileAndThumb()->sizes()[1];
    // The preview is on the right, so moving the bar 30 to the left makes it 30 wider.
    DragHandle(frame->GetFileAndThumb(), -30, 0);
    ASSERT_EQ(frame->GetFileAndThumb()->sizes()[1], thumbBefore + 30);
    EXPECT_EQ(frame->GetLayout().thumbWS, thumbBefore + 30);
    EXPECT_EQ(frame->GetLayout().fileWS, frame->GetFileAndThumb()->sizes()[0]);
    // A copy, since the frame is gone once the document is closed.
    const CKZBrowseFrame::Layout recorded = frame->GetLayout();

    // The path bar's bar does not move.
    C_PathSplitter* path = frame->GetPathSplitter();
    const QList<int> pathSizes = path->sizes();
    DragHandle(path, 0, 50);
    EXPECT_EQ(path->sizes(), pathSizes);

    // Only the side-by-side group goes to the settings.
    Close(document);
    EXPECT_EQ(Read("FolderWS"), recorded.folderWS);
    EXPECT_EQ(Read("FileWS"), recorded.fileWS);
    EXPECT_EQ(Read("ThumbWS"), recorded.thumbWS);
    EXPECT_EQ(Read("BrowseWS"), 800);
    EXPECT_EQ(Read("BrowseHS"), 600);
    // -1 for the stacked keys shows that closing wrote nothing of that group. BrowseSingleRow is
    // absent as well: closing does not store the kind of layout.
    EXPECT_EQ(Read("FolderW"), -1);
    EXPECT_EQ(Read("ThumbH"), -1);
    EXPECT_EQ(Read("BrowseSingleRow"), -1);

    // The next window takes them, scaled.
    CKZBrowseDoc* next = Open(800, 600);
    ASSERT_NE(next, nullptr);
    Command(ID_AUTO_FIT);
    // The new frame is again 800 wide, so the scale is 800 / 800 and the recorded pixels come back
    // unchanged.
    EXPECT_EQ(FrameOf(next)->GetFolderSplitter()->sizes()[0], recorded.folderWS);
    EXPECT_EQ(FrameOf(next)->GetFileAndThumb()->sizes()[1], recorded.thumbWS);
    Close(next);
}

// The counterpart for the stacked layout: closing writes the four stacked values and leaves the
// side-by-side keys absent.
TEST_F(BrowseFrameTest, AStackedWindowSavesOnlyTheStackedGroup) {
    Store({{"BrowseSingleRow", 0}});
    CKZBrowseDoc* document = Open(700, 500);
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    Command(ID_AUTO_FIT);
    // The preview is on top here, so dragging the bar up by 25 makes it lower.
    DragHandle(frame->GetFileAndThumb(), 0, -25);
    const int thumb = frame->GetFileAndThumb()->sizes()[0];
    EXPECT_EQ(frame->GetLayout().thumbH, thumb);
    Close(document);
    EXPECT_EQ(Read("BrowserW"), 700);
    EXPECT_EQ(Read("BrowserH"), 500);
    EXPECT_EQ(Read("ThumbH"), thumb);
    // The tree's bar was not dragged, yet its width is recorded too: 700 * 300 / 1000 = 210, from
    // the default proportions.
    EXPECT_EQ(Read("FolderW"), 700 * 300 / 1000);
    EXPECT_EQ(Read("BrowseWS"), -1);
    EXPECT_EQ(Read("ThumbWS"), -1);
}

// ---- Commands ----

TEST_F(BrowseFrameTest, TheLayoutCommandsAreForTheNextWindow) {
    CKZBrowseDoc* document = Open();
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    EXPECT_EQ(Update(frame, ID_BROWSE_SIDE_BY_SIDE).m_nCheck, 1);
    EXPECT_EQ(Update(frame, ID_BROWSE_PREVIEW_ABOVE).m_nCheck, 0);

    Command(ID_BROWSE_PREVIEW_ABOVE);
    EXPECT_EQ(Read("BrowseSingleRow"), 0);
    EXPECT_EQ(boxes, std::vector<UINT>{IDS_BROWSE_LAYOUT_LATER});
    // The window still has its single row although the setting is now 0, so from here on the mark
    // and the window differ.
    EXPECT_EQ(frame->GetSingleRow(), 1);
    EXPECT_EQ(frame->GetFileAndThumb()->orientation(), Qt::Horizontal);
    const CCmdUI above = Update(frame, ID_BROWSE_PREVIEW_ABOVE);
    EXPECT_TRUE(above.m_bEnabled);
    EXPECT_EQ(above.m_nCheck, 1);
    EXPECT_EQ(Update(frame, ID_BROWSE_SIDE_BY_SIDE).m_nCheck, 0);

    // Opened after the command, so it takes the new setting. The first window stays open beside
    // it.
    CKZBrowseDoc* stacked = Open();
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(FrameOf(stacked)->GetSingleRow(), 0);
    EXPECT_EQ(FrameOf(stacked)->GetFileAndThumb()->orientation(), Qt::Vertical);

    Command(ID_BROWSE_SIDE_BY_SIDE);
    EXPECT_EQ(Read("BrowseSingleRow"), 1);
    EXPECT_EQ(boxes.size(), 2u);
    // The command goes back to a single row, and this window too keeps the layout it was opened
    // with.
    EXPECT_EQ(FrameOf(stacked)->GetSingleRow(), 0);
    Close(stacked);
    // Each window saved its own group; the layout setting is the command's.
    Close(document);
    // Still the 1 of the last command: closing the stacked window did not write its own 0 over it.
    EXPECT_EQ(Read("BrowseSingleRow"), 1);
    EXPECT_NE(Read("BrowserW"), -1);
    EXPECT_NE(Read("BrowseWS"), -1);
}

// Each command must change the list and move the check mark. Every mark of the group is looked at
// after every command, so an old mark left standing fails the test.
TEST_F(BrowseFrameTest, ViewAndOrderCommandsMarkTheirChoice) {
    CKZBrowseDoc* document = Open();
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    struct Row {
        UINT command;
        int mode;
    };
    // The list starts in mode 3, from host.view, so the first command is already a change.
    const Row modes[] = {
        {ID_BROWSE_DETAILS, 1}, {ID_BROWSE_SMALL_ICONS, 2}, {ID_BROWSE_LIST, 3}, {ID_BROWSE_THUMBNAILS, 0}};
    for (const Row& row : modes) {
        Command(row.command);
        EXPECT_EQ(document->GetFileList()->GetViewMode(), row.mode);
        // The host is told the new mode as well as the list.
        EXPECT_EQ(host.view, row.mode);
        for (const Row& other : modes)
            EXPECT_EQ(Update(frame, other.command).m_nCheck, other.mode == row.mode ? 1 : 0) << other.command;
    }
    // Name, key 0, comes last, so that each command in the row changes the key before it.
    const Row keys[] = {
        {ID_BROWSE_BY_SIZE, 1}, {ID_BROWSE_BY_TYPE, 2}, {ID_BROWSE_BY_DATE, 3}, {ID_BROWSE_BY_NAME, 0}};
    for (const Row& row : keys) {
        Command(row.command);
        EXPECT_EQ(document->GetFileList()->GetSortKey(), row.mode);
        for (const Row& other : keys)
            EXPECT_EQ(Update(frame, other.command).m_nCheck, other.mode == row.mode ? 1 : 0) << other.command;
    }
    Command(ID_BROWSE_DESCENDING);
    EXPECT_EQ(document->GetFileList()->GetAscending(), 0);
    EXPECT_EQ(Update(frame, ID_BROWSE_DESCENDING).m_nCheck, 1);
    EXPECT_EQ(Update(frame, ID_BROWSE_ASCENDING).m_nCheck, 0);
    Command(ID_BROWSE_ASCENDING);
    EXPECT_EQ(document->GetFileList()->GetAscending(), 1);
    EXPECT_EQ(Update(frame, ID_BROWSE_ASCENDING).m_nCheck, 1);

    EXPECT_TRUE(Update(frame, ID_BROWSE_REFRESH).m_bEnabled);
    EXPECT_TRUE(Update(frame, ID_AUTO_FIT).m_bEnabled);
    // New Folder needs the tree's folder, the selections a list with entries.
    EXPECT_TRUE(Update(frame, ID_BROWSE_NEW_FOLDER).m_bEnabled);
    // Compared with the list's row count, so the check holds for an empty folder and for one with
    // entries.
    for (UINT id : {ID_BROWSE_SELECT_ALL, ID_BROWSE_INVERT_SELECTION})
        EXPECT_EQ(Update(frame, id).m_bEnabled, document->GetFileList()->GetModel()->rowCount() > 0) << id;
    Close(document);
}

TEST_F(BrowseFrameTest, ParentFolderIsOfferedBelowTheFirstTopLevelItem) {
    CKZBrowseDoc* document = Open();
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    // The photos folder lies below another folder, so there is a parent to go to.
    ASSERT_TRUE(Update(frame, ID_BROWSE_PARENT_FOLDER).m_bEnabled);
    Command(ID_BROWSE_PARENT_FOLDER);
    std::string path;
    ASSERT_TRUE(document->GetCurrentFolderPath(path));
    EXPECT_EQ(path, std::filesystem::path(folder).parent_path().string());
    QTreeWidget* tree = document->GetFolderTree()->GetTree();
    // The first top-level item has nothing above it. It is made current directly, without walking
    // up from the folder.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(Update(frame, ID_BROWSE_PARENT_FOLDER).m_bEnabled);
    Close(document);
}

// ---- Panes ----

TEST_F(BrowseFrameTest, TabAndShiftTabGoRoundThePanes) {
    CKZBrowseDoc* document = Open();
    ASSERT_NE(document, nullptr);
    CKZBrowseFrame* frame = FrameOf(document);
    ASSERT_EQ(document->GetActivePaneIndex(), 0);
    // The panes in the order of their index, so that ring[i] is the view expected when the active
    // pane index is i.
    CView* const ring[] = {document->GetPathBar(), document->GetFolderTree(), document->GetFileList(),
                           document->GetThumbView()};
    // Shift+Tab from the path bar: the preview; Tab from there: the path bar again.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int index;
    };
    // From pane 0 the indices go 3, 0, 1, 2, 3, 2. That crosses the end of the ring in both
    // directions and visits each pane.
    const Step steps[] = {{Qt::Key_Backtab, Qt::ShiftModifier, 3}, {Qt::Key_Tab, Qt::NoModifier, 0},
                          {Qt::Key_Tab, Qt::NoModifier, 1},        {Qt::Key_Tab, Qt::NoModifier, 2},
                          {Qt::Key_Tab, Qt::NoModifier, 3},        {Qt::Key_Backtab, Qt::ShiftModifier, 2}};
    document->GetPathBar()->GetEdit()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->GetPathBar()->GetEdit()->hasFocus(); }));
    for (const Step& step : steps) {
        // The key goes to whichever widget has the focus now, as a real key would. That may be a
        // child, such as the path bar's field.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, step.key, step.modifiers);
        EXPECT_EQ(document->GetActivePaneIndex(), step.index);
        EXPECT_EQ(frame->GetActiveView(), ring[step.index]);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QWidget* now = QApplication::focusWidget();
            // The focus may rest on the pane itself or on a control inside it; both count.
            return now && (now == ring[step.index] || ring[step.index]->isAncestorOf(now));
        }));
    }
    // A click on a pane makes it the active one as well.
    const int updates = host.activeViewUpdates;
    // The click goes to the viewport, the child of a Qt item view that receives its mouse events.
    QTest::mouseClick(document->GetFolderTree()->GetTree()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return document->GetActivePaneIndex() == 1; }));
    EXPECT_EQ(frame->GetActiveView(), document->GetFolderTree());
    // More than before, not a fixed number: how often the host is told about one click is left
    // open.
    EXPECT_GT(host.activeViewUpdates, updates);
    Close(document);
}

TEST_F(BrowseFrameTest, RefreshWithThePreviewActiveRefreshesOnlyThePreview) {
    CKZBrowseDoc* document = Open();
    ASSERT_NE(document, nullptr);
    QTreeWidget* tree = document->GetFolderTree()->GetTree();
    ASSERT_NE(tree->currentItem(), nullptr);
    // Counts removals at the top level, the sign that the tree is being built anew. It is captured
    // by reference, which holds because the document is closed before the test ends.
    int removedTopLevel = 0;
    QObject::connect(tree->model(), &QAbstractItemModel::rowsAboutToBeRemoved, tree,
                     [&](const QModelIndex& parent, int, int) {
                         // An invalid parent index is Qt's way of naming the root; folders removed
                         // further down do not count.
                         if (!parent.isValid())
                             ++removedTopLevel;
                     });

    // F5 with the preview focused: the tree keeps its items.
    document->GetThumbView()->setFocus();
    // What F5 refreshes depends on the active pane, so the test waits until the focus change has
    // reached the document.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->GetActivePaneIndex() == 3; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(removedTopLevel, 0);

    // F5 elsewhere builds the tree again and shows the same folder.
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->GetActivePaneIndex() == 1; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_GT(removedTopLevel, 0);
    std::string path;
    ASSERT_TRUE(document->GetCurrentFolderPath(path));
    // The tree was emptied on the way, so the folder must have been found and selected again.
    EXPECT_EQ(path, folder);
    EXPECT_EQ(document->GetPathName(), folder);
    Close(document);
}

TEST_F(BrowseFrameTest, BrowsingSetsPathBarTitleAndDefaultFolder) {
    CKZBrowseDoc* document = Open();
    ASSERT_NE(document, nullptr);
    const std::string other = env.Dir("other").string();
    // Cleared, so the value checked below can only come from the browsing itself.
    host.defaultFolder.clear();
    ASSERT_TRUE(document->BrowseTo(other + "/"));
    EXPECT_EQ(document->GetPathName(), other);
    EXPECT_EQ(document->GetTitle(), other);
    EXPECT_EQ(host.defaultFolder, other);
    std::string shown;
    ASSERT_TRUE(document->GetPathBar()->GetPathText(shown));
    // The bar keeps the text as it was given, with the slash; the document's name, the title and
    // the default folder are without it.
    EXPECT_EQ(shown, other + "/");

    // A folder the tree cannot find: FALSE, the bar keeps the refused text, nothing else moves.
    const std::string missing = other + "/gone";
    EXPECT_FALSE(document->BrowseTo(missing));
    ASSERT_TRUE(document->GetPathBar()->GetPathText(shown));
    // The refused path stays in the bar, while the document and the default folder keep the last
    // folder that was found.
    EXPECT_EQ(shown, missing);
    EXPECT_EQ(document->GetPathName(), other);
    EXPECT_EQ(host.defaultFolder, other);

    // An empty path goes to the default folder.
    host.defaultFolder = folder;
    EXPECT_TRUE(document->BrowseTo({}));
    EXPECT_EQ(document->GetPathName(), folder);
    // No default folder at all: nothing to browse, and no endless return to the last folder.
    host.defaultFolder.clear();
    // Neither a path nor a default folder is left here; the call has to return and leave the
    // document where it was.
    document->BrowseToLastFolder();
    EXPECT_EQ(document->GetPathName(), folder);
    Close(document);
}

}  // namespace
