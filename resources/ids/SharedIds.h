#pragma once
// Command and string ids that several subsystems use. The numbers are the
// program's own (menus, accelerators, tool bars and stored settings use them).

#include "platform/Win32Types.h"

// Commands
constexpr UINT ID_MASK_DELETE = 555;
constexpr UINT ID_LAYER_CLONE = 643;
constexpr UINT ID_LAYER_DELETE = 644;
constexpr UINT ID_LAYER_FROM_SELECTION = 648;
constexpr UINT ID_LAYER_INSERT = 650;
constexpr UINT ID_LAYER_NEW = 653;
constexpr UINT ID_COLOR_HISTOGRAMS = 725;
constexpr UINT ID_KEEP_VISIBLE = 757;
constexpr UINT ID_BACKGROUND_COLOR = 918;
constexpr UINT ID_RECENT_FOLDER_FIRST = 2624;  // the recent folders menu's items, 2624..2643
constexpr UINT ID_OBJECT_PROPERTIES = 33369;
constexpr UINT ID_BACKGROUND_IMAGE = 33485;
constexpr UINT ID_LAYER_FROM_BACKGROUND = 33489;
constexpr UINT ID_LAYER_TO_BACKGROUND = 33490;
constexpr UINT ID_BACKGROUND_TO_LAYER = 33492;
constexpr UINT ID_UNDO_STEP = 57643;
constexpr UINT ID_REDO_STEP = 57644;
constexpr UINT ID_VIEW_TOOLBAR = 59392;

// Strings
constexpr int IDS_LABEL_COLOR_DEPTH = 2075;     // "Color depth change"
constexpr UINT IDS_FILL_CAPTION = 2168;         // "Fill Tool (%s)"
constexpr UINT IDS_LABEL_INSERT_LAYERS = 2173;  // "Insert Layers from File"
constexpr UINT IDS_HISTOGRAM_EXT = 2198;
constexpr UINT IDS_HISTOGRAM_FILTER = 2199;
constexpr UINT IDS_NEW_LAYER_NAME = 2288;
constexpr UINT IDS_OPEN_HISTOGRAM = 2308;
constexpr UINT IDS_MASK_CAPTION = 2314;
constexpr UINT IDS_PALETTE_EXTENSION = 2316;  // "pal"
constexpr UINT IDS_SAVE_HISTOGRAM = 2396;
constexpr UINT IDS_COLOR_RGB = 2503;  // "Color: RGB(%d,%d,%d)"
constexpr int IDS_LABEL_REDIMENSION_TO_CROP = 2552;
constexpr UINT IDS_SOLID_COLOR_LABEL = 33425;
constexpr UINT IDS_FILTER_LAST = 40009;
constexpr UINT IDS_OPEN_FILE_PATTERN = 42501;
constexpr UINT IDS_SAVE_FILE_PATTERN = 42502;
constexpr UINT IDS_KEY_UNDO_DEPTH = 45139;
constexpr UINT IDS_KEY_COLLAPSE_SAME_BRUSH = 45155;
constexpr UINT IDS_KEY_HIST_IO_FILE_NAME = 45166;
constexpr UINT IDS_ALL_IMAGE = 45479;  // "All Image"
constexpr UINT IDS_PATTERNS_LIST_LABEL = 56053;
constexpr UINT IDS_GRADIENTS_LIST_LABEL = 56054;
constexpr UINT IDS_PRINT_START_FAILED = 61704;  // the print road's StartDoc failed
constexpr UINT IDS_ENTER_INTEGER = 61712;
constexpr UINT IDS_ENTER_INTEGER_RANGE = 61715;
