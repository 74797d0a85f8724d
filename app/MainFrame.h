#pragma once
// The program's MDI main window: creation and shut-down, message routing and
// idle work, the tools and their options, the program-folder stores and the
// preferences it keeps. One object per process, made by the application at
// start-up. User-interface thread only.
//
// The members are split over source files by concern: each section below
// names the file that defines its members, and a member defined elsewhere
// says where.

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ToolOptions.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/ExifPaletteHost.h"
#include "colour/ui/TextToolHost.h"
#include "common/OptionGroups.h"
#include "common/Sizes.h"
#include "common/WorkerThread.h"
#include "common/ui/ControlServices.h"
#include "common/ui/MiniFloatWnd.h"
#include "document/DocumentLinks.h"
#include "document/ui/LayerPaletteHost.h"
#include "document/ui/UndoPanelsHost.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "jobs/SlideShowSettings.h"
#include "jobs/ui/JobHost.h"
#include "objects/SelectionShape.h"
#include "objects/VectorObject.h"
#include "paint/BrushRenderer.h"
#include "paint/BrushSet.h"
#include "paint/GradientModel.h"
#include "paint/ImageLibrary.h"
#include "paint/LibraryLinks.h"
#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/PrinterSetup.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ListCommandIds.h"
#include "view/GridSettings.h"

class C_BrowseView;
class C_CatalogHost;
class FileNameList;
class QRect;
class C_FullScreenWnd;
class C_ExifInfo;
class C_ExifPaletteWnd;
class CKZBrowseFrame;
class C_ImageDocumentAccess;
class C_ImageViewAccess;
class C_ImageViewModalAccess;
class C_ImageViewSessionAccess;
class C_UserAdjustmentsDlg;
class C_UserFiltersDlg;
class C_ImageViewToolAccess;
class ColorBar;
class C_EditorDoc;
class C_EditorView;
class C_FlatToolBar;
class C_SpinSliderCtrl;
struct DrawOptionsTemplate;
class C_Image;
class C_LayeredImage;
class C_UndoManager;
struct C_HistoryList;
class CKZRView;
class C_PaletteTransparencyDlg;
class C_PatternLibrary;
class C_TextureLibrary;
class C_CurvesDlg;
class C_HistogramsDlg;
class C_WaitCursor;
class CDrawDib;
class CToolBar;
class QCursor;
class QLabel;
class QMenu;
class QPalette;
struct ButtonizeSettings;

class C_BrushDefinition;
class C_BrushPalette;
class C_TwainSession;
struct TW_IDENTITY;
class C_BrushPaletteHost;
class C_AdjustPaletteFrame;
class C_AdjustmentsPaletteDlg;
class C_FiltersPaletteDlg;
class C_StylesDlg;
class C_TabletContext;
struct C_ColorRange;
struct PaintStrokeSettings;
class CMainFrame : public CMDIFrameWnd,
                   public C_ControlServices,
                   public C_JobThreadHost,
                   public C_ImageLibraryHost,
                   public C_LayeredImageHost,
                   public C_TextToolHost {
public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- Creation and shut-down (MainFrameCreate.cpp) ----
    // Before creation: 0 makes the frame a screen saver's (most of creation,
    // showing and closing is skipped).
    void SetNormalMode(int normal);
    int IsNormalMode() const { return m_bNormalMode; }
    // Builds the window from resource 100 (menu, accelerators, title) and
    // runs OnCreate; false when creation fails (the frame is then unusable).
    bool LoadFrame(UINT resourceId);
    // The first showing, with the show command of the start (SW_*).
    void InitAndShow(int show);
    // Stores the window's placement as "Main" from its present state.
    void SaveMainPlacement();
    // WM_CREATE: 0 when the window is complete, -1 when creation fails.
    int OnCreate();
    // The "Main" and "Draw" tool bars; 0 on success, -1 on failure.
    int CreateToolBars();
    // The modeless Curves dialog made at creation, hidden (null before).
    C_CurvesDlg* GetCurvesDialog() const { return m_pCurvesDlg.get(); }
    // WM_CLOSE: saves what the next start reads, then closes (unless a
    // catalog is busy).
    void OnClose() override;
    // The window is going: frees what creation made (once).
    void OnDestroy();
    // The bars' docking under "ControlBars\Settings"; damaged state is ignored.
    void LoadBarState();
    void SaveBarState();
    // The first popup of a context menu loaded at creation; null without it.
    QMenu* GetContextMenu(UINT menuId) const;
    QMenu* GetPageObjectsMenu() const { return GetContextMenu(IDR_PAGE_OBJECTS); }
    QMenu* GetImageObjectsMenu() const { return GetContextMenu(IDR_IMAGE_OBJECTS); }
    QMenu* GetIndexPageMenu() const { return GetContextMenu(IDR_INDEX_PAGE); }
    QMenu* GetImagePagesMenu() const { return GetContextMenu(IDR_IMAGE_PAGES); }
    QMenu* GetFolderTreeMenu() const { return GetContextMenu(IDR_FOLDER_TREE_VIEW); }
    QMenu* GetFileListViewMenu() const { return GetContextMenu(IDR_FILE_LIST_VIEW); }
    QMenu* GetFileListMenu() const { return GetContextMenu(IDR_FILE_LIST); }
    C_FlatToolBar* GetMainToolBar() const { return m_pMainToolBar; }
    // The bar whose buttons follow the current tool (the "Draw" bar).
    CToolBar* GetDrawToolBar() const;
    // The registered clipboard formats.
    UINT GetSelectionMaskClipFormat() const { return m_nSelectionMaskFormat; }
    UINT GetAlphaMaskClipFormat() const { return m_nAlphaMaskFormat; }
    UINT GetImageLayerClipFormat() const { return m_nImageLayerFormat; }
    UINT GetObjectClipFormat() const { return m_nObjectFormat; }
    // "Quorvista Object %ld": the id tells running instances apart.
    static std::string ObjectClipFormatName(long instanceId);
    // Face names of the scalable font families, collected at creation.
    const std::vector<std::string>& GetFontNames() const { return m_fontNames; }
    CDrawDib* GetDrawDibHandle() const { return m_pDrawDib.get(); }
    // The printer of the poster and batch prints (observed); made at the
    // first showing, null before.
    C_PrinterSetup* GetPrinterSetup() { return m_pPrinterSetup.get(); }
    // The scanner session (observed); made at the first showing, null before
    // and after the window is destroyed.
    C_TwainSession* GetTwainSession() { return m_pTwainSession.get(); }
    // The pen tablet's context, made when the window is shown; null before and after.
    C_TabletContext* GetTabletContext() const { return m_pTabletContext.get(); }
    const QFont& GetSmallFont() const { return m_smallFont; }
    // The two work buffers (0: 24-bit, 1: 8-bit), 402 x 402 pixels.
    PixelBuffer* GetScratchBuffer(int index);

    // ---- Message routing, idle work, cursors, queries (MainFrameRouting.cpp;
    //      the tool cursors in MainFrameCursors.cpp, the active-view queries in
    //      MainFrameImageView.cpp) ----
    // Pending redraw work of the open documents; true when any was done.
    BOOL OnIdleUpdate();
    // No modal edit runs and no tool dialog is attached to a view.
    BOOL IsIdle() const;
    // Cancels modes and shows the help topic of the context.
    void WinHelp(std::uintptr_t context, UINT command = 0);
    void CountRunningJob(int running) override;
    int GetUndoLevels() override;
    bool PickColor(COLORREF& color, QWidget* parent) override;
    COLORREF GetForegroundColor() const override;
    COLORREF GetBackgroundColor() const override;
    void FillFontCombo(QComboBox* combo, const std::string& name) override;
    bool IsHistoryCollapsed() override;
    // With the palette frames (MainFrameViewCommands.cpp).
    void ForgetLayer(C_ImageLayer* layer) override;
    void UpdatePaletteVisibility() override;
    void ShowOutOfMemoryMessage() override;
    // The layered images' messages and questions, over the main window.
    int ShowMessageBox(const std::string& text, UINT type) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // Refuses WM_CLOSE while a tool dialog, a modal edit or a job is pending
    // (UM_EXIT_BLOCKED 1, 0, 2) and pulls the owning image window back to the
    // front; screen-saver mode passes everything on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG* msg) override;
    // Timer 101 steps the marching-ants phase.
    void OnTimer(std::uintptr_t id) override;
    int GetMarchingAntsPhase() const { return m_nAntsPhase; }
    // A pattern phase: set bits of the monochrome picture in the text colour,
    // clear bits in the background colour.
    static QImage MakeMarqueePattern(const QImage& mono, QRgb text, QRgb background);
    // Bitmaps, brushes and timer 101; deleted (and the timer killed) again.
    void CreateDrawingResources();
    void DeleteDrawingResources();
    // Family 0 red on yellow, 1 blue on yellow, at the current phase.
    const QBrush& GetMarqueeBrush(int family) const;
    const QBrush& GetButtonFaceBrush() const { return m_buttonFaceBrush; }
    const QBrush& GetButtonShadowBrush() const { return m_buttonShadowBrush; }
    // Button-picture greys (black, 0x808080, 0xC0C0C0, white) become the
    // palette's button text, shadow, face and light colours; others stay.
    static QImage MapToSystemColors(const QImage& source, const QPalette& palette);
    // An option button's picture mapped to the system colours; null when none.
    QImage GetOptionBitmap(UINT id) const;
    // The status-bar pane sets: 101 image view, 103 browser, or the caller's.
    void ShowImageViewPanes();
    void ShowBrowserPanes();
    void SetStatusIndicators(int setId, int count, const UINT* ids, const int* widths);
    int GetStatusIndicatorSet() const { return m_nIndicatorSet; }
    // The 128 tool cursors (rows of a fixed table of resource ids).
    void LoadCursors();
    void DestroyToolCursors();
    // Sets the cursor of the row (or the pointer preference's replacement) on
    // the view, or on the frame without one; FALSE outside the client area.
    BOOL SetToolCursor(UINT hitTest, int row, CView* view);
    QCursor* GetToolCursorHandle(int row) const;
    static BOOL IsPaintingCursor(int row);
    static BOOL IsOtherToolCursor(int row);
    static UINT ToolCursorResourceId(int row);
    // The row shown for a row under the pointer preferences (for the active
    // view of another class than the image view: image views choose their
    // painting pointers themselves).
    static int ChooseToolCursorRow(int row, int brush, int paint, int other);
    // The current brush rendered for the brush cursor: as the paint pointer
    // asks while a stroke is in progress (unless it is "same as
    // positioning"), else as the brush pointer asks; side receives its side.
    // Null without a brush.
    C_Image* GetBrushCursorImage(int& side, BOOL stroke);
    // The brush, paint and other-tool pointer preferences.
    void GetPointerPreferences(int& brush, int& paint, int& other) const {
        brush = m_brushPointer;
        paint = m_paintPointer;
        other = m_otherPointer;
    }
    // The current tool (the one under Grid/Rulers while 301 is current),
    // whether it is a transform tool, and Ctrl, Shift, Alt (0x8000 when down).
    void GetToolAndKeyState(int& tool, BOOL& transform, int& ctrl, int& shift, int& alt) const;
    // The image view that opened a modeless tool dialog (null: none).
    void SetDialogOwnerView(CView* view);
    CView* GetDialogOwnerView() const;
    // The one Palette Transparency dialog, made hidden at creation (null before).
    C_PaletteTransparencyDlg* GetPaletteTransparencyDlg() const { return m_pPaletteTransparencyDlg.get(); }
    // The modeless user adjustments and user filters dialogs, made hidden at
    // creation (null: none could be made).
    C_UserAdjustmentsDlg* GetUserAdjustmentsDlg() const { return m_pUserAdjustmentsDlg.get(); }
    C_UserFiltersDlg* GetUserFiltersDlg() const { return m_pUserFiltersDlg.get(); }
    // The first view of the document of the running modal edit.
    CView* GetModalEditView() const;
    // FALSE, with a warning beep, while a catalog worker runs (the
    // application must not close under it); else TRUE.
    BOOL CanCloseCatalogs();
    // The catalog workers' steps (MainFrameCatalogs.cpp), on the user-interface
    // thread while the worker waits: UM_CATALOG_STEP and UM_CATALOG_CONVERT_STEP
    // carry the worker's block in wParam and go to its document.
    LRESULT OnCatalogStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnCatalogConvertStep(WPARAM wParam, LPARAM lParam);
    // The catalog view's current record changed, or the mouse moved over it
    // (MainFrameCatalogs.cpp): its status panes follow.
    void UpdateCatalogStatus(C_BrowseView* view);
    void OnCatalogMouseMove(C_BrowseView* view);
    // The catalog layout's panes for the view (null: the active catalog view)
    // at the pointer: the record's file, its image size and its number.
    void PaintCatalogPanes(C_BrowseView* view);
    // UM_CATALOG_DEFERRED: lParam a catalog document whose file now exists;
    // it takes the file as its path name (not into the recent files) if it
    // is still open.
    LRESULT OnCatalogCreated(WPARAM wParam, LPARAM lParam);
    BOOL OnQueryEndSession();
    int GetRunningJobCount() const { return m_nRunningJobs; }
    static int GetLayerStreamVersion() { return 512; }
    // The Draw Options bar's controls (bar id 969), by control id.
    void SetBarSpin(UINT editId, UINT spinId, int minimum, int maximum, int value);
    void SetBarCheck(UINT controlId, int flag);
    // The idle update of bars and panes, and the title kept to the active document.
    void OnUpdateFrameUI() override;
    // The help context F1 asks for in the frame: the active window's (its
    // template's resource) when it has a topic, else the main window's.
    UINT GetActiveHelpContext() const;
    // Undo managers report their end; the frame keeps none of its own.
    void OnUndoManagerDestroyed(C_UndoManager* manager);
    // Image documents and views through their access interfaces (null for
    // another kind or none).
    static C_ImageViewAccess* ImageViewAccessOf(CView* view);
    // The view's other groups of answers (null until the view offers them).
    static C_ImageViewToolAccess* ImageViewToolsOf(CView* view);
    static C_ImageViewModalAccess* ImageViewModalOf(CView* view);
    static C_ImageViewSessionAccess* ImageViewSessionOf(CView* view);
    static C_ImageDocumentAccess* ImageDocumentAccessOf(CDocument* document);
    // The active view when it is an image view.
    C_ImageViewAccess* GetActiveImageViewAccess() const;
    CKZRView* GetActiveImageView() const;
    // The active view when it is a catalog view.
    C_BrowseView* GetActiveBrowseView() const;
    C_EditorView* GetActiveEditorView() const;
    C_LayeredImage* GetActiveLayeredImage() const;
    C_Image* GetActivePaintImage() const;
    // With the colour bar (MainFrameColorBar.cpp).
    BOOL IsActiveViewPaintingLayerPixels() const;
    void InvalidateActiveImage();
    bool IsActiveImageView(const CView* view) const;
    BOOL FinishActiveModalOperation();
    // With the layer panels (MainFrameLayerPanels.cpp).
    C_UndoManager* GetActiveUndoManager() const;
    // The active view's document when it is an object-canvas document.
    C_EditorDoc* GetActiveEditorDoc() const;
    // Every open object-canvas document, in template and document order.
    static std::vector<C_EditorDoc*> GetEditorDocs();
    // The layered image of the image window under the screen point; null over
    // anything else (the dropped layer's target).
    C_LayeredImage* GetLayeredImageAt(POINT screenPoint) const;
    // The image window under the screen point, or null.
    static CMDIChildWnd* ImageWindowAt(POINT screenPoint);
    // An object-canvas view chooses its status panes and fills them.
    void ShowViewStatus(CView* view);
    // Owner-drawn controls of the colour bar and the Path bar (MainFrameColorBar.cpp).
    void OnDrawItem(int controlId, DRAWITEMSTRUCT* item);

    // ---- Tools and tool options (MainFrameTools.cpp) ----
    // Reads (writes) every tool's option record and fill-style pair, the
    // global fill styles and the tools' own extra keys from the profile; the
    // settings load (save) calls them at their place in its order.
    void LoadToolRecordSettings();
    void SaveToolRecordSettings();
    // Stores the working options into the tool's record.
    void StoreToolOptions(int toolId);
    void SelectTool(int toolId);
    void SetCurrentToolId(int toolId);
    int GetCurrentTool() const;
    // A stored tool id that is no known tool becomes the Zoom tool.
    static int ValidateStoredTool(int toolId);
    UINT GetFillKindNameId(int kind) override;
    void PaintFillStyleFor(bool foreground, C_Image& target, const COLORREF* colors, C_FillStyle* style,
                           C_GradientStops* colorStops, C_GradientStops* opacityStops, const C_Image* pattern,
                           const C_Image* patternMask) override;
    // The int32 that mirrors the current tool id (not owned; null: none).
    void SetCurrentToolMirror(int* mirror);
    // The tool that stands for the current one while Grid / Rulers is current.
    int GetUnderlyingTool() const { return m_nUnderlyingTool; }
    static int GetOptionsBarIndex(int toolId);
    static int GetPointerToolIndex(int toolId);
    // The tool's record into the working set; the new opacity byte.
    int LoadToolOptions(int toolId);
    void StoreToolFillStyles(int toolId);
    void LoadToolFillStyles(int toolId);
    // Borrow another tool's options while the current id stays; the end
    // makes the remembered id current again without storing the borrowed ones.
    void BeginTemporaryTool(int toolId);
    int EndTemporaryTool();
    int GetToolTolerance(int toolId);
    int GetToolMatchMode(int toolId);  // a match-mode command id
    int GetLineAntiAlias();
    int GetShapeAntiAlias();
    // The working set (the Draw Options bar and the tool commands edit it
    // directly) and the values shared by all tools.
    ToolOptions& GetToolOptions() { return m_toolOptions.Working(); }
    SharedToolValues& GetSharedToolValues() { return m_toolOptions.Shared(); }
    int GetLockFillStyles() const { return m_toolOptions.Shared().lockFillStyles; }
    void SetLockFillStyles(int lock) { m_toolOptions.Shared().lockFillStyles = lock ? 1 : 0; }
    // The working fill-style pair (foreground, background) and every tool
    // record's pair, for what renumbers their store references.
    C_FillStyle* GetWorkingFillStyles();
    std::vector<C_FillStyle*> GetToolFillStylePairs();
    int GetTolerance() const { return m_toolOptions.Working().tolerance; }
    int GetFeather() const { return m_toolOptions.Working().feather; }
    int GetMatchModeIndex() const { return m_toolOptions.Working().matchMode; }
    int GetMatchModeCommand() const;
    int GetLineWidth() const { return m_toolOptions.Working().lineWidth; }
    int GetLinesConnected() const { return m_toolOptions.Working().linesConnected; }
    int GetUnrestrictedFill() const { return m_toolOptions.Working().unrestrictedFill; }
    int GetMergedMatching() const { return m_toolOptions.Working().mergedMatching; }
    int GetBuildInk() const { return m_toolOptions.Working().buildInk; }
    int GetEraserMode() const override { return m_toolOptions.Working().eraser; }
    int GetCreateAsObject() const { return m_toolOptions.Working().createObject; }
    // The working flag, but 0 while the Pencil is current.
    int GetWetEdges() const;
    int IsShapeFilled() const { return m_toolOptions.Shared().shapeFilled; }
    int GetShapeCommand() const;
    int GetSelectionShapeCommand() const;
    // The value with its low byte replaced by the opacity byte.
    int GetToolOpacityByte(int value) const;
    int UpdateOpacityByte();
    int GetToolBuildInk(int toolId) const;
    void GetGlobalFillStyle(C_FillStyle& style, bool foreground) const;
    void GetGlobalFillStyles(C_FillStyle styles[2]) const;
    int GetFillKind(bool foreground) const;
    void SetFillStyleCentre(int x, int y, int width, int height, bool foreground);
    // "Fill Tool (%s)" with the kind name of the style (the working one when null).
    void FormatFillCaption(std::string& text, bool foreground, const C_FillStyle* style = nullptr) const;
    static int BlendModeFromNameId(UINT nameId);
    // The tool family's blend-mode names (string ids) for the active image.
    int GetPaintBlendList(std::vector<UINT>& list) const;
    int GetCloneBlendList(std::vector<UINT>& list) const;
    int GetFillBlendList(std::vector<UINT>& list) const;
    int GetSelectionFillBlendList(std::vector<UINT>& list) const;
    // A blend index beyond the list of the active image falls back to 0, in
    // the working set too.
    int GetCurrentBlendMode();
    int GetBlendModeForTool(int toolId);
    int IsBlendNotDissolve();
    static int GetBlendModeByIndex(const C_Image* image, int index);
    void SetTextSettings(const TextToolSettings& settings);
    void GetTextSettings(TextToolSettings& settings) const;
    void MakeCloneSource(CloneSourceRecord& record, CView* window, C_Image* image, int x, int y,
                         int extra) const;
    int GetCloneSource(CloneSourceRecord& record) const;
    void SetCloneSource(const CloneSourceRecord& record);
    int IsPencilCurrent() const { return m_nCurrentTool == kToolPencil ? 1 : 0; }
    // Stroke amounts (0..255) for the painting engine.
    int GetStrokeColorAmount() const;
    int GetStrokeOpacityAmount() const;
    int GetBrushSize() const;
    int GetBrushPictureMode() const;
    // The image of the active image view; null when none is active.

    // ---- Program-folder stores (MainFrameStores.cpp) ----
    void LoadGradientStore();
    void FreeGradients();
    void FreeSelectionShapes();
    const C_GradientModel* GetGradients(bool foreground, int& count, int& index) override;
    C_ImageLibrary* GetPatternLibrary() override;
    C_ImageLibrary* GetTextureLibrary() override;
    void RemapPatternIndexes(const C_ImageLibrary& library, int mode, int index) override;
    void RemapTextureIndexes(const C_ImageLibrary& library, int mode, int index) override;

    // Where each store lives: the user's data folder ($XDG_DATA_HOME/quorvista)
    // once it exists or when the program folder cannot be written (it is then
    // made), else the program folder.
    static void GetGradientStorePath(std::string& path);
    static void GetSelectionShapeStorePath(std::string& path);
    static void GetPatternLibraryPath(std::string& path);
    static void GetTextureLibraryPath(std::string& path);
    static void GetBrushStorePath(std::string& path);
    // A missing store file is written from the built-in data of that id
    // (normal mode only); an existing one is left alone.
    void RestoreStoreFile(const std::string& path, int resourceId);

    // The gradient store. Loading falls back to the built-in set when the
    // file gives no gradient, then to the single default gradient; a file
    // that was not read whole is kept as "<file>.bak" by the next save.
    // Saving replaces the file whole or not at all (normal mode only).
    void SaveGradientStore();
    void SetDefaultGradient();
    // Takes the records; the working and tool fill styles' gradient
    // references are read as record identifiers (storeIndex) and become the
    // index of the record that has it, else 0. index, when valid, becomes the
    // working foreground (or background) style's gradient.
    void SetGradients(bool foreground, std::vector<C_GradientModel> records, int index);
    void SetGradientIndex(bool foreground, int index);
    int GetGradientIndex(bool foreground) const;
    // The stop lists of the record the working style names (null when none).
    void GetCurrentGradient(bool foreground, C_GradientStops** colorStops, C_GradientStops** opacityStops);
    // As GetCurrentGradient while the brush gradient flag is set, else null.
    void GetGradientForBrush(bool foreground, C_GradientStops** colorStops, C_GradientStops** opacityStops);
    void SetBrushGradientFlag(int flag) { m_brushGradientFlag = flag; }
    int GetBrushGradientFlag() const { return m_brushGradientFlag; }

    // The selection-shape store; loading and saving as for the gradients.
    void LoadSelectionShapeStore();
    void SaveSelectionShapeStore();
    void SetDefaultSelectionShapes();
    const std::vector<std::unique_ptr<C_SelectionShape>>& GetSelectionShapes(int& count,
                                                                             int& currentIndex) const;
    // Replaces the shapes; the current index is clamped to them.
    void SetSelectionShapes(std::vector<std::unique_ptr<C_SelectionShape>> shapes, int currentIndex);
    // Null only before the store is loaded.
    C_SelectionShape* GetCurrentSelectionShape() const;
    // Clamped to the shapes there are; the index kept.
    int SetCurrentSelectionShape(int index);
    // The current shape fitted to the rectangle (x1, y1)-(x2, y2).
    int DrawSelectionShape(POINT** points, BYTE** types, int x1, int y1, int x2, int y2, RECT* bounds) const {
        return GetCurrentSelectionShape()->GetPolygons(points, types, x1, y1, x2, y2, bounds);
    }
    BOOL RenderSelectionShape(C_Image* mask, RECT* bounds, int x1, int y1, int x2, int y2,
                              BOOL* failed) const {
        return GetCurrentSelectionShape()->RenderMask(mask, bounds, x1, y1, x2, y2, failed);
    }

    // Opens both libraries (file, else built-in set); they rewrite their
    // files when destroyed with the frame, in normal mode only.
    void LoadImageLibraries();
    // The pattern of the working style when its kind is Pattern, else null.
    C_Image* GetPatternImage(bool foreground, C_Image** mask);
    C_Image* GetTextureImage(bool foreground);

    // The working fill-style pair and the per-tool pairs.

    // ---- Preferences load and save (MainFrameSettings.cpp) ----
    void LoadToolSettings();
    void SaveToolSettings();
    int GetAutoBrowse() const;
    void SetAutoBrowse(int value);
    int GetJobThreadPriority() override;
    COLORREF GetLayerBackgroundColor() override;
    void GetCurrentResolution(double& resolution, int& unit) override;

    int GetBrowseView() const { return m_browseView; }
    void SetBrowseView(int view) { m_browseView = view; }
    int GetBrowseOrder() const { return m_browseOrder; }
    void SetBrowseOrder(int order) { m_browseOrder = order; }
    int GetBrowseAscending() const { return m_browseAscending; }
    void SetBrowseAscending(int ascending) { m_browseAscending = ascending; }
    // At most 518 characters.
    void GetBrowseDefaultFolder(std::string& folder) const;
    void SetBrowseDefaultFolder(const std::string& folder);
    int GetAutoScan() const { return m_autoScan; }
    void SetAutoScan(int value) { m_autoScan = value; }
    int GetCenterDisplay() const { return m_centerDisplay; }
    // The full-screen preview's settings (section "FullScreen"), kept with the tool settings.
    SlideShowSettings* GetFullScreenSettings() { return &m_fullScreenSettings; }
    void SetCenterDisplay(int center);
    int GetViewRulers() const { return m_viewRulers; }
    int SetViewRulers(int view) { return m_viewRulers = view; }
    // Setting them also makes their density the default of new format objects.
    void GetNewImageDefaults(NewImageSpec& defaults) const { defaults = m_newImageDefaults; }
    void SetNewImageDefaults(const NewImageSpec& defaults);
    void GetDefaultResolution(double& density, int& unit) const;
    // The resize (true) or reduce options.
    void GetResizeOptions(bool resize, ResizeOptions& options) const;
    void SetResizeOptions(bool resize, const ResizeOptions& options);
    void GetButtonizeOptions(ButtonizeSettings& options) const { options = m_buttonizeOptions; }
    void SetButtonizeOptions(const ButtonizeSettings& options) { m_buttonizeOptions = options; }
    int GetSelectAcrossLayers() const override { return m_selAcrossLayers; }
    int GetAlwaysSelectable() const { return m_alwaysSelectable; }
    // The marquee threshold as a byte (50 % is 128).
    BYTE GetMarqueeThreshold() const override { return m_marqueeThreshold; }
    COLORREF GetCustomGridColor() const { return m_customGridColor; }
    // The Buttonize dialog on a mid-grey sample, without a view: OK keeps
    // its settings as the Buttonize defaults.
    void EditButtonizeDefaults();
    // ---- The browser windows (MainFrameBrowser.cpp) ----
    // 1 when the browser template has an open document.
    int IsBrowserOpen();
    // The preview pane's file was drawn: its Exif data for the Exif palette
    // (not kept; null: none).
    void ShowExifInfo(C_ExifInfo* exif);
    // Passes the record to the Exif palette (null: none); nothing without the palette.
    void SetExifInfo(C_ExifInfo* exif);
    // The Exif palette (MainFrameBrowser.cpp): made hidden at creation, its
    // initial update and first showing at the frame's first showing; null
    // once its window is gone.
    int CreateExifPalette();
    void InitExifPalette(int show);
    C_ExifPaletteWnd* GetExifPalette() const;
    void RemoveExifPaletteHost();
    // The browser frame the menus are prepared by: the active MDI child's, or
    // the frame of the window with the focus; null when neither is a browser.
    CKZBrowseFrame* GetMenuBrowseFrame() const;
    // Gives every open image document's layered image the background colour
    // (MainFrameFileCommands.cpp).
    void ApplyLayerBackgroundColor(COLORREF color);
    // The folder of a CSIDL number (39 My Pictures, 5 documents, 0 desktop,
    // 13 music, 14 videos) when it exists: 1, else 0.
    static int GetSpecialFolder(std::string& path, int csidl);
    // My Pictures, else the program folder.
    static void GetMyPicturesFolder(std::string& path);
    // A (window, image) pair that the image view's fill commands leave with
    // the frame; neither is owned.
    struct C_ImageRef {
        QWidget* window = nullptr;
        C_Image* image = nullptr;
    };
    static void MakeImageRef(C_ImageRef& ref, QWidget* window, C_Image* image);
    // FALSE (ref untouched) when the stored window or image is missing.
    BOOL GetPendingImageRef(C_ImageRef& ref) const;
    void SetPendingImageRef(const C_ImageRef& ref) { m_pendingImageRef = ref; }
    // Called by the views around their painting; nothing to do here.
    void BeginPaintHook() {}
    void EndPaintHook() {}

    // ---- Colour bar (MainFrameColorBar.cpp) ----
    // The bar (dock id 536) on the right; 0 on success, -1 on failure.
    int CreateColorBar();
    ColorBar* GetColorBar() const { return m_pColorBar; }
    // Re-reads the active paint image into the bar.
    void RefreshColorBar();
    // The bar shows the image (null: none): the image takes the bar's
    // colours (nearest palette entries) and the bar its colour table.
    void SetColorBarImage(C_Image* image);
    // The bar's image for use now: one the bar follows is re-read when the
    // active paint image has changed without a refresh. Null: none.
    C_Image* GetColorBarImage();
    bool IsColorBarImageCurrent() const;
    // The 128 x 256 spectrum the field shows for images without a palette.
    static bool MakeSpectrumImage(C_Image& image);
    const C_Image* GetSpectrumImage() const { return m_pSpectrum.get(); }
    // White and black in screen-saver mode; else the bar image's colours, or
    // the bar's own (the stored ones before the bar exists).
    void GetCurrentColors(COLORREF& foreground, COLORREF& background) const;
    void SetImageColors(C_Image* image) const override;
    // While a listener is set, picks are posted to it (UM_COLOR_PICKED) and
    // not applied. Observed; null: none.
    void SetColorPickListener(QWidget* listener) override;
    QWidget* GetColorPickListener() const;
    // The modeless Adjustments and Filters dialogs, made hidden with the
    // frame (children of it; null when gone; MainFrameCreate.cpp).
    C_AdjustmentsPaletteDlg* GetAdjustmentsPaletteDlg() const;
    C_FiltersPaletteDlg* GetFiltersPaletteDlg() const;
    // A click on swatch 642 (foreground) or 504.
    void OnColorSwatch(bool foreground);
    // Both drawing colours of the bar image, the bar and the stored
    // "TrueColors", swatches redrawn.
    void SetColorBarDrawingColors(COLORREF foreground, COLORREF background);
    // Exchanges the texture indexes of the working fill styles (2563).
    void SwapTextures();
    void SetGlobalPatternIndex(bool foreground, int index);
    void SetGlobalTextureIndex(bool foreground, int index);
    void InvalidateStyleButtons();
    // The idle update of the bar's controls from their update handlers.
    void UpdateColorBarControls();
    // The style the style and texture pop-up commands change.
    void SetStylePopupTarget(bool foreground) { m_bStylePopupForeground = foreground; }
    BOOL IsCursorInPopupZone(UINT controlId, POINT* screenPoint) const;
    // The colour bar's field and swatches under the mouse (global position,
    // buttons held after the event).
    void OnColorFieldMouseMove(QPoint globalPos, Qt::MouseButtons buttons);
    void OnColorFieldButtonDown(bool left, Qt::MouseButtons buttons);
    void OnColorFieldButtonUp(bool left, Qt::MouseButtons buttons);
    void OnColorFieldDoubleClick(bool left);
    QCursor GetColorBarFieldCursor() const;
    // Makes the colour current: the value swatch at once, and the listener
    // told while a button is held.
    void ShowPickedColor(COLORREF color);
    void ApplyColorPick();
    // Changes a palette entry of the bar image and follows it in the drawing colours.
    void ChangePaletteEntry(int index, COLORREF color);
    // The image view picks the colour under the pointer while the mouse
    // moves (MainFrameImageView.cpp).
    void TrackColorUnderCursor(CView* view);
    // The page editor's view, on button down and up: while it shows the colour
    // picker, it picks into the colour of that button and holds the mouse
    // until the button goes up.
    void BeginEditorColorPick(BOOL left, CView* view);
    void EndEditorColorPick(BOOL left, CView* view);
    // Ends an editor view's pick: the field's normal display again.
    void EndEditorPick();

    // ---- Draw Options bar (MainFrameOptionsBar.cpp) ----
    // The bar (id 969) made from the template, docked at the bottom (top and
    // bottom allowed), titled and filled for the tool; -1 when it cannot be made.
    int CreateDrawOptionsBar(UINT templateId, int toolId);
    // The third line of the string on the bar, which keeps it when it floats.
    void SetDrawOptionsBarTitle(UINT stringId);
    // Null while there is no bar; it is replaced when the layout changes.
    CToolBar* GetDrawOptionsBar() const;
    // The layout index the bar was made for, -1 without a bar.
    int GetDrawOptionsLayout() const { return m_nDrawOptionsLayout; }
    // The spin-slider attached to the bar's spin control; null without one.
    C_SpinSliderCtrl* GetBarSpinSlider(UINT spinId) const;
    // Where the bars with the id, or holding a control with it, are docked.
    struct BarDockState {
        std::vector<std::string> bars;  // object names of the recorded bars
        std::string layout;             // the frame's docking layout at the time
    };
    void SaveBarDockState(BarDockState& state, UINT barId) const;
    // Puts the recorded bars back; nothing for an empty state.
    void RestoreBarDockState(const BarDockState& state);
    // Shows the working options of the tool in the bar's controls.
    void BuildDrawOptionsBar(int toolId);
    // The colour bar, then the blend combo of a painting or fill tool, for a
    // new active image.
    void RefreshToolOptionsBar();
    void SetMatchModeIndex(int index);
    void FillCustomShapeCombo();
    void RefreshFontCombo();
    // The texts of the string ids (empty for an id without text), then the selection.
    void FillBarCombo(UINT controlId, const UINT* ids, int count, int selection);
    // Where the text shown at the old index is in the list (any case); 0 when
    // the old index is outside the combo or no entry matches.
    int FindBarComboEntry(UINT controlId, int oldIndex, const UINT* ids, int count) const;
    void RefreshSelectionFillBlendCombo();
    void RefreshCloneBlendCombo();
    void RefreshPaintBlendCombo();
    void RefreshFillBlendCombo();
    // A dialog's list or combo box with the 17 (no image, 24-bit) or 13 blend
    // modes; the selection is clamped to the list and selected.
    static void FillBlendModeList(QWidget* window, UINT controlId, const C_Image* image, int& selection);
    static void FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image* image, int& selection);
    // The zoom level the zoom combo shows (its index minus 14).
    int GetBarZoomLevel() const { return m_nBarZoomLevel; }
    void SetBarZoomLevel(int level) { m_nBarZoomLevel = level; }

    // ---- Tool commands (MainFrameToolCommands.cpp) ----
    // Installs the tool commands, the Draw Options bar's notifications (the
    // bar passes its WM_COMMAND and WM_NOTIFY on to the frame) and the
    // commands on the active image view, with their update handlers.
    void RegisterToolCommands();
    // Free Transform (302), Advanced Crop (303), Free Deform (670): a modal
    // edit of the active image view; a tool that cannot start leaves the
    // current tool's button pressed again.
    void StartTransformTool(int toolId);
    // TRUE when no modal edit is pending and no tool dialog or modal edit runs.
    BOOL CanStartModalEdit();
    // The grid as image views take it.
    using GridSettings = ::GridSettings;
    void GetGridSettings(GridSettings& record) const;
    // Takes everything but the colour and the pen style.
    void SetGridSettings(const GridSettings& record);
    // The active image view copies the record and redraws.
    void ApplyGridSettings();
    // Additional Grid Settings (1306): the grid settings dialog for the line
    // style and custom colour; with Shift held the style steps 0..4 and round.
    void OnAdditionalGridSettings();
    int GetGridPenStyle() const { return m_gridPenStyle; }
    // Every view of every image document redraws (the path shown or hidden).
    void RedrawImageViews();
    void SetAntiAlias(int flag);
    int GetAntiAlias() const { return m_toolOptions.Working().antiAlias; }
    // The pen button of a pen mode (1..6; anything else the normal pen).
    static UINT GetPathToolControl(int pen);
    // TRUE when the active image has a path; otherwise says how to make one.
    BOOL RequirePath();
    // The Path bar's buttons (825, 634, 2509, 767, 635, 851, 844, 849): the
    // active image view's path operation, once there is what it needs.
    void OnPathCommand(UINT id);
    void DecreaseMagneticRadius();
    void IncreaseMagneticRadius();
    // The magnetic pen's radius and contrast, smaller under a harder press.
    int GetMagneticRadiusWithPressure() const;
    int GetMagneticContrastWithPressure() const;
    // ((255 - pressure) * value + 50) / 255 within 1..maximum.
    static int ScaleByPressure(int value, int pressure, int maximum);
    // Paints the Path bar's gauge 845 (free-hand tolerance green on the left,
    // magnetic contrast red on the right); null: into the button itself.
    void DrawPathGauge(DRAWITEMSTRUCT* item);
    int IsPathVisible() const { return m_toolOptions.Shared().path.visible; }
    void SetPathVisible(int visible);
    int GetPathTool() const { return m_toolOptions.Shared().path.pen; }
    int GetPathRubberBand() const { return m_toolOptions.Shared().path.rubberBand; }
    int GetMagneticPreview() const { return m_toolOptions.Shared().path.magPreview; }
    int GetMagneticCentered() const { return m_toolOptions.Shared().path.magCentered; }
    double GetFreePathTolerance() const { return m_toolOptions.Shared().path.freeTolerance; }
    double GetMagneticIsolationThreshold() const { return m_toolOptions.Shared().path.magIsolationThreshold; }
    int GetColorReplacer() const { return m_toolOptions.Shared().pencilReplacer; }
    int GetDynamicMatching() const { return m_toolOptions.Shared().pencilUpdatesMatching; }
    int IsDraftMode() const { return m_draft; }
    int GetConfirmApply() const { return m_confirmApply; }
    // The zoom combo's entry (index minus 14), the font and custom-shape indexes.
    int GetZoomEntry() const { return m_nZoomEntry; }
    int GetFontIndex() const { return m_nFontIndex; }
    int GetCustomShapeIndex() const { return m_nCustomShapeIndex; }
    // Both drawing colours of the current image and of the colour bar.
    void SetDrawingColors(COLORREF foreground, COLORREF background);

    // ---- Palette frames and view commands (MainFrameViewCommands.cpp) ----
    // The View menu's bar and palette commands (installed at construction).
    void InstallViewCommands();
    // Hide Tools: hides (remembering) every bar and palette, or shows again
    // what was visible and gives the palette preferences their old values.
    void ToggleHideTools();
    BOOL AreToolsHidden() const { return m_bToolsHidden ? TRUE : FALSE; }
    // Full screen keeps the "Main" placement from before and restores it;
    // nothing while the full-screen catalog window exists.
    void ToggleFullScreen();
    // Deletes the full-screen catalog window, or leaves View > Full Screen.
    void LeaveFullScreen();
    BOOL IsFullScreen() const { return m_bFullScreen ? TRUE : FALSE; }
    // Dock All: the Main, Draw, colour and Draw Options bars at their sides.
    void DockAllBars();
    // Palettes skip what does not exist; preferences stay.
    void HidePalettes();
    void ShowPalettesPerPreferences();
    void UpdateExifPalette(C_Image* activeImage) override;
    // The Layer Palette shows the active image's layers again.
    void RefreshLayerPalette() override;
    // Posts UM_MARQUEE_WARNING (0, 0) to the frame.
    void PostEmptyMarqueeNotice() override;
    // A palette closed with its own close box clears its preference.
    void HideUndoPalettePref() { m_showUndoHistory = 0; }
    void HideLayerPalettePref() { m_viewLayerPalette = 0; }
    void HidePlugInPalettePref() { m_viewPlugInsPalette = 0; }
    void HideExifPalettePref() { m_viewExifPalette = 0; }
    void OnBrushPaletteClosed();
    // A palette object going away.
    void ForgetLayerPalette() { m_pLayerPalette = nullptr; }
    void ForgetBrushPalette() { m_pBrushPalette = nullptr; }
    void ForgetPlugInPalette() { m_pPlugInPalette = nullptr; }
    void ForgetUndoPalette() { m_pUndoPalette = nullptr; }
    void ForgetExifPalette() { m_pExifPalette = nullptr; }
    // The active image view's selection marquee drawing off (0) or on (1).
    void EnableMarquee(int flag);
    BOOL IsSelectionMarqueeShown() const { return m_bSelectionMarquee ? TRUE : FALSE; }
    // The palette preferences ("ShowUndoHistory", "ShowBrushPalette",
    // "ViewLayerPalette", "ViewPlugInsPalette", "ViewExifPalette").
    int GetShowUndoHistory() const { return m_showUndoHistory; }
    int GetShowBrushPalette() const { return m_showBrushPalette; }
    int GetViewLayerPalette() const { return m_viewLayerPalette; }
    int GetViewPlugInsPalette() const { return m_viewPlugInsPalette; }
    int GetViewExifPalette() const { return m_viewExifPalette; }
    // A view going away: the clone source forgets an image view that was its
    // window; the palettes, the colour bar and the Draw Options bar then
    // follow what is active now.
    void OnImageViewDestroyed(CView* view);
    void OnEditorViewDestroyed(CView* view);
    // The view's frame goes on top of the others (not moved or sized) and the
    // main window becomes the active window.
    void ActivateViewFrame(CView* view);

    // ---- The Multiple Open jobs (MainFrameJobs.cpp) ----
    // File > Multiple Open (605, 606, 607, 33475) and the preference 616 (at construction).
    void RegisterJobCommands();
    // File > Preferences > Multiple Open (616): dialog 1932 on AutoBrowse,
    // AutoScan and ThreadPriority, the marquee stopped while it shows; OK
    // takes the three back (the priority applies to jobs started afterwards).
    void OnPrefMultipleOpen();
    // No modeless tool dialog is open and no modal edit pending (IsIdle).
    BOOL CanStartJob();
    // The MDI area's client rectangle in global coordinates (Auto Fit of the
    // job windows); empty without the area.
    QRect GetMdiClientRect() const;

    // ---- Preferences dialogs and About (PreferenceDialogs.cpp, AboutDlg.cpp) ----

    // File > Preferences > Mouse Pointers (615): OK takes the dialog's three
    // pointer kinds (-1 for a group left unchecked).
    void OnPrefMousePointers();
    // File > Preferences > Recent File List (809): the dialog writes the list
    // size the next start reads.
    void OnPrefRecentFileList();
    // File > Preferences > Color Reductions (612): the colour conversion on
    // save dialog, which stores its settings itself.
    void OnPrefColorReductions();
    void SetPointerPreferences(int brush, int paint, int other);
    // A brush-shaped pointer while positioning (brush pointer 2 or more).
    BOOL UsesBrushPointer() const;
    // A brush-shaped or hidden pointer while painting: paint pointer above 2,
    // or 0 (as positioning) with a brush pointer of 2 or more.
    BOOL UsesBrushPointerWhilePainting() const;
    // The image views' brush cursor asks these (MainFrameImageView.cpp): the
    // brush during a stroke, and whether a tool's pointer mode shows it.
    BOOL ShowsBrushWhilePainting() const;
    static BOOL PointerModeShowsBrush(int mode);

    // ---- Drops (MainFrameDrop.cpp) ----

    // Whether a drop of the format (0: files, else the image-layer format)
    // is allowed at the screen point. A layer allowed over an image window
    // brings that window to the top of the others.
    BOOL CanDropAt(UINT format, POINT point);
    // Dropped files and folders (the drop target's right-button flag tells
    // how): one item with the left button opens at once; several, or the
    // right button, ask through the "MainDrop" popup.
    void OnDropFiles(const std::vector<std::string>& paths);
    // Opens the dropped-files list as the chosen target type, then empties it.
    void OpenDroppedFiles();
    // UM_LAYER_DROPPED: copies the dragged layer into the image window under
    // the drop point (MainFrameLayerPalette.cpp).
    LRESULT OnLayerDropped(WPARAM wParam, LPARAM lParam);
    // The drop target, the MDI area's mouse watcher and the dropped-files
    // list: made at the first showing, gone with the window.
    void InstallDropTarget();
    void RemoveDropTarget();
    class MainDropTarget* GetDropTarget() const;
    class FileNameList* GetDroppedFiles() const;
    // 101 image documents; 105, 106, 107 or 109 a new job.
    int GetDropTargetType() const { return m_nDropTargetType; }

    // ---- Status bar, active view and new image windows (MainFrameStatus.cpp) ----
    // The status layout for the view (an image view; null: the active one):
    // the image panes, or one pane when no image view is active.
    void UpdateStatusForView(CView* view);
    // Repaints the custom panes of the current layout.
    void RefreshStatusPanes(CView* view);
    // What pane `index` shows: the bitmap (null: none) at its left, then the
    // text; the ellipsis twin shortens the text at its end to fit. A pane of
    // zero width is left alone.
    void PaintStatusPane(int index, const QImage* bitmap, const std::string& text);
    void PaintStatusPaneEllipsis(int index, const QImage* bitmap, const std::string& text);
    // The text a custom pane was last given (empty when none).
    std::string GetStatusPaneText(int index) const;
    // A view or frame of any kind became active: palettes, colour bar, zoom,
    // tool bars and status layout follow it.
    void UpdateForActiveView();
    // The image view is going away.
    void OnImageViewClosing(CView* view);
    // The active view's zoom level (1 is 100 %).
    void SetZoomFactor(int level);
    // The image view's pointer enters (leaves) the image with a colour-pick
    // cursor; source is the window that starts (and must end) the pick.
    void BeginColorPick(QWidget* source, CView* view);
    void EndColorPick(QWidget* source, CView* view);
    BOOL IsViewColorPickActive() const { return m_bViewColorPick ? TRUE : FALSE; }
    // Opens the image (and its alpha, second) in a new image window titled
    // with the string formatted with the counter, which rises on success.
    // resolution -1: the frame's default resolution and unit. FALSE when the
    // window cannot be made or the document refuses the image (nothing stays).
    BOOL NewImageDocument(C_Image* image, UINT titleId, int& counter, double resolution = -1,
                          C_Image* second = nullptr);
    // NewImageDocument with their titles and counters; failures show the
    // out-of-memory message.
    void NewPhotoPackageDocument(C_Image* image, double resolution);
    void NewPatternDocument(C_Image* image);
    void NewSelectionDocument(C_Image* image);
    BOOL NewMaskDocument(C_Image* image);
    // Edit > Paste as a New Image (57637).
    void OnEditPasteAsNewImage();
    // Image > Color Channels > Separate RGB (706) and YUV (705).
    void OnSeparateChannels(int model);
    // Combine (703); built with the Combine Color Channels dialog.
    void OnCombineChannels();
    // Operate (727): the Operate Images dialog over the open images; the
    // result opens as "Oper%d.kzr".
    void OnOperateImages();
    // UM_TWAIN_IMAGE: lParam points to a std::vector<BYTE> holding a packed
    // DIB (the sender keeps it; it is copied during the call). In Multiple
    // Acquire mode the image is saved under the acquire naming rule, else it
    // opens as "Twain%d.kzr".
    LRESULT OnTwainImage(WPARAM wParam, LPARAM lParam);
    // A Multiple Acquire run: on starts numbering again from the start value.
    void SetMultipleAcquireMode(BOOL on);
    BOOL IsMultipleAcquireMode() const { return m_bMultipleAcquire ? TRUE : FALSE; }
    // The acquire naming rule (prefix, folder, start, digits, format type).
    void SetAcquireSettings(const std::string& prefix, const std::string& folder, int start, int digits,
                            int formatType);
    // The path of the next acquired image: prefix + (start + index) with at
    // least `digits` digits (held to 1..9) and the type's extension, in the
    // folder; a name already taken there is skipped. Empty when none fits.
    std::string NextAcquirePath();

    // ---- File, edit and layer commands (MainFrameFileCommands.cpp) ----

    // Installs the File, Edit, Layer and Help commands of this file and the
    // update handlers of the items whose commands live elsewhere.
    void RegisterFileCommands();
    // Reads the clipboard's image (image/bmp, image/png or any image Qt
    // reads) into image, and with it the "Quorvista Selection Mask" when that
    // is grey and of the image's size; only with a kept mask, the "Quorvista
    // Alpha Mask" into alpha (when given) under the same rule. image and mask
    // are freed first, alpha only when its format is read. Non-zero when the
    // image was read; an offered image that cannot be read sets unreadable.
    int PasteImageFromClipboard(C_Image& image, C_Image& mask, int& unreadable, C_Image* alpha = nullptr);
    // A grey image from the clipboard: the image, else the selection mask. A
    // grey-ramp image comes as it is with flag 1; a colour one is converted
    // to 8-bit grey (flag 0); unreadable data gives 0 with flag 1.
    int ReadClipboardImage(C_Image& image, int& flag);
    // Whether the clipboard offers an image (image/bmp, image/png or one Qt reads).
    static BOOL ClipboardHasImage();
    // The vector objects copied within the program (owned by the frame; null: none).
    C_VectorObject* GetObjectClipboard() const { return m_pObjectClipboard.get(); }
    // Takes the object, deleting the one held before.
    void SetObjectClipboard(std::unique_ptr<C_VectorObject> object) override;
    void ClearObjectClipboard() override;
    // The first scratch buffer made 402 x 402 with 3 bytes a pixel for a
    // 24-bit image, else 1; second gets the other buffer. Null when the
    // buffer cannot be made.
    PixelBuffer* GetScratchImage(const C_Image& image, PixelBuffer*& second);
    int GetRulerUnit() const { return m_rulerUnit; }
    int GetBlackAndWhiteRuler() const { return m_bwRuler; }
    // store: the colour becomes "BkColor" (written with the preferences);
    // apply: every open image document takes it as background colour.
    void SetLayerBackgroundColor(COLORREF color, BOOL store, BOOL apply);
    // Opens the file with the program associated with its type.
    void ShowFileInViewer(const std::string& fileName);
    // Edit > Clear Undo (572): every image document's layered image drops its
    // undo and redo steps, then the undo palette follows. Enabled while any
    // image document has a step to undo or redo.
    void OnEditClearUndo();
    BOOL CanClearUndo() const;
    // Layer operations of the active image view; without one they do nothing
    // or answer FALSE.
    void NewLayer();
    BOOL InsertLayers();
    BOOL CloneLayer();
    BOOL DeleteLayer();
    BOOL HasSeveralLayers();
    BOOL LayerFromSelection();
    BOOL CanLayerFromSelection();
    void LayerFromBackground();
    void CopyLayerToBackground();
    void CopyLayerFromBackground();
    void SetBackgroundImage();
    BOOL HasBackgroundImage();
    // TRUE when the active view is an image view (MainFrameViewCommands.cpp).
    BOOL IsImageViewActive() const;
    // File > Preferences > File Type Associations (613), in FileTypeAssocDlg.cpp.
    void OnPrefFileTypes();

    // ---- Preference, grid, path and modal-edit commands (MainFrameCommands.cpp) ----
    // Installs the commands and messages of this group (at construction).
    void RegisterFrameCommands();
    // A modal edit of the image view ended: its tool button is released and
    // the tool from before the edit is current again; palettes show again.
    void EndModalSession();
    // UM_EXIT_BLOCKED: says why closing was refused (0 a modal edit, 1 a tool
    // dialog, which comes to the front, else running tasks). Returns 0.
    LRESULT OnExitBlocked(WPARAM reason, LPARAM);
    // Loads the tool-bar resource into the "Draw" bar and links the int that
    // holds the current tool, selecting the tool it holds; nothing when that
    // int is linked already or a tool dialog or a modal edit is pending.
    void SwitchDrawToolBar(UINT resourceId, int* variable);
    // The text last typed in the Add Text dialog.
    void SetTextToolText(const std::string& text) { m_strTextToolText = text; }
    void GetTextToolText(std::string& text) const { text = m_strTextToolText; }
    int GetGridUnit() const { return m_rulerUnit; }
    // Edit 927 shows the spacing of the grid unit: an int, or a real of three decimals.
    void SetGridSpacingText();
    // Edit 927 lost the focus while the grid tool is current: the spacing is
    // held to 8..100 pixels or 0.01..100 inches or centimetres and applied.
    void OnGridSpacingKillFocus();
    // Free-hand tolerance by 0.5 within 0.5..10, magnetic contrast by 10
    // within 1..100; the Path bar's gauge shows the new value.
    void IncreaseFreePathTolerance();
    void DecreaseFreePathTolerance();
    void IncreaseMagneticContrast();
    void DecreaseMagneticContrast();
    int GetMagneticContrast() const { return m_toolOptions.Shared().path.magContrast; }

    // ---- Path settings (MainFramePathSettings.cpp) ----
    // The fit tolerance of a path from a selection: the stored one, unless the
    // prompt flag is on or Ctrl is held; then "Create Path Tolerance" asks,
    // starting from the stored one, and OK stores its value. FALSE on Cancel.
    BOOL GetPathTolerance(double& tolerance);
    // 847: "Path Settings" with the stored values (radius and contrast as the
    // pen's pressure makes them); OK stores them all and redraws the gauge.
    void OnPathOptions();
    void RegisterPathSettingsCommands();
    // The tip of a style (2558, 2559) or texture (2561, 2562) button, from
    // the fill style now: name, kind and side, at most 80 characters; empty
    // for another control.
    std::string GetStyleButtonTip(UINT controlId);
    // The active image view (normal mode) refreshes the bars and hears WM_USER.
    void NotifyActiveImageView() override;
    // File > Preferences > Selection Marquee (617), the marquee warning and
    // picking an open image.
    void OnPrefSelectionMarquee();
    LRESULT OnMarqueeWarning(WPARAM, LPARAM);
    // UM_PAGE_SETUP_CLOSED, sent when a page-setup dialog closed: answers 0.
    LRESULT OnPageSetupClosed(WPARAM, LPARAM);
    C_Image* SelectOpenImage(int& value);
    // File > Preferences > Background Color (614; MainFrameLayerPanels.cpp).
    void OnPrefBackgroundColor();
    // The Custom Shape Editor (2525, the shape bars' "..." button): edits a
    // copy of the selection shapes, which replaces the table at OK.
    void OnCustomShapeEditor();
    // The slide show's full-screen catalog window for the catalog view:
    // FALSE when one exists already, when View > Full Screen is on and
    // cannot be left, or when the window cannot be made. The full-screen
    // flag then says whether the window exists.
    BOOL OpenFullScreenPreview(CView* view);
    // The full-screen catalog window (owned by the frame's window); null when none.
    C_FullScreenWnd* GetFullScreenWnd() const;

    // ---- The Styles dialog (MainFrameStyles.cpp) ----
    // "Styles" on the working pair of fill styles and the drawing colours,
    // the marquee off while it runs; OK stores the colours it returns. The
    // style buttons are redrawn afterwards.
    void ShowStylesDialog(BOOL foreground);
    // The open Styles dialog follows renumbered libraries and gradients.
    void StylesDialogPatternsChanged(int mode, int index);
    void StylesDialogTexturesChanged(int mode, int index);
    void StylesDialogGradientsChanged();

    // ---- Image views (MainFrameImageView.cpp) ----
    // The modeless session dialogs, made hidden at creation and kept for the
    // frame's life, each by the command that runs it (725 Histograms, ...);
    // null for a command without one.
    QWidget* GetSessionDialog(UINT command) const;
    // Image documents and views reach the frame through their host, installed
    // with the frame together with the handler of UM_DOCUMENT_LOADED (the
    // loaded document takes its file's name); removed again at shut-down.
    void InstallImageViewHost();
    void RemoveImageViewHost();
    // The object-canvas editor's views reach the frame through theirs
    // (MainFrameEditor.cpp), installed and removed with the frame.
    void InstallEditorHost();
    void RemoveEditorHost();
    // The active object-canvas view: status panes, tools, zoom, grid, palettes.
    void UpdateForActiveEditorView(C_EditorView* view);
    // Idle time: the active object-canvas view's hover feedback.
    void CheckEditorHover();
    LRESULT OnDocumentLoaded(WPARAM, LPARAM document);
    // A saved image's document takes its file's name when UM_DOCUMENT_LOADED
    // arrives, after the save that renamed the image is over.
    void PostSetDocumentPathName(C_LayeredImage& image) override;
    // The name prompt of the layered images' new items (print areas).
    bool PromptItemName(UINT titleId, std::string& name, int maxLength) override;
    // The Background Image dialog with the program's image file prompts.
    bool ChooseBackgroundImage(const std::string& fileName, const C_Image& image, const BYTE* data,
                               int length, C_Image& result, BYTE*& resultData, int& resultLength) override;
    // The Manage Print Areas dialog over the image (MainFramePrintAreas.cpp).
    bool ManagePrintAreas(C_LayeredImage& image, PrintAreasChoice& choice) override;
    // A press on vector objects: the image objects popup (2552) at the
    // cursor, and Object > Properties (33369) through the command routing.
    void ShowObjectPopupMenu() override;
    void OpenObjectProperties() override;
    // The layered images' object services (MainFrameObjects.cpp): the object
    // clipboard the frame holds, its selection-mask format, the clip-art
    // prompt and the Layer Palette's objects page.
    C_VectorObject* GetObjectClipboard() override { return m_pObjectClipboard.get(); }
    UINT GetSelectionMaskClipFormat() override { return m_nSelectionMaskFormat; }
    bool ChooseClipArtFile(bool open, UINT titleId, UINT extensionId, UINT filterId,
                           std::string& fileName) override;
    void RefreshObjectsPage() override;

    // ---- Object appearance host (MainFrameObjectAppearance.cpp) ----
    // New vector objects take the current colours, gradients, fill styles,
    // pictures and Buttonize settings through it; installed with the frame,
    // removed at shut-down (only by the frame that installed it).
    void InstallObjectAppearanceHost();
    void RemoveObjectAppearanceHost();

    // ---- Paint stroke services (MainFramePaintServices.cpp) ----
    // The brush the Brush Palette has selected (not owned; null: none), asked
    // of the palette each time as its commands may drop brushes; without a
    // palette, the one SetCurrentBrush gave.
    C_BrushDefinition* GetCurrentBrush() const;
    // Drops the tip rendered for the last stroke; brush: the current brush
    // while there is no palette.
    void SetCurrentBrush(C_BrushDefinition* brush);
    // The Brush Palette's set (null before creation and in saver mode).
    C_BrushSet* GetBrushSet() const;
    // Tells the Brush Palette the tool, whose slot's brush becomes current:
    // Pencil 4, Clone Brush 3, Airbrush 5, else 2.
    void SetBrushToolFamily(int toolId);
    // A new stroke: without tablet size, renders the current brush's tip at
    // full pressure once for the whole stroke; the dab count becomes 0 and
    // the fade length the tool's fading steps.
    void ResetBrushForStroke();
    // The next dab's tip (8-bit) and side; picture: the colour picture of a
    // two-picture brush, else null. Counts the dab. With tablet size each dab
    // renders the tip for the pen's pressure of the moment. Null without a brush.
    C_Image* NextCurrentBrushDab(int& size, C_Image** picture);
    // The brush's spacing-on flag; distance = (spacing % x size + 50) / 100,
    // at least 1, the size at the pen's pressure with tablet size.
    BOOL GetCurrentBrushSpacing(int& distance) const;
    // 0..255: the pen pressure when tablet colour (intensity; with the tablet
    // loaded) or tablet opacity is set, else 255, falling over the fade
    // length in fade mode 2 (intensity) or 1 (opacity, in the low byte).
    int GetPaintIntensity() const;
    int GetDabOpacity() const;
    // The tablet's last pressure 0..255 (255 without a tablet); active gets
    // the tablet's active flag (0 without one).
    int GetTabletPressure(int* active = nullptr) const;
    // The tablet library is loaded.
    bool IsTabletLoaded() const;
    // Passed unchanged to the brush renderer: the brush gradient flag.
    int GetStrokeOption() const { return m_brushGradientFlag; }
    // Made on first use; null when memory runs out.
    C_ColorRange* GetReplacerRecord();
    // Set for strokes begun with the left button (the mouse tools set it).
    int GetReplacerSampleFlag() const { return m_replacerSampleFlag; }
    void SetReplacerSampleFlag(int flag) { m_replacerSampleFlag = flag ? 1 : 0; }
    // A brush-type stroke's settings from the working tool options, the
    // current brush and the fill style of the colour painted with.
    void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground);

    // ---- Image window rulers and grid (MainFrameRulers.cpp) ----
    // View Rulers (924): the active image view shows or hides its rulers.
    void OnViewRulersChanged();
    // Black-and-white rulers (1154): the active image window draws its rulers again.
    void OnRulerColorsChanged();
    // The active image view's grid record becomes the frame's.
    void TakeGridSettingsOfActiveView();

    // ---- Brush Palette (MainFrameBrushPalette.cpp) ----
    // Creation: installs the frame's palette host, makes the palette over the
    // frame, hidden (its set read from "Quorvist.kzb" in the store folder).
    // -1 when it cannot be made.
    int CreateBrushPalette();
    // Start-up: shown without activation when "ShowBrushPalette" is on,
    // unless the frame starts hidden.
    void ShowBrushPaletteAtStart(int show);
    // Shut-down: the set saved (a store that was not read kept as ".bak"
    // first; not saved when it cannot be kept), the host removed, then the palette.
    void DestroyBrushPalette();
    // MainFrameStores.cpp: an unread "Quorvist.kzb" at path kept as ".bak";
    // false when it cannot be kept.
    bool KeepUnreadBrushStore(const std::string& path);
    C_BrushPalette* GetBrushPaletteObject() const;

    // ---- Layer panels (MainFrameLayerPanels.cpp) ----
    // Installs the commands of this group (at construction): 614 and 961.
    void RegisterLayerPanelCommands();
    // Creation: the undo history palette over the frame, and the panels'
    // host the palette and the panels' dialogs reach the frame through.
    // -1 when the palette cannot be made.
    int CreateUndoPalette();
    // Start-up: the palette's remembered rectangle and first filling.
    void UpdateUndoPaletteView();
    // The palette refills its list from the active undo manager.
    void RefreshUndoPalette();
    // Null until created and once gone.
    class C_UndoHistoryWnd* GetUndoHistoryPalette() const;
    // The palette's Collapse flag; the stored one while there is no palette.
    bool IsUndoPaletteCollapsed() const;
    // The palette's history list as the undo manager's list operations read
    // it (lines, their positions, the selected line); empty without a palette.
    C_HistoryList GetUndoHistoryList() const;
    // Whether the active image view (or page-editor view) holds a document image.
    BOOL ActiveViewHasImage() const;
    // The documents open over all document templates.
    int CountOpenDocuments() const;
    // Undo/Redo Levels (961): the dialog, then the depth goes to every open image.
    void OnUndoRedoLevels();

    // ---- Layer Palette (MainFrameLayerPalette.cpp) ----
    // At start-up: makes the Layer Palette (hidden), installs the frame's
    // side of it and the handler of UM_LAYER_DROPPED, then the palette's
    // first update. Once.
    void CreateLayerPalette();
    // The palette goes with the frame; its host is removed first.
    void RemoveLayerPaletteHost();
    // The palette (observed); null when it does not exist.
    class C_LayerPalette* GetLayerPalette() const;
    // The palette's layer list; null when the palette or its views do not exist.
    class C_LayerTreeView* GetLayerTreeView() const;
    // The enable tests of the palette's second group of update handlers.
    BOOL HasBackgroundImageForUpdate() { return HasBackgroundImage(); }
    BOOL IsImageViewActive2() const { return IsImageViewActive(); }
    // The palette's side of the frame (owned; null before the palette exists).
    std::unique_ptr<C_LayerPaletteHost> m_pLayerPaletteHost;

    // ---- Poster Print (MainFramePoster.cpp) ----
    // File > Poster Print (33850) and its update handler.
    void RegisterPosterCommands();
    // An active image view with a layered image, and a printer.
    BOOL CanPosterPrint();
    // The visible image composed into one picture, printed as a poster from
    // the Poster Print dialog; nothing without a printer or an image, or when
    // the composition fails.
    void OnFilePosterPrint();

    // ---- Scanner commands (MainFrameAcquire.cpp) ----
    // File > Acquire (599), Select Source (622) and Multiple Acquire (33483).
    void RegisterAcquireCommands();
    // Acquire: a normal acquisition into new image windows.
    void OnFileAcquire();
    void OnFileSelectSource();
    // Multiple Acquire: the naming rule from the Multiple TWAIN Acquire
    // dialog, then an acquisition saving each image under it; nothing
    // without a session or on Cancel.
    void OnFileMultipleAcquire();

    // ---- Plug-in filters palette (MainFramePlugIns.cpp) ----
    // At creation: installs the frame as the plug-in host and makes the
    // palette (hidden). -1 when the palette cannot be made.
    int CreatePlugInPalette();
    // At start-up: the palette's plug-in list (cache or search); shown
    // without activation when "ViewPlugInsPalette" is on and show is not SW_HIDE.
    void InitPlugInPalette(int show);
    // The frame stops being the plug-in host (before the palette goes).
    void RemovePlugInHost();
    // The palette (observed); null when it does not exist.
    class C_PlugInFiltersPalette* GetPlugInPalette() const;
    // The path of a store by its name relative to the store folder: the
    // program folder, else the user's data folder ($XDG_DATA_HOME/quorvista).
    static void GetStorePath(std::string& path, const std::string& name);
    // The frame as the plug-in host sees it (owned; null before creation).
    struct PlugInHostDeleter {
        void operator()(class C_FramePlugInHost* host) const;
    };
    std::unique_ptr<C_FramePlugInHost, PlugInHostDeleter> m_pPlugInHost;

private:
    // ---- Tool cursors ----
    // The cursor of a row, the arrow when it has none.
    QCursor CursorOfRow(int row) const;
    // The blank pointer over the view, which draws the brush in its place.
    BOOL ShowBrushCursor(CKZRView* view);

    // ---- Creation and shut-down state ----
    int m_bNormalMode = 1;
    friend struct MainFrameTestAccess;
    void closeEvent(QCloseEvent* event) override;
    void OnChildActivated(CMDIChildWnd* child) override;
    // Another image window is not activated while the active view runs a
    // modeless effect dialog.
    bool CanActivateChild(CMDIChildWnd* active, CMDIChildWnd* next) override;
    void UpdateFrameTitle();
    void CollectFontNames();
    void RemoveHosts();
    // The browser panes' services (MainFrameBrowser.cpp).
    void InstallBrowserHost();
    void RemoveBrowserHost();
    // The menu bar of the active child's kind: 104 over a browser window, 103 over a
    // catalog window, a job's template menu over a job window, else 100.
    void SwitchMainMenu(CMDIChildWnd* child);
    void OnInitMenuPopup(QMenu* menu) override;
    std::unique_ptr<C_BrowserHost> m_pBrowserHost;  // installed while the frame lives
    // The catalog view's services, and the catalog dialogs of the document
    // and the view (MainFrameCatalogs.cpp).
    void InstallCatalogHost();
    void RemoveCatalogHost();
    std::unique_ptr<C_CatalogHost> m_pCatalogHost;  // installed while the frame lives
    // The job windows' services (MainFrameJobs.cpp), and the job log's
    // clipboard hook.
    void InstallJobHost();
    void RemoveJobHost();
    std::unique_ptr<C_JobHost> m_pJobHost;                  // installed while the frame lives
    std::unique_ptr<C_ExifPaletteHost> m_pExifPaletteHost;  // installed while the frame lives
    UINT m_nMainMenuId = IDR_MAINFRAME;
    std::unique_ptr<CDrawDib> m_pDrawDib;
    QFont m_smallFont;
    std::unique_ptr<C_PatternLibrary> m_pPatternLibrary;
    std::unique_ptr<C_TextureLibrary> m_pTextureLibrary;
    std::unique_ptr<C_CurvesDlg> m_pCurvesDlg;
    std::unique_ptr<C_PaletteTransparencyDlg> m_pPaletteTransparencyDlg;
    std::unique_ptr<C_PrinterSetup> m_pPrinterSetup;
    std::unique_ptr<TW_IDENTITY> m_pTwainIdentity;  // the program's, for the session
    std::unique_ptr<C_TwainSession> m_pTwainSession;
    std::unique_ptr<C_TabletContext> m_pTabletContext;
    std::string m_strAppTitle;
    std::vector<std::pair<UINT, std::unique_ptr<QMenu>>> m_contextMenus;  // the first popups
    std::array<PixelBuffer, 2> m_scratch;
    C_FlatToolBar* m_pMainToolBar = nullptr;  // children of the frame
    C_FlatToolBar* m_pDrawToolBar = nullptr;
    UINT m_nSelectionMaskFormat = 0;
    UINT m_nAlphaMaskFormat = 0;
    UINT m_nImageLayerFormat = 0;
    UINT m_nObjectFormat = 0;
    std::vector<std::string> m_fontNames;
    CustomColorsOptions m_customColors;
    TrueColorsOptions m_trueColors;
    int m_nUndoLevels = 64;
    bool m_bDestroyed = false;

    // ---- Routing state ----
    void InstallMessageHandlers();
    virtual LRESULT OnRaiseView(WPARAM wParam, LPARAM lParam);
    void RelayPaletteMessage(WPARAM window, LPARAM message);
    void PostRaiseView(CView* view);
    void changeEvent(QEvent* event) override;
    int m_nRunningJobs = 0;
    QPointer<CView> m_pDialogOwnerView;         // observed; null once the view is gone
    CDocument* m_pModalEditDocument = nullptr;  // observed
    int m_bModalEditRunning = 0;
    int m_nToolBeforeEdit = kToolZoom;
    bool m_bRaiseViewPending = false;
    int m_nAntsPhase = 0;
    std::array<std::array<QBrush, 4>, 2> m_marqueeBrushes;
    QBrush m_buttonFaceBrush;
    QBrush m_buttonShadowBrush;
    std::vector<std::pair<UINT, QImage>> m_optionBitmaps;
    bool m_bDrawingResources = false;
    int m_nIndicatorSet = 0;
    std::vector<std::unique_ptr<C_WaitCursor>> m_waitCursors;

    // ---- Tool state ----
    C_ToolOptionModel m_toolOptions;
    int m_nCurrentTool = -1;
    int* m_pCurrentToolMirror = nullptr;
    int m_nTemporaryTool = -1;
    int m_nUnderlyingTool = kToolZoom;
    CloneSourceRecord m_cloneSource;
    void PressDrawToolButton(int toolId, bool pressed);
    std::vector<UINT> BlendListFor(int toolId) const;

    // ---- Store state ----
    std::vector<C_GradientModel> m_gradients;
    std::vector<std::unique_ptr<C_SelectionShape>> m_selectionShapes;
    int m_currentSelectionShape = 0;
    int m_brushGradientFlag = 0;
    // A store file that existed but was not read whole, kept before it is replaced.
    std::string m_unreadGradientStore;
    std::string m_unreadSelectionShapeStore;

    // ---- Settings state ----
    std::string m_tmBaseName;
    std::string m_tmDestFolder;
    int m_tmStartIndex = 1;
    int m_tmDigits = 1;
    int m_tmDestFormat = 4;
    int m_selAcrossLayers = 1;
    int m_alwaysSelectable = 1;
    ResizeOptions m_resizeOptions;
    ResizeOptions m_reduceOptions;
    NewImageSpec m_newImageDefaults;
    ButtonizeSettings m_buttonizeOptions;
    int m_bwRuler = 1;
    int m_rulerUnit = 0;
    int m_viewRulers = 1;
    int m_centerDisplay = 1;
    COLORREF m_customGridColor = RGB(255, 200, 200);
    COLORREF m_layerBkColor = RGB(255, 255, 255);
    int m_browseView = 0;
    int m_browseOrder = 0;
    int m_browseAscending = 1;
    std::string m_browseDefaultFolder;
    int m_autoBrowse = 1;
    int m_autoScan = 1;
    int m_threadPriority = 1;
    int m_warnOpaque = 1;
    BYTE m_marqueeThreshold = 128;
    int m_draft = 1;
    int m_confirmApply = 0;
    int m_brushPointer = 0;
    int m_paintPointer = 0;
    int m_otherPointer = 0;
    int m_showUndoHistory = 1;
    int m_showBrushPalette = 1;
    int m_viewExifPalette = 1;
    int m_viewLayerPalette = 1;
    int m_viewPlugInsPalette = 0;
    int m_showGrid = 0;
    int m_snapToGrid = 0;
    int m_normalGrid = 0;
    int m_pixelGrid = 1;
    int m_gridSize = 8;
    double m_gridSizeInch = 1.0;
    double m_gridSizeCent = 1.0;
    int m_minZoomGrid = 8;
    int m_gridStyle = 2;
    int m_gridPenStyle = 0;
    C_ImageRef m_pendingImageRef;

    // ---- Colour bar state ----
    void RegisterColorBarCommands();
    void DrawColorBarItem(int id, DRAWITEMSTRUCT* item);
    void DrawColorField(DRAWITEMSTRUCT* item);
    void DrawColorValue();
    void DrawStyleButton(int id, DRAWITEMSTRUCT* item);
    void SetBarDrawingColor(bool foreground, COLORREF color);
    ColorBar* m_pColorBar = nullptr;  // child of the frame
    std::unique_ptr<C_Image> m_pSpectrum;
    std::unique_ptr<C_Image> m_pStylePreview;
    QPointer<QWidget> m_pColorPickListener;
    bool m_bColorPicking = false;
    // The editor view whose pick runs (observed); null for a pick of the colour field.
    CView* m_pEditorPickView = nullptr;
    bool m_bPickLeftButton = true;
    Qt::MouseButtons m_colorPickButtons;
    RECT m_popupZone{0, 0, 0, 0};
    bool m_bStylePopupForeground = true;
    C_StylesDlg* m_pStylesDlg = nullptr;  // observed while it runs

    // ---- Draw Options bar state ----
    int m_nDrawOptionsLayout = -1;
    QPointer<CToolBar> m_pDrawOptionsBar;  // a child of the frame
    std::vector<QPointer<C_SpinSliderCtrl>> m_barSpins;
    int m_nBarZoomLevel = 1;
    QWidget* MakeDrawOptionsPanel(const DrawOptionsTemplate& layout, QWidget* parent);
    void RefreshBlendCombo(const std::vector<UINT>& list);
    void ShowBarRadio(const std::vector<UINT>& ids, int index);
    void DestroyDrawOptionsBar();
    // Makes the bar again for the tool's layout when that changed (or when
    // remake is set), keeping its dock place; else retitles and refills it
    // for a new tool. Before the tool becomes current.
    void UpdateDrawOptionsBar(int toolId, bool remake = false);

    // ---- Tool commands state ----
    int m_nZoomEntry = 0;
    int m_nFontIndex = 0;
    int m_nCustomShapeIndex = 0;
    // The edit-with-spin rule: clamp the edit, and when the value is new,
    // move the spin-slider, store it and run the follow-up.
    void ApplyBarEdit(UINT editId, UINT spinId, int minimum, int maximum, int& stored,
                      void (CMainFrame::*after)());
    int IsBarButtonChecked(UINT controlId) const;
    void OnTextAlign();
    void OnCustomShape();
    void UpdateOpacityByteAfterEdit();
    // 2555: the two drawing colours change places.
    void SwapDrawingColors();
    // 2560: two solid styles swap only their colours; otherwise the styles change places.
    void SwapFillStyles();

    // ---- Palette frames and view commands state ----
    // Palette frames; each may be gone (null) at any time.
    QPointer<C_MiniFloatWnd> m_pLayerPalette;
    QPointer<C_MiniFloatWnd> m_pBrushPalette;
    QPointer<C_MiniFloatWnd> m_pPlugInPalette;
    QPointer<C_MiniFloatWnd> m_pUndoPalette;
    QPointer<C_MiniFloatWnd> m_pExifPalette;
    // The Brush Palette as its own class, and what it asks of the frame.
    QPointer<C_BrushPalette> m_pBrushPaletteObject;
    std::unique_ptr<C_BrushPaletteHost> m_pBrushPaletteHost;
    // "Quorvist.kzb" when it was there but could not be read.
    std::string m_unreadBrushStore;
    // The modeless adjustment dialogs and what they ask of the frame.
    std::unique_ptr<C_AdjustPaletteFrame> m_pPaletteDlgServices;
    // Declared after what they ask of the frame, so they go first.
    std::unique_ptr<C_AdjustmentsPaletteDlg> m_pAdjustmentsDlg;
    std::unique_ptr<C_FiltersPaletteDlg> m_pFiltersDlg;
    std::unique_ptr<C_UserAdjustmentsDlg> m_pUserAdjustmentsDlg;
    std::unique_ptr<C_UserFiltersDlg> m_pUserFiltersDlg;
    bool m_bToolsHidden = false;
    bool m_bFullScreen = false;
    // The slide show's full-screen catalog window (a child window of the
    // frame, deleted by LeaveFullScreen) and the catalog view it shows.
    QPointer<QWidget> m_pFullScreenWnd;
    C_BrowseView* m_pFullScreenView = nullptr;
    SlideShowSettings m_fullScreenSettings{IDS_SEC_FULL_SCREEN};
    bool m_bSelectionMarquee = true;
    QWidget* FindBar(UINT barId) const;

    // ---- Preferences dialogs and About state ----
    void RegisterPreferenceCommands();

    // ---- Drops state ----

    std::unique_ptr<MainDropTarget> m_pDropTarget;
    std::unique_ptr<class MdiClientWnd> m_pMdiClient;
    std::unique_ptr<FileNameList> m_pDroppedFiles;
    int m_nDropTargetType = IDR_IMAGE_TYPE;
    // The "MainDrop" popup's commands.
    void RegisterDropCommands();
    void OpenDroppedFilesAs(int type);
    // The widgets that take drops: the frame, its MDI area and the area's viewport.
    std::vector<QWidget*> DropWidgets() const;

    // ---- Status bar state ----
    void RegisterStatusCommands();
    // The catalog step messages' handlers.
    void RegisterCatalogHandlers();
    // Which of the image panes (position 1, size 2, zoom 4, layers 8) to
    // paint for the image view (null: empty texts).
    void PaintImageViewPanes(C_ImageViewAccess* view, unsigned panes);
    void SetStatusPaneContent(int index, const QImage* bitmap, const std::string& text, bool ellipsis);
    // Draws a custom pane from the pane label's paint event.
    void DrawStatusPane(QLabel* label);
    // The colour bar's display while a view picks colours (or its normal one).
    void ShowColorBarPickDisplay(bool picking);
    struct StatusPaneContent {
        QPointer<QLabel> label;  // the pane's label when it was set; null: nothing to draw
        QImage bitmap;
        std::string text;
        bool ellipsis = false;
    };
    std::vector<StatusPaneContent> m_statusPanes;
    QObject* m_pStatusPanePainter = nullptr;  // child of the frame: the pane labels' paint filter
    bool m_bViewColorPick = false;
    QPointer<QWidget> m_pColorPickSource;
    // The counters of the new image windows' titles.
    int m_nClipCount = 1;
    int m_nTwainCount = 1;
    int m_nRChanCount = 1;
    int m_nGChanCount = 1;
    int m_nBChanCount = 1;
    int m_nYChanCount = 1;
    int m_nUChanCount = 1;
    int m_nVChanCount = 1;
    int m_nCombinedCount = 1;
    int m_nOperCount = 1;
    int m_nPhotoPackageCount = 1;
    int m_nPatternCount = 1;
    int m_nSelCount = 1;
    int m_nMaskCount = 1;
    bool m_bMultipleAcquire = false;
    int m_nAcquireIndex = 0;  // numbers used in this run (taken names included)

    // ---- File commands state ----

    std::unique_ptr<C_VectorObject> m_pObjectClipboard;

    // ---- Frame commands state ----
    void InstallStyleButtonTips();
    int m_nModalEditButton = 0;                    // the tool button pressed for the modal edit
    int* m_pLinkedToolVariable = &m_nCurrentTool;  // not owned
    std::string m_strTextToolText;

    // ---- Image views state ----
    // The session dialog of 725 (a child of the frame, owned here).
    std::unique_ptr<C_HistogramsDlg> m_pHistogramsDlg;

    // ---- Paint stroke services state ----
    C_BrushDefinition* m_pCurrentBrush = nullptr;
    C_Image m_brushTip;         // the current brush's tip, prepared per stroke
    C_Image m_brushTipPicture;  // its colour picture (two-picture brushes)
    int m_brushTipSize = 0;
    // Renders the current brush's tip at the level into m_brushTip (and its picture).
    void RenderBrushTip(C_BrushDefinition& brush, int level);
    int m_brushFadeLength = 0;
    ColorRangePtr m_pReplacerRecord;
    int m_replacerSampleFlag = 0;

    // ---- Rulers and grid state ----

    // ---- Layer panels state ----
    std::unique_ptr<C_UndoPanelsHost> m_pUndoPanelsHost;  // installed while it exists
};
