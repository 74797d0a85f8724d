/*
 * Pins the byte order of the load and store helpers and the cursor rules of CByteReader, mostly
 * against one shared byte table. The free functions are checked with literal values first and then
 * by round trips through StoredLE, LoadLE and LoadBE. The reader tests follow the position through
 * mixed reads, then check that a failed read changes neither the position nor the output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/LittleEndian.h"

namespace {

// Bytes 3, 4, 5 and 7 have their top bit set, so a load that sign-extends a byte before shifting
// it gives a wrong value.
constexpr BYTE kBytes[] = {0x01, 0x02, 0x03, 0x84, 0xFF, 0xFE, 0x00, 0x80};

template <class T>
std::vector<BYTE> StoredLE(T value) {
    std::vector<BYTE> bytes(sizeof(T));
    StoreLE(bytes.data(), value);
    return bytes;
}

template <class T>
void ExpectRoundTrip(T value) {
    const std::vector<BYTE> bytes = StoredLE(value);
    EXPECT_EQ(LoadLE<T>(bytes.data()), value);
    // The high byte comes last: a big-endian load of the same bytes
    // reverses them.
    std::vector<BYTE> reversed(bytes.rbegin(), bytes.rend());
    EXPECT_EQ(LoadBE<T>(reversed.data()), value);
}

}  // namespace

TEST(LittleEndian, LoadsTakeTheFirstByteAsTheLowOrHigh) {
    EXPECT_EQ(LoadU16LE(kBytes), 0x0201);
    EXPECT_EQ(LoadU32LE(kBytes), 0x84030201u);
    EXPECT_EQ(LoadU16BE(kBytes), 0x0102);
    EXPECT_EQ(LoadU32BE(kBytes), 0x01020384u);
    EXPECT_EQ(LoadU16(kBytes + 4, true), 0xFEFF);
    EXPECT_EQ(LoadU16(kBytes + 4, false), 0xFFFE);
    EXPECT_EQ(LoadU32(kBytes + 4, true), 0x8000FEFFu);
    EXPECT_EQ(LoadU32(kBytes + 4, false), 0xFFFE0080u);
    // Signed loads keep the sign of the high byte.
    EXPECT_EQ(LoadI16LE(kBytes + 4), -257);
    EXPECT_EQ(LoadI32LE(kBytes + 4), static_cast<std::int32_t>(0x8000FEFFu));
    EXPECT_EQ(LoadLE<std::uint64_t>(kBytes), 0x8000FEFF84030201ull);
    // Also proves that these loads can run at compile time.
    static_assert(LoadU32LE(kBytes) == 0x84030201u && LoadU16BE(kBytes) == 0x0102);
}

TEST(LittleEndian, StoresWriteTheLowByteFirst) {
    BYTE b[8] = {};
    StoreU16LE(b, 0xBEEF);
    // Fills bytes 2 to 5 with 44 33 22 11; the next store replaces 22 11 with the start of FE FF
    // FF FF.
    StoreU32LE(b + 2, 0x11223344);
    StoreI32LE(b + 4, -2);  // overwrites the upper half of the DWORD
    EXPECT_EQ(std::vector<BYTE>(b, b + 8),
              (std::vector<BYTE>{0xEF, 0xBE, 0x44, 0x33, 0xFE, 0xFF, 0xFF, 0xFF}));
    // 1.0 has the bit pattern 0x3FF0000000000000, so its only non-zero bytes come last.
    EXPECT_EQ(StoredLE(1.0), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(StoredLE(-2.0f), (std::vector<BYTE>{0, 0, 0, 0xC0}));

    ExpectRoundTrip<BYTE>(0xA5);
    ExpectRoundTrip<std::int8_t>(-128);
    ExpectRoundTrip<WORD>(0xFFFE);
    ExpectRoundTrip<std::int16_t>(std::numeric_limits<std::int16_t>::min());
    ExpectRoundTrip<DWORD>(0xDEADBEEF);
    ExpectRoundTrip<std::int32_t>(std::numeric_limits<std::int32_t>::min());
    ExpectRoundTrip<std::uint64_t>(0x0123456789ABCDEFull);
    ExpectRoundTrip<std::int64_t>(std::numeric_limits<std::int64_t>::min() + 1);
    ExpectRoundTrip<float>(-1234.5f);
    ExpectRoundTrip<double>(6.02214076e23);
}

TEST(ByteReader, ReadsFieldsInTurnInEitherOrder) {
    CByteReader little(kBytes, sizeof kBytes);
    BYTE b = 0;
    WORD w = 0;
    std::int32_t i = 0;
    // The && fixes the order of the reads: 1, 2 and 4 bytes bring the position to 7.
    ASSERT_TRUE(little.ReadU8(b) && little.ReadU16(w) && little.ReadI32(i));
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(i, static_cast<std::int32_t>(0x00FEFF84u));
    EXPECT_EQ(little.GetPosition(), 7u);
    EXPECT_EQ(little.GetBytesLeft(), 1u);

    CByteReader big(kBytes, sizeof kBytes, 4, false);
    DWORD d = 0;
    ASSERT_TRUE(big.ReadU32(d));
    EXPECT_EQ(d, 0xFFFE0080u);
    EXPECT_FALSE(big.HasOverrun());

    CByteReader raw(kBytes, sizeof kBytes, 2);
    BYTE run[3] = {};
    std::int16_t s = 0;
    // From position 2 the run takes bytes 2 to 4, the skip passes 0xFE, and the last two bytes
    // give 0x8000.
    ASSERT_TRUE(raw.ReadBytes(run, 3) && raw.Skip(1) && raw.ReadI16(s));
    EXPECT_EQ(std::vector<BYTE>(run, run + 3), (std::vector<BYTE>{0x03, 0x84, 0xFF}));
    EXPECT_EQ(s, static_cast<std::int16_t>(0x8000));
    EXPECT_EQ(raw.GetBytesLeft(), 0u);
}

TEST(ByteReader, StopsAtTheEndInsteadOfPassingIt) {
    // Two bytes left: a DWORD fails without storing or moving, a WORD still fits.
    CByteReader reader(kBytes, sizeof kBytes, 6);
    DWORD d = 0x12345678;
    EXPECT_FALSE(reader.ReadU32(d));
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(reader.GetPosition(), 6u);
    // The failed read is remembered although the position stayed at 6.
    EXPECT_TRUE(reader.HasOverrun());
    WORD w = 0;
    EXPECT_TRUE(reader.ReadU16(w));
    EXPECT_EQ(w, 0x8000);

    // At the end only a read of nothing succeeds; a huge count does not wrap.
    BYTE sink[4] = {9, 9, 9, 9};
    EXPECT_TRUE(reader.ReadBytes(sink, 0));
    EXPECT_FALSE(reader.ReadBytes(sink, 1));
    // The position is 8 here; adding the largest size_t would wrap to 7, which looks like a place
    // inside the buffer.
    EXPECT_FALSE(reader.Skip(std::numeric_limits<std::size_t>::max()));
    EXPECT_EQ(sink[0], 9);
    EXPECT_EQ(reader.GetPosition(), sizeof kBytes);

    // A cursor beyond the end fails even a read of nothing.
    CByteReader beyond(kBytes, sizeof kBytes, sizeof kBytes + 1);
    // The size less the position would be 8 - 9, which wraps in unsigned arithmetic, so the answer
    // has to be held at 0.
    EXPECT_EQ(beyond.GetBytesLeft(), 0u);
    EXPECT_FALSE(beyond.ReadBytes(sink, 0));
    EXPECT_FALSE(beyond.Skip(0));

    // No bytes at all.
    CByteReader empty(nullptr, 0);
    EXPECT_TRUE(empty.ReadBytes(sink, 0));
    BYTE b = 7;
    EXPECT_FALSE(empty.ReadU8(b));
    EXPECT_EQ(b, 7);
}
