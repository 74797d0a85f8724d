/*
 * Turns LZW codes packed into sub-blocks back into pixels, and pixels into such codes. On the
 * decoding side a row is served from a stack of pending pixels; when the stack is empty the next
 * code is read, expanded onto the stack and used to extend the string table. On the encoding side
 * Begin comes first, then any number of Encode calls, then Finish, with the unfinished string and
 * bits carried in members between calls. Both sides must widen their codes at the same point in
 * the stream, though the decoder adds each string one code later than the encoder.
 */
#include "formats/Lzw.h"

#include "formats/FormatResults.h"

#include <algorithm>
#include <cstddef>

// ---- decoder ---------------------------------------------------------------

void C_LzwDecoder::Init(int minCodeSize) {
    m_minCodeSize = minCodeSize;
    m_clearCode = 1 << minCodeSize;
    m_endCode = m_clearCode + 1;
    ResetTable();
    // Until the first code has been read, DecodeCode behaves as if a clear code had just come, so
    // a stream without a leading one also decodes. With a minimum size of 8, clear is 256, end is
    // 257, the first free code is 258 and codes start at 9 bits.
    m_started = false;
    m_oldCode = 0;
    m_firstChar = 0;
    m_stackTop = 0;
    m_blockLength = 0;
    m_blockPos = 0;
    m_bits = 0;
    m_bitCount = 0;
    m_dataEnded = false;
}

void C_LzwDecoder::ResetTable() {
    m_codeSize = m_minCodeSize + 1;
    m_sizeLimit = 1 << m_codeSize;
    m_nextFree = m_clearCode + 2;
}

// Gathers bytes until a whole code is in hand; a code may straddle bytes and sub-blocks. At most
// 11 bits are pending when a byte is added, so the 32-bit buffer cannot overflow. Once the
// zero-length block has been met, each call that lacks bits answers the end code without touching
// the source.
int C_LzwDecoder::ReadCode(C_LzwByteSource& source) {
    while (m_bitCount < m_codeSize) {
        if (m_blockPos >= m_blockLength) {
            if (m_dataEnded)
                return m_endCode;
            BYTE count = 0;
            source.ReadLzwBytes(&count, 1);
            if (count == 0) {
                m_dataEnded = true;
                return m_endCode;
            }
            source.ReadLzwBytes(m_block, count);
            m_blockLength = count;
            m_blockPos = 0;
        }
        m_bits |= static_cast<std::uint32_t>(m_block[m_blockPos++]) << m_bitCount;
        m_bitCount += 8;
    }
    const int code = static_cast<int>(m_bits & ((1u << m_codeSize) - 1));
    m_bits >>= m_codeSize;
    m_bitCount -= m_codeSize;
    return code;
}

void C_LzwDecoder::SkipRest(C_LzwByteSource& source) {
    // Drops the buffered bytes and bits too, so that a later ReadCode sees the end and not
    // leftovers.
    m_blockPos = m_blockLength;
    m_bitCount = 0;
    while (!m_dataEnded) {
        BYTE count = 0;
        source.ReadLzwBytes(&count, 1);
        if (count == 0) {
            m_dataEnded = true;
            break;
        }
        source.ReadLzwBytes(m_block, count);
    }
}

// Called with an empty stack. Expands one code, leaves its pixels on the stack in reverse order
// and returns the first of them.
BYTE C_LzwDecoder::DecodeCode(C_LzwByteSource& source) {
    int code = m_clearCode;
    if (m_started)
        code = ReadCode(source);
    m_started = true;

    if (code == m_clearCode) {
        ResetTable();
        do {
            code = ReadCode(source);
        } while (code == m_clearCode);
        // The first code of a table is a literal.
        if (code > m_clearCode)
            code = 0;
        m_oldCode = code;
        m_firstChar = code;
        return static_cast<BYTE>(code);
    }
    if (code == m_endCode) {
        SkipRest(source);
        RaiseFormatError(FMT_TRUNCATED);
    }

    int incoming = code;
    // The string pops in reverse, so the repeated first character is pushed before the rest.
    // Example with 8-bit pixels: after literal 65 the next free code is 258; if 258 arrives, 65 is
    // pushed twice and the output is 65, 65. A code even beyond the next free one is expanded the
    // same way but remembered as 0, which keeps every later prefix below its own entry.
    if (code >= m_nextFree) {
        // Not yet in the table: the previous string plus its first character.
        m_stack[m_stackTop++] = static_cast<BYTE>(m_firstChar);
        code = m_oldCode;
        if (incoming > m_nextFree)
            incoming = 0;
    }
    // Every entry's prefix is a smaller code, so the walk ends. Locals: the
    // byte stores would otherwise make the compiler reload the members.
    BYTE* const stack = m_stack;
    const BYTE* const suffix = m_suffix;
    const std::uint16_t* const prefix = m_prefix;
    const int clearCode = m_clearCode;
    int top = m_stackTop;
    while (code >= clearCode) {
        stack[top++] = suffix[code];
        code = prefix[code];
    }
    m_firstChar = code;
    stack[top++] = static_cast<BYTE>(code);
    m_stackTop = top;

    // The new entry is the previous string plus the first character of this one. A full table
    // stays as it is until a clear code.
    if (m_nextFree < kLzwMaxCodes) {
        m_prefix[m_nextFree] = static_cast<std::uint16_t>(m_oldCode);
        m_suffix[m_nextFree] = static_cast<BYTE>(m_firstChar);
        ++m_nextFree;
        // With a minimum size of 2, filling entries 6 and 7 moves the next free code to 8, so the
        // following code has 4 bits.
        if (m_nextFree >= m_sizeLimit && m_codeSize < kLzwMaxBits) {
            ++m_codeSize;
            m_sizeLimit <<= 1;
        }
    }
    m_oldCode = incoming;
    return m_stack[--m_stackTop];
}

// A string may run past the end of the row; its remaining pixels stay on the stack for the next
// call. A step of 3 fills one channel of interleaved 24-bit pixels.
void C_LzwDecoder::DecodeRow(C_LzwByteSource& source, BYTE* out, int count, int step) {
    int i = 0;
    while (i < count) {
        if (m_stackTop == 0) {
            out[static_cast<std::ptrdiff_t>(i++) * step] = DecodeCode(source);
            continue;
        }
        // The rest of the string in hand, as far as the row goes.
        const int take = std::min(m_stackTop, count - i);
        const BYTE* from = m_stack + m_stackTop;
        BYTE* to = out + static_cast<std::ptrdiff_t>(i) * step;
        for (int k = 0; k < take; ++k, to += step)
            *to = *--from;
        m_stackTop -= take;
        i += take;
    }
}

// ---- encoder ---------------------------------------------------------------

namespace {

// At 12 bits the largest code stays 4096, so the size never grows past 12.
int LargestCode(int codeSize) {
    return codeSize >= kLzwMaxBits ? kLzwMaxCodes : (1 << codeSize) - 1;
}

}  // namespace

void C_LzwEncoder::ClearTable() {
    for (int i = 0; i < m_usedCount; ++i)
        m_next[m_used[i]] = 0;
    m_usedCount = 0;
}

void C_LzwEncoder::Begin(C_LzwByteSink& sink, int minCodeSize) {
    // The tables are made at the first stream and kept for later ones. make_unique zeroes them,
    // and zero means that a string is absent.
    if (!m_next) {
        m_next = std::make_unique<std::uint16_t[]>(std::size_t{kLzwMaxCodes} * 256);
        m_used = std::make_unique<std::uint32_t[]>(kLzwMaxCodes);
        m_usedCount = 0;
    }
    m_sink = &sink;
    m_minCodeSize = minCodeSize;
    m_codeSize = minCodeSize + 1;
    m_maxCode = LargestCode(m_codeSize);
    m_clearCode = 1 << minCodeSize;
    m_endCode = m_clearCode + 1;
    m_nextFree = m_clearCode + 2;
    m_maxPixel = m_clearCode - 1;
    m_firstPixel = true;
    m_accumulator = 0;
    m_bitCount = 0;
    m_blockCount = 0;
    // Also removes the strings of an earlier stream that was abandoned halfway.
    ClearTable();
    Emit(m_clearCode);
}

void C_LzwEncoder::Encode(const BYTE* pixels, std::size_t count) {
    std::size_t i = 0;
    // The very first pixel has no string to extend: it becomes the prefix and nothing is written
    // yet. Later calls go on from the saved prefix, so strings run across call boundaries.
    if (count > 0 && m_firstPixel) {
        m_prefix = std::min<int>(pixels[0], m_maxPixel);
        m_firstPixel = false;
        i = 1;
    }
    // The state lives in locals for the loop (as Emit would keep it in the
    // members): stores through the block would otherwise make the compiler
    // reload every member.
    std::uint16_t* const next = m_next.get();
    std::uint32_t* const used = m_used.get();
    BYTE* const block = m_block;
    const int maxPixel = m_maxPixel;
    const int clearCode = m_clearCode;
    int prefix = m_prefix;
    int nextFree = m_nextFree;
    int usedCount = m_usedCount;
    int codeSize = m_codeSize;
    int maxCode = m_maxCode;
    std::uint32_t accumulator = m_accumulator;
    int bitCount = m_bitCount;
    int blockCount = m_blockCount;
    // Packs a code like Emit, but leaves the widening of codes to the loop below.
    auto put = [&](int code) {
        accumulator |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            block[1 + blockCount++] = static_cast<BYTE>(accumulator & 0xFF);
            accumulator >>= 8;
            bitCount -= 8;
            if (blockCount == 255) {
                // The sink may throw: the table's list of slots in use must
                // stay whole, so that the next Begin clears every one.
                m_usedCount = usedCount;
                m_blockCount = blockCount;
                FlushBlock();
                blockCount = 0;
            }
        }
    };
    for (; i < count; ++i) {
        const int c = std::min<int>(pixels[i], maxPixel);
        const std::uint32_t slot = static_cast<std::uint32_t>(prefix) * 256 + static_cast<std::uint32_t>(c);
        const int code = next[slot];
        if (code != 0) {
            prefix = code;
            continue;
        }
        put(prefix);
        // Tested after the code is written and before the new string is added, because the decoder
        // lags one string behind. With a minimum size of 2 the first three pixel codes have 3
        // bits; at the third the next free code is 8, above 7, so the fourth has 4 bits.
        if (nextFree > maxCode) {
            ++codeSize;
            maxCode = LargestCode(codeSize);
        }
        if (nextFree < kLzwMaxCodes) {
            next[slot] = static_cast<std::uint16_t>(nextFree);
            used[usedCount++] = slot;
            ++nextFree;
        } else {
            // The table is full: start a new one. The clear code goes out at
            // the old size; the new table starts small.
            for (int k = 0; k < usedCount; ++k)
                next[used[k]] = 0;
            usedCount = 0;
            nextFree = clearCode + 2;
            put(clearCode);
            codeSize = m_minCodeSize + 1;
            maxCode = LargestCode(codeSize);
        }
        // The pixel that broke the match is not written yet; it starts the next string.
        prefix = c;
    }
    m_prefix = prefix;
    m_nextFree = nextFree;
    m_usedCount = usedCount;
    m_codeSize = codeSize;
    m_maxCode = maxCode;
    m_accumulator = accumulator;
    m_bitCount = bitCount;
    m_blockCount = blockCount;
}

void C_LzwEncoder::Emit(int code) {
    m_accumulator |= static_cast<std::uint32_t>(code) << m_bitCount;
    m_bitCount += m_codeSize;
    while (m_bitCount >= 8) {
        m_block[1 + m_blockCount++] = static_cast<BYTE>(m_accumulator & 0xFF);
        m_accumulator >>= 8;
        m_bitCount -= 8;
        if (m_blockCount == 255)
            FlushBlock();
    }
    // Finish depends on this check: the decoder may widen its codes after the last prefix, and the
    // end code must then have the new size.
    if (m_nextFree > m_maxCode) {
        ++m_codeSize;
        m_maxCode = LargestCode(m_codeSize);
    }
}

// An empty block is not written, since its zero count would read as the end of the data. The count
// is reset before the sink is called.
void C_LzwEncoder::FlushBlock() {
    if (m_blockCount == 0)
        return;
    m_block[0] = static_cast<BYTE>(m_blockCount);
    const int size = m_blockCount + 1;
    m_blockCount = 0;
    m_sink->WriteLzwBytes(m_block, static_cast<std::size_t>(size));
}

void C_LzwEncoder::Finish() {
    if (!m_firstPixel)
        Emit(m_prefix);
    Emit(m_endCode);
    // The last bits go out as one byte padded with zeros.
    if (m_bitCount > 0) {
        m_block[1 + m_blockCount++] = static_cast<BYTE>(m_accumulator & 0xFF);
        m_accumulator = 0;
        m_bitCount = 0;
        if (m_blockCount == 255)
            FlushBlock();
    }
    FlushBlock();
}
