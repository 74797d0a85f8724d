// Picture objects: construction, setting the picture, copying and taking.

#include "objects/ImageObject.h"

#include <memory>
#include <new>
#include <utility>

#include "objects/ObjectKind.h"
#include "resources/ids/ImageObjectIds.h"

namespace {

// The tolerance the outline traced from a picture's mask is fitted with.
constexpr double kPictureTraceTolerance = 2.0;

}  // namespace

// The version constructor delegates here, so both start with the same kind and paint mode.
C_ImageObject::C_ImageObject() {
    m_kind = kObjectKindImage;
    m_paintMode = kObjectPaintFill;
}

C_ImageObject::C_ImageObject(int fileVersion) : C_ImageObject() {
    m_fileVersion = fileVersion;
}

C_ImageObject::~C_ImageObject() {
    FreePictureData();
}

// Each swap hands the storage to an unnamed empty vector that is destroyed at the end of the
// statement; clear() would keep the capacity.
void C_ImageObject::FreePictureData() {
    // Released, not only emptied: the bytes can be large.
    std::vector<BYTE>().swap(m_pictureData);
    std::vector<BYTE>().swap(m_maskData);
}

BOOL C_ImageObject::CanNodeEdit() {
    return FALSE;
}

// Setting the picture -------------------------------------------------------

BOOL C_ImageObject::SetPicture(int x, int y, const C_Image* picture, const C_Image* mask,
                               BOOL interiorFromForeground) {
    if (!CreateStyleSettings(interiorFromForeground, FALSE)) {
        return FALSE;
    }
    SetNameFromResource(IDS_IMAGE_OBJECT);
    POINT cropped{0, 0};
    // The crop offset has to come back from here, because the object is placed only afterwards and
    // its bounds are computed last, from the final position.
    if (!SetPictureImagesAt(picture, mask, &cropped)) {
        return FALSE;
    }
    // Margins the mask left empty were cropped away: the visible pixels stay
    // where the given images put them.
    MoveTo(x + cropped.x, y + cropped.y);
    UpdateBounds();
    return TRUE;
}

// Drops the crop offset and does not move the object, so a mask with empty margins shifts the
// visible pixels relative to the object's position.
BOOL C_ImageObject::SetPictureImages(const C_Image* picture, const C_Image* mask) {
    POINT cropped{0, 0};
    return SetPictureImagesAt(picture, mask, &cropped);
}

// Prepares all images in locals and attaches them only once each copy has succeeded, so a failure
// up to that point leaves the object's images as they were. The picture and mask must be valid and
// equal in size.
BOOL C_ImageObject::SetPictureImagesAt(const C_Image* picture, const C_Image* mask, POINT* cropped) {
    *cropped = {0, 0};
    if (!picture || !mask || !picture->IsValid() || !mask->IsValid() || !picture->IsSameSize(*mask)) {
        return FALSE;
    }
    // Conversion and cropping work on copies, so the caller's images are not changed.
    C_Image newPicture;
    C_Image newMask;
    if (!newPicture.Copy(picture) || !newMask.Copy(mask)) {
        return FALSE;
    }
    if (!newPicture.Is24Bit() && !newPicture.ConvertTo24Bit()) {
        return FALSE;
    }
    if (!newMask.IsGrey() && !newMask.ConvertToGrey()) {
        return FALSE;
    }
    CRect bounds;
    if (!newMask.GetMaskBounds(bounds)) {
        return FALSE;
    }
    int w = 0;
    int h = 0;
    newPicture.GetSize(w, h);
    // The bounds lie within the mask, so equal width and height mean nothing to crop. For a 100 by
    // 80 mask used from (10, 5) to (90, 75), both images shrink to 80 by 70 and (10, 5) is
    // reported.
    if (bounds.Width() != w || bounds.Height() != h) {
        if (!newPicture.CropToRect(bounds) || !newMask.CropToRect(bounds)) {
            return FALSE;
        }
        *cropped = {bounds.left, bounds.top};
    }

    // The transformed, shown and hover pairs are full copies, so changing one leaves the original
    // picture and mask intact.
    C_Image transformed;
    C_Image transformedMask;
    C_Image shown;
    C_Image shownMask;
    C_Image hover;
    C_Image hoverMask;
    if (!transformed.Copy(&newPicture) || !transformedMask.Copy(&newMask) || !shown.Copy(&newPicture) ||
        !shownMask.Copy(&newMask) || !hover.Copy(&newPicture) || !hoverMask.Copy(&newMask)) {
        return FALSE;
    }
    m_picture.Attach(newPicture);
    m_pictureMask.Attach(newMask);
    m_transformedPicture.Attach(transformed);
    m_transformedMask.Attach(transformedMask);
    m_image.Attach(shown);
    m_maskImage.Attach(shownMask);
    m_hoverImage.Attach(hover);
    m_hoverMaskImage.Attach(hoverMask);
    // The images now start where the outline traced below starts.
    m_origin = {0, 0};
    m_outlineOffset = {0, 0};

    // Traces the mask attached above, so it must follow the attaching. The corners are then reset
    // from the new outline.
    if (!m_outlinePath.FromSelection(&m_pictureMask, 0, 0, kPictureTraceTolerance, FALSE)) {
        // The picture stays usable without an outline.
        m_outlinePath.Clear();
        return TRUE;
    }
    return ResetCornersFromOutline();
}

// Copying and taking --------------------------------------------------------

C_VectorObject* C_ImageObject::Clone() const {
    std::unique_ptr<C_ImageObject> copy(new (std::nothrow) C_ImageObject);
    // A copy that fails halfway is deleted by its pointer; a complete one passes to the caller,
    // who owns it.
    if (!copy || !CopyTo(copy.get())) {
        return nullptr;
    }
    return copy.release();
}

// The common outline part is copied first. A target that is not a picture takes just that part,
// and this counts as success.
BOOL C_ImageObject::CopyTo(C_OutlineObject* to) const {
    if (!C_OutlineObject::CopyTo(to)) {
        return FALSE;
    }
    auto* picture = dynamic_cast<C_ImageObject*>(to);
    if (!picture) {
        return TRUE;
    }
    if (!picture->m_picture.Copy(&m_picture) || !picture->m_pictureMask.Copy(&m_pictureMask) ||
        !picture->m_transformedPicture.Copy(&m_transformedPicture) ||
        !picture->m_transformedMask.Copy(&m_transformedMask)) {
        return FALSE;
    }
    try {
        picture->m_pictureData = m_pictureData;
        picture->m_maskData = m_maskData;
    } catch (const std::bad_alloc&) {
        // The first array may already be copied when the second runs out of memory, so both are
        // dropped and the target never holds one without the other.
        picture->FreePictureData();
        return FALSE;
    }
    return TRUE;
}

// Takes over the other picture's contents without copying pixels. The type and self tests come
// before TakeFrom, so a wrong source loses nothing.
BOOL C_ImageObject::MoveFrom(C_OutlineObject* from) {
    auto* picture = dynamic_cast<C_ImageObject*>(from);
    if (!picture || picture == this || !TakeFrom(picture)) {
        return FALSE;
    }
    m_picture.Attach(picture->m_picture);
    m_pictureMask.Attach(picture->m_pictureMask);
    m_transformedPicture.Attach(picture->m_transformedPicture);
    m_transformedMask.Attach(picture->m_transformedMask);
    m_pictureData = std::move(picture->m_pictureData);
    m_maskData = std::move(picture->m_maskData);
    // A moved-from vector need not be empty by the standard's general rule; this makes sure the
    // source keeps no bytes.
    picture->FreePictureData();
    return TRUE;
}
