#pragma once
// Command and string ids of the main frame and its tools, bars and preference commands. The numbers are the
// program's own (menus, accelerators, tool bars and stored settings use them).

#include "platform/Win32Types.h"

// Menus: 100 the main frame's (its title the string of the same number), 211 "MainDrop"
constexpr UINT IDR_MAINFRAME = 100;
constexpr UINT IDR_MAIN_DROP = 211;

// Commands
constexpr UINT ID_VIEW_COLOR_BAR = 536;
constexpr UINT ID_VIEW_DRAW_BAR = 558;
constexpr UINT ID_DROP_NEW_CONTACT_SHEET = 565;
constexpr UINT ID_DROP_NEW_DOCUMENTS = 566;
constexpr UINT ID_DROP_NEW_SLIDE_SHOW = 567;
constexpr UINT ID_DROP_NEW_WEB_GALLERY = 568;
constexpr UINT ID_EDIT_CLEAR_UNDO = 572;
constexpr UINT ID_VIEW_FULL_SCREEN = 577;
constexpr UINT ID_EDIT_EMPTY_CLIPBOARD = 578;
constexpr UINT ID_PREF_COLOR_REDUCTIONS = 612;
constexpr UINT ID_PREF_BACKGROUND_COLOR = 614;
constexpr UINT ID_PREF_SELECTION_MARQUEE = 617;
constexpr UINT ID_PREF_GRAPHICS_FORMATS = 625;
constexpr UINT ID_HELP_VISIT_WEB_PAGE = 699;
constexpr UINT ID_IMAGE_COMBINE_CHANNELS = 703;
constexpr UINT ID_IMAGE_OPERATE = 727;
constexpr UINT ID_MODAL_EDIT_SETTINGS = 806;
constexpr UINT ID_PATH_GAUGE = 845;  // the Path bar's tolerance/contrast gauge
constexpr UINT ID_VIEW_BRUSH_PALETTE = 922;
constexpr UINT ID_UNDO_REDO_LEVELS = 961;
constexpr UINT ID_VIEW_CENTER = 966;
constexpr UINT ID_VIEW_DOCK_ALL = 968;
constexpr UINT ID_VIEW_DRAW_OPTIONS = 969;
constexpr UINT ID_VIEW_HIDE_TOOLS = 971;
constexpr UINT ID_VIEW_LAYER_PALETTE = 972;
constexpr UINT ID_VIEW_UNDO_PALETTE = 980;
constexpr UINT ID_VIEW_MARQUEE = 1980;
constexpr UINT ID_VIEW_PLUGIN_PALETTE = 33299;
constexpr UINT ID_DROP_NEW_BATCH_PRINT = 33478;
constexpr UINT ID_VIEW_EXIF_PALETTE = 33846;
constexpr UINT ID_EDIT_PASTE_NEW_IMAGE = 57637;
constexpr UINT ID_FILE_EXIT = 57665;

// Strings
constexpr UINT IDS_RGB_TIP = 823;        // "RGB (%d,%d,%d)"
constexpr UINT IDS_PLAIN_BRACKET = 824;  // " [ "
constexpr UINT IDS_PATTERN_BRACKET = 828;
constexpr UINT IDS_GRADIENT_BRACKET = 830;
constexpr UINT IDS_HIDE_TOOLS = 2139;
constexpr UINT IDS_EXIT_OPERATION = 2194;
constexpr UINT IDS_EXIT_DIALOG = 2195;
constexpr UINT IDS_EXIT_TASKS = 2196;
constexpr UINT IDS_NEED_PATH = 2268;
constexpr UINT IDS_NEED_IMAGE = 2272;
constexpr UINT IDS_NO_MODE = 2320;        // "No mode", the name of no blend mode
constexpr UINT IDS_SEC_BAR_STATE = 2442;  // "ControlBars\Settings"
constexpr UINT IDS_UNDO_HIDE = 2450;
constexpr UINT IDS_FOREGROUND_END = 2499;
constexpr UINT IDS_BACKGROUND_END = 2500;
constexpr UINT IDS_KEY_CURRENT_TOOL = 45036;
constexpr UINT IDS_KEY_PAL_CODING = 45124;
constexpr UINT IDS_KEY_PAL_BASE = 45125;
