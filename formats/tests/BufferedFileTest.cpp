// The buffered view answers every call as the plain file does: random mixes
// of reads, writes, seeks and length queries run on both, and the results
// and the bytes left behind must agree.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/BufferedFile.h"
#include "formats/tests/FormatTestUtil.h"

namespace {

// Compares a buffered view with a plain CFile from the outside and counts how often the view calls
// the file beneath it. The view is attached to an open file first. Written bytes may stay in its
// buffer, so the tests call Sync before they look at the file itself. The counter sits in the
// overrides of Read and Write, so seeks and length queries on the inner file do not add to it.
class CountingFile : public CFile {
public:
    UINT Read(void* buffer, UINT count) override {
        ++calls;
        return CFile::Read(buffer, count);
    }
    void Write(const void* buffer, UINT count) override {
        ++calls;
        CFile::Write(buffer, count);
    }
    int calls = 0;
};

TEST(BufferedFileTest, RandomOperationsMatchThePlainFile) {
    TestEnv env;
    constexpr ULONGLONG kBlock = C_BufferedFile::kBlockSize;
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(static_cast<unsigned>(seed));
        const auto plainPath = env.Root() / "plain.bin";
        const auto viewPath = env.Root() / "view.bin";
        CFile plain;
        CountingFile inner;
        // modeCreate empties what the previous seed left, since each round uses the same two
        // paths.
        const UINT flags = CFile::modeCreate | CFile::modeReadWrite;
        ASSERT_TRUE(plain.Open(plainPath, flags));
        ASSERT_TRUE(inner.Open(viewPath, flags));
        C_BufferedFile view;
        view.Attach(&inner);
        // A piece is at most 2 * kBlock - 1 bytes, so this buffer and the two read buffers below
        // hold any size drawn.
        std::vector<BYTE> data(3 * kBlock);
        for (BYTE& b : data)
            b = static_cast<BYTE>(rng());
        std::vector<BYTE> a(3 * kBlock), b(3 * kBlock);
        for (int step = 0; step < 300; ++step) {
            // Mostly small pieces, now and then more than a block.
            const UINT size =
                rng() % 8 == 0 ? static_cast<UINT>(rng() % (2 * kBlock)) : static_cast<UINT>(rng() % 300);
            const ULONGLONG length = plain.GetLength();
            const unsigned op = rng() % 6;
            switch (op) {
                case 0:
                case 1:
                    plain.Write(data.data(), size);
                    view.Write(data.data(), size);
                    break;
                case 2:
                case 3: {
                    const UINT gotA = plain.Read(a.data(), size);
                    const UINT gotB = view.Read(b.data(), size);
                    ASSERT_EQ(gotA, gotB) << step;
                    // Only the first gotA bytes count; what follows them is left over from earlier
                    // reads.
                    ASSERT_TRUE(std::equal(a.begin(), a.begin() + gotA, b.begin())) << step;
                    break;
                }
                case 4: {
                    const UINT from = rng() % 3;
                    // For a seek from the start this stays within 0 to length. From the current
                    // position the target is the draw plus the larger half of the position, so it
                    // is not negative but can pass the end: at position 400 of 1000, a draw of
                    // 1000 gives offset 800 and target 1200. A later write then starts beyond the
                    // old end.
                    LONGLONG offset = static_cast<LONGLONG>(rng() % (length + 1));
                    if (from == CFile::current)
                        offset -= static_cast<LONGLONG>(plain.GetPosition()) / 2;
                    else if (from == CFile::end)
                        offset = -static_cast<LONGLONG>(rng() % (length + 1));
                    ASSERT_EQ(plain.Seek(offset, from), view.Seek(offset, from)) << step;
                    break;
                }
                default:
                    // Syncing is rare, about three times in 300 steps, so that reads, seeks and
                    // writes mostly meet a view that still holds unwritten bytes.
                    if (rng() % 16 == 0) {
                        view.Sync();
                        ASSERT_EQ(inner.GetPosition(), plain.GetPosition()) << step;
                        ASSERT_EQ(inner.GetLength(), plain.GetLength()) << step;
                    }
                    break;
            }
            ASSERT_EQ(plain.GetPosition(), view.GetPosition()) << step;
            ASSERT_EQ(plain.GetLength(), view.GetLength()) << step << " op " << op << " size " << size;
        }
        // The view must hand over its bytes while inner is still open, or the comparison on disk
        // would miss them.
        view.Sync();
        plain.Close();
        inner.Close();
        EXPECT_EQ(ReadAll(plainPath), ReadAll(viewPath));
    }
}

TEST(BufferedFileTest, SmallPiecesReachTheFileInWholeBlocks) {
    TestEnv env;
    const auto path = env.Root() / "pieces.bin";
    // Slightly under six blocks. With a block of 65536 this is 374491 bytes, or 53498 pieces of 7;
    // the limit below is then 5 + 1 calls, five full blocks and one partial.
    constexpr std::size_t kTotal = 40 * C_BufferedFile::kBlockSize / 7;
    CountingFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    C_BufferedFile view;
    view.Attach(&file);
    std::vector<BYTE> piece(7);
    for (std::size_t i = 0; i < kTotal / piece.size(); ++i) {
        piece[0] = static_cast<BYTE>(i);
        view.Write(piece.data(), static_cast<UINT>(piece.size()));
    }
    view.Sync();
    // The counter also includes reads, so a view that read the file while filling its buffer would
    // use up the same limit.
    const int writes = file.calls;
    EXPECT_LE(writes, static_cast<int>(kTotal / C_BufferedFile::kBlockSize) + 1);
    view.Seek(0, CFile::begin);
    for (std::size_t i = 0; i < kTotal / piece.size(); ++i) {
        ASSERT_EQ(view.Read(piece.data(), static_cast<UINT>(piece.size())), piece.size());
        ASSERT_EQ(piece[0], static_cast<BYTE>(i));
    }
    EXPECT_LE(file.calls - writes, static_cast<int>(kTotal / C_BufferedFile::kBlockSize) + 1);
    EXPECT_GE(C_BufferedFile::kBlockSize, 65536u);
}

}  // namespace

TEST(BufferedFileTest, AttachSaysWhenTheFileInHandLostBytes) {
    TestEnv env;
    const auto path = env.Root() / "ro.bin";
    WriteAll(path, std::string("old"));
    CFile readOnly, other;
    ASSERT_TRUE(readOnly.Open(path, CFile::modeRead));
    ASSERT_TRUE(other.Open(env.Root() / "other.bin", CFile::modeCreate | CFile::modeReadWrite));
    C_BufferedFile view;
    EXPECT_TRUE(view.Attach(&other));
    view.Write("kept", 4);
    EXPECT_TRUE(view.Attach(&readOnly));  // the bytes reached the file left behind
    EXPECT_EQ(other.GetLength(), 4u);
    view.Write("lost", 4);  // buffered: a read-only file refuses it only on the way out
    // The refused write surfaces here, as the result of the switch, because the buffer is emptied
    // into the old file before the new one takes over.
    EXPECT_FALSE(view.Attach(&other));
    EXPECT_FALSE(view.WriteFailed());  // the new file starts clean
    EXPECT_TRUE(view.Attach(nullptr));
}
