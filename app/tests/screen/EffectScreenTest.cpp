// An effect dialog in the real program on an X display, used as a user does:
// File > Open from the menu bar with the picture's path typed into the file
// dialog, Image > Deformations > Twirl picked with clicks, the angle typed
// into its edit and Tab, OK clicked, Edit > Undo picked. Checks that the
// preview on the screen shows the engine's thumbnail result for the typed
// angle, that the layer after OK is the engine's full-size result and the
// image window shows it, and that Undo gives the layer back byte for byte
// and the window as it was. Exit code 0 when every check passes.
//
//   qv_effect_screen_test <work folder>

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "effects/ui/EffectDlgBase.h"
#include "effects/ui/TwirlDlg.h"
#include "image/Image.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;
constexpr UINT kCmdTwirl = 33316;
constexpr UINT kCmdUndo = 57643;
constexpr int kTypedAngle = -250;
constexpr int kIdOk = 1;

std::vector<BYTE> Bytes(const C_Image& image) {
    return std::vector<BYTE>(image.GetBits(), image.GetBits() + image.GetBitsSize());
}

// The widget's rectangle (x, y, width, height in its coordinates) on the screen.
Shot GrabWidget(::Display* dpy, QWidget* widget, int x, int y, int width, int height) {
    Pump(400);
    XSync(dpy, False);
    const QPoint at = widget->mapToGlobal(QPoint(x, y));
    return GrabRect(dpy, at.x(), at.y(), width, height);
}

Shot GrabView(::Display* dpy, CKZRView* view) {
    const RECT client = view->GetClientRect();
    return GrabWidget(dpy, view, 0, 0, client.right - client.left, client.bottom - client.top);
}

// Pixels of the shot that differ from the image drawn 1:1 at its origin.
int DifferFromImage(const Shot& shot, const C_Image& image) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    if (shot.width != width || shot.height != height)
        return -1;
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* p = image.GetPixelAddress(x, y);
            differ += shot.At(x, y) != ((unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0]);
        }
    return differ;
}

// Layer pixels shown in the window at 100 % (every third one each way) that
// differ from the window's pixels; -1 when the window does not show the
// layer at 100 %.
int DifferFromWindow(const Shot& shot, CKZRView* view, const C_Image& layer) {
    if (view->GetZoomScale() != 1.0)
        return -1;
    int differ = 0, seen = 0;
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            POINT at{x, y};
            view->LayerToClientPoint(at);
            if (at.x < 0 || at.y < 0 || at.x >= shot.width || at.y >= shot.height)
                continue;
            ++seen;
            const BYTE* p = layer.GetPixelAddress(x, y);
            differ += shot.At(at.x, at.y) != ((unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0]);
        }
    return seen > 1000 ? differ : -1;
}

int Count(const Shot& a, const Shot& b) {
    if (a.width != b.width || a.height != b.height)
        return -1;
    int differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        differ += a.pixels[i] != b.pixels[i];
    return differ;
}

// The Twirl dialog driven by the user's events from inside its modal loop.
void DriveTwirl(::Display* dpy, QWidget* modal) {
    auto* dialog = dynamic_cast<C_TwirlDlg*>(modal);
    Check(dialog != nullptr, "Image > Deformations > Twirl opens the Twirl dialog");
    if (!dialog) {
        modal->close();
        return;
    }
    const C_EffectPreviewContext& context = dialog->GetPreviewContext();
    QWidget* preview = dialog->findChild<QWidget*>(QString::number(IDC_EFFECT_PREVIEW));
    int fx = 0, fy = 0, fw = 0, fh = 0;
    dialog->GetPreviewFit(fx, fy, fw, fh);
    const Shot opened = GrabWidget(dpy, preview, fx, fy, fw, fh);

    // The angle typed over the edit's text, then Tab: the edit loses the focus.
    Check(ClickControl(dpy, dialog, IDC_TWIRL_ANGLE), "the angle edit shows");
    SendKeyTo(dpy, dialog, XK_a, ControlMask);
    TypeText(dpy, dialog, std::to_string(kTypedAngle));
    SendKeyTo(dpy, dialog, XK_Tab, 0);
    const Shot typed = GrabWidget(dpy, preview, fx, fy, fw, fh);

    // What the engine makes of the untouched thumbnail with the typed angle.
    C_Image expected;
    const RECT thumbRect = dialog->GetThumbRect();
    const bool made = expected.Copy(context.thumbOriginal) &&
                      expected.Twirl(kTypedAngle, context.thumbMask, &thumbRect, 1, nullptr) != 0;
    Check(made, "the engine twirls the thumbnail");
    Check(Count(opened, typed) > 0,
          "the preview changes with the typed angle (" + std::to_string(Count(opened, typed)) + " pixels)");
    const int differ = DifferFromImage(typed, expected);
    Check(differ == 0, "the preview shows the engine's thumbnail result (" + std::to_string(differ) +
                           " pixels of " + std::to_string(fw * fh) + " differ)");
    if (differ != 0) {
        KeepShot(opened, "twirl-preview-opened");
        KeepShot(typed, "twirl-preview-typed");
    }
    Check(ClickControl(dpy, dialog, kIdOk), "OK shows");
    if (dialog->isVisible())
        dialog->close();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = ScreenWorkFolder(argc, argv);
    if (folder.empty())
        return 2;
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    InitImaging();
    const std::string path = folder + "/twirl picture.jpg";
    if (!WritePictureJpeg(path, kWidth, kHeight))
        return 1;

    CQuorvistApp app;
    app.SetCommandLine({});
    if (!app.InitInstance()) {
        std::fprintf(stderr, "FAILED: the program did not start\n");
        return 1;
    }
    ::Display* dpy = XOpenDisplay(nullptr);
    CMainFrame* frame = GetMainFrame();
    if (!dpy || !frame) {
        std::fprintf(stderr, "FAILED: no X display or no main window\n");
        return 1;
    }
    Pump(1500);

    CKZRView* view = nullptr;
    const bool opened = OpenThroughFileMenu(dpy, frame, path, view);
    Check(opened, "File > Open opens the picture in an image window");
    if (!opened) {
        XCloseDisplay(dpy);
        _exit(1);
    }
    Pump(800);
    C_LayeredImage& image = *view->GetLayeredImage();
    C_Image& layer = *image.GetActiveLayer()->GetImage();
    C_Image original;
    original.Copy(&layer);
    const std::vector<BYTE> bytesBefore = Bytes(layer);
    const Shot windowBefore = GrabView(dpy, view);

    OnModal([dpy](QWidget* dialog) { DriveTwirl(dpy, dialog); });
    Check(PickMenu(dpy, frame, {"&Image", "De&formations"}, kCmdTwirl),
          "Image > Deformations > Twirl is picked");
    Pump(1500);

    // The full-size result: the engine on the picture with the typed angle,
    // inside the layer's (opaque) alpha.
    C_Image expected, alpha;
    expected.Copy(&original);
    alpha.CreateGrey(kWidth, kHeight);
    alpha.FillBits(255);
    const RECT whole{0, 0, kWidth, kHeight};
    expected.Twirl(kTypedAngle, &alpha, &whole, 0, nullptr);
    Check(Bytes(layer) == Bytes(expected), "OK leaves the engine's full-size twirl in the layer");
    Check(image.GetUndoManager().GetPosition() == 1, "OK records one undo step");
    const Shot twirled = GrabView(dpy, view);
    const int shown = DifferFromWindow(twirled, view, layer);
    Check(shown == 0,
          "the image window shows the twirled layer (" + std::to_string(shown) + " pixels differ)");
    Check(Count(windowBefore, twirled) > 1000, "the image window changed");

    PickMenu(dpy, frame, {"&Edit"}, kCmdUndo);
    Pump(1000);
    const Shot undone = GrabView(dpy, view);
    Check(Bytes(layer) == bytesBefore, "Edit > Undo restores the layer byte for byte");
    Check(Count(windowBefore, undone) == 0, "Edit > Undo restores the window");

    if (g_failures) {
        KeepShot(windowBefore, "twirl-window-before");
        KeepShot(twirled, "twirl-window-twirled");
        KeepShot(undone, "twirl-window-undone");
    }
    XCloseDisplay(dpy);
    std::fflush(stderr);
    // The program's own shut-down is the other screen tests' business.
    _exit(g_failures == 0 ? 0 : 1);
}
