// The Colorize Selection dialog driven through its controls: conversions
// between the two methods, Apply and the two ends, and its settings.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "colour/ui/ColorizeDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/ColorModels.h"
#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SpinSliderCtrl.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/ImageRecords.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"

namespace colorize_dlg_test {

namespace {

using D = C_ColorizeDlg;
// The settings section that holds ColorizeMethod, ColorizeP1 and ColorizeP2.
constexpr UINT kColorOperations = 45099;

// The view handed to the dialog. It counts the redraws asked for and reports a white background,
// the colour the thumbnail test expects around the selection.
struct RecordingView : C_EffectViewAccess {
    void RedrawSelection(BOOL) override { ++redraws; }
    void RefreshActiveLayer() override {}
    COLORREF GetEffectBackgroundColor() const override { return RGB(255, 255, 255); }
    int redraws = 0;
};

// A 24 x 6 image of colours and greys.
void MakeColours(C_Image& image) {
    ASSERT_TRUE(image.Create(24, 6, true, nullptr, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 24; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            // Blue runs from 0 to 230 and green from 0 to 200, while red falls from 200 to 85, so
            // nothing wraps in a byte. Blue gives the column and green the row, which makes every
            // pixel different and a shifted or misplaced result visible.
            p[0] = static_cast<BYTE>(x * 10);
            p[1] = static_cast<BYTE>(y * 40);
            p[2] = static_cast<BYTE>(200 - x * 5);
        }
}

bool SameBytes(const C_Image& a, const C_Image& b) {
    // The size and format test comes first and guards the memcmp, which takes its length from the
    // first image alone.
    return a.IsSameSizeAndFormat(b) &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0;
}

class ColorizeDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        InitGlobalHelpers();
        BuildLookupTables();
        // All five images start with the same pixels, so a later difference between source and
        // work, or thumb and thumbOriginal, was made by the dialog.
        for (C_Image* image : {&source, &work, &thumb, &thumbOriginal, &thumbResult})
            MakeColours(*image);
        // The left half selected.
        ASSERT_TRUE(mask.CreateGrey(24, 6));
        ASSERT_TRUE(thumbMask.CreateGrey(24, 6));
        // Columns 0 to 11 are selected in both masks. The tests probe column 5 for the inside and
        // columns 18 and 20 for the outside.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                *mask.GetPixelAddress(x, y) = *thumbMask.GetPixelAddress(x, y) = 255;
    }

    // Opens a dialog on the fixture's images, performs the steps and returns the end code. The
    // steps must finish with a click on OK (1) or Cancel (2).
    int Run(std::function<void(CDialog&)> steps) {
        D dialog;
        EXPECT_TRUE(dialog.SetPreviewContext(&view, &source, &work, &mask, &thumb, &thumbOriginal,
                                             &thumbResult, &thumbMask, 1));
        return dialogtest::Run(dialog, [&](CDialog&) {
            steps(dialog);
            // Taken after the steps, and so after their closing click, but while the local dialog
            // still exists. Tests check these copies once Run() has returned.
            method = dialog.GetMethod();
            first = dialog.GetFirst();
            second = dialog.GetSecond();
        });
    }

    // The source as one colorize of the untouched copy makes it.
    bool SourceIsColorized(int m, int a, int b) const {
        C_Image expected;
        expected.Copy(&work);
        expected.Colorize(ColorizeRequest{m, a, b, &mask});
        return SameBytes(source, expected);
    }

    static QString Text(CDialog& dialog, int id) { return QString::fromStdString(dialog.GetDlgItemText(id)); }
    static void Click(CDialog& dialog, int id) { dialogtest::Click(dialog, id); }

    TestEnv env;
    RecordingView view;
    // Apply changes source, and work stays the untouched copy the tests compare it with. The thumb
    // images follow the same idea for the small preview.
    C_Image source, work, thumb, thumbOriginal, thumbResult, mask, thumbMask;
    // No method or parameter is -1, so values that Run() did not fill in stand out.
    int method = -1, first = -1, second = -1;
};

// Rows: the stored method and parameters, the radio clicked: the parameters,
// labels and range afterwards.
TEST_F(ColorizeDlgTest, MethodSwitchesConvertTheColour) {
    // The expected numbers come from the conversion functions themselves, so the rows follow the
    // tables and rounding in use and not a set of copied constants.
    int r = 0, g = 0, b = 0;
    // Hue 80 and saturation 240 are the stored values of the second row, taken at the middle
    // lightness of 120. Its U and V are what that row must show after the switch.
    HlsToRgb(80, 240, 120, r, g, b);  // a saturated green
    BYTE y = 0, u = 0, v = 0;
    RgbToYcc(BYTE(r), BYTE(g), BYTE(b), y, u, v);
    // The chroma tables centre on 127.5: U = V = 128 is the nearest to grey
    // they hold, a trace of magenta.
    BYTE gr = 0, gg = 0, gb = 0;
    YccToRgb(128, 128, 128, gr, gg, gb);
    int hue = 0, saturation = 0, lightness = 0;
    RgbToHls(gr, gg, gb, hue, saturation, lightness);
    // Guards the idea of the first row: a stored 128, 128 has to come out with next to no
    // saturation.
    ASSERT_LE(saturation, 2);
    struct Row {
        int method, p1, p2;
        int click;
        int p1After, p2After;
        const char* label1;
        const char* label2;
        // Upper end of the second spin-slider: 240 on the HSL scale, 255 on the YUV scale.
        int high;
    } rows[] = {
        {0, 128, 128, IDC_COLORIZE_HSL, hue, saturation, "&Hue", "S&at", 240},  // all but grey
        {1, 80, 240, IDC_COLORIZE_YUV, u, v, "&U", "&V", 255},
        {0, 90, 200, IDC_COLORIZE_YUV, 90, 200, "&U", "&V", 255},  // the checked method: nothing converts
    };
    for (const Row& row : rows) {
        // Written before Run() builds the dialog, which starts from these three settings.
        WriteSettingIntNamed(kColorOperations, "ColorizeMethod", row.method);
        WriteSettingIntNamed(kColorOperations, "ColorizeP1", row.p1);
        WriteSettingIntNamed(kColorOperations, "ColorizeP2", row.p2);
        // Kept outside the steps because the controls are gone once Run() returns.
        QString labels[2];
        int high = -1;
        Run([&](CDialog& d) {
            Click(d, row.click);
            labels[0] = d.GetDlgItem<QLabel>(IDC_COLORIZE_LABEL_1)->text();
            labels[1] = d.GetDlgItem<QLabel>(IDC_COLORIZE_LABEL_2)->text();
            EXPECT_EQ(Text(d, IDC_COLORIZE_EDIT_1), QString::number(row.p1After));
            int low = 0;
            d.GetDlgItem<C_SpinSliderCtrl>(IDC_COLORIZE_SPIN_2)->GetRange(low, high);
            Click(d, 2);
        });
        EXPECT_EQ(first, row.p1After) << row.method;
        EXPECT_EQ(second, row.p2After) << row.method;
        EXPECT_EQ(labels[0], row.label1);
        EXPECT_EQ(labels[1], row.label2);
        EXPECT_EQ(high, row.high);
        // HSL is stored as 1 and YUV as 0. Since the steps end with Cancel, this also shows that
        // the choice of method survives it.
        EXPECT_EQ(ReadSettingIntNamed(kColorOperations, "ColorizeMethod", -1),
                  row.click == IDC_COLORIZE_HSL ? 1 : 0)
            << "written by Cancel too";
    }
}

TEST_F(ColorizeDlgTest, OkWithoutApplyChangesNothing) {
    const int result = Run([](CDialog& d) {
        dialogtest::Type(d, IDC_COLORIZE_EDIT_1, "40");
        Click(d, 1);
    });
    // OK reports IDCANCEL when nothing was applied, so the end code tells the caller whether the
    // source has changed. The typed 40 is still stored as a setting.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(SameBytes(source, work));
    EXPECT_FALSE(SameBytes(thumb, thumbOriginal)) << "the thumbnail previewed the typed value";
    EXPECT_EQ(ReadSettingIntNamed(kColorOperations, "ColorizeP1", -1), 40);
}

TEST_F(ColorizeDlgTest, EachApplyStartsFromTheUntouchedCopy) {
    // Method 1 is HSL, so the edits below take a hue and a saturation.
    WriteSettingIntNamed(kColorOperations, "ColorizeMethod", 1);
    const int result = Run([](CDialog& d) {
        dialogtest::Type(d, IDC_COLORIZE_EDIT_1, "20");
        dialogtest::Type(d, IDC_COLORIZE_EDIT_2, "200");
        Click(d, IDC_COLORIZE_APPLY);
        dialogtest::Type(d, IDC_COLORIZE_EDIT_1, "160");
        Click(d, IDC_COLORIZE_APPLY);
        dialogtest::Type(d, IDC_COLORIZE_EDIT_1, "100");  // after the last Apply: not applied
        Click(d, 1);
    });
    EXPECT_EQ(result, IDOK);
    // The getter returns what the edit held at OK, 100, although the last colour applied was 160.
    // Caller and image can thus have different values.
    EXPECT_EQ(first, 100);
    EXPECT_TRUE(SourceIsColorized(1, 160, 200));
    EXPECT_EQ(source.GetPixelAddress(20, 3)[0], work.GetPixelAddress(20, 3)[0]) << "outside the selection";
    // At least one redraw for each of the two Apply clicks; more would do no harm.
    EXPECT_GE(view.redraws, 2);
}

TEST_F(ColorizeDlgTest, CancelTakesTheAppliedColourBack) {
    // Apply changes source first, so finding it equal to work afterwards means that Cancel
    // restored the pixels.
    const int result = Run([](CDialog& d) {
        Click(d, IDC_COLORIZE_APPLY);
        Click(d, 2);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(SameBytes(source, work));
}

// The thumbnail shows the preview inside the selection and the view's
// background (white here) around it; the thumbnail itself keeps its pixels.
TEST_F(ColorizeDlgTest, ThumbnailShowsTheBackgroundAroundTheSelection) {
    QRgb inside = 0, outside = 0;
    COLORREF thumbInside = 0, thumbOutside = 0;
    Run([&](CDialog& d) {
        QWidget* control = d.GetDlgItem(IDC_COLORIZE_THUMBNAIL);
        int x = 0, y = 0, w = 0, h = 0;
        thumb.GetFitRectInWindow(control, x, y, w, h);
        // The thumbnail has to be shown at its own size. Only then is an offset in the grabbed
        // picture also an image column, so that x + 5 lies inside the selection and x + 18
        // outside.
        ASSERT_EQ(QSize(w, h), QSize(24, 6));
        const QImage shot = control->grab().toImage();
        inside = shot.pixel(x + 5, y + 3);
        outside = shot.pixel(x + 18, y + 3);
        thumbInside = thumb.GetPixelColor(5, 3);
        thumbOutside = thumb.GetPixelColor(18, 3);
        Click(d, 2);
    });
    // COLORREF and QRgb keep red and blue in opposite places, so the channels are taken apart and
    // put together again.
    EXPECT_EQ(inside, qRgb(GetRValue(thumbInside), GetGValue(thumbInside), GetBValue(thumbInside)));
    EXPECT_EQ(outside, qRgb(255, 255, 255));
    // The pixel in the thumbnail is not white, so the white in the grabbed picture was added while
    // drawing.
    EXPECT_NE(thumbOutside, RGB(255, 255, 255));
}

TEST_F(ColorizeDlgTest, StoredMethodIsHeldToTheTwoMethods) {
    // Only 0 and 1 are methods. A stored 5 ends up as 1, the nearer of the two, and checks the HSL
    // radio.
    WriteSettingIntNamed(kColorOperations, "ColorizeMethod", 5);
    bool hsl = false;
    Run([&](CDialog& d) {
        hsl = d.GetDlgItem<QAbstractButton>(IDC_COLORIZE_HSL)->isChecked();
        Click(d, 2);
    });
    EXPECT_TRUE(hsl);
    EXPECT_EQ(method, 1);
}

TEST_F(ColorizeDlgTest, SwatchFollowsTheSpinSlider) {
    // Run() keeps its dialog to itself, but this test needs GetSwatch() during the steps and
    // GetFirst() after them. It also passes no masks, which covers a dialog without a selection.
    D dialog;
    ASSERT_TRUE(dialog.SetPreviewContext(&view, &source, &work, nullptr, &thumb, &thumbOriginal, &thumbResult,
                                         nullptr, 0));
    int width = 0, height = 0;
    // The swatch already has its full size before the dialog is run.
    dialog.GetSwatch().GetSize(width, height);
    EXPECT_EQ(width, D::kSwatchWidth);
    EXPECT_EQ(height, D::kSwatchHeight);
    COLORREF greyTop = 0, greyBottom = 0, tinted = 0;
    dialogtest::Run(dialog, [&](CDialog&) {
        // YUV 128, 128: a ramp of greys.
        greyTop = dialog.GetSwatch().GetPixelColor(5, 0);
        greyBottom = dialog.GetSwatch().GetPixelColor(5, height - 1);
        // One step of the first spin-slider's up arrow moves U and the ramp's colour.
        C_SpinSliderCtrl* spin = dialog.GetDlgItem<C_SpinSliderCtrl>(IDC_COLORIZE_SPIN_1);
        ASSERT_NE(spin->GetSpin(), nullptr);
        // No setting was written, so U starts at 128 and 60 single steps bring it to 188, the
        // value checked at the end.
        for (int i = 0; i < 60; ++i)
            QTest::mouseClick(spin->GetSpin()->UpButton(), Qt::LeftButton);
        // Taken halfway down, because the ends of the ramp are almost white and almost black and
        // would hardly show a tint.
        tinted = dialog.GetSwatch().GetPixelColor(5, height / 2);
        Click(dialog, 2);
    });
    // Near grey (the chroma tables centre on 127.5), light at one end, dark at the other.
    EXPECT_LE(std::abs(GetRValue(greyTop) - GetGValue(greyTop)), 2);
    // The absolute difference leaves open which end is the light one.
    EXPECT_GT(std::abs(GetGValue(greyTop) - GetGValue(greyBottom)), 200);
    EXPECT_EQ(dialog.GetFirst(), 188);
    EXPECT_GT(GetBValue(tinted) - GetRValue(tinted), 60) << "U raised: bluer";
}

}  // namespace

}  // namespace colorize_dlg_test
