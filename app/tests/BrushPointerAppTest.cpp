// The Mouse Pointers preferences over the program's own image windows: the
// painting tools show their own pointer, the precision cross, or a blank
// pointer with the brush drawn by the view at the zoom, while positioning and
// while a stroke runs.
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "app/tests/ImageWindowTestSupport.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "platform/ui/ToolBar.h"
#include "resources/Resource.h"

namespace {

using apptest::Click;
using apptest::ImageFrameTest;
using apptest::WhenModal;

constexpr int kPencil = 307;
constexpr int kPaintBrush = 308;
constexpr int kAirbrush = 354;
constexpr int kZoomTool = 300;
constexpr int kPrecisionRow = 25;
constexpr int kViewDrawnRow = 127;
constexpr QRgb kWhite = 0xFFFFFFFF;

struct PaintingTool {
    int tool, row;
};
constexpr PaintingTool kPaintingTools[] = {{kPencil, 36}, {kPaintBrush, 16}, {kAirbrush, 20}};

class BrushPointerApp : public ImageFrameTest {
protected:
    void SetUp() override {
        ImageFrameTest::SetUp();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    // The preferences as a user sets them: the two radio buttons, then OK.
    void ChoosePointers(int brushButton, int paintButton) {
        WhenModal([&](QWidget* dialog) {
            Click(dialog, brushButton);
            Click(dialog, paintButton);
            Click(dialog, IDC_OK);
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_PREF_MOUSE_POINTERS, CN_COMMAND, nullptr));
    }
    static void MoveTo(CKZRView* view, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QCursor::setPos(view->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                         buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }
    static QPoint ClientOf(CKZRView* view, POINT layer) {
        view->LayerToClientPoint(layer);
        return QPoint(layer.x, layer.y);
    }
    // Whether the view shows the cursor of a row of the frame's table.
    bool Shows(CKZRView* view, int row) const {
        const QCursor* wanted = frame->GetToolCursorHandle(row);
        if (!wanted)
            return false;
        const QCursor shown = view->cursor();
        return shown.hotSpot() == wanted->hotSpot() && shown.pixmap().toImage() == wanted->pixmap().toImage();
    }
    // A hard round tip of a known size for the current tool's brush.
    C_BrushDefinition* HardBrush(int diameter) {
        C_BrushDefinition* brush = frame->GetCurrentBrush();
        if (brush)
            brush->SetShape(diameter, 100, 0, 25, 0, 100, 100);
        return brush;
    }
};

// The box of the non-zero pixels of a tip rendered as the cursor shows it,
// and the tip's side.
QRect TipBox(C_BrushDefinition& brush, bool threshold, bool outline, int& n) {
    C_Image tip;
    const int full = brush.GetFullTipSize();
    n = 0;
    if (!tip.CreateGrey(full, full))
        return {};
    tip.ClearBits();
    n = brush.RenderFullTip(tip, threshold, outline);
    QRect box;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (tip.GetPixelAddress(0, y)[x] != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The box of the pixels that are not white inside a white area.
QRect MarkedBox(const QImage& shot, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixel(x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(BrushPointerApp, EachPositioningPreferenceGivesItsPointerForEveryPaintingTool) {
    struct Row {
        int button;
        int row;  // the row shown; the view-drawn row means the brush is drawn too
    };
    const Row rows[] = {
        {IDC_BRUSHPTR_NORMAL, -1},  // the tool's own row
        {IDC_BRUSHPTR_PRECISION, kPrecisionRow},
        {IDC_BRUSHPTR_IMAGE, kViewDrawnRow},
        {IDC_BRUSHPTR_THRESHOLD, kViewDrawnRow},
        {IDC_BRUSHPTR_OUTLINE, kViewDrawnRow},
    };
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::white);
    ASSERT_NE(view, nullptr);
    const QPoint at = ClientOf(view, POINT{20, 15});
    for (const Row& row : rows) {
        ChoosePointers(row.button, IDC_PAINTPTR_SAME);
        for (const PaintingTool& tool : kPaintingTools) {
            SCOPED_TRACE(testing::Message() << "button " << row.button << ", tool " << tool.tool);
            ClickTool(tool.tool);
            MoveTo(view, at);
            MoveTo(view, at + QPoint(1, 0));
            const int wanted = row.row < 0 ? tool.row : row.row;
            EXPECT_TRUE(Shows(view, wanted)) << "row " << wanted;
            const bool drawn = wanted == kViewDrawnRow;
            EXPECT_EQ(view->IsBrushCursorShown(), drawn ? TRUE : FALSE);
            if (drawn)
                EXPECT_TRUE(view->GetBrushCursorRect().contains(at + QPoint(1, 0)));
        }
    }
    // Another tool, chosen with the mouse still over the view, takes the brush
    // away at once and keeps its own pointer.
    ASSERT_TRUE(view->IsBrushCursorShown());
    ASSERT_TRUE(frame->RouteCommand(kZoomTool));
    ASSERT_EQ(frame->GetCurrentTool(), kZoomTool);
    EXPECT_FALSE(view->IsBrushCursorShown());
    MoveTo(view, at);
    EXPECT_TRUE(Shows(view, 0));
    EXPECT_FALSE(view->IsBrushCursorShown());
}

// The brush is drawn over the picture at its size times the zoom: its outline
// only, its binarised tip, or its image; it goes when the mouse leaves the image.
TEST_F(BrushPointerApp, TheBrushIsDrawnAtItsSizeAtOneToOneAndTwoToOne) {
    struct Row {
        int button;
        bool threshold, outline;
    };
    const Row rows[] = {
        {IDC_BRUSHPTR_OUTLINE, true, true},
        {IDC_BRUSHPTR_THRESHOLD, true, false},
        {IDC_BRUSHPTR_IMAGE, false, false},
    };
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::white);
    ASSERT_NE(view, nullptr);
    for (int zoom : {1, 2}) {
        if (zoom == 2) {
            // The zoom tool's click, centred, zooms in one step.
            ClickTool(kZoomTool);
            const QPoint centre = ClientOf(view, POINT{20, 15});
            QCursor::setPos(view->mapToGlobal(centre));
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
            ASSERT_EQ(view->GetZoomLevel(), 2);
        }
        ClickTool(kPaintBrush);
        C_BrushDefinition* brush = HardBrush(15);
        ASSERT_NE(brush, nullptr);
        const QPoint topLeft = ClientOf(view, POINT{0, 0});
        const QRect picture(topLeft, QSize(40 * zoom, 30 * zoom));
        const QPoint at = ClientOf(view, POINT{20, 15});
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", button " << row.button);
            ChoosePointers(row.button, IDC_PAINTPTR_SAME);
            MoveTo(view, at + QPoint(2, 0));
            MoveTo(view, at);
            ASSERT_TRUE(view->IsBrushCursorShown());
            int n = 0;
            const QRect tip = TipBox(*brush, row.threshold, row.outline, n);
            ASSERT_FALSE(tip.isEmpty());
            const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect marked = MarkedBox(shot, picture);
            // Over the pixels a dab at the point paints: its corner half a side up and left.
            const QPoint corner = ClientOf(view, POINT{20 - n / 2 + tip.left(), 15 - n / 2 + tip.top()});
            EXPECT_EQ(marked, QRect(corner, tip.size() * zoom));
            EXPECT_TRUE(marked.contains(at));
            // XOR over white: the outline leaves the middle white, the tip covers it.
            const bool middleMarked = shot.pixel(at) != kWhite;
            EXPECT_EQ(middleMarked, !row.outline);
            if (row.threshold) {
                for (int y = marked.top(); y <= marked.bottom(); ++y)
                    for (int x = marked.left(); x <= marked.right(); ++x)
                        EXPECT_TRUE(shot.pixel(x, y) == kWhite || qGray(shot.pixel(x, y)) == 0)
                            << x << "," << y;
            }
        }
        // Off the image the brush is gone and the picture is clean again.
        MoveTo(view, picture.bottomRight() + QPoint(6, 6));
        EXPECT_FALSE(view->IsBrushCursorShown());
        const QImage clean = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(MarkedBox(clean, picture).isEmpty());
    }
}

// While a stroke runs the paint pointer decides; "same" falls back to the
// positioning pointer, and "hide" shows nothing at all.
TEST_F(BrushPointerApp, WhilePaintingThePaintPointerDecides) {
    struct Row {
        int brushButton, paintButton;
        int positioningRow, paintingRow;  // the view-drawn row: the brush is drawn (unless hidden)
        bool drawnWhilePainting;
    };
    const Row rows[] = {
        {IDC_BRUSHPTR_PRECISION, IDC_PAINTPTR_SAME, kPrecisionRow, kPrecisionRow, false},
        {IDC_BRUSHPTR_OUTLINE, IDC_PAINTPTR_SAME, kViewDrawnRow, kViewDrawnRow, true},
        {IDC_BRUSHPTR_OUTLINE, IDC_PAINTPTR_NORMAL, kViewDrawnRow, -1, false},
        {IDC_BRUSHPTR_NORMAL, IDC_PAINTPTR_PRECISION, -1, kPrecisionRow, false},
        {IDC_BRUSHPTR_NORMAL, IDC_PAINTPTR_IMAGE, -1, kViewDrawnRow, true},
        {IDC_BRUSHPTR_NORMAL, IDC_PAINTPTR_THRESHOLD, -1, kViewDrawnRow, true},
        {IDC_BRUSHPTR_PRECISION, IDC_PAINTPTR_OUTLINE, kPrecisionRow, kViewDrawnRow, true},
        {IDC_BRUSHPTR_OUTLINE, IDC_PAINTPTR_HIDE, kViewDrawnRow, kViewDrawnRow, false},
    };
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::white);
    ASSERT_NE(view, nullptr);
    const QPoint from = ClientOf(view, POINT{10, 15});
    const QPoint to = ClientOf(view, POINT{20, 15});
    for (const Row& row : rows) {
        ChoosePointers(row.brushButton, row.paintButton);
        for (const PaintingTool& tool : kPaintingTools) {
            SCOPED_TRACE(testing::Message() << "buttons " << row.brushButton << "/" << row.paintButton
                                            << ", tool " << tool.tool);
            ClickTool(tool.tool);
            MoveTo(view, from + QPoint(0, 1));
            MoveTo(view, from);
            const int positioning = row.positioningRow < 0 ? tool.row : row.positioningRow;
            EXPECT_TRUE(Shows(view, positioning)) << "positioning row " << positioning;
            EXPECT_EQ(view->IsBrushCursorShown(), positioning == kViewDrawnRow ? TRUE : FALSE);

            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
            MoveTo(view, to, Qt::LeftButton);
            ASSERT_TRUE(view->IsStrokeInProgress());
            const int painting = row.paintingRow < 0 ? tool.row : row.paintingRow;
            EXPECT_TRUE(Shows(view, painting)) << "painting row " << painting;
            EXPECT_EQ(view->IsBrushCursorShown(), row.drawnWhilePainting ? TRUE : FALSE);
            QCursor::setPos(view->mapToGlobal(to));
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
            ASSERT_FALSE(view->IsStrokeInProgress());
            MoveTo(view, from);
            EXPECT_TRUE(Shows(view, positioning)) << "after the stroke";
        }
    }
}

}  // namespace
