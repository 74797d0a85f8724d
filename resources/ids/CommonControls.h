#pragma once
// Control ids of the shared controls' own children. The numbers are the program's own.

#include "platform/Win32Types.h"

// The spin-slider: its up-down child and its value strip (a child of the dialog)
constexpr int IDC_SPIN_SLIDER_SPIN = 100;
constexpr int IDC_SPIN_SLIDER_TRACK = 999;
