// CFileListView's commands: the current item and the file lists the menus
// work on, opening, keys, the context menu, rename, delete, New Folder and the
// job commands.
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/FullPreviewWnd.h"
#include "common/Paths.h"
#include "common/Shell.h"
#include "common/ui/ShellDialogs.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/FullPreviewIds.h"
#include "resources/ids/ListCommandIds.h"
#include "slideshow/ui/SlideShowAppHost.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace file_list_commands {

constexpr DWORD kRenameFlags = 0x60;

// A copy of the menu whose items only carry their commands, so that the one
// chosen is answered rather than sent.
void CopyCommandMenu(const QMenu& from, QMenu& to) {
    for (QAction* action : from.actions()) {
        if (action->isSeparator()) {
            to.addSeparator();
        } else if (QMenu* popup = action->menu()) {
            // Submenus are copied recursively; each new popup belongs to the menu it is added to
            // and goes away with it.
            CopyCommandMenu(*popup, *to.addMenu(action->text()));
        } else {
            QAction* copy = to.addAction(action->text());
            BindMenuCommand(copy, MenuCommandOf(action), nullptr);
            copy->setEnabled(action->isEnabled());
        }
    }
}

QWidget* MainWindow() {
    C_BrowserHost* host = GetBrowserHost();
    return host ? host->GetMainWindow() : nullptr;
}

}  // namespace file_list_commands

// The update handlers for the file commands read m_hasCurrent, m_imageFiles and m_jobFiles as
// RefreshCurrentItem last left them, so those must be refreshed before a menu is updated. Rename
// and Delete instead ask for the focus and the selection at the time of the update.
void CFileListView::RegisterCommands() {
    OnCommandId(ID_BROWSE_SEND_TO_EDITOR, [this] { OnSendToEditor(); });
    OnUpdateCommandUI(ID_BROWSE_SEND_TO_EDITOR,
                      [this](CCmdUI* ui) { ui->Enable(m_hasCurrent && m_currentIsImage ? TRUE : FALSE); });
    // Only the job list is emptied here. The image list has to stay as it is while the preview is
    // open, because OnPreviewNavigate steps through it and empties it on closing.
    OnCommandId(ID_BROWSE_PREVIEW_FULL_SCREEN, [this] {
        ShowFullScreenPreview();
        m_jobFiles.RemoveAll();
    });
    OnUpdateCommandUI(ID_BROWSE_PREVIEW_FULL_SCREEN,
                      [this](CCmdUI* ui) { ui->Enable(m_imageFiles.GetCount() > 0 ? TRUE : FALSE); });
    SetMessageHandler(this, WM_PREVIEW_NAVIGATE,
                      [this](WPARAM code, LPARAM) { return OnPreviewNavigate(static_cast<UINT>(code)); });
    OnCommandId(ID_BROWSE_SCREEN_SAVER_VIEW, [this] { OnScreenSaverView(); });
    OnUpdateCommandUI(ID_BROWSE_SCREEN_SAVER_VIEW,
                      [this](CCmdUI* ui) { ui->Enable(m_imageFiles.GetCount() > 0 ? TRUE : FALSE); });
    OnCommandId(ID_BROWSE_SAVE_FILE_LIST, [this] { OnSaveFileList(); });
    const std::pair<UINT, int> jobs[] = {{ID_BROWSE_NEW_CONTACT_SHEET, IDR_CONTACTSHEET_TYPE},
                                         {ID_BROWSE_NEW_SLIDE_SHOW, IDR_SLIDESHOW_TYPE},
                                         {ID_BROWSE_NEW_WEB_GALLERY, IDR_WEBGALLERY_TYPE},
                                         {ID_BROWSE_NEW_BATCH_PRINT, IDR_BATCHPRINT_TYPE}};
    // The handlers outlive the loop, so each one keeps its own copy of the type; the init capture
    // is needed because C++17 cannot capture a structured binding by its plain name.
    for (auto [id, type] : jobs)
        OnCommandId(id, [this, type = type] { OnJobCommand(type); });
    for (UINT id : {ID_BROWSE_SAVE_FILE_LIST, ID_BROWSE_NEW_CONTACT_SHEET, ID_BROWSE_NEW_SLIDE_SHOW,
                    ID_BROWSE_NEW_WEB_GALLERY, ID_BROWSE_NEW_BATCH_PRINT})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(m_jobFiles.GetCount() > 0 ? TRUE : FALSE); });
    OnCommandId(ID_BROWSE_RENAME, [this] { BeginRename(); });
    OnUpdateCommandUI(ID_BROWSE_RENAME, [this](CCmdUI* ui) {
        const C_FileEntryRecord* record = m_model.Record(GetFocusIndex());
        ui->Enable(record && (record->attributes & SFGAO_CANRENAME) ? TRUE : FALSE);
    });
    OnCommandId(ID_BROWSE_DELETE, [this] { DeleteSelected(); });
    OnUpdateCommandUI(ID_BROWSE_DELETE,
                      [this](CCmdUI* ui) { ui->Enable(m_pSelection->hasSelection() ? TRUE : FALSE); });

    m_model.SetRenameHandler([this](int row, const std::string& text) { return OnRenameEntry(row, text); });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_pList), static_cast<QAbstractItemView*>(m_pDetails)}) {
        // Key presses reach the view itself while mouse presses reach its viewport, so eventFilter
        // has to be installed on both.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        QObject::connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (!index.isValid())
                return;
            // OpenItem works on the focused entry, so the focus moves to the double-clicked row
            // first.
            SetFocusIndex(index.row());
            OpenItem();
        });
    }
}

std::string CFileListView::ParsingNameOf(int row) const {
    return m_model.PathOf(row);
}

// Gives each selected row once, in ascending order. selectedIndexes promises no order and holds
// several cells per row in the details view, hence the test for the name column and the sort.
std::vector<int> CFileListView::SelectedRows() const {
    // The list view selects only the name column, the details view whole rows.
    std::vector<int> rows;
    for (const QModelIndex& index : m_pSelection->selectedIndexes()) {
        if (index.column() == C_FileListModel::ColumnName)
            rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CFileListView::EmptyLists() {
    m_imageFiles.RemoveAll();
    m_jobFiles.RemoveAll();
}

// Refills the list from the selection or from the whole folder. A selection counts only when it
// yields at least two usable entries: with ten images and three selected the list gets those
// three, with one selected it gets all ten. Entries that are neither folders nor listed images are
// left out, and folders come in only with withFolders, so one image selected together with one
// folder also gives all images when folders are not wanted.
void CFileListView::CollectFiles(FileNameList& list, BOOL useSelection, BOOL withFolders) {
    list.RemoveAll();
    const int count = m_model.rowCount();
    if (count == 0)
        return;
    const auto take = [&](int row) {
        const C_FileEntryRecord* record = m_model.Record(row);
        if (!record)
            return;
        const bool folder = (record->attributes & SFGAO_FOLDER) != 0;
        if (folder ? !withFolders : !record->listedImage)
            return;
        const int index = list.Add(ParsingNameOf(row));
        // The flag keeps the model row of the file, which the preview uses to find its starting
        // file and to move the list's focus along. Add can answer with a negative index, and then
        // there is no entry to flag.
        if (index >= 0)
            list.SetFlagAt(index, row);
    };
    if (useSelection && m_pSelection->hasSelection()) {
        for (int row : SelectedRows())
            take(row);
        if (list.GetCount() >= 2)
            return;
        // Drops the single entry the selection may have given, as the pass over all rows would add
        // it a second time.
        list.RemoveAll();
    }
    for (int row = 0; row < count; ++row)
        take(row);
}

// Makes the focused entry the current one, or row 0 when nothing has the focus. m_hasCurrent is
// set on trial only: RefreshCurrentItem takes it back when the model has no record for that row.
void CFileListView::UpdateCurrentItem() {
    const int focus = GetFocusIndex();
    m_currentIndex = focus < 0 ? 0 : focus;
    m_hasCurrent = TRUE;
    RefreshCurrentItem();
}

// Derives the current item's kind and name from m_hasCurrent and m_currentIndex, which the caller
// sets beforehand. An entry that is neither a folder nor a listed image leaves both kind flags
// off. The two file lists are rebuilt even without a current item, so a right click on empty space
// still offers the commands that work on all files.
void CFileListView::RefreshCurrentItem() {
    m_currentIsFolder = FALSE;
    m_currentIsImage = FALSE;
    m_currentName.clear();
    const C_FileEntryRecord* record = m_hasCurrent ? m_model.Record(m_currentIndex) : nullptr;
    if (!record) {
        m_hasCurrent = FALSE;
    } else {
        if (record->attributes & SFGAO_FOLDER)
            m_currentIsFolder = TRUE;
        else if (record->listedImage)
            m_currentIsImage = TRUE;
        m_currentName = ParsingNameOf(m_currentIndex);
    }
    CollectFiles(m_imageFiles, TRUE, FALSE);
    CollectFiles(m_jobFiles, TRUE, TRUE);
}

BOOL CFileListView::HasItems() const {
    return m_model.rowCount() > 0 ? TRUE : FALSE;
}

void CFileListView::SelectAll() {
    MarkEveryEntry(QItemSelectionModel::Select);
}

void CFileListView::InvertSelection() {
    MarkEveryEntry(QItemSelectionModel::Toggle);
}

// Applies Select or Toggle to every cell from the first row's first column to the last row's last
// one. This pane becomes the document's active one and takes the focus even when the list is
// empty. The frame gets the focus before the item view, so the view is the one that ends up with
// it.
void CFileListView::MarkEveryEntry(QItemSelectionModel::SelectionFlag how) {
    if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
        document->SetActivePane(this);
    if (CFrameWnd* frame = GetParentFrame())
        frame->setFocus();
    GetCurrentItemView()->setFocus();
    const int count = m_model.rowCount();
    if (count == 0)
        return;
    const QItemSelection all(m_model.index(0, 0), m_model.index(count - 1, C_FileListModel::ColumnCount - 1));
    m_pSelection->select(all, how);
}

// Browses into a folder or opens an image in the application; for an entry of another kind nothing
// happens beyond refreshing the current item and the file lists.
void CFileListView::OpenItem() {
    UpdateCurrentItem();
    if (!m_hasCurrent)
        return;
    if (m_currentIsFolder) {
        // A copy: browsing reloads this list and its current item.
        const std::string folder = m_currentName;
        if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
            document->BrowseTo(folder);
    } else if (m_currentIsImage) {
        if (C_BrowserHost* host = GetBrowserHost())
            host->OpenDocumentFile(m_currentName);
    }
}

// Opens the item noted by the last refresh, which for the context menu is the entry clicked, and
// not whatever has the focus when the command arrives. The lists were filled for this one command
// and are dropped after it.
void CFileListView::OnSendToEditor() {
    if (m_hasCurrent && m_currentIsImage) {
        if (C_BrowserHost* host = GetBrowserHost())
            host->OpenDocumentFile(m_currentName);
    }
    EmptyLists();
}

void CFileListView::OnJobCommand(int type) {
    if (m_jobFiles.GetCount() > 0) {
        // The host gets the address of the member list, which is emptied as soon as the call
        // returns, so the entries must be used or copied during the call.
        if (C_BrowserHost* host = GetBrowserHost())
            host->OpenTemplateByType(type, &m_jobFiles);
    }
    EmptyLists();
}

void CFileListView::OnSaveFileList() {
    if (m_jobFiles.GetCount() > 0) {
        m_jobFiles.SaveAs(this, [](const std::string& initialPath, UINT titleId, UINT defaultExtId,
                                   UINT filterId, QWidget* owner, std::string& path) {
            return PromptFileName(false, initialPath, titleId, defaultExtId, filterId, owner, path, false);
        });
    }
    EmptyLists();
}

void CFileListView::OnScreenSaverView() {
    if (m_imageFiles.GetCount() == 0)
        return;
    // A saver still showing the list goes before the list changes under it.
    delete m_pSaverWnd.data();
    // The saver window is given the address of m_saverFiles, a list separate from m_imageFiles,
    // because the next right click or refresh rebuilds m_imageFiles while the saver may still be
    // running.
    m_saverFiles.CopyForSlideShow(m_imageFiles);
    auto* saver = new C_ScreenSaverWnd(TRUE, &m_saverFiles, nullptr);  // deletes itself
    // The application learns of the window before it is created full screen, so a failure has to
    // withdraw it there before the window is deleted. m_pSaverWnd is set only once creation has
    // succeeded.
    GetSlideShowAppHost().SetSaverWindow(saver);
    if (!saver->CreateFullScreen()) {
        GetSlideShowAppHost().SetSaverWindow(nullptr);
        delete saver;
        return;
    }
    m_pSaverWnd = saver;
}

void CFileListView::DeleteSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // All names are read before the first deletion, so a change of the model in between cannot
    // make a remembered row mean another file.
    std::vector<std::string> names;
    for (int row : rows)
        names.push_back(ParsingNameOf(row));
    // The trash is the undo; any file moved there changes the list.
    bool moved = false;
    // The call stands left of the || so that it runs for every name; the other way round, the
    // first success would skip the remaining files.
    for (const std::string& name : names)
        moved = ShellDeleteFile(this, name) || moved;
    if (moved) {
        // One refresh serves the whole batch, and it is posted so that it runs after this function
        // has returned.
        if (QWidget* main = file_list_commands::MainWindow())
            PostMessage(main, WM_COMMAND, ID_BROWSE_REFRESH, 0);
    }
}

// Only opens the label editor on the focused entry's name. The text entered comes back through the
// model's rename handler to OnRenameEntry, which does the renaming.
void CFileListView::BeginRename() {
    const int row = GetFocusIndex();
    const C_FileEntryRecord* record = m_model.Record(row);
    if (!record || !(record->attributes & SFGAO_CANRENAME))
        return;
    QAbstractItemView* view = GetCurrentItemView();
    view->setFocus();
    view->edit(m_model.index(row, C_FileListModel::ColumnName));
}

// Renames the entry through its parent shell folder and returns true only when that gave a new
// item id. On success the record owns the new id in place of the old one.
bool CFileListView::OnRenameEntry(int row, const std::string& text) {
    C_FileEntryRecord* record = m_model.Record(row);
    if (text.empty() || !record || !record->parent || !m_pFolderRecord)
        return false;
    LPITEMIDLIST renamed = nullptr;
    if (!record->parent->SetNameOf(this, record->relative, text, file_list_commands::kRenameFlags,
                                   &renamed) ||
        !renamed)
        return false;  // the label keeps the old name
    // The folder tree shows folders too, so its node has to follow. This must happen before the
    // old id is freed below, because RenameChild is given both the old and the new one. If the
    // shell has no display name for the new id, the typed text is used.
    if (record->attributes & SFGAO_FOLDER) {
        auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument());
        if (CFolderTreeView* tree = document ? document->GetFolderTree() : nullptr) {
            std::string name;
            if (!record->parent->GetDisplayNameOf(renamed, SHGDN_NORMAL, name))
                name = text;
            tree->RenameChild(record->relative, renamed, name);
        }
    }
    ShellFree(record->relative);
    record->relative = renamed;
    return true;
}

// Creates a folder in the current one under the first free name, shows it in the tree and the
// list, and starts renaming it. Nothing happens when the current folder has no path.
void CFileListView::NewFolder() {
    auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument());
    std::string folder;
    if (!document || !document->GetCurrentFolderPath(folder) || folder.empty())
        return;
    const std::string base = [&] {
        std::string name = LoadStr(IDS_NEW_FOLDER_NAME);
        ChangeFileFolder(name, folder);
        return name;
    }();
    std::string candidate = base;
    // Only an existing name asks for the next number; any other failure ends here.
    for (int n = 1;; ++n) {
        std::error_code ec;
        // create_directory returns false without an error when the directory is already there, so
        // success needs both a true result and a clear error code.
        if (std::filesystem::create_directory(candidate, ec) && !ec)
            break;
        if (!std::filesystem::exists(candidate)) {
            char text[1100];
            std::snprintf(text, sizeof text, LoadStr(IDS_NEW_FOLDER_FAILED).c_str(), candidate.c_str());
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The plain name is tried first and the numbers start at 1: if "Base" and "Base 1" exist,
        // the third attempt creates "Base 2".
        candidate = base + " " + std::to_string(n);
    }
    if (CFolderTreeView* tree = document->GetFolderTree())
        tree->Refill();
    document->BrowseTo(folder);
    // The list has to be read again before the search below, or the new folder would have no row
    // to be found in.
    Reload();

    const QString wanted = QString::fromStdString(StripFolderStr(candidate));
    // The position of the new entry in the list is not known, so it is looked up by name among the
    // folders only, ignoring case.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const C_FileEntryRecord* record = m_model.Record(row);
        if (!record || !(record->attributes & SFGAO_FOLDER))
            continue;
        const QString name = QString::fromStdString(StripFolderStr(ParsingNameOf(row)));
        if (name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        document->SetActivePane(this);
        if (CFrameWnd* frame = GetParentFrame())
            frame->setFocus();
        // BeginRename edits the entry with the focus, so the new folder must become the current
        // index first.
        m_pSelection->setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::ClearAndSelect);
        BeginRename();
        break;
    }
}

void CFileListView::OnKeyDown(QKeyEvent* event) {
    // Only a key really pressed, never its repeats.
    if (event->isAutoRepeat())
        return;
    auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument());
    switch (event->key()) {
        case Qt::Key_Backspace:
            if (document)
                document->SelectParent();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OpenItem();
            break;
        case Qt::Key_Space:
            if (document)
                document->ShowNextPrintArea();
            break;
        case Qt::Key_Delete:
            DeleteSelected();
            break;
        default:
            break;
    }
}

void CFileListView::OnRightClick(const QPoint& globalPos, const QModelIndex& index) {
    // A click beside the entries leaves no current item, but RefreshCurrentItem still fills the
    // file lists.
    m_hasCurrent = index.isValid() ? TRUE : FALSE;
    m_currentIndex = index.isValid() ? index.row() : 0;
    RefreshCurrentItem();
    C_BrowserHost* host = GetBrowserHost();
    QMenu* source = host ? host->GetFileListViewMenu() : nullptr;
    QWidget* mainWindow = host ? host->GetMainWindow() : nullptr;
    UINT chosen = 0;
    if (source) {
        QMenu menu(mainWindow ? mainWindow : this);
        file_list_commands::CopyCommandMenu(*source, menu);
        // The update handlers enable items by the state RefreshCurrentItem has just built, so this
        // has to come after it and before the menu opens.
        if (auto* frame = dynamic_cast<CFrameWnd*>(mainWindow))
            frame->UpdateMenu(&menu);
        if (QAction* action = menu.exec(globalPos))
            chosen = MenuCommandOf(action);
    }
    // The chosen command is posted and runs only after this function has returned, so the lists it
    // needs must stay filled; the handlers that use them empty them. When the menu is dismissed no
    // handler will run, and they are emptied here.
    if (chosen && mainWindow)
        PostMessage(mainWindow, WM_COMMAND, chosen, 0);
    else
        EmptyLists();
}

// Takes key presses from the two views and right clicks from their viewports. Key presses and
// other events go on to the base class, while a right click ends here.
bool CFileListView::eventFilter(QObject* watched, QEvent* event) {
    const bool view = watched == m_pList || watched == m_pDetails;
    QObject* parent = watched->parent();
    // The parent is matched against the two views before it is used as one, and the comparison
    // with viewport() then rules out their other children.
    auto* itemView =
        parent == m_pList || parent == m_pDetails ? qobject_cast<QAbstractItemView*>(parent) : nullptr;
    const bool viewport = itemView && itemView->viewport() == watched;
    if (view && event->type() == QEvent::KeyPress) {
        // Keys a label editor leaves unused come here too: they are not the list's.
        if (static_cast<QWidget*>(watched)->hasFocus())
            OnKeyDown(static_cast<QKeyEvent*>(event));
    } else if (viewport && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // As a list control does: the entry clicked gets the focus, and
            // the selection unless it is part of it already.
            const QModelIndex index = itemView->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                const QModelIndex name = m_model.index(index.row(), C_FileListModel::ColumnName);
                if (m_pSelection->isSelected(name))
                    m_pSelection->setCurrentIndex(name, QItemSelectionModel::NoUpdate);
                else
                    m_pSelection->setCurrentIndex(
                        name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            OnRightClick(mouse->globalPosition().toPoint(), index);
            // Swallowing the press keeps the view from applying its own selection handling after
            // the menu has closed.
            return true;
        }
    }
    return CView::eventFilter(watched, event);
}

C_FullPreviewWnd* CFileListView::GetPreviewWindow() const {
    return m_pPreview.data();
}

void CFileListView::ClosePreview() {
    m_previewPos = -1;
    if (C_FullPreviewWnd* window = m_pPreview.data()) {
        // The pointer is cleared before the window closes, so a navigation message arriving during
        // close() finds no preview in OnPreviewNavigate and returns at once instead of closing it
        // a second time.
        m_pPreview.clear();
        window->close();  // deletes itself
    }
}

// Opens the preview on the images collected last, or on all images of the folder when there are
// none. It starts at the file whose flag is the focused row, and at the first file when the
// focused entry is not in the list.
void CFileListView::ShowFullScreenPreview() {
    ClosePreview();
    if (m_imageFiles.GetCount() == 0)
        CollectFiles(m_imageFiles, FALSE, FALSE);
    const int count = m_imageFiles.GetCount();
    if (count == 0)
        return;
    const int focus = std::max(GetFocusIndex(), 0);
    int start = 0;
    for (int i = 0; i < count; ++i) {
        if (m_imageFiles.GetFlagAt(i) == focus) {
            start = i;
            break;
        }
    }
    auto* window = new C_FullPreviewWnd;
    if (!window->Create(this, count)) {
        delete window;
        return;
    }
    m_pPreview = window;
    // m_previewPos counts places in the window's own order, not indexes into m_imageFiles:
    // FindOrderPos turns a file index into a place, and GetFileIndex turns it back when
    // navigating.
    m_previewPos = m_pPreview->FindOrderPos(start);
    std::string path;
    m_imageFiles.GetAt(start, path);
    m_pPreview->ShowPath(path);
}

// Moves the preview to another file and lets the list's selection follow. A close request, an
// empty list or a position outside it ends the preview and empties the image list.
LRESULT CFileListView::OnPreviewNavigate(UINT code) {
    if (!m_pPreview)
        return 0;
    const int count = m_imageFiles.GetCount();
    if (code == PREVIEW_NAV_CLOSE || count == 0 || m_previewPos < 0 || m_previewPos >= count) {
        m_imageFiles.RemoveAll();
        ClosePreview();
        return 0;
    }
    int position = m_previewPos;
    switch (code) {
        case PREVIEW_NAV_PREVIOUS:
            --position;
            break;
        case PREVIEW_NAV_NEXT:
            ++position;
            break;
        case PREVIEW_NAV_FIRST:
            position = 0;
            break;
        case PREVIEW_NAV_LAST:
            position = count - 1;
            break;
        default:
            return 0;
    }
    // Stepping past either end wraps around: with five files, Next at position 4 gives 5 and
    // becomes 0, and Previous at 0 gives -1 and becomes 4.
    if (position < 0)
        position = count - 1;
    else if (position >= count)
        position = 0;
    m_previewPos = position;
    const int index = m_pPreview->GetFileIndex(position);
    if (index < 0 || index >= count)
        return 0;
    std::string path;
    m_imageFiles.GetAt(index, path);
    m_pPreview->ShowPath(path);
    // The flag is the row noted when the list was collected. If the model has no such row now, the
    // index is invalid and the selection stays where it is, though the picture has already
    // changed.
    const QModelIndex entry = m_model.index(m_imageFiles.GetFlagAt(index), C_FileListModel::ColumnName);
    if (entry.isValid()) {
        m_pSelection->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QAbstractItemView* view = GetCurrentItemView();
        view->setFocus();
        view->scrollTo(entry, QAbstractItemView::EnsureVisible);
    }
    return 0;
}
