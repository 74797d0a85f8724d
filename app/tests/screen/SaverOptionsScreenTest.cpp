// The Advanced Screen Saver Options as a new user reaches them: the real main
// window in this process on an X display with a fresh profile, File >
// Preferences > Screen Saver... and the settings dialog's "Advanced..."
// clicked, then Four Corners picked from the transition list with clicks.
// Grabbed pixels: the effect list turns grey, and the preview moves from
// step to step while the transition plays. Exit code 0 when every check
// passes; with QV_SCREEN_SHOTS naming a folder, the shots of a failed run are
// kept there.
//
//   qv_saver_options_screen_test <work folder>

#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/ScreenSaverIds.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/ui/ScreenSaverConfigDlg.h"
#include "slideshow/ui/ScreenSaverOptionsDlg.h"
#include "slideshow/ui/SlideShowWnd.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kFourCorners = 6;

int Luminance(unsigned rgb) {
    return static_cast<int>((((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100);
}

// The darkest pixel of the shot: the text of an enabled list is near black,
// a greyed one's is not.
int Darkest(const Shot& shot) {
    int darkest = 255;
    for (unsigned rgb : shot.pixels)
        darkest = std::min(darkest, Luminance(rgb));
    return darkest;
}

// The list's text area: inside its frame, left of its arrow.
Shot GrabListText(::Display* dpy, QWidget* list) {
    const int inset = 4;
    return GrabWidget(dpy, list, inset, inset, std::max(1, list->width() * 2 / 3),
                      list->height() - 2 * inset);
}

void DriveOptions(::Display* dpy, C_ScreenSaverOptionsDlg* options) {
    auto* transitions = options->GetDlgItem<QComboBox>(IDC_SSO_TRANSITION_COMBO);
    QWidget* effects = options->GetDlgItem(IDC_SSO_EFFECT_COMBO);
    C_SlideShowWnd* preview = options->GetPreview();
    Check(transitions && effects && preview, "the dialog has its two lists and its preview");
    if (!transitions || !effects || !preview) {
        options->close();
        return;
    }
    const Shot effectsBefore = GrabListText(dpy, effects);
    const int darkBefore = Darkest(effectsBefore);
    Check(darkBefore < 90,
          "the effect list reads dark at first (darkest " + std::to_string(darkBefore) + ")");

    Check(PickListEntry(dpy, transitions, kFourCorners), "Four Corners is picked from the transition list");
    // Shots of the preview 200 ms apart while the transition plays (its
    // first step may wait for the hold time): two that differ.
    Shot first, second;
    int moved = 0;
    for (int i = 0; i < 15 && moved <= 100; ++i) {
        first = GrabWidget(dpy, preview, 0, 0, preview->width(), preview->height());
        Pump(200);
        second = GrabWidget(dpy, preview, 0, 0, preview->width(), preview->height());
        moved = CountDiffering(first, second);
    }
    Check(moved > 100,
          "the preview moves between two shots 200 ms apart (" + std::to_string(moved) + " pixels differ)");

    const Shot effectsAfter = GrabListText(dpy, effects);
    const int darkAfter = Darkest(effectsAfter);
    Check(darkAfter > darkBefore + 40 && CountDiffering(effectsBefore, effectsAfter) > 0,
          "the effect list is greyed (darkest " + std::to_string(darkBefore) + " before, " +
              std::to_string(darkAfter) + " after)");
    const std::string now = options->GetDlgItemText(IDC_SSO_NOW_TRANSITION);
    Check(now == "Four Corners", "now showing: \"" + now + "\"");
    if (g_failures) {
        KeepShot(first, "saver-options-preview-1");
        KeepShot(second, "saver-options-preview-2");
        KeepShot(effectsAfter, "saver-options-effects");
    }
    Check(ClickControl(dpy, options, IDCANCEL), "Cancel shows");
    if (options->isVisible())
        options->close();
}

void DriveSettings(::Display* dpy, QWidget* modal) {
    Check(dynamic_cast<C_ScreenSaverConfigDlg*>(modal) != nullptr,
          "File > Preferences > Screen Saver... opens the screen saver's settings (\"" +
              modal->windowTitle().toStdString() + "\")");
    OnModalOf<C_ScreenSaverOptionsDlg>(
        [dpy](C_ScreenSaverOptionsDlg* options) { DriveOptions(dpy, options); });
    Check(ClickControl(dpy, modal, IDC_SSC_ADVANCED), "\"Advanced...\" shows");
    Pump(300);
    Check(ClickControl(dpy, modal, IDCANCEL), "the settings' Cancel shows");
    if (modal->isVisible())
        modal->close();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    QApplication qt(argc, argv);
    InitImaging();
    CQuorvistApp app;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartMaximizedWithoutPicture(app, dpy, frame))
        return 1;
    OnModal([dpy](QWidget* settings) { DriveSettings(dpy, settings); });
    Check(PickMenu(dpy, frame, {"&File", "Pre&ferences"}, ID_PREF_SCREEN_SAVER),
          "File > Preferences > Screen Saver... is on the menu bar");
    Pump(1000);
    EndScreenTest(dpy);
}
