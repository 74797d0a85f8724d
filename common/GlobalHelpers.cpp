/*
 * Runs the start-up builders one after another in fixed order.
 */
#include "common/GlobalHelpers.h"

#include "common/ColorModels.h"
#include "common/Sizes.h"

void InitGlobalHelpers() {
    InitRangeLimitTable();
    InitDragTolerance();
    BuildYccTables();
    BuildHlsCaches();
}
