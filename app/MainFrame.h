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
#include "common/WorkerThread.h"
#include "common/ui/ControlServices.h"
#include "document/DocumentLinks.h"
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

    // ---- Preferences load and save (MainFrameSettings.cpp) ----
    void LoadToolSettings();
    void SaveToolSettings();
    int GetAutoBrowse() const;
    void SetAutoBrowse(int value);
    int GetJobThreadPriority() override;
    COLORREF GetLayerBackgroundColor() override;
    void GetCurrentResolution(double& resolution, int& unit) override;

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

    // ---- Settings state ----
};
