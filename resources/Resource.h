#pragma once
// Resource ids: strings, dialogs and their controls. The numbers are the
// program's own and appear in stored settings, so they never change.

#include "platform/Win32Types.h"

// Settings sections
constexpr UINT IDS_SEC_FILE = 45001;
constexpr UINT IDS_SEC_COLORCONV = 45009;
constexpr UINT IDS_SEC_COLORDEPTH = 45018;
constexpr UINT IDS_SEC_SELECTIONS = 45025;
constexpr UINT IDS_SEC_WINDOWS = 45029;
constexpr UINT IDS_SEC_TOOLS = 45035;
constexpr UINT IDS_SEC_DRAW_OPTIONS = 45037;
constexpr UINT IDS_SEC_RECENT_FOLDER_LIST = 45047;
constexpr UINT IDS_SEC_IMAGESIZE = 45076;
constexpr UINT IDS_SEC_IMAGEFILTERS = 45082;
constexpr UINT IDS_SEC_PREFERENCES = 45088;
constexpr UINT IDS_SEC_COLOROPERATIONS = 45099;
constexpr UINT IDS_SEC_PALETTE = 45115;
constexpr UINT IDS_SEC_SPECIALEFFECTS = 45129;
constexpr UINT IDS_SEC_FILETYPES = 45133;
constexpr UINT IDS_SEC_CATALOGS = 45142;
constexpr UINT IDS_SEC_DLGPOS = 45157;
constexpr UINT IDS_SEC_WEB = 45301;
constexpr UINT IDS_SEC_SLIDESHOW = 45338;
constexpr UINT IDS_SEC_CONTACTSHEET = 45344;
constexpr UINT IDS_SEC_BROWSE = 45347;
constexpr UINT IDS_SEC_LAYERS = 45399;
constexpr UINT IDS_SEC_DEFORMATIONS = 45400;
constexpr UINT IDS_SEC_OBJECT = 45402;
constexpr UINT IDS_SEC_BATCH_PRINT = 45445;
constexpr UINT IDS_SEC_SCREENSAVER = 45483;

// Settings keys
constexpr UINT IDS_KEY_MAIN = 45030;
constexpr UINT IDS_KEY_USERDEFNAME = 45086;  // pattern with one %d
constexpr UINT IDS_KEY_NMRU = 45140;
constexpr UINT IDS_KEY_DLGPOS_FORMAT = 45158;  // key of a captionless window, with its id
constexpr UINT IDS_KEY_BRUSHFILENAME = 45169;
constexpr UINT IDS_KEY_DFORMIOFILENAME = 45286;
constexpr UINT IDS_KEY_FILETYPES_BMP = 45134;  // "FileTypes" option groups
constexpr UINT IDS_KEY_FILETYPES_PBM = 45137;
constexpr UINT IDS_KEY_FILETYPES_GIF = 45135;
constexpr UINT IDS_KEY_FILETYPES_TIF = 45138;

// Messages and titles
constexpr UINT IDS_BAD_FILE_CHARS = 45090;
constexpr UINT IDS_NEW_GRADIENT = 60072;

// Common buttons
constexpr int IDC_OK = 1;
constexpr int IDC_CANCEL = 2;

// Progress dialog
constexpr UINT IDD_PROGRESS = 2512;
constexpr int IDC_PROGRESS_TEXT = 2512;
constexpr int IDC_PROGRESS_BAR = 2513;
constexpr int IDC_PROGRESS_PERCENT = 2514;

// Name prompt
constexpr UINT IDD_NAME_PROMPT = 2491;
constexpr int IDC_NAME_EDIT = 1264;

// Image file formats: open/save filters 40001..40009, names 44500..44508;
// the format result codes 42100..42118 are their own string ids.
constexpr UINT IDS_FILTER_FIRST = 40001;
constexpr UINT IDS_FORMAT_NAME_BMP = 44500;

// File Format Options sheet and its pages
constexpr UINT IDD_BMP_PAGE = 1870;
constexpr int IDC_BMP_OS2 = 1128;
constexpr int IDC_BMP_WINDOWS = 1129;
constexpr UINT IDD_PBM_PAGE = 1943;
constexpr int IDC_PBM_ASCII = 1517;
constexpr int IDC_PBM_BINARY = 1518;
constexpr UINT IDD_GIF_PAGE = 1903;
constexpr int IDC_GIF_87A = 1301;
constexpr int IDC_GIF_89A = 1302;
constexpr int IDC_GIF_INTERLACED = 1303;
constexpr int IDC_GIF_TRANSPARENT = 1304;
constexpr UINT IDD_TIF_PAGE = 1969;
constexpr int IDC_TIF_LZW = 1777;
constexpr int IDC_TIF_NONE = 1778;
constexpr int IDC_TIF_PACKBITS = 1779;
