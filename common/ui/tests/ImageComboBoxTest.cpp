/*
 * Drives an image combo box and its drop-down grid with simulated keys, clicks and drags, then
 * checks selection, scrolling, placement, notifications and painted pixels. A list-backed combo
 * supplies one solid colour per item, so a single pixel tells which item was drawn. The fixture
 * binds that combo into a real dialog whose WM_COMMAND handler records what the combo posts, and
 * the tests count those records. Many tests loop over a table and reuse one combo for all rows, so
 * a row that opens the drop-down also closes it and leaves no notification behind for the next.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/ImageComboBox.h"
#include "common/ui/ImageComboHelpers.h"
#include "common/ui/ImageListWnd.h"
#include "image/Image.h"
#include "platform/System.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace image_combo_box_test {

namespace {

// Notifications carry this id in the low word of wParam, so the fixture's check of recorded
// commands depends on it.
constexpr int kComboId = 1200;

// A failed Create is reported but does not stop the test, because EXPECT carries on where ASSERT
// would return.
std::unique_ptr<C_Image> SolidImage(int width, int height, COLORREF color) {
    auto image = std::make_unique<C_Image>();
    EXPECT_TRUE(image->Create(width, height, true, nullptr, 0));
    image->FillColor(color);
    return image;
}

// Each index gets its own colour, and the channels stay within 0 to 255 for the lists used here,
// which hold at most 20 items: index 0 gives (10, 200, 40) and index 19 gives (181, 67, 135).
COLORREF ItemColor(int index) {
    return RGB(10 + index * 9, 200 - index * 7, 40 + index * 5);
}

// COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the channels are repacked
// before comparing with a grabbed pixel. qRgb also sets alpha to 255, which an opaque pixel has.
QRgb Rgb(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A combo over a list of solid-colour pictures, item i in ItemColor(i).
class ListCombo : public C_ImageComboBox {
public:
    // Resets the selection to the first item, or to -1 for an empty list, so a test that wants
    // another selection must set it after this call. The old pictures are destroyed, and pointers
    // handed out by GetItemImage die with them.
    void SetItems(int count, bool names = false) {
        m_items.clear();
        for (int i = 0; i < count; ++i)
            m_items.push_back(SolidImage(20, 20, ItemColor(i)));
        m_names = names;
        m_cur = count > 0 ? 0 : -1;
    }
    int GetCurSel() const override { return m_cur; }
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    bool HasItemNames() const override { return m_names; }
    // With no selection the index is -1 and this yields null, which is how the painting test gets
    // a combo without a picture.
    C_Image* GetCurImage() override { return GetItemImage(m_cur); }
    // Negative indexes and an empty list give null. With answersPastTheEnd set, an index beyond
    // the list wraps round: with 6 items, index 7 returns the picture of item 1.
    C_Image* GetItemImage(int index) override {
        if (answersPastTheEnd && index >= GetCount() && GetCount() > 0)
            index %= GetCount();
        return index >= 0 && index < GetCount() ? m_items[index].get() : nullptr;
    }
    std::string GetItemName(int index) override {
        return m_names && index >= 0 && index < GetCount() ? "Item" : std::string();
    }
    // Stores the index without a range check, so tests can set -1 on a filled list. The limiting
    // under test happens in the base class before it calls this.
    void SetCurSel(int index) override { m_cur = index; }
    void DrawOverlay(CDC*, const RECT& rect) override { overlayRect = rect; }

    // The rectangle of the latest DrawOverlay call, kept so that a test can see which area was
    // passed after a grab.
    RECT overlayRect{0, 0, 0, 0};
    // Hands out pictures for indexes past the last item too: the drop-down must not ask.
    bool answersPastTheEnd = false;

private:
    std::vector<std::unique_ptr<C_Image>> m_items;
    bool m_names = false;
    int m_cur = -1;
};

// A dialog with an edit, the combo's template and another edit, in that tab order.
class ImageCombo : public ::testing::Test {
protected:
    void SetUp() override {
        // Needs to run first: Qt requires an application object before a widget is created.
        TestApp();
        dialog_ = std::make_unique<QWidget>();
        dialog_->setGeometry(100, 100, 300, 200);
        before_ = new QLineEdit(dialog_.get());
        before_->setGeometry(10, 10, 80, 20);
        auto* placeholder = new QWidget(dialog_.get());
        // Binding finds the placeholder by this id, so the id has to be set before SubclassDlgItem
        // is called.
        SetDlgCtrlID(placeholder, kComboId);
        // The combo takes over this rectangle. The image area tests count on its 120 by 36 pixels.
        placeholder->setGeometry(10, 40, 120, 36);
        after_ = new QLineEdit(dialog_.get());
        after_->setGeometry(10, 90, 80, 20);
        combo_ = new ListCombo;
        combo_->SetItems(20);
        EXPECT_TRUE(combo_->SubclassDlgItem(kComboId, dialog_.get()));
        // Records every WM_COMMAND unfiltered; TakeNotifications later checks the id and code. The
        // sender in lParam must be the combo itself. The handler holds the fixture pointer, so it
        // must not outlive the fixture.
        SetMessageHandler(dialog_.get(), WM_COMMAND, [this](WPARAM wParam, LPARAM lParam) {
            commands_.push_back(wParam);
            EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(combo_));
            return 0;
        });
        dialog_->show();
        dialog_->activateWindow();
        // Keyboard focus takes effect only in an active window, so the focus checks would fail if
        // a test began earlier.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    }
    void TearDown() override {
        // The drop-down is hidden while the combo still exists, because a test that stopped at a
        // failed ASSERT may have left it open.
        if (C_ImageListWnd* popup = combo_->GetDropDown())
            popup->hide();
        // Destroys the dialog with its child widgets. Doing it here rather than in the destructor
        // matters: commands_ is declared after dialog_ and would be destroyed first, leaving the
        // handler with a dead vector.
        dialog_.reset();
    }

    // The posted notifications the dialog received since the last call.
    int TakeNotifications() {
        // The combo posts its notifications, so they sit in the event queue until this delivers
        // them to the dialog's handler. Counting without it would miss them.
        QCoreApplication::sendPostedEvents();
        int count = 0;
        for (WPARAM wParam : commands_) {
            // Anything other than a selection change from this combo fails here, so the returned
            // count stands for selection changes alone.
            EXPECT_EQ(wParam, MAKEWPARAM(kComboId, CBN_SELCHANGE));
            ++count;
        }
        // Empties the record so that the next call counts from zero.
        commands_.clear();
        return count;
    }
    C_ImageListWnd* Popup() const { return combo_->GetDropDown(); }
    // The centre of a visible cell of the open drop-down, in its coordinates.
    QPoint CellCentre(int column, int row) const {
        // Rows count from the top visible one, not from the first item. With 48 pixel cells,
        // column 2 of row 1 lies 120 across and 72 down from the inside of the border. The cell
        // size is read at the time of the call, so set the geometry first.
        return QPoint(
            C_ImageListWnd::kBorder + column * Popup()->GetCellWidth() + Popup()->GetCellWidth() / 2,
            C_ImageListWnd::kBorder + row * Popup()->GetCellHeight() + Popup()->GetCellHeight() / 2);
    }
    // A move with the left button held.
    void DragTo(const QPoint& point) {
        // For a move, Qt expects NoButton as the button that changed and the held button in the
        // following argument. The popup coordinates are mapped to the screen as well, since the
        // event carries both.
        QMouseEvent move(QEvent::MouseMove, QPointF(point), Popup()->mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the selection can be checked as soon as the helper
        // returns. It takes no ownership, which is why the event may live on the stack.
        QCoreApplication::sendEvent(Popup(), &move);
    }
    // Moves the dialog so that the combo's top-left corner is at the screen point.
    void PlaceComboAt(const QPoint& point) {
        // The first move assumes a window without a frame. For a combo at (10, 40) in the dialog
        // and a target of (20, 60), the dialog goes to (10, 20); if a frame pushes the client area
        // down by 30, the second move takes those 30 back.
        dialog_->move(point - combo_->pos());
        QCoreApplication::processEvents();
        // The window manager's frame may shift the client area: correct by what it did.
        dialog_->move(dialog_->pos() + point - combo_->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        // A failed ASSERT in a helper leaves the helper only; the calling test goes on and reports
        // its own mismatches.
        ASSERT_EQ(combo_->mapToGlobal(QPoint(0, 0)), point);
    }
    // Selects first, because the drop-down opens on the current selection and saves it for a later
    // cancel. Expects a closed drop-down and an unlocked combo.
    void OpenOn(int index) {
        combo_->SetCurSel(index);
        QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(Popup()->isVisible());
    }

    // Owns the edits and, once bound, the combo; the raw pointers below are valid until TearDown
    // resets it.
    std::unique_ptr<QWidget> dialog_;
    QLineEdit* before_ = nullptr;
    QLineEdit* after_ = nullptr;
    ListCombo* combo_ = nullptr;
    // The wParam of each WM_COMMAND in order of arrival, filled by the handler and emptied by
    // TakeNotifications.
    std::vector<WPARAM> commands_;
};

// After binding, the combo must stand in for the template in every way the dialog can notice: id,
// geometry and place in the tab order.
TEST_F(ImageCombo, BindingTakesTheTemplatesPlaceAndMeasuresTheImageArea) {
    EXPECT_EQ(FindDlgItem(dialog_.get(), kComboId), combo_);
    // The id is looked up as an object name. A single match shows that the template no longer
    // answers to it beside the combo.
    EXPECT_EQ(dialog_->findChildren<QWidget*>(QString::number(kComboId)).size(), 1);
    EXPECT_EQ(combo_->geometry(), QRect(10, 40, 120, 36));
    EXPECT_EQ(before_->nextInFocusChain(), combo_);
    EXPECT_EQ(combo_->nextInFocusChain(), after_);
    // The button is as wide as a scroll bar, which depends on the style, so it is asked for
    // instead of written as a number.
    const int button = image_combo::ScrollBarExtent(combo_);
    const RECT& area = combo_->GetImageRect();
    // The inset of 6 is a 2 pixel edge plus 4 pixels of padding. On the right the button comes
    // between the two, hence 120 - 2 - button - 4.
    EXPECT_EQ(area.left, 6);
    EXPECT_EQ(area.top, 6);
    EXPECT_EQ(area.right, 120 - 2 - button - 4);
    EXPECT_EQ(area.bottom, 36 - 6);
    // The drop-down's defaults: 4 x 3 cells of 158 pixels.
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetColumns(), 4);
    EXPECT_EQ(Popup()->GetRows(), 3);
    EXPECT_EQ(Popup()->GetCellWidth(), 158);
    EXPECT_EQ(Popup()->GetCellHeight(), 158);
    EXPECT_EQ(Popup()->GetScrollBar()->objectName(), "1");
    EXPECT_FALSE(Popup()->isVisible());

    // No control has id 4321, so binding fails and the combo is left without a drop-down.
    ListCombo unbound;
    EXPECT_FALSE(unbound.SubclassDlgItem(4321, dialog_.get()));
    EXPECT_EQ(unbound.GetDropDown(), nullptr);
}

// On a closed combo the page keys move by one item, and each handled key posts exactly one
// notification even if the selection stays put. The drop-down must not open.
TEST_F(ImageCombo, ClosedComboKeysSelectAndAlwaysNotify) {
    struct Case {
        int count;
        int start;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {20, 0, Qt::Key_Home, 0},        // unchanged, still notifies
        {20, 5, Qt::Key_Home, 0},        //
        {20, 5, Qt::Key_End, 19},        //
        {20, 19, Qt::Key_End, 19},       //
        {20, 5, Qt::Key_PageUp, 4},      //
        {20, 0, Qt::Key_PageUp, 0},      // held at the first
        {20, 5, Qt::Key_PageDown, 6},    //
        {20, 19, Qt::Key_PageDown, 19},  // held at the last
        {0, -1, Qt::Key_Home, -1},       // empty list
        {0, -1, Qt::Key_PageDown, -1},   //
        {0, -1, Qt::Key_End, 0},         // -1 is limited like the others
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " start " << c.start << " key " << c.key);
        // The items go in before the selection, since SetItems resets it.
        combo_->SetItems(c.count);
        combo_->SetCurSel(c.start);
        QTest::keyClick(combo_, c.key);
        EXPECT_EQ(combo_->GetCurSel(), c.expected);
        EXPECT_EQ(TakeNotifications(), 1);
        EXPECT_FALSE(Popup()->isVisible());
    }
    QTest::keyClick(combo_, Qt::Key_A);  // other keys are not the combo's
    EXPECT_EQ(TakeNotifications(), 0);
}

// Checks the three ways to open, each with the combo unlocked and locked. Opening saves the
// selection without notifying, and Escape must bring back item 7.
TEST_F(ImageCombo, OpeningByClickReturnAndF4UnlessLocked) {
    enum How { Click, Return, F4 };
    struct Case {
        bool locked;
        How how;
        bool opens;
    };
    const Case cases[] = {
        {false, Click, true}, {false, Return, true}, {false, F4, true},
        {true, Click, false}, {true, Return, false}, {true, F4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << " how " << c.how);
        combo_->SetLocked(c.locked);
        combo_->SetCurSel(7);
        if (c.how == Click)
            QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::keyClick(combo_, c.how == Return ? Qt::Key_Return : Qt::Key_F4);
        EXPECT_EQ(Popup()->isVisible(), c.opens);
        // The saved selection doubles as the sign of a pick in progress: it holds 7 while the
        // drop-down is open and -1 when nothing opened.
        EXPECT_EQ(combo_->GetSavedSel(), c.opens ? 7 : -1);
        if (c.how == Click && c.locked) {
            EXPECT_TRUE(combo_->hasFocus());  // a click focuses the combo even when locked
        }
        if (c.opens) {
            EXPECT_TRUE(Popup()->hasFocus());
        }
        EXPECT_EQ(TakeNotifications(), 0);
        if (c.opens)
            QTest::keyClick(Popup(), Qt::Key_Escape);
        EXPECT_FALSE(Popup()->isVisible());
        EXPECT_EQ(combo_->GetCurSel(), 7);
    }
}

// The drop-down goes to the right of the combo if it fits, else to the left. If neither side has
// room it loses columns, and if even one column is too wide it is centred in the work area.
TEST_F(ImageCombo, DropDownPlacementInTheWorkArea) {
    const RECT work = GetWorkArea();
    ASSERT_GE(work.right - work.left, 800);
    const int extent = image_combo::ScrollBarExtent(combo_);
    struct Case {
        const char* name;
        int comboLeft;    // from the work area's left
        int comboTop;     // from the work area's top; negative: from its bottom
        int imageWidth;   // of the drop-down's cells
        int columnsLeft;  // columns after fitting
        char side;        // 'r' right of the combo, 'l' left of it, 'c' centred
        bool liftedToBottom;
    };
    // Worked for a work area 800 wide: a combo at 600 ends at 720 and leaves 80 on the right, too
    // little for four 48 pixel columns, so the popup goes left. At 250 there are 430 on the right;
    // three 158 pixel columns need 476 plus the bar, two need 318 plus the bar. At 300 a 388 pixel
    // column exceeds both the 380 on the right and the 300 on the left.
    const Case cases[] = {
        {"room on the right", 20, 60, 40, 4, 'r', false},
        {"room on the left only", 600, 60, 40, 4, 'l', false},
        {"neither side: columns dropped", 250, 60, 150, 2, 'r', false},
        {"one column and still no room: centred", 300, 60, 380, 1, 'c', false},
        {"near the bottom: lifted", 20, -60, 40, 4, 'r', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, so that every case starts from four columns even after one that
        // dropped some.
        combo_->SetDropDownGeometry(4, 3, c.imageWidth, 40);
        const int top = c.comboTop >= 0 ? work.top + c.comboTop : work.bottom + c.comboTop;
        const QPoint comboAt(work.left + c.comboLeft, top);
        PlaceComboAt(comboAt);
        QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(Popup()->isVisible());
        // The 2 is a one pixel border on both sides, and a cell is its image plus 8: four columns
        // of 40 pixel images take 2 + extent + 192. The height follows the same rule with three
        // rows of 48, giving 146.
        const int width = 2 + extent + c.columnsLeft * (c.imageWidth + 8);
        const int height = 2 + 3 * 48;
        EXPECT_EQ(Popup()->GetColumns(), c.columnsLeft);
        EXPECT_EQ(Popup()->width(), width);
        EXPECT_EQ(Popup()->height(), height);
        const int ownerRight = comboAt.x() + combo_->width();
        const int expectedX = c.side == 'r'   ? ownerRight
                              : c.side == 'l' ? comboAt.x() - width
                                              : work.left + (work.right - width - work.left) / 2;
        EXPECT_EQ(Popup()->x(), expectedX);
        // A combo 60 above the bottom would let the 146 pixel popup pass the edge by 86, so it is
        // lifted until 4 pixels remain below it.
        EXPECT_EQ(Popup()->y(), c.liftedToBottom ? work.bottom - height - 4 : comboAt.y());
        // The scroll bar is the strip at the client's right edge.
        EXPECT_EQ(Popup()->GetScrollBar()->geometry(), QRect(1 + width - 2 - extent, 1, extent, height - 2));
        QTest::keyClick(Popup(), Qt::Key_Escape);
    }
}

// Pins the limit from both sides. Passing the bottom by 4 leaves the popup where it is; passing it
// by 5 moves it up by 9, since lifting also leaves a gap of 4.
TEST_F(ImageCombo, PopupKeepsTheCombosTopUnlessItPassesTheBottomByMoreThanFour) {
    const RECT work = GetWorkArea();
    combo_->SetDropDownGeometry(4, 3, 40, 40);
    const int height = 2 + 3 * 48;
    for (int pass : {-10, 0, 4, 5}) {
        SCOPED_TRACE(pass);
        const int top = work.bottom - height + pass;  // a popup at the combo's top passes the bottom by pass
        PlaceComboAt(QPoint(work.left + 20, top));
        QTest::mouseClick(combo_, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(Popup()->isVisible());
        EXPECT_EQ(Popup()->y(), pass <= 4 ? top : work.bottom - height - 4);
        QTest::keyClick(Popup(), Qt::Key_Escape);
    }
}

// The row of the selected item becomes the top row unless that would leave empty rows below. With
// 20 items in 4 columns, item 5 is in row 1 and opens there; item 19 is in row 4, but the top row
// stops at 5 - 3 = 2.
TEST_F(ImageCombo, OpeningScrollsSoThatTheVisibleRowsAreFull) {
    combo_->SetDropDownGeometry(4, 3, 40, 40);
    struct Case {
        int count;
        int open;
        int topRow;
        bool barEnabled;
    };
    const Case cases[] = {
        {20, 0, 0, true},   // 5 rows
        {20, 5, 1, true},   //
        {20, 19, 2, true},  // last row: back to a full last page
        {20, 8, 2, true},   //
        {6, 5, 0, false},   // fewer rows than visible: from the top
        {12, 11, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, open on " << c.open);
        combo_->SetItems(c.count);
        OpenOn(c.open);
        EXPECT_EQ(Popup()->GetTopRow(), c.topRow);
        EXPECT_EQ(Popup()->GetHotItem(), c.open);
        EXPECT_EQ(Popup()->GetScrollBar()->isEnabled(), c.barEnabled);
        if (c.barEnabled) {
            // Rows are rounded up before the three visible ones are taken off: (20 + 3) / 4 - 3 =
            // 2. The bar's value is thus the top row itself, not an item index.
            EXPECT_EQ(Popup()->GetScrollBar()->maximum(), (c.count + 3) / 4 - 3);
            EXPECT_EQ(Popup()->GetScrollBar()->value(), c.topRow);
        }
        QTest::keyClick(Popup(), Qt::Key_Escape);
    }
}

// In the open drop-down, keys move the selection and scroll just far enough to show it, but post
// nothing until the pick ends. A page is (3 - 1) x 4 = 8 items, so PageDown takes 1 to 9.
TEST_F(ImageCombo, DropDownKeysBrowseWithoutNotifyingAndScroll) {
    combo_->SetDropDownGeometry(4, 3, 40, 40);
    struct Case {
        int start;
        Qt::Key key;
        int expected;
        int topRow;
    };
    const Case cases[] = {
        {1, Qt::Key_PageDown, 9, 0},  // (rows - 1) x columns
        {9, Qt::Key_PageUp, 1, 0},    // opened with row 2 at the top: scrolls up to row 0
        {2, Qt::Key_PageUp, 0, 0},    // clamped
        {0, Qt::Key_End, 19, 2},      // scrolls down to show the last row
        {19, Qt::Key_Home, 0, 0},     //
        {0, Qt::Key_Left, 0, 0},      // no change: nothing repaints, no scrolling
        {5, Qt::Key_Right, 6, 1},     //
        {19, Qt::Key_Right, 19, 2},   //
        {2, Qt::Key_Up, 0, 0},        // -2 clamped
        {17, Qt::Key_Down, 19, 2},    // 21 clamped
        {3, Qt::Key_Down, 7, 0},      //
        {8, Qt::Key_Up, 4, 1},        // row 1 comes into view
        {5, Qt::Key_A, 5, 1},         // ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " key " << c.key);
        // Opening also fixes the starting top row, which the expected one builds on: item 8 opens
        // with row 2 on top, and Up to item 4 then brings row 1 to the top.
        OpenOn(c.start);
        QTest::keyClick(Popup(), c.key);
        EXPECT_EQ(combo_->GetCurSel(), c.expected);
        EXPECT_EQ(Popup()->GetTopRow(), c.topRow);
        EXPECT_TRUE(Popup()->isVisible());
        EXPECT_EQ(TakeNotifications(), 0);
        // Escape closes without notifying, so the next row starts with a closed drop-down and an
        // empty record.
        QTest::keyClick(Popup(), Qt::Key_Escape);
    }
}

// Return is the one ending here that keeps the browsed item and notifies. The other three go back
// to the item saved on opening and stay silent.
TEST_F(ImageCombo, EndingThePickTable) {
    // Browse from 5 to 11, then end the pick.
    enum End { Return, Escape, ClickElsewhere, LoseFocus };
    struct Case {
        End end;
        int selection;
        int notifications;
    };
    const Case cases[] = {
        {Return, 11, 1},
        {Escape, 5, 0},
        {ClickElsewhere, 5, 0},
        {LoseFocus, 5, 0},
    };
    combo_->SetDropDownGeometry(4, 3, 40, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        OpenOn(5);
        QTest::keyClick(Popup(), Qt::Key_Right);
        EXPECT_EQ(combo_->GetCurSel(), 6);
        QTest::keyClick(Popup(), Qt::Key_Down);
        EXPECT_EQ(combo_->GetCurSel(), 10);
        QTest::keyClick(Popup(), Qt::Key_Right);
        EXPECT_EQ(combo_->GetCurSel(), 11);
        // Browsing must leave the saved selection alone, or a cancel would have nothing to go back
        // to.
        EXPECT_EQ(combo_->GetSavedSel(), 5);
        switch (c.end) {
            case Return:
                QTest::keyClick(Popup(), Qt::Key_Return);
                break;
            case Escape:
                QTest::keyClick(Popup(), Qt::Key_Escape);
                break;
            case ClickElsewhere:
                // Both press and release fall left of the popup, which cancels. A press inside
                // with a release outside is different and keeps the drop-down open, as the mouse
                // test shows.
                QTest::mouseClick(Popup(), Qt::LeftButton, {}, QPoint(-20, 5));
                break;
            case LoseFocus: {
                // The event is sent straight to the popup, so the case does not depend on the
                // window system really moving the focus.
                QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QCoreApplication::sendEvent(Popup(), &focusOut);
                break;
            }
        }
        EXPECT_FALSE(Popup()->isVisible());
        EXPECT_EQ(combo_->GetCurSel(), c.selection);
        EXPECT_EQ(combo_->GetSavedSel(), -1);
        EXPECT_EQ(TakeNotifications(), c.notifications);
    }
}

// Covers picking by click, browsing by drag and scrolling by the bar, in that order on one combo.
// Later steps rely on the earlier ones having closed the drop-down.
TEST_F(ImageCombo, MousePicksInTheDropDown) {
    combo_->SetDropDownGeometry(4, 3, 40, 40);
    // A click on a cell picks it and notifies.
    OpenOn(0);
    // Column 2 of row 1 is item 1 x 4 + 2 = 6, as the top row is 0.
    QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCentre(2, 1));
    EXPECT_FALSE(Popup()->isVisible());
    EXPECT_EQ(combo_->GetCurSel(), 6);
    EXPECT_EQ(TakeNotifications(), 1);

    // A click on a cell after the last item picks the last item.
    combo_->SetItems(6);
    OpenOn(0);
    // The cell stands for index 2 x 4 + 3 = 11, which is limited to 5, the last of six items.
    QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCentre(3, 2));
    EXPECT_EQ(combo_->GetCurSel(), 5);
    EXPECT_EQ(TakeNotifications(), 1);

    // Dragging browses; a release outside leaves the drop-down open, without a notification.
    combo_->SetItems(20);
    OpenOn(0);
    QTest::mousePress(Popup(), Qt::LeftButton, {}, CellCentre(0, 0));
    DragTo(CellCentre(1, 1));
    EXPECT_EQ(combo_->GetCurSel(), 5);
    DragTo(CellCentre(3, 2));
    EXPECT_EQ(combo_->GetCurSel(), 11);
    EXPECT_EQ(TakeNotifications(), 0);
    // The popup is 146 high, so the release at 176 falls in row 3, one past the three visible
    // rows.
    QTest::mouseRelease(Popup(), Qt::LeftButton, {}, QPoint(Popup()->width() / 2, Popup()->height() + 30));
    EXPECT_TRUE(Popup()->isVisible());
    EXPECT_EQ(TakeNotifications(), 0);
    // Below the grid the index runs on past the visible rows: browsing scrolled one row.
    EXPECT_EQ(Popup()->GetTopRow(), 1);
    // The selection the drag left behind was only browsed, so Escape still returns to item 0,
    // saved on opening.
    QTest::keyClick(Popup(), Qt::Key_Escape);
    EXPECT_EQ(combo_->GetCurSel(), 0);
    EXPECT_EQ(TakeNotifications(), 0);

    // The scroll bar moves the rows one at a time.
    OpenOn(0);
    // A page step of the bar is one row, not the three visible ones, so the top row goes from 0 to
    // 1. The maximum is row 2.
    Popup()->GetScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Popup()->GetTopRow(), 1);
    Popup()->GetScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Popup()->GetTopRow(), 2);
    EXPECT_EQ(combo_->GetCurSel(), 0);  // scrolling does not browse
    // With row 2 on top, column 1 of the first visible row is item 2 x 4 + 1 = 9.
    QTest::mouseClick(Popup(), Qt::LeftButton, {}, CellCentre(1, 0));
    EXPECT_EQ(combo_->GetCurSel(), 9);
    EXPECT_EQ(TakeNotifications(), 1);
}

// One press, one drag and one release over two widgets must act as a single pick.
TEST_F(ImageCombo, PressOnTheComboDraggedIntoTheDropDownBrowsesAndTheReleasePicks) {
    combo_->SetDropDownGeometry(4, 3, 40, 40);
    combo_->SetCurSel(0);
    // The press that opens the drop-down is held and dragged into the grid.
    QTest::mousePress(combo_, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(Popup()->isVisible());
    // The popup has had no press of its own at this point, so it must browse on a move that merely
    // reports the left button as held.
    DragTo(CellCentre(2, 1));
    EXPECT_EQ(combo_->GetCurSel(), 6);
    EXPECT_EQ(TakeNotifications(), 0);
    QTest::mouseRelease(Popup(), Qt::LeftButton, {}, CellCentre(2, 1));
    EXPECT_FALSE(Popup()->isVisible());
    EXPECT_EQ(combo_->GetCurSel(), 6);
    EXPECT_EQ(TakeNotifications(), 1);
}

// Calls SelectItem directly to pin its contract. Browsing keeps the saved selection, a final call
// clears it and notifies even if nothing changed, and cancel overrides the index with the saved
// item and never notifies.
TEST_F(ImageCombo, SelectionProtocol) {
    struct Case {
        int saved;
        int index;
        bool isFinal;
        bool cancel;
        int selection;
        int savedAfter;
        int notifications;
    };
    const Case cases[] = {
        {4, 9, false, false, 9, 4, 0},    // browsing
        {4, 9, true, false, 9, -1, 1},    // final
        {4, 3, true, false, 3, -1, 1},    // final, unchanged: notifies
        {4, 99, true, false, 19, -1, 1},  // clamped
        {4, -5, false, false, 0, 4, 0},   //
        {4, 9, true, true, 4, -1, 0},     // cancel: back to the saved one, silently
        {4, 9, false, true, 4, 4, 0},     //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "index " << c.index << " final " << c.isFinal << " cancel " << c.cancel);
        combo_->SetCurSel(3);
        OpenOn(c.saved);
        // Moves the selection away from the saved 4, so that a cancel visibly changes it and the
        // row with index 3 is a true case of an unchanged pick.
        combo_->SetCurSel(3);
        combo_->SelectItem(c.index, c.isFinal, c.cancel);
        EXPECT_EQ(combo_->GetCurSel(), c.selection);
        EXPECT_EQ(combo_->GetSavedSel(), c.savedAfter);
        EXPECT_EQ(TakeNotifications(), c.notifications);
        QTest::keyClick(Popup(), Qt::Key_Escape);
        // Ends a pick the row may have left unfinished: a final selection clears the saved one.
        // The notification it posts is then taken and dropped, so the next row does not count it.
        combo_->SelectItem(0, true, false);
        TakeNotifications();
    }

    struct Clamp {
        int count;
        int index;
        int clamped;
        bool inside;
    };
    // In an empty list -1 is the one index that counts as inside, and 0 is limited to it. In a
    // list of 20, -1 goes to 0 and 20 goes to 19.
    const Clamp clamps[] = {
        {20, 5, 5, true}, {20, -1, 0, false}, {20, 20, 19, false}, {0, 0, -1, false}, {0, -1, -1, true}};
    for (const Clamp& c : clamps) {
        combo_->SetItems(c.count);
        // ClampIndex writes through its argument, so it gets a copy. With false it only reports
        // whether the index is inside; with true it also corrects it, while the result still
        // describes the original index.
        int index = c.index;
        EXPECT_EQ(combo_->ClampIndex(index, false), c.inside);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(combo_->ClampIndex(index, true), c.inside);
        EXPECT_EQ(index, c.clamped);
    }
}

// Samples single pixels around and inside the picture, with and without focus, lock and selection.
// Focus changes the fill colour; lock removes the button and widens the image area.
TEST_F(ImageCombo, PaintsTheSelectedImageInItsArea) {
    const QColor base = combo_->palette().color(QPalette::Base);
    const QColor highlight = combo_->palette().color(QPalette::Highlight);
    // If the palette used one colour for both, the fill checks could not tell focused from
    // unfocused.
    ASSERT_NE(base, highlight);
    const int extent = image_combo::ScrollBarExtent(combo_);
    struct Case {
        bool focused;
        bool locked;
        int selection;
    };
    const Case cases[] = {{false, false, 3}, {true, false, 4}, {false, true, 5}, {true, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "focus " << c.focused << " locked " << c.locked << " sel " << c.selection);
        combo_->SetLocked(c.locked);
        combo_->SetCurSel(c.selection);
        if (c.focused)
            combo_->setFocus();
        else
            before_->setFocus();
        ASSERT_EQ(combo_->hasFocus(), c.focused);
        // Grabbing paints the combo, which also calls DrawOverlay, so overlayRect is up to date
        // only after this line.
        const QImage shot = combo_->grab().toImage();
        const QColor fill = c.focused ? highlight : base;
        // Locked, the image area reaches the right edge: there is no button.
        const int right = combo_->width() - 2 - (c.locked ? 0 : extent);
        const RECT area{6, 6, right - 4, combo_->height() - 6};
        // GetImageRect describes the area beside the button, so it is compared only when the
        // button is there.
        if (!c.locked) {
            const RECT& bound = combo_->GetImageRect();
            EXPECT_TRUE(bound.left == area.left && bound.top == area.top && bound.right == area.right &&
                        bound.bottom == area.bottom);
        }
        const int centreY = (area.top + area.bottom) / 2;
        // Around the picture: the fill; the picture itself fitted (square) in the middle of its area.
        EXPECT_EQ(shot.pixelColor(area.left - 2, centreY), fill);
        EXPECT_EQ(shot.pixelColor(area.left + 1, centreY), fill);
        const int areaWidth = area.right - area.left;
        const int areaHeight = area.bottom - area.top;
        // The square picture is as wide as the area is high, 24 pixels. With a button of 16, say,
        // the area runs from 6 to 98, so the picture starts at 6 + (92 - 24) / 2 = 40.
        const int pictureLeft = area.left + (areaWidth - areaHeight) / 2;
        if (c.selection >= 0) {
            EXPECT_EQ(shot.pixel(pictureLeft + 1, centreY), Rgb(ItemColor(c.selection)));
            EXPECT_EQ(shot.pixel(pictureLeft + areaHeight - 2, area.top + 1), Rgb(ItemColor(c.selection)));
            EXPECT_EQ(shot.pixelColor(pictureLeft - 2, centreY), fill);
            EXPECT_EQ(combo_->overlayRect.left, area.left);
            EXPECT_EQ(combo_->overlayRect.top, area.top);
            EXPECT_EQ(combo_->overlayRect.bottom, area.bottom);
        } else {
            EXPECT_EQ(shot.pixelColor(pictureLeft + 1, centreY), fill);
            EXPECT_EQ(combo_->overlayRect.left, 2);  // no picture: the unshrunk area
            EXPECT_EQ(combo_->overlayRect.top, 2);
        }
        // The middle of the strip where the button is drawn. Locked, this strip must show the
        // plain fill instead.
        const int buttonX = combo_->width() - 2 - extent / 2;
        EXPECT_EQ(combo_->overlayRect.right, c.selection >= 0 ? right - 4 : right);
        if (c.locked) {
            EXPECT_EQ(shot.pixelColor(buttonX, 4), fill);
        } else {
            EXPECT_NE(shot.pixelColor(buttonX, 4), fill);
        }
    }
}

TEST_F(ImageCombo, DropDownCellsShowItemsSelectionAndEmptyBackground) {
    combo_->SetItems(6);
    // If the drop-down asked for a picture past the six items, it would get a wrapped one and
    // paint it: cell 7 would show the colour of item 1 instead of the background.
    combo_->answersPastTheEnd = true;
    combo_->SetDropDownGeometry(4, 3, 40, 20);
    OpenOn(2);
    const QColor base = combo_->palette().color(QPalette::Base);
    const QColor highlight = combo_->palette().color(QPalette::Highlight);
    const QImage shot = Popup()->grab().toImage();
    // Equal widths mean one image pixel per widget pixel, so the coordinates below can be used on
    // the grab unchanged.
    ASSERT_EQ(shot.width(), Popup()->width());
    const int cellWidth = Popup()->GetCellWidth();
    const int cellHeight = Popup()->GetCellHeight();
    // Six items fill two of the three rows, so the top row is 0 and a cell's number is also its
    // item index. Cells 6 to 11 must stay empty.
    for (int index = 0; index < 12; ++index) {
        SCOPED_TRACE(index);
        const int left = 1 + (index % 4) * cellWidth;
        const int top = 1 + (index / 4) * cellHeight;
        const QPoint centre(left + cellWidth / 2, top + cellHeight / 2);
        // Image 20 x 20 fitted into 40 x 20: 20 x 20 in the middle.
        if (index < 6) {
            const QColor frame = index == 2 ? highlight : base;
            EXPECT_EQ(shot.pixelColor(left + 1, top + 1), frame);
            // The picture starts 10 pixels into the 40 pixel image area, so offset 9 is the last
            // column of frame colour before it.
            EXPECT_EQ(shot.pixelColor(left + 4 + 9, centre.y()), frame);  // the image area beside the picture
            EXPECT_EQ(shot.pixel(centre), Rgb(ItemColor(index)));
            // The first and last pixel of the picture, which together fix its position and its 20
            // by 20 size.
            EXPECT_EQ(shot.pixel(left + 4 + 10, top + 4), Rgb(ItemColor(index)));
            EXPECT_EQ(shot.pixel(left + 4 + 29, top + 4 + 19), Rgb(ItemColor(index)));
        } else {
            for (const QPoint& p :
                 {QPoint(left + 1, top + 1), centre, QPoint(left + cellWidth - 1, top + cellHeight - 1)})
                EXPECT_EQ(shot.pixelColor(p), base);
        }
    }
}

TEST_F(ImageCombo, CellSizesAndNames) {
    // Lives on the stack though it becomes a child of the dialog. It is destroyed at the end of
    // the test, before TearDown, and Qt then takes it off the dialog's children, so it is not
    // deleted twice.
    ListCombo named;
    named.SetItems(3, true);
    auto* placeholder = new QWidget(dialog_.get());
    placeholder->setGeometry(10, 120, 120, 36);
    SetDlgCtrlID(placeholder, 1301);
    ASSERT_TRUE(named.SubclassDlgItem(1301, dialog_.get()));
    const int textHeight = named.GetTextHeight();
    // The text height depends on the font, so only a plausible range is checked and the measured
    // value is used below.
    EXPECT_GT(textHeight, 4);
    EXPECT_LT(textHeight, 40);
    struct Case {
        ListCombo* combo;
        int columns, rows, imageWidth, imageHeight;
        int cellWidth, cellHeight;
    };
    // A cell is the image plus 8 each way, so 30 x 20 gives 38 x 28. Item names add a strip of the
    // text height plus 4 below.
    const Case cases[] = {
        {combo_, 5, 2, 30, 20, 38, 28},
        {&named, 3, 1, 30, 20, 38, 28 + textHeight + 4},
    };
    for (const Case& c : cases) {
        c.combo->SetDropDownGeometry(c.columns, c.rows, c.imageWidth, c.imageHeight);
        C_ImageListWnd* popup = c.combo->GetDropDown();
        EXPECT_EQ(popup->GetCellWidth(), c.cellWidth);
        EXPECT_EQ(popup->GetCellHeight(), c.cellHeight);
        const RECT size = popup->GetWindowSize();
        EXPECT_EQ(size.right, 2 + image_combo::ScrollBarExtent(c.combo) + c.columns * c.cellWidth);
        EXPECT_EQ(size.bottom, 2 + c.rows * c.cellHeight);
    }
    // The name is drawn in text colours in the strip under the picture, none over the picture.
    named.SetCurSel(1);
    QTest::mouseClick(&named, Qt::LeftButton, {}, QPoint(5, 5));
    C_ImageListWnd* popup = named.GetDropDown();
    ASSERT_TRUE(popup->isVisible());
    const QImage shot = popup->grab().toImage();
    const QColor base = named.palette().color(QPalette::Base);
    const QColor highlight = named.palette().color(QPalette::Highlight);
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const QColor fill = index == 1 ? highlight : base;
        const int left = 1 + index * 38;
        // The strip begins after the border of 1, the padding of 4 and the 20 pixel image, so at
        // 25.
        const int stripTop = 1 + 4 + 20;
        // Counts pixels that differ from the fill instead of looking for one text colour, because
        // smoothed glyphs blend the two. A handful is enough to show that a name was drawn.
        int inked = 0;
        for (int y = stripTop; y < stripTop + textHeight + 4; ++y)
            for (int x = left + 4; x < left + 34; ++x)
                inked += shot.pixelColor(x, y) != fill;
        EXPECT_GT(inked, 5);
        // The picture's centre must keep its pure colour, which text spilling over it would spoil.
        EXPECT_EQ(shot.pixel(left + 19, 1 + 4 + 10), Rgb(ItemColor(index)));
    }
    // TearDown hides only the fixture combo's drop-down, so this one is hidden here before its
    // combo goes out of scope.
    popup->hide();
}

}  // namespace

}  // namespace image_combo_box_test
