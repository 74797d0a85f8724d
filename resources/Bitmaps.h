#pragma once
// Bitmap resources of the program, drawn by us: the four marching-ants
// phases (monochrome, 8 x 8), the 16 x 16 pictures of the option buttons and
// the status-pane icons. User-interface thread only.

#include <QImage>

#include "platform/Win32Types.h"

// The picture of the bitmap resource; a null image for an id that is none.
// Monochrome resources come as QImage::Format_Mono (bit set: foreground).
QImage BitmapResourceImage(UINT id);

// The marching-ants phases are the four resources from this id on; each is
// the one before moved a pixel to the right, and the last leads into the first.
constexpr UINT kMarchingAntsFirst = 1034;

// The layer list's cells (16 x 15)
constexpr UINT IDB_LAYER_NORMAL = 1030;
constexpr UINT IDB_LAYER_ADJUSTMENT = 1031;
constexpr UINT IDB_LAYER_VISIBLE = 1049;
constexpr UINT IDB_LAYER_MASK = 1064;
constexpr UINT IDB_LAYER_CURVES = 1222;
// The Draw Options bar's buttons: text style and alignment, the drawn shapes, the selection shapes,
// pen pressure, the path's pens and commands, the modal edits' and the brushes' check boxes
constexpr UINT IDB_APPLY = 502;
constexpr UINT IDB_BUILD_INK = 514;
constexpr UINT IDB_SHAPE_CIRCLE = 559;
constexpr UINT IDB_SHAPE_OVAL = 560;
constexpr UINT IDB_SHAPE_RECTANGLE = 561;
constexpr UINT IDB_SHAPE_SQUARE = 564;
constexpr UINT IDB_CUSTOM_SHAPE_EDITOR = 593;
constexpr UINT IDB_MERGED = 631;
constexpr UINT IDB_PATH_FILL = 634;
constexpr UINT IDB_PATH_SELECTION_FILL = 635;
constexpr UINT IDB_UNRESTRICTED = 636;
constexpr UINT IDB_PATH_STROKE = 767;
constexpr UINT IDB_PATH_PAINT = 825;
constexpr UINT IDB_PEN_ADD = 841;
constexpr UINT IDB_PEN_ANGLE = 842;
constexpr UINT IDB_PEN_FREEHAND = 843;
constexpr UINT IDB_PATH_FROM_SELECTION = 844;
constexpr UINT IDB_PEN_MAGNETIC = 846;
constexpr UINT IDB_PATH_OPTIONS = 847;
constexpr UINT IDB_PEN = 848;
constexpr UINT IDB_RUBBER_BAND = 850;
constexpr UINT IDB_PEN_SELECT = 852;
constexpr UINT IDB_PEN_SUBTRACT = 853;
constexpr UINT IDB_REDO_ALL = 874;
constexpr UINT IDB_SELECTION_SQUARE = 885;
constexpr UINT IDB_SELECTION_CIRCLE = 911;
constexpr UINT IDB_SELECTION_RECTANGLE = 914;
constexpr UINT IDB_SELECTION_OVAL = 916;
constexpr UINT IDB_PRESSURE_COLOR = 940;
constexpr UINT IDB_PRESSURE_OPACITY = 941;
constexpr UINT IDB_PRESSURE_SIZE = 942;
constexpr UINT IDB_BOLD = 943;
constexpr UINT IDB_ALIGN_CENTER = 944;
constexpr UINT IDB_ITALIC = 945;
constexpr UINT IDB_ALIGN_LEFT = 946;
constexpr UINT IDB_ALIGN_RIGHT = 947;
constexpr UINT IDB_STRIKE_OUT = 948;
constexpr UINT IDB_UNDERLINE = 949;
constexpr UINT IDB_UNDO_ALL = 960;
constexpr UINT IDB_DYNAMIC = 964;
constexpr UINT IDB_WET_EDGES = 1025;
constexpr UINT IDB_ERASER = 1038;
constexpr UINT IDB_CLONE_ALIGNED = 1041;
constexpr UINT IDB_CLONE_STATIONARY = 1042;
constexpr UINT IDB_BRUSH_PALETTE = 1043;
constexpr UINT IDB_CANCEL = 1045;
constexpr UINT IDB_REPLACER = 1048;
constexpr UINT IDB_ANTI_ALIAS = 1866;
constexpr UINT IDB_PATH_FILL_SUBPATHS = 2509;
constexpr UINT IDB_SELECTION_CUSTOM = 2521;
constexpr UINT IDB_SHAPE_CUSTOM = 2574;
// Buttons: the curve editing modes, open and save, the colour dropper
constexpr UINT IDB_POINTS_MODE = 1044;
constexpr UINT IDB_FREEHAND_MODE = 1068;
constexpr UINT IDB_OPEN = 1051;
constexpr UINT IDB_SAVE = 1052;
constexpr UINT IDB_DROPPER = 1047;
// The status panes: file and page of a browser's record, layer or frame number, position, size and zoom
constexpr UINT IDB_STATUS_FILE = 1050;
constexpr UINT IDB_STATUS_PAGE = 1071;
constexpr UINT IDB_STATUS_LAYERS = 1070;
constexpr UINT IDB_STATUS_POSITION = 1072;
constexpr UINT IDB_STATUS_SIZE = 1073;
constexpr UINT IDB_STATUS_ZOOM = 1074;

// True for the pictures drawn on button-face grey (0xC0C0C0), which loading
// with the system colours replaces; the status-pane icons keep their colours.
bool BitmapResourceUsesButtonFace(UINT id);
