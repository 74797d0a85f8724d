#pragma once
// Block transfers with raster operations between the bitmaps selected into two
// device contexts, and rectangles drawn with a new context's default pen and
// brush. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

constexpr DWORD SRCCOPY = 0x00CC0020;    // destination = source
constexpr DWORD SRCAND = 0x008800C6;     // destination = source AND destination
constexpr DWORD SRCINVERT = 0x00660046;  // destination = source XOR destination

// Copies width x height from the source's (sourceX, sourceY) to the target's
// (x, y), combined by the raster operation; parts outside either bitmap are
// left out. False when a context has no bitmap selected or the operation is not
// one of the three above.
bool BitBlt(CDC* target, int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
            DWORD rop);

// The rectangle left..right - 1, top..bottom - 1 with the default pen and brush:
// a black one-pixel frame filled white. False without a selected bitmap.
bool Rectangle(CDC* dc, int left, int top, int right, int bottom);
