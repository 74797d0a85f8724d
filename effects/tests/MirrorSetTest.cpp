// Mirror-set files: round trips, clamps, refusals with their resets, a
// mutation run, and a save that fails part-way.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "effects/MirrorSet.h"
#include "platform/testing/TestEnv.h"

namespace {

// Little-endian int32 fields after the tag.
std::string File(const std::vector<std::int32_t>& fields, const std::string& tag = kMirrorSetTag) {
    // Copies exactly kMirrorSetTagSize bytes, which takes in the terminating zero of a
    // 20-character tag. A replacement tag must be just as long, or the copy reads past its end.
    std::string bytes(tag.c_str(), kMirrorSetTagSize);
    for (std::int32_t v : fields)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF));
    return bytes;
}

// Converts to 16.16 fixed point, the form the file stores: 1.5 becomes 98304. The value must stay
// below 32768 in size, since a larger one does not fit the int32 cast.
std::int32_t Fixed(double value) {
    return static_cast<std::int32_t>(std::trunc(value * 65536));
}

// A read set is one centred mirror at angle 0 with offsets 0 and the rotation.
void ExpectReset(const MirrorSet& set, double rotation) {
    EXPECT_EQ(set.mirrorCount, 1);
    EXPECT_EQ(set.mirrors[0].hpos, 50.0);
    EXPECT_EQ(set.mirrors[0].vpos, 50.0);
    EXPECT_EQ(set.mirrors[0].angle, 0.0);
    EXPECT_EQ(set.offsetH, 0.0);
    EXPECT_EQ(set.offsetV, 0.0);
    EXPECT_EQ(set.rotation, rotation);
}

// Lowers the size limit for files this process writes while the object lives, so that a save runs
// out of room at a chosen byte. The destructor puts back both the limit and the signal handler.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With it ignored,
        // the write returns an error that the code under test can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor may raise
        // the soft one again without privileges.
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

class MirrorSetFile : public TempFolderTest {};

}  // namespace

TEST(MirrorSetAngles, WrapAngle180) {
    // Both 180 and -180 stay as they are, so the range is closed at each end. Other angles move by
    // whole turns: 540 - 360 = 180 and -725 + 720 = -5.
    const double cases[][2] = {{180, 180}, {-180, -180}, {181, -179}, {-190, 170}, {540, 180}, {-725, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(WrapAngle180(c[0]), c[1]) << c[0];
}

// Ten mirrors, negative values truncated toward zero, byte for byte.
TEST_F(MirrorSetFile, TenMirrorsRoundTrip) {
    MirrorSet set;
    set.mirrorCount = 10;
    set.offsetH = -12.3456789;
    set.offsetV = 99.99999;
    set.rotation = -179.123456;
    // All these values lie inside the ranges the reader clamps to (the last angle is about 165.5),
    // so the round trip shows rounding alone.
    for (int i = 0; i < 10; ++i)
        set.mirrors[i] = MirrorRecord{i * 11.1111, 100 - i * 7.77777, -170.5 + i * 37.3333};
    const auto path = Path("ten.mir");
    ASSERT_EQ(WriteMirrorSetFile(path, set), MirrorFileResult::kOk);

    // File order is version, count, the two offsets and the rotation, then hpos, vpos and angle
    // for each mirror.
    std::vector<std::int32_t> fields = {1, 10, Fixed(set.offsetH), Fixed(set.offsetV), Fixed(set.rotation)};
    for (int i = 0; i < 10; ++i)
        for (double v : {set.mirrors[i].hpos, set.mirrors[i].vpos, set.mirrors[i].angle})
            fields.push_back(Fixed(v));
    EXPECT_EQ(ReadText(path), File(fields));
    // 21 tag bytes plus 35 fields of 4 bytes.
    EXPECT_EQ(ReadText(path).size(), 161u);
    EXPECT_EQ(Fixed(-12.3456789), -809086);  // toward zero, not down

    MirrorSet back;
    ASSERT_EQ(ReadMirrorSetFile(path, back), MirrorFileResult::kOk);
    EXPECT_EQ(back.mirrorCount, 10);
    // The low bits are lost on saving, so the comparison is with the stored number and not the
    // original. Dividing by 65536 is exact in a double, which allows a strict equality check.
    EXPECT_EQ(back.offsetH, Fixed(set.offsetH) / 65536.0);
    EXPECT_EQ(back.offsetV, Fixed(set.offsetV) / 65536.0);
    EXPECT_EQ(back.rotation, Fixed(set.rotation) / 65536.0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(back.mirrors[i].hpos, Fixed(set.mirrors[i].hpos) / 65536.0) << i;
        EXPECT_EQ(back.mirrors[i].vpos, Fixed(set.mirrors[i].vpos) / 65536.0) << i;
        EXPECT_EQ(back.mirrors[i].angle, Fixed(set.mirrors[i].angle) / 65536.0) << i;
    }
}

TEST_F(MirrorSetFile, ValuesOutsideTheirRangesAreClamped) {
    const auto path = Path("wide.mir");
    // Offsets are held to -100..100, positions to 0..100 and angles to -180..180. Angles are
    // clamped, not wrapped: -270 must read as -180, where wrapping would give 90.
    WriteText(path, File({1, 2, Fixed(150), Fixed(-300), Fixed(200), Fixed(-5), Fixed(120), Fixed(-270),
                          Fixed(30000), Fixed(-30000), Fixed(181)}));
    MirrorSet set;
    ASSERT_EQ(ReadMirrorSetFile(path, set), MirrorFileResult::kOk);
    EXPECT_EQ(set.mirrorCount, 2);
    EXPECT_EQ(set.offsetH, 100);
    EXPECT_EQ(set.offsetV, -100);
    EXPECT_EQ(set.rotation, 180);
    const double expected[2][3] = {{0, 100, -180}, {100, 0, 180}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(set.mirrors[i].hpos, expected[i][0]);
        EXPECT_EQ(set.mirrors[i].vpos, expected[i][1]);
        EXPECT_EQ(set.mirrors[i].angle, expected[i][2]);
    }
}

// Every refusal resets to one mirror; the rotation survives only when the
// damage lies after it.
TEST_F(MirrorSetFile, RefusalsResetTheSet) {
    // The file is 21 + 11 * 4 = 65 bytes long. The rotation is the fifth field, in bytes 37 to 40,
    // so a cut that leaves 41 bytes or more keeps 33 and a shorter one gives 0.
    const std::string good =
        File({1, 2, Fixed(10), Fixed(20), Fixed(33), Fixed(40), Fixed(60), Fixed(45), Fixed(1), Fixed(2), 0});
    struct Case {
        std::string name;
        std::string bytes;
        double rotation;
    };
    // The bad counts come with a rotation of 33 in the file, yet 0 is expected: a refused count
    // must not let the rotation through.
    std::vector<Case> cases = {
        {"wrong tag", File({1, 1, 0, 0, 0, 0, 0, 0}, "Quorvista Mirror Sex"), 0},
        {"version 2", File({2, 1, 0, 0, 0, 0, 0, 0}), 0},
        {"count 0", File({1, 0, 0, 0, Fixed(33)}), 0},
        {"count 11", File({1, 11, 0, 0, Fixed(33)}), 0},
        {"count -1", File({1, -1, 0, 0, Fixed(33)}), 0},
    };
    // Cut inside and at the end of every field: the tag, the five header
    // numbers and the six mirror numbers.
    for (std::size_t size = 0; size < good.size(); size += size < 21 ? 7 : 2)
        cases.push_back({"cut at " + std::to_string(size), good.substr(0, size), size >= 41 ? 33.0 : 0.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Path("bad.mir");
        WriteText(path, c.bytes);
        MirrorSet set;
        // Start from values that differ from the reset ones, so that a refusal which leaves the
        // set untouched is caught.
        set.mirrorCount = 3;
        set.offsetH = 5;
        set.rotation = 7;
        EXPECT_EQ(ReadMirrorSetFile(path, set), MirrorFileResult::kDamaged);
        ExpectReset(set, c.rotation);
    }
    const auto path = Path("good.mir");
    // Bytes after the last counted mirror are ignored and do not make the file damaged.
    WriteText(path, good + "tail");
    MirrorSet set;
    EXPECT_EQ(ReadMirrorSetFile(path, set), MirrorFileResult::kOk);
    EXPECT_EQ(set.mirrorCount, 2);

    // The set still holds two mirrors from the good file, and now a rotation of 7; failing to open
    // a file must clear both.
    set.rotation = 7;
    EXPECT_EQ(ReadMirrorSetFile(Path("missing.mir"), set), MirrorFileResult::kOpenFailed);
    ExpectReset(set, 0);
    EXPECT_EQ(WriteMirrorSetFile(Path("no/such/folder/x.mir"), set), MirrorFileResult::kCreateFailed);
}

// Mutated files: either read with every value in range or refused with the
// reset, never anything else (the sanitizers watch the reads).
TEST_F(MirrorSetFile, MutatedFilesReadOrRefuse) {
    // The mirror numbers run from -40 to 61.5, so even the unchanged file has positions that need
    // clamping.
    std::vector<std::int32_t> fields = {1, 10, Fixed(10), Fixed(-20), Fixed(90)};
    for (int i = 0; i < 30; ++i)
        fields.push_back(Fixed(i * 3.5 - 40));
    const std::string good = File(fields);
    // A fixed seed repeats the same mutations on each run, so a failure can be reproduced.
    std::mt19937 random(32);
    const auto path = Path("fuzz.mir");
    int read = 0, refused = 0;
    for (int round = 0; round < 500; ++round) {
        std::string bytes = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 4) {
                case 0:
                    bytes[random() % bytes.size()] = static_cast<char>(random());
                    break;
                case 1:  // a small count or version, as a whole number
                    // Offset 21 is the low byte of the version and 25 that of the count. Values 0
                    // to 12 reach both sides of the accepted counts 1 to 10, which purely random
                    // bytes would seldom do.
                    bytes[21 + 4 * (random() % 2)] = static_cast<char>(random() % 13);
                    break;
                case 2:
                    bytes.resize(random() % (bytes.size() + 1));
                    break;
                default:
                    bytes += static_cast<char>(random());
                    break;
            }
            // Leaves the edit loop, not just the switch: another edit could take a remainder by a
            // size of 0. The empty file is still written and read.
            if (bytes.empty())
                break;
        }
        WriteText(path, bytes);
        MirrorSet set;
        const MirrorFileResult result = ReadMirrorSetFile(path, set);
        if (result == MirrorFileResult::kDamaged) {
            ++refused;
            ASSERT_EQ(set.mirrorCount, 1);
            ASSERT_EQ(set.offsetH, 0);
            // The rotation may come from the file when the damage lies after it, so only its range
            // can be checked here.
            ASSERT_LE(std::fabs(set.rotation), 180);
            continue;
        }
        ASSERT_EQ(result, MirrorFileResult::kOk);
        ++read;
        ASSERT_GE(set.mirrorCount, 1);
        ASSERT_LE(set.mirrorCount, 10);
        ASSERT_LE(std::fabs(set.offsetH), 100);
        ASSERT_LE(std::fabs(set.offsetV), 100);
        for (int i = 0; i < set.mirrorCount; ++i) {
            ASSERT_GE(set.mirrors[i].hpos, 0);
            ASSERT_LE(set.mirrors[i].vpos, 100);
            ASSERT_LE(std::fabs(set.mirrors[i].angle), 180);
        }
    }
    // Both outcomes must turn up often enough; a run where nearly every file was refused would
    // hardly test the reading of mirrors.
    EXPECT_GT(read, 20);
    EXPECT_GT(refused, 20);
}

TEST_F(MirrorSetFile, AFailedSaveLeavesTheOldFile) {
    const auto path = Path("keep.mir");
    MirrorSet one;
    ASSERT_EQ(WriteMirrorSetFile(path, one), MirrorFileResult::kOk);
    // Keep the bytes of the first save, to compare after the failed one.
    const std::string old = ReadText(path);
    MirrorSet ten;
    ten.mirrorCount = 10;
    {
        FileSizeLimit limit(100);  // the new file needs 161 bytes
        // kWriteFailed and not kCreateFailed: the new file could be opened, and the failure came
        // while its data was being written.
        EXPECT_EQ(WriteMirrorSetFile(path, ten), MirrorFileResult::kWriteFailed);
    }
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(EntryCount(), 1u);  // no temporary file left beside it
}
