/*
 * Passes dropper painting on to the shared colour button helper, ignoring the id.
 */
#include "colour/ui/scaffold/DropperButton.h"

#include "common/ui/DrawingHelpers.h"

void DrawDropperButton(int, const DRAWITEMSTRUCT* item, const CBitmap* bitmap, bool pressed, COLORREF color) {
    DrawColorToolButton(item, bitmap, pressed, color);
}
