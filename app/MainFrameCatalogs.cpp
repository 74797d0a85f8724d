// The main frame and the catalog windows: the workers' step messages and
// the created-file message reach their document here; the catalog view's
// services (full-screen window, status panes, page setup) and its dialogs;
// the catalog status panes.
#include <QCursor>
#include <QPalette>
#include <algorithm>
#include <cstdio>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "browser/ui/CatalogDialogs.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogView.h"
#include "browser/ui/FullScreenWnd.h"
#include "jobs/ui/FormatConversionDlg.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameMessages.h"
#include "resources/Bitmaps.h"

namespace main_frame_catalogs {

// The catalog template's documents (none without an application).
std::vector<CDocument*> CatalogDocuments() {
    CQuorvistApp* app = GetApp();
    CDocTemplate* catalogs = app ? app->GetCatalogTemplate() : nullptr;
    return catalogs ? catalogs->GetDocuments() : std::vector<CDocument*>{};
}

// A brush with style NoBrush carries no usable colour, so the given role of the application's
// default palette is used. Alpha is dropped, as COLORREF holds just red, green and blue.
COLORREF ColorOf(const QBrush& brush, QPalette::ColorRole fallback) {
    const QColor color = brush.style() == Qt::NoBrush ? QPalette().color(fallback) : brush.color();
    return RGB(color.red(), color.green(), color.blue());
}

// What the catalog view asks of the main frame.
class FrameCatalogHost : public C_CatalogHost {
public:
    explicit FrameCatalogHost(CMainFrame* frame) : m_pFrame(frame) {}

    BOOL OpenFullScreenPreview(C_BrowseView* view) override { return m_pFrame->OpenFullScreenPreview(view); }
    C_FullScreenWnd* GetFullScreenWnd() override { return m_pFrame->GetFullScreenWnd(); }
    void LeaveFullScreen() override { m_pFrame->LeaveFullScreen(); }
    void UpdateCatalogStatus(C_BrowseView* view) override { m_pFrame->UpdateCatalogStatus(view); }
    void OnCatalogMouseMove(C_BrowseView* view) override { m_pFrame->OnCatalogMouseMove(view); }
    // The leading :: is needed: without it the name would find this member first and the call
    // would recurse without end.
    int RunPageSetupDialog(C_BrowseView* view) override { return ::RunPageSetupDialog(view); }
    COLORREF GetFaceColor() override { return ColorOf(m_pFrame->GetButtonFaceBrush(), QPalette::Button); }
    COLORREF GetShadowColor() override { return ColorOf(m_pFrame->GetButtonShadowBrush(), QPalette::Dark); }

private:
    CMainFrame* m_pFrame;  // owns this
};

// The format may use up to two %ld and nothing else, since both values are passed as long. An
// unused second value is ignored, and text beyond 63 characters is cut off.
std::string Printf(const char* format, long first, long second) {
    char text[64];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

}  // namespace main_frame_catalogs

using namespace main_frame_catalogs;

void CMainFrame::InstallCatalogHost() {
    // Without normal mode neither the host nor the dialogs are installed.
    if (!m_bNormalMode)
        return;
    m_pCatalogHost = std::make_unique<FrameCatalogHost>(this);
    SetCatalogHost(m_pCatalogHost.get());
    InstallCatalogViewDialogs();
    InstallCatalogDialogs();
    InstallFormatConversionDialog();
}

void CMainFrame::RemoveCatalogHost() {
    if (m_pCatalogHost && GetCatalogHost() == m_pCatalogHost.get())
        SetCatalogHost(nullptr);
    // The dialogs are withdrawn whether or not the registered host was this frame's.
    RemoveCatalogViewDialogs();
    RemoveCatalogDialogs();
}

C_BrowseView* CMainFrame::GetActiveBrowseView() const {
    return dynamic_cast<C_BrowseView*>(GetActiveView());
}

// ---- The full-screen catalog window ----

C_FullScreenWnd* CMainFrame::GetFullScreenWnd() const {
    // The cast is unchecked, so nothing but a C_FullScreenWnd may be stored in m_pFullScreenWnd.
    return static_cast<C_FullScreenWnd*>(m_pFullScreenWnd.data());
}

BOOL CMainFrame::OpenFullScreenPreview(CView* view) {
    if (m_bFullScreen && m_pFullScreenWnd)
        return FALSE;
    // The flag is set but the window is already gone. LeaveFullScreen gets the chance to reset the
    // state, and if the flag stays set no second window is opened.
    if (m_bFullScreen) {
        LeaveFullScreen();
        if (m_bFullScreen)
            return FALSE;
    }
    // Becomes null when the view is not a C_BrowseView; the window is opened all the same.
    m_pFullScreenView = dynamic_cast<C_BrowseView*>(view);
    auto* window = new C_FullScreenWnd(this);
    // The member takes the window only once creation has succeeded. A failed window is deleted
    // here, and the flag below follows from the member, so the two agree.
    if (window->CreateFullScreen())
        m_pFullScreenWnd = window;
    else
        delete window;
    m_bFullScreen = m_pFullScreenWnd != nullptr;
    return m_bFullScreen ? TRUE : FALSE;
}

// ---- Status panes ----

void CMainFrame::UpdateCatalogStatus(C_BrowseView* view) {
    RefreshStatusPanes(view);
}

void CMainFrame::OnCatalogMouseMove(C_BrowseView* view) {
    RefreshStatusPanes(view);
}

void CMainFrame::PaintCatalogPanes(C_BrowseView* view) {
    constexpr int kFilePane = 1;
    constexpr int kSizePane = 2;
    constexpr int kRecordPane = 3;
    // Other indicator sets use the panes differently, so nothing may be painted into them from
    // here.
    if (m_nIndicatorSet != 103)
        return;
    if (!view)
        view = GetActiveBrowseView();
    // The texts start empty and all three panes are painted at the end in any case. With no
    // catalog or no record under the pointer this wipes what the panes showed before.
    std::string file, size, record;
    C_BrowseDoc* catalog = view ? view->GetDocument() : nullptr;
    if (catalog) {
        const QPoint at = view->mapFromGlobal(QCursor::pos());
        int count = 0;
        // The index counts from 0 and is negative when there is no record at that point; the call
        // also fills in the count.
        const int index = view->GetRecordIndexAt(at.x(), at.y(), &count);
        if (index >= 0) {
            catalog->GetRecordFullPath(index, file);
            int width = 0, height = 0;
            if (view->GetRecordSizeAt(at.x(), at.y(), width, height))
                size = Printf("%ld,%ld", width, height);
            // Records count from 1; the page is shown once there is more than one.
            const int perPage = std::max(1, view->GetRecordsPerPage());
            // With 6 records per page and 20 in all, index 13 is on page 13 / 6 = 2 and shows as
            // "3:14". With 5 records in all, index 3 shows as "4". The lower limit of 1 above
            // prevents a division by zero.
            const int page = index / perPage;
            record = count > perPage ? Printf("%ld:%ld", page + 1, index + 1) : Printf("%ld", index + 1, 0);
        }
    }
    const QImage fileIcon = GetOptionBitmap(IDB_STATUS_FILE);
    PaintStatusPaneEllipsis(kFilePane, &fileIcon, file);
    const QImage sizeIcon = GetOptionBitmap(IDB_STATUS_SIZE);
    PaintStatusPane(kSizePane, &sizeIcon, size);
    const QImage pageIcon = GetOptionBitmap(IDB_STATUS_PAGE);
    PaintStatusPane(kRecordPane, &pageIcon, record);
}

// Ties the three catalog messages to this frame; each handler finds its document through the
// message's parameters.
void CMainFrame::RegisterCatalogHandlers() {
    SetMessageHandler(this, UM_CATALOG_STEP, [this](WPARAM w, LPARAM l) { return OnCatalogStep(w, l); });
    SetMessageHandler(this, UM_CATALOG_CONVERT_STEP,
                      [this](WPARAM w, LPARAM l) { return OnCatalogConvertStep(w, l); });
    SetMessageHandler(this, UM_CATALOG_DEFERRED,
                      [this](WPARAM w, LPARAM l) { return OnCatalogCreated(w, l); });
}

// WPARAM carries the address of the worker's block, which must stay alive until this returns. A
// missing block or document is ignored, and the result is 0 either way.
LRESULT CMainFrame::OnCatalogStep(WPARAM wParam, LPARAM) {
    auto* block = reinterpret_cast<CatalogWorkerBlock*>(wParam);
    if (block && block->document)
        block->document->OnCatalogStep(block);
    return 0;
}

LRESULT CMainFrame::OnCatalogConvertStep(WPARAM wParam, LPARAM) {
    // The cast is unchecked: this message has to carry a CatalogConvertBlock, not the block of the
    // catalog step.
    auto* block = reinterpret_cast<CatalogConvertBlock*>(wParam);
    if (block && block->document)
        block->document->OnConversionStep(block);
    return 0;
}

LRESULT CMainFrame::OnCatalogCreated(WPARAM, LPARAM lParam) {
    // Posted: a failing road may have closed the document since.
    const std::vector<CDocument*> documents = CatalogDocuments();
    // The pointer may be stale, so it is merely compared with the open documents and not
    // dereferenced until it is found among them. Without an application the list is empty and the
    // message is dropped.
    auto* posted = reinterpret_cast<CDocument*>(lParam);
    if (std::find(documents.begin(), documents.end(), posted) == documents.end())
        return 0;
    if (auto* catalog = dynamic_cast<C_BrowseDoc*>(posted))
        catalog->SetPathName(catalog->GetCatalogPath(), false);
    return 0;
}
