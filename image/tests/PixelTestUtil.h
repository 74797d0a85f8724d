#pragma once

#include "image/BlendTables.h"
#include "image/tests/ImageTestUtil.h"

// The helper tables, the layout and the blend tables, built once per process.
inline void InitImageTables() {
    static const bool done = (InitImageCore(), BuildLookupTables(), true);
    (void)done;
}
