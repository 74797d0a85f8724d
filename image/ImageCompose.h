#pragma once
// Clipping of rectangles between images, shared by the copies and pastes.

#include "image/Image.h"
#include "platform/Win32Types.h"

// The rectangle (x, y, x + width, y + height) cut to the image; -1 for width or
// height means the image's own. A negative x shortens a given width by -x. False
// for a null or empty image, a start beyond the image or an empty result.
bool ClipImageRect(const C_Image* image, int x, int y, int width, int height, CRect& rect);

// x, y, width, height; -1 as in ClipImageRect.
struct BlitRect {
    int x;
    int y;
    int width;
    int height;
};

// Where a clipped copy starts: rows are walked downwards by subtracting the row bytes.
struct ImageBlit {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;  // of the target
    int targetRowBytes = 0;
    int sourceRowBytes = 0;
    BYTE* target = nullptr;
    BYTE* source = nullptr;
    int targetX = 0;
    int targetY = 0;
    int sourceX = 0;
    int sourceY = 0;
};

// Clips both rectangles to their images, moves the source rectangle onto the
// target and intersects the two; false when anything is empty.
bool PrepareImageBlitClipped(const C_Image& target, const C_Image& source, const BlitRect& targetRect,
                             const BlitRect& sourceRect, ImageBlit& blit);

class CBitmap;

// Outlines the white areas of the target's width x height block at (x, y) in
// place: they end up white one pixel wide along their edges, black elsewhere.
// The scratch bitmap must hold (width + 2) x (height + 2). False when a device
// context or a selection fails.
bool DrawXorFrame(CBitmap* targetBitmap, int x, int y, int width, int height, CBitmap* scratchBitmap);
