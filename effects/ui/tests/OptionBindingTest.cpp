/*
 * Checks that dialogs take the ranges, defaults and storage of their options from a shared table
 * of option groups. A small dialog built here first exercises the binding alone: it loads and
 * shows the options on opening, and takes and saves them on OK. A table of effect dialogs then
 * goes through the same round, each typing a number past its range, reading back the stored limit
 * and opening a second time. The settings store links one dialog to the next, so a value seen on
 * reopening must have been saved before.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/CurlyQsDlg.h"
#include "effects/ui/DropShadowDlg.h"
#include "effects/ui/MosaicGlassDlg.h"
#include "effects/ui/MotionBlurDlg.h"
#include "effects/ui/OptionBinding.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "effects/ui/PuzzleDlg.h"
#include "effects/ui/RippleWhirlDlg.h"
#include "effects/ui/SeamlessPatternDlg.h"
#include "effects/ui/WarpDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "image/BlendTables.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"

using effecttest::EffectWorld;
using namespace preview_family;

namespace {

// Prepares the application, lookup tables and dialog placement before a test opens a dialog.
// Message boxes are answered with OK so that none holds up the run, and the responder is taken out
// again afterwards.
class OptionBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        BuildLookupTables();
        InstallDialogPlacement();
        SetMessageBoxResponder([](const MessageBoxCall&) { return IDOK; });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    TestEnv env;
};

// A dialog of its own around the binding: a real edit with its
// spin-slider, a plain integer edit, a real-number edit and a colour swatch
// bound to the Weave group.
constexpr int kWidthId = IDC_EFFECT_EDIT_1;
constexpr int kOpacityId = IDC_EFFECT_EDIT_2;
constexpr int kGapOpacityId = IDC_EFFECT_EDIT_4;
constexpr int kColorId = 1182;

// Ties each control id to the offset of its field in WeaveOptions. A field without a row, such as
// gapPercent, is loaded and saved with the record but has no control.
constexpr C_OptionControl kWeaveTestControls[] = {
    {kWidthId, offsetof(WeaveOptions, widthPercent)},
    {kOpacityId, offsetof(WeaveOptions, opacity)},
    {kGapOpacityId, offsetof(WeaveOptions, gapOpacity)},
    {kColorId, offsetof(WeaveOptions, color)},
};

// Puts the binding through a dialog's normal course without an effect around it. The widgets are
// public so that a test can reach them directly, and none of them is given a range here: the
// ranges the tests find come from the binding.
class BoundDialog : public CDialog {
public:
    // The binding receives the address of settings, which is declared before it and so is
    // constructed first and destroyed last. The widgets do not exist yet at this point; they are
    // made in the body below.
    BoundDialog() : CDialog(2544), m_binding(this, &settings, kWeaveTestControls) {
        auto* layout = new QVBoxLayout(this);
        width = new C_FloatEdit(this);
        // The id is what connects the widget to its row in the control table, so it must be the
        // same constant as there.
        SetDlgCtrlID(width, kWidthId);
        layout->addWidget(width);
        // The helper returns the edit, its spin-slider and a box around them. The box is what goes
        // into the layout, while the other two are kept for the tests.
        const SpinEditField opacityField = AddSpinEdit(this, kOpacityId, IDC_EFFECT_SLIDER_2, {});
        opacity = opacityField.edit;
        spin = opacityField.spin;
        layout->addWidget(opacityField.box);
        gapOpacity = new C_IntEdit(this);
        SetDlgCtrlID(gapOpacity, kGapOpacityId);
        layout->addWidget(gapOpacity);
        color = new C_ColorSwatchCtrl(this);
        SetDlgCtrlID(color, kColorId);
        layout->addWidget(color);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        SetDlgCtrlID(ok, IDOK);
        layout->addWidget(ok);
    }

    WeaveOptions settings;
    // These point to children of the dialog. Qt deletes them with their parent, so nothing here
    // frees them.
    C_FloatEdit* width = nullptr;
    C_IntEdit* opacity = nullptr;
    C_SpinSliderCtrl* spin = nullptr;
    C_IntEdit* gapOpacity = nullptr;
    C_ColorSwatchCtrl* color = nullptr;

protected:
    bool OnInitDialog() override {
        // Load has to come before Put: it fills the record from the settings, and Put then shows
        // the record. The other way round the controls would show the values from before the load.
        m_binding.Load();
        m_binding.Put();
        return true;
    }
    void OnOK() override {
        // Take copies the controls into the record and Save writes the record out. Saved first,
        // the store would get the values from before the user's edits.
        m_binding.Take();
        m_binding.Save();
        EndDialog(IDOK);
    }

private:
    C_OptionBinding m_binding;
};

TEST_F(OptionBindingTest, ControlsTakeRangesAndDefaultsFromTheTableAndOkStoresUnderItsName) {
    {
        // This dialog lives in its own block, so it is gone before the stored options are read and
        // the second dialog is built.
        BoundDialog d;
        const int result = dialogtest::Run(d, [&](CDialog&) {
            // The defaults are the record's; the ranges the table's.
            EXPECT_DOUBLE_EQ(d.width->GetValue(), 20.0);
            EXPECT_DOUBLE_EQ(d.width->GetMinimum(), 0.1);
            EXPECT_DOUBLE_EQ(d.width->GetMaximum(), 100.0);
            EXPECT_EQ(GetWindowInt(d.opacity), 50);
            EXPECT_EQ(d.opacity->GetMinimum(), 0);
            EXPECT_EQ(d.opacity->GetMaximum(), 100);
            EXPECT_EQ(d.spin->GetPos(), 50);
            EXPECT_EQ(GetWindowInt(d.gapOpacity), 25);
            EXPECT_EQ(d.gapOpacity->GetMaximum(), 100);
            EXPECT_EQ(d.color->GetColor(), 0u);
            dialogtest::Type(d.width, "7.5");
            dialogtest::Type(d.opacity, "250");  // clamps to the table's 100 as the focus leaves
            dialogtest::Type(d.gapOpacity, "60");
            dialogtest::Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
    }
    WeaveOptions stored;
    LoadWeaveOptions(stored);
    EXPECT_DOUBLE_EQ(stored.widthPercent, 7.5);
    EXPECT_EQ(stored.opacity, 100);
    EXPECT_EQ(stored.gapOpacity, 60);
    EXPECT_DOUBLE_EQ(stored.gapPercent, 4.0);  // no control: kept as loaded

    // A new dialog has a new record, so the typed values can reach it through the settings alone.
    BoundDialog again;
    dialogtest::Run(again, [&](CDialog& d) {
        EXPECT_DOUBLE_EQ(again.width->GetValue(), 7.5);
        EXPECT_EQ(GetWindowInt(again.opacity), 100);
        EXPECT_EQ(GetWindowInt(again.gapOpacity), 60);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(OptionBindingTest, StoredValuesOutsideTheTableLoadClamped) {
    // In order: width 500, opacity -20, a 0, the colour as 1, 2, 3, then gap percent 9 and gap
    // opacity 400. Width comes in as 100, opacity as 0 and gap opacity as 100, while the colour is
    // taken as it is. The text ends after the eighth value, short of the eleven that a save
    // writes.
    WriteSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, "500,-20,0,1,2,3,9,400,");
    BoundDialog d;
    dialogtest::Run(d, [&](CDialog& dialog) {
        EXPECT_DOUBLE_EQ(d.width->GetValue(), 100.0);
        EXPECT_EQ(GetWindowInt(d.opacity), 0);
        EXPECT_EQ(GetWindowInt(d.gapOpacity), 100);
        EXPECT_EQ(d.color->GetColor(), RGB(1, 2, 3));
        dialog.EndDialog(IDCANCEL);
    });
}

// OK taken with Enter while an edit still holds a number past its range
// (the focus has not left it to correct the text) stores the table's limit.
TEST_F(OptionBindingTest, OkFromAnEditHoldsItsNumberToTheRange) {
    BoundDialog d;
    const int result = dialogtest::Run(d, [&](CDialog&) {
        dialogtest::Type(d.gapOpacity, "250");
        QTest::keyClick(d.gapOpacity, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(d.settings.gapOpacity, 100);
    // Gap opacity, the eighth value, is the one that changed, from its default 25 to 100. Real
    // numbers are written with six decimals, and the text ends with a comma.
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, ""),
              "20.000000,50,0,0,0,0,4.000000,100,0,0,0,");
}

// The effect dialogs: each edit shows the table's default and range, a value
// typed past the range is taken at the limit, and OK stores it under the
// group's key, so the next opening shows it.
TEST_F(OptionBindingTest, EffectDialogsClampToTheTableAndReopenWithTheStoredValue) {
    // One dialog with the edit to try: make builds it, low, high and initial are what the edit
    // must show, typed is a number past the range and taken is the limit it must become. The warp
    // row, for example, types -400 into -100..100 and expects -100. The stored function loads the
    // options afresh and returns the field behind the edit.
    struct Row {
        const char* name;
        std::function<std::unique_ptr<CDialog>(EffectWorld&)> make;
        int editId;
        int low, high, initial;
        const char* typed;
        int taken;
        std::function<int()> stored;
    };
    // Wraps a maker so that the new dialog is handed the world's images and view before it is run.
    // The maker is captured by value, because the returned function is called long after this one
    // has ended.
    auto effect = [](auto make) {
        return [make](EffectWorld& w) -> std::unique_ptr<CDialog> {
            auto dlg = make();
            // Give is a template and calls a method of the concrete dialog class, so it must be
            // called here, before the pointer is turned into one to CDialog.
            w.Give(*dlg);
            return dlg;
        };
    };
    const Row rows[] = {
        {"mosaic glass grout size", effect([] { return std::make_unique<C_MosaicGlassDlg>(); }),
         IDC_EFFECT_EDIT_4, 0, 10, 2, "99", 10,
         [] {
             MosaicGlassOptions o;
             LoadMosaicGlassOptions(o);
             return o.groutSize;
         }},
        {"warp attraction", effect([] { return std::make_unique<C_WarpDlg>(); }), IDC_EFFECT_EDIT_4, -100,
         100, 25, "-400", -100,
         [] {
             WarpDeformationOptions o;
             LoadWarpDeformationOptions(o);
             return o.attraction;
         }},
        {"whirl amplitude", effect([] { return std::make_unique<C_RippleWhirlDlg>(1); }), IDC_EFFECT_EDIT_3,
         1, 100, 50, "0", 1,
         [] {
             // This loader also takes the settings key, so the whirl's own key is named here to
             // read back what the dialog made with argument 1 has stored.
             RippleWhirlOptions o;
             LoadRippleWhirlOptions(IDS_KEY_WHIRL, o);
             return o.amplitude;
         }},
        {"puzzle thickness", effect([] { return std::make_unique<C_PuzzleDlg>(); }), IDC_PUZZLE_THICKNESS, 1,
         5, 3, "9", 5,
         [] {
             PuzzleEffectOptions o;
             LoadPuzzleEffectOptions(o);
             return o.strokeThickness;
         }},
        {"curlyqs columns", effect([] { return std::make_unique<C_CurlyQsDlg>(); }), IDC_EFFECT_EDIT_1, 3, 20,
         10, "50", 20,
         [] {
             CurlyQsDeformationOptions o;
             LoadCurlyQsDeformationOptions(o);
             return o.columns;
         }},
        {"motion blur intensity", effect([] { return std::make_unique<C_MotionBlurDlg>(); }),
         IDC_EFFECT_EDIT_2, 1, 40, 20, "90", 40,
         [] {
             MotionBlurOptions o;
             LoadMotionBlurOptions(o);
             return o.intensity;
         }},
        // The scale control stops at 5 though the stored clamp is 1..100.
        {"seamless pattern scale", effect([] { return std::make_unique<C_SeamlessPatternDlg>(); }),
         IDC_EFFECT_EDIT_1, 5, 100, 20, "2", 5,
         [] {
             SeamlessPatternEffectOptions o;
             LoadSeamlessPatternEffectOptions(o);
             return o.scalePercent;
         }},
        {"drop shadow opacity", [](EffectWorld&) { return std::make_unique<C_DropShadowDlg>(); },
         IDC_SHADOW_OPACITY_EDIT, 1, 255, 127, "999", 255,
         [] {
             DropShadowOptions o;
             LoadDropShadowOptions(o);
             return o.opacity;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // The world is declared before the dialog and so outlives it. The dialog was given
            // pointers to the world's images and view, which must stay valid until it is
            // destroyed.
            EffectWorld w;
            auto dlg = row.make(w);
            const int result = dialogtest::Run(*dlg, [&](CDialog& d) {
                auto* edit = d.GetDlgItem<C_IntEdit>(row.editId);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(GetWindowInt(edit), row.initial);
                EXPECT_EQ(edit->GetMinimum(), row.low);
                EXPECT_EQ(edit->GetMaximum(), row.high);
                dialogtest::Type(edit, row.typed);
                dialogtest::Click(d, IDOK);
            });
            EXPECT_EQ(result, IDOK);
        }
        // Reads the settings rather than the dialog, which no longer exists here.
        EXPECT_EQ(row.stored(), row.taken);
        // A fresh world and dialog carry nothing over from the first round, so the limit shown in
        // the edit must have come from the settings.
        EffectWorld w;
        auto dlg = row.make(w);
        dialogtest::Run(*dlg, [&](CDialog& d) {
            EXPECT_EQ(GetWindowInt(d.GetDlgItem(row.editId)), row.taken);
            dialogtest::Click(d, IDCANCEL);
        });
    }
}

}  // namespace
