#pragma once
// System queries the program asks of its desktop.

#include "platform/Win32Types.h"

// Milliseconds since an arbitrary fixed point (the system start), wrapping at 2^32.
DWORD GetTickCount();

constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;

// The metrics the program reads; 0 for any other index.
int GetSystemMetrics(int index);
