#include <gtest/gtest.h>

#include <fstream>

#include "common/Files.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/MemFile.h"
#include "platform/testing/TestEnv.h"

namespace files_test {

namespace {
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

TEST(Files, LengthPrefixedStringsRoundTrip) {
    CMemFile file;
    ASSERT_TRUE(WriteLengthPrefixedString(file, "abc"));
    ASSERT_TRUE(WriteLengthPrefixedString(file, ""));
    std::vector<BYTE> bytes = file.Detach();
    EXPECT_EQ(bytes, (std::vector<BYTE>{3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0}));

    CMemFile in(bytes.data(), bytes.size());
    std::string s;
    EXPECT_TRUE(ReadLengthPrefixedString(in, s, false, -1));
    EXPECT_EQ(s, "abc");
    const ULONGLONG at = in.GetPosition();
    EXPECT_FALSE(ReadLengthPrefixedString(in, s, false, -1));  // empty, not allowed
    in.Seek(static_cast<LONGLONG>(at), CFile::begin);
    s = "x";
    EXPECT_TRUE(ReadLengthPrefixedString(in, s, true, -1));
    EXPECT_EQ(s, "");
}

TEST(Files, LengthPrefixedStringsRefuseBadLengths) {
    struct Row {
        std::vector<BYTE> bytes;
        bool allowEmpty;
        int maxLength;
        bool ok;
    };
    const Row rows[] = {
        {{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}, false, 5, true},
        {{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}, false, 4, false},  // above the caller's maximum
        {{5, 0, 0, 0, 'h', 'e', 'l'}, false, -1, false},           // fewer bytes than announced
        {{0xff, 0xff, 0xff, 0x7f}, false, -1, false},              // 2 GB announced, none there
        {{0xff, 0xff, 0xff, 0xff}, true, -1, true},                // negative: empty when allowed
        {{0xff, 0xff, 0xff, 0xff}, false, -1, false},
        {{3, 0}, true, -1, false},  // short length
    };
    for (const Row& r : rows) {
        CMemFile in(r.bytes.data(), r.bytes.size());
        std::string s = "old";
        EXPECT_EQ(ReadLengthPrefixedString(in, s, r.allowEmpty, r.maxLength), r.ok);
        if (!r.ok) {
            EXPECT_EQ(s, "");
        }
    }
}

TEST(Files, ArchivesOnFiles) {
    TestEnv env;
    const auto path = env.Dir("a") / "data.bin";
    CFile file;
    CArchive* archive = reinterpret_cast<CArchive*>(1);
    ASSERT_TRUE(OpenArchive(false, path.string(), file, archive));
    ASSERT_NE(archive, nullptr);
    *archive << static_cast<int>(0x01020304);
    EXPECT_TRUE(CloseArchiveAndFile(file, archive));
    EXPECT_EQ(archive, nullptr);
    EXPECT_EQ(ReadAll(path), std::string("\x04\x03\x02\x01", 4));

    CFile again;
    ASSERT_TRUE(OpenArchive(true, path.string(), again, archive));
    int v = 0;
    *archive >> v;
    EXPECT_EQ(v, 0x01020304);
    CloseArchiveAndFile(again, archive);

    CFile missing;
    archive = reinterpret_cast<CArchive*>(1);
    EXPECT_FALSE(OpenArchive(true, (env.Root() / "none.bin").string(), missing, archive));
    EXPECT_EQ(archive, nullptr);
    CloseArchiveAndFile(missing, archive);  // nothing open: no effect
}

TEST(Files, ASafeSaveThatFailsToFlushKeepsTheOldFile) {
    TestEnv env;
    const auto path = env.Dir("s") / "kept.bin";
    std::ofstream(path) << "good";
    CAtomicFile file;
    CArchive* archive = nullptr;
    ASSERT_TRUE(OpenArchive(false, path.string(), file, archive));
    *archive << 7;
    archive->Abort();  // as if the last flush had failed: nothing more reaches the file
    EXPECT_FALSE(CloseArchiveAndFile(file, archive));
    EXPECT_EQ(ReadAll(path), "good");
}

}  // namespace files_test
