#pragma once
// What image documents and views ask of the main frame and the application
// above them: start-up settings, the zoom box, the save dialog, the active
// view's bars, the ruler preferences. The application installs its host;
// without one a default answers from nothing (rulers off, no centring, no
// grid, pixel rulers in black and white, no active view, every prompt
// cancelled) and does nothing. User-interface thread only.

#include <string>

#include "platform/Win32Types.h"
#include "view/GridSettings.h"

class CKZRView;
class C_SizeChoices;
class CView;
class CMDIFrameWnd;

class C_ImageViewHost {
public:
    virtual ~C_ImageViewHost() = default;
    virtual int GetViewRulers() { return 0; }
    virtual int GetCenterDisplay() { return 0; }
    virtual void GetGridSettings(GridSettings& record) { record = GridSettings{}; }
    // The zoom box shows the level of the active view.
    virtual void SetZoomFactor(int) {}
    // The view became active: palettes, bars and zoom follow it.
    virtual void UpdateForActiveView() {}
    // Bars and palettes after an undo or redo in the active view.
    virtual void NotifyActiveImageView() {}
    // The view goes away.
    virtual void OnImageViewClosing(CView*) {}
    virtual void UpdateStatusForView(CView*) {}
    // Whether the view is the main frame's active view.
    virtual bool IsActiveView(const CView*) { return false; }
    // The save dialog (titleId 61441 "Save As" or 61444 "Save Copy As") with
    // the proposed name; FALSE when cancelled, else the chosen name.
    virtual BOOL PromptSaveFileName(std::string&, UINT) { return FALSE; }
    // The tool of the "Draw" bar (302 Free Transform, 670 Free Deform, ...).
    virtual int GetCurrentTool() { return 0; }
    // The MDI frame whose client area image windows fit into (null: none).
    virtual CMDIFrameWnd* GetMDIFrame() { return nullptr; }
    // Preferences/RulerUnit: 1 inches, 2 centimetres, anything else pixels.
    virtual int GetRulerUnit() { return 0; }
    // Preferences/BWRuler: white rulers with black text instead of the system colours.
    virtual int GetBlackAndWhiteRuler() { return 1; }
    // The active view when it is an image view (not owned).
    virtual CKZRView* GetActiveImageView() { return nullptr; }

    // ---- Paint tools: what a stroke or shape gathers from the Draw Options ----

    // ---- Size commands, File > New, Undo and Redo ----
    // The remembered choices of the Resize Image and New Image dialogs: the
    // main frame's; the default keeps a record in memory.
    virtual C_SizeChoices& GetSizeChoices();
};

C_ImageViewHost& GetImageViewHost();
// Installs the host (null restores the default); not owned.
void SetImageViewHost(C_ImageViewHost* host);
