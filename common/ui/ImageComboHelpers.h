#pragma once
// What the image combo family shares: the window metrics and colours it draws
// with, and its off-screen buffers. User-interface thread only.

#include <QPalette>
#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

namespace image_combo {

// Width of a vertical scroll bar (and of a combo's drop button) in the widget's style.
int ScrollBarExtent(const QWidget* widget);
// One of the widget's palette colours as a COLORREF.
COLORREF SysColor(const QWidget* widget, QPalette::ColorRole role);

// The window's font as a device-context font; false when none can be made.
bool MakeWindowFont(const QWidget* window, CFont& font);
// Cell height (ascent plus descent) of the font; 0 when it has no metrics.
int FontCellHeight(const CFont& font);

// A sunken edge two pixels deep around the rectangle, which then shrinks inside it.
void DrawSunkenEdge(const QWidget* widget, CDC* dc, RECT& rect);
// A combo box's drop button over the rectangle.
void DrawComboButton(const QWidget* widget, CDC* dc, const RECT& rect);

}  // namespace image_combo
