#pragma once
// System queries the program asks of its desktop.

#include "platform/Win32Types.h"

// Milliseconds since an arbitrary fixed point (the system start), wrapping at 2^32.
DWORD GetTickCount();

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;

// The metrics the program reads; 0 for any other index. The screen size is the
// primary screen's, 0 while there is no GUI application.
int GetSystemMetrics(int index);

// The primary screen's work area (without panels), in screen coordinates;
// empty while there is no GUI application.
RECT GetWorkArea();
