// CKZRView: the clipboard commands of the Edit menu (copy, cut, clear, the
// pastes), floating a selection and pasting it down, and the enable rule of
// the Selection menu items that need a selection.
//
// Pixels go out as a BMP file ("image/bmp": the packed DIB after its 14-byte
// file header) and as PNG, made only when a reader asks for it; the masks
// travel as 8-bit grey packed DIBs under the MIME types of the formats the
// main frame registers.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>
#include <vector>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "objects/VectorObject.h"
#include "platform/ClipboardFormats.h"
#include "platform/ClipboardPixels.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

// Copy and Cut take the selected vector objects instead of pixels.
bool HasSelectedObjects(C_LayeredImage& image) {
    const C_VectorObject* selection = image.GetObjectSelection();
    return selection && !selection->IsEmpty();
}

QString MimeOf(UINT format) {
    return format ? QString::fromStdString(ClipboardFormatMimeType(format)) : QString();
}

// Puts the pixels (the rectangle of the image, or all of it) and, where they
// can be made, the selection mask and the layer mask; the object clipboard is
// emptied. FALSE with the memory message when the clipboard or the pixel DIB
// cannot be had.
BOOL PutPixels(const C_Image& pixels, const RECT* rect, const C_Image* selectionMask,
               const RECT* selectionRect, const C_Image* alphaMask, const RECT* alphaRect) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    std::vector<BYTE> dib = pixels.CopyToGlobalDib(rect);
    if (!clipboard || dib.empty()) {
        ShowOutOfMemory();
        return FALSE;
    }
    auto data = std::make_unique<C_ClipboardPixels>(std::move(dib));
    C_ImageViewHost& host = GetImageViewHost();
    const QString selectionMime = MimeOf(host.GetSelectionMaskClipFormat());
    if (selectionMask && !selectionMime.isEmpty()) {
        if (std::vector<BYTE> mask = selectionMask->CopyToGlobalDib(selectionRect); !mask.empty())
            data->AddDib(selectionMime, std::move(mask));
    }
    const QString alphaMime = MimeOf(host.GetAlphaMaskClipFormat());
    if (alphaMask && !alphaMime.isEmpty()) {
        if (std::vector<BYTE> mask = alphaMask->CopyToGlobalDib(alphaRect); !mask.empty())
            data->AddDib(alphaMime, std::move(mask));
    }
    clipboard->setMimeData(data.release());
    host.ClearObjectClipboard();
    return TRUE;
}

// The part of the active layer's enabled mask over a rectangle of the layer,
// in the mask's own coordinates; null when there is none.
const C_Image* LayerMaskPart(C_LayeredImage& image, const RECT& layerRect, RECT& maskRect) {
    C_ImageLayer* layer = image.GetActiveLayer();
    C_Image* mask = layer ? layer->GetEnabledMask() : nullptr;
    if (!mask || !mask->IsValid())
        return nullptr;
    const POINT position = layer->GetPosition();
    const POINT offset = layer->GetMaskOffset();
    // The mask's place in layer coordinates.
    const int dx = offset.x - position.x;
    const int dy = offset.y - position.y;
    int width = 0, height = 0;
    mask->GetSize(width, height);
    const RECT placed{dx, dy, dx + width, dy + height};
    const RECT part = IntersectRects(placed, layerRect);
    if (IsEmptyRect(part))
        return nullptr;
    maskRect = {part.left - dx, part.top - dy, part.right - dx, part.bottom - dy};
    return mask;
}

// Whether pixels copied into the image keep their colours: a 24-bit image
// takes any, a palette image only indices of its own colour table.
bool TakesPixelsOf(const C_Image& image, const C_Image& pixels) {
    if (image.Is24Bit())
        return true;
    const int count = image.GetColorCount();
    return !pixels.Is24Bit() && pixels.GetColorCount() == count &&
           std::memcmp(image.GetPalette(), pixels.GetPalette(), sizeof(RGBQUAD) * std::size_t(count)) == 0;
}

// Cuts a mask (layer coordinates) out of the layer's alpha and its mask.
void IntersectLayerWith(C_ImageLayer& layer, const C_Image& mask) {
    layer.GetAlphaImage()->IntersectMask(mask, 0, 0);
    if (C_Image* layerMask = layer.GetMask()) {
        const POINT position = layer.GetPosition();
        const POINT offset = layer.GetMaskOffset();
        layerMask->IntersectMask(mask, position.x - offset.x, position.y - offset.y);
    }
}

}  // namespace

void CKZRView::RegisterClipboardCommands() {
    OnUpdateCommandUI(ID_SELECTION_CUT_FROM_LAYER, [this](CCmdUI* ui) { OnUpdateSelectionCutFromLayer(ui); });
    OnUpdateCommandUI(ID_SELECTION_SAVE_AS, [this](CCmdUI* ui) { OnUpdateSelectionSaveAs(ui); });
}

void CKZRView::OnUpdateSelectionCutFromLayer(CCmdUI* ui) {
    C_LayeredImage* image = GetLayeredImage();
    const int state = image ? image->GetSelectionState() : kSelectionNone;
    ui->Enable((state == kSelectionMask || state == kSelectionFloating) && !IsBusy());
}

void CKZRView::OnUpdateSelectionSaveAs(CCmdUI* ui) {
    OnUpdateSelectionCutFromLayer(ui);
}

BOOL CKZRView::CopyToClipboard() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // Selected vector objects go to the object clipboard instead. Only one
    // top-level object is copied; several copy nothing and fail in nothing.
    if (HasSelectedObjects(*image)) {
        if (!image->GetObjectSelection()->IsSingleTopLevel() || image->CopyObjectsToClipboard())
            return TRUE;
        ShowOutOfMemory();
        return FALSE;
    }
    StopAnimationPlayback();
    const int state = image->GetSelectionState();
    C_ImageLayer* layer = image->GetActiveLayer();
    if (state == kSelectionMask) {
        C_Image pixels, mask;
        RECT placement{0, 0, 0, 0};
        const int result = image->ExtractSelectedLayerPixels(image->GetActiveLayerIndex(), pixels, mask,
                                                             &placement, nullptr, TRUE, TRUE);
        // Nothing selected was reported (2407), lack of memory too.
        if (result != 0)
            return result == 1 ? TRUE : FALSE;
        const RECT copied{placement.left, placement.top, placement.left + placement.right,
                          placement.top + placement.bottom};
        RECT maskRect;
        const C_Image* alphaMask = LayerMaskPart(*image, copied, maskRect);
        return PutPixels(pixels, nullptr, &mask, nullptr, alphaMask, alphaMask ? &maskRect : nullptr);
    }
    if (IsFloatingSelection(state)) {
        const RECT bounds = image->GetSelectionBounds();
        return PutPixels(image->GetSavedSelection(), &bounds, &image->GetSelectionMask(), &bounds, nullptr,
                         nullptr);
    }
    C_Image& alpha = *layer->GetAlphaImage();
    CRect box;
    if (!alpha.GetMaskBounds(box))
        box = alpha.GetRect();
    const RECT rect = box;
    RECT maskRect;
    const C_Image* alphaMask = LayerMaskPart(*image, rect, maskRect);
    return PutPixels(*layer->GetImage(), &rect, &alpha, &rect, alphaMask, alphaMask ? &maskRect : nullptr);
}

void CKZRView::OnEditCut() {
    if (!FinishModalOperation())
        return;
    // Cut objects are deleted as Clear deletes them and the layer's pixels
    // stay; only what the copy takes (one top-level object) is deleted.
    C_LayeredImage* image = GetLayeredImage();
    const bool objects = image && HasSelectedObjects(*image);
    const bool copied = objects && image->GetObjectSelection()->IsSingleTopLevel();
    if (!CopyToClipboard())
        return;
    if (!objects)
        DeleteSelectionContents();
    else if (copied && image->CanClearObjects())
        image->ClearSelectedObjects();
}

BOOL CKZRView::DeleteSelectionContents() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    C_ImageLayer* layer = image->GetActiveLayer();
    switch (image->GetSelectionState()) {
        case kSelectionNone:
            image->SetUndoLabel(IDS_LABEL_EDIT_DELETE, 0);
            if (!image->PushUndoLayerFull(nullptr, nullptr, nullptr, nullptr, nullptr)) {
                ShowOutOfMemory();
                return FALSE;
            }
            layer->GetAlphaImage()->ClearBits();
            if (C_Image* mask = layer->GetMask())
                mask->ClearBits();
            image->InvalidateAll();
            return TRUE;
        case kSelectionMask: {
            C_Image mask;
            const int result = image->PasteIntoActiveLayer(mask, FALSE, FALSE, FALSE);
            if (result == 1)
                return TRUE;
            if (result != 0) {
                ShowOutOfMemory();
                return FALSE;
            }
            CRect box;
            mask.GetMaskBounds(box);
            image->SetUndoLabel(IDS_LABEL_EDIT_DELETE, 0);
            if (!image->PushUndoLayerAlphaRect(box, nullptr)) {
                ShowOutOfMemory();
                return FALSE;
            }
            // Every pixel the selection touches, even faintly, goes.
            mask.BinarizeMask(0);
            mask.InvertBits();
            IntersectLayerWith(*layer, mask);
            image->InvalidateAll();
            return TRUE;
        }
        case kSelectionFloating:
            if (!SelectNone()) {
                ShowOutOfMemory();
                return FALSE;
            }
            return TRUE;
        default:
            return FALSE;
    }
}

void CKZRView::OnEditCopyMerged() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_Image composite, alpha;
    if (!image->ComposeView(composite, TRUE, &alpha, 1, FALSE, TRUE, TRUE)) {
        ShowOutOfMemory();
        return;
    }
    PutPixels(composite, nullptr, &alpha, nullptr, nullptr, nullptr);
}

BOOL CKZRView::PasteAsNewSelection() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    StopAnimationPlayback();
    C_Image pixels, mask;
    int unreadable = 0;
    if (!GetImageViewHost().PasteImageFromClipboard(pixels, mask, unreadable, nullptr) || !pixels.IsValid()) {
        if (unreadable)
            ShowOutOfMemory();
        return FALSE;
    }
    if (mask.IsValid() && (!mask.HasGreyPaletteLoose() || !mask.IsSameSize(pixels)))
        mask.Free();
    if (!mask.IsValid()) {
        if (!mask.CreateMaskFor(pixels, 0, 0)) {
            ShowOutOfMemory();
            return FALSE;
        }
        mask.FillBits(255);
    }
    if (!PushSelectionUndo(IDS_LABEL_PASTED_SELECTION)) {
        ShowOutOfMemory();
        return FALSE;
    }
    image->RedrawSelection(FALSE);
    image->GetSavedSelection().Attach(pixels);
    image->GetSelectionMask().Attach(mask);
    image->SetSelectionState(kSelectionFloating);
    image->SetSelectionOffset({0, 0});
    image->RedrawSelection(TRUE);
    return TRUE;
}

BOOL CKZRView::PasteAsSelectionArea() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    StopAnimationPlayback();
    C_Image grey;
    int flag = 0;
    if (!GetImageViewHost().ReadClipboardImage(grey, flag) || !grey.IsValid()) {
        // The flag without an image: the clipboard's image could not be read.
        if (flag)
            ShowOutOfMemory();
        return FALSE;
    }
    if (!grey.IsGrey() && !grey.ConvertToGrey()) {
        ShowOutOfMemory();
        return FALSE;
    }
    if (!PushSelectionUndo(IDS_LABEL_PASTED_AREA)) {
        ShowOutOfMemory();
        return FALSE;
    }
    image->RedrawSelection(FALSE);
    image->GetSavedSelection().Free();
    image->GetSelectionMask().Attach(grey);
    image->SetSelectionState(kSelectionMask);
    image->SetSelectionOffset({0, 0});
    image->RedrawSelection(TRUE);
    return TRUE;
}

BOOL CKZRView::PasteIntoSelection() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    StopAnimationPlayback();
    C_Image pixels, unused;
    int unreadable = 0;
    if (!GetImageViewHost().PasteImageFromClipboard(pixels, unused, unreadable, nullptr) ||
        !pixels.IsValid()) {
        if (unreadable)
            ShowOutOfMemory();
        return FALSE;
    }
    unused.Free();
    if (image->GetSelectionState() == kSelectionFloating) {
        C_Image& mask = image->GetSelectionMask();
        int width = 0, height = 0;
        mask.GetSize(width, height);
        if (!pixels.Resize(width, height)) {
            ShowOutOfMemory();
            return FALSE;
        }
        // Palette floating pixels take other colours only as 24-bit pixels.
        C_Image& floating = image->GetSavedSelection();
        C_Image converted;
        if (!TakesPixelsOf(floating, pixels) && (!converted.Copy(&floating) || !converted.ConvertTo24Bit())) {
            ShowOutOfMemory();
            return FALSE;
        }
        image->SetUndoLabel(IDS_LABEL_PASTE_INTO, 0);
        if (!image->PushUndoFloatingPixels(nullptr)) {
            ShowOutOfMemory();
            return FALSE;
        }
        if (converted.IsValid())
            floating.Attach(converted);
        floating.CopyRectFrom(0, 0, width, height, pixels, 0, 0);
        image->RedrawSelection(FALSE);
        return TRUE;
    }
    C_Image mask;
    // With messages: 2407 or the memory message is shown there.
    if (image->PasteIntoActiveLayer(mask, FALSE, TRUE, FALSE) != 0)
        return FALSE;
    if (!EnsureLayerTakesImage(pixels)) {
        ShowOutOfMemory();
        return FALSE;
    }
    CRect box;
    mask.GetMaskBounds(box);
    if (!pixels.Resize(box.Width(), box.Height())) {
        ShowOutOfMemory();
        return FALSE;
    }
    image->SetUndoLabel(IDS_LABEL_PASTE_INTO, 0);
    if (!image->PushUndoLayerRect(box, nullptr)) {
        ShowOutOfMemory();
        return FALSE;
    }
    image->GetActiveLayerImage()->PasteThroughMask(pixels, &mask, box.left, box.top, 0, 0, box.Width(),
                                                   box.Height(), false);
    image->InvalidateActiveLayer(&box);
    image->RedrawSelection(FALSE);
    return TRUE;
}

BOOL CKZRView::FloatSelection(BOOL& error) {
    error = FALSE;
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetSelectionState() != kSelectionMask)
        return FALSE;
    C_Image pixels, mask;
    RECT placement{0, 0, 0, 0};
    const int result = image->ExtractSelectedLayerPixels(image->GetActiveLayerIndex(), pixels, mask,
                                                         &placement, nullptr, FALSE, TRUE);
    if (result != 0) {
        error = result == 2 ? TRUE : FALSE;
        return FALSE;
    }
    if (!PushSelectionUndo(IDS_LABEL_FLOATED)) {
        error = TRUE;
        return FALSE;
    }
    const POINT position = image->GetActiveLayerPosition();
    image->RedrawSelection(FALSE);
    image->GetSavedSelection().Attach(pixels);
    image->GetSelectionMask().Attach(mask);
    image->SetSelectionOffset({position.x + placement.left, position.y + placement.top});
    image->SetSelectionState(kSelectionFloating);
    image->InvalidateAll();
    image->UpdateSelectionOutline();
    return TRUE;
}

BOOL CKZRView::FloatSelectionEx(BOOL cut, BOOL& error) {
    error = FALSE;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    const int state = image->GetSelectionState();
    if (!IsFloatingSelection(state) && !FloatSelection(error))
        return FALSE;
    if (!cut)
        return TRUE;
    C_Image mask;
    const int result = image->PasteIntoActiveLayer(mask, FALSE, FALSE, FALSE);
    if (result == 1)
        return TRUE;
    if (result != 0) {
        error = TRUE;
        return FALSE;
    }
    CRect box;
    mask.GetMaskBounds(box);
    image->SetUndoLabel(IDS_LABEL_CUT_FROM_IMAGE, 0);
    if (!image->PushUndoLayerAlphaRect(box, nullptr)) {
        error = TRUE;
        return FALSE;
    }
    // Soft edges leave the layer in proportion to their level.
    mask.InvertBits();
    IntersectLayerWith(*image->GetActiveLayer(), mask);
    image->InvalidateAll();
    return TRUE;
}

BOOL CKZRView::PasteSelectionToImage() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    C_Image mask;
    const int result = image->PasteIntoActiveLayer(mask, TRUE, FALSE, TRUE);
    if (result == 2)
        return FALSE;
    if (!PushSelectionUndo(IDS_LABEL_STATE_CHANGE))
        return FALSE;
    image->SetSelectionState(kSelectionMask);
    image->InvalidateAll();
    BOOL done = TRUE;
    CRect box;
    if (result == 0 && mask.GetMaskBounds(box)) {
        C_Image& floating = image->GetSavedSelection();
        C_ImageLayer& layer = *image->GetActiveLayer();
        done = EnsureLayerTakesImage(floating);
        if (done) {
            image->SetUndoLabel(IDS_LABEL_PASTE_TO_IMAGE, 0);
            done = image->PushUndoLayerPaintRect(box, nullptr, nullptr, nullptr);
        }
        if (done) {
            // The floating pixels lie at the selection offset, the layer at its position.
            const POINT position = layer.GetPosition();
            const POINT offset = image->GetSelectionOffset();
            layer.GetImage()->PasteThroughMask(
                floating, &mask, box.left, box.top, box.left + position.x - offset.x,
                box.top + position.y - offset.y, box.Width(), box.Height(), false);
            layer.GetAlphaImage()->AddMask(mask, 0, 0);
            if (C_Image* layerMask = layer.GetMask()) {
                const POINT maskOffset = layer.GetMaskOffset();
                layerMask->AddMask(mask, position.x - maskOffset.x, position.y - maskOffset.y);
            }
        }
    }
    image->GetSavedSelection().Free();
    image->InvalidateAll();
    UpdateAllViews();
    return done;
}
