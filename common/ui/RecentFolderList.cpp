/*
 * Keeps recent folder paths in order and carries them between memory, the settings, a menu and a
 * combo box. Memory runs from newest to oldest but the settings keys from oldest to newest, so
 * Load and Save each reverse the order. Menu commands and combo rows follow the list index, so
 * GetAt gives the full path for either as long as the list has not changed since they were built.
 */
#include "common/ui/RecentFolderList.h"

#include <QComboBox>
#include <QMenu>
#include <QString>
#include <cstdio>

#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/WindowHelpers.h"
#include "platform/ui/MDIFrame.h"
#include "resources/Resource.h"

namespace {
std::string FolderKey(int number) {
    char key[16];
    std::snprintf(key, sizeof key, "Folder%02d", number);
    return key;
}

bool SameFolderName(const std::string& a, const std::string& b) {
    // Compared as QString so that case is also ignored for letters outside ASCII.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

void RecentFolderList::Add(const std::string& path) {
    if (path.empty())
        return;
    std::string folder = path;
    // The length test keeps the root "/" from becoming an empty path.
    if (folder.size() > 1 && folder.back() == '/') {
        const std::string without = folder.substr(0, folder.size() - 1);
        if (IsFolder(without))
            folder = without;
    }
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        if (SameFolderName(m_folders[i], folder)) {
            // Taken out before the erase destroys the element. Adding "c" to A, B, C gives C, A,
            // B; the count stays the same, so no trimming is needed.
            std::string kept = std::move(m_folders[i]);
            m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(i));
            m_folders.insert(m_folders.begin(), std::move(kept));
            return;
        }
    }
    m_folders.insert(m_folders.begin(), folder);
    if (m_folders.size() > static_cast<std::size_t>(kMaxFolders))
        m_folders.resize(kMaxFolders);
}

std::string RecentFolderList::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return {};
    return m_folders[static_cast<std::size_t>(index)];
}

BOOL RecentFolderList::BuildMenu(QMenu& menu, QWidget* target) const {
    // Returns before the clear, so an empty list leaves the menu's existing items in place.
    if (m_folders.empty())
        return FALSE;
    menu.clear();
    for (int i = 0; i < GetCount(); ++i) {
        QAction* action = menu.addAction(QString::fromStdString(m_folders[static_cast<std::size_t>(i)]));
        BindMenuCommand(action, ID_RECENT_FOLDER_FIRST + static_cast<UINT>(i), target);
    }
    return TRUE;
}

void RecentFolderList::FillComboBox(QComboBox* combo) {
    // Ensures a row for the selection below. The folder goes into the shared list itself, so it
    // also appears in later menus and saves.
    if (m_folders.empty()) {
        std::string program;
        GetProgramFolder(program);
        Add(program.empty() ? std::string("/") : program);
    }
    combo->clear();
    for (const std::string& folder : m_folders) {
        std::string shown = folder;
        // Shortens a copy: the row's text may no longer be a usable path, so take the folder from
        // the list by index.
        CompactPathText(shown, combo, nullptr, nullptr, nullptr);
        combo->addItem(QString::fromStdString(shown));
    }
    combo->setCurrentIndex(0);
}

void RecentFolderList::Load() {
    m_folders.clear();  // read once at start; a second frame in one process starts over
    for (int n = 1; n <= kMaxFolders; ++n) {
        std::string folder = ReadSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, FolderKey(n), "");
        if (folder.empty())
            break;
        // Inserting at the front makes the last one read the newest: Folder01 = A and Folder02 = B
        // load as B, A.
        m_folders.insert(m_folders.begin(), std::move(folder));
    }
}

void RecentFolderList::Save() const {
    const int count = GetCount();
    // With three entries, index 0 goes to Folder03 and index 2 to Folder01.
    for (int i = 0; i < count; ++i)
        WriteSettingStringNamed(IDS_SEC_RECENT_FOLDER_LIST, FolderKey(count - i),
                                m_folders[static_cast<std::size_t>(i)]);
}

RecentFolderList& GetRecentFolderList() {
    // Created on the first call and then shared by all callers.
    static RecentFolderList list;
    return list;
}
