// The Text tool in the real program on an X display, used as a user does:
// the Text button clicked on the Draw bar, a click into the open picture,
// "Hello" typed into "Add Text" with "Object" chosen, then OK; a double
// click on the text with the Object Selector, opacity 50 and OK in its
// properties; Edit > Undo twice from the menu bar. Checks that the window
// previews the text while the dialog is open, that OK leaves one text object
// at the click which the window shows as the composite of layer and object,
// that the half transparent text shows as the new composite, and that each
// Undo gives the window back as it was. Exit code 0 when every check passes.
//
//   qv_text_screen_test <work folder>

#include <QPoint>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "objects/TextObject.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/ObjectsControls.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/TextDialogsIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr POINT kClick{60, 50};

int ObjectCount(C_LayeredImage& image) {
    return image.GetActiveLayer()->GetCount();
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    const auto write = [](const std::string& path) {
        return WritePicture(path, kWidth, kHeight, FORMAT_PNG);
    };
    if (const int status = test.Open("text picture.png", write, PictureOpen::kCommandLine))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    const LayerBefore before(dpy, view);

    Check(ClickDrawTool(dpy, frame, kToolText), "the Text button shows");
    Pump(400);
    Check(frame->GetCurrentTool() == kToolText, "its click makes the Text tool current");

    bool dialogShown = false;
    int previewed = 0;
    OnModal([&](QWidget* dialog) {
        dialogShown = true;
        Check(ClickControl(dpy, dialog, IDC_ADD_TEXT_AS_OBJECT), "\"Add Text\" shows \"Object\"");
        Check(ClickControl(dpy, dialog, IDC_ADD_TEXT_TEXT), "\"Add Text\" shows its text box");
        TypeText(dpy, dialog, "Hello");
        Pump(600);
        previewed = CountDiffering(before.window, GrabView(dpy, view));
        Check(ClickControl(dpy, dialog, IDOK), "\"Add Text\" shows OK");
    });
    ClickWidget(dpy, view, ClientOf(view, kClick));
    Pump(1000);
    Check(dialogShown, "a click of the Text tool opens \"Add Text\"");
    Check(previewed > 30, "the window previews the typed text (" + std::to_string(previewed) + " pixels)");

    Check(ObjectCount(image) == 1, "OK adds one object to the layer");
    if (ObjectCount(image) != 1)
        EndScreenTest(dpy);
    auto* text = dynamic_cast<C_TextObject*>(image.GetActiveLayer()->GetAt(0));
    Check(text && text->GetText() == "Hello", "the object is the text \"Hello\"");
    const RECT bounds = text ? text->GetBounds() : RECT{0, 0, 0, 0};
    Check(bounds.left >= kClick.x - 2 && bounds.left < kClick.x + 8 && bounds.top >= kClick.y - 2 &&
              bounds.top < kClick.y + 12,
          "the text stands at the click");
    Check(ImageBits(*before.layer) == before.bits, "the layer's pixels stay as they were");
    // Without the selection frame the window is the composite.
    PickMenu(dpy, frame, {"&Object"}, ID_OBJECT_SELECT_NONE);
    Pump(600);
    C_Image composite;
    Check(image.ComposeView(composite, TRUE, nullptr, 1, FALSE, FALSE, TRUE) != FALSE, "the image composes");
    const Shot placed = GrabView(dpy, view);
    const int differ = DifferFromWindow(placed, view, composite);
    Check(differ == 0,
          "the window shows the layer with the text object (" + std::to_string(differ) + " pixels differ)");
    Check(CountDiffering(before.window, placed) > 30, "the window changed");

    // A double click with the Object Selector opens its properties; opacity
    // 50 and OK make it half transparent as one undo step.
    Check(ClickDrawTool(dpy, frame, kToolObjectSelector), "the Object Selector button shows");
    Pump(400);
    std::string caption;
    OnModal([&](QWidget* sheet) {
        caption = sheet->windowTitle().toStdString();
        auto* opacity = sheet->findChild<QWidget*>(QString::number(IDC_OBJGEN_OPACITY));
        Check(opacity && opacity->isVisible(), "the sheet shows the object's opacity");
        if (opacity) {
            ClickWidget(dpy, opacity, opacity->rect().center());
            SendKeyTo(dpy, sheet, XK_a, ControlMask);
            TypeText(dpy, sheet, "50");
        }
        Check(ClickControl(dpy, sheet, IDOK), "the sheet shows OK");
    });
    const QPoint onText =
        ClientOf(view, POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
    ClickWidget(dpy, view, onText);
    ClickWidget(dpy, view, onText);
    Pump(1000);
    Check(caption == "Single Object Properties",
          "a double click opens \"Single Object Properties\" (" + caption + ")");
    PickMenu(dpy, frame, {"&Object"}, ID_OBJECT_SELECT_NONE);
    Pump(600);
    C_Image halfComposite;
    Check(image.ComposeView(halfComposite, TRUE, nullptr, 1, FALSE, FALSE, TRUE) != FALSE,
          "the image composes");
    const Shot half = GrabView(dpy, view);
    const int halfDiffer = DifferFromWindow(half, view, halfComposite);
    Check(halfDiffer == 0,
          "the window shows the half transparent text (" + std::to_string(halfDiffer) + " pixels differ)");
    Check(CountDiffering(placed, half) > 30, "opacity 50 changes the window");
    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    const Shot opaqueAgain = GrabView(dpy, view);
    Check(CountDiffering(placed, opaqueAgain) == 0, "Edit > Undo gives the opaque text back");

    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    Check(ObjectCount(image) == 0, "Edit > Undo takes the text object away");
    const Shot undone = GrabView(dpy, view);
    Check(CountDiffering(before.window, undone) == 0, "Edit > Undo gives the window back");
    if (g_failures) {
        KeepShot(before.window, "text-window-before");
        KeepShot(placed, "text-window-placed");
        KeepShot(half, "text-window-half");
        KeepShot(undone, "text-window-undone");
    }
    EndScreenTest(dpy);
}
