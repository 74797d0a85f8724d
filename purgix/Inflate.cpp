/*
 * Turns a zlib stream held in one MemBuffer into plain bytes in another. The core loop feeds the
 * source to zlib in slices, drains a fixed stack buffer into the destination as often as each
 * slice requires, and records only two outcomes, ended or failed, which are judged once after
 * zlib's state is released. The block form first copies a length-prefixed block out of a larger
 * buffer and then runs the same loop without a progress callback.
 */
#include "purgix/Inflate.h"

#include <zlib.h>

#include <algorithm>

#include "browser/exif/MemBuffer.h"

namespace {

constexpr std::uint32_t kSlice = 0x4000;

}  // namespace

std::int32_t InflateToStream(const MemBuffer* source, MemBuffer* destination, InflateProgress progress,
                             void* user) {
    if (source == nullptr || destination == nullptr || source == destination)
        return kMemBufferFail;
    destination->Free();
    // Zeroed fields make zlib use its default allocators and start with no input.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return kMemBufferFail;
    Bytef output[kSlice];
    const std::uint32_t total = source->GetSize();
    std::uint32_t consumed = 0;
    bool ended = false;
    bool failed = false;
    // A source of 40000 bytes goes in as slices of 16384, 16384 and 7232. An empty source skips
    // the loop, so ended stays false and the call fails.
    while (!ended && !failed && consumed < total) {
        if (progress != nullptr && progress(consumed, total, user) == 0) {
            failed = true;
            break;
        }
        const std::uint32_t slice = std::min(kSlice, total - consumed);
        stream.next_in = source->GetData() + consumed;
        stream.avail_in = slice;
        // One slice can expand to many output buffers, so inflate is repeated until it leaves room
        // in the output, which shows that nothing more is pending.
        do {
            stream.next_out = output;
            stream.avail_out = kSlice;
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_NEED_DICT || result == Z_MEM_ERROR || result == Z_DATA_ERROR ||
                result == Z_STREAM_ERROR) {
                failed = true;
                break;
            }
            const std::uint32_t produced = kSlice - stream.avail_out;
            if (produced != 0 && destination->Append(produced, output) != 0) {
                failed = true;
                break;
            }
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            // Z_BUF_ERROR with the output not full: this slice is used up.
        } while (stream.avail_out == 0);
        // Bytes after the end marker stay in avail_in and are ignored, because the leftover check
        // below applies only while the stream has not ended.
        consumed += slice - stream.avail_in;
        if (!ended && !failed && stream.avail_in != 0)
            failed = true;  // input left over without progress
    }
    inflateEnd(&stream);
    // A stream cut short never reaches its end marker: that is a failure, not
    // a shorter result.
    if (failed || !ended) {
        destination->Free();
        return kMemBufferFail;
    }
    return 0;
}

bool InflateBlob(const MemBuffer& source, MemBuffer& destination, std::uint32_t& position) {
    MemBuffer block(1000);
    // A failed read returns before the destination is touched; a failed inflation leaves it freed.
    if (block.ReadBlock(source, position) != 0)
        return false;
    return InflateToStream(&block, &destination, nullptr, nullptr) == 0;
}
