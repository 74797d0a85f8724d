// Scanning in the real program on an X display, as a user scans: the SANE
// test backend as the only scanner (its colour pattern, small enough to show
// at 100 %), File > Acquire picked from the menu bar, and Scan clicked in
// the source's dialog. A new image window "Twain1.kzr" opens whose layer and
// grabbed pixels equal the picture scanimage wrote for the same device; the
// source's dialog goes once the page is in. Exit code 0 when every check
// passes; with QV_SCREEN_SHOTS naming a folder, the screen with the source's
// dialog is kept there (scan-dialog), and the window of a failed check.
//
//   qv_scan_screen_test <work folder> <scanimage's picture (PNM)>
//   (SANE_CONFIG_DIR set to a folder whose dll.conf names the test backend)

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/TwainDialogs.h"
#include "platform/ui/View.h"
#include "resources/ids/TwainControls.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"

namespace scan_screen_test {

constexpr char kTitle[] = "Twain1.kzr";

// The source's dialog while one shows; null otherwise.
CTwainSourceDialog* SourceDialog() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CTwainSourceDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Waits (running the program) for the source's dialog; null after 15 s.
CTwainSourceDialog* WaitSourceDialog() {
    CTwainSourceDialog* dialog = SourceDialog();
    for (int i = 0; i < 150 && !dialog; ++i) {
        Pump(100);
        dialog = SourceDialog();
    }
    return dialog;
}

// The image window whose title is the one given, once it shows; null after 30 s.
CKZRView* WaitImageWindow(CMainFrame* frame, const std::string& title) {
    for (int i = 0; i < 300; ++i) {
        CKZRView* view = frame->GetActiveImageView();
        if (view && view->isVisible() && view->GetLayeredImage() && view->GetDocument() &&
            view->GetDocument()->GetTitle() == title)
            return view;
        Pump(100);
    }
    return nullptr;
}

// The caption of the view's MDI window.
std::string CaptionOf(CKZRView* view) {
    auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    QMdiSubWindow* window = child ? child->GetSubWindow() : nullptr;
    return window ? window->windowTitle().toStdString() : std::string();
}

// Layer pixels that differ from the picture's; -1 when the sizes differ.
int DifferFromPicture(const C_Image& layer, const QImage& picture) {
    int width = 0, height = 0;
    layer.GetSize(width, height);
    if (width != picture.width() || height != picture.height())
        return -1;
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differ += RgbAt(layer, x, y) != (picture.pixel(x, y) & 0xFFFFFFu);
    return differ;
}

}  // namespace scan_screen_test

int main(int argc, char** argv) {
    using namespace scan_screen_test;
    const std::string folder = ScreenWorkFolder(argc, argv);
    if (folder.empty() || argc < 3) {
        std::fprintf(stderr, "usage: %s <work folder> <scanimage's picture>\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    InitImaging();
    const QImage picture = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "FAILED: scanimage's picture %s cannot be read\n", argv[2]);
        return 1;
    }
    std::fprintf(stderr, "   scanimage's picture: %d x %d\n", picture.width(), picture.height());
    auto app = std::make_unique<CQuorvistApp>();
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartWithoutPicture(*app, dpy, frame))
        return 1;
    ModalWatch watch;

    // File > Acquire: the source's dialog shows over the main window.
    Check(PickMenu(dpy, frame, {"&File"}, ID_FILE_ACQUIRE), "File > Acquire is picked from the menu bar");
    CTwainSourceDialog* dialog = WaitSourceDialog();
    Check(dialog != nullptr, "File > Acquire shows the source's dialog");
    if (!dialog)
        EndScreenTest(dpy);
    Pump(500);
    KeepShot(
        GrabRect(dpy, 0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy))),
        "scan-dialog");
    Check(dialog->parentWidget() == frame, "the source's dialog stands over the main window");

    // Scan: the page comes in as a new image window.
    Check(ClickControl(dpy, dialog, IDC_TWAIN_SCAN), "the source's dialog shows Scan and it is clicked");
    CKZRView* view = WaitImageWindow(frame, kTitle);
    Check(view != nullptr, std::string("Scan opens the image window ") + kTitle);
    if (!view)
        EndScreenTest(dpy);
    Pump(800);
    // The caption names the document, then (in brackets) the active layer.
    const std::string caption = CaptionOf(view);
    Check(caption == kTitle || caption.rfind(std::string(kTitle) + " [", 0) == 0,
          "the image window's caption names " + std::string(kTitle) + " (" + caption + ")");
    for (int i = 0; i < 50 && SourceDialog(); ++i)
        Pump(100);
    Check(SourceDialog() == nullptr, "the source's dialog goes once the page is in");
    Check(watch.Seen().empty(), "no message shows while scanning" + watch.Seen());

    // The layer and the window both hold scanimage's picture.
    const C_Image* layer = view->GetLayeredImage()->GetActiveLayer()->GetImage();
    int width = 0, height = 0;
    layer->GetSize(width, height);
    Check(width == picture.width() && height == picture.height(),
          "the page is as large as scanimage's picture (" + std::to_string(width) + " x " +
              std::to_string(height) + ")");
    const int inLayer = DifferFromPicture(*layer, picture);
    Check(inLayer == 0,
          "the layer holds scanimage's picture (" + std::to_string(inLayer) + " pixels differ)");
    Check(view->GetZoomScale() == 1.0, "the image window shows the page at 100 %");
    const Shot shown = GrabView(dpy, view);
    const int onScreen = inLayer < 0 ? -1 : DifferShownFrom(shown, view, *layer, [&](int x, int y) {
        return static_cast<unsigned>(picture.pixel(x, y) & 0xFFFFFFu);
    });
    Check(onScreen == 0,
          "the image window shows scanimage's picture (" + std::to_string(onScreen) + " pixels differ)");
    if (onScreen != 0)
        KeepShot(shown, "scan-window");
    EndScreenTest(dpy);
}
