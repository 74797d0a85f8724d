// Layer commands of the layered image: new, clone, delete, reorder, insert
// from another image, move with linked layers, commit a modal session's
// transform, one palette for all layers. Each records its undo step before
// it changes anything; a failed record leaves the document as it was.

#include <memory>
#include <vector>

#include "colour/ColorQuantizer.h"
#include "document/LayeredImage.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace {

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

}  // namespace

// Wraps to 0 when the active layer is the top one. The insertion commands call it after a layer
// has gone in at m_activeLayer + 1, so there it lands on the new layer.
void C_LayeredImage::ActivateLayerAbove(BOOL notify) {
    const int above = m_activeLayer + 1;
    SetActiveLayer(above < GetLayerCount() ? above : 0, notify);
}

// Run before the undo record is pushed, so that running out of list space is found while nothing
// has been recorded yet. An index equal to the count is allowed and means appending: with three
// layers and index 2 active, the new one goes to 3.
BOOL C_LayeredImage::HasRoomAboveActive(int count) {
    const int index = m_activeLayer + 1;
    return index >= 0 && index <= m_layers.GetCount() && m_layers.Reserve(count) ? TRUE : FALSE;
}

// InsertLayerAt reports no result, so the slot is read back to learn whether the list took the
// layer. The active index is left alone, and callers follow up with ActivateLayerAbove.
BOOL C_LayeredImage::InsertAboveActive(C_ImageLayer* layer) {
    const int index = m_activeLayer + 1;
    InsertLayerAt(index, layer, FALSE);
    return GetLayer(index) == layer ? TRUE : FALSE;
}

// Everything that can fail for lack of memory is built before the undo step. Failures return FALSE
// without a message, unlike CloneActiveLayer, so telling the user is left to the caller. Until
// release the smart pointer destroys the layer on each early return.
BOOL C_LayeredImage::NewLayer(const std::string& name, COLORREF color, BOOL transparent) {
    std::unique_ptr<C_ImageLayer> layer = C_ImageLayer::NewLayer();
    if (!layer)
        return FALSE;
    layer->SetOwner(this);
    const POINT size = GetCanvasSize();
    C_Image image;
    if (!image.Create(size.x, size.y, true, nullptr, 0))
        return FALSE;
    image.FillColor(color);
    if (!layer->SetImage(image, transparent, nullptr))
        return FALSE;
    // The image was created in the canvas size, so placing it at the canvas corner makes it cover
    // the canvas exactly.
    layer->SetPosition(m_canvas.left, m_canvas.top);
    layer->GetProps()->m_name = name;
    SetUndoLabel(IDS_LABEL_NEW_LAYER, 0);
    // The record names the slot above the active layer, so it must be pushed before
    // ActivateLayerAbove moves the index.
    if (!HasRoomAboveActive(1) || !PushUndoLayersInserted(m_activeLayer + 1, 1))
        return FALSE;
    if (!InsertAboveActive(layer.get()))
        return FALSE;
    // The list holds the pointer now. Without the release the layer would be destroyed on return
    // while still listed.
    layer.release();
    ActivateLayerAbove(FALSE);
    InvalidateAll();
    GetLayeredImageHost().RefreshLayerPalette();
    return TRUE;
}

void C_LayeredImage::CloneActiveLayer() {
    C_ImageLayer* active = GetActiveLayer();
    if (!active)
        return;
    std::unique_ptr<C_ImageLayer> copy(active->Clone());
    if (!copy) {
        ShowOutOfMemory();
        return;
    }
    SetUndoLabel(IDS_LABEL_LAYER_CLONE, 0);
    // The three steps depend on this order and stop at the first failure: space, then record, then
    // insertion. The copy is still held by the smart pointer and is freed on the way out.
    if (!HasRoomAboveActive(1) || !PushUndoLayersInserted(m_activeLayer + 1, 1) ||
        !InsertAboveActive(copy.get())) {
        ShowOutOfMemory();
        return;
    }
    copy.release();
    ActivateLayerAbove(TRUE);
    // By now the copy is the active layer, so this redraws the copy's area.
    InvalidateActiveLayer(nullptr);
}

// The last remaining layer cannot be deleted, so an image that has layers keeps at least one.
BOOL C_LayeredImage::DeleteLayer(int index) {
    if (GetLayerCount() < 2 || !GetLayer(index))
        return FALSE;
    // Done while the layer still exists, because a layer is also the array of its objects and the
    // selection may concern them.
    ClearObjectSelection();
    if (m_undo.GetLevelLimit() < 2) {
        // The manager would free the record, and the layer it owns, at once,
        // while the layer is still in the list: free it here instead.
        const std::unique_ptr<C_ImageLayer> layer(GetLayer(index));  // leaves the list just below
        SetModified(TRUE);
        RemoveLayerAt(index, TRUE);
        return TRUE;
    }
    SetUndoLabel(IDS_LABEL_LAYER_DELETE, 0);
    // The record takes over the layer while it is still listed at this index. RemoveLayerAt then
    // only unlinks it, and the layer must not be deleted here.
    if (!PushUndoLayerDeleted(index)) {
        ShowOutOfMemory();
        return FALSE;
    }
    RemoveLayerAt(index, TRUE);
    return TRUE;
}

BOOL C_LayeredImage::DeleteActiveLayer() {
    return DeleteLayer(m_activeLayer);
}

void C_LayeredImage::MoveLayer(int from, int to) {
    // A move between indexes that do not exist would record a step that undoes nothing.
    if (!GetLayer(from) || !GetLayer(to))
        return;
    SetUndoLabel(IDS_LABEL_LAYER_ORDER, 0);
    if (!PushUndoLayerOrder(from, to)) {
        ShowOutOfMemory();
        return;
    }
    MoveLayerTo(from, to);
}

// Moves the layers themselves, not copies, in stages: owner and size first, then one undo record
// for the whole block, then the insertion. The other image loses just those entries that were
// really taken.
void C_LayeredImage::InsertLayersFrom(C_LayeredImage& other) {
    C_PtrArray<C_ImageLayer>& incoming = other.GetLayerList();
    const int count = incoming.GetCount();
    if (count == 0)
        return;  // nothing to insert, nothing to record
    // Restores the owner pointer of the layers still in the other list. It may run after entries
    // were removed, so it relies on GetAt giving null past the end: of four layers with one taken,
    // indexes 0 to 2 are reset and 3 is skipped.
    auto giveBack = [&] {
        for (int i = 0; i < count; ++i)
            if (C_ImageLayer* layer = incoming.GetAt(i))
                layer->SetOwner(&other);
    };
    for (int i = 0; i < count; ++i) {
        C_ImageLayer* layer = incoming.GetAt(i);
        if (!layer)
            continue;
        // The owner changes before the growth, so that the layer can grow to this image's canvas
        // and not to the one it came from.
        layer->SetOwner(this);
        if (!layer->GrowToCanvas()) {
            giveBack();
            ShowOutOfMemory();
            InvalidateAll();
            NotifyViews(1, kHintLayersChanged, nullptr);
            return;
        }
    }
    SetUndoLabel(IDS_LABEL_INSERT_LAYERS, 0);
    // One record covers the block, so a single undo step removes it. With index 1 active and three
    // layers coming in, it describes slots 2, 3 and 4.
    if (!HasRoomAboveActive(count) || !PushUndoLayersInserted(m_activeLayer + 1, count)) {
        // The layers stay the other image's.
        giveBack();
        ShowOutOfMemory();
        return;
    }
    int taken = 0;
    for (; taken < count; ++taken) {
        C_ImageLayer* layer = incoming.GetAt(taken);
        if (!layer || !InsertAboveActive(layer))
            break;
        // Activating each layer makes the next one go above it, which keeps the order: A, B and C
        // land at 2, 3 and 4. Without this step each would push the earlier ones up and the block
        // would come out reversed.
        ActivateLayerAbove(FALSE);
    }
    // What this document took is its own now; anything left stays with the other image.
    for (int i = 0; i < taken; ++i)
        incoming.RemoveAt(0);
    if (taken < count) {
        giveBack();
        ShowOutOfMemory();
    }
    InvalidateAll();
    NotifyViews(1, kHintLayersChanged, nullptr);
}

// Works on a clone, so the other image keeps its layer. No active layer there, a failed copy,
// growth, record or insertion all end at the same message, and the clone is freed if the list did
// not take it.
BOOL C_LayeredImage::DropLayerFrom(C_LayeredImage& other) {
    C_ImageLayer* source = other.GetActiveLayer();
    std::unique_ptr<C_ImageLayer> copy(source ? source->Clone() : nullptr);
    if (copy) {
        copy->SetOwner(this);
        if (copy->GrowToCanvas()) {
            SetUndoLabel(IDS_LABEL_LAYER_DROPPED, 0);
            if (HasRoomAboveActive(1) && PushUndoLayersInserted(m_activeLayer + 1, 1) &&
                InsertAboveActive(copy.get())) {
                copy.release();
                ActivateLayerAbove(TRUE);
                InvalidateActiveLayer(nullptr);
                return TRUE;
            }
        }
    }
    ShowOutOfMemory();
    return FALSE;
}

// A failed growth does not move the layer back. The caller has to restore the position, because it
// alone knows where the move began.
BOOL C_LayeredImage::MoveLayerAndGrow(int index, int x, int y) {
    C_ImageLayer* layer = GetLayer(index);
    if (!layer)
        return FALSE;
    C_LayeredImageHost& host = GetLayeredImageHost();
    host.BeginWaitCursor();
    layer->MoveTo(x, y);
    const BOOL grown = layer->GrowToCanvas();
    host.EndWaitCursor();
    return grown;
}

// Called repeatedly during a drag with final FALSE, then once with final TRUE. Only the last call
// grows the layers and records an undo step. The start values are where the dragged layer stood at
// the beginning.
void C_LayeredImage::MoveLayerWithLinked(int index, int x, int y, BOOL final, int startX, int startY) {
    C_ImageLayer* layer = GetLayer(index);
    if (!layer)
        return;
    if (layer->IsPaintingOnMask() && !layer->IsMaskLinked()) {
        MoveMaskOnly(index, x, y, final, startX, startY);
        return;
    }
    const POINT position = layer->GetPosition();
    const int group = layer->GetLinkGroup();
    if (!final && x == startX && y == startY)
        return;
    // Measured from the current position, since earlier calls have already moved the layers. With
    // a start of 10, a layer now at 14 and a target of 15, this step is 1, while the way back
    // stored for undo is -5.
    const POINT delta{x - position.x, y - position.y};
    POINT back{0, 0};
    if (final) {
        SetUndoLabel(IDS_LABEL_LAYER_POSITION, 0);
        back = {startX - x, startY - y};
    }
    // Group 0 means unlinked, so without the test for it every unlinked layer would move along.
    auto affected = [&](int i) {
        C_ImageLayer* other = GetLayer(i);
        return other && (i == index || (group != 0 && other->GetLinkGroup() == group));
    };
    std::vector<std::int32_t> moved;
    bool failed = false;
    for (int i = 0; i < GetLayerCount() && !failed; ++i) {
        if (!affected(i))
            continue;
        C_ImageLayer* other = GetLayer(i);
        // Invalidated here at the old place and again after the move at the new one, so no trace
        // of the layer stays behind.
        InvalidateLayerAt(i);
        const POINT p = other->GetPosition();
        if (final) {
            if (MoveLayerAndGrow(i, p.x + delta.x, p.y + delta.y))
                moved.push_back(i);
            else
                failed = true;
        } else {
            other->MoveTo(p.x + delta.x, p.y + delta.y);
        }
        InvalidateLayerAt(i);
    }
    if (!final)
        return;
    // Linked layers travel the same distance, so one record with their indexes and a single offset
    // is enough. If a layer failed to grow, no record is pushed.
    if (!failed &&
        (moved.empty() || PushUndoLinkedPositions(moved.data(), static_cast<int>(moved.size()), back)))
        return;
    // Back to where the drag started.
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (!affected(i))
            continue;
        C_ImageLayer* other = GetLayer(i);
        const POINT p = other->GetPosition();
        other->MoveTo(p.x + back.x, p.y + back.y);
    }
    InvalidateAll();
    ShowOutOfMemory();
}

void C_LayeredImage::MoveMaskOnly(int index, int x, int y, BOOL final, int startX, int startY) {
    C_ImageLayer* layer = GetLayer(index);
    if (!layer)
        return;
    if (!final && x == startX && y == startY)
        return;
    POINT back{0, 0};
    if (final) {
        SetUndoLabel(IDS_LABEL_MASK_POSITION, 0);
        back = {startX - x, startY - y};
    }
    InvalidateLayerAt(index);
    layer->SetMaskOffset({x, y});
    InvalidateLayerAt(index);
    // The growth and the record must both succeed. Otherwise adding the offset gives the start
    // again: with x 40 and startX 25 the offset is -15, and 40 - 15 is 25.
    if (final && !(layer->GrowToCanvas() && PushUndoLayerPosition(index, back.x, back.y))) {
        layer->SetMaskOffset({x + back.x, y + back.y});
        InvalidateAll();
        ShowOutOfMemory();
    }
    FlushPendingRedraw(FALSE);
}

// The caller has already put the transformed pixels into the layer and passes in the old ones.
// They go to the undo record on success and back into the layer on failure, so either way the
// caller's images should be treated as given up.
BOOL C_LayeredImage::CommitLayerTransform(POINT oldPosition, C_Image& oldImage, C_Image& oldAlpha) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps())
        return FALSE;
    const POINT oldMaskOffset = layer->GetMaskOffset();
    C_Image maskCopy;
    // The caller supplies no old mask, and the growth below can change the mask, so a copy is
    // needed for both the record and the way back.
    const bool copied = maskCopy.Copy(layer->GetMaskImage());
    BOOL done = FALSE;
    if (copied) {
        POINT imageGrowth, maskGrowth;
        layer->GetGrowthOffsets(imageGrowth, maskGrowth);
        const BOOL grown = layer->GrowToCanvas();
        // Puts back the offsets read before the growth, so the record pushed next does not see
        // what GrowToCanvas made of them.
        layer->SetGrowthOffsets(imageGrowth, maskGrowth);
        done = grown && PushUndoLayerFull(&oldImage, &oldAlpha, &maskCopy, &oldPosition, &oldMaskOffset);
    }
    if (done) {
        layer->SetMaskLinked(0);
    } else {
        layer->GetImage()->Attach(oldImage);
        layer->GetAlphaImage()->Attach(oldAlpha);
        // Without a copy the mask was never touched.
        if (copied)
            layer->GetMaskImage()->Attach(maskCopy);
        layer->SetPosition(oldPosition.x, oldPosition.y);
        layer->SetMaskOffset(oldMaskOffset);
    }
    InvalidateAll();
    return done;
}

// The counterpart of CommitLayerTransform for a session that changed the mask alone. The old mask
// comes from the caller, so no copy is made here.
BOOL C_LayeredImage::CommitMaskTransform(POINT oldMaskOffset, C_Image& oldMask) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !layer->GetProps())
        return FALSE;
    POINT imageGrowth, maskGrowth;
    layer->GetGrowthOffsets(imageGrowth, maskGrowth);
    const BOOL grown = layer->GrowToCanvas();
    layer->SetGrowthOffsets(imageGrowth, maskGrowth);
    const BOOL done = grown && PushUndoMaskImage(&oldMask, &oldMaskOffset);
    if (done) {
        layer->SetMaskLinked(0);
    } else {
        layer->GetMaskImage()->Attach(oldMask);
        layer->SetMaskOffset(oldMaskOffset);
    }
    InvalidateAll();
    return done;
}

// Takes two passes, because the palette must reflect the colours of all valid layers before the
// first one is mapped. Layers without valid pixels are skipped in both.
BOOL C_LayeredImage::ReduceLayersToCommonPalette() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    host.BeginWaitCursor();
    auto quantizer = std::make_unique<C_ColorQuantizer>();
    quantizer->LoadGlobalSettings();
    for (int i = 0; i < GetLayerCount(); ++i) {
        C_ImageLayer* layer = GetLayer(i);
        if (layer && layer->GetImage()->IsValid())
            quantizer->AddToHistogram(*layer->GetImage());
    }
    quantizer->BuildGlobalPalette();
    int converted = 0;
    for (int i = 0; i < GetLayerCount(); ++i) {
        C_ImageLayer* layer = GetLayer(i);
        if (!layer || !layer->GetImage()->IsValid())
            continue;
        C_Image mapped;
        // The mapping works on a copy, so a failure halfway leaves the layer's own pixels as they
        // were.
        if (!mapped.Copy(layer->GetImage()) || !quantizer->MapToPalette(mapped)) {
            ShowOutOfMemory();
            break;
        }
        SetUndoLabel(IDS_LABEL_COLOR_DEPTH, 0);
        // Each layer gets its own undo step, pushed while the old pixels are still in place. If a
        // later layer fails, those already converted stay so and the result is still TRUE.
        if (!PushUndoLayerImage(nullptr, i)) {
            ShowOutOfMemory();
            break;
        }
        layer->GetImage()->Attach(mapped);
        ++converted;
    }
    // The loop leaves with break, not return, so that this call, the redraw and the end of the
    // wait cursor also run after a failure.
    quantizer->FinishGlobalPalette();
    host.NotifyActiveImageView();
    InvalidateAll();
    host.EndWaitCursor();
    return converted > 0 ? TRUE : FALSE;
}
