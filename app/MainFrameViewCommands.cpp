// CMainFrame: the View menu's bar and palette commands, Hide Tools, Full
// Screen, and the rules that show or hide the floating palettes.
#include <QDockWidget>
#include <QThread>
#include <QToolBar>
#include <array>

#include "app/MainFrame.h"
#include "browser/ui/ExifPaletteWnd.h"
#include "common/Placement.h"
#include "document/ImageLayer.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "document/ui/LayerPalette.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageDoc.h"

namespace {

// The bars Hide Tools and Dock All go through, with the side each docks at
// (the status bar is never docked).
struct BarSide {
    UINT id;
    Qt::ToolBarArea side;
};
constexpr std::array<BarSide, 5> kBars{{{ID_VIEW_TOOLBAR, Qt::TopToolBarArea},
                                        {ID_VIEW_DRAW_BAR, Qt::LeftToolBarArea},
                                        {ID_VIEW_COLOR_BAR, Qt::RightToolBarArea},
                                        {AFX_IDW_STATUS_BAR, Qt::NoToolBarArea},
                                        {ID_VIEW_DRAW_OPTIONS, Qt::BottomToolBarArea}}};

// What Hide Tools remembers, for the whole process.
std::array<bool, 5> g_barsShown{};
// Undo, brush, plug-in, Exif, layer.
std::array<bool, 5> g_palettesShown{};
bool g_wasMaximized = false;
bool g_updatingPalettes = false;

Qt::DockWidgetArea DockAreaOf(Qt::ToolBarArea side) {
    switch (side) {
        case Qt::TopToolBarArea:
            return Qt::TopDockWidgetArea;
        case Qt::LeftToolBarArea:
            return Qt::LeftDockWidgetArea;
        case Qt::RightToolBarArea:
            return Qt::RightDockWidgetArea;
        default:
            return Qt::BottomDockWidgetArea;
    }
}

bool IsShown(const QWidget* palette) {
    return palette && palette->isVisible();
}

// SW_SHOWNA: shown, the active window stays active.
void ShowNoActivate(QWidget* palette) {
    if (!palette)
        return;
    palette->setAttribute(Qt::WA_ShowWithoutActivating);
    palette->show();
}

void HidePalette(QWidget* palette) {
    if (palette)
        palette->hide();
}

}  // namespace

QWidget* CMainFrame::FindBar(UINT barId) const {
    return findChild<QWidget*>(QString::number(barId), Qt::FindDirectChildrenOnly);
}

BOOL CMainFrame::IsImageViewActive() const {
    return GetActiveImageViewAccess() ? TRUE : FALSE;
}

void CMainFrame::InstallViewCommands() {
    for (UINT id : {ID_VIEW_TOOLBAR, ID_VIEW_DRAW_BAR, ID_VIEW_COLOR_BAR, ID_VIEW_DRAW_OPTIONS}) {
        OnCommandId(id, [this, id] {
            if (QWidget* bar = FindBar(id))
                bar->setVisible(bar->isHidden());
        });
        OnUpdateCommandUI(id, [this, id](CCmdUI* ui) {
            // Without the bar nothing else handles the command: it is disabled.
            QWidget* bar = FindBar(id);
            ui->Enable(bar != nullptr);
            ui->SetCheck(bar && !bar->isHidden() ? 1 : 0);
        });
    }
    OnCommandId(ID_VIEW_DOCK_ALL, [this] { DockAllBars(); });
    OnCommandId(ID_VIEW_HIDE_TOOLS, [this] { ToggleHideTools(); });
    OnCommandId(ID_VIEW_FULL_SCREEN, [this] { ToggleFullScreen(); });

    OnCommandId(ID_VIEW_BRUSH_PALETTE, [this] {
        m_showBrushPalette = m_showBrushPalette ? 0 : 1;
        SetBarCheck(ID_VIEW_BRUSH_PALETTE, m_showBrushPalette);
        if (m_showBrushPalette)
            ShowNoActivate(m_pBrushPalette);
        else
            HidePalette(m_pBrushPalette);
    });
    // A palette that does not exist is not offered: its item is disabled and
    // unticked, and the preference waits for it unchanged.
    OnUpdateCommandUI(ID_VIEW_BRUSH_PALETTE, [this](CCmdUI* ui) {
        ui->Enable(m_pBrushPalette && IsIdle());
        ui->SetCheck(m_pBrushPalette && m_showBrushPalette ? 1 : 0);
    });
    OnCommandId(ID_VIEW_UNDO_PALETTE, [this] {
        m_showUndoHistory = m_showUndoHistory ? 0 : 1;
        if (!m_showUndoHistory)
            HidePalette(m_pUndoPalette);
        else if (IsImageViewActive())
            ShowNoActivate(m_pUndoPalette);
    });
    OnCommandId(ID_VIEW_LAYER_PALETTE, [this] {
        if (!m_pLayerPalette)
            return;
        m_viewLayerPalette = m_viewLayerPalette ? 0 : 1;
        if (!m_viewLayerPalette)
            HidePalette(m_pLayerPalette);
        else if (IsImageViewActive())
            ShowNoActivate(m_pLayerPalette);
    });
    OnUpdateCommandUI(ID_VIEW_LAYER_PALETTE, [this](CCmdUI* ui) {
        ui->Enable(m_pLayerPalette && IsImageViewActive() && IsIdle());
        ui->SetCheck(m_pLayerPalette && m_viewLayerPalette ? 1 : 0);
    });
    OnCommandId(ID_VIEW_PLUGIN_PALETTE, [this] {
        if (!m_pPlugInPalette)
            return;
        m_viewPlugInsPalette = m_viewPlugInsPalette ? 0 : 1;
        if (m_viewPlugInsPalette)
            ShowNoActivate(m_pPlugInPalette);
        else
            HidePalette(m_pPlugInPalette);
    });
    OnUpdateCommandUI(ID_VIEW_PLUGIN_PALETTE, [this](CCmdUI* ui) {
        ui->Enable(m_pPlugInPalette != nullptr);
        ui->SetCheck(m_pPlugInPalette && m_viewPlugInsPalette ? 1 : 0);
    });
    OnCommandId(ID_VIEW_EXIF_PALETTE, [this] {
        m_viewExifPalette = m_viewExifPalette ? 0 : 1;
        if (m_viewExifPalette)
            ShowNoActivate(m_pExifPalette);
        else
            HidePalette(m_pExifPalette);
    });
    OnCommandId(ID_VIEW_CENTER, [this] { SetCenterDisplay(GetCenterDisplay() ? 0 : 1); });
    OnUpdateCommandUI(ID_VIEW_CENTER, [this](CCmdUI* ui) {
        ui->Enable(IsImageViewActive());
        ui->SetCheck(GetCenterDisplay() ? 1 : 0);
    });
    OnCommandId(ID_VIEW_MARQUEE, [this] {
        m_bSelectionMarquee = !m_bSelectionMarquee;
        // Every image view shows or hides its outline at once.
        if (CWinApp* app = AfxGetApp()) {
            for (const auto& docTemplate : app->GetDocManager().GetTemplates()) {
                for (CDocument* document : docTemplate->GetDocuments()) {
                    if (dynamic_cast<CKZRDoc*>(document))
                        document->UpdateAllViews(nullptr, 0);
                }
            }
        }
    });
}

void CMainFrame::DockAllBars() {
    for (const BarSide& entry : kBars) {
        if (entry.id == AFX_IDW_STATUS_BAR)
            continue;
        QWidget* bar = FindBar(entry.id);
        if (auto* toolBar = qobject_cast<QToolBar*>(bar)) {
            const bool hidden = toolBar->isHidden();
            addToolBar(entry.side, toolBar);  // also takes a floating bar back
            toolBar->setHidden(hidden);
        } else if (auto* dock = qobject_cast<QDockWidget*>(bar)) {
            dock->setFloating(false);
            addDockWidget(DockAreaOf(entry.side), dock);
        }
    }
}

void CMainFrame::ToggleHideTools() {
    m_bToolsHidden = !m_bToolsHidden;
    QWidget* palettes[5] = {m_pUndoPalette, m_pBrushPalette, m_pPlugInPalette, m_pExifPalette,
                            m_pLayerPalette};
    int* prefs[5] = {&m_showUndoHistory, &m_showBrushPalette, &m_viewPlugInsPalette, &m_viewExifPalette,
                     &m_viewLayerPalette};
    if (m_bToolsHidden) {
        for (size_t i = 0; i < kBars.size(); ++i) {
            QWidget* bar = FindBar(kBars[i].id);
            g_barsShown[i] = bar && !bar->isHidden();
            if (bar)
                bar->hide();
        }
        for (size_t i = 0; i < 5; ++i) {
            // A palette waiting for an image view (or not made yet) keeps its
            // preference: showing the tools again must not turn it off.
            g_palettesShown[i] = IsShown(palettes[i]) || *prefs[i] != 0;
            *prefs[i] = 0;
            HidePalette(palettes[i]);
        }
        return;
    }
    for (size_t i = 0; i < kBars.size(); ++i) {
        if (QWidget* bar = FindBar(kBars[i].id); bar && g_barsShown[i])
            bar->show();
    }
    for (size_t i = 0; i < 5; ++i)
        *prefs[i] = g_palettesShown[i] ? 1 : 0;
    ShowPalettesPerPreferences();
}

void CMainFrame::HidePalettes() {
    for (QWidget* palette :
         {m_pBrushPalette, m_pUndoPalette, m_pExifPalette, m_pLayerPalette, m_pPlugInPalette})
        HidePalette(palette);
}

void CMainFrame::ShowPalettesPerPreferences() {
    if (m_bToolsHidden)
        return;
    if (m_showBrushPalette)
        ShowNoActivate(m_pBrushPalette);
    if (m_viewPlugInsPalette)
        ShowNoActivate(m_pPlugInPalette);
    if (m_viewExifPalette)
        ShowNoActivate(m_pExifPalette);
    if (!IsImageViewActive())
        return;
    if (m_showUndoHistory)
        ShowNoActivate(m_pUndoPalette);
    if (m_viewLayerPalette)
        ShowNoActivate(m_pLayerPalette);
}

void CMainFrame::UpdatePaletteVisibility() {
    if (g_updatingPalettes)
        return;
    g_updatingPalettes = true;
    const bool layeredImage = GetActiveLayeredImage() != nullptr;
    const bool editorDocument = GetActiveEditorDoc() != nullptr;
    const bool mayShow = IsIdle() && !m_bToolsHidden;
    if (m_pLayerPalette && !layeredImage && m_pLayerPalette->isVisible())
        m_pLayerPalette->hide();
    if (C_LayerPalette* palette = GetLayerPalette())
        palette->RefreshState();
    if (m_pUndoPalette) {
        if (!layeredImage && !editorDocument && m_pUndoPalette->isVisible())
            m_pUndoPalette->hide();
        RefreshUndoPalette();
        if ((layeredImage || editorDocument) && !m_pUndoPalette->isVisible() && m_showUndoHistory && mayShow)
            ShowNoActivate(m_pUndoPalette);
    }
    if (m_pLayerPalette && layeredImage && !m_pLayerPalette->isVisible() && m_viewLayerPalette && mayShow)
        ShowNoActivate(m_pLayerPalette);
    g_updatingPalettes = false;
}

void CMainFrame::ForgetLayer(C_ImageLayer* layer) {
    // A worker's own image (a job list's scratch image) frees its layers on
    // the worker: it is never the clone source, the pending reference or the
    // palette's, and no window may be touched from there.
    if (!m_bNormalMode || !layer || QThread::currentThread() != thread())
        return;
    C_Image* image = layer->GetImage();
    if (m_cloneSource.image == image) {
        m_cloneSource.window = nullptr;
        m_cloneSource.image = nullptr;
    }
    if (m_pendingImageRef.image == image)
        m_pendingImageRef = C_ImageRef{};
    UpdateExifPalette(nullptr);
}

void CMainFrame::OnImageViewDestroyed(CView* view) {
    // The clone source must not keep a view that is gone.
    if (view && m_cloneSource.window == view) {
        m_cloneSource.window = nullptr;
        m_cloneSource.image = nullptr;
    }
    // Nor the fills' image reference, whose image closes with it.
    if (view && m_pendingImageRef.window == view)
        m_pendingImageRef = C_ImageRef{};
    OnEditorViewDestroyed(view);
}

void CMainFrame::OnEditorViewDestroyed(CView* view) {
    // A pick of a view that goes away ends with it.
    if (m_bColorPicking && view && m_pEditorPickView == view)
        EndEditorPick();
    UpdatePaletteVisibility();
    UpdateExifPalette(nullptr);
    RefreshColorBar();
    RefreshToolOptionsBar();
}

void CMainFrame::ActivateViewFrame(CView* view) {
    auto* child = view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
    // On top of the other windows, where it is and as large as it is.
    if (child)
        MDIActivate(child);
    activateWindow();
    raise();
}

void CMainFrame::RefreshLayerPalette() {
    if (C_LayerPalette* palette = GetLayerPalette())
        palette->Refresh();
}

void CMainFrame::PostEmptyMarqueeNotice() {
    PostMessage(this, UM_MARQUEE_WARNING, 0, 0);
}

void CMainFrame::UpdateExifPalette(C_Image*) {
    C_ExifPaletteWnd* palette = GetExifPalette();
    if (!palette)
        return;
    palette->SetExifInfo(nullptr);
    // The active image view's file, else the active job view's preview row;
    // a browser or nothing active leaves it empty (the preview pane gives its
    // files through ShowExifInfo).
    CView* active = GetActiveView();
    C_ImageViewAccess* view = ImageViewAccessOf(active);
    if (C_LayeredImage* image = view ? view->GetViewLayeredImage() : nullptr) {
        palette->SetExifInfo(&image->GetExifInfo());
        return;
    }
    auto* job = dynamic_cast<C_MultipleOpenView*>(active);
    if (C_FileJobList* list = job ? job->GetJobList() : nullptr)
        palette->SetExifInfo(list->GetExifInfo());
}

void CMainFrame::OnBrushPaletteClosed() {
    m_showBrushPalette = 0;
    SetBarCheck(ID_VIEW_BRUSH_PALETTE, 0);
}

void CMainFrame::EnableMarquee(int flag) {
    if (C_ImageViewAccess* view = GetActiveImageViewAccess())
        view->EnableMarquee(flag);
}

void CMainFrame::ToggleFullScreen() {
    // The slide show's window covers the screen already.
    if (m_pFullScreenWnd)
        return;
    if (!m_bFullScreen) {
        g_wasMaximized = isMaximized();
        SaveMainPlacement();
        m_bFullScreen = true;
        showFullScreen();
        return;
    }
    m_bFullScreen = false;
    if (g_wasMaximized) {
        // The window keeps the normal rectangle it had before it was
        // maximised, which is the one the placement holds.
        showMaximized();
        return;
    }
    showNormal();
    WINDOWPLACEMENT placement{};
    if (LoadWindowPlacementSetting(IDS_KEY_MAIN, placement)) {
        const RECT& r = placement.rcNormalPosition;
        if (r.right > r.left && r.bottom > r.top)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

void CMainFrame::LeaveFullScreen() {
    if (!m_bFullScreen)
        return;
    if (QWidget* window = m_pFullScreenWnd) {
        // Later: the window may be ending the show from its own key or mouse handler.
        m_pFullScreenWnd = nullptr;
        m_pFullScreenView = nullptr;
        window->hide();
        window->deleteLater();
    } else {
        ToggleFullScreen();
    }
    m_bFullScreen = false;
}
