#pragma once
// Cursor resources of the program, drawn by us: the pointers of the tools
// and their modes (the rows of the frame's tool cursor table) and those of
// the controls, e.g. 1259 the colour dropper, 1288 the hand that moves a
// preview, 1442 the four-way move arrows, 1212 the precision cross, 2840 a
// blank pointer for views that draw the brush themselves. Each is a 32 x 32
// picture with a hot spot. User-interface thread only.

#include <QCursor>
#include <QImage>
#include <memory>
#include <vector>

#include "platform/Win32Types.h"

constexpr UINT IDC_COLOR_DROPPER = 1259;
constexpr UINT IDC_PREVIEW_HAND = 1288;
constexpr UINT IDC_MOVE_ARROWS = 1442;

// The picture (ARGB, transparent around the shape) and its hot spot; a null
// image for an id that is no cursor resource.
QImage CursorResourceImage(UINT id, QPoint* hotSpot);
// Every id that CursorResourceImage draws, ascending.
std::vector<UINT> CursorResourceIds();
// The cursor (owned by the caller); null for an unknown id or while there is
// no GUI application.
std::unique_ptr<QCursor> LoadCursorResource(UINT id);
// The cursor by value, for widgets that show it; the arrow when it cannot be made.
QCursor CursorResourceOrArrow(UINT id);
