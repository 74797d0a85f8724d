#pragma once
// What the job views' tests share: a job host that answers as an idle
// application (tests override what they watch), jobs opened through their
// templates in a main window and closed again, and the form's controls by
// their ids through real clicks.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jobs/FileNameList.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"
#include "resources/ids/JobIds.h"

namespace jobtest {

class JobHostStub : public C_JobHost {
public:
    CDocument* OpenTemplateByType(int, FileNameList*) override { return nullptr; }
    CDocument* NewSlideShowJob(FileNameList*) override { return nullptr; }
    BOOL CanStartJob() override { return TRUE; }
    void OnExitBlocked(int) override {}
    void UpdateForActiveView() override {}
    void ActivateViewFrame(CView*) override {}
    int GetAutoScan() override { return autoScan; }
    void OnPrefMultipleOpen() override {}
    CDocument* OpenDocumentFile(const std::string&) override { return nullptr; }
    QMenu* GetFileListMenu() override { return nullptr; }
    QWidget* GetMainWindow() override { return main; }
    QRect GetMdiClientRect() override { return {}; }
    void ClearObjectClipboard() override {}
    void UpdateExifPalette(C_ExifInfo*) override {}

    QWidget* main = nullptr;
    int autoScan = 2;
};

// The strings of a job template whose files end in the extension.
inline std::string JobTemplateStrings(const char* extension = ".job") {
    return std::string("\nJob\nJob\n\n") + extension + "\nQuorvist.Job\nJob";
}

// A job of the template (a new one, or the job file at the path) in a frame
// of the main window; the template joins the list the test closes at its end.
inline CDocument* OpenJob(CMDIFrameWnd& main, std::vector<std::unique_ptr<CDocTemplate>>& templates,
                          UINT templateId, const std::string& path = {},
                          const std::string& strings = JobTemplateStrings()) {
    auto templ = std::make_unique<CDocTemplate>(
        templateId, strings, [] { return std::make_unique<CDocument>(); },
        [] { return new C_MultipleOpenFrame; }, [templateId] { return MakeJobView(templateId); });
    templ->SetMainFrame(&main);
    CDocument* document = templ->OpenDocumentFile(path);
    templates.push_back(std::move(templ));
    return document;
}

// OpenJob's first view as the view class (null when the job did not open).
template <class View>
View* OpenJobView(CMDIFrameWnd& main, std::vector<std::unique_ptr<CDocTemplate>>& templates, UINT templateId,
                  const std::string& path = {}, const std::string& strings = JobTemplateStrings()) {
    CDocument* document = OpenJob(main, templates, templateId, path, strings);
    return document && !document->GetViews().empty() ? dynamic_cast<View*>(document->GetViews().front())
                                                     : nullptr;
}

// Pictures p0.bmp, p1.bmp... (40 x 30, one colour) in the folder, in order.
inline std::vector<std::filesystem::path> WritePictures(const std::filesystem::path& folder, int count) {
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder / ("p" + std::to_string(i) + ".bmp"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString(paths.back().string()), "BMP")) << paths.back();
    }
    return paths;
}

// Closes the templates' documents, lets their windows go and puts the
// previous host back.
inline void CloseJobs(std::vector<std::unique_ptr<CDocTemplate>>& templates, C_JobHost* previousHost) {
    for (auto& templ : templates)
        templ->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    SetJobHost(previousHost);
}

inline bool Enabled(C_MultipleOpenView* view, int id) {
    QWidget* control = view->GetFormItem(id);
    return control && control->isEnabled();
}

inline bool Checked(C_MultipleOpenView* view, int id) {
    auto* button = qobject_cast<QAbstractButton*>(view->GetFormItem(id));
    return button && button->isChecked();
}

// A click near the button's left end, where a check box has its box.
inline void Click(C_MultipleOpenView* view, int id) {
    auto* button = qobject_cast<QAbstractButton*>(view->GetFormItem(id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isVisible()) << id;
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// Until the job has ended and the view has taken its end (UM_JOB_ENDED
// comes after the rows).
inline bool WaitForJobEnd(C_MultipleOpenView* view, int timeoutMs = 20000) {
    return WaitFor([view] { return !view->IsJobRunning() && Enabled(view, IDC_JOB_ADD); }, timeoutMs);
}

// The paths become the view's rows; with `keepSorted` off, in this order.
inline bool ListPaths(C_MultipleOpenView* view, const std::vector<std::filesystem::path>& paths,
                      bool keepSorted = true) {
    FileNameList files;
    if (!keepSorted) {
        view->GetJobList()->SetKeepSorted(0);
        files.SetKeepSorted(0);
    }
    for (const std::filesystem::path& path : paths)
        files.Add(path.string());
    view->AddFiles(&files);
    return WaitFor(
        [&] {
            return !view->IsJobRunning() && Enabled(view, IDC_JOB_ADD) &&
                   view->GetJobList()->GetRowCount() == static_cast<int>(paths.size());
        },
        20000);
}

inline std::vector<std::string> LogLines(C_MultipleOpenView* view) {
    const auto& lines = view->GetJobList()->GetJobLog()->GetLines();
    return {lines.begin(), lines.end()};
}

// Whether a line of the log ends with the text (the log puts the time first).
inline bool HasLineEnding(const std::vector<std::string>& lines, const std::string& end) {
    for (const std::string& line : lines)
        if (line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

// A click on the progress window's Stop! button.
inline void ClickStop(C_MultipleOpenView* view) {
    C_MultiOpenProgressWnd* progress = view->GetProgressWindow();
    ASSERT_NE(progress, nullptr);
    auto* stop = FindDlgItem<QPushButton>(progress, IDC_JOB_STOP);
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
}

// Holds the worker before it reads the file named by the scope until the
// list's stop is requested (at most 30 s).
class HoldAtFile {
public:
    explicit HoldAtFile(std::string path) {
        s_path = std::move(path);
        s_held = false;
        C_FileJobList::SetFileReadHook(&Hook);
    }
    ~HoldAtFile() { C_FileJobList::SetFileReadHook(nullptr); }
    HoldAtFile(const HoldAtFile&) = delete;
    HoldAtFile& operator=(const HoldAtFile&) = delete;
    static bool Held() { return s_held; }
    // Runs the event loop until the worker is held.
    static bool WaitHeld(int timeoutMs = 20000) {
        return WaitFor([] { return Held(); }, timeoutMs);
    }

private:
    static void Hook(C_FileJobList& list, const std::string& path) {
        if (path != s_path)
            return;
        s_held = true;
        QElapsedTimer timer;
        timer.start();
        while (!list.IsStopRequested() && timer.elapsed() < 30000)
            QThread::msleep(2);
    }
    static inline std::string s_path;  // written before the job starts
    static inline std::atomic<bool> s_held{false};
};

}  // namespace jobtest
