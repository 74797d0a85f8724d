#pragma once
// The owner-drawn dropper buttons of the levels and curves dialogs: a push
// button face holding the dropper picture and a swatch of the colour the
// dropper sets. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"

// Paints the button of the record: its face (pushed when pressed), then
// centred as one 16 x 27 block (one pixel right and down while pressed) the
// 16 x 16 picture from the bitmap's top-left corner and, from 19 to 27
// pixels down, a 16 x 8 swatch of the colour outlined in black. A record of
// another control than id, or without a context, draws nothing.
void DrawDropperButton(int id, const DRAWITEMSTRUCT* item, const CBitmap* bitmap, bool pressed,
                       COLORREF color);
