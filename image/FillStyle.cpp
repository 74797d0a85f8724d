// Fill-style painting: a plain colour, a pattern or texture, a shaped
// gradient, a gradient over the destination's brightness or along the
// contour, painted through a coverage mask with the paint mode, clip mask,
// opacity texture and alpha channel.
#include "image/FillStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/PixelBuffer.h"
#include "platform/ParallelRows.h"

using pixel_blend::DivideBy3;
using pixel_blend::Multiply;

// Normalises the record in place, so later code can use the fields without range checks. Each
// clamp stands alone: kind and gradientKind are not compared with one another. The two flags are
// reduced to 0 or 1 rather than clamped, so a stored 7 or -1 both become 1.
void ClampFillStyle(C_FillStyle& s, int gradientCount, int patternCount, int textureCount) {
    s.kind = static_cast<FillKind>(std::clamp<int>(s.kind, kFillColor, kFillContourGradient));
    s.gradientKind =
        static_cast<FillKind>(std::clamp<int>(s.gradientKind, kFillLinearGradient, kFillContourGradient));
    s.angle = std::clamp(s.angle, -180, 180);
    s.centreYPercent = std::clamp(s.centreYPercent, 0, 100);
    s.centreXPercent = std::clamp(s.centreXPercent, 0, 100);
    s.repeats = std::clamp(s.repeats, 1, 100);
    s.keepOrder = s.keepOrder != 0;
    s.useOpacityStops = s.useOpacityStops != 0;
    // The inner max keeps the upper bound from dropping to -1 when the list is empty, because
    // std::clamp has undefined behaviour when its low bound exceeds its high one.
    s.gradientIndex = std::clamp(s.gradientIndex, 0, std::max(gradientCount - 1, 0));
    s.patternIndex = std::clamp(s.patternIndex, 0, std::max(patternCount - 1, 0));
    s.patternAngle = std::clamp(s.patternAngle, -180, 180);
    s.patternScalePercent = std::clamp(s.patternScalePercent, 10, 600);
    // A texture index may be negative, so the range is symmetric: with 5 textures it runs from -4
    // to 4. The count is tested first because a count of 0 would give the bounds 1 and -1, which
    // std::clamp must not get.
    s.textureIndex = textureCount > 0 ? std::clamp(s.textureIndex, 1 - textureCount, textureCount - 1) : 0;
}

namespace {

// Byte of an 8-bit image at (x, y), 0 outside it.
inline int ByteAt(const C_Image* image, int x, int y) {
    // Going outside the image is a normal case, since callers pass coordinates shifted by a mask's
    // offset. The 0 returned there then acts as no coverage or a zero limit. The image itself must
    // be valid and 8-bit, which callers check first.
    int w = 0, h = 0;
    image->GetSize(w, h);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return *image->GetPixelAddress(x, y);
}

// Byte of an 8-bit image tiled from the origin.
inline int TiledByte(const C_Image* image, int x, int y) {
    int w = 0, h = 0;
    image->GetSize(w, h);
    // The remainder keeps the sign of the dividend, so a negative coordinate needs one more width
    // added: in a tile 8 wide, x = -1 gives -1 and then 7. The image must not be empty, or the
    // remainder would divide by zero.
    x %= w;
    y %= h;
    if (x < 0)
        x += w;
    if (y < 0)
        y += h;
    return *image->GetPixelAddress(x, y);
}

// Accepts a null pointer, so optional images can be passed straight in. The order of the tests
// matters, as the later ones call methods on the image.
bool Valid8(const C_Image* image) {
    return image != nullptr && image->IsValid() && !image->Is24Bit();
}

// Pattern texels stepped in 24.8 fixed point about the painted region's centre.
struct PatternWalk {
    const C_Image* pattern = nullptr;
    const C_Image* patternMask = nullptr;
    int width = 0, height = 0;
    int stepCos = 0, stepSin = 0;
    std::int64_t rowU = 0, rowV = 0, u = 0, v = 0;

    bool Setup(const C_Image* image, const C_Image* mask, const C_GradientState& state, int startX,
               int startY, int regionWidth, int regionHeight) {
        if (image == nullptr || !image->IsValid())
            return false;
        pattern = image;
        image->GetSize(width, height);
        int mw = 0, mh = 0;
        // The pattern mask is read with the pattern's own texel coordinates, so one of another
        // size is dropped instead of being scaled or read out of bounds.
        if (Valid8(mask)) {
            mask->GetSize(mw, mh);
            patternMask = mw == width && mh == height ? mask : nullptr;
        }
        // The step is the inverse of the scale: a scale of 2 at angle 0 gives 128, half a texel
        // per pixel, so the pattern appears twice as large. A scale of 0 or less counts as 1,
        // which avoids dividing by zero. The angle is in radians, as std::cos expects.
        const double s = 256.0 / (state.patternScale > 0 ? state.patternScale : 1.0);
        stepCos = static_cast<int>(s * std::cos(state.patternAngle));
        stepSin = static_cast<int>(s * std::sin(state.patternAngle));
        // The start is measured from half the region's size, so the pattern turns and scales about
        // that point, where u and v are 0. A start of 0 in a region 100 wide gives dx = -50. The
        // products are 64-bit so that wide images with large steps do not overflow.
        const std::int64_t dx = startX - regionWidth / 2;
        const std::int64_t dy = startY - regionHeight / 2;
        rowU = dx * stepCos - dy * stepSin;
        rowV = dx * stepSin + dy * stepCos;
        return true;
    }
    void StartRow() {
        u = rowU;
        v = rowV;
        // One row down is the column step turned by 90 degrees: u loses the sine and v gains the
        // cosine. The row start is kept apart from u and v, so what happens within a row does not
        // affect the next one.
        rowU -= stepSin;
        rowV += stepCos;
    }
    // The texel of the current pixel, then one pixel on.
    void Texel(int& tx, int& ty) {
        // The shift rounds towards minus infinity, which keeps texels even across the origin: u =
        // -128 gives -1 and then the last column, whereas a division by 256 would give 0 on both
        // sides of the origin and double that texel.
        tx = static_cast<int>((u >> 8) % width);
        ty = static_cast<int>((v >> 8) % height);
        if (tx < 0)
            tx += width;
        if (ty < 0)
            ty += height;
        u += stepCos;
        v += stepSin;
    }
    // Results are in blue, green, red order, whether they come from a 24-bit pixel or through the
    // pattern's palette.
    void Color(int tx, int ty, BYTE* bgr) const {
        const BYTE* q = pattern->GetPixelAddress(tx, ty);
        if (pattern->Is24Bit()) {
            bgr[0] = q[0];
            bgr[1] = q[1];
            bgr[2] = q[2];
        } else {
            const RGBQUAD& e = pattern->GetPalette()[*q];
            bgr[0] = e.rgbBlue;
            bgr[1] = e.rgbGreen;
            bgr[2] = e.rgbRed;
        }
    }
};

// Brightness index of kind 9: the destination's grey folded by the repeats, reversed.
inline int BrightnessIndex(const BYTE* pixel, bool is24, int repeats) {
    // Three channels are averaged without weights, and a one-byte pixel is taken as it stands.
    // With 3 repeats a value of 200 is looked up as 600 on a ramp of 768.
    const int b = is24 ? DivideBy3(pixel[0] + pixel[1] + pixel[2]) : pixel[0];
    return 255 - GradientRampMirrored(static_cast<std::int64_t>(b) * repeats,
                                      static_cast<std::int64_t>(repeats) * 256);
}

// Contour index: one repeat runs from the edge to entry 255 at the deepest point.
inline int ContourIndex(int distance, int maxDistance, int repeats) {
    const std::int64_t scale = static_cast<std::int64_t>(repeats) * 256;
    // Adding half of maxDistance rounds to the nearest step. With maxDistance 10 and 2 repeats the
    // scale is 512, so distance 3 gives (5 + 1536) / 10 = 154. maxDistance must be at least 1;
    // callers raise it to that.
    return GradientRampMirrored((maxDistance / 2 + static_cast<std::int64_t>(distance) * scale) / maxDistance,
                                scale);
}

// A distance of the map truncated to an integer.
inline int DistanceAt(const PixelBuffer& map, int x, int y) {
    float d;
    // The map hands out byte addresses, so the float is copied out instead of read through a cast
    // pointer, which could break alignment and aliasing rules. Truncation turns a distance below 1
    // into 0, which callers treat as not painted.
    std::memcpy(&d, map.GetPixelAddress(x, y), sizeof d);
    return static_cast<int>(d);
}

// What a colour source gives for one pixel.
struct PixelColor {
    // The two factors stay separate because they end in different places: coverage weights the
    // colour, while the limit can reject a pixel and caps the alpha that is written.
    BYTE bgr[3];
    int coverageFactor;  // 255, or the gradient's opacity entry (multiplies the coverage)
    int limitFactor;     // 255, or the pattern mask's byte (multiplies the limit)
};

}  // namespace

namespace fill_style_detail {

// Steps 5 to 8 of the painter over a region, rows from the top. source(x, y,
// pixel, color) fills color and returns false to skip the pixel.
template <class Source>
void PaintRegion(C_Image& target, const FillStylePass& pass, const CRect& region, Source&& source) {
    // The region must already lie inside the target, since pixel addresses are stepped along each
    // row without a bounds check. Both callers intersect it with the image's rectangle first.
    const bool is24 = target.Is24Bit();
    const bool palette = !is24 && !target.IsGrey();
    const int bpp = is24 ? 3 : 1;
    CRect clipRect;
    if (Valid8(pass.clipMask)) {
        clipRect = pass.clipMask->GetRect();
        clipRect.OffsetRect(pass.clipX, pass.clipY);
    }
    const bool useLimit = (pass.flags & 4) != 0;
    // The alpha image is addressed with the target's own coordinates, so it is used only at the
    // same size. The base image must match in format too, because its pixels are read as if they
    // were the target's.
    const bool haveAlpha = Valid8(pass.alphaImage) && pass.alphaImage->IsSameSize(target);
    const bool haveBase = pass.limitImage != nullptr && pass.baseImage != nullptr &&
                          pass.baseImage->IsValid() && pass.baseImage->IsSameSizeAndFormat(target);
    for (int y = region.top; y < region.bottom; ++y) {
        BYTE* pixel = target.GetPixelAddress(region.left, y);
        for (int x = region.left; x < region.right; ++x, pixel += bpp) {
            // Both factors start at 255, the neutral value, so a source that sets nothing but the
            // colour leaves coverage and limit as they are.
            PixelColor color{{0, 0, 0}, 255, 255};
            // The source walks every pixel so that stepped coordinates stay in step.
            const bool paint = source(x, y, pixel, color);
            int coverage = pass.mask ? Multiply(pass.strength, ByteAt(pass.mask, x, y)) : pass.strength;
            if (!paint || coverage == 0)
                continue;
            // An empty clipRect normally means there is no clip mask. This test catches the other
            // case, a clip mask that was passed but has no usable area, and paints nothing instead
            // of painting unclipped.
            if (pass.clipMask && clipRect.IsRectEmpty())
                continue;
            if (!clipRect.IsRectEmpty() && !clipRect.PtInRect(POINT{x, y}))
                continue;
            int limit = 255;
            // Bit 4 of the flags switches on both the limit image and the second mask. The smaller
            // of the two wins, they are not multiplied, and a pixel outside the second mask reads
            // 0 and is skipped below.
            if (useLimit) {
                limit = Valid8(pass.limitImage) ? ByteAt(pass.limitImage, x, y) : 255;
                if (Valid8(pass.secondMask))
                    limit = std::min(limit, ByteAt(pass.secondMask, x - pass.secondX, y - pass.secondY));
            }
            if (!clipRect.IsRectEmpty())
                limit = Multiply(limit, ByteAt(pass.clipMask, x - pass.clipX, y - pass.clipY));
            if (Valid8(pass.opacityTexture))
                limit = Multiply(limit, TiledByte(pass.opacityTexture, x, y));
            limit = Multiply(limit, color.limitFactor);
            if (limit == 0)
                continue;
            // The gradient's opacity scales coverage after the limit is known, so a fully
            // transparent stop ends here before any target state is touched. The coverage is
            // therefore at least 1 below, which keeps the alpha division from having a zero
            // divisor.
            coverage = Multiply(color.coverageFactor, coverage);
            if (coverage == 0)
                continue;
            // The paint function's operands; without a base image the target pixel stands in.
            std::copy_n(color.bgr, 3, target.m_paintColor);
            target.m_existingPixel = haveBase ? pass.baseImage->GetPixelAddress(x, y) : pixel;
            target.m_secondPixel = pixel;
            target.m_sourcePixel = pixel;
            target.m_coverageOpacity = static_cast<BYTE>(coverage);
            const BYTE* result = color.bgr;
            // Without a paint function the source colour is used unchanged. The operands above are
            // members of the target, so two regions of one image must not be painted at the same
            // time.
            if (target.m_paintFunction) {
                (target.*target.m_paintFunction)();
                result = target.m_result;
            }
            if (haveAlpha) {
                BYTE* alpha = pass.alphaImage->GetPixelAddress(x, y);
                const int old = *alpha;
                // Palette indices cannot be averaged, so the pixel is either replaced, from a
                // coverage of 128 up, or left alone with its coverage set to 0.
                if (palette) {
                    if (coverage >= 128)
                        *pixel = result[0];
                    else
                        coverage = 0;
                } else {
                    // The new colour and the old pixel are weighted by coverage and old alpha. A
                    // result of 200 at coverage 100 over a pixel of 100 with alpha 100 gives
                    // (20000 + 10000) / 200 = 150. Where the old alpha is 0 the new colour is
                    // taken whole.
                    for (int k = 0; k < bpp; ++k)
                        pixel[k] =
                            static_cast<BYTE>((result[k] * coverage + pixel[k] * old) / (old + coverage));
                }
                *alpha = static_cast<BYTE>(std::min(coverage, limit));
            } else if (!is24 && !palette) {
                *pixel = Multiply(coverage, result[0]);
            }
        }
    }
}

}  // namespace fill_style_detail

using fill_style_detail::PaintRegion;

// Returns 0 only when copying the contour mask or building its distance map fails. An invalid
// image, an empty region or a contour without a mask all return 1, so 1 does not mean that pixels
// changed.
int C_Image::PaintFillStyle(int blendMode, int strength, const C_Image* mask, const C_Image* opacityTexture,
                            const C_Image* patternImage, const C_Image* patternMask, int opacity,
                            C_FillStyle& style, C_GradientStops* colorStops, C_GradientStops* opacityStops,
                            bool useBackground, const C_Image* baseImage, const C_Image* limitImage,
                            int flags, const C_Image* clipMask, int clipX, int clipY, C_Image* alphaImage,
                            const C_Image* secondMask, int secondX, int secondY, int areaMode) {
    if (!IsValid())
        return 1;
    FillStylePass pass;
    pass.strength = std::clamp(strength, 0, 255);
    pass.mask = Valid8(mask) ? mask : nullptr;
    pass.opacityTexture = opacityTexture;
    pass.patternImage = patternImage;
    pass.patternMask = patternMask;
    pass.style = &style;
    pass.useBackground = useBackground;
    pass.baseImage = baseImage;
    pass.limitImage = limitImage;
    pass.flags = flags;
    pass.clipMask = Valid8(clipMask) ? clipMask : nullptr;
    pass.clipX = clipX;
    pass.clipY = clipY;
    pass.alphaImage = alphaImage;
    pass.secondMask = secondMask;
    pass.secondX = secondX;
    pass.secondY = secondY;
    pass.areaMode = areaMode;

    // The painted region: the mask's non-zero bytes, cut to the clip mask.
    CRect region = GetRect();
    // Limiting the loop to the mask's bounds saves work, and an empty mask or one that misses the
    // image ends the call here with nothing painted.
    if (pass.mask != nullptr) {
        CRect bounds;
        if (!pass.mask->GetMaskBounds(bounds) || !region.IntersectRect(region, bounds))
            return 1;
    }
    CRect clipRect;
    if (pass.clipMask != nullptr) {
        clipRect = pass.clipMask->GetRect();
        clipRect.OffsetRect(clipX, clipY);
        if (!region.IntersectRect(region, clipRect))
            return 1;
    }

    if (style.kind == kFillContourGradient) {
        // Contour: distances inside the mask, cut to the clip mask first.
        C_Image cut;
        const C_Image* contourMask = pass.mask;
        if (contourMask == nullptr)
            return 1;
        // The clip goes into a copy because the caller's mask is const. Distances are then
        // measured from the clipped edge, so the contour follows the visible shape and not the
        // part cut away.
        if (pass.clipMask != nullptr) {
            if (!cut.Copy(contourMask))
                return 0;
            cut.IntersectMaskClearOutside(*pass.clipMask, clipX, clipY);
            contourMask = &cut;
        }
        PixelBuffer distances;
        RECT mapRect{};
        int maxDistance = 1;
        int count = 0;
        if (!contourMask->ComputeInnerDistanceMap(distances, mapRect, maxDistance, count))
            return 0;
        if (count == 0 || !distances.IsValid())
            return 1;
        // The tables are stored in the image's gradient state, which PaintStyleRegion reads, so
        // they must be built before that call.
        BuildGradientTables(colorStops, opacityStops, m_gradientState.colorTable,
                            m_gradientState.opacityTable, GetValidDrawingColor(0), GetValidDrawingColor(1),
                            style.keepOrder, style.useOpacityStops);
        SetBlendMode(blendMode, opacity);
        PaintStyleRegion(pass, distances, maxDistance, mapRect);
        return 1;
    }

    // The area gradient positions are measured in.
    CRect area = region;
    if (areaMode == 0)
        area = GetRect();
    else if (areaMode == 1 && pass.clipMask != nullptr)
        area = clipRect;
    C_GradientState& state = m_gradientState;
    state.Setup(style, area, this, false);

    FillKind kind = style.kind;
    // A missing pattern also changes the caller's record to the plain colour, as style is a
    // reference. The texture kind below falls back in the local variable alone and leaves the
    // record as it was.
    if (kind == kFillPattern && (patternImage == nullptr || !patternImage->IsValid())) {
        kind = kFillColor;
        style.kind = kFillColor;
    }
    PatternWalk walk;
    if (kind == kFillPattern || kind == kFillTexture) {
        if (!walk.Setup(patternImage, patternMask, state, region.left - area.left, region.top - area.top,
                        region.Width(), region.Height()))
            kind = kFillColor;  // a texture kind without its image: the plain colour
    }
    BYTE plain[3] = {0, 0, 0};
    const bool is24 = Is24Bit();
    if (kind == kFillColor) {
        // An 8-bit target gets the drawing colour's index in the first byte instead of three
        // colour channels, and the other two stay 0.
        const int which = useBackground ? 1 : 0;
        if (is24)
            ColorRefToBgr(plain, GetValidDrawingColor(which));
        else
            plain[0] = GetDrawingIndex(which);
    } else if (kind >= kFillLinearGradient) {
        BuildGradientTables(colorStops, opacityStops, state.colorTable, state.opacityTable,
                            GetValidDrawingColor(0), GetValidDrawingColor(1), style.keepOrder,
                            style.useOpacityStops);
    }
    SetBlendMode(blendMode, opacity);
    const GradientShapeFunction shape = m_gradientShape;
    const int repeats = std::max(style.repeats, 1);
    // Starting one row above the region makes the first pixel count as a new row, so StartRow runs
    // before the first Texel. This relies on PaintRegion calling the source for each pixel, row by
    // row, even for those it then skips.
    int currentRow = region.top - 1;

    PaintRegion(*this, pass, region, [&](int x, int y, const BYTE* pixel, PixelColor& color) {
        if (y != currentRow) {
            currentRow = y;
            if (kind == kFillPattern || kind == kFillTexture)
                walk.StartRow();
        }
        if (kind == kFillColor) {
            std::copy_n(plain, 3, color.bgr);
            return true;
        }
        if (kind == kFillPattern || kind == kFillTexture) {
            int tx = 0, ty = 0;
            walk.Texel(tx, ty);
            walk.Color(tx, ty, color.bgr);
            if (walk.patternMask)
                color.limitFactor = *walk.patternMask->GetPixelAddress(tx, ty);
            return true;
        }
        int index;
        if (kind >= kFillLinearGradient && kind <= kFillRadialGradient && shape != nullptr) {
            state.x = x - area.left;
            state.y = y - area.top;
            index = shape(state);
        } else {
            // Kind 9, and any kind without a shape, maps the destination's brightness.
            index = BrightnessIndex(pixel, is24, repeats);
        }
        // The colour table holds three bytes per entry and the opacity table one, both under the
        // same index: entry 10 takes its colour from bytes 30 to 32.
        std::copy_n(state.colorTable + index * 3, 3, color.bgr);
        color.coverageFactor = state.opacityTable[index];
        return true;
    });
    return 1;
}

// Paints from the tables already in m_gradientState and does not build them, so the caller must
// have filled them for this style.
void C_Image::PaintStyleRegion(const FillStylePass& pass, const PixelBuffer& distances, int maxDistance,
                               const RECT& mapRect) {
    if (!IsValid() || !distances.IsValid() || pass.style == nullptr)
        return;
    // mapRect is the mask's bounding box; the map adds a frame of one pixel around it.
    CRect region(mapRect.left, mapRect.top, mapRect.left + mapRect.right, mapRect.top + mapRect.bottom);
    if (!region.IntersectRect(region, GetRect()))
        return;
    const int maxD = std::max(static_cast<int>(maxDistance), 1);
    const int repeats = std::max(pass.style->repeats, 1);
    const C_GradientState& state = m_gradientState;
    PaintRegion(*this, pass, region, [&](int x, int y, const BYTE*, PixelColor& color) {
        // The added 1 steps over the map's frame, so the pixel at mapRect.left reads map column 1.
        // The offset stays tied to mapRect even when the region was cut at the image's edge.
        const int d = DistanceAt(distances, x - mapRect.left + 1, y - mapRect.top + 1);
        if (d == 0)
            return false;
        const int index = ContourIndex(d, maxD, repeats);
        std::copy_n(state.colorTable + index * 3, 3, color.bgr);
        color.coverageFactor = state.opacityTable[index];
        return true;
    });
}

// Writes the colours straight into the image without blending and leaves the resulting coverage in
// the mask, for the caller to composite with. Where the mask or the distance is 0, neither image
// nor mask is changed.
void C_Image::PaintStyleRegionThroughMask(C_Image& mask, const C_Image* opacityTexture,
                                          const BYTE* colorTable, const BYTE* opacityTable, int repeats,
                                          const PixelBuffer& distances, int maxDistance,
                                          const RECT& mapRect) {
    if (!IsValid() || !distances.IsValid() || !IsSameSize(mask))
        return;
    CRect region(mapRect.left, mapRect.top, mapRect.left + mapRect.right, mapRect.top + mapRect.bottom);
    if (!region.IntersectRect(region, GetRect()))
        return;
    const int maxD = std::max(static_cast<int>(maxDistance), 1);
    repeats = std::max(repeats, 1);
    const bool is24 = Is24Bit();
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            BYTE* m = mask.GetPixelAddress(x, y);
            const int d = DistanceAt(distances, x - mapRect.left + 1, y - mapRect.top + 1);
            if (*m == 0 || d == 0)
                continue;
            int coverage = *m;
            if (Valid8(opacityTexture))
                coverage = Multiply(coverage, TiledByte(opacityTexture, x, y));
            const int index = ContourIndex(d, maxD, repeats);
            const BYTE* c = colorTable + index * 3;
            BYTE* p = GetPixelAddress(x, y);
            // An 8-bit image stores the palette entry nearest to the gradient colour. The table is
            // in blue, green, red order, hence the reversed arguments.
            if (is24)
                std::copy_n(c, 3, p);
            else
                *p = FindNearestIndex(RGB(c[2], c[1], c[0]), 0);
            *m = Multiply(opacityTable[index], coverage);
        }
    }
}

namespace {

// Per-row reads of an 8-bit image tiled from the origin (the opacity texture).
struct TiledRows {
    // Stays null when the source is missing or not 8-bit, and Row may be called only when it is
    // set. Row also expects y to be 0 or more, since it does not correct a negative remainder.
    const C_Image* image = nullptr;
    int width = 0, height = 0;

    explicit TiledRows(const C_Image* source) {
        if (Valid8(source)) {
            image = source;
            source->GetSize(width, height);
        }
    }
    const BYTE* Row(int y) const { return image->GetPixelAddress(0, y % height); }
};

}  // namespace

bool PaintFillStyleThroughMask(C_Image& image, C_Image& mask, const C_Image* mask2, int opacity,
                               COLORREF colorA, COLORREF colorB, C_GradientStops* colorStops,
                               C_GradientStops* opacityStops, C_FillStyle& style, const C_Image* patternImage,
                               const C_Image* patternMask, const C_Image* opacityTexture) {
    if (!image.IsValid() || !Valid8(&mask) || !image.IsSameSize(mask))
        return false;
    // Each pixel is painted and composited in one pass: the colour, the
    // coverage it leaves in the mask, then the blend into the image as a
    // cleared copy of the image laid back through the mask (and mask2) would
    // give. Outside the mask's bounds the coverage is 0 and nothing changes.
    const bool is24 = image.Is24Bit();
    // The state is a local one, so the image's own gradient state is left alone and each band
    // below can take its own copy.
    C_GradientState state;
    BuildGradientTables(colorStops, opacityStops, state.colorTable, state.opacityTable, colorA, colorB,
                        style.keepOrder, style.useOpacityStops);
    const bool contour = style.kind == kFillContourGradient;
    PixelBuffer distances;
    RECT mapRect{};
    int maxDistance = 1;
    if (contour) {
        int count = 0;
        // The distance map has to be finished before the loop starts, because the loop overwrites
        // the mask bytes it is computed from.
        if (!mask.ComputeInnerDistanceMap(distances, mapRect, maxDistance, count) || count == 0 ||
            !distances.IsValid())
            return false;
    }
    CRect box;
    if (!mask.GetMaskBounds(box) || !box.IntersectRect(box, image.GetRect()))
        return true;

    // The contour paints inside the distance map only (it has a frame of one pixel).
    CRect contourRect(mapRect.left, mapRect.top, mapRect.left + mapRect.right, mapRect.top + mapRect.bottom);
    const int maxD = std::max(maxDistance, 1);
    FillKind kind = style.kind;
    PatternWalk walk;
    std::vector<const BYTE*> patternRows, patternMaskRows;
    GradientShapeFunction shape = nullptr;
    if (!contour) {
        state.Setup(style, box, nullptr, false);
        shape = GetGradientShape(style.kind);
        // Without a usable image both kinds fall back to colorA, and the caller's style is not
        // changed. The start of 0, 0 puts the pattern's origin at the centre of the box.
        if ((kind == kFillPattern || kind == kFillTexture) &&
            !walk.Setup(patternImage, patternMask, state, 0, 0, box.Width(), box.Height()))
            kind = kFillColor;
        if (kind == kFillPattern || kind == kFillTexture) {
            // Row addresses are gathered once, so the inner loop can index a texel directly
            // instead of calling GetPixelAddress for each pixel.
            for (int y = 0; y < walk.height; ++y) {
                patternRows.push_back(walk.pattern->GetPixelAddress(0, y));
                if (walk.patternMask)
                    patternMaskRows.push_back(walk.patternMask->GetPixelAddress(0, y));
            }
        }
    }
    const bool patterned = kind == kFillPattern || kind == kFillTexture;
    const bool pattern24 = patterned && walk.pattern->Is24Bit();
    const RGBQUAD* patternPalette = patterned ? walk.pattern->GetPalette() : nullptr;
    BYTE plain[3];
    ColorRefToBgr(plain, colorA);
    const int repeats = std::max(style.repeats, 1);
    const TiledRows texture(opacityTexture);
    // A second mask of another size is ignored, not treated as empty, so the painting then goes
    // through the first mask alone.
    const C_Image* second = Valid8(mask2) && mask2->IsSameSize(mask) ? mask2 : nullptr;
    // 24-bit images blend at the opacity (none at 0 or less); 8-bit ones blend
    // the palette indices with the opacity folded into the coverage.
    const bool blend = !is24 || opacity > 0;
    const int weightOpacity = std::clamp(opacity, 0, 255);
    const int bpp = is24 ? 3 : 1;
    const bool shaped = kind >= kFillLinearGradient && kind <= kFillRadialGradient && shape != nullptr;

    // Aims at about 16384 pixels per band so that small fills are not split needlessly: a box 1000
    // wide gives 16 rows, and one wider than 16384 gives 1. The box is not empty here, so its
    // width is at least 1.
    const int minBand = std::max(1, 16384 / box.Width());
    ParallelRows(box.Height(), minBand, [&](int begin, int end) {
        C_GradientState bandState = state;  // the sample position is per band
        PatternWalk bandWalk = walk;
        // Jumps to the band's first row, with the same result as calling StartRow that many times,
        // so the pattern joins up where bands meet.
        bandWalk.rowU -= static_cast<std::int64_t>(begin) * walk.stepSin;
        bandWalk.rowV += static_cast<std::int64_t>(begin) * walk.stepCos;
        // Palette look-ups are slow and neighbours mostly share a colour.
        bool haveLast = false;
        COLORREF lastColor = 0;
        BYTE lastIndex = 0;
        for (int row = begin; row < end; ++row) {
            const int y = box.top + row;
            BYTE* m = mask.GetPixelAddress(box.left, y);
            BYTE* d = image.GetPixelAddress(box.left, y);
            const BYTE* m2 = second ? second->GetPixelAddress(box.left, y) : nullptr;
            const BYTE* textureRow = texture.image ? texture.Row(y) : nullptr;
            // The max avoids a remainder by zero when there is no texture. The column then wraps
            // by comparison, which spares a division per pixel.
            int textureX = box.left % std::max(texture.width, 1);
            const BYTE* distanceRow = nullptr;
            int distanceStep = 0;
            int contourLeft = 0, contourRight = 0;
            if (contour) {
                if (y >= contourRect.top && y < contourRect.bottom) {
                    distanceRow = distances.GetPixelAddress(0, y - mapRect.top + 1);
                    distanceStep = distances.GetBytesPerPixel();
                    contourLeft = std::max<int>(contourRect.left, box.left);
                    contourRight = std::min<int>(contourRect.right, box.right);
                }
            } else {
                if (patterned)
                    bandWalk.StartRow();
                bandState.y = row;
            }
            for (int x = box.left; x < box.right; ++x, ++m, d += bpp, m2 = m2 ? m2 + 1 : nullptr) {
                // The texel is taken and the column moved on before the mask test, so pixels
                // skipped below do not shift the texture.
                const BYTE* texel = textureRow ? textureRow + textureX : nullptr;
                if (textureRow && ++textureX == texture.width)
                    textureX = 0;
                // Texel is not called for a skipped pixel, so the walk is advanced by hand to keep
                // the pattern in place.
                if (*m == 0) {
                    if (patterned) {
                        bandWalk.u += bandWalk.stepCos;
                        bandWalk.v += bandWalk.stepSin;
                    }
                    continue;
                }
                int coverage = *m;
                BYTE bgr[3] = {0, 0, 0};  // the cleared copy where nothing is painted
                bool painted = true;
                if (contour) {
                    int distance = 0;
                    // Outside the map's rectangle the distance stays 0, and such a pixel is
                    // handled as unpainted instead of being read from beyond the map.
                    if (distanceRow && x >= contourLeft && x < contourRight) {
                        float f;
                        std::memcpy(&f, distanceRow + (x - mapRect.left + 1) * distanceStep, sizeof f);
                        distance = static_cast<int>(f);
                    }
                    if (distance == 0) {
                        painted = false;
                    } else {
                        if (texel)
                            coverage = Multiply(coverage, *texel);
                        const int index = ContourIndex(distance, maxD, repeats);
                        std::copy_n(bandState.colorTable + index * 3, 3, bgr);
                        coverage = Multiply(bandState.opacityTable[index], coverage);
                    }
                } else {
                    if (texel)
                        coverage = Multiply(coverage, *texel);
                    if (kind == kFillColor) {
                        std::copy_n(plain, 3, bgr);
                    } else if (patterned) {
                        int tx = 0, ty = 0;
                        bandWalk.Texel(tx, ty);
                        if (pattern24) {
                            std::copy_n(patternRows[ty] + tx * 3, 3, bgr);
                        } else {
                            const RGBQUAD& e = patternPalette[patternRows[ty][tx]];
                            bgr[0] = e.rgbBlue;
                            bgr[1] = e.rgbGreen;
                            bgr[2] = e.rgbRed;
                        }
                        // Here the pattern mask reduces the coverage itself, as this routine has
                        // no separate limit.
                        if (!patternMaskRows.empty())
                            coverage = Multiply(coverage, patternMaskRows[ty][tx]);
                    } else {
                        int index;
                        if (shaped) {
                            bandState.x = x - box.left;
                            index = shape(bandState);
                        } else {
                            // Brightness of the image as it was before this pixel is painted.
                            index = BrightnessIndex(d, is24, repeats);
                        }
                        std::copy_n(bandState.colorTable + index * 3, 3, bgr);
                        coverage = Multiply(bandState.opacityTable[index], coverage);
                    }
                }
                // An unpainted contour pixel keeps its mask byte, so the blend below still lays
                // the cleared copy's black, or index 0, over the image. The local coverage of 0 is
                // what selects that index for 8-bit images.
                if (painted)
                    *m = static_cast<BYTE>(coverage);
                else
                    coverage = 0;
                // The mask is already updated at this point, so callers get the coverages even
                // when the opacity rules out any blending.
                if (!blend)
                    continue;
                const int through = m2 ? Multiply(*m, *m2) : *m;
                if (through == 0)
                    continue;
                if (is24) {
                    // Mask and opacity combine into one weight: 128 and 128 give (16384 + 128) /
                    // 255 = 64. A channel of 200 over 100 then becomes (12800 + 19100) / 255 =
                    // 125. Full mask and full opacity give 255, which replaces the pixel exactly.
                    const int w = (through * weightOpacity + 128) / 255;
                    for (int c = 0; c < 3; ++c)
                        d[c] = static_cast<BYTE>((bgr[c] * w + d[c] * (255 - w)) / 255);
                } else {
                    BYTE index = 0;
                    if (coverage != 0) {
                        const COLORREF color = RGB(bgr[2], bgr[1], bgr[0]);
                        if (!haveLast || color != lastColor) {
                            haveLast = true;
                            lastColor = color;
                            lastIndex = image.FindNearestIndex(color, 0);
                        }
                        index = lastIndex;
                    }
                    *d = BlendChannel(*d, index, Multiply(through, weightOpacity));
                }
            }
        }
    });
    return true;
}

// The style is taken by value, so the substitutions made below for display do not reach the
// caller's record.
void PaintFillStylePreview(C_Image& target, C_FillStyle style, COLORREF solid, COLORREF foreground,
                           COLORREF background, const C_Image* pattern, C_GradientStops* colorStops,
                           C_GradientStops* opacityStops) {
    if (!target.IsValid())
        return;
    if (style.kind == kFillColor) {
        target.FillColor(solid);
        return;
    }
    // The background goes down first, so a missing pattern or an 8-bit target still shows a
    // defined colour.
    target.FillColor(background);
    if (style.kind == kFillPattern) {
        int width = 0;
        int height = 0;
        target.GetSize(width, height);
        if (pattern != nullptr && pattern->IsValid() && target.Is24Bit())
            target.TileFill(0, 0, 0, 0, width, height, *pattern, nullptr);
        return;
    }
    // The target has just been filled with one colour, so a brightness gradient would give a
    // single flat tone. A linear gradient at angle 0 with one repeat shows the stops instead.
    if (style.kind == kFillBrightnessGradient) {
        style.kind = kFillLinearGradient;
        style.gradientKind = kFillLinearGradient;
        style.angle = 0;
        style.repeats = 1;
    } else if (style.kind == kFillContourGradient) {
        // A contour needs a mask to measure distances in, and none is passed here. A rectangle
        // gradient centred at 50 percent also runs between the edges and the middle, so it stands
        // in; the style's repeats are kept.
        style.kind = kFillRectangleGradient;
        style.centreXPercent = 50;
        style.centreYPercent = 50;
    }
    target.SetForegroundColor(foreground);
    target.SetBackgroundColor(background);
    target.FillGradientThroughMask(nullptr, style, colorStops, opacityStops);
}
