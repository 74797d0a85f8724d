// The job log: its elapsed-time forms, the lines a job's start and end add
// under a clock of the test's, the edit, clipboard and file forms, and the
// save dialog's answers.
#include "jobs/JobLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <ctime>
#include <filesystem>
#include <list>
#include <optional>
#include <string>

#include "common/Paths.h"
#include "platform/testing/TestEnv.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ListCommandIds.h"

namespace job_log_test {

// A std::list, so that a whole log compares with GetLines in one EXPECT_EQ: the order and the
// number of lines are checked along with their text.
std::list<std::string> Lines(std::initializer_list<const char*> texts) {
    std::list<std::string> lines;
    for (const char* text : texts)
        lines.emplace_back(text);
    return lines;
}

// A log whose clock the test moves.
struct ClockedLog {
    // In seconds. Tests move it forward between calls, and the log shows the difference from its
    // start.
    std::int64_t now = 1000;
    JobLog log;
    ClockedLog() {
        // The lambda holds this object's address, so a ClockedLog has to stay where it was made:
        // the log of a copy would go on reading the clock of the source.
        log.SetClock([this] { return now; });
    }
};

// Sets TZ for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer hold once the environment changes. tzset then makes the C library take up the new
        // zone.
        if (const char* old = ::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A TZ that was not set is removed again rather than left empty, since an empty TZ and a
    // missing one mean different things to the C library.
    ~TimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> old_;
};

// Parts that are zero drop out of both forms, except that the short form keeps its seconds: 3605
// gives 01:05 with no minutes, and 3600 gives 01:00.
TEST(JobLog, ElapsedTimeInTheLongAndShortForms) {
    const struct {
        // 64 bits wide for the last row: 109500 days are 9,460,800,000 seconds, and the 45296
        // added are 12 * 3600 + 34 * 60 + 56. The 3LL there keeps the product from being worked
        // out in 32 bits.
        std::int64_t seconds;
        const char* longForm;
        const char* shortForm;
    } rows[] = {
        {0, "0 second(s)", "00"},
        {61, "1 minute(s), 1 second(s)", "01:01"},
        {3600, "1 hour(s)", "01:00"},
        {3605, "1 hour(s), 5 second(s)", "01:05"},
        {3661, "1 hour(s), 1 minute(s), 1 second(s)", "01:01:01"},
        {86400, "1 day(s)", "1 day(s)00"},
        {86401, "1 day(s), 1 second(s)", "1 day(s), 01"},
        {90061, "1 day(s), 1 hour(s), 1 minute(s), 1 second(s)", "1 day(s), 01:01:01"},
        // Beyond the 32-bit seconds and with two-digit parts.
        {3LL * 86400 * 365 * 100 + 45296, "109500 day(s), 12 hour(s), 34 minute(s), 56 second(s)",
         "109500 day(s), 12:34:56"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(JobLog::FormatElapsedLong(row.seconds), row.longForm) << row.seconds;
        EXPECT_EQ(JobLog::FormatElapsedShort(row.seconds), row.shortForm) << row.seconds;
    }
}

TEST(JobLog, TheTimeStampUsesTheCLocaleNames) {
    // The expected texts are UTC readings, so the zone is set before the first stamp is formatted.
    TimeZone utc("UTC");
    EXPECT_EQ(JobLog::FormatTimeStamp(0), "at 00:00:00, on Thursday, January 01, 1970");
    // 1700000000 is 19675 whole days and 80000 seconds, and 80000 seconds are 22:13:20.
    EXPECT_EQ(JobLog::FormatTimeStamp(1700000000), "at 22:13:20, on Tuesday, November 14, 2023");
}

TEST(JobLog, AFreshLogHasItsDefaults) {
    JobLog log;
    EXPECT_EQ(log.GetTitleId(), IDS_LOG_TITLE);
    // The unset name is a wildcard, which SaveAs offers as "*.txt".
    EXPECT_EQ(log.GetFileName(), "*");
    EXPECT_EQ(log.GetStartTime(), 0);
    EXPECT_EQ(log.GetEndTime(), 0);
    EXPECT_EQ(log.GetCount(), 0);
}

TEST(JobLog, AJobOfExactlyOneHourEndsWithItsTotalTime) {
    TimeZone utc("UTC");
    ClockedLog c;
    // From second 0 the clock's reading is also the elapsed time. As 0 is a fresh log's start time
    // too, it is the end time and the lines that show the clock was used.
    c.now = 0;
    c.log.Start();
    c.now = 3600;
    c.log.Finish();
    EXPECT_EQ(c.log.GetStartTime(), 0);
    EXPECT_EQ(c.log.GetEndTime(), 3600);
    // Start adds the stamp and a blank line. Finish adds the other three: the end with the short
    // elapsed form in front, a blank, and the total in the long form.
    EXPECT_EQ(c.log.GetLines(), Lines({"Log starts at 00:00:00, on Thursday, January 01, 1970", "",
                                       "01:00: End of log", "", "Total time ellapsed: 1 hour(s)"}));
}

TEST(JobLog, EntriesAndTheStoppedEnding) {
    ClockedLog c;
    c.log.Start();
    // Clear drops the lines of Start but keeps the start time, from which the entries below are
    // still counted. With the stamped line gone, this test needs no fixed time zone.
    c.log.Clear();
    EXPECT_EQ(c.log.GetCount(), 0);
    c.now += 5;
    // TRUE puts the short elapsed time in front of the entry, FALSE leaves it out. Here 5 seconds
    // give "05: ", and after 61 more the prefix is "01:06: ".
    c.log.AddFileCount(3, TRUE);
    c.log.AddReading("/p/a.jpg", TRUE);
    c.now += 61;
    c.log.AddWriting("/w/%d %s.htm", TRUE);  // markers in a value stay text
    c.log.AddPrinting("/p/b.jpg", FALSE);
    c.log.AddFormatted(IDS_LOG_FILE_COUNT, 12, FALSE);
    c.log.AddMessage(IDS_LOG_EMPTY, FALSE);
    c.log.AddEntry("plain", FALSE);
    // The cast picks the const char* overload over the std::string one. A null pointer adds an
    // empty line.
    c.log.AddLine(static_cast<const char*>(nullptr));
    c.now += 3600;
    // Adds the line about the user's request, then the same ending as Finish. The total is 5 + 61
    // + 3600 = 3666 seconds, or 1 hour, 1 minute and 6 seconds.
    c.log.FinishStopped();
    EXPECT_EQ(c.log.GetLines(),
              Lines({"05: 3 Image files to process", "05: reading /p/a.jpg", "01:06: writing /w/%d %s.htm",
                     "printing /p/b.jpg", "12 Image files to process", "The Log is empty", "plain", "",
                     "01:01:06: Process stopped by user request", "01:01:06: End of log", "",
                     "Total time ellapsed: 1 hour(s), 1 minute(s), 6 second(s)"}));
}

TEST(JobLog, EditAndClipboardForms) {
    JobLog log;
    // This text is made for the edit form alone: it is no stored line, and it is gone once a line
    // is added.
    EXPECT_EQ(log.GetEditText(), "The Log is empty");
    EXPECT_EQ(log.GetClipboardBytes(), std::string(1, '\0'));
    log.AddLine("a");
    log.AddLine(std::string("b"));
    EXPECT_EQ(log.GetEditText(), "a\r\nb\r\n");
    // The clipboard form ends its lines with LF alone and closes with one NUL. The length 5 is
    // given because a std::string made from the bare literal would stop at that NUL.
    EXPECT_EQ(log.GetClipboardBytes(), std::string("a\nb\n\0", 5));
    log.AddBlankLine();
    EXPECT_EQ(log.GetEditText(), "a\r\nb\r\n\r\n");
}

TEST(JobLog, TheClipboardCopyRunsTheHookAndPutsTheBytesAsPlainText) {
    TestEnv env;  // the application's runtime folder among the test's own
    int hookCalls = 0;
    JobLog::SetClipboardHook([&hookCalls] { ++hookCalls; });
    JobLog log;
    log.AddLine("a");
    log.AddLine("b");
    // No application, no clipboard: nothing is done.
    EXPECT_FALSE(log.CopyToClipboard());
    EXPECT_EQ(hookCalls, 0);
    {
        // Qt keeps referring to argc and argv for as long as the application object lives, so both
        // are declared before it.
        int argc = 1;
        char name[] = "JobLogTest";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        // Other text is put there first, so the check below cannot pass on a clipboard the copy
        // left alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        EXPECT_TRUE(log.CopyToClipboard());
        EXPECT_EQ(hookCalls, 1);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        const QByteArray bytes = data->data(QStringLiteral("text/plain"));
        EXPECT_EQ(std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                  std::string("a\nb\n\0", 5));
    }
    // The hook belongs to the class, not to one log, and its lambda refers to the local hookCalls,
    // so it is taken out before that variable ends.
    JobLog::SetClipboardHook({});
}

class JobLogFileTest : public TempFolderTest {};

TEST_F(JobLogFileTest, SavingWritesCrLfLinesAndAFailureKeepsTheOldFile) {
    JobLog log;
    log.AddLine("first");
    log.AddBlankLine();
    log.AddLine("last");
    ASSERT_TRUE(log.SaveToFile(Path("log.txt").string()));
    EXPECT_EQ(ReadText(Path("log.txt")), "first\r\n\r\nlast\r\n");

    // An empty log saves as an empty file, without the message GetEditText would show.
    ASSERT_TRUE(JobLog().SaveToFile(Path("empty.txt").string()));
    EXPECT_EQ(ReadText(Path("empty.txt")), "");

    EXPECT_FALSE(log.SaveToFile(Path("no such folder/log.txt").string()));
    // A folder where the file should be cannot be replaced.
    std::filesystem::create_directory(Path("taken"));
    EXPECT_FALSE(log.SaveToFile(Path("taken").string()));
    EXPECT_TRUE(std::filesystem::is_directory(Path("taken")));
    EXPECT_EQ(ReadText(Path("log.txt")), "first\r\n\r\nlast\r\n");
    // The three are log.txt, empty.txt and the folder "taken"; the missing folder was not created
    // either.
    EXPECT_EQ(EntryCount(), 3u);  // no temporary file left behind
}

TEST_F(JobLogFileTest, SaveAsOffersTheFileNameInTheProgramFolderAndAnswersWhatHappened) {
    struct Asked {
        std::string initialPath;
        UINT titleId = 0, extId = 0, filterId = 0;
        int calls = 0;
    } asked;
    // While this is empty the prompt acts as a cancelled dialog.
    std::string answer;
    const FileNamePrompt prompt = [&](const std::string& initialPath, UINT titleId, UINT extId, UINT filterId,
                                      QWidget*, std::string& path) {
        // The new record is built in full before it is assigned, so asked.calls is still the old
        // count when 1 is added.
        asked = {initialPath, titleId, extId, filterId, asked.calls + 1};
        if (answer.empty())
            return false;
        path = answer;
        return true;
    };
    std::string program;
    GetProgramFolder(program);

    JobLog log;
    log.AddLine("line");
    // SaveAs answers 0 when no name was chosen, -1 when saving failed and 1 when the file was
    // written.
    EXPECT_EQ(log.SaveAs(nullptr, prompt), 0);
    EXPECT_EQ(asked.initialPath, program + "/*.txt");
    EXPECT_EQ(asked.titleId, IDS_LOG_TITLE);
    EXPECT_EQ(asked.extId, IDS_TEXT_FILE_EXT);
    EXPECT_EQ(asked.filterId, IDS_TEXT_FILE_FILTER);

    log.SetTitleId(IDS_CONTACT_SHEET_LOG_TITLE);
    log.SetFileName("sheets");
    answer = Path("missing/log.txt").string();
    EXPECT_EQ(log.SaveAs(nullptr, prompt), -1);
    EXPECT_EQ(asked.initialPath, program + "/sheets.txt");
    EXPECT_EQ(asked.titleId, IDS_CONTACT_SHEET_LOG_TITLE);

    answer = Path("log.txt").string();
    EXPECT_EQ(log.SaveAs(nullptr, prompt), 1);
    EXPECT_EQ(ReadText(Path("log.txt")), "line\r\n");
    // One prompt for each call so far: the failed save did not ask again.
    EXPECT_EQ(asked.calls, 3);
    EXPECT_EQ(log.SaveAs(nullptr, FileNamePrompt()), 0);
}

}  // namespace job_log_test
