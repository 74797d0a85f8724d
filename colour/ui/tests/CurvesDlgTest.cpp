// The Curves dialog driven through its controls: a run from opening to its
// three ends, the two modes, the automatic adjustment, the droppers,
// presets, the advanced options and the settings it reads and writes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "colour/ui/CurveGraphCtrl.h"
#include "colour/ui/CurvesDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "common/ToneTables.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/tests/PickListenerServices.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"
#include "platform/ui/tests/FrameworkFixture.h"

namespace {

using D = C_CurvesDlg;
// The settings section the tests seed before opening the dialog and read back after it closes:
// mode, preview flag, discard fractions and mid points.
constexpr UINT kPreferences = 45088;
// The section in which the dialog keeps the path of the last preset file.
constexpr UINT kColorConv = 45009;

// Handed to the dialog by address in Open(), so it has to outlive the dialog. It reports a white
// background and draws nothing.
struct RecordingView : C_EffectViewAccess {
    void RedrawSelection(BOOL) override { ++redraws; }
    void RefreshActiveLayer() override { ++refreshes; }
    COLORREF GetEffectBackgroundColor() const override { return RGB(255, 255, 255); }
    int redraws = 0;
    int refreshes = 0;
};

// A 64 x 8 grey ramp from first in steps of step.
void MakeRamp(C_Image& image, int first, int step) {
    // A fatal assertion in a helper leaves only the helper, so a failed Create skips the filling
    // but does not by itself stop the calling test.
    ASSERT_TRUE(image.Create(64, 8, true, nullptr, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x)
            std::memset(image.GetPixelAddress(x, y), std::min(255, first + x * step), 3);
}

// The size and format check has to come first: memcmp runs over the buffer size of a and would
// read past the end of a smaller b.
bool SameBytes(const C_Image& a, const C_Image& b) {
    return a.IsSameSizeAndFormat(b) &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0;
}

// Pixels are stored blue, green, red, so red is byte 2. Row 0 stands for the whole image, because
// MakeRamp fills the rows alike.
int Red(const C_Image& image, int x) {
    return image.GetPixelAddress(x, 0)[2];
}

// Every image starts with the same ramp, so source and work are equal until the dialog changes
// source. That makes SameBytes(source, work) the check for an image left alone or put back.
class CurvesDlgTest : public ::testing::Test {
protected:
    // The application object comes first because Qt needs it before any widget. The ramp with
    // first 60 and step 2 ends at 60 + 63 * 2 = 186, which leaves room at both ends for the
    // adjustments to stretch.
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        InitGlobalHelpers();
        BuildLookupTables();
        Images(60, 2);  // 60 .. 186
    }
    // A failed assertion can end a test with the window still open. Closing it here happens while
    // ends and services still exist; both are declared after the dialog and so are destroyed
    // before it.
    void TearDown() override {
        if (dialog && dialog->isVisible())
            dialog->DestroyWindow();
    }

    // Creates all five images anew. The automatic adjustment test calls it between rows, while the
    // dialog is closed, to change the ramp under the same dialog object.
    void Images(int first, int step) {
        for (C_Image* image : {&source, &work, &thumb, &thumbOriginal, &thumbResult})
            MakeRamp(*image, first, step);
    }

    // Reuses the dialog object when there is one, so a test can close the window, ask the object
    // for its result and open it again. A test that wants a new object resets the pointer first.
    void Open() {
        if (!dialog)
            dialog = std::make_unique<D>();
        dialog->SetPreviewContext(&view, &source, &work, nullptr, &thumb, &thumbOriginal, &thumbResult,
                                  nullptr, 0, 1);
        // Each end of a run adds one entry: TRUE when the curves were applied, FALSE otherwise.
        // Comparing the whole vector also catches a run that ends twice.
        dialog->SetEndRun([this](BOOL apply) { ends.push_back(apply); });
        ASSERT_TRUE(dialog->Create());
        dialog->activateWindow();
        // The mouse and focus steps that follow need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void Click(int id) { dialogtest::Click(*dialog, id); }
    bool Checked(int id) const { return dialog->GetDlgItem<QAbstractButton>(id)->isChecked(); }
    QString Text(int id) const { return QString::fromStdString(dialog->GetDlgItemText(id)); }
    // Delivers a picked colour as the message the dialog listens for. SendMessage returns after
    // the message is handled, so the effect can be checked on the next line.
    void Pick(COLORREF color) { SendMessage(dialog.get(), UM_COLOR_PICKED, color, 0); }

    C_CurveGraphCtrl* Graph() const { return dialog->GetCurveControl(); }
    // The control's plot: curve x, y to client pixels (a 256-pixel plot in a 258-pixel control).
    static QPoint At(int x, int y) { return QPoint(x + 1, 256 - y); }
    // The graph gives out its table, its freehand table and its points in one call. Only the
    // freehand table is returned, since the mode test follows the drawing through the switches.
    std::array<BYTE, 256> GraphTable() const {
        std::array<BYTE, 256> table{}, freehand{};
        int count = 0;
        POINT points[kCurveStatePoints];
        Graph()->GetCurve(table.data(), freehand.data(), &count, points);
        return freehand;
    }

    // Answers the next file dialog with the path (empty: cancel).
    static void AnswerFile(const std::string& path) {
        // Has to be set up before the click that opens the file dialog, because that click does
        // not return until the dialog closes. The path is captured by value since the callback
        // runs after AnswerFile has returned.
        fw::WhenModal([path](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            if (path.empty()) {
                files->reject();
                return;
            }
            files->selectFile(QString::fromStdString(path));
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object, where it is a slot.
            QMetaObject::invokeMethod(files, "accept");
        });
    }

    TestEnv env;
    RecordingView view;
    C_Image source, work, thumb, thumbOriginal, thumbResult;
    // Members are destroyed in reverse order, so the dialog goes before the view and the images
    // whose addresses it holds.
    std::unique_ptr<D> dialog;
    std::vector<BOOL> ends;
    PickListenerServices services;
};

TEST_F(CurvesDlgTest, OpensNeutralListensAndEndsWithCancel) {
    Open();
    EXPECT_EQ(services.listeners, std::vector<QWidget*>{dialog.get()});
    EXPECT_TRUE(Checked(IDC_CURVES_POINT_MODE)) << "point mode by default";
    EXPECT_TRUE(Checked(D::kChannelIds[0]));
    EXPECT_TRUE(Checked(IDC_IMAGE_PREVIEW));
    EXPECT_FALSE(dialog->GetDlgItem(IDC_CURVES_SMOOTH)->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->GetActiveDropper(), 0);
    // A neutral curve has four points: the two ends of the diagonal between two guard points.
    // points[0] is a guard, so points[1] is the first real point.
    EXPECT_EQ(dialog->GetCurve(1).pointCount, 4);
    // The white dropper shows its swatch under the pipette picture.
    const QImage high = dialog->GetDlgItem(IDC_DROPPER_HIGH)->grab().toImage();
    const int w = high.width(), h = high.height();
    // Samples the middle column 23 rows below the top of a 27-row picture centred in the button.
    // For a button 31 high that is row (31 - 27) / 2 + 23 = 25.
    EXPECT_EQ(QColor(high.pixel(w / 2, (h - 27) / 2 + 23)), QColor(Qt::white));
    ASSERT_NE(LoadSysColorBitmap(1047), nullptr);
    // Button 2 is Cancel and button 1 is OK, the standard Windows ids.
    Click(2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ends, std::vector<BOOL>{FALSE});
    // The list keeps each registration in turn: the dialog on opening, then null on closing, so no
    // later pick goes to a closed window.
    EXPECT_EQ(services.listeners, (std::vector<QWidget*>{dialog.get(), nullptr}));
    // The settings are written on Cancel too. The default of -1 differs from both valid values, so
    // a setting that was not written fails the check. 1 stands for point mode and 0 for freehand.
    EXPECT_EQ(ReadSettingIntNamed(kPreferences, "CurvesCurves", -1), 1);
    EXPECT_EQ(ReadSettingIntNamed(kPreferences, "PreviewImage", -1), 1);
}

TEST_F(CurvesDlgTest, ModeSwitchesResampleOrKeepTheDrawnCurve) {
    // Written before Open(), since the mode is taken from the settings as the dialog opens.
    WriteSettingIntNamed(kPreferences, "CurvesCurves", 0);
    Open();
    EXPECT_TRUE(Checked(IDC_CURVES_FREEHAND_MODE));
    EXPECT_TRUE(dialog->GetDlgItem(IDC_CURVES_SMOOTH)->isVisibleTo(dialog.get()));
    // Draw a step into the all-channels curve.
    QTest::mousePress(Graph(), Qt::LeftButton, {}, At(64, 200));
    // The drag passes through (128, 210), so the drawn table must hold exactly 210 at 128.
    QTest::mouseMove(Graph(), At(128, 210));
    QTest::mouseMove(Graph(), At(192, 220));
    QTest::mouseRelease(Graph(), Qt::LeftButton, {}, At(192, 220));
    QApplication::processEvents();
    const std::array<BYTE, 256> drawn = GraphTable();
    EXPECT_EQ(drawn[128], 210);
    EXPECT_TRUE(dialog->IsModified()) << "the drawing previewed";

    Click(IDC_CURVES_POINT_MODE);
    EXPECT_EQ(dialog->GetMode(), 1);
    const CurveState& all = dialog->GetCurve(0);
    // Points 1 to 9 are the samples, and 0 and 10 are the guards. Samples lie 32 apart from 0 to
    // 224: i = 5 gives x = 128 and y = drawn[128] = 210. The ninth sits at 255, because 256 would
    // be past the end of the table.
    ASSERT_EQ(all.pointCount, 11) << "nine samples between the guards";
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(all.points[i].x, (i - 1) * 32);
        EXPECT_EQ(all.points[i].y, drawn[(i - 1) * 32]);
    }
    EXPECT_EQ(all.points[9].x, 255);

    // Back without touching the points: the drawing as it was.
    Click(IDC_CURVES_FREEHAND_MODE);
    // The freehand table is replaced only after the points have been edited. Resampling on every
    // switch would lose the detail between the nine samples.
    EXPECT_EQ(GraphTable(), drawn);

    // After an edit of the points the freehand table is the spline's.
    Click(IDC_CURVES_POINT_MODE);
    // The press lands on the sample at x 128, y 210, and the drag takes that point down to 100.
    QTest::mousePress(Graph(), Qt::LeftButton, {}, At(128, drawn[128]));
    QTest::mouseMove(Graph(), At(128, 100));
    QTest::mouseRelease(Graph(), Qt::LeftButton, {}, At(128, 100));
    QApplication::processEvents();
    Click(IDC_CURVES_FREEHAND_MODE);
    const CurveState& edited = dialog->GetCurve(0);
    BYTE spline[256];
    // The expected table is computed from the dialog's own edited points, so the test checks that
    // the freehand table follows the spline without fixing the spline's values here.
    ASSERT_TRUE(ComputeSplineTable(edited.points, edited.pointCount, spline));
    const std::array<BYTE, 256> table = GraphTable();
    EXPECT_EQ(table[128], 100);
    EXPECT_EQ(0, std::memcmp(table.data(), spline, 256));
    dialog->DestroyWindow();
}

// Rows: the ramp, the discard fractions: the black and white points the
// automatic adjustment sets, seen in the image.
TEST_F(CurvesDlgTest, AutomaticAdjustmentStretchesTheImage) {
    // In the rows with 0.005, half a percent of 64 x 8 pixels is 2.56, fewer than the 8 pixels at
    // each grey level, so the ends stay at 60 and 186. With nothing discarded, the second row
    // keeps the full 0 to 255 although its ramp stops at 252.
    struct Row {
        int first, step;
        double discard;
        int button;
        int low, high;
        int top;  // the ramp's last pixel afterwards
    } rows[] = {
        {60, 2, 0.005, IDC_AUTO_NORMAL, 60, 186, 255},
        {0, 4, 0.0, IDC_AUTO_NORMAL, 0, 255, 252},  // the identity: nothing changes
        {60, 2, 0.005, IDC_AUTO_LOW_KEY, 60, 186, 255},
    };
    // The settings and images are put in place before each Open(). Freehand mode is written again
    // for every row because closing the previous one stored point mode, and the switch would then
    // go unseen.
    for (const Row& row : rows) {
        Images(row.first, row.step);
        WriteSettingDoubleNamed(kPreferences, "LowDiscard", row.discard);
        WriteSettingDoubleNamed(kPreferences, "HiDiscard", row.discard);
        WriteSettingIntNamed(kPreferences, "CurvesCurves", 0);
        Open();
        Click(row.button);
        EXPECT_TRUE(Checked(IDC_CURVES_POINT_MODE)) << "the adjustment works in point mode";
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(dialog->GetLevels().inputLow[c], row.low);
            EXPECT_EQ(dialog->GetLevels().inputHigh[c], row.high);
            // The neutral four points and a middle one. It is there even in the identity row.
            EXPECT_EQ(dialog->GetCurve(c).pointCount, 5);
        }
        EXPECT_EQ(Red(source, 0), 0);
        EXPECT_EQ(Red(source, 63), row.top);
        EXPECT_EQ(Red(thumb, 63), row.top) << "the thumbnail previews too";
        const bool identity = row.low == 0 && row.high == 255;
        EXPECT_EQ(SameBytes(source, work), identity);
        // The mid point is 0.5 raised to the gamma, so 1.3 gives about 0.406, below the neutral
        // 0.5.
        if (row.button == IDC_AUTO_LOW_KEY)
            EXPECT_NEAR(dialog->GetLevels().midPoint[1], GammaToMidPoint(1.3), 1e-6);
        Click(2);
        EXPECT_TRUE(SameBytes(source, work)) << "Cancel restores";
    }
}

TEST_F(CurvesDlgTest, DroppersTakeTheirLevelsFromPickedColours) {
    Open();
    Pick(RGB(80, 80, 80));
    EXPECT_FALSE(dialog->IsModified()) << "no dropper, no change";
    Click(IDC_DROPPER_LOW);
    EXPECT_EQ(dialog->GetActiveDropper(), IDC_DROPPER_LOW);
    // Three different components show that each colour curve takes its black point from its own
    // channel.
    Pick(RGB(70, 80, 90));
    EXPECT_EQ(dialog->GetCurve(1).points[1].x, 70);
    EXPECT_EQ(dialog->GetCurve(2).points[1].x, 80);
    EXPECT_EQ(dialog->GetCurve(3).points[1].x, 90);
    EXPECT_EQ(dialog->GetCurve(0).pointCount, 4) << "the all-channels curve stays neutral";
    EXPECT_EQ(Red(source, 5), 0) << "60 + 10 maps to black";
    // Pixel 20 is 60 + 40 = 100, above the new black point of 70, so it must not be cut to black.
    EXPECT_GT(Red(source, 20), 0);

    // The mid dropper on the red curve alone.
    Click(D::kChannelIds[1]);
    EXPECT_EQ(dialog->GetChannel(), 1);
    Click(IDC_DROPPER_MID);
    EXPECT_EQ(dialog->GetActiveDropper(), IDC_DROPPER_MID);
    Pick(RGB(128, 10, 10));
    // The mid point is the picked level as a fraction of the full range, 128 / 255 or about 0.502.
    // It is not measured from the black point at 70, which would give 58 / 185 or about 0.314.
    EXPECT_NEAR(dialog->GetLevels().midPoint[1], 128 / 255.0, 1e-12);
    // Green stays neutral although the picked colour has a green of 10, because only the red curve
    // is selected.
    EXPECT_EQ(dialog->GetLevels().midPoint[2], 0.5);
    EXPECT_EQ(dialog->GetLevels().inputLow[1], 70) << "levels unchanged by the mid dropper";

    // The active dropper clicked again: none, and picks are ignored.
    Click(IDC_DROPPER_MID);
    EXPECT_EQ(dialog->GetActiveDropper(), 0);
    // A copy, so that the levels after the ignored pick can be compared with those before it.
    const CurvesLevels before = dialog->GetLevels();
    Pick(RGB(200, 200, 200));
    EXPECT_EQ(dialog->GetLevels().inputHigh[1], before.inputHigh[1]);
    dialog->DestroyWindow();
}

TEST_F(CurvesDlgTest, OkAppliesNowWhenTheImageWasNotPreviewed) {
    Open();
    Click(IDC_IMAGE_PREVIEW);
    EXPECT_FALSE(Checked(IDC_IMAGE_PREVIEW));
    Click(IDC_DROPPER_HIGH);
    Pick(RGB(124, 124, 124));
    EXPECT_TRUE(SameBytes(source, work)) << "only the thumbnail previews";
    // Pixel 32 is 60 + 64 = 124, exactly the picked white point, so it becomes 255.
    EXPECT_EQ(Red(thumb, 32), 255);
    Click(1);
    EXPECT_EQ(ends, std::vector<BOOL>{TRUE});
    EXPECT_EQ(Red(source, 32), 255);
    EXPECT_EQ(Red(source, 0), Red(thumb, 0)) << "the thumbnail's mapping";
    // With 124 stretched to 255, the darkest pixel at 60 must become lighter as well.
    EXPECT_GT(Red(source, 0), 60);
    EXPECT_EQ(ReadSettingIntNamed(kPreferences, "PreviewImage", -1), 0);
    BYTE tables[4][256];
    std::int32_t counts[4];
    POINT points[4][kCurveStatePoints];
    // GetResult has curves to give only after Make Layer. OK has already changed the source
    // itself.
    EXPECT_FALSE(dialog->GetResult(tables, counts, points)) << "no Make Layer";
}

// Rows: Cancel and Make Layer both put the source back and end without
// applying; only Make Layer hands the curves over.
TEST_F(CurvesDlgTest, CancelAndMakeLayerLeaveTheSourceAsItWas) {
    for (int button : {2, IDC_MAKE_LAYER}) {
        // Both passes share the fixture and the dialog object, so the ends of the first pass must
        // be cleared.
        ends.clear();
        Open();
        Click(IDC_AUTO_NORMAL);
        // Shows that there is a change to undo; otherwise the comparisons after the click would
        // prove nothing.
        ASSERT_FALSE(SameBytes(source, work));
        // Copied before the click, so it still holds the adjusted curve when the dialog has
        // closed.
        const CurveState red = dialog->GetCurve(1);
        Click(button);
        EXPECT_TRUE(SameBytes(source, work)) << button;
        EXPECT_TRUE(SameBytes(thumb, thumbOriginal)) << button;
        EXPECT_EQ(ends, std::vector<BOOL>{FALSE});
        BYTE tables[4][256];
        std::int32_t counts[4];
        POINT points[4][kCurveStatePoints];
        EXPECT_EQ(dialog->GetResult(tables, counts, points), button == IDC_MAKE_LAYER ? TRUE : FALSE);
        if (button == IDC_MAKE_LAYER) {
            EXPECT_EQ(0, std::memcmp(tables[1], red.table, 256));
            EXPECT_EQ(counts[1], 5);
            // The first index is the channel and the second the point. Point 1 follows the guard
            // and holds the black point.
            EXPECT_EQ(points[1][1].x, red.points[1].x);
        }
    }
}

TEST_F(CurvesDlgTest, RevertKeepsTheDialogOpenWithNeutralCurves) {
    Open();
    // Leaves the all-channels curve, so that the return to channel 0 after Revert can be seen.
    Click(D::kChannelIds[2]);
    Click(IDC_AUTO_HIGH_KEY);
    Click(IDC_REVERT);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_TRUE(SameBytes(source, work));
    EXPECT_EQ(dialog->GetChannel(), 0);
    EXPECT_TRUE(Checked(D::kChannelIds[0]));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(dialog->GetCurve(c).pointCount, 4);
    // OK ends with FALSE when nothing has been modified, so the caller is not told of a change.
    Click(1);
    EXPECT_EQ(ends, std::vector<BOOL>{FALSE}) << "nothing modified since the revert";
}

TEST_F(CurvesDlgTest, PresetsArriveInFreehandModeAndBadFilesChangeNothing) {
    const std::string path = (env.Root() / "stretch.kzv").string();
    Open();
    Click(IDC_AUTO_NORMAL);
    // A copy of the third colour curve, which the revert below makes neutral in the dialog.
    const CurveState saved = dialog->GetCurve(3);
    AnswerFile(path);
    Click(IDC_TONE_SAVE);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadSettingStringNamed(kColorConv, "CurvesIOFileName", ""), path);

    // The curves are made neutral first, so that a match after opening can only come from the
    // file.
    Click(IDC_REVERT);
    AnswerFile(path);
    Click(IDC_TONE_OPEN);
    EXPECT_TRUE(Checked(IDC_CURVES_FREEHAND_MODE));
    EXPECT_EQ(dialog->GetMode(), 0);
    EXPECT_EQ(0, std::memcmp(dialog->GetCurve(3).table, saved.table, 256));
    EXPECT_EQ(Red(source, 0), 0) << "the loaded curves preview";
    EXPECT_EQ(Red(source, 63), 255);

    // A damaged file: the curves, the mode and the remembered name stay.
    const std::string bad = (env.Root() / "bad.kzv").string();
    std::ofstream(bad) << "Quorvist Curves 1.0\r\n1 2 3\r\n";
    // Loading a preset switches to freehand. Starting from point mode shows that a refused file
    // does not do so.
    Click(IDC_CURVES_POINT_MODE);
    const CurveState before = dialog->GetCurve(3);
    // A byte copy of the source as the good preset left it. The work image would not serve here,
    // since it holds the unadjusted ramp.
    std::vector<BYTE> pixels(source.GetBits(), source.GetBits() + source.GetBitsSize());
    AnswerFile(bad);
    Click(IDC_TONE_OPEN);
    EXPECT_EQ(dialog->GetMode(), 1);
    EXPECT_EQ(0, std::memcmp(dialog->GetCurve(3).table, before.table, 256));
    EXPECT_EQ(0, std::memcmp(source.GetBits(), pixels.data(), pixels.size()));
    EXPECT_EQ(ReadSettingStringNamed(kColorConv, "CurvesIOFileName", ""), path);
    dialog->DestroyWindow();
}

TEST_F(CurvesDlgTest, AdvancedOptionsReadClampedAndWriteOnClose) {
    WriteSettingDoubleNamed(kPreferences, "HiDiscard", 0.5);
    WriteSettingDoubleNamed(kPreferences, "MidPointLow", 0.001);
    Open();
    // The edits show percentages while the settings hold fractions, so the limit of 0.2 reads as
    // 20.00.
    EXPECT_EQ(Text(IDC_WHITE_CLIP), "20.00") << "0.5 is read as 0.2";
    EXPECT_EQ(Text(IDC_BLACK_CLIP), "0.50");
    // Gamma is the logarithm of the mid point to base 0.5. For the limit of 0.01 that is 6.64.
    EXPECT_EQ(Text(IDC_GAMMA_LOW_KEY), "6.64") << "mid point held to 0.01";
    EXPECT_EQ(Text(IDC_ADVANCED), "&Advanced >>");
    EXPECT_FALSE(dialog->GetDlgItem(IDC_WHITE_CLIP)->isEnabled());
    const int standard = dialog->height();

    Click(IDC_ADVANCED);
    EXPECT_EQ(Text(IDC_ADVANCED), "<< St&andard");
    EXPECT_GT(dialog->height(), standard);
    EXPECT_TRUE(dialog->GetDlgItem(IDC_WHITE_CLIP)->isEnabled());
    dialogtest::Type(*dialog, IDC_WHITE_CLIP, "1");
    dialogtest::Type(*dialog, IDC_GAMMA_NORMAL, "2");
    EXPECT_DOUBLE_EQ(dialog->GetOptions().hiDiscard, 0.01);
    // Typing 1 percent stores 0.01 and typing gamma 2 stores 0.5 squared, 0.25. Both reach the
    // options while the fields are being edited.
    EXPECT_NEAR(dialog->GetOptions().midPointNormal, 0.25, 1e-6);
    dialogtest::Type(*dialog, IDC_BLACK_CLIP, "50");
    dialog->GetDlgItem(IDC_WHITE_CLIP)->setFocus();  // leaving rewrites the group
    EXPECT_EQ(Text(IDC_BLACK_CLIP), "20.00");
    Click(2);
    EXPECT_DOUBLE_EQ(ReadSettingDoubleNamed(kPreferences, "HiDiscard", -1), 0.01);
    // The typed 50 percent was held to 20, and the held value is the one that gets stored.
    EXPECT_DOUBLE_EQ(ReadSettingDoubleNamed(kPreferences, "LowDiscard", -1), 0.2);
    EXPECT_EQ(ReadSettingIntNamed(kPreferences, "HistAdvanced", -1), 1);

    Open();
    EXPECT_EQ(Text(IDC_ADVANCED), "<< St&andard");
    Click(IDC_DEFAULTS);
    EXPECT_EQ(Text(IDC_WHITE_CLIP), "0.50");
    EXPECT_EQ(Text(IDC_GAMMA_NORMAL), "1.00");
    EXPECT_EQ(Text(IDC_GAMMA_HIGH_KEY), "0.70");
    dialog->DestroyWindow();
}

TEST_F(CurvesDlgTest, ReopensWhereItWasClosed) {
    Open();
    dialog->move(dialog->pos() + QPoint(37, 23));
    // Read back after the move, since the window system may place the window elsewhere than asked.
    const QPoint where = dialog->pos();
    Click(2);
    // A new dialog object cannot remember the position itself, so it has to come from the stored
    // placement.
    dialog.reset();
    Open();
    EXPECT_EQ(dialog->pos(), where);
    dialog->DestroyWindow();
}

}  // namespace
