/*
 * Splits paths by text search alone, while the temporary folder comes from the environment and
 * canonical paths from the file system.
 */
#include "platform/Path.h"

#include <cstdlib>
#include <memory>

void SplitPath(const std::string& path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    // A point in a folder name starts no extension: "/a.b/c" gives "/a.b/", "c" and "".
    if (dot == std::string::npos || dot < nameStart)
        dot = path.size();
    if (drive)
        drive->clear();
    if (folder)
        *folder = path.substr(0, nameStart);
    if (name)
        *name = path.substr(nameStart, dot - nameStart);
    if (extension)
        *extension = path.substr(dot);
}

void GetTempFolder(std::string& folder) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so back() below never sees an empty string.
    folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/')
        folder += '/';
}

bool GetShortPathName(const std::string& path, std::string& out) {
    out.clear();
    if (path.empty())
        return false;
    // Given a null buffer, realpath allocates the result with malloc, hence the free deleter.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return false;
    out = resolved.get();
    return true;
}
