#pragma once
// CFolderTreeView: the browser's folder tree: the desktop's children (the
// home folder first, "/", the mounted volumes) and their subfolders, filled
// when an item first expands. Each item holds a C_FolderItemRecord (released
// with the item). A new selection shows that folder through the document;
// items are renamed by editing their label (F2) and deleted to the trash
// (Del). The first top-level item (home) is never the subject of Parent
// Folder, Delete or the job commands. Folders once expanded are watched: a
// change brings that item's children up to date (new folders added, vanished
// ones removed, the others kept with their subtrees), at most four times a
// second. User-interface thread only.

#include <QFileSystemWatcher>
#include <QSet>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "common/Shell.h"
#include "platform/ui/View.h"

class CCmdUI;
class C_FolderTreeDropTarget;
class C_ShellFolder;
class QTreeWidget;
class QTreeWidgetItem;
struct C_FolderItemRecord;

class CFolderTreeView : public CView {
public:
    static constexpr int kNameLimit = 520;
    // Folder changes are applied at most this often.
    static constexpr int kChangeDelayMs = 250;

    explicit CFolderTreeView(QWidget* parent = nullptr);
    ~CFolderTreeView() override;

    // Deletes every item and fills the top level from the desktop, sorted.
    void Refill();
    // Adds the folder's subfolders as the first children of parent (null: the
    // top level), parentAbsolute the parent's absolute list (null at the top);
    // the caller sorts them.
    void FillChildren(C_ShellFolder* folder, LPCITEMIDLIST parentAbsolute, QTreeWidgetItem* parent);
    // Selects the deepest item the tree shows on the path of an existing
    // folder or file (expanding the items on the way) and answers TRUE, also
    // when only the start of the path is shown. A path that does not exist
    // shows message 2055 and answers FALSE with the tree unchanged.
    BOOL SelectPath(const std::string& path);
    // The current item's path; FALSE (empty) without one, without its record,
    // or for the first top-level item.
    BOOL GetCurrentFolderPath(std::string& path) const;
    // The current item's parent becomes current (none for a top-level item);
    // nothing for the first top-level item.
    void SelectParent();
    // A current item that is not the first top-level item.
    BOOL CanSelectParent() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint) override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;

    QTreeWidget* GetTree() const { return m_pTree; }
    // The item's record, null for none.
    static C_FolderItemRecord* RecordOf(const QTreeWidgetItem* item);
    bool IsFirstTopLevel(const QTreeWidgetItem* item) const;
    // Whether the item was ever expanded (its children filled).
    static bool IsFilled(const QTreeWidgetItem* item);
    // The folder last right-clicked and whether a context-menu command has yet to use it.
    const std::string& GetContextFolder() const { return m_contextFolder; }
    int IsContextPending() const { return m_contextPending; }

    // The file list renamed a folder of the current one: the child item whose
    // relative list equals oldRelative byte for byte takes the new lists and label.
    void RenameChild(LPCITEMIDLIST oldRelative, LPCITEMIDLIST newRelative, const std::string& label);
    // Job commands (33476, 765, 637, 638): the context folder when one is
    // pending, else the current folder, handed to the job as its only file.
    void OnJobCommand(UINT id);
    void OnUpdateJobCommand(CCmdUI* ui);
    // Drag and drop. The drop commands (541 copy, 808 move, 543 link, 517
    // cancel) use the files the drop target holds, then release them.
    void DoDropCommand(UINT id);
    // The held drop's destination: the item under the drop point. FALSE without one.
    BOOL GetDropFolder(std::string& folder);
    C_FolderTreeDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    // The item (with a record) under the point of the tree's viewport, null for none.
    QTreeWidgetItem* DropItemAt(const QWidget* widget, const QPoint& point) const;
    // The item marked as the drop's target, null for none.
    void SetDropHighlight(QTreeWidgetItem* item);
    QTreeWidgetItem* GetDropHighlight() const { return m_dropHighlight; }
    // The item's path and the effects a drag of it allows (copy, move, link),
    // 0 without a record.
    DWORD GetDragData(const QTreeWidgetItem* item, std::string& path) const;
    // Drags the item pressed at the point of the viewport; a move ends with
    // Refresh posted to the main window.
    void BeginDrag(Qt::MouseButton button, const QPoint& pressPoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RegisterCommands();
    void DeleteAllItems();
    void ReleaseItem(QTreeWidgetItem* item);
    void SortChildren(QTreeWidgetItem* parent);
    void OnItemExpanding(QTreeWidgetItem* item);
    void OnSelectionChanged(QTreeWidgetItem* current);
    void OnRightClick(const QPoint& pos);
    void BeginRename();
    void OnRenameEnded(QTreeWidgetItem* item, const std::string& text);
    void OnDelete();
    void OnUpdateRename(CCmdUI* ui);
    void OnUpdateDelete(CCmdUI* ui);
    void OnFolderChanged(const QString& path);
    void ApplyFolderChanges();
    // Brings the item's children up to date with its folder.
    void UpdateChildren(QTreeWidgetItem* item);
    // Forgets the item's filled children (after a rename their paths are
    // stale); an expanded item is filled again at once.
    void ResetChildren(QTreeWidgetItem* item);
    // A new item for one object of the folder, null when it is no folder or
    // cannot be read; takes the relative list either way.
    QTreeWidgetItem* MakeItem(C_ShellFolder* folder, LPCITEMIDLIST parentAbsolute, LPITEMIDLIST relative,
                              bool* failed);
    // Where a new child goes among the parent's sorted children.
    int SortedPosition(QTreeWidgetItem* parent, QTreeWidgetItem* item) const;
    void Watch(QTreeWidgetItem* item);
    void Unwatch(QTreeWidgetItem* item);
    // Binds the item's folder (one reference) or null.
    C_ShellFolder* BindItemFolder(const QTreeWidgetItem* item) const;
    // The item's full path, "" without a record.
    static std::string ParsingName(const QTreeWidgetItem* item);

    QTreeWidget* m_pTree = nullptr;  // child
    // 1 while all items are deleted: selection and expansion are ignored.
    int m_deleting = 0;
    std::string m_contextFolder;
    int m_contextPending = 0;
    QFileSystemWatcher m_watcher;  // folders of filled items
    // Watched path -> the filled items showing it (a folder may show twice:
    // as the home item and below "/").
    std::multimap<QString, QTreeWidgetItem*> m_watched;
    QSet<QString> m_changedPaths;  // waiting for the change timer
    QTimer m_changeTimer;
    std::unique_ptr<C_FolderTreeDropTarget> m_pDropTarget;  // made at the initial update
    QTreeWidgetItem* m_dropHighlight = nullptr;             // observed; forgotten when released
};
