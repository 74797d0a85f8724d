/*
 * Presents the file system as shell folders whose entries are item id lists. An object is either
 * the desktop, with the home folder, the root and the mounted volumes as children, or one real
 * directory. Methods that take an item turn it into a path through ItemPath and then ask the file
 * system afresh, so answers follow the disk and can fail when an entry has gone. ParseDisplayName
 * goes the other way, from a path to a list that starts at the desktop. The one thing remembered
 * between calls is the order of the desktop's children, which EnumObjects stores and CompareIDs
 * ranks by.
 */
#include "browser/ShellFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStorageInfo>
#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

namespace {

// Lets a unique_ptr close the directory on every way out of a function, early returns included.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Mount types that hold no user files (kernel interfaces, memory-only
// helpers, container plumbing).
const std::set<std::string>& PseudoFileSystems() {
    static const std::set<std::string> types = {
        "autofs", "binfmt_misc", "bpf",      "cgroup",     "cgroup2",     "configfs",       "debugfs",
        "devpts", "devtmpfs",    "efivarfs", "fusectl",    "hugetlbfs",   "mqueue",         "nsfs",
        "proc",   "pstore",      "ramfs",    "rpc_pipefs", "securityfs",  "selinuxfs",      "squashfs",
        "sysfs",  "tmpfs",       "tracefs",  "overlay",    "fuse.portal", "fuse.gvfsd-fuse"};
    return types;
}

// System trees that mounts inside never belong to the user.
bool IsSystemMount(const std::string& path) {
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run/user", "/snap", "/boot"}) {
        // Matches whole path components: /dev and /dev/shm count as system mounts, /devices does
        // not.
        const std::size_t n = std::strlen(prefix);
        if (path.compare(0, n, prefix) == 0 && (path.size() == n || path[n] == '/'))
            return true;
    }
    return false;
}

// Works on the text alone: /a/../b/ becomes /b, links are not resolved, and the root keeps its
// slash. Paths must pass through here before they are compared as strings.
std::string Normalized(const std::string& path) {
    std::string result = std::filesystem::path(path).lexically_normal().string();
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

// The absolute paths of the desktop's children in their fixed order: the home
// folder, "/", then the volumes by path.
std::vector<std::string> DesktopChildPaths() {
    std::vector<std::string> paths;
    std::string home = Normalized(QDir::homePath().toStdString());
    struct stat st {};
    // A home folder that is the root itself is left out, because the root is added next and would
    // appear twice.
    if (!home.empty() && home[0] == '/' && home != "/" && ::stat(home.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        paths.push_back(home);
    paths.emplace_back("/");
    std::vector<std::string> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const std::string root = Normalized(volume.rootPath().toStdString());
        if (root.empty() || root[0] != '/' || root == "/" || IsSystemMount(root))
            continue;
        if (PseudoFileSystems().count(volume.fileSystemType().toStdString()))
            continue;
        if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;  // a file mounted over a file (container set-ups)
        // A home folder that is a mount of its own stays listed as the home folder, and a root
        // mounted more than once appears once.
        if (std::find(paths.begin(), paths.end(), root) == paths.end() &&
            std::find(volumes.begin(), volumes.end(), root) == volumes.end())
            volumes.push_back(root);
    }
    std::sort(volumes.begin(), volumes.end());
    paths.insert(paths.end(), volumes.begin(), volumes.end());
    return paths;
}

// May return null, which the callers test before they store the list.
LPITEMIDLIST OneItem(const std::string& payload) {
    return BuildItemIdList({payload});
}

// Tells the desktop's own children from entries deeper down, which the desktop can also be asked
// about. Only the former have a fixed order, volume labels and a name that cannot be changed.
bool IsSingleItem(LPCITEMIDLIST list) {
    return !NextItemId(NextItemId(list));
}

// cb counts its own two bytes, so a cb of 7 yields five bytes of text. The test for less than 2
// also keeps the subtraction from wrapping around.
std::string Payload(LPCITEMIDLIST item) {
    if (!item || item->mkid.cb < 2)
        return {};
    return std::string(reinterpret_cast<const char*>(item->mkid.abID), item->mkid.cb - 2u);
}

// Joins folder and a relative path (no separator doubled at "/").
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == "/")
        return "/" + name;
    return folder + "/" + name;
}

// The root gives an empty string, so callers that show or inspect the name must allow for that.
std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Stops at the first visible folder, so a large directory is read to its end only when it has
// none. A folder that cannot be opened counts as having none.
bool HasSubFolder(const std::string& path) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;  // hidden ones, "." and ".." are not shown
        if (entry->d_type == DT_DIR)
            return true;
        // Some file systems report no type, and a link says nothing about what it leads to; stat
        // settles both.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            if (::stat(JoinPath(path, entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                return true;
        }
    }
    return false;
}

int Sign(long long value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Compares without regard to case first, then by bytes, so only identical names are equal. For
// b.png and B.png the first comparison gives 0 and the second gives 1, which keeps their order
// fixed.
int CompareNames(const std::string& a, const std::string& b) {
    const int folded = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
    return folded != 0 ? Sign(folded) : Sign(a.compare(b));
}

}  // namespace

C_ShellFolder::C_ShellFolder(std::string path, bool desktop) : m_path(std::move(path)), m_desktop(desktop) {}

// Makes a new object on each call, so the remembered child order is not shared between desktops.
// Null when memory runs out.
C_ShellFolder* C_ShellFolder::GetDesktopFolder() {
    return new (std::nothrow) C_ShellFolder(std::string(), true);
}

ULONG C_ShellFolder::AddRef() {
    return ++m_refs;
}

// The count is copied before the delete, since the member no longer exists when the value is
// returned.
ULONG C_ShellFolder::Release() {
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// The one place where items become paths. A null item gives an empty path, which GetAttributesOf
// and BindToFolder take as failure.
std::string C_ShellFolder::ItemPath(LPCITEMIDLIST item) const {
    std::string path;
    if (!item)
        return path;
    if (m_desktop) {
        GetPathFromItemIdList(item, path);  // the first item holds the child's whole path
        return path;
    }
    GetShellDisplayName(m_path, item, SHGDN_FORPARSING, path);
    return path;
}

// The lists put into items are not kept here, so they belong to the caller. Earlier contents of
// the vector are dropped without being freed.
bool C_ShellFolder::EnumObjects(DWORD shcontf, std::vector<LPITEMIDLIST>& items) {
    items.clear();
    if (m_desktop) {
        if (!(shcontf & SHCONTF_FOLDERS))
            return true;
        // Remembered so that CompareIDs sorts the children in the very order listed here, even if
        // a volume is mounted in between.
        m_childOrder = DesktopChildPaths();
        for (const std::string& path : m_childOrder) {
            // The leading slash is not stored: /mnt/disk becomes the payload mnt/disk and the root
            // an empty one. ParseDisplayName builds its first payload in the same way.
            if (LPITEMIDLIST item = OneItem(path.substr(1)))
                items.push_back(item);
        }
        return true;
    }
    std::unique_ptr<DIR, DirCloser> dir(::opendir(m_path.c_str()));
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (name[0] == '.' && !(shcontf & SHCONTF_INCLUDEHIDDEN))
            continue;
        bool folder = entry->d_type == DT_DIR;
        // A link to a folder is listed as a folder; a dangling link fails the stat and is listed
        // as a file.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            folder = ::stat(JoinPath(m_path, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!(shcontf & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)))
            continue;
        if (LPITEMIDLIST item = OneItem(name))
            items.push_back(item);
    }
    return true;
}

// The mask names the attributes wanted on entry and holds those present on return; when the item
// cannot be looked at it becomes 0. The link's own record and that of its target are both needed:
// one gives the link flag, the other decides whether this is a folder.
bool C_ShellFolder::GetAttributesOf(LPCITEMIDLIST item, DWORD& inOutMask) {
    const std::string path = ItemPath(item);
    struct stat link {};
    if (path.empty() || ::lstat(path.c_str(), &link) != 0) {
        inOutMask = 0;
        return false;
    }
    struct stat st = link;
    if (S_ISLNK(link.st_mode) && ::stat(path.c_str(), &st) != 0)
        st = link;  // a dangling link is a file of its own
    const bool folder = S_ISDIR(st.st_mode);
    const bool topLevel = m_desktop && IsSingleItem(item);
    DWORD have = SFGAO_FILESYSTEM | SFGAO_CANLINK;
    if (folder)
        have |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    // Worked out only on request, because it has to read the directory.
    if ((inOutMask & SFGAO_HASSUBFOLDER) && folder && HasSubFolder(path))
        have |= SFGAO_HASSUBFOLDER;
    // access follows links, so a dangling link comes out as read-only and without the copy flag.
    const bool writable = ::access(path.c_str(), W_OK) == 0;
    if (!writable)
        have |= SFGAO_READONLY;
    if (::access(path.c_str(), R_OK) == 0)
        have |= SFGAO_CANCOPY;
    if (folder && writable)
        have |= SFGAO_DROPTARGET;
    if (S_ISLNK(link.st_mode))
        have |= SFGAO_LINK;
    const std::string name = LastComponent(path);
    if (!name.empty() && name[0] == '.')
        have |= SFGAO_HIDDEN | SFGAO_GHOSTED;
    // Moving and deleting change the containing folder ("/" has none). The
    // desktop's own children are named by their paths and keep them.
    if (path != "/") {
        // For /etc the part before the last slash is empty, which stands for the root.
        std::string parent = path.substr(0, path.find_last_of('/'));
        if (parent.empty())
            parent = "/";
        // The desktop's own children get no rename flag, in step with SetNameOf, which refuses
        // them.
        if (::access(parent.c_str(), W_OK) == 0)
            have |= topLevel ? SFGAO_CANDELETE | SFGAO_CANMOVE
                             : SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE;
    }
    // Flags that were not asked for are dropped, even when they were worked out above.
    inOutMask &= have;
    return true;
}

bool C_ShellFolder::GetDisplayNameOf(LPCITEMIDLIST item, DWORD shgdn, std::string& name) {
    if (!item)
        return false;
    if (m_desktop) {
        const std::string path = ItemPath(item);
        // The full path is given for parsing alone; together with the in-folder flag the short
        // name below is used.
        if ((shgdn & SHGDN_FORPARSING) && !(shgdn & SHGDN_INFOLDER)) {
            name = path;
            return true;
        }
        if (!IsSingleItem(item)) {
            name = LastComponent(path);  // a deeper item: its own name
            return true;
        }
        // LastComponent would give an empty name for the root.
        if (path == "/") {
            name = "/";
            return true;
        }
        // A volume by its label when it has one, the home folder by its name.
        if (path != Normalized(QDir::homePath().toStdString())) {
            // For a path that is no mount point QStorageInfo describes the volume around it.
            // Comparing the root path keeps a plain folder, such as a mount point whose disk has
            // gone, from taking that volume's label.
            const QStorageInfo volume(QString::fromStdString(path));
            if (volume.isValid() && Normalized(volume.rootPath().toStdString()) == path &&
                !volume.name().isEmpty()) {
                name = volume.name().toStdString();
                return true;
            }
        }
        name = LastComponent(path);
        return true;
    }
    return GetShellDisplayName(m_path, item, shgdn, name);
}

// Returns -1, 0 or 1. A 0 with failed set means that no comparison was possible, not that the
// entries are equal. Between two of the desktop's own children the column plays no part.
int C_ShellFolder::CompareIDs(int column, LPCITEMIDLIST a, LPCITEMIDLIST b, bool* failed) {
    if (failed)
        *failed = false;
    if (!a || !b) {
        if (failed)
            *failed = true;
        return 0;
    }
    const std::string pathA = ItemPath(a);
    const std::string pathB = ItemPath(b);
    if (m_desktop && IsSingleItem(a) && IsSingleItem(b)) {
        // Fills the order when items are compared before this object has listed its children.
        if (m_childOrder.empty())
            m_childOrder = DesktopChildPaths();
        // A path that is not in the list ranks behind the last child: with three children it gets
        // 3. Two such paths tie and are ordered by name.
        const auto rank = [this](const std::string& path) {
            return std::find(m_childOrder.begin(), m_childOrder.end(), path) - m_childOrder.begin();
        };
        const auto rankA = rank(pathA), rankB = rank(pathB);
        if (rankA != rankB)
            return Sign(rankA - rankB);
        return CompareNames(pathA, pathB);
    }
    struct stat sa {
    }, sb{};
    // stat follows links, so a dangling link makes the comparison fail just as a vanished entry
    // does.
    if (::stat(pathA.c_str(), &sa) != 0 || ::stat(pathB.c_str(), &sb) != 0) {
        if (failed)
            *failed = true;
        return 0;
    }
    // Folders come before files in every column.
    const bool folderA = S_ISDIR(sa.st_mode), folderB = S_ISDIR(sb.st_mode);
    if (folderA != folderB)
        return folderA ? -1 : 1;
    const int byName = CompareNames(LastComponent(pathA), LastComponent(pathB));
    int result = 0;
    switch (column) {
        case SHELL_COLUMN_SIZE:
            // Two folders stay at 0 and fall through to the name. The sizes are compared rather
            // than subtracted, so a large difference cannot overflow.
            if (!folderA)
                result = Sign(static_cast<long long>(sa.st_size > sb.st_size) -
                              static_cast<long long>(sa.st_size < sb.st_size));
            break;
        case SHELL_COLUMN_TYPE: {
            std::string typeA, typeB;
            GetShellTypeName(pathA, typeA);
            GetShellTypeName(pathB, typeB);
            result = CompareNames(typeA, typeB);
            break;
        }
        case SHELL_COLUMN_MODIFIED:
            // Nanoseconds count only within the same second; they stay below one thousand million,
            // so their difference fits. With equal seconds, 5 against 9 gives -4 and thus -1.
            result = Sign(sa.st_mtim.tv_sec != sb.st_mtim.tv_sec
                              ? static_cast<long long>(sa.st_mtim.tv_sec > sb.st_mtim.tv_sec) -
                                    static_cast<long long>(sa.st_mtim.tv_sec < sb.st_mtim.tv_sec)
                              : static_cast<long long>(sa.st_mtim.tv_nsec) - sb.st_mtim.tv_nsec);
            break;
        default:
            break;
    }
    // Equal by the column: by name, so the order does not depend on the directory's.
    return result != 0 ? result : byName;
}

// The caller owns the new folder. Read permission is needed to list it and search permission to
// reach its entries, so without both the result is null here rather than a failure later.
C_ShellFolder* C_ShellFolder::BindToFolder(LPCITEMIDLIST item) {
    const std::string path = ItemPath(item);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        ::access(path.c_str(), R_OK | X_OK) != 0)
        return nullptr;
    return new (std::nothrow) C_ShellFolder(path, false);
}

// Only the desktop can do this, and only for an absolute path that exists. The result has one
// payload for the desktop's child and one for each component below it.
LPITEMIDLIST C_ShellFolder::ParseDisplayName(const std::string& path) {
    if (!m_desktop || path.empty() || path[0] != '/')
        return nullptr;
    const std::string target = Normalized(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return nullptr;
    // The longest child that holds the path: a volume or the home folder before "/".
    std::string best;
    bool found = false;
    for (const std::string& child : DesktopChildPaths()) {
        // The character after the prefix must be a slash: /mnt/disk holds /mnt/disk/a but not
        // /mnt/disk2/a.
        const bool holds = child == "/" || target == child ||
                           (target.compare(0, child.size(), child) == 0 && target[child.size()] == '/');
        if (holds && (!found || child.size() > best.size())) {
            best = child;
            found = true;
        }
    }
    if (!found)
        return nullptr;
    std::vector<std::string> payloads{best.substr(1)};
    // Skips the child and the slash after it; the root is that slash already, hence 1. With the
    // child /mnt/disk, the path /mnt/disk/a/b leaves a/b and gives the payloads mnt/disk, a and b.
    const std::string rest =
        target.size() > best.size() ? target.substr(best == "/" ? 1 : best.size() + 1) : "";
    for (std::size_t at = 0; at < rest.size();) {
        std::size_t slash = rest.find('/', at);
        if (slash == std::string::npos)
            slash = rest.size();
        payloads.push_back(rest.substr(at, slash - at));
        at = slash + 1;
    }
    return BuildItemIdList(payloads);
}

// Renames the entry on disk and, if out is given, returns a new list for it that the caller owns.
// The parent object and the flags are ignored.
bool C_ShellFolder::SetNameOf(QObject*, LPCITEMIDLIST item, const std::string& name, DWORD,
                              LPITEMIDLIST* out) {
    if (out)
        *out = nullptr;
    // The name must be a single component: a slash would move the entry to another folder, and a
    // zero byte would cut the path short in system calls.
    if (!item || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    if (m_desktop && IsSingleItem(item))
        return false;  // the desktop's children keep their names
    const std::string oldPath = ItemPath(item);
    std::string parent = oldPath.substr(0, oldPath.find_last_of('/'));
    if (parent.empty())
        parent = "/";
    const std::string newPath = JoinPath(parent, name);
    // The new path comes before the old one in this call.
    if (!ShellRenameFile(nullptr, newPath, oldPath))
        return false;
    if (!out)
        return true;
    // The same list with its last item renamed; the file is renamed even
    // when the new list cannot be made.
    std::vector<std::string> payloads;
    for (LPCITEMIDLIST at = item; at && at->mkid.cb >= 2; at = NextItemId(at))
        payloads.push_back(Payload(at));
    // Only the last payload changes: mnt/disk, a, b renamed to c becomes mnt/disk, a, c, so the
    // list still starts from the same folder.
    payloads.back() = name;
    *out = BuildItemIdList(payloads);
    return true;
}
