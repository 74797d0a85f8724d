// The Ripple/Whirl, Spiky Halo, Warp and Wave dialogs: clicks and Alt-clicks
// on the preview, ripple and whirl kept apart, stored values clamped as they
// are read, and each engine called with the dialog's values in its order.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "effects/ui/RippleWhirlDlg.h"
#include "effects/ui/SpikyHaloDlg.h"
#include "effects/ui/WarpDlg.h"
#include "effects/ui/WaveDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "effects/ui/tests/PadClicks.h"
#include "image/BlendTables.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace deformation_dlg_test {

using effecttest::EffectWorld;
using effecttest::SameBits;
using namespace padtest;

namespace {

// Ripple and whirl share one dialog class and are told apart by the mode handed to it; the other
// three kinds have a class each.
enum Kind { kRipple, kWhirl, kSpiky, kWarp, kWave };

// The dialog of the kind, given the world's context.
std::unique_ptr<C_EffectDlgBase> Make(Kind kind, EffectWorld& w) {
    std::unique_ptr<C_EffectDlgBase> dlg;
    if (kind == kRipple || kind == kWhirl) {
        // The concrete type is needed here because this SetPreviewContext takes the mode as a
        // leading argument, 1 for whirl and 0 for ripple. The addresses point into w, so the world
        // has to outlive the dialog; the tests declare it first, which destroys it last.
        auto rw = std::make_unique<C_RippleWhirlDlg>();
        rw->SetPreviewContext(kind == kWhirl ? 1 : 0, &w.view, &w.source, &w.work, &w.mask, &w.thumb,
                              &w.thumbOriginal, &w.thumbResult, &w.thumbMask, 0, 1);
        return rw;
    }
    if (kind == kSpiky)
        dlg = std::make_unique<C_SpikyHaloDlg>();
    else if (kind == kWarp)
        dlg = std::make_unique<C_WarpDlg>();
    else
        dlg = std::make_unique<C_WaveDlg>();
    w.Give(*dlg);
    return dlg;
}

class DeformationDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        BuildLookupTables();  // masked runs blend through the tables
        InstallDialogPlacement();
        // The lambda answers in the user's place, so a message box cannot hold up a test, and the
        // string id it leaves in boxes lets a test check that none came up.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    // The responder captures this, so it must be removed before the fixture is destroyed.
    void TearDown() override { SetMessageBoxResponder({}); }

    TestEnv env;
    std::vector<UINT> boxes;
};

}  // namespace

// Positions are fractions of the shown thumbnail, so values below 0 or above 1 click outside it
// and must give the same result as its nearest edge. Some rows also list an edit that the click
// has to leave at its default, such as 1266 at 50 after a plain ripple click.
TEST_F(DeformationDlgTest, ClicksAndAltClicksSetTheirTwoParameters) {
    struct Row {
        Kind kind;
        bool alt;
        double fx, fy;
        std::vector<std::pair<int, const char*>> texts;  // edit id, text after the click
    };
    // A percentage is the fraction times 100. Parameters that start at 1 use the fraction times 99
    // plus 1, cut to a whole number: 0.25 gives 25.75, so 25. The warp's edit 1267 runs from -100
    // to 100 and therefore reads 0 at the centre.
    const Row rows[] = {
        {kRipple, false, 0.25, 0.75, {{1264, "25"}, {1265, "75"}, {1266, "50"}}},
        {kRipple, false, -0.5, 1.5, {{1264, "0"}, {1265, "100"}}},
        // The amplitude starts at 1, never 0.
        {kRipple, true, 0.0, 0.5, {{1266, "1"}, {1267, "50"}, {1264, "50"}}},
        {kWhirl, true, 1.0, -0.5, {{1266, "100"}, {1267, "0"}}},
        {kWhirl, true, 0.5, 0.25, {{1266, "50"}, {1267, "25"}}},  // 0.5 x 99 + 1, truncated
        {kSpiky, false, 0.75, 0.25, {{1264, "75"}, {1265, "25"}}},
        // Radius from the vertical, amplitude from the horizontal position.
        {kSpiky, true, 0.0, 0.5, {{1266, "50"}, {1267, "1"}, {1268, "20"}}},
        {kSpiky, true, 0.25, -1.0, {{1266, "1"}, {1267, "25"}}},
        {kWarp, true, 0.0, 0.0, {{1266, "1"}, {1267, "-100"}}},
        {kWarp, true, 1.0, 1.0, {{1266, "100"}, {1267, "100"}}},
        {kWarp, true, 0.5, 0.5, {{1266, "50"}, {1267, "0"}, {1264, "50"}}},
        {kWarp, false, 0.25, 0.5, {{1264, "25"}, {1265, "50"}, {1267, "25"}}},
        {kWave, false, 0.5, 0.25, {{1264, "50"}, {1266, "25"}, {1265, "25"}}},
        {kWave, true, 0.75, 1.0, {{1265, "75"}, {1267, "100"}, {1264, "25"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << row.kind << (row.alt ? " alt " : " ") << row.fx << "," << row.fy);
        // A new world and dialog for each row, so that a row starts from the defaults and not from
        // the last click.
        EffectWorld w;
        auto dlg = Make(row.kind, w);
        dialogtest::Run(*dlg, [&](CDialog& d) {
            auto& effect = static_cast<C_EffectDlgBase&>(d);
            const QPoint p = At(effect, row.fx, row.fy);
            if (row.alt)
                AltClickPad(d, p);
            else
                ClickPad(d, p);
            for (const auto& [id, text] : row.texts)
                EXPECT_EQ(Text(d, id), text) << id;
            // Leaving by Cancel stores nothing, so the next row still opens on the defaults.
            dialogtest::Click(d, IDCANCEL);
        });
    }
    EXPECT_TRUE(boxes.empty());
}

// One dialog class serves both effects, so the test runs ripple first and then whirl, and checks
// that neither the record nor the engine mode of one leaks into the other.
TEST_F(DeformationDlgTest, RippleAndWhirlKeepTheirOwnCaptionsSettingsAndResults) {
    EffectWorld ripple;
    auto dlg = Make(kRipple, ripple);
    const int result = dialogtest::Run(*dlg, [&](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Ripple deformation");
        // The horizontal 1.0 gives 1.0 x 99 + 1 = 100 for edit 1266 and the vertical 0.5 gives 50
        // for edit 1267, the third and fourth fields of the record below.
        AltClickPad(d, At(static_cast<C_EffectDlgBase&>(d), 1.0, 0.5));
        dialogtest::Click(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(ReadSettingString(IDS_SEC_DEFORMATIONS, IDS_KEY_RIPPLE, ""), "50,50,100,50,1,");
    // The fallback "none" comes back only if the ripple's OK left the whirl's key unwritten.
    EXPECT_EQ(ReadSettingString(IDS_SEC_DEFORMATIONS, IDS_KEY_WHIRL, "none"), "none");

    // The whirl opens on its own defaults and turns the ripple across the radius.
    EffectWorld whirl;
    auto second = Make(kWhirl, whirl);
    dialogtest::Run(*second, [&](CDialog& d) {
        auto& effect = static_cast<C_EffectDlgBase&>(d);
        EXPECT_EQ(d.windowTitle(), "Whirl deformation");
        EXPECT_EQ(Text(d, 1266), "50");
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&whirl.thumbOriginal));
        const RECT rect = effect.GetThumbRect();
        // The sixth argument is the mode, 1 for whirl, and the last one asks for the quick run
        // that the thumbnail uses.
        ASSERT_EQ(expected.RippleWhirl(50, 50, 50, 25, 1, 1, &whirl.thumbMask, &rect, 1), 1);
        EXPECT_TRUE(SameBits(whirl.thumb, expected));
        // The engine changes the image in place, so the second comparison needs a new copy of the
        // untouched thumbnail. Run with mode 0, it has to differ; otherwise the match above would
        // not show which mode the dialog used.
        ASSERT_TRUE(expected.Copy(&whirl.thumbOriginal));
        ASSERT_EQ(expected.RippleWhirl(50, 50, 50, 25, 1, 0, &whirl.thumbMask, &rect, 1), 1);
        EXPECT_FALSE(SameBits(whirl.thumb, expected));
        // OK follows the typing with no Tab between, and both the record and the source must still
        // carry the 7.
        dialogtest::Type(d, 1266, "7");
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(ReadSettingString(IDS_SEC_DEFORMATIONS, IDS_KEY_WHIRL, ""), "50,50,7,25,1,");
    EXPECT_EQ(ReadSettingString(IDS_SEC_DEFORMATIONS, IDS_KEY_RIPPLE, ""), "50,50,100,50,1,");
    C_Image expected;
    // The expected picture starts from work, which still holds the layer as it was, because source
    // already carries the effect by now. The last argument is 0 here for the exact run.
    ASSERT_TRUE(expected.Copy(&whirl.work));
    const RECT rect = second->GetSourceRect();
    ASSERT_EQ(expected.RippleWhirl(50, 50, 7, 25, 1, 1, &whirl.mask, &rect, 0), 1);
    EXPECT_TRUE(SameBits(whirl.source, expected));
}

TEST_F(DeformationDlgTest, StoredValuesAreClampedAsTheyAreRead) {
    struct Row {
        Kind kind;
        UINT key;
        const char* stored;
        std::vector<std::pair<int, const char*>> texts;
        bool checked;
    };
    // The fields fill the edits from 1264 upwards and end with the check box. In "-1,101,0,150,0,"
    // the -1 becomes 0, 101 becomes 100, 0 becomes 1 in edit 1266, whose lowest value is 1, and
    // 150 becomes 100. The wave record stops after three fields, and its box must still open
    // checked.
    const Row rows[] = {
        {kWarp, IDS_KEY_WARP, "50,50,25,-150,1,", {{1267, "-100"}, {1266, "25"}}, true},
        {kWarp,
         IDS_KEY_WARP,
         "-1,101,0,150,0,",
         {{1264, "0"}, {1265, "100"}, {1266, "1"}, {1267, "100"}},
         false},
        {kSpiky, IDS_KEY_SPIKYHALO, "50,50,0,500,0,0,", {{1266, "1"}, {1267, "100"}, {1268, "1"}}, false},
        {kWave, IDS_KEY_WAVE, "-5,25,101,", {{1264, "0"}, {1266, "100"}, {1267, "25"}}, true},
        {kRipple, IDS_KEY_RIPPLE, "120,-3,0,25,1,", {{1264, "100"}, {1265, "0"}, {1266, "1"}}, true},
        {kWhirl, IDS_KEY_WHIRL, "50,50,40,300,0,", {{1266, "40"}, {1267, "100"}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // The record is in place before the dialog is built, so it is found whenever the dialog
        // reads it.
        WriteSettingString(IDS_SEC_DEFORMATIONS, row.key, row.stored);
        EffectWorld w;
        auto dlg = Make(row.kind, w);
        dialogtest::Run(*dlg, [&](CDialog& d) {
            for (const auto& [id, text] : row.texts)
                EXPECT_EQ(Text(d, id), text) << id;
            EXPECT_EQ(d.GetDlgItem<QCheckBox>(1178)->isChecked(), row.checked);
            dialogtest::Click(d, IDCANCEL);
        });
        // Cancel writes nothing back.
        EXPECT_EQ(ReadSettingString(IDS_SEC_DEFORMATIONS, row.key, ""), row.stored);
    }
}

// The thumbnail shows the quick run and OK leaves the exact run on the
// source, each with the parameters in the engine's order.
TEST_F(DeformationDlgTest, EnginesRunWithTheDialogsValues) {
    using Engine = std::function<int(C_Image&, const C_Image*, const RECT*, int)>;
    struct Row {
        Kind kind;
        int clearCheck;  // unchecks 1178 before OK
        Engine engine;   // with the values the dialog holds at OK
    };
    // The numbers are the dialogs' defaults, since no record is stored. The value just before the
    // mask is the check box, 0 in the rows that clear it; RippleWhirl has its mode, 0 for ripple,
    // after the check box.
    const Row rows[] = {
        {kRipple, 0,
         [](C_Image& i, const C_Image* m, const RECT* r, int f) {
             return i.RippleWhirl(50, 50, 50, 25, 1, 0, m, r, f);
         }},
        {kSpiky, 1,
         [](C_Image& i, const C_Image* m, const RECT* r, int f) {
             return i.SpikyHalo(50, 50, 25, 50, 20, 0, m, r, f);
         }},
        {kWarp, 1,
         [](C_Image& i, const C_Image* m, const RECT* r, int f) {
             return i.Warp(50, 50, 25, 25, 0, m, r, f);
         }},
        {kWave, 0,
         [](C_Image& i, const C_Image* m, const RECT* r, int f) {
             return i.Wave(25, 25, 25, 25, 1, m, r, f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EffectWorld w;
        auto dlg = Make(row.kind, w);
        const int result = dialogtest::Run(*dlg, [&](CDialog& d) {
            if (row.clearCheck)
                dialogtest::Click(d, 1178);
            // This comparison comes after the click on the check box, so it also proves that the
            // click recomputed the thumbnail.
            C_Image expected;
            ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
            const RECT rect = dlg->GetThumbRect();
            ASSERT_EQ(row.engine(expected, &w.thumbMask, &rect, 1), 1);
            EXPECT_TRUE(SameBits(w.thumb, expected));
            dialogtest::Click(d, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.work));
        const RECT rect = dlg->GetSourceRect();
        ASSERT_EQ(row.engine(expected, &w.mask, &rect, 0), 1);
        EXPECT_TRUE(SameBits(w.source, expected));
        // Guards against an engine that does nothing, which would make the comparison above pass
        // with an unchanged layer.
        EXPECT_FALSE(SameBits(w.source, w.work));
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace deformation_dlg_test
