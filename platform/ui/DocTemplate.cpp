/*
 * Opens, tracks and closes documents by template. The manager asks its templates how well a path
 * suits them, and the winner makes the document, then its frame and view, and only then loads the
 * file, so a failure at a later step is undone by closing the document. Ownership sits in
 * m_documents: closing runs through CDocument::OnCloseDocument, which calls back into
 * RemoveDocument, where the object is deleted. Raw document pointers handed out here are therefore
 * valid only until that call.
 */
#include "platform/ui/DocTemplate.h"

#include <QMdiSubWindow>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/ui/Accelerators.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 can be in a signed char.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CDocTemplate::CDocTemplate(UINT resourceId, std::string docString, DocumentFactory document,
                           FrameFactory frame, ViewFactory view)
    : m_nIDResource(resourceId),
      m_strDocStrings(std::move(docString)),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {}

// Closing calls back into RemoveDocument, so it has to happen while m_documents still exists, not
// during member destruction.
CDocTemplate::~CDocTemplate() {
    // Documents go first, while their frames can still be told.
    CloseAllDocuments();
}

// Skips one line break per index, then cuts up to the next break or the end of the string. With
// "Win\nDoc\nNew" and index 1, start moves from 0 to 4, end is 7 and the text is "Doc".
bool CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const {
    text.clear();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = m_strDocStrings.find('\n', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    const size_t end = m_strDocStrings.find('\n', start);
    text = m_strDocStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !text.empty();
}

// Compares the tail of the path with the filterExt field as it stands, dot included. For
// "/a/Plan.TXT" and ".txt" the comparison starts at 11 - 4 = 7. A path that is nothing but the
// extension does not match, and neither does a template with an empty field.
bool CDocTemplate::MatchesExtension(const std::string& path) const {
    std::string ext;
    if (!GetDocString(ext, filterExt))
        return false;
    const std::string lower = Lower(path);
    ext = Lower(ext);
    return lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
}

namespace {

// One file under both names: the same text, or two paths to one existing file.
bool IsSameFile(const std::string& a, const std::string& b) {
    // Documents not yet saved have an empty path; two of them must not count as the same file.
    if (a.empty() || b.empty())
        return false;
    if (a == b)
        return true;
    // The error_code overload reports a missing file as an error instead of throwing, and that
    // counts as a different file.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

CDocTemplate::Confidence CDocTemplate::MatchDocType(const std::string& path, CDocument*& match) {
    match = nullptr;
    for (const auto& document : m_documents) {
        if (IsSameFile(document->GetPathName(), path)) {
            match = document.get();
            return yesAlreadyOpen;
        }
    }
    return MatchesExtension(path) ? yesAttemptNative : yesAttemptForeign;
}

CMDIFrameWnd* CDocTemplate::MainFrame() const {
    return m_pMainFrame ? m_pMainFrame : dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
}

// The back pointer set here is what lets OnCloseDocument find its way to RemoveDocument; without
// it a closed document would stay in the list.
CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_makeDocument)
        return nullptr;
    std::unique_ptr<CDocument> made = m_makeDocument();
    if (!made)
        return nullptr;
    CDocument* document = made.get();
    document->m_pDocTemplate = this;
    m_documents.push_back(std::move(made));
    return document;
}

// The path and title are set only after the document has accepted, so OnOpenDocument must use its
// argument and not GetPathName. The false given to SetPathName keeps the file out of the
// recent-file list. If no frame could be made, the document has no views and closing merely
// removes it.
CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    CMDIChildWnd* frame = CreateNewFrame(document);
    bool ok = frame != nullptr;
    if (ok) {
        if (path.empty()) {
            ok = document->OnNewDocument();
            if (ok) {
                std::string name;
                GetDocString(name, docName);
                document->SetTitle(name);
            }
        } else {
            ok = document->OnOpenDocument(path);
            if (ok)
                document->SetPathName(path, false);
        }
    }
    if (!ok) {
        document->OnCloseDocument();  // closes the frame and deletes the document
        return nullptr;
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

// The main frame and both factories are checked before anything is created. View and document are
// linked before the frame joins the main window, so the frame is complete when AddChild sees it.
CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document) {
    CMDIFrameWnd* main = MainFrame();
    if (!main || !m_makeFrame || !m_makeView)
        return nullptr;
    CMDIChildWnd* frame = m_makeFrame();
    if (!frame)
        return nullptr;
    CView* view = m_makeView();
    if (!view) {
        delete frame;
        return nullptr;
    }
    // A frame without keys of its own takes the template's accelerator table.
    if (frame->GetAccelerators().IsEmpty())
        frame->SetAccelerators(LoadAcceleratorTable(m_nIDResource));
    frame->SetView(view);
    if (document)
        document->AddView(view);
    main->AddChild(frame);
    return frame;
}

// Runs after loading, so OnInitialUpdate finds the document's data in place. Setting the title to
// itself changes no text but makes SetTitle refresh the captions of the frames.
void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible) {
    if (CView* view = frame->GetActiveView())
        view->OnInitialUpdate();
    if (document)
        document->SetTitle(document->GetTitle());  // the frame's caption
    if (makeVisible && frame->GetSubWindow()) {
        frame->GetSubWindow()->show();
        frame->MDIActivate();
    }
}

// A snapshot: the list may change while a caller walks it, but a pointer in it dangles once its
// document is removed.
std::vector<CDocument*> CDocTemplate::GetDocuments() const {
    std::vector<CDocument*> documents;
    for (const auto& document : m_documents)
        documents.push_back(document.get());
    return documents;
}

CDocument* CDocTemplate::GetFirstDocument() const {
    return m_documents.empty() ? nullptr : m_documents.front().get();
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    auto found = std::find_if(m_documents.begin(), m_documents.end(),
                              [document](const auto& d) { return d.get() == document; });
    if (found == m_documents.end())
        return;
    // Moved out before the erase, so the document's destructor runs at the end of the function,
    // when the list no longer holds its entry.
    std::unique_ptr<CDocument> gone = std::move(*found);
    m_documents.erase(found);
}

// Closes from the back without asking to save. After OnCloseDocument the pointer may be dangling,
// so it is only compared, not followed, until the list shows the document is still there.
void CDocTemplate::CloseAllDocuments() {
    while (!m_documents.empty()) {
        CDocument* document = m_documents.back().get();
        document->OnCloseDocument();
        if (!m_documents.empty() && m_documents.back().get() == document)
            RemoveDocument(document);  // an override that did not close it still goes
    }
}

// Stops at the first document that refuses; those saved before it stay saved.
bool CDocTemplate::SaveAllModified() {
    for (CDocument* document : GetDocuments()) {
        if (document->IsModified() && !document->SaveModified())
            return false;
    }
    return true;
}

void CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate) {
    if (docTemplate)
        m_templates.push_back(std::move(docTemplate));
}

CDocTemplate* CDocManager::FindTemplateFor(const std::string& path) const {
    for (const auto& docTemplate : m_templates) {
        if (docTemplate->MatchesExtension(path))
            return docTemplate.get();
    }
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

CDocument* CDocManager::OpenDocumentFile(const std::string& path) {
    CDocTemplate* best = nullptr;
    CDocument* open = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    for (const auto& docTemplate : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(path, match);
        // Strictly greater, so the earlier template wins a tie. For "x.csv" with templates for
        // ".txt" and ".csv", the answers are yesAttemptForeign (3) and yesAttemptNative (4), and
        // the second is taken.
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = docTemplate.get();
            open = match;
        }
        if (confidence == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (bestConfidence == CDocTemplate::yesAlreadyOpen && open) {
        // Only the frame of the first view is activated; a document without views is returned all
        // the same.
        if (!open->GetViews().empty()) {
            if (auto* child = dynamic_cast<CMDIChildWnd*>(open->GetViews().front()->GetParentFrame()))
                child->MDIActivate();
        }
        return open;
    }
    return best ? best->OpenDocumentFile(path) : nullptr;
}

bool CDocManager::SaveAllModified() {
    for (const auto& docTemplate : m_templates) {
        if (!docTemplate->SaveAllModified())
            return false;
    }
    return true;
}

// Does not ask about changes; a caller that wants the question runs SaveAllModified first.
void CDocManager::CloseAllDocuments() {
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments();
}
