// The job view and its frame by real events: the shared form of each job,
// the enable rules of its buttons and commands, drops on the list and on the
// folder text, Auto Fit and the frame's tracking limit, and the job file
// buttons and the job-file load of a document opened from a file.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "jobs/FileNameList.h"
#include "jobs/JobFile.h"
#include "jobs/JobTypes.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/MultipleOpenView.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ViewIds.h"

namespace multiple_open_view_test {

namespace fs = std::filesystem;
using jobtest::Click;
using jobtest::Enabled;
using jobtest::WaitForJobEnd;

// What the job windows take from the application, recorded.
class HostDouble : public C_JobHost {
public:
    // One record is kept per call. The paths are copied out while the caller's list is at hand,
    // because the tests read them after the call has returned. The flag starts true, so a null or
    // empty list leaves it true, and only an entry without a reference clears it.
    struct Opened {
        int templateId;
        bool withList;
        std::vector<std::string> paths;
        bool everyEntryRefersToARow = true;
    };
    // Returning null tells the caller that no job was opened, so a command sent through the host
    // leaves only a record behind and no second window to close.
    CDocument* OpenTemplateByType(int templateId, FileNameList* files) override {
        Opened opened{templateId, files != nullptr, {}};
        // The test on the pointer belongs in the loop condition, because a null list is a normal
        // request here and gives withList false and no paths.
        for (int i = 0; files && i < files->GetCount(); ++i) {
            std::string path;
            files->GetAt(i, path);
            opened.paths.push_back(path);
            // The old value is part of the condition, so one entry without a reference keeps the
            // flag false even when later entries have one.
            opened.everyEntryRefersToARow = opened.everyEntryRefersToARow && files->GetRefAt(i) != nullptr;
        }
        opened_.push_back(opened);
        return nullptr;
    }
    CDocument* NewSlideShowJob(FileNameList*) override { return nullptr; }
    // The tests flip canStart to play an application that refuses new jobs while the view itself
    // has all it needs.
    BOOL CanStartJob() override { return canStart; }
    void OnExitBlocked(int) override {}
    void UpdateForActiveView() override {}
    void ActivateViewFrame(CView*) override { ++activations; }
    int GetAutoScan() override { return autoScan; }
    void OnPrefMultipleOpen() override { ++preferences; }
    CDocument* OpenDocumentFile(const std::string&) override { return nullptr; }
    QMenu* GetFileListMenu() override { return nullptr; }
    QWidget* GetMainWindow() override { return main; }
    // The rectangle is in screen coordinates and covers the viewport alone, without the main
    // window's menus and borders. Without a main window it is empty.
    QRect GetMdiClientRect() override {
        QWidget* area = main ? main->GetMdiArea()->viewport() : nullptr;
        return area ? QRect(area->mapToGlobal(QPoint(0, 0)), area->size()) : QRect();
    }
    void ClearObjectClipboard() override {}
    void UpdateExifPalette(C_ExifInfo*) override {}

    CMDIFrameWnd* main = nullptr;
    BOOL canStart = TRUE;
    // With 1 a dropped folder that has a sub-folder brings up the question the tests below wait
    // for. The plain stub in JobViewTestSupport.h answers 2 instead.
    int autoScan = 1;
    int activations = 0;
    int preferences = 0;
    std::vector<Opened> opened_;
};

// The fixture names this as its first base. Bases are built in order and before members, so
// TestApp() has run by the time the fixture builds its main window, and a Qt widget can't be made
// without an application object.
struct App {
    App() { TestApp(); }
};

// A picture every reader takes.
void WritePicture(const fs::path& path) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on
    // with its next line.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

// The caller owns the data and must keep it until the last drag event has been handled, since Qt's
// drag events hold only a pointer to it.
std::unique_ptr<QMimeData> FilesData(const std::vector<fs::path>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const fs::path& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    data->setUrls(urls);
    return data;
}

// Enter, move and drop at the control's centre, delivered as Qt delivers a
// drag: to the widget under the point or its first ancestor that accepts
// drops, at the point in that widget's coordinates. The view is the one.
Qt::DropAction DropOn(C_MultipleOpenView* view, QWidget* control, const std::vector<fs::path>& paths) {
    // Declared first, so the data outlives the three events built on it further down.
    const std::unique_ptr<QMimeData> data = FilesData(paths);
    QWidget* window = view->window();
    const QPoint global = control->mapToGlobal(control->rect().center());
    // childAt gives the innermost visible child at the point, and null where the point hits no
    // child, in which case the window itself is the start of the search.
    QWidget* target = window->childAt(window->mapFromGlobal(global));
    if (target == nullptr)
        target = window;
    // The climb ends at the first widget that accepts drops or at the window, whichever comes
    // first. The window may be reached without accepting, so the check after the loop turns that
    // case into no target.
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    if (target && !target->acceptDrops())
        target = nullptr;
    // This is an EXPECT, so a wrong target is reported while the drag still goes on to the widget
    // that was found. Only a missing target ends the function.
    EXPECT_EQ(target, view);
    if (target == nullptr)
        return Qt::IgnoreAction;
    // One point serves all three events. It is converted for the target, which is usually an
    // ancestor of the control aimed at, so the view has to work out from the position which
    // control was meant.
    const QPoint at = target->mapFromGlobal(global);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // A move that was refused ends the drag without a drop event, and the caller sees the same
    // IgnoreAction as for a refused drop.
    if (move.dropAction() != Qt::IgnoreAction && !move.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // An event can carry a proposed action without having been accepted, so the action counts only
    // together with the acceptance. CopyAction in the tests therefore means the view took the
    // drop.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Gives the paths in row order, so one comparison with an expected vector checks the number, the
// content and the order of the rows.
std::vector<std::string> Rows(C_FileJobList* list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list->GetRowCount(); ++row) {
        std::string path;
        list->GetPathAt(row, path);
        rows.push_back(path);
    }
    return rows;
}

// Binary mode keeps the bytes as they are on every platform. The empty braces are the end
// iterator, and a file that can't be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Members are destroyed in reverse order, so the templates go before the host and the main window
// they were used with. By then TearDown has already closed their documents, while everything the
// views may call is still alive.
class MultipleOpenViewTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        // The size leaves a job window room for its whole form. Tests that need scroll bars or a
        // cramped area shrink a window themselves.
        main_.resize(1600, 1200);
        main_.show();
        // The host needs its window before it is installed, since a view may ask for it from its
        // first moment.
        host_.main = &main_;
        previousHost_ = SetJobHost(&host_);
    }
    // The closing views may still call the host, so the jobs are closed first and the previous
    // host is put back last. After that nothing installed points at host_, which ends with the
    // fixture.
    void TearDown() override { jobtest::CloseJobs(templates_, previousHost_); }

    // A new job of the template (or one opened from the path) in a frame of the main window.
    CDocument* Open(UINT templateId, const std::string& path = {}) {
        return jobtest::OpenJob(main_, templates_, templateId, path);
    }
    // Null stands for three cases: no document, a document without views, and a first view of
    // another class. Tests therefore assert the result before using it.
    C_MultipleOpenView* ViewOf(CDocument* document) {
        return document && !document->GetViews().empty()
                   ? dynamic_cast<C_MultipleOpenView*>(document->GetViews().front())
                   : nullptr;
    }
    C_MultipleOpenView* OpenView(UINT templateId) { return ViewOf(Open(templateId)); }

    // The state is worked out anew on each call by sending an update for the id through the main
    // window, the same entry RouteCommand uses. The answer so depends on the active job at that
    // moment.
    bool CommandEnabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(&main_, true);
        return ui.m_bEnabled;
    }
    // A job of the template whose list holds the pictures, made in a folder
    // of the name and handed over as File > New hands them; null (a failure
    // added) when the rows are not all there.
    C_MultipleOpenView* OpenJobListing(UINT templateId, const char* folder, std::vector<const char*> names) {
        const fs::path dir = env_.Dir(folder);
        C_MultipleOpenView* view = OpenView(templateId);
        // gtest's ASSERT macros return without a value and so can't be used in a function that
        // returns a pointer. ADD_FAILURE with a null return takes their place, and the caller
        // asserts the pointer.
        if (view == nullptr) {
            ADD_FAILURE() << "no job view";
            return nullptr;
        }
        FileNameList files;
        for (const char* name : names) {
            WritePicture(dir / name);
            files.Add((dir / name).string());
        }
        view->AddFiles(&files);
        // The row count is read only after the job has ended, because the rows arrive while it
        // runs. The || keeps that order and skips the count when the wait timed out.
        if (!WaitForJobEnd(view) || view->GetJobList()->GetRowCount() != static_cast<int>(names.size())) {
            ADD_FAILURE() << "the pictures did not make their rows";
            return nullptr;
        }
        return view;
    }

    TestEnv env_;
    MessageBoxRecorder boxes_;
    CMDIFrameWnd main_;
    HostDouble host_;
    C_JobHost* previousHost_ = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> templates_;
};

// ---- The form ----

TEST_F(MultipleOpenViewTest, EachJobHasTheSharedFormWithItsOwnStartFolderAndLog) {
    // One row per kind of job. start is the text expected on the start button, and log and folder
    // say whether the form has those controls at all.
    struct Case {
        UINT templateId;
        UINT formId;
        UINT sectionId;
        const char* start;
        bool log, folder;
    };
    const Case cases[] = {
        {IDR_CONTACTSHEET_TYPE, IDD_CONTACT_SHEET_FORM, IDS_SEC_CONTACTSHEET, "Build", true, true},
        {IDR_SLIDESHOW_TYPE, IDD_SLIDE_SHOW_FORM, IDS_SEC_SLIDESHOW, "Start", false, false},
        {IDR_WEBGALLERY_TYPE, IDD_WEB_GALLERY_FORM, IDS_SEC_WEB, "Build", true, true},
        {IDR_BATCHPRINT_TYPE, IDD_BATCH_PRINT_FORM, IDS_SEC_BATCH_PRINT, "Print", true, false},
    };
    // The controls every job's form must have, whatever its kind. The log and the folder controls
    // are left out because they differ and are checked by the flags of each case.
    const int shared[] = {IDC_JOB_LIST,
                          IDC_JOB_ADD,
                          IDC_JOB_CLEAR,
                          IDC_JOB_CLEAR_SELECTION,
                          IDC_JOB_POSITION,
                          IDC_JOB_PREVIEW,
                          IDC_JOB_PREVIEW_CHECK,
                          IDC_JOB_KEEP_SORTED,
                          IDC_JOB_CHANGE_ORDER,
                          IDC_JOB_OPEN,
                          IDC_JOB_SAVE,
                          IDC_JOB_START,
                          ID_HELP,
                          IDC_JOB_OPTIONS,
                          IDC_JOB_DEFAULTS,
                          IDC_JOB_GROUP};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        // The view is made without a document or frame, so nothing else owns it and the unique_ptr
        // deletes it at the end of each round.
        std::unique_ptr<CView> made(MakeJobView(c.templateId));
        auto* view = dynamic_cast<C_MultipleOpenView*>(made.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetFormId(), c.formId);
        EXPECT_EQ(view->GetSectionId(), c.sectionId);
        for (int id : shared)
            EXPECT_NE(view->GetFormItem(id), nullptr) << id;
        // The list is the form's own control and not a second object beside it, so the two ways to
        // reach it must give the same pointer.
        EXPECT_EQ(view->GetJobList(), view->GetFormItem(IDC_JOB_LIST));
        EXPECT_EQ(GetWindowText(view->GetFormItem(IDC_JOB_START)), c.start);
        EXPECT_EQ(view->GetFormItem(IDC_JOB_LOG) != nullptr, c.log);
        EXPECT_EQ(view->GetFormItem(IDC_JOB_FOLDER) != nullptr, c.folder);
        EXPECT_EQ(view->GetFormItem(IDC_JOB_FOLDER_BROWSE) != nullptr, c.folder);
        std::string folder = "unchanged";
        // False is expected of every form here: of those without a folder control, and of those
        // whose folder text has not been filled in yet.
        EXPECT_FALSE(view->GetFolderText(folder));
        if (c.folder) {
            // Blanks and tabs around the path must not become part of it: two leading blanks, one
            // trailing blank and the tab go, and "/out/gallery" is left.
            view->SetFolderText("  /out/gallery \t");
            EXPECT_TRUE(view->GetFolderText(folder));
            EXPECT_EQ(folder, "/out/gallery");
        }
    }
    // An id with no job view gives null instead of a view of some other kind.
    EXPECT_EQ(MakeJobView(108), nullptr);
}

TEST_F(MultipleOpenViewTest, ButtonsAndCommandsFollowTheListAndTheHost) {
    // The web gallery's start wants files and a folder (the contact sheet's too, the batch
    // print's files and a printer, the slide show's two files).
    C_MultipleOpenView* view = OpenView(IDR_WEBGALLERY_TYPE);
    ASSERT_NE(view, nullptr);
    // An empty list kept sorted.
    EXPECT_FALSE(Enabled(view, IDC_JOB_CLEAR));
    EXPECT_FALSE(Enabled(view, IDC_JOB_CLEAR_SELECTION));
    EXPECT_FALSE(Enabled(view, IDC_JOB_CHANGE_ORDER));
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    // Add stays enabled on an empty list as long as no job runs. WaitForJobEnd relies on this and
    // takes the enabled button as the sign that the view has handled the end.
    EXPECT_TRUE(Enabled(view, IDC_JOB_ADD));
    for (UINT id :
         {ID_JOB_NEW_CONTACT_SHEET, ID_JOB_NEW_SLIDE_SHOW, ID_JOB_NEW_WEB_GALLERY, ID_JOB_NEW_BATCH_PRINT,
          ID_JOB_SAVE_FILE_LIST, ID_JOB_REFRESH, ID_JOB_REMOVE_ALL, ID_JOB_REMOVE_SELECTED,
          ID_JOB_SEND_TO_EDITOR, ID_JOB_PREVIEW_FULL_SCREEN, ID_BROWSE_SCREEN_SAVER_VIEW})
        EXPECT_FALSE(CommandEnabled(id)) << id;
    // These three need no rows: two of them bring rows in and the third only sizes the window.
    EXPECT_TRUE(CommandEnabled(ID_JOB_OPEN_FILE_LIST));
    EXPECT_TRUE(CommandEnabled(ID_JOB_MERGE_FILE_LIST));
    EXPECT_TRUE(CommandEnabled(ID_AUTO_FIT));

    // "Keep sorted by image file name" switches "Change file order"; the start button asks the host.
    const fs::path picture = env_.Dir("pics") / "p.bmp";
    WritePicture(picture);
    ASSERT_TRUE(jobtest::ListPaths(view, {picture}));
    // The picture alone is not enough for the web gallery. With the folder set as well, the host's
    // answer is the only condition left that can disable the start button below.
    view->SetFolderText(env_.Dir("site").string());
    ASSERT_TRUE(Enabled(view, IDC_JOB_START));
    // Set before the click, so that the update which follows the click finds the new answer. The
    // second click does the same with TRUE and shows that the button comes back.
    host_.canStart = FALSE;
    Click(view, IDC_JOB_KEEP_SORTED);
    EXPECT_EQ(view->GetJobList()->GetKeepSorted(), 0);
    EXPECT_TRUE(Enabled(view, IDC_JOB_CHANGE_ORDER));
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    host_.canStart = TRUE;
    Click(view, IDC_JOB_KEEP_SORTED);
    EXPECT_EQ(view->GetJobList()->GetKeepSorted(), 1);
    EXPECT_FALSE(Enabled(view, IDC_JOB_CHANGE_ORDER));
    EXPECT_TRUE(Enabled(view, IDC_JOB_START));

    // "Preview" is the view's flag and the list's.
    const int preview = view->GetPreviewFlag();
    // The flag's first value is not assumed; the test only asks that one click turns it over, 0 to
    // 1 or 1 to 0.
    Click(view, IDC_JOB_PREVIEW_CHECK);
    EXPECT_EQ(view->GetPreviewFlag(), !preview);
    // The options button opens nothing by itself but goes to the host, where the call is counted.
    Click(view, IDC_JOB_OPTIONS);
    EXPECT_EQ(host_.preferences, 1);
}

TEST_F(MultipleOpenViewTest, ClearSelectionAndClearFollowTheRowsClicked) {
    C_MultipleOpenView* view = OpenJobListing(IDR_BATCHPRINT_TYPE, "rows", {"a.bmp", "b.bmp"});
    ASSERT_NE(view, nullptr);
    C_FileJobList* list = view->GetJobList();
    // Drops whatever selection the loading left, so that the two buttons can be told apart: Clear
    // needs rows, Clear Selection needs selected rows.
    list->DeselectAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Enabled(view, IDC_JOB_CLEAR));
    EXPECT_FALSE(Enabled(view, IDC_JOB_CLEAR_SELECTION));

    // A click on the first row selects it: "Clear Selection" removes it.
    const QRect first = list->visualRect(list->GetModel()->index(0, 0));
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    // The button follows the selection through the event loop and not within the click, so its
    // state is waited for. The commands checked next depend on the same selection.
    ASSERT_TRUE(WaitFor([&] { return Enabled(view, IDC_JOB_CLEAR_SELECTION); }, 5000));
    EXPECT_TRUE(CommandEnabled(ID_JOB_REMOVE_SELECTED));
    EXPECT_TRUE(CommandEnabled(ID_JOB_SEND_TO_EDITOR));
    Click(view, IDC_JOB_CLEAR_SELECTION);
    // The list is kept sorted, so row 0 was a.bmp and b.bmp is the one that stays. Asking for the
    // folder by the same name gives the same path again.
    EXPECT_EQ(Rows(list), std::vector<std::string>{(env_.Dir("rows") / "b.bmp").string()});

    Click(view, IDC_JOB_CLEAR);
    EXPECT_EQ(list->GetRowCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return !Enabled(view, IDC_JOB_CLEAR); }, 5000));
    EXPECT_FALSE(Enabled(view, IDC_JOB_CLEAR_SELECTION));
    EXPECT_FALSE(CommandEnabled(ID_JOB_REMOVE_ALL));
}

// The sub-folder question holds the job open at a known point. The checks on the running job are
// made from a timer callback while that box is up, and the checks on the ended job follow after
// the wait.
TEST_F(MultipleOpenViewTest, DropsOnARunningJobAreRefusedAndTakenAfterItsEnd) {
    const fs::path top = env_.Dir("top");
    WritePicture(top / "a.bmp");
    fs::create_directories(top / "sub");
    WritePicture(top / "sub" / "b.bmp");
    const fs::path loose = env_.Dir("loose");
    const std::vector<fs::path> three = {loose / "x.bmp", loose / "y.bmp", loose / "z.bmp"};
    for (const fs::path& p : three)
        WritePicture(p);

    C_MultipleOpenView* view = OpenView(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    C_FileJobList* list = view->GetJobList();
    host_.autoScan = 1;  // the first sub-folder asks, and the job waits for the answer
    bool asked = false;
    // A std::function is needed because the callback names itself to start the next try. It uses
    // the test's locals by reference, so it has to have done its work before the test returns.
    std::function<void()> whileAsked = [&] {
        auto* ask = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        // No modal window, or another one, means the job has not asked yet, so the callback tries
        // again 10 ms later without checking anything.
        if (!ask || ask->GetTemplateId() != IDD_SCAN_SUBFOLDERS) {
            QTimer::singleShot(10, whileAsked);
            return;
        }
        // Without this mark a job that never asked would skip every check in here and the test
        // could still pass.
        asked = true;
        EXPECT_TRUE(view->IsJobRunning());
        EXPECT_FALSE(Enabled(view, IDC_JOB_ADD));
        EXPECT_FALSE(Enabled(view, IDC_JOB_START));
        EXPECT_FALSE(CommandEnabled(ID_JOB_NEW_CONTACT_SHEET));
        EXPECT_FALSE(CommandEnabled(ID_JOB_REMOVE_ALL));
        EXPECT_EQ(DropOn(view, list, three), Qt::IgnoreAction);
        // The answer comes last. It lets the job go on, and the checks above hold only while it
        // waits.
        dialogtest::Click(*ask, IDCANCEL);  // "Don't scan any sub-folders"
    };
    // Started before the drop, so the callback is already pending when the question appears and
    // the event loop is busy with the box.
    QTimer::singleShot(10, whileAsked);
    ASSERT_EQ(DropOn(view, list, {top}), Qt::CopyAction);
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_TRUE(asked);
    // Only the picture directly in the folder became a row. The one in the sub-folder is missing
    // because the question was answered with Cancel.
    EXPECT_EQ(Rows(list), std::vector<std::string>{(top / "a.bmp").string()});
    EXPECT_TRUE(CommandEnabled(ID_JOB_NEW_CONTACT_SHEET));
    EXPECT_TRUE(Enabled(view, IDC_JOB_CLEAR));
    EXPECT_GE(host_.activations, 1);

    // The same three files after the end: the dropped-files job takes them.
    ASSERT_EQ(DropOn(view, list, three), Qt::CopyAction);
    // The same drop was refused while the job ran, so its success now shows that the refusal came
    // from the running job and not from the files.
    ASSERT_TRUE(WaitForJobEnd(view));
    // Kept sorted by full path: the loose files come first.
    std::vector<std::string> expected;
    for (const fs::path& p : three)
        expected.push_back(p.string());
    expected.push_back((top / "a.bmp").string());
    EXPECT_EQ(Rows(list), expected);
    EXPECT_TRUE(boxes_.Ids().empty());
}

// A job has two ends: the list's IsRunning falls when the worker returns, the view's IsJobRunning
// only when the view has handled the end message. The test stops between the two and checks that
// nothing new can start there.
TEST_F(MultipleOpenViewTest, AJobRunsUntilTheViewHasTakenItsEndEvenWhenItsThreadHasReturned) {
    const fs::path dir = env_.Dir("gap");
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        WritePicture(dir / name);
    C_MultipleOpenView* view = OpenView(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    C_FileJobList* list = view->GetJobList();
    FileNameList files;
    files.Add((dir / "a.bmp").string());
    view->AddFiles(&files);
    ASSERT_TRUE(WaitForJobEnd(view));
    ASSERT_EQ(list->GetRowCount(), 1);

    // The worker of a drop returns before the view has handled any of its messages.
    ASSERT_EQ(DropOn(view, list, {dir / "b.bmp"}), Qt::CopyAction);
    QElapsedTimer timer;
    timer.start();
    // Sleeping instead of WaitFor is essential. WaitFor runs the event loop, which would deliver
    // the worker's messages to the view and close the very gap under test.
    while (list->IsRunning() && timer.elapsed() < 20000)
        QThread::msleep(2);
    ASSERT_EQ(list->IsRunning(), 0);
    EXPECT_TRUE(view->IsJobRunning());
    // The view keeps the dropped data until it has taken the job's end, not just until the worker
    // is done with it. The check after the wait sees it released.
    EXPECT_TRUE(view->HasKeptDrop());
    // Neither a drop nor F5 starts another job before the view took this one's end.
    EXPECT_EQ(DropOn(view, list, {dir / "c.bmp"}), Qt::IgnoreAction);
    EXPECT_FALSE(CommandEnabled(ID_JOB_REFRESH));
    ASSERT_NE(view->GetProgressWindow(), nullptr);
    // The key goes to the progress window because it stands in the list's place during a job. It
    // is another way to reach Refresh than the command checked above.
    QTest::keyClick(view->GetProgressWindow(), Qt::Key_F5);
    EXPECT_EQ(list->IsRunning(), 0);
    // A refresh would have changed the kind, so the old kind shows that F5 started nothing, even
    // nothing that had already finished.
    EXPECT_EQ(list->GetJobKind(), kJobKindDroppedFiles);

    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{(dir / "a.bmp").string(), (dir / "b.bmp").string()}));
    EXPECT_FALSE(view->HasKeptDrop());
    EXPECT_TRUE(Enabled(view, IDC_JOB_CLEAR));
    // The file refused in the gap is taken now, which makes three rows: a.bmp, b.bmp and c.bmp.
    ASSERT_EQ(DropOn(view, list, {dir / "c.bmp"}), Qt::CopyAction);
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_EQ(list->GetRowCount(), 3);
}

TEST_F(MultipleOpenViewTest, TheProgressWindowTakesTheListsPlaceOnTheFormWhileAJobRuns) {
    const fs::path top = env_.Dir("held");
    WritePicture(top / "a.bmp");
    fs::create_directories(top / "sub");
    WritePicture(top / "sub" / "b.bmp");
    C_MultipleOpenView* view = OpenView(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    C_FileJobList* list = view->GetJobList();
    // Lower than the form: the form scrolls.
    QMdiSubWindow* sub = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())->GetSubWindow();
    // Taking 120 pixels off the fitted height leaves the form taller than its window, which gives
    // the vertical bar a range.
    sub->resize(sub->width(), sub->height() - 120);
    QCoreApplication::processEvents();
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // With no range the scrolling below would move nothing and its comparison would say nothing
    // about the progress window.
    ASSERT_GT(bar->maximum(), 0);

    host_.autoScan = 1;  // the job waits for the Scan Sub-Folders? answer
    bool asked = false;
    std::function<void()> whileAsked = [&] {
        auto* ask = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
        if (!ask || ask->GetTemplateId() != IDD_SCAN_SUBFOLDERS) {
            QTimer::singleShot(10, whileAsked);
            return;
        }
        asked = true;
        EXPECT_TRUE(view->HasKeptDrop());
        EXPECT_TRUE(list->isHidden());
        C_MultiOpenProgressWnd* progress = view->GetProgressWindow();
        // An ASSERT would return from the callback here and leave the question unanswered, with
        // the job still waiting. ADD_FAILURE lets the code reach the click that answers it.
        if (progress == nullptr) {
            ADD_FAILURE() << "no progress window";
        } else {
            EXPECT_TRUE(progress->isVisible());
            EXPECT_EQ(progress->objectName(), QString::number(IDC_JOB_PROGRESS_WND));
            // A common parent also makes the next check meaningful, since geometry() is measured
            // in the parent's coordinates.
            EXPECT_EQ(progress->parentWidget(), list->parentWidget());
            EXPECT_EQ(progress->geometry(), list->geometry());
            // Scrolled, the form carries it with the list.
            const QPoint before = progress->mapToGlobal(QPoint(0, 0));
            bar->setValue(bar->maximum());
            EXPECT_NE(progress->mapToGlobal(QPoint(0, 0)), before);
            // The hidden list still has its place on the form, so it serves as the mark for where
            // the progress window must be after scrolling.
            EXPECT_EQ(progress->mapToGlobal(QPoint(0, 0)), list->mapToGlobal(QPoint(0, 0)));
            bar->setValue(0);
        }
        dialogtest::Click(*ask, IDCANCEL);
    };
    QTimer::singleShot(10, whileAsked);
    ASSERT_EQ(DropOn(view, list, {top}), Qt::CopyAction);
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(view->GetProgressWindow(), nullptr);
    // The search by object name covers what the null pointer can't show: a window the view has let
    // go of but which is still a child of it.
    EXPECT_EQ(view->findChild<QWidget*>(QString::number(IDC_JOB_PROGRESS_WND)), nullptr);
    EXPECT_FALSE(view->HasKeptDrop());
    EXPECT_EQ(Rows(list), std::vector<std::string>{(top / "a.bmp").string()});
}

// Qt passes the focus on when the widget holding it is hidden or disabled, and a scroll area may
// scroll to the control that gets it. Starting a job does both to the list, so the scroll position
// and the focus are compared before and after.
TEST_F(MultipleOpenViewTest, AJobLeavesTheFormWhereItWasScrolledAndGivesTheFocusBack) {
    C_MultipleOpenView* view = OpenJobListing(IDR_BATCHPRINT_TYPE, "focus", {"a.bmp", "b.bmp"});
    ASSERT_NE(view, nullptr);
    C_FileJobList* list = view->GetJobList();
    // Narrower and lower than the form: it scrolls both ways, and the
    // controls right of the list lie outside the window.
    QMdiSubWindow* sub = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())->GetSubWindow();
    sub->resize(260, 200);
    QCoreApplication::processEvents();
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The form must be able to scroll sideways and must start at 0, otherwise a position of 0
    // after the job would prove nothing.
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    ASSERT_EQ(scroll->horizontalScrollBar()->value(), 0);

    // The user clicks a row and presses F5: the list goes and the controls
    // are disabled while the rows are checked.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(view->window()->focusWidget(), list);
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_TRUE(WaitForJobEnd(view));
    // Shows that the key did start a job. Without one the unchanged position and focus would be no
    // result.
    EXPECT_EQ(list->GetJobKind(), kJobKindRefresh);
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->window()->focusWidget(), list);
}

TEST_F(MultipleOpenViewTest, TheFolderTextTakesTheFirstDroppedFolderAndRefusesOnlyFiles) {
    // The blank in the name has to survive the way into a file URL and back to a path.
    const fs::path folder = env_.Dir("gallery out");
    const fs::path file = env_.Dir("pics") / "p.bmp";
    WritePicture(file);
    C_MultipleOpenView* view = OpenView(IDR_WEBGALLERY_TYPE);
    ASSERT_NE(view, nullptr);
    QWidget* text = view->GetFormItem(IDC_JOB_FOLDER);
    ASSERT_NE(text, nullptr);

    // The file comes first on purpose: the text must take the first folder among the entries and
    // not simply the first entry.
    EXPECT_EQ(DropOn(view, text, {file, folder}), Qt::CopyAction);
    std::string got;
    EXPECT_TRUE(view->GetFolderText(got));
    EXPECT_EQ(got, folder.string());
    EXPECT_TRUE(boxes_.Ids().empty());
    EXPECT_EQ(view->GetJobList()->GetRowCount(), 0);  // nothing went to the list

    // Dropping only files still counts as an accepted drop. The refusal is the message box, and
    // the text keeps the folder from the drop before.
    EXPECT_EQ(DropOn(view, text, {file}), Qt::CopyAction);
    EXPECT_EQ(boxes_.Ids(), std::vector<UINT>{IDS_DROP_ONLY_FOLDERS});
    EXPECT_TRUE(view->GetFolderText(got));
    EXPECT_EQ(got, folder.string());
    EXPECT_FALSE(view->IsJobRunning());

    // A drop beside both targets is refused.
    QWidget* options = view->GetFormItem(IDC_JOB_OPTIONS);
    EXPECT_EQ(DropOn(view, options, {folder}), Qt::IgnoreAction);
}

// ---- Auto Fit and the frame ----

TEST_F(MultipleOpenViewTest, AutoFitMovesLeftJustFarEnoughAndNeverPastTheLeftEdge) {
    C_MultipleOpenView* view = OpenView(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    auto* frame = dynamic_cast<C_MultipleOpenFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    QMdiSubWindow* sub = frame->GetSubWindow();
    ASSERT_NE(sub, nullptr);
    // Both start at -1, so the lower limits checked below fail if GetFitSize leaves either one
    // unset.
    int fitWidth = -1, fitHeight = -1;
    view->GetFitSize(fitWidth, fitHeight);
    ASSERT_GT(fitWidth, 100);
    ASSERT_GT(fitHeight, 100);
    // The first update already fitted the window.
    EXPECT_EQ(sub->size(), QSize(fitWidth, fitHeight));

    struct Case {
        const char* name;
        QSize mainSize;
        QPoint at;
    };
    const Case cases[] = {
        {"partly outside the right edge", {1600, 1200}, {1400, 20}},
        {"area narrower and lower than the form", {fitWidth - 80, fitHeight - 60}, {30, 40}},
        {"room enough", {1600, 1200}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main_.resize(c.mainSize);
        QCoreApplication::processEvents();
        // Read after the resize has been processed, because the area is smaller than the main
        // window by whatever the frame takes.
        const QSize area = main_.GetMdiArea()->viewport()->size();
        // The window is made much smaller than the form first, so a right size afterwards can only
        // come from the command.
        sub->setGeometry(QRect(c.at, QSize(200, 150)));
        ASSERT_TRUE(main_.RouteCommand(ID_AUTO_FIT));
        const int width = std::min(fitWidth, area.width());
        const int height = std::min(fitHeight, area.height());
        // The window moves left only as far as its right edge needs. In an area 1600 wide with a
        // fit width of 700, a window at 1400 goes to min(1400, 900) = 900, while one at 10 stays.
        // In an area narrower than the form the difference is negative, and max makes it 0. The
        // top works the same way.
        const int left = std::max(0, std::min(c.at.x(), area.width() - fitWidth));
        const int top = std::max(0, std::min(c.at.y(), area.height() - fitHeight));
        EXPECT_EQ(sub->geometry(), QRect(left, top, width, height));
    }

    // The largest tracking size is the fit size; a maximized frame keeps the default.
    MINMAXINFO info{};
    // Larger than the form both ways, so a limit set by the frame shows as a smaller number and an
    // untouched value stays recognizable.
    info.ptMaxTrackSize = POINT{5000, 4000};
    SendMessage(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.x, fitWidth);
    EXPECT_EQ(info.ptMaxTrackSize.y, fitHeight);
    // The sub-window's own maximum must agree with the message's answer, since that is the limit
    // Qt applies when the user drags the border.
    EXPECT_EQ(sub->maximumSize(), QSize(fitWidth, fitHeight));
    // Within the screen, as a main window is, and wider than the form.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    main_.resize(screen - QSize(20, 20));
    QCoreApplication::processEvents();
    const QSize area = main_.GetMdiArea()->viewport()->size();
    // Only an area wider than the form can show that a maximized frame goes past the fit size.
    ASSERT_GT(area.width(), fitWidth);
    sub->showMaximized();
    QCoreApplication::processEvents();
    // Filled in again because the call before has replaced the values with the fit size. If 5000
    // is still there afterwards, the frame has left the default alone.
    info.ptMaxTrackSize = POINT{5000, 4000};
    SendMessage(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000);
    EXPECT_EQ(sub->size(), area);
}

TEST_F(MultipleOpenViewTest, TheJobWindowsKeysReachRefreshAndAutoFit) {
    const fs::path dir = env_.Dir("keys");
    WritePicture(dir / "a.bmp");
    C_MultipleOpenView* view = OpenView(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    C_FileJobList* list = view->GetJobList();
    QMdiSubWindow* sub = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())->GetSubWindow();
    int fitWidth = -1, fitHeight = -1;
    view->GetFitSize(fitWidth, fitHeight);

    // F5 on an empty list: Refresh is disabled and nothing starts.
    QTest::keyClick(list, Qt::Key_F5);
    EXPECT_FALSE(view->IsJobRunning());
    // The list has never run a job of any kind, which also rules out a refresh that started and
    // ended within the key press.
    EXPECT_EQ(list->GetJobKind(), kJobKindNone);

    FileNameList files;
    files.Add((dir / "a.bmp").string());
    view->AddFiles(&files);
    ASSERT_TRUE(WaitForJobEnd(view));
    ASSERT_EQ(list->GetRowCount(), 1);
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_TRUE(WaitForJobEnd(view));
    // The row count is 1 before and after, so the kind is what tells the refresh from the job that
    // added the file.
    EXPECT_EQ(list->GetJobKind(), kJobKindRefresh);
    EXPECT_EQ(list->GetRowCount(), 1);

    sub->setGeometry(QRect(QPoint(5, 6), QSize(200, 150)));
    // The position 5, 6 is kept because the main window has room for the whole form there; only
    // the size changes.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sub->geometry(), QRect(QPoint(5, 6), QSize(fitWidth, fitHeight)));
}

// ---- Job files ----

TEST_F(MultipleOpenViewTest, LoadJobFileTakesShortFilesHandsOtherTypesOnAndReportsDamage) {
    C_MultipleOpenView* view = OpenView(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    const fs::path dir = env_.Dir("jobs");
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after two bytes.
    const std::string bytes("\xFE\xCA\x00", 3);
    // The rounds write 0 to 3 bytes, each less than the four bytes a job file begins with. Such a
    // file counts as an empty job: it loads, gives the document its path and shows no box.
    for (size_t n = 0; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const fs::path path = dir / ("short" + std::to_string(n) + ".kbp");
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the view reads it.
        std::ofstream(path, std::ios::binary) << bytes.substr(0, n);
        EXPECT_TRUE(view->LoadJobFile(path.string()));
        EXPECT_EQ(view->GetDocument()->GetPathName(), path.string());
        ASSERT_TRUE(WaitForJobEnd(view));
        EXPECT_EQ(view->GetJobList()->GetRowCount(), 0);
    }
    EXPECT_TRUE(boxes_.Ids().empty());

    // A slide show read by the batch print view: the host is asked for a slide-show job, no box.
    const fs::path slides = dir / "show.kzo";
    FileNameList none;
    // The list is empty and the callback adds no settings of its own, which is enough because the
    // file's job type is what the view must notice.
    ASSERT_EQ(WriteJobFile(slides.string(), kJobSlideShow, none, [](CFile&) { return TRUE; }),
              IDS_JOB_FILE_OK);
    const std::string before = view->GetDocument()->GetPathName();
    // False here means that this view did not take the file, not that it is damaged. Its document
    // must therefore keep the path it had.
    EXPECT_FALSE(view->LoadJobFile(slides.string()));
    // An ASSERT, because the next lines read entry 0, which would not exist if the host had not
    // been asked.
    ASSERT_EQ(host_.opened_.size(), 1u);
    EXPECT_EQ(host_.opened_[0].templateId, static_cast<int>(IDR_SLIDESHOW_TYPE));
    EXPECT_FALSE(host_.opened_[0].withList);
    EXPECT_TRUE(boxes_.Ids().empty());
    EXPECT_EQ(view->GetDocument()->GetPathName(), before);

    // The tag in other letter case: the damage is reported once.
    std::string damaged = ReadBytes(slides);
    // Index 4 is the first byte after the four the file begins with, so those stay right and only
    // the tag is wrong.
    damaged[4] = 'q';
    const fs::path bad = dir / "bad.kbp";
    std::ofstream(bad, std::ios::binary) << damaged;
    EXPECT_FALSE(view->LoadJobFile(bad.string()));
    // The exact list also shows that none of the earlier loads, short files and slide show alike,
    // added a box.
    EXPECT_EQ(boxes_.Ids(), std::vector<UINT>{IDS_FILE_DAMAGED});
    EXPECT_EQ(view->GetLastResultCode(), IDS_FILE_DAMAGED);
    EXPECT_EQ(view->GetDocument()->GetPathName(), before);
}

TEST_F(MultipleOpenViewTest, ADocumentOpenedFromAFileLoadsItOrCloses) {
    const fs::path dir = env_.Dir("opened");
    const fs::path empty = dir / "empty.kbp";
    std::ofstream(empty, std::ios::binary) << "";
    CDocument* document = Open(IDR_BATCHPRINT_TYPE, empty.string());
    ASSERT_NE(document, nullptr);
    C_MultipleOpenView* view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    // The load may come after Open has returned, so its result code is waited for first. Waiting
    // for the job's end alone could succeed before the load had begun.
    ASSERT_TRUE(WaitFor([&] { return view->GetLastResultCode() == IDS_JOB_FILE_OK; }, 5000));
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_TRUE(boxes_.Ids().empty());
    EXPECT_EQ(templates_.back()->GetDocuments().size(), 1u);

    const fs::path bad = dir / "bad.kbp";
    // The 13 bytes are the four leading ones and nine letters. The length has to be given because
    // two of the bytes are zero.
    std::ofstream(bad, std::ios::binary) << std::string("\xFE\xCA\x00\x00quorvista", 13);
    ASSERT_NE(Open(IDR_BATCHPRINT_TYPE, bad.string()), nullptr);
    // Taken after Open, which puts its new template at the end of the vector. The template is
    // asked for its documents because the document itself is expected to go away and must not be
    // touched then.
    CDocTemplate* templ = templates_.back().get();
    ASSERT_TRUE(WaitFor([&] { return templ->GetDocuments().empty(); }, 5000));
    EXPECT_EQ(boxes_.Ids(), std::vector<UINT>{IDS_FILE_DAMAGED});
}

TEST_F(MultipleOpenViewTest, AFailedSaveKeepsTheLastFileNameAndTheDocumentPath) {
    C_MultipleOpenView* view = OpenView(IDR_BATCHPRINT_TYPE);
    ASSERT_NE(view, nullptr);
    const fs::path dir = env_.Dir("saved");
    const std::string old = (dir / "old.kbp").string();
    // A known earlier value makes it visible if the failed save writes its own name into the
    // setting.
    WriteSettingString(IDS_SEC_BATCH_PRINT, IDS_KEY_LAST_FILE_NAME, old);
    const std::string untitled = view->GetDocument()->GetPathName();

    // The answer has to be ready before the click, because the click opens the file dialog and
    // needs it at once.
    dialogtest::AnswerFile(std::string(dialogtest::kUnwritableFolder) + "/job.kbp");
    Click(view, IDC_JOB_SAVE);
    EXPECT_EQ(boxes_.Ids(), std::vector<UINT>{IDS_ERROR_CREATING});
    EXPECT_EQ(ReadSettingString(IDS_SEC_BATCH_PRINT, IDS_KEY_LAST_FILE_NAME, ""), old);
    EXPECT_EQ(view->GetDocument()->GetPathName(), untitled);

    const fs::path good = dir / "job.kbp";
    dialogtest::AnswerFile(good.string());
    Click(view, IDC_JOB_SAVE);
    // The count is still 1 from the failed save, so the good one added no message.
    EXPECT_EQ(boxes_.Ids().size(), 1u);
    EXPECT_EQ(ReadSettingString(IDS_SEC_BATCH_PRINT, IDS_KEY_LAST_FILE_NAME, ""), good.string());
    EXPECT_EQ(view->GetDocument()->GetPathName(), good.string());
    // Magic, tag, version 1, the batch print's type 103 and an empty kept-sorted list.
    const std::string bytes = ReadBytes(good);
    // The last comparison reads 8 bytes from offset 41, that is up to 41 + 8 = 49, so a shorter
    // file has to stop the test here.
    ASSERT_GE(bytes.size(), 49u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFE\xCA\x00\x00", 4));
    // The number is stored with its low byte first: 0x67 is 6 x 16 + 7 = 103, followed by zeros.
    // The length is given again because of those zero bytes.
    EXPECT_EQ(bytes.substr(41, 8), std::string("\x67\x00\x00\x00\x00\x00\x00\x00", 8));

    // The open button reads it back.
    dialogtest::AnswerFile(good.string());
    Click(view, IDC_JOB_OPEN);
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_EQ(boxes_.Ids().size(), 1u);
}

TEST_F(MultipleOpenViewTest, ConversionHandsTheRowsToANewJobOfTheTemplate) {
    const fs::path dir = env_.Dir("convert");
    WritePicture(dir / "b.bmp");
    WritePicture(dir / "a.bmp");
    C_MultipleOpenView* view = OpenView(IDR_SLIDESHOW_TYPE);
    ASSERT_NE(view, nullptr);
    FileNameList files;
    // Added in the order b, a, so that the order a, b in the records below can only come from the
    // list's sorting.
    files.Add((dir / "b.bmp").string());
    files.Add((dir / "a.bmp").string());
    view->AddFiles(&files);
    EXPECT_EQ(files.GetCount(), 0);  // the entries moved out
    ASSERT_TRUE(WaitForJobEnd(view));
    ASSERT_EQ(view->GetJobList()->GetRowCount(), 2);

    for (UINT command :
         {ID_JOB_NEW_CONTACT_SHEET, ID_JOB_NEW_SLIDE_SHOW, ID_JOB_NEW_WEB_GALLERY, ID_JOB_NEW_BATCH_PRINT}) {
        EXPECT_TRUE(CommandEnabled(command)) << command;
        // The host returns null each time, so no new job takes over as the active one and the next
        // command meets the same view with its rows still in place.
        EXPECT_TRUE(main_.RouteCommand(command));
    }
    ASSERT_EQ(host_.opened_.size(), 4u);
    // In the order of the commands above, because the records are compared with them by index.
    const int templates[] = {IDR_CONTACTSHEET_TYPE, IDR_SLIDESHOW_TYPE, IDR_WEBGALLERY_TYPE,
                             IDR_BATCHPRINT_TYPE};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host_.opened_[i].templateId, templates[i]);
        EXPECT_EQ(host_.opened_[i].paths,
                  (std::vector<std::string>{(dir / "a.bmp").string(), (dir / "b.bmp").string()}));
        // The entries handed over carry references besides their paths, so the new job is given
        // the rows and not just names to look up again.
        EXPECT_TRUE(host_.opened_[i].everyEntryRefersToARow);
    }
}

}  // namespace multiple_open_view_test
