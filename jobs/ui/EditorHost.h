#pragma once
// What the object-canvas editor asks of the main frame beyond the image
// views' services (view/ImageViewHost.h, which it also uses for the grid,
// rulers, current tool, colours, line and shape options, cursors, the zoom
// box and the active view).
// The application installs its host; without one a default answers (64
// undo levels) and does nothing. User-interface thread only.

#include <string>

#include "platform/Win32Types.h"

class CView;
class C_EditorView;

class C_EditorHost {
public:
    virtual ~C_EditorHost() = default;
    // The status bar's panes for a set (the key is the tool-set id), and a
    // pane's text.
    virtual void SetStatusIndicators(int, int, const UINT*, const int*) {}
    virtual void SetStatusPaneText(int, const std::string&) {}
    // The Draw tool bar of the tool set, linked to the current-tool variable.
    virtual void SwitchDrawToolBar(int, int*) {}
    virtual int GetUndoLevels() { return 64; }
    virtual void UpdatePaletteVisibility() {}
    virtual void ShowOutOfMemoryMessage() {}
    // Tracks a popup of the main frame's context menus (2552, 2597) at a
    // screen point.
    virtual void TrackContextMenu(UINT, POINT) {}
    // A press, release or move in an editor view (colour pick, status panes).
    virtual void NoteViewMouseDown(C_EditorView*, BOOL) {}
    virtual void NoteViewMouseUp(C_EditorView*, BOOL) {}
    virtual void NoteViewMouseMove(C_EditorView*) {}
    // The view goes away: the palettes and bars are refreshed.
    virtual void OnEditorViewDestroyed(CView*) {}
};

C_EditorHost& GetEditorHost();
// Installs the host (null restores the default); not owned.
void SetEditorHost(C_EditorHost* host);
