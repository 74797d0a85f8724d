// CMainFrame: the object-canvas editor's views (the web page windows). The
// frame answers them through their host and follows the active one in its
// status bar, Draw tool bar, zoom box, grid and palettes.
#include <QCursor>
#include <QMenu>

#include "app/MainFrame.h"
#include "jobs/ui/EditorChild.h"
#include "jobs/ui/EditorHost.h"
#include "jobs/ui/EditorView.h"

namespace {

// The frame as the editor's documents and views see it.
class FrameEditorHost : public C_EditorHost {
public:
    // The methods below use it unchecked, so it must be set for as long as this object is the
    // installed host.
    CMainFrame* frame = nullptr;

    void SetStatusIndicators(int setId, int count, const UINT* ids, const int* widths) override {
        frame->SetStatusIndicators(setId, count, ids, widths);
    }
    void SetStatusPaneText(int index, const std::string& text) override {
        frame->PaintStatusPane(index, nullptr, text);
    }
    void SwitchDrawToolBar(int toolSetId, int* variable) override {
        // A view without a document has no tool set.
        if (toolSetId > 0)
            frame->SwitchDrawToolBar(static_cast<UINT>(toolSetId), variable);
    }
    int GetUndoLevels() override { return frame->GetUndoLevels(); }
    void UpdatePaletteVisibility() override { frame->UpdatePaletteVisibility(); }
    void ShowOutOfMemoryMessage() override { frame->ShowOutOfMemoryMessage(); }
    void TrackContextMenu(UINT menuId, POINT screen) override {
        // exec returns once the menu has closed, so the calling view waits here for the user's
        // choice.
        if (QMenu* menu = frame->GetContextMenu(menuId))
            menu->exec(QPoint(screen.x, screen.y));
    }
    // The colour pick runs first, so the status panes are written after it.
    void NoteViewMouseDown(C_EditorView* view, BOOL left) override {
        frame->BeginEditorColorPick(left, view);
        frame->ShowViewStatus(view);
    }
    void NoteViewMouseUp(C_EditorView* view, BOOL left) override {
        frame->EndEditorColorPick(left, view);
        frame->ShowViewStatus(view);
    }
    void NoteViewMouseMove(C_EditorView* view) override { frame->ShowViewStatus(view); }
    void OnEditorViewDestroyed(CView* view) override { frame->OnEditorViewDestroyed(view); }
};

// Lives as long as the process, so the installed pointer outlasts the frame; only its frame member
// has to be cleared.
FrameEditorHost g_editorHost;

}  // namespace

void CMainFrame::InstallEditorHost() {
    // The frame is set before the host is published, and RemoveEditorHost goes the other way
    // round, so the editor does not meet a host without a frame.
    g_editorHost.frame = this;
    SetEditorHost(&g_editorHost);
}

void CMainFrame::RemoveEditorHost() {
    // A frame that is not the installed one leaves the host alone.
    if (g_editorHost.frame != this)
        return;
    SetEditorHost(nullptr);
    g_editorHost.frame = nullptr;
}

C_EditorView* CMainFrame::GetActiveEditorView() const {
    return dynamic_cast<C_EditorView*>(GetActiveView());
}

// Does nothing for a null view or one of another kind, so callers can pass any view.
void CMainFrame::ShowViewStatus(CView* view) {
    auto* editor = dynamic_cast<C_EditorView*>(view);
    if (!editor)
        return;
    editor->SetStatusPanes();
    editor->UpdateStatus();
}

// Copies the view's state into the frame: panes, tool bar, zoom and grid. The view must not be
// null; GetActiveEditorView can return null, so its result needs a check first.
void CMainFrame::UpdateForActiveEditorView(C_EditorView* view) {
    RefreshColorBar();
    view->SetStatusPanes();
    view->SelectToolBar();
    RefreshStatusPanes(view);
    SetZoomFactor(view->GetZoomLevel());
    GridSettings record;
    view->GetGridSettingsCopy(record);
    SetGridSettings(record);
    UpdatePaletteVisibility();
    // Comes after UpdatePaletteVisibility, so the Layer Palette ends up hidden whatever that call
    // showed.
    if (m_pLayerPalette)
        m_pLayerPalette->hide();
}

void CMainFrame::CheckEditorHover() {
    if (C_EditorView* view = GetActiveEditorView())
        view->CheckHover();
}
