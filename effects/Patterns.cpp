// Pattern and tile effects: reflected copies and symmetric tiles, seamless
// tiles, weave and blinds. The mosaics live in PatternsMosaic.cpp.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "effects/PageBuffer.h"
#include "effects/PatternsShared.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/Vector2.h"
#include "platform/ParallelRows.h"

namespace {

int MinBand(int width) {
    return std::clamp((1 << 16) / std::max(width, 1), 1, 1 << 20);
}

// Position x of a source n wide that is extended by alternate mirror images
// with the edge pixels repeated: ..., 1, 0 | 0, 1, ..., n - 1 | n - 1, ...
int Reflect(std::int64_t x, int n) {
    std::int64_t g = x / n;
    if (x % n < 0)
        --g;  // floor, not truncation
    const std::int64_t r = x - g * n;
    return static_cast<int>((g & 1) != 0 ? n - 1 - r : r);
}

// Fills the whole target (the source's depth) with the source reflected, the
// target's (0, 0) at (left, top) of the source. False when the column table
// cannot be had (nothing written).
bool FillReflected(C_Image& target, const C_Image& source, std::int64_t left, std::int64_t top) {
    int w = 0, h = 0, sourceWidth = 0, sourceHeight = 0;
    target.GetSize(w, h);
    source.GetSize(sourceWidth, sourceHeight);
    const int n = source.Is24Bit() ? 3 : 1;
    PageBuffer columnBuffer(static_cast<std::size_t>(w) * sizeof(int));
    if (!columnBuffer)
        return false;
    int* columns = reinterpret_cast<int*>(columnBuffer.get());
    for (int x = 0; x < w; ++x)
        columns[x] = Reflect(left + x, sourceWidth) * n;
    ParallelRows(h, MinBand(w), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const BYTE* in = source.GetPixelAddress(0, Reflect(top + y, sourceHeight));
            BYTE* out = target.GetPixelAddress(0, y);
            if (n == 3) {
                for (int x = 0; x < w; ++x, out += 3) {
                    const BYTE* p = in + columns[x];
                    out[0] = p[0];
                    out[1] = p[1];
                    out[2] = p[2];
                }
            } else {
                for (int x = 0; x < w; ++x)
                    out[x] = in[columns[x]];
            }
        }
    });
    return true;
}

// Both coordinates of a point made ints, when they are finite and fit.
bool ToIntPoint(const Vector2& v, POINT& point) {
    int x = 0, y = 0;
    if (!patterns::TruncToInt(v.x, x) || !patterns::TruncToInt(v.y, y))
        return false;
    point = {x, y};
    return true;
}

double PointDistance(POINT a, POINT b) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A projection made an integer offset; far-off values (a zero half diagonal,
// a huge angle) are held where they still fold to the ends, and a value that
// is not a number counts as the centre.
std::int64_t TruncOffset(double v) {
    constexpr double kLimit = 1e15;
    if (v != v)
        return 0;
    return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

int C_Image::SymmetricPattern(const C_Image& source, const RECT& rect, const C_Image* mask) {
    if (!source.IsValid())
        return 0;
    const std::int64_t w = std::int64_t{rect.right} - rect.left;
    const std::int64_t h = std::int64_t{rect.bottom} - rect.top;
    if (w < 1 || h < 1 || w > INT_MAX || h > INT_MAX)
        return 0;
    const SIZE size = {static_cast<LONG>(w), static_cast<LONG>(h)};
    const bool recreate = !IsValid() || Width() != w || GetHeight() != h || Is24Bit() != source.Is24Bit();
    // Reflecting an image into itself would read pixels already written.
    const bool direct = mask == nullptr && !recreate && &source != this;
    if (direct)
        return FillReflected(*this, source, rect.left, rect.top) ? 1 : 0;

    C_Image built;
    if (!built.CreateCompatible(source, &size) || !FillReflected(built, source, rect.left, rect.top))
        return 0;
    if (mask == nullptr) {
        if (recreate)
            Attach(built);
        else
            CopyRectFrom(0, 0, size.cx, size.cy, built, 0, 0);
        return 1;
    }
    if (recreate) {
        C_Image fresh;
        if (!fresh.CreateCompatible(source, &size))
            return 0;
        fresh.PasteThroughMask(built, mask, 0, 0, 0, 0, size.cx, size.cy, false);
        Attach(fresh);
    } else {
        PasteThroughMask(built, mask, 0, 0, 0, 0, size.cx, size.cy, false);
    }
    return 1;
}

int C_Image::PasteTransformed(const C_Image& source, double baseX, double baseY, double widthPercent,
                              double heightPercent, double angle, const C_Image* mask, const RECT* rect) {
    if (!source.IsValid())
        return 0;
    C_Image area;
    if (!area.Copy(&source))
        return 0;
    CRect cut = source.GetRect();
    if (mask != nullptr) {
        // Unselected pixels take the background colour.
        area.FillRectMasked(0, mask, 1, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
        if (rect != nullptr)
            cut = *rect;
        else if (!mask->GetMaskBounds(cut))
            return 0;
    } else if (rect != nullptr) {
        cut = *rect;
    }
    if (!area.CropToRect(cut))
        return 0;
    int W = 0, H = 0;
    area.GetSize(W, H);

    const Vector2 p0(W * baseX * 0.01, H * baseY * 0.01);
    Vector2 u(0.0, -1.0);
    u.Rotate(DegreesToRadians(angle));
    u.SetLength(H * heightPercent * 0.01);
    Vector2 v = u;
    v.Rotate(-std::numbers::pi / 2);
    v.SetLength(W * widthPercent * 0.01);
    const Vector2 pu = p0.Sum(u), puv = pu.Sum(v), pv = p0.Sum(v);
    // Corners that are not numbers or lie beyond an int make no tile.
    POINT corners[4];
    if (!ToIntPoint(p0, corners[0]) || !ToIntPoint(pu, corners[1]) || !ToIntPoint(puv, corners[2]) ||
        !ToIntPoint(pv, corners[3]))
        return 0;
    RECT box = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const POINT& c : corners) {
        box.left = std::min(box.left, c.x);
        box.top = std::min(box.top, c.y);
        box.right = std::max(box.right, c.x);
        box.bottom = std::max(box.bottom, c.y);
    }
    // At least a pixel each way (a corner at the very end of the int range has no room for it).
    if (box.right == box.left) {
        if (box.left == INT_MAX)
            return 0;
        box.right = box.left + 1;
    }
    if (box.bottom == box.top) {
        if (box.top == INT_MAX)
            return 0;
        box.bottom = box.top + 1;
    }

    // fmod is exact: the turn is the same, and Rotate never meets a huge angle.
    C_Image extract;
    if (!extract.SymmetricPattern(area, box, nullptr) || !extract.Rotate(std::fmod(-angle, 360.0)))
        return 0;
    int rw = 0, rh = 0;
    if (!patterns::TruncToInt(PointDistance(corners[1], corners[2]), rw) ||
        !patterns::TruncToInt(PointDistance(corners[3], corners[2]), rh))
        return 0;
    int ew = 0, eh = 0;
    extract.GetSize(ew, eh);
    if (rw < 1 || rh < 1 || rw > INT_MAX / 2 || rh > INT_MAX / 2)
        return 0;
    const int left = (ew - rw) / 2, top = (eh - rh) / 2;
    if (!extract.CropToRect(CRect(left, top, left + rw, top + rh)))
        return 0;
    return SymmetricPattern(extract, RECT{0, 0, 2 * rw, 2 * rh}, nullptr);
}

int C_Image::SeamlessPattern(int horizontalBlend, int verticalBlend) {
    if (!IsValid() || !IsRgbOrGrey())
        return 0;
    const int W = Width(), H = GetHeight();
    const std::int64_t a = std::max<std::int64_t>((std::int64_t{horizontalBlend} * W + 50) / 100, 0);
    const std::int64_t c = std::max<std::int64_t>((std::int64_t{verticalBlend} * H + 50) / 100, 0);
    // Blends that leave nothing would also read outside the image.
    if (a >= W || c >= H)
        return 0;
    if (a == 0 && c == 0)
        return 1;
    const int n = BytesPerPixel();
    const SIZE size = {static_cast<LONG>(W - a), static_cast<LONG>(H - c)};
    C_Image result;
    PageBuffer rowBuffer(static_cast<std::size_t>(W) * n);
    if (!rowBuffer || !result.CreateCompatible(*this, &size))
        return 0;
    BYTE* row = rowBuffer.get();
    auto blend = [n](BYTE* out, const BYTE* near, const BYTE* far, int alpha) {
        if (n == 3)
            BlendPixelBgr(out, near, far, alpha);
        else
            *out = BlendChannel(*near, *far, alpha);
    };
    // Each kept row is built whole: first the vertical fade (rows 0..c take
    // the rows from H - c - 1 on, which no earlier step has changed), then
    // the horizontal one along the row, whose far columns the fade has not
    // reached yet either; then the row is cut.
    for (int y = 0; y < size.cy; ++y) {
        const BYTE* in = GetPixelAddress(0, y);
        if (c > 0 && y <= c) {
            const BYTE* far = GetPixelAddress(0, static_cast<int>(H - c - 1 + y));
            const int alpha = static_cast<int>((1.0 - static_cast<double>(y) / c) * 255);
            for (int x = 0; x < W; ++x)
                blend(row + x * n, in + x * n, far + x * n, alpha);
        } else {
            std::memcpy(row, in, static_cast<std::size_t>(W) * n);
        }
        for (std::int64_t d = 0; a > 0 && d <= a; ++d) {
            const int alpha = static_cast<int>((1.0 - static_cast<double>(d) / a) * 255);
            blend(row + d * n, row + d * n, row + (W - a - 1 + d) * n, alpha);
        }
        std::memcpy(result.GetPixelAddress(0, y), row, static_cast<std::size_t>(size.cx) * n);
    }
    Attach(result);
    return 1;
}

int C_Image::Weave(double stripWidth, int stripOpacity, COLORREF stripColor, double gapSize, int gapOpacity,
                   COLORREF gapColor, const C_Image* mask, int /*ignored*/, C_GradientStops* stripStops,
                   C_GradientStops* /*ignoredStops*/, int rotatedGradient) {
    if (!IsValid() || !Is24Bit())
        return 0;
    const int W = Width(), H = GetHeight();
    const int M = std::max(W, H);
    int g = 0, s = 0;
    if (!patterns::TruncToInt(M * gapSize * 0.01 + 0.5, g) ||
        !patterns::TruncToInt(M * stripWidth * 0.01 + 0.5, s))
        return 0;
    g = std::max(g, 1);
    s = std::max(s, 1);
    const std::int64_t tileSize = std::int64_t{s} + 2 * std::int64_t{g};
    if (tileSize > INT_MAX)
        return 0;
    const int o = static_cast<int>(tileSize);

    // The vertical strip's colour and opacity tiles; the horizontal strip's
    // are the same turned a quarter counter-clockwise.
    C_Image colors, opacities, turnedColors, turnedOpacities;
    if (!colors.Create(o, o, true, nullptr, 0) || !opacities.CreateGrey(o, o))
        return 0;
    const int pairs = (o + 2) / 2;
    if (stripStops != nullptr) {
        BYTE table[256 * 3];
        BYTE* const previous = stripStops->table;
        stripStops->BuildTable(table, GetForegroundRgb(), GetBackgroundRgb());
        stripStops->table = previous;  // the table lives on this call's stack
        for (int r = 0; r < pairs; ++r) {
            BYTE* top = colors.GetPixelAddress(g, r);
            BYTE* bottom = colors.GetPixelAddress(g, o - 1 - r);
            for (int k = 0; k < s; ++k) {
                const std::int64_t index = rotatedGradient != 0
                                               ? (std::int64_t{o} * 255 - 510 * std::int64_t{r}) / o
                                               : 255 * std::int64_t{k} / s;
                std::memcpy(top + 3 * k, table + 3 * index, 3);
                std::memcpy(bottom + 3 * k, table + 3 * index, 3);
            }
        }
    } else {
        colors.FillColor(stripColor);
    }
    const int b = patterns::OpacityByte(stripOpacity);
    for (int r = 0; r < pairs; ++r) {
        const BYTE value = static_cast<BYTE>((std::int64_t{o} * b - 2 * std::int64_t{b} * r) / o);
        std::memset(opacities.GetPixelAddress(g, r), value, static_cast<std::size_t>(s));
        std::memset(opacities.GetPixelAddress(g, o - 1 - r), value, static_cast<std::size_t>(s));
    }
    const BYTE q = static_cast<BYTE>(patterns::OpacityByte(gapOpacity) / 2);
    for (const POINT corner : {POINT{0, 0}, POINT{s + g, 0}, POINT{0, s + g}, POINT{s + g, s + g}}) {
        colors.FillRectRgb(gapColor, corner.x, corner.y, g, g);
        opacities.FillRectIndex(q, corner.x, corner.y, g, g);
    }
    if (!turnedColors.Copy(&colors) || !turnedColors.RotateQuarter(0) || !turnedOpacities.Copy(&opacities) ||
        !turnedOpacities.RotateQuarter(0))
        return 0;

    C_Image work;
    C_Image* target = this;
    if (mask != nullptr) {
        if (!work.Copy(this))
            return 0;
        target = &work;
    }
    // A checkerboard from (-t, -t): horizontal-strip tiles where the row and
    // column numbers add up to an even number. Tiles overlap by the gap.
    const std::int64_t t = std::int64_t{s} + g;
    int i = 0;
    for (std::int64_t y = -t; y < H; y += t, ++i) {
        int j = 0;
        for (std::int64_t x = -t; x < W; x += t, ++j) {
            const bool horizontal = ((i + j) & 1) == 0;
            target->PasteThroughMask(horizontal ? turnedColors : colors,
                                     horizontal ? &turnedOpacities : &opacities, static_cast<int>(x),
                                     static_cast<int>(y), 0, 0, o, o, true);
        }
    }
    if (mask != nullptr)
        PasteThroughMask(work, mask, 0, 0, 0, 0, W, H, false);
    return 1;
}

int C_Image::Blinds(double size, double angle, int opacity, COLORREF color, C_GradientStops* colorStops,
                    C_GradientStops* opacityStops, int gradient, int inverted, int useGradientOpacities,
                    const C_Image* mask) {
    if (!IsValid() || !Is24Bit())
        return 1;
    const int W = Width(), H = GetHeight();
    const int M = std::max(W, H);
    const double cx = (W - 1) * 0.5, cy = (H - 1) * 0.5;
    const double halfDiagonal = std::sqrt(cx * cx + cy * cy);
    const double radians = DegreesToRadians(angle);
    const double sine = std::sin(radians), cosine = std::cos(radians);
    const int stripe = patterns::TruncClamped(M * size * 0.01, 1, INT_MAX);
    const std::int64_t repeats = M / stripe;
    const std::int64_t scale = 256 * repeats, offset = 128 * repeats;

    BYTE colors[256 * 3];
    BYTE opacities[256];
    const int op = patterns::OpacityByte(opacity);
    if (gradient != 0) {
        BYTE* const previousColors = colorStops != nullptr ? colorStops->table : nullptr;
        BuildGradientTables(colorStops, opacityStops, colors, opacities, GetForegroundRgb(),
                            GetBackgroundRgb(), inverted, useGradientOpacities);
        if (colorStops != nullptr)
            colorStops->table = previousColors;  // the table lives on this call's stack
    } else {
        for (int i = 0; i < 256; ++i)
            ColorRefToBgr(colors + 3 * i, color);
    }
    if (gradient != 0 && useGradientOpacities != 0) {
        for (BYTE& entry : opacities)
            entry = pixel_blend::Multiply(op, entry);
    } else {
        for (int i = 0; i < 256; ++i)
            opacities[i] = pixel_blend::Multiply(op, 255 - i);
        opacities[0] = pixel_blend::Multiply(op, 32);
        opacities[1] = pixel_blend::Multiply(op, 64);
        opacities[2] = pixel_blend::Multiply(op, 128);
    }

    // The stripes are blended over each pixel and the result over the old
    // pixel by the mask, in one pass: what drawing a striped copy through the
    // mask gives. Pixels beyond a smaller mask keep their value; a mask that
    // is no 8-bit image leaves everything.
    int maskWidth = W, maskHeight = H;
    if (mask != nullptr) {
        if (!mask->IsValid() || mask->Is24Bit())
            return 1;
        mask->GetSize(maskWidth, maskHeight);
        maskWidth = std::min(maskWidth, W);
        maskHeight = std::min(maskHeight, H);
    }
    PageBuffer columnBuffer(static_cast<std::size_t>(W) * sizeof(double));
    if (!columnBuffer)
        return 0;
    double* columnTerms = reinterpret_cast<double*>(columnBuffer.get());
    for (int x = 0; x < W; ++x)
        columnTerms[x] = (x - cx) * sine;
    const double offsetReal = static_cast<double>(offset);
    ParallelRows(maskHeight, MinBand(W), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const double rowTerm = (y - cy) * cosine;
            BYTE* p = GetPixelAddress(0, y);
            const BYTE* weights = mask != nullptr ? mask->GetPixelAddress(0, y) : nullptr;
            for (int x = 0; x < maskWidth; ++x, p += 3) {
                // On a one-pixel image the half diagonal is 0: 0 / 0 takes the centre.
                const std::int64_t v =
                    offset + TruncOffset((rowTerm - columnTerms[x]) / halfDiagonal * offsetReal);
                const int index = v < 0 ? 0 : v >= scale ? 255 : static_cast<int>(v & 255);
                if (weights == nullptr) {
                    BlendPixelBgr(p, p, colors + 3 * index, opacities[index]);
                } else {
                    BYTE striped[3];
                    BlendPixelBgr(striped, p, colors + 3 * index, opacities[index]);
                    BlendPixelBgr(p, p, striped, weights[x]);
                }
            }
        }
    });
    return 1;
}
