#pragma once
// The displacement field of a twirl over a width x height region, built once
// and applied to many regions (CurlyQs).

#include <memory>

#include "platform/Pages.h"

struct PageFree {
    void operator()(float* pointer) const { FreePages(pointer); }
};
// width x height pairs (dx, dy), row by row from the top-left: region pixel
// (x, y) samples (x + dx, y + dy). Page memory.
using TwirlField = std::unique_ptr<float[], PageFree>;

// The twirl of the ellipse inscribed in the region by angle degrees, turned
// most at the centre; outside the ellipse the pairs are (0, 0). Null when the
// memory cannot be had or a side is below 1. The int is ignored (kept for the
// callers' argument lists).
TwirlField BuildTwirlField(int width, int height, int angle, int ignored);
