// Object > Properties on the image editor's objects: the property sheet runs
// over the selection (through the host, since the sheet's windows live above
// the document); the copy taken first undoes every change on Cancel, the
// sheet's earlier applies included.

#include <memory>

#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "resources/ids/DocumentIds.h"

void C_LayeredImage::DoObjectProperties() {
    if (!CanObjectProperties())
        return;
    C_VectorObject* selection = m_pSelectedObjects.get();
    C_LayeredImageHost& host = GetLayeredImageHost();
    if (!TakeSelectionCopy()) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    RedrawSelectedObjects();
    selection->SetEditMode(kObjectEditProperties);
    const int result = host.RunObjectPropertySheet(*this, *selection);
    selection->UpdateBounds();
    selection->SetEditMode(kObjectEditNone);
    InvalidateSelectedObjects();
    if (result == kObjectSheetCancelled) {
        RestoreSelectionFromCopy();
        return;
    }
    if (result != kObjectSheetNotPrepared) {
        SetUndoLabel(IDS_LABEL_OBJECT_PROPERTIES, 0);
        if (PushUndoObjectShapes(m_pSelectionCopy.get())) {
            (void)m_pSelectionCopy.release();  // the record holds it now
            RefreshObjectsPage();
            return;
        }
    }
    RestoreSelectionFromCopy();
    host.ShowOutOfMemoryMessage();
}
