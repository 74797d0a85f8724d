#pragma once
// Frames of standard controls drawn onto a device context in the colours of
// the application's palette. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_PUSHED = 0x0200;

// A push button's face over the rectangle: filled with the button colour and
// edged two pixels deep, raised, or sunk when DFCS_PUSHED is set. False for
// other control types, an empty rectangle or a context without a surface.
BOOL DrawFrameControl(CDC* dc, const RECT& rect, UINT type, UINT state);
