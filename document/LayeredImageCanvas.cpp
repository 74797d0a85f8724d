// Canvas operations, the shared part: the whole-document undo record
// (kind 24), the frame every whole-document change runs in, the active-layer
// and floating-selection replacements that size and rotation share, the
// Resize Image dialog's image info, the print-area list and the simple-crop
// rectangle.
//
// The Advanced Crop tool's results are in LayeredImageModalCrop.cpp.
// Left to other parts of the program, declared only: PaintingToObject and
// ObjectToPainting with the object conversions.

#include <memory>
#include <new>

#include "common/Sizes.h"
#include "document/LayeredImage.h"
#include "document/UndoSnapshot.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

constexpr int kPrintAreaNameLength = 40;

}  // namespace

// ---- the whole-document record ---------------------------------------------

BOOL C_LayeredImage::StoreDocumentUndo(C_UndoSnapshot& record) {
    const int count = m_layers.GetCount();
    if (!record.AllocLayerStates(count))
        return FALSE;
    record.m_rect = m_canvas;
    record.m_selectionOffset = m_selectionOffset;
    record.m_image1.Attach(m_composite);
    record.m_image2.Attach(m_compositeAlpha);
    for (int i = 0; i < count; ++i) {
        C_ImageLayer* layer = m_layers.GetAt(i);
        C_UndoLayerState& state = *record.m_pLayerStates[i];
        state.layerIndex = i;
        state.image.Attach(*layer->GetImage());
        state.alpha.Attach(*layer->GetAlphaImage());
        state.mask.Attach(*layer->GetMaskImage());
        state.position = layer->GetPosition();
        state.maskOffset = layer->GetMaskOffset();
    }
    record.TakePrintAreasFrom(*this);
    return TRUE;
}

BOOL C_LayeredImage::RestoreDocumentUndo(C_UndoSnapshot& record) {
    m_composite.Attach(record.m_image1);
    m_compositeAlpha.Attach(record.m_image2);
    m_canvas = record.m_rect;
    SetSelectionOffset(record.m_selectionOffset);
    for (int i = 0; i < record.m_layerStateCount; ++i) {
        C_UndoLayerState* state = record.m_pLayerStates[i].get();
        C_ImageLayer* layer = state ? m_layers.GetAt(state->layerIndex) : nullptr;
        if (!layer)
            continue;
        layer->GetImage()->Attach(state->image);
        layer->GetAlphaImage()->Attach(state->alpha);
        layer->GetMaskImage()->Attach(state->mask);
        layer->SetPosition(state->position.x, state->position.y);
        layer->SetMaskOffset(state->maskOffset);
    }
    record.RestorePrintAreas(*this);
    return TRUE;
}

BOOL C_LayeredImage::ChangeWholeDocument(int labelId, int width, int height,
                                         const CanvasLayerRebuild& rebuild) {
    C_LayeredImageHost& host = GetLayeredImageHost();
    std::unique_ptr<C_UndoSnapshot> record(new (std::nothrow) C_UndoSnapshot);
    if (!record || !StoreDocumentUndo(*record)) {
        host.ShowOutOfMemoryMessage();
        return FALSE;
    }
    bool ok = SetCanvasRect(RECT{0, 0, width, height}) && m_compositeAlpha.IsValid();
    for (int i = 0; ok && i < record->m_layerStateCount; ++i) {
        C_UndoLayerState& state = *record->m_pLayerStates[i];
        C_ImageLayer* layer = m_layers.GetAt(state.layerIndex);
        if (!layer) {
            ok = false;
            break;
        }
        // The growth offsets place older rectangle records in the stored
        // images, which undoing this step brings back: growing the new ones
        // to the canvas must not move them.
        POINT imageGrowth, maskGrowth;
        layer->GetGrowthOffsets(imageGrowth, maskGrowth);
        ok = rebuild(*layer, state);
        layer->SetGrowthOffsets(imageGrowth, maskGrowth);
    }
    if (!ok) {
        // The partly rebuilt images are freed as the stored ones come back.
        RestoreDocumentUndo(*record);
        record->Clear();
        host.ShowOutOfMemoryMessage();
        InvalidateAll();
        return FALSE;
    }
    LoadString(static_cast<UINT>(labelId), record->m_label);
    record->m_kind = StoredUndoKind(UndoKind::Document);
    SetModified(TRUE);
    m_undo.Push(std::move(record));
    InvalidateAll();
    return TRUE;
}

// ---- replacements shared by size and rotation --------------------------------

BOOL C_LayeredImage::ReplaceActiveLayerImages(int labelId, C_Image& image, C_Image& alpha, C_Image& mask,
                                              POINT position, POINT maskOffset) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    C_Image oldImage, oldAlpha, oldMask;
    const POINT oldPosition = layer->GetPosition();
    const POINT oldMaskOffset = layer->GetMaskOffset();
    POINT imageGrowth, maskGrowth;
    layer->GetGrowthOffsets(imageGrowth, maskGrowth);
    oldImage.Attach(*layer->GetImage());
    oldAlpha.Attach(*layer->GetAlphaImage());
    oldMask.Attach(*layer->GetMaskImage());
    layer->GetImage()->Attach(image);
    layer->GetAlphaImage()->Attach(alpha);
    layer->GetMaskImage()->Attach(mask);
    layer->SetPosition(position.x, position.y);
    layer->SetMaskOffset(maskOffset);
    // Undoing this step brings the old images back; the rectangle records
    // made before it must still find their pixels there.
    bool ok = layer->GrowToCanvas();
    layer->SetGrowthOffsets(imageGrowth, maskGrowth);
    if (ok) {
        SetUndoLabel(labelId, 0);
        ok = PushUndoLayerFull(&oldImage, &oldAlpha, &oldMask, &oldPosition, &oldMaskOffset);
    }
    if (!ok) {
        layer->GetImage()->Attach(oldImage);
        layer->GetAlphaImage()->Attach(oldAlpha);
        layer->GetMaskImage()->Attach(oldMask);
        layer->SetPosition(oldPosition.x, oldPosition.y);
        layer->SetMaskOffset(oldMaskOffset);
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    InvalidateAll();
    return TRUE;
}

void C_LayeredImage::ReplaceFloatingSelection(int labelId, C_Image& pixels, C_Image& mask, POINT delta) {
    // The record keeps the old offset with the old pixels, so it is made
    // before the offset moves.
    SetUndoLabel(labelId, 0);
    if (!PushUndoSelection(nullptr, nullptr)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    SetSelectionOffset({m_selectionOffset.x + delta.x, m_selectionOffset.y + delta.y});
    m_floatingPixels.Attach(pixels);
    m_selectionMask.Attach(mask);
    UpdateSelectionOutline();
    InvalidateAll();
}

// ---- image info ----------------------------------------------------------------

void C_LayeredImage::GetImageInfo(ImageSizeInfo& info) const {
    GetCanvasDimensions(info.width, info.height);
    info.resolution = m_resolution;
    info.resolutionUnit = m_resolutionUnit;
    info.severalLayers = m_layers.GetCount() >= 2 && m_selectionState != kSelectionFloating ? 1 : 0;
}

// ---- print areas -----------------------------------------------------------------

C_PtrArray<C_PrintArea>& C_LayeredImage::GetPrintAreaList(int* selected) {
    if (selected)
        *selected = m_selectedPrintArea;
    return m_printAreas;
}

void C_LayeredImage::AddPrintAreaFromRect(int left, int top, int right, int bottom) {
    std::string name = LoadStr(IDS_NEW_PRINT_AREA);
    if (!GetLayeredImageHost().PromptItemName(IDS_NEW_PRINT_AREA_TITLE, name, kPrintAreaNameLength))
        return;
    auto area = std::make_unique<C_PrintArea>();
    area->name = name;
    area->corners[0] = {left, top};
    area->corners[1] = {right, top};
    area->corners[2] = {right, bottom};
    area->corners[3] = {left, bottom};
    GetCanvasDimensions(area->canvasWidth, area->canvasHeight);
    if (!m_printAreas.Add(area.get())) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    area.release();
    SelectPrintArea(m_printAreas.GetCount() - 1);
    SetModified(TRUE);
}

void C_LayeredImage::EditPrintAreas() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    const int selected = m_selectedPrintArea;
    C_PtrArray<C_PrintArea> before;
    CopyPrintAreaList(before);
    // A partial copy would make the undo step lose the areas it misses.
    if (before.GetCount() != m_printAreas.GetCount()) {
        before.DeleteAll();
        host.ShowOutOfMemoryMessage();
        return;
    }
    PrintAreasChoice choice;
    if (host.ManagePrintAreas(*this, choice)) {
        // A copy: the canvas change moves the live records into its undo step.
        const C_PrintArea* live = m_printAreas.GetAt(m_selectedPrintArea);
        const C_PrintArea chosen = live ? *live : C_PrintArea{};
        if (live && (choice.redimensionChosen || choice.cropChosen)) {
            host.BeginWaitCursor();
            if (choice.redimensionChosen)
                RedimensionToPrintArea(chosen);
            else
                CropToPrintArea(chosen);
            host.EndWaitCursor();
            NotifyViews(1, 0, nullptr);
        } else if (choice.modified) {
            SetUndoLabel(IDS_LABEL_PRINT_AREAS_CHANGED, 0);
            if (!PushUndoPrintAreas(before, selected))
                host.ShowOutOfMemoryMessage();
        }
    }
    before.DeleteAll();
}

void C_LayeredImage::SelectPrintArea(int index) {
    if (index >= -1 && index < m_printAreas.GetCount())
        m_selectedPrintArea = index;
}

void C_LayeredImage::ClearPrintAreas() {
    FreePrintAreas();
}

void C_LayeredImage::CopyPrintAreaList(C_PtrArray<C_PrintArea>& target) const {
    target.DeleteAll();
    for (int i = 0; i < m_printAreas.GetCount(); ++i) {
        std::unique_ptr<C_PrintArea> copy(new (std::nothrow) C_PrintArea(*m_printAreas.GetAt(i)));
        if (!copy || !target.Add(copy.get()))
            return;
        copy.release();
    }
}

// ---- simple-crop rectangle ---------------------------------------------------------

BOOL C_LayeredImage::HasCropRect() const {
    return m_simpleCropSet ? TRUE : FALSE;
}

void C_LayeredImage::SetHasCropRect(BOOL set) {
    m_simpleCropSet = set ? 1 : 0;
}

RECT& C_LayeredImage::GetCropRect() {
    return m_simpleCropRect;
}
