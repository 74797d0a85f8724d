/*
 * Draws mouse cursors with QPainter instead of loading pictures, keyed by numeric id. A sorted
 * constant table maps an id to a base picture, a corner mark and an angle; the lookup picks the
 * row, a switch picks the drawing function, and that function paints on a transparent image and
 * returns the hot spot. The mark is painted last, so it lies over the picture. Image, hot spot and
 * cursor are built anew on each call and nothing is cached. An unknown id gives a null image or
 * null pointer, and one entry point turns that into the standard arrow.
 */
#include "resources/Cursors.h"

#include "resources/Glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {

// Side of the square image in pixels. The drawing functions use literal coordinates laid out for
// this grid, so changing this number alone resizes the canvas but not the pictures.
constexpr int kSize = 32;

// Base pictures. A glyph draws the tool and names the point where the tool acts.
enum class Glyph {
    // Paints nothing but still counts as a known cursor: its row yields a fully transparent image,
    // whereas an unknown id yields a null one.
    Blank,
    Arrow,
    Magnifier,
    Crosshair,
    SelectRect,
    SelectOval,
    SelectCustom,
    Lasso,
    Wand,
    MoveArrows,
    Dropper,
    Hand,
    Fist,
    Brush,
    Pencil,
    Bucket,
    Airbrush,
    IBeam,
    Line,
    ShapeRect,
    ShapeOval,
    ShapeCustom,
    Crop,
    No,
    Pen,
    Resize,  // double arrow across the centre, turned by the row's angle
    Push,    // single arrow from the centre, turned by the row's angle
    Turn,    // quarter arc with two heads, turned by the row's angle
    Spin,    // three-quarter arc around the centre
    Pivot,
    Split,  // double arrow through a pair of bars, turned by the row's angle
    Midpoint,
};

// Small marks in the lower right corner that tell variants of one glyph apart.
enum class Badge {
    // Suppresses the white box as well as the sign, so the glyph's lower right corner stays
    // uncovered.
    None,
    Plus,
    Minus,
    Square,
    Circle,
    Dot,
    Caret,
    Star,
    Slash,
    Diamond,
    Tilde,
    Magnet,
    Link,
    Copy,
    Question,
    Band,
    Swap,
    Layers,
    // The areas of a gallery page: the sheet, its heading, text, table, cells and picture.
    PageSheet,
    PageHeading,
    PageText,
    PageTable,
    PageCells,
    PagePicture,
};

// One table entry. Glyph and badge are independent, so a new variant of an existing tool needs
// just another row, placed where its id keeps the table in ascending order.
struct CursorRow {
    UINT id;
    Glyph glyph;
    Badge badge;
    int angle;  // degrees, clockwise from pointing right; only turned glyphs use it
};

// Every cursor resource: selection modes (new / subtract / add) share their tool's glyph, the path
// pen's actions share the pen, and the frame handles are four orientations with six marked variants.
constexpr CursorRow kCursors[] = {
    {1093, Glyph::IBeam, Badge::None, 0},
    {1105, Glyph::Airbrush, Badge::None, 0},
    {1175, Glyph::MoveArrows, Badge::Square, 0},
    {1176, Glyph::Spin, Badge::Square, 0},
    {1179, Glyph::ShapeOval, Badge::None, 0},
    {1194, Glyph::Pencil, Badge::Swap, 0},  // pencil replacing one colour by another
    {1210, Glyph::Pivot, Badge::None, 0},
    {1212, Glyph::Crosshair, Badge::None, 0},
    {1225, Glyph::Crosshair, Badge::Minus, 0},  // curve graph: delete the point
    {1259, Glyph::Dropper, Badge::None, 0},
    {1275, Glyph::Bucket, Badge::None, 0},
    {1288, Glyph::Hand, Badge::Band, 0},  // hand moving a preview
    {1296, Glyph::MoveArrows, Badge::Band, 0},
    {1297, Glyph::MoveArrows, Badge::Dot, 0},
    {1308, Glyph::Fist, Badge::None, 0},
    {1310, Glyph::Hand, Badge::None, 0},
    {1311, Glyph::Hand, Badge::Dot, 0},
    {1406, Glyph::MoveArrows, Badge::Layers, 0},
    {1410, Glyph::Split, Badge::None, 90},
    {1411, Glyph::Midpoint, Badge::None, 0},
    {1413, Glyph::Line, Badge::None, 0},
    {1420, Glyph::Split, Badge::None, 0},
    {1441, Glyph::Arrow, Badge::Swap, 0},  // palette: move an item to another place
    {1442, Glyph::MoveArrows, Badge::None, 0},
    {1472, Glyph::No, Badge::None, 0},
    {1508, Glyph::Brush, Badge::None, 0},
    {1509, Glyph::Brush, Badge::Copy, 0},  // clone brush
    // Path pen: draw on, Alt on the last node, free-hand, new sub-path, join, continue an end,
    // close, magnetic, delete, drag, move, insert, copy, convert.
    {1519, Glyph::Pen, Badge::None, 0},
    {1520, Glyph::Pen, Badge::Caret, 0},
    {1521, Glyph::Pencil, Badge::Tilde, 0},  // curve graph: freehand drawing
    {1522, Glyph::Pencil, Badge::None, 0},
    {1523, Glyph::Pen, Badge::Star, 0},
    {1524, Glyph::Pen, Badge::Link, 0},
    {1525, Glyph::Pen, Badge::Tilde, 0},
    {1526, Glyph::Pen, Badge::Slash, 0},
    {1527, Glyph::Pen, Badge::Circle, 0},
    {1528, Glyph::Pen, Badge::Magnet, 0},
    {1529, Glyph::Pen, Badge::Minus, 0},
    {1530, Glyph::Pen, Badge::Dot, 0},
    {1531, Glyph::Pen, Badge::Diamond, 0},
    {1532, Glyph::Pen, Badge::Plus, 0},
    {1533, Glyph::Pen, Badge::Square, 0},
    {1534, Glyph::Pen, Badge::Copy, 0},
    {1540, Glyph::Brush, Badge::Plus, 0},  // palette: a new brush
    // Frame handles: 1541 left-right, 1548 rising diagonal, 1555 up-down, 1562 falling diagonal,
    // each followed by six variants for the other parts of the transform frame.
    {1541, Glyph::Resize, Badge::None, 0},
    {1542, Glyph::Resize, Badge::Square, 0},
    {1543, Glyph::Resize, Badge::Circle, 0},
    {1544, Glyph::Resize, Badge::Diamond, 0},
    {1545, Glyph::Resize, Badge::Dot, 0},
    {1546, Glyph::Resize, Badge::Caret, 0},
    {1547, Glyph::Resize, Badge::Slash, 0},
    {1548, Glyph::Resize, Badge::None, -45},
    {1549, Glyph::Resize, Badge::Square, -45},
    {1550, Glyph::Resize, Badge::Circle, -45},
    {1551, Glyph::Resize, Badge::Diamond, -45},
    {1552, Glyph::Resize, Badge::Dot, -45},
    {1553, Glyph::Resize, Badge::Caret, -45},
    {1554, Glyph::Resize, Badge::Slash, -45},
    {1555, Glyph::Resize, Badge::None, 90},
    {1556, Glyph::Resize, Badge::Square, 90},
    {1557, Glyph::Resize, Badge::Circle, 90},
    {1558, Glyph::Resize, Badge::Diamond, 90},
    {1559, Glyph::Resize, Badge::Dot, 90},
    {1560, Glyph::Resize, Badge::Caret, 90},
    {1561, Glyph::Resize, Badge::Slash, 90},
    {1562, Glyph::Resize, Badge::None, 45},
    {1563, Glyph::Resize, Badge::Square, 45},
    {1564, Glyph::Resize, Badge::Circle, 45},
    {1565, Glyph::Resize, Badge::Diamond, 45},
    {1566, Glyph::Resize, Badge::Dot, 45},
    {1567, Glyph::Resize, Badge::Caret, 45},
    {1568, Glyph::Resize, Badge::Slash, 45},
    // Corner and edge handles of the transform frame: stretch (even) and turn (odd) toward each
    // of the eight compass directions.
    {1622, Glyph::Push, Badge::None, 225},
    {1623, Glyph::Turn, Badge::None, 225},
    {1624, Glyph::Push, Badge::None, 315},
    {1625, Glyph::Turn, Badge::None, 315},
    {1626, Glyph::Push, Badge::None, 270},
    {1627, Glyph::Turn, Badge::None, 270},
    {1628, Glyph::Push, Badge::None, 0},
    {1629, Glyph::Turn, Badge::None, 0},
    {1630, Glyph::Push, Badge::None, 135},
    {1631, Glyph::Turn, Badge::None, 135},
    {1632, Glyph::Push, Badge::None, 180},
    {1633, Glyph::Turn, Badge::None, 180},
    {1634, Glyph::Push, Badge::None, 90},
    {1635, Glyph::Turn, Badge::None, 90},
    {1636, Glyph::Push, Badge::None, 45},
    {1637, Glyph::Turn, Badge::None, 45},
    {1640, Glyph::Arrow, Badge::Question, 0},
    {1647, Glyph::SelectOval, Badge::None, 0},
    {1648, Glyph::SelectOval, Badge::Minus, 0},
    {1649, Glyph::SelectOval, Badge::Plus, 0},
    {1652, Glyph::Wand, Badge::None, 0},
    {1653, Glyph::Wand, Badge::Minus, 0},
    {1654, Glyph::Wand, Badge::Plus, 0},
    {1655, Glyph::Lasso, Badge::None, 0},
    {1656, Glyph::Lasso, Badge::Minus, 0},
    {1657, Glyph::Lasso, Badge::Plus, 0},
    {1660, Glyph::MoveArrows, Badge::Plus, 0},
    {1662, Glyph::SelectRect, Badge::None, 0},
    {1663, Glyph::SelectRect, Badge::Minus, 0},
    {1664, Glyph::SelectRect, Badge::Plus, 0},
    {1725, Glyph::ShapeRect, Badge::None, 0},
    {1786, Glyph::Spin, Badge::None, 0},
    {1802, Glyph::Arrow, Badge::Circle, 0},
    // The gallery page schematic: the pointer with the area it is over.
    {1814, Glyph::Arrow, Badge::PageSheet, 0},
    {1829, Glyph::Arrow, Badge::PagePicture, 0},
    {1834, Glyph::Arrow, Badge::PageText, 0},
    {1836, Glyph::Arrow, Badge::PageCells, 0},
    {1837, Glyph::Arrow, Badge::PageTable, 0},
    {1838, Glyph::Arrow, Badge::PageHeading, 0},
    {1859, Glyph::Magnifier, Badge::None, 0},
    {2518, Glyph::SelectCustom, Badge::None, 0},
    {2519, Glyph::SelectCustom, Badge::Plus, 0},
    {2520, Glyph::SelectCustom, Badge::Minus, 0},
    // Vector objects: pick one, add to the selection, remove from it, drag a band.
    {2544, Glyph::Arrow, Badge::Square, 0},
    {2545, Glyph::Arrow, Badge::Plus, 0},
    {2546, Glyph::Arrow, Badge::Minus, 0},
    {2551, Glyph::Arrow, Badge::Band, 0},
    {2573, Glyph::ShapeCustom, Badge::None, 0},
    {2613, Glyph::Crop, Badge::None, 0},
    {2615, Glyph::Arrow, Badge::None, 0},  // the slide-show window
    {2840, Glyph::Blank, Badge::None, 0},  // the view draws the brush itself
};

// Binary search, which relies on kCursors being in ascending id order; a row out of place could
// make lookups miss ids that are present. The result points into the constant table, so it stays
// valid for the whole run and must not be freed.
const CursorRow* FindRow(UINT id) {
    const auto it = std::lower_bound(std::begin(kCursors), std::end(kCursors), id,
                                     [](const CursorRow& row, UINT key) { return row.id < key; });
    // lower_bound stops at the first id not below the one asked for, so the match must be checked.
    // Asking for 1195 lands on the row for 1210 and gives nullptr; asking for 3000 runs past the
    // last row, which is why the end test comes before the dereference.
    return it != std::end(kCursors) && it->id == id ? it : nullptr;
}

// Makes the canvas each cursor starts from. A QImage built from a size has uninitialised pixels,
// so without the fill the unpainted area would show garbage instead of being see-through.
QImage Blank() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Black outline one pixel wide around a white body, no blending at the edges.
void Outlined(QPainter& painter, const QPainterPath& path) {
    // Pen and brush stay set on the painter after the call. Callers that go on drawing must choose
    // their own, as DrawDropper does before its black collar.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

// A black line with a white rim, visible on dark and light pictures alike.
void HaloLine(QPainter& painter, QPointF a, QPointF b) {
    // The wide white stroke has to come first, as the reverse order would bury the black one.
    // Square caps extend a line by half its width, 1.5 for white and 0.5 for black, so the rim
    // also reaches one pixel past each end. Where two such lines cross, the rim of the later one
    // cuts into the earlier.
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(a, b);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(a, b);
}

// Alternating black and white pixels along an outline: a selection's marquee.
void Marquee(QPainter& painter, const QPainterPath& path) {
    // No brush, so the inside of the outline stays transparent and whatever lies under the cursor
    // remains visible there.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPath(path);
    QPen dashes(Qt::black, 1);
    // Dash lengths are counted in pen widths, which equal pixels here because the pen is 1 wide.
    // The solid white outline painted before shows through the gaps, keeping the marquee visible
    // on dark and light ground.
    dashes.setDashPattern({2, 2});
    painter.setPen(dashes);
    painter.drawPath(path);
}

// A small cross at (7, 7) where the selection and shape tools act.
void SmallCross(QPainter& painter) {
    // The arms run from 1 to 13 on both axes, so they meet at (7, 7), the hot spot returned by the
    // functions that call this. Moving the cross means changing those return values as well.
    HaloLine(painter, QPointF(7, 1), QPointF(7, 13));
    HaloLine(painter, QPointF(1, 7), QPointF(13, 7));
}

// An arrow along the x axis: from the origin to length / 2 with one head, or across the origin
// from -length / 2 to length / 2 with a head at each end.
QPainterPath ArrowPath(double length, bool bothEnds) {
    // The shaft is 3 wide, and each head is 5 long and 10 wide at its base. With length 24 and two
    // heads, half is 12: the shaft spans -7 to 7 and the tips lie at -12 and 12. With length 26
    // and one head, the shaft spans 0 to 8 and the tip lies at 13. A length of 10 or less would
    // leave no room for the shaft.
    QPainterPath path;
    const double half = length / 2;
    path.moveTo(bothEnds ? -half + 5 : 0, -1.5);
    path.lineTo(half - 5, -1.5);
    path.lineTo(half - 5, -5);
    path.lineTo(half, 0);
    path.lineTo(half - 5, 5);
    path.lineTo(half - 5, 1.5);
    path.lineTo(bothEnds ? -half + 5 : 0, 1.5);
    // The outline has come back along the lower side of the shaft, so the second head is walked
    // from its lower corner over the tip to its upper corner. closeSubpath then joins that corner
    // to the starting point. With one head the same call closes the flat tail.
    if (bothEnds) {
        path.lineTo(-half + 5, 5);
        path.lineTo(-half, 0);
        path.lineTo(-half + 5, -5);
    }
    path.closeSubpath();
    return path;
}

// Places a shape drawn around the origin at the given centre, turned by the angle. Since y grows
// downward, positive angles turn clockwise on screen.
QPainterPath Turned(const QPainterPath& path, QPointF centre, int angle) {
    QTransform turn;
    // QTransform applies the most recently added step to the points first, so they are rotated
    // around the origin and then moved. With centre (15, 15) and angle 90, the tip (12, 0) becomes
    // (0, 12) and lands on (15, 27). Swapping the two calls would swing the centre itself around
    // the origin.
    turn.translate(centre.x(), centre.y());
    turn.rotate(angle);
    return turn.map(path);
}

// An arc around the centre from `start` over `span` degrees (clockwise), a head at the end and,
// when asked, at the start too.
QPainterPath ArcArrow(QPointF c, double radius, double start, double span, bool bothHeads) {
    QPainterPath band;
    // The two circles lie 1.5 outside and 1.5 inside the radius, giving a band 3 wide, the same as
    // the shaft in ArrowPath.
    const QRectF outer(c.x() - radius - 1.5, c.y() - radius - 1.5, 2 * radius + 3, 2 * radius + 3);
    const QRectF inner(c.x() - radius + 1.5, c.y() - radius + 1.5, 2 * radius - 3, 2 * radius - 3);
    // Qt's arc functions count angles counter-clockwise while this function counts clockwise,
    // hence the minus signs. The outer edge runs from start to start + span, and the inner edge
    // runs back with the opposite sweep; arcTo adds the straight piece joining them.
    band.arcMoveTo(outer, -start);
    band.arcTo(outer, -start, -span);
    band.arcTo(inner, -start - span, span);
    band.closeSubpath();
    // Builds one triangular head on the arc at the given angle: its base reaches 5 to either side
    // of the band's middle line and its tip lies 6 ahead along the tangent. A dir of 1 points
    // clockwise, -1 counter-clockwise. At angle 0 with dir 1 the tangent is (0, 1), so the tip
    // points down.
    auto head = [&](double angle, double dir) {
        const double a = angle * M_PI / 180.0;
        const QPointF on(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
        const QPointF radial(std::cos(a), std::sin(a));
        const QPointF along(-std::sin(a) * dir, std::cos(a) * dir);
        QPainterPath tip;
        tip.moveTo(on + radial * 5);
        tip.lineTo(on + along * 6);
        tip.lineTo(on - radial * 5);
        tip.closeSubpath();
        return tip;
    };
    // Band and heads are joined into one path before simplified(), so that the outline runs around
    // the whole arrow instead of around each piece.
    QPainterPath all = band;
    all.addPath(head(start + span, 1));
    if (bothHeads)
        all.addPath(head(start, -1));
    return all.simplified();
}

// ---- glyphs; each returns its hot spot -------------------------------------------------------

QPoint DrawArrow(QPainter& painter, int) {
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 19);
    arrow.lineTo(5, 15);
    arrow.lineTo(8, 22);
    arrow.lineTo(11, 21);
    arrow.lineTo(8, 14);
    arrow.lineTo(13, 14);
    arrow.closeSubpath();
    Outlined(painter, arrow);
    return {1, 1};
}

// The handle is painted first so that the lens, a white disc with a black ring, covers its upper
// end. The lens box runs from 2 to 16 on both axes, which puts the hot spot (9, 9) at its centre.
QPoint DrawMagnifier(QPainter& painter, int) {
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(15, 15), QPointF(22, 22));
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(2, 2, 14, 14));
    return {9, 9};
}

// Plain black lines without a rim. Both arms run from 4 to 26 and cross at 15, the hot spot.
QPoint DrawCrosshair(QPainter& painter, int) {
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(15, 4, 15, 26);
    painter.drawLine(4, 15, 26, 15);
    return {15, 15};
}

// The marquee starts at (11.5, 11.5), inside the quadrant below and to the right of the cross, so
// it stays clear of the arms and the hot spot. DrawShapeRect uses the same rectangle filled white,
// so a change here should be repeated there to keep the pair alike.
QPoint DrawSelectRect(QPainter& painter, int) {
    SmallCross(painter);
    QPainterPath rect;
    rect.addRect(QRectF(11.5, 11.5, 14, 10));
    Marquee(painter, rect);
    return {7, 7};
}

QPoint DrawSelectOval(QPainter& painter, int) {
    SmallCross(painter);
    QPainterPath oval;
    oval.addEllipse(QRectF(11.5, 11.5, 15, 11));
    Marquee(painter, oval);
    return {7, 7};
}

// Uses the same star arguments as DrawShapeCustom, so the selection tool and the shape tool show
// the same figure, dashed in one and solid in the other.
QPoint DrawSelectCustom(QPainter& painter, int) {
    SmallCross(painter);
    Marquee(painter, StarPath(QPointF(19.5, 18.5), 8, 3.5));
    return {7, 7};
}

// Repeats the order of HaloLine for curves: each part is stroked wide in white, then thin in
// black. The loop is finished before the rope begins, so the rope's white rim cuts the loop where
// they meet. The hot spot is the free end of the rope.
QPoint DrawLasso(QPainter& painter, int) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(QRectF(8, 3, 18, 11));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(QRectF(8, 3, 18, 11));
    QPainterPath rope;
    rope.moveTo(11, 12);
    rope.cubicTo(6, 16, 10, 20, 6, 24);
    rope.lineTo(3, 28);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawPath(rope);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPath(rope);
    return {3, 28};
}

// The hot spot (2, 2) lies among the sparkles just beyond the stick's end, on the ray that runs
// from (1, 1) to (4, 4).
QPoint DrawWand(QPainter& painter, int) {
    QPainterPath stick;
    stick.moveTo(7, 5);
    stick.lineTo(5, 7);
    stick.lineTo(22, 24);
    stick.lineTo(24, 22);
    stick.closeSubpath();
    Outlined(painter, stick);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(1, 1, 4, 4);  // sparkle at the tip
    painter.drawLine(5, 0, 5, 2);
    painter.drawLine(0, 5, 2, 5);
    painter.drawLine(8, 1, 9, 0);
    painter.drawLine(1, 8, 0, 9);
    return {2, 2};
}

// Draws one upward arrow with its foot at the origin four times, a quarter turn apart. The tips
// lie 14 from the centre, at (15, 1), (29, 15), (15, 29) and (1, 15).
QPoint DrawMoveArrows(QPainter& painter, int) {
    const QPointF c(15, 15);
    QPainterPath arrows;
    // The four shafts overlap around the centre. Winding fill keeps doubly covered areas solid,
    // while the default odd-even rule would punch holes there.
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
    // simplified() merges the arrows into a single outline; otherwise the black pen would also
    // trace the shaft ends crossing in the middle.
    Outlined(painter, arrows.simplified());
    return {15, 15};
}

// A dropper lying from the tip at the bottom left to the bulb at the top right.
QPoint DrawDropper(QPainter& painter, int) {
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
    return {1, 30};
}

// An open hand: four fingers, a thumb and the palm.
QPoint DrawHand(QPainter& painter, int) {
    QPainterPath hand;
    // Fingers, thumb and palm overlap, so winding fill is needed to keep the shared areas white.
    // It also depends on direction: Qt adds rectangles clockwise and the thumb's points run
    // clockwise too. A part drawn the other way round would cancel the count and leave a hole
    // where it overlaps.
    hand.setFillRule(Qt::WindingFill);
    // Upper edges of the four fingers, which are 4 wide and side by side from x = 9 to 25. Each is
    // 16 long, so the shortest reach, 3 + 16 = 19, still ends well inside the palm that starts at
    // 14.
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
    return {16, 16};
}

// A closed hand: the fingers folded over the palm.
QPoint DrawFist(QPainter& painter, int) {
    QPainterPath fist;
    fist.setFillRule(Qt::WindingFill);
    fist.addRoundedRect(QRectF(8, 9, 17, 17), 4, 4);
    Outlined(painter, fist.simplified());
    painter.setPen(QPen(Qt::black, 1));
    // Three lines divide the 17 wide hand into four fingers of 4.25 each, at x = 12.25, 16.5 and
    // 20.75. They end at y = 14, where the cross line closes the fingers off.
    for (int i = 1; i < 4; ++i)
        painter.drawLine(QPointF(8 + i * 4.25, 9), QPointF(8 + i * 4.25, 14));
    painter.drawLine(QPointF(8, 14), QPointF(25, 14));
    return {16, 16};
}

// A brush lying from the bristles at the bottom left to the handle at the top right.
QPoint DrawBrush(QPainter& painter, int) {
    QPainterPath handle;
    handle.moveTo(27, 2);
    handle.lineTo(30, 5);
    handle.lineTo(14, 21);
    handle.lineTo(11, 18);
    handle.closeSubpath();
    Outlined(painter, handle);
    QPainterPath bristles;
    bristles.moveTo(10, 17);
    bristles.lineTo(15, 22);
    bristles.lineTo(9, 27);
    bristles.lineTo(2, 29);
    bristles.lineTo(4, 23);
    bristles.closeSubpath();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(bristles);
    return {2, 29};
}

// The tip is a separate triangle sharing the edge from (5, 22) to (10, 27) with the body, so that
// edge shows as the line between wood and shaft. The small black square is painted last, over the
// triangle's point, where the hot spot lies.
QPoint DrawPencil(QPainter& painter, int) {
    QPainterPath body;
    body.moveTo(5, 22);
    body.lineTo(24, 3);
    body.lineTo(29, 8);
    body.lineTo(10, 27);
    body.closeSubpath();
    Outlined(painter, body);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(21, 6), QPointF(26, 11));  // the eraser's band
    QPainterPath tip;
    tip.moveTo(5, 22);
    tip.lineTo(10, 27);
    tip.lineTo(1, 30);
    tip.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(tip);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(1, 28, 2, 2));  // the lead
    return {1, 30};
}

// The tool acts where the paint lands, so the hot spot is the lowest point of the black stream at
// (3, 26), not the pail.
QPoint DrawBucket(QPainter& painter, int) {
    QPainterPath pail;
    pail.moveTo(12, 6);
    pail.lineTo(26, 14);
    pail.lineTo(20, 26);
    pail.lineTo(8, 20);
    pail.closeSubpath();
    Outlined(painter, pail);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // drawArc measures angles in sixteenths of a degree, counter-clockwise from the right, so 0
    // and 180 * 16 give the upper half of the circle.
    painter.drawArc(QRectF(13, 2, 12, 12), 0, 180 * 16);  // the handle
    QPainterPath paint;
    paint.moveTo(12, 6);
    paint.lineTo(4, 12);
    paint.lineTo(3, 26);
    paint.lineTo(6, 14);
    paint.lineTo(9, 12);
    paint.closeSubpath();
    painter.setBrush(Qt::black);
    painter.drawPath(paint);
    return {3, 26};
}

// A slim spray gun lying toward the lower right, its paint cup on top and a cloud of dots
// leaving the nozzle at the top left.
QPoint DrawAirbrush(QPainter& painter, int) {
    QPainterPath gun;
    gun.moveTo(7, 7);
    gun.lineTo(11, 7);
    gun.lineTo(26, 22);
    gun.lineTo(22, 26);
    gun.lineTo(7, 11);
    gun.closeSubpath();
    gun.addRoundedRect(QRectF(15, 6, 7, 8), 2, 2);  // the cup
    Outlined(painter, gun.simplified());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(6, 6, 2, 2));  // the nozzle
    for (const QPoint dot :
         {QPoint(1, 1), QPoint(3, 0), QPoint(0, 3), QPoint(3, 3), QPoint(5, 2), QPoint(2, 5), QPoint(4, 4)})
        painter.drawPoint(dot);
    return {3, 3};
}

// The stem ends next to the two serifs at y = 5 and y = 26, which are painted afterwards with
// their own rims. The short bar at y = 17 sits below the hot spot at y = 15.
QPoint DrawIBeam(QPainter& painter, int) {
    HaloLine(painter, QPointF(15, 6), QPointF(15, 25));
    HaloLine(painter, QPointF(12, 5), QPointF(18, 5));
    HaloLine(painter, QPointF(12, 26), QPointF(18, 26));
    HaloLine(painter, QPointF(13, 17), QPointF(17, 17));
    return {15, 15};
}

// The sample line rises from (12, 26) to (26, 12), away from the cross, so it does not hide the
// hot spot.
QPoint DrawLine(QPainter& painter, int) {
    SmallCross(painter);
    HaloLine(painter, QPointF(12, 26), QPointF(26, 12));
    return {7, 7};
}

QPoint DrawShapeRect(QPainter& painter, int) {
    SmallCross(painter);
    QPainterPath rect;
    rect.addRect(QRectF(11.5, 11.5, 14, 10));
    Outlined(painter, rect);
    return {7, 7};
}

QPoint DrawShapeOval(QPainter& painter, int) {
    SmallCross(painter);
    QPainterPath oval;
    oval.addEllipse(QRectF(11.5, 11.5, 15, 11));
    Outlined(painter, oval);
    return {7, 7};
}

// The solid counterpart of DrawSelectCustom, with the same star arguments and the same cross.
QPoint DrawShapeCustom(QPainter& painter, int) {
    SmallCross(painter);
    Outlined(painter, StarPath(QPointF(19.5, 18.5), 8, 3.5));
    return {7, 7};
}

// Two right angles, one open to the upper right and one open to the lower left, suggest a crop
// frame. They are drawn after the cross but do not touch its centre.
QPoint DrawCrop(QPainter& painter, int) {
    SmallCross(painter);
    HaloLine(painter, QPointF(12, 10), QPointF(12, 24));
    HaloLine(painter, QPointF(12, 24), QPointF(26, 24));
    HaloLine(painter, QPointF(16, 12), QPointF(28, 12));
    HaloLine(painter, QPointF(28, 12), QPointF(28, 28));
    return {7, 7};
}

// Ring and bar are both stroked in white before either is stroked in black. Finishing the ring
// first would let the bar's white rim cut through it. Widths of 6 and 3 leave a rim of 1.5 on each
// side.
QPoint DrawNo(QPainter& painter, int) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(QRectF(6, 6, 19, 19));
    painter.drawLine(QPointF(9, 9), QPointF(22, 22));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QRectF(6, 6, 19, 19));
    painter.drawLine(QPointF(9, 9), QPointF(22, 22));
    return {15, 15};
}

// A pen nib with its point at the top left.
QPoint DrawPen(QPainter& painter, int) {
    QPainterPath nib;
    nib.moveTo(0, 0);
    nib.lineTo(7, -4.5);
    nib.lineTo(13, -4.5);
    nib.lineTo(13, 4.5);
    nib.lineTo(7, 4.5);
    nib.closeSubpath();
    nib.addRect(QRectF(13, -3, 8, 6));
    QTransform place;
    place.translate(1, 1);
    place.rotate(45);
    Outlined(painter, place.map(nib).simplified());
    painter.setPen(QPen(Qt::black, 1));
    // The slit and the round hole are sent through the same transform as the nib, so they stay on
    // its axis if the placement changes.
    painter.drawLine(place.map(QPointF(1, 0)), place.map(QPointF(7, 0)));  // the slit
    painter.setBrush(Qt::black);
    painter.drawEllipse(place.map(QPointF(8, 0)), 1, 1);
    return {1, 1};
}

// At angle 0 the tips lie at (3, 15) and (27, 15). At -45 they move to about (23.5, 6.5) and (6.5,
// 23.5), the rising diagonal. Turning by 180 gives the same picture, so the table needs just four
// angles.
QPoint DrawResize(QPainter& painter, int angle) {
    Outlined(painter, Turned(ArrowPath(24, true), QPointF(15, 15), angle));
    return {15, 15};
}

// The one-headed arrow reaches 13 from the centre: at angle 0 its tip is at (28, 15), at 225 near
// (5.8, 5.8), toward the upper left. The bar is added before turning, so it stays square to the
// arrow behind its tail.
QPoint DrawPush(QPainter& painter, int angle) {
    QPainterPath arrow = ArrowPath(26, false);
    arrow.addRect(QRectF(-2, -4, 2, 8));  // the bar at the handle
    Outlined(painter, Turned(arrow.simplified(), QPointF(15, 15), angle));
    return {15, 15};
}

// The arc spans 45 degrees to either side of the row's angle. For 0 it runs from -45 to 45 and
// bulges to the right; for 270 it runs from 225 to 315 and bulges upward. The heads at both ends
// show that turning works either way.
QPoint DrawTurn(QPainter& painter, int angle) {
    Outlined(painter, ArcArrow(QPointF(15, 15), 10, angle - 45, 90, true));
    painter.fillRect(QRectF(14, 14, 2, 2), Qt::black);  // the centre it turns around
    return {15, 15};
}

// Starts at the top (-90) and runs clockwise through right and bottom to the left side (180),
// where the single head points up. The upper left quarter stays open.
QPoint DrawSpin(QPainter& painter, int) {
    Outlined(painter, ArcArrow(QPointF(15, 15), 9, -90, 270, false));
    painter.fillRect(QRectF(14, 14, 2, 2), Qt::black);
    return {15, 15};
}

// The circle is finished before the two long lines, whose white rims then break it where they
// cross it.
QPoint DrawPivot(QPainter& painter, int) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(QRectF(10, 10, 11, 11));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(QRectF(10, 10, 11, 11));
    HaloLine(painter, QPointF(15.5, 5), QPointF(15.5, 26));
    HaloLine(painter, QPointF(5, 15.5), QPointF(26, 15.5));
    return {15, 15};
}

// The bars are 2 wide and 18 long, at equal distances from the centre, with a gap of 3 between
// them. At angle 0 they stand upright and the arrow points left and right; at 90 the bars lie flat
// and the arrow points up and down.
QPoint DrawSplit(QPainter& painter, int angle) {
    QPainterPath split = ArrowPath(26, true);
    split.addRect(QRectF(-3.5, -9, 2, 18));
    split.addRect(QRectF(1.5, -9, 2, 18));
    Outlined(painter, Turned(split.simplified(), QPointF(15, 15), angle));
    return {15, 15};
}

// The arrow is moved down to y = 22, with tips at x = 2 and x = 28, to leave room for the diamond.
// The hot spot is the diamond's centre (15, 12), not the middle of the image.
QPoint DrawMidpoint(QPainter& painter, int) {
    Outlined(painter, ArrowPath(26, true).translated(15, 22));
    QPainterPath diamond;
    diamond.moveTo(15, 6);
    diamond.lineTo(20, 12);
    diamond.lineTo(15, 18);
    diamond.lineTo(10, 12);
    diamond.closeSubpath();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(diamond);
    return {15, 12};
}

// Leaves the canvas transparent yet still returns a hot spot near the middle, so a cursor can be
// built from it like from the others.
QPoint DrawBlank(QPainter&, int) {
    return {15, 15};
}

using GlyphPainter = QPoint (*)(QPainter&, int angle);

// A new Glyph value needs a case here. There is no default label on purpose of the switch itself,
// so compilers that check enum switches can point out a missing one; a value without a case falls
// through to DrawBlank and shows up as an invisible cursor.
GlyphPainter PainterOf(Glyph glyph) {
    switch (glyph) {
        case Glyph::Blank:
            return DrawBlank;
        case Glyph::Arrow:
            return DrawArrow;
        case Glyph::Magnifier:
            return DrawMagnifier;
        case Glyph::Crosshair:
            return DrawCrosshair;
        case Glyph::SelectRect:
            return DrawSelectRect;
        case Glyph::SelectOval:
            return DrawSelectOval;
        case Glyph::SelectCustom:
            return DrawSelectCustom;
        case Glyph::Lasso:
            return DrawLasso;
        case Glyph::Wand:
            return DrawWand;
        case Glyph::MoveArrows:
            return DrawMoveArrows;
        case Glyph::Dropper:
            return DrawDropper;
        case Glyph::Hand:
            return DrawHand;
        case Glyph::Fist:
            return DrawFist;
        case Glyph::Brush:
            return DrawBrush;
        case Glyph::Pencil:
            return DrawPencil;
        case Glyph::Bucket:
            return DrawBucket;
        case Glyph::Airbrush:
            return DrawAirbrush;
        case Glyph::IBeam:
            return DrawIBeam;
        case Glyph::Line:
            return DrawLine;
        case Glyph::ShapeRect:
            return DrawShapeRect;
        case Glyph::ShapeOval:
            return DrawShapeOval;
        case Glyph::ShapeCustom:
            return DrawShapeCustom;
        case Glyph::Crop:
            return DrawCrop;
        case Glyph::No:
            return DrawNo;
        case Glyph::Pen:
            return DrawPen;
        case Glyph::Resize:
            return DrawResize;
        case Glyph::Push:
            return DrawPush;
        case Glyph::Turn:
            return DrawTurn;
        case Glyph::Spin:
            return DrawSpin;
        case Glyph::Pivot:
            return DrawPivot;
        case Glyph::Split:
            return DrawSplit;
        case Glyph::Midpoint:
            return DrawMidpoint;
    }
    return DrawBlank;
}

// ---- badges: a white box at (20, 20)-(30, 30) with a black sign centred on (25, 25) ------------

void DrawBadge(QPainter& painter, Badge badge) {
    if (badge == Badge::None)
        return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(20, 20, 10, 10);
    // From here on shapes are outlines. A drawRect of size 6 with this pen marks pixels 22 to 28,
    // seven across and centred on 25, while fillRect has no pen and covers exactly the size given.
    painter.setBrush(Qt::NoBrush);
    switch (badge) {
        case Badge::None:
            break;
        case Badge::Plus:
            painter.drawLine(22, 25, 28, 25);
            painter.drawLine(25, 22, 25, 28);
            break;
        case Badge::Minus:
            painter.drawLine(22, 25, 28, 25);
            break;
        case Badge::Square:
            painter.drawRect(22, 22, 6, 6);
            break;
        case Badge::Circle:
            painter.drawEllipse(22, 22, 6, 6);
            break;
        case Badge::Dot:
            // Three pixels from 24 to 26, an odd number so that the dot can be centred on 25.
            painter.fillRect(24, 24, 3, 3, Qt::black);
            break;
        case Badge::Caret:
            painter.drawLine(22, 28, 25, 22);
            painter.drawLine(25, 22, 28, 28);
            break;
        case Badge::Star:
            painter.drawLine(22, 25, 28, 25);
            painter.drawLine(25, 22, 25, 28);
            painter.drawLine(23, 23, 27, 27);
            painter.drawLine(23, 27, 27, 23);
            break;
        case Badge::Slash:
            painter.drawLine(22, 28, 28, 22);
            break;
        case Badge::Diamond:
            painter.drawPolygon(QPolygon({QPoint(25, 22), QPoint(28, 25), QPoint(25, 28), QPoint(22, 25)}));
            break;
        case Badge::Tilde:
            painter.drawPolyline(QPolygon({QPoint(22, 26), QPoint(23, 24), QPoint(24, 24), QPoint(26, 26),
                                           QPoint(27, 26), QPoint(28, 24)}));
            break;
        case Badge::Magnet:
            painter.drawLine(23, 22, 23, 27);
            painter.drawLine(24, 28, 26, 28);
            painter.drawLine(27, 27, 27, 22);
            painter.fillRect(22, 22, 2, 2, Qt::black);
            painter.fillRect(27, 22, 2, 2, Qt::black);
            break;
        case Badge::Link:
            painter.fillRect(22, 24, 3, 3, Qt::black);
            painter.fillRect(26, 24, 3, 3, Qt::black);
            painter.drawLine(22, 22, 28, 22);
            break;
        case Badge::Copy:
            painter.drawRect(22, 22, 4, 4);
            painter.drawRect(24, 24, 4, 4);
            break;
        case Badge::Question:
            painter.drawLine(23, 22, 26, 22);
            painter.drawLine(27, 23, 27, 24);
            painter.drawLine(26, 25, 25, 25);
            painter.drawLine(25, 26, 25, 26);
            painter.drawPoint(25, 28);
            break;
        case Badge::Band:
            // Each pass sets one pixel on every side of the square, two apart, and each side
            // begins at its own corner and stops before the next. With i = 0, 2, 4 the top gets x
            // = 22, 24, 26 and the right side takes over at (28, 22), so twelve separate pixels
            // form an even dotted frame.
            for (int i = 0; i < 6; i += 2) {
                painter.drawPoint(22 + i, 22);
                painter.drawPoint(28 - i, 28);
                painter.drawPoint(22, 28 - i);
                painter.drawPoint(28, 22 + i);
            }
            break;
        case Badge::Swap:
            // Two lines with a tick near the right end of the upper one and near the left end of
            // the lower one, read as arrows in opposite directions.
            painter.drawLine(22, 23, 28, 23);
            painter.drawLine(27, 22, 27, 24);
            painter.drawLine(22, 27, 28, 27);
            painter.drawLine(23, 26, 23, 28);
            break;
        case Badge::Layers:
            painter.drawLine(22, 23, 28, 23);
            painter.drawLine(22, 25, 28, 25);
            painter.drawLine(22, 27, 28, 27);
            break;
        case Badge::PageSheet:  // a sheet with a folded corner
            painter.drawPolygon(
                QPolygon({QPoint(22, 22), QPoint(26, 22), QPoint(28, 24), QPoint(28, 28), QPoint(22, 28)}));
            painter.drawPolyline(QPolygon({QPoint(26, 22), QPoint(26, 24), QPoint(28, 24)}));
            break;
        case Badge::PageHeading:  // a solid bar over a ruled line
            // A fill 7 wide covers x = 22 to 28, the same columns as the line below it, because
            // drawLine includes its end point and fillRect stops before x + width.
            painter.fillRect(22, 22, 7, 3, Qt::black);
            painter.drawLine(22, 27, 28, 27);
            break;
        case Badge::PageText:  // ragged lines of text
            painter.drawLine(22, 22, 28, 22);
            painter.drawLine(22, 24, 26, 24);
            painter.drawLine(22, 26, 28, 26);
            painter.drawLine(22, 28, 25, 28);
            break;
        case Badge::PageTable:  // a frame split into four
            painter.drawRect(22, 22, 6, 6);
            painter.drawLine(25, 22, 25, 28);
            painter.drawLine(22, 25, 28, 25);
            break;
        case Badge::PageCells:  // three by two thumbnails
            // Squares of 2 by 2 placed every 3 pixels, leaving one white pixel between neighbours.
            // The last column covers 28 and 29, just inside the frame at 30.
            for (int x : {22, 25, 28})
                for (int y : {23, 26})
                    painter.fillRect(x, y, 2, 2, Qt::black);
            break;
        case Badge::PagePicture:  // hills under a sun
            painter.drawPolyline(
                QPolygon({QPoint(22, 28), QPoint(24, 25), QPoint(26, 27), QPoint(27, 26), QPoint(28, 28)}));
            painter.drawPoint(23, 22);
            break;
    }
}

}  // namespace

// Returns a null image for an id not in the table, and in that case leaves *hotSpot untouched, so
// callers should test the image before using the point. Passing a null hotSpot is allowed when
// just the picture is wanted.
QImage CursorResourceImage(UINT id, QPoint* hotSpot) {
    const CursorRow* row = FindRow(id);
    if (row == nullptr)
        return {};
    QImage image = Blank();
    QPoint hot;
    {
        // The inner block ends the painter's life before the image is returned; a QPainter must
        // not still be active on an image that is being handed out.
        QPainter painter(&image);
        // save and restore bracket the glyph, so neither the half-pixel shift nor the pen and
        // brush it leaves behind reach the badge.
        painter.save();
        painter.translate(0.5, 0.5);  // pen centres on pixel centres
        // The hot spot comes back in unshifted whole pixels, which is what QCursor expects: {1, 1}
        // names the pixel whose centre the glyph painted as (1, 1).
        hot = PainterOf(row->glyph)(painter, row->angle);
        painter.restore();
        DrawBadge(painter, row->badge);
    }
    if (hotSpot)
        *hotSpot = hot;
    return image;
}

// Lists the ids in table order, which is ascending. Each of them gives a non-null image from
// CursorResourceImage.
std::vector<UINT> CursorResourceIds() {
    std::vector<UINT> ids;
    for (const CursorRow& row : kCursors)
        ids.push_back(row.id);
    return ids;
}

// For callers that need some cursor in any case. The result is a copy, so it does not depend on
// the pointer that is released on return.
QCursor CursorResourceOrArrow(UINT id) {
    const std::unique_ptr<QCursor> cursor = LoadCursorResource(id);
    return cursor ? *cursor : QCursor(Qt::ArrowCursor);
}

std::unique_ptr<QCursor> LoadCursorResource(UINT id) {
    // QPixmap needs a running QGuiApplication. The cast also gives null when there is no
    // application object at all or when it is a plain QCoreApplication, so command-line use ends
    // here. CursorResourceImage has no such check because it paints on a QImage.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    QPoint hot;
    const QImage image = CursorResourceImage(id, &hot);
    // An unknown id ends here. The caller sees the same nullptr as without a GUI application and
    // cannot tell the two apart.
    if (image.isNull())
        return nullptr;
    // The hot spot is passed explicitly because QCursor would otherwise use the centre of the
    // pixmap, which is wrong for tools acting at a tip, such as the pencil at (1, 30).
    return std::make_unique<QCursor>(QPixmap::fromImage(image), hot.x(), hot.y());
}
