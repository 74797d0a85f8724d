// The brush shape diagram under real presses and drags: the angle toward the
// press, the roundness from a handle's distance, the parent told of every
// step, and the drawing's pixels.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QTest>
#include <memory>

#include "common/Sizes.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/BrushDefinition.h"
#include "paint/ui/BrushPreviewCtrl.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Messages.h"
#include "resources/Cursors.h"

namespace brush_preview_ctrl_test {

class BrushShape : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitImageCore();
        InitDragTolerance();
        ASSERT_TRUE(tip_.CreateGrey(400, 400));
        brush_.SetShape(40, 100, 1, 25, 30, 50, 100);
        parent_ = std::make_unique<QWidget>();
        parent_->resize(200, 200);
        SetMessageHandler(parent_.get(), UM_BRUSH_PREVIEW_CHANGED, [this](WPARAM, LPARAM) {
            ++heard_;
            return 0;
        });
        control_ = new C_BrushPreviewCtrl(parent_.get());
        control_->setGeometry(10, 10, 121, 121);  // centre at (60.5, 60.5)
        control_->SetBrush(&brush_, &tip_);
        parent_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent_.get()));
        control_->grab();  // a drawing places the handles
    }
    int Heard() {
        QCoreApplication::sendPostedEvents();
        const int count = heard_;
        heard_ = 0;
        return count;
    }
    QPoint Handle(int i) const { return {control_->GetHandles()[i].x, control_->GetHandles()[i].y}; }

    TestEnv env_;
    C_Image tip_;
    C_BrushDefinition brush_;
    std::unique_ptr<QWidget> parent_;
    C_BrushPreviewCtrl* control_ = nullptr;
    int heard_ = 0;
};

TEST_F(BrushShape, PressTurnsTheBrushTowardThePress) {
    struct Case {
        QPoint at;
        int angle;
    };
    const Case cases[] = {
        {{60, 60}, 0},                                   // within a pixel of the centre: no direction
        {{61, 61}, 0},   {{60, 61}, 0}, {{110, 60}, 0},  // right
        {{60, 5}, 90},                                   // up
        {{5, 61}, 180},                                  // left
        {{100, 21}, 45},                                 // up and right alike
        {{101, 21}, 45},                                 // snapped to the diagonal
        {{110, 31}, 31},                                 // atan(29.5 / 49.5) = 30.8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << ", " << c.at.y());
        brush_.m_angle = 77;
        QTest::mouseClick(control_, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(brush_.m_angle, c.angle);
        EXPECT_FALSE(control_->IsDragging());
        EXPECT_EQ(Heard(), 2);  // the press, then the release
    }
}

TEST_F(BrushShape, DraggingTheAngleFollowsTheMouse) {
    const QPoint angleHandle = Handle(0);
    QTest::mousePress(control_, Qt::LeftButton, {}, angleHandle);
    EXPECT_TRUE(control_->IsDragging());
    EXPECT_TRUE(control_->IsAngleDrag());
    EXPECT_EQ(control_->cursor().shape(), CursorResourceOrArrow(IDC_BRUSH_ROTATE).shape());
    QTest::mouseMove(control_, QPoint(60, 110));
    EXPECT_EQ(brush_.m_angle, -89);  // -90 truncated after adding a half
    QTest::mouseMove(control_, QPoint(5, 61));
    EXPECT_EQ(brush_.m_angle, 180);
    QTest::mouseRelease(control_, Qt::LeftButton, {}, QPoint(5, 61));
    EXPECT_FALSE(control_->IsDragging());
    EXPECT_GE(Heard(), 3);
    // Without a drag, moving changes nothing.
    QTest::mouseMove(control_, QPoint(110, 60));
    EXPECT_EQ(brush_.m_angle, 180);
}

TEST_F(BrushShape, DraggingARoundnessHandleSetsTheRoundness) {
    struct Case {
        int handle;
        QPoint to;
        int roundness;
    };
    const Case cases[] = {
        {1, {60, 60}, 1},     // to the centre
        {2, {120, 60}, 100},  // beyond the diagram's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        brush_.m_roundness = 50;
        control_->grab();
        const QPoint from = Handle(c.handle) + QPoint(1, -1);  // within the tolerance
        QTest::mousePress(control_, Qt::LeftButton, {}, from);
        EXPECT_TRUE(control_->IsDragging());
        EXPECT_FALSE(control_->IsAngleDrag());
        EXPECT_EQ(control_->cursor().shape(), CursorResourceOrArrow(IDC_MOVE_ARROWS).shape());
        QTest::mouseMove(control_, c.to);
        QTest::mouseRelease(control_, Qt::LeftButton, {}, c.to);
        EXPECT_EQ(brush_.m_roundness, c.roundness);
        EXPECT_EQ(brush_.m_angle, 30);  // a roundness drag never turns the brush
    }
}

TEST_F(BrushShape, DrawsTheShapeWithItsHandles) {
    brush_.SetShape(40, 100, 1, 25, 0, 100, 100);
    const QImage shot = control_->grab().toImage();
    const int g = GetDragTolerance();
    const int n = C_BrushDefinition::GetShapeDiagramSize({0, 0, 121, 121});
    // A black disc on white inside a black frame.
    EXPECT_EQ(shot.pixel(60, 60), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(60 - n / 4, 60 + n / 4), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(0, 60), qRgb(0, 0, 0));
    // The angle line runs right to its handle, a circle of radius g.
    const QPoint handle = Handle(0);
    EXPECT_EQ(handle.y(), 60);
    EXPECT_GT(handle.x(), 60 + n / 2);
    EXPECT_EQ(shot.pixel(handle.x() - g - 2, 60), qRgb(0, 0, 0));
    EXPECT_LT(qGray(shot.pixel(handle.x(), 60 - g)), 128);  // the circle's edge
    EXPECT_EQ(shot.pixel(handle.x(), 60 - g - 2), qRgb(255, 255, 255));
    // The roundness handles sit on the vertical through the centre.
    EXPECT_EQ(Handle(1).x(), 60);
    EXPECT_EQ(Handle(2).x(), 60);
    EXPECT_EQ(Handle(1).y() + Handle(2).y(), 120);
}

}  // namespace brush_preview_ctrl_test
