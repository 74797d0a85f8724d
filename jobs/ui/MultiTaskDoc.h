#pragma once
// The job documents: a Multiple Open job (contact sheet, slide show, web
// gallery, batch print) is one document with one C_MultipleOpenFrame and one
// job view. The document holds almost nothing: the file list and the job's
// settings live in the view, which also reads and writes the job file. It
// remembers whether it was opened from a file, and where, and refuses to
// close its window while its job runs. Never modified, so closing never asks
// to save. User-interface thread only.

#include <string>

#include "platform/ui/Document.h"

class FileNameList;

class CKZMultiTaskDoc : public CDocument {
public:
    // The base's; TRUE when it succeeds. No data is read or written through
    // the document (the view reads the job file on its first update).
    bool OnNewDocument() override;
    // The base's open after the file was opened for reading (a file that
    // cannot be opened: warning 2148 and false); on success the
    // opened-from-file flag is 1 and the path kept.
    bool OnOpenDocument(const std::string& path) override;
    // FALSE, after the main frame's exit-blocked warning 2 (string 2196),
    // while the job of the frame's view runs.
    bool CanCloseFrame(CFrameWnd* frame) override;
    // Hands the list to the first view (C_MultipleOpenView::AddFiles), which
    // moves its entries out; nothing for null. The caller keeps the object.
    void AddFiles(FileNameList* list);

    int IsOpenedFromFile() const { return m_bOpenedFromFile; }
    const std::string& GetOpenedPath() const { return m_strOpenedPath; }

private:
    int m_bOpenedFromFile = 0;
    std::string m_strOpenedPath;
};

// The four jobs add nothing but their identity.
class C_ContactSheetDoc : public CKZMultiTaskDoc {};
class C_SlideShowDoc : public CKZMultiTaskDoc {};
class C_WebBuilderDoc : public CKZMultiTaskDoc {};
class C_BatchPrintDoc : public CKZMultiTaskDoc {};
