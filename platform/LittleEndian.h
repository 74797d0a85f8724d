#pragma once
// Numbers in the byte order the stored formats keep them in: little-endian,
// the order of every format we write, and big-endian for the formats that
// may hold either (TIFF, Exif in Motorola order).
//
// LoadLE/StoreLE and their named forms work at a pointer the caller has
// already checked for enough bytes. CByteReader walks a byte span with a
// cursor and never passes its end: a read that would do so fails, stores
// nothing and leaves the cursor where it was. Nothing here allocates or
// throws, and none of it depends on the host's byte order.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/Win32Types.h"

// The numbers a stored field can hold: integers and floating-point numbers of
// 1, 2, 4 or 8 bytes (bool has no stored form of its own).
template <class T>
concept StoredNumber = std::is_arithmetic_v<T> && !std::same_as<T, bool> &&
                       (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

namespace byte_order_detail {

template <class T>
using Bits =
    std::conditional_t<sizeof(T) == 1, std::uint8_t,
                       std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                          std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

}  // namespace byte_order_detail

template <StoredNumber T>
constexpr T LoadLE(const BYTE* p) {
    using U = byte_order_detail::Bits<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<U>(u | static_cast<U>(static_cast<U>(p[i]) << (8 * i)));
    }
    return std::bit_cast<T>(u);
}

template <StoredNumber T>
constexpr T LoadBE(const BYTE* p) {
    using U = byte_order_detail::Bits<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<U>(u | static_cast<U>(static_cast<U>(p[sizeof(T) - 1 - i]) << (8 * i)));
    }
    return std::bit_cast<T>(u);
}

template <StoredNumber T>
constexpr void StoreLE(BYTE* p, T value) {
    const auto u = std::bit_cast<byte_order_detail::Bits<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        p[i] = static_cast<BYTE>(u >> (8 * i));
    }
}

constexpr WORD LoadU16LE(const BYTE* p) {
    return LoadLE<WORD>(p);
}
constexpr DWORD LoadU32LE(const BYTE* p) {
    return LoadLE<DWORD>(p);
}
constexpr std::int16_t LoadI16LE(const BYTE* p) {
    return LoadLE<std::int16_t>(p);
}
constexpr std::int32_t LoadI32LE(const BYTE* p) {
    return LoadLE<std::int32_t>(p);
}
constexpr WORD LoadU16BE(const BYTE* p) {
    return LoadBE<WORD>(p);
}
constexpr DWORD LoadU32BE(const BYTE* p) {
    return LoadBE<DWORD>(p);
}
// In the order the data says it is in.
constexpr WORD LoadU16(const BYTE* p, bool littleEndian) {
    return littleEndian ? LoadU16LE(p) : LoadU16BE(p);
}
constexpr DWORD LoadU32(const BYTE* p, bool littleEndian) {
    return littleEndian ? LoadU32LE(p) : LoadU32BE(p);
}
constexpr void StoreU16LE(BYTE* p, WORD value) {
    StoreLE(p, value);
}
constexpr void StoreU32LE(BYTE* p, DWORD value) {
    StoreLE(p, value);
}
constexpr void StoreI32LE(BYTE* p, std::int32_t value) {
    StoreLE(p, value);
}

// A cursor over bytes the reader neither copies nor owns (they must outlive
// it). Every read takes its bytes at the cursor and moves past them, or, when
// they would pass the end, fails: nothing is stored, the cursor stays and
// HasOverrun turns true. A cursor placed past the end fails every read, even
// one of no bytes.
class CByteReader {
public:
    constexpr CByteReader(const BYTE* data, std::size_t size, std::size_t position = 0,
                          bool littleEndian = true)
        : m_data(data), m_size(size), m_position(position), m_littleEndian(littleEndian) {}

    constexpr bool ReadU8(BYTE& value) { return ReadNumber(value); }
    constexpr bool ReadU16(WORD& value) { return ReadNumber(value); }
    constexpr bool ReadU32(DWORD& value) { return ReadNumber(value); }
    constexpr bool ReadI16(std::int16_t& value) { return ReadNumber(value); }
    constexpr bool ReadI32(std::int32_t& value) { return ReadNumber(value); }
    // count bytes as they are.
    bool ReadBytes(void* out, std::size_t count) {
        const BYTE* p = nullptr;
        if (!Take(count, p)) {
            return false;
        }
        if (count > 0) {
            std::memcpy(out, p, count);
        }
        return true;
    }
    constexpr bool Skip(std::size_t count) {
        const BYTE* p = nullptr;
        return Take(count, p);
    }

    constexpr std::size_t GetPosition() const { return m_position; }
    constexpr std::size_t GetBytesLeft() const { return m_position < m_size ? m_size - m_position : 0; }
    constexpr bool HasOverrun() const { return m_overrun; }

private:
    template <StoredNumber T>
    constexpr bool ReadNumber(T& value) {
        const BYTE* p = nullptr;
        if (!Take(sizeof(T), p)) {
            return false;
        }
        value = m_littleEndian ? LoadLE<T>(p) : LoadBE<T>(p);
        return true;
    }

    // Points p at the count bytes at the cursor and moves past them; false
    // when they are not all there.
    constexpr bool Take(std::size_t count, const BYTE*& p) {
        if (m_position > m_size || count > m_size - m_position) {
            m_overrun = true;
            return false;
        }
        p = m_data + m_position;
        m_position += count;
        return true;
    }

    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_position;
    bool m_littleEndian;
    bool m_overrun = false;
};
