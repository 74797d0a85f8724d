// The rulers and the grid of the image windows, as the main frame reaches them.

#include "app/MainFrame.h"
#include "jobs/ui/EditorChild.h"
#include "jobs/ui/EditorView.h"
#include "view/ChildFrame.h"
#include "view/ImageView.h"

// Carries ruler visibility, ruler repaints and grid settings between the main frame and the active
// view. Each method looks the view up again when called, and skips the work when there is none.
void CMainFrame::OnViewRulersChanged() {
    if (CKZRView* view = GetActiveImageView())
        view->ShowRulers(m_viewRulers);
}

void CMainFrame::OnRulerColorsChanged() {
    CKZRView* view = GetActiveImageView();
    // The cast also yields null when the parent frame is of another type, and the editor below is
    // still handled.
    if (auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr)
        frame->DrawRulers(nullptr);
    if (C_EditorView* editor = GetActiveEditorView()) {
        if (C_EditorChild* child = editor->GetEditorChild())
            child->PaintRulers();
    }
}

void CMainFrame::TakeGridSettingsOfActiveView() {
    CKZRView* view = GetActiveImageView();
    if (!view)
        return;
    GridSettings record;
    view->GetGridSettings(record);
    SetGridSettings(record);
}
