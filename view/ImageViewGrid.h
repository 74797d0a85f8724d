#pragma once
// The grid an image view draws over each tile, as functions of the grid
// record and the zoom, so that it draws into any device context. The view's
// grid members (ImageViewGrid.cpp) gather these inputs.

#include "platform/Win32Types.h"
#include "view/GridSettings.h"

class CDC;
class CPen;

// No grid (FALSE) when the record hides it; the pixel grid (step 1) when it
// is enabled and the zoom level reaches the record's minimum; else the normal
// grid at the record's pixel spacing when enabled.
BOOL ChooseGridStep(const GridSettings& grid, int zoomLevel, int& step, BOOL& pixelGrid);
// The spacing in image pixels of a grid in pixel units: at zoom-out the
// normal grid's step times the zoom divisor, so that lines keep their
// density on screen.
int PixelGridSpacing(int step, BOOL pixelGrid, int zoomDivisor);
// A grid in inches or centimetres: the spacing in image pixels and on screen,
// both doubled until the screen spacing is at least 8 pixels. FALSE when the
// inputs give no positive spacing.
BOOL UnitGridSpacing(double unitSpacing, double resolution, double scale, double& imageSpacing,
                     double& screenSpacing);

// The pen of the record: its colour, solid for the pixel grid and of the
// record's style otherwise, one pixel wide; black background, transparent.
void PrepareGridPen(CDC& dc, CPen& pen, const GridSettings& grid, BOOL pixelGrid);
// Lines at every canvas position that is a multiple of the spacing, within
// the tile's canvas range widened by one spacing on each side and inside the
// canvas bounds, across the tile on screen. The tile shows canvasRect in
// screenRect.
void DrawPixelGridLines(CDC& dc, const RECT& screenRect, const RECT& canvasRect, const RECT& canvasBounds,
                        int spacing);
// Lines at every multiple of the screen spacing measured from the canvas
// origin, across the tile.
void DrawUnitGridLines(CDC& dc, const RECT& screenRect, const RECT& canvasRect, double screenSpacing);
