// The selection state of the layered image and the reads of a layer through
// the selection: the marquee outline, the selected part of a layer, masks
// and pixels cut from it, new layers from a floating selection or pasted
// images, and the hit test of the move tool.

#include <algorithm>
#include <memory>

#include "document/LayeredImage.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

void ShowNothingSelected() {
    GetLayeredImageHost().ShowMessageBox(LoadStr(IDS_NOTHING_SELECTED), kBoxOk | kBoxIconExclamation);
}

bool Covers(const C_Image& image, int x, int y) {
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

}  // namespace

void C_LayeredImage::SetSelectionState(int state) {
    m_selectionState = state;
    GetLayeredImageHost().NotifyActiveImageView();
}

// A floating selection is redrawn once while m_selectionOffset still holds the old place and once
// after it has changed, so that both places are covered.
void C_LayeredImage::SetSelectionOffset(POINT offset) {
    const bool floating = IsFloatingSelection(m_selectionState);
    if (floating)
        RedrawSelection(FALSE);
    m_selectionOffset = offset;
    if (floating)
        RedrawSelection(FALSE);
}

RECT C_LayeredImage::GetSelectionBounds() const {
    int w = 0, h = 0;
    if (m_selectionMask.IsValid())
        m_selectionMask.GetSize(w, h);
    return {0, 0, w, h};
}

C_Image* C_LayeredImage::GetSelectionDisplayImage() {
    return m_selectionOutline.IsValid() ? &m_selectionOutline : &m_selectionMask;
}

void C_LayeredImage::UpdateSelectionOutline() {
    if (m_selectionState == kSelectionNone) {
        m_selectionOutline.Free();
    } else {
        if (m_selectionMask.IsValid() && m_selectionOutline.IsSameSizeAndFormat(m_selectionMask))
            m_selectionOutline.CopyBits(m_selectionMask);
        else if (!m_selectionOutline.Copy(&m_selectionMask))
            m_selectionOutline.Free();  // the views draw the mask itself then
        C_LayeredImageHost& host = GetLayeredImageHost();
        if (m_selectionOutline.ThresholdMask(host.GetMarqueeThreshold(), true) == 0)
            host.PostEmptyMarqueeNotice();
    }
    InvalidateAll();
}

// Compares bounding rectangles, not mask weights, so TRUE does not promise a single selected
// pixel; MakeLayerSelectionMask checks that. The part is in canvas coordinates. rect may be null
// and stays untouched on FALSE. With no selection at all the method returns before the message.
BOOL C_LayeredImage::GetSelectedLayerPart(int index, RECT* rect, BOOL message) {
    if (m_selectionState == kSelectionNone)
        return FALSE;
    C_ImageLayer* layer = GetLayer(index);
    RECT part{0, 0, 0, 0};
    if (layer) {
        RECT selection = GetSelectionBounds();
        selection.left += m_selectionOffset.x;
        selection.right += m_selectionOffset.x;
        selection.top += m_selectionOffset.y;
        selection.bottom += m_selectionOffset.y;
        RECT bounds;
        layer->GetBounds(bounds);
        // A 100 x 80 mask at offset (30, 20) spans 30, 20 to 130, 100; against a layer covering 0,
        // 0 to 100, 100 the part is 30, 20 to 100, 100. An index without a layer leaves the part
        // empty.
        part = IntersectRects(selection, bounds);
    }
    if (IsEmptyRect(part)) {
        if (message)
            ShowNothingSelected();
        return FALSE;
    }
    if (rect)
        *rect = part;
    return TRUE;
}

BOOL C_LayeredImage::GetActiveLayerBounds(RECT* rect, BOOL message) {
    return GetSelectedLayerPart(m_activeLayer, rect, message);
}

// Returns 0 with a filled mask, 1 when nothing is selected and 2 when the mask cannot be made. The
// mask uses the layer image's coordinates: the selection's weights are copied in, then cut by the
// layer alpha and, on request, by the protecting mask. ExtractSelectedLayerPixels passes these
// codes on.
int C_LayeredImage::MakeLayerSelectionMask(int index, C_Image& mask, BOOL withProtectingMask, BOOL message,
                                           BOOL ignoreAlpha) {
    RECT part;
    if (!GetSelectedLayerPart(index, &part, FALSE)) {
        ShowNothingSelected();
        return 1;
    }
    C_ImageLayer* layer = GetLayer(index);
    if (!mask.CreateMaskFor(*layer->GetImage(), 0, 0)) {
        if (message)
            ShowOutOfMemory();
        return 2;
    }
    const POINT position = layer->GetPosition();
    // The destination is relative to the layer, the source to the selection mask. With part.left
    // 30, the layer at 10 and the selection offset at 25, copying starts at mask column 5 and
    // layer column 20.
    mask.CopyRectFrom(part.left - position.x, part.top - position.y, part.right - part.left,
                      part.bottom - part.top, m_selectionMask, part.left - m_selectionOffset.x,
                      part.top - m_selectionOffset.y);
    // A layer that preserves transparency is cut by its alpha even when the caller asks to ignore
    // it.
    if (!ignoreAlpha || (layer->GetFlags() & kLayerFlagPreserveTransparency))
        mask.IntersectMask(*layer->GetAlphaImage(), 0, 0);
    if (withProtectingMask) {
        if (const C_Image* protecting = layer->GetProtectingMask()) {
            const POINT offset = layer->GetMaskOffset();
            mask.IntersectMask(*protecting, offset.x - position.x, offset.y - position.y);
        }
    }
    CRect box;
    // Overlapping rectangles can still hold no weight once the masks are intersected, so the
    // result is searched for its bounds. An empty mask is freed and reported as nothing selected.
    if (mask.GetMaskBounds(box))
        return 0;
    mask.Free();
    if (message)
        ShowNothingSelected();
    return 1;
}

int C_LayeredImage::PasteIntoActiveLayer(C_Image& mask, BOOL withProtectingMask, BOOL message,
                                         BOOL ignoreAlpha) {
    return MakeLayerSelectionMask(m_activeLayer, mask, withProtectingMask, message, ignoreAlpha);
}

BOOL C_LayeredImage::GetLayerEffectiveAlpha(int index, C_Image& alpha) {
    C_ImageLayer* layer = GetLayer(index);
    if (!layer || !layer->GetProps() || !alpha.Copy(layer->GetAlphaImage()))
        return FALSE;
    if (const C_Image* protecting = layer->GetProtectingMask()) {
        const POINT position = layer->GetPosition();
        const POINT offset = layer->GetMaskOffset();
        alpha.IntersectMask(*protecting, offset.x - position.x, offset.y - position.y);
    }
    return alpha.IsValid() ? TRUE : FALSE;
}

BOOL C_LayeredImage::ApplyEffectToActiveLayer(C_Image& alpha) {
    return GetLayerEffectiveAlpha(m_activeLayer, alpha);
}

// On success pixels and mask have the same size, cropped to the box that holds selected weight. On
// failure both are freed and the code from MakeLayerSelectionMask, or 2, is returned.
int C_LayeredImage::ExtractSelectedLayerPixels(int index, C_Image& pixels, C_Image& mask, RECT* placement,
                                               RECT* size, BOOL message, BOOL withProtectingMask) {
    const int result = MakeLayerSelectionMask(index, mask, withProtectingMask, message, FALSE);
    if (result != 0) {
        pixels.Free();
        mask.Free();
        return result;
    }
    C_Image& image = *GetLayer(index)->GetImage();
    CRect box;
    mask.GetMaskBounds(box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (!mask.CropToRect(box) ||
        !pixels.Create(width, height, image.Is24Bit(), image.GetPalette(), image.GetColorCount())) {
        if (message)
            ShowOutOfMemory();
        pixels.Free();
        mask.Free();
        return 2;
    }
    pixels.CopyRectFrom(0, 0, width, height, image, box.left, box.top);
    // The right and bottom fields carry the width and height here, not edges; left and top are
    // relative to the layer image.
    if (placement)
        *placement = {box.left, box.top, width, height};
    if (size)
        *size = {0, 0, width, height};
    return 0;
}

int C_LayeredImage::PasteObjectsIntoActiveLayer(C_Image& pixels, C_Image& mask, RECT* placement, RECT* size,
                                                BOOL message, BOOL withProtectingMask) {
    return ExtractSelectedLayerPixels(m_activeLayer, pixels, mask, placement, size, message,
                                      withProtectingMask);
}

void C_LayeredImage::LayerFromSelection() {
    if (m_selectionState != kSelectionFloating)
        return;
    C_ImageLayer* active = GetActiveLayer();
    std::unique_ptr<C_ImageLayer> layer(active ? active->CreateFromSelection() : nullptr);
    if (layer) {
        SetUndoLabel(IDS_LABEL_LAYER_FROM_SELECTION, 0);
        // The order matters: the undo step is pushed before the list changes, and layer gives up
        // ownership after InsertAboveActive has succeeded. If one of the three fails, the
        // unique_ptr deletes the new layer.
        if (HasRoomAboveActive(1) && PushUndoLayersInserted(m_activeLayer + 1, 1) &&
            InsertAboveActive(layer.get())) {
            layer.release();
            SetActiveLayer(m_activeLayer + 1, TRUE);
            InvalidateAll();
            GetLayeredImageHost().RefreshLayerPalette();
            return;
        }
    }
    ShowOutOfMemory();
}

BOOL C_LayeredImage::PasteAsNewLayer(int labelId, C_Image& image, C_Image* alpha, C_Image* mask) {
    // The new layer copies its frame settings from the active layer.
    C_ImageLayer* active = GetActiveLayer();
    std::unique_ptr<C_ImageLayer> blank;
    if (!active) {
        // Without an active layer a temporary one supplies the settings. It must outlive
        // CreateFromImages and is deleted on return; it does not enter the layer list.
        blank = C_ImageLayer::NewLayer();
        if (!blank)
            return FALSE;
        blank->SetOwner(this);
        active = blank.get();
    }
    std::unique_ptr<C_ImageLayer> layer(active->CreateFromImages(image, alpha, nullptr, mask));
    if (!layer)
        return FALSE;
    SetUndoLabel(labelId, 0);
    if (!HasRoomAboveActive(1) || !PushUndoLayersInserted(m_activeLayer + 1, 1) ||
        !InsertAboveActive(layer.get()))
        return FALSE;
    layer.release();
    SetActiveLayer(m_activeLayer + 1, TRUE);
    InvalidateAll();
    GetLayeredImageHost().RefreshLayerPalette();
    return TRUE;
}

// x and y are relative to the active layer's position. Layers are searched from the highest index
// down, the topmost first, and the active layer's index is the answer when no layer is hit.
int C_LayeredImage::HitTestLayer(int x, int y, BOOL keepActive) {
    C_ImageLayer* active = GetActiveLayer();
    if (keepActive || !active)
        return m_activeLayer;
    const POINT origin = active->GetPosition();
    // With the active layer at (50, 40), the point (-10, 5) becomes (40, 45) on the canvas.
    const int cx = x + origin.x;
    const int cy = y + origin.y;
    for (int i = GetLayerCount() - 1; i >= 0; --i) {
        C_ImageLayer* layer = GetLayer(i);
        C_LayerProps* props = layer ? layer->GetProps() : nullptr;
        if (!props || !props->m_visible || props->m_opacity == 0)
            continue;
        RECT bounds;
        layer->GetBounds(bounds);
        if (cx < bounds.left || cx >= bounds.right || cy < bounds.top || cy >= bounds.bottom)
            continue;
        // An alpha value above 0 is enough for a hit; a point the alpha image does not cover
        // counts as transparent.
        if (!Covers(props->m_alpha, cx - bounds.left, cy - bounds.top) ||
            *props->m_alpha.GetPixelAddress(cx - bounds.left, cy - bounds.top) == 0)
            continue;
        if (const C_Image* mask = layer->GetEnabledMask()) {
            const POINT offset = layer->GetMaskOffset();
            const int mx = cx - offset.x;
            const int my = cy - offset.y;
            // The mask hides the layer where its value is 0. A point outside the mask's area is
            // not hidden by it, so the layer is still hit.
            if (Covers(*mask, mx, my) && *mask->GetPixelAddress(mx, my) == 0)
                continue;
        }
        return i;
    }
    return m_activeLayer;
}
