// A Paint Brush stroke, a line and a clone stroke as a new user draws them:
// the real main window in this process on an X display with a fresh profile,
// File > New, each tool picked on the Draw tool bar and dragged with X
// pointer events, the clone source set by a Ctrl+click. After each, the
// image's part of the window is grabbed and hashed and the Undo/Redo History
// palette's lines read; both are pinned. Then Edit > Undo three times walks
// the steps back to the blank image. Exit code 0 when every check
// passes; with QV_SCREEN_SHOTS naming a folder, the shots of a failed run
// are kept there.
//
//   qv_stroke_tools_screen_test <work folder>

#include <QListWidget>
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/ToolOptions.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/ui/UndoHistoryWnd.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"

namespace {

// What the window showed and the history palette listed after each drag.
struct Recorded {
    const char* what;
    std::uint64_t hash;
    const char* history;
};

// Recorded from the strokes as the view painted them dab by dab itself.
constexpr Recorded kBrush{"the Paint Brush stroke", 0x2AE54663F8510506ull,
                          "Paint brush on Image | Initial state"};
constexpr Recorded kLine{"the line", 0x60C138150BBE17A3ull,
                         "Line drawing | Paint brush on Image | Initial state"};
constexpr Recorded kClone{"the clone stroke", 0xC731D33595DDA9F1ull,
                          "Clone brush on Image | Line drawing | Paint brush on Image | Initial state"};

// The part of the window that shows the image.
Shot GrabImage(::Display* dpy, CKZRView* view, int width, int height) {
    const RECT client = view->GetClientRect();
    const QPoint origin = ClientOf(view, POINT{0, 0});
    const int left = std::max(origin.x(), 0), top = std::max(origin.y(), 0);
    const int right = std::min<int>(origin.x() + width, client.right);
    const int bottom = std::min<int>(origin.y() + height, client.bottom);
    return GrabWidget(dpy, view, left, top, right - left, bottom - top);
}

// FNV-1a over the shot's size and pixels.
std::uint64_t HashOf(const Shot& shot) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(std::uint32_t(shot.width));
    mix(std::uint32_t(shot.height));
    for (const unsigned pixel : shot.pixels)
        mix(pixel);
    return hash;
}

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, value);
    return text;
}

// The Undo/Redo History palette's lines as it shows them, newest first,
// joined by " | ".
std::string HistoryLines(CMainFrame* frame) {
    C_UndoHistoryWnd* palette = frame->GetUndoHistoryPalette();
    QListWidget* list = palette && palette->GetView() ? palette->GetView()->GetListBox() : nullptr;
    if (!list || !palette->isVisible())
        return "(the Undo/Redo History palette does not show)";
    std::string lines;
    for (int i = 0; i < list->count(); ++i)
        lines += (i ? " | " : "") + list->item(i)->text().toStdString();
    return lines;
}

// A Ctrl+click: Ctrl is held on the X server (the program asks the server for
// the keys), as a hand holds it.
bool CtrlClickOnView(::Display* dpy, CKZRView* view, POINT layer) {
    if (std::system("xdotool keydown ctrl") != 0)
        return false;
    Pump(200);
    SendPointer(dpy, view, ClientOf(view, layer), ButtonPress);
    SendPointer(dpy, view, ClientOf(view, layer), ButtonRelease);
    const bool released = std::system("xdotool keyup ctrl") == 0;
    Pump(300);
    return released;
}

// The window and Edit > Undo against the recorded values; the shot is kept
// when it differs.
void CheckRecorded(::Display* dpy, CMainFrame* frame, CKZRView* view, int width, int height,
                   const Recorded& recorded, const char* shotName) {
    const Shot shot = GrabImage(dpy, view, width, height);
    const std::uint64_t hash = HashOf(shot);
    Check(hash == recorded.hash, "the window shows " + std::string(recorded.what) + " as recorded (" +
                                     Hex(hash) + ", recorded " + Hex(recorded.hash) + ")");
    if (hash != recorded.hash)
        KeepShot(shot, shotName);
    const std::string history = HistoryLines(frame);
    Check(history == recorded.history, "after " + std::string(recorded.what) + " the history reads \"" +
                                           history + "\" (recorded \"" + recorded.history + "\")");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = ScreenWorkFolder(argc, argv);
    if (folder.empty())
        return 2;
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    InitImaging();
    auto app = std::make_unique<CQuorvistApp>();
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartWithoutPicture(*app, dpy, frame))
        return 1;

    CKZRView* view = NewImageByMenu(dpy, frame);
    C_LayeredImage& image = *view->GetLayeredImage();
    const POINT canvas = image.GetCanvasSize();
    const int width = canvas.x, height = canvas.y;
    const RECT client = view->GetClientRect();
    Check(view->GetZoomScale() == 1.0 && width >= 200 && height >= 150,
          "the new image shows at 100 % (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    // Where the user draws: inside the image and the window both.
    const int across = std::min<int>(width, client.right - client.left);
    const int down = std::min<int>(height, client.bottom - client.top);
    const auto at = [&](int percentX, int percentY) {
        return POINT{across * percentX / 100, down * percentY / 100};
    };
    const Shot blank = GrabImage(dpy, view, width, height);

    // A colour picked in the Colors bar's field (the new image is white, and
    // so is the colour a fresh profile paints with).
    ColorBar* bar = frame->GetColorBar();
    QWidget* field = bar ? bar->GetItem(IDC_COLORBAR_FIELD) : nullptr;
    Check(field && field->isVisible(), "the Colors bar shows its colour field");
    if (!field)
        EndScreenTest(dpy);
    ClickWidget(dpy, field, QPoint(field->width() / 5, field->height() / 3));
    Check(frame->GetForegroundColor() != RGB(255, 255, 255), "a colour other than white is picked");

    Check(ClickDrawTool(dpy, frame, kToolPaintBrush), "the Paint Brush button shows");
    DragOnView(dpy, view, at(15, 20), at(70, 35));
    CheckRecorded(dpy, frame, view, width, height, kBrush, "brush");
    Check(image.GetUndoManager().GetPosition() == 1, "the stroke is one undo step");

    Check(ClickDrawTool(dpy, frame, kToolLine), "the Line button shows");
    DragOnView(dpy, view, at(20, 60), at(80, 50));
    CheckRecorded(dpy, frame, view, width, height, kLine, "line");
    Check(image.GetUndoManager().GetPosition() == 2, "the line is one undo step");

    Check(ClickDrawTool(dpy, frame, kToolCloneBrush), "the Clone Brush button shows");
    Check(CtrlClickOnView(dpy, view, at(40, 27)), "Ctrl is held for the click (xdotool)");
    DragOnView(dpy, view, at(30, 75), at(60, 85));
    CheckRecorded(dpy, frame, view, width, height, kClone, "clone");
    Check(image.GetUndoManager().GetPosition() == 3, "the clone stroke is one undo step");

    // Back step by step: each Undo names the step before it.
    for (const Recorded* step : {&kLine, &kBrush}) {
        PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
        Pump(800);
        Check(image.GetUndoManager().GetPosition() == (step == &kLine ? 2 : 1), "Edit > Undo steps back one");
        const Shot shot = GrabImage(dpy, view, width, height);
        Check(HashOf(shot) == step->hash, "Edit > Undo gives back the window after " +
                                              std::string(step->what) + " (" + Hex(HashOf(shot)) + ")");
    }
    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(800);
    const Shot undone = GrabImage(dpy, view, width, height);
    Check(CountDiffering(undone, blank) == 0, "three Edit > Undo give back the blank window");
    EndScreenTest(dpy);
}
