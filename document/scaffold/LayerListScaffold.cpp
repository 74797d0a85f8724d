// TEMPORARY: stands in for members another branch builds (the layer list
// and the undo records) until that branch is merged; deleted at merge. The
// pushes record nothing.

#include "document/LayeredImage.h"
#include "resources/StringTable.h"

// A refused insertion leaves the active index alone, since it is shifted only after the list has
// changed.
void C_LayeredImage::InsertLayerAt(int index, C_ImageLayer* layer, BOOL adjust) {
    if (!m_layers.InsertAt(index, layer))
        return;
    if (adjust)
        AdjustActiveLayer(index, 1);
}

void C_LayeredImage::RemoveLayerAt(int index, BOOL adjust) {
    C_ImageLayer* layer = m_layers.GetAt(index);
    if (!layer)
        return;
    // The host hears of the layer while it is still in the list. An index without a layer has
    // already returned, so null is not passed on.
    GetLayeredImageHost().ForgetLayer(layer);
    m_layers.RemoveAt(index);
    if (adjust)
        AdjustActiveLayer(index, -1);
}

// Keeps the same layer active when another is inserted at or below it, or removed below it: with
// layer 2 active, an insertion at 1 makes it 3. Removing the active layer selects the one beneath.
void C_LayeredImage::AdjustActiveLayer(int index, int delta) {
    int active = m_activeLayer;
    if (active >= index)
        active += delta;
    // The upper bound comes first: an empty list gives -1 here, which the next check lifts to 0.
    if (active >= m_layers.GetCount())
        active = m_layers.GetCount() - 1;
    if (active < 0)
        active = 0;
    SetActiveLayer(active, TRUE);
    InvalidateAll();
}

void C_LayeredImage::MoveLayerTo(int from, int to) {
    if (!m_layers.Move(from, to))
        return;
    SetActiveLayer(to, TRUE);
    InvalidateAll();
}

void C_LayeredImage::ClearObjectSelection() {}

void C_LayeredImage::SetUndoLabel(int stringId, int value) {
    std::string text;
    // A string that fails to load keeps the old label, while the value is replaced in either case.
    if (LoadString(static_cast<UINT>(stringId), text))
        m_undoLabel = text;
    m_undoValue = value;
}

BOOL C_LayeredImage::PushUndoLayerImage(C_Image*, int) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoLayerFull(C_Image*, C_Image*, C_Image*, const POINT*, const POINT*) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoLinkedPositions(const std::int32_t*, int, POINT) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoSelection(C_Image*, C_Image*) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoLayerOrder(int, int) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoLayerDeleted(int index) {
    // Stands in for the record that owns the deleted layer.
    static C_PtrArray<C_ImageLayer> kept;
    kept.Add(m_layers.GetAt(index));
    return TRUE;
}
BOOL C_LayeredImage::PushUndoLayersInserted(int, int) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoMaskLinked(C_Image* mask) {
    // Frees the pixels of the mask passed in, so the caller cannot use them afterwards; null is
    // accepted.
    if (mask)
        mask->Free();
    return TRUE;
}
BOOL C_LayeredImage::PushUndoMaskImage(C_Image*, const POINT*) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoMaskInverted() {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoMaskEnabled() {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoLayerAlpha(C_Image*) {
    return TRUE;
}
BOOL C_LayeredImage::PushUndoLayerPosition(int, int, int) {
    return TRUE;
}
