/*
 * Runs the folder tree against a small home folder made afresh for each test, and checks it
 * through keys, mouse clicks, routed commands and changes made by other processes. The fixture
 * puts in its own browser host and message box responder, then builds the document and the view,
 * so what the tree sends out ends up in the host, in the document or in boxes. Tests move the tree
 * with SelectPath or real events, and read it back by turning items into paths. Changes from other
 * processes arrive after a delay, so those tests wait while events are handled.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/ViewIds.h"

namespace folder_tree_test {

namespace fs = std::filesystem;

// home/Photos/2004, home/Photos/.2005 (hidden), home/Photos/2005 (a file), home/Taken
class FolderTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The tree's first top-level item has to be this folder, which the first test checks.
        home = env.Root() / "home";
        fs::create_directories(home / "Photos" / "2004");
        fs::create_directories(home / "Photos" / ".2005");
        std::ofstream(home / "Photos" / "2005") << "not a folder";
        fs::create_directories(home / "Taken");
        // The host and the responder are in place before the view exists, since the view may turn
        // to them as soon as it is set up.
        host = std::make_unique<PaneTestHost>();
        previousHost = SetBrowserHost(host.get());
        // Records the call and answers OK at once, so no modal box stops the test to wait for a
        // user.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        document = std::make_unique<CKZBrowseDoc>();
        view = std::make_unique<CFolderTreeView>();
        // Given a size and shown, so that items have rectangles the mouse tests can click on.
        view->resize(320, 480);
        view->show();
        view->OnInitialUpdate();
        // The tree widget belongs to the view, so this pointer is good until TearDown resets the
        // view.
        tree = view->GetTree();
    }
    void TearDown() override {
        // The view goes before the document, and both go while this test's host and responder are
        // still in place. Afterwards the responder, which captures the fixture, is taken out and
        // the earlier host put back.
        view.reset();
        document.reset();
        SetMessageBoxResponder({});
        SetBrowserHost(previousHost);
    }

    // Asks the record's parent folder for the path of the item's relative id list. An item without
    // a record, or whose record has no parent, gives an empty string.
    static std::string PathOf(const QTreeWidgetItem* item) {
        const C_FolderItemRecord* record = CFolderTreeView::RecordOf(item);
        return record && record->parent ? record->parent->ItemPath(record->relative) : std::string();
    }
    // The item shown for the path, null when none is.
    QTreeWidgetItem* Find(const fs::path& path) const {
        // Searches depth first through the items that exist and expands nothing. A null result
        // therefore means that the tree has no item for the path yet, not that the folder is
        // missing on disk. The lambda is held in a std::function so that it can call itself.
        std::function<QTreeWidgetItem*(QTreeWidgetItem*)> search =
            [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
            if (PathOf(item) == path.string())
                return item;
            for (int i = 0; i < item->childCount(); ++i) {
                if (QTreeWidgetItem* found = search(item->child(i)))
                    return found;
            }
            return nullptr;
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (QTreeWidgetItem* found = search(tree->topLevelItem(i)))
                return found;
        }
        return nullptr;
    }
    // Gives the labels in the order shown, or an empty list for a null item, so a failed Find can
    // be passed straight in.
    std::vector<std::string> ChildNames(const QTreeWidgetItem* item) const {
        std::vector<std::string> names;
        for (int i = 0; item && i < item->childCount(); ++i)
            names.push_back(item->child(i)->text(0).toStdString());
        return names;
    }
    std::string CurrentPath() const { return PathOf(tree->currentItem()); }
    // Asks the way a menu does before it opens: the view gets an update request for the command
    // and sets the state in ui.
    bool Enabled(UINT id) const {
        CCmdUI ui(id);
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }
    // The label editor opened on the current item.
    QLineEdit* Editor() const { return tree->viewport()->findChild<QLineEdit*>(); }

    // Declared first and so destroyed last: the folders stay until the view and the host are gone.
    TestEnv env;
    fs::path home;
    std::unique_ptr<PaneTestHost> host;
    C_BrowserHost* previousHost = nullptr;
    std::vector<MessageBoxCall> boxes;
    std::unique_ptr<CKZBrowseDoc> document;  // outlives the view
    std::unique_ptr<CFolderTreeView> view;
    QTreeWidget* tree = nullptr;
};

TEST_F(FolderTreeViewTest, TheHomeFolderLeadsAndIsNeverAParentDeleteOrPathSubject) {
    ASSERT_GE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* first = tree->topLevelItem(0);
    EXPECT_EQ(PathOf(first), home.string());
    EXPECT_EQ(PathOf(tree->topLevelItem(1)), "/");

    tree->setCurrentItem(first);
    // Filled beforehand to show that a refused call also clears the string.
    std::string path = "stale";
    EXPECT_FALSE(view->GetCurrentFolderPath(path));
    EXPECT_EQ(path, "");
    EXPECT_FALSE(view->CanSelectParent());
    // The shell would let the home folder go (its parent is writable); the tree does not.
    ASSERT_NE(CFolderTreeView::RecordOf(first), nullptr);
    EXPECT_NE(CFolderTreeView::RecordOf(first)->attributes & SFGAO_CANDELETE, 0u);
    EXPECT_FALSE(Enabled(ID_BROWSE_DELETE));
    // The key and the command sent directly both go round the disabled menu entry, so the tree
    // itself has to refuse the deletion.
    QTest::keyClick(tree, Qt::Key_Delete);
    view->OnCmdMsg(ID_BROWSE_DELETE, CN_COMMAND, nullptr);
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_EQ(tree->topLevelItem(0), first);
    view->SelectParent();
    EXPECT_EQ(tree->currentItem(), first);

    ASSERT_TRUE(view->SelectPath((home / "Photos").string()));
    EXPECT_TRUE(view->GetCurrentFolderPath(path));
    EXPECT_EQ(path, (home / "Photos").string());
    EXPECT_TRUE(view->CanSelectParent());
    EXPECT_TRUE(Enabled(ID_BROWSE_DELETE));
    EXPECT_TRUE(Enabled(ID_BROWSE_RENAME));
    view->SelectParent();
    EXPECT_EQ(tree->currentItem(), first);

    // Another top-level item has no parent: no item stays current.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_TRUE(view->CanSelectParent());
    view->SelectParent();
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_FALSE(view->CanSelectParent());

    // Backspace walks up as far as the top level.
    ASSERT_TRUE(view->SelectPath((home / "Photos" / "2004").string()));
    // Three presses from 2004: the first reaches Photos, the second the home folder, and the third
    // changes nothing.
    QTest::keyClick(tree, Qt::Key_Backspace);
    EXPECT_EQ(CurrentPath(), (home / "Photos").string());
    QTest::keyClick(tree, Qt::Key_Backspace);
    QTest::keyClick(tree, Qt::Key_Backspace);
    EXPECT_EQ(tree->currentItem(), first);
}

TEST_F(FolderTreeViewTest, SelectPathSelectsTheDeepestFolderTheTreeShows) {
    // Lies outside the home folder, so the walk down cannot start from the first top-level item.
    const fs::path elsewhere = env.Dir("elsewhere/Albums");
    const struct {
        fs::path path;
        fs::path selected;
    } cases[] = {
        {home / "Photos", home / "Photos"},
        {home / "Photos" / "2004", home / "Photos" / "2004"},
        {home / "Photos" / "2005", home / "Photos"},   // a file: no folder item
        {home / "Photos" / ".2005", home / "Photos"},  // hidden: not listed
        {home, home},
        {elsewhere, elsewhere},  // reached from "/"
    };
    for (const auto& c : cases) {
        // The result is TRUE as long as the path exists, even if the tree has no item for it.
        // Photos/2005 is a file, so the walk ends at Photos and still counts as found, without a
        // message.
        EXPECT_TRUE(view->SelectPath(c.path.string())) << c.path;
        EXPECT_EQ(CurrentPath(), c.selected.string()) << c.path;
        EXPECT_TRUE(tree->currentItem() && tree->currentItem()->isExpanded()) << c.path;
    }
    EXPECT_TRUE(boxes.empty());
    // Only folders, hidden ones left out, sorted by name.
    EXPECT_EQ(ChildNames(Find(home / "Photos")), std::vector<std::string>{"2004"});
    // SetUp does not make Desktop itself, but the folder is there by the time the tree lists the
    // home folder.
    EXPECT_EQ(ChildNames(tree->topLevelItem(0)), (std::vector<std::string>{"Desktop", "Photos", "Taken"}));
}

TEST_F(FolderTreeViewTest, AnUnparsablePathShowsTheMessageAndChangesNothing) {
    ASSERT_TRUE(view->SelectPath((home / "Photos").string()));
    QTreeWidgetItem* before = tree->currentItem();
    // A missing last part, a missing part below two folders that exist, a relative path and an
    // empty one. The second shows that the tree does not stop at 2004 on its way: unlike a hidden
    // folder or a file, a path that cannot be parsed moves nothing.
    const std::string missing[] = {(home / "Missing").string(), (home / "Photos" / "2004" / "gone").string(),
                                   "relative/Photos", ""};
    for (const std::string& path : missing) {
        // Emptied for each path, so the count of one below means one message for this path.
        boxes.clear();
        EXPECT_FALSE(view->SelectPath(path)) << path;
        ASSERT_EQ(boxes.size(), 1u) << path;
        EXPECT_EQ(boxes[0].text, "Folder:\n\n" + path + "\n\nnot found.");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(tree->currentItem(), before) << path;
    }
}

TEST_F(FolderTreeViewTest, ASecondExpansionDoesNotEnumerateAgain) {
    QTreeWidgetItem* homeItem = tree->topLevelItem(0);
    homeItem->setExpanded(true);
    ASSERT_EQ(ChildNames(homeItem), (std::vector<std::string>{"Desktop", "Photos", "Taken"}));
    // Row 1 by the order just checked. Finding the same pointer there after the second expansion
    // shows that the items were kept and not built again.
    QTreeWidgetItem* photos = homeItem->child(1);
    // Made while no event is handled, so only an enumeration could show it.
    fs::create_directories(home / "Later");
    homeItem->setExpanded(false);
    homeItem->setExpanded(true);
    EXPECT_EQ(ChildNames(homeItem), (std::vector<std::string>{"Desktop", "Photos", "Taken"}));
    EXPECT_EQ(homeItem->child(1), photos);
}

TEST_F(FolderTreeViewTest, F2AndTypingRenamesTheFolderUnlessTheNameIsTaken) {
    // Listing Photos down to 2004 first gives it a child item, which the rename must carry over to
    // the new path. Photos is then selected as the folder to rename.
    ASSERT_TRUE(view->SelectPath((home / "Photos" / "2004").string()));
    ASSERT_TRUE(view->SelectPath((home / "Photos").string()));
    QTreeWidgetItem* photos = tree->currentItem();
    // The order matters. The refused name comes first and leaves the folder as Photos, so the
    // second round can still rename it.
    const struct {
        bool byKey;  // F2, else command 586
        const char* name;
        bool renamed;
    } cases[] = {{true, "Taken", false}, {false, "Pictures", true}};
    for (const auto& c : cases) {
        if (c.byKey)
            QTest::keyClick(tree, Qt::Key_F2);
        else
            view->OnCmdMsg(ID_BROWSE_RENAME, CN_COMMAND, nullptr);
        QLineEdit* editor = Editor();
        ASSERT_NE(editor, nullptr) << c.name;
        EXPECT_EQ(editor->text().toStdString(), photos->text(0).toStdString());
        editor->selectAll();
        QTest::keyClicks(editor, c.name);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(10);  // the editor commits from the event loop
        if (!c.renamed) {
            EXPECT_EQ(photos->text(0).toStdString(), "Photos");
            EXPECT_TRUE(fs::is_directory(home / "Photos"));
            EXPECT_TRUE(fs::is_directory(home / "Taken"));
        }
    }
    EXPECT_EQ(photos->text(0).toStdString(), "Pictures");
    EXPECT_FALSE(fs::exists(home / "Photos"));
    ASSERT_TRUE(fs::is_directory(home / "Pictures" / "2004"));
    std::string path;
    EXPECT_TRUE(view->GetCurrentFolderPath(path));
    EXPECT_EQ(path, (home / "Pictures").string());
    // The subfolders shown name the new folder.
    EXPECT_EQ(Find(home / "Photos" / "2004"), nullptr);
    EXPECT_NE(Find(home / "Pictures" / "2004"), nullptr);
    // The change the home folder's watch reports afterwards keeps the one item.
    QTest::qWait(2 * CFolderTreeView::kChangeDelayMs + 100);
    EXPECT_EQ(ChildNames(tree->topLevelItem(0)), (std::vector<std::string>{"Desktop", "Pictures", "Taken"}));
    EXPECT_EQ(Find(home / "Pictures"), photos);
}

TEST_F(FolderTreeViewTest, DelMovesTheFolderToTheTrashAndSelectsItsParent) {
    // The inner folder shows that a folder with contents is moved as a whole.
    fs::create_directories(home / "Photos" / "Old" / "inner");
    ASSERT_TRUE(view->SelectPath((home / "Photos" / "Old").string()));
    ASSERT_EQ(CurrentPath(), (home / "Photos" / "Old").string());
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_FALSE(fs::exists(home / "Photos" / "Old"));
    // Trashed items lie under Trash/files inside the user's data folder, which for the test is
    // data below the test root.
    EXPECT_TRUE(fs::is_directory(env.Root() / "data" / "Trash" / "files" / "Old" / "inner"));
    EXPECT_EQ(Find(home / "Photos" / "Old"), nullptr);
    EXPECT_EQ(CurrentPath(), (home / "Photos").string());
}

TEST_F(FolderTreeViewTest, FoldersAnotherProcessMakesOrRemovesShowUnderAnExpandedItem) {
    // Selecting 2004 expands Photos on the way, so its children are listed when the changes come,
    // and makes 2004 the current item for the removal below.
    ASSERT_TRUE(view->SelectPath((home / "Photos" / "2004").string()));
    QTreeWidgetItem* photos = Find(home / "Photos");
    ASSERT_EQ(QProcess::execute("mkdir", {QString::fromStdString((home / "Photos" / "New").string())}), 0);
    EXPECT_TRUE(WaitFor([&] { return ChildNames(photos) == std::vector<std::string>{"2004", "New"}; }, 5000));
    // The current folder goes: its parent becomes current.
    ASSERT_EQ(QProcess::execute("rm", {"-r", QString::fromStdString((home / "Photos" / "2004").string())}),
              0);
    EXPECT_TRUE(WaitFor([&] { return ChildNames(photos) == std::vector<std::string>{"New"}; }, 5000));
    EXPECT_EQ(tree->currentItem(), photos);
}

TEST_F(FolderTreeViewTest, ABurstOfChangesIsAppliedAtMostFourTimesASecond) {
    ASSERT_TRUE(view->SelectPath((home / "Photos").string()));
    QTreeWidgetItem* photos = tree->currentItem();
    // Row 0 is the home folder and row 1 below it is Photos, after Desktop. The check on the label
    // guards this position. The index is needed because the insertion signal names its parent by
    // index.
    const QModelIndex photosIndex = tree->model()->index(1, 0, tree->model()->index(0, 0));
    ASSERT_EQ(photosIndex.data().toString(), "Photos");
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> insertions;  // when rows came under Photos
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree,
                     [&](const QModelIndex& parent, int, int) {
                         if (parent == photosIndex)
                             insertions.push_back(clock.elapsed());
                     });
    QProcess maker;
    // Makes 20 folders, n10 to n29, with a pause of 50 ms after each, so the burst takes about a
    // second.
    maker.start("sh", {"-c", "for i in $(seq 10 29); do mkdir \"$0/n$i\"; sleep 0.05; done",
                       QString::fromStdString((home / "Photos").string())});
    EXPECT_TRUE(
        WaitFor([&] { return maker.state() == QProcess::NotRunning && photos->childCount() == 21; }, 10000));
    EXPECT_EQ(maker.exitCode(), 0);
    // Rows added within one update come together; updates lie a change delay
    // apart, where one update per change would come every 50 ms. A loaded
    // machine spreads an update's rows and delays its start by some tens of
    // milliseconds, so both bounds leave room for that.
    std::vector<qint64> updates;
    for (qint64 at : insertions) {
        // A row starts a new update if it comes more than 100 ms after the first row of the last
        // one. Insertions at 300, 310 and 560 ms thus count as two updates, at 300 and 560.
        if (updates.empty() || at - updates.back() > 100)
            updates.push_back(at);
    }
    // With a single update the loop below would compare nothing and pass.
    ASSERT_GE(updates.size(), 2u);  // the burst lasts about a second
    for (size_t i = 1; i < updates.size(); ++i)
        EXPECT_GE(updates[i] - updates[i - 1], CFolderTreeView::kChangeDelayMs - 100) << i;
}

TEST_F(FolderTreeViewTest, RightClickTracksTheMenuOnTheFolderUnderTheCursorWithoutSelectingIt) {
    BindMenuCommand(host->folderTreeMenu.addAction("New Slide Show"), ID_BROWSE_NEW_SLIDE_SHOW, nullptr);
    host->folderTreeMenu.addSeparator();
    BindMenuCommand(host->folderTreeMenu.addAction("&Refresh\tF5"), ID_BROWSE_REFRESH, nullptr);
    ASSERT_TRUE(view->SelectPath((home / "Photos").string()));
    QTreeWidgetItem* photos = tree->currentItem();
    QTreeWidgetItem* taken = Find(home / "Taken");
    ASSERT_NE(taken, nullptr);
    // The rectangle is in viewport coordinates, so the clicks below go to the viewport and not to
    // the tree.
    const QPoint at = tree->visualItemRect(taken).center();

    PopupWatch refresh;
    // Has to be armed before the click, because the menu opens and closes within it. The number is
    // the row to pick, counted from 0 with the separator included, so 2 is Refresh; -1 picks
    // nothing.
    refresh.Arm(2);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(refresh.shown);
    EXPECT_EQ(refresh.items, (std::vector<std::string>{"New Slide Show", "", "&Refresh\tF5"}));
    EXPECT_TRUE(host->commands.empty());  // posted, not sent
    EXPECT_TRUE(WaitFor([&] { return !host->commands.empty(); }, 2000));
    EXPECT_EQ(host->commands, std::vector<UINT>{ID_BROWSE_REFRESH});
    EXPECT_EQ(tree->currentItem(), photos);
    EXPECT_EQ(view->GetContextFolder(), (home / "Taken").string());
    // After a pick the clicked folder stays pending, since the command is still to be handled.
    // Closing the menu without a pick, as below, clears it.
    EXPECT_EQ(view->IsContextPending(), 1);

    PopupWatch none;
    none.Arm(-1);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(none.shown);
    EXPECT_EQ(view->IsContextPending(), 0);
    EXPECT_EQ(tree->currentItem(), photos);
}

TEST_F(FolderTreeViewTest, ANewSelectionShowsTheFolderThroughTheDocument) {
    // Joins the view to the document, which the fixture leaves undone. From here a selection sets
    // the document's title and the host's default folder.
    document->AddView(view.get());
    ASSERT_TRUE(view->SelectPath((home / "Photos").string()));
    EXPECT_EQ(document->GetTitle(), (home / "Photos").string());
    EXPECT_EQ(host->defaultFolder, (home / "Photos").string());
    // A rename shows the folder under its new name.
    QTest::keyClick(tree, Qt::Key_F2);
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Pictures");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(10);  // the editor commits from the event loop
    EXPECT_TRUE(fs::is_directory(home / "Pictures"));
    EXPECT_EQ(document->GetTitle(), (home / "Pictures").string());
    // TearDown destroys the view before the document, so the view is taken out of it first.
    document->RemoveView(view.get());
}

TEST_F(FolderTreeViewTest, ResizingThePanePostsAutoFitToABrowserFrameOnly) {
    CKZBrowseFrame browser;
    CFrameWnd other;
    // The same steps run in a browser frame and in a plain frame. The cast gives both list entries
    // one type.
    for (CFrameWnd* frame : {static_cast<CFrameWnd*>(&browser), &other}) {
        PostedCommands posted(frame);
        view->setParent(frame);
        view->setGeometry(0, 0, 200, 300);
        view->show();
        frame->show();
        QTest::qWait(10);
        // Showing the frame can resize the pane too. Whatever that posted is dropped here, so that
        // the step from 200 to 240 is all that counts.
        posted.commands.clear();
        view->resize(240, 300);
        QTest::qWait(50);
        if (frame == &browser)
            EXPECT_EQ(posted.commands, std::vector<UINT>{ID_AUTO_FIT});
        else
            EXPECT_TRUE(posted.commands.empty());
        // A Qt parent deletes its children, but the view belongs to the fixture. It has to leave
        // the frame before the frame goes out of scope.
        view->setParent(nullptr);
    }
}

}  // namespace folder_tree_test

namespace folder_tree_test {

// A job command from the tree's menu takes the folder right-clicked; from
// the main menu, the selected folder. The job gets the folder as its one file.
TEST_F(FolderTreeViewTest, JobCommandsHandTheFolderToANewJob) {
    BindMenuCommand(host->folderTreeMenu.addAction("New Contact Sheet"), ID_BROWSE_NEW_CONTACT_SHEET,
                    nullptr);
    BindMenuCommand(host->folderTreeMenu.addAction("New Slide Show"), ID_BROWSE_NEW_SLIDE_SHOW, nullptr);
    ASSERT_TRUE(view->SelectPath((home / "Photos").string()));
    QTreeWidgetItem* taken = Find(home / "Taken");
    ASSERT_NE(taken, nullptr);

    PopupWatch menu;
    // Row 1 is New Slide Show. The click is on Taken while Photos stays selected, so the two jobs
    // can be told apart by their folder.
    menu.Arm(1);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(taken).center());
    ASSERT_TRUE(WaitFor([&] { return !host->commands.empty(); }, 2000));
    ASSERT_EQ(host->commands, std::vector<UINT>{ID_BROWSE_NEW_SLIDE_SHOW});
    // The frame routes the posted command to the active pane.
    view->OnCmdMsg(host->commands[0], CN_COMMAND, nullptr);
    EXPECT_TRUE(Enabled(ID_BROWSE_NEW_BATCH_PRINT));
    // No right-click precedes this command, and the first one has used up the clicked folder, so
    // the job gets the selected Photos.
    view->OnCmdMsg(ID_BROWSE_NEW_BATCH_PRINT, CN_COMMAND, nullptr);

    ASSERT_EQ(host->jobs.size(), 2u);
    EXPECT_EQ(host->jobs[0].type, IDR_SLIDESHOW_TYPE);
    EXPECT_EQ(host->jobs[0].files, std::vector<std::string>{(home / "Taken").string()});
    EXPECT_EQ(host->jobs[1].type, IDR_BATCHPRINT_TYPE);
    EXPECT_EQ(host->jobs[1].files, std::vector<std::string>{(home / "Photos").string()});
}

}  // namespace folder_tree_test
