// The layer list and the active layer, access to the active layer's parts,
// the list primitives the layer commands and undo records share, and the
// working state the view's tools keep in the layered image.

#include <algorithm>

#include "document/LayeredImage.h"

// ---- Layer list and active layer --------------------------------------------

BOOL C_LayeredImage::HasLayers() const {
    return m_layers.GetCount() > 0 ? TRUE : FALSE;
}

// On an empty list the index is left alone and the result is simply what GetActiveLayer returns.
C_ImageLayer* C_LayeredImage::SelectFirstLayer(BOOL notify) {
    if (m_layers.GetCount() > 0)
        SetActiveLayer(0, notify);
    return GetActiveLayer();
}

C_ImageLayer* C_LayeredImage::SelectLastLayer(BOOL notify) {
    if (m_layers.GetCount() > 0)
        SetActiveLayer(m_layers.GetCount() - 1, notify);
    return GetActiveLayer();
}

// Stops at the end instead of wrapping: with three layers and index 2 active, 2 + 1 >= 3 gives
// null and the active layer stays. A caller can therefore start with SelectFirstLayer and loop
// until null.
C_ImageLayer* C_LayeredImage::SelectNextLayer(BOOL notify) {
    if (m_activeLayer + 1 >= m_layers.GetCount())
        return nullptr;
    SetActiveLayer(m_activeLayer + 1, notify);
    return GetActiveLayer();
}

// The mirror of SelectNextLayer. Null means there was nothing below, not that the selection was
// lost.
C_ImageLayer* C_LayeredImage::SelectPreviousLayer(BOOL notify) {
    if (m_activeLayer <= 0 || m_layers.GetCount() == 0)
        return nullptr;
    SetActiveLayer(m_activeLayer - 1, notify);
    return GetActiveLayer();
}

// Cycles, unlike SelectNextLayer: with three layers, index 2 is followed by 0. A single layer is
// selected again, and an empty list does nothing.
void C_LayeredImage::SelectNextFrame(BOOL notify) {
    const int count = m_layers.GetCount();
    if (count > 0)
        SetActiveLayer(m_activeLayer + 1 < count ? m_activeLayer + 1 : 0, notify);
}

// Cycles the other way: with three layers, index 0 is followed by 2.
void C_LayeredImage::SelectPreviousFrame(BOOL notify) {
    const int count = m_layers.GetCount();
    if (count > 0)
        SetActiveLayer(m_activeLayer > 0 ? m_activeLayer - 1 : count - 1, notify);
}

// Call this after the list has changed, with the index of the change and +1 or -1. With index 3
// active, a removal at 1 gives 2, so the same layer stays active. Removing the active layer
// selects the one below it, and removing index 0 while it is active gives -1, which the clamp
// turns back into 0.
void C_LayeredImage::AdjustActiveLayer(int index, int delta) {
    int active = m_activeLayer;
    if (active >= index)
        active += delta;
    const int count = m_layers.GetCount();
    active = std::clamp(active, 0, count > 0 ? count - 1 : 0);
    // After a removal the stored index can lie one past the end, so it is corrected before
    // SetActiveLayer runs and can read it.
    m_activeLayer = active;
    SetActiveLayer(active, TRUE);
    InvalidateAll();
}

// A missing layer answers 0, the same value AreLayersLinked takes as belonging to no group.
int C_LayeredImage::GetLayerLinkGroup(int index) const {
    const C_ImageLayer* layer = m_layers.GetAt(index);
    return layer ? layer->GetLinkGroup() : 0;
}

void C_LayeredImage::SetLayerLinkGroup(int index, int group) {
    if (C_ImageLayer* layer = m_layers.GetAt(index))
        layer->SetLinkGroup(group);
}

BOOL C_LayeredImage::IsLayerMaskLinked(int index) const {
    const C_ImageLayer* layer = m_layers.GetAt(index);
    return layer && layer->IsMaskLinked() ? TRUE : FALSE;
}

// The order of the arguments matters, because only the mask state of a is looked at. That test
// precedes the a == b test, so a layer painting on its own unlinked mask does not even count as
// linked to itself. Otherwise two layers in group 2 are linked, while two in group 0 are not.
BOOL C_LayeredImage::AreLayersLinked(int a, int b) const {
    C_ImageLayer* first = m_layers.GetAt(a);
    C_ImageLayer* second = m_layers.GetAt(b);
    if (first && first->IsPaintOnMask() && first->GetMask() && !first->IsMaskLinked())
        return FALSE;  // the layer edits its own unlinked mask: it moves alone
    if (!first || !second)
        return FALSE;
    if (a == b)
        return TRUE;
    return first->GetLinkGroup() != 0 && first->GetLinkGroup() == second->GetLinkGroup() ? TRUE : FALSE;
}

// ---- List primitives (layer commands and undo records) ----------------------

void C_LayeredImage::RemoveLayerAt(int index, BOOL adjust) {
    C_ImageLayer* layer = m_layers.GetAt(index);
    if (!layer)
        return;
    // The host is told while the pointer is still valid and in the list, since the caller may
    // destroy the layer straight after this call.
    GetLayeredImageHost().ForgetLayer(layer);
    // Taking the entry out does not delete the layer. Ownership passes to whoever asked for the
    // removal, such as the undo record or the smart pointer in DeleteLayer.
    m_layers.RemoveAt(index);
    if (adjust)
        AdjustActiveLayer(index, -1);
}

// Nothing is returned on failure, so a caller that must know whether the list took the layer has
// to look at the slot afterwards, as InsertAboveActive does. Until then the layer is still the
// caller's.
void C_LayeredImage::InsertLayerAt(int index, C_ImageLayer* layer, BOOL adjust) {
    if (!layer || !m_layers.InsertAt(index, layer))
        return;
    // An insertion at or below the active index pushes the active layer up by one, and the
    // adjustment follows it. Callers that select the new layer themselves pass FALSE.
    if (adjust)
        AdjustActiveLayer(index, 1);
}

// The moved layer ends up active at its new index. Both indexes are checked before the list is
// touched, but the selection depends on the target index alone.
void C_LayeredImage::MoveLayerTo(int from, int to) {
    const int count = m_layers.GetCount();
    if (from >= 0 && from < count && to >= 0 && to < count)
        m_layers.Move(from, to);
    if (to >= 0 && to < count)
        SetActiveLayer(to, TRUE);
    InvalidateAll();
}

// ---- Active layer access ------------------------------------------------------

C_Image* C_LayeredImage::GetActiveLayerImage() const {
    C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetImage() : nullptr;
}

C_Image* C_LayeredImage::GetActiveLayerAlpha() const {
    C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetAlphaImage() : nullptr;
}

C_Image* C_LayeredImage::GetActiveLayerMask() const {
    C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetMask() : nullptr;
}

C_Image* C_LayeredImage::GetActiveLayerEnabledMask() const {
    return FindActiveLayerEnabledMask();
}

C_Image* C_LayeredImage::FindActiveLayerEnabledMask() const {
    C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetEnabledMask() : nullptr;
}

BOOL C_LayeredImage::HasActiveLayerMask() const {
    return GetActiveLayerMask() ? TRUE : FALSE;
}

// Stricter than a null test on the image, because a layer can have an image object that holds no
// valid pixels.
BOOL C_LayeredImage::HasActiveLayerPixels() const {
    const C_Image* image = GetActiveLayerImage();
    return image && image->IsValid() ? TRUE : FALSE;
}

C_LayerProps* C_LayeredImage::GetActiveLayerProps() const {
    C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetProps() : nullptr;
}

// The layer is itself an object array, so its pointer converts to the base type and a null layer
// stays null.
C_ObjectArray* C_LayeredImage::GetActiveLayerObjects() const {
    return GetActiveLayer();
}

// Returns a copy. An empty result can mean an unnamed layer as well as no layer or no properties.
std::string C_LayeredImage::GetActiveLayerName() const {
    const C_LayerProps* props = GetActiveLayerProps();
    return props ? props->m_name : std::string();
}

// A missing layer answers {0, 0}, which a layer at the origin also does, so the position cannot
// serve as a test for existence.
POINT C_LayeredImage::GetLayerPosition(int index) const {
    const C_ImageLayer* layer = m_layers.GetAt(index);
    return layer ? layer->GetPosition() : POINT{0, 0};
}

POINT C_LayeredImage::GetActiveLayerPosition() const {
    return GetLayerPosition(m_activeLayer);
}

POINT C_LayeredImage::GetActiveLayerMaskOffset() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetMaskOffset() : POINT{0, 0};
}

void C_LayeredImage::SetActiveLayerPosition(int x, int y) {
    if (C_ImageLayer* layer = GetActiveLayer())
        layer->SetPosition(x, y);
}

void C_LayeredImage::SetActiveLayerMaskOffset(POINT offset) {
    if (C_ImageLayer* layer = GetActiveLayer())
        layer->SetMaskOffset(offset);
}

BOOL C_LayeredImage::IsActiveLayerMaskLinked() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer && layer->IsMaskLinked() ? TRUE : FALSE;
}

BOOL C_LayeredImage::IsActiveLayerMaskEnabled() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer && layer->IsMaskEnabled() ? TRUE : FALSE;
}

int C_LayeredImage::GetActiveLayerFlags() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetFlags() : 0;
}

// Touches just the given bits: with flags 5 and bits 4, on leaves 5 and off leaves 1. No undo step
// is pushed here.
void C_LayeredImage::SetActiveLayerFlagBits(int bits, BOOL on) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    layer->SetFlags(on ? layer->GetFlags() | bits : layer->GetFlags() & ~bits);
    GetLayeredImageHost().RefreshLayerPalette();
}

int C_LayeredImage::GetActiveLayerDisplayDuration() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetDisplayDuration() : 0;
}

// Marks the image modified without pushing an undo step. A caller that wants the change to be
// undoable must record it before calling.
void C_LayeredImage::SetActiveLayerDisplayDuration(int duration) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    SetModified(TRUE);
    // Only the low 16 bits are kept, so 70000 becomes 4464 and -1 becomes 65535.
    layer->SetDisplayDuration(duration & 0xFFFF);
}

int C_LayeredImage::GetActiveLayerUndrawMethod() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetUndrawMethod() : 0;
}

void C_LayeredImage::SetActiveLayerUndrawMethod(int method) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    SetModified(TRUE);
    layer->SetUndrawMethod(method);
}

int C_LayeredImage::GetActiveLayerTransparency() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer ? layer->GetTransparency() : 0;
}

void C_LayeredImage::SetActiveLayerTransparency(int value) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    SetModified(TRUE);
    layer->SetTransparency(value);
}

BOOL C_LayeredImage::IsMaskVisible() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer && layer->IsShowMask() ? TRUE : FALSE;
}

// Switches how the mask is shown, not what is edited, hence a full redraw and no undo step.
void C_LayeredImage::ToggleMaskVisible() {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    layer->SetShowMask(layer->IsShowMask() ? 0 : 1);
    InvalidateAll();
}

BOOL C_LayeredImage::IsPaintOnMask() const {
    const C_ImageLayer* layer = GetActiveLayer();
    return layer && layer->IsPaintOnMask() ? TRUE : FALSE;
}

// Changes which pixels editing goes to. AreLayersLinked and MoveLayerWithLinked consult the
// layer's mask painting state too, so this switch also decides whether a drag moves the layer or
// an unlinked mask alone.
void C_LayeredImage::TogglePaintOnMask() {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    layer->SetPaintOnMask(layer->IsPaintOnMask() ? 0 : 1);
    C_LayeredImageHost& host = GetLayeredImageHost();
    host.NotifyActiveImageView();
    host.RefreshLayerPalette();
    UpdateFrameTitles();
}

// ---- Tool working state ---------------------------------------------------------

std::vector<POINT>& C_LayeredImage::GetLassoPoints() {
    // Handed out by reference so the tool can add and clear points in place. The reference must
    // not outlive this image.
    return m_lassoPoints;
}

C_CompoundPath* C_LayeredImage::GetToolPathCopy() const {
    return m_pToolPathCopy;
}

// Stores the bare pointer and does not free the one it replaces. Anyone who still needs the
// earlier path must fetch it with GetToolPathCopy first.
void C_LayeredImage::SetToolPathCopy(C_CompoundPath* path) {
    m_pToolPathCopy = path;
}

ModalToolMode C_LayeredImage::GetToolMode() const {
    return m_toolMode;
}

void C_LayeredImage::SetToolMode(ModalToolMode mode) {
    m_toolMode = mode;
}

int C_LayeredImage::GetPendingPathLabel() const {
    return m_pendingPathLabel;
}

void C_LayeredImage::SetPendingPathLabel(int label) {
    m_pendingPathLabel = label;
}

int C_LayeredImage::GetPathTransformTarget() const {
    return m_pathTransformTarget;
}

void C_LayeredImage::SetPathTransformTarget(int target) {
    m_pathTransformTarget = target;
}

int C_LayeredImage::GetLastHandleHit() const {
    return m_lastHandleHit;
}

void C_LayeredImage::SetLastHandleHit(int code) {
    m_lastHandleHit = code;
}

void C_LayeredImage::SetModalToolSubState(int state) {
    m_modalSubState = state;
}

// The tools fill this image in place through the reference. FreeWorkImages releases its pixels,
// but the object itself stays usable.
C_Image& C_LayeredImage::GetWorkImageA() {
    return m_workImageA;
}

C_Image& C_LayeredImage::GetWorkImageB() {
    return m_workImageB;
}

// Both images are emptied together, so nothing may still depend on the pixels of either one.
void C_LayeredImage::FreeWorkImages() {
    m_workImageA.Free();
    m_workImageB.Free();
}

POINT C_LayeredImage::GetWorkOffset() const {
    return m_workOffset;
}

void C_LayeredImage::SetWorkOffset(POINT offset) {
    m_workOffset = offset;
}

// A reference, so changes take effect at once. GetToolRect returns a copy instead, and a change to
// that must go through SetToolRect.
RECT& C_LayeredImage::GetWorkRect() {
    return m_workRect;
}

RECT C_LayeredImage::GetToolRect() const {
    return m_toolRect;
}

void C_LayeredImage::SetToolRect(const RECT& rect) {
    m_toolRect = rect;
}
