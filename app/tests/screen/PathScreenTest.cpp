// The image's path in the real program on an X display with a fresh profile,
// used as a user does: File > Open from the menu bar; the Path tool clicked
// on the Draw bar and three clicks on the image window, whose path overlay
// must show blue at each click; an oval dragged with the Shape Selection
// tool, then the Path bar's "From selection", which must outline it in blue;
// the bar's "Path" check clicked off, which must leave the picture alone in
// the window; the bar's "Fill": the window must show the picture with the
// fill colour inside the ellipse (its anti-aliased rim left out); Ctrl+Z
// gives back the layer byte for byte and the window as it was. Then the bar's "Save" writes the path to a
// file typed into the file dialog, the Shape Selection bar's "..." opens the Custom Shape Editor, whose "New"
// makes a shape of that file, OK; the shape picked on the bar and dragged selects exactly that shape's mask
// for the drag, and Edit > Clear shows the background colour in exactly those pixels. Exit code 0 when every
// check passes.
//
//   qv_path_screen_test <work folder>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPoint>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/ImageFormat.h"
#include "image/FillStyle.h"
#include "image/Image.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/SelectionShape.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace path_screen_test {

namespace fs = std::filesystem;

constexpr int kWidth = 600, kHeight = 400;
constexpr unsigned kOverlayBlue = 0x0000FF;
// The Path tool's clicks, in layer pixels.
constexpr POINT kClicks[] = {{120, 300}, {260, 340}, {420, 290}};
// The oval's drag and how far from its outline a pixel may take the
// anti-aliased rim and the path's fitting tolerance.
constexpr RECT kOval{80, 80, 280, 240};
constexpr double kRim = 4.0;
// Where the custom shape is dragged: its first reference node lands on the
// start, scaled by kShapeScale about the oval's centre moved to kShapeCentre.
constexpr POINT kShapeCentre{450, 200};
constexpr double kShapeScale = 0.6;
const char* const kShapeName = "Ellipse path";

// Runs the action, inside its event loop, on the next modal dialog that
// shows and passes `is`, for as long as *wanted holds: the caller drops it
// once the step is over, so that a dialog that never came cannot catch a
// later one.
void OnDialog(std::shared_ptr<bool> wanted, std::function<bool(QWidget*)> is,
              std::function<void(QWidget*)> action) {
    QTimer::singleShot(100, [wanted, is = std::move(is), action = std::move(action)]() mutable {
        if (!*wanted)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && is(modal)) {
            Pump(500);
            action(modal);
        } else {
            OnDialog(std::move(wanted), std::move(is), std::move(action));
        }
    });
}

bool IsFileDialog(QWidget* dialog) {
    return qobject_cast<QFileDialog*>(dialog) != nullptr;
}

// A dialog that holds a control with the id.
std::function<bool(QWidget*)> HoldsControl(int id) {
    return [id](QWidget* dialog) { return dialog->findChild<QWidget*>(QString::number(id)) != nullptr; };
}

// The file dialog's name field cleared with Ctrl+A, the path typed, and
// Return until the dialog closes.
void TypeFileName(::Display* dpy, QWidget* dialog, const std::string& path) {
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        ClickWidget(dpy, name, name->rect().center());
    SendKeyTo(dpy, dialog, XK_a, ControlMask);
    TypeText(dpy, dialog, path);
    for (int i = 0; i < 3 && dialog->isVisible(); ++i)
        SendKeyTo(dpy, dialog, XK_Return, 0);
}

// A shown pixel changed from the picture's towards the overlay's blue, as
// an anti-aliased blue line leaves it.
bool TowardBlue(unsigned shown, unsigned picture) {
    const int dr = int(shown >> 16) - int(picture >> 16),
              dg = int((shown >> 8) & 0xFF) - int((picture >> 8) & 0xFF);
    const int db = int(shown & 0xFF) - int(picture & 0xFF);
    return shown != picture && dr <= 0 && dg <= 0 && db >= 0 && (db > 0 || dr + dg < 0);
}

// Shown pure blue pixels within `radius` of the client point.
int BlueNear(const Shot& shot, QPoint at, int radius) {
    int blue = 0;
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (x >= 0 && y >= 0 && x < shot.width && y < shot.height)
                blue += shot.At(x, y) == kOverlayBlue;
    return blue;
}

// Where a layer pixel lies against the oval dragged over kOval: -1 inside
// by more than kRim, 1 outside by more than kRim, 0 on the rim.
int OvalSide(int x, int y) {
    const double cx = (kOval.left + kOval.right) / 2.0, cy = (kOval.top + kOval.bottom) / 2.0;
    const double rx = (kOval.right - kOval.left) / 2.0, ry = (kOval.bottom - kOval.top) / 2.0;
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    auto within = [&](double grow) {
        return dx * dx / ((rx + grow) * (rx + grow)) + dy * dy / ((ry + grow) * (ry + grow)) <= 1.0;
    };
    if (within(-kRim))
        return -1;
    return within(kRim) ? 0 : 1;
}

unsigned RgbOf(COLORREF colour) {
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// Shown pixels that differ from the composite the user expects after Fill:
// the colour inside the oval, the picture outside it, the rim left out; -1
// when under a thousand pixels of either side were seen.
int DifferFromFilled(const Shot& shot, CKZRView* view, const C_Image& picture, COLORREF colour) {
    int differ = 0, inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int side = OvalSide(x, y);
            const QPoint at = ClientOf(view, POINT{x, y});
            if (side == 0 || at.x() < 0 || at.y() < 0 || at.x() >= shot.width || at.y() >= shot.height)
                continue;
            (side < 0 ? inside : outside) += 1;
            differ += shot.At(at.x(), at.y()) != (side < 0 ? RgbOf(colour) : RgbAt(picture, x, y));
        }
    return inside > 1000 && outside > 1000 ? differ : -1;
}

// The shape a user's "New" in the Custom Shape Editor makes of a path file:
// the path moved to (0, 0), its first node and the next node at another place
// as the references, the Points method. Also gives those two nodes where
// they lie in the file. False when the file gives no such shape.
bool ShapeOfPathFile(const std::string& file, C_SelectionShape& shape, POINT& first, POINT& second) {
    if (!shape.m_outline->LoadFile(file, FALSE))
        return false;
    RECT bounds{};
    shape.m_outline->GetBounds(&bounds);
    shape.m_outline->Offset(-bounds.left, -bounds.top);
    bool haveFirst = false;
    for (int sub = 0; sub < shape.m_outline->GetSubPathCount(); ++sub) {
        const C_BezierPath* path = shape.m_outline->GetSubPath(sub);
        for (int node = 0; path && node < path->GetNodeCount(); ++node) {
            const POINT at{path->GetNodes()[node].x, path->GetNodes()[node].y};
            if (!haveFirst) {
                shape.m_refA = {node, sub};
                first = at;
                haveFirst = true;
            } else if (at.x != first.x || at.y != first.y) {
                shape.m_refB = {node, sub};
                second = at;
                shape.m_horzStart = shape.m_refA;
                shape.m_horzEnd = shape.m_refB;
                shape.m_vertStart = shape.m_refB;
                shape.m_vertEnd = shape.m_refA;
                shape.m_fitMode = 0;
                first.x += bounds.left;
                first.y += bounds.top;
                second.x += bounds.left;
                second.y += bounds.top;
                return true;
            }
        }
    }
    return false;
}

// A message box no step asks for is a failure; it is closed so the test goes on.
void CloseUnaskedBoxes() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Check(false, "no message box shows (\"" + box->text().toStdString() + "\" shows)");
        box->done(0);
    }
}

}  // namespace path_screen_test

using namespace path_screen_test;

int main(int argc, char** argv) {
    ScreenTest test(argc, argv);
    const auto write = [](const std::string& path) {
        return WritePicture(path, kWidth, kHeight, FORMAT_PNG);
    };
    if (const int status = test.Open("path picture.png", write, PictureOpen::kFileMenu))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    C_Image picture;
    picture.Copy(&layer);
    QTimer boxWatch;
    boxWatch.callOnTimeout(&CloseUnaskedBoxes);
    boxWatch.start(500);
    Check(view->GetZoomScale() == 1.0, "the picture shows at 100 %");
    // The selection's moving outline would make two grabs of one picture
    // differ: View > Selection Marquee (Ctrl+Shift+M) hides it.
    SendKeyTo(dpy, frame->window(), XK_M, ControlMask | ShiftMask);
    const Shot windowOpened = GrabView(dpy, view);

    // ---- Clicks with the Path tool ----
    Check(ClickDrawTool(dpy, frame, kToolPath), "the Path button shows");
    Check(frame->GetCurrentTool() == kToolPath && frame->GetPathTool() == 0,
          "its click makes the Path tool current, with the pen");
    for (const POINT& at : kClicks)
        ClickWidget(dpy, view, ClientOf(view, at));
    Pump(600);
    const C_BezierPath* clicked = image.GetPath() ? image.GetPath()->GetFirstSubPath() : nullptr;
    const int nodes = clicked ? clicked->GetNodeCount() : 0;
    Check(nodes == 3, "the three clicks make a path of three anchors (" + std::to_string(nodes) + ")");
    const Shot withPath = GrabView(dpy, view);
    for (const POINT& at : kClicks) {
        const int blue = BlueNear(withPath, ClientOf(view, at), 4);
        Check(blue > 0 && BlueNear(windowOpened, ClientOf(view, at), 4) == 0,
              "the path shows in blue at the click at (" + std::to_string(at.x) + ", " +
                  std::to_string(at.y) + ") (" + std::to_string(blue) + " pixels)");
    }

    // ---- An oval selected, made a path and filled ----
    Check(ClickDrawTool(dpy, frame, kToolShapeSelection), "the Shape Selection button shows");
    Check(ClickBar(dpy, frame, static_cast<int>(ID_SELECTION_SHAPE_OVAL)) &&
              frame->GetSelectionShapeCommand() == static_cast<int>(ID_SELECTION_SHAPE_OVAL),
          "the bar's Oval is picked");
    // Anti-alias off: the custom shape's selection below is then its own mask.
    if (frame->GetAntiAlias())
        ClickBar(dpy, frame, IDC_DRAW_OPTIONS_ANTI_ALIAS);
    Check(!frame->GetAntiAlias() && frame->GetFeather() == 0,
          "the bar's Anti-alias is clicked off, no feather");
    DragOnView(dpy, view, POINT{kOval.left, kOval.top}, POINT{kOval.right, kOval.bottom});
    CRect ovalBounds;
    const bool ovalSelected =
        image.GetSelectionState() == 1 && image.GetSelectionMask().GetMaskBounds(ovalBounds);
    Check(ovalSelected && ovalBounds.Width() > 180 && ovalBounds.Height() > 140,
          "the drag selects an oval (" + std::to_string(ovalBounds.Width()) + " x " +
              std::to_string(ovalBounds.Height()) + ")");

    // The fill below is expected where this model of the oval says.
    int offOval = 0;
    const POINT at = image.GetSelectionOffset();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int side = OvalSide(x, y);
            if (side != 0)
                offOval += (MaskAt(image.GetSelectionMask(), at, x, y) != 0) != (side < 0);
        }
    Check(ovalSelected && offOval == 0, "the selection is the ellipse in the dragged rectangle, rim aside (" +
                                            std::to_string(offOval) + " pixels differ)");

    Check(ClickDrawTool(dpy, frame, kToolPath), "the Path button shows again");
    const int stepsBeforePath = image.GetUndoManager().GetPosition();
    Check(ClickBar(dpy, frame, IDC_DRAW_OPTIONS_PATH_FROM_SELECTION),
          "the Path bar's \"From selection\" shows");
    Pump(800);
    RECT pathBounds{};
    C_CompoundPath* path = image.GetPath();
    const bool hasPath = path && path->GetFirstSubPath() && path->GetBounds(&pathBounds);
    Check(hasPath && std::abs(pathBounds.left - kOval.left) <= 4 &&
              std::abs(pathBounds.top - kOval.top) <= 4 && std::abs(pathBounds.right - kOval.right) <= 4 &&
              std::abs(pathBounds.bottom - kOval.bottom) <= 4,
          "\"From selection\" makes the path round the oval");
    Check(image.GetUndoManager().GetPosition() == stepsBeforePath + 1, "it records one undo step");
    const Shot ovalPath = GrabView(dpy, view);
    int blueOnRim = 0, blueElsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QPoint at = ClientOf(view, POINT{x, y});
            if (at.x() < ovalPath.width && at.y() < ovalPath.height &&
                TowardBlue(ovalPath.At(at.x(), at.y()), RgbAt(picture, x, y)))
                (OvalSide(x, y) == 0 ? blueOnRim : blueElsewhere) += 1;
        }
    Check(blueOnRim > 250 && blueElsewhere < 50, "the path's outline shows in blue round the oval (" +
                                                     std::to_string(blueOnRim) + " pixels, " +
                                                     std::to_string(blueElsewhere) + " elsewhere)");

    // The bar's "Path" check hides the outline, so that the window shows the
    // image alone.
    Check(ClickBar(dpy, frame, IDC_DRAW_OPTIONS_PATH_VISIBLE) && !frame->IsPathVisible(),
          "the bar's \"Path\" check hides the path");
    const LayerBefore before(dpy, view);
    const C_Image noMask;
    const int pathLeft = DifferWhereMasked(before.window, view, picture, noMask, POINT{0, 0}, 0);
    Check(pathLeft == 0,
          "the window shows the picture without the path (" + std::to_string(pathLeft) + " pixels differ)");
    C_FillStyle fill;
    frame->GetGlobalFillStyle(fill, true);
    Check(fill.kind == kFillColor, "the fill style is the plain foreground colour");
    const COLORREF colour = frame->GetForegroundColor();
    const int stepsBeforeFill = image.GetUndoManager().GetPosition();
    Check(ClickBar(dpy, frame, IDC_DRAW_OPTIONS_PATH_FILL), "the Path bar's \"Fill\" shows");
    Pump(1000);
    Check(image.GetUndoManager().GetPosition() == stepsBeforeFill + 1, "\"Fill\" records one undo step");
    const Shot filled = GrabView(dpy, view);
    const int filledDiffer = DifferFromFilled(filled, view, picture, colour);
    Check(filledDiffer == 0, "the window shows the colour inside the oval and the picture outside (" +
                                 std::to_string(filledDiffer) + " pixels differ)");
    const int shown = DifferFromWindow(filled, view, layer);
    Check(shown == 0, "the window shows the filled layer (" + std::to_string(shown) + " pixels differ)");

    SendKeyTo(dpy, frame->window(), XK_z, ControlMask);
    Pump(1000);
    const Shot undone = GrabView(dpy, view);
    Check(ImageBits(layer) == before.bits, "Ctrl+Z restores the layer byte for byte");
    Check(CountDiffering(before.window, undone) == 0, "Ctrl+Z restores the window");

    // ---- The path saved and made a custom shape ----
    const std::string pathFile = test.Folder() + "/oval.kza";
    const auto saving = std::make_shared<bool>(true);
    OnDialog(saving, IsFileDialog, [dpy, pathFile](QWidget* dialog) { TypeFileName(dpy, dialog, pathFile); });
    Check(ClickBar(dpy, frame, IDC_DRAW_OPTIONS_PATH_SAVE), "the Path bar's \"Save\" shows");
    for (int i = 0; i < 50 && !fs::exists(pathFile); ++i)
        Pump(100);
    Pump(500);
    *saving = false;
    // Ctrl+Z may have put another path object in place.
    path = image.GetPath();
    C_CompoundPath saved;
    RECT savedBounds{};
    RECT shownBounds{};
    Check(fs::exists(pathFile) && saved.LoadFile(pathFile, FALSE) && saved.GetBounds(&savedBounds) && path &&
              path->GetBounds(&shownBounds) && saved.GetSubPathCount() == path->GetSubPathCount() &&
              std::memcmp(&savedBounds, &shownBounds, sizeof(RECT)) == 0,
          "\"Save\" writes the path to the typed file");

    // The oval stays selected after Ctrl+Z took back only the fill.
    if (image.GetSelectionState() != 0) {
        PickMenu(dpy, frame, {"&Selection"}, ID_SELECTION_SELECT_NONE);
        Pump(800);
    }
    Check(image.GetSelectionState() == 0, "nothing is selected before the custom shape");
    Check(ClickDrawTool(dpy, frame, kToolShapeSelection), "the Shape Selection button shows again");
    bool listed = false;
    const auto editing = std::make_shared<bool>(true);
    OnDialog(editing, HoldsControl(IDC_SHAPE_LIST), [dpy, pathFile, editing, &listed](QWidget* editor) {
        OnDialog(editing, IsFileDialog, [dpy, pathFile, editing](QWidget* files) {
            TypeFileName(dpy, files, pathFile);
            OnDialog(editing, HoldsControl(IDC_NAME_EDIT), [dpy](QWidget* prompt) {
                ClickControl(dpy, prompt, IDC_NAME_EDIT);
                TypeText(dpy, prompt, kShapeName);
                SendKeyTo(dpy, prompt, XK_Return, 0);
            });
        });
        Check(ClickControl(dpy, editor, IDC_SHAPE_NEW), "the editor's \"New\" shows");
        Pump(800);
        auto* list = editor->findChild<QListWidget*>(QString::number(IDC_SHAPE_LIST));
        listed =
            list && list->currentItem() && list->currentItem()->text() == QString::fromLatin1(kShapeName);
        Check(ClickControl(dpy, editor, IDOK), "the editor's OK shows");
    });
    Check(ClickBar(dpy, frame, IDC_DRAW_OPTIONS_CUSTOM_SHAPE_BROWSE), "the bar's custom shape \"...\" shows");
    for (int i = 0; i < 100 && QApplication::activeModalWidget(); ++i)
        Pump(100);
    *editing = false;
    Check(listed, "\"New\" adds the path file's shape under the typed name");
    const C_SelectionShape* current = frame->GetCurrentSelectionShape();
    Check(current && std::string(current->m_name) == kShapeName, "after OK it is the current custom shape");
    Check(PickCustomShape(dpy, frame, ID_SELECTION_SHAPE_CUSTOM, QString::fromLatin1(kShapeName)),
          "the bar's custom shape button and the new shape in its list are picked");

    C_SelectionShape shape;
    POINT first{}, second{};
    Check(ShapeOfPathFile(pathFile, shape, first, second), "the path file gives a shape");
    const POINT centre{(kOval.left + kOval.right) / 2, (kOval.top + kOval.bottom) / 2};
    auto placed = [&](POINT p) {
        return POINT{kShapeCentre.x + LONG(std::lround((p.x - centre.x) * kShapeScale)),
                     kShapeCentre.y + LONG(std::lround((p.y - centre.y) * kShapeScale))};
    };
    const POINT from = placed(first), to = placed(second);
    C_Image shapeMask;
    RECT bounds{};
    BOOL failed = TRUE;
    Check(shape.RenderMask(&shapeMask, &bounds, from.x, from.y, to.x, to.y, &failed) && !failed &&
              bounds.left >= 0 && bounds.top >= 0 && bounds.right <= kWidth && bounds.bottom <= kHeight,
          "the shape renders its mask for the drag inside the picture");
    const POINT shapeAt{bounds.left, bounds.top};
    DragOnView(dpy, view, from, to);
    const C_Image& selection = image.GetSelectionMask();
    const POINT selectionAt = image.GetSelectionOffset();
    int mismatched = 0, selected = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int want = MaskAt(shapeMask, shapeAt, x, y);
            mismatched += MaskAt(selection, selectionAt, x, y) != want;
            selected += want != 0;
        }
    Check(image.GetSelectionState() == 1 && selected > 5000 && mismatched == 0,
          "the drag selects exactly the shape's mask (" + std::to_string(selected) + " pixels, " +
              std::to_string(mismatched) + " differ)");

    const std::vector<BYTE> layerBeforeClear = ImageBits(layer);
    PickMenu(dpy, frame, {"&Edit"}, ID_EDIT_CLEAR);
    Pump(1000);
    const Shot cleared = GrabView(dpy, view);
    const int clearedDiffer =
        DifferWhereMasked(cleared, view, picture, shapeMask, shapeAt, image.GetBackgroundColor());
    Check(selected > 5000 && clearedDiffer == 0,
          "Edit > Clear shows the background colour in exactly the shape (" + std::to_string(clearedDiffer) +
              " pixels differ)");
    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    Check(ImageBits(layer) == layerBeforeClear, "Edit > Undo gives back the cleared pixels");

    KeepShot(withPath, "path-window-clicked");
    KeepShot(ovalPath, "path-window-oval-path");
    KeepShot(before.window, "path-window-hidden");
    KeepShot(filled, "path-window-filled");
    KeepShot(undone, "path-window-undone");
    KeepShot(cleared, "path-window-shape-cleared");
    EndScreenTest(dpy);
}
