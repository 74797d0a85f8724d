// Colour ranges: building the similar-colour table and selecting by it.
#include "image/ColorRange.h"

#include <algorithm>
#include <cstring>

#include "common/ColorModels.h"
#include "image/BlendTables.h"
#include "image/Image.h"

namespace {

// Pixels are stored blue first, so index 2 is passed as red. The resulting hue, 0 to 359, indexes
// the flag table directly.
int HueOf(const BYTE* pixel) {
    int hue, saturation, value;
    RgbToHsv(pixel[2], pixel[1], pixel[0], hue, saturation, value);
    return hue;
}

// The channel sum runs from 0 to 765; the lookup turns it into the mean, so the result stays
// within 0..255.
int GreyOf(const BYTE* pixel) {
    return GetDivideBy3Table()[pixel[0] + pixel[1] + pixel[2]];
}

// The range-limit table saturates indices -256..511 only; wider tolerances
// would read outside it.
int LimitTolerance(int tolerance) {
    // The extremes just fit: value 0 minus 256 reads index -256, and value 255 plus 256 reads
    // index 511.
    return std::clamp(tolerance, -256, 256);
}

// Flags are only set, so overlapping spans merge. Value 250 with tolerance 10 looks up 240 and
// 260, the latter saturating to 255, and flags 240..255. A negative tolerance puts lo above hi and
// flags nothing.
void MarkSpan(std::uint8_t* row, const BYTE* rangeLimit, int value, int tolerance) {
    const int lo = rangeLimit[value - tolerance];
    const int hi = rangeLimit[value + tolerance];
    for (int i = lo; i <= hi; ++i) {
        row[i] = 1;
    }
}

// The pixel bytes of an image's colour table entry, blue first.
const BYTE* EntryBytes(const RGBQUAD* palette, int index) {
    return &palette[index].rgbBlue;
}

}  // namespace

// Samples combine per channel: with tolerance 0, pure red plus pure blue also admits magenta and
// black. A mode outside the three tested matches every colour without reading the flags.
bool IsColorInRange(const BYTE* pixel, const C_ColorRange& range) {
    switch (range.mode) {
        case kColorRangeRgb:
            return range.flags[pixel[2]] != 0 && range.flags[256 + pixel[1]] != 0 &&
                   range.flags[512 + pixel[0]] != 0;
        case kColorRangeHue:
            return range.flags[HueOf(pixel)] != 0;
        case kColorRangeGrey:
            return range.flags[GreyOf(pixel)] != 0;
        default:
            return true;
    }
}

// The hue must lie in 0..359: with a tolerance of at most 179 the sum then stays within -179..538,
// so a single correction by 360 is enough. Hue 350 with tolerance 20 flags 330..359 and 0..10.
void MarkHueRange(std::uint8_t* hueFlags, int hue, int tolerance) {
    if (tolerance < 0) {
        return;
    }
    if (tolerance >= 180) {
        std::memset(hueFlags, 1, 360);
        return;
    }
    for (int d = -tolerance; d <= tolerance; ++d) {
        int h = hue + d;
        if (h < 0) {
            h += 360;
        } else if (h > 359) {
            h -= 360;
        }
        hueFlags[h] = 1;
    }
}

// The whole table is cleared first because AddColorToRange only sets flags; anything left in a
// reused range would go on matching.
void C_Image::InitColorRange(C_ColorRange& range, const BYTE* pixel, int mode, int tolerance) const {
    std::memset(range.flags, 0, sizeof range.flags);
    AddColorToRange(range, pixel, mode, tolerance);
}

// Call it again to widen a range, but keep the mode the same: each call overwrites range.mode,
// while the hue and grey flags share bytes with the RGB rows.
void C_Image::AddColorToRange(C_ColorRange& range, const BYTE* pixel, int mode, int tolerance) const {
    tolerance = LimitTolerance(tolerance);
    range.mode = static_cast<ColorRangeMode>(mode);
    switch (mode) {
        case kColorRangeRgb:
            MarkSpan(range.flags, m_rangeLimit, pixel[2], tolerance);
            MarkSpan(range.flags + 256, m_rangeLimit, pixel[1], tolerance);
            MarkSpan(range.flags + 512, m_rangeLimit, pixel[0], tolerance);
            break;
        case kColorRangeHue:
            MarkHueRange(range.flags, HueOf(pixel), tolerance);
            break;
        case kColorRangeGrey:
            MarkSpan(range.flags, m_rangeLimit, GreyOf(pixel), tolerance);
            break;
        default:
            range.mode = kColorRangeAll;
            break;
    }
}

// The mask must be 8-bit and exactly the image's size; otherwise it is left untouched and the
// result is false. With writeOutside false, pixels that do not match keep their value, so
// successive calls can accumulate a selection.
bool C_Image::SelectColorRange(C_Image& mask, int valueIn, int valueOut, bool writeOutside,
                               const C_ColorRange& range) const {
    int width, height;
    if (!IsValid() || !mask.IsValid() || mask.Is24Bit()) {
        return false;
    }
    GetSize(width, height);
    int maskWidth, maskHeight;
    mask.GetSize(maskWidth, maskHeight);
    if (maskWidth != width || maskHeight != height) {
        return false;
    }
    const BYTE in = static_cast<BYTE>(valueIn);
    const BYTE out = static_cast<BYTE>(valueOut);
    if (Is24Bit()) {
        for (int y = 0; y < height; ++y) {
            const BYTE* source = GetPixelAddress(0, y);
            BYTE* target = mask.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x, source += 3) {
                if (IsColorInRange(source, range)) {
                    target[x] = in;
                } else if (writeOutside) {
                    target[x] = out;
                }
            }
        }
        return true;
    }
    // One test per colour table entry; pixels beyond the colour count read entry bytes all the same.
    bool inRange[256];
    // All 256 entries are tested up front, so the pixel loop can index inRange with whatever byte
    // it reads.
    const RGBQUAD* palette = GetPalette();
    for (int i = 0; i < 256; ++i) {
        inRange[i] = IsColorInRange(EntryBytes(palette, i), range);
    }
    for (int y = 0; y < height; ++y) {
        const BYTE* source = GetPixelAddress(0, y);
        BYTE* target = mask.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            if (inRange[source[x]]) {
                target[x] = in;
            } else if (writeOutside) {
                target[x] = out;
            }
        }
    }
    return true;
}

bool C_Image::SelectSimilarColor(C_Image& mask, COLORREF color, int valueIn, int valueOut, bool writeOutside,
                                 int tolerance, int mode) const {
    const BYTE pixel[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    C_ColorRange range;
    InitColorRange(range, pixel, mode, tolerance);
    return SelectColorRange(mask, valueIn, valueOut, writeOutside, range);
}

// The mode and cleared flags are set before the validity checks, so even a failed call leaves the
// range in a defined state.
bool C_Image::CollectColorsUnderMask(const C_Image& mask, CPoint maskPosition, C_ColorRange& range, int mode,
                                     int tolerance) const {
    range.mode = static_cast<ColorRangeMode>(mode);
    std::memset(range.flags, 0, sizeof range.flags);
    if (!IsValid() || !mask.IsValid() || mask.Is24Bit()) {
        return false;
    }
    int width, height, maskWidth, maskHeight;
    GetSize(width, height);
    mask.GetSize(maskWidth, maskHeight);
    // Overlap of mask and image in image coordinates, right and bottom exclusive. A mask 40 wide
    // at x = -10 on a 100 wide image gives columns 0..29, read from mask column 10 onwards.
    // Without overlap the loops do not run.
    const int left = std::max(0, maskPosition.x);
    const int top = std::max(0, maskPosition.y);
    const int right = std::min(width, maskPosition.x + maskWidth);
    const int bottom = std::min(height, maskPosition.y + maskHeight);

    // Adding one pixel flags spans around its red, green and blue (or its hue,
    // or its grey level) independently, so adding every distinct value once
    // gives the same table as adding every pixel.
    bool seen[3][360] = {};
    bool any = false;
    // Noting only which values occur limits the later marking to 256 spans per channel or 360
    // hues, however many pixels the mask covers.
    auto note = [&](const BYTE* pixel) {
        any = true;
        switch (mode) {
            case kColorRangeRgb:
                seen[0][pixel[2]] = seen[1][pixel[1]] = seen[2][pixel[0]] = true;
                break;
            case kColorRangeHue:
                seen[0][HueOf(pixel)] = true;
                break;
            case kColorRangeGrey:
                seen[0][GreyOf(pixel)] = true;
                break;
            default:
                break;
        }
    };
    const RGBQUAD* palette = GetPalette();
    for (int y = top; y < bottom; ++y) {
        const BYTE* weights = mask.GetPixelAddress(left - maskPosition.x, y - maskPosition.y);
        const BYTE* source = GetPixelAddress(left, y);
        for (int x = left; x < right; ++x, ++weights) {
            if (*weights != 0) {
                note(Is24Bit() ? source + 3 * (x - left) : EntryBytes(palette, source[x - left]));
            }
        }
    }
    // Nothing under the mask still counts as success; the flags stay empty, so the RGB, hue and
    // grey modes match no colour.
    if (!any) {
        return true;
    }
    BYTE pixel[3] = {};
    switch (mode) {
        case kColorRangeRgb:
            for (int v = 0; v < 256; ++v) {
                if (seen[0][v]) {
                    MarkSpan(range.flags, m_rangeLimit, v, LimitTolerance(tolerance));
                }
                if (seen[1][v]) {
                    MarkSpan(range.flags + 256, m_rangeLimit, v, LimitTolerance(tolerance));
                }
                if (seen[2][v]) {
                    MarkSpan(range.flags + 512, m_rangeLimit, v, LimitTolerance(tolerance));
                }
            }
            break;
        case kColorRangeHue:
            for (int h = 0; h < 360; ++h) {
                if (seen[0][h]) {
                    MarkHueRange(range.flags, h, LimitTolerance(tolerance));
                }
            }
            break;
        case kColorRangeGrey:
            for (int v = 0; v < 256; ++v) {
                if (seen[0][v]) {
                    MarkSpan(range.flags, m_rangeLimit, v, LimitTolerance(tolerance));
                }
            }
            break;
        default:
            // The zero pixel is not read on this path; the call replaces an unrecognised mode with
            // kColorRangeAll.
            AddColorToRange(range, pixel, mode, tolerance);
            break;
    }
    return true;
}
