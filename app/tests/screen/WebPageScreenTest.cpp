// The web page editor in the real program on an X display, used as a user
// does, on a fresh profile: File > New from the menu bar, "Web Page" and OK
// clicked; the page's Shape tool clicked on the Draw bar; the pointer moved
// over the page, its marks following on both rulers; a rectangle dragged on
// the page; Ctrl+Z and Ctrl+Y as X keys. Checks the grabbed window (the
// rectangle on the light yellow page, gone after Ctrl+Z, back after Ctrl+Y),
// the rulers' pixels under the pointer, the document's objects and the
// Undo/Redo History palette's list.
// Exit code 0 when every check passes.
//
//   qv_web_page_screen_test <work folder>

#include <QApplication>
#include <QPoint>
#include <cstdio>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "document/UndoManager.h"
#include "document/ui/UndoHistoryWnd.h"
#include "jobs/ui/EditorChild.h"
#include "jobs/ui/WebPage.h"
#include "objects/ObjectArray.h"
#include "objects/VectorObject.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/EditorIds.h"
#include "resources/ids/ViewIds.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

namespace {

// The rectangle dragged, in page pixels.
constexpr POINT kFrom{120, 90};
constexpr POINT kTo{320, 250};
// Where the pointer rests for the ruler marks, in page pixels.
constexpr POINT kMarkA{200, 400};
constexpr POINT kMarkB{500, 300};

constexpr unsigned Rgb(COLORREF color) {
    return (unsigned(GetRValue(color)) << 16) | (unsigned(GetGValue(color)) << 8) | GetBValue(color);
}

int ObjectCount(C_WebPageDoc* doc) {
    C_ObjectArray* layer = doc->GetLayer(doc->GetCurrentLayerIndex());
    return layer ? layer->GetCount() : -1;
}

QPoint ClientOfPage(C_EditorView* view, POINT page) {
    const POINT client = view->DocToClient(page);
    return QPoint(client.x, client.y);
}

// Both ruler bands of the frame as shots: the top one and the left one.
struct Rulers {
    Shot top, left;
};

Rulers GrabRulers(::Display* dpy, C_EditorChild* child) {
    const int size = child->GetRulerSize();
    return {GrabWidget(dpy, child, 0, 0, child->width(), size),
            GrabWidget(dpy, child, 0, 0, size, child->height())};
}

// Pixels of the top ruler's columns x-1..x+1 and the left ruler's rows
// y-1..y+1 that differ between two grabs.
int DifferAround(const Rulers& a, const Rulers& b, QPoint at) {
    int differ = 0;
    for (int x = at.x() - 1; x <= at.x() + 1; ++x)
        for (int y = 0; y < a.top.height; ++y)
            if (x >= 0 && x < a.top.width)
                differ += a.top.At(x, y) != b.top.At(x, y);
    for (int y = at.y() - 1; y <= at.y() + 1; ++y)
        for (int x = 0; x < a.left.width; ++x)
            if (y >= 0 && y < a.left.height)
                differ += a.left.At(x, y) != b.left.At(x, y);
    return differ;
}

// The page point's pixel in a grab of the view.
unsigned PagePixel(const Shot& shot, C_EditorView* view, POINT page) {
    const QPoint at = ClientOfPage(view, page);
    if (at.x() < 0 || at.y() < 0 || at.x() >= shot.width || at.y() >= shot.height)
        return 0xFF000000u;
    return shot.At(at.x(), at.y());
}

// Whether a pixel within 2 of the page point differs from the page colour:
// the rectangle's outline lies there.
bool OutlineNear(const Shot& shot, C_EditorView* view, POINT page) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (PagePixel(shot, view, POINT{page.x + dx, page.y + dy}) != Rgb(kWebPageBackground))
                return true;
    return false;
}

// The rectangle's outline a quarter along each side, away from the corner
// and middle handles of a selection.
int OutlineSidesShown(const Shot& shot, C_EditorView* view) {
    const int qx = kFrom.x + (kTo.x - kFrom.x) / 4;
    const int qy = kFrom.y + (kTo.y - kFrom.y) / 4;
    return OutlineNear(shot, view, POINT{kFrom.x, qy}) + OutlineNear(shot, view, POINT{kTo.x, qy}) +
           OutlineNear(shot, view, POINT{qx, kFrom.y}) + OutlineNear(shot, view, POINT{qx, kTo.y});
}

// The page colour 20 pixels outside each side and well inside.
bool PageAround(const Shot& shot, C_EditorView* view) {
    const int qy = kFrom.y + (kTo.y - kFrom.y) / 4;
    const int qx = kFrom.x + (kTo.x - kFrom.x) / 4;
    const unsigned page = Rgb(kWebPageBackground);
    return PagePixel(shot, view, POINT{kFrom.x - 20, qy}) == page &&
           PagePixel(shot, view, POINT{kTo.x + 20, qy}) == page &&
           PagePixel(shot, view, POINT{qx, kFrom.y - 20}) == page &&
           PagePixel(shot, view, POINT{qx, kTo.y + 20}) == page &&
           PagePixel(shot, view, POINT{700, 550}) == page;
}

std::string BoundsText(C_WebPageDoc* doc) {
    C_ObjectArray* layer = doc->GetLayer(doc->GetCurrentLayerIndex());
    C_VectorObject* object = layer && layer->GetCount() > 0 ? layer->GetAt(0) : nullptr;
    if (!object)
        return "(none)";
    const RECT r = object->GetBounds();
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// The sides of the rectangle in the document's own rendering of the page.
int RenderedSides(C_WebPageDoc* doc) {
    C_Image page;
    if (!page.Create(kEditorPageWidth, kEditorPageHeight, true, nullptr, 0))
        return -1;
    doc->RenderObjects(&page, RECT{0, 0, kEditorPageWidth, kEditorPageHeight}, 1);
    const auto near = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (RgbAt(page, x + dx, y + dy) != Rgb(kWebPageBackground))
                    return 1;
        return 0;
    };
    const int qx = kFrom.x + (kTo.x - kFrom.x) / 4;
    const int qy = kFrom.y + (kTo.y - kFrom.y) / 4;
    return near(kFrom.x, qy) + near(kTo.x, qy) + near(qx, kFrom.y) + near(qx, kTo.y);
}

std::string HistoryText(const C_HistoryList& list) {
    std::string text;
    for (const C_HistoryList::Item& item : list.items)
        text += "\"" + item.label + "\" ";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    QApplication qt(argc, argv);
    InitImaging();
    CQuorvistApp app;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartMaximizedWithoutPicture(app, dpy, frame))
        return 1;

    // File > New, "Web Page", OK.
    bool chosen = false;
    OnModal([&](QWidget* type) {
        // A radio button takes clicks on its indicator and text, at its left end.
        auto* radio = type->findChild<QWidget*>(QString::number(IDC_NEWDOC_WEBPAGE));
        chosen = radio && radio->isVisible();
        if (chosen)
            ClickWidget(dpy, radio, QPoint(8, radio->height() / 2));
        Check(ClickControl(dpy, type, IDC_OK), "the type dialog shows OK");
    });
    Check(PickMenu(dpy, frame, {"&File"}, ID_FILE_NEW), "File > New is on the File menu");
    C_WebPageView* view = nullptr;
    for (int i = 0; i < 100 && !view; ++i) {
        Pump(100);
        view = dynamic_cast<C_WebPageView*>(frame->GetActiveView());
        if (view && !view->isVisible())
            view = nullptr;
    }
    Check(chosen, "the type dialog shows \"Web Page\"");
    Check(view != nullptr, "File > New with \"Web Page\" opens a web page window");
    if (!view)
        EndScreenTest(dpy);
    auto* doc = dynamic_cast<C_WebPageDoc*>(view->GetDocument());
    C_EditorChild* child = view->GetEditorChild();
    Check(doc != nullptr && child != nullptr, "the window is a web page document's editor frame");
    if (!doc || !child)
        EndScreenTest(dpy);
    Pump(1500);

    // The light yellow page before anything is drawn.
    const Shot empty = GrabWidget(dpy, view, 0, 0, view->width(), view->height());
    Check(PageAround(empty, view) && OutlineSidesShown(empty, view) == 0, "the new page is light yellow");

    // The rulers' marks follow the pointer.
    Check(view->GetRulersShown() != FALSE, "the web page window shows its rulers");
    if (view->GetRulersShown()) {
        HoverWidget(dpy, view, ClientOfPage(view, kMarkA));
        const Rulers atA = GrabRulers(dpy, child);
        HoverWidget(dpy, view, ClientOfPage(view, kMarkB));
        const Rulers atB = GrabRulers(dpy, child);
        const QPoint a = view->mapTo(child, ClientOfPage(view, kMarkA));
        const QPoint b = view->mapTo(child, ClientOfPage(view, kMarkB));
        Check(child->AreMarksShown() != FALSE, "moving over the page shows the ruler marks");
        Check(DifferAround(atA, atB, a) > 8, "the marks leave the first point on both rulers");
        Check(DifferAround(atA, atB, b) > 8, "the marks stand at the second point on both rulers");
        HoverWidget(dpy, view, ClientOfPage(view, kMarkA));
        const Rulers back = GrabRulers(dpy, child);
        Check(DifferAround(atA, back, a) == 0 && DifferAround(atA, back, b) == 0,
              "moving back gives the rulers as they were at the first point");
    }

    // The page's Shape tool with the Rectangle shape.
    Check(ClickDrawTool(dpy, frame, kToolShape2), "the Draw bar shows the page's Shape tool");
    Pump(400);
    Check(view->GetCurrentToolVariable() && *view->GetCurrentToolVariable() == kToolShape2,
          "its click makes the Shape tool current");
    if (frame->GetShapeCommand() != static_cast<int>(ID_SHAPE_RECTANGLE))
        Check(ClickBar(dpy, frame, ID_SHAPE_RECTANGLE), "the Draw Options bar shows Rectangle");
    Check(frame->GetShapeCommand() == static_cast<int>(ID_SHAPE_RECTANGLE), "the shape is the rectangle");

    // A rectangle dragged on the page.
    DragWidget(dpy, view, ClientOfPage(view, kFrom), ClientOfPage(view, kTo));
    Pump(1200);
    Check(ObjectCount(doc) == 1, "the drag adds one object to the page");
    PickMenu(dpy, frame, {"&Object"}, ID_OBJECT_SELECT_NONE);
    Pump(1000);
    const Shot drawn = GrabWidget(dpy, view, 0, 0, view->width(), view->height());
    Check(OutlineSidesShown(drawn, view) == 4,
          "the window shows the rectangle's four sides, the object's bounds " + BoundsText(doc));
    Check(PageAround(drawn, view), "the page stays light yellow around the rectangle");
    Check(RenderedSides(doc) == 4, "the document's rendering of the page has the rectangle's four sides");
    const C_HistoryList afterDraw = frame->GetUndoHistoryList();
    Check(frame->GetUndoHistoryPalette() && frame->GetUndoHistoryPalette()->isVisible(),
          "the Undo/Redo History palette shows");
    Check(afterDraw.items.size() >= 2 && !afterDraw.items.front().label.empty(),
          "the history palette lists the rectangle's step: " + HistoryText(afterDraw));

    // Ctrl+Z takes it away, Ctrl+Y brings it back.
    SendKeyTo(dpy, frame->window(), XK_z, ControlMask);
    Pump(1200);
    const Shot undone = GrabWidget(dpy, view, 0, 0, view->width(), view->height());
    Check(ObjectCount(doc) == 0, "Ctrl+Z removes the rectangle from the page");
    Check(OutlineSidesShown(undone, view) == 0 && PageAround(undone, view),
          "after Ctrl+Z the window shows the empty page");
    Check(CountDiffering(empty, undone) == 0, "after Ctrl+Z the window is as before the drag");
    SendKeyTo(dpy, frame->window(), XK_y, ControlMask);
    Pump(1200);
    const Shot redone = GrabWidget(dpy, view, 0, 0, view->width(), view->height());
    Check(ObjectCount(doc) == 1, "Ctrl+Y puts the rectangle back");
    Check(OutlineSidesShown(redone, view) == 4 && PageAround(redone, view),
          "after Ctrl+Y the window shows the rectangle again");
    const C_HistoryList afterRedo = frame->GetUndoHistoryList();
    Check(afterRedo.items.size() == afterDraw.items.size(),
          "the history keeps the step: " + HistoryText(afterRedo));
    if (g_failures) {
        KeepShot(drawn, "web-page-drawn");
        KeepShot(undone, "web-page-undone");
    }
    EndScreenTest(dpy);
}
