#pragma once
// Document templates: one kind of document with the frame and view that show
// it. A template owns its open documents. Its document string holds seven
// fields separated by "\n": window title, document name, name for File New,
// filter name, filter extension, file type id, file type name.
// User-interface thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CmdTarget.h"

class CDocument;
class CView;
class CMDIChildWnd;
class CMDIFrameWnd;

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex {
        windowTitle = 0,
        docName = 1,
        fileNewName = 2,
        filterName = 3,
        filterExt = 4,
        regFileTypeId = 5,
        regFileTypeName = 6,
    };
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CMDIChildWnd*()>;  // a new, parentless frame
    using ViewFactory = std::function<CView*()>;          // a new, parentless view

    CDocTemplate(UINT resourceId, std::string docString, DocumentFactory document, FrameFactory frame,
                 ViewFactory view);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }
    // False and an empty text for a missing or empty field.
    bool GetDocString(std::string& text, DocStringIndex index) const;

    // Whether the template takes the file: its extension (case-insensitive).
    bool MatchesExtension(const std::string& path) const;

    // How sure the template is that it should open a file; the document
    // manager asks every template and the highest answer wins (the first
    // template among equals).
    enum Confidence {
        noAttempt = 0,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };
    // yesAlreadyOpen with match set to the document when one of the
    // template's documents has the file (the same path, or another path to
    // the same file); else yesAttemptNative when the extension is the
    // template's, else yesAttemptForeign, with match null.
    virtual Confidence MatchDocType(const std::string& path, CDocument*& match);

    // A new document (empty path) or one read from the path, in a new frame
    // inside the main MDI frame, shown when visible; null when the document,
    // frame or view cannot be made or the document refuses (nothing is left).
    virtual CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    // A new document kept by the template, without a frame (its caller gives
    // it one with CreateNewFrame or closes it); null when none can be made.
    CDocument* CreateNewDocument();
    // A frame with a new view of the document; null when it cannot be made.
    CMDIChildWnd* CreateNewFrame(CDocument* document);
    virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true);

    // The open documents, in order of creation.
    std::vector<CDocument*> GetDocuments() const;
    CDocument* GetFirstDocument() const;
    // Deletes the document (called by CDocument::OnCloseDocument).
    void RemoveDocument(CDocument* document);
    void CloseAllDocuments();
    bool SaveAllModified();

    // The MDI frame the template's frames go into; the application's main
    // window when not set.
    void SetMainFrame(CMDIFrameWnd* frame) { m_pMainFrame = frame; }

protected:
    UINT m_nIDResource;
    std::string m_strDocStrings;

private:
    CMDIFrameWnd* MainFrame() const;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    CMDIFrameWnd* m_pMainFrame = nullptr;
};

using CMultiDocTemplate = CDocTemplate;

// The application's templates, in order of addition (owned).
class CDocManager {
public:
    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }
    // The first template whose extension matches, else the first template; null without templates.
    CDocTemplate* FindTemplateFor(const std::string& path) const;
    // The template that answers MatchDocType best. An open document with the
    // file comes to the front and is returned; otherwise that template opens
    // the file. Null when every template answers noAttempt or the opening fails.
    CDocument* OpenDocumentFile(const std::string& path);
    bool SaveAllModified();
    void CloseAllDocuments();

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};
