#pragma once
// Drawing helpers for windows and controls: button faces, bitmaps
// that follow a size, gradient preview strips, colour tool buttons and the
// program's bitmaps mapped to the button colours. User-interface thread only.

#include <QWidget>
#include <memory>

#include "common/CompatibleBitmap.h"
#include "common/RectOutline.h"
#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"

class C_GradientStops;
class C_Image;

// A push-button face (pressed or raised) over the rectangle, or over the
// window's client area when rect is null; with no context the window's own is
// used and released.
void DrawPushButtonFrame(QWidget* window, CDC* dc, bool pressed, const RECT* rect);

// Makes the image 24-bit, 256 wide and height high (created again only when
// it is not exactly that) with column i holding entry i of the stops' table
// for the two colours (the stops take the colours). False when the image
// cannot be made.
bool RenderGradientStrip(C_Image& image, int height, C_GradientStops& stops, COLORREF foreground,
                         COLORREF background);

// An owner-drawn tool button showing a colour: the button face, then centred
// as one 16 x 27 block (one pixel right and down while pressed) the 16 x 16
// icon from the bitmap's top-left corner and, 3 pixels below it, a 16 x 8
// swatch of the colour outlined in black.
void DrawColorToolButton(const DRAWITEMSTRUCT* item, const CBitmap* icon, bool pressed, COLORREF color);

// The program's bitmap resource ":/bitmap/<id>" (any picture format Qt reads)
// with its button colours mapped to the current ones: black to the button
// text, 0x808080 to the button shadow, 0xC0C0C0 to the button face and white
// to the button highlight; without such a file, the drawn bitmap resource of
// the id (resources/Bitmaps.h). Null when neither exists.
std::unique_ptr<CBitmap> LoadSysColorBitmap(UINT bitmapId);
