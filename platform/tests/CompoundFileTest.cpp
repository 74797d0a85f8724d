// The compound file: round trips, growth and replacement, storages, sharing,
// and what a failed write leaves behind.
#include "platform/CompoundFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TestEnv.h"
#include "platform/tests/CompoundFileTestUtil.h"

using namespace compound_test;

namespace {

// Exercises compound files by writing them through one open handle and then reading them back
// through a fresh one, so that the checks see what reached the disk and not what the writer held
// in memory. Make and Reopen work on the same path, "c.cfb", and both open it exclusively, so a
// test must close or destroy one file object before it asks for the next. Some tests call Close to
// check its result, while others let the object leave its scope and rely on that to save the
// content. Two tests go beyond the interface: one walks the raw directory sectors, the other
// lowers the process's file-size limit to make writes fail.
class CompoundFileTest : public TempFolderTest {
protected:
    // Opens exclusively, so it fails while another handle holds the file. The failure is recorded
    // with EXPECT, which does not end the test, and the caller then gets null.
    std::unique_ptr<CompoundFile> Reopen(CompoundAccess access = CompoundAccess::ReadOnly) {
        CompoundError error = CompoundError::Io;
        auto file = CompoundFile::Open(Path("c.cfb"), access, true, &error);
        EXPECT_TRUE(file) << CompoundErrorName(error);
        return file;
    }
    // Replaces whatever an earlier call left at the path, which lets a test start afresh on each
    // turn of a loop.
    std::unique_ptr<CompoundFile> Make() {
        CompoundError error = CompoundError::Io;
        auto file = CompoundFile::Create(Path("c.cfb"), true, &error);
        EXPECT_TRUE(file) << CompoundErrorName(error);
        return file;
    }
};

}  // namespace

// With 512-byte sectors the 8 MiB stream takes 16384 sectors. At 128 FAT entries per sector that
// is 128 FAT sectors, more than the 109 the header can list, so the rest must be found through
// DIFAT sectors.
TEST_F(CompoundFileTest, StreamsOfEverySizeRoundTrip) {
    // Both sides of the mini stream's cutoff, and a stream whose FAT needs DIFAT sectors.
    const std::vector<std::size_t> sizes = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 100000, 8u << 20};
    {
        auto file = Make();
        for (std::size_t i = 0; i < sizes.size(); ++i)
            WriteStream(file->Root(), "s" + std::to_string(sizes[i]),
                        Pattern(sizes[i], static_cast<unsigned>(i)));
        // An explicit Close brings a late write error into the test; a destructor could not return
        // it.
        ASSERT_EQ(file->Close(), CompoundError::None);
    }
    auto file = Reopen();
    ASSERT_TRUE(file);
    std::map<std::string, std::string> streams;
    Collect(file->Root(), "", streams);
    ASSERT_EQ(streams.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data.
        // The seed is the index in sizes, the same as when writing, so two streams whose contents
        // were swapped would not match.
        EXPECT_TRUE(streams["s" + std::to_string(sizes[i])] == Pattern(sizes[i], static_cast<unsigned>(i)));
    }
    // Reads at an offset stop at the end.
    auto s = file->Root().OpenStream("s4097", false);
    ASSERT_TRUE(s);
    char buffer[8] = {};
    // A value no read here can produce, so a Read that leaves the count untouched is noticed.
    std::size_t done = 99;
    EXPECT_EQ(s->Read(4093, buffer, sizeof buffer, &done), CompoundError::None);
    EXPECT_EQ(done, 4u);
    // Seed 9 is the index of 4097 in sizes. Of the 8 bytes asked for at 4093 only 4097 - 4093 = 4
    // exist.
    EXPECT_EQ(std::string(buffer, 4), Pattern(4097, 9).substr(4093));
    // Starting wholly past the end is not an error: the read succeeds with a count of zero.
    EXPECT_EQ(s->Read(5000, buffer, sizeof buffer, &done), CompoundError::None);
    EXPECT_EQ(done, 0u);
}

TEST_F(CompoundFileTest, StreamsGrowInPlaceAndNeverShrink) {
    struct Row {
        std::size_t from, to;
        bool bySetSize;  // zeros instead of written bytes
    };
    // The pairs stay below the 4096-byte cutoff (10 to 3000), land exactly on it (4095 to 4096),
    // jump over it (4000 to 9000, 100 to 5000) or start at or above it. A stream that crosses has
    // to move out of the mini stream with its old bytes intact.
    const Row rows[] = {{0, 1, false},         {1, 4095, false}, {4095, 4096, false}, {4000, 9000, false},
                        {5000, 600000, false}, {10, 3000, true}, {100, 5000, true},   {4096, 70000, true}};
    // Advances with each pattern, so old and appended bytes come from different seeds and stale
    // content cannot pass for new.
    unsigned seed = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to << (row.bySetSize ? " by size" : ""));
        std::string expected = Pattern(row.from, seed++);
        {
            auto file = Make();
            WriteStream(file->Root(), "other", Pattern(300, 99));  // a neighbour in the mini stream
            WriteStream(file->Root(), "s", expected);
        }
        {
            auto file = Reopen(CompoundAccess::ReadWrite);
            auto s = file->Root().OpenStream("s", true);
            ASSERT_TRUE(s);
            if (row.bySetSize) {
                ASSERT_EQ(s->SetSize(row.to), CompoundError::None);
                expected.resize(row.to, '\0');
            } else {
                // Rewrite the last old byte and append the rest in one write.
                const std::size_t at = row.from > 0 ? row.from - 1 : 0;
                // For 4000 to 9000 the write starts at 3999 and carries 5001 bytes, so one call
                // both overwrites existing data and extends the stream. From an empty stream it
                // starts at 0 and carries everything.
                const std::string tail = Pattern(row.to - at, seed++);
                ASSERT_EQ(s->Write(at, tail.data(), tail.size()), CompoundError::None);
                expected = expected.substr(0, at) + tail;
            }
            EXPECT_EQ(s->GetSize(), row.to);
            EXPECT_TRUE(ReadAll(*s) == expected);
            // A smaller size is refused as an argument error, and the size check after it makes
            // sure the refusal changed nothing.
            EXPECT_EQ(s->SetSize(row.to - 1), CompoundError::InvalidArgument);
            EXPECT_EQ(s->GetSize(), row.to);
        }
        auto file = Reopen();
        EXPECT_TRUE(ReadStream(file->Root(), "s") == expected);
        // The neighbour shows that moving or extending "s" did not overwrite mini sectors
        // belonging to another stream.
        EXPECT_TRUE(ReadStream(file->Root(), "other") == Pattern(300, 99));
    }
}

TEST_F(CompoundFileTest, AWriteGapReadsAsZerosEvenOverReusedSectors) {
    {
        auto file = Make();
        // The two fills lie on either side of the cutoff, so both ordinary sectors and mini
        // sectors are left full of nonzero bytes. If a gap were not cleared, 0xAA or 0xBB would
        // show through it.
        WriteStream(file->Root(), "old", std::string(20000, '\xAA'));
        WriteStream(file->Root(), "mini", std::string(2000, '\xBB'));
    }
    {
        auto file = Reopen(CompoundAccess::ReadWrite);
        ASSERT_EQ(file->Root().Remove("old"), CompoundError::None);
        ASSERT_EQ(file->Root().Remove("mini"), CompoundError::None);
        ASSERT_EQ(file->Flush(), CompoundError::None);  // their sectors may be reused from here on
        // A gap of 1000 gives a 1001-byte stream in the mini stream; 15000 gives one in ordinary
        // sectors. Each kind of space has to be zeroed when it is taken again.
        for (const std::size_t gap : {std::size_t{1000}, std::size_t{15000}}) {
            auto s = file->Root().CreateStream("gap" + std::to_string(gap), true);
            ASSERT_TRUE(s);
            ASSERT_EQ(s->Write(gap, "x", 1), CompoundError::None);
            EXPECT_TRUE(ReadAll(*s) == std::string(gap, '\0') + "x") << gap;
        }
    }
    auto file = Reopen();
    EXPECT_TRUE(ReadStream(file->Root(), "gap15000") == std::string(15000, '\0') + "x");
}

TEST_F(CompoundFileTest, ReplacingAStreamKeepsTheFileFromGrowing) {
    auto file = Make();
    WriteStream(file->Root(), "keep", Pattern(3000, 5));
    // Without reuse, six rounds of 200000 bytes would pass 1.2 million. The bound checked below is
    // 420000: the old and the new copy of "big", plus 20000 for the small streams and the tables.
    for (int round = 0; round < 6; ++round) {
        WriteStream(file->Root(), "big", Pattern(200000, round));  // CreateStream replaces
        WriteStream(file->Root(), "small", Pattern(1000, round));
        ASSERT_EQ(file->Flush(), CompoundError::None);
    }
    // Freed sectors come back after each Flush: two generations at most.
    EXPECT_LT(std::filesystem::file_size(Path("c.cfb")), 2u * 200000 + 20000);
    // Needed before the assignment below: Reopen runs before the old object is destroyed, and a
    // file still held exclusively would refuse the second open.
    ASSERT_EQ(file->Close(), CompoundError::None);
    file = Reopen();
    EXPECT_TRUE(ReadStream(file->Root(), "big") == Pattern(200000, 5));
    EXPECT_TRUE(ReadStream(file->Root(), "small") == Pattern(1000, 5));
    EXPECT_TRUE(ReadStream(file->Root(), "keep") == Pattern(3000, 5));
}

TEST_F(CompoundFileTest, NestedStoragesListRemoveAndReopen) {
    {
        auto file = Make();
        auto a = file->Root().CreateFolder("Alpha");
        ASSERT_TRUE(a);
        auto b = a->CreateFolder("beta");
        ASSERT_TRUE(b);
        WriteStream(*a, "one", Pattern(10, 1));
        WriteStream(*b, "two", Pattern(5000, 2));
        WriteStream(*b, "three", Pattern(0, 3));
        auto gone = file->Root().CreateFolder("gone");
        WriteStream(*gone, "inside", Pattern(7000, 4));
        WriteStream(file->Root(), "top", Pattern(100, 5));
    }
    {
        auto file = Reopen(CompoundAccess::ReadWrite);
        // A storage with an open stream below it stays.
        auto gone = file->Root().OpenFolder("GONE");  // names compare without case
        ASSERT_TRUE(gone);
        auto inside = gone->OpenStream("inside", false);
        // Only the open stream blocks the removal. The folder handle "gone" is still held when the
        // second Remove succeeds.
        EXPECT_EQ(file->Root().Remove("gone"), CompoundError::InUse);
        inside.reset();
        EXPECT_EQ(file->Root().Remove("gone"), CompoundError::None);
        // A handle to a removed storage must answer with null and not reach directory entries that
        // may since belong to something else.
        EXPECT_EQ(gone->OpenStream("inside", false), nullptr);  // the handle outlived its storage
        EXPECT_EQ(file->Root().Remove("gone"), CompoundError::NotFound);
    }
    auto file = Reopen();
    std::map<std::string, std::string> streams;
    Collect(file->Root(), "", streams);
    const std::map<std::string, std::string> expected = {{"Alpha/beta/three", ""},
                                                         {"Alpha/beta/two", Pattern(5000, 2)},
                                                         {"Alpha/one", Pattern(10, 1)},
                                                         {"top", Pattern(100, 5)}};
    EXPECT_TRUE(streams == expected);
    std::vector<CompoundEntry> entries;
    ASSERT_EQ(file->Root().List(&entries), CompoundError::None);
    ASSERT_EQ(entries.size(), 2u);
    // Siblings are ordered by name length before letters, so "top" with 3 units precedes "Alpha"
    // with 5, although the alphabet would put them the other way round.
    EXPECT_EQ(entries[0].name, "top");  // shorter names first
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[0].size, 100u);
    EXPECT_EQ(entries[1].name, "Alpha");
    EXPECT_TRUE(entries[1].isFolder);
}

TEST_F(CompoundFileTest, NamesTypesAndReadOnlyAreRefused) {
    auto file = Make();
    CompoundFolder& root = file->Root();
    ASSERT_TRUE(root.CreateFolder("folder"));
    WriteStream(root, "stream", "x");
    struct Row {
        const char* what;
        CompoundError got;
        CompoundError expected;
    };
    // Each call stores its outcome here, success included, since the last one is expected to give
    // None. The returned handles are temporaries and close at once, so no call meets a stream left
    // open by an earlier one.
    CompoundError e[10];
    root.CreateStream("", true, &e[0]);
    // A directory entry has 64 bytes for the name, which is 32 UTF-16 units with the terminator.
    // That makes 31 the longest usable name, and the last call below checks that it is accepted.
    root.CreateStream(std::string(32, 'n'), true, &e[1]);
    root.CreateStream("a/b", true, &e[2]);
    root.CreateStream("bad\xff", true, &e[3]);
    root.CreateStream("FOLDER", true, &e[4]);
    root.OpenStream("folder", false, &e[5]);
    root.OpenFolder("stream", &e[6]);
    // Differs from "stream" only in case, so it must collide. CreateStream replaces a stream of
    // the same name, but CreateFolder replaces nothing.
    root.CreateFolder("Stream", &e[7]);
    root.OpenStream("missing", false, &e[8]);
    root.CreateStream(std::string(31, 'n'), true, &e[9]);
    const Row rows[] = {
        {"empty name", e[0], CompoundError::InvalidName},
        {"32 units", e[1], CompoundError::InvalidName},
        {"slash", e[2], CompoundError::InvalidName},
        {"bad UTF-8", e[3], CompoundError::InvalidName},
        {"stream over a storage", e[4], CompoundError::WrongType},
        {"storage as a stream", e[5], CompoundError::WrongType},
        {"stream as a storage", e[6], CompoundError::WrongType},
        {"storage over a stream", e[7], CompoundError::AlreadyExists},
        {"missing", e[8], CompoundError::NotFound},
        {"31 units", e[9], CompoundError::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.expected) << row.what << ": " << CompoundErrorName(row.got);
    ASSERT_EQ(file->Close(), CompoundError::None);

    file = Reopen(CompoundAccess::ReadOnly);
    auto s = file->Root().OpenStream("stream", false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Write(0, "y", 1), CompoundError::ReadOnly);
    // Growing from 1 to 5 would be valid on a writable file, so the access mode is the only ground
    // for refusal.
    EXPECT_EQ(s->SetSize(5), CompoundError::ReadOnly);
    CompoundError error;
    EXPECT_EQ(file->Root().CreateStream("new", true, &error), nullptr);
    EXPECT_EQ(error, CompoundError::ReadOnly);
    EXPECT_EQ(file->Root().Remove("stream"), CompoundError::ReadOnly);
    EXPECT_EQ(ReadAll(*s), "x");
}

TEST_F(CompoundFileTest, ManyStreamsOpenAtOnceAndStreamSharing) {
    auto file = Make();
    std::vector<std::unique_ptr<CompoundStream>> streams;
    // Each handle is opened exclusively and kept in the vector, which the sharing checks further
    // down depend on.
    for (int i = 0; i < 40; ++i) {
        streams.push_back(file->Root().CreateStream("s" + std::to_string(i), true));
        ASSERT_TRUE(streams.back());
    }
    // Interleaved appends: every stream crosses the cutoff while the others grow.
    std::vector<std::string> expected(streams.size());
    // Stream i gains 700 + i bytes a round. After five rounds stream 39 holds 3695, and after six
    // stream 0 holds 4200, so all forty cross the 4096-byte cutoff in the same round, each while
    // the others have data in the mini stream.
    for (int round = 0; round < 10; ++round) {
        for (std::size_t i = 0; i < streams.size(); ++i) {
            const std::string piece = Pattern(700 + i, static_cast<unsigned>(round * 100 + i));
            ASSERT_EQ(streams[i]->Write(expected[i].size(), piece.data(), piece.size()), CompoundError::None);
            expected[i] += piece;
        }
    }
    for (std::size_t i = 0; i < streams.size(); ++i)
        EXPECT_TRUE(ReadAll(*streams[i]) == expected[i]) << i;

    // An exclusive open admits no other; shared opens admit each other but no exclusive one.
    CompoundError error;
    EXPECT_EQ(file->Root().OpenStream("s0", false, &error), nullptr);
    EXPECT_EQ(error, CompoundError::InUse);
    EXPECT_EQ(file->Root().CreateStream("s0", true, &error), nullptr);  // no replace under an open stream
    EXPECT_EQ(error, CompoundError::InUse);
    EXPECT_EQ(file->Root().Remove("s0"), CompoundError::InUse);
    // Releasing the exclusive handle is what lets the shared opens below succeed.
    streams[0].reset();
    auto shared1 = file->Root().OpenStream("s0", false);
    auto shared2 = file->Root().OpenStream("s0", false);
    EXPECT_TRUE(shared1 && shared2);
    EXPECT_EQ(file->Root().OpenStream("s0", true, &error), nullptr);
    EXPECT_EQ(error, CompoundError::InUse);
    shared1.reset();
    shared2.reset();
    // The handle is a temporary that is released at the end of the statement, so it does not
    // outlast the check.
    EXPECT_TRUE(file->Root().OpenStream("s0", true));

    // Close succeeds although 39 stream handles are still open; they are cut off from the file and
    // not waited for.
    ASSERT_EQ(file->Close(), CompoundError::None);
    // Handles outlive the file and answer NotOpen.
    char c;
    EXPECT_EQ(streams[1]->Read(0, &c, 1), CompoundError::NotOpen);
    EXPECT_EQ(streams[1]->Write(0, "x", 1), CompoundError::NotOpen);
    EXPECT_EQ(file->Root().List(nullptr), CompoundError::NotOpen);
    streams.clear();
    file = Reopen();
    std::map<std::string, std::string> all;
    Collect(file->Root(), "", all);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(all["s" + std::to_string(i)] == expected[i]) << i;
}

TEST_F(CompoundFileTest, ThreadsShareOneFile) {
    auto file = Make();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads are running;
        // the file is captured by reference and outlives them through the join below.
        threads.emplace_back([&file, t] {
            for (int i = 0; i < 30; ++i) {
                auto s = file->Root().CreateStream("t" + std::to_string(t) + "_" + std::to_string(i), true);
                for (int piece = 0; piece < 6; ++piece) {
                    // Seeds are unique: i * 10 + piece reaches at most 295, below the 1000 that
                    // separates threads. Any mix-up between streams or pieces therefore shows in
                    // the final comparison.
                    const std::string bytes = Pattern(1000, static_cast<unsigned>(t * 1000 + i * 10 + piece));
                    // Reading the size and then writing there is two separate calls, which works
                    // because each stream belongs to one thread. The file's shared tables are
                    // where the threads compete: the fifth piece brings a stream to 5000 bytes,
                    // past the cutoff.
                    s->Write(s->GetSize(), bytes.data(), bytes.size());
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(file->Close(), CompoundError::None);
    file = Reopen();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 30; ++i) {
            std::string expected;
            for (int piece = 0; piece < 6; ++piece)
                expected += Pattern(1000, static_cast<unsigned>(t * 1000 + i * 10 + piece));
            EXPECT_TRUE(ReadStream(file->Root(), "t" + std::to_string(t) + "_" + std::to_string(i)) ==
                        expected);
        }
    }
}

TEST_F(CompoundFileTest, SiblingTreesAreRedBlackAndBalanced) {
    // The small counts go through the first tree shapes, with 1, 3 and 7 filling a perfect tree;
    // 10000 makes the directory chain long.
    for (const int count : {1, 2, 3, 4, 5, 7, 8, 9, 100, 10000}) {
        SCOPED_TRACE(count);
        {
            auto file = Make();
            auto sub = file->Root().CreateFolder("sub");
            // Mixed case and lengths, created out of order.
            for (int i = count - 1; i >= 0; --i) {
                // 7919 and 100003 are both prime, so the numbers are distinct for every i used
                // here. They have to be, as "Rec5" and "rec5" would be the same name. For example,
                // i = 13 gives 102947 % 100003 = 2944, hence "rec2944".
                const std::string name = (i % 3 == 0 ? "Rec" : "rec") + std::to_string(i * 7919 % 100003);
                auto s = sub->CreateStream(name, true);
                ASSERT_TRUE(s);
            }
            WriteStream(file->Root(), "z", "");
        }
        const std::vector<RawEntry> dir = RawDirectory(FileBytes(Path("c.cfb")));
        // The three extra entries are the root, "sub" and "z". The directory is read in whole
        // sectors of four entries, so there may be unused ones after them.
        ASSERT_GE(dir.size(), static_cast<std::size_t>(count) + 3);
        // Checks order, colours and black heights of the root's tree and of the one under "sub",
        // and returns the greater depth, counting a tree's top entry as 0.
        const int depth = CheckTrees(dir);
        int bound = 0;  // a red-black tree is at most twice the depth of a perfect one
        // Finds the smallest bound with 2^bound above count + 1. For 100 entries 64 is too small
        // and 128 is enough, so bound is 7 and the depth may be at most 14; a plain chain would
        // reach 99.
        while ((1 << bound) <= count + 1)
            ++bound;
        EXPECT_LE(depth, 2 * bound);
        auto file = Reopen();
        auto sub = file->Root().OpenFolder("sub");
        std::vector<CompoundEntry> entries;
        ASSERT_EQ(sub->List(&entries), CompoundError::None);
        EXPECT_EQ(entries.size(), static_cast<std::size_t>(count));
    }
}

TEST_F(CompoundFileTest, OpeningChecksTheFileAndItsSharing) {
    WriteText(Path("empty"), "");
    WriteText(Path("text"), std::string(2000, 't'));
    CompoundError error;
    EXPECT_EQ(CompoundFile::Open(Path("empty"), CompoundAccess::ReadWrite, true, &error), nullptr);
    EXPECT_EQ(error, CompoundError::NotCompoundFile);
    EXPECT_EQ(CompoundFile::Open(Path("text"), CompoundAccess::ReadOnly, false, &error), nullptr);
    EXPECT_EQ(error, CompoundError::NotCompoundFile);
    EXPECT_EQ(CompoundFile::Open(Path("missing"), CompoundAccess::ReadOnly, false, &error), nullptr);
    EXPECT_EQ(error, CompoundError::FileNotFound);

    // Create replaces an existing file.
    auto created = CompoundFile::Create(Path("text"), true, &error);
    ASSERT_TRUE(created) << CompoundErrorName(error);
    created.reset();
    auto reopened = CompoundFile::Open(Path("text"), CompoundAccess::ReadOnly, true);
    ASSERT_TRUE(reopened);
    // Starts with a stale element, so List passes only if it replaces the vector's content and
    // does not append to it.
    std::vector<CompoundEntry> entries{{"x", false, 1}};
    EXPECT_EQ(reopened->Root().List(&entries), CompoundError::None);
    EXPECT_TRUE(entries.empty());
    reopened.reset();

    // Second opens in the same process.
    struct Row {
        bool firstExclusive;
        CompoundAccess first;
        bool secondExclusive;
        CompoundAccess second;
        bool admitted;
    };
    // Only two shared, read-only opens may coexist. One exclusive side, first or second, or one
    // side with write access is enough to refuse the other.
    const Row rows[] = {
        {true, CompoundAccess::ReadWrite, true, CompoundAccess::ReadWrite, false},
        {true, CompoundAccess::ReadWrite, false, CompoundAccess::ReadOnly, false},
        {true, CompoundAccess::ReadOnly, false, CompoundAccess::ReadOnly, false},
        {false, CompoundAccess::ReadOnly, true, CompoundAccess::ReadOnly, false},
        {false, CompoundAccess::ReadWrite, false, CompoundAccess::ReadWrite, false},
        {false, CompoundAccess::ReadWrite, false, CompoundAccess::ReadOnly, false},
        {false, CompoundAccess::ReadOnly, false, CompoundAccess::ReadOnly, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.firstExclusive << static_cast<int>(row.first)
                                        << row.secondExclusive << static_cast<int>(row.second));
        auto first = CompoundFile::Open(Path("text"), row.first, row.firstExclusive);
        ASSERT_TRUE(first);
        auto second = CompoundFile::Open(Path("text"), row.second, row.secondExclusive, &error);
        EXPECT_EQ(second != nullptr, row.admitted);
        if (!row.admitted) {
            EXPECT_EQ(error, CompoundError::SharingViolation);
            // Create must not wipe a file someone holds.
            EXPECT_EQ(CompoundFile::Create(Path("text"), false, &error), nullptr);
            EXPECT_EQ(error, CompoundError::SharingViolation);
        }
        // In the admitted case this handle would still hold the file and make the exclusive open
        // below fail.
        second.reset();
        ASSERT_EQ(first->Close(), CompoundError::None);
        EXPECT_TRUE(CompoundFile::Open(Path("text"), CompoundAccess::ReadWrite, true));  // Close let go
    }
}

TEST_F(CompoundFileTest, UntilFlushTheFileOnDiskIsTheLastFlushedOne) {
    const std::map<std::string, std::string> before = {{"big", Pattern(20000, 1)},
                                                       {"small", Pattern(1000, 2)}};
    {
        auto file = Make();
        for (const auto& [name, bytes] : before)
            WriteStream(file->Root(), name, bytes);
    }
    // Copies the bytes now on disk and opens the copy, since the original is held exclusively.
    // What it returns is what a reader would find if the writer stopped at this moment.
    auto snapshot = [&] {
        PutFileBytes(Path("copy.cfb"), FileBytes(Path("c.cfb")));
        auto copy = CompoundFile::Open(Path("copy.cfb"), CompoundAccess::ReadOnly, true);
        std::map<std::string, std::string> streams;
        EXPECT_TRUE(copy);
        if (copy)
            Collect(copy->Root(), "", streams);
        return streams;
    };
    auto file = Reopen(CompoundAccess::ReadWrite);
    // Removed and replaced streams free sectors that new ones would like to take.
    ASSERT_EQ(file->Root().Remove("big"), CompoundError::None);
    // The new streams need more room than "big" left behind, so there is every occasion to take
    // its sectors. Doing so before Flush would damage the old content that the tables on disk
    // still describe.
    std::map<std::string, std::string> after = {
        {"small", Pattern(900, 3)}, {"new1", Pattern(25000, 4)}, {"new2", Pattern(3000, 5)}};
    for (const auto& [name, bytes] : after)
        WriteStream(file->Root(), name, bytes);
    EXPECT_TRUE(snapshot() == before);
    ASSERT_EQ(file->Flush(), CompoundError::None);
    // "big" is absent and "small" has its new bytes, so the whole change appears with one Flush.
    EXPECT_TRUE(snapshot() == after);
}

namespace {

// Lowers the file-size limit for its lifetime; a write past it fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. It has to be ignored before the limit drops, so
        // that the write call returns an error instead.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered; the hard limit stays, which is why the destructor can
        // raise it again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so the signal stays ignored for as long as the low limit applies.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

}  // namespace

TEST_F(CompoundFileTest, AFailedWriteLeavesTheOldFileReadable) {
    {
        auto file = Make();
        WriteStream(file->Root(), "small", Pattern(1000, 1));
        WriteStream(file->Root(), "large", Pattern(30000, 2));
    }
    const std::uintmax_t size = std::filesystem::file_size(Path("c.cfb"));
    {
        auto file = Reopen(CompoundAccess::ReadWrite);
        // Leaves 8192 bytes of growth, far less than the 100000 each large write needs. The limit
        // covers the whole process and ends before the file object is destroyed, so the Close
        // under test has to be called explicitly inside this scope.
        FileSizeLimit limit(size + 8192);
        auto grown = file->Root().OpenStream("large", true);
        ASSERT_TRUE(grown);
        const std::string more = Pattern(100000, 3);
        EXPECT_EQ(grown->Write(30000, more.data(), more.size()), CompoundError::DiskFull);
        EXPECT_EQ(grown->GetSize(), 30000u);  // the stream kept its size
        auto fresh = file->Root().CreateStream("fresh", true);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->Write(0, more.data(), more.size()), CompoundError::DiskFull);
        EXPECT_EQ(fresh->GetSize(), 0u);
        // Many new small streams need a longer directory: its Flush fails before touching the old tables.
        for (int i = 0; i < 400; ++i)
            file->Root().CreateStream("n" + std::to_string(i), true);
        // At 128 bytes an entry, 400 more streams need about 51200 bytes of directory, which
        // cannot fit in the room left.
        EXPECT_EQ(file->Flush(), CompoundError::DiskFull);
        grown.reset();
        fresh.reset();
        EXPECT_EQ(file->Close(), CompoundError::DiskFull);
    }
    auto file = Reopen();
    ASSERT_TRUE(file);
    std::map<std::string, std::string> streams;
    Collect(file->Root(), "", streams);
    // Neither "fresh" nor the "n" streams appear, and "large" has its old length: the tables on
    // disk still describe the state before the failed session.
    const std::map<std::string, std::string> expected = {{"small", Pattern(1000, 1)},
                                                         {"large", Pattern(30000, 2)}};
    EXPECT_TRUE(streams == expected);
}
