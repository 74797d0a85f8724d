// Temporary bodies so this branch links before the undo records and the
// selection outline are merged; deleted at merge. Nothing is pushed, so no
// step of the canvas operations can be undone here.
#include "document/LayeredImage.h"
#include "resources/StringTable.h"

BOOL C_LayeredImage::CanUndo() {
    return m_undo.CanUndo();
}
BOOL C_LayeredImage::CanRedo() {
    return m_undo.CanRedo();
}
void C_LayeredImage::Undo() {
    m_undo.Undo();
}
void C_LayeredImage::Redo() {
    m_undo.Redo();
}
void C_LayeredImage::ClearUndo() {
    m_undo.Clear();
}
void C_LayeredImage::SetUndoLabel(int stringId, int value) {
    SetUndoLabelText(LoadStr(static_cast<UINT>(stringId)), value);
}
BOOL C_LayeredImage::PushUndoLayerFull(C_Image*, C_Image*, C_Image*, const POINT*, const POINT*) {
    return FALSE;
}
BOOL C_LayeredImage::PushUndoSelection(C_Image*, C_Image*) {
    return FALSE;
}
void C_LayeredImage::UpdateSelectionOutline() {}
