// The mouse tools in the program's own image windows: the frame's tool and
// keys choose the pointer mode, the frame shows its cursor over the view, and
// a press in the colour-pick mode makes the frame sample colours until the
// release.
#include <QCursor>
#include <QMouseEvent>
#include <QTest>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "objects/TextObject.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/ids/TextDialogsIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

using apptest::ImageFrameTest;

class ImageViewMouseApp : public ImageFrameTest {
protected:
    void MoveTo(CKZRView* view, QPoint at) {
        QCursor::setPos(view->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                         QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(view, &move);
    }
    // The cursor the frame shows for a pointer-mode row, as the view has it.
    bool ShowsRow(CKZRView* view, int row) {
        int brush = 0, paint = 0, other = 0;
        frame->GetPointerPreferences(brush, paint, other);
        const QCursor* wanted =
            frame->GetToolCursorHandle(CMainFrame::ChooseToolCursorRow(row, brush, paint, other));
        if (!wanted)
            return false;
        const QCursor shown = view->cursor();
        return shown.hotSpot() == wanted->hotSpot() && shown.pixmap().toImage() == wanted->pixmap().toImage();
    }
};

TEST_F(ImageViewMouseApp, TheFrameShowsTheCursorOfThePointerModeOverTheView) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    frame->SelectTool(308);
    MoveTo(view, QPoint(5, 5));
    EXPECT_EQ(16, view->PickCursor());
    EXPECT_TRUE(ShowsRow(view, 16));
    // Ctrl turns the brush into the dropper at once.
    QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(15, view->PickCursor());
    EXPECT_TRUE(ShowsRow(view, 15));
    QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier);
    frame->SelectTool(300);
    MoveTo(view, QPoint(6, 5));
    EXPECT_TRUE(ShowsRow(view, 0));
}

TEST_F(ImageViewMouseApp, APressInTheColourPickModeSamplesUntilTheRelease) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    frame->SelectTool(353);
    const QPoint at(5, 5);
    QCursor::setPos(view->mapToGlobal(at));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(frame->IsViewColorPickActive());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(frame->IsViewColorPickActive());

    // The zoom tool's press is no colour pick; with Ctrl it is.
    frame->SelectTool(300);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(frame->IsViewColorPickActive());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_TRUE(frame->IsViewColorPickActive());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_FALSE(frame->IsViewColorPickActive());
}

// The "Image" fill kind paints the frame's pending image reference; without
// one the view's active image becomes it, until that view closes.
TEST_F(ImageViewMouseApp, TheImageFillKindTakesThePendingReferenceOrMakesOne) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    C_Image* active = view->GetLayeredImage()->GetActiveLayerImage();
    C_ImageViewHost& host = GetImageViewHost();
    frame->SetPendingImageRef(CMainFrame::C_ImageRef{});
    EXPECT_EQ(active, host.GetFillImageReference(view, active));
    CMainFrame::C_ImageRef ref;
    ASSERT_TRUE(frame->GetPendingImageRef(ref));
    EXPECT_EQ(static_cast<QWidget*>(view), ref.window);
    EXPECT_EQ(active, ref.image);
    // A pending reference is kept.
    C_Image other;
    CMainFrame::MakeImageRef(ref, view, &other);
    frame->SetPendingImageRef(ref);
    EXPECT_EQ(&other, host.GetFillImageReference(view, active));
    frame->OnImageViewDestroyed(view);
    EXPECT_FALSE(frame->GetPendingImageRef(ref));
}

}  // namespace

namespace {

// Choosing any tool but Simple Crop drops the crop rectangle of every image
// window; choosing Simple Crop keeps it.
TEST_F(ImageViewMouseApp, ChoosingAnotherToolDropsTheSimpleCropRectangle) {
    CKZRView* first = PasteAsNewWindow(40, 30, Qt::red);
    CKZRView* second = PasteAsNewWindow(20, 20, Qt::blue);
    ASSERT_TRUE(first && second);
    auto setCrop = [](CKZRView* view) {
        C_LayeredImage* image = view->GetLayeredImage();
        image->GetCropRect() = RECT{2, 2, 10, 10};
        image->SetHasCropRect(TRUE);
    };
    setCrop(first);
    setCrop(second);
    frame->SelectTool(357);
    EXPECT_TRUE(first->HasCropRect());
    EXPECT_TRUE(second->HasCropRect());
    frame->SelectTool(308);
    EXPECT_FALSE(first->HasCropRect());
    EXPECT_FALSE(second->HasCropRect());
}

}  // namespace

namespace {

// The Text tool in the program's window: a click opens "Add Text", the typed
// word reaches the frame, and OK leaves it as a text object at the click.
TEST_F(ImageViewMouseApp, TheTextToolAddsTheTypedTextAsAnObject) {
    CKZRView* view = PasteAsNewWindow(80, 50, Qt::white);
    ASSERT_NE(view, nullptr);
    frame->SelectTool(311);
    frame->SetTextToolText("");
    QPoint at(8, 6);
    POINT layer{at.x(), at.y()};
    view->ClientToLayerPoint(layer);
    bool shown = false;
    fw::WhenModal([&shown](QWidget* dialog) {
        shown = true;
        fw::Click(dialog, IDC_ADD_TEXT_AS_OBJECT);
        QWidget* edit = FindDlgItem(dialog, IDC_ADD_TEXT_TEXT);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, "  Hello ");
        fw::Click(dialog, IDOK);
    });
    QCursor::setPos(view->mapToGlobal(at));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(shown);
    std::string text;
    frame->GetTextToolText(text);
    EXPECT_EQ(text, "Hello");
    C_ImageLayer* active = view->GetLayeredImage()->GetActiveLayer();
    ASSERT_EQ(active->GetCount(), 1);
    auto* object = dynamic_cast<C_TextObject*>(active->GetAt(0));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetText(), "Hello");
    const RECT bounds = object->GetBounds();
    EXPECT_GE(bounds.left, layer.x - 2);
    EXPECT_LT(bounds.left, layer.x + 8);
    EXPECT_GE(bounds.top, layer.y - 2);
    EXPECT_LT(bounds.top, layer.y + 12);
}

}  // namespace
