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

    // ---- Store state ----

    // ---- Settings state ----
};
