// The frame's side of the Layer Palette with real image windows: the palette
// follows the active image, and a row dragged from its list onto another
// image window gives that image a copy of the layer.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerTreeView.h"

namespace {

class FrameLayerPalette : public apptest::ImageFrameTest {
protected:
    void TearDown() override {
        C_LayerTreeView::SetDragRunner(nullptr);
        ImageFrameTest::TearDown();
    }

    // Drags the palette's active row and drops it at the point of the view
    // (through the MDI area, as the window system delivers it); whether the
    // drop was taken.
    bool DragRowTo(CKZRView* target) {
        C_LayerTreeView* list = frame->GetLayerTreeView();
        EXPECT_NE(list, nullptr);
        if (!list)
            return false;
        QWidget* viewport = frame->GetMdiArea()->viewport();
        const QPoint at = viewport->mapFromGlobal(target->mapToGlobal(QPoint(4, 4)));
        bool taken = false;
        C_LayerTreeView::SetDragRunner([&](QDrag& drag) {
            const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent enter(at, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QDragMoveEvent move(at, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QDropEvent drop(QPointF(at), actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drop);
            taken = drop.isAccepted();
            return drop.dropAction();
        });
        const int row = list->GetSelectedRow();
        const LayerRowLayout layout = list->ComputeRowLayout(list->GetRowRect(row));
        const QPoint from((layout.cell[kCellName].left + layout.cell[kCellName].right) / 2,
                          (layout.cell[kCellName].top + layout.cell[kCellName].bottom) / 2);
        QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, from);
        const QPoint away = from + QPoint(QApplication::startDragDistance() + 2, 0);
        QMouseEvent moved(QEvent::MouseMove, away, list->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(list, &moved);
        QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, from);
        return taken;
    }
};

TEST_F(FrameLayerPalette, ThePaletteFollowsTheActiveImageAndADroppedRowCopiesTheLayer) {
    C_LayerPalette* palette = frame->GetLayerPalette();
    ASSERT_NE(palette, nullptr);
    CKZRView* first = PasteAsNewWindow(30, 20, QColor(200, 40, 10));
    ASSERT_NE(first, nullptr);
    CKZRView* second = PasteAsNewWindow(24, 16, QColor(10, 40, 200));
    ASSERT_NE(second, nullptr);
    frame->GetMdiArea()->tileSubWindows();
    fw::Settle();
    C_LayeredImage* source = second->GetLayeredImage();
    C_LayeredImage* target = first->GetLayeredImage();
    ASSERT_EQ(frame->GetActiveLayeredImage(), source);
    frame->UpdatePaletteVisibility();
    C_LayerTreeView* list = frame->GetLayerTreeView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 1);

    // Dropped on its own window the layer goes nowhere.
    EXPECT_FALSE(DragRowTo(second));
    EXPECT_EQ(source->GetLayerCount(), 1);
    // On the other window that image takes a copy.
    EXPECT_TRUE(DragRowTo(first));
    EXPECT_EQ(target->GetLayerCount(), 2);
    EXPECT_EQ(source->GetLayerCount(), 1);
    EXPECT_EQ(list->GetLayeredImage(), nullptr);
    target->Undo();
    EXPECT_EQ(target->GetLayerCount(), 1);
}

TEST_F(FrameLayerPalette, TheLayeredImageAtAPointIsThatOfTheImageWindowThere) {
    CKZRView* first = PasteAsNewWindow(30, 20, QColor(200, 40, 10));
    ASSERT_NE(first, nullptr);
    CKZRView* second = PasteAsNewWindow(24, 16, QColor(10, 40, 200));
    ASSERT_NE(second, nullptr);
    frame->GetMdiArea()->tileSubWindows();
    fw::Settle();
    // Near the top-left corner, where the drops of the test above land.
    const auto at = [](QWidget* widget) {
        const QPoint p = widget->mapToGlobal(QPoint(4, 4));
        return POINT{p.x(), p.y()};
    };
    EXPECT_EQ(frame->GetLayeredImageAt(at(first)), first->GetLayeredImage());
    EXPECT_EQ(frame->GetLayeredImageAt(at(second)), second->GetLayeredImage());
    // Over the frame's own menu bar and outside every window there is none.
    EXPECT_EQ(frame->GetLayeredImageAt(at(frame.get())), nullptr);
    EXPECT_EQ(frame->GetLayeredImageAt(POINT{-5000, -5000}), nullptr);
}

}  // namespace
