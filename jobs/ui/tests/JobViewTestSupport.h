#pragma once
// What the job views' tests share: a job host that answers as an idle
// application (tests override what they watch), jobs opened through their
// templates in a main window and closed again, and the form's controls by
// their ids through real clicks.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jobs/FileNameList.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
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

}  // namespace jobtest
