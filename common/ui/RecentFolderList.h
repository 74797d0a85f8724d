#pragma once
// The folders the user browsed or picked most recently, newest first, at
// most 20, shared by the whole program (GetRecentFolderList): the browser's
// path bar offers them as a menu, the file dialog as a combo box. Kept in
// the settings section "Recent Folder List" as Folder01 (oldest) upwards.
// User-interface thread only.

#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "resources/ids/SharedIds.h"

class QComboBox;
class QMenu;
class QWidget;

class RecentFolderList {
public:
    static constexpr int kMaxFolders = 20;
    // The menu items' commands run from ID_RECENT_FOLDER_FIRST to ID_RECENT_FOLDER_FIRST + 19.

    // Moves the folder to the top (matched without regard to letter case;
    // the entry keeps its old spelling) or inserts it there, the oldest
    // falling out past 20. A trailing "/" of an existing folder is dropped;
    // an empty path changes nothing.
    void Add(const std::string& path);
    // Entry i (0 is the newest), or "" when i is out of range.
    std::string GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_folders.size()); }
    // FALSE for an empty list; otherwise the menu is emptied and gets one
    // item per entry (full path, command ID_RECENT_FOLDER_FIRST + i, sent to the
    // target when given) and the answer is TRUE.
    BOOL BuildMenu(QMenu& menu, QWidget* target = nullptr) const;
    // The entries, each shortened with an ellipsis to the combo box's width,
    // the first selected. An empty list first gets the program's folder.
    void FillComboBox(QComboBox* combo);
    // Replaces the list by Folder01, Folder02, ... up to the first empty
    // value; the highest number read becomes the newest.
    void Load();
    // Writes the newest entry under the highest number; keys past the count
    // are left as they are.
    void Save() const;
    void RemoveAll() { m_folders.clear(); }

private:
    std::vector<std::string> m_folders;  // index 0 is the newest
};

// The program's one list.
RecentFolderList& GetRecentFolderList();
