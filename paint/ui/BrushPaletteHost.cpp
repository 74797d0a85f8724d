/*
 * Keeps one host pointer for the whole process, so a caller can put back the one it replaced.
 */
#include "paint/ui/BrushPaletteHost.h"

namespace {
C_BrushPaletteHost* g_host = nullptr;
}

C_BrushPaletteHost* SetBrushPaletteHost(C_BrushPaletteHost* host) {
    C_BrushPaletteHost* previous = g_host;
    g_host = host;
    return previous;
}

C_BrushPaletteHost* GetBrushPaletteHost() {
    return g_host;
}
