/*
 * Drives the effect dialogs as a user would and checks that their clicks, edits, previews, OK and
 * Cancel lead to the right pixels and stored settings. A test typically hands a dialog the images
 * of an EffectWorld, acts on it in a callback while it is open, then inspects what is left once it
 * has closed. Expected pictures come from running the same C_Image operation directly on an
 * untouched copy and comparing bits. Settings written by one dialog are still there for the next
 * one in the same test, so the order of the runs matters. Message boxes are answered by the
 * fixture, which records their string ids.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/imaging/ImageOptionGroups.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/tests/ChildChecks.h"
#include "effects/ui/BlindsDlg.h"
#include "effects/ui/ButtonizeDlg.h"
#include "effects/ui/CurlyQsDlg.h"
#include "effects/ui/EdgeFillDlg.h"
#include "effects/ui/EdgeGlowDlg.h"
#include "effects/ui/FeedbackDlg.h"
#include "effects/ui/GradientColorizeDlg.h"
#include "effects/ui/MosaicAntiqueDlg.h"
#include "effects/ui/MosaicGlassDlg.h"
#include "effects/ui/MotionBlurDlg.h"
#include "effects/ui/RippleWhirlDlg.h"
#include "effects/ui/SimpleDeformDlg.h"
#include "effects/ui/SketchDlg.h"
#include "effects/ui/SpikyHaloDlg.h"
#include "effects/ui/WarpDlg.h"
#include "effects/ui/WaveDlg.h"
#include "effects/ui/WeaveDlg.h"
#include "effects/ui/tests/BoundEdits.h"
#include "effects/ui/tests/EffectWorld.h"
#include "image/BlendTables.h"
#include "image/Gradient.h"
#include "image/PixelBuffer.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using effecttest::EffectWorld;
using effecttest::SameBits;
using effecttest::ShowSpy;

namespace {

class PreviewFamilyTest : public ::testing::Test {
protected:
    // The responder answers with IDOK at once, so a message box can't hold up a test; a test that
    // expects no box has to check that boxes is empty.
    void SetUp() override {
        TestApp();
        BuildLookupTables();  // masked runs blend through the tables
        InstallDialogPlacement();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    // The responder captures this, so it has to be gone before the fixture object is destroyed.
    void TearDown() override { SetMessageBoxResponder({}); }

    // The pad point at the fractions of the drawn thumbnail.
    static QPoint At(const C_EffectDlgBase& d, double fx, double fy) {
        // GetPreviewFit gives the rectangle the thumbnail fills within the pad. Fractions below 0
        // or above 1 are allowed and give points outside that rectangle. The cast drops the part
        // of a pixel, so the point can lie slightly off the exact fraction.
        int x, y, w, h;
        d.GetPreviewFit(x, y, w, h);
        return QPoint(x + static_cast<int>(fx * w), y + static_cast<int>(fy * h));
    }
    // Control 1328 is the pad. The point is in the pad's own coordinates, as At returns it, not
    // relative to the thumbnail.
    static void ClickPad(CDialog& d, QPoint p) {
        QTest::mouseClick(d.GetDlgItem(1328), Qt::LeftButton, {}, p);
    }
    static std::string Text(const CDialog& d, int id) { return d.GetDlgItemText(id); }
    // Whether the key holds a value (a number or a record string).
    static bool Stored(UINT section, UINT key) {
        // Reads with a default that is unlikely to be stored: getting the default back means there
        // is no such value. Both kinds are tried because some dialogs store a plain number and
        // others a record string.
        return ReadSettingInt(section, key, -12345) != -12345 ||
               ReadSettingString(section, key, "none") != "none";
    }

    TestEnv env;
    // String ids of the message boxes in the order they appeared. It isn't cleared within a test,
    // so a comparison covers all boxes since SetUp.
    std::vector<UINT> boxes;
};

}  // namespace

// These types have no amount to ask for, so DoModal is called directly with no callback to press a
// button; it must come back by itself.
TEST_F(PreviewFamilyTest, DeformationsWithoutAmountRunAtOnceAndNeverShowAWindow) {
    for (int type : {0, 12, 13, 14, 15, 16}) {
        SCOPED_TRACE(type);
        EffectWorld w;
        // The label id doubles as the settings key, which the check at the end of the loop relies
        // on.
        const UINT label = C_SimpleDeformDlg::GetLabelId(type);
        C_SimpleDeformDlg dlg;
        dlg.SetPreviewContext(type, label, &w.view, &w.source, &w.work, &w.mask, &w.thumb, &w.thumbOriginal,
                              &w.thumbResult, &w.thumbMask, 0, 1);
        ShowSpy spy;
        // The filter has to be in place before DoModal, or a brief showing of the window would go
        // unnoticed.
        dlg.installEventFilter(&spy);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FALSE(spy.shown);

        int low, high, amount;
        C_Image::GetDeformParams(type, low, high, amount);
        // The expected picture starts from work, which still holds the pixels as they were before
        // the run; source has already been changed by then.
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.work));
        ASSERT_EQ(expected.Deform(type, amount, &w.mask, nullptr, 0), 1);
        EXPECT_TRUE(SameBits(w.source, expected));
        // Without this check a deformation that changes nothing would pass, since both pictures
        // would equal work.
        EXPECT_FALSE(SameBits(w.source, w.work));
        // Getting the default back shows that a run without an amount leaves no setting behind.
        EXPECT_EQ(ReadSettingString(IDS_SEC_DEFORMATIONS, label, "untouched"), "untouched");
    }
    EXPECT_TRUE(boxes.empty());

    // An engine that fails: the message, Cancel, and the source as it was.
    EffectWorld w;
    C_Image colourMask;
    ASSERT_TRUE(colourMask.Copy(&w.source));  // a 24-bit mask is refused
    C_SimpleDeformDlg dlg;
    dlg.SetPreviewContext(0, 2436, &w.view, &w.source, &w.work, &colourMask, &w.thumb, &w.thumbOriginal,
                          &w.thumbResult, &w.thumbMask, 0, 1);
    ShowSpy spy;
    dlg.installEventFilter(&spy);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(spy.shown);
    // Exactly one entry: the successful runs above added none, and the failing run reports once.
    EXPECT_EQ(boxes, std::vector<UINT>{IDS_OUT_OF_MEMORY});
    EXPECT_TRUE(SameBits(w.source, w.work));
}

TEST_F(PreviewFamilyTest, PinchAndPunchKeepTheirOwnAmountsAndAClickSetsTheAmount) {
    int low, high, pinchDefault;
    C_Image::GetDeformParams(2, low, high, pinchDefault);
    // With an empty range every click would give the same amount, and the click test below would
    // prove nothing.
    ASSERT_LT(low, high);
    EffectWorld w;
    C_SimpleDeformDlg pinch;
    pinch.SetPreviewContext(2, 33337, &w.view, &w.source, &w.work, &w.mask, &w.thumb, &w.thumbOriginal,
                            &w.thumbResult, &w.thumbMask, 0, 1);
    // Declared outside the callback because the amount found there is needed again after the
    // dialog has closed, for the full-size picture and the stored setting.
    int amount = 0;
    const int result = dialogtest::Run(pinch, [&](CDialog& d) {
        auto& dlg = static_cast<C_SimpleDeformDlg&>(d);
        EXPECT_EQ(d.windowTitle(), "Pinch deformation");
        EXPECT_EQ(Text(d, 1264), std::to_string(pinchDefault));
        const QPoint p = At(dlg, 0.25, 0.9);
        int fx, fy, fw, fh;
        dlg.GetPreviewFit(fx, fy, fw, fh);
        // Uses the pixel actually clicked instead of 0.25, because At truncates: in a thumbnail 90
        // wide, 0.25 lands on pixel 22, a fraction of 0.244. The fraction is then stretched over
        // low to high. The height of the click, 0.9, plays no part.
        amount =
            C_EffectDlgBase::ClickValue(static_cast<double>(p.x() - fx) / fw * (high - low) + low, low, high);
        // If the click happened to give the default, the text check after it couldn't tell a
        // working click from an ignored one.
        ASSERT_NE(amount, pinchDefault);
        ClickPad(d, p);
        EXPECT_EQ(Text(d, 1264), std::to_string(amount));
        // The thumbnail shows the quick run of that amount.
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
        const RECT rect = dlg.GetThumbRect();
        expected.Deform(2, amount, &w.thumbMask, &rect, 1);
        EXPECT_TRUE(SameBits(w.thumb, expected));
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&w.work));
    const RECT rect = pinch.GetSourceRect();
    // The last argument is 0 here and 1 for the thumbnail: OK must leave the full run in the
    // source, not the quick one used for previews.
    expected.Deform(2, amount, &w.mask, &rect, 0);
    EXPECT_TRUE(SameBits(w.source, expected));
    EXPECT_EQ(ReadSettingInt(IDS_SEC_DEFORMATIONS, 33337, -999), amount);
    // The two types share a dialog class and a section, so this proves that OK on pinch wrote
    // under its own key alone.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_DEFORMATIONS, 33338, -999), -999);

    // Punch opens on its own default, not on pinch's amount.
    int punchDefault;
    C_Image::GetDeformParams(3, low, high, punchDefault);
    // A fresh set of images, since OK on pinch has already deformed the source of the first one.
    EffectWorld w2;
    C_SimpleDeformDlg punch;
    punch.SetPreviewContext(3, 33338, &w2.view, &w2.source, &w2.work, &w2.mask, &w2.thumb, &w2.thumbOriginal,
                            &w2.thumbResult, &w2.thumbMask, 0, 1);
    dialogtest::Run(punch, [&](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Punch deformation");
        EXPECT_EQ(Text(d, 1264), std::to_string(punchDefault));
        dialogtest::Click(d, IDCANCEL);
    });
    // Cancel must leave the key unwritten even though the dialog had opened with a valid amount.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_DEFORMATIONS, 33338, -999), -999);
}

TEST_F(PreviewFamilyTest, CurlyQsSymmetricRunsWithRowsEqualToColumns) {
    EffectWorld w;
    C_CurlyQsDlg dlg;
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        auto& curly = static_cast<C_CurlyQsDlg&>(d);
        auto* rows = d.GetDlgItem(1265);
        EXPECT_FALSE(rows->isEnabled());
        // With "&Symmetric" checked, a click's rows give way to its columns.
        ClickPad(d, At(curly, 0.5, 0.25));
        EXPECT_EQ(Text(d, 1264), "11");  // 0.5 x 17 + 3
        EXPECT_EQ(Text(d, 1265), "11");
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
        const RECT rect = curly.GetThumbRect();
        expected.CurlyQs(11, 11, 100, 15, 1, &w.thumbMask, &rect, 1);
        EXPECT_TRUE(SameBits(w.thumb, expected));

        // Control 1178 is the "&Symmetric" box; clearing it frees the rows edit, so the same click
        // now sets both values separately.
        dialogtest::Click(d, 1178);
        EXPECT_TRUE(rows->isEnabled());
        ClickPad(d, At(curly, 0.5, 0.25));
        EXPECT_EQ(Text(d, 1265), "7");  // 0.25 x 17 + 3, truncated
        ClickPad(d, QPoint(-40, 500));  // far outside: the range limits
        EXPECT_EQ(Text(d, 1264), "3");
        EXPECT_EQ(Text(d, 1265), "20");
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The record begins with columns 3 and rows 20 from the last click, then 0 for the cleared
    // symmetric box. The remaining 100, 15 and 1 are the values the dialog opened with, the same
    // ones passed to CurlyQs above.
    EXPECT_EQ(ReadSettingString(IDS_SEC_DEFORMATIONS, IDS_KEY_CURLYQS, ""), "3,20,0,100,15,1,");
}

TEST_F(PreviewFamilyTest, ButtonizeClickFoldsToTheNearerEdge) {
    ButtonizeSettings record;
    EffectWorld w;
    C_ButtonizeDlg dlg;
    dlg.SetRecord(&record);
    w.Give(dlg);
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        auto& b = static_cast<C_ButtonizeDlg&>(d);
        EXPECT_EQ(d.windowTitle(), "Buttonize");
        EXPECT_TRUE(d.GetDlgItem(1249)->isVisible());
        EXPECT_FALSE(SameBits(w.thumb, w.thumbOriginal));  // previewed as it opened
        struct Case {
            double fx, fy;
            const char* horizontal;
            const char* vertical;
        };
        // Sizes are percentages measured from the nearer edge, from 1 to 50. At 0.75 the distance
        // to the far edge is 0.25, so 25; at 0.875 it is 0.125, and 12.5 shows as 13. A point
        // outside the thumbnail gives 1 for that direction.
        const Case cases[] = {
            {0.5, 0.5, "50", "50"},    // the centre
            {-0.2, 1.3, "1", "1"},     // outside the thumbnail
            {0.25, -0.1, "25", "1"},   // above it: only the vertical size is 1
            {0.75, 0.875, "25", "13"}  // folded from the far edges
        };
        // The cases run in one open dialog, so the last one leaves the 25 and 13 that OK hands to
        // the record below.
        for (const Case& c : cases) {
            ClickPad(d, At(b, c.fx, c.fy));
            EXPECT_EQ(Text(d, 1264), c.horizontal) << c.fx;
            EXPECT_EQ(Text(d, 1265), c.vertical) << c.fy;
        }
        EXPECT_EQ(record.edgeWidth, 5);  // the frame's record waits for OK
        // Clears the split box, which a new record has set; the record must show 0 after OK.
        dialogtest::Click(d, 1178);
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(record.edgeWidth, 25);
    EXPECT_EQ(record.edgeHeight, 13);
    EXPECT_EQ(record.split, 0);
    EXPECT_FALSE(SameBits(w.source, w.work));
}

TEST_F(PreviewFamilyTest, GlobalButtonizeSettingsWorkOnTheSampleAlone) {
    ButtonizeSettings record;
    C_Image sample, thumb, result;
    ASSERT_TRUE(sample.Create(200, 200, true, nullptr, 0));
    sample.FillColor(RGB(128, 128, 128));
    ASSERT_TRUE(thumb.Copy(&sample));
    ASSERT_TRUE(result.Copy(&sample));
    C_ButtonizeDlg dlg;
    dlg.SetRecord(&record);
    // With no view, source, work or mask, the dialog has just the sample to draw on. This is what
    // switches it to the global title and hides the "&Preview" button, control 1249.
    dlg.SetPreviewContext(nullptr, nullptr, nullptr, nullptr, &thumb, &sample, &result, nullptr, 0, 1);
    const int answer = dialogtest::Run(dlg, [&](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Global Buttonize Settings");
        EXPECT_FALSE(d.GetDlgItem(1249)->isVisible());
        EXPECT_FALSE(SameBits(thumb, sample));
        // Control 1179 is the invert box, so OK has a change to carry into the record although
        // there is no image to run on.
        dialogtest::Click(d, 1179);
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(record.invert, 1);
    EXPECT_TRUE(boxes.empty());
}

// The edits and their spin-sliders take the Buttonize group's ranges; a
// stored text loaded by the frame opens as it stands, and OK hands back what
// saves as the text the next start reads (a repeat count confirmed with
// Enter at the group's limit).
TEST_F(PreviewFamilyTest, ButtonizeEditsFollowTheGroupAndAStoredTextRoundTrips) {
    // The text holds two values outside their ranges: the edge width 51 opens as 50 and the repeat
    // count 0 as 1. The others, such as the height 7 and the gradient choice 2, are within range
    // and open unchanged.
    WriteSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, "0,0,1,2,51,7,0,");
    ButtonizeSettings record;
    LoadButtonizeOptions(record, 3);
    EffectWorld w;
    C_ButtonizeDlg dlg;
    dlg.SetRecord(&record);
    w.Give(dlg);
    // Each row ties an edit and its spin-slider to the offset of the record field they show,
    // followed by the text expected on opening. The offset lets the check find the field's entry
    // in the option group.
    const std::initializer_list<bindingtest::BoundEdit> bound = {
        {1264, 1722, offsetof(ButtonizeSettings, edgeWidth), "50"},
        {1265, 1723, offsetof(ButtonizeSettings, edgeHeight), "7"},
        {1266, 1724, offsetof(ButtonizeSettings, repeats), "1"},
    };
    const option_fields::Group& group = OptionGroupOf<ButtonizeSettings>();
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        bindingtest::ExpectBoundEdits(d, group, bound);
        EXPECT_FALSE(d.GetDlgItem<QCheckBox>(1784)->isChecked());
        EXPECT_FALSE(d.GetDlgItem<QCheckBox>(1178)->isChecked());
        EXPECT_TRUE(d.GetDlgItem<QCheckBox>(1179)->isChecked());
        EXPECT_EQ(d.GetDlgItem<C_SimpleGradientCombo>(2558)->GetCurSel(), 2);
        dialogtest::Click(d, 1178);
        dialogtest::Type(d, 1265, "12");
        dialogtest::Type(d, 1266, "300");
        // The key goes to the edit being typed in, so the dialog is confirmed from within that
        // field and 300 has to be brought down to 100 on the way out.
        QTest::keyClick(d.GetDlgItem(1266), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    SaveButtonizeOptions(record);
    // Compared with the text at the start, the second number turned from 0 to 1 by the click on
    // 1178, 51 became 50, the height became 12 and the repeats 100. The first, third and fourth
    // numbers come through unchanged.
    EXPECT_EQ(ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, ""), "0,1,1,2,50,12,100,");
}

TEST_F(PreviewFamilyTest, ButtonizeOkWithoutMemoryCancelsAndKeepsTheRecord) {
    // The "threadsafe" style starts the test program anew for the child instead of continuing from
    // a bare fork, which matters once a GUI library may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no selection OK's run needs a whole-image mask, which the child,
    // its address space capped, cannot have: 0 when the dialog showed the
    // message and cancelled with the source and the frame's record as before.
    auto child = [this]() -> int {
        ButtonizeSettings record;
        EffectWorld w;  // the thumbnails
        C_Image source, work;
        // The image has 3,840,000 pixels, so even a mask of one byte per pixel is far larger than
        // the 1,048,576 bytes passed to LimitAddressSpace below.
        if (!source.Create(2400, 1600, true, nullptr, 0))
            return 2;
        source.FillColor(RGB(90, 120, 150));
        if (!work.Copy(&source))
            return 2;
        C_ButtonizeDlg dlg;
        dlg.SetRecord(&record);
        dlg.SetPreviewContext(&w.view, &source, &work, nullptr, &w.thumb, &w.thumbOriginal, &w.thumbResult,
                              &w.thumbMask, 0, 1);
        bool capped = false;
        const int result = dialogtest::Run(dlg, [&](CDialog& d) {
            // Makes the dialog's state differ from the record; otherwise the later check of split
            // would hold even if the record had been written.
            dialogtest::Click(d, 1178);
            // Capped only now, when the dialog is open and its preview has its memory, so that the
            // shortage strikes the run started by OK.
            capped = LimitAddressSpace(std::size_t{1} << 20);
            dialogtest::Click(d, IDOK);
        });
        if (!capped)
            return 3;
        if (result != IDCANCEL)
            return 4;
        if (boxes != std::vector<UINT>{IDS_OUT_OF_MEMORY})
            return 5;
        if (record.split != ButtonizeSettings{}.split)
            return 6;
        return SameBits(source, work) ? 0 : 7;
    };
    // _Exit ends the child without destructors or exit handlers, which might themselves need
    // memory while the cap is still in force.
    EXPECT_EXIT(std::_Exit(child()), ::testing::ExitedWithCode(0), "");
}

TEST_F(PreviewFamilyTest, EdgeMapsAreBuiltOnceAndClicksSetDetailAndOpacity) {
    EffectWorld w;
    C_EdgeGlowDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        auto& glow = static_cast<C_EdgeGlowDlg&>(d);
        ClickPad(d, At(glow, 0.5, 0.25));
        EXPECT_EQ(Text(d, 1264), "50");
        EXPECT_EQ(Text(d, 1265), "25");
        // Beyond the thumbnail the values stop at their limits: detail at 1, not 0, and opacity at
        // 100.
        ClickPad(d, At(glow, -0.5, 1.5));
        EXPECT_EQ(Text(d, 1264), "1");
        EXPECT_EQ(Text(d, 1265), "100");
        dialogtest::Type(d, 1266, "9");  // intensity previews as typed
        dialogtest::Click(d, 1178);
        // Two clicks, a typed value and a toggled box have each asked for a preview by now, yet
        // the maps were built a single time.
        EXPECT_EQ(glow.GetEdgeMaps().builds, 1);

        // The thumbnail run takes the thumbnail's own map.
        PixelBuffer map;
        unsigned short largest = 0;
        ASSERT_TRUE(w.thumbOriginal.ComputeEdgeMap(&map, &largest));
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&w.thumbOriginal));
        C_GradientStops colors, opacities;
        // The arguments follow the steps above: detail 1 and opacity 100 from the second click,
        // intensity 9 as typed, and FALSE for the box 1178 that was just clicked.
        expected.EdgeGlow(&map, largest, 1, 100, 9, FALSE, &colors, &opacities, &w.thumbMask);
        EXPECT_TRUE(SameBits(w.thumb, expected));
        dialogtest::Click(d, IDCANCEL);
    });

    // A map that cannot be built (a palette thumbnail has none): message, Cancel, no window.
    EffectWorld w2;
    C_Image palette;
    ASSERT_TRUE(palette.CreateGrey(120, 80));
    C_EdgeFillDlg fill;
    // The palette image stands in for the thumbnail alone; the other images are the usual ones, so
    // the failure must come from the thumbnail's map.
    fill.SetPreviewContext(&w2.view, &w2.source, &w2.work, &w2.mask, &palette, &w2.thumbOriginal,
                           &w2.thumbResult, &w2.thumbMask, 0, 1);
    ShowSpy spy;
    fill.installEventFilter(&spy);
    EXPECT_EQ(fill.DoModal(), IDCANCEL);
    EXPECT_FALSE(spy.shown);
    EXPECT_EQ(boxes, std::vector<UINT>{IDS_OUT_OF_MEMORY});
}

TEST_F(PreviewFamilyTest, FeedbackClickMovesTheCentre) {
    EffectWorld w;
    C_FeedbackDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        auto& feedback = static_cast<C_FeedbackDlg&>(d);
        auto* x = d.GetDlgItem<C_FloatEdit>(1264);
        auto* y = d.GetDlgItem<C_FloatEdit>(1265);
        // The centre is a percentage of the thumbnail's width and height, so 0.5 and 0.25 read 50
        // and 25. The second click, outside it, stops at 100 and 0.
        ClickPad(d, At(feedback, 0.5, 0.25));
        EXPECT_DOUBLE_EQ(x->GetValue(), 50.0);
        EXPECT_DOUBLE_EQ(y->GetValue(), 25.0);
        ClickPad(d, At(feedback, 1.5, -0.5));
        EXPECT_DOUBLE_EQ(x->GetValue(), 100.0);
        EXPECT_DOUBLE_EQ(y->GetValue(), 0.0);
        dialogtest::Click(d, IDOK);
    });
    FeedBackOptions stored;
    LoadFeedBackOptions(stored);
    EXPECT_DOUBLE_EQ(stored.centreXPercent, 100.0);
    EXPECT_DOUBLE_EQ(stored.centreYPercent, 0.0);
}

// Each dialog's settings key is written by OK only; after "&Preview" the
// deformations run again on OK (with their exact sampling), the effects and
// the motion blur do not.
TEST_F(PreviewFamilyTest, SettingsKeysAndOkAfterPreview) {
    struct Row {
        const char* name;
        // Creates a dialog already tied to the given images. The dialog works on them through
        // pointers, so the EffectWorld must outlive it; the loop below declares w before dlg for
        // that reason.
        std::function<std::unique_ptr<C_EffectDlgBase>(EffectWorld&)> make;
        UINT section;
        UINT key;
        bool rerunsOnOk;
    };
    // Set up by hand because this dialog also needs a deformation type and a label id, which Give
    // isn't passed.
    auto simple = [](EffectWorld& w) {
        auto dlg = std::make_unique<C_SimpleDeformDlg>();
        dlg->SetPreviewContext(6, 33331, &w.view, &w.source, &w.work, &w.mask, &w.thumb, &w.thumbOriginal,
                               &w.thumbResult, &w.thumbMask, 0, 1);
        return std::unique_ptr<C_EffectDlgBase>(std::move(dlg));
    };
    // Turns a plain creating function into a maker that also hands over the images. The parameter
    // is a pointer, so the rows put + before their lambdas to convert them to function pointers; a
    // bare lambda wouldn't match. The pointer is captured by value and so stays usable after this
    // call.
    auto given = [](auto* dlg) {
        return [dlg](EffectWorld& w) {
            std::unique_ptr<C_EffectDlgBase> made(dlg());
            w.Give(*made);
            return made;
        };
    };
    // Ripple and whirl share a class and differ by the constructor argument, yet each has its own
    // key, so both have a row.
    const Row rows[] = {
        {"simple", simple, IDS_SEC_DEFORMATIONS, 33331, true},
        {"curlyqs", given(+[]() -> C_EffectDlgBase* { return new C_CurlyQsDlg; }), IDS_SEC_DEFORMATIONS,
         IDS_KEY_CURLYQS, true},
        {"edgefill", given(+[]() -> C_EffectDlgBase* { return new C_EdgeFillDlg; }), IDS_SEC_SPECIALEFFECTS,
         IDS_KEY_EDGEFILL, false},
        {"edgeglow", given(+[]() -> C_EffectDlgBase* { return new C_EdgeGlowDlg; }), IDS_SEC_SPECIALEFFECTS,
         IDS_KEY_EDGEGLOW, false},
        {"feedback", given(+[]() -> C_EffectDlgBase* { return new C_FeedbackDlg; }), IDS_SEC_SPECIALEFFECTS,
         IDS_KEY_FEEDBACK, false},
        {"blinds", given(+[]() -> C_EffectDlgBase* { return new C_BlindsDlg; }), IDS_SEC_SPECIALEFFECTS,
         IDS_KEY_BLINDS, false},
        {"colorize", given(+[]() -> C_EffectDlgBase* { return new C_GradientColorizeDlg; }),
         IDS_SEC_SPECIALEFFECTS, IDS_KEY_GRADIENTCOLORIZE, false},
        {"ripple", given(+[]() -> C_EffectDlgBase* { return new C_RippleWhirlDlg(0); }), IDS_SEC_DEFORMATIONS,
         IDS_KEY_RIPPLE, true},
        {"whirl", given(+[]() -> C_EffectDlgBase* { return new C_RippleWhirlDlg(1); }), IDS_SEC_DEFORMATIONS,
         IDS_KEY_WHIRL, true},
        {"spikyhalo", given(+[]() -> C_EffectDlgBase* { return new C_SpikyHaloDlg; }), IDS_SEC_DEFORMATIONS,
         IDS_KEY_SPIKYHALO, true},
        {"warp", given(+[]() -> C_EffectDlgBase* { return new C_WarpDlg; }), IDS_SEC_DEFORMATIONS,
         IDS_KEY_WARP, true},
        {"wave", given(+[]() -> C_EffectDlgBase* { return new C_WaveDlg; }), IDS_SEC_DEFORMATIONS,
         IDS_KEY_WAVE, true},
        {"mosaicantique", given(+[]() -> C_EffectDlgBase* { return new C_MosaicAntiqueDlg; }),
         IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICANTIQUE, false},
        {"mosaicglass", given(+[]() -> C_EffectDlgBase* { return new C_MosaicGlassDlg; }),
         IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOSAICGLASS, false},
        {"motionblur", given(+[]() -> C_EffectDlgBase* { return new C_MotionBlurDlg; }),
         IDS_SEC_SPECIALEFFECTS, IDS_KEY_MOTIONBLUR, false},
        {"sketch", given(+[]() -> C_EffectDlgBase* { return new C_SketchDlg; }), IDS_SEC_SPECIALEFFECTS,
         IDS_KEY_SKETCH, false},
        {"weave", given(+[]() -> C_EffectDlgBase* { return new C_WeaveDlg; }), IDS_SEC_SPECIALEFFECTS,
         IDS_KEY_WEAVE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // The Cancel pass has to come first: the OK pass writes the key, after which its
            // absence could no longer be shown. Previewing before Cancel makes sure there is a
            // changed source to restore.
            EffectWorld w;
            auto dlg = row.make(w);
            dialogtest::Run(*dlg, [](CDialog& d) {
                dialogtest::Click(d, 1249);
                dialogtest::Click(d, IDCANCEL);
            });
            EXPECT_TRUE(SameBits(w.source, w.work));
            EXPECT_FALSE(Stored(row.section, row.key));
        }
        EffectWorld w;
        auto dlg = row.make(w);
        const int result = dialogtest::Run(*dlg, [&](CDialog& d) {
            dialogtest::Click(d, 1249);
            // One refresh from "&Preview" is the base for the count after OK: 1 if the result is
            // kept, 1 + 2 = 3 if the dialog restores and runs again.
            EXPECT_EQ(w.view.refreshes, 1);
            dialogtest::Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // A re-run restores the source (one refresh) and runs again (another).
        EXPECT_EQ(w.view.refreshes, row.rerunsOnOk ? 3 : 1);
        EXPECT_FALSE(SameBits(w.source, w.work));
        EXPECT_TRUE(Stored(row.section, row.key));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PreviewFamilyTest, BlindsClickSetsTheAngleAndWithAltTheSize) {
    EffectWorld w;
    C_BlindsDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        auto& blinds = static_cast<C_BlindsDlg&>(d);
        auto* size = d.GetDlgItem<C_FloatEdit>(1264);
        auto* angle = d.GetDlgItem<C_FloatEdit>(1265);
        EXPECT_FALSE(d.GetDlgItem(1178)->isEnabled());  // solid colour: no gradient opacities
        // The point is straight below the centre, which makes 90 degrees; the size keeps its
        // opening value of 5 because Alt isn't held.
        ClickPad(d, At(blinds, 0.5, 1.0));
        EXPECT_DOUBLE_EQ(angle->GetValue(), 90.0);
        EXPECT_DOUBLE_EQ(size->GetValue(), 5.0);

        // Alt as the keyboard holds it at the click.
        QTest::keyPress(d.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        ASSERT_TRUE(C_EffectDlgBase::IsAltDown());
        auto altClick = [&](QPoint p) {
            QTest::mouseClick(d.GetDlgItem(1328), Qt::LeftButton, Qt::AltModifier, p);
        };
        // The distance from the centre sets the size, so a click on the centre itself gives the
        // smallest one, 0.1.
        altClick(At(blinds, 0.5, 0.5));
        EXPECT_DOUBLE_EQ(size->GetValue(), 0.1);
        altClick(At(blinds, 1.0, 1.0));
        EXPECT_NEAR(size->GetValue(), 35.42, 0.005);  // 0.1 + 0.999 x 25 x sqrt 2
        // The corner lies in another direction than the first click, so an unchanged 90 shows that
        // Alt clicks leave the angle alone.
        EXPECT_DOUBLE_EQ(angle->GetValue(), 90.0);
        // The key state belongs to the application, not to this dialog, so it must be released or
        // later clicks would still count as Alt clicks.
        QTest::keyRelease(d.windowHandle(), Qt::Key_Alt, Qt::NoModifier);
        ASSERT_FALSE(C_EffectDlgBase::IsAltDown());

        // Choosing 1591 switches from the solid colour to a gradient, which makes the opacities
        // box usable and is stored as choice1 = 1.
        dialogtest::Click(d, 1591);
        EXPECT_TRUE(d.GetDlgItem(1178)->isEnabled());
        dialogtest::Click(d, IDOK);
    });
    BlindsEffectOptions stored;
    LoadBlindsEffectOptions(stored);
    EXPECT_NEAR(stored.sizePercent, 35.42, 0.005);
    EXPECT_DOUBLE_EQ(stored.angle, 90.0);
    EXPECT_EQ(stored.choice1, 1);
}
