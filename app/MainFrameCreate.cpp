// CMainFrame: construction, window creation, tool bars, first showing,
// closing and destruction.
#include <unistd.h>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QMenu>
#include <algorithm>
#include <cstdio>

#include "app/ColorBar.h"
#include "app/FileTypeAssocDlg.h"
#include "app/MainFrame.h"
#include "app/MainFrameDrop.h"
#include "app/TabletContext.h"
#include "app/TwainSession.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/CatalogHost.h"
#include "colour/ui/CurvesDlg.h"
#include "colour/ui/HistogramsDlg.h"
#include "common/GlobalHelpers.h"
#include "common/Palettes.h"
#include "common/Placement.h"
#include "common/Settings.h"
#include "common/imaging/ImageOptionGroups.h"
#include "common/ui/FlatToolBar.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "effects/ui/AdjustmentsPaletteDlg.h"
#include "effects/ui/FiltersPaletteDlg.h"
#include "effects/ui/UserAdjustmentsDlg.h"
#include "effects/ui/UserFiltersDlg.h"
#include "image/BlendTables.h"
#include "image/Buttonize.h"
#include "image/Image.h"
#include "jobs/ui/FileJobList.h"
#include "objects/SelectionShape.h"
#include "objects/ShapeObject.h"
#include "paint/ImageLibrary.h"
#include "paint/ui/BrushPalette.h"
#include "paint/ui/BrushPaletteHost.h"
#include "platform/ClipboardFormats.h"
#include "platform/Registry.h"
#include "platform/gdi/DibDraw.h"
#include "platform/ui/BarState.h"
#include "platform/ui/Document.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/Menus.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageView.h"

namespace {

// The side of both square scratch buffers; they differ only in the last argument of Create.
constexpr int kScratchSize = 402;

// Context menus and the title of the popup each one is kept for.
constexpr UINT kContextMenuIds[] = {IDR_PAGE_OBJECTS,     IDR_IMAGE_OBJECTS,  IDR_INDEX_PAGE, IDR_IMAGE_PAGES,
                                    IDR_FOLDER_TREE_VIEW, IDR_FILE_LIST_VIEW, IDR_FILE_LIST,  IDR_MAIN_DROP,
                                    IDR_STYLE_POPUP,      IDR_TEXTURE_POPUP};

// The frame whose current custom selection shape new shape objects of the
// custom shape tool fit.
const CMainFrame* g_customShapeFrame = nullptr;

// The shape source is registered as a plain function without arguments, so it finds its frame
// through g_customShapeFrame. Without a frame it gives null.
const C_SelectionShape* CurrentCustomShapeOfFrame() {
    return g_customShapeFrame ? g_customShapeFrame->GetCurrentSelectionShape() : nullptr;
}

// The frame as the adjustment and filter dialogs, predefined and user-defined, see it.
class FramePaletteDlgServices : public C_AdjustPaletteFrame {
public:
    // Forwards to static functions of CMainFrame and keeps no state, so a single object can serve
    // the four dialogs that get it.
    void FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image* image, int& selection) override {
        CMainFrame::FillBlendModeCombo(window, controlId, image, selection);
    }
    int GetBlendModeByIndex(const C_Image* image, int index) override {
        return CMainFrame::GetBlendModeByIndex(image, index);
    }
};

}  // namespace

// The handlers are registered before any bar, palette or dialog is made. Those come with LoadFrame
// and OnCreate, so nothing called here may rely on them.
CMainFrame::CMainFrame() : m_strAppTitle(LoadStrLine(IDR_MAINFRAME, 0)) {
    InstallMessageHandlers();
    InstallViewCommands();
    RegisterPreferenceCommands();
    RegisterFrameCommands();
    RegisterFileCommands();
    RegisterFileTypeCommands(*this);
    RegisterStatusCommands();
    RegisterCatalogHandlers();
    RegisterJobCommands();
    RegisterLayerPanelCommands();
    BuildLookupTables();
    CreateAppPalette();
    m_pDrawDib = DrawDibOpen();
    // C_Image gets a plain pointer while the frame stays the owner; the destructor has to withdraw
    // it before the object goes.
    C_Image::SetSharedDrawDib(m_pDrawDib.get());
    // The full-screen slide-show settings take their section here once they exist.
    InitDibLayout();
    m_smallFont = QFont(QStringLiteral("Helv"), 7);
    m_pPatternLibrary = std::make_unique<C_PatternLibrary>();
    m_pTextureLibrary = std::make_unique<C_TextureLibrary>();
}

CMainFrame::~CMainFrame() {
    // OnDestroy sets the flag and has then done this work already. The order is the same as there:
    // hosts first, then the brush palette.
    if (!m_bDestroyed) {
        // A frame deleted without closing its window (a failed creation):
        // the process-wide cursor table must not outlive it.
        RemoveHosts();
        DestroyBrushPalette();
        DestroyToolCursors();
    }
    // Cleared before the reset, so no image is left with a dangling pointer. Images the frame
    // owns, such as the spectrum, are destroyed after this body and find null.
    C_Image::SetSharedDrawDib(nullptr);
    m_pDrawDib.reset();
}

// Has to be set before LoadFrame, since the menu, OnCreate and later the cleanup all branch on it.
void CMainFrame::SetNormalMode(int normal) {
    m_bNormalMode = normal ? 1 : 0;
}

bool CMainFrame::LoadFrame(UINT resourceId) {
    // A screen saver's frame is never shown: it gets no menu and no keys.
    if (m_bNormalMode) {
        if (!LoadMenu(resourceId))
            return false;
        SetAccelerators(LoadAcceleratorTable(resourceId));
    }
    m_strAppTitle = LoadStrLine(resourceId, 0);
    UpdateFrameTitle();
    // OnCreate reports failure as -1, which becomes false here, as does a menu that cannot be
    // loaded.
    return OnCreate() != -1;
}

void CMainFrame::UpdateFrameTitle() {
    std::string title = m_strAppTitle;
    // With the application title "App" and a document "a.jpg" the caption reads "App - a.jpg". A
    // document without a title adds nothing, so no loose dash appears.
    if (CDocument* document = GetActiveDocument(); document && !document->GetTitle().empty())
        title += " - " + document->GetTitle();
    setWindowTitle(QString::fromStdString(title));
}

bool CMainFrame::CanActivateChild(CMDIChildWnd* active, CMDIChildWnd*) {
    // A null result means the active window shows another kind of view, and such a window does not
    // hold up the change.
    const auto* view = dynamic_cast<const CKZRView*>(active->GetActiveView());
    return !(view && view->IsBusy());
}

void CMainFrame::OnChildActivated(CMDIChildWnd* child) {
    CMDIFrameWnd::OnChildActivated(child);
    UpdateFrameTitle();
    SwitchMainMenu(child);
    // The frame follows an image window that became active; without any
    // window the status bar goes back to one pane and the palettes follow.
    if (!child) {
        // Closing the last window ends here: there is no view left, so the status bar is updated
        // with null.
        UpdateStatusForView(nullptr);
        UpdatePaletteVisibility();
        // A child that is neither an image window nor a browse frame changes the title and the
        // menu and leaves the rest as it was.
        RefreshColorBar();
    } else if (ImageViewAccessOf(GetActiveView()) || dynamic_cast<CKZBrowseFrame*>(child))
        UpdateForActiveView();
}

std::string CMainFrame::ObjectClipFormatName(long instanceId) {
    char name[64];
    // Id 4711 gives "Quorvista Object 4711". The fixed part has 17 characters, so even a 64-bit
    // number fits in the buffer.
    std::snprintf(name, sizeof name, "Quorvista Object %ld", instanceId);
    return name;
}

// Returns 0 on success and -1 at the first part that fails. What was made until then is left to
// the destructor and to the members that own it.
int CMainFrame::OnCreate() {
    if (!m_bNormalMode) {
        // The screen saver draws with the gradients and the Buttonize options only.
        LoadGradientStore();
        int count = 0;
        int index = 0;
        // Called for the count, which LoadButtonizeOptions needs; the index is not used.
        GetGradients(true, count, index);
        ButtonizeSettings buttonize;
        LoadButtonizeOptions(buttonize, count);
        SetButtonizeOptions(buttonize);
        return 0;
    }
    for (UINT id : kContextMenuIds)
        m_contextMenus.emplace_back(id, LoadFirstPopup(id, this));
    LoadCursors();
    // If the first buffer fails, the second is not tried. The outcome is tested further down,
    // where it ends creation with -1.
    const bool scratch = m_scratch[0].Create(kScratchSize, kScratchSize, true) &&
                         m_scratch[1].Create(kScratchSize, kScratchSize, false);
    // The modeless adjustment and filter dialogs are made here once they exist.
    m_pPaletteDlgServices = std::make_unique<FramePaletteDlgServices>();
    m_pAdjustmentsDlg = std::make_unique<C_AdjustmentsPaletteDlg>(m_pPaletteDlgServices.get(), this);
    m_pFiltersDlg = std::make_unique<C_FiltersPaletteDlg>(m_pPaletteDlgServices.get(), this);
    m_pHistogramsDlg = std::make_unique<C_HistogramsDlg>(this);
    m_pCurvesDlg = std::make_unique<C_CurvesDlg>(this);
    m_pPaletteTransparencyDlg = std::make_unique<C_PaletteTransparencyDlg>(this);
    m_pUserAdjustmentsDlg = std::make_unique<C_UserAdjustmentsDlg>(m_pPaletteDlgServices.get(), this);
    m_pUserFiltersDlg = std::make_unique<C_UserFiltersDlg>(m_pPaletteDlgServices.get(), this);
    // These names are fixed, so instances of the program register the same formats and can
    // exchange such data. The object format further down carries the process id instead.
    m_nSelectionMaskFormat = RegisterClipboardFormat("Quorvista Selection Mask");
    m_nAlphaMaskFormat = RegisterClipboardFormat("Quorvista Alpha Mask");
    m_nImageLayerFormat = RegisterClipboardFormat("Quorvista Image Layer");
    CreateDrawingResources();
    if (!scratch)
        return -1;
    CollectFontNames();

    auto* status = new CStatusBar(this);
    SetDlgCtrlID(status, AFX_IDW_STATUS_BAR);
    const UINT indicators[] = {ID_SEPARATOR};
    if (!status->SetIndicators(indicators, 1)) {
        // The status bar has not been handed to SetStatusBar yet, so it is deleted here.
        delete status;
        return -1;
    }
    SetStatusBar(status);
    // The floating palettes join creation here as they are built.
    if (CreateUndoPalette() == -1)
        return -1;
    if (CreateExifPalette() == -1)
        return -1;
    if (CreateBrushPalette() == -1)
        return -1;
    if (CreatePlugInPalette() == -1)
        return -1;
    m_pSpectrum = std::make_unique<C_Image>();
    if (!MakeSpectrumImage(*m_pSpectrum))
        return -1;
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    status->GetPaneInfo(0, id, style, width);
    // Id and style are read first and written back unchanged, as only the width is meant to
    // change.
    status->SetPaneInfo(0, id, style, 200);
    setDockNestingEnabled(true);

    LoadCustomColorsOptions(m_customColors);
    LoadTrueColorsOptions(m_trueColors);
    // Loaded before the bars are made and a tool is selected, so both start from the stored
    // settings.
    LoadToolSettings();
    if (CreateToolBars() == -1)
        return -1;
    SetCurrentToolId(-1);
    // The stored number may not name a usable tool, so it is validated first. Without an entry the
    // number is 0.
    SelectTool(ValidateStoredTool(ReadSettingInt(IDS_SEC_TOOLS, IDS_KEY_CURRENT_TOOL, 0)));
    // Comes after CreateToolBars, because a stored layout can be applied only to bars that exist.
    LoadBarState();
    // A missing entry gives 64 levels, a stored 20000 becomes 10000 and a negative number becomes
    // 0.
    m_nUndoLevels = std::clamp(ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_UNDO_DEPTH, 64), 0, 10000);
    // The process id stands for the window handle: it is what tells instances apart.
    m_nObjectFormat = RegisterClipboardFormat(ObjectClipFormatName(static_cast<long>(getpid())));

    // From here on other modules reach the frame through plain pointers. Each host set here needs
    // its counterpart in RemoveHosts, or calls would go to a frame that no longer exists.
    SetJobThreadHost(this);
    SetControlServices(this);
    SetTextToolHost(this);
    SetImageLibraryHost(this);
    SetLayeredImageHost(this);
    InstallImageViewHost();
    InstallEditorHost();
    InstallObjectAppearanceHost();
    InstallBrowserHost();
    InstallCatalogHost();
    InstallJobHost();
    // Set before the source is registered, so the first query already finds the frame. RemoveHosts
    // undoes the two in reverse.
    g_customShapeFrame = this;
    SetCurrentSelectionShapeSource(&CurrentCustomShapeOfFrame);
    // The tool buttons and the Draw Options bar's controls report to the frame.
    RegisterToolCommands();
    return 0;
}

// Stops with -1 at the first bar that fails; bars made before it stay children of the frame.
int CMainFrame::CreateToolBars() {
    // The bar's title is the third line of the string with its resource's id.
    auto makeBar = [this](UINT barId, UINT resourceId) -> C_FlatToolBar* {
        auto* bar = new C_FlatToolBar(this);
        // Bars are found later by this id, in the way DrawOptionsBarOf finds its own.
        SetDlgCtrlID(bar, static_cast<int>(barId));
        if (!bar->LoadToolBar(resourceId)) {
            // Null tells the caller of the failure. Without the delete, an empty bar would stay a
            // child of the frame.
            delete bar;
            return nullptr;
        }
        bar->setWindowTitle(QString::fromStdString(LoadStrLine(resourceId, 2)));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        return bar;
    };
    m_pMainToolBar = makeBar(ID_VIEW_TOOLBAR, IDR_MAINFRAME);
    if (!m_pMainToolBar)
        return -1;
    addToolBar(Qt::TopToolBarArea, m_pMainToolBar);
    m_pDrawToolBar = makeBar(ID_VIEW_DRAW_BAR, ID_VIEW_DRAW_BAR);
    if (!m_pDrawToolBar)
        return -1;
    addToolBar(Qt::LeftToolBarArea, m_pDrawToolBar);
    if (CreateColorBar() == -1)
        return -1;
    // The tip filter hangs on the colour bar, so this must follow its creation.
    InstallStyleButtonTips();
    return 0;
}

// Null again after OnDestroy, so callers have to test it, as SwitchDrawToolBar does.
CToolBar* CMainFrame::GetDrawToolBar() const {
    return m_pDrawToolBar;
}

// The menu stays the frame's and is freed in OnDestroy, so callers must not delete it or keep it
// beyond that. An id outside kContextMenuIds gives null.
QMenu* CMainFrame::GetContextMenu(UINT menuId) const {
    for (const auto& [id, menu] : m_contextMenus) {
        if (id == menuId)
            return menu.get();
    }
    return nullptr;
}

PixelBuffer* CMainFrame::GetScratchBuffer(int index) {
    // Indexes other than 0 and 1 give null instead of reading past the array.
    return index == 0 || index == 1 ? &m_scratch[static_cast<size_t>(index)] : nullptr;
}

void CMainFrame::CollectFontNames() {
    // Emptied first, so that a second run does not list the fonts twice.
    m_fontNames.clear();
    for (const QString& family : QFontDatabase::families()) {
        // Bitmap fonts and the system's private families are left out of the list.
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            m_fontNames.push_back(family.toStdString());
    }
}

void CMainFrame::LoadBarState() {
    // A layout that cannot be restored must not stop the window from being created. The leading ::
    // picks the free function; a bare name would find this member, which takes no arguments.
    try {
        ::LoadBarState(this, LoadStr(IDS_SEC_BAR_STATE));
    } catch (...) {
        // The bars keep their default docking.
    }
}

void CMainFrame::SaveBarState() {
    const std::string section = LoadStr(IDS_SEC_BAR_STATE);
    bool saved = false;
    // An exception and a false result count alike as a failed save, and neither keeps the window
    // from closing.
    try {
        saved = ::SaveBarState(this, section);
    } catch (...) {
        saved = false;
    }
    // Closing goes on without the layout; said once, not at every close.
    static bool told = false;
    if (!saved && !told) {
        told = true;
        std::fprintf(stderr, "%s (%s)\n", LoadStr(IDS_WRITE_ERROR).c_str(), section.c_str());
    }
}

void CMainFrame::SaveMainPlacement() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.flags = isMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
    // Minimized is tested first because a window can be both. The flag above then remembers that
    // it has to come back maximized.
    placement.showCmd = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    // While the window is maximized its current geometry is the screen's, so the normal one is
    // preferred. The current one serves when Qt has none.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // RECT's right and bottom lie just outside the area, while QRect::right() is the last column
    // inside. Left 100 and width 800 must give 900, where right() would give 899; InitAndShow gets
    // the width back as 900 - 100.
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    SaveWindowPlacementSetting(IDS_KEY_MAIN, placement);
}

void CMainFrame::InitAndShow(int show) {
    // The screen saver's frame stays hidden and gets no palettes, scanner session or tablet.
    if (!m_bNormalMode)
        return;
    InstallDropTarget();
    CreateLayerPalette();
    ShowBrushPaletteAtStart(show);
    InitExifPalette(show);
    InitPlugInPalette(show);
    // The other floating palettes join here as they are built.
    UpdateUndoPaletteView();
    m_pTwainIdentity = std::make_unique<TW_IDENTITY>();
    const std::string product = LoadStr(IDS_TWAIN_PRODUCT);
    SetTwainIdentity(*m_pTwainIdentity, 1, 0, product, LoadStr(IDS_TWAIN_MANUFACTURER), product, product);
    // The session takes a plain pointer to the identity, so the identity is filled in first and
    // stays a member of the frame.
    m_pTwainSession = std::make_unique<C_TwainSession>(m_pTwainIdentity.get(), this);
    m_pPrinterSetup = std::make_unique<C_PrinterSetup>(this);
    m_pTabletContext = std::make_unique<C_TabletContext>(this);
    WINDOWPLACEMENT placement{};
    // An empty entry means no placement was saved, and the window then keeps its default geometry.
    const bool stored = !ReadSettingString(IDS_SEC_WINDOWS, IDS_KEY_MAIN, "").empty() &&
                        LoadWindowPlacementSetting(IDS_KEY_MAIN, placement);
    UINT command = static_cast<UINT>(show);
    if (stored) {
        // A caller asking for something other than a normal window overrides the stored state.
        // With SW_SHOWNORMAL, a window closed maximized opens maximized again.
        if (command != SW_SHOWNORMAL)
            placement.showCmd = command;
        const RECT& r = placement.rcNormalPosition;
        // An empty or reversed rectangle is ignored, as it would give a window without size.
        if (r.right > r.left && r.bottom > r.top)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        command = placement.showCmd;
    }
    // Runs after setGeometry, so a maximized window already has its normal size to return to.
    switch (command) {
        case SW_HIDE:
            hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            showMaximized();
            break;
        default:
            showNormal();
            break;
    }
}

void CMainFrame::OnClose() {
    if (!m_bNormalMode) {
        CMDIFrameWnd::OnClose();
        return;
    }
    // Asked before anything is changed or written: a refusal leaves the window as it is.
    if (!CanCloseCatalogs())
        return;
    // The placement and palette preferences saved are those of the normal window.
    LeaveFullScreen();
    // Hidden tools are brought back first, otherwise SaveBarState would record them as hidden.
    if (m_bToolsHidden)
        ToggleHideTools();
    // Puts the current tool's options in store before SaveToolSettings writes the settings out.
    StoreToolOptions(GetCurrentTool());
    SaveToolSettings();
    SaveCustomColorsOptions(m_customColors);
    SaveTrueColorsOptions(m_trueColors);
    SaveBarState();

    SaveMainPlacement();

    // Comes last, because the saves above need the bars and the window while they still exist.
    CMDIFrameWnd::OnClose();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    CMDIFrameWnd::closeEvent(event);
    // The base class decides whether the window closes. A refused close, or one that does not
    // destroy the frame, must not release its resources.
    if (event->isAccepted() && IsDestroying())
        OnDestroy();
}

void CMainFrame::RemoveHosts() {
    if (!m_bNormalMode)
        return;
    // A host is withdrawn only if it is still this frame, so one registered by another object in
    // the meantime stays in place.
    if (GetJobThreadHost() == this)
        SetJobThreadHost(nullptr);
    if (GetControlServices() == this)
        SetControlServices(nullptr);
    if (GetTextToolHost() == this)
        SetTextToolHost(nullptr);
    if (GetImageLibraryHost() == this)
        SetImageLibraryHost(nullptr);
    // This getter returns a reference, so the address is compared.
    if (&GetLayeredImageHost() == this)
        SetLayeredImageHost(nullptr);
    RemoveImageViewHost();
    RemoveEditorHost();
    RemoveObjectAppearanceHost();
    if (g_customShapeFrame == this) {
        SetCurrentSelectionShapeSource(nullptr);
        g_customShapeFrame = nullptr;
    }
    RemoveLayerPaletteHost();
    RemovePlugInHost();
    RemoveExifPaletteHost();
    RemoveBrowserHost();
    RemoveCatalogHost();
    RemoveJobHost();
    // Compares with m_pBrushPaletteHost, so RemoveHosts has to run before DestroyBrushPalette, as
    // it does in both callers.
    if (GetBrushPaletteHost() == m_pBrushPaletteHost.get())
        SetBrushPaletteHost(nullptr);
}

void CMainFrame::OnDestroy() {
    // A second call does nothing, and the destructor reads the same flag to skip its own cleanup.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    C_FileJobList::FreeNavigationPictures();
    // In this mode OnCreate loaded the gradients and made none of the parts released below.
    if (!m_bNormalMode) {
        FreeGradients();
        return;
    }
    // The hosts go first, so no module calls back into the frame while its parts are being freed.
    RemoveHosts();
    RemoveDropTarget();
    DestroyBrushPalette();
    FreeGradients();
    FreeSelectionShapes();
    m_contextMenus.clear();
    m_scratch[0].Free();
    m_scratch[1].Free();
    DestroyToolCursors();
    DeleteDrawingResources();
    // Deleting a child takes it off the frame's list of children, so Qt does not delete it again.
    // The pointers are set to null because other methods test them.
    delete m_pMainToolBar;
    m_pMainToolBar = nullptr;
    delete m_pDrawToolBar;
    m_pDrawToolBar = nullptr;
    // The bar takes its tip filter with it, which holds a pointer to this frame.
    delete m_pColorBar;
    m_pColorBar = nullptr;
    if (m_pPrinterSetup) {
        m_pPrinterSetup->Free();
        m_pPrinterSetup.reset();
    }
    if (m_pTabletContext) {
        // The window's end reaches the tablet's filter, then the frame closes it itself too.
        MSG destroy{this, WM_DESTROY, 0, 0, nullptr};
        int handled = 0;
        // The filter must see the message before Close and reset, while the context still exists.
        m_pTabletContext->FilterMessage(&destroy, &handled);
        m_pTabletContext->Close();
        m_pTabletContext.reset();
    }
    if (m_pTwainSession) {
        // Closed explicitly while the identity it was given still exists.
        m_pTwainSession->Close();
        m_pTwainSession.reset();
    }
    // The modeless dialogs, the Draw Options bar and the private object
    // clipboard are released here once they exist.
}

// The frame keeps ownership. In the screen saver's frame the result is null, as OnCreate returns
// before the dialogs are made.
C_AdjustmentsPaletteDlg* CMainFrame::GetAdjustmentsPaletteDlg() const {
    return m_pAdjustmentsDlg.get();
}

// Null in the same case as the adjustments dialog, so callers have to test it.
C_FiltersPaletteDlg* CMainFrame::GetFiltersPaletteDlg() const {
    return m_pFiltersDlg.get();
}
