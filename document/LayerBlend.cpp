/*
 * Blends one row of layer pixels onto a blue-green-red destination, weighting them by alpha, mask
 * and opacity. PrepareLayerBlend gathers the layer's settings once, then BlendLayerRow is called
 * for each row and picks the loop variant that fits the source format and the features in use. The
 * setup keeps pointers to tables obtained through the layer properties, so these must stay alive
 * and unchanged until the last row is done. Products of two bytes come from a 256 by 256 multiply
 * table instead of divisions.
 */
#include "document/LayerBlend.h"

#include <atomic>

#include "common/Random.h"
#include "image/BlendTables.h"
#include "image/PixelBlend.h"

void PrepareLayerBlend(LayerBlendSetup& setup, const C_LayerProps& props, bool tint, COLORREF overlay,
                       int overlayPercent) {
    setup.opacity = props.m_opacity;
    for (int c = 0; c < 3; ++c) {
        // Table index 0 is red, 1 green and 2 blue, the reverse of the byte order in the pixels.
        setup.selfLut[c] = props.GetAdjustmentLut(2, c);
        setup.adjustLut[c] = props.GetAdjustmentLut(0, c);
        setup.negAdjustLut[c] = props.GetAdjustmentLut(1, c);
    }
    setup.curves = props.m_blendCurvesOn && props.m_blendCurvesActive;
    // Flattens two groups of four: 0 to 3 are applied to the layer's grey, red, green and blue, 4
    // to 7 to the destination's. Entry 6, for instance, is group 1, table 2, the destination's
    // green.
    for (int t = 0; t < 8; ++t)
        setup.curveTables[t] = props.m_blendCurveTables[t / 4][t % 4];
    setup.adjustmentLayer = props.m_isAdjustmentLayer != 0;
    int mode = props.m_blendMode;
    setup.modeTable = GetBlendTableByIndex(mode);
    setup.dissolve = mode == kBlendDissolve;
    setup.tint = tint;
    ColorRefToBgr(setup.overlayBgr, overlay);
    // Percent to 0..255, rounded: 50 gives 12800 / 100 = 128 and 100 gives 255.
    setup.overlayStrength = (overlayPercent * 255 + 50) / 100;
}

namespace {

// True when the multiply table gives 0 for x * 0 and x for x * 255, so that
// blending at full weight reduces to taking the source. Once the built
// table passes, the answer is kept; a table not built yet is asked again.
bool MultiplyKeepsEnds(const BYTE* mul) {
    // Relaxed order is enough because the flag guards no other data; threads racing here merely
    // repeat the test.
    static std::atomic<bool> keeps{false};
    if (keeps.load(std::memory_order_relaxed))
        return true;
    for (int x = 0; x < 256; ++x)
        if (mul[x * 256] != 0 || mul[x * 256 + 255] != x)
            return false;
    keeps.store(true, std::memory_order_relaxed);
    return true;
}

// The row loop, with the rarer features chosen at compile time so the common
// layer (24-bit, no blend curves, no adjustment layer) runs without them.
template <bool kIndexed, bool kCurves, bool kAdjust>
void BlendRowT(const LayerBlendSetup& setup, int n, BYTE* d, int dStride, BYTE* da, int daStride,
               const BYTE* s, int sStride, const RGBQUAD* palette, int transparentIndex, const BYTE* a,
               int aStride, const BYTE* m, int mStride) {
    const BYTE* mul = GetMultiplyTable();
    const BYTE* div3 = GetDivideBy3Table();
    // The opacity selects a whole row of the table, so it must lie in 0..255.
    const BYTE* opacityRow = mul + setup.opacity * 256;
    const BYTE* lutR = setup.selfLut[0];
    const BYTE* lutG = setup.selfLut[1];
    const BYTE* lutB = setup.selfLut[2];
    const BYTE* const* t = setup.curveTables;
    // Dissolve replaces the blend mode, so no mode table is used with it.
    const BYTE* modeTable = setup.dissolve ? nullptr : setup.modeTable;
    // A pixel of zero weight changes nothing unless it draws a random number
    // or is tinted.
    const bool skipClear = !setup.dissolve && !setup.tint;
    // A plain pixel of full weight simply takes the layer's colour.
    const bool fullTakesSource =
        !kCurves && !kAdjust && !setup.dissolve && !modeTable && !setup.tint && MultiplyKeepsEnds(mul);
    // The mask and destination alpha may be null, so they are indexed from i where needed instead
    // of being advanced with the other pointers.
    for (int i = 0; i < n; ++i, d += dStride, s += sStride, a += aStride) {
        // The smaller of alpha and mask counts, not their product: alpha 200 with mask 120 gives
        // 120, which opacity 128 then scales to about 60.
        const int maskValue = m ? m[static_cast<std::ptrdiff_t>(i) * mStride] : 255;
        int g = *a;
        if (maskValue < g)
            g = maskValue;
        int sb, sg, sr;
        if constexpr (kIndexed) {
            const int index = *s;
            // The transparent palette entry is handled as weight 0 rather than skipped, so
            // dissolve and tint still see the pixel.
            if (index == transparentIndex)
                g = 0;
            sb = palette[index].rgbBlue;
            sg = palette[index].rgbGreen;
            sr = palette[index].rgbRed;
        } else {
            sb = s[0];
            sg = s[1];
            sr = s[2];
        }
        const int l = opacityRow[g];
        if (l == 0 && skipClear)
            continue;
        // Gives what the general path would: the destination's share is 0, the source's share is
        // its full value, and the alpha rises to 255.
        if (l == 255 && fullTakesSource) {
            d[0] = lutB[sb];
            d[1] = lutG[sg];
            d[2] = lutR[sr];
            if (da)
                da[static_cast<std::ptrdiff_t>(i) * daStride] = 255;
            continue;
        }
        BYTE* daHere = da ? da + static_cast<std::ptrdiff_t>(i) * daStride : nullptr;
        int wb = l, wg = l, wr = l;
        sr = lutR[sr];
        sg = lutG[sg];
        sb = lutB[sb];
        // A destination without an alpha plane counts as opaque.
        const int dAlpha = daHere ? *daHere : 255;
        const int db = d[0], dg = d[1], dr = d[2];
        if constexpr (kCurves) {
            // A fully transparent destination has no colour for the curves to judge, so the plain
            // weight stays.
            if (dAlpha != 0) {
                const int gs = div3[sb + sg + sr];
                const int gd = div3[db + dg + dr];
                const int common4 = t[4][gd];
                const int common0 = t[0][gs];
                // Multiplies the pixel weight by four curve values: source channel, destination
                // channel, source grey and destination grey. A zero in any of them hides the
                // channel, and each channel can end with a different weight.
                auto weight = [&](int tc, int sc, int dc) {
                    int w = mul[l * 256 + t[tc][sc]];
                    w = mul[w * 256 + t[tc + 4][dc]];
                    w = mul[w * 256 + common0];
                    return static_cast<int>(mul[w * 256 + common4]);
                };
                wr = weight(1, sr, dr);
                wg = weight(2, sg, dg);
                wb = weight(3, sb, db);
            }
        }
        if constexpr (kAdjust) {
            // With nothing underneath there is nothing to adjust; the pixel is left entirely
            // alone, tint included.
            if (dAlpha == 0)
                continue;
            // The layer's own colour mixes two adjusted versions of the destination: at 255 the
            // result is the adjustLut value, at 0 the negAdjustLut value, and in between a blend
            // of both.
            sr = mul[setup.negAdjustLut[0][dr] * 256 + (255 - sr)] + mul[setup.adjustLut[0][dr] * 256 + sr];
            sg = mul[setup.negAdjustLut[1][dg] * 256 + (255 - sg)] + mul[setup.adjustLut[1][dg] * 256 + sg];
            sb = mul[setup.negAdjustLut[2][db] * 256 + (255 - sb)] + mul[setup.adjustLut[2][db] * 256 + sb];
            // The sums are used as column indices into the 256-entry rows below, so they must not
            // pass 255.
            if (sr > 255)
                sr = 255;
            if (sg > 255)
                sg = 255;
            if (sb > 255)
                sb = 255;
        }
        if (setup.dissolve) {
            // Decides for the pixel as a whole: with opacity 100 a draw of 100 keeps it and 101
            // drops its colour. A kept pixel is still mixed by its weight below.
            if (RandomInt(256) > setup.opacity)
                wr = wg = wb = 0;
        } else if (modeTable) {
            // The row is the destination value and the column the source value; swapping them
            // would change modes that are not symmetric.
            sr = modeTable[dr * 256 + sr];
            sg = modeTable[dg * 256 + sg];
            sb = modeTable[db * 256 + sb];
        }
        // Cross-fade per channel: destination 100, source 200 and weight 51 give 80 + 40 = 120.
        d[0] = static_cast<BYTE>(mul[db * 256 + (255 - wb)] + mul[sb * 256 + wb]);
        d[1] = static_cast<BYTE>(mul[dg * 256 + (255 - wg)] + mul[sg * 256 + wg]);
        d[2] = static_cast<BYTE>(mul[dr * 256 + (255 - wr)] + mul[sr * 256 + wr]);
        // The alpha is raised to the pixel weight but never lowered, and it ignores the reduction
        // made by the curves.
        if (daHere && dAlpha < l)
            *daHere = static_cast<BYTE>(l);
        // Shows the mask as a colour over the finished pixel, strongest where the mask is 0 and
        // independent of the layer's opacity. Mask 55 at strength 128 gives 200 * 128 / 255 = 100.
        if (setup.tint && m) {
            const int amount = (255 - maskValue) * setup.overlayStrength / 255;
            if (amount)
                BlendPixelBgr(d, d, setup.overlayBgr, amount);
        }
    }
}

// Tests the setup flags once per row, so the pixel loop carries no branches for curves or
// adjustment.
template <bool kIndexed>
void BlendRowIndexed(const LayerBlendSetup& setup, int n, BYTE* d, int dStride, BYTE* da, int daStride,
                     const BYTE* s, int sStride, const RGBQUAD* palette, int transparentIndex, const BYTE* a,
                     int aStride, const BYTE* m, int mStride) {
    if (setup.curves) {
        if (setup.adjustmentLayer)
            BlendRowT<kIndexed, true, true>(setup, n, d, dStride, da, daStride, s, sStride, palette,
                                            transparentIndex, a, aStride, m, mStride);
        else
            BlendRowT<kIndexed, true, false>(setup, n, d, dStride, da, daStride, s, sStride, palette,
                                             transparentIndex, a, aStride, m, mStride);
    } else if (setup.adjustmentLayer) {
        BlendRowT<kIndexed, false, true>(setup, n, d, dStride, da, daStride, s, sStride, palette,
                                         transparentIndex, a, aStride, m, mStride);
    } else {
        BlendRowT<kIndexed, false, false>(setup, n, d, dStride, da, daStride, s, sStride, palette,
                                          transparentIndex, a, aStride, m, mStride);
    }
}

}  // namespace

// A palette means one index byte per source pixel, null means three colour bytes. Strides are in
// bytes. The mask may be null (fully open) and so may the destination alpha, but the layer's alpha
// is read for each pixel. A transparentIndex outside 0..255 matches no pixel.
void BlendLayerRow(const LayerBlendSetup& setup, int n, BYTE* d, int dStride, BYTE* da, int daStride,
                   const BYTE* s, int sStride, const RGBQUAD* palette, int transparentIndex, const BYTE* a,
                   int aStride, const BYTE* m, int mStride) {
    if (palette)
        BlendRowIndexed<true>(setup, n, d, dStride, da, daStride, s, sStride, palette, transparentIndex, a,
                              aStride, m, mStride);
    else
        BlendRowIndexed<false>(setup, n, d, dStride, da, daStride, s, sStride, nullptr, transparentIndex, a,
                               aStride, m, mStride);
}
