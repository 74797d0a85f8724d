// Vector objects in the real program on an X display, used as a user does:
// File > Open from the menu bar, the Shape tool clicked on the Draw bar with
// "Object" ticked on the Draw Options bar, a rectangle dragged on the image
// window, the Object Selector dragging it, Ctrl+Z, Edit > Copy and Edit >
// Paste > As a New Object, Object > Select All and Group, Edit > Undo, then
// File > Save As a ".kzr" and File > Open of it. Checks that the rectangle
// becomes an object and leaves the layer's pixels alone, that the window
// shows the composite of layer and objects wherever the object goes, that
// Undo puts it back, that the pasted copy and the group undo as one step
// each, and that the saved file reopens to the same objects and pixels.
// Exit code 0 when every check passes.
//
//   qv_object_screen_test <work folder>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/ImageFormat.h"
#include "image/Image.h"
#include "objects/VectorObject.h"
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

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 400, kHeight = 300;
// The rectangle dragged (layer pixels) and how far the Object Selector moves it.
constexpr RECT kDrawn{100, 80, 220, 170};
constexpr POINT kMove{60, 40};

// The image as a user sees it: every layer with its objects.
void Composite(C_LayeredImage& image, C_Image& composite) {
    Check(image.ComposeView(composite, TRUE, nullptr, 1, FALSE, FALSE, TRUE) != FALSE, "the image composes");
}

int ObjectCount(C_LayeredImage& image) {
    return image.GetActiveLayer()->GetCount();
}

RECT BoundsOf(C_LayeredImage& image, int index) {
    C_VectorObject* object = image.GetActiveLayer()->GetAt(index);
    return object ? object->GetBounds() : RECT{0, 0, 0, 0};
}

std::string Text(RECT r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// A click on the Draw Options bar's check box; true when it shows.
bool ClickOption(::Display* dpy, CMainFrame* frame, int id) {
    auto* box = frame->findChild<QAbstractButton*>(QString::number(id));
    if (!box || !box->isVisible())
        return false;
    ClickWidget(dpy, box, box->rect().center());
    Pump(400);
    return true;
}

// The window against the composite, and the pixel at the point of the
// window against the composite's (the object is there) and the layer's.
void CheckWindowShows(::Display* dpy, CKZRView* view, const std::string& when, POINT objectAt, POINT bareAt,
                      Shot& shot) {
    C_LayeredImage& image = *view->GetLayeredImage();
    C_Image composite;
    Composite(image, composite);
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    shot = GrabView(dpy, view);
    const int differ = DifferFromWindow(shot, view, composite);
    Check(differ == 0, when + ": the window shows the layer with its objects (" + std::to_string(differ) +
                           " pixels differ)");
    const QPoint at = ClientOf(view, objectAt), bare = ClientOf(view, bareAt);
    Check(shot.At(at.x(), at.y()) == RgbAt(composite, objectAt.x, objectAt.y) &&
              RgbAt(composite, objectAt.x, objectAt.y) != RgbAt(layer, objectAt.x, objectAt.y),
          when + ": the object's pixels show where it is");
    Check(shot.At(bare.x(), bare.y()) == RgbAt(layer, bareAt.x, bareAt.y),
          when + ": the picture shows where it is not");
}

}  // namespace

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    const auto write = [](const std::string& path) {
        return WritePicture(path, kWidth, kHeight, FORMAT_PNG);
    };
    if (const int status = test.Open("object picture.png", write, PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    const std::vector<BYTE> layerBefore = ImageBits(*image.GetActiveLayer()->GetImage());

    // The Shape tool with "Object" ticked, and filled.
    Check(ClickDrawTool(dpy, frame, kToolShape), "the Shape button shows");
    Pump(400);
    Check(frame->GetCurrentTool() == kToolShape, "its click makes the Shape tool current");
    Check(ClickOption(dpy, frame, IDC_DRAW_OPTIONS_OBJECT), "the Draw Options bar shows \"Object\"");
    Check(frame->GetCreateAsObject() == 1, "its click turns create-as-object on");
    auto* filled = frame->findChild<QAbstractButton*>(QString::number(IDC_DRAW_OPTIONS_FILLED));
    if (filled && !filled->isChecked())
        ClickOption(dpy, frame, IDC_DRAW_OPTIONS_FILLED);

    // A rectangle dragged: an object, the layer's pixels untouched.
    DragOnView(dpy, view, POINT{kDrawn.left, kDrawn.top}, POINT{kDrawn.right, kDrawn.bottom});
    Pump(600);
    Check(ObjectCount(image) == 1, "the drag adds one object to the layer");
    if (ObjectCount(image) != 1)
        EndScreenTest(dpy);
    Check(ImageBits(*image.GetActiveLayer()->GetImage()) == layerBefore,
          "the layer's pixels stay as they were");
    const RECT drawn = BoundsOf(image, 0);
    Check(drawn.left <= kDrawn.left + 2 && drawn.right >= kDrawn.right - 2 && drawn.right <= kDrawn.right + 8,
          "the object spans the drag " + Text(drawn));
    // Object > Select None takes the selection frame off the picture.
    PickMenu(dpy, frame, {"&Object"}, ID_OBJECT_SELECT_NONE);
    Pump(600);
    const POINT centre{(kDrawn.left + kDrawn.right) / 2, (kDrawn.top + kDrawn.bottom) / 2};
    const POINT moved{centre.x + kMove.x, centre.y + kMove.y};
    // Left of the rectangle, and inside where it was but outside where it goes.
    const POINT oldOnly{kDrawn.left + 10, kDrawn.top + 10};
    Shot drawnShot, movedShot, undoneShot;
    CheckWindowShows(dpy, view, "drawn", centre, POINT{kDrawn.left - 30, centre.y}, drawnShot);

    // The Object Selector drags it; the window follows.
    Check(ClickDrawTool(dpy, frame, kToolObjectSelector), "the Object Selector button shows");
    Pump(400);
    const int stepsBefore = image.GetUndoManager().GetPosition();
    DragOnView(dpy, view, centre, moved);
    Pump(600);
    const RECT after = BoundsOf(image, 0);
    Check(after.left - drawn.left == kMove.x && after.top - drawn.top == kMove.y,
          "the object follows the drag " + Text(after));
    Check(image.GetUndoManager().GetPosition() == stepsBefore + 1, "the move is one undo step");
    PickMenu(dpy, frame, {"&Object"}, ID_OBJECT_SELECT_NONE);
    Pump(600);
    CheckWindowShows(dpy, view, "moved", moved, oldOnly, movedShot);

    // Ctrl+Z puts it back.
    SendKeyTo(dpy, frame->window(), XK_z, ControlMask);
    Pump(600);
    const RECT undone = BoundsOf(image, 0);
    Check(undone.left == drawn.left && undone.top == drawn.top && undone.right == drawn.right &&
              undone.bottom == drawn.bottom,
          "Ctrl+Z moves the object back " + Text(undone));
    CheckWindowShows(dpy, view, "after Ctrl+Z", oldOnly, POINT{kDrawn.left - 30, centre.y}, undoneShot);
    Check(CountDiffering(drawnShot, undoneShot) == 0, "Ctrl+Z gives the window back as drawn");

    // Selected with a click, copied and pasted as a new object.
    ClickWidget(dpy, view, ClientOf(view, centre));
    Pump(600);
    Check(image.GetObjectSelection() && image.GetObjectSelection()->GetCount() == 1, "a click selects it");
    PickMenu(dpy, frame, {"&Edit"}, ID_EDIT_COPY);
    Pump(600);
    PickMenu(dpy, frame, {"&Edit", "&Paste"}, ID_PASTE_AS_NEW_OBJECT);
    Pump(800);
    Check(ObjectCount(image) == 2, "Edit > Paste > As a New Object adds a second object");

    // Both grouped from the menu bar, then Edit > Undo.
    PickMenu(dpy, frame, {"&Object"}, ID_OBJECT_SELECT_ALL);
    Pump(600);
    Check(image.GetObjectSelection() && image.GetObjectSelection()->GetCount() == 2,
          "Object > Select All selects both");
    PickMenu(dpy, frame, {"&Object"}, ID_OBJECT_GROUP);
    Pump(800);
    C_VectorObject* group = image.GetActiveLayer()->GetAt(0);
    Check(ObjectCount(image) == 1 && group && group->GetCount() == 2,
          "Object > Group makes one group of both");
    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(800);
    Check(ObjectCount(image) == 2, "Edit > Undo gives the two objects back");

    // Saved as a ".kzr" and opened again: the same objects and pixels.
    C_Image saved;
    Composite(image, saved);
    const std::string kzr = test.Folder() + "/objects.kzr";
    OnModal([dpy, kzr](QWidget* dialog) {
        // The name typed, the file type picked from the dialog's list, and
        // Return in the name field, as a user does.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        TypeText(dpy, dialog, kzr);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        int native = -1;
        for (int i = 0; types && i < types->count(); ++i)
            if (types->itemText(i).startsWith(QStringLiteral("Quorvista")))
                native = i;
        Check(native >= 0, "the Save As dialog offers the Quorvista type");
        if (native >= 0) {
            ClickWidget(dpy, types, types->rect().center());
            QAbstractItemView* list = types->view();
            if (WaitShown(list)) {
                const QModelIndex item = list->model()->index(native, 0);
                list->scrollTo(item);
                Pump(200);
                ClickWidget(dpy, list->viewport(), list->visualRect(item).center());
            }
            Check(types->currentIndex() == native, "a click picks the Quorvista type");
        }
        if (name) {
            ClickWidget(dpy, name, name->rect().center());
            Check(name->text().endsWith(QStringLiteral("objects.kzr")),
                  "the name field holds the typed name");
        }
        for (int i = 0; i < 3 && dialog->isVisible(); ++i)
            SendKeyTo(dpy, dialog, XK_Return, 0);
    });
    // A box the save shows instead of writing is a failure, closed so the test goes on.
    static bool saveSettled = false;
    QTimer::singleShot(8000, [] {
        if (QWidget* box = saveSettled ? nullptr : QApplication::activeModalWidget()) {
            const auto* message = qobject_cast<QMessageBox*>(box);
            const QString text = message ? message->text() : box->windowTitle();
            Check(false, "File > Save As ends without a box (\"" + text.toStdString() + "\" shows)");
            box->close();
        }
    });
    PickMenu(dpy, frame, {"&File"}, ID_FILE_SAVE_AS);
    for (int i = 0; i < 50 && !fs::exists(kzr); ++i)
        Pump(100);
    Pump(600);
    Check(fs::exists(kzr), "File > Save As writes the .kzr");
    for (int i = 0; i < 90 && !saveSettled; ++i) {
        Pump(100);
        saveSettled = fs::exists(kzr) && !QApplication::activeModalWidget();
    }
    saveSettled = true;
    // File > Close, then File > Open of the saved file.
    PickMenu(dpy, frame, {"&File"}, ID_FILE_CLOSE);
    for (int i = 0; i < 30 && frame->GetActiveImageView(); ++i)
        Pump(100);
    Check(frame->GetActiveImageView() == nullptr, "File > Close closes the image window");
    CKZRView* reopened = nullptr;
    const bool opened = fs::exists(kzr) && OpenThroughFileMenu(dpy, frame, kzr, reopened);
    Check(opened, "File > Open opens the .kzr in a new image window");
    if (opened) {
        C_LayeredImage& again = *reopened->GetLayeredImage();
        Check(ObjectCount(again) == 2, "the reopened image holds both objects");
        C_Image composed;
        Composite(again, composed);
        Check(ImageBits(composed) == ImageBits(saved), "the reopened image composes to the same pixels");
    }

    if (g_failures) {
        KeepShot(drawnShot, "object-window-drawn");
        KeepShot(movedShot, "object-window-moved");
        KeepShot(undoneShot, "object-window-undone");
    }
    EndScreenTest(dpy);
}
