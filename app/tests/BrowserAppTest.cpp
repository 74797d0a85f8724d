// Browser windows in the running program: File > Browse and Ctrl+B, browsing
// a folder, recent folders, folders dropped on the main window, the menu bar
// and the help topic while a browser is active; the Exif palette's command
// and the preview pane's files reaching it.

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "browser/exif/tests/ExifTestJpeg.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/ExifPaletteWnd.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/ThumbView.h"
#include "common/ui/RecentFolderList.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "resources/HelpContexts.h"
#include "resources/ids/BrowserIds.h"

namespace {

// Runs the whole application with its main frame on the screen, and browses a fresh, empty folder
// by default. The tests reach the browsers through the documents of the browser template.
class BrowserApp : public apptest::AppTest {
protected:
    void SetUp() override {
        // The base class goes first because it installs the message box responder, so a box shown
        // during InitInstance is recorded instead of waiting for a click.
        AppTest::SetUp();
        ASSERT_TRUE(app.InitInstance());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->resize(1000, 700);
        frame->activateWindow();
        // Shortcuts and the focus widget depend on the active window, so the key presses in the
        // tests need this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        folder = env.Dir("pictures").string();
        frame->SetBrowseDefaultFolder(folder);
    }
    // The documents close while the application still runs, and the base class comes last because
    // it removes the message box responder; a box shown while closing is still answered.
    void TearDown() override {
        app.CloseAllDocuments();
        fw::Settle();
        app.ExitInstance();
        AppTest::TearDown();
    }

    // The list is collected anew at each call and owns nothing. Call it again after opening or
    // closing a browser instead of keeping an old result.
    std::vector<CKZBrowseDoc*> Browsers() const {
        std::vector<CKZBrowseDoc*> browsers;
        for (CDocument* document : app.GetBrowserTemplate()->GetDocuments())
            browsers.push_back(dynamic_cast<CKZBrowseDoc*>(document));
        return browsers;
    }
    // The texts of a popup of the menu bar as it drops down.
    std::vector<std::string> PopupTexts(const char* title) const {
        std::vector<std::string> texts;
        QMenu* popup = frame->FindPopup(title);
        if (!popup)
            return texts;
        // Menus are filled and updated when they are about to show, so the signal is sent by hand;
        // nothing appears on the screen. An unknown title gives an empty list, which makes the
        // caller's check fail without a crash.
        emit popup->aboutToShow();
        for (QAction* action : popup->actions())
            texts.push_back(action->text().toStdString());
        return texts;
    }
    // A part of the text is enough, because a menu entry may have a number or other text around
    // the path.
    static bool Holds(const std::vector<std::string>& texts, const std::string& part) {
        for (const std::string& text : texts) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    // The thumbnails command serves as the mark of the browser's menu bar: it is found while that
    // bar is up and gone once the main menu is back.
    bool BrowserMenuShown() const { return frame->FindMenuItem(ID_BROWSE_THUMBNAILS) != nullptr; }

    // Being a member of the derived class, the application is built after the base's test
    // environment and destroyed before it.
    CQuorvistApp app;
    CMainFrame* frame = nullptr;
    std::string folder;
};

TEST_F(BrowserApp, CtrlBOpensABrowserOnTheDefaultFolderWithItsMenuBar) {
    EXPECT_NE(GetBrowserHost(), nullptr);
    EXPECT_EQ(frame->IsBrowserOpen(), 0);
    QTest::keyClick(frame, Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(Browsers().size(), 1u);
    CKZBrowseDoc* browser = Browsers()[0];
    EXPECT_EQ(browser->GetPathName(), folder);
    EXPECT_EQ(browser->GetTitle(), folder);
    EXPECT_EQ(frame->IsBrowserOpen(), 1);
    EXPECT_NE(dynamic_cast<CKZBrowseFrame*>(frame->MDIGetActive()), nullptr);
    // The status bar takes the image layout (its panes stay empty).
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetCount(), 5);

    // Menu 104 with the recent files and the window list.
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return BrowserMenuShown(); }));
    EXPECT_NE(frame->FindMenuItem(ID_BROWSE_SIDE_BY_SIDE), nullptr);
    EXPECT_NE(frame->FindMenuItem(ID_FILE_BROWSE), nullptr);
    // The folder is expected twice: under File as a recent entry, and under Window as the title of
    // the browser's window.
    EXPECT_TRUE(Holds(PopupTexts("&File"), folder));
    EXPECT_TRUE(Holds(PopupTexts("&Window"), folder));
    // The browser prepares the bar's menus, and its commands are marked there.
    QAction* list = frame->FindMenuItem(ID_BROWSE_LIST);
    ASSERT_NE(list, nullptr);
    // Called for its effect alone: the menu's update runs, so the check mark read next is current.
    PopupTexts("&View");
    // The list command is marked exactly when the view is 3, so the check holds whichever view the
    // browser starts in.
    EXPECT_EQ(list->isChecked(), frame->GetBrowseView() == 3);

    // F1 asks for the browser's topic.
    EXPECT_EQ(frame->GetActiveHelpContext(), HID_BROWSER_WINDOW);
    EXPECT_NE(std::find(kHelpContextIds.begin(), kHelpContextIds.end(), HID_BROWSER_WINDOW),
              kHelpContextIds.end());

    // The browser gone, the main menu comes back.
    browser->OnCloseDocument();
    fw::Settle();
    EXPECT_EQ(frame->IsBrowserOpen(), 0);
    // The menu bar may change back a little later than the document closes, hence the wait.
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return !BrowserMenuShown(); }));
    EXPECT_NE(frame->FindMenuItem(ID_FILE_BROWSE), nullptr);
}

TEST_F(BrowserApp, FileBrowseFromTheMenuAndF1InTheBrowser) {
    QAction* browse = frame->FindMenuItem(ID_FILE_BROWSE);
    ASSERT_NE(browse, nullptr);
    browse->trigger();
    ASSERT_EQ(Browsers().size(), 1u);
    EXPECT_EQ(Browsers()[0]->GetPathName(), folder);

    std::vector<WPARAM> contexts;
    // The handler records the help request and answers it with 0, so the test can look at the
    // context that was asked for.
    SetMessageHandler(frame, UM_HELP_CONTEXT, [&](WPARAM context, LPARAM) {
        contexts.push_back(context);
        return LRESULT(0);
    });
    // The key goes where a user's key would go, to the focused widget inside the browser; the
    // frame takes it when nothing has the focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : frame, Qt::Key_F1);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return !contexts.empty(); }));
    // Comparing the whole list also shows that one key press made a single request.
    EXPECT_EQ(contexts, std::vector<WPARAM>{HID_BROWSER_WINDOW});
}

TEST_F(BrowserApp, BrowseFolderAnswersWhetherTheFolderCouldBeShown) {
    const std::string shown = env.Dir("shown").string();
    EXPECT_EQ(app.BrowseFolder(shown), TRUE);
    ASSERT_EQ(Browsers().size(), 1u);
    EXPECT_EQ(Browsers()[0]->GetPathName(), shown);
    ASSERT_NE(app.GetRecentFileList(), nullptr);
    // A folder that could be shown goes to the top of both recent lists and becomes the default
    // folder, which is what the empty path below relies on.
    EXPECT_EQ((*app.GetRecentFileList())[0], shown);
    EXPECT_EQ(GetRecentFolderList().GetAt(0), shown);
    std::string defaultFolder;
    frame->GetBrowseDefaultFolder(defaultFolder);
    EXPECT_EQ(defaultFolder, shown);

    // Emptied so that the check after the next call speaks of that call alone.
    boxes.clear();
    EXPECT_EQ(app.BrowseFolder(""), TRUE);  // the last folder browsed
    EXPECT_EQ(Browsers().back()->GetPathName(), shown);
    EXPECT_TRUE(boxes.empty());

    // A folder the tree cannot show: FALSE after its message, no recent entry.
    const std::string missing = "::not a folder::";
    EXPECT_EQ(app.BrowseFolder(missing), FALSE);
    // Exactly one box: the failure is reported once, and the empty path before it added none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Folder:\n\n" + missing + "\n\nnot found.");
    EXPECT_NE((*app.GetRecentFileList())[0], missing);
}

TEST_F(BrowserApp, ARecentFolderOpensABrowserAndAGoneOneLeavesTheList) {
    const std::string kept = env.Dir("kept").string();
    const std::string gone = env.Dir("gone").string();
    CRecentFileList* recent = app.GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    // The newest entry goes first, so adding "gone" before "kept" leaves "kept" at index 0 and
    // "gone" at index 1, the places the two menu commands below address.
    app.AddToRecentFileList(gone);
    app.AddToRecentFileList(kept);
    ASSERT_EQ((*recent)[0], kept);
    ASSERT_EQ((*recent)[1], gone);

    // SendMessage returns after the command was handled, so the browser can be checked at once.
    SendMessage(frame, WM_COMMAND, ID_FILE_MRU_FILE1);
    ASSERT_EQ(Browsers().size(), 1u);
    EXPECT_EQ(Browsers()[0]->GetPathName(), kept);
    EXPECT_EQ((*recent)[0], kept);

    // The folder is empty, which lets remove delete it. It goes after the first command, so that
    // one still ran with both folders in place.
    std::filesystem::remove(gone);
    // Opening "kept" must not have moved the entries, or the next command would pick another
    // folder.
    ASSERT_EQ((*recent)[1], gone);
    SendMessage(frame, WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    fw::Settle();
    // Still the one browser on "kept": the missing folder opened none.
    EXPECT_EQ(Browsers().size(), 1u);
    // The whole list is searched, since the entry could also have moved instead of being removed.
    for (int i = 0; i < recent->GetCount(); ++i)
        EXPECT_NE((*recent)[i], gone);
}

TEST_F(BrowserApp, AFolderDroppedOnTheMainWindowOpensABrowserThatTakesItsOwnDrops) {
    const std::string dropped = env.Dir("dropped").string();
    QWidget* viewport = frame->GetMdiArea()->viewport();
    // The events hold just a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    // A drop is preceded by a drag enter, and a target that does not accept the enter gets no
    // drop; the test keeps to the same order.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The browser may open after the drop event has returned, so the test waits for it.
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return !Browsers().empty(); }));
    EXPECT_EQ(Browsers()[0]->GetPathName(), dropped);

    // Files over the browser are the browser's; elsewhere the main window's.
    auto* browserFrame = dynamic_cast<CKZBrowseFrame*>(Browsers()[0]->GetFolderTree()->GetParentFrame());
    ASSERT_NE(browserFrame, nullptr);
    // Maximized, the browser fills the work area, so the centre of its folder tree is a point that
    // surely lies over it.
    browserFrame->GetSubWindow()->showMaximized();
    fw::Settle();
    CView* pane = Browsers()[0]->GetFolderTree();
    const QPoint overBrowser = pane->mapToGlobal(pane->rect().center());
    EXPECT_EQ(frame->CanDropAt(0, POINT{overBrowser.x(), overBrowser.y()}), FALSE);
    // A point far off the window lies over no browser, so the main window's own answer comes back.
    EXPECT_EQ(frame->CanDropAt(0, POINT{-5000, -5000}), TRUE);
}

TEST_F(BrowserApp, AskOpenBrowserOpensOneOnTheLastFolderWhenWanted) {
    // With the preference off, the argument decides. Asking with 0 opens nothing and still answers
    // TRUE, so TRUE alone does not mean that a browser was opened.
    frame->SetAutoBrowse(0);
    EXPECT_EQ(app.AskOpenBrowser(0), TRUE);
    EXPECT_TRUE(Browsers().empty());
    EXPECT_EQ(app.AskOpenBrowser(1), TRUE);
    ASSERT_EQ(Browsers().size(), 1u);
    EXPECT_EQ(Browsers()[0]->GetPathName(), folder);
    // With a browser open nothing more is opened.
    EXPECT_EQ(app.AskOpenBrowser(1), FALSE);
    EXPECT_EQ(Browsers().size(), 1u);
}

}  // namespace

// ---- The Exif palette ----

namespace {

// A JPEG whose APP1 block holds an IFD0 with a camera model.
void WriteTaggedJpeg(const std::string& path, const std::string& model) {
    // A failed ASSERT leaves just this helper; the test is marked as failed but goes on in its
    // caller.
    ASSERT_TRUE(exiftest::WriteTaggedJpeg(path, model, 16, 12, Qt::darkGreen)) << path;
}

}  // namespace

// The frame makes the palette; Ctrl+Shift+X (33846) hides and shows it with
// its preference, the close box clears the preference, and the palette gone
// the frame forgets it.
TEST_F(BrowserApp, ExifPaletteFollowsItsCommandAndCloseBox) {
    C_ExifPaletteWnd* palette = frame->GetExifPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->parentWidget(), frame);
    EXPECT_TRUE(palette->GetView()->IsTreeCreated());
    // The starting preference may be 0 or 1, so the loop works relative to it: from 1 the two
    // presses give 0 and then 1, from 0 they give 1 and then 0.
    const int shown = frame->GetViewExifPalette();
    EXPECT_EQ(palette->isVisible(), shown == 1);
    for (int turn = 0; turn < 2; ++turn) {
        QTest::keyClick(frame, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
        fw::Settle();
        EXPECT_EQ(frame->GetViewExifPalette(), turn == 0 ? 1 - shown : shown);
        EXPECT_EQ(palette->isVisible(), frame->GetViewExifPalette() == 1);
    }
    // The loop ends in the starting state. If that was hidden, one more press shows the palette,
    // because the close box needs a visible one.
    if (!palette->isVisible()) {
        QTest::keyClick(frame, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
        fw::Settle();
    }
    ASSERT_TRUE(palette->isVisible());
    palette->close();
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(frame->GetViewExifPalette(), 0);
    // Deleted behind the frame's back: the frame has to drop its pointer, or later uses would
    // reach a destroyed window.
    delete palette;
    EXPECT_EQ(frame->GetExifPalette(), nullptr);
}

// The browser's preview pane hands the file it drew to the palette: its name
// in the title and its tags in the tree; the next file replaces them.
TEST_F(BrowserApp, PreviewPaneFileReachesTheExifPalette) {
    const std::string first = (std::filesystem::path(folder) / "first.jpg").string();
    const std::string second = (std::filesystem::path(folder) / "second.jpg").string();
    // Different models tell the two files apart in the palette. Both are written before the
    // browser opens on their folder.
    WriteTaggedJpeg(first, "X100");
    WriteTaggedJpeg(second, "Y200");
    C_ExifPaletteWnd* palette = frame->GetExifPalette();
    ASSERT_NE(palette, nullptr);
    QTest::keyClick(frame, Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(Browsers().size(), 1u);
    fw::Settle();
    CThumbView* pane = nullptr;
    // The pane is looked up by its type among the frame's widgets; it exists once the browser has
    // opened and settled.
    for (QWidget* widget : frame->findChildren<QWidget*>()) {
        if (auto* thumb = dynamic_cast<CThumbView*>(widget))
            pane = thumb;
    }
    ASSERT_NE(pane, nullptr);
    // Reads the rows afresh at each call, with the tag's name in column 0 and its value in column
    // 1. Without a "Model" row it gives an empty text, so the comparison fails cleanly.
    const auto model = [&] {
        const C_ExifRowTable& rows = palette->GetView()->GetRows();
        for (std::size_t i = 0; i < rows.GetCount(); ++i) {
            if (rows.GetRow(i).columns[0] == "Model")
                return rows.GetRow(i).columns[1];
        }
        return std::string();
    };
    pane->ShowFile(first);
    // The file reaches the palette by way of the event loop, so the title is awaited before the
    // rows are read.
    ASSERT_TRUE(
        fw::RunEventLoopUntil([&] { return palette->windowTitle() == "Exif Information: first.jpg"; }));
    EXPECT_EQ(model(), "X100");
    EXPECT_EQ(palette->GetView()->GetRows().GetRow(0).columns[0], "Exif Information");
    pane->ShowFile(second);
    ASSERT_TRUE(
        fw::RunEventLoopUntil([&] { return palette->windowTitle() == "Exif Information: second.jpg"; }));
    // The first "Model" row now holds the second file's value, so the old rows were replaced and
    // not added to.
    EXPECT_EQ(model(), "Y200");
    // The browser's view becoming active again empties the palette.
    frame->UpdateForActiveView();
    // The title loses the file name along with the rows, back to the bare caption.
    EXPECT_EQ(palette->windowTitle(), "Exif Information");
    EXPECT_EQ(palette->GetView()->GetTree()->GetCount(), 0);
}
