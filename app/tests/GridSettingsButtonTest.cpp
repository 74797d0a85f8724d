// The Grid / Rulers bar's Additional Grid Settings button: the dialog's
// choice stored and given to the active image window, Cancel changing
// nothing, Shift stepping the line style round without the dialog, and the
// dialog's help topic.
#include <QAbstractButton>
#include <QTest>

#include "app/MainFrame.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "jobs/ui/GridSettingsDlg.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/EditorIds.h"
#include "view/ImageView.h"

namespace {

// Each test starts with a white 40 x 30 image window, the grid tool chosen and the settings button
// found on the options bar. A failed ASSERT in SetUp keeps the test body from running, so the
// tests use view and button without checking them.
class GridSettingsButton : public apptest::ImageFrameTest {
protected:
    void SetUp() override {
        apptest::ImageFrameTest::SetUp();
        frame->resize(1900, 700);
        view = PasteAsNewWindow(40, 30, Qt::white);
        ASSERT_NE(view, nullptr);
        ClickTool(kToolGrid);
        ASSERT_EQ(frame->GetCurrentTool(), kToolGrid);
        CToolBar* bar = frame->GetDrawOptionsBar();
        ASSERT_NE(bar, nullptr);
        button = FindDlgItem<QAbstractButton>(bar, IDC_DRAW_OPTIONS_GRID_SETTINGS);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
    }
    // Reads the style from the image window's own record, so a test can tell whether a choice
    // stored in the frame also reached the window.
    int ViewPenStyle() const {
        GridSettings record;
        view->GetGridSettings(record);
        return record.penStyle;
    }
    // A radio button takes clicks on its indicator and text, at its left end.
    static void ClickRadio(QWidget* dialog, int id) {
        auto* radio = FindDlgItem<QAbstractButton>(dialog, id);
        ASSERT_NE(radio, nullptr) << id;
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    }

    CKZRView* view = nullptr;
    QAbstractButton* button = nullptr;
};

TEST_F(GridSettingsButton, OkStoresTheStyleAndColourAndTheImageWindowTakesThemCancelChangesNothing) {
    ASSERT_EQ(frame->GetGridPenStyle(), 0);
    const COLORREF color = frame->GetCustomGridColor();
    bool shown = false;
    apptest::WhenDialog(IDD_GRID_SETTINGS, [&](QWidget* dialog) {
        // Stays false if the dialog never opens, so the later check covers both that it was shown
        // and that it opened on the frame's style, 0 for solid.
        shown = FindDlgItem<QAbstractButton>(dialog, IDC_GRID_STYLE_SOLID)->isChecked();
        ClickRadio(dialog, IDC_GRID_STYLE_DASH_DOT);
        apptest::Click(dialog, IDOK);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    fw::Settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame->GetGridPenStyle(), 3);
    // Only the style was touched in the dialog, so OK has to hand the colour back as it was.
    EXPECT_EQ(frame->GetCustomGridColor(), color);
    EXPECT_EQ(ViewPenStyle(), 3);

    // The second round opens on the stored dash-dot, picks another style and cancels; frame and
    // window must both still hold 3.
    apptest::WhenDialog(IDD_GRID_SETTINGS, [&](QWidget* dialog) {
        shown = FindDlgItem<QAbstractButton>(dialog, IDC_GRID_STYLE_DASH_DOT)->isChecked();
        ClickRadio(dialog, IDC_GRID_STYLE_DOT);
        apptest::Click(dialog, IDCANCEL);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    fw::Settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(frame->GetGridPenStyle(), 3);
    EXPECT_EQ(ViewPenStyle(), 3);
}

// The style starts at 0, so five clicks give 1, 2, 3, 4 and then 0 again. The last click is the
// one that shows the wrap from the highest style to the first.
TEST_F(GridSettingsButton, ShiftClicksStepTheStyleRoundWithoutTheDialog) {
    std::vector<int> styles;
    for (int i = 0; i < kGridPenStyleCount; ++i) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
        fw::Settle();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Checked after each click, so the window has to follow every step and not just the final
        // one.
        EXPECT_EQ(ViewPenStyle(), frame->GetGridPenStyle());
        styles.push_back(frame->GetGridPenStyle());
    }
    EXPECT_EQ(styles, (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST_F(GridSettingsButton, HelpShowsTheDialogsTopic) {
    C_GridSettingsDlg dialog(frame.get());
    EXPECT_TRUE(apptest::HelpTopicShownBy(dialog).contains(QStringLiteral("1905")));
}

}  // namespace
