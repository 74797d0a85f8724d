/*
 * Drives the crop and numeric-transformation dialogs with simulated input and checks how typed
 * text becomes pixels, percentages and angles. Crop works on the choices record: it opens in the
 * unit held by the Redimension record and on an aspect read from the settings, and OK writes the
 * unit, the lock and the aspect back. The numeric dialog uses no record; SetValues fills it before
 * Run and GetValues reads it afterwards. Crop results are likewise read after Run, through
 * ResultOf. The tests look closely at rounding, because texts show three decimals while results
 * are whole pixels.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "colour/ui/CropImageDlg.h"
#include "colour/ui/NumericTransformDlg.h"
#include "colour/ui/SizeChoices.h"
#include "colour/ui/tests/DialogDriving.h"
#include "colour/ui/tests/SizeChoicesFixture.h"
#include "common/Settings.h"
#include "common/ui/AngleButton.h"
#include "resources/Resource.h"

namespace transform_dialogs_test {

namespace {

using C = C_CropImageDlg;
using N = C_NumericTransformDlg;

class TransformDialogsTest : public SizeChoicesFixture {
protected:
    static void Type(CDialog& dialog, int id, const char* text) { dialogtest::Type(dialog, id, text); }
    // The focus moves to the combo before the keys arrive, so an edit that was just typed in has
    // lost it by then. Steps count from the unit the dialog opened in, and 0 moves the focus
    // without changing the unit.
    static void SelectUnit(CDialog& dialog, int downs) {
        auto* combo = dialog.GetDlgItem<QComboBox>(IDC_CROP_UNIT);
        combo->setFocus();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    static std::string Text(const CDialog& dialog, int id) { return dialog.GetDlgItemText(id); }
    static bool Enabled(const CDialog& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }

    // The Redimension record the store holds.
    ResizeOptions Redimension() {
        ResizeOptions options;
        choices.GetResizeOptions(false, options);
        return options;
    }
    // Reads the record before changing it, so its other fields, such as the percentages, keep
    // their values. Crop tests call this before building the dialog, since the unit set here is
    // the one the margins are shown and typed in.
    void SetRedimension(int unit, int preserveAspect) {
        ResizeOptions options = Redimension();
        options.unit = unit;
        options.preserveAspect = preserveAspect;
        choices.SetResizeOptions(false, options);
    }
};

// The density and its unit can vary here because crop converts through them: one inch is 72 pixels
// at 72 per inch, but 254 pixels at 100 per centimetre.
ImageSizeInfo Info(int width, int height, double resolution = 72.0, int unit = kPerInch) {
    ImageSizeInfo info;
    info.width = width;
    info.height = height;
    info.resolution = resolution;
    info.resolutionUnit = unit;
    return info;
}

// Holds the outputs of one crop dialog. The fields start at -1, which is no valid margin, mode or
// aspect, so an output the dialog leaves unwritten stands out in a comparison.
struct CropResult {
    int mode = -1;
    RECT rect{-1, -1, -1, -1};
    BOOL keep = -1;
    int aspectWidth = -1;
    int aspectHeight = -1;
};

// The dialog returns its mode and fills the rest through references; this gathers them into one
// value. Call it after Run, when the closing button has settled the mode.
CropResult ResultOf(const C_CropImageDlg& dlg) {
    CropResult r;
    r.mode = dlg.GetResult(r.rect, r.keep, r.aspectWidth, r.aspectHeight);
    return r;
}

}  // namespace

// ---- Crop Image ----

TEST_F(TransformDialogsTest, CropOpensOnTheWholeImageWithTheLockOff) {
    SetRedimension(kUnitPixels, 1);  // the last use ended with the lock on
    C dlg(choices);
    dlg.Setup(Info(640, 480));
    const int answer = Run(dlg, [](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Crop Image");
        EXPECT_EQ(Text(d, IDC_CROP_LEFT), "0");
        EXPECT_EQ(Text(d, IDC_CROP_TOP), "0");
        // Margins are positions of columns and rows counted from 0, so the last column of 640 is
        // 639. The current size below counts columns and shows 640.
        EXPECT_EQ(Text(d, IDC_CROP_RIGHT), "639");
        EXPECT_EQ(Text(d, IDC_CROP_BOTTOM), "479");
        EXPECT_EQ(Text(d, IDC_CROP_CURRENT_WIDTH), "640");
        EXPECT_EQ(Text(d, IDC_CROP_CURRENT_HEIGHT), "480");
        // The cropped size is right - left and bottom - top.
        EXPECT_EQ(Text(d, IDC_CROPPED_WIDTH), "639");
        EXPECT_EQ(Text(d, IDC_CROPPED_HEIGHT), "479");
        // The aspect the dialog falls back to when no setting is stored. It does not depend on the
        // image, which is 640 x 480 here.
        EXPECT_EQ(Text(d, IDC_ASPECT_WIDTH), "800");
        EXPECT_EQ(Text(d, IDC_ASPECT_HEIGHT), "1000");
        EXPECT_EQ(Text(d, IDC_CROP_RESOLUTION), "72.000 Pixels / Inch");
        EXPECT_FALSE(d.GetDlgItem<QCheckBox>(IDC_CROP_PRESERVE_ASPECT)->isChecked());
        // The lock decides which group can be edited: the four margins while it is off, the aspect
        // fields and the swap button while it is on.
        for (int id : {IDC_CROP_LEFT, IDC_CROP_TOP, IDC_CROP_RIGHT, IDC_CROP_BOTTOM})
            EXPECT_TRUE(Enabled(d, id)) << id;
        for (int id : {IDC_ASPECT_WIDTH, IDC_ASPECT_HEIGHT, IDC_SWAP})
            EXPECT_FALSE(Enabled(d, id)) << id;
        Type(d, IDC_CROP_LEFT, "20");
        Click(d, IDC_CROP_PRESERVE_ASPECT);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(answer, IDCANCEL);
    // Cancel stores nothing.
    EXPECT_EQ(Redimension().preserveAspect, 1);
    // The fallback of -1 comes back, so the setting does not exist: Cancel has not even written
    // the default aspect.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_IMAGESIZE, "CropAspectW", -1), -1);
}

// Margins come back in pixels whatever unit they were typed in, held between 0 and the last column
// or row. Converted units are cut, not rounded: 1.05 centimetres at 10 per centimetre is 10.5 and
// gives 10. Whole-pixel edits round first, so 10.9 gives 11. In the centimetre case a bottom of 99
// is far beyond 200 rows and ends at 199.
TEST_F(TransformDialogsTest, CropMarginsAreClampedTruncatedAndConverted) {
    struct Case {
        const char* name;
        ImageSizeInfo info;
        int unit;
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
        RECT rect;
    };
    const Case cases[] = {
        {"left beyond the width stops at the last column",
         Info(640, 480),
         kUnitPixels,
         "700",
         "0",
         "639",
         "479",
         {639, 0, 639, 479}},
        {"negative values stop at 0",
         Info(640, 480),
         kUnitPixels,
         "-5",
         "-1",
         "100",
         "100",
         {0, 0, 100, 100}},
        // A pixel edit shows whole pixels once it loses the focus.
        {"fractions of a pixel are rounded by the edit",
         Info(640, 480),
         kUnitPixels,
         "10.9",
         "20.4",
         "30.5",
         "40.1",
         {11, 20, 30, 40}},
        {"inches at 72 per inch", Info(640, 480), kUnitInches, "1", "0.5", "2.5", "6.5", {72, 36, 180, 468}},
        {"centimetres at 10 per centimetre",
         Info(300, 200, 10.0, kPerCentimetre),
         kUnitCentimetres,
         "1.05",
         "2",
         "29.9",
         "99",
         {10, 20, 299, 199}},
        {"inches at 100 per centimetre",
         Info(1000, 1000, 100.0, kPerCentimetre),
         kUnitInches,
         "1",
         "0",
         "2",
         "1",
         {254, 0, 508, 254}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog takes its opening unit from this record, so no unit step is needed inside the
        // run. It is set for each case because OK stores the unit again.
        SetRedimension(c.unit, 0);
        C dlg(choices);
        dlg.Setup(c.info);
        ASSERT_EQ(Run(dlg,
                      [&c](CDialog& d) {
                          Type(d, IDC_CROP_LEFT, c.left);
                          Type(d, IDC_CROP_TOP, c.top);
                          Type(d, IDC_CROP_RIGHT, c.right);
                          Type(d, IDC_CROP_BOTTOM, c.bottom);
                          Click(d, IDC_CONTINUE);
                      }),
                  IDOK);
        const CropResult r = ResultOf(dlg);
        EXPECT_EQ(r.mode, C::kModeContinue);
        EXPECT_EQ(r.rect.left, c.rect.left);
        EXPECT_EQ(r.rect.top, c.rect.top);
        EXPECT_EQ(r.rect.right, c.rect.right);
        EXPECT_EQ(r.rect.bottom, c.rect.bottom);
        EXPECT_FALSE(r.keep);
    }
    // Values out of range are corrected silently; a message box is kept for margins that cross.
    EXPECT_TRUE(boxes.empty());
}

// The first case crosses in both directions, the next two in one direction each. Right may equal
// left and bottom may equal top, so the test for crossing must be strict. Crossing both ways still
// gives a single box.
TEST_F(TransformDialogsTest, CropRefusesMarginsThatCross) {
    struct Case {
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
        bool refused;
    };
    const Case cases[] = {
        {"10", "10", "5", "5", true},
        {"10", "0", "5", "479", true},
        {"0", "10", "639", "5", true},
        // A rectangle of one column or one row is still valid.
        {"10", "10", "10", "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.top + " " + c.right + " " + c.bottom);
        // The fixture's list lives for the whole test, so it is emptied to make the count below
        // that of one case.
        boxes.clear();
        C dlg(choices);
        dlg.Setup(Info(640, 480));
        bool stayedOpen = false;
        const int answer = Run(dlg, [&](CDialog& d) {
            Type(d, IDC_CROP_LEFT, c.left);
            Type(d, IDC_CROP_TOP, c.top);
            Type(d, IDC_CROP_RIGHT, c.right);
            Type(d, IDC_CROP_BOTTOM, c.bottom);
            Click(d, IDC_CONTINUE);
            stayedOpen = d.isVisible();
            // After a refusal the dialog is still open and needs Cancel to end the run. Accepted
            // margins have closed it already, and the answer must then stay IDOK.
            if (stayedOpen)
                Click(d, IDCANCEL);
        });
        EXPECT_EQ(stayedOpen, c.refused);
        EXPECT_EQ(answer, c.refused ? IDCANCEL : IDOK);
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(boxes[0].stringId, 2304u);
            EXPECT_EQ(boxes[0].text, "Invalid crop margins");
            EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
        }
    }
}

// Both buttons end the dialog with IDOK, so the mode is what tells a caller whether to crop at
// once or to continue. Both also deliver the typed margins.
TEST_F(TransformDialogsTest, CropNowAndContinueGiveTheirModes) {
    struct Case {
        int button;
        int mode;
    };
    for (const Case& c : {Case{IDC_CROP_NOW, C::kModeCropNow}, Case{IDC_CONTINUE, C::kModeContinue}}) {
        SCOPED_TRACE(c.button);
        C dlg(choices);
        dlg.Setup(Info(640, 480));
        ASSERT_EQ(Run(dlg,
                      [&c](CDialog& d) {
                          Type(d, IDC_CROP_RIGHT, "100");
                          Click(d, c.button);
                      }),
                  IDOK);
        const CropResult r = ResultOf(dlg);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.rect.right, 100);
        EXPECT_EQ(r.rect.bottom, 479);
    }
    // Enter presses Crop now.
    C dlg(choices);
    dlg.Setup(Info(640, 480));
    // The key goes to a margin edit and not to the button, which shows that Enter reaches the
    // default button from within a field.
    ASSERT_EQ(Run(dlg, [](CDialog& d) { QTest::keyClick(d.GetDlgItem(IDC_CROP_LEFT), Qt::Key_Return); }),
              IDOK);
    EXPECT_EQ(ResultOf(dlg).mode, C::kModeCropNow);
}

// Follows the aspect through swap, OK and a second opening. The aspect is kept in pixels: 800 and
// 1000 show as 11.111 and 13.889 inches at 72 per inch, and the settings receive 1000 and 800
// after the swap, not the inch figures.
TEST_F(TransformDialogsTest, CropAspectLockSwapAndSettingsPersist) {
    SetRedimension(kUnitInches, 0);
    C dlg(choices);
    dlg.Setup(Info(640, 480));
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      // 800 x 1000 pixels at 72 per inch.
                      EXPECT_EQ(Text(d, IDC_ASPECT_WIDTH), "11.111");
                      EXPECT_EQ(Text(d, IDC_ASPECT_HEIGHT), "13.889");
                      Click(d, IDC_CROP_PRESERVE_ASPECT);
                      for (int id : {IDC_ASPECT_WIDTH, IDC_ASPECT_HEIGHT, IDC_SWAP})
                          EXPECT_TRUE(Enabled(d, id)) << id;
                      for (int id : {IDC_CROP_LEFT, IDC_CROP_TOP, IDC_CROP_RIGHT, IDC_CROP_BOTTOM})
                          EXPECT_FALSE(Enabled(d, id)) << id;
                      Click(d, IDC_SWAP);
                      EXPECT_EQ(Text(d, IDC_ASPECT_WIDTH), "13.889");
                      EXPECT_EQ(Text(d, IDC_ASPECT_HEIGHT), "11.111");
                      Click(d, IDC_CROP_NOW);
                  }),
              IDOK);
    CropResult r = ResultOf(dlg);
    EXPECT_EQ(r.mode, C::kModeCropNow);
    EXPECT_TRUE(r.keep);
    EXPECT_EQ(r.aspectWidth, 1000);
    // Read back from the text, 11.111 inches would be 799.992 pixels and be cut to 799. Getting
    // 800 means an aspect nobody typed keeps its exact pixels, even through a swap.
    EXPECT_EQ(r.aspectHeight, 800);
    // The margins are disabled under the lock but still come back, here with the last column as
    // the right margin.
    EXPECT_EQ(r.rect.right, 639);
    // The lock is stored as on, yet the second dialog below opens with it off: crop writes this
    // field but does not open on it.
    EXPECT_EQ(Redimension().preserveAspect, 1);
    EXPECT_EQ(Redimension().unit, kUnitInches);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_IMAGESIZE, "CropAspectW", 0), 1000);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_IMAGESIZE, "CropAspectH", 0), 800);

    // Reopened: the swapped aspect, the lock off again; typed values are read
    // at 72 per inch and truncated.
    C again(choices);
    again.Setup(Info(640, 480));
    ASSERT_EQ(Run(again,
                  [](CDialog& d) {
                      EXPECT_FALSE(d.GetDlgItem<QCheckBox>(IDC_CROP_PRESERVE_ASPECT)->isChecked());
                      EXPECT_EQ(Text(d, IDC_ASPECT_WIDTH), "13.889");
                      Click(d, IDC_CROP_PRESERVE_ASPECT);
                      // Typed aspects, unlike untouched ones, go through the inch conversion: 4 x
                      // 72 is exactly 288, and 3.01 x 72 loses its fraction.
                      Type(d, IDC_ASPECT_WIDTH, "4");
                      Type(d, IDC_ASPECT_HEIGHT, "3.01");
                      Click(d, IDC_CONTINUE);
                  }),
              IDOK);
    r = ResultOf(again);
    EXPECT_EQ(r.mode, C::kModeContinue);
    EXPECT_EQ(r.aspectWidth, 288);
    EXPECT_EQ(r.aspectHeight, 216);  // 216.72
}

// A stored aspect may hold any integer, so it is brought into 1 to 100000 on reading. Zero and
// negative numbers become 1, which keeps both sides of the ratio positive, and 250000 becomes
// 100000.
TEST_F(TransformDialogsTest, CropAspectSettingsAreClampedWhenRead) {
    struct Case {
        int stored;
        const char* shown;
    };
    for (const Case& c : {Case{0, "1"}, Case{-7, "1"}, Case{250000, "100000"}, Case{123, "123"}}) {
        SCOPED_TRACE(c.stored);
        // Written before the dialog is set up and shown, so the clamped texts come from the
        // settings. Both sides get the same number, which checks the two keys alike.
        WriteSettingIntNamed(IDS_SEC_IMAGESIZE, "CropAspectW", c.stored);
        WriteSettingIntNamed(IDS_SEC_IMAGESIZE, "CropAspectH", c.stored);
        C dlg(choices);
        dlg.Setup(Info(640, 480));
        Run(dlg, [&c](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_ASPECT_WIDTH), c.shown);
            EXPECT_EQ(Text(d, IDC_ASPECT_HEIGHT), c.shown);
            Click(d, IDCANCEL);
        });
    }
}

// Margins nobody typed must keep their exact pixels through unit changes. The right margin of 999
// shows as 8.458 centimetres, and that text would read back as 998.98 pixels and be cut to 998.
// The dialog therefore has to remember pixels and not rely on the text on show.
TEST_F(TransformDialogsTest, CropUnitChangesKeepThePixelMargins) {
    // At 300 per inch three decimals of an inch are coarser than a pixel:
    // 799 pixels show as 2.663 inches, which read back would give 798.
    struct Case {
        const char* name;
        int openUnit;
        int downs;  // unit steps taken in the dialog
        const char* right;
        const char* croppedWidth;
    };
    const Case cases[] = {
        {"opened in inches", kUnitInches, 0, "3.33", "3.33"},
        {"pixels switched to inches", kUnitPixels, 1, "3.33", "3.33"},
        {"pixels switched to centimetres", kUnitPixels, 2, "8.458", "8.458"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRedimension(c.openUnit, 0);
        C dlg(choices);
        dlg.Setup(Info(1000, 800, 300.0));
        ASSERT_EQ(Run(dlg,
                      [&c](CDialog& d) {
                          // Runs with 0 steps for the first case, which then covers a dialog that
                          // opens in inches without a change of unit.
                          SelectUnit(d, c.downs);
                          EXPECT_EQ(Text(d, IDC_CROP_RIGHT), c.right);
                          EXPECT_EQ(Text(d, IDC_CROPPED_WIDTH), c.croppedWidth);
                          Click(d, IDC_CROP_NOW);
                      }),
                  IDOK);
        const CropResult r = ResultOf(dlg);
        EXPECT_EQ(r.rect.left, 0);
        EXPECT_EQ(r.rect.top, 0);
        EXPECT_EQ(r.rect.right, 999);
        EXPECT_EQ(r.rect.bottom, 799);
        // The sum relies on the unit constants being consecutive and in the order of the list: two
        // steps down from pixels must give the constant for centimetres.
        EXPECT_EQ(Redimension().unit, c.openUnit + c.downs);
    }
}

// At 28 per centimetre, 720 x 360 pixels are 25.714 x 12.857 centimetres and the typed 280 becomes
// exactly 10. A change of unit must convert the limits of the margin edits too, not just their
// texts.
TEST_F(TransformDialogsTest, CropUnitChangeConvertsRangesAndTexts) {
    C dlg(choices);
    dlg.Setup(Info(720, 360, 28.0, kPerCentimetre));
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      EXPECT_EQ(Text(d, IDC_CROP_RESOLUTION), "28.000 Pixels / Centimeter");
                      Type(d, IDC_CROP_RIGHT, "280");
                      SelectUnit(d, 2);  // centimetres
                      EXPECT_EQ(Text(d, IDC_CROP_CURRENT_WIDTH), "25.714");
                      EXPECT_EQ(Text(d, IDC_CROP_CURRENT_HEIGHT), "12.857");
                      EXPECT_EQ(Text(d, IDC_CROP_RIGHT), "10");
                      EXPECT_EQ(Text(d, IDC_CROPPED_WIDTH), "10");
                      // The aspect now shows at the image's resolution.
                      EXPECT_EQ(Text(d, IDC_ASPECT_WIDTH), "28.571");
                      // The range is the last column in centimetres.
                      Type(d, IDC_CROP_RIGHT, "100");
                      Click(d, IDC_CONTINUE);
                  }),
              IDOK);
    // The last column, 719 / 28, is 25.679 centimetres. The typed 100 stops there, and 25.679 x 28
    // = 719.01 is cut to 719. A limit still in pixels would have let 100 through.
    EXPECT_EQ(ResultOf(dlg).rect.right, 719);
}

// ---- Numeric Transformation ----

namespace {

// Builds a transform from one row of numbers: each group starts with its flag, followed by its
// values, in the order position, scale, skew, rotation. Several neighbouring arguments share a
// type, so a swapped pair would compile unnoticed.
NumericTransform Values(int position, int x, int y, int scale, double sx, double sy, int skew, double kh,
                        double kv, int rotate, double angle) {
    NumericTransform v;
    v.positionFlag = position;
    v.offsetX = x;
    v.offsetY = y;
    v.scaleFlag = scale;
    v.scaleX = sx;
    v.scaleY = sy;
    v.skewFlag = skew;
    v.skewHorizontal = kh;
    v.skewVertical = kv;
    v.rotationFlag = rotate;
    v.rotation = angle;
    return v;
}

// Compares the fields a user can edit. It leaves out dialogValue, which tells how the dialog ended
// and is checked separately by the tests: 1 after OK, 0 after Cancel.
void ExpectSame(const NumericTransform& a, const NumericTransform& b) {
    EXPECT_EQ(a.positionFlag, b.positionFlag);
    EXPECT_EQ(a.offsetX, b.offsetX);
    EXPECT_EQ(a.offsetY, b.offsetY);
    EXPECT_EQ(a.scaleFlag, b.scaleFlag);
    EXPECT_DOUBLE_EQ(a.scaleX, b.scaleX);
    EXPECT_DOUBLE_EQ(a.scaleY, b.scaleY);
    EXPECT_EQ(a.skewFlag, b.skewFlag);
    EXPECT_DOUBLE_EQ(a.skewHorizontal, b.skewHorizontal);
    EXPECT_DOUBLE_EQ(a.skewVertical, b.skewVertical);
    EXPECT_EQ(a.rotationFlag, b.rotationFlag);
    EXPECT_DOUBLE_EQ(a.rotation, b.rotation);
}

}  // namespace

// An untouched dialog must return what it was given, although the values pass through its
// controls. The rows reach the limits of 4000, 2000, 89.99 and 180, and go down to 0.001 for a
// scale. The third row has its flags off and its values set: the values must come back all the
// same.
TEST_F(TransformDialogsTest, NumericValuesRoundTripThroughOk) {
    const NumericTransform cases[] = {
        Values(1, 0, 0, 1, 100, 100, 1, 0, 0, 1, 0),
        Values(1, -120, 4000, 1, -50.5, 250.125, 1, 12.5, -89.99, 1, -179.5),
        Values(0, 7, -4000, 0, 2000, -2000, 0, 89.99, 3.25, 0, 180),
        Values(1, 33, 44, 0, 1, 0.001, 1, -0.5, 0, 1, 90),
    };
    for (const NumericTransform& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offsetX << " " << c.scaleX << " " << c.rotation);
        N dlg;
        dlg.SetValues(c);
        ASSERT_EQ(Run(dlg,
                      [&c](CDialog& d) {
                          EXPECT_EQ(d.windowTitle(), "Numeric Transformation");
                          EXPECT_EQ(d.GetDlgItem<QCheckBox>(IDC_TRANSFORM_POSITION)->isChecked(),
                                    c.positionFlag != 0);
                          EXPECT_EQ(d.GetDlgItem<QCheckBox>(IDC_TRANSFORM_ROTATION)->isChecked(),
                                    c.rotationFlag != 0);
                          EXPECT_EQ(Text(d, IDC_TRANSFORM_X), std::to_string(c.offsetX));
                          // The picker has to show the given angle as soon as the dialog opens,
                          // before anything is typed.
                          EXPECT_DOUBLE_EQ(
                              d.GetDlgItem<C_AngleButton>(IDC_TRANSFORM_ROTATE_BUTTON)->GetAngleDegrees(),
                              c.rotation);
                          Click(d, IDOK);
                      }),
                  IDOK);
        NumericTransform out;
        dlg.GetValues(out);
        EXPECT_EQ(out.dialogValue, 1);
        ExpectSame(out, c);
    }
}

// Typed numbers beyond a limit end at that limit: offsets at 4000 either way, scales at 2000,
// skews at 89.99 and the rotation at 180. Offsets take the leading integer, so 12.7 gives 12 and
// -35px gives -35, while text without a number gives 0 for the rotation.
TEST_F(TransformDialogsTest, NumericTypedValuesAreClampedToTheirRanges) {
    struct Case {
        int id;
        const char* typed;
        // Pointers to the field a case checks. Exactly one of the two is set in each row, and it
        // selects the comparison at the end of the loop; the expected value is a double in both
        // cases and is cast back for an integer field.
        double NumericTransform::*real;
        int NumericTransform::*integer;
        double expected;
    };
    const Case cases[] = {
        {IDC_TRANSFORM_SKEW_HORIZONTAL, "90", &NumericTransform::skewHorizontal, nullptr, 89.99},
        {IDC_TRANSFORM_SKEW_VERTICAL, "-90", &NumericTransform::skewVertical, nullptr, -89.99},
        {IDC_TRANSFORM_SKEW_VERTICAL, "45.5", &NumericTransform::skewVertical, nullptr, 45.5},
        {IDC_TRANSFORM_SCALE_WIDTH, "2500", &NumericTransform::scaleX, nullptr, 2000},
        {IDC_TRANSFORM_SCALE_HEIGHT, "-3000", &NumericTransform::scaleY, nullptr, -2000},
        {IDC_TRANSFORM_ROTATE, "200", &NumericTransform::rotation, nullptr, 180},
        {IDC_TRANSFORM_ROTATE, "-181", &NumericTransform::rotation, nullptr, -180},
        {IDC_TRANSFORM_ROTATE, "abc", &NumericTransform::rotation, nullptr, 0},
        {IDC_TRANSFORM_X, "5000", nullptr, &NumericTransform::offsetX, 4000},
        {IDC_TRANSFORM_Y, "-4001", nullptr, &NumericTransform::offsetY, -4000},
        // The integer of the text: its leading number.
        {IDC_TRANSFORM_X, "12.7", nullptr, &NumericTransform::offsetX, 12},
        {IDC_TRANSFORM_Y, "-35px", nullptr, &NumericTransform::offsetY, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        N dlg;
        // The offsets start at 1, which is none of the expected results, so an offset that ignored
        // the typed text would fail.
        dlg.SetValues(Values(1, 1, 1, 1, 100, 100, 1, 0, 0, 1, 0));
        ASSERT_EQ(Run(dlg,
                      [&c](CDialog& d) {
                          Type(d, c.id, c.typed);
                          Click(d, IDOK);
                      }),
                  IDOK);
        NumericTransform out;
        dlg.GetValues(out);
        if (c.real)
            EXPECT_DOUBLE_EQ(out.*c.real, c.expected);
        else
            EXPECT_EQ(out.*c.integer, static_cast<int>(c.expected));
    }
}

// Position and skew start on, scale and rotation off. One click on each box flips it, so the flags
// must come back as 0, 1, 0, 1, which catches a box tied to the wrong flag. The edit and the
// picker are tested in both directions.
TEST_F(TransformDialogsTest, NumericCheckBoxesAndAnglePickerFollowTheUser) {
    const NumericTransform given = Values(1, 5, 6, 0, 100, 100, 1, 0, 0, 0, 10);
    N dlg;
    dlg.SetValues(given);
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      auto* picker = d.GetDlgItem<C_AngleButton>(IDC_TRANSFORM_ROTATE_BUTTON);
                      EXPECT_DOUBLE_EQ(picker->GetAngleDegrees(), 10);
                      Type(d, IDC_TRANSFORM_ROTATE, "-45");
                      EXPECT_DOUBLE_EQ(picker->GetAngleDegrees(), -45);
                      // Dragging the picker writes its angle into the edit:
                      // straight down from the centre is +90 (clockwise).
                      const QPoint centre(picker->width() / 2, picker->height() / 2);
                      // Widget coordinates grow downwards, so adding 15 to y lies below the
                      // centre. Press and release share one point, so the press alone has to set
                      // the angle.
                      QTest::mousePress(picker, Qt::LeftButton, {}, centre + QPoint(0, 15));
                      QTest::mouseRelease(picker, Qt::LeftButton, {}, centre + QPoint(0, 15));
                      EXPECT_EQ(Text(d, IDC_TRANSFORM_ROTATE), "90");
                      for (int id : {IDC_TRANSFORM_POSITION, IDC_TRANSFORM_SCALE, IDC_TRANSFORM_SKEW,
                                     IDC_TRANSFORM_ROTATION})
                          Click(d, id);
                      Click(d, IDOK);
                  }),
              IDOK);
    NumericTransform out;
    dlg.GetValues(out);
    EXPECT_EQ(out.positionFlag, 0);
    EXPECT_EQ(out.scaleFlag, 1);
    EXPECT_EQ(out.skewFlag, 0);
    EXPECT_EQ(out.rotationFlag, 1);
    // The 90 comes from the picker, which replaced the typed -45 in the edit; OK takes the last
    // angle set by either control.
    EXPECT_DOUBLE_EQ(out.rotation, 90);
    // Clearing the position box turns its flag off but keeps the offset that goes with it.
    EXPECT_EQ(out.offsetX, 5);
}

// Both a typed offset and a clicked box are thrown away on Cancel. GetValues may still be called
// then and gives the values passed to SetValues, so a caller has to look at the answer or at
// dialogValue to know that the user cancelled.
TEST_F(TransformDialogsTest, NumericCancelLeavesTheValues) {
    const NumericTransform given = Values(1, 5, 6, 1, 100, 100, 1, 0, 0, 1, 10);
    N dlg;
    dlg.SetValues(given);
    EXPECT_EQ(Run(dlg,
                  [](CDialog& d) {
                      Type(d, IDC_TRANSFORM_X, "99");
                      Click(d, IDC_TRANSFORM_SCALE);
                      Click(d, IDCANCEL);
                  }),
              IDCANCEL);
    NumericTransform out;
    dlg.GetValues(out);
    EXPECT_EQ(out.dialogValue, 0);
    ExpectSame(out, given);
}

}  // namespace transform_dialogs_test
