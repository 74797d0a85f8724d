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
#include "app/ToolOptions.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

namespace fs = std::filesystem;

unsigned RgbOf(COLORREF color) {
    return (unsigned(GetRValue(color)) << 16) | (unsigned(GetGValue(color)) << 8) | GetBValue(color);
}

std::string Hex(unsigned rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

// The run of pixels in the layer's column x, through row y, that differ from
// the same column before.
int ChangedRun(const C_Image& layer, const C_Image& before, int x, int y) {
    int height = 0, width = 0;
    layer.GetSize(width, height);
    const auto changed = [&](int row) { return RgbAt(layer, x, row) != RgbAt(before, x, row); };
    if (!changed(y))
        return 0;
    int top = y, bottom = y;
    while (top > 0 && changed(top - 1))
        --top;
    while (bottom + 1 < height && changed(bottom + 1))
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

// Shots of the view 150 ms apart, for up to two periods of the marching
// ants' timer: the pixels that differ between the first two that differ.
int MarqueeMoves(::Display* dpy, CKZRView* view, Shot& first, Shot& second) {
    const RECT client = view->GetClientRect();
    const QPoint at = view->mapToGlobal(QPoint(0, 0));
    const auto grab = [&] {
        XSync(dpy, False);
        return GrabRect(dpy, at.x(), at.y(), client.right - client.left, client.bottom - client.top);
    };
    first = grab();
    for (int shot = 0; shot < 12; ++shot) {
        Pump(150);
        second = grab();
        const int differ = CountDiffering(first, second);
        if (differ != 0)
            return differ;
        first = second;
    }
    return 0;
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
    QWidget* field = bar ? bar->GetItem(IDC_COLORBAR_FIELD) : nullptr;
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
    C_Image layerUntouched;
    layerUntouched.Copy(&layer);
    const Shot windowUntouched = GrabView(dpy, view);
    Check(ClickDrawTool(dpy, frame, kToolPaintBrush), "the Paint Brush button shows");
    C_BrushDefinition* brush = frame->GetCurrentBrush();
    Check(frame->GetCurrentTool() == kToolPaintBrush && brush, "Paint Brush is the tool, with a brush");
    const int tip = brush ? brush->GetFullTipSize() : 0;
    const POINT strokeFrom = at(10, 20), strokeTo = at(60, 20), strokeMid = at(35, 20);
    DragOnView(dpy, view, strokeFrom, POINT{strokeTo.x, strokeFrom.y});
    const int across = ChangedRun(layer, layerUntouched, strokeMid.x, strokeFrom.y);
    Check(RgbAt(layer, strokeMid.x, strokeFrom.y) == chosen, "the stroke's middle has the picked colour");
    Check(std::abs(across - tip) <= 2, "the stroke leaves a trace as wide as the brush (" +
                                           std::to_string(across) + " pixels across, brush " +
                                           std::to_string(tip) + ")");
    const Shot windowPainted = GrabView(dpy, view);
    const QPoint onTrace = ClientOf(view, POINT{strokeMid.x, strokeFrom.y});
    Check(windowPainted.width > onTrace.x() && windowPainted.At(onTrace.x(), onTrace.y()) == chosen,
          "the image window shows the trace in the colour");
    SendKeyTo(dpy, top, XK_z, ControlMask);
    Check(ImageBits(layer) == untouched, "Ctrl+Z removes the stroke byte for byte");
    Check(CountDiffering(GrabView(dpy, view), windowUntouched) == 0, "Ctrl+Z restores the window");

    // A line and a rectangle in the colour.
    Check(ClickDrawTool(dpy, frame, kToolLine), "the Line button shows");
    const POINT lineFrom = at(10, 40), lineTo = at(60, 40);
    DragOnView(dpy, view, lineFrom, POINT{lineTo.x, lineFrom.y});
    const int lineInner = lineTo.x - lineFrom.x - 20;
    const int onLine = CountInRow(layer, lineFrom.y, lineFrom.x + 10, lineTo.x - 10, chosen);
    Check(onLine >= lineInner - 2, "the Line tool draws in the colour (" + std::to_string(onLine) + " of " +
                                       std::to_string(lineInner + 1) + ")");
    Check(ClickDrawTool(dpy, frame, kToolShape), "the Shape button shows");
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

    // Select None (Shift+N), then a rectangle selection: its outline shows and moves.
    SendKeyTo(dpy, top, XK_N, ShiftMask);
    Check(image.GetSelectionState() == 0, "Shift+N selects nothing");
    Check(ClickDrawTool(dpy, frame, kToolShapeSelection), "the Shape Selection button shows");
    const POINT selectFrom = at(20, 55), selectTo = at(60, 90);
    const RECT chosenRect{selectFrom.x, selectFrom.y, selectTo.x, selectTo.y};
    DragOnView(dpy, view, POINT{chosenRect.left, chosenRect.top}, POINT{chosenRect.right, chosenRect.bottom});
    CRect bounds;
    Check(image.GetSelectionState() == 1 && image.GetSelectionMask().GetMaskBounds(bounds),
          "the drag selects a rectangle");
    const POINT selectedAt = image.GetSelectionOffset();
    const auto near = [](LONG a, LONG b) { return std::abs(a - b) <= 2; };
    Check(near(selectedAt.x + bounds.left, chosenRect.left) &&
              near(selectedAt.y + bounds.top, chosenRect.top) &&
              near(selectedAt.x + bounds.right, chosenRect.right) &&
              near(selectedAt.y + bounds.bottom, chosenRect.bottom),
          "the selection lies where the drag went");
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
    PickMenu(dpy, frame, {"&File"}, ID_FILE_SAVE_AS);
    for (int i = 0; i < 50 && !fs::exists(savedAs); ++i)
        Pump(100);
    // The PNG options (or any question) are taken as offered.
    for (int i = 0; i < 3 && QApplication::activeModalWidget(); ++i)
        SendKeyTo(dpy, QApplication::activeModalWidget(), XK_Return, 0);
    Pump(500);
    Check(fs::exists(savedAs), "File > Save As writes the PNG");
    const std::vector<BYTE> asSaved = ImageBits(layer);
    C_LayeredImage reopened;
    const int reopenedResult = reopened.OpenPlain(savedAs);
    Check(reopenedResult == FMT_OK && reopened.GetActiveLayerImage() &&
              ImageBits(*reopened.GetActiveLayerImage()) == asSaved,
          "the PNG saved as reopens to the same pixels (" + std::to_string(reopenedResult) + ")");

    Check(ClickDrawTool(dpy, frame, kToolPaintBrush), "the Paint Brush button shows again");
    DragOnView(dpy, view, at(25, 70), at(55, 75));
    const std::vector<BYTE> beforeSave = ImageBits(layer);
    Check(beforeSave != asSaved, "the second stroke paints");
    std::error_code error;
    const auto writtenAt = fs::last_write_time(savedAs, error);
    SendKeyTo(dpy, top, XK_s, ControlMask);
    for (int i = 0; i < 3 && QApplication::activeModalWidget(); ++i)
        SendKeyTo(dpy, QApplication::activeModalWidget(), XK_Return, 0);
    Pump(800);
    Check(fs::last_write_time(savedAs, error) != writtenAt, "Ctrl+S writes the file again");
    C_LayeredImage saved;
    Check(saved.OpenPlain(savedAs) == FMT_OK && saved.GetActiveLayerImage() &&
              ImageBits(*saved.GetActiveLayerImage()) == beforeSave,
          "the file saved with Ctrl+S reopens to the same pixels");

    // Crop to Selection: the layer keeps the selected pixels and the window
    // shows exactly them where they are opaque. The selection's anti-aliased
    // rim, partly transparent after the crop, is left out.
    const int cropWidth = bounds.Width(), cropHeight = bounds.Height();
    const POINT maskAt = image.GetSelectionOffset();
    std::vector<unsigned> cropExpected;
    for (int y = 1; y < cropHeight - 1; ++y)
        for (int x = 1; x < cropWidth - 1; ++x)
            cropExpected.push_back(RgbAt(layer, maskAt.x + bounds.left + x, maskAt.y + bounds.top + y));
    PickMenu(dpy, frame, {"&Image"}, ID_IMAGE_CROP);
    Pump(1500);
    const C_Image& cropped = *image.GetActiveLayer()->GetImage();
    int cw = 0, ch = 0;
    cropped.GetSize(cw, ch);
    std::vector<unsigned> cropKept;
    for (int y = 1; y < ch - 1; ++y)
        for (int x = 1; x < cw - 1; ++x)
            cropKept.push_back(RgbAt(cropped, x, y));
    Check(cw == cropWidth && ch == cropHeight && cropKept == cropExpected,
          "Image > Crop leaves the selected pixels (" + std::to_string(cw) + " x " + std::to_string(ch) +
              " of " + std::to_string(cropWidth) + " x " + std::to_string(cropHeight) + ")");
    // The outline is hidden (View > Selection Marquee, Ctrl+Shift+M) so that
    // every pixel under it can be compared.
    SendKeyTo(dpy, top, XK_M, ControlMask | ShiftMask);
    const Shot croppedShot = GrabView(dpy, view);
    const C_Image* alpha = image.GetActiveLayer()->GetAlphaImage();
    if (alpha && !alpha->IsValid())
        alpha = nullptr;
    int differ = 0, seen = 0;
    for (int y = 0; y < croppedShot.height; ++y)
        for (int x = 0; x < croppedShot.width; ++x) {
            POINT at{x, y};
            view->ClientToLayerPoint(at);
            if (at.x >= 0 && at.y >= 0 && at.x < cw && at.y < ch &&
                (!alpha || *alpha->GetPixelAddress(at.x, at.y) == 255)) {
                ++seen;
                differ += croppedShot.At(x, y) != RgbAt(cropped, at.x, at.y);
            }
        }
    Check(seen >= (cw - 4) * (ch - 4) / 2 && differ == 0, "the window shows exactly the crop (" +
                                                              std::to_string(differ) + " of " +
                                                              std::to_string(seen) + " pixels differ)");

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
    PickMenu(dpy, frame, {"&File"}, ID_FILE_OPEN);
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
