#pragma once
// The block a dragged layer carries: under the MIME type of the registered
// format "Quorvista Image Layer" while a row of the Layer Palette's layer
// list is dragged; the list and the main frame's drop target read it.
// Any thread.

#include <QByteArray>
#include <cstdint>

#include "platform/Win32Types.h"

// What a dragged layer's block holds. The source fields are pointers of the
// process that made the block, so a block is only read in that process.
struct LayerDragData {
    UINT tag = 0;                    // the image-layer format's id
    DWORD processId = 0;             // the process that made the block
    std::uint64_t sourceView = 0;    // the layer list the drag started from
    std::uint64_t sourceObject = 0;  // the object owning the dragged layer
    int value = 0;                   // the dragged layer's index
};
// tag, process id, source view, source object, value; little-endian.
constexpr int kLayerDragDataSize = 4 + 4 + 8 + 8 + 4;

// The block of a layer drag made in this process.
QByteArray MakeDragData(UINT tag, const void* sourceView, const void* sourceObject, int value);
// TRUE and the fields in `out` when the block is long enough, carries the
// tag and was made by this process; FALSE (out unchanged) otherwise.
BOOL ReadDragData(UINT tag, LayerDragData& out, const QByteArray& block);
