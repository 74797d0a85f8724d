/*
 * Drives the drop shadow dialog with real mouse and key events and checks three results: the
 * edits, the small schematic drawing and the stored settings record. The drawing is judged by
 * counting pixels of its three palette indices, so the expected numbers follow from the overlap of
 * two squares. One test goes through a click and OK, the other through typed offsets and Cancel.
 */
#include "effects/ui/DropShadowDlg.h"

#include <gtest/gtest.h>

#include <QTest>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

class DropShadowDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
    }
    static std::string Stored() { return ReadSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_DROPSHADOW, ""); }
    // How many schematic pixels hold each of the three indices.
    static void Count(const C_Image& image, int& white, int& black, int& grey) {
        // Each comparison adds 1 or 0. A pixel with some other index is counted nowhere, so the
        // three totals then fall short of the whole area.
        white = black = grey = 0;
        for (int y = 0; y < C_DropShadowDlg::kSchematicSize; ++y)
            for (int x = 0; x < C_DropShadowDlg::kSchematicSize; ++x) {
                const int v = image.GetPixelIndex(x, y);
                white += v == 255;
                black += v == 0;
                grey += v == 128;
            }
    }

    TestEnv env;
};

}  // namespace

TEST_F(DropShadowDlgTest, ClickSetsBothOffsetsAndOkSavesTheRecord) {
    // The record holds the horizontal offset, the vertical offset, the opacity and the blur, which
    // the dialog shows in edits 1264, 1265, 1262 and 1260.
    WriteSettingString(IDS_SEC_SPECIALEFFECTS, IDS_KEY_DROPSHADOW, "10,-20,200,5,");
    C_DropShadowDlg dlg;
    ASSERT_TRUE(dlg.IsPreviewValid());
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        auto& shadow = static_cast<C_DropShadowDlg&>(d);
        EXPECT_EQ(d.GetDlgItemText(1264), "10");
        EXPECT_EQ(d.GetDlgItemText(1265), "-20");
        EXPECT_EQ(d.GetDlgItemText(1262), "200");
        EXPECT_EQ(d.GetDlgItemText(1260), "5");
        QWidget* pad = d.GetDlgItem(1328);
        // The expected offsets divide by this width, so the click below means nothing at another
        // size.
        ASSERT_EQ(pad->width(), 160);
        // (120 - 80) x 100 / 160 and (40 - 80) x 100 / 160.
        QTest::mouseClick(pad, Qt::LeftButton, {}, QPoint(120, 40));
        EXPECT_EQ(d.GetDlgItemText(1264), "25");
        EXPECT_EQ(d.GetDlgItemText(1265), "-25");
        // A 75 x 75 object over its shadow, moved by (25, -25): they share 50 x 50.
        int white, black, grey;
        Count(shadow.GetSchematic(), white, black, grey);
        EXPECT_EQ(white, 75 * 75);
        EXPECT_EQ(black, 75 * 75 - 50 * 50);
        // 22500 - 5625 - 3125 leaves 13750, which holds only if no pixel has a fourth index.
        EXPECT_EQ(grey, 150 * 150 - white - black);
        EXPECT_EQ(Stored(), "10,-20,200,5,");  // nothing written before OK
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(), "25,-25,200,5,");
    int h, v, opacity, blur;
    // The values must stay readable after the dialog has closed.
    dlg.GetSettings(h, v, opacity, blur);
    EXPECT_EQ(std::vector<int>({h, v, opacity, blur}), std::vector<int>({25, -25, 200, 5}));
}

TEST_F(DropShadowDlgTest, ZeroOffsetsHideTheShadowAndCancelSavesNothing) {
    C_DropShadowDlg dlg;
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        auto& shadow = static_cast<C_DropShadowDlg&>(d);
        int white, black, grey;
        Count(shadow.GetSchematic(), white, black, grey);
        EXPECT_EQ(black, 75 * 75 - 50 * 50);  // the defaults: 25 and 25
        dialogtest::Type(d, 1264, "0");
        dialogtest::Type(d, 1265, "0");
        // Tab leaves the edit, and the schematic has to follow the typed values. At offsets 0 and
        // 0 the object covers its shadow exactly, so no black pixel remains.
        QTest::keyClick(d.GetDlgItem(1265), Qt::Key_Tab);
        Count(shadow.GetSchematic(), white, black, grey);
        EXPECT_EQ(white, 75 * 75);
        EXPECT_EQ(black, 0);
        dialogtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Stored(), "");
}
