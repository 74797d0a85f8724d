// A Paint Brush stroke in the real program on an X display: runs Quorvist's
// main window in this process with a JPEG, picks the hard 9-pixel brush with
// a click in the Brush Palette, drives a stroke through the image
// view's stroke operations by client points (the mouse tools that turn mouse
// events into strokes come later), then sends Ctrl+Z and Ctrl+Y as X key
// events. Checks that the stroke changes the window's and the layer's pixels
// along its path only, that Ctrl+Z gives back the layer byte for byte and the
// window as it was, and that Ctrl+Y repeats the stroke exactly.
// Exit code 0 when every check passes.
//
//   qv_stroke_screen_test <work folder>

#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "common/GlobalHelpers.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "paint/ui/BrushPalette.h"
#include "platform/ui/StatusBar.h"
#include "resources/ToolIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

// Last: it brings Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;

std::vector<BYTE> LayerBytes(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::vector<BYTE> bytes;
    for (int y = 0; y < h; ++y) {
        const BYTE* row = image.GetPixelAddress(0, y);
        bytes.insert(bytes.end(), row, row + 3 * w);
    }
    return bytes;
}

// Pixels that differ between two shots, and whether all lie inside the box.
int CountChanged(const Shot& a, const Shot& b, const RECT& box, int& outside) {
    outside = 0;
    int changed = 0;
    if (a.width != b.width || a.height != b.height)
        return -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                ++changed;
                if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
                    ++outside;
            }
    return changed;
}

// Layer bytes that differ, and how many lie outside the box (layer pixels).
int CountChangedBytes(const std::vector<BYTE>& a, const std::vector<BYTE>& b, const RECT& box, int& outside) {
    outside = 0;
    int changed = 0;
    if (a.size() != b.size())
        return -1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++changed;
            const int pixel = int(i / 3), x = pixel % kWidth, y = pixel / kWidth;
            if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
                ++outside;
        }
    return changed;
}

// The Brush Palette shown (View > Brush Palette when it is not), opened by
// the pointer on it when rolled up, and the hard round brush of the diameter
// clicked in its grid; the palette's brush after the click, null when a step
// failed (said).
C_BrushDefinition* PickPaletteBrush(::Display* dpy, CMainFrame* frame, int diameter) {
    C_BrushPalette* palette = frame->GetBrushPaletteObject();
    if (!palette) {
        Check(false, "the program has a Brush Palette");
        return nullptr;
    }
    if (!palette->isVisible())
        PickMenu(dpy, frame, {"&View"}, ID_VIEW_BRUSH_PALETTE);
    Check(WaitShown(palette), "the Brush Palette shows");
    if (palette->IsCollapsed()) {
        const QRect strip = palette->frameGeometry();
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, strip.x() + strip.width() / 2,
                     strip.y() + 1);
        XSync(dpy, False);
        for (int i = 0; i < 30 && palette->IsCollapsed(); ++i)
            Pump(100);
    }
    Check(!palette->IsCollapsed(), "the Brush Palette opens with the pointer on it");
    C_BrushPaletteView* grid = palette->GetView();
    int index = -1;
    for (int i = 0; i < grid->GetCount() && index < 0; ++i) {
        const C_BrushDefinition* brush = grid->GetBrushAt(i);
        if (brush->m_diameter == diameter && brush->m_hardness == 100 && brush->m_roundness == 100 &&
            brush->GetPictureMode() == C_BrushDefinition::kComputedTip)
            index = i;
    }
    const int row = index / kBrushColumns - grid->GetTopRow();
    if (index < 0 || row < 0 || row >= grid->GetVisibleRows()) {
        Check(false, "the palette shows a hard " + std::to_string(diameter) + "-pixel brush");
        return nullptr;
    }
    ClickWidget(dpy, grid,
                QPoint(index % kBrushColumns * kBrushCellSize + kBrushCellSize / 2,
                       row * kBrushCellSize + kBrushCellSize / 2));
    return grid->GetCurrentIndex() == index ? grid->GetBrushAt(index) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    if (const int status =
            test.Open("stroke picture.jpg", JpegPicture(kWidth, kHeight), PictureOpen::kCommandLine))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    C_Image& layer = *image.GetActiveLayer()->GetImage();

    // The Paint Brush with the hard 9-pixel brush clicked in the Brush
    // Palette (after the tool: its slot remembers the click).
    frame->SelectTool(kToolPaintBrush);
    C_BrushDefinition* brush = PickPaletteBrush(dpy, frame, 9);
    Check(brush != nullptr, "a click on the hard 9-pixel brush in the Brush Palette selects it");
    Check(brush && frame->GetCurrentBrush() == brush, "the Paint Brush paints with the clicked brush");
    // Back to the main window for the keys (a click on its status bar); the
    // palette rolls up as the pointer leaves it, before the first shot.
    CStatusBar* status = frame->GetStatusBar();
    Check(status && status->isVisible(), "the main window shows its status bar");
    if (status)
        ClickWidget(dpy, status, status->rect().center());
    Pump(800);
    Check(QApplication::activeWindow() == frame->window(),
          "a click on the status bar activates the main window");

    const Shot before = GrabView(dpy, view);
    const std::vector<BYTE> bytesBefore = LayerBytes(layer);

    // The stroke: from layer (100, 150) to (300, 150), then down to (300, 250).
    auto client = [&](int x, int y) {
        POINT p{x, y};
        view->LayerToClientPoint(p);
        return p;
    };
    view->SetPaintButton(FALSE);
    view->BeginTracking(nullptr, CKZRView::kDragBrush, 0, 0, 0);
    const bool begun =
        view->BeginPaintStroke(IDS_LABEL_PAINT_BRUSH, client(100, 150), FALSE, CKZRView::kDragBrush);
    Check(begun, "the stroke begins");
    for (int x = 110; x <= 300; x += 10)
        view->ContinuePaintStroke(client(x, 150), CKZRView::kDragBrush, FALSE);
    for (int y = 160; y <= 250; y += 10)
        view->ContinuePaintStroke(client(300, y), CKZRView::kDragBrush, FALSE);
    view->EndPaintStroke();
    view->EndTracking();

    const Shot painted = GrabView(dpy, view);
    const std::vector<BYTE> bytesPainted = LayerBytes(layer);
    // The path's box grown by the brush radius and a pixel of rounding.
    const RECT layerBox{100 - 6, 150 - 6, 300 + 7, 250 + 7};
    int outside = 0;
    const int changedBytes = CountChangedBytes(bytesBefore, bytesPainted, layerBox, outside);
    Check(changedBytes > 0 && outside == 0, "the layer changes along the path only (" +
                                                std::to_string(changedBytes) + " bytes, " +
                                                std::to_string(outside) + " outside)");
    // A pixel on the path and one between the legs of the path.
    const BYTE* onPath = layer.GetPixelAddress(200, 150);
    const BYTE* off = layer.GetPixelAddress(200, 220);
    Check(std::vector<BYTE>(onPath, onPath + 3) !=
              std::vector<BYTE>(bytesBefore.begin() + 3 * (150 * kWidth + 200),
                                bytesBefore.begin() + 3 * (150 * kWidth + 200) + 3),
          "the pixel on the path is painted");
    Check(std::vector<BYTE>(off, off + 3) ==
              std::vector<BYTE>(bytesBefore.begin() + 3 * (220 * kWidth + 200),
                                bytesBefore.begin() + 3 * (220 * kWidth + 200) + 3),
          "the pixel beside the path is not");
    RECT screenBox = layerBox;
    view->LayerToClientRect(screenBox);
    const int changedScreen = CountChanged(before, painted, screenBox, outside);
    Check(changedScreen > 0 && outside == 0, "the window changes along the path only (" +
                                                 std::to_string(changedScreen) + " pixels, " +
                                                 std::to_string(outside) + " outside)");

    // Ctrl+Z: the layer and the window as before the stroke.
    QWidget* top = frame->window();
    SendKeyTo(dpy, top, XK_z, ControlMask);
    const Shot undone = GrabView(dpy, view);
    Check(LayerBytes(layer) == bytesBefore, "Ctrl+Z restores the layer byte for byte");
    Check(CountChanged(before, undone, RECT{0, 0, 0, 0}, outside) == 0, "Ctrl+Z restores the window");

    // Ctrl+Y: the stroke again, exactly.
    SendKeyTo(dpy, top, XK_y, ControlMask);
    const Shot redone = GrabView(dpy, view);
    Check(LayerBytes(layer) == bytesPainted, "Ctrl+Y repeats the stroke in the layer exactly");
    Check(CountChanged(painted, redone, RECT{0, 0, 0, 0}, outside) == 0,
          "Ctrl+Y repeats the stroke in the window");

    // A brush clicked again leaves the palette active: Ctrl+Z still undoes.
    PickPaletteBrush(dpy, frame, 9);
    Check(QApplication::activeWindow() == frame->GetBrushPaletteObject(),
          "a click in the Brush Palette makes it the active window");
    SendKeyTo(dpy, top, XK_z, ControlMask);
    Check(LayerBytes(layer) == bytesBefore, "Ctrl+Z with the Brush Palette active undoes the stroke");

    if (g_failures) {
        KeepShot(before, "stroke-before");
        KeepShot(painted, "stroke-painted");
        KeepShot(undone, "stroke-undone");
        KeepShot(redone, "stroke-redone");
    }
    EndScreenTest(dpy);
}
