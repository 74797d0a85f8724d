// CMainFrame: the layered image's panels as the frame holds them (the undo
// history palette, the Undo/Redo Levels and Background Color dialogs) and
// the panels' host through which they reach the frame.
#include <memory>

#include "app/MainFrame.h"
#include "common/Settings.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/ui/BackgroundColorDlg.h"
#include "document/ui/UndoHistoryWnd.h"
#include "document/ui/UndoLevelsDlg.h"
#include "jobs/ui/EditorDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageView.h"

namespace {

// The frame as the panels see it.
class FramePanelsHost : public C_UndoPanelsHost {
public:
    explicit FramePanelsHost(CMainFrame& frame) : m_frame(frame) {}
    // Another host may have been registered since, so the registration is cleared only if it still
    // points here.
    ~FramePanelsHost() override {
        if (GetUndoPanelsHost() == this)
            SetUndoPanelsHost(nullptr);
    }
    C_UndoManager* GetActiveUndoManager() override { return m_frame.GetActiveUndoManager(); }
    BOOL ActiveViewHasImage() override { return m_frame.ActiveViewHasImage(); }
    C_LayeredImage* GetActiveLayeredImage() override { return m_frame.GetActiveLayeredImage(); }
    void HideUndoPalettePref() override { m_frame.HideUndoPalettePref(); }
    void ForgetUndoPalette() override { m_frame.ForgetUndoPalette(); }
    COLORREF GetLayerBackgroundColor() override { return m_frame.GetLayerBackgroundColor(); }
    void SetLayerBackgroundColor(COLORREF color, BOOL store, BOOL apply) override {
        m_frame.SetLayerBackgroundColor(color, store, apply);
    }
    int CountOpenDocuments() override { return m_frame.CountOpenDocuments(); }
    void EnableMarquee(int on) override { m_frame.EnableMarquee(on); }

private:
    CMainFrame& m_frame;
};

}  // namespace

void CMainFrame::RegisterLayerPanelCommands() {
    OnCommandId(ID_PREF_BACKGROUND_COLOR, [this] { OnPrefBackgroundColor(); });
    OnCommandId(ID_UNDO_REDO_LEVELS, [this] { OnUndoRedoLevels(); });
}

// The host is made on the first call and reused afterwards, but registered on each call, since the
// registration may have changed in between. It must be in place before the palette is constructed,
// as the palette reaches the frame through it. Returns 0 when the palette pointer is set and -1
// otherwise.
int CMainFrame::CreateUndoPalette() {
    if (!m_pUndoPanelsHost)
        m_pUndoPanelsHost = std::make_unique<FramePanelsHost>(*this);
    SetUndoPanelsHost(m_pUndoPanelsHost.get());
    // A child of the frame: it goes with the frame's window.
    auto* palette = new C_UndoHistoryWnd(this);
    m_pUndoPalette = palette;
    return m_pUndoPalette ? 0 : -1;
}

// Does nothing without a palette, as does RefreshUndoPalette, so callers need not test for one.
void CMainFrame::UpdateUndoPaletteView() {
    if (C_UndoHistoryWnd* palette = GetUndoHistoryPalette())
        palette->UpdateView();
}

void CMainFrame::RefreshUndoPalette() {
    if (C_UndoHistoryWnd* palette = GetUndoHistoryPalette())
        palette->RefreshList();
}

C_UndoHistoryWnd* CMainFrame::GetUndoHistoryPalette() const {
    return dynamic_cast<C_UndoHistoryWnd*>(m_pUndoPalette.data());
}

// Without a palette the caller gets a default-constructed list instead of an error.
C_HistoryList CMainFrame::GetUndoHistoryList() const {
    C_UndoHistoryWnd* palette = GetUndoHistoryPalette();
    return palette ? palette->GetView()->GetHistoryList() : C_HistoryList();
}

// A live palette answers for itself. Without one the stored preference decides, and a missing
// setting reads as 0, that is, not collapsed.
bool CMainFrame::IsUndoPaletteCollapsed() const {
    if (C_UndoHistoryWnd* palette = GetUndoHistoryPalette())
        return palette->IsCollapsed();
    return ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_COLLAPSE_SAME_BRUSH, 0) != 0;
}

// The editor document is asked first, and its answer is final even if it is null. The layered
// image is tried only when the active view has no editor document. The result is null when neither
// is there, and the caller does not own it.
C_UndoManager* CMainFrame::GetActiveUndoManager() const {
    if (C_EditorDoc* editorDoc = GetActiveEditorDoc())
        return editorDoc->GetUndoManager();
    C_LayeredImage* image = GetActiveLayeredImage();
    return image ? &image->GetUndoManager() : nullptr;
}

// Null when there is no active view, when the view has no document, or when the document is of
// another type.
C_EditorDoc* CMainFrame::GetActiveEditorDoc() const {
    CView* view = GetActiveView();
    return view ? dynamic_cast<C_EditorDoc*>(view->GetDocument()) : nullptr;
}

// Walks the documents of every template and keeps those that are editor documents. The list is
// empty when there is no application object.
std::vector<C_EditorDoc*> CMainFrame::GetEditorDocs() {
    std::vector<C_EditorDoc*> documents;
    CWinApp* app = AfxGetApp();
    if (!app)
        return documents;
    for (const auto& docTemplate : app->GetDocManager().GetTemplates())
        for (CDocument* document : docTemplate->GetDocuments())
            if (auto* editorDoc = dynamic_cast<C_EditorDoc*>(document))
                documents.push_back(editorDoc);
    return documents;
}

BOOL CMainFrame::ActiveViewHasImage() const {
    return GetActiveLayeredImage() ? TRUE : FALSE;
}

// Counts documents of every type, editor documents included, unlike GetEditorDocs, which filters
// them.
int CMainFrame::CountOpenDocuments() const {
    CWinApp* app = AfxGetApp();
    if (!app)
        return 0;
    int count = 0;
    for (const auto& docTemplate : app->GetDocManager().GetTemplates())
        count += static_cast<int>(docTemplate->GetDocuments().size());
    return count;
}

void CMainFrame::OnPrefBackgroundColor() {
    ShowPreferencesBackgroundColorDialog(this);
}

void CMainFrame::OnUndoRedoLevels() {
    C_UndoLevelsDlg dialog(this);
    // The marquee is switched off for as long as the modal dialog runs. It is switched on again
    // before the result is tested, so that cancelling restores it too.
    EnableMarquee(0);
    const int result = dialog.DoModal();
    EnableMarquee(1);
    if (result != IDOK)
        return;
    // The new depth is read from the settings, not from the dialog object, so the dialog must have
    // stored it by the time DoModal returns. The frame's own copy is updated before any document
    // is told.
    m_nUndoLevels = ReadUndoDepthSetting();
    for (C_EditorDoc* editorDoc : GetEditorDocs())
        editorDoc->OnUndoRedoLevels();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Layered images are reached through their document's image access, apart from the editor
    // documents handled above. Documents without that access, or without an image, are skipped.
    for (const auto& docTemplate : app->GetDocManager().GetTemplates()) {
        for (CDocument* document : docTemplate->GetDocuments()) {
            C_ImageDocumentAccess* access = ImageDocumentAccessOf(document);
            if (C_LayeredImage* image = access ? access->GetDocLayeredImage() : nullptr)
                image->SetUndoLevels();
        }
    }
}
