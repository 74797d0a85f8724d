#pragma once
// Command and string ids of the catalogs: the catalog document's commands,
// the messages of opening, creating and saving a catalog file, the worker
// and conversion log lines, and the file commands on the records' images.
// The dialogs of the catalog commands and their controls are at the end.
// Also used: IDS_CATALOG_EXT, IDS_CATALOG_FILTER (Resource.h), IDS_OUT_OF_MEMORY
// (Resource.h), IDS_ERROR_OPENING_FILE (ViewIds.h), IDS_ERROR_WRITING
// (EffectsIds.h), IDS_THUMBNAIL_BASE_NAME (AppIds.h), ID_FILE_DELETE and
// ID_FILE_SEND_MAIL (ViewIds.h).

#include "platform/Win32Types.h"

// Commands of a catalog window that act on its records and their files
constexpr UINT ID_CATALOG_DELETE_FILES = 522;
constexpr UINT ID_CATALOG_REMOVE_RECORDS = 523;
constexpr UINT ID_CATALOG_PROPERTIES = 525;
constexpr UINT ID_CATALOG_RECORD_PROPERTIES = 526;
constexpr UINT ID_CATALOG_COPY_FILES = 601;
constexpr UINT ID_CATALOG_MOVE_FILES = 604;
constexpr UINT ID_CATALOG_RENAME_FILE = 621;
constexpr UINT ID_CATALOG_SERIAL_RENAME = 33482;

// Opening and creating a catalog file
constexpr UINT IDS_CATALOG_NEW_TITLE = 2058;     // "New Catalog's Folder and Name"
constexpr UINT IDS_CATALOG_NOT_VALID = 2100;     // "Not a valid Quorvista Catalog"
constexpr UINT IDS_CATALOG_CREATE_ERROR = 2145;  // "Error creating file '%s'"

// Folder browsers of Scan Folder, Copy Files and Move Files
constexpr UINT IDS_CATALOG_SCAN_FOLDER_TITLE = 2182;  // "Select Folder to Scan"
constexpr UINT IDS_CATALOG_COPY_DEST_TITLE = 2164;    // "Select Copy File Destination"
constexpr UINT IDS_CATALOG_MOVE_DEST_TITLE = 2165;    // "Select Move File Destination"

// The conversion log
constexpr UINT IDS_CONVERSION_STARTED = 2096;    // "Conversion started %s"
constexpr UINT IDS_CONVERSION_COMPLETED = 2097;  // "Conversion completed"
constexpr UINT IDS_CONVERSION_OPENING = 2098;    // "Opening '%s' ..."
constexpr UINT IDS_CONVERSION_SAVING = 2099;     // "Saving '%s'..."
constexpr UINT IDS_PROCESSING_ERROR = 2371;      // "Processing error"
constexpr UINT IDS_CANCELLED_BY_USER = 1805;     // "Cancelled by the user"

// Record Properties and Serial File Rename
constexpr UINT IDS_MULTIPLE_RECORD_SELECTION = 2266;  // "Multiple Record Selection"
constexpr UINT IDS_SERIAL_RENAME_EXISTS = 2536;       // names taken by files outside the selection
constexpr UINT IDS_SERIAL_RENAME_UNDONE = 60093;      // a move failed; the files have their old names
constexpr UINT IDS_SERIAL_RENAME_TEMP_LEFT = 60094;   // a move failed; some files kept temporary names

// The catalog view: its Catalog and View commands (the navigation keys are
// ViewIds.h's ID_KEY_*) and its messages
constexpr UINT ID_CATALOG_GAMMA_DOWN = 506;        // numeric keypad /
constexpr UINT ID_CATALOG_GAMMA_UP = 507;          // numeric keypad *
constexpr UINT ID_CATALOG_SCAN_FOLDER = 519;       // "Scan &Folder..."
constexpr UINT ID_CATALOG_CONVERT_FILES = 521;     // "Con&vert Files..."
constexpr UINT ID_CATALOG_FIND_RECORD = 524;       // "Fi&nd Record..."
constexpr UINT ID_CATALOG_REPEAT_FIND = 527;       // "Repea&t Find"
constexpr UINT ID_CATALOG_SELECT_ALL = 528;        // "Select &All Records"
constexpr UINT ID_CATALOG_SORT_RECORDS = 529;      // "&Sort Records..."
constexpr UINT ID_CATALOG_SLIDESHOW = 530;         // "Start Slidesho&w"
constexpr UINT ID_CATALOG_UPDATE = 531;            // texts IDS_CATALOG_STOP_UPDATE, IDS_CATALOG_UPDATE
constexpr UINT ID_CATALOG_CONTRAST_DOWN = 538;     // Shift + numeric keypad /
constexpr UINT ID_CATALOG_CONTRAST_UP = 539;       // Shift + numeric keypad *
constexpr UINT ID_CATALOG_OPEN_RECORD = 590;       // Enter
constexpr UINT ID_RECORD_DISPLAY_ORIGINAL = 974;   // "Original &Image"
constexpr UINT ID_RECORD_DISPLAY_THUMBNAIL = 977;  // "Th&umbnail Only"
constexpr UINT ID_RECORD_DISPLAY_BOTH = 978;       // "&Both Thumbnail and Title"
constexpr UINT ID_RECORD_DISPLAY_TITLE = 979;      // "Title Onl&y"
constexpr UINT IDS_CATALOG_CONFIRM_REMOVE = 2086;  // "Confirm deletion of %d selected record(s)?"
constexpr UINT IDS_CATALOG_PAGE_NUMBER = 2312;     // "Page %d"
constexpr UINT IDS_CATALOG_FIND_NOT_FOUND = 2378;  // "Passed the last record, '%s' not found."
constexpr UINT IDS_CATALOG_STOP_UPDATE = 2434;     // "Stop &Update\tShift+U"
constexpr UINT IDS_CATALOG_UPDATE = 2453;          // "&Update\tShift+U"

// Messages of Rename File
constexpr UINT IDS_CATALOG_NAME_BLANK = 2166;          // "Filename cannot be blank"
constexpr UINT IDS_CATALOG_NAME_INVALID_CHARS = 2219;  // "Invalid characters on file name"

// Dialogs of the catalog commands and their controls, by dialog id. Help (ID_HELP)
// opens each dialog's own id.
// "Scan Sub-Folders?"
constexpr UINT IDD_SCAN_SUBFOLDERS = 1868;
constexpr int IDC_SCAN_SUBFOLDERS_AUTO = 1116;
constexpr int IDC_SCAN_SUBFOLDERS_NEITHER = 1253;
constexpr int IDC_SCAN_SUBFOLDERS_PROMPT = 1645;
// "Catalog Properties"
constexpr UINT IDD_CATALOG_PROPERTIES = 1879;
constexpr int IDC_CATALOG_NO_DRIVE_LETTER = 1152;
constexpr int IDC_CATALOG_STORE_DRIVE = 1178;
constexpr int IDC_CATALOG_SCAN_SUBFOLDERS = 1179;
constexpr int IDC_CATALOG_THUMB_SIZE = 1264;
constexpr int IDC_CATALOG_FILE_NAME = 1265;
constexpr int IDC_CATALOG_FOLDER_LIST = 1290;
constexpr int IDC_CATALOG_NO_THUMBNAILS = 1475;
constexpr int IDC_CATALOG_ADD_FOLDER = 1603;
constexpr int IDC_CATALOG_REMOVE_DELETED = 1604;
constexpr int IDC_CATALOG_REMOVE_FOLDER = 1605;
constexpr int IDC_CATALOG_REMOVE_MISSING = 1606;
constexpr int IDC_CATALOG_CYCLE_BACK = 1691;
constexpr int IDC_CATALOG_THUMB_SIZE_SPIN = 1722;
constexpr int IDC_CATALOG_STORE_THUMBNAILS = 1768;
// "Rename File"
constexpr UINT IDD_CATALOG_RENAME_FILE = 1898;
constexpr int IDC_RENAME_CURRENT_NAME = 1264;
constexpr int IDC_RENAME_NEW_NAME = 1265;
// "Find Record"
constexpr UINT IDD_FIND_RECORD = 1900;
constexpr int IDC_FIND_BY_DESCRIPTION = 1239;
constexpr int IDC_FIND_RECORD_TEXT = 1264;
constexpr int IDC_FIND_BY_TITLE = 1783;
// "Sort Records"
constexpr UINT IDD_SORT_RECORDS = 1961;
constexpr int IDC_SORT_KEY1 = 1399;
constexpr int IDC_SORT_ASCENDING1 = 1400;
constexpr int IDC_SORT_KEY2 = 1401;
constexpr int IDC_SORT_ASCENDING2 = 1402;
constexpr int IDC_SORT_KEY3 = 1403;
constexpr int IDC_SORT_ASCENDING3 = 1404;
// "Record Properties"
constexpr UINT IDD_RECORD_PROPERTIES = 1968;
constexpr int IDC_RECORD_DELAY = 1264;
constexpr int IDC_RECORD_DESCRIPTION = 1593;
constexpr int IDC_RECORD_DIMENSIONS = 1594;
constexpr int IDC_RECORD_FOLDER = 1595;
constexpr int IDC_RECORD_TITLE = 1596;
constexpr int IDC_RECORD_INTERACTIVE = 1597;
constexpr int IDC_RECORD_SIZE = 1598;
constexpr int IDC_RECORD_TIMED = 1599;
constexpr int IDC_RECORD_TYPE = 1600;
constexpr int IDC_RECORD_DELAY_SPIN = 1722;
// "Serial File Rename"
constexpr UINT IDD_SERIAL_RENAME = 2604;
constexpr int IDC_SERIAL_COUNT = 1264;
constexpr int IDC_SERIAL_PREFIX = 1265;
constexpr int IDC_SERIAL_START = 1266;
constexpr int IDC_SERIAL_DIGITS = 1267;
constexpr int IDC_SERIAL_START_SPIN = 1724;
constexpr int IDC_SERIAL_DIGITS_SPIN = 2486;
