#pragma once
// Temporary: the dropper buttons' painting, until the shared control helpers
// carry it.

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class CBitmap;

// A dropper button: the button face (pushed when pressed) and the 16 x 16
// icon over a 16 x 8 swatch of the colour.
void DrawDropperButton(int id, const DRAWITEMSTRUCT* item, const CBitmap* bitmap, bool pressed,
                       COLORREF color);
