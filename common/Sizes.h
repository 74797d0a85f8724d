#pragma once
// Size helpers shared by dialogs and image code.

#include "platform/Win32Types.h"

// Set at start-up (InitGlobalHelpers) to twice the system drag width.
void InitDragTolerance();
int GetDragTolerance();
// True when the points differ by no more than the drag tolerance in x and in y.
bool PointsWithinDragTolerance(const POINT& a, const POINT& b);
