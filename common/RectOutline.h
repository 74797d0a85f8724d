#pragma once
// Rectangle outlines on a device context, for windows and for the objects'
// selection frames alike.

#include "platform/Win32Types.h"

class CDC;

// The four sides of the rectangle, its right and bottom edges included, with
// a one-pixel pen of the style and colour (XOR-ed onto the surface with
// xorMode); the context's background colour becomes backgroundColor.
void DrawRectOutline(CDC* dc, const RECT& rect, bool xorMode, COLORREF color, COLORREF backgroundColor,
                     int penStyle);
