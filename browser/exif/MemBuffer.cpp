/*
 * Keeps one malloc-family block together with its capacity and size, and moves bytes in and out of
 * it. Growth goes through SetCapacity, which sets the size as well as the capacity, so callers
 * that want a smaller size must set it afterwards. Reads build a temporary CByteReader over the
 * current size and advance the caller's cursor only on success. The two loaders free the old
 * contents first, then size the block exactly and fill it.
 */
#include "browser/exif/MemBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/ResourceModule.h"

MemBuffer::~MemBuffer() {
    std::free(m_data);
}

void MemBuffer::Clear() {
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_size = 0;
}

void MemBuffer::TakeOver(MemBuffer& other) {
    // Without this test, a self-call would free the block and then lose the pointer to it.
    if (&other == this)
        return;
    std::free(m_data);
    m_growStep = other.m_growStep;
    m_capacity = other.m_capacity;
    m_size = other.m_size;
    m_data = other.m_data;
    other.m_data = nullptr;
    other.m_capacity = 0;
    other.m_size = 0;
}

std::int32_t MemBuffer::SetCapacity(std::uint32_t n) {
    if (n == m_capacity)
        return 0;
    if (n == 0) {
        Clear();
        return 0;
    }
    // realloc keeps min(size, n) bytes and may grow a large block in place.
    auto* block = static_cast<BYTE*>(std::realloc(m_data, n));
    // A failed realloc leaves the old block allocated, so m_data is replaced only after this
    // check.
    if (block == nullptr)
        return kMemBufferFail;
    m_data = block;
    m_capacity = n;
    m_size = n;
    return 0;
}

std::int32_t MemBuffer::Compact() {
    // With size 0 and spare capacity, this frees the block.
    if (m_size != m_capacity)
        return SetCapacity(m_size);
    return 0;
}

std::int32_t MemBuffer::Append(std::uint32_t n, const void* bytes) {
    if (n == 0 || bytes == nullptr)
        return 0;
    // Saved because SetCapacity below overwrites m_size with the new capacity.
    const std::uint32_t oldSize = m_size;
    const std::uint64_t needed = std::uint64_t(oldSize) + n;
    if (needed > 0xFFFFFFFFu)
        return kMemBufferFail;
    if (m_capacity < needed) {
        // At least doubling keeps a run of appends linear in the bytes appended.
        const std::uint64_t grown = std::min<std::uint64_t>(
            std::max<std::uint64_t>(needed + m_growStep, 2 * std::uint64_t(m_capacity)), 0xFFFFFFFFu);
        // With step 1000, appending 10 bytes to an empty buffer allocates 1010; appending 1005
        // more needs 1015, and doubling to 2020 beats 2015.
        const std::int32_t result = SetCapacity(static_cast<std::uint32_t>(grown));
        if (result != 0)
            return result;
    }
    std::memcpy(m_data + oldSize, bytes, n);
    m_size = oldSize + n;
    return 0;
}

std::int32_t MemBuffer::Read(std::uint32_t& cursor, std::uint32_t n, void* out) const {
    CByteReader reader(m_data, m_size, cursor);
    if (!reader.ReadBytes(out, n))
        return kMemBufferFail;
    cursor += n;
    return 0;
}

int MemBuffer::ReadU32(std::uint32_t& cursor, std::uint32_t& out, bool littleEndian) const {
    CByteReader reader(m_data, m_size, cursor, littleEndian);
    if (!reader.ReadU32(out))
        return 0;
    cursor += 4;
    return 1;
}

int MemBuffer::ReadU16(std::uint32_t& cursor, std::uint16_t& out, bool littleEndian) const {
    CByteReader reader(m_data, m_size, cursor, littleEndian);
    if (!reader.ReadU16(out))
        return 0;
    cursor += 2;
    return 1;
}

void MemBuffer::Fill(BYTE value) {
    if (m_size != 0)
        std::memset(m_data, value, m_size);
}

std::int32_t MemBuffer::ReadBlock(const MemBuffer& source, std::uint32_t& position) {
    Free();
    std::uint32_t length = 0;
    // The order matters: a successful ReadU32 leaves position within the source size, so the
    // subtraction cannot wrap.
    if (&source == this || source.ReadU32(position, length, true) == 0 ||
        length > source.GetSize() - position || SetCapacity(length) != 0 ||
        source.Read(position, length, m_data) != 0) {
        Free();
        return kMemBufferFail;
    }
    return 0;
}

std::int32_t MemBuffer::LoadRcData(UINT id, const ResourceModule* module) {
    Free();
    std::vector<BYTE> bytes;
    if (!LoadModuleRcData(module, id, bytes) || bytes.size() > 0xFFFFFFFFu ||
        SetCapacity(static_cast<std::uint32_t>(bytes.size())) != 0) {
        Free();
        return kMemBufferFail;
    }
    // An empty resource leaves m_data null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(m_data, bytes.data(), bytes.size());
    return 0;
}
