/*
 * Checks MemBuffer through its public calls: growth on append, bounded reads, handing storage to
 * another buffer, length-prefixed blocks and resource data. Return conventions differ between
 * calls. Read, ReadAt, ReadBlock and LoadRcData give 0 on success and kMemBufferFail on refusal,
 * while ReadU32 and ReadU16 give 1 when a value was read and 0 when not. A refused read leaves its
 * cursor where it was, but a refused ReadBlock or LoadRcData empties the destination.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browser/exif/MemBuffer.h"
#include "platform/ResourceModule.h"

TEST(MemBuffer, CapacityAppendAndCompact) {
    MemBuffer b;
    EXPECT_EQ(b.GetGrowStep(), 1000u);
    // A zero length or a null source counts as success and adds nothing.
    EXPECT_EQ(b.Append(0, "x"), 0);
    EXPECT_EQ(b.Append(3, nullptr), 0);
    EXPECT_EQ(b.GetSize(), 0u);
    ASSERT_EQ(b.Append(3, "abc"), 0);
    EXPECT_EQ(b.GetSize(), 3u);
    // The first allocation is the 3 bytes needed plus the grow step of 1000. The next append fits
    // in the spare room, so the capacity must not move.
    EXPECT_EQ(b.GetCapacity(), 1003u);
    ASSERT_EQ(b.Append(2, "de"), 0);
    EXPECT_EQ(b.GetCapacity(), 1003u);
    EXPECT_EQ(std::memcmp(b.GetData(), "abcde", 5), 0);
    ASSERT_EQ(b.Compact(), 0);
    EXPECT_EQ(b.GetCapacity(), 5u);
    // SetCapacity keeps min(size, n) bytes and sets size and capacity to n.
    ASSERT_EQ(b.SetCapacity(2), 0);
    EXPECT_EQ(b.GetSize(), 2u);
    EXPECT_EQ(std::memcmp(b.GetData(), "ab", 2), 0);
    ASSERT_EQ(b.SetCapacity(0), 0);
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetSize(), 0u);
}

TEST(MemBuffer, ManySmallAppendsGrowGeometrically) {
    MemBuffer b;
    const BYTE piece[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int growths = 0;
    std::uint32_t capacity = 0;
    for (int i = 0; i < 200000; ++i) {
        ASSERT_EQ(b.Append(sizeof piece, piece), 0);
        if (b.GetCapacity() != capacity) {
            ++growths;
            capacity = b.GetCapacity();
        }
        // Bounds the spare room after every append: with the first 10 bytes stored, at most 2 * 10
        // + 1000 = 1020 may be reserved.
        ASSERT_LE(b.GetCapacity(), 2 * b.GetSize() + b.GetGrowStep());
    }
    EXPECT_EQ(b.GetSize(), 2000000u);
    // 1003 bytes doubled up to 2 MB: about a dozen growths, not thousands.
    EXPECT_LE(growths, 13);
    // Index 1999999 ends a piece and 1234560, a multiple of 10, starts one, so both old and new
    // bytes survived the reallocations.
    EXPECT_EQ(b.GetData()[1999999], 10);
    EXPECT_EQ(b.GetData()[1234560], 1);
}

TEST(MemBuffer, ReadsStopAtTheSize) {
    MemBuffer b;
    const BYTE bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    b.Append(5, bytes);
    std::uint32_t cursor = 0;
    std::uint32_t v32 = 0;
    ASSERT_EQ(b.ReadU32(cursor, v32, true), 1);
    // With true the first byte is the lowest, so 12 34 56 78 reads as 0x78563412; with false,
    // below, 34 56 reads as 0x3456.
    EXPECT_EQ(v32, 0x78563412u);
    EXPECT_EQ(cursor, 4u);
    EXPECT_EQ(b.ReadU32(cursor, v32, false), 0);
    EXPECT_EQ(cursor, 4u);
    std::uint16_t v16 = 0;
    cursor = 1;
    ASSERT_EQ(b.ReadU16(cursor, v16, false), 1);
    EXPECT_EQ(v16, 0x3456);
    BYTE out[4] = {};
    // 3 + 4 passes the size of 5. The cursor stays at 3, so the two-byte read after it still gets
    // the last bytes.
    EXPECT_EQ(b.Read(cursor, 4, out), kMemBufferFail);
    EXPECT_EQ(cursor, 3u);
    EXPECT_EQ(b.Read(cursor, 2, out), 0);
    EXPECT_EQ(out[1], 0x9A);
    // 0xFFFFFFFE + 4 wraps to 2 in 32 bits, so a bounds check that adds before comparing would let
    // this through.
    std::uint32_t far = 0xFFFFFFFE;
    EXPECT_EQ(b.ReadU32(far, v32, true), 0);
    EXPECT_EQ(b.Read(far, 4, out), kMemBufferFail);
}

TEST(MemBuffer, TakeOverLeavesTheOtherEmpty) {
    MemBuffer a(65000);
    a.Append(4, "wxyz");
    MemBuffer b;
    b.TakeOver(a);
    EXPECT_EQ(b.GetSize(), 4u);
    EXPECT_EQ(b.GetGrowStep(), 65000u);
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_EQ(a.GetCapacity(), 0u);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(MemBuffer, FillAndReadAtTheEnd) {
    MemBuffer b;
    b.Append(4, "abcd");
    b.Fill(0x7F);
    EXPECT_EQ(std::memcmp(b.GetData(), "\x7F\x7F\x7F\x7F", 4), 0);
    b.ZeroFill();
    EXPECT_EQ(std::memcmp(b.GetData(), "\0\0\0\0", 4), 0);
    MemBuffer empty;
    // With nothing stored there is nothing to fill, and the call must simply return.
    empty.ZeroFill();

    std::uint32_t position = 1;
    BYTE out[4] = {};
    EXPECT_EQ(b.ReadAt(position, 3, out), 0);  // exactly to the end
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(b.ReadAt(position, 1, out), kMemBufferFail);
    EXPECT_EQ(position, 4u);
    // A position equal to the size is legal for zero bytes, though one byte there is refused.
    EXPECT_EQ(b.ReadAt(position, 0, out), 0);
}

TEST(MemBuffer, ReadBlockChecksTheLengthBeforeAllocating) {
    // Two blocks: "xyz" and an empty one, then a length far past the data.
    const BYTE bytes[] = {3, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 'a'};
    MemBuffer source;
    source.Append(sizeof bytes, bytes);
    MemBuffer block;
    std::uint32_t position = 0;
    // A block is a four-byte length, low byte first, then its data. The first moves the position
    // by 4 + 3 to 7, the empty one by 4 to 11, where it also replaces "xyz" with nothing.
    ASSERT_EQ(block.ReadBlock(source, position), 0);
    EXPECT_EQ(block.GetSize(), 3u);
    EXPECT_EQ(std::memcmp(block.GetData(), "xyz", 3), 0);
    EXPECT_EQ(position, 7u);
    ASSERT_EQ(block.ReadBlock(source, position), 0);
    EXPECT_EQ(block.GetSize(), 0u);
    EXPECT_EQ(position, 11u);

    // The source holds 16 bytes. At 11 the length reads 0x7FFFFFF0 with one byte behind it; at 13
    // only three bytes remain, too few for a length.
    struct Case {
        const char* name;
        std::uint32_t position;
    } failures[] = {
        {"length past the data", 11}, {"length cut short", 13}, {"at the end", 16}, {"past the end", 40}};
    for (const Case& c : failures) {
        // Gives the block contents first, so the zero size and capacity below prove that a failure
        // discards them.
        block.Append(2, "zz");
        std::uint32_t p = c.position;
        EXPECT_EQ(block.ReadBlock(source, p), kMemBufferFail) << c.name;
        EXPECT_EQ(block.GetSize(), 0u) << c.name;
        EXPECT_EQ(block.GetCapacity(), 0u) << c.name;
    }
    position = 0;
    // Source and destination may not be the same buffer, since loading would replace the bytes
    // being read.
    EXPECT_EQ(source.ReadBlock(source, position), kMemBufferFail);
}

TEST(MemBuffer, LoadRcDataFromAModule) {
    static const ResourceModule module{"qvtest/rcdata", nullptr, 0};
    MemBuffer b;
    b.Append(3, "old");
    // Loading replaces "old" and does not append to it.
    ASSERT_EQ(b.LoadRcData(7, &module), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetData()), b.GetSize()), "module block seven\n");
    EXPECT_EQ(b.LoadRcData(8, &module), kMemBufferFail);
    EXPECT_EQ(b.GetSize(), 0u);
    // Refilled so that the null-module failure, too, is seen to drop existing contents.
    b.Append(3, "old");
    EXPECT_EQ(b.LoadRcData(7, nullptr), kMemBufferFail);
    EXPECT_EQ(b.GetData(), nullptr);
    static const ResourceModule other{"other/rcdata", nullptr, 0};
    EXPECT_EQ(b.LoadRcData(7, &other), kMemBufferFail);
}
