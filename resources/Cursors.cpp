#include "resources/Cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

QImage Blank() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Black outline one pixel wide around a white body, no blending at the edges.
void Outlined(QPainter& painter, const QPainterPath& path) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

// A dropper lying from the tip at the bottom left to the bulb at the top right.
QImage Dropper(QPoint* hot) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.translate(0.5, 0.5);
    QPainterPath tube;
    tube.moveTo(1, 30);
    tube.lineTo(3, 24);
    tube.lineTo(17, 10);
    tube.lineTo(21, 14);
    tube.lineTo(7, 28);
    tube.closeSubpath();
    Outlined(painter, tube);
    QPainterPath collar;
    collar.moveTo(15, 10);
    collar.lineTo(21, 16);
    collar.lineTo(23, 14);
    collar.lineTo(17, 8);
    collar.closeSubpath();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(collar);
    painter.drawEllipse(QRectF(19, 3, 9, 9));
    *hot = QPoint(1, 30);
    return image;
}

// An open hand: four fingers, a thumb and the palm.
QImage Hand(QPoint* hot) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.translate(0.5, 0.5);
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    const int fingerTops[4] = {6, 3, 4, 7};
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(9 + i * 4, fingerTops[i], 4, 16), 2, 2);
    QPainterPath thumb;
    thumb.moveTo(9, 21);
    thumb.lineTo(4, 15);
    thumb.lineTo(6, 13);
    thumb.lineTo(11, 17);
    thumb.closeSubpath();
    hand.addPath(thumb);
    hand.addRoundedRect(QRectF(9, 14, 16, 14), 4, 4);
    Outlined(painter, hand.simplified());
    *hot = QPoint(16, 16);
    return image;
}

// Arrows to the four sides from the centre.
QImage MoveArrows(QPoint* hot) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.translate(0.5, 0.5);
    const QPointF c(15, 15);
    QPainterPath arrows;
    arrows.setFillRule(Qt::WindingFill);
    for (int quarter = 0; quarter < 4; ++quarter) {
        QTransform turn;
        turn.translate(c.x(), c.y());
        turn.rotate(90.0 * quarter);
        QPainterPath one;
        one.moveTo(-1.5, 0);
        one.lineTo(-1.5, -9);
        one.lineTo(-5, -9);
        one.lineTo(0, -14);
        one.lineTo(5, -9);
        one.lineTo(1.5, -9);
        one.lineTo(1.5, 0);
        one.closeSubpath();
        arrows.addPath(turn.map(one));
    }
    Outlined(painter, arrows.simplified());
    *hot = QPoint(15, 15);
    return image;
}

}  // namespace

QImage CursorResourceImage(UINT id, QPoint* hotSpot) {
    QPoint hot;
    QImage image;
    switch (id) {
        case IDC_COLOR_DROPPER:
            image = Dropper(&hot);
            break;
        case IDC_PREVIEW_HAND:
            image = Hand(&hot);
            break;
        case IDC_MOVE_ARROWS:
            image = MoveArrows(&hot);
            break;
        default:
            return {};
    }
    if (hotSpot)
        *hotSpot = hot;
    return image;
}

QCursor CursorResourceOrArrow(UINT id) {
    const std::unique_ptr<QCursor> cursor = LoadCursorResource(id);
    return cursor ? *cursor : QCursor(Qt::ArrowCursor);
}

std::unique_ptr<QCursor> LoadCursorResource(UINT id) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    QPoint hot;
    const QImage image = CursorResourceImage(id, &hot);
    if (image.isNull())
        return nullptr;
    return std::make_unique<QCursor>(QPixmap::fromImage(image), hot.x(), hot.y());
}
