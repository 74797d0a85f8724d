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
// Buttons: the curve editing modes, open and save, the colour dropper
constexpr UINT IDB_POINTS_MODE = 1044;
constexpr UINT IDB_FREEHAND_MODE = 1068;
constexpr UINT IDB_OPEN = 1051;
constexpr UINT IDB_SAVE = 1052;
constexpr UINT IDB_DROPPER = 1047;
// The status panes: layer or frame number, position, size and zoom
constexpr UINT IDB_STATUS_LAYERS = 1070;
constexpr UINT IDB_STATUS_POSITION = 1072;
constexpr UINT IDB_STATUS_SIZE = 1073;
constexpr UINT IDB_STATUS_ZOOM = 1074;

// True for the pictures drawn on button-face grey (0xC0C0C0), which loading
// with the system colours replaces; the status-pane icons keep their colours.
bool BitmapResourceUsesButtonFace(UINT id);
