/*
 * Holds one host pointer for the whole program, unowned, and swaps it on request.
 */
#include "document/ui/UndoPanelsHost.h"

namespace {
C_UndoPanelsHost* g_host = nullptr;
}  // namespace

C_UndoPanelsHost* SetUndoPanelsHost(C_UndoPanelsHost* host) {
    C_UndoPanelsHost* previous = g_host;
    g_host = host;
    return previous;
}

C_UndoPanelsHost* GetUndoPanelsHost() {
    return g_host;
}
