/*
 * Copies and draws on the images that contexts have selected, through the target's QPainter.
 * BitBlt checks both contexts and the operation first, then clips to the source image and leaves
 * clipping at the target to the painter, whose state it restores afterwards.
 */
#include "platform/gdi/Blit.h"

#include <QImage>
#include <QPainter>

namespace {

// Null when the context is null, has no painter, or paints on something other than a QImage.
const QImage* SelectedImage(CDC* dc) {
    QPainter* painter = dc != nullptr ? dc->GetPainter() : nullptr;
    return painter != nullptr ? dynamic_cast<const QImage*>(painter->device()) : nullptr;
}

}  // namespace

bool BitBlt(CDC* target, int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
            DWORD rop) {
    QPainter* painter = target != nullptr ? target->GetPainter() : nullptr;
    const QImage* from = SelectedImage(source);
    if (painter == nullptr || from == nullptr) {
        return false;
    }
    QPainter::CompositionMode mode;
    switch (rop) {
        case SRCCOPY:
            mode = QPainter::CompositionMode_Source;
            break;
        case SRCAND:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case SRCINVERT:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        default:
            return false;
    }
    if (width <= 0 || height <= 0) {
        return true;
    }
    const QRect wanted(sourceX, sourceY, width, height);
    const QRect part = wanted.intersected(from->rect());
    if (part.isEmpty()) {
        return true;
    }
    // The target point moves with what was cut off at the left and top: with sourceX -3 and x 10,
    // part starts at 0 and lands at 13.
    const QPoint at(x + part.x() - sourceX, y + part.y() - sourceY);
    painter->save();
    painter->setCompositionMode(mode);
    if (painter->device() == from) {
        // A context painting on its own bitmap reads a copy of the source rectangle.
        painter->drawImage(at, from->copy(part));
    } else {
        // Another bitmap is read in place: no frame-sized copy per blit.
        painter->drawImage(at, *from, part);
    }
    painter->restore();
    return true;
}

bool Rectangle(CDC* dc, int left, int top, int right, int bottom) {
    QPainter* painter = dc != nullptr ? dc->GetPainter() : nullptr;
    if (painter == nullptr) {
        return false;
    }
    if (right - left <= 0 || bottom - top <= 0) {
        return true;
    }
    const QRect outer(left, top, right - left, bottom - top);
    painter->fillRect(outer, Qt::black);
    // A side of one or two pixels leaves no room inside the frame, so the rectangle stays black.
    if (outer.width() > 2 && outer.height() > 2) {
        painter->fillRect(outer.adjusted(1, 1, -1, -1), Qt::white);
    }
    return true;
}
