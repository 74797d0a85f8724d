#pragma once
// CKZRView: the scrolling view of an image window, showing the layered image
// of its CKZRDoc. One per CChildFrame. User-interface thread only.
//
// The view's members are split over files by concern: ImageView.cpp (state,
// life cycle, zoom, coordinates, scrolling, band redraw, idle),
// ImageViewDraw.cpp (painting, marquee, brush cursor, colour read-out) and
// ImageViewGrid.cpp (the grid).

#include "document/ImageWindowAccess.h"
#include "platform/Win32Types.h"
#include "platform/ui/View.h"
#include "view/GridSettings.h"

class CDC;
class CKZRDoc;
class C_LayeredImage;

class CKZRView : public CView, public C_ImageViewAccess {
public:
    CKZRView();
    ~CKZRView() override;

    CKZRDoc* GetDocument() const;
    // The document's layered image when it is usable (it has an active layer
    // with a valid image), else null; Peek skips the test.
    C_LayeredImage* GetLayeredImage() const;
    C_LayeredImage* PeekLayeredImage() const;

    // Rulers shown in the frame; setting re-lays out the frame's rulers.
    BOOL GetRulersShown() const;
    void ShowRulers(BOOL flag);

    // Zoom level L (-30..32; 1 is 100 %), its scale (L, or 1 / (2 - L)) and
    // divisor (1, or 2 - L).
    int GetZoomLevel() const override;
    double GetZoomScale() const;
    int GetZoomDivisor() const;
    // The scroll offset in device pixels (scroll position times unit per axis).
    POINT GetScrollOffset() const;
    // The visible part of the canvas: in scrolled-client and in canvas
    // coordinates; FALSE without a usable image.
    BOOL GetVisibleImageRect(RECT& scrolledClient, RECT& canvas) const;
    // At zoom 2 and more a client point moves back onto a whole image pixel.
    void SnapClientPoint(POINT& point) const;

    void GetGridSettings(GridSettings& record) const;
    void SetGridSettings(const GridSettings& record);

    // The grid (ImageViewGrid.cpp). No grid: FALSE; else the step (1 for the
    // pixel grid) and whether it is the pixel grid.
    BOOL GetGridStep(int& step, BOOL& pixelGrid) const;
    // Draws the grid of a tile: screen rectangle (client coordinates of the
    // tile's part) and the canvas rectangle it shows.
    void DrawGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect);
    void DrawPixelGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect, int step, BOOL pixelGrid);
    void DrawUnitGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect, double screenSpacing);
    // The unit grid's spacing in image pixels and on screen, both doubled
    // until the screen spacing is at least 8 pixels; FALSE without an image.
    BOOL GetUnitGridSpacing(double& imageSpacing, double& screenSpacing) const;
};
