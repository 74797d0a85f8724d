// Temporary: the edge search is built with the path tools' magnetic search;
// until then the Magnetic Pen's trace preview finds no points.
#include "image/Image.h"

POINT* C_Image::FindMagneticEdgePath(int, int, int, int, int, int, BOOL, int* count, double, BOOL) const {
    if (count) {
        *count = 0;
    }
    return nullptr;
}
