// The tests' private environment: every folder the code may write to lies in
// the test's own folder, and a variable left pointing elsewhere fails the test.
#include "platform/testing/TestEnv.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

std::string Variable(const char* name) {
    const char* value = ::getenv(name);
    return value ? value : "";
}

TEST(TestEnv, EveryFolderLiesInsideTheRootAndIsRestored) {
    const std::string oldHome = Variable("HOME");
    const std::string oldDataDirs = Variable("XDG_DATA_DIRS");
    {
        TestEnv env;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "QUORVISTA_REGISTRY"})
            EXPECT_TRUE(env.Contains(Variable(name))) << name << " = " << Variable(name);
        // Lists: ours first, the system's folders after it (its type databases stay readable).
        for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            const std::string list = Variable(name);
            EXPECT_TRUE(env.Contains(list.substr(0, list.find(':')))) << name << " = " << list;
            EXPECT_NE(list.find(':'), std::string::npos) << name;
        }
        EXPECT_EQ(env.Desktop(), std::filesystem::path(Variable("HOME")) / "Desktop");
        EXPECT_TRUE(std::filesystem::is_directory(env.Desktop()));
        EXPECT_TRUE(std::filesystem::is_directory(env.ParentFolder()));
        EXPECT_TRUE(env.Contains(env.ParentFolder()));
        // Through a link the path leaves the root.
        std::filesystem::create_directory_symlink("/", env.Root() / "out");
        EXPECT_FALSE(env.Contains(env.Root() / "out" / "etc"));
        EXPECT_FALSE(env.Contains(env.Root() / ".." / "x"));
    }
    EXPECT_EQ(Variable("HOME"), oldHome);
    EXPECT_EQ(Variable("XDG_DATA_DIRS"), oldDataDirs);
}

TEST(TestEnv, AVariableLeftOutsideTheRootFailsTheTest) {
    const auto leaveHomeOutside = [] {
        TestEnv env;
        ::setenv("HOME", "/", 1);
    };
    EXPECT_NONFATAL_FAILURE(leaveHomeOutside(), "HOME was left pointing outside");
    const auto leaveDataDirsOutside = [] {
        TestEnv env;
        ::setenv("XDG_DATA_DIRS", "/usr/share:/usr/local/share", 1);
    };
    EXPECT_NONFATAL_FAILURE(leaveDataDirsOutside(), "XDG_DATA_DIRS was left pointing outside");
    // Unset or relative values name no folder to write to.
    TestEnv env;
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
}

}  // namespace
