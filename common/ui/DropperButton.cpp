#include "common/ui/DropperButton.h"

#include "common/ui/DrawingHelpers.h"

void DrawDropperButton(int id, const DRAWITEMSTRUCT* item, const CBitmap* bitmap, bool pressed,
                       COLORREF color) {
    if (item == nullptr || static_cast<int>(item->CtlID) != id)
        return;
    // The colour tool buttons of the bars have the same face.
    DrawColorToolButton(item, bitmap, pressed, color);
}
