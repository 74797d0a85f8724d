// Undo records of the selection: its offset (4), rectangles of the
// selection mask (7) and of the floating pixels (8), the floating pixels
// (10) and the whole selection (11). None of them marks the document
// modified.

#include <memory>

#include "document/UndoRecords.h"

namespace {

using RecordPtr = std::unique_ptr<C_UndoSnapshot>;

}  // namespace

BOOL C_LayeredImage::PushUndoSelectionOffset() {
    RecordPtr record(MakeUndoRecord(4, FALSE));
    if (!record)
        return FALSE;
    record->m_selectionOffset = m_selectionOffset;
    return PushFilledRecord(*this, record.release());
}

BOOL C_LayeredImage::PushUndoSelectionMaskRect(const RECT& rect, C_Image* image) {
    RecordPtr record(MakeUndoRecord(7, FALSE));
    if (!record)
        return FALSE;
    record->m_rect = rect;
    if (!SaveUndoBlock(image ? *image : m_selectionMask, rect, record->m_pSavedBlock2))
        return FALSE;
    return PushFilledRecord(*this, record.release());
}

BOOL C_LayeredImage::PushUndoSavedSelectionRect(const RECT& rect, C_Image* image) {
    RecordPtr record(MakeUndoRecord(8, FALSE));
    if (!record)
        return FALSE;
    record->m_rect = rect;
    if (!SaveUndoBlock(image ? *image : m_floatingPixels, rect, record->m_pSavedBlock1))
        return FALSE;
    return PushFilledRecord(*this, record.release());
}

BOOL C_LayeredImage::PushUndoFloatingPixels(C_Image* image) {
    RecordPtr record(MakeUndoRecord(10, FALSE));
    if (!record)
        return FALSE;
    record->m_selectionOffset = m_selectionOffset;
    record->m_selectionState = m_selectionState;
    if (!record->m_image1.Copy(image ? image : &m_floatingPixels))
        return FALSE;
    return PushFilledRecord(*this, record.release());
}

BOOL C_LayeredImage::PushUndoSelection(C_Image* pixels, C_Image* mask) {
    RecordPtr record(MakeUndoRecord(11, FALSE));
    if (!record)
        return FALSE;
    record->m_selectionOffset = m_selectionOffset;
    record->m_selectionState = m_selectionState;
    if (!record->m_image1.Copy(pixels ? pixels : &m_floatingPixels) ||
        !record->m_image2.Copy(mask ? mask : &m_selectionMask))
        return FALSE;
    return PushFilledRecord(*this, record.release());
}

void C_LayeredImage::RegisterSelectionKinds() {
    // 4: the selection offset.
    RegisterUndoKind(4, {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                             C_UndoSnapshot* reverse = NewReverseRecord(record);
                             if (reverse)
                                 reverse->m_selectionOffset = image.m_selectionOffset;
                             return reverse;
                         },
                         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                             image.SetSelectionOffset(record.m_selectionOffset);
                             return TRUE;
                         }});

    // 7: a rectangle of the selection mask.
    RegisterUndoKind(7,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          RecordPtr reverse(NewReverseRecord(record));
                          if (!reverse)
                              return nullptr;
                          reverse->m_rect = record.m_rect;
                          if (!SaveUndoBlock(image.m_selectionMask, record.m_rect, reverse->m_pSavedBlock2))
                              return nullptr;
                          return reverse.release();
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return RestoreUndoBlock(image.m_selectionMask, record.m_pSavedBlock2,
                                                  {record.m_rect.left, record.m_rect.top})
                                     ? TRUE
                                     : FALSE;
                      }});

    // 8: a rectangle of the floating pixels.
    RegisterUndoKind(8,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          RecordPtr reverse(NewReverseRecord(record));
                          if (!reverse)
                              return nullptr;
                          reverse->m_rect = record.m_rect;
                          if (!SaveUndoBlock(image.m_floatingPixels, record.m_rect, reverse->m_pSavedBlock1))
                              return nullptr;
                          return reverse.release();
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return RestoreUndoBlock(image.m_floatingPixels, record.m_pSavedBlock1,
                                                  {record.m_rect.left, record.m_rect.top})
                                     ? TRUE
                                     : FALSE;
                      }});

    // 10: the floating pixels with the selection offset and state.
    RegisterUndoKind(10, {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                              C_UndoSnapshot* reverse = NewReverseRecord(record);
                              if (!reverse)
                                  return nullptr;
                              reverse->m_selectionOffset = image.m_selectionOffset;
                              reverse->m_selectionState = image.m_selectionState;
                              reverse->m_image1.Attach(image.m_floatingPixels);
                              return reverse;
                          },
                          [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                              image.m_floatingPixels.Attach(record.m_image1);
                              image.SetSelectionOffset(record.m_selectionOffset);
                              image.SetSelectionState(record.m_selectionState);
                              return TRUE;
                          }});

    // 11: floating pixels and selection mask with the offset and state.
    RegisterUndoKind(11, {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                              C_UndoSnapshot* reverse = NewReverseRecord(record);
                              if (!reverse)
                                  return nullptr;
                              reverse->m_selectionOffset = image.m_selectionOffset;
                              reverse->m_selectionState = image.m_selectionState;
                              reverse->m_image1.Attach(image.m_floatingPixels);
                              reverse->m_image2.Attach(image.m_selectionMask);
                              return reverse;
                          },
                          [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                              image.m_floatingPixels.Attach(record.m_image1);
                              image.m_selectionMask.Attach(record.m_image2);
                              image.SetSelectionOffset(record.m_selectionOffset);
                              image.SetSelectionState(record.m_selectionState);
                              return TRUE;
                          }});
}
