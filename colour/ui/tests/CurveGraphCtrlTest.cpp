/*
 * Drives a curve editing control with simulated mouse input and checks the points, tables,
 * notifications, cursors and painted pixels that result. The fixture puts an owner-drawn button on
 * a dialog, lets the control take its place, and adds the two level edits and the dialog's message
 * handlers. A test loads a curve, presses, drags and releases at curve positions, then copies the
 * state out for comparison. Notifications are posted and show up only after the event loop has
 * run, so a test that needs a fresh count drains and clears them first. Point lists carry a guard
 * entry at each end, which makes index 1 the first real point.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "colour/CurveState.h"
#include "colour/ui/CurveGraphCtrl.h"
#include "common/Sizes.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"

namespace curve_graph_ctrl_test {

namespace {

using Table = std::array<BYTE, 256>;

// Finds the button to replace, and comes back as the WPARAM of each change notification and draw
// request.
constexpr int kGraphId = 1745;
constexpr int kSide = 258;  // a plot of 256 pixels: client x = curve x + 1, client y = 256 - curve y

Table Identity() {
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<BYTE>(i);
    return t;
}

struct Curve {
    // Becomes 1 with an edit in either mode and returns to 0 when SyncPoints() has brought points
    // and tables in step.
    int dirty = 0;
    Table table{};
    // The table that freehand mode draws into. In point mode it lags behind the other table until
    // SyncPoints() copies the result over.
    Table freehand{};
    // Counts the two guards as well: a neutral curve has 4 entries, of which Real() reports 2.
    int count = 0;
    POINT points[kCurveStatePoints] = {};

    int Real() const { return count - 2; }
    bool Increasing() const { return CurvePointsValid(count, points); }
};

// Adds the guards even where a real point has the same position, so a neutral list reads (0,0),
// (0,0), (255,255), (255,255).
std::vector<POINT> WithGuards(std::initializer_list<POINT> real) {
    std::vector<POINT> list{POINT{0, 0}};
    list.insert(list.end(), real.begin(), real.end());
    list.push_back(POINT{255, 255});
    return list;
}

// Curve levels grow upwards and client coordinates downwards. At(128, 180) is the client point
// (129, 76), and At(0, 0) is (1, 256).
QPoint At(int x, int y) {
    return QPoint(x + 1, 256 - y);
}

class CurveGraphCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitDragTolerance();  // 8 pixels: markers of radius 7, points hit within 40 levels
        dialog = std::make_unique<QWidget>();
        dialog->resize(400, 300);
        auto* button = new COwnerDrawButton(dialog.get());
        SetDlgCtrlID(button, kGraphId);
        button->setGeometry(10, 10, kSide, kSide);
        input = new QLineEdit(dialog.get());
        SetDlgCtrlID(input, IDC_INPUT_LEVEL);
        input->setGeometry(290, 10, 60, 24);
        output = new QLineEdit(dialog.get());
        SetDlgCtrlID(output, IDC_OUTPUT_LEVEL);
        output->setGeometry(290, 40, 60, 24);
        // Stands in the place of the owner: it records the control id of each notification and
        // insists on a zero LPARAM.
        SetMessageHandler(dialog.get(), UM_CURVE_GRAPH_CHANGED, [this](WPARAM w, LPARAM l) {
            notes.push_back(static_cast<int>(w));
            EXPECT_EQ(l, 0);
            return LRESULT{0};
        });
        // The control is painted through its parent, so without this forwarding to Draw() the
        // owner's path would not be tested. Requests for other ids are answered with 0, meaning
        // not handled.
        SetMessageHandler(dialog.get(), WM_DRAWITEM, [this](WPARAM w, LPARAM l) {
            if (w != kGraphId)
                return LRESULT{0};
            graph->Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(l));
            return LRESULT{1};
        });
        // The button must already exist with its id, since SubclassDlgItem() looks it up on the
        // dialog.
        graph = new C_CurveGraphCtrl();
        ASSERT_TRUE(graph->SubclassDlgItem(kGraphId, dialog.get()));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Loads a curve as clean, with the same table for both modes. The list may hold at most
    // kCurveStatePoints entries, guards included, as it is copied into an array of that size.
    void Load(int mode, const std::vector<POINT>& points, const Table& table = Identity()) {
        POINT list[kCurveStatePoints] = {};
        std::copy(points.begin(), points.end(), list);
        graph->SetCurve(mode, 0, table.data(), table.data(), static_cast<int>(points.size()), list,
                        UM_CURVE_GRAPH_CHANGED);
    }

    Curve Read() const {
        Curve c;
        c.dirty = graph->GetCurve(c.table.data(), c.freehand.data(), &c.count, c.points);
        return c;
    }

    // Posted notifications arrive through the event loop.
    std::vector<int> Notes() {
        // Returns everything since the start of the test or the last notes.clear(), not just what
        // is new.
        QCoreApplication::processEvents();
        return notes;
    }

    void Press(QPoint p, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(graph, Qt::LeftButton, mods, p);
    }
    void Drag(QPoint p) { QTest::mouseMove(graph, p); }
    void Release(QPoint p) { QTest::mouseRelease(graph, Qt::LeftButton, {}, p); }
    void Click(QPoint p, Qt::KeyboardModifiers mods = {}) {
        Press(p, mods);
        Release(p);
    }
    // A move with no button down, with the modifiers held.
    void Hover(QPoint p, Qt::KeyboardModifiers mods = {}) {
        // Built by hand because QTest::mouseMove() has no parameter for modifiers.
        QMouseEvent move(QEvent::MouseMove, p, graph->mapToGlobal(p), Qt::NoButton, Qt::NoButton, mods);
        QApplication::sendEvent(graph, &move);
    }

    // Id 0 stands for the plain arrow. A QCursor does not know which resource it came from, so the
    // others are compared by their pictures, and a resource that fails to load counts as no match.
    bool CursorIs(UINT id) const {
        if (id == 0)
            return graph->cursor().shape() == Qt::ArrowCursor;
        const std::unique_ptr<QCursor> expected = LoadCursorResource(id);
        return expected && graph->cursor().shape() == Qt::BitmapCursor &&
               graph->cursor().pixmap().toImage() == expected->pixmap().toImage();
    }

    // Without an alpha channel every pixel reads as opaque, which makes it directly comparable
    // with qRgb().
    QImage Picture() const { return graph->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<QWidget> dialog;
    C_CurveGraphCtrl* graph = nullptr;  // owned by the dialog
    QLineEdit* input = nullptr;
    QLineEdit* output = nullptr;
    std::vector<int> notes;
};

const std::vector<POINT> kNeutral = WithGuards({{0, 0}, {255, 255}});

}  // namespace

// Point mode ---------------------------------------------------------------

TEST_F(CurveGraphCtrlTest, ClickOnTheCurveAddsAPointThatFollowsTheDrag) {
    Load(1, kNeutral);
    Hover(At(128, 128));
    // 1212 is the cursor over the curve where a click adds a point; 1442, below, is the one for a
    // point that can be or is being dragged.
    EXPECT_TRUE(CursorIs(1212));
    Press(At(128, 128));
    EXPECT_EQ(Read().Real(), 3);
    EXPECT_TRUE(Notes().empty());  // pressing alone changes nothing yet
    Drag(At(128, 180));
    EXPECT_TRUE(CursorIs(1442));
    EXPECT_EQ(input->text(), "128");
    EXPECT_EQ(output->text(), "180");
    Release(At(128, 180));
    EXPECT_EQ(Notes(), (std::vector<int>{kGraphId, kGraphId}));  // the step and the end of the drag

    const Curve c = Read();
    EXPECT_EQ(c.dirty, 1);
    ASSERT_EQ(c.count, 5);
    // Index 0 is the guard and 1 the first real point, so the new point between the two ends is at
    // 2.
    EXPECT_EQ(c.points[2].x, 128);
    EXPECT_EQ(c.points[2].y, 180);
    EXPECT_EQ(c.table[0], 0);
    EXPECT_EQ(c.table[128], 180);
    EXPECT_EQ(c.table[255], 255);
    EXPECT_GT(c.table[64], 64);  // the spline bends up through the new point
}

TEST_F(CurveGraphCtrlTest, ThirtyPointsAreTheLimit) {
    // 28 points packed at the left, the last at the right; (150, 150) is on
    // the curve and away from every point.
    std::vector<POINT> list{POINT{0, 0}};
    // Gives (0,0) to (27,27). With the point at 255 that makes 29 real points, one below the
    // limit, and 31 entries with the guards.
    for (int i = 0; i < 28; ++i)
        list.push_back(POINT{i, i});
    list.push_back(POINT{255, 255});
    list.push_back(POINT{255, 255});
    Load(1, list);
    ASSERT_EQ(Read().Real(), 29);

    Hover(At(150, 150));
    EXPECT_TRUE(CursorIs(1212));
    Click(At(150, 150));
    ASSERT_EQ(Read().Real(), 30);
    EXPECT_EQ(Read().count, 32);

    Hover(At(200, 200));
    EXPECT_TRUE(CursorIs(0));  // no add cursor with 30 points
    // Runs the event loop before clearing. With clear() alone, the message of the earlier click
    // would still be in the queue and be counted against the next one.
    Notes();
    notes.clear();
    Click(At(200, 200));
    EXPECT_EQ(Read().count, 32);
    EXPECT_TRUE(Read().Increasing());
    EXPECT_TRUE(Notes().empty());
}

TEST_F(CurveGraphCtrlTest, ClickAwayFromTheCurveDoesNothing) {
    Load(1, kNeutral);
    // On the neutral curve x = 100 has the level 100, so this position lies 100 levels off the
    // curve and also far from both end points.
    Hover(At(100, 200));
    EXPECT_TRUE(CursorIs(0));
    Click(At(100, 200));
    EXPECT_EQ(Read().count, 4);
    EXPECT_EQ(Read().dirty, 0);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(CurveGraphCtrlTest, CtrlClickDeletesInnerPointsButNeverEndPoints) {
    Load(1, WithGuards({{0, 0}, {100, 60}, {180, 200}, {255, 255}}));
    Hover(At(100, 60), Qt::ControlModifier);
    EXPECT_TRUE(CursorIs(1225));
    Hover(At(100, 60));
    EXPECT_TRUE(CursorIs(1442));
    // Two levels off in each direction: a point is hit by being near it, not only exactly on it.
    Click(At(102, 62), Qt::ControlModifier);
    EXPECT_EQ(Notes(), std::vector<int>{kGraphId});
    Curve c = Read();
    ASSERT_EQ(c.count, 5);
    // With the point at 100 gone, its right neighbour moves from index 3 to 2.
    EXPECT_EQ(c.points[2].x, 180);
    EXPECT_EQ(c.dirty, 1);
    Drag(At(120, 120));  // no drag started
    EXPECT_EQ(Read().points[2].x, 180);

    for (const QPoint end : {At(0, 0), At(255, 255)}) {
        Hover(end, Qt::ControlModifier);
        // 1472 is shown where Ctrl is held over an end point, which cannot be deleted; 1225,
        // above, is the cursor for an inner point that can.
        EXPECT_TRUE(CursorIs(1472));
        Click(end, Qt::ControlModifier);
        EXPECT_EQ(Read().count, 5);
    }
    // Still only the message of the one deletion: the refused clicks on the end points sent none.
    EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(CurveGraphCtrlTest, DraggingAnInnerPointPastANeighbourDeletesItOnRelease) {
    // With the guard at 0, the point at 120 has index 3 and its neighbours at 60 and 200 have 2
    // and 4.
    const std::vector<POINT> list = WithGuards({{0, 0}, {60, 60}, {120, 120}, {200, 200}, {255, 255}});
    Load(1, list);
    Press(At(120, 120));
    Drag(At(150, 150));
    EXPECT_EQ(Read().points[3].x, 150);
    Drag(At(210, 150));  // past the neighbour at 200: taken out of the list
    EXPECT_EQ(Read().Real(), 4);
    Release(At(210, 150));
    Curve c = Read();
    ASSERT_EQ(c.Real(), 4);
    EXPECT_EQ(c.points[3].x, 200);
    EXPECT_TRUE(c.Increasing());

    // Brought back before the release, it stays.
    Load(1, list);
    Press(At(120, 120));
    // Now past the left neighbour at 60. The point leaves the list but the drag goes on, so moving
    // back to 70, between 60 and 200, puts it in again at index 3.
    Drag(At(50, 100));
    EXPECT_EQ(Read().Real(), 4);
    Drag(At(70, 100));
    Release(At(70, 100));
    c = Read();
    ASSERT_EQ(c.Real(), 5);
    EXPECT_EQ(c.points[3].x, 70);
    EXPECT_EQ(c.points[3].y, 100);
}

TEST_F(CurveGraphCtrlTest, EndPointsStayInsideTheirNeighbours) {
    // Unlike inner points, end points are never taken out. They stop one level short of their
    // neighbour: dragged to 200, the first stays at 100 - 1 = 99, and the last, dragged to 30, at
    // 100 + 1 = 101. Only x is held back; y follows the mouse.
    Load(1, WithGuards({{0, 0}, {100, 100}, {255, 255}}));
    Press(At(0, 0));  // anything left of the first point takes it
    Drag(At(200, 50));
    Release(At(200, 50));
    Curve c = Read();
    EXPECT_EQ(c.points[1].x, 99);
    EXPECT_EQ(c.points[1].y, 50);
    EXPECT_EQ(c.table[20], 50);  // flat before the first point

    Press(At(255, 255));
    Drag(At(30, 0));
    Release(At(30, 0));
    c = Read();
    ASSERT_EQ(c.Real(), 3);
    EXPECT_EQ(c.points[3].x, 101);
    EXPECT_EQ(c.points[3].y, 0);
    EXPECT_EQ(c.table[240], 0);
    EXPECT_TRUE(c.Increasing());
}

TEST_F(CurveGraphCtrlTest, APointThatJumpsPastItsNeighbourIsTakenOut) {
    // (108, 55) is nearest to the point at 100 but right of its neighbour at
    // 105: the jump may not leave the points out of order.
    Load(1, WithGuards({{0, 0}, {100, 50}, {105, 200}, {255, 255}}));
    // The point at (100, 50) is about 9 levels away and the one at (105, 200) about 145, so the
    // first is taken. No move follows: press and release alone must leave the order intact.
    Press(At(108, 55));
    Release(At(108, 55));
    const Curve c = Read();
    EXPECT_TRUE(c.Increasing());
    ASSERT_EQ(c.Real(), 3);
    EXPECT_EQ(c.points[2].x, 105);
}

TEST_F(CurveGraphCtrlTest, APressWhileADragRunsEndsThatDragFirst) {
    // A release that never arrived (the grab broken elsewhere) leaves the
    // drag running when the next press comes.
    const std::vector<POINT> list = WithGuards({{0, 0}, {60, 60}, {120, 120}, {200, 200}, {255, 255}});
    struct Case {
        QPoint second;
        size_t notes;  // the step, the end of the first drag and that of any second
    };
    // The second press lands on the dragged point itself, on another point, or away from points
    // and curve. The first two begin a drag of their own, whose end adds a third message; the last
    // begins none, which leaves two.
    for (const Case& k : {Case{At(130, 130), 3}, Case{At(60, 60), 3}, Case{At(150, 20), 2}}) {
        Load(1, list);
        Notes();
        notes.clear();
        Press(At(120, 120));
        Drag(At(130, 130));
        Press(k.second);
        Release(k.second);
        const Curve c = Read();
        EXPECT_EQ(c.Real(), 5);
        EXPECT_TRUE(c.Increasing());
        // The first drag keeps its result, and the second press must not pull that point along.
        EXPECT_EQ(c.points[3].x, 130);
        EXPECT_EQ(c.points[3].y, 130);
        EXPECT_EQ(c.freehand[255], 255);
        EXPECT_EQ(Notes().size(), k.notes);
    }
}

TEST_F(CurveGraphCtrlTest, ANewCurveEndsADragInProgress) {
    // The owner may load another channel while the mouse is down (from the keyboard).
    Load(1, WithGuards({{0, 0}, {60, 60}, {120, 120}, {180, 180}, {255, 255}}));
    Press(At(180, 180));
    Drag(At(170, 170));
    // The dragged point had index 4, but the new list only has the entries 0 to 3. A drag that
    // went on would reach past its end, so SetCurve() has to end it.
    Load(1, kNeutral);
    Notes();
    notes.clear();
    Drag(At(190, 100));
    Drag(At(100, 100));  // outside the old neighbours
    Release(At(100, 100));
    const Curve c = Read();
    ASSERT_EQ(c.count, 4);
    EXPECT_EQ(c.points[1].x, 0);
    EXPECT_EQ(c.points[2].x, 255);
    EXPECT_EQ(c.points[2].y, 255);
    EXPECT_EQ(c.dirty, 0);
    EXPECT_TRUE(Notes().empty());
}

// Freehand mode ------------------------------------------------------------

TEST_F(CurveGraphCtrlTest, FreehandDrawsIntoTheTable) {
    Load(0, kNeutral);
    Hover(At(40, 40));
    EXPECT_TRUE(CursorIs(1521));
    // Drawing goes from 50 to 70 only. The columns next to it, 49 and 71, must keep the levels
    // they were loaded with.
    Press(At(50, 200));
    Drag(At(60, 200));
    Drag(At(70, 100));
    Drag(At(70, 100));  // the same position: nothing happens
    Release(At(70, 100));
    EXPECT_EQ(Notes().size(), 3u);

    const Curve c = Read();
    EXPECT_EQ(c.dirty, 1);
    EXPECT_EQ(c.table, c.freehand);
    EXPECT_EQ(c.table[49], 49);
    for (int x = 50; x <= 60; ++x)
        EXPECT_EQ(c.table[x], 200) << x;
    // Columns the mouse skipped are filled along a straight line. From (60, 200) to (70, 100) the
    // level falls by 10 per column, which gives 200 - 5 * 10 = 150 at 65.
    EXPECT_EQ(c.table[65], 150);
    EXPECT_EQ(c.table[70], 100);
    EXPECT_EQ(c.table[71], 71);
    EXPECT_EQ(c.count, 4);  // the points wait for the sync
}

TEST_F(CurveGraphCtrlTest, SmoothMovesTheTableAndNotifies) {
    // All zero, so whatever the table holds afterwards was added by the smoothing.
    Table flat{};
    Load(0, kNeutral, flat);
    graph->Smooth();
    EXPECT_EQ(Notes(), std::vector<int>{kGraphId});
    const Curve c = Read();
    EXPECT_EQ(c.dirty, 1);
    // Both expected values are an eighth of the diagonal, rounded down: 100 / 8 gives 12 and 255 /
    // 8 gives 31.
    EXPECT_EQ(c.table[100], 12);
    EXPECT_EQ(c.freehand[255], 31);
}

TEST_F(CurveGraphCtrlTest, ModeSwitchBringsPointsAndTableInStep) {
    // Freehand drawing, then the owner's switch to point mode.
    Load(0, kNeutral);
    Press(At(0, 100));
    Drag(At(255, 100));
    Release(At(255, 100));
    // The direction depends on the mode. In freehand mode the points are made anew from the table,
    // nine real ones plus the two guards, hence the count of 11. In point mode, further down, the
    // table is copied to the freehand one.
    graph->SyncPoints();
    Curve c = Read();
    EXPECT_EQ(c.dirty, 0);
    ASSERT_EQ(c.count, 11);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(c.points[i].y, 100) << i;
    // Does what an owner does on a mode switch: it hands the synchronised state back under the new
    // mode, where the table is worked out from the points.
    graph->SetCurve(1, c.dirty, c.table.data(), c.freehand.data(), c.count, c.points, UM_CURVE_GRAPH_CHANGED);
    c = Read();
    EXPECT_EQ(c.table[3], 100);
    EXPECT_EQ(c.table[250], 100);

    // A point edit, then the switch back to freehand.
    Press(At(128, 100));
    Drag(At(128, 200));
    Release(At(128, 200));
    graph->SyncPoints();
    c = Read();
    EXPECT_EQ(c.dirty, 0);
    EXPECT_EQ(c.freehand[128], 200);
    EXPECT_EQ(c.freehand, c.table);

    // The owner's own copy of a channel.
    CurveState other;
    SetNeutralCurve(other);
    other.points[1] = POINT{0, 255};
    other.points[2] = POINT{255, 0};
    other.dirty = 1;
    // The static form works on arrays the caller owns and needs no control. The two real points
    // describe an inverted curve, so in point mode the table has to start at 255 and the freehand
    // copy to end at 0.
    C_CurveGraphCtrl::SyncCurve(1, other.dirty, other.table, other.freehandTable, other.pointCount,
                                other.points);
    EXPECT_EQ(other.table[0], 255);
    EXPECT_EQ(other.freehandTable[255], 0);
    EXPECT_EQ(Read().freehand[128], 200);  // the control's own curve is untouched
}

// Curves that arrive broken and an empty plot -------------------------------

TEST_F(CurveGraphCtrlTest, ABrokenPointListIsRebuiltFromTheTable) {
    Table table{};
    // Half the identity, so a rebuilt point can be told from one in the broken lists: x = 128
    // gives 64, and x = 255 gives 127.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(i / 2);
    const std::vector<std::vector<POINT>> broken = {
        {{0, 0}, {10, 10}, {255, 255}},                      // one real point
        {{0, 0}, {10, 10}, {900, 20}, {255, 255}},           // x far past the table
        {{0, 0}, {-50, 10}, {200, 20}, {255, 255}},          // x before it
        {{0, 0}, {10, 10}, {90, 20}, {60, 30}, {255, 255}},  // x going back
        {{0, 0}, {10, 10}, {10, 20}, {255, 255}},            // x repeated
        {{0, 0}, {10, 400}, {200, 20}, {255, 255}},          // y past 255
    };
    // The list is checked in both modes, although freehand mode does not draw from the points.
    for (int mode : {1, 0}) {
        for (const auto& list : broken) {
            Load(mode, list, table);
            const Curve c = Read();
            // Nine points taken from the table plus two guards, whatever the length of the list
            // that came in. The fifth real point is at 128 and the ninth at the end of the table.
            ASSERT_EQ(c.count, 11);
            EXPECT_EQ(c.points[5].x, 128);
            EXPECT_EQ(c.points[5].y, 64);
            EXPECT_EQ(c.points[9].y, 127);
            EXPECT_EQ(c.table[128], 64);
        }
    }
    // The rebuilt curve edits like any other.
    Load(1, broken[1], table);
    // Hits the rebuilt fifth point exactly and deletes it, so 11 entries become 10.
    Click(At(128, 64), Qt::ControlModifier);
    EXPECT_EQ(Read().count, 10);
}

TEST_F(CurveGraphCtrlTest, AnEmptyPlotIgnoresTheMouse) {
    graph->SetAutoSquare(0);
    // The frame takes one pixel on each side, which leaves 2 - 2 = 0 pixels of plot, and no mouse
    // position can be turned into a level.
    graph->resize(2, 2);
    Load(1, kNeutral);
    // Tries a plain press and one with Ctrl, so both adding and deleting have to cope with the
    // empty plot.
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ControlModifier}}) {
        Press(QPoint(1, 1), mods);
        Drag(QPoint(0, 1));
        Release(QPoint(0, 1));
    }
    const Curve c = Read();
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.dirty, 0);
    EXPECT_TRUE(Notes().empty());
    EXPECT_TRUE(input->text().isEmpty());
}

// Display ------------------------------------------------------------------

TEST_F(CurveGraphCtrlTest, PicturesTheCurveThePointsAndTheGrid) {
    graph->SetCurveColor(RGB(255, 0, 0));
    Load(1, WithGuards({{0, 0}, {128, 180}, {255, 255}}));
    const QImage picture = Picture();
    ASSERT_EQ(picture.size(), QSize(kSide, kSide));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb grey = qRgb(128, 128, 128);
    const Curve c = Read();
    // The client area without its one-pixel frame. Right and bottom are exclusive, so it is 256
    // pixels wide and high.
    const RECT plot{1, 1, kSide - 1, kSide - 1};
    // These columns keep clear of the markers at 0, 128 and 255, which reach 7 pixels to each side
    // and would cover the curve.
    for (int m : {20, 60, 90, 170, 220, 240}) {
        EXPECT_EQ(picture.pixel(CurveToClientX(plot, m), CurveToClientY(plot, c.table[m])), red) << m;
    }
    // The point's marker: outlined in the curve colour, filled black.
    const int cx = CurveToClientX(plot, 128);
    const int cy = CurveToClientY(plot, 180);
    EXPECT_EQ(picture.pixel(cx, cy), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(cx - 7, cy), red);
    // Frame and grid: 4 divisions, the first lines at 66.
    EXPECT_EQ(picture.pixel(0, 100), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(66, 240), grey);
    EXPECT_EQ(picture.pixel(200, 66), grey);
    // Column 27 belongs to the grid of 10 divisions, so it must not be grey yet.
    EXPECT_NE(picture.pixel(27, 100), grey);

    // Alt switches to 10 divisions (first line at 27) and back, with either button.
    Click(At(10, 150), Qt::AltModifier);
    EXPECT_EQ(Picture().pixel(27, 100), grey);
    EXPECT_NE(Picture().pixel(66, 240), grey);
    EXPECT_EQ(Read().count, 5);  // no point added
    QTest::mouseClick(graph, Qt::RightButton, Qt::AltModifier, At(10, 150));
    EXPECT_NE(Picture().pixel(27, 100), grey);
    EXPECT_EQ(Picture().pixel(66, 240), grey);
    QTest::mouseClick(graph, Qt::RightButton, {}, At(10, 150));  // without Alt: nothing
    EXPECT_NE(Picture().pixel(27, 100), grey);

    // Freehand plots the table without markers.
    Table table{};
    // A level table at 30 together with diagonal points: the pixel at level 30 must have the curve
    // colour and the one at 128, where the points' curve would run, must not.
    table.fill(30);
    graph->SetCurveColor(RGB(0, 0, 255));
    Load(0, kNeutral, table);
    const QImage freehand = Picture();
    EXPECT_EQ(freehand.pixel(CurveToClientX(plot, 128), CurveToClientY(plot, 30)), qRgb(0, 0, 255));
    EXPECT_NE(freehand.pixel(CurveToClientX(plot, 128), CurveToClientY(plot, 128)), qRgb(0, 0, 255));
}

TEST_F(CurveGraphCtrlTest, ThePositionShowsAsLevelsOrPercentages) {
    Load(1, kNeutral);
    Hover(At(128, 255));
    EXPECT_EQ(input->text(), "128");
    EXPECT_EQ(output->text(), "255");
    graph->SetShowOption(1);
    Hover(At(128, 255));
    // 128 of 255 is 50.2 percent and shows as 50%. The level 1 below is 0.4 percent and shows as
    // 0%.
    EXPECT_EQ(input->text(), "50%");
    EXPECT_EQ(output->text(), "100%");
    Hover(At(0, 1));
    EXPECT_EQ(input->text(), "0%");
    EXPECT_EQ(output->text(), "0%");
}

TEST_F(CurveGraphCtrlTest, AutoSquareTakesTheShorterSide) {
    graph->resize(300, 200);
    graph->SetAutoSquare(1);
    // The next SetCurve() does the squaring and uses the option up, so after a second resize the
    // control keeps its 300 by 200.
    Load(1, kNeutral);
    EXPECT_EQ(graph->size(), QSize(200, 200));
    graph->resize(300, 200);
    Load(1, kNeutral);  // once only
    EXPECT_EQ(graph->size(), QSize(300, 200));
}

// Here the dialog has no draw handler, no level edits and no curve loaded. The control must paint
// by itself and square its 300 by 200 to 200 by 200 on the first paint, without a SetCurve() to
// trigger it.
TEST(CurveGraphCtrlPaint, FirstPaintSquaresTheControlAndDrawsWithoutAnOwnerHandler) {
    TestApp();
    QWidget dialog;
    dialog.resize(400, 300);
    auto* button = new COwnerDrawButton(&dialog);
    SetDlgCtrlID(button, kGraphId);
    button->setGeometry(10, 10, 300, 200);
    auto* graph = new C_CurveGraphCtrl();
    ASSERT_TRUE(graph->SubclassDlgItem(kGraphId, &dialog));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    EXPECT_EQ(graph->size(), QSize(200, 200));
    const QImage picture = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.pixel(0, 100), qRgb(0, 0, 0));         // frame
    EXPECT_EQ(picture.pixel(51, 150), qRgb(128, 128, 128));  // grid line of 4 divisions
}

}  // namespace curve_graph_ctrl_test
