/*
 * Checks the services around a main frame: timers by id, status bar panes, saved toolbar positions
 * and the recent file list with its menu. The plain tests build their own small windows, while the
 * last one uses the fixture's application and frame. Bar state and recent files pass through the
 * profile, so those tests create a TestEnv or get the fixture's, write first, and then read into a
 * new object. Timer checks wait for a condition instead of a fixed time.
 */
#include <QLabel>
#include <QMenu>
#include <QToolBar>

#include "platform/Registry.h"
#include "platform/ui/BarState.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timers.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace fw {
namespace {

TEST(FrameTimers, TimersFireByIdUntilKilled) {
    TestApp();
    QWidget window;
    std::vector<WPARAM> ticks;
    SetMessageHandler(&window, WM_TIMER, [&](WPARAM id, LPARAM) {
        ticks.push_back(id);
        return LRESULT(0);
    });
    EXPECT_EQ(SetTimer(&window, 101, 10), 101u);
    // Its one-minute period is longer than the five-second limit of the wait below, so it must not
    // tick there; a tick would mean the ids or periods were mixed up.
    EXPECT_EQ(SetTimer(&window, 1, 60000), 1u);
    RunEventLoopUntil([&] { return std::count(ticks.begin(), ticks.end(), WPARAM(101)) >= 3; });
    const auto count101 = std::count(ticks.begin(), ticks.end(), WPARAM(101));
    EXPECT_GE(count101, 3);
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), WPARAM(1)), 0);

    EXPECT_TRUE(KillTimer(&window, 101));
    // Killing reports whether the id was running, so a second kill fails just as an unknown id
    // does.
    EXPECT_FALSE(KillTimer(&window, 101));
    EXPECT_FALSE(KillTimer(&window, 7));
    ticks.clear();
    // Id 1 is still running at 60000 ms. If the new period did not replace that one, the wait
    // would time out with no ticks.
    SetTimer(&window, 1, 5);  // a new period for the same id
    RunEventLoopUntil([&] { return std::count(ticks.begin(), ticks.end(), WPARAM(1)) >= 3; });
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), WPARAM(101)), 0);
    EXPECT_GE(std::count(ticks.begin(), ticks.end(), WPARAM(1)), 3);
    // Zero means that no timer was set, here for want of a window.
    EXPECT_EQ(SetTimer(nullptr, 3, 5), 0u);
}

TEST(FrameStatusBar, PaneSetsKeepIdsWidthsAndStyles) {
    TestApp();
    CStatusBar bar;
    const UINT ids[] = {0, 754, 755, 756, 750};
    const int widths[] = {200, 100, 100, 60, 80};
    ASSERT_TRUE(bar.SetIndicators(ids, 5));
    for (int i = 0; i < 5; ++i) {
        UINT id = 0, style = 0;
        int width = 0;
        ASSERT_TRUE(bar.GetPaneInfo(i, id, style, width));
        // Pane 0 keeps the style it was read with and the others become disabled, which the text
        // checks below depend on.
        EXPECT_TRUE(bar.SetPaneInfo(i, id, i == 0 ? style : SBPS_DISABLED, widths[i]));
    }
    EXPECT_EQ(bar.CommandToIndex(756), 3);
    EXPECT_EQ(bar.CommandToIndex(999), -1);
    EXPECT_EQ(bar.GetPaneLabel(3)->width(), 60);
    // The label's object name is the pane's id in decimal.
    EXPECT_EQ(bar.GetPaneLabel(1)->objectName().toStdString(), "754");

    bar.SetPaneText(0, "Ready");
    // Text given to a disabled pane is stored but not shown; returning the style to normal brings
    // it back without setting it again.
    bar.SetPaneText(2, "640 x 480");
    EXPECT_EQ(bar.GetShownText(0), "Ready");
    EXPECT_EQ(bar.GetShownText(2), "");  // disabled
    bar.SetPaneStyle(2, SBPS_NORMAL);
    EXPECT_EQ(bar.GetShownText(2), "640 x 480");

    // A smaller set replaces the panes.
    const UINT browser[] = {0, 752, 751, 753};
    ASSERT_TRUE(bar.SetIndicators(browser, 4));
    EXPECT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(1), 752u);
    // The five old labels must be gone at once, since no queued deletions are handled before this
    // count.
    EXPECT_EQ(bar.findChildren<QLabel*>().size(), 4);
    // Four panes have indexes 0 to 3, so 4 is one past the end.
    EXPECT_FALSE(bar.SetPaneInfo(4, 1, 0, 10));
    EXPECT_FALSE(bar.SetIndicators(nullptr, 2));
}

TEST(FrameStatusBar, TheMessagePaneSaysReadyOnceInstalled) {
    TestApp();
    CFrameWnd frame;
    // The frame is the bar's Qt parent and deletes it, so the bar is created with new.
    auto* bar = new CStatusBar(&frame);
    const UINT indicators[] = {0, 754};
    ASSERT_TRUE(bar->SetIndicators(indicators, 2));
    frame.SetStatusBar(bar);
    EXPECT_EQ(bar->GetShownText(0), "Ready");
    EXPECT_EQ(bar->GetPaneText(1), "");
}

TEST(FrameBarState, BarsComeBackWhereTheyWere) {
    TestApp();
    TestEnv env;
    const std::string section = "ControlBars\\Settings";
    auto makeFrame = [](QMainWindow& frame) {
        auto* main = new QToolBar("Main", &frame);
        // Qt matches saved toolbars by object name, so both frames must give their bars the same
        // names.
        main->setObjectName("59392");
        auto* draw = new QToolBar("Draw", &frame);
        draw->setObjectName("558");
        frame.addToolBar(Qt::TopToolBarArea, main);
        frame.addToolBar(Qt::LeftToolBarArea, draw);
        frame.setCentralWidget(new QWidget);
        return std::pair{main, draw};
    };
    {
        QMainWindow frame;
        auto [main, draw] = makeFrame(frame);
        frame.show();
        // Adding a bar that is already there moves it. Draw goes from left to bottom and main is
        // hidden, so both differ from what makeFrame sets up.
        frame.addToolBar(Qt::BottomToolBarArea, draw);
        main->hide();
        ASSERT_TRUE(SaveBarState(&frame, section));
    }
    std::vector<BYTE> stored;
    ASSERT_TRUE(
        RegQueryBinary(HKEY_CURRENT_USER, GetAppRegistryKey() + "\\" + section, kBarStateEntry, stored));
    // The stored value begins with a four-byte tag, ahead of the byte changed at index 4 below.
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), "QVBS");

    QMainWindow frame;
    auto [main, draw] = makeFrame(frame);
    frame.show();
    ASSERT_TRUE(LoadBarState(&frame, section));
    EXPECT_EQ(frame.toolBarArea(draw), Qt::BottomToolBarArea);
    EXPECT_FALSE(main->isVisible());

    // Damaged values change nothing.
    frame.addToolBar(Qt::LeftToolBarArea, draw);
    std::vector<BYTE> flipped = stored;
    // One changed bit in the last byte leaves the length and the beginning intact, so neither of
    // those checks alone could reject it.
    flipped.back() ^= 0x40;
    std::vector<BYTE> longer = stored;
    longer.push_back(0);
    std::vector<BYTE> version = stored;
    version[4] = 9;
    const std::vector<std::vector<BYTE>> bad = {
        {},
        {'Q', 'V', 'B', 'S'},
        std::vector<BYTE>(stored.begin(), stored.end() - 1),
        longer,
        flipped,
        version,
        std::vector<BYTE>(64, 0xff),
    };
    for (const auto& data : bad) {
        EXPECT_FALSE(DecodeBarState(&frame, data)) << data.size();
        EXPECT_EQ(frame.toolBarArea(draw), Qt::LeftToolBarArea);
    }
    // Sends the same damage through the profile, to show that LoadBarState refuses it as
    // DecodeBarState does.
    WriteProfileBinary(section, kBarStateEntry, flipped.data(), flipped.size());
    EXPECT_FALSE(LoadBarState(&frame, section));
    EXPECT_FALSE(LoadBarState(&frame, "No Such Section"));
    EXPECT_EQ(frame.toolBarArea(draw), Qt::LeftToolBarArea);
}

TEST(FrameRecentFiles, TheListKeepsNewestFirstWithinItsSizeAndRoundTrips) {
    TestEnv env;
    CRecentFileList list(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 3);
    // With room for three, the list goes a; b a; c b a. The second "/b" moves to the front, giving
    // b c a, then "/d" pushes out "/a", and the empty path is ignored.
    for (const char* path : {"/a", "/b", "/c", "/b", "/d", ""})
        list.Add(path);
    EXPECT_EQ(list.GetPaths(), (std::vector<std::string>{"/d", "/b", "/c"}));
    list.WriteList();
    // Entry numbers start at 1, so File1 holds the newest path, index 0.
    EXPECT_EQ(GetProfileString("Recent File List", "File1", ""), "/d");
    EXPECT_EQ(GetProfileString("Recent File List", "File3", ""), "/c");

    // Index 1 is "/b", which leaves two paths; index 5 is out of range and changes nothing.
    list.Remove(1);
    list.Remove(5);
    list.WriteList();  // the entry past the count goes from the profile
    EXPECT_EQ(GetProfileString("Recent File List", "File3", "gone"), "gone");

    // Reading skips empty entries and keeps to the size.
    WriteProfileString("Recent File List", "File2", "");
    WriteProfileString("Recent File List", "File3", "/e");
    WriteProfileString("Recent File List", "File4", "/f");
    CRecentFileList read(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 3);
    read.ReadList();
    // File2 is empty and skipped. File4 does not fill the gap, because it lies beyond the size of
    // three.
    EXPECT_EQ(read.GetPaths(), (std::vector<std::string>{"/d", "/e"}));

    struct Size {
        int asked;
        int kept;
    };
    // Sizes are limited to the range 0 to 16.
    for (const Size s : {Size{40, 16}, Size{-3, 0}, Size{4, 4}})
        EXPECT_EQ(CRecentFileList(ID_FILE_MRU_FILE1, "S", "File%d", s.asked).GetSize(), s.kept);
    CRecentFileList none(ID_FILE_MRU_FILE1, "S", "File%d", 0);
    none.Add("/x");
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(FrameRecentFiles, MenuTextsAreNumberedAndShortened) {
    CRecentFileList list(ID_FILE_MRU_FILE1, "S", "File%d", 16);
    // Adding from 11 down to 1 leaves f1 newest; the long path then takes index 0, so f1 is at
    // index 1 and f9 at index 9.
    for (int i = 11; i >= 1; --i)
        list.Add("/p/f" + std::to_string(i) + ".bmp");
    list.Add("/home/user/pictures/holidays/2006/summer/beach & sea.bmp");
    // Leading folders give way to "...", and the ampersand in the name is doubled so that the menu
    // shows it instead of taking it as a mnemonic.
    EXPECT_EQ(list.GetMenuText(0), "&1 .../holidays/2006/summer/beach && sea.bmp");
    EXPECT_EQ(list.GetMenuText(1), "&2 /p/f1.bmp");
    // Item 10 has no mnemonic, unlike items 1 and 2.
    EXPECT_EQ(list.GetMenuText(9), "10 /p/f9.bmp");
}

TEST_F(FrameworkTest, TheFileMenuListsRecentFilesAndChoosingOneOpensIt) {
    app.LoadStdProfileSettings(4);
    QMenu* file = frame->FindPopup("&File");
    QAction* placeholder = frame->FindMenuItem(ID_FILE_MRU_FILE1);
    // Showing the popup brings the entries up to date, so it is opened again after changes to the
    // list.
    file->popup(QPoint(5, 5));
    Settle();
    // An empty list leaves the placeholder with its own text, disabled.
    EXPECT_EQ(placeholder->text().toStdString(), "Recent File");
    EXPECT_FALSE(placeholder->isEnabled());
    file->hide();

    // Added first, the path that TestDoc refuses ends up second, behind "/pics/two.tst".
    app.AddToRecentFileList("/pics/bad.tst");
    app.AddToRecentFileList("/pics/two.tst");
    file->popup(QPoint(5, 5));
    Settle();
    EXPECT_EQ(placeholder->text().toStdString(), "&1 /pics/two.tst");
    EXPECT_TRUE(placeholder->isEnabled());
    const QList<QAction*> items = file->actions();
    const qsizetype at = items.indexOf(placeholder);
    ASSERT_LT(at + 1, items.size());
    QAction* second = items[at + 1];
    EXPECT_EQ(second->text().toStdString(), "&2 /pics/bad.tst");
    EXPECT_TRUE(second->isEnabled());
    file->hide();

    // A file that cannot be opened leaves the list; one that opens moves to the front.
    second->trigger();
    Settle();
    EXPECT_EQ(app.GetRecentFileList()->GetPaths(), (std::vector<std::string>{"/pics/two.tst"}));
    app.AddToRecentFileList("/pics/three.tst");
    file->popup(QPoint(5, 5));
    Settle();
    EXPECT_EQ(file->actions().size(), items.size());  // entries are laid out afresh, not added again
    // The actions are fetched again because the entries were laid out afresh. The list is now
    // three, two, so the second entry is "/pics/two.tst".
    file->actions()[at + 1]->trigger();
    Settle();
    ASSERT_NE(frame->GetActiveDocument(), nullptr);
    EXPECT_EQ(frame->GetActiveDocument()->GetPathName(), "/pics/two.tst");
    EXPECT_EQ((*app.GetRecentFileList())[0], "/pics/two.tst");
    file->hide();

    // Written at exit, read at the next start.
    app.ExitInstance();
    // A separate list with the same section and entry format sees just what ExitInstance wrote to
    // the profile.
    CRecentFileList next(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
    next.ReadList();
    EXPECT_EQ(next.GetPaths(), (std::vector<std::string>{"/pics/two.tst", "/pics/three.tst"}));
}

}  // namespace
}  // namespace fw
