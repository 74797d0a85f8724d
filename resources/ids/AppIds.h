#pragma once
// Command and string ids of the main frame and its tools, bars and preference commands. The numbers are the
// program's own (menus, accelerators, tool bars and stored settings use them).

#include "platform/Win32Types.h"

// Menus: 100 the main frame's (its title the string of the same number), 211 "MainDrop"
constexpr UINT IDR_MAINFRAME = 100;
constexpr UINT IDR_MAIN_DROP = 211;
// Context menus: the browser's (file list, its view, the folder tree), the contact sheet's index and image
// pages, the objects' on a page and on an image
constexpr UINT IDR_FILE_LIST = 209;
constexpr UINT IDR_FILE_LIST_VIEW = 214;
constexpr UINT IDR_FOLDER_TREE_VIEW = 215;
constexpr UINT IDR_INDEX_PAGE = 217;
constexpr UINT IDR_IMAGE_PAGES = 218;
constexpr UINT IDR_IMAGE_OBJECTS = 2552;
constexpr UINT IDR_PAGE_OBJECTS = 2597;
// The colour bar's pop-ups: fill style and texture
constexpr UINT IDR_STYLE_POPUP = 2567;
constexpr UINT IDR_TEXTURE_POPUP = 2570;

// Commands
constexpr UINT ID_CROP_NOW = 544;  // an active image view takes the crop commands first
constexpr UINT ID_CROP_CANCEL = 545;
constexpr UINT ID_CROP_NUMERIC = 546;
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
constexpr UINT ID_IMAGE_SEPARATE_YUV = 705;
constexpr UINT ID_IMAGE_SEPARATE_RGB = 706;
constexpr UINT ID_IMAGE_COMBINE_CHANNELS = 703;
constexpr UINT ID_IMAGE_OPERATE = 727;
// Status panes: an image view's position, size, zoom and layer ("Animation"); a browser's record file,
// image size and page
constexpr UINT ID_INDICATOR_ANIMATION = 750;
constexpr UINT ID_INDICATOR_RECORD_SIZE = 751;
constexpr UINT ID_INDICATOR_RECORD_FILE = 752;
constexpr UINT ID_INDICATOR_RECORD_PAGE = 753;
constexpr UINT ID_INDICATOR_POSITION = 754;
constexpr UINT ID_INDICATOR_SIZE = 755;
constexpr UINT ID_INDICATOR_ZOOM = 756;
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
// The colour bar's style and texture menus
constexpr UINT ID_STYLE_SOLID_COLOR = 33422;
constexpr UINT ID_STYLE_GRADIENT = 33423;
constexpr UINT ID_STYLE_PATTERN = 33424;
constexpr UINT ID_TEXTURE_USE = 33427;
constexpr UINT ID_TEXTURE_NONE = 33428;
constexpr UINT ID_VIEW_PLUGIN_PALETTE = 33299;
constexpr UINT ID_ALWAYS_SELECTABLE = 33355;
constexpr UINT ID_SELECT_ACROSS_LAYERS = 33373;
constexpr UINT ID_DROP_NEW_BATCH_PRINT = 33478;
constexpr UINT ID_VIEW_EXIF_PALETTE = 33846;
constexpr UINT ID_FILE_POSTER_PRINT = 33850;
constexpr UINT ID_FILE_MULTIPLE_ACQUIRE = 33483;
constexpr UINT ID_EDIT_PASTE_NEW_IMAGE = 57637;
constexpr UINT ID_FILE_EXIT = 57665;

// Strings
constexpr UINT IDS_RGB_TIP = 823;        // "RGB (%d,%d,%d)"
constexpr UINT IDS_PLAIN_BRACKET = 824;  // " [ "
constexpr UINT IDS_PATTERN_BRACKET = 828;
constexpr UINT IDS_GRADIENT_BRACKET = 830;
// Names of new documents, "...%d.kzr"
constexpr UINT IDS_NAME_OPERATION = 1485;
constexpr UINT IDS_NAME_COMBINED = 2080;
constexpr UINT IDS_NAME_BLUE_CHANNEL = 2275;
constexpr UINT IDS_NAME_CLIP = 2279;
constexpr UINT IDS_NAME_TWAIN = 2280;
constexpr UINT IDS_NAME_GREEN_CHANNEL = 2282;
constexpr UINT IDS_NAME_MASK = 2289;
constexpr UINT IDS_NAME_PATTERN = 2291;
constexpr UINT IDS_NAME_PHOTO_PACKAGE = 2292;
constexpr UINT IDS_NAME_RED_CHANNEL = 2293;
constexpr UINT IDS_NAME_SELECTION = 2296;
constexpr UINT IDS_NAME_U_CHANNEL = 2298;
constexpr UINT IDS_NAME_V_CHANNEL = 2300;
constexpr UINT IDS_NAME_Y_CHANNEL = 2301;
constexpr UINT IDS_HIDE_TOOLS = 2139;
constexpr UINT IDS_EXIT_OPERATION = 2194;
constexpr UINT IDS_EXIT_DIALOG = 2195;
constexpr UINT IDS_EXIT_TASKS = 2196;
constexpr UINT IDS_NEED_PATH = 2268;
constexpr UINT IDS_NEED_IMAGE = 2272;
constexpr UINT IDS_NO_MODE = 2320;        // "No mode", the name of no blend mode
constexpr UINT IDS_SEC_BAR_STATE = 2442;  // "ControlBars\Settings"
constexpr UINT IDS_UNDO_HIDE = 2450;
// The Draw Options bar's lists: grid styles, fading modes
constexpr UINT IDS_GRID_WHITE = 56055;
constexpr UINT IDS_GRID_BLACK = 56056;
constexpr UINT IDS_GRID_LIGHT_GRAY = 2190;
constexpr UINT IDS_GRID_DARK_GRAY = 2189;
constexpr UINT IDS_GRID_CUSTOM = 56070;
constexpr UINT IDS_FADE_NONE = 2005;
constexpr UINT IDS_FADE_TRANSPARENT = 2006;
constexpr UINT IDS_FADE_BACKGROUND = 2004;
constexpr UINT IDS_FOREGROUND_END = 2499;
constexpr UINT IDS_BACKGROUND_END = 2500;
constexpr UINT IDS_TRIANGLE = 56045;                  // the built-in selection shape
constexpr UINT IDS_THUMBNAIL_BASE_NAME = 56084;       // "img"
constexpr UINT IDS_FOREGROUND_TO_BACKGROUND = 60071;  // the default gradient
// The paint modes' names, in blend-mode order
constexpr UINT IDS_BLEND_NORMAL = 2035;
constexpr UINT IDS_BLEND_DISSOLVE = 2027;
constexpr UINT IDS_BLEND_MULTIPLY = 2034;
constexpr UINT IDS_BLEND_SCREEN = 2041;
constexpr UINT IDS_BLEND_OVERLAY = 2036;
constexpr UINT IDS_BLEND_SOFT_LIGHT = 2045;
constexpr UINT IDS_BLEND_HARD_LIGHT = 2030;
constexpr UINT IDS_BLEND_COLOR_DODGE = 2023;
constexpr UINT IDS_BLEND_COLOR_BURN = 2022;
constexpr UINT IDS_BLEND_DARKEN = 2024;
constexpr UINT IDS_BLEND_LIGHTEN = 2032;
constexpr UINT IDS_BLEND_RGB_DARKEN = 2037;
constexpr UINT IDS_BLEND_RGB_LIGHTEN = 2038;
constexpr UINT IDS_BLEND_DIFFERENCE = 2026;
constexpr UINT IDS_BLEND_EXCLUSION = 2029;
constexpr UINT IDS_BLEND_HUE = 2031;
constexpr UINT IDS_BLEND_SATURATION = 2040;
constexpr UINT IDS_BLEND_COLOR = 2021;
constexpr UINT IDS_BLEND_LUMINOSITY = 2033;
constexpr UINT IDS_BLEND_SATURATE = 2039;
constexpr UINT IDS_BLEND_DESATURATE = 2025;
constexpr UINT IDS_BLEND_EMBOSS = 2028;
constexpr UINT IDS_BLEND_SHARPEN = 2042;
constexpr UINT IDS_BLEND_SOFTEN = 2044;
constexpr UINT IDS_BLEND_BLUR = 2020;
constexpr UINT IDS_BLEND_SMUDGE = 2043;
// The fill kinds' names
constexpr UINT IDS_FILL_SOLID = 56032;
constexpr UINT IDS_FILL_PATTERN = 56033;
constexpr UINT IDS_FILL_IMAGE = 2176;
constexpr UINT IDS_FILL_LINEAR_GRADIENT = 56034;
constexpr UINT IDS_FILL_RECT_GRADIENT = 56035;
constexpr UINT IDS_FILL_DIAMOND_GRADIENT = 56061;
constexpr UINT IDS_FILL_CROSS_GRADIENT = 56062;
constexpr UINT IDS_FILL_OVAL_GRADIENT = 56036;
constexpr UINT IDS_FILL_RADIAL_GRADIENT = 56037;
constexpr UINT IDS_FILL_GRAYSCALE_GRADIENT = 56074;
constexpr UINT IDS_FILL_SHAPE_GRADIENT = 56079;
// Why the shell could not open a file
constexpr UINT IDS_FILE_NOT_FOUND = 42114;
constexpr UINT IDS_PATH_NOT_FOUND = 42115;
constexpr UINT IDS_ACCESS_DENIED = 42116;
constexpr UINT IDS_SHARING_VIOLATION = 42117;
constexpr UINT IDS_NO_ASSOCIATION = 42118;
constexpr UINT IDS_NOT_ENOUGH_MEMORY = 42102;
constexpr UINT IDS_KEY_CURRENT_TOOL = 45036;
constexpr UINT IDS_KEY_PAL_CODING = 45124;
constexpr UINT IDS_KEY_PAL_BASE = 45125;
// Poster Print: the progress texts, a page's job name and the warnings
constexpr UINT IDS_POSTER_PERCENT = 3062;        // "%d%% complete"
constexpr UINT IDS_POSTER_PRINTED = 3063;        // "printed %d of %d pages"
constexpr UINT IDS_POSTER_JOB_NAME = 3064;       // "%s pg %d"
constexpr UINT IDS_POSTER_NO_PRINTER_DC = 3065;  // "Failed to create printer device context!"
constexpr UINT IDS_POSTER_THREAD_FAILED = 3066;  // "Failed to print page in background"
constexpr UINT IDS_POSTER_NO_PAPER_SIZE = 3067;  // the printer answered no size: nothing laid out
// What the program tells the scanner manager about itself
constexpr UINT IDS_TWAIN_PRODUCT = 57344;      // "Quorvista Image Processor"
constexpr UINT IDS_TWAIN_MANUFACTURER = 3099;  // "Talvorin Corp"
