// The job list's worker by real events: each job kind run on its thread with
// a parent view that answers the job messages, the order of those messages,
// the Scan Sub-Folders? question, Stop, Refresh, named pipes, and the list
// destroyed while its worker runs or waits for an answer.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "jobs/FileNameList.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/tests/JobListTestSupport.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {

using joblist_test::HostScope;
using joblist_test::JobParent;
using joblist_test::ScanQuestionResponder;
using joblist_test::WriteJpeg;
using joblist_test::WriteNative;
using jobtest::HoldAtFile;

// Answers the next file or folder prompt with the path typed into its name
// field (empty: Cancel), keeping the prompt's title.
void AnswerPrompt(const std::string& path, std::string* title) {
    QTimer::singleShot(20, [path, title] {
        auto* prompt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (prompt == nullptr) {
            AnswerPrompt(path, title);
            return;
        }
        *title = prompt->windowTitle().toStdString();
        if (path.empty()) {
            QMetaObject::invokeMethod(prompt, "reject");
            return;
        }
        prompt->selectFile(QString::fromStdString(path));
        if (auto* name = prompt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QString::fromStdString(path));
        QMetaObject::invokeMethod(prompt, "accept");
    });
}

// Whether the job ends by itself within 10 s; when not (a worker blocked in
// the open of the named pipe), the pipe is opened for writing until the job
// has ended, so the test fails without hanging.
bool EndsWithoutAWriter(JobParent& parent, int endsBefore, const std::string& pipe) {
    if (parent.WaitForJobEnd(endsBefore, 10000))
        return true;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&pipe] {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    feeder.start(2);
    parent.WaitForJobEnd(endsBefore);
    return false;
}

class JobRunnerTest : public TempFolderTest {
protected:
    void SetUp() override { TestApp(); }

    // The rows' full paths relative to the test's folder, with label and page.
    std::vector<std::string> Rows(const C_FileJobList& list) const {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetRowCount(); ++row) {
            const FileItemRecord* record = list.GetRecord(row);
            rows.push_back(std::filesystem::path(record->fullPath).lexically_relative(dir_).string() + "|" +
                           record->label + "|" + std::to_string(record->pageIndex));
        }
        return rows;
    }
    // Runs the started job to its end.
    static void Finish(JobParent& parent, bool started, int endsBefore) {
        ASSERT_TRUE(started);
        ASSERT_TRUE(parent.WaitForJobEnd(endsBefore));
        EXPECT_EQ(parent.list->IsRunning(), 0);
    }

    HostScope scope;
};

TEST_F(JobRunnerTest, DroppedFoldersAndAFileAreAddedSortedInsideTheJobHandshake) {
    WriteJpeg(Path("one/b.jpg"));
    WriteJpeg(Path("one/a.jpg"));
    WriteJpeg(Path("one/sub/c.jpg"));
    WriteJpeg(Path("two/d.jpg"));
    WriteText(Path("two/notes.txt"), "not a picture");
    WriteJpeg(Path("e.jpg"));
    scope.host.autoScan = 2;  // sub-folders neither asked nor scanned
    JobParent parent;
    parent.list->AddRow("All Image", 0, Path("old.jpg").string());

    Finish(parent,
           parent.list->StartAddDroppedFiles(
               {Path("two").string(), Path("e.jpg").string(), Path("one").string() + "/"}),
           0);
    EXPECT_EQ(parent.list->GetJobKind(), kJobKindDroppedFiles);
    EXPECT_EQ(Rows(*parent.list),
              (std::vector<std::string>{"e.jpg|All Image|0", "old.jpg|All Image|0", "one/a.jpg|All Image|0",
                                        "one/b.jpg|All Image|0", "two/d.jpg|All Image|0"}));
    // Sent before the thread, the list's change ahead of the end, the end last
    // and with every row in place.
    ASSERT_GE(parent.messages.size(), 3u);
    EXPECT_EQ(parent.messages.front(), UM_JOB_STARTED);
    EXPECT_EQ(parent.threadAtStart, 0);
    EXPECT_EQ(parent.messages[parent.messages.size() - 2], UM_FILE_LIST_CHANGED);
    EXPECT_EQ(parent.messages.back(), UM_JOB_ENDED);
    EXPECT_EQ(parent.rowsAtEnd, 5);
    EXPECT_EQ(parent.titleAtEnd, "Scanning for image files...");
    QApplication::processEvents();
    EXPECT_EQ(parent.messages.back(), UM_JOB_ENDED);  // nothing after the end
}

TEST_F(JobRunnerTest, AutoScanDecidesTheSubFoldersAndAsksOnceAtEveryDepth) {
    WriteJpeg(Path("top/a.jpg"));
    WriteJpeg(Path("top/s1/b.jpg"));
    WriteJpeg(Path("top/s1/s2/c.jpg"));
    WriteJpeg(Path("top/s3/d.jpg"));
    const std::vector<std::string> all = {"top/a.jpg|All Image|0", "top/s1/b.jpg|All Image|0",
                                          "top/s1/s2/c.jpg|All Image|0", "top/s3/d.jpg|All Image|0"};
    const std::vector<std::string> topOnly = {"top/a.jpg|All Image|0"};
    struct Case {
        int autoScan;
        int answer;  // 0: no question expected
        int asked;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {0, 0, 0, all},
        {1, IDC_OK, 1, all},
        {1, IDC_CANCEL, 1, topOnly},
        {2, 0, 0, topOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoScan) + " " + std::to_string(c.answer));
        scope.host.autoScan = c.autoScan;
        ScanQuestionResponder responder(c.answer ? c.answer : IDC_CANCEL);
        JobParent parent;
        Finish(parent, parent.list->StartAddFolder(Path("top").string()), 0);
        EXPECT_EQ(responder.asked, c.asked);
        EXPECT_EQ(Rows(*parent.list), c.rows);
    }
}

TEST_F(JobRunnerTest, ALinkBackToAFolderBeingScannedIsNotFollowed) {
    WriteJpeg(Path("top/a.jpg"));
    WriteJpeg(Path("other/b.jpg"));
    std::filesystem::create_directory_symlink(Path("top"), Path("top/loop"));
    std::filesystem::create_directory_symlink(Path("other"), Path("top/other"));
    scope.host.autoScan = 0;
    JobParent parent;
    Finish(parent, parent.list->StartAddDroppedFiles({Path("top").string(), Path("other").string()}), 0);
    // A folder reached twice without a loop still adds its files each time.
    EXPECT_EQ(Rows(*parent.list),
              (std::vector<std::string>{"other/b.jpg|All Image|0", "top/a.jpg|All Image|0",
                                        "top/other/b.jpg|All Image|0"}));
}

TEST_F(JobRunnerTest, StopKeepsTheRowsAddedSoFarSortedAndEndsTheJob) {
    WriteJpeg(Path("z.jpg"));
    WriteJpeg(Path("y.jpg"));
    WriteJpeg(Path("folder/x.jpg"));
    WriteJpeg(Path("folder/sub/w.jpg"));
    scope.host.autoScan = 1;
    JobParent parent;
    // Stop! is pressed while the question is up; the worker sees it once answered.
    ScanQuestionResponder responder(IDC_OK, [this, &parent] {
        // No second job while this one runs: its fields are the worker's.
        EXPECT_FALSE(parent.list->StartAddFolder(Path("folder").string()));
        EXPECT_FALSE(parent.list->StartRefresh());
        EXPECT_EQ(parent.list->Start(), 0);
        ASSERT_NE(parent.progress, nullptr);
        auto* stop = parent.progress->findChild<QPushButton*>(QString::number(IDC_JOB_STOP));
        ASSERT_NE(stop, nullptr);
        // The question is modal: the button is pressed as a program would.
        stop->click();
        stop->click();
        QApplication::processEvents();
    });
    Finish(parent,
           parent.list->StartAddDroppedFiles(
               {Path("z.jpg").string(), Path("y.jpg").string(), Path("folder").string()}),
           0);
    EXPECT_EQ(responder.asked, 1);
    EXPECT_EQ(std::count(parent.messages.begin(), parent.messages.end(), UM_JOB_CANCEL), 1);
    EXPECT_EQ(std::count(parent.messages.begin(), parent.messages.end(), UM_JOB_STARTED), 1);
    EXPECT_EQ(parent.list->GetJobKind(), kJobKindDroppedFiles);
    EXPECT_EQ(Rows(*parent.list), (std::vector<std::string>{"y.jpg|All Image|0", "z.jpg|All Image|0"}));
    EXPECT_EQ(parent.messages.back(), UM_JOB_ENDED);

    // The next job runs again, the stop forgotten.
    scope.host.autoScan = 0;
    Finish(parent, parent.list->StartAddFolder(Path("folder").string()), 1);
    EXPECT_EQ(parent.list->GetRowCount(), 4);
}

TEST_F(JobRunnerTest, RefreshDropsRowsWhoseFileOrAreaIsGoneAndClearsTheSelection) {
    WriteJpeg(Path("pics/a.jpg"));
    WriteJpeg(Path("pics/b.jpg"));
    WriteJpeg(Path("pics/c.jpg"));
    const std::string native = WriteNative(Path("pics/n.kzr"), {"Left", "Right"}, 0, 1);
    JobParent parent;
    Finish(parent, parent.list->StartAddFolder(Path("pics").string()), 0);
    ASSERT_EQ(parent.list->GetRowCount(), 6);
    parent.list->selectAll();
    parent.list->SetFocusedRow(0);
    std::filesystem::remove(Path("pics/b.jpg"));
    // The file now stores one page: its areas' rows are gone.
    WriteNative(native, {}, -1, 0);

    Finish(parent, parent.list->StartRefresh(), 1);
    EXPECT_EQ(parent.list->GetJobKind(), kJobKindRefresh);
    EXPECT_EQ(Rows(*parent.list),
              (std::vector<std::string>{"pics/a.jpg|All Image|0", "pics/c.jpg|All Image|0",
                                        "pics/n.kzr|All Image|0"}));
    EXPECT_EQ(parent.list->GetSelectedCount(), 0);
    EXPECT_EQ(parent.list->GetFocusedRow(), -1);
    EXPECT_EQ(parent.titleAtEnd, "Refreshing files...");
    EXPECT_EQ(parent.barAtEnd, 100);

    // One row is not refreshed, even when its file is gone.
    JobParent single;
    single.list->AddRow("All Image", 0, Path("pics/gone.jpg").string());
    Finish(single, single.list->StartRefresh(), 0);
    EXPECT_EQ(single.list->GetRowCount(), 1);
    EXPECT_EQ(single.messages.back(), UM_JOB_ENDED);
}

TEST_F(JobRunnerTest, RefreshStoppedMidwayRemovesOnlyTheRowsFoundInvalid) {
    WriteJpeg(Path("a.jpg"));
    const std::string pipe = Path("b.pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    WriteJpeg(Path("c.jpg"));
    JobParent parent;
    C_FileJobList& list = *parent.list;
    for (const char* name : {"a.jpg", "b.pipe", "c.jpg", "d.jpg"})
        list.AddRow("All Image", 0, Path(name).string());
    list.selectAll();

    // Held at c.jpg: a.jpg was found valid and the pipe invalid without being
    // opened. Stop! ends the job after c.jpg; d.jpg (missing) is never checked.
    HoldAtFile hold(Path("c.jpg").string());
    parent.show();
    ASSERT_TRUE(list.StartRefresh());
    if (!HoldAtFile::WaitHeld()) {
        ADD_FAILURE() << "the worker never reached c.jpg";
        list.RequestStop();
        EndsWithoutAWriter(parent, 0, pipe);
        return;
    }
    ASSERT_NE(parent.progress, nullptr);
    auto* stop = parent.progress->findChild<QPushButton*>(QString::number(IDC_JOB_STOP));
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(parent.WaitForJobEnd(0));
    EXPECT_EQ(std::count(parent.messages.begin(), parent.messages.end(), UM_JOB_CANCEL), 1);
    // The checked valid rows lost their selection; the unchecked row kept its.
    EXPECT_EQ(Rows(list),
              (std::vector<std::string>{"a.jpg|All Image|0", "c.jpg|All Image|0", "d.jpg|All Image|0"}));
    EXPECT_FALSE(list.IsRowSelected(0));
    EXPECT_FALSE(list.IsRowSelected(1));
    EXPECT_TRUE(list.IsRowSelected(2));
}

TEST_F(JobRunnerTest, NamedPipesAreNeverOpened) {
    WriteJpeg(Path("pics/a.jpg"));
    const std::string pipe = Path("pics/p.pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    WriteJpeg(Path("pics/z.jpg"));
    JobParent parent;
    // A folder holding one scans to its end.
    ASSERT_TRUE(parent.list->StartAddFolder(Path("pics").string()));
    EXPECT_TRUE(EndsWithoutAWriter(parent, 0, pipe));
    EXPECT_EQ(Rows(*parent.list),
              (std::vector<std::string>{"pics/a.jpg|All Image|0", "pics/z.jpg|All Image|0"}));

    // A text list naming it, or being one, adds nothing of it.
    WriteText(Path("list.txt"), pipe + "\n*0 " + pipe + "\n" + Path("pics/a.jpg").string() + "\n");
    ASSERT_TRUE(parent.list->StartReadFileList(Path("list.txt").string(), FALSE));
    EXPECT_TRUE(EndsWithoutAWriter(parent, 1, pipe));
    EXPECT_EQ(Rows(*parent.list), std::vector<std::string>{"pics/a.jpg|All Image|0"});
    ASSERT_TRUE(parent.list->StartReadFileList(pipe, TRUE));
    EXPECT_TRUE(EndsWithoutAWriter(parent, 2, pipe));
    EXPECT_EQ(Rows(*parent.list), std::vector<std::string>{"pics/a.jpg|All Image|0"});

    // Handed over with a record (another list's row), the same.
    FileNameList files;
    files.Add(pipe);
    auto record = std::make_unique<FileItemRecord>();
    record->FillFromName(pipe);
    files.SetInfoAt(0, std::move(record));
    files.Add(Path("pics/z.jpg").string());
    ASSERT_TRUE(parent.list->StartCheckFiles(&files));
    EXPECT_TRUE(EndsWithoutAWriter(parent, 3, pipe));
    EXPECT_EQ(Rows(*parent.list), std::vector<std::string>{"pics/z.jpg|All Image|0"});
}

TEST_F(JobRunnerTest, ATextFileListReplacesOrMergesTheRows) {
    const std::string native = WriteNative(Path("n.kzr"), {"Left", "Middle", "Right"}, 0, 1);
    const std::string jpeg = WriteJpeg(Path("j.jpg"));
    WriteJpeg(Path("kept.jpg"));
    WriteText(Path("list.txt"), "*2 " + native + "\r\n\r\n" + jpeg + "\r\n" + dir_.string() +
                                    "\n*3\r\n*  1  " + Path("missing.jpg").string() + "\r\n" + "*1" + native +
                                    "\n");
    for (BOOL merge : {FALSE, TRUE}) {
        SCOPED_TRACE(merge);
        JobParent parent;
        parent.list->AddRow("All Image", 0, Path("kept.jpg").string());
        Finish(parent, parent.list->StartReadFileList(Path("list.txt").string(), merge), 0);
        std::vector<std::string> expected = {"j.jpg|All Image|0", "n.kzr|Left|1", "n.kzr|Middle|2"};
        if (merge)
            expected.insert(expected.begin() + 1, "kept.jpg|All Image|0");
        EXPECT_EQ(Rows(*parent.list), expected);
        EXPECT_EQ(parent.titleAtEnd, "Reading File List...");
    }
    // A list that cannot be opened changes nothing.
    JobParent parent;
    parent.list->AddRow("All Image", 0, Path("kept.jpg").string());
    Finish(parent, parent.list->StartReadFileList(Path("nowhere.txt").string(), FALSE), 0);
    EXPECT_EQ(parent.list->GetRowCount(), 1);
}

TEST_F(JobRunnerTest, ATextFileListSkipsOverlongLinesAndClampsPageNumbers) {
    const std::string native = WriteNative(Path("n.kzr"), {"Left", "Middle", "Right"}, 0, 1);
    const std::string jpeg = WriteJpeg(Path("j.jpg"));
    // A page number beyond int is no page of the file (not its low bits: 2);
    // a line no row can hold is passed over to its end; the last line has no
    // line end.
    WriteText(Path("list.txt"), "*4294967298 " + native + "\r\n*99999999999999999999 " + native + "\n" +
                                    std::string(200000, 'x') + "\n*  2 " + native + "\r\n" +
                                    std::string(600, 'y') + "\n" + jpeg);
    JobParent parent;
    Finish(parent, parent.list->StartReadFileList(Path("list.txt").string(), FALSE), 0);
    EXPECT_EQ(Rows(*parent.list), (std::vector<std::string>{"j.jpg|All Image|0", "n.kzr|Middle|2"}));
}

TEST_F(JobRunnerTest, TheListCommandsAskForTheirFileOrFolderAndRunTheJob) {
    const std::string native = WriteNative(Path("n.kzr"), {"Left", "Right"}, 0, 1);
    WriteJpeg(Path("pics/a.jpg"));
    WriteText(Path("list.txt"), "*2 " + native + "\r\n");
    JobParent parent;
    std::string title;

    AnswerPrompt("", &title);
    parent.list->OpenFileList(FALSE);
    EXPECT_EQ(title, "Open File List");
    EXPECT_EQ(parent.ends, 0);  // Cancel: no job
    AnswerPrompt(Path("list.txt").string(), &title);
    parent.list->OpenFileList(TRUE);
    EXPECT_EQ(title, "Merge File List");
    ASSERT_TRUE(parent.WaitForJobEnd(0));
    EXPECT_EQ(Rows(*parent.list), std::vector<std::string>{"n.kzr|Right|2"});
    EXPECT_EQ(ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_LIST_IO, ""), Path("list.txt").string());

    AnswerPrompt(Path("pics").string(), &title);
    parent.list->ChooseFolder();
    EXPECT_EQ(title, "Choose Source Image Folder");
    ASSERT_TRUE(parent.WaitForJobEnd(1));
    EXPECT_EQ(parent.list->GetJobKind(), kJobKindFolder);
    EXPECT_EQ(Rows(*parent.list), (std::vector<std::string>{"n.kzr|Right|2", "pics/a.jpg|All Image|0"}));

    AnswerPrompt(Path("saved.txt").string(), &title);
    parent.list->SaveFileList();
    EXPECT_EQ(ReadText(Path("saved.txt")), "*2 " + native + "\r\n*0 " + Path("pics/a.jpg").string() + "\r\n");
    EXPECT_EQ(parent.ends, 2);
}

TEST_F(JobRunnerTest, CheckFilesTakesTheHandedOverListInItsOwnOrder) {
    const std::string native = WriteNative(Path("n.kzr"), {"Left", "Middle", "Right"}, 0, 1);
    const std::string jpeg = WriteJpeg(Path("z.jpg"));
    WriteJpeg(Path("folder/f.jpg"));
    scope.host.autoScan = 2;
    JobParent source;
    source.list->AddRow("All Image", 0, jpeg);

    FileNameList files;
    files.Add(jpeg);
    files.SetRefAt(0, source.list->GetRecord(0));
    files.Add(native);
    auto record = std::make_unique<FileItemRecord>();
    record->FillFromName(native);
    record->pageIndex = 2;
    files.SetInfoAt(1, std::move(record));
    files.Add(Path("folder").string());
    files.Add(Path("missing.jpg").string());
    files.SetKeepSorted(0);

    JobParent parent;
    parent.list->AddRow("All Image", 0, Path("old.jpg").string());
    ASSERT_TRUE(parent.list->StartCheckFiles(&files));
    // The list is taken; the row the reference named may go meanwhile.
    EXPECT_EQ(files.GetCount(), 0);
    EXPECT_EQ(files.GetKeepSorted(), 1);
    source.list->RemoveAll();
    Finish(parent, true, 0);
    EXPECT_EQ(parent.list->GetKeepSorted(), 0);
    EXPECT_EQ(Rows(*parent.list),
              (std::vector<std::string>{"z.jpg|All Image|0", "n.kzr|Middle|2", "folder/f.jpg|All Image|0"}));
    EXPECT_EQ(parent.titleAtEnd, "Checking Image Files...");
    EXPECT_EQ(parent.barAtEnd, 100);

    EXPECT_FALSE(parent.list->StartCheckFiles(nullptr));
}

TEST_F(JobRunnerTest, DestroyingTheListMidJobEndsTheWorker) {
    for (int i = 0; i < 300; ++i)
        WriteJpeg(Path("many/p" + std::to_string(i) + ".jpg"));
    {
        // Held at a file halfway: the list goes while its worker certainly runs.
        HoldAtFile hold(Path("many/p150.jpg").string());
        JobParent parent;
        ASSERT_TRUE(parent.list->StartAddFolder(Path("many").string()));
        ASSERT_TRUE(HoldAtFile::WaitHeld());
        ASSERT_EQ(parent.list->IsRunning(), 1);
        delete parent.list;
        parent.list = nullptr;
        QApplication::processEvents();
    }
    {
        // While the question is up: the list goes, the question closes, the worker ends.
        WriteJpeg(Path("asked/sub/q.jpg"));
        scope.host.autoScan = 1;
        JobParent parent;
        bool questionOpen = true;
        ScanQuestionResponder responder(0, [&parent] {
            delete parent.list;
            parent.list = nullptr;
        });
        ASSERT_TRUE(parent.list->StartAddFolder(Path("asked").string()));
        QElapsedTimer timer;
        timer.start();
        while ((responder.asked == 0 || QApplication::activeModalWidget() != nullptr) &&
               timer.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        questionOpen = QApplication::activeModalWidget() != nullptr;
        EXPECT_EQ(responder.asked, 1);
        EXPECT_FALSE(questionOpen);
        EXPECT_EQ(parent.list, nullptr);
    }
}

TEST_F(JobRunnerTest, OutputJobBodiesAreKeptForTheirKindsOnly) {
    const auto body = [](C_FileJobList&) {};
    for (int kind : {kJobKindContactSheets, kJobKindWebGallery, kJobKindBatchPrint}) {
        EXPECT_EQ(C_FileJobList::GetOutputJobBody(kind), nullptr);
        C_FileJobList::SetOutputJobBody(kind, body);
        EXPECT_EQ(C_FileJobList::GetOutputJobBody(kind), static_cast<C_FileJobList::OutputJobBody>(body));
        C_FileJobList::SetOutputJobBody(kind, nullptr);
    }
    for (int kind : {-1, 0, static_cast<int>(kJobKindRefresh), 9}) {
        C_FileJobList::SetOutputJobBody(kind, body);
        EXPECT_EQ(C_FileJobList::GetOutputJobBody(kind), nullptr) << kind;
    }
}

}  // namespace
