// Undo records of the document as a whole: the current path (0), every
// layer with the canvas (24, stored and restored by the canvas
// operations), the background image (38) and the print areas (39).

#include <memory>

#include "document/UndoRecords.h"
#include "document/layers/PrintArea.h"
#include "objects/CompoundPath.h"
#include "platform/Pages.h"

// Takes ownership of path at once, so it is freed even when no record can be made. Null asks for a
// copy of the current path.
BOOL C_LayeredImage::PushUndoPath(C_CompoundPath* path) {
    std::unique_ptr<C_CompoundPath> given(path);
    return PushNewRecord(*this, UndoKind::Path, FALSE, [&](C_UndoSnapshot& record) {
        if (given)
            record.m_pPath = std::move(given);
        else if (m_pPath)
            record.m_pPath.reset(m_pPath->Clone(FALSE));
        // Having no path is a valid state to record; the push fails only when a current path
        // exists and its copy came back null.
        return record.m_pPath || !m_pPath;
    });
}

BOOL C_LayeredImage::PushUndoBackgroundImage() {
    return PushNewRecord(*this, UndoKind::BackgroundImage, FALSE, [&](C_UndoSnapshot& record) {
        record.m_image1.Attach(m_backgroundImage);
        record.m_pSavedBlock1 = m_pBackgroundData;
        record.m_objectValue1 = m_pBackgroundData ? m_backgroundDataLength : 0;
        // The block now belongs to the record, so the document must let go of it. The length is
        // read before this, while the pointer still tells whether there is data.
        m_pBackgroundData = nullptr;
        m_backgroundDataLength = 0;
    });
}

BOOL C_LayeredImage::PushUndoPrintAreas(C_PtrArray<C_PrintArea>& list, int selected) {
    return PushNewRecord(*this, UndoKind::PrintAreas, FALSE, [&](C_UndoSnapshot& record) {
        record.TakePrintAreas(list, selected);
        // Success is judged by what TakePrintAreas leaves in the list: leftover items drop the
        // record and make the push answer FALSE, while a list that was empty from the start
        // passes.
        if (list.GetCount() > 0)
            return false;  // no room for the list: it stays with the caller
        record.m_hasPrintAreas = 1;
        return true;
    });
}

void C_LayeredImage::RegisterDocumentKinds() {
    // The current path.
    RegisterUndoKind(UndoKind::Path, {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                                              // A copy, since the document keeps using its path
                                              // until the apply step, which the manager calls
                                              // second, replaces it.
                                              if (image.m_pPath)
                                                  reverse.m_pPath.reset(image.m_pPath->Clone(FALSE));
                                              return reverse.m_pPath || !image.m_pPath;
                                          });
                                      },
                                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                                          // A null path is applied too and leaves the document
                                          // without one.
                                          image.m_pPath = std::move(record.m_pPath);
                                          return TRUE;
                                      }});

    // Every layer, the composite, the canvas and the print areas.
    RegisterUndoKind(UndoKind::Document,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              return image.StoreDocumentUndo(reverse);
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return image.RestoreDocumentUndo(record);
                      }});

    // The background image with the bytes it was decoded from.
    RegisterUndoKind(UndoKind::BackgroundImage,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              // Moves the bytes out, so the document lacks them until the apply
                              // step runs. This filling step returns nothing and so cannot fail:
                              // FilledReverse gives up only before it, with the document
                              // untouched, and no bytes end up in a discarded reverse.
                              reverse.m_image1.Attach(image.m_backgroundImage);
                              reverse.m_pSavedBlock1 = image.m_pBackgroundData;
                              reverse.m_objectValue1 =
                                  image.m_pBackgroundData ? image.m_backgroundDataLength : 0;
                              image.m_pBackgroundData = nullptr;
                              image.m_backgroundDataLength = 0;
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          image.SetBackgroundData(record.m_pSavedBlock1, record.m_objectValue1);
                          // SetBackgroundData was given this very block, so the record lets go of
                          // it.
                          record.m_pSavedBlock1 = nullptr;
                          image.m_backgroundImage.Attach(record.m_image1);
                          return TRUE;
                      }});

    // The print areas (restored after every apply of a record that
    // carries them).
    RegisterUndoKind(UndoKind::PrintAreas, {[](C_LayeredImage&, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                                                // The reverse is still needed although the apply
                                                // does nothing: a null here would make the manager
                                                // refuse the step and keep its position.
                                                return NewReverseRecord(record);
                                            },
                                            [](C_LayeredImage&, C_UndoSnapshot&) -> BOOL { return TRUE; }});
}
