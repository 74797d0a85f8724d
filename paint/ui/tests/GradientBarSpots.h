#pragma once
// Where a click on a gradient bar adds a stop, for tests that click one.

#include <QPoint>

#include "paint/ui/GradientBarCtrl.h"

namespace gradienttest {

// A point under the colour strip clear of every stop's marker, nearest the
// middle: a click there adds a stop.
inline QPoint FreeSpotUnderStrip(const C_GradientBarCtrl& bar) {
    const RECT strip = bar.GetStripRect();
    const int y = strip.bottom + 5;
    const int middle = (strip.left + strip.right) / 2;
    for (int d = 0; d < (strip.right - strip.left) / 2; ++d)
        for (const int x : {middle - d, middle + d}) {
            int index = -1;
            // Compared with the markers: Xlib's None macro hides Hit::None in
            // the screen tests.
            const C_GradientBarCtrl::Hit hit = bar.HitTest(QPoint(x, y), &index);
            if (hit != C_GradientBarCtrl::Hit::Stop && hit != C_GradientBarCtrl::Hit::Midpoint)
                return QPoint(x, y);
        }
    return QPoint(middle, y);
}

}  // namespace gradienttest
