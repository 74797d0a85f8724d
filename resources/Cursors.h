#pragma once
// Cursor resources of the program, drawn by us: the pointers of the tools
// and their modes (the rows of the frame's tool cursor table) and those of
// the controls, e.g. 1259 the colour dropper, 1288 the hand that moves a
// preview, 1442 the four-way move arrows, 1212 the precision cross, 2840 a
// blank pointer for views that draw the brush themselves. Each is a 32 x 32
// picture with a hot spot. User-interface thread only.

#include <QCursor>
#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "platform/Win32Types.h"

constexpr UINT IDC_COLOR_DROPPER = 1259;
constexpr UINT IDC_PREVIEW_HAND = 1288;
// Named for its picture: it moves the selection, a gradient stop or a point,
// and drags a handle (the style preview's, the brush diagram's roundness).
constexpr UINT IDC_MOVE_ARROWS = 1442;
// The brush shape diagram's angle handle: turning arrows; also the Exif
// palette's column divider.
constexpr UINT IDC_BRUSH_ROTATE = 1786;
// The Brush Palette's pointers over its grid.
constexpr UINT IDC_DELETE_ITEM = 1225;
constexpr UINT IDC_MOVE_ITEM = 1441;
constexpr UINT IDC_CANNOT_DELETE = 1472;
constexpr UINT IDC_NEW_BRUSH = 1540;
constexpr UINT IDC_MIDPOINT_ARROWS = 1411;  // a gradient bar's midpoint diamond
// The web gallery form's page schematics: the pointer over each area.
constexpr UINT IDC_PAGE_BACKGROUND = 1814;
constexpr UINT IDC_PAGE_PICTURE = 1829;
constexpr UINT IDC_PAGE_TEXT = 1834;
constexpr UINT IDC_PAGE_THUMBNAIL = 1836;
constexpr UINT IDC_PAGE_TABLE = 1837;
constexpr UINT IDC_PAGE_HEADING = 1838;
// The slide-show window's pointer: the plain arrow over the pictures.
constexpr UINT IDC_SLIDESHOW_WINDOW = 2615;

// The main frame's tool cursor table: the cursor resource of each of its 128
// rows (some ids repeat); the views pick cursors by row.
inline constexpr std::array<UINT, 128> kToolCursorIds = {
    1859, 1662, 1663, 1664, 1647, 1648, 1649, 1655, 1656, 1657, 1652, 1653, 1654, 1442, 1660, 1259,
    1508, 1509, 1194, 1275, 1105, 1093, 1413, 1725, 1179, 1212, 1472, 1310, 1308, 1640, 1210, 1802,
    1411, 1420, 1410, 1786, 1522, 1624, 1630, 1636, 1622, 1626, 1632, 1628, 1634, 1625, 1631, 1637,
    1623, 1627, 1633, 1629, 1635, 1175, 1176, 1296, 1297, 1555, 1541, 1548, 1562, 1560, 1546, 1553,
    1567, 1561, 1547, 1554, 1568, 1557, 1543, 1550, 1564, 1556, 1542, 1549, 1563, 1558, 1544, 1551,
    1565, 1559, 1545, 1552, 1566, 1519, 1531, 1532, 1529, 1533, 1534, 1520, 1530, 1519, 1525, 1528,
    1531, 1523, 1526, 1524, 1527, 1532, 1529, 1533, 1534, 1520, 1530, 1311, 1406, 2518, 2519, 2520,
    2544, 2545, 2546, 2551, 2573, 2613, 1541, 1541, 1555, 1555, 1562, 1548, 1562, 1548, 1296, 2840};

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
