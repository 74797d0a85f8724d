#pragma once
// Dialog and control ids of the layered image's dialogs, the Layer Palette, its property pages and the Undo
// History. Controls are numbered per dialog; the shared block serves the adjustment pages' base and the panes
// that have no template of their own. The numbers are the program's own.

#include "platform/Win32Types.h"

// Every adjustment page: the enable check box, "Reset" and "Lock", the slider pages' three sliders and edits
// and the switch pages' colour buttons (red, green, blue)
constexpr int IDC_USE_ADJUSTMENT = 1089;
constexpr int IDC_ADJUSTMENT_RESET = 1609;
constexpr int IDC_ADJUSTMENT_LOCK = 1415;
constexpr int IDC_ADJUSTMENT_RED_SLIDER = 1099;
constexpr int IDC_ADJUSTMENT_GREEN_SLIDER = 1100;
constexpr int IDC_ADJUSTMENT_BLUE_SLIDER = 1101;
constexpr int IDC_ADJUSTMENT_RED_EDIT = 1095;
constexpr int IDC_ADJUSTMENT_GREEN_EDIT = 1096;
constexpr int IDC_ADJUSTMENT_BLUE_EDIT = 1097;
constexpr int IDC_ADJUSTMENT_RED = 1749;
constexpr int IDC_ADJUSTMENT_GREEN = 1748;
constexpr int IDC_ADJUSTMENT_BLUE = 1746;
// The tab strip of the layer property pages
constexpr int IDC_LAYER_PROPERTIES_TABS = 939;
// The list box of the Undo/Redo History
constexpr int IDC_UNDO_HISTORY_LIST = 1414;

// "Layer Palette" (the window's resource id: its menu and tool bar)
constexpr UINT IDD_LAYER_PALETTE = 219;
constexpr int IDC_LAYER_PALETTE_TABS = 939;
constexpr int IDC_MASK_PALETTE_VIEW = 999;

// "Background Color"
constexpr UINT IDD_BACKGROUND_COLOR = 1922;
constexpr int IDC_BKCOLOR_COMBO = 1195;
constexpr int IDC_BKCOLOR_SWATCH = 1182;
constexpr int IDC_BKCOLOR_APPLY_ALL = 1110;
constexpr int IDC_BKCOLOR_MAKE_DEFAULT = 1427;

// "Undo/Redo Levels"
constexpr UINT IDD_UNDO_LEVELS = 1974;
constexpr int IDC_UNDO_LEVELS_EDIT = 1264;
constexpr int IDC_UNDO_LEVELS_SPIN = 1722;

// The adjustment pages: "Brightness", "Contrast", "Invert", "Posterize" and "Threshold" have only the shared
// controls; 1917 "Curves" is a colour page
constexpr UINT IDD_LAYER_BRIGHTNESS = 1915;
constexpr UINT IDD_LAYER_CONTRAST = 1916;
constexpr UINT IDD_LAYER_INVERT = 1918;
constexpr UINT IDD_LAYER_POSTERIZE = 1920;
constexpr UINT IDD_LAYER_THRESHOLD = 1921;

// "Levels" adjustment page
constexpr UINT IDD_LAYER_LEVELS = 1919;
constexpr int IDC_LEVELS_MASTER = 1747;  // channel buttons
constexpr int IDC_LEVELS_RED = 1749;
constexpr int IDC_LEVELS_GREEN = 1748;
constexpr int IDC_LEVELS_BLUE = 1746;
constexpr int IDC_LEVELS_INPUT_BLACK = 1339;
constexpr int IDC_LEVELS_INPUT_GAMMA = 1340;
constexpr int IDC_LEVELS_INPUT_WHITE = 1338;
constexpr int IDC_LEVELS_INPUT_SLIDER = 1315;
constexpr int IDC_LEVELS_OUTPUT_BLACK = 1504;
constexpr int IDC_LEVELS_OUTPUT_WHITE = 1503;
constexpr int IDC_LEVELS_OUTPUT_SLIDER = 1506;
constexpr int IDC_LEVELS_LOAD = 836;
constexpr int IDC_LEVELS_SAVE = 837;

// "Blend Curves" page
constexpr UINT IDD_LAYER_BLEND_CURVES = 1923;
constexpr int IDC_BLEND_THIS_MASTER = 1747;  // channel buttons of "This Layer"
constexpr int IDC_BLEND_THIS_RED = 1749;
constexpr int IDC_BLEND_THIS_GREEN = 1748;
constexpr int IDC_BLEND_THIS_BLUE = 1746;
constexpr int IDC_BLEND_UNDER_MASTER = 1795;  // channel buttons of "Underlying Layers"
constexpr int IDC_BLEND_UNDER_RED = 1797;
constexpr int IDC_BLEND_UNDER_GREEN = 1796;
constexpr int IDC_BLEND_UNDER_BLUE = 1794;
constexpr int IDC_CURVE_THIS = 1745;
constexpr int IDC_CURVE_UNDER = 1793;
constexpr int IDC_RESET_THIS = 1750;
constexpr int IDC_SMOOTH_THIS = 1751;
constexpr int IDC_RESET_UNDER = 1798;
constexpr int IDC_SMOOTH_UNDER = 1799;
constexpr int IDC_BLEND_POINTS_MODE = 1221;
constexpr int IDC_BLEND_FREEHAND_MODE = 1521;
constexpr int IDC_BLEND_INPUT = 1341;
constexpr int IDC_BLEND_OUTPUT = 1505;

// "General" page
constexpr UINT IDD_LAYER_GENERAL = 1924;
constexpr int IDC_GENERAL_TITLE = 1407;
constexpr int IDC_UNDRAW_METHOD = 1800;
constexpr int IDC_DISPLAY_DURATION = 1266;
constexpr int IDC_DURATION_SLIDER = 1724;
constexpr int IDC_GENERAL_PRESERVE = 1569;

// "Objects" page
constexpr UINT IDD_LAYER_OBJECTS = 2561;
constexpr int IDC_OBJECT_TREE = 2573;
