// Vector objects with the main frame as the layered images' host: Edit >
// Copy of a selected object leaves a copy on the frame's object clipboard
// (and its picture on the system clipboard), Paste as a New Object adds it
// to whichever image window is active, Empty Clipboard forgets it, and Open
// Clip Art asks with the frame's file dialog.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "objects/CompoundPath.h"
#include "objects/ShapeObject.h"
#include "platform/ClipboardFormats.h"

namespace object_commands_app_test {

namespace {

constexpr UINT kEditCopy = 57634;
constexpr UINT kPasteAsNewObject = 33433;
constexpr UINT kEmptyClipboard = 578;
constexpr UINT kOpenClipArt = 33359;

class ObjectCommandsApp : public apptest::ImageFrameTest {
protected:
    // A filled rectangle object appended to the window's active layer and selected.
    C_VectorObject* PlaceSelected(CKZRView* view, RECT area) {
        C_LayeredImage& image = *view->GetLayeredImage();
        auto* box = new C_ShapeObject;
        C_CompoundPath path;
        EXPECT_TRUE(path.MakeRectangle(area));
        EXPECT_TRUE(box->SetOutline(&path, TRUE));
        EXPECT_TRUE(box->Render());
        EXPECT_TRUE(image.GetActiveLayer()->InsertObject(-1, box));
        C_VectorObject* selection = image.GetObjectSelection();
        selection->RemoveAll(FALSE);
        EXPECT_TRUE(selection->InsertChild(box));
        selection->UpdateBounds();
        return box;
    }
    static int Objects(CKZRView* view) { return view->GetLayeredImage()->GetActiveLayer()->GetCount(); }
};

TEST_F(ObjectCommandsApp, ACopiedObjectPastesIntoAnyWindowUntilTheClipboardIsEmptied) {
    CKZRView* source = PasteAsNewWindow(60, 40, QColor(200, 200, 200));
    ASSERT_NE(source, nullptr);
    C_VectorObject* box = PlaceSelected(source, {10, 10, 30, 25});
    ASSERT_TRUE(frame->RouteCommand(kEditCopy));
    C_VectorObject* held = frame->GetObjectClipboard();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, box);
    EXPECT_EQ(held->GetBounds().right, box->GetBounds().right);
    // The single object's picture and mask went to the system clipboard too.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage() || data->hasFormat("image/bmp"));
    EXPECT_TRUE(data->hasFormat(
        QString::fromStdString(ClipboardFormatMimeType(frame->GetSelectionMaskClipFormat()))));

    // Another window takes it as a new object of its own.
    CKZRView* target = PasteAsNewWindow(50, 50, QColor(0, 0, 255));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, source);
    ASSERT_EQ(frame->GetActiveImageView(), target);
    ASSERT_TRUE(frame->RouteCommand(kPasteAsNewObject));
    ASSERT_EQ(Objects(target), 1);
    EXPECT_NE(target->GetLayeredImage()->GetActiveLayer()->GetAt(0), frame->GetObjectClipboard());
    EXPECT_EQ(Objects(source), 1);

    // Edit > Empty Clipboard forgets the objects; the item turns off.
    ASSERT_TRUE(frame->RouteCommand(kEmptyClipboard));
    EXPECT_EQ(frame->GetObjectClipboard(), nullptr);
    CCmdUI ui(kPasteAsNewObject);
    ui.DoUpdate(target, true);
    EXPECT_FALSE(ui.m_bEnabled);
}

TEST_F(ObjectCommandsApp, OpenClipArtAsksWithTheFramesFileDialog) {
    CKZRView* view = PasteAsNewWindow(40, 30, QColor(10, 10, 10));
    ASSERT_NE(view, nullptr);
    QString title;
    apptest::WhenModal([&title](QWidget* dialog) {
        title = dialog->windowTitle();
        dialog->close();
    });
    ASSERT_TRUE(frame->RouteCommand(kOpenClipArt));
    fw::Settle();
    EXPECT_EQ(title, QStringLiteral("Open Clip Art"));
    EXPECT_EQ(Objects(view), 0);
}

}  // namespace

}  // namespace object_commands_app_test
