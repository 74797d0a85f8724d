// The main frame and the browser windows: the services their panes take
// (C_BrowserHost), the menu bar while a browser or a catalog window is
// active, and the questions the rest of the program asks about browsers.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/CatalogFrame.h"
#include "browser/ui/ExifPaletteWnd.h"
#include "jobs/ui/EditorChild.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "resources/Menus.h"

namespace main_frame_browser {

// Most calls go straight to the frame's method of the same name. Opening a document goes through
// the application instead, and activating a window starts from the view itself. The frame must
// outlive this object, because m_pFrame is used without a check.
class FrameBrowserHost : public C_BrowserHost {
public:
    explicit FrameBrowserHost(CMainFrame* frame) : m_pFrame(frame) {}

    void GetBrowseDefaultFolder(std::string& folder) override { m_pFrame->GetBrowseDefaultFolder(folder); }
    void SetBrowseDefaultFolder(const std::string& folder) override {
        m_pFrame->SetBrowseDefaultFolder(folder);
    }
    int GetBrowseView() override { return m_pFrame->GetBrowseView(); }
    void SetBrowseView(int mode) override { m_pFrame->SetBrowseView(mode); }
    int GetBrowseOrder() override { return m_pFrame->GetBrowseOrder(); }
    void SetBrowseOrder(int key) override { m_pFrame->SetBrowseOrder(key); }
    int GetBrowseAscending() override { return m_pFrame->GetBrowseAscending(); }
    void SetBrowseAscending(int ascending) override { m_pFrame->SetBrowseAscending(ascending); }
    void UpdateForActiveView() override { m_pFrame->UpdateForActiveView(); }
    void ShowExifInfo(C_ExifInfo* exif) override { m_pFrame->ShowExifInfo(exif); }
    QMenu* GetFolderTreeMenu() override { return m_pFrame->GetFolderTreeMenu(); }
    QMenu* GetFileListViewMenu() override { return m_pFrame->GetFileListViewMenu(); }
    QWidget* GetMainWindow() override { return m_pFrame; }
    SlideShowSettings* GetFullScreenSettings() override { return m_pFrame->GetFullScreenSettings(); }
    int GetAutoScan() override { return m_pFrame->GetAutoScan(); }
    void SetAutoScan(int value) override { m_pFrame->SetAutoScan(value); }
    // Gives null when there is no application object, so a caller has to test the result.
    CDocument* OpenDocumentFile(const std::string& path) override {
        CWinApp* app = AfxGetApp();
        return app ? app->OpenDocumentFile(path) : nullptr;
    }
    void ActivateViewFrame(CView* view) override {
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        // The cast also takes the null frame of a null view, and a parent that is no MDI child
        // fails it; in both cases nothing is activated.
        if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
            child->MDIActivate();
    }
    CDocument* OpenTemplateByType(int type, FileNameList* files) override {
        CQuorvistApp* app = GetApp();
        return app ? app->OpenTemplateByType(type, files) : nullptr;
    }

private:
    CMainFrame* m_pFrame;  // owns this
};

class FrameExifPaletteHost : public C_ExifPaletteHost {
public:
    explicit FrameExifPaletteHost(CMainFrame* frame) : m_pFrame(frame) {}

    void HideExifPalettePref() override { m_pFrame->HideExifPalettePref(); }
    void ForgetExifPalette() override { m_pFrame->ForgetExifPalette(); }

private:
    CMainFrame* m_pFrame;  // owns this
};

}  // namespace main_frame_browser

void CMainFrame::InstallBrowserHost() {
    // Outside normal mode no host is created or registered, so RemoveBrowserHost then finds
    // m_pBrowserHost empty and does nothing.
    if (!m_bNormalMode)
        return;
    m_pBrowserHost = std::make_unique<main_frame_browser::FrameBrowserHost>(this);
    SetBrowserHost(m_pBrowserHost.get());
}

void CMainFrame::RemoveBrowserHost() {
    // The registered host is cleared only if it is this frame's own, so a host registered by
    // someone else stays in place.
    if (m_pBrowserHost && GetBrowserHost() == m_pBrowserHost.get())
        SetBrowserHost(nullptr);
}

int CMainFrame::IsBrowserOpen() {
    auto* app = dynamic_cast<CQuorvistApp*>(AfxGetApp());
    CDocTemplate* browser = app ? app->GetBrowserTemplate() : nullptr;
    return browser && browser->GetFirstDocument() ? 1 : 0;
}

void CMainFrame::ShowExifInfo(C_ExifInfo* exif) {
    SetExifInfo(exif);
}

void CMainFrame::SetExifInfo(C_ExifInfo* exif) {
    if (C_ExifPaletteWnd* palette = GetExifPalette())
        palette->SetExifInfo(exif);
}

int CMainFrame::CreateExifPalette() {
    if (!m_pExifPaletteHost)
        m_pExifPaletteHost = std::make_unique<main_frame_browser::FrameExifPaletteHost>(this);
    // Registered before the palette is constructed, so the host is already there for whatever the
    // palette asks of it. The host object is kept and reused when the palette is created again.
    SetExifPaletteHost(m_pExifPaletteHost.get());
    // A child of the frame: it goes with the frame's window at the latest.
    auto* palette = new C_ExifPaletteWnd(this);
    m_pExifPalette = palette;
    return m_pExifPalette ? 0 : -1;
}

void CMainFrame::InitExifPalette(int show) {
    C_ExifPaletteWnd* palette = GetExifPalette();
    if (!palette)
        return;
    // The palette's content is prepared even if it stays hidden. Showing it needs both the
    // m_viewExifPalette setting and a show value other than SW_HIDE.
    palette->InitialUpdate();
    if (m_viewExifPalette && show != SW_HIDE) {
        // Has to be set before show(), otherwise the palette could take the activation from the
        // frame at start.
        palette->setAttribute(Qt::WA_ShowWithoutActivating);
        palette->show();
    }
}

C_ExifPaletteWnd* CMainFrame::GetExifPalette() const {
    return dynamic_cast<C_ExifPaletteWnd*>(m_pExifPalette.data());
}

void CMainFrame::RemoveExifPaletteHost() {
    if (m_pExifPaletteHost && GetExifPaletteHost() == m_pExifPaletteHost.get())
        SetExifPaletteHost(nullptr);
}

// The active MDI child wins. Failing that, the search climbs from the focus widget to the nearest
// CFrameWnd and ends there whatever its kind, so focus inside another frame gives null even if a
// browser frame lies further up.
CKZBrowseFrame* CMainFrame::GetMenuBrowseFrame() const {
    if (auto* frame = dynamic_cast<CKZBrowseFrame*>(MDIGetActive()))
        return frame;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(w))
            return dynamic_cast<CKZBrowseFrame*>(frame);
    }
    return nullptr;
}

void CMainFrame::OnInitMenuPopup(QMenu* menu) {
    // A browser prepares the menus of the bar for its own panes first.
    if (menu && menu->parentWidget() == menuBar()) {
        if (CKZBrowseFrame* browser = GetMenuBrowseFrame())
            browser->PrepareMenuState(menu);
    }
    CMDIFrameWnd::OnInitMenuPopup(menu);
}

// Picks the menu resource by the type of the activated child. A null child fails all the casts and
// so gets IDR_MAINFRAME.
void CMainFrame::SwitchMainMenu(CMDIChildWnd* child) {
    if (!m_bNormalMode)
        return;
    UINT wanted = IDR_MAINFRAME;
    if (dynamic_cast<CKZBrowseFrame*>(child)) {
        wanted = IDR_BROWSER_TYPE;
    } else if (dynamic_cast<C_BrowseChild*>(child)) {
        wanted = IDR_CATALOG_TYPE;
    } else if (dynamic_cast<C_MultipleOpenFrame*>(child) || dynamic_cast<C_EditorChild*>(child)) {
        // A job or web page window shows its template's menu (the main one
        // while its job has none).
        CDocument* document = child->GetActiveDocument();
        CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
        // A template whose id has no menu resource keeps the main menu, so LoadMenu is not asked
        // for a missing one.
        if (docTemplate && FindMenuResource(docTemplate->GetResourceId()))
            wanted = docTemplate->GetResourceId();
    }
    if (wanted == m_nMainMenuId)
        return;
    // Stored at once, while the rebuild waits for the event loop. The queued call reads this
    // member when it runs, so going from main to browser to catalog in one go queues two rebuilds
    // and both load the catalog menu.
    m_nMainMenuId = wanted;
    // Later: the activation may come from an item of the bar being rebuilt
    // (the Window menu's list).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The old menus are collected before LoadMenu adds new ones, so the two sets can't be
            // mixed up. They are deleted only if loading succeeds, and through deleteLater, since
            // one of them may still be handling an event. Submenus are not direct children of the
            // bar and are not listed.
            QList<QMenu*> old = menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
            if (LoadMenu(m_nMainMenuId)) {
                for (QMenu* menu : old)
                    menu->deleteLater();
            }
        },
        Qt::QueuedConnection);
}
