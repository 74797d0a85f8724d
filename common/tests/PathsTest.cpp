/*
 * Checks the path string helpers on literal paths, then file lookup and temporary files against
 * real folders made by TestEnv. Most string helpers edit their argument in place, so each table
 * row works on fresh copies. The temporary file test relies on the environment's temp folder and
 * redirects TMPDIR only as its last step.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/Paths.h"
#include "platform/testing/TestEnv.h"

TEST(Paths, TakingPathsApart) {
    struct Row {
        const char *path, *stripName, *stripFolder;
    };
    // The cut falls after the last slash, so the two results joined give the path back: "/a/" and
    // "b.txt". A path ending in a slash has an empty file name, and one without a slash has an
    // empty folder.
    const Row rows[] = {
        {"/a/b.txt", "/a/", "b.txt"}, {"b.txt", "", "b.txt"}, {"/a/b/", "/a/b/", ""},
        {"/a.d/b", "/a.d/", "b"},     {"", "", ""},
    };
    for (const Row& r : rows) {
        std::string a = r.path, b = r.path;
        StripFileName(a);
        StripFolder(b);
        EXPECT_EQ(a, r.stripName) << r.path;
        EXPECT_EQ(b, r.stripFolder) << r.path;
        EXPECT_EQ(StripFolderStr(r.path), r.stripFolder);
    }
}

TEST(Paths, ChangingFolderAndExtension) {
    struct FolderRow {
        const char *path, *folder, *result;
    };
    // The separator is added only when the folder lacks one, and an empty folder gives the bare
    // name rather than "/photo.jpg".
    const FolderRow folders[] = {
        {"/x/photo.jpg", "/out", "/out/photo.jpg"},
        {"/x/photo.jpg", "/out/", "/out/photo.jpg"},
        {"/x/photo.jpg", "", "photo.jpg"},
    };
    for (const FolderRow& r : folders) {
        std::string p = r.path;
        ChangeFileFolder(p, r.folder);
        EXPECT_EQ(p, r.result);
    }
    struct ExtRow {
        const char *path, *ext, *result;
    };
    // Only the last extension is replaced, and the new one may come with or without its dot. Null
    // removes the extension together with all trailing dots, so "/d/a.." becomes "/d/a". The dot
    // in "/d.x/a" belongs to a folder and must not be taken for an extension.
    const ExtRow exts[] = {
        {"a.b.c", "txt", "a.b.txt"}, {"a.b.c", ".txt", "a.b.txt"}, {"a.b.c", nullptr, "a.b"},
        {"/d/a.", nullptr, "/d/a"},  {"/d/a..", nullptr, "/d/a"},  {"/d.x/a", "", "/d.x/a"},
        {"/d/a", "kzv", "/d/a.kzv"},
    };
    for (const ExtRow& r : exts) {
        std::string p = r.path;
        ChangeFileExtension(p, r.ext);
        EXPECT_EQ(p, r.result) << r.path << " " << (r.ext ? r.ext : "null");
    }
}

TEST(Paths, FilesFoldersAndTheProgramFolder) {
    TestEnv env;
    const auto dir = env.Dir("files");
    std::ofstream(dir / "pic.jpg") << "12345";
    std::filesystem::create_directory(dir / "sub");
    FindFileData data;
    EXPECT_TRUE(FindFileInfo((dir / "pic.jpg").string(), data));
    EXPECT_EQ(data.cFileName, "pic.jpg");
    EXPECT_EQ(data.nFileSize, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    // The pattern matches a single file here, so the name found does not depend on directory
    // order.
    EXPECT_TRUE(FindFileInfo((dir / "*.jpg").string(), data));
    EXPECT_EQ(data.cFileName, "pic.jpg");
    EXPECT_FALSE(FindFileInfo((dir / "sub").string(), data));  // a folder is not a file
    // The refused folder must not leave a directory attribute behind in data.
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(FindFileInfo((dir / "none.jpg").string(), data));
    EXPECT_TRUE(IsFolder((dir / "sub").string()));
    EXPECT_FALSE(IsFolder((dir / "pic.jpg").string()));
    EXPECT_TRUE(PathExists((dir / "pic.jpg").string()));
    EXPECT_FALSE(PathExists((dir / "none").string()));

    std::string program;
    GetProgramFolder(program);
    EXPECT_FALSE(program.empty());
    EXPECT_NE(program.back(), '/');
    EXPECT_TRUE(IsFolder(program));
}

TEST(Paths, TemporaryFilesAreNewAndPrefixed) {
    TestEnv env;
    std::string folder, a, b = "old";
    GetTempFolder(folder);
    EXPECT_EQ(folder, (env.Root() / "tmp").string() + "/");
    MakeTempFileName(a);
    MakeTempFileName(b);
    EXPECT_NE(a, b);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(StripFolderStr(a).rfind("kzt", 0), 0u);
    // The file already exists, empty, when its name is handed out.
    EXPECT_TRUE(std::filesystem::is_regular_file(a));
    EXPECT_EQ(std::filesystem::file_size(a), 0u);

    ::setenv("TMPDIR", (env.Root() / "missing").c_str(), 1);
    // b goes in non-empty, so the empty string checked below must come from the failed call.
    b = "old";
    MakeTempFileName(b);
    EXPECT_EQ(b, "");
}
