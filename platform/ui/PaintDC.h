#pragma once
// Painting a widget through a device context, from its paint handler: draw
// gets a context on a surface the widget's size (erased to the button colour
// when erase is set, else left for draw to cover), which is then shown on the
// widget. User-interface thread only.

#include <QWidget>
#include <functional>

#include "platform/gdi/DC.h"

void PaintThroughDC(QWidget* widget, bool erase, const std::function<void(CDC& dc)>& draw);
