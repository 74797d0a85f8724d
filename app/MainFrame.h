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

#include <QBrush>
#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/OptionGroups.h"
#include "common/WorkerThread.h"
#include "common/ui/ControlServices.h"
#include "document/DocumentLinks.h"
#include "image/PixelBuffer.h"
#include "paint/LibraryLinks.h"
#include "platform/Win32Types.h"
#include "platform/ui/MDIFrame.h"

class C_BrowseView;
class C_EditorView;
class C_FlatToolBar;
class C_Image;
class C_LayeredImage;
class C_UndoManager;
class CKZRView;
class C_PatternLibrary;
class C_TextureLibrary;
class C_WaitCursor;
class CDrawDib;
class CToolBar;
class QCursor;
class QMenu;
class QPalette;
struct ButtonizeSettings;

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
    // WM_CREATE: 0 when the window is complete, -1 when creation fails.
    int OnCreate();
    // The "Main" and "Draw" tool bars; 0 on success, -1 on failure.
    int CreateToolBars();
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
    QMenu* GetPageObjectsMenu() const { return GetContextMenu(2597); }
    QMenu* GetImageObjectsMenu() const { return GetContextMenu(2552); }
    QMenu* GetIndexPageMenu() const { return GetContextMenu(217); }
    QMenu* GetImagePagesMenu() const { return GetContextMenu(218); }
    QMenu* GetFolderTreeMenu() const { return GetContextMenu(215); }
    QMenu* GetFileListViewMenu() const { return GetContextMenu(214); }
    QMenu* GetFileListMenu() const { return GetContextMenu(209); }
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
    const QFont& GetSmallFont() const { return m_smallFont; }
    // The two work buffers (0: 24-bit, 1: 8-bit), 402 x 402 pixels.
    PixelBuffer* GetScratchBuffer(int index);
    // Keeps the Buttonize options loaded for the screen saver. // built with Settings
    void SetButtonizeOptions(const ButtonizeSettings& options);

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
    // The brush, paint and other-tool pointer preferences. // built with Settings
    void GetPointerPreferences(int& brush, int& paint, int& other) const;
    // The current tool (the one under Grid/Rulers while 301 is current),
    // whether it is a transform tool, and Ctrl, Shift, Alt (0x8000 when down).
    void GetToolAndKeyState(int& tool, BOOL& transform, int& ctrl, int& shift, int& alt) const;
    // The image view that opened a modeless tool dialog (null: none).
    void SetDialogOwnerView(CView* view);
    CView* GetDialogOwnerView() const { return m_pDialogOwnerView; }
    // The first view of the document of the running modal edit.
    CView* GetModalEditView() const;
    BOOL CanCloseCatalogs();
    BOOL OnQueryEndSession();
    int GetRunningJobCount() const { return m_nRunningJobs; }
    static int GetLayerStreamVersion() { return 512; }
    // The Draw Options bar's controls (bar id 969), by control id.
    void SetBarSpin(UINT editId, UINT spinId, int minimum, int maximum, int value);
    void SetBarCheck(UINT controlId, int flag);
    // The idle update of bars and panes, and the title kept to the active document.
    void OnUpdateFrameUI() override;
    // The help context F1 asks for in the frame.
    UINT GetActiveHelpContext() const;
    // Undo managers report their end; the frame keeps none of its own.
    void OnUndoManagerDestroyed(C_UndoManager* manager);
    // Defined with the image view, editor and browser classes:
    CKZRView* GetActiveImageView() const;
    C_EditorView* GetActiveEditorView() const;
    C_BrowseView* GetActiveBrowseView() const;
    C_LayeredImage* GetActiveLayeredImage() const;
    C_Image* GetActivePaintImage() const;
    BOOL IsActiveViewPaintingLayerPixels() const;
    void InvalidateActiveImage();
    bool IsActiveImageView(const CView* view) const;
    BOOL FinishActiveModalOperation();
    C_UndoManager* GetActiveUndoManager() const;
    C_LayeredImage* GetLayeredImageAt(POINT screenPoint) const;
    void ShowViewStatus(CView* view);
    // Owner-drawn controls of the colour bar and the Path bar (defined with them).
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
    friend struct MainFrameTestAccess;
    void closeEvent(QCloseEvent* event) override;
    void OnChildActivated(CMDIChildWnd* child) override;
    void UpdateFrameTitle();
    void CollectFontNames();
    void RemoveHosts();
    std::unique_ptr<CDrawDib> m_pDrawDib;
    QFont m_smallFont;
    std::unique_ptr<C_PatternLibrary> m_pPatternLibrary;
    std::unique_ptr<C_TextureLibrary> m_pTextureLibrary;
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
    CView* m_pDialogOwnerView = nullptr;        // observed
    CDocument* m_pModalEditDocument = nullptr;  // observed
    int m_bModalEditRunning = 0;
    int m_nToolBeforeEdit = 300;
    int m_nGridTool = 300;  // the tool kept while Grid/Rulers is current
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

    // ---- Store state ----

    // ---- Settings state ----
};
