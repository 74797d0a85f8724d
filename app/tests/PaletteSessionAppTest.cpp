// Color > Adjustments and Color > Filters in a real image window: the frame
// makes both dialogs once, hidden; the command opens the frame's dialog over
// the window, which refuses to close (2195) until the dialog ends; Apply and
// Close leave one step that Edit > Undo takes back byte for byte; the
// Filters dialog offers the frame's blending modes for the image.

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "effects/ui/AdjustmentsPaletteDlg.h"
#include "effects/ui/FiltersPaletteDlg.h"
#include "image/Image.h"

namespace palette_session_app_test {

namespace {

constexpr UINT kCmdAdjustments = 711;
constexpr UINT kCmdFilters = 714;
constexpr UINT kCmdEditUndo = 57643;

bool SameBytes(const C_Image& a, const C_Image& b) {
    return a.IsSameSizeAndFormat(b) &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0;
}

class PaletteSessionApp : public apptest::ImageFrameTest {
protected:
    C_AdjustPaletteBase* DialogOf(UINT command) {
        if (command == kCmdAdjustments)
            return frame->GetAdjustmentsPaletteDlg();
        return frame->GetFiltersPaletteDlg();
    }
    static void ClickRow(CDialog& d, int row) {
        auto* list = d.GetDlgItem<QListWidget>(IDC_PALETTE_LIST);
        ASSERT_NE(list->item(row), nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    static void Click(CDialog& d, int id) {
        QTest::mouseClick(d.GetDlgItem<QPushButton>(id), Qt::LeftButton);
    }
};

TEST_F(PaletteSessionApp, CommandOpensTheFramesDialogAndUndoTakesTheResultBack) {
    for (UINT command : {kCmdAdjustments, kCmdFilters}) {
        ASSERT_NE(DialogOf(command), nullptr);
        EXPECT_FALSE(DialogOf(command)->isVisible());
        EXPECT_EQ(DialogOf(command)->parentWidget(), frame.get());
    }
    CKZRView* view = PasteAsNewWindow(40, 30, QColor(90, 140, 200));
    ASSERT_NE(view, nullptr);
    CKZRDoc* doc = FirstDoc();
    C_Image& layer = *doc->GetLayeredImage()->GetActiveLayerImage();
    C_Image before;
    ASSERT_TRUE(before.Copy(&layer));

    struct Row {
        UINT command;
        int entry;  // Negative; Find Edges
    };
    for (const Row& row : {Row{kCmdAdjustments, 0}, Row{kCmdFilters, 2}}) {
        SCOPED_TRACE(row.command);
        boxes.clear();
        ASSERT_TRUE(frame->RouteCommand(row.command));
        C_AdjustPaletteBase* dialog = DialogOf(row.command);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_TRUE(view->IsBusy());

        // The window refuses to close while the dialog runs.
        EXPECT_FALSE(doc->CanCloseFrame(view->GetParentFrame()));
        fw::Settle();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].stringId, 2195u);

        ClickRow(*dialog, row.entry);
        Click(*dialog, IDC_PALETTE_APPLY);
        Click(*dialog, IDOK);
        fw::Settle();
        EXPECT_FALSE(view->IsBusy());
        EXPECT_FALSE(SameBytes(layer, before));
        ASSERT_TRUE(frame->RouteCommand(kCmdEditUndo));
        fw::Settle();
        EXPECT_TRUE(SameBytes(*doc->GetLayeredImage()->GetActiveLayerImage(), before));
    }
}

TEST_F(PaletteSessionApp, FiltersOfferTheFramesBlendingModesForTheImage) {
    CKZRView* view = PasteAsNewWindow(20, 20, Qt::gray);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame->RouteCommand(kCmdFilters));
    C_FiltersPaletteDlg* dialog = frame->GetFiltersPaletteDlg();
    ASSERT_TRUE(dialog->isVisible());
    auto* combo = dialog->GetDlgItem<QComboBox>(IDC_PALETTE_BLEND);
    EXPECT_EQ(combo->count(), 17);  // a true-colour image
    // The second entry is dissolve: its controls show.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_TRUE(dialog->GetDlgItem(IDC_PALETTE_DISSOLVE)->isVisible());
    Click(*dialog, IDOK);
    fw::Settle();
    EXPECT_FALSE(view->IsBusy());
}

}  // namespace

}  // namespace palette_session_app_test
