#pragma once
// DrawText formats beyond the basic ones of DC.h.

#include "platform/Win32Types.h"

// A line too wide for the rectangle is cut and ends in "..." inside it.
constexpr UINT DT_END_ELLIPSIS = 0x8000;
