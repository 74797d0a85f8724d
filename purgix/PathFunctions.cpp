/*
 * Edits path strings and carries out the few file operations that go with them. The path functions
 * split a path, build the result in a separate string and assign it at the end, so the argument
 * can be read until then. Copying goes through descriptors with retrying read and write loops and
 * ends in a rename. Starting a program reuses the folder replacement to find the file, and the
 * GUID check stands alone.
 */
#include "purgix/PathFunctions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Path.h"

namespace {

// Callers pass null for the parts they do not need.
void Split(const RefString& path, std::string* folder, std::string* name, std::string* extension) {
    SplitPath(path.c_str(), nullptr, folder, name, extension);
}

// Writes all n bytes; false on an error.
bool WriteAll(int fd, const char* bytes, std::size_t n) {
    // write may accept fewer bytes than asked, so the loop advances by what was taken. An
    // interrupted call is simply repeated.
    while (n != 0) {
        const ssize_t done = ::write(fd, bytes, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += done;
        n -= std::size_t(done);
    }
    return true;
}

// Copies from the current offsets until read reports the end with 0; an empty source therefore
// succeeds at once.
bool CopyContents(int in, int out) {
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(out, block, std::size_t(n)))
            return false;
    }
}

}  // namespace

// "b.txt" or "/b.txt" with folder "/a" both give "/a/b.txt". An empty folder counts as the root,
// giving "/b.txt".
bool JoinPath(RefString& name, const char* folder) {
    if (folder == nullptr)
        return false;
    std::string result = folder;
    if (result.empty() || result.back() != '/')
        result += '/';
    const char* rest = name.c_str();
    if (*rest == '/')
        ++rest;
    result += rest;
    // The limit leaves room for a terminating NUL: 2079 characters pass, 2080 do not.
    if (result.size() >= std::size_t(kMaxPathChars))
        return false;
    name = result.c_str();
    return true;
}

// Unlike JoinPath, this drops the path's old folder, adds no "/" for an empty folder and checks no
// length.
void ReplaceFolder(RefString& path, const char* folder) {
    std::string name, extension;
    Split(path, nullptr, &name, &extension);
    std::string result = folder != nullptr ? folder : "";
    if (!result.empty() && result.back() != '/')
        result += '/';
    path = (result + name + extension).c_str();
}

void FilePart(RefString& path) {
    std::string name, extension;
    Split(path, nullptr, &name, &extension);
    path = (name + extension).c_str();
}

// "/a/b.txt" with "jpg" or ".jpg" becomes "/a/b.jpg"; with an empty extension it becomes "/a/b".
void SetExtension(RefString& path, const char* extension) {
    std::string folder, name;
    Split(path, &folder, &name, nullptr);
    std::string result = folder + name;
    if (extension != nullptr) {
        if (*extension != '\0' && *extension != '.')
            result += '.';
        result += extension;
    } else if (!result.empty() && result.back() == '.') {
        result.pop_back();
    }
    path = result.c_str();
}

void GetShortPath(RefString& out, const char* path) {
    std::string shortPath;
    if (path != nullptr && GetShortPathName(path, shortPath) && shortPath.size() < std::size_t(kMaxPathChars))
        out = shortPath.c_str();
    else
        out = path;
}

bool EnsureFolder(const char* path) {
    if (path == nullptr || *path == '\0')
        return false;
    struct stat st {};
    // Creates only the last level, so the parent must exist. The mode is narrowed by the process's
    // umask.
    if (::stat(path, &st) != 0)
        return ::mkdir(path, 0777) == 0;
    return S_ISDIR(st.st_mode);
}

bool CopyFileOver(const char* source, const char* target, bool touch) {
    if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0')
        return false;
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    // Only regular files are copied. Checking the open descriptor, not the path, ensures that the
    // file examined is the one read.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    std::string folder;
    SplitPath(target, nullptr, &folder, nullptr, nullptr);
    // The temporary file has to be in the target's folder because rename cannot cross file
    // systems. mkostemp replaces the six X characters in place, so temp then holds the real name.
    std::string temp = folder + ".purgixXXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // mkostemp creates the file for its owner only, so the source's mode is applied explicitly.
    bool ok = CopyContents(in, out) && ::fchmod(out, st.st_mode & 07777) == 0;
    if (ok && !touch) {
        // Set after the contents, because writing would update the modification time again.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ok = ::futimens(out, times) == 0;
    }
    // Syncing before the rename keeps the target name from pointing at contents that have not
    // reached the disk.
    ok = ok && ::fsync(out) == 0;
    // close stands first so that it runs even after a failure; its own error also stops the
    // rename.
    ok = (::close(out) == 0) && ok;
    ::close(in);
    // rename replaces whatever stands at the target, a link included, in one step.
    ok = ok && ::rename(temp.c_str(), target) == 0;
    // Removes the temporary file after any failed step, the rename included.
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

void RunProgram(QWidget* /*window*/, const char* file, const char* folder) {
    RefString path(file);
    ReplaceFolder(path, folder);
    std::string working = folder != nullptr ? folder : "";
    // The length test keeps the root folder "/" intact.
    if (working.size() > 1 && working.back() == '/')
        working.pop_back();
    const QString program = QString::fromUtf8(path.c_str());
    const QFileInfo info(program);
    // A file without execute permission, or a path that is not a file, goes to the desktop
    // instead.
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(program, {}, QString::fromStdString(working));
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(program));
}

bool IsRegistryGuid(const char* text) {
    if (text == nullptr || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}')
        return false;
    // The dashes at 9, 14, 19 and 24 split the 36 inner characters into groups of 8, 4, 4, 4 and
    // 12. The cast is needed because isxdigit is undefined for negative char values.
    for (int i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}
