// The preview pad, drag list boxes, tool bars, font combo, image tip and
// control binding, driven through real events under the offscreen platform.

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ui/ControlServices.h"
#include "common/ui/DragListBox.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/FlatToolBar.h"
#include "common/ui/FontCombo.h"
#include "common/ui/ImageTip.h"
#include "common/ui/tests/ControlServicesDouble.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace shared_controls_test {

namespace {

// Mouse input as the window system delivers it: to the top-level window,
// routed by Qt (implicit grabs included), at a point given in the widget's coordinates.
QPoint InWindow(QWidget* widget, QPoint local) {
    return widget->mapTo(widget->window(), local);
}
// The window handle exists only once the window has been created, so these helpers need ShowWindow
// to have run first.
void Press(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(w->window()->windowHandle(), button, {}, InWindow(w, p));
}
void Move(QWidget* w, QPoint p) {
    QTest::mouseMove(w->window()->windowHandle(), InWindow(w, p));
}
void Release(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(w->window()->windowHandle(), button, {}, InWindow(w, p));
}
// A double click contains two presses with a release between them, so a control that reports on
// each press reports twice.
void DoubleClick(QWidget* w, QPoint p) {
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w, p));
}

void ShowWindow(QWidget* window) {
    // A failed ASSERT leaves only this helper. Called from SetUp it still makes gtest skip the
    // test body, but a plain TEST that calls it carries on.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

// ---- Preview pad --------------------------------------------------------

struct PadCase {
    const char* name;
    // Nonzero means that the pad does not grab the mouse on a press, and then only the press is
    // reported.
    int noCapture;
    std::vector<QPoint> expected;
};

class PreviewPad : public ::testing::TestWithParam<PadCase> {
protected:
    void SetUp() override {
        TestApp();
        dialog_ = std::make_unique<QWidget>();
        dialog_->resize(200, 200);
        pad_ = new C_EffectPreviewWnd(dialog_.get());
        // The pad sits away from the dialog's corner, so reports in dialog coordinates would be
        // off by 40 and fail.
        pad_->setGeometry(40, 40, 100, 80);
        // Coordinates can be negative during a captured drag. The x value arrives in an unsigned
        // WPARAM and goes through the signed LPARAM first, so that -30 comes out as -30.
        SetMessageHandler(dialog_.get(), UM_PREVIEW_PAD_MOUSE, [this](WPARAM x, LPARAM y) {
            // The handler runs during the send: the report is there before the event returns.
            reports_.emplace_back(static_cast<int>(static_cast<LPARAM>(x)), static_cast<int>(y));
            return 0;
        });
        ShowWindow(dialog_.get());
    }
    std::unique_ptr<QWidget> dialog_;
    C_EffectPreviewWnd* pad_ = nullptr;
    std::vector<QPoint> reports_;
};

TEST_P(PreviewPad, ReportsTheLeftButtonDragAsSpecified) {
    pad_->SetNoCapture(GetParam().noCapture);
    Press(pad_, {10, 20});
    // mouseGrabber names only a widget that called grabMouse. Qt's own implicit grab while a
    // button is down does not count, so null is expected without capture.
    EXPECT_EQ(QWidget::mouseGrabber(), GetParam().noCapture ? nullptr : pad_);
    Move(pad_, {50, 30});
    Move(pad_, {-30, 95});  // past the pad's left and bottom edges
    Release(pad_, {-30, 95});
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // With capture the release repeats the last move's point, which is why {-30, 95} is expected
    // twice. The whole vector is compared, so an extra report fails as well as a missing one.
    EXPECT_EQ(reports_, GetParam().expected);
    Move(pad_, {60, 60});  // no button down: nothing
    EXPECT_EQ(reports_, GetParam().expected);
}

// The last argument builds the test names from the case names. gtest accepts only letters, digits
// and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Modes, PreviewPad,
                         ::testing::Values(PadCase{"Capture", 0, {{10, 20}, {50, 30}, {-30, 95}, {-30, 95}}},
                                           PadCase{"NoCapture", 1, {{10, 20}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewPadButtons, RightButtonIsTakenWithoutAReportAndShowsThePadCursor) {
    TestApp();
    // A dialog's own mouse handling never sees a right press on the pad.
    struct Dialog : QWidget {
        // Qt hands a mouse press that a child ignores on to its parent. A count of zero therefore
        // means that the pad accepted the right press.
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } dialog;
    dialog.resize(100, 100);
    // The dialog lives on the stack and deletes the pad as its child, so the pad must not be
    // deleted here.
    auto* pad = new C_EffectPreviewWnd(&dialog);
    pad->setGeometry(10, 10, 50, 50);
    ShowWindow(&dialog);
    Press(pad, {5, 5}, Qt::RightButton);
    Release(pad, {5, 5}, Qt::RightButton);
    EXPECT_EQ(dialog.presses, 0);
    Press(&dialog, {80, 80});
    EXPECT_EQ(dialog.presses, 1);  // the probe itself works
    Release(&dialog, {80, 80});
    // This tells only that a custom bitmap cursor is set, not which picture it carries.
    EXPECT_EQ(pad->cursor().shape(), Qt::BitmapCursor);
}

// ---- Drag list boxes ----------------------------------------------------

template <class List>
class DragListFixture : public ::testing::Test {
protected:
    // Derived fixtures call this first, because their handlers and hot area need the dialog and
    // the filled list.
    void SetUp() override {
        TestApp();
        dialog_ = std::make_unique<QWidget>();
        dialog_->resize(240, 240);
        list_ = new List(dialog_.get());
        SetDlgCtrlID(list_, 1530);
        list_->setGeometry(10, 10, 200, 200);
        for (const char* text : {"a", "b", "c", "d"})
            list_->AddString(text);
        ShowWindow(dialog_.get());
    }
    // A scroll area gets its mouse events on the viewport, and the item rectangles are in the same
    // coordinates, so events go there and not to the list itself.
    QWidget* View() { return list_->viewport(); }
    // A point inside item i (at x), in the item area's coordinates.
    QPoint At(int item, int x = 100) {
        // The middle of the row leaves some room above and below, so a shift of a few pixels stays
        // on the same item.
        const RECT r = list_->GetItemRect(item);
        return {x, (r.top + r.bottom) / 2};
    }
    QPoint BelowLast() {
        // This relies on the four rows leaving more than 20 pixels free at the bottom of the list.
        const RECT r = list_->GetItemRect(list_->GetCount() - 1);
        return {100, r.bottom + 20};
    }
    void Drag(QPoint from, std::initializer_list<QPoint> steps, QPoint to) {
        Press(View(), from);
        for (const QPoint& p : steps)
            Move(View(), p);
        // The pointer gets to the end point by a move before the release, so the list has worked
        // out its target by the time of the drop.
        Move(View(), to);
        Release(View(), to);
    }
    std::string Order() {
        std::string order;
        // Each item is a single letter, so the joined string shows the order at a glance: "bacd"
        // means that a and b changed places.
        for (int i = 0; i < list_->GetCount(); ++i)
            order += list_->GetText(i);
        return order;
    }
    std::unique_ptr<QWidget> dialog_;
    List* list_ = nullptr;
};

class DragList : public DragListFixture<C_DragListBox> {
protected:
    void SetUp() override {
        DragListFixture::SetUp();
        // The handler gets no item, so it asks the list for the hit item while the command is
        // being handled.
        SetCommandHandler(dialog_.get(), 1530, 0, [this] { hotClicks_.push_back(list_->GetHitItem()); });
        SetMessageHandler(dialog_.get(), UM_FILE_LIST_CHANGED, [this](WPARAM id, LPARAM) {
            changed_.push_back(static_cast<int>(id));
            return 0;
        });
        const RECT item = list_->GetItemRect(0);
        // The rectangle is relative to each item, not to the list, so one strip serves all rows.
        // Its right edge is excluded: x 15 is hot, x 16 is not.
        list_->SetHotRect(RECT{0, 0, 16, item.bottom - item.top});  // a strip at each item's left
    }
    std::vector<int> hotClicks_;
    std::vector<int> changed_;
};

struct HotCase {
    const char* name;
    int item;  // -1: below the last item
    int x;
    bool doubleClick;
    std::vector<int> commands;  // hit items reported
    int selection;              // afterwards, starting from item 0 selected
};

// DragList already is a test fixture, so the parameter comes in through WithParamInterface instead
// of TestWithParam, which would bring in a second testing::Test base.
class DragListHot : public DragList, public ::testing::WithParamInterface<HotCase> {};

TEST_P(DragListHot, HotAreaClicksReportTheItemAndNeitherSelectNorDrag) {
    const HotCase& c = GetParam();
    // Item 0 starts selected and no case clicks on it. A selection still at 0 afterwards therefore
    // means that the click did not select.
    list_->SetCurSel(0);
    const QPoint p = c.item < 0 ? BelowLast() : At(c.item, c.x);
    if (c.doubleClick)
        DoubleClick(View(), p);
    else
        QTest::mouseClick(View()->window()->windowHandle(), Qt::LeftButton, {}, InWindow(View(), p));
    EXPECT_EQ(hotClicks_, c.commands);
    EXPECT_EQ(list_->GetCurSel(), c.selection);
    // A click outside the hot area makes no promise about the hit item, so it is looked at only
    // after a command.
    if (!c.commands.empty()) {
        EXPECT_EQ(list_->GetHitItem(), c.commands.back());
    }
}

// Below the last item x 5 lies within the strip's width, yet there is no item to report, so no
// command comes and the selection is cleared. The double click reports item 2 once for each press.
INSTANTIATE_TEST_SUITE_P(Cases, DragListHot,
                         ::testing::Values(HotCase{"HotAreaOfItem2", 2, 5, false, {2}, 0},
                                           HotCase{"HotAreaEdge", 1, 15, false, {1}, 0},
                                           HotCase{"JustRightOfHotArea", 1, 16, false, {}, 1},
                                           HotCase{"OutsideHotArea", 3, 100, false, {}, 3},
                                           HotCase{"BelowTheLastItem", -1, 5, false, {}, -1},
                                           HotCase{"DoubleClickInHotArea", 2, 5, true, {2, 2}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragList, DragFromTheHotAreaMovesNothing) {
    Drag(At(0, 5), {At(1, 5), At(2, 5)}, At(3, 5));
    EXPECT_EQ(Order(), "abcd");
    EXPECT_TRUE(changed_.empty());
    // The press alone sends the command. The moves that follow neither repeat it nor start a drag.
    EXPECT_EQ(hotClicks_, std::vector<int>{0});
}

struct DropCase {
    const char* name;
    int source;
    int target;  // -1 below the last item, -2 outside the list
    const char* order;
    int selection;
};

class DragListDrop : public DragList, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DragListDrop, DropMovesBeforeTheTargetAndTellsTheParent) {
    const DropCase& c = GetParam();
    QPoint to = c.target >= 0 ? At(c.target) : BelowLast();
    // Left of the list but level with item 1, so only the horizontal position puts the drop
    // outside.
    if (c.target == -2)
        to = {-30, At(1).y()};
    // In the case that drops an item on itself the end point equals the press point. This step of
    // 5 pixels is what takes the pointer out of the drag rectangle, so that a drag begins and the
    // parent is told.
    Drag(At(c.source), {At(c.source) + QPoint(0, 5)}, to);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(list_->GetCurSel(), c.selection);
    EXPECT_EQ(changed_, std::vector<int>{1530});  // after every drop, moved or not
    EXPECT_EQ(list_->GetInsertIndex(), -1);
}

// The source is taken out before it goes in front of the target. Moving a before c in "abcd" gives
// "bacd", and a ends at index 1, not 2. Dropping b onto c puts it back where it was, so the order
// stays.
INSTANTIATE_TEST_SUITE_P(Cases, DragListDrop,
                         ::testing::Values(DropCase{"DownOntoItem2", 0, 2, "bacd", 1},
                                           DropCase{"UpOntoItem0", 3, 0, "dabc", 0},
                                           DropCase{"ToTheEnd", 1, -1, "acdb", 3},
                                           DropCase{"OntoItself", 2, 2, "abcd", 2},
                                           DropCase{"OntoTheNextItem", 1, 2, "abcd", 1},
                                           DropCase{"OutsideTheList", 0, -2, "abcd", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragList, ButtonFaceBehindTheItemsWithoutDefaultErase) {
    // No item covers this point, so its colour comes from the background alone.
    const QPoint empty = BelowLast();
    const QColor base = View()->grab().toImage().pixelColor(empty);
    list_->SetDefaultErase(0);
    const QColor face = View()->grab().toImage().pixelColor(empty);
    EXPECT_EQ(base, list_->palette().color(QPalette::Base));
    EXPECT_EQ(face, list_->palette().color(QPalette::Button));
    // If the palette used one colour for both roles, the two checks above would pass without
    // showing any switch.
    EXPECT_NE(base, face);
}

class NotifyDragList : public DragListFixture<C_NotifyDragListBox> {
protected:
    void SetUp() override {
        DragListFixture::SetUp();
        SetMessageHandler(dialog_.get(), UM_DRAG_INSERT_INDEX, [this](WPARAM index, LPARAM lParam) {
            EXPECT_EQ(lParam, 0);
            // The index -1 travels in an unsigned WPARAM, so the cast through LPARAM restores its
            // sign.
            posted_.push_back(static_cast<int>(static_cast<LPARAM>(index)));
            return 0;
        });
    }
    std::vector<int> Posted() {
        QCoreApplication::processEvents();
        // The log is emptied on each call, so every check sees only what was posted since the one
        // before.
        return std::exchange(posted_, {});
    }
    std::vector<int> posted_;
};

TEST_F(NotifyDragList, EveryDragStepPostsTheInsertionIndexAndTheEndPostsMinusOne) {
    Press(View(), At(0));
    Move(View(), At(0) + QPoint(0, 1));  // inside the drag rectangle: no drag yet
    EXPECT_TRUE(Posted().empty());
    Move(View(), At(1));                 // the drag begins at the press point, then the first step
    Move(View(), At(1) + QPoint(3, 0));  // same item: posted again
    Move(View(), At(3));
    Move(View(), BelowLast());
    Move(View(), {-40, At(2).y()});  // outside the list
    Move(View(), At(3));
    // In order: 0 as the drag begins at item 0, 1 twice on item 1, 3, then 4 below the last item,
    // which is the count and means the end, -1 outside, and 3 on coming back.
    EXPECT_EQ(Posted(), (std::vector<int>{0, 1, 1, 3, 4, -1, 3}));
    Release(View(), At(3));
    EXPECT_EQ(Posted(), std::vector<int>{-1});
    // The drop at index 3 puts a in front of d.
    EXPECT_EQ(Order(), "bcad");
}

TEST_F(NotifyDragList, EscapeCancelsTheDragWithMinusOne) {
    Press(View(), At(2));
    Move(View(), At(0));
    // 2 is the press point, where the drag begins, and 0 is the first step.
    EXPECT_EQ(Posted(), (std::vector<int>{2, 0}));
    QTest::keyClick(list_, Qt::Key_Escape);
    EXPECT_EQ(Posted(), std::vector<int>{-1});
    EXPECT_FALSE(list_->IsDragging());
    // The button is still down after Escape, so this late release must neither drop the item nor
    // post a second -1.
    Release(View(), At(0));
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Order(), "abcd");
}

// ---- Tool bars ----------------------------------------------------------

constexpr UINT kButtons[] = {101, ID_SEPARATOR, 102};

struct BarCase {
    const char* name;
    bool palette;
    // Whether dragging the bar by its empty part tears it off the frame: true for the flat bar,
    // false for the palette bar.
    bool floatsAfterEmptyDrag;
};

class DockedBar : public ::testing::TestWithParam<BarCase> {
protected:
    void SetUp() override {
        TestApp();
        frame_ = std::make_unique<QMainWindow>();
        frame_->resize(400, 300);
        bar_ = GetParam().palette ? new C_PaletteToolBar(frame_.get()) : new C_FlatToolBar(frame_.get());
        bar_->SetButtons(kButtons, 3);
        frame_->addToolBar(Qt::TopToolBarArea, bar_);
        SetMessageHandler(frame_.get(), WM_COMMAND, [this](WPARAM wParam, LPARAM) {
            // The whole wParam is kept, so the notification code is checked along with the
            // command.
            commands_.push_back(static_cast<int>(wParam));
            return 0;
        });
        ShowWindow(frame_.get());
    }
    // The docked bar must be wide enough to leave its last 10 pixels free of buttons; the hit test
    // in the test confirms it with -1.
    QPoint EmptySpace() { return {bar_->width() - 10, bar_->height() / 2}; }
    std::unique_ptr<QMainWindow> frame_;
    CToolBar* bar_ = nullptr;
    std::vector<int> commands_;
};

TEST_P(DockedBar, EmptySpaceDragsOnlyThePlainBarButButtonsWorkOnBoth) {
    ASSERT_TRUE(bar_->IsDocked());
    EXPECT_EQ(bar_->OnToolHitTest(POINT{EmptySpace().x(), EmptySpace().y()}), -1);
    DoubleClick(bar_, EmptySpace());
    Press(bar_, EmptySpace());
    // The pointer moves in eight steps as a hand would, ending at (-40, 200) from the start, the
    // very point where the button is released.
    for (int step = 1; step <= 8; ++step)
        Move(bar_, EmptySpace() + QPoint(-step * 5, step * 25));
    Release(bar_, EmptySpace() + QPoint(-40, 200));
    EXPECT_EQ(bar_->isFloating(), GetParam().floatsAfterEmptyDrag);
    EXPECT_EQ(bar_->IsDocked(), !GetParam().floatsAfterEmptyDrag);
    EXPECT_TRUE(commands_.empty());

    QToolButton* button = bar_->GetButton(bar_->CommandToIndex(102));
    ASSERT_NE(button, nullptr);
    // The separator takes index 1, so the button for 102 is at index 2.
    const RECT r = bar_->GetItemRect(2);
    EXPECT_EQ(bar_->OnToolHitTest(POINT{r.left + 1, r.top + 1}), 2);
    QTest::mouseClick(button, Qt::LeftButton);
    // The low word holds the command and the high word the notification code.
    EXPECT_EQ(commands_, std::vector<int>{static_cast<int>(MAKEWPARAM(102, BN_CLICKED))});
}

INSTANTIATE_TEST_SUITE_P(Bars, DockedBar,
                         ::testing::Values(BarCase{"FlatToolBar", false, true},
                                           BarCase{"PaletteToolBar", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Image tip ----------------------------------------------------------

struct MarginCase {
    const char* name;
    bool withThumb;
    std::string text;
    RECT before;
    bool expectZero;  // else (m, 120, m, 0) from the text width; before kept when neither
    bool expectKept;
};

class ImageTipMargins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(ImageTipMargins, FollowTheThumbnailBandOnceThePostedUpdateArrives) {
    TestApp();
    QWidget owner;
    C_ImageTip tip(&owner);
    const MarginCase& c = GetParam();
    tip.SetMargin(c.before);
    tip.SetTextAndThumb(c.withThumb, c.text);
    EXPECT_EQ(tip.GetText(), c.text);
    EXPECT_EQ(tip.GetThumbBox(), c.withThumb ? 120 : 0);
    RECT m{};
    tip.GetMargin(m);
    // Only the left margin is compared here. In the cases that start from zero it would change at
    // once if the update were applied directly.
    EXPECT_EQ(m.left, c.before.left);  // posted: nothing yet
    QCoreApplication::processEvents();
    tip.GetMargin(m);
    RECT expected = c.before;
    if (c.expectZero) {
        expected = RECT{0, 0, 0, 0};
    } else if (!c.expectKept) {
        // Text 60 wide gets (120 - 60) / 2 + 1 = 31 on each side, 122 in all. Integer division
        // moves odd widths by one: text 61 wide gives 61 + 2 * 30 = 121, and text 201 wide gives
        // 201 - 2 * 39 = 123. Hence the range checked below.
        const int side = (120 - tip.GetTextWidth(c.text)) / 2 + 1;
        expected = RECT{side, 120, side, 0};
        // The text sits centred under a band as wide as the thumbnail box.
        const int inner = tip.width() - 2 * CToolTipCtrl::kBorder;
        EXPECT_GE(inner, 121);
        EXPECT_LE(inner, 123);
    }
    EXPECT_EQ(m.left, expected.left);
    EXPECT_EQ(m.top, expected.top);
    EXPECT_EQ(m.right, expected.right);
    EXPECT_EQ(m.bottom, expected.bottom);
    // Sixty wide letters are broader than the band, so the margins turn negative and the tip cuts
    // into the text instead of growing. The name is a char pointer, so it is made a string to
    // compare the text and not the address.
    if (c.name == std::string("WideTextWithThumb")) {
        EXPECT_LT(m.left, 0);
    }
}

// Without a thumbnail the margins are reset if left and right or top and bottom differ. {30, 120,
// 30, 0} is dropped because 120 is not 0, while {3, 5, 3, 5} has equal pairs and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTipMargins,
    ::testing::Values(MarginCase{"ShortTextWithThumb", true, "Layer 1", {0, 0, 0, 0}, false, false},
                      MarginCase{"WideTextWithThumb", true, std::string(60, 'W'), {0, 0, 0, 0}, false, false},
                      MarginCase{"ThumbMarginsDropped", false, "Layer 1", {30, 120, 30, 0}, true, false},
                      MarginCase{"UnevenMarginsDropped", false, "Layer 1", {1, 2, 3, 4}, true, false},
                      MarginCase{"EvenMarginsKept", false, "Layer 1", {3, 5, 3, 5}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A 60 x 50 thumbnail whose top-left 40 x 30 part is red and the rest blue.
std::unique_ptr<C_ImageTipThumb> MakeThumb() {
    auto thumb = std::make_unique<C_ImageTipThumb>();
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a pointer cannot do.
    EXPECT_TRUE(thumb->image.Create(60, 50, true, nullptr, 0));
    thumb->image.FillColor(RGB(0, 0, 255));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            BYTE* p = thumb->image.GetPixelAddress(x, y);
            // Bytes are stored as blue, green, red, so 255 in the third makes the pixel red.
            p[0] = 0;
            p[1] = 0;
            p[2] = 255;
        }
    }
    // The size to draw is smaller than the image. Blue pixels in a tip would mean that more than
    // this part was drawn.
    thumb->width = 40;
    thumb->height = 30;
    return thumb;
}

int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == QColor(255, 0, 0);
    return n;
}

TEST(ImageTip, HoverAsksTheOwnerAndTheThumbnailIsDrawnCentredInTheBand) {
    TestApp();
    QWidget owner;
    owner.resize(200, 100);
    auto* tool = new QWidget(&owner);
    SetDlgCtrlID(tool, 777);
    tool->setGeometry(0, 0, 100, 50);
    auto* tip = new C_ImageTip(&owner);
    tip->AddTool(tool);
    // The tip is handed the bare address in a posted message, so the thumbnail must outlive the
    // event processing below.
    std::unique_ptr<C_ImageTipThumb> thumb = MakeThumb();
    int requests = 0;
    SetMessageHandler(&owner, WM_NOTIFY, [&](WPARAM id, LPARAM lParam) {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        EXPECT_EQ(info->hdr.code, TTN_GETDISPINFO);
        EXPECT_EQ(static_cast<int>(id), 777);
        ++requests;
        // The text comes first because it posts the margin update. Posted messages arrive in
        // order, so the band is there by the time the thumbnail is drawn.
        tip->SetTextAndThumb(true, "Background");
        PostMessage(tip, UM_TIP_DRAW_THUMB, reinterpret_cast<WPARAM>(thumb.get()), 0);
        return 0;
    });
    ShowWindow(&owner);
    // The event is made by hand, so the test need not wait for the hover delay.
    QHelpEvent hover(QEvent::ToolTip, QPoint(10, 10), tool->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(tool, &hover);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 1);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetText(), "Background");

    const QImage shown = tip->grab().toImage();
    // The thumbnail is centred in the tip's width and in the band's 120 rows, which puts its top
    // at (120 - 30) / 2 = 45.
    const int x = (tip->width() - 40) / 2;
    const int y = (120 - 30) / 2;
    EXPECT_EQ(RedPixels(shown), 40 * 30);  // the top-left part only, unscaled
    EXPECT_EQ(shown.pixelColor(x, y), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(x + 39, y + 29), QColor(255, 0, 0));
    for (int yy = 0; yy < shown.height(); ++yy)
        for (int xx = 0; xx < shown.width(); ++xx)
            ASSERT_NE(shown.pixelColor(xx, yy), QColor(0, 0, 255)) << xx << "," << yy;

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tool, &leave);
    EXPECT_FALSE(tip->isVisible());
}

struct ThumbCase {
    const char* name;
    bool withThumb;
    bool validImage;
};

class ImageTipDraw : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(ImageTipDraw, DrawsNothingWithoutBandOrImage) {
    TestApp();
    QWidget owner;
    C_ImageTip tip(&owner);
    tip.SetTextAndThumb(GetParam().withThumb, "Layer");
    // Lets the posted margin update through, so that the band is in place before the draw message.
    QCoreApplication::processEvents();
    std::unique_ptr<C_ImageTipThumb> thumb = MakeThumb();
    if (!GetParam().validImage)
        thumb->image.Free();
    // Sent and not posted, so the drawing is over when the call returns. The result is 0 in every
    // case and does not tell whether anything was drawn.
    EXPECT_EQ(SendMessage(&tip, UM_TIP_DRAW_THUMB, reinterpret_cast<WPARAM>(thumb.get()), 0), 0);
    const bool drawn = GetParam().withThumb && GetParam().validImage;
    EXPECT_EQ(RedPixels(tip.grab().toImage()), drawn ? 40 * 30 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageTipDraw,
                         ::testing::Values(ThumbCase{"Drawn", true, true}, ThumbCase{"NoBand", false, true},
                                           ThumbCase{"InvalidImage", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Font combo and binding ----------------------------------------------

TEST(FontCombo, FillStoresTheOwnerAndAsksTheFrameForTheFirstName) {
    TestApp();
    QWidget dialog;
    C_FontCombo combo(&dialog);
    combo.Fill(&dialog);  // no frame services: an empty list
    EXPECT_EQ(combo.count(), 0);
    {
        // The services count only within this block. The earlier Fill had none to ask and left the
        // combo empty.
        ControlServicesDouble frame;
        combo.Fill(&dialog);
        ASSERT_EQ(frame.fontCalls.size(), 1u);
        EXPECT_EQ(frame.fontCalls[0].first, &combo);
        EXPECT_EQ(frame.fontCalls[0].second, "");
    }
    EXPECT_EQ(combo.GetOwner(), &dialog);
    // Filling selects the first entry even though the name asked for was empty.
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(StyleBinding, ControlTakesTheTemplatePlaceIdAndTabOrder) {
    TestApp();
    QWidget dialog;
    auto* first = new QLineEdit(&dialog);
    auto* templ = new QLineEdit(&dialog);
    auto* last = new QLineEdit(&dialog);
    SetDlgCtrlID(templ, 950);
    templ->setGeometry(12, 34, 150, 22);
    // The template stands between the other two in the tab order, so the checks can tell whether
    // the combo took over exactly that link.
    QWidget::setTabOrder(first, templ);
    QWidget::setTabOrder(templ, last);
    C_FontCombo* combo = MakeAtDlgItem<C_FontCombo>(&dialog, 950);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(FindDlgItem(&dialog, 950), combo);
    EXPECT_EQ(combo->geometry(), QRect(12, 34, 150, 22));
    EXPECT_EQ(first->nextInFocusChain(), combo);
    EXPECT_EQ(combo->nextInFocusChain(), last);
    // Only the first and last edits remain: the template has left the dialog by the time the call
    // returns.
    EXPECT_EQ(dialog.findChildren<QLineEdit*>().size(), 2);
    // No control carries this number, so there is no place to take over and the result is null.
    EXPECT_EQ(MakeAtDlgItem<C_FontCombo>(&dialog, 951), nullptr);
}

}  // namespace

}  // namespace shared_controls_test
