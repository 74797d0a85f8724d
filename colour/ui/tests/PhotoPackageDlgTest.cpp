#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>

#include "colour/ui/PhotoPackageDlg.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "platform/gdi/DC.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace photo_package_dlg_test {

namespace {

const QRgb kGrey = qRgb(0x80, 0x80, 0x80);
const QRgb kWhite = qRgb(255, 255, 255);

class PhotoPackageDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
    }

    static int Stored(const char* key) { return ReadSettingIntNamed(IDS_SEC_PREFERENCES, key, -999); }
    static void Store(const char* key, int value) { WriteSettingIntNamed(IDS_SEC_PREFERENCES, key, value); }
    static bool Checked(const CDialog& dialog, int id) {
        auto* button = dialog.GetDlgItem<QAbstractButton>(id);
        return button != nullptr && button->isChecked();
    }
    static int Layout(const CDialog& dialog) {
        return dialog.GetDlgItem<QComboBox>(IDC_PPKG_LAYOUT)->currentIndex();
    }
    static QImage Preview(const CDialog& dialog) {
        return dialog.GetDlgItem(IDC_PPKG_PREVIEW)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TestEnv env;
};

// The stored layout is held to 0..10 and the resolution to 36..600; Cancel
// writes nothing back.
TEST_F(PhotoPackageDlgTest, OpensOnTheStoredSettingsHeldToTheirRanges) {
    struct Case {
        int layout, resolution, crop, enlarge, buttonize;
        int shownLayout;
        const char* shownResolution;
    };
    const Case cases[] = {
        {11, 300, 1, 0, 1, 10, "300"},
        {-1, 5, 0, 1, 0, 0, "36"},
        {4, 9000, 0, 0, 1, 4, "600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        Store("PPkgLayout", c.layout);
        Store("PPkgResolution", c.resolution);
        Store("PPkgCrop", c.crop);
        Store("PPkgEnlarge", c.enlarge);
        Store("PPkgButtonize", c.buttonize);
        PhotoPackageDlg dialog;
        const int answer = dialogtest::Run(dialog, [&c](CDialog& d) {
            EXPECT_EQ(Layout(d), c.shownLayout);
            EXPECT_EQ(d.GetDlgItemText(IDC_PPKG_RESOLUTION), c.shownResolution);
            EXPECT_EQ(Checked(d, IDC_PPKG_CROP), c.crop != 0);
            EXPECT_EQ(Checked(d, IDC_PPKG_ENLARGE), c.enlarge != 0);
            EXPECT_EQ(Checked(d, IDC_PPKG_BUTTONIZE), c.buttonize != 0);
            dialogtest::Click(d, IDCANCEL);
        });
        EXPECT_EQ(answer, IDCANCEL);
        EXPECT_EQ(Stored("PPkgLayout"), c.layout);
        EXPECT_EQ(Stored("PPkgResolution"), c.resolution);
    }
}

// Nothing stored: 72 dpi, the first layout, no options. The clicks and the
// typed resolution (held to its range) are what OK gives and stores.
TEST_F(PhotoPackageDlgTest, OkTakesAndStoresTheClickedChoices) {
    struct Case {
        const char* typed;
        int resolution;
    };
    for (const Case& c : {Case{"150", 150}, Case{"5000", 600}, Case{"12", 36}}) {
        SCOPED_TRACE(c.typed);
        TestEnv fresh;
        PhotoPackageDlg dialog;
        const int answer = dialogtest::Run(dialog, [&c](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_PPKG_RESOLUTION), "72");
            EXPECT_EQ(Layout(d), 0);
            EXPECT_FALSE(Checked(d, IDC_PPKG_CROP) || Checked(d, IDC_PPKG_ENLARGE) ||
                         Checked(d, IDC_PPKG_BUTTONIZE));
            dialogtest::Click(d, IDC_PPKG_CROP);
            dialogtest::Click(d, IDC_PPKG_BUTTONIZE);
            dialogtest::Click(d, IDC_PPKG_ENLARGE);
            dialogtest::Click(d, IDC_PPKG_ENLARGE);
            auto* combo = d.GetDlgItem<QComboBox>(IDC_PPKG_LAYOUT);
            combo->setFocus();
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(combo, Qt::Key_Down);
            dialogtest::Type(d, IDC_PPKG_RESOLUTION, c.typed);
            QTest::keyClick(d.GetDlgItem(IDC_PPKG_RESOLUTION), Qt::Key_Return);
        });
        ASSERT_EQ(answer, IDOK);
        int layout = -1, resolution = -1, crop = -1, enlarge = -1, buttonize = -1;
        dialog.GetSettings(layout, resolution, crop, enlarge, buttonize);
        EXPECT_EQ(layout, 6);
        EXPECT_EQ(resolution, c.resolution);
        EXPECT_EQ(crop, 1);
        EXPECT_EQ(enlarge, 0);
        EXPECT_EQ(buttonize, 1);
        EXPECT_EQ(Stored("PPkgLayout"), 6);
        EXPECT_EQ(Stored("PPkgResolution"), c.resolution);
        EXPECT_EQ(Stored("PPkgCrop"), 1);
        EXPECT_EQ(Stored("PPkgEnlarge"), 0);
        EXPECT_EQ(Stored("PPkgButtonize"), 1);
    }
}

// "..." runs the frame's Buttonize defaults and the dialog stays open.
TEST_F(PhotoPackageDlgTest, DefaultsButtonRunsTheButtonizeEditor) {
    PhotoPackageDlg dialog;
    int runs = 0;
    dialog.SetButtonizeDefaultsEditor([&runs] { ++runs; });
    dialogtest::Run(dialog, [&runs](CDialog& d) {
        dialogtest::Click(d, IDC_PPKG_BUTTONIZE_DEFAULTS);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(d.isVisible());
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(runs, 1);
}

// The preview button shows the selected layout: layout 4's four cells of 80 x
// 100 on the 160 x 200 bitmap, then, chosen in the combo box, layout 10's
// sixteen of 40 x 50. Each print is outlined 2 pixels inside its cell.
TEST_F(PhotoPackageDlgTest, PreviewFollowsTheLayoutSelection) {
    Store("PPkgLayout", 4);
    PhotoPackageDlg dialog;
    dialogtest::Run(dialog, [](CDialog& d) {
        QImage shown = Preview(d);
        EXPECT_EQ(shown.pixel(0, 20), kGrey);   // cell's left side
        EXPECT_EQ(shown.pixel(1, 20), kWhite);  // border
        EXPECT_EQ(shown.pixel(2, 20), kGrey);   // print's left side
        EXPECT_EQ(shown.pixel(80, 20), kGrey);  // the next cell
        EXPECT_EQ(shown.pixel(40, 20), kWhite);
        EXPECT_EQ(shown.pixel(20, 100), kGrey);  // the row below
        auto* combo = d.GetDlgItem<QComboBox>(IDC_PPKG_LAYOUT);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_End);
        ASSERT_EQ(Layout(d), 10);
        shown = Preview(d);
        EXPECT_EQ(shown.pixel(40, 20), kGrey);
        EXPECT_EQ(shown.pixel(20, 50), kGrey);
        EXPECT_EQ(shown.pixel(41, 20), kWhite);
        dialogtest::Click(d, IDCANCEL);
    });
}

// The bitmap's sides are the client's less one rounded down to multiples of
// 4 (100 x 120 in a 103 x 123 button), centred: moved right and down by one,
// so the outlines at its edges stay inside the button.
TEST_F(PhotoPackageDlgTest, PreviewBitmapIsCentredInTheButton) {
    QWidget button;
    button.resize(103, 123);
    CBitmap surface;
    surface.GetImage() = QImage(103, 123, QImage::Format_RGB32);
    surface.GetImage().fill(Qt::black);
    CDC dc;
    dc.SelectObject(&surface);
    DrawPhotoPackagePreview(4, &button, &dc);
    dc.SelectObject(nullptr);
    const QImage& shown = surface.GetImage();
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(shown.pixel(0, 30), black);
    EXPECT_EQ(shown.pixel(1, 30), kGrey);    // column 0's left side
    EXPECT_EQ(shown.pixel(100, 30), kGrey);  // column 2's right side
    EXPECT_EQ(shown.pixel(101, 30), black);
    EXPECT_EQ(shown.pixel(30, 0), black);
    EXPECT_EQ(shown.pixel(30, 1), kGrey);
    EXPECT_EQ(shown.pixel(30, 120), kGrey);
    EXPECT_EQ(shown.pixel(30, 121), black);
}

}  // namespace

}  // namespace photo_package_dlg_test
