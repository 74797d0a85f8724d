/*
 * Keeps the panes of a browser window on one folder and passes commands on to them. FindViews
 * picks the panes out of the document's views; a command whose pane is absent does nothing, and a
 * query returns a default. A path given to BrowseTo must first be accepted by the folder tree, and
 * only then reaches the host's default folder, the path bar and the title. OnFolderSelected
 * carries a selected folder to the host, bar, title and file list.
 */
#include "browser/ui/BrowseDoc.h"

#include <QDir>
#include <QFileInfo>

#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/FileListView.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/PathEditView.h"
#include "browser/ui/ThumbView.h"
#include "common/Shell.h"

namespace browse_doc {

// The default folder is kept in a buffer of 520 characters.
constexpr std::size_t kFolderLimit = 519;

}  // namespace browse_doc

CKZBrowseDoc::CKZBrowseDoc() = default;

CKZBrowseDoc::~CKZBrowseDoc() = default;

bool CKZBrowseDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

// Sorts the views by their type and ignores those of other types. The ring then fixes the order in
// which NextPane and PreviousPane walk: bar, tree, list, thumbnails, starting at the bar.
void CKZBrowseDoc::FindViews() {
    for (CView* view : GetViews()) {
        if (auto* list = dynamic_cast<CFileListView*>(view))
            m_pFileList = list;
        else if (auto* thumb = dynamic_cast<CThumbView*>(view))
            m_pThumbView = thumb;
        else if (auto* tree = dynamic_cast<CFolderTreeView*>(view))
            m_pFolderTree = tree;
        else if (auto* bar = dynamic_cast<CPathEditView*>(view))
            m_pPathBar = bar;
    }
    m_ring[0] = m_pPathBar;
    m_ring[1] = m_pFolderTree;
    m_ring[2] = m_pFileList;
    m_ring[3] = m_pThumbView;
    m_activePane = 0;
}

// An empty path stands for the last folder. FALSE means that the tree refused the path, in which
// case the host's default folder, the title and the document's path stay as they were.
BOOL CKZBrowseDoc::BrowseTo(const std::string& path) {
    if (path.empty()) {
        BrowseToLastFolder();
        return TRUE;
    }
    if (m_pPathBar)
        m_pPathBar->SetPathText(path);
    // The tree has told the user when it cannot find the folder; the bar keeps the refused text.
    if (!m_pFolderTree || !m_pFolderTree->SelectPath(path))
        return FALSE;
    if (C_BrowserHost* host = GetBrowserHost())
        host->SetBrowseDefaultFolder(path);
    if (m_pPathBar)
        m_pPathBar->SetPathText(path);
    SetPathName(path, true);
    return TRUE;
}

void CKZBrowseDoc::BrowseToLastFolder() {
    std::string folder;
    if (C_BrowserHost* host = GetBrowserHost())
        host->GetBrowseDefaultFolder(folder);
    // The limit counts bytes, not characters: a stored path of 600 bytes is cut to its first 519,
    // and BrowseTo then treats the rest like any other path.
    if (folder.size() > browse_doc::kFolderLimit)
        folder.resize(browse_doc::kFolderLimit);
    // Without a default folder there is nothing to show (an empty path would come back here).
    if (folder.empty())
        return;
    BrowseTo(folder);
}

void CKZBrowseDoc::SetPathName(const std::string& path, bool addToMRU) {
    // Makes the path absolute first and then removes "..", doubled and trailing slashes, so
    // "/a/b/../c/" becomes "/a/c".
    const QString full = QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    const std::string absolute = full.toStdString();
    // The base names the document after the last part; a browser shows the whole path.
    CDocument::SetPathName(absolute, addToMRU);
    SetTitle(absolute);
    // BrowseTo has stored the path as it was given; this replaces it with the absolute form.
    if (C_BrowserHost* host = GetBrowserHost())
        host->SetBrowseDefaultFolder(absolute);
}

void CKZBrowseDoc::OnFolderSelected(const C_FolderItemRecord* record, C_ShellFolder* folder) {
    std::string path;
    if (record && record->absolute && GetPathFromItemIdList(record->absolute, path) && !path.empty()) {
        if (C_BrowserHost* host = GetBrowserHost())
            host->SetBrowseDefaultFolder(path);
        if (m_pPathBar)
            m_pPathBar->SetPathText(path);
        SetTitle(path);
    }
    // Stands outside the condition, so the list is told even when the record is null or has no
    // file system path, while bar and title keep their last text.
    if (m_pFileList)
        m_pFileList->ShowFolder(record, folder);
}

// Acts only while the path bar is the active pane, so the command cannot navigate from text the
// user is not editing.
void CKZBrowseDoc::GoToTypedPath() {
    if (!m_pPathBar || GetActivePane() != m_pPathBar)
        return;
    std::string path;
    if (!m_pPathBar->GetPathText(path))
        return;
    if (m_pFolderTree && m_pFolderTree->SelectPath(path)) {
        m_pPathBar->SetPathText(path);
        SetPathName(path, true);
    }
}

void CKZBrowseDoc::Refresh() {
    std::string path;
    if (!m_pPathBar || !m_pPathBar->GetPathText(path))
        return;
    // With the thumbnail pane active only that pane is refreshed; tree and list are left alone.
    if (m_pThumbView && GetActivePane() == m_pThumbView) {
        m_pThumbView->Refresh();
        return;
    }
    // The path was read above, before the refill, so BrowseTo can return to it whatever the refill
    // does to the selection. The list is reloaded last, once the folder is settled.
    if (m_pFolderTree)
        m_pFolderTree->Refill();
    BrowseTo(path);
    if (m_pFileList)
        m_pFileList->Reload();
}

CView* CKZBrowseDoc::GetActivePane() const {
    return m_ring[m_activePane];
}

void CKZBrowseDoc::SetActivePane(CView* view) {
    for (int i = 0; i < kPaneCount; ++i) {
        // The null check keeps a null view from matching an empty slot. A view outside the ring
        // leaves the active pane unchanged, yet the host is still updated.
        if (view && m_ring[i] == view) {
            m_activePane = i;
            break;
        }
    }
    if (C_BrowserHost* host = GetBrowserHost())
        host->UpdateForActiveView();
}

CView* CKZBrowseDoc::NextPane() {
    m_activePane = (m_activePane + 1) % kPaneCount;
    return m_ring[m_activePane];
}

CView* CKZBrowseDoc::PreviousPane() {
    // Adding kPaneCount before the modulo keeps the index from going negative: with four panes, 0
    // becomes (0 + 4 - 1) % 4 = 3, whereas -1 % 4 is -1 in C++.
    m_activePane = (m_activePane + kPaneCount - 1) % kPaneCount;
    return m_ring[m_activePane];
}

void CKZBrowseDoc::PrepareMenuState() {
    if (m_pFileList && GetActivePane() == m_pFileList)
        m_pFileList->UpdateCurrentItem();
}

void CKZBrowseDoc::NewFolder() {
    if (m_pFileList)
        m_pFileList->NewFolder();
}

void CKZBrowseDoc::SelectAll() {
    if (m_pFileList)
        m_pFileList->SelectAll();
}

void CKZBrowseDoc::InvertSelection() {
    if (m_pFileList)
        m_pFileList->InvertSelection();
}

BOOL CKZBrowseDoc::HasItems() const {
    return m_pFileList ? m_pFileList->HasItems() : FALSE;
}

int CKZBrowseDoc::GetViewMode() const {
    return m_pFileList ? m_pFileList->GetViewMode() : 0;
}

void CKZBrowseDoc::SetViewMode(int mode) {
    if (m_pFileList)
        m_pFileList->SetViewMode(mode);
}

int CKZBrowseDoc::GetSortKey() const {
    return m_pFileList ? m_pFileList->GetSortKey() : 0;
}

void CKZBrowseDoc::SetSortKey(int key) {
    if (m_pFileList)
        m_pFileList->SetSortKey(key, TRUE);
}

int CKZBrowseDoc::GetAscending() const {
    // Without a file list the order counts as ascending.
    return m_pFileList ? m_pFileList->GetAscending() : 1;
}

void CKZBrowseDoc::SetAscending(int ascending) {
    if (m_pFileList)
        m_pFileList->SetAscending(ascending, TRUE);
}

BOOL CKZBrowseDoc::GetCurrentFolderPath(std::string& path) const {
    // Cleared first, so a caller never sees an old path when there is no tree.
    path.clear();
    return m_pFolderTree ? m_pFolderTree->GetCurrentFolderPath(path) : FALSE;
}

void CKZBrowseDoc::SelectParent() {
    if (m_pFolderTree)
        m_pFolderTree->SelectParent();
}

BOOL CKZBrowseDoc::CanSelectParent() const {
    return m_pFolderTree ? m_pFolderTree->CanSelectParent() : FALSE;
}

void CKZBrowseDoc::ShowFile(const std::string& path) {
    if (m_pThumbView)
        m_pThumbView->ShowFile(path);
}

void CKZBrowseDoc::ShowNextPrintArea() {
    if (m_pThumbView)
        m_pThumbView->ShowNextPrintArea();
}

BOOL CKZBrowseDoc::HasPrintAreas() const {
    return m_pThumbView ? m_pThumbView->HasPrintAreas() : FALSE;
}
