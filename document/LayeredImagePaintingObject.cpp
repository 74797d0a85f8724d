// Painting to Object and back: the latest run of painted rectangles of one
// layer becomes a picture object, and the painting steps travel inside the
// object's undo step as its child records; Object to Painting takes the
// object away and paints the steps onto the layer again.
//
// The steps are taken back and done again one record at a time: the history
// may show a run of strokes as one collapsed step, and only the run itself
// may move.

#include <memory>
#include <new>
#include <vector>

#include "document/UndoRecords.h"
#include "objects/ImageObject.h"
#include "resources/ids/DocumentIds.h"

namespace {

// Does the records again that were just taken back, newest last.
void RedoRecords(C_UndoManager& undo, int n) {
    for (int i = 0; i < n; ++i)
        undo.Redo();
}

}  // namespace

void C_LayeredImage::PaintingToObject() {
    if (!CanPaintingToObject())
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    const int last = m_undo.GetCurrentIndex();
    const int layerIndex = m_undo.GetRecord(last)->m_layerIndex;
    C_ImageLayer* layer = GetLayer(layerIndex);
    if (!layer)
        return;
    // The run of painted rectangles of that layer ending with the latest step.
    const std::int32_t paintKind = StoredUndoKind(UndoKind::LayerPaintRect);
    int first = last;
    while (first > 0) {
        const C_UndoSnapshot* before = m_undo.GetRecord(first - 1);
        if (before->m_kind != paintKind || before->m_layerIndex != layerIndex)
            break;
        --first;
    }
    const int n = last - first + 1;

    // The painted area in layer-image coordinates, where the layer has grown to since.
    POINT growth{0, 0}, maskGrowth{0, 0};
    layer->GetGrowthOffsets(growth, maskGrowth);
    CRect area;
    for (int i = first; i <= last; ++i) {
        const C_UndoSnapshot* record = m_undo.GetRecord(i);
        area.UnionRect(area, OffsetRectBy(record->m_rect, growth.x - record->m_imageGrowth.x,
                                          growth.y - record->m_imageGrowth.y));
    }
    C_Image& image = *layer->GetImage();
    C_Image& alpha = *layer->GetAlphaImage();
    int width = 0, height = 0;
    if (image.IsValid())
        image.GetSize(width, height);
    area = IntersectRects(area, RECT{0, 0, width, height});
    if (area.IsRectEmpty() || !alpha.IsValid())
        return;

    const int w = area.Width(), h = area.Height();
    C_Image pixels, mask;
    if (!pixels.Create(w, h, image.Is24Bit(), image.GetPalette(), image.GetColorCount()) ||
        !mask.CreateGrey(w, h)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    pixels.CopyRectFrom(0, 0, w, h, image, area.left, area.top);
    mask.CopyRectFrom(0, 0, w, h, alpha, area.left, area.top);
    POINT at{area.left, area.top};
    CRect box;
    if (mask.GetMaskBounds(box) && (box.Width() < w || box.Height() < h)) {
        if (!pixels.CropToRect(box) || !mask.CropToRect(box)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        at = {at.x + box.left, at.y + box.top};
    }
    const POINT position = layer->GetPosition();
    std::unique_ptr<C_ImageObject> object(new (std::nothrow) C_ImageObject);
    if (!pixels.Is24Bit() && !pixels.ConvertTo24Bit()) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    if (!object || !object->SetPicture(position.x + at.x, position.y + at.y, &pixels, &mask, TRUE)) {
        host.ShowOutOfMemoryMessage();
        return;
    }

    SetUndoLabel(IDS_LABEL_OBJECT_FROM_PAINTING, 0);
    std::unique_ptr<C_UndoSnapshot> record = MakeUndoRecord(UndoKind::ObjectsAdded, FALSE);
    if (!record || !layer->Reserve(1)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    record->m_layerIndex = layerIndex;
    // Taking the painting off the layer.
    for (int i = 0; i < n; ++i) {
        if (!m_undo.Undo()) {
            RedoRecords(m_undo, i);
            AfterUndoRedo();
            host.ShowOutOfMemoryMessage();
            return;
        }
    }
    C_UndoSnapshot** children = m_undo.CopyRecordPointers(first, n);
    if (!children) {
        RedoRecords(m_undo, n);
        AfterUndoRedo();
        host.ShowOutOfMemoryMessage();
        return;
    }
    // The child array holds the records from here on.
    for (std::unique_ptr<C_UndoSnapshot>& taken : m_undo.RemoveRecords(first, n))
        taken.release();
    record->SetChildRecords(children, n);
    PushFilledRecord(*this, std::move(record));
    AfterUndoRedo();

    C_VectorObject* added = object.release();
    layer->Add(added);
    added->SetOwner(layerIndex, layer->GetCount() - 1);
    const RECT bounds = added->GetInvalidRect();
    InvalidateRectNotify(bounds.left, bounds.top, bounds.right, bounds.bottom, TRUE);
    SelectOnly({added});
    host.RefreshLayerPalette();
    RefreshObjectsPage();
}

void C_LayeredImage::ObjectToPainting() {
    if (!CanObjectToPainting())
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    SelectOnly({});
    const int current = m_undo.GetCurrentIndex();
    C_ImageLayer* layer = GetLayer(m_undo.GetRecord(current)->m_layerIndex);
    if (!layer || layer->GetCount() == 0)
        return;
    // The object Painting to Object made is the layer's last.
    std::unique_ptr<C_VectorObject> object(layer->RemoveAt(layer->GetCount() - 1));
    const RECT bounds = object->GetInvalidRect();
    InvalidateRectNotify(bounds.left, bounds.top, bounds.right, bounds.bottom, TRUE);
    std::vector<std::unique_ptr<C_UndoSnapshot>> taken = m_undo.RemoveRecords(current, 1);
    C_UndoSnapshot& record = *taken.front();
    const int n = record.m_childCount;
    for (int i = 0; i < n; ++i)
        m_undo.Push(std::unique_ptr<C_UndoSnapshot>(record.m_pChildRecords[i]));
    record.ForgetChildRecords();
    record.Clear();
    // Painting them onto the layer again.
    m_undo.SetCurrentIndex(m_undo.GetCount() - n - 1);
    RedoRecords(m_undo, n);
    AfterUndoRedo();
    host.RefreshLayerPalette();
    RefreshObjectsPage();
}
