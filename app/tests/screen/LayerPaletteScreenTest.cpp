// The Layer Palette in the real program on an X display: runs Quorvist's
// main window in this process with a three-layer file, then clicks a
// layer's eye, drags its opacity and reorders two rows in the palette's
// list. After each step the image window's pixels grabbed from the screen
// must equal the layered image's composite; undo must bring the order back.
// Exit code 0 when every check passes.
//
//   qv_layer_palette_screen_test <work folder>

#include <unistd.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerTreeView.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "view/ImageView.h"

// Last: it brings Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

// The canvas size also fixes how many points a comparison samples: steps of 10 starting at 5 give
// 36 columns by 24 rows, 864 points when the whole canvas shows.
constexpr int kWidth = 360, kHeight = 240;

// A layer of the canvas's size: a rectangle of the colour on transparency.
C_ImageLayer* AddRectLayer(C_LayeredImage& image, const char* name, RECT box, BYTE b, BYTE g, BYTE r) {
    C_Image pixels;
    if (!pixels.Create(kWidth, kHeight, true, nullptr, 0))
        return nullptr;
    // The shape lives in this separate grey image: 0 is transparent, 255 opaque. The colour below
    // is written to the whole canvas, so the alpha alone cuts out the rectangle.
    C_Image alpha;
    if (!alpha.CreateGrey(kWidth, kHeight))
        return nullptr;
    alpha.FillBits(0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Pixel bytes are stored blue, green, red, which is also the order of this function's
            // colour parameters.
            BYTE* p = pixels.GetPixelAddress(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            // Right and bottom are exclusive: a box from 40 to 220 sets columns 40 to 219.
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                *alpha.GetPixelAddress(x, y) = 255;
        }
    auto* layer = new C_ImageLayer;
    layer->SetOwner(&image);
    if (!layer->SetImage(pixels, FALSE, &alpha)) {
        // The layer has not been added to the image's list yet, so it has to be freed here.
        delete layer;
        return nullptr;
    }
    layer->GetProps()->m_name = name;
    image.GetLayerList().Add(layer);
    return layer;
}

// Layers are added bottom first, so Ground is index 0, Red 1 and Blue 2, while the palette's row 0
// is the top layer, index 2. The two rectangles overlap in columns 140 to 219 and rows 90 to 169;
// the checks in main depend on that overlap and on the part where Red lies alone.
bool MakeThreeLayers(const std::string& path) {
    C_LayeredImage image;
    C_Image ground;
    if (!ground.Create(kWidth, kHeight, true, nullptr, 0))
        return false;
    ground.FillColor(RGB(230, 220, 40));
    if (!image.SetFromImage(ground, 72.0, 0, FALSE, nullptr))
        return false;
    image.GetLayerProps(0)->m_name = "Ground";
    if (!AddRectLayer(image, "Red", RECT{40, 30, 220, 170}, 30, 30, 220) ||
        !AddRectLayer(image, "Blue", RECT{140, 90, 320, 220}, 200, 60, 20))
        return false;
    image.SetFormatType(FORMAT_KZR);
    return image.SaveAs(path, TRUE) == FMT_OK;
}

bool WriteThreeLayers(const std::string& path) {
    if (MakeThreeLayers(path))
        return true;
    std::fprintf(stderr, "FAILED: the three-layer file could not be written\n");
    return false;
}

// Screen pixels of the view against the composite, on a grid over the canvas.
int CompareWithComposite(::Display* dpy, CKZRView* view, C_LayeredImage& image, int& compared) {
    Pump(600);
    // Redraws still pending would leave the screen behind the layers, so they are flushed until
    // none is left, and the pump after the loop gives the window time to paint before the grab.
    while (image.HasPendingRedraw()) {
        image.FlushPendingRedraw(FALSE);
        Pump(100);
    }
    Pump(400);
    XSync(dpy, False);
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    const RECT client = view->GetClientRect();
    const Shot shot =
        GrabRect(dpy, origin.x(), origin.y(), client.right - client.left, client.bottom - client.top);
    C_Image& composite = image.GetComposite();
    int differing = 0;
    compared = 0;
    for (int y = 5; y < kHeight; y += 10)
        for (int x = 5; x < kWidth; x += 10) {
            const int cx = view->CanvasToClientX(x);
            const int cy = view->CanvasToClientY(y);
            // Canvas points that fall outside the grabbed client area are skipped and not counted,
            // so `compared` tells the caller how much was really seen.
            if (cx < 0 || cy < 0 || cx >= shot.width || cy >= shot.height)
                continue;
            const BYTE* p = composite.GetPixelAddress(x, y);
            // Packs the composite's bytes as 0xRRGGBB to match the shot: blue 40, green 220, red
            // 230 become 0xE6DC28. The shot's top byte is masked off before comparing.
            const unsigned want = (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
            ++compared;
            if ((shot.At(cx, cy) & 0xFFFFFF) != want)
                ++differing;
        }
    if (differing)
        KeepShot(shot, "layer-palette");
    return differing;
}

// One comparison as a check.
void CheckScreen(::Display* dpy, CKZRView* view, C_LayeredImage& image, const std::string& what) {
    int compared = 0;
    const int differing = CompareWithComposite(dpy, view, image, compared);
    // Zero differences alone would also be the result when no point was visible, so more than 500
    // of the possible 864 must have been compared.
    Check(differing == 0 && compared > 500,
          what + " (" + std::to_string(differing) + " of " + std::to_string(compared) + " points differ)");
}

// The composite's colour at a canvas point.
unsigned ColourAt(C_LayeredImage& image, int x, int y) {
    // Reads the composite, not the screen. Main calls this after CheckScreen, which has flushed
    // the pending redraws by then.
    const BYTE* p = image.GetComposite().GetPixelAddress(x, y);
    return (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
}

QPoint CellCentre(C_LayerTreeView* list, int row, int cell) {
    const LayerRowLayout layout = list->ComputeRowLayout(list->GetRowRect(row));
    const RECT& r = layout.cell[cell];
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void MoveWithButton(QWidget* widget, const QPoint& at) {
    // The move itself is caused by no button, but the left one is reported as held, which makes it
    // part of a drag.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    // The display, frame and view are null until Open returns 0; any other value is already the
    // exit status.
    if (const int status = test.Open("three layers.kzr", WriteThreeLayers, PictureOpen::kCommandLine))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    Check(image.GetLayerCount() == 3, "the file opens with three layers");
    C_LayerPalette* palette = frame->GetLayerPalette();
    C_LayerTreeView* list = frame->GetLayerTreeView();
    if (!palette || !list) {
        std::fprintf(stderr, "FAILED: no Layer Palette\n");
        return 1;
    }
    // Kept open while the test works in it.
    palette->SetAutoCollapse(false);
    palette->Unroll();
    palette->show();
    palette->move(frame->geometry().right() - palette->width() - 20, frame->geometry().top() + 80);
    Pump(600);
    Check(palette->isVisible() && list->GetRowCount() == 3, "the palette lists the three layers");
    CheckScreen(dpy, view, image, "the window shows the composite");
    // Point (180, 120) lies in both rectangles, so Blue covers Red there; (60, 50) lies in Red
    // only.
    const unsigned shown = ColourAt(image, 180, 120);
    const unsigned redAlone = ColourAt(image, 60, 50);

    // The eye of the top layer (row 0).
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, CellCentre(list, 0, kCellVisibility));
    Check(image.GetLayerProps(2)->m_visible == 0, "the eye hides the top layer");
    CheckScreen(dpy, view, image, "the window follows the hidden layer");
    Check(ColourAt(image, 180, 120) != shown, "hiding the top layer changes the picture");
    // Shows Blue again. Left hidden, its move to the bottom later would not change the picture.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, CellCentre(list, 0, kCellVisibility));

    // The middle layer's opacity dragged to about 40 %.
    const LayerRowLayout layout = list->ComputeRowLayout(list->GetRowRect(1));
    const QPoint start = CellCentre(list, 1, kCellOpacity);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, start);
    MoveWithButton(list, QPoint(layout.opacityTrack.left + 40, start.y()));
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier,
                        QPoint(layout.opacityTrack.left + 40, start.y()));
    const int opacity = image.GetLayerProps(1)->m_opacity;
    // 40 % of 255 is 102; the limits leave some room for the track's pixel rounding.
    Check(opacity > 90 && opacity < 115, "the opacity drag sets " + std::to_string(opacity));
    CheckScreen(dpy, view, image, "the window follows the opacity");
    // Where the red rectangle lies alone.
    Check(ColourAt(image, 60, 50) != redAlone, "the opacity changes the picture");
    // Taken with the new opacity in place, as the reference for both the reorder and its undo.
    const unsigned faded = ColourAt(image, 180, 120);

    // The top row dropped on the bottom row: its layer goes to the bottom.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, CellCentre(list, 0, kCellName));
    const QPoint to = CellCentre(list, 2, kCellName);
    // Takes the place of the drag's own loop: enter, move and drop are delivered to the list
    // directly, and the resulting action is returned as the drag's outcome. The lambda refers to
    // locals of main, so the runner is cleared once the drag is over.
    C_LayerTreeView::SetDragRunner([&](QDrag& drag) {
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent enter(to, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        QDragMoveEvent move(to, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &move);
        QDropEvent drop(QPointF(to), actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &drop);
        return drop.dropAction();
    });
    const QPoint from = CellCentre(list, 0, kCellName);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, from);
    // Goes past Qt's start distance, below which a press and move still counts as a click.
    MoveWithButton(list, from + QPoint(QApplication::startDragDistance() + 4, 0));
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, from);
    C_LayerTreeView::SetDragRunner(nullptr);
    // From the bottom up, Ground, Red, Blue has become Blue, Ground, Red, so the opaque Ground now
    // hides Blue.
    Check(image.GetLayerProps(0)->m_name == "Blue" && image.GetLayerProps(1)->m_name == "Ground",
          "the dropped row's layer is at the bottom");
    CheckScreen(dpy, view, image, "the window follows the new order");
    Check(ColourAt(image, 180, 120) != faded, "the new order changes the picture");

    // A single step must revert the reorder alone; the opacity set earlier stays, which is why the
    // colour is compared with `faded` and not `shown`.
    image.Undo();
    Pump(300);
    Check(image.GetLayerProps(0)->m_name == "Ground" && image.GetLayerProps(2)->m_name == "Blue",
          "undo restores the order");
    CheckScreen(dpy, view, image, "the window follows the undo");
    Check(ColourAt(image, 180, 120) == faded, "undo brings the picture back");

    // Does not return: it leaves through _exit with 0 or 1 according to the failed checks, so the
    // destructor of `test` does not run.
    EndScreenTest(dpy);
}
