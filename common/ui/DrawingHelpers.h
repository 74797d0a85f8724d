#pragma once
// Drawing helpers for windows and controls. User-interface thread only.

#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

// A push-button face (pressed or raised) over the rectangle, or over the
// window's client area when rect is null; with no context the window's own is
// used and released.
void DrawPushButtonFrame(QWidget* window, CDC* dc, bool pressed, const RECT* rect);
