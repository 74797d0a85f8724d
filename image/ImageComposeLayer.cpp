// Drawing one layer over the composite below it: opacity, layer mask,
// destination alpha, blend modes, channel maps and subsampling.
//
// Each row is done in passes so the common case stays a straight byte loop:
// the weights of the row's pixels, then the layer values (after channel maps and
// blend mode) when they differ from the layer's bytes, then the mix.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PaintModes.h"
#include "image/PixelBlend.h"
#include "platform/ParallelRows.h"

// The row kernels are also built for AVX2, picked at load time where the
// processor has it: wider vectors, and byte shuffles for spreading the weights.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define QV_VECTOR_CLONES
#endif

namespace {

// Pointers to the first pixel of each image and the strides between the pixels
// and rows that are drawn.
struct LayerWalk {
    int width = 0;
    int height = 0;
    const BYTE* layer = nullptr;
    std::ptrdiff_t layerRow = 0;
    int layerPixel = 0;
    const BYTE* mask = nullptr;
    std::ptrdiff_t maskRow = 0;
    int maskPixel = 0;
    BYTE* destination = nullptr;
    std::ptrdiff_t destinationRow = 0;
    int destinationPixel = 0;
    BYTE* alpha = nullptr;
    std::ptrdiff_t alphaRow = 0;
    int alphaPixel = 0;
};

// True when count x rows pixels from (x, y), every stride-th one, lie inside the image.
bool Covers(const C_Image& image, int x, int y, int count, int rows, int stride) {
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    return x >= 0 && y >= 0 &&
           static_cast<std::int64_t>(x) + static_cast<std::int64_t>(count - 1) * stride < width &&
           static_cast<std::int64_t>(y) + static_cast<std::int64_t>(rows - 1) * stride < height;
}

// Callers promise an area inside every image; one that is not draws nothing
// rather than writing outside a block.
bool SetUpWalk(const C_Image& layer, C_Image& destination, C_Image* alpha, const C_Image* mask, int step,
               const RECT& area, POINT position, bool reduced, LayerWalk& walk) {
    if (!layer.IsValid() || !destination.IsValid() || step < 1) {
        return false;
    }
    walk.width = (area.right - area.left) / step;
    walk.height = (area.bottom - area.top) / step;
    if (walk.width <= 0 || walk.height <= 0) {
        return false;
    }
    const int destinationX = reduced ? area.left / step : area.left;
    const int destinationY = reduced ? area.top / step : area.top;
    const int destinationStride = reduced ? 1 : step;
    if (!Covers(layer, position.x, position.y, walk.width, walk.height, step) ||
        !Covers(destination, destinationX, destinationY, walk.width, walk.height, destinationStride)) {
        return false;
    }
    const int layerBytes = layer.Is24Bit() ? 3 : 1;
    walk.layer = layer.GetPixelAddress(position.x, position.y);
    walk.layerRow = static_cast<std::ptrdiff_t>(layer.GetRowBytes()) * step;
    walk.layerPixel = layerBytes * step;
    const int destinationBytes = destination.Is24Bit() ? 3 : 1;
    walk.destination = destination.GetPixelAddress(destinationX, destinationY);
    walk.destinationRow = static_cast<std::ptrdiff_t>(destination.GetRowBytes()) * destinationStride;
    walk.destinationPixel = destinationBytes * destinationStride;
    if (mask != nullptr) {
        if (!mask->IsValid() || mask->Is24Bit() ||
            !Covers(*mask, position.x, position.y, walk.width, walk.height, step)) {
            return false;
        }
        walk.mask = mask->GetPixelAddress(position.x, position.y);
        walk.maskRow = static_cast<std::ptrdiff_t>(mask->GetRowBytes()) * step;
        walk.maskPixel = step;
    }
    if (alpha != nullptr) {
        if (!alpha->IsValid() || alpha->Is24Bit() ||
            !Covers(*alpha, destinationX, destinationY, walk.width, walk.height, destinationStride)) {
            return false;
        }
        walk.alpha = alpha->GetPixelAddress(destinationX, destinationY);
        walk.alphaRow = static_cast<std::ptrdiff_t>(alpha->GetRowBytes()) * destinationStride;
        walk.alphaPixel = destinationStride;
    }
    return true;
}

// floor(x / n) for 0 <= x <= 255 n and 1 <= n <= 510, by multiplication.
class Divider {
public:
    Divider() {
        for (std::uint64_t n = 1; n < kCount; ++n) {
            m_reciprocal[n] = static_cast<std::uint32_t>(((std::uint64_t{1} << 32) + n - 1) / n);
        }
    }
    unsigned Divide(unsigned x, unsigned n) const {
        return static_cast<unsigned>((static_cast<std::uint64_t>(x) * m_reciprocal[n]) >> 32);
    }

private:
    static constexpr std::uint64_t kCount = 511;
    std::uint32_t m_reciprocal[kCount] = {};
};

const Divider& GetDivider() {
    static const Divider divider;
    return divider;
}

// Rows are short streams that run downwards in memory, so the hardware
// prefetcher starts late on each one: ask for the same stretch of the next row
// while this one is mixed, a little at a time.
void Prefetch(const BYTE* start, int bytes) {
    for (int i = 0; i < bytes; i += 64) {
        __builtin_prefetch(start + i);
    }
}

void PrefetchForWriting(BYTE* start, int bytes) {
    for (int i = 0; i < bytes; i += 64) {
        __builtin_prefetch(start + i, 1);
    }
}

// Park-Miller minimal standard, one sequence per call. Skip jumps ahead, so a
// band of rows draws the numbers the rows above it would have left it.
class DissolveGenerator {
public:
    void Skip(std::uint64_t count) {
        constexpr std::uint64_t kModulus = 2147483647;
        std::uint64_t factor = 16807;
        std::uint64_t state = static_cast<std::uint64_t>(m_state);
        for (; count > 0; count >>= 1) {
            if (count & 1) {
                state = state * factor % kModulus;
            }
            factor = factor * factor % kModulus;
        }
        m_state = static_cast<std::int32_t>(state);
    }
    int Next() {
        std::int32_t next = 16807 * (m_state % 127773) - 2836 * (m_state / 127773);
        if (next < 0) {
            next += 2147483647;
        }
        m_state = next;
        return next;
    }

private:
    std::int32_t m_state = 1;
};

// Blend tables that hold a formula of their two bytes, computed for a row
// instead of looked up, byte for byte the same: out[i] = table[d[i]][l[i]].
using BlendFormula = void (*)(BYTE* __restrict, const BYTE* __restrict, const BYTE* __restrict, int);

QV_VECTOR_CLONES void MultiplyRow(BYTE* __restrict out, const BYTE* __restrict d, const BYTE* __restrict l,
                                  int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint16_t x = static_cast<std::uint16_t>(d[i] * l[i] + 128);
        out[i] = static_cast<BYTE>(x / 255);
    }
}

QV_VECTOR_CLONES void ScreenRow(BYTE* __restrict out, const BYTE* __restrict d, const BYTE* __restrict l,
                                int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint16_t x = static_cast<std::uint16_t>((255 - d[i]) * (255 - l[i]) + 128);
        out[i] = static_cast<BYTE>(255 - x / 255);
    }
}

QV_VECTOR_CLONES void DarkenRow(BYTE* __restrict out, const BYTE* __restrict d, const BYTE* __restrict l,
                                int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = std::min(d[i], l[i]);
    }
}

QV_VECTOR_CLONES void LightenRow(BYTE* __restrict out, const BYTE* __restrict d, const BYTE* __restrict l,
                                 int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = std::max(d[i], l[i]);
    }
}

QV_VECTOR_CLONES void DifferenceRow(BYTE* __restrict out, const BYTE* __restrict d, const BYTE* __restrict l,
                                    int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<BYTE>(d[i] > l[i] ? d[i] - l[i] : l[i] - d[i]);
    }
}

// The formula when every entry of the table is what it gives, else null (a
// table not built yet, say, keeps the lookup).
bool TableHolds(const BYTE* table, BlendFormula formula) {
    BYTE d[256];
    BYTE l[256];
    BYTE out[256];
    for (int j = 0; j < 256; ++j) {
        l[j] = static_cast<BYTE>(j);
    }
    for (int i = 0; i < 256; ++i) {
        std::fill(d, d + 256, static_cast<BYTE>(i));
        formula(out, d, l, 256);
        if (std::memcmp(out, table + i * 256, 256) != 0) {
            return false;
        }
    }
    return true;
}

BlendFormula FormulaOf(const BYTE* table) {
    if (table == nullptr) {
        return nullptr;
    }
    struct Known {
        const BYTE* table;
        BlendFormula formula;
    };
    static const Known known[] = {{GetMultiplyTable(), MultiplyRow},
                                  {GetScreenTable(), ScreenRow},
                                  {GetDarkenTable(), DarkenRow},
                                  {GetLightenTable(), LightenRow},
                                  {GetDifferenceTable(), DifferenceRow}};
    for (const Known& k : known) {
        if (k.table == table) {
            // The tables never change once built, so one good check holds for good.
            static std::atomic<bool> checked[std::size(known)];
            std::atomic<bool>& good = checked[&k - known];
            if (good.load(std::memory_order_acquire)) {
                return k.formula;
            }
            if (TableHolds(table, k.formula)) {
                good.store(true, std::memory_order_release);
                return k.formula;
            }
            return nullptr;
        }
    }
    return nullptr;
}

struct CompositeOptions {
    int opacity = 255;
    bool shaped = false;
    bool dissolve = false;
    const BYTE* modeTable = nullptr;
    const BYTE* channelMaps = nullptr;
    // Alpha rises to the weight, or to screen[alpha][weight] for blend modes.
    bool screenAlpha = false;
    // Computes modeTable's entries for a row, where it can.
    BlendFormula formula = nullptr;
};

// (l t + d (255 - t)) / 255 byte by byte, weights given per byte. All in 16
// bits (the sum is at most 65025), a straight byte loop the compiler
// vectorizes, dividing by a multiply-high.
QV_VECTOR_CLONES void MixBytes(BYTE* __restrict destination, const BYTE* __restrict layer,
                               const BYTE* __restrict weights, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint16_t t = weights[i];
        const std::uint16_t x = static_cast<std::uint16_t>(layer[i] * t + destination[i] * (255 - t));
        destination[i] = static_cast<BYTE>(x / 255);
    }
}

// (opacity m + 128) / 255 for each mask byte: the multiply table's entry,
// computed so that it vectorizes.
QV_VECTOR_CLONES void MaskWeights(BYTE* __restrict weights, const BYTE* __restrict mask, int opacity,
                                  int count) {
    const std::uint16_t o = static_cast<std::uint16_t>(opacity);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t x = static_cast<std::uint16_t>(mask[i] * o + 128);
        weights[i] = static_cast<BYTE>(x / 255);
    }
}

// Each weight three times, one per channel.
QV_VECTOR_CLONES void SpreadWeights(BYTE* __restrict spread, const BYTE* __restrict weights, int count) {
    for (int k = 0; k < count; ++k) {
        spread[3 * k] = weights[k];
        spread[3 * k + 1] = weights[k];
        spread[3 * k + 2] = weights[k];
    }
}

// The common case: full-resolution rows, opacity with or without a layer mask,
// no alpha, shaping, channel maps or blend mode. Rows are done in chunks so the
// weights stay in the first-level cache and the prefetches are spread out.
void CompositePackedRows(const LayerWalk& walk, int opacity, int begin, int end) {
    constexpr int kChunk = 256;
    BYTE weights[kChunk];
    BYTE spread[3 * kChunk];
    if (walk.mask == nullptr) {
        std::fill(spread, spread + 3 * kChunk, static_cast<BYTE>(opacity));
    }
    for (int r = begin; r < end; ++r) {
        const BYTE* layer = walk.layer - r * walk.layerRow;
        const BYTE* mask = walk.mask != nullptr ? walk.mask - r * walk.maskRow : nullptr;
        BYTE* destination = walk.destination - r * walk.destinationRow;
        // Not into the next band: another thread writes it.
        const bool more = r + 1 < end;
        for (int x = 0; x < walk.width; x += kChunk) {
            const int count = std::min(kChunk, walk.width - x);
            if (more) {
                Prefetch(layer - walk.layerRow + 3 * x, 3 * count);
                PrefetchForWriting(destination - walk.destinationRow + 3 * x, 3 * count);
                if (mask != nullptr) {
                    Prefetch(mask - walk.maskRow + x, count);
                }
            }
            if (mask != nullptr) {
                MaskWeights(weights, mask + x, opacity, count);
                SpreadWeights(spread, weights, count);
            }
            MixBytes(destination + 3 * x, layer + 3 * x, spread, 3 * count);
        }
    }
}

void CompositeRowRange(const LayerWalk& walk, const CompositeOptions& options, int begin, int end) {
    if (walk.alpha == nullptr && walk.layerPixel == 3 && walk.destinationPixel == 3 && !options.shaped &&
        !options.dissolve && options.modeTable == nullptr && options.channelMaps == nullptr) {
        CompositePackedRows(walk, options.opacity, begin, end);
        return;
    }
    const BYTE* multiply = GetMultiplyTable();
    const BYTE* shaping = GetShapingCurve();
    const BYTE* screen = GetScreenTable();
    const Divider& divider = GetDivider();
    const int opacity = options.opacity;
    DissolveGenerator generator;
    if (options.dissolve) {
        generator.Skip(static_cast<std::uint64_t>(begin) * static_cast<std::uint64_t>(walk.width));
    }
    const BlendFormula formula = options.formula;

    std::vector<BYTE> weights(walk.width);
    std::vector<BYTE> spread(static_cast<std::size_t>(walk.width) * 3);
    const bool ownLayerValues =
        walk.layerPixel != 3 || options.channelMaps != nullptr || options.modeTable != nullptr;
    std::vector<BYTE> layerValues(ownLayerValues ? static_cast<std::size_t>(walk.width) * 3 : 0);
    const BYTE* opacityRow = multiply + opacity * 256;

    for (int r = begin; r < end; ++r) {
        const BYTE* layer = walk.layer - r * walk.layerRow;
        const BYTE* mask = walk.mask != nullptr ? walk.mask - r * walk.maskRow : nullptr;
        BYTE* destination = walk.destination - r * walk.destinationRow;
        BYTE* alpha = walk.alpha != nullptr ? walk.alpha - r * walk.alphaRow : nullptr;

        // Weights.
        if (mask != nullptr && walk.maskPixel == 1) {
            MaskWeights(weights.data(), mask, opacity, walk.width);
        } else if (mask != nullptr) {
            for (int k = 0; k < walk.width; ++k) {
                weights[k] = opacityRow[mask[k * walk.maskPixel]];
            }
        } else {
            std::fill(weights.begin(), weights.end(), static_cast<BYTE>(opacity));
        }
        if (options.shaped) {
            for (int k = 0; k < walk.width; ++k) {
                weights[k] = static_cast<BYTE>(shaping[weights[k] * 255 / opacity] * opacity / 255);
            }
        }
        if (options.dissolve) {
            for (int k = 0; k < walk.width; ++k) {
                if (generator.Next() % 256 > opacity) {
                    weights[k] = 0;
                }
            }
        }

        // Layer values.
        const BYTE* values = layer;
        if (ownLayerValues) {
            BYTE* out = layerValues.data();
            if (walk.layerPixel != 3) {
                for (int k = 0; k < walk.width; ++k) {
                    const BYTE* l = layer + k * walk.layerPixel;
                    out[3 * k] = l[0];
                    out[3 * k + 1] = l[1];
                    out[3 * k + 2] = l[2];
                }
                values = out;
            }
            if (options.channelMaps != nullptr) {
                const BYTE* maps = options.channelMaps;
                for (int k = 0; k < walk.width; ++k) {
                    out[3 * k] = maps[values[3 * k]];
                    out[3 * k + 1] = maps[256 + values[3 * k + 1]];
                    out[3 * k + 2] = maps[512 + values[3 * k + 2]];
                }
                values = out;
            }
            if (options.modeTable != nullptr) {
                const BYTE* table = options.modeTable;
                if (walk.destinationPixel == 3 && formula != nullptr) {
                    formula(out, destination, values, 3 * walk.width);
                } else if (walk.destinationPixel == 3) {
                    for (int i = 0; i < 3 * walk.width; ++i) {
                        out[i] = table[destination[i] * 256 + values[i]];
                    }
                } else {
                    for (int k = 0; k < walk.width; ++k) {
                        const BYTE* d = destination + k * walk.destinationPixel;
                        for (int c = 0; c < 3; ++c) {
                            out[3 * k + c] = table[d[c] * 256 + values[3 * k + c]];
                        }
                    }
                }
                values = out;
            }
        }

        // Mix.
        if (alpha == nullptr && walk.destinationPixel == 3) {
            SpreadWeights(spread.data(), weights.data(), walk.width);
            MixBytes(destination, values, spread.data(), walk.width * 3);
            continue;
        }
        for (int k = 0; k < walk.width; ++k) {
            const unsigned t = weights[k];
            const unsigned u = alpha != nullptr ? alpha[k * walk.alphaPixel] : 255;
            const unsigned c = u > t ? u - t : 0;
            const unsigned n = t + c;
            BYTE* d = destination + k * walk.destinationPixel;
            const BYTE* l = values + 3 * k;
            if (n > 0) {
                for (int ch = 0; ch < 3; ++ch) {
                    d[ch] = static_cast<BYTE>(divider.Divide(l[ch] * t + d[ch] * c, n));
                }
            }
            if (alpha != nullptr && t > u) {
                alpha[k * walk.alphaPixel] = options.screenAlpha ? screen[u * 256 + t] : static_cast<BYTE>(t);
            }
        }
    }
}

// Rows per band: enough pixels that a band outweighs handing it to a thread.
// An image that is read and also written may be read by one band where
// another writes it, so then the rows run in one band, in order.
int MinimumBand(int width, const void* layer, const void* mask, const void* destination, const void* alpha) {
    if (layer == destination || layer == alpha ||
        (mask != nullptr && (mask == destination || mask == alpha))) {
        return std::numeric_limits<int>::max();
    }
    constexpr int kPixels = 16384;
    return std::max(1, kPixels / std::max(width, 1));
}

// Bands never share a destination or alpha row, and each keeps its own scratch,
// so any split gives the bytes of one pass from top to bottom.
void CompositeRows(const LayerWalk& walk, CompositeOptions options, int minBand) {
    options.formula = FormulaOf(options.modeTable);
    ParallelRows(walk.height, minBand,
                 [&](int begin, int end) { CompositeRowRange(walk, options, begin, end); });
}

}  // namespace

namespace {

// The entry of both 24-bit layer operations: nothing for an opacity of 0 or
// less, other depths or an area outside the images.
void CompositeChecked(const C_Image& layer, C_Image& destination, C_Image* destinationAlpha,
                      const C_Image* layerMask, int step, const RECT& area, POINT layerPosition,
                      bool reducedDestination, int opacity, CompositeOptions options) {
    LayerWalk walk;
    if (!layer.IsValid() || !destination.IsValid() || opacity <= 0 || !layer.Is24Bit() ||
        !destination.Is24Bit() ||
        !SetUpWalk(layer, destination, destinationAlpha, layerMask, step, area, layerPosition,
                   reducedDestination, walk)) {
        return;
    }
    options.opacity = std::min(opacity, 255);
    CompositeRows(walk, options, MinimumBand(walk.width, &layer, layerMask, &destination, destinationAlpha));
}

}  // namespace

void C_Image::CompositeLayer(C_Image& destination, C_Image* destinationAlpha, const C_Image* layerMask,
                             int step, const RECT& area, POINT layerPosition, bool reducedDestination,
                             int opacity, bool shaped, const BYTE* channelMaps) const {
    CompositeOptions options;
    options.shaped = shaped;
    options.channelMaps = channelMaps;
    CompositeChecked(*this, destination, destinationAlpha, layerMask, step, area, layerPosition,
                     reducedDestination, opacity, options);
}

void C_Image::CompositeLayerBlend(C_Image& destination, C_Image* destinationAlpha, const C_Image* layerMask,
                                  int step, const RECT& area, POINT layerPosition, bool reducedDestination,
                                  int opacity, int blendMode, bool shaped, const BYTE* channelMaps) const {
    CompositeOptions options;
    options.shaped = shaped;
    options.channelMaps = channelMaps;
    // Dissolve has no table; unknown modes become 0, normal.
    options.modeTable = GetLayerBlendTable(blendMode);
    options.dissolve = blendMode == kPaintModeDissolve;
    options.screenAlpha = true;
    CompositeChecked(*this, destination, destinationAlpha, layerMask, step, area, layerPosition,
                     reducedDestination, opacity, options);
}

void C_Image::CompositeLayerAny(C_Image& destination, C_Image* destinationAlpha, const C_Image* layerMask,
                                int step, const RECT& area, POINT layerPosition,
                                bool reducedDestination) const {
    LayerWalk walk;
    if (!IsValid() || !destination.IsValid() || (Is24Bit() && !destination.Is24Bit()) ||
        !SetUpWalk(*this, destination, destinationAlpha, layerMask, step, area, layerPosition,
                   reducedDestination, walk)) {
        return;
    }
    const Divider& divider = GetDivider();
    // The bytes one pixel contributes: its own, or its colour table entry when
    // an 8-bit layer is drawn onto a 24-bit destination.
    const bool throughTable = !Is24Bit() && destination.Is24Bit();
    const int channels = destination.Is24Bit() ? 3 : 1;
    const RGBQUAD* table = GetPalette();
    const bool packedRows = step == 1 && !throughTable && walk.destinationPixel == channels;

    // Rows are independent: each band reads its own rows and writes its own.
    const int minBand = MinimumBand(walk.width, this, layerMask, &destination, destinationAlpha);
    ParallelRows(walk.height, minBand, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const BYTE* layer = walk.layer - r * walk.layerRow;
            const BYTE* mask = walk.mask != nullptr ? walk.mask - r * walk.maskRow : nullptr;
            BYTE* destination = walk.destination - r * walk.destinationRow;
            BYTE* alpha = walk.alpha != nullptr ? walk.alpha - r * walk.alphaRow : nullptr;

            if (mask == nullptr && packedRows) {
                std::memcpy(destination, layer, static_cast<std::size_t>(walk.width) * channels);
                continue;
            }
            for (int k = 0; k < walk.width; ++k) {
                BYTE value[3];
                const BYTE* l = layer + k * walk.layerPixel;
                if (throughTable) {
                    const RGBQUAD& entry = table[*l];
                    value[0] = entry.rgbBlue;
                    value[1] = entry.rgbGreen;
                    value[2] = entry.rgbRed;
                } else {
                    std::memcpy(value, l, channels);
                }
                BYTE* d = destination + k * walk.destinationPixel;
                if (mask == nullptr) {
                    std::memcpy(d, value, channels);
                } else if (alpha == nullptr) {
                    const int m = mask[k * walk.maskPixel];
                    for (int c = 0; c < channels; ++c) {
                        d[c] = BlendChannel(d[c], value[c], m);
                    }
                } else {
                    // Also for 8-bit layers, which a destination alpha must not stop from being drawn.
                    const unsigned t = mask[k * walk.maskPixel];
                    BYTE& a = alpha[k * walk.alphaPixel];
                    const unsigned u = a;
                    const unsigned c = u > t ? u - t : 0;
                    const unsigned n = t + c;
                    if (n > 0) {
                        for (int ch = 0; ch < channels; ++ch) {
                            d[ch] = static_cast<BYTE>(divider.Divide(value[ch] * t + d[ch] * c, n));
                        }
                    }
                    if (u < t) {
                        a = static_cast<BYTE>(t);
                    }
                }
            }
        }
    });
}
