#pragma once
// The batch print tests' picture: four quadrants of their own colours, so
// that a turn, a mirror or a misplaced tile shows on the printed page, and
// the closeness of a printed colour to the one wanted.

#include <QImage>
#include <QRgb>
#include <cstdlib>

namespace quadrant_picture {

inline const QRgb kQuadrants[4] = {qRgb(220, 30, 30), qRgb(30, 170, 40), qRgb(30, 40, 210),
                                   qRgb(230, 210, 20)};

inline QImage QuadrantPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, kQuadrants[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)]);
    return picture;
}

// Each channel within the tolerance (a printed and rasterised colour drifts).
inline bool Near(QRgb got, QRgb want, int tolerance = 48) {
    return std::abs(qRed(got) - qRed(want)) <= tolerance &&
           std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
           std::abs(qBlue(got) - qBlue(want)) <= tolerance;
}

}  // namespace quadrant_picture
