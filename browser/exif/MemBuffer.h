#pragma once
// MemBuffer: a growable byte block (grow step, capacity, size, data) used for
// the raw Exif block, IPTC record data, by the format readers and by Purgix.
// Sizes are 32-bit. Reads take a cursor held by the caller and never pass the
// size. Allocation failures are answered with E_FAIL, never thrown.

#include <cstdint>

#include "platform/Win32Types.h"

struct ResourceModule;

constexpr std::int32_t kMemBufferFail = static_cast<std::int32_t>(0x80004005);  // E_FAIL

class MemBuffer {
public:
    MemBuffer() = default;
    explicit MemBuffer(std::uint32_t growStep) : m_growStep(growStep) {}
    virtual ~MemBuffer();
    MemBuffer(const MemBuffer&) = delete;
    MemBuffer& operator=(const MemBuffer&) = delete;

    // Frees the block; capacity and size 0.
    virtual void Clear();
    // Adopts the other's block, sizes and grow step; the other is left empty.
    virtual void TakeOver(MemBuffer& other);
    // Reallocates to exactly n bytes keeping min(size, n) of them; capacity
    // and size become n. n equal to the capacity changes nothing; n = 0
    // clears. 0, or E_FAIL (buffer unchanged) when memory runs out.
    virtual std::int32_t SetCapacity(std::uint32_t n);
    // Shrinks the capacity to the size.
    virtual std::int32_t Compact();

    // Appends n bytes. When the block is full it grows to the larger of the
    // needed size plus the grow step and twice its capacity, so appending n
    // bytes in any pieces costs O(n). 0 for nothing to append; E_FAIL when the
    // block cannot grow (or would pass 4 GB).
    std::int32_t Append(std::uint32_t n, const void* bytes);
    // Copies n bytes at the cursor and advances it; E_FAIL (nothing moved)
    // when they would pass the size.
    std::int32_t Read(std::uint32_t& cursor, std::uint32_t n, void* out) const;
    // 1 and the number (bytes reversed unless littleEndian); 0 without moving
    // when it would end past the size.
    int ReadU32(std::uint32_t& cursor, std::uint32_t& out, bool littleEndian) const;
    int ReadU16(std::uint32_t& cursor, std::uint16_t& out, bool littleEndian) const;

    // Purgix's name for Clear.
    void Free() { Clear(); }
    // Sets every byte of the size.
    void ZeroFill() { Fill(0); }
    void Fill(BYTE value);
    // Read with Purgix's name: n bytes at the position, which advances; E_FAIL
    // (nothing moved) when they would pass the size.
    std::int32_t ReadAt(std::uint32_t& position, std::uint32_t n, void* out) const {
        return Read(position, n, out);
    }
    // Replaces this buffer's bytes by a length-prefixed block of the source at
    // the position: a little-endian u32 length, then that many bytes. The
    // length is checked against the bytes left before anything is allocated.
    // E_FAIL and this buffer freed on any failure (the position is then
    // unspecified).
    std::int32_t ReadBlock(const MemBuffer& source, std::uint32_t& position);
    // Replaces the bytes by the module's RC_DATA block id; E_FAIL and freed
    // when it has none or memory runs out.
    std::int32_t LoadRcData(UINT id, const ResourceModule* module);

    // Sets the size within the capacity (for writers that fill the block).
    void SetSize(std::uint32_t size) { m_size = size <= m_capacity ? size : m_capacity; }

    std::uint32_t GetGrowStep() const { return m_growStep; }
    void SetGrowStep(std::uint32_t step) { m_growStep = step; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetSize() const { return m_size; }
    BYTE* GetData() const { return m_data; }

private:
    std::uint32_t m_growStep = 1000;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_size = 0;
    BYTE* m_data = nullptr;
};
