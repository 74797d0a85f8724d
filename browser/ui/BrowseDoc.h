#pragma once
// CKZBrowseDoc: the document of a browser window. It knows the window's four
// panes (FindViews), keeps their Tab ring (path bar, folder tree, file list,
// preview) with the active index, and carries the calls between them: a
// browse to a folder, a folder picked in the tree, a typed path, Refresh.
// Its path name is the folder shown and its title that folder's full path;
// it is never modified and stores nothing. User-interface thread only.

#include <string>

#include "platform/ui/Document.h"

class CView;
class CFileListView;
class CThumbView;
class CFolderTreeView;
class CPathEditView;
class C_ShellFolder;
struct C_FolderItemRecord;

class CKZBrowseDoc : public CDocument {
public:
    static constexpr int kPaneCount = 4;

    CKZBrowseDoc();
    ~CKZBrowseDoc() override;

    // Finds the four panes among the document's views, fills the ring and makes index 0 active.
    void FindViews();
    // An empty path browses to the last folder (TRUE). Otherwise the tree must
    // select the folder (FALSE, nothing changed, when it cannot); then the
    // default folder, the path bar and the path name (added to the recent
    // files) follow, and the answer is TRUE.
    BOOL BrowseTo(const std::string& path);
    void BrowseToLastFolder();
    // Absolute path; title = the full path; recent-file list when asked; the host's default folder.
    void SetPathName(const std::string& path, bool addToMRU = true) override;
    bool OnNewDocument() override;
    // The tree's selection changed or a folder was renamed: default folder,
    // path bar and title follow when it has a path; the file list shows it.
    void OnFolderSelected(const C_FolderItemRecord* record, C_ShellFolder* folder);
    // Enter in the path bar (only while it is the active pane).
    void GoToTypedPath();
    // F5: the preview alone when it is active, else tree, browse and list again.
    void Refresh();
    // A pane became the frame's active view.
    void SetActivePane(CView* view);
    // One step round the ring; the pane now active.
    CView* NextPane();
    CView* PreviousPane();
    int GetActivePaneIndex() const { return m_activePane; }
    CView* GetActivePane() const;
    // Before a menu opens: with the file list active, it notes its current item and file lists.
    void PrepareMenuState();

    // Forwarders for the frame's commands
    int GetViewMode() const;
    void SetViewMode(int mode);
    int GetSortKey() const;
    void SetSortKey(int key);
    int GetAscending() const;
    void SetAscending(int ascending);
    void NewFolder();
    void SelectAll();
    void InvertSelection();
    BOOL HasItems() const;
    BOOL GetCurrentFolderPath(std::string& path) const;
    void SelectParent();
    BOOL CanSelectParent() const;
    void ShowFile(const std::string& path);
    void ShowNextPrintArea();
    BOOL HasPrintAreas() const;

    // The panes (null before FindViews)
    CFileListView* GetFileList() const { return m_pFileList; }
    CThumbView* GetThumbView() const { return m_pThumbView; }
    CFolderTreeView* GetFolderTree() const { return m_pFolderTree; }
    CPathEditView* GetPathBar() const { return m_pPathBar; }

private:
    CFileListView* m_pFileList = nullptr;      // not owned
    CThumbView* m_pThumbView = nullptr;        // not owned
    CFolderTreeView* m_pFolderTree = nullptr;  // not owned
    CPathEditView* m_pPathBar = nullptr;       // not owned
    // Tab order: path bar, folder tree, file list, preview
    CView* m_ring[kPaneCount] = {};
    int m_activePane = 0;
};
