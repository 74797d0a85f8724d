#pragma once
// Documents: the data behind one or more views. A document belongs to its
// template, which owns it; it knows its views (observing pointers, kept in
// order of attachment) and routes commands on to its template. Closing the
// document (OnCloseDocument) closes the frames of its views and deletes the
// document. User-interface thread only.

#include <string>
#include <vector>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Messages.h"

class CObject;
class CView;
class CDocTemplate;
class CFrameWnd;

class CDocument : public CCmdTarget {
public:
    // File > Close is the document's own command.
    CDocument();
    ~CDocument() override;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the path and the title (the path's file name); with addToMRU the
    // application's recent-file list takes the path.
    virtual void SetPathName(const std::string& path, bool addToMRU = true);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // OnUpdate of every view but the sender.
    void UpdateAllViews(CView* sender, LPARAM hint = 0);
    // The same with an object that says more about the change (observed
    // during the call).
    void UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject);

    // A new, empty document; false refuses it. The base clears the path and modified flag.
    virtual bool OnNewDocument();
    // Reading a file; false refuses it. The base clears the modified flag.
    virtual bool OnOpenDocument(const std::string& path);
    // Writing a file; the base clears the modified flag.
    virtual bool OnSaveDocument(const std::string& path);
    // Whether the document may close; the base answers yes (subclasses ask to save).
    virtual bool SaveModified();
    // Whether the frame may close: the last frame of the document asks SaveModified.
    virtual bool CanCloseFrame(CFrameWnd* frame);
    // Closes every frame of the document and deletes it: nothing may use the
    // document after this returns.
    virtual void OnCloseDocument();
    // File > Close: SaveModified, then OnCloseDocument.
    virtual void OnFileClose();

    // Routes to the document's own handlers, then its template.
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;

protected:
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
    bool m_bAutoDelete = true;  // closed when its last view goes

private:
    friend class CDocTemplate;
    friend class CView;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
    bool m_bClosing = false;
};
