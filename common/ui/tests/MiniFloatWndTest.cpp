// The floating palettes' frame: the roll-up strip, Keep Visible, the pop-up
// slider's hold and the remembered rectangle.
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#include "common/ui/DialogPlacement.h"
#include "common/ui/MiniFloatWnd.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/System.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace {

// One case for the roll-up: the expanded frame, the height its caption and borders take, and the
// strip expected from them. Strips are 100 wide and nonClient + 3 high, so 20 gives 23 and 0 gives
// 3.
struct StripRow {
    const char* name;
    RECT full;
    int nonClient;
    RECT strip;
};

// Work area (0, 0)-(1000, 800), centre (500, 400).
const StripRow kStripRows[] = {
    {"upper right: right edge and top kept", {600, 100, 900, 300}, 20, {800, 100, 900, 123}},
    {"sticking out right: the work area's edge", {700, 50, 1100, 250}, 20, {900, 50, 1000, 73}},
    {"upper left: left edge kept", {100, 200, 300, 300}, 17, {100, 200, 200, 220}},
    {"off the left edge: the work area's left", {-50, 10, 250, 110}, 0, {0, 10, 100, 13}},
    {"lower half: bottom kept", {100, 500, 300, 700}, 20, {100, 677, 200, 700}},
    {"below the bottom: the work area's bottom", {600, 600, 900, 900}, 20, {800, 777, 900, 800}},
    // Centres exactly on the work area's: right side, lower side.
    {"centre on centre", {400, 300, 600, 500}, 0, {500, 497, 600, 500}},
    {"one above and left of centre", {399, 300, 599, 499}, 0, {399, 300, 499, 303}},
};

// The centre of the full rectangle picks the edges to keep, and the result is then held inside the
// work area. For 600 to 900 the centre 750 lies right of 500, so the right edge 900 stays and the
// left becomes 800. For 700 to 1100 the right edge is first pulled back to 1000. A centre exactly
// on the middle counts as right and lower.
TEST(MiniFloatWndStrip, NearerEdgeOfTheWorkArea) {
    for (const StripRow& row : kStripRows) {
        const RECT s = C_MiniFloatWnd::StripRectFor(row.full, RECT{0, 0, 1000, 800}, row.nonClient);
        EXPECT_EQ(s.left, row.strip.left) << row.name;
        EXPECT_EQ(s.top, row.strip.top) << row.name;
        EXPECT_EQ(s.right, row.strip.right) << row.name;
        EXPECT_EQ(s.bottom, row.strip.bottom) << row.name;
    }
}

class MiniFloatWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        work_ = GetWorkArea();
        // A parked window to take the pointer away from the palette.
        away_ = std::make_unique<QWidget>();
        // The lower left corner is far from the palette in the upper right, so the two windows do
        // not overlap and pointing at one means leaving the other.
        away_->setGeometry(work_.left + 10, work_.bottom - 60, 50, 50);
        away_->show();
    }
    void TearDown() override {
        palette_.reset();
        away_.reset();
        fw::Settle();
    }
    // A shown, inactive palette in the upper right quarter of the work area.
    C_MiniFloatWnd* MakePalette() {
        palette_ = std::make_unique<C_MiniFloatWnd>();
        palette_->setWindowTitle("Test Palette");
        palette_->setAttribute(Qt::WA_ShowWithoutActivating);
        palette_->setGeometry(work_.right - 250, work_.top + 40, 200, 150);
        palette_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette_.get()));
        // Another window is the active one.
        away_->activateWindow();
        // The active state changes through window system events, so the event loop must run until
        // the palette has really lost it.
        EXPECT_TRUE(fw::RunEventLoopUntil([&] { return !palette_->IsActive(); }));
        // Taken only after the window is exposed, because the frame around the client area is not
        // reliably known before that.
        full_ = palette_->frameGeometry();
        return palette_.get();
    }
    void PointAt(QWidget* widget, QPoint local) {
        // Sets the global cursor and then moves the mouse through QTest, so that QCursor::pos()
        // and the widget's mouse handling agree on the place.
        QCursor::setPos(widget->mapToGlobal(local));
        QTest::mouseMove(widget, local);
    }
    void PointAway() { PointAt(away_.get(), QPoint(25, 25)); }
    // Lets several timer periods pass.
    void LetTicksPass() {
        QElapsedTimer clock;
        clock.start();
        // The event loop has to keep running for timers to fire, which a plain sleep would
        // prevent. The result is ignored, as the condition is just the elapsed time.
        fw::RunEventLoopUntil([&] { return clock.elapsed() > 3 * kMiniFloatTimerMs; });
    }

    TestEnv env_;
    RECT work_{};
    QRect full_;
    std::unique_ptr<QWidget> away_;
    std::unique_ptr<C_MiniFloatWnd> palette_;
};

TEST_F(MiniFloatWndTest, RollsUpWhenThePointerLeavesAndOpensOnTouch) {
    C_MiniFloatWnd* palette = MakePalette();
    palette->SetAutoCollapse(true);
    PointAt(palette, QPoint(20, 20));
    LetTicksPass();
    EXPECT_FALSE(palette->IsCollapsed()) << "the pointer is over it";

    PointAway();
    const bool collapsed = fw::RunEventLoopUntil([&] { return palette->IsCollapsed(); });
    ASSERT_TRUE(collapsed) << "active " << palette->IsActive() << " cursor " << QCursor::pos().x() << ","
                           << QCursor::pos().y() << " frame " << palette->frameGeometry().x() << ","
                           << palette->frameGeometry().y() << " visible " << palette->isVisible();
    // Measured on the collapsed window: frame height less client height is what the caption and
    // borders take, which the strip keeps on top of its 3 client pixels.
    const int nonClient = palette->frameGeometry().height() - palette->height();
    const QRect strip = palette->frameGeometry();
    EXPECT_EQ(strip.width(), kMiniFloatStripWidth);
    EXPECT_EQ(strip.height(), nonClient + 3);
    // QRect::right() is the last column inside, so adding 1 gives the edge in the RECT sense.
    EXPECT_EQ(strip.right() + 1, full_.right() + 1) << "right edge kept in the right half";
    EXPECT_EQ(strip.top(), full_.top()) << "top kept in the upper half";
    const RECT restore = palette->GetRestoreRect();
    // A RECT stores its right and bottom edges while a QRect takes width and height, hence the
    // subtractions.
    EXPECT_EQ(QRect(restore.left, restore.top, restore.right - restore.left, restore.bottom - restore.top),
              full_);

    // The strip's client area is only 3 pixels high, so y has to be 0, 1 or 2 to touch it.
    PointAt(palette, QPoint(50, 1));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return !palette->IsCollapsed(); }));
    EXPECT_EQ(palette->frameGeometry(), full_);
}

TEST_F(MiniFloatWndTest, KeepVisibleAndPopupSliderHoldTheStrip) {
    C_MiniFloatWnd* palette = MakePalette();
    palette->SetAutoCollapse(true);
    // Keep Visible: the command turns rolling up off and is checked.
    ASSERT_TRUE(palette->RouteCommand(ID_KEEP_VISIBLE));
    CCmdUI ui(ID_KEEP_VISIBLE);
    // The menu update goes through the same command route. The check mark is the reverse of the
    // auto-collapse flag: checked means the palette stays open.
    ASSERT_TRUE(palette->OnCmdMsg(ID_KEEP_VISIBLE, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_EQ(ui.m_nCheck, 1);
    EXPECT_FALSE(palette->GetAutoCollapse());
    PointAway();
    LetTicksPass();
    // A direct request must also be refused while auto-collapse is off, not just the one from the
    // timer.
    palette->RollUp();  // what deactivation asks for
    EXPECT_FALSE(palette->IsCollapsed());
    EXPECT_EQ(palette->frameGeometry(), full_);

    // Rolling up on again, but a pop-up slider is open over the palette.
    ASSERT_TRUE(palette->RouteCommand(ID_KEEP_VISIBLE));
    EXPECT_TRUE(palette->GetAutoCollapse());
    // State 0 reports the slider as open and 1 as closed. The pointer is still away from the
    // palette here, so this state is what holds it open, while the auto-collapse flag itself stays
    // on.
    EXPECT_EQ(SendMessage(palette, UM_POPUP_SLIDER_STATE, 0, 0), 0);
    LetTicksPass();
    EXPECT_FALSE(palette->IsCollapsed());
    SendMessage(palette, UM_POPUP_SLIDER_STATE, 1, 0);
    EXPECT_TRUE(palette->GetAutoCollapse());
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return palette->IsCollapsed(); }));
}

TEST_F(MiniFloatWndTest, RemembersTheExpandedRectangle) {
    C_MiniFloatWnd* palette = MakePalette();
    palette->RememberWindowRect();  // nothing saved yet: centred
    // Differs in place and size from what MakePalette set, so the rectangle read back at the end
    // cannot be a leftover of the first one.
    palette->setGeometry(work_.right - 260, work_.top + 30, 210, 160);
    fw::Settle();
    // The frame rectangle is what gets stored, so the comparison must not use the client geometry.
    const QRect expanded = palette->frameGeometry();
    palette->SetAutoCollapse(true);
    PointAway();
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return palette->IsCollapsed(); }));
    // Moving the strip does not change what is remembered.
    palette->move(palette->pos() - QPoint(30, 0));
    fw::Settle();
    palette_.reset();  // closed while rolled up

    int x = 0, y = 0, width = 0, height = 0;
    QWidget probe;
    // The probe is a different widget that is never shown. It shares just the title with the
    // closed palette, and that is enough to find the saved rectangle.
    probe.setWindowTitle("Test Palette");
    ASSERT_TRUE(ReadWindowRectSetting(&probe, 0, x, y, width, height));
    EXPECT_EQ(QRect(x, y, width, height), expanded);

    C_MiniFloatWnd reopened;
    reopened.setWindowTitle("Test Palette");
    reopened.RememberWindowRect();
    // Compares the size only; the position is left unchecked here.
    EXPECT_EQ(reopened.frameGeometry().size(), expanded.size());
}

}  // namespace
