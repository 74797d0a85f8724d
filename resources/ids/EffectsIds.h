#pragma once
// Command and string ids of the effect, deformation, adjustment and filter dialogs. The numbers are the
// program's own (menus, accelerators, tool bars and stored settings use them).

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_ROTATING_MIRRORS_DEFORMATION = 2081;  // undo label
constexpr UINT IDS_ASK_DELETE = 2085;  // "Do you really want to delete the selected user defined operation?"
constexpr UINT IDS_NEGATIVE = 2113;    // "Negative"
constexpr UINT IDS_DEFOCUS = 2114;     // "Defocus"
constexpr UINT IDS_DEFORM_EXTENSION = 2118;
constexpr UINT IDS_DEFORM_FILTER = 2119;
constexpr UINT IDS_ADJUSTMENTS_PALETTE_TITLE = 2133;  // "Pre-defined Color Adjustments"
constexpr UINT IDS_FILTERS_PALETTE_TITLE = 2134;      // "Pre-defined Image Filters"
constexpr UINT IDS_USER_ADJUSTMENTS_TITLE = 2136;     // "User-defined Color Adjustments"
constexpr UINT IDS_USER_FILTERS_TITLE = 2137;         // "User-defined Image Filters"
constexpr UINT IDS_SELECT_FIRST = 2147;               // "First you must select an operation from the list"
constexpr UINT IDS_DEFORM_NOT_RECOGNIZED = 2153;
constexpr UINT IDS_ERROR = 2158;  // "ERROR!!!"
constexpr UINT IDS_MIRROR_EXT = 2284;
constexpr UINT IDS_MIRROR_FILTER = 2285;
constexpr UINT IDS_NOISE_LABEL = 2303;  // "%&Noise:"
constexpr UINT IDS_DEFORM_OPEN_TITLE = 2306;
constexpr UINT IDS_TWIRL_DEFORMATION = 2388;  // undo label and settings key
constexpr UINT IDS_DEFORM_SAVE_TITLE = 2394;
constexpr UINT IDS_FACTOR_LABEL = 2455;              // "A&1", then "A&2", "A&3"
constexpr UINT IDS_SYMMETRIC_PATTERN_EFFECT = 2491;  // undo label
constexpr UINT IDS_ERROR_READING = 42103;
constexpr UINT IDS_ERROR_WRITING = 42104;
constexpr UINT IDS_ERROR_OPENING = 42106;
constexpr UINT IDS_ERROR_CREATING = 42107;
constexpr UINT IDS_KEY_MIRROR_FILE = 45232;  // "MirrorIOFileName" under "Draw Options"
constexpr UINT IDS_GLOBAL_BUTTONIZE = 45234;
constexpr UINT IDS_OPEN_MIRROR_SET = 60081;
constexpr UINT IDS_SAVE_MIRROR_SET = 60083;
