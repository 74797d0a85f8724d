// The Multiple Open jobs in the running program: File > Multiple Open from
// the menu bar, the "MainDrop" popup's job types, the browser's New Slide
// Show on its selected files, job files opened through the shell's road and
// through another job's template, the Multiple Open preferences, and a
// running job holding its window and the main window open until its end.

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/CountedObject.h"
#include "app/tests/MainFrameTestSupport.h"
#include "browser/exif/tests/ExifTestJpeg.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/ExifPaletteWnd.h"
#include "browser/ui/FileListView.h"
#include "common/Settings.h"
#include "image/Buttonize.h"
#include "image/Gradient.h"
#include "jobs/FileNameList.h"
#include "jobs/JobFile.h"
#include "jobs/JobLog.h"
#include "jobs/JobTypes.h"
#include "jobs/SlideShowSettings.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultiTaskDoc.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/MultipleOpenView.h"
#include "paint/GradientModel.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/StatusBar.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/WebGalleryFormIds.h"

namespace jobs_app_test {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class JobsApp : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        BeforeStart();
        ASSERT_TRUE(app.InitInstance());
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->resize(1400, 1000);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        frame->SetAutoBrowse(2);  // no browser question with each new job
        folder = env.Dir("pictures");
    }
    void TearDown() override {
        app.CloseAllDocuments();
        fw::Settle();
        app.ExitInstance();
        AppTest::TearDown();
    }

    // What the profile holds when the program starts.
    virtual void BeforeStart() {}

    std::string Picture(const std::string& name) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
        return path.string();
    }
    std::vector<CDocument*> Jobs(UINT templateId) {
        for (const auto& docTemplate : app.GetDocManager().GetTemplates()) {
            if (docTemplate->GetResourceId() == templateId)
                return docTemplate->GetDocuments();
        }
        return {};
    }
    std::size_t AllJobs() {
        std::size_t count = 0;
        for (UINT id : {105u, 106u, 107u, 109u})
            count += Jobs(id).size();
        return count;
    }
    static C_MultipleOpenView* ViewOf(CDocument* document) {
        return document && !document->GetViews().empty()
                   ? dynamic_cast<C_MultipleOpenView*>(document->GetViews().front())
                   : nullptr;
    }
    static Paths Rows(C_MultipleOpenView* view) {
        Paths rows;
        C_FileJobList* list = view ? view->GetJobList() : nullptr;
        for (int row = 0; list && row < list->GetRowCount(); ++row) {
            std::string path;
            list->GetPathAt(row, path);
            rows.push_back(path);
        }
        return rows;
    }
    // Until the view has taken the job's end (UM_JOB_ENDED comes after the rows).
    static bool WaitForJobEnd(C_MultipleOpenView* view) {
        return fw::RunEventLoopUntil(
            [view] {
                QWidget* add = view->GetFormItem(IDC_JOB_ADD);
                return !view->IsJobRunning() && add && add->isEnabled();
            },
            20000);
    }
    // The popup's item of the text chosen once it shows.
    void ChooseInPopup(const QString& text, bool* shown) {
        QTimer::singleShot(10, frame, [this, text, shown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                ChooseInPopup(text, shown);
                return;
            }
            *shown = true;
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
    }
    // Files dragged over the middle of the MDI area and dropped.
    bool DropFiles(const Paths& paths) {
        QWidget* viewport = frame->GetMdiArea()->viewport();
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        const QPoint at(viewport->width() / 2, viewport->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    // Runs f once the Scan Sub-Folders? question of a folder scan is up.
    void WhenAsked(std::function<void(QWidget*)> f, bool* asked) {
        QTimer::singleShot(10, frame, [this, f, asked] {
            auto* ask = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
            if (!ask || ask->GetTemplateId() != IDD_SCAN_SUBFOLDERS) {
                WhenAsked(f, asked);
                return;
            }
            *asked = true;
            f(ask);
        });
    }
    // A new batch print whose check of a folder with a sub-folder waits for
    // the Scan Sub-Folders? answer.
    C_MultipleOpenView* StartWaitingJob(std::string& top) {
        top = (folder / "top").string();
        Picture("top/a.bmp");
        Picture("top/sub/b.bmp");
        FileNameList files;
        files.Add(top);
        return ViewOf(app.NewBatchPrintJob(&files));
    }
    std::vector<UINT> BoxIds() const {
        std::vector<UINT> ids;
        for (const MessageBoxCall& call : boxes)
            ids.push_back(call.stringId);
        return ids;
    }

    CQuorvistApp app;
    CMainFrame* frame = nullptr;
    fs::path folder;
};

TEST_F(JobsApp, FileMultipleOpenFromTheMenuBarOpensAnEmptyJobWithItsMenu) {
    struct Case {
        UINT command;
        UINT templateId;
        std::function<bool(CView*)> isView;
        bool site;  // the web gallery's menu adds the Site menu
    };
    const Case cases[] = {
        {ID_FILE_MULTIPLE_CONTACT_SHEET, 105,
         [](CView* v) { return dynamic_cast<C_ContactSheetBuilder*>(v) != nullptr; }, false},
        {ID_FILE_MULTIPLE_SLIDE_SHOW, 106,
         [](CView* v) { return dynamic_cast<C_SlideShowView*>(v) != nullptr; }, false},
        {ID_FILE_MULTIPLE_WEB_GALLERY, 107,
         [](CView* v) { return dynamic_cast<C_WebBuilderView*>(v) != nullptr; }, true},
        {ID_FILE_MULTIPLE_BATCH_PRINT, 109,
         [](CView* v) { return dynamic_cast<C_BatchPrintView*>(v) != nullptr; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* item = frame->FindMenuItem(c.command);
        ASSERT_NE(item, nullptr);
        item->trigger();
        fw::Settle();
        ASSERT_EQ(Jobs(c.templateId).size(), 1u);
        CDocument* job = Jobs(c.templateId).front();
        C_MultipleOpenView* view = ViewOf(job);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(c.isView(view));
        EXPECT_EQ(view->GetJobList()->GetRowCount(), 0);
        EXPECT_EQ(frame->GetActiveView(), view);
        // The image layout with empty panes, as for a browser.
        ASSERT_NE(frame->GetStatusBar(), nullptr);
        EXPECT_EQ(frame->GetStatusBar()->GetCount(), 5);
        // The job's own menu bar: its FileList menu with Remove All.
        EXPECT_TRUE(
            fw::RunEventLoopUntil([&] { return frame->FindMenuItem(ID_JOB_REMOVE_ALL) != nullptr; }, 500));
        EXPECT_EQ(frame->FindMenuItem(ID_WEB_INDEX_HEADING) != nullptr, c.site);
        EXPECT_EQ(frame->FindMenuItem(ID_WEB_IMAGE_BACKGROUND) != nullptr, c.site);
        job->OnCloseDocument();
        fw::Settle();
        ASSERT_TRUE(fw::RunEventLoopUntil([&] { return frame->FindMenuItem(ID_JOB_REMOVE_ALL) == nullptr; }));
        // The menu bar is the main one again, with File > Multiple Open.
        ASSERT_TRUE(fw::RunEventLoopUntil([&] { return frame->FindMenuItem(c.command) != nullptr; }));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(JobsApp, TheMainFrameServesTheJobWindows) {
    C_JobHost* host = GetJobHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetMainWindow(), frame);
    QWidget* client = frame->GetMdiArea()->viewport();
    EXPECT_EQ(host->GetMdiClientRect(), QRect(client->mapToGlobal(QPoint(0, 0)), client->size()));
    EXPECT_EQ(host->GetFileListMenu(), frame->GetFileListMenu());
    EXPECT_NE(host->GetFileListMenu(), nullptr);
    EXPECT_EQ(host->GetPageContextMenu(IDR_INDEX_PAGE), frame->GetIndexPageMenu());
    EXPECT_EQ(host->GetPageContextMenu(IDR_IMAGE_PAGES), frame->GetImagePagesMenu());
    EXPECT_NE(host->GetPageContextMenu(IDR_INDEX_PAGE), nullptr);
    EXPECT_NE(host->GetPageContextMenu(IDR_IMAGE_PAGES), nullptr);
    EXPECT_EQ(host->GetPageContextMenu(IDR_FILE_LIST), nullptr);

    // No job starts while a modal edit runs.
    EXPECT_TRUE(host->CanStartJob());
    CDocument document;
    MainFrameTestAccess::SetModalEdit(*frame, &document, true);
    EXPECT_FALSE(host->CanStartJob());
    MainFrameTestAccess::SetModalEdit(*frame, nullptr, false);
    EXPECT_TRUE(host->CanStartJob());

    // The log's clipboard copy empties the system clipboard: the object copy goes too.
    int deleted = 0;
    frame->SetObjectClipboard(std::make_unique<CountedObject>(&deleted));
    JobLog log;
    log.AddLine("copied");
    EXPECT_TRUE(log.CopyToClipboard());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(frame->GetObjectClipboard(), nullptr);

    // The contact sheets' buttonize parameters: the frame's settings and its gradient table.
    ButtonizeSettings options;
    options.edgeWidth = 17;
    options.repeats = 3;
    frame->SetButtonizeOptions(options);
    ButtonizeSettings read;
    ASSERT_TRUE(host->GetButtonizeOptions(read));
    EXPECT_EQ(read.edgeWidth, 17);
    EXPECT_EQ(read.repeats, 3);
    int count = 0, selected = 0;
    const C_GradientModel* gradients = frame->GetGradients(true, count, selected);
    ASSERT_GT(count, 0);
    ASSERT_NE(gradients, nullptr);
    EXPECT_EQ(host->GetGradientCount(), count);
    C_GradientStops colors, opacities;
    ASSERT_TRUE(host->GetGradientStops(count - 1, colors, opacities));
    const C_GradientModel& last = gradients[count - 1];
    EXPECT_EQ(colors.count, last.colorStops.count);
    EXPECT_EQ(std::memcmp(colors.colors, last.colorStops.colors, sizeof colors.colors), 0);
    EXPECT_EQ(std::memcmp(colors.kinds, last.colorStops.kinds, sizeof colors.kinds), 0);
    EXPECT_EQ(opacities.count, last.opacityStops.count);
    EXPECT_EQ(std::memcmp(opacities.colors, last.opacityStops.colors, sizeof opacities.colors), 0);
    EXPECT_FALSE(host->GetGradientStops(count, colors, opacities));
    EXPECT_FALSE(host->GetGradientStops(-1, colors, opacities));

    // A job view's own "Open" (Enter, double click) goes to the image template.
    const std::string picture = Picture("edit.bmp");
    ASSERT_NE(host->OpenDocumentFile(picture), nullptr);
    EXPECT_EQ(app.GetImageTemplate()->GetDocuments().size(), 1u);
}

TEST_F(JobsApp, AutoBrowseOpensABrowserBeforeTheJob) {
    frame->SetAutoBrowse(0);
    frame->SetBrowseDefaultFolder(folder.string());
    ASSERT_TRUE(frame->OnCmdMsg(ID_FILE_MULTIPLE_SLIDE_SHOW, CN_COMMAND, nullptr));
    fw::Settle();
    EXPECT_EQ(app.GetBrowserTemplate()->GetDocuments().size(), 1u);
    ASSERT_EQ(Jobs(106).size(), 1u);
    // A browser open: the next job comes alone.
    ASSERT_TRUE(frame->OnCmdMsg(ID_FILE_MULTIPLE_SLIDE_SHOW, CN_COMMAND, nullptr));
    fw::Settle();
    EXPECT_EQ(app.GetBrowserTemplate()->GetDocuments().size(), 1u);
    EXPECT_EQ(Jobs(106).size(), 2u);
}

TEST_F(JobsApp, OpenTemplateByTypeTakesOnlyTheFourJobs) {
    for (int other : {0, 101, 103, 104, 108, 110})
        EXPECT_EQ(app.OpenTemplateByType(other, nullptr), nullptr) << other;
    EXPECT_EQ(AllJobs(), 0u);
    for (int id : {105, 106, 107, 109}) {
        CDocument* job = app.OpenTemplateByType(id, nullptr);
        ASSERT_NE(job, nullptr) << id;
        EXPECT_EQ(job->GetDocTemplate()->GetResourceId(), static_cast<UINT>(id));
        EXPECT_NE(dynamic_cast<CKZMultiTaskDoc*>(job), nullptr);
    }
    EXPECT_EQ(AllJobs(), 4u);
}

TEST_F(JobsApp, TheDropMenusJobTypesOpenAJobListingTheDroppedFiles) {
    const Paths dropped = {Picture("b.bmp"), Picture("a.bmp")};
    const Paths sorted = {dropped[1], dropped[0]};
    const std::pair<const char*, UINT> items[] = {{"New &Contact Sheet", 105},
                                                  {"New &Slide Show", 106},
                                                  {"New &Web Gallery", 107},
                                                  {"New &Batch Print", 109}};
    for (const auto& [text, templateId] : items) {
        SCOPED_TRACE(text);
        bool shown = false;
        ChooseInPopup(QString::fromUtf8(text), &shown);
        ASSERT_TRUE(DropFiles(dropped));
        ASSERT_TRUE(fw::RunEventLoopUntil([&] { return Jobs(templateId).size() == 1; }));
        EXPECT_TRUE(shown);
        C_MultipleOpenView* view = ViewOf(Jobs(templateId).front());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(WaitForJobEnd(view));
        EXPECT_EQ(Rows(view), sorted);
        EXPECT_EQ(frame->GetDroppedFiles()->GetCount(), 0);

        // Over the job's window the main window leaves the drop to the job.
        const QPoint over = view->mapToGlobal(view->rect().center());
        EXPECT_FALSE(frame->CanDropAt(0, POINT{over.x(), over.y()}));
        Jobs(templateId).front()->OnCloseDocument();
        fw::Settle();
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(JobsApp, NewSlideShowOnTheBrowsersSelectedFilesListsThem) {
    const Paths pictures = {Picture("one.bmp"), Picture("two.bmp"), Picture("three.bmp")};
    ASSERT_TRUE(app.BrowseFolder(folder.string()));
    fw::Settle();
    auto* browser = dynamic_cast<CKZBrowseDoc*>(app.GetBrowserTemplate()->GetFirstDocument());
    ASSERT_NE(browser, nullptr);
    CFileListView* list = browser->GetFileList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return list->GetModel()->RowOfPath(pictures[2]) >= 0; }));
    // "one" and "three" selected in the file list, which is the active pane.
    QListView* rows = list->GetListView();
    rows->setFocus();
    QItemSelectionModel* selection = rows->selectionModel();
    selection->clearSelection();
    for (const std::string& path : {pictures[0], pictures[2]})
        selection->select(list->GetModel()->index(list->GetModel()->RowOfPath(path), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    browser->SetActivePane(list);

    // Edit > New Slide Show of the browser's menu bar.
    ASSERT_TRUE(
        fw::RunEventLoopUntil([&] { return frame->FindMenuItem(ID_BROWSE_NEW_SLIDE_SHOW) != nullptr; }));
    QMenu* edit = frame->FindPopup("&Edit");
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    QAction* item = frame->FindMenuItem(ID_BROWSE_NEW_SLIDE_SHOW);
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return Jobs(106).size() == 1; }));
    C_MultipleOpenView* view = ViewOf(Jobs(106).front());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_EQ(Rows(view), (Paths{pictures[0], pictures[2]}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(JobsApp, JobFilesOpenInTheTemplateOfTheirOwnJobType) {
    const std::string picture = Picture("shown.bmp");
    const fs::path show = env.Dir("jobs") / "holiday.kzo";
    FileNameList files;
    files.Add(picture);
    // The slide show's settings block follows the list: a file without it is damaged.
    const SlideShowSettings settings;
    ASSERT_EQ(WriteJobFile(show.string(), kJobSlideShow, files,
                           [&settings](CFile& file) { return settings.WriteBlock(file); }),
              42100u);

    // The shell's road (a start with the path, File > Open): the extension's template.
    CDocument* opened = app.OpenDocumentFile(show.string());
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(dynamic_cast<C_SlideShowDoc*>(opened), nullptr);
    C_MultipleOpenView* view = ViewOf(opened);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return !Rows(view).empty(); }, 20000));
    EXPECT_EQ(Rows(view), Paths{picture});
    opened->OnCloseDocument();
    fw::Settle();

    // Through the batch print's template: a slide-show window takes the
    // file and the batch print closes without a word.
    ASSERT_NE(app.GetBatchPrintTemplate()->OpenDocumentFile(show.string()), nullptr);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return Jobs(109).empty() && Jobs(106).size() == 1; }));
    view = ViewOf(Jobs(106).front());
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return !Rows(view).empty(); }, 20000));
    EXPECT_EQ(Rows(view), Paths{picture});
    EXPECT_EQ(Jobs(106).front()->GetPathName(), show.string());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(JobsApp, ARunningJobHoldsItsWindowAndTheMainWindowOpen) {
    std::string top;
    C_MultipleOpenView* view = StartWaitingJob(top);
    ASSERT_NE(view, nullptr);
    CFrameWnd* child = view->GetParentFrame();
    bool asked = false;
    WhenAsked(
        [&](QWidget* ask) {
            EXPECT_TRUE(view->IsJobRunning());
            SendMessage(child, WM_CLOSE);  // the job window's close button
            SendMessage(frame, WM_CLOSE);  // the main window's
            fw::RunEventLoop(30);          // the refusal is posted
            EXPECT_EQ(BoxIds(), (std::vector<UINT>{IDS_EXIT_TASKS, IDS_EXIT_TASKS}));
            EXPECT_EQ(Jobs(109).size(), 1u);
            EXPECT_TRUE(frame->isVisible());
            apptest::Click(ask, IDC_CANCEL);  // "Don't scan any sub-folders"
        },
        &asked);
    ASSERT_TRUE(WaitForJobEnd(view));
    EXPECT_TRUE(asked);
    EXPECT_EQ(Rows(view), Paths{top + "/a.bmp"});
    EXPECT_EQ(frame->GetRunningJobCount(), 0);
    // After the end the job window closes.
    SendMessage(child, WM_CLOSE);
    fw::Settle();
    EXPECT_TRUE(Jobs(109).empty());
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(JobsApp, AJobWhoseThreadHasReturnedHoldsTheWindowsUntilItsViewTookTheEnd) {
    const std::string picture = Picture("p.bmp");
    FileNameList files;
    files.Add(picture);
    C_MultipleOpenView* view = ViewOf(app.NewBatchPrintJob(&files));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsJobRunning());
    // The thread returns and is released, uncounted, before the view has
    // handled any message of the job.
    C_FileJobList* list = view->GetJobList();
    QElapsedTimer timer;
    timer.start();
    while (list->IsRunning() && timer.elapsed() < 20000)
        QThread::msleep(2);
    ASSERT_EQ(list->IsRunning(), 0);
    EXPECT_EQ(frame->GetRunningJobCount(), 0);
    EXPECT_TRUE(view->IsJobRunning());
    SendMessage(frame, WM_CLOSE);  // the main window's close button
    ASSERT_EQ(Jobs(109).size(), 1u);
    SendMessage(view->GetParentFrame(), WM_CLOSE);  // the job window's
    ASSERT_EQ(Jobs(109).size(), 1u);

    ASSERT_TRUE(WaitForJobEnd(view));
    fw::RunEventLoop(30);  // the refusals are posted
    EXPECT_EQ(BoxIds(), (std::vector<UINT>{IDS_EXIT_TASKS, IDS_EXIT_TASKS}));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(Rows(view), Paths{picture});
}

TEST_F(JobsApp, FileCloseMidJobEndsTheWorker) {
    std::string top;
    C_MultipleOpenView* view = StartWaitingJob(top);
    ASSERT_NE(view, nullptr);
    bool asked = false;
    WhenAsked(
        [&](QWidget*) {
            // File > Close from the menu bar while the job waits for its answer.
            QAction* close = frame->FindMenuItem(ID_FILE_CLOSE);
            ASSERT_NE(close, nullptr);
            close->trigger();
            EXPECT_TRUE(Jobs(109).empty());
            if (auto* left = dynamic_cast<CDialog*>(QApplication::activeModalWidget()))
                apptest::Click(left, IDC_CANCEL);
        },
        &asked);
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return asked && !QApplication::activeModalWidget(); }, 20000));
    fw::Settle();
    EXPECT_TRUE(Jobs(109).empty());
    EXPECT_TRUE(boxes.empty());
    // No thread is left counted: the main window closes.
    EXPECT_TRUE(fw::RunEventLoopUntil([&] { return frame->GetRunningJobCount() == 0; }));
}

// The main frame reads the values at its creation, each clamped to 0..2.
// The preview row's Exif information reaches the frame's Exif palette while
// its job view is active (model and title); the job window closed, the
// palette keeps nothing of the list, and the next active view decides again.
TEST_F(JobsApp, AJobViewsPreviewRowFillsTheExifPalette) {
    const fs::path tagged = folder / "tagged.jpg";
    ASSERT_TRUE(exiftest::WriteTaggedJpeg(tagged.string(), "Q700", 16, 12, Qt::darkGreen));
    FileNameList files;
    files.Add(tagged.string());
    files.Add(Picture("plain.bmp"));
    C_MultipleOpenView* view = ViewOf(app.NewSlideShowJob(&files));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForJobEnd(view));
    ASSERT_EQ(frame->GetActiveView(), view);
    C_ExifPaletteWnd* palette = frame->GetExifPalette();
    ASSERT_NE(palette, nullptr);
    palette->show();
    fw::Settle();
    const auto model = [&] {
        const C_ExifRowTable& rows = palette->GetView()->GetRows();
        for (std::size_t i = 0; i < rows.GetCount(); ++i) {
            if (rows.GetRow(i).columns[0] == "Model")
                return rows.GetRow(i).columns[1];
        }
        return std::string();
    };

    C_FileJobList* list = view->GetJobList();
    const int row = Rows(view)[0] == tagged.string() ? 0 : 1;
    list->SelectOnly(row);
    list->SetFocusedRow(row);
    view->GetFormItem(IDC_JOB_PREVIEW)->repaint();
    ASSERT_TRUE(
        fw::RunEventLoopUntil([&] { return palette->windowTitle() == "Exif Information: tagged.jpg"; }));
    EXPECT_EQ(model(), "Q700");
    EXPECT_EQ(palette->GetView()->GetExifInfo(), list->GetExifInfo());
    // The main frame's own update keeps the active job view's row.
    frame->UpdateExifPalette(nullptr);
    EXPECT_EQ(palette->GetView()->GetExifInfo(), list->GetExifInfo());

    view->GetDocument()->OnCloseDocument();
    fw::Settle();
    EXPECT_EQ(AllJobs(), 0u);
    EXPECT_EQ(palette->GetView()->GetExifInfo(), nullptr);
    EXPECT_EQ(palette->GetView()->GetTree()->GetCount(), 0);
}

class JobsAppStoredPreferences : public JobsApp {
protected:
    void BeforeStart() override {
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "ThreadPriority", 7);
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "AutoScan", -3);
    }
};

TEST_F(JobsAppStoredPreferences, ShowAClampedPriorityAndTakeOkOnly) {
    EXPECT_EQ(frame->GetJobThreadPriority(), 2);
    EXPECT_EQ(frame->GetAutoScan(), 0);
    EXPECT_EQ(GetJobHost()->GetAutoScan(), 0);

    QString shown;
    apptest::WhenModal([&](QWidget* dialog) {
        auto* priority = FindDlgItem<QComboBox>(dialog, IDC_MOPREF_PRIORITY);
        ASSERT_NE(priority, nullptr);
        shown = priority->currentText();
        apptest::Click(dialog, IDC_MOPREF_SCAN_NEVER);
        apptest::Click(dialog, IDC_CANCEL);
    });
    QAction* item = frame->FindMenuItem(ID_PREF_MULTIPLE_OPEN);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(shown, "High: greater priority than other tasks");
    EXPECT_EQ(frame->GetAutoScan(), 0);
    EXPECT_EQ(frame->GetAutoBrowse(), 2);

    apptest::WhenModal([&](QWidget* dialog) {
        apptest::Click(dialog, IDC_MOPREF_SCAN_NEVER);
        apptest::Click(dialog, IDC_MOPREF_BROWSE_OPEN);
        apptest::Choose(FindDlgItem<QComboBox>(dialog, IDC_MOPREF_PRIORITY), 0);
        apptest::Click(dialog, IDC_OK);
    });
    item->trigger();
    EXPECT_EQ(frame->GetAutoScan(), 2);
    EXPECT_EQ(frame->GetAutoBrowse(), 0);
    EXPECT_EQ(frame->GetJobThreadPriority(), 0);
}

}  // namespace jobs_app_test
