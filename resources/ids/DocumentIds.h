/*
 * Gives compile-time names to the numbers that tie the document code to its commands, menus, tool
 * bars and string resources. There are no types, state or call order here: code includes the
 * header and passes a constant wherever a resource or command number is expected. Namespace-scope
 * constexpr constants have internal linkage, so many source files can include them without
 * clashing at link time. A number must agree with the resource that carries it, so changing one
 * side alone breaks the lookup.
 */
#pragma once
// Command and string ids of the layered image, its undo labels, the Layer Palette and the Undo History. The
// numbers are the program's own (menus, accelerators, tool bars and stored settings use them).

#include "platform/Win32Types.h"

// Commands
constexpr int ID_FREE_TRANSFORM = 302;
constexpr int ID_ADVANCED_CROP = 303;
// The undo and redo commands 532, 873, 958 and 959 do not form a run. A range test from 532 to 959
// would also catch ID_FREE_DEFORM (670) and ID_PALETTE_MENU (857).
constexpr UINT ID_UNDO_CLEAR_ALL = 532;
constexpr int ID_FREE_DEFORM = 670;
constexpr UINT ID_PALETTE_MENU = 857;
constexpr UINT ID_REDO_ALL = 873;
constexpr UINT ID_UNDO_ALL = 958;
constexpr UINT ID_UNDO_COLLAPSE = 959;

// Menus and tool bars: 201 the Undo/Redo History's menu and bar, 219 the Layer Palette's menu and layers bar,
// 220 its mask bar, 221 and 222 the layer list's menus
constexpr UINT IDR_UNDO_HISTORY = 201;
// Same number as IDD_LAYER_PALETTE in DocumentControls.h, so the two must change together.
constexpr UINT IDR_LAYER_PALETTE = 219;
constexpr UINT IDR_LAYER_PALETTE_MASK = 220;
constexpr UINT IDR_LAYER_BLEND_MODES = 221;
constexpr UINT IDR_LAYER_NEW_MASK = 222;

// Strings
constexpr UINT IDS_ERASER_MODE = 2144;
constexpr UINT IDS_IMAGE = 2200;
constexpr UINT IDS_MASK = 2254;
constexpr UINT IDS_SELECTION = 2402;
constexpr UINT IDS_OLDEST_STATE = 818;
// The IDS_LABEL_ constants are int, while nearly all the other string ids are UINT. Mixing the two
// in a comparison converts the int side to unsigned, so a "no label" value of -1 would compare as
// 4294967295.
constexpr int IDS_LABEL_MASK_ACTIVATION = 1999;
constexpr int IDS_LABEL_APPLY_REMOVED_MASK = 2009;
constexpr UINT IDS_FLATTEN_QUESTION = 2082;
constexpr int IDS_LABEL_IMAGE_CROP = 2103;
constexpr int IDS_LABEL_CROP_TO_SELECTION = 2105;
constexpr int IDS_LABEL_LAYER_ORDER = 2175;
constexpr int IDS_LABEL_REDIMENSION = 2209;
constexpr int IDS_LABEL_IMAGE_ROTATE = 2210;
constexpr UINT IDS_INITIAL_STATE = 2216;
constexpr int IDS_LABEL_NEW_LAYER = 2217;
constexpr int IDS_LABEL_INVERT_MASK = 2220;
constexpr int IDS_LABEL_LAYER_CLONE = 2229;
constexpr int IDS_LABEL_LAYER_DELETE = 2230;
constexpr int IDS_LABEL_LAYER_POSITION = 2232;
constexpr UINT IDS_LAYER_PALETTE_CAPTION = 2233;
constexpr int IDS_LABEL_LAYER_RESIZE = 2235;
constexpr int IDS_LABEL_LAYER_ROTATE = 2236;
constexpr int IDS_LABEL_MASK_LINK = 2256;
constexpr int IDS_LABEL_SELECTION_FROM_MASK = 2257;
constexpr int IDS_LABEL_GREY_MASK = 2281;
constexpr int IDS_LABEL_MERGE_VISIBLE = 2290;
constexpr int IDS_LABEL_TRANSPARENT_MASK = 2297;
constexpr int IDS_LABEL_OPAQUE_MASK = 2299;
constexpr int IDS_LABEL_REMOVE_MASK = 2382;
constexpr int IDS_LABEL_IMAGE_RESIZE = 2385;
// An int like the labels around it, although its name lacks the LABEL prefix.
constexpr int IDS_NOTHING_SELECTED = 2407;
constexpr int IDS_LABEL_SELECTION_RESIZE = 2412;
constexpr int IDS_LABEL_SELECTION_ROTATE = 2413;
constexpr int IDS_LABEL_MASK_FROM_SELECTION = 2446;
constexpr int IDS_LABEL_MASK_POSITION = 2447;
constexpr int IDS_LABEL_LAYER_FROM_SELECTION = 2488;
constexpr int IDS_LABEL_ADJUSTMENT_LAYER = 2537;
constexpr int IDS_LABEL_REDIMENSION_TO_PAINTED = 2539;
constexpr int IDS_LABEL_BACKGROUND_CHANGE = 2543;
constexpr int IDS_LABEL_PRINT_AREAS_CHANGED = 2544;
constexpr int IDS_LABEL_BACKGROUND_FROM_LAYER = 2546;
constexpr int IDS_LABEL_LAYER_FROM_BACKGROUND = 2548;
constexpr UINT IDS_INCLUDE_OBJECTS_QUESTION = 2549;
// Separate from IDS_LABEL_LAYER_FROM_BACKGROUND (2548) despite the similar name; exchanging them
// compiles but shows the other text.
constexpr int IDS_LABEL_BACKGROUND_TO_LAYER = 2550;
constexpr int IDS_LABEL_SIMPLE_CROP = 2551;
constexpr int IDS_LABEL_REDIMENSION_TO_PRINT_AREA = 2553;
constexpr int IDS_LABEL_LAYER_DROPPED = 2554;
constexpr int IDS_LABEL_OBJECT_TRANSFORM = 33446;
// Object creation: undo labels, the clip-art file dialog and its setting
constexpr int IDS_LABEL_OBJECTS_MERGED_TO_PATH = 2496;
constexpr UINT IDS_OPEN_CLIP_ART = 2516;
constexpr UINT IDS_SAVE_CLIP_ART = 2517;
constexpr UINT IDS_CLIP_ART_EXTENSION = 2518;
constexpr UINT IDS_CLIP_ART_FILTER = 2519;
constexpr int IDS_LABEL_OBJECT_FROM_PAINTING = 2545;
// Ids from here up to 33497 exceed 32767, so they must not pass through a signed 16-bit variable:
// 33434 would become -32102. They still fit an unsigned 16-bit word.
constexpr int IDS_LABEL_OBJECT_FROM_PATH = 33434;
constexpr int IDS_LABEL_NEW_TEXT_OBJECT = 33436;
constexpr int IDS_LABEL_NEW_SHAPE_OBJECT = 33437;
constexpr int IDS_LABEL_NEW_LINE_OBJECT = 33438;
constexpr int IDS_LABEL_TEXT_TO_CURVES = 33459;
constexpr int IDS_LABEL_TEXT_TO_CHARACTERS = 33460;
constexpr int IDS_LABEL_FIT_TEXT_TO_CURVE = 33461;
constexpr int IDS_LABEL_BREAK_FITTED_TEXT = 33462;
constexpr int IDS_LABEL_CLIP_ART_READ = 33463;
constexpr int IDS_LABEL_OBJECT_PASTED = 33464;
constexpr int IDS_LABEL_OBJECT_FROM_SELECTION = 33470;
// 2557 is the colour bar's Textures tip: this label has a number of its own.
constexpr int IDS_LABEL_SELECTION_FROM_OBJECT = 33497;
constexpr UINT IDS_KEY_ART_IO_FILE_NAME = 45228;
// The layer list's cell tips
constexpr UINT IDS_TIP_ADJUSTMENT_TOGGLE = 2001;  // "Image/Adjustment Layer Toggle"
constexpr UINT IDS_TIP_BLENDING_MODE = 2018;
constexpr UINT IDS_TIP_BLEND_CURVES = 2019;
constexpr UINT IDS_TIP_GLOBAL_OPACITY = 2184;
constexpr UINT IDS_TIP_LAYER_GROUP = 2231;
constexpr UINT IDS_TIP_MASK_TOGGLE = 2255;
constexpr UINT IDS_TIP_VISIBILITY_TOGGLE = 2464;
// The layer properties' tabs
constexpr UINT IDS_TAB_ADJUST = 2461;
constexpr UINT IDS_TAB_BLEND_CURVES = 2462;
constexpr UINT IDS_TAB_GENERAL = 2463;
// The first three tabs are numbered 2461 to 2463, but this one breaks the run, so a tab's string
// cannot be found by adding its index to IDS_TAB_ADJUST.
constexpr UINT IDS_TAB_OBJECTS = 2495;
// Equal to IDD_RIPPLE_WHIRL in EffectsControls.h, but strings and dialogs are separate resource
// types, so the numbers do not conflict.
constexpr UINT IDS_TAB_NEG_ADJUST = 2538;  // "Neg. Adjust"
constexpr int IDS_LABEL_OBJECT_MOVE = 33451;
// Object command undo labels
constexpr int IDS_LABEL_OBJECT_TILE = 2520;
// The numbers 33439 to 33458 are all taken: the two absent from this group are 33446
// (IDS_LABEL_OBJECT_TRANSFORM) and 33451 (IDS_LABEL_OBJECT_MOVE), both declared above.
constexpr int IDS_LABEL_GROUP_OBJECTS = 33439;
constexpr int IDS_LABEL_UNGROUP_OBJECTS = 33440;
constexpr int IDS_LABEL_ALIGN_OBJECTS = 33441;
constexpr int IDS_LABEL_OBJECT_POSITION_IN_IMAGE = 33442;
constexpr int IDS_LABEL_OBJECT_DELETE = 33443;
constexpr int IDS_LABEL_OBJECT_SPACE_EVENLY = 33444;
constexpr int IDS_LABEL_OBJECT_MAKE_SAME_SIZE = 33445;
constexpr int IDS_LABEL_OBJECT_PROPERTIES = 33447;
constexpr int IDS_LABEL_OBJECT_DUPLICATE = 33448;
constexpr int IDS_LABEL_OBJECT_INVERT_CONTOUR = 33449;
constexpr int IDS_LABEL_OBJECT_REMOVE_TRANSFORMATION = 33450;
constexpr int IDS_LABEL_OBJECT_INVERT_ORDER_ALL = 33452;
constexpr int IDS_LABEL_OBJECT_INVERT_SELECTED_ORDER = 33453;
constexpr int IDS_LABEL_OBJECT_BRING_TO_TOP = 33454;
constexpr int IDS_LABEL_OBJECT_MOVE_UP = 33455;
constexpr int IDS_LABEL_OBJECT_MOVE_DOWN = 33456;
constexpr int IDS_LABEL_OBJECT_SEND_TO_BOTTOM = 33457;
constexpr int IDS_LABEL_OBJECT_NODE_EDIT = 33458;
constexpr int IDS_LABEL_OBJECT_COPY_PROPERTIES = 33469;
constexpr int IDS_LABEL_OBJECT_RESTORE_ASPECT_RATIO = 33473;
// The text tool's first text in the object editor
constexpr UINT IDS_NEW_TEXT = 33474;
constexpr UINT IDS_KEY_LOW_DISCARD = 45159;
constexpr UINT IDS_KEY_HI_DISCARD = 45160;
constexpr UINT IDS_KEY_MID_POINT_NORMAL = 45161;
constexpr UINT IDS_KEY_MID_POINT_LOW = 45162;
constexpr UINT IDS_KEY_MID_POINT_HI = 45163;
// Each of these two palettes has its own key string id, whereas the Exif palette's key is a
// literal in ExifPaletteIds.h.
constexpr UINT IDS_KEY_UNDO_HISTORY_KEEP_VISIBLE = 45288;
constexpr UINT IDS_KEY_LAYER_PALETTE_KEEP_VISIBLE = 45397;
constexpr UINT IDS_NEW_PRINT_AREA = 45480;
constexpr UINT IDS_NEW_PRINT_AREA_TITLE = 57639;
