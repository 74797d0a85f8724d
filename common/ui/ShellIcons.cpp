/*
 * Hands out indices into one icon list that is shared by the whole program and grows on demand. A
 * path is reduced to a key, its MIME type name plus a mark for an open folder; the first request
 * for a key appends an icon and later ones get the same index. Entries are not removed or
 * reordered, so an index stays good once given out.
 */
#include "common/ui/ShellIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <map>
#include <vector>

namespace {

struct ImageList {
    std::vector<QIcon> icons;
    std::map<QString, int> byKey;
    // Seeds index 0 under the MIME name Qt reports for unrecognised data, so such files share the
    // generic icon instead of adding one.
    ImageList() {
        icons.push_back(QFileIconProvider().icon(QAbstractFileIconProvider::File));
        byKey[QStringLiteral("application/octet-stream")] = 0;
    }
};

// Built at the first call and not during static initialisation, when there is no application
// object yet for icons to rely on.
ImageList& List() {
    static ImageList list;
    return list;
}

}  // namespace

int GetShellIconIndex(const std::string& path, UINT flags) {
    const QString qpath = QString::fromStdString(path);
    const QFileInfo info(qpath);
    const bool byName = flags & SHGFI_USEFILEATTRIBUTES;
    if (!byName && !info.exists())
        return 0;
    const QMimeDatabase db;
    // By name, the extension alone decides and the file is not opened; otherwise Qt may also look
    // at the content.
    const QMimeType type =
        byName ? db.mimeTypeForFile(qpath, QMimeDatabase::MatchExtension) : db.mimeTypeForFile(info);
    // Judged by name alone a path is not treated as a folder, so SHGFI_OPENICON has no effect
    // there.
    const bool folder = !byName && info.isDir();
    const bool open = folder && (flags & SHGFI_OPENICON);
    const QString key = (folder ? QStringLiteral("inode/directory") : type.name()) + (open ? "#open" : "");
    ImageList& list = List();
    // The icon made for the first file of a type serves later files of that type.
    if (auto it = list.byKey.find(key); it != list.byKey.end())
        return it->second;
    QFileIconProvider provider;
    QIcon icon = folder ? provider.icon(QAbstractFileIconProvider::Folder) : provider.icon(info);
    // The closed folder's icon is the fallback when the icon theme has no open one.
    if (open)
        icon = QIcon::fromTheme(QStringLiteral("folder-open"), icon);
    list.icons.push_back(icon);
    const int index = static_cast<int>(list.icons.size()) - 1;
    list.byKey[key] = index;
    return index;
}

void GetShellIconIndices(LPCITEMIDLIST list, int& icon, int& openIcon) {
    std::string path;
    if (!GetPathFromItemIdList(list, path)) {
        icon = openIcon = 0;
        return;
    }
    icon = GetShellIconIndex(path, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    openIcon = GetShellIconIndex(path, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
}

QIcon GetShellImageListIcon(int index) {
    const ImageList& list = List();
    return index >= 0 && index < static_cast<int>(list.icons.size())
               ? list.icons[static_cast<std::size_t>(index)]
               : QIcon();
}

int GetShellImageListCount() {
    return static_cast<int>(List().icons.size());
}
