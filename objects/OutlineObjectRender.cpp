// Outline objects: the image rectangle, rendering of both appearances,
// compositing into a layer and the hit test.

#include <algorithm>

#include "common/Sizes.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "objects/NodeEditPath.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectKind.h"
#include "objects/OutlineObject.h"
#include "platform/gdi/DC.h"

namespace {

// Moves each edge outward by the same amount, so width and height both grow by twice that: a
// feather of 3 turns a fill 10 wide into one 16 wide.
void GrowRectBy(RECT& r, int by) {
    r.left -= by;
    r.top -= by;
    r.right += by;
    r.bottom += by;
}

// Pixels a stroke of width w centred on a path line covers on either side of
// it. A brush dab of size w covers [x - w / 2, x - w / 2 + w); the pen
// [x - (w - 1) / 2, x + w / 2], and its antialiasing spreads one pixel further.
struct StrokeReach {
    int before;
    int after;
};

// Splits the width into pixels before and after the path line, which differ for even widths. A
// brush of 4 gives 2 and 1, one of 5 gives 2 and 2; a pen of 4 gives 2 and 3, one of 5 gives 3 and
// 3. Negative widths count as 0, which leaves a brush no reach and a pen its one pixel of
// antialiasing on either side.
StrokeReach StrokeReachOf(bool pen, int w) {
    w = std::max(w, 0);
    if (pen) {
        return {(w - 1) / 2 + 1, w / 2 + 1};
    }
    return {w / 2, std::max(w - 1 - w / 2, 0)};
}

// Min and max of both, whatever their sizes.
void UniteRectExtents(RECT& into, const RECT& r) {
    // The Win32 UnionRect skips empty rectangles. Here a rectangle of zero width or height still
    // counts, so a flat path keeps its place in the result.
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// The three channel tables of one appearance as the compositing takes them.
const BYTE* AppearanceChannelMaps(const BYTE (&tables)[3][256]) {
    // The three tables lie one after another, so the entry for value v of channel k is found at k
    // * 256 + v from this pointer.
    return &tables[0][0];
}

}  // namespace

// Builds the image rectangle outward from the outline bounds: stroke and fill reach, then shadow,
// then button margin. Besides filling out, it sets m_origin, m_outlineOffset and the stroke's
// brushRect, which the render methods read, so it has to run before any painting. The result
// starts at 0, 0; its place in the document is kept in m_origin alone.
RECT* C_OutlineObject::ComputeImageRect(RECT* out) {
    RECT r{};
    GetOutlineBounds(&r);
    const int mode = m_paintMode;

    RECT stroke = r;
    if ((mode == kObjectPaintStroke || mode == kObjectPaintStrokeAndFill) && m_pStrokeSettings) {
        const bool pen = m_pStrokeSettings->strokeKind == kObjStrokePen;
        const StrokeReach reach =
            StrokeReachOf(pen, pen ? m_pStrokeSettings->penWidth : m_pStrokeSettings->brushSize);
        // The bounds end where the fill ends, but the stroke is centred on
        // the path's right and bottom lines: the column and row past the fill.
        stroke.left -= reach.before;
        stroke.top -= reach.before;
        stroke.right += reach.after + 1;
        stroke.bottom += reach.after + 1;
    }
    if (m_pStrokeSettings) {
        // This is the size of the stroked area alone, before feather, shadow and button are added.
        // RenderStroke hands it on to PaintAlongPath. Without a stroke it is the size of the plain
        // outline bounds.
        m_pStrokeSettings->brushRect = {0, 0, stroke.right - stroke.left, stroke.bottom - stroke.top};
    }

    RECT fill = r;
    if ((mode == kObjectPaintFill || mode == kObjectPaintStrokeAndFill) && m_pFillSettings) {
        GrowRectBy(fill, m_pFillSettings->feather);
    }

    RECT u = stroke;
    UniteRectExtents(u, fill);

    if (m_shadow.use) {
        // The shadow rectangle is stretched towards the offset, not moved, and then grown by the
        // blur. With u from 0 to 20, a horizontal distance of -4 and a blur of 3, it runs from -7
        // to 23.
        RECT shadow = u;
        if (m_shadow.horizontalDistance < 0) {
            shadow.left += m_shadow.horizontalDistance;
        } else {
            shadow.right += m_shadow.horizontalDistance;
        }
        if (m_shadow.verticalDistance < 0) {
            shadow.top += m_shadow.verticalDistance;
        } else {
            shadow.bottom += m_shadow.verticalDistance;
        }
        GrowRectBy(shadow, m_shadow.blurRadius);
        UniteRectExtents(u, shadow);
    }

    if (m_buttonize.use) {
        const int ew = m_buttonize.extraWidth;
        const int eh = m_buttonize.extraHeight;
        // Integer division drops the odd pixel, so it is given to the right and bottom: an extra
        // width of 5 adds 2 on the left and 3 on the right.
        u.left -= ew / 2;
        u.top -= eh / 2;
        u.right += ew / 2 + (ew % 2 != 0 ? 1 : 0);
        u.bottom += eh / 2 + (eh % 2 != 0 ? 1 : 0);
    }

    // The offset leads from the image corner back to the outline corner: an outline starting at 10
    // in an image starting at 3 gives 7.
    m_outlineOffset = {r.left - u.left, r.top - u.top};
    m_origin = {u.left, u.top};
    *out = {0, 0, u.right - u.left, u.bottom - u.top};
    return out;
}

// The outline has to be transformed first, because RenderImages measures and paints from it. If
// the transform fails, the images stay as they are.
BOOL C_OutlineObject::TransformAndRender() {
    if (!ApplyTransformToOutline()) {
        return FALSE;
    }
    return RenderImages();
}

BOOL C_OutlineObject::Render() {
    return RenderImages();
}

// Renders the normal and then the hover appearance into images of the same size, so m_origin and
// m_outlineOffset hold for both. It returns FALSE if either one could not be painted completely.
BOOL C_OutlineObject::RenderImages() {
    if (!m_pStrokeSettings || !m_pFillSettings) {
        return FALSE;
    }
    // Kept so that a failure before painting leaves the old images where they were.
    const POINT oldOrigin = m_origin;
    const POINT oldOffset = m_outlineOffset;
    const RECT oldBrushRect = m_pStrokeSettings->brushRect;

    RECT rect{};
    ComputeImageRect(&rect);
    BOOL result = TRUE;
    // Each appearance gets its own scratch colour image and mask, so nothing painted for the
    // normal state shows through in the hover state.
    for (const BOOL hover : {FALSE, TRUE}) {
        C_Image colour;
        C_Image mask;
        if (!colour.Create(rect.right, rect.bottom, true, nullptr, 0) || !mask.CreateMaskFor(colour, 0, 0)) {
            // The old geometry is put back only in the first round. By the second, the normal
            // image has already been painted for the new geometry, and restoring the old origin
            // would misplace it.
            if (!hover) {
                m_origin = oldOrigin;
                m_outlineOffset = oldOffset;
                m_pStrokeSettings->brushRect = oldBrushRect;
            }
            return FALSE;
        }
        // A failure is remembered but does not end the loop: the other appearance is still
        // painted, and UpdateBounds still runs for the new geometry.
        if (!PaintAppearance(&colour, &mask, hover)) {
            result = FALSE;
        }
    }
    UpdateBounds();
    return result;
}

// Paints the object itself into the scratch pair and the button and shadow into the target pair,
// then lays the first over the second. Working in two layers keeps the button and shadow beneath
// the object although they are painted after it. A failed stroke or fill is reported at the end,
// but the remaining steps still run with what was painted.
BOOL C_OutlineObject::PaintAppearance(C_Image* colour, C_Image* mask, BOOL hover) {
    C_Image& target = hover ? m_hoverImage : m_image;
    C_Image& targetMask = hover ? m_hoverMaskImage : m_maskImage;
    if (!target.CreateCompatible(*colour, nullptr) || !targetMask.CreateCompatible(*mask, nullptr)) {
        return FALSE;
    }
    target.ClearBits();
    targetMask.ClearBits();

    BOOL result = TRUE;
    switch (m_paintMode) {
        case kObjectPaintStroke:
            result = RenderStroke(colour, mask, hover);
            break;
        case kObjectPaintFill:
            result = RenderInterior(colour, mask, hover);
            break;
        case kObjectPaintStrokeAndFill:
            // The step that runs second lies on top. If the first one fails, the second is
            // skipped.
            if (m_pFillSettings->fillFirst) {
                result = RenderInterior(colour, mask, hover) && RenderStroke(colour, mask, hover);
            } else {
                result = RenderStroke(colour, mask, hover) && RenderInterior(colour, mask, hover);
            }
            break;
        default:
            break;
    }

    if (m_buttonize.use) {
        const C_ObjButtonize& b = m_buttonize;
        // The hover state starts from a copy of the normal gradient and replaces four of its
        // fields. Any other field of the gradient, and edgesInPercent, is shared by both states.
        ButtonizeSettings style = b.gradient;
        COLORREF colourA = b.colorA;
        COLORREF colourB = b.colorB;
        int opacity = b.opacity;
        C_GradientStops* colourStops = &m_buttonize.colorStops;
        C_GradientStops* opacityStops = &m_buttonize.opacityStops;
        BOOL fillInterior = b.fillInterior;
        if (hover) {
            style.transparent = b.hover.gradient.transparent;
            style.split = b.hover.gradient.split;
            style.invert = b.hover.gradient.invert;
            style.repeats = b.hover.gradient.repeats;
            colourA = b.hover.colorA;
            colourB = b.hover.colorB;
            opacity = b.hover.opacity;
            colourStops = &m_buttonize.hover.colorStops;
            opacityStops = &m_buttonize.hover.opacityStops;
            fillInterior = b.hover.fillInterior;
        }
        target.GradientFill(style, opacity, colourA, colourB, &targetMask, colourStops, opacityStops,
                            fillInterior != FALSE, b.edgesInPercent != FALSE);
    }

    if (m_shadow.use) {
        const C_ObjShadow& s = m_shadow;
        if (m_buttonize.use) {
            // With a button the target already holds colour, so the shadow is built in a mask of
            // its own and painted through it. Filling the whole target, as the branch without a
            // button does, would wipe out the button.
            C_Image shadowMask;
            if (shadowMask.CreateMaskFor(targetMask, 0, 0)) {
                shadowMask.AddMaskWhereEmpty(*mask, s.horizontalDistance, s.verticalDistance, s.opacity);
                if (s.blurRadius != 0) {
                    shadowMask.SoftenMask(s.blurRadius, false, 0);
                }
                target.SetForegroundColor(s.color);
                target.FillRectMasked(255, &shadowMask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
                targetMask.AddMask(shadowMask, 0, 0);
            }
        } else {
            // The colour can cover the whole image because the target mask decides how much of it
            // shows.
            target.FillColor(s.color);
            targetMask.AddMaskWhereEmpty(*mask, s.horizontalDistance, s.verticalDistance,
                                         hover ? s.hoverOpacity : s.opacity);
            if (s.blurRadius != 0) {
                targetMask.SoftenMask(s.blurRadius, false, 0);
            }
        }
    }

    const BOOL adjust = hover ? m_adjustments.hoverUse : m_adjustments.use;
    const BOOL adjustShadow = hover ? m_adjustments.hoverAdjustShadow : m_adjustments.adjustShadow;
    const BYTE* maps = nullptr;
    // The adjustment is applied here only if it leaves the shadow out, because at this point the
    // object is still separate from button and shadow. Otherwise Composite applies the same tables
    // to the finished image. The two conditions exclude each other, so one appearance is never
    // adjusted twice.
    if (adjust && !adjustShadow) {
        maps = AppearanceChannelMaps(m_adjustmentTables[hover ? 1 : 0]);
    }
    int w = 0;
    int h = 0;
    colour->GetSize(w, h);
    colour->CompositeLayer(target, &targetMask, mask, 1, RECT{0, 0, w, h}, POINT{0, 0}, false, 255, false,
                           maps);
    return result;
}

// Strokes the outline into the scratch images with the pen or the brush. Subtracting m_origin from
// document positions gives image positions, so both calls are passed the origin that
// ComputeImageRect set.
BOOL C_OutlineObject::RenderStroke(C_Image* colour, C_Image* mask, BOOL hover) {
    C_ObjStrokeSettings& s = *m_pStrokeSettings;
    if (s.strokeKind == kObjStrokePen) {
        // The pen has no hover values. Its antialiased edge reaches pixels
        // the pen itself did not paint: those take the pen's colour, as the
        // composite weighs the colour by the mask.
        C_Image before;
        // The mask is copied before the pen draws, because ColourNewlyCovered finds the pixels the
        // pen added by comparing the two states.
        if (!colour || !mask || !before.Copy(mask))
            return FALSE;
        if (!m_outlinePath.StrokeToImage(m_origin.x, m_origin.y, colour, mask, s.source.color, s.opacity,
                                         s.penWidth, TRUE))
            return FALSE;
        ColourNewlyCovered(*colour, before, *mask, s.source.color);
        return TRUE;
    }
    C_ObjPaintSource& source = hover ? s.hoverSource : s.source;
    const int opacity = hover ? s.hoverOpacity : s.opacity;
    const C_FillStyle* style = hover ? &s.hoverFillStyle : &s.fillStyle;
    // The spacing is a percentage, rounded to whole pixels: 25 percent of 10 gives (250 + 50) /
    // 100 = 3. Very small results are raised to 1, so that the dabs advance along the path.
    const int step = std::max(1, (s.brush.m_spacing * s.brush.GetSpacing(255) + 50) / 100);
    return m_outlinePath.PaintAlongPath(m_origin.x, m_origin.y, colour, mask, opacity, step, source.color,
                                        &s.tipImage, &s.tipColourImage, s.brush.GetPictureMode(), s.brushSize,
                                        style, s.brushRect, &source.patternImage, &source.patternMaskImage,
                                        &source.textureImage, &source.colorStops, &source.opacityStops,
                                        s.reservedStrokeValue);
}

// Fills the outline in three steps: the coverage is drawn into a mask of its own, the fill style
// is painted through it, and the coverage is then merged into the object's mask. The object's mask
// is not changed until the first two have succeeded.
BOOL C_OutlineObject::RenderInterior(C_Image* colour, C_Image* mask, BOOL hover) {
    C_ObjFillSettings& f = *m_pFillSettings;
    C_ObjPaintSource& source = hover ? f.hoverSource : f.source;
    C_FillStyle& style = hover ? f.hoverFillStyle : f.fillStyle;
    const int opacity = std::clamp(hover ? f.hoverOpacity : f.opacity, 0, 255);
    if (!colour || !mask || !colour->IsValid()) {
        return FALSE;
    }
    // The path's own styled fill narrows by its mask argument; the object
    // needs the fill's coverage added to its mask, so the steps are taken here.
    C_Image coverage;
    // With ALTERNATE, areas enclosed an even number of times stay empty, so a sub-path inside
    // another cuts a hole.
    if (!coverage.CreateMaskFor(*colour, 0, 0) ||
        !m_outlinePath.FillToImage(m_origin.x, m_origin.y, &coverage, ALTERNATE, FALSE)) {
        return FALSE;
    }
    // Feathering comes before painting, so that colour and mask get the same soft edge.
    if (f.feather != 0 && !coverage.SoftenMask(f.feather, false, 0)) {
        return FALSE;
    }
    if (!PaintFillStyleThroughMask(*colour, coverage, nullptr, opacity, source.color, source.backgroundColor,
                                   &source.colorStops, &source.opacityStops, style, &source.patternImage,
                                   &source.patternMaskImage, &source.textureImage)) {
        return FALSE;
    }
    AddPaintedCoverage(*colour, *mask, coverage, opacity);
    return TRUE;
}

// Blends the prepared image of the current state into the given area and returns 1 if this object
// was drawn. A hidden or edited object draws nothing, and neither does what is attached to it.
int C_OutlineObject::Composite(C_Image* image, C_Image* mask, const RECT* area, int step, int arg) {
    if (!image || !area || !m_visible || m_editMode != kObjectEditNone || GetNodeEditPath()) {
        return 0;
    }
    // The attached object is drawn first and so lies beneath. It is drawn even if this object's
    // own rectangle misses the area, and the return value does not report it.
    if (C_VectorObject* attached = GetAttachedObject()) {
        if (attached->IsVisible()) {
            attached->Composite(image, mask, area, step, arg);
        }
    }
    CRect r;
    if (!r.IntersectRect(CRect(m_imageRect), CRect(*area))) {
        return 0;
    }
    if (!SnapRectToGrid(r, step)) {
        return 0;
    }
    const BOOL hover = m_showHover;
    const C_Image& source = hover ? m_hoverImage : m_image;
    const C_Image& sourceMask = hover ? m_hoverMaskImage : m_maskImage;
    const BOOL adjust = hover ? m_adjustments.hoverUse : m_adjustments.use;
    const BOOL adjustShadow = hover ? m_adjustments.hoverAdjustShadow : m_adjustments.adjustShadow;
    const BYTE* maps = nullptr;
    if (adjust && adjustShadow) {
        maps = AppearanceChannelMaps(m_adjustmentTables[hover ? 1 : 0]);
    }
    // The source offset needs r in document coordinates, so it is taken after the snapping and
    // before the shift into the area. With the image at 100 and the area at 130, it is 30, and r
    // then starts at 0.
    const POINT sourceOffset = {r.left - m_imageRect.left, r.top - m_imageRect.top};
    r.OffsetRect(-area->left, -area->top);
    source.CompositeLayerBlend(*image, mask, &sourceMask, step, r, sourceOffset, true, GetOpacity(hover),
                               GetBlendValue(hover), arg != 0, maps);
    return 1;
}

// Returns the hit strength from 0 to 255, taken from the mask, or 255 for the whole image
// rectangle if rect is set. An attached object can raise the value but not lower it, and it is
// tested by its shape even if rect is set.
int C_OutlineObject::HitTest(int x, int y, BOOL rect) {
    if (GetNodeEditPath()) {
        return 0;
    }
    int value = 0;
    const int px = x - m_origin.x;
    const int py = y - m_origin.y;
    int w = 0;
    int h = 0;
    GetImageSize(&w, &h);
    if (px >= 0 && py >= 0 && px < w && py < h) {
        if (rect) {
            value = 255;
        } else if (m_maskImage.IsValid()) {
            // The mask of the normal state is used even while the hover image is shown, so the
            // sensitive area does not change under the pointer.
            value = m_maskImage.GetPixelIndex(px, py);
        }
    }
    if (C_VectorObject* attached = GetAttachedObject()) {
        value = std::max(value, attached->HitTest(x, y, FALSE));
    }
    return value;
}

void C_OutlineObject::AddPaintedCoverage(C_Image& colour, C_Image& mask, const C_Image& coverage,
                                         int opacity) {
    // The fill was blended into the colour by its coverage and opacity, over
    // black where nothing was painted yet; the composite weighs the colour by
    // the mask again, so those pixels get their own colour back.
    int w = 0;
    int h = 0;
    mask.GetSize(w, h);
    // Without 24-bit colour there are no channels to restore, and only the mask is updated.
    const int channels = colour.Is24Bit() ? 3 : 0;
    for (int y = 0; y < h; ++y) {
        const BYTE* c = coverage.GetPixelAddress(0, y);
        BYTE* m = mask.GetPixelAddress(0, y);
        BYTE* pixel = channels ? colour.GetPixelAddress(0, y) : nullptr;
        for (int x = 0; x < w; ++x) {
            // The painted coverage (gradient opacities included) weighed by
            // the opacity, as compositing a layer leaves it in an alpha.
            const int t = (c[x] * opacity + 127) / 255;
            // Dividing by the coverage undoes the blend over black: 200 painted at 128 is stored
            // as 100 and comes back as (100 * 255 + 64) / 128 = 199. Zero coverage would divide by
            // zero, and full coverage needs no change. Pixels already in the mask have a real
            // colour beneath and are left alone.
            if (m[x] == 0 && t > 0 && t < 255) {
                for (int k = 0; k < channels; ++k) {
                    BYTE& v = pixel[x * channels + k];
                    v = static_cast<BYTE>(std::min(255, (v * 255 + t / 2) / t));
                }
            }
            // The larger value wins instead of the sum, so a fill of 128 under a stroke of 200
            // leaves 200.
            if (t > m[x]) {
                m[x] = static_cast<BYTE>(t);
            }
        }
    }
}

// Gives the full stroke colour to pixels whose mask was 0 before the stroke and is not 0 now.
// Pixels that were already covered keep their blended colour. All three images must be at least as
// large as the mask.
void C_OutlineObject::ColourNewlyCovered(C_Image& colour, const C_Image& before, const C_Image& mask,
                                         COLORREF fill) {
    if (!colour.Is24Bit())
        return;
    int w = 0;
    int h = 0;
    mask.GetSize(w, h);
    // 24-bit bitmaps store blue first, whereas a COLORREF has red in its lowest byte.
    const BYTE bgr[3] = {GetBValue(fill), GetGValue(fill), GetRValue(fill)};
    for (int y = 0; y < h; ++y) {
        const BYTE* was = before.GetPixelAddress(0, y);
        const BYTE* now = mask.GetPixelAddress(0, y);
        BYTE* pixel = colour.GetPixelAddress(0, y);
        for (int x = 0; x < w; ++x) {
            if (was[x] == 0 && now[x] != 0)
                std::copy(bgr, bgr + 3, pixel + x * 3);
        }
    }
}
