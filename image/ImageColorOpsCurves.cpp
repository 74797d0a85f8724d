// Curves from a user colour operation: its formulas compiled into three tone
// tables and applied as channel maps.
#include "common/ColorOps.h"
#include "image/Image.h"

bool C_Image::ApplyCurves(UserColorOperation& curve, const int* parameters, const C_Image* mask) {
    if (parameters != nullptr) {
        curve.a1 = parameters[0];
        curve.a2 = parameters[1];
        curve.a3 = parameters[2];
    }
    BYTE red[256], green[256], blue[256];
    ColorAdjustmentError error;
    if (!BuildColorAdjustmentLuts(curve, error, red, green, blue)) {
        return false;
    }
    return ApplyChannelMaps(red, green, blue, mask);
}
