/*
 * Keeps distinct paths newest first, stores them in a profile section and lays them out in a menu.
 * Add and Remove change only the list in memory; the store and the menu follow when WriteList and
 * UpdateMenu are called. Entry i is stored under number i + 1 and stands for command m_nFirstId +
 * i.
 */
#include "platform/ui/RecentFileList.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstdio>

#include "platform/Registry.h"
#include "platform/ui/MDIFrame.h"

namespace {

constexpr const char* kEntryProperty = "qv_recent_entry";
constexpr const char* kPlaceholderText = "qv_recent_placeholder_text";

std::string EntryName(const std::string& format, int number) {
    char name[64];
    std::snprintf(name, sizeof name, format.c_str(), number);
    return name;
}

}  // namespace

// size is held to 0..16, the number of command ids (57631 - 57616 + 1): 20 becomes 16, and with 0
// the list stays empty.
CRecentFileList::CRecentFileList(UINT firstId, std::string section, std::string entryFormat, int size)
    : m_nFirstId(firstId),
      m_strSection(std::move(section)),
      m_strEntryFormat(std::move(entryFormat)),
      m_nSize(std::clamp(size, 0, static_cast<int>(ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1))) {}

std::string CRecentFileList::operator[](int index) const {
    return index >= 0 && index < GetCount() ? m_paths[static_cast<size_t>(index)] : std::string();
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_nSize == 0)
        return;
    // Taking the path out before inserting it keeps entries distinct: Add of b turns a, b, c into
    // b, a, c. At most one entry is then over the size.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    if (GetCount() > m_nSize)
        m_paths.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount())
        m_paths.erase(m_paths.begin() + index);
}

void CRecentFileList::ReadList() {
    m_paths.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const std::string path = GetProfileString(m_strSection, EntryName(m_strEntryFormat, i + 1), "");
        if (!path.empty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
            m_paths.push_back(path);
    }
}

void CRecentFileList::WriteList() const {
    for (int i = 0; i < GetCount(); ++i)
        WriteProfileString(m_strSection, EntryName(m_strEntryFormat, i + 1), m_paths[static_cast<size_t>(i)]);
    const std::string key = GetAppRegistryKey() + "\\" + m_strSection;
    // Runs over all sixteen numbers, not just m_nSize, so entries left by a longer list go too.
    for (int i = GetCount(); i < static_cast<int>(ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1); ++i)
        RegDeleteValue(HKEY_CURRENT_USER, key, EntryName(m_strEntryFormat, i + 1));
}

std::string CRecentFileList::GetMenuText(int index, size_t maxLength) const {
    std::string path = (*this)[index];
    // The search starts where the tail plus the three dots just fits: for 50 bytes and maxLength
    // 40 it starts at 13, leaving 37 + 3. If no '/' follows, the cut falls at the last one and the
    // text may exceed maxLength.
    if (path.size() > maxLength) {
        // Keep the file name and as many of its last folders as fit.
        size_t cut = path.find('/', path.size() - maxLength + 3);
        if (cut == std::string::npos)
            cut = path.rfind('/');
        if (cut != std::string::npos && cut > 0)
            path = "..." + path.substr(cut);
    }
    std::string text;
    for (char c : path) {
        text += c;
        if (c == '&')
            text += '&';  // shown, not a mnemonic
    }
    // Just 1 to 9 get a mnemonic; in 10 it would be the digit 1 again.
    const int number = index + 1;
    return (number < 10 ? "&" + std::to_string(number) : std::to_string(number)) + " " + text;
}

void CRecentFileList::UpdateMenu(QMenu* menu, QAction* placeholder, QWidget* target) const {
    if (!menu || !placeholder)
        return;
    for (QAction* action : menu->actions()) {
        if (action->property(kEntryProperty).isValid()) {
            menu->removeAction(action);
            delete action;
        }
    }
    // Saved on the first call, because the placeholder's text is overwritten below and an empty
    // list must bring it back.
    QVariant resourceText = placeholder->property(kPlaceholderText);
    if (!resourceText.isValid()) {
        resourceText = placeholder->text();
        placeholder->setProperty(kPlaceholderText, resourceText);
    }
    if (GetCount() == 0) {
        placeholder->setText(resourceText.toString());
        placeholder->setEnabled(false);
        return;
    }
    placeholder->setText(QString::fromStdString(GetMenuText(0)));
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(placeholder);
    // Each new item goes in before this same action, which keeps them in list order; null, when
    // the placeholder is last, appends.
    QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    for (int i = 1; i < GetCount(); ++i) {
        auto* action = new QAction(QString::fromStdString(GetMenuText(i)), menu);
        action->setProperty(kEntryProperty, i);
        BindMenuCommand(action, m_nFirstId + static_cast<UINT>(i), target);
        menu->insertAction(before, action);
    }
}
