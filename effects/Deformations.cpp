// The numbered deformations: one engine maps every pixel of the work
// rectangle back into the unchanged image (types 0..12), four more squeeze
// rows into polygon outlines (types 13..16). Both read this image and write a
// full copy, which then goes back through the mask or replaces the image.
#include "effects/Deformations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "effects/PageBuffer.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

const DeformParamRow kDeformParamTable[kDeformTypeCount] = {
    {0, 0, 0, 0, 0.0, 0.0},              // 0 ellipse
    {1, 2, 10, 5, 2.0, 10.0},            // 1 (no command)
    {1, 0, 100, 50, kPi / 32, kPi / 2},  // 2 pinch
    {1, 0, 100, 50, kPi / 32, kPi / 2},  // 3 punch
    {1, 0, 100, 50, kPi / 32, kPi / 2},  // 4 convex horizontal cylinder
    {1, 0, 100, 50, kPi / 32, kPi / 2},  // 5 concave horizontal cylinder
    {1, 0, 100, 50, kPi / 32, kPi / 2},  // 6 convex vertical cylinder
    {1, 0, 100, 50, kPi / 32, kPi / 2},  // 7 concave vertical cylinder
    {1, 0, 100, 75, 0.0, 100.0},         // 8 horizontal perspective
    {1, 0, 100, 75, 0.0, 100.0},         // 9 vertical perspective
    {1, 0, 100, 75, 0.0, 100.0},         // 10 horizontal skew
    {1, 0, 100, 75, 0.0, 100.0},         // 11 vertical skew
    {0, 0, 0, 0, 0.0, 0.0},              // 12 spinning wheel
    {0, 0, 0, 0, 0.0, 0.0},              // 13 pentagon
    {0, 0, 0, 0, 0.0, 0.0},              // 14 hexagon
    {0, 0, 0, 0, 0.0, 0.0},              // 15 triangle
    {0, 0, 0, 0, 0.0, 0.0},              // 16 lozenge
};

namespace {

// The sine and tangent profiles of pinch, punch and the cylinders along one
// axis: v runs 0..V and maps 0 and V to themselves.
double SineProfile(const DeformSample& s, double v, double V) {
    return V * (s.sinP - std::sin(s.p * (1 - 2 * v / V))) / s.twoSinP;
}

double TangentProfile(const DeformSample& s, double v, double V) {
    return V * (s.tanP - std::tan(s.p * (1 - 2 * v / V))) / s.twoTanP;
}

// The perspectives' scale across the axis at g (0..1 along the other axis).
// At 50 the formula comes out a few ulps off 1, enough to pull every position
// a hair above the pixel it should hit; 50 is meant to change nothing.
double PerspectiveScale(double p, double g) {
    if (p == 50)
        return 1;
    double f = p < 50 ? p * 0.02 + 1e-12 : 1 - (p - 50 + 1e-12) * 0.02;
    f = f / (1 - f);
    return (f + 1) / ((p < 50 ? g : 1 - g) + f);
}

void MapEllipse(DeformSample& s) {
    const double cx = s.x / s.W, cy = s.y / s.H;
    s.outX = s.W * ((cx - 0.5) / (2 * std::sqrt(cy - cy * cy) + 1e-12) + 0.5);
    s.outY = s.H * ((cy - 0.5) / (2 * std::sqrt(cx - cx * cx) + 1e-12) + 0.5);
}

void MapIdentity(DeformSample& s) {
    s.outX = s.x;
    s.outY = s.y;
}

void MapPinch(DeformSample& s) {
    s.outX = SineProfile(s, s.x, s.W);
    s.outY = SineProfile(s, s.y, s.H);
}

void MapPunch(DeformSample& s) {
    s.outX = TangentProfile(s, s.x, s.W);
    s.outY = TangentProfile(s, s.y, s.H);
}

void MapConvexHorizontalCylinder(DeformSample& s) {
    s.outX = s.x;
    s.outY = TangentProfile(s, s.y, s.H);
}

void MapConcaveHorizontalCylinder(DeformSample& s) {
    s.outX = s.x;
    s.outY = SineProfile(s, s.y, s.H);
}

void MapConvexVerticalCylinder(DeformSample& s) {
    s.outX = TangentProfile(s, s.x, s.W);
    s.outY = s.y;
}

void MapConcaveVerticalCylinder(DeformSample& s) {
    s.outX = SineProfile(s, s.x, s.W);
    s.outY = s.y;
}

void MapHorizontalPerspective(DeformSample& s) {
    const double e = PerspectiveScale(s.p, s.x / s.W);
    s.outX = s.x;
    s.outY = s.H * (0.5 * (1 - e) + s.y / s.H * e);
}

void MapVerticalPerspective(DeformSample& s) {
    const double e = PerspectiveScale(s.p, s.y / s.H);
    s.outX = s.W * (0.5 * (1 - e) + s.x / s.W * e);
    s.outY = s.y;
}

void MapHorizontalSkew(DeformSample& s) {
    s.outX = s.x + (0.5 - s.y / s.H) * (s.p - 50) * s.W * 0.02;
    s.outY = s.y;
}

void MapVerticalSkew(DeformSample& s) {
    s.outX = s.x;
    s.outY = s.y + (0.5 - s.x / s.W) * (s.p - 50) * s.H * 0.02;
}

void MapSpinningWheel(DeformSample& s) {
    const double dx = 0.5 - s.x / s.W, dy = 0.5 - s.y / s.H;
    s.outX = 2 * s.W * std::sqrt(dx * dx + dy * dy);
    s.outY = s.y;
}

}  // namespace

const DeformMapping kDeformMappings[kDeformMappingCount] = {
    MapEllipse,
    MapIdentity,
    MapPinch,
    MapPunch,
    MapConvexHorizontalCylinder,
    MapConcaveHorizontalCylinder,
    MapConvexVerticalCylinder,
    MapConcaveVerticalCylinder,
    MapHorizontalPerspective,
    MapVerticalPerspective,
    MapHorizontalSkew,
    MapVerticalSkew,
    MapSpinningWheel,
};

void SetDeformParameter(DeformSample& sample, int type, int amount) {
    if (type < 0 || type >= kDeformTypeCount)
        return;
    const DeformParamRow& row = kDeformParamTable[type];
    sample.p = row.low + (row.high - row.low) * amount * 0.01;
    sample.sinP = std::sin(sample.p);
    sample.twoSinP = 2 * sample.sinP;
    sample.tanP = std::tan(sample.p);
    sample.twoTanP = 2 * sample.tanP;
}

namespace {

// Types whose out x depends on x alone and out y on y alone: their positions
// come from one table per axis, filled by the same mapping function.
bool IsSeparable(int type) {
    return type >= 1 && type <= 7;
}

int MinBand(int width) {
    return std::clamp((1 << 16) / std::max(width, 1), 1, 1 << 20);
}

// A rectangle of an image: pixel (0, 0) and the step to the next row down
// (negative, as rows are stored bottom-up).
struct Area {
    BYTE* top = nullptr;
    std::ptrdiff_t down = 0;
    int w = 0;
    int h = 0;

    BYTE* At(int x, int y, int n) const { return top + y * down + static_cast<std::ptrdiff_t>(x) * n; }
};

Area AreaOf(const C_Image& image, int x, int y, int w, int h) {
    return {image.GetPixelAddress(x, y), -static_cast<std::ptrdiff_t>(image.GetRowBytes()), w, h};
}

// Index trunc(v) when it lies in 0..size-1. Tested in doubles first, so no
// huge, infinite or undefined position is ever made an integer.
inline bool TruncInside(double v, int size, int& index) {
    if (!(v > -1 && v < size))
        return false;
    index = static_cast<int>(v);
    return true;
}

// One axis of a bilinear sample with 8-bit fractions over positions
// lo .. lo + size - 1: sampled when floor(v) + 1 >= lo and floor(v) < lo + size.
// The two neighbours are given relative to lo; a neighbour outside gets
// weight 0 and its partner 256, and then both indices name the one inside, so
// every index may be read.
struct Tap {
    int i0 = -1;  // -1: outside
    int i1 = -1;
    int w0 = 0;
    int w1 = 0;
};

inline Tap AxisTap(double v, int lo, int size) {
    if (!(v >= lo - 1.0 && v < static_cast<double>(lo) + size))
        return {};
    int floorV = static_cast<int>(v);
    if (floorV > v)
        --floorV;
    const int f = static_cast<int>((v - floorV) * 256);
    const int i = floorV - lo;
    if (i < 0)
        return {0, 0, 0, 256};
    if (i + 1 >= size)
        return {i, i, 256, 0};
    return {i, i + 1, 256 - f, f};
}

// Each channel is the sum of the four products of column weight, row weight
// and pixel, shifted down by 16.
template <int N>
inline void MixTaps(const Area& a, const Tap& x, const Tap& y, BYTE* out) {
    const BYTE* r0 = a.top + y.i0 * a.down;
    const BYTE* r1 = a.top + y.i1 * a.down;
    const std::ptrdiff_t c0 = static_cast<std::ptrdiff_t>(x.i0) * N,
                         c1 = static_cast<std::ptrdiff_t>(x.i1) * N;
    const int w00 = x.w0 * y.w0, w10 = x.w1 * y.w0, w01 = x.w0 * y.w1, w11 = x.w1 * y.w1;
    for (int k = 0; k < N; ++k)
        out[k] = static_cast<BYTE>(
            (r0[c0 + k] * w00 + r0[c1 + k] * w10 + r1[c0 + k] * w01 + r1[c1 + k] * w11) >> 16);
}

template <int N>
inline void PutPixel(BYTE* out, const BYTE* value) {
    for (int k = 0; k < N; ++k)
        out[k] = value[k];
}

// Fast mode fills the odd columns of a computed row from their left neighbours.
template <int N>
void CopyOddColumns(BYTE* row, int w) {
    for (int j = 1; j < w; j += 2)
        PutPixel<N>(row + j * N, row + (j - 1) * N);
}

// Runs computeRow(i) over the rows of the target area on the row-band pool.
// In fast mode the bands hold row pairs, so that each odd row is copied from
// its even row by the band that computed it.
template <class ComputeRow>
void ForEachRow(const Area& target, int n, bool fast, const ComputeRow& computeRow) {
    const int count = fast ? (target.h + 1) / 2 : target.h;
    const std::size_t rowBytes = static_cast<std::size_t>(target.w) * n;
    ParallelRows(count, MinBand(target.w), [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            if (!fast) {
                computeRow(r);
                continue;
            }
            const int i = 2 * r;
            computeRow(i);
            if (i + 1 < target.h)
                std::memcpy(target.At(0, i + 1, n), target.At(0, i, n), rowBytes);
        }
    });
}

// One run of types 0..12: the source rectangle of this image, the same
// rectangle of the copy, and the run's record. Separable types have their
// column and row taps (24-bit) or indices (8-bit, in i0) worked out once.
struct MappingRun {
    Area source;
    Area target;
    DeformSample base;
    DeformMapping map = nullptr;
    const Tap* columnTaps = nullptr;
    const Tap* rowTaps = nullptr;
    BYTE background[3] = {};
    bool fast = false;
};

// The 8-bit images' pixel: trunc(v + 0.5) along the axis, -1 outside.
inline int NearestIndex(double v, int size) {
    int index = -1;
    return TruncInside(v + 0.5, size, index) ? index : -1;
}

template <bool Rgb, bool Separable>
void MapRow(const MappingRun& run, int i) {
    constexpr int N = Rgb ? 3 : 1;
    const Area& source = run.source;
    const int w = run.target.w, step = run.fast ? 2 : 1;
    BYTE* out = run.target.At(0, i, N);
    DeformSample s = run.base;
    s.y = i;
    for (int j = 0; j < w; j += step) {
        Tap x, y;
        if constexpr (Separable) {
            x = run.columnTaps[j];
            y = run.rowTaps[i];
        } else {
            s.x = j;
            run.map(s);
            if constexpr (Rgb) {
                x = AxisTap(s.outX, 0, source.w);
                y = AxisTap(s.outY, 0, source.h);
            } else {
                x.i0 = NearestIndex(s.outX, source.w);
                y.i0 = NearestIndex(s.outY, source.h);
            }
        }
        BYTE* o = out + j * N;
        if (x.i0 < 0 || y.i0 < 0)
            PutPixel<N>(o, run.background);
        else if constexpr (Rgb)
            MixTaps<3>(source, x, y, o);
        else
            *o = *source.At(x.i0, y.i0, 1);
    }
    if (run.fast)
        CopyOddColumns<N>(out, w);
}

template <bool Rgb, bool Separable>
void MapRows(const MappingRun& run) {
    ForEachRow(run.target, Rgb ? 3 : 1, run.fast, [&](int i) { MapRow<Rgb, Separable>(run, i); });
}

// Output: through the mask over the work rectangle, else the copy replaces the image.
void DrawBack(C_Image& image, C_Image& copy, const C_Image* mask, int x, int y, int w, int h) {
    if (mask != nullptr)
        image.PasteThroughMask(copy, mask, x, y, x, y, w, h, false);
    else
        image.Attach(copy);
}

// One run of the row scaler: this image's rectangle and the destination's.
struct ScaleRun {
    Area source;
    Area target;
    double startWidth = 0;
    double endWidth = 0;
    int rows = 0;
    int x0 = 0;  // the rectangle's left column, for the source positions
    BYTE background[3] = {};
    bool fast = false;
};

constexpr Tap kSameRow = {0, 0, 256, 0};

template <int N, bool Bilinear>
void ScaleRow(const ScaleRun& run, int i) {
    const int w = run.target.w, step = run.fast ? 2 : 1;
    const int x0 = run.x0;
    const double l = run.startWidth + static_cast<double>(i + 1) / run.rows * (run.endWidth - run.startWidth);
    const double factor = l == 0 ? w / 1.0 : w / l;
    const double half = w / 2.0;
    // The row's own source row: only the column has a fraction.
    const Area row = {run.source.At(0, i, N), 0, w, 1};
    const BYTE* in = row.top;
    BYTE* out = run.target.At(0, i, N);
    for (int j = 0; j < w; j += step) {
        // Source columns are the image's; only columns x0 .. x0 + w - 1 are read.
        const double sx = half + (j - half) * factor + x0;
        BYTE* o = out + j * N;
        if constexpr (Bilinear) {
            const Tap x = AxisTap(sx, x0, w);
            if (x.i0 < 0)
                PutPixel<N>(o, run.background);
            else
                MixTaps<N>(row, x, kSameRow, o);
        } else {
            // trunc(sx) must be a column of the rectangle.
            const int column = sx > -2e9 && sx < 2e9 ? static_cast<int>(sx) : x0 - 1;
            if (column >= x0 && column - x0 < w)
                PutPixel<N>(o, in + static_cast<std::ptrdiff_t>(column - x0) * N);
            else
                PutPixel<N>(o, run.background);
        }
    }
    if (run.fast)
        CopyOddColumns<N>(out, w);
}

template <int N, bool Bilinear>
void ScaleRows(const ScaleRun& run) {
    ForEachRow(run.target, N, run.fast, [&](int i) { ScaleRow<N, Bilinear>(run, i); });
}

// The polygon deformations: the work copy, the rows drawn by draw(copy, x,
// y, w, h), and the output.
template <class Draw>
int PolygonRun(C_Image& image, const C_Image* mask, const RECT* rect, const Draw& draw) {
    C_Image copy;
    int x = 0, y = 0, w = 0, h = 0;
    if (!image.PrepareEffectCopy(copy, mask, rect, x, y, w, h))
        return 0;
    if (w == 0)
        return 1;
    draw(copy, x, y, w, h);
    DrawBack(image, copy, mask, x, y, w, h);
    return 1;
}

}  // namespace

int C_Image::GetDeformParams(int type, int& minimum, int& maximum, int& defaultAmount) {
    if (type < 0 || type >= kDeformTypeCount) {
        minimum = maximum = defaultAmount = 0;
        return 0;
    }
    const DeformParamRow& row = kDeformParamTable[type];
    minimum = row.minimum;
    maximum = row.maximum;
    defaultAmount = row.defaultAmount;
    return row.hasDialog;
}

int C_Image::PrepareEffectCopy(C_Image& copy, const C_Image* mask, const RECT* rect, int& x, int& y,
                               int& width, int& height) {
    x = y = width = height = 0;
    if (!IsValid() || (mask != nullptr && mask->IsValid() && mask->Is24Bit()))
        return 0;
    CRect area;
    if (rect != nullptr) {
        area = *rect;
    } else if (mask != nullptr) {
        if (!mask->GetMaskBounds(area))
            return 1;
    } else {
        area = GetRect();
    }
    // A rectangle reaching past the image would have us read and write outside it.
    if (!area.IntersectRect(area, GetRect()))
        return 1;
    if (!copy.Copy(this))
        return 0;
    x = area.left;
    y = area.top;
    width = area.Width();
    height = area.Height();
    return 1;
}

int C_Image::Deform(int type, int amount, const C_Image* mask, const RECT* rect, int fast) {
    switch (type) {
        case 13:
            return DeformPentagon(mask, rect, fast);
        case 14:
            return DeformHexagon(mask, rect, fast);
        case 15:
            return DeformTriangle(mask, rect, fast);
        case 16:
            return DeformLozenge(mask, rect, fast);
        default:
            if (type < 0 || type >= kDeformMappingCount)
                return 0;
    }
    C_Image copy;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!PrepareEffectCopy(copy, mask, rect, x0, y0, w, h))
        return 0;
    if (w == 0)
        return 1;

    MappingRun run;
    run.source = AreaOf(*this, x0, y0, w, h);
    run.target = AreaOf(copy, x0, y0, w, h);
    run.base.W = w == 1 ? 1 : w - 1;
    run.base.H = h == 1 ? 1 : h - 1;
    SetDeformParameter(run.base, type, amount);
    run.map = kDeformMappings[type];
    run.fast = fast != 0;
    const bool rgb = Is24Bit();
    if (rgb) {
        const COLORREF background = GetBackgroundRgb();
        run.background[0] = GetBValue(background);
        run.background[1] = GetGValue(background);
        run.background[2] = GetRValue(background);
    } else {
        run.background[0] = GetBackgroundIndex();
    }

    if (IsSeparable(type)) {
        PageBuffer table((static_cast<std::size_t>(w) + h) * sizeof(Tap));
        if (!table)
            return 0;
        Tap* columnTaps = reinterpret_cast<Tap*>(table.get());
        Tap* rowTaps = columnTaps + w;
        auto tap = [rgb](double v, int size) {
            Tap t;
            if (rgb)
                t = AxisTap(v, 0, size);
            else
                t.i0 = NearestIndex(v, size);
            return t;
        };
        DeformSample s = run.base;
        for (int j = 0; j < w; ++j) {
            s.x = j;
            s.y = 0;
            run.map(s);
            columnTaps[j] = tap(s.outX, w);
        }
        for (int i = 0; i < h; ++i) {
            s.x = 0;
            s.y = i;
            run.map(s);
            rowTaps[i] = tap(s.outY, h);
        }
        run.columnTaps = columnTaps;
        run.rowTaps = rowTaps;
        if (rgb)
            MapRows<true, true>(run);
        else
            MapRows<false, true>(run);
    } else if (rgb) {
        MapRows<true, false>(run);
    } else {
        MapRows<false, false>(run);
    }
    DrawBack(*this, copy, mask, x0, y0, w, h);
    return 1;
}

void C_Image::ScaleRowsInto(C_Image& destination, int x, int y, int width, int rows, double startWidth,
                            double endWidth, int fast) const {
    if (!IsValid() || &destination == this || !destination.IsValid() || destination.Is24Bit() != Is24Bit())
        return;
    int sourceW = 0, sourceH = 0, targetW = 0, targetH = 0;
    GetSize(sourceW, sourceH);
    destination.GetSize(targetW, targetH);
    if (width < 1 || rows < 1 || x < 0 || y < 0 || x > std::min(sourceW, targetW) - width ||
        y > std::min(sourceH, targetH) - rows)
        return;

    ScaleRun run;
    run.source = AreaOf(*this, x, y, width, rows);
    run.target = AreaOf(destination, x, y, width, rows);
    run.startWidth = startWidth;
    run.endWidth = endWidth;
    run.rows = rows;
    run.x0 = x;
    run.fast = fast != 0;
    if (Is24Bit()) {
        const COLORREF background = GetBackgroundColor();
        run.background[0] = GetBValue(background);
        run.background[1] = GetGValue(background);
        run.background[2] = GetRValue(background);
        if (run.fast)
            ScaleRows<3, false>(run);
        else
            ScaleRows<3, true>(run);
        return;
    }
    BYTE index = m_backgroundIndex;
    run.background[0] = ValidIndex(index);
    if (IsGrey() && !run.fast)
        ScaleRows<1, true>(run);
    else
        ScaleRows<1, false>(run);
}

int C_Image::DeformPentagon(const C_Image* mask, const RECT* rect, int fast) {
    return PolygonRun(*this, mask, rect, [&](C_Image& copy, int x, int y, int w, int h) {
        const int k = static_cast<int>(h * 0.381966);
        const int b = std::max(static_cast<int>(w * 0.598378), 1);
        ScaleRowsInto(copy, x, y, w, k + 1, 1, w, fast);
        ScaleRowsInto(copy, x, y + k, w, h - k, w, b, fast);
    });
}

int C_Image::DeformHexagon(const C_Image* mask, const RECT* rect, int fast) {
    return PolygonRun(*this, mask, rect, [&](C_Image& copy, int x, int y, int w, int h) {
        const int b = std::max(w / 2, 1);
        ScaleRowsInto(copy, x, y, w, h / 2 + 1, b, w, fast);
        ScaleRowsInto(copy, x, y + h / 2, w, h - h / 2, w, b, fast);
    });
}

int C_Image::DeformTriangle(const C_Image* mask, const RECT* rect, int fast) {
    return PolygonRun(*this, mask, rect, [&](C_Image& copy, int x, int y, int w, int h) {
        ScaleRowsInto(copy, x, y, w, h, 1, w, fast);
    });
}

int C_Image::DeformLozenge(const C_Image* mask, const RECT* rect, int fast) {
    return PolygonRun(*this, mask, rect, [&](C_Image& copy, int x, int y, int w, int h) {
        ScaleRowsInto(copy, x, y, w, h / 2 + 1, 1, w, fast);
        ScaleRowsInto(copy, x, y + h / 2, w, h - h / 2, w, 1, fast);
    });
}
