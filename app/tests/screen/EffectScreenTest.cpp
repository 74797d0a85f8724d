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
#include "platform/ui/MessageBox.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;
constexpr int kTypedAngle = -250;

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
    Check(CountDiffering(opened, typed) > 0, "the preview changes with the typed angle (" +
                                                 std::to_string(CountDiffering(opened, typed)) + " pixels)");
    const int differ = DifferFromImage(typed, expected);
    Check(differ == 0, "the preview shows the engine's thumbnail result (" + std::to_string(differ) +
                           " pixels of " + std::to_string(fw * fh) + " differ)");
    if (differ != 0) {
        KeepShot(opened, "twirl-preview-opened");
        KeepShot(typed, "twirl-preview-typed");
    }
    Check(ClickControl(dpy, dialog, IDOK), "OK shows");
    if (dialog->isVisible())
        dialog->close();
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    if (const int status =
            test.Open("twirl picture.jpg", JpegPicture(kWidth, kHeight), PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    const LayerBefore before(dpy, view);

    OnModal([dpy](QWidget* dialog) { DriveTwirl(dpy, dialog); });
    Check(PickMenu(dpy, frame, {"&Image", "De&formations"}, ID_TWIRL),
          "Image > Deformations > Twirl is picked");
    Pump(1500);

    // The full-size result: the engine on the picture with the typed angle,
    // inside the layer's (opaque) alpha.
    C_Image expected, alpha;
    expected.Copy(&before.original);
    alpha.CreateGrey(kWidth, kHeight);
    alpha.FillBits(255);
    const RECT whole{0, 0, kWidth, kHeight};
    expected.Twirl(kTypedAngle, &alpha, &whole, 0, nullptr);
    CheckAppliedThenUndone(dpy, frame, view, &expected, before, "twirl", "twirled");
    EndScreenTest(dpy);
}
