#pragma once
// Shared by the layer property pages: the active layered image as the main
// frame reports it, and the layer list of the palette a page sits in.
// User-interface thread only.

class CDC;
class C_LayeredImage;
class C_LayerTreeView;
class QWidget;

namespace layerpages {

// True while a main frame (the palette's host) is installed.
bool HasMainFrame();
// The active image view's layered image; null without a main frame or image.
C_LayeredImage* ActiveImage();
// The layer list of the palette enclosing the page; null outside a palette.
C_LayerTreeView* PaletteLayerList(const QWidget* page);
// The pages' client edge: two pixels sunk inside the page's rectangle.
constexpr int kClientEdge = 2;
void DrawClientEdge(const QWidget* page, CDC* dc);

}  // namespace layerpages
