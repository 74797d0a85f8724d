// The main frame and the Multiple Open jobs: the services the job windows
// take (C_JobHost), File > Multiple Open, the Multiple Open preferences and
// the job log's clipboard copy.
#include <QMdiArea>
#include <QRect>
#include <algorithm>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "browser/ui/ExifPaletteWnd.h"
#include "jobs/JobLog.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultipleOpenPrefsDlg.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/JobIds.h"

namespace main_frame_jobs {

// Gives the job windows what they need from the main program without their knowing the frame's
// class. Requests to open documents go to the application, looked up on each call, and the rest go
// to the frame. InstallJobHost creates and publishes the object, and RemoveJobHost withdraws it.
class FrameJobHost : public C_JobHost {
public:
    explicit FrameJobHost(CMainFrame* frame) : m_pFrame(frame) {}

    CDocument* OpenTemplateByType(int templateId, FileNameList* files) override {
        // Without an application the result is a null document, as in the other two methods that
        // open one, so job windows have to test what they get.
        CQuorvistApp* app = GetApp();
        return app ? app->OpenTemplateByType(templateId, files) : nullptr;
    }
    CDocument* NewSlideShowJob(FileNameList* files) override {
        CQuorvistApp* app = GetApp();
        return app ? app->NewSlideShowJob(files) : nullptr;
    }
    BOOL CanStartJob() override { return m_pFrame->CanStartJob(); }
    void OnExitBlocked(int reason) override { m_pFrame->OnExitBlocked(static_cast<WPARAM>(reason), 0); }
    void UpdateForActiveView() override { m_pFrame->UpdateForActiveView(); }
    void ActivateViewFrame(CView* view) override { m_pFrame->ActivateViewFrame(view); }
    int GetAutoScan() override { return m_pFrame->GetAutoScan(); }
    void OnPrefMultipleOpen() override { m_pFrame->OnPrefMultipleOpen(); }
    void EditButtonizeDefaults() override { m_pFrame->EditButtonizeDefaults(); }
    CDocument* OpenDocumentFile(const std::string& path) override {
        CWinApp* app = AfxGetApp();
        return app ? app->OpenDocumentFile(path) : nullptr;
    }
    QMenu* GetFileListMenu() override { return m_pFrame->GetFileListMenu(); }
    QMenu* GetPageContextMenu(UINT menuId) override {
        // Only these two menu ids are known. Any other gives null, which the caller must check
        // before showing a menu.
        if (menuId == IDR_INDEX_PAGE)
            return m_pFrame->GetIndexPageMenu();
        if (menuId == IDR_IMAGE_PAGES)
            return m_pFrame->GetImagePagesMenu();
        return nullptr;
    }
    QWidget* GetMainWindow() override { return m_pFrame; }
    QRect GetMdiClientRect() override { return m_pFrame->GetMdiClientRect(); }
    void ClearObjectClipboard() override { m_pFrame->ClearObjectClipboard(); }
    C_PrinterSetup* GetPrinterSetup() override { return m_pFrame->GetPrinterSetup(); }
    bool GetButtonizeOptions(ButtonizeSettings& options) override {
        // The frame's method reports no result, so this one answers true every time.
        m_pFrame->GetButtonizeOptions(options);
        return true;
    }
    int GetGradientCount() override {
        int count = 0, index = 0;
        m_pFrame->GetGradients(true, count, index);
        return count;
    }
    bool GetGradientStops(int gradient, C_GradientStops& colorStops, C_GradientStops& opacityStops) override {
        int count = 0, index = 0;
        // The array and its count are fetched afresh, because a count obtained earlier from
        // GetGradientCount may be out of date. With 12 gradients the valid numbers are 0 to 11; 12
        // and -1 return false and leave both outputs untouched.
        const C_GradientModel* gradients = m_pFrame->GetGradients(true, count, index);
        if (gradients == nullptr || gradient < 0 || gradient >= count)
            return false;
        colorStops.Copy(gradients[gradient].colorStops);
        opacityStops.Copy(gradients[gradient].opacityStops);
        return true;
    }
    void ShowFileInViewer(const std::string& path) override { m_pFrame->ShowFileInViewer(path); }
    // The palette follows the active view, which may be another window's.
    void UpdateExifPalette(C_ExifInfo*) override { m_pFrame->UpdateExifPalette(nullptr); }
    void ForgetExifInfo(C_ExifInfo* exif) override {
        C_ExifPaletteWnd* palette = m_pFrame->GetExifPalette();
        C_ExifPaletteView* view = palette ? palette->GetView() : nullptr;
        // The palette is cleared only if it shows this very record, compared by address; otherwise
        // it keeps what it shows. The test of exif stops a null argument from matching a palette
        // that is already empty.
        if (view && exif && view->GetExifInfo() == exif)
            palette->SetExifInfo(nullptr);
    }

private:
    CMainFrame* m_pFrame;  // owns this
};

}  // namespace main_frame_jobs

void CMainFrame::RegisterJobCommands() {
    // A new, empty job of the kind: each opener asks about a browser window first.
    OnCommandId(ID_FILE_MULTIPLE_CONTACT_SHEET, [] {
        if (CQuorvistApp* app = GetApp())
            app->NewContactSheetJob(nullptr);
    });
    OnCommandId(ID_FILE_MULTIPLE_SLIDE_SHOW, [] {
        if (CQuorvistApp* app = GetApp())
            app->NewSlideShowJob(nullptr);
    });
    OnCommandId(ID_FILE_MULTIPLE_WEB_GALLERY, [] {
        if (CQuorvistApp* app = GetApp())
            app->NewWebGalleryJob(nullptr);
    });
    OnCommandId(ID_FILE_MULTIPLE_BATCH_PRINT, [] {
        if (CQuorvistApp* app = GetApp())
            app->NewBatchPrintJob(nullptr);
    });
    OnCommandId(ID_PREF_MULTIPLE_OPEN, [this] { OnPrefMultipleOpen(); });
}

void CMainFrame::InstallJobHost() {
    // Outside normal mode no host is created, m_pJobHost stays empty and RemoveJobHost then has
    // nothing to do.
    if (!m_bNormalMode)
        return;
    m_pJobHost = std::make_unique<main_frame_jobs::FrameJobHost>(this);
    SetJobHost(m_pJobHost.get());
    // The log's clipboard copy empties the system clipboard: our private
    // object clipboard goes with it.
    JobLog::SetClipboardHook([this] { ClearObjectClipboard(); });
}

void CMainFrame::RemoveJobHost() {
    // Withdraws only the host this frame installed. If another has taken its place, both that host
    // and the clipboard hook stay. The object itself is kept in m_pJobHost.
    if (!m_pJobHost || GetJobHost() != m_pJobHost.get())
        return;
    SetJobHost(nullptr);
    // The hook captures the frame, so it must be gone before the frame is destroyed.
    JobLog::SetClipboardHook(nullptr);
}

void CMainFrame::OnPrefMultipleOpen() {
    C_MultipleOpenPrefsDlg dialog(this);
    dialog.SetValues(m_autoBrowse, m_autoScan, m_threadPriority);
    // The marquee is switched off while the dialog is open and on again right after it, before the
    // answer is tested, so that cancelling restores it too.
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    EnableMarquee(1);
    if (answer != IDOK)
        return;
    // The locals start with the current settings, so a value that GetValues leaves alone stays as
    // it was.
    int autoBrowse = m_autoBrowse, autoScan = m_autoScan, priority = m_threadPriority;
    dialog.GetValues(&autoBrowse, &autoScan, &priority);
    // Each setting has three choices, 0 to 2, and anything outside is pulled to the nearer end: 3
    // becomes 2 and -1 becomes 0.
    m_autoBrowse = std::clamp(autoBrowse, 0, 2);
    m_autoScan = std::clamp(autoScan, 0, 2);
    m_threadPriority = std::clamp(priority, 0, 2);
}

BOOL CMainFrame::CanStartJob() {
    return IsIdle();
}

QRect CMainFrame::GetMdiClientRect() const {
    QMdiArea* area = GetMdiArea();
    if (!area)
        return {};
    // The viewport is the area inside the scroll bars, and its corner is converted to screen
    // coordinates. A viewport of 800 by 600 whose corner is at (200, 150) on screen gives
    // QRect(200, 150, 800, 600). Without an MDI area the result is an empty rectangle.
    QWidget* client = area->viewport();
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}
