/*
 * Checks path splitting against a table of cases, then short path names and the temporary folder
 * against real directories below the TestEnv root.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/TestEnv.h"

TEST(PathTest, SplitPathAsTheRunTimeDoes) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/a/b/name.txt", "/a/b/", "name", ".txt"},
        {"/a/b/name.tar.gz", "/a/b/", "name.tar", ".gz"},
        {"/a.d/name", "/a.d/", "name", ""},
        {"name.", "", "name", "."},
        {".hidden", "", "", ".hidden"},
        {"/a/b/", "/a/b/", "", ""},
        {"/", "/", "", ""},
        {"", "", "", ""},
    };
    // The last dot after the last slash starts the extension, so "name.tar.gz" gives ".gz", the
    // dot in "/a.d/name" counts for nothing and ".hidden" is all extension.
    for (const Case& c : cases) {
        // The drive starts as "x" to show that SplitPath clears it and does not merely leave it
        // alone.
        std::string drive = "x", folder, name, extension;
        SplitPath(c.path, &drive, &folder, &name, &extension);
        EXPECT_EQ(drive, "") << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    std::string name;
    // Null outputs are skipped, so a caller can ask for one part.
    SplitPath("/x/y.z", nullptr, nullptr, &name, nullptr);
    EXPECT_EQ(name, "y");
}

TEST(PathTest, ShortPathsAreCanonicalPaths) {
    TestEnv env;
    namespace fs = std::filesystem;
    const fs::path real = env.Dir("real/inner");
    fs::create_directory_symlink(env.Root() / "real", env.Root() / "link");
    std::string out = "stale";
    // The path goes through a symbolic link, ".." and ".", and all three must be resolved.
    ASSERT_TRUE(GetShortPathName((env.Root() / "link/inner/../inner/.").string(), out));
    EXPECT_EQ(out, fs::canonical(real).string());
    EXPECT_FALSE(GetShortPathName((env.Root() / "missing").string(), out));
    // A failed call empties the output, so the earlier result does not linger.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(GetShortPathName("", out));

    std::string temp;
    GetTempFolder(temp);
    EXPECT_EQ(temp, (env.Root() / "tmp").string() + "/");
}
