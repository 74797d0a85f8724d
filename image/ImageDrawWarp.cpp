// Shape warps: a masked source (a floating selection and its pixels) mapped
// onto the inside of four boundary curves (envelope) or onto a quadrilateral
// (free distort).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "image/Geometry.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/ParallelRows.h"

namespace {

// Reads the source mask (and colour) at real positions inside the source rectangle.
struct WarpSampler {
    const C_Image& mask;
    const C_Image* color;  // null, or the same size as the mask
    CRect rect;            // the source rectangle, inside the mask
    int colorBytes = 0;    // 3, or 1 for grey and palette sources
    bool palette = false;

    WarpSampler(const C_Image& m, const C_Image* c, const CRect& r) : mask(m), color(c), rect(r) {
        if (color) {
            colorBytes = color->Is24Bit() ? 3 : 1;
            palette = !color->Is24Bit() && !color->IsGrey();
        }
    }

    bool Inside(int x, int y) const {
        return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    }

    // Nearest pixel; 0 (and no colour written) outside.
    BYTE Nearest(double sx, double sy, BYTE* colorOut) const {
        const int x = static_cast<int>(std::floor(sx + 0.5));
        const int y = static_cast<int>(std::floor(sy + 0.5));
        if (!Inside(x, y))
            return 0;
        if (color && colorOut)
            std::memcpy(colorOut, color->GetPixelAddress(x, y), colorBytes);
        return *mask.GetPixelAddress(x, y);
    }

    // Bilinear with 8-bit fractions; at the right or bottom edge the weight
    // falls wholly on the inner neighbour.
    BYTE Bilinear(double sx, double sy, BYTE* colorOut) const {
        const int x = static_cast<int>(std::floor(sx));
        const int y = static_cast<int>(std::floor(sy));
        if (!Inside(x, y))
            return 0;
        int fx = static_cast<int>((sx - x) * 256);
        int fy = static_cast<int>((sy - y) * 256);
        const int x1 = x + 1 < rect.right ? x + 1 : x;
        const int y1 = y + 1 < rect.bottom ? y + 1 : y;
        if (x1 == x)
            fx = 0;
        if (y1 == y)
            fy = 0;
        const int w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
        // Two row addresses per image; the four neighbours are offsets in them.
        auto mix = [&](const BYTE* row0, const BYTE* row1, int bytes, int channel) {
            const int a = row0[x * bytes + channel];
            const int b = row0[x1 * bytes + channel];
            const int c = row1[x * bytes + channel];
            const int d = row1[x1 * bytes + channel];
            return static_cast<BYTE>((a * w00 + b * w10 + c * w01 + d * w11) >> 16);
        };
        if (color && colorOut) {
            if (palette) {
                const int nx = fx >= 128 ? x1 : x, ny = fy >= 128 ? y1 : y;
                *colorOut = *color->GetPixelAddress(nx, ny);
            } else {
                const BYTE* row0 = color->GetPixelAddress(0, y);
                const BYTE* row1 = color->GetPixelAddress(0, y1);
                for (int k = 0; k < colorBytes; ++k)
                    colorOut[k] = mix(row0, row1, colorBytes, k);
            }
        }
        return mix(mask.GetPixelAddress(0, y), mask.GetPixelAddress(0, y1), 1, 0);
    }
};

// Which pixels of one row of the box have their centres in the
// quadrilateral, by the even-odd test of C_Geometry::PointInPolygon against
// the doubled corners: there the centre (x + 0.5, y + 0.5) is the odd point
// (2x + 1, 2y + 1), which never lies on a corner or on an upright edge. The
// test can only change where an edge crosses the row, so it is made exactly
// in a few pixels about each crossing and once for each run between them.
void RowInside(const C_Geometry& geometry, const PolygonRecord& doubled, const POINT doubledCorners[4],
               int minX, int width, int y, std::vector<BYTE>& inside) {
    inside.assign(static_cast<std::size_t>(width), 0);
    const LONG cy = 2 * static_cast<LONG>(y) + 1;
    auto test = [&](int i) {
        return geometry.PointInPolygon(doubled, 2 * static_cast<LONG>(minX + i) + 1, cy) ? BYTE{1} : BYTE{0};
    };
    // Pixels (box columns) tested one by one: about each crossing.
    std::vector<std::pair<int, int>> windows;
    for (int k = 0; k < 4; ++k) {
        const POINT& a = doubledCorners[k];
        const POINT& b = doubledCorners[(k + 1) % 4];
        if ((a.y < cy) == (b.y < cy))
            continue;
        // The crossing in pixels, as the column whose centre it passes.
        const double cx = (a.x + (static_cast<double>(cy) - a.y) * (static_cast<double>(b.x) - a.x) /
                                     (static_cast<double>(b.y) - a.y)) /
                              2.0 -
                          0.5;
        const double from = std::floor(cx) - 1 - minX, to = std::ceil(cx) + 1 - minX;
        if (to < 0 || from > width - 1)
            continue;
        windows.emplace_back(static_cast<int>(std::max(0.0, from)),
                             static_cast<int>(std::min(width - 1.0, to)));
    }
    std::sort(windows.begin(), windows.end());
    int i = 0;
    auto run = [&](int end) {  // columns i .. end - 1 share one answer
        if (i < end) {
            std::fill(inside.begin() + i, inside.begin() + end, test(i));
            i = end;
        }
    };
    for (const auto& [from, to] : windows) {
        run(from);
        for (; i <= to; ++i)
            inside[i] = test(i);
    }
    run(width);
}

// The source rectangle: the given one cut to the mask, or the mask's non-zero bytes.
bool SourceRect(const C_Image& sourceMask, const RECT* sourceRect, CRect& rect) {
    if (!sourceMask.IsValid() || sourceMask.Is24Bit())
        return false;
    if (sourceRect != nullptr)
        return rect.IntersectRect(CRect(*sourceRect), sourceMask.GetRect()) != 0;
    return sourceMask.GetMaskBounds(rect);
}

// A profile curve at position a (0..255): linear between neighbours, or the
// entry at the truncated position in fast mode and at 255.
double Curve(const BYTE* curve, double a, bool fast) {
    if (a < 0)
        a = 0;
    if (a > 255)
        a = 255;
    const int i = static_cast<int>(a);
    if (fast || i >= 255)
        return curve[i];
    const double t = a - i;
    return curve[i] + (curve[i + 1] - curve[i]) * t;
}

double ApplyProfile(double f, const BYTE* curve, bool symmetric, bool fast) {
    if (curve == nullptr)
        return f;
    if (symmetric) {
        const double a = (f > 0.5 ? 1.0 - f : f) * 510.0;
        const double value = Curve(curve, a, fast) / 510.0;
        return f > 0.5 ? 1.0 - value : value;
    }
    return Curve(curve, f * 255.0, fast) / 255.0;
}

double Fraction(int near, int far) {
    if (near + far == 0)
        return 0.5;
    const double f = static_cast<double>(near) / (near + far);
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace

int C_Image::DrawBufferInRect(const PixelBuffer& distances, const C_Image& sourceMask, C_Image* colorOut,
                              const C_Image* colorSource, bool fast, int x, int y, const RECT* sourceRect,
                              const BYTE* profile) {
    if (!distances.IsValid() || distances.GetWidth() < 1 || distances.GetHeight() < 1 ||
        distances.GetBytesPerPixel() < 8)
        return 1;
    CRect src;
    if (!SourceRect(sourceMask, sourceRect, src))
        return 3;
    if (!IsValid() || Is24Bit())
        return 0;
    if (colorSource != nullptr &&
        (!colorSource->IsValid() || !colorSource->IsSameSize(sourceMask) || colorOut == nullptr ||
         !colorOut->IsValid() || !colorOut->IsSameFormat(*colorSource)))
        colorSource = nullptr;
    const WarpSampler sampler(sourceMask, colorSource, src);
    const double W = src.right - src.left - 1;
    const double H = src.bottom - src.top - 1;
    const BYTE* curveX = profile;
    const BYTE* curveY = profile ? profile + 256 : nullptr;
    std::int32_t symmetricX = 0, symmetricY = 0;
    if (profile) {
        std::memcpy(&symmetricX, profile + 512, 4);
        std::memcpy(&symmetricY, profile + 516, 4);
    }
    int width = 0, height = 0, outWidth = 0, outHeight = 0;
    GetSize(width, height);
    if (colorSource)
        colorOut->GetSize(outWidth, outHeight);
    const int bytes = sampler.colorBytes;
    for (int j = 0; j < distances.GetHeight(); ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= height)
            continue;
        for (int i = 0; i < distances.GetWidth(); ++i) {
            const int tx = x + i;
            if (tx < 0 || tx >= width)
                continue;
            BYTE* target = GetPixelAddress(tx, ty);
            if (*target == 0)
                continue;
            BYTE* color =
                colorSource && i < outWidth && j < outHeight ? colorOut->GetPixelAddress(i, j) : nullptr;
            if (fast && ((i & 1) || (j & 1))) {
                // Copies the left neighbour, or on odd rows the row above.
                const bool fromLeft = (i & 1) && tx - 1 >= 0;
                const int fx = fromLeft ? tx - 1 : tx, fy = fromLeft ? ty : ty - 1;
                if (fy >= 0) {
                    *target = *GetPixelAddress(fx, fy);
                    if (color) {
                        const int ci = fromLeft ? i - 1 : i, cj = fromLeft ? j : j - 1;
                        if (ci >= 0 && cj >= 0)
                            std::memcpy(color, colorOut->GetPixelAddress(ci, cj), bytes);
                    }
                    continue;
                }
            }
            std::uint16_t d[4];
            std::memcpy(d, distances.GetPixelAddress(i, j), sizeof d);
            const double fx = ApplyProfile(Fraction(d[3], d[1]), curveX, symmetricX != 0, fast);
            const double fy = ApplyProfile(Fraction(d[0], d[2]), curveY, symmetricY != 0, fast);
            const double sx = src.left + fx * W;
            const double sy = src.top + fy * H;
            *target = fast ? sampler.Nearest(sx, sy, color) : sampler.Bilinear(sx, sy, color);
        }
    }
    return 0;
}

int C_Image::DrawImageInQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                             const C_Image& sourceMask, C_Image* colorOut, const C_Image* colorSource,
                             bool fast, const RECT* sourceRect) {
    if ((x1 == x3 && y1 == y3) || (x2 == x4 && y2 == y4))
        return 1;
    const int minX = std::min({x1, x2, x3, x4}), maxX = std::max({x1, x2, x3, x4});
    const int minY = std::min({y1, y2, y3, y4}), maxY = std::max({y1, y2, y3, y4});
    if (maxX == minX || maxY == minY)
        return 1;
    CRect src;
    if (!SourceRect(sourceMask, sourceRect, src))
        return 3;
    const int boxWidth = maxX - minX, boxHeight = maxY - minY;
    if (!CreateGrey(boxWidth, boxHeight))
        return 2;
    if (colorSource != nullptr && (!colorSource->IsValid() || !colorSource->IsSameSize(sourceMask)))
        colorSource = nullptr;
    if (colorSource != nullptr) {
        const SIZE size{boxWidth, boxHeight};
        if (colorOut == nullptr || !colorOut->CreateCompatible(*colorSource, &size)) {
            Free();
            return 2;
        }
        colorOut->ClearBits();
    }
    const WarpSampler sampler(sourceMask, colorSource, src);
    const POINT corners[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    POINT doubled[4];
    for (int k = 0; k < 4; ++k)
        doubled[k] = {2 * corners[k].x, 2 * corners[k].y};
    C_Geometry geometry;
    PolygonRecord polygon;
    geometry.PreparePolygon(polygon, doubled, 4);
    // Edges 1-2 top, 2-3 right, 3-4 bottom, 4-1 left, as unit vectors.
    double ex[4], ey[4];
    for (int k = 0; k < 4; ++k) {
        double dx = corners[(k + 1) % 4].x - corners[k].x;
        double dy = corners[(k + 1) % 4].y - corners[k].y;
        if (dx == 0 && dy == 0)
            dx = 1;
        const double length = std::hypot(dx, dy);
        ex[k] = dx / length;
        ey[k] = dy / length;
    }
    auto distance = [&](int k, double px, double py) {
        return std::fabs(ex[k] * (py - corners[k].y) - ey[k] * (px - corners[k].x));
    };
    const double srcWidth = src.Width(), srcHeight = src.Height();
    const int bytes = sampler.colorBytes;
    // Bands of whole row pairs, so a fast 2 x 2 block never spans two bands.
    const int pairs = (boxHeight + 1) / 2;
    const int minPairs = std::clamp((1 << 15) / std::max(boxWidth, 1), 1, 1 << 20);
    ParallelRows(pairs, minPairs, [&](int pairBegin, int pairEnd) {
        std::vector<BYTE> inside;
        for (int j = pairBegin * 2; j < std::min(pairEnd * 2, boxHeight); ++j) {
            RowInside(geometry, polygon, doubled, minX, boxWidth, minY + j, inside);
            for (int i = 0; i < boxWidth; ++i) {
                BYTE* target = GetPixelAddress(i, j);
                BYTE* color = colorSource ? colorOut->GetPixelAddress(i, j) : nullptr;
                if (fast && ((i & 1) || (j & 1))) {
                    // 2 x 2 blocks: the block's top-left pixel stands for it.
                    const int bi = i & ~1, bj = j & ~1;
                    *target = *GetPixelAddress(bi, bj);
                    if (color)
                        std::memcpy(color, colorOut->GetPixelAddress(bi, bj), bytes);
                    continue;
                }
                if (!inside[i])
                    continue;
                // The pixel's centre maps to a point of the source rectangle's
                // area; the source pixel there is sampled at its own centre.
                // The pixel's corner would read a mirrored pixel's neighbour.
                const double px = minX + i + 0.5, py = minY + j + 0.5;
                const double top = distance(0, px, py), right = distance(1, px, py);
                const double bottom = distance(2, px, py), left = distance(3, px, py);
                const double u =
                    left + right == 0 ? src.left + srcWidth / 2 : src.left + left / (left + right) * srcWidth;
                const double v =
                    top + bottom == 0 ? src.top + srcHeight / 2 : src.top + top / (top + bottom) * srcHeight;
                // Within half a pixel of an edge the edge pixel is taken.
                const double sx = std::clamp(u - 0.5, static_cast<double>(src.left), src.right - 1.0);
                const double sy = std::clamp(v - 0.5, static_cast<double>(src.top), src.bottom - 1.0);
                *target = fast ? sampler.Nearest(sx, sy, color) : sampler.Bilinear(sx, sy, color);
            }
        }
    });
    return 0;
}
