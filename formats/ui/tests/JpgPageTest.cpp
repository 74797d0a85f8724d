// The JPG page of the "File Format Options" sheet through its real controls
// under the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "formats/FormatRegistry.h"
#include "formats/JpgOptions.h"
#include "formats/ui/FormatOptionsSheet.h"
#include "formats/ui/JpgPage.h"
#include "formats/ui/tests/SheetTestFixture.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {

// Holds what both tests share: opening the sheet on the JPG type and typing a quality. Each
// callback runs while the modal sheet is open and ends it by clicking button 1 or 2, so stored
// settings are read back only after Show has returned.
class JpgPageTest : public SheetTest {
protected:
    using SheetTest::Show;
    // Declaring this overload hides the base class's Show, so the using-declaration above is what
    // lets the two-argument call in the body compile.
    int Show(const std::function<void(C_FormatOptionsSheet&)>& act) { return Show(FORMAT_JPG, act); }
    // Types into the quality edit, then moves the focus away.
    static void TypeQuality(C_FormatOptionsSheet& sheet, const char* text) {
        auto* edit = FindDlgItem<QLineEdit>(&sheet, IDC_JPG_QUALITY);
        edit->setFocus();
        // With the old text selected, the typed characters replace it instead of being added to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        FindDlgItem<QWidget>(&sheet, IDC_JPG_OPTIMIZE)->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(JpgPageTest, ShowsTheSavedOptionsAndKeepsQualityInRange) {
    // The fields are progressive, optimize, grayscale, quality and keep-EXIF, as the checks below
    // read them back.
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, "1,0,1,60,0,");
    Show([&](C_FormatOptionsSheet& sheet) {
        sheet.activateWindow();
        // Focus changes reach the controls only in an active window, and TypeQuality depends on
        // them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        ASSERT_NE(sheet.GetActivePage(), nullptr);
        EXPECT_EQ(sheet.GetActivePage()->GetCaption(), "JPG");
        EXPECT_TRUE(FindDlgItem<QCheckBox>(&sheet, IDC_JPG_PROGRESSIVE)->isChecked());
        EXPECT_FALSE(FindDlgItem<QCheckBox>(&sheet, IDC_JPG_OPTIMIZE)->isChecked());
        EXPECT_TRUE(FindDlgItem<QCheckBox>(&sheet, IDC_JPG_GRAYSCALE)->isChecked());
        EXPECT_FALSE(FindDlgItem<QCheckBox>(&sheet, IDC_JPG_KEEP_EXIF)->isChecked());
        auto* edit = FindDlgItem<QLineEdit>(&sheet, IDC_JPG_QUALITY);
        auto* spin = FindDlgItem<QSpinBox>(&sheet, IDC_JPG_QUALITY_SPIN);
        EXPECT_EQ(edit->text(), "60");
        EXPECT_EQ(spin->minimum(), 20);
        EXPECT_EQ(spin->maximum(), 95);
        EXPECT_EQ(spin->value(), 60);

        const std::pair<const char*, const char*> rows[] = {
            {"5", "20"}, {"200", "95"}, {"-3", "20"}, {"47", "47"}};
        for (const auto& [typed, kept] : rows) {
            TypeQuality(sheet, typed);
            EXPECT_EQ(edit->text(), kept) << typed;
        }
        // The up-down control writes its position into the edit.
        QTest::keyClick(spin, Qt::Key_Up);
        // The expected 61 is the spin box's initial 60 plus one step, not the 47 last typed into
        // the edit.
        EXPECT_EQ(edit->text(), "61");
        TypeQuality(sheet, "88");
        Click(&sheet, IDC_JPG_OPTIMIZE);
        Click(&sheet, IDC_JPG_KEEP_EXIF);
        Click(&sheet, IDC_JPG_PROGRESSIVE);
        Click(&sheet, 1);
    });
    // Optimize, keep-EXIF and progressive are each flipped once from the saved values; grayscale
    // is untouched and stays 1.
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, ""), "0,1,1,88,1,");
}

TEST_F(JpgPageTest, CancelStoresNothing) {
    const int result = Show([&](C_FormatOptionsSheet& sheet) {
        EXPECT_TRUE(FindDlgItem<QCheckBox>(&sheet, IDC_JPG_OPTIMIZE)->isChecked());  // the defaults
        EXPECT_EQ(FindDlgItem<QLineEdit>(&sheet, IDC_JPG_QUALITY)->text(), "75");
        // Makes an unsaved change, so that there is something for button 2 to discard.
        Click(&sheet, IDC_JPG_GRAYSCALE);
        Click(&sheet, 2);
    });
    EXPECT_EQ(result, 2);
    // Getting the fallback text back shows that the key was not written at all.
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, "none"), "none");
}

}  // namespace
