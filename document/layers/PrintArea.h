#pragma once
// One print area of a layered image: a name, four corners in canvas
// coordinates (top-left, top-right, bottom-right, bottom-left for an
// unrotated area) and the canvas size when the area was made. Copying copies
// the name and the ten numbers.

#include <cstdint>
#include <string>

#include "platform/Win32Types.h"

struct C_PrintArea {
    std::string name;
    POINT corners[4] = {};
    std::int32_t canvasWidth = 0;
    std::int32_t canvasHeight = 0;
};
