/*
 * Draws the two preview cursors in code. LoadPreviewCursor chooses a builder by id, the builder
 * lays out a path around pixel 15, and Outlined strokes that path and places the hot spot on the
 * same centre.
 */
#include "common/ui/PreviewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The builders' coordinates are fixed for this size and do not scale with it.
constexpr int kSize = 32;

// Black strokes with a white outline so the cursor shows on any image.
QCursor Outlined(const QPainterPath& path, int hotX, int hotY) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // White must go first: the 1-pixel black stroke then covers the middle of the 3-pixel one and
    // leaves a white pixel on either side.
    painter.strokePath(path, QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
    painter.strokePath(path, QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap));
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

QCursor PadCursor() {
    // A crosshair with a gap at its centre, hot spot in the middle.
    QPainterPath path;
    // With c = 15 the arms run from 2 to 11 and from 19 to 28, leaving the gap for the small
    // square at the centre.
    const int c = 15;
    path.moveTo(c, 2);
    path.lineTo(c, c - 4);
    path.moveTo(c, c + 4);
    path.lineTo(c, 28);
    path.moveTo(2, c);
    path.lineTo(c - 4, c);
    path.moveTo(c + 4, c);
    path.lineTo(28, c);
    path.addRect(c - 1, c - 1, 2, 2);
    return Outlined(path, c, c);
}

QCursor HandleCursor() {
    // Four arrows pointing away from the centre.
    QPainterPath path;
    const int c = 15;
    path.moveTo(c, 3);
    path.lineTo(c, 27);
    path.moveTo(3, c);
    path.lineTo(27, c);
    const QPoint tips[4] = {{c, 3}, {c, 27}, {3, c}, {27, c}};
    const QPoint sides[4][2] = {{{c - 4, 7}, {c + 4, 7}},
                                {{c - 4, 23}, {c + 4, 23}},
                                {{7, c - 4}, {7, c + 4}},
                                {{23, c - 4}, {23, c + 4}}};
    // Each turn draws one arrowhead as side, tip, side, so both tables must keep the same order;
    // the first goes (11, 7), (15, 3), (19, 7) and points up.
    for (int i = 0; i < 4; ++i) {
        path.moveTo(sides[i][0]);
        path.lineTo(tips[i]);
        path.lineTo(sides[i][1]);
    }
    return Outlined(path, c, c);
}

}  // namespace

QCursor LoadPreviewCursor(int id) {
    switch (id) {
        case IDC_PREVIEW_PAD:
            return PadCursor();
        case IDC_HANDLE_CURSOR:
            return HandleCursor();
        default:
            return QCursor(Qt::ArrowCursor);
    }
}
