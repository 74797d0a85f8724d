/*
 * Edits path strings by splitting them with SplitPath and joining the wanted parts again, and asks
 * the file system about files and folders. The editing functions work on text alone and never
 * check that a path exists. The lookups go through stat, so a symbolic link is reported as its
 * target. FindFileInfo finds a candidate, by name or by scanning a folder, and Describe turns it
 * into Win32-style attributes.
 */
#include "common/Paths.h"

#include <dirent.h>
#include <fnmatch.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

void StripFileName(std::string& path) {
    std::string drive, folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    path = drive + folder;
}

void StripFolder(std::string& path) {
    std::string name, ext;
    SplitPath(path, nullptr, nullptr, &name, &ext);
    path = name + ext;
}

std::string StripFolderStr(const std::string& path) {
    std::string s = path;
    StripFolder(s);
    return s;
}

// With /a/b.txt, the folder /c or /c/ gives /c/b.txt; an empty folder gives the bare b.txt, not
// /b.txt.
void ChangeFileFolder(std::string& path, const std::string& folder) {
    std::string name, ext;
    SplitPath(path, nullptr, nullptr, &name, &ext);
    std::string result = folder;
    if (!result.empty() && result.back() != '/')
        result += '/';
    path = result + name + ext;
}

void ChangeFileExtension(std::string& path, const char* extension) {
    std::string drive, folder, name;
    SplitPath(path, &drive, &folder, &name, nullptr);
    std::string result = drive + folder + name;
    // An empty extension differs from null: both drop the old extension, but only null also
    // removes a point left at the end of the name.
    if (extension) {
        if (*extension && *extension != '.')
            result += '.';
        result += extension;
    } else if (!result.empty() && result.back() == '.') {
        result.pop_back();
    }
    path = result;
}

void GetProgramFolder(std::string& folder) {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    // readlink writes no terminating zero, so the string is built from the returned length. On
    // failure it stays empty, and so does the folder.
    std::string exe = n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
    StripFileName(exe);
    if (!exe.empty() && exe.back() == '/')
        exe.pop_back();
    folder = exe;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

namespace {
// Leaves data untouched when stat fails, for instance on a dangling link.
bool Describe(const std::string& path, const std::string& name, FindFileData& data) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    data.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    // Asks whether this process may write, not what the mode bits say, so the same file can be
    // read-only for one user and not for another.
    if (::access(path.c_str(), W_OK) != 0)
        data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.')
        data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // The normal attribute stands alone: it is set only when no other one applies.
    if (data.dwFileAttributes == 0)
        data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    data.nFileSize = static_cast<std::uint64_t>(st.st_size);
    data.ftLastWriteTime = st.st_mtime;
    data.cFileName = name;
    return true;
}
}  // namespace

bool FindFileInfo(const std::string& path, FindFileData& data) {
    // Reset first, so a failed lookup leaves an empty record marked normal instead of old values.
    data = FindFileData();
    data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    std::string folder, name, ext;
    SplitPath(path, nullptr, &folder, &name, &ext);
    const std::string pattern = name + ext;
    FindFileData found;
    bool ok = false;
    if (pattern.find_first_of("*?") == std::string::npos) {
        // A path ending in "/" has no name part and fails here.
        ok = !pattern.empty() && Describe(path, pattern, found);
    } else if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string entry = e->d_name;
            // FNM_PERIOD keeps a wildcard from matching a leading point: *.txt skips .a.txt, while
            // .*.txt finds it. Entries come in the order readdir gives, which is not sorted.
            if (entry == "." || entry == ".." || ::fnmatch(pattern.c_str(), entry.c_str(), FNM_PERIOD) != 0)
                continue;
            ok = Describe(folder + entry, entry, found);
            if (ok)
                break;
        }
        ::closedir(dir);
    }
    if (!ok || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    data = found;
    return true;
}

void MakeTempFileName(std::string& path) {
    path.clear();
    std::string folder;
    GetTempFolder(folder);
    std::string name = folder + "kztXXXXXX.tmp";
    // The 4 is the length of ".tmp", which mkstemps keeps while replacing the six X in place;
    // change both together. The file is created at once, which reserves the name, and it stays on
    // disk after the descriptor is closed.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return;
    ::close(fd);
    path = name;
}
