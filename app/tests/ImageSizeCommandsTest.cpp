// The size commands and the history of the real image windows: File > New
// asks for the new image, Image > Resize and Redimension
// go through their dialog, Ctrl+Z and Ctrl+Y step the history and Clear
// Undo empties it.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "colour/ui/NewImageDlg.h"
#include "colour/ui/NewLayerDlg.h"
#include "colour/ui/ResizeImageDlg.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace image_size_commands_test {

namespace {

namespace fs = std::filesystem;
using apptest::Choose;
using apptest::Click;

// Drives the size, layer and history commands through the frame's command routing and checks the
// resulting document, palette, layers and enabled states. The dialogs run inside RouteCommand, so
// a test first arms a WhenDialog handler for the expected dialog number, then routes the command,
// and only afterwards reads the image. The history tests start from a pasted picture of known size
// and colour, and their later steps build on the canvas left by the earlier ones. The last test
// builds the dialogs directly, without a command, and compares the help topic shown.
constexpr UINT kCmdRedimension = 734;
constexpr UINT kCmdResize = 735;
constexpr UINT kCmdUndo = 57643;
constexpr UINT kCmdRedo = 57644;
constexpr UINT kCmdClearUndo = 572;
constexpr UINT kCmdNewLayer = 653;

using apptest::Type;
using apptest::WhenDialog;

// The New Image dialog answered with a pixel size, a background item and a
// colour-count item.
void AnswerNewImage(const char* width, const char* height, int background, int colors = 0) {
    // The lambda copies its captures because it runs after this function has returned. For width
    // and height only the pointers are copied, so callers must pass strings that live long enough,
    // such as literals.
    WhenDialog(1948, [=](QWidget* dialog) {
        Choose(FindDlgItem<QComboBox>(dialog, IDC_NEW_IMAGE_COLORS), colors);
        Type(dialog, IDC_NEW_IMAGE_WIDTH, width);
        Type(dialog, IDC_NEW_IMAGE_HEIGHT, height);
        Choose(FindDlgItem<QComboBox>(dialog, IDC_NEW_IMAGE_BACKGROUND), background);
        Click(dialog, IDC_OK);
    });
}

class ImageSizeCommands : public apptest::ImageFrameTest {
protected:
    // Asks the frame to update a fresh CCmdUI on every call, so the answer reflects the state at
    // that moment, and a test can call it before and after a step.
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(frame.get(), true);
        return ui.m_bEnabled;
    }
    POINT Canvas(CKZRView* view) const { return view->GetLayeredImage()->GetCanvasSize(); }
    // Settles after the key press, so callers can read the canvas or layer count straight away.
    void Key(CKZRView* view, Qt::Key key) {
        QTest::keyClick(view, key, Qt::ControlModifier);
        fw::Settle();
    }
};

}  // namespace

TEST_F(ImageSizeCommands, FileNewAsksForTheImageAndOpensItInAWindow) {
    WhenDialog(IDD_NEW_DOC_TYPE, [](QWidget* dialog) {
        // Armed from inside the first dialog's handler, before its OK click, because that click
        // leads on to the New Image dialog.
        AnswerNewImage("120", "80", 3, 3);  // red, 2 colours
        Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_NEW));
    fw::Settle();
    CKZRDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetLayeredImage(), nullptr);
    EXPECT_EQ(doc->GetLayeredImage()->GetCanvasSize().x, 120);
    EXPECT_EQ(doc->GetLayeredImage()->GetCanvasSize().y, 80);
    // Two colours: black and the background.
    C_Image* pixels = doc->GetActiveImage();
    EXPECT_FALSE(pixels->Is24Bit());
    EXPECT_EQ(pixels->GetColorCount(), 2);
    // The red part is enough to tell the two entries apart: black has 0, the red background 255.
    // This pins black to index 0.
    EXPECT_EQ(pixels->GetPalette()[0].rgbRed, 0);
    EXPECT_EQ(pixels->GetPixelColor(5, 70), RGB(255, 0, 0));
    EXPECT_EQ(frame->GetMdiArea()->subWindowList().size(), 1);
    // The choice is the frame's new default.
    NewImageSpec defaults;
    frame->GetNewImageDefaults(defaults);
    EXPECT_EQ(defaults.width, 120);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is the same red as RGB(255, 0, 0)
    // above.
    EXPECT_EQ(defaults.background, 0x0000FFu);
    EXPECT_EQ(defaults.colorCount, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageSizeCommands, ResizeAndRedimensionStepTheHistory) {
    CKZRView* view = PasteAsNewWindow(40, 30, QColor(10, 200, 90));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_FALSE(Enabled(kCmdRedo));
    EXPECT_FALSE(Enabled(kCmdClearUndo));

    // Cancel changes nothing.
    WhenDialog(1952, [](QWidget* dialog) {
        Type(dialog, IDC_PERCENT_WIDTH, "50");
        Click(dialog, IDC_CANCEL);
    });
    // The return value says that the command was handled, not that the image changed: it is true
    // here although the dialog is cancelled.
    ASSERT_TRUE(frame->RouteCommand(kCmdResize));
    EXPECT_EQ(Canvas(view).x, 40);
    EXPECT_FALSE(Enabled(kCmdUndo));

    // Resize at half the size, the aspect kept.
    QString title;
    WhenDialog(1952, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        // Only the width is typed. With the aspect kept, 50 percent applies to both sides: 40 x 30
        // becomes 20 x 15.
        Type(dialog, IDC_PERCENT_WIDTH, "50");
        Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(kCmdResize));
    fw::Settle();
    EXPECT_EQ(title, "Resize Image");
    EXPECT_EQ(Canvas(view).x, 20);
    EXPECT_EQ(Canvas(view).y, 15);
    EXPECT_TRUE(Enabled(kCmdUndo));
    EXPECT_FALSE(Enabled(kCmdRedo));

    // One Ctrl+Z takes the whole step back, Ctrl+Y repeats it.
    Key(view, Qt::Key_Z);
    EXPECT_EQ(Canvas(view).x, 40);
    EXPECT_EQ(Canvas(view).y, 30);
    // The last pixel of the 40 x 30 picture lies outside the 20 x 15 one, so reading its colour
    // shows that undo restored the pixels and not just the canvas size.
    EXPECT_EQ(view->GetLayeredImage()->GetActiveLayer()->GetImage()->GetPixelColor(39, 29), RGB(10, 200, 90));
    EXPECT_TRUE(Enabled(kCmdRedo));
    Key(view, Qt::Key_Y);
    EXPECT_EQ(Canvas(view).x, 20);

    // Redimension: a wider canvas, then the painted areas only.
    WhenDialog(1952, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        // Unlike the resize above, typing a width leaves the height alone: 20 x 15 becomes 60 x
        // 15.
        Type(dialog, IDC_RESIZE_WIDTH, "60");
        Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(kCmdRedimension));
    fw::Settle();
    EXPECT_EQ(title, "Redimension Image");
    EXPECT_EQ(Canvas(view).x, 60);
    EXPECT_EQ(Canvas(view).y, 15);
    // No OK click follows; this button alone must finish the dialog and shrink the canvas from 60
    // back to the 20 x 15 that holds paint.
    WhenDialog(1952, [](QWidget* dialog) { Click(dialog, IDC_VISIBLE_AREAS); });
    ASSERT_TRUE(frame->RouteCommand(kCmdRedimension));
    fw::Settle();
    EXPECT_EQ(Canvas(view).x, 20);
    EXPECT_EQ(Canvas(view).y, 15);
    Key(view, Qt::Key_Z);
    EXPECT_EQ(Canvas(view).x, 60);

    // A preview dialog of the view holds the history back.
    QWidget preview;
    // At this point two steps can be undone (the resize and the widening) and one redone (the
    // visible areas), so both commands would be enabled without the session dialog. That makes the
    // two checks below meaningful.
    view->SetSessionDialog(&preview);
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_FALSE(Enabled(kCmdRedo));
    // The loop below needs undo enabled again, and the view must not keep a pointer to the local
    // widget.
    view->SetSessionDialog(nullptr);

    // Clear Undo empties the history of every image window, also when only
    // redo steps are left.
    while (Enabled(kCmdUndo))
        Key(view, Qt::Key_Z);
    // The loop ran twice, 60 to 20 and 20 to 40, leaving all three steps on the redo side.
    EXPECT_EQ(Canvas(view).x, 40);
    EXPECT_TRUE(Enabled(kCmdRedo));
    EXPECT_TRUE(Enabled(kCmdClearUndo));
    ASSERT_TRUE(frame->RouteCommand(kCmdClearUndo));
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_FALSE(Enabled(kCmdRedo));
    EXPECT_FALSE(Enabled(kCmdClearUndo));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageSizeCommands, NewLayerAddsTheChosenLayerAsOneStep) {
    CKZRView* view = PasteAsNewWindow(30, 20, QColor(200, 200, 200));
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();
    ASSERT_EQ(image->GetLayerCount(), 1);
    WhenDialog(1933, [](QWidget* dialog) {
        Type(dialog, IDC_NEW_LAYER_TITLE, "Sky");
        Choose(FindDlgItem<QComboBox>(dialog, IDC_NEW_LAYER_BACKGROUND), 7);  // blue
        Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(kCmdNewLayer));
    fw::Settle();
    ASSERT_EQ(image->GetLayerCount(), 2);
    EXPECT_EQ(image->GetActiveLayer()->GetProps()->m_name, "Sky");
    // The bottom right pixel of the 30 x 20 canvas is blue, so the new layer's fill reaches the
    // far corner.
    EXPECT_EQ(image->GetActiveLayer()->GetImage()->GetPixelColor(29, 19), RGB(0, 0, 255));
    // A single undo must remove the layer together with its title and fill.
    Key(view, Qt::Key_Z);
    EXPECT_EQ(image->GetLayerCount(), 1);

    // Cancel adds nothing.
    WhenDialog(1933, [](QWidget* dialog) { Click(dialog, IDC_CANCEL); });
    ASSERT_TRUE(frame->RouteCommand(kCmdNewLayer));
    EXPECT_EQ(image->GetLayerCount(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageSizeCommands, EachDialogShowsItsHelpTopic) {
    // The factories below capture this by reference, so it has to outlive the loop that calls
    // them.
    C_SizeChoicesRecord choices;
    struct Row {
        int topic;
        // A factory instead of a finished dialog lets the loop create one dialog per row and
        // destroy it before the next.
        std::function<std::unique_ptr<CDialog>()> make;
    };
    const Row rows[] = {
        {1952,
         [&] {
             // Held by its concrete type first, because Setup is called on C_ResizeImageDlg before
             // the pointer is moved into a CDialog one.
             auto dlg = std::make_unique<C_ResizeImageDlg>(choices);
             dlg->Setup(C_ResizeImageDlg::kModeResize, ImageSizeInfo{100, 100, 72.0, 0, 0});
             return std::unique_ptr<CDialog>(std::move(dlg));
         }},
        {1950,
         [&] {
             auto dlg = std::make_unique<C_ResizeImageDlg>(choices);
             // The mode picks the help topic: the same class shows 1952 for resizing and 1950
             // here, although the Redimension command above is answered under dialog number 1952.
             dlg->Setup(C_ResizeImageDlg::kModeRedimension, ImageSizeInfo{100, 100, 72.0, 0, 0});
             return std::unique_ptr<CDialog>(std::move(dlg));
         }},
        {1948, [&] { return std::unique_ptr<CDialog>(std::make_unique<C_NewImageDlg>(choices)); }},
        {1933, [] { return std::unique_ptr<CDialog>(std::make_unique<C_NewLayerDlg>()); }},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CDialog> dlg = row.make();
        const QString shown = apptest::HelpTopicShownBy(*dlg);
        EXPECT_TRUE(shown.contains(QString::number(row.topic)))
            << row.topic << " showed " << shown.toStdString();
    }
    // Closed once after the last row, so the viewer does not stay open beyond this test.
    CloseHelpViewer();
}

}  // namespace image_size_commands_test
