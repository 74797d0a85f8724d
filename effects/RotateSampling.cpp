// Operations that fill a destination by mapping each of its pixels back into
// a source: rotated sampling, reflection about an axis and rotated tiling.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "image/Image.h"
#include "image/PixelBlend.h"
#include "platform/ParallelRows.h"

namespace {

// Fills destinations by inverse mapping: each destination pixel is carried back to a source
// position, so no holes appear, and pixels whose position falls outside the source keep what they
// held. The rotation and the mirror compute positions in doubles, while the tiling uses fixed
// point and wraps instead of skipping. Only the rotation runs in parallel, with bands of about
// 65536 pixels: a width of 1000 gives at least 65 rows a band. Sources are only read and each band
// writes its own rows, so the bands need no locking.
int MinBand(int width) {
    return std::clamp((1 << 16) / std::max(width, 1), 1, 1 << 20);
}

}  // namespace

// The point (x, y) is the source position that destination pixel (0, 0) samples, and the angle in
// degrees turns the walk away from it. A direction of -1 makes the walk run backwards along that
// axis. Both images must have the same pixel depth because bytes are copied or averaged without
// conversion. Returns 0 only when these checks fail, even if no pixel is hit.
int C_Image::RotateFrom(const C_Image& source, int x, int y, double angle, int xDirection, int yDirection,
                        int nearest) {
    if (!IsValid() || !source.IsValid() || Is24Bit() != source.Is24Bit())
        return 0;
    const double radians = angle * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const double ox = x, oy = y;
    const int width = Width(), height = GetHeight();
    int sourceWidth = 0, sourceHeight = 0;
    source.GetSize(sourceWidth, sourceHeight);
    const int n = BytesPerPixel();
    // Palette indices cannot be averaged into a meaningful colour, so such sources take the
    // nearest path whatever the caller asked for.
    const bool pick = nearest || !source.IsRgbOrGrey();
    const double right = sourceWidth, bottom = sourceHeight;

    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const double Y = yDirection == -1 ? -r : r;
            BYTE* out = GetPixelAddress(0, r);
            for (int q = 0; q < width; ++q, out += n) {
                const double X = xDirection == -1 ? -q : q;
                const double sx = X * c + ox - Y * s;
                const double sy = X * s + oy + Y * c;
                if (pick) {
                    // Truncation toward zero: anything above -1 lands on the first pixel.
                    if (!(sx > -1 && sx < right && sy > -1 && sy < bottom))
                        continue;
                    const BYTE* in = source.GetPixelAddress(static_cast<int>(sx), static_cast<int>(sy));
                    for (int k = 0; k < n; ++k)
                        out[k] = in[k];
                    continue;
                }
                // Tested in doubles first, so that the casts below stay in range.
                if (!(sx >= -1 && sx < right && sy >= -1 && sy < bottom))
                    continue;
                // Floor, not truncation, keeps the fraction positive left of and above the image:
                // -0.25 gives pixel -1 and fraction 192. For 2.75 the pixel is 2 with weights 64
                // and 192.
                const double fx0 = std::floor(sx), fy0 = std::floor(sy);
                const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
                const int fx = static_cast<int>((sx - fx0) * 256), fy = static_cast<int>((sy - fy0) * 256);
                int wx0 = 256 - fx, wx1 = fx, wy0 = 256 - fy, wy1 = fy;
                // At an edge one neighbour does not exist, so the existing one takes the full 256.
                // This repeats the border pixel, and the zero weight keeps add from reading
                // outside the source. A source one pixel wide takes the second case at column 0.
                if (x0 < 0) {
                    wx0 = 0;
                    wx1 = 256;
                } else if (x0 + 1 >= sourceWidth) {
                    wx0 = 256;
                    wx1 = 0;
                }
                if (y0 < 0) {
                    wy0 = 0;
                    wy1 = 256;
                } else if (y0 + 1 >= sourceHeight) {
                    wy0 = 256;
                    wy1 = 0;
                }
                int sum[3] = {0, 0, 0};
                auto add = [&](int px, int py, int weight) {
                    if (weight == 0)
                        return;
                    const BYTE* in = source.GetPixelAddress(px, py);
                    for (int k = 0; k < n; ++k)
                        sum[k] += in[k] * weight;
                };
                add(x0, y0, wx0 * wy0);
                add(x0 + 1, y0, wx1 * wy0);
                add(x0, y0 + 1, wx0 * wy1);
                add(x0 + 1, y0 + 1, wx1 * wy1);
                // The weights on each axis sum to 256, so the four products sum to 65536 and the
                // shift by 16 restores the byte range.
                for (int k = 0; k < n; ++k)
                    out[k] = static_cast<BYTE>(sum[k] >> 16);
            }
        }
    });
    return 1;
}

// Replaces the half of the destination on the normal's side of the axis with the reflection of the
// other half, read from this image. The centre and shift are percentages of this image's size, the
// angle is in degrees. Without copyFirst the destination must already be valid and of the same
// depth; its kept half then stays as the caller left it, unless a shift redraws it.
int C_Image::MirrorAboutAxisInto(C_Image& destination, double centerX, double centerY, double angle,
                                 double shiftX, double shiftY, COLORREF fill, int fast, int /*ignored*/,
                                 int copyFirst) {
    if (!IsValid())
        return 0;
    if (copyFirst) {
        if (destination.IsSameSizeAndFormat(*this))
            destination.CopyBits(*this);
        else if (!destination.Copy(this))
            return 0;
    }
    if (!destination.IsValid() || destination.Is24Bit() != Is24Bit())
        return 0;
    const int w = Width(), h = GetHeight();
    // The conversion drops the fraction: 12.5 percent of 100 pixels is 12. A shift below one pixel
    // therefore counts as none and skips the redraw.
    const int gx = static_cast<int>(w * shiftX * 0.01), gy = static_cast<int>(h * shiftY * 0.01);
    if (gx != 0 || gy != 0) {
        destination.FillColor(fill);
        destination.CopyRectFrom(gx, gy, -1, -1, *this, 0, 0);
    }
    const double cx = static_cast<int>(w * centerX * 0.01), cy = static_cast<int>(h * centerY * 0.01);
    // The axis and its normal as unit vectors: the side test and the
    // projection depend on their directions only.
    const double radians = angle * std::numbers::pi / 180;
    const double ux = std::cos(radians), uy = std::sin(radians);
    const double nx = -uy, ny = ux;
    int outW = 0, outH = 0;
    destination.GetSize(outW, outH);
    const int n = BytesPerPixel();
    const int step = fast ? 2 : 1;
    for (int r = 0; r < outH; r += step) {
        BYTE* out = destination.GetPixelAddress(0, r);
        for (int q = 0; q < outW; q += step) {
            // At angle 0 the axis points right and the normal down the image, so the rows below
            // the centre are replaced.
            const double dx = q - cx, dy = r - cy;
            if (nx * dx + ny * dy < 0)
                continue;
            // Reflection keeps the part of the offset along the axis and negates the rest. With
            // angle 0 and offset (3, 5), along is 6 and the mirrored offset is (3, -5).
            const double along = 2 * (dx * ux + dy * uy);
            const double mx = cx + along * ux - dx, my = cy + along * uy - dy;
            // The picture was drawn at (gx, gy), so the shift is taken off to get back to source
            // coordinates. The added half makes the truncation below round to the nearest pixel.
            const double sx = mx - gx + 0.5, sy = my - gy + 0.5;
            if (!(sx > -1 && sx < w && sy > -1 && sy < h))
                continue;
            const BYTE* in = GetPixelAddress(static_cast<int>(sx), static_cast<int>(sy));
            for (int k = 0; k < n; ++k)
                out[q * n + k] = in[k];
        }
        // Fast mode computes only even columns and rows, then doubles them to the right and
        // downwards over the full width, the kept half included. The columns must be doubled
        // first, since the row copy takes the finished row. The bounds cover odd sizes, whose last
        // column or row has no partner.
        if (fast) {
            for (int q = 1; q < outW; q += 2)
                for (int k = 0; k < n; ++k)
                    out[q * n + k] = out[(q - 1) * n + k];
            if (r + 1 < outH)
                std::copy(out, out + static_cast<std::ptrdiff_t>(outW) * n,
                          destination.GetPixelAddress(0, r + 1));
        }
    }
    return 1;
}

// Returns the number of rows filled, or 0 when nothing was drawn. The target must be 24-bit; the
// pattern may also be a palette image.
int C_Image::FillRotatedTiles(const RotatedTileFill& fill) {
    const C_Image* pattern = fill.pattern;
    if (!IsValid() || !Is24Bit() || pattern == nullptr || !pattern->IsValid())
        return 0;
    // A scale that is not positive has no tiling (and would divide by zero).
    if (!(fill.scale > 0))
        return 0;
    // The angle is negated because the loop maps target pixels back into the pattern, the inverse
    // of turning the pattern.
    const double t = -fill.angle * std::numbers::pi / 180;
    const double stepC = std::cos(t) / fill.scale * 256, stepS = std::sin(t) / fill.scale * 256;
    // Steps of more than 2^24 (a scale below about 2^-16) leave the 8.8 fixed point.
    constexpr double kMaxStep = 1 << 24;
    // Written as a negated test so that a NaN from the angle is refused too. Within this limit the
    // 64-bit products below cannot overflow.
    if (!(std::fabs(stepC) <= kMaxStep && std::fabs(stepS) <= kMaxStep))
        return 0;
    const std::int64_t fc = static_cast<std::int64_t>(stepC), fs = static_cast<std::int64_t>(stepS);
    int pw = 0, ph = 0;
    pattern->GetSize(pw, ph);
    const C_Image* alpha = fill.alpha;
    // An alpha image is used only if it has one byte a pixel and the pattern's exact size, since
    // both are read at the same coordinates. Otherwise the tiles are drawn opaque.
    if (alpha != nullptr && (!alpha->IsValid() || alpha->Is24Bit() || !alpha->IsSameSize(*pattern)))
        alpha = nullptr;
    const bool pattern24 = pattern->Is24Bit();
    const RGBQUAD* palette = pattern->GetPalette();
    const int width = Width(), height = GetHeight();
    const int cx = fill.centered ? width / 2 : 0, cy = fill.centered ? height / 2 : 0;
    // The remainder of a negative value is negative in C++, so the size is added: -1 with size 10
    // becomes 9, which continues the tiling left of and above the origin.
    auto wrap = [](std::int64_t value, int size) {
        std::int64_t m = value % size;
        return static_cast<int>(m < 0 ? m + size : m);
    };
    for (int y = 0; y < height; ++y) {
        const std::int64_t Y = static_cast<std::int64_t>(fill.originY) + y - cy;
        BYTE* out = GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x, out += 3) {
            const std::int64_t X = static_cast<std::int64_t>(fill.originX) + x - cx;
            // The steps carry 8 fraction bits. At scale 2 and angle 0 the step is 128, so X = 5
            // gives 640 >> 8 = 2 and each pattern pixel spans two target pixels. The shift rounds
            // down for negative values as well, so no tile is uneven at the origin.
            const int tx = wrap((X * fc - Y * fs) >> 8, pw);
            const int ty = wrap((X * fs + Y * fc) >> 8, ph);
            const BYTE* in = pattern->GetPixelAddress(tx, ty);
            BYTE color[3];
            if (pattern24) {
                color[0] = in[0];
                color[1] = in[1];
                color[2] = in[2];
            } else {
                const RGBQUAD& entry = palette[in[0]];
                color[0] = entry.rgbBlue;
                color[1] = entry.rgbGreen;
                color[2] = entry.rgbRed;
            }
            if (alpha != nullptr)
                BlendPixelBgr(out, out, color, *alpha->GetPixelAddress(tx, ty));
            else {
                out[0] = color[0];
                out[1] = color[1];
                out[2] = color[2];
            }
        }
    }
    return height;
}
