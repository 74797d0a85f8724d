// The LZW coder on its own: round trips over every code size, the table
// running full, the code stream read back by an independent parser, and
// damaged streams.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "formats/FormatResults.h"
#include "formats/Lzw.h"

namespace {

struct MemorySink : C_LzwByteSink {
    std::vector<BYTE> bytes;
    void WriteLzwBytes(const void* source, std::size_t count) override {
        const auto* p = static_cast<const BYTE*>(source);
        bytes.insert(bytes.end(), p, p + count);
    }
};

struct MemorySource : C_LzwByteSource {
    std::vector<BYTE> bytes;
    std::size_t pos = 0;
    void ReadLzwBytes(void* destination, std::size_t count) override {
        if (bytes.size() - pos < count)
            RaiseFormatError(FMT_READ_ERROR);
        std::memcpy(destination, bytes.data() + pos, count);
        pos += count;
    }
};

std::vector<BYTE> Encode(const std::vector<BYTE>& pixels, int minCodeSize, bool terminate = true) {
    MemorySink sink;
    C_LzwEncoder encoder;
    encoder.Begin(sink, minCodeSize);
    encoder.Encode(pixels.data(), pixels.size());
    encoder.Finish();
    if (terminate)
        sink.bytes.push_back(0);
    return sink.bytes;
}

// Decodes count pixels; the result code (FMT_OK when all came out).
int Decode(const std::vector<BYTE>& stream, int minCodeSize, std::size_t count, std::vector<BYTE>& out) {
    MemorySource source;
    source.bytes = stream;
    C_LzwDecoder decoder;
    decoder.Init(minCodeSize);
    out.assign(count, 0);
    try {
        decoder.DecodeRow(source, out.data(), static_cast<int>(count));
    } catch (const C_FormatError& e) {
        return e.code;
    }
    return FMT_OK;
}

// An independent reading of the code stream: the codes with their widths.
struct Code {
    int value;
    int bits;
};

std::vector<Code> ParseCodes(const std::vector<BYTE>& stream, int minCodeSize) {
    std::vector<BYTE> data;
    for (std::size_t i = 0; i < stream.size() && stream[i] != 0;) {
        const int n = stream[i];
        data.insert(data.end(), stream.begin() + i + 1, stream.begin() + i + 1 + n);
        i += 1 + n;
    }
    const int clear = 1 << minCodeSize;
    int size = minCodeSize + 1;
    int next = clear + 2;
    bool afterClear = true;
    std::size_t bit = 0;
    std::vector<Code> codes;
    while (bit + size <= data.size() * 8) {
        int value = 0;
        for (int k = 0; k < size; ++k, ++bit)
            value |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
        codes.push_back({value, size});
        if (value == clear) {
            size = minCodeSize + 1;
            next = clear + 2;
            afterClear = true;
            continue;
        }
        if (value == clear + 1)
            break;
        if (!afterClear && next < 4096) {
            ++next;
            if (next == (1 << size) && size < 12)
                ++size;
        }
        afterClear = false;
    }
    return codes;
}

TEST(LzwTest, RoundTripsEveryCodeSize) {
    std::mt19937 random(42);
    for (int minCodeSize = 2; minCodeSize <= 8; ++minCodeSize) {
        SCOPED_TRACE(minCodeSize);
        const int colors = 1 << minCodeSize;
        // Noise, long runs and repeated patterns, so strings grow long and short.
        std::vector<BYTE> pixels;
        for (int i = 0; i < 40000; ++i)
            pixels.push_back(BYTE(random() % colors));
        pixels.insert(pixels.end(), 30000, BYTE(colors - 1));
        for (int i = 0; i < 30000; ++i)
            pixels.push_back(BYTE((i / 3) % colors));
        std::vector<BYTE> out;
        ASSERT_EQ(Decode(Encode(pixels, minCodeSize), minCodeSize, pixels.size(), out), FMT_OK);
        EXPECT_EQ(out, pixels);
    }
    // Empty and single-pixel streams.
    std::vector<BYTE> out;
    EXPECT_EQ(Decode(Encode({3}, 2), 2, 1, out), FMT_OK);
    EXPECT_EQ(out, std::vector<BYTE>{3});
    const auto empty = Encode({}, 2);
    const auto codes = ParseCodes(empty, 2);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].value, 4);
    EXPECT_EQ(codes[1].value, 5);
}

TEST(LzwTest, FullTableEmitsClearAndRestartsSmall) {
    std::mt19937 random(7);
    std::vector<BYTE> pixels(120000);
    for (BYTE& p : pixels)
        p = BYTE(random() % 4);
    const auto stream = Encode(pixels, 2);
    const auto codes = ParseCodes(stream, 2);
    // The first code is the clear code at 3 bits; the table fills up at
    // 4096 and the next new string gives a 12-bit clear code, after which
    // codes are 3 bits again.
    ASSERT_GT(codes.size(), 10u);
    EXPECT_EQ(codes[0].value, 4);
    EXPECT_EQ(codes[0].bits, 3);
    std::size_t clears = 0;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        EXPECT_LE(codes[i].bits, 12);
        if (codes[i].value == 4 && codes[i].bits == 12) {
            ++clears;
            ASSERT_LT(i + 1, codes.size());
            EXPECT_EQ(codes[i + 1].bits, 3);
            // 4096 - 6 entries were made by the codes since the last clear.
        }
    }
    EXPECT_GE(clears, 2u);
    EXPECT_EQ(codes.back().value, 5);
    std::vector<BYTE> out;
    ASSERT_EQ(Decode(stream, 2, pixels.size(), out), FMT_OK);
    EXPECT_EQ(out, pixels);
}

TEST(LzwTest, SubBlocksHoldAtMost255Bytes) {
    std::mt19937 random(3);
    std::vector<BYTE> pixels(5000);
    for (BYTE& p : pixels)
        p = BYTE(random());
    const auto stream = Encode(pixels, 8);
    std::size_t i = 0, blocks = 0;
    while (stream[i] != 0) {
        // Every block but the last is full.
        if (i + stream[i] + 1 < stream.size() - 1) {
            EXPECT_EQ(stream[i], 255);
        }
        i += stream[i] + 1u;
        ++blocks;
    }
    EXPECT_EQ(i, stream.size() - 1);
    EXPECT_GT(blocks, 10u);
}

// A coder whose sink failed mid-stream starts its next stream as a new
// coder would: nothing of the abandoned string table is left behind.
TEST(LzwTest, CoderReusedAfterAFailingSinkCodesAsNew) {
    struct FailingSink : C_LzwByteSink {
        void WriteLzwBytes(const void*, std::size_t) override { RaiseFormatError(FMT_WRITE_ERROR); }
    };
    std::mt19937 random(5);
    std::vector<BYTE> first(3000), second(3000);
    for (BYTE& p : first)
        p = BYTE(random() % 16);
    // The second stream repeats strings the first one put in its table.
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = first[i % 700];
    C_LzwEncoder encoder;
    FailingSink failing;
    encoder.Begin(failing, 8);
    EXPECT_THROW(encoder.Encode(first.data(), first.size()), C_FormatError);
    MemorySink sink;
    encoder.Begin(sink, 8);
    encoder.Encode(second.data(), second.size());
    encoder.Finish();
    sink.bytes.push_back(0);
    EXPECT_EQ(sink.bytes, Encode(second, 8));
}

TEST(LzwTest, PixelsAboveTheCodeSizeAreClamped) {
    std::vector<BYTE> out;
    ASSERT_EQ(Decode(Encode({0, 1, 2, 3, 200, 7}, 2), 2, 6, out), FMT_OK);
    EXPECT_EQ(out, (std::vector<BYTE>{0, 1, 2, 3, 3, 3}));
}

// Hand-made streams: codes of 3 bits (minimum size 2), packed LSB first.
std::vector<BYTE> Pack(const std::vector<Code>& codes) {
    std::vector<BYTE> data;
    std::uint32_t acc = 0;
    int n = 0;
    for (const Code& c : codes) {
        acc |= std::uint32_t(c.value) << n;
        n += c.bits;
        while (n >= 8) {
            data.push_back(BYTE(acc));
            acc >>= 8;
            n -= 8;
        }
    }
    if (n > 0)
        data.push_back(BYTE(acc));
    std::vector<BYTE> stream{BYTE(data.size())};
    stream.insert(stream.end(), data.begin(), data.end());
    stream.push_back(0);
    return stream;
}

TEST(LzwTest, DecoderCases) {
    struct Row {
        const char* what;
        std::vector<Code> codes;
        std::size_t count;
        int result;
        std::vector<BYTE> pixels;
    };
    const Row rows[] = {
        // No leading clear code: the first code is a literal.
        {"no leading clear", {{1, 3}, {2, 3}, {5, 3}}, 2, FMT_OK, {1, 2}},
        // Code 6 is the string being defined (previous + its first char).
        {"code not yet defined", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, 3, FMT_OK, {1, 1, 1}},
        // Code 7 above the next free code (6) is read like it.
        {"code above next free", {{4, 3}, {2, 3}, {7, 3}, {5, 3}}, 3, FMT_OK, {2, 2, 2}},
        // Repeated clear codes are skipped; a literal above the clear code is 0.
        {"clears and bad literal", {{4, 3}, {4, 3}, {4, 3}, {3, 3}, {4, 3}, {6, 3}}, 2, FMT_OK, {3, 0}},
        {"end code too early", {{4, 3}, {1, 3}, {5, 3}}, 3, FMT_TRUNCATED, {}},
        {"data ends too early", {{4, 3}, {1, 3}}, 4, FMT_TRUNCATED, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<BYTE> out;
        EXPECT_EQ(Decode(Pack(row.codes), 2, row.count, out), row.result);
        if (row.result == FMT_OK) {
            EXPECT_EQ(out, row.pixels);
        }
    }
    // A stream cut inside a sub-block is a read error of the source.
    auto cut = Encode(std::vector<BYTE>(500, 1), 2);
    cut.resize(3);
    std::vector<BYTE> out;
    EXPECT_EQ(Decode(cut, 2, 500, out), FMT_READ_ERROR);
}

TEST(LzwTest, RandomStreamsNeverOverrun) {
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        const int minCodeSize = 2 + int(random() % 10);
        std::vector<BYTE> stream;
        for (int b = 0; b < 6; ++b) {
            const int n = 1 + int(random() % 255);
            stream.push_back(BYTE(n));
            for (int i = 0; i < n; ++i)
                stream.push_back(BYTE(random()));
        }
        stream.push_back(0);
        std::vector<BYTE> out;
        const int result = Decode(stream, minCodeSize, 20000, out);
        EXPECT_TRUE(result == FMT_OK || result == FMT_TRUNCATED) << result;
    }
}

}  // namespace
