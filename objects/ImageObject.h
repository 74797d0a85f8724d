#pragma once
// A picture object (kind 4): an outline object that shows a bitmap, a 24-bit
// picture with an 8-bit grey mask. The outline path is traced from the mask,
// so the outline stroke, the shadow and the button follow the picture's
// shape; the interior is the picture itself, mapped through the four corners
// into the transformed pair and composited through its mask.
//
// The picture and its mask never change once set: transforms work on the
// transformed copies. The JPEG bytes a stream reader found for the picture
// and the mask are kept as they were read, so that writing the object again
// repeats them; the object owns them. Failures answer FALSE and leave the
// object without a usable picture. User-interface thread only.

#include <utility>
#include <vector>

#include "image/Image.h"
#include "objects/OutlineObject.h"
#include "platform/Win32Types.h"

class C_ImageObject : public C_OutlineObject {
public:
    // Kind 4, interior only, no picture and no kept bytes.
    C_ImageObject();
    // As above, for a stream reader: the object format version the reader
    // will read the payload with.
    explicit C_ImageObject(int fileVersion);
    ~C_ImageObject() override;

    // Settings from the main frame, the name "Image object", the picture
    // (SetPictureImages), then the object moved so that the picture's
    // visible pixels lie where they lay in the given images when those were
    // placed at (x, y). FALSE when any step fails.
    BOOL SetPicture(int x, int y, const C_Image* picture, const C_Image* mask, BOOL interiorFromForeground);
    // Copies of picture (made 24-bit) and mask (made grey), cropped to the
    // mask's non-zero bytes; the outline is traced from the mask at (0, 0)
    // and the corners reset to it. The normal and hover images show the
    // picture until the next rendering. FALSE for an all-zero mask, a
    // missing image, a mask of another size or when memory runs out.
    BOOL SetPictureImages(const C_Image* picture, const C_Image* mask);
    // Forgets the kept JPEG bytes of both images.
    void FreePictureData();

    // ---- Slots of the outline object a picture fills in ------------------
    C_VectorObject* Clone() const override;
    // A picture's outline is traced, not drawn: it is never node-edited.
    BOOL CanNodeEdit() override;
    // The transformed picture's rectangle at the top-left of the outline's bounds.
    RECT* GetOutlineBounds(RECT* out) override;
    // The outline through the corners, then the picture and its mask mapped
    // onto the corner quadrilateral and cropped to the mapped coverage;
    // FALSE without a picture and a mask of its size.
    BOOL ApplyTransformToOutline() override;
    // Without render only the outline is mapped; the transformed images stay.
    BOOL TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1, int x2,
                          int y2, int x3, int y3) override;
    // The transformed picture through its mask (softened by the feather) at
    // the normal interior opacity, for both appearances.
    BOOL RenderInterior(C_Image* colour, C_Image* mask, BOOL hover) override;
    // Into a picture object the images and kept bytes are copied as well;
    // into another kind only the outline object's part.
    BOOL CopyTo(C_OutlineObject* to) const override;
    // Takes everything from another picture object, which is left without
    // its images and kept bytes; FALSE for another kind.
    BOOL MoveFrom(C_OutlineObject* from) override;

    // ---- The picture, for the object stream ------------------------------
    // The picture as set or read (24-bit) and its mask (8-bit grey). A
    // reader decodes into them and then calls TransformAndRender.
    C_Image* GetPicture() { return &m_picture; }
    const C_Image* GetPicture() const { return &m_picture; }
    C_Image* GetPictureMask() { return &m_pictureMask; }
    const C_Image* GetPictureMask() const { return &m_pictureMask; }
    // The picture and mask as the corners map them (rebuilt by
    // ApplyTransformToOutline, never stored).
    const C_Image* GetTransformedPicture() const { return &m_transformedPicture; }
    const C_Image* GetTransformedMask() const { return &m_transformedMask; }

    // The kept JPEG bytes of the picture and of the mask, exactly as read;
    // empty when there are none (the writer then encodes the image).
    const std::vector<BYTE>& GetPictureData() const { return m_pictureData; }
    const std::vector<BYTE>& GetMaskData() const { return m_maskData; }
    int GetPictureDataSize() const { return static_cast<int>(m_pictureData.size()); }
    int GetMaskDataSize() const { return static_cast<int>(m_maskData.size()); }
    // The object takes the bytes over.
    void SetPictureData(std::vector<BYTE> bytes) { m_pictureData = std::move(bytes); }
    void SetMaskData(std::vector<BYTE> bytes) { m_maskData = std::move(bytes); }

    // ---- The picture's record (the object stream) --------------------------
    // Type tag, then WriteProperties: the record body with paths and the
    // picture payload (two embedded JPEG records, picture then mask; kept
    // bytes are written unchanged). ReadProperties reads the body and the
    // payload by the file version: JPEG records from version 7 on, image
    // records before; the bytes of JPEG records are kept.
    int Write(CFile* file);
    int WriteProperties(CFile* file);
    int ReadProperties(CFile* file);

private:
    // SetPictureImages; *cropped receives the top-left of the mask's
    // non-zero bytes in the given images.
    BOOL SetPictureImagesAt(const C_Image* picture, const C_Image* mask, POINT* cropped);

    C_Image m_picture;             // 24-bit, as set
    C_Image m_pictureMask;         // 8-bit grey coverage of the picture
    C_Image m_transformedPicture;  // mapped onto the corners, cropped to its coverage
    C_Image m_transformedMask;
    // The kept JPEG bytes (their sizes are the stored sizes; empty: none).
    std::vector<BYTE> m_pictureData;
    std::vector<BYTE> m_maskData;
    // Set while TransformCorners maps the outline alone.
    bool m_outlineOnly = false;
};
