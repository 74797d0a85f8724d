// A Paint Brush stroke in the real program on an X display: runs Quorvist's
// main window in this process with a JPEG, drives a stroke through the image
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

    // A hard 9-pixel Paint Brush in the foreground colour (chosen after the
    // tool, which takes the brush of its slot).
    C_BrushDefinition brush;
    brush.SetShape(9, 100, 1, 25, 0, 100, 100);
    frame->SelectTool(308);
    frame->SetCurrentBrush(&brush);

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

    if (g_failures) {
        KeepShot(before, "stroke-before");
        KeepShot(painted, "stroke-painted");
        KeepShot(undone, "stroke-undone");
        KeepShot(redone, "stroke-redone");
    }
    frame->SetCurrentBrush(nullptr);
    EndScreenTest(dpy);
}
