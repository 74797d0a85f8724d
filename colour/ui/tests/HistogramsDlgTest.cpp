/*
 * Drives the histograms dialog with mouse and key events on small generated pictures, then
 * compares its levels, controls, images and saved settings with expected values. The fixture hands
 * the dialog a source picture and a thumbnail to preview into, along with copies that keep the
 * original pixels. Expected pixels come from rebuilding the tables from the dialog's current
 * levels and applying them to such a copy. When a run ends, the dialog calls the fake view, which
 * records the apply flag and fetches the result at that moment. A run has to be ended by a button
 * before the next one is opened, since all runs share the same images and view.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "colour/Levels.h"
#include "colour/ui/HistogramButton.h"
#include "colour/ui/HistogramsDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "common/ToneTables.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MultiThumbSlider.h"
#include "common/ui/tests/PickListenerServices.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace histograms_dlg_test {

namespace {

constexpr UINT kPreferences = 45088;
constexpr UINT kColorConv = 45009;
// Together with kColorConv this addresses the stored path of the last preset that was saved or
// opened with success.
constexpr UINT kHistFile = 45166;
using D = C_HistogramsDlg;

// The view side of a run: repaint counts and the ends the dialog called.
struct FakeView : C_EffectViewAccess, C_EffectSessionAccess {
    void RedrawSelection(BOOL) override { ++redraws; }
    void RefreshActiveLayer() override { ++refreshes; }
    COLORREF GetEffectBackgroundColor() const override { return RGB(255, 255, 255); }
    // The dialog must end through the histogram call; reaching either of the other two ends fails
    // the test.
    void EndAdjustmentPreview(int, BOOL) override { ADD_FAILURE() << "not a levels end"; }
    void EndCurvesAdjustment(BOOL) override { ADD_FAILURE() << "not a levels end"; }
    // Asks the dialog for its result during the call, while the levels of the run are still there.
    // GetResult fills the three arrays and its return value tells whether a layer is wanted, so
    // the dialog pointer has to be set before a run can end.
    void EndHistogramAdjustment(BOOL apply) override {
        ends.push_back(apply);
        makeLayer = dialog->GetResult(input, mid, output);
    }
    // Not owned: the fixture's unique_ptr holds the dialog, and Open sets this anew for each run.
    D* dialog = nullptr;
    int redraws = 0;
    int refreshes = 0;
    // One entry per end call, so a run that ended twice would show as two entries. Entries pile up
    // over several runs unless the test clears them.
    std::vector<BOOL> ends;
    bool makeLayer = false;
    // Index 0 is the level for all channels together, 1 to 3 are red, green and blue; mid and
    // output use the same order.
    LevelsRange input[4]{};
    double mid[4]{};
    LevelsRange output[4]{};
};

// A 24-bit picture whose pixel (x, y) the function gives as (r, g, b).
using Paint = std::function<void(int x, int y, BYTE& r, BYTE& g, BYTE& b)>;

// A failed ASSERT here leaves just this function, not the test that called it.
void Fill(C_Image& image, int w, int h, const Paint& paint) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bytes of a pixel lie in the order blue, green, red, so red goes to p[2].
            BYTE* p = image.GetPixelAddress(x, y);
            paint(x, y, p[2], p[1], p[0]);
        }
}

// Compares row by row and just the w * 3 pixel bytes, so padding at the end of a row cannot make
// two equal pictures differ. The size comes from a; b must be at least as large.
bool SameBytes(const C_Image& a, const C_Image& b) {
    int w = 0, h = 0;
    a.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), static_cast<size_t>(w) * 3) != 0)
            return false;
    return true;
}

// Holds everything one run of the dialog needs. The dialog gets plain pointers to the view and the
// images, so these must stay in place and outlive it.
class HistogramsDlgTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture is built: a QApplication has to exist before any widget
    // is created.
    static void SetUpTestSuite() {
        TestApp();
        InitGlobalHelpers();
    }
    void SetUp() override { InstallDialogPlacement(); }
    // Cancels a run that a test left open, while the view and the images the dialog points to
    // still exist. Button 1 is OK and 2 is Cancel throughout these tests.
    void TearDown() override {
        if (dialog && dialog->isVisible())
            Click(2);
    }

    // Opens a run on a w x h picture (and a half-size thumbnail of it).
    void Open(const Paint& paint, int w = 32, int h = 16) {
        // Repaints the shared source, so an earlier run must be over by now; its dialog would
        // otherwise still be open on these images.
        Fill(source, w, h, paint);
        ASSERT_TRUE(copy.Copy(&source));
        // Takes every second pixel: thumbnail pixel (3, 2) gets the colour of picture pixel (6,
        // 4), and 32 x 16 becomes 16 x 8.
        Fill(thumb, w / 2, h / 2,
             [&](int x, int y, BYTE& r, BYTE& g, BYTE& b) { paint(x * 2, y * 2, r, g, b); });
        ASSERT_TRUE(thumbCopy.Copy(&thumb));
        ASSERT_TRUE(thumbResult.Copy(&thumb));
        dialog = std::make_unique<D>();
        // Set before Create, so that the view can ask for the result whenever the dialog ends.
        view.dialog = dialog.get();
        dialog->SetPreviewContext(&view, &source, &copy, nullptr, &thumb, &thumbCopy, &thumbResult, nullptr,
                                  0, 1);
        ASSERT_TRUE(dialog->Create());
        dialog->activateWindow();
        // Focus set on a control takes effect once its window is active; typing and the checks on
        // leaving an edit depend on that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    void Click(int id) { dialogtest::Click(*dialog, id); }
    void Type(int id, const char* text) { dialogtest::Type(*dialog, id, text); }
    QString Text(int id) const { return QString::fromStdString(dialog->GetDlgItemText(id)); }
    // The frame's pick as it arrives: posted.
    void Pick(COLORREF color) {
        // A posted message waits in the queue. Sending the posted events at once lets the caller
        // check the result of the pick on its next line.
        PostMessage(dialog.get(), UM_COLOR_PICKED, color, 0);
        QCoreApplication::sendPostedEvents();
    }
    // What the source must hold for the dialog's levels now.
    void ExpectSourceHoldsLevels() {
        BYTE finals[3][256];
        BuildLevelsTables(dialog->GetLevels(), finals, nullptr);
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&copy));
        ASSERT_TRUE(expected.ApplyChannelMaps(finals[0], finals[1], finals[2], nullptr));
        EXPECT_TRUE(SameBytes(source, expected));
    }

    TestEnv env;
    // Shows who listens for picked colours: the dialog while its run is open, null once it has
    // ended.
    PickListenerServices services;
    FakeView view;
    C_Image source, copy, thumb, thumbCopy, thumbResult;
    // Declared last and so destroyed first, before the view, the images and the services it may
    // still refer to.
    std::unique_ptr<D> dialog;
};

// Columns 0 to 31 give the greys 0, 8, ... 248. A picture wider than 32 would wrap, as column 32
// gives 256, which is 0 in a byte.
const Paint kGreyRamp = [](int x, int, BYTE& r, BYTE& g, BYTE& b) { r = g = b = static_cast<BYTE>(x * 8); };

TEST_F(HistogramsDlgTest, DroppersSetTheCurrentChannelFromPickedColours) {
    struct Row {
        // The control id of the channel button: 1106 for all channels, 1601 for red. The field
        // channel below is the matching index into the levels.
        int channelId;
        int dropper;
        COLORREF color;
        int channel;
        int low, high;
        double mid;
        const char* gammaText;
    };
    // For all channels the expected level equals the mean of the picked colour: (30 + 60 + 90) / 3
    // = 60, and 604 / 3 gives 201 rounded down. The last row sets red alone.
    const Row rows[] = {
        {1106, IDC_DROPPER_LOW, RGB(30, 60, 90), 0, 60, 255, 0.5, "1.00"},
        // 128 / 255 = 0.502, shown as gamma 0.99.
        {1106, IDC_DROPPER_MID, RGB(128, 128, 128), 0, 0, 255, 128 / 255.0, "0.99"},
        {1106, IDC_DROPPER_HIGH, RGB(200, 201, 203), 0, 0, 201, 0.5, "1.00"},
        {1601, IDC_DROPPER_HIGH, RGB(90, 90, 90), 1, 0, 90, 0.5, "1.00"},
    };
    for (const Row& row : rows) {
        Open(kGreyRamp);
        // A new dialog registers itself as pick listener and starts with the low dropper, before
        // anything is clicked.
        EXPECT_EQ(services.listener, dialog.get());
        EXPECT_EQ(dialog->GetActiveDropper(), IDC_DROPPER_LOW);
        Click(row.channelId);
        Click(row.dropper);
        EXPECT_EQ(dialog->GetActiveDropper(), row.dropper);
        Pick(row.color);
        // A reference into the dialog, valid until the next Open replaces it.
        const LevelsSettings& levels = dialog->GetLevels();
        EXPECT_EQ(levels.input[row.channel].low, row.low) << row.dropper;
        EXPECT_EQ(levels.input[row.channel].high, row.high) << row.dropper;
        EXPECT_DOUBLE_EQ(levels.midPoint[row.channel], row.mid) << row.dropper;
        EXPECT_EQ(Text(IDC_HISTOGRAMS_INPUT_GAMMA), row.gammaText) << row.dropper;
        EXPECT_EQ(Text(IDC_HISTOGRAMS_INPUT_HIGH), QString::number(row.high)) << row.dropper;
        // A pick may change the selected channel and no other.
        for (int other = 0; other < 4; ++other)
            if (other != row.channel)
                EXPECT_TRUE(levels.IsNeutral(other)) << row.dropper << " " << other;
        EXPECT_TRUE(dialog->IsModified());
        ExpectSourceHoldsLevels();
        Click(1);
        EXPECT_EQ(services.listener, nullptr);
    }
}

TEST_F(HistogramsDlgTest, AutoLevelsIndependentOrCombined) {
    // Red at 50, green at 150, blue at 250 everywhere.
    const Paint apart = [](int, int, BYTE& r, BYTE& g, BYTE& b) {
        r = 50;
        g = 150;
        b = 250;
    };
    // Two greys 100 and 110.
    const Paint twoGreys = [](int x, int, BYTE& r, BYTE& g, BYTE& b) { r = g = b = x < 16 ? 100 : 110; };
    struct Row {
        const char* name;
        Paint paint;
        bool independent;
        int button;
        LevelsRange red, green, blue;
        double mid;
    };
    // The ranges come out at least 16 wide: greys 100 to 110 widen to 97 to 113, and a lone 50
    // becomes 43 to 59. The same offsets would take blue at 250 to 243 to 259, past the end, so it
    // is 239 to 255. Combined, the three colours share 50 to 250, which needs no widening.
    const Row rows[] = {
        {"apart, independent", apart, true, IDC_AUTO_NORMAL, {43, 59}, {143, 159}, {239, 255}, 0.5},
        {"apart, combined", apart, false, IDC_AUTO_NORMAL, {50, 250}, {50, 250}, {50, 250}, 0.5},
        {"greys widened",
         twoGreys,
         true,
         IDC_AUTO_LOW_KEY,
         {97, 113},
         {97, 113},
         {97, 113},
         GammaToMidPoint(1.3)},
        {"greys combined",
         twoGreys,
         false,
         IDC_AUTO_HIGH_KEY,
         {97, 113},
         {97, 113},
         {97, 113},
         GammaToMidPoint(0.7)},
    };
    for (const Row& row : rows) {
        Open(row.paint);
        // OK stores this choice in the settings, so a row cannot rely on how the box starts. A
        // click toggles it, hence the click only where the state differs.
        auto* box = dialog->GetDlgItem<QCheckBox>(IDC_INDEPENDENT);
        if (box->isChecked() != row.independent)
            Click(IDC_INDEPENDENT);
        ASSERT_EQ(box->isChecked(), row.independent);
        Click(IDC_DROPPER_HIGH);
        Click(1601);  // auto levels come back on all channels
        Click(row.button);
        const LevelsSettings& levels = dialog->GetLevels();
        const LevelsRange expected[3] = {row.red, row.green, row.blue};
        // Auto levels go to the colour channels 1 to 3, while the level for all channels stays
        // neutral; expected starts at red, hence c - 1.
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(levels.input[c].low, expected[c - 1].low) << row.name << " " << c;
            EXPECT_EQ(levels.input[c].high, expected[c - 1].high) << row.name << " " << c;
            EXPECT_NEAR(levels.midPoint[c], row.mid, 1e-6) << row.name;  // stored with six digits
            EXPECT_EQ(levels.output[c].low, 0);
        }
        EXPECT_TRUE(levels.IsNeutral(0)) << row.name;
        EXPECT_EQ(dialog->GetChannel(), 0) << row.name;
        ExpectSourceHoldsLevels();
        Click(1);
        EXPECT_EQ(ReadSettingIntNamed(kPreferences, "IndepChanAutoAdj", -1), row.independent ? 1 : 0);
    }
}

TEST_F(HistogramsDlgTest, MixedHistogramFollowsOnlyColourLevels) {
    Open(kGreyRamp);
    // A copy of the counts, so that later changes inside the dialog cannot move the reference. For
    // this grey picture it is what the button shows at first.
    const std::vector<std::int32_t> plain(dialog->GetHistogram().mean, dialog->GetHistogram().mean + 256);
    EXPECT_EQ(dialog->GetHistogramButton()->GetCounts(), plain);
    // All channels only: the display keeps the plain mean.
    Type(IDC_HISTOGRAMS_OUTPUT_HIGH, "200");
    // Keys arrive one at a time, so the edit held 2 and 20 before 200; what counts is the value
    // after the last key.
    EXPECT_EQ(dialog->GetLevels().output[0].high, 200);
    EXPECT_EQ(dialog->GetHistogramButton()->GetCounts(), plain);
    ExpectSourceHoldsLevels();
    // A red level moves the red counts in the mean shown for all channels.
    Click(1601);
    Type(IDC_HISTOGRAMS_OUTPUT_HIGH, "128");
    EXPECT_EQ(dialog->GetLevels().output[1].high, 128);
    // Back to all channels before comparing, since the reference is the mean and not the counts of
    // red.
    Click(1106);
    EXPECT_NE(dialog->GetHistogramButton()->GetCounts(), plain);
    // Back to neutral red: the plain mean again.
    Click(1601);
    Type(IDC_HISTOGRAMS_OUTPUT_HIGH, "255");
    Click(1106);
    EXPECT_EQ(dialog->GetHistogramButton()->GetCounts(), plain);
}

TEST_F(HistogramsDlgTest, LevelEditsAndSlidersMoveEachOther) {
    Open(kGreyRamp);
    // The mid point comes back from the slider, one of its 255 steps.
    Type(IDC_HISTOGRAMS_INPUT_GAMMA, "2");
    // Gamma 2 means a mid point of 0.5 squared, 0.25. That is 63.75 slider steps, so the slider
    // can hold 63 / 255 or 64 / 255, both within one step.
    EXPECT_NEAR(dialog->GetLevels().midPoint[0], 0.25, 1 / 255.0);
    Type(IDC_HISTOGRAMS_INPUT_LOW, "40");
    EXPECT_EQ(dialog->GetLevels().input[0].low, 40);
    EXPECT_EQ(dialog->GetInputSlider()->GetThumbPos(0), 40);
    ExpectSourceHoldsLevels();
    // Dragging the white thumb of the input slider posts its notification.
    C_MultiThumbSlider* slider = dialog->GetInputSlider();
    // The drag runs at half height between the x positions that the slider itself gives for the
    // values 255 and 200.
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->ValueToX(255), y));
    QTest::mouseMove(slider, QPoint(slider->ValueToX(200), y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->ValueToX(200), y));
    QCoreApplication::sendPostedEvents();
    // Thumb 2 is the white one. The level is compared with the thumb and not with 200, because a
    // pixel position need not map back to exactly that value.
    EXPECT_EQ(dialog->GetLevels().input[0].high, slider->GetThumbPos(2));
    EXPECT_LT(dialog->GetLevels().input[0].high, 255);
    EXPECT_EQ(Text(IDC_HISTOGRAMS_INPUT_HIGH), QString::number(dialog->GetLevels().input[0].high));
    ExpectSourceHoldsLevels();
}

TEST_F(HistogramsDlgTest, EndsOfTheRun) {
    // The field apply is what the view must be told, makeLayer what GetResult must return, and
    // sourceChanged whether the picture differs from its copy afterwards.
    struct Row {
        const char* name;
        int button;
        bool changed;
        BOOL apply;
        bool makeLayer;
        bool sourceChanged;
    };
    // OK without a change ends like Cancel, with FALSE. Make Layer also passes FALSE and restores
    // the picture, because the levels are handed over as values instead.
    const Row rows[] = {
        {"OK after a change", 1, true, TRUE, false, true},
        {"OK unchanged", 1, false, FALSE, false, false},
        {"Cancel after a change", 2, true, FALSE, false, false},
        {"Make Layer", IDC_MAKE_LAYER, true, FALSE, true, false},
    };
    for (const Row& row : rows) {
        // The view lives through all rows, so the ends of the previous row have to go before the
        // size is checked.
        view.ends.clear();
        Open(kGreyRamp);
        if (row.changed)
            Type(IDC_HISTOGRAMS_INPUT_LOW, "64");
        Click(row.button);
        EXPECT_FALSE(dialog->isVisible()) << row.name;
        ASSERT_EQ(view.ends.size(), 1u) << row.name;
        EXPECT_EQ(view.ends[0], row.apply) << row.name;
        EXPECT_EQ(view.makeLayer, row.makeLayer) << row.name;
        if (row.makeLayer) {
            EXPECT_EQ(view.input[0].low, 64);
            EXPECT_EQ(view.input[0].high, 255);
            EXPECT_DOUBLE_EQ(view.mid[0], 0.5);
        }
        EXPECT_EQ(!SameBytes(source, copy), row.sourceChanged) << row.name;
        EXPECT_EQ(services.listener, nullptr) << row.name;
    }
    // Revert: the images back, the dialog open and not modified.
    Open(kGreyRamp);
    Type(IDC_HISTOGRAMS_INPUT_LOW, "64");
    Click(IDC_REVERT);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_TRUE(SameBytes(source, copy));
    EXPECT_TRUE(SameBytes(thumb, thumbCopy));
    EXPECT_EQ(Text(IDC_HISTOGRAMS_INPUT_LOW), "0");
}

TEST_F(HistogramsDlgTest, ImagePreviewOffAppliesOnlyAtOk) {
    // Written before Open, because the dialog takes its starting state from the settings.
    WriteSettingIntNamed(kPreferences, "PreviewImage", 0);
    Open(kGreyRamp);
    EXPECT_FALSE(dialog->GetDlgItem<QCheckBox>(IDC_IMAGE_PREVIEW)->isChecked());
    Type(IDC_HISTOGRAMS_INPUT_HIGH, "128");
    EXPECT_TRUE(SameBytes(source, copy));
    EXPECT_FALSE(SameBytes(thumb, thumbCopy));  // the thumbnail previews
    Click(1);
    // The closed dialog is still owned by the fixture, so its levels can be read after OK.
    ExpectSourceHoldsLevels();
    EXPECT_EQ(view.ends, std::vector<BOOL>{TRUE});
    EXPECT_EQ(ReadSettingIntNamed(kPreferences, "PreviewImage", -1), 0);
}

TEST_F(HistogramsDlgTest, ImagePreviewTurnedOffAndOnMidRun) {
    WriteSettingIntNamed(kPreferences, "PreviewImage", 1);
    Open(kGreyRamp);
    // Two edits in a row: the picture must match both levels applied once to the original, not the
    // second applied over the first.
    Type(IDC_HISTOGRAMS_INPUT_HIGH, "128");
    Type(IDC_HISTOGRAMS_INPUT_LOW, "40");
    ExpectSourceHoldsLevels();
    Click(IDC_IMAGE_PREVIEW);  // off: the layer back, the thumbnail still previews
    EXPECT_TRUE(SameBytes(source, copy));
    EXPECT_FALSE(SameBytes(thumb, thumbCopy));
    EXPECT_TRUE(SameBytes(thumbResult, thumbCopy));
    Type(IDC_HISTOGRAMS_INPUT_HIGH, "200");
    EXPECT_TRUE(SameBytes(source, copy));
    Click(IDC_IMAGE_PREVIEW);  // on again: the levels from the copy, not over the last step
    ExpectSourceHoldsLevels();
    // The same check as for the source, made on the thumbnail and its own copy.
    BYTE finals[3][256];
    BuildLevelsTables(dialog->GetLevels(), finals, nullptr);
    C_Image expected;
    ASSERT_TRUE(expected.Copy(&thumbCopy));
    ASSERT_TRUE(expected.ApplyChannelMaps(finals[0], finals[1], finals[2], nullptr));
    EXPECT_TRUE(SameBytes(thumb, expected));
}

TEST_F(HistogramsDlgTest, SettingsAreClampedOnReading) {
    // Stored values outside the limits: 0.5 must come back as 0.2, -1.0 as 0 and 0.0001 as 0.01.
    // The clip edits show percent, so 0.2 reads 20.00, and the mid point is shown as a gamma.
    WriteSettingDouble(kPreferences, 45160, 0.5);     // HiDiscard
    WriteSettingDouble(kPreferences, 45159, -1.0);    // LowDiscard
    WriteSettingDouble(kPreferences, 45162, 0.0001);  // MidPointLow
    WriteSettingIntNamed(kPreferences, "HistAdvanced", 1);
    Open(kGreyRamp);
    EXPECT_DOUBLE_EQ(dialog->GetHiDiscard(), 0.2);
    EXPECT_DOUBLE_EQ(dialog->GetLowDiscard(), 0.0);
    EXPECT_EQ(Text(IDC_WHITE_CLIP), "20.00");
    EXPECT_EQ(Text(IDC_BLACK_CLIP), "0.00");
    EXPECT_EQ(Text(IDC_GAMMA_LOW_KEY), QString::number(MidPointToGamma(0.01), 'f', 2));
    EXPECT_EQ(Text(IDC_GAMMA_NORMAL), "1.00");
    Click(1);
    // OK writes the clamped value back over the 0.5 that was stored.
    EXPECT_DOUBLE_EQ(ReadSettingDouble(kPreferences, 45160, -1), 0.2);
}

TEST_F(HistogramsDlgTest, AdvancedOptions) {
    Open(kGreyRamp);
    auto* edit = dialog->GetDlgItem<QLineEdit>(IDC_WHITE_CLIP);
    // Kept to show that expanding makes the dialog taller and that collapsing returns it to
    // exactly this height.
    const int collapsed = dialog->height();
    EXPECT_EQ(Text(IDC_ADVANCED), "&Advanced >>");
    EXPECT_FALSE(edit->isEnabled());
    Click(IDC_ADVANCED);
    EXPECT_EQ(Text(IDC_ADVANCED), "<< St&andard");
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_GT(dialog->height(), collapsed);
    struct Row {
        int id;
        const char* typed;
        const char* shown;  // after the focus left
    };
    // Valid input is just formatted, 1 to 1.00. Input beyond a limit is pulled to it: 50 percent
    // becomes 20.00 and a gamma of 0 becomes 0.01.
    const Row rows[] = {
        {IDC_WHITE_CLIP, "1", "1.00"},
        {IDC_BLACK_CLIP, "50", "20.00"},
        {IDC_GAMMA_NORMAL, "2", "2.00"},
        {IDC_GAMMA_HIGH_KEY, "0", "0.01"},
    };
    for (const Row& row : rows) {
        Type(row.id, row.typed);
        // The edit rewrites its text when it loses the focus, so the focus moves to another edit
        // before the text is read.
        dialog->GetDlgItem<QLineEdit>(IDC_HISTOGRAMS_INPUT_LOW)->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(Text(row.id), row.shown) << row.id;
    }
    // The edits hold percent and the dialog fractions: 1 is 0.01, and the 50 cut to 20 is 0.2.
    EXPECT_DOUBLE_EQ(dialog->GetHiDiscard(), 0.01);
    EXPECT_DOUBLE_EQ(dialog->GetLowDiscard(), 0.2);
    Click(IDC_DEFAULTS);
    EXPECT_EQ(Text(IDC_BLACK_CLIP), "0.50");
    // The gamma is kept as a mid point, so the expected text takes the same way there and back.
    EXPECT_EQ(Text(IDC_GAMMA_LOW_KEY), QString::number(MidPointToGamma(GammaToMidPoint(1.3)), 'f', 2));
    Click(IDC_ADVANCED);
    EXPECT_EQ(dialog->height(), collapsed);
    Click(1);
    EXPECT_EQ(ReadSettingIntNamed(kPreferences, "HistAdvanced", -1), 0);
    EXPECT_DOUBLE_EQ(ReadSettingDouble(kPreferences, 45159, -1), 0.005);
}

// Answers the next file prompt with the path.
void Answer(const std::string& path) {
    // Has to be arranged before the click that opens the prompt, as that click returns only after
    // the modal prompt has closed.
    fw::WhenModal([path](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(path));
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(files, "accept");
    });
}

TEST_F(HistogramsDlgTest, PresetsRoundTripAndADamagedOneChangesNothing) {
    const std::string good = (env.Root() / "levels.kzh").string();
    Open(kGreyRamp);
    Click(1305);  // green
    Type(IDC_HISTOGRAMS_INPUT_LOW, "30");
    Answer(good);
    Click(IDC_TONE_SAVE);
    EXPECT_EQ(ReadSettingString(kColorConv, kHistFile, ""), good);
    EXPECT_TRUE(std::filesystem::exists(good));
    Click(IDC_REVERT);
    EXPECT_TRUE(dialog->GetLevels().IsNeutral(2));
    EXPECT_EQ(dialog->GetChannel(), 0);
    // Revert went back to all channels, so green has to be selected again before the next edit.
    Click(1305);

    const std::string damaged = (env.Root() / "damaged.kzh").string();
    // The second row of numbers is cut short after a complete first row, so a reader that applied
    // rows as it went would be caught. The temporary stream closes at the end of this statement,
    // so the whole text is on disk before the dialog reads it.
    std::ofstream(damaged) << "Quorvist Histogram 1.0\r\n0 255 0.5 0 255\r\n7 8\r\n";
    Type(IDC_HISTOGRAMS_INPUT_LOW, "5");
    Answer(damaged);
    Click(IDC_TONE_OPEN);
    // The 5 typed before the failed open must survive, and the stored path must still name the
    // good preset.
    EXPECT_EQ(dialog->GetLevels().input[2].low, 5);
    EXPECT_TRUE(dialog->GetLevels().IsNeutral(1));
    EXPECT_EQ(ReadSettingString(kColorConv, kHistFile, ""), good);

    Answer(good);
    Click(IDC_TONE_OPEN);
    EXPECT_EQ(dialog->GetLevels().input[2].low, 30);
    EXPECT_TRUE(dialog->GetLevels().IsNeutral(0));
    // Green is still selected after the open, so the edit shows the 30 that was loaded for it.
    EXPECT_EQ(dialog->GetChannel(), 2);
    EXPECT_EQ(Text(IDC_HISTOGRAMS_INPUT_LOW), "30");
    ExpectSourceHoldsLevels();
}

TEST(HistogramButtonTest, ColumnsScaleBetweenSmallestAndLargest) {
    TestApp();
    C_HistogramButton button;
    button.resize(273, 115);  // 256 columns, 100 rows inside the frame
    std::vector<std::int32_t> counts(256, 10);
    counts[0] = 10;
    counts[255] = 1010;
    counts[128] = 510;
    // The smallest and largest counts become the ends of the scale, here 10 and 1010.
    button.SetData(counts.data(), 256, 0, 255);
    EXPECT_EQ(button.GetLargest(), 1010);
    EXPECT_EQ(button.GetSmallest(), 10);
    struct Row {
        int x, level, top;
    };
    // top = h - min(h - 8, 8 + (100 * (count - 10) + 500) / 1001)
    for (const Row& row : {Row{8, 0, 107}, Row{136, 128, 57}, Row{263, 255, 8}}) {
        EXPECT_EQ(button.LevelAtColumn(row.x), row.level) << row.x;
        // With h = 115, count 10 gives 500 / 1001 = 0, so 115 - 8 = 107. Count 510 gives 50500 /
        // 1001 = 50, so 115 - 58 = 57. Count 1010 gives 100, and 108 is capped at 107, which
        // leaves 8.
        EXPECT_EQ(button.ColumnTop(row.x), row.top) << row.x;
    }
    // No data at all is allowed and empties the counts.
    button.SetData(nullptr, 0, 0, 255);
    EXPECT_TRUE(button.GetCounts().empty());
}

}  // namespace

}  // namespace histograms_dlg_test
