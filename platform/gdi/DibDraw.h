#pragma once
// Packed DIBs drawn onto device contexts: the stretching blit and the small
// drawing handle that previews use. Both stretch with the context's stretch
// mode (COLORONCOLOR takes the nearest pixel, BLACKONWHITE and WHITEONBLACK
// combine the dropped pixels by AND and OR, HALFTONE averages them).
// User-interface thread only.

#include <memory>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

constexpr UINT DIB_RGB_COLORS = 0;

// Draws the source rectangle of the DIB (x, y, width, height; y counted from
// the bottom row, as bottom-up rows are stored) stretched into the
// destination rectangle. Only SRCCOPY (0x00CC0020) is drawn. Returns the
// number of source rows drawn, 0 on failure: no painter, no bits, a depth
// other than 8, 24 or 32 (blue, green, red, unused), an empty or reversed rectangle, a source rectangle
// outside the DIB, or no memory for the stretched picture.
int StretchDIBits(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// DrawDib flags that change what is drawn; the rest are accepted and have no
// effect on our surfaces.
constexpr UINT DDF_HALFTONE = 0x1000;       // average, whatever the context's stretch mode
constexpr UINT DDF_BACKGROUNDPAL = 0x0200;  // realize the palette in the background

// A drawing handle. It holds no state of its own: it exists so that callers
// can open one once and pass it around, as the drawing code expects.
class CDrawDib {
public:
    // Draws the source rectangle (x, y from the top-left of the picture) of a
    // packed DIB stretched to the destination; a destination width or height of
    // -1 takes the source's. False when nothing could be drawn.
    BOOL Draw(CDC* dc, int x, int y, int width, int height, const BITMAPINFOHEADER* header, const void* bits,
              int sourceX, int sourceY, int sourceWidth, int sourceHeight, UINT flags);
};

std::unique_ptr<CDrawDib> DrawDibOpen();
BOOL DrawDibDraw(CDrawDib* handle, CDC* dc, int x, int y, int width, int height,
                 const BITMAPINFOHEADER* header, const void* bits, int sourceX, int sourceY, int sourceWidth,
                 int sourceHeight, UINT flags);
