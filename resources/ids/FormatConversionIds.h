#pragma once
// Ids of the Format Conversion dialog (1901), the front end of a catalog's
// Convert Files: its controls and the strings of its folder picker, log file
// prompt and log file error. The numbers are the program's own.

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_SELECT_DESTINATION_FOLDER = 2047;  // "Select Destination Folder"
constexpr UINT IDS_ERROR_CREATING_LOG_FILE = 2150;    // "Error creating log file"
constexpr UINT IDS_CONVERSION_LOG_EXT = 2246;         // "log"
constexpr UINT IDS_CONVERSION_LOG_FILTER = 2247;      // "Log files (*.log)|*.log|All Files (*.*)|*.*||"
constexpr UINT IDS_SAVE_LOG_FILE = 2397;              // "Save Log File"

// The dialog (Start is IDOK, Cancel/Stop/Close IDCANCEL, Help ID_HELP)
constexpr UINT IDD_FORMAT_CONVERSION = 1901;
constexpr int IDC_CONVERT_BROWSE = 1133;          // "&Browse..."
constexpr int IDC_CONVERT_LOG = 1264;             // the log, multi-line and read-only
constexpr int IDC_CONVERT_FOLDER = 1291;          // the destination folder
constexpr int IDC_CONVERT_FORMAT = 1293;          // the target format, drop-down list
constexpr int IDC_CONVERT_OPTIONS = 1498;         // "&Options"
constexpr int IDC_CONVERT_OVERWRITE = 1507;       // "Overwrite Original &Image Files"
constexpr int IDC_CONVERT_SAVE_LOG = 1642;        // "Sa&ve Log..."
constexpr int IDC_CONVERT_STOP_ON_ERRORS = 1728;  // "&Stop on errors"
constexpr int IDC_CONVERT_TO_FOLDER = 1729;       // "Store Converted Files on &Folder:"
