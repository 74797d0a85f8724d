/*
 * Packs a layer drag into a flat 28-byte block and unpacks it again, handling each field byte by
 * byte so that the layout depends on neither struct padding nor the host's byte order.
 * MakeDragData and ReadDragData must agree on the offsets 0, 4, 8, 16 and 24.
 */
#include "common/ui/LayerDragData.h"

#include <unistd.h>

namespace {

DWORD ThisProcessId() {
    return static_cast<DWORD>(::getpid());
}

void PutLittleEndian(QByteArray& block, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        block.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t GetLittleEndian(const QByteArray& block, int offset, int bytes) {
    std::uint64_t value = 0;
    // Starts at the highest byte, so the bytes 34 12 give 0x12 first and then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(block[offset + i]);
    return value;
}

}  // namespace

QByteArray MakeDragData(UINT tag, const void* sourceView, const void* sourceObject, int value) {
    QByteArray block;
    block.reserve(kLayerDragDataSize);
    PutLittleEndian(block, tag, 4);
    PutLittleEndian(block, ThisProcessId(), 4);
    PutLittleEndian(block, reinterpret_cast<std::uintptr_t>(sourceView), 8);
    PutLittleEndian(block, reinterpret_cast<std::uintptr_t>(sourceObject), 8);
    // An index of -1 travels as FF FF FF FF and becomes -1 again through the casts in
    // ReadDragData.
    PutLittleEndian(block, static_cast<std::uint32_t>(value), 4);
    return block;
}

BOOL ReadDragData(UINT tag, LayerDragData& out, const QByteArray& block) {
    // The size is tested first because GetLittleEndian does not check its offsets.
    if (block.size() < kLayerDragDataSize || GetLittleEndian(block, 0, 4) != tag)
        return FALSE;
    // Another process's pointers mean nothing here.
    if (GetLittleEndian(block, 4, 4) != ThisProcessId())
        return FALSE;
    out.tag = tag;
    out.processId = static_cast<DWORD>(GetLittleEndian(block, 4, 4));
    out.sourceView = GetLittleEndian(block, 8, 8);
    out.sourceObject = GetLittleEndian(block, 16, 8);
    out.value = static_cast<int>(static_cast<std::uint32_t>(GetLittleEndian(block, 24, 4)));
    return TRUE;
}
