// The point picker driven by real mouse events under the offscreen platform:
// what it posts, how it clamps and which of overlapping points it takes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWindow>
#include <memory>
#include <vector>

#include "common/ui/PointPickerCtrl.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"

namespace {

constexpr int kId = 1300;

class PointPicker : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        dialog_ = std::make_unique<QWidget>();
        dialog_->resize(240, 200);
        auto* item = new QWidget(dialog_.get());
        SetDlgCtrlID(item, kId);
        item->setGeometry(20, 20, 200, 160);
        picker_ = new C_PointPickerCtrl;
        ASSERT_TRUE(picker_->SubclassDlgItem(kId, dialog_.get()));
        // Point 1's square overlaps point 0's; point 0 is held to x 40..60, y 40..60.
        picker_->Setup(points_, clamps_, 2, &offset_, RECT{10, 10, 150, 120}, 5);
        SetMessageHandler(dialog_.get(), UM_POINT_PICKER, [this](WPARAM id, LPARAM what) {
            EXPECT_EQ(static_cast<int>(id), kId);
            posts_.push_back(static_cast<int>(what));
            return 0;
        });
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    QPoint At(int x, int y) const { return picker_->mapTo(dialog_.get(), QPoint(x, y)); }
    void Press(int x, int y) { QTest::mousePress(dialog_->windowHandle(), Qt::LeftButton, {}, At(x, y)); }
    void Move(int x, int y) { QTest::mouseMove(dialog_->windowHandle(), At(x, y)); }
    void Release(int x, int y) { QTest::mouseRelease(dialog_->windowHandle(), Qt::LeftButton, {}, At(x, y)); }
    // Posted notifications arrive once the event loop runs.
    std::vector<int> Posts() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return posts_;
    }

    std::unique_ptr<QWidget> dialog_;
    C_PointPickerCtrl* picker_ = nullptr;
    POINT points_[2] = {{50, 50}, {53, 53}};
    RECT clamps_[2] = {{40, 40, 60, 60}, {0, 0, 200, 160}};
    POINT offset_{0, 0};
    std::vector<int> posts_;
};

TEST_F(PointPicker, HitTestTakesTheLowerIndexAndExcludesRightAndBottom) {
    struct Case {
        int x, y, index;
    } cases[] = {
        {52, 52, 0},   // inside both squares
        {45, 45, 0},   // left and top edges included
        {55, 55, 1},   // only point 1's square (point 0's ends before 55)
        {55, 47, -1},  // right of point 0's square, above point 1's
        {58, 58, -1},  // point 1's right and bottom edges excluded
        {0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picker_->HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
    picker_->Setup(points_, clamps_, 0, &offset_, RECT{}, 5);
    EXPECT_EQ(picker_->HitTest(50, 50), -1);
}

TEST_F(PointPicker, ClickWithoutMovingPostsBeganOneMoveAndEnded) {
    Press(51, 52);
    EXPECT_EQ(picker_->GetDragIndex(), 0);
    Release(51, 52);
    EXPECT_EQ(Posts(), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(points_[0].x, 51);
    EXPECT_EQ(points_[0].y, 52);
    EXPECT_EQ(picker_->GetDragIndex(), -1);
    EXPECT_FALSE(picker_->IsDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PointPicker, DraggedPointStaysOnItsClampRectangleEdges) {
    Press(50, 50);
    Move(120, 10);  // past the right and above the top
    EXPECT_EQ(points_[0].x, 60);
    EXPECT_EQ(points_[0].y, 40);
    Move(5, 100);  // past the left and below the bottom
    EXPECT_EQ(points_[0].x, 40);
    EXPECT_EQ(points_[0].y, 60);
    Release(5, 100);
    EXPECT_EQ(Posts(), (std::vector<int>{2, 0, 0, 0, 3}));
    EXPECT_EQ(points_[1].x, 53);  // the other point stays
}

TEST_F(PointPicker, BackgroundDragReportsTheOffsetWithinTheLimit) {
    Press(100, 100);
    EXPECT_EQ(picker_->GetDragIndex(), -1);
    EXPECT_EQ(picker_->GetPressPoint().x, 100);
    Move(130, 90);
    EXPECT_EQ(offset_.x, 30);
    EXPECT_EQ(offset_.y, -10);
    Move(190, 150);  // the cursor is held to 150, 120
    EXPECT_EQ(offset_.x, 50);
    EXPECT_EQ(offset_.y, 20);
    Release(190, 150);
    EXPECT_EQ(Posts(), (std::vector<int>{2, 4, 4, 4, 3}));
    EXPECT_EQ(points_[0].x, 50);  // the points themselves are the dialog's to move
}

TEST_F(PointPicker, LosingTheCaptureEndsTheDragAsAButtonUp) {
    Press(50, 50);
    picker_->releaseMouse();  // another window took the mouse
    Move(55, 55);
    EXPECT_FALSE(picker_->IsDragging());
    EXPECT_EQ(picker_->GetDragIndex(), -1);
    EXPECT_EQ(points_[0].x, 50);
    Release(55, 55);  // no second end
    Move(70, 70);     // moves outside a drag do nothing
    EXPECT_EQ(Posts(), (std::vector<int>{2, 0, 3}));
}

TEST_F(PointPicker, CursorShowsMoveArrowsOverAPoint) {
    Move(50, 50);
    const QImage over = CursorResourceImage(IDC_MOVE_ARROWS, nullptr);
    const QImage other = CursorResourceImage(IDC_PREVIEW_HAND, nullptr);
    EXPECT_EQ(picker_->cursor().pixmap().toImage().convertToFormat(over.format()), over);
    Move(150, 30);
    EXPECT_EQ(picker_->cursor().pixmap().toImage().convertToFormat(other.format()), other);
    EXPECT_TRUE(Posts().empty());
}

}  // namespace
