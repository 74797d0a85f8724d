#include "resources/Bitmaps.h"

// temporary: replaced when the bitmap resources land
QImage BitmapResourceImage(UINT) {
    return {};
}
