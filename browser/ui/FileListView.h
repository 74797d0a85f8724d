#pragma once
// CFileListView: the browser's file list: the folders and image files of the
// folder picked in the tree, in one of four modes (0 thumbnails of 96 x 96,
// 1 details, 2 small icons, 3 list). A list view shows modes 0, 2 and 3 and a
// table view mode 1, both over one C_FileListModel and one selection. The
// mode, sort key and order come from the host when the view is made and go
// back to it at every change (they are shared by all browser windows).
// Thumbnails are made on worker threads (C_ThumbnailQueue) for the rows shown;
// until one arrives the row shows its type icon, and a reload empties the
// queue. The list reloads itself when the shown folder changes on disk. The
// focused entry is shown in the preview pane. User-interface thread only.

#include <QIcon>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QPointer>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/FileListModel.h"
#include "browser/ThumbnailQueue.h"
#include "jobs/FileNameList.h"
#include "platform/ui/View.h"

class CCmdUI;
class QAbstractItemView;
class C_FileListDropTarget;
class C_ShellFolder;
class FileNameList;
class QListView;
class QStackedLayout;
class QTreeView;
class C_FileListDelegate;
class C_FullPreviewWnd;
class QKeyEvent;
struct C_FolderItemRecord;

class CFileListView : public CView {
public:
    enum ViewMode { ModeThumbnails = 0, ModeDetails = 1, ModeSmallIcons = 2, ModeList = 3 };
    static constexpr int kColumnWidth = 75;
    // A drop's destination folder is at most this long.
    static constexpr int kDropFolderLimit = 520;

    // Mode, sort key and order from the host.
    explicit CFileListView(QWidget* parent = nullptr);
    ~CFileListView() override;

    // Keeps the folder (one more reference, the previous one released) and the
    // tree's record of it (not owned), then reloads.
    void ShowFolder(const C_FolderItemRecord* record, C_ShellFolder* folder);
    // Lists the folder again: the focus index is kept (limited to the last
    // entry); an empty list gives the preview an empty path.
    void Reload();
    // Hands the mode to the host, stores it and shows it.
    void SetViewMode(int mode);
    // Hand the value to the host, store it, resort when asked.
    void SetSortKey(int key, BOOL resort);
    void SetAscending(int ascending, BOOL resort);
    int GetViewMode() const { return m_viewMode; }
    int GetSortKey() const { return m_sortKey; }
    int GetAscending() const { return m_ascending; }
    // Sorts (when there are entries; entry 0 gets the focus), then the headers.
    void Resort();
    void UpdateHeaders();
    // Columns 0..2 to their contents, 3 to contents or header; the mode is kept.
    void AutoSizeColumns();
    // Drag scrolling: low byte the horizontal, high byte the vertical scroll
    // code; doScroll false only tests. TRUE when the position would change.
    BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
    BOOL OnScrollBy(int dx, int dy, BOOL doScroll = TRUE);

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint) override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;

    // The focused row, -1 for none; the current folder's record.
    int GetFocusIndex() const;
    const C_FolderItemRecord* GetFolderRecord() const { return m_pFolderRecord; }
    C_ShellFolder* GetFolder() const { return m_pFolder.get(); }
    int GetEraseFlag() const { return m_erase; }
    C_FileListModel* GetModel() { return &m_model; }
    QListView* GetListView() const { return m_pList; }
    QTreeView* GetDetailsView() const { return m_pDetails; }
    QAbstractItemView* GetCurrentItemView() const;

    // The focused entry (entry 0 when none) becomes current, then RefreshCurrentItem.
    void UpdateCurrentItem();
    // Reads the current entry (folder or listed image, its parsing name) and
    // rebuilds the image and job file lists from the selection.
    void RefreshCurrentItem();
    // The list emptied, then the selected listed images (and folders with
    // withFolders) when that gives two or more, otherwise every such entry in
    // list order; each entry's flag is its row.
    void CollectFiles(FileNameList& list, BOOL useSelection, BOOL withFolders);
    BOOL HasItems() const;
    // The list becomes the active pane with the frame focused; every entry selected, or toggled.
    void SelectAll();
    void InvertSelection();
    // "New Folder" in the tree's current folder ("New Folder 1", 2 ... while
    // that name exists), shown and renamed when the list shows it.
    void NewFolder();
    // The focused entry: a folder is browsed into, a listed image opened in the editor.
    void OpenItem();
    // The selected entries go to the trash; the list is refreshed when the shell did it.
    void DeleteSelected();
    // The listed images (or the image file list the menu collected) full
    // screen from the focused one; an open preview window goes first.
    void ShowFullScreenPreview();
    // The open full-screen preview (null when none) and its viewing position.
    C_FullPreviewWnd* GetPreviewWindow() const;
    int GetPreviewPosition() const { return m_previewPos; }
    // Drag and drop. The drop commands (540 copy, 807 move, 542 link, 515
    // cancel) use the files the drop target holds, then release them.
    // Starts editing the focused entry's name when it may be renamed (586).
    void BeginRename();

    // The current item and the lists the commands work on.
    BOOL HasCurrentItem() const { return m_hasCurrent; }
    int GetCurrentIndex() const { return m_currentIndex; }
    BOOL IsCurrentFolder() const { return m_currentIsFolder; }
    BOOL IsCurrentImage() const { return m_currentIsImage; }
    const std::string& GetCurrentName() const { return m_currentName; }
    const FileNameList& GetImageFiles() const { return m_imageFiles; }
    const FileNameList& GetJobFiles() const { return m_jobFiles; }
    void DoDropCommand(UINT id);
    // The held drop's destination: the folder entry under the drop point
    // (one that takes drops), else the list's folder. FALSE without one.
    BOOL GetDropFolder(std::string& folder);
    C_FileListDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    // The row under the point of the widget (a view's viewport), -1 for none.
    int DropRowAt(const QWidget* widget, const QPoint& point) const;
    // A folder entry that takes drops.
    bool IsDropFolder(int row) const;
    // The entry marked as the drop's target, -1 for none.
    void SetDropHighlight(int row);
    int GetDropHighlight() const { return m_dropHighlight; }
    // The selected entries' paths and the effects their attributes allow (0: no drag).
    DWORD GetDragData(std::vector<std::string>& paths) const;
    // Drags the selection; a move ends with Refresh posted to the main window.
    void BeginDrag(Qt::MouseButton button);
    int IsDragging() const { return m_dragging; }

    // The type icon of the row (folders, files without a thumbnail, the small modes).
    QIcon GetTypeIcon(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class C_FileListDelegate;
    void RegisterCommands();
    void OnKeyDown(QKeyEvent* event);
    void OnRightClick(const QPoint& globalPos, const QModelIndex& index);
    bool OnRenameEntry(int row, const std::string& text);
    void OnJobCommand(int type);
    void OnSaveFileList();
    // Screen Saver View: the image file list as a full-screen saver show.
    void OnScreenSaverView();
    void OnSendToEditor();
    void EmptyLists();
    std::string ParsingNameOf(int row) const;
    // Rows with a selected name, in list order.
    std::vector<int> SelectedRows() const;
    void OnColumnClick(int column);
    void OnCurrentChanged(const QModelIndex& current);
    void OnThumbnailWanted(int row);
    void OnThumbnailReady(const std::string& key, const QImage& image, unsigned generation);
    void ApplyViewMode();
    void SetFocusIndex(int row);
    void RegisterDropCommands();
    LRESULT OnPreviewNavigate(UINT code);
    // SelectAll and InvertSelection: every entry selected or toggled, the list made active.
    void MarkEveryEntry(QItemSelectionModel::SelectionFlag how);
    void ClosePreview();

    int m_viewMode = ModeThumbnails;
    int m_sortKey = 0;
    int m_ascending = 1;
    // 0 while the columns are auto-sized: the view is not erased then.
    int m_erase = 1;
    ShellFolderRef m_pFolder;
    const C_FolderItemRecord* m_pFolderRecord = nullptr;  // the tree's, not owned
    C_FileListModel m_model;
    std::unique_ptr<C_ThumbnailQueue> m_thumbnails;
    QStackedLayout* m_pStack = nullptr;           // child layout
    QListView* m_pList = nullptr;                 // child: modes 0, 2, 3
    QTreeView* m_pDetails = nullptr;              // child: mode 1
    QItemSelectionModel* m_pSelection = nullptr;  // shared by both views
    C_FileListDelegate* m_pDelegate = nullptr;    // child: icons and thumbnails
    // Type-icon index of each entry, found once per reload.
    std::unordered_map<const C_FileEntryRecord*, int> m_iconIndex;
    int m_dragging = 0;
    std::unique_ptr<C_FileListDropTarget> m_pDropTarget;  // made at the initial update
    int m_dropHighlight = -1;

    // The current item of the commands.
    BOOL m_hasCurrent = FALSE;
    int m_currentIndex = 0;
    BOOL m_currentIsFolder = FALSE;
    BOOL m_currentIsImage = FALSE;
    std::string m_currentName;
    FileNameList m_imageFiles;  // listed images, flags the rows
    FileNameList m_jobFiles;    // the same with folders
    FileNameList m_saverFiles;  // handed to the screen saver (Screen Saver View)
    // The saver showing m_saverFiles; it deletes itself when it closes.
    QPointer<QWidget> m_pSaverWnd;
    // The preview deletes itself when it closes; cleared with it.
    QPointer<C_FullPreviewWnd> m_pPreview;
    int m_previewPos = -1;
};
