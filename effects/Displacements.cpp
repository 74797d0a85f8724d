// Displacement deformations: every pixel of a work rectangle samples the
// unchanged image at a position computed from a geometric field (waves,
// ripples, spikes, a warp, twirls). Rows are independent, so they run in
// bands; a fast run computes an even row and copies it into the odd one below
// within the same band.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "effects/PageBuffer.h"
#include "effects/TwirlField.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Pixel (x, y), counted from the top row, lies at top + y * stride + x * N.
struct Rows {
    BYTE* top;
    std::ptrdiff_t stride;
    explicit Rows(const C_Image& image)
        : top(image.GetPixelAddress(0, 0)), stride(-static_cast<std::ptrdiff_t>(image.GetRowBytes())) {}
    template <int N>
    BYTE* At(int x, int y) const {
        return top + y * stride + static_cast<std::ptrdiff_t>(x) * N;
    }
};

// A region to sample from; right and bottom exclusive.
struct Bounds {
    int left, top, right, bottom;
};

int MinBand(int width) {
    return std::clamp((1 << 16) / std::max(width, 1), 1, 1 << 20);
}

// Bytes per pixel and the sampling of an engine run.
template <int N, bool B>
struct Kind {
    static constexpr int n = N;
    static constexpr bool bilinear = B;
};

// Calls f with the Kind of the image: bilinear only where asked and the
// image is continuous-tone (24-bit or grey).
template <class F>
void Dispatch(const C_Image& image, bool bilinear, F&& f) {
    bilinear = bilinear && image.IsRgbOrGrey();
    if (image.Is24Bit()) {
        if (bilinear)
            f(Kind<3, true>{});
        else
            f(Kind<3, false>{});
    } else if (bilinear) {
        f(Kind<1, true>{});
    } else {
        f(Kind<1, false>{});
    }
}

template <int N>
inline void CopyPixel(const BYTE* from, BYTE* to) {
    for (int k = 0; k < N; ++k)
        to[k] = from[k];
}

// The 2 x 2 block at p with steps dx to the right and dy down, weighed by
// 8-bit fractions; a step of 0 stands for a neighbour of weight 0.
template <int N>
inline void Blend4(const BYTE* p, std::ptrdiff_t dx, std::ptrdiff_t dy, int fx, int fy, BYTE* out) {
    const int w00 = (256 - fx) * (256 - fy), w01 = fx * (256 - fy);
    const int w10 = (256 - fx) * fy, w11 = fx * fy;
    const BYTE* q = p + dy;
    for (int k = 0; k < N; ++k)
        out[k] = static_cast<BYTE>((p[k] * w00 + p[dx + k] * w01 + q[k] * w10 + q[dx + k] * w11) >> 16);
}

// Sampling for the waves, ripples and spikes: positions whose floor lies
// outside the region leave the pixel alone (the test in doubles also turns
// away non-finite positions); the last column and row take no right or lower
// neighbour.
template <int N, bool kBilinear>
inline void SampleInside(const Rows& in, const Bounds& b, double sx, double sy, BYTE* out) {
    if (!(sx >= b.left && sx < b.right && sy >= b.top && sy < b.bottom))
        return;
    const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);  // floors: both are >= 0
    const BYTE* p = in.At<N>(ix, iy);
    if constexpr (!kBilinear) {
        CopyPixel<N>(p, out);
    } else {
        int fx = static_cast<int>((sx - ix) * 256), fy = static_cast<int>((sy - iy) * 256);
        std::ptrdiff_t dx = N, dy = in.stride;
        if (ix + 1 >= b.right) {
            fx = 0;
            dx = 0;
        }
        if (iy + 1 >= b.bottom) {
            fy = 0;
            dy = 0;
        }
        Blend4<N>(p, dx, dy, fx, fy, out);
    }
}

// Sampling for the twirls: a position up to a pixel before the region still
// blends its first column or row at full weight; nearest sampling takes the
// truncated position, held inside the region (the twirl keeps positions in
// it, up to rounding).
template <int N, bool kBilinear>
inline void SampleRegion(const Rows& in, const Bounds& b, double sx, double sy, BYTE* out) {
    if constexpr (kBilinear) {
        if (!(sx >= b.left - 1 && sx < b.right && sy >= b.top - 1 && sy < b.bottom))
            return;
        int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
        if (ix > sx)
            --ix;
        if (iy > sy)
            --iy;
        int fx = static_cast<int>((sx - ix) * 256), fy = static_cast<int>((sy - iy) * 256);
        std::ptrdiff_t dx = N, dy = in.stride;
        if (ix < b.left) {
            ++ix;
            fx = 0;
            dx = 0;
        } else if (ix + 1 >= b.right) {
            fx = 0;
            dx = 0;
        }
        if (iy < b.top) {
            ++iy;
            fy = 0;
            dy = 0;
        } else if (iy + 1 >= b.bottom) {
            fy = 0;
            dy = 0;
        }
        Blend4<N>(in.At<N>(ix, iy), dx, dy, fx, fy, out);
    } else {
        if (std::isnan(sx) || std::isnan(sy))
            return;
        sx = std::clamp(sx, static_cast<double>(b.left), static_cast<double>(b.right - 1));
        sy = std::clamp(sy, static_cast<double>(b.top), static_cast<double>(b.bottom - 1));
        CopyPixel<N>(in.At<N>(static_cast<int>(sx), static_cast<int>(sy)), out);
    }
}

// Runs pixel(x, y, out) over the rectangle of dst, on every rowStep-th row
// and colStep-th column (1 or 2 each); the pixels between are copied from the
// computed pixel to their left and the row above. A unit of rowStep rows
// stays in one band, so bands never read each other's rows.
template <int N, class Pixel>
void ForRect(C_Image& dst, const CRect& area, int rowStep, int colStep, const Pixel& pixel) {
    const Rows out(dst);
    const int x0 = area.left, y0 = area.top, w = area.Width(), h = area.Height();
    const int units = (h + rowStep - 1) / rowStep;
    const std::size_t rowLength = static_cast<std::size_t>(w) * N;
    ParallelRows(units, std::max(1, MinBand(w) / rowStep), [&](int begin, int end) {
        // A copy of its own: the stores through byte pointers below could
        // otherwise alias every captured value and force a reload per pixel.
        const Pixel f = pixel;
        for (int u = begin; u < end; ++u) {
            const int i = u * rowStep;
            BYTE* row = out.At<N>(x0, y0 + i);
            for (int j = 0; j < w; j += colStep)
                f(x0 + j, y0 + i, row + static_cast<std::ptrdiff_t>(j) * N);
            if (colStep == 2)
                for (int j = 1; j < w; j += 2)
                    CopyPixel<N>(row + static_cast<std::ptrdiff_t>(j - 1) * N,
                                 row + static_cast<std::ptrdiff_t>(j) * N);
            if (rowStep == 2 && i + 1 < h)
                std::memcpy(row + out.stride, row, rowLength);
        }
    });
}

bool MaskRefused(const C_Image* mask) {
    return mask != nullptr && (!mask->IsValid() || mask->Is24Bit());
}

// The work rectangle: the rectangle cut to the image, else the mask's
// bounds, else the whole image; false when nothing is left to change.
bool WorkRect(const C_Image& image, const C_Image* mask, const RECT* rect, CRect& area) {
    if (rect != nullptr)
        return area.IntersectRect(*rect, image.GetRect());
    if (mask != nullptr) {
        CRect bounds;
        return mask->GetMaskBounds(bounds) && area.IntersectRect(bounds, image.GetRect());
    }
    area = image.GetRect();
    return !area.IsRectEmpty();
}

enum class Start { Failed, Nothing, Ready };

// The work rectangle and a full copy for the engines that write the copy.
Start BeginWork(const C_Image& image, const C_Image* mask, const RECT* rect, C_Image& copy, CRect& area) {
    if (!image.IsValid() || MaskRefused(mask))
        return Start::Failed;
    if (!WorkRect(image, mask, rect, area))
        return Start::Nothing;
    return copy.Copy(&image) ? Start::Ready : Start::Failed;
}

// The copy goes back through the mask at the rectangle, or replaces the image.
int EndWork(C_Image& image, C_Image& copy, const C_Image* mask, const CRect& area) {
    if (mask != nullptr)
        image.PasteThroughMask(copy, mask, area.left, area.top, area.left, area.top, area.Width(),
                               area.Height(), false);
    else
        image.Attach(copy);
    return 1;
}

// The engines of the waves, ripples and spikes: map(x, y, sx, sy) gives a
// pixel's source position, or false to leave it alone; stretch holds
// positions at the rectangle's edges.
template <class Map>
void RunFieldA(const C_Image& image, C_Image& copy, const CRect& area, bool stretch, bool fast,
               const Map& map) {
    const Bounds b{area.left, area.top, area.right, area.bottom};
    const Rows in(image);
    Dispatch(image, !fast, [&](auto kind) {
        constexpr int N = decltype(kind)::n;
        constexpr bool kBilinear = decltype(kind)::bilinear;
        const int step = fast ? 2 : 1;
        ForRect<N>(copy, area, step, step, [=](int x, int y, BYTE* out) {
            double sx = 0, sy = 0;
            if (!map(x, y, sx, sy))
                return;
            if (stretch) {
                if (sx < b.left)
                    sx = b.left;
                else if (sx >= b.right)
                    sx = b.right - 1;
                if (sy < b.top)
                    sy = b.top;
                else if (sy >= b.bottom)
                    sy = b.bottom - 1;
            }
            SampleInside<N, kBilinear>(in, b, sx, sy, out);
        });
    });
}

// The centre of a rectangle from percentages of its size.
void PercentCenter(const CRect& area, int centerX, int centerY, double& cx, double& cy) {
    cx = area.left + static_cast<double>(area.Width()) * centerX * 0.01;
    cy = area.top + static_cast<double>(area.Height()) * centerY * 0.01;
}

// The distance from the centre to the ellipse with semi-axes a and b in the
// direction of (qx, qy); b straight up or down.
double EllipseBoundary(double qx, double qy, double a, double b) {
    if (qx == 0)
        return b;
    const double u = qy / qx;
    const double v = std::sqrt(a * a * b * b / (u * u * a * a + b * b) * (u * u + 1));
    return v > 0 ? v : 1e-12;
}

// sin and cos of x for |x| < 2^20: x less the nearest multiple n of pi / 2
// (pi / 2 in two parts, the first exact in any product with such an n), then
// the series of both to the 16th power, which on -pi / 4 .. pi / 4 leave less
// than an ulp, and the quadrant n mod 4 picks and signs them. Branch-free, so
// that loops over many angles run several lanes at once.
inline void SinCos(double x, double& sine, double& cosine) {
    constexpr double kTwoOverPi = 0.636619772367581343076;
    constexpr double kPio2High = 1.57079632673412561417;     // first 33 bits of pi / 2
    constexpr double kPio2Low = 6.07710050650619224932e-11;  // pi / 2 - kPio2High
    constexpr double kRound = 6755399441055744.0;            // 1.5 * 2^52: adding it rounds to an integer
    const double n = (x * kTwoOverPi + kRound) - kRound;
    const double r = (x - n * kPio2High) - n * kPio2Low;
    const double r2 = r * r;
    const double s =
        r + r * r2 *
                (-1.0 / 6 +
                 r2 * (1.0 / 120 +
                       r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 +
                                                                      r2 * (1.0 / 6227020800 +
                                                                            r2 * (-1.0 / 1307674368000)))))));
    const double c =
        1 + r2 * (-0.5 + r2 * (1.0 / 24 +
                               r2 * (-1.0 / 720 +
                                     r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                                               r2 * (1.0 / 479001600 +
                                                                     r2 * (-1.0 / 87178291200 +
                                                                           r2 * (1.0 / 20922789888000))))))));
    // n mod 4 in doubles: n / 4 - 3 / 8 rounds to floor(n / 4).
    const double quadrant = n - 4 * (((n * 0.25 - 0.375) + kRound) - kRound);
    const bool swap = (quadrant == 1) | (quadrant == 3);
    const double sinPart = swap ? c : s, cosPart = swap ? s : c;
    sine = (quadrant == 2) | (quadrant == 3) ? -sinPart : sinPart;
    cosine = (quadrant == 1) | (quadrant == 2) ? -cosPart : cosPart;
}

// The twirl of a work rectangle: centre, semi-axis a, the inverse squares of
// both semi-axes and the largest turn in radians.
struct TwirlGeometry {
    double cx, cy, a, ia2, ib2, t;
};

// The squared elliptic radius of a pixel at offsets qx and qy from the
// centre (qy2 = qy^2 / b^2): the pixel lies in the ellipse when it is <= 1.
inline double TwirlRadius2(const TwirlGeometry& g, double qx, double qy2) {
    return qx * qx * g.ia2 + qy2;
}

// Source positions of count pixels of a row from column x, offset qy from the
// centre; those of pixels outside the ellipse are of no use.
//
// With rho the elliptic radius of q = P - C ((qx / a)^2 + (qy / b)^2 =
// rho^2), the boundary distance along q is |q| / rho: the pixel lies inside
// when rho <= 1, the turn is (1 - rho)^2 * t, and scaling the turned q' by the
// ratio of the boundary distances is scaling it by rho / rho'. Turns of a
// whole turn or more are folded first (kFold), which only a largest turn of
// 2 pi or more needs; without it the loop has no call and no branch.
template <bool kFold>
[[gnu::always_inline]] inline void TwirlPositions(const TwirlGeometry& geometry, double qy, int x, int count,
                                                  double* __restrict sx, double* __restrict sy) {
    const TwirlGeometry g = geometry;
    const double qy2 = qy * qy * g.ib2;
    const double qx0 = x - g.cx;
    for (int k = 0; k < count; ++k) {
        const double qx = qx0 + k;
        const double rho = std::sqrt(TwirlRadius2(g, qx, qy2));
        double turn = (1 - rho) * (1 - rho) * g.t;
        if constexpr (kFold) {
            if (!(std::fabs(turn) < kTwoPi))
                turn = std::fmod(turn, kTwoPi);
        }
        double s = 0, c = 1;
        SinCos(turn, s, c);
        const double rx = qx * c - qy * s, ry = qx * s + qy * c;
        const double rho2r = rx * rx * g.ia2 + ry * ry * g.ib2;
        // q' = 0 only where q = 0, whose rho of 0 then makes the ratio 0; any
        // other rho2r is far above 1e-300, which leaves it as it is.
        const double k2 = rho / std::sqrt(rho2r + 1e-300);
        sx[k] = g.cx + rx * k2;
        sy[k] = g.cy + ry * k2;
    }
}

// The unfolded positions, on wider lanes where the processor has them: the
// operations and their rounding are the same on every path.
[[gnu::target_clones("avx2", "default")]] void TwirlPositionsUnfolded(const TwirlGeometry& g, double qy,
                                                                      int x, int count, double* sx,
                                                                      double* sy) {
    TwirlPositions<false>(g, qy, x, count, sx, sy);
}

// Writes the twirl of from's rectangle into to, every rowStep-th row (the
// others copied from the row above). Rows only visit the columns of the
// ellipse (with a pixel to spare each side), in runs whose positions are
// computed first and then sampled. A block of rows is walked run by run, so
// that the turned source areas of neighbouring runs share the cache.
template <int N, bool kBilinear>
void TwirlRows(const C_Image& from, C_Image& to, const CRect& area, const TwirlGeometry& geometry,
               int rowStep) {
    const Rows in(from), out(to);
    const Bounds bounds{area.left, area.top, area.right, area.bottom};
    const int w = area.Width(), h = area.Height();
    const int units = (h + rowStep - 1) / rowStep;
    const std::size_t rowLength = static_cast<std::size_t>(w) * N;
    const bool fold = !(std::fabs(geometry.t) < kTwoPi);
    ParallelRows(units, std::max(1, MinBand(w) / rowStep), [&](int begin, int end) {
        // Copies of their own, kept in registers across the byte stores.
        const TwirlGeometry g = geometry;
        const Rows src = in, dst = out;
        const Bounds b = bounds;
        constexpr int kRun = 128, kBlock = 32;
        double sx[kRun], sy[kRun];
        int first[kBlock], last[kBlock];
        for (int u0 = begin; u0 < end; u0 += kBlock) {
            const int rows = std::min(kBlock, end - u0);
            // Each row's span of the ellipse; empty above and below it.
            for (int r = 0; r < rows; ++r) {
                const double qy = b.top + (u0 + r) * rowStep - g.cy;
                const double qy2 = qy * qy * g.ib2;
                first[r] = last[r] = 0;
                if (qy2 <= 1) {
                    const double half = g.a * std::sqrt(1 - qy2);
                    first[r] = std::max(b.left, static_cast<int>(std::floor(g.cx - half)) - 1);
                    last[r] = std::min(b.right, static_cast<int>(std::ceil(g.cx + half)) + 2);
                }
            }
            for (int x0 = b.left; x0 < b.right; x0 += kRun)
                for (int r = 0; r < rows; ++r) {
                    const int x = std::max(first[r], x0), xEnd = std::min(last[r], x0 + kRun);
                    if (x >= xEnd)
                        continue;
                    const int y = b.top + (u0 + r) * rowStep;
                    const double qy = y - g.cy;
                    const double qy2 = qy * qy * g.ib2;
                    const int count = xEnd - x;
                    if (fold)
                        TwirlPositions<true>(g, qy, x, count, sx, sy);
                    else
                        TwirlPositionsUnfolded(g, qy, x, count, sx, sy);
                    BYTE* target = dst.At<N>(x, y);
                    const double qx0 = x - g.cx;
                    for (int k = 0; k < count; ++k, target += N)
                        if (TwirlRadius2(g, qx0 + k, qy2) <= 1)
                            SampleRegion<N, kBilinear>(src, b, sx[k], sy[k], target);
                }
            if (rowStep == 2)
                for (int r = 0; r < rows; ++r) {
                    const int y = b.top + (u0 + r) * rowStep;
                    if (y + 1 < b.bottom) {
                        BYTE* row = dst.At<N>(b.left, y);
                        std::memcpy(row + dst.stride, row, rowLength);
                    }
                }
        }
    });
}

}  // namespace

int C_Image::Wave(int horizontalAmplitude, int horizontalLength, int verticalAmplitude, int verticalLength,
                  int stretch, const C_Image* mask, const RECT* rect, int fast) {
    C_Image copy;
    CRect area;
    if (const Start start = BeginWork(*this, mask, rect, copy, area); start != Start::Ready)
        return start == Start::Nothing ? 1 : 0;
    const int w = area.Width(), h = area.Height();
    PageBuffer rowTable(static_cast<std::size_t>(h) * sizeof(double));
    PageBuffer columnTable(static_cast<std::size_t>(w) * sizeof(double));
    if (!rowTable || !columnTable)
        return 0;
    double* dx = reinterpret_cast<double*>(rowTable.get());
    double* dy = reinterpret_cast<double*>(columnTable.get());
    // One sine per row and one per column for the whole run.
    auto fill = [](double* table, int count, double amplitude, double length) {
        for (int i = 0; i < count; ++i) {
            if (!(length > 0)) {
                table[i] = 0;
                continue;
            }
            const double phase = (i + 1) / length;
            table[i] = amplitude * std::sin(2 * kPi * (phase - std::floor(phase)));
        }
    };
    const double dw = w, dh = h;
    fill(dx, h, dw * horizontalAmplitude * 0.01, dh * horizontalLength * 0.01);
    fill(dy, w, dh * verticalAmplitude * 0.01, dw * verticalLength * 0.01);
    const int x0 = area.left, y0 = area.top;
    RunFieldA(*this, copy, area, stretch != 0, fast != 0, [=](int x, int y, double& sx, double& sy) {
        sx = x + dx[y - y0];
        sy = y + dy[x - x0];
        return true;
    });
    return EndWork(*this, copy, mask, area);
}

int C_Image::RippleWhirl(int centerX, int centerY, int amplitude, int waveLength, int stretch, int whirl,
                         const C_Image* mask, const RECT* rect, int fast) {
    C_Image copy;
    CRect area;
    if (const Start start = BeginWork(*this, mask, rect, copy, area); start != Start::Ready)
        return start == Start::Nothing ? 1 : 0;
    double cx = 0, cy = 0;
    PercentCenter(area, centerX, centerY, cx, cy);
    // Offsets are taken from the truncated centre, kept as reals so that no
    // far-off centre is ever cast.
    const double tx = std::trunc(cx), ty = std::trunc(cy);
    const double r0 = std::max(area.Width(), area.Height()) / 2.0;
    double length = r0 * waveLength * 0.01;
    if (!(length > 0))
        length = 1e-12;
    const double amp = r0 * amplitude * 0.01;
    const bool turn = whirl != 0;
    RunFieldA(*this, copy, area, stretch != 0, fast != 0, [=](int x, int y, double& sx, double& sy) {
        const double vx = x - tx, vy = y - ty;
        const double len = std::sqrt(vx * vx + vy * vy);
        double ax = 0, ay = 0;
        if (len > 0) {
            const double d = amp * std::sin(len / length * 2 * kPi);
            ax = vx * (d / len);
            ay = vy * (d / len);
        }
        if (turn) {
            const double t = ax;
            ax = -ay;
            ay = t;
        }
        sx = vx + ax + cx;
        sy = vy + ay + cy;
        return true;
    });
    return EndWork(*this, copy, mask, area);
}

int C_Image::SpikyHalo(int centerX, int centerY, int radius, int amplitude, int frequency, int stretch,
                       const C_Image* mask, const RECT* rect, int fast) {
    C_Image copy;
    CRect area;
    if (const Start start = BeginWork(*this, mask, rect, copy, area); start != Start::Ready)
        return start == Start::Nothing ? 1 : 0;
    double cx = 0, cy = 0;
    PercentCenter(area, centerX, centerY, cx, cy);
    const double tx = std::trunc(cx), ty = std::trunc(cy);
    const double r0 = std::max(area.Width(), area.Height()) / 2.0;
    const double r = r0 * radius * 0.01;
    const double m = (r0 - r) * amplitude * 0.01;
    const double spikes = 4.0 * frequency;
    RunFieldA(*this, copy, area, stretch != 0, fast != 0, [=](int x, int y, double& sx, double& sy) {
        double vx = x - tx, vy = y - ty;
        const double len = std::sqrt(vx * vx + vy * vy);
        if (len > 0) {
            const double s = m * std::cos(spikes * std::atan2(vy, vx));
            vx += vx * (s / len);
            vy += vy * (s / len);
        }
        if (std::sqrt(vx * vx + vy * vy) < r + m)
            return false;
        sx = vx + cx;
        sy = vy + cy;
        return true;
    });
    return EndWork(*this, copy, mask, area);
}

int C_Image::Warp(int centerX, int centerY, int radius, int attraction, int elliptic, const C_Image* mask,
                  const RECT* rect, int fast) {
    C_Image copy;
    CRect area;
    if (const Start start = BeginWork(*this, mask, rect, copy, area); start != Start::Ready)
        return start == Start::Nothing ? 1 : 0;
    double cx = 0, cy = 0;
    PercentCenter(area, centerX, centerY, cx, cy);
    const int w = area.Width(), h = area.Height();
    const double rx = static_cast<double>(elliptic ? w : std::max(w, h)) * radius * 0.01;
    const double ry = static_cast<double>(elliptic ? h : std::max(w, h)) * radius * 0.01;
    const double f = attraction * 0.01;
    const int x0 = area.left, y0 = area.top;
    const double left = x0, top = y0, right = area.right, bottom = area.bottom;
    const Rows in(*this);
    Dispatch(*this, false, [&](auto kind) {
        constexpr int N = decltype(kind)::n;
        const int step = fast ? 2 : 1;
        ForRect<N>(copy, area, step, step, [=](int x, int y, BYTE* out) {
            double vx = x - cx, vy = y - cy;
            double e = ry;
            if (vx != 0) {
                const double k = vy / vx;
                e = std::sqrt(rx * rx * ry * ry / (k * k * rx * rx + ry * ry) * (k * k + 1));
            }
            const double d = std::sqrt(vx * vx + vy * vy);
            if (d > e)
                return;
            const double diff = e - d;
            const double g = f == 0 ? d : f < 0 ? e - diff * (f + 1) : d * (1 - f);
            const double q = diff / e;
            const double length = d + q * q * (g - d);
            if (d > 0) {
                vx *= length / d;
                vy *= length / d;
            }
            double sx = vx + cx, sy = vy + cy;
            if (sx < left)
                sx = left + (left - sx);
            else if (sx >= right)
                sx = right - (sx - right) - 1;
            if (sy < top)
                sy = top + (top - sy);
            else if (sy >= bottom)
                sy = bottom - (sy - bottom) - 1;
            // A radius of 0 gives 0 / 0 here: such positions, like any far
            // outside, leave the pixel alone.
            if (!(sx > -1 && sx < right && sy > -1 && sy < bottom))
                return;
            const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
            if (ix < x0 || iy < y0)
                return;
            CopyPixel<N>(in.At<N>(ix, iy), out);
        });
    });
    return EndWork(*this, copy, mask, area);
}

int C_Image::Twirl(int angle, const C_Image* mask, const RECT* rect, int fast, C_Image* prepared) {
    if (!IsValid() || MaskRefused(mask))
        return 0;
    CRect area;
    if (!WorkRect(*this, mask, rect, area))
        return 1;
    // The prepared image stands for this one: another size or depth (or this
    // image itself) would be read or written out of step with it.
    if (prepared != nullptr && (prepared == this || !prepared->IsSameSizeAndFormat(*this)))
        return 0;
    C_Image copy;
    C_Image* source = prepared;
    if (source == nullptr) {
        if (!copy.Copy(this))
            return 0;
        source = &copy;
    }
    // Without a mask the result goes straight into this image; with one it
    // goes into the source, which is then drawn back through the mask.
    const C_Image& from = mask != nullptr ? *this : *source;
    C_Image& to = mask != nullptr ? *source : *this;

    const double cx = area.left + area.Width() / 2.0, cy = area.top + area.Height() / 2.0;
    const double a = area.Width() / 2.0, b = area.Height() / 2.0;
    const double t = -static_cast<double>(angle) * kPi / 180;
    const TwirlGeometry geometry{cx, cy, a, 1 / (a * a), 1 / (b * b), t};
    Dispatch(from, !fast, [&](auto kind) {
        TwirlRows<decltype(kind)::n, decltype(kind)::bilinear>(from, to, area, geometry, fast ? 2 : 1);
    });
    if (mask != nullptr)
        PasteThroughMask(*source, mask, area.left, area.top, area.left, area.top, area.Width(), area.Height(),
                         false);
    return 1;
}

TwirlField BuildTwirlField(int width, int height, int angle, int /*ignored*/) {
    if (width < 1 || height < 1)
        return nullptr;
    const std::size_t pairs = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    TwirlField field(static_cast<float*>(AllocPages(pairs * 2 * sizeof(float))));
    if (!field)
        return nullptr;
    const double cx = width / 2.0, cy = height / 2.0;
    const double t = -static_cast<double>(angle) * kPi / 180;
    float* data = field.get();
    ParallelRows(height, MinBand(width), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            float* pair = data + static_cast<std::size_t>(y) * width * 2;
            for (int x = 0; x < width; ++x, pair += 2) {
                const double qx = x - cx, qy = y - cy;
                const double m = EllipseBoundary(qx, qy, cx, cy);
                const double len = std::sqrt(qx * qx + qy * qy);
                if (len > m) {
                    pair[0] = pair[1] = 0;
                    continue;
                }
                double r = (m - len) * (m - len) / (m * m) * t;
                if (r >= kTwoPi || r <= -kTwoPi)
                    r = std::fmod(r, kTwoPi);
                if (r > kPi)
                    r -= kTwoPi;
                else if (r < -kPi)
                    r += kTwoPi;
                const double c = std::cos(r), s = std::sin(r);
                const double rx = qx * c - qy * s, ry = qx * s + qy * c;
                const double scale = EllipseBoundary(rx, ry, cx, cy) / m;
                pair[0] = static_cast<float>(rx * scale + cx - x);
                pair[1] = static_cast<float>(ry * scale + cy - y);
            }
        }
    });
    return field;
}

int C_Image::CurlyQs(int columns, int rows, int size, int strength, int clockwise, const C_Image* mask,
                     const RECT* /*ignored*/, int fast) {
    if (!IsValid() || MaskRefused(mask))
        return 0;
    if (mask != nullptr) {
        CRect bounds;
        if (!mask->GetMaskBounds(bounds))
            return 1;
    }
    int W = 0, H = 0;
    GetSize(W, H);
    // A grid of no columns or rows would divide by zero, and regions larger
    // than their cells would reach past the image: both are held in range.
    const int cw = std::max(1, W / std::max(columns, 1)), ch = std::max(1, H / std::max(rows, 1));
    size = std::clamp(size, 0, 100);
    const int fw = std::max(1, size * cw / 100), fh = std::max(1, size * ch / 100);
    const int ox = (cw - fw) / 2, oy = (ch - fh) / 2;
    const int cellColumns = W / cw, cellRows = H / ch;
    // In doubles: a far-off strength must not overflow the angle.
    const double degrees = std::clamp(24.0 * strength + 24, -2e9, 2e9);
    const int angle = static_cast<int>(clockwise ? degrees : -degrees);

    C_Image copy;
    if (!copy.Copy(this))
        return 0;
    const TwirlField field = BuildTwirlField(fw, fh, angle, 0);
    if (!field)
        return 0;
    const float* pairs = field.get();
    const Rows in(*this), out(copy);
    Dispatch(*this, !fast, [&](auto kind) {
        constexpr int N = decltype(kind)::n;
        constexpr bool kBilinear = decltype(kind)::bilinear;
        const int step = fast ? 2 : 1;
        const int perRegion = (fh + step - 1) / step;
        const std::size_t spanLength = static_cast<std::size_t>(fw) * N;
        ParallelRows(cellRows * perRegion, std::max(1, MinBand(W) / step), [&](int begin, int end) {
            for (int u = begin; u < end; ++u) {
                const int i = (u % perRegion) * step;
                const int ry = (u / perRegion) * ch + oy;
                const int y = ry + i;
                const float* rowPairs = pairs + static_cast<std::size_t>(i) * fw * 2;
                for (int l = 0; l < cellColumns; ++l) {
                    const int rx = l * cw + ox;
                    const Bounds b{rx, ry, rx + fw, ry + fh};
                    BYTE* target = out.At<N>(rx, y);
                    for (int j = 0; j < fw; ++j)
                        SampleRegion<N, kBilinear>(in, b, rx + j + static_cast<double>(rowPairs[2 * j]),
                                                   y + static_cast<double>(rowPairs[2 * j + 1]),
                                                   target + static_cast<std::ptrdiff_t>(j) * N);
                    if (fast && i + 1 < fh)
                        std::memcpy(target + out.stride, target, spanLength);
                }
            }
        });
    });
    if (mask != nullptr)
        PasteThroughMask(copy, mask, 0, 0, 0, 0, W, H, false);
    else
        Attach(copy);
    return 1;
}
