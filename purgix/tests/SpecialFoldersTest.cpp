// Where the shell folders are on the desktop: the XDG variables, their
// defaults, user-dirs.dirs, and the folders the desktop does not have.
#include "purgix/SpecialFolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/TestEnv.h"

namespace {

std::string Folder(int csidl) {
    RefString path("old");
    if (!GetSpecialFolderPath(csidl, path)) {
        EXPECT_TRUE(path.IsEmpty()) << csidl;
        return "<none>";
    }
    return path.c_str();
}

TEST(SpecialFolders, FollowTheDesktopsVariables) {
    TestEnv env;
    const std::string root = env.Root().string();
    const struct {
        int csidl;
        std::string folder;
    } rows[] = {
        {CSIDL_PROGRAMS, root + "/data/applications"},
        {CSIDL_COMMON_PROGRAMS, root + "/system/share/applications"},
        {CSIDL_DESKTOPDIRECTORY, env.Desktop().string()},
        {CSIDL_COMMON_DESKTOPDIRECTORY, "<none>"},
        {CSIDL_SYSTEM, root + "/data/quorvista/system"},
        {0x0005, "<none>"},  // a folder the desktop has no counterpart of
    };
    for (const auto& row : rows)
        EXPECT_EQ(Folder(row.csidl), row.folder) << row.csidl;
}

TEST(SpecialFolders, UnsetOrRelativeVariablesTakeTheirDefaults) {
    TestEnv env;
    const std::string home = env.Root().string() + "/home";
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Folder(CSIDL_PROGRAMS), home + "/.local/share/applications");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    // A relative value counts as unset, so the base is the same .local/share as with no variable
    // at all.
    EXPECT_EQ(Folder(CSIDL_SYSTEM), home + "/.local/share/quorvista/system");
    ::setenv("XDG_DATA_DIRS", "relative:/first/share/:/second", 1);
    // The first absolute entry of the list decides: "relative" is skipped, "/first/share/" loses
    // its trailing slash, and "/second" plays no part.
    EXPECT_EQ(Folder(CSIDL_COMMON_PROGRAMS), "/first/share/applications");
    ::setenv("XDG_DATA_DIRS", "", 1);
    EXPECT_EQ(Folder(CSIDL_COMMON_PROGRAMS), "/usr/local/share/applications");
    ::setenv("XDG_DATA_DIRS", (env.Root() / "system/share").c_str(), 1);
    // Without a home nothing below it can be found.
    ::unsetenv("HOME");
    EXPECT_EQ(Folder(CSIDL_PROGRAMS), "<none>");
    EXPECT_EQ(Folder(CSIDL_DESKTOPDIRECTORY), "<none>");
}

TEST(SpecialFolders, TheDesktopComesFromUserDirs) {
    TestEnv env;
    const std::string home = env.Root().string() + "/home";
    const std::filesystem::path dirs = env.Dir("config") / "user-dirs.dirs";
    // Leading blanks are allowed, $HOME is expanded, a backslash before a quote is dropped, and so
    // is a trailing slash: the second row's value ends as /srv/My "Desk".
    const struct {
        const char* line;
        std::string desktop;
    } rows[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"", home + "/Bureau"},
        {"  XDG_DESKTOP_DIR=\"/srv/My \\\"Desk\\\"/\"", "/srv/My \"Desk\""},
        {"XDG_DESKTOP_DIR=\"$HOME\"", home},
        // Malformed or relative lines are passed over: the default stands.
        {"XDG_DESKTOP_DIR=relative", home + "/Desktop"},
        {"XDG_DESKTOP_DIR=\"desk\"", home + "/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/open", home + "/Desktop"},
        {"# XDG_DESKTOP_DIR=\"/commented\"", home + "/Desktop"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", home + "/Desktop"},
    };
    for (const auto& row : rows) {
        // Opening the stream truncates the file, so no row sees the line before it. The temporary
        // closes at the end of the statement, which puts the text on disk before the lookup. The
        // rows also require the lookup to read the file afresh each time.
        std::ofstream(dirs) << "# written by the test\n" << row.line << "\n";
        EXPECT_EQ(Folder(CSIDL_DESKTOPDIRECTORY), row.desktop) << row.line;
    }
}

}  // namespace
