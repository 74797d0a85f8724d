// CMainFrame: the tool cursor table and the choice of pointer for a tool.
#include <QCursor>
#include <array>

#include "app/MainFrame.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/View.h"
#include "resources/Cursors.h"

namespace {

constexpr int kCursorRows = static_cast<int>(kToolCursorIds.size());
constexpr int kPrecisionRow = 25;

bool InRange(int row) {
    return row >= 0 && row < kCursorRows;
}

// Process-wide: written only by the main frame's creation and destruction.
std::array<std::unique_ptr<QCursor>, kCursorRows> g_toolCursors;

}  // namespace

UINT CMainFrame::ToolCursorResourceId(int row) {
    return InRange(row) ? kToolCursorIds[static_cast<size_t>(row)] : 0;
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
        g_toolCursors[static_cast<size_t>(row)] =
            LoadCursorResource(kToolCursorIds[static_cast<size_t>(row)]);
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
