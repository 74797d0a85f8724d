#pragma once
// Rectangle and size helpers of Purgix's drawing code. Sizes and rectangles
// are ints; a rectangle from an origin and a size is (x, y, x + w, y + h).

#include "platform/Win32Types.h"

// Scales width x height up or down to the largest size of the same aspect
// ratio that fits max width x max height, each side at least 1. A size or box
// with a side of 0 or less has no aspect ratio to keep and is left unchanged.
void FitSize(int& width, int& height, int maxWidth, int maxHeight);
// False and unchanged when the size already fits; else FitSize and true.
bool FitIfLarger(int& width, int& height, int maxWidth, int maxHeight);
// Negative size values count as 0 and negative left and top become 0; right
// and bottom are limited to left + width and top + height.
void ClipRectToSize(RECT& rect, SIZE size);
RECT RectFromOriginAndSize(int x, int y, int width, int height);
inline bool SizeIsEmpty(const SIZE& size) {
    return size.cx == 0 && size.cy == 0;
}
inline bool PointEquals(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}
