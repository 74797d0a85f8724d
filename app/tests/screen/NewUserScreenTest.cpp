// The editor as a new user finds it: the real main window in this process on
// an X display with a fresh profile, used only through X clicks and keys.
// File > Open of a camera JPEG, a colour picked in the Colors bar, a Paint
// Brush stroke in it and Ctrl+Z, a line and a rectangle, Select All and a
// rectangle selection with their moving outline, Save As and Ctrl+S, a text
// file renamed .png, and Crop to Selection. Exit code 0 when every check
// passes; with QV_SCREEN_SHOTS naming a folder, the shots of a failed run are
// kept there.
//
//   qv_new_user_screen_test <work folder>   (the camera JPEG is "camera.jpg" there)

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPoint>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColorField = 827;
constexpr int kPaintBrush = 308;
constexpr int kLine = 312;
constexpr int kShape = 313;
constexpr int kShapeSelection = 305;
constexpr UINT kCmdSaveAs = 57604;
constexpr UINT kCmdCrop = 710;

QPoint ClientOf(CKZRView* view, POINT layer) {
    view->LayerToClientPoint(layer);
    return QPoint(layer.x, layer.y);
}

void DragOnView(::Display* dpy, CKZRView* view, POINT from, POINT to) {
    DragWidget(dpy, view, ClientOf(view, from), ClientOf(view, to));
}

unsigned RgbOf(COLORREF color) {
    return (unsigned(GetRValue(color)) << 16) | (unsigned(GetGValue(color)) << 8) | GetBValue(color);
}

std::string Hex(unsigned rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

// The run of pixels of the colour in the layer's column x, through row y.
int RunThrough(const C_Image& layer, int x, int y, unsigned rgb) {
    int height = 0, width = 0;
    layer.GetSize(width, height);
    if (RgbAt(layer, x, y) != rgb)
        return 0;
    int top = y, bottom = y;
    while (top > 0 && RgbAt(layer, x, top - 1) == rgb)
        --top;
    while (bottom + 1 < height && RgbAt(layer, x, bottom + 1) == rgb)
        ++bottom;
    return bottom - top + 1;
}

// Pixels of the layer's row segment that have the colour.
int CountInRow(const C_Image& layer, int y, int from, int to, unsigned rgb) {
    int count = 0;
    for (int x = from; x <= to; ++x)
        count += RgbAt(layer, x, y) == rgb;
    return count;
}

// Two shots of the view 150 ms apart differ where the marquee runs: the
// number of differing pixels.
int MarqueeMoves(::Display* dpy, CKZRView* view, Shot& first, Shot& second) {
    first = GrabView(dpy, view);
    XSync(dpy, False);
    Pump(150);
    XSync(dpy, False);
    const QPoint at = view->mapToGlobal(QPoint(0, 0));
    second = GrabRect(dpy, at.x(), at.y(), first.width, first.height);
    return CountDiffering(first, second);
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    const auto camera = [](const std::string& path) {
        if (fs::exists(path))
            return true;
        std::fprintf(stderr, "FAILED: no camera picture at %s\n", path.c_str());
        return false;
    };
    if (const int status = test.Open("camera.jpg", camera, PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    QWidget* top = frame->window();
    C_LayeredImage& image = *view->GetLayeredImage();
    C_Image& layer = *image.GetActiveLayer()->GetImage();
    int width = 0, height = 0;
    layer.GetSize(width, height);
    Check(width == 1200 && height == 900, "the camera picture opens at its size");
    // Where the user draws: points of the part of the picture the window shows.
    const RECT client = view->GetClientRect();
    POINT visibleFrom{client.left, client.top}, visibleTo{client.right - 1, client.bottom - 1};
    view->ClientToLayerPoint(visibleFrom);
    view->ClientToLayerPoint(visibleTo);
    visibleFrom.x = std::max<LONG>(visibleFrom.x, 0);
    visibleFrom.y = std::max<LONG>(visibleFrom.y, 0);
    visibleTo.x = std::min<LONG>(visibleTo.x, width - 1);
    visibleTo.y = std::min<LONG>(visibleTo.y, height - 1);
    const auto at = [&](int percentX, int percentY) {
        return POINT{visibleFrom.x + (visibleTo.x - visibleFrom.x) * percentX / 100,
                     visibleFrom.y + (visibleTo.y - visibleFrom.y) * percentY / 100};
    };
    Check(visibleTo.x - visibleFrom.x >= 400 && visibleTo.y - visibleFrom.y >= 300,
          "the image window shows a good part of the picture");

    // A colour picked in the Colors bar's field: the colour shown under the pointer.
    ColorBar* bar = frame->GetColorBar();
    QWidget* field = bar ? bar->GetItem(kColorField) : nullptr;
    Check(field && field->isVisible(), "the Colors bar shows its colour field");
    if (!field)
        EndScreenTest(dpy);
    const QPoint pickAt(field->width() / 5, field->height() / 3);
    const Shot fieldShot = GrabWidget(dpy, field, pickAt.x(), pickAt.y(), 1, 1);
    ClickWidget(dpy, field, pickAt);
    const unsigned chosen = RgbOf(frame->GetForegroundColor());
    Check(!fieldShot.pixels.empty() && chosen == fieldShot.pixels[0],
          "a click in the Colors bar picks the colour under the pointer (" + Hex(chosen) + ")");
    Check(chosen != 0xFFFFFF, "the picked colour is not the default white");

    // A Paint Brush stroke in it, as wide as the brush; Ctrl+Z takes it away.
    const std::vector<BYTE> untouched = ImageBits(layer);
    const Shot windowUntouched = GrabView(dpy, view);
    Check(ClickDrawTool(dpy, frame, kPaintBrush), "the Paint Brush button shows");
    C_BrushDefinition* brush = frame->GetCurrentBrush();
    Check(frame->GetCurrentTool() == kPaintBrush && brush, "Paint Brush is the tool, with a brush");
    const int tip = brush ? brush->GetFullTipSize() : 0;
    const POINT strokeFrom = at(10, 20), strokeTo = at(60, 20), strokeMid = at(35, 20);
    DragOnView(dpy, view, strokeFrom, POINT{strokeTo.x, strokeFrom.y});
    const int across = RunThrough(layer, strokeMid.x, strokeFrom.y, chosen);
    Check(across > 0 && std::abs(across - tip) <= std::max(2, tip / 4),
          "the stroke leaves a trace of the colour as wide as the brush (" + std::to_string(across) +
              " pixels across, brush " + std::to_string(tip) + ")");
    const Shot windowPainted = GrabView(dpy, view);
    const QPoint onTrace = ClientOf(view, POINT{strokeMid.x, strokeFrom.y});
    Check(windowPainted.width > onTrace.x() && windowPainted.At(onTrace.x(), onTrace.y()) == chosen,
          "the image window shows the trace in the colour");
    SendKeyTo(dpy, top, XK_z, ControlMask);
    Check(ImageBits(layer) == untouched, "Ctrl+Z removes the stroke byte for byte");
    Check(CountDiffering(GrabView(dpy, view), windowUntouched) == 0, "Ctrl+Z restores the window");

    // A line and a rectangle in the colour.
    Check(ClickDrawTool(dpy, frame, kLine), "the Line button shows");
    const POINT lineFrom = at(10, 40), lineTo = at(60, 40);
    DragOnView(dpy, view, lineFrom, POINT{lineTo.x, lineFrom.y});
    const int lineInner = lineTo.x - lineFrom.x - 20;
    const int onLine = CountInRow(layer, lineFrom.y, lineFrom.x + 10, lineTo.x - 10, chosen);
    Check(onLine >= lineInner - 2, "the Line tool draws in the colour (" + std::to_string(onLine) + " of " +
                                       std::to_string(lineInner + 1) + ")");
    Check(ClickDrawTool(dpy, frame, kShape), "the Shape button shows");
    const POINT shapeFrom = at(70, 10), shapeTo = at(95, 50);
    DragOnView(dpy, view, shapeFrom, shapeTo);
    const auto edgeAt = [&](int y) {
        int most = 0;
        for (int dy = -2; dy <= 2; ++dy)
            most = std::max(most, CountInRow(layer, y + dy, shapeFrom.x + 10, shapeTo.x - 10, chosen));
        return most;
    };
    const int edgeInner = shapeTo.x - shapeFrom.x - 20;
    const int topEdge = edgeAt(shapeFrom.y), bottomEdge = edgeAt(shapeTo.y);
    Check(topEdge >= edgeInner - 2 && bottomEdge >= edgeInner - 2,
          "the Shape tool draws a rectangle in the colour (top " + std::to_string(topEdge) + ", bottom " +
              std::to_string(bottomEdge) + ")");

    // Select All (Shift+L): an outline that moves.
    SendKeyTo(dpy, top, XK_L, ShiftMask);
    Check(image.GetSelectionState() == 1, "Shift+L selects the whole layer");
    Shot marqueeA, marqueeB;
    Pump(400);
    const int allMoved = MarqueeMoves(dpy, view, marqueeA, marqueeB);
    Check(allMoved > 20, "the whole layer's outline moves between two shots 150 ms apart (" +
                             std::to_string(allMoved) + " pixels)");

    // A rectangle selection: its outline shows and moves.
    Check(ClickDrawTool(dpy, frame, kShapeSelection), "the Shape Selection button shows");
    const POINT selectFrom = at(20, 55), selectTo = at(60, 90);
    const RECT chosenRect{selectFrom.x, selectFrom.y, selectTo.x, selectTo.y};
    DragOnView(dpy, view, POINT{chosenRect.left, chosenRect.top}, POINT{chosenRect.right, chosenRect.bottom});
    CRect bounds;
    Check(image.GetSelectionState() == 1 && image.GetSelectionMask().GetMaskBounds(bounds),
          "the drag selects a rectangle");
    Shot rectA, rectB;
    const int rectMoved = MarqueeMoves(dpy, view, rectA, rectB);
    Check(rectMoved > 20, "the rectangle's outline moves between two shots 150 ms apart (" +
                              std::to_string(rectMoved) + " pixels)");
    const QPoint edge = ClientOf(view, POINT{(chosenRect.left + chosenRect.right) / 2, chosenRect.top});
    const QPoint inside =
        ClientOf(view, POINT{(chosenRect.left + chosenRect.right) / 2, chosenRect.top + 40});
    Check(rectA.At(edge.x(), edge.y()) !=
                  RgbAt(layer, (chosenRect.left + chosenRect.right) / 2, chosenRect.top) ||
              rectB.At(edge.x(), edge.y()) !=
                  RgbAt(layer, (chosenRect.left + chosenRect.right) / 2, chosenRect.top),
          "the outline lies on the rectangle's edge");
    Check(rectA.At(inside.x(), inside.y()) == rectB.At(inside.x(), inside.y()), "inside it nothing moves");

    // Save As a PNG, then Ctrl+S after one more stroke: both reopen to the
    // pixels the window held.
    const std::string savedAs = test.Folder() + "/saved.png";
    OnModal([dpy, savedAs](QWidget* dialog) {
        TypeText(dpy, dialog, savedAs);
        for (int i = 0; i < 3 && dialog->isVisible(); ++i)
            SendKeyTo(dpy, dialog, XK_Return, 0);
    });
    PickMenu(dpy, frame, {"&File"}, kCmdSaveAs);
    for (int i = 0; i < 50 && !fs::exists(savedAs); ++i)
        Pump(100);
    // The PNG options (or any question) are taken as offered.
    for (int i = 0; i < 3 && QApplication::activeModalWidget(); ++i)
        SendKeyTo(dpy, QApplication::activeModalWidget(), XK_Return, 0);
    Pump(500);
    Check(fs::exists(savedAs), "File > Save As writes the PNG");
    const std::vector<BYTE> asSaved = ImageBits(layer);
    C_LayeredImage reopened;
    Check(reopened.OpenPlain(savedAs) == 0 && reopened.GetActiveLayerImage() &&
              ImageBits(*reopened.GetActiveLayerImage()) == asSaved,
          "the PNG saved as reopens to the same pixels");

    Check(ClickDrawTool(dpy, frame, kPaintBrush), "the Paint Brush button shows again");
    DragOnView(dpy, view, at(10, 70), at(60, 75));
    const std::vector<BYTE> beforeSave = ImageBits(layer);
    Check(beforeSave != asSaved, "the second stroke paints");
    const auto writtenAt = fs::last_write_time(savedAs);
    SendKeyTo(dpy, top, XK_s, ControlMask);
    for (int i = 0; i < 3 && QApplication::activeModalWidget(); ++i)
        SendKeyTo(dpy, QApplication::activeModalWidget(), XK_Return, 0);
    Pump(800);
    Check(fs::last_write_time(savedAs) != writtenAt, "Ctrl+S writes the file again");
    C_LayeredImage saved;
    Check(saved.OpenPlain(savedAs) == 0 && saved.GetActiveLayerImage() &&
              ImageBits(*saved.GetActiveLayerImage()) == beforeSave,
          "the file saved with Ctrl+S reopens to the same pixels");

    // Crop to Selection: the window shows exactly the crop.
    C_Image cropExpected;
    Check(cropExpected.Create(bounds.Width(), bounds.Height(), true, nullptr, 0), "the crop can be made");
    for (int y = 0; y < bounds.Height(); ++y)
        for (int x = 0; x < bounds.Width(); ++x)
            std::copy_n(layer.GetPixelAddress(bounds.left + x, bounds.top + y), 3,
                        cropExpected.GetPixelAddress(x, y));
    PickMenu(dpy, frame, {"&Image"}, kCmdCrop);
    Pump(1500);
    C_Image& cropped = *image.GetActiveLayer()->GetImage();
    int cw = 0, ch = 0;
    cropped.GetSize(cw, ch);
    Check(
        cw == bounds.Width() && ch == bounds.Height() && ImageBits(cropped) == ImageBits(cropExpected),
        "Image > Crop leaves the selected pixels (" + std::to_string(cw) + " x " + std::to_string(ch) + ")");
    const Shot croppedShot = GrabView(dpy, view);
    int differ = 0, seen = 0;
    for (int y = 0; y < croppedShot.height; ++y)
        for (int x = 0; x < croppedShot.width; ++x) {
            POINT at{x, y};
            view->ClientToLayerPoint(at);
            if (at.x >= 0 && at.y >= 0 && at.x < cw && at.y < ch) {
                ++seen;
                differ += croppedShot.At(x, y) != RgbAt(cropped, at.x, at.y);
            }
        }
    Check(seen >= cw * ch / 2 && differ == 0, "the window shows exactly the crop (" + std::to_string(differ) +
                                                  " of " + std::to_string(seen) + " pixels differ)");

    // A text file renamed .png: a message box says why it does not open.
    const std::string notPicture = test.Folder() + "/notes.png";
    std::ofstream(notPicture) << "These are notes, not a picture.\n";
    std::string said;
    OnModal([dpy, notPicture, &said](QWidget* dialog) {
        TypeText(dpy, dialog, notPicture);
        for (int i = 0; i < 3 && dialog->isVisible(); ++i)
            SendKeyTo(dpy, dialog, XK_Return, 0);
        OnModal([dpy, &said](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box))
                said = message->text().toStdString();
            SendKeyTo(dpy, box, XK_Return, 0);
        });
    });
    PickMenu(dpy, frame, {"&File"}, 57601);
    for (int i = 0; i < 60 && said.empty(); ++i)
        Pump(100);
    Check(!said.empty(), "opening a text file renamed .png shows a message box (\"" + said + "\")");

    if (g_failures) {
        KeepShot(windowUntouched, "new-user-opened");
        KeepShot(windowPainted, "new-user-painted");
        KeepShot(marqueeA, "new-user-all-a");
        KeepShot(marqueeB, "new-user-all-b");
        KeepShot(rectA, "new-user-rect-a");
        KeepShot(rectB, "new-user-rect-b");
        KeepShot(croppedShot, "new-user-cropped");
    }
    EndScreenTest(dpy);
}
