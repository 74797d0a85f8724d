// The Mask menu's commands on the active layer: invert, to selection, link,
// remove (and apply), activate, and the new masks. Each records its undo
// step first; a failed record shows the memory message and changes nothing.

#include "document/LayeredImage.h"
#include "resources/ids/DocumentIds.h"

namespace {

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

// An image of 20 by 10 at (5, 7) gives 5, 7, 25, 17. An invalid image gives an empty rectangle at
// the point.
RECT BoundsAt(const C_Image& image, POINT at) {
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    return {at.x, at.y, at.x + w, at.y + h};
}

}  // namespace

// Returns 0 when the mask can stay as it is, 1 when refitted holds a replacement of the layer's
// size, and -1 when memory ran out. A linked mask answers 0, since unlinking needs no new pixels.
// The layer itself is not changed.
int C_LayeredImage::PrepareRefittedMask(C_Image& refitted) const {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps() || layer->IsMaskLinked())
        return 0;
    const C_Image* mask = layer->GetMask();
    if (!mask)
        return 0;
    RECT layerBounds;
    layer->GetBounds(layerBounds);
    const POINT offset = layer->GetMaskOffset();
    const RECT maskBounds = BoundsAt(*mask, offset);
    if (maskBounds.left == layerBounds.left && maskBounds.top == layerBounds.top &&
        maskBounds.right == layerBounds.right && maskBounds.bottom == layerBounds.bottom)
        return 0;
    if (!refitted.CreateGrey(layerBounds.right - layerBounds.left, layerBounds.bottom - layerBounds.top))
        return -1;
    refitted.FillBits(0);
    // Places the old mask relative to the layer's corner: a mask at 30 over a layer starting at 10
    // begins in column 20. What it does not cover keeps the zero fill and is masked out.
    refitted.CopyRectFrom(offset.x - layerBounds.left, offset.y - layerBounds.top, -1, -1, *mask, 0, 0);
    return 1;
}

void C_LayeredImage::InvertMask() {
    C_ImageLayer* layer = GetActiveLayer();
    C_Image* mask = layer ? layer->GetMask() : nullptr;
    if (!mask)
        return;
    SetUndoLabel(IDS_LABEL_INVERT_MASK, 0);
    // Inverting twice restores the same bytes, so the record is given no copy of the mask.
    if (!PushUndoMaskInverted()) {
        ShowOutOfMemory();
        return;
    }
    mask->InvertBits();
    InvalidateAll();
}

void C_LayeredImage::MaskToSelection() {
    C_ImageLayer* layer = GetActiveLayer();
    C_Image* mask = layer ? layer->GetMask() : nullptr;
    if (!mask)
        return;
    C_Image copy;
    // Attach below takes over the pixels it is given, so the selection gets a copy and the layer
    // keeps its mask. Copying first also means a failure leaves no undo step.
    if (!copy.Copy(mask)) {
        ShowOutOfMemory();
        return;
    }
    SetUndoLabel(IDS_LABEL_SELECTION_FROM_MASK, 0);
    if (!PushUndoSelection(nullptr, nullptr)) {
        ShowOutOfMemory();
        return;
    }
    // Called before the old selection is replaced and again once the new one is complete, so both
    // areas are dealt with.
    RedrawSelection(FALSE);
    m_floatingPixels.Free();
    m_selectionMask.Attach(copy);
    // The selection takes the mask's offset, not the layer's position, because an unlinked mask
    // may lie elsewhere.
    m_selectionOffset = layer->GetMaskOffset();
    SetSelectionState(kSelectionMask);
    RedrawSelection(TRUE);
}

void C_LayeredImage::ToggleMaskLinked() {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps())
        return;
    C_Image refitted;
    // Must run before the link state flips, because it refits only a mask that is still unlinked.
    const int refit = PrepareRefittedMask(refitted);
    if (refit < 0) {
        ShowOutOfMemory();
        return;
    }
    SetUndoLabel(IDS_LABEL_MASK_LINK, 0);
    // The record keeps the mask that the re-fitted one replaces.
    if (!PushUndoMaskLinked(refit == 1 ? layer->GetMaskImage() : nullptr)) {
        ShowOutOfMemory();
        return;
    }
    if (refit == 1) {
        layer->GetMaskImage()->Attach(refitted);
        // The refitted mask has the layer's size, so it has to start at the layer's position to
        // line up with it.
        layer->SetMaskOffset(layer->GetPosition());
        // Layer pixels the old mask did not reach are masked now.
        InvalidateAll();
    }
    layer->SetMaskLinked(layer->IsMaskLinked() ? 0 : 1);
}

void C_LayeredImage::RemoveMask(BOOL apply) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps())
        return;
    C_Image* mask = layer->GetMask();
    C_Image applied;
    if (apply) {
        // The result is worked out on a copy before anything is recorded or freed, as it needs the
        // mask that is released further down.
        if (!applied.Copy(layer->GetAlphaImage())) {
            ShowOutOfMemory();
            return;
        }
        if (mask) {
            const POINT position = layer->GetPosition();
            const POINT offset = layer->GetMaskOffset();
            // Both offsets are in canvas coordinates, so the difference gives the mask's place
            // within the alpha: a mask at 30 on a layer at 10 starts at 20.
            applied.IntersectMask(*mask, offset.x - position.x, offset.y - position.y);
        }
    }
    SetUndoLabel(IDS_LABEL_REMOVE_MASK, 0);
    if (!PushUndoMaskImage(nullptr, nullptr)) {
        ShowOutOfMemory();
        return;
    }
    layer->GetMaskImage()->Free();
    layer->SetMaskEnabled(0);
    layer->SetShowMask(0);
    layer->SetPaintOnMask(0);
    if (apply) {
        // Applying is an undo step of its own, on top of the removal. The new alpha goes in only
        // once its record has been stored.
        SetUndoLabel(IDS_LABEL_APPLY_REMOVED_MASK, 0);
        if (PushUndoLayerAlpha(nullptr))
            layer->GetAlphaImage()->Attach(applied);
        else
            ShowOutOfMemory();
    }
    InvalidateAll();
    C_LayeredImageHost& host = GetLayeredImageHost();
    host.RefreshLayerPalette();
    host.NotifyActiveImageView();
}

void C_LayeredImage::ToggleMaskActive() {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetMask())
        return;
    SetUndoLabel(IDS_LABEL_MASK_ACTIVATION, 0);
    if (!PushUndoMaskEnabled()) {
        ShowOutOfMemory();
        return;
    }
    layer->SetMaskEnabled(layer->IsMaskEnabled() ? 0 : 1);
    InvalidateAll();
    GetLayeredImageHost().RefreshLayerPalette();
}

void C_LayeredImage::NewMaskFromSelection() {
    if (!GetActiveLayerBounds(nullptr, FALSE))
        return;
    C_Image mask;
    // Asked with messages: a selection that only covers transparent pixels
    // says so rather than claiming memory ran out.
    if (MakeLayerSelectionMask(m_activeLayer, mask, TRUE, TRUE, FALSE) != 0)
        return;
    SetNewMask(IDS_LABEL_MASK_FROM_SELECTION, mask);
}

// With showAll the layer's alpha is copied into the new mask. Otherwise the mask stays as
// CreateMaskFor left it.
void C_LayeredImage::NewMask(BOOL showAll) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps() || !layer->GetImage()->IsValid())
        return;
    C_Image mask;
    if (!mask.CreateMaskFor(*layer->GetImage(), 0, 0)) {
        ShowOutOfMemory();
        return;
    }
    if (showAll)
        mask.CopyRectFrom(0, 0, -1, -1, *layer->GetAlphaImage(), 0, 0);
    SetNewMask(showAll ? IDS_LABEL_TRANSPARENT_MASK : IDS_LABEL_OPAQUE_MASK, mask);
}

void C_LayeredImage::NewMaskFromGrayValues() {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps() || !layer->GetImage()->IsValid())
        return;
    C_Image grey;
    if (!grey.Copy(layer->GetImage()) || !grey.ConvertToGrey()) {
        ShowOutOfMemory();
        return;
    }
    // Both images have the layer's own origin, so no offset is needed. This brings the alpha into
    // the mask, so transparency counts as well as brightness.
    grey.IntersectMask(*layer->GetAlphaImage(), 0, 0);
    SetNewMask(IDS_LABEL_GREY_MASK, grey);
}

// The label has to be set before InstallNewMask, which pushes the record that uses it. The
// overload below differs only in taking text instead of a resource id.
void C_LayeredImage::SetNewMask(int labelId, C_Image& mask) {
    SetUndoLabel(labelId, 0);
    InstallNewMask(mask);
}

void C_LayeredImage::SetNewMask(const std::string& label, C_Image& mask) {
    SetUndoLabelText(label, 0);
    InstallNewMask(mask);
}

void C_LayeredImage::InstallNewMask(C_Image& mask) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps())
        return;
    // Pushed while the old mask is still in the layer. If it fails, the caller keeps the pixels of
    // the new mask.
    if (!PushUndoMaskImage(nullptr, nullptr)) {
        ShowOutOfMemory();
        return;
    }
    layer->GetMaskImage()->Attach(mask);
    // A new mask starts out linked, so it must share the layer's position from the start.
    layer->SetMaskOffset(layer->GetPosition());
    layer->SetMaskLinked(1);
    layer->SetMaskEnabled(1);
    // Painting goes to the layer's pixels again, even if the replaced mask was being edited.
    layer->SetPaintOnMask(0);
    GetLayeredImageHost().RefreshLayerPalette();
    InvalidateAll();
}
