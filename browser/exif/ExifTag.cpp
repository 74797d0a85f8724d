/*
 * Keeps the values of a tag and hands them out in host byte order. A value sits either in the
 * four-byte value field, read by the inline getters, or in separately owned raw bytes, read by the
 * element and rational getters. Raw reads go through ElementBytes, which checks the bounds and
 * undoes the block's byte order before the caller interprets the bits by type. Questions about the
 * tree climb the parent pointers, to the root for its sorted index or to the parent for its unit
 * links.
 */
#include "browser/exif/ExifTag.h"

#include <algorithm>
#include <cstring>

std::uint32_t ExifTypeSize(unsigned type) {
    static const std::uint32_t kSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < 13 ? kSizes[type] : 0;
}

// ---- C_IptcRecord ----------------------------------------------------------

int C_IptcRecord::Set(int dataset, std::uint32_t length, const BYTE* bytes) {
    m_dataset = -1;
    m_data.Clear();
    // A length of 0xFFFFFFFF would make length + 1 wrap to 0, leaving no room for the copy below.
    if (bytes == nullptr || length == 0xFFFFFFFFu)
        return 0;
    if (m_data.SetCapacity(length + 1) != 0)
        return 0;
    if (length > 0)
        std::memcpy(m_data.GetData(), bytes, length);
    m_data.GetData()[length] = 0;
    // Set last, so a failed allocation leaves the number at -1. One byte is kept: 0x219 becomes
    // 0x19, dataset 25.
    m_dataset = dataset & 0xFF;
    return 1;
}

const char* C_IptcRecord::GetText() const {
    return m_data.GetData() != nullptr ? reinterpret_cast<const char*>(m_data.GetData()) : "";
}

// ---- C_ExifTag: lifetime ---------------------------------------------------

void C_ExifTag::Clear() {
    m_text.clear();
    m_rawBytes.reset();
    m_valueSize = 0;
    m_children.clear();
    m_iptcRecords.clear();
    m_index.clear();
    m_bigEndian = 0;
    m_entryOffset = 0;
    m_parent = nullptr;
    m_resolutionUnitTag = nullptr;
    m_focalPlaneUnitTag = nullptr;
}

void C_ExifTag::TakeFrom(C_ExifTag& other) {
    // Without this test Clear would destroy the content about to be moved.
    if (&other == this)
        return;
    Clear();
    m_bigEndian = other.m_bigEndian;
    m_id = other.m_id;
    m_type = other.m_type;
    m_count = other.m_count;
    m_value = other.m_value;
    m_entryOffset = other.m_entryOffset;
    m_text = std::move(other.m_text);
    m_rawBytes = std::move(other.m_rawBytes);
    m_valueSize = other.m_valueSize;
    m_parent = other.m_parent;
    m_resolutionUnitTag = other.m_resolutionUnitTag;
    m_focalPlaneUnitTag = other.m_focalPlaneUnitTag;
    m_children = std::move(other.m_children);
    m_index = std::move(other.m_index);
    m_iptcRecords = std::move(other.m_iptcRecords);
    // Children are allocated one by one, so the moved index and unit links still point at them.
    // Just their parent pointer named the old tag; deeper levels need no change.
    for (auto& child : m_children)
        child->m_parent = this;

    other.Clear();
    other.m_id = 0;
    other.m_type = 0;
    other.m_count = 0;
    other.m_value = 0;
}

// ---- C_ExifTag: predicates and values -------------------------------------

bool C_ExifTag::HasAncestor(WORD id) const {
    // Starts at the parent, so the GPS pointer tag 34853 does not count as lying inside the GPS
    // IFD.
    for (const C_ExifTag* tag = m_parent; tag != nullptr; tag = tag->m_parent) {
        if (tag->m_id == id)
            return true;
    }
    return false;
}

C_ExifTag* C_ExifTag::GetResolutionUnitTag() const {
    return m_parent != nullptr ? m_parent->m_resolutionUnitTag : nullptr;
}

C_ExifTag* C_ExifTag::GetFocalPlaneUnitTag() const {
    return m_parent != nullptr ? m_parent->m_focalPlaneUnitTag : nullptr;
}

DWORD C_ExifTag::GetInlineElement(DWORD i) const {
    if (m_rawBytes || i >= m_count)
        return 0;
    switch (m_type) {
        case 1:
        case 6:
        case 7:
            // Element 0 is in the lowest bits: 0x04030201 gives 3 for i = 2. The limit of 4 also
            // keeps the shift below 32 bits.
            return i < 4 ? (m_value >> (8 * i)) & 0xFF : 0;
        case 3:
        case 8:
            if (i == 0)
                return m_value & 0xFFFF;
            return i == 1 ? m_value >> 16 : 0;
        case 4:
        case 9:
        case 11:
            return m_value;
        default:
            return 0;
    }
}

// Looks at neither m_rawBytes nor m_count, so for a value stored outside the entry the result is
// cut from its offset.
DWORD C_ExifTag::GetInlineValue() const {
    switch (m_type) {
        case 1:
        case 6:
        case 7:
            return m_value & 0xFF;
        case 3:
        case 8:
            return m_value & 0xFFFF;
        case 4:
        case 9:
        case 11:
            return m_value;
        default:
            return 0;
    }
}

bool C_ExifTag::ElementBytes(DWORD i, DWORD size, BYTE* out) const {
    if (!m_rawBytes || i >= m_count)
        return false;
    // Computed in 64 bits: i = 0x20000000 with size 8 would wrap to 0 in 32 bits and pass the
    // check.
    const std::uint64_t start = std::uint64_t(i) * size;
    if (start + size > m_valueSize)
        return false;
    std::memcpy(out, m_rawBytes.get() + start, size);
    // Host order is little-endian: reverse big-endian elements.
    if (m_bigEndian)
        std::reverse(out, out + size);
    return true;
}

std::int64_t C_ExifTag::GetElement(DWORD i) const {
    const DWORD size = ExifTypeSize(m_type);
    if (size == 0 || m_type == 2 || m_type == 5 || m_type == 10)
        return 0;
    BYTE b[8] = {};
    if (!ElementBytes(i, size, b))
        return 0;
    switch (m_type) {
        case 1:
        case 7:
            return b[0];
        case 6:
            return static_cast<std::int8_t>(b[0]);
        case 3: {
            std::uint16_t v;
            std::memcpy(&v, b, 2);
            return v;
        }
        case 8: {
            std::int16_t v;
            std::memcpy(&v, b, 2);
            return v;
        }
        case 4: {
            std::uint32_t v;
            std::memcpy(&v, b, 4);
            return v;
        }
        case 9: {
            std::int32_t v;
            std::memcpy(&v, b, 4);
            return v;
        }
        case 11: {
            float v;
            std::memcpy(&v, b, 4);
            // Converting a float outside the 64-bit range is undefined, hence the limits just
            // below 2^63. NaN fails both comparisons and gives 0.
            return v >= -9.2e18f && v <= 9.2e18f ? static_cast<std::int64_t>(v) : 0;
        }
        case 12: {
            double v;
            std::memcpy(&v, b, 8);
            return v >= -9.2e18 && v <= 9.2e18 ? static_cast<std::int64_t>(v) : 0;
        }
        default:
            return 0;
    }
}

WORD C_ExifTag::GetElementLow16(DWORD i) const {
    return static_cast<WORD>(GetElement(i) & 0xFFFF);
}

int C_ExifTag::GetRational(DWORD i, std::int64_t& numerator, std::int64_t& denominator) const {
    numerator = 0;
    denominator = 0;
    if (m_type != 5 && m_type != 10)
        return 0;
    BYTE b[8];
    if (!ElementBytes(i, 8, b))
        return 0;
    // Reversing all eight bytes of a big-endian element swaps the two words.
    const int numAt = m_bigEndian ? 4 : 0;
    // Example: big-endian 1/2 is 00 00 00 01 00 00 00 02; reversed it reads 02 00 00 00 01 00 00
    // 00, so the numerator is at 4.
    const int denAt = m_bigEndian ? 0 : 4;
    std::uint32_t n;
    std::uint32_t d;
    std::memcpy(&n, b + numAt, 4);
    std::memcpy(&d, b + denAt, 4);
    if (m_type == 5) {
        numerator = n;
        denominator = d;
    } else {
        numerator = static_cast<std::int32_t>(n);
        denominator = static_cast<std::int32_t>(d);
    }
    return 1;
}

int C_ExifTag::GetRational32(DWORD i, std::int32_t& numerator, std::int32_t& denominator) const {
    std::int64_t n = 0;
    std::int64_t d = 0;
    const int ok = GetRational(i, n, d);
    // Keeps the low 32 bits, so an unsigned 0xFFFFFFFF comes out as -1.
    numerator = static_cast<std::int32_t>(n);
    denominator = static_cast<std::int32_t>(d);
    return ok;
}

int C_ExifTag::GetRational32(std::int32_t& numerator, std::int32_t& denominator) const {
    return GetRational32(0, numerator, denominator);
}

int C_ExifTag::GetRationalValue(DWORD i, double& value) const {
    value = 0.0;
    std::int64_t n = 0;
    std::int64_t d = 0;
    if (!GetRational(i, n, d))
        return 0;
    // The result is still 1 for 5/0, so a caller cannot tell it from 0/5.
    if (d > 0)
        value = static_cast<double>(n) / static_cast<double>(d);
    return 1;
}

int C_ExifTag::GetRationalValue(double& value) const {
    return GetRationalValue(0, value);
}

const C_ExifTag* C_ExifTag::Root() const {
    const C_ExifTag* tag = this;
    while (tag->m_parent != nullptr)
        tag = tag->m_parent;
    return tag;
}

C_ExifTag* C_ExifTag::FindTag(WORD id) const {
    const auto& index = Root()->m_index;
    // The search relies on the index being sorted by id; among duplicates it finds the first. An
    // empty index gives null.
    const auto it = std::lower_bound(index.begin(), index.end(), id,
                                     [](const C_ExifTag* t, WORD v) { return t->m_id < v; });
    return it != index.end() && (*it)->m_id == id ? *it : nullptr;
}
