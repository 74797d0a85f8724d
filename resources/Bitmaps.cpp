#include "resources/Bitmaps.h"

#include "resources/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int kButton = 16;
// Button face grey: the colour that loading with the system colours replaces.
constexpr QRgb kFace = 0xFFC0C0C0;
constexpr QRgb kInk = 0xFF000000;
constexpr QRgb kShadow = 0xFF808080;
constexpr QRgb kLight = 0xFFFFFFFF;

// ---- marching ants --------------------------------------------------------------------------

// Diagonal stripes two pixels wide every four pixels; each phase is the previous one moved one
// pixel to the right, so phase 3 leads back into phase 0 and the marquee seems to march.
QImage AntsPhase(int phase) {
    QImage image(8, 8, QImage::Format_Mono);
    image.setColorTable({kLight, kInk});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, ((x + y - phase) & 3) < 2 ? 1 : 0);
    return image;
}

// ---- drawing helpers for the 16 x 16 pictures -----------------------------------------------

QImage Face() {
    QImage image(kButton, kButton, QImage::Format_RGB32);
    image.fill(kFace);
    return image;
}

// Pixel art: '#' ink, 'o' shadow, '-' light, anything else leaves the pixel.
void Pixels(QPainter& painter, int x0, int y0, std::initializer_list<const char*> rows) {
    int y = y0;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x) {
            const char c = row[x];
            if (c == '#')
                painter.fillRect(x0 + x, y, 1, 1, QColor(kInk));
            else if (c == 'o')
                painter.fillRect(x0 + x, y, 1, 1, QColor(kShadow));
            else if (c == '-')
                painter.fillRect(x0 + x, y, 1, 1, QColor(kLight));
        }
        ++y;
    }
}

void Ink(QPainter& painter, QColor colour = QColor(kInk), double width = 1) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
}

// An outline in alternating black and white pixels, as a selection shows.
void Dashed(QPainter& painter, const QPainterPath& path) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(kLight), 1));
    painter.drawPath(path);
    QPen dashes(QColor(kInk), 1);
    dashes.setDashPattern({2, 2});
    painter.setPen(dashes);
    painter.drawPath(path);
}

// A pen nib with its point at (x, y), lying toward the lower right.
void Nib(QPainter& painter, double x, double y) {
    QPainterPath nib;
    nib.moveTo(0, 0);
    nib.lineTo(4, -3);
    nib.lineTo(8, -3);
    nib.lineTo(8, 3);
    nib.lineTo(4, 3);
    nib.closeSubpath();
    QTransform place;
    place.translate(x, y);
    place.rotate(45);
    painter.setPen(QPen(QColor(kInk), 1));
    painter.setBrush(QColor(kLight));
    painter.drawPath(place.map(nib));
    painter.drawLine(place.map(QPointF(1, 0)), place.map(QPointF(4, 0)));
}

// A path curve with two anchor squares.
void PathCurve(QPainter& painter, QColor colour = QColor(kInk), double width = 1) {
    QPainterPath curve;
    curve.moveTo(2, 12);
    curve.cubicTo(4, 2, 11, 14, 13, 3);
    Ink(painter, colour, width);
    painter.drawPath(curve);
    painter.fillRect(1, 11, 3, 3, QColor(kInk));
    painter.fillRect(12, 2, 3, 3, QColor(kInk));
}

// A stylus for the tablet options, its point at the lower left.
void Stylus(QPainter& painter) {
    QPainterPath body;
    body.moveTo(1, 12);
    body.lineTo(8, 3);
    body.lineTo(10, 5);
    body.lineTo(3, 14);
    body.closeSubpath();
    painter.setPen(QPen(QColor(kInk), 1));
    painter.setBrush(QColor(kLight));
    painter.drawPath(body);
}

void Check(QPainter& painter, QColor colour) {
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6, 11), QPointF(12, 4)}));
}

// A curved arrow with a bar at its end: the whole history undone (left) or redone (right).
void AllTheWay(QPainter& painter, bool right) {
    if (!right) {
        painter.translate(16, 0);
        painter.scale(-1, 1);
    }
    Ink(painter);
    QPainterPath arc;
    arc.moveTo(2, 11);
    arc.cubicTo(2, 4, 10, 3, 11, 8);
    painter.drawPath(arc);
    painter.setBrush(QColor(kInk));
    painter.drawPolygon(QPolygonF({QPointF(8, 7), QPointF(13, 7), QPointF(11, 11)}));
    painter.drawLine(14, 5, 14, 12);
}

// ---- the pictures -----------------------------------------------------------------------------

using Drawer = void (*)(QPainter&);

struct BitmapRow {
    UINT id;
    bool mapped;  // drawn in button-face grey, which the system colours replace
    Drawer draw;
};

// Ids are the buttons' own ids where the bar's button has one; the others are the pictures the
// frame hands to the bar for the buttons that share ids with other resources.
constexpr BitmapRow kBitmaps[] = {
    {IDB_TRANSFORM_APPLY,
     true,  // apply the transform
     [](QPainter& p) { Check(p, QColor(0, 128, 0)); }},
    {IDB_BUILD_INK,
     true,  // build ink: dabs that grow darker where they overlap
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(128, 128, 128));
         p.drawEllipse(QRectF(1, 5, 7, 7));
         p.setBrush(QColor(64, 64, 64));
         p.drawEllipse(QRectF(5, 5, 7, 7));
         p.setBrush(QColor(0, 0, 0));
         p.drawEllipse(QRectF(5, 5, 3, 7));
         p.setBrush(QColor(0, 0, 0));
         p.drawEllipse(QRectF(9, 5, 6, 7));
     }},
    {IDB_SHAPE_CIRCLE,
     true,  // drawn circle
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 0, 128));
         p.drawEllipse(QRectF(2, 2, 11, 11));
     }},
    {IDB_SHAPE_OVAL,
     true,  // drawn oval
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 0, 128));
         p.drawEllipse(QRectF(1, 4, 13, 8));
     }},
    {IDB_SHAPE_RECTANGLE,
     true,  // drawn rectangle
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 0, 128));
         p.drawRect(1, 4, 13, 8);
     }},
    {IDB_SHAPE_SQUARE,
     true,  // drawn square
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 0, 128));
         p.drawRect(2, 2, 11, 11);
     }},
    {IDB_SHAPE_EDITOR,
     true,  // the custom shape editor: a star with a pencil
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 0, 128));
         p.drawPath(StarPath(QPointF(6, 7), 6, 2.5));
         p.setBrush(QColor(kLight));
         p.drawPolygon(QPolygonF({QPointF(9, 14), QPointF(14, 9), QPointF(15, 10), QPointF(10, 15)}));
     }},
    {IDB_MATCH_MERGED,
     true,  // merged matching: two layers seen as one
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         p.drawRect(1, 1, 9, 9);
         p.setBrush(QColor(255, 0, 0));
         p.drawRect(5, 5, 9, 9);
         p.setPen(QPen(QColor(kInk), 1, Qt::DotLine));
         p.drawLine(5, 5, 10, 10);
     }},
    {IDB_PATH_FILL,
     true,  // fill path
     [](QPainter& p) {
         QPainterPath shape;
         shape.moveTo(2, 13);
         shape.cubicTo(0, 2, 14, 0, 13, 13);
         shape.closeSubpath();
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 128, 0));
         p.drawPath(shape);
     }},
    {IDB_PATH_TO_SELECTION,
     true,  // path to selection
     [](QPainter& p) {
         QPainterPath shape;
         shape.moveTo(2, 13);
         shape.cubicTo(0, 2, 14, 0, 13, 13);
         shape.closeSubpath();
         Dashed(p, shape);
     }},
    {IDB_FILL_UNRESTRICTED,
     true,  // unrestricted fill: paint pouring past the borders
     [](QPainter& p) {
         p.fillRect(0, 12, 16, 4, QColor(0, 0, 255));
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         p.drawPolygon(QPolygon({QPoint(6, 1), QPoint(14, 5), QPoint(11, 11), QPoint(3, 7)}));
         p.setBrush(QColor(0, 0, 255));
         p.drawPolygon(QPolygon({QPoint(6, 1), QPoint(2, 4), QPoint(1, 12), QPoint(4, 6)}));
     }},
    {IDB_PATH_STROKE,
     true,  // stroke path
     [](QPainter& p) { PathCurve(p, QColor(255, 0, 0), 2); }},
    {IDB_PATH_PAINT,
     true,  // paint path with the brush
     [](QPainter& p) {
         PathCurve(p, QColor(0, 0, 255), 2);
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kInk));
         p.drawPolygon(QPolygonF({QPointF(9, 14), QPointF(12, 11), QPointF(13, 12), QPointF(10, 15)}));
     }},
    {IDB_PEN_ADD,
     true,  // add pen
     [](QPainter& p) {
         Nib(p, 1, 1);
         Pixels(p, 10, 10, {"..#..", "..#..", "#####", "..#..", "..#.."});
     }},
    {IDB_PEN_CONVERT_ANGLE,
     true,  // angle conversion: a corner anchor with its handles
     [](QPainter& p) {
         Ink(p);
         p.drawPolyline(QPolygonF({QPointF(2, 13), QPointF(8, 3), QPointF(14, 13)}));
         p.fillRect(7, 2, 3, 3, QColor(kInk));
         p.drawLine(3, 4, 13, 4);
         p.fillRect(2, 3, 2, 2, QColor(kLight));
         p.fillRect(13, 3, 2, 2, QColor(kLight));
     }},
    {IDB_PEN_FREEHAND,
     true,  // free-hand pen
     [](QPainter& p) {
         Nib(p, 1, 1);
         Ink(p);
         QPainterPath wave;
         wave.moveTo(1, 14);
         wave.cubicTo(4, 9, 7, 17, 10, 12);
         wave.cubicTo(12, 9, 14, 12, 15, 11);
         p.drawPath(wave);
     }},
    {IDB_PATH_FROM_SELECTION,
     true,  // path from selection
     [](QPainter& p) {
         QPainterPath box;
         box.addRect(QRectF(0.5, 0.5, 7, 7));
         Dashed(p, box);
         Ink(p);
         p.drawLine(7, 10, 11, 10);
         p.drawLine(10, 9, 10, 11);
         QPainterPath curve;
         curve.moveTo(8, 15);
         curve.cubicTo(10, 4, 14, 10, 15, 8);
         p.drawPath(curve);
     }},
    {IDB_PEN_MAGNETIC,
     true,  // magnetic pen
     [](QPainter& p) {
         Nib(p, 1, 1);
         Pixels(p, 10, 9,
                {
                    "#...#",
                    "#...#",
                    "#...#",
                    "#...#",
                    ".#.#.",
                    "..#..",
                });
         p.fillRect(10, 9, 1, 1, QColor(255, 0, 0));
         p.fillRect(14, 9, 1, 1, QColor(255, 0, 0));
     }},
    {IDB_PATH_OPTIONS,
     true,  // path options
     [](QPainter& p) {
         PathCurve(p);
         Pixels(p, 3, 14, {"#.#.#"});
     }},
    {IDB_PEN_NORMAL,
     true,  // normal pen
     [](QPainter& p) { Nib(p, 2, 2); }},
    {IDB_PEN_RUBBER_BAND,
     true,  // rubber band: the segment follows the pointer
     [](QPainter& p) {
         Ink(p);
         QPainterPath curve;
         curve.moveTo(1, 14);
         curve.cubicTo(2, 6, 6, 8, 7, 6);
         p.drawPath(curve);
         p.fillRect(6, 5, 3, 3, QColor(kInk));
         QPen band(QColor(kInk), 1);
         band.setDashPattern({1, 1});
         p.setPen(band);
         p.drawLine(8, 6, 14, 2);
         p.drawLine(14, 2, 14, 5);
     }},
    {IDB_PEN_SELECT,
     true,  // select and move anchors: a white arrow
     [](QPainter& p) {
         Pixels(p, 3, 1,
                {
                    "#.......",
                    "##......",
                    "#-#.....",
                    "#--#....",
                    "#---#...",
                    "#----#..",
                    "#-----#.",
                    "#------#",
                    "#---####",
                    "#-#-#...",
                    "##.#-#..",
                    "#..#-#..",
                    "....##..",
                });
     }},
    {IDB_PEN_SUBTRACT,
     true,  // subtract pen
     [](QPainter& p) {
         Nib(p, 1, 1);
         Pixels(p, 10, 12, {"#####"});
     }},
    {IDB_REDO_ALL,
     true,  // redo all
     [](QPainter& p) { AllTheWay(p, true); }},
    {IDB_SELECTION_SQUARE,
     true,  // square selection
     [](QPainter& p) {
         QPainterPath box;
         box.addRect(QRectF(2.5, 2.5, 10, 10));
         Dashed(p, box);
     }},
    {IDB_SELECTION_CIRCLE,
     true,  // circle selection
     [](QPainter& p) {
         QPainterPath circle;
         circle.addEllipse(QRectF(2.5, 2.5, 10, 10));
         Dashed(p, circle);
     }},
    {IDB_SELECTION_RECTANGLE,
     true,  // rectangle selection
     [](QPainter& p) {
         QPainterPath box;
         box.addRect(QRectF(1.5, 4.5, 12, 7));
         Dashed(p, box);
     }},
    {IDB_SELECTION_OVAL,
     true,  // oval selection
     [](QPainter& p) {
         QPainterPath oval;
         oval.addEllipse(QRectF(1.5, 4.5, 12, 7));
         Dashed(p, oval);
     }},
    {IDB_PRESSURE_COLOR,
     true,  // tablet pressure sets the colour
     [](QPainter& p) {
         Stylus(p);
         p.fillRect(10, 2, 5, 4, QColor(255, 0, 0));
         p.fillRect(10, 6, 5, 4, QColor(0, 192, 0));
         p.fillRect(10, 10, 5, 4, QColor(0, 0, 255));
     }},
    {IDB_PRESSURE_OPACITY,
     true,  // tablet pressure sets the opacity
     [](QPainter& p) {
         Stylus(p);
         p.fillRect(10, 2, 5, 4, QColor(224, 224, 224));
         p.fillRect(10, 6, 5, 4, QColor(128, 128, 128));
         p.fillRect(10, 10, 5, 4, QColor(0, 0, 0));
     }},
    {IDB_PRESSURE_SIZE,
     true,  // tablet pressure sets the size
     [](QPainter& p) {
         Stylus(p);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(kInk));
         p.drawEllipse(QRectF(11, 2, 2, 2));
         p.drawEllipse(QRectF(10, 6, 4, 4));
         p.drawEllipse(QRectF(9, 10, 6, 6));
     }},
    {IDB_TEXT_BOLD,
     true,  // bold
     [](QPainter& p) {
         Pixels(p, 4, 3,
                {
                    "######.",
                    "##...##",
                    "##...##",
                    "######.",
                    "##...##",
                    "##...##",
                    "##...##",
                    "######.",
                });
     }},
    {IDB_TEXT_CENTER,
     true,  // centred lines
     [](QPainter& p) {
         Pixels(p, 2, 3,
                {"############", "", "..########..", "", "############", "", "...######...", "",
                 "############"});
     }},
    {IDB_TEXT_ITALIC,
     true,  // italic
     [](QPainter& p) {
         Pixels(p, 4, 3,
                {
                    "...####",
                    ".....#.",
                    "....#..",
                    "....#..",
                    "...#...",
                    "..#....",
                    "..#....",
                    ".#.....",
                    "####...",
                });
     }},
    {IDB_TEXT_LEFT,
     true,  // lines on the left
     [](QPainter& p) {
         Pixels(p, 2, 3,
                {"############", "", "########", "", "############", "", "######", "", "############"});
     }},
    {IDB_TEXT_RIGHT,
     true,  // lines on the right
     [](QPainter& p) {
         Pixels(p, 2, 3,
                {"############", "", "....########", "", "############", "", "......######", "",
                 "############"});
     }},
    {IDB_TEXT_STRIKE_OUT,
     true,  // strike-out
     [](QPainter& p) {
         Pixels(p, 4, 3,
                {
                    ".#####.",
                    "##...##",
                    "##.....",
                    ".####..",
                    "..#####",
                    "#######",
                    "##...##",
                    ".#####.",
                });
         Pixels(p, 2, 8, {"###########"});
     }},
    {IDB_TEXT_UNDERLINE,
     true,  // underline
     [](QPainter& p) {
         Pixels(p, 4, 2,
                {
                    "##...##",
                    "##...##",
                    "##...##",
                    "##...##",
                    "##...##",
                    "##...##",
                    "##...##",
                    ".#####.",
                    "",
                    "",
                    "#######",
                });
     }},
    {IDB_UNDO_ALL,
     true,  // undo all
     [](QPainter& p) { AllTheWay(p, false); }},
    {IDB_MATCH_DYNAMIC,
     true,  // dynamic matching: the colour to match follows the pointer
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(255, 0, 0));
         p.drawRect(1, 1, 6, 6);
         p.setBrush(QColor(255, 128, 128));
         p.drawRect(8, 8, 6, 6);
         Ink(p);
         p.drawArc(QRectF(4, 4, 8, 8), 0, 90 * 16);
         p.drawLine(12, 8, 10, 6);
     }},
    {IDB_WET_EDGES,
     true,  // wet edges: a dab darker at its rim
     [](QPainter& p) {
         p.setPen(QPen(QColor(0, 0, 128), 2));
         p.setBrush(QColor(128, 128, 255));
         p.drawEllipse(QRectF(2, 2, 11, 11));
     }},
    {IDB_LAYER_NORMAL,
     true,  // layer list: an image layer, a picture on a sheet (16 x 15)
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         p.drawRect(1, 2, 13, 10);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0, 128, 0));
         p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 6), QPoint(9, 9), QPoint(11, 7), QPoint(14, 12)}));
         p.setBrush(QColor(255, 200, 0));
         p.drawEllipse(QRect(9, 3, 3, 3));
     }},
    {IDB_LAYER_ADJUSTMENT,
     true,  // layer list: an adjustment layer, a half-black, half-white disc (16 x 15)
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         p.drawEllipse(QRect(2, 1, 12, 12));
         p.setBrush(QColor(kInk));
         p.drawPie(QRect(2, 1, 12, 12), 90 * 16, 180 * 16);
     }},
    {IDB_ERASER,
     true,  // eraser
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(255, 192, 203));
         p.drawPolygon(QPolygonF({QPointF(1, 10), QPointF(8, 3), QPointF(14, 6), QPointF(7, 13)}));
         p.setBrush(QColor(kLight));
         p.drawPolygon(QPolygonF({QPointF(1, 10), QPointF(4, 7), QPointF(10, 10), QPointF(7, 13)}));
     }},
    {IDB_CLONE_ALIGNED,
     true,  // clone aligned: source and target move together
     [](QPainter& p) {
         Ink(p);
         p.drawLine(1, 4, 7, 4);
         p.drawLine(4, 1, 4, 7);
         p.drawLine(8, 11, 14, 11);
         p.drawLine(11, 8, 11, 14);
         QPen link(QColor(kInk), 1);
         link.setDashPattern({1, 1});
         p.setPen(link);
         p.drawLine(5, 5, 10, 10);
     }},
    {IDB_CLONE_STATIONARY,
     true,  // clone stationary: the source stays pinned
     [](QPainter& p) {
         Ink(p);
         p.drawLine(1, 4, 7, 4);
         p.drawLine(4, 1, 4, 7);
         p.setBrush(QColor(255, 0, 0));
         p.drawEllipse(QRectF(8, 2, 5, 5));
         p.drawLine(10, 7, 10, 14);
     }},
    {IDB_BRUSH_PALETTE,
     true,  // brush palette: brush tips of several sizes
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(kInk));
         p.drawEllipse(QRectF(1, 1, 3, 3));
         p.drawEllipse(QRectF(6, 1, 4, 4));
         p.drawEllipse(QRectF(11, 0, 5, 5));
         p.drawEllipse(QRectF(0, 7, 6, 6));
         p.drawEllipse(QRectF(7, 7, 8, 8));
     }},
    {IDB_POINTS_MODE,
     true,  // curve points mode: a curve through three point handles
     [](QPainter& p) {
         Ink(p);
         p.drawLine(1, 14, 5, 8);
         p.drawLine(5, 8, 10, 6);
         p.drawLine(10, 6, 14, 1);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(kInk));
         for (const QPoint& at : {QPoint(1, 14), QPoint(5, 8), QPoint(10, 6), QPoint(14, 1)})
             p.drawRect(at.x() - 1, at.y() - 1, 3, 3);
     }},
    {IDB_TRANSFORM_CANCEL,
     true,  // cancel the transform
     [](QPainter& p) {
         p.setPen(QPen(QColor(192, 0, 0), 2));
         p.drawLine(3, 3, 12, 12);
         p.drawLine(12, 3, 3, 12);
     }},
    {IDB_DROPPER,
     true,  // dropper: a pipette, tip at the bottom left
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kShadow));
         p.drawPolygon(QPolygon({QPoint(10, 2), QPoint(13, 5), QPoint(5, 13), QPoint(2, 13), QPoint(2, 10)}));
         p.setBrush(QColor(kInk));
         p.drawRect(10, 1, 4, 4);
         p.drawLine(8, 3, 12, 7);
         p.fillRect(1, 14, 2, 2, QColor(kInk));
     }},
    {IDB_COLOR_REPLACER,
     true,  // colour replacer: one colour becomes another
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(255, 0, 0));
         p.drawRect(0, 4, 5, 7);
         p.setBrush(QColor(0, 0, 255));
         p.drawRect(10, 4, 5, 7);
         Ink(p);
         p.drawLine(6, 7, 9, 7);
         p.drawLine(8, 6, 8, 8);
     }},
    {IDB_LAYER_VISIBLE,
     true,  // layer list: visibility, an eye (16 x 15)
     [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         QPainterPath lid;
         lid.moveTo(1, 7.5);
         lid.quadTo(8, 0, 15, 7.5);
         lid.quadTo(8, 15, 1, 7.5);
         p.drawPath(lid);
         p.setBrush(QColor(0, 0, 160));
         p.drawEllipse(QPointF(8, 7.5), 3, 3);
         p.setBrush(QColor(kInk));
         p.drawEllipse(QPointF(8, 7.5), 1.2, 1.2);
     }},
    {IDB_STATUS_FILE,
     false,  // status pane: the file under the pointer
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(255, 255, 0));
         p.drawPolygon(QPolygon(
             {QPoint(1, 4), QPoint(5, 4), QPoint(6, 2), QPoint(14, 2), QPoint(14, 13), QPoint(1, 13)}));
     }},
    {IDB_OPEN,
     true,  // open: a folder
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(255, 255, 0));
         p.drawRect(1, 4, 11, 9);
         p.setBrush(QColor(128, 128, 0));
         p.drawPolygon(QPolygon({QPoint(1, 13), QPoint(4, 7), QPoint(15, 7), QPoint(12, 13)}));
     }},
    {IDB_SAVE,
     true,  // save: a disk
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 0, 128));
         p.drawRect(1, 1, 13, 13);
         p.setBrush(QColor(kLight));
         p.drawRect(4, 1, 7, 5);
         p.fillRect(4, 10, 7, 4, QColor(kShadow));
     }},
    {IDB_LAYER_MASK,
     true,  // layer list: the mask, a grey ramp under a black frame (16 x 15)
     [](QPainter& p) {
         for (int x = 2; x < 14; ++x) {
             const int grey = (x - 2) * 255 / 11;
             p.fillRect(x, 2, 1, 11, QColor(grey, grey, grey));
         }
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(Qt::NoBrush);
         p.drawRect(1, 1, 13, 12);
         p.setBrush(QColor(kLight));
         p.drawEllipse(QRect(5, 4, 6, 6));
     }},
    {IDB_FREEHAND_MODE,
     true,  // curve freehand mode: a pencil over a wavy stroke
     [](QPainter& p) {
         Ink(p);
         p.drawPolyline(QPolygon({QPoint(1, 13), QPoint(3, 10), QPoint(5, 12), QPoint(7, 9), QPoint(9, 11)}));
         Stylus(p);
     }},
    {IDB_STATUS_LAYERS,
     false,  // status pane: the layer or frame number, a film strip
     [](QPainter& p) {
         p.fillRect(1, 2, 14, 12, QColor(kInk));
         for (int x = 2; x < 15; x += 3) {
             p.fillRect(x, 3, 2, 1, QColor(kLight));
             p.fillRect(x, 12, 2, 1, QColor(kLight));
         }
         p.fillRect(3, 5, 4, 6, QColor(0, 128, 255));
         p.fillRect(9, 5, 4, 6, QColor(0, 128, 255));
     }},
    {IDB_STATUS_PAGE,
     false,  // status pane: page and record, a page of lines
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         p.drawRect(3, 1, 10, 14);
         for (int y = 4; y < 14; y += 3)
             p.drawLine(5, y, 11, y);
     }},
    {IDB_STATUS_POSITION,
     false,  // status pane: the position under the pointer
     [](QPainter& p) {
         Ink(p);
         p.drawLine(7, 1, 7, 14);
         p.drawLine(1, 7, 14, 7);
         p.setPen(QPen(QColor(255, 0, 0), 1));
         p.drawRect(5, 5, 4, 4);
     }},
    {IDB_STATUS_SIZE,
     false,  // status pane: the size, a box with its measures
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         p.drawRect(4, 4, 10, 10);
         Ink(p, QColor(255, 0, 0));
         p.drawLine(4, 1, 14, 1);
         p.drawLine(1, 4, 1, 14);
     }},
    {IDB_STATUS_ZOOM,
     false,  // status pane: the zoom, a magnifier
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 2));
         p.drawLine(10, 10, 14, 14);
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(kLight));
         p.drawEllipse(QRectF(1, 1, 10, 10));
     }},
    {IDB_LAYER_CURVES,
     true,  // layer list: blend curves, a curve over two channel marks (16 x 15)
     [](QPainter& p) {
         p.setPen(QPen(QColor(kShadow), 1));
         p.drawLine(1, 13, 14, 13);
         p.drawLine(1, 1, 1, 13);
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(kInk), 1.5));
         QPainterPath curve;
         curve.moveTo(2, 12);
         curve.cubicTo(6, 12, 6, 2, 14, 2);
         p.drawPath(curve);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 0, 0));
         p.drawEllipse(QPointF(6, 8), 1.5, 1.5);
         p.setBrush(QColor(0, 0, 255));
         p.drawEllipse(QPointF(11, 3), 1.5, 1.5);
     }},
    {IDB_ANTI_ALIAS,
     true,  // anti-aliasing: a soft-edged curve
     [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(kInk), 2));
         p.drawArc(QRectF(2, 2, 22, 22), 90 * 16, 90 * 16);
         p.drawLine(QPointF(3, 15), QPointF(14, 4));
     }},
    {IDB_PATH_FILL_SUBPATHS,
     true,  // fill sub-paths
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 128, 0));
         p.drawEllipse(QRectF(1, 1, 7, 7));
         p.drawRect(8, 8, 6, 6);
     }},
    {IDB_SELECTION_CUSTOM,
     true,  // custom shape selection
     [](QPainter& p) { Dashed(p, StarPath(QPointF(7.5, 8), 7, 3)); }},
    {IDB_SHAPE_CUSTOM,
     true,  // custom drawn shape
     [](QPainter& p) {
         p.setPen(QPen(QColor(kInk), 1));
         p.setBrush(QColor(0, 0, 128));
         p.drawPath(StarPath(QPointF(7.5, 8), 7, 3));
     }},
};

const BitmapRow* FindBitmap(UINT id) {
    const auto it = std::lower_bound(std::begin(kBitmaps), std::end(kBitmaps), id,
                                     [](const BitmapRow& row, UINT key) { return row.id < key; });
    return it != std::end(kBitmaps) && it->id == id ? it : nullptr;
}

}  // namespace

QImage BitmapResourceImage(UINT id) {
    if (id >= kMarchingAntsFirst && id < kMarchingAntsFirst + 4)
        return AntsPhase(static_cast<int>(id - kMarchingAntsFirst));
    const BitmapRow* row = FindBitmap(id);
    if (row == nullptr)
        return {};
    QImage image = Face();
    {
        QPainter painter(&image);
        row->draw(painter);
    }
    return image;
}

bool BitmapResourceUsesButtonFace(UINT id) {
    const BitmapRow* row = FindBitmap(id);
    return row != nullptr && row->mapped;
}
