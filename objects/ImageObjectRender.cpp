// Picture objects: the picture mapped through the corners, its bounds and
// its interior.

#include <algorithm>

#include "objects/ImageObject.h"
#include "objects/ObjectAppearance.h"

namespace {

// The corners are the upright rectangle of a w x h picture somewhere.
bool IsPlainPlacement(const POINT* c, int w, int h) {
    // Corners run top-left, top-right, bottom-right, bottom-left, and the far ones lie a full w
    // and h away. A 10 x 5 picture at (3, 4) matches only (3, 4), (13, 4), (13, 9), (3, 9); a
    // mirrored, turned or scaled placement fails one of the comparisons.
    return c[1].x == c[0].x + w && c[1].y == c[0].y && c[2].x == c[0].x + w && c[2].y == c[0].y + h &&
           c[3].x == c[0].x && c[3].y == c[0].y + h;
}

}  // namespace

RECT* C_ImageObject::GetOutlineBounds(RECT* out) {
    RECT outline{0, 0, 0, 0};
    m_outlinePath.GetBounds(&outline);
    int w = 0;
    int h = 0;
    // The path gives only the position; without a valid transformed picture the result is an empty
    // rectangle at that point.
    if (m_transformedPicture.IsValid()) {
        m_transformedPicture.GetSize(w, h);
    }
    *out = {outline.left, outline.top, outline.left + w, outline.top + h};
    return out;
}

BOOL C_ImageObject::ApplyTransformToOutline() {
    if (!C_OutlineObject::ApplyTransformToOutline()) {
        return FALSE;
    }
    // The base class has mapped the outline by now, so stopping here leaves both transformed
    // images as they were.
    if (m_outlineOnly) {
        return TRUE;
    }
    // A stream can hand in a mask that does not fit the picture.
    if (!m_picture.IsValid() || !m_pictureMask.IsValid() || !m_picture.IsSameSize(m_pictureMask)) {
        return FALSE;
    }
    const POINT* c = m_corners;
    int w = 0;
    int h = 0;
    m_picture.GetSize(w, h);
    if (IsPlainPlacement(c, w, h)) {
        // The quad mapping leaves out the quad's left column: a picture that
        // is only moved must keep every pixel.
        return m_transformedPicture.Copy(&m_picture) && m_transformedMask.Copy(&m_pictureMask);
    }
    if (m_transformedMask.DrawImageInQuad(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y,
                                          m_pictureMask, &m_transformedPicture, &m_picture, false,
                                          nullptr) != 0) {
        return FALSE;
    }
    // One rectangle, taken before either crop, serves both images, so they stay the same size and
    // line up pixel for pixel.
    CRect coverage;
    m_transformedMask.GetMaskBounds(coverage);
    return m_transformedPicture.CropToRect(coverage) && m_transformedMask.CropToRect(coverage);
}

BOOL C_ImageObject::TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1,
                                     int x2, int y2, int x3, int y3) {
    if (render) {
        return C_OutlineObject::TransformCorners(TRUE, l, t, r, b, x0, y0, x1, y1, x2, y2, x3, y3);
    }
    // ApplyTransformToOutline reads this flag. It has to be cleared again afterwards, or later
    // full transforms would stop rebuilding the images.
    m_outlineOnly = true;
    const BOOL result = C_OutlineObject::TransformCorners(FALSE, l, t, r, b, x0, y0, x1, y1, x2, y2, x3, y3);
    m_outlineOnly = false;
    return result;
}

BOOL C_ImageObject::RenderInterior(C_Image* colour, C_Image* mask, BOOL hover) {
    (void)hover;
    if (!colour || !mask || !m_pFillSettings || !m_transformedPicture.IsValid() ||
        !m_transformedMask.IsValid()) {
        return FALSE;
    }
    int w = 0;
    int h = 0;
    m_transformedPicture.GetSize(w, h);
    const RECT r = {m_outlineOffset.x, m_outlineOffset.y, m_outlineOffset.x + w, m_outlineOffset.y + h};
    const int opacity = std::clamp(static_cast<int>(m_pFillSettings->opacity), 0, 255);
    const int feather = m_pFillSettings->feather;
    const C_Image* coverage = &m_transformedMask;
    C_Image softened;
    // The feather works on a copy, because the transformed mask is used again by the next
    // rendering; softening it in place would blur it further each time.
    if (feather != 0) {
        if (!softened.Copy(&m_transformedMask) || !softened.SoftenMask(feather, false, 0)) {
            return FALSE;
        }
        coverage = &softened;
    }
    m_transformedPicture.CompositeLayer(*colour, mask, coverage, 1, r, POINT{0, 0}, false, opacity, false,
                                        nullptr);
    return TRUE;
}
