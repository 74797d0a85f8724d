// The Mosaic Antique, Mosaic Glass, Motion Blur, Sketch and Weave dialogs:
// the symmetric grid, the blur's pad mapping and shown direction, OK after
// "&Image Preview", the sketch's remembered gradient choice and the weave's
// cubed sizes, colour modes and gradient use.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/tests/ControlServicesDouble.h"
#include "effects/ui/GradientColorizeDlg.h"
#include "effects/ui/MosaicAntiqueDlg.h"
#include "effects/ui/MosaicGlassDlg.h"
#include "effects/ui/MotionBlurDlg.h"
#include "effects/ui/SketchDlg.h"
#include "effects/ui/WeaveDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "effects/ui/tests/PadClicks.h"
#include "image/BlendTables.h"
#include "image/PixelBuffer.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using effecttest::EffectWorld;
using effecttest::SameBits;
using effecttest::ShowSpy;
using namespace padtest;

namespace {

class SurfaceEffectDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        BuildLookupTables();  // masked runs blend through the tables
        InstallDialogPlacement();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    // A click at the offset from the centre of the motion blur's pad.
    static void ClickFromCentre(CDialog& d, int dx, int dy) {
        QWidget* pad = d.GetDlgItem(IDC_EFFECT_PREVIEW);
        ClickPad(d, QPoint(pad->width() / 2 + dx, pad->height() / 2 + dy));
    }
    static bool Checked(CDialog& d, int id) { return d.GetDlgItem<QAbstractButton>(id)->isChecked(); }

    TestEnv env;
    ControlServicesDouble services;  // the frame's gradients for the combos
    std::vector<UINT> boxes;
};

}  // namespace

TEST_F(SurfaceEffectDlgTest, SymmetricMosaicGridFollowsTheColumns) {
    EffectWorld w;
    C_MosaicAntiqueDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        auto* rows = d.GetDlgItem(1265);
        EXPECT_EQ(Text(d, 1264), "30");
        EXPECT_FALSE(rows->isEnabled());
        struct Click {
            double fx, fy;
            const char* columns;
            const char* rows;
        };
        const Click symmetric[] = {
            {1.0, 1.0, "100", "100"},
            {0.5, 0.0, "62", "62"},  // 0.5 x 75 + 25, truncated; the rows follow
            {-1.0, 0.9, "25", "25"},
        };
        for (const Click& c : symmetric) {
            ClickPad(d, At(dlg, c.fx, c.fy));
            EXPECT_EQ(Text(d, 1264), c.columns) << c.fx;
            EXPECT_EQ(Text(d, 1265), c.rows) << c.fx;
        }
        // Cleared: the rows take the click's own value, and clearing alone does not preview.
        C_Image before;
        ASSERT_TRUE(before.Copy(&w.thumb));
        dialogtest::Click(d, 1178);
        EXPECT_TRUE(rows->isEnabled());
        EXPECT_TRUE(SameBits(w.thumb, before));
        ClickPad(d, At(dlg, 0.5, 0.0));
        EXPECT_EQ(Text(d, 1264), "62");
        EXPECT_EQ(Text(d, 1265), "25");
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
        ASSERT_EQ(expected.MosaicAntique(62, 25, 50, 2, 50, &w.thumbMask), 1);
        EXPECT_TRUE(SameBits(w.thumb, expected));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE, ""), "62,25,0,50,2,50,");
}

TEST_F(SurfaceEffectDlgTest, StoredMosaicGlassIsClampedAndRunsInItsOrder) {
    WriteSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICGLASS, "40,90,1,20,11,3,70,");
    EffectWorld w;
    C_MosaicGlassDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1264), "40");
        EXPECT_EQ(Text(d, 1265), "40");  // symmetric: the columns
        EXPECT_EQ(Text(d, 1266), "50");  // glass curvature 20 read as 50
        EXPECT_EQ(Text(d, 1269), "10");
        EXPECT_EQ(Text(d, 1267), "3");
        EXPECT_EQ(Text(d, 1268), "70");
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
        ASSERT_EQ(expected.MosaicGlass(40, 40, 50, 10, 3, 70, &w.thumbMask), 1);
        EXPECT_TRUE(SameBits(w.thumb, expected));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&w.work));
    ASSERT_EQ(expected.MosaicGlass(40, 40, 50, 10, 3, 70, &w.mask), 1);
    EXPECT_TRUE(SameBits(w.source, expected));
}

TEST_F(SurfaceEffectDlgTest, MotionBlurPadClicksPointTheDirection) {
    struct Row {
        int dx, dy;  // from the pad's centre; screen y grows downward
        const char* direction;
        const char* intensity;
    };
    const Row rows[] = {
        {10, -9, "-45", "5"},    // within 3 pixels of the diagonal: snapped
        {0, 0, "0", "1"},        // the centre
        {40, 0, "0", "14"},      // 40 x 40 / |(82, 82)| + 1
        {0, 30, "90", "11"},     // straight down
        {-30, 2, "176", "11"},   // not snapped: the offsets differ by 28
        {-2, -1, "-135", "1"},   // snapped with x <= 0: the x offset turns negative
        {200, 200, "45", "40"},  // far outside: the intensity's limit
        {0, -500, "-90", "40"},
    };
    EffectWorld w;
    C_MotionBlurDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem<QAbstractButton>(1249)->text(), "&Image Preview");
        for (const Row& row : rows) {
            ClickFromCentre(d, row.dx, row.dy);
            EXPECT_EQ(Text(d, 1264), row.direction) << row.dx << "," << row.dy;
            EXPECT_EQ(Text(d, 1265), row.intensity) << row.dx << "," << row.dy;
        }
        ClickFromCentre(d, 10, -9);
        // The thumbnail shows the blur of the stored direction.
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
        expected.MotionBlur(MotionBlurOptions{315, 5}, &w.thumbMask, 0);
        EXPECT_TRUE(SameBits(w.thumb, expected));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, ""), "315,5,");
    EXPECT_EQ(dlg.GetSettings().direction, 315);
}

TEST_F(SurfaceEffectDlgTest, MotionBlurShowsDirectionsFromMinus180To180AndReblursAfterAChange) {
    WriteSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, "200,50,");
    EffectWorld w;
    C_MotionBlurDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1264), "-160");
        EXPECT_EQ(Text(d, 1265), "40");  // read as at most 40
        dialogtest::Click(d, 1249);
        EXPECT_EQ(w.view.refreshes, 1);
        C_Image previewed;
        ASSERT_TRUE(previewed.Copy(&w.work));
        previewed.MotionBlur(MotionBlurOptions{200, 40}, &w.mask, 0);
        EXPECT_TRUE(SameBits(w.source, previewed));
        // A typed direction is stored from the shown one, as is the intensity.
        dialogtest::Type(d, 1264, "-45");
        dialogtest::Type(d, 1265, "3");
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // OK restored the image (a refresh) and blurred it again (another).
    EXPECT_EQ(w.view.refreshes, 3);
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&w.work));
    expected.MotionBlur(MotionBlurOptions{315, 3}, &w.mask, 0);
    EXPECT_TRUE(SameBits(w.source, expected));
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, ""), "315,3,");
}

// A value typed and confirmed with Enter, never leaving its edit, is the one
// OK blurs with and stores, even after "&Image Preview".
TEST_F(SurfaceEffectDlgTest, MotionBlurEnterAppliesTheTypedValue) {
    EffectWorld w;
    C_MotionBlurDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Click(d, 1249);
        dialogtest::Type(d, 1265, "7");
        QTest::keyClick(d.GetDlgItem(1265), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&w.work));
    expected.MotionBlur(MotionBlurOptions{0, 7}, &w.mask, 0);
    EXPECT_TRUE(SameBits(w.source, expected));
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, ""), "0,7,");
}

// Enter confirms a typed value without leaving its edit. After "&Preview" a
// changed value makes OK restore and run again with it; an unchanged one in
// the focused edit leaves the previewed result as the final one.
TEST_F(SurfaceEffectDlgTest, EnterAfterPreviewAppliesAChangedValueOnce) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<C_EffectDlgBase>()> make;
        const char* typed;
        std::function<bool(C_Image&, const C_Image*, bool typed)> engine;
        std::function<void()> checkStored;
    };
    const Row rows[] = {
        {"mosaicantique", [] { return std::make_unique<C_MosaicAntiqueDlg>(); }, "45",
         [](C_Image& image, const C_Image* mask, bool typed) {
             const int cells = typed ? 45 : 30;  // symmetric: the rows follow the columns
             return image.MosaicAntique(cells, cells, 50, 2, 50, mask) == 1;
         },
         [] {
             EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE, ""),
                       "45,45,1,50,2,50,");
         }},
        {"weave", [] { return std::make_unique<C_WeaveDlg>(); }, "7.5",
         [](C_Image& image, const C_Image* mask, bool typed) {
             return image.Weave(typed ? 7.5 : 20.0, 50, 0, 4.0, 25, 0, mask, 0, nullptr, nullptr, 0) == 1;
         },
         [] {
             WeaveOptions stored;
             LoadWeaveOptions(stored);
             EXPECT_DOUBLE_EQ(stored.widthPercent, 7.5);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool change : {false, true}) {  // the changed run stores its value last
            SCOPED_TRACE(change ? "changed" : "unchanged");
            EffectWorld w;
            auto dlg = row.make();
            w.Give(*dlg);
            const int result = dialogtest::Run(*dlg, [&](CDialog& d) {
                dialogtest::Click(d, 1249);
                if (change)
                    dialogtest::Type(d, 1264, row.typed);
                else
                    d.GetDlgItem(1264)->setFocus();
                QTest::keyClick(d.GetDlgItem(1264), Qt::Key_Return);
            });
            EXPECT_EQ(result, IDOK);
            // Preview refreshed once; a re-run restores (one) and runs again (another).
            EXPECT_EQ(w.view.refreshes, change ? 3 : 1);
            C_Image expected;
            ASSERT_TRUE(expected.Copy(&w.work));
            ASSERT_TRUE(row.engine(expected, &w.mask, change));
            EXPECT_TRUE(SameBits(w.source, expected));
            if (change)
                row.checkStored();
        }
    }
    EXPECT_TRUE(boxes.empty());
}

// The repeats run only through their spin-slider; a count typed after
// "&Preview" and confirmed with Enter is still the one OK applies and stores.
TEST_F(SurfaceEffectDlgTest, GradientColorizeEnterAppliesTheTypedRepeats) {
    EffectWorld w;
    C_GradientColorizeDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        dialogtest::Click(d, 1249);
        dialogtest::Type(d, 1265, "3");
        QTest::keyClick(d.GetDlgItem(1265), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    C_GradientStops colors, opacities;
    dlg.GetDlgItem<C_SimpleGradientCombo>(2558)->GetGradients(&colors, &opacities);
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&w.work));
    ASSERT_EQ(expected.GradientColorize(50, 3, &colors, &opacities, FALSE, FALSE, &w.mask), 1);
    EXPECT_TRUE(SameBits(w.source, expected));
    GradientColorizeEffectOptions stored;
    LoadGradientColorizeEffectOptions(stored);
    EXPECT_EQ(stored.repeats, 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SurfaceEffectDlgTest, SketchRemembersTheGradientChoiceAndDrawsFromTheEdgeMaps) {
    {
        EffectWorld w;
        C_SketchDlg dlg;
        w.Give(dlg);
        dialogtest::Run(dlg, [&](CDialog& d) {
            EXPECT_TRUE(Checked(d, 1590));
            ClickPad(d, At(dlg, 0.5, 0.25));
            EXPECT_EQ(Text(d, 1264), "50");
            EXPECT_EQ(Text(d, 1265), "25");
            ClickPad(d, At(dlg, -1.0, 2.0));
            EXPECT_EQ(Text(d, 1264), "1");
            EXPECT_EQ(Text(d, 1265), "100");
            dialogtest::Click(d, 1178);
            dialogtest::Click(d, 1591);
            EXPECT_EQ(dlg.GetEdgeMaps().builds, 1);
            // The thumbnail is drawn from the thumbnail's own map with the combo's gradient.
            PixelBuffer map;
            unsigned short largest = 0;
            ASSERT_TRUE(w.thumbOriginal.ComputeEdgeMap(&map, &largest));
            C_GradientStops stops, unused;
            d.GetDlgItem<C_SimpleGradientCombo>(2558)->GetGradients(&stops, &unused);
            C_Image expected;
            ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
            ASSERT_EQ(expected.Sketch(&map, largest, 1, 100, TRUE, 0, 0xFFFFFF, TRUE, &stops, &unused,
                                      &w.thumbMask),
                      1);
            EXPECT_TRUE(SameBits(w.thumb, expected));
            dialogtest::Click(d, IDOK);
        });
        EXPECT_FALSE(SameBits(w.source, w.work));
    }
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_SKETCH, ""), "1,100,1,0,0,0,255,255,255,1,");
    EffectWorld w;
    C_SketchDlg again;
    w.Give(again);
    dialogtest::Run(again, [&](CDialog& d) {
        EXPECT_TRUE(Checked(d, 1591));
        EXPECT_FALSE(Checked(d, 1590));
        EXPECT_TRUE(Checked(d, 1178));
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_TRUE(SameBits(w.source, w.work));

    // A map that cannot be built (a grey thumbnail has none): message, Cancel, no window.
    EffectWorld w2;
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(120, 80));
    C_SketchDlg failing;
    failing.SetPreviewContext(&w2.view, &w2.source, &w2.work, &w2.mask, &grey, &w2.thumbOriginal,
                              &w2.thumbResult, &w2.thumbMask, 0, 1);
    ShowSpy spy;
    failing.installEventFilter(&spy);
    EXPECT_EQ(failing.DoModal(), IDCANCEL);
    EXPECT_FALSE(spy.shown);
    EXPECT_EQ(boxes, std::vector<UINT>{IDS_OUT_OF_MEMORY});
}

TEST_F(SurfaceEffectDlgTest, WeaveClickCubesTheSizes) {
    struct Row {
        double fx, fy;
        double width, gap;
    };
    const Row rows[] = {
        {0.0, 0.0, 0.1, 0.0},      // the width never below 0.1
        {0.5, 0.5, 12.5, 12.5},    // the cube: 0.125 of 100
        {0.25, 1.0, 1.56, 100.0},  // 1.5625 shown with two decimals
        {-0.5, 1.5, 0.1, 100.0},
    };
    EffectWorld w;
    C_WeaveDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        auto* width = d.GetDlgItem<C_FloatEdit>(1264);
        auto* gap = d.GetDlgItem<C_FloatEdit>(1266);
        for (const Row& row : rows) {
            ClickPad(d, At(dlg, row.fx, row.fy));
            EXPECT_NEAR(width->GetValue(), row.width, 1e-6) << row.fx;
            EXPECT_NEAR(gap->GetValue(), row.gap, 1e-6) << row.fy;
        }
        ClickPad(d, At(dlg, 0.5, 0.5));
        dialogtest::Click(d, IDOK);
    });
    WeaveOptions stored;
    LoadWeaveOptions(stored);
    EXPECT_DOUBLE_EQ(stored.widthPercent, 12.5);
    EXPECT_DOUBLE_EQ(stored.gapPercent, 12.5);
    EXPECT_EQ(stored.colorKind, 0);
}

TEST_F(SurfaceEffectDlgTest, WeaveUsesTheGradientOnlyInTheGradientModes) {
    // A stored mode of 5 is read as the rotated gradient.
    WriteSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_WEAVE, "20.000000,50,5,");
    EffectWorld w;
    // The gradients run between the image's drawing colours.
    w.thumb.SetForegroundColor(RGB(255, 0, 0));
    w.thumb.SetBackgroundColor(RGB(0, 0, 255));
    C_WeaveDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_TRUE(Checked(d, 2526));
        auto* combo = d.GetDlgItem<C_SimpleGradientCombo>(2558);
        ASSERT_GT(combo->GetCount(), 2);
        auto pick = [&](Qt::Key key) {
            combo->setFocus();
            QTest::keyClick(combo, key);
            QCoreApplication::sendPostedEvents();
        };
        struct Step {
            int radio;     // clicked first
            bool changes;  // whether another gradient changes the thumbnail
        };
        for (const Step& step : {Step{2526, true}, Step{1590, false}, Step{1591, true}}) {
            SCOPED_TRACE(step.radio);
            dialogtest::Click(d, step.radio);
            pick(Qt::Key_Home);
            C_Image first;
            ASSERT_TRUE(first.Copy(&w.thumb));
            pick(Qt::Key_PageDown);
            EXPECT_EQ(combo->GetCurSel(), 1);
            EXPECT_NE(SameBits(w.thumb, first), step.changes);
        }
        // The plain and the rotated gradient differ.
        C_Image plain;
        ASSERT_TRUE(plain.Copy(&w.thumb));
        dialogtest::Click(d, 2526);
        EXPECT_FALSE(SameBits(w.thumb, plain));
        dialogtest::Click(d, IDOK);
    });
    WeaveOptions stored;
    LoadWeaveOptions(stored);
    EXPECT_EQ(stored.colorKind, 2);
}
