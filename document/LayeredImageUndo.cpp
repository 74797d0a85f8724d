// The layered image as the owner of its undo history: the pending label,
// making records, the owner side of the undo manager (each record kind has
// one handler that makes the reverse record and applies a record; the typed
// undo records in UndoRecords*.cpp register theirs), and the history
// commands.

#include <array>
#include <memory>
#include <new>
#include <optional>

#include "document/UndoRecords.h"
#include "document/layers/PrintArea.h"
#include "resources/StringTable.h"

namespace {

std::array<UndoKindHandler, kUndoKinds>& Handlers() {
    static std::array<UndoKindHandler, kUndoKinds> handlers{};
    return handlers;
}

// The handler of a record's stored kind; none for an unknown number.
const UndoKindHandler* HandlerFor(std::int32_t storedKind) {
    const std::optional<UndoKind> kind = UndoKindFromStored(storedKind);
    if (!kind)
        return nullptr;
    const UndoKindHandler& handler = Handlers()[static_cast<std::size_t>(*kind)];
    return handler.makeReverse && handler.apply ? &handler : nullptr;
}

// The reverse record made for the record about to be applied. Per thread:
// layered images without a document live on worker threads too.
struct PendingReverse {
    const C_UndoSnapshot* record = nullptr;
    C_UndoSnapshot* reverse = nullptr;
};
thread_local PendingReverse t_pending;

}  // namespace

void RegisterUndoKind(UndoKind kind, const UndoKindHandler& handler) {
    if (UndoKindFromStored(StoredUndoKind(kind)))
        Handlers()[static_cast<std::size_t>(kind)] = handler;
}

void C_LayeredImage::RegisterUndoKinds() {
    // Once per program, before the first record can exist (a static
    // library's own initialisers may be dropped by the linker).
    static const bool registered = [] {
        RegisterLayerPixelKinds();
        RegisterSelectionKinds();
        RegisterLayerListKinds();
        RegisterObjectKinds();
        RegisterDocumentKinds();
        return true;
    }();
    (void)registered;
}

// ---- Shared steps of the records ----------------------------------------------

bool IsSelectionUndoKind(std::int32_t storedKind, std::int32_t subKind) {
    const std::optional<UndoKind> kind = UndoKindFromStored(storedKind);
    if (!kind)
        return false;
    switch (*kind) {
        case UndoKind::SelectionOffset:
        case UndoKind::SelectionMaskRect:
        case UndoKind::SavedSelectionRect:
        case UndoKind::FloatingPixels:
        case UndoKind::Selection:
            return true;
        case UndoKind::Flip:
            return subKind == StoredUndoFlip(UndoFlip::SelectionMirror) ||
                   subKind == StoredUndoFlip(UndoFlip::SelectionFlip);
        default:
            return false;
    }
}

C_UndoSnapshot* NewReverseRecord(const C_UndoSnapshot& record) {
    auto* reverse = new (std::nothrow) C_UndoSnapshot;
    if (!reverse)
        return nullptr;
    reverse->m_value = record.m_value;
    reverse->m_label = record.m_label;
    reverse->m_kind = record.m_kind;
    reverse->m_subKind = record.m_subKind;
    reverse->m_layerIndex = record.m_layerIndex;
    return reverse;
}

BOOL PushFilledRecord(C_LayeredImage& image, std::unique_ptr<C_UndoSnapshot> record) {
    if (!IsSelectionUndoKind(record->m_kind, record->m_subKind))
        image.SetModified(TRUE);
    image.GetUndoManager().Push(std::move(record));
    return TRUE;
}

C_UndoSnapshot* PendingReverseFor(const C_UndoSnapshot& record) {
    return t_pending.record == &record ? t_pending.reverse : nullptr;
}

bool SaveUndoBlock(const C_Image& image, const RECT& rect, BYTE*& block) {
    block = nullptr;
    if (!image.IsValid())
        return true;
    int width = 0, height = 0;
    image.GetSize(width, height);
    const bool misses = rect.right <= rect.left || rect.bottom <= rect.top || rect.right <= 0 ||
                        rect.bottom <= 0 || rect.left >= width || rect.top >= height;
    if (misses)
        return true;
    return image.SaveRectPixels(block, rect);
}

bool RestoreUndoBlock(C_Image& image, const BYTE* block, POINT origin) {
    if (!block)
        return true;
    return image.RestoreRectPixels(block, origin);
}

bool CopyPrintAreasInto(C_UndoSnapshot& record, const C_PtrArray<C_PrintArea>& list, int selected) {
    record.FreePrintAreas();
    const int n = list.GetCount();
    if (n > 0) {
        std::unique_ptr<std::unique_ptr<C_PrintArea>[]> areas(
            new (std::nothrow) std::unique_ptr<C_PrintArea>[static_cast<std::size_t>(n)]);
        if (!areas)
            return false;
        for (int i = 0; i < n; ++i) {
            areas[i].reset(new (std::nothrow) C_PrintArea(*list.GetAt(i)));
            if (!areas[i])
                return false;
        }
        record.m_pPrintAreas = std::move(areas);
        record.m_printAreaCount = n;
    }
    record.m_selectedPrintArea = selected;
    record.m_hasPrintAreas = 1;
    return true;
}

C_ImageLayer* RecordLayer(C_LayeredImage& image, const C_UndoSnapshot& record) {
    return image.GetLayer(record.m_layerIndex);
}

// ---- The pending label and making records ---------------------------------------

void C_LayeredImage::InitUndo() {
    m_undoValue = 0;
    m_undoLabel.clear();
    m_undo.AttachLayeredImage(this, GetLayeredImageHost().GetUndoLevels());
}

void C_LayeredImage::SetUndoLabel(int stringId, int value) {
    std::string text;
    if (LoadString(static_cast<UINT>(stringId), text))
        m_undoLabel = text;
    m_undoValue = value;
}

std::unique_ptr<C_UndoSnapshot> C_LayeredImage::MakeUndoRecord(UndoKind kind, BOOL carryPrintAreas) {
    std::unique_ptr<C_UndoSnapshot> record(new (std::nothrow) C_UndoSnapshot);
    if (!record)
        return nullptr;
    record->m_value = m_undoValue;
    record->m_label = m_undoLabel;
    record->m_kind = StoredUndoKind(kind);
    if (carryPrintAreas) {
        if (!CopyPrintAreasInto(*record, m_printAreas, m_selectedPrintArea))
            return nullptr;
        m_selectedPrintArea = -1;
    }
    return record;
}

// ---- Owner side of the undo manager ----------------------------------------------

C_UndoSnapshot* C_LayeredImage::MakeReverseUndoRecord(C_UndoSnapshot& record) {
    t_pending = {};
    const UndoKindHandler* handler = HandlerFor(record.m_kind);
    if (!handler)
        return nullptr;
    std::unique_ptr<C_UndoSnapshot> reverse(handler->makeReverse(*this, record));
    if (!reverse)
        return nullptr;
    if (record.m_hasPrintAreas && !CopyPrintAreasInto(*reverse, m_printAreas, m_selectedPrintArea))
        return nullptr;
    t_pending = {&record, reverse.get()};
    return reverse.release();
}

BOOL C_LayeredImage::ApplyUndoRecord(C_UndoSnapshot& record) {
    const UndoKindHandler* handler = HandlerFor(record.m_kind);
    const BOOL applied = handler ? handler->apply(*this, record) : FALSE;
    C_UndoSnapshot* reverse = PendingReverseFor(record);
    t_pending = {};
    if (!applied)
        return FALSE;
    if (record.m_hasPrintAreas)
        record.RestorePrintAreas(*this);
    // Children travel with the step; they move only once the step is taken,
    // so a failed step keeps them in its record.
    if (reverse)
        reverse->MoveChildRecordsFrom(record);
    return TRUE;
}

void C_LayeredImage::AfterUndoRedo() {
    ClearObjectSelection();
    UpdateSelectionOutline();
    InvalidateAll();
    NotifyViews(1, kHintAfterUndo, nullptr);
}

// ---- History commands --------------------------------------------------------------

BOOL C_LayeredImage::CanUndo() {
    return m_undo.CanUndo();
}

BOOL C_LayeredImage::CanRedo() {
    return m_undo.CanRedo();
}

void C_LayeredImage::Undo() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    if (m_undo.CanUndo() && !m_undo.UndoStep())
        host.ShowOutOfMemoryMessage();
    host.NotifyActiveImageView();
}

void C_LayeredImage::Redo() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    if (m_undo.CanRedo() && !m_undo.RedoStep())
        host.ShowOutOfMemoryMessage();
    host.NotifyActiveImageView();
}

void C_LayeredImage::ClearUndo() {
    m_undo.Clear();
}

void C_LayeredImage::SetUndoLevels() {
    m_undo.SetLevelLimit(GetLayeredImageHost().GetUndoLevels());
}
