#pragma once
// The "Layer Palette": a floating window over the main window showing the
// active image's layers. A tool bar of layer commands (forwarded to the
// active image view through the installed C_LayerPaletteHost), a tab strip
// with the one tab "Layers", and below it a splitter with the layer list
// (C_LayerTreeView) on top and the layer property pages below. Made once by
// the main frame, hidden rather than destroyed when closed, refreshed by the
// frame after every change of the layer list or of the active view.
// User-interface thread only.

#include <QListWidget>
#include <QWidget>
#include <memory>

#include "common/ui/FloatView.h"
#include "common/ui/MiniFloatWnd.h"
#include "platform/gdi/Font.h"
#include "resources/ids/DocumentControls.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

class C_LayerPropertiesPane;
class C_LayerTreeView;
class C_PaletteToolBar;
class CStatusBar;
class QMenu;
class QSplitter;
class QTabBar;

// The list of masks the palette keeps hidden under its tab area.
class C_MaskPaletteView : public QListWidget {
public:
    explicit C_MaskPaletteView(QWidget* parent = nullptr);
};

// The palette's content: the tab strip over the splitter (or the mask view).
class C_LayerPaletteView : public C_FloatView {
public:
    explicit C_LayerPaletteView(QWidget* parent = nullptr);
    ~C_LayerPaletteView() override;

    // Builds the splitter with the layer list and the property pages (the
    // splitter first hidden) and the hidden mask view; sets the created flag.
    void CreatePanes();
    void OnInitialUpdate() override;

    bool IsCreated() const { return m_bCreated; }
    int GetMode() const { return m_nMode; }
    QTabBar* GetTabs() const { return m_pTabs; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    C_MaskPaletteView* GetMaskView() const { return m_pMaskView; }
    // Null until the panes exist.
    C_LayerTreeView* GetTreeView() const { return m_pTreeView; }
    C_LayerPropertiesPane* GetPropertiesView() const { return m_pPropertiesView; }

    // The tab's mode shown: mode 0 hides the mask view, shows the splitter
    // with the focus and the layers tool bar.
    void ShowMode();
    // The panes 5 pixels below the tab, over the rest of the client area.
    void LayoutPanes();

    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTabBar* m_pTabs = nullptr;  // children
    CFont m_font;
    QSplitter* m_pSplitter = nullptr;
    C_MaskPaletteView* m_pMaskView = nullptr;
    C_LayerTreeView* m_pTreeView = nullptr;              // row 0 of the splitter
    C_LayerPropertiesPane* m_pPropertiesView = nullptr;  // row 1
    bool m_bCreated = false;
    int m_nMode = 0;
};

class C_LayerPalette : public C_MiniFloatWnd {
public:
    // Creates the window (hidden) over the main window.
    explicit C_LayerPalette(QWidget* mainWindow = nullptr);
    // Sets the caption back, writes "LayerPaletteKeepVisible" and tells the frame.
    ~C_LayerPalette() override;

    // Once at start-up: the remembered rectangle, then the view's initial update.
    void UpdateView();
    // The caption, the property pages and the rows rebuilt.
    void Refresh();
    // The caption, the property pages and the rows' state.
    void RefreshState();
    // The layer list when the view and its panes exist; null otherwise.
    C_LayerTreeView* GetLayerTreeView() const;

    C_LayerPaletteView* GetView() const { return m_pView; }
    C_PaletteToolBar* GetLayersToolBar() const { return m_pLayersBar; }
    C_PaletteToolBar* GetMaskToolBar() const { return m_pMaskBar; }
    C_PaletteToolBar* GetCurrentToolBar() const { return m_pCurrentBar; }
    void SetCurrentToolBar(C_PaletteToolBar* bar) { m_pCurrentBar = bar; }
    CStatusBar* GetPaletteStatusBar() const { return m_pStatus; }
    // The menu button's popup (menu 219's first sub-menu); null before its first use.
    QMenu* GetPopupMenu() const { return m_pMenu.get(); }
    // The list's popups, owned here: the blending modes (commands come back
    // to the palette) and the mask creation (commands go to the main frame).
    QMenu* GetBlendModeMenu();
    QMenu* GetNewMaskMenu();

    // Commands of the palette.
    void OnColorBackgroundColor();
    void OnKeepVisible();
    void OnMenuButton();

    // Close box: the show preference goes off and the palette hides.
    void OnClose() override;
    // The palette's bars follow their update handlers while it shows.
    void OnTimer(std::uintptr_t id) override;

private:
    void RegisterCommands();
    void UpdateCaption();

    C_LayerPaletteView* m_pView = nullptr;  // children of the palette
    C_PaletteToolBar* m_pLayersBar = nullptr;
    C_PaletteToolBar* m_pMaskBar = nullptr;
    C_PaletteToolBar* m_pCurrentBar = nullptr;
    CStatusBar* m_pStatus = nullptr;
    std::unique_ptr<QMenu> m_pMenu;
    std::unique_ptr<QMenu> m_pBlendMenu;
    std::unique_ptr<QMenu> m_pMaskMenu;
    QWidget* m_pMaskMenuTarget = nullptr;  // the window the mask menu was bound to
};
