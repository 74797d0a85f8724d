#pragma once
// The recent-file list: up to a fixed number of paths, newest first, shown as
// the commands firstId, firstId + 1, ... of the File menu and kept in a
// profile section as entries "File1", "File2", ... (the entry format holds
// one %d). Any thread may read or write the profile; the menu update runs on
// the user-interface thread.

#include <string>
#include <vector>

#include "platform/Win32Types.h"

class QAction;
class QMenu;
class QWidget;

constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;  // sixteen entries at most

class CRecentFileList {
public:
    CRecentFileList(UINT firstId, std::string section, std::string entryFormat, int size);

    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_paths.size()); }
    // The entry, empty out of range.
    std::string operator[](int index) const;
    const std::vector<std::string>& GetPaths() const { return m_paths; }

    // Moves the path to the front (added when new; the oldest falls off).
    void Add(const std::string& path);
    void Remove(int index);

    // Reads the entries of the profile section (the empty ones and any past
    // the size skipped) and writes them back (removing stored entries past the count).
    void ReadList();
    void WriteList() const;

    // The menu text of an entry: "&<n> <path>", the path shortened to its
    // last folders with "..." when it is longer than maxLength characters.
    std::string GetMenuText(int index, size_t maxLength = 40) const;

    // Lays the entries out in the menu from the placeholder item (the item
    // of the first command) on, each item with command firstId + index sent
    // to the target window; an empty list leaves the placeholder showing
    // its resource text, disabled.
    void UpdateMenu(QMenu* menu, QAction* placeholder, QWidget* target) const;

private:
    UINT m_nFirstId;
    std::string m_strSection;
    std::string m_strEntryFormat;
    int m_nSize;
    std::vector<std::string> m_paths;
};
