// A gradient edited from the Styles dialog and filled, in the real program on
// an X display with a fresh profile, used as a user does: File > Open from
// the menu bar opens a flat picture; the Fill tool is picked on the Draw bar
// first (each tool keeps its own fill styles); a click on the colour bar's
// foreground style opens "Styles", where the kind picker's drop-down gives a
// linear gradient and "Edit Gradients..." the gradient editor; a click under
// its colour strip adds a stop, OK there and OK in Styles. A click on the
// picture must then show the picture filled with the frame's edited gradient
// (the image core's fill of that gradient over the whole picture) and not
// with the gradient as it was; Ctrl+Z gives the window back as it was first
// grabbed. Exit code 0 when every check passes; with QV_SCREEN_SHOTS naming a
// folder, the shots of a failed run are kept there.
//
//   qv_styles_gradient_screen_test <work folder>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "common/ui/ImageListWnd.h"
#include "common/ui/StyleCombo.h"
#include "common/ui/StylePreviewCombo.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "formats/ImageFormat.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "paint/ui/GradientBarCtrl.h"
#include "paint/ui/GradientEditorDlg.h"
#include "paint/ui/StylesDlg.h"
#include "paint/ui/tests/GradientBarSpots.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/GradientEditorIds.h"
#include "resources/ids/StylesControls.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 360, kHeight = 240;
constexpr COLORREF kFlat = RGB(90, 140, 60);

// The kind picked from the picker's drop-down with clicks: one on the
// closed picker, one on the kind's cell.
bool PickKind(::Display* dpy, C_StyleCombo* picker, int kind) {
    const std::vector<int>& kinds = picker->GetKinds();
    int index = -1;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kind)
            index = static_cast<int>(i);
    if (index < 0)
        return false;
    ClickWidget(dpy, picker, QPoint(5, 5));
    C_ImageListWnd* popup = picker->GetDropDown();
    if (!popup || !WaitShown(popup))
        return false;
    const int row = index / popup->GetColumns() - popup->GetTopRow();
    const int column = index % popup->GetColumns();
    if (row < 0 || row >= popup->GetRows())
        return false;
    ClickWidget(dpy, popup,
                QPoint(column * popup->GetCellWidth() + popup->GetCellWidth() / 2,
                       row * popup->GetCellHeight() + popup->GetCellHeight() / 2));
    return !popup->isVisible() && picker->GetCurSel() == index;
}

// The picture filled whole with the frame's foreground style, its colours
// and the gradient as given, as the Fill tool paints a region: the image
// core's fill over a full mask.
bool ExpectedFill(CMainFrame* frame, const C_Image& picture, C_GradientStops* colorStops,
                  C_GradientStops* opacityStops, C_Image& filled) {
    int width = 0, height = 0;
    picture.GetSize(width, height);
    C_Image match, written;
    if (!filled.Copy(&picture) || !match.CreateGrey(width, height) || !written.CreateGrey(width, height))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *match.GetPixelAddress(x, y) = 255;
    written.ClearBits();
    COLORREF fore = 0, back = 0;
    frame->GetCurrentColors(fore, back);
    filled.SetForegroundColor(fore);
    filled.SetBackgroundColor(back);
    C_FillStyle style;
    frame->GetGlobalFillStyle(style, true);
    return filled.PaintFillStyle(0, 255, &match, frame->GetTextureImage(true), nullptr, nullptr, 255, style,
                                 colorStops, opacityStops, false, nullptr, nullptr, 0, nullptr, 0, 0,
                                 &written, nullptr, 0, 0, 0) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    const auto write = [](const std::string& path) {
        return WritePicture(path, kWidth, kHeight, FORMAT_PNG, [](C_Image& picture) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    BYTE* p = picture.GetPixelAddress(x, y);
                    p[0] = GetBValue(kFlat);
                    p[1] = GetGValue(kFlat);
                    p[2] = GetRValue(kFlat);
                }
        });
    };
    if (const int status = test.Open("flat picture.png", write, PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    Check(view->GetZoomScale() == 1.0, "the picture shows at 100 %");
    C_Image picture;
    picture.Copy(&layer);
    const Shot first = GrabView(dpy, view);

    // ---- The Fill tool, whose styles Styles then edits ----
    // Each tool keeps its own fill styles: the tool comes first.
    Check(ClickDrawTool(dpy, frame, kToolFill), "the Fill button shows");
    Pump(400);

    // ---- Styles from the colour bar, a linear gradient, the gradient editor ----
    ColorBar* bar = frame->GetColorBar();
    QWidget* styleButton = bar ? bar->GetItem(IDC_COLORBAR_FOREGROUND_STYLE) : nullptr;
    Check(styleButton && styleButton->isVisible(), "the colour bar shows its foreground style");
    if (!styleButton)
        EndScreenTest(dpy);
    int gradient = -1;
    C_GradientStops before;  // the gradient's colour stops as the editor opened on it
    int stopsInEditor = -1, stopsAdded = -1, stopsInPreview = -1;
    bool stylesOpened = false, editorOpened = false, linear = false, editorClosed = false;
    OnModalOf<C_StylesDlg>([&](C_StylesDlg* styles) {
        stylesOpened = true;
        auto* picker = dynamic_cast<C_StyleCombo*>(styles->GetDlgItem(IDC_STYLES_KIND));
        linear = picker && PickKind(dpy, picker, kFillLinearGradient) &&
                 styles->GetWorkingStyle(0).kind == kFillLinearGradient;
        gradient = styles->GetWorkingStyle(0).gradientIndex;
        int count = 0, index = 0;
        const C_GradientModel* records = frame->GetGradients(true, count, index);
        if (records && gradient >= 0 && gradient < count)
            before.Copy(records[gradient].colorStops);
        OnModalOf<C_GradientEditorDlg>([&](C_GradientEditorDlg* editor) {
            editorOpened = true;
            auto* colors = editor->GetDlgItem<C_GradientBarCtrl>(IDC_GRADIENT_COLOR_BAR);
            if (colors) {
                stopsInEditor = colors->GetStopCount();
                // Under the strip: a stop of the foreground colour.
                ClickWidget(dpy, colors, gradienttest::FreeSpotUnderStrip(*colors));
                stopsAdded = colors->GetStopCount();
            }
            editorClosed = ClickControl(dpy, editor, IDC_OK);
        });
        if (linear)
            ClickControl(dpy, styles, IDC_STYLES_EDIT_LIST);
        auto* preview = dynamic_cast<C_StylePreviewCombo*>(styles->GetDlgItem(IDC_STYLES_PREVIEW));
        C_GradientStops shown, shownOpacity;
        if (preview && preview->GetGradients(shown, shownOpacity))
            stopsInPreview = shown.count;
        if (!ClickControl(dpy, styles, IDC_OK))
            styles->close();
    });
    ClickWidget(dpy, styleButton, QPoint(4, 4));
    Pump(600);
    Check(stylesOpened, "a click on the foreground style opens \"Styles\"");
    Check(linear, "the kind picker's drop-down gives the linear gradient");
    Check(editorOpened && editorClosed,
          "\"Edit Gradients...\" opens the gradient editor, and its OK closes it");
    Check(stopsInEditor == before.count && stopsInEditor >= 2,
          "the editor shows the style's gradient (" + std::to_string(stopsInEditor) + " stops)");
    Check(stopsAdded == stopsInEditor + 1, "a click under the colour strip adds a stop");
    int count = 0, index = 0;
    const C_GradientModel* records = frame->GetGradients(true, count, index);
    C_FillStyle style;
    frame->GetGlobalFillStyle(style, true);
    Check(style.kind == kFillLinearGradient && style.gradientIndex == gradient,
          "OK in Styles keeps the linear gradient and its gradient");
    const bool edited = records && gradient >= 0 && gradient < count &&
                        records[gradient].colorStops.count == before.count + 1;
    Check(edited, "the frame's gradient holds the added stop");
    Check(stopsInPreview == before.count + 1, "the Styles preview showed the edited gradient");
    if (!edited)
        EndScreenTest(dpy);

    // ---- A click with the Fill tool ----
    C_GradientStops* colorStops = nullptr;
    C_GradientStops* opacityStops = nullptr;
    frame->GetCurrentGradient(true, &colorStops, &opacityStops);
    C_Image expected, unedited;
    Check(colorStops && ExpectedFill(frame, picture, colorStops, opacityStops, expected) &&
              ExpectedFill(frame, picture, &before, opacityStops, unedited),
          "the expected fills are made");
    const int stepsBefore = image.GetUndoManager().GetPosition();
    const QPoint centre = ClientOf(view, POINT{kWidth / 2, kHeight / 2});
    SendPointer(dpy, view, centre, ButtonPress);
    SendPointer(dpy, view, centre, ButtonRelease);
    Pump(1000);
    Check(image.GetUndoManager().GetPosition() == stepsBefore + 1, "the fill is one undo step");
    const Shot filled = GrabView(dpy, view);
    const int differ = DifferShown(filled, view, expected);
    Check(differ == 0, "the window shows the picture filled with the edited gradient (" +
                           std::to_string(differ) + " pixels differ)");
    const int fromUnedited = DifferShown(filled, view, unedited);
    Check(fromUnedited > 1000, "and not with the gradient as it was (" + std::to_string(fromUnedited) +
                                   " pixels differ from that)");

    // ---- Ctrl+Z ----
    SendKeyTo(dpy, frame->window(), XK_z, ControlMask);
    Pump(800);
    const Shot undone = GrabView(dpy, view);
    Check(CountDiffering(undone, first) == 0, "Ctrl+Z gives back the window as first grabbed");
    Check(ImageBits(layer) == ImageBits(picture), "Ctrl+Z gives back the layer byte for byte");
    if (g_failures) {
        KeepShot(first, "styles-gradient-first");
        KeepShot(filled, "styles-gradient-filled");
        KeepShot(undone, "styles-gradient-undone");
    }
    EndScreenTest(dpy);
}
