/*
 * Holds one process-wide factory pointer through which the dialog obtains its graph control
 * without depending on the library defining it.
 */
#include "effects/ui/FreeDeformCurveGraph.h"

namespace {

DeformCurveGraphFactory g_factory = nullptr;

}  // namespace

DeformCurveGraphFactory SetDeformCurveGraphFactory(DeformCurveGraphFactory factory) {
    const DeformCurveGraphFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

C_DeformCurveGraph* CreateDeformCurveGraph() {
    return g_factory != nullptr ? g_factory() : nullptr;
}
