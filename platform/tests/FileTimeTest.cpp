/*
 * Checks the turning of Unix seconds and nanoseconds into FILETIME counts of 100 ns steps since
 * 1601, first from a table of values, then through GetFileTimes on a file in a temporary folder.
 * The second test sets known times with utimensat and uses the conversion checked by the first to
 * work out the creation time it expects.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileTime.h"
#include "platform/testing/TestEnv.h"

namespace {

class FileTimeTest : public TempFolderTest {};

}  // namespace

TEST(FileTimeFromUnix, ConvertsToIntervalsSince1601) {
    struct Case {
        long long seconds;
        long nanoseconds;
        // Half a second before 1970 is given as -1 s plus 500000000 ns, which is 5000000 steps
        // below the epoch. Moments before 1601 give 0 instead of wrapping.
        ULONGLONG expected;
    } const cases[] = {
        {0, 0, kFileTimeUnixEpoch},
        {1, 0, kFileTimeUnixEpoch + 10000000},
        {0, 999, kFileTimeUnixEpoch + 9},  // below 100 ns is dropped
        {0, 1234567, kFileTimeUnixEpoch + 12345},
        {-1, 500000000, kFileTimeUnixEpoch - 5000000},
        {0, -100, kFileTimeUnixEpoch - 1},  // negative nanoseconds borrow a second
        {-11644473600LL, 0, 0},             // 1 January 1601
        {-11644473601LL, 0, 0},             // before 1601
        {-20000000000LL, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileTimeValue(FileTimeFromUnix(c.seconds, c.nanoseconds)), c.expected)
            << c.seconds << "s " << c.nanoseconds << "ns";
    }
    const FILETIME t = FileTimeFromUnix(1700000000, 123456700);
    EXPECT_EQ(t, MakeFileTime(FileTimeValue(t)));
    EXPECT_EQ(t.dwHighDateTime, static_cast<DWORD>(FileTimeValue(t) >> 32));
}

TEST_F(FileTimeTest, ReadsLastWriteAndCreationTimes) {
    const auto path = Path("a.jpg");
    WriteText(path, "x");
    // The first entry is the access time and the second the modification time. They differ so that
    // a mix-up shows.
    const timespec times[2] = {{1000, 0}, {1600000000, 987654300}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    // Preset to a non-zero value, so a zero creation time must have been written by the call.
    FILETIME lastWrite{1, 1}, creation{1, 1};
    ASSERT_TRUE(GetFileTimes(path.string(), lastWrite, creation));
    EXPECT_EQ(FileTimeValue(lastWrite), kFileTimeUnixEpoch + 1600000000ULL * 10000000 + 9876543);

    // The birth time is the file system's (zero where it keeps none); it is
    // never the modification time set above.
    struct statx st {};
    ASSERT_EQ(statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &st), 0);
    if (st.stx_mask & STATX_BTIME)
        EXPECT_EQ(creation, FileTimeFromUnix(st.stx_btime.tv_sec, st.stx_btime.tv_nsec));
    else
        EXPECT_EQ(FileTimeValue(creation), 0u);

    EXPECT_TRUE(GetFileTimes(Path("").string(), lastWrite, creation));  // the folder itself
    EXPECT_FALSE(GetFileTimes(Path("missing").string(), lastWrite, creation));
}
