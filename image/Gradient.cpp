/*
 * Fills an image area with a gradient by turning each pixel position into an index and looking up
 * colour and opacity there. BuildGradientTables writes the two tables from the stop lists, or from
 * the two drawing colours, and Setup derives centre, radii and scale from the style and the area.
 * Both must have run before a shape function's result is used, since the shapes read the geometry
 * and their index addresses the tables. FillGradientThroughMask runs this whole sequence with a
 * state on its own stack.
 */
#include "image/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/FillStyle.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/Vector2.h"

namespace {

// A COLORREF keeps red in its low byte, so channel 0 shifts by 16 to reach blue and channel 2 does
// not shift.
BYTE Channel(COLORREF color, int channel) {
    // DIB order: channel 0 blue, 1 green, 2 red.
    return static_cast<BYTE>(color >> (8 * (2 - channel)));
}

void ReverseTable(BYTE* table) {
    // Stopping at 128 swaps each pair once; going on to 256 would swap them all back.
    for (int k = 0; k < 128; ++k) {
        for (int c = 0; c < 3; ++c) {
            std::swap(table[k * 3 + c], table[(255 - k) * 3 + c]);
        }
    }
}

// trunc() of a raw shape term; far-off terms (tiny radii) are held inside a
// range that still folds to 0 or 255 instead of overflowing an integer.
std::int64_t Trunc(double v) {
    // The bound leaves room to combine terms: two of them reach 2e15, far below the 64-bit limit
    // of about 9.2e18.
    constexpr double kLimit = 1e15;
    if (!(v > -kLimit)) {  // also catches NaN
        return v != v ? 0 : static_cast<std::int64_t>(-kLimit);
    }
    return static_cast<std::int64_t>(std::min(v, kLimit));
}

// Measures the signed distance from the centre across the gradient's angle, scaled so that one
// radius is worth offset. At angle 0 with radius 50 and offset 128, a point 25 below the centre
// gives 128 + 64 = 192. The result is not limited to 0..scale; the callers do that.
std::int64_t LinearRaw(const C_GradientState& s) {
    const double dx = s.x - s.centreX, dy = s.y - s.centreY;
    return s.offset + Trunc((dy * s.cosAngle - dx * s.sinAngle) / s.radius * s.offset);
}

}  // namespace

C_GradientStops::C_GradientStops() {
    Reset();
}

void C_GradientStops::Reset() {
    std::memset(colors, 0, sizeof colors);
    std::memset(kinds, 0, sizeof kinds);
    std::memset(positions, 0, sizeof positions);
    std::memset(midpoints, 0, sizeof midpoints);
    table = nullptr;
    count = 2;
    kinds[0] = 0;
    colors[0] = 0x000000;
    positions[0] = 0;
    midpoints[0] = 128;
    kinds[1] = 1;
    colors[1] = 0xFFFFFF;
    positions[1] = 255;
    // With two stops this value is not read: a midpoint belongs to the segment after its stop, and
    // the last stop has none.
    midpoints[1] = 50;
}

// The target's table keeps its old entries until the next BuildTable.
void C_GradientStops::Copy(const C_GradientStops& other) {
    count = other.count;
    std::memcpy(colors, other.colors, sizeof colors);
    std::memcpy(kinds, other.kinds, sizeof kinds);
    std::memcpy(positions, other.positions, sizeof positions);
    std::memcpy(midpoints, other.midpoints, sizeof midpoints);
}

// Equal neighbours are accepted, which allows hard edges. The list made by Reset passes with
// allowColorKinds and fails without it, because its first stop is of kind 0.
bool C_GradientStops::IsOrdered(bool allowColorKinds) const {
    if (count < 2 || count > 256) {
        return false;
    }
    for (int i = 0; i + 1 < count; ++i) {
        if (positions[i] > midpoints[i] || midpoints[i] > positions[i + 1]) {
            return false;
        }
        if (!allowColorKinds && kinds[i] != 2) {
            return false;
        }
    }
    return true;
}

// newTable needs 768 bytes. The pointer is kept, so it must still be valid when RampSegment or
// FillTableFromColors is called on its own later.
void C_GradientStops::BuildTable(BYTE* newTable, COLORREF foreground, COLORREF background) {
    table = newTable;
    const int n = std::clamp<int>(count, 0, 256);
    for (int i = 0; i < n; ++i) {
        if (kinds[i] == 0) {
            colors[i] = foreground;
        } else if (kinds[i] == 1) {
            colors[i] = background;
        }
    }
    FillTableFromColors(colors);
}

// Writes both ends, so entry from is exactly colorA and entry to exactly colorB. For positions
// within 0..255 the early return keeps n at 1 or more, which the division needs. From 0 to 255
// over four steps, the second entry is 255 / 4 = 63.
void C_GradientStops::RampSegment(COLORREF colorA, COLORREF colorB, int from, int to) {
    if (to <= from || table == nullptr) {
        return;
    }
    from = std::max(from, 0);
    to = std::min(to, 255);
    const int n = to - from;
    for (int k = 0; k <= n; ++k) {
        BYTE* entry = table + (from + k) * 3;
        for (int c = 0; c < 3; ++c) {
            entry[c] = static_cast<BYTE>(((n - k) * Channel(colorA, c) + k * Channel(colorB, c)) / n);
        }
    }
}

// Two ramps meet at midpoint, and both write the same middle colour there. If midpoint equals
// from, the first ramp writes nothing and the segment begins at the middle colour.
void C_GradientStops::RampSegmentWithMidpoint(COLORREF colorA, COLORREF colorB, int from, int to,
                                              int midpoint) {
    const COLORREF middle = RGB(BlendChannel(GetRValue(colorB), GetRValue(colorA), 128),
                                BlendChannel(GetGValue(colorB), GetGValue(colorA), 128),
                                BlendChannel(GetBValue(colorB), GetBValue(colorA), 128));
    RampSegment(colorA, middle, from, midpoint);
    RampSegment(middle, colorB, midpoint, to);
}

// The flat ends are laid down first and the ramps after them in stop order, so where two segments
// share an entry the later one wins. Two stops at one position make no ramp between them, which
// gives a hard edge.
void C_GradientStops::FillTableFromColors(const COLORREF* stopColors) {
    if (table == nullptr || count < 1) {
        return;
    }
    const int n = std::min<int>(count, 256);
    for (int k = 0; k < positions[0]; ++k) {
        for (int c = 0; c < 3; ++c) {
            table[k * 3 + c] = Channel(stopColors[0], c);
        }
    }
    for (int k = positions[n - 1]; k < 256; ++k) {
        for (int c = 0; c < 3; ++c) {
            table[k * 3 + c] = Channel(stopColors[n - 1], c);
        }
    }
    for (int i = 1; i < n; ++i) {
        RampSegmentWithMidpoint(stopColors[i - 1], stopColors[i], positions[i - 1], positions[i],
                                midpoints[i - 1]);
    }
}

void BuildTwoColorRamp(BYTE* table, BYTE* opacityTable, COLORREF colorA, COLORREF colorB, int keepOrder) {
    for (int k = 0; k < 256; ++k) {
        for (int c = 0; c < 3; ++c) {
            table[k * 3 + c] =
                static_cast<BYTE>(((255 - k) * Channel(colorB, c) + k * Channel(colorA, c)) / 255);
        }
    }
    if (keepOrder != 0) {
        ReverseTable(table);
    }
    std::memset(opacityTable, 255, 256);
}

void BuildGradientTables(C_GradientStops* colorStops, C_GradientStops* opacityStops, BYTE* table,
                         BYTE* opacityTable, COLORREF foreground, COLORREF background, int keepOrder,
                         int useOpacityStops) {
    if (colorStops == nullptr) {
        BuildTwoColorRamp(table, opacityTable, foreground, background, keepOrder);
    } else {
        colorStops->BuildTable(table, foreground, background);
        // Default stops run from foreground to background while BuildTwoColorRamp first builds the
        // opposite direction, so the two test keepOrder the opposite way to end with the same
        // order.
        if (keepOrder == 0) {
            ReverseTable(table);
        }
    }
    if (useOpacityStops != 0 && opacityStops != nullptr) {
        // The scratch lives on this call's stack; the stop list must not keep pointing at it.
        BYTE scratch[256 * 3];
        BYTE* const previous = opacityStops->table;
        // Opacity stops pass through the colour code with white as foreground and black as
        // background. A default list therefore runs from 255 down to 0, and a stop with its own
        // colour counts by its red byte, the one read below at offset 2. The colours stored in the
        // stop list change as well.
        opacityStops->BuildTable(scratch, 0xFFFFFF, 0x000000);
        opacityStops->table = previous;
        for (int i = 0; i < 256; ++i) {
            opacityTable[i] = scratch[(keepOrder != 0 ? i : 255 - i) * 3 + 2];
        }
    } else {
        std::memset(opacityTable, 255, 256);
    }
}

// Steps build on one another: the size gives the centre, the centre gives the radii. With 3
// repeats scale is 768 and offset 384.
void C_GradientState::Setup(const C_FillStyle& style, const RECT& area, C_Image* image,
                            bool fallbackToLinear) {
    repeats = style.repeats;
    scale = repeats * 256;
    offset = scale / 2;

    width = static_cast<double>(area.right) - area.left;
    height = static_cast<double>(area.bottom) - area.top;
    if (width == 1.0) {
        width = 2.0;
    }
    if (height == 1.0) {
        height = 2.0;
    }

    angle = DegreesToRadians(style.angle);
    sinAngle = std::sin(angle);
    cosAngle = std::cos(angle);
    patternAngle = -DegreesToRadians(style.patternAngle);
    patternScale = style.patternScalePercent * 0.01;

    FillKind kind = style.kind;
    if ((kind < kFillLinearGradient || kind > kFillBrightnessGradient) && fallbackToLinear) {
        kind = kFillLinearGradient;
    }
    if (image != nullptr) {
        image->SetGradientShape(GetGradientShape(kind));
    }

    // A linear gradient ignores the style's centre and runs through the middle of the area.
    if (kind == kFillLinearGradient) {
        centreX = width * 0.5;
        centreY = height * 0.5;
    } else {
        centreX = style.centreXPercent * width * 0.01;
        centreY = style.centreYPercent * height * 0.01;
    }
    // The radius reaches the farther side, so the ramp spans the whole area: width 200 with the
    // centre at 25 percent gives max(150, 50) = 150.
    radiusX = width - centreX > centreX ? width - centreX : centreX;
    radiusY = height - centreY > centreY ? height - centreY : centreY;

    if (kind == kFillLinearGradient) {
        Vector2 direction(100.0, 0.0);
        direction.Rotate(angle);
        const double cx = static_cast<int>(centreX), cy = static_cast<int>(centreY);
        const Vector2 corner0(0.0 - cx, 0.0 - cy);
        const Vector2 corner1(static_cast<int>(width) - cx, 0.0 - cy);
        // The linear radius is the larger reach of two neighbouring corners across the direction;
        // the other two mirror them through the centre. For 100 x 100 at 45 degrees one reach is 0
        // and the other about 70.7.
        const double across0 = corner0.RejectFrom(direction.x, direction.y).Length();
        const double across1 = corner1.RejectFrom(direction.x, direction.y).Length();
        radius = std::max(across0, across1);
    } else {
        radius = std::sqrt(radiusX * radiusX + radiusY * radiusY);
    }
    // The shapes divide by these radii, so zero becomes a tiny value, and Trunc holds the huge
    // quotients that may follow.
    if (radius == 0.0) {
        radius = 1e-12;
    }
    if (radiusX == 0.0) {
        radiusX = 1e-12;
    }
    if (radiusY == 0.0) {
        radiusY = 1e-12;
    }
}

int GradientRampMirrored(std::int64_t value, std::int64_t limit) {
    if (value < 0) {
        return 0;
    }
    if (value >= limit) {
        return 255;
    }
    // Bit 256 marks the falling half of the wave: 255 and 256 both give 255, 300 gives 255 - 44 =
    // 211, and 511 gives 0.
    const int r = static_cast<int>(value & 255);
    return (value & 256) != 0 ? 255 - r : r;
}

int GradientShapeLinearMirrored(const C_GradientState& s) {
    return GradientRampMirrored(LinearRaw(s), s.scale);
}

int GradientShapeLinear(const C_GradientState& s) {
    const std::int64_t v = LinearRaw(s);
    if (v < 0) {
        return 0;
    }
    if (v >= s.scale) {
        return 255;
    }
    // Each repeat starts again from 0, so 300 gives 44 here instead of 211.
    return static_cast<int>(v & 255);
}

// Taking the larger of the two terms makes the contours rectangles. The terms use scale - 1, so v
// is exactly 0 on the farther side: with one repeat, halfway there gives 255 - 127 = 128.
int GradientShapeRectangle(const C_GradientState& s) {
    const double dx = std::fabs(s.x - s.centreX), dy = std::fabs(s.y - s.centreY);
    const std::int64_t top = s.scale - 1;
    const std::int64_t v = top - std::max(Trunc(dx * top / s.radiusX), Trunc(dy * top / s.radiusY));
    return GradientRampMirrored(v, s.scale);
}

// Adding the terms makes the contours diamonds. Each is weighted with half the scale, so one
// repeat gives 127 at a full radius along one axis and folds to 0 where both are full.
int GradientShapeDiamond(const C_GradientState& s) {
    const double dx = std::fabs(s.x - s.centreX), dy = std::fabs(s.y - s.centreY);
    const std::int64_t v = s.scale - 1 - Trunc(dx / s.radiusX * s.offset) - Trunc(dy * s.offset / s.radiusY);
    return GradientRampMirrored(v, s.scale);
}

// The smaller term counts, so v stays at its peak along both axes through the centre and falls
// toward the corners.
int GradientShapeCross(const C_GradientState& s) {
    const double dx = std::fabs(s.x - s.centreX), dy = std::fabs(s.y - s.centreY);
    const std::int64_t v =
        s.scale - 1 - std::min(Trunc(dx * s.scale / s.radiusX), Trunc(dy * s.scale / s.radiusY));
    return GradientRampMirrored(v, s.scale);
}

// Both axes share one radius, the distance to the farthest corner, so the contours are circles.
int GradientShapeOval(const C_GradientState& s) {
    const double u = (s.x - s.centreX) / s.radius, w = (s.y - s.centreY) / s.radius;
    const std::int64_t v = s.scale - 1 - Trunc(std::sqrt(u * u + w * w) * s.scale);
    return GradientRampMirrored(v, s.scale);
}

int GradientShapeRadial(const C_GradientState& s) {
    const double dx = s.x - s.centreX, dy = s.y - s.centreY;
    // The centre has no direction and takes the peak value.
    if (dx == 0.0 && dy == 0.0) {
        return GradientRampMirrored(s.scale - 1, s.scale);
    }
    double u = std::fabs(dx) / s.radius;
    if (u == 0.0) {
        u = 0.00001;
    }
    const double w = std::fabs(dy) / s.radius;
    const double sign = dy < 0.0 ? -1.0 : 1.0;
    // The angle of 0..pi/2 becomes 0..scale / 2, and sign and offset spread that over 0..scale.
    // With one repeat, straight up gives 255, level gives 127 and straight down 0. Left and right
    // mirror each other because dx lost its sign.
    const std::int64_t v =
        s.scale - 1 - Trunc(std::atan2(w, u) * 0.3183098861837907 * s.scale * sign + s.offset);
    return GradientRampMirrored(v, s.scale);
}

GradientShapeFunction GetGradientShape(int kind) {
    // The array is indexed by kind, so its order must follow the consecutive kind values.
    static constexpr GradientShapeFunction kShapes[6] = {
        GradientShapeLinearMirrored, GradientShapeRectangle, GradientShapeDiamond,
        GradientShapeCross,          GradientShapeOval,      GradientShapeRadial,
    };
    return kind >= kFillLinearGradient && kind <= kFillRadialGradient ? kShapes[kind - kFillLinearGradient]
                                                                      : nullptr;
}

// Without a mask the whole image is filled. With one, the gradient is laid out over the mask's
// bounds clipped to the image, so centre and radii follow that rectangle. The mask is read at one
// byte per pixel.
void C_Image::FillGradientThroughMask(const C_Image* mask, const C_FillStyle& style,
                                      C_GradientStops* colorStops, C_GradientStops* opacityStops) {
    if (!IsValid() || !IsRgbOrGrey() || style.kind < kFillLinearGradient ||
        style.kind > kFillRadialGradient) {
        return;
    }
    CRect area = GetRect();
    if (mask != nullptr) {
        CRect bounds;
        if (!mask->GetMaskBounds(bounds)) {
            return;
        }
        // A mask larger than the image is only read where the image has pixels.
        if (!area.IntersectRect(area, bounds)) {
            return;
        }
    }
    C_GradientState state;
    BuildGradientTables(colorStops, opacityStops, state.colorTable, state.opacityTable, GetForegroundRgb(),
                        GetBackgroundRgb(), style.keepOrder, style.useOpacityStops);
    // The null image leaves the image's own shape slot untouched, and the kind was checked above,
    // so no fallback is needed.
    state.Setup(style, area, nullptr, false);
    const GradientShapeFunction shape = ::GetGradientShape(style.kind);
    const bool is24 = Is24Bit();
    for (int row = area.top; row < area.bottom; ++row) {
        BYTE* pixel = GetPixelAddress(area.left, row);
        const BYTE* weights = mask != nullptr ? mask->GetPixelAddress(area.left, row) : nullptr;
        state.y = row - area.top;
        for (int column = area.left; column < area.right; ++column) {
            state.x = column - area.left;
            const int p = shape(state);
            int alpha = state.opacityTable[p];
            if (weights != nullptr) {
                alpha = pixel_blend::Multiply(alpha, *weights++);
            }
            const BYTE* color = state.colorTable + p * 3;
            // An 8-bit pixel is a single value and blends with the first byte of the entry alone.
            if (is24) {
                BlendPixelBgr(pixel, pixel, color, alpha);
                pixel += 3;
            } else {
                *pixel = BlendChannel(*pixel, color[0], alpha);
                ++pixel;
            }
        }
    }
}
