#pragma once
// C_BrowseTemplate: the document type of browser windows (resource 104):
// CKZBrowseDoc in a CKZBrowseFrame whose first view is the folder tree. It
// never takes a file (its document string has no extension), so opening a
// file never reaches a browser. A new browser's frame builds all its panes
// (CKZBrowseFrame::OnCreateClient) before the document is initialised, and
// every pane gets its initial update. User-interface thread only.

#include <string>

#include "platform/ui/DocTemplate.h"

class CDocument;
class CMDIChildWnd;

class C_BrowseTemplate : public CMultiDocTemplate {
public:
    // Resource 104 with the browser's document string.
    C_BrowseTemplate();
    ~C_BrowseTemplate() override;

    // A new browser (path ignored: the caller browses with CKZBrowseDoc::BrowseTo
    // after CKZBrowseDoc::FindViews); null when the document or a pane cannot be made.
    CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
    // OnInitialUpdate on every view of the document, then the frame is shown.
    void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true) override;
};
