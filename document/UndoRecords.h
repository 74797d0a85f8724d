#pragma once
// Shared steps of the typed undo records (UndoRecords*.cpp): making a
// reverse record, pushing a filled record, saving and writing back pixel
// blocks, copying print areas. Internal to the document library.

#include <memory>
#include <type_traits>

#include "document/LayeredImage.h"
#include "document/UndoSnapshot.h"

// Selection records (the selection kinds, and flips of the selection) leave
// the document's modified flag alone.
bool IsSelectionUndoKind(std::int32_t storedKind, std::int32_t subKind);

// A new record of the record's kind and sub-kind with its label, step value
// and layer index: the start of every reverse record. Null when memory runs out.
C_UndoSnapshot* NewReverseRecord(const C_UndoSnapshot& record);

// The end of every push: marks the document modified unless the record is a
// selection record, then hands the record to the manager (which owns it from
// then on). Always 1.
BOOL PushFilledRecord(C_LayeredImage& image, std::unique_ptr<C_UndoSnapshot> record);

// The reverse record made for the record that is being applied right now
// (C_LayeredImage::MakeReverseUndoRecord, then ApplyUndoRecord), or null
// when the record is applied without one. Lets an apply hand what it moved
// out of the document to the reverse record.
C_UndoSnapshot* PendingReverseFor(const C_UndoSnapshot& record);

// Saves the rectangle of an image into a page block. Nothing to save (no
// pixels, or the rectangle misses the image) leaves the block null and
// answers true; false only when memory runs out.
bool SaveUndoBlock(const C_Image& image, const RECT& rect, BYTE*& block);
// Writes a saved block back with its rectangle's top-left at origin; a null
// block writes nothing. False when the image has no pixels to take it.
bool RestoreUndoBlock(C_Image& image, const BYTE* block, POINT origin);

// Called once the paint stroke a LayerPaintRect or LayerAlphaRect record was
// pushed for has been written: turns the record's saved pixels into the bytes
// that changed (before XOR after), dropping blocks whose image did not change
// at all. A record that is not such a record, or whose blocks no longer lie
// where they were saved, is left holding pixels.
void KeepPaintChangesOnly(C_LayeredImage& image, C_UndoSnapshot& record);

// Copies of the print areas and the selected index into the record, which
// then carries print areas; false when memory runs out (nothing kept).
bool CopyPrintAreasInto(C_UndoSnapshot& record, const C_PtrArray<C_PrintArea>& list, int selected);

// The layer a record names, or null.
C_ImageLayer* RecordLayer(C_LayeredImage& image, const C_UndoSnapshot& record);

namespace undo_detail {
// Runs a filling or applying step; a step that answers nothing cannot fail.
template <typename Step, typename... Args>
bool RunStep(Step& step, Args&... args) {
    if constexpr (std::is_void_v<std::invoke_result_t<Step&, Args&...>>) {
        step(args...);
        return true;
    } else {
        return static_cast<bool>(step(args...));
    }
}
}  // namespace undo_detail

// A push: a new record of the kind, filled by fill(record), then pushed.
// FALSE (and no record) when memory runs out or fill answers false.
template <typename Fill>
BOOL PushNewRecord(C_LayeredImage& image, UndoKind kind, BOOL carryPrintAreas, Fill fill) {
    std::unique_ptr<C_UndoSnapshot> record = image.MakeUndoRecord(kind, carryPrintAreas);
    if (!record || !undo_detail::RunStep(fill, *record))
        return FALSE;
    return PushFilledRecord(image, std::move(record));
}

// A reverse record filled by fill(reverse); null when memory runs out or
// fill answers false.
template <typename Fill>
C_UndoSnapshot* FilledReverse(const C_UndoSnapshot& record, Fill fill) {
    std::unique_ptr<C_UndoSnapshot> reverse(NewReverseRecord(record));
    if (!reverse || !undo_detail::RunStep(fill, *reverse))
        return nullptr;
    return reverse.release();
}

// The reverse record of a record that names a layer, filled by
// fill(reverse, layer) from the layer as it is now; null when the layer is
// gone, memory runs out or fill answers false.
template <typename Fill>
C_UndoSnapshot* LayerReverse(C_LayeredImage& image, const C_UndoSnapshot& record, Fill fill) {
    C_ImageLayer* layer = RecordLayer(image, record);
    if (!layer)
        return nullptr;
    return FilledReverse(
        record, [&](C_UndoSnapshot& reverse) { return undo_detail::RunStep(fill, reverse, *layer); });
}

// Applies a record to the layer it names by apply(layer); FALSE when the
// layer is gone or apply answers false.
template <typename Apply>
BOOL ApplyToLayer(C_LayeredImage& image, const C_UndoSnapshot& record, Apply apply) {
    C_ImageLayer* layer = RecordLayer(image, record);
    return layer && undo_detail::RunStep(apply, *layer) ? TRUE : FALSE;
}

inline RECT OffsetRectBy(const RECT& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
