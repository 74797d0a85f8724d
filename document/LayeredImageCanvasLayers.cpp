// Canvas operations between layers and the document: the background image
// and the layers made from or copied to it, merging the visible layers,
// adjustment layers, and when painting and objects may be converted.

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "document/LayeredImage.h"
#include "document/UndoSnapshot.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"

namespace {

// Sets the bytes of an 8-bit image inside the rectangle (clipped) to value.
void FillCoverage(C_Image& image, int left, int top, int width, int height, BYTE value) {
    // An invalid image is skipped, so callers may pass the alpha of a layer without first testing
    // it.
    if (!image.IsValid())
        return;
    int w = 0, h = 0;
    image.GetSize(w, h);
    // The rectangle may start before the image or reach past it, so both ends are clipped. With
    // left -3, width 10 and an image 8 wide, x0 is 0 and x1 is 7. A rectangle wholly outside gives
    // x1 <= x0 or y1 <= y0 and writes nothing.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + width, w), y1 = std::min(top + height, h);
    for (int y = y0; y < y1; ++y)
        if (x1 > x0)
            std::memset(image.GetPixelAddress(x0, y), value, static_cast<std::size_t>(x1 - x0));
}

}  // namespace

// ---- background image ----------------------------------------------------------

void C_LayeredImage::FreeBackgroundImage() {
    // The pointer and the length are cleared together with the pages, so that the three background
    // members keep describing the same state: no image, no bytes.
    FreePages(m_pBackgroundData);
    m_pBackgroundData = nullptr;
    m_backgroundDataLength = 0;
    m_backgroundImage.Free();
}

// Replaces or removes the background as one undo step. The bytes returned in data belong to this
// method from the moment the dialog is accepted, so each path after that must either free them or
// hand them to SetBackgroundData.
void C_LayeredImage::SetBackgroundImage() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_Image chosen;
    BYTE* data = nullptr;
    int length = 0;
    if (!host.ChooseBackgroundImage(GetFileName(), m_backgroundImage, m_pBackgroundData,
                                    m_backgroundDataLength, chosen, data, length))
        return;
    SetUndoLabel(IDS_LABEL_BACKGROUND_CHANGE, 0);
    // The step takes the old background and its bytes.
    if (!PushUndoBackgroundImage()) {
        FreePages(data);
        host.ShowOutOfMemoryMessage();
        return;
    }
    // The undo step is recorded by now; clearing here also covers the case where no new image
    // follows, which is how a background is removed.
    FreeBackgroundImage();
    if (chosen.IsValid()) {
        m_backgroundImage.Attach(chosen);
        SetBackgroundData(data, length);
    } else {
        FreePages(data);
    }
    InvalidateAll();
}

// Makes the rendered active layer the new background. The rendering comes before the undo step, so
// running out of memory there leaves neither a step nor a changed background.
void C_LayeredImage::CopyToBackground() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    BOOL objects = FALSE;
    // The question is asked only for a layer that holds objects. No is the default button, and
    // Cancel ends the command before anything has changed.
    if (layer->GetCount() > 0) {
        const int answer = host.ShowMessageBox(LoadStr(IDS_INCLUDE_OBJECTS_QUESTION),
                                               kBoxYesNoCancel | kBoxIconQuestion | kBoxDefaultButton2);
        if (answer == kBoxAnswerCancel)
            return;
        objects = answer == kBoxAnswerYes ? TRUE : FALSE;
    }
    C_Image rendered;
    RenderLayerFullSize(m_activeLayer, rendered, objects);
    if (!rendered.IsValid()) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    SetUndoLabel(IDS_LABEL_BACKGROUND_FROM_LAYER, 0);
    if (!PushUndoBackgroundImage()) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    FreeBackgroundImage();
    // The pixels come from a rendering, not from the dialog, so there are no accompanying bytes:
    // the data pointer stays null and the length 0 after the free above.
    m_backgroundImage.Attach(rendered);
    InvalidateAll();
}

void C_LayeredImage::CopyFromBackground() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer || !HasBackgroundImage())
        return;
    int width = 0, height = 0;
    GetCanvasDimensions(width, height);
    // Layers cover the canvas, so the canvas origin lies at minus the layer
    // position inside the layer image: the background lands where it shows.
    const POINT at = layer->GetPosition();
    // With the layer at (-20, -10), the canvas origin is at (20, 10) inside the layer image.
    const int left = -at.x, top = -at.y;
    C_Image copy;
    // The background is pasted into a copy, converted to 24 bits if needed. The layer keeps its
    // own image until the undo step exists, so each failure up to there leaves it unchanged.
    if (!copy.Copy(layer->GetImage()) || (!copy.Is24Bit() && !copy.ConvertTo24Bit())) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    copy.CopyRectFrom(left, top, width, height, m_backgroundImage, 0, 0);
    SetUndoLabel(IDS_LABEL_BACKGROUND_TO_LAYER, 0);
    // This must come before the image, alpha and mask are touched below, because the step has to
    // record the layer as it was.
    if (!PushUndoLayerFull(nullptr, nullptr, nullptr, nullptr, nullptr)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    layer->GetImage()->Attach(copy);
    // The whole canvas rectangle becomes opaque, whatever the size of the background image.
    // Without this, the new pixels would stay hidden wherever the layer was transparent.
    FillCoverage(*layer->GetAlphaImage(), left, top, width, height, 255);
    if (C_Image* mask = layer->GetMask()) {
        // The mask has its own offset, independent of the layer position, so the canvas rectangle
        // is located in it separately.
        const POINT offset = layer->GetMaskOffset();
        FillCoverage(*mask, -offset.x, -offset.y, width, height, 255);
    }
    InvalidateAll();
    host.NotifyActiveImageView();
}

void C_LayeredImage::NewLayerFromBackground() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    if (!HasBackgroundImage())
        return;
    int width = 0, height = 0;
    GetCanvasDimensions(width, height);
    std::unique_ptr<C_ImageLayer> layer = C_ImageLayer::NewLayer();
    C_Image pixels;
    // The list slot is reserved along with the other allocations. After the undo step is pushed
    // nothing may fail, or the step would describe a layer that was never inserted.
    if (!layer || !pixels.Create(width, height, true, nullptr, 0) || !m_layers.Reserve(1)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    pixels.CopyRectFrom(0, 0, width, height, m_backgroundImage, 0, 0);
    layer->SetOwner(this);
    if (!layer->SetImage(pixels, FALSE, nullptr)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    layer->GetProps()->m_name = LoadStr(IDS_NEW_LAYER_NAME);
    SetUndoLabel(IDS_LABEL_LAYER_FROM_BACKGROUND, 0);
    if (!PushUndoLayersInserted(0, 1)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    // A higher index lies further up, so index 0 puts the new layer beneath the existing ones. It
    // then becomes the active layer.
    m_layers.InsertAt(0, layer.release());  // room was reserved above
    SetActiveLayerIndex(0);
    InvalidateAll();
    host.RefreshLayerPalette();
    host.NotifyActiveImageView();
}

// ---- merge and adjustment layers ---------------------------------------------------

void C_LayeredImage::MergeAllVisible() {
    C_LayeredImageHost& host = GetLayeredImageHost();
    // Indices are gathered in ascending order, bottom layer first. Hidden layers are left out and
    // stay in the document.
    std::vector<std::int32_t> visible;
    for (int i = 0; i < m_layers.GetCount(); ++i) {
        const C_LayerProps* props = m_layers.GetAt(i)->GetProps();
        if (props && props->m_visible)
            visible.push_back(i);
    }
    C_ImageLayer* active = GetActiveLayer();
    // Merging needs at least two visible layers. An active layer is required too, even if it is
    // hidden, because the merged layer is created through it.
    if (visible.size() < 2 || !active)
        return;
    C_Image image, alpha;
    if (!ComposeView(image, TRUE, &alpha, 1, TRUE, FALSE, FALSE)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    const POINT origin{0, 0};
    std::unique_ptr<C_ImageLayer> merged(active->CreateFromImages(image, &alpha, &origin, nullptr));
    if (!merged) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    SetUndoLabel(IDS_LABEL_MERGE_VISIBLE, 0);
    // The merged layer is still owned by the unique_ptr here. If the push fails it is freed on
    // return and the layer list stays as it was.
    if (!PushUndoLayersMerged(visible.data(), static_cast<int>(visible.size()), merged.get())) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    merged.release();  // in the layer list now
    InvalidateAll();
}

namespace {

// The adjustment layer both commits share: a new layer from the image at the
// active layer's place, inserted above it after its undo record, set up by
// configure. FALSE (memory message shown, nothing changed) when that fails.
template <class Configure>
BOOL CommitAdjustmentLayer(C_LayeredImage& document, C_Image& image, Configure configure) {
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_ImageLayer* active = document.GetActiveLayer();
    if (!active)
        return FALSE;
    // With the active layer at index 2 the new one goes to 3. Inserting above leaves the active
    // layer's own index valid, so the active index needs no correction.
    const int above = document.GetActiveLayerIndex() + 1;
    const POINT at = active->GetPosition();
    std::unique_ptr<C_ImageLayer> layer(active->CreateFromImages(image, nullptr, &at, nullptr));
    // Reserving the slot before the undo step means the later insertion needs no failure path.
    if (!layer || !document.GetLayerList().Reserve(1)) {
        host.ShowOutOfMemoryMessage();
        return FALSE;
    }
    document.SetUndoLabel(IDS_LABEL_ADJUSTMENT_LAYER, 0);
    if (!document.PushUndoLayersInserted(above, 1)) {
        host.ShowOutOfMemoryMessage();
        return FALSE;
    }
    layer->SetTransparency(0);
    // The properties are filled in while the layer is still outside the document, so the list
    // never holds a half-configured adjustment layer.
    configure(*layer->GetProps());
    layer->GetProps()->SetAdjustmentLayer(1);
    document.GetLayerList().InsertAt(above, layer.release());  // room was reserved above
    document.InvalidateActiveLayer(nullptr);
    host.RefreshLayerPalette();
    return TRUE;
}

}  // namespace

BOOL C_LayeredImage::CommitHistogramAdjustment(C_Image& image, const LevelPair* input, const double* mid,
                                               const LevelPair* output) {
    // The lambda captures by reference, which is sound because CommitAdjustmentLayer calls it
    // before returning and does not keep it.
    return CommitAdjustmentLayer(*this, image,
                                 [&](C_LayerProps& props) { props.SetLevels(0, input, mid, output); });
}

BOOL C_LayeredImage::CommitCurvesAdjustment(C_Image& image, const BYTE (*tables)[256],
                                            const std::int32_t* counts,
                                            const CurvePoint (*points)[kMaxCurvePoints]) {
    return CommitAdjustmentLayer(*this, image,
                                 [&](C_LayerProps& props) { props.SetCurves(0, tables, counts, points); });
}

// ---- painting and objects ------------------------------------------------------------

BOOL C_LayeredImage::CanPaintingToObject() const {
    // Both conversions work from the latest undo record, so they are unavailable during a modal
    // command or node editing and when there is nothing to undo.
    if (m_modalCommand != 0 || m_nodeEditing != 0 || !m_undo.CanUndo())
        return FALSE;
    const C_UndoSnapshot* record = m_undo.GetCurrentRecord();
    // The last step must be a painted rectangle on a layer; a later step of another kind makes the
    // conversion unavailable until it is undone.
    return record && record->m_kind == StoredUndoKind(UndoKind::LayerPaintRect) ? TRUE : FALSE;
}

BOOL C_LayeredImage::CanObjectToPainting() const {
    if (m_modalCommand != 0 || m_nodeEditing != 0 || !m_undo.CanUndo())
        return FALSE;
    const C_UndoSnapshot* record = m_undo.GetCurrentRecord();
    // Here the test is for child entries in the record, not for its kind.
    return record && record->m_childCount > 0 ? TRUE : FALSE;
}
