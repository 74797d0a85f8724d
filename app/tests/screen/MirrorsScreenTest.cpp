// The Rotating Mirrors dialog in the real program on an X display, used as a
// user does: File > Open from the menu bar, Image > Deformations > Rotating
// Mirrors picked with clicks, "Use it" clicked on the first built-in set
// ("Cross"), end 2 of the selected mirror dragged with the button held, OK
// clicked, Edit > Undo picked. Checks that the preview on the screen shows
// the engine's thumbnail result for the dragged mirrors, that the layer after
// OK is the engine's full-size result and the image window shows it, and
// that Undo gives the layer back byte for byte and the window as it was.
// Exit code 0 when every check passes.
//
//   qv_mirrors_screen_test <work folder>

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "effects/MirrorSet.h"
#include "effects/ui/EffectDlgBase.h"
#include "effects/ui/RotatingMirrorsDlg.h"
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

// What the mirrors make of a picture with the dialog's set and fast flag.
std::unique_ptr<C_Image> Mirrored(const C_Image& picture, const MirrorSet& set, COLORREF background,
                                  int fast) {
    auto image = std::make_unique<C_Image>();
    if (!image->Copy(&picture))
        return nullptr;
    for (int i = 0; i < set.mirrorCount; ++i) {
        C_Image out;
        if (!image->RotateScaledFrom(out, set.mirrors[i].hpos, set.mirrors[i].vpos, set.mirrors[i].angle, 0,
                                     0, background, fast, nullptr, 1))
            return nullptr;
        image->Attach(out);
    }
    return image;
}

MirrorSet g_dragged;  // the set OK applied

// The dialog driven by the user's events from inside its modal loop.
void DriveMirrors(::Display* dpy, QWidget* modal, COLORREF background) {
    auto* dialog = dynamic_cast<C_RotatingMirrorsDlg*>(modal);
    Check(dialog != nullptr, "Image > Deformations > Rotating Mirrors opens the Rotating Mirrors dialog");
    if (!dialog) {
        modal->close();
        return;
    }
    const C_EffectPreviewContext& context = dialog->GetPreviewContext();
    QWidget* preview = dialog->findChild<QWidget*>(QString::number(IDC_EFFECT_PREVIEW));
    QWidget* mirrors = dialog->findChild<QWidget*>(QString::number(IDC_MIRRORS_VIEW));
    auto* sets = dialog->findChild<QComboBox*>(QString::number(IDC_MIRROR_SETS));
    int fx = 0, fy = 0, fw = 0, fh = 0;
    dialog->GetPreviewFit(fx, fy, fw, fh);

    Check(sets && sets->currentText() == QStringLiteral("Cross"), "the set list starts at \"Cross\"");
    Check(ClickControl(dpy, dialog, IDC_MIRROR_USE_SET), "\"Use it\" shows");
    Check(dialog->GetMirrors().mirrorCount == 2, "\"Use it\" on \"Cross\" gives two mirrors");
    const Shot used = GrabWidget(dpy, preview, fx, fy, fw, fh);

    // End 2 of the selected (first) mirror, pressed just inside the view,
    // dragged a quarter turn on around the centre.
    Pump(300);
    const POINT* handles = dialog->GetHandles();
    const QPoint centre(handles[0].x, handles[0].y);
    const QPoint end(std::clamp(static_cast<int>(handles[2].x), 0, mirrors->width() - 1),
                     std::clamp(static_cast<int>(handles[2].y), 0, mirrors->height() - 1));
    const double before = dialog->GetMirrors().mirrors[0].angle;
    const QPoint to = centre + QPoint(-(end.y() - centre.y()), end.x() - centre.x()) * 3 / 4;
    DragWidget(dpy, mirrors, end, to);
    const double after = dialog->GetMirrors().mirrors[0].angle;
    Check(std::fabs(after - before) > 30, "the drag turns the mirror (" + std::to_string(before) + " to " +
                                              std::to_string(after) + " degrees)");
    const Shot dragged = GrabWidget(dpy, preview, fx, fy, fw, fh);

    g_dragged = dialog->GetMirrors();
    const auto expected = Mirrored(*context.thumbOriginal, g_dragged, background, 1);
    Check(expected != nullptr, "the engine mirrors the thumbnail");
    Check(CountDiffering(used, dragged) > 0,
          "the preview changes with the drag (" + std::to_string(CountDiffering(used, dragged)) + " pixels)");
    const int differ = expected ? DifferFromImage(dragged, *expected) : -1;
    Check(differ == 0, "the preview shows the engine's thumbnail result (" + std::to_string(differ) +
                           " pixels of " + std::to_string(fw * fh) + " differ)");
    if (differ != 0) {
        KeepShot(used, "mirrors-preview-used");
        KeepShot(dragged, "mirrors-preview-dragged");
    }
    Check(ClickControl(dpy, dialog, IDOK), "OK shows");
    if (dialog->isVisible())
        dialog->close();
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    if (const int status =
            test.Open("mirrors picture.jpg", JpegPicture(kWidth, kHeight), PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    const LayerBefore before(dpy, view);
    const COLORREF background = image.GetBackgroundColor();

    OnModal([dpy, background](QWidget* dialog) { DriveMirrors(dpy, dialog, background); });
    Check(PickMenu(dpy, frame, {"&Image", "De&formations"}, ID_ROTATING_MIRRORS),
          "Image > Deformations > Rotating Mirrors is picked");
    Pump(1500);

    // The full-size result: the engine on the picture with the dragged set.
    const auto expected = Mirrored(before.original, g_dragged, background, 0);
    CheckAppliedThenUndone(dpy, frame, view, expected.get(), before, "mirrors", "mirrored");
    EndScreenTest(dpy);
}
