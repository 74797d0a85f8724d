/*
 * Paths and item-id lists are turned into each other here, and files are described, linked,
 * renamed and moved to the trash. ParseShellPath splits a path into components and BuildItemIdList
 * packs them into one zeroed block; Components unpacks them again for GetPathFromItemIdList and
 * GetShellDisplayName. The list functions walk with NextItemId and depend on ItemSize giving 0 at
 * the end. The file operations at the end keep no state but the counter in CreateShortcut, and
 * report failure by their result.
 */
#include "common/Shell.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QString>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Paths.h"

namespace {

// A corrupt count below 2 ends the list like the terminator does.
WORD ItemSize(LPCITEMIDLIST item) {
    return item->mkid.cb < 2 ? 0 : item->mkid.cb;
}

// An empty item (count 2) stands for the root and adds no component, so a
// list starting with it still names an absolute path ("/etc", not "//etc").
std::vector<std::string> Components(LPCITEMIDLIST list) {
    std::vector<std::string> parts;
    for (LPCITEMIDLIST item = list; item && ItemSize(item); item = NextItemId(item)) {
        // The payload carries no terminating zero, so its length comes from the count: "etc" is
        // stored with count 5 and read back as 5 - 2 = 3 bytes.
        if (ItemSize(item) > 2)
            parts.emplace_back(reinterpret_cast<const char*>(item->mkid.abID), ItemSize(item) - 2u);
    }
    return parts;
}

}  // namespace

// Two passes: the first checks the lengths and adds them up, the second writes. "usr" and "lib"
// take 5 + 5 bytes plus 2 for the terminator, 12 in all. No parts give a block of two zero bytes,
// the list for "/".
LPITEMIDLIST BuildItemIdList(const std::vector<std::string>& parts) {
    std::size_t total = 2;
    for (const std::string& p : parts) {
        // The count is 16 bits wide and includes its own two bytes, so a payload can have at most
        // 65533 bytes. This test keeps the cast to WORD below from cutting the value.
        if (p.size() + 2 > 0xFFFF)
            return nullptr;
        total += p.size() + 2;
    }
    auto* block = static_cast<BYTE*>(ShellAlloc(total));
    if (!block)
        return nullptr;
    BYTE* at = block;
    for (const std::string& p : parts) {
        const WORD cb = static_cast<WORD>(p.size() + 2);
        // Copied bytewise because an item after an odd-length payload starts at an odd address.
        std::memcpy(at, &cb, 2);
        std::memcpy(at + 2, p.data(), p.size());
        at += cb;
    }
    return reinterpret_cast<LPITEMIDLIST>(block);  // the terminator is already zero
}

void* ShellAlloc(std::size_t bytes) {
    // At least one byte is requested, so a null result means failure even for a size of 0. The
    // list builders count on the zero fill for their terminators.
    return std::calloc(bytes ? bytes : 1, 1);
}

void ShellFree(void* block) {
    std::free(block);
}

LPCITEMIDLIST NextItemId(LPCITEMIDLIST item) {
    if (!item || ItemSize(item) == 0)
        return nullptr;
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(item) + ItemSize(item));
}

UINT ItemIdListSize(LPCITEMIDLIST list) {
    if (!list)
        return 0;
    // Starts with the two bytes of the terminator, so an empty list has size 2 and the result is
    // the number of bytes to allocate for a full copy.
    UINT size = 2;
    for (LPCITEMIDLIST item = list; ItemSize(item); item = NextItemId(item))
        size += ItemSize(item);
    return size;
}

LPITEMIDLIST CopyItemId(LPCITEMIDLIST list) {
    if (!list)
        return nullptr;
    // For an empty list cb is 0 and nothing is copied; the zeroed two-byte block is then itself an
    // empty list.
    const WORD cb = ItemSize(list);
    auto* block = static_cast<BYTE*>(ShellAlloc(cb + 2u));
    if (block && cb)
        std::memcpy(block, list, cb);
    return reinterpret_cast<LPITEMIDLIST>(block);
}

LPITEMIDLIST ConcatItemIds(LPCITEMIDLIST first, LPCITEMIDLIST second) {
    if (!second)
        return nullptr;
    // The terminator of the first list is left out, otherwise the result would end right after its
    // items. With "usr" (7 bytes) and "lib" (7 bytes), a is 5, b is 7 and the new block has 12
    // bytes.
    const UINT a = first ? ItemIdListSize(first) - 2 : 0;
    const UINT b = ItemIdListSize(second);
    auto* block = static_cast<BYTE*>(ShellAlloc(a + b));
    if (!block)
        return nullptr;
    if (a)
        std::memcpy(block, first, a);
    std::memcpy(block + a, second, b - 2);  // the last two bytes stay zero
    return reinterpret_cast<LPITEMIDLIST>(block);
}

LPITEMIDLIST ParseShellPath(const std::string& path, DWORD* attributes, DWORD* eaten) {
    if (path.empty() || path[0] != '/')
        return nullptr;
    // stat follows symbolic links, so a link whose target is gone counts as not existing, and the
    // attributes below describe the target.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return nullptr;
    std::vector<std::string> parts;
    // Iterating a normalised path yields the root "/" first and an empty part after a trailing
    // slash; neither is a component. "/usr/./lib/" leaves "usr" and "lib".
    for (const auto& part : std::filesystem::path(path).lexically_normal()) {
        const std::string s = part.string();
        if (!s.empty() && s != "/")
            parts.push_back(s);
    }
    LPITEMIDLIST list = BuildItemIdList(parts);
    if (!list)
        return nullptr;
    // Counted on the text as passed in, before normalising, and in UTF-16 units: "/é" is three
    // bytes but gives 2.
    if (eaten)
        *eaten = static_cast<DWORD>(QString::fromStdString(path).size());
    if (attributes) {
        // Collects what holds for the path; the final "and" drops flags the caller did not ask for
        // and clears requested ones that do not hold.
        DWORD have = SFGAO_FILESYSTEM;
        if (S_ISDIR(st.st_mode)) {
            have |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
            std::error_code ec;
            // A folder that cannot be opened sets ec and gives an empty range, so it is reported
            // without the subfolder flag. One subfolder is enough to end the search.
            for (const auto& e : std::filesystem::directory_iterator(path, ec))
                if (e.is_directory(ec)) {
                    have |= SFGAO_HASSUBFOLDER;
                    break;
                }
        }
        if (::access(path.c_str(), W_OK) != 0)
            have |= SFGAO_READONLY;
        *attributes &= have;
    }
    return list;
}

bool GetPathFromItemIdList(LPCITEMIDLIST list, std::string& path) {
    if (!list)
        return false;
    std::string result;
    for (const std::string& p : Components(list))
        result += "/" + p;
    // Every component brings its own leading slash, so only the empty list needs "/" supplied
    // here.
    path = result.empty() ? "/" : result;
    return true;
}

bool GetShellDisplayName(const std::string& folder, LPCITEMIDLIST item, DWORD flags, std::string& name) {
    if (!item)
        return false;
    const std::vector<std::string> parts = Components(item);
    if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER)) {
        // The root and a trailing slash are reduced first, since each part adds its own slash.
        // Folder "/usr/" with item "lib" gives "/usr/lib", and folder "/" with the same item gives
        // "/lib".
        std::string full = folder == "/" ? "" : folder;
        if (!full.empty() && full.back() == '/')
            full.pop_back();
        for (const std::string& p : parts)
            full += "/" + p;
        name = full.empty() ? "/" : full;
    } else {
        name = parts.empty() ? "/" : parts.back();
    }
    return true;
}

bool GetShellTypeName(const std::string& path, std::string& typeName) {
    const QMimeDatabase db;
    const QString comment = db.mimeTypeForFile(QString::fromStdString(path)).comment();
    if (comment.isEmpty())
        return false;
    typeName = comment.toStdString();
    return true;
}

bool CreateShortcut(const std::string& target, const std::string& folder) {
    std::string link = "Shortcut to " + StripFolderStr(target) + ".lnk";
    ChangeFileFolder(link, folder);
    std::error_code ec;
    // A relative target would be looked up from the folder of the link, not from the working
    // directory, so the link stores an absolute one.
    const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
    if (ec)
        return false;
    // The process id keeps temporary names of different processes apart, the atomic counter those
    // of calls within one process, also from several threads.
    static std::atomic<unsigned> counter{0};
    const std::string temp = link + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    // symlink refuses a name that exists, whereas rename replaces it. Linking under a temporary
    // name in the same folder and renaming over the old link means the old one stays until the new
    // one is ready.
    if (::symlink(absolute.c_str(), temp.c_str()) != 0)
        return false;
    if (std::rename(temp.c_str(), link.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ShellRenameFile(QWidget*, const std::string& newPath, const std::string& oldPath) {
    if (newPath.empty() || oldPath.empty())
        return false;
    // With RENAME_NOREPLACE the kernel tests for the new name and renames in one step, so a file
    // appearing at that moment is not overwritten.
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two codes mean that the call or its flag is not supported. Others, such as EEXIST
    // for a taken name, are real failures and must not reach the plain rename, which replaces
    // files.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace flag: test, then rename.
    struct stat st {};
    // lstat does not follow links, so even a link with a missing target counts as a taken name.
    if (::lstat(newPath.c_str(), &st) == 0)
        return false;
    return std::rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool ShellDeleteFile(QWidget*, const std::string& path) {
    if (path.empty())
        return false;
    // Without an existing data folder the trash cannot be set up and the file
    // would land in a "files" folder below the working directory instead.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    std::error_code ec;
    // An existing folder is no error here; ec is set only when the folder cannot be made.
    std::filesystem::create_directories(data.toStdString(), ec);
    if (data.isEmpty() || ec)
        return false;
    QString inTrash;
    if (!QFile::moveToTrash(QString::fromStdString(path), &inTrash))
        return false;
    // An absolute location is the sign that the file reached a proper trash folder. With any other
    // result the move is reversed and reported as a failure.
    if (!inTrash.startsWith(u'/')) {
        std::rename(inTrash.toStdString().c_str(), path.c_str());  // put it back
        return false;
    }
    return true;
}
