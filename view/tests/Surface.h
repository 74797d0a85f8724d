#pragma once
// A white colour surface with a device context on it, for drawing tests.

#include <QImage>

#include "platform/gdi/DC.h"

class Surface {
public:
    Surface(int width, int height) {
        bitmap_.GetImage() = QImage(width, height, QImage::Format_RGB32);
        bitmap_.GetImage().fill(Qt::white);
        dc_.SelectObject(&bitmap_);
    }
    ~Surface() { dc_.SelectObject(nullptr); }
    CDC& dc() { return dc_; }
    // The pixels as drawn so far.
    QImage Image() {
        dc_.SelectObject(nullptr);
        QImage copy = bitmap_.GetImage().copy();
        dc_.SelectObject(&bitmap_);
        return copy;
    }

private:
    CBitmap bitmap_;
    CDC dc_;
};
