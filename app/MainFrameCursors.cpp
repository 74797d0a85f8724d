// CMainFrame: the tool cursor table, the choice of pointer for a tool and
// the brush the image views draw in its place.
#include <QCursor>
#include <algorithm>
#include <array>

#include "app/MainFrame.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "paint/ui/BrushPalette.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/View.h"
#include "resources/Cursors.h"
#include "resources/PointerModes.h"
#include "view/ImageView.h"

namespace {

// Signed, so that rows can be compared with it directly. Both InRange and the size of
// g_toolCursors come from it, so an id added to kToolCursorIds extends the table and its bounds
// check together.
constexpr int kCursorRows = static_cast<int>(kToolCursorIds.size());
constexpr int kPrecisionRow = 25;
// The pointer shown while the view draws the brush itself.
constexpr int kViewDrawnRow = 127;

// The Mouse Pointers preferences: brush pointer (and other-tool pointer,
// whose values are the first two), and the paint pointer.
constexpr int kPointerNormal = 0;
// The other-tool preference shares this value: ChooseToolCursorRow tests it as the literal 1.
constexpr int kPointerPrecision = 1;
// SetToolCursor tests 2 to 4 as one range. The 3 between the two named values also draws the
// brush: GetBrushCursorImage gives it the threshold without the outline.
constexpr int kPointerBrushImage = 2;
constexpr int kPointerBrushOutline = 4;
// The paint pointer has a numbering of its own: 1 is the normal pointer here but the precision
// pointer in the brush preference, so the two must not be compared with each other.
constexpr int kPaintPointerSame = 0;
constexpr int kPaintPointerNormal = 1;
constexpr int kPaintPointerPrecision = 2;
constexpr int kPaintPointerBrushImage = 3;
constexpr int kPaintPointerBrushThreshold = 4;
constexpr int kPaintPointerBrushOutline = 5;
constexpr int kPaintPointerHidden = 6;

// Keeps a negative or too large row from indexing the tables; the callers turn such a row into 0
// or null.
bool InRange(int row) {
    return row >= 0 && row < kCursorRows;
}

// Process-wide: written only by the main frame's creation and destruction.
std::array<std::unique_ptr<QCursor>, kCursorRows> g_toolCursors;

}  // namespace

// Gives 0 for a row outside the table.
UINT CMainFrame::ToolCursorResourceId(int row) {
    return InRange(row) ? kToolCursorIds[static_cast<size_t>(row)] : 0;
}

// These rows follow the brush and paint pointer preferences; the other rows can at most be
// switched to the precision pointer.
BOOL CMainFrame::IsPaintingCursor(int row) {
    switch (row) {
        case kPointerPaintBrush:
        case kPointerCloneBrush:
        case kPointerColorReplacer:
        case kPointerAirbrush:
        case kPointerPencil:
        case kViewDrawnRow:
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CMainFrame::IsOtherToolCursor(int row) {
    // First and last row of each run of rows that carry the flag.
    struct Rows {
        int first, last;
    };
    // Both ends of a run are included, and a single row is written as a run from itself to itself.
    // The pencil's row and 127 also pass IsPaintingCursor, which ChooseToolCursorRow asks first,
    // so it returns them unchanged.
    static constexpr Rows kOtherToolRows[] = {
        {kPointerZoom, kPrecisionRow},
        {kPointerHand, kPointerModalHandle},
        {kPointerPencil, kPointerPencil},
        // From the row after the path tool's through the custom selection shape.
        {kPointerPathLast + 1, kPointerCustomSelectionSubtract},
        {kPointerCustomShape, kPointerCropNew},
        {kViewDrawnRow, kViewDrawnRow},
    };
    for (const Rows& rows : kOtherToolRows) {
        if (row >= rows.first && row <= rows.last)
            return TRUE;
    }
    return FALSE;
}

void CMainFrame::LoadCursors() {
    for (int row = 0; row < kCursorRows; ++row)
        g_toolCursors[static_cast<size_t>(row)] =
            LoadCursorResource(kToolCursorIds[static_cast<size_t>(row)]);
}

// Empties the table. From then on CursorOfRow answers with the arrow for any row.
void CMainFrame::DestroyToolCursors() {
    setCursor(Qt::ArrowCursor);
    for (auto& cursor : g_toolCursors)
        cursor.reset();
}

// The pointer is borrowed from the table and ends with LoadCursors or DestroyToolCursors. It is
// null for a row outside the table or an empty slot.
QCursor* CMainFrame::GetToolCursorHandle(int row) const {
    return InRange(row) ? g_toolCursors[static_cast<size_t>(row)].get() : nullptr;
}

// With other at 1, a row such as kPointerHand becomes row 25; with other at 0 it stays. Painting
// rows come back unchanged, because SetToolCursor settles them itself for an image view.
int CMainFrame::ChooseToolCursorRow(int row, int brush, int paint, int other) {
    const bool plain = brush == 0 && paint == 1 && other == 0;
    if (plain || IsPaintingCursor(row))
        return row;
    return IsOtherToolCursor(row) && other == 1 ? kPrecisionRow : row;
}

C_Image* CMainFrame::GetBrushCursorImage(int& side, BOOL stroke) {
    side = 0;
    C_BrushPalette* palette = m_pBrushPaletteObject.data();
    if (!palette)
        return nullptr;
    // Brush pointer 2 asks for neither flag, 3 for the threshold, 4 for threshold and outline.
    bool threshold = m_brushPointer != kPointerBrushImage;
    bool outline = m_brushPointer == kPointerBrushOutline;
    // During a stroke the paint pointer decides instead, unless it is 0. Its values 3, 4 and 5
    // give the same flags as 2, 3 and 4 of the brush pointer.
    if (stroke && m_paintPointer != kPaintPointerSame) {
        threshold = m_paintPointer != kPaintPointerBrushImage;
        outline = m_paintPointer == kPaintPointerBrushOutline;
    }
    C_Image* tip = palette->GetCurrentTipCached(side, threshold, outline);
    // A tip without a positive side counts as no tip, so a caller that gets an image also gets a
    // usable side.
    if (!tip || side <= 0) {
        side = 0;
        return nullptr;
    }
    return tip;
}

BOOL CMainFrame::SetToolCursor(UINT hitTest, int row, CView* view) {
    if (hitTest != HTCLIENT)
        return FALSE;
    int index = row;
    CKZRView* imageView = dynamic_cast<CKZRView*>(view);
    // The preferences count for the active view alone. Another view, or none, gets the tool's own
    // row.
    if (view && view == GetActiveView()) {
        int brush = 0;
        int paint = 1;
        int other = 0;
        GetPointerPreferences(brush, paint, other);
        const bool plain = brush == kPointerNormal && paint == kPaintPointerNormal && other == kPointerNormal;
        if (!plain && IsPaintingCursor(row) && imageView) {
            // True while the brush pointer preference is to decide: with no stroke running, or
            // when the paint pointer is set to follow it.
            bool positioning = true;
            if (imageView->IsStrokeInProgress()) {
                switch (paint) {
                    case kPaintPointerSame:
                        break;
                    case kPaintPointerPrecision:
                        index = kPrecisionRow;
                        positioning = false;
                        break;
                    case kPaintPointerBrushImage:
                    case kPaintPointerBrushThreshold:
                    case kPaintPointerBrushOutline:
                        return ShowBrushCursor(imageView);
                    case kPaintPointerHidden:
                        imageView->EraseBrushCursor();
                        imageView->setCursor(CursorOfRow(kViewDrawnRow));
                        return TRUE;
                    // The normal paint pointer ends up here: index keeps the tool's row and the
                    // brush preference is skipped.
                    default:
                        positioning = false;
                        break;
                }
            }
            if (positioning) {
                if (brush == kPointerPrecision)
                    index = kPrecisionRow;
                else if (brush >= kPointerBrushImage && brush <= kPointerBrushOutline)
                    return ShowBrushCursor(imageView);
            }
        } else if (!plain) {
            index = ChooseToolCursorRow(row, brush, paint, other);
        }
    }
    // This point is reached only when a cursor from the table is to be shown, so a brush drawn
    // earlier by the view must go first. The paths through ShowBrushCursor return before it.
    if (imageView)
        imageView->EraseBrushCursor();
    QWidget* target = view ? static_cast<QWidget*>(view) : this;
    target->setCursor(CursorOfRow(index));
    return TRUE;
}

// Returns a copy, so a widget's pointer does not depend on the table staying loaded.
QCursor CMainFrame::CursorOfRow(int row) const {
    const QCursor* cursor = GetToolCursorHandle(row);
    return cursor ? *cursor : QCursor(Qt::ArrowCursor);
}

BOOL CMainFrame::ShowBrushCursor(CKZRView* view) {
    view->setCursor(CursorOfRow(kViewDrawnRow));
    view->DrawBrushCursor(FALSE);
    return TRUE;
}
