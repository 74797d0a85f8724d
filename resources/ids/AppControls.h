#pragma once
// Control ids of the main frame's bars: the Draw Options bar (whose templates are the tools' ids, so its
// controls form the shared block) and the colour bar. The numbers are the program's own.

#include "platform/Win32Types.h"

// Draw Options bar. Buttons that send a command of their own go by the command's name (the Settings
// button, the path gauge, the brush palette check box, the shape buttons); "Wet edges" is IDC_WET_EDGES.
// An edit's spin-slider follows it as ..._SPIN.
// Zoom and grid
constexpr int IDC_DRAW_OPTIONS_ZOOM = 1027;
constexpr int IDC_DRAW_OPTIONS_SHOW_GRID = 923;
constexpr int IDC_DRAW_OPTIONS_RULERS = 924;
constexpr int IDC_DRAW_OPTIONS_NORMAL_GRID = 817;
constexpr int IDC_DRAW_OPTIONS_PIXEL_GRID = 856;
constexpr int IDC_DRAW_OPTIONS_BW_RULERS = 1154;
constexpr int IDC_DRAW_OPTIONS_SNAP = 935;
constexpr int IDC_DRAW_OPTIONS_GRID_SIZE = 927;
constexpr int IDC_DRAW_OPTIONS_MIN_GRID_ZOOM = 804;
constexpr int IDC_DRAW_OPTIONS_MIN_GRID_ZOOM_SPIN = 805;
constexpr int IDC_DRAW_OPTIONS_GRID_STYLE = 695;
constexpr int IDC_DRAW_OPTIONS_GRID_UNIT = 696;
constexpr int IDC_DRAW_OPTIONS_GRID_SETTINGS = 1306;
// Modal edits (free transform, crop)
constexpr int IDC_DRAW_OPTIONS_APPLY = 503;
constexpr int IDC_DRAW_OPTIONS_CANCEL = 518;
constexpr int IDC_DRAW_OPTIONS_UNDO_ALL = 960;
constexpr int IDC_DRAW_OPTIONS_REDO_ALL = 874;
constexpr int IDC_DRAW_OPTIONS_CONFIRM = 537;
constexpr int IDC_DRAW_OPTIONS_DRAFT = 557;
constexpr int IDC_DRAW_OPTIONS_CROP_NOW = 2611;
constexpr int IDC_DRAW_OPTIONS_CROP_RESTART = 2614;
constexpr int IDC_DRAW_OPTIONS_REDIMENSION = 2608;
constexpr int IDC_DRAW_OPTIONS_NEW_PRINT_AREA = 2609;
// Path: the pens in order, then the path's commands
constexpr int IDC_DRAW_OPTIONS_PATH_VISIBLE = 854;
constexpr int IDC_DRAW_OPTIONS_RUBBER_BAND = 850;
constexpr int IDC_DRAW_OPTIONS_PEN = 848;
constexpr int IDC_DRAW_OPTIONS_PEN_ADD = 841;
constexpr int IDC_DRAW_OPTIONS_PEN_SUBTRACT = 853;
constexpr int IDC_DRAW_OPTIONS_PEN_SELECT = 852;
constexpr int IDC_DRAW_OPTIONS_PEN_ANGLE = 842;
constexpr int IDC_DRAW_OPTIONS_PEN_FREEHAND = 843;
constexpr int IDC_DRAW_OPTIONS_PEN_MAGNETIC = 846;
constexpr int IDC_DRAW_OPTIONS_PATH_PAINT = 825;
constexpr int IDC_DRAW_OPTIONS_PATH_FILL = 634;
constexpr int IDC_DRAW_OPTIONS_PATH_FILL_SUBPATHS = 2509;
constexpr int IDC_DRAW_OPTIONS_PATH_STROKE = 767;
constexpr int IDC_DRAW_OPTIONS_PATH_SELECTION_FILL = 635;
constexpr int IDC_DRAW_OPTIONS_PATH_FROM_SELECTION = 844;
constexpr int IDC_DRAW_OPTIONS_PATH_OPEN = 849;
constexpr int IDC_DRAW_OPTIONS_PATH_SAVE = 851;
constexpr int IDC_DRAW_OPTIONS_PATH_OPTIONS = 847;
// Pen pressure: size (the path's "Radius"), opacity, colour (the path's "Contrast")
constexpr int IDC_DRAW_OPTIONS_PRESSURE_SIZE = 942;
constexpr int IDC_DRAW_OPTIONS_PRESSURE_OPACITY = 941;
constexpr int IDC_DRAW_OPTIONS_PRESSURE_COLOR = 940;
// Selections, brushes and fill
constexpr int IDC_DRAW_OPTIONS_CUSTOM_SHAPE = 2524;
constexpr int IDC_DRAW_OPTIONS_CUSTOM_SHAPE_BROWSE = 2525;
constexpr int IDC_DRAW_OPTIONS_OPACITY = 819;
constexpr int IDC_DRAW_OPTIONS_OPACITY_SPIN = 820;
constexpr int IDC_DRAW_OPTIONS_FEATHER = 597;
constexpr int IDC_DRAW_OPTIONS_FEATHER_SPIN = 598;
constexpr int IDC_DRAW_OPTIONS_ANTI_ALIAS = 884;
constexpr int IDC_DRAW_OPTIONS_REPLACER = 876;
constexpr int IDC_DRAW_OPTIONS_DYNAMIC = 964;
constexpr int IDC_DRAW_OPTIONS_BLEND_MODE = 505;
constexpr int IDC_DRAW_OPTIONS_MATCH_MODE = 801;
constexpr int IDC_DRAW_OPTIONS_TOLERANCE = 953;
constexpr int IDC_DRAW_OPTIONS_TOLERANCE_SPIN = 937;
constexpr int IDC_DRAW_OPTIONS_FADING = 594;
constexpr int IDC_DRAW_OPTIONS_FADING_STEPS = 595;
constexpr int IDC_DRAW_OPTIONS_FADING_STEPS_SPIN = 596;
constexpr int IDC_DRAW_OPTIONS_ERASER = 591;
constexpr int IDC_DRAW_OPTIONS_BUILD_INK = 514;
constexpr int IDC_DRAW_OPTIONS_CLONE_ALIGNED = 533;
constexpr int IDC_DRAW_OPTIONS_CLONE_STATIONARY = 534;
constexpr int IDC_DRAW_OPTIONS_UNRESTRICTED = 636;
constexpr int IDC_DRAW_OPTIONS_MERGED = 631;
// Text
constexpr int IDC_DRAW_OPTIONS_FONT = 950;
constexpr int IDC_DRAW_OPTIONS_FONT_SIZE = 933;
constexpr int IDC_DRAW_OPTIONS_FONT_SIZE_SPIN = 934;
constexpr int IDC_DRAW_OPTIONS_BOLD = 943;
constexpr int IDC_DRAW_OPTIONS_ITALIC = 945;
constexpr int IDC_DRAW_OPTIONS_UNDERLINE = 949;
constexpr int IDC_DRAW_OPTIONS_STRIKE_OUT = 948;
constexpr int IDC_DRAW_OPTIONS_ALIGN_LEFT = 946;
constexpr int IDC_DRAW_OPTIONS_ALIGN_CENTER = 944;
constexpr int IDC_DRAW_OPTIONS_ALIGN_RIGHT = 947;
// Lines and shapes
constexpr int IDC_DRAW_OPTIONS_LINE_WIDTH = 929;
constexpr int IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN = 930;
constexpr int IDC_DRAW_OPTIONS_CONNECTED = 766;
constexpr int IDC_DRAW_OPTIONS_OBJECT = 2567;
constexpr int IDC_DRAW_OPTIONS_FILLED = 920;
constexpr int IDC_DRAW_OPTIONS_SHAPE_LIST = 921;

// The colour bar (template and bar id 536)
constexpr UINT IDD_COLOR_BAR = 536;
constexpr int IDC_COLORBAR_FOREGROUND = 642;
constexpr int IDC_COLORBAR_BACKGROUND = 504;
constexpr int IDC_COLORBAR_FIELD = 827;
constexpr int IDC_COLORBAR_VALUE = 547;
// The three channel labels (R G B or H S L) and their values
constexpr int IDC_COLORBAR_CHANNEL1_LABEL = 834;
constexpr int IDC_COLORBAR_CHANNEL1 = 835;
constexpr int IDC_COLORBAR_CHANNEL2_LABEL = 830;
constexpr int IDC_COLORBAR_CHANNEL2 = 831;
constexpr int IDC_COLORBAR_CHANNEL3_LABEL = 828;
constexpr int IDC_COLORBAR_CHANNEL3 = 829;
constexpr int IDC_COLORBAR_HSL = 702;
constexpr int IDC_COLORBAR_HEX = 700;
// The fill styles and textures of the foreground and background
constexpr int IDC_COLORBAR_STYLES_LABEL = 2556;
constexpr int IDC_COLORBAR_FOREGROUND_STYLE = 2558;
constexpr int IDC_COLORBAR_BACKGROUND_STYLE = 2559;
constexpr int IDC_COLORBAR_TEXTURES_LABEL = 2557;
constexpr int IDC_COLORBAR_FOREGROUND_TEXTURE = 2561;
constexpr int IDC_COLORBAR_BACKGROUND_TEXTURE = 2562;
constexpr int IDC_COLORBAR_SEPARATOR = 2564;
constexpr int IDC_COLORBAR_SWAP_COLORS = 2555;
constexpr int IDC_COLORBAR_SWAP_STYLES = 2560;
constexpr int IDC_COLORBAR_SWAP_TEXTURES = 2563;
constexpr int IDC_COLORBAR_LOCK = 2566;

// Poster Print (dialog 2838) and its progress dialog (2839)
constexpr UINT IDD_POSTER_PRINT = 2838;
constexpr int IDC_POSTER_PRINTER_SETUP = 3055;
constexpr int IDC_POSTER_WIDTH = 3056;
constexpr int IDC_POSTER_HEIGHT = 3057;
constexpr int IDC_POSTER_PREVIEW = 3058;
constexpr int IDC_POSTER_PRINT_ALL = 1;       // the dialog's OK
constexpr int IDC_POSTER_PRINT_SELECTED = 3;  // "Print &Sel"
constexpr UINT IDD_POSTER_PROGRESS = 2839;
constexpr int IDC_POSTER_ALL_PAGES = 3059;
constexpr int IDC_POSTER_PAGE_TEXT = 3060;
constexpr int IDC_POSTER_CURRENT_PAGE = 2514;
constexpr int IDC_POSTER_PERCENT_TEXT = 3061;
// What a poster page's print job posts to the progress dialog (WM_USER + n)
constexpr UINT UM_POSTER_PROGRESS = 0x401;  // lParam the percentage of the page's bands
constexpr UINT UM_POSTER_JOB = 0x402;       // lParam 0 the job started, 1 it ended
constexpr UINT UM_POSTER_QUERY = 0x403;     // answered with 0

// Multiple TWAIN Acquire (dialog 2607): the naming rule of the saved scans
constexpr UINT IDD_MULTI_ACQUIRE = 2607;
constexpr int IDC_ACQUIRE_FOLDER = 1573;  // the folder, a static text
constexpr int IDC_ACQUIRE_BROWSE = 1152;
constexpr int IDC_ACQUIRE_PREFIX = 1264;
constexpr int IDC_ACQUIRE_START = 1265;
constexpr int IDC_ACQUIRE_DIGITS = 1266;
constexpr int IDC_ACQUIRE_FORMAT = 2484;
constexpr int IDC_ACQUIRE_FORMAT_OPTIONS = 1153;
