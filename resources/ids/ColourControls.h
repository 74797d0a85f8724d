/*
 * Gives names to the numbers by which dialog code finds a template and then the controls inside
 * it. A template is picked by its UINT id; a control is then looked up by its int id among the
 * children of one dialog window, so a number has to be unique within a dialog but may return in
 * another with a different meaning. The first group has no template of its own, so a dialog that
 * uses those shared controls has to keep their numbers free of clashes with its own block. The
 * numbers must match the dialog templates, so a value changed here has to change there too.
 */
#pragma once
// Dialog and control ids of the colour, image-size, palette and selection dialogs. Controls are
// numbered per dialog: a dialog's controls follow its IDD_ line.

#include "platform/Win32Types.h"

// Controls of the shared bases: the Curves and Histograms tone dialogs, the four colour
// reduction dialogs; and of the adjustments list and the curve graph, which have no template.
constexpr int IDC_TONE_CHANNEL_ALL = 1106;
// With 1106 for all channels, red, green and blue are 1601, 1305 and 1127, neither adjacent nor in
// order. A channel index therefore cannot be had by subtracting a first id; each id has to be
// matched by itself.
constexpr int IDC_TONE_CHANNEL_RED = 1601;
constexpr int IDC_TONE_CHANNEL_GREEN = 1305;
constexpr int IDC_TONE_CHANNEL_BLUE = 1127;
// 1178 is one of the most reused numbers: it is also IDC_CROP_PRESERVE_ASPECT, IDC_RESIZE and
// IDC_DO_NOT_DISPLAY, so it means something only together with its dialog.
constexpr int IDC_INDEPENDENT = 1178;
constexpr int IDC_IMAGE_PREVIEW = 1113;
// This id and the next two lie above 32767. They fit the 16-bit id that WM_COMMAND carries only
// when it is read as unsigned: in a signed short 56074 becomes 56074 - 65536 = -9462. High key
// (56076) also comes before low key (56077), against the order of the lines.
constexpr int IDC_AUTO_NORMAL = 56074;
constexpr int IDC_AUTO_LOW_KEY = 56077;
constexpr int IDC_AUTO_HIGH_KEY = 56076;
constexpr int IDC_REVERT = 1615;
constexpr int IDC_MAKE_LAYER = 1616;
constexpr int IDC_ADVANCED = 1103;
constexpr int IDC_ADVANCED_GROUP = 1104;
constexpr int IDC_WHITE_CLIP = 1844;
constexpr int IDC_BLACK_CLIP = 1124;
constexpr int IDC_GAMMA_NORMAL = 1473;
constexpr int IDC_GAMMA_LOW_KEY = 1419;
constexpr int IDC_GAMMA_HIGH_KEY = 1313;
constexpr int IDC_DEFAULTS = 1230;
// 836 and 837 return as IDC_CURVES_ADJ_LOAD and IDC_CURVES_ADJ_SAVE, so the file buttons have the
// same numbers on the Curves adjustment page.
constexpr int IDC_TONE_OPEN = 836;
constexpr int IDC_TONE_SAVE = 837;
constexpr int IDC_DROPPER_LOW = 1418;
constexpr int IDC_DROPPER_MID = 1438;
constexpr int IDC_DROPPER_HIGH = 1312;
constexpr int IDC_TONE_THUMBNAIL = 1328;
// The count and its spin, 1581 and 1580, fill the gap that the "Color Depth" block leaves in its
// run 1578 to 1589. A new control there must not take either number.
constexpr int IDC_REDUCTION_COUNT = 1581;
constexpr int IDC_REDUCTION_COUNT_SPIN = 1580;
constexpr int IDC_ADJUSTMENTS_LIST = 500;
// 1341 and 1505 are also the input and output ids of both the "Curves" dialog and the Curves
// adjustment page. The three pairs have to stay equal if code is to reach the fields through any
// of the names.
constexpr int IDC_INPUT_LEVEL = 1341;
constexpr int IDC_OUTPUT_LEVEL = 1505;

// "Animation"
constexpr UINT IDD_ANIMATION = 1865;
// The pair 1264 and 1722 for an edit and its spin recurs in other dialogs, such as the Calendar's
// year, but it is no rule: "Selection Expand/Contract" joins 1264 with spin 1152.
constexpr int IDC_ANIMATION_COUNT = 1264;
constexpr int IDC_ANIMATION_COUNT_SPIN = 1722;
constexpr int IDC_FOREVER = 1417;

// "Calculate Image Resolution"
constexpr UINT IDD_CALC_RESOLUTION = 1878;
constexpr int IDC_MEASURES = 1801;
constexpr int IDC_CALC_CURRENT_WIDTH = 1217;
constexpr int IDC_CALC_CURRENT_HEIGHT = 1215;
constexpr int IDC_CALC_TARGET_WIDTH = 1737;
constexpr int IDC_CALC_TARGET_HEIGHT = 1736;
constexpr int IDC_NEW_RESOLUTION = 1465;

// "Color Conversion on Open"
constexpr UINT IDD_COLOR_CONV_OPEN = 1883;
// These seven ids run from 1157 to 1163 without a gap, in a different order from the lines.
constexpr int IDC_CONV_OPEN_OPTIMISE = 1158;
constexpr int IDC_CONV_OPEN_READ_FILE = 1162;
constexpr int IDC_CONV_OPEN_FILE = 1161;
constexpr int IDC_CONV_OPEN_BROWSE = 1157;
constexpr int IDC_CONV_OPEN_WINDOWS_COLORS = 1163;
constexpr int IDC_CONV_OPEN_DIFFUSION = 1159;
constexpr int IDC_CONV_OPEN_NEAREST = 1160;

// "Color Conversion on Save"
constexpr UINT IDD_COLOR_CONV_SAVE = 1884;
// Each id here is its "Color Conversion on Open" counterpart plus 7: browse 1157 becomes 1164,
// optimise 1158 becomes 1165, Windows colors 1163 becomes 1170. Renumbering one control alone
// breaks that offset.
constexpr int IDC_CONV_SAVE_OPTIMISE = 1165;
constexpr int IDC_CONV_SAVE_READ_FILE = 1169;
constexpr int IDC_CONV_SAVE_FILE = 1168;
constexpr int IDC_CONV_SAVE_BROWSE = 1164;
constexpr int IDC_CONV_SAVE_WINDOWS_COLORS = 1170;
constexpr int IDC_CONV_SAVE_DIFFUSION = 1166;
constexpr int IDC_CONV_SAVE_NEAREST = 1167;

// "Colorize Selection"
constexpr UINT IDD_COLORIZE = 1885;
constexpr int IDC_COLORIZE_APPLY = 1184;
constexpr int IDC_COLORIZE_HSL = 1185;
constexpr int IDC_COLORIZE_YUV = 1186;
// Labels, spins and edits come in adjacent pairs (1187 and 1188, 1189 and 1190, 1191 and 1192), so
// the second of a pair is the first plus one.
constexpr int IDC_COLORIZE_LABEL_1 = 1187;
constexpr int IDC_COLORIZE_LABEL_2 = 1188;
constexpr int IDC_COLORIZE_SPIN_1 = 1189;
constexpr int IDC_COLORIZE_SPIN_2 = 1190;
constexpr int IDC_COLORIZE_EDIT_1 = 1191;
constexpr int IDC_COLORIZE_EDIT_2 = 1192;
constexpr int IDC_COLORIZE_SWATCH = 1193;
constexpr int IDC_COLORIZE_THUMBNAIL = 1320;

// "Combine Color Channels Into New Image"
constexpr UINT IDD_COMBINE_CHANNELS = 1886;
constexpr int IDC_COMBINE_FIRST = 1196;
constexpr int IDC_COMBINE_SECOND = 1197;
constexpr int IDC_COMBINE_THIRD = 1198;
constexpr int IDC_COMBINE_RGB = 1199;
constexpr int IDC_COMBINE_YUV = 1200;

// "Selection Expand/Contract"
constexpr UINT IDD_EXPAND_CONTRACT = 1888;
constexpr int IDC_EXPAND_CONTRACT_AMOUNT = 1264;
constexpr int IDC_EXPAND_CONTRACT_AMOUNT_SPIN = 1152;
constexpr int IDC_EXPAND = 1590;
constexpr int IDC_CONTRACT = 1591;
// Expand options 0..4.
constexpr int IDC_BOUNDARY_AVERAGE = 1118;
// In listed order the options have ids 1118, 1428, 1119, 1429 and 1673. The option number cannot
// be computed from the id: 1428 - 1118 is 310, not 1.
constexpr int IDC_BOUNDARY_MAXIMUM = 1428;
constexpr int IDC_AVERAGE = 1119;
constexpr int IDC_MAXIMUM = 1429;
constexpr int IDC_SIMILAR = 1673;
// Contract options 3 and 4.
constexpr int IDC_EXPAND_CONTRACT_PRESERVE = 1202;
// Unlike the expand options, these two are adjacent: taking 1199 from 1202 and 1203 gives 3 and 4.
constexpr int IDC_CONTRACT_SIMILAR = 1203;

// "Color Count - Current Layer Total and by Palette Entry"
constexpr UINT IDD_COLOR_COUNT = 1889;
constexpr int IDC_COLOR_COUNT_LIST = 1512;
constexpr int IDC_COLOR_COUNT_USED = 1511;

// "Crop Image"
constexpr UINT IDD_CROP_IMAGE = 1890;
constexpr int IDC_CROP_LEFT = 1463;
constexpr int IDC_CROP_RIGHT = 1466;
constexpr int IDC_CROP_TOP = 1469;
constexpr int IDC_CROP_BOTTOM = 1451;
constexpr int IDC_CROP_UNIT = 1243;
constexpr int IDC_CROP_PRESERVE_ASPECT = 1178;
constexpr int IDC_ASPECT_WIDTH = 1264;
constexpr int IDC_ASPECT_HEIGHT = 1265;
constexpr int IDC_SWAP = 1152;
constexpr int IDC_CROP_CURRENT_WIDTH = 1223;
constexpr int IDC_CROP_CURRENT_HEIGHT = 1214;
constexpr int IDC_CROPPED_WIDTH = 1211;
constexpr int IDC_CROPPED_HEIGHT = 1209;
constexpr int IDC_CROP_RESOLUTION = 1331;
// 1 is Windows' IDOK, the command a dialog sends for Enter when it has no other default button.
// Another value would cut this button off from that standard handling.
constexpr int IDC_CROP_NOW = 1;
constexpr int IDC_CONTINUE = 1201;

// "Curves"
constexpr UINT IDD_CURVES = 1891;
constexpr int IDC_CURVES_CURVE = 1219;
constexpr int IDC_CURVES_INPUT = 1341;
constexpr int IDC_CURVES_OUTPUT = 1505;
constexpr int IDC_CURVES_POINT_MODE = 548;
constexpr int IDC_CURVES_FREEHAND_MODE = 855;
constexpr int IDC_CURVES_SMOOTH = 56078;

// "Create Global Palette"
constexpr UINT IDD_GLOBAL_PALETTE = 1904;
// Optimise has the "Color Depth" number, 1586, while the other six ids equal those of "Color
// Conversion on Open". Code serving several of these dialogs therefore needs the full set of ids
// for each, not one offset.
constexpr int IDC_GLOBAL_PALETTE_OPTIMISE = 1586;
constexpr int IDC_GLOBAL_PALETTE_READ_FILE = 1162;
constexpr int IDC_GLOBAL_PALETTE_FILE = 1161;
constexpr int IDC_GLOBAL_PALETTE_BROWSE = 1157;
constexpr int IDC_GLOBAL_PALETTE_WINDOWS_COLORS = 1163;
constexpr int IDC_GLOBAL_PALETTE_DIFFUSION = 1159;
constexpr int IDC_GLOBAL_PALETTE_NEAREST = 1160;

// "Histograms"
constexpr UINT IDD_HISTOGRAMS = 1909;
constexpr int IDC_HISTOGRAM = 1314;
constexpr int IDC_HISTOGRAMS_INPUT_SLIDER = 1315;
constexpr int IDC_HISTOGRAMS_OUTPUT_SLIDER = 1506;
// By number the order is high 1338, low 1339, gamma 1340, and on the output side high 1503 comes
// before low 1504. Walking the ids upwards does not give low to high.
constexpr int IDC_HISTOGRAMS_INPUT_LOW = 1339;
constexpr int IDC_HISTOGRAMS_INPUT_GAMMA = 1340;
constexpr int IDC_HISTOGRAMS_INPUT_HIGH = 1338;
constexpr int IDC_HISTOGRAMS_OUTPUT_LOW = 1504;
constexpr int IDC_HISTOGRAMS_OUTPUT_HIGH = 1503;
constexpr int IDC_HISTOGRAMS_HELP = 57670;

// "Image Resolution"
constexpr UINT IDD_IMAGE_RESOLUTION = 1912;
constexpr int IDC_IMAGE_RES_RESOLUTION = 1455;
constexpr int IDC_IMAGE_RES_UNIT = 1612;
constexpr int IDC_CALCULATE = 1155;

// the "Curves" adjustment page
constexpr UINT IDD_CURVES_ADJUSTMENT = 1917;
// The page has its own channel ids, 1746 to 1749, in the order blue, all, green, red. The shared
// IDC_TONE_CHANNEL_ ids find nothing here.
constexpr int IDC_CURVES_ADJ_CHANNEL_ALL = 1747;
constexpr int IDC_CURVES_ADJ_CHANNEL_RED = 1749;
constexpr int IDC_CURVES_ADJ_CHANNEL_GREEN = 1748;
constexpr int IDC_CURVES_ADJ_CHANNEL_BLUE = 1746;
constexpr int IDC_CURVES_ADJ_CURVE = 1745;
constexpr int IDC_CURVES_ADJ_POINTS_MODE = 1221;
constexpr int IDC_CURVES_ADJ_FREEHAND_MODE = 1521;
constexpr int IDC_CURVES_ADJ_SMOOTH = 1751;
constexpr int IDC_CURVES_ADJ_LOAD = 836;
constexpr int IDC_CURVES_ADJ_SAVE = 837;
constexpr int IDC_CURVES_ADJ_INPUT = 1341;
constexpr int IDC_CURVES_ADJ_OUTPUT = 1505;

// "New Layer"
constexpr UINT IDD_NEW_LAYER = 1933;
constexpr int IDC_NEW_LAYER_TITLE = 1462;
constexpr int IDC_NEW_LAYER_BACKGROUND = 1461;

// "Numeric Transformation"
constexpr UINT IDD_NUMERIC_TRANSFORM = 1935;
constexpr int IDC_TRANSFORM_X = 1857;
constexpr int IDC_TRANSFORM_Y = 1858;
constexpr int IDC_TRANSFORM_SCALE_WIDTH = 1856;
constexpr int IDC_TRANSFORM_SCALE_HEIGHT = 1850;
constexpr int IDC_TRANSFORM_SKEW_HORIZONTAL = 1851;
constexpr int IDC_TRANSFORM_SKEW_VERTICAL = 1855;
constexpr int IDC_TRANSFORM_ROTATE = 1845;
constexpr int IDC_TRANSFORM_ROTATE_BUTTON = 1846;
constexpr int IDC_TRANSFORM_POSITION = 1257;
constexpr int IDC_TRANSFORM_SCALE = 1848;
constexpr int IDC_TRANSFORM_SKEW = 1849;
constexpr int IDC_TRANSFORM_ROTATION = 1847;

// "Delete Palette Entries"
constexpr UINT IDD_DELETE_ENTRIES = 1938;
constexpr int IDC_DELETE_UNUSED = 1231;
constexpr int IDC_DELETE_FOREGROUND = 1232;
constexpr int IDC_DELETE_BACKGROUND = 1233;
constexpr int IDC_DELETE_FEWER = 1234;
constexpr int IDC_DELETE_PIXELS = 1235;
constexpr int IDC_DELETE_PIXELS_SPIN = 1236;

// "Sort Palette Entries"
constexpr UINT IDD_SORT_PALETTE = 1939;
// The eight sort keys are consecutive, 1701 to 1708, and can be treated as one range. The last six
// cover all six orders of the letters R, G and B.
constexpr int IDC_SORT_UTILIZATION = 1701;
constexpr int IDC_SORT_BRIGHTNESS = 1702;
constexpr int IDC_SORT_RGB = 1703;
constexpr int IDC_SORT_RBG = 1704;
constexpr int IDC_SORT_GBR = 1705;
constexpr int IDC_SORT_GRB = 1706;
constexpr int IDC_SORT_BRG = 1707;
constexpr int IDC_SORT_BGR = 1708;
constexpr int IDC_SORT_ASCENDING = 1709;
constexpr int IDC_SORT_DESCENDING = 1710;
constexpr int IDC_SORT_EXPRESSION = 1711;
// Last comes before first, here and in the spins. Each spin is its field plus 4: 1712 goes with
// 1716 and 1713 with 1717.
constexpr int IDC_SORT_LAST = 1712;
constexpr int IDC_SORT_FIRST = 1713;
constexpr int IDC_SORT_PREDEFINED = 1714;
constexpr int IDC_SORT_USER_DEFINED = 1715;
constexpr int IDC_SORT_LAST_SPIN = 1716;
constexpr int IDC_SORT_FIRST_SPIN = 1717;

// "Photo Package"
constexpr UINT IDD_PHOTO_PACKAGE = 1944;
constexpr int IDC_PPKG_RESOLUTION = 1613;
constexpr int IDC_PPKG_RESOLUTION_SPIN = 1614;
constexpr int IDC_PPKG_LAYOUT = 1408;
constexpr int IDC_PPKG_PREVIEW = 1409;
constexpr int IDC_PPKG_CROP = 1208;
constexpr int IDC_PPKG_ENLARGE = 1269;
constexpr int IDC_PPKG_BUTTONIZE = 1757;
// 1757 and 2516 are also the contact-sheet form's IDC_CS_BUTTONIZE and IDC_CS_BUTTONIZE_SETTINGS.
constexpr int IDC_PPKG_BUTTONIZE_DEFAULTS = 2516;

// "New Image"
constexpr UINT IDD_NEW_IMAGE = 1948;
constexpr int IDC_NEW_IMAGE_WIDTH = 1459;
constexpr int IDC_NEW_IMAGE_HEIGHT = 1456;
constexpr int IDC_NEW_IMAGE_UNIT = 1243;
constexpr int IDC_NEW_IMAGE_RESOLUTION = 1455;
constexpr int IDC_NEW_IMAGE_RESOLUTION_UNIT = 1612;
constexpr int IDC_NEW_IMAGE_COLORS = 1458;
constexpr int IDC_NEW_IMAGE_BACKGROUND = 1454;

// "Color Depth"
constexpr UINT IDD_COLOR_DEPTH = 1949;
constexpr int IDC_COLOR_DEPTH_OPTIMISE = 1586;
constexpr int IDC_COLOR_DEPTH_READ_FILE = 1584;
constexpr int IDC_COLOR_DEPTH_FILE = 1585;
constexpr int IDC_COLOR_DEPTH_BROWSE = 1578;
constexpr int IDC_COLOR_DEPTH_WINDOWS_COLORS = 1589;
constexpr int IDC_COLOR_DEPTH_DIFFUSION = 1579;
constexpr int IDC_COLOR_DEPTH_NEAREST = 1582;
constexpr int IDC_TRUE_COLOR = 1588;
constexpr int IDC_PALETTE_BASED = 1583;
constexpr int IDC_DESCRIPTION = 1587;

// "Resize Image"
constexpr UINT IDD_RESIZE_IMAGE = 1952;
// Width, height and unit have the same numbers as in "New Image": 1459, 1456 and 1243.
constexpr int IDC_RESIZE_WIDTH = 1459;
constexpr int IDC_RESIZE_HEIGHT = 1456;
constexpr int IDC_RESIZE_UNIT = 1243;
constexpr int IDC_VISIBLE_AREAS = 1152;
constexpr int IDC_PERCENT_WIDTH = 1537;
constexpr int IDC_OF_WIDTH = 1539;
constexpr int IDC_PERCENT_HEIGHT = 1536;
constexpr int IDC_OF_HEIGHT = 1538;
constexpr int IDC_RESIZE_PRESERVE_ASPECT = 1689;
constexpr int IDC_RESIZE_ALL_LAYERS = 1683;
constexpr int IDC_RESIZE_METHOD = 2484;
constexpr int IDC_RESIZE_RESOLUTION = 1331;

// "Rotate Image"
constexpr UINT IDD_ROTATE_IMAGE = 1953;
// The four choices fill 1618 to 1621, but in the order by angle, left, right, upside down.
constexpr int IDC_ROTATE_RIGHT = 1620;
constexpr int IDC_ROTATE_LEFT = 1619;
constexpr int IDC_ROTATE_UPSIDE_DOWN = 1621;
constexpr int IDC_ROTATE_BY_ANGLE = 1618;
constexpr int IDC_ROTATE_ANGLE = 1616;
constexpr int IDC_ROTATE_ANGLE_BUTTON = 1108;
constexpr int IDC_ROTATE_ALL_LAYERS = 1638;

// "Select Image"
constexpr UINT IDD_SELECT_IMAGE = 1955;
constexpr int IDC_IMAGES = 1414;
constexpr int IDC_RESIZE = 1178;

// "Selection Boundary" and "Feather Selection"
constexpr UINT IDD_SELECTION_BOUNDARY = 1956;
// One template serves both dialogs, so a change to any id of this block affects both.
constexpr int IDC_SIZE_LABEL = 1573;
constexpr int IDC_SIZE = 1650;
constexpr int IDC_SIZE_SPIN = 1651;
constexpr int IDC_WET_EDGES = 1025;
constexpr int IDC_ELEMENT_LABEL = 1577;
// The lozenge (1731) lies between circle and square by number, so id minus 1730 gives 0, 2, 1 for
// the order of these lines.
constexpr int IDC_CIRCLE = 1730;
constexpr int IDC_SQUARE = 1732;
constexpr int IDC_LOZENGE = 1731;

// "Selection Marquee"
constexpr UINT IDD_MARQUEE_OPTIONS = 1957;
constexpr int IDC_MIN_TRANSPARENCY = 1667;
constexpr int IDC_MIN_TRANSPARENCY_SPIN = 1666;
constexpr int IDC_WARNING = 1813;

// "Change Selection Opacity"
constexpr UINT IDD_SELECTION_OPACITY = 1958;
constexpr int IDC_VALUE = 1658;
constexpr int IDC_VALUE_SPIN = 1659;
constexpr int IDC_RANGE = 1479;
constexpr int IDC_ABSOLUTE = 1088;
constexpr int IDC_RELATIVE = 1602;

// "Threshold Selection"
constexpr UINT IDD_THRESHOLD_SELECTION = 1967;
constexpr int IDC_DO_THRESHOLD = 1248;
constexpr int IDC_THRESHOLD = 1756;
// Spins have no fixed distance from their fields: this one is its field minus 2, the two below are
// minus 1, and IDC_SIZE_SPIN is plus 1. Use the named id instead of computing it.
constexpr int IDC_THRESHOLD_SPIN = 1754;
constexpr int IDC_DO_SCALE = 1255;
constexpr int IDC_MAX = 1431;
constexpr int IDC_MAX_SPIN = 1430;
constexpr int IDC_MIN = 1440;
constexpr int IDC_MIN_SPIN = 1439;

// "Palette Transparency"
constexpr UINT IDD_PALETTE_TRANSPARENCY = 1972;
constexpr int IDC_TRANSPARENCY_INDEX = 1780;
constexpr int IDC_TRANSPARENCY_INDEX_SPIN = 1781;
constexpr int IDC_USES_TRANSPARENCY = 1806;

// "Color Adjustment Definition"
constexpr UINT IDD_COLOR_ADJUST = 1975;
constexpr int IDC_COLOR_ADJUST_NAME = 1213;
constexpr int IDC_COLOR_ADJUST_START = 1337;
// Red, green and blue are consecutive here, so 1448 plus 0, 1 or 2 selects the expression field,
// which the tone channel ids do not allow.
constexpr int IDC_COLOR_ADJUST_RED = 1448;
constexpr int IDC_COLOR_ADJUST_GREEN = 1449;
constexpr int IDC_COLOR_ADJUST_BLUE = 1450;
constexpr int IDC_COLOR_ADJUST_MESSAGE = 1437;
constexpr int IDC_COLOR_ADJUST_CURVE = 1271;
constexpr int IDC_COLOR_ADJUST_CURVE_LABEL = 1220;

// "Selection Marquee Warning"
constexpr UINT IDD_MARQUEE_WARNING = 1981;
constexpr int IDC_DO_NOT_DISPLAY = 1178;

// "Background Image"
constexpr UINT IDD_BACKGROUND_IMAGE = 2612;
constexpr int IDC_BACKGROUND_IMAGE_PREVIEW = 1328;
// 1152 to 1155 all have other meanings elsewhere: 1155 is also IDC_CALCULATE and IDC_SHAPE_DELETE.
// A handler for it belongs to one dialog only.
constexpr int IDC_REMOVE = 1155;
constexpr int IDC_BACKGROUND_IMAGE_OPEN = 1152;
constexpr int IDC_BACKGROUND_IMAGE_SAVE = 1153;
constexpr int IDC_NAME = 1154;

// "Custom Shape Editor"
constexpr UINT IDD_CUSTOM_SHAPE_EDITOR = 2517;
constexpr int IDC_SHAPE_LIST = 2498;
constexpr int IDC_SHAPE_NEW = 2489;
constexpr int IDC_SHAPE_CLONE = 1153;
constexpr int IDC_SHAPE_RENAME = 1154;
constexpr int IDC_SHAPE_DELETE = 1155;
constexpr int IDC_SHAPE_OPEN = 1156;
constexpr int IDC_SHAPE_SAVE = 1157;
constexpr int IDC_SHAPE_PREVIEW = 1329;
// GDI numbers its fill modes the other way round, ALTERNATE 1 and WINDING 2, so the mode has to be
// chosen by name and not from the distance between the ids.
constexpr int IDC_SHAPE_WINDING = 2522;
constexpr int IDC_SHAPE_ALTERNATE = 2523;
constexpr int IDC_SHAPE_POINTS = 1590;
constexpr int IDC_SHAPE_EDGES = 1591;
// The four ids are consecutive, with start before end and horizontal before vertical: vertical end
// is 2526 + 2 + 1 = 2529.
constexpr int IDC_SHAPE_HORZ_START = 2526;
constexpr int IDC_SHAPE_HORZ_END = 2527;
constexpr int IDC_SHAPE_VERT_START = 2528;
constexpr int IDC_SHAPE_VERT_END = 2529;
constexpr int IDC_SHAPE_DEFAULTS = 1230;
