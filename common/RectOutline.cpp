/*
 * Draws a rectangle as one closed polyline with a temporary pen, and puts the context's pen and
 * the painter's mode and smoothing back afterwards; the background colour stays changed.
 */
#include "common/RectOutline.h"

#include <QPainter>

#include "platform/gdi/DC.h"

void DrawRectOutline(CDC* dc, const RECT& rect, bool xorMode, COLORREF color, COLORREF backgroundColor,
                     int penStyle) {
    if (dc == nullptr)
        return;
    CPen pen;
    if (!pen.CreatePen(penStyle, 0, color))
        return;
    CPen* previous = dc->SelectObject(&pen);
    dc->SetBkColor(backgroundColor);
    QPainter* painter = dc->GetPainter();
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool antialiased = false;
    if (painter) {
        mode = painter->compositionMode();
        antialiased = painter->testRenderHint(QPainter::Antialiasing);
        // Smoothing would spread the thin line over neighbouring pixels with partial colour.
        painter->setRenderHint(QPainter::Antialiasing, false);
        // With XOR, drawing the same outline a second time in the same colour restores the
        // surface, which lets a caller erase it.
        if (xorMode)
            painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    // One stroke from the top-left corner clockwise back to it, so that no
    // pixel is drawn twice (which would undo itself in XOR mode).
    const POINT corners[5] = {{rect.left, rect.top},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom},
                              {rect.left, rect.bottom},
                              {rect.left, rect.top}};
    dc->Polyline(corners, 5);
    if (painter) {
        painter->setCompositionMode(mode);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
    }
    // The local pen is destroyed on return, so it must not stay selected in the context.
    dc->SelectObject(previous);
}
