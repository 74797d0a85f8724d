#pragma once
// C_ImageLayer: one layer of a layered image. The layer is itself the array
// of its vector objects (owned); it owns its C_LayerProps record (name,
// visibility, alpha, mask and the rest) and its pixel image (24-bit, 8-bit
// palette or 8-bit grey). The alpha has the image's size; the mask has its
// own size and sits at the mask offset in canvas coordinates. Growth offsets
// add up how far image and mask were extended to the left and top, so undo
// records that keep rectangles in layer-image coordinates find their place.
// User-interface thread (or the one thread that owns the layered image).

#include <cstdint>
#include <memory>

#include "document/layers/LayerProps.h"
#include "image/Image.h"
#include "objects/ObjectArray.h"
#include "objects/VectorObject.h"

class C_LayeredImage;

class C_ImageLayer : public C_ObjectArray {
public:
    C_ImageLayer();
    ~C_ImageLayer();
    C_ImageLayer(const C_ImageLayer&) = delete;
    C_ImageLayer& operator=(const C_ImageLayer&) = delete;

    // Deletes every object, frees the properties, releases the image.
    void Clear();

    C_Image* GetImage() { return &m_image; }
    C_LayerProps* GetProps() { return m_pProps.get(); }
    void SetOwner(C_LayeredImage* owner) { m_pOwner = owner; }
    C_LayeredImage* GetOwner() const { return m_pOwner; }

    C_Image* GetAlphaImage() { return &m_pProps->m_alpha; }
    C_Image* GetMaskImage() { return &m_pProps->m_mask; }
    // The mask when it has pixels.
    C_Image* GetMask();
    // ... and is enabled.
    C_Image* GetEnabledMask();
    // ... and the protecting flag (4) is set.
    C_Image* GetProtectingMask();
    BOOL IsPaintingOnMask();

    POINT GetMaskOffset() const { return m_pProps->m_maskOffset; }
    void SetMaskOffset(POINT offset) { m_pProps->m_maskOffset = offset; }
    int IsMaskLinked() const { return m_pProps->m_maskLinked; }
    void SetMaskLinked(int linked) { m_pProps->m_maskLinked = linked; }
    int IsMaskEnabled() const { return m_pProps->m_maskEnabled; }
    void SetMaskEnabled(int enabled) { m_pProps->m_maskEnabled = enabled; }
    int GetFlags() const { return m_pProps->m_flags; }
    void SetFlags(int flags) { m_pProps->m_flags = flags; }
    int GetLinkGroup() const { return m_pProps->m_linkGroup; }
    void SetLinkGroup(int group) { m_pProps->m_linkGroup = group; }
    int IsShowMask() const { return m_showMask; }
    void SetShowMask(int show) { m_showMask = show; }
    int IsPaintOnMask() const { return m_paintOnMask; }
    void SetPaintOnMask(int on) { m_paintOnMask = on; }

    int GetDisplayDuration() const { return m_displayDuration; }
    void SetDisplayDuration(int duration) { m_displayDuration = duration; }
    int GetUndrawMethod() const { return m_undrawMethod; }
    void SetUndrawMethod(int method) { m_undrawMethod = method; }
    int GetTransparency() const { return m_transparency; }
    void SetTransparency(int value) { m_transparency = value; }

    void GetPosition(POINT& position) const { position = m_position; }
    POINT GetPosition() const { return m_position; }
    // The mask stays where it is.
    void SetPosition(int x, int y) { m_position = {x, y}; }
    // A linked mask with pixels moves along.
    void MoveTo(int x, int y);
    void GetBounds(RECT& bounds) const;
    void GetGrowthOffsets(POINT& image, POINT& mask) const {
        image = m_imageGrowth;
        mask = m_maskGrowth;
    }
    void SetGrowthOffsets(POINT image, POINT mask) {
        m_imageGrowth = image;
        m_maskGrowth = mask;
    }

    // The layer takes over the image's pixels with a new alpha (0 when
    // transparent, else 255) overlaid by the alpha source; false when the
    // alpha cannot be made (the image is then left with the caller).
    BOOL SetImage(C_Image& image, BOOL transparent, const C_Image* alphaSource);
    // Extends image, alpha and mask to cover the canvas rectangle; a linked
    // mask is re-cut to the layer bounds. False when memory runs out.
    BOOL GrowToRect(int left, int top, int right, int bottom);
    BOOL GrowToCanvas();
    // A new empty layer with its properties record, or null when memory
    // runs out (the constructor's record may be missing then).
    static std::unique_ptr<C_ImageLayer> NewLayer();
    // A new layer from copies of the images (alpha source, or opaque); the
    // mask's pixels are taken over when it has the alpha's size. Centred on
    // the canvas without a position. Null when memory runs out.
    C_ImageLayer* CreateFromImages(const C_Image& image, const C_Image* alphaSource, const POINT* position,
                                   C_Image* mask);
    // From the owner's floating pixels, selection mask and offset (paint
    // strokes and selection state; built with them).
    C_ImageLayer* CreateFromSelection();
    // A deep copy without the paint-on-mask and show-mask flags and growth
    // offsets; null when memory runs out.
    C_ImageLayer* Clone();
    // Inserts a vector object after the index (-1 = front).
    BOOL InsertObject(int index, C_VectorObject* object);

private:
    std::int32_t m_paintOnMask = 0;
    std::int32_t m_showMask = 0;
    POINT m_imageGrowth{0, 0};
    POINT m_maskGrowth{0, 0};
    std::unique_ptr<C_LayerProps> m_pProps;
    C_Image m_image;
    POINT m_position{0, 0};
    std::int32_t m_displayDuration = 500;
    std::int32_t m_undrawMethod = 0;
    std::int32_t m_transparency = 1;
    C_LayeredImage* m_pOwner = nullptr;
};

// Extends a layer image, its alpha and its mask so that the union of their
// bounds covers the canvas rectangle: new image bytes 255, new alpha and
// mask bytes 0, old pixels at their canvas place. The mask is extended to
// the union of the layer's new bounds and its own; maskOffset becomes its
// new top-left. imageShift and maskShift report the left and top extension.
// False when memory runs out (nothing changed).
bool ExtendLayerToCover(C_Image& image, const RECT& rect, POINT position, C_Image& alpha, C_Image* mask,
                        POINT& maskOffset, POINT& imageShift, POINT& maskShift);
