#include "image/PixelBlend.h"

#include <cstring>

#include "image/ImageRecords.h"

namespace pixel_blend {

// Same values as the shared tables; the divisions by a constant compile to a
// multiply and a shift.
BYTE Multiply(int a, int b) {
    return static_cast<BYTE>((a * b + 128) / 255);
}

BYTE Screen(int a, int b) {
    return static_cast<BYTE>(255 - ((255 - a) * (255 - b) + 128) / 255);
}

BYTE DivideBy3(int sum) {
    return static_cast<BYTE>(sum / 3);
}

}  // namespace pixel_blend

using pixel_blend::Multiply;

void ColorRefToBgr(BYTE* bytes, COLORREF color) {
    bytes[0] = GetBValue(color);
    bytes[1] = GetGValue(color);
    bytes[2] = GetRValue(color);
}

BYTE BlendChannel(int x, int y, int a) {
    return static_cast<BYTE>(Multiply(255 - a, x) + Multiply(a, y));
}

BYTE* BlendPixelBgr(BYTE* out, const BYTE* pixel, const BYTE* color, int a) {
    // Assembled in a local so out may alias pixel or color, and two threads never share it.
    BYTE result[3];
    for (int c = 0; c < 3; ++c) {
        result[c] = static_cast<BYTE>(Multiply(a, color[c]) + Multiply(255 - a, pixel[c]));
    }
    std::memcpy(out, result, 3);
    return out;
}

BYTE* BlendPixelRounded(BYTE* out, const BYTE* pixel, const BYTE* color, int a) {
    const int weight = a == 255 ? 256 : a;
    BYTE result[3];
    for (int c = 0; c < 3; ++c) {
        result[c] = static_cast<BYTE>((pixel[c] * (256 - weight) + color[c] * weight + 128) >> 8);
    }
    std::memcpy(out, result, 3);
    return out;
}

BYTE BlendChannelRounded(int x, int y, int a) {
    return static_cast<BYTE>(((256 - a) * x + a * y + 128) >> 8);
}

void InitChannelMapRecord(C_DeformCurves& record, bool setFlags) {
    for (int i = 0; i < 256; ++i) {
        record.horizontalMap[i] = static_cast<BYTE>(i);
        record.verticalMap[i] = static_cast<BYTE>(i);
    }
    if (setFlags) {
        record.horizontalFromCentre = 1;
        record.verticalFromCentre = 1;
    }
    record.horizontalPointCount = 4;
    record.verticalPointCount = 4;
    for (int i = 0; i < 8; ++i) {
        const std::int32_t v = i < 4 ? 0 : 255;
        record.horizontalPoints[i] = v;
        record.verticalPoints[i] = v;
    }
    record.curveMode = 1;
}
