// The two dialogs of the jobs driven through their controls: Multiple Open
// Preferences (1932) and the job log's report dialog (1927).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "jobs/JobLog.h"
#include "jobs/ui/JobLogDlg.h"
#include "jobs/ui/MultipleOpenPrefsDlg.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/JobIds.h"

namespace job_dialogs_test {

using dialogtest::Checked;
using dialogtest::Click;
using dialogtest::Enabled;

std::string PriorityText(const CDialog& d) {
    auto* combo = d.GetDlgItem<QComboBox>(IDC_MOPREF_PRIORITY);
    // A missing list reads "(none)", which matches no entry, so the comparison fails and nothing
    // is dereferenced.
    return combo ? combo->currentText().toStdString() : std::string("(none)");
}

// Picks the list's entry by keys: Home, then Down as often as needed.
void ChoosePriority(CDialog& d, int index) {
    auto* combo = d.GetDlgItem<QComboBox>(IDC_MOPREF_PRIORITY);
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // index counts from 0, so entry 0 needs no Down and entry 2 needs two.
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// The start value -2 is neither a choice, 0 to 2, nor the -1 of a dialog that was given nothing. A
// value that GetValues leaves unwritten therefore shows up. The defaulted comparison takes in all
// three members.
struct Values {
    int browse = -2, scan = -2, priority = -2;
    bool operator==(const Values&) const = default;
};

Values ValuesOf(const C_MultipleOpenPrefsDlg& dlg) {
    Values v;
    dlg.GetValues(&v.browse, &v.scan, &v.priority);
    return v;
}

class JobDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    // The hook is static and outlives a test. One test's hook refers to a local counter, so it
    // must be gone before the next test runs.
    void TearDown() override { JobLog::SetClipboardHook({}); }

    TestEnv env_;
    // Records the message boxes by their ids, so that a test can check both that one came and that
    // none did.
    MessageBoxRecorder boxes_;
};

// ---- Multiple Open Preferences (1932) ----

TEST_F(JobDialogsTest, PreferencesShowTheValuesHeldToTheThreeChoices) {
    struct Case {
        const char* name;
        Values given;
        int browseRadio, scanRadio;  // the radio checked in each group (0 none)
        const char* priority;
        Values held;  // what the dialog keeps
    };
    const char* const kHigh = "High: greater priority than other tasks";
    // Values above 2 become 2: {9, 3, 2} is held as {2, 2, 2}, and a stored priority of 7 selects
    // the third entry. The cases also tie the numbers to the controls, with 0, 1 and 2 for the
    // first, second and third choice.
    const Case cases[] = {
        {"defaults",
         {1, 1, 1},
         IDC_MOPREF_BROWSE_PROMPT,
         IDC_MOPREF_SCAN_PROMPT,
         "Medium: same priority as other tasks",
         {1, 1, 1}},
        {"firsts",
         {0, 0, 0},
         IDC_MOPREF_BROWSE_OPEN,
         IDC_MOPREF_SCAN_AUTO,
         "Low: lower priority than other tasks",
         {0, 0, 0}},
        {"stored 7 read as 2", {2, 2, 7}, IDC_MOPREF_BROWSE_NEVER, IDC_MOPREF_SCAN_NEVER, kHigh, {2, 2, 2}},
        {"out of range everywhere",
         {9, 3, 2},
         IDC_MOPREF_BROWSE_NEVER,
         IDC_MOPREF_SCAN_NEVER,
         kHigh,
         {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_MultipleOpenPrefsDlg dlg;
        dlg.SetValues(c.given.browse, c.given.scan, c.given.priority);
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            // Goes through every radio of the group, so it also shows that no second one is
            // checked.
            for (int id : {IDC_MOPREF_BROWSE_OPEN, IDC_MOPREF_BROWSE_PROMPT, IDC_MOPREF_BROWSE_NEVER})
                EXPECT_EQ(Checked(d, id), id == c.browseRadio) << id;
            for (int id : {IDC_MOPREF_SCAN_AUTO, IDC_MOPREF_SCAN_PROMPT, IDC_MOPREF_SCAN_NEVER})
                EXPECT_EQ(Checked(d, id), id == c.scanRadio) << id;
            EXPECT_EQ(PriorityText(d), c.priority);
            // Cancel after changing every control leaves all three values.
            Click(d, IDC_MOPREF_BROWSE_OPEN);
            Click(d, IDC_MOPREF_SCAN_PROMPT);
            ChoosePriority(d, 0);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        // After Cancel the dialog gives back the values as held to the range, not as given: a 9
        // comes back as 2.
        EXPECT_EQ(ValuesOf(dlg), c.held);
    }
}

TEST_F(JobDialogsTest, PreferencesOkTakesTheRadiosAndTheListBack) {
    C_MultipleOpenPrefsDlg dlg;
    // Before SetValues all three are -1, which is none of the choices.
    EXPECT_EQ(ValuesOf(dlg), (Values{-1, -1, -1}));  // nothing given yet
    dlg.SetValues(1, 1, 1);
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        Click(d, IDC_MOPREF_BROWSE_NEVER);
        Click(d, IDC_MOPREF_SCAN_AUTO);
        ChoosePriority(d, 2);
        EXPECT_EQ(PriorityText(d), "High: greater priority than other tasks");
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Never is 2, automatic is 0, and the third entry of the list is 2.
    EXPECT_EQ(ValuesOf(dlg), (Values{2, 0, 2}));
}

// ---- The job log (1927) ----

std::string EditText(const CDialog& d) {
    auto* edit = d.GetDlgItem<QPlainTextEdit>(IDC_LOG_TEXT);
    return edit ? edit->toPlainText().toStdString() : std::string("(none)");
}

TEST_F(JobDialogsTest, AnEmptyLogSaysSoAndOffersOnlyCloseAndHelp) {
    JobLog log;
    C_JobLogDlg dlg(&log);
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Log");
        // The text is only the dialog's notice for an empty log; it is no line of the log, so
        // there is nothing to clear or save.
        EXPECT_EQ(EditText(d), "The Log is empty");
        EXPECT_FALSE(Enabled(d, IDC_LOG_CLEAR));
        EXPECT_FALSE(Enabled(d, IDC_LOG_TO_FILE));
        EXPECT_FALSE(Enabled(d, IDC_LOG_TO_CLIPBOARD));
        EXPECT_TRUE(Enabled(d, IDC_LOG_CLOSE));
        EXPECT_TRUE(Enabled(d, ID_HELP));
        Click(d, IDC_LOG_CLOSE);
    });
    EXPECT_EQ(result, IDOK);  // "Close" ends with OK
}

TEST_F(JobDialogsTest, ClipboardTakesLinesWithLineFeedsAndANulThenClearEmptiesTheLog) {
    int hookCalls = 0;
    JobLog::SetClipboardHook([&hookCalls] { ++hookCalls; });
    // Emptied first, so that text left from earlier cannot pass for the copy.
    QApplication::clipboard()->clear();
    JobLog log;
    // Sets the window title; a log without a title id shows plain "Log", as in the test above.
    log.SetTitleId(IDS_CONTACT_SHEET_LOG_TITLE);
    log.AddLine("a");
    log.AddLine("b");
    C_JobLogDlg dlg(&log);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Contact Sheet Log");
        EXPECT_EQ(EditText(d), "a\nb\n");  // CR LF in the control's text
        EXPECT_TRUE(Enabled(d, IDC_LOG_CLEAR));
        Click(d, IDC_LOG_TO_CLIPBOARD);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // The length is given because the text ends in a NUL: two letters, two line feeds and the
        // NUL make 5 bytes. Without it QByteArray would stop at the NUL and hold 4.
        EXPECT_EQ(data->data(QStringLiteral("text/plain")), QByteArray("a\nb\n\0", 5));
        // Copying leaves the log as it is. Clear then empties it and closes the dialog as well, so
        // no click on Close follows.
        EXPECT_EQ(log.GetCount(), 2);
        Click(d, IDC_LOG_CLEAR);
    });
    // Called once for the copy, and not again for Clear.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(result, IDCANCEL);  // "Clear" ends with Cancel
    EXPECT_EQ(log.GetCount(), 0);
    EXPECT_TRUE(boxes_.Ids().empty());
}

TEST_F(JobDialogsTest, DiskFileSavesTheLogOrShowsTheSaveErrorAndKeepsIt) {
    JobLog log;
    log.AddLine("first");
    log.AddLine("second");
    const std::filesystem::path good = env_.Dir("logs") / "job.txt";
    C_JobLogDlg dlg(&log);
    dialogtest::Run(dlg, [&](CDialog& d) {
        // The file name has to be ready before the click that asks for it.
        dialogtest::AnswerFile(good.string());
        Click(d, IDC_LOG_TO_FILE);
        EXPECT_TRUE(boxes_.Ids().empty());
        // Read in binary to see the line ends as written: the file has CR LF, where the clipboard
        // has bare line feeds.
        std::ifstream in(good, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\r\nsecond\r\n");

        dialogtest::AnswerFile(std::string(dialogtest::kUnwritableFolder) + "/job.txt");
        Click(d, IDC_LOG_TO_FILE);
        // The list holds this one id only, so the first save showed no message.
        EXPECT_EQ(boxes_.Ids(), std::vector<UINT>{IDS_LOG_SAVE_FAILED});
        // A failed save loses nothing: both lines are still there, and the dialog stays open until
        // Close.
        EXPECT_EQ(log.GetCount(), 2);
        Click(d, IDC_LOG_CLOSE);
    });
}

}  // namespace job_dialogs_test
