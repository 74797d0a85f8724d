// Free Transform in the real program on an X display, used as a user does:
// File > Open from the menu bar, the Shape Selection tool clicked on the Draw
// bar and a rectangle dragged on the image window, a drag inside it that
// floats and moves the pixels, Free Transform clicked on the Draw bar, a drag
// outside the frame that turns it, Enter, then Edit > Undo. Checks that the
// floating pixels and their mask after Enter are the engine's free distort
// of the floated ones into the turned frame, that the image window shows
// them over the layer, and that Undo gives back the floating pixels, the
// mask, the offset and the window byte for byte. Exit code 0 when every
// check passes.
//
//   qv_transform_screen_test <work folder>

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/DocumentLinks.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "effects/ModalToolLinks.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "resources/ToolIds.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 600, kHeight = 400;
constexpr double kPi = 3.14159265358979323846;
// The rectangle selected, in layer pixels, and how far the float moves it.
constexpr RECT kSelected{150, 100, 330, 260};
constexpr POINT kFloatMove{40, 20};

// The floating selection as it stands: pixels, mask and offset.
struct Floating {
    explicit Floating(C_LayeredImage& image)
        : pixels(ImageBits(image.GetSavedSelection())),
          mask(ImageBits(image.GetSelectionMask())),
          offset(image.GetSelectionOffset()) {}
    std::vector<BYTE> pixels, mask;
    POINT offset;
};

// Window pixels over the layer that differ from the composite the user
// expects: the floating pixels where their mask is fully set; elsewhere the
// layer where its alpha is set and the background colour where the float
// lifted it (alpha clear). Anti-aliased rims (mask or alpha between) are
// left out, as is what the window does not show; -1 when under a thousand
// pixels were seen.
int DifferFromComposite(const Shot& shot, CKZRView* view, C_ImageLayer& under, COLORREF background,
                        const C_Image& pixels, const C_Image& mask, POINT offset) {
    const C_Image& layer = *under.GetImage();
    const C_Image* alpha = under.GetAlphaImage();
    const unsigned backgroundRgb =
        (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    int width = 0, height = 0, mw = 0, mh = 0;
    layer.GetSize(width, height);
    mask.GetSize(mw, mh);
    int differ = 0, seen = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int mx = x - offset.x, my = y - offset.y;
            const BYTE m = mx >= 0 && my >= 0 && mx < mw && my < mh ? *mask.GetPixelAddress(mx, my) : 0;
            const BYTE a = alpha && alpha->IsValid() ? *alpha->GetPixelAddress(x, y) : 255;
            if ((m != 0 && m != 255) || (m == 0 && a != 0 && a != 255))
                continue;
            const QPoint at = ClientOf(view, POINT{x, y});
            if (at.x() < 0 || at.y() < 0 || at.x() >= shot.width || at.y() >= shot.height)
                continue;
            ++seen;
            const unsigned want = m ? RgbAt(pixels, mx, my) : a ? RgbAt(layer, x, y) : backgroundRgb;
            differ += shot.At(at.x(), at.y()) != want;
        }
    return seen > 1000 ? differ : -1;
}

// The point turned by the angle (degrees) around the centre.
POINT Turned(POINT p, POINT centre, double degrees) {
    const double a = degrees * kPi / 180, dx = p.x - centre.x, dy = p.y - centre.y;
    return POINT{centre.x + LONG(std::lround(dx * std::cos(a) - dy * std::sin(a))),
                 centre.y + LONG(std::lround(dx * std::sin(a) + dy * std::cos(a)))};
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    const auto write = [](const std::string& path) {
        return WritePicture(path, kWidth, kHeight, FORMAT_PNG);
    };
    if (const int status = test.Open("transform picture.png", write, PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    // The selection's moving outline would make two grabs of one picture
    // differ: View > Selection Marquee (Ctrl+Shift+M) hides it.
    SendKeyTo(dpy, frame->window(), XK_M, ControlMask | ShiftMask);

    // A rectangle selected with the Shape Selection tool.
    Check(ClickDrawTool(dpy, frame, kToolShapeSelection), "the Shape Selection button shows");
    Check(frame->GetCurrentTool() == kToolShapeSelection, "its click makes Shape Selection the tool");
    DragOnView(dpy, view, POINT{kSelected.left, kSelected.top}, POINT{kSelected.right, kSelected.bottom});
    CRect bounds;
    const bool selected = image.GetSelectionState() == 1 && image.GetSelectionMask().GetMaskBounds(bounds);
    Check(selected && bounds.Width() > 150 && bounds.Height() > 130,
          "the drag selects a rectangle (" + std::to_string(bounds.Width()) + " x " +
              std::to_string(bounds.Height()) + ")");

    // A drag inside it floats the pixels and moves them.
    const POINT inside{(kSelected.left + kSelected.right) / 2, (kSelected.top + kSelected.bottom) / 2};
    const POINT offsetBefore = image.GetSelectionOffset();
    DragOnView(dpy, view, inside, POINT{inside.x + kFloatMove.x, inside.y + kFloatMove.y});
    const POINT floatedAt = image.GetSelectionOffset();
    Check(image.GetSelectionState() == 2 && image.GetSavedSelection().IsValid(),
          "the drag inside the selection floats its pixels");
    Check(floatedAt.x - offsetBefore.x == kFloatMove.x && floatedAt.y - offsetBefore.y == kFloatMove.y,
          "the floating pixels follow the drag (" + std::to_string(floatedAt.x - offsetBefore.x) + ", " +
              std::to_string(floatedAt.y - offsetBefore.y) + ")");
    if (image.GetSelectionState() != 2)
        EndScreenTest(dpy);
    const Floating floated(image);
    C_Image pixelsBefore, maskBefore;
    pixelsBefore.Copy(&image.GetSavedSelection());
    maskBefore.Copy(&image.GetSelectionMask());
    const std::vector<BYTE> layerBefore = ImageBits(layer);
    const int stepsBefore = image.GetUndoManager().GetPosition();
    const Shot windowBefore = GrabView(dpy, view);

    // Free Transform from the Draw bar frames the floating pixels.
    Check(ClickDrawTool(dpy, frame, ID_FREE_TRANSFORM), "the Free Transform button shows, enabled");
    Pump(500);
    C_ModalToolState* tool = image.GetFreeTransformTool();
    C_QuadToolLink* quad = tool ? tool->GetQuadLink() : nullptr;
    Check(image.GetActiveToolCommand() == ID_FREE_TRANSFORM && quad,
          "its click starts Free Transform on the image window");
    if (!quad)
        EndScreenTest(dpy);
    TransformQuad framed;
    quad->GetCorners(framed);

    // Pressed beyond the top-right corner, away from the frame, and turned
    // 20 degrees around the frame's centre.
    const POINT centre{(framed.p[0].x + framed.p[4].x) / 2, (framed.p[0].y + framed.p[4].y) / 2};
    const POINT corner = framed.p[2];
    const POINT press{corner.x + (corner.x > centre.x ? 30 : -30),
                      corner.y + (corner.y > centre.y ? 30 : -30)};
    DragOnView(dpy, view, press, Turned(press, centre, 20));
    TransformQuad turned;
    quad->GetCorners(turned);
    const double angle =
        std::atan2(double(turned.p[2].y - turned.p[0].y), double(turned.p[2].x - turned.p[0].x)) -
        std::atan2(double(framed.p[2].y - framed.p[0].y), double(framed.p[2].x - framed.p[0].x));
    Check(std::fabs(angle * 180 / kPi - 20) < 3,
          "the drag outside the frame turns it by 20 degrees (" + std::to_string(angle * 180 / kPi) + ")");

    // What Enter must leave: the engine's free distort of the floated pixels
    // and mask (their selected bounds) into the turned corners, at the
    // corners' top left.
    CRect source;
    maskBefore.GetMaskBounds(source);
    const RECT sourceRect{source.left, source.top, source.right, source.bottom};
    C_Image expectedMask, expectedPixels;
    const int drawn = expectedMask.DrawImageInQuad(
        turned.p[0].x, turned.p[0].y, turned.p[2].x, turned.p[2].y, turned.p[4].x, turned.p[4].y,
        turned.p[6].x, turned.p[6].y, maskBefore, &expectedPixels, &pixelsBefore, false, &sourceRect);
    Check(drawn == 0, "the engine distorts the floated pixels");
    const POINT expectedAt{std::min({turned.p[0].x, turned.p[2].x, turned.p[4].x, turned.p[6].x}),
                           std::min({turned.p[0].y, turned.p[2].y, turned.p[4].y, turned.p[6].y})};

    SendKeyTo(dpy, frame->window(), XK_Return, 0);
    Pump(1000);
    Check(image.GetActiveToolCommand() == 0, "Enter ends the Free Transform");
    Check(image.GetSelectionState() == 2, "the pixels stay floating");
    Check(ImageBits(image.GetSelectionMask()) == ImageBits(expectedMask),
          "the mask is the engine's turned mask");
    Check(ImageBits(image.GetSavedSelection()) == ImageBits(expectedPixels),
          "the floating pixels are the engine's turned pixels");
    const POINT appliedAt = image.GetSelectionOffset();
    Check(appliedAt.x == expectedAt.x && appliedAt.y == expectedAt.y,
          "they sit at the turned frame's top left");
    Check(ImageBits(layer) == layerBefore, "the layer under them is untouched");
    Check(image.GetUndoManager().GetPosition() == stepsBefore + 1, "Enter records one undo step");
    const Shot applied = GrabView(dpy, view);
    const int shown = DifferFromComposite(applied, view, *image.GetActiveLayer(), image.GetBackgroundColor(),
                                          expectedPixels, expectedMask, expectedAt);
    Check(shown == 0, "the image window shows the turned pixels over the layer (" + std::to_string(shown) +
                          " pixels differ)");
    Check(CountDiffering(windowBefore, applied) > 1000, "the image window changed");

    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    const Floating undone(image);
    const Shot windowUndone = GrabView(dpy, view);
    Check(image.GetSelectionState() == 2 && undone.pixels == floated.pixels,
          "Edit > Undo restores the floating pixels byte for byte");
    Check(undone.mask == floated.mask, "Edit > Undo restores the mask byte for byte");
    Check(undone.offset.x == floated.offset.x && undone.offset.y == floated.offset.y,
          "Edit > Undo restores the offset");
    Check(CountDiffering(windowBefore, windowUndone) == 0, "Edit > Undo restores the window");

    if (g_failures) {
        KeepShot(windowBefore, "transform-window-floated");
        KeepShot(applied, "transform-window-turned");
        KeepShot(windowUndone, "transform-window-undone");
    }
    EndScreenTest(dpy);
}
