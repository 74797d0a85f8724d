// Damaged compound files: cut, flipped and with fields set to the values that
// break readers. Each one either fails to open with a code, or opens and reads
// consistently, and then takes a change and still opens with it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <string>

#include "platform/CompoundFile.h"
#include "platform/testing/TestEnv.h"
#include "platform/tests/CompoundFileTestUtil.h"

using namespace compound_test;

namespace {

class CompoundFuzzTest : public TempFolderTest {
protected:
    // A file with every kind of chain: mini and big streams, nested storages,
    // enough entries for a directory of several sectors.
    std::string Seed() {
        {
            auto file = CompoundFile::Create(Path("seed.cfb"), true);
            EXPECT_TRUE(file);
            auto a = file->Root().CreateFolder("A");
            auto b = a->CreateFolder("B");
            WriteStream(*a, "mini", Pattern(700, 1));
            WriteStream(*b, "big", Pattern(9000, 2));
            WriteStream(file->Root(), "empty", "");
            WriteStream(file->Root(), "cut", Pattern(4095, 3));
            for (int i = 0; i < 20; ++i)
                WriteStream(file->Root(), "r" + std::to_string(i),
                            Pattern(static_cast<std::size_t>(i * 150), 4));
        }
        return FileBytes(Path("seed.cfb"));
    }

    // Opens the damaged bytes. When they open, every stream must read whole
    // within the file's size, and a change must leave a file that opens with
    // that change.
    void Try(const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        PutFileBytes(Path("f.cfb"), bytes);
        CompoundError error = CompoundError::None;
        std::map<std::string, std::string> streams;
        {
            auto file = CompoundFile::Open(Path("f.cfb"), CompoundAccess::ReadOnly, true, &error);
            if (!file) {
                EXPECT_NE(error, CompoundError::None);
                return;
            }
            Collect(file->Root(), "", streams);
            std::size_t total = 0;
            for (const auto& [path, data] : streams)
                total += data.size();
            EXPECT_LE(total, bytes.size());  // each sector serves one stream at most
        }
        ++opened_;
        {
            auto file = CompoundFile::Open(Path("f.cfb"), CompoundAccess::ReadWrite, true, &error);
            ASSERT_TRUE(file) << CompoundErrorName(error);
            const std::string added = Pattern(5000, 9);
            WriteStream(file->Root(), "zz-added", added);
            streams["zz-added"] = added;
            ASSERT_EQ(file->Close(), CompoundError::None);
        }
        auto file = CompoundFile::Open(Path("f.cfb"), CompoundAccess::ReadOnly, true, &error);
        ASSERT_TRUE(file) << "a file we changed no longer opens: " << CompoundErrorName(error);
        std::map<std::string, std::string> after;
        Collect(file->Root(), "", after);
        EXPECT_TRUE(after == streams);
    }

    int opened_ = 0;
};

void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    if (at + 4 > b.size())
        return;
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

TEST_F(CompoundFuzzTest, CutFilesFailOrReadConsistently) {
    const std::string seed = Seed();
    // At every sector's end and in its middle; only the whole file opens, as
    // the last sector holds the directory's tail.
    for (std::size_t length = 0; length <= seed.size(); length += 256)
        Try(seed.substr(0, length), "cut at " + std::to_string(length));
    EXPECT_GT(opened_, 0);
}

TEST_F(CompoundFuzzTest, FieldsSetToHostileValuesFailOrReadConsistently) {
    const std::string seed = Seed();
    const std::uint32_t values[] = {0,          1,          2,          3,          0x7F,
                                    0x80,       0xFFFF,     0xFFFFFFFA, 0xFFFFFFFC, 0xFFFFFFFD,
                                    0xFFFFFFFE, 0xFFFFFFFF, 0x7FFFFFFF};
    // Header fields, and in every directory entry its links, start and size;
    // in the FAT and mini FAT every id of the first sector.
    std::vector<std::size_t> fields = {28, 30, 32, 44, 48, 56, 60, 64, 68, 72, 76, 80};
    const std::uint32_t dirStart = U32(seed, 48);
    const std::uint32_t fatSector = U32(seed, 76);
    const std::uint32_t miniFatSector = U32(seed, 60);
    for (std::uint32_t s : {dirStart}) {
        for (std::size_t e = 0; e < 4; ++e) {
            for (const std::size_t off : {64u, 68u, 72u, 76u, 116u, 120u})
                fields.push_back((s + 1) * 512 + e * 128 + off);
        }
    }
    for (std::size_t i = 0; i < 128; i += 3) {
        fields.push_back((fatSector + 1) * 512 + 4 * i);
        if (miniFatSector < 0xFFFFFFFA)
            fields.push_back((miniFatSector + 1) * 512 + 4 * i);
    }
    for (const std::size_t at : fields) {
        for (const std::uint32_t v : values) {
            std::string bytes = seed;
            Put32(bytes, at, v);
            Try(bytes, "field at " + std::to_string(at) + " = " + std::to_string(v));
        }
    }
    EXPECT_GT(opened_, 0);
}

TEST_F(CompoundFuzzTest, FlippedBytesFailOrReadConsistently) {
    const std::string seed = Seed();
    std::mt19937 random(20261217);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; round < 1500 && std::chrono::steady_clock::now() < deadline; ++round) {
        std::string bytes = seed;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            // Mostly the tables and the directory, where the damage matters.
            const std::size_t at = random() % 2 ? random() % std::min<std::size_t>(bytes.size(), 3 * 512)
                                                : random() % bytes.size();
            bytes[at] = static_cast<char>(bytes[at] ^ (1u << (random() % 8)));
        }
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        Try(bytes, "round " + std::to_string(round));
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(opened_, 0);
}
