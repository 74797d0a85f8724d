// Image > Effects > Calendar in the real program on an X display, used as a
// user does: File > Open from the menu bar with the picture's path typed,
// Image > Effects > Calendar picked with clicks, the year typed, May picked
// from the month list with clicks, OK clicked, then Edit > Undo. Checks that
// the floating selection is RenderCalendar's colour image and mask for the
// saved settings, that the image window shows them composited over the
// picture (the text colour on the text and lines, the background colour at
// the chosen opacity elsewhere), and that Undo takes the calendar away.
// Exit code 0 when every check passes.
//
//   qv_calendar_screen_test <work folder>

#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "jobs/CalendarRenderer.h"
#include "jobs/CalendarSettings.h"
#include "jobs/ui/CalendarDlg.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/CalendarIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;
constexpr int kYear = 2010;
constexpr int kMayEntry = 4;  // "05 - May"

// The Calendar dialog driven by the user's events from inside its modal loop.
void DriveCalendar(::Display* dpy, QWidget* modal) {
    auto* dialog = dynamic_cast<C_CalendarDlg*>(modal);
    Check(dialog != nullptr, "Image > Effects > Calendar opens the Calendar dialog");
    if (!dialog) {
        modal->close();
        return;
    }
    Check(dialog->windowTitle() == QStringLiteral("Calendar"), "the dialog is titled \"Calendar\"");
    Check(ClickControl(dpy, dialog, IDC_CAL_YEAR), "the year edit shows");
    SendKeyTo(dpy, dialog, XK_a, ControlMask);
    TypeText(dpy, dialog, std::to_string(kYear));
    SendKeyTo(dpy, dialog, XK_Tab, 0);
    auto* month = dialog->findChild<QComboBox*>(QString::number(IDC_CAL_MONTH));
    Check(month && PickListEntry(dpy, month, kMayEntry), "May is picked from the month list");
    Check(ClickControl(dpy, dialog, IDOK), "OK shows");
    if (dialog->isVisible())
        dialog->close();
}

// A channel of 0xRRGGBB.
int Channel(unsigned rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

// The colour over the picture's pixel at the mask's level.
unsigned Over(unsigned over, unsigned under, int level) {
    unsigned rgb = 0;
    for (int shift : {16, 8, 0}) {
        const int mixed = (Channel(over, shift) * level + Channel(under, shift) * (255 - level) + 127) / 255;
        rgb |= static_cast<unsigned>(mixed) << shift;
    }
    return rgb;
}

bool Near(unsigned a, unsigned b) {
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > 1)
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    if (const int status =
            test.Open("calendar picture.jpg", JpegPicture(kWidth, kHeight), PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    // The selection's moving outline would cover the calendar's edges: View >
    // Selection Marquee (Ctrl+Shift+M) hides it.
    SendKeyTo(dpy, frame->window(), XK_M, ControlMask | ShiftMask);
    const LayerBefore before(dpy, view);

    OnModal([dpy](QWidget* dialog) { DriveCalendar(dpy, dialog); });
    Check(PickMenu(dpy, frame, {"&Image", "Effec&ts"}, ID_CALENDAR), "Image > Effects > Calendar is picked");
    Pump(1500);

    CalendarSettings saved;
    saved.Load();
    Check(saved.year == kYear && saved.month == 5 && !saved.allMonths, "OK saves May 2010");
    CalendarRenderer renderer;
    CalendarSettings::Apply(renderer.GetSettings(), saved);
    C_Image pixels, mask;
    Check(RenderCalendar(renderer, pixels, mask), "RenderCalendar draws the saved settings");
    Check(image.GetSelectionState() == 2, "OK makes the calendar a floating selection");
    Check(image.GetSelectionOffset().x == 0 && image.GetSelectionOffset().y == 0,
          "it floats at the top-left");
    Check(ImageBits(image.GetSavedSelection()) == ImageBits(pixels),
          "the floating pixels are RenderCalendar's");
    Check(ImageBits(image.GetSelectionMask()) == ImageBits(mask), "the floating mask is RenderCalendar's");
    Check(ImageBits(*before.layer) == before.bits, "the layer under it is untouched");

    // The window: the calendar over the picture, every pixel of the page.
    const Shot shown = GrabView(dpy, view);
    int width = 0, height = 0;
    mask.GetSize(width, height);
    const unsigned text =
        (GetRValue(saved.textColor) << 16) | (GetGValue(saved.textColor) << 8) | GetBValue(saved.textColor);
    int differ = 0, seen = 0, textShown = 0, backgroundShown = 0;
    for (int y = 0; y < height && y < kHeight; ++y)
        for (int x = 0; x < width && x < kWidth; ++x) {
            const QPoint at = ClientOf(view, POINT{x, y});
            if (at.x() < 0 || at.y() < 0 || at.x() >= shown.width || at.y() >= shown.height)
                continue;
            ++seen;
            const int level = *mask.GetPixelAddress(x, y);
            const unsigned want = Over(RgbAt(pixels, x, y), RgbAt(before.original, x, y), level);
            const unsigned got = shown.At(at.x(), at.y());
            // Exact where the mask is 255 (the text colour); one level of
            // rounding allowed where the background is mixed in.
            differ += level == 255 ? got != want : !Near(got, want);
            textShown += level == 255 && got == text;
            backgroundShown += level != 255 && got != RgbAt(before.original, x, y);
        }
    Check(seen > 1000 && differ == 0, "the window shows the calendar over the picture (" +
                                          std::to_string(differ) + " of " + std::to_string(seen) +
                                          " pixels differ)");
    Check(textShown > 200, "the text and lines show in the text colour (" + std::to_string(textShown) + ")");
    Check(backgroundShown > 1000, "the half opaque background tints the picture");

    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    const Shot undone = GrabView(dpy, view);
    Check(image.GetSelectionState() == 0, "Edit > Undo takes the calendar away");
    Check(ImageBits(*before.layer) == before.bits, "the layer stays as it was");
    Check(CountDiffering(before.window, undone) == 0, "Edit > Undo restores the window");
    if (g_failures) {
        KeepShot(before.window, "calendar-window-before");
        KeepShot(shown, "calendar-window-shown");
        KeepShot(undone, "calendar-window-undone");
    }
    EndScreenTest(dpy);
}
