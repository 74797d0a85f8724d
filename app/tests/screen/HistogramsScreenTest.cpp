// The Histograms dialog in the real program on an X display, used as a user
// does: File > Open from the menu bar, Color > Histograms picked with clicks,
// the mid dropper clicked, then a click on a grey pixel of the image window,
// OK, Edit > Undo. Checks that the click set the mid point from the pixel,
// that the layer after OK is the levels result of the untouched picture and
// the image window shows it, and that Undo gives the layer back byte for byte
// and the window as it was. Exit code 0 when every check passes.
//
//   qv_histograms_screen_test <work folder>

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "colour/Levels.h"
#include "colour/ui/HistogramsDlg.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;
constexpr int kGrey = 80;
// The grey block of the picture.
constexpr RECT kGreyBlock{200, 150, 320, 250};

// The shared picture with a grey block, as a PNG (kept exact).
bool WriteLevelsPicture(const std::string& path) {
    return WritePicture(path, kWidth, kHeight, FORMAT_PNG, [](C_Image& source) {
        for (int y = kGreyBlock.top; y < kGreyBlock.bottom; ++y)
            for (int x = kGreyBlock.left; x < kGreyBlock.right; ++x)
                for (int c = 0; c < 3; ++c)
                    source.GetPixelAddress(x, y)[c] = kGrey;
    });
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    if (const int status = test.Open("levels picture.png", WriteLevelsPicture, PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    const LayerBefore before(dpy, view);

    Check(PickMenu(dpy, frame, {"&Color"}, ID_COLOR_HISTOGRAMS), "Color > Histograms is picked");
    Pump(1500);
    auto* dialog = dynamic_cast<C_HistogramsDlg*>(frame->GetSessionDialog(ID_COLOR_HISTOGRAMS));
    Check(dialog && dialog->isVisible(), "the Histograms dialog shows");
    if (!dialog || !dialog->isVisible())
        EndScreenTest(dpy);
    Check(ClickControl(dpy, dialog, IDC_DROPPER_MID), "the mid dropper shows");
    Check(dialog->GetActiveDropper() == IDC_DROPPER_MID, "the click makes it the dropper");

    // A grey pixel in the middle of the block, where the window shows it.
    POINT at{(kGreyBlock.left + kGreyBlock.right) / 2, (kGreyBlock.top + kGreyBlock.bottom) / 2};
    view->LayerToClientPoint(at);
    ClickWidget(dpy, view, QPoint(at.x, at.y));
    Pump(1000);
    const double mid = dialog->GetLevels().midPoint[0];
    Check(mid > kGrey / 255.0 - 1e-9 && mid < kGrey / 255.0 + 1e-9,
          "the click on the grey pixel sets the mid point to " + std::to_string(kGrey) + " / 255 (" +
              std::to_string(mid * 255) + " / 255)");

    // What OK must leave: the dialog's levels on the untouched picture.
    BYTE finals[3][256];
    BuildLevelsTables(dialog->GetLevels(), finals, nullptr);
    C_Image expected;
    expected.Copy(&before.original);
    expected.ApplyChannelMaps(finals[0], finals[1], finals[2], nullptr);
    Check(ClickControl(dpy, dialog, IDOK), "OK shows");
    Pump(1500);
    Check(!dialog->isVisible(), "OK closes the dialog");
    CheckAppliedThenUndone(dpy, frame, view, &expected, before, "levels", "adjusted");
    EndScreenTest(dpy);
}
