/*
 * Draws the grid of one image tile into a device context. DrawGrid is the entry: it picks the
 * step, makes and selects the pen, and then takes one of two paths. Grids counted in pixels walk
 * whole canvas positions in integers and scale each to the screen; inch and centimetre grids walk
 * a fractional screen spacing measured from the canvas origin. The free functions work only on
 * their arguments, while the view's members fetch the settings, zoom, image and ruler unit for
 * them.
 */
#include "view/ImageViewGrid.h"

#include <algorithm>
#include <cmath>

#include "document/LayeredImage.h"
#include "platform/gdi/DC.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"
#include "view/Rulers.h"

namespace {

constexpr double kMinUnitGridPixels = 8;

// Screen position of a canvas position on the tile's axis.
long long ScreenOf(long long canvas, long long canvasFirst, long long canvasLength, long long screenFirst,
                   long long screenLength) {
    // Multiplying before dividing keeps the fraction of the scale: canvas 12 in a tile of 4 from
    // canvas 10, shown in 32 pixels from 100, gives 100 + 2 * 32 / 4 = 116. The caller makes sure
    // canvasLength is not 0.
    return screenFirst + (canvas - canvasFirst) * screenLength / canvasLength;
}

// C++ division truncates toward zero, which would put negative canvas positions on the wrong
// multiple. -5 / 8 gives 0 with remainder -5; the signs differ, so the result becomes -1.
long long FloorDiv(long long value, long long divisor) {
    long long q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --q;
    return q;
}

}  // namespace

BOOL ChooseGridStep(const GridSettings& grid, int zoomLevel, int& step, BOOL& pixelGrid) {
    // Both outputs are reset first, so a FALSE return leaves step 0 and no pixel grid.
    step = 0;
    pixelGrid = FALSE;
    if (!grid.show)
        return FALSE;
    if (grid.pixel && zoomLevel >= grid.minZoom) {
        step = 1;
        pixelGrid = TRUE;
        return TRUE;
    }
    // Also reached when the pixel grid is enabled but the zoom is below its minimum. The size test
    // keeps a returned step positive.
    if (grid.normal && grid.size > 0) {
        step = grid.size;
        return TRUE;
    }
    return FALSE;
}

int PixelGridSpacing(int step, BOOL pixelGrid, int zoomDivisor) {
    if (pixelGrid || zoomDivisor <= 1)
        return step;
    // Step 10 at divisor 4 gives a line every 40 image pixels.
    return step * zoomDivisor;
}

BOOL UnitGridSpacing(double unitSpacing, double resolution, double scale, double& imageSpacing,
                     double& screenSpacing) {
    imageSpacing = unitSpacing * resolution;
    screenSpacing = imageSpacing * scale;
    // The negated comparisons also reject NaN, and a spacing that is 0 or less would never reach
    // the minimum in the loop below.
    if (!(imageSpacing > 0) || !(screenSpacing > 0) || !std::isfinite(screenSpacing))
        return FALSE;
    // Both values double together, so their ratio stays the scale: 72 image pixels at 4.5 on
    // screen become 144 at 9.
    while (screenSpacing < kMinUnitGridPixels) {
        imageSpacing *= 2;
        screenSpacing *= 2;
    }
    return TRUE;
}

void PrepareGridPen(CDC& dc, CPen& pen, const GridSettings& grid, BOOL pixelGrid) {
    // GDI draws a pen of width 0 one pixel wide whatever the mapping; the dashed and dotted styles
    // need a width of at most 1.
    pen.CreatePen(pixelGrid ? PS_SOLID : grid.penStyle, 0, grid.color);
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
}

void DrawPixelGridLines(CDC& dc, const RECT& screenRect, const RECT& canvasRect, const RECT& canvasBounds,
                        int spacing) {
    const long long canvasWidth = canvasRect.right - canvasRect.left;
    const long long canvasHeight = canvasRect.bottom - canvasRect.top;
    const long long screenWidth = screenRect.right - screenRect.left;
    const long long screenHeight = screenRect.bottom - screenRect.top;
    if (spacing <= 0 || canvasWidth <= 0 || canvasHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return;
    // The larger of two multiples: one at least a spacing before the tile, and the first one not
    // left of the canvas. With spacing 10, tile left 25 and canvas left 3, these are 10 and 10.
    const long long first = std::max<long long>(FloorDiv(canvasRect.left - spacing, spacing) * spacing,
                                                FloorDiv(canvasBounds.left + spacing - 1, spacing) * spacing);
    // The canvas's right edge is exclusive, so a canvas of 0 to 100 with spacing 10 gets its last
    // line at 90.
    const long long last = std::min<long long>(canvasRect.right + spacing, canvasBounds.right - 1);
    for (long long x = first; x <= last; x += spacing) {
        const int at =
            static_cast<int>(ScreenOf(x, canvasRect.left, canvasWidth, screenRect.left, screenWidth));
        dc.MoveTo(at, screenRect.top);
        // LineTo leaves out its end point, so the line stops one pixel short of screenRect.bottom.
        dc.LineTo(at, screenRect.bottom);
    }
    const long long top = std::max<long long>(FloorDiv(canvasRect.top - spacing, spacing) * spacing,
                                              FloorDiv(canvasBounds.top + spacing - 1, spacing) * spacing);
    const long long bottom = std::min<long long>(canvasRect.bottom + spacing, canvasBounds.bottom - 1);
    for (long long y = top; y <= bottom; y += spacing) {
        const int at =
            static_cast<int>(ScreenOf(y, canvasRect.top, canvasHeight, screenRect.top, screenHeight));
        dc.MoveTo(screenRect.left, at);
        dc.LineTo(screenRect.right, at);
    }
}

void DrawUnitGridLines(CDC& dc, const RECT& screenRect, const RECT& canvasRect, double screenSpacing) {
    const double canvasWidth = canvasRect.right - canvasRect.left;
    const double canvasHeight = canvasRect.bottom - canvasRect.top;
    if (!(screenSpacing > 0) || canvasWidth <= 0 || canvasHeight <= 0)
        return;
    // Where canvas 0 falls on screen, often outside the tile: canvas left 50, with 100 canvas
    // pixels shown in 200 from screen 0, gives -100.
    const double originX =
        screenRect.left - canvasRect.left * (screenRect.right - screenRect.left) / canvasWidth;
    const double originY =
        screenRect.top - canvasRect.top * (screenRect.bottom - screenRect.top) / canvasHeight;
    // Counting k from the canvas origin lets lines of neighbouring tiles meet. Origin -100 and
    // spacing 30 start at k = 4, screen 20. Multiplying by k, instead of adding the spacing
    // repeatedly, avoids accumulated rounding.
    for (double k = std::ceil((screenRect.left - originX) / screenSpacing);; ++k) {
        const int at = static_cast<int>(std::floor(originX + k * screenSpacing));
        if (at >= screenRect.right)
            break;
        dc.MoveTo(at, screenRect.top);
        dc.LineTo(at, screenRect.bottom);
    }
    for (double k = std::ceil((screenRect.top - originY) / screenSpacing);; ++k) {
        const int at = static_cast<int>(std::floor(originY + k * screenSpacing));
        if (at >= screenRect.bottom)
            break;
        dc.MoveTo(screenRect.left, at);
        dc.LineTo(screenRect.right, at);
    }
}

// ---- The view's grid members ----

BOOL CKZRView::GetGridStep(int& step, BOOL& pixelGrid) const {
    GridSettings grid;
    GetGridSettings(grid);
    return ChooseGridStep(grid, GetZoomLevel(), step, pixelGrid);
}

void CKZRView::DrawGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect) {
    int step = 0;
    BOOL pixelGrid = FALSE;
    if (!dc || !GetGridStep(step, pixelGrid))
        return;
    GridSettings grid;
    GetGridSettings(grid);
    CPen pen;
    PrepareGridPen(*dc, pen, grid, pixelGrid);
    CPen* oldPen = dc->SelectObject(&pen);
    const int unit = GetImageViewHost().GetRulerUnit();
    // The one-pixel grid ignores the ruler unit. A normal grid follows it, but GetGridStep has
    // already required a positive pixel size, even for inches.
    if (pixelGrid || (unit != kRulerUnitInches && unit != kRulerUnitCentimetres)) {
        DrawPixelGrid(dc, screenRect, canvasRect, step, pixelGrid);
    } else {
        double imageSpacing = 0;
        double screenSpacing = 0;
        if (GetUnitGridSpacing(imageSpacing, screenSpacing))
            DrawUnitGrid(dc, screenRect, canvasRect, screenSpacing);
    }
    // The pen must leave the device context before its destructor runs, as GDI does not delete a
    // selected object.
    dc->SelectObject(oldPen);
}

void CKZRView::DrawPixelGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect, int step,
                             BOOL pixelGrid) {
    const C_LayeredImage* image = GetLayeredImage();
    if (!dc || !image)
        return;
    DrawPixelGridLines(*dc, screenRect, canvasRect, image->GetCanvasRect(),
                       PixelGridSpacing(step, pixelGrid, GetZoomDivisor()));
}

void CKZRView::DrawUnitGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect, double screenSpacing) {
    if (dc)
        DrawUnitGridLines(*dc, screenRect, canvasRect, screenSpacing);
}

BOOL CKZRView::GetUnitGridSpacing(double& imageSpacing, double& screenSpacing) const {
    // Without an image the caller gets FALSE and two zeros.
    imageSpacing = screenSpacing = 0;
    const C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    GridSettings grid;
    GetGridSettings(grid);
    // Every unit other than inches is taken as centimetres here; DrawGrid calls this only for
    // those two.
    const bool inches = GetImageViewHost().GetRulerUnit() == kRulerUnitInches;
    return UnitGridSpacing(inches ? grid.sizeInch : grid.sizeCent,
                           inches ? image->GetResolutionPerInch() : image->GetResolutionPerCm(),
                           GetZoomScale(), imageSpacing, screenSpacing);
}
