#pragma once
// The variable-length LZW coder of GIF image data, also used for the pixel
// planes of the native file. Codes are packed least-significant bit first
// into data sub-blocks (a count byte and up to 255 bytes).
//
// The coder reads and writes through the small byte interfaces below; their
// failures travel as C_FormatError (formats/FormatResults.h) and pass through
// the coder unchanged. One coder serves one stream at a time.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Win32Types.h"

class C_LzwByteSource {
public:
    // Exactly count bytes, or raise.
    virtual void ReadLzwBytes(void* destination, std::size_t count) = 0;

protected:
    ~C_LzwByteSource() = default;
};

class C_LzwByteSink {
public:
    virtual void WriteLzwBytes(const void* source, std::size_t count) = 0;

protected:
    ~C_LzwByteSink() = default;
};

constexpr int kLzwMaxBits = 12;
constexpr int kLzwMaxCodes = 1 << kLzwMaxBits;

class C_LzwDecoder {
public:
    // Starts a stream of the minimum code size (2..11, checked by the caller).
    void Init(int minCodeSize);

    // The next pixel. The end code, or the end of the sub-blocks, before the
    // caller has all its pixels skips the rest of the data and raises
    // FMT_TRUNCATED.
    BYTE NextPixel(C_LzwByteSource& source) {
        if (m_stackTop > 0)
            return m_stack[--m_stackTop];
        return DecodeCode(source);
    }
    // count pixels, step bytes apart.
    void DecodeRow(C_LzwByteSource& source, BYTE* out, int count, int step = 1);

    // Reads the data sub-blocks up to and including the zero-length one,
    // unless the stream has already met it.
    void SkipRest(C_LzwByteSource& source);
    // Reads one more code (the end code of a complete stream); answers it.
    int ReadTrailingCode(C_LzwByteSource& source) { return ReadCode(source); }

    bool DataEnded() const { return m_dataEnded; }
    int GetClearCode() const { return m_clearCode; }
    int GetEndCode() const { return m_endCode; }

private:
    BYTE DecodeCode(C_LzwByteSource& source);
    int ReadCode(C_LzwByteSource& source);
    void ResetTable();

    int m_minCodeSize = 2;
    int m_codeSize = 3;
    int m_clearCode = 4;
    int m_endCode = 5;
    int m_nextFree = 6;
    int m_sizeLimit = 8;  // 2 to the current code size
    bool m_started = false;
    int m_oldCode = 0;
    int m_firstChar = 0;
    std::uint16_t m_prefix[kLzwMaxCodes] = {};
    BYTE m_suffix[kLzwMaxCodes] = {};
    BYTE m_stack[kLzwMaxCodes + 2] = {};
    int m_stackTop = 0;
    BYTE m_block[256] = {};
    int m_blockLength = 0;
    int m_blockPos = 0;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
    bool m_dataEnded = false;
};

class C_LzwEncoder {
public:
    // Starts a stream: emits the clear code. Pixels above 2^minCodeSize - 1
    // are written as that value, so the stream stays decodable. Raises
    // std::bad_alloc when the string table cannot be made.
    void Begin(C_LzwByteSink& sink, int minCodeSize);
    void Encode(const BYTE* pixels, std::size_t count);
    // Emits the last prefix and the end code and writes the pending
    // sub-block; the zero-length terminator is the caller's.
    void Finish();

private:
    void Emit(int code);
    void FlushBlock();
    void ClearTable();

    C_LzwByteSink* m_sink = nullptr;
    int m_minCodeSize = 2;
    int m_codeSize = 3;
    int m_maxCode = 7;  // the largest code of the current size
    int m_clearCode = 4;
    int m_endCode = 5;
    int m_nextFree = 6;
    int m_maxPixel = 3;
    int m_prefix = 0;
    bool m_firstPixel = true;
    std::uint32_t m_accumulator = 0;
    int m_bitCount = 0;
    // The string table as a direct map: m_next[prefix * 256 + pixel] is the
    // code of that string, 0 when absent (no string has code 0). The slots
    // in use are listed so a clear touches only them.
    std::unique_ptr<std::uint16_t[]> m_next;
    std::unique_ptr<std::uint32_t[]> m_used;
    int m_usedCount = 0;
    BYTE m_block[256] = {};  // count byte, then up to 255 data bytes
    int m_blockCount = 0;
};
