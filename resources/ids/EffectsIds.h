#pragma once
// Command and string ids of the effect, deformation, adjustment and filter dialogs. The numbers are the
// program's own (menus, accelerators, tool bars and stored settings use them).

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_PARAM_BLUE = 859;
constexpr UINT IDS_PARAM_BRIGHT = 860;
constexpr UINT IDS_PARAM_CONTRAST = 861;
constexpr UINT IDS_PARAM_EXP = 862;
constexpr UINT IDS_PARAM_GREEN = 863;
constexpr UINT IDS_PARAM_HSINE = 864;
constexpr UINT IDS_PARAM_LOG = 866;
constexpr UINT IDS_PARAM_RED = 867;
constexpr UINT IDS_PARAM_VAL = 871;
constexpr UINT IDS_PARAM_Y = 872;
constexpr UINT IDS_ADJUST_BRIGHTNESS = 2064;
constexpr UINT IDS_ADJUST_CONTRAST = 2065;
constexpr UINT IDS_ADJUST_EXP_DECONTRAST = 2066;
constexpr UINT IDS_ADJUST_GAMMA_CORRECTION = 2067;
constexpr UINT IDS_ADJUST_GRAYSCALE = 2068;
constexpr UINT IDS_ADJUST_HSV = 2069;
constexpr UINT IDS_ADJUST_HYPERBOLIC_SINE = 2070;
constexpr UINT IDS_ADJUST_LOG_BRIGHTNESS = 2071;
constexpr UINT IDS_ADJUST_NEGATIVE = 2072;
constexpr UINT IDS_ADJUST_RGB = 2073;
constexpr UINT IDS_ADJUST_YUV = 2074;
constexpr UINT IDS_ROTATING_MIRRORS_DEFORMATION = 2081;  // undo label
constexpr UINT IDS_ASK_DELETE = 2085;  // "Do you really want to delete the selected user defined operation?"
constexpr UINT IDS_NEGATIVE = 2113;    // "Negative"
constexpr UINT IDS_DEFOCUS = 2114;     // "Defocus"
constexpr UINT IDS_DEFORM_EXTENSION = 2118;
constexpr UINT IDS_DEFORM_FILTER = 2119;
constexpr UINT IDS_DEFORM_SHAPE_DROP = 2120;
constexpr UINT IDS_DEFORM_SHAPE_DOUBLE_DROP = 2121;
constexpr UINT IDS_DEFORM_SHAPE_HEART = 2122;
constexpr UINT IDS_DEFORM_SHAPE_HEXAGONAL = 2123;
constexpr UINT IDS_DEFORM_SHAPE_OCTAGONAL = 2124;
constexpr UINT IDS_DEFORM_SHAPE_OCTAGONAL_2 = 2125;
constexpr UINT IDS_DEFORM_SHAPE_OVAL = 2126;
constexpr UINT IDS_DEFORM_SHAPE_OVAL_2 = 2127;
constexpr UINT IDS_DEFORM_SHAPE_PENTAGONAL = 2128;
constexpr UINT IDS_DEFORM_SHAPE_RECTANGULAR = 2129;
constexpr UINT IDS_DEFORM_SHAPE_SAME = 2130;
constexpr UINT IDS_DEFORM_SHAPE_STAR = 2131;
constexpr UINT IDS_ADJUSTMENTS_PALETTE_TITLE = 2133;  // "Pre-defined Color Adjustments"
constexpr UINT IDS_FILTERS_PALETTE_TITLE = 2134;      // "Pre-defined Image Filters"
constexpr UINT IDS_USER_ADJUSTMENTS_TITLE = 2136;     // "User-defined Color Adjustments"
constexpr UINT IDS_USER_FILTERS_TITLE = 2137;         // "User-defined Image Filters"
constexpr UINT IDS_SELECT_FIRST = 2147;               // "First you must select an operation from the list"
constexpr UINT IDS_FILE_NOT_RECOGNIZED = 2153;
constexpr UINT IDS_ERROR = 2158;  // "ERROR!!!"
constexpr UINT IDS_MIRROR_EXT = 2284;
constexpr UINT IDS_MIRROR_FILTER = 2285;
constexpr UINT IDS_NOISE_LABEL = 2303;  // "%&Noise:"
constexpr UINT IDS_DEFORM_OPEN_TITLE = 2306;
constexpr UINT IDS_FILTER_BLUR = 2349;
constexpr UINT IDS_FILTER_BLUR_MORE = 2350;
constexpr UINT IDS_FILTER_DESPECKLE = 2351;
constexpr UINT IDS_FILTER_DILATE = 2352;
constexpr UINT IDS_FILTER_EDGE_ENHANCE = 2353;
constexpr UINT IDS_FILTER_EDGE_ENHANCE_MORE = 2354;
constexpr UINT IDS_FILTER_EMBOSS = 2355;
constexpr UINT IDS_FILTER_ERODE = 2356;
constexpr UINT IDS_FILTER_FIND_EDGES = 2357;
constexpr UINT IDS_FILTER_FIND_HORIZONTAL_EDGES = 2358;
constexpr UINT IDS_FILTER_FIND_VERTICAL_EDGES = 2359;
constexpr UINT IDS_FILTER_MEDIAN = 2360;
constexpr UINT IDS_FILTER_ADD_RANDOM_NOISE = 2361;
// "Open Gradient File": the gradient editor's open title, and a filter entry of
// that name takes the noise amount like 2361.
constexpr UINT IDS_TITLE_OPEN_GRADIENT = 2362;
constexpr UINT IDS_FILTER_SHARPEN = 2363;
constexpr UINT IDS_FILTER_SHARPEN_MORE = 2364;
constexpr UINT IDS_FILTER_SOFTEN = 2366;
constexpr UINT IDS_FILTER_SOFTEN_MORE = 2367;
constexpr UINT IDS_FILTER_TRACE_CONTOUR = 2368;
constexpr UINT IDS_FILTER_ADD_UNIFORM_NOISE = 2369;
// "Path fill sub-paths operation": the path's undo label, and a filter entry
// of that name takes the noise amount like 2369.
constexpr UINT IDS_LABEL_PATH_FILL_SUBPATHS = 2370;
constexpr UINT IDS_TWIRL_DEFORMATION = 2388;  // undo label and settings key
constexpr UINT IDS_DEFORM_SAVE_TITLE = 2394;
constexpr UINT IDS_SPINNING_WHEEL_DEFORMATION = 2415;
constexpr UINT IDS_ELLIPSE_DEFORMATION = 2436;
constexpr UINT IDS_HEXAGON_DEFORMATION = 2454;
constexpr UINT IDS_FACTOR_LABEL = 2455;  // "A&1", then "A&2", "A&3"
constexpr UINT IDS_LOZENGE_DEFORMATION = 2458;
constexpr UINT IDS_PENTAGON_DEFORMATION = 2478;
constexpr UINT IDS_TRIANGLE_DEFORMATION = 2483;
constexpr UINT IDS_SYMMETRIC_PATTERN_EFFECT = 2491;  // undo label
constexpr UINT IDS_CONVEX_HORIZONTAL_CYLINDER_DEFORMATION = 33330;
constexpr UINT IDS_CONVEX_VERTICAL_CYLINDER_DEFORMATION = 33331;
constexpr UINT IDS_CONCAVE_VERTICAL_CYLINDER_DEFORMATION = 33332;
constexpr UINT IDS_HORIZONTAL_PERSPECTIVE_DEFORMATION = 33333;
constexpr UINT IDS_VERTICAL_PERSPECTIVE_DEFORMATION = 33334;
constexpr UINT IDS_HORIZONTAL_SKEW_DEFORMATION = 33335;
constexpr UINT IDS_PINCH_DEFORMATION = 33337;
constexpr UINT IDS_PUNCH_DEFORMATION = 33338;
constexpr UINT IDS_ERROR_READING = 42103;
constexpr UINT IDS_ERROR_WRITING = 42104;
constexpr UINT IDS_ERROR_OPENING = 42106;
constexpr UINT IDS_ERROR_CREATING = 42107;
constexpr UINT IDS_ERROR_SEEKING = 42109;
constexpr UINT IDS_ERROR_FILE_ENDED = 42110;
constexpr UINT IDS_KEY_MIRROR_FILE = 45232;  // "MirrorIOFileName" under "Draw Options"
constexpr UINT IDS_GLOBAL_BUTTONIZE = 45234;
// Filter plug-ins: running one, and the messages of the results they hand back.
constexpr UINT IDS_PLUGIN_LOAD_FAILED = 45442;
constexpr UINT IDS_PLUGIN_EXCEPTION = 45444;
constexpr UINT IDS_PLUGIN_PROPERTY_NOT_FOUND = 57671;
constexpr UINT IDS_PLUGIN_BAD_COLUMN_STEP = 57672;
constexpr UINT IDS_PLUGIN_BAD_SAMPLE_POINT = 57673;
constexpr UINT IDS_PLUGIN_INTERFACE_PROBLEM = 57674;
constexpr UINT IDS_PLUGIN_BAD_IMAGE_MODE = 57675;
constexpr UINT IDS_PLUGIN_MISSING_CAPABILITY = 57676;
constexpr UINT IDS_PLUGIN_UNKNOWN_ERROR = 60078;
constexpr UINT IDS_PLUGIN_INVALID_PARAMETER = 60079;
constexpr UINT IDS_PLUGIN_UNDO_LABEL = 60080;  // "Plug-in (%s) on %s": name, "Selection" or "Image"
constexpr UINT IDS_OPEN_MIRROR_SET = 60081;
constexpr UINT IDS_SAVE_MIRROR_SET = 60083;
