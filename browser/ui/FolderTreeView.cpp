/*
 * Shows the shell's folders as a tree read level by level: the desktop's folders at the initial
 * update, a folder's own when it is first expanded. Items carry a pointer to a record with the
 * parent folder and the item lists, which ReleaseItem must release before an item is deleted.
 * Selecting an item binds its folder and hands both to the document. Filled folders are watched on
 * disk, and a timer gathers changes before UpdateChildren merges them in. While m_deleting is set,
 * the expand and selection handlers do nothing, so items can be removed quietly.
 */
#include "browser/ui/FolderTreeView.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/BrowserDragDrop.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/FileOperationUi.h"
#include "common/ui/DropEffects.h"
#include "common/ui/ShellIcons.h"
#include "common/ui/WaitCursor.h"
#include "jobs/FileNameList.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/ViewIds.h"

namespace folder_tree {

// Held as a number, so the control does not free the record with the item.
constexpr int kRecordRole = Qt::UserRole;      // the item's C_FolderItemRecord
// Set at the first expanding and cleared by ResetChildren, which makes the item read its folder
// again.
constexpr int kFilledRole = Qt::UserRole + 1;  // the item was expanded once
constexpr int kWatchRole = Qt::UserRole + 2;   // the path watched for the item
// Flags the parent folder is asked to rename with
constexpr DWORD kRenameFlags = 0x60;

// The tree control; its item lookup is opened for the label editor.
class FolderTreeWidget : public QTreeWidget {
public:
    using QTreeWidget::itemFromIndex;
    using QTreeWidget::QTreeWidget;
};

// The label editor: an accepted text goes to the view, which renames the
// folder and sets the label itself (a refused name keeps the old label).
class FolderNameDelegate : public QStyledItemDelegate {
public:
    using Commit = std::function<void(const QModelIndex&, const std::string&)>;
    FolderNameDelegate(QObject* parent, Commit commit)
        : QStyledItemDelegate(parent), m_commit(std::move(commit)) {}
    // Called before the control is deleted, so that an editor closing with it cannot call into the
    // view.
    void ClearCommit() { m_commit = nullptr; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setMaxLength(CFolderTreeView::kNameLimit - 1);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit && m_commit)
            m_commit(index, edit->text().toStdString());
    }

private:
    Commit m_commit;
};

// The sort of the control: the first item's parent folder compares the two
// relative lists by name; a failing comparison counts as equal.
int CompareItems(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const C_FolderItemRecord* first = CFolderTreeView::RecordOf(a);
    const C_FolderItemRecord* second = CFolderTreeView::RecordOf(b);
    // Without both records and a parent folder there is nothing to compare; the stable sort then
    // leaves the two in their order.
    if (!first || !second || !first->parent)
        return 0;
    bool failed = false;
    const int answer =
        first->parent->CompareIDs(SHELL_COLUMN_NAME, first->relative, second->relative, &failed);
    // The order is the signed low 16 bits: an answer of 0x0000FFFF becomes -1, so the first item
    // sorts before the second.
    return failed ? 0 : static_cast<short>(answer & 0xFFFF);
}

// Whether the item stands for the one-item list (compared by its parent folder by name).
bool IsSameItem(const QTreeWidgetItem* item, LPCITEMIDLIST one) {
    const C_FolderItemRecord* record = CFolderTreeView::RecordOf(item);
    if (!record || !record->parent)
        return false;
    bool failed = false;
    const int answer = record->parent->CompareIDs(SHELL_COLUMN_NAME, record->relative, one, &failed);
    // A failed comparison is no match here, unlike in CompareItems, so that SelectPath does not
    // stop at a wrong folder.
    return !failed && static_cast<short>(answer & 0xFFFF) == 0;
}

// Top-level items have no parent item, so their position has to come from the control. Null after
// the last sibling.
QTreeWidgetItem* NextSibling(QTreeWidget* tree, QTreeWidgetItem* item) {
    if (QTreeWidgetItem* parent = item->parent()) {
        const int at = parent->indexOfChild(item) + 1;
        return at < parent->childCount() ? parent->child(at) : nullptr;
    }
    const int at = tree->indexOfTopLevelItem(item) + 1;
    return at < tree->topLevelItemCount() ? tree->topLevelItem(at) : nullptr;
}

// An item counts as within itself; a null item is within nothing, so the current item can be
// passed unchecked.
bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
    for (; item; item = item->parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

// The normal icon and, for a selected item, the open one.
QIcon FolderIcon(LPCITEMIDLIST absolute) {
    int icon = 0;
    int openIcon = 0;
    GetShellIconIndices(absolute, icon, openIcon);
    QIcon shown = GetShellImageListIcon(icon);
    const QIcon open = GetShellImageListIcon(openIcon);
    // Every size of the open icon is added in Selected mode, so the control switches icons by
    // itself when the selection moves.
    for (const QSize& size : open.availableSizes())
        shown.addPixmap(open.pixmap(size), QIcon::Selected);
    return shown;
}

// A copy of the menu whose items only carry their commands, so that the one
// chosen is answered rather than sent.
void CopyMenu(const QMenu& from, QMenu& to) {
    // Submenus are copied by calling this again; the enabled and checked states are taken as they
    // are at this moment.
    for (QAction* action : from.actions()) {
        if (action->isSeparator()) {
            to.addSeparator();
        } else if (QMenu* popup = action->menu()) {
            CopyMenu(*popup, *to.addMenu(action->text()));
        } else {
            QAction* copy = to.addAction(action->text());
            BindMenuCommand(copy, MenuCommandOf(action), nullptr);
            copy->setEnabled(action->isEnabled());
            copy->setCheckable(action->isCheckable());
            copy->setChecked(action->isChecked());
        }
    }
}

}  // namespace folder_tree

using namespace folder_tree;

CFolderTreeView::CFolderTreeView(QWidget* parent) : CView(parent) {
    auto* tree = new FolderTreeWidget(this);
    m_pTree = tree;
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setUniformRowHeights(true);
    // F2 or a click on the selected item opens the editor, but for items with the editable flag
    // only, which MakeItem gives to folders that can be renamed.
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree->setItemDelegate(
        new FolderNameDelegate(tree, [this, tree](const QModelIndex& index, const std::string& text) {
            if (QTreeWidgetItem* item = tree->itemFromIndex(index))
                OnRenameEnded(item, text);
        }));
    setFocusProxy(tree);
    // Both are filtered because keys arrive at the control and mouse events at its viewport.
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    QObject::connect(tree, &QTreeWidget::itemExpanded, this,
                     [this](QTreeWidgetItem* item) { OnItemExpanding(item); });
    QObject::connect(tree, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelectionChanged(current); });

    // Single shot: OnFolderChanged starts it again for the next batch of changes.
    m_changeTimer.setSingleShot(true);
    m_changeTimer.setInterval(kChangeDelayMs);
    QObject::connect(&m_changeTimer, &QTimer::timeout, this, [this] { ApplyFolderChanges(); });
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
                     [this](const QString& path) { OnFolderChanged(path); });
    RegisterCommands();
}

CFolderTreeView::~CFolderTreeView() {
    // The drop target is registered on the viewport and works through this view, so it goes while
    // both still exist.
    m_pDropTarget.reset();
    m_changeTimer.stop();
    // Stays set for good: clearing the tree moves the current item, and the document must not hear
    // of it now.
    m_deleting = 1;
    DeleteAllItems();
    // The control goes first, so that nothing it does on the way calls back here.
    QTreeWidget* tree = std::exchange(m_pTree, nullptr);
    static_cast<FolderNameDelegate*>(tree->itemDelegate())->ClearCommit();
    tree->viewport()->removeEventFilter(this);
    tree->removeEventFilter(this);
    QObject::disconnect(tree, nullptr, this, nullptr);
    delete tree;
}

void CFolderTreeView::RegisterCommands() {
    OnCommandId(ID_BROWSE_RENAME, [this] { BeginRename(); });
    OnUpdateCommandUI(ID_BROWSE_RENAME, [this](CCmdUI* ui) { OnUpdateRename(ui); });
    OnCommandId(ID_BROWSE_DELETE, [this] { OnDelete(); });
    OnUpdateCommandUI(ID_BROWSE_DELETE, [this](CCmdUI* ui) { OnUpdateDelete(ui); });
    // The id is captured by value, so each handler keeps its own command after the loop has ended.
    for (UINT id : {ID_TREE_DROP_COPY, ID_TREE_DROP_MOVE, ID_TREE_DROP_LINK, ID_TREE_DROP_CANCEL})
        OnCommandId(id, [this, id] { DoDropCommand(id); });
    for (UINT id : {ID_BROWSE_NEW_BATCH_PRINT, ID_BROWSE_NEW_CONTACT_SHEET, ID_BROWSE_NEW_SLIDE_SHOW,
                    ID_BROWSE_NEW_WEB_GALLERY}) {
        OnCommandId(id, [this, id] { OnJobCommand(id); });
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { OnUpdateJobCommand(ui); });
    }
}

// Null for a null item and for one whose record ReleaseItem has taken away, since an empty value
// reads as 0. Callers rely on this instead of checking the item first.
C_FolderItemRecord* CFolderTreeView::RecordOf(const QTreeWidgetItem* item) {
    if (!item)
        return nullptr;
    return reinterpret_cast<C_FolderItemRecord*>(item->data(0, kRecordRole).value<quintptr>());
}

bool CFolderTreeView::IsFilled(const QTreeWidgetItem* item) {
    return item && item->data(0, kFilledRole).toBool();
}

// The first top-level item is treated as the root: it cannot be deleted, has no parent to go to
// and gives no folder path.
bool CFolderTreeView::IsFirstTopLevel(const QTreeWidgetItem* item) const {
    return item && item == m_pTree->topLevelItem(0);
}

// Empty when the item is null or has no record or parent folder, so callers test the text rather
// than the item.
std::string CFolderTreeView::ParsingName(const QTreeWidgetItem* item) {
    const C_FolderItemRecord* record = RecordOf(item);
    std::string name;
    if (record && record->parent)
        record->parent->GetDisplayNameOf(record->relative, SHGDN_FORPARSING, name);
    return name;
}

// The caller owns the reference returned and has to release it; null when the item has no record
// or the folder cannot be bound.
C_ShellFolder* CFolderTreeView::BindItemFolder(const QTreeWidgetItem* item) const {
    const C_FolderItemRecord* record = RecordOf(item);
    return record && record->parent ? record->parent->BindToFolder(record->relative) : nullptr;
}

void CFolderTreeView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    Refill();
    // A repeated initial update fills the tree again but keeps the one drop target already
    // registered.
    if (!m_pDropTarget) {
        m_pDropTarget = std::make_unique<C_FolderTreeDropTarget>(this);
        m_pDropTarget->Register(m_pTree->viewport());
    }
}

void CFolderTreeView::OnUpdate(CView*, LPARAM) {}

void CFolderTreeView::OnDraw(CDC*) {}

void CFolderTreeView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CView::OnActivateView(activate, activateView, deactivateView);
    // The document is told only when this view is the one becoming active, not when it loses the
    // focus to another.
    if (activate && activateView == this) {
        if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
            document->SetActivePane(this);
    }
}

void CFolderTreeView::Refill() {
    C_WaitCursor wait;
    C_ShellFolder* desktop = C_ShellFolder::GetDesktopFolder();
    if (!desktop)
        return;
    // Keeps the removal from selecting or expanding items whose records are already released.
    m_deleting = 1;
    DeleteAllItems();
    m_deleting = 0;
    // No parent item and no parent list: the desktop's folders become the top level, and their
    // absolute lists start there.
    FillChildren(desktop, nullptr, nullptr);
    SortChildren(nullptr);
    desktop->Release();
}

// Takes over the relative list: it is freed on the early refusals and otherwise handed to the
// record. Null with failed unset means that the entry is no folder and the caller goes on; null
// with failed set tells the caller to stop filling.
QTreeWidgetItem* CFolderTreeView::MakeItem(C_ShellFolder* folder, LPCITEMIDLIST parentAbsolute,
                                           LPITEMIDLIST relative, bool* failed) {
    // Goes in as the mask of attributes wanted and comes back as those the entry has.
    DWORD attributes = kFolderTreeAttributes;
    if (!folder->GetAttributesOf(relative, attributes) || !(attributes & SFGAO_FOLDER)) {
        ShellFree(relative);
        return nullptr;
    }
    std::string name;
    if (!folder->GetDisplayNameOf(relative, SHGDN_NORMAL, name)) {
        ShellFree(relative);
        *failed = true;
        return nullptr;
    }
    LPITEMIDLIST absolute = ConcatItemIds(parentAbsolute, relative);
    if (!absolute) {
        ShellFree(relative);
        *failed = true;
        return nullptr;
    }
    C_FolderItemRecord* record = NewFolderItemRecord(folder, relative, absolute, attributes);
    if (!record) {
        *failed = true;
        return nullptr;
    }
    auto* item = new QTreeWidgetItem();
    item->setText(0, QString::fromStdString(name));
    // From here on the item refers to the record; deleting the item alone would leave the record
    // behind.
    item->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    item->setIcon(0, FolderIcon(record->absolute));
    // Replaces the default flags, so the control's own item dragging and dropping stays off; the
    // view does both itself.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (attributes & SFGAO_CANRENAME)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    // The expand button shows before the item is filled.
    item->setChildIndicatorPolicy((attributes & SFGAO_HASSUBFOLDER)
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

// Leaves the new items unsorted; both callers run SortChildren next.
void CFolderTreeView::FillChildren(C_ShellFolder* folder, LPCITEMIDLIST parentAbsolute,
                                   QTreeWidgetItem* parent) {
    C_WaitCursor wait;
    std::vector<LPITEMIDLIST> objects;
    if (!folder || !folder->EnumObjects(SHCONTF_FOLDERS, objects))
        return;
    size_t next = 0;
    while (next < objects.size()) {
        bool failed = false;
        // The index moves on before the result is known, because MakeItem has taken the list over
        // even when it fails.
        QTreeWidgetItem* item = MakeItem(folder, parentAbsolute, objects[next++], &failed);
        if (failed)
            break;
        if (!item)
            continue;
        // Each item goes in at the front, so entries read as A, B, C stand as C, B, A until they
        // are sorted.
        if (parent)
            parent->insertChild(0, item);
        else
            m_pTree->insertTopLevelItem(0, item);
    }
    // Frees the lists not reached after a failure: if the third of five entries fails, next is 3
    // and the last two are freed here.
    for (; next < objects.size(); ++next)
        ShellFree(objects[next]);
}

// Takes the items out, sorts them and puts them back; a null parent means the top level. Taking
// items out loses their expanded state, which does no harm as both callers have just made them.
// For a tree in use SortedPosition serves instead.
void CFolderTreeView::SortChildren(QTreeWidgetItem* parent) {
    QList<QTreeWidgetItem*> children;
    if (parent) {
        children = parent->takeChildren();
    } else {
        while (m_pTree->topLevelItemCount() > 0)
            children.append(m_pTree->takeTopLevelItem(0));
    }
    std::stable_sort(
        children.begin(), children.end(),
        [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return CompareItems(a, b) < 0; });
    if (parent)
        parent->addChildren(children);
    else
        m_pTree->addTopLevelItems(children);
}

// The index of the first child that the item sorts before, so it lands behind its equals: among a
// and c, the item b gets 1, and d gets 2, the count. The children must already be in order.
int CFolderTreeView::SortedPosition(QTreeWidgetItem* parent, QTreeWidgetItem* item) const {
    const int count = parent ? parent->childCount() : m_pTree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        if (CompareItems(item, parent ? parent->child(i) : m_pTree->topLevelItem(i)) < 0)
            return i;
    }
    return count;
}

void CFolderTreeView::OnItemExpanding(QTreeWidgetItem* item) {
    if (m_deleting || !item || IsFilled(item))
        return;
    // Marked before the folder is read, so a folder that cannot be bound is not tried again at
    // each expanding, only after ResetChildren.
    item->setData(0, kFilledRole, true);
    const C_FolderItemRecord* record = RecordOf(item);
    if (!record)
        return;
    C_ShellFolder* folder = BindItemFolder(item);
    if (!folder)
        return;
    FillChildren(folder, record->absolute, item);
    SortChildren(item);
    folder->Release();
    // Only filled items are watched; for the others there are no children to keep up to date.
    Watch(item);
    // The subfolder attribute was only a hint: a folder that turns out to have none loses its
    // expand button.
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CFolderTreeView::OnSelectionChanged(QTreeWidgetItem* current) {
    if (m_deleting)
        return;
    // With no current item there is no record either, and the document keeps the folder it had.
    const C_FolderItemRecord* record = RecordOf(current);
    if (!record)
        return;
    C_ShellFolder* folder = BindItemFolder(current);
    if (!folder)
        return;
    if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
        document->OnFolderSelected(record, folder);
    // Drops only the reference taken here; a receiver that keeps the folder takes its own, as the
    // file list does.
    folder->Release();
}

// Walks the path's item list from the top level down, one id and one tree level at a time. FALSE
// is returned only for a path the desktop cannot parse; when a level is missing in the tree, the
// deepest folder found becomes current and the answer is still TRUE.
BOOL CFolderTreeView::SelectPath(const std::string& path) {
    LPITEMIDLIST list = nullptr;
    if (C_ShellFolder* desktop = C_ShellFolder::GetDesktopFolder()) {
        list = desktop->ParseDisplayName(path);
        desktop->Release();
    }
    if (!list) {
        AfxMessageBox(LoadStrFilled(IDS_BROWSE_FOLDER_NOT_FOUND, {path}), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    C_WaitCursor wait;
    // No repainting while the levels open one after another; every way out below this point has to
    // switch it on again.
    m_pTree->setUpdatesEnabled(false);
    QTreeWidgetItem* start = m_pTree->topLevelItem(0);
    QTreeWidgetItem* match = start;
    // The list ends with an id of size 0. For ids A, B, C where C is not in the tree, the loop
    // stops with match on B.
    for (LPCITEMIDLIST id = list; start && id && id->mkid.cb != 0; id = NextItemId(id)) {
        LPITEMIDLIST one = CopyItemId(id);
        if (!one)
            break;
        QTreeWidgetItem* found = start;
        // Compared through the parent folder and not by label, so two folders that look alike are
        // told apart as the shell does it.
        while (found && !IsSameItem(found, one))
            found = NextSibling(m_pTree, found);
        ShellFree(one);
        if (!found)
            break;
        match = found;
        // Expanding calls OnItemExpanding at once, so the children read in the next line are there
        // even on the first visit.
        found->setExpanded(true);
        start = found->childCount() > 0 ? found->child(0) : nullptr;
    }
    ShellFree(list);
    // One selection change for the whole walk: the document is told of the final folder and not of
    // those passed on the way.
    m_pTree->setCurrentItem(match);
    if (match)
        m_pTree->scrollToItem(match);
    m_pTree->setUpdatesEnabled(true);
    return TRUE;
}

// TRUE says that a usable item is current; the path can still be empty when the shell gives no
// name, which OnJobCommand checks for.
BOOL CFolderTreeView::GetCurrentFolderPath(std::string& path) const {
    path.clear();
    QTreeWidgetItem* current = m_pTree->currentItem();
    if (!current || !RecordOf(current) || IsFirstTopLevel(current))
        return FALSE;
    path = ParsingName(current);
    return TRUE;
}

void CFolderTreeView::SelectParent() {
    QTreeWidgetItem* current = m_pTree->currentItem();
    if (!current || IsFirstTopLevel(current))
        return;
    // A top-level item has no parent: then no item stays current.
    m_pTree->setCurrentItem(current->parent());
}

BOOL CFolderTreeView::CanSelectParent() const {
    QTreeWidgetItem* current = m_pTree->currentItem();
    // The same test as in SelectParent, so the two have to change together.
    return current && !IsFirstTopLevel(current) ? TRUE : FALSE;
}

void CFolderTreeView::BeginRename() {
    QTreeWidgetItem* current = m_pTree->currentItem();
    const C_FolderItemRecord* record = RecordOf(current);
    // Opens the label editor; an accepted text comes back through the delegate to OnRenameEnded.
    if (record && (record->attributes & SFGAO_CANRENAME))
        m_pTree->editItem(current, 0);
}

void CFolderTreeView::OnUpdateRename(CCmdUI* ui) {
    const C_FolderItemRecord* record = RecordOf(m_pTree->currentItem());
    ui->Enable(record && (record->attributes & SFGAO_CANRENAME) ? TRUE : FALSE);
}

void CFolderTreeView::OnRenameEnded(QTreeWidgetItem* item, const std::string& text) {
    C_FolderItemRecord* record = RecordOf(item);
    // An empty text leaves the folder and its label as they were.
    if (text.empty() || !record || !record->parent)
        return;
    LPITEMIDLIST renamed = nullptr;
    // On success the shell answers with a new relative list, as the old one no longer names the
    // folder.
    if (!record->parent->SetNameOf(m_pTree, record->relative, text, kRenameFlags, &renamed) || !renamed)
        return;  // the label keeps the old name
    const C_FolderItemRecord* parentRecord = RecordOf(item->parent());
    // A top-level item has no parent record, and its absolute list is then built from the relative
    // one alone.
    LPITEMIDLIST absolute = ConcatItemIds(parentRecord ? parentRecord->absolute : nullptr, renamed);
    // The record takes over the new list, so only the old one is freed.
    ShellFree(record->relative);
    record->relative = renamed;
    if (absolute) {
        ShellFree(record->absolute);
        record->absolute = absolute;
    }
    std::string name;
    // The shell's display name may differ from the text typed, so it is asked for; the text serves
    // when that fails.
    if (!record->parent->GetDisplayNameOf(record->relative, SHGDN_NORMAL, name))
        name = text;
    item->setText(0, QString::fromStdString(name));
    // The absolute lists of the children begin with the old one, so they are all read again.
    ResetChildren(item);
    // The current item has not changed, so no selection signal comes; the document is told here to
    // make it use the new name.
    if (C_ShellFolder* folder = BindItemFolder(item)) {
        if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
            document->OnFolderSelected(record, folder);
        folder->Release();
    }
}

// Brings the tree into line after a folder was renamed elsewhere. Only children of the current
// item are searched, and both lists are copied, so the caller keeps its own.
void CFolderTreeView::RenameChild(LPCITEMIDLIST oldRelative, LPCITEMIDLIST newRelative,
                                  const std::string& label) {
    QTreeWidgetItem* current = m_pTree->currentItem();
    const C_FolderItemRecord* currentRecord = RecordOf(current);
    if (!current || !currentRecord || !oldRelative || !newRelative)
        return;
    const UINT oldSize = ItemIdListSize(oldRelative);
    for (int i = 0; i < current->childCount(); ++i) {
        QTreeWidgetItem* child = current->child(i);
        C_FolderItemRecord* record = RecordOf(child);
        // Compared byte by byte, size first, and not through the shell: the old name is gone, and
        // the record still holds the old list.
        if (!record || !record->relative || ItemIdListSize(record->relative) != oldSize ||
            std::memcmp(record->relative, oldRelative, oldSize) != 0)
            continue;
        LPITEMIDLIST relative = CopyItemId(newRelative);
        LPITEMIDLIST absolute = ConcatItemIds(currentRecord->absolute, newRelative);
        // Both copies must exist before the old lists go, so the record never ends up with one new
        // and one old list.
        if (relative && absolute) {
            ShellFree(record->relative);
            record->relative = relative;
            ShellFree(record->absolute);
            record->absolute = absolute;
            child->setText(0, QString::fromStdString(label.substr(0, kNameLimit - 1)));
            // Its children named the old path.
            ResetChildren(child);
        } else {
            ShellFree(relative);
            ShellFree(absolute);
        }
        return;
    }
}

void CFolderTreeView::OnJobCommand(UINT id) {
    int type = 0;
    switch (id) {
        case ID_BROWSE_NEW_BATCH_PRINT:
            type = IDR_BATCHPRINT_TYPE;
            break;
        case ID_BROWSE_NEW_CONTACT_SHEET:
            type = IDR_CONTACTSHEET_TYPE;
            break;
        case ID_BROWSE_NEW_SLIDE_SHOW:
            type = IDR_SLIDESHOW_TYPE;
            break;
        case ID_BROWSE_NEW_WEB_GALLERY:
            type = IDR_WEBGALLERY_TYPE;
            break;
        default:
            return;
    }
    std::string folder;
    // A right click has stored its folder, which need not be the current one. The mark is used up
    // here, so the next command from elsewhere takes the current folder again.
    if (m_contextPending) {
        m_contextPending = 0;
        folder = m_contextFolder;
    } else if (!GetCurrentFolderPath(folder)) {
        return;
    }
    if (folder.empty())
        return;
    FileNameList files;
    // The list holds the folder itself as its one entry, not the files in it.
    files.Add(folder);
    if (C_BrowserHost* host = GetBrowserHost())
        host->OpenTemplateByType(type, &files);
}

void CFolderTreeView::OnUpdateJobCommand(CCmdUI* ui) {
    std::string folder;
    ui->Enable(GetCurrentFolderPath(folder));
}

// Forgets the children and, if the item was open, reads them again. Used after a rename, when the
// records below still hold lists with the old name. An item not filled yet has nothing to forget.
void CFolderTreeView::ResetChildren(QTreeWidgetItem* item) {
    if (!IsFilled(item))
        return;
    const bool expanded = item->isExpanded();
    // The former value is put back rather than 0, so a caller that is itself deleting stays quiet.
    const int deleting = m_deleting;
    m_deleting = 1;
    // The current item must leave the branch before it is deleted; with m_deleting set the
    // document hears nothing of it.
    if (IsWithin(m_pTree->currentItem(), item))
        m_pTree->setCurrentItem(item);
    for (QTreeWidgetItem* child : item->takeChildren()) {
        ReleaseItem(child);
        delete child;
    }
    // Works with the path stored on the item, so the old watch is found even though the folder's
    // name has changed.
    Unwatch(item);
    item->setData(0, kFilledRole, false);
    m_deleting = deleting;
    const C_FolderItemRecord* record = RecordOf(item);
    item->setChildIndicatorPolicy(record && (record->attributes & SFGAO_HASSUBFOLDER)
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Called directly, since an item that was already open may send no expand signal. m_deleting
    // has to be restored by now, or the call would return at once.
    if (expanded)
        OnItemExpanding(item);
}

void CFolderTreeView::OnDelete() {
    QTreeWidgetItem* current = m_pTree->currentItem();
    const C_FolderItemRecord* record = RecordOf(current);
    // Also reached by the Delete key, which no update handler guards, so the conditions are tested
    // here again.
    if (!record || IsFirstTopLevel(current) || !(record->attributes & SFGAO_CANDELETE))
        return;
    // When the shell does not delete the folder, the item stays.
    if (!ShellDeleteFile(m_pTree, ParsingName(current)))
        return;
    // The former parent becomes current before the item goes, so that no sibling is shown meanwhile.
    QTreeWidgetItem* parent = current->parent();
    // m_deleting is not set here, so this shows the parent's folder; for a top-level item no item
    // stays current.
    m_pTree->setCurrentItem(parent);
    ReleaseItem(current);
    delete current;
}

void CFolderTreeView::OnUpdateDelete(CCmdUI* ui) {
    QTreeWidgetItem* current = m_pTree->currentItem();
    const C_FolderItemRecord* record = RecordOf(current);
    // The same conditions as in OnDelete.
    ui->Enable(record && !IsFirstTopLevel(current) && (record->attributes & SFGAO_CANDELETE) ? TRUE : FALSE);
}

// Shows the host's folder menu for the item under the cursor without selecting it. The path is
// kept in m_contextFolder because the command chosen is posted and runs later, when the cursor may
// be elsewhere.
void CFolderTreeView::OnRightClick(const QPoint& pos) {
    QTreeWidgetItem* item = m_pTree->itemAt(pos);
    if (!item || !RecordOf(item))
        return;
    m_contextFolder = ParsingName(item);
    if (m_contextFolder.empty())
        return;
    m_contextPending = 1;
    C_BrowserHost* host = GetBrowserHost();
    QMenu* source = host ? host->GetFolderTreeMenu() : nullptr;
    QWidget* mainWindow = host ? host->GetMainWindow() : nullptr;
    UINT chosen = 0;
    if (source) {
        QMenu menu(mainWindow ? mainWindow : this);
        CopyMenu(*source, menu);
        // Runs the update handlers on the copy, so its items are enabled as they would be in the
        // main menu.
        if (auto* frame = dynamic_cast<CFrameWnd*>(mainWindow))
            frame->UpdateMenu(&menu);
        // Waits until the menu closes; null when it was dismissed without a choice.
        if (QAction* action = menu.exec(m_pTree->viewport()->mapToGlobal(pos)))
            chosen = MenuCommandOf(action);
    }
    // Posted so that the command runs after this handler has returned; the pending mark stays for
    // it and is cleared only when nothing was sent.
    if (chosen && mainWindow)
        PostMessage(mainWindow, WM_COMMAND, chosen, 0);
    else
        m_contextPending = 0;
}

void CFolderTreeView::Watch(QTreeWidgetItem* item) {
    const QString path = QString::fromStdString(ParsingName(item));
    if (path.isEmpty())
        return;
    // Stored so that Unwatch can find the entry after the folder has been renamed or its record
    // changed.
    item->setData(0, kWatchRole, path);
    // Several items may show the same path, for example a folder reachable by two branches; the
    // watcher gets the path once, the table gets every item.
    if (m_watched.find(path) == m_watched.end())
        m_watcher.addPath(path);  // past the system's limit the folder is simply not watched
    m_watched.emplace(path, item);
}

void CFolderTreeView::Unwatch(QTreeWidgetItem* item) {
    const QString path = item->data(0, kWatchRole).toString();
    if (path.isEmpty())
        return;
    item->setData(0, kWatchRole, QVariant());
    auto [first, last] = m_watched.equal_range(path);
    for (auto it = first; it != last; ++it) {
        // Only this item's entry goes; others with the same path stay.
        if (it->second == item) {
            m_watched.erase(it);
            break;
        }
    }
    // The last item for the path has gone, so the system need not watch it any longer.
    if (m_watched.find(path) == m_watched.end())
        m_watcher.removePath(path);
}

void CFolderTreeView::OnFolderChanged(const QString& path) {
    // A set: ten signals for one folder lead to one update.
    m_changedPaths.insert(path);
    // A running timer is not started again, so a steady stream of changes is still shown after one
    // interval instead of being put off.
    if (!m_changeTimer.isActive())
        m_changeTimer.start();
}

void CFolderTreeView::ApplyFolderChanges() {
    // The set is emptied first, so changes that arrive during the update are kept for the next
    // round.
    const QSet<QString> paths = std::exchange(m_changedPaths, {});
    for (const QString& path : paths) {
        // Looked up one at a time: bringing one item up to date may remove others.
        std::vector<QTreeWidgetItem*> done;
        for (;;) {
            QTreeWidgetItem* item = nullptr;
            // Searched anew in every round, because an update may have removed entries and made
            // old iterators invalid.
            auto [first, last] = m_watched.equal_range(path);
            for (auto it = first; it != last && !item; ++it) {
                // Pointers in done are only compared, not followed, as their items may be deleted
                // by now. Without this list the loop would find the same item again and not end.
                if (std::find(done.begin(), done.end(), it->second) == done.end())
                    item = it->second;
            }
            if (!item)
                break;
            done.push_back(item);
            UpdateChildren(item);
        }
    }
}

// Merges the folder's present contents into the item. Children still on disk keep their items, and
// with them their expanded state and selection. With a and b shown and b and c on disk, b stays, a
// is removed and c is inserted.
void CFolderTreeView::UpdateChildren(QTreeWidgetItem* item) {
    const C_FolderItemRecord* record = RecordOf(item);
    if (!record || !IsFilled(item))
        return;
    C_ShellFolder* folder = BindItemFolder(item);
    if (!folder)
        return;  // gone: its parent's change removes it
    std::vector<LPITEMIDLIST> objects;
    // When the folder cannot be listed, the children shown are left alone rather than taken for
    // vanished.
    if (!folder->EnumObjects(SHCONTF_FOLDERS, objects)) {
        folder->Release();
        return;
    }
    std::map<std::string, QTreeWidgetItem*> shown;
    for (int i = 0; i < item->childCount(); ++i)
        shown.emplace(ParsingName(item->child(i)), item->child(i));
    std::vector<LPITEMIDLIST> added;
    for (LPITEMIDLIST object : objects) {
        // The paths from ItemPath and ParsingName must agree for the same folder; otherwise it
        // would be removed and added again at each change.
        if (auto it = shown.find(folder->ItemPath(object)); it != shown.end()) {
            // The key stays in the map with a null item, so the removal below passes over it and a
            // second entry with the same path is freed, not added.
            it->second = nullptr;  // still there
            ShellFree(object);
        } else {
            added.push_back(object);
        }
    }
    // Vanished folders go; when the current item was among them, this item becomes current.
    for (const auto& [path, child] : shown) {
        if (!child)
            continue;
        // m_deleting is not set, so the document moves on to this folder and does not keep showing
        // the vanished one.
        if (IsWithin(m_pTree->currentItem(), child))
            m_pTree->setCurrentItem(item);
        ReleaseItem(child);
        delete child;
    }
    size_t next = 0;
    while (next < added.size()) {
        bool failed = false;
        QTreeWidgetItem* child = MakeItem(folder, record->absolute, added[next++], &failed);
        if (failed)
            break;
        // Inserted in its place one by one, since SortChildren would take out the items already
        // shown.
        if (child)
            item->insertChild(SortedPosition(item, child), child);
    }
    for (; next < added.size(); ++next)
        ShellFree(added[next]);
    folder->Release();
    // The children are known by now, so their number decides and not the attribute read when the
    // item was made.
    if (item->childCount() > 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    else
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Gives up what the item and everything below it hold: watches, drop mark and records. The items
// themselves are left for the caller to delete, which must happen afterwards, as the records are
// found through them.
void CFolderTreeView::ReleaseItem(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        ReleaseItem(item->child(i));
    Unwatch(item);
    // The mark would otherwise point to a deleted item, and the next SetDropHighlight would write
    // to it.
    if (item == m_dropHighlight)
        m_dropHighlight = nullptr;
    Release(RecordOf(item));
    // RecordOf now answers null, so a handler called while the control removes the item finds
    // nothing to work on.
    item->setData(0, kRecordRole, QVariant());
}

// Callers set m_deleting first, because clearing the control can change its current item.
void CFolderTreeView::DeleteAllItems() {
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        ReleaseItem(m_pTree->topLevelItem(i));
    m_pTree->clear();
}

bool CFolderTreeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Repeats of a held key are ignored, so one press deletes one folder and not the parents
        // that become current after it.
        if (key->key() == Qt::Key_Delete && !key->isAutoRepeat())
            OnDelete();
        // Backspace goes to the parent folder, as tree controls do.
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
            // Unlike SelectParent, a top-level item stays current here.
            if (QTreeWidgetItem* current = m_pTree->currentItem(); current && current->parent())
                m_pTree->setCurrentItem(current->parent());
            return true;
        }
        return false;  // every key then takes its usual way
    }
    // The destructor sets m_pTree to null before the control goes, so it is tested before use.
    if (m_pTree && watched == m_pTree->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                return false;
            // A right click does not select: the menu works on the item under the cursor.
            if (type == QEvent::MouseButtonRelease)
                OnRightClick(mouse->position().toPoint());
            // Press, double click and release of the right button are all kept from the control,
            // which would otherwise select the item on the press.
            return true;
        }
    }
    return CView::eventFilter(watched, event);
}

void CFolderTreeView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    // There is no layout; the control is fitted to the view by hand.
    m_pTree->setGeometry(rect());
    // Posted, so the frame fits its contents after the resizing under way is finished.
    if (auto* frame = dynamic_cast<CKZBrowseFrame*>(GetParentFrame()))
        PostMessage(frame, WM_COMMAND, ID_AUTO_FIT, 0);
}

// ---- Drag and drop ----

QTreeWidgetItem* CFolderTreeView::DropItemAt(const QWidget* widget, const QPoint& point) const {
    // The point is relative to the viewport, so one from another widget would pick a wrong item.
    if (!m_pTree || widget != m_pTree->viewport())
        return nullptr;
    QTreeWidgetItem* item = m_pTree->itemAt(point);
    return item && RecordOf(item) ? item : nullptr;
}

void CFolderTreeView::SetDropHighlight(QTreeWidgetItem* item) {
    // Repeated calls while the mouse stays over one item change nothing and cause no repainting.
    if (item == m_dropHighlight)
        return;
    if (m_dropHighlight) {
        // Empty values bring back the normal colours. The mark uses colours and not the selection,
        // so the file list keeps its folder during a drag.
        m_dropHighlight->setData(0, Qt::BackgroundRole, QVariant());
        m_dropHighlight->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_dropHighlight = item;
    if (item) {
        item->setData(0, Qt::BackgroundRole, m_pTree->palette().brush(QPalette::Highlight));
        item->setData(0, Qt::ForegroundRole, m_pTree->palette().brush(QPalette::HighlightedText));
    }
}

DWORD CFolderTreeView::GetDragData(const QTreeWidgetItem* item, std::string& path) const {
    path = ParsingName(item);
    // No item under the mouse gives an empty path as well, and then no drag starts.
    if (path.empty())
        return DROPEFFECT_NONE;
    return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
}

void CFolderTreeView::BeginDrag(Qt::MouseButton button, const QPoint& pressPoint) {
    std::string path;
    // The item where the button went down is dragged, which need not be the current one.
    const DWORD effects = GetDragData(m_pTree->itemAt(pressPoint), path);
    if (effects == DROPEFFECT_NONE)
        return;
    C_BrowserDragSource source(m_pTree->viewport(), button);
    // After a move the folder has left its place, so a refresh is posted; a copy or link leaves
    // the source as it was.
    if (source.DoDragDrop({path}, effects) == DROPEFFECT_MOVE) {
        C_BrowserHost* host = GetBrowserHost();
        if (QWidget* main = host ? host->GetMainWindow() : nullptr)
            PostMessage(main, WM_COMMAND, ID_BROWSE_REFRESH, 0);
    }
}

BOOL CFolderTreeView::GetDropFolder(std::string& folder) {
    folder.clear();
    if (!m_pDropTarget)
        return FALSE;
    // The drop point is in screen coordinates and is converted for the viewport.
    const POINT drop = m_pDropTarget->GetDropPoint();
    QWidget* viewport = m_pTree->viewport();
    folder = ParsingName(DropItemAt(viewport, viewport->mapFromGlobal(QPoint(drop.x, drop.y))));
    // A path of exactly kNameLimit bytes still passes; a longer one is refused as if no folder had
    // been hit.
    if (folder.size() > static_cast<size_t>(kNameLimit))
        folder.clear();
    return folder.empty() ? FALSE : TRUE;
}

void CFolderTreeView::DoDropCommand(UINT id) {
    // There is no drop target before the initial update, and the command then does nothing.
    if (m_pDropTarget)
        m_pDropTarget->CarryOut(id);
}
