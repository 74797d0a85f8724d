// C_WebPageView: the mouse mode. Tools without an action in a web page show
// cursor 26 instead of the default one.

#include "jobs/ui/WebPage.h"
#include "resources/PointerModes.h"
#include "view/ImageViewHost.h"

int C_WebPageView::GetMouseMode(BOOL* objectHit, int* tool) {
    const int mode = C_EditorView::GetMouseMode(objectHit, tool);
    if (mode != kPointerNone)
        return mode;
    if (objectHit)
        *objectHit = FALSE;
    // Read again: the tool standing for Grid / Rulers while that is chosen.
    int current = 0, ctrl = 0, shift = 0, alt = 0;
    BOOL transform = FALSE;
    GetImageViewHost().GetToolAndKeyState(current, transform, ctrl, shift, alt);
    if (tool)
        *tool = current;
    const int drawing = DrawingToolMode(current);
    return drawing >= 0 ? drawing : kPointerNothing;
}
