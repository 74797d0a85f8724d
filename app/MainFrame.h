#pragma once
// The program's MDI main window: creation and shut-down, message routing and
// idle work, the tools and their options, the program-folder stores and the
// preferences it keeps. One object per process, made by the application at
// start-up. User-interface thread only.
//
// Each concern lives in its own source file: MainFrameCreate.cpp (creation,
// bars, showing, closing), MainFrameRouting.cpp (window procedure, key
// filter, idle work, timer, cursors, private messages, active-view queries),
// MainFrameTools.cpp (tools and tool options), MainFrameStores.cpp
// (gradients, selection shapes, pattern and texture libraries) and
// MainFrameSettings.cpp (preferences load and save).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ToolOptions.h"
#include "common/OptionGroups.h"
#include "common/Sizes.h"
#include "common/WorkerThread.h"
#include "common/ui/ControlServices.h"
#include "document/DocumentLinks.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "objects/SelectionShape.h"
#include "paint/GradientModel.h"
#include "paint/ImageLibrary.h"
#include "paint/LibraryLinks.h"
#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"

class CMainFrame : public CMDIFrameWnd,
                   public C_ControlServices,
                   public C_JobThreadHost,
                   public C_ImageLibraryHost,
                   public C_LayeredImageHost {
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

    // ---- Message routing, idle work, cursors, queries (MainFrameRouting.cpp) ----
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
    void ForgetLayer(C_ImageLayer* layer) override;
    void UpdatePaletteVisibility() override;
    void ShowOutOfMemoryMessage() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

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
    int GetEraserMode() const { return m_toolOptions.Working().eraser; }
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
    C_Image* GetActiveImage() const;  // built with Routing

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
    void SetCenterDisplay(int center);
    int GetViewRulers() const { return m_viewRulers; }
    int SetViewRulers(int view) { return m_viewRulers = view; }
    // Setting them also makes their density the default of new format objects.
    void GetNewImageDefaults(NewImageSpec& spec) const { spec = m_newImageDefaults; }
    void SetNewImageDefaults(const NewImageSpec& spec);
    void GetDefaultResolution(double& density, int& unit) const;
    // The resize (true) or reduce options.
    void GetResizeOptions(bool resize, ResizeOptions& options) const;
    void SetResizeOptions(bool resize, const ResizeOptions& options);
    void GetButtonizeOptions(ButtonizeSettings& options) const { options = m_buttonizeOptions; }
    void SetButtonizeOptions(const ButtonizeSettings& options) { m_buttonizeOptions = options; }
    int GetSelectAcrossLayers() const { return m_selAcrossLayers; }
    int GetAlwaysSelectable() const { return m_alwaysSelectable; }
    // The marquee threshold as a byte (50 % is 128).
    BYTE GetMarqueeThreshold() const { return m_marqueeThreshold; }
    COLORREF GetCustomGridColor() const { return m_customGridColor; }
    // Opens the Buttonize dialog on a grey sample; built with that dialog.
    void EditButtonizeDefaults();
    // 1 when the browser has an open document; built with the browser.
    int IsBrowserOpen();
    // Gives every open image document's layers the background colour; built
    // with the image documents.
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

private:
    // ---- Creation and shut-down state ----
    int m_bNormalMode = 1;

    // ---- Routing state ----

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
    // built with creation (moves at merge)
    std::unique_ptr<C_PatternLibrary> m_pPatternLibrary;
    std::unique_ptr<C_TextureLibrary> m_pTextureLibrary;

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
};
