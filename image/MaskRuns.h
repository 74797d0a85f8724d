#pragma once
// Runs of equal mask bytes, so masked loops copy, fill or skip a whole run of
// 255 or 0 where weighing each pixel would give the same bytes.

#include <cstdint>
#include <cstring>

#include "platform/Win32Types.h"

// How many of the first count bytes equal value (0 for a count below 1).
inline int MaskRunLength(const BYTE* bytes, int count, BYTE value) {
    const std::uint64_t pattern = 0x0101010101010101ull * value;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word != pattern)
            break;
    }
    while (i < count && bytes[i] == value)
        ++i;
    return i;
}
