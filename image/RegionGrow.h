#pragma once
// Seeds of region growing: a pixel of the candidate buffer and the same pixel
// of the mask being grown. Lists of seeds live in one page-allocated buffer
// of width x height pairs; one generation fills it from the front and the next
// from the back.

#include "platform/Win32Types.h"

struct RegionSeed {
    BYTE* candidate;
    BYTE* mask;
};
