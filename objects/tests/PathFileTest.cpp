/*
 * Checks how paths and selection shapes are stored: the byte layout, the two readers for it (one
 * on a file object, one on a block of memory with a running offset) and saving to disk. The
 * helpers build a known three-sub-path outline, write it to a CMemFile and hand back the bytes,
 * which the tests compare, cut or patch at fixed offsets before reading them again. A shape record
 * ends in a path record, so the shape tests build on the same layout. Reading returns sub-paths in
 * reverse order, and many expectations here, including the remapped indices of a shape, follow
 * from that.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "objects/SelectionShape.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/MemFile.h"
#include "platform/testing/TestEnv.h"

namespace {

// Gives the disk tests a folder of their own through dir_, and EntryCount() to show that saving
// leaves nothing else behind.
class PathFileTest : public TempFolderTest {};

// S0, S1, S2 from the head, told apart by their first anchor.
void ThreeSubPaths(C_CompoundPath& path) {
    // AddSubPath puts each new sub-path at the head, so S2 has to be added first and S0 last. The
    // node counts 3, 1 and 2 differ, which gives each stored sub-path its own length; the offsets
    // used by the cut-record rows depend on them.
    path.AddSubPath(NewSubPath({{2, 2}, {3, 3}, {4, 4}}, true));
    path.AddSubPath(NewSubPath({{1, 1, 5, 6, 7, 8, 0, 0x80}}));
    path.AddSubPath(NewSubPath({{0, 0}, {9, 9}}));
}

// Write runs from the head, so the bytes hold S0, S1, S2 in that order. A failed write is reported
// but doesn't stop the calling test.
std::vector<BYTE> RecordOf(const C_CompoundPath& path) {
    CMemFile f;
    EXPECT_TRUE(path.Write(f));
    return f.Detach();
}

// Hands back the reader's result unchecked, because many callers expect failure and then look at
// what the path kept.
BOOL ReadRecord(C_CompoundPath& path, const std::vector<BYTE>& bytes) {
    CMemFile f(bytes.data(), bytes.size());
    return path.Read(f);
}

// Overwrites four bytes in little-endian order. The cast to unsigned makes the shifts well defined
// for negative values: -3 is stored as FD FF FF FF. The caller must make sure that at + 3 lies
// inside the vector.
void PutInt(std::vector<BYTE>& b, size_t at, int v) {
    for (int k = 0; k < 4; ++k) {
        b[at + k] = static_cast<BYTE>(static_cast<unsigned>(v) >> (8 * k));
    }
}

}  // namespace

TEST(PathRecord, RoundTripReversesTheSubPaths) {
    C_CompoundPath path;
    ThreeSubPaths(path);
    const std::vector<BYTE> bytes = RecordOf(path);
    // An 18-byte tag, a 4-byte sub-path count, then for each sub-path an 8-byte header and 28
    // bytes per node: 22 + 64 + 36 + 92 = 214 bytes. Other tests patch and cut at offsets taken
    // from this layout, so a change to it must be carried over to them.
    ASSERT_EQ(bytes.size(), 18u + 4 + (8 + 2 * 28) + (8 + 28) + (8 + 3 * 28));
    EXPECT_EQ(std::memcmp(bytes.data(), "Quorvist Path 1.0\0", 18), 0);
    EXPECT_EQ(bytes[18], 3);

    C_CompoundPath back;
    ASSERT_TRUE(ReadRecord(back, bytes));
    EXPECT_EQ(FirstAnchors(back), (std::vector<POINT>{{2, 2}, {1, 1}, {0, 0}}));
    for (int i = 0; i < 3; ++i) {
        // Index i after reading matches 2 - i before: S2 comes back first and S0 last.
        EXPECT_TRUE(back.GetSubPath(i)->IsEqual(path.GetSubPath(2 - i)));
    }
    EXPECT_TRUE(back.GetSubPath(0)->IsClosed());
    EXPECT_EQ(back.GetSubPath(1)->GetNodes()[0].type, 0x80);

    // The memory reader gives the same, after clearing.
    C_CompoundPath mem;
    // This sub-path must be gone afterwards; were it kept, the comparison of first anchors below
    // would see a fourth entry.
    mem.AddSubPath(NewSubPath({{77, 77}}));
    int offset = 0;
    mem.ReadFromMemory(bytes.data(), offset);
    EXPECT_EQ(offset, static_cast<int>(bytes.size()));
    EXPECT_EQ(FirstAnchors(mem), FirstAnchors(back));
}

TEST(PathRecord, EmptyPathAndEmptySubPath) {
    C_CompoundPath empty;
    const std::vector<BYTE> bytes = RecordOf(empty);
    ASSERT_EQ(bytes.size(), 22u);
    C_CompoundPath back;
    EXPECT_TRUE(ReadRecord(back, bytes));
    EXPECT_FALSE(back.HasSubPaths());

    // A sub-path with no nodes is written, refused by the file reader and
    // accepted by the memory reader.
    C_CompoundPath withEmpty;
    withEmpty.AddSubPath(NewSubPath({{5, 5}}));
    // Added last, so it is at the head and its bare 8-byte header is the first sub-path in the
    // record.
    withEmpty.AddSubPath(new C_BezierPath);
    const std::vector<BYTE> b2 = RecordOf(withEmpty);
    EXPECT_EQ(b2.size(), 22u + 8 + 8 + 28);
    EXPECT_FALSE(ReadRecord(back, b2));
    C_CompoundPath mem;
    int offset = 0;
    mem.ReadFromMemory(b2.data(), offset);
    EXPECT_EQ(mem.GetSubPathCount(), 2);
    // FirstAnchors gives (-1, -1) for the sub-path without nodes, which is last here because of
    // the reversal.
    EXPECT_EQ(FirstAnchors(mem), (std::vector<POINT>{{5, 5}, {-1, -1}}));
}

TEST(PathRecord, ReaderFailures) {
    C_CompoundPath path;
    ThreeSubPaths(path);
    const std::vector<BYTE> good = RecordOf(path);
    // Each row damages its own copy, so the rows don't affect one another.
    auto with = [&](auto change) {
        std::vector<BYTE> b = good;
        change(b);
        return b;
    };
    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
        // A failed read isn't rolled back: sub-paths completed before the failure stay in the
        // path. The cut at 22 + 64 + 20 holds all of S0 but only 20 of S1's 36 bytes, so one is
        // kept. With the count set too high, all three are read before the data runs out. The node
        // count sits at 22 + 4, in the first sub-path's header; 0x40000000 nodes of 28 bytes make
        // 7 * 2^32, which would wrap to 0 in 32-bit arithmetic.
        int subPathsKept;
    } rows[] = {
        {"tag without NUL", with([](auto& b) { b[17] = ' '; }), 0},
        {"other tag", with([](auto& b) { b[16] = '1'; }), 0},
        {"lower case", with([](auto& b) { b[0] = 'q'; }), 0},
        {"short tag", std::vector<BYTE>(good.begin(), good.begin() + 10), 0},
        {"no count", std::vector<BYTE>(good.begin(), good.begin() + 20), 0},
        {"second sub-path cut", std::vector<BYTE>(good.begin(), good.begin() + 22 + 64 + 20), 1},
        {"last sub-path cut", {}, 2},
        {"sub-path count beyond the data", with([](auto& b) { PutInt(b, 18, 0x7FFFFFFF); }), 3},
        {"node count beyond the data", with([](auto& b) { PutInt(b, 22 + 4, 0x40000000); }), 0},
        {"node count zero", with([](auto& b) { PutInt(b, 22 + 4, 0); }), 0},
    };
    // Fills the "last sub-path cut" row by position, so a row inserted before it means changing
    // this index. One missing byte is enough to lose S2, while S0 and S1 stay.
    rows[6].bytes = std::vector<BYTE>(good.begin(), good.end() - 1);
    for (const Row& r : rows) {
        C_CompoundPath back;
        EXPECT_FALSE(ReadRecord(back, r.bytes)) << r.what;
        EXPECT_EQ(back.GetSubPathCount(), r.subPathsKept) << r.what;
    }
    // A count of zero or less reads as an empty record.
    C_CompoundPath back;
    EXPECT_TRUE(ReadRecord(back, with([](auto& b) { PutInt(b, 18, -3); })));
    EXPECT_FALSE(back.HasSubPaths());
}

TEST(PathRecord, DamagedRecordsNeverCrash) {
    C_CompoundPath path;
    ThreeSubPaths(path);
    const std::vector<BYTE> good = RecordOf(path);
    // Every truncation.
    for (size_t n = 0; n < good.size(); ++n) {
        C_CompoundPath back;
        const std::vector<BYTE> cut(good.begin(), good.begin() + n);
        EXPECT_FALSE(ReadRecord(back, cut)) << n;
        C_CompoundPath mem;
        int offset = 0;
        // Passing the size bounds the reader, and the offset must never run past it, even for the
        // empty block at n = 0.
        mem.ReadFromMemory(cut.data(), offset, static_cast<int>(cut.size()));
        EXPECT_LE(offset, static_cast<int>(cut.size()));
    }
    // Random damage past the tag.
    std::mt19937 random(1234);
    for (int round = 0; round < 500; ++round) {
        std::vector<BYTE> b = good;
        for (int k = 0; k < 4; ++k) {
            // The tag is spared so that the damage reaches the counts and nodes instead of failing
            // at the first check. The fixed seed repeats the same 500 rounds on each run.
            b[18 + random() % (b.size() - 18)] = static_cast<BYTE>(random());
        }
        C_CompoundPath back;
        // The result is ignored on purpose: damage confined to a coordinate still leaves a
        // readable record.
        ReadRecord(back, b);
        C_CompoundPath mem;
        int offset = 0;
        mem.ReadFromMemory(b.data(), offset, static_cast<int>(b.size()));
        EXPECT_LE(offset, static_cast<int>(b.size()));
        RECT r;
        // Runs the bounds code over whatever nodes survived, since damaged coordinates can take
        // extreme values.
        back.GetBounds(&r);
        back.GetSelectedBounds(&r);
    }
}

TEST_F(PathFileTest, SaveAndLoad) {
    C_CompoundPath path;
    ThreeSubPaths(path);
    const std::filesystem::path file = dir_ / "shape.kza";
    ASSERT_TRUE(path.SaveFile(file));
    EXPECT_EQ(EntryCount(), 1u);  // no temporary file left

    C_CompoundPath loaded;
    loaded.AddSubPath(NewSubPath({{50, 50}}));
    ASSERT_TRUE(loaded.LoadFile(file, FALSE));
    EXPECT_EQ(FirstAnchors(loaded), (std::vector<POINT>{{2, 2}, {1, 1}, {0, 0}}));

    C_CompoundPath appended;
    appended.AddSubPath(NewSubPath({{50, 50}}));
    ASSERT_TRUE(appended.LoadFile(file, TRUE));
    // Appending reads the file's sub-paths in at the head, so the one already there ends up last.
    EXPECT_EQ(FirstAnchors(appended), (std::vector<POINT>{{2, 2}, {1, 1}, {0, 0}, {50, 50}}));

    // Saving again replaces the file whole.
    C_CompoundPath small;
    small.AddSubPath(NewSubPath({{8, 8}}));
    ASSERT_TRUE(small.SaveFile(file));
    // The earlier file had 214 bytes and this one has 58, so a leftover tail would show in the
    // size.
    EXPECT_EQ(std::filesystem::file_size(file), 22u + 8 + 28);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(PathFileTest, FailuresLeaveFilesAlone) {
    C_CompoundPath path;
    ThreeSubPaths(path);
    // Saving doesn't create the missing parent folder.
    EXPECT_FALSE(path.SaveFile(dir_ / "missing" / "x.kza"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));

    C_CompoundPath loaded;
    loaded.AddSubPath(NewSubPath({{50, 50}}));
    EXPECT_FALSE(loaded.LoadFile(dir_ / "none.kza", TRUE));
    EXPECT_EQ(loaded.GetSubPathCount(), 1);
    // Without append the path is cleared even though the file can't be opened; with append, above,
    // a failure leaves the old sub-path in place.
    EXPECT_FALSE(loaded.LoadFile(dir_ / "none.kza", FALSE));
    EXPECT_FALSE(loaded.HasSubPaths());

    const std::filesystem::path bad = dir_ / "bad.kza";
    // Streaming the literal writes 17 characters and no NUL. The temporary stream closes at the
    // end of this statement, so the file is complete before LoadFile opens it.
    std::ofstream(bad, std::ios::binary) << "Quorvist Path 1.0";  // tag cut before its NUL
    EXPECT_FALSE(loaded.LoadFile(bad, FALSE));
}

namespace {

std::unique_ptr<C_SelectionShape> SampleShape() {
    auto shape = std::make_unique<C_SelectionShape>();
    std::strcpy(shape->m_name, "Star");
    // Both this and the fit mode differ from a new shape's defaults of 1 and 0, so a reader that
    // skipped them would be noticed.
    shape->m_fillRule = 0;
    shape->m_fitMode = 1;
    // References are {node, sub-path}. Between them the six use sub-paths 0, 1 and 2, so both the
    // swapped ends and the unchanged middle of the reversal are covered.
    shape->m_refA = {1, 0};
    shape->m_refB = {2, 1};
    shape->m_horzStart = {0, 2};
    shape->m_horzEnd = {1, 2};
    shape->m_vertStart = {2, 0};
    shape->m_vertEnd = {0, 1};
    ThreeSubPaths(*shape->m_outline);
    return shape;
}

}  // namespace

TEST(SelectionShapeRecord, NewShapeDefaults) {
    C_SelectionShape shape;
    EXPECT_EQ(shape.m_name[0], '\0');
    EXPECT_EQ(shape.m_fillRule, 1);
    EXPECT_EQ(shape.m_fitMode, 0);
    EXPECT_EQ(shape.m_refB.sub, 0);
    ASSERT_NE(shape.m_outline, nullptr);
    EXPECT_FALSE(shape.m_outline->HasSubPaths());
}

TEST(SelectionShapeRecord, RoundTripRemapsSubPathIndices) {
    auto shape = SampleShape();
    CMemFile f;
    ASSERT_TRUE(shape->Write(f));
    const std::vector<BYTE> bytes = f.Detach();
    ASSERT_GT(bytes.size(), 1u + 4 + 56);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(std::memcmp(bytes.data() + 1, "Star", 4), 0);
    EXPECT_EQ(bytes[5], 0);  // fill rule
    EXPECT_EQ(bytes[9], 1);  // fit mode
    // The path record starts after 1 length byte, 4 name bytes, two 4-byte settings and six 8-byte
    // references: 1 + 4 + 8 + 48 = 61.
    EXPECT_EQ(std::memcmp(bytes.data() + 61, "Quorvist Path 1.0", 17), 0);

    auto check = [](const C_SelectionShape& s) {
        EXPECT_STREQ(s.m_name, "Star");
        EXPECT_EQ(s.m_fillRule, 0);
        EXPECT_EQ(s.m_fitMode, 1);
        // Sub-path 0 of three comes back as 2: the same sub-path after the reversal.
        EXPECT_EQ(s.m_refA.node, 1);
        // The new index is count - 1 - old: 3 - 1 - 0 = 2. Without this remapping the reference
        // would point at S2 instead of S0.
        EXPECT_EQ(s.m_refA.sub, 2);
        EXPECT_EQ(s.m_refB.sub, 1);
        EXPECT_EQ(s.m_horzStart.sub, 0);
        EXPECT_EQ(s.m_vertEnd.sub, 1);
        EXPECT_EQ(s.m_vertEnd.node, 0);
        const C_BezierPath* a = s.m_outline->GetSubPath(s.m_refA.sub);
        EXPECT_EQ(a->GetNodes()[0].x, 0);  // S0 of the original
    };
    C_SelectionShape back;
    CMemFile in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.Read(in));
    check(back);

    C_SelectionShape mem;
    int offset = 0;
    mem.ReadFromMemory(bytes.data(), offset);
    EXPECT_EQ(offset, static_cast<int>(bytes.size()));
    check(mem);
}

TEST(SelectionShapeRecord, RejectsBadNamesAndShortRecords) {
    auto shape = SampleShape();
    CMemFile f;
    ASSERT_TRUE(shape->Write(f));
    const std::vector<BYTE> good = f.Detach();
    // The name field holds 49 characters and a NUL, so 50 is the first length too long; an empty
    // name is refused as well.
    for (BYTE length : {BYTE{0}, BYTE{50}, BYTE{255}}) {
        std::vector<BYTE> b = good;
        b[0] = length;
        CMemFile in(b.data(), b.size());
        C_SelectionShape back;
        EXPECT_FALSE(back.Read(in));
        EXPECT_EQ(in.GetPosition(), 1u);  // nothing read past the length byte
    }
    // The cuts fall inside the name, the first reference, the last reference and the path's tag.
    for (size_t n : {size_t{3}, size_t{20}, size_t{60}, size_t{70}}) {
        CMemFile in(good.data(), n);
        C_SelectionShape back;
        EXPECT_FALSE(back.Read(in)) << n;
    }
}

TEST(SelectionShapeRecord, MemoryReaderKeepsLongNamesInTheirField) {
    auto shape = SampleShape();
    CMemFile f;
    ASSERT_TRUE(shape->Write(f));
    const std::vector<BYTE> good = f.Detach();
    // A length byte of 60 followed by 60 name bytes, then the rest.
    std::vector<BYTE> b = {60};
    b.insert(b.end(), 60, 'x');
    // Skips the old length byte and "Star", so the fill rule follows directly after the long name.
    b.insert(b.end(), good.begin() + 5, good.end());
    C_SelectionShape mem;
    int offset = 0;
    mem.ReadFromMemory(b.data(), offset);
    EXPECT_EQ(offset, static_cast<int>(b.size()));
    // The name is cut to 49 characters, yet all 60 bytes are consumed; otherwise the fields after
    // it would be read from the wrong place.
    EXPECT_EQ(std::strlen(mem.m_name), 49u);
    EXPECT_EQ(mem.m_outline->GetSubPathCount(), 3);

    // With the block size known, a cut record reads nothing past it.
    for (int n = 0; n < static_cast<int>(good.size()); n += 7) {
        C_SelectionShape cut;
        int at = 0;
        cut.ReadFromMemory(good.data(), at, n);
        EXPECT_LE(at, n);
    }
}

namespace {

std::vector<BYTE> DataFile(const char* name) {
    // A file that can't be opened gives an empty vector, which the callers' size assertions catch.
    std::ifstream in(std::filesystem::path(QV_OBJECTS_TEST_DATA) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(SelectionShapeRecord, SubPathIndicesOutsideTheOutlineAreRefused) {
    // A stored sub-path index of INT_MIN under a one-sub-path outline.
    const std::vector<BYTE> file = DataFile("selection-shape-file-index-overflow.bin");
    ASSERT_EQ(file.size(), 144u);
    {
        CMemFile in(file.data(), file.size());
        C_SelectionShape shape;
        // The index must be checked before it is remapped: with one sub-path, 1 - 1 - INT_MIN is
        // 2^31, one more than an int can hold.
        EXPECT_FALSE(shape.Read(in));
        EXPECT_EQ(shape.m_refA.sub, INT_MIN);  // left as stored
    }
    // The same from built-in data: the outline is left empty.
    const std::vector<BYTE> record = DataFile("shape-record-index-overflow.bin");
    ASSERT_EQ(record.size(), 57u);
    {
        C_SelectionShape shape;
        int offset = 0;
        shape.ReadFromMemory(record.data(), offset, static_cast<int>(record.size()));
        EXPECT_EQ(offset, static_cast<int>(record.size()));
        EXPECT_EQ(shape.m_refB.sub, INT_MIN);
        EXPECT_EQ(shape.m_refA.sub, 0x323232);
        EXPECT_FALSE(shape.m_outline->HasSubPaths());
    }

    // Each of the six indices of a three-sub-path shape, set just outside 0..2.
    auto shape = SampleShape();
    CMemFile f;
    ASSERT_TRUE(shape->Write(f));
    const std::vector<BYTE> good = f.Detach();
    for (int k = 0; k < 6; ++k) {
        for (int bad : {3, -1, INT_MIN, INT_MAX}) {
            std::vector<BYTE> b = good;
            // The first sub-path index is at 1 + 4 + 8 + 4 = 17, after its node number, and the
            // others follow 8 bytes apart.
            PutInt(b, 17 + 8 * k, bad);  // length byte, "Star", fill rule, fit mode, then node/sub pairs
            CMemFile in(b.data(), b.size());
            C_SelectionShape back;
            EXPECT_FALSE(back.Read(in)) << k << " " << bad;
            // One bad index stops the remapping of all six. With k = 1, m_refA.sub stays at the
            // stored 0, where a remapped one would be 2.
            EXPECT_EQ(back.m_refA.sub, k == 0 ? bad : 0);  // none remapped

            // A size of -1 reads without a known block length, so the refusal must not depend on
            // the bounds check.
            for (int size : {-1, static_cast<int>(b.size())}) {
                C_SelectionShape mem;
                int offset = 0;
                mem.ReadFromMemory(b.data(), offset, size);
                // A refused shape still consumes its whole record, so the offset ends where it
                // would for a good one.
                EXPECT_EQ(offset, static_cast<int>(b.size()));
                EXPECT_FALSE(mem.m_outline->HasSubPaths()) << k << " " << bad;
                EXPECT_EQ(mem.m_refA.sub, k == 0 ? bad : 0);
            }
        }
    }
}
