/*
 * Keeps a document and its views linked in both directions and takes the two apart in a fixed
 * order. AddView and RemoveView change both sides together, and losing the last view closes the
 * document unless m_bAutoDelete is off. OnCloseDocument cuts the links, destroys the frames and
 * finally has the template delete the object. After a call that can lead there, such as RemoveView
 * or OnFileClose, the document may be gone.
 */
#include "platform/ui/Document.h"

#include <QMdiSubWindow>
#include <algorithm>

#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "resources/Resource.h"

CDocument::CDocument() {
    OnCommandId(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

void CDocument::OnFileClose() {
    if (SaveModified())
        OnCloseDocument();
}

CDocument::~CDocument() {
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    for (CView* view : m_views) {
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

// The title is what follows the last '/': "/data/a.txt" gives "a.txt", and a path without a slash
// is used whole.
void CDocument::SetPathName(const std::string& path, bool addToMRU) {
    m_strPathName = path;
    const size_t slash = path.find_last_of('/');
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    if (addToMRU && !path.empty()) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
    }
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    // A view has one document at a time. Taking the last view from the old document can close and
    // delete that one.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    auto found = std::find(m_views.begin(), m_views.end(), view);
    if (found == m_views.end())
        return;
    m_views.erase(found);
    view->m_pDocument = nullptr;
    // m_bClosing keeps a view that leaves during the closing from starting it again.
    if (m_views.empty() && m_bAutoDelete && !m_bClosing)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint) {
    const std::vector<CView*> views = m_views;  // a view may leave meanwhile
    for (CView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

bool CDocument::OnNewDocument() {
    m_strPathName.clear();
    m_bModified = false;
    return true;
}

// The path is not stored here; the template calls SetPathName once this has returned true.
bool CDocument::OnOpenDocument(const std::string&) {
    m_bModified = false;
    return true;
}

bool CDocument::OnSaveDocument(const std::string&) {
    m_bModified = false;
    return true;
}

bool CDocument::SaveModified() {
    return true;
}

// Several views inside the same frame count as one frame, so SaveModified is still asked.
bool CDocument::CanCloseFrame(CFrameWnd* frame) {
    for (CView* view : m_views) {
        if (view->GetParentFrame() != frame)
            return true;  // another frame still shows the document
    }
    return SaveModified();
}

// The flag stops re-entry, and the loop runs over a copy in case m_views changes. A document
// without a template is not deleted here.
void CDocument::OnCloseDocument() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        CFrameWnd* frame = view->GetParentFrame();
        // Cut before the frame is destroyed, so a view going down with it no longer reaches this
        // document.
        view->m_pDocument = nullptr;
        if (frame && !frame->IsDestroying()) {
            frame->DestroyWindow();
            if (auto* child = dynamic_cast<CMDIChildWnd*>(frame); child && child->GetSubWindow()) {
                child->GetSubWindow()->hide();
                // Deferred to the event loop, since the close may have started inside this
                // window's own event handling.
                child->GetSubWindow()->deleteLater();
            }
        }
    }
    m_views.clear();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);  // deletes this document
}

// A handled command returns without touching a member, because the File > Close handler may have
// deleted this document.
bool CDocument::OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe) {
    if (DispatchOwn(id, code, ui, probe))
        return true;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, ui, probe);
}
