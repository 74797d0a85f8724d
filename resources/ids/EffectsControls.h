#pragma once
// Dialog and control ids of the effect, deformation, adjustment and filter dialogs. Controls are
// numbered per dialog: each IDD_ line opens its dialog's block; the controls above the first one
// belong to the shared bases (the effect dialog base and the preview family).

#include "platform/Win32Types.h"

// The effect dialog base and the preview family
constexpr int IDC_EFFECT_PREVIEW = 1328;
constexpr int IDC_EFFECT_PREVIEW_BUTTON = 1249;
constexpr int IDC_EFFECT_HINT = 1180;
constexpr int IDC_EFFECT_TILE_PREVIEW_BUTTON = 1320;  // the Preview button of the dialogs without a thumbnail
constexpr int IDC_EFFECT_EDIT_1 = 1264;
constexpr int IDC_EFFECT_EDIT_2 = 1265;
constexpr int IDC_EFFECT_EDIT_3 = 1266;
constexpr int IDC_EFFECT_EDIT_4 = 1267;
constexpr int IDC_EFFECT_EDIT_5 = 1268;
constexpr int IDC_EFFECT_EDIT_6 = 1269;
constexpr int IDC_EFFECT_SLIDER_1 = 1722;
constexpr int IDC_EFFECT_SLIDER_2 = 1723;
constexpr int IDC_EFFECT_SLIDER_3 = 1724;
constexpr int IDC_EFFECT_SLIDER_4 = 2486;
constexpr int IDC_EFFECT_SLIDER_5 = 2488;
constexpr int IDC_EFFECT_SLIDER_6 = 2487;
constexpr int IDC_EFFECT_CHECK_1 = 1178;
constexpr int IDC_EFFECT_CHECK_2 = 1179;
constexpr int IDC_EFFECT_TRANSPARENT = 1784;
constexpr int IDC_EFFECT_GRADIENT = 2558;
constexpr int IDC_EFFECT_SOLID = 1590;  // fill radio pair of Blinds, Sketch and Weave
constexpr int IDC_EFFECT_GRADIENT_COLORS = 1591;

// "Buttonize"
constexpr UINT IDD_BUTTONIZE = 1877;

// "Free Deformation"
constexpr UINT IDD_FREE_DEFORMATION = 1892;
constexpr int IDC_DEFORM_CURVE = 1219;
constexpr int IDC_DEFORM_POINTS_MODE = 548;
constexpr int IDC_DEFORM_FREEHAND_MODE = 855;
constexpr int IDC_DEFORM_SMOOTH = 56078;
constexpr int IDC_DEFORM_INPUT = 1341;
constexpr int IDC_DEFORM_OUTPUT = 1505;
constexpr int IDC_DEFORM_HORIZONTAL = 1317;
constexpr int IDC_DEFORM_VERTICAL = 1810;
constexpr int IDC_DEFORM_RESET = 1610;
constexpr int IDC_DEFORM_FROM_CENTRE_H = 1316;
constexpr int IDC_DEFORM_FROM_CENTRE_V = 1809;
constexpr int IDC_DEFORM_SHAPE = 1668;
constexpr int IDC_DEFORM_OPEN = 836;
constexpr int IDC_DEFORM_SAVE = 837;

// "Drop Shadow"
constexpr UINT IDD_DROP_SHADOW = 1895;
constexpr int IDC_SHADOW_BLUR_EDIT = 1260;
constexpr int IDC_SHADOW_BLUR_SLIDER = 1261;
constexpr int IDC_SHADOW_OPACITY_EDIT = 1262;
constexpr int IDC_SHADOW_OPACITY_SLIDER = 1263;

// "Operate Images"
constexpr UINT IDD_OPERATE_IMAGES = 1911;
constexpr int IDC_OPERATE_SOURCE1 = 1196;
constexpr int IDC_OPERATE_SOURCE2 = 1197;
constexpr int IDC_OPERATE_BLEND = 1125;
constexpr int IDC_OPERATE_DIVISOR = 1490;
constexpr int IDC_OPERATE_DIVISOR_SPIN = 1491;
constexpr int IDC_OPERATE_BIAS = 1486;
constexpr int IDC_OPERATE_BIAS_SPIN = 1487;
constexpr int IDC_OPERATE_TRUNCATE = 1496;
constexpr int IDC_OPERATE_WRAP = 1497;
constexpr int IDC_OPERATE_OPACITY = 1476;
constexpr int IDC_OPERATE_OPACITY_SPIN = 1478;
constexpr int IDC_OPERATE_DISSOLVE_LABEL = 1245;
constexpr int IDC_OPERATE_DISSOLVE = 1246;
constexpr int IDC_OPERATE_DISSOLVE_SPIN = 1244;
// The pixel operations, in the order of their codes 0..6.
constexpr int IDC_OPERATE_REPLACE = 1494;
constexpr int IDC_OPERATE_ADD = 1484;
constexpr int IDC_OPERATE_SUBTRACT = 1495;
constexpr int IDC_OPERATE_MULTIPLY = 1493;
constexpr int IDC_OPERATE_DIFFERENCE = 1489;
constexpr int IDC_OPERATE_DARKER = 1488;
constexpr int IDC_OPERATE_LIGHTER = 1492;

// "Motion Blur"
constexpr UINT IDD_MOTION_BLUR = 1929;

// The adjustment and filter palettes' members, by the kind each ends its session with: the
// filters end with the shared template's own number (IDD_ADJUST_PALETTE).
constexpr UINT IDD_ADJUSTMENTS_PALETTE = 1945;
constexpr UINT IDD_USER_ADJUSTMENTS = 1976;
constexpr UINT IDD_USER_FILTERS = 1977;

// The adjustment and filter palettes (one template for the four members)
constexpr UINT IDD_ADJUST_PALETTE = 1946;
constexpr int IDC_PALETTE_LIST = 1286;
constexpr int IDC_PALETTE_REVERT_BEFORE_APPLY = 1115;
constexpr int IDC_PALETTE_PREVIEW = 1320;
constexpr int IDC_PALETTE_PARAM_LABEL1 = 1573;  // 1573..1575
constexpr int IDC_PALETTE_PARAM_EDIT1 = 1264;   // 1264..1266
constexpr int IDC_PALETTE_PARAM_SPIN1 = 1722;   // 1722..1724
constexpr int IDC_PALETTE_BLEND_LABEL = 1126;
constexpr int IDC_PALETTE_BLEND = 1125;
constexpr int IDC_PALETTE_OPACITY_LABEL = 1477;
constexpr int IDC_PALETTE_OPACITY = 1476;
constexpr int IDC_PALETTE_OPACITY_SPIN = 1478;
constexpr int IDC_PALETTE_DISSOLVE_LABEL = 1245;
constexpr int IDC_PALETTE_DISSOLVE = 1246;
constexpr int IDC_PALETTE_DISSOLVE_SPIN = 1244;
constexpr int IDC_PALETTE_APPLY = 1109;
constexpr int IDC_PALETTE_REVERT = 1615;
constexpr int IDC_PALETTE_HELP = 57670;
constexpr int IDC_PALETTE_NEW = 1282;
constexpr int IDC_PALETTE_EDIT = 1281;
constexpr int IDC_PALETTE_DELETE = 1280;

// "Rotating Mirrors deformation"
constexpr UINT IDD_ROTATING_MIRRORS = 2513;
constexpr int IDC_MIRRORS_VIEW = 1329;
constexpr int IDC_MIRROR_ANGLE = 1616;
constexpr int IDC_MIRROR_HPOS = 1264;
constexpr int IDC_MIRROR_VPOS = 1265;
constexpr int IDC_MIRROR_OFFSET_H = 1266;
constexpr int IDC_MIRROR_OFFSET_V = 1267;
constexpr int IDC_MIRROR_ROTATION = 1268;
constexpr int IDC_MIRROR_ROTATION_BUTTON = 1108;
constexpr int IDC_MIRROR_LIST = 1414;
constexpr int IDC_MIRROR_ADD = 1153;
constexpr int IDC_MIRROR_DELETE = 1154;
constexpr int IDC_MIRROR_SETS = 2484;
constexpr int IDC_MIRROR_USE_SET = 1152;
constexpr int IDC_MIRROR_FLIP_H = 2515;
constexpr int IDC_MIRROR_FLIP_V = 2516;
constexpr int IDC_MIRROR_OPEN = 836;
constexpr int IDC_MIRROR_SAVE = 837;

// "Seamless Pattern effect"
constexpr UINT IDD_SEAMLESS_PATTERN = 2523;
constexpr int IDC_SEAMLESS_SCALE = 1264;
constexpr int IDC_SEAMLESS_HORIZONTAL = 1265;
constexpr int IDC_SEAMLESS_VERTICAL = 1266;
constexpr int IDC_SEAMLESS_SCALE_SPIN = 1722;
constexpr int IDC_SEAMLESS_HORIZONTAL_SPIN = 1723;
constexpr int IDC_SEAMLESS_VERTICAL_SPIN = 1724;
constexpr int IDC_SEAMLESS_FILL = 1590;
constexpr int IDC_SEAMLESS_NEW_IMAGE = 1591;

// "Feedback"
constexpr UINT IDD_FEEDBACK = 2524;

// "Weave"
constexpr UINT IDD_WEAVE = 2525;
constexpr int IDC_WEAVE_RIBBON_COLOR = 1182;
constexpr int IDC_WEAVE_GAP_COLOR = 1183;
constexpr int IDC_WEAVE_ROTATED = 2526;

// "Mosaic Antique"
constexpr UINT IDD_MOSAIC_ANTIQUE = 2527;

// "Mosaic Glass"
constexpr UINT IDD_MOSAIC_GLASS = 2530;

// "Sketch"
constexpr UINT IDD_SKETCH = 2531;
constexpr int IDC_SKETCH_STROKE_COLOR = 1182;
constexpr int IDC_SKETCH_BACKGROUND_COLOR = 1183;

// "Edge Fill"
constexpr UINT IDD_EDGE_FILL = 2532;

// "Edge Glow"
constexpr UINT IDD_EDGE_GLOW = 2533;

// "Twirl deformation"
constexpr UINT IDD_TWIRL = 2534;
constexpr int IDC_TWIRL_ANGLE = 1264;
constexpr int IDC_TWIRL_ANGLE_SPIN = 1722;

// The one-amount deformations (pinch, punch and the others)
constexpr UINT IDD_SIMPLE_DEFORM = 2535;
constexpr int IDC_SIMPLE_DEFORM_AMOUNT = 1264;
constexpr int IDC_SIMPLE_DEFORM_AMOUNT_SPIN = 1722;

// "CurlyQs deformation"
constexpr UINT IDD_CURLYQS = 2536;

// "Wave deformation"
constexpr UINT IDD_WAVE = 2537;

// "Ripple deformation" and "Whirl deformation"
constexpr UINT IDD_RIPPLE_WHIRL = 2538;

// "Spiky Halo deformation"
constexpr UINT IDD_SPIKY_HALO = 2539;

// "Warp deformation"
constexpr UINT IDD_WARP = 2540;

// "Symmetric Pattern effect"
constexpr UINT IDD_SYMMETRIC_PATTERN = 2541;
constexpr int IDC_SYMMETRIC_TILE_VIEW = 1329;
constexpr int IDC_SYMMETRIC_CENTRE_H = 1264;
constexpr int IDC_SYMMETRIC_CENTRE_V = 1265;
constexpr int IDC_SYMMETRIC_WIDTH = 1266;
constexpr int IDC_SYMMETRIC_HEIGHT = 1267;
constexpr int IDC_SYMMETRIC_ANGLE = 1268;
constexpr int IDC_SYMMETRIC_SCALE = 1269;
constexpr int IDC_SYMMETRIC_OFFSET_H = 1270;
constexpr int IDC_SYMMETRIC_OFFSET_V = 1271;
constexpr int IDC_SYMMETRIC_ANGLE_BUTTON = 1108;
constexpr int IDC_SYMMETRIC_FILL = 1590;
constexpr int IDC_SYMMETRIC_SEND_TO_EDITOR = 1591;
constexpr int IDC_SYMMETRIC_CENTRE_H_SPIN = 1722;
constexpr int IDC_SYMMETRIC_CENTRE_V_SPIN = 1723;
constexpr int IDC_SYMMETRIC_WIDTH_SPIN = 1724;
constexpr int IDC_SYMMETRIC_HEIGHT_SPIN = 2486;
constexpr int IDC_SYMMETRIC_OFFSET_H_SPIN = 1725;
constexpr int IDC_SYMMETRIC_OFFSET_V_SPIN = 2531;
constexpr int IDC_SYMMETRIC_SCALE_SPIN = 2487;

// "Blinds effect"
constexpr UINT IDD_BLINDS = 2542;
constexpr int IDC_BLINDS_COLOR = 1182;
constexpr int IDC_BLINDS_INVERTED = 2526;

// "Gradient Colorize effect"
constexpr UINT IDD_GRADIENT_COLORIZE = 2543;

// "Puzzle effect"
constexpr UINT IDD_PUZZLE = 2644;
constexpr int IDC_PUZZLE_PIECES = 1264;
constexpr int IDC_PUZZLE_PIECES_SPIN = 1722;
constexpr int IDC_PUZZLE_CONNECTORS = 1179;
constexpr int IDC_PUZZLE_EDGES = 2570;
constexpr int IDC_PUZZLE_COLOR = 1182;
constexpr int IDC_PUZZLE_THICKNESS = 1266;
constexpr int IDC_PUZZLE_THICKNESS_SPIN = 1723;
