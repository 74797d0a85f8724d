// Clipped rectangle copies and pastes through masks.

#include "image/ImageCompose.h"

#include <algorithm>
#include <cstring>

#include "image/MaskRuns.h"
#include "image/PixelBlend.h"

// Copies and blends rectangles between images, cutting each request first so that the pixel loops
// need no bounds checks. Both rectangles go through ClipImageRect, PrepareImageBlitClipped pairs
// them up and fills an ImageBlit, and FitBlitToMask then trims that further where a mask is used.
// This order matters, because the mask step relies on start coordinates that are already inside
// the images. The C_Image methods then walk the rows from top to bottom, subtracting the row bytes
// from the target, source and mask pointers together. A request with nothing left to draw returns
// without touching the target.
bool ClipImageRect(const C_Image* image, int x, int y, int width, int height, CRect& rect) {
    if (image == nullptr || !image->IsValid()) {
        return false;
    }
    int imageWidth = 0;
    int imageHeight = 0;
    image->GetSize(imageWidth, imageHeight);
    if (x < 0) {
        if (width != -1) {
            width += x;
        }
        x = 0;
    }
    if (y < 0) {
        if (height != -1) {
            height += y;
        }
        y = 0;
    }
    if (x >= imageWidth || y >= imageHeight) {
        return false;
    }
    if (width == -1) {
        width = imageWidth;
    }
    if (height == -1) {
        height = imageHeight;
    }
    // Limits the size to what lies between the start and the far edge: the full width of a 100
    // pixel image, taken from x = 30, becomes 70.
    width = std::min(width, imageWidth - x);
    height = std::min(height, imageHeight - y);
    if (width <= 0 || height <= 0) {
        return false;
    }
    rect = CRect(x, y, x + width, y + height);
    return true;
}

// The blit is written after the last check, so it keeps its old contents when this returns false.
// Differing depths are not refused here; callers decide which pairs they can draw.
bool PrepareImageBlitClipped(const C_Image& target, const C_Image& source, const BlitRect& targetRect,
                             const BlitRect& sourceRect, ImageBlit& blit) {
    CRect clippedTarget;
    CRect clippedSource;
    if (!ClipImageRect(&target, targetRect.x, targetRect.y, targetRect.width, targetRect.height,
                       clippedTarget) ||
        !ClipImageRect(&source, sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height,
                       clippedSource)) {
        return false;
    }
    // The shift comes from the requested positions, not the clipped ones, so each source pixel
    // keeps its partner. With target x -5, source x 0 and width 20 in large images, the target is
    // cut to 0..15 and the source moves to -5..15. They share 0..15, and the copy starts at source
    // x 0 - (-5) = 5.
    const int dx = targetRect.x - sourceRect.x;
    const int dy = targetRect.y - sourceRect.y;
    clippedSource.OffsetRect(dx, dy);
    CRect both;
    if (!both.IntersectRect(clippedTarget, clippedSource)) {
        return false;
    }
    blit.width = both.Width();
    blit.height = both.Height();
    blit.bytesPerPixel = target.Is24Bit() ? 3 : 1;
    blit.targetRowBytes = target.GetRowBytes();
    blit.sourceRowBytes = source.GetRowBytes();
    blit.targetX = both.left;
    blit.targetY = both.top;
    blit.sourceX = both.left - dx;
    blit.sourceY = both.top - dy;
    blit.target = target.GetPixelAddress(blit.targetX, blit.targetY);
    blit.source = source.GetPixelAddress(blit.sourceX, blit.sourceY);
    return true;
}

namespace {

// Cuts a clipped copy so that a mask placed at the source's (or the target's)
// origin covers every pixel it is read for; false when nothing is left.
bool FitBlitToMask(ImageBlit& blit, const C_Image& mask, bool atSource, const BYTE*& maskRow,
                   int& maskRowBytes) {
    // The mask is read as one byte of weight per pixel, so a 24-bit image cannot serve as one.
    if (!mask.IsValid() || mask.Is24Bit()) {
        return false;
    }
    int maskWidth = 0;
    int maskHeight = 0;
    mask.GetSize(maskWidth, maskHeight);
    const int mx = atSource ? blit.sourceX : blit.targetX;
    const int my = atSource ? blit.sourceY : blit.targetY;
    // Trimming the right and bottom is enough, as the clipped start is never negative. A start at
    // 40 in a mask 50 wide leaves 10 pixels of a 30 pixel copy; a start beyond the mask gives zero
    // or less and ends the copy.
    blit.width = std::min(blit.width, maskWidth - mx);
    blit.height = std::min(blit.height, maskHeight - my);
    if (blit.width <= 0 || blit.height <= 0) {
        return false;
    }
    maskRow = mask.GetPixelAddress(mx, my);
    maskRowBytes = mask.GetRowBytes();
    return true;
}

}  // namespace

// Equal depths copy bytes, so between 8-bit images the indices move over without matching their
// colour tables. An 8-bit source is looked up for a 24-bit target, and a 24-bit source leaves an
// 8-bit target as it was.
void C_Image::CopyRectFrom(int x, int y, int width, int height, const C_Image& source, int sourceX,
                           int sourceY) {
    ImageBlit blit;
    if (!PrepareImageBlitClipped(*this, source, {x, y, width, height}, {sourceX, sourceY, width, height},
                                 blit)) {
        return;
    }
    BYTE* target = blit.target;
    const BYTE* from = blit.source;
    if (Is24Bit() == source.Is24Bit()) {
        const std::size_t rowLength = static_cast<std::size_t>(blit.width) * blit.bytesPerPixel;
        for (int row = 0; row < blit.height; ++row) {
            // Source and target may be the same image, where the two stretches of a row can
            // overlap; memmove allows that and memcpy does not.
            std::memmove(target, from, rowLength);
            target -= blit.targetRowBytes;
            from -= blit.sourceRowBytes;
        }
    } else if (Is24Bit()) {
        const RGBQUAD* table = source.GetPalette();
        for (int row = 0; row < blit.height; ++row) {
            for (int i = 0; i < blit.width; ++i) {
                const RGBQUAD& entry = table[from[i]];
                target[3 * i] = entry.rgbBlue;
                target[3 * i + 1] = entry.rgbGreen;
                target[3 * i + 2] = entry.rgbRed;
            }
            target -= blit.targetRowBytes;
            from -= blit.sourceRowBytes;
        }
    }
}

void C_Image::CopyRectMasked(int opacity, int x, int y, int width, int height, const C_Image& source,
                             int sourceX, int sourceY, const C_Image* mask) {
    // The loop below steps through target and source with one shared pixel size, so their depths
    // must match.
    if (!IsValid() || !source.IsValid() || Is24Bit() != source.Is24Bit()) {
        return;
    }
    ImageBlit blit;
    if (!PrepareImageBlitClipped(*this, source, {x, y, width, height}, {sourceX, sourceY, width, height},
                                 blit)) {
        return;
    }
    const BYTE* maskRow = nullptr;
    int maskRowBytes = 0;
    // The mask lies at the source's origin, so its pixel (sourceX, sourceY) weighs the first pixel
    // copied when nothing is clipped.
    if (mask != nullptr && !FitBlitToMask(blit, *mask, true, maskRow, maskRowBytes)) {
        return;
    }
    const int w = std::clamp(opacity, 0, 255);
    const int bytes = blit.bytesPerPixel;
    BYTE* target = blit.target;
    const BYTE* from = blit.source;
    for (int row = 0; row < blit.height; ++row) {
        for (int i = 0; i < blit.width; ++i) {
            const int m = maskRow != nullptr ? maskRow[i] : 255;
            if (m == 0) {
                continue;
            }
            BYTE* t = target + i * bytes;
            const BYTE* s = from + i * bytes;
            for (int c = 0; c < bytes; ++c) {
                // Opacity is applied first and the mask then blends between the old byte and that
                // result, so the two weights combine. A mask of 255 would return the mixed value
                // anyway, and the second blend is skipped.
                const BYTE mixed = BlendChannel(t[c], s[c], w);
                t[c] = m == 255 ? mixed : BlendChannel(t[c], mixed, m);
            }
        }
        target -= blit.targetRowBytes;
        from -= blit.sourceRowBytes;
        // Without a mask the pointer stays null, which the loop reads as full weight, so it must
        // not be moved.
        if (maskRow != nullptr) {
            maskRow -= maskRowBytes;
        }
    }
}

void C_Image::PasteThroughMask(const C_Image& source, const C_Image* mask, int x, int y, int sourceX,
                               int sourceY, int width, int height, bool maskAtSource) {
    if (mask == nullptr) {
        CopyRectFrom(x, y, width, height, source, sourceX, sourceY);
        return;
    }
    ImageBlit blit;
    // The source is offered up to its far edges; the intersection with the target rectangle
    // applies the requested width and height.
    if (!PrepareImageBlitClipped(*this, source, {x, y, width, height}, {sourceX, sourceY, -1, -1}, blit)) {
        return;
    }
    const BYTE* maskRow = nullptr;
    int maskRowBytes = 0;
    if (!FitBlitToMask(blit, *mask, maskAtSource, maskRow, maskRowBytes)) {
        return;
    }
    enum class Kind { Rgb, RgbFromIndex, Grey, Index } kind;
    if (Is24Bit()) {
        kind = source.Is24Bit() ? Kind::Rgb : Kind::RgbFromIndex;
    } else if (source.Is24Bit()) {
        return;
    } else if (IsGrey() && source.IsGrey()) {
        // Two grey images can be blended byte by byte. Other 8-bit pairs hold table indices, where
        // a value between two indices is not a colour between them, so those pixels are either
        // replaced or kept.
        kind = Kind::Grey;
    } else {
        kind = Kind::Index;
    }
    const RGBQUAD* table = source.GetPalette();
    BYTE* target = blit.target;
    const BYTE* from = blit.source;
    // A blend at 255 gives the source byte and at 0 the target's, so runs of
    // those are copied or skipped whole; not when the images share bytes,
    // where the order of the writes shows.
    const bool runs = (kind == Kind::Rgb || kind == Kind::Grey) && &source != this && mask != this;
    const int pixelBytes = kind == Kind::Rgb ? 3 : 1;
    // The flag is constant, so exactly one of the two row loops runs, and it finds the shared row
    // pointers still at the first row.
    for (int row = 0; runs && row < blit.height; ++row) {
        // The step is inside the body because runs differ in length. For mask bytes 0 0 255 255
        // 255 90 the loop skips two pixels, copies three in one go (9 bytes in 24-bit) and blends
        // the last.
        for (int i = 0; i < blit.width;) {
            const int m = maskRow[i];
            if (m == 0 || m == 255) {
                const int run = MaskRunLength(maskRow + i, blit.width - i, static_cast<BYTE>(m));
                if (m == 255)
                    std::memcpy(target + i * pixelBytes, from + i * pixelBytes,
                                static_cast<std::size_t>(run) * pixelBytes);
                i += run;
                continue;
            }
            if (kind == Kind::Rgb)
                BlendPixelBgr(target + 3 * i, target + 3 * i, from + 3 * i, m);
            else
                target[i] = BlendChannel(target[i], from[i], m);
            ++i;
        }
        target -= blit.targetRowBytes;
        from -= blit.sourceRowBytes;
        maskRow -= maskRowBytes;
    }
    // Goes pixel by pixel for the kinds that have no run handling and for images that share bytes.
    for (int row = 0; !runs && row < blit.height; ++row) {
        for (int i = 0; i < blit.width; ++i) {
            const int m = maskRow[i];
            switch (kind) {
                case Kind::Rgb:
                    BlendPixelBgr(target + 3 * i, target + 3 * i, from + 3 * i, m);
                    break;
                case Kind::RgbFromIndex: {
                    // A colour table entry is blue, green, red in that order.
                    const RGBQUAD& entry = table[from[i]];
                    const BYTE color[3] = {entry.rgbBlue, entry.rgbGreen, entry.rgbRed};
                    BlendPixelBgr(target + 3 * i, target + 3 * i, color, m);
                    break;
                }
                case Kind::Grey:
                    target[i] = BlendChannel(target[i], from[i], m);
                    break;
                case Kind::Index:
                    // The mask acts as a switch near half weight: 126 keeps the target's index,
                    // 127 takes the source's.
                    if (m > 126) {
                        target[i] = from[i];
                    }
                    break;
            }
        }
        target -= blit.targetRowBytes;
        from -= blit.sourceRowBytes;
        maskRow -= maskRowBytes;
    }
}

// Lays the whole source at (x, y) on a 24-bit image, with the mask at the source's origin. Despite
// the name nothing is mixed: a pixel is replaced when its mask byte is above 126 and otherwise
// left alone.
void C_Image::BlendImageByIndex(bool skipTransparent, int x, int y, C_Image& source, const C_Image* mask) {
    if (!IsValid() || !Is24Bit() || mask == nullptr) {
        return;
    }
    ImageBlit blit;
    if (!PrepareImageBlitClipped(*this, source, {x, y, -1, -1}, {0, 0, -1, -1}, blit)) {
        return;
    }
    const BYTE* maskRow = nullptr;
    int maskRowBytes = 0;
    if (!FitBlitToMask(blit, *mask, true, maskRow, maskRowBytes)) {
        return;
    }
    const bool fromIndex = !source.Is24Bit();
    // No byte equals -1, so the comparison below lets each pixel through when skipping is off.
    // GetTransparentIndex may reset a stale index in the source, which is why the source is not
    // const.
    const int transparent = fromIndex && skipTransparent ? source.GetTransparentIndex() : -1;
    const RGBQUAD* table = source.GetPalette();
    BYTE* target = blit.target;
    const BYTE* from = blit.source;
    for (int row = 0; row < blit.height; ++row) {
        for (int i = 0; i < blit.width; ++i) {
            if (maskRow[i] <= 126) {
                continue;
            }
            BYTE* t = target + 3 * i;
            if (!fromIndex) {
                t[0] = from[3 * i];
                t[1] = from[3 * i + 1];
                t[2] = from[3 * i + 2];
            } else if (from[i] != transparent) {
                const RGBQUAD& entry = table[from[i]];
                t[0] = entry.rgbBlue;
                t[1] = entry.rgbGreen;
                t[2] = entry.rgbRed;
            }
        }
        target -= blit.targetRowBytes;
        from -= blit.sourceRowBytes;
        maskRow -= maskRowBytes;
    }
}
