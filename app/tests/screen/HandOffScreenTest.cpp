// A second start hands its picture to the running program: runs Quorvist's
// main window in this process on an X display with a JPEG open, then starts
// the real Quorvist executable with a PNG named relative to its working
// folder, as the desktop does when a file is opened. Checks that the second
// process ends at once with status 0 and never shows a window of its own,
// and that this program opens the PNG in a new image window that shows it.
// Exit code 0 when every check passes.
//
//   qv_handoff_screen_test <work folder>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/DocTemplate.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

// Last: it brings Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include <X11/Xatom.h>

#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kSecondStartLimitMs = 60000;

// Whether a top-level window of the process shows on the display, by the
// process id every Qt window carries (no window manager reparents them).
bool HasWindowOf(::Display* dpy, qint64 pid) {
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    if (pidAtom == None || pid <= 0)
        return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr) {
            found = format == 32 && items == 1 &&
                    static_cast<qint64>(*reinterpret_cast<unsigned long*>(data)) == pid;
        }
        if (data != nullptr)
            XFree(data);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

int CountImageDocuments() {
    CDocTemplate* images = GetApp()->GetImageTemplate();
    return images ? static_cast<int>(images->GetDocuments().size()) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    if (const int status =
            test.Open("first picture.jpg", JpegPicture(kWidth, kHeight), PictureOpen::kCommandLine))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    const CKZRView* first = test.view;
    Check(CountImageDocuments() == 1, "the first start shows its picture");

    const std::string name = "second \"picture\".png";
    const std::string path = test.Folder() + "/" + name;
    if (!WritePicture(path, kWidth, kHeight, FORMAT_PNG, [](C_Image& image) { image.InvertBits(); }))
        return 1;

    // The second start, as the desktop makes it: the program with the file.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setWorkingDirectory(QString::fromStdString(test.Folder()));
    second.start(QStringLiteral(QV_QUORVIST_PROGRAM), {QString::fromStdString(name)});
    Check(second.waitForStarted(10000), "the second start runs");
    const qint64 pid = second.processId();
    bool ownWindow = false;
    QElapsedTimer clock;
    clock.start();
    while (second.state() != QProcess::NotRunning && clock.elapsed() < kSecondStartLimitMs) {
        Pump(50);  // this program serves the hand-off meanwhile
        ownWindow = ownWindow || HasWindowOf(dpy, pid);
    }
    const bool ended = second.state() == QProcess::NotRunning;
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    Check(ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
          "the second start ends with status 0 (" + std::to_string(clock.elapsed()) + " ms)");
    Check(!ownWindow, "the second start shows no window of its own");

    // The picture in a new image window of this program.
    CKZRView* view = nullptr;
    for (int i = 0; i < 50 && !view; ++i) {
        Pump(100);
        view = frame->GetActiveImageView();
        if (view == first || !view || !view->isVisible() || !view->GetLayeredImage())
            view = nullptr;
    }
    Check(view != nullptr, "a new image window opens");
    Check(CountImageDocuments() == 2, "both pictures are open");
    if (view) {
        Check(view->GetDocument() && view->GetDocument()->GetPathName() == path,
              "the new window holds the second picture by its full path");
        C_Image expected;
        MakePicture(expected, kWidth, kHeight);
        expected.InvertBits();
        const C_Image* layer = view->GetLayeredImage()->GetActiveLayer()->GetImage();
        Check(layer && ImageBits(*layer) == ImageBits(expected), "its layer holds the picture's pixels");
        const Shot shown = GrabView(dpy, view);
        const int differ = DifferFromWindow(shown, view, expected);
        Check(differ == 0, "the window shows the picture (" + std::to_string(differ) + " pixels differ)");
        if (differ != 0)
            KeepShot(shown, "handoff-window");
    }
    EndScreenTest(dpy);
}
