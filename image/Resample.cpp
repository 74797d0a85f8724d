// C_Image's resampler: nearest neighbour and the separable two-pass filter.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Sizes.h"
#include "image/FilterKernels.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "image/ResampleContributions.h"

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

// Runs the horizontal pass for a fixed channel count.
template <int kChannels>
void HorizontalPass(const C_Image& source, int srcX, int srcY, int srcH,
                    const C_ResampleContributions& columns, PixelBuffer& buffer) {
    const int dstW = columns.GetLength();
    for (int y = 0; y < srcH; ++y) {
        const BYTE* row = source.GetPixelAddress(srcX, srcY + y);
        BYTE* out = buffer.GetPixelAddress(0, y);
        for (int i = 0; i < dstW; ++i, out += kChannels) {
            const ResampleContributionList& list = columns[i];
            double sums[kChannels] = {};
            for (int k = 0; k < list.count; ++k) {
                const BYTE* pixel = row + list.entries[k].pixel * kChannels;
                const double weight = list.entries[k].weight;
                for (int c = 0; c < kChannels; ++c) {
                    sums[c] += pixel[c] * weight;
                }
            }
            for (int c = 0; c < kChannels; ++c) {
                out[c] = ClampRound(sums[c]);
            }
        }
    }
}

// Runs the vertical pass. Each destination row accumulates its source rows in
// list order, so every value's sum is taken in the same order as a per-value loop.
template <int kChannels>
void VerticalPass(const PixelBuffer& buffer, const C_ResampleContributions& rows, C_Image& target,
                  std::vector<double>& sums) {
    const int dstH = rows.GetLength();
    const int rowValues = buffer.GetWidth() * kChannels;
    sums.assign(static_cast<std::size_t>(rowValues), 0.0);
    for (int j = 0; j < dstH; ++j) {
        const ResampleContributionList& list = rows[j];
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int k = 0; k < list.count; ++k) {
            const BYTE* in = buffer.GetPixelAddress(0, list.entries[k].pixel);
            const double weight = list.entries[k].weight;
            for (int v = 0; v < rowValues; ++v) {
                sums[v] += in[v] * weight;
            }
        }
        BYTE* out = target.GetPixelAddress(0, j);
        for (int v = 0; v < rowValues; ++v) {
            out[v] = ClampRound(sums[v]);
        }
    }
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
    PixelBuffer buffer;
    if (!buffer.Create(dstW, srcH, is24) || !buffer.IsValid()) {
        return 0;
    }
    C_ResampleContributions columns, rows;
    if (!columns.Build(kernel, support, AxisScale(srcW, dstW), srcW, dstW) ||
        !rows.Build(kernel, support, AxisScale(srcH, dstH), srcH, dstH)) {
        return 0;
    }
    const bool created = is24 ? Create(dstW, dstH, true, nullptr, 0) : CreateGrey(dstW, dstH);
    if (!created) {
        return 0;
    }
    std::vector<double> sums;
    if (is24) {
        HorizontalPass<3>(*source, srcX, srcY, srcH, columns, buffer);
        VerticalPass<3>(buffer, rows, *this, sums);
    } else {
        HorizontalPass<1>(*source, srcX, srcY, srcH, columns, buffer);
        VerticalPass<1>(buffer, rows, *this, sums);
    }
    return 1;
}
