// Custom shapes in the real program on an X display with a fresh profile,
// used as a user does: File > Open from the menu bar; the Shape Selection
// tool clicked on the Draw bar, its bar's custom shape button clicked and
// "Star" picked in the bar's list, and a drag on the image window, which
// shows the star's outline while the button is held. The selection must be
// exactly the star's mask for that drag; Edit > Clear then
// shows the background colour in exactly those pixels, and Edit > Undo gives
// the layer back. Then Select None, the Shape tool with its custom shape, a
// drag: the layer holds the star painted as the image's own DrawPath paints
// it, the window shows it, and Edit > Undo gives back the layer byte for
// byte and the window as it was. Exit code 0 when every check passes.
//
//   qv_custom_shape_screen_test <work folder>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPoint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;
// The drags, in layer pixels: the star's top lands on the start and the
// inner corner right of it on the end, which makes a star of some 200
// pixels, turned a little for the selection and upright for the painting.
constexpr POINT kSelectFrom{300, 60}, kSelectTo{340, 120};
constexpr POINT kPaintFrom{150, 100}, kPaintTo{170, 160};

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    const auto write = [](const std::string& path) {
        return WritePicture(path, kWidth, kHeight, FORMAT_PNG);
    };
    if (const int status = test.Open("custom shape picture.png", write, PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    Check(view->GetZoomScale() == 1.0, "the picture shows at 100 %");
    // The selection's moving outline would make two grabs of one picture
    // differ: View > Selection Marquee (Ctrl+Shift+M) hides it.
    SendKeyTo(dpy, frame->window(), XK_M, ControlMask | ShiftMask);
    const std::vector<BYTE> layerBefore = ImageBits(layer);
    const Shot windowBefore = GrabView(dpy, view);

    // ---- The Shape Selection tool with the star ----
    Check(ClickDrawTool(dpy, frame, kToolShapeSelection), "the Shape Selection button shows");
    Check(PickCustomShape(dpy, frame, ID_SELECTION_SHAPE_CUSTOM, QStringLiteral("Star")),
          "the bar's custom shape button and \"Star\" in its list are picked");
    const C_SelectionShape* star = frame->GetCurrentSelectionShape();
    Check(star && std::string(star->m_name) == "Star", "the star is the current custom shape");
    Check(frame->GetSelectionShapeCommand() == static_cast<int>(ID_SELECTION_SHAPE_CUSTOM),
          "the selection shape is the custom one");
    if (!star)
        EndScreenTest(dpy);
    // The bar's Anti-alias (on in a fresh profile) would soften the star's
    // rim: clicked off, the selection is the star's own mask.
    if (frame->GetAntiAlias()) {
        QWidget* antiAlias = BarControl(frame, IDC_DRAW_OPTIONS_ANTI_ALIAS);
        if (antiAlias)
            ClickWidget(dpy, antiAlias, antiAlias->rect().center());
    }
    Check(!frame->GetAntiAlias() && frame->GetFeather() == 0 && (frame->GetToolOpacityByte(0) & 0xFF) == 255,
          "the bar's Anti-alias is clicked off, with no feather and full opacity");
    // Pressed and moved, not yet released: the star's outline follows.
    SendPointer(dpy, view, ClientOf(view, kSelectFrom), ButtonPress);
    for (int step = 1; step <= 4; ++step) {
        const POINT at{kSelectFrom.x + (kSelectTo.x - kSelectFrom.x) * step / 4,
                       kSelectFrom.y + (kSelectTo.y - kSelectFrom.y) * step / 4};
        SendPointer(dpy, view, ClientOf(view, at), MotionNotify);
    }
    const Shot dragging = GrabView(dpy, view);
    const int outline = CountDiffering(windowBefore, dragging);
    Check(view->IsDragActive() && outline > 300 && outline < 3000,
          "while dragging the window shows the star's outline (" + std::to_string(outline) + " pixels)");
    SendPointer(dpy, view, ClientOf(view, kSelectTo), ButtonRelease);
    Pump(400);

    C_Image starMask;
    RECT bounds{};
    BOOL failed = TRUE;
    Check(star->RenderMask(&starMask, &bounds, kSelectFrom.x, kSelectFrom.y, kSelectTo.x, kSelectTo.y,
                           &failed) &&
              !failed,
          "the star renders its mask for the drag");
    const POINT starAt{bounds.left, bounds.top};
    const C_Image& selection = image.GetSelectionMask();
    const POINT selectionAt = image.GetSelectionOffset();
    int mismatched = 0, selected = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int want = MaskAt(starMask, starAt, x, y);
            mismatched += MaskAt(selection, selectionAt, x, y) != want;
            selected += want != 0;
        }
    Check(image.GetSelectionState() == 1 && selected > 2000 && mismatched == 0,
          "the drag selects exactly the star's mask (" + std::to_string(selected) + " pixels, " +
              std::to_string(mismatched) + " differ)");

    // Edit > Clear lifts exactly those pixels: the window shows the
    // background colour there and the picture elsewhere.
    PickMenu(dpy, frame, {"&Edit"}, ID_EDIT_CLEAR);
    Pump(1000);
    const Shot cleared = GrabView(dpy, view);
    const int clearedDiffer =
        DifferWhereMasked(cleared, view, layer, starMask, starAt, image.GetBackgroundColor());
    Check(clearedDiffer == 0, "Edit > Clear shows the background colour in exactly the star (" +
                                  std::to_string(clearedDiffer) + " pixels differ)");
    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    Check(ImageBits(layer) == layerBefore, "Edit > Undo gives back the cleared pixels");
    PickMenu(dpy, frame, {"&Selection"}, ID_SELECTION_SELECT_NONE);
    Pump(800);
    Check(image.GetSelectionState() == 0, "Selection > Select None drops the star");
    const Shot windowDeselected = GrabView(dpy, view);
    Check(CountDiffering(windowBefore, windowDeselected) == 0, "the window shows the picture as it was");

    // ---- The Shape tool's custom shape ----
    Check(ClickDrawTool(dpy, frame, kToolShape), "the Shape button shows");
    Check(PickCustomShape(dpy, frame, ID_SHAPE_CUSTOM, QStringLiteral("Star")),
          "the bar's custom shape button and \"Star\" in its list are picked");
    Check(frame->GetShapeCommand() == static_cast<int>(ID_SHAPE_CUSTOM), "the shape is the custom one");
    const int stepsBefore = image.GetUndoManager().GetPosition();
    // What the user expects: the star drawn as the image draws a custom
    // shape, with the bar's width, fill and anti-alias, in the colour.
    C_Image expected, work;
    expected.Copy(&layer);
    expected.SetForegroundColor(frame->GetForegroundColor());
    Check(work.CreateMaskFor(expected, 0, 0) &&
              expected.DrawPath(work, *star, RECT{kPaintFrom.x, kPaintFrom.y, kPaintTo.x, kPaintTo.y}, 0,
                                frame->GetLineWidth(), frame->IsShapeFilled() != 0,
                                frame->GetShapeAntiAlias() != 0) == 1,
          "the image draws the star");
    DragOnView(dpy, view, kPaintFrom, kPaintTo);
    Check(image.GetUndoManager().GetPosition() == stepsBefore + 1, "the drag paints one undo step");
    Check(ImageBits(layer) == ImageBits(expected), "the layer holds the star as the image draws it");
    const Shot painted = GrabView(dpy, view);
    const int shown = DifferFromWindow(painted, view, layer);
    Check(shown == 0, "the window shows the painted star (" + std::to_string(shown) + " pixels differ)");
    const int changed = CountDiffering(windowBefore, painted);
    Check(changed > 300, "the window changed where the star was painted (" + std::to_string(changed) + ")");

    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    const Shot undone = GrabView(dpy, view);
    Check(ImageBits(layer) == layerBefore, "Edit > Undo restores the layer byte for byte");
    Check(CountDiffering(windowBefore, undone) == 0, "Edit > Undo restores the window");

    if (g_failures) {
        KeepShot(windowBefore, "custom-shape-window-before");
        KeepShot(cleared, "custom-shape-window-cleared");
        KeepShot(painted, "custom-shape-window-painted");
        KeepShot(undone, "custom-shape-window-undone");
    }
    EndScreenTest(dpy);
}
