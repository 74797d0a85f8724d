// Rotation in place: exact quarter and half turns, and any other angle as
// three shears (horizontal, vertical, horizontal) with 12-bit fractions, so
// every pixel is read and written three times in plain integer arithmetic.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "effects/PageBuffer.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

constexpr int kOne = 4096;  // 1.0 in the shears' fixed point

// Sizes and offsets of the three passes (see RotateByShears).
struct ShearGeometry {
    int w = 0, h = 0;
    int W1 = 0, offY = 0, H2r = 0, H2 = 0, offX = 0, W3 = 0;
    double T = 0, S = 0;
    bool positive = false;
};

bool ComputeGeometry(int w, int h, double t, ShearGeometry& g) {
    g.w = w;
    g.h = h;
    g.T = std::fabs(std::tan(t / 2));
    g.S = std::fabs(std::sin(t));
    g.positive = t > 0;
    // Sizes beyond this are refused before any cast could overflow.
    constexpr double kLimit = 1 << 28;
    const double W1 = std::trunc(g.T * h + w + 0.999999);
    if (!(W1 >= 1 && W1 < kLimit))
        return false;
    g.W1 = static_cast<int>(W1);
    g.offY = static_cast<int>(g.S * (g.W1 - w));
    const double H2r = std::trunc(h + g.S * g.W1 + 0.999999);
    if (!(H2r >= 1 && H2r < kLimit))
        return false;
    g.H2r = static_cast<int>(H2r);
    g.H2 = g.H2r - 2 * g.offY;
    g.offX = static_cast<int>(g.T * (g.H2r - g.offY - h));
    const double W3 = std::trunc(g.T * g.H2 + g.W1 + 0.999999 - 2.0 * g.offX);
    if (g.H2 < 1 || !(W3 >= 1 && W3 < kLimit))
        return false;
    g.W3 = static_cast<int>(W3);
    return true;
}

// The whole and 12-bit fractional parts of a line's shift k >= 0.
void SplitShift(double k, int& whole, int& fraction) {
    whole = static_cast<int>(k);
    fraction = static_cast<int>((k - whole) * kOne);
}

// The interpolated middle of a contiguous line, n bytes a pixel:
// dst[b] = (src[b] * (4096 - F) + src[b - n] * F + 2048) / 4096 for b in
// [n, end). Built twice and picked for the processor when the program
// starts; the wider vectors give the same bytes.
__attribute__((target_clones("avx2", "default"))) void MixLine(const BYTE* __restrict src,
                                                               BYTE* __restrict dst, int n, int end, int F) {
    const int G = kOne - F;
    for (int b = n; b < end; ++b)
        dst[b] = static_cast<BYTE>((src[b] * G + src[b - n] * F + kOne / 2) >> 12);
}

// One line of a shear: source pixel j goes to target j + shift; targets
// outside 0..outCount-1 are skipped. With interpolation and fraction F a
// written pixel is (cur * (4096 - F) + prev * F + 2048) / 4096, prev being the
// last source pixel written (the fill before the first), and the target after
// the source's end, when there is one, takes (last * F + fill * (4096 - F) +
// 2048) / 4096. Without interpolation pixels move whole. Everything else takes
// the fill. Steps are in bytes between neighbouring pixels of a line.
template <int N, bool Interpolate>
void ShearLine(const BYTE* in, std::ptrdiff_t inStep, int inCount, BYTE* out, std::ptrdiff_t outStep,
               int outCount, int shift, int F, const BYTE* fill) {
    const int j0 = std::max(0, -shift);
    const int j1 = std::min(inCount, outCount - shift);
    auto put = [&](int x, const BYTE* value) {
        BYTE* p = out + x * outStep;
        for (int c = 0; c < N; ++c)
            p[c] = value[c];
    };
    if (j1 <= j0) {
        for (int x = 0; x < outCount; ++x)
            put(x, fill);
        return;
    }
    for (int x = 0; x < j0 + shift; ++x)
        put(x, fill);
    int x = j1 + shift;
    if (!Interpolate || F == 0) {
        if (inStep == N && outStep == N) {
            std::memcpy(out + (j0 + shift) * N, in + j0 * N, static_cast<std::size_t>(j1 - j0) * N);
        } else {
            for (int j = j0; j < j1; ++j)
                put(j + shift, in + j * inStep);
        }
    } else {
        const int G = kOne - F;
        {
            const BYTE* cur = in + j0 * inStep;
            BYTE* p = out + (j0 + shift) * outStep;
            for (int c = 0; c < N; ++c)
                p[c] = static_cast<BYTE>((cur[c] * G + fill[c] * F + kOne / 2) >> 12);
        }
        if (inStep == N && outStep == N) {
            // Contiguous rows: one flat loop over bytes, prev N bytes back.
            MixLine(in + j0 * N, out + (j0 + shift) * N, N, (j1 - j0) * N, F);
        } else {
            for (int j = j0 + 1; j < j1; ++j) {
                const BYTE* cur = in + j * inStep;
                const BYTE* prev = cur - inStep;
                BYTE* p = out + (j + shift) * outStep;
                for (int c = 0; c < N; ++c)
                    p[c] = static_cast<BYTE>((cur[c] * G + prev[c] * F + kOne / 2) >> 12);
            }
        }
        if (j1 == inCount && x < outCount) {
            const BYTE* last = in + (inCount - 1) * inStep;
            BYTE* p = out + x * outStep;
            for (int c = 0; c < N; ++c)
                p[c] = static_cast<BYTE>((last[c] * F + fill[c] * G + kOne / 2) >> 12);
            ++x;
        }
    }
    for (; x < outCount; ++x)
        put(x, fill);
}

// Enough lines per band that a band is worth a thread.
int MinBand(std::int64_t pixelsPerLine) {
    return static_cast<int>(
        std::clamp<std::int64_t>((1 << 16) / std::max<std::int64_t>(pixelsPerLine, 1), 1, 1 << 20));
}

// Rows fetched ahead by the transposing loops.
constexpr int kAhead = 8;

// Writes a block of `count` lines of `width` pixels (`from` bytes apart) as
// the columns [at, at + count) of a transposed buffer (rows `to` bytes apart).
template <int N>
void WriteTransposed(const BYTE* block, std::ptrdiff_t from, int count, int width, BYTE* transposed,
                     std::ptrdiff_t to, int at) {
    for (int x = 0; x < width; ++x) {
        BYTE* out = transposed + x * to + at * N;
        const BYTE* in = block + x * N;
        // Rows of the transposed buffer lie far apart: fetch ahead of the writes.
        if (x + kAhead < width) {
            const BYTE* next = out + kAhead * to;
            for (int b = 0; b < count * N; b += 64)
                __builtin_prefetch(next + b, 1);
        }
        for (int line = 0; line < count; ++line, out += N, in += from)
            for (int k = 0; k < N; ++k)
                out[k] = in[k];
    }
}

// Reads the columns [at, at + count) of a transposed buffer of `width` rows
// (`from` bytes apart) as `count` lines of a block (`to` bytes apart).
template <int N>
void ReadTransposed(const BYTE* transposed, std::ptrdiff_t from, int width, int at, int count, BYTE* block,
                    std::ptrdiff_t to) {
    for (int x = 0; x < width; ++x) {
        const BYTE* in = transposed + x * from + at * N;
        BYTE* out = block + x * N;
        if (x + kAhead < width) {
            const BYTE* next = in + kAhead * from;
            for (int b = 0; b < count * N; b += 64)
                __builtin_prefetch(next + b);
        }
        for (int line = 0; line < count; ++line, in += N, out += to)
            for (int k = 0; k < N; ++k)
                out[k] = in[k];
    }
}

// The three passes from the image into result (created W3 x H2 by the caller).
// The vertical pass works on transposed buffers, so that every pass shears
// contiguous lines: pass 1 writes A's columns as rows of At, pass 2 shears
// them into Bt (B's columns as rows), and pass 3 reads B's rows back out of
// Bt a block at a time.
template <int N, bool Interpolate>
bool ShearPasses(const C_Image& image, const ShearGeometry& g, const BYTE* fill, C_Image& result) {
    const std::ptrdiff_t lineA = static_cast<std::ptrdiff_t>(g.W1) * N;  // a row of A or B
    const std::ptrdiff_t rowAt = static_cast<std::ptrdiff_t>(g.h) * N;
    const std::ptrdiff_t rowBt = static_cast<std::ptrdiff_t>(g.H2) * N;
    constexpr int kBlock = 32;  // rows transposed together
    // Work buffers are held to the size a pixel block may have.
    constexpr double kMostBytes = 4294967295.0;
    if (static_cast<double>(rowAt) * g.W1 > kMostBytes || static_cast<double>(rowBt) * g.W1 > kMostBytes)
        return false;
    PageBuffer at(static_cast<std::size_t>(rowAt) * g.W1);
    PageBuffer bt(static_cast<std::size_t>(rowBt) * g.W1);
    if (!at || !bt)
        return false;
    BYTE* At = at.get();
    BYTE* Bt = bt.get();
    std::atomic<bool> failed{false};

    // Pass 1: image rows, shifted right, into the columns of At.
    ParallelRows(g.h, std::max(kBlock, MinBand(g.W1)), [&](int begin, int end) {
        PageBuffer blockBuffer(static_cast<std::size_t>(lineA) * kBlock);
        if (!blockBuffer) {
            failed = true;
            return;
        }
        BYTE* block = blockBuffer.get();
        for (int i0 = begin; i0 < end; i0 += kBlock) {
            const int count = std::min(kBlock, end - i0);
            for (int i = i0; i < i0 + count; ++i) {
                int n = 0, F = 0;
                SplitShift(g.T * (g.positive ? i : g.h - i), n, F);
                ShearLine<N, Interpolate>(image.GetPixelAddress(0, i), N, g.w, block + (i - i0) * lineA, N,
                                          g.W1, n, F, fill);
            }
            WriteTransposed<N>(block, lineA, count, g.W1, At, rowAt, i0);
        }
    });
    if (failed)
        return false;

    // Pass 2: the columns of A, shifted down, into the columns of B.
    ParallelRows(g.W1, MinBand(g.H2), [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            int n = 0, F = 0;
            SplitShift(g.S * (g.positive ? g.W1 - c : c), n, F);
            ShearLine<N, Interpolate>(At + c * rowAt, N, g.h, Bt + c * rowBt, N, g.H2, n - g.offY, F, fill);
        }
    });

    // Pass 3: rows of B, read out of Bt a block at a time, shifted right.
    ParallelRows(g.H2, std::max(kBlock, MinBand(g.W3)), [&](int begin, int end) {
        PageBuffer blockBuffer(static_cast<std::size_t>(lineA) * kBlock);
        if (!blockBuffer) {
            failed = true;
            return;
        }
        BYTE* block = blockBuffer.get();
        for (int r0 = begin; r0 < end; r0 += kBlock) {
            const int count = std::min(kBlock, end - r0);
            ReadTransposed<N>(Bt, rowBt, g.W1, r0, count, block, lineA);
            for (int r = r0; r < r0 + count; ++r) {
                int n = 0, F = 0;
                SplitShift(g.T * (g.positive ? r : g.H2 - r), n, F);
                ShearLine<N, Interpolate>(block + (r - r0) * lineA, N, g.W1, result.GetPixelAddress(0, r), N,
                                          g.W3, n - g.offX, F, fill);
            }
        }
    });
    return !failed;
}

}  // namespace

namespace {

// The steps of a rotation in place, in doubles or in whole degrees: half and
// quarter turns until the angle lies in -45..45, then the shears.
template <typename Angle>
int RotateInSteps(C_Image& image, Angle angle) {
    Angle a = angle;
    if (a < 0)
        a += 360;
    if (a == 90)
        return image.RotateQuarter(1);
    if (a == 270)
        return image.RotateQuarter(0);
    if (a >= 180) {
        image.MirrorHorizontal();
        image.FlipVertical();
        if (a == 180)
            return 1;
        a -= 180;
    }
    if (a > 90) {
        if (!image.RotateQuarter(1))
            return 0;
        a -= 90;
    }
    if (a > 45) {
        if (!image.RotateQuarter(1))
            return 0;
        a -= 90;
    }
    return image.RotateByShears(-a * std::numbers::pi / 180);
}

}  // namespace

int C_Image::Rotate(double angle) {
    return RotateInSteps(*this, angle);
}

int C_Image::Rotate(int angle) {
    return RotateInSteps(*this, angle);
}

int C_Image::RotateQuarter(int direction) {
    if (!IsValid())
        return 0;
    const int w = Width(), h = GetHeight();
    const SIZE size = {h, w};
    C_Image turned;
    if (!turned.CreateCompatible(*this, &size))
        return 0;
    const int n = BytesPerPixel();
    // Tiles keep both the rows read and the rows written in the cache.
    constexpr int kTile = 64;
    for (int y0 = 0; y0 < w; y0 += kTile) {
        for (int x0 = 0; x0 < h; x0 += kTile) {
            for (int y = y0, yEnd = std::min(w, y0 + kTile); y < yEnd; ++y) {
                BYTE* out = turned.GetPixelAddress(x0, y);
                for (int x = x0, xEnd = std::min(h, x0 + kTile); x < xEnd; ++x, out += n) {
                    // Clockwise: new (x, y) is old (y, h - 1 - x); else old (w - 1 - y, x).
                    const BYTE* in =
                        direction == 1 ? GetPixelAddress(y, h - 1 - x) : GetPixelAddress(w - 1 - y, x);
                    for (int c = 0; c < n; ++c)
                        out[c] = in[c];
                }
            }
        }
    }
    Attach(turned);
    return 1;
}

int C_Image::Rotate90() {
    return RotateQuarter(1);
}

int C_Image::Rotate270() {
    return RotateQuarter(0);
}

int C_Image::RotateByShears(double angle) {
    if (!IsValid())
        return 0;
    if (!Is24Bit())
        return HasGreyPalette() ? RotateByShearsGrey(angle) : RotateByShearsPalette(angle);
    ShearGeometry g;
    if (!ComputeGeometry(Width(), GetHeight(), angle, g))
        return 0;
    const COLORREF background = GetBackgroundRgb();
    const BYTE fill[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    // A plain new image: it brings a new image's drawing colours along.
    C_Image result;
    if (!result.Create(g.W3, g.H2, true, nullptr, 0) || !ShearPasses<3, true>(*this, g, fill, result))
        return 0;
    Attach(result);
    return 1;
}

int C_Image::RotateByShearsGrey(double angle) {
    if (!IsValid() || Is24Bit())
        return 0;
    ShearGeometry g;
    if (!ComputeGeometry(Width(), GetHeight(), angle, g))
        return 0;
    const BYTE fill[1] = {GetBackgroundIndex()};
    C_Image result;
    if (!result.Create(g.W3, g.H2, false, GetPalette(), GetColorCount()))
        return 0;
    result.CopyDrawingColors(*this);
    if (!ShearPasses<1, true>(*this, g, fill, result))
        return 0;
    Attach(result);
    return 1;
}

int C_Image::RotateByShearsPalette(double angle) {
    if (!IsValid() || Is24Bit())
        return 0;
    ShearGeometry g;
    if (!ComputeGeometry(Width(), GetHeight(), angle, g))
        return 0;
    const BYTE fill[1] = {GetBackgroundIndex()};
    const SIZE size = {g.W3, g.H2};
    C_Image result;
    if (!result.CreateCompatible(*this, &size) || !ShearPasses<1, false>(*this, g, fill, result))
        return 0;
    Attach(result);
    return 1;
}

int C_Image::RotateByShears(int degrees) {
    return RotateByShears(-degrees * std::numbers::pi / 180);
}

int C_Image::RotateByShearsPalette(int degrees) {
    return RotateByShearsPalette(-degrees * std::numbers::pi / 180);
}
