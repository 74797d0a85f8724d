// What a real image window shows: the selection marquee moved by the frame's
// timer 101 and hidden by View > Selection Marquee, and after each size
// command exactly the new picture with its size in the status bar.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "app/MainFrame.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "colour/ui/ResizeImageDlg.h"
#include "colour/ui/RotateImageDlg.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/Window.h"
#include "view/ImageView.h"

namespace {

using apptest::Click;

constexpr UINT kCmdSelectAll = 907;
constexpr UINT kCmdSelectionMarquee = 1980;
constexpr UINT kCmdImageCrop = 710;
constexpr UINT kCmdRedimension = 734;
constexpr UINT kCmdResize = 735;
constexpr UINT kCmdRotate = 881;
constexpr int kSizePane = 2;
constexpr UINT kResizeDialog = 1952;

using apptest::Type;
using apptest::WhenDialog;

class ImageWindowDisplay : public apptest::ImageFrameTest {
protected:
    // Paste as a New Image of a picture whose every pixel differs from its
    // neighbours, so that a shifted or stale window shows.
    CKZRView* PasteGradient(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, (x + y) % 256));
        QGuiApplication::clipboard()->setImage(picture);
        if (!frame->RouteCommand(57637))
            return nullptr;
        fw::Settle();
        return frame->GetActiveImageView();
    }
    // Pixels of the grabbed window's image area that differ from the layer.
    static int Differences(CKZRView* view, const QImage& shot) {
        const C_Image& layer = *view->GetLayeredImage()->GetActiveLayer()->GetImage();
        int width = 0, height = 0;
        layer.GetSize(width, height);
        const RECT client = view->GetClientRect();
        int wrong = 0;
        // Every third row: a stale or shifted picture shows in any of them.
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; ++x) {
                const int cx = view->LayerToClientX(x), cy = view->LayerToClientY(y);
                if (cx < 0 || cy < 0 || cx >= client.right || cy >= client.bottom)
                    continue;
                const COLORREF c = layer.GetPixelColor(x, y);
                if (shot.pixel(cx, cy) != qRgb(GetRValue(c), GetGValue(c), GetBValue(c)))
                    ++wrong;
            }
        return wrong;
    }
};

// The outline's pixels: those of the image area that differ from the plain grey.
int MarqueePixels(CKZRView* view, const QImage& shot, int width, int height) {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += shot.pixel(view->CanvasToClientX(x), view->CanvasToClientY(y)) != qRgb(128, 128, 128);
    return count;
}

}  // namespace

TEST_F(ImageWindowDisplay, TheMarqueeMarchesOnTheFramesTimerAndTheViewMenuHidesIt) {
    CKZRView* view = PasteAsNewWindow(80, 60, QColor(128, 128, 128));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame->RouteCommand(kCmdSelectAll));
    fw::Settle();
    ASSERT_TRUE(frame->IsSelectionMarqueeShown());
    // Two ticks of the real timer, 800 ms apart.
    QTest::qWait(900);
    const QImage first = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int outline = MarqueePixels(view, first, 80, 60);
    EXPECT_GE(outline, 2 * (80 + 60) - 4);
    EXPECT_LE(outline, 2 * (80 + 60));
    QTest::qWait(900);
    const QImage second = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(MarqueePixels(view, second, 80, 60), outline);
    EXPECT_NE(first, second);

    ASSERT_TRUE(frame->RouteCommand(kCmdSelectionMarquee));
    EXPECT_FALSE(frame->IsSelectionMarqueeShown());
    fw::Settle();
    EXPECT_EQ(MarqueePixels(view, view->grab().toImage(), 80, 60), 0);
    QTest::qWait(900);
    EXPECT_EQ(MarqueePixels(view, view->grab().toImage(), 80, 60), 0);
    ASSERT_TRUE(frame->RouteCommand(kCmdSelectionMarquee));
}

TEST_F(ImageWindowDisplay, AfterEachSizeCommandTheWindowShowsTheNewPictureAndItsSize) {
    struct Row {
        const char* name;
        std::function<void(CMainFrame&, CKZRView*)> run;
        int width, height;
    };
    const Row rows[] = {
        {"crop to selection",
         [](CMainFrame& frame, CKZRView* view) {
             ASSERT_TRUE(view->RectangleSelection(12, 7, 50, 40, 0));
             ASSERT_TRUE(frame.RouteCommand(kCmdImageCrop));
         },
         38, 33},
        {"resize",
         [](CMainFrame& frame, CKZRView*) {
             WhenDialog(kResizeDialog, [](QWidget* dialog) {
                 Type(dialog, IDC_PERCENT_WIDTH, "50");
                 Click(dialog, IDC_OK);
             });
             ASSERT_TRUE(frame.RouteCommand(kCmdResize));
         },
         450, 350},
        {"canvas size",
         [](CMainFrame& frame, CKZRView*) {
             WhenDialog(kResizeDialog, [](QWidget* dialog) {
                 Type(dialog, IDC_RESIZE_WIDTH, "1000");
                 Click(dialog, IDC_OK);
             });
             ASSERT_TRUE(frame.RouteCommand(kCmdRedimension));
         },
         1000, 700},
        {"rotate",
         [](CMainFrame& frame, CKZRView*) {
             WhenDialog(C_RotateImageDlg::IDD, [](QWidget* dialog) {
                 Click(dialog, IDC_ROTATE_RIGHT);
                 Click(dialog, IDC_OK);
             });
             ASSERT_TRUE(frame.RouteCommand(kCmdRotate));
         },
         700, 900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CKZRView* view = PasteGradient(900, 700);
        ASSERT_NE(view, nullptr);
        // The window's first picture, scrolled into the middle.
        view->ScrollToPosition({300, 250});
        fw::Settle();
        ASSERT_GT(view->GetScrollPosition().x, 0);
        EXPECT_EQ(frame->GetStatusPaneText(kSizePane), "900,700");
        EXPECT_EQ(Differences(view, view->grab().toImage()), 0);
        row.run(*frame, view);
        fw::Settle();
        const POINT size = view->GetLayeredImage()->GetCanvasSize();
        ASSERT_EQ(size.x, row.width);
        ASSERT_EQ(size.y, row.height);
        EXPECT_EQ(frame->GetStatusPaneText(kSizePane),
                  std::to_string(row.width) + "," + std::to_string(row.height));
        // A selection left over must not stand in the way of the comparison.
        view->GetLayeredImage()->SetSelectionState(0);
        EXPECT_EQ(Differences(view, view->grab().toImage()), 0);
        app.CloseAllDocuments();
        fw::Settle();
    }
}
