/*
 * Takes an installation off the disk, the registry and the desktop. Folder trees are emptied
 * through open folder descriptors, children before parents, so a link met on the way is unlinked
 * rather than entered. Registry trees go leaf first, each key after its sub-keys. Of the two
 * extension functions, one takes our ProgID out and reports whether it owned the extension; the
 * other uses that answer to pick a new owner. No state is kept between calls.
 */
#include "purgix/UninstallOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/DesktopAssociations.h"
#include "purgix/PathFunctions.h"
#include "purgix/SpecialFolders.h"

namespace {

constexpr std::size_t kMaxPath = kMaxPathChars - 1;

// "Attributes normal": the owner may write it. Links have no mode of their own.
void MakeWritable(int folder, const char* name, const struct stat& info) {
    // A mode of 0444 becomes 0644, the other permission bits staying as they are. The result is
    // not checked, because the unlink that follows decides success.
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        ::fchmodat(folder, name, (info.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
}

bool IsDots(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// The entry names of an open folder, read afresh.
bool ListFolder(int folder, std::vector<std::string>& names) {
    names.clear();
    // closedir closes the descriptor it was given, so the listing works on a duplicate and the
    // caller's stays open. Duplicates share one read position, hence the rewind: without it the
    // second listing of a folder would start at the end and find nothing.
    const int copy = ::dup(folder);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return false;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsDots(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

// The folder open at fd, whose path is pathLength characters long.
bool DeleteContents(int folder, std::size_t pathLength, int depth) {
    struct stat self {};
    // Taking entries out of a folder needs write and search permission on the folder itself,
    // whatever the entries' own modes: 0555 becomes 0755.
    if (::fstat(folder, &self) == 0 && (self.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder, (self.st_mode & 07777) | S_IRWXU);
    std::vector<std::string> names;
    // Pass 1: the sub-folders.
    if (!ListFolder(folder, names))
        return false;
    for (const std::string& name : names) {
        struct stat info {};
        // An entry that cannot be examined is left to pass 2, which tells a vanished one from a
        // real error.
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
            continue;
        // The length is carried along instead of the path: in a folder of 2070 characters a name
        // of 8 gives 2079 and still fits, a name of 9 does not.
        const std::size_t length = pathLength + 1 + name.size();
        if (length > kMaxPath)
            return false;
        const int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            return false;
        const bool emptied = DeleteContents(child, length, depth + 1);
        ::close(child);
        if (!emptied || ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
            return false;
    }
    // Pass 2: the files (and links); a folder still there fails.
    if (!ListFolder(folder, names))
        return false;
    for (const std::string& name : names) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return false;
        }
        if (S_ISDIR(info.st_mode))
            return false;
        if (pathLength + 1 + name.size() > kMaxPath)
            return false;
        MakeWritable(folder, name.c_str(), info);
        if (::unlinkat(folder, name.c_str(), 0) != 0)
            return false;
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string DotExtension(std::string_view ext) {
    std::string key(ext);
    if (key.empty() || key.front() != '.')
        key.insert(key.begin(), '.');
    return key;
}

// The key's default value as text; a key without one reads as "".
bool QueryDefault(HKEY root, const std::string& key, std::string& text) {
    RegValue value;
    if (RegQueryValue(root, key, "", value)) {
        if (value.type != REG_SZ)
            return false;
        text.assign(value.data.begin(), value.data.end());
        return true;
    }
    if (!RegKeyExists(root, key))
        return false;
    text.clear();
    return true;
}

}  // namespace

bool DeleteFolderTree(const char* path, int depth, bool removeTop) {
    if (path == nullptr || path[0] == '\0')
        return true;
    std::string folder = path;
    // With a trailing slash, open would follow a link in spite of O_NOFOLLOW. "/opt/app//" becomes
    // "/opt/app", and "///" becomes "/", which is refused below.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder == "/" || folder.size() > kMaxPath)
        return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return false;  // a link or a file: not a folder to empty
    } else {
        const bool emptied = DeleteContents(fd, folder.size(), depth);
        ::close(fd);
        if (!emptied)
            return false;
    }
    // A folder that was not there passes for emptied, but rmdir fails on it, so the call then
    // succeeds only when the top was to be kept.
    if (depth > 0 || removeTop)
        return ::rmdir(folder.c_str()) == 0;
    return true;
}

LONG DeleteRegTree(HKEY root, const std::string& subKey) {
    if (subKey.empty())
        return ERROR_BADKEY;
    if (!RegKeyExists(root, subKey))
        return ERROR_FILE_NOT_FOUND;
    for (;;) {
        // The list is read again each round because deleting a child changes it; only its first
        // name is used. Each recursion goes one level down and ends at a key without sub-keys.
        const std::vector<std::string> children = RegEnumKeys(root, subKey);
        if (children.empty())
            break;
        // A child that stays would be found first again.
        if (const LONG error = DeleteRegTree(root, subKey + "\\" + children.front()); error != ERROR_SUCCESS)
            return error;
    }
    if (RegDeleteKey(root, subKey))
        return ERROR_SUCCESS;
    // A failed deletion is told apart by looking again: a key still present was refused, one that
    // is gone was no longer there to delete.
    return RegKeyExists(root, subKey) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
}

bool RestoreExtensionDefault(std::string_view progId, std::string_view ext) {
    const std::string key = DotExtension(ext);
    const std::string list = key + "\\OpenWithProgids";
    if (RegKeyExists(HKEY_CLASSES_ROOT, list))
        RegDeleteValue(HKEY_CLASSES_ROOT, list, progId);
    std::string owner;
    if (!QueryDefault(HKEY_CLASSES_ROOT, key, owner) || !EqualsNoCase(owner, progId))
        return false;  // another program's
    return RegSetString(HKEY_CLASSES_ROOT, key, "", "");
}

void UnregisterExtension(std::string_view progId, std::string_view ext) {
    // Our id leaves the type's lists whoever owns the extension.
    ReleaseDesktopMimeType(ext);
    if (!RestoreExtensionDefault(progId, ext))
        return;
    const std::string key = DotExtension(ext);
    // RestoreExtensionDefault has already taken our id out of this list, so the first named value
    // is another program's. The unnamed value is the key's own default and no ProgID.
    for (const RegValue& value : RegEnumValues(HKEY_CLASSES_ROOT, key + "\\OpenWithProgids")) {
        if (!value.name.empty()) {
            RegSetString(HKEY_CLASSES_ROOT, key, "", value.name);
            return;
        }
    }
}

LONG DeleteClsidKey(std::string_view classId) {
    if (classId.empty())
        return ERROR_SUCCESS;
    return DeleteRegTree(HKEY_CLASSES_ROOT, "CLSID\\" + std::string(classId));
}

LONG DeleteSettingsKey(HKEY root, std::string_view company, std::string_view productKey) {
    const std::string key = "SOFTWARE\\" + std::string(company) + "\\" + std::string(productKey);
    if (!RegKeyExists(root, key))
        return ERROR_FILE_NOT_FOUND;
    return DeleteRegTree(root, key);
}

LONG RemoveAddRemoveEntry(const char* title) {
    RefString name = title;
    // The installer names the key by the title's file part too; both must derive it alike or the
    // entry is not found.
    FilePart(name);
    return DeleteRegTree(
        HKEY_LOCAL_MACHINE,
        std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name.c_str());
}

bool DeleteSystemFolderFile(const char* name) {
    RefString folder;
    if (!GetSpecialFolderPath(CSIDL_SYSTEM, folder))
        return true;  // no folder to look in: nothing of ours there
    RefString file = name;
    FilePart(file);
    const std::string path = std::string(folder.c_str()) + "/" + file.c_str();
    if (path.size() > kMaxPath)
        return false;
    struct stat info {};
    // lstat looks at a link itself, so a dangling one is still found and unlinked.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;  // already gone
    MakeWritable(AT_FDCWD, path.c_str(), info);
    return ::unlink(path.c_str()) == 0;
}

void DeleteDesktopShortcut(const char* desktop, const char* linkName) {
    RefString file = linkName;
    FilePart(file);
    const std::string path = std::string(desktop) + "/" + file.c_str();
    struct stat info {};
    if (path.size() <= kMaxPath && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(path.c_str());
}
