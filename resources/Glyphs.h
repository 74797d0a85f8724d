#pragma once
// Shapes shared by the pictures we draw for cursors, bitmaps and tool bars.

#include <QPainterPath>
#include <QPointF>

// A five-pointed star, point up, with the outer and inner radii.
QPainterPath StarPath(QPointF centre, double outer, double inner);
