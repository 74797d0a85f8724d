#pragma once
// Shared steps of the typed undo records (UndoRecords*.cpp): making a
// reverse record, pushing a filled record, saving and writing back pixel
// blocks, copying print areas. Internal to the document library.

#include "document/LayeredImage.h"
#include "document/UndoSnapshot.h"

// Selection records (kinds 4, 7, 8, 10, 11, and 5 with sub-kind 2 or 3)
// leave the document's modified flag alone.
bool IsSelectionUndoKind(int kind, int subKind);

// A new record of the record's kind and sub-kind with its label, step value
// and layer index: the start of every reverse record. Null when memory runs out.
C_UndoSnapshot* NewReverseRecord(const C_UndoSnapshot& record);

// The end of every push: marks the document modified unless the record is a
// selection record, then hands the record to the manager (which owns it from
// then on). Always 1.
BOOL PushFilledRecord(C_LayeredImage& image, C_UndoSnapshot* record);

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

// Copies of the print areas and the selected index into the record, which
// then carries print areas; false when memory runs out (nothing kept).
bool CopyPrintAreasInto(C_UndoSnapshot& record, const C_PtrArray<C_PrintArea>& list, int selected);

// The layer a record names, or null.
C_ImageLayer* RecordLayer(C_LayeredImage& image, const C_UndoSnapshot& record);

inline RECT OffsetRectBy(const RECT& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
