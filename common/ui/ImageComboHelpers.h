#pragma once
// What the image combo family shares: binding a control in place of a dialog
// template's control, the window metrics and colours it draws with, and its
// off-screen buffers. User-interface thread only.

#include <QPalette>
#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

namespace image_combo {

// The control takes the place of the parent's control with the id: the same
// geometry, id, stacking and place in the focus chain; the template control
// is destroyed. False (nothing changed) when the parent has no such control.
bool BindToDlgItem(QWidget* control, int id, QWidget* parent);

// Width of a vertical scroll bar (and of a combo's drop button) in the widget's style.
int ScrollBarExtent(const QWidget* widget);
// One of the widget's palette colours as a COLORREF.
COLORREF SysColor(const QWidget* widget, QPalette::ColorRole role);

// Keeps the bitmap when it already has the rectangle's size, otherwise makes
// a new one compatible with the context (storing its size); whether a bitmap
// is held afterwards.
bool EnsureCompatibleBitmap(CBitmap& bitmap, int& width, int& height, CDC* dc, int left, int top, int right,
                            int bottom);

// The window's font as a device-context font; false when none can be made.
bool MakeWindowFont(const QWidget* window, CFont& font);
// Cell height (ascent plus descent) of the font; 0 when it has no metrics.
int FontCellHeight(const CFont& font);

// A sunken edge two pixels deep around the rectangle, which then shrinks inside it.
void DrawSunkenEdge(const QWidget* widget, CDC* dc, RECT& rect);
// A combo box's drop button over the rectangle.
void DrawComboButton(const QWidget* widget, CDC* dc, const RECT& rect);

}  // namespace image_combo
