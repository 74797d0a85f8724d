// The file list's commands on a browser window opened by its template, by
// real clicks and keys: job commands take the selection or the whole list,
// Enter opens, New Folder numbers, a renamed folder renames its tree item,
// Save File List writes the text list, Delete moves to the trash (listed by
// another program).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/BrowseTemplate.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/FullPreviewWnd.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "platform/testing/FileDialogAnswers.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/Resource.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/ListCommandIds.h"
#include "slideshow/ui/SlideShowAppHost.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace file_list_commands_test {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Drives the file list of a real browser window over a temporary folder and checks what reaches
// the host, the message boxes, the disk and the views. SetUp installs the recording host, the box
// responder and the main window. A test fills the folder first, then Open browses to it and sets
// document and list, which the click, row and menu helpers depend on. Menu choices arrive as
// commands posted to the main window, so results are read only after events have been processed.
// TearDown closes the document and takes the global hooks out again, since they point into the
// fixture.
class FileListCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        host.view = 3;  // list: no thumbnails to wait for
        host.addToRecentFolders = false;
        host.applicationWindow = true;
        // The host set before is kept so that TearDown can put it back; this one lives only as
        // long as the fixture.
        previousHost = SetBrowserHost(&host);
        // Every message box is answered with IDOK and its text kept, so a box cannot hold up a
        // test and an empty boxes means that none was shown.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        folder = env.Dir("photos");
        main = std::make_unique<CMDIFrameWnd>();
        // Registered before the template opens anything, and cleared in TearDown only after the
        // window has been destroyed.
        AfxSetMainWnd(main.get());
        main->resize(1100, 800);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        browserTemplate = std::make_unique<C_BrowseTemplate>();
        // Menu 214's job and list items, as the main frame's copy carries them.
        for (auto [text, id] : {std::pair{"&Save File List...", ID_BROWSE_SAVE_FILE_LIST},
                                {"New Contact Sheet", ID_BROWSE_NEW_CONTACT_SHEET},
                                {"New Slide Show", ID_BROWSE_NEW_SLIDE_SHOW},
                                {"Preview &Full Screen", ID_BROWSE_PREVIEW_FULL_SCREEN},
                                {"Screen Saver Vie&w", ID_BROWSE_SCREEN_SAVER_VIEW}})
            BindMenuCommand(host.fileListMenu.addAction(text), id, main.get());
    }
    // A test that closes the document itself must set document to null, or it would be closed a
    // second time here.
    void TearDown() override {
        if (document)
            document->OnCloseDocument();
        // Objects given to deleteLater go now, while the template and the main window they were
        // opened under still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        browserTemplate.reset();
        main.reset();
        AfxSetMainWnd(nullptr);
        // The responder captures this fixture, so it must not stay installed after the fixture has
        // gone.
        SetMessageBoxResponder(nullptr);
        SetBrowserHost(previousHost);
    }

    // Opens an empty document through the template, then browses it to the test's folder. The
    // folder must hold at least one entry the list shows, because row 0 is clicked at the end.
    void Open() {
        host.defaultFolder = folder.string();
        document = dynamic_cast<CKZBrowseDoc*>(browserTemplate->OpenDocumentFile({}));
        ASSERT_NE(document, nullptr);
        document->FindViews();
        ASSERT_TRUE(document->BrowseTo(folder.string()));
        auto* frame = dynamic_cast<CKZBrowseFrame*>(document->GetFolderTree()->GetParentFrame());
        // A maximized or minimized child window would not take the size, so it is made normal
        // first. The events processed next let the layout settle before RowCentre asks for row
        // rectangles.
        frame->GetSubWindow()->showNormal();
        frame->GetSubWindow()->resize(900, 650);
        QCoreApplication::processEvents();
        list = document->GetFileList();
        ClickRow(0);
    }
    QListView* View() const { return list->GetListView(); }
    // The point is in viewport coordinates, so clicks must go to the viewport and not to the list
    // view itself.
    QPoint RowCentre(int row) const { return View()->visualRect(list->GetModel()->index(row, 0)).center(); }
    // Rows are looked up by full path, so tests need not know how the list sorts its entries.
    int Row(const std::string& name) const { return list->GetModel()->RowOfPath((folder / name).string()); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, modifiers, RowCentre(row));
    }
    // A plain click on the first name replaces the old selection, and Ctrl+click adds each further
    // one. Ctrl+click toggles, so a name given twice would drop out again; names must not be
    // empty.
    void Select(const Names& names) {
        ClickRow(Row(names.front()));
        for (size_t i = 1; i < names.size(); ++i)
            QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              RowCentre(Row(names[i])));
    }
    // A right-click on the entry and the menu item chosen; the command is posted to the main window.
    void ChooseFromMenu(const std::string& name, int item, FileDialogAnswers* answers = nullptr,
                        const fs::path& answer = {}) {
        PopupWatch watch;
        // Items count from 0 in the order SetUp added them: 0 Save File List, 1 New Contact Sheet,
        // 2 New Slide Show, 3 Preview Full Screen, 4 Screen Saver View. The watch is armed before
        // the click because the menu has already come and gone when the click returns.
        watch.Arm(item);
        QTest::mouseClick(View()->viewport(), Qt::RightButton, {}, RowCentre(Row(name)));
        ASSERT_TRUE(watch.shown);
        if (answers)  // armed once the command is posted: its dialog opens after
            answers->AnswerDialog(answer);
        // Delivers the posted command, so callers can check its effects as soon as this returns.
        QCoreApplication::processEvents();
    }
    // Keeps the order of the names, which matters where the result is compared with a job's file
    // list.
    Names Paths(const Names& names) const {
        Names paths;
        for (const std::string& name : names)
            paths.push_back((folder / name).string());
        return paths;
    }
    // Writes plain text whatever the extension, enough for tests that only list, move or rename. A
    // name such as trip.jpg/inside.jpg needs its folder created beforehand, as the stream does not
    // make one.
    void Picture(const std::string& name) { std::ofstream(folder / name) << "not decoded here"; }
    // A picture the preview can open, one colour.
    void Image(const std::string& name, QRgb colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), "PNG"));
    }

    TestEnv env;
    PaneTestHost host;
    C_BrowserHost* previousHost = nullptr;
    // Texts of the message boxes shown so far, oldest first.
    std::vector<std::string> boxes;
    fs::path folder;
    std::unique_ptr<CMDIFrameWnd> main;
    std::unique_ptr<C_BrowseTemplate> browserTemplate;
    // Not owned here; it goes away through OnCloseDocument.
    CKZBrowseDoc* document = nullptr;
    CFileListView* list = nullptr;
};

TEST_F(FileListCommandsTest, JobsTakeTwoOrMoreSelectedEntriesElseTheWholeList) {
    for (const char* name : {"a.jpg", "b.png", "c.gif", "notes.txt"})
        Picture(name);
    fs::create_directory(folder / "trip.jpg");  // a folder the list shows
    Open();
    // notes.txt is left out, as no job is expected to carry it.
    const Names all = {"trip.jpg", "a.jpg", "b.png", "c.gif"};  // folders first
    // One selected entry counts as no choice, so b.png alone gives all four files. Two entries
    // give just those two, in list order and not click order: c.gif is clicked before trip.jpg,
    // yet trip.jpg comes first in the job.
    const struct {
        Names selected;
        const char* clicked;
        int item;  // of the menu
        int type;
        Names files;
    } cases[] = {
        {{"b.png"}, "b.png", 2, IDR_SLIDESHOW_TYPE, all},
        {{"a.jpg", "c.gif"}, "c.gif", 2, IDR_SLIDESHOW_TYPE, {"a.jpg", "c.gif"}},
        {{"c.gif", "trip.jpg"}, "trip.jpg", 1, IDR_CONTACTSHEET_TYPE, {"trip.jpg", "c.gif"}},
    };
    for (const auto& c : cases) {
        // Emptied each round, so that the single job expected below is this round's own.
        host.jobs.clear();
        Select(c.selected);
        // The entry clicked is one of those selected, so the right-click leaves a multiple
        // selection as it is.
        ChooseFromMenu(c.clicked, c.item);
        ASSERT_EQ(host.jobs.size(), 1u) << c.clicked;
        EXPECT_EQ(host.jobs[0].type, c.type) << c.clicked;
        EXPECT_EQ(host.jobs[0].files, Paths(c.files)) << c.clicked;
        EXPECT_EQ(list->GetJobFiles().GetCount(), 0) << "the lists are emptied after the command";
    }
}

TEST_F(FileListCommandsTest, EnterOpensAnImageOrBrowsesIntoAFolderAndIgnoresRepeats) {
    Picture("a.jpg");
    fs::create_directory(folder / "trip.jpg");
    Picture("trip.jpg/inside.jpg");
    Open();
    const auto press = [&](bool repeat) {
        // The event is built by hand because QTest::keyClick has no way to mark a press as an
        // auto-repeat.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), repeat);
        QApplication::sendEvent(View(), &down);
        QCoreApplication::processEvents();
    };
    ClickRow(Row("a.jpg"));
    press(true);
    EXPECT_TRUE(host.opened.empty()) << "a held key's repeats do nothing";
    press(false);
    EXPECT_EQ(host.opened, Paths({"a.jpg"}));

    ClickRow(Row("trip.jpg"));
    // The repeat is tried on a folder as well: without the check, holding Enter could run on into
    // the folder just opened.
    press(true);
    EXPECT_EQ(document->GetPathName(), folder.string());
    press(false);
    EXPECT_EQ(document->GetPathName(), (folder / "trip.jpg").string());
    EXPECT_EQ(list->GetModel()->rowCount(), 1);
    // Still only a.jpg: entering a folder hands nothing to the host.
    EXPECT_EQ(host.opened.size(), 1u);
}

TEST_F(FileListCommandsTest, NewFolderTakesTheFirstFreeNumberAndReportsOtherFailures) {
    Picture("a.jpg");
    fs::create_directory(folder / "New Folder");
    Open();
    // SendMessage returns after the command has been handled, so the folder can be checked at
    // once. New Folder exists already, so the first free name is New Folder 1.
    SendMessage(main.get(), WM_COMMAND, ID_BROWSE_NEW_FOLDER);
    EXPECT_TRUE(fs::is_directory(folder / "New Folder 1"));
    EXPECT_FALSE(fs::exists(folder / "New Folder 2"));
    EXPECT_TRUE(boxes.empty());

    // A name taken by a file counts as taken too.
    std::ofstream(folder / "New Folder 2") << "";
    // New Folder and New Folder 1 are folders and New Folder 2 is a file, so the number goes on to
    // 3.
    SendMessage(main.get(), WM_COMMAND, ID_BROWSE_NEW_FOLDER);
    EXPECT_TRUE(fs::is_directory(folder / "New Folder 3"));

    // A folder nobody may write in, root included (the kernel's own): one
    // message, no numbering on and on.
    ASSERT_TRUE(document->BrowseTo("/sys"));
    SendMessage(main.get(), WM_COMMAND, ID_BROWSE_NEW_FOLDER);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("/sys/New Folder"), std::string::npos) << boxes[0];
    EXPECT_FALSE(fs::exists("/sys/New Folder 1"));
}

TEST_F(FileListCommandsTest, ARenamedFolderRenamesItsTreeItem) {
    fs::create_directory(folder / "trip.jpg");
    Picture("trip.jpg/inside.jpg");
    fs::create_directory(folder / "other");
    Open();
    QTreeWidget* tree = document->GetFolderTree()->GetTree();
    QTreeWidgetItem* current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    current->setExpanded(true);
    // Reads the tree item's children afresh on each call, so the same lambda serves before and
    // after the rename.
    const auto childNames = [&] {
        Names names;
        for (int i = 0; i < current->childCount(); ++i)
            names.push_back(current->child(i)->text(0).toStdString());
        return names;
    };
    ASSERT_EQ(childNames(), (Names{"other", "trip.jpg"}));

    ClickRow(Row("trip.jpg"));
    QTest::keyClick(View(), Qt::Key_F2);
    auto* editor = View()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "trip.jpg");
    // With everything selected, the typed name replaces the old one whole, extension included.
    editor->selectAll();
    QTest::keyClicks(editor, "walk.jpg");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(10);  // the editor commits from the event loop

    EXPECT_TRUE(fs::is_directory(folder / "walk.jpg"));
    EXPECT_FALSE(fs::exists(folder / "trip.jpg"));
    EXPECT_EQ(childNames(), (Names{"other", "walk.jpg"}));
    // This is row 0 although the tree puts other before it: the list has no row for other ahead of
    // the renamed folder.
    EXPECT_EQ(list->GetModel()->CellText(0, 0).toStdString(), "walk.jpg");
    // The item's record names the new folder: selecting it browses there.
    tree->setCurrentItem(current->child(1));
    ASSERT_EQ(list->GetModel()->rowCount(), 1);
    EXPECT_EQ(list->GetModel()->PathOf(0), (folder / "walk.jpg" / "inside.jpg").string());
}

TEST_F(FileListCommandsTest, SaveFileListWritesTheJobListAsText) {
    for (const char* name : {"a.jpg", "b.png", "c.gif"})
        Picture(name);
    Open();
    // Saved outside the listed folder, so the new file cannot turn up among the entries being
    // tested.
    const fs::path saved = env.Dir("lists") / "chosen.txt";
    FileDialogAnswers answers;
    Select({"a.jpg", "c.gif"});
    ChooseFromMenu("c.gif", 0, &answers, saved);
    ASSERT_EQ(answers.titles, (Names{"Save File List"}));
    EXPECT_EQ(fs::path(answers.offered.at(0)).filename(), "*.txt")
        << "first time: the program folder's *.txt";
    // Binary mode keeps the line ends as they are on disk, since the CR LF pairs are part of what
    // is compared.
    std::ifstream in(saved, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // One full path per line and nothing else; the last line ends in CR LF too.
    EXPECT_EQ(text.str(), (folder / "a.jpg").string() + "\r\n" + (folder / "c.gif").string() + "\r\n");
    EXPECT_EQ(list->GetJobFiles().GetCount(), 0);

    // The next list starts at the file chosen last.
    FileDialogAnswers again;
    // Only the name offered matters this time, and a second recorder holds this dialog's entries
    // alone.
    ChooseFromMenu("a.jpg", 0, &again, {});
    ASSERT_EQ(again.offered.size(), 1u);
    EXPECT_EQ(again.offered[0], saved.string());
}

TEST_F(FileListCommandsTest, DeleteMovesTheSelectedFilesToTheTrash) {
    for (const char* name : {"a.jpg", "b.png", "c.gif"})
        Picture(name);
    Open();
    // Set up before the key press, so that it sees the refresh the deletion posts.
    PostedCommands posted(main.get());
    Select({"a.jpg", "c.gif"});
    QTest::keyClick(View(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(posted.commands, (std::vector<UINT>{ID_BROWSE_REFRESH}));
    EXPECT_FALSE(fs::exists(folder / "a.jpg"));
    EXPECT_TRUE(fs::exists(folder / "b.png"));
    EXPECT_FALSE(fs::exists(folder / "c.gif"));

    QProcess lister;
    // This needs the trash-list program on the path; if it cannot be started, the wait below
    // returns false and the test fails.
    lister.start("trash-list", {});
    ASSERT_TRUE(lister.waitForFinished(20000));
    const std::string listed = lister.readAllStandardOutput().toStdString();
    // The space before and the line end after tie the match to the complete path, so a longer name
    // that merely begins with a.jpg does not count.
    for (const char* name : {"a.jpg", "c.gif"})
        EXPECT_NE(listed.find(" " + (folder / name).string() + "\n"), std::string::npos) << listed;
    // Searched without the space and line end, so any mention of the file that was kept fails the
    // test.
    EXPECT_EQ(listed.find((folder / "b.png").string()), std::string::npos) << listed;
}

}  // namespace file_list_commands_test

namespace file_list_commands_test {

// Preview Full Screen from the list's menu, then the preview's own keys: the
// list follows each file shown, wraps at both ends, and Escape closes the
// window and empties the image list.
// Records the saver window the browser hands to the application.
class SaverRecorder : public C_SlideShowAppHost {
public:
    // Only notes the pointer; the window is not owned here and may be gone while its entry
    // remains.
    void SetSaverWindow(QWidget* window) override { savers.push_back(window); }
    std::vector<QWidget*> savers;
};

TEST_F(FileListCommandsTest, ScreenSaverViewShowsTheListedImagesFullScreen) {
    SaverRecorder recorder;
    // The recorder is a local of this test, so it is taken out again at the end, before it goes
    // out of scope.
    SetSlideShowAppHost(&recorder);
    const Names names = {"a.png", "b.png", "c.png"};
    for (const std::string& name : names)
        Image(name, qRgb(10, 200, 10));
    Picture("notes.txt");
    Open();
    // A single entry is selected, so the show gets the whole list: the three images, without
    // notes.txt.
    ChooseFromMenu("b.png", 4);
    ASSERT_EQ(recorder.savers.size(), 1u);
    // A QPointer turns null when its widget is destroyed, which is how the end of the test knows
    // the window has really gone.
    QPointer<C_ScreenSaverWnd> saver = dynamic_cast<C_ScreenSaverWnd*>(recorder.savers[0]);
    ASSERT_TRUE(saver);
    EXPECT_TRUE(saver->isVisible());
    EXPECT_FALSE(saver->IsStandalone());
    // The images of the list, each with a record of its own for the show.
    const FileNameList* shown = saver->GetEngine().GetListInUse();
    ASSERT_EQ(shown->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const FileItemRecord* record = shown->GetInfoAt(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->fullPath, Paths(names)[static_cast<size_t>(i)]);
        EXPECT_STREQ(record->label, "All Image");
    }
    QTest::keyClick(saver.data(), Qt::Key_Q);
    QCoreApplication::processEvents();
    // Processing events does not by itself carry out deleteLater outside a running event loop, so
    // the deferred deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(saver.isNull());
    SetSlideShowAppHost(nullptr);
}

TEST_F(FileListCommandsTest, FullScreenPreviewStartsAtTheFocusedImageAndTheListFollowsIt) {
    const Names names = {"a.png", "b.png", "c.png", "d.png"};
    for (const std::string& name : names)
        Image(name, qRgb(200, 10, 10));
    Open();
    // A right-click makes the entry the focused and only selected one.
    ChooseFromMenu("c.png", 3);
    QPointer<C_FullPreviewWnd> preview = list->GetPreviewWindow();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetFullPath(), (folder / "c.png").string());
    EXPECT_EQ(preview->GetOrder().size(), names.size()) << "one image selected: the whole list";
    EXPECT_EQ(list->GetJobFiles().GetCount(), 0);

    // Starting from c.png, Space goes to d.png and then wraps to a.png; Page Up wraps back to
    // d.png, and Home and End jump to a.png and d.png.
    const struct {
        Qt::Key key;
        const char* shown;
    } steps[] = {
        {Qt::Key_Space, "d.png"},  {Qt::Key_Space, "a.png"},  // past the last: the first
        {Qt::Key_PageUp, "d.png"}, {Qt::Key_Home, "a.png"},  {Qt::Key_End, "d.png"},
    };
    for (const auto& step : steps) {
        QTest::keyClick(preview.data(), step.key);
        QCoreApplication::processEvents();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->GetFullPath(), (folder / step.shown).string()) << step.shown;
        const int row = Row(step.shown);
        EXPECT_EQ(list->GetModel()->RowOfPath(preview->GetFullPath()), row);
        // The selection and the current row are separate in Qt, so both are checked: the shown
        // image must be the one selected row and the focused one.
        const QModelIndexList selected = View()->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << step.shown;
        EXPECT_EQ(selected[0].row(), row);
        EXPECT_EQ(View()->currentIndex().row(), row);
    }

    QTest::keyClick(preview.data(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview) << "Escape closes the preview";
    // The list must forget the window as well, or it would keep a pointer to a deleted one.
    EXPECT_EQ(list->GetPreviewWindow(), nullptr);
    EXPECT_EQ(list->GetImageFiles().GetCount(), 0);
    // The focus stays on the image shown last and does not return to c.png, where the preview
    // began.
    EXPECT_EQ(View()->currentIndex().row(), Row("d.png"));

    // Two selected images: the preview shows those only.
    Select({"a.png", "c.png"});
    // The order holds a.png and c.png and starts at c.png, the focused one. That is the last of
    // the two, so Space wraps to a.png and never reaches d.png.
    ChooseFromMenu("c.png", 3);
    preview = list->GetPreviewWindow();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetOrder().size(), 2u);
    EXPECT_EQ(preview->GetFullPath(), (folder / "c.png").string());
    QTest::keyClick(preview.data(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->GetFullPath(), (folder / "a.png").string());
    // Closing the browser closes its preview.
    document->OnCloseDocument();
    // Tells TearDown that the document is closed already.
    document = nullptr;
    for (int pass = 0; pass < 2; ++pass)  // the views go, then the preview they close
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
}

}  // namespace file_list_commands_test
