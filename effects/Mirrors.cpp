// One mirror of the Rotating Mirrors deformation: the shifted picture with
// the half on one side of a line replaced by the reflection of the other.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

int MinBand(int width) {
    return std::clamp((1 << 16) / std::max(width, 1), 1, 1 << 20);
}

// A shift in whole pixels, truncated toward zero; beyond the size it only
// uncovers everything, so it is held there (and nothing overflows).
int ShiftPixels(int size, double percent) {
    const double pixels = std::trunc(size * percent * 0.01);
    if (!std::isfinite(pixels))
        return 0;
    return static_cast<int>(std::clamp(pixels, -static_cast<double>(size), static_cast<double>(size)));
}

// sin and cos of whole quarter turns come out a rounding error away from 0
// and 1; that error would blend whole-pixel mirrors with their neighbours.
double Snap(double value) {
    constexpr double kEpsilon = 1e-12;
    if (std::fabs(value) < kEpsilon)
        return 0.0;
    if (std::fabs(std::fabs(value) - 1.0) < kEpsilon)
        return value > 0 ? 1.0 : -1.0;
    return value;
}

// The columns [begin, end) of a row where side(q) = slope * q + base > 0.
void ReflectedSpan(double slope, double base, int width, int& begin, int& end) {
    begin = 0;
    end = width;
    if (slope == 0) {
        if (!(base > 0))
            end = 0;
        return;
    }
    const double root = std::clamp(-base / slope, -1.0, static_cast<double>(width) + 1);
    if (slope > 0)
        begin = std::clamp(static_cast<int>(std::floor(root)) + 1, 0, width);
    else
        end = std::clamp(static_cast<int>(std::ceil(root)), 0, width);
    if (end < begin)
        end = begin;
}

}  // namespace

int C_Image::RotateScaledFrom(C_Image& destination, double centerX, double centerY, double angle,
                              double offsetX, double offsetY, COLORREF background, int fast,
                              const C_Image* /*mask*/, int copyFirst) const {
    if (!IsValid() || &destination == this)
        return 0;
    if (copyFirst) {
        if (destination.IsSameSizeAndFormat(*this))
            destination.CopyBits(*this);
        else if (!destination.Copy(this))
            return 0;
    } else if (!destination.IsValid() || !destination.IsSameSizeAndFormat(*this)) {
        return 0;
    }
    const int w = Width(), h = GetHeight();
    const int gx = ShiftPixels(w, offsetX), gy = ShiftPixels(h, offsetY);
    if (gx != 0 || gy != 0) {
        destination.FillColor(background);
        destination.CopyRectFrom(gx, gy, -1, -1, *this, 0, 0);
    }
    if (!std::isfinite(centerX) || !std::isfinite(centerY) || !std::isfinite(angle))
        return 1;

    // Continuous coordinates: pixel (q, r) covers [q, q + 1) x [r, r + 1).
    const double cx = w * centerX * 0.01, cy = h * centerY * 0.01;
    const double radians = angle * std::numbers::pi / 180;
    const double nx = -Snap(std::sin(radians)), ny = Snap(std::cos(radians));
    // The reflection about the line: (c2, s2; s2, -c2) about the centre.
    const double c2 = Snap(std::cos(2 * radians)), s2 = Snap(std::sin(2 * radians));

    const int n = Is24Bit() ? 3 : 1;
    const bool bilinear = !fast && IsRgbOrGrey();
    BYTE fill[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    if (n == 1)
        fill[0] = destination.FindNearestIndex(background, 0);
    const double right = w - 0.5, bottom = h - 0.5;

    ParallelRows(h, MinBand(w), [&](int rowBegin, int rowEnd) {
        for (int r = rowBegin; r < rowEnd; ++r) {
            const double py = r + 0.5 - cy;
            int begin = 0, end = 0;
            ReflectedSpan(nx, nx * (0.5 - cx) + ny * py, w, begin, end);
            if (begin >= end)
                continue;
            // The source position of column q, in pixel indices (centres at
            // whole numbers): start + step * q.
            const double startX = cx + c2 * (0.5 - cx) + s2 * py - gx - 0.5;
            const double startY = cy + s2 * (0.5 - cx) - c2 * py - gy - 0.5;
            BYTE* out = destination.GetPixelAddress(0, r) + static_cast<std::ptrdiff_t>(begin) * n;
            for (int q = begin; q < end; ++q, out += n) {
                const double sx = startX + c2 * q, sy = startY + s2 * q;
                if (!(sx >= -0.5 && sx < right && sy >= -0.5 && sy < bottom)) {
                    for (int k = 0; k < n; ++k)
                        out[k] = fill[k];
                    continue;
                }
                if (!bilinear) {
                    const BYTE* in = GetPixelAddress(static_cast<int>(sx + 0.5), static_cast<int>(sy + 0.5));
                    for (int k = 0; k < n; ++k)
                        out[k] = in[k];
                    continue;
                }
                // sx + 1 >= 0.5, so the cast floors.
                const int x0 = static_cast<int>(sx + 1) - 1, y0 = static_cast<int>(sy + 1) - 1;
                const int fx = static_cast<int>((sx - x0) * 256), fy = static_cast<int>((sy - y0) * 256);
                // Outside the picture the weight moves onto the edge pixel.
                const int xa = std::max(x0, 0), xb = std::min(x0 + 1, w - 1);
                const int ya = std::max(y0, 0), yb = std::min(y0 + 1, h - 1);
                const BYTE* top = GetPixelAddress(0, ya);
                const BYTE* low = GetPixelAddress(0, yb);
                const int w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
                const int w01 = (256 - fx) * fy, w11 = fx * fy;
                for (int k = 0; k < n; ++k) {
                    const int sum = top[xa * n + k] * w00 + top[xb * n + k] * w10 + low[xa * n + k] * w01 +
                                    low[xb * n + k] * w11;
                    out[k] = static_cast<BYTE>(sum >> 16);
                }
            }
        }
    });
    return 1;
}
