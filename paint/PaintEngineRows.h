#pragma once
// Shared pieces of the painting engine's dab loops (paint/PaintEngine*.cpp):
// table arithmetic, the exact division of the stroke mix and the clipping of
// a dab's square.

#include <algorithm>
#include <array>
#include <cstdint>

#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"

namespace paint_engine {

inline int Mul(int a, int b) {
    return GetMultiplyTable()[(a << 8) + b];
}

inline int Scr(int a, int b) {
    return GetScreenTable()[(a << 8) + b];
}

// n / d for n below 2^17 and d in 1..510, by one multiply: the stroke mix
// divides by c + V up to 510 three times a pixel.
struct Reciprocals {
    std::array<std::uint64_t, 511> magic{};
    Reciprocals() {
        for (std::uint64_t d = 1; d < magic.size(); ++d) {
            magic[d] = (std::uint64_t{1} << 32) / d + 1;
        }
    }
};

inline const Reciprocals& GetReciprocals() {
    static const Reciprocals table;
    return table;
}

inline int DivideSmall(std::uint32_t n, std::uint64_t magic) {
    return static_cast<int>((n * magic) >> 32);
}

// The part of a size x size square at (left, top) that lies in
// [0, width) x [0, height); tipX and tipY are where it starts in the square.
struct DabRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int tipX = 0, tipY = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};

inline DabRect ClipSquare(int left, int top, int size, int width, int height) {
    // In 64 bits: a square far outside must come out empty, not wrap round.
    const std::int64_t l = left, t = top;
    DabRect r;
    r.left = static_cast<int>(std::clamp<std::int64_t>(l, 0, width));
    r.top = static_cast<int>(std::clamp<std::int64_t>(t, 0, height));
    r.right = static_cast<int>(std::clamp<std::int64_t>(l + size, 0, width));
    r.bottom = static_cast<int>(std::clamp<std::int64_t>(t + size, 0, height));
    r.tipX = static_cast<int>(r.left - l);
    r.tipY = static_cast<int>(r.top - t);
    return r;
}

// Narrows r to [left, right) x [top, bottom), moving the tip start along.
inline void Narrow(DabRect& r, int left, int top, int right, int bottom) {
    if (left > r.left) {
        r.tipX += left - r.left;
        r.left = left;
    }
    if (top > r.top) {
        r.tipY += top - r.top;
        r.top = top;
    }
    r.right = std::min(r.right, right);
    r.bottom = std::min(r.bottom, bottom);
}

inline bool IsMaskOf(const C_Image* mask, int width, int height) {
    if (mask == nullptr || !mask->IsValid() || mask->Is24Bit()) {
        return false;
    }
    int w, h;
    mask->GetSize(w, h);
    return w == width && h == height;
}

inline bool IsEightBit(const C_Image* image) {
    return image != nullptr && image->IsValid() && !image->Is24Bit();
}

// An 8-bit image with at least size x size pixels (a tip), or a 24-bit one.
inline bool HoldsSquare(const C_Image* image, int size, bool is24Bit) {
    if (image == nullptr || !image->IsValid() || image->Is24Bit() != is24Bit) {
        return false;
    }
    int w, h;
    image->GetSize(w, h);
    return w >= size && h >= size;
}

inline int Brightness(const BYTE* bgr) {
    return GetDivideBy3Table()[bgr[0] + bgr[1] + bgr[2]];
}

inline void ColorToBgr(COLORREF color, BYTE* bgr) {
    bgr[0] = GetBValue(color);
    bgr[1] = GetGValue(color);
    bgr[2] = GetRValue(color);
}

inline void EntryToBgr(const RGBQUAD& entry, BYTE* bgr) {
    bgr[0] = entry.rgbBlue;
    bgr[1] = entry.rgbGreen;
    bgr[2] = entry.rgbRed;
}

// u or v of the pattern walk: the 8-bit fixed-point value shifted down
// (arithmetic) and wrapped into 0..size-1.
inline int PatternWrap(std::int64_t fixed, int size) {
    int value = static_cast<int>((fixed >> 8) % size);
    return value < 0 ? value + size : value;
}

// The kernel taps of kinds 21 to 24 as byte offsets in the snapshot, into the
// stroke state and the image's kernel operands.
void SetUpBrushKernel(C_Image& image, const PixelBuffer* snapshot);

}  // namespace paint_engine
