// Convolution, rank and noise filters: a new colour for every pixel of a
// rectangle, computed from a bordered copy of it, painted in the image's paint
// mode and blended in by opacity and mask.
//
// The convolution keeps only the kernel's non-zero taps, as byte offsets from
// the pixel in the bordered copy, and sums them over whole rows of bytes (for
// per-channel filtering the blue, green and red bytes of a row are independent
// sums), so the sums vectorise. Integer sums are exact in any order; the
// division uses single floats, which is exact where it can change a byte (see
// FinishSum). Rows run on the row-band pool unless the paint mode draws
// random numbers; every band works on its own stack buffers and its own paint
// operands, so the bytes never depend on the split.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/ColorModels.h"
#include "common/Random.h"
#include "effects/PageBuffer.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "platform/ParallelRows.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_FILTER_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
// The vector helpers are always inlined, so no call passes a vector.
#pragma GCC diagnostic ignored "-Wpsabi"
#else
#define QV_FILTER_CLONES
#endif

namespace {

constexpr int kChunkPixels = 256;  // pixels per pass of a row's inner loops
constexpr int kChunkBytes = kChunkPixels * 3;
constexpr int kMinBand = 8;  // rows per band at least

// ---- The area to filter ----

// The rectangle cut to the image, and where its top-left lies in the source.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    int sx = 0, sy = 0;
    int bpp = 3;
};

// Cuts (x, y, w, h) to the image; false when nothing is left. The source
// position moves with the cut.
bool CutToImage(const C_Image& image, int x, int y, int w, int h, int sx, int sy, Area& area) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, height);
    if (left >= right || top >= bottom)
        return false;
    area.x = static_cast<int>(left);
    area.y = static_cast<int>(top);
    area.w = static_cast<int>(right - left);
    area.h = static_cast<int>(bottom - top);
    // Far-off source positions are refused by SourceFits; the cut keeps them far off.
    area.sx = static_cast<int>(std::clamp<std::int64_t>(sx + (left - x), INT_MIN / 2, INT_MAX / 2));
    area.sy = static_cast<int>(std::clamp<std::int64_t>(sy + (top - y), INT_MIN / 2, INT_MAX / 2));
    area.bpp = image.Is24Bit() ? 3 : 1;
    return true;
}

// True when src has the image's depth and holds the area's pixels with a
// border of b on every side.
bool SourceFits(const C_Image& image, const C_Image& src, const Area& area, int b) {
    if (!src.IsValid() || src.Is24Bit() != image.Is24Bit())
        return false;
    int width = 0, height = 0;
    src.GetSize(width, height);
    return area.sx - b >= 0 && area.sy - b >= 0 && std::int64_t{area.sx} + area.w + b <= width &&
           std::int64_t{area.sy} + area.h + b <= height;
}

// The bordered copy the caller gave when it fits, else one made here (border
// b); null when none can be had.
const C_Image* BorderedSource(const C_Image& image, const C_Image* given, int b, Area& area, C_Image& own) {
    if (given != nullptr)
        return SourceFits(image, *given, area, b) ? given : nullptr;
    if (!own.CreateBorderedCopy(b, b, area.x, area.y, area.w, area.h, &image))
        return nullptr;
    area.sx = b;
    area.sy = b;
    return &own;
}

// How a 3 x 3 filter run starts.
enum class FilterStart {
    Run,     // area and source ready, paint mode set
    Done,    // nothing of the area lies in the image: succeeds, paints nothing
    Failed,  // no bordered source could be had
};

// The start the rank and noise filters share: the area cut to the image, the
// source with its 1-pixel border (the given copy, or one made into own) and
// the paint mode, which is set also when nothing is left to filter.
FilterStart StartNeighbourFilter(C_Image& image, int mode, int dissolve, int x, int y, int w, int h,
                                 const C_Image* given, Area& area, C_Image& own, const C_Image*& source) {
    if (!CutToImage(image, x, y, w, h, 1, 1, area)) {
        image.SetPaintBlendMode(mode, dissolve);
        return FilterStart::Done;
    }
    source = BorderedSource(image, given, 1, area, own);
    if (source == nullptr)
        return FilterStart::Failed;
    image.SetPaintBlendMode(mode, dissolve);
    return FilterStart::Run;
}

// A mask must be a valid 8-bit image; its pixels past its edges count as 0.
bool MaskUsable(const C_Image* mask) {
    return mask == nullptr || (mask->IsValid() && !mask->Is24Bit());
}

// The mask bytes of one row of the area and how many of its pixels they
// cover; null when the row lies outside the mask.
const BYTE* MaskRow(const C_Image* mask, const Area& area, int row, int& covered) {
    covered = 0;
    int width = 0, height = 0;
    mask->GetSize(width, height);
    const int y = area.y + row;
    if (y >= height || area.x >= width)
        return nullptr;
    covered = std::min(area.w, width - area.x);
    return mask->GetPixelAddress(area.x, y);
}

// ---- Painting the colours in ----

// The paint step of the common pixel loop for one row: the paint function
// chosen by SetPaintBlendMode turns each paint colour and the existing pixel
// into a result, which is blended into the pixel by the weight.
class Painter {
public:
    Painter(const C_Image& image, int opacity, const C_Image* mask)
        : m_function(image.m_paintFunction),
          m_opacity(std::clamp(opacity, 0, 255)),
          m_mask(mask),
          m_bpp(image.Is24Bit() ? 3 : 1) {
        m_normal = m_function == nullptr || m_function == &C_Image::PaintNormal ||
                   m_function == &C_Image::PaintNormalGrey;
        // Dissolve draws a random number per painted pixel: those runs stay in pixel order.
        m_random = m_function == &C_Image::PaintDissolve || m_function == &C_Image::PaintDissolveGrey;
    }

    bool DrawsRandomNumbers() const { return m_random; }
    // Nothing of the row can change: every weight would be 0.
    bool RowIsIdle(const Area& area, int row) const {
        if (m_opacity == 0)
            return true;
        int covered = 0;
        return m_mask != nullptr && MaskRow(m_mask, area, row, covered) == nullptr;
    }

    // Paints count pixels from column first of the area's row; ops carries
    // the paint operands (this image on one thread, a band's own otherwise).
    void Paint(C_Image& ops, const Area& area, int row, int first, int count, BYTE* dst,
               const BYTE* paint) const {
        const BYTE* maskBytes = nullptr;
        int covered = area.w;
        if (m_mask != nullptr) {
            maskBytes = MaskRow(m_mask, area, row, covered);
            if (maskBytes == nullptr)
                return;
            maskBytes += first;
            covered = std::clamp(covered - first, 0, count);
        } else if (m_normal && m_opacity == 255) {
            std::memcpy(dst, paint, static_cast<std::size_t>(count) * m_bpp);
            return;
        }
        if (maskBytes != nullptr)
            count = covered;
        for (int j = 0; j < count; ++j) {
            const int weight = maskBytes != nullptr ? maskBytes[j] * m_opacity / 255 : m_opacity;
            if (weight <= 0)
                continue;
            BYTE* pixel = dst + j * m_bpp;
            const BYTE* colour = paint + j * m_bpp;
            const BYTE* result = colour;
            if (!m_normal) {
                ops.m_existingPixel = pixel;
                std::memcpy(ops.m_paintColor, colour, m_bpp);
                (ops.*m_function)();
                result = ops.m_result;
            }
            if (m_bpp == 3)
                BlendPixelBgr(pixel, pixel, result, weight);
            else
                *pixel = BlendChannel(*pixel, *result, weight);
        }
    }

    // Operands of a band of its own, with this run's function and dissolve value.
    void PrepareOperands(const C_Image& image, C_Image& ops) const {
        ops.m_paintFunction = m_function;
        ops.m_opacity = image.m_opacity;
    }

private:
    C_Image::PaintFunction m_function;
    int m_opacity;
    const C_Image* m_mask;
    int m_bpp;
    bool m_normal = true;
    bool m_random = false;
};

// Runs rows(begin, end, ops) over the area's rows: on the pool with operands
// of each band's own, or in order on this image's own operands when the paint
// mode draws random numbers.
template <typename Rows>
void RunRows(C_Image& image, const Painter& painter, int rows, Rows&& body) {
    if (painter.DrawsRandomNumbers()) {
        body(0, rows, image);
        return;
    }
    ParallelRows(rows, kMinBand, [&](int begin, int end) {
        C_Image ops;
        painter.PrepareOperands(image, ops);
        body(begin, end, ops);
    });
}

// ---- Convolution ----

struct Tap {
    std::ptrdiff_t offset;  // bytes from the pixel in the source
    std::int32_t weight;
};

struct Kernel {
    Tap taps[49];
    int count = 0;
    int divisor = 1;
    int bias = 0;
    // 0: sums stay within 16 bits; 1: below 2^24 (and |divisor| below 8192,
    // so the float division is exact); 2: 64-bit sums and division.
    int width = 0;
};

// The non-zero entries with their offsets; rowStep is the byte distance from
// a source row to the one below it.
Kernel CollectTaps(const int kernel[7][7], int bias, int divisor, int bpp, std::ptrdiff_t rowStep) {
    Kernel k;
    std::int64_t reach = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (kernel[r][c] != 0) {
                k.taps[k.count++] = {(c - 3) * bpp + (r - 3) * rowStep, kernel[r][c]};
                reach += std::llabs(kernel[r][c]) * 255;
            }
    // A divisor of 0 would trap; it counts as 1.
    k.divisor = divisor == 0 ? 1 : divisor;
    k.bias = bias;
    if (reach >= (1 << 24) || std::llabs(k.divisor) >= 8192) {
        k.width = 2;
        return k;
    }
    k.width = reach <= 32767 ? 0 : 1;
    k.bias = std::clamp(bias, -(1 << 26), 1 << 26);  // beyond this every result clamps alike
    return k;
}

typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint8_t Bytes32 __attribute__((vector_size(32)));
typedef std::int16_t Shorts16 __attribute__((vector_size(32)));
typedef std::int16_t Shorts32 __attribute__((vector_size(64)));
typedef std::int32_t Ints16 __attribute__((vector_size(64)));
typedef float Floats16 __attribute__((vector_size(64)));

#define QV_INLINE inline __attribute__((always_inline))

// bias + sum / divisor (truncated), clamped to 0..255. With |sum| < 2^24 the
// float quotient is within 2^-13 of the true one below 2^11, while a quotient
// that is not whole lies at least 1/|divisor| > 2^-13 from the next whole
// number, so truncation gives the integer quotient; larger quotients clamp
// alike either way.
QV_INLINE BYTE FinishSum(std::int32_t sum, float divisor, int bias) {
    const int q = static_cast<int>(static_cast<float>(sum) / divisor);
    return static_cast<BYTE>(std::clamp(q + bias, 0, 255));
}

QV_INLINE Bytes16 FinishSums(Ints16 sums, float divisor, int bias) {
    Ints16 q = __builtin_convertvector(__builtin_convertvector(sums, Floats16) / divisor, Ints16) + bias;
    q = q < 0 ? 0 : q;
    q = q > 255 ? 255 : q;
    return __builtin_convertvector(q, Bytes16);
}

template <typename Vector>
QV_INLINE Vector Load(const BYTE* p) {
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Widening in steps of two: wider steps are taken byte by byte.
QV_INLINE Ints16 Widen(Bytes16 v) {
    return __builtin_convertvector(__builtin_convertvector(v, Shorts16), Ints16);
}

QV_INLINE Ints16 LowHalf(Shorts32 v) {
    return __builtin_convertvector(
        __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), Ints16);
}

QV_INLINE Ints16 HighHalf(Shorts32 v) {
    return __builtin_convertvector(
        __builtin_shufflevector(v, v, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31),
        Ints16);
}

QV_INLINE void Store(BYTE* p, Bytes16 v) {
    std::memcpy(p, &v, sizeof v);
}

// out[t] for t < n: the filtered bytes from centre (kernels of width 0 or 1).
// Blocks of bytes keep their sums in registers over all taps: 16-bit sums
// when they cannot overflow, else 32-bit.
QV_FILTER_CLONES void FilterBytesFast(const BYTE* centre, const Kernel& k, int n, BYTE* __restrict out) {
    const float divisor = static_cast<float>(k.divisor);
    const Tap* taps = k.taps;
    const int count = k.count;
    int t = 0;
    if (k.width == 0) {
        for (; t + 64 <= n; t += 64) {
            Shorts32 low = {}, high = {};
            for (int i = 0; i < count; ++i) {
                const BYTE* p = centre + taps[i].offset + t;
                const auto w = static_cast<std::int16_t>(taps[i].weight);
                low += w * __builtin_convertvector(Load<Bytes32>(p), Shorts32);
                high += w * __builtin_convertvector(Load<Bytes32>(p + 32), Shorts32);
            }
            Store(out + t, FinishSums(LowHalf(low), divisor, k.bias));
            Store(out + t + 16, FinishSums(HighHalf(low), divisor, k.bias));
            Store(out + t + 32, FinishSums(LowHalf(high), divisor, k.bias));
            Store(out + t + 48, FinishSums(HighHalf(high), divisor, k.bias));
        }
    } else {
        for (; t + 32 <= n; t += 32) {
            Ints16 low = {}, high = {};
            for (int i = 0; i < count; ++i) {
                const BYTE* p = centre + taps[i].offset + t;
                const std::int32_t w = taps[i].weight;
                low += w * Widen(Load<Bytes16>(p));
                high += w * Widen(Load<Bytes16>(p + 16));
            }
            Store(out + t, FinishSums(low, divisor, k.bias));
            Store(out + t + 16, FinishSums(high, divisor, k.bias));
        }
    }
    for (; t < n; ++t) {
        std::int32_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += taps[i].weight * centre[taps[i].offset + t];
        out[t] = FinishSum(sum, divisor, k.bias);
    }
}

// The same with exact 64-bit sums and division, for kernels beyond that range.
void FilterBytesExact(const BYTE* centre, const Kernel& k, int n, BYTE* out) {
    for (int t = 0; t < n; ++t) {
        std::int64_t sum = 0;
        for (int i = 0; i < k.count; ++i)
            sum += std::int64_t{k.taps[i].weight} * centre[k.taps[i].offset + t];
        out[t] = static_cast<BYTE>(std::clamp<std::int64_t>(sum / k.divisor + k.bias, 0, 255));
    }
}

// The filtered values of n bytes from centre.
void FilterBytes(const BYTE* centre, const Kernel& k, int n, BYTE* out) {
    if (k.width < 2)
        FilterBytesFast(centre, k, n, out);
    else
        FilterBytesExact(centre, k, n, out);
}

// One value a pixel of the source window (the area plus a border of 3) for
// channel modes 1 and 2: the intensity (B + G + R) / 3 or the HSV value,
// rows from the top.
void BuildPlane(const C_Image& src, const Area& area, int channelMode, BYTE* out, int stride) {
    const int rows = area.h + 6;
    ParallelRows(rows, 64, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const BYTE* p = src.GetPixelAddress(area.sx - 3, area.sy - 3 + r);
            BYTE* o = out + static_cast<std::size_t>(r) * stride;
            if (channelMode == 1) {
                for (int j = 0; j < stride; ++j, p += 3)
                    o[j] = pixel_blend::DivideBy3(p[0] + p[1] + p[2]);
            } else {
                for (int j = 0; j < stride; ++j, p += 3)
                    o[j] = std::max({p[0], p[1], p[2]});  // RgbToHsv's value
            }
        }
    });
}

// ---- Rank filters ----

// The 3 x 3 neighbourhood of every byte of a row, sorted (odd-even
// transposition: nine rounds sort nine values), and the kind's pick: 3 the
// median, 4 the own value held between the second smallest and the second
// largest, 5 the minimum, 6 the maximum. step is the byte distance of a
// neighbour in the row; up and down point at the rows above and below.
template <int Kind>
inline __attribute__((always_inline)) void RankLoop(const BYTE* up, const BYTE* mid, const BYTE* down,
                                                    int step, const BYTE* own, int n, BYTE* __restrict out) {
    for (int t = 0; t < n; ++t) {
        BYTE v[9] = {up[t - step],  up[t],          up[t + step], mid[t - step], mid[t],
                     mid[t + step], down[t - step], down[t],      down[t + step]};
        for (int round = 0; round < 9; ++round)
            for (int i = round % 2; i + 1 < 9; i += 2) {
                const BYTE lo = std::min(v[i], v[i + 1]);
                const BYTE hi = std::max(v[i], v[i + 1]);
                v[i] = lo;
                v[i + 1] = hi;
            }
        if constexpr (Kind == 3)
            out[t] = v[4];
        else if constexpr (Kind == 4)
            out[t] = std::clamp(own[t], v[1], v[7]);
        else if constexpr (Kind == 5)
            out[t] = v[0];
        else
            out[t] = v[8];
    }
}

using RankRow = void (*)(const BYTE*, const BYTE*, const BYTE*, int, const BYTE*, int, BYTE*);

QV_FILTER_CLONES void RankMedian(const BYTE* up, const BYTE* mid, const BYTE* down, int step, const BYTE* own,
                                 int n, BYTE* out) {
    RankLoop<3>(up, mid, down, step, own, n, out);
}
QV_FILTER_CLONES void RankDespeckle(const BYTE* up, const BYTE* mid, const BYTE* down, int step,
                                    const BYTE* own, int n, BYTE* out) {
    RankLoop<4>(up, mid, down, step, own, n, out);
}
QV_FILTER_CLONES void RankErode(const BYTE* up, const BYTE* mid, const BYTE* down, int step, const BYTE* own,
                                int n, BYTE* out) {
    RankLoop<5>(up, mid, down, step, own, n, out);
}
QV_FILTER_CLONES void RankDilate(const BYTE* up, const BYTE* mid, const BYTE* down, int step, const BYTE* own,
                                 int n, BYTE* out) {
    RankLoop<6>(up, mid, down, step, own, n, out);
}

RankRow RankFunction(int kind) {
    switch (kind) {
        case 3:
            return &RankMedian;
        case 4:
            return &RankDespeckle;
        case 5:
            return &RankErode;
        case 6:
            return &RankDilate;
        default:
            return nullptr;
    }
}

// The 13 predefined filters: the 3 x 3 kernel at the centre of the 7 x 7,
// bias, divisor and channel mode.
struct PredefinedFilter {
    int kernel[3][3];
    int bias;
    int divisor;
    int channelMode;
};

constexpr PredefinedFilter kPredefined[13] = {
    {{{-1, 0, -1}, {0, 6, 0}, {-1, 0, -1}}, 0, 2, 0},       // Edge Enhance
    {{{-1, 0, -1}, {0, 5, 0}, {-1, 0, -1}}, 0, 1, 0},       // Edge Enhance More
    {{{-1, -1, -1}, {-1, 8, -1}, {-1, -1, -1}}, 0, 1, 0},   // Find Edges
    {{{-1, 0, 1}, {-1, 0, 1}, {-1, 0, 1}}, 0, 1, 0},        // Find Vertical Edges
    {{{-1, -1, -1}, {0, 0, 0}, {1, 1, 1}}, 0, 1, 0},        // Find Horizontal Edges
    {{{-1, 0, -1}, {0, 4, 0}, {-1, 0, -1}}, 255, 1, 0},     // Trace Contour
    {{{1, 0, 1}, {0, -1, 0}, {1, 0, 1}}, 0, 3, 0},          // Blur
    {{{2, 0, 2}, {0, -3, 0}, {2, 0, 2}}, 0, 5, 0},          // Blur More
    {{{0, 1, 0}, {1, 1, 1}, {0, 1, 0}}, 0, 5, 0},           // Soften
    {{{0, 2, 0}, {2, 1, 2}, {0, 2, 0}}, 0, 9, 0},           // Soften More
    {{{0, -1, 0}, {-1, 9, -1}, {0, -1, 0}}, 0, 5, 0},       // Sharpen
    {{{-1, -1, -1}, {-1, 12, -1}, {-1, -1, -1}}, 0, 4, 0},  // Sharpen More
    {{{-2, -1, 0}, {-1, 0, 1}, {0, 1, 2}}, 128, 1, 1},      // Emboss
};

}  // namespace

void C_Image::CopyWithEdgeBorder(int bx, int by, int x, int y, int w, int h, const C_Image* src) {
    if (src == nullptr || !IsValid() || !src->IsValid() || Is24Bit() != src->Is24Bit() || bx < 0 || by < 0 ||
        w < 1 || h < 1)
        return;
    int width = 0, height = 0, srcWidth = 0, srcHeight = 0;
    GetSize(width, height);
    src->GetSize(srcWidth, srcHeight);
    if (std::int64_t{w} + 2 * std::int64_t{bx} != width || std::int64_t{h} + 2 * std::int64_t{by} != height ||
        x < 0 || y < 0 || std::int64_t{x} + w > srcWidth || std::int64_t{y} + h > srcHeight)
        return;
    const int n = BytesPerPixel();
    ParallelRows(height, 64, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const BYTE* from = src->GetPixelAddress(x, y + std::clamp(r - by, 0, h - 1));
            BYTE* to = GetPixelAddress(0, r);
            std::memcpy(to + bx * n, from, static_cast<std::size_t>(w) * n);
            const BYTE* last = from + (w - 1) * n;
            for (int i = 0; i < bx; ++i) {
                std::memcpy(to + i * n, from, n);
                std::memcpy(to + (bx + w + i) * n, last, n);
            }
        }
    });
}

BOOL C_Image::CreateBorderedCopy(int bx, int by, int x, int y, int w, int h, const C_Image* src) {
    if (src == nullptr || !src->IsValid() || bx < 0 || by < 0 || w < 1 || h < 1 || x < 0 || y < 0)
        return FALSE;
    int srcWidth = 0, srcHeight = 0;
    src->GetSize(srcWidth, srcHeight);
    const std::int64_t width = std::int64_t{w} + 2 * std::int64_t{bx};
    const std::int64_t height = std::int64_t{h} + 2 * std::int64_t{by};
    if (std::int64_t{x} + w > srcWidth || std::int64_t{y} + h > srcHeight || width > INT_MAX ||
        height > INT_MAX)
        return FALSE;
    if (!Create(static_cast<int>(width), static_cast<int>(height), src->Is24Bit(), src->GetPalette(),
                src->GetColorCount()))
        return FALSE;
    CopyWithEdgeBorder(bx, by, x, y, w, h, src);
    return TRUE;
}

BOOL C_Image::ApplyFilter(int mode, int opacity, int dissolve, int x, int y, int w, int h,
                          const C_Image* mask, const int kernel[7][7], int bias, int divisor, int channelMode,
                          const C_Image* src, int sx, int sy) {
    if (!IsValid() || !(Is24Bit() || IsGrey()) || kernel == nullptr || !MaskUsable(mask))
        return FALSE;
    Area area;
    if (!CutToImage(*this, x, y, w, h, sx, sy, area)) {
        SetPaintBlendMode(mode, dissolve);
        return TRUE;
    }
    C_Image own;
    const C_Image* source = BorderedSource(*this, src, 3, area, own);
    if (source == nullptr)
        return FALSE;
    // Grey images filter their one value in every mode.
    const bool plane = Is24Bit() && (channelMode == 1 || channelMode == 2);
    const int stride = area.w + 6;
    PageBuffer values(plane ? static_cast<std::size_t>(stride) * (area.h + 6) : 0);
    if (plane && !values)
        return FALSE;
    if (plane)
        BuildPlane(*source, area, channelMode, values.get(), stride);

    SetPaintBlendMode(mode, dissolve);
    const Painter painter(*this, opacity, mask);
    const int bpp = area.bpp;
    const std::ptrdiff_t rowStep = plane ? stride : -static_cast<std::ptrdiff_t>(source->GetRowBytes());
    const Kernel k = CollectTaps(kernel, bias, divisor, plane ? 1 : bpp, rowStep);
    RunRows(*this, painter, area.h, [&](int begin, int end, C_Image& ops) {
        BYTE filtered[kChunkPixels];
        BYTE paint[kChunkBytes];
        for (int i = begin; i < end; ++i) {
            if (painter.RowIsIdle(area, i))
                continue;
            BYTE* dstRow = GetPixelAddress(area.x, area.y + i);
            for (int first = 0; first < area.w; first += kChunkPixels) {
                const int count = std::min(kChunkPixels, area.w - first);
                BYTE* dst = dstRow + first * bpp;
                if (!plane) {
                    FilterBytes(source->GetPixelAddress(area.sx + first, area.sy + i), k, count * bpp, paint);
                } else {
                    const BYTE* centre = values.get() + static_cast<std::size_t>(i + 3) * stride + 3 + first;
                    FilterBytes(centre, k, count, filtered);
                    for (int j = 0; j < count; ++j) {
                        BYTE* p = paint + j * 3;
                        if (channelMode == 1) {
                            p[0] = p[1] = p[2] = filtered[j];
                        } else {
                            // The new value with the hue and saturation of the pixel being filtered.
                            const BYTE* e = dst + j * 3;
                            int hue = 0, saturation = 0, value = 0, red = 0, green = 0, blue = 0;
                            RgbToHsv(e[2], e[1], e[0], hue, saturation, value);
                            HsvToRgb(hue, saturation, filtered[j], red, green, blue);
                            p[0] = static_cast<BYTE>(blue);
                            p[1] = static_cast<BYTE>(green);
                            p[2] = static_cast<BYTE>(red);
                        }
                    }
                }
                painter.Paint(ops, area, i, first, count, dst, paint);
            }
        }
    });
    return TRUE;
}

BOOL C_Image::ApplyPredefinedFilter(int mode, int opacity, int dissolve, int x, int y, int w, int h,
                                    const C_Image* mask, int n, const C_Image* src, int sx, int sy) {
    // n is never negative for the callers; a negative one still picks a row.
    const PredefinedFilter& filter = kPredefined[((n % 13) + 13) % 13];
    int kernel[7][7] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kernel[r + 2][c + 2] = filter.kernel[r][c];
    return ApplyFilter(mode, opacity, dissolve, x, y, w, h, mask, kernel, filter.bias, filter.divisor,
                       filter.channelMode, src, sx, sy);
}

BOOL C_Image::ApplyRankFilter(int mode, int opacity, int dissolve, int kind, int x, int y, int w, int h,
                              const C_Image* mask, int percent, const C_Image* src) {
    if (!IsValid() || !(Is24Bit() || IsGrey()))
        return FALSE;
    if (kind >= 7 && kind <= 10)
        return ApplyNoiseFilter(mode, opacity, dissolve, kind, x, y, w, h, mask, percent, src);
    const RankRow rank = RankFunction(kind);
    if (rank == nullptr || !MaskUsable(mask))
        return FALSE;
    Area area;
    C_Image own;
    const C_Image* source = nullptr;
    if (const FilterStart start =
            StartNeighbourFilter(*this, mode, dissolve, x, y, w, h, src, area, own, source);
        start != FilterStart::Run)
        return start == FilterStart::Done ? TRUE : FALSE;

    const Painter painter(*this, opacity, mask);
    const int bpp = area.bpp;
    const std::ptrdiff_t rowBytes = source->GetRowBytes();
    RunRows(*this, painter, area.h, [&](int begin, int end, C_Image& ops) {
        BYTE paint[kChunkBytes];
        for (int i = begin; i < end; ++i) {
            if (painter.RowIsIdle(area, i))
                continue;
            BYTE* dstRow = GetPixelAddress(area.x, area.y + i);
            for (int first = 0; first < area.w; first += kChunkPixels) {
                const int count = std::min(kChunkPixels, area.w - first);
                BYTE* dst = dstRow + first * bpp;
                const BYTE* mid = source->GetPixelAddress(area.sx + first, area.sy + i);
                rank(mid + rowBytes, mid, mid - rowBytes, bpp, dst, count * bpp, paint);
                painter.Paint(ops, area, i, first, count, dst, paint);
            }
        }
    });
    return TRUE;
}

BOOL C_Image::ApplyNoiseFilter(int mode, int opacity, int dissolve, int kind, int x, int y, int w, int h,
                               const C_Image* mask, int percent, const C_Image* src) {
    if (!IsValid() || !(Is24Bit() || IsGrey()) || kind < 7 || kind > 10 || !MaskUsable(mask))
        return FALSE;
    Area area;
    C_Image own;
    const C_Image* source = nullptr;
    if (const FilterStart start =
            StartNeighbourFilter(*this, mode, dissolve, x, y, w, h, src, area, own, source);
        start != FilterStart::Run)
        return start == FilterStart::Done ? TRUE : FALSE;

    const Painter painter(*this, opacity, mask);
    const int bpp = area.bpp;
    const std::ptrdiff_t rowBytes = source->GetRowBytes();
    const int fixedNeighbour = RandomInt(9);
    const int span = percent * 255 / 100;
    const int shift = percent * 255 / 200;
    // Every pixel draws its numbers in order, painted or not, so one thread.
    for (int i = 0; i < area.h; ++i) {
        BYTE* dstRow = GetPixelAddress(area.x, area.y + i);
        for (int j = 0; j < area.w; ++j) {
            const BYTE* p = source->GetPixelAddress(area.sx + j, area.sy + i);
            BYTE paint[3];
            std::memcpy(paint, p, bpp);
            if (kind == 7) {
                // No span (percent 0) adds nothing; RandomInt needs at least 1.
                const int amount = (span >= 1 ? RandomInt(span) : 0) - shift;
                for (int c = 0; c < bpp; ++c)
                    paint[c] = static_cast<BYTE>(std::clamp(paint[c] + amount, 0, 255));
            } else if (RandomInt(100) < percent) {
                if (kind == 8) {
                    if (bpp == 3) {
                        paint[2] = static_cast<BYTE>(RandomInt(256));
                        paint[1] = static_cast<BYTE>(RandomInt(256));
                        paint[0] = static_cast<BYTE>(RandomInt(256));
                    } else {
                        paint[0] = static_cast<BYTE>(RandomInt(256));
                    }
                } else {
                    const int index = kind == 9 ? fixedNeighbour : RandomInt(9);
                    // Index 0 is the top-left neighbour, row by row; rows above lie at higher addresses.
                    const BYTE* q = p + (index % 3 - 1) * bpp - (index / 3 - 1) * rowBytes;
                    std::memcpy(paint, q, bpp);
                }
            }
            painter.Paint(*this, area, i, j, 1, dstRow + j * bpp, paint);
        }
    }
    return TRUE;
}
