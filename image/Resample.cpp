// C_Image's resampler: nearest neighbour and the separable two-pass filter.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/Numbers.h"
#include "common/Sizes.h"
#include "effects/FilterKernels.h"
#include "image/Image.h"
#include "image/ResampleContributions.h"
#include "platform/ParallelRows.h"

namespace {

struct KernelChoice {
    FilterKernel kernel;
    double support;
};

// Indices 2..8 of the Resize dialog's method list.
constexpr KernelChoice kKernels[] = {
    {FilterTriangle, 1.0}, {FilterBicubic, 1.5},  {FilterHermite, 1.0},  {FilterBell, 1.5},
    {FilterBSpline, 2.0},  {FilterLanczos3, 3.0}, {FilterMitchell, 2.0},
};

BYTE ClampRound(double sum) {
    if (sum < 0.0) {
        sum = 0.0;
    } else if (sum > 255.0) {
        sum = 255.0;
    }
    return static_cast<BYTE>(sum + 0.5);
}

double AxisScale(int srcLength, int dstLength) {
    if (srcLength == 1 || dstLength == 1) {
        return static_cast<double>(dstLength) / srcLength;
    }
    return static_cast<double>(dstLength - 1) / (srcLength - 1);
}

// The passes are also built for AVX2 and picked at load time. Sums stay in
// double precision and are taken in tap order, one separate multiply and add
// per tap (no fused multiply-add), so every byte matches the plain per-value
// loop; taps beyond a list's end weigh 0.0 and add nothing.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_RESAMPLE_CLONES __attribute__((target_clones("avx2", "default")))
// The vector helpers below are always inlined, so no call passes a vector.
#pragma GCC diagnostic ignored "-Wpsabi"
#else
#define QV_RESAMPLE_CLONES
#endif
#define QV_INLINE inline __attribute__((always_inline))

typedef double Double4 __attribute__((vector_size(32)));
typedef int Int4 __attribute__((vector_size(16)));
typedef unsigned char Byte4 __attribute__((vector_size(4)));

constexpr int kBlock = 4;  // destination pixels per block of taps

// A contribution table laid out for the passes: every destination pixel has
// the same number of taps, and blocks of kBlock pixels keep their k-th taps
// side by side.
struct TapTable {
    int length = 0;
    int count = 0;
    std::vector<int> pixel;
    std::vector<double> weight;
    std::vector<char> runs;  // per block: every pixel's taps read consecutive source pixels
    int reach = 1;           // one past the highest source pixel read

    std::size_t Index(int i, int k) const {
        return (static_cast<std::size_t>(i / kBlock) * count + k) * kBlock + i % kBlock;
    }

    // The most source pixels, first to last, that one destination pixel spans.
    int Span() const {
        int most = 1;
        for (int i = 0; i < length; ++i) {
            int low = pixel[Index(i, 0)], high = low;
            for (int k = 1; k < count; ++k) {
                low = std::min(low, pixel[Index(i, k)]);
                high = std::max(high, pixel[Index(i, k)]);
            }
            most = std::max(most, high - low + 1);
        }
        return most;
    }

    // False when memory runs out. With runOn, padding taps read on past a
    // list's last pixel (the caller provides zeros there), so that blocks whose
    // lists are runs of pixels read one run each.
    bool Build(const C_ResampleContributions& lists, bool runOn) {
        length = lists.GetLength();
        count = 1;
        for (int i = 0; i < length; ++i) {
            count = std::max(count, lists[i].count);
        }
        const int blocks = (length + kBlock - 1) / kBlock;
        const std::size_t size = static_cast<std::size_t>(blocks) * count * kBlock;
        try {
            pixel.assign(size, 0);
            weight.assign(size, 0.0);
            runs.assign(static_cast<std::size_t>(blocks), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int i = 0; i < blocks * kBlock; ++i) {
            const int real = i < length ? lists[i].count : 0;
            const ResampleContribution* entries = i < length ? lists[i].entries : nullptr;
            const int last = real > 0 ? entries[real - 1].pixel : (runOn ? -1 : 0);
            for (int k = 0; k < count; ++k) {
                const int padded = runOn ? last + (k - real + 1) : last;
                pixel[Index(i, k)] = k < real ? entries[k].pixel : padded;
                weight[Index(i, k)] = k < real ? entries[k].weight : 0.0;
                reach = std::max(reach, pixel[Index(i, k)] + 1);
            }
        }
        for (int b = 0; b < blocks; ++b) {
            bool run = true;
            for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) {
                for (int k = 1; k < count; ++k) {
                    run = run && pixel[Index(i, k)] == pixel[Index(i, 0)] + k;
                }
            }
            runs[static_cast<std::size_t>(b)] = run ? 1 : 0;
        }
        return true;
    }
};

QV_INLINE Double4 Load4(const double* from) {
    Double4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

QV_INLINE Double4 Widen4(const BYTE* from) {
    Byte4 b;
    std::memcpy(&b, from, sizeof b);
    return __builtin_convertvector(b, Double4);
}

// ClampRound on four values at once.
QV_INLINE Int4 ClampRound4(Double4 sum) {
    const Double4 zero = {0.0, 0.0, 0.0, 0.0};
    const Double4 top = {255.0, 255.0, 255.0, 255.0};
    sum = sum < zero ? zero : sum;
    sum = sum > top ? top : sum;
    return __builtin_convertvector(sum + 0.5, Int4);
}

// One row of the horizontal pass from a row widened to doubles (zeros after
// it up to the taps' reach, and one spare value): three channels side by side
// in a vector, one vector per pixel of a block.
QV_RESAMPLE_CLONES
void HorizontalRow3(const double* in, const TapTable& columns, BYTE* out) {
    const int count = columns.count;
    for (int i0 = 0; i0 < columns.length; i0 += kBlock) {
        const int* pixel = &columns.pixel[columns.Index(i0, 0)];
        const double* weight = &columns.weight[columns.Index(i0, 0)];
        Double4 sums[kBlock] = {};
        if (columns.runs[static_cast<std::size_t>(i0 / kBlock)]) {
            const double* from[kBlock];
            for (int b = 0; b < kBlock; ++b) {
                from[b] = in + pixel[b] * 3;
            }
            for (int k = 0; k < count; ++k, weight += kBlock) {
                for (int b = 0; b < kBlock; ++b) {
                    sums[b] += Load4(from[b] + k * 3) * weight[b];
                }
            }
        } else {
            for (int k = 0; k < count; ++k, pixel += kBlock, weight += kBlock) {
                for (int b = 0; b < kBlock; ++b) {
                    sums[b] += Load4(in + pixel[b] * 3) * weight[b];
                }
            }
        }
        const int n = std::min(kBlock, columns.length - i0);
        for (int b = 0; b < n; ++b) {
            const Int4 v = ClampRound4(sums[b]);
            BYTE* o = out + (i0 + b) * 3;
            o[0] = static_cast<BYTE>(v[0]);
            o[1] = static_cast<BYTE>(v[1]);
            o[2] = static_cast<BYTE>(v[2]);
        }
    }
}

// One grey row: the four pixels of a block in the lanes of one vector.
QV_RESAMPLE_CLONES
void HorizontalRow1(const double* in, const TapTable& columns, BYTE* out) {
    const int count = columns.count;
    for (int i0 = 0; i0 < columns.length; i0 += kBlock) {
        const int* pixel = &columns.pixel[columns.Index(i0, 0)];
        const double* weight = &columns.weight[columns.Index(i0, 0)];
        Double4 sum = {};
        for (int k = 0; k < count; ++k, pixel += kBlock, weight += kBlock) {
            const Double4 values = {in[pixel[0]], in[pixel[1]], in[pixel[2]], in[pixel[3]]};
            sum += values * Load4(weight);
        }
        const Int4 v = ClampRound4(sum);
        const int n = std::min(kBlock, columns.length - i0);
        for (int b = 0; b < n; ++b) {
            out[i0 + b] = static_cast<BYTE>(v[b]);
        }
    }
}

QV_RESAMPLE_CLONES
void WidenRow(const BYTE* in, int values, double* out) {
    for (int v = 0; v < values; ++v) {
        out[v] = in[v];
    }
}

// One destination row of the vertical pass: each value accumulates its source
// rows in tap order, 32 values at a time.
QV_RESAMPLE_CLONES
void VerticalRow(const BYTE* const* in, const double* weight, int count, int values, BYTE* out) {
    constexpr int kLanes = 32;
    int v = 0;
    for (; v + kLanes <= values; v += kLanes) {
        Double4 sums[kLanes / 4] = {};
        for (int k = 0; k < count; ++k) {
            const BYTE* row = in[k] + v;
            const double w = weight[k];
            for (int q = 0; q < kLanes / 4; ++q) {
                sums[q] += Widen4(row + q * 4) * w;
            }
        }
        for (int q = 0; q < kLanes / 4; ++q) {
            const Int4 r = ClampRound4(sums[q]);
            for (int l = 0; l < 4; ++l) {
                out[v + q * 4 + l] = static_cast<BYTE>(r[l]);
            }
        }
    }
    for (; v < values; ++v) {
        double sum = 0.0;
        for (int k = 0; k < count; ++k) {
            sum += in[k][v] * weight[k];
        }
        out[v] = ClampRound(sum);
    }
}

// Destination rows [begin, end): each needed source row goes through the
// horizontal pass once per band into a ring of rows, so no full-height
// intermediate image is made. A row's slot is its number modulo the ring
// size, which exceeds the rows any one destination row spans.
struct Passes {
    const C_Image* source;
    int srcX, srcY, srcW, channels;
    const TapTable* columns;
    const TapTable* rows;
    int ringRows;
    C_Image* target;

    bool Band(int begin, int end) const {
        const int values = columns->length * channels;
        // The row, zeros up to the column taps' reach, and one spare value.
        const std::size_t widenedSize =
            static_cast<std::size_t>(std::max(srcW, columns->reach)) * channels + 1;
        std::unique_ptr<double[]> widened(new (std::nothrow) double[widenedSize]);
        std::unique_ptr<BYTE[]> ring(new (std::nothrow) BYTE[static_cast<std::size_t>(ringRows) * values]);
        std::unique_ptr<int[]> held(new (std::nothrow) int[static_cast<std::size_t>(ringRows)]);
        std::unique_ptr<const BYTE*[]> in(new (std::nothrow)
                                              const BYTE*[static_cast<std::size_t>(rows->count)]);
        std::unique_ptr<double[]> weight(new (std::nothrow) double[static_cast<std::size_t>(rows->count)]);
        if (!widened || !ring || !held || !in || !weight) {
            return false;
        }
        std::fill(widened.get() + static_cast<std::size_t>(srcW) * channels, widened.get() + widenedSize,
                  0.0);
        std::fill_n(held.get(), ringRows, -1);
        for (int j = begin; j < end; ++j) {
            for (int k = 0; k < rows->count; ++k) {
                const std::size_t index = rows->Index(j, k);
                const int r = rows->pixel[index];
                const int slot = r % ringRows;
                BYTE* line = ring.get() + static_cast<std::size_t>(slot) * values;
                if (held[slot] != r) {
                    WidenRow(source->GetPixelAddress(srcX, srcY + r), srcW * channels, widened.get());
                    if (channels == 3) {
                        HorizontalRow3(widened.get(), *columns, line);
                    } else {
                        HorizontalRow1(widened.get(), *columns, line);
                    }
                    held[slot] = r;
                }
                in[k] = line;
                weight[k] = rows->weight[index];
            }
            VerticalRow(in.get(), weight.get(), rows->count, values, target->GetPixelAddress(0, j));
        }
        return true;
    }
};

// Rows per band: enough multiply-adds that handing a band to a thread pays.
int MinBand(std::int64_t workPerRow) {
    constexpr std::int64_t kBandWork = 1 << 18;
    return static_cast<int>(
        std::clamp<std::int64_t>(kBandWork / std::max<std::int64_t>(workPerRow, 1), 1, 1 << 20));
}

}  // namespace

BOOL C_Image::Resample(int filter, int srcX, int srcY, int srcW, int srcH, const C_Image* source, int dstW,
                       int dstH, BOOL convertTo24) {
    Free();
    if (source == nullptr || !source->IsValid() || source == this) {
        return 0;
    }
    int sourceW, sourceH;
    source->GetSize(sourceW, sourceH);
    const bool wholeSource = srcX == 0 && srcY == 0 && srcW == sourceW && srcH == sourceH;
    if (wholeSource && dstW == sourceW && dstH == sourceH && (!convertTo24 || source->Is24Bit())) {
        return Copy(source) ? 1 : 0;
    }
    C_Image converted;
    if (convertTo24) {
        if (!source->Is24Bit()) {
            if (!converted.Copy(source) || !converted.ConvertTo24Bit()) {
                return 0;
            }
            source = &converted;
        }
        if (filter < 0 || filter > 8) {
            return 0;
        }
    } else if (!source->IsRgbOrGrey()) {
        filter = 1;
    } else if (filter < 0 || filter > 8) {
        return 0;
    }
    if (filter == 1) {
        return ResampleNearest(srcX, srcY, srcW, srcH, source, dstW, dstH, 0, 0);
    }
    KernelChoice choice;
    if (filter == 0) {
        const bool enlarging = sourceW < dstW || sourceH < dstH;
        choice = enlarging ? KernelChoice{FilterMitchell, 2.0} : KernelChoice{FilterLanczos3, 3.0};
    } else {
        choice = kKernels[filter - 2];
    }
    return ResampleFiltered(choice.kernel, choice.support, srcX, srcY, srcW, srcH, source, dstW, dstH);
}

BOOL C_Image::ResampleFrom(int filter, const C_Image* source, int dstW, int dstH) {
    if (source == nullptr || !source->IsValid()) {
        Free();
        return 0;
    }
    int width, height;
    source->GetSize(width, height);
    return Resample(filter, 0, 0, width, height, source, dstW, dstH, 0);
}

BOOL C_Image::Resize(int dstW, int dstH) {
    C_Image result;
    if (!result.ResampleFrom(0, this, dstW, dstH)) {
        return 0;
    }
    Attach(result);
    return 1;
}

BOOL C_Image::ShrinkToFit(int maxW, int maxH) {
    if (!IsValid()) {
        return 0;
    }
    int width, height;
    GetSize(width, height);
    if (!::ShrinkToFit(width, height, maxW, maxH)) {
        return 1;
    }
    return IsRgbOrGrey() ? Resize(width, height) : ResizeNearestInPlace(width, height);
}

BOOL C_Image::ResampleNearest(int srcX, int srcY, int srcW, int srcH, const C_Image* source, int dstW,
                              int dstH, int dstX, int dstY) {
    if (source == nullptr || !source->IsValid() || source == this || dstW < 1 || dstH < 1 || srcW < 1 ||
        srcH < 1 || dstX < 0 || dstY < 0) {
        return 0;
    }
    int sourceW, sourceH;
    source->GetSize(sourceW, sourceH);
    // Reading outside the source would be a wild read; refuse such rectangles.
    if (srcX < 0 || srcY < 0 || srcX + srcW > sourceW || srcY + srcH > sourceH) {
        return 0;
    }
    const int fullW = dstW + dstX, fullH = dstH + dstY;
    const bool keep = IsValid() && Is24Bit() == source->Is24Bit() && Width() == fullW && GetHeight() == fullH;
    if (keep) {
        if (!Is24Bit()) {
            SetPalette(source->GetPalette(), source->GetColorCount(), false);
        }
    } else if (!Create(fullW, fullH, source->Is24Bit(), source->GetPalette(), source->GetColorCount())) {
        return 0;
    }
    CopyDrawingColors(*source);
    const int bpp = source->Is24Bit() ? 3 : 1;
    std::int64_t ySum = 0;
    for (int y = 0; y < dstH; ++y, ySum += srcH) {
        const BYTE* in = source->GetPixelAddress(srcX, srcY + static_cast<int>(ySum / dstH));
        BYTE* out = GetPixelAddress(dstX, dstY + y);
        std::int64_t xSum = 0;
        for (int x = 0; x < dstW; ++x, xSum += srcW, out += bpp) {
            std::memcpy(out, in + static_cast<int>(xSum / dstW) * bpp, static_cast<std::size_t>(bpp));
        }
    }
    return 1;
}

BOOL C_Image::ResizeNearestInPlace(int w, int h) {
    if (!IsValid() || w < 1 || h < 1) {
        return 0;
    }
    C_Image result;
    const SIZE size{w, h};
    if (!result.CreateCompatible(*this, &size)) {
        return 0;
    }
    int oldW, oldH;
    GetSize(oldW, oldH);
    const int bpp = BytesPerPixel();
    for (int y = 0; y < h; ++y) {
        const BYTE* in = GetPixelAddress(0, static_cast<int>(static_cast<std::int64_t>(y) * oldH / h));
        BYTE* out = result.GetPixelAddress(0, y);
        for (int x = 0; x < w; ++x, out += bpp) {
            const int sx = static_cast<int>(static_cast<std::int64_t>(x) * oldW / w);
            std::memcpy(out, in + sx * bpp, static_cast<std::size_t>(bpp));
        }
    }
    Attach(result);
    return 1;
}

BOOL C_Image::ResampleFiltered(double (*kernel)(double), double support, int srcX, int srcY, int srcW,
                               int srcH, const C_Image* source, int dstW, int dstH) {
    Free();
    if (source == nullptr || !source->IsValid() || source == this || !source->IsRgbOrGrey() ||
        kernel == nullptr) {
        return 0;
    }
    int sourceW, sourceH;
    source->GetSize(sourceW, sourceH);
    srcX = std::clamp(srcX, 0, sourceW - 1);
    srcY = std::clamp(srcY, 0, sourceH - 1);
    srcW = std::clamp(srcW, 1, sourceW - srcX);
    srcH = std::clamp(srcH, 1, sourceH - srcY);
    dstW = std::max(dstW, 1);
    dstH = std::max(dstH, 1);

    const bool is24 = source->Is24Bit();
    C_ResampleContributions columns, rows;
    if (!columns.Build(kernel, support, AxisScale(srcW, dstW), srcW, dstW) ||
        !rows.Build(kernel, support, AxisScale(srcH, dstH), srcH, dstH)) {
        return 0;
    }
    TapTable columnTaps, rowTaps;
    if (!columnTaps.Build(columns, true) || !rowTaps.Build(rows, false)) {
        return 0;
    }
    const bool created = is24 ? Create(dstW, dstH, true, nullptr, 0) : CreateGrey(dstW, dstH);
    if (!created) {
        return 0;
    }
    const int channels = is24 ? 3 : 1;
    const Passes passes{source, srcX, srcY, srcW, channels, &columnTaps, &rowTaps, rowTaps.Span(), this};
    const std::int64_t rowWork =
        static_cast<std::int64_t>(dstW) * channels * (columnTaps.count + rowTaps.count);
    std::atomic<bool> failed{false};
    ParallelRows(dstH, MinBand(rowWork), [&](int begin, int end) {
        if (!passes.Band(begin, end)) {
            failed = true;
        }
    });
    if (failed) {
        Free();
        return 0;
    }
    return 1;
}

BOOL C_Image::CopyWithinSizeLimits(const C_Image* source, const RECT& limits) {
    if (source == nullptr || !source->IsValid() || source == this) {
        return 0;
    }
    int width, height;
    source->GetSize(width, height);
    if (width >= limits.left && width <= limits.right && height >= limits.top && height <= limits.bottom) {
        return Copy(source) ? 1 : 0;
    }
    ::ShrinkToFit(width, height, limits.right, limits.bottom);
    ClampLong(width, limits.left, limits.right);
    ClampLong(height, limits.top, limits.bottom);
    C_Image scaled;
    if (!scaled.ResampleFrom(0, source, width, height)) {
        return 0;
    }
    scaled.CopyDrawingColors(*source);
    Attach(scaled);
    return 1;
}
