// Grey images, whole-mask byte operations, levels and statistics of C_Image.
#include <algorithm>
#include <cstring>

#include "image/Image.h"
#include "image/PixelBlend.h"

using pixel_blend::DivideBy3;

namespace {

// Equal channels return as they are, so a grey colour passes through unchanged; otherwise the
// channels are averaged, for example 30, 60 and 90 sum to 180 and give 60.
BYTE GreyOf(const RGBQUAD& q) {
    if (q.rgbRed == q.rgbGreen && q.rgbGreen == q.rgbBlue) {
        return q.rgbRed;
    }
    return DivideBy3(q.rgbRed + q.rgbGreen + q.rgbBlue);
}

// Calls f(row, width) for each row of an 8-bit image, top row first.
template <class F>
void ForEachRowFromTop(const C_Image& image, F&& f) {
    int width, height;
    image.GetSize(width, height);
    for (int y = 0; y < height; ++y) {
        f(image.GetPixelAddress(0, y), width);
    }
}

// Calls f(byte) for every byte of the pixel block both images hold.
template <class F>
void ForEachBytePair(C_Image& image, const C_Image& other, F&& f) {
    if (!image.IsValid() || !other.IsValid()) {
        return;
    }
    // Bytes pair up by offset in the block, not by coordinates, so pixels correspond when both
    // images share width and pixel format. Bytes of this image past the shorter block stay as they
    // are.
    const int n = std::min(image.GetBitsSize(), other.GetBitsSize());
    BYTE* p = image.GetBits();
    const BYTE* q = other.GetBits();
    for (int i = 0; i < n; ++i) {
        p[i] = f(p[i], q[i]);
    }
}

// Runs straight through GetBitsSize() bytes with no regard for rows or pixel format, so on a
// 24-bit image f changes each colour channel separately. An invalid image is left alone.
template <class F>
void ForEachByte(C_Image& image, F&& f) {
    if (!image.IsValid()) {
        return;
    }
    BYTE* p = image.GetBits();
    const int n = image.GetBitsSize();
    for (int i = 0; i < n; ++i) {
        p[i] = f(p[i]);
    }
}

}  // namespace

// The buffer must have room for 256 entries. The fourth byte is set to 0 as well, which
// HasGreyPalette relies on when it compares whole entries.
void C_Image::GetGreyPalette(RGBQUAD* buffer) {
    for (int i = 0; i < 256; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        buffer[i] = {v, v, v, 0};
    }
}

void C_Image::SetGreyPalette() {
    if (!IsValid() || Is24Bit()) {
        return;
    }
    // The ramp is written over the image's own palette in place; pixel bytes are not remapped, so
    // their colours change unless the caller has converted them first, as ConvertToGrey does.
    GetGreyPalette(GetPalette());
    SetColorCount(256);
}

bool C_Image::CreateGrey(int width, int height) {
    RGBQUAD ramp[256];
    GetGreyPalette(ramp);
    if (!Create(width, height, false, ramp, 256)) {
        return false;
    }
    SetForegroundIndex(255);
    SetBackgroundIndex(0);
    return true;
}

// Makes this image a mask of the other's size plus the extra amounts. A grey image that already
// has that size is cleared and reused, which saves a new allocation; otherwise CreateGrey builds
// one.
bool C_Image::CreateMaskFor(const C_Image& image, int extraWidth, int extraHeight) {
    if (!image.IsValid()) {
        return false;
    }
    int width, height;
    image.GetSize(width, height);
    width += extraWidth;
    height += extraHeight;
    if (IsValid() && IsGrey() && Width() == width && GetHeight() == height) {
        ClearBits();
        // A reused mask may carry other drawing indices, so they are reset to the pair CreateGrey
        // sets.
        SetForegroundIndex(255);
        SetBackgroundIndex(0);
        return true;
    }
    return CreateGrey(width, height);
}

bool C_Image::HasGreyPalette() const {
    if (!IsValid() || GetColorCount() != 256) {
        return false;
    }
    RGBQUAD ramp[256];
    GetGreyPalette(ramp);
    // Every entry must match in place, fourth byte included: a grey ramp in another order, or with
    // a non-zero fourth byte, does not count.
    return std::memcmp(ramp, GetPalette(), sizeof ramp) == 0;
}

bool C_Image::IsRgbOrGrey() const {
    return IsValid() && (Is24Bit() || IsGrey());
}

// A 24-bit image is rebuilt as a new 8-bit one, while an 8-bit image is remapped in place through
// its palette. False means the image was invalid or the new one could not be created, and in both
// cases nothing has changed.
bool C_Image::ConvertToGrey() {
    if (!IsValid()) {
        return false;
    }
    if (Is24Bit()) {
        C_Image grey;
        if (!grey.CreateGrey(Width(), GetHeight())) {
            return false;
        }
        for (int y = 0; y < GetHeight(); ++y) {
            const BYTE* s = GetPixelAddress(0, y);
            BYTE* d = grey.GetPixelAddress(0, y);
            for (int x = 0; x < Width(); ++x, s += 3) {
                d[x] = GreyOf({s[0], s[1], s[2], 0});
            }
        }
        grey.CopyDrawingColors(*this);
        // Set after CopyDrawingColors so that white on black stands whatever indices the copy
        // brought over.
        grey.SetForegroundIndex(255);
        grey.SetBackgroundIndex(0);
        Attach(grey);
        return true;
    }
    // The grey of each palette entry is worked out once, and pixels are then translated by lookup.
    // This must come before SetGreyPalette, which overwrites the table the map is built from.
    BYTE map[256];
    const RGBQUAD* table = GetPalette();
    for (int i = 0; i < 256; ++i) {
        map[i] = GreyOf(table[i]);
    }
    ForEachRowFromTop(*this, [&](BYTE* row, int width) {
        for (int x = 0; x < width; ++x) {
            row[x] = map[row[x]];
        }
    });
    if (!HasGreyPalette()) {
        SetGreyPalette();
    }
    return true;
}

void C_Image::AndMask(const C_Image& other) {
    ForEachBytePair(*this, other, [](BYTE a, BYTE b) { return static_cast<BYTE>(a & b); });
}

// The subtraction is bitwise, not numeric: 200 with 15 gives 192, because the low four bits are
// cleared. With masks of 0 and 255 it removes exactly the pixels set in the other mask.
void C_Image::SubtractMask(const C_Image& other) {
    ForEachBytePair(*this, other, [](BYTE a, BYTE b) { return static_cast<BYTE>(a & ~b); });
}

void C_Image::InvertBits() {
    ForEachByte(*this, [](BYTE a) { return static_cast<BYTE>(~a); });
}

void C_Image::KeepOnlyValue(int value) {
    // The value is cut to its low byte before comparing, so 256 matches 0 and -1 matches 255.
    const BYTE v = static_cast<BYTE>(value);
    ForEachByte(*this, [v](BYTE a) { return a == v ? a : BYTE{0}; });
}

void C_Image::SelectValue(int value, int ifEqual, int otherwise) {
    const BYTE v = static_cast<BYTE>(value), yes = static_cast<BYTE>(ifEqual),
               no = static_cast<BYTE>(otherwise);
    ForEachByte(*this, [=](BYTE a) { return a == v ? yes : no; });
}

void C_Image::ReplaceValue(int value, int replacement) {
    const BYTE v = static_cast<BYTE>(value), r = static_cast<BYTE>(replacement);
    ForEachByte(*this, [=](BYTE a) { return a == v ? r : a; });
}

void C_Image::ExpandGlyphCoverage() {
    const BYTE* limit = m_rangeLimit;
    // The table reaches index 511; every coverage above 127 saturates anyway.
    ForEachByte(*this, [limit](BYTE a) { return limit[std::min(4 * a, 511)]; });
}

// The level itself passes: at level 100 a byte of 99 becomes 0 and one of 100 is kept, or becomes
// 255 with setFull. Returns how many pixels passed; at level 0 that is every pixel, zero bytes
// included.
int C_Image::ThresholdMask(int level, bool setFull) {
    if (!IsGrey()) {
        return 0;
    }
    int count = 0;
    ForEachRowFromTop(*this, [&](BYTE* row, int width) {
        for (int x = 0; x < width; ++x) {
            if (row[x] < level) {
                row[x] = 0;
            } else {
                ++count;
                if (setFull) {
                    row[x] = 255;
                }
            }
        }
    });
    return count;
}

int C_Image::BinarizeMask(int level) {
    if (!IsGrey()) {
        return 0;
    }
    int count = 0;
    ForEachRowFromTop(*this, [&](BYTE* row, int width) {
        for (int x = 0; x < width; ++x) {
            // The level itself fails here, unlike in ThresholdMask: at level 100 a byte of 100
            // becomes 0 and 101 becomes 255. A level of 255 therefore clears the whole mask.
            if (row[x] > level) {
                row[x] = 255;
                ++count;
            } else {
                row[x] = 0;
            }
        }
    });
    return count;
}

void C_Image::SetMaskOpacity(int value, bool absolute) {
    if (!IsGrey()) {
        return;
    }
    value = std::max(value, 1);
    BYTE map[256];
    map[0] = 0;
    for (int b = 1; b < 256; ++b) {
        // Absolute gives every non-zero byte the same value. Otherwise the value is a percentage,
        // rounded to nearest: 50 percent of 101 is (5050 + 50) / 100 = 51. Faint bytes can drop to
        // 0 at low percentages, as 40 does at 1 percent.
        map[b] = static_cast<BYTE>(absolute ? std::min(value, 255) : std::min(255, (value * b + 50) / 100));
    }
    ForEachRowFromTop(*this, [&](BYTE* row, int width) {
        for (int x = 0; x < width; ++x) {
            row[x] = map[row[x]];
        }
    });
}

int C_Image::RescaleMaskLevels(int high, int low) {
    if (!IsGrey()) {
        return 0;
    }
    high = std::clamp(high, 1, 255);
    low = std::clamp(low, 0, 255);
    // Low is brought down to high when the two are crossed, so the target range holds at least one
    // level.
    low = std::min(low, high);
    MaskStats stats;
    GetMaskStats(stats);
    if (stats.count == 0) {
        return 0;
    }
    BYTE map[256];
    map[0] = 0;
    for (int f = 1; f < 256; ++f) {
        // Stretches the levels present onto low to high. With levels 50 to 149, low 0 and high
        // 199, a range of 100 maps to 200: 50 gives 0 and 149 gives 99 * 200 / 100 = 198. The
        // clamp is for table entries outside the levels present, such as 255, which would give
        // 410.
        const int v = low + (f - stats.minValue) * (high - low + 1) / (stats.maxValue - stats.minValue + 1);
        map[f] = static_cast<BYTE>(std::clamp(v, 0, 255));
    }
    int count = 0;
    ForEachRowFromTop(*this, [&](BYTE* row, int width) {
        for (int x = 0; x < width; ++x) {
            if (row[x] != 0) {
                row[x] = map[row[x]];
                // Counted after mapping, since with low at 0 the darkest levels can become 0 and
                // leave the mask.
                count += row[x] != 0;
            }
        }
    });
    return count;
}

// Gathers everything in one pass over the non-zero bytes. A 24-bit image gets its size and nothing
// else, and an empty mask keeps the default bounds and levels, so callers test count before using
// them.
void C_Image::GetMaskStats(MaskStats& stats) const {
    stats = MaskStats{};
    if (!IsValid()) {
        return;
    }
    GetSize(stats.width, stats.height);
    if (Is24Bit()) {
        return;
    }
    int left = stats.width, right = -1, top = -1, bottom = -1, count = 0;
    int low = 255, high = 0;
    // 64 bits wide, as 255 times a little over 8.4 million pixels already exceeds a 32-bit int.
    std::int64_t sum = 0;
    int y = 0;
    ForEachRowFromTop(*this, [&](const BYTE* row, int width) {
        for (int x = 0; x < width; ++x) {
            const int v = row[x];
            if (v == 0) {
                continue;
            }
            ++count;
            sum += v;
            left = std::min(left, x);
            right = std::max(right, x);
            // Rows come top first, so the first row with a set pixel fixes top, while bottom moves
            // on with each later one.
            if (top < 0) {
                top = y;
            }
            bottom = y;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        ++y;
    });
    stats.count = count;
    if (count == 0) {
        return;
    }
    stats.left = left;
    stats.right = right;
    stats.top = top;
    stats.bottom = bottom;
    stats.boundsWidth = right - left + 1;
    stats.boundsHeight = bottom - top + 1;
    stats.maxValue = static_cast<std::uint8_t>(high);
    stats.minValue = static_cast<std::uint8_t>(low);
    stats.meanValue = static_cast<std::uint8_t>(sum / count);
}

bool C_Image::GetMaskBounds(CRect& rect) const {
    rect.SetRect(0, 0, 1, 1);
    if (!IsValid() || Is24Bit()) {
        return false;
    }
    MaskStats stats;
    GetMaskStats(stats);
    if (stats.count == 0) {
        return false;
    }
    // The statistics hold the last set column and row, while a rectangle's right and bottom are
    // exclusive, hence the + 1. On failure the caller keeps the 1 x 1 rectangle set above.
    rect.SetRect(stats.left, stats.top, stats.right + 1, stats.bottom + 1);
    return true;
}

int C_Image::MaskFromRect(int left, int top, int right, int bottom, int value) {
    if (!IsValid()) {
        return 1;
    }
    // Runs before the overlap test, so the foreground index changes even when the rectangle misses
    // the image. The 24-bit branch then paints with the foreground colour instead of the index.
    const BYTE index = SetForegroundIndex(value);
    CRect area;
    if (!area.IntersectRect(CRect(left, top, right, bottom), GetRect())) {
        return 1;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        if (Is24Bit()) {
            BYTE bgr[3];
            ColorRefToBgr(bgr, GetForegroundColor());
            BYTE* p = GetPixelAddress(area.left, y);
            for (int x = area.left; x < area.right; ++x, p += 3) {
                std::memcpy(p, bgr, 3);
            }
        } else {
            std::memset(GetPixelAddress(area.left, y), index, static_cast<std::size_t>(area.Width()));
        }
    }
    return 1;
}

// Points are given relative to the same origin as (x, y), the position of this image's top left
// pixel: with x 100 and y 50, point (105, 60) lands on pixel (5, 10). Points outside the image are
// skipped, as are null lists.
void C_Image::PlotPointLists(int x, int y, const int counts[4], const POINT* const lists[4], int value) {
    if (!IsValid() || Is24Bit()) {
        return;
    }
    const CRect bounds = GetRect();
    for (int list = 0; list < 4; ++list) {
        if (lists[list] == nullptr) {
            continue;
        }
        for (int i = 0; i < counts[list]; ++i) {
            const POINT p{lists[list][i].x - x, lists[list][i].y - y};
            if (bounds.PtInRect(p)) {
                *GetPixelAddress(p.x, p.y) = static_cast<BYTE>(value);
            }
        }
    }
}
