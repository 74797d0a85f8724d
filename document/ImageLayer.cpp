/*
 * Creates, copies, moves and enlarges layers while keeping image, alpha and mask aligned in canvas
 * coordinates. The creating methods start from NewLayer and hold the result in a unique_ptr, so an
 * early return frees the half-built layer; only the final release hands it to the caller.
 * CreateFromSelection feeds CreateFromImages, which ends in GrowToCanvas, GrowToRect and
 * ExtendLayerToCover. Growth to the left or top must be matched by moving the layer position back,
 * or the old pixels would shift on the canvas.
 */
#include "document/ImageLayer.h"

#include <algorithm>
#include <new>

#include "document/LayeredImage.h"

namespace {

bool IsEmpty(const RECT& r) {
    // Right and bottom are exclusive, so equal edges already mean no pixels; inverted rectangles
    // count as empty too.
    return r.right <= r.left || r.bottom <= r.top;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An image without pixels yields a zero-size rectangle at the point, which contains no non-empty
// rectangle, so growth still runs for it.
RECT ImageBounds(const C_Image& image, POINT at) {
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    return {at.x, at.y, at.x + w, at.y + h};
}

}  // namespace

bool ExtendLayerToCover(C_Image& image, const RECT& rect, POINT position, C_Image& alpha, C_Image* mask,
                        POINT& maskOffset, POINT& imageShift, POINT& maskShift) {
    imageShift = {0, 0};
    maskShift = {0, 0};
    // Nothing to extend is a success: both shifts stay zero and maskOffset keeps the caller's
    // value.
    if (IsEmpty(rect) || Contains(ImageBounds(image, position), rect))
        return true;
    // The image's top-left measured from the rectangle's corner: position (10, 20) and a rectangle
    // starting at (-5, 0) give (15, 20).
    POINT offset = {position.x - rect.left, position.y - rect.top};
    const bool hasMask = mask && mask->IsValid();
    ImageGrowth growth;
    if (!image.GrowToCover(rect, offset, &alpha, hasMask ? mask : nullptr, &maskOffset, growth))
        return false;
    imageShift = growth.margin;
    maskShift = growth.secondMargin;
    return true;
}

C_ImageLayer::C_ImageLayer() : m_pProps(new (std::nothrow) C_LayerProps) {}

C_ImageLayer::~C_ImageLayer() {
    Clear();
}

// Leaves the properties pointer null. GetMask and what builds on it then return null, but methods
// that reach straight into the record, such as SetImage and GrowToRect, must not be called any
// more.
void C_ImageLayer::Clear() {
    DeleteAll();
    m_pProps.reset();
    m_image.Free();
}

C_Image* C_ImageLayer::GetMask() {
    return m_pProps && m_pProps->m_mask.IsValid() ? &m_pProps->m_mask : nullptr;
}

C_Image* C_ImageLayer::GetEnabledMask() {
    C_Image* mask = GetMask();
    return mask && m_pProps->m_maskEnabled ? mask : nullptr;
}

C_Image* C_ImageLayer::GetProtectingMask() {
    C_Image* mask = GetEnabledMask();
    return mask && (m_pProps->m_flags & kLayerFlagProtectingMask) ? mask : nullptr;
}

BOOL C_ImageLayer::IsPaintingOnMask() {
    return m_paintOnMask && GetMask() ? TRUE : FALSE;
}

// The linked mask gets the same delta rather than the same position, so its distance from the
// layer is kept: moving from (10, 10) to (25, 5) adds (15, -5) to the mask offset.
void C_ImageLayer::MoveTo(int x, int y) {
    const int dx = x - m_position.x;
    const int dy = y - m_position.y;
    m_position = {x, y};
    if (GetMask() && m_pProps->m_maskLinked) {
        m_pProps->m_maskOffset.x += dx;
        m_pProps->m_maskOffset.y += dy;
    }
}

void C_ImageLayer::GetBounds(RECT& bounds) const {
    bounds = ImageBounds(m_image, m_position);
}

BOOL C_ImageLayer::SetImage(C_Image& image, BOOL transparent, const C_Image* alphaSource) {
    C_Image& alpha = m_pProps->m_alpha;
    // The alpha is made before the image is attached, so a failure here returns with the pixels
    // still in the caller's image.
    if (!alpha.CreateMaskFor(image, 0, 0))
        return FALSE;
    // Filled before the overlay so that pixels the alpha source does not reach have a defined
    // value.
    alpha.FillBits(transparent ? 0 : 255);
    if (alphaSource && alphaSource->IsValid()) {
        int w = 0, h = 0;
        alphaSource->GetSize(w, h);
        alpha.CopyRectFrom(0, 0, w, h, *alphaSource, 0, 0);
    }
    m_image.Attach(image);
    return TRUE;
}

BOOL C_ImageLayer::GrowToRect(int left, int top, int right, int bottom) {
    C_Image& alpha = m_pProps->m_alpha;
    // Growth extends an existing alpha, so a layer without one first gets an opaque alpha of its
    // present size; otherwise the old pixels could not be told from the transparent area added
    // around them.
    if (!alpha.IsValid()) {
        int w = 0, h = 0;
        if (m_image.IsValid())
            m_image.GetSize(w, h);
        if (!alpha.CreateGrey(w, h))
            return FALSE;
        alpha.FillBits(255);
    }
    C_Image* mask = GetMask();
    // Worked on as a local copy because MoveTo changes the field for a linked mask; the final
    // value is stored at the end.
    POINT maskOffset = m_pProps->m_maskOffset;
    POINT imageShift{0, 0};
    POINT maskShift{0, 0};
    const RECT rect{left, top, right, bottom};
    if (!ExtendLayerToCover(m_image, rect, m_position, alpha, mask, maskOffset, imageShift, maskShift))
        return FALSE;
    // Sums over successive growths. If a layer at x = 10 is extended to canvas x = 0, the shift is
    // 10: the sum rises by 10 and the position drops to 0, leaving old pixels in place on the
    // canvas.
    m_imageGrowth.x += imageShift.x;
    m_imageGrowth.y += imageShift.y;
    m_maskGrowth.x += maskShift.x;
    m_maskGrowth.y += maskShift.y;
    // The mask offset is settled below; MoveTo's own shift of it is overwritten.
    MoveTo(m_position.x - imageShift.x, m_position.y - imageShift.y);
    // Also runs when the image already covered the rectangle. A linked mask reaching beyond the
    // layer loses the part outside; an unlinked one keeps its own bounds.
    if (mask && m_pProps->m_maskLinked) {
        RECT layerBounds;
        GetBounds(layerBounds);
        if (!SameRect(ImageBounds(*mask, maskOffset), layerBounds)) {
            C_Image fitted;
            if (!fitted.CreateGrey(layerBounds.right - layerBounds.left,
                                   layerBounds.bottom - layerBounds.top))
                return FALSE;
            // The destination is the mask's place inside the layer: a mask at (5, 10) over a layer
            // at (-20, 0) lands at (25, 10). It is negative where the mask starts left of or above
            // the layer.
            fitted.CopyRectFrom(maskOffset.x - m_position.x, maskOffset.y - m_position.y, -1, -1, *mask, 0,
                                0);
            mask->Attach(fitted);
            maskOffset = m_position;
        }
    }
    m_pProps->m_maskOffset = maskOffset;
    return TRUE;
}

// A layer without an owner has no canvas to cover, which counts as success.
BOOL C_ImageLayer::GrowToCanvas() {
    if (!m_pOwner)
        return TRUE;
    const RECT canvas = m_pOwner->GetCanvasRect();
    return GrowToRect(canvas.left, canvas.top, canvas.right, canvas.bottom);
}

std::unique_ptr<C_ImageLayer> C_ImageLayer::NewLayer() {
    std::unique_ptr<C_ImageLayer> layer(new (std::nothrow) C_ImageLayer);
    // Two allocations can fail without throwing: the layer, and the record its constructor makes.
    if (!layer || !layer->m_pProps)
        return nullptr;
    return layer;
}

C_ImageLayer* C_ImageLayer::CreateFromImages(const C_Image& image, const C_Image* alphaSource,
                                             const POINT* position, C_Image* mask) {
    std::unique_ptr<C_ImageLayer> layer = NewLayer();
    if (!layer)
        return nullptr;
    layer->m_pOwner = m_pOwner;
    layer->m_displayDuration = m_displayDuration;
    layer->m_undrawMethod = m_undrawMethod;
    layer->m_transparency = m_transparency;
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    if (position) {
        layer->m_position = *position;
    } else {
        const POINT canvas = m_pOwner ? m_pOwner->GetCanvasSize() : POINT{0, 0};
        // An image larger than the canvas gets a negative position: width 300 on a canvas of 100
        // gives x = -100, so it overhangs equally on both sides.
        layer->m_position = {(canvas.x - w) / 2, (canvas.y - h) / 2};
    }
    C_Image& newImage = layer->m_image;
    if (!newImage.Create(w, h, image.Is24Bit(), image.GetPalette(), image.GetColorCount()))
        return nullptr;
    // The drawing colours come from the layer this is called on, not from the source image.
    newImage.CopyDrawingColors(m_image);
    newImage.CopyRectFrom(0, 0, w, h, image, 0, 0);
    C_Image& alpha = layer->m_pProps->m_alpha;
    if (!alpha.CreateGrey(w, h))
        return nullptr;
    if (alphaSource && alphaSource->IsValid())
        alpha.CopyRectFrom(0, 0, -1, -1, *alphaSource, 0, 0);
    else
        alpha.FillBits(255);
    // A mask of another size is ignored and stays with the caller. An accepted one starts exactly
    // over the layer and is linked before GrowToCanvas, so that it is extended together with the
    // image.
    if (mask && mask->IsValid() && mask->IsSameSize(alpha)) {
        layer->m_pProps->m_mask.Attach(*mask);
        layer->m_pProps->m_maskEnabled = 1;
        layer->m_pProps->m_maskOffset = layer->m_position;
        layer->m_pProps->m_maskLinked = 1;
    }
    if (!layer->GrowToCanvas())
        return nullptr;
    return layer.release();
}

// The selection mask serves as the new layer's alpha, not as its mask, and the selection offset
// replaces centring.
C_ImageLayer* C_ImageLayer::CreateFromSelection() {
    if (!m_pOwner)
        return nullptr;
    const POINT offset = m_pOwner->m_selectionOffset;
    return CreateFromImages(m_pOwner->m_floatingPixels, &m_pOwner->m_selectionMask, &offset, nullptr);
}

C_ImageLayer* C_ImageLayer::Clone() {
    std::unique_ptr<C_ImageLayer> layer = NewLayer();
    if (!layer)
        return nullptr;
    layer->m_pOwner = m_pOwner;
    layer->m_displayDuration = m_displayDuration;
    layer->m_undrawMethod = m_undrawMethod;
    layer->m_position = m_position;
    layer->m_transparency = m_transparency;
    if (!layer->m_image.Copy(&m_image))
        return nullptr;
    *layer->m_pProps = *m_pProps;
    // The record assignment above returns no result, so an alpha without pixels is what makes the
    // clone fail here.
    if (!layer->m_pProps->m_alpha.IsValid())
        return nullptr;
    // Each copy goes after the current last object, starting with index -1 on the empty layer,
    // which preserves the order. On failure the copies inserted so far are deleted with the layer.
    for (int i = 0; i < GetCount(); ++i) {
        // The copy is the new layer's once inserted (its Clear deletes it).
        std::unique_ptr<C_VectorObject> copy(GetAt(i)->Clone());
        if (!copy || !layer->InsertAfter(layer->GetCount() - 1, copy.get()))
            return nullptr;
        copy.release();
    }
    return layer.release();
}

// On success the object belongs to the layer and Clear deletes it; on FALSE it remains the
// caller's to delete.
BOOL C_ImageLayer::InsertObject(int index, C_VectorObject* object) {
    return InsertAfter(index, object) ? TRUE : FALSE;
}
