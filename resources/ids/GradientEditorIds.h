#pragma once
// Dialog, control and string ids of the Color Gradient Editor. Controls are
// numbered per dialog: its controls follow its IDD_ line.

#include "platform/Win32Types.h"

constexpr UINT IDS_GRADIENT_FILE_EXT = 2212;
constexpr UINT IDS_GRADIENT_FILE_FILTER = 2267;
constexpr UINT IDS_KEY_GRADIENT_FILE = 45230;  // "GradIOFileName" under "Draw Options"
constexpr UINT IDS_RENAME_GRADIENT = 60073;
constexpr UINT IDS_CLONE_GRADIENT = 60074;
constexpr UINT IDS_GRADIENT_NAME_TAKEN = 60075;
constexpr UINT IDS_OPEN_GRADIENT_NAME = 60076;
constexpr UINT IDS_SAVE_GRADIENT = 60082;

// "Color Gradient Editor"
constexpr UINT IDD_GRADIENT_EDITOR = 2490;
constexpr int IDC_GRADIENT_NEW = 2489;
constexpr int IDC_GRADIENT_CLONE = 1153;
constexpr int IDC_GRADIENT_RENAME = 1154;
constexpr int IDC_GRADIENT_DELETE = 1155;
constexpr int IDC_GRADIENT_OPEN = 1156;
constexpr int IDC_GRADIENT_SAVE = 1157;
constexpr int IDC_GRADIENT_DEFAULTS = 1230;
constexpr int IDC_GRADIENT_COLOR_BAR = 1264;
constexpr int IDC_GRADIENT_OPACITY_BAR = 1265;
constexpr int IDC_GRADIENT_COLOR_LOCATION = 2492;
constexpr int IDC_GRADIENT_CUSTOM_COLOR = 2495;
constexpr int IDC_GRADIENT_OPACITY_LOCATION = 2496;
constexpr int IDC_GRADIENT_OPACITY = 2497;
constexpr int IDC_GRADIENT_LIST = 2498;
constexpr int IDC_GRADIENT_OPACITY_SPIN = 2500;
constexpr int IDC_GRADIENT_FOREGROUND = 2504;
constexpr int IDC_GRADIENT_BACKGROUND = 2505;
constexpr int IDC_GRADIENT_CUSTOM = 2506;
