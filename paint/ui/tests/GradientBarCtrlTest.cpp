// The gradient bar driven by real mouse and key events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "common/Numbers.h"
#include "image/BlendTables.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/ui/GradientBarCtrl.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace gradient_bar_ctrl_test {

namespace {

// The control id that SubclassDlgItem looks up and that the bar's notifications carry back in
// wParam, so TakeNotes can check who sent them.
constexpr int kBarId = 1264;
// W 212 gives a strip 200 pixels wide: a stop at p % has its marker at x = 2p + 6.
constexpr int kW = 212;
// The tests count rows up from the bottom edge: kH - 8 = 42 hits the markers, kH - 15 = 35 the
// area under the strip, kH - 25 = 25 the strip and kH - 40 = 10 the diamonds.
constexpr int kH = 50;
// COLORREF keeps red in the low byte and blue in the third, the reverse of QRgb.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

// Percent to x inside the bar: 0 gives 6, 50 gives 106 and 100 gives 206, the two ends of the
// strip.
int MarkerX(int percent) {
    return 2 * percent + 6;
}

// Puts a bar into a real dialog, feeds it mouse and key events and collects the change
// notifications it sends to that dialog. Each test starts with a black stop at 0 % and a white one
// at 100 %, and nothing selected.
class GradientBar : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because Qt needs its application object before any QWidget is created.
        TestApp();
        InitImageCore();
        // A function-local static is initialised once per process, so the tables are built for the
        // first test only; the comma expression supplies the bool to store.
        static const bool tables = (BuildLookupTables(), true);  // as the program does at start
        (void)tables;
        dialog_ = std::make_unique<QWidget>();
        dialog_->setGeometry(40, 60, 260, 120);
        auto* placeholder = new QWidget(dialog_.get());
        placeholder->setGeometry(10, 10, kW, kH);
        // The id has to be on the placeholder before SubclassDlgItem searches the dialog for it.
        SetDlgCtrlID(placeholder, kBarId);
        bar_ = new C_GradientBarCtrl();
        EXPECT_TRUE(bar_->SubclassDlgItem(kBarId, dialog_.get()));
        // The handler captures this and writes to notes_, so the dialog must not outlive the
        // fixture; TearDown destroys it while notes_ still exists.
        SetMessageHandler(dialog_.get(), UM_GRADIENT_BAR_CHANGED, [this](WPARAM wParam, LPARAM lParam) {
            notes_.push_back(static_cast<int>(wParam));
            EXPECT_EQ(lParam, 0);
            return 0;
        });
        bar_->SetNotifyParent(true);
        SetStops({{0x000000, 2, 0, 50}, {0xFFFFFF, 2, 100, 50}});
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    void TearDown() override { dialog_.reset(); }

    // Replaces the stops inside the bar directly. The selection is cleared because an old index
    // could point at another stop or past the end of the new list; what Assign writes to its last
    // argument is not used.
    void SetStops(const std::vector<C_GradientStopDef>& defs) {
        C_GradientStops out;
        bar_->GetStops().Assign(defs.data(), static_cast<int>(defs.size()), out);
        bar_->ClearSelection();
        bar_->Redraw();
    }
    void Press(int x, int y) { QTest::mousePress(bar_, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void Release(int x, int y) { QTest::mouseRelease(bar_, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    // The event is built by hand so that buttons() reports the left button as held, which makes
    // the move a drag. button() is NoButton, as Qt has it for moves. sendEvent delivers at once,
    // so the event can live on the stack.
    void MoveHeld(int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), bar_->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar_, &move);
    }
    // One move jumps straight to the target, with no points in between. The press decides what is
    // dragged, so from must lie on a marker or a diamond.
    void Drag(QPoint from, QPoint to) {
        Press(from.x(), from.y());
        MoveHeld(to.x(), to.y());
        Release(to.x(), to.y());
    }
    // Returns the number of notifications since the last call and empties the list. Posted events
    // are delivered first, so queued notifications are counted too. Tests also call it just to
    // drop the notes left by their setup.
    int TakeNotes() {
        QCoreApplication::sendPostedEvents();
        for (int id : notes_)
            EXPECT_EQ(id, kBarId);
        const int count = static_cast<int>(notes_.size());
        notes_.clear();
        return count;
    }
    // The index is not checked here, so tests first assert the count or the selection. The
    // reference points into the bar's own list, where adding, sorting or deleting can put another
    // stop at that index.
    const C_GradientStop& Stop(int i) { return bar_->GetStops().stops[i]; }
    // The colour the strip shows at sample s of the bar's stops.
    COLORREF TableColor(int s) {
        C_GradientStops stops;
        bar_->GetGradient(stops);
        BYTE table[256 * 3];
        stops.BuildTable(table, 0, 0xFFFFFF);
        // The table holds three bytes per sample in the order blue, green, red: sample 128 starts
        // at byte 384 and has its red at 386.
        return RGB(table[s * 3 + 2], table[s * 3 + 1], table[s * 3]);
    }
    // The mask drops alpha, so a pixel compares equal to a colour from Rgb() whatever alpha the
    // grabbed image has.
    QRgb Pixel(const QImage& shot, int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<QWidget> dialog_;
    C_GradientBarCtrl* bar_ = nullptr;
    std::vector<int> notes_;
};

QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

TEST_F(GradientBar, ClicksAddStopsOnAndUnderTheStripOrClearTheSelection) {
    struct Case {
        const char* what;
        int x, y;
        int count;     // stops afterwards
        int selected;  // selected stop afterwards
        int position;  // of the selected stop
        int kind;      // of the selected stop
    };
    const Case cases[] = {
        // s = (100 x 256) / 200 = 128 picks the strip's colour there, 50 %.
        {"on the strip", 106, kH - 25, 3, 1, 50, 2},
        // Under the strip: the new-stop kind and colour, s = 64 gives 25 %.
        {"under the strip", 56, kH - 15, 3, 1, 25, 1},
        // Stops at one position keep their order: the new one follows.
        {"under, left of the strip", 1, kH - 15, 3, 1, 0, 1},
        {"under, right of the strip", kW - 1, kH - 15, 3, 2, 100, 1},
        {"above everything", 106, 2, 2, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from two stops again, so a stop added by one case does not shift the
        // indices of the next.
        SetStops({{0x000000, 2, 0, 50}, {0xFFFFFF, 2, 100, 50}});
        bar_->SetNewStopColor(1, kRed);
        // Read before the click, because the new stop becomes part of the gradient that the table
        // is built from.
        const COLORREF shown = TableColor(128);
        ASSERT_NEAR(GetRValue(shown), 128, 3);  // half way from black to white
        TakeNotes();
        Press(c.x, c.y);
        Release(c.x, c.y);
        EXPECT_EQ(bar_->GetStopCount(), c.count);
        EXPECT_EQ(bar_->GetSelectedStop(), c.selected);
        EXPECT_EQ(bar_->GetSelectedMidpoint(), -1);
        // A press and release make exactly one notification, even for the click above everything,
        // which adds no stop.
        EXPECT_EQ(TakeNotes(), 1);
        // With nothing selected the index is -1, which Stop() cannot take.
        if (c.selected < 0)
            continue;
        EXPECT_EQ(Stop(c.selected).position, c.position);
        EXPECT_EQ(Stop(c.selected).kind, c.kind);
        EXPECT_EQ(Stop(c.selected).midpoint, 50);
        EXPECT_EQ(Stop(c.selected).color, c.kind == 2 ? shown : kRed);
    }
    bar_->SetNotifyParent(false);
    Press(106, kH - 25);
    EXPECT_EQ(TakeNotes(), 0);
}

TEST_F(GradientBar, HoldsAtMost256Stops) {
    std::vector<C_GradientStopDef> defs;
    // Spreads 255 stops over the full range, one short of the limit: i = 0 gives 0 %, 127 gives 50
    // % and 254 gives 100 %.
    for (int i = 0; i < 255; ++i)
        defs.push_back({0x000000, 2, static_cast<BYTE>(i * 100 / 254), 50});
    SetStops(defs);
    QTest::mouseMove(bar_, QPoint(106, kH - 25));
    EXPECT_TRUE(bar_->testAttribute(Qt::WA_SetCursor));  // the add cursor
    Press(106, kH - 25);
    Release(106, kH - 25);
    ASSERT_EQ(bar_->GetStopCount(), 256);

    // With the bar full, neither way of adding works: clicks on the strip and under it leave the
    // count at 256.
    for (const QPoint at : {QPoint(106, kH - 25), QPoint(107, kH - 15), QPoint(1, kH - 15)}) {
        Press(at.x(), at.y());
        Release(at.x(), at.y());
        EXPECT_EQ(bar_->GetStopCount(), 256);
    }
    QTest::mouseMove(bar_, QPoint(60, kH - 25));
    // Qt sets this attribute while a widget has a cursor of its own, so false means the add cursor
    // is gone now that no stop can be added.
    EXPECT_FALSE(bar_->testAttribute(Qt::WA_SetCursor));
}

TEST_F(GradientBar, DragsMoveStopsAndMidpointsAndDragOffRemovesAllButTwo) {
    struct Case {
        const char* what;
        std::vector<C_GradientStopDef> stops;
        // The target may lie outside the bar. With three stops, y = 60 is still close enough to
        // move the stop, while y = 90 removes it.
        QPoint from, to;
        int count;
        // Indices follow the sorted order after the drag: a stop taken from 0 % past one at 40 %
        // to 60 % becomes stop 1, and positions read 40, 60.
        int position0, position1;  // of stops 0 and 1 afterwards
        // Percent of the way from stop 0 to stop 1, held within 0 to 100: with markers at 6 and
        // 106, a drag to x = 212 gives 100. Two stops at one position leave no width to measure
        // against, and the midpoint ends at 50.
        int midpoint0;             // of stop 0 afterwards
    };
    const int marker = kH - 8;
    const int diamond = kH - 40;
    const Case cases[] = {
        {"a stop along the strip",
         {{0, 2, 0, 50}, {0xFFFFFF, 2, 100, 50}},
         {MarkerX(0), marker},
         {MarkerX(30), marker},
         2,
         30,
         100,
         50},
        {"past the other stop, sorted",
         {{0, 2, 0, 50}, {0xFFFFFF, 2, 40, 50}},
         {MarkerX(0), marker},
         {MarkerX(60), marker},
         2,
         40,
         60,
         50},
        {"two stops: far away clamps, never deletes",
         {{0, 2, 20, 50}, {0xFFFFFF, 2, 100, 50}},
         {MarkerX(20), marker},
         {-300, kH + 200},
         2,
         0,
         100,
         50},
        {"two stops: far right clamps",
         {{0, 2, 0, 50}, {0xFFFFFF, 2, 70, 50}},
         {MarkerX(70), marker},
         {kW + 300, -200},
         2,
         0,
         100,
         50},
        {"three stops: off the bar removes",
         {{0, 2, 0, 50}, {kRed, 2, 50, 50}, {0xFFFFFF, 2, 100, 50}},
         {MarkerX(50), marker},
         {MarkerX(50), kH + 40},
         2,
         0,
         100,
         50},
        {"three stops: inside the band moves",
         {{0, 2, 0, 50}, {kRed, 2, 50, 50}, {0xFFFFFF, 2, 100, 50}},
         {MarkerX(50), marker},
         {MarkerX(25), kH + 10},
         3,
         0,
         25,
         50},
        // x1 = 6, x2 = 206: the diamond dragged to x 56 is a quarter of the way.
        {"a midpoint",
         {{0, 2, 0, 50}, {0xFFFFFF, 2, 100, 50}},
         {MarkerX(50), diamond},
         {56, diamond},
         2,
         0,
         100,
         25},
        {"a midpoint past its stop",
         {{0, 2, 0, 50}, {0xFFFFFF, 2, 50, 50}},
         {(MarkerX(0) + MarkerX(50)) / 2, diamond},
         {kW, diamond},
         2,
         0,
         50,
         100},
        {"a midpoint between stops at one place",
         {{0, 2, 40, 30}, {0xFFFFFF, 2, 40, 50}},
         {MarkerX(40), diamond},
         {MarkerX(90), diamond},
         2,
         40,
         40,
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetStops(c.stops);
        TakeNotes();
        Drag(c.from, c.to);
        // An assert, because Stop(1) below needs two stops; a failure ends the whole test, not
        // just this case.
        ASSERT_EQ(bar_->GetStopCount(), c.count);
        EXPECT_EQ(Stop(0).position, c.position0);
        EXPECT_EQ(Stop(1).position, c.position1);
        EXPECT_EQ(Stop(0).midpoint, c.midpoint0);
        EXPECT_GE(TakeNotes(), 2);
        // The drag is over: moving without the button changes nothing.
        QTest::mouseMove(bar_, QPoint(MarkerX(10), marker));
        EXPECT_EQ(Stop(0).position, c.position0);
    }
}

TEST_F(GradientBar, KeysDeleteAndNudgeTheSelectedStop) {
    SetStops({{0, 2, 0, 50}, {kRed, 2, 50, 50}, {0xFFFFFF, 2, 100, 50}});
    Press(MarkerX(50), kH - 8);
    Release(MarkerX(50), kH - 8);
    ASSERT_EQ(bar_->GetSelectedStop(), 1);
    QTest::keyClick(bar_, Qt::Key_Right);
    EXPECT_EQ(Stop(1).position, 51);
    QTest::keyClick(bar_, Qt::Key_Left);
    QTest::keyClick(bar_, Qt::Key_Left);
    EXPECT_EQ(Stop(1).position, 49);
    // Drops the notes from the click and the nudges, so the count below belongs to the Delete key
    // alone.
    TakeNotes();
    QTest::keyClick(bar_, Qt::Key_Delete);
    ASSERT_EQ(bar_->GetStopCount(), 2);
    // The white stop has moved down from index 2 to 1, which shows that the middle one was
    // deleted.
    EXPECT_EQ(Stop(1).color, 0xFFFFFFu);
    EXPECT_EQ(bar_->GetSelectedStop(), -1);
    EXPECT_EQ(TakeNotes(), 1);

    // The last two stay, whichever is selected.
    for (const int percent : {0, 100}) {
        Press(MarkerX(percent), kH - 8);
        Release(MarkerX(percent), kH - 8);
        QTest::keyClick(bar_, Qt::Key_Delete);
        EXPECT_EQ(bar_->GetStopCount(), 2);
    }
}

TEST_F(GradientBar, PaintsStripMarkersPatchesAndDiamonds) {
    SetStops({{kRed, 0, 0, 50}, {kBlue, 1, 50, 50}, {0x00FF00, 2, 100, 50}});
    Press(MarkerX(50), kH - 8);  // selects stop 1
    Release(MarkerX(50), kH - 8);
    // A snapshot: later changes to the bar do not show in it, so it is taken again after the
    // selection changes.
    QImage shot = bar_->grab().toImage();
    const QRgb black = qRgb(0, 0, 0) & 0xFFFFFF;

    // The strip shows the table, sampled across its 200 pixels.
    C_GradientStops stops;
    bar_->GetGradient(stops);
    BYTE table[256 * 3];
    stops.BuildTable(table, 0, 0xFFFFFF);
    for (const int x : {0, 37, 100, 150, 199}) {
        // Same mapping as for a click, rounded down: x = 37 gives sample 47, and the last pixel,
        // 199, gives 254.
        const int s = x * 256 / 200;
        EXPECT_EQ(Pixel(shot, 6 + x, kH - 25),
                  qRgb(table[s * 3 + 2], table[s * 3 + 1], table[s * 3]) & 0xFFFFFF)
            << x;
    }
    // Triangles: filled black for the selected stop only.
    EXPECT_EQ(Pixel(shot, MarkerX(50), kH - 14), black);
    EXPECT_NE(Pixel(shot, MarkerX(0) + 1, kH - 14), black);
    EXPECT_NE(Pixel(shot, MarkerX(100), kH - 14), black);
    // Patches: upper-left for kind 0, lower-right for kind 1, whole for kind 2.
    struct Patch {
        int percent;
        COLORREF color;
        bool topLeft, bottomRight;
    };
    for (const Patch p :
         {Patch{0, kRed, true, false}, Patch{50, kBlue, false, true}, Patch{100, 0x00FF00, true, true}}) {
        const int x = MarkerX(p.percent);
        EXPECT_EQ(Pixel(shot, x - 2, kH - 10) == Rgb(p.color), p.topLeft) << p.percent;
        EXPECT_EQ(Pixel(shot, x + 2, kH - 3) == Rgb(p.color), p.bottomRight) << p.percent;
    }
    // Diamonds at the midpoints: black only when selected.
    const int t0 = (MarkerX(0) + MarkerX(50)) / 2;
    EXPECT_NE(Pixel(shot, t0, kH - 40), black);
    Press(t0, kH - 40);
    Release(t0, kH - 40);
    EXPECT_EQ(bar_->GetSelectedMidpoint(), 0);
    shot = bar_->grab().toImage();
    EXPECT_EQ(Pixel(shot, t0, kH - 40), black);
    EXPECT_EQ(Pixel(shot, t0, kH - 43), black);  // its top corner
    // Selecting the midpoint deselects stop 1, so its triangle is no longer filled.
    EXPECT_NE(Pixel(shot, MarkerX(50), kH - 14), black);
    const int t1 = (MarkerX(50) + MarkerX(100)) / 2;
    // An unselected diamond is black at its top corner but not in its middle, so both pixels are
    // needed to tell the two states apart.
    EXPECT_NE(Pixel(shot, t1, kH - 40), black);
    EXPECT_EQ(Pixel(shot, t1, kH - 43), black);
}

TEST_F(GradientBar, SetGradientSelectsTheFirstStopAndRoundTrips) {
    C_GradientStops in;
    in.Reset();
    bar_->SetForeBackColors(kRed, kBlue);
    bar_->SetGradient(in);
    EXPECT_EQ(bar_->GetSelectedStop(), 0);
    EXPECT_EQ(bar_->GetSelectedMidpoint(), -1);
    // After Reset the stops have kinds 0 and 1, which show the first and second colour given to
    // SetForeBackColors.
    EXPECT_EQ(Stop(0).color, kRed);
    EXPECT_EQ(Stop(1).color, kBlue);
    C_GradientStops out;
    bar_->GetGradient(out);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.kinds[0], 0);
    EXPECT_EQ(out.kinds[1], 1);
    // C_GradientStops holds positions from 0 to 255, while the bar's own stops use percent, so 100
    // % comes back as 255.
    EXPECT_EQ(out.positions[1], 255);
}

}  // namespace

}  // namespace gradient_bar_ctrl_test
