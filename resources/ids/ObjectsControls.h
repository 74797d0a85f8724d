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
