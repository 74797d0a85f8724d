// The "File Format Options" sheet driven through its real controls under the
// offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "formats/FormatOptions.h"
#include "formats/FormatRegistry.h"
#include "formats/ui/BmpPage.h"
#include "formats/ui/FormatOptionsSheet.h"
#include "formats/ui/PbmPage.h"
#include "formats/ui/tests/SheetTestFixture.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {

using FormatOptionsSheetTest = SheetTest;

TEST_F(FormatOptionsSheetTest, OpensAtThePageOfTheType) {
    const std::pair<int, const char*> rows[] = {
        {FORMAT_BMP, "BMP"}, {FORMAT_PNM, "PBM"}, {FORMAT_PCX, "Quorvista"}, {FORMAT_KZR, "Quorvista"}};
    for (const auto& [type, caption] : rows) {
        Show(type, [&](C_FormatOptionsSheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "File Format Options");
            ASSERT_NE(sheet.GetActivePage(), nullptr);
            EXPECT_EQ(sheet.GetActivePage()->GetCaption(), caption) << type;
            EXPECT_EQ(sheet.GetDlgItem(3), nullptr);  // no Apply button
            Click(&sheet, 2);
        });
    }
}

TEST_F(FormatOptionsSheetTest, OkSavesEveryPageAndCancelNothing) {
    // Cancel after changing the choice: nothing is stored.
    const int cancelled = Show(FORMAT_BMP, [&](C_FormatOptionsSheet& sheet) {
        EXPECT_TRUE(FindDlgItem<QRadioButton>(&sheet, IDC_BMP_WINDOWS)->isChecked());
        Click(&sheet, IDC_BMP_OS2);
        Click(&sheet, 2);
    });
    EXPECT_EQ(cancelled, 2);
    BmpFormatOptions bmp;
    LoadBmpFormatOptions(bmp);
    EXPECT_EQ(bmp.windowsFormat, 1);

    // OS/2 on the BMP page, ASCII on the PBM page, then OK.
    const int accepted = Show(FORMAT_BMP, [&](C_FormatOptionsSheet& sheet) {
        Click(&sheet, IDC_BMP_OS2);
        QTabBar* tabs = sheet.GetTabControl();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == "PBM")
                tabs->setCurrentIndex(i);
        }
        EXPECT_EQ(sheet.GetActivePage()->GetCaption(), "PBM");
        EXPECT_TRUE(FindDlgItem<QRadioButton>(&sheet, IDC_PBM_BINARY)->isChecked());
        Click(&sheet, IDC_PBM_ASCII);
        Click(&sheet, 1);
    });
    EXPECT_EQ(accepted, QDialog::Accepted);
    LoadBmpFormatOptions(bmp);
    EXPECT_EQ(bmp.windowsFormat, 0);
    PbmFormatOptions pbm;
    LoadPbmFormatOptions(pbm);
    EXPECT_EQ(pbm.binary, 0);
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_BMP, ""), "0,");

    // The stored choice is what the pages show next time; a page never
    // shown keeps its stored value on OK.
    Show(FORMAT_PNM, [&](C_FormatOptionsSheet& sheet) {
        EXPECT_TRUE(FindDlgItem<QRadioButton>(&sheet, IDC_PBM_ASCII)->isChecked());
        Click(&sheet, IDC_PBM_BINARY);
        Click(&sheet, 1);
    });
    LoadBmpFormatOptions(bmp);
    LoadPbmFormatOptions(pbm);
    EXPECT_EQ(bmp.windowsFormat, 0);
    EXPECT_EQ(pbm.binary, 1);
}

}  // namespace
