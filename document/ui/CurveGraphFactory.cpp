/*
 * Holds the installed curve graph factory in one file-local pointer; creation calls through it or
 * returns null.
 */
#include "document/ui/CurveGraphFactory.h"

namespace {
CurveGraphFactory g_factory = nullptr;
}

CurveGraphFactory SetCurveGraphFactory(CurveGraphFactory factory) {
    const CurveGraphFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

C_CurveGraph* CreateCurveGraph() {
    return g_factory ? g_factory() : nullptr;
}
