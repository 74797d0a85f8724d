// The two brush settings dialogs driven through real keys and clicks: typed
// values clamped, the spacing mapping, the switches, the previews' scale
// note, the picture brush's threshold rules, and Cancel putting back the
// brush exactly as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "common/Numbers.h"
#include "common/Sizes.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogPlacement.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/BrushDefinition.h"
#include "paint/ui/BitmapBrushDlg.h"
#include "paint/ui/BrushPreviewCtrl.h"
#include "paint/ui/BrushSettingsDlg.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/BrushDialogControls.h"

namespace brush_settings_dlg_test {

// Runs the dialog modally; drive acts once its loop runs and must end it.
int RunModal(CDialog& dialog, std::function<void(CDialog&)> drive) {
    // A zero timer fires once an event loop runs, and here that loop is the one inside DoModal, so
    // the timer has to be set before the call that blocks. The dialog is also the timer's context
    // object, so drive isn't called on a destroyed dialog.
    QTimer::singleShot(0, &dialog, [&dialog, drive = std::move(drive)] {
        dialog.activateWindow();
        // Focus and Alt mnemonics need an active window. EXPECT rather than ASSERT lets drive run
        // even after a failure here, because drive is what ends the modal loop.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QCoreApplication::processEvents();
        drive(dialog);
    });
    // Blocks until drive has closed the dialog, then hands back its result, which callers compare
    // with IDOK or IDCANCEL.
    return dialog.DoModal();
}

QLineEdit* Edit(CDialog& d, int id) {
    return d.GetDlgItem<QLineEdit>(id);
}

// Replaces the edit's text by typing, then leaves it with Tab.
void TypeAndLeave(CDialog& d, int id, const char* text) {
    QLineEdit* edit = Edit(d, id);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on
    // with its own checks.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    // Clears the selected text first, so the new value is typed into an empty edit and nothing of
    // the old one is left around it.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
    // Tab takes the focus out of the edit. The tests look for the clamped value after this point,
    // not after each typed character.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

void Click(CDialog& d, int id) {
    auto* button = d.GetDlgItem<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    // Clicks near the left edge because a check box may react just on its indicator and label, and
    // the middle of a wide one can miss both. A button 80 wide is hit at x = 8, one 12 wide at x =
    // 6.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

void Key(CDialog& d, int id, Qt::Key key) {
    QWidget* control = d.GetDlgItem(id);
    ASSERT_NE(control, nullptr);
    // The focus is set first so that leaving the previous control is dealt with before this one
    // gets its key. On a slider, Home and End go to the ends of the range and an arrow moves one
    // step.
    control->setFocus();
    QTest::keyClick(control, key);
    QCoreApplication::processEvents();
}

std::string Text(CDialog& d, int id) {
    return d.GetDlgItemText(id);
}

int Slider(CDialog& d, int id) {
    // The result of the lookup is dereferenced unchecked, so id must name a slider that exists in
    // this dialog.
    return d.GetDlgItem<QSlider>(id)->value();
}

// Every field the dialogs may touch, and the name they never do.
struct Fields {
    // Plain copies, so a snapshot taken before a dialog opens doesn't change when the dialog
    // writes to the brush. Being a std::string, the name is compared by content and not by
    // address.
    int diameter, hardness, angle, roundness, spacing, density, spacingOn, thresholdManual, threshold, scale;
    std::string name;
    bool operator==(const Fields&) const = default;
};

Fields Of(const C_BrushDefinition& b) {
    // The values are matched to the members of Fields by position. Nearly all are ints, so two in
    // the wrong order would still compile; keep this list in step with the declaration.
    return {b.m_diameter,         b.m_hardness,  b.m_angle,           b.m_roundness, b.m_spacing,
            b.m_density,          b.m_spacingOn, b.m_thresholdManual, b.m_threshold, b.m_scale,
            std::string(b.m_name)};
}

// GoogleTest finds this through the argument's namespace and uses it to print a failed comparison
// as readable values, so it must stay in the same namespace as Fields.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << "{" << f.diameter << " " << f.hardness << " " << f.angle << " " << f.roundness << " " << f.spacing
        << " " << f.density << " " << f.spacingOn << " " << f.thresholdManual << " " << f.threshold << " "
        << f.scale << " " << f.name << "}";
}

// Holds the brush and images that the dialogs are given by pointer. The dialogs write to the brush
// while they are open, so a test can read brush_ from inside drive. Each test gets a new fixture,
// and so an unchanged starting brush.
class BrushDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitImageCore();
        InitDragTolerance();
        ASSERT_TRUE(tip_.CreateGrey(400, 400));
        ASSERT_TRUE(colour_.Create(400, 400, true, nullptr, 0));
        std::strcpy(brush_.m_name, "Round 30");
        // None of these numbers is 77, which the cancel test types into the edits, so typing there
        // does change each field. The spacing of 25 opens at slider position 50.
        brush_.SetShape(30, 40, 1, 25, 20, 60, 90);
    }

    // A two-picture brush from a 40 x 30 colour under a mask of 200 everywhere.
    void MakePictureBrush(C_BrushDefinition& brush) {
        C_Image picture, mask;
        ASSERT_TRUE(picture.Create(40, 30, true, nullptr, 0));
        ASSERT_TRUE(mask.CreateGrey(40, 30));
        picture.FillColor(RGB(30, 120, 90));
        // One value everywhere makes the automatic threshold predictable: the Auto test expects
        // 255 - 200 = 55.
        mask.FillBits(200);
        ASSERT_TRUE(brush.MakePictureBrush(picture, mask, 0, 0, 40, 30, true, 1, 30));
        // The picture dialog tests rely on this mode, so a brush built in another one is reported
        // here, at its source.
        ASSERT_EQ(brush.GetPictureMode(), C_BrushDefinition::kTwoPictures);
    }

    // Declared first, so it is built before the images and the brush and destroyed after them.
    TestEnv env_;
    C_Image tip_;
    C_Image colour_;
    C_BrushDefinition brush_;
};

// The slider has two linear halves. Up to spacing 100 a position is worth half a unit, so 50 sits
// at 100. Above that a position is worth 4.5, so 550 sits at 200 + 450 / 4.5 = 300 and 1000 at
// 400. Being plain arithmetic, this needs no fixture.
TEST(BrushSpacingSlider, MapsBothWays) {
    struct Case {
        int spacing;
        int position;
    };
    // Each spacing gives the position; the position gives the spacing back.
    const Case exact[] = {{1, 2}, {50, 100}, {100, 200}, {550, 300}, {1000, 400}};
    for (const Case& c : exact) {
        SCOPED_TRACE(c.spacing);
        EXPECT_EQ(SpacingToSliderPos(c.spacing), c.position);
        EXPECT_EQ(SliderPosToSpacing(c.position), c.spacing);
    }
    // Positions between: half up, at least 1; spacings between steps of 9 round down.
    EXPECT_EQ(SliderPosToSpacing(0), 1);
    // 3 / 2 = 1.5 goes up to 2. The two functions are not strict inverses: position 0 gives
    // spacing 1, but spacing 1 gives position 2.
    EXPECT_EQ(SliderPosToSpacing(3), 2);
    // One position above 200 adds 4.5 to 100, and 104.5 goes up to 105.
    EXPECT_EQ(SliderPosToSpacing(201), 105);
    EXPECT_EQ(SpacingToSliderPos(108), 200);
    // A full step of 9 above 100 moves the slider two positions. 108 is one short of that step and
    // stays at 200.
    EXPECT_EQ(SpacingToSliderPos(109), 202);
}

TEST_F(BrushDialogs, TypedValuesAreClampedAndShownWhenTheEditIsLeft) {
    struct Case {
        int edit;
        const char* typed;
        // A pointer to member lets one loop check a different brush field for each row.
        int C_BrushDefinition::*field;
        int stored;
        int slider;  // 0: none
        int position;
    };
    // The rows run in this order in one open dialog, so the last row for an edit decides what the
    // brush holds at the end: diameter 1, angle -180 and spacing 1000, as checked after OK.
    const Case cases[] = {
        {IDC_BRUSH_DIAMETER, "250", &C_BrushDefinition::m_diameter, 200, IDC_BRUSH_DIAMETER_SLIDER, 200},
        {IDC_BRUSH_DIAMETER, "0", &C_BrushDefinition::m_diameter, 1, IDC_BRUSH_DIAMETER_SLIDER, 1},
        {IDC_BRUSH_ANGLE, "270", &C_BrushDefinition::m_angle, 180, 0, 0},
        {IDC_BRUSH_ANGLE, "-200", &C_BrushDefinition::m_angle, -180, 0, 0},
        {IDC_BRUSH_ROUNDNESS, "0", &C_BrushDefinition::m_roundness, 1, 0, 0},
        {IDC_BRUSH_HARDNESS, "150", &C_BrushDefinition::m_hardness, 100, IDC_BRUSH_HARDNESS_SLIDER, 100},
        {IDC_BRUSH_DENSITY, "-5", &C_BrushDefinition::m_density, 1, IDC_BRUSH_DENSITY_SLIDER, 1},
        {IDC_BRUSH_SPACING, "550", &C_BrushDefinition::m_spacing, 550, IDC_BRUSH_SPACING_SLIDER, 300},
        {IDC_BRUSH_SPACING, "5000", &C_BrushDefinition::m_spacing, 1000, IDC_BRUSH_SPACING_SLIDER, 400},
    };
    C_BrushSettingsDlg dlg;
    dlg.SetBrush(&brush_, &tip_, IDS_PREVIEW_SIZE_AT);
    const int result = RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Preview size at %d%%");  // the caption from its id
        EXPECT_EQ(Text(d, IDC_BRUSH_DIAMETER), "30");
        EXPECT_EQ(Slider(d, IDC_BRUSH_DIAMETER_SLIDER), 30);
        EXPECT_EQ(Slider(d, IDC_BRUSH_SPACING_SLIDER), 50);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            TypeAndLeave(d, c.edit, c.typed);
            // The brush is read while the dialog is still open: an edit's value reaches it on
            // leaving the edit, not on OK.
            EXPECT_EQ(brush_.*c.field, c.stored);
            EXPECT_EQ(Text(d, c.edit), std::to_string(c.stored));
            if (c.slider)
                EXPECT_EQ(Slider(d, c.slider), c.position);
        }
        // Focus selects the whole text.
        QLineEdit* edit = Edit(d, IDC_BRUSH_ROUNDNESS);
        edit->setFocus();
        QCoreApplication::processEvents();
        // The table left the roundness at 1, so the text isn't empty and an edit without a
        // selection would fail here.
        EXPECT_EQ(edit->selectedText(), edit->text());
        Click(d, IDC_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(brush_.m_diameter, 1);
    EXPECT_EQ(brush_.m_angle, -180);
    EXPECT_EQ(brush_.m_spacing, 1000);
}

TEST_F(BrushDialogs, SlidersWriteTheirFieldsAndTheEdits) {
    C_BrushSettingsDlg dlg;
    dlg.SetBrush(&brush_, &tip_, 0);
    RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Brush Settings");  // no caption id: its own
        // End goes to position 400, the top of the spacing slider, which maps to 1000. Home below
        // ends at spacing 1, not 0.
        Key(d, IDC_BRUSH_SPACING_SLIDER, Qt::Key_End);
        EXPECT_EQ(brush_.m_spacing, 1000);
        EXPECT_EQ(Text(d, IDC_BRUSH_SPACING), "1000");
        Key(d, IDC_BRUSH_SPACING_SLIDER, Qt::Key_Home);
        EXPECT_EQ(brush_.m_spacing, 1);
        Key(d, IDC_BRUSH_DIAMETER_SLIDER, Qt::Key_Right);
        EXPECT_EQ(brush_.m_diameter, 31);
        EXPECT_EQ(Text(d, IDC_BRUSH_DIAMETER), "31");
        // Hardness may go down to 0, unlike diameter, roundness, spacing and density, which stop
        // at 1.
        Key(d, IDC_BRUSH_HARDNESS_SLIDER, Qt::Key_Home);
        EXPECT_EQ(brush_.m_hardness, 0);
        Key(d, IDC_BRUSH_DENSITY_SLIDER, Qt::Key_End);
        EXPECT_EQ(brush_.m_density, 100);
        EXPECT_EQ(Text(d, IDC_BRUSH_DENSITY), "100");
        Click(d, IDC_OK);
    });
    EXPECT_EQ(brush_.m_diameter, 31);
}

TEST_F(BrushDialogs, SpacingSwitchHidesItsControlsAndStaysOffWhileTyping) {
    C_BrushSettingsDlg dlg;
    dlg.SetBrush(&brush_, &tip_, 0);
    RunModal(dlg, [&](CDialog& d) {
        // isVisible is true just while the dialog itself is shown too, so these checks belong
        // inside drive.
        EXPECT_TRUE(d.GetDlgItem(IDC_BRUSH_SPACING)->isVisible());
        Click(d, IDC_BRUSH_SPACING_ON);
        EXPECT_EQ(brush_.m_spacingOn, 0);
        for (int id : {IDC_BRUSH_SPACING, IDC_BRUSH_SPACING_UNIT, IDC_BRUSH_SPACING_SLIDER})
            EXPECT_FALSE(d.GetDlgItem(id)->isVisible()) << id;
        // Leaving another edit makes the dialog take over a value while the spacing controls are
        // hidden. That must not switch the spacing on again.
        TypeAndLeave(d, IDC_BRUSH_DIAMETER, "44");
        EXPECT_EQ(brush_.m_diameter, 44);
        EXPECT_EQ(brush_.m_spacingOn, 0);
        Click(d, IDC_BRUSH_SPACING_ON);
        EXPECT_EQ(brush_.m_spacingOn, 1);
        EXPECT_TRUE(d.GetDlgItem(IDC_BRUSH_SPACING_SLIDER)->isVisible());
        // Switched off once more so that OK is pressed in the off state, which the check after the
        // dialog expects to be kept.
        Click(d, IDC_BRUSH_SPACING_ON);
        Click(d, IDC_OK);
    });
    EXPECT_EQ(brush_.m_spacingOn, 0);
}

TEST_F(BrushDialogs, CancelPutsBackEveryFieldOfAComputedBrush) {
    // Taken before the dialog sees the brush, as the dialog writes its changes straight into it.
    const Fields before = Of(brush_);
    C_BrushSettingsDlg dlg;
    dlg.SetBrush(&brush_, &tip_, 0);
    const int result = RunModal(dlg, [&](CDialog& d) {
        for (int id : {IDC_BRUSH_DIAMETER, IDC_BRUSH_HARDNESS, IDC_BRUSH_DENSITY, IDC_BRUSH_SPACING,
                       IDC_BRUSH_ANGLE, IDC_BRUSH_ROUNDNESS})
            TypeAndLeave(d, id, "77");
        Click(d, IDC_BRUSH_SPACING_ON);
        // A drag in the diagram too.
        auto* shape = dynamic_cast<C_BrushPreviewCtrl*>(d.GetDlgItem(IDC_BRUSH_SHAPE));
        ASSERT_NE(shape, nullptr);
        // A press straight above the centre turns the brush to 90, away from the 77 just typed, so
        // the angle has to come from the diagram.
        QTest::mouseClick(shape, Qt::LeftButton, {}, QPoint(shape->width() / 2, 3));
        // The diagram's notice to its parent is a posted message, so it must be delivered before
        // the angle edit can show 90.
        QCoreApplication::processEvents();
        EXPECT_EQ(brush_.m_angle, 90);
        EXPECT_EQ(Text(d, IDC_BRUSH_ANGLE), "90");  // the dialog heard of it
        Fields changed = Of(brush_);
        // Proves that the brush really was changed before Cancel; otherwise the comparison at the
        // end could pass with nothing to put back.
        EXPECT_EQ(changed.spacingOn, 0);
        EXPECT_EQ(changed.diameter, 77);
        Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Of(brush_), before);
}

TEST_F(BrushDialogs, PreviewNoteTellsTheScale) {
    struct Case {
        int diameter;
        const char* note;
    };
    // The preview is 120 pixels square: 118 available.
    const Case cases[] = {{100, ""}, {118, ""}, {119, "Preview size at 50%"}, {200, "Preview size at 50%"}};
    // 118 is the largest diameter drawn at full size. 119 is one too many and drops to half, and
    // 200 at half is 100, which fits as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diameter);
        brush_.SetShape(c.diameter, 100, 1, 25, 0, 100, 100);
        C_BrushSettingsDlg dlg;
        dlg.SetBrush(&brush_, &tip_, 0);
        RunModal(dlg, [&](CDialog& d) {
            QWidget* preview = d.GetDlgItem(IDC_BRUSH_PREVIEW);
            ASSERT_NE(preview, nullptr);
            // grab paints the preview at once, so the checks below needn't wait for a paint event.
            const QImage shot = preview->grab().toImage();
            EXPECT_EQ(d.GetDlgItem<QLabel>(IDC_BRUSH_PREVIEW_NOTE)->text().toStdString(), c.note);
            // A hard round tip: black in the middle, white in the corner inside the frame.
            EXPECT_EQ(shot.pixel(60, 60), qRgb(0, 0, 0));
            // This pixel lies 57 left of and 57 above the middle, about 81 away, which is outside
            // even the largest disc drawn here, with its radius of 59.
            EXPECT_EQ(shot.pixel(3, 3), qRgb(255, 255, 255));
            Click(d, IDC_OK);
        });
    }
}

TEST_F(BrushDialogs, PictureBrushDialogEditsScaleThresholdAndSpacing) {
    MakePictureBrush(brush_);
    brush_.SetThreshold(true, 100);
    // The scale is kept as a byte and shown as a percentage, so 255 reads as 100. The threshold is
    // shown the same way.
    brush_.m_scale = 255;
    C_BitmapBrushDlg dlg;
    dlg.SetTarget(&brush_, &tip_, &colour_, 0);
    RunModal(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Bitmap Brush Settings");
        EXPECT_TRUE(d.GetDlgItem<QCheckBox>(IDC_BITMAP_BRUSH_THRESHOLD_ON)->isChecked());
        EXPECT_EQ(Text(d, IDC_BITMAP_BRUSH_THRESHOLD), std::to_string(ByteToPercent(100)));
        EXPECT_EQ(Text(d, IDC_BITMAP_BRUSH_SCALE), "100");
        // The labels' mnemonics reach their edits.
        QTest::keyClick(&d, Qt::Key_C, Qt::AltModifier);
        // The mnemonic is sent to the dialog, not to the edit, so the focus can arrive here just
        // through the label's shortcut.
        EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItem(IDC_BITMAP_BRUSH_SCALE));
        QTest::keyClick(&d, Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItem(IDC_BITMAP_BRUSH_DENSITY));
        TypeAndLeave(d, IDC_BITMAP_BRUSH_SCALE, "50");
        EXPECT_EQ(brush_.m_scale, PercentToByte(50));
        EXPECT_EQ(Slider(d, IDC_BITMAP_BRUSH_SCALE_SLIDER), 50);
        TypeAndLeave(d, IDC_BITMAP_BRUSH_SCALE, "0");  // no size at all is not a scale
        EXPECT_EQ(brush_.m_scale, 1);
        EXPECT_EQ(Text(d, IDC_BITMAP_BRUSH_SCALE), "0");  // 1 of 255 shows as 0 %
        // Above 100 % is the whole byte, not a byte wrapped round.
        TypeAndLeave(d, IDC_BITMAP_BRUSH_SCALE, "101");
        // 101 % of 255 is about 257, which cut down to a byte would leave a scale of almost
        // nothing.
        EXPECT_EQ(brush_.m_scale, 255);
        EXPECT_EQ(Text(d, IDC_BITMAP_BRUSH_SCALE), "100");
        TypeAndLeave(d, IDC_BITMAP_BRUSH_SPACING, "550");
        EXPECT_EQ(Slider(d, IDC_BITMAP_BRUSH_SPACING_SLIDER), 300);
        Key(d, IDC_BITMAP_BRUSH_DENSITY_SLIDER, Qt::Key_Home);
        EXPECT_EQ(brush_.m_density, 1);
        Key(d, IDC_BITMAP_BRUSH_SCALE_SLIDER, Qt::Key_End);
        EXPECT_EQ(brush_.m_scale, 255);
        EXPECT_EQ(Text(d, IDC_BITMAP_BRUSH_SCALE), "100");
        // The threshold switch hides its controls and lets the level follow the picture.
        Click(d, IDC_BITMAP_BRUSH_THRESHOLD_ON);
        EXPECT_EQ(brush_.m_thresholdManual, 0);
        for (int id :
             {IDC_BITMAP_BRUSH_THRESHOLD, IDC_BITMAP_BRUSH_THRESHOLD_UNIT, IDC_BITMAP_BRUSH_THRESHOLD_SLIDER})
            EXPECT_FALSE(d.GetDlgItem(id)->isVisible()) << id;
        Click(d, IDC_BITMAP_BRUSH_THRESHOLD_ON);
        EXPECT_TRUE(d.GetDlgItem(IDC_BITMAP_BRUSH_THRESHOLD_SLIDER)->isVisible());
        Click(d, IDC_OK);
    });
    EXPECT_EQ(brush_.m_scale, 255);
    EXPECT_EQ(brush_.m_spacing, 550);
}

TEST_F(BrushDialogs, ManualThresholdStaysOnlyWhenSetSinceTheLastAuto) {
    struct Case {
        const char* what;
        std::function<void(CDialog&)> act;
        int manual;
    };
    // Each brush starts with a manual threshold, yet pressing OK keeps it manual just when the
    // level was typed or slid and Auto was not pressed afterwards. The untouched row shows that
    // opening the dialog and accepting it is enough to turn it off.
    const Case cases[] = {
        {"untouched", [](CDialog&) {}, 0},
        {"typed", [](CDialog& d) { TypeAndLeave(d, IDC_BITMAP_BRUSH_THRESHOLD, "30"); }, 1},
        {"slid", [](CDialog& d) { Key(d, IDC_BITMAP_BRUSH_THRESHOLD_SLIDER, Qt::Key_Left); }, 1},
        {"typed then Auto",
         [](CDialog& d) {
             TypeAndLeave(d, IDC_BITMAP_BRUSH_THRESHOLD, "30");
             Click(d, IDC_BITMAP_BRUSH_AUTO);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new brush for each row, since the previous OK may have cleared the manual switch.
        C_BrushDefinition brush;
        MakePictureBrush(brush);
        brush.SetThreshold(true, 100);
        C_BitmapBrushDlg dlg;
        dlg.SetTarget(&brush, &tip_, &colour_, 0);
        RunModal(dlg, [&](CDialog& d) {
            c.act(d);
            Click(d, IDC_OK);
        });
        // Checked after the dialog has closed, because the switch is settled on OK: right after
        // Auto, with the dialog still open, it is still 1.
        EXPECT_EQ(brush.m_thresholdManual, c.manual);
    }
}

TEST_F(BrushDialogs, AutoTakesThePicturesOwnLevel) {
    MakePictureBrush(brush_);
    brush_.SetThreshold(true, 10);
    C_BitmapBrushDlg dlg;
    dlg.SetTarget(&brush_, &tip_, &colour_, 0);
    RunModal(dlg, [&](CDialog& d) {
        // 4 % of 255 is about 10, the level the brush already had, so being touched comes from the
        // typing and doesn't need a really different level.
        TypeAndLeave(d, IDC_BITMAP_BRUSH_THRESHOLD, "4");
        EXPECT_TRUE(dynamic_cast<C_BitmapBrushDlg&>(d).IsThresholdTouched());
        Click(d, IDC_BITMAP_BRUSH_AUTO);
        // The mask is 200 everywhere: the picture's level is 255 - 200.
        EXPECT_EQ(brush_.m_threshold, 55);
        // Auto sets the level but leaves the switch on for now, so the threshold controls stay in
        // use. It does clear the touched mark, checked below.
        EXPECT_EQ(brush_.m_thresholdManual, 1);
        EXPECT_EQ(Text(d, IDC_BITMAP_BRUSH_THRESHOLD), std::to_string(ByteToPercent(55)));
        EXPECT_EQ(Slider(d, IDC_BITMAP_BRUSH_THRESHOLD_SLIDER), ByteToPercent(55));
        EXPECT_FALSE(dynamic_cast<C_BitmapBrushDlg&>(d).IsThresholdTouched());
        Click(d, IDC_OK);
    });
}

TEST_F(BrushDialogs, CancelPutsBackEveryFieldOfAPictureBrush) {
    MakePictureBrush(brush_);
    brush_.SetThreshold(true, 100);
    brush_.m_scale = 200;
    const Fields before = Of(brush_);
    C_BitmapBrushDlg dlg;
    dlg.SetTarget(&brush_, &tip_, &colour_, 0);
    const int result = RunModal(dlg, [&](CDialog& d) {
        for (int id : {IDC_BITMAP_BRUSH_DENSITY, IDC_BITMAP_BRUSH_SPACING, IDC_BITMAP_BRUSH_SCALE,
                       IDC_BITMAP_BRUSH_THRESHOLD})
            TypeAndLeave(d, id, "33");
        Click(d, IDC_BITMAP_BRUSH_SPACING_ON);
        Click(d, IDC_BITMAP_BRUSH_AUTO);
        Click(d, IDC_BITMAP_BRUSH_THRESHOLD_ON);
        // Makes sure there is something to undo before Cancel is pressed.
        EXPECT_NE(Of(brush_), before);
        Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Of(brush_), before);
    // The picture mode isn't part of Fields, so the comparison above wouldn't notice if it were
    // lost.
    EXPECT_EQ(brush_.GetPictureMode(), C_BrushDefinition::kTwoPictures);
}

TEST_F(BrushDialogs, OnlyThePictureBrushDialogKeepsItsPlace) {
    C_BrushDefinition picture;
    MakePictureBrush(picture);
    {
        C_BrushSettingsDlg dlg;
        dlg.SetBrush(&brush_, &tip_, 0);
        RunModal(dlg, [](CDialog& d) { Click(d, IDC_OK); });
        int x = 0, y = 0;
        // Asked while the dialog still exists, because the lookup takes a pointer to it.
        EXPECT_FALSE(ReadDialogPos(&dlg, IDD_BRUSH_SETTINGS, x, y));
    }
    C_BitmapBrushDlg dlg;
    dlg.SetTarget(&picture, &tip_, &colour_, 0);
    // Closed with Cancel, which shows that the place is kept even when the changes are dropped.
    RunModal(dlg, [](CDialog& d) { Click(d, IDC_CANCEL); });
    int x = 0, y = 0;
    EXPECT_TRUE(ReadDialogPos(&dlg, IDD_BITMAP_BRUSH, x, y));
}

TEST_F(BrushDialogs, HelpShowsEachDialogsTopic) {
    // Looks beside the running test program, so the working directory doesn't matter. The /proc
    // path ties this test to Linux.
    const auto chm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
    SetHelpFilePath(chm);
    C_HelpFile help;
    // The test opens the help file itself, so the expected topic is worked out apart from the
    // viewer being tested.
    ASSERT_TRUE(help.Open(chm));
    C_BrushDefinition picture;
    MakePictureBrush(picture);
    C_BrushSettingsDlg computed;
    computed.SetBrush(&brush_, &tip_, 0);
    C_BitmapBrushDlg bitmap;
    bitmap.SetTarget(&picture, &tip_, &colour_, 0);
    const std::pair<CDialog*, UINT> cases[] = {{&computed, IDD_BRUSH_SETTINGS}, {&bitmap, IDD_BITMAP_BRUSH}};
    for (const auto& [dialog, id] : cases) {
        SCOPED_TRACE(id);
        const auto topic = help.FindContext(id);
        ASSERT_TRUE(topic.has_value());
        RunModal(*dialog, [](CDialog& d) {
            // The viewer doesn't block: the Cancel after it is still reached and ends the modal
            // loop. The viewer outlives the dialog and is examined once that has closed.
            Click(d, ID_HELP);
            Click(d, IDC_CANCEL);
        });
        ASSERT_NE(GetHelpViewer(), nullptr);
        EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *topic);
        // Closed after each case, so the second dialog can't pass on a viewer left open by the
        // first.
        CloseHelpViewer();
    }
}

}  // namespace brush_settings_dlg_test
