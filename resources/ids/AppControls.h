#pragma once
// Control ids of the main frame's bars: the Draw Options bar (whose templates are the tools' ids, so its
// controls form the shared block) and the colour bar. The numbers are the program's own.

#include "platform/Win32Types.h"

// Draw Options bar: the grid's size edit and unit combo, the brushes' "Eraser" check box
constexpr int IDC_DRAW_OPTIONS_GRID_SIZE = 927;
constexpr int IDC_DRAW_OPTIONS_GRID_UNIT = 696;
constexpr int IDC_DRAW_OPTIONS_ERASER = 591;

// The colour bar (template and bar id 536)
constexpr UINT IDD_COLOR_BAR = 536;
constexpr int IDC_COLORBAR_FOREGROUND = 642;
constexpr int IDC_COLORBAR_BACKGROUND = 504;
constexpr int IDC_COLORBAR_FIELD = 827;
constexpr int IDC_COLORBAR_VALUE = 547;
constexpr int IDC_COLORBAR_SWAP_COLORS = 2555;
constexpr int IDC_COLORBAR_SWAP_STYLES = 2560;
constexpr int IDC_COLORBAR_SWAP_TEXTURES = 2563;
constexpr int IDC_COLORBAR_LOCK = 2566;
