#pragma once
// Where a batch print puts one image on its page, in printer device pixels:
// the printed size (actual, fitted to the page or to the custom box),
// whether the image is turned a quarter first, the origin, the size a small
// image is enlarged to before printing, and the overlapping tiles it is sent
// in. Pure arithmetic on the settings and the printer's metrics; any thread.

#include <vector>

#include "platform/Win32Types.h"

struct BatchPrintSettings;

// The printer's side: LOGPIXELSX/Y and the printable area HORZRES x VERTRES.
struct BatchPrintDevice {
    int logPixelsX = 0;
    int logPixelsY = 0;
    int pageWidth = 0;
    int pageHeight = 0;
};

struct BatchPrintPlacement {
    bool rotate = false;  // turn the image by 270 degrees (then its sides swap)
    int printWidth = 0;   // sw x sh, the printed size (after any turn)
    int printHeight = 0;
    int x = 0;  // the printed image's top-left in the printable area
    int y = 0;
    bool enlarge = false;  // enlarge the (turned) image to enlargeWidth x enlargeHeight first
    int enlargeWidth = 0;
    int enlargeHeight = 0;
};

// One tile: its source rectangle (x, y, width, height in source pixels,
// from the image's top-left) and its destination on the page.
struct BatchPrintTile {
    int sourceX = 0;
    int sourceY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    RECT destination{};
};

constexpr int kBatchPrintTileSize = 510;
constexpr int kBatchPrintTileStep = 500;
// What a resolution of 0 or less prints at.
constexpr double kBatchPrintFallbackPpi = 72.0;

// The placement of an image of width x height pixels at the resolution
// (pixels per inch; 0 or less counts as 72). Every size is at least 1.
BatchPrintPlacement PlaceBatchPrintImage(const BatchPrintSettings& settings, int width, int height,
                                         double resolution, const BatchPrintDevice& device);
// The tiles of one tile row (source y), in column order, for an image of
// width x height printed at the placement's size and origin.
std::vector<BatchPrintTile> BatchPrintTileRow(int sourceY, int width, int height,
                                              const BatchPrintPlacement& placement);
