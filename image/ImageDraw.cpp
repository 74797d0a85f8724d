// Rectangle fills, masked fills, guide lines, pattern tiles and masked
// restores drawn straight into an image.
#include <algorithm>

#include "image/Image.h"
#include "image/ImageCompose.h"
#include "image/MaskRuns.h"
#include "image/PixelBlend.h"

using pixel_blend::Multiply;

namespace {

// (x, y, x + width, y + height) with -1 meaning the image's own, cut to the image.
CRect ImageRectFrom(const C_Image& image, int x, int y, int width, int height) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    if (width == -1)
        width = w;
    if (height == -1)
        height = h;
    // The -1 extent is the full size, not the rest after x: with an image 100 wide and x = 30 this
    // spans 30 to 130, and the intersection cuts it to 30 to 100.
    CRect rect(x, y, x + width, y + height);
    CRect clipped;
    if (!clipped.IntersectRect(rect, CRect(0, 0, w, h)))
        return CRect();
    return clipped;
}

// Mask byte weighting of one pixel: 0 leaves it, 255 writes the colour.
inline void WeighRgb(BYTE* pixel, const BYTE* color, int m) {
    // The two end weights skip the blend, so a full weight stores the exact colour and a zero
    // weight leaves the bytes untouched.
    if (m == 255) {
        pixel[0] = color[0];
        pixel[1] = color[1];
        pixel[2] = color[2];
    } else if (m != 0) {
        BlendPixelBgr(pixel, pixel, color, m);
    }
}

// One-byte counterpart of WeighRgb, for grey levels. It must not be used on palette indices,
// because a value between two indices is not a colour between them.
inline void WeighGrey(BYTE* pixel, int value, int m) {
    if (m == 255)
        *pixel = static_cast<BYTE>(value);
    else if (m != 0)
        *pixel = BlendChannel(*pixel, value, m);
}

}  // namespace

// Takes edges, unlike ImageRectFrom, which takes a width and height: -1 for right or bottom means
// the image's own edge. The result is emptied first, so an invalid image or a rectangle wholly
// outside leaves 0, 0, 0, 0.
void C_Image::ClipToImage(int left, int top, int right, int bottom, RECT& rectOut) const {
    rectOut = RECT{0, 0, 0, 0};
    if (!IsValid())
        return;
    int w = 0, h = 0;
    GetSize(w, h);
    if (right == -1)
        right = w;
    if (bottom == -1)
        bottom = h;
    CRect clipped;
    if (clipped.IntersectRect(CRect(left, top, right, bottom), CRect(0, 0, w, h)))
        rectOut = clipped;
}

// Works on 24-bit images only and returns 1 when pixels were written, 0 when the format is wrong
// or nothing of the rectangle lies inside.
int C_Image::FillRectRgb(COLORREF color, int x, int y, int width, int height) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const CRect r = ImageRectFrom(*this, x, y, width, height);
    if (r.IsRectEmpty())
        return 0;
    BYTE bgr[3];
    // COLORREF holds red in its low byte while the pixels are stored blue first, hence the
    // reordering once before the loops.
    ColorRefToBgr(bgr, color);
    for (int row = r.top; row < r.bottom; ++row) {
        // The address is asked for anew on each row, so the loop depends on neither row padding
        // nor the direction in which rows are stored.
        BYTE* p = GetPixelAddress(r.left, row);
        for (int column = r.left; column < r.right; ++column, p += 3) {
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
        }
    }
    return 1;
}

// Counterpart for one byte per pixel, grey or palette alike. Only the low eight bits of the value
// are stored.
int C_Image::FillRectIndex(int value, int x, int y, int width, int height) {
    if (!IsValid() || Is24Bit())
        return 0;
    const CRect r = ImageRectFrom(*this, x, y, width, height);
    if (r.IsRectEmpty())
        return 0;
    for (int row = r.top; row < r.bottom; ++row)
        std::fill_n(GetPixelAddress(r.left, row), r.Width(), static_cast<BYTE>(value));
    return 1;
}

// The same selector is resolved to a colour for 24-bit images and to a byte for the others, so
// callers need not know the format.
int C_Image::FillRectWithColor(int which, int x, int y, int width, int height) {
    if (!IsValid())
        return 0;
    if (Is24Bit())
        return FillRectRgb(GetDrawingColor(which), x, y, width, height);
    return FillRectIndex(GetDrawingIndex(which), x, y, width, height);
}

// Both rectangles are given by their edges and are clipped to their own image here; the
// format-specific methods then bring them together through maskOffset.
void C_Image::FillRectMasked(int selector, const C_Image* mask, int which, int x, int y, int right,
                             int bottom, int maskX, int maskY, int maskRight, int maskBottom,
                             POINT maskOffset) {
    if (!IsValid())
        return;
    RECT rect, maskRect{0, 0, 0, 0};
    ClipToImage(x, y, right, bottom, rect);
    // Without a mask the rectangle stays empty, which does no harm: both methods below fill the
    // whole of rect before they look at it.
    if (mask != nullptr)
        mask->ClipToImage(maskX, maskY, maskRight, maskBottom, maskRect);
    if (Is24Bit())
        FillRectMaskedRgb(selector, mask, GetDrawingColor(which), rect, maskRect, maskOffset);
    else
        FillRectMaskedIndex(selector, mask, GetDrawingIndex(which), rect, maskRect, maskOffset);
}

void C_Image::FillRectMaskedRgb(int selector, const C_Image* mask, COLORREF color, const RECT& rect,
                                const RECT& maskRect, POINT maskOffset) {
    if (!IsValid() || !Is24Bit())
        return;
    // A mask that cannot be read as one byte per pixel means an unmasked fill. Rectangles from
    // ClipToImage never have a negative extent, so none is mistaken for the -1 that means full
    // size.
    if (mask == nullptr || !mask->IsValid() || mask->Is24Bit()) {
        FillRectRgb(color, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        return;
    }
    // The offset moves mask coordinates into target coordinates. A mask rectangle from 0 to 50
    // with offset 20 covers 20 to 70; cut by a target rectangle from 0 to 40 it leaves 20 to 40,
    // read from mask columns 0 to 19.
    CRect area(maskRect);
    area.OffsetRect(maskOffset.x, maskOffset.y);
    // Kept inside this image whatever the caller's rectangles say.
    if (!area.IntersectRect(area, CRect(rect)) || !area.IntersectRect(area, GetRect()))
        return;
    // Only the low byte of the selector counts: zero fills where the mask is low, any other value
    // where it is high.
    const bool invert = (selector & 0xFF) == 0;
    BYTE bgr[3];
    ColorRefToBgr(bgr, color);
    const int width = area.Width();
    for (int row = area.top; row < area.bottom; ++row) {
        BYTE* p = GetPixelAddress(area.left, row);
        // Undoes the offset. Since area lies inside the shifted mask rectangle, the reads stay
        // inside that rectangle.
        const BYTE* m = mask->GetPixelAddress(area.left - maskOffset.x, row - maskOffset.y);
        for (int i = 0; i < width;) {
            const int weight = invert ? 255 - m[i] : m[i];
            // The run is measured on the raw mask byte, which is 255 when inverted and 0
            // otherwise, so one call serves both directions.
            if (weight == 0) {
                // Left as it is: a whole run at once.
                i += MaskRunLength(m + i, width - i, m[i]);
                continue;
            }
            WeighRgb(p + 3 * i, bgr, weight);
            ++i;
        }
    }
}

// Grey images are weighted as in FillRectMaskedRgb. Palette images cannot be blended, so there a
// pixel is replaced only when its mask byte equals the low byte of the selector.
void C_Image::FillRectMaskedIndex(int selector, const C_Image* mask, int value, const RECT& rect,
                                  const RECT& maskRect, POINT maskOffset) {
    if (!IsValid() || Is24Bit())
        return;
    if (mask == nullptr || !mask->IsValid() || mask->Is24Bit()) {
        FillRectIndex(value, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        return;
    }
    CRect area(maskRect);
    area.OffsetRect(maskOffset.x, maskOffset.y);
    if (!area.IntersectRect(area, CRect(rect)) || !area.IntersectRect(area, GetRect()))
        return;
    // On a palette image this is the exact byte looked for: selector 255 writes where the mask is
    // 255 and leaves a pixel under 254 alone. On a grey image only zero or non-zero matters.
    const int low = selector & 0xFF;
    const bool grey = IsGrey();
    const int width = area.Width();
    for (int row = area.top; row < area.bottom; ++row) {
        BYTE* p = GetPixelAddress(area.left, row);
        const BYTE* m = mask->GetPixelAddress(area.left - maskOffset.x, row - maskOffset.y);
        for (int i = 0; i < width;) {
            const int weight = low == 0 ? 255 - m[i] : m[i];
            if (grey && weight == 0) {
                // Left as it is: a whole run at once.
                i += MaskRunLength(m + i, width - i, m[i]);
                continue;
            }
            if (grey)
                WeighGrey(p + i, value, weight);
            else if (m[i] == low)
                p[i] = static_cast<BYTE>(value);
            ++i;
        }
    }
}

// Selects by exact equality and never blends, whatever the format. Its rectangles are given by
// width and height, not by edges as in FillRectMasked.
void C_Image::FillWhereMaskEquals(int maskValue, const C_Image* mask, int which, int x, int y, int width,
                                  int height, int maskX, int maskY, int maskWidth, int maskHeight) {
    if (!IsValid())
        return;
    if (Is24Bit())
        FillWhereMaskEqualsRgb(maskValue, mask, GetDrawingColor(which), x, y, width, height, maskX, maskY,
                               maskWidth, maskHeight);
    else
        FillWhereMaskEqualsIndex(maskValue, mask, GetDrawingIndex(which), x, y, width, height, maskX, maskY,
                                 maskWidth, maskHeight);
}

void C_Image::FillWhereMaskEqualsRgb(int maskValue, const C_Image* mask, COLORREF color, int x, int y,
                                     int width, int height, int maskX, int maskY, int maskWidth,
                                     int maskHeight) {
    if (!IsValid() || !Is24Bit())
        return;
    // No mask at all fills the whole rectangle, whereas a 24-bit mask or a failed clip below
    // writes nothing. FillRectMasked differs here, as it fills unmasked for a 24-bit mask.
    if (mask == nullptr) {
        FillRectRgb(color, x, y, width, height);
        return;
    }
    ImageBlit blit;
    if (mask->Is24Bit() || !PrepareImageBlitClipped(*this, *mask, {x, y, width, height},
                                                    {maskX, maskY, maskWidth, maskHeight}, blit))
        return;
    BYTE bgr[3];
    ColorRefToBgr(bgr, color);
    // One width and height serve both images after clipping; target and mask each have their own
    // starting point.
    for (int r = 0; r < blit.height; ++r) {
        BYTE* p = GetPixelAddress(blit.targetX, blit.targetY + r);
        const BYTE* m = mask->GetPixelAddress(blit.sourceX, blit.sourceY + r);
        for (int c = 0; c < blit.width; ++c, p += 3)
            if (m[c] == maskValue) {
                p[0] = bgr[0];
                p[1] = bgr[1];
                p[2] = bgr[2];
            }
    }
}

// Palette and grey images take the same path, because whole bytes are replaced and none are mixed.
void C_Image::FillWhereMaskEqualsIndex(int maskValue, const C_Image* mask, int value, int x, int y, int width,
                                       int height, int maskX, int maskY, int maskWidth, int maskHeight) {
    if (!IsValid() || Is24Bit())
        return;
    if (mask == nullptr) {
        FillRectIndex(value, x, y, width, height);
        return;
    }
    ImageBlit blit;
    if (mask->Is24Bit() || !PrepareImageBlitClipped(*this, *mask, {x, y, width, height},
                                                    {maskX, maskY, maskWidth, maskHeight}, blit))
        return;
    for (int r = 0; r < blit.height; ++r) {
        BYTE* p = GetPixelAddress(blit.targetX, blit.targetY + r);
        const BYTE* m = mask->GetPixelAddress(blit.sourceX, blit.sourceY + r);
        for (int c = 0; c < blit.width; ++c)
            if (m[c] == maskValue)
                p[c] = static_cast<BYTE>(value);
    }
}

// A column outside the image draws nothing, while the ends are pulled inside it and may come in
// either order. The larger end is not drawn: 10 and 5 colour rows 5 to 9, and equal ends draw
// nothing.
void C_Image::DrawVLine(int which, int x, int y1, int y2) {
    if (!IsValid())
        return;
    int w = 0, h = 0;
    GetSize(w, h);
    if (x < 0 || x >= w)
        return;
    y1 = std::clamp(y1, 0, h - 1);
    y2 = std::clamp(y2, 0, h - 1);
    if (y1 > y2)
        std::swap(y1, y2);
    if (Is24Bit()) {
        BYTE bgr[3];
        // For 24-bit images only 1 chooses the background colour; every other value takes the
        // foreground. The 8-bit branch leaves the choice to GetDrawingIndex.
        ColorRefToBgr(bgr, which == 1 ? GetBackgroundRgb() : GetForegroundRgb());
        for (int y = y1; y < y2; ++y) {
            BYTE* p = GetPixelAddress(x, y);
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
        }
    } else {
        const BYTE index = GetDrawingIndex(which);
        for (int y = y1; y < y2; ++y)
            *GetPixelAddress(x, y) = index;
    }
}

// Follows the rules of DrawVLine with the axes exchanged. Pixels of a row lie side by side, so one
// address is enough for the whole line.
void C_Image::DrawHLine(int which, int y, int x1, int x2) {
    if (!IsValid())
        return;
    int w = 0, h = 0;
    GetSize(w, h);
    if (y < 0 || y >= h)
        return;
    x1 = std::clamp(x1, 0, w - 1);
    x2 = std::clamp(x2, 0, w - 1);
    if (x1 > x2)
        std::swap(x1, x2);
    if (Is24Bit()) {
        BYTE bgr[3];
        ColorRefToBgr(bgr, which == 1 ? GetBackgroundRgb() : GetForegroundRgb());
        BYTE* p = GetPixelAddress(x1, y);
        for (int x = x1; x < x2; ++x, p += 3) {
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
        }
    } else {
        // The swap above keeps this count from being negative.
        std::fill_n(GetPixelAddress(x1, y), x2 - x1, GetDrawingIndex(which));
    }
}

// Repeats the pattern over a rectangle, blending by the mask byte when there is a mask and
// overwriting otherwise. The rectangle is in the coordinates in which originX and originY are
// given, and subtracting them yields image pixels.
void C_Image::TileFill(int originX, int originY, int left, int top, int right, int bottom,
                       const C_Image& pattern, const C_Image* mask) {
    // Grey images take grey patterns: their bytes are levels, not colours.
    const bool grey = !Is24Bit() && IsGrey() && !pattern.Is24Bit() && pattern.IsGrey();
    // A 24-bit image takes any valid pattern, a grey one only a grey pattern; palette images are
    // left unchanged.
    if (!IsValid() || !pattern.IsValid() || (!Is24Bit() && !grey))
        return;
    int w = 0, h = 0, pw = 0, ph = 0;
    GetSize(w, h);
    pattern.GetSize(pw, ph);
    // With originX 100 and left 130 filling starts at image column 30; a right edge of 200 then
    // asks for 70 columns, cut to what remains of the image.
    const int startX = std::clamp(left - originX, 0, w);
    const int startY = std::clamp(top - originY, 0, h);
    const int width = std::min(right - left, w - startX);
    const int height = std::min(bottom - top, h - startY);
    if (width <= 0 || height <= 0)
        return;
    if (mask != nullptr) {
        int mw = 0, mh = 0;
        mask->GetSize(mw, mh);
        // The mask is addressed like the target: only read where it has pixels.
        if (!mask->IsValid() || mask->Is24Bit() || mw < startX + width || mh < startY + height)
            mask = nullptr;
    }
    // The remainder keeps the sign of the origin in C++, so it is lifted into 0 to pw - 1: an
    // origin of -3 with a pattern 8 wide gives -3, then 5.
    int firstColumn = originX % pw;
    if (firstColumn < 0)
        firstColumn += pw;
    int patternRow = originY % ph;
    if (patternRow < 0)
        patternRow += ph;
    if (grey) {
        // The pattern row wraps by comparison, going from ph - 1 back to 0, so no division is
        // needed per row; the columns do the same.
        for (int r = 0; r < height; ++r, patternRow = patternRow + 1 == ph ? 0 : patternRow + 1) {
            BYTE* p = GetPixelAddress(startX, startY + r);
            const BYTE* m = mask ? mask->GetPixelAddress(startX, startY + r) : nullptr;
            const BYTE* q = pattern.GetPixelAddress(0, patternRow);
            int column = firstColumn;
            for (int c = 0; c < width; ++c, column = column + 1 == pw ? 0 : column + 1)
                p[c] = m ? BlendChannel(p[c], q[column], m[c]) : q[column];
        }
        return;
    }
    const bool patternIs24 = pattern.Is24Bit();
    // Fetched once, before the loops. It stays null for a 24-bit pattern, whose branch never reads
    // it.
    const RGBQUAD* table = patternIs24 ? nullptr : pattern.GetPalette();
    for (int r = 0; r < height; ++r) {
        BYTE* p = GetPixelAddress(startX, startY + r);
        const BYTE* m = mask ? mask->GetPixelAddress(startX, startY + r) : nullptr;
        int column = firstColumn;
        for (int c = 0; c < width; ++c, p += 3) {
            // Both pattern formats are brought to blue, green, red here, so the masked and plain
            // writes below need only one form.
            BYTE texel[3];
            const BYTE* q = pattern.GetPixelAddress(column, patternRow);
            if (patternIs24) {
                texel[0] = q[0];
                texel[1] = q[1];
                texel[2] = q[2];
            } else {
                texel[0] = table[*q].rgbBlue;
                texel[1] = table[*q].rgbGreen;
                texel[2] = table[*q].rgbRed;
            }
            if (m)
                BlendPixelBgr(p, p, texel, m[c]);
            else {
                p[0] = texel[0];
                p[1] = texel[1];
                p[2] = texel[2];
            }
            if (++column == pw)
                column = 0;
        }
        if (++patternRow == ph)
            patternRow = 0;
    }
}

// Brings back pixels of source except where protectMask holds the present ones: 255 keeps the
// target, 0 takes the source. Equal size and format are required because both images are addressed
// with the same coordinates and byte count.
void C_Image::CopyRectMaskedFrom(const C_Image& source, const C_Image* protectMask, POINT maskOffset,
                                 const RECT& rect) {
    if (!IsValid() || !IsSameSizeAndFormat(source))
        return;
    CRect area;
    if (!area.IntersectRect(CRect(rect), GetRect()))
        return;
    CRect maskArea;
    // A missing or unusable mask leaves maskArea empty, so there is no overlap and the whole area
    // is copied.
    if (protectMask != nullptr && protectMask->IsValid() && !protectMask->Is24Bit()) {
        maskArea = protectMask->GetRect();
        maskArea.OffsetRect(maskOffset.x, maskOffset.y);
    }
    CRect overlap;
    if (!overlap.IntersectRect(maskArea, area)) {
        CopyRectFrom(area.left, area.top, area.Width(), area.Height(), source, area.left, area.top);
        return;
    }
    const int bpp = Is24Bit() ? 3 : 1;
    // Indices cannot be mixed, so palette images need a yes or no decision for each pixel.
    const bool palette = !Is24Bit() && !IsGrey();
    for (int row = area.top; row < area.bottom; ++row) {
        BYTE* t = GetPixelAddress(area.left, row);
        const BYTE* s = source.GetPixelAddress(area.left, row);
        // Rows above or below the mask have no mask bytes to read and are copied whole.
        if (row < overlap.top || row >= overlap.bottom) {
            std::copy_n(s, static_cast<size_t>(area.Width()) * bpp, t);
            continue;
        }
        // Starts at the first overlapping column and moves on only inside the overlap, which keeps
        // it in step with the target although the row begins further left.
        const BYTE* m = protectMask->GetPixelAddress(overlap.left - maskOffset.x, row - maskOffset.y);
        for (int column = area.left; column < area.right; ++column, t += bpp, s += bpp) {
            if (column < overlap.left || column >= overlap.right) {
                std::copy_n(s, bpp, t);
                continue;
            }
            const int keep = *m++;
            if (palette) {
                // The mask is cut at the middle: 127 still takes the source pixel, 128 keeps the
                // target.
                if (keep < 128)
                    *t = *s;
            } else {
                // The two weights add up to 255. With keep 51, a fifth of the target and four
                // fifths of the source remain, so 200 over 100 becomes about 120.
                for (int k = 0; k < bpp; ++k)
                    t[k] = static_cast<BYTE>(Multiply(keep, t[k]) + Multiply(255 - keep, s[k]));
            }
        }
    }
}
