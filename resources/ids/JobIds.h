#pragma once
// Command, control, message and string ids of the Multiple Open jobs: the job
// windows (templates 105, 106, 107, 109 in Resource.h), their forms and file
// list, the progress window, the log dialog 1927 and the Multiple Open
// Preferences dialog 1932. The numbers are the program's own (menus,
// accelerators, job files and stored settings use them). The list's change
// message UM_FILE_LIST_CHANGED (0x40E) and the order dialog's insertion line
// UM_DRAG_INSERT_INDEX (0x420) are platform/ui/Messages.h's; the full-screen
// preview's commands to its list (0x413) are WM_PREVIEW_NAVIGATE
// (FullPreviewIds.h).

#include "platform/Win32Types.h"

// The progress window shown over a running job's list (a child window, no dialog)
constexpr int IDC_JOB_PROGRESS_WND = 999;
constexpr int IDC_JOB_STOP = 515;  // "Stop!"
constexpr int IDC_JOB_PROGRESS_BAR = 810;
constexpr int IDC_JOB_FILE_TEXT = 811;
constexpr int IDC_JOB_TITLE_TEXT = 812;

// Private messages of a job view (WM_USER is 0x400); wParam the list's id 1272 where one is given
constexpr UINT UM_JOB_STARTED = 0x40F;    // sent by the list before its worker starts
constexpr UINT UM_JOB_ENDED = 0x410;      // posted by the worker as its last message
constexpr UINT UM_JOB_CANCEL = 0x412;     // posted by "Stop!": wParam and lParam 0
constexpr UINT UM_JOB_FILE_LOAD = 0x414;  // posted by the view to itself
constexpr UINT UM_PREVIEW_DRAWN = 0x415;  // posted by the list after drawing the preview pane
// Posted by a page layout control to its parent: wParam its id, lParam the area clicked (a cursor
// id of Cursors.h, or IDC_PAGE_HEADING_TABLE); a right click gives the control's id in both.
constexpr UINT UM_PAGE_ZONE_CLICK = 0x416;
// The area reported for the heading table around the heading (its pointer is the table's).
constexpr int IDC_PAGE_HEADING_TABLE = 1828;

// Commands: File > Multiple Open, the preference, the job windows' Edit and FileList menus
constexpr UINT ID_FILE_MULTIPLE_CONTACT_SHEET = 605;
constexpr UINT ID_FILE_MULTIPLE_SLIDE_SHOW = 606;
constexpr UINT ID_FILE_MULTIPLE_WEB_GALLERY = 607;
constexpr UINT ID_FILE_MULTIPLE_BATCH_PRINT = 33475;
constexpr UINT ID_PREF_MULTIPLE_OPEN = 616;
constexpr UINT ID_JOB_NEW_CONTACT_SHEET = 626;
constexpr UINT ID_JOB_NEW_SLIDE_SHOW = 627;
constexpr UINT ID_JOB_NEW_WEB_GALLERY = 628;
constexpr UINT ID_JOB_NEW_BATCH_PRINT = 33477;
constexpr UINT ID_JOB_MERGE_FILE_LIST = 803;
constexpr UINT ID_JOB_REFRESH = 813;
constexpr UINT ID_JOB_OPEN_FILE_LIST = 821;
constexpr UINT ID_JOB_SAVE_FILE_LIST = 883;
constexpr UINT ID_JOB_SEND_TO_EDITOR = 917;
constexpr UINT ID_JOB_PREVIEW_FULL_SCREEN = 1013;
constexpr UINT ID_JOB_REMOVE_ALL = 1603;       // also the form's "Clear" button
constexpr UINT ID_JOB_REMOVE_SELECTED = 1607;  // also the form's "Clear Selection" button
// Screen Saver View is ID_BROWSE_SCREEN_SAVER_VIEW (33502), Auto Fit ID_AUTO_FIT (1026).

// Strings: the progress window, the job titles, the file dialogs of the forms and the lists
constexpr UINT IDS_JOB_STOP = 2433;               // "Stop!"
constexpr UINT IDS_JOB_SCANNING = 2400;           // "Scanning for image files..."
constexpr UINT IDS_JOB_READING_LIST = 45337;      // "Reading File List..."
constexpr UINT IDS_JOB_CHECKING = 2183;           // "Checking Image Files..."
constexpr UINT IDS_JOB_REFRESHING = 2380;         // "Refreshing files..."
constexpr UINT IDS_JOB_BUILDING_SHEET = 2052;     // "Building Contact Sheet %d of %d..."
constexpr UINT IDS_JOB_CREATING_IMAGES = 2466;    // "Creating image files..."
constexpr UINT IDS_JOB_CREATING_HTML = 2465;      // "Creating HTML files..."
constexpr UINT IDS_JOB_PRINTING = 2533;           // "Printing..."
constexpr UINT IDS_OPEN_FILE_LIST_TITLE = 2307;   // "Open File List"
constexpr UINT IDS_MERGE_FILE_LIST_TITLE = 2261;  // "Merge File List"
constexpr UINT IDS_CHOOSE_SOURCE_FOLDER = 2427;   // "Choose Source Image Folder"
constexpr UINT IDS_CHOOSE_WEB_FOLDER = 2116;      // "Choose Destination Web Folder"
constexpr UINT IDS_DROP_ONLY_FOLDERS = 2269;      // "Please drag only FOLDERS into this drop target."
constexpr UINT IDS_CONTACT_SHEET_FILTER = 2091;   // "Contact Sheets (*.kze)|*.kze|All Files (*.*)|*.*||"
constexpr UINT IDS_CONTACT_SHEET_EXT = 2089;      // "kze"
constexpr UINT IDS_OPEN_CONTACT_SHEET = 2094;     // "Open Contact Sheet File"
constexpr UINT IDS_SAVE_CONTACT_SHEET = 2095;     // "Save Contact Sheet File"
constexpr UINT IDS_SLIDE_SHOW_EXT = 2420;         // "kzo"
constexpr UINT IDS_SLIDE_SHOW_FILTER = 2421;      // "Slide Shows (*.kzo)|*.kzo|All Files (*.*)|*.*||"
constexpr UINT IDS_OPEN_SLIDE_SHOW = 2422;        // "Open Slide Show File"
constexpr UINT IDS_SAVE_SLIDE_SHOW = 2423;        // "Save Slide Show File"
constexpr UINT IDS_WEB_GALLERY_EXT = 2473;        // "kzw"
constexpr UINT IDS_WEB_GALLERY_FILTER = 2474;     // "Web Galleries (*.kzw)|*.kzw|All Files (*.*)|*.*||"
constexpr UINT IDS_OPEN_WEB_GALLERY = 2475;       // "Open Web Gallery File"
constexpr UINT IDS_SAVE_WEB_GALLERY = 2476;       // "Save Web Gallery File"
constexpr UINT IDS_OPEN_BATCH_PRINT = 2529;       // "Open Batch Print File"
constexpr UINT IDS_SAVE_BATCH_PRINT = 2530;       // "Save Batch Print File"
constexpr UINT IDS_BATCH_PRINT_FILTER = 2531;     // "Batch Print  (*.kbp)|*.kbp|All Files (*.*)|*.*||"
constexpr UINT IDS_BATCH_PRINT_EXT = 2532;        // "kbp"
// The job log: titles, fixed lines and patterns
constexpr UINT IDS_LOG_TITLE = 2181;                // "Log"
constexpr UINT IDS_CONTACT_SHEET_LOG_TITLE = 2092;  // "Contact Sheet Log"
constexpr UINT IDS_CONTACT_SHEET_TOO_SMALL = 2093;  // "Contact sheet thumbnails are too small"
constexpr UINT IDS_LOG_STARTS = 2432;               // "Log starts "
constexpr UINT IDS_LOG_TOTAL_TIME = 2250;           // "Total time ellapsed: "
constexpr UINT IDS_LOG_FILE_COUNT = 2243;           // "%d Image files to process"
constexpr UINT IDS_LOG_READING = 2249;              // "reading %s"
constexpr UINT IDS_LOG_WRITING = 2251;              // "writing %s"
constexpr UINT IDS_LOG_PRINTING = 2534;             // "printing %s"
constexpr UINT IDS_LOG_END = 2143;                  // "End of log"
constexpr UINT IDS_LOG_STOPPED = 1997;              // "Process stopped by user request"
constexpr UINT IDS_LOG_EMPTY = 2248;                // "The Log is empty"
constexpr UINT IDS_LOG_SAVE_FAILED = 2156;          // "Error saving log to disk file."
constexpr UINT IDS_LOG_SHEET_GRID = 60120;          // "Thumbnails per sheet: %d x %d (%d)"
constexpr UINT IDS_LOG_PAPER_SIZE = 60121;          // "Paper size: %5.2f x %-5.2f"
constexpr UINT IDS_LOG_CREATING_FOLDER = 2102;      // "Creating folder '%s'"
// The job-file result codes that have no name yet (42104, 42106, 42107 are EffectsIds.h's)
constexpr UINT IDS_JOB_FILE_OK = 42100;  // "No errors"
constexpr UINT IDS_FILE_DAMAGED = 42105;
constexpr UINT IDS_VERSION_NOT_SUPPORTED = 42112;  // "File version not supported"
// Settings keys (section "Preferences", IDS_SEC_PREFERENCES, unless the job's own)
constexpr UINT IDS_KEY_AUTO_BROWSE = 45332;            // "AutoBrowse"
constexpr UINT IDS_KEY_AUTO_SCAN = 45333;              // "AutoScan"
constexpr UINT IDS_KEY_THREAD_PRIORITY = 45334;        // "ThreadPriority"
constexpr UINT IDS_KEY_FILE_LIST_IO = 45336;           // "FileListIO"
constexpr UINT IDS_KEY_MULTIPLE_OPEN_PREVIEW = 45343;  // "MultipleOpenPreview"
constexpr UINT IDS_KEY_LAST_FILE_NAME = 45363;         // "LastFileName", in the job's own section

// Built-in navigation pictures of the web galleries (RC_DATA)
constexpr int IDR_NAV_PICTURE_FIRST = 1830;
constexpr int IDR_NAV_PICTURE_SECOND = 1832;
constexpr int IDR_NAV_PICTURE_THIRD = 1839;

// The job forms (each a job view's dialog resource, and its help topic)
constexpr UINT IDD_CONTACT_SHEET_FORM = 1887;
constexpr UINT IDD_SLIDE_SHOW_FORM = 1960;
constexpr UINT IDD_WEB_GALLERY_FORM = 1985;
constexpr UINT IDD_BATCH_PRINT_FORM = 2602;
// Controls every form has (the start button is 1 and Help ID_HELP)
constexpr int IDC_JOB_START = 1;             // "Start", "Print" or "Build"
constexpr int IDC_JOB_ADD = 1092;            // "Add..."
constexpr int IDC_JOB_FOLDER_BROWSE = 1132;  // "...", contact sheet and web gallery only
constexpr int IDC_JOB_CHANGE_ORDER = 1153;   // "Change file order"
constexpr int IDC_JOB_DEFAULTS = 1230;       // "Defaults"
constexpr int IDC_JOB_FOLDER = 1240;         // the output folder, contact sheet and web gallery only
constexpr int IDC_JOB_GROUP = 1247;          // the group box around the whole form
constexpr int IDC_JOB_PREVIEW_CHECK = 1254;  // "Preview"
constexpr int IDC_JOB_LIST = 1272;
constexpr int IDC_JOB_POSITION = 1273;
constexpr int IDC_JOB_PREVIEW = 1328;          // owner-drawn preview frame
constexpr int IDC_JOB_LOG = 1443;              // "Log...", all forms but the slide show's
constexpr int IDC_JOB_OPEN = 1444;             // open job file (bitmap IDB_OPEN)
constexpr int IDC_JOB_SAVE = 1445;             // save job file (bitmap IDB_SAVE)
constexpr int IDC_JOB_CLEAR = 1603;            // "Clear"
constexpr int IDC_JOB_CLEAR_SELECTION = 1607;  // "Clear Selection"
constexpr int IDC_JOB_KEEP_SORTED = 2570;      // "Keep sorted by image file name"
constexpr int IDC_JOB_OPTIONS = 56075;         // "Options..."

// The job log dialog (caption set at run time)
constexpr UINT IDD_JOB_LOG = 1927;
constexpr int IDC_LOG_CLEAR = 1;           // "Clear"
constexpr int IDC_LOG_CLOSE = 2;           // "Close"
constexpr int IDC_LOG_TO_CLIPBOARD = 770;  // "->Clipboard"
constexpr int IDC_LOG_TO_FILE = 771;       // "->Disk File"
constexpr int IDC_LOG_TEXT = 1416;

// Multiple Open Preferences
constexpr UINT IDD_MULTIPLE_OPEN_PREFS = 1932;
constexpr int IDC_MOPREF_BROWSE_OPEN = 1112;  // the AutoBrowse group, in value order
constexpr int IDC_MOPREF_BROWSE_PROMPT = 1134;
constexpr int IDC_MOPREF_BROWSE_NEVER = 1250;
constexpr int IDC_MOPREF_SCAN_AUTO = 1116;  // the AutoScan group, in value order
constexpr int IDC_MOPREF_SCAN_PROMPT = 1645;
constexpr int IDC_MOPREF_SCAN_NEVER = 1253;
constexpr int IDC_MOPREF_PRIORITY = 1572;  // Low, Medium, High
