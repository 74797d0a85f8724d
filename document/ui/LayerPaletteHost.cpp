/*
 * Holds a single unowned host pointer; the setter hands back the previous one so callers can
 * restore it.
 */
#include "document/ui/LayerPaletteHost.h"

namespace {
C_LayerPaletteHost* g_host = nullptr;
}  // namespace

C_LayerPaletteHost* SetLayerPaletteHost(C_LayerPaletteHost* host) {
    C_LayerPaletteHost* previous = g_host;
    g_host = host;
    return previous;
}

C_LayerPaletteHost* GetLayerPaletteHost() {
    return g_host;
}
