#pragma once
// A job file's settings block as bytes: each value a 32-bit little-endian word.

#include <initializer_list>
#include <string>

namespace job_block {

inline std::string Words(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>(static_cast<unsigned>(v) >> shift));
    return bytes;
}

}  // namespace job_block
