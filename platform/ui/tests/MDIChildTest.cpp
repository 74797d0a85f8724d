// What every MDI child frame shares: the tracking limits passed through
// WM_GETMINMAXINFO, the title-bar press, and the fitting of a sub-window's
// side into the MDI area.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTest>

#include "platform/System.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/MDIFrame.h"

namespace mdi_child_test {

namespace {

class CountingChild : public CMDIChildWnd {
public:
    CountingChild() {
        SetMessageHandler(this, WM_GETMINMAXINFO, [this](WPARAM, LPARAM lParam) {
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize.y += 7;
            return LRESULT(0);
        });
    }
    using CMDIChildWnd::ApplyTrackingLimits;
    int presses = 0;

protected:
    void OnNcLButtonDown() override { ++presses; }
};

// The application must exist before the main frame.
struct AppFirst {
    AppFirst() { TestApp(); }
};

struct MDIChildTest : ::testing::Test {
    MDIChildTest() {
        main.resize(800, 600);
        main.show();
        child = new CountingChild;
        main.AddChild(child);
        child->GetSubWindow()->resize(400, 300);
        child->GetSubWindow()->show();
        QCoreApplication::processEvents();
    }
    AppFirst app;
    CMDIFrameWnd main;
    CountingChild* child = nullptr;
};

TEST_F(MDIChildTest, TrackingLimitsAreTheScreenWithFramesThroughTheMessage) {
    const int frame = child->GetSizingFrameHeight();
    EXPECT_GT(child->GetCaptionHeight(), 0);
    const MINMAXINFO info = child->GetTrackingLimits();
    EXPECT_EQ(info.ptMaxSize.x, GetSystemMetrics(SM_CXSCREEN) + 2 * frame);
    EXPECT_EQ(info.ptMaxSize.y, GetSystemMetrics(SM_CYSCREEN) + 2 * frame);
    EXPECT_EQ(info.ptMaxTrackSize.x, info.ptMaxSize.x);
    EXPECT_EQ(info.ptMaxTrackSize.y, info.ptMaxSize.y + 7);
    const QSize minimum = child->GetSubWindow()->minimumSizeHint();
    EXPECT_EQ(info.ptMinTrackSize.x, minimum.width());
    child->ApplyTrackingLimits();
    EXPECT_EQ(child->GetSubWindow()->maximumHeight(), info.ptMaxTrackSize.y);
    EXPECT_EQ(child->GetSubWindow()->maximumWidth(), info.ptMaxTrackSize.x);
}

// A left press on the title bar reaches the frame once it is handled; a
// press inside the frame or with the right button does not.
TEST_F(MDIChildTest, TitleBarLeftPressIsTheFramesNonClientPress) {
    QMdiSubWindow* sub = child->GetSubWindow();
    const QPoint title(sub->width() / 3, child->GetCaptionHeight() / 2);
    ASSERT_FALSE(child->geometry().contains(title));
    ASSERT_FALSE(child->geometry().isEmpty());
    QTest::mousePress(sub, Qt::RightButton, {}, title);
    QTest::mouseRelease(sub, Qt::RightButton, {}, title);
    QTest::mousePress(sub, Qt::LeftButton, {}, child->geometry().center());
    QTest::mouseRelease(sub, Qt::LeftButton, {}, child->geometry().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(child->presses, 0);
    QTest::mousePress(sub, Qt::LeftButton, {}, title);
    EXPECT_EQ(child->presses, 0);  // not before the press is handled
    QCoreApplication::processEvents();
    EXPECT_EQ(child->presses, 1);
    QTest::mouseRelease(sub, Qt::LeftButton, {}, title);
}

// A side moves back as far as it must (never before the low edge) when it
// may, and is then cut at the high edge.
TEST(FitSubWindowSpan, MovesBackWhenAllowedThenCuts) {
    const struct {
        int pos, length;
        bool move;
        int expectedPos, expectedLength;
    } rows[] = {
        {10, 50, true, 10, 50},    // fits
        {80, 50, true, 50, 50},    // moves back by the overflow
        {80, 50, false, 80, 20},   // cut instead
        {30, 200, true, 0, 100},   // moves to the low edge, then cut
        {-20, 50, false, 0, 50},   // starts at the low edge
        {-20, 150, true, 0, 100},  // and is cut to the area
    };
    for (const auto& row : rows) {
        int pos = row.pos;
        int length = row.length;
        FitSubWindowSpan(pos, length, 0, 100, row.move);
        EXPECT_EQ(pos, row.expectedPos) << row.pos << " " << row.length << " " << row.move;
        EXPECT_EQ(length, row.expectedLength) << row.pos << " " << row.length << " " << row.move;
    }
}

}  // namespace

}  // namespace mdi_child_test
