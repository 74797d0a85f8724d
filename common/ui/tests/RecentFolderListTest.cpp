/*
 * Checks a list of folders kept newest first: how it adds, drops and looks up entries, how it goes
 * to the settings and back, and how it fills a combo and a menu. Each test works on its own
 * environment and list. The storage tests also read or write the numbered settings directly, so
 * the stored order is checked apart from the order in memory.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/RecentFolderList.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MDIFrame.h"
#include "resources/Resource.h"

namespace {

std::vector<std::string> Entries(const RecentFolderList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetAt(i));
    return entries;
}

std::string Stored(int number) {
    char key[16];
    std::snprintf(key, sizeof key, "Folder%02d", number);
    return ReadSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, key, "<none>");
}

class RecentFolderListTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }

    // Declared before the list, so it is set up first and torn down last.
    TestEnv env;
    RecentFolderList list;
};

TEST_F(RecentFolderListTest, AddKeepsNewestFirstWithoutCaseDuplicates) {
    list.Add("/photos/Summer");
    list.Add("/photos/winter");
    list.Add("");
    // Differs from the first entry only in case, so that entry moves to the front and keeps its
    // old spelling. The empty string before it adds nothing.
    list.Add("/PHOTOS/summer");
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/photos/Summer", "/photos/winter"}));

    // A trailing "/" goes only when the folder exists.
    const std::string real = env.Dir("real").string();
    list.Add(real + "/");
    list.Add("/not/there/");
    EXPECT_EQ(list.GetAt(0), "/not/there/");
    EXPECT_EQ(list.GetAt(1), real);
    // The list now holds four entries, so 4 is the first index past the end; indexes outside the
    // range give an empty string.
    EXPECT_EQ(list.GetAt(4), "");
    EXPECT_EQ(list.GetAt(-1), "");
}

TEST_F(RecentFolderListTest, TheTwentyFirstFolderPushesTheOldestOut) {
    for (int i = 1; i <= 21; ++i)
        list.Add("/f" + std::to_string(i));
    ASSERT_EQ(list.GetCount(), 20);
    EXPECT_EQ(list.GetAt(0), "/f21");
    EXPECT_EQ(list.GetAt(19), "/f2");
}

TEST_F(RecentFolderListTest, SaveWritesOldestFirstAndLoadGivesTheOrderBack) {
    for (const char* folder : {"/a", "/b", "/c"})
        list.Add(folder);
    list.Save();
    // Numbers run from oldest to newest, so reading them upwards leaves the newest folder, here
    // "/c", at the front again.
    EXPECT_EQ(Stored(1), "/a");
    EXPECT_EQ(Stored(2), "/b");
    EXPECT_EQ(Stored(3), "/c");
    EXPECT_EQ(Stored(4), "<none>");

    RecentFolderList loaded;
    loaded.Load();
    EXPECT_EQ(Entries(loaded), Entries(list));
}

TEST_F(RecentFolderListTest, LoadingStopsAtAGap) {
    WriteSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, "Folder01", "/one");
    WriteSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, "Folder02", "/two");
    // Number 3 is absent, so loading ends after "/two" and never reaches this one.
    WriteSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, "Folder04", "/four");
    list.Load();
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/two", "/one"}));
}

TEST_F(RecentFolderListTest, AnEmptyListFillsTheComboWithTheProgramFolder) {
    QComboBox combo;
    combo.resize(600, 24);
    list.FillComboBox(&combo);
    std::string program;
    GetProgramFolder(program);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0).toStdString(), program);
    // Filling the combo also put the program folder into the list itself, so the combo's index 0
    // has a matching entry.
    EXPECT_EQ(list.GetAt(0), program);
}

TEST_F(RecentFolderListTest, ALongPathIsShortenedInTheComboButKeptWholeInTheList) {
    const std::string longPath = "/home/someone/pictures/" + std::string(120, 'x') + "/holiday";
    list.Add("/short");
    list.Add(longPath);
    QComboBox combo;
    combo.resize(200, 24);
    // An item left from before must go, which the count of two below confirms.
    combo.addItem("stale");
    list.FillComboBox(&combo);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 0);
    const std::string shown = combo.itemText(0).toStdString();
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_LT(shown.size(), longPath.size());
    EXPECT_EQ(combo.itemText(1).toStdString(), "/short");
    // Combo and list share their indexes, so the full path is found by index even though the shown
    // text is cut.
    EXPECT_EQ(list.GetAt(0), longPath);
}

TEST_F(RecentFolderListTest, TheMenuCarriesOneCommandPerFolder) {
    QMenu menu;
    EXPECT_FALSE(list.BuildMenu(menu));
    list.Add("/old");
    list.Add("/new");
    ASSERT_TRUE(list.BuildMenu(menu));
    const QList<QAction*> actions = menu.actions();
    // Exactly two actions also shows that the failed build on the empty list added nothing to this
    // menu.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text().toStdString(), "/new");
    // The command is 2624 plus the list index, so the folder can be found from the command alone.
    EXPECT_EQ(MenuCommandOf(actions[0]), 2624u);
    EXPECT_EQ(actions[1]->text().toStdString(), "/old");
    EXPECT_EQ(MenuCommandOf(actions[1]), 2625u);
}

}  // namespace
