// "Edit Gradients..." in the Styles dialog run from the colour bar by real
// clicks: the gradient editor works on the frame's gradients, its OK puts
// the edited gradient into the frame's list and the open dialog's preview,
// its Cancel changes nothing.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/ColorBar.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/ui/StyleCombo.h"
#include "common/ui/StylePreviewCombo.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "paint/GradientModel.h"
#include "paint/ui/GradientBarCtrl.h"
#include "paint/ui/GradientEditorDlg.h"
#include "paint/ui/StylesDlg.h"
#include "paint/ui/tests/ComboClicks.h"
#include "paint/ui/tests/GradientBarSpots.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/GradientEditorIds.h"
#include "resources/ids/StylesControls.h"

namespace main_frame_styles_gradients_test {

namespace {

// Drives the gradient editor through the Styles dialog and compares the frame's first gradient
// before and after. The fixture shows a frame, resets its two working styles and keeps a copy of
// its gradients to put back. The test queues handlers for both dialogs, clicks the style button,
// and collects what the dialogs showed in local variables. After they close, it checks those
// values against the frame's list and working style.
std::vector<COLORREF> Colors(const C_GradientStops& stops) {
    return std::vector<COLORREF>(stops.colors, stops.colors + stops.count);
}

// Copies only the entries in use, so whatever lies in the array past count can't make two equal
// gradients differ.
std::vector<BYTE> Positions(const C_GradientStops& stops) {
    return std::vector<BYTE>(stops.positions, stops.positions + stops.count);
}

class FrameGradientEditing : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // Answers message boxes with OK, so that none waits for a user and stalls the test.
        SetMessageBoxResponder([](const MessageBoxCall&) { return IDOK; });
        frame_ = ShownMainFrame();
        ASSERT_TRUE(frame_->isActiveWindow());
        ASSERT_NE(frame_->GetColorBar(), nullptr);
        button_ = frame_->GetColorBar()->GetItem(IDC_COLORBAR_FOREGROUND_STYLE);
        ASSERT_NE(button_, nullptr);
        frame_->SetDrawingColors(RGB(200, 10, 10), RGB(10, 10, 200));
        C_FillStyle* styles = frame_->GetWorkingFillStyles();
        styles[0] = C_FillStyle{};
        styles[1] = C_FillStyle{};
        // The frame keeps its gradients beside the program: they are put back at the end.
        int count = 0;
        int index = 0;
        const C_GradientModel* records = frame_->GetGradients(true, count, index);
        ASSERT_GT(count, 0);
        // A copy, because the pointer leads into the frame's list, which the test replaces and
        // edits.
        kept_.assign(records, records + count);
    }
    // The gradients go back while the frame is still there to take them. The main window pointer
    // and the responder are cleared before the base fixture tears down.
    void TearDown() override {
        frame_->SetGradients(true, kept_, -1);
        fw::Settle();
        AfxSetMainWnd(nullptr);
        SetMessageBoxResponder(nullptr);
        MainFrameFixture::TearDown();
    }
    // A click on the style button away from its pop-up arrow.
    void ClickStyleButton() {
        const QPoint at(4, 4);
        QCursor::setPos(button_->mapToGlobal(at));
        QTest::mouseClick(button_, Qt::LeftButton, {}, at);
        fw::Settle();
    }
    // The reference leads into the frame's current list. Take a copy of anything needed after the
    // gradients are set or edited, as the test does with its name and stops.
    const C_GradientModel& FrameGradient(int index) {
        int count = 0;
        int selected = 0;
        return frame_->GetGradients(true, count, selected)[index];
    }

    CMainFrame* frame_ = nullptr;
    QWidget* button_ = nullptr;
    std::vector<C_GradientModel> kept_;
};

// A missing control ends only this helper; the failure is recorded and the caller goes on. Posted
// events are delivered before returning, so the effect of the click can be read at once.
void ClickItem(QWidget* dialog, int id) {
    QWidget* item = FindDlgItem(dialog, id);
    ASSERT_NE(item, nullptr) << id;
    QTest::mouseClick(item, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
}

// The drop-down is picked by row, so the row is looked up from the order of the picker's kinds and
// does not depend on a fixed position.
void PickLinearGradient(C_StylesDlg* dialog) {
    auto* picker = dynamic_cast<C_StyleCombo*>(dialog->GetDlgItem(IDC_STYLES_KIND));
    ASSERT_NE(picker, nullptr);
    const std::vector<int>& kinds = picker->GetKinds();
    const auto found = std::find(kinds.begin(), kinds.end(), kFillLinearGradient);
    ASSERT_NE(found, kinds.end());
    PickFromDropDown(picker, static_cast<int>(found - kinds.begin()));
}

// Styles from the foreground style button, a linear gradient picked, "Edit
// Gradients...", a stop added under the colour strip, then OK or Cancel in
// the editor and OK in Styles.
TEST_F(FrameGradientEditing, EditorOkPutsTheEditedGradientInTheFrameAndTheDialogCancelChangesNothing) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "editor OK" : "editor Cancel");
        // Both passes start from the same gradients with the first one current, so nothing from
        // the Cancel pass can affect the OK pass.
        frame_->SetGradients(true, kept_, 0);
        frame_->GetWorkingFillStyles()[0] = C_FillStyle{};
        const std::string name = FrameGradient(0).name;
        // Held by value, since the editor's OK changes the stops in the frame's list.
        const C_GradientStops before = FrameGradient(0).colorStops;
        bool opened = false;
        std::string editorOn;
        // Starts at -1, which no real stop count or index equals, so a value that was never read
        // fails the checks below.
        int shownStops = -1;
        int dialogGradient = -1;
        // Registered before the click that opens the dialog, because a modal dialog has to be
        // answered while that click is still being handled. The editor's handler is nested for the
        // same reason and set before its own button is clicked.
        WhenModal<C_StylesDlg>([&](C_StylesDlg* dialog) {
            PickLinearGradient(dialog);
            WhenModal<C_GradientEditorDlg>([&](C_GradientEditorDlg* editor) {
                opened = true;
                ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
                auto* names = editor->GetDlgItem<QListWidget>(IDC_GRADIENT_LIST);
                editorOn = names->currentItem() ? names->currentItem()->text().toStdString() : "";
                auto* bar = editor->GetDlgItem<C_GradientBarCtrl>(IDC_GRADIENT_COLOR_BAR);
                // A click on a free spot under the strip adds a stop. OK and Cancel both follow
                // this edit, so Cancel has something to discard.
                QTest::mouseClick(bar, Qt::LeftButton, {}, gradienttest::FreeSpotUnderStrip(*bar));
                QCoreApplication::sendPostedEvents();
                QTest::mouseClick(editor->GetDlgItem<QPushButton>(ok ? IDC_OK : IDC_CANCEL), Qt::LeftButton);
            });
            ClickItem(dialog, IDC_STYLES_EDIT_LIST);
            C_GradientStops colors;
            C_GradientStops opacities;
            // Read after the editor has closed but before OK in Styles, which shows that the open
            // dialog follows the frame's list without being reopened.
            auto* preview = dynamic_cast<C_StylePreviewCombo*>(dialog->GetDlgItem(IDC_STYLES_PREVIEW));
            if (preview && preview->GetGradients(colors, opacities))
                shownStops = colors.count;
            dialogGradient = dialog->GetWorkingStyle(0).gradientIndex;
            ClickItem(dialog, IDC_OK);
        });
        ClickStyleButton();
        ASSERT_TRUE(opened);
        EXPECT_EQ(editorOn, name);
        const C_FillStyle& style = frame_->GetWorkingFillStyles()[0];
        EXPECT_EQ(style.kind, kFillLinearGradient);
        EXPECT_EQ(style.gradientIndex, 0);
        EXPECT_EQ(dialogGradient, 0);
        const C_GradientStops& after = FrameGradient(0).colorStops;
        EXPECT_EQ(after.count, before.count + (ok ? 1 : 0));
        EXPECT_EQ(shownStops, after.count);
        if (!ok) {
            // An equal count alone would miss a stop that was moved or recoloured, so colours and
            // positions are compared too.
            EXPECT_EQ(Colors(after), Colors(before));
            EXPECT_EQ(Positions(after), Positions(before));
            continue;
        }
        // The new stop is of the foreground kind.
        int foreground = 0;
        // Counts stops of kind 0 after the edit and takes away those from before, so the gradient
        // may already contain some: with kinds 0, 1 before and 0, 0, 1 after, 2 - 1 leaves 1.
        for (int i = 0; i < after.count; ++i)
            foreground += after.kinds[i] == 0 ? 1 : 0;
        for (int i = 0; i < before.count; ++i)
            foreground -= before.kinds[i] == 0 ? 1 : 0;
        EXPECT_EQ(foreground, 1);
    }
}

}  // namespace

}  // namespace main_frame_styles_gradients_test
