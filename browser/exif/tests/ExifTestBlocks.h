#pragma once
// Builds Exif APP1 payloads ("Exif" NUL NUL + TIFF structure) in either byte
// order for the tests: directories are laid out one after the other behind
// the header, values longer than four bytes behind the directories.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace exiftest {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    Bytes value;      // the value's bytes in the block's order
    int ifdRef = -1;  // >= 0: a LONG pointer to that directory
};

struct Ifd {
    std::vector<Entry> entries;
    int next = -1;  // index of the chained directory
};

inline void Put16(Bytes& b, bool be, std::uint32_t v) {
    if (be) {
        b.push_back(std::uint8_t(v >> 8));
        b.push_back(std::uint8_t(v));
    } else {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    }
}

inline void Put32(Bytes& b, bool be, std::uint32_t v) {
    if (be) {
        Put16(b, be, v >> 16);
        Put16(b, be, v & 0xFFFF);
    } else {
        Put16(b, be, v & 0xFFFF);
        Put16(b, be, v >> 16);
    }
}

inline Bytes Shorts(bool be, std::vector<std::uint32_t> values) {
    Bytes b;
    for (auto v : values)
        Put16(b, be, v);
    return b;
}

inline Bytes Longs(bool be, std::vector<std::uint32_t> values) {
    Bytes b;
    for (auto v : values)
        Put32(b, be, v);
    return b;
}

inline Bytes Rationals(bool be, std::vector<std::pair<std::uint32_t, std::uint32_t>> values) {
    Bytes b;
    for (auto [n, d] : values) {
        Put32(b, be, n);
        Put32(b, be, d);
    }
    return b;
}

inline Bytes Ascii(const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

inline Entry AsciiEntry(std::uint16_t tag, const std::string& text) {
    Bytes v = Ascii(text);
    return {tag, 2, std::uint32_t(v.size()), v};
}

// IFD offsets: directory i at the returned offset (from the TIFF header).
inline Bytes BuildExif(bool be, const std::vector<Ifd>& ifds, std::uint32_t* ifdOffsets = nullptr) {
    std::vector<std::uint32_t> offsets;
    std::uint32_t at = 8;
    for (const Ifd& ifd : ifds) {
        offsets.push_back(at);
        at += 2 + 12 * std::uint32_t(ifd.entries.size()) + 4;
    }
    Bytes dir;
    Bytes data;
    const std::uint32_t dataStart = at;
    for (const Ifd& ifd : ifds) {
        Put16(dir, be, std::uint32_t(ifd.entries.size()));
        for (const Entry& e : ifd.entries) {
            Put16(dir, be, e.tag);
            Put16(dir, be, e.type);
            Put32(dir, be, e.count);
            if (e.ifdRef >= 0) {
                Put32(dir, be, offsets[e.ifdRef]);
            } else if (e.value.size() > 4) {
                Put32(dir, be, dataStart + std::uint32_t(data.size()));
                data.insert(data.end(), e.value.begin(), e.value.end());
                if (data.size() % 2)
                    data.push_back(0);
            } else {
                Bytes field = e.value;
                field.resize(4, 0);
                dir.insert(dir.end(), field.begin(), field.end());
            }
        }
        Put32(dir, be, ifd.next >= 0 ? offsets[ifd.next] : 0);
    }
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    if (be) {
        out.insert(out.end(), {'M', 'M', 0, 0x2A});
    } else {
        out.insert(out.end(), {'I', 'I', 0x2A, 0});
    }
    Put32(out, be, ifds.empty() ? 0 : 8);
    out.insert(out.end(), dir.begin(), dir.end());
    out.insert(out.end(), data.begin(), data.end());
    if (ifdOffsets != nullptr)
        for (std::size_t i = 0; i < offsets.size(); ++i)
            ifdOffsets[i] = offsets[i];
    return out;
}

}  // namespace exiftest
