#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/NamedMutex.h"
#include "platform/testing/TestEnv.h"

namespace fs = std::filesystem;

namespace {
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
}  // namespace

TEST(RuntimeFolder, APrivateFolderInTheRuntimeOrElseTheTemporaryFolder) {
    TestEnv env;
    const fs::path runtime = env.Root() / "runtime";
    const fs::path fallback = env.Root() / "tmp" / ("quorvista-" + std::to_string(::geteuid()));

    EXPECT_EQ(GetRuntimeFolder(), runtime / "quorvista");
    EXPECT_EQ(ModeOf(runtime / "quorvista"), 0700u);

    // An existing folder is taken back to 0700.
    fs::permissions(runtime / "quorvista",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_all);
    EXPECT_EQ(GetRuntimeFolder(), runtime / "quorvista");
    EXPECT_EQ(ModeOf(runtime / "quorvista"), 0700u);

    // A link, or a file, in its place is never followed or used.
    fs::remove(runtime / "quorvista");
    fs::create_directory_symlink(env.Dir("elsewhere"), runtime / "quorvista");
    EXPECT_EQ(GetRuntimeFolder(), fallback);
    fs::remove(runtime / "quorvista");
    std::ofstream(runtime / "quorvista") << "x";
    EXPECT_EQ(GetRuntimeFolder(), fallback);
    EXPECT_EQ(ModeOf(fallback), 0700u);

    // Relative or unset: the temporary folder.
    ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(GetRuntimeFolder(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(GetRuntimeFolder(), fallback);

    // Someone else's folder is refused (only root can make one to try).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
        EXPECT_EQ(GetRuntimeFolder(), fs::path());
    }
}

TEST(NamedMutex, EveryInstanceHoldsTheMarkerUntilItsLastHolderCloses) {
    TestEnv env;
    const std::string name = "Quorvista Mutex";
    EXPECT_FALSE(C_NamedMutex::IsHeld(name));

    // Two holders stand for two instances: flock locks belong to each open file.
    C_NamedMutex first, second;
    ASSERT_TRUE(first.Create(name));
    EXPECT_TRUE(C_NamedMutex::IsHeld(name));
    ASSERT_TRUE(second.Create(name));
    EXPECT_TRUE(second.IsOpen());
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(C_NamedMutex::IsHeld(name));
    second.Close();
    EXPECT_FALSE(C_NamedMutex::IsHeld(name));
    EXPECT_TRUE(fs::exists(GetRuntimeFolder() / name));

    {
        C_NamedMutex scoped;
        ASSERT_TRUE(scoped.Create("a/b"));  // a slash cannot stand in the file name
        EXPECT_TRUE(C_NamedMutex::IsHeld("a/b"));
        EXPECT_FALSE(C_NamedMutex::IsHeld(name));
    }
    EXPECT_FALSE(C_NamedMutex::IsHeld("a/b"));

    for (const char* bad : {"", ".", ".."}) {
        C_NamedMutex m;
        EXPECT_FALSE(m.Create(bad)) << bad;
        EXPECT_FALSE(m.IsOpen());
    }
}
