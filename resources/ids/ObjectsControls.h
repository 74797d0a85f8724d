#pragma once
// Dialog and control ids of the vector objects' and paths' dialogs. Controls are
// numbered per dialog: a dialog's controls follow its IDD_ line.

#include "platform/Win32Types.h"

// "Path Settings": how paths from selections and free-hand input are fitted,
// and how the Magnetic Pen searches edges.
constexpr UINT IDD_PATH_SETTINGS = 1941;
constexpr int IDC_PATH_ALWAYS_PROMPT = 1576;   // radio index 0
constexpr int IDC_PATH_PROMPT_ON_CTRL = 1803;  // radio index 1
constexpr int IDC_PATH_SELECTION_TOLERANCE = 1661;
constexpr int IDC_PATH_FREEHAND_TOLERANCE = 1299;
constexpr int IDC_MAGNETIC_SEARCH_RADIUS = 1425;
constexpr int IDC_MAGNETIC_CONTRAST = 1421;
constexpr int IDC_MAGNETIC_ISOLATION = 1422;
constexpr int IDC_MAGNETIC_SNAP = 1423;
constexpr int IDC_MAGNETIC_SHOW_PREVIEW = 1424;

// "Create Path Tolerance": one fit tolerance for a path from a selection.
constexpr UINT IDD_PATH_TOLERANCE = 1942;
constexpr int IDC_PATH_TOLERANCE = 1264;

// The object property sheet's "General" page (and its hover twin).
constexpr UINT IDD_OBJ_GENERAL = 2553;
constexpr int IDC_OBJGEN_NAME = 1264;
constexpr int IDC_OBJGEN_OPACITY = 1265;
constexpr int IDC_OBJGEN_OPACITY_SPIN = 1723;
constexpr int IDC_OBJGEN_BLEND = 2484;
constexpr int IDC_OBJGEN_STROKE = 1590;  // paint mode 0
constexpr int IDC_OBJGEN_FILL = 1591;    // paint mode 1
constexpr int IDC_OBJGEN_STROKE_AND_FILL = 2526;
constexpr int IDC_OBJGEN_OUTLINE_OPACITY = 1266;
constexpr int IDC_OBJGEN_OUTLINE_OPACITY_SPIN = 1724;
constexpr int IDC_OBJGEN_INTERIOR_OPACITY = 1267;
constexpr int IDC_OBJGEN_INTERIOR_OPACITY_SPIN = 2486;
constexpr int IDC_OBJGEN_INVERT_CONTOUR = 1178;
constexpr int IDC_OBJGEN_VISIBLE = 1179;
constexpr int IDC_OBJGEN_FILL_FIRST = 1180;
constexpr int IDC_OBJGEN_HOVER = 1181;
constexpr int IDC_OBJGEN_LEFT = 1268;
constexpr int IDC_OBJGEN_LEFT_SPIN = 2488;
constexpr int IDC_OBJGEN_TOP = 1269;
constexpr int IDC_OBJGEN_TOP_SPIN = 2487;
constexpr int IDC_OBJGEN_WIDTH = 1270;
constexpr int IDC_OBJGEN_HEIGHT = 1271;

// The "Outline" page; the "Interior" page below has the same controls but
// the brush ones, and the feather in their place.
constexpr UINT IDD_OBJ_STROKE = 2554;
constexpr int IDC_OBJPAINT_TITLE = 1575;
constexpr int IDC_OBJPAINT_STYLE = 1152;
constexpr int IDC_OBJPAINT_STYLE_NAME = 2551;
constexpr int IDC_OBJPAINT_LIST_LABEL = 2554;
constexpr int IDC_OBJPAINT_PREVIEW = 1320;
constexpr int IDC_OBJPAINT_DRAG_HINT = 2555;
constexpr int IDC_OBJPAINT_TEXTURES = 2558;
constexpr int IDC_OBJPAINT_ROW1 = 1264;
constexpr int IDC_OBJPAINT_ROW1_SPIN = 1722;
constexpr int IDC_OBJPAINT_ROW1_LABEL = 2565;
constexpr int IDC_OBJPAINT_ROW2 = 1265;
constexpr int IDC_OBJPAINT_ROW2_SPIN = 1723;
constexpr int IDC_OBJPAINT_ROW2_LABEL = 1573;
constexpr int IDC_OBJPAINT_ROW3 = 1266;
constexpr int IDC_OBJPAINT_ROW3_SPIN = 1724;
constexpr int IDC_OBJPAINT_ROW3_LABEL = 1574;
constexpr int IDC_OBJPAINT_INVERT = 1178;
constexpr int IDC_OBJPAINT_USE_OPACITIES = 1179;
constexpr int IDC_OBJPAINT_EDIT_GRADIENT = 2557;
constexpr int IDC_OBJPAINT_COLOR = 1182;
constexpr int IDC_OBJPAINT_BACK_COLOR = 1183;
constexpr int IDC_OBJSTROKE_BRUSH_LABEL = 2588;
constexpr int IDC_OBJSTROKE_BRUSH = 2484;
constexpr int IDC_OBJSTROKE_EDIT_BRUSH = 1155;

constexpr UINT IDD_OBJ_FILL = 2559;
constexpr int IDC_OBJFILL_FEATHER_LABEL = 2589;
constexpr int IDC_OBJFILL_FEATHER = 1267;
constexpr int IDC_OBJFILL_FEATHER_SPIN = 2486;
// The caption slot of the brush dialogs the Outline page opens.
constexpr UINT HID_OBJ_EDIT_BRUSH = 879;

// "Buttonize" / "Hover buttonize": a page of the object property sheet.
constexpr UINT IDD_OBJ_BUTTONIZE = 2578;
constexpr int IDC_OBJ_BUTTONIZE_USE = 1180;
constexpr int IDC_OBJ_BUTTONIZE_HORIZONTAL = 1264;
constexpr int IDC_OBJ_BUTTONIZE_HORIZONTAL_SPIN = 1722;
constexpr int IDC_OBJ_BUTTONIZE_VERTICAL = 1265;
constexpr int IDC_OBJ_BUTTONIZE_VERTICAL_SPIN = 1723;
constexpr int IDC_OBJ_BUTTONIZE_HORIZONTAL_UNIT = 1573;
constexpr int IDC_OBJ_BUTTONIZE_VERTICAL_UNIT = 1574;
constexpr int IDC_OBJ_BUTTONIZE_PIXELS = 1590;
constexpr int IDC_OBJ_BUTTONIZE_PERCENT = 1591;
constexpr int IDC_OBJ_BUTTONIZE_EXTRA_WIDTH = 1267;
constexpr int IDC_OBJ_BUTTONIZE_EXTRA_WIDTH_SPIN = 2486;
constexpr int IDC_OBJ_BUTTONIZE_EXTRA_HEIGHT = 1268;
constexpr int IDC_OBJ_BUTTONIZE_EXTRA_HEIGHT_SPIN = 2488;
constexpr int IDC_OBJ_BUTTONIZE_OPACITY = 1269;
constexpr int IDC_OBJ_BUTTONIZE_OPACITY_SPIN = 2487;
constexpr int IDC_OBJ_BUTTONIZE_FILL_INTERIOR = 1784;
constexpr int IDC_OBJ_BUTTONIZE_REPEATS = 1266;
constexpr int IDC_OBJ_BUTTONIZE_REPEATS_SPIN = 1724;
constexpr int IDC_OBJ_BUTTONIZE_SPLIT = 1178;
constexpr int IDC_OBJ_BUTTONIZE_INVERT = 1179;
constexpr int IDC_OBJ_BUTTONIZE_USE_OPACITIES = 1181;
constexpr int IDC_OBJ_BUTTONIZE_GRADIENT = 2558;
constexpr int IDC_OBJ_BUTTONIZE_COLOR = 1182;
constexpr int IDC_OBJ_BUTTONIZE_BK_COLOR = 1183;
constexpr int IDC_OBJ_BUTTONIZE_EDIT_GRADIENT = 2557;

// "Shadow" / "Hover shadow": a page of the object property sheet.
constexpr UINT IDD_OBJ_SHADOW = 2563;
constexpr int IDC_OBJ_SHADOW_USE = 1178;
constexpr int IDC_OBJ_SHADOW_HORIZONTAL = 1264;
constexpr int IDC_OBJ_SHADOW_HORIZONTAL_SPIN = 1722;
constexpr int IDC_OBJ_SHADOW_VERTICAL = 1265;
constexpr int IDC_OBJ_SHADOW_VERTICAL_SPIN = 1723;
constexpr int IDC_OBJ_SHADOW_OPACITY = 1262;
constexpr int IDC_OBJ_SHADOW_OPACITY_SPIN = 1263;
constexpr int IDC_OBJ_SHADOW_BLUR = 1260;
constexpr int IDC_OBJ_SHADOW_BLUR_SPIN = 1261;
constexpr int IDC_OBJ_SHADOW_COLOR = 1182;
constexpr int IDC_OBJ_SHADOW_PREVIEW = 1328;
constexpr int IDC_OBJ_SHADOW_HINT = 1180;

// "Adjustments" / "Hover adjustments": a page of the object property sheet.
constexpr UINT IDD_OBJ_ADJUSTMENTS = 2564;
constexpr int IDC_OBJ_ADJUSTMENTS_USE = 1178;
constexpr int IDC_OBJ_ADJUSTMENTS_BRIGHTNESS = 1152;
constexpr int IDC_OBJ_ADJUSTMENTS_BRIGHTNESS_EDIT = 1264;
constexpr int IDC_OBJ_ADJUSTMENTS_CONTRAST = 1153;
constexpr int IDC_OBJ_ADJUSTMENTS_CONTRAST_EDIT = 1265;
constexpr int IDC_OBJ_ADJUSTMENTS_RESET_BRIGHTNESS = 1154;
constexpr int IDC_OBJ_ADJUSTMENTS_RESET_CONTRAST = 2515;
constexpr int IDC_OBJ_ADJUSTMENTS_ADJUST_SHADOW = 1179;

// "Text": a page of the object property sheet for a text object.
constexpr UINT IDD_OBJ_TEXT = 2575;
constexpr int IDC_OBJ_TEXT_TEXT = 1744;
constexpr int IDC_OBJ_TEXT_BOLD = 943;
constexpr int IDC_OBJ_TEXT_ITALIC = 945;
constexpr int IDC_OBJ_TEXT_LEFT = 946;
constexpr int IDC_OBJ_TEXT_CENTER = 944;
constexpr int IDC_OBJ_TEXT_RIGHT = 947;
constexpr int IDC_OBJ_TEXT_ANTI_ALIAS = 884;
constexpr int IDC_OBJ_TEXT_SIZE = 933;
constexpr int IDC_OBJ_TEXT_SIZE_SPIN = 934;
constexpr int IDC_OBJ_TEXT_FONT = 950;
constexpr int IDC_OBJ_TEXT_SPACING = 1265;
constexpr int IDC_OBJ_TEXT_SPACING_SPIN = 1723;
constexpr int IDC_OBJ_TEXT_SAMPLE = 2569;
constexpr int IDC_OBJ_TEXT_CHARACTERS = 1178;

// "Curve": a page of the object property sheet for a text fitted to a curve.
constexpr UINT IDD_OBJ_CURVE = 2576;
constexpr int IDC_OBJ_CURVE_VISIBLE = 1178;
constexpr int IDC_OBJ_CURVE_INVERTED_CONTOUR = 1180;
constexpr int IDC_OBJ_CURVE_INVERTED_DIRECTION = 2570;
constexpr int IDC_OBJ_CURVE_ROTATE = 2571;
constexpr int IDC_OBJ_CURVE_ANGLE = 1264;
constexpr int IDC_OBJ_CURVE_ANGLE_SPIN = 1722;
constexpr int IDC_OBJ_CURVE_DISTANCE = 1265;
constexpr int IDC_OBJ_CURVE_DISTANCE_SPIN = 1723;

// "HTML": a page of the object property sheet on web pages.
constexpr UINT IDD_OBJ_HTML = 2588;
constexpr int IDC_OBJ_HTML_GENERATE = 1178;
constexpr int IDC_OBJ_HTML_ALTERNATE_TEXT = 1264;
constexpr int IDC_OBJ_HTML_HYPERLINK = 1265;
constexpr int IDC_OBJ_HTML_TARGET_DEFAULT = 1590;
constexpr int IDC_OBJ_HTML_TARGET_PARENT = 1591;
constexpr int IDC_OBJ_HTML_TARGET_SAME = 2526;
constexpr int IDC_OBJ_HTML_TARGET_NEW = 2527;
constexpr int IDC_OBJ_HTML_FOLDER = 1266;
constexpr int IDC_OBJ_HTML_FILE = 1267;
constexpr int IDC_OBJ_HTML_HOVER = 1152;
