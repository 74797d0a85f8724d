#pragma once
// Size helpers shared by dialogs and image code.

#include "platform/Win32Types.h"

// Set at start-up (InitGlobalHelpers) to twice the system drag width.
void InitDragTolerance();
int GetDragTolerance();
// True when the points differ by no more than the drag tolerance in x and in y.
bool PointsWithinDragTolerance(const POINT& a, const POINT& b);

// The largest size of the same aspect ratio that fits the box (scaling up or
// down), each side at least 1. The input sides must be at least 1.
void FitSizeKeepAspect(int& width, int& height, int boxWidth, int boxHeight);
// FitSizeKeepAspect when the size exceeds the box in either axis; false
// (nothing changed) when it already fits.
bool ShrinkToFit(int& width, int& height, int boxWidth, int boxHeight);
