/*
 * Drives two slider controls through real widgets and checks their values, pixels and parent
 * messages. Each fixture builds a dialog with plain template controls, installs a handler that
 * records what the slider sends, then binds the slider over its template by id, so the templates
 * must exist before SubclassDlgItem runs. Mouse and key events go in through QTest; results are
 * read back from the slider, the linked edit, the recorded messages and a grabbed image. The
 * expected x positions rest on a margin of 8 pixels at both ends, so a value range spreads over
 * the width minus 16.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "common/ui/MultiThumbSlider.h"
#include "common/ui/ThumbSlider.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kSliderId = 1500;
constexpr int kEditId = 1501;

// Masks off the alpha byte, as Pixel does, so that background and image colours compare equal to
// each other and to plain literals such as 0xFF0000.
QRgb Face(const QWidget* widget) {
    return widget->palette().color(QPalette::Button).rgb() & 0xFFFFFF;
}

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// A dialog with template controls: a button before, the slider's button, an
// edit and a button after, in that tab order.
class TemplateDialog : public ::testing::Test {
protected:
    // The handler is installed before a slider is bound, so messages sent during binding or set-up
    // would be recorded too. Tests that count messages therefore clear scrolls_ first or start
    // from a fixture that sent none.
    void SetUp() override {
        TestApp();
        dialog_ = std::make_unique<QDialog>();
        dialog_->resize(400, 120);
        before_ = new QPushButton("before", dialog_.get());
        auto* sliderTemplate = new QPushButton("slider", dialog_.get());
        SetDlgCtrlID(sliderTemplate, kSliderId);
        // The width of 216 leaves 200 pixels of travel, so over 0..100 one value step is two
        // pixels: value 50 stands at x = 108.
        sliderTemplate->setGeometry(10, 20, 216, 16);
        auto* editTemplate = new QLineEdit(dialog_.get());
        SetDlgCtrlID(editTemplate, kEditId);
        editTemplate->setGeometry(240, 20, 50, 20);
        editTemplate->setText("7");
        after_ = new QPushButton("after", dialog_.get());
        QWidget::setTabOrder(before_, sliderTemplate);
        QWidget::setTabOrder(sliderTemplate, editTemplate);
        QWidget::setTabOrder(editTemplate, after_);
        // The low word of w is the scroll code and the high word the position. The cast to short
        // restores the sign: a position of -25 travels as 0xFFE7 and would otherwise be read as
        // 65511.
        SetMessageHandler(dialog_.get(), WM_HSCROLL, [this](WPARAM w, LPARAM l) {
            scrolls_.push_back({static_cast<int>(LOWORD(static_cast<DWORD>(w))),
                                static_cast<int>(static_cast<short>(HIWORD(static_cast<DWORD>(w)))), l});
            return 0;
        });
    }
    struct Scroll {
        int code;
        int pos;
        LPARAM from;
    };
    std::unique_ptr<QDialog> dialog_;
    // The dialog is the Qt parent of both buttons and deletes them, so these pointers are valid
    // for as long as dialog_ is.
    QPushButton* before_ = nullptr;
    QPushButton* after_ = nullptr;
    std::vector<Scroll> scrolls_;
};

// Binding puts the new control in the template's place, and the tab chain is checked after both
// steps because replacing the edit must also relink the slider that precedes it.
TEST_F(TemplateDialog, BindingTakesTheTemplatesPlaceIdAndTabOrder) {
    // Created without a parent; a successful SubclassDlgItem makes the dialog its parent and
    // thereby its owner.
    auto* slider = new C_ThumbSlider;
    ASSERT_TRUE(slider->SubclassDlgItem(kSliderId, dialog_.get()));
    EXPECT_EQ(FindDlgItem(dialog_.get(), kSliderId), slider);
    EXPECT_EQ(slider->parentWidget(), dialog_.get());
    EXPECT_EQ(slider->geometry(), QRect(10, 20, 216, 16));
    EXPECT_EQ(dialog_->findChildren<QPushButton*>().size(), 2);  // the template is gone
    EXPECT_EQ(before_->nextInFocusChain(), slider);
    EXPECT_EQ(slider->nextInFocusChain(), FindDlgItem(dialog_.get(), kEditId));
    auto* edit = new C_SliderIntEdit;
    ASSERT_TRUE(edit->SubclassDlgItem(kEditId, dialog_.get()));
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(slider->nextInFocusChain(), edit);
    EXPECT_EQ(edit->nextInFocusChain(), after_);

    // No control has the id 4321, so binding fails and must leave the control without a parent.
    C_ThumbSlider stray;
    EXPECT_FALSE(stray.SubclassDlgItem(4321, dialog_.get()));
    EXPECT_EQ(stray.parentWidget(), nullptr);
    EXPECT_TRUE(ReplaceDlgItem(dialog_.get(), kSliderId, slider));  // already bound: kept as it is
}

class ThumbSliderTest : public TemplateDialog {
protected:
    // The base set-up has to run first because it creates the templates that are bound here. A
    // failed ASSERT in SetUp makes gtest skip the test body, so tests can use slider_ and edit_
    // without checking them.
    void SetUp() override {
        TemplateDialog::SetUp();
        slider_ = new C_ThumbSlider;
        ASSERT_TRUE(slider_->SubclassDlgItem(kSliderId, dialog_.get()));
        edit_ = new C_SliderIntEdit;
        ASSERT_TRUE(edit_->SubclassDlgItem(kEditId, dialog_.get()));
        // The link is made in both directions: the slider writes its value into the edit, and
        // typing in the edit moves the slider.
        slider_->SetLinkedEdit(edit_);
        edit_->SetSlider(slider_);
        dialog_->show();
        QApplication::setActiveWindow(dialog_.get());  // focus changes need an active window
    }
    C_ThumbSlider* slider_ = nullptr;
    C_SliderIntEdit* edit_ = nullptr;
};

TEST_F(ThumbSliderTest, TrackStripTicksAndThumb) {
    struct Case {
        int width;
        std::vector<int> ticks;
    };
    // At width 216 the ticks are exactly 50 pixels apart. At 103 the travel is 87, which four does
    // not divide, so the expected gaps are 22, 22, 22 and 21, with the last tick still at the end
    // of the travel.
    const Case cases[] = {{216, {8, 58, 108, 158, 208}}, {103, {8, 30, 52, 74, 95}}};
    for (const Case& c : cases) {
        slider_->resize(c.width, 16);
        slider_->SetRange(0, 100);
        // RGB keeps red in the low byte while QRgb keeps it in bits 16 to 23, so the 0xFF0000
        // expected below also proves that the colour's channels are converted for painting.
        slider_->SetThumbColor(RGB(255, 0, 0));
        slider_->SetPos(30);
        const QImage image = slider_->grab().toImage();
        const QRgb face = Face(slider_);
        for (const int x : c.ticks)
            EXPECT_EQ(Pixel(image, x, 3), 0u) << c.width << " tick at " << x;
        // Halfway between two ticks, row 3 must show the background. The thumb also covers part of
        // this row, but the sampled points miss it: at width 216 it stands at 68 and the nearest
        // points are 33 and 83.
        for (size_t i = 0; i + 1 < c.ticks.size(); ++i)
            EXPECT_EQ(Pixel(image, (c.ticks[i] + c.ticks[i + 1]) / 2, 3), face)
                << c.width << " between ticks";
        EXPECT_EQ(Pixel(image, 4, 1), face);
        EXPECT_EQ(Pixel(image, c.width / 3, 1), 0u) << "track";
        EXPECT_EQ(Pixel(image, c.width - 4, 1), face);
        // The thumb at 30%: red inside its outline.
        const int t = 30 * (c.width - 16) / 100 + 8;
        EXPECT_EQ(Pixel(image, t, 9), 0xFF0000u) << c.width;
        EXPECT_EQ(Pixel(image, t, 11), 0u) << c.width;
        EXPECT_EQ(Pixel(image, t + 6, 9), face);
        EXPECT_EQ(Pixel(image, t, 13), face);
    }
    slider_->resize(216, 16);
    // A range of zero length would divide by zero in the usual mapping, so both directions need a
    // fixed answer: 5 maps to x = 8, and x = 150 maps back to 5.
    slider_->SetRange(5, 5);  // equal ends: the thumb stands at the left end
    slider_->SetPos(5);
    EXPECT_EQ(slider_->ValueToX(5), 8);
    EXPECT_EQ(slider_->XToValue(150), 5);
    EXPECT_EQ(Pixel(slider_->grab().toImage(), 8, 9), 0xFF0000u);
}

TEST_F(ThumbSliderTest, ClicksAndDragsSetTheValueUnderThePoint) {
    struct Case {
        int minimum, maximum, x, value;
    };
    // The value is (x - 8) * range / 200 with the fraction dropped, plus the minimum. So x = 9
    // gives 0.5 and reads 0, x = 10 gives 1, and x = 108 over 0..255 gives 127.5 and reads 127.
    // Points in the margins, such as 0 and 215, are held to the ends.
    const Case cases[] = {
        {0, 100, 108, 50}, {0, 100, 0, 0},  {0, 100, 208, 100}, {0, 100, 215, 100},
        {0, 100, 9, 0},    {0, 100, 10, 1}, {-50, 50, 58, -25}, {0, 255, 108, 127},
    };
    for (const Case& c : cases) {
        slider_->SetRange(c.minimum, c.maximum);
        // A click on the present value sends nothing, so the start must differ from the expected
        // value for the single message below to appear.
        slider_->SetPos(c.value == c.minimum ? c.maximum : c.minimum);  // somewhere else
        scrolls_.clear();
        QTest::mouseClick(slider_, Qt::LeftButton, {}, QPoint(c.x, 8));
        EXPECT_EQ(slider_->GetPos(), c.value) << c.minimum << ".." << c.maximum << " x " << c.x;
        ASSERT_EQ(scrolls_.size(), 1u) << c.x;
        EXPECT_EQ(scrolls_[0].code, static_cast<int>(SB_THUMBPOSITION));
        EXPECT_EQ(scrolls_[0].pos, c.value);
        EXPECT_EQ(scrolls_[0].from, reinterpret_cast<LPARAM>(slider_));
        EXPECT_EQ(edit_->text(), QString::number(c.value));
    }

    slider_->SetRange(100, 0);  // a reversed range reads the track backwards
    EXPECT_EQ(slider_->XToValue(8), 100);
    // 150 of the 200 pixels are behind this point, so the value is 100 - 75 = 25.
    EXPECT_EQ(slider_->XToValue(158), 25);
    EXPECT_EQ(slider_->XToValue(300), 0);

    slider_->SetRange(0, 100);
    slider_->SetPos(0);
    scrolls_.clear();
    // The press itself already moves the thumb, to (58 - 8) / 2 = 25, and sends the first message.
    // The move to 400 is outside the control, is held to 100 and sends the second; the release
    // adds none because the value is unchanged.
    QTest::mousePress(slider_, Qt::LeftButton, {}, QPoint(58, 8));
    QTest::mouseMove(slider_, QPoint(59, 8));  // still 25: nothing sent
    QTest::mouseMove(slider_, QPoint(400, 8));
    QTest::mouseRelease(slider_, Qt::LeftButton, {}, QPoint(400, 8));
    QTest::mouseMove(slider_, QPoint(108, 8));  // after the release: ignored
    ASSERT_EQ(scrolls_.size(), 2u);
    EXPECT_EQ(scrolls_[0].pos, 25);
    EXPECT_EQ(scrolls_[1].pos, 100);
    EXPECT_EQ(slider_->GetPos(), 100);
    QTest::mouseClick(slider_, Qt::LeftButton, {}, QPoint(208, 8));  // the same value: silent
    EXPECT_EQ(scrolls_.size(), 2u);
}

TEST_F(ThumbSliderTest, TypedValuesMoveTheThumbAndAreCorrectedOnFocusLoss) {
    struct Case {
        const char* typed;
        int value;
        const char* shownAfterFocusLoss;
    };
    // Text is read as a leading integer and then held to the range: "42x" gives 42, "abc" gives 0,
    // and "-7" gives 0 after limiting.
    const Case cases[] = {
        {"250", 100, "100"}, {"-7", 0, "0"}, {"42x", 42, "42"}, {"abc", 0, "0"}, {"37", 37, "37"}};
    for (const Case& c : cases) {
        slider_->SetRange(0, 100);
        // None of the cases ends at 60, so each must move the thumb and send at least one message.
        slider_->SetPos(60);
        edit_->setFocus();
        // With the old text selected, the first key replaces it; otherwise the digits would join
        // the "60" that SetPos put there.
        edit_->selectAll();
        scrolls_.clear();
        QTest::keyClicks(edit_, c.typed);
        EXPECT_EQ(slider_->GetPos(), c.value) << c.typed;
        ASSERT_FALSE(scrolls_.empty());
        // Several messages may arrive while typing, since "250" passes through 2 and 25, so the
        // last one is compared.
        EXPECT_EQ(scrolls_.back().pos, c.value) << c.typed;
        EXPECT_EQ(edit_->text(), QString(c.typed));  // left as typed while editing
        after_->setFocus();
        EXPECT_EQ(edit_->text(), QString(c.shownAfterFocusLoss)) << c.typed;
    }
}

// Covers three setters: SetPos updates the edit but sends nothing, SetPosNotify sends but leaves
// the edit alone, and SetPosUpdateAll does both.
TEST_F(ThumbSliderTest, SettersClampAndOnlyTheNotifyingOnesSend) {
    slider_->SetRange(10, 20);
    slider_->SetPos(50);
    EXPECT_EQ(slider_->GetPos(), 20);
    EXPECT_EQ(edit_->text(), "20");
    EXPECT_TRUE(scrolls_.empty());
    slider_->SetPosNotify(3);
    EXPECT_EQ(slider_->GetPos(), 10);
    EXPECT_EQ(edit_->text(), "20");  // the edit is not told
    ASSERT_EQ(scrolls_.size(), 1u);
    EXPECT_EQ(scrolls_[0].pos, 10);
    slider_->SetPosUpdateAll(15);
    EXPECT_EQ(edit_->text(), "15");
    ASSERT_EQ(scrolls_.size(), 2u);
    EXPECT_EQ(scrolls_[1].pos, 15);
    slider_->SetRange(0, 5);  // the value stays until it is set again
    EXPECT_EQ(slider_->GetPos(), 15);
}

// ---------------------------------------------------------------------------

constexpr int kMultiId = 1600;

// A 271-pixel slider over 0..255: the thumb of value v stands at x = v + 8.
class MultiThumbSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        dialog_ = std::make_unique<QDialog>();
        auto* templateButton = new QPushButton(dialog_.get());
        SetDlgCtrlID(templateButton, kMultiId);
        templateButton->setGeometry(5, 5, 271, 14);
        slider_ = new C_MultiThumbSlider;
        ASSERT_TRUE(slider_->SubclassDlgItem(kMultiId, dialog_.get()));
        // w is 0 for a step during a drag and 1 for the release; l is the control's id, not its
        // address as in the WM_HSCROLL handler above.
        SetMessageHandler(dialog_.get(), UM_LEVELS_SLIDER_CHANGED, [this](WPARAM w, LPARAM l) {
            notes_.push_back({static_cast<int>(w), l});
            return 0;
        });
        dialog_->show();
    }
    // The ASSERT returns from this helper alone, so after a failure the calling test goes on with
    // the old thumbs.
    void Levels(int left, double mid, int right) {
        ASSERT_TRUE(slider_->SetThumbs(3, left, right, &mid, 0, 255, UM_LEVELS_SLIDER_CHANGED));
    }
    std::vector<int> Positions() const {
        std::vector<int> p;
        for (int i = 0; i < slider_->GetThumbCount(); ++i)
            p.push_back(slider_->GetThumbPos(i));
        return p;
    }
    // Lets queued notices reach the handler first, then hands them over and leaves notes_ empty,
    // so successive calls report separate actions.
    std::vector<std::pair<int, LPARAM>> Notes() {
        QCoreApplication::processEvents();
        return std::exchange(notes_, {});
    }
    // The press already moves the picked thumb to fromX, so fromX should be the thumb's own place
    // unless that first step is wanted.
    void Drag(int fromX, int toX) {
        QTest::mousePress(slider_, Qt::LeftButton, {}, QPoint(fromX, 6));
        QTest::mouseMove(slider_, QPoint(toX, 6));
        QTest::mouseRelease(slider_, Qt::LeftButton, {}, QPoint(toX, 6));
    }
    std::unique_ptr<QDialog> dialog_;
    C_MultiThumbSlider* slider_ = nullptr;
    std::vector<std::pair<int, LPARAM>> notes_;
};

TEST_F(MultiThumbSliderTest, DraggedEndsCarryTheMidpointAndKeepTheGaps) {
    Levels(0, 0.5, 255);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 127, 255}));
    Drag(8, 108);  // the left end to 100
    EXPECT_EQ(Positions(), (std::vector<int>{100, 177, 255}));
    // Three thumbs need two steps between the ends, so the right end asked to go to 101 stops at
    // 102 and leaves 101 for the midpoint.
    Drag(263, 109);  // the right end to 101: it stops two steps past the left end
    EXPECT_EQ(Positions(), (std::vector<int>{100, 101, 102}));
    int left = 0, right = 0;
    double mid = 0;
    slider_->GetThumbs(left, right, &mid);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 102);
    EXPECT_DOUBLE_EQ(mid, 0.5);  // an end's move keeps the inner fraction

    Levels(0, 0.5, 200);
    // The press at 135 is 27 pixels from the midpoint at 108 and 73 from the right end at 208, so
    // the nearer midpoint is taken. Its release at 50 makes the fraction 50 / 200 = 0.25.
    Drag(135, 58);  // the midpoint to 50 changes its fraction
    slider_->GetThumbs(left, right, &mid);
    EXPECT_DOUBLE_EQ(mid, 0.25);
    Drag(208, 108);  // then the right end to 100 carries it along at a quarter
    EXPECT_EQ(Positions(), (std::vector<int>{0, 25, 100}));
}

TEST_F(MultiThumbSliderTest, MoveThumbHoldsLimitsAndNeighbours) {
    struct Case {
        int lower, upper;
        std::vector<int> start;  // ends, inner thumbs at the fractions of these positions
        int index, value;
        bool moved;
        std::vector<int> after;
    };
    // MoveThumb returns false when the value, once limited, equals the present one. An end keeps
    // one step for each thumb between it and the other end: with four thumbs from 10, the last
    // cannot go below 13, and the inner ones follow at 11 and 12.
    const Case cases[] = {
        {0, 255, {0, 100, 255}, 1, 0, true, {0, 1, 255}},        // onto the left neighbour
        {0, 255, {0, 100, 255}, 1, 255, true, {0, 254, 255}},    // onto the right neighbour
        {0, 255, {0, 100, 255}, 1, 100, false, {0, 100, 255}},   // no change
        {0, 255, {0, 100, 255}, 0, -40, false, {0, 100, 255}},   // held to the lower limit
        {0, 255, {0, 100, 255}, 2, 300, false, {0, 100, 255}},   // held to the upper limit
        {0, 255, {0, 100, 255}, 0, 255, true, {253, 253, 255}},  // the end keeps its gap; the inner
                                                                 // thumb is held by the end's old place
        {0, 255, {0, 100, 255}, 3, 10, false, {0, 100, 255}},    // no such thumb
        {0, 255, {0, 100, 255}, -1, 10, false, {0, 100, 255}},
        {0, 255, {10, 20, 30, 40}, 3, 0, true, {10, 11, 12, 13}},
        {0, 255, {0, 255}, 0, 255, true, {254, 255}},
        {255, 0, {255, 100, 0}, 1, 255, true, {255, 254, 0}},  // reversed limits
        {255, 0, {255, 100, 0}, 1, 0, true, {255, 1, 0}},
    };
    for (const Case& c : cases) {
        const int count = static_cast<int>(c.start.size());
        std::vector<double> inner;
        // Turns a position into a fraction, for example (20 - 10) / 30. The small addition keeps
        // rounding in the division from landing just below the intended position, which truncation
        // would then show one step lower.
        for (int i = 1; i + 1 < count; ++i)
            inner.push_back(double(c.start[i] - c.start[0]) / (c.start.back() - c.start[0]) + 1e-9);
        ASSERT_TRUE(slider_->SetThumbs(count, c.start.front(), c.start.back(), inner.data(), c.lower, c.upper,
                                       UM_LEVELS_SLIDER_CHANGED));
        ASSERT_EQ(Positions(), c.start);
        EXPECT_EQ(slider_->MoveThumb(c.index, c.value), c.moved) << c.index << " to " << c.value;
        EXPECT_EQ(Positions(), c.after) << c.index << " to " << c.value;
    }
    EXPECT_TRUE(Notes().empty());  // only the mouse notifies
}

TEST_F(MultiThumbSliderTest, SetThumbsRefusesFewerThanTwoAndMoveThumbsReports) {
    Levels(10, 0.5, 30);
    const double none = 0.5;
    // Refused calls must leave the earlier thumbs standing, which the positions 10, 20, 30
    // confirm. A null fraction array is refused for three thumbs, but two thumbs have no inner one
    // and may pass null.
    EXPECT_FALSE(slider_->SetThumbs(1, 0, 0, &none, 0, 255, 0));
    EXPECT_FALSE(slider_->SetThumbs(0, 0, 0, nullptr, 0, 255, 0));
    EXPECT_FALSE(slider_->SetThumbs(3, 0, 9, nullptr, 0, 255, 0));
    EXPECT_EQ(Positions(), (std::vector<int>{10, 20, 30}));

    const double quarter = 0.25;
    EXPECT_TRUE(slider_->MoveThumbs(0, 200, &quarter));
    EXPECT_EQ(Positions(), (std::vector<int>{0, 50, 200}));
    // Repeating the same values moves nothing and so returns false, like the call without
    // fractions for the inner thumb.
    EXPECT_FALSE(slider_->MoveThumbs(0, 200, &quarter));
    EXPECT_FALSE(slider_->MoveThumbs(0, 200, nullptr));
    EXPECT_TRUE(Notes().empty());

    // Before SetThumbs there are no thumbs: GetThumbs leaves its outputs untouched, so left keeps
    // its -1, and moves report false.
    C_MultiThumbSlider empty;
    int left = -1, right = -1;
    empty.GetThumbs(left, right, nullptr);
    EXPECT_EQ(left, -1);
    EXPECT_FALSE(empty.MoveThumb(0, 5));
    EXPECT_FALSE(empty.MoveThumbs(0, 5, nullptr));
}

TEST_F(MultiThumbSliderTest, NotificationsForStepsAndRelease) {
    Levels(0, 0.5, 255);
    // The midpoint 127 stands at x = 135, so this press changes nothing and sends no step notice.
    // The move to 140 sends one, its repetition none, and the release sends the closing 1.
    QTest::mousePress(slider_, Qt::LeftButton, {}, QPoint(135, 6));  // the midpoint, already there
    QTest::mouseMove(slider_, QPoint(140, 6));
    QTest::mouseMove(slider_, QPoint(140, 6));
    QTest::mouseRelease(slider_, Qt::LeftButton, {}, QPoint(140, 6));
    const std::vector<std::pair<int, LPARAM>> drag{{0, kMultiId}, {1, kMultiId}};
    EXPECT_EQ(Notes(), drag);

    // A release is reported even when the thumb never moved.
    QTest::mouseClick(slider_, Qt::LeftButton, {}, QPoint(8, 6));  // the left end stays at 0
    const std::vector<std::pair<int, LPARAM>> release{{1, kMultiId}};
    EXPECT_EQ(Notes(), release);

    ASSERT_TRUE(slider_->SetThumbs(2, 0, 255, nullptr, 0, 255, 0));
    Drag(8, 100);
    EXPECT_EQ(slider_->GetThumbPos(0), 92);
    EXPECT_TRUE(Notes().empty());  // no message configured
}

TEST_F(MultiThumbSliderTest, TiesGoToTheLaterThumbAndEqualLimitsStackAtTheLeft) {
    const double inner[] = {0.5, 0.5};
    ASSERT_TRUE(slider_->SetThumbs(4, 7, 7, inner, 7, 7, UM_LEVELS_SLIDER_CHANGED));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slider_->ValueToX(slider_->GetThumbPos(i)), 8);
    // All four thumbs share x = 8, and the hit goes to the last one, which is also the one painted
    // on top.
    EXPECT_EQ(slider_->HitThumb(8), 3);
    EXPECT_EQ(slider_->XToValue(200), 7);
    slider_->SetColor(RGB(90, 90, 90));
    const QImage image = slider_->grab().toImage();
    EXPECT_EQ(Pixel(image, 8, 9), 0x5A5A5Au);  // the last thumb lies on top
    EXPECT_EQ(Pixel(image, 40, 9), Face(slider_));
}

// Thumb colours run from black to the set colour in even steps by index; of three thumbs the
// middle one has half of each channel, (100, 50, 25).
TEST_F(MultiThumbSliderTest, PixelsOfTrackTicksAndGradedThumbs) {
    const double inner = 0.5;
    ASSERT_TRUE(slider_->SetThumbs(3, 20, 220, &inner, 0, 255, UM_LEVELS_SLIDER_CHANGED));
    slider_->SetColor(RGB(200, 100, 50));
    // At height 7 the thumbs shrink to fit; at 14 they have their full height.
    for (const int height : {14, 7}) {
        slider_->resize(271, height);  // a new size drops the cached buffer
        const QImage image = slider_->grab().toImage();
        const QRgb face = Face(slider_);
        for (const int x : {8, 71, 135, 198, 263})
            EXPECT_EQ(Pixel(image, x, 3), 0u) << "tick at " << x;
        EXPECT_EQ(Pixel(image, 100, 3), face);
        EXPECT_EQ(Pixel(image, 50, 1), 0u);
        EXPECT_EQ(Pixel(image, 265, 1), face);
        const int y = height < 8 ? 5 : 9;              // thumbs are height - 4 tall in a low control
        EXPECT_EQ(Pixel(image, 28, y), 0u) << height;  // thumb 0: black
        EXPECT_EQ(Pixel(image, 128, y), qRgb(100, 50, 25) & 0xFFFFFFu);   // halfway
        EXPECT_EQ(Pixel(image, 228, y), qRgb(200, 100, 50) & 0xFFFFFFu);  // the full colour
        EXPECT_EQ(Pixel(image, 78, y), face);
        // The row of the thumb's lower outline: 3 + 8 = 11 at height 14 and 3 + 3 = 6 at height 7.
        // The latter is the control's last row, so there is no row below it to sample.
        const int base = 3 + (height < 8 ? height - 4 : 8);
        EXPECT_EQ(Pixel(image, 228, base), 0u);
        if (base + 1 < height) {
            EXPECT_EQ(Pixel(image, 228, base + 1), face);
        }
    }
}

}  // namespace
