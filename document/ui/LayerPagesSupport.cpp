/*
 * Gives the layer pages their outside links: the active image through the installed host, the
 * layer list by walking up the widget tree, and the sunken border they draw.
 */
#include "document/ui/LayerPagesSupport.h"

#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPaletteHost.h"
#include "platform/gdi/FrameControl.h"

namespace layerpages {

bool HasMainFrame() {
    return GetLayerPaletteHost() != nullptr;
}

C_LayeredImage* ActiveImage() {
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    return host ? host->GetActiveLayeredImage() : nullptr;
}

C_LayerTreeView* PaletteLayerList(const QWidget* page) {
    // Starts at the parent, so the page itself is not tested.
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* palette = dynamic_cast<C_LayerPalette*>(w))
            return palette->GetLayerTreeView();
    return nullptr;
}

void DrawClientEdge(const QWidget* page, CDC* dc) {
    RECT rect{0, 0, page->width(), page->height()};
    DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
}

}  // namespace layerpages
