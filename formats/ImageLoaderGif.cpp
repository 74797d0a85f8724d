// The loader's GIF reader: every frame of the file, the first as the loader's
// picture and the others as a chain of thread-less loaders for the animation.

#include <algorithm>
#include <cstring>
#include <memory>

#include "formats/ImageLoader.h"

namespace loader_gif {

constexpr int kMaxColors = 256;
constexpr int kMaxBits = 12;
constexpr int kMaxCodes = 1 << kMaxBits;
constexpr int kGraphicControlLabel = 0xF9;
constexpr int kGraphicControlBytes = 4;

int ColorCount(int flags) {
    return 2 << (flags & 7);
}

// Reads colour-table entries (R, G, B) as blue, green, red, 0; false when cut.
bool ReadColorTable(std::FILE* file, RGBQUAD* table, int count) {
    BYTE entries[kMaxColors * 3];
    if (std::fread(entries, 1, std::size_t(count) * 3, file) != std::size_t(count) * 3)
        return false;
    for (int i = 0; i < count; ++i)
        table[i] = {entries[i * 3 + 2], entries[i * 3 + 1], entries[i * 3], 0};
    return true;
}

// Skips data sub-blocks up to and including the terminating empty one;
// false at the end of the file.
bool SkipSubBlocks(std::FILE* file) {
    while (true) {
        const int size = std::fgetc(file);
        if (size == EOF)
            return false;
        if (size == 0)
            return true;
        if (std::fseek(file, size, SEEK_CUR) != 0)
            return false;
    }
}

// The LZW decoder of GIF image data, reading codes least significant bit
// first from the data sub-blocks.
class Decoder {
public:
    Decoder(std::FILE* file, int minimumSize)
        : m_file(file), m_clear(1 << minimumSize), m_end(m_clear + 1), m_minimumSize(minimumSize) {
        for (int i = 0; i < m_clear; ++i) {
            m_prefix[i] = 0;
            m_suffix[i] = static_cast<BYTE>(i);
            m_length[i] = 1;
        }
        m_prefix[m_clear] = m_prefix[m_end] = 0;
        m_suffix[m_clear] = m_suffix[m_end] = 0;
        m_length[m_clear] = m_length[m_end] = 1;
        Reset();
    }

    // The next pixel; false when the data ended (an end code, the empty
    // sub-block or the end of the file).
    bool NextPixel(BYTE& pixel) {
        if (m_stackTop == 0 && !Refill())
            return false;
        pixel = m_stack[--m_stackTop];
        return true;
    }

    // After the frame's last pixel: the rest of its data sub-blocks.
    bool SkipRest() {
        if (m_dataEnded)
            return true;
        if (m_blockLeft > 0 && std::fseek(m_file, m_blockLeft, SEEK_CUR) != 0)
            return false;
        m_blockLeft = 0;
        return SkipSubBlocks(m_file);
    }

private:
    void Reset() {
        m_codeSize = m_minimumSize + 1;
        m_nextFree = m_end + 1;
        m_afterClear = true;
    }

    // -1 at the end of the data.
    int ReadByte() {
        if (m_dataEnded)
            return -1;
        if (m_blockLeft == 0) {
            const int size = std::fgetc(m_file);
            if (size == EOF || size == 0) {
                m_dataEnded = true;
                return -1;
            }
            m_blockLeft = size;
        }
        const int byte = std::fgetc(m_file);
        if (byte == EOF) {
            m_dataEnded = true;
            return -1;
        }
        --m_blockLeft;
        return byte;
    }

    int ReadCode() {
        while (m_bitCount < m_codeSize) {
            const int byte = ReadByte();
            if (byte < 0)
                return -1;
            m_bits |= std::uint32_t(byte) << m_bitCount;
            m_bitCount += 8;
        }
        const int code = static_cast<int>(m_bits & ((1u << m_codeSize) - 1));
        m_bits >>= m_codeSize;
        m_bitCount -= m_codeSize;
        return code;
    }

    // Pushes the string of a code, its last byte at the bottom, so that pops
    // give it in order.
    void PushString(int code) {
        m_stackTop = 0;
        while (true) {
            m_stack[m_stackTop++] = m_suffix[code];
            if (m_length[code] <= 1)
                return;
            code = m_prefix[code];
        }
    }

    BYTE FirstOf(int code) const {
        while (m_length[code] > 1)
            code = m_prefix[code];
        return m_suffix[code];
    }

    void AddEntry(int prefix, BYTE suffix) {
        if (m_nextFree >= kMaxCodes)
            return;
        m_prefix[m_nextFree] = static_cast<std::uint16_t>(prefix);
        m_suffix[m_nextFree] = suffix;
        m_length[m_nextFree] = static_cast<std::uint16_t>(m_length[prefix] + 1);
        ++m_nextFree;
        if (m_nextFree == (1 << m_codeSize) && m_codeSize < kMaxBits)
            ++m_codeSize;
    }

    bool Refill() {
        while (true) {
            int code = ReadCode();
            if (code < 0)
                return false;
            if (code == m_clear) {
                Reset();
                continue;
            }
            if (m_afterClear) {
                // The first code after a clear is a pixel value; the end code
                // and anything larger than the clear code stand for 0.
                if (code > m_clear)
                    code = 0;
                m_afterClear = false;
                m_previous = code;
                m_stack[0] = static_cast<BYTE>(code);
                m_stackTop = 1;
                return true;
            }
            if (code == m_end)
                return false;
            if (code < m_nextFree) {
                PushString(code);
                AddEntry(m_previous, m_stack[m_stackTop - 1]);
                m_previous = code;
            } else {
                // The next free entry's string, also standing in for a code
                // beyond it (which leaves 0 as the previous code).
                const BYTE first = FirstOf(m_previous);
                PushString(m_previous);
                std::memmove(m_stack + 1, m_stack, std::size_t(m_stackTop));
                m_stack[0] = first;
                ++m_stackTop;
                const bool beyond = code > m_nextFree;
                AddEntry(m_previous, first);
                m_previous = beyond ? 0 : code;
            }
            return true;
        }
    }

    std::FILE* m_file;
    const int m_clear;
    const int m_end;
    const int m_minimumSize;
    int m_codeSize = 0;
    int m_nextFree = 0;
    int m_previous = 0;
    bool m_afterClear = true;
    int m_blockLeft = 0;
    bool m_dataEnded = false;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
    std::uint16_t m_prefix[kMaxCodes];
    BYTE m_suffix[kMaxCodes];
    std::uint16_t m_length[kMaxCodes];
    BYTE m_stack[kMaxCodes + 1];  // reversed string, popped from the top
    int m_stackTop = 0;
};

}  // namespace loader_gif

// One frame into `frame` (this loader for the first). Returns true when the
// next frame may follow; false at the trailer, the end of the file, data that
// ended early or bad data.
bool C_ImageLoader::ReadGifFrame(C_ImageLoader* frame, const RGBQUAD* globalTable, int globalCount) {
    using namespace loader_gif;
    const bool first = frame == this;
    frame->m_frameX.store(0, std::memory_order_release);
    frame->m_frameY.store(0, std::memory_order_release);
    frame->m_delay = 0;
    frame->m_disposal = 0;
    frame->m_transparent = 0;
    frame->m_transparentIndex = 0;
    frame->m_gif89a = m_gif89a;

    while (true) {
        const int byte = std::fgetc(m_file);
        if (byte == EOF || byte == ';')
            return false;
        if (byte == '!') {
            const int label = std::fgetc(m_file);
            if (label == EOF)
                return false;
            if (label != kGraphicControlLabel || m_gif89a == 0) {
                if (!SkipSubBlocks(m_file))
                    return false;
                continue;
            }
            while (true) {
                const int size = std::fgetc(m_file);
                if (size == EOF)
                    return false;
                if (size == 0)
                    break;
                BYTE block[255];
                if (std::fread(block, 1, std::size_t(size), m_file) != std::size_t(size))
                    return false;
                if (size == kGraphicControlBytes) {
                    frame->m_transparent = block[0] & 1;
                    frame->m_disposal = (block[0] >> 2) & 7;
                    frame->m_delay = block[1] | (block[2] << 8);
                    frame->m_transparentIndex = block[3];
                }
            }
            continue;
        }
        if (byte == ',')
            break;
        // Any other byte is skipped.
    }

    BYTE descriptor[9];
    if (std::fread(descriptor, 1, sizeof descriptor, m_file) != sizeof descriptor)
        return false;
    const int left = descriptor[0] | (descriptor[1] << 8);
    const int top = descriptor[2] | (descriptor[3] << 8);
    const int width = descriptor[4] | (descriptor[5] << 8);
    const int height = descriptor[6] | (descriptor[7] << 8);
    const int flags = descriptor[8];
    if (width <= 0 || height == 0)
        return false;
    const bool interlaced = (flags & 0x40) != 0;
    RGBQUAD table[kMaxColors] = {};
    int colorCount = globalCount;
    if ((flags & 0x80) != 0) {
        colorCount = ColorCount(flags);
        if (!ReadColorTable(m_file, table, colorCount))
            return false;
    } else {
        std::memcpy(table, globalTable, sizeof table);
    }
    const int minimumSize = std::fgetc(m_file);
    if (minimumSize < 2 || minimumSize > 11)
        return false;

    if (first)
        m_interlaced.store(interlaced ? 1 : 0, std::memory_order_release);
    if (!frame->CreatePicture(width, height, 0, table, colorCount))
        return false;
    frame->m_frameX.store(left, std::memory_order_release);
    frame->m_frameY.store(top, std::memory_order_release);

    auto decoder = std::make_unique<Decoder>(m_file, minimumSize);
    m_rowBuffer.assign(std::size_t(width), 0);
    // The four passes of an interlaced frame: start row and step.
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    const int passes = interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = interlaced ? kPassStart[pass] : 0;
        const int step = interlaced ? kPassStep[pass] : 1;
        for (int y = start; y < height; y += step) {
            CheckAbort();
            for (int x = 0; x < width; ++x) {
                if (!decoder->NextPixel(m_rowBuffer[std::size_t(x)])) {
                    // The data ended early: the rest of the frame stays 0.
                    std::memset(m_rowBuffer.data() + x, 0, std::size_t(width - x));
                    StoreGifRow(frame, y, interlaced && first);
                    return false;
                }
            }
            StoreGifRow(frame, y, interlaced && first);
            if (first) {
                m_rowsDone.fetch_add(1, std::memory_order_acq_rel);
                NotifyProgress();
            }
        }
    }
    return decoder->SkipRest();
}

// A row the painter may be drawing whole (the first frame, interlaced) is
// written under the request mutex.
void C_ImageLoader::StoreGifRow(C_ImageLoader* frame, int y, bool locked) {
    BYTE* out = frame->RowAddress(0, y);
    if (out == nullptr)
        return;
    if (locked) {
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        std::memcpy(out, m_rowBuffer.data(), m_rowBuffer.size());
    } else {
        std::memcpy(out, m_rowBuffer.data(), m_rowBuffer.size());
    }
}

void C_ImageLoader::ReadQuickGif() {
    using namespace loader_gif;
    m_ready.store(0, std::memory_order_release);
    BYTE signature[6];
    BYTE screen[7];
    if (std::fread(signature, 1, sizeof signature, m_file) != sizeof signature ||
        std::memcmp(signature, "GIF", 3) != 0 ||
        std::fread(screen, 1, sizeof screen, m_file) != sizeof screen) {
        CloseFile();
        return;
    }
    m_gif89a = signature[4] != '7' ? 1 : 0;
    m_screenWidth.store(screen[0] | (screen[1] << 8), std::memory_order_release);
    m_screenHeight.store(screen[2] | (screen[3] << 8), std::memory_order_release);
    const int flags = screen[4];
    m_backgroundIndex = screen[5];
    RGBQUAD globalTable[kMaxColors] = {};
    const int globalCount = ColorCount(flags);
    if ((flags & 0x80) != 0) {
        if (!ReadColorTable(m_file, globalTable, globalCount)) {
            CloseFile();
            return;
        }
    } else {
        for (int i = 0; i < kMaxColors; ++i)
            globalTable[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    }

    if (ReadGifFrame(this, globalTable, globalCount) && m_ready.load(std::memory_order_acquire) != 0) {
        std::unique_ptr<C_ImageLoader>* link = &m_nextFrame;
        while (true) {
            auto frame = std::make_unique<C_ImageLoader>(0, 0);
            C_ImageLoader* next = frame.get();
            {
                std::lock_guard<std::timed_mutex> lock(m_requestMutex);
                *link = std::move(frame);
            }
            link = &next->m_nextFrame;
            if (!ReadGifFrame(next, globalTable, globalCount))
                break;
        }
    }
    CloseFile();
    BuildAnimation();
}
