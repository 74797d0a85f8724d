// The Selection menu in real image windows: Copy to Editor opens the mask as
// a window of its own, Get from Editor takes another window's picture as the
// selection through the frame's picker.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "document/UndoSnapshot.h"
#include "image/Image.h"

namespace selection_menu_app_test {

namespace {

// Routes two menu commands through the main frame and reads the outcome from the layered images
// behind the windows. Both tests first paste plain-coloured windows, and the command works on the
// one pasted last. Get from Editor stops in a modal picker, so each test step hands its answer to
// WhenModal before routing the command.
constexpr UINT kCopyToEditor = 894;
constexpr UINT kGetFromEditor = 895;
constexpr int kImageList = 1414;
constexpr int kResizeCheck = 1178;

class SelectionMenuApp : public apptest::ImageFrameTest {};

TEST_F(SelectionMenuApp, CopyToEditorOpensTheMaskAsANewWindow) {
    CKZRView* view = PasteAsNewWindow(12, 9, QColor(10, 20, 30));
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();
    // The corners (2, 3) and (7, 5) give a mask 7 - 2 = 5 wide and 5 - 3 = 2 high, the size
    // expected of the new window's picture.
    ASSERT_TRUE(view->RectangleSelection(2, 3, 7, 5, 0));
    *image->GetSelectionMask().GetPixelAddress(1, 1) = 90;
    const int steps = image->GetUndoManager().GetCurrentIndex();

    ASSERT_TRUE(frame->RouteCommand(kCopyToEditor));
    fw::Settle();
    ASSERT_EQ(images->GetDocuments().size(), 2u);
    CKZRView* opened = frame->GetActiveImageView();
    ASSERT_NE(opened, view);
    // rfind with position 0 can match only at the start, so this tests the title's prefix.
    EXPECT_EQ(opened->GetDocument()->GetTitle().rfind("Sel", 0), 0u) << opened->GetDocument()->GetTitle();
    C_Image* picture = opened->GetLayeredImage()->GetActiveLayerImage();
    int w = 0, h = 0;
    picture->GetSize(w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(picture->GetPixelColor(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(picture->GetPixelColor(1, 1), RGB(90, 90, 90));
    // The source keeps its selection and history.
    EXPECT_EQ(image->GetSelectionState(), 1);
    EXPECT_EQ(image->GetUndoManager().GetCurrentIndex(), steps);
}

TEST_F(SelectionMenuApp, GetFromEditorTakesThePickedWindowAsGreyMask) {
    // Pasted first so that it is the picker's source; the 5 x 3 window pasted next receives the
    // selection.
    ASSERT_NE(PasteAsNewWindow(6, 4, QColor(210, 180, 150)), nullptr);
    CKZRView* view = PasteAsNewWindow(5, 3, QColor(0, 0, 200));
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();

    // The first window as it is: its size at (0, 0), (210 + 180 + 150) / 3.
    apptest::WhenModal([](QWidget* dialog) { apptest::Click(dialog, IDC_OK); });
    ASSERT_TRUE(frame->RouteCommand(kGetFromEditor));
    fw::Settle();
    ASSERT_EQ(image->GetSelectionState(), 1);
    int w = 0, h = 0;
    image->GetSelectionMask().GetSize(w, h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(image->GetSelectionOffset().x, 0);
    EXPECT_EQ(image->GetSelectionOffset().y, 0);
    // (5, 3) is the last pixel of a 6 x 4 mask.
    EXPECT_EQ(*image->GetSelectionMask().GetPixelAddress(5, 3), 180);
    EXPECT_EQ(image->GetUndoManager().GetCurrentRecord()->m_label, "Selection area from editor");

    // Fitted to this window's canvas.
    apptest::WhenModal([](QWidget* dialog) {
        auto* check = FindDlgItem<QCheckBox>(dialog, kResizeCheck);
        check->setChecked(true);
        apptest::Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(kGetFromEditor));
    fw::Settle();
    image->GetSelectionMask().GetSize(w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    // The tolerance leaves room for rounding in the resize from 6 x 4 to 5 x 3.
    EXPECT_NEAR(*image->GetSelectionMask().GetPixelAddress(2, 1), 180, 2);

    // Cancel changes nothing.
    const int steps = image->GetUndoManager().GetCurrentIndex();
    apptest::WhenModal([](QWidget* dialog) { apptest::Click(dialog, IDC_CANCEL); });
    ASSERT_TRUE(frame->RouteCommand(kGetFromEditor));
    fw::Settle();
    EXPECT_EQ(image->GetUndoManager().GetCurrentIndex(), steps);
}

}  // namespace

}  // namespace selection_menu_app_test
