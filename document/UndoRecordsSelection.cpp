// Undo records of the selection: its offset (4), rectangles of the
// selection mask (7) and of the floating pixels (8), the floating pixels
// (10) and the whole selection (11). None of them marks the document
// modified.

#include "document/UndoRecords.h"

// The callback copies one value and returns nothing, so a FALSE from here can only come from
// PushNewRecord itself.
BOOL C_LayeredImage::PushUndoSelectionOffset() {
    return PushNewRecord(*this, UndoKind::SelectionOffset, FALSE,
                         [&](C_UndoSnapshot& record) { record.m_selectionOffset = m_selectionOffset; });
}

// Saves the pixels under rect from image, or from m_selectionMask when image is null. Undo writes
// the block into m_selectionMask whichever source was used, so rect has to be in the mask's
// coordinates even when another image is passed.
BOOL C_LayeredImage::PushUndoSelectionMaskRect(const RECT& rect, C_Image* image) {
    return PushNewRecord(*this, UndoKind::SelectionMaskRect, FALSE, [&](C_UndoSnapshot& record) {
        record.m_rect = rect;
        // The mask block lives in m_pSavedBlock2; the callbacks registered for SelectionMaskRect
        // read and fill the same slot, so the three places have to change together.
        return SaveUndoBlock(image ? *image : m_selectionMask, rect, record.m_pSavedBlock2);
    });
}

// Works like PushUndoSelectionMaskRect, but falls back to m_floatingPixels and keeps its block in
// m_pSavedBlock1, the slot the SavedSelectionRect callbacks use.
BOOL C_LayeredImage::PushUndoSavedSelectionRect(const RECT& rect, C_Image* image) {
    return PushNewRecord(*this, UndoKind::SavedSelectionRect, FALSE, [&](C_UndoSnapshot& record) {
        record.m_rect = rect;
        return SaveUndoBlock(image ? *image : m_floatingPixels, rect, record.m_pSavedBlock1);
    });
}

// Copies the whole image, so the source stays usable after the push. The offset and state are
// taken from the document even when the caller supplies its own image.
BOOL C_LayeredImage::PushUndoFloatingPixels(C_Image* image) {
    return PushNewRecord(*this, UndoKind::FloatingPixels, FALSE, [&](C_UndoSnapshot& record) {
        record.m_selectionOffset = m_selectionOffset;
        record.m_selectionState = m_selectionState;
        return record.m_image1.Copy(image ? image : &m_floatingPixels);
    });
}

BOOL C_LayeredImage::PushUndoSelection(C_Image* pixels, C_Image* mask) {
    return PushNewRecord(*this, UndoKind::Selection, FALSE, [&](C_UndoSnapshot& record) {
        record.m_selectionOffset = m_selectionOffset;
        record.m_selectionState = m_selectionState;
        // Each argument falls back to the document's image on its own, so a caller may pass just
        // one. If copying the pixels fails, the mask is not copied and the push gets FALSE.
        return record.m_image1.Copy(pixels ? pixels : &m_floatingPixels) &&
               record.m_image2.Copy(mask ? mask : &m_selectionMask);
    });
}

// Registers two callbacks for each selection kind: the first captures the current state in a
// reverse record, the second puts the recorded state back. The reverse has to be built while the
// image still holds what is about to be replaced. With a recorded offset of (5, 5) and a current
// one of (12, 5), the reverse keeps (12, 5) and the image then gets (5, 5).
void C_LayeredImage::RegisterSelectionKinds() {
    // The selection offset.
    RegisterUndoKind(UndoKind::SelectionOffset,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              reverse.m_selectionOffset = image.m_selectionOffset;
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          image.SetSelectionOffset(record.m_selectionOffset);
                          return TRUE;
                      }});

    // A rectangle of the selection mask.
    RegisterUndoKind(UndoKind::SelectionMaskRect,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              reverse.m_rect = record.m_rect;
                              // Reads the same rectangle the record will overwrite, so the reverse
                              // covers exactly the changed area.
                              return SaveUndoBlock(image.m_selectionMask, record.m_rect,
                                                   reverse.m_pSavedBlock2);
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          // Only the top left corner is passed, so the size has to come with the
                          // block: a rect starting at (10, 20) puts the block back at (10, 20).
                          return RestoreUndoBlock(image.m_selectionMask, record.m_pSavedBlock2,
                                                  {record.m_rect.left, record.m_rect.top})
                                     ? TRUE
                                     : FALSE;
                      }});

    // A rectangle of the floating pixels.
    RegisterUndoKind(UndoKind::SavedSelectionRect,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              reverse.m_rect = record.m_rect;
                              return SaveUndoBlock(image.m_floatingPixels, record.m_rect,
                                                   reverse.m_pSavedBlock1);
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          // Reads m_pSavedBlock1, the slot filled by both the push and the reverse
                          // above.
                          return RestoreUndoBlock(image.m_floatingPixels, record.m_pSavedBlock1,
                                                  {record.m_rect.left, record.m_rect.top})
                                     ? TRUE
                                     : FALSE;
                      }});

    // The floating pixels with the selection offset and state.
    RegisterUndoKind(UndoKind::FloatingPixels,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              reverse.m_selectionOffset = image.m_selectionOffset;
                              reverse.m_selectionState = image.m_selectionState;
                              // Uses Attach where the push used Copy; the restore callback then
                              // gives m_floatingPixels the record's image.
                              reverse.m_image1.Attach(image.m_floatingPixels);
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          // The pixels go in first, so the offset and state setters run with the
                          // restored image in place.
                          image.m_floatingPixels.Attach(record.m_image1);
                          image.SetSelectionOffset(record.m_selectionOffset);
                          image.SetSelectionState(record.m_selectionState);
                          return TRUE;
                      }});

    // Floating pixels and selection mask with the offset and state.
    RegisterUndoKind(UndoKind::Selection,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              reverse.m_selectionOffset = image.m_selectionOffset;
                              reverse.m_selectionState = image.m_selectionState;
                              // Pixels go to m_image1 and the mask to m_image2, matching
                              // PushUndoSelection; swapping them would restore each into the
                              // other's place.
                              reverse.m_image1.Attach(image.m_floatingPixels);
                              reverse.m_image2.Attach(image.m_selectionMask);
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          // Both images are in place before the setters run, so these never see
                          // restored pixels paired with the old mask.
                          image.m_floatingPixels.Attach(record.m_image1);
                          image.m_selectionMask.Attach(record.m_image2);
                          image.SetSelectionOffset(record.m_selectionOffset);
                          image.SetSelectionState(record.m_selectionState);
                          return TRUE;
                      }});
}
