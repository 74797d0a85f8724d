// The job documents and their templates: the four templates' strings and
// classes, a job opened from a file, AddFiles, and the window of a running
// job refused closing until its end, File > Close ending the worker while
// it waits for the Scan Sub-Folders? answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "jobs/FileNameList.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobTemplates.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultiTaskDoc.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/MultipleOpenView.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ViewIds.h"

namespace job_docs_test {

namespace fs = std::filesystem;
using jobtest::WaitForJobEnd;

// The host's answers the documents use: the exit-blocked warning (as the
// main frame shows it) and a folder scan that asks at the first sub-folder.
class HostDouble : public jobtest::JobHostStub {
public:
    // An autoScan of 0 takes sub-folders in and 2 leaves them out, both without asking. The value
    // 1 raises the question that the two tests with a waiting job depend on.
    HostDouble() { autoScan = 1; }
    void OnExitBlocked(int reason) override {
        // The reason is stored before the box is shown. The box itself goes to the fixture's
        // responder, which logs its id and answers OK, so nothing waits for a user.
        reasons.push_back(reason);
        AfxMessageBox(IDS_EXIT_TASKS, MB_OK | MB_ICONWARNING);
    }

    std::vector<int> reasons;
};

// The target folder must exist already, as QImage does not create it. A failed ASSERT leaves this
// helper but not its caller, so the test is marked failed and still runs on.
void WritePicture(const fs::path& path) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

// Gives the paths in row order, and an empty result for a null list. The string is new for each
// row, so no path can carry over from the row before.
std::vector<std::string> Rows(C_FileJobList* list) {
    std::vector<std::string> rows;
    for (int row = 0; list && row < list->GetRowCount(); ++row) {
        std::string path;
        list->GetPathAt(row, path);
        rows.push_back(path);
    }
    return rows;
}

// The application before the fixture's windows.
struct App {
    App() { TestApp(); }
};

// App comes first among the bases, and bases are built before members. TestApp() has therefore run
// by the time the main frame member is constructed, which a Qt widget needs.
class JobDocsTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        // Each message box is answered at once and logged in both vectors at the same index. The
        // Scan Sub-Folders? question is a dialog, not a message box, so it never shows up in
        // boxes.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            texts.push_back(call.text);
            return IDOK;
        });
        main.resize(1400, 1000);
        main.show();
        previousHost = SetJobHost(&host);
    }
    void TearDown() override {
        // The jobs are closed while the responder is still installed, so a box raised by closing
        // would get its answer. The responder is cleared afterwards because it captures this
        // fixture, which is about to go.
        jobtest::CloseJobs(templates, previousHost);
        SetMessageBoxResponder({});
    }

    // The fixture owns the template and the caller gets a plain pointer to it. Earlier pointers
    // stay valid when the vector grows, since only the unique_ptrs move. An id without a job
    // template gives null and stores nothing.
    CDocTemplate* Template(UINT id) {
        std::unique_ptr<CDocTemplate> made = MakeJobTemplate(id);
        if (!made)
            return nullptr;
        made->SetMainFrame(&main);
        templates.push_back(std::move(made));
        return templates.back().get();
    }
    // Null covers a null document, a document without views and a first view of another class.
    // Callers can pass an unchecked cast result and assert on the view alone.
    static C_MultipleOpenView* ViewOf(CDocument* document) {
        return document && !document->GetViews().empty()
                   ? dynamic_cast<C_MultipleOpenView*>(document->GetViews().front())
                   : nullptr;
    }
    // A folder with a picture and a sub-folder: its scan asks 1868 and waits.
    fs::path FolderWithSubFolder() {
        const fs::path top = env.Dir("top");
        WritePicture(top / "a.bmp");
        fs::create_directories(top / "sub");
        // This picture shows whether the sub-folder was scanned: after a Cancel answer its path
        // must be missing from the rows.
        WritePicture(top / "sub" / "b.bmp");
        return top;
    }
    // Runs f once the Scan Sub-Folders? question is up (the job waits for it).
    void WhenAsked(std::function<void(CDialog&)> f, bool* asked) {
        // Looks every 10 ms and arms itself again until the active modal widget is the question,
        // then runs f once and stops. With main as the timer's context, a pending look is dropped
        // when the fixture goes. What f captures by reference, and asked, must live until then.
        QTimer::singleShot(10, &main, [this, f, asked] {
            auto* ask = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
            if (!ask || ask->GetTemplateId() != IDD_SCAN_SUBFOLDERS) {
                WhenAsked(f, asked);
                return;
            }
            *asked = true;
            f(*ask);
        });
    }

    // Declared first and so destroyed last, after the windows and templates that may still use its
    // files.
    TestEnv env;
    std::vector<UINT> boxes;  // a box shown by its string id
    std::vector<std::string> texts;
    CMDIFrameWnd main;
    HostDouble host;
    C_JobHost* previousHost = nullptr;
    // Declared last and so destroyed first, before the main frame that each template points to.
    std::vector<std::unique_ptr<CDocTemplate>> templates;
};

TEST_F(JobDocsTest, EachJobTemplateMakesItsDocumentFrameAndView) {
    struct Case {
        UINT id;
        const char* docName;
        const char* extension;
        const char* progId;
        std::function<bool(CDocument*)> isDocument;
        std::function<bool(CView*)> isView;
    };
    const Case cases[] = {
        {IDR_CONTACTSHEET_TYPE, "ContactSheet", ".kze", "Quorvist.ContactSheet",
         [](CDocument* d) { return dynamic_cast<C_ContactSheetDoc*>(d) != nullptr; },
         [](CView* v) { return dynamic_cast<C_ContactSheetBuilder*>(v) != nullptr; }},
        {IDR_SLIDESHOW_TYPE, "SlideShow", ".kzo", "Quorvist.SlideShow",
         [](CDocument* d) { return dynamic_cast<C_SlideShowDoc*>(d) != nullptr; },
         [](CView* v) { return dynamic_cast<C_SlideShowView*>(v) != nullptr; }},
        {IDR_WEBGALLERY_TYPE, "WebGallery", ".kzw", "Quorvist.WebGallery",
         [](CDocument* d) { return dynamic_cast<C_WebBuilderDoc*>(d) != nullptr; },
         [](CView* v) { return dynamic_cast<C_WebBuilderView*>(v) != nullptr; }},
        {IDR_BATCHPRINT_TYPE, "BatchPrint", ".kbp", "Quorvist.BatchPrint",
         [](CDocument* d) { return dynamic_cast<C_BatchPrintDoc*>(d) != nullptr; },
         [](CView* v) { return dynamic_cast<C_BatchPrintView*>(v) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CDocTemplate* made = Template(c.id);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetResourceId(), c.id);
        std::string text;
        EXPECT_TRUE(made->GetDocString(text, CDocTemplate::docName));
        EXPECT_EQ(text, c.docName);
        // No filter name: the jobs stay out of the Open dialog's list of types.
        EXPECT_FALSE(made->GetDocString(text, CDocTemplate::filterName));
        EXPECT_TRUE(made->GetDocString(text, CDocTemplate::filterExt));
        EXPECT_EQ(text, c.extension);
        EXPECT_TRUE(made->GetDocString(text, CDocTemplate::regFileTypeId));
        EXPECT_EQ(text, c.progId);

        // An empty path makes a new document, so the checks below expect no opened path, no
        // opened-from-file flag and no changes. The four documents stay open together until
        // TearDown.
        CDocument* document = made->OpenDocumentFile({});
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(c.isDocument(document));
        ASSERT_EQ(document->GetViews().size(), 1u);
        CView* view = document->GetViews().front();
        EXPECT_TRUE(c.isView(view));
        EXPECT_NE(dynamic_cast<C_MultipleOpenFrame*>(view->GetParentFrame()), nullptr);
        auto* job = dynamic_cast<CKZMultiTaskDoc*>(document);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->IsOpenedFromFile(), 0);
        EXPECT_TRUE(job->GetOpenedPath().empty());
        EXPECT_FALSE(document->IsModified());
    }
    // Ids other than the four job types, 0 among them, must give null and not some default
    // template.
    for (UINT other : {0u, 101u, 104u, 108u, 110u})
        EXPECT_EQ(MakeJobTemplate(other), nullptr) << other;
}

TEST_F(JobDocsTest, AddFilesTakesTheEntriesAndNullLeavesTheJobEmpty) {
    const fs::path folder = env.Dir("pics");
    WritePicture(folder / "b.bmp");
    WritePicture(folder / "a.bmp");
    CDocTemplate* made = Template(IDR_SLIDESHOW_TYPE);
    ASSERT_NE(made, nullptr);
    auto* job = dynamic_cast<CKZMultiTaskDoc*>(made->OpenDocumentFile({}));
    ASSERT_NE(job, nullptr);
    C_MultipleOpenView* view = ViewOf(job);
    ASSERT_NE(view, nullptr);

    // A null list is accepted: it starts no job and adds no row.
    job->AddFiles(nullptr);
    EXPECT_FALSE(view->IsJobRunning());
    EXPECT_EQ(view->GetJobList()->GetRowCount(), 0);

    FileNameList files;
    // Added as b, a while the rows are expected as a, b, so the check fails if the job does not
    // sort them.
    files.Add((folder / "b.bmp").string());
    files.Add((folder / "a.bmp").string());
    job->AddFiles(&files);
    EXPECT_EQ(files.GetCount(), 0);  // the entries moved, the object stays the caller's
    // The entries have left the list by now, but the worker may still be adding rows. The rows are
    // compared after its end.
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_EQ(Rows(view->GetJobList()),
              (std::vector<std::string>{(folder / "a.bmp").string(), (folder / "b.bmp").string()}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(JobDocsTest, AJobOpenedFromAFileKeepsItsPathAndAMissingFileOpensNothing) {
    const fs::path path = env.Dir("jobs") / "empty.kbp";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the template opens it.
    std::ofstream(path, std::ios::binary).put('\0');  // 1 byte: an empty job
    CDocTemplate* made = Template(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(made, nullptr);
    auto* job = dynamic_cast<CKZMultiTaskDoc*>(made->OpenDocumentFile(path.string()));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->IsOpenedFromFile(), 1);
    EXPECT_EQ(job->GetOpenedPath(), path.string());
    EXPECT_EQ(job->GetPathName(), path.string());
    // The view reads the (empty) job file on its first update and keeps the document.
    QCoreApplication::processEvents();
    EXPECT_EQ(made->GetDocuments().size(), 1u);
    EXPECT_TRUE(boxes.empty());

    const std::string missing = (env.Dir("jobs") / "missing.kbp").string();
    // The failed open must return null and leave the document count at 1, with no half-made
    // document behind.
    EXPECT_EQ(made->OpenDocumentFile(missing), nullptr);
    // The text is compared because it holds the path filled into the message. Comparing the whole
    // vector also shows that this was the single box of the test.
    EXPECT_EQ(texts, std::vector<std::string>{LoadStrFilled(IDS_ERROR_OPENING_FILE, {missing})});
    EXPECT_EQ(made->GetDocuments().size(), 1u);
}

TEST_F(JobDocsTest, ARunningJobsWindowRefusesToCloseUntilTheJobEnds) {
    const fs::path top = FolderWithSubFolder();
    CDocTemplate* made = Template(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(made, nullptr);
    auto* job = dynamic_cast<CKZMultiTaskDoc*>(made->OpenDocumentFile({}));
    C_MultipleOpenView* view = ViewOf(job);
    // A view here also proves that job is not null, which AddFiles below relies on.
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<C_MultipleOpenFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);

    bool asked = false;
    // Armed before the job starts, so the question finds its answer waiting. The callback runs
    // while events are handled, with the worker held until the click.
    WhenAsked(
        [&](CDialog& ask) {
            // The window's close button: refused with 2196, the job goes on.
            SendMessage(frame, WM_CLOSE);
            EXPECT_EQ(host.reasons, std::vector<int>{2});
            EXPECT_EQ(boxes, std::vector<UINT>{IDS_EXIT_TASKS});
            EXPECT_EQ(made->GetDocuments().size(), 1u);
            EXPECT_TRUE(view->IsJobRunning());
            dialogtest::Click(ask, IDCANCEL);  // "Don't scan any sub-folders"
        },
        &asked);
    FileNameList files;
    files.Add(top.string());
    job->AddFiles(&files);
    ASSERT_TRUE(WaitForJobEnd(view));
    // Without this check, a question that never came would skip the expectations inside the
    // callback unnoticed.
    EXPECT_TRUE(asked);
    EXPECT_EQ(Rows(view->GetJobList()), std::vector<std::string>{(top / "a.bmp").string()});

    // After the end the same close goes through, without a word.
    SendMessage(frame, WM_CLOSE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(made->GetDocuments().empty());
    // Still the one box from the refused close: the second close added none.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(JobDocsTest, FileCloseWhileTheJobWaitsForItsQuestionEndsTheWorker) {
    const fs::path top = FolderWithSubFolder();
    CDocTemplate* made = Template(IDR_SLIDESHOW_TYPE);
    ASSERT_NE(made, nullptr);
    auto* job = dynamic_cast<CKZMultiTaskDoc*>(made->OpenDocumentFile({}));
    C_MultipleOpenView* view = ViewOf(job);
    ASSERT_NE(view, nullptr);
    // Fetched before the job starts, since the callback closes the document through it.
    CFrameWnd* frame = view->GetParentFrame();

    bool asked = false;
    bool closed = false;
    WhenAsked(
        [&](CDialog&) {
            // File > Close through the frame's route: the document closes
            // without asking; the job list stops its worker and waits for it.
            EXPECT_TRUE(frame->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr));
            // Read right after the command, so it shows that the document was gone when File >
            // Close returned and not at some later event.
            closed = made->GetDocuments().empty();
            // A question left open by the gone job is answered too.
            if (auto* ask = dynamic_cast<CDialog*>(QApplication::activeModalWidget()))
                dialogtest::Click(*ask, IDCANCEL);
        },
        &asked);
    FileNameList files;
    files.Add(top.string());
    job->AddFiles(&files);
    // The view goes with its document, so the wait cannot ask it for the job's end. The flag alone
    // is not enough either, because it is set before the callback closes anything.
    ASSERT_TRUE(WaitFor([&] { return asked && !QApplication::activeModalWidget(); }, 20000));
    EXPECT_TRUE(closed);
    // Qt does not deliver deferred deletes from processEvents alone when no event loop is running,
    // so they are sent explicitly before the last checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(made->GetDocuments().empty());
    // Unlike the window's close button in the test before, this route must raise no exit warning.
    EXPECT_TRUE(boxes.empty());
}

}  // namespace job_docs_test
