/*
 * Sizes are scaled into boxes, converted between pixels, inches and centimetres, and rectangles
 * are snapped to a grid or built around points. Results in whole pixels go through RoundHalfUp,
 * which saturates, while ConvertLengthUnits stays in doubles so that repeated unit changes do not
 * round to pixels. The functions share no state; they write their results through the reference
 * parameters.
 */
#include "common/Sizes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {
// Adds 0.5 and truncates; saturates at the integer range (not-a-number gives 0).
int RoundHalfUp(double v) {
    const double r = v + 0.5;
    // Written as a negated comparison so that not-a-number, for which every comparison is false,
    // enters this branch too. It then fails r < 0 and gives 0, and the cast below sees only values
    // that fit an int.
    if (!(r > -2147483648.0))
        return r < 0 ? INT_MIN : 0;
    if (r >= 2147483647.0)
        return INT_MAX;
    return static_cast<int>(r);
}
}  // namespace

// Tries the full box height and the full box width and takes the one that fits. For 400 x 200 in a
// box of 100 x 100, w1 is 200 and h1 is 50; w1 is too wide, so the height becomes 50 and the width
// 50 * 400 / 200 = 100.
void FitSizeKeepAspect(int& width, int& height, int boxWidth, int boxHeight) {
    // Sides below 1 would divide by zero; callers pass at least 1.
    const double w = std::max(width, 1), h = std::max(height, 1);
    // A side that rounds to 0 stays 1, so a thin strip keeps its length.
    const int w1 = std::max(RoundHalfUp(w * boxHeight / h), 1);
    const int h1 = std::max(RoundHalfUp(h * boxWidth / w), 1);
    if (w1 > boxWidth) {
        height = h1;
        // Worked out from the rounded height rather than taken as boxWidth, so the width follows
        // the height really used. The clamp below catches results past the box.
        width = RoundHalfUp(h1 * w / h);
    } else if (h1 > boxHeight) {
        width = w1;
        height = RoundHalfUp(w1 * h / w);
    } else {
        width = w1;
        height = h1;
    }
    // A side raised to 1 can push the other one out of the box: 1000 x 1 in 100 x 100 gives height
    // 1 and width 1000, which is cut to 100 here.
    width = std::clamp(width, 1, std::max(boxWidth, 1));
    height = std::clamp(height, 1, std::max(boxHeight, 1));
}

bool ShrinkToFit(int& width, int& height, int boxWidth, int boxHeight) {
    if (width <= boxWidth && height <= boxHeight) {
        return false;
    }
    // Reached when at least one side is too long, so the size is only ever reduced; a small image
    // is never blown up to the box.
    FitSizeKeepAspect(width, height, boxWidth, boxHeight);
    return true;
}

namespace {

constexpr double kCmPerInch = 2.54;
// The reciprocal of kCmPerInch, so that both directions multiply.
constexpr double kInchPerCm = 0.39370078740157477;

int AtLeastOne(double v) {
    return std::max(RoundHalfUp(v), 1);
}

// Pixels per unit of size for the resolution.
double PixelsPerUnit(int sizeUnit, int resolutionUnit, double resolution) {
    // The factor changes only when size and resolution use different units: 100 pixels per
    // centimetre are 254 per inch.
    switch (sizeUnit) {
        case kUnitInches:
            return resolutionUnit == kPerCentimetre ? resolution * kCmPerInch : resolution;
        case kUnitCentimetres:
            return resolutionUnit == kPerCentimetre ? resolution : resolution * kInchPerCm;
        default:
            return 1.0;
    }
}

}  // namespace

void ResolutionSizeToPixels(int sizeUnit, double width, double height, int resolutionUnit, double resolution,
                            int& pixelWidth, int& pixelHeight) {
    // 10 centimetres at 72 pixels per inch are 10 * 72 * 0.3937 = 283.46, so 283 pixels. Any other
    // unit is taken as pixels, and the resolution then plays no part.
    if (sizeUnit == kUnitInches || sizeUnit == kUnitCentimetres) {
        const double f = PixelsPerUnit(sizeUnit, resolutionUnit, resolution);
        pixelWidth = AtLeastOne(width * f);
        pixelHeight = AtLeastOne(height * f);
    } else {
        pixelWidth = AtLeastOne(width);
        pixelHeight = AtLeastOne(height);
    }
}

void SizeSpecToPixels(const NewImageSpec& newImage, int& pixelWidth, int& pixelHeight) {
    // With the default spec the unit is pixels, so the result is 1000 x 1000 whatever the density.
    ResolutionSizeToPixels(newImage.measureUnit, newImage.width, newImage.height, newImage.densityUnit,
                           newImage.density, pixelWidth, pixelHeight);
}

void ConvertLengthUnits(double& width, double& height, int fromUnit, int toUnit, int resolutionUnit,
                        double resolution) {
    auto known = [](int u) { return u == kUnitPixels || u == kUnitInches || u == kUnitCentimetres; };
    // Unknown units must be turned away before the switch: its keys are distinct only for units 0
    // to 2.
    if (fromUnit == toUnit || !known(fromUnit) || !known(toUnit))
        return;
    const bool perCm = resolutionUnit == kPerCentimetre;
    const double r = resolution;
    auto convert = [&](double v) {
        // Both units are packed into one key, from * 3 + to, so centimetres to pixels is 2 * 3 + 0
        // = 6. Conversions from pixels divide by the resolution, which must not be zero. 720
        // pixels at 72 per inch become 10 inches or 25.4 centimetres.
        switch (fromUnit * 3 + toUnit) {
            case kUnitPixels * 3 + kUnitInches:
                return perCm ? v / r * kInchPerCm : v / r;
            case kUnitPixels * 3 + kUnitCentimetres:
                return perCm ? v / r : v / r * kCmPerInch;
            case kUnitInches * 3 + kUnitPixels:
                return perCm ? v * r * kCmPerInch : v * r;
            case kUnitInches * 3 + kUnitCentimetres:
                return v * kCmPerInch;
            case kUnitCentimetres * 3 + kUnitPixels:
                return perCm ? v * r : v * r * kInchPerCm;
            case kUnitCentimetres * 3 + kUnitInches:
                return v * kInchPerCm;
            default:
                return v;
        }
    };
    width = convert(width);
    height = convert(height);
}

bool SnapRectToGrid(RECT& rect, int step) {
    // Also keeps a zero step away from the remainders below.
    if (step <= 1)
        return true;
    // In 64 bits, so edges near the integer range cannot overflow.
    auto up = [step](std::int64_t v) {
        // The remainder takes the sign of v: with step 5, 7 leaves 2 and goes to 10, while -7
        // leaves -2 and goes to -5.
        const std::int64_t rem = v % step;
        if (rem == 0)
            return v;
        // The next multiple above, also for negative values.
        return rem > 0 ? v + step - rem : v - rem;
    };
    auto toLong = [](std::int64_t v) {
        return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The new left and top come first, because width and height are measured from them. Left 3 and
    // right 27 with step 5 give left 5, width 22 cut to 20, and right 25.
    const std::int64_t left = up(rect.left), top = up(rect.top);
    std::int64_t width = static_cast<std::int64_t>(rect.right) - left;
    std::int64_t height = static_cast<std::int64_t>(rect.bottom) - top;
    width -= width % step;
    height -= height % step;
    rect.left = toLong(left);
    rect.top = toLong(top);
    rect.right = toLong(left + width);
    rect.bottom = toLong(top + height);
    // A rectangle that holds no whole step fails here, though it has already been changed. Left 6
    // and right 8 with step 5 give left 10 and width -2, which becomes 0.
    return width > 0 && height > 0;
}

void BoundsOfPoints(RECT& rect, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    // The points may come in any order, as after a rotation. Right and bottom are the largest
    // coordinates themselves, not one past them, so four equal points give a rectangle of zero
    // width and height.
    rect.left = std::min({x1, x2, x3, x4});
    rect.top = std::min({y1, y2, y3, y4});
    rect.right = std::max({x1, x2, x3, x4});
    rect.bottom = std::max({y1, y2, y3, y4});
}

void BoundsOfPointsReal(RectReal& rect, double x1, double y1, double x2, double y2, double x3, double y3,
                        double x4, double y4) {
    // Same rule as BoundsOfPoints, without rounding to whole coordinates.
    rect.left = std::min({x1, x2, x3, x4});
    rect.top = std::min({y1, y2, y3, y4});
    rect.right = std::max({x1, x2, x3, x4});
    rect.bottom = std::max({y1, y2, y3, y4});
}
