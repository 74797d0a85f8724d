#pragma once
// Control ids of the page-setup dialog (the platform's standard controls) and
// of the image window's page-setup template (dialog 1937) that adds its own.

#include "platform/Win32Types.h"

// The standard page-setup controls.
constexpr int IDC_PSD_PRINTER = 1026;
constexpr int IDC_PSD_PORTRAIT = 1056;
constexpr int IDC_PSD_LANDSCAPE = 1057;
constexpr int IDC_PSD_SAMPLE_PAGE = 1080;
constexpr int IDC_PSD_SAMPLE_SHADOW_RIGHT = 1081;
constexpr int IDC_PSD_SAMPLE_SHADOW_BOTTOM = 1082;
constexpr int IDC_PSD_SIZE = 1137;
constexpr int IDC_PSD_SOURCE = 1138;
constexpr int IDC_PSD_MARGIN_LEFT = 1155;
constexpr int IDC_PSD_MARGIN_TOP = 1156;
constexpr int IDC_PSD_MARGIN_RIGHT = 1157;
constexpr int IDC_PSD_MARGIN_BOTTOM = 1158;

// Page setup with image preview.
constexpr UINT IDD_PAGE_SETUP_PREVIEW = 1937;
constexpr int IDC_PAGE_SETUP_PRINT_AREA = 2484;
constexpr int IDC_PAGE_SETUP_CENTER = 1177;
constexpr int IDC_PAGE_SETUP_FULL_SIZE = 1300;
constexpr int IDC_PAGE_SETUP_RESET = 1152;
constexpr int IDC_PAGE_SETUP_KEEP_ASPECT = 1426;
