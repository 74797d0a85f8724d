// Masks rasterised from ellipses and polygons. Shapes are drawn white on black
// into a two-level work bitmap of the mask's size and read back as 0 and 255.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstring>

#include "image/Image.h"

namespace {

QImage BlackCanvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_Grayscale8);
    if (!canvas.isNull()) {
        canvas.fill(0);
    }
    return canvas;
}

void PreparePainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The half-pixel shift puts a one-pixel pen on the pixel centres, as the
    // two-level drawing does.
    painter.translate(0.5, 0.5);
}

// Rows of the canvas (top first) into the mask; anything drawn counts as white.
void ReadBack(const QImage& canvas, C_Image& mask) {
    int width, height;
    mask.GetSize(width, height);
    for (int y = 0; y < height; ++y) {
        const uchar* s = canvas.constScanLine(y);
        BYTE* d = mask.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            d[x] = s[x] != 0 ? 255 : 0;
        }
    }
    mask.SetGreyPalette();
}

}  // namespace

int C_Image::MaskFromEllipse(int left, int top, int right, int bottom) {
    if (!IsValid() || Is24Bit()) {
        return 0;
    }
    QImage canvas = BlackCanvas(Width(), GetHeight());
    if (canvas.isNull()) {
        return 0;
    }
    {
        QPainter painter(&canvas);
        PreparePainter(painter);
        // White interior, black default one-pixel pen on the outline; the
        // box's right and bottom edges are exclusive.
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(left, top, right - left - 1, bottom - top - 1));
    }
    ReadBack(canvas, *this);
    return GetHeight();
}

bool C_Image::FillPolygonMask(std::span<const POINT> points, int value) {
    if (points.size() < 2 || !IsValid() || Is24Bit()) {
        return false;
    }
    QImage canvas = BlackCanvas(Width(), GetHeight());
    if (canvas.isNull()) {
        return false;
    }
    {
        // The work bitmap holds two levels: the grey goes to the nearer of
        // black and white.
        const QColor ink = (value & 0xFF) >= 128 ? Qt::white : Qt::black;
        QPainter painter(&canvas);
        PreparePainter(painter);
        painter.setPen(QPen(ink, 0));
        painter.setBrush(ink);
        QPainterPath path;
        path.moveTo(points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            path.lineTo(points[i].x, points[i].y);
        }
        path.closeSubpath();
        painter.drawPath(path);
    }
    ReadBack(canvas, *this);
    return true;
}
