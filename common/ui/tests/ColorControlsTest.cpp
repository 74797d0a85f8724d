/*
 * Drives the colour swatch, colour button, angle picker and colour dialog helper with simulated
 * mouse and key input. The fixture supplies a service double and a parent dialog whose message
 * handlers record what the controls send. Bind puts the control under test into that dialog. A
 * colour dialog blocks the call that opens it, so the test arms a timer first, and the timer's
 * action works the dialog from inside its event loop. Drawing is checked by grabbing the widget
 * and comparing single pixels with palette roles or known colours.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "common/ui/AngleButton.h"
#include "common/ui/ColorButton.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/ControlServices.h"
#include "common/ui/WindowHelpers.h"
#include "common/ui/tests/ControlServicesDouble.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace color_controls_test {

namespace {

QRgb Role(const QWidget* widget, QPalette::ColorRole role) {
    // The alpha byte is masked off here and in the next two helpers, so that their results compare
    // equal on colour alone.
    return widget->palette().color(role).rgb() & 0xFFFFFF;
}

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

QRgb AsRgb(COLORREF c) {
    // A COLORREF has red in its lowest byte and a QRgb has blue there, so the channels are
    // repacked: RGB(0, 160, 80) becomes 0x00A050.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

// Runs the action on the colour dialog as soon as it is open (modal, so the
// action has to close it).
void WhenColorDialogOpens(std::function<void(QColorDialog*)> action) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the action, which may process events and would otherwise let the
            // timer fire again. deleteLater is used because the timer is still emitting its
            // signal.
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start(5);
}

void ClickOk(QColorDialog* dialog) {
    // This needs Qt's own dialog, whose button box is a child widget that findChild can reach.
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

void PressEscape(QColorDialog* dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
}

class ColorControls : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The colour dialog keeps its custom colours in Qt's own settings file.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(env_.Dir("qt-settings").string()));
        frame_ = std::make_unique<ControlServicesDouble>();
        frame_->foreground = RGB(0, 0, 0);
        frame_->background = RGB(255, 255, 255);
        dialog_ = std::make_unique<QDialog>();
        dialog_->resize(300, 200);
        // The handlers only record; the tests compare the recorded values afterwards.
        SetMessageHandler(dialog_.get(), UM_COLOR_SWATCH_CHANGED, [this](WPARAM w, LPARAM l) {
            swatchChanges_.push_back({static_cast<int>(w), static_cast<int>(l)});
            return 0;
        });
        SetMessageHandler(dialog_.get(), WM_COMMAND, [this](WPARAM w, LPARAM l) {
            commands_.push_back({static_cast<int>(w), l});
            return 0;
        });
    }
    // Members are destroyed in reverse order of declaration, so without this reset the double
    // would outlive the dialog. Here it goes first, while the dialog and its controls still exist.
    void TearDown() override { frame_.reset(); }

    // A template control at the id, then the control put in its place.
    template <class Control>
    Control* Bind(int id, const QRect& geometry) {
        // The placeholder supplies the id and the geometry that the tests rely on: the recorded
        // messages are checked against the id, and the mouse points and pixels against the size.
        auto* templateControl = new QPushButton(dialog_.get());
        SetDlgCtrlID(templateControl, id);
        templateControl->setGeometry(geometry);
        auto* control = new Control;
        EXPECT_TRUE(control->SubclassDlgItem(id, dialog_.get()));
        dialog_->show();
        return control;
    }
    std::vector<std::pair<int, int>> SwatchChanges() {
        // Events are processed first so that a notification that was posted, not sent, is counted
        // too. The exchange empties the list, so each call returns only what came since the last
        // one.
        QCoreApplication::processEvents();
        return std::exchange(swatchChanges_, {});
    }

    TestEnv env_;
    std::unique_ptr<ControlServicesDouble> frame_;
    std::unique_ptr<QDialog> dialog_;
    std::vector<std::pair<int, int>> swatchChanges_;
    // The lParam keeps its full width here because it is compared with the button's pointer.
    std::vector<std::pair<int, LPARAM>> commands_;
};

// The rows depend on their order, as each starts from the colour the row before left: Cancel keeps
// RGB(10, 20, 30), the first OK replaces it, and the second OK offers the colour already set.
TEST_F(ColorControls, SwatchTakesTheConfirmedColourAndTellsItsParent) {
    auto* swatch = Bind<C_ColorSwatchCtrl>(1400, QRect(10, 10, 30, 20));
    EXPECT_EQ(swatch->GetColor(), 0xFFFFFFu);
    swatch->SetColorValue(RGB(10, 20, 30));
    struct Case {
        bool confirm;
        COLORREF offered;
        COLORREF after;
    };
    const Case cases[] = {
        {false, RGB(200, 0, 0), RGB(10, 20, 30)},
        {true, RGB(0, 128, 255), RGB(0, 128, 255)},
        {true, RGB(0, 128, 255), RGB(0, 128, 255)},  // the same colour again is still news
    };
    for (const Case& c : cases) {
        QColor shown;
        // Capturing by reference works because the lambda runs inside the mouseClick below, while
        // shown and c still exist.
        WhenColorDialogOpens([&](QColorDialog* dialog) {
            shown = dialog->currentColor();
            dialog->setCurrentColor(QColor(AsRgb(c.offered)));
            c.confirm ? ClickOk(dialog) : PressEscape(dialog);
        });
        const COLORREF before = swatch->GetColor();
        QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(shown.rgb() & 0xFFFFFF, AsRgb(before));  // opened on the swatch's colour
        EXPECT_EQ(swatch->GetColor(), c.after) << c.confirm;
        // OK must bring exactly one message, with the control's id and 0, and Cancel none.
        const std::vector<std::pair<int, int>> expected =
            c.confirm ? std::vector<std::pair<int, int>>{{1400, 0}} : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(SwatchChanges(), expected) << c.confirm;
        EXPECT_EQ(Pixel(swatch->grab().toImage(), 15, 10), AsRgb(c.after));
    }
    ASSERT_EQ(frame_->parents.size(), 3u);
    EXPECT_EQ(frame_->parents[0], swatch);

    QTest::mouseClick(swatch, Qt::RightButton, {}, QPoint(5, 5));  // only the left button picks
    // The double is uninstalled but not destroyed, so its list can still show that neither this
    // click nor the right click asked for a dialog.
    SetControlServices(nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));  // no frame: no dialog
    EXPECT_EQ(frame_->parents.size(), 3u);
    EXPECT_TRUE(SwatchChanges().empty());
}

TEST_F(ColorControls, SwatchPixelsRaisedEdgeAndColourInside) {
    // The control is 20 by 12, so (19, 11) is its last pixel. The raised edge is one pixel wide,
    // and the colour must fill from (1, 1) to (18, 10).
    auto* swatch = Bind<C_ColorSwatchCtrl>(1401, QRect(0, 0, 20, 12));
    swatch->SetColor(RGB(0, 160, 80));
    const QImage image = swatch->grab().toImage();
    EXPECT_EQ(Pixel(image, 0, 0), Role(swatch, QPalette::Light));
    EXPECT_EQ(Pixel(image, 10, 0), Role(swatch, QPalette::Light));
    EXPECT_EQ(Pixel(image, 19, 11), Role(swatch, QPalette::Shadow));
    EXPECT_EQ(Pixel(image, 19, 5), Role(swatch, QPalette::Shadow));
    for (const QPoint p : {QPoint(1, 1), QPoint(10, 6), QPoint(18, 10)})
        EXPECT_EQ(Pixel(image, p.x(), p.y()), 0x00A050u) << p.x() << "," << p.y();
    EXPECT_EQ(swatch->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(swatch->cursor().pixmap().isNull());
}

TEST_F(ColorControls, PickColorDialogCarriesTheCustomColoursBothWays) {
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(i, 2 * i, 3 * i);
    for (const bool confirm : {true, false}) {
        COLORREF color = RGB(1, 2, 3);
        QColor seenCustom;
        WhenColorDialogOpens([&](QColorDialog* dialog) {
            // Entry 7 was loaded as RGB(7, 14, 21); reading it while the dialog is open shows that
            // the caller's array went in before the dialog ran.
            seenCustom = QColorDialog::customColor(7);
            QColorDialog::setCustomColor(5, QColor(9, 8, 7));  // the user adds a custom colour
            dialog->setCurrentColor(QColor(40, 50, 60));
            confirm ? ClickOk(dialog) : PressEscape(dialog);
        });
        EXPECT_EQ(PickColorDialog(dialog_.get(), color, custom), confirm);
        EXPECT_EQ(seenCustom.rgb() & 0xFFFFFF, AsRgb(RGB(7, 14, 21)));
        EXPECT_EQ(custom[5], RGB(9, 8, 7)) << confirm;  // carried out after Cancel as well
        EXPECT_EQ(color, confirm ? RGB(40, 50, 60) : RGB(1, 2, 3));
        // Puts entry 5 back to its starting value, RGB(5, 10, 15), so that the second pass has to
        // bring the change out again.
        custom[5] = RGB(5, 10, 15);
    }
}

TEST_F(ColorControls, ColorButtonReportsClicksAndLeavesTheCheckToTheDialog) {
    auto* button = Bind<C_ColorButton>(1402, QRect(50, 10, 24, 24));
    EXPECT_EQ(button->GetColor(), 0u);
    EXPECT_FALSE(button->GetCheck());
    struct Case {
        const char* what;
        std::function<void()> act;
        size_t commands;
    };
    const Case cases[] = {
        {"click", [&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }, 1},
        // A double-click reaches a widget as a press and release, then a
        // double-click event in place of the second press.
        {"double-click",
         [&] {
             QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
             QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(5, 5));
         },
         2},
        {"right click", [&] { QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5)); }, 0},
    };
    for (const Case& c : cases) {
        // Each row counts from zero, so commands from earlier rows cannot make up for missing
        // ones.
        commands_.clear();
        c.act();
        ASSERT_EQ(commands_.size(), c.commands) << c.what;
        for (const auto& [wParam, lParam] : commands_) {
            // wParam packs two numbers: the control's id in the low word and the notification code
            // in the high word.
            EXPECT_EQ(LOWORD(static_cast<DWORD>(wParam)), 1402);
            EXPECT_EQ(HIWORD(static_cast<DWORD>(wParam)), BN_CLICKED);
            EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(button));
        }
        // A click leaves the check off; it changes only through SetCheck or ToggleCheck, as the
        // next test does.
        EXPECT_FALSE(button->GetCheck()) << c.what;
    }
}

TEST_F(ColorControls, ColorButtonPixelsRaisedOrSunkAroundItsColour) {
    auto* button = Bind<C_ColorButton>(1403, QRect(0, 0, 16, 14));
    button->SetColor(RGB(30, 60, 90));
    struct Case {
        std::function<void()> act;
        bool checked;
    };
    // The rows build on one another: untouched, toggled on, set on while already on, then toggled
    // off. Setting it twice must not flip it back.
    const Case cases[] = {
        {[] {}, false},
        {[&] { button->ToggleCheck(); }, true},
        {[&] { button->SetCheck(true); }, true},
        {[&] { button->ToggleCheck(); }, false},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(button->GetCheck(), c.checked);
        const QImage image = button->grab().toImage();
        // A checked button swaps the two edge colours: the shadow moves to the top left and the
        // light to the bottom right, which makes it look pressed in.
        EXPECT_EQ(Pixel(image, 0, 0), Role(button, c.checked ? QPalette::Shadow : QPalette::Light));
        EXPECT_EQ(Pixel(image, 15, 13), Role(button, c.checked ? QPalette::Light : QPalette::Shadow));
        // RGB(30, 60, 90) is 0x1E3C5A. In a 16 by 14 button the colour reaches from (2, 2) to (13,
        // 11), which leaves a frame two pixels wide.
        EXPECT_EQ(Pixel(image, 2, 2), 0x1E3C5Au);
        EXPECT_EQ(Pixel(image, 13, 11), 0x1E3C5Au);
        EXPECT_NE(Pixel(image, 1, 1), 0x1E3C5Au);  // the frame's inner ring stays
    }
    DRAWITEMSTRUCT none{};
    button->DrawItem(&none);  // a record without a context paints nothing
    button->DrawItem(nullptr);
}

// Records what the angle picker writes into its linked edit.
class AngleEdit : public QLineEdit {
public:
    void SetValue(double value) {
        // The number is kept as received because the text shows six significant digits at most,
        // too few for the 1e-9 comparisons.
        values.push_back(value);
        setText(QString::number(value));
    }
    std::vector<double> values;
};

TEST_F(ColorControls, AnglePickerClampsSetAngles) {
    auto* angle = Bind<C_AngleButton>(1404, QRect(0, 0, 40, 40));
    struct Case {
        double set, stored;
    };
    // Angles beyond the ends stop there and do not wrap: 200 gives 180, not -160. Both -180 and
    // 180 are kept as set, and a value that is not a number becomes 0.
    const Case cases[] = {{200, 180},
                          {-270, -180},
                          {45, 45},
                          {-180, -180},
                          {180, 180},
                          {-0.5, -0.5},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        angle->SetAngleDegrees(c.set);
        EXPECT_DOUBLE_EQ(angle->GetAngleDegrees(), c.stored) << c.set;
        EXPECT_DOUBLE_EQ(angle->GetAngleRadians(), c.stored * M_PI / 180) << c.set;
    }
}

TEST_F(ColorControls, AngleDragsSnapAndFillTheLinkedEdit) {
    auto* angle = Bind<C_AngleButton>(1405, QRect(0, 0, 40, 40));
    auto* edit = new AngleEdit;
    edit->setParent(dialog_.get());
    // With true the edit receives degrees; the drag at the end of this test passes false and
    // expects radians.
    angle->SetLinkedEdit(edit, true);
    struct Case {
        int width, height;
        QPoint point;
        double degrees;
    };
    // Angles grow clockwise from the right because y runs downwards. The centre of a 40 by 40
    // control is (20, 20), so (30, 31) is really at about 47.7 degrees and snaps to 45, while (23,
    // 40), at about 81.5, stays as it is.
    const Case cases[] = {
        {40, 40, {30, 31}, 45},   // 10 right, 11 below the centre: the diagonal
        {40, 41, {30, 21}, 0},    // 10 right, half a pixel below: no y at all
        {40, 40, {20, 10}, -90},  // straight up
        {40, 40, {10, 20}, 180},  // left
        {40, 40, {10, 9}, -135},  // up and left, near the diagonal
        {40, 40, {23, 40}, std::atan2(20.0, 3.0) * 180 / M_PI},  // far from a diagonal: no snap
        {40, 40, {20, 20}, 0},                                   // the centre
        {41, 40, {20, 35}, 90},                                  // half a pixel left is no x
    };
    for (const Case& c : cases) {
        angle->resize(c.width, c.height);
        edit->values.clear();
        QTest::mousePress(angle, Qt::LeftButton, {}, c.point);
        EXPECT_TRUE(angle->IsTracking());
        QTest::mouseRelease(angle, Qt::LeftButton, {}, c.point);
        EXPECT_FALSE(angle->IsTracking());
        EXPECT_NEAR(angle->GetAngleDegrees(), c.degrees, 1e-9) << c.point.x() << "," << c.point.y();
        EXPECT_NEAR(angle->GetAngleRadians(), c.degrees * M_PI / 180, 1e-9);
        // The press writes the edit once; the release at the same point must not write it again.
        ASSERT_EQ(edit->values.size(), 1u);
        EXPECT_NEAR(edit->values[0], c.degrees, 1e-9);
    }

    // A drag follows the mouse until the button is released; radians when asked.
    angle->resize(40, 40);
    angle->SetLinkedEdit(edit, false);
    edit->values.clear();
    QTest::mousePress(angle, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseMove(angle, QPoint(20, 30));
    QTest::mouseRelease(angle, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(angle, QPoint(10, 20));
    // The press gives 0 and the first move gives a quarter turn. The release adds no value, and
    // the move after it is ignored, so the angle stays at 90.
    ASSERT_EQ(edit->values.size(), 2u);
    EXPECT_NEAR(edit->values[1], M_PI / 2, 1e-9);
    EXPECT_NEAR(angle->GetAngleDegrees(), 90, 1e-9);

    // The edit going away unlinks it.
    delete edit;
    QTest::mouseClick(angle, Qt::LeftButton, {}, QPoint(10, 20));
    // The angle still goes from 90 to 180, so the picker works on after its edit is deleted.
    EXPECT_NEAR(angle->GetAngleDegrees(), 180, 1e-9);
}

TEST_F(ColorControls, AngleDoubleClickStartsADrag) {
    auto* angle = Bind<C_AngleButton>(1406, QRect(0, 0, 40, 40));
    // The event is built by hand so that no ordinary press comes before it; the tracking can then
    // have started only from the double-click.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(20, 5), angle->mapToGlobal(QPointF(20, 5)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(angle, &doubleClick);
    EXPECT_TRUE(angle->IsTracking());
    EXPECT_NEAR(angle->GetAngleDegrees(), -90, 1e-9);
    // A move names no button of its own; the held left button appears only in the set of pressed
    // buttons, as Qt reports a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 20), angle->mapToGlobal(QPointF(35, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(angle, &move);
    EXPECT_NEAR(angle->GetAngleDegrees(), 0, 1e-9);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(35, 20), angle->mapToGlobal(QPointF(35, 20)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(angle, &release);
    EXPECT_FALSE(angle->IsTracking());
}

TEST_F(ColorControls, AnglePixelsCircleAndRadiusLine) {
    auto* angle = Bind<C_AngleButton>(1407, QRect(0, 0, 40, 40));
    // Inside the 2-pixel frame the picker is 36 wide: the line starts at (18, 18)
    // and is 10 pixels long.
    struct Case {
        double degrees;
        QPoint onLine, offLine;
    };
    const Case cases[] = {
        {0, {27, 18}, {18, 27}},
        {90, {18, 27}, {27, 18}},
        {180, {9, 18}, {27, 18}},
        {-90, {18, 9}, {18, 27}},
    };
    const QRgb base = Role(angle, QPalette::Base);
    for (const Case& c : cases) {
        angle->SetAngleDegrees(c.degrees);
        const QImage image = angle->grab().toImage();
        // The point lies nine pixels from the centre, on the ten-pixel line but short of its end,
        // so the check does not depend on whether the end pixel is drawn.
        EXPECT_EQ(Pixel(image, c.onLine.x(), c.onLine.y()), 0u) << c.degrees;
        // In the second row this point was on the first row's line, so finding the base colour
        // also shows that the old line was painted over.
        EXPECT_EQ(Pixel(image, c.offLine.x(), c.offLine.y()), base) << c.degrees;
        // The start of the line is black at every angle.
        EXPECT_EQ(Pixel(image, 18, 18), 0u);
        EXPECT_EQ(Pixel(image, 0, 0), Role(angle, QPalette::Button));  // outside the circle
        EXPECT_EQ(Pixel(image, 20, 0), Role(angle, QPalette::Dark));   // its shaded upper rim
    }
}

}  // namespace

}  // namespace color_controls_test
