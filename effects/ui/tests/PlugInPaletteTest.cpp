// The plug-in filters palette through real events: its tree by category,
// what expanding a category selects, its commands' states, the settings
// dialog, Keep Visible across two palettes, and the cache at first start.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/FlatToolBar.h"
#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInHost.h"
#include "effects/plugins/PlugInSearch.h"
#include "effects/ui/PlugInFiltersPalette.h"
#include "effects/ui/PlugInFiltersView.h"
#include "effects/ui/PlugInSettingsDlg.h"
#include "platform/testing/FileDialogAnswers.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/PlugInIds.h"
#include "resources/ids/SharedIds.h"

namespace plugin_palette_test {

namespace {

namespace fs = std::filesystem;

// Stands in for the application around the palette. Message boxes are passed on to AfxMessageBox,
// so they reach the responder the fixture installs. The progress, cursor and colour calls do
// nothing, and the main window handle is 0.
class TestHost : public C_PlugInHost {
public:
    C_PlugInImageAccess* GetActiveLayeredImage() override { return image; }
    void SetImageColors(C_Image&) override {}
    bool PickColor(COLORREF&) override { return false; }
    std::uint32_t GetMainWindowHandle() override { return 0; }
    int ShowMessageBox(const std::string& text, UINT type) override { return AfxMessageBox(text, type); }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void CreateProgress() override {}
    bool IsProgressShown() override { return false; }
    void ShowProgress() override {}
    void SetProgress(int) override {}
    void DestroyProgress() override {}
    // Files the palette stores by name land under the test's own root, so a cache written by one
    // test is found again through host.store / name.
    std::string BuildStorePath(const std::string& name) override { return (store / name).string(); }
    void HidePlugInPalettePref() override { ++hidden; }
    void ForgetPlugInPalette() override { ++forgotten; }

    // Stays null in these tests, which is the state "no image is active": Execute is expected to
    // be disabled throughout.
    C_PlugInImageAccess* image = nullptr;
    fs::path store;
    // Counts the calls made when the palette is closed; closing hides the palette but leaves the
    // object alive.
    int hidden = 0;
    // Counts the calls made when a palette object is destroyed, so it can be checked apart from
    // hidden.
    int forgotten = 0;
};

// One made-up plug-in for SetEntries. Either text may be empty; the tree then shows "Other" for
// the category or "No name" for the plug-in.
struct Described {
    const char* category;
    const char* name;
};

// Each test starts with a fresh palette that is built but neither shown nor filled. A test fills
// it through SetEntries, which needs no files, or through LoadPlugInList, which reads the cache or
// searches the folders. Mouse and keyboard helpers need ShowPalette first where they work on the
// tree.
class PlugInPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        host.store = env.Root() / "store";
        fs::create_directories(host.store);
        // The host has to be in place before the palette is constructed, and its store folder must
        // exist before anything is written there.
        SetPlugInHost(&host);
        // Answers message boxes at once with OK and records them; a real modal box would wait for
        // a user and stop the test.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        palette = std::make_unique<C_PlugInFiltersPalette>();
        // Both pointers lead into the palette just made. A test that replaces the palette must
        // fetch them again before using them.
        view = palette->GetView();
        tree = view->GetTree();
    }
    void TearDown() override {
        // The palette goes first because its destruction still calls the host, through
        // ForgetPlugInPalette. Clearing the host and the responder afterwards keeps pointers to
        // this fixture from outliving it.
        palette.reset();
        SetMessageBoxResponder(nullptr);
        SetPlugInHost(nullptr);
    }

    // The entries as a search leaves them: sorted, counted, the tree filled.
    void SetEntries(const std::vector<Described>& described) {
        view->DeleteEntries();
        for (const Described& d : described) {
            auto entry = std::make_unique<C_FilterPlugIn>();
            entry->m_category = d.category;
            entry->m_name = d.name;
            // No file exists at this path, so these entries serve for listing and selecting but
            // cannot be loaded as modules.
            entry->m_path = (env.Root() / "missing.8bf").string();
            entry->m_entryName = "PluginMain";
            view->GetEntries().push_back(std::move(entry));
        }
        // Sorting comes before Refill because the tree items carry positions in the sorted list.
        // SetCount also forgets the remembered selections, so it belongs before the refill that
        // sets them up again.
        SortPlugInEntries(view->GetEntries());
        view->SetCount(static_cast<int>(described.size()));
        view->Refill();
    }
    void ShowPalette() {
        palette->show();
        palette->activateWindow();
        // A failed ASSERT in a helper leaves that helper alone; the calling test goes on, so later
        // failures may follow from this one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
    }
    // The tree's items as "category: name, name" lines, top to bottom.
    std::vector<std::string> Lines() const {
        // Reads the items themselves, so collapsed categories are listed with their children too.
        // A category without children would give just "Name:".
        std::vector<std::string> lines;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* category = tree->topLevelItem(i);
            std::string line = category->text(0).toStdString() + ":";
            for (int j = 0; j < category->childCount(); ++j)
                line += (j ? ", " : " ") + category->child(j)->text(0).toStdString();
            lines.push_back(line);
        }
        return lines;
    }
    void ClickItem(QTreeWidgetItem* item) {
        // The rectangle is in viewport coordinates, so the item is scrolled into view before it is
        // measured, and the click goes to the viewport. A plug-in item needs its category
        // expanded, since a hidden item has no rectangle to click.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    void DoubleClickItem(QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        // The point is taken once, after scrolling, and used for both the single click that
        // selects the item and the double click that follows.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // The category opened with the keyboard, as the user does: selected, then Right.
    void Expand(QTreeWidgetItem* category) {
        // The click makes the category the current item, so the key acts on it. Right opens a
        // collapsed item; on an open one it would not open anything, so the category should be
        // collapsed beforehand.
        ClickItem(category);
        QTest::keyClick(tree, Qt::Key_Right);
        QCoreApplication::processEvents();
        ASSERT_TRUE(category->isExpanded());
    }
    void Collapse(QTreeWidgetItem* category) {
        // Clicking selects the category itself, so a plug-in selected inside it is no longer the
        // selection once this returns.
        ClickItem(category);
        QTest::keyClick(tree, Qt::Key_Left);
        ASSERT_FALSE(category->isExpanded());
    }
    std::string Selected() const {
        // Gives an empty string when nothing is selected. A selected category returns its own
        // text, just as a plug-in does.
        const QList<QTreeWidgetItem*> items = tree->selectedItems();
        return items.isEmpty() ? std::string() : items.front()->text(0).toStdString();
    }
    QToolButton* Button(UINT id) const {
        // Positions on the bar are not a plain count of the commands: Execute is at 2 and the menu
        // button at 6, though five commands are checked. Buttons are therefore looked up by
        // command id.
        C_PaletteToolBar* bar = palette->GetToolBar();
        return bar->GetButton(bar->CommandToIndex(id));
    }
    // Settings runs the dialog; act drives it once it is the modal window.
    void RunSettings(const std::function<void(C_PlugInSettingsDlg&)>& act) {
        bool acted = false;
        // The timer must be set before the click, because the click does not return until the
        // modal dialog closes. The timer then fires inside the dialog's own event loop. For the
        // same reason act has to end by pressing OK or Cancel.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<C_PlugInSettingsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
        });
        QTest::mouseClick(Button(ID_PLUGIN_SETTINGS), Qt::LeftButton);
        // Catches the case where no settings dialog came up: the callback then stops at its
        // assertion and acted stays false.
        EXPECT_TRUE(acted);
    }
    static void Click(C_PlugInSettingsDlg& d, int id) {
        auto* button = d.GetDlgItem<QAbstractButton>(id);
        ASSERT_NE(button, nullptr);
        // Clicks near the left edge, halfway down: a button 100 wide is hit at x = 8, one 10 wide
        // at x = 5. A check box reacts on its indicator and text, so the middle of a wide one
        // could miss.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(std::min(8, button->width() / 2), button->height() / 2));
    }
    static std::vector<std::string> Rows(const C_PlugInSettingsDlg& d) {
        std::vector<std::string> rows;
        for (int i = 0; i < d.GetFolderList()->count(); ++i)
            rows.push_back(d.GetFolderList()->item(i)->text().toStdString());
        return rows;
    }
    void SetFolders(const std::vector<std::string>& folders) {
        // Keeps the three folder fields in step: each folder is followed by a zero character, and
        // the length counts those too. {"/opt/one"} gives a list of 9 characters, a count of 1 and
        // a length of 9.
        PlugInSearchSettings& settings = palette->GetSearchSettings();
        settings.folderList.clear();
        for (const std::string& folder : folders)
            settings.folderList += folder + '\0';
        settings.folderCount = static_cast<std::int32_t>(folders.size());
        settings.folderListLength = static_cast<std::int32_t>(settings.folderList.size());
    }

    // Members are destroyed in reverse order, so the test root and the host, declared first,
    // outlast the palette that uses them.
    TestEnv env;
    TestHost host;
    std::vector<MessageBoxCall> boxes;
    std::unique_ptr<C_PlugInFiltersPalette> palette;
    C_PlugInFiltersView* view = nullptr;
    QTreeWidget* tree = nullptr;
};

}  // namespace

TEST_F(PlugInPaletteTest, FrameHasItsBarMenuCaptionAndSize) {
    EXPECT_EQ(palette->windowTitle(), "Plug-In Filters Palette");
    EXPECT_EQ(palette->size(), QSize(kPlugInPaletteWidth, kPlugInPaletteHeight));
    for (const UINT id :
         {ID_KEEP_VISIBLE, ID_PLUGIN_EXECUTE, ID_PLUGIN_ABOUT, ID_PLUGIN_SETTINGS, ID_PALETTE_MENU})
        EXPECT_NE(Button(id), nullptr) << id;
    EXPECT_EQ(palette->GetToolBar()->CommandToIndex(ID_PLUGIN_EXECUTE), 2);
    EXPECT_EQ(palette->GetToolBar()->CommandToIndex(ID_PALETTE_MENU), 6);
}

// The Menu button drops menu 2493 at the pointer; its items are the bar's
// commands with their states.
TEST_F(PlugInPaletteTest, MenuButtonOffersTheCommands) {
    ShowPalette();
    std::vector<std::string> texts;
    // Both flags start opposite to the expected result, so the test fails if the menu never
    // appeared or lacked these items.
    bool executeEnabled = true;
    bool keepChecked = true;
    // Set before the click because the menu runs its own event loop until it closes. The callback
    // reads the items first and then chooses one.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* keep = nullptr;
        for (QAction* action : menu->actions()) {
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            if (action->text() == "&Execute...")
                executeEnabled = action->isEnabled();
            if (action->text() == "&Keep Visible") {
                keep = action;
                keepChecked = action->isChecked();
            }
        }
        ASSERT_NE(keep, nullptr);
        // Return on the active item carries out Keep Visible and closes the menu, which lets the
        // mouse click below return.
        menu->setActiveAction(keep);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(Button(ID_PALETTE_MENU), Qt::LeftButton);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"&Keep Visible", "-", "&Execute...", "About...", "Settings..."}));
    EXPECT_FALSE(executeEnabled);
    // Read before the item was chosen, so it is still off; the auto-collapse state below shows the
    // effect of choosing it. The two are opposites: keeping the palette visible means it does not
    // collapse.
    EXPECT_FALSE(keepChecked);
    EXPECT_FALSE(palette->GetAutoCollapse());
    EXPECT_NE(palette->GetPopupMenu(), nullptr);
}

// Categories that differ only in case sort together by name, and start a
// category item each time the exact text changes.
TEST_F(PlugInPaletteTest, TreeGroupsEntriesByExactCategory) {
    SetEntries({{"Sharpen", "Unsharp"},
                {"blur", "Box"},
                {"Blur", "Gaussian"},
                {"Blur", "Average"},
                {"", "Nameless category"},
                {"Sharpen", ""}});
    // Sorted without regard to case, the three blur entries run Average, Box, Gaussian, so the
    // spelling changes twice and makes three category items. The empty category stands where its
    // shown name "Other" belongs, not at the front.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Blur: Average", "blur: Box", "Blur: Gaussian",
                                                 "Other: Nameless category", "Sharpen: No name, Unsharp"}));
    EXPECT_EQ(view->GetCount(), 6);
    EXPECT_EQ(view->GetCategoryCount(), 5);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        EXPECT_FALSE(tree->topLevelItem(i)->isExpanded()) << i;
        // Before anything is selected, a category remembers its first plug-in by position in the
        // sorted list. The categories here start at entries 0, 1, 2, 3 and 4.
        EXPECT_EQ(view->GetLastSelected(i), tree->topLevelItem(i)->child(0)->data(0, Qt::UserRole).toInt());
    }
    // The number stored in an item tells the two kinds apart: a plug-in holds its position in the
    // entries, a category holds kMaxPlugIns plus its own position. Sharpen is category 4 and its
    // second plug-in, Unsharp, is entry 5.
    EXPECT_EQ(tree->topLevelItem(4)->data(0, Qt::UserRole).toInt(), kMaxPlugIns + 4);
    EXPECT_EQ(tree->topLevelItem(4)->child(1)->data(0, Qt::UserRole).toInt(), 5);

    // An empty list leaves an empty tree.
    view->DeleteEntries();
    // Emptying the entries and refilling is enough to clear the tree; no SetCount is needed in
    // between.
    view->Refill();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(view->GetCategoryCount(), 0);
    EXPECT_EQ(view->GetSelectedPlugIn(), nullptr);
}

// The first expansion selects the category's first plug-in; a later one
// selects the plug-in last selected in it.
TEST_F(PlugInPaletteTest, ExpandingSelectsTheCategorysLastSelection) {
    SetEntries({{"Blur", "Average"}, {"Blur", "Gaussian"}, {"Blur", "Motion"}, {"Sharpen", "Unsharp"}});
    ShowPalette();
    QTreeWidgetItem* blur = tree->topLevelItem(0);
    QTreeWidgetItem* sharpen = tree->topLevelItem(1);
    Expand(blur);
    EXPECT_EQ(Selected(), "Average");
    ClickItem(blur->child(2));
    // The remembered value is a position in the sorted entries, not among the category's children.
    // Motion is 2 by both counts because Blur comes first.
    EXPECT_EQ(view->GetLastSelected(0), 2);
    ASSERT_NE(view->GetSelectedPlugIn(), nullptr);
    EXPECT_EQ(view->GetSelectedPlugIn()->m_name, "Motion");
    Collapse(blur);
    EXPECT_EQ(view->GetSelectedPlugIn(), nullptr) << "a category is no plug-in";

    Expand(sharpen);
    EXPECT_EQ(Selected(), "Unsharp");
    // Opening Blur again clicks the category first, yet that click must not overwrite the
    // remembered Motion.
    Expand(blur);
    EXPECT_EQ(Selected(), "Motion");

    // A new count forgets the selections: the first plug-in again.
    Collapse(blur);
    // Setting the same number again still resets the remembered selections. The item is fetched
    // from the tree after Refill, since blur pointed to an item from before it.
    view->SetCount(view->GetCount());
    view->Refill();
    Expand(tree->topLevelItem(0));
    EXPECT_EQ(Selected(), "Average");
}

// Execute needs a selected plug-in and an active image; About only the plug-in.
TEST_F(PlugInPaletteTest, CommandsFollowTheSelectionAndTheActiveImage) {
    SetEntries({{"Blur", "Average"}});
    ShowPalette();
    // Brings the button states up to date by hand; the checks would otherwise depend on when the
    // palette next refreshes them.
    palette->OnUpdateFrameUI();
    EXPECT_FALSE(Button(ID_PLUGIN_EXECUTE)->isEnabled());
    EXPECT_FALSE(Button(ID_PLUGIN_ABOUT)->isEnabled());
    EXPECT_TRUE(Button(ID_PLUGIN_SETTINGS)->isEnabled());
    EXPECT_TRUE(Button(ID_KEEP_VISIBLE)->isEnabled());
    EXPECT_TRUE(Button(ID_PALETTE_MENU)->isEnabled());
    Expand(tree->topLevelItem(0));
    // The selection changed, so the states are refreshed again. About becomes enabled while
    // Execute still lacks an image.
    palette->OnUpdateFrameUI();
    EXPECT_FALSE(Button(ID_PLUGIN_EXECUTE)->isEnabled()) << "no image is active";
    EXPECT_TRUE(Button(ID_PLUGIN_ABOUT)->isEnabled());
}

// With no image window Execute is disabled, yet a double click on a plug-in
// shows its about box, as About does.
TEST_F(PlugInPaletteTest, DoubleClickWithoutAnImageShowsTheAboutBox) {
    const fs::path folder = host.store / "Plug-Ins" / "Filters";
    fs::create_directories(folder);
    // The copied module reports its about calls through an environment variable. The environment
    // belongs to the process, not the fixture, so the variable is cleared before the first use and
    // again at the end.
    fs::copy_file(QV_ABOUT_PROBE, folder / "AboutProbe.8bf");
    ::unsetenv("QV_ABOUT_PROBE_CALLS");
    // There is no cache in the new store, so this searches the default folder, where the probe is
    // the one plug-in to be found.
    palette->LoadPlugInList();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"Probes: About Probe"}));
    ShowPalette();
    Expand(tree->topLevelItem(0));
    palette->OnUpdateFrameUI();
    EXPECT_FALSE(Button(ID_PLUGIN_EXECUTE)->isEnabled());
    EXPECT_TRUE(Button(ID_PLUGIN_ABOUT)->isEnabled());

    DoubleClickItem(tree->topLevelItem(0)->child(0));
    const char* calls = ::getenv("QV_ABOUT_PROBE_CALLS");
    // A missing variable reads as "none", which makes a failure show that the about box was not
    // called at all. The double click must count once, although a single click comes before it.
    EXPECT_STREQ(calls ? calls : "none", "1");
    QTest::mouseClick(Button(ID_PLUGIN_ABOUT), Qt::LeftButton);
    // The variable is read afresh after each action, because the pointer from an earlier getenv
    // may not survive a change to it.
    calls = ::getenv("QV_ABOUT_PROBE_CALLS");
    EXPECT_STREQ(calls ? calls : "none", "2");
    // A double click on the category only opens or closes it.
    DoubleClickItem(tree->topLevelItem(0));
    calls = ::getenv("QV_ABOUT_PROBE_CALLS");
    EXPECT_STREQ(calls ? calls : "none", "2");
    EXPECT_TRUE(boxes.empty());
    ::unsetenv("QV_ABOUT_PROBE_CALLS");
}

// Keep Visible is off in a new installation; a choice made in one palette
// is the next one's, and the close box only hides.
TEST_F(PlugInPaletteTest, KeepVisibleSurvivesThePalette) {
    EXPECT_TRUE(palette->GetAutoCollapse());
    palette->OnUpdateFrameUI();
    EXPECT_FALSE(Button(ID_KEEP_VISIBLE)->isChecked());
    QTest::mouseClick(Button(ID_KEEP_VISIBLE), Qt::LeftButton);
    EXPECT_FALSE(palette->GetAutoCollapse());
    // The click changes the palette's state; the check mark on the button follows with the update.
    palette->OnUpdateFrameUI();
    EXPECT_TRUE(Button(ID_KEEP_VISIBLE)->isChecked());

    ShowPalette();
    palette->close();
    EXPECT_FALSE(palette->isVisible());
    // Checked while the palette still exists, so this count comes from closing and not from
    // destruction.
    EXPECT_EQ(host.hidden, 1);
    palette.reset();
    EXPECT_EQ(host.forgotten, 1);
    // The default of -1 tells a setting that was not stored from a stored 0. Here 1 means keep
    // visible, the reverse of GetAutoCollapse.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyPlugInFiltersKeepVisible, -1), 1);

    palette = std::make_unique<C_PlugInFiltersPalette>();
    EXPECT_FALSE(palette->GetAutoCollapse());
    // The second palette took over "on", so one click turns it off. This proves that a stored 0 is
    // read back too, and not just the default.
    QTest::mouseClick(Button(ID_KEEP_VISIBLE), Qt::LeftButton);
    palette.reset();
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyPlugInFiltersKeepVisible, -1), 0);
    palette = std::make_unique<C_PlugInFiltersPalette>();
    EXPECT_TRUE(palette->GetAutoCollapse());
}

// The dialog shows the settings; a folder already listed in other letter
// case is refused; Remove selects the line now in its place; OK builds the
// sorted list with its count and length, and the flags.
TEST_F(PlugInPaletteTest, SettingsDialogEditsTheFoldersAndFlags) {
    const fs::path shared = env.Root() / "Shared";
    const fs::path extra = env.Root() / "extra";
    fs::create_directories(shared);
    fs::create_directories(extra);
    // Given out of order to show that the dialog sorts them. The folder on disk is "Shared" but is
    // listed as "SHARED", which sets up the refusal further down.
    SetFolders({"/opt/zeta", (env.Root() / "SHARED").string(), "/opt/alpha"});
    PlugInSearchSettings& settings = palette->GetSearchSettings();
    settings.includeSubfolders = 0;
    settings.only8bf = 1;
    // The check box shows the opposite of this flag: 1 leaves "other hosts" unchecked, and
    // checking the box stores 0.
    settings.ownHostOnly = 1;
    FileDialogAnswers files;
    RunSettings([&](C_PlugInSettingsDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Plug-In Filter Settings");
        EXPECT_FALSE(d.GetDlgItem<QCheckBox>(IDC_PLUGIN_SUBFOLDERS)->isChecked());
        EXPECT_TRUE(d.GetDlgItem<QCheckBox>(IDC_PLUGIN_ONLY_8BF)->isChecked());
        EXPECT_FALSE(d.GetDlgItem<QCheckBox>(IDC_PLUGIN_OTHER_HOSTS)->isChecked());
        EXPECT_EQ(Rows(d),
                  (std::vector<std::string>{"/opt/alpha", "/opt/zeta", (env.Root() / "SHARED").string()}));
        EXPECT_EQ(d.GetFolderList()->currentRow(), 0);
        EXPECT_TRUE(d.GetDlgItem(IDC_PLUGIN_REMOVE)->isEnabled());

        // The answer has to be queued before Browse is clicked, since the click opens the file
        // dialog that takes it.
        files.AnswerDialog(shared);
        Click(d, IDC_PLUGIN_BROWSE);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].stringId, IDS_PLUGIN_FOLDER_LISTED);
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
        EXPECT_EQ(Rows(d).size(), 3u);

        files.AnswerDialog(extra);
        Click(d, IDC_PLUGIN_BROWSE);
        EXPECT_EQ(boxes.size(), 1u);
        ASSERT_EQ(Rows(d).size(), 4u);
        // The new folder becomes the current line. It is sorted in without regard to case, so the
        // rows are now alpha, zeta, extra, SHARED.
        EXPECT_EQ(d.GetFolderList()->currentItem()->text().toStdString(), extra.string());

        // Remove the second line, then the last one twice.
        d.GetFolderList()->setCurrentRow(1);
        Click(d, IDC_PLUGIN_REMOVE);
        // Removing zeta from row 1 moves extra up into its place, and the selection stays on row
        // 1.
        EXPECT_EQ(d.GetFolderList()->currentRow(), 1);
        d.GetFolderList()->setCurrentRow(2);
        Click(d, IDC_PLUGIN_REMOVE);
        // SHARED was the last line, so no line moves up into row 2 and the selection falls back to
        // row 1.
        EXPECT_EQ(d.GetFolderList()->currentRow(), 1);
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"/opt/alpha", extra.string()}));

        // Each click flips one box: subfolders goes on, only 8bf goes off and other hosts goes on,
        // so the three flags end up as 1, 0 and 0.
        Click(d, IDC_PLUGIN_SUBFOLDERS);
        Click(d, IDC_PLUGIN_ONLY_8BF);
        Click(d, IDC_PLUGIN_OTHER_HOSTS);
        Click(d, IDOK);
    });
    // The zero characters are added as one-character strings, because a literal "\0" would be
    // taken as empty text. The length is 10 + 1 for alpha, plus extra's length and 1.
    const std::string expected = "/opt/alpha" + std::string(1, '\0') + extra.string() + std::string(1, '\0');
    EXPECT_EQ(settings.folderList, expected);
    EXPECT_EQ(settings.folderCount, 2);
    EXPECT_EQ(settings.folderListLength, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(settings.includeSubfolders, 1);
    EXPECT_EQ(settings.only8bf, 0);
    EXPECT_EQ(settings.ownHostOnly, 0);
    // The search ran over the two folders and wrote the cache.
    EXPECT_TRUE(fs::exists(host.store / kPlugInCacheFileName));

    // Cancel changes nothing.
    RunSettings([&](C_PlugInSettingsDlg& d) {
        // Both edits are made on the dialog and dropped with it; the settings still hold what the
        // earlier OK stored.
        Click(d, IDC_PLUGIN_OTHER_HOSTS);
        Click(d, IDC_PLUGIN_REMOVE);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(settings.folderList, expected);
    EXPECT_EQ(settings.ownHostOnly, 0);
}

TEST_F(PlugInPaletteTest, SettingsHelpShowsTheDialogsTopic) {
    // The help file is expected beside the test program, which is found through Linux's link to
    // the running executable and not through the working directory.
    const fs::path chm = fs::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
    SetHelpFilePath(chm);
    C_HelpFile help;
    ASSERT_TRUE(help.Open(chm));
    // The expected topic is looked up in the help file by the dialog's own id, so the test holds
    // no topic path that would have to follow changes in the help.
    const auto topic = help.FindContext(IDD_PLUGIN_SETTINGS);
    ASSERT_TRUE(topic.has_value());
    RunSettings([&](C_PlugInSettingsDlg& d) {
        Click(d, ID_HELP);
        // Help leaves the dialog open, so Cancel is still needed to end its modal loop. The viewer
        // outlives the dialog and is checked afterwards.
        Click(d, IDCANCEL);
    });
    ASSERT_NE(GetHelpViewer(), nullptr);
    EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *topic);
    // The viewer does not belong to the fixture, so it is closed here or it would still be open
    // for later tests.
    CloseHelpViewer();
}

// Removing every folder and pressing OK searches nothing: the entries and
// the tree stay and no cache is written.
TEST_F(PlugInPaletteTest, EmptyFolderListKeepsTheEntries) {
    SetEntries({{"Blur", "Average"}, {"Sharpen", "Unsharp"}});
    SetFolders({"/opt/one"});
    RunSettings([&](C_PlugInSettingsDlg& d) {
        Click(d, IDC_PLUGIN_REMOVE);
        EXPECT_TRUE(Rows(d).empty());
        EXPECT_FALSE(d.GetDlgItem(IDC_PLUGIN_REMOVE)->isEnabled());
        Click(d, IDOK);
    });
    EXPECT_TRUE(palette->GetSearchSettings().folderList.empty());
    EXPECT_EQ(palette->GetSearchSettings().folderCount, 0);
    EXPECT_EQ(palette->GetSearchSettings().folderListLength, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Blur: Average", "Sharpen: Unsharp"}));
    // The entries point at a file that does not exist, so a search would not have found them
    // again. Their survival, together with the missing cache file, shows that none ran.
    EXPECT_EQ(view->GetCount(), 2);
    EXPECT_FALSE(fs::exists(host.store / kPlugInCacheFileName));
}

// The first start finds no cache: it searches the empty default folder and
// writes a cache of no entries, which the next start takes without a search.
TEST_F(PlugInPaletteTest, FirstStartWritesTheCacheTheNextStartReads) {
    const fs::path folder = host.store / "Plug-Ins" / "Filters";
    fs::create_directories(folder);
    const fs::path cache = host.store / kPlugInCacheFileName;
    palette->LoadPlugInList();
    ASSERT_TRUE(fs::exists(cache));
    std::ifstream in(cache, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string list = folder.string() + '\0';
    // The file is 23 bytes of signature, five values of 4 bytes, the folder list and 4 closing
    // bytes. The list therefore starts at 23 + 20 = 43, and the whole is 47 bytes longer than the
    // list.
    ASSERT_EQ(bytes.size(), 23u + 5 * 4 + list.size() + 4);
    // The text has 22 characters; comparing 23 bytes also checks its closing zero.
    EXPECT_EQ(std::memcmp(bytes.data(), "Quorvista Plug-In Data", 23), 0);
    // Built with an explicit length because the list ends in a zero character, which a plain C
    // string would drop.
    EXPECT_EQ(std::string(bytes.data() + 43, list.size()), list);
    EXPECT_EQ(palette->GetSearchSettings().folderList, list);
    EXPECT_EQ(palette->GetSearchSettings().folderCount, 1);
    EXPECT_EQ(tree->topLevelItemCount(), 0);

    // The next start: a search would rewrite the file.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Moved back a whole day so that any rewrite shows as a different time, however coarse the
    // file system's clock is.
    fs::last_write_time(cache, old);
    palette.reset();
    palette = std::make_unique<C_PlugInFiltersPalette>();
    palette->LoadPlugInList();
    EXPECT_EQ(fs::last_write_time(cache), old);
    // The new palette has had no folders set by the test, so the list must come from the cache,
    // whose time stamp shows that it was left alone.
    EXPECT_EQ(palette->GetSearchSettings().folderList, list);
    EXPECT_EQ(palette->GetSearchSettings().ownHostOnly, 1);

    // A damaged cache is searched again and written anew.
    { std::ofstream(cache, std::ios::binary | std::ios::trunc) << "Quorvista"; }
    // The stream above closes with its block, so the nine bytes are on disk before the load. They
    // are shorter than the signature, so the file cannot pass for a cache.
    palette.reset();
    palette = std::make_unique<C_PlugInFiltersPalette>();
    palette->LoadPlugInList();
    // The search falls back to the same default folder, so the rewritten cache has the same size
    // as the first one.
    EXPECT_EQ(fs::file_size(cache), bytes.size());
}

}  // namespace plugin_palette_test
