/*
 * Exercises RelaunchFromTemp, which copies a program file into the user's private temporary folder
 * and has that copy started. Nothing is really launched and no box appears: the start callback
 * only records the paths it is given, and a message box responder stores the calls and answers OK.
 * A test passes some path as the program's own, then checks the return value, the files on disk
 * and both records. False comes back after a started copy as well as after a failure; true means
 * the path already is the copy, which may go on working.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "purgix/ui/WinMain.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class RelaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The responder captures this, so TearDown has to remove it before the fixture goes away.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        program = env.Dir("opt/Quorvista") / "Purgix";
        // Plain text will do for a program, because the start callback never executes it; the
        // tests compare these bytes with those of the copy.
        WriteFile(program, "the new program");
        fs::permissions(program, fs::perms::owner_all);
        folder = PurgixTempFolder();
    }
    void TearDown() override { SetMessageBoxResponder(nullptr); }

    // Returns what RelaunchFromTemp returns, with startWorks as the callback's answer. The paths
    // are recorded before answering, so a start that fails is recorded too.
    bool Relaunch(const fs::path& own, bool startWorks = true) {
        return RelaunchFromTemp(own, folder, [this, startWorks](const fs::path& p, const fs::path& f) {
            started.push_back(p);
            workFolders.push_back(f);
            return startWorks;
        });
    }
    // The size is asserted first because the lines after it index boxes[0]. A failed assertion
    // leaves only this helper, not the calling test.
    void ExpectOneBox(const std::string& what) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, what + "\n\n'" + folder.string() + "'");
        EXPECT_EQ(boxes[0].caption, "Uninstall Error!");
        EXPECT_EQ(boxes[0].type, MB_ICONWARNING);
        EXPECT_EQ(boxes[0].owner, nullptr);
    }

    TestEnv env;
    fs::path program;
    fs::path folder;
    std::vector<MessageBoxCall> boxes;
    std::vector<fs::path> started;
    std::vector<fs::path> workFolders;
};

TEST_F(RelaunchTest, TheFolderIsPrivateToTheUserUnderTmpdir) {
    // For user id 1000 the folder is tmp/purgix-1000 below the test's root.
    EXPECT_EQ(folder, env.Root() / "tmp" / ("purgix-" + std::to_string(::getuid())));
}

TEST_F(RelaunchTest, CopiesItselfIntoAPrivateFolderAndStartsTheCopy) {
    EXPECT_FALSE(Relaunch(program));
    const fs::path copy = folder / "Purgix";
    EXPECT_EQ(ReadFile(copy), "the new program");
    struct stat info {};
    // lstat describes a link itself rather than its target, so a link in place of the folder or
    // the copy could not pass for the real thing.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(copy.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], copy);
    EXPECT_EQ(workFolders[0], folder);
    EXPECT_TRUE(boxes.empty());
    // Nothing but the copy is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(RelaunchTest, ReplacesAReadOnlyOlderCopyAndALinkWithoutWritingThroughIt) {
    fs::create_directory(folder);
    // Set explicitly, since create_directory leaves the mode to the umask, and a folder open to
    // others is refused.
    fs::permissions(folder, fs::perms::owner_all);
    WriteFile(folder / "Purgix", "an older program");
    // Mode 0500: an ordinary user cannot open this file for writing, so the new program has to
    // take its place rather than be written into it.
    fs::permissions(folder / "Purgix", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(Relaunch(program));
    EXPECT_EQ(ReadFile(folder / "Purgix"), "the new program");
    EXPECT_EQ(started.size(), 1u);

    // A link where the copy goes is replaced; what it points at stays.
    const fs::path outside = env.Dir("elsewhere") / "victim";
    WriteFile(outside, "someone's file");
    fs::remove(folder / "Purgix");
    fs::create_symlink(outside, folder / "Purgix");
    EXPECT_FALSE(Relaunch(program));
    EXPECT_FALSE(fs::is_symlink(folder / "Purgix"));
    EXPECT_EQ(ReadFile(folder / "Purgix"), "the new program");
    // Had the copy been written through the link, this file would now hold the new program.
    EXPECT_EQ(ReadFile(outside), "someone's file");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RelaunchTest, TheCopyInTheFolderGoesOnUnderAnySpellingOfItsPath) {
    ASSERT_FALSE(Relaunch(program));
    // Forgets the start that made the copy, so the empty list at the end speaks for the two calls
    // below alone.
    started.clear();
    const fs::path copy = folder / "Purgix";
    EXPECT_TRUE(Relaunch(copy));
    // Through a link to the temporary root and a ".." step.
    fs::create_directory_symlink(env.Root() / "tmp", env.Root() / "tmplink");
    // For user id 1000 this spells tmplink/purgix-1000/../purgix-1000/Purgix. It names the same
    // file as the copy, but a comparison of the path texts would miss that.
    EXPECT_TRUE(Relaunch(env.Root() / "tmplink" / ("purgix-" + std::to_string(::getuid())) / ".." /
                         folder.filename() / "Purgix"));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadFile(copy), "the new program");
}

TEST_F(RelaunchTest, AFolderThatIsNotPrivateOrNotAFolderFailsTheCopy) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& folder, const fs::path& root);
    };
    const Case cases[] = {
        {"a file", [](const fs::path& f, const fs::path&) { WriteFile(f, "x"); }},
        {"open to others",
         [](const fs::path& f, const fs::path&) {
             fs::create_directory(f);
             // These bits add up to mode 0755, which lets others read and enter the folder.
             fs::permissions(f, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
         }},
        {"a link to a private folder",
         [](const fs::path& f, const fs::path& root) {
             fs::create_directory(root / "real");
             // The target is private, so the link itself is the sole ground for refusing this
             // case.
             fs::permissions(root / "real", fs::perms::owner_all);
             fs::create_directory_symlink(root / "real", f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all takes away a link but not what it points at, hence the separate removal of
        // the real folder.
        fs::remove_all(folder);
        fs::remove_all(env.Root() / "real");
        c.make(folder, env.Root());
        boxes.clear();
        started.clear();
        EXPECT_FALSE(Relaunch(program));
        ExpectOneBox("Failed to copy Uninstall application to temporary folder:");
        EXPECT_TRUE(started.empty());
        // Matters for the link case: a copy there would mean the link had been followed.
        EXPECT_FALSE(fs::exists(env.Root() / "real" / "Purgix"));
    }
}

TEST_F(RelaunchTest, ACopyThatCannotStartSaysSo) {
    // The copy is made before the start is tried, so it is in the folder even though the start
    // fails.
    EXPECT_FALSE(Relaunch(program, false));
    ExpectOneBox("Failed to start Uninstall application from temporary folder:");
    EXPECT_EQ(ReadFile(folder / "Purgix"), "the new program");
}

TEST_F(RelaunchTest, AMissingOwnFileFailsTheCopy) {
    EXPECT_FALSE(Relaunch(env.Root() / "opt" / "gone"));
    ExpectOneBox("Failed to copy Uninstall application to temporary folder:");
    EXPECT_TRUE(started.empty());
}

}  // namespace
