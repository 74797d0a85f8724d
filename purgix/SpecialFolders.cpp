/*
 * Turns a folder number into a path, using environment variables and, for the desktop, the
 * user-dirs.dirs file. Inside, an empty string means not found: the helpers return it, their
 * callers test it before adding a tail, and GetSpecialFolderPath turns it into false. Without
 * those tests a missing base would yield a path directly under the root.
 */
#include "purgix/SpecialFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaxPath = 2079;

// An absolute path from the variable, or empty.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string WithoutTrailingSlashes(std::string path) {
    // Stops at one character so that the root stays "/"; "/usr//" becomes "/usr".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// base + tail, where tail starts with '/' and base may be the root itself.
std::string Below(const std::string& base, const char* tail) {
    // The root is dropped because the tail brings its own slash: "/" and "/.config" give
    // "/.config", not "//.config".
    return (base == "/" ? std::string() : base) + tail;
}

// $XDG_<kind>_HOME, else $HOME + the default; empty when neither is absolute.
std::string BaseFolder(const char* variable, const char* underHome) {
    std::string folder = AbsoluteVariable(variable);
    // HOME matters only when the variable itself gives nothing, so an absolute variable works even
    // without HOME.
    if (folder.empty()) {
        const std::string home = AbsoluteVariable("HOME");
        if (home.empty())
            return {};
        folder = Below(WithoutTrailingSlashes(home), underHome);
    }
    return WithoutTrailingSlashes(folder);
}

std::string FirstDataDir() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    // A variable that is set but empty counts as unset.
    const std::string_view list =
        value != nullptr && value[0] != '\0' ? value : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // Takes the first absolute item and passes over empty and relative ones: "share::/opt/share/"
    // gives "/opt/share". After the last item start is size + 1, which ends the loop.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view dir = list.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/')
            return WithoutTrailingSlashes(std::string(dir));
        start = end + 1;
    }
    return {};
}

// XDG_DESKTOP_DIR="..." of user-dirs.dirs: "$HOME/..." or an absolute path,
// with shell escapes; empty when the file or the line is missing or malformed.
std::string UserDirsDesktop(const std::string& configHome, const std::string& home) {
    if (configHome.empty())
        return {};
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        std::size_t at = line.find_first_not_of(" \t");
        // The name must follow the blanks directly and touch its '='; 16 is the length of that
        // text, skipped below.
        if (at == std::string::npos || line.compare(at, 16, "XDG_DESKTOP_DIR=") != 0)
            continue;
        at += 16;
        if (at >= line.size() || line[at] != '"')
            continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = at + 1; i < line.size(); ++i) {
            // A backslash makes the next character literal, so \" does not end the value. One at
            // the very end of the line is kept as it is.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // A bad line is skipped without touching what an earlier line found.
        if (!closed)
            continue;
        // The slash in the test keeps a name such as $HOMEDIR from matching; such a value then
        // fails the absolute path test below.
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty())
                continue;
            // Cuts the five characters of "$HOME", leaving a tail that starts with '/' as Below
            // needs, or nothing.
            const std::string rest = value.substr(5);
            value = rest.empty() ? home : Below(home, rest.c_str());
        }
        if (value.empty() || value.front() != '/')
            continue;
        found = WithoutTrailingSlashes(value);  // the last valid line wins, as when the shell reads it
    }
    return found;
}

}  // namespace

bool GetSpecialFolderPath(int csidl, RefString& path) {
    // Emptied first, so every failure leaves the caller an empty path.
    path = "";
    std::string folder;
    switch (csidl) {
        case CSIDL_PROGRAMS: {
            const std::string data = BaseFolder("XDG_DATA_HOME", "/.local/share");
            if (!data.empty())
                folder = Below(data, "/applications");
            break;
        }
        case CSIDL_COMMON_PROGRAMS: {
            const std::string data = FirstDataDir();
            if (!data.empty())
                folder = Below(data, "/applications");
            break;
        }
        case CSIDL_DESKTOPDIRECTORY: {
            const std::string home = WithoutTrailingSlashes(AbsoluteVariable("HOME"));
            // HOME may be empty here: the file can still give an absolute path of its own. Only
            // the fallback needs HOME.
            folder = UserDirsDesktop(BaseFolder("XDG_CONFIG_HOME", "/.config"), home);
            if (folder.empty() && !home.empty())
                folder = Below(home, "/Desktop");
            break;
        }
        case CSIDL_SYSTEM: {
            const std::string data = BaseFolder("XDG_DATA_HOME", "/.local/share");
            if (!data.empty())
                folder = Below(data, "/quorvista/system");
            break;
        }
        default:
            break;
    }
    // Numbers with no case above arrive here with an empty folder and fail too.
    if (folder.empty() || folder.size() > kMaxPath)
        return false;
    path = folder.c_str();
    return true;
}
