#include "resources/ToolBars.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <functional>
#include <map>

namespace {

constexpr int kSize = 16;

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 60);
const QColor kSteel(128, 128, 128);
const QColor kBlue(40, 80, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 150, 60);
const QColor kWood(200, 140, 70);

using Draw = std::function<void(QPainter&)>;

void Outline(QPainter& p, const QColor& fill, int width = 1) {
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
}

void Line(QPainter& p, const QColor& colour, int width = 1) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void Page(QPainter& p, qreal x, qreal y) {
    Outline(p, kPaper);
    p.drawPolygon(QPolygonF({{x, y}, {x + 6, y}, {x + 9, y + 3}, {x + 9, y + 12}, {x, y + 12}}));
    p.drawPolyline(QPolygonF({{x + 6, y}, {x + 6, y + 3}, {x + 9, y + 3}}));
}

void Magnifier(QPainter& p, qreal cx, qreal cy, qreal r) {
    Line(p, kInk, 3);
    p.drawLine(QPointF(cx + r * 0.7, cy + r * 0.7), QPointF(cx + r * 1.9, cy + r * 1.9));
    Outline(p, QColor(200, 230, 255));
    p.drawEllipse(QPointF(cx, cy), r, r);
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to) {
    Line(p, kInk, 1);
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::max(1.0, QLineF(from, to).length());
    const QPointF n(-d.y(), d.x());
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({to + d * 1.5, to - d * 2.5 + n * 2.5, to - d * 2.5 - n * 2.5}));
}

void Dashed(QPainter& p) {
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
}

void Bucket(QPainter& p) {
    Outline(p, kSteel);
    p.drawPolygon(QPolygonF({{2, 7}, {8, 1}, {14, 7}, {8, 13}}));
    Line(p, kBlue, 2);
    p.drawLine(QPointF(13, 9), QPointF(13, 14));
}

void Pencil(QPainter& p, const QColor& body) {
    Outline(p, body);
    p.drawPolygon(QPolygonF({{11, 1}, {14, 4}, {5, 13}, {2, 10}}));
    Outline(p, kPaper);
    p.drawPolygon(QPolygonF({{2, 10}, {5, 13}, {1, 14}}));
}

void Brush(QPainter& p) {
    Line(p, kWood, 3);
    p.drawLine(QPointF(14, 1), QPointF(8, 7));
    Outline(p, kSteel);
    p.drawRect(QRectF(6, 7, 3, 3));
    Outline(p, kInk);
    p.drawPolygon(QPolygonF({{6, 10}, {9, 10}, {5, 14}, {1, 15}}));
}

void Crop(QPainter& p) {
    Line(p, kInk, 2);
    p.drawPolyline(QPolygonF({{4, 1}, {4, 12}, {15, 12}}));
    p.drawPolyline(QPolygonF({{1, 4}, {12, 4}, {12, 15}}));
}

// A layer: a sheet seen at a slant.
void Sheet(QPainter& p, qreal y, const QColor& fill) {
    Outline(p, fill);
    p.drawPolygon(QPolygonF({{1, y + 3}, {8, y}, {15, y + 3}, {8, y + 6}}));
}

const std::map<UINT, Draw>& Pictures() {
    static const std::map<UINT, Draw> pictures{
        // ---- Main ----
        {57600, [](QPainter& p) { Page(p, 3, 1); }},  // New
        {57601,                                       // Open: a folder
         [](QPainter& p) {
             Outline(p, kFolder);
             p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 14}, {1, 14}}));
             Outline(p, QColor(250, 220, 110));
             p.drawPolygon(QPolygonF({{1, 14}, {4, 8}, {15, 8}, {14, 14}}));
         }},
        {57603,  // Save: a disk
         [](QPainter& p) {
             Outline(p, kBlue);
             p.drawRect(QRectF(1, 1, 13, 13));
             Outline(p, kPaper);
             p.drawRect(QRectF(4, 1, 7, 5));
             Outline(p, kSteel);
             p.drawRect(QRectF(4, 9, 7, 5));
         }},
        {57607,  // Print: a printer with a sheet
         [](QPainter& p) {
             Outline(p, kPaper);
             p.drawRect(QRectF(4, 1, 7, 6));
             Outline(p, kSteel);
             p.drawRect(QRectF(1, 6, 13, 6));
             Outline(p, kPaper);
             p.drawRect(QRectF(4, 10, 7, 5));
         }},
        {57635,  // Cut: scissors
         [](QPainter& p) {
             Line(p, kInk, 1);
             p.drawLine(QPointF(4, 1), QPointF(10, 10));
             p.drawLine(QPointF(11, 1), QPointF(5, 10));
             Outline(p, kRed);
             p.drawEllipse(QPointF(4, 12), 2.5, 2.5);
             p.drawEllipse(QPointF(11, 12), 2.5, 2.5);
         }},
        {57634,  // Copy: two pages
         [](QPainter& p) {
             Page(p, 1, 1);
             Page(p, 6, 3);
         }},
        {57637,  // Paste: a clipboard with a page
         [](QPainter& p) {
             Outline(p, kWood);
             p.drawRect(QRectF(1, 2, 10, 13));
             Outline(p, kSteel);
             p.drawRect(QRectF(4, 1, 4, 2));
             Page(p, 6, 3);
         }},
        {57643,  // Undo: an arrow bending back to the left
         [](QPainter& p) {
             Line(p, kBlue, 2);
             QPainterPath path;
             path.moveTo(13, 13);
             path.cubicTo(15, 5, 9, 3, 4, 6);
             p.drawPath(path);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({{1, 8}, {6, 2}, {7, 9}}));
         }},
        {57644,  // Redo: the same, to the right
         [](QPainter& p) {
             Line(p, kBlue, 2);
             QPainterPath path;
             path.moveTo(2, 13);
             path.cubicTo(0, 5, 6, 3, 11, 6);
             p.drawPath(path);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({{14, 8}, {9, 2}, {8, 9}}));
         }},
        {757,  // Keep Visible: a pin
         [](QPainter& p) {
             Line(p, kInk, 1);
             p.drawLine(QPointF(8, 10), QPointF(8, 15));
             Outline(p, kRed);
             p.drawRect(QRectF(5.5, 1.5, 5, 6));
             p.drawRect(QRectF(3.5, 7.5, 9, 2));
         }},
        {959,  // Collapse: three strokes drawn together into one
         [](QPainter& p) {
             Line(p, kBlue, 1);
             for (int i = 0; i < 3; ++i)
                 p.drawLine(QPointF(1, 2 + 3 * i), QPointF(6, 2 + 3 * i));
             Arrow(p, QPointF(7, 5), QPointF(10, 5));
             Line(p, kBlue, 3);
             p.drawLine(QPointF(12, 1), QPointF(12, 10));
             Line(p, kInk, 1);
             p.drawLine(QPointF(1, 14), QPointF(14, 14));
         }},
        {958,  // Undo All: a double arrow back to a stop
         [](QPainter& p) {
             Line(p, kInk, 2);
             p.drawLine(QPointF(2, 3), QPointF(2, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({{3, 8}, {9, 3}, {9, 13}}));
             p.drawPolygon(QPolygonF({{8, 8}, {14, 3}, {14, 13}}));
         }},
        {873,  // Redo All: a double arrow on to a stop
         [](QPainter& p) {
             Line(p, kInk, 2);
             p.drawLine(QPointF(14, 3), QPointF(14, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({{13, 8}, {7, 3}, {7, 13}}));
             p.drawPolygon(QPolygonF({{8, 8}, {2, 3}, {2, 13}}));
         }},
        {532,  // Clear All: a list struck out
         [](QPainter& p) {
             Outline(p, kPaper);
             p.drawRect(QRectF(2.5, 1.5, 10, 13));
             Line(p, kSteel, 1);
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(4, 4 + 3 * i), QPointF(11, 4 + 3 * i));
             Line(p, kRed, 2);
             p.drawLine(QPointF(3, 13), QPointF(14, 2));
             p.drawLine(QPointF(3, 2), QPointF(14, 13));
         }},
        {857,  // Menu: lines over a pointing triangle
         [](QPainter& p) {
             Line(p, kInk, 2);
             for (int i = 0; i < 3; ++i)
                 p.drawLine(QPointF(2, 2 + 3 * i), QPointF(13, 2 + 3 * i));
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(QPolygonF({{4, 11}, {12, 11}, {8, 15}}));
         }},
        // ---- Brush Palette ----
        {816,  // Normal Brushes: a soft round dab
         [](QPainter& p) {
             QRadialGradient soft(QPointF(8, 8), 7);
             soft.setColorAt(0, kInk);
             soft.setColorAt(1, Qt::transparent);
             p.setPen(Qt::NoPen);
             p.setBrush(soft);
             p.drawEllipse(QRectF(1, 1, 14, 14));
         }},
        {952,  // Threshold Brushes: a hard round dab
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QRectF(2, 2, 12, 12));
         }},
        {822,  // Outline Brushes: the ring of a dab
         [](QPainter& p) {
             Line(p, kInk, 1);
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
         }},
        {33297,  // Gradient Brushes: a stroke running from blue to red
         [](QPainter& p) {
             QLinearGradient ramp(QPointF(1, 8), QPointF(15, 8));
             ramp.setColorAt(0, kBlue);
             ramp.setColorAt(1, kRed);
             p.setPen(QPen(QBrush(ramp), 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3, 12), QPointF(13, 4));
         }},
        {512,  // Brush Settings: a dab beside two sliders
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QRectF(1, 5, 6, 6));
             Line(p, kSteel, 1);
             p.drawLine(QPointF(9, 4), QPointF(15, 4));
             p.drawLine(QPointF(9, 11), QPointF(15, 11));
             Outline(p, kBlue);
             p.drawRect(QRectF(10.5, 2.5, 2, 4));
             p.drawRect(QRectF(12.5, 9.5, 2, 4));
         }},
        {814,  // New Brush: a dab with a plus
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QRectF(1, 5, 9, 9));
             Line(p, kGreen, 2);
             p.drawLine(QPointF(12, 1), QPointF(12, 8));
             p.drawLine(QPointF(8.5, 4.5), QPointF(15.5, 4.5));
         }},
        {553,  // Define Brush: a dashed selection holding a dab
         [](QPainter& p) {
             Dashed(p);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QRectF(5, 5, 6, 6));
         }},
        {2487,  // Picture Brush: a dashed selection holding a coloured picture
         [](QPainter& p) {
             Dashed(p);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawRect(QRectF(4, 8, 8, 4));
             p.setBrush(kBlue);
             p.drawRect(QRectF(4, 4, 8, 4));
         }},
        {554,  // Delete Brush: a dab struck out
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kSteel);
             p.drawEllipse(QRectF(2, 2, 12, 12));
             Line(p, kRed, 2);
             p.drawLine(QPointF(3, 3), QPointF(13, 13));
             p.drawLine(QPointF(13, 3), QPointF(3, 13));
         }},
        {509,  // Mouse Pointers: an arrow pointer
         [](QPainter& p) {
             Outline(p, kPaper);
             p.drawPolygon(QPolygonF({{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}}));
         }},
        // ---- Layer Palette ----
        {653,  // New Layer: a sheet over a sheet with a plus
         [](QPainter& p) {
             Sheet(p, 7, kSteel);
             Sheet(p, 3, kPaper);
             Line(p, kGreen, 2);
             p.drawLine(QPointF(12, 0), QPointF(12, 6));
             p.drawLine(QPointF(9, 3), QPointF(15, 3));
         }},
        {650,  // Insert Layers from file: a page pouring into a sheet
         [](QPainter& p) {
             Sheet(p, 9, kPaper);
             Page(p, 1, 0);
             Arrow(p, QPointF(12, 1), QPointF(12, 8));
         }},
        {643,  // Clone Layer: two equal sheets side by side
         [](QPainter& p) {
             Sheet(p, 1, QColor(160, 200, 250));
             Sheet(p, 8, QColor(160, 200, 250));
             Line(p, kInk, 1);
             p.drawLine(QPointF(14, 1), QPointF(14, 6));
         }},
        {33489,  // New Layer from Background: a sheet lifted off a wooden ground
         [](QPainter& p) {
             Outline(p, kWood);
             p.drawRect(QRectF(1.5, 11.5, 13, 3));
             Sheet(p, 2, kPaper);
             Arrow(p, QPointF(8, 11), QPointF(8, 7));
         }},
        {648,  // New Layer from Selection: a dashed outline becoming a sheet
         [](QPainter& p) {
             Dashed(p);
             p.drawRect(QRectF(1.5, 1.5, 7, 5));
             Sheet(p, 8, kPaper);
         }},
        {33492,  // Copy Background to Layer: the ground copied up
         [](QPainter& p) {
             Sheet(p, 1, kPaper);
             Outline(p, kWood);
             p.drawRect(QRectF(1.5, 11.5, 13, 3));
             Arrow(p, QPointF(3, 11), QPointF(3, 6));
             Arrow(p, QPointF(13, 11), QPointF(13, 6));
         }},
        {33490,  // Copy Layer to Background: the sheet copied down
         [](QPainter& p) {
             Sheet(p, 1, QColor(160, 200, 250));
             Outline(p, kWood);
             p.drawRect(QRectF(1.5, 11.5, 13, 3));
             Arrow(p, QPointF(8, 6), QPointF(8, 10));
         }},
        {644,  // Delete Layer: a sheet struck out
         [](QPainter& p) {
             Sheet(p, 4, kPaper);
             Line(p, kRed, 2);
             p.drawLine(QPointF(3, 2), QPointF(13, 13));
             p.drawLine(QPointF(13, 2), QPointF(3, 13));
         }},
        {33485,  // Background Image: a landscape behind a frame
         [](QPainter& p) {
             Outline(p, QColor(160, 200, 250));
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawPolygon(QPolygonF({{2, 13}, {6, 7}, {9, 10}, {11, 8}, {14, 13}}));
         }},
        {918,  // Background Color: a swatch of colour behind a frame
         [](QPainter& p) {
             Outline(p, kRed);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             Outline(p, kPaper);
             p.drawRect(QRectF(5.5, 5.5, 5, 5));
         }},
        {555,  // Delete Mask: a grey mask struck out
         [](QPainter& p) {
             QLinearGradient ramp(QPointF(1, 0), QPointF(15, 0));
             ramp.setColorAt(0, Qt::black);
             ramp.setColorAt(1, Qt::white);
             p.setPen(QPen(kInk, 1));
             p.setBrush(ramp);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             Line(p, kRed, 2);
             p.drawLine(QPointF(3, 3), QPointF(13, 13));
         }},
        {603,  // Browse: a folder under a magnifier
         [](QPainter& p) {
             Outline(p, kFolder);
             p.drawPolygon(QPolygonF({{1, 4}, {5, 4}, {6, 6}, {14, 6}, {14, 14}, {1, 14}}));
             Magnifier(p, 6, 6, 3.5);
         }},
        {600,  // Catalog: a stack of cards
         [](QPainter& p) {
             for (int i = 0; i < 3; ++i) {
                 Outline(p, i == 2 ? kPaper : QColor(220, 220, 220));
                 p.drawRect(QRectF(1 + 2 * i, 1 + 3 * i, 9, 7));
             }
             Outline(p, kGreen);
             p.drawRect(QRectF(7, 9, 3, 3));
         }},
        {57664,  // About: a question mark in a bubble
         [](QPainter& p) {
             Outline(p, QColor(255, 255, 200));
             p.drawEllipse(QRectF(1, 1, 13, 13));
             Line(p, kBlue, 2);
             QPainterPath hook;
             hook.moveTo(5, 5.5);
             hook.cubicTo(5, 2.5, 10.5, 2.5, 10.5, 5.5);
             hook.cubicTo(10.5, 7.5, 7.5, 7.5, 7.5, 9.5);
             p.drawPath(hook);
             p.drawPoint(QPointF(7.5, 12));
         }},
        // ---- Plug-in filters palette ----
        {33301,  // Execute: a green run triangle over an image frame
         [](QPainter& p) {
             Outline(p, QColor(200, 230, 255));
             p.drawRect(QRectF(1.5, 3.5, 10, 10));
             Outline(p, kGreen);
             p.drawPolygon(QPolygonF({{7, 1}, {15, 7}, {7, 13}}));
         }},
        {33305,  // About: an "i" in a blue disc
         [](QPainter& p) {
             Outline(p, kBlue);
             p.drawEllipse(QRectF(1, 1, 14, 14));
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             p.drawEllipse(QRectF(6.8, 3, 2.4, 2.4));
             p.drawRect(QRectF(6.8, 6.5, 2.4, 6.5));
         }},
        {33302,  // Settings: a folder with a check mark
         [](QPainter& p) {
             Outline(p, kFolder);
             p.drawPolygon(QPolygonF({{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 14}, {1, 14}}));
             Line(p, kRed, 2);
             p.drawPolyline(QPolygonF({{4, 9}, {7, 12}, {14, 2}}));
         }},
        // ---- Draw ----
        {2547,  // Object Selector: an arrow pointer over a shape
         [](QPainter& p) {
             Outline(p, kGreen);
             p.drawEllipse(QRectF(7, 7, 8, 8));
             Outline(p, kPaper);
             p.drawPolygon(QPolygonF({{2, 1}, {2, 12}, {5, 9}, {7, 14}, {9, 13}, {7, 8}, {11, 8}}));
         }},
        {351,  // Layer Mover: stacked sheets with a move arrow
         [](QPainter& p) {
             Outline(p, QColor(180, 200, 240));
             p.drawPolygon(QPolygonF({{1, 10}, {7, 7}, {14, 10}, {7, 13}}));
             Outline(p, QColor(120, 160, 230));
             p.drawPolygon(QPolygonF({{1, 7}, {7, 4}, {14, 7}, {7, 10}}));
             Arrow(p, QPointF(7, 6), QPointF(7, 1));
         }},
        {352,  // Hand Scroller: an open hand
         [](QPainter& p) {
             Outline(p, QColor(250, 210, 170));
             for (int i = 0; i < 4; ++i)
                 p.drawRoundedRect(QRectF(3 + 2.5 * i, 1 + (i == 0 || i == 3 ? 2 : 0), 2, 8), 1, 1);
             p.drawRoundedRect(QRectF(3, 7, 10, 8), 2, 2);
             p.drawRoundedRect(QRectF(0, 7, 4, 2), 1, 1);
         }},
        {353,  // Color Dropper
         [](QPainter& p) {
             Outline(p, kPaper);
             p.drawPolygon(QPolygonF({{1, 15}, {2, 12}, {9, 5}, {11, 7}, {4, 14}}));
             Outline(p, kInk);
             p.drawEllipse(QRectF(10, 1, 5, 5));
             p.drawLine(QPointF(8, 4), QPointF(12, 8));
         }},
        {300, [](QPainter& p) { Magnifier(p, 6, 6, 4.5); }},  // Zoom
        {301,                                                 // Grid / Rulers
         [](QPainter& p) {
             Line(p, kSteel, 1);
             for (int i = 4; i < 16; i += 4) {
                 p.drawLine(QPointF(i + 0.5, 3), QPointF(i + 0.5, 15));
                 p.drawLine(QPointF(3, i + 0.5), QPointF(15, i + 0.5));
             }
             Outline(p, QColor(250, 230, 150));
             p.drawRect(QRectF(0.5, 0.5, 15, 2));
             p.drawRect(QRectF(0.5, 0.5, 2, 15));
         }},
        {302,  // Free Transform: a tilted frame with handles
         [](QPainter& p) {
             Dashed(p);
             const QPolygonF frame({{5, 1}, {15, 5}, {11, 15}, {1, 11}});
             p.drawPolygon(frame);
             Outline(p, kPaper);
             for (const QPointF& corner : frame)
                 p.drawRect(QRectF(corner.x() - 1.5, corner.y() - 1.5, 3, 3));
         }},
        {670,  // Free Deform: an uneven four-sided shape with handles
         [](QPainter& p) {
             Dashed(p);
             const QPolygonF frame({{2, 2}, {14, 4}, {12, 14}, {1, 12}});
             QPainterPath path;
             path.moveTo(frame[0]);
             path.quadTo(QPointF(8, 6), frame[1]);
             path.quadTo(QPointF(10, 8), frame[2]);
             path.quadTo(QPointF(6, 10), frame[3]);
             path.quadTo(QPointF(5, 7), frame[0]);
             p.drawPath(path);
             Outline(p, kRed);
             for (const QPointF& corner : frame)
                 p.drawRect(QRectF(corner.x() - 1.5, corner.y() - 1.5, 3, 3));
         }},
        {357, [](QPainter& p) { Crop(p); }},  // Simple Crop
        {303,                                 // Advanced Crop: the crop marks with a slanted edge
         [](QPainter& p) {
             Crop(p);
             Line(p, kRed, 1);
             p.drawLine(QPointF(4, 4), QPointF(12, 12));
         }},
        {304,  // Path: a curve with its nodes
         [](QPainter& p) {
             Line(p, kInk, 1);
             QPainterPath path;
             path.moveTo(2, 13);
             path.cubicTo(2, 2, 14, 14, 13, 2);
             p.drawPath(path);
             Outline(p, kPaper);
             p.drawRect(QRectF(0.5, 11.5, 3, 3));
             p.drawRect(QRectF(11.5, 0.5, 3, 3));
         }},
        {305,  // Shape Selection: a dashed rectangle
         [](QPainter& p) {
             Dashed(p);
             p.drawRect(QRectF(1.5, 3.5, 12, 9));
         }},
        {306,  // Free Selection: a dashed lasso loop
         [](QPainter& p) {
             Dashed(p);
             QPainterPath loop;
             loop.moveTo(5, 11);
             loop.cubicTo(-2, 8, 3, 1, 9, 2);
             loop.cubicTo(16, 3, 15, 10, 8, 10);
             p.drawPath(loop);
             Line(p, kInk, 1);
             p.drawLine(QPointF(5, 11), QPointF(3, 15));
         }},
        {307, [](QPainter& p) { Pencil(p, QColor(240, 200, 40)); }},  // Pencil
        {308, [](QPainter& p) { Brush(p); }},                         // Paint Brush
        {354,                                                         // Airbrush: a nozzle and its spray
         [](QPainter& p) {
             Outline(p, kSteel);
             p.drawRect(QRectF(8, 6, 6, 9));
             p.drawRect(QRectF(10, 3, 2, 3));
             p.setPen(QPen(kBlue, 1));
             for (const QPointF& dot : {QPointF(2, 2), QPointF(5, 3), QPointF(1, 5), QPointF(4, 6),
                                        QPointF(7, 2), QPointF(2, 8), QPointF(6, 8)})
                 p.drawPoint(dot);
         }},
        {309,  // Clone Brush: a stamp
         [](QPainter& p) {
             Outline(p, kWood);
             p.drawEllipse(QRectF(5, 1, 6, 5));
             p.drawRect(QRectF(7, 6, 2, 4));
             Outline(p, kSteel);
             p.drawRect(QRectF(2, 10, 12, 3));
             Line(p, kRed, 1);
             p.drawLine(QPointF(3, 15), QPointF(13, 15));
         }},
        {310, [](QPainter& p) { Bucket(p); }},  // Fill
        {350,                                   // Selection Fill: the bucket inside a dashed rectangle
         [](QPainter& p) {
             Dashed(p);
             p.drawRect(QRectF(0.5, 0.5, 15, 15));
             p.scale(0.75, 0.75);
             p.translate(3, 3);
             Bucket(p);
         }},
        {311,  // Text: a capital T
         [](QPainter& p) {
             Outline(p, kInk);
             p.drawRect(QRectF(2, 2, 12, 2));
             p.drawRect(QRectF(7, 4, 2, 10));
             p.drawRect(QRectF(5, 13, 6, 1));
         }},
        {312,  // Line
         [](QPainter& p) {
             Line(p, kInk, 2);
             p.drawLine(QPointF(2, 14), QPointF(14, 2));
         }},
        {313,  // Shape: a rectangle and an oval
         [](QPainter& p) {
             Outline(p, QColor(160, 200, 250));
             p.drawRect(QRectF(1.5, 1.5, 9, 7));
             Outline(p, QColor(250, 170, 170));
             p.drawEllipse(QRectF(6.5, 6.5, 8, 8));
         }},
        {355,  // the page editor's Line: a line between two end points
         [](QPainter& p) {
             Line(p, kInk, 1);
             p.drawLine(QPointF(3, 13), QPointF(13, 3));
             Outline(p, kBlue);
             p.drawRect(QRectF(1.5, 11.5, 3, 3));
             p.drawRect(QRectF(11.5, 1.5, 3, 3));
         }},
        {356,  // the page editor's Shape: an oval over a rectangle
         [](QPainter& p) {
             Outline(p, QColor(250, 170, 170));
             p.drawEllipse(QRectF(1.5, 1.5, 9, 7));
             Outline(p, QColor(160, 200, 250));
             p.drawRect(QRectF(6.5, 6.5, 8, 8));
         }},
    };
    return pictures;
}

}  // namespace

const std::vector<ToolBarResource>& BuiltInToolBars() {
    static const std::vector<ToolBarResource> bars{
        {100,
         {57600, 57601, 57603, 0, 57607, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 603, 600, 0, 57664}},
        // The Brush Palette's bar.
        {202, {757, 0, 816, 952, 822, 33297, 0, 512, 814, 553, 2487, 554, 0, 509, 0, 857}},
        // The undo history palette's bar.
        {201, {757, 0, 959, 0, 57643, 57644, 0, 958, 873, 0, 532, 0, 857}},
        // The Layer Palette's layers bar and its mask bar.
        {219, {757, 0, 653, 650, 643, 33489, 648, 0, 33492, 33490, 0, 644, 0, 33485, 918, 0, 857}},
        {220, {757, 0, 555, 0, 857}},
        // The plug-in filters palette's bar.
        {2493, {757, 0, 33301, 33305, 33302, 0, 857}},
        // The Exif palette's bar.
        {2836, {757, 0, 857}},
        // Pointer tools first, then the tools in the order of their option layouts, each
        // tool that borrows a layout beside the one it borrows from.
        // The web page windows' Draw tool bar.
        {108, {2547, 300, 301, 302, 311, 355, 356}},
        {558, {2547, 351, 352, 353, 0,   300, 301, 0,   302, 670, 357, 303, 0,
               304,  305, 306, 0,   307, 308, 354, 309, 310, 350, 311, 312, 313}},
    };
    return bars;
}

const ToolBarResource* FindToolBarResource(UINT id) {
    for (const ToolBarResource& bar : BuiltInToolBars()) {
        if (bar.id == id)
            return &bar;
    }
    return nullptr;
}

QImage ToolBarButtonImage(UINT command) {
    const auto& pictures = Pictures();
    const auto found = pictures.find(command);
    if (found == pictures.end())
        return {};
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    found->second(painter);
    painter.end();
    return image;
}
