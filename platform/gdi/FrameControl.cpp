/*
 * Draws classic push buttons, radio circles and raised or sunken edges from nested one-pixel
 * borders coloured by the application's palette. The DrawFrameControl overload taking a reference
 * does the drawing, and the pointer overload calls it and then shrinks the caller's rectangle on
 * request. Depth comes from colour order alone: light at the upper left looks raised, dark there
 * looks sunken. The public functions check the context, its painter and the rectangle first, and
 * the helpers rely on that.
 */
#include "platform/gdi/FrameControl.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

namespace {

COLORREF ToColorRef(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

// One edge ring: the top and left sides in one colour, the bottom and right
// sides in another, inset by the given depth.
void Ring(CDC* dc, const RECT& rect, int inset, COLORREF topLeft, COLORREF bottomRight) {
    const int left = rect.left + inset;
    const int top = rect.top + inset;
    // A rectangle's right and bottom lie just outside it, so 0, 0, 10, 10 at inset 1 is ringed
    // from 1 to 8.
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
    // Drawn second, so the top right and bottom left corners take the bottom-right colour.
    dc->MoveTo(left, bottom);
    dc->LineTo(right, bottom);
    dc->LineTo(right, top - 1);
    // The pens are locals, so the context must get its own pen back before they are destroyed.
    dc->SelectObject(previous);
}

QColor SystemColor(QPalette::ColorRole role) {
    return QGuiApplication::palette().color(role);
}

// A sunken circle as large as the shorter side, centred; the upper-left half
// of each ring in shadow, the lower-right half lit.
BOOL DrawRadioFrame(CDC* dc, const RECT& rect, bool checked) {
    QPainter* painter = dc->GetPainter();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int diameter = std::min(width, height);
    // Centred on the longer side: a 20 by 12 rectangle gives diameter 12, starting 4 pixels in.
    // The half pixel and the size of 11 run the outline through pixel centres, keeping it inside
    // the rectangle.
    const QRectF outer(rect.left + (width - diameter) / 2 + 0.5, rect.top + (height - diameter) / 2 + 0.5,
                       diameter - 1, diameter - 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(SystemColor(QPalette::Base));
    painter->drawEllipse(outer);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. From 45
    // degrees, half a turn passes over the top and left to 225; the other half starts there.
    constexpr int kHalf = 180 * 16;
    constexpr int kUpperLeft = 45 * 16;
    constexpr int kLowerRight = 225 * 16;
    painter->setBrush(Qt::NoBrush);
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    painter->setPen(SystemColor(QPalette::Dark));
    painter->drawArc(outer, kUpperLeft, kHalf);
    painter->setPen(SystemColor(QPalette::Light));
    painter->drawArc(outer, kLowerRight, kHalf);
    // The inner ring is 3 pixels narrower than the diameter, so circles below 4 pixels have none.
    if (inner.width() > 0) {
        painter->setPen(SystemColor(QPalette::Shadow));
        painter->drawArc(inner, kUpperLeft, kHalf);
        painter->setPen(SystemColor(QPalette::Midlight));
        painter->drawArc(inner, kLowerRight, kHalf);
    }
    // The dot is a third of the circle wide: diameter 12 gives a dot of 4, radius 2. Below 6
    // pixels it is left out.
    if (checked && diameter >= 6) {
        const double dot = diameter / 3.0;
        const QPointF centre = outer.center();
        painter->setPen(Qt::NoPen);
        painter->setBrush(SystemColor(QPalette::WindowText));
        painter->drawEllipse(centre, dot / 2, dot / 2);
    }
    painter->restore();
    return TRUE;
}

// One border of an edge, inset from the rectangle, on the named sides.
void EdgeBorder(CDC* dc, const RECT& r, int inset, UINT sides, COLORREF nearSide, COLORREF farSide) {
    CBrush nearBrush;
    CBrush farBrush;
    nearBrush.CreateSolidBrush(nearSide);
    farBrush.CreateSolidBrush(farSide);
    const int l = r.left + inset;
    const int t = r.top + inset;
    const int rr = r.right - inset;
    const int b = r.bottom - inset;
    // The order decides the corners: bottom and right are filled last, so where they meet the left
    // or top side the far colour wins.
    if (sides & BF_TOP)
        dc->FillRect(RECT{l, t, rr, t + 1}, &nearBrush);
    if (sides & BF_LEFT)
        dc->FillRect(RECT{l, t, l + 1, b}, &nearBrush);
    if (sides & BF_BOTTOM)
        dc->FillRect(RECT{l, b - 1, rr, b}, &farBrush);
    if (sides & BF_RIGHT)
        dc->FillRect(RECT{rr - 1, t, rr, b}, &farBrush);
}

}  // namespace

BOOL DrawFrameControl(CDC* dc, const RECT& rect, UINT type, UINT state) {
    if (!dc || dc->GetPainter() == nullptr || type != DFC_BUTTON)
        return FALSE;
    if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1)
        return FALSE;
    // Tested before the push style, so radio wins if both bits are set. Button styles other than
    // these two are refused.
    if (state & DFCS_BUTTONRADIO)
        return DrawRadioFrame(dc, rect, (state & DFCS_CHECKED) != 0);
    if (!(state & DFCS_BUTTONPUSH))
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
    // A checked push button looks the same as a pressed one: both rings swap their colours,
    // putting the dark tones at the upper left.
    if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
        Ring(dc, rect, 0, shadow, light);
        Ring(dc, rect, 1, dark, midlight);
    } else {
        Ring(dc, rect, 0, light, shadow);
        Ring(dc, rect, 1, midlight, dark);
    }
    return TRUE;
}

// Dereferencing picks the reference overload, so this does not call itself. If drawing fails, the
// rectangle is left untouched.
BOOL DrawFrameControl(CDC* dc, RECT* rect, UINT type, UINT state) {
    if (!rect || !DrawFrameControl(dc, *rect, type, state))
        return FALSE;
    // Two pixels is the width of the two rings: 0, 0, 20, 20 becomes 2, 2, 18, 18. Radio frames
    // shrink by the same amount.
    if (state & DFCS_ADJUSTRECT) {
        rect->left += 2;
        rect->top += 2;
        rect->right -= 2;
        rect->bottom -= 2;
    }
    return TRUE;
}

BOOL DrawEdge(CDC* dc, RECT* rect, UINT edge, UINT flags) {
    if (!dc || !rect || dc->GetPainter() == nullptr || !(edge & 0x000F) || !(flags & BF_RECT))
        return FALSE;
    if (rect->right - rect->left < 1 || rect->bottom - rect->top < 1)
        return FALSE;
    const QPalette palette = QGuiApplication::palette();
    const COLORREF light = ToColorRef(palette.color(QPalette::Light));
    const COLORREF midlight = ToColorRef(palette.color(QPalette::Midlight));
    const COLORREF dark = ToColorRef(palette.color(QPalette::Dark));
    const COLORREF shadow = ToColorRef(palette.color(QPalette::Shadow));
    // Soft edges swap the upper-left colours of the outer and inner borders; the lower-right
    // colours stay the same.
    const bool soft = (flags & BF_SOFT) != 0;
    // Counts the borders drawn so far and serves as the next one's inset, so an inner border
    // without an outer one lies on the rectangle's rim.
    int depth = 0;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        // If both raised and sunken bits are set, raised wins, here and for the inner border.
        if (edge & BDR_RAISEDOUTER)
            EdgeBorder(dc, *rect, depth, flags, soft ? light : midlight, shadow);
        else
            EdgeBorder(dc, *rect, depth, flags, soft ? shadow : dark, light);
        ++depth;
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        if (edge & BDR_RAISEDINNER)
            EdgeBorder(dc, *rect, depth, flags, soft ? midlight : light, dark);
        else
            EdgeBorder(dc, *rect, depth, flags, soft ? dark : shadow, midlight);
        ++depth;
    }
    // Done last, because the borders are placed from the original rectangle. Only the requested
    // sides move: with two borders and just BF_LEFT, left grows by 2 and the rest stays.
    if (flags & BF_ADJUST) {
        if (flags & BF_LEFT)
            rect->left += depth;
        if (flags & BF_TOP)
            rect->top += depth;
        if (flags & BF_RIGHT)
            rect->right -= depth;
        if (flags & BF_BOTTOM)
            rect->bottom -= depth;
    }
    return TRUE;
}
