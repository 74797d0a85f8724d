#pragma once
#include "platform/Win32Types.h"

// The S-shaped ramp from 0 to 255 that soft brush tips fall off along; the
// painting engine softens inverted tips and object strokes with it.
extern const BYTE BrushFalloffCurve[256];
