// File > Acquire, Select Source and Multiple Acquire on the main frame, with a
// manager of the test's own that scans when the frame is posted its message,
// and the Multiple TWAIN Acquire dialog driven by clicks and keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/TwainSession.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/tests/MainFrameTestSupport.h"
#include "app/ui/MultiAcquireDlg.h"
#include "common/ui/DialogPlacement.h"
#include "formats/FormatRegistry.h"
#include "formats/ImageFormat.h"
#include "formats/ui/FormatOptionsSheet.h"
#include "image/Image.h"
#include "platform/twain/Twain.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"

namespace acquire_app_test {
namespace {

namespace fs = std::filesystem;

// The numbers as the program's users know them.
constexpr UINT kAcquire = 599;
constexpr UINT kSelectSource = 622;
constexpr UINT kMultipleAcquire = 33483;
constexpr int kFolder = 1573;
constexpr int kBrowse = 1152;
constexpr int kPrefix = 1264;
constexpr int kStart = 1265;
constexpr int kDigits = 1266;
constexpr int kFormat = 2484;
constexpr int kFormatOptions = 1153;
// The help topic shown for the dialog must contain this number.
constexpr UINT kDialogId = 2607;
// The template id of the page the options sheet must open on.
constexpr UINT kNativeFormatPage = 1928;
// What the fake source posts to its parent when the user scans.
constexpr UINT kScanMessage = WM_USER + 0x155;

// The state behind the fake manager and source. The tests set the page image and the page count;
// ScannerEntry records the calls, the parent window and the program's identity for the checks.
struct FakeScanner {
    std::vector<std::string> calls;  // "DAT:MSG" of the control and image calls
    QWidget* parent = nullptr;
    TW_IDENTITY origin{};
    // Scan sets it, and each DAT_PENDINGXFERS call takes one off.
    int pages = 0;  // left in the batch
    std::vector<BYTE> dib;
};

// The entry function has no parameter for a context, so it reaches the current test's scanner
// through this pointer, set in SetUp and cleared in TearDown.
FakeScanner* g_scanner = nullptr;

// Plays both the manager and the source, told apart by the data and message codes alone, so the
// destination and group go unused. Requests without a case of their own succeed, which lets a
// session climb through opening, capability and enabling.
TW_UINT16 ScannerEntry(TW_IDENTITY* origin, TW_IDENTITY*, TW_UINT32, TW_UINT16 dat, TW_UINT16 msg,
                       TW_MEMREF data) {
    FakeScanner& scanner = *g_scanner;
    // Events come with the window messages and status queries follow other calls; recording them
    // would spoil the checks on the call count and on the last call.
    if (dat != DAT_EVENT && dat != DAT_STATUS)
        scanner.calls.push_back(std::to_string(dat) + ":" + std::to_string(msg));
    switch (dat) {
        case DAT_PARENT:
            if (msg == MSG_OPENDSM) {
                // The session passes the address of its window pointer, so the data is one level
                // deeper than the window itself.
                scanner.parent = *static_cast<QWidget**>(data);
                scanner.origin = *origin;
            }
            return TWRC_SUCCESS;
        case DAT_EVENT: {
            auto* event = static_cast<TW_EVENT*>(data);
            const MSG* message = static_cast<MSG*>(event->pEvent);
            // The source claims just the scan message, and just when it is addressed to the window
            // given at opening. Everything else is answered as not its own.
            if (message->message != kScanMessage || message->hwnd != scanner.parent)
                return TWRC_NOTDSEVENT;
            event->TWMessage = MSG_XFERREADY;
            return TWRC_DSEVENT;
        }
        case DAT_IMAGENATIVEXFER: {
            // A new handle for each page, because the session frees the one it receives after
            // sending the image on.
            TW_HANDLE handle = TwainAllocHandle(scanner.dib.size());
            std::memcpy(TwainLockHandle(handle), scanner.dib.data(), scanner.dib.size());
            *static_cast<TW_HANDLE*>(data) = handle;
            return TWRC_XFERDONE;
        }
        case DAT_PENDINGXFERS:
            // Counts down as a real batch does: with two pages the first call reports 1 and the
            // second 0, and the session stops asking.
            static_cast<TW_PENDINGXFERS*>(data)->Count = static_cast<TW_UINT16>(--scanner.pages);
            return TWRC_SUCCESS;
        default:
            return TWRC_SUCCESS;
    }
}

// Written in the same "DAT:MSG" form that ScannerEntry records, so they compare directly with the
// entries in calls.
const std::string kOpenDsm = std::to_string(DAT_PARENT) + ":" + std::to_string(MSG_OPENDSM);
const std::string kCloseDsm = std::to_string(DAT_PARENT) + ":" + std::to_string(MSG_CLOSEDSM);
const std::string kUserSelect = std::to_string(DAT_IDENTITY) + ":" + std::to_string(MSG_USERSELECT);
const std::string kEnable = std::to_string(DAT_USERINTERFACE) + ":" + std::to_string(MSG_ENABLEDS);

class AcquireTest : public apptest::AppTest {
protected:
    // The fake entry is in place before the frame exists, so a session the frame creates later
    // takes this manager. The scanned page is a small one-colour picture turned into a packed DIB,
    // the form a native transfer delivers.
    void SetUp() override {
        AppTest::SetUp();
        RegisterFrameMenusIfMissing();
        KeepTestImageTemplate(app);
        g_scanner = &scanner;
        SetTwainManagerEntry(&ScannerEntry);
        C_Image picture;
        ASSERT_TRUE(picture.Create(8, 6, true, nullptr, 0));
        picture.FillColor(RGB(200, 100, 50));
        scanner.dib = picture.CopyToGlobalDib(nullptr);
        folder = env.Dir("scans");
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(100));
        AfxSetMainWnd(frame.get());
        frame->resize(800, 600);
    }
    // The order matters: the documents close while the frame still stands, and the frame goes
    // before the entry and g_scanner are cleared, since a session it still owns closes through
    // ScannerEntry.
    void TearDown() override {
        app.CloseAllDocuments();
        fw::Settle();
        AfxSetMainWnd(nullptr);
        frame.reset();
        fw::Settle();
        SetTwainManagerEntry(nullptr);
        g_scanner = nullptr;
        AppTest::TearDown();
    }

    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (CDocument* document : app.GetImageTemplate()->GetDocuments())
            titles.push_back(document->GetTitle());
        return titles;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory is read in no fixed order. Sorting compares text, which is why img10.bmp is
        // expected before img9.bmp.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The user scans `pages` pages: the source posts its message to the frame.
    void Scan(int pages) {
        // Set before posting, as the transfer starts counting down from it. The message is posted
        // so that it passes through the event loop, where the frame can offer it to the session;
        // the wait ends when the count has reached 0.
        scanner.pages = pages;
        PostMessage(frame.get(), kScanMessage);
        EXPECT_TRUE(fw::RunEventLoopUntil([this] { return scanner.pages == 0; }));
        fw::Settle();
    }

    CQuorvistApp app;
    FakeScanner scanner;
    fs::path folder;
    std::unique_ptr<CMainFrame> frame;
};

// Before InitAndShow there is no session, and the three commands must reach neither the manager
// nor a dialog. Afterwards the session exists and presents the program's identity, and OnDestroy
// ends it.
TEST_F(AcquireTest, TheSessionComesWithTheFirstShowingAndGoesWithTheWindow) {
    EXPECT_EQ(frame->GetTwainSession(), nullptr);
    SendMessage(frame.get(), WM_COMMAND, kAcquire);  // nothing without a session
    SendMessage(frame.get(), WM_COMMAND, kSelectSource);
    bool dialogShown = false;
    // No dialog is expected here; the callback would record one and close it, so that a failure
    // does not leave the test waiting.
    apptest::WhenModal([&](QWidget* modal) {
        dialogShown = true;
        apptest::Click(modal, IDC_CANCEL);
    });
    SendMessage(frame.get(), WM_COMMAND, kMultipleAcquire);
    // Gives a dialog that opens late the chance to be noticed.
    fw::RunEventLoop(50);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(scanner.calls.empty());

    frame->InitAndShow(SW_SHOWNORMAL);
    ASSERT_NE(frame->GetTwainSession(), nullptr);
    SendMessage(frame.get(), WM_COMMAND, kAcquire);
    EXPECT_EQ(scanner.parent, frame.get());
    EXPECT_STREQ(scanner.origin.ProductName, "Quorvista Image Processor");
    EXPECT_STREQ(scanner.origin.ProductFamily, "Quorvista Image Processor");
    EXPECT_STREQ(scanner.origin.Version.Info, "Quorvista Image Processor");
    EXPECT_STREQ(scanner.origin.Manufacturer, "Talvorin Corp");
    EXPECT_EQ(scanner.origin.Version.MajorNum, 1);
    EXPECT_EQ(scanner.origin.Version.MinorNum, 0);
    EXPECT_EQ(frame->GetTwainSession()->IsSourceEnabled(), 1);

    // The source is still enabled at this point. Clearing the list leaves just the calls made by
    // the teardown, the last of which must close the manager.
    scanner.calls.clear();
    frame->OnDestroy();
    EXPECT_EQ(frame->GetTwainSession(), nullptr);
    ASSERT_FALSE(scanner.calls.empty());
    EXPECT_EQ(scanner.calls.back(), kCloseDsm);
}

// Multiple mode is switched on first to show that the plain Acquire command switches it off, so
// the pages open in windows instead of being written to files.
TEST_F(AcquireTest, AcquireOpensEachScannedPageInAWindow) {
    frame->InitAndShow(SW_SHOWNORMAL);
    frame->SetMultipleAcquireMode(TRUE);
    SendMessage(frame.get(), WM_COMMAND, kAcquire);
    EXPECT_FALSE(frame->IsMultipleAcquireMode());
    ASSERT_EQ(scanner.calls.back(), kEnable);
    Scan(2);
    // One document for each of the two pages, numbered from 1.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Twain1.kzr", "Twain2.kzr"}));
    EXPECT_TRUE(boxes.empty());
    // A message that is not the source's reaches the frame as before.
    const bool consumed = [&] {
        // The source is still enabled, so the message is really offered to it. The number differs
        // by one from the scan message, the fake answers TWRC_NOTDSEVENT, and the frame must not
        // swallow it.
        MSG other{frame.get(), kScanMessage + 1, 0, 0, nullptr};
        return frame->PreTranslateMessage(&other);
    }();
    EXPECT_FALSE(consumed);
    // Acquire again while the source runs: the session closes.
    SendMessage(frame.get(), WM_COMMAND, kAcquire);
    EXPECT_EQ(scanner.calls.back(), kCloseDsm);
    EXPECT_EQ(frame->GetTwainSession()->IsManagerOpen(), 0);
}

TEST_F(AcquireTest, SelectSourceShowsTheListAndLeavesTheManagerClosed) {
    frame->InitAndShow(SW_SHOWNORMAL);
    SendMessage(frame.get(), WM_COMMAND, kSelectSource);
    // The four calls are opening the manager, asking for the default source, showing the list and
    // closing the manager. No source is opened for a selection.
    ASSERT_EQ(scanner.calls.size(), 4u);
    EXPECT_EQ(scanner.calls[0], kOpenDsm);
    EXPECT_EQ(scanner.calls[2], kUserSelect);
    EXPECT_EQ(scanner.calls[3], kCloseDsm);
}

// The digit count is a least width: 9 fits in one digit, and the next number becomes 10 without
// being cut. The values typed in the dialog must win over those stored beforehand.
TEST_F(AcquireTest, MultipleAcquireStartingAt9WithOneDigitWritesImg9ThenImg10) {
    frame->InitAndShow(SW_SHOWNORMAL);
    frame->SetAcquireSettings("old", folder.string(), 3, 4, FORMAT_PNG);
    apptest::WhenModal([&](QWidget* modal) {
        // The stored folder is shown and left unchanged, so the files are expected there.
        EXPECT_EQ(FindDlgItem<QLabel>(modal, kFolder)->text().toStdString(), folder.string());
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kPrefix), "img");
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kStart), "9");
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kDigits), "1");
        // The combo counts from 0 and the format ids from 1, hence the subtraction.
        apptest::Choose(FindDlgItem<QComboBox>(modal, kFormat), FORMAT_BMP - 1);
        apptest::Click(modal, IDC_OK);
    });
    SendMessage(frame.get(), WM_COMMAND, kMultipleAcquire);
    EXPECT_TRUE(frame->IsMultipleAcquireMode());
    ASSERT_FALSE(scanner.calls.empty());
    // The command returns after the dialog has closed and the source is enabled, so scanning can
    // begin.
    EXPECT_EQ(scanner.calls.back(), kEnable);
    Scan(2);
    EXPECT_EQ(Files(), (std::vector<std::string>{"img10.bmp", "img9.bmp"}));
    // In multiple mode the pages go to files and open no windows.
    EXPECT_TRUE(Titles().empty());

    // The next run counts from the start value again (taken names are skipped).
    SendMessage(frame.get(), WM_COMMAND, kAcquire);  // closes the running session
    apptest::WhenModal([&](QWidget* modal) {
        // The field shows the start value as entered, not the number the last run reached.
        EXPECT_EQ(FindDlgItem<QLineEdit>(modal, kStart)->text(), "9");
        apptest::Click(modal, IDC_OK);
    });
    SendMessage(frame.get(), WM_COMMAND, kMultipleAcquire);
    Scan(1);
    // Counting restarts at 9, but img9 and img10 exist, so the single page becomes img11.
    EXPECT_EQ(Files(), (std::vector<std::string>{"img10.bmp", "img11.bmp", "img9.bmp"}));
}

// Values typed before Cancel must be dropped. The empty call list shows the manager was not even
// opened, and the second showing must bring back the stored values, not "other" and 77.
TEST_F(AcquireTest, CancelLeavesTheSettingsAndTheSession) {
    frame->InitAndShow(SW_SHOWNORMAL);
    frame->SetAcquireSettings("keep", folder.string(), 5, 3, FORMAT_PNG);
    apptest::WhenModal([&](QWidget* modal) {
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kPrefix), "other");
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kStart), "77");
        apptest::Click(modal, IDC_CANCEL);
    });
    SendMessage(frame.get(), WM_COMMAND, kMultipleAcquire);
    EXPECT_TRUE(scanner.calls.empty());
    EXPECT_FALSE(frame->IsMultipleAcquireMode());

    std::string prefix, start, digits;
    // Starts at a value no entry can have, so a dialog that did not appear fails the format check.
    int format = -1;
    apptest::WhenModal([&](QWidget* modal) {
        prefix = FindDlgItem<QLineEdit>(modal, kPrefix)->text().toStdString();
        start = FindDlgItem<QLineEdit>(modal, kStart)->text().toStdString();
        digits = FindDlgItem<QLineEdit>(modal, kDigits)->text().toStdString();
        format = FindDlgItem<QComboBox>(modal, kFormat)->currentIndex();
        apptest::Click(modal, IDC_CANCEL);
    });
    SendMessage(frame.get(), WM_COMMAND, kMultipleAcquire);
    EXPECT_EQ(prefix, "keep");
    EXPECT_EQ(start, "5");
    EXPECT_EQ(digits, "3");
    EXPECT_EQ(format, FORMAT_PNG - 1);
}

// The dialog on its own.
class MultiAcquireDialog : public apptest::AppTest {};

// Ids count from 1 and entries from 0: the first row opens on format 4, picks entry 8 and must
// return 9; the second opens on 9, picks entry 3 and must return 4.
TEST_F(MultiAcquireDialog, TheComboShowsTheFormatsNameAndReturnsTheChoice) {
    struct Row {
        int format;
        int choose;  // the entry picked with the keyboard
    };
    for (const Row& row : {Row{4, 8}, Row{9, 3}}) {
        SCOPED_TRACE(row.format);
        MultiAcquireDlg dialog;
        dialog.Setup("/tmp", "p", 1, 1, row.format);
        std::string shown, expected;
        C_FormatRegistry::Instance().GetFormatName(row.format, expected);
        int count = 0;
        apptest::WhenModal([&](QWidget* modal) {
            auto* combo = FindDlgItem<QComboBox>(modal, kFormat);
            shown = combo->currentText().toStdString();
            count = combo->count();
            apptest::Choose(combo, row.choose);
            apptest::Click(modal, IDC_OK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, expected);
        // Without this, a format missing from the registry would pass as two equal empty names.
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(count, 9);
        std::string folder, prefix;
        int start = 0, digits = 0, format = 0;
        dialog.GetResults(folder, prefix, start, digits, format);
        EXPECT_EQ(format, row.choose + 1);
    }
}

// Two modal levels: the inner callback is registered before the Browse click, which does not
// return until the folder dialog has closed.
TEST_F(MultiAcquireDialog, TheBrowsedFolderIsShownAndReturned) {
    const fs::path chosen = env.Dir("chosen");
    MultiAcquireDlg dialog;
    dialog.Setup(env.Root().string(), "p", 1, 1, 4);
    std::string shown;
    apptest::WhenModal([&](QWidget* modal) {
        apptest::WhenModal([&](QWidget* browser) {
            auto* files = qobject_cast<QFileDialog*>(browser);
            ASSERT_NE(files, nullptr);
            // Browsing must start in the folder the dialog was set up with.
            EXPECT_EQ(files->directory().absolutePath().toStdString(), env.Root().string());
            files->selectFile(QString::fromStdString(chosen.string()));
            // QFileDialog's accept is a protected slot, so it is invoked by name.
            QMetaObject::invokeMethod(files, "accept");
        });
        apptest::Click(modal, kBrowse);
        // Read before OK, so the label is known to change at once and not just the returned value.
        shown = FindDlgItem<QLabel>(modal, kFolder)->text().toStdString();
        apptest::Click(modal, IDC_OK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, chosen.string());
    std::string folder, prefix;
    int start = 0, digits = 0, format = 0;
    dialog.GetResults(folder, prefix, start, digits, format);
    EXPECT_EQ(folder, chosen.string());
}

// The rows cover zero, a negative number, letters and an empty field, which all become 1, while
// 12, 4 and 99999999 come back as typed. The values given to Setup follow the same rule.
TEST_F(MultiAcquireDialog, EntriesThatAreNotPositiveNumbersBecomeOne) {
    struct Row {
        const char* start;
        const char* digits;
        int startResult;
        int digitsResult;
    };
    const Row rows[] = {
        {"0", "-3", 1, 1}, {"abc", "", 1, 1}, {"12", "4", 12, 4}, {"99999999", "7", 99999999, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        MultiAcquireDlg dialog;
        dialog.Setup("/tmp", "p", 0, -4, 4);  // shown as 1 and 1
        std::string shownStart, shownDigits;
        apptest::WhenModal([&](QWidget* modal) {
            shownStart = FindDlgItem<QLineEdit>(modal, kStart)->text().toStdString();
            shownDigits = FindDlgItem<QLineEdit>(modal, kDigits)->text().toStdString();
            apptest::TypeAndLeave(FindDlgItem<QLineEdit>(modal, kStart), row.start);
            auto* digits = FindDlgItem<QLineEdit>(modal, kDigits);
            // An empty entry has nothing to type, so the field is cleared instead.
            if (*row.digits)
                apptest::TypeAndLeave(digits, row.digits);
            else
                digits->clear();
            apptest::Click(modal, IDC_OK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shownStart, "1");
        EXPECT_EQ(shownDigits, "1");
        std::string folder, prefix;
        int start = 0, digits = 0, format = 0;
        dialog.GetResults(folder, prefix, start, digits, format);
        EXPECT_EQ(start, row.startResult);
        EXPECT_EQ(digits, row.digitsResult);
        EXPECT_EQ(prefix, "p");
        EXPECT_EQ(folder, "/tmp");
    }
}

// TIF is selected, yet the options sheet must open on the native format's page, not on a TIF one.
TEST_F(MultiAcquireDialog, FormatOptionsOpenAtTheNativePageWhateverIsSelected) {
    MultiAcquireDlg dialog;
    dialog.Setup("/tmp", "p", 1, 1, FORMAT_TIF);
    UINT shownPage = 0;
    apptest::WhenModal([&](QWidget* modal) {
        apptest::WhenModal([&](QWidget* sheet) {
            // If the sheet is of another type or has no active page, shownPage stays 0 and the
            // final check fails.
            if (auto* options = dynamic_cast<C_FormatOptionsSheet*>(sheet);
                options && options->GetActivePage())
                shownPage = options->GetActivePage()->GetTemplateId();
            apptest::Click(sheet, IDC_CANCEL);
        });
        apptest::Click(modal, kFormatOptions);
        apptest::Click(modal, IDC_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shownPage, kNativeFormatPage);
}

TEST_F(MultiAcquireDialog, HelpShowsItsTopicAndThePlaceIsKept) {
    MultiAcquireDlg dialog;
    dialog.Setup("/tmp", "p", 1, 1, 4);
    EXPECT_TRUE(apptest::HelpTopicShownBy(dialog).contains(QString::number(kDialogId)));

    // Moved, closed and opened again: it comes back where it was left.
    QPoint left;
    apptest::WhenModal([&](QWidget* modal) {
        modal->move(modal->pos() + QPoint(23, 17));
        // Read back after the move, so the comparison uses the place the window really took.
        left = modal->pos();
        apptest::Click(modal, IDC_OK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    QPoint reopened;
    // A second object, so the place must be kept outside the dialog that was moved.
    MultiAcquireDlg again;
    apptest::WhenModal([&](QWidget* modal) {
        reopened = modal->pos();
        apptest::Click(modal, IDC_CANCEL);
    });
    again.DoModal();
    EXPECT_EQ(reopened, left);
}

}  // namespace
}  // namespace acquire_app_test
