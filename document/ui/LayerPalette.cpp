// C_LayerPalette and its content view: the Layer Palette.
#include "document/ui/LayerPalette.h"

#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>

#include "common/Fonts.h"
#include "common/Settings.h"
#include "common/ui/FlatToolBar.h"
#include "document/LayeredImage.h"
#include "document/ui/BackgroundColorDlg.h"
#include "document/ui/LayerPaletteHost.h"
#include "document/ui/LayerPropertiesPane.h"
#include "document/ui/LayerTreeView.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace {

// The standard id of a frame's first pane.
constexpr int kFirstPaneId = 59648;
constexpr int kPaneGap = 5;
// Both panes get this same number; QSplitter shares out the real height in proportion, so it means
// equal shares, not 70 pixels each.
constexpr int kFirstPaneSize = 70;

}  // namespace

// ---- The mask view ----

C_MaskPaletteView::C_MaskPaletteView(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
}

// ---- The content view ----

C_LayerPaletteView::C_LayerPaletteView(QWidget* parent) : C_FloatView(parent) {
    // Tells Qt not to clear the background, which goes with the empty paintEvent: the tab bar and
    // the panes cover the view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pTabs = new QTabBar(this);
    SetDlgCtrlID(m_pTabs, IDC_LAYER_PALETTE_TABS);
    if (CreateSmallFont(m_font))
        m_pTabs->setFont(m_font.GetFont());
    // Added before the signal is connected, because the first tab changes the current index and
    // would otherwise call ShowMode from the constructor.
    m_pTabs->addTab(QStringLiteral("Layers"));
    m_pTabs->setGeometry(rect());
    // The change is always allowed; the new tab's mode shows.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, this, [this] { ShowMode(); });
}

C_LayerPaletteView::~C_LayerPaletteView() = default;

// Builds the panes once and leaves them hidden; ShowMode brings up the splitter later. A second
// call does nothing.
void C_LayerPaletteView::CreatePanes() {
    if (m_bCreated)
        return;
    m_pSplitter = new QSplitter(Qt::Vertical, this);
    SetDlgCtrlID(m_pSplitter, kFirstPaneId);
    m_pSplitter->setChildrenCollapsible(false);
    m_pTreeView = new C_LayerTreeView(m_pSplitter);
    m_pPropertiesView = CreateLayerPropertiesView(m_pSplitter);
    // Adding them in this order puts the list on top and the property pages below.
    m_pSplitter->addWidget(m_pTreeView);
    if (m_pPropertiesView)
        m_pSplitter->addWidget(m_pPropertiesView);
    m_pSplitter->setSizes({kFirstPaneSize, kFirstPaneSize});
    m_pSplitter->hide();
    if (m_pPropertiesView)
        m_pPropertiesView->CreatePages();
    m_pMaskView = new C_MaskPaletteView(this);
    SetDlgCtrlID(m_pMaskView, IDC_MASK_PALETTE_VIEW);
    m_pMaskView->hide();
    // Must come before LayoutPanes, which returns at once while it is false.
    m_bCreated = true;
    LayoutPanes();
}

// Can run again through UpdateView. The panes get their own initial update before ShowMode makes
// them visible and moves the focus.
void C_LayerPaletteView::OnInitialUpdate() {
    C_FloatView::OnInitialUpdate();
    if (m_pTreeView)
        m_pTreeView->OnInitialUpdate();
    if (m_pPropertiesView)
        m_pPropertiesView->OnInitialUpdate();
    ShowMode();
}

void C_LayerPaletteView::LayoutPanes() {
    // A resize can arrive before CreatePanes, when there is no splitter or mask view to place.
    if (!m_bCreated)
        return;
    const QRect tab = m_pTabs->tabRect(0).translated(m_pTabs->pos());
    // QRect::bottom is the last row inside the rectangle, hence the 1: a tab 20 high at y 0 has
    // bottom 19, and the panes start at 25.
    const int top = tab.bottom() + 1 + kPaneGap;
    const QRect panes(0, top, width(), std::max(0, height() - top));
    m_pSplitter->setGeometry(panes);
    m_pMaskView->setGeometry(panes);
    // The tab bar fills the whole view, so the panes must lie above it to be seen.
    m_pSplitter->raise();
    m_pMaskView->raise();
}

// Switches the panes for tab 0 once they exist; otherwise only m_nMode is updated. The toolbars
// belong to the palette, so they are switched there, and only if the view's parent frame is a
// palette.
void C_LayerPaletteView::ShowMode() {
    m_nMode = m_pTabs->currentIndex();
    if (m_nMode != 0 || !m_bCreated)
        return;
    m_pMaskView->hide();
    m_pSplitter->show();
    m_pSplitter->setFocus();
    if (auto* palette = dynamic_cast<C_LayerPalette*>(GetParentFrame())) {
        if (palette->GetMaskToolBar())
            palette->GetMaskToolBar()->hide();
        if (palette->GetLayersToolBar())
            palette->GetLayersToolBar()->show();
        palette->SetCurrentToolBar(palette->GetLayersToolBar());
    }
}

// The view's own handlers come first; the tree view gets only what they leave.
bool C_LayerPaletteView::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    if (C_FloatView::OnCmdMsg(id, code, ui, probe))
        return true;
    // The list's own commands (the blending-mode popup) come back through the palette.
    return m_pTreeView && m_pTreeView->OnCmdMsg(id, code, ui, probe);
}

void C_LayerPaletteView::resizeEvent(QResizeEvent* event) {
    C_FloatView::resizeEvent(event);
    m_pTabs->setGeometry(rect());
    LayoutPanes();
}

void C_LayerPaletteView::focusInEvent(QFocusEvent* event) {
    C_FloatView::focusInEvent(event);
    // Focus given to the view is passed on: ShowMode hands it to the splitter.
    ShowMode();
}

void C_LayerPaletteView::paintEvent(QPaintEvent*) {}

// ---- The palette ----

C_LayerPalette::C_LayerPalette(QWidget* mainWindow) : C_MiniFloatWnd(mainWindow) {
    setWindowTitle(QString::fromStdString(LoadStr(IDS_LAYER_PALETTE_CAPTION)));
    setGeometry(0, 0, 460, 400);
    // Both bars share the id and the top area and start hidden; ShowMode shows the layers bar once
    // the panes are up.
    const auto makeBar = [this](UINT resource) {
        auto* bar = new C_PaletteToolBar(this);
        SetDlgCtrlID(bar, ID_VIEW_TOOLBAR);
        bar->setMovable(false);
        bar->LoadToolBar(resource);
        bar->SetOwner(this);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        bar->hide();
        return bar;
    };
    m_pLayersBar = makeBar(IDR_LAYER_PALETTE);
    m_pMaskBar = makeBar(IDR_LAYER_PALETTE_MASK);
    m_pCurrentBar = m_pLayersBar;

    m_pStatus = new CStatusBar(this);
    SetDlgCtrlID(m_pStatus, AFX_IDW_STATUS_BAR);
    const UINT indicators[] = {ID_SEPARATOR};
    m_pStatus->SetIndicators(indicators, 1);
    SetStatusBar(m_pStatus);
    m_pStatus->SetPaneText(0, std::string());

    m_pView = new C_LayerPaletteView(this);
    setCentralWidget(m_pView);
    m_pView->SetStatusBar(m_pStatus);
    SetActiveView(m_pView);
    m_pView->CreatePanes();
    RegisterCommands();
    // By default the palette rolls up when the mouse leaves it.
    SetAutoCollapse(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_LAYER_PALETTE_KEEP_VISIBLE, 0) == 0);
}

C_LayerPalette::~C_LayerPalette() {
    // The placement is saved under the plain caption.
    setWindowTitle(QString::fromStdString(LoadStr(IDS_LAYER_PALETTE_CAPTION)));
    // The setting is the opposite of auto-collapse: 0 means it rolls up, as the constructor reads
    // it, so a missing value also gives a palette that rolls up.
    WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_LAYER_PALETTE_KEEP_VISIBLE, GetAutoCollapse() ? 0 : 1);
    if (C_LayerPaletteHost* host = GetLayerPaletteHost())
        host->ForgetLayerPalette();
}

void C_LayerPalette::RegisterCommands() {
    struct Forward {
        UINT id;
        void (*run)(C_LayerPaletteHost&);
        BOOL (*enabled)(C_LayerPaletteHost&);
    };
    // One row per command that only calls the host. A null enabled means that a host is all the
    // command needs; ID_LAYER_DELETE also asks for several layers.
    static const Forward forwards[] = {
        {ID_LAYER_NEW, [](C_LayerPaletteHost& h) { h.NewLayer(); }, nullptr},
        {ID_LAYER_INSERT, [](C_LayerPaletteHost& h) { h.InsertLayers(); }, nullptr},
        {ID_LAYER_CLONE, [](C_LayerPaletteHost& h) { h.CloneLayer(); }, nullptr},
        {ID_LAYER_DELETE, [](C_LayerPaletteHost& h) { h.DeleteLayer(); },
         [](C_LayerPaletteHost& h) { return h.HasSeveralLayers(); }},
        {ID_LAYER_FROM_SELECTION, [](C_LayerPaletteHost& h) { h.LayerFromSelection(); },
         [](C_LayerPaletteHost& h) { return h.CanLayerFromSelection(); }},
        {ID_LAYER_FROM_BACKGROUND, [](C_LayerPaletteHost& h) { h.LayerFromBackground(); },
         [](C_LayerPaletteHost& h) { return h.HasBackgroundImageForUpdate(); }},
        {ID_LAYER_TO_BACKGROUND, [](C_LayerPaletteHost& h) { h.CopyLayerToBackground(); },
         [](C_LayerPaletteHost& h) { return h.IsImageViewActive(); }},
        {ID_BACKGROUND_IMAGE, [](C_LayerPaletteHost& h) { h.SetBackgroundImage(); },
         [](C_LayerPaletteHost& h) { return h.IsImageViewActive2(); }},
        {ID_BACKGROUND_TO_LAYER, [](C_LayerPaletteHost& h) { h.CopyLayerFromBackground(); },
         [](C_LayerPaletteHost& h) { return h.HasBackgroundImage(); }},
    };
    for (const Forward& forward : forwards) {
        OnCommandId(forward.id, [run = forward.run] {
            // Looked up on each call and not captured, so the handlers follow a host that is
            // installed, replaced or removed later.
            if (C_LayerPaletteHost* host = GetLayerPaletteHost())
                run(*host);
        });
        OnUpdateCommandUI(forward.id, [enabled = forward.enabled](CCmdUI* ui) {
            C_LayerPaletteHost* host = GetLayerPaletteHost();
            ui->Enable(host && (!enabled || enabled(*host)));
        });
    }
    // The remaining commands work on the palette itself, so they stand outside the table; they are
    // enabled whenever a host exists.
    OnCommandId(ID_BACKGROUND_COLOR, [this] { OnColorBackgroundColor(); });
    OnUpdateCommandUI(ID_BACKGROUND_COLOR, [](CCmdUI* ui) { ui->Enable(GetLayerPaletteHost() != nullptr); });
    OnCommandId(ID_KEEP_VISIBLE, [this] { OnKeepVisible(); });
    OnUpdateCommandUI(ID_KEEP_VISIBLE, [this](CCmdUI* ui) {
        ui->Enable(GetLayerPaletteHost() != nullptr);
        // Checked means keep visible, the reverse of auto-collapse.
        ui->SetCheck(GetAutoCollapse() ? 0 : 1);
    });
    OnCommandId(ID_PALETTE_MENU, [this] { OnMenuButton(); });
    OnUpdateCommandUI(ID_PALETTE_MENU, [](CCmdUI* ui) { ui->Enable(GetLayerPaletteHost() != nullptr); });
}

void C_LayerPalette::UpdateView() {
    RememberWindowRect();
    m_pView->OnInitialUpdate();
}

void C_LayerPalette::UpdateCaption() {
    // Starts from the resource text each time, so the mask suffix is not added twice.
    std::string caption = LoadStr(IDS_LAYER_PALETTE_CAPTION);
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    C_LayeredImage* image = host ? host->GetActiveLayeredImage() : nullptr;
    if (image && image->IsActiveLayerPaintOnMask())
        caption += LoadStr(IDS_MASK_CAPTION);
    setWindowTitle(QString::fromStdString(caption));
}

void C_LayerPalette::Refresh() {
    UpdateCaption();
    if (C_LayerPropertiesPane* pages = m_pView->GetPropertiesView())
        pages->Refresh();
    if (C_LayerTreeView* list = GetLayerTreeView())
        list->Rebuild();
}

void C_LayerPalette::RefreshState() {
    UpdateCaption();
    if (C_LayerPropertiesPane* pages = m_pView->GetPropertiesView())
        pages->RefreshState();
    if (C_LayerTreeView* list = GetLayerTreeView())
        list->RefreshItems();
}

// Null until the view reports its panes as created, so callers must test the result.
C_LayerTreeView* C_LayerPalette::GetLayerTreeView() const {
    return m_pView && m_pView->IsCreated() ? m_pView->GetTreeView() : nullptr;
}

// Loaded on first use and kept; the palette holds the menu, so callers must not delete it.
QMenu* C_LayerPalette::GetBlendModeMenu() {
    if (!m_pBlendMenu)
        m_pBlendMenu = LoadFirstPopup(IDR_LAYER_BLEND_MODES, this);
    return m_pBlendMenu.get();
}

QMenu* C_LayerPalette::GetNewMaskMenu() {
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    QWidget* frame = host ? host->GetFrameWindow() : nullptr;
    if (!frame)
        return nullptr;
    // The items go to the main frame, whose route ends at the active image view.
    if (!m_pMaskMenu || m_pMaskMenuTarget != frame) {
        // The menu is bound to the frame it was loaded for, so a different frame needs a new one.
        // Fetch the menu at each use instead of keeping the pointer.
        m_pMaskMenu = LoadFirstPopup(IDR_LAYER_NEW_MASK, frame);
        m_pMaskMenuTarget = frame;
    }
    return m_pMaskMenu.get();
}

void C_LayerPalette::OnColorBackgroundColor() {
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    C_LayeredImage* image = host ? host->GetActiveLayeredImage() : nullptr;
    if (image)
        ShowDocumentBackgroundColorDialog(image, this);
}

void C_LayerPalette::OnKeepVisible() {
    if (!GetLayerPaletteHost())
        return;
    // Changes the running palette only; the destructor writes the choice to the settings.
    SetAutoCollapse(!GetAutoCollapse());
}

void C_LayerPalette::OnMenuButton() {
    if (!GetLayerPaletteHost())
        return;
    TrackPaletteMenu(m_pCurrentBar, ID_PALETTE_MENU, IDR_LAYER_PALETTE, m_pMenu);
}

// Closing hides the palette and does not destroy it, so panes and toolbars stay in place for the
// next showing. The host is told first.
void C_LayerPalette::OnClose() {
    if (C_LayerPaletteHost* host = GetLayerPaletteHost())
        host->HideLayerPalettePref();
    hide();
}

void C_LayerPalette::OnTimer(std::uintptr_t id) {
    // Command states are refreshed only while the palette can be seen; the base gets every timer,
    // this one included.
    if (id == kMiniFloatTimerId && isVisible())
        OnUpdateFrameUI();
    C_MiniFloatWnd::OnTimer(id);
}
