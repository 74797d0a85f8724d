#pragma once
// Sizes and places shared by the canvas operations (LayeredImageCanvas*.cpp).
// Internal to the document library.

#include "image/Image.h"
#include "platform/Win32Types.h"

// The image's size; 0 x 0 without pixels.
inline SIZE SizeOf(const C_Image& image) {
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    return {w, h};
}

// How far a block's top-left moves when the block goes from size before to
// size after and keeps its centre.
inline POINT CentreShift(SIZE before, SIZE after) {
    return {(before.cx - after.cx) / 2, (before.cy - after.cy) / 2};
}

// Where a block at topLeft goes when it changes size and keeps its centre.
inline POINT KeepCentre(POINT topLeft, SIZE before, SIZE after) {
    const POINT d = CentreShift(before, after);
    return {topLeft.x + d.x, topLeft.y + d.y};
}
