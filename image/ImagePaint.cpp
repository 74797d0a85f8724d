// Per-pixel paint functions of C_Image and the selectors that choose them.
// These run once per painted pixel: each is a handful of table lookups with
// no state outside the image's own operand fields.

#include <algorithm>
#include <cstring>

#include "common/ColorModels.h"
#include "common/Random.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PaintModes.h"
#include "image/PixelBlend.h"

namespace {

// Blend tables are read as table[paint x 256 + existing].
inline void Lookup3(const BYTE* table, const BYTE* paint, const BYTE* existing, BYTE* result) {
    // The paint byte picks a row of 256 entries and the existing byte the column: paint 2 over
    // existing 10 reads entry 522. The order matters for tables that are not symmetric, so the two
    // must not be swapped.
    result[0] = table[paint[0] * 256 + existing[0]];
    result[1] = table[paint[1] * 256 + existing[1]];
    result[2] = table[paint[2] * 256 + existing[2]];
}

inline void Lookup1(const BYTE* table, const BYTE* paint, const BYTE* existing, BYTE* result) {
    result[0] = table[paint[0] * 256 + existing[0]];
}

inline BYTE ClampByte(int value) {
    return static_cast<BYTE>(std::clamp(value, 0, 255));
}

// Kernel sums divide by the divisor; a zero divisor would trap, so it counts as 1.
inline int KernelValue(int sum, int divisor, int bias) {
    // The bias is added after the division: a sum of 1000 with divisor 9 and bias 128 gives 111 +
    // 128 = 239. Negative results end at 0 and large ones at 255.
    return std::clamp(sum / (divisor != 0 ? divisor : 1) + bias, 0, 255);
}

// Keeps the kernel loops within nine taps whatever count was set; a negative count gives no taps,
// and the result is then the clamped bias.
inline int TapsInUse(int count) {
    return std::clamp(count, 0, 9);
}

// The two HLS caches, fetched once.
struct HlsCaches {
    // Cells of three bytes, hue, saturation, lightness, found by red, green, blue.
    const BYTE* toHls;
    // Cells of three bytes, red, green, blue, found by hue, saturation, lightness.
    const BYTE* toRgb;
};

inline const HlsCaches& Caches() {
    // Initialised on the first call, and the pointers are then kept until the program ends, so the
    // caches must stay in place that long.
    static const HlsCaches caches{GetRgbToHlsCache(), GetHlsToRgbCache()};
    return caches;
}

// Hue, saturation, lightness of a blue, green, red pixel from the cache cell of its top six bits.
inline const BYTE* HlsCell(const HlsCaches& caches, const BYTE* bgr) {
    // Pixels are stored blue first while the cache is addressed red first, hence the reversed
    // indices. Close colours share a cell: channel values 200 and 203 have the same top six bits.
    return caches.toHls + HlsCacheOffset(bgr[2], bgr[1], bgr[0]);
}

// Back to blue, green, red through the cache. A hue of 255 (none) gives the
// grey of the lightness, whatever the saturation.
inline void HlsToBgr(const HlsCaches& caches, int hue, int saturation, int lightness, BYTE* result) {
    if (hue == 255) {
        // Lightness runs from 0 to 240 and is scaled to a byte: 240 gives 255 and 120 gives 127.
        const BYTE grey = static_cast<BYTE>(lightness * 255 / 240);
        result[0] = result[1] = result[2] = grey;
        return;
    }
    const BYTE* rgb = caches.toRgb + HlsCacheOffset(hue, saturation, lightness);
    result[0] = rgb[2];
    result[1] = rgb[1];
    result[2] = rgb[0];
}

// Saturate (+24) or de-saturate (-24) exactly; grey pixels stay as they are.
inline void ShiftSaturation(const BYTE* existing, BYTE* result, int shift) {
    int hue, saturation, lightness;
    // Converts by calculation rather than through the caches, whose cells merge close colours and
    // would disturb a small shift.
    RgbToHls(existing[2], existing[1], existing[0], hue, saturation, lightness);
    if (hue == 255) {
        std::memcpy(result, existing, 3);
        return;
    }
    int red, green, blue;
    // The shifted saturation is held to 0 to 240: 230 + 24 stops at 240, and 10 - 24 stops at 0.
    HlsToRgb(hue, std::clamp(saturation + shift, 0, 240), lightness, red, green, blue);
    result[0] = ClampByte(blue);
    result[1] = ClampByte(green);
    result[2] = ClampByte(red);
}

using PaintFunction = C_Image::PaintFunction;

// The function of every mode that has one, by mode number.
constexpr PaintFunction kFunctions24[kPaintModeCount] = {
    &C_Image::PaintNormal,     &C_Image::PaintDissolve,        &C_Image::PaintMultiply,
    &C_Image::PaintScreen,     &C_Image::PaintOverlay,         &C_Image::PaintSoftLight,
    &C_Image::PaintHardLight,  &C_Image::PaintDodge,           &C_Image::PaintBurn,
    &C_Image::PaintDarken,     &C_Image::PaintLighten,         &C_Image::PaintDarkenBy8,
    &C_Image::PaintLightenBy8, &C_Image::PaintDifference,      &C_Image::PaintExclusion,
    &C_Image::PaintHslMode15,  &C_Image::PaintHslMode16,       &C_Image::PaintHslMode17,
    &C_Image::PaintHslMode18,  &C_Image::PaintSaturate,        &C_Image::PaintDesaturate,
    &C_Image::PaintKernelSum,  &C_Image::PaintKernelSum,       &C_Image::PaintKernelSum,
    &C_Image::PaintKernelSum,  &C_Image::PaintThroughCoverage,
};

// Slots must line up with kFunctions24, as both are indexed by mode number. Slots 15 to 20, the
// hue, saturation and lightness modes, are null because a single grey byte has no hue or
// saturation to change, so the selectors must not pick them for grey images.
constexpr PaintFunction kFunctionsGrey[kPaintModeCount] = {
    &C_Image::PaintNormalGrey,
    &C_Image::PaintDissolveGrey,
    &C_Image::PaintMultiplyGrey,
    &C_Image::PaintScreenGrey,
    &C_Image::PaintOverlayGrey,
    &C_Image::PaintSoftLightGrey,
    &C_Image::PaintHardLightGrey,
    &C_Image::PaintDodgeGrey,
    &C_Image::PaintBurnGrey,
    &C_Image::PaintDarkenGrey,
    &C_Image::PaintLightenGrey,
    &C_Image::PaintDarkenBy8Grey,
    &C_Image::PaintLightenBy8Grey,
    &C_Image::PaintDifferenceGrey,
    &C_Image::PaintExclusionGrey,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &C_Image::PaintKernelSumGrey,
    &C_Image::PaintKernelSumGrey,
    &C_Image::PaintKernelSumGrey,
    &C_Image::PaintKernelSumGrey,
    &C_Image::PaintThroughCoverageGrey,
};

bool InRange(int mode, int first, int last) {
    return mode >= first && mode <= last;
}

}  // namespace

// Serves a small set of modes. Any other mode, or an invalid image, leaves the paint function
// null, so callers must test it before calling.
void C_Image::SetBlendMode(int mode, int opacity) {
    // Full opacity is stored as half: callers rely on dissolve at 100 changing about half the pixels.
    m_opacity = opacity == 100 ? 50 : opacity;
    // Cleared first so that a function chosen for an earlier mode or pixel format cannot remain in
    // use.
    m_paintFunction = nullptr;
    if (!IsValid()) {
        return;
    }
    if (Is24Bit()) {
        if (mode == kPaintModeDissolve || mode == kPaintModeRgbDarken || mode == kPaintModeRgbLighten ||
            InRange(mode, kPaintModeHue, kPaintModeDesaturate)) {
            m_paintFunction = kFunctions24[mode];
        }
    } else if (IsGrey()) {
        if (mode == kPaintModeDissolve || mode == kPaintModeRgbDarken || mode == kPaintModeRgbLighten) {
            m_paintFunction = kFunctionsGrey[mode];
        }
    } else if (m_paintMode == kPaintModeDissolve) {
        // Palette images go by the painting engine's mode, not the argument.
        m_paintFunction = &C_Image::PaintDissolveGrey;
    }
}

// Stores the opacity unchanged, unlike SetBlendMode, and falls back to plain painting for modes
// without a function here, so 24-bit and grey images end up with something to call.
void C_Image::SetPaintBlendMode(int mode, int opacity) {
    m_opacity = opacity;
    if (!IsValid()) {
        m_paintFunction = nullptr;
        return;
    }
    if (Is24Bit()) {
        const bool hasOwn = InRange(mode, kPaintModeDissolve, kPaintModeLighten) ||
                            InRange(mode, kPaintModeDifference, kPaintModeLuminosity);
        m_paintFunction = hasOwn ? kFunctions24[mode] : &C_Image::PaintNormal;
    } else if (IsGrey()) {
        // The range stops at exclusion because the grey table is null for the hue, saturation and
        // lightness modes that follow.
        const bool hasOwn = InRange(mode, kPaintModeDissolve, kPaintModeLighten) ||
                            mode == kPaintModeDifference || mode == kPaintModeExclusion;
        m_paintFunction = hasOwn ? kFunctionsGrey[mode] : &C_Image::PaintNormalGrey;
    }
}

// 24-bit functions.

void C_Image::PaintNormal() {
    std::memcpy(m_result, m_paintColor, 3);
}

void C_Image::PaintDissolve() {
    // One random draw decides the whole pixel, so its channels stay together and no mixed colour
    // appears. At an opacity of 30, about 30 pixels in 100 take the paint.
    std::memcpy(m_result, RandomInt(100) < m_opacity ? m_paintColor : m_existingPixel, 3);
}

void C_Image::PaintMultiply() {
    // As in the other table modes, each channel is looked up on its own, and the opacity plays no
    // part here.
    Lookup3(GetMultiplyTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintScreen() {
    Lookup3(GetScreenTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintOverlay() {
    Lookup3(GetOverlayTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintSoftLight() {
    Lookup3(GetSoftLightTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintHardLight() {
    Lookup3(GetHardLightTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintDodge() {
    Lookup3(GetDodgeTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintBurn() {
    Lookup3(GetBurnTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintDarken() {
    Lookup3(GetDarkenTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintLighten() {
    Lookup3(GetLightenTable(), m_paintColor, m_existingPixel, m_result);
}

// Ignores the paint colour: every call takes 8 off each channel, so 200 becomes 192, and values of
// 7 or less become 0 instead of wrapping round.
void C_Image::PaintDarkenBy8() {
    for (int c = 0; c < 3; ++c) {
        const int e = m_existingPixel[c];
        m_result[c] = static_cast<BYTE>(e > 7 ? e - 8 : 0);
    }
}

void C_Image::PaintLightenBy8() {
    for (int c = 0; c < 3; ++c) {
        const int e = m_existingPixel[c];
        // From 248 up the result is held at 255, as adding 8 would overflow a byte.
        m_result[c] = static_cast<BYTE>(e < 248 ? e + 8 : 255);
    }
}

void C_Image::PaintDifference() {
    Lookup3(GetDifferenceTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintExclusion() {
    Lookup3(GetExclusionTable(), m_paintColor, m_existingPixel, m_result);
}

// Hue of the paint colour; saturation and lightness of the existing pixel.
void C_Image::PaintHslMode15() {
    const HlsCaches& caches = Caches();
    const BYTE* existing = HlsCell(caches, m_existingPixel);
    const BYTE* paint = HlsCell(caches, m_paintColor);
    // A grey paint colour has hue 255, so HlsToBgr turns the pixel into the grey of its own
    // lightness.
    HlsToBgr(caches, paint[0], existing[1], existing[2], m_result);
}

// Hue and lightness of the existing pixel; saturation of the paint colour.
void C_Image::PaintHslMode16() {
    const HlsCaches& caches = Caches();
    const BYTE* existing = HlsCell(caches, m_existingPixel);
    const BYTE* paint = HlsCell(caches, m_paintColor);
    // A grey existing pixel brings hue 255 and so stays grey, however saturated the paint is.
    HlsToBgr(caches, existing[0], paint[1], existing[2], m_result);
}

// Hue and saturation of the paint colour; lightness of the existing pixel.
void C_Image::PaintHslMode17() {
    const HlsCaches& caches = Caches();
    const BYTE* existing = HlsCell(caches, m_existingPixel);
    const BYTE* paint = HlsCell(caches, m_paintColor);
    // The pixel is tinted with the paint while its light and dark pattern remains; grey paint
    // removes the colour.
    HlsToBgr(caches, paint[0], paint[1], existing[2], m_result);
}

// Hue and saturation of the existing pixel; lightness of the paint colour.
void C_Image::PaintHslMode18() {
    const HlsCaches& caches = Caches();
    const BYTE* existing = HlsCell(caches, m_existingPixel);
    const BYTE* paint = HlsCell(caches, m_paintColor);
    // A grey existing pixel takes on the lightness of the paint and remains grey.
    HlsToBgr(caches, existing[0], existing[1], paint[2], m_result);
}

void C_Image::PaintSaturate() {
    ShiftSaturation(m_existingPixel, m_result, 24);
}

void C_Image::PaintDesaturate() {
    ShiftSaturation(m_existingPixel, m_result, -24);
}

// Computes a weighted sum of pixels around m_sourcePixel, either for each channel or, when
// m_tapPerChannel is 0, once on their greys. The paint colour and the existing pixel are not used.
void C_Image::PaintKernelSum() {
    const int taps = TapsInUse(m_tapCount);
    const BYTE* source = m_sourcePixel;
    if (m_tapPerChannel != 0) {
        int blue = 0, green = 0, red = 0;
        for (int i = 0; i < taps; ++i) {
            // Tap offsets are counted in bytes from the source pixel, so whoever sets them must
            // make sure that every tap lands inside the image, also near its edges.
            const BYTE* p = source + m_tapOffsets[i];
            const int w = m_tapWeights[i];
            blue += w * p[0];
            green += w * p[1];
            red += w * p[2];
        }
        m_result[0] = static_cast<BYTE>(KernelValue(blue, m_tapDivisor, m_tapBias));
        m_result[1] = static_cast<BYTE>(KernelValue(green, m_tapDivisor, m_tapBias));
        m_result[2] = static_cast<BYTE>(KernelValue(red, m_tapDivisor, m_tapBias));
        return;
    }
    const BYTE* third = GetDivideBy3Table();
    int sum = 0;
    for (int i = 0; i < taps; ++i) {
        const BYTE* p = source + m_tapOffsets[i];
        // Each tap is reduced to grey before weighting: channels 30, 60 and 90 sum to 180 and
        // count as 60. The table is read at up to 3 * 255 = 765.
        sum += m_tapWeights[i] * third[p[0] + p[1] + p[2]];
    }
    const BYTE grey = static_cast<BYTE>(KernelValue(sum, m_tapDivisor, m_tapBias));
    m_result[0] = m_result[1] = m_result[2] = grey;
}

void C_Image::PaintThroughCoverage() {
    // Opacity and coverage are joined into one weight. At 255 the source is copied without
    // blending; at 0 nothing is written, so m_result keeps what it held before the call.
    const int w = GetMultiplyTable()[m_coverageOpacity * 256 + *m_coverage];
    if (w == 255) {
        std::memcpy(m_result, m_sourcePixel, 3);
    } else if (w > 0) {
        BlendPixelRounded(m_result, m_secondPixel, m_sourcePixel, w);
        // The blend is also stored in the source pixel, so a later pass over the same pixel starts
        // from the blended colour. The full-weight branch needs no such step, as its result equals
        // the source.
        std::memcpy(m_sourcePixel, m_result, 3);
    }
}

// 8-bit functions.

void C_Image::PaintNormalGrey() {
    m_result[0] = m_paintColor[0];
}

void C_Image::PaintDissolveGrey() {
    // Picks one of the two bytes and never mixes them, which is why SetBlendMode can use it for
    // palette images too: the result is an index that was already in use.
    m_result[0] = RandomInt(100) < m_opacity ? m_paintColor[0] : m_existingPixel[0];
}

void C_Image::PaintMultiplyGrey() {
    // The grey versions read the same tables as the 24-bit ones, so a grey byte gets the result
    // that a channel of the same value would.
    Lookup1(GetMultiplyTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintScreenGrey() {
    Lookup1(GetScreenTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintOverlayGrey() {
    Lookup1(GetOverlayTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintSoftLightGrey() {
    Lookup1(GetSoftLightTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintHardLightGrey() {
    Lookup1(GetHardLightTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintDodgeGrey() {
    Lookup1(GetDodgeTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintBurnGrey() {
    Lookup1(GetBurnTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintDarkenGrey() {
    Lookup1(GetDarkenTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintLightenGrey() {
    Lookup1(GetLightenTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintDarkenBy8Grey() {
    const int e = m_existingPixel[0];
    // Same step as the 24-bit version on one byte: 8 and below become 0, and 9 becomes 1.
    m_result[0] = static_cast<BYTE>(e > 7 ? e - 8 : 0);
}

void C_Image::PaintLightenBy8Grey() {
    const int e = m_existingPixel[0];
    // 247 reaches 255 exactly, and higher values stay there.
    m_result[0] = static_cast<BYTE>(e < 248 ? e + 8 : 255);
}

void C_Image::PaintDifferenceGrey() {
    Lookup1(GetDifferenceTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintExclusionGrey() {
    Lookup1(GetExclusionTable(), m_paintColor, m_existingPixel, m_result);
}

void C_Image::PaintKernelSumGrey() {
    const int taps = TapsInUse(m_tapCount);
    int sum = 0;
    for (int i = 0; i < taps; ++i) {
        // With one byte per pixel the offsets count pixels along a row, so offsets set up for a
        // 24-bit image do not fit here. m_tapPerChannel has no effect.
        sum += m_tapWeights[i] * m_sourcePixel[m_tapOffsets[i]];
    }
    m_result[0] = static_cast<BYTE>(KernelValue(sum, m_tapDivisor, m_tapBias));
}

void C_Image::PaintThroughCoverageGrey() {
    const int w = GetMultiplyTable()[m_coverageOpacity * 256 + *m_coverage];
    if (w == 255) {
        m_result[0] = m_sourcePixel[0];
    } else if (w > 0) {
        m_result[0] = BlendChannelRounded(m_secondPixel[0], m_sourcePixel[0], w);
        // Written back as in PaintThroughCoverage, so repeated passes build on the blended value;
        // a weight of 0 leaves both the result and the source untouched.
        m_sourcePixel[0] = m_result[0];
    }
}
