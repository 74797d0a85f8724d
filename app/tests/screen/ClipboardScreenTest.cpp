// The clipboard between the real program and another program on an X
// display: runs Quorvist's main window in this process with a picture, sends
// Ctrl+C as an X key event and lets xclip read image/png and image/bmp, which
// must hold the layer's pixels; then xclip puts a PNG on the clipboard and
// Ctrl+L and Ctrl+E paste it as a new layer and as a new selection, which
// must hold its pixels. Exit code 0 when every check passes.
//
//   qv_clipboard_screen_test <work folder>

#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "common/GlobalHelpers.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "view/ImageView.h"

// Last: it brings Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 120, kHeight = 80;
constexpr int kPngWidth = 37, kPngHeight = 23;

// xclip reading the clipboard as the type; this program keeps answering the
// X selection requests while it waits. Empty on failure.
QByteArray ReadWithXclip(const char* type) {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", type, "-o"});
    QElapsedTimer timer;
    timer.start();
    while (xclip.state() != QProcess::NotRunning && timer.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        xclip.waitForFinished(10);
    }
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished(2000);
        return {};
    }
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0) {
        std::fprintf(stderr, "xclip -o %s: %s\n", type, xclip.readAllStandardError().constData());
        return {};
    }
    return xclip.readAllStandardOutput();
}

// Whether the image holds the picture with its top-left at the point;
// exactly the picture's size unless it may be larger.
bool HoldsPicture(const QImage& picture, const C_Image& image, POINT at = {0, 0}, bool larger = false) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    if (picture.isNull() || (!larger && (w != picture.width() || h != picture.height())) || at.x < 0 ||
        at.y < 0 || w < at.x + picture.width() || h < at.y + picture.height())
        return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const BYTE* p = image.GetPixelAddress(at.x + x, at.y + y);
            if (picture.pixel(x, y) != qRgb(p[2], p[1], p[0]))
                return false;
        }
    return true;
}

QImage PngPicture() {
    QImage picture(kPngWidth, kPngHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPngHeight; ++y)
        for (int x = 0; x < kPngWidth; ++x)
            picture.setPixel(x, y, qRgb(x * 6, 250 - y * 9, (x * y) % 256));
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    if (const int status =
            test.Open("clipboard picture.jpg", JpegPicture(kWidth, kHeight), PictureOpen::kCommandLine))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    QWidget* top = frame->window();

    // Ctrl+C without a selection: the whole layer for other programs.
    SendKeyTo(dpy, top, XK_c, ControlMask);
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    const QByteArray png = ReadWithXclip("image/png");
    Check(png.startsWith("\x89PNG"), "xclip finds image/png after Ctrl+C");
    Check(HoldsPicture(QImage::fromData(png, "PNG"), layer), "the PNG holds the layer's pixels");
    const QByteArray bmp = ReadWithXclip("image/bmp");
    Check(bmp.startsWith("BM"), "xclip finds image/bmp after Ctrl+C");
    C_Image fromBmp;
    const bool bmpRead =
        bmp.size() > 14 && fromBmp.PasteDib(reinterpret_cast<const BYTE*>(bmp.constData()) + 14,
                                            std::size_t(bmp.size() - 14)) != 0;
    Check(bmpRead && HoldsPicture(QImage::fromData(bmp, "BMP"), layer),
          "the BMP holds the layer's pixels (for Qt's reader and as a packed DIB)");

    // xclip puts a PNG of its own.
    const QImage picture = PngPicture();
    const std::string pngPath = test.Folder() + "/from xclip.png";
    if (!picture.save(QString::fromStdString(pngPath), "PNG")) {
        std::fprintf(stderr, "FAILED: the PNG cannot be written\n");
        return 1;
    }
    QProcess owner;
    owner.start("xclip", {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i",
                          QString::fromStdString(pngPath)});
    QClipboard* clipboard = QGuiApplication::clipboard();
    bool offered = false;
    for (int i = 0; i < 100 && !offered; ++i) {
        Pump(100);
        const QMimeData* data = clipboard->mimeData();
        offered = data && data->hasFormat("image/png") && !data->hasFormat("image/bmp");
    }
    Check(offered, "the program sees xclip's PNG on the clipboard");

    const int layersBefore = image.GetLayerCount();
    SendKeyTo(dpy, top, XK_l, ControlMask);
    Check(image.GetLayerCount() == layersBefore + 1, "Ctrl+L pastes a new layer");
    // The layer may cover the canvas: the picture shows where its alpha is
    // set, and only there.
    C_ImageLayer& pasted = *image.GetActiveLayer();
    CRect shown;
    Check(pasted.GetAlphaImage()->GetMaskBounds(shown) && shown.Width() == kPngWidth &&
              shown.Height() == kPngHeight &&
              HoldsPicture(picture, *pasted.GetImage(), {shown.left, shown.top}, true),
          "the new layer holds the PNG's pixels");

    SendKeyTo(dpy, top, XK_e, ControlMask);
    Check(image.GetSelectionState() == 2, "Ctrl+E pastes a floating selection");
    Check(HoldsPicture(picture, image.GetSavedSelection()), "the floating selection holds the PNG's pixels");
    const C_Image& mask = image.GetSelectionMask();
    MaskStats stats{};
    if (mask.IsValid())
        mask.GetMaskStats(stats);
    Check(mask.GetSizeRecord() == CSize(kPngWidth, kPngHeight) && stats.boundsWidth == kPngWidth &&
              stats.boundsHeight == kPngHeight && stats.minValue == 255,
          "the selection is the whole picture, fully selected");

    owner.kill();
    owner.waitForFinished(2000);
    EndScreenTest(dpy);
}
