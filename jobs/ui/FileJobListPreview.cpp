// C_FileJobList: the preview pane beside the list, the Exif information of
// its row, and the full-screen preview over the rows (stepped through, or as
// a slide show with a job's settings).
#include <QPointer>

#include "browser/exif/ExifInfo.h"
#include "browser/ui/FullPreviewWnd.h"
#include "common/ui/DrawingHelpers.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "jobs/SlideShowSettings.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/Window.h"
#include "resources/ids/FullPreviewIds.h"
#include "resources/ids/JobIds.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace file_job_list_preview {

// Set while a row is being loaded into a pane; a nested load is dropped.
bool g_bLoading = false;

}  // namespace file_job_list_preview

void C_FileJobList::InstallPreviewHandlers() {
    SetMessageHandler(this, WM_PREVIEW_NAVIGATE,
                      [this](WPARAM command, LPARAM lParam) { return OnPreviewCommand(command, lParam); });
}

C_ExifInfo* C_FileJobList::GetExifInfo() const {
    return m_pExif.get();
}

void C_FileJobList::FreePreviewImage() {
    if (m_pScratch->GetLayerCount() == 0)
        return;
    if (C_Image* image = m_pScratch->GetActiveLayerImage())
        image->Free();
}

void C_FileJobList::LoadPreview(int row) {
    using file_job_list_preview::g_bLoading;
    if (!m_bPreviewEnabled) {
        m_nPreviewRow = -1;
        FreePreviewImage();
        return;
    }
    if (row == m_nPreviewRow || g_bLoading)
        return;
    g_bLoading = true;
    m_nPreviewRow = row;
    // A row without record or a file that does not open leaves no layer image: the empty frame.
    if (const FileItemRecord* record = GetRecord(row))
        m_pScratch->OpenStoredImageScaled(record->fullPath, record->pageIndex, m_previewRect.width(),
                                          m_previewRect.height());
    else
        FreePreviewImage();
    m_pExif->TakeFrom(m_pScratch->GetExifInfo());
    if (C_JobHost* host = GetJobHost())
        host->UpdateExifPalette(m_pExif.get());
    g_bLoading = false;
}

void C_FileJobList::DrawPreview(CDC* dc) {
    // A running job's worker owns the scratch image: the pane neither loads nor frees it then.
    const bool jobRuns = IsRunning();
    if (!jobRuns) {
        const int focused = GetFocusedRow();
        if (focused < 0) {
            m_nPreviewRow = -1;
            FreePreviewImage();
        } else {
            LoadPreview(focused);
        }
    }
    if (m_pPreviewWindow) {
        const C_Image* image =
            !jobRuns && m_pScratch->GetLayerCount() > 0 ? m_pScratch->GetActiveLayerImage() : nullptr;
        if (!image || !image->IsValid() || !image->DrawInWindow(m_pPreviewWindow, dc))
            DrawPushButtonFrame(m_pPreviewWindow, dc, false, nullptr);
    }
    PostMessage(m_pParentView, UM_PREVIEW_DRAWN, 0, 0);
}

// ---- The full-screen preview ----

void C_FileJobList::DestroyFullPreview() {
    m_nFullPreviewPos = -1;
    if (C_FullPreviewWnd* window = m_pFullPreview.data()) {
        m_pFullPreview.clear();
        QObject::disconnect(window, &QObject::destroyed, this, nullptr);
        delete window;
    }
}

void C_FileJobList::EnableParentView(BOOL enable) {
    if (auto* view = dynamic_cast<C_MultipleOpenView*>(m_pParentView))
        view->EnableControls(enable);
}

C_FullPreviewWnd* C_FileJobList::GetFullPreview() const {
    return m_pFullPreview.data();
}

bool C_FileJobList::OpenFullPreview() {
    CloseFullPreview();
    const int count = GetRowCount();
    if (count == 0)
        return false;
    auto* window = new C_FullPreviewWnd;
    if (!window->Create(this, count)) {
        delete window;
        return false;
    }
    m_pFullPreview = window;
    // A window closed by other means than its owner still gives the view back.
    QObject::connect(window, &QObject::destroyed, this, [this] {
        // The pointer still names the window's QObject part here: forget it first.
        m_pFullPreview.clear();
        m_nFullPreviewPos = -1;
        EnableParentView(TRUE);
    });
    return true;
}

void C_FileJobList::PreviewFullScreen() {
    if (!OpenFullPreview())
        return;
    const int focused = GetFocusedRow();
    const int start = focused >= 0 ? focused : 0;
    m_nFullPreviewPos = m_pFullPreview->FindOrderPos(start);
    if (const FileItemRecord* record = GetRecord(start))
        m_pFullPreview->ShowFile(*record);
    EnableParentView(FALSE);
}

void C_FileJobList::PreviewSlideShow(SlideShowSettings* settings) {
    if (!OpenFullPreview())
        return;
    // The show starts at its first position once the window's "first" arrives.
    m_pFullPreview->SetSource(settings);
    m_nFullPreviewPos = 0;
    EnableParentView(FALSE);
}

void C_FileJobList::CloseFullPreview() {
    m_nFullPreviewPos = -1;
    C_FullPreviewWnd* window = m_pFullPreview.data();
    if (!window)
        return;
    m_pFullPreview.clear();
    QObject::disconnect(window, &QObject::destroyed, this, nullptr);
    window->close();  // deletes itself
    EnableParentView(TRUE);
}

void C_FileJobList::ShowScreenSaverView() {
    CloseFullPreview();
    const int count = GetRowCount();
    if (count == 0)
        return;
    // A saver still showing the list goes before the list changes under it.
    DestroyScreenSaver();
    m_screenSaverList.RemoveAll();
    for (int row = 0; row < count; ++row) {
        const FileItemRecord* record = GetRecord(row);
        if (!record)
            continue;
        const int index = m_screenSaverList.Add(record->fullPath);
        if (index < 0)
            break;
        m_screenSaverList.SetInfoAt(index, std::make_unique<FileItemRecord>(*record));
    }
    auto* saver = new C_ScreenSaverWnd(TRUE, &m_screenSaverList, nullptr);  // deletes itself
    if (!saver->CreateFullScreen()) {
        delete saver;
        return;
    }
    m_pScreenSaver = saver;
}

void C_FileJobList::DestroyScreenSaver() {
    delete m_pScreenSaver.data();
}

LRESULT C_FileJobList::OnPreviewCommand(WPARAM command, LPARAM) {
    C_FullPreviewWnd* window = m_pFullPreview.data();
    if (!window)
        return 0;
    const int count = GetRowCount();
    if (command == PREVIEW_NAV_CLOSE || count == 0 || m_nFullPreviewPos < 0) {
        CloseFullPreview();
        return 0;
    }
    int position = m_nFullPreviewPos + 1;
    if (command == PREVIEW_NAV_PREVIOUS)
        position = m_nFullPreviewPos - 1;
    else if (command == PREVIEW_NAV_FIRST)
        position = 0;
    else if (command == PREVIEW_NAV_LAST)
        position = count - 1;
    if (position < 0 || position >= count) {
        const SlideShowSettings* source = window->GetSource();
        if (window->HasSource() && source && !source->autoRepeat) {
            CloseFullPreview();
            return 0;
        }
        position = position < 0 ? count - 1 : 0;
    }
    m_nFullPreviewPos = position;
    const int row = window->GetFileIndex(position);
    if (row >= 0 && row < count) {
        SelectOnly(row);
        SetFocusedRow(row);
        scrollTo(m_pModel->index(row, 0));
    }
    const int focused = GetFocusedRow();
    const FileItemRecord* record = focused >= 0 ? GetRecord(focused) : nullptr;
    if (!record) {
        CloseFullPreview();
        return 0;
    }
    window->ShowFile(*record);
    return 0;
}
