/*
 * Converts colours between RGB and YCbCr, HSV and HLS in integer arithmetic and applies shifts to
 * packed pixels. The YCbCr functions read tables, so InitRangeLimitTable and BuildYccTables must
 * run before them, while the HSV and HLS functions compute directly. Each pixel adjuster splits
 * the pixel, converts it, shifts and clamps the components, converts back and rejoins the channels
 * under the old alpha. The HLS caches hold coarse samples of the two HLS conversions and stay zero
 * until BuildHlsCaches runs.
 */
#include "common/ColorModels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace {

// All zero until InitRangeLimitTable runs; until then YccToRgb returns black for any input.
std::array<BYTE, 768> g_rangeLimit;

// Forward tables in 16.16: Y from r, g, b; Cb from r, g, b (the last also Cr
// from r); Cr from g, b.
struct YccTables {
    // The three weights add up to 65536, so white gives exactly 255. The rounding half sits in yb
    // alone and is therefore added once per sum.
    std::int32_t yr[256], yg[256], yb[256];
    // The weights of each chroma row cancel out, so a grey gives 8388608 >> 16 = 128. The sums
    // stay within 32768..16744448, which is 0..255 after the shift, so RgbToYcc needs no clamp.
    std::int32_t cbr[256], cbg[256], cbb[256];
    std::int32_t crg[256], crb[256];
    // Inverse: red from Cr and blue from Cb in whole units, green parts in 16.16.
    std::int32_t rCr[256], bCb[256], gCr[256], gCb[256];
};
YccTables g_ycc;

// Static zero-filled storage: never touched, and so never paid for, by a
// process that does not build the caches.
BYTE g_rgbToHls[kHlsCacheBytes];
BYTE g_hlsToRgb[kHlsCacheBytes];

const BYTE* Limit() {
    return g_rangeLimit.data() + 256;
}

}  // namespace

void InitRangeLimitTable() {
    for (int i = 0; i < 768; ++i) {
        g_rangeLimit[i] = static_cast<BYTE>(std::clamp(i - 256, 0, 255));
    }
}

const BYTE* GetRangeLimitTable() {
    return Limit();
}

void BuildYccTables() {
    for (int i = 0; i < 256; ++i) {
        g_ycc.yr[i] = 19595 * i;
        g_ycc.yg[i] = 38470 * i;
        // 32768 is one half in 16.16, which makes the final shift round to nearest.
        g_ycc.yb[i] = 7471 * i + 32768;
        g_ycc.cbr[i] = -11059 * i;
        g_ycc.cbg[i] = -21709 * i;
        g_ycc.cbb[i] = 32768 * i + 8388608;
        g_ycc.crg[i] = -27439 * i;
        g_ycc.crb[i] = -5329 * i;
        // x = i - 127.5, so coefficient * x = coefficient * (2i - 255) / 2: whole since the coefficients are
        // even.
        const std::int32_t twoX = 2 * i - 255;
        // These shifts need a right shift of a negative number to round down. The red offsets span
        // -179..179 and the blue ones -226..226, so adding any y stays inside the -256..511 range
        // of the limit table.
        g_ycc.rCr[i] = (91882 / 2 * twoX + 32768) >> 16;
        g_ycc.bCb[i] = (116130 / 2 * twoX + 32768) >> 16;
        g_ycc.gCr[i] = -46802 / 2 * twoX;
        // Green is the sum of two table entries, so they keep their fractions and only this one
        // carries the rounding half.
        g_ycc.gCb[i] = -22554 / 2 * twoX + 32768;
    }
}

void RgbToYcc(BYTE red, BYTE green, BYTE blue, BYTE& y, BYTE& cb, BYTE& cr) {
    y = static_cast<BYTE>((g_ycc.yr[red] + g_ycc.yg[green] + g_ycc.yb[blue]) >> 16);
    cb = static_cast<BYTE>((g_ycc.cbr[red] + g_ycc.cbg[green] + g_ycc.cbb[blue]) >> 16);
    // Red's weight in Cr equals blue's in Cb, offset included, so cbb serves both.
    cr = static_cast<BYTE>((g_ycc.cbb[red] + g_ycc.crg[green] + g_ycc.crb[blue]) >> 16);
}

void YccToRgb(BYTE y, BYTE cb, BYTE cr, BYTE& red, BYTE& green, BYTE& blue) {
    const BYTE* limit = Limit();
    red = limit[y + g_ycc.rCr[cr]];
    // Adding the two parts before the shift loses less than rounding each one separately.
    green = limit[y + ((g_ycc.gCb[cb] + g_ycc.gCr[cr]) >> 16)];
    blue = limit[y + g_ycc.bCb[cb]];
}

// Expects channels in 0..255; gives hue 0..359 and saturation and value 0..255. For 200, 100, 50
// delta is 150, so hue is 60 * 50 / 150 = 20, saturation 38500 / 200 = 192 and value 200.
void RgbToHsv(int red, int green, int blue, int& hue, int& saturation, int& value) {
    // Greys must leave here: delta would be 0 and the divisions below would fail.
    if (red == green && green == blue) {
        hue = 0;
        saturation = 0;
        value = red;
        return;
    }
    int maxValue, minValue;
    if (red > green && red > blue) {
        maxValue = red;
        minValue = std::min(green, blue);
        const int delta = maxValue - minValue;
        hue = 60 * (green - blue) / delta;
        // Equality is included, so a red with green equal to blue first gets 360, which the last
        // check folds back to 0.
        if (green <= blue)
            hue += 360;
    } else if (green >= red && green > blue) {
        maxValue = green;
        minValue = std::min(red, blue);
        hue = 120 + 60 * (blue - red) / (maxValue - minValue);
    } else {
        maxValue = blue;
        minValue = std::min(red, green);
        hue = 240 + 60 * (red - green) / (maxValue - minValue);
    }
    const int delta = maxValue - minValue;
    // The scale is 256, so a colour with a zero channel reaches 256 and needs the clamp. maxValue
    // is above 0 because the channels differ.
    saturation = std::clamp((delta * 256 + maxValue / 2) / maxValue, 0, 255);
    value = maxValue;
    if (hue < 0) {
        hue += 360;
    } else if (hue >= 360) {
        hue -= 360;
    }
}

// Expects hue in 0..359. c is the spread between the largest and smallest channel, p the smallest,
// and f the distance travelled within the 60-degree sector. For 20, 192, 200: c = 150, p = 50, f =
// 3030 / 60 = 50, giving back 200, 100, 50.
void HsvToRgb(int hue, int saturation, int value, int& red, int& green, int& blue) {
    if (saturation == 0) {
        red = green = blue = value;
        return;
    }
    const int c = (saturation * value + value / 2) >> 8;
    const int p = value - c;
    const int sector = hue / 60;
    const int f = ((hue % 60) * c + 30) / 60;
    switch (sector) {
        case 0:
            red = value, green = p + f, blue = p;
            break;
        case 1:
            red = value - f, green = value, blue = p;
            break;
        case 2:
            red = p, green = value, blue = p + f;
            break;
        case 3:
            red = p, green = value - f, blue = value;
            break;
        case 4:
            red = p + f, green = p, blue = value;
            break;
        default:
            red = value, green = p, blue = value - f;
            break;
    }
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
}

// Hue comes out as 0..239, or 255 for greys. For 200, 100, 50 lightness is 60255 / 510 = 118,
// saturation 36125 / 250 = 144, and hue 40 - 27 = 13.
void RgbToHls(int red, int green, int blue, int& hue, int& saturation, int& lightness) {
    const int maxValue = std::max({red, green, blue});
    const int minValue = std::min({red, green, blue});
    lightness = ((maxValue + minValue) * 240 + 255) / 510;
    if (maxValue == minValue) {
        saturation = 0;
        hue = 255;
        return;
    }
    const int delta = maxValue - minValue;
    const int sum = maxValue + minValue;
    // Neither choice can be 0, since unequal channels keep the sum within 1..509.
    const int d = lightness <= 120 ? sum : 510 - sum;
    saturation = (delta * 240 + d / 2) / d;
    const int half = delta / 2;
    // Distance of a channel below the maximum, scaled to 0..40 and rounded; it is 0 for the
    // maximum itself.
    auto k = [&](int channel) { return (half + (maxValue - channel) * 40) / delta; };
    if (red == maxValue) {
        hue = k(blue) - k(green);
    } else if (green == maxValue) {
        hue = 80 + k(red) - k(blue);
    } else {
        hue = 160 + k(green) - k(red);
    }
    if (hue < 0) {
        hue += 240;
    } else if (hue > 240) {
        hue -= 240;
    }
}

// Wraps once only, which covers the -80..320 that HlsToRgb passes. The result climbs from m1 to m2
// over 0..40, holds until 120, falls back by 160 and then stays at m1.
int HueToRgb(int m1, int m2, int hue) {
    if (hue < 0) {
        hue += 240;
    } else if (hue > 240) {
        hue -= 240;
    }
    if (hue < 40)
        return m1 + ((m2 - m1) * hue + 20) / 40;
    if (hue < 120)
        return m2;
    if (hue < 160)
        return m1 + ((m2 - m1) * (160 - hue) + 20) / 40;
    return m1;
}

// m1 and m2 are the smallest and largest channel on the 240 scale; red and blue read the same
// curve 80 units to either side of green. Rounding costs a little: 13, 144, 118 gives 201, 99, 50
// where the source was 200, 100, 50.
void HlsToRgb(int hue, int saturation, int lightness, int& red, int& green, int& blue) {
    if (saturation == 0 || hue == 255) {
        red = green = blue = lightness * 255 / 240;
        return;
    }
    const int m2 = lightness <= 120 ? (lightness * (saturation + 240) + 120) / 240
                                    : lightness + saturation - (lightness * saturation + 120) / 240;
    const int m1 = 2 * lightness - m2;
    red = (HueToRgb(m1, m2, hue + 80) * 255 + 120) / 240;
    green = (HueToRgb(m1, m2, hue) * 255 + 120) / 240;
    blue = (HueToRgb(m1, m2, hue - 80) * 255 + 120) / 240;
}

void BuildHlsCaches() {
    std::fill(std::begin(g_hlsToRgb), std::end(g_hlsToRgb), BYTE{0});
    // Each cell covers four values per component and is sampled near their middle: 2 stands for
    // 0..3.
    for (int r = 2; r <= 254; r += 4) {
        for (int g = 2; g <= 254; g += 4) {
            for (int b = 2; b <= 254; b += 4) {
                int h, s, l;
                RgbToHls(r, g, b, h, s, l);
                BYTE* cell = &g_rgbToHls[HlsCacheOffset(r, g, b)];
                cell[0] = static_cast<BYTE>(h);
                cell[1] = static_cast<BYTE>(s);
                cell[2] = static_cast<BYTE>(l);
            }
        }
    }
    // Stopping at 238 leaves the cells for components of 240 and above at zero, so a lookup with
    // hue 255 reads 0, 0, 0.
    for (int h = 2; h <= 238; h += 4) {
        for (int s = 2; s <= 238; s += 4) {
            for (int l = 2; l <= 238; l += 4) {
                int r, g, b;
                HlsToRgb(h, s, l, r, g, b);
                BYTE* cell = &g_hlsToRgb[HlsCacheOffset(h, s, l)];
                cell[0] = static_cast<BYTE>(r);
                cell[1] = static_cast<BYTE>(g);
                cell[2] = static_cast<BYTE>(b);
            }
        }
    }
}

const BYTE* GetRgbToHlsCache() {
    return g_rgbToHls;
}
const BYTE* GetHlsToRgbCache() {
    return g_hlsToRgb;
}

namespace {

void SplitPixel(DWORD pixel, int& red, int& green, int& blue) {
    blue = static_cast<int>(pixel & 0xFF);
    green = static_cast<int>((pixel >> 8) & 0xFF);
    red = static_cast<int>((pixel >> 16) & 0xFF);
}

// Channels must already be in 0..255; larger or negative values would spill into neighbouring
// bytes, alpha included.
void JoinPixel(DWORD& pixel, int red, int green, int blue) {
    pixel = (pixel & 0xFF000000u) | (static_cast<DWORD>(red) << 16) | (static_cast<DWORD>(green) << 8) |
            static_cast<DWORD>(blue);
}

}  // namespace

void AdjustPixelHsv(DWORD& pixel, const ColorShift& shift) {
    int red, green, blue, h, s, v;
    SplitPixel(pixel, red, green, blue);
    RgbToHsv(red, green, blue, h, s, v);
    h += shift.shift0;
    if (h < 0) {
        h += 359;
    } else if (h > 359) {
        h -= 359;
    }
    // A grey arrives with hue 0, so raising its saturation tints it red unless the hue shift moves
    // it.
    s = std::clamp(s + shift.shift1, 0, 255);
    v = std::clamp(v + shift.shift2, 0, 255);
    HsvToRgb(h, s, v, red, green, blue);
    JoinPixel(pixel, red, green, blue);
}

void AdjustPixelYcc(DWORD& pixel, const ColorShift& shift) {
    int red, green, blue;
    SplitPixel(pixel, red, green, blue);
    BYTE y, cb, cr;
    RgbToYcc(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue), y, cb, cr);
    // The clamp must come before the narrowing: 250 + 10 would otherwise wrap to 4.
    const BYTE ny = static_cast<BYTE>(std::clamp(y + shift.shift0, 0, 255));
    const BYTE ncb = static_cast<BYTE>(std::clamp(cb + shift.shift1, 0, 255));
    const BYTE ncr = static_cast<BYTE>(std::clamp(cr + shift.shift2, 0, 255));
    BYTE r, g, b;
    YccToRgb(ny, ncb, ncr, r, g, b);
    JoinPixel(pixel, r, g, b);
}

void AdjustPixelsHsv(DWORD* pixels, int n, const ColorShift& shift) {
    for (int i = 0; i < n; ++i)
        AdjustPixelHsv(pixels[i], shift);
}

void AdjustPixelsYcc(DWORD* pixels, int n, const ColorShift& shift) {
    for (int i = 0; i < n; ++i)
        AdjustPixelYcc(pixels[i], shift);
}

// The given colour is kept as one of the pair: a dark one becomes the background under white, a
// light one the foreground on black. Pure red averages 85 and so gets white text.
void ContrastColors(COLORREF color, COLORREF& foreground, COLORREF& background) {
    const int average = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
    if (average < 128) {
        foreground = 0xFFFFFF;
        background = color;
    } else {
        foreground = color;
        background = 0;
    }
}

// Products are truncated: 200 at alpha 128 gives 100. destination[3] is not written, so the caller
// must set alpha unless it works in place.
void PremultiplyAlphaSwap(const BYTE* source, BYTE* destination) {
    const int alpha = source[3];
    const BYTE c0 = source[0], c1 = source[1], c2 = source[2];  // source and destination may overlap
    destination[0] = static_cast<BYTE>(c2 * alpha / 255);
    destination[1] = static_cast<BYTE>(c1 * alpha / 255);
    destination[2] = static_cast<BYTE>(c0 * alpha / 255);
}
