// Whole-image colour operations: channel maps, grey and negative, HSV and
// YCbCr shifts, the adjustment kinds, palette swaps and blending with a colour.
// 24-bit images work pixel by pixel and grey images byte by byte, both through
// an optional mask of the same size; palette images work on their colour table.
#include <algorithm>
#include <cstring>

#include "common/ColorModels.h"
#include "common/Numbers.h"
#include "common/ToneTables.h"
#include "image/BlendTables.h"
#include "image/ColorRange.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "platform/ParallelRows.h"

namespace {

// A usable mask: valid, 8-bit and of the image's size. Anything else is refused
// rather than read out of bounds.
bool MaskFits(const C_Image& image, const C_Image* mask) {
    if (mask == nullptr) {
        return true;
    }
    if (!mask->IsValid() || mask->Is24Bit()) {
        return false;
    }
    int w, h, mw, mh;
    image.GetSize(w, h);
    mask->GetSize(mw, mh);
    return w == mw && h == mh;
}

// Rows of about this many pixels make one band of the row-band pool.
constexpr int kBandPixels = 1 << 16;

// One row of 24-bit pixels from `from` through the three tables into `to`
// under the mask rule of MapPixels24 (no mask: every pixel takes its result).
// `to` may be `from`: each pixel is read whole before it is written.
void MapChannelRow(BYTE* to, const BYTE* from, const BYTE* m, int width, const BYTE* blueMap,
                   const BYTE* greenMap, const BYTE* redMap) {
    if (m == nullptr) {
        int x = 0;
        // Four pixels a step: twelve loads, then twelve stores.
        for (; x + 4 <= width; x += 4, from += 12, to += 12) {
            BYTE mapped[12];
            for (int i = 0; i < 12; i += 3) {
                mapped[i] = blueMap[from[i]];
                mapped[i + 1] = greenMap[from[i + 1]];
                mapped[i + 2] = redMap[from[i + 2]];
            }
            std::memcpy(to, mapped, 12);
        }
        for (; x < width; ++x, from += 3, to += 3) {
            const BYTE mapped[3] = {blueMap[from[0]], greenMap[from[1]], redMap[from[2]]};
            std::memcpy(to, mapped, 3);
        }
        return;
    }
    for (int x = 0; x < width; ++x, from += 3, to += 3) {
        const int weight = m[x];
        if (weight == 0) {
            if (to != from)
                std::memcpy(to, from, 3);
            continue;
        }
        const BYTE mapped[3] = {blueMap[from[0]], greenMap[from[1]], redMap[from[2]]};
        if (weight == 255) {
            std::memcpy(to, mapped, 3);
        } else {
            BlendPixelBgr(to, from, mapped, weight);
        }
    }
}

// The same for one row of grey bytes through one table.
void MapGreyRow(BYTE* to, const BYTE* from, const BYTE* m, int width, const BYTE* map) {
    if (m == nullptr) {
        for (int x = 0; x < width; ++x)
            to[x] = map[from[x]];
        return;
    }
    for (int x = 0; x < width; ++x) {
        const int weight = m[x];
        const BYTE mapped = map[from[x]];
        to[x] = weight == 0 ? from[x] : weight == 255 ? mapped : BlendChannel(from[x], mapped, weight);
    }
}

// Maps the rows of `from` into those of `to` (the same image for an in-place
// map; both 24-bit or both grey, of one size, the mask fitting), in bands on
// the row-band pool. With copyPadding the bytes after each row's pixels are
// copied too, so that `to` ends as a whole copy of `from` would.
void MapChannelRows(C_Image& to, const C_Image& from, const C_Image* mask, const BYTE* redMap,
                    const BYTE* greenMap, const BYTE* blueMap, bool copyPadding) {
    const bool colour = from.Is24Bit();
    int width, height;
    from.GetSize(width, height);
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * (colour ? 3 : 1);
    const std::size_t padding = static_cast<std::size_t>(from.GetRowBytes()) - pixelBytes;
    ParallelRows(height, std::max(1, kBandPixels / std::max(width, 1)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            BYTE* p = to.GetPixelAddress(0, y);
            const BYTE* s = from.GetPixelAddress(0, y);
            const BYTE* m = mask != nullptr ? mask->GetPixelAddress(0, y) : nullptr;
            if (colour)
                MapChannelRow(p, s, m, width, blueMap, greenMap, redMap);
            else
                MapGreyRow(p, s, m, width, redMap);
            if (copyPadding && padding > 0)
                std::memcpy(p + pixelBytes, s + pixelBytes, padding);
        }
    });
}

// Calls f(in, out) for each pixel (3 bytes blue, green, red) and writes the
// result under the mask rule: weight 0 keeps the pixel, 255 takes the result,
// others blend the two by the weight.
template <class F>
void MapPixels24(C_Image& image, const C_Image* mask, F&& f) {
    int width, height;
    image.GetSize(width, height);
    for (int y = 0; y < height; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        const BYTE* m = mask != nullptr ? mask->GetPixelAddress(0, y) : nullptr;
        for (int x = 0; x < width; ++x, p += 3) {
            const int weight = m != nullptr ? m[x] : 255;
            if (weight == 0) {
                continue;
            }
            BYTE mapped[3];
            f(p, mapped);
            if (weight == 255) {
                std::memcpy(p, mapped, 3);
            } else {
                BlendPixelBgr(p, p, mapped, weight);
            }
        }
    }
}

// The same for one byte per pixel.
template <class F>
void MapBytes(C_Image& image, const C_Image* mask, F&& f) {
    int width, height;
    image.GetSize(width, height);
    for (int y = 0; y < height; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        const BYTE* m = mask != nullptr ? mask->GetPixelAddress(0, y) : nullptr;
        for (int x = 0; x < width; ++x) {
            const int weight = m != nullptr ? m[x] : 255;
            if (weight == 0) {
                continue;
            }
            const BYTE mapped = f(p[x]);
            p[x] = weight == 255 ? mapped : BlendChannel(p[x], mapped, weight);
        }
    }
}

DWORD PackPixel(BYTE blue, BYTE green, BYTE red) {
    return DWORD(blue) | DWORD(green) << 8 | DWORD(red) << 16;
}

struct KindRange {
    int minimum[3];
    int maximum[3];
};

constexpr KindRange kKindRanges[kAdjustKindCount] = {
    {{0, 0, 0}, {0, 0, 0}},                 // negative
    {{0, 0, 0}, {0, 0, 0}},                 // grey
    {{-255, -255, -255}, {255, 255, 255}},  // offsets
    {{-99, -99, -99}, {300, 300, 300}},     // gamma per channel
    {{-64, 0, 0}, {64, 0, 0}},              // contrast
    {{-99, 0, 0}, {300, 0, 0}},             // gamma
    {{-359, -255, -255}, {359, 255, 255}},  // hue, saturation, value
    {{-255, -255, -255}, {255, 255, 255}},  // Y, Cb, Cr
    {{0, 0, 0}, {200, 0, 0}},               // log curve
    {{0, 0, 0}, {99, 0, 0}},                // power curve
    {{0, 0, 0}, {5, 0, 0}},                 // exp curve
};

double GammaOf(int parameter) {
    return (parameter + 100) / 100.0;
}

}  // namespace

void GetChannelDefaults(int kind, int* minimum, int* maximum, int* current) {
    for (int i = 0; i < 3; ++i) {
        const bool known = kind >= 0 && kind < kAdjustKindCount;
        minimum[i] = known ? kKindRanges[kind].minimum[i] : 0;
        maximum[i] = known ? kKindRanges[kind].maximum[i] : 0;
        current[i] = 0;
    }
}

bool C_Image::ApplyChannelMaps(const BYTE* redMap, const BYTE* greenMap, const BYTE* blueMap,
                               const C_Image* mask) {
    if (!IsValid()) {
        return false;
    }
    if (Is24Bit() || IsGrey()) {
        if (!MaskFits(*this, mask)) {
            return false;
        }
        // The levels and curves previews run this on whole layers.
        MapChannelRows(*this, *this, mask, redMap, greenMap, blueMap, false);
        return true;
    }
    RGBQUAD* palette = GetPalette();
    const int count = GetColorCount();
    for (int i = 0; i < count; ++i) {
        palette[i].rgbBlue = blueMap[palette[i].rgbBlue];
        palette[i].rgbGreen = greenMap[palette[i].rgbGreen];
        palette[i].rgbRed = redMap[palette[i].rgbRed];
        palette[i].rgbReserved = 0;
    }
    return true;
}

bool C_Image::MapChannelsFrom(const C_Image& source, const BYTE* redMap, const BYTE* greenMap,
                              const BYTE* blueMap, const C_Image* mask) {
    if (&source == this) {
        return ApplyChannelMaps(redMap, greenMap, blueMap, mask);
    }
    if (!IsValid() || !source.IsValid() || !IsSameSizeAndFormat(source) ||
        GetRowBytes() != source.GetRowBytes()) {
        return false;
    }
    if (!source.IsRgbOrGrey() || !MaskFits(*this, mask)) {
        // Palette images map their colour table; a refused mask leaves the copy.
        CopyBits(source);
        return source.IsRgbOrGrey() ? false : ApplyChannelMaps(redMap, greenMap, blueMap, mask);
    }
    // One pass over both blocks instead of a copy and then a map in place.
    MapChannelRows(*this, source, mask, redMap, greenMap, blueMap, true);
    CopyDrawingColors(source);
    if (!Is24Bit()) {
        SetPalette(source.GetPalette(), source.GetColorCount(), true);
    }
    return true;
}

bool C_Image::ApplyColorOperation(int kind, const int* parameters, const C_Image* mask) {
    if (!IsValid() || (!Is24Bit() && !IsGrey()) || !MaskFits(*this, mask)) {
        return false;
    }
    if (kind != kAdjustHsv && kind != kAdjustYcc) {
        return true;
    }
    const ColorShift shift{parameters[0], parameters[1], parameters[2]};
    auto adjust = [&](DWORD& pixel) {
        if (kind == kAdjustHsv) {
            AdjustPixelHsv(pixel, shift);
        } else {
            AdjustPixelYcc(pixel, shift);
        }
    };
    if (Is24Bit()) {
        MapPixels24(*this, mask, [&](const BYTE* in, BYTE* out) {
            DWORD pixel = PackPixel(in[0], in[1], in[2]);
            adjust(pixel);
            out[0] = static_cast<BYTE>(pixel);
            out[1] = static_cast<BYTE>(pixel >> 8);
            out[2] = static_cast<BYTE>(pixel >> 16);
        });
    } else {
        // Grey bytes go in as red = green = blue; the blue that comes out is kept.
        MapBytes(*this, mask, [&](BYTE v) {
            DWORD pixel = PackPixel(v, v, v);
            adjust(pixel);
            return static_cast<BYTE>(pixel);
        });
    }
    return true;
}

bool C_Image::GreyOrNegative(bool toGrey, const C_Image* mask) {
    if (!IsValid()) {
        return false;
    }
    const BYTE* divideBy3 = GetDivideBy3Table();
    if (Is24Bit()) {
        if (!MaskFits(*this, mask)) {
            return false;
        }
        if (toGrey) {
            MapPixels24(*this, mask, [&](const BYTE* in, BYTE* out) {
                out[0] = out[1] = out[2] = divideBy3[in[0] + in[1] + in[2]];
            });
        } else {
            MapPixels24(*this, mask, [&](const BYTE* in, BYTE* out) {
                out[0] = static_cast<BYTE>(255 - in[0]);
                out[1] = static_cast<BYTE>(255 - in[1]);
                out[2] = static_cast<BYTE>(255 - in[2]);
            });
        }
        return true;
    }
    if (IsGrey()) {
        if (toGrey) {
            return true;
        }
        if (!MaskFits(*this, mask)) {
            return false;
        }
        MapBytes(*this, mask, [](BYTE v) { return static_cast<BYTE>(255 - v); });
        return true;
    }
    RGBQUAD* palette = GetPalette();
    const int count = GetColorCount();
    for (int i = 0; i < count; ++i) {
        RGBQUAD& q = palette[i];
        if (toGrey) {
            q.rgbBlue = q.rgbGreen = q.rgbRed = divideBy3[q.rgbBlue + q.rgbGreen + q.rgbRed];
        } else {
            q.rgbBlue = static_cast<BYTE>(255 - q.rgbBlue);
            q.rgbGreen = static_cast<BYTE>(255 - q.rgbGreen);
            q.rgbRed = static_cast<BYTE>(255 - q.rgbRed);
        }
    }
    return true;
}

bool C_Image::MakeGrey(const C_Image* mask) {
    return GreyOrNegative(true, mask);
}

bool C_Image::ApplyColorAdjustment(int kind, const int* parameters, const C_Image* mask) {
    if (!IsValid()) {
        return false;
    }
    BYTE maps[3][256];
    switch (kind) {
        case kAdjustNegative:
        case kAdjustGrey:
            return GreyOrNegative(kind == kAdjustGrey, mask);
        case kAdjustOffset:
            for (int c = 0; c < 3; ++c) {
                BuildOffsetLut(maps[c], parameters[c]);
            }
            break;
        case kAdjustGammaRgb:
            for (int c = 0; c < 3; ++c) {
                BuildGammaLut(maps[c], GammaOf(parameters[c]));
            }
            break;
        case kAdjustContrast:
            BuildContrastLut(maps[0], parameters[0]);
            break;
        case kAdjustGamma:
            BuildGammaLut(maps[0], GammaOf(parameters[0]));
            break;
        case kAdjustLogCurve:
            BuildLogCurveLut(maps[0], parameters[0]);
            break;
        case kAdjustPowerCurve:
            BuildPowerCurveLut(maps[0], parameters[0]);
            break;
        case kAdjustExpCurve:
            BuildExpCurveLut(maps[0], parameters[0]);
            break;
        default:
            if (Is24Bit() || IsGrey()) {
                return ApplyColorOperation(kind, parameters, mask);
            }
            if (kind == kAdjustHsv || kind == kAdjustYcc) {
                const int count = GetColorCount();
                const RGBQUAD* palette = GetPalette();
                DWORD entries[256];
                for (int i = 0; i < count; ++i) {
                    entries[i] = PackPixel(palette[i].rgbBlue, palette[i].rgbGreen, palette[i].rgbRed);
                }
                const ColorShift shift{parameters[0], parameters[1], parameters[2]};
                if (kind == kAdjustHsv) {
                    AdjustPixelsHsv(entries, count, shift);
                } else {
                    AdjustPixelsYcc(entries, count, shift);
                }
                RGBQUAD table[256];
                std::memcpy(table, palette, sizeof table);
                for (int i = 0; i < count; ++i) {
                    table[i] = {static_cast<BYTE>(entries[i]), static_cast<BYTE>(entries[i] >> 8),
                                static_cast<BYTE>(entries[i] >> 16), 0};
                }
                SetPalette(table, count, true);
            }
            return true;
    }
    if (kind == kAdjustContrast || kind == kAdjustGamma || kind >= kAdjustLogCurve) {
        std::memcpy(maps[1], maps[0], 256);
        std::memcpy(maps[2], maps[0], 256);
    }
    return ApplyChannelMaps(maps[0], maps[1], maps[2], mask);
}

bool C_Image::SwapPaletteIndices(int which) {
    if (!IsValid() || Is24Bit()) {
        return false;
    }
    int first, second;
    if (which == 0) {
        first = GetForegroundIndex();
        second = GetBackgroundIndex();
    } else if (which == 1) {
        first = GetBackgroundIndex();
        second = GetTransparentIndex();
    } else {
        first = GetTransparentIndex();
        second = GetForegroundIndex();
    }
    if (first == second) {
        return true;
    }
    RGBQUAD* palette = GetPalette();
    std::swap(palette[first], palette[second]);
    return true;
}

bool C_Image::BlendWithColor(COLORREF color, int percent) {
    if (!IsValid() || !Is24Bit()) {
        return false;
    }
    // Percentages outside 0..100 would index past the multiply table.
    const int k = std::clamp(PercentToByte(percent), 0, 255);
    const BYTE* multiply = GetMultiplyTable();
    const int add[3] = {multiply[(255 - k) * 256 + GetBValue(color)],
                        multiply[(255 - k) * 256 + GetGValue(color)],
                        multiply[(255 - k) * 256 + GetRValue(color)]};
    const BYTE* row = multiply + k * 256;
    int width, height;
    GetSize(width, height);
    for (int y = 0; y < height; ++y) {
        BYTE* p = GetPixelAddress(0, y);
        for (int i = 0; i < width * 3; ++i) {
            p[i] = static_cast<BYTE>(row[p[i]] + add[i % 3]);
        }
    }
    return true;
}
