// Images on device contexts: the DrawDib path of previews and the exact
// StretchDIBits path of views and print previews.

#include <algorithm>
#include <memory>

#include "common/Display.h"
#include "common/Palettes.h"
#include "common/Sizes.h"
#include "image/Image.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DibDraw.h"

namespace {
// Handle DrawDib falls back on when its caller passes none. DrawFitted, DrawInRect and DrawAt only
// work out rectangles and end in DrawDib, so they all share it, while StretchDraw and
// StretchDrawWhole blit without it. The pointer is merely stored here and is never deleted in this
// code, so whoever sets it must keep the object alive, or set null, before the next draw.
CDrawDib* g_sharedDrawDib = nullptr;
}

void C_Image::SetSharedDrawDib(CDrawDib* handle) {
    g_sharedDrawDib = handle;
}

// Returns 0 for an invalid image or when no handle can be had, otherwise the result of
// DrawDibDraw. A source width or height of -1 stands for the image's full extent.
int C_Image::DrawDib(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, CDrawDib* drawDib, UINT flags) const {
    if (!IsValid())
        return 0;
    // Owns a handle opened just for this call; it has to outlive the draw below and is released on
    // return.
    std::unique_ptr<CDrawDib> opened;
    CDrawDib* handle = drawDib ? drawDib : g_sharedDrawDib;
    if (!handle) {
        opened = DrawDibOpen();
        handle = opened.get();
    }
    if (!handle)
        return 0;
    int imageWidth = 0;
    int imageHeight = 0;
    GetSize(imageWidth, imageHeight);
    if (sourceWidth == -1)
        sourceWidth = imageWidth;
    if (sourceHeight == -1)
        sourceHeight = imageHeight;
    // 8-bit pictures on a palette screen show through the program's palette.
    CPalette* previous = nullptr;
    const bool withPalette = dc && !Is24Bit() && IsPaletteDisplay();
    if (withPalette) {
        // TRUE selects the palette in the background, so drawing a preview does not take over the
        // system colours; DDF_BACKGROUNDPAL asks the same of DrawDib.
        previous = dc->SelectPalette(&GetAppPalette(), TRUE);
        dc->RealizePalette();
    }
    const BOOL result = DrawDibDraw(handle, dc, x, y, width, height, GetBitmapInfoHeader(), GetBits(),
                                    sourceX, sourceY, sourceWidth, sourceHeight, flags | DDF_BACKGROUNDPAL);
    // The device context belongs to the caller, so its earlier palette goes back once the pixels
    // are out.
    if (withPalette)
        dc->SelectPalette(previous, TRUE);
    return result;
}

int C_Image::DrawFitted(CDC* dc, int x, int y, int width, int height, CDrawDib* drawDib, UINT flags) const {
    if (!IsValid())
        return 0;
    int imageWidth = 0;
    int imageHeight = 0;
    GetSize(imageWidth, imageHeight);
    // Both the image and the box need at least one pixel each way before a ratio can be formed.
    if (imageWidth < 1 || imageHeight < 1 || width < 1 || height < 1)
        return 0;
    int fittedWidth = imageWidth;
    int fittedHeight = imageHeight;
    FitSizeKeepAspect(fittedWidth, fittedHeight, width, height);
    // Half of the space left over goes on each side: a picture fitted to 100 x 50 in a 100 x 100
    // box at (0, 0) is drawn at (0, 25).
    return DrawDib(dc, x + (width - fittedWidth) / 2, y + (height - fittedHeight) / 2, fittedWidth,
                   fittedHeight, 0, 0, imageWidth, imageHeight, drawDib, flags);
}

// Modes 0 and 1 scale the whole image through the two fitting helpers; modes 2 and 3 draw unscaled
// and crop what exceeds the box. An unknown mode draws nothing and returns 0.
int C_Image::DrawInRect(CDC* dc, int mode, const RECT& rect) const {
    if (!IsValid())
        return 0;
    int imageWidth = 0;
    int imageHeight = 0;
    GetSize(imageWidth, imageHeight);
    const int boxWidth = rect.right - rect.left;
    const int boxHeight = rect.bottom - rect.top;
    int width = imageWidth;
    int height = imageHeight;
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = imageWidth;
    int sourceHeight = imageHeight;
    switch (mode) {
        case 0:
        case 1:
            if (imageWidth < 1 || imageHeight < 1 || boxWidth < 1 || boxHeight < 1)
                return 0;
            if (mode == 0)
                FitSizeKeepAspect(width, height, boxWidth, boxHeight);
            else
                ::ShrinkToFit(width, height, boxWidth, boxHeight);
            break;
        case 2:
        case 3:
            width = std::min(imageWidth, boxWidth);
            height = std::min(imageHeight, boxHeight);
            // Mode 2 crops from source (0, 0), mode 3 takes the middle. An image 500 wide in a box
            // of 300 gives width 300 and sourceX 100; one 200 wide keeps sourceX 0 and is centred
            // by the offset of 50 below.
            if (mode == 3) {
                sourceX = boxWidth < imageWidth ? (imageWidth - boxWidth) / 2 : 0;
                sourceY = boxHeight < imageHeight ? (imageHeight - boxHeight) / 2 : 0;
            }
            sourceWidth = width;
            sourceHeight = height;
            break;
        default:
            return 0;
    }
    return DrawDib(dc, rect.left + (boxWidth - width) / 2, rect.top + (boxHeight - height) / 2, width, height,
                   sourceX, sourceY, sourceWidth, sourceHeight);
}

int C_Image::DrawAt(CDC* dc, const POINT* point) const {
    if (!IsValid())
        return 0;
    int width = 0;
    int height = 0;
    GetSize(width, height);
    const int x = point ? point->x : 0;
    const int y = point ? point->y : 0;
    return DrawDib(dc, x, y, width, height, 0, 0, width, height);
}

void C_Image::StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight) const {
    if (!dc || !IsValid())
        return;
    CPalette palette;
    CPalette* previous = nullptr;
    // Here the palette is built from the image's own colours, not the program's; if that fails,
    // drawing goes on without one.
    const bool withPalette = !Is24Bit() && CreateGdiPalette(palette);
    if (withPalette) {
        previous = dc->SelectPalette(&palette, FALSE);
        dc->RealizePalette();
    }
    // COLORONCOLOR drops surplus rows and columns instead of combining their pixels.
    dc->SetStretchBltMode(COLORONCOLOR);
    const BITMAPINFO* info = GetBitmapInfo();
    const BYTE* bits = GetBits();
    if (StretchDIBits(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits, info,
                      DIB_RGB_COLORS, SRCCOPY) == 0) {
        // Too large for one blit: four quarters, each half of the source
        // (rows counted from the bottom, so the upper half starts at sy + sh / 2).
        const int halfWidth = width / 2;
        const int halfHeight = height / 2;
        const int sourceHalfWidth = sourceWidth / 2;
        const int sourceHalfHeight = sourceHeight / 2;
        // Target x and y, then source x and y. With y 0, height 100 and 80 source rows, the upper
        // target half at 0 reads from source row 40 and the lower half at 50 reads from row 0.
        const int quarters[4][4] = {
            {x, y, sourceX, sourceY + sourceHalfHeight},
            {x + halfWidth, y, sourceX + sourceHalfWidth, sourceY + sourceHalfHeight},
            {x, y + halfHeight, sourceX, sourceY},
            {x + halfWidth, y + halfHeight, sourceX + sourceHalfWidth, sourceY},
        };
        for (const auto& q : quarters)
            StretchDIBits(dc, q[0], q[1], halfWidth, halfHeight, q[2], q[3], sourceHalfWidth,
                          sourceHalfHeight, bits, info, DIB_RGB_COLORS, SRCCOPY);
    }
    // The local palette must be out of the device context before its destructor runs, since GDI
    // objects should not be deleted while selected.
    if (withPalette)
        dc->SelectPalette(previous, FALSE);
}

void C_Image::StretchDrawWhole(CDC* dc, int x, int y, int width, int height) const {
    if (!IsValid())
        return;
    int imageWidth = 0;
    int imageHeight = 0;
    GetSize(imageWidth, imageHeight);
    StretchDraw(dc, x, y, width, height, 0, 0, imageWidth, imageHeight);
}
