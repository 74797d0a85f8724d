/*
 * Exercises the number edits and the spin-slider inside small dialogs built from plain Qt widgets
 * that stand for a dialog template. The edits replace a template control and are checked for
 * formatting, clamping and the correction made when focus leaves them. The spin-slider takes over
 * the place of a button, uses the tab stop before it as its buddy and adds arrows, a track and a
 * pop-up. User steps on these parts notify the dialog, whose answer decides what happens to the
 * value, whereas setting the value from code does not ask. The fixture records these notifications
 * and the pop-up states sent to the frame, so tests clear the records before the step they
 * examine.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/System.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/Window.h"

namespace numeric_controls_test {

namespace {

constexpr int kEditId = 1001;
constexpr int kSliderId = 1002;
constexpr int kOtherId = 1003;

// Drops the alpha byte, so colours can be compared as plain 0xRRGGBB numbers.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// A dialog of template controls: an edit, the spin-slider's template and another edit.
struct TemplateDialog {
    // With a parent, the parent deletes the dialog and owned stays empty; without one, owned holds
    // it. The member owned must stay declared before dialog, because members are initialised in
    // that order and dialog reads owned.
    explicit TemplateDialog(QWidget* parent = nullptr)
        : owned(parent ? nullptr : std::make_unique<QWidget>()),
          dialog(parent ? new QWidget(parent) : owned.get()) {
        dialog->resize(300, 120);
        // The order of creation is the tab order: edit, slider, other. The spin-slider looks
        // backwards along it for its buddy, so moving these blocks changes what it attaches to.
        auto* edit = new QLineEdit(dialog);
        SetDlgCtrlID(edit, kEditId);
        edit->setGeometry(10, 20, 100, 22);
        auto* slider = new QPushButton(dialog);
        SetDlgCtrlID(slider, kSliderId);
        slider->setGeometry(112, 20, 16, 22);
        auto* other = new QLineEdit(dialog);
        SetDlgCtrlID(other, kOtherId);
        other->setGeometry(10, 60, 100, 22);
    }
    std::unique_ptr<QWidget> owned;  // the dialog, when no parent owns it
    QWidget* dialog;
};

// Edits -------------------------------------------------------------------------

class NumericEdits : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        holder_ = std::make_unique<TemplateDialog>();
        dialog_ = holder_->dialog;
    }
    // Focus into the control, then Tab away: the focus loss corrects the text.
    void TypeAndLeave(QLineEdit* edit, const QString& text) {
        dialog_->show();
        dialog_->activateWindow();
        // Keyboard focus is only given in an active window, so the checks on hasFocus() depend on
        // this wait. A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        // Clearing goes through the edit itself, so an empty text in a case really leaves the
        // field empty when Tab is pressed.
        edit->del();
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_FALSE(edit->hasFocus());
    }
    std::unique_ptr<TemplateDialog> holder_;
    QWidget* dialog_ = nullptr;
};

TEST_F(NumericEdits, BindingTakesTheTemplatesPlaceIdTextAndTabOrder) {
    SetWindowText(FindDlgItem(dialog_, kEditId), "17");
    QWidget* before = FindDlgItem(dialog_, kEditId);
    const QRect geometry = before->geometry();
    // The dialog becomes the parent of the new edit and deletes it, so a raw new is right here.
    // The unbound edit below finds no control to replace and gets no parent, so a unique_ptr keeps
    // it.
    auto* edit = new C_IntEdit;
    ASSERT_TRUE(ReplaceDlgItem(dialog_, kEditId, edit));
    EXPECT_EQ(FindDlgItem(dialog_, kEditId), edit);
    EXPECT_EQ(edit->parentWidget(), dialog_);
    EXPECT_EQ(edit->geometry(), geometry);
    EXPECT_EQ(edit->text(), "17");
    EXPECT_EQ(edit->nextInFocusChain(), FindDlgItem(dialog_, kSliderId));
    EXPECT_TRUE(ReplaceDlgItem(dialog_, kEditId, edit));  // already there
    auto unbound = std::make_unique<C_IntEdit>();
    EXPECT_FALSE(ReplaceDlgItem(dialog_, 4242, unbound.get()));
}

// Trailing zeros and a bare point are dropped first, so 7.0 shows as 7. Values above 1 are then
// cut to width characters, plus one if there are decimals: width 3 leaves 1234 of 12345.5 with one
// decimal, but 123 of 123456 with none. The cut is by characters, so it can remove whole digits or
// leave a point at the end.
TEST_F(NumericEdits, FloatEditFormatsAndCutsOnlyAboveOne) {
    struct Case {
        int width, decimals;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {10, 2, 12.5, "12.5"},
        {10, 2, 7.0, "7"},
        {10, 2, 1234567890.12, "1234567890."},  // cut behind the eleventh character
        {3, 1, 12345.5, "1234"},
        {3, 0, 123456.0, "123"},
        {2, 2, -12345.5, "-12345.5"},  // at or below 1: never cut
        {1, 1, 1.0, "1"},
    };
    auto* edit = new C_FloatEdit;
    ASSERT_TRUE(ReplaceDlgItem(dialog_, kEditId, edit));
    // Wide enough that clamping does not touch the values, which leaves formatting as the only
    // thing tested.
    edit->SetRange(-1e12, 1e12);
    for (const Case& c : cases) {
        edit->SetFormat(c.width, c.decimals);
        edit->SetText(c.value);
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.value;
    }
    // The width is at least 1 and the decimals lie between 0 and the width kept. So 0 and 2 become
    // 1 and 1, because the width is raised first and then limits the decimals.
    struct Format {
        int width, decimals, keptWidth, keptDecimals;
    };
    for (const Format f :
         {Format{0, 2, 1, 1}, Format{-5, -1, 1, 0}, Format{4, 9, 4, 4}, Format{6, 3, 6, 3}}) {
        edit->SetFormat(f.width, f.decimals);
        EXPECT_EQ(edit->GetFormatWidth(), f.keptWidth);
        EXPECT_EQ(edit->GetFormatDecimals(), f.keptDecimals);
    }
    edit->SetRange(5.0, 2.0);  // minimum lowered to the maximum
    EXPECT_EQ(edit->GetMinimum(), 2.0);
    edit->SetFormat(10, 2);
    // The range is now 2 to 2, so 7.25 is clamped to 2 before it is shown.
    edit->SetValue(7.25);
    EXPECT_EQ(edit->text(), "2");
}

// The float edit rewrites its text from the clamped number. The integer edit rewrites only when
// the number is out of range or the text is empty: abc reads as 0, so it stays for 0 to 100 but
// turns into 5 for 5 to 10. An empty text becomes the minimum, which is why -20 to -10 gives -20.
TEST_F(NumericEdits, FocusLossCorrectsTheText) {
    struct Case {
        const char* kind;
        int minimum, maximum;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"float", 0, 100, "250", "100"},
        {"float", 0, 100, "abc", "0"},
        {"float", 5, 10, "-3", "5"},
        {"float", 0, 100, "12.50", "12.5"},
        {"int", 0, 100, "250", "100"},
        {"int", 0, 100, "", "0"},
        {"int", 0, 100, "42abc", "42abc"},  // its number is in range: kept as typed
        {"int", 0, 100, "abc", "abc"},
        {"int", 5, 10, "abc", "5"},
        {"int", 0, 100, "-7", "0"},
        {"int", -20, -10, "", "-20"},
        {"hex", 0, 0, "ff8", "#FF3456"},  // missing pairs from the
                                          // stored colour
        {"hex", 0, 0, "#00ff00", "#00FF00"},
    };
    for (const Case& c : cases) {
        // Each case replaces the template edit, so each needs a new dialog. The plain pointer must
        // be renewed with it, as the assignment destroys the previous dialog.
        holder_ = std::make_unique<TemplateDialog>();
        dialog_ = holder_->dialog;
        QLineEdit* edit = nullptr;
        if (std::string(c.kind) == "float") {
            auto* e = new C_FloatEdit;
            e->SetRange(c.minimum, c.maximum);
            edit = e;
        } else if (std::string(c.kind) == "int") {
            auto* e = new C_IntEdit;
            e->SetRange(c.minimum, c.maximum);
            edit = e;
        } else {
            auto* e = new C_HexColorEdit;
            // The stored colour fills what the text lacks. Typing ff8 gives one whole pair, FF;
            // the single 8 is dropped, and 34 and 56 come from here.
            e->SetColor(RGB(0x12, 0x34, 0x56));
            EXPECT_EQ(e->text(), "#123456");
            edit = e;
        }
        ASSERT_TRUE(ReplaceDlgItem(dialog_, kEditId, edit));
        TypeAndLeave(edit, c.typed);
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.kind << " " << c.typed;
        if (auto* hex = dynamic_cast<C_HexColorEdit*>(edit)) {
            // After the correction the text and the stored colour must say the same.
            EXPECT_EQ(hex->ParseText(), hex->GetColor());
        }
    }
}

TEST_F(NumericEdits, WindowIntegers) {
    auto* edit = new C_IntEdit;
    ASSERT_TRUE(ReplaceDlgItem(dialog_, kEditId, edit));
    edit->SetRange(0, 100);
    SetWindowInt(edit, 250);  // validated
    EXPECT_EQ(edit->text(), "100");
    QWidget* plain = FindDlgItem(dialog_, kOtherId);
    SetWindowInt(plain, 250);  // not an integer edit: as given
    EXPECT_EQ(GetWindowText(plain), "250");
    SetWindowText(plain, "  -42x");
    // Leading blanks are skipped and reading stops at the first character that is no digit, so the
    // x does no harm.
    EXPECT_EQ(GetWindowInt(plain), -42);
    EXPECT_EQ(GetDlgItemInt(dialog_, kOtherId), -42);
    // An id without a control reads as 0, which a caller cannot tell from a real zero.
    EXPECT_EQ(GetDlgItemInt(dialog_, 4242), 0);
}

// Spin-slider -------------------------------------------------------------------

class SpinSlider : public ::testing::Test {
protected:
    // How the test dialog replies to a step: Apply sets the new value and returns 0, Ignore
    // returns 0 without doing anything, and Refuse returns 1.
    enum class Answer { Apply, Ignore, Refuse };

    void SetUp() override {
        TestApp();
        frame_ = std::make_unique<QMainWindow>();
        // The frame is passed as parent, so it deletes the dialog and the holder does not.
        holder_ = std::make_unique<TemplateDialog>(frame_.get());
        dialog_ = holder_->dialog;
        frame_->setCentralWidget(dialog_);
        frame_->move(40, 40);
        edit_ = new C_IntEdit;
        // The integer edit must be in place before the next step, because attaching looks for the
        // tab stop before the button and resizes it.
        ASSERT_TRUE(ReplaceDlgItem(dialog_, kEditId, edit_));
        control_ = new C_SpinSliderCtrl;
        ASSERT_TRUE(control_->SubclassDlgItem(kSliderId, dialog_));
        SetMessageHandler(dialog_, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> LRESULT {
            auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
            // Stores a copy before the answer is worked out, so the tests see the position and
            // step as they were sent, and do not depend on the pointer after the call.
            notes_.push_back(*nm);
            EXPECT_EQ(nm->hdr.code, UDN_DELTAPOS);
            if (answer_ == Answer::Refuse)
                return 1;
            if (answer_ == Answer::Apply)
                OnSpinSliderDeltaPos(nm, true);
            return 0;
        });
        // Collects the pop-up's reports in order; one opening and closing gives 0, 1.
        SetMessageHandler(frame_.get(), UM_POPUP_SLIDER_STATE, [this](WPARAM state, LPARAM) -> LRESULT {
            states_.push_back(static_cast<int>(state));
            return 0;
        });
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void TearDown() override {
        // Closing here sends the last state while the fixture is whole. The recording vectors are
        // declared last and so destroyed before the frame whose handler writes to them.
        if (control_->GetPopup())
            control_->GetPopup()->Close();
    }
    void Drop() {
        // The click lands 3 pixels above the bottom. The control is 26 high and the arrows fill
        // the upper 19, so row 23 is in the strip that opens the pop-up.
        QTest::mouseClick(control_, Qt::LeftButton, {},
                          QPoint(control_->width() / 2, control_->height() - 3));
    }

    std::unique_ptr<QMainWindow> frame_;
    std::unique_ptr<TemplateDialog> holder_;
    QWidget* dialog_ = nullptr;
    C_IntEdit* edit_ = nullptr;
    C_SpinSliderCtrl* control_ = nullptr;
    Answer answer_ = Answer::Apply;
    std::vector<NMUPDOWN> notes_;
    std::vector<int> states_;
};

TEST_F(SpinSlider, AttachingSharesTheBuddysPlace) {
    struct Case {
        int templateWidth;
        int ownWidth;
    };
    // The control keeps its template width up to 50. At 16 wide, the buddy shrinks from 100 to 84
    // and loses 2 pixels of height, the control stands at x 94, and the track is 110 - 16 - 11 =
    // 83 wide. Its top row, 39, is also the buddy's last row.
    for (const Case c : {Case{16, 16}, Case{120, 50}}) {
        TemplateDialog made;
        FindDlgItem(made.dialog, kSliderId)->resize(c.templateWidth, 22);
        auto* control = new C_SpinSliderCtrl;
        ASSERT_TRUE(control->SubclassDlgItem(kSliderId, made.dialog));
        EXPECT_FALSE(control->SubclassDlgItem(kSliderId, made.dialog));  // once only
        EXPECT_EQ(control->GetBuddyId(), kEditId);
        // Buddy (10, 20) to (110, 42).
        EXPECT_EQ(FindDlgItem(made.dialog, kEditId)->geometry(), QRect(10, 20, 100 - c.ownWidth, 20));
        EXPECT_EQ(control->geometry(), QRect(110 - c.ownWidth, 19, c.ownWidth, 26));
        auto* track = FindDlgItem<C_SpinSliderTrack>(made.dialog, IDC_SPIN_SLIDER_TRACK);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->geometry(), QRect(11, 39, 110 - c.ownWidth - 11, 5));
        auto* spin = FindDlgItem<CSpinButtonCtrl>(control, IDC_SPIN_SLIDER_SPIN);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->geometry(), QRect(0, 0, c.ownWidth, 19));
        EXPECT_EQ(control->GetPopup()->isVisible(), false);
    }
}

TEST_F(SpinSlider, WithoutATabStopBeforeItNothingIsMade) {
    QWidget dialog;
    auto* first = new QPushButton(&dialog);
    SetDlgCtrlID(first, kSliderId);
    // Without a focus policy this button is no tab stop, so the search for a buddy has to pass
    // over it.
    first->setFocusPolicy(Qt::NoFocus);
    auto* edit = new QLineEdit(&dialog);
    SetDlgCtrlID(edit, kEditId);
    auto* control = new C_SpinSliderCtrl(&dialog);
    SetDlgCtrlID(control, kOtherId);  // bound by plain subclassing: attaches on first use
    // Asking does not attach; the first operation on the value does, here SetRange.
    EXPECT_FALSE(control->IsAttached());
    control->SetRange(0, 10);
    EXPECT_TRUE(control->IsAttached());
    EXPECT_EQ(control->GetBuddyId(), kEditId);  // the edit stands before it in the chain

    // A dialog with no other tab stop (the search wraps around the chain).
    QWidget bare;
    auto* label = new QLabel("x", &bare);
    SetDlgCtrlID(label, kEditId);
    auto* placeholder = new QPushButton(&bare);
    SetDlgCtrlID(placeholder, kSliderId);
    auto* lone = new C_SpinSliderCtrl;
    ASSERT_TRUE(lone->SubclassDlgItem(kSliderId, &bare));
    // Attached does not mean complete: with no tab stop found the buddy id is 0 and popup, spin
    // and track are missing, so callers must test these pointers. Range and value still work.
    EXPECT_TRUE(lone->IsAttached());
    EXPECT_EQ(lone->GetBuddyId(), 0);
    EXPECT_EQ(lone->GetPopup(), nullptr);
    EXPECT_EQ(lone->GetSpin(), nullptr);
    EXPECT_EQ(FindDlgItem(&bare, IDC_SPIN_SLIDER_TRACK), nullptr);
    lone->SetRange(0, 10);
    // SetPos returns the value held before the call, here the initial 0.
    EXPECT_EQ(lone->SetPos(5), 0);
    EXPECT_EQ(lone->GetPos(), 5);
    lone->DropDown();  // no popup to open
    EXPECT_FALSE(lone->IsPressed());
}

TEST_F(SpinSlider, ValueOperationsKeepEveryPartInStep) {
    // The third argument links the buddy: the edit takes over the range and knows its spin-slider,
    // so a typed number reaches the control.
    control_->SetRange(0, 200, true);
    EXPECT_EQ(edit_->GetMaximum(), 200);
    EXPECT_EQ(edit_->GetSpinSlider(), control_);
    EXPECT_EQ(control_->SetPos(150), 0);
    EXPECT_EQ(edit_->text(), "150");
    EXPECT_EQ(control_->GetPopup()->GetPos(), 150);
    EXPECT_EQ(control_->GetSpin()->GetPos32(), 150);
    EXPECT_EQ(control_->GetTrack()->GetValue(), 150);
    EXPECT_EQ(control_->SetPos(999), 150);  // outside: not taken, the buddy shows the value
    EXPECT_EQ(control_->GetPos(), 150);
    // A shrinking range pulls the value along, from 150 to 100, whereas a position outside the
    // range is refused and leaves it unchanged.
    control_->SetRange(0, 100);  // the value follows the range
    EXPECT_EQ(control_->GetPos(), 100);
    EXPECT_EQ(edit_->text(), "100");
    EXPECT_TRUE(notes_.empty());  // none of these asks the dialog

    // Typed into the linked buddy: the control follows once the edit is left,
    // and Tab goes on to the dialog's next control, past the spin-slider.
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    edit_->setFocus();
    edit_->selectAll();
    QTest::keyClicks(edit_, "35");
    QTest::keyClick(edit_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), FindDlgItem(dialog_, kOtherId));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit_);  // the spin's arrows are no tab stops
    EXPECT_EQ(control_->GetPos(), 35);
    EXPECT_EQ(control_->GetTrack()->GetValue(), 35);
    EXPECT_EQ(control_->GetSpin()->GetPos32(), 35);
}

TEST_F(SpinSlider, ArrowStepsAskTheDialogWhoseAnswerDecides) {
    struct Case {
        Answer answer;
        int start, expectedValue;
        const char* buddy;
    };
    const Case cases[] = {
        {Answer::Apply, 40, 41, "41"},
        {Answer::Ignore, 40, 40, "40"},  // answered 0 without applying: the value stays
        {Answer::Refuse, 40, 41, "41"},  // non-zero: the popup applies it
    };
    control_->SetRange(0, 100);
    for (const Case& c : cases) {
        // The start value is set from code and the records are cleared, so the single notification
        // counted below comes from the click.
        answer_ = Answer::Apply;
        control_->SetPos(c.start);
        notes_.clear();
        answer_ = c.answer;
        QTest::mouseClick(control_->GetSpin()->UpButton(), Qt::LeftButton);
        ASSERT_EQ(notes_.size(), 1u);
        EXPECT_EQ(notes_[0].hdr.hwndFrom, control_);
        EXPECT_EQ(notes_[0].hdr.idFrom, kSliderId);
        // The notification comes before the change: it carries the old position and the step, 40
        // and 1, and the new value would be 41.
        EXPECT_EQ(notes_[0].iPos, c.start);
        EXPECT_EQ(notes_[0].iDelta, 1);
        EXPECT_EQ(control_->GetPos(), c.expectedValue);
        EXPECT_EQ(edit_->text().toStdString(), c.buddy);
        EXPECT_EQ(control_->GetTrack()->GetValue(), c.expectedValue);
    }
    answer_ = Answer::Apply;
    control_->SetPos(100);
    notes_.clear();
    QTest::mouseClick(control_->GetSpin()->UpButton(), Qt::LeftButton);
    EXPECT_TRUE(notes_.empty());  // at the top: no change, no notification
    // A hand-made step from 100 by 5 would reach 105, past the top of the range, so the buddy
    // keeps 100.
    NMUPDOWN nm{{control_, kSliderId, UDN_DELTAPOS}, 100, 5};
    OnSpinSliderDeltaPos(&nm, false);
    EXPECT_EQ(edit_->text(), "100");
    EXPECT_EQ(GetSpinBuddyId(&nm), kEditId);
    // The sender here is the edit and not a spin-slider, so there is no buddy to name and the
    // result is 0.
    NMUPDOWN foreign{{edit_, kEditId, UDN_DELTAPOS}, 0, 1};
    EXPECT_EQ(GetSpinBuddyId(&foreign), 0);
}

TEST_F(SpinSlider, TrackDragsMapThePointToTheRange) {
    control_->SetRange(0, 99);
    C_SpinSliderTrack* track = control_->GetTrack();
    const int w = track->width();  // 83 with a 16-pixel control
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(w / 2, 2));
    ASSERT_EQ(notes_.size(), 1u);
    // The range 0 to 99 has 100 values spread over the width. With w = 83 the press is at 41, and
    // 41 / 83 * 100 = 49.4 is cut to 49.
    EXPECT_EQ(control_->GetPos(), static_cast<int>(static_cast<double>(w / 2) / w * 100));
    // Pressing the track moves the focus to the buddy. This can only be seen while a window of the
    // application has the focus, so the check passes if none has.
    EXPECT_TRUE(edit_->hasFocus() || !QApplication::focusWindow());
    // The drag goes on outside the track, and a point past its right end gives the maximum.
    QTest::mouseMove(track, QPoint(w + 40, 2));
    EXPECT_EQ(control_->GetPos(), 99);  // clamped
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(w + 40, 2));
    notes_.clear();
    QTest::mouseMove(track, QPoint(1, 2));
    EXPECT_TRUE(notes_.empty());  // released: moves do nothing

    // The track is placed in the dialog and not inside the control, so Qt does not pass these
    // states on; the control has to do so itself.
    control_->setEnabled(false);
    EXPECT_FALSE(track->isEnabled());
    control_->setEnabled(true);
    control_->hide();
    EXPECT_TRUE(track->isHidden());
    control_->show();
    EXPECT_FALSE(track->isHidden());
}

TEST_F(SpinSlider, PopupWidthAndPlacement) {
    struct Case {
        int minimum, maximum, width;
    };
    // The width is maximum - minimum + 28, held between 120 and 512. So 0 to 255 gives 283, 0 to
    // 92 gives exactly 120, 0 to 91 would give 119 and is raised, and 0 to 1000 is cut to 512. A
    // reversed range gets the smallest width.
    const Case cases[] = {{0, 255, 283}, {0, 50, 120},  {0, 1000, 512}, {0, 91, 120},
                          {0, 92, 120},  {0, 100, 128}, {10, 5, 120}};
    for (const Case& c : cases) {
        control_->SetRange(c.minimum, c.maximum);
        states_.clear();
        Drop();
        C_PopupSlider* popup = control_->GetPopup();
        ASSERT_TRUE(popup->isVisible()) << c.maximum;
        EXPECT_TRUE(control_->IsPressed());
        EXPECT_EQ(popup->width(), c.width) << c.maximum;
        EXPECT_EQ(popup->height(), 18);
        const QPoint buddy = edit_->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(popup->pos(), QPoint(buddy.x(), buddy.y() + edit_->height() + 1));
        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FALSE(control_->IsPressed());
        EXPECT_EQ(states_, (std::vector<int>{0, 1}));
    }

    // Near the screen's edges.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    control_->SetRange(0, 255);
    struct Place {
        QPoint frameAt;
        bool above, pinnedRight;
    };
    for (const Place p :
         {Place{{40, screenHeight - 60}, true, false}, Place{{screenWidth - 120, 40}, false, true}}) {
        frame_->move(p.frameAt);
        // The move must have taken effect before the buddy's screen position is used, both by the
        // pop-up and by the expected values.
        QApplication::processEvents();
        Drop();
        C_PopupSlider* popup = control_->GetPopup();
        const QPoint buddy = edit_->mapToGlobal(QPoint(0, 0));
        // Placed above, the pop-up is 18 high with one free row, hence 19. Below, it starts one
        // row under the buddy.
        EXPECT_EQ(popup->y(), p.above ? buddy.y() - 19 : buddy.y() + edit_->height() + 1);
        // At the right edge the 283 pixels do not fit from the buddy's left side, so the pop-up is
        // shifted left until one column stays free.
        EXPECT_EQ(popup->x(), p.pinnedRight ? screenWidth - 283 - 1 : buddy.x());
        QTest::keyClick(popup, Qt::Key_Escape);
    }
}

TEST_F(SpinSlider, PopupKeysPageAndStep) {
    struct Case {
        int minimum, maximum, start;
        Qt::Key key;
        int expected;
    };
    // A page is a tenth of the range in whole numbers: 10 for 0 to 100, but 0 for 0 to 5, where
    // paging does nothing. Page Up lowers the value, as the Up and Left keys do. A step past the
    // end stops there, so 5 becomes 0, and a letter changes nothing.
    const Case cases[] = {
        {0, 100, 50, Qt::Key_PageUp, 40}, {0, 100, 50, Qt::Key_PageDown, 60}, {0, 5, 3, Qt::Key_PageUp, 3},
        {0, 100, 50, Qt::Key_End, 100},   {0, 100, 50, Qt::Key_Home, 0},      {0, 100, 50, Qt::Key_Left, 49},
        {0, 100, 50, Qt::Key_Up, 49},     {0, 100, 50, Qt::Key_Right, 51},    {0, 100, 50, Qt::Key_Down, 51},
        {0, 100, 5, Qt::Key_PageUp, 0},   {0, 100, 50, Qt::Key_A, 50},
    };
    for (const Case& c : cases) {
        control_->SetRange(c.minimum, c.maximum);
        control_->SetPos(c.start);
        Drop();
        C_PopupSlider* popup = control_->GetPopup();
        ASSERT_TRUE(popup->IsOpen());
        QTest::keyClick(popup, c.key);
        EXPECT_EQ(control_->GetPos(), c.expected) << c.key << " " << c.maximum;
        EXPECT_EQ(edit_->text().toInt(), c.expected);
        EXPECT_TRUE(popup->IsOpen());
        // Tab closes the pop-up, while the keys in the table leave it open.
        QTest::keyClick(popup, Qt::Key_Tab);
        EXPECT_FALSE(popup->IsOpen());
    }
}

TEST_F(SpinSlider, PopupDragThenThreeSecondsCloseIt) {
    control_->SetRange(0, 255);
    control_->SetPos(10);
    Drop();
    C_PopupSlider* popup = control_->GetPopup();
    ASSERT_TRUE(popup->IsOpen());
    // Client x = widget x - 1; XToValue(x) = 256 * (x - 8) / (W - 15), W = 281.
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(1 + 8 + 133, 9));
    // The pop-up is 283 wide with a border of 1 on both sides, so W is 281 and W - 15 is 266. The
    // press at 133 from the start of the track gives 128.
    EXPECT_EQ(control_->GetPos(), 256 * 133 / 266);
    QTest::mouseMove(popup, QPoint(1 + 8 + 200, 9));
    EXPECT_EQ(control_->GetPos(), 256 * 200 / 266);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(1 + 8 + 200, 9));
    EXPECT_FALSE(popup->IsDragging());
    // Whole-number division loses a pixel on the way back: 200 gives the value 192, and 192 * 266
    // / 256 = 199, so the thumb is at 207 and not at 208.
    EXPECT_EQ(popup->ValueToX(control_->GetPos()), 8 + control_->GetPos() * 266 / 256);
    // The time runs from the release. After 2.5 seconds the pop-up must still be there, and the
    // next 1.5 leave room around the three-second mark.
    QTest::qWait(2500);
    EXPECT_TRUE(popup->IsOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!popup->IsOpen(), 1500);
    EXPECT_EQ(edit_->text().toInt(), 256 * 200 / 266);
    EXPECT_EQ(states_, (std::vector<int>{0, 1}));
}

TEST_F(SpinSlider, PopupStateGoesToTheFrameAroundTheDialog) {
    struct Case {
        const char* name;
        bool inFrame;
        bool marked;
    };
    // A main window counts as a frame by itself, while a plain widget must be marked with
    // SetFrameWindow. With neither, the pop-up opens all the same and reports to nobody.
    for (const Case c : {Case{"main window", true, false}, Case{"palette frame", true, true},
                         Case{"no frame", false, false}}) {
        std::unique_ptr<QWidget> outer;
        if (c.marked) {
            outer = std::make_unique<QWidget>();
            SetFrameWindow(outer.get());
        } else if (c.inFrame) {
            outer = std::make_unique<QMainWindow>();
        }
        std::vector<int> got;
        TemplateDialog made(outer.get());
        auto* control = new C_SpinSliderCtrl;
        ASSERT_TRUE(control->SubclassDlgItem(kSliderId, made.dialog));
        control->SetRange(0, 10);
        if (outer) {
            EXPECT_EQ(GetParentFrame(made.dialog), outer.get()) << c.name;
            SetMessageHandler(outer.get(), UM_POPUP_SLIDER_STATE, [&](WPARAM w, LPARAM l) -> LRESULT {
                EXPECT_EQ(l, 0);
                got.push_back(static_cast<int>(w));
                return 0;
            });
        } else {
            EXPECT_EQ(GetParentFrame(made.dialog), nullptr);
        }
        // Without an outer widget the dialog has no parent and is itself the window to show.
        QWidget* top = outer ? outer.get() : made.dialog;
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        control->DropDown();
        EXPECT_TRUE(control->GetPopup()->IsOpen()) << c.name;
        control->GetPopup()->Close();
        EXPECT_EQ(got, c.inFrame ? (std::vector<int>{0, 1}) : std::vector<int>{}) << c.name;
    }
}

TEST_F(SpinSlider, PixelsOfTheControlTrackAndPopup) {
    control_->SetRange(0, 99);
    control_->SetPos(50);
    QApplication::processEvents();
    // Track: black up to (50 / 100) x w, white after.
    C_SpinSliderTrack* track = control_->GetTrack();
    const int w = track->width();
    // With 100 values and a width of 83, 50 / 100 * 83 = 41.5 is cut to 41: columns 0 to 40 are
    // black and 41 is the first white one.
    const int f = static_cast<int>(50.0 / 100 * w);
    QImage strip = track->grab().toImage();
    EXPECT_EQ(At(strip, 0, 2), 0u);
    EXPECT_EQ(At(strip, f - 1, 2), 0u);
    EXPECT_EQ(At(strip, f, 2), 0xFFFFFFu);
    EXPECT_EQ(At(strip, w - 1, 4), 0xFFFFFFu);
    control_->SetPos(0);
    strip = track->grab().toImage();
    EXPECT_EQ(At(strip, 0, 2), 0u);  // at least one pixel
    EXPECT_EQ(At(strip, 1, 2), 0xFFFFFFu);

    // Control: the slider sign in the free bottom strip, one pixel lower while pressed.
    auto signAt = [&](int p) {
        const QImage face = control_->grab().toImage();
        // The sign is placed from the bottom and the middle of the control. At 16 by 26 with p =
        // 0, y is 21 and c is 7; p = 1 adds one to both, so the pressed sign also moves right.
        const int y = control_->height() + p - 5;
        const int c = control_->width() / 2 + p - 1;
        EXPECT_EQ(At(face, c, y + 1), 0u) << p;
        EXPECT_EQ(At(face, 2 + p + 1, y), 0u) << p;
        EXPECT_EQ(At(face, c + 1, y + 2), 0u) << p;
        EXPECT_NE(At(face, c + 2, y + 1), 0u) << p;
    };
    signAt(0);
    Drop();
    signAt(1);

    // Popup: the track lines at client rows 5 and 6 and the grey thumb under them.
    C_PopupSlider* popup = control_->GetPopup();
    control_->SetPos(50);
    const QImage shown = popup->grab().toImage();
    // ValueToX counts from inside the border, so 1 is added to get the column in the grabbed
    // image. The same holds for the rows and columns written as 1 + n below.
    const int x = popup->ValueToX(50) + 1;
    EXPECT_EQ(At(shown, 0, 0), 0u);  // border
    EXPECT_EQ(At(shown, 1 + 20, 1 + 5), 0u);
    EXPECT_EQ(At(shown, 1 + 20, 1 + 6), 0u);
    EXPECT_EQ(At(shown, x, 1 + 10), 0xC0C0C0u);
    // Twelve columns further right the thumb has ended, so its grey must be gone.
    EXPECT_NE(At(shown, x + 12, 1 + 10), 0xC0C0C0u);
}

}  // namespace

}  // namespace numeric_controls_test
