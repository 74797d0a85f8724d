// Drag and drop of the browser's panes by real drag events: the effect of
// the keys and the source's allowed effects, drops in the list onto folders
// only, the drop menus of list and tree (each item and Escape), drag
// scrolling on its timer, and the drag source's data and effects.

#include "browser/ui/BrowserDragDrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListView>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/FileOperationUi.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "common/ui/DropEffects.h"
#include "common/ui/ProgressDlg.h"
#include "jobs/FileNameList.h"
#include "platform/Keys.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/BrowserIds.h"

namespace browser_drag_drop_test {

namespace fs = std::filesystem;

// Answers of the three events of one drag. The action stays IgnoreAction unless the drop was
// accepted, so a refused case can be compared with a single value.
struct Delivered {
    bool entered = false;
    bool moved = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Enter, move and drop at the point of the widget, as the window system delivers them.
Delivered Deliver(QWidget* widget, QPoint at, const QMimeData& data, Qt::DropActions actions,
                  Qt::KeyboardModifiers keys, Qt::MouseButtons buttons = Qt::NoButton) {
    // The events are sent synchronously and hold only a pointer to the data, so the data must
    // outlive this call. Move and drop are sent whatever the enter event answered, which tests the
    // handlers' refusals separately.
    Delivered result;
    QDragEnterEvent enter(at, actions, &data, buttons, keys);
    QApplication::sendEvent(widget, &enter);
    result.entered = enter.isAccepted();
    QDragMoveEvent move(at, actions, &data, buttons, keys);
    QApplication::sendEvent(widget, &move);
    result.moved = move.isAccepted();
    QDropEvent drop(QPointF(at), actions, &data, buttons, keys);
    QApplication::sendEvent(widget, &drop);
    result.dropped = drop.isAccepted();
    // A QDropEvent carries a proposed action from its construction on, even if nobody takes it.
    // Reading dropAction() after a refusal would report an action that did not happen.
    result.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return result;
}

// Builds the data with the drag source's own MakeData, so the drops here carry the same format as
// a drag that starts in the browser.
std::unique_ptr<QMimeData> UrlsOf(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const fs::path& path : paths)
        names.push_back(path.string());
    return C_BrowserDragSource::MakeData(names);
}

const Qt::DropActions kAll = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// home/dest (the list's folder) with dest/sub (a folder the tree shows),
// dest/set.jpg (a folder the list shows: it lists image names only) and
// dest/c.jpg; outside/a.jpg, the file another program drags in.
class BrowserDragDropTest : public ::testing::Test {
protected:
    // If an ASSERT fails here, googletest skips the test body but still runs TearDown, which
    // therefore has to cope with panes that were never made.
    void SetUp() override {
        TestApp();
        home = env.Root() / "home";
        dest = home / "dest";
        outside = env.Root() / "outside";
        // Creates the missing parents home and dest as well. The temporary streams below are
        // closed at the end of their statements, so the files are complete before a test reads
        // them.
        fs::create_directories(dest / "sub");
        fs::create_directories(dest / "set.jpg");
        fs::create_directories(outside);
        std::ofstream(dest / "c.jpg") << "c";
        std::ofstream(outside / "a.jpg") << "a";
        // The host that was installed before is kept, so that TearDown can put it back and no
        // pointer to this fixture's host stays behind.
        previousHost = SetBrowserHost(&host);
        host.view = CFileListView::ModeDetails;
        // Any message box is answered with No instead of waiting for a user. The lambda captures
        // this, so it has to be removed before the fixture is destroyed.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDNO;
        });
        desktop.reset(C_ShellFolder::GetDesktopFolder());
        ASSERT_TRUE(desktop);
    }
    // The panes go first, while the host, the responder and the record they were shown with still
    // exist. Resetting a pane that a test did not create does nothing.
    void TearDown() override {
        list.reset();
        tree.reset();
        record.reset();
        SetMessageBoxResponder({});
        SetBrowserHost(previousHost);
    }
    // May be called again in one test: the assignment destroys the previous list before its record
    // is replaced further down. An ASSERT that fails in here leaves this helper only, not the test
    // that called it.
    void MakeList(int width = 400, int height = 300) {
        list = std::make_unique<CFileListView>();
        list->resize(width, height);
        list->show();
        list->OnInitialUpdate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        LPITEMIDLIST absolute = desktop->ParseDisplayName(dest.string());
        ASSERT_NE(absolute, nullptr);
        ShellFolderRef folder(desktop->BindToFolder(absolute));
        ASSERT_TRUE(folder);
        // The fixture owns the record because the list goes on living after this function, while
        // the folder reference is local to it.
        record.reset(
            NewFolderItemRecord(desktop.get(), ConcatItemIds(nullptr, absolute), absolute, SFGAO_FOLDER));
        list->ShowFolder(record.get(), folder.get());
        QApplication::processEvents();
    }
    void MakeTree() {
        tree = std::make_unique<CFolderTreeView>();
        tree->resize(320, 400);
        tree->show();
        tree->OnInitialUpdate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
        // Leaves dest/sub as the current item. The tests take currentItem() as the folder to drop
        // on or to drag.
        ASSERT_TRUE(tree->SelectPath((dest / "sub").string()));
        QApplication::processEvents();
    }
    // Drag events of a scroll area arrive at its viewport, not at the view itself. The viewport is
    // looked up on every call because the current view can change with the view mode.
    QWidget* ListViewport() const { return list->GetCurrentItemView()->viewport(); }
    // Compares the file name alone and returns the first matching row, or -1 if the list does not
    // show the name.
    int RowOf(const std::string& name) const {
        for (int row = 0; row < list->GetModel()->rowCount(); ++row) {
            if (fs::path(list->GetModel()->PathOf(row)).filename() == name)
                return row;
        }
        return -1;
    }
    // visualRect gives viewport coordinates, the same ones the drag events need, so no mapping is
    // necessary.
    QPoint CentreOfRow(int row) const {
        return list->GetCurrentItemView()->visualRect(list->GetModel()->index(row, 0)).center();
    }
    // A point of the list below every entry.
    QPoint EmptyPoint() const { return QPoint(ListViewport()->width() / 2, ListViewport()->height() - 20); }
    QPoint CentreOfTreeItem(QTreeWidgetItem* item) const {
        return tree->GetTree()->visualItemRect(item).center();
    }
    // is_symlink looks at the link itself rather than its target and yields false for a missing
    // path, so it can also be asked when no link was made.
    static bool IsLink(const fs::path& path) { return fs::is_symlink(path); }
    // The drop's command runs once the drop was answered; it posts Refresh.
    static void Settle() {
        // The first pass runs the command the drop has queued, sendPostedEvents delivers what the
        // command posted, and the last pass handles what follows from that.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the environment declared first outlives the host,
    // the record and both panes.
    TestEnv env;
    fs::path home, dest, outside;
    PaneTestHost host;
    C_BrowserHost* previousHost = nullptr;
    ShellFolderRef desktop;
    FolderItemRecordPtr record;
    std::unique_ptr<CFileListView> list;
    std::unique_ptr<CFolderTreeView> tree;
    std::vector<std::string> boxes;
};

TEST_F(BrowserDragDropTest, KeysAndTheSourcesEffectsDecideADropFromAnotherProgram) {
    MakeList();
    // The keys ask for one effect, and the source must allow exactly that one. With a copy-only
    // source and no key the drop asks for a move and is refused; it does not fall back to copying.
    struct Case {
        const char* what;
        Qt::KeyboardModifiers keys;
        Qt::DropActions allowed;
        Qt::DropAction action;  // IgnoreAction: refused
        const char* result;     // "move", "copy", "link" or "none"
    } cases[] = {
        {"plain", Qt::NoModifier, kAll, Qt::MoveAction, "move"},
        {"Shift", Qt::ShiftModifier, kAll, Qt::MoveAction, "move"},
        {"Ctrl", Qt::ControlModifier, kAll, Qt::CopyAction, "copy"},
        {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, kAll, Qt::LinkAction, "link"},
        {"copy-only source, plain", Qt::NoModifier, Qt::CopyAction, Qt::IgnoreAction, "none"},
        {"copy-only source, Ctrl", Qt::ControlModifier, Qt::CopyAction, Qt::CopyAction, "copy"},
        {"move-only source, Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, Qt::MoveAction,
         Qt::IgnoreAction, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the files back to the starting state, as an earlier case may have moved the source
        // away or left a copy or link. Removing a file that does not exist is no error.
        fs::remove(dest / "a.jpg");
        fs::remove(dest / "Shortcut to a.jpg.lnk");
        std::ofstream(outside / "a.jpg") << "a";
        host.commands.clear();
        const auto data = UrlsOf({outside / "a.jpg"});
        const Delivered delivered = Deliver(ListViewport(), EmptyPoint(), *data, c.allowed, c.keys);
        const bool accepted = c.action != Qt::IgnoreAction;
        EXPECT_EQ(delivered.entered, accepted);
        EXPECT_EQ(delivered.moved, accepted);
        EXPECT_EQ(delivered.dropped, accepted);
        EXPECT_EQ(delivered.action, c.action);
        // The drop event is answered before the files are touched, so they can be checked only
        // after the queued command has run.
        Settle();
        const std::string result = c.result;
        // Only a move takes the source away; after a copy, a link or a refusal it is still there.
        EXPECT_EQ(fs::exists(outside / "a.jpg"), result != "move");
        EXPECT_EQ(fs::exists(dest / "a.jpg"), result == "move" || result == "copy");
        EXPECT_EQ(IsLink(dest / "Shortcut to a.jpg.lnk"), result == "link");
        // An accepted drop sends exactly one refresh, a refused one no command at all.
        EXPECT_EQ(host.commands, accepted ? std::vector<UINT>{ID_BROWSE_REFRESH} : std::vector<UINT>{});
        EXPECT_FALSE(list->GetDropTarget()->HasData()) << "released after the command";
    }
    // Data without local files is refused everywhere.
    QMimeData text;
    text.setText("a.jpg");
    EXPECT_FALSE(Deliver(ListViewport(), EmptyPoint(), text, kAll, Qt::NoModifier).dropped);
    // This data does have a URL, but not one of a local file, so having URLs is not enough for a
    // drop to be taken.
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.jpg")});
    EXPECT_FALSE(Deliver(ListViewport(), EmptyPoint(), web, kAll, Qt::NoModifier).dropped);
}

TEST_F(BrowserDragDropTest, InTheListADropGoesIntoTheFolderEntryUnderIt) {
    MakeList();
    // set.jpg is a directory whose name passes the list's image filter, which gives the list a
    // folder entry to drop on.
    const int sub = RowOf("set.jpg");
    const int file = RowOf("c.jpg");
    ASSERT_GE(sub, 0);
    ASSERT_GE(file, 0);

    // From another program: a folder entry takes it, a file entry stands for the list's folder.
    auto data = UrlsOf({outside / "a.jpg"});
    // Ctrl makes both drops copies. The source file stays in place and the same data can serve for
    // the second drop.
    EXPECT_TRUE(Deliver(ListViewport(), CentreOfRow(file), *data, kAll, Qt::ControlModifier).dropped);
    Settle();
    EXPECT_TRUE(fs::exists(dest / "a.jpg"));
    EXPECT_TRUE(Deliver(ListViewport(), CentreOfRow(sub), *data, kAll, Qt::ControlModifier).dropped);
    QApplication::processEvents();
    EXPECT_TRUE(fs::exists(dest / "set.jpg" / "a.jpg"));

    // Dragged inside the same list: onto a file refused, onto the folder moved there.
    const C_BrowserDragSource ours(ListViewport(), Qt::LeftButton);
    // While this object lives, the drag counts as one of the browser's own that began in this
    // list. It is declared at test scope, so this holds for every drop below.
    const C_BrowserDragSource::Running running(&ours);
    data = UrlsOf({dest / "c.jpg"});
    // c.jpg already lies in the list's folder. A file entry and the empty area both stand for that
    // folder, so a move there would lead nowhere and is refused, unlike the same drop from another
    // program.
    EXPECT_FALSE(Deliver(ListViewport(), CentreOfRow(file), *data, kAll, Qt::NoModifier).dropped);
    EXPECT_FALSE(Deliver(ListViewport(), EmptyPoint(), *data, kAll, Qt::NoModifier).dropped);
    QApplication::processEvents();
    EXPECT_TRUE(fs::exists(dest / "c.jpg"));

    // The folder is marked while the drag rests on it, and no longer after.
    QDragEnterEvent enter(CentreOfRow(sub), kAll, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ListViewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(list->GetDropHighlight(), sub);
    // The move goes from the folder row to a row that takes nothing. The mark has to go although
    // this event is refused, or the list would still show a target.
    QDragMoveEvent overFile(CentreOfRow(file), kAll, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ListViewport(), &overFile);
    EXPECT_FALSE(overFile.isAccepted());
    EXPECT_EQ(list->GetDropHighlight(), -1);
    // Ends the drag that was entered by hand, before Deliver starts a new one with its own enter
    // event.
    QDragLeaveEvent leave;
    QApplication::sendEvent(ListViewport(), &leave);

    EXPECT_EQ(Deliver(ListViewport(), CentreOfRow(sub), *data, kAll, Qt::NoModifier).action, Qt::MoveAction);
    EXPECT_EQ(list->GetDropHighlight(), -1);
    QApplication::processEvents();
    EXPECT_FALSE(fs::exists(dest / "c.jpg"));
    // Reads the first byte that SetUp wrote. For a missing or empty file get() returns end of
    // file, so this checks both that the file arrived and that it has its content.
    EXPECT_EQ(std::ifstream(dest / "set.jpg" / "c.jpg").get(), 'c');
}

TEST_F(BrowserDragDropTest, TheDropMenusOfListAndTreeDoWhatIsChosen) {
    MakeList();
    MakeTree();
    QTreeWidgetItem* subItem = tree->GetTree()->currentItem();
    ASSERT_NE(subItem, nullptr);
    const std::vector<std::string> listItems{"&Move here", "&Copy here", "", "Cancel"};

    // Two ways lead to the menu: a right-button drag of the browser's own, or the Alt key in a
    // drag from another program. The cases alternate between them for both panes.
    struct Case {
        const char* what;
        bool toTree;
        bool ours;   // a right-button drag of ours; else another program's with Alt
        // Rows count from 0 over the whole item list above, so Cancel is row 3.
        int choose;  // menu row, -1 Escape
        const char* result;
    } cases[] = {
        {"list, Move here", false, false, 0, "move"}, {"list, Copy here", false, true, 1, "copy"},
        {"list, Cancel", false, false, 3, "none"},    {"list, Escape", false, true, -1, "none"},
        {"tree, Move here", true, true, 0, "move"},   {"tree, Copy here", true, false, 1, "copy"},
        {"tree, Cancel", true, true, 3, "none"},      {"tree, Escape", true, false, -1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path into = c.toTree ? dest / "sub" : dest;
        fs::remove(into / "a.jpg");
        std::ofstream(outside / "a.jpg") << "a";
        // Declared before running, which refers to it, so that it is destroyed after it at the end
        // of each round.
        const C_BrowserDragSource ours(nullptr, Qt::RightButton);
        std::unique_ptr<C_BrowserDragSource::Running> running;
        if (c.ours)
            running = std::make_unique<C_BrowserDragSource::Running>(&ours);
        PopupWatch popup;
        // Has to be armed before the drop, because the menu opens and is answered while the events
        // are processed further down.
        popup.Arm(c.choose);
        const auto data = UrlsOf({outside / "a.jpg"});
        QWidget* target = c.toTree ? tree->GetTree()->viewport() : ListViewport();
        const QPoint at = c.toTree ? CentreOfTreeItem(subItem) : EmptyPoint();
        EXPECT_TRUE(Deliver(target, at, *data, kAll, c.ours ? Qt::NoModifier : Qt::AltModifier).dropped);
        // The cast gives both arms of the conditional one common pointer type.
        C_BrowserDropTarget* dropTarget =
            c.toTree ? static_cast<C_BrowserDropTarget*>(tree->GetDropTarget()) : list->GetDropTarget();
        // Deliver has already returned with the drop accepted, yet the choice is still open. The
        // target must keep the data itself until then, as the event is gone.
        EXPECT_TRUE(dropTarget->HasData()) << "held until the menu is answered";
        // Waits until the menu has been seen and closed again. Testing only for no popup would
        // succeed at once, before the menu has opened.
        ASSERT_TRUE(WaitFor([&] { return popup.shown && !QApplication::activePopupWidget(); }, 5000));
        QApplication::processEvents();
        EXPECT_EQ(popup.items, listItems);
        const std::string result = c.result;
        EXPECT_EQ(fs::exists(outside / "a.jpg"), result != "move");
        EXPECT_EQ(fs::exists(into / "a.jpg"), result != "none");
        EXPECT_FALSE(dropTarget->HasData()) << "released";
    }
}

TEST_F(BrowserDragDropTest, ADragRestingNearTheEdgeScrollsALineEvery50Ms) {
    // Together with the entries of SetUp this is far more than a window 200 pixels high can show,
    // so there is something to scroll.
    for (int i = 0; i < 60; ++i)
        std::ofstream(dest / ("file" + std::to_string(100 + i) + ".jpg")) << "x";
    MakeList(300, 200);
    QScrollBar* vertical = list->GetDetailsView()->verticalScrollBar();
    // The range must be larger than the three lines awaited below, otherwise the end of the list
    // would stop the scrolling and not the drag.
    ASSERT_GT(vertical->maximum(), 3);
    // The points used here lie 5 pixels from the bottom and top edges, inside the border of 11.
    ASSERT_EQ(GetDragScrollSettings().inset, 11);
    const auto data = UrlsOf({outside / "a.jpg"});
    QWidget* viewport = ListViewport();
    const QPoint nearBottom(viewport->width() / 2, viewport->height() - 5);

    // When each line came: a late tick may bring the next one closer, so the
    // ticks are checked against the clock from the start, never faster than
    // one per 50 ms (a coarse timer may fire up to 5 % early).
    QElapsedTimer clock;
    std::vector<qint64> lines;
    // Records the time of each change of the scroll bar. It is disconnected before the later
    // scrolling, so that the count of entries can be compared with the value reached.
    const QMetaObject::Connection watch = QObject::connect(vertical, &QScrollBar::valueChanged, vertical,
                                                           [&](int) { lines.push_back(clock.elapsed()); });
    clock.start();
    QDragEnterEvent enter(nearBottom, kAll, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // The low byte holds the horizontal code and the high byte the vertical one, with 0xFF for no
    // scrolling. At mid-width near the bottom only the high byte is set; in the middle of the
    // viewport both are 0xFF.
    EXPECT_EQ(list->GetDropTarget()->GetScrollCode(), 0xFFu | (SB_LINERIGHT << 8));
    // Entering the border only starts the timer; the first line comes with its first tick.
    EXPECT_EQ(vertical->value(), 0);
    // A loaded machine may bring two late ticks in one pass of the wait.
    ASSERT_TRUE(WaitFor([&] { return vertical->value() >= 3; }, 10000));
    QObject::disconnect(watch);
    // As many changes as the value reached means that every change moved by a single line.
    ASSERT_EQ(lines.size(), static_cast<size_t>(vertical->value()));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_GE(lines[i], static_cast<qint64>(i + 1) * 50 * 95 / 100) << "line " << i + 1;

    // Out of the border zone: no more.
    QDragMoveEvent inside(QPoint(viewport->width() / 2, viewport->height() / 2), kAll, data.get(),
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &inside);
    EXPECT_EQ(list->GetDropTarget()->GetScrollCode(), 0xFFFFu);
    const int stopped = vertical->value();
    // Long enough for about three ticks, so a timer that still scrolled would show.
    QTest::qWait(150);
    EXPECT_EQ(vertical->value(), stopped);

    // Near the top edge it goes back up; leaving ends it.
    QDragMoveEvent nearTop(QPoint(viewport->width() / 2, 5), kAll, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &nearTop);
    ASSERT_TRUE(WaitFor([&] { return vertical->value() < stopped; }, 10000));
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    // The timer itself must be off after leaving; the wait below confirms that the position rests
    // too.
    EXPECT_FALSE(list->GetDropTarget()->IsScrollTimerActive());
    const int left = vertical->value();
    QTest::qWait(150);
    EXPECT_EQ(vertical->value(), left);
}

TEST_F(BrowserDragDropTest, TheDragSourceCarriesTheSelectionAndItsEffects) {
    // Each of the three capability bits maps to its own effect. Other attributes add nothing:
    // SFGAO_FOLDER in the last case leaves the result at copy, move and link.
    struct Case {
        DWORD attributes;
        DWORD effects;
    } cases[] = {
        {0, DROPEFFECT_NONE},
        {SFGAO_CANCOPY, DROPEFFECT_COPY},
        {SFGAO_CANMOVE | SFGAO_CANLINK, DROPEFFECT_MOVE | DROPEFFECT_LINK},
        {SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_FOLDER,
         DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C_BrowserDragSource::EffectsFromAttributes(c.attributes), c.effects) << c.attributes;

    // Clicked entries are dragged in every view: the details view selects
    // whole rows, the others only the names.
    std::vector<std::string> paths;
    for (int mode : {CFileListView::ModeDetails, CFileListView::ModeThumbnails, CFileListView::ModeSmallIcons,
                     CFileListView::ModeList}) {
        host.view = mode;
        MakeList();
        list->SetViewMode(mode);
        QApplication::processEvents();
        EXPECT_EQ(list->GetDragData(paths), DROPEFFECT_NONE) << "nothing selected, view " << mode;
        // The plain click selects c.jpg alone, and the Ctrl click adds set.jpg to the selection.
        QTest::mouseClick(ListViewport(), Qt::LeftButton, {}, CentreOfRow(RowOf("c.jpg")));
        QTest::mouseClick(ListViewport(), Qt::LeftButton, Qt::ControlModifier, CentreOfRow(RowOf("set.jpg")));
        EXPECT_EQ(list->GetDragData(paths), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)
            << "view " << mode;
        // Sorted because the order of a selection is not what is tested. The comparison also shows
        // that GetDragData replaces the paths of the previous round, since added ones would make
        // the vector longer.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, (std::vector<std::string>{(dest / "c.jpg").string(), (dest / "set.jpg").string()}))
            << "view " << mode;
    }
    // Uses the paths left by the last view mode and takes them through the URLs and back, which
    // must yield the same local paths.
    const auto data = C_BrowserDragSource::MakeData(paths);
    EXPECT_TRUE(data->hasFormat("text/uri-list"));
    std::vector<std::string> carried = FileNameList::LocalPathsOf(data->urls());
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried, paths);

    // The tree drags one folder with every effect; the home item too.
    MakeTree();
    std::string path;
    EXPECT_EQ(tree->GetDragData(tree->GetTree()->currentItem(), path),
              DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    EXPECT_EQ(path, (dest / "sub").string());
    // Without an item under the pointer there is nothing to drag, and the effect says so.
    EXPECT_EQ(tree->GetDragData(nullptr, path), DROPEFFECT_NONE);
}

TEST_F(BrowserDragDropTest, KeyStatesOfDragEvents) {
    // The buttons go into the key state but do not change the effect, and neither does Alt:
    // Ctrl+Shift+Alt still gives a link.
    struct Case {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers keys;
        DWORD state;
        DWORD effect;
    } cases[] = {
        {Qt::NoButton, Qt::NoModifier, 0, DROPEFFECT_MOVE},
        {Qt::LeftButton, Qt::ShiftModifier, MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE},
        {Qt::RightButton, Qt::ControlModifier, MK_RBUTTON | MK_CONTROL, DROPEFFECT_COPY},
        {Qt::NoButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
         MK_CONTROL | MK_SHIFT | MK_ALT, DROPEFFECT_LINK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyStateOf(c.buttons, c.keys), c.state);
        EXPECT_EQ(DropEffectFromKeyState(KeyStateOf(c.buttons, c.keys)), c.effect);
    }
    // Converting effects to Qt actions and back must lose nothing and add nothing.
    EXPECT_EQ(DropEffectsOf(DropActionsOf(DROPEFFECT_COPY | DROPEFFECT_LINK)),
              DROPEFFECT_COPY | DROPEFFECT_LINK);
    EXPECT_EQ(DropActionOf(DROPEFFECT_NONE), Qt::IgnoreAction);
}

}  // namespace browser_drag_drop_test

namespace browser_drag_drop_test {

// A long copy shows the progress window, which tells the user that Escape
// cancels: while Escape is held the run is told to stop.
TEST(FileOperationProgress, EscapeHeldStopsTheRun) {
    TestApp();
    // Static, so that the key source below can read it without a capture. Its value outlives the
    // test, which is why it is set to false again before the first call.
    static bool escapeDown = false;
    const AsyncKeySource previous = SetAsyncKeySource([](int vk) { return vk == VK_ESCAPE && escapeDown; });
    {
        // The inner scope destroys the dialog's owner while the replaced key source is still
        // installed.
        C_FileOperationDlgUi ui(nullptr);
        escapeDown = false;
        // True means that the run may go on; the same call has to bring up the window.
        EXPECT_TRUE(ui.Progress(1, 10));
        // Searches the application's top-level windows, because the test has no pointer to the
        // progress window.
        const auto shown = [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (dynamic_cast<C_ProgressDlg*>(window) && window->isVisible())
                    return true;
            return false;
        };
        EXPECT_TRUE(shown());
        escapeDown = true;
        // The key is looked up during the call itself; no key event is sent. False tells the
        // running operation to stop.
        EXPECT_FALSE(ui.Progress(2, 10));
        ui.Finished();
        EXPECT_FALSE(shown());
    }
    SetAsyncKeySource(previous);
}

}  // namespace browser_drag_drop_test
