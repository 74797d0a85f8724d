/*
 * Tests the shared dialog helpers by opening real windows and checking positions, texts, results
 * and stored entries. The fixture creates the Qt application, installs the placement support and
 * answers message boxes with OK while recording them, so a box cannot block a test. A modal dialog
 * does block its caller, so a test first queues its clicks and checks with Soon and then opens the
 * dialog; the queued step runs inside the dialog's loop and has to close it.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "common/AppMode.h"
#include "common/Placement.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NamePromptDlg.h"
#include "common/ui/ProgressDlg.h"
#include "common/ui/ShellDialogs.h"
#include "common/ui/ShellIcons.h"
#include "common/ui/WaitCursor.h"
#include "platform/System.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "resources/Resource.h"

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first, because widgets need a running application object.
        TestApp();
        InstallDialogPlacement();
        SetMessageBoxResponder([this](const MessageBoxCall& c) {
            boxes.push_back(c);
            return IDOK;
        });
    }
    void TearDown() override {
        // The responder holds this fixture's address, so it has to go before the fixture does.
        SetMessageBoxResponder(nullptr);
        // The main windows are locals of the test bodies and are destroyed by now, so the global
        // pointer must not keep their address.
        AfxSetMainWnd(nullptr);
    }
    // Runs f once the modal loop of the next dialog is going.
    static void Soon(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }

    TestEnv env;
    std::vector<MessageBoxCall> boxes;
};

// A fixed-size window used as a dialog whose placement is kept.
std::unique_ptr<QWidget> Window(const char* title, int w, int h) {
    auto win = std::make_unique<QWidget>();
    win->setWindowTitle(title);
    // The fixed size lets the tests work out centred positions from constants.
    win->setFixedSize(w, h);
    return win;
}

}  // namespace

TEST_F(DialogsTest, DialogPositionsFollowTheMainWindowAndStayOnScreen) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(cx, 300);
    auto main = Window("Main", 200, 100);
    main->move(100, 100);
    main->show();
    AfxSetMainWnd(main.get());

    auto dlg = Window("Resize", 100, 50);
    dlg->move(150, 160);
    // The entry is kept relative to the main window: (150, 160) less (100, 100) gives (50, 60).
    // After the main window moves to x = 300, the same entry leads to (350, 160).
    SaveDialogPlacement(dlg.get(), 1900);
    int sx = 0, sy = 0;
    ASSERT_TRUE(ReadDialogPosEntry("Resize", sx, sy));
    EXPECT_EQ(QPoint(sx, sy), QPoint(50, 60));

    main->move(300, 100);  // the dialog moves right with it
    RestoreDialogPlacement(dlg.get(), 1900);
    EXPECT_EQ(dlg->frameGeometry().topLeft(), QPoint(350, 160));

    // Two windows with one caption share the entry.
    auto twin = Window("Resize", 100, 50);
    RestoreDialogPlacement(twin.get(), 1901);
    EXPECT_EQ(twin->frameGeometry().topLeft(), QPoint(350, 160));

    struct Row {
        int x, y;
        bool placed;
    };
    // With the main window at the origin, the stored offsets equal screen positions, so the rows
    // can be written as screen limits.
    main->move(0, 0);
    // The dialog is 100 by 50, so x = cx - 100 is the last position that fits, and cx - 99 puts
    // one column off the screen. The same goes for cy - 50 and cy - 49. A position that does not
    // fit is dropped for the centred one, not shifted until it fits.
    const Row rows[] = {
        {-20, 40, false}, {cx - 100, 0, true}, {cx - 99, 0, false}, {0, cy - 50, true}, {0, cy - 49, false}};
    for (const Row& r : rows) {
        WriteDialogPosEntry("Resize", r.x, r.y);
        // Moves the dialog away from the last row's result, so a restore that does nothing cannot
        // pass.
        dlg->move(1, 1);
        RestoreDialogPlacement(dlg.get(), 1900);
        const QRect m = main->frameGeometry();
        // For a frameless main window of 200 by 100 at the origin this gives (50, 25).
        const QPoint centred(m.left() + (m.width() - 100) / 2, m.top() + (m.height() - 50) / 2);
        const QPoint want = r.placed ? QPoint(r.x, r.y) : centred;
        EXPECT_EQ(dlg->frameGeometry().topLeft(), want) << r.x << "," << r.y;
    }

    // Captionless windows use the quoted id key; without an entry they are centred.
    auto bare = Window("", 100, 50);
    bare->move(5, 5);
    SaveDialogPlacement(bare.get(), 2512);
    int x = 0, y = 0;
    EXPECT_TRUE(ReadDialogPosEntry("\"Dlg2512\"", x, y));
    EXPECT_EQ(QPoint(x, y), QPoint(5, 5));
    auto fresh = Window("Never Saved", 100, 50);
    RestoreDialogPlacement(fresh.get(), 7);
    const QRect m = main->frameGeometry();
    EXPECT_EQ(fresh->frameGeometry().topLeft(),
              QPoint(m.left() + (m.width() - 100) / 2, m.top() + (m.height() - 50) / 2));
}

TEST_F(DialogsTest, FloatingWindowRectanglesAreClampedToTheScreen) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    QWidget palette;
    palette.setWindowTitle("Layers");
    // The last two values are a width and a height, not a right and bottom edge: the frame becomes
    // 300 wide, from 10 to 309.
    SaveWindowRectValues(&palette, 0, 10, 20, 300, 200);
    RestoreWindowRect(&palette, 0);
    EXPECT_EQ(palette.frameGeometry(), QRect(10, 20, 300, 200));

    // The size is cut to the screen first, and a window as large as the screen fits only at (0,
    // 0). The check needs a screen no larger than 2000 in either direction.
    SaveWindowRectValues(&palette, 0, 50, 50, 2000, 2000);
    RestoreWindowRect(&palette, 0);
    EXPECT_EQ(palette.frameGeometry().size(), QSize(cx, cy));
    EXPECT_EQ(palette.frameGeometry().topLeft(), QPoint(0, 0));  // did not fit at 50,50: centred
}

TEST_F(DialogsTest, ProgressDialogShowsRoundedPercentagesAndIgnoresClose) {
    C_ProgressDlg dlg;
    ASSERT_TRUE(dlg.Create());
    auto* bar = dlg.GetDlgItem<QProgressBar>(IDC_PROGRESS_BAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(dlg.m_progress.GetStep(), 5);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PROGRESS_TEXT), "Press the ESC key to cancel.");
    struct Row {
        int done, total, percent;
    };
    // Percentages go to the nearest whole number: 1 of 3 is 33.3 and shows 33, 2 of 3 is 66.7 and
    // shows 67, and 1 of 200 is exactly 0.5 and goes up to 1.
    for (const Row& r : {Row{1, 3, 33}, Row{2, 3, 67}, Row{1, 200, 1}, Row{3, 3, 100}}) {
        dlg.SetProgress(r.done, r.total);
        EXPECT_EQ(bar->value(), r.percent);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PROGRESS_PERCENT), std::to_string(r.percent));
    }
    dlg.SetProgress(1, 0);  // no total: ignored
    // The bar keeps the 100 of the last row, so a zero total neither divides nor resets it.
    EXPECT_EQ(bar->value(), 100);
    // Neither a close request nor the Escape key hides the dialog; it stays until its owner calls
    // DestroyWindow.
    dlg.close();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DialogsTest, NamePromptTrimsRequiresTextAndRefusesFileCharacters) {
    struct Row {
        const char* typed;
        bool reject;
        bool okEnabled;
        bool closes;
        const char* name;
    };
    // Blanks alone leave OK disabled, and outer blanks are trimmed from the name. The two "a:b"
    // rows differ only in the reject flag, which decides whether OK closes the dialog; the refused
    // text can still be read after Cancel.
    const Row rows[] = {
        {"   ", false, false, false, ""},
        {"  abc  ", false, true, true, "abc"},
        {"a:b", true, true, false, "a:b"},
        {"a:b", false, true, true, "a:b"},
    };
    for (const Row& r : rows) {
        // One fixture serves all the rows, so a box from the row before would upset the count
        // below.
        boxes.clear();
        C_NamePromptDlg dlg;
        dlg.Setup(IDS_NEW_GRADIENT, "initial", 0);
        dlg.SetRejectFileChars(r.reject);
        bool stayedOpen = false;
        Soon([&] {
            auto* edit = dlg.GetDlgItem<QLineEdit>(IDC_NAME_EDIT);
            auto* ok = dlg.GetDlgItem<QPushButton>(IDC_OK);
            EXPECT_EQ(edit->text(), "initial");
            EXPECT_FALSE(ok->isEnabled());  // until the first change
            // Selected first, so that the typing replaces "initial" and does not add to it.
            edit->selectAll();
            QTest::keyClicks(edit, r.typed);
            EXPECT_EQ(ok->isEnabled(), r.okEnabled) << r.typed;
            // A click on a disabled button does nothing, so the row of blanks stays open. In the
            // refused row the click brings up a box, which the responder answers at once, and the
            // prompt stays.
            QTest::mouseClick(ok, Qt::LeftButton);
            stayedOpen = dlg.isVisible();
            // Without this DoModal would not return for the rows that OK does not close.
            if (stayedOpen)
                QTest::mouseClick(dlg.GetDlgItem<QPushButton>(IDC_CANCEL), Qt::LeftButton);
        });
        const int result = dlg.DoModal();
        EXPECT_EQ(dlg.windowTitle(), "New Gradient");
        EXPECT_EQ(stayedOpen, !r.closes) << r.typed;
        EXPECT_EQ(result, r.closes ? IDOK : IDCANCEL);
        std::string name;
        // Read after the dialog has closed: the name has to outlast its window.
        dlg.GetName(name);
        EXPECT_EQ(name, r.name);
        if (r.reject) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].stringId, IDS_BAD_FILE_CHARS);
            EXPECT_EQ(boxes[0].text,
                      "This text cannot contain any of the following characters:\n\\ / : * ? \\\" < > |");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(DialogsTest, NamePromptRemembersItsPlacement) {
    auto main = Window("Main", 300, 200);
    main->show();
    AfxSetMainWnd(main.get());
    {
        C_NamePromptDlg dlg;
        dlg.Setup(IDS_NEW_GRADIENT, "x", 10);
        Soon([&] {
            // The position has to be kept although the prompt is cancelled. The check below takes
            // the main window to be at the screen's origin, where offset and position are the
            // same.
            dlg.move(40, 30);
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        dlg.DoModal();
    }
    int x = 0, y = 0;
    ASSERT_TRUE(ReadDialogPosEntry("New Gradient", x, y));
    EXPECT_EQ(QPoint(x, y), QPoint(40, 30));
    C_NamePromptDlg again;
    QPoint where;
    // The position is read from inside the modal loop, when the restore has already been done, and
    // before Escape ends the dialog.
    Soon([&] {
        where = again.frameGeometry().topLeft();
        QTest::keyClick(&again, Qt::Key_Escape);
    });
    again.DoModal();
    EXPECT_EQ(where, QPoint(40, 30));
}

TEST_F(DialogsTest, FileAndFolderPrompts) {
    const auto dir = env.Dir("pics");
    std::ofstream(dir / "a.kzv") << "x";
    std::string path = "unchanged";
    // The only change from the call that works below is the id 44999. It has to fail before any
    // dialog appears, as no step is queued here to close one, and it must leave path alone.
    EXPECT_FALSE(PromptFileName(true, (dir / "a.kzv").string(), 44999, IDS_SEC_FILE, IDS_SEC_FILE, nullptr,
                                path, true));
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(QApplication::topLevelWidgets().count(), 0);

    Soon([&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->windowTitle(), "File");
        // The given path supplies both the folder and the chosen file, so accepting without a
        // selection returns a.kzv.
        EXPECT_EQ(fd->directory().absolutePath().toStdString(), dir.string());
        // Called by name because QFileDialog makes accept protected; reject is public and is
        // called directly below.
        QMetaObject::invokeMethod(fd, "accept");
    });
    EXPECT_TRUE(PromptFileName(true, (dir / "a.kzv").string(), IDS_SEC_FILE, IDS_SEC_FILE, IDS_SEC_FILE,
                               nullptr, path, true));
    EXPECT_EQ(path, (dir / "a.kzv").string());

    Soon([&] { qobject_cast<QFileDialog*>(QApplication::activeModalWidget())->reject(); });
    // The same string is the starting path and the output, so this also shows that a cancel does
    // not clear it.
    EXPECT_FALSE(PromptFileName(false, path, IDS_SEC_FILE, IDS_SEC_FILE, IDS_SEC_FILE, nullptr, path, false));
    EXPECT_EQ(path, (dir / "a.kzv").string());

    // folder is both input and output: browsing starts at the root and ends with the chosen folder
    // in the string.
    std::string folder = env.Root().string();
    Soon([&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        fd->selectFile(QString::fromStdString(dir.string()));
        QMetaObject::invokeMethod(fd, "accept");
    });
    EXPECT_TRUE(BrowseForFolder("Pick", folder, nullptr));
    EXPECT_EQ(folder, dir.string());
    Soon([&] { qobject_cast<QFileDialog*>(QApplication::activeModalWidget())->reject(); });
    EXPECT_FALSE(BrowseForFolder("Pick", folder, nullptr));
    EXPECT_EQ(folder, dir.string());

    // Names and patterns alternate between the bars, and a double bar ends the list. A name that
    // already shows its pattern in brackets is kept as it is; "Images" has none, so its patterns
    // are added with the semicolon turned into a space.
    EXPECT_EQ(QtFileFilter("Curves files (*.kzv)|*.kzv|All Files (*.*)|*.*||"),
              "Curves files (*.kzv);;All Files (*.*)");
    EXPECT_EQ(QtFileFilter("Images|*.jpg;*.png||"), "Images (*.jpg *.png)");
}

TEST_F(DialogsTest, WarningBoxesAndWaitCursors) {
    EXPECT_EQ(WarningBox("Careful"), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].text, "Careful");
    {
        C_WaitCursor outer;
        {
            C_WaitCursor inner;
            // Nested objects are counted, so the end of the inner one must leave the cursor in
            // place until the outer one ends too.
            EXPECT_EQ(WaitCursorDepth(), 2);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetNormalModeFlag(false);  // screen-saver mode: never a wait cursor
    {
        C_WaitCursor saver;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(WaitCursorDepth(), 0);
    // The flag is global and would keep wait cursors off in later tests.
    SetNormalModeFlag(true);
}

TEST_F(DialogsTest, IconIndicesAreSharedPerType) {
    const auto dir = env.Dir("icons");
    std::ofstream(dir / "a.txt") << "x";
    std::ofstream(dir / "b.txt") << "y";
    // The two files differ in name and content but share the ending .txt, and that alone must
    // decide the index.
    const int a = GetShellIconIndex((dir / "a.txt").string(), SHGFI_SYSICONINDEX);
    EXPECT_EQ(a, GetShellIconIndex((dir / "b.txt").string(), SHGFI_SYSICONINDEX));
    // Looking up a missing file gives 0. With SHGFI_USEFILEATTRIBUTES the file need not exist, and
    // the ending again leads to the same index as a.txt.
    EXPECT_EQ(GetShellIconIndex((dir / "none.txt").string(), SHGFI_SYSICONINDEX), 0);
    EXPECT_EQ(GetShellIconIndex((dir / "none.txt").string(), SHGFI_USEFILEATTRIBUTES), a);
    LPITEMIDLIST list = ParseShellPath(dir.string(), nullptr, nullptr);
    // Both start at the same value, so the check that they differ also fails if the call sets
    // neither.
    int icon = -1, open = -1;
    GetShellIconIndices(list, icon, open);
    // The caller owns the parsed list and frees it once both indices have been read.
    ShellFree(list);
    EXPECT_NE(icon, open);
    EXPECT_NE(icon, a);
    EXPECT_LT(open, GetShellImageListCount());
}
