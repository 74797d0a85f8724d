// CMainFrame: the tool cursor table and the choice of pointer for a tool.
#include <QCursor>
#include <array>

#include "app/MainFrame.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/View.h"
#include "resources/Cursors.h"

namespace {

constexpr int kCursorRows = 128;
constexpr int kPrecisionRow = 25;

// Cursor resource of each row (some ids repeat).
constexpr std::array<UINT, kCursorRows> kCursorIds = {
    1859, 1662, 1663, 1664, 1647, 1648, 1649, 1655, 1656, 1657, 1652, 1653, 1654, 1442, 1660, 1259,
    1508, 1509, 1194, 1275, 1105, 1093, 1413, 1725, 1179, 1212, 1472, 1310, 1308, 1640, 1210, 1802,
    1411, 1420, 1410, 1786, 1522, 1624, 1630, 1636, 1622, 1626, 1632, 1628, 1634, 1625, 1631, 1637,
    1623, 1627, 1633, 1629, 1635, 1175, 1176, 1296, 1297, 1555, 1541, 1548, 1562, 1560, 1546, 1553,
    1567, 1561, 1547, 1554, 1568, 1557, 1543, 1550, 1564, 1556, 1542, 1549, 1563, 1558, 1544, 1551,
    1565, 1559, 1545, 1552, 1566, 1519, 1531, 1532, 1529, 1533, 1534, 1520, 1530, 1519, 1525, 1528,
    1531, 1523, 1526, 1524, 1527, 1532, 1529, 1533, 1534, 1520, 1530, 1311, 1406, 2518, 2519, 2520,
    2544, 2545, 2546, 2551, 2573, 2613, 1541, 1541, 1555, 1555, 1562, 1548, 1562, 1548, 1296, 2840};

bool InRange(int row) {
    return row >= 0 && row < kCursorRows;
}

// Process-wide: written only by the main frame's creation and destruction.
std::array<std::unique_ptr<QCursor>, kCursorRows> g_toolCursors;

}  // namespace

UINT CMainFrame::ToolCursorResourceId(int row) {
    return InRange(row) ? kCursorIds[static_cast<size_t>(row)] : 0;
}

BOOL CMainFrame::IsPaintingCursor(int row) {
    switch (row) {
        case 16:
        case 17:
        case 18:
        case 20:
        case 36:
        case 127:
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CMainFrame::IsOtherToolCursor(int row) {
    const bool other = (row >= 0 && row <= 25) || (row >= 27 && row <= 30) || row == 36 ||
                       (row >= 107 && row <= 111) || row == 116 || row == 117 || row == 127;
    return other ? TRUE : FALSE;
}

void CMainFrame::LoadCursors() {
    for (int row = 0; row < kCursorRows; ++row)
        g_toolCursors[static_cast<size_t>(row)] = LoadCursorResource(kCursorIds[static_cast<size_t>(row)]);
}

void CMainFrame::DestroyToolCursors() {
    setCursor(Qt::ArrowCursor);
    for (auto& cursor : g_toolCursors)
        cursor.reset();
}

QCursor* CMainFrame::GetToolCursorHandle(int row) const {
    return InRange(row) ? g_toolCursors[static_cast<size_t>(row)].get() : nullptr;
}

int CMainFrame::ChooseToolCursorRow(int row, int brush, int paint, int other) {
    const bool plain = brush == 0 && paint == 1 && other == 0;
    if (plain || IsPaintingCursor(row))
        return row;
    return IsOtherToolCursor(row) && other == 1 ? kPrecisionRow : row;
}

BOOL CMainFrame::SetToolCursor(UINT hitTest, int row, CView* view) {
    if (hitTest != HTCLIENT)
        return FALSE;
    int index = row;
    if (view && view == GetActiveView()) {
        int brush = 0;
        int paint = 1;
        int other = 0;
        GetPointerPreferences(brush, paint, other);
        // Image views apply the paint and brush pointers to painting rows
        // (stroke in progress, brush drawn by the view) here once they exist.
        index = ChooseToolCursorRow(row, brush, paint, other);
    }
    QWidget* target = view ? static_cast<QWidget*>(view) : this;
    const QCursor* cursor = GetToolCursorHandle(index);
    target->setCursor(cursor ? *cursor : QCursor(Qt::ArrowCursor));
    return TRUE;
}
