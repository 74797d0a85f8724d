#pragma once
// Strings and control ids of the scanner manager's dialogs (platform/ui/TwainDialogs.h):
// the list of sources and a source's own dialog. The numbers are the program's own.

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_TWAIN_SELECT_SOURCE = 61800;  // "Select Source", the list's title
constexpr UINT IDS_TWAIN_SOURCES = 61801;
constexpr UINT IDS_TWAIN_COLUMN_NAME = 61802;
constexpr UINT IDS_TWAIN_COLUMN_DEVICE = 61803;
constexpr UINT IDS_TWAIN_NO_SOURCE = 61804;  // "No scanner or camera was found."
constexpr UINT IDS_TWAIN_OK = 61805;
constexpr UINT IDS_TWAIN_CANCEL = 61806;
constexpr UINT IDS_TWAIN_MODE = 61807;
constexpr UINT IDS_TWAIN_RESOLUTION = 61808;
constexpr UINT IDS_TWAIN_DPI = 61809;
constexpr UINT IDS_TWAIN_PAPER_SOURCE = 61810;
constexpr UINT IDS_TWAIN_SCAN = 61811;

// The list of sources; OK and Cancel are IDC_OK and IDC_CANCEL.
constexpr int IDC_TWAIN_SOURCE_LIST = 1000;
constexpr int IDC_TWAIN_SOURCE_LIST_LABEL = 1001;
constexpr int IDC_TWAIN_NO_SOURCE = 1002;

// A source's dialog; Cancel is IDC_CANCEL.
constexpr int IDC_TWAIN_MODE = 1010;
constexpr int IDC_TWAIN_MODE_LABEL = 1011;
constexpr int IDC_TWAIN_RESOLUTION_LIST = 1012;
constexpr int IDC_TWAIN_RESOLUTION_RANGE = 1013;
constexpr int IDC_TWAIN_RESOLUTION_LABEL = 1014;
constexpr int IDC_TWAIN_DPI = 1015;
constexpr int IDC_TWAIN_PAPER_SOURCE = 1016;
constexpr int IDC_TWAIN_PAPER_SOURCE_LABEL = 1017;
constexpr int IDC_TWAIN_SCAN = 1018;
