/*
 * Traces a ten-corner star outline around a centre, switching between two radii every 36 degrees,
 * and closes it so it can be filled.
 */
#include "resources/Glyphs.h"

#include <cmath>

QPainterPath StarPath(QPointF centre, double outer, double inner) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        // Subtracting 90 degrees puts corner 0 straight up, as y grows downward.
        const double a = (i * 36.0 - 90.0) * M_PI / 180.0;
        const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        i ? star.lineTo(p) : star.moveTo(p);
    }
    star.closeSubpath();
    return star;
}
