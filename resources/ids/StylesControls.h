#pragma once
// Dialog and control ids of the pattern and texture library manager and the
// Styles dialog. Controls are numbered per dialog: a dialog's controls follow
// its IDD_ line.

#include "platform/Win32Types.h"

// The library manager: one library's items in a picker, with file and name commands.
constexpr UINT IDD_LIBRARY_MANAGER = 2571;
constexpr int IDC_LIBRARY_ITEM_NAME = 1573;
constexpr int IDC_LIBRARY_PICKER = 1152;
constexpr int IDC_LIBRARY_OPEN = 57671;
constexpr int IDC_LIBRARY_SAVE = 57672;
constexpr int IDC_LIBRARY_DELETE = 57673;
constexpr int IDC_LIBRARY_RENAME = 57674;
constexpr int IDC_LIBRARY_DEFAULTS = 552;

// "Styles": the foreground and background fill styles with their colours.
constexpr UINT IDD_STYLES = 2572;
constexpr int IDC_STYLES_KIND = 1152;
constexpr int IDC_STYLES_EDIT_LIST = 1153;
constexpr int IDC_STYLES_EDIT_TEXTURES = 1154;
constexpr int IDC_STYLES_INVERT = 1178;
constexpr int IDC_STYLES_USE_OPACITIES = 1179;
constexpr int IDC_STYLES_SWATCH = 1182;
constexpr int IDC_STYLES_ROW1 = 1264;  // repeats or pattern size
constexpr int IDC_STYLES_ROW2 = 1265;  // angle or horizontal centre
constexpr int IDC_STYLES_ROW3 = 1266;  // vertical centre
constexpr int IDC_STYLES_PREVIEW = 1320;
constexpr int IDC_STYLES_ROW1_LABEL = 1573;
constexpr int IDC_STYLES_ROW2_LABEL = 1574;
constexpr int IDC_STYLES_TITLE = 1575;
constexpr int IDC_STYLES_FOREGROUND = 1590;
constexpr int IDC_STYLES_BACKGROUND = 1591;
constexpr int IDC_STYLES_ROW1_SPIN = 1722;
constexpr int IDC_STYLES_ROW2_SPIN = 1723;
constexpr int IDC_STYLES_ROW3_SPIN = 1724;
constexpr int IDC_STYLES_KIND_NAME = 2551;
constexpr int IDC_STYLES_LIST_LABEL = 2552;
constexpr int IDC_STYLES_ROW3_LABEL = 2565;
constexpr int IDC_STYLES_TEXTURES = 2558;
