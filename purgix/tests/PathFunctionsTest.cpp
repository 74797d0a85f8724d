/*
 * Checks path helpers that edit a RefString in place, file operations on real folders, and the
 * size and rectangle arithmetic of Geometry.h. The string and geometry tests run tables of inputs
 * with expected results. The file tests work in a temporary folder and look at the disk
 * afterwards, so they cover what a call leaves behind as well as what it returns.
 */
#include "purgix/PathFunctions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/testing/TestEnv.h"
#include "purgix/Geometry.h"

namespace fs = std::filesystem;

TEST(PathFunctionsTest, JoinPath) {
    // The name is replaced by the joined path. A slash is added only if neither side brings one,
    // and two that meet become one: "/x" in "/dir/" gives "/dir/x". Further slashes in the name
    // stay, as "//x" shows, and an empty folder still yields a leading slash.
    struct Case {
        const char* name;
        const char* folder;
        const char* expected;
    } cases[] = {
        {"x", "/dir", "/dir/x"},    {"/x", "/dir/", "/dir/x"}, {"", "/dir", "/dir/"},
        {"//x", "/dir", "/dir//x"}, {"a/b", "/", "/a/b"},      {"x", "", "/x"},
    };
    for (const Case& c : cases) {
        RefString name(c.name);
        EXPECT_TRUE(JoinPath(name, c.folder)) << c.name << " in " << c.folder;
        EXPECT_STREQ(name, c.expected);
    }
    RefString name("x");
    EXPECT_FALSE(JoinPath(name, nullptr));
    EXPECT_STREQ(name, "x");
    // 2079 characters fit; 2080 do not, and the name stays as it was.
    const std::string folder(2077, 'f');
    EXPECT_TRUE(JoinPath(name, folder.c_str()));
    EXPECT_EQ(name.GetLength(), 2079);
    RefString longer("xy");
    EXPECT_FALSE(JoinPath(longer, folder.c_str()));
    EXPECT_STREQ(longer, "xy");
}

TEST(PathFunctionsTest, FolderNameAndExtension) {
    // Everything up to the last slash counts as the folder, so a path ending in a slash has an
    // empty file part. Unlike in JoinPath, an empty folder adds no slash here.
    struct Case {
        const char* path;
        const char* folder;
        const char* replaced;
        const char* filePart;
    } cases[] = {
        {"/a/b/name.txt", "/c", "/c/name.txt", "name.txt"},
        {"/a/b/name.txt", "/c/", "/c/name.txt", "name.txt"},
        {"name", "", "name", "name"},
        {"/a.d/name", "x", "x/name", "name"},
        {"/a/", "/c", "/c/", ""},
    };
    for (const Case& c : cases) {
        RefString path(c.path);
        ReplaceFolder(path, c.folder);
        EXPECT_STREQ(path, c.replaced) << c.path;
        // ReplaceFolder has changed the string, so the original path is restored for FilePart.
        path = c.path;
        FilePart(path);
        EXPECT_STREQ(path, c.filePart) << c.path;
    }

    // The dot in the given extension is optional, and null or empty text removes the old
    // extension. All trailing dots go, so "/a/name.." becomes "/a/name". A dot in a folder name
    // does not start an extension: "/a.b/name" only gains one.
    struct ExtensionCase {
        const char* path;
        const char* extension;
        const char* expected;
    } extensions[] = {
        {"/a/link", ".lnk", "/a/link.lnk"},    {"/a/link", "lnk", "/a/link.lnk"},
        {"/a/name.txt", "lnk", "/a/name.lnk"}, {"/a/name.txt", "", "/a/name"},
        {"/a/name.txt", nullptr, "/a/name"},   {"/a/name..", nullptr, "/a/name"},
        {"/a.b/name", ".c", "/a.b/name.c"},
    };
    for (const ExtensionCase& c : extensions) {
        RefString path(c.path);
        SetExtension(path, c.extension);
        EXPECT_STREQ(path, c.expected) << c.path << " " << (c.extension ? c.extension : "null");
    }
}

TEST(PathFunctionsTest, RegistryGuids) {
    // The accepted form is 38 characters long: two braces, 32 hex digits in either case and
    // hyphens at four fixed places. The rejected rows cover missing braces, extra text, a wrong or
    // absent hyphen, a letter beyond F, and empty or null text.
    struct Case {
        const char* text;
        bool guid;
    } cases[] = {
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA}", true},
        {"{6b29fc40-ca47-1067-b31d-00dd010662da}", true},
        {"6B29FC40-CA47-1067-B31D-00DD010662DA", false},
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA", false},
        {"{6B29FC40-CA47-1067-B31D-00DD010662DA}x", false},
        {"{6B29FC40-CA47-1067-B31D_00DD010662DA}", false},
        {"{6B29FC4G-CA47-1067-B31D-00DD010662DA}", false},
        {"{6B29FC40CCA47-1067-B31D-00DD010662DA}", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRegistryGuid(c.text), c.guid) << (c.text ? c.text : "null");
}

using PathFilesTest = TempFolderTest;

TEST_F(PathFilesTest, ShortPathsAreCanonical) {
    fs::create_directories(Path("real/inner"));
    fs::create_directory_symlink(Path("real"), Path("link"));
    // The expected path is made canonical too, because the temporary folder may itself lie behind
    // a link.
    const std::string canonical = fs::canonical(Path("real/inner")).string();
    RefString out;
    GetShortPath(out, (Path("link").string() + "/./inner/../inner").c_str());
    EXPECT_EQ(std::string(out.c_str()), canonical);
    // A path that does not exist is its own short form.
    const std::string missing = Path("gone/x").string();
    GetShortPath(out, missing.c_str());
    EXPECT_EQ(std::string(out.c_str()), missing);
}

TEST_F(PathFilesTest, EnsureFolder) {
    const std::string folder = Path("new").string();
    EXPECT_TRUE(EnsureFolder(folder.c_str()));
    EXPECT_TRUE(fs::is_directory(folder));
    // An existing folder counts as success, so repeated calls are fine. A plain file of that name
    // does not, and its contents must survive.
    EXPECT_TRUE(EnsureFolder(folder.c_str()));
    WriteText(Path("file"), "x");
    EXPECT_FALSE(EnsureFolder(Path("file").c_str()));
    EXPECT_EQ(ReadText(Path("file")), "x");
    EXPECT_FALSE(EnsureFolder(Path("no/such").c_str()));  // one level only
    EXPECT_FALSE(fs::exists(Path("no")));
}

TEST_F(PathFilesTest, CopyFileOverReplacesByRename) {
    WriteText(Path("source"), "new contents");
    ::chmod(Path("source").c_str(), 0750);
    // A read-only target is replaced like any other.
    WriteText(Path("target"), "old");
    ::chmod(Path("target").c_str(), 0444);
    ASSERT_TRUE(CopyFileOver(Path("source").c_str(), Path("target").c_str(), false));
    EXPECT_EQ(ReadText(Path("target")), "new contents");
    // Permissions come from the source, 0750, and not from the 0444 of the replaced target. The
    // modification time is carried over as well.
    EXPECT_EQ(fs::status(Path("target")).permissions() & fs::perms::all, fs::perms(0750));
    EXPECT_EQ(fs::last_write_time(Path("target")), fs::last_write_time(Path("source")));

    // A link at the target is replaced; the file it points at stays as it was.
    WriteText(Path("precious"), "keep me");
    fs::create_symlink(Path("precious"), Path("link"));
    ASSERT_TRUE(CopyFileOver(Path("source").c_str(), Path("link").c_str(), false));
    EXPECT_FALSE(fs::is_symlink(Path("link")));
    EXPECT_EQ(ReadText(Path("link")), "new contents");
    EXPECT_EQ(ReadText(Path("precious")), "keep me");

    // Failures leave nothing behind.
    const std::size_t entries = EntryCount();
    EXPECT_FALSE(CopyFileOver(Path("missing").c_str(), Path("target").c_str(), false));
    EXPECT_FALSE(CopyFileOver(Path("source").c_str(), Path("nofolder/target").c_str(), false));
    // A folder is not accepted as the source.
    EXPECT_FALSE(CopyFileOver(dir_.c_str(), Path("target").c_str(), false));
    EXPECT_EQ(EntryCount(), entries);
    EXPECT_EQ(ReadText(Path("target")), "new contents");
}

TEST(GeometryTest, FitSize) {
    // FitSize scales up or down to the largest size within the box that keeps the proportions: 640
    // x 480 in 164 x 314 is limited by width, giving 480 * 164 / 640 = 123. A side never drops to
    // 0, so 1000 x 1 in 10 x 10 becomes 10 x 1. FitIfLarger only shrinks, and returns whether it
    // did.
    struct Case {
        int width, height, maxWidth, maxHeight;
        int fitWidth, fitHeight;
        bool larger;  // FitIfLarger changes it
    } cases[] = {
        {100, 50, 200, 200, 200, 100, false}, {50, 100, 200, 200, 100, 200, false},
        {1000, 1, 10, 10, 10, 1, true},       {400, 300, 200, 200, 200, 150, true},
        {300, 400, 200, 200, 150, 200, true}, {3, 1, 100, 10, 30, 10, false},
        {640, 480, 164, 314, 164, 123, true}, {1, 1000, 10, 10, 1, 10, true},
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        FitSize(w, h, c.maxWidth, c.maxHeight);
        EXPECT_EQ(w, c.fitWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.fitHeight) << c.width << "x" << c.height;
        // FitSize has overwritten both values, so the second function needs them reset.
        w = c.width, h = c.height;
        EXPECT_EQ(FitIfLarger(w, h, c.maxWidth, c.maxHeight), c.larger);
        EXPECT_EQ(w, c.larger ? c.fitWidth : c.width);
        EXPECT_EQ(h, c.larger ? c.fitHeight : c.height);
    }
    // No aspect ratio to keep: unchanged.
    for (auto [w0, h0, mw, mh] : {std::array{0, 5, 10, 10}, {5, 0, 10, 10}, {5, 5, 0, 10}, {-1, 5, 10, 10}}) {
        int w = w0, h = h0;
        FitSize(w, h, mw, mh);
        EXPECT_EQ(w, w0);
        EXPECT_EQ(h, h0);
    }
}

TEST(GeometryTest, Rectangles) {
    RECT r{-5, -2, 50, 60};
    ClipRectToSize(r, SIZE{20, 30});
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array<LONG, 4>{0, 0, 20, 30}));
    r = RECT{3, 4, 10, 10};
    // With a negative width the right edge stops at the left edge, 3, instead of going to -1, so
    // the rectangle is empty but not inverted.
    ClipRectToSize(r, SIZE{-1, 100});
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array<LONG, 4>{3, 4, 3, 10}));
    const RECT made = RectFromOriginAndSize(2, 3, 4, 5);
    EXPECT_EQ((std::array{made.left, made.top, made.right, made.bottom}), (std::array<LONG, 4>{2, 3, 6, 8}));
    EXPECT_TRUE(SizeIsEmpty(SIZE{0, 0}));
    // Only 0 x 0 counts as empty; one zero side is not enough.
    EXPECT_FALSE(SizeIsEmpty(SIZE{0, 1}));
    EXPECT_TRUE(PointEquals(POINT{1, 2}, POINT{1, 2}));
    EXPECT_FALSE(PointEquals(POINT{1, 2}, POINT{2, 1}));
}

TEST_F(PathFilesTest, RunProgramStartsTheFileInItsFolder) {
    // The script leaves a mark in its working folder.
    WriteText(Path("mark.sh"), "#!/bin/sh\necho ran > ran.txt\n");
    fs::permissions(Path("mark.sh"), fs::perms::owner_all);
    // Only the file name of the given path is used; the program is looked up in the folder passed
    // last. The script writes to a relative path, so finding ran.txt there proves the working
    // folder too.
    RunProgram(nullptr, "/some/other/folder/mark.sh", (dir_.string() + "/").c_str());
    // The script may still be running when the call returns, so the loop waits up to 200 * 25 ms =
    // 5 seconds. It compares the contents because the shell creates the file before echo fills it.
    for (int i = 0; i < 200 && ReadText(Path("ran.txt")) != "ran\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(ReadText(Path("ran.txt")), "ran\n");
}
