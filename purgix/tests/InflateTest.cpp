/*
 * Checks zlib inflation between two MemBuffer objects, for whole streams and for length-prefixed
 * blobs. Helpers make repeatable input, compress it with zlib and load it into a source buffer;
 * the tests inflate it and compare the destination with the text they began with. The source is
 * read in slices of 16384 bytes, so text sizes are picked to fall on, inside and across those
 * slices.
 */
#include "purgix/Inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/exif/MemBuffer.h"

namespace inflate_test {

namespace {

// Bytes that compress poorly, so that stream sizes are easy to steer.
std::string Noise(std::size_t n, unsigned seed) {
    // The same seed gives the same bytes, so sizes found in one run hold in the next. Each byte
    // comes from bits 16 to 23, because the low bits of such a generator repeat after short
    // periods.
    std::string s(n, '\0');
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return s;
}

// size goes in as the worst-case room and comes back as the real length, hence the final resize.
// The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
std::string Deflate(const std::string& text, int level = 6) {
    uLongf size = compressBound(uLong(text.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), level),
              Z_OK);
    out.resize(size);
    return out;
}

void Fill(MemBuffer& buffer, const std::string& bytes) {
    buffer.Free();
    ASSERT_EQ(buffer.Append(std::uint32_t(bytes.size()), bytes.data()), 0);
}

std::string Text(const MemBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

}  // namespace

TEST(InflateTest, WholeStreamsOfEverySize) {
    // Across slices of the input and the 16384-byte output area, and a stream
    // whose compressed form ends exactly at a slice boundary.
    std::vector<std::string> texts = {"a", std::string(100000, 'q'), Noise(50000, 7)};
    std::string exact;
    // Level 0 stores the bytes with a small overhead. One stored block would cost 2 + 5 + 4 = 11
    // bytes, making n 16373; searching avoids relying on how zlib splits blocks.
    for (std::size_t n = 16000; n < 17000; ++n) {
        const std::string candidate = Noise(n, 3);
        if (Deflate(candidate, 0).size() == 16384) {
            exact = candidate;
            break;
        }
    }
    ASSERT_FALSE(exact.empty());
    texts.push_back(exact);
    for (const std::string& text : texts) {
        MemBuffer source, destination;
        Fill(source, Deflate(text, text == exact ? 0 : 6));
        // Old contents must be replaced: appending would leave "old" in front and fail the
        // comparison.
        destination.Append(3, "old");
        ASSERT_EQ(InflateToStream(&source, &destination, nullptr, nullptr), 0) << text.size();
        EXPECT_EQ(Text(destination), text);
    }
}

TEST(InflateTest, FailuresFreeTheDestination) {
    // Noise hardly shrinks, so this stream is longer than 16384 bytes and the cut at a slice
    // really loses data.
    const std::string stream = Deflate(Noise(40000, 1));
    MemBuffer source, destination;
    Fill(source, stream);
    EXPECT_EQ(InflateToStream(&source, nullptr, nullptr, nullptr), kMemBufferFail);
    EXPECT_EQ(InflateToStream(nullptr, &destination, nullptr, nullptr), kMemBufferFail);
    EXPECT_EQ(InflateToStream(&source, &source, nullptr, nullptr), kMemBufferFail);

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", stream.substr(0, stream.size() - 10)},
        {"cut at a slice", stream.substr(0, 16384)},
        {"empty", ""},
        {"not zlib", "this is not a zlib stream"},
        {"damaged",
         [&] {
             // Even if the changed byte still inflates, the Adler-32 checksum at the end of the
             // stream no longer matches.
             std::string s = stream;
             s[100] = char(s[100] ^ 0x5A);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        Fill(source, c.bytes);
        destination.Free();
        destination.Append(3, "old");
        EXPECT_EQ(InflateToStream(&source, &destination, nullptr, nullptr), kMemBufferFail) << c.name;
        EXPECT_EQ(destination.GetSize(), 0u) << c.name;
        EXPECT_EQ(destination.GetData(), nullptr) << c.name;
    }
}

TEST(InflateTest, ProgressSeesEverySliceAndCanStop) {
    const std::string text = Noise(40000, 9);
    MemBuffer source, destination;
    Fill(source, Deflate(text, 0));  // stored: about 40 KB, three slices
    struct Calls {
        std::vector<std::uint32_t> done;
        std::uint32_t total = 0;
        std::size_t stopAt = 99;
    } calls;
    auto progress = [](std::uint32_t done, std::uint32_t total, void* user) {
        auto* c = static_cast<Calls*>(user);
        c->done.push_back(done);
        c->total = total;
        // Returning 0 stops the work. The call is recorded first, so stopAt 2 stops at the second
        // call, while 99 is out of reach for three slices.
        return c->done.size() == c->stopAt ? 0 : 1;
    };
    ASSERT_EQ(InflateToStream(&source, &destination, progress, &calls), 0);
    EXPECT_EQ(calls.done, (std::vector<std::uint32_t>{0, 16384, 32768}));
    EXPECT_EQ(calls.total, source.GetSize());
    EXPECT_EQ(Text(destination), text);

    calls = Calls{};
    calls.stopAt = 2;
    EXPECT_EQ(InflateToStream(&source, &destination, progress, &calls), kMemBufferFail);
    EXPECT_EQ(destination.GetSize(), 0u);
}

TEST(InflateTest, BlobsAreLengthPrefixed) {
    const std::string first = Deflate("first block");
    const std::string second = Deflate(std::string(5000, 'z'));
    MemBuffer source, destination;
    for (const std::string* block : {&first, &second}) {
        const std::uint32_t n = std::uint32_t(block->size());
        // The length is stored lowest byte first: 300 becomes 2C 01 00 00.
        const BYTE length[4] = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
        source.Append(4, length);
        source.Append(n, block->data());
    }
    // InflateBlob moves position past the 4 length bytes and the block, so successive calls walk
    // through the source. At the end no length is left to read, and the call fails.
    std::uint32_t position = 0;
    ASSERT_TRUE(InflateBlob(source, destination, position));
    EXPECT_EQ(Text(destination), "first block");
    ASSERT_TRUE(InflateBlob(source, destination, position));
    EXPECT_EQ(Text(destination), std::string(5000, 'z'));
    EXPECT_EQ(position, source.GetSize());
    EXPECT_FALSE(InflateBlob(source, destination, position));
}

}  // namespace inflate_test
