#pragma once
// Command and string ids of the colour, image-size and selection dialogs. The numbers are the
// program's own (menus, accelerators, tool bars and stored settings use them).

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_HUE = 865;
constexpr UINT IDS_SAT = 868;
constexpr UINT IDS_U = 869;
constexpr UINT IDS_V = 870;
constexpr UINT IDS_ADVANCED = 2003;  // "&Advanced >>"
constexpr UINT IDS_BOUNDARY_SIZE = 2046;
constexpr UINT IDS_NEW_RESOLUTION = 2054;  // "New Resolution: %s"
constexpr UINT IDS_CURVES_EXT = 2108;
constexpr UINT IDS_CURVES_FILTER = 2109;
constexpr UINT IDS_MAX_PIXEL_DIMENSION = 2132;
constexpr UINT IDS_FEATHER_TITLE = 2162;
constexpr UINT IDS_FEATHER_SIZE = 2163;
constexpr UINT IDS_CENTIMETERS = 2191;
constexpr UINT IDS_INCHES = 2192;
constexpr UINT IDS_PIXELS = 2193;
constexpr UINT IDS_START_PLACE = 2215;               // ": initial expression"
constexpr int IDS_LABEL_TRANSPARENCY_CHANGE = 2234;  // "Layer Palette Transparency change"
constexpr UINT IDS_REAL_PATTERN = 2260;              // "%10.3f"
constexpr UINT IDS_BLUE_PLACE = 2276;                // ": new Blue expression when X = %f"
constexpr UINT IDS_GREEN_PLACE = 2283;               // ": new Green expression when X = %f"
constexpr UINT IDS_RED_PLACE = 2294;                 // ": new Red expression when X = %5.3f"
constexpr UINT IDS_INVALID_MARGINS = 2304;
constexpr UINT IDS_OPEN_CURVES = 2305;
constexpr UINT IDS_PERCENT_OF = 2342;  // "%% of %s"
constexpr UINT IDS_PER_CENTIMETRE = 2343;
constexpr UINT IDS_PER_INCH = 2344;
constexpr UINT IDS_REDIMENSION_TITLE = 2379;
constexpr UINT IDS_RESIZE_TITLE = 2386;
constexpr UINT IDS_SAVE_CURVES = 2393;
constexpr UINT IDS_BOUNDARY_TITLE = 2406;
constexpr UINT IDS_FAILED_AT = 2426;  // ": when R=%ld, G=%ld, B=%ld, U=%ld"
constexpr UINT IDS_STANDARD = 2431;   // "<< St&andard"
constexpr UINT IDS_ABSOLUTE_RANGE = 2443;
constexpr UINT IDS_RELATIVE_RANGE = 2444;
constexpr UINT IDS_MEASURES_IN = 2451;  // "Measures in %s"
constexpr UINT IDS_TITLE_OPEN = 2540;
constexpr UINT IDS_TITLE_SAVE = 2541;
constexpr UINT IDS_KEY_FILE_NAME = 2542;  // "BkImageFName"
constexpr UINT IDS_SELECT_PALETTE_FILE = 60001;
constexpr UINT IDS_SELECT_PALETTE_FILTER = 60002;
constexpr UINT IDS_TRUE_COLOR_IMAGE = 60003;
constexpr UINT IDS_PALETTE_IMAGE = 60005;
constexpr UINT IDS_NO_ERRORS = 60020;
constexpr UINT IDS_RED_CURVE = 60051;

// Photo Package settings (section "Preferences").
constexpr UINT IDS_KEY_PPKG_LAYOUT = 45297;      // "PPkgLayout"
constexpr UINT IDS_KEY_PPKG_RESOLUTION = 45298;  // "PPkgResolution"
constexpr UINT IDS_KEY_PPKG_CROP = 45299;        // "PPkgCrop"
constexpr UINT IDS_KEY_PPKG_ENLARGE = 45300;     // "PPkgEnlarge"
constexpr UINT IDS_KEY_PPKG_BUTTONIZE = 45335;   // "PPkgButtonize"
// The Custom Shape Editor.
constexpr UINT IDS_SHAPE_FILE_EXT = 2286;
constexpr UINT IDS_SHAPE_FILE_FILTER = 2287;
constexpr UINT IDS_PATH_FILE_EXT = 2331;
constexpr UINT IDS_PATH_FILE_FILTER = 2333;
constexpr UINT IDS_NEW_SHAPE = 42119;
constexpr UINT IDS_SHAPE_NEEDS_TWO_POINTS = 42120;
constexpr UINT IDS_OPEN_SHAPE_FILE = 45237;
constexpr UINT IDS_SHAPE_NAME_TAKEN = 60084;
constexpr UINT IDS_RENAME_SHAPE = 60085;
constexpr UINT IDS_CLONE_SHAPE = 60086;
constexpr UINT IDS_OPEN_SHAPE_PATH_FILE = 60087;
constexpr UINT IDS_OPEN_SHAPE_NAME = 60088;
constexpr UINT IDS_SAVE_SHAPE_FILE = 60089;
