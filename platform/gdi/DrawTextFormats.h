#pragma once
// DrawText formats beyond the basic ones of DC.h.

#include "platform/Win32Types.h"

// A line too wide for the rectangle is cut and ends in "..." inside it.
constexpr UINT DT_END_ELLIPSIS = 0x8000;
// A path too wide for the rectangle loses characters before its last
// separator, replaced by "...", so that the file name stays whole.
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
