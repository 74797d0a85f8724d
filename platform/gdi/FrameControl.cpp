#include "platform/gdi/FrameControl.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

COLORREF ToColorRef(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

// One edge ring: the top and left sides in one colour, the bottom and right
// sides in another, inset by the given depth.
void Ring(CDC* dc, const RECT& rect, int inset, COLORREF topLeft, COLORREF bottomRight) {
    const int left = rect.left + inset;
    const int top = rect.top + inset;
    const int right = rect.right - 1 - inset;
    const int bottom = rect.bottom - 1 - inset;
    CPen light;
    CPen dark;
    light.CreatePen(PS_SOLID, 1, topLeft);
    dark.CreatePen(PS_SOLID, 1, bottomRight);
    CPen* previous = dc->SelectObject(&light);
    dc->MoveTo(left, bottom - 1);
    dc->LineTo(left, top);
    dc->LineTo(right, top);
    dc->SelectObject(&dark);
    dc->MoveTo(left, bottom);
    dc->LineTo(right, bottom);
    dc->LineTo(right, top - 1);
    dc->SelectObject(previous);
}

}  // namespace

BOOL DrawFrameControl(CDC* dc, const RECT& rect, UINT type, UINT state) {
    if (!dc || dc->GetPainter() == nullptr || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH))
        return FALSE;
    if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1)
        return FALSE;
    const QPalette palette = QGuiApplication::palette();
    const COLORREF face = ToColorRef(palette.color(QPalette::Button));
    const COLORREF light = ToColorRef(palette.color(QPalette::Light));
    const COLORREF midlight = ToColorRef(palette.color(QPalette::Midlight));
    const COLORREF dark = ToColorRef(palette.color(QPalette::Dark));
    const COLORREF shadow = ToColorRef(palette.color(QPalette::Shadow));
    CBrush brush;
    brush.CreateSolidBrush(face);
    dc->FillRect(rect, &brush);
    if (state & DFCS_PUSHED) {
        Ring(dc, rect, 0, shadow, light);
        Ring(dc, rect, 1, dark, midlight);
    } else {
        Ring(dc, rect, 0, light, shadow);
        Ring(dc, rect, 1, midlight, dark);
    }
    return TRUE;
}
