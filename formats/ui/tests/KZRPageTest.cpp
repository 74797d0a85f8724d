// The native format's page of the "File Format Options" sheet through its
// real controls under the offscreen platform.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "formats/FormatRegistry.h"
#include "formats/ui/FormatOptionsSheet.h"
#include "formats/ui/KZRPage.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {

// Runs one pass through the page without the shared fixture: it stores a setting, queues a
// callback that works the controls, then opens the sheet and checks what was saved.
TEST(KZRPageTest, ShowsTheSavedOptionsClampsQualityAndSavesTheMode) {
    TestApp();
    InitGlobalHelpers();
    InitDibLayout();
    TestEnv env;
    // Quality comes first, then the index of the mode in the combo box.
    WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR, "60,3,");
    bool ran = false;
    // Queued before ShowOptions because that call blocks in the modal loop; the callback fires
    // from inside the loop.
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<C_FormatOptionsSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        // Set only once the sheet is found, so the check after ShowOptions also catches a callback
        // that never ran.
        ran = true;
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        EXPECT_EQ(sheet->GetActivePage()->GetCaption(), "Quorvista");
        auto* edit = FindDlgItem<QLineEdit>(sheet, IDC_KZR_QUALITY);
        auto* spin = FindDlgItem<QSpinBox>(sheet, IDC_KZR_QUALITY_SPIN);
        auto* combo = FindDlgItem<QComboBox>(sheet, IDC_KZR_MODE);
        ASSERT_TRUE(edit && spin && combo);
        EXPECT_EQ(edit->text(), "60");
        EXPECT_EQ(spin->minimum(), 20);
        EXPECT_EQ(spin->maximum(), 95);
        EXPECT_EQ(combo->count(), 5);
        EXPECT_EQ(combo->currentIndex(), 3);
        EXPECT_EQ(combo->itemText(2), "Whole Image and selected print area only");
        const std::pair<const char*, const char*> rows[] = {{"5", "20"}, {"200", "95"}, {"47", "47"}};
        for (const auto& [typed, kept] : rows) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            // Taking the focus away from the edit is what is expected to bring the number into 20
            // to 95, so the text is compared only afterwards.
            combo->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(edit->text(), kept) << typed;
        }
        combo->setCurrentIndex(4);
        auto* ok = FindDlgItem<QAbstractButton>(sheet, 1);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    C_FormatRegistry::Instance().ShowOptions(FORMAT_PCX);  // other types open the native page
    EXPECT_TRUE(ran);
    // 47 is the last quality typed in the loop, and 4 is the combo index chosen before the click
    // on button 1.
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_KZR, ""), "47,4,");
}

}  // namespace
