// The paint session of a layered image: choosing the stroke's target, the
// per-pixel stroke rule that writes it (PaintStrokeRect) and the same rule
// applied to the compositor's tile buffers while the stroke runs.

#include "document/PaintSession.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/Random.h"
#include "document/DocumentLinks.h"
#include "document/UndoRecords.h"
#include "image/BlendTables.h"
#include "image/PaintModes.h"
#include "image/PixelBlend.h"

namespace {

// The stroke rule's fixed inputs for one pass.
struct StrokeRule {
    const BYTE* table = nullptr;  // paint blend table of a table mode
    bool dissolve = false;
    bool wetEdges = false;
    int opacity = 255;
    bool eraser = false;
    bool raiseAlpha = false;  // the alpha mode lacks value 2
    const BYTE* curve = nullptr;
    const BYTE* screen = nullptr;
    BYTE weights[256] = {};

    // The weight table is filled last because ShapedWeight reads wetEdges, opacity and curve.
    // Coverage has 256 values, so one table serves all pixels of the pass.
    explicit StrokeRule(const C_PaintSession& s) {
        int mode = s.m_paintMode;
        dissolve = mode == kPaintModeDissolve;
        table = GetBlendTableNoDissolve(mode);
        wetEdges = s.m_wetEdges != 0;
        opacity = s.m_opacity;
        eraser = s.m_pEraserMode != nullptr;
        // BeginPaintStroke sets m_alphaMode to 2 for the eraser and for a floating selection, so
        // neither raises the alpha.
        raiseAlpha = (s.m_alphaMode & 2) == 0;
        curve = GetShapingCurve();
        screen = GetScreenTable();
        for (int g = 0; g < 256; ++g)
            weights[g] = BYTE(ShapedWeight(g));
    }

    // Step 1: the weight of the coverage, looked up per pixel.
    int Weight(int g) const { return weights[g]; }
    // Stretches the coverage over the curve's full range and scales the result back, so a shaped
    // weight does not exceed the opacity. At opacity 128 a coverage of 64 reads curve[127] and one
    // of 200 is held at curve[255]. Opacity 0 returns early because it is the divisor.
    int ShapedWeight(int g) const {
        if (!wetEdges)
            return g;
        if (opacity == 0)
            return 0;
        // With build-up the coverage can pass the opacity; the curve has 256 entries.
        const int index = std::min(g * 255 / opacity, 255);
        return opacity * curve[index] / 255;
    }
    bool Dissolved(int h) const { return dissolve && h < RandomInt(256); }

    // Step 2 on a 24-bit pixel; the weight after the dissolve.
    int Colour(BYTE* t, const BYTE* c, int a, int h) const {
        // t is the target, c the paint, a the target's alpha and h the weight. The paint gets
        // share h and the target what is left of a: with a 200, h 80, a target byte of 100 and a
        // paint byte of 200, w is 120 and the byte becomes (120 * 100 + 80 * 200) / 200 = 140. The
        // result is the weight for Raise, 0 for a pixel the dissolve dropped.
        int paint[3] = {c[0], c[1], c[2]};
        if (table) {
            for (int k = 0; k < 3; ++k)
                paint[k] = table[t[k] * 256 + c[k]];
        } else if (Dissolved(h)) {
            h = 0;
        }
        const int w = std::max(0, a - h);
        // This test comes before the one for w: a transparent pixel without paint has both at 0
        // and would otherwise be overwritten.
        if (h == 0)
            return 0;
        if (w == 0) {
            t[0] = BYTE(paint[0]);
            t[1] = BYTE(paint[1]);
            t[2] = BYTE(paint[2]);
        } else if (h + w == 255) {
            // An opaque pixel: the common case, divided by a constant.
            for (int k = 0; k < 3; ++k)
                t[k] = BYTE((w * t[k] + h * paint[k]) / 255);
        } else {
            const int sum = h + w;
            for (int k = 0; k < 3; ++k)
                t[k] = BYTE((w * t[k] + h * paint[k]) / sum);
        }
        return h;
    }
    // Step 3 on a grey value.
    int Grey(BYTE& t, int c, int a, int h) const {
        if (table)
            c = table[t * 256 + c];
        else if (Dissolved(h))
            h = 0;
        const int w = std::max(0, a - h);
        if (h + w > 0) {
            const int value = (w * t + h * c) / (h + w);
            // The eraser may lower the value but not raise it. With t and a at 200, c 0 and h 50,
            // the mean is (150 * 200) / 200 = 150, which is written.
            if (!eraser || value < t)
                t = BYTE(value);
        }
        return h;
    }
    // Step 4 on a palette index.
    int Index(BYTE& t, int c, int h) const {
        // Indices cannot be averaged, so the pixel is replaced from weight 128 up and left alone
        // at 127 and below. The result is 0 or 255, which makes Raise treat a written pixel as
        // fully covered.
        if ((dissolve && h < RandomInt(256)) || h < 128)
            return 0;
        t = BYTE(c);
        return 255;
    }
    // Step 5 on a weight raised by the stroke.
    void Raise(BYTE& value, int h) const {
        const int raised = screen[h * 256 + value];
        if (raised > value)
            value = BYTE(raised);
    }
};

bool Inside(const C_Image* image, int x, int y, int width, int height) {
    return x >= 0 && y >= 0 && x < width && y < height && image != nullptr;
}

// True when every alpha value of [from, to) is 255.
bool AllOpaque(const BYTE* a, int from, int to) {
    unsigned all = 255;
    for (int x = from; x < to; ++x)
        all &= a[x];
    return all == 255;
}

// Step 2 on a run of opaque 24-bit pixels with weights h: the weighted mean
// of target and paint over 255, which leaves a pixel of weight 0 as it was.
// Branch-free and dividing exactly by shifts, so the compiler vectorises it;
// spreading the weights over the three-byte pixels needs byte shuffles, so
// where the processor has AVX2 a second build of it runs. spread: 3 x count.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void BlendOpaqueRun(BYTE* __restrict t, const BYTE* __restrict c, const BYTE* __restrict h, int count,
                    BYTE* __restrict spread) {
    // Each pixel's weight beside each of its three bytes, then one byte stream.
    for (int x = 0; x < count; ++x) {
        spread[3 * x] = h[x];
        spread[3 * x + 1] = h[x];
        spread[3 * x + 2] = h[x];
    }
    for (int i = 0; i < 3 * count; ++i) {
        const std::uint16_t g = spread[i];
        // v / 255 for v up to 255 x 255, all in 16 bits.
        const std::uint16_t v = std::uint16_t((255 - g) * t[i] + g * c[i]);
        // v is at most 65025 and the sum at most 65280, so 16 bits hold both. For g 128, t 0 and c
        // 255, v is 32640 and (32640 + 1 + 127) >> 8 gives 128, the same as 32640 / 255.
        t[i] = BYTE(std::uint16_t(v + 1 + (v >> 8)) >> 8);
    }
}

// The rule's most common case in one pass: a 24-bit target in the normal
// mode without a clip mask. Opaque pixels divide by a constant; rows whose
// pixels are all opaque go through BlendOpaqueRun.
void PaintRgbRows(const StrokeRule& rule, C_PaintSession& s, C_Image& target, C_Image* alpha,
                  const RECT& area) {
    int aw = 0, ah = 0;
    if (alpha)
        alpha->GetSize(aw, ah);
    const int right = std::min<int>(area.right, alpha ? aw : area.right);
    std::vector<BYTE> weights, spread;
    for (int y = area.top; y < area.bottom; ++y) {
        const BYTE* coverage = s.m_strokeCoverage.GetPixelAddress(0, y);
        const BYTE* colour = s.m_strokeColor.GetPixelAddress(0, y);
        BYTE* t = target.GetPixelAddress(0, y);
        BYTE* a = alpha && y < ah ? alpha->GetPixelAddress(0, y) : nullptr;
        // The fast path needs an alpha value for each column of the run, all at 255. It skips
        // Raise, since an alpha of 255 cannot rise further.
        if (a && right == area.right && area.left < area.right && AllOpaque(a, area.left, area.right)) {
            // Without wet edges Weight returns the coverage unchanged, so the row itself can serve
            // as the weights.
            const BYTE* h = coverage;
            if (rule.wetEdges) {
                weights.resize(static_cast<std::size_t>(area.right));
                for (int x = area.left; x < area.right; ++x)
                    weights[static_cast<std::size_t>(x)] = BYTE(rule.Weight(coverage[x]));
                h = weights.data();
            }
            spread.resize(3 * static_cast<std::size_t>(area.right - area.left));
            BlendOpaqueRun(t + 3 * area.left, colour + 3 * area.left, h + area.left, area.right - area.left,
                           spread.data());
            continue;
        }
        for (int x = area.left; x < area.right; ++x) {
            int h = rule.Weight(coverage[x]);
            if (h == 0)
                continue;
            BYTE* p = t + 3 * x;
            const BYTE* c = colour + 3 * x;
            const int weight = a && x < right ? a[x] : 0;
            if (weight == 255) {
                const int w = 255 - h;
                p[0] = BYTE((w * p[0] + h * c[0]) / 255);
                p[1] = BYTE((w * p[1] + h * c[1]) / 255);
                p[2] = BYTE((w * p[2] + h * c[2]) / 255);
                continue;  // screen(h, 255) is 255
            }
            // Colour mixes the pixel by the old alpha; the alpha is raised afterwards, or the mean
            // would use the wrong share.
            h = rule.Colour(p, c, weight, h);
            if (rule.raiseAlpha && a && x < right)
                rule.Raise(a[x], h);
        }
    }
}

}  // namespace

C_PaintSession::C_PaintSession() = default;
C_PaintSession::~C_PaintSession() = default;

// The tile buffers hold the canvas from origin at 1 / step; the pixel the
// target changes is found for each tile pixel and the stroke rule applied to
// the tile's copies, so the compositor shows the stroke before it is written.
void C_PaintSession::PreviewStrokeInTile(C_Image& pixels, C_Image& alpha, C_Image* mask, POINT origin,
                                         int step) {
    if (!m_active || !m_pTarget || !m_pTarget->IsValid() || !m_strokeCoverage.IsValid() || step < 1)
        return;
    const StrokeRule rule(*this);
    int tw = 0, th = 0;
    m_pTarget->GetSize(tw, th);
    int pw = 0, ph = 0;
    pixels.GetSize(pw, ph);
    int aw = 0, ah = 0;
    alpha.GetSize(aw, ah);
    const bool onMask = m_targetKind == kPaintTargetMask;
    const bool onAlpha = !onMask && HasTargetFlag(kPaintFlagLayerAlpha);
    const bool grey = m_pTarget->IsGrey();
    const bool palette = !m_pTarget->Is24Bit() && !grey;
    const RGBQUAD* colours = palette ? m_strokeColor.GetPalette() : nullptr;
    if (onMask && mask == nullptr)
        return;  // a disabled mask is not shown
    int sw = 0, sh = 0;
    if (m_pTargetAlpha)
        m_pTargetAlpha->GetSize(sw, sh);
    // First and last tile columns and rows inside the target.
    auto first = [&](int from, int o) { return from >= o ? 0 : (o - from + step - 1) / step; };
    // The division rounds up to the first sample inside the target. With origin 0, target origin
    // 10 and step 4, first gives (10 + 3) / 4 = 3, which is canvas column 12; tile column 2 would
    // fall on 8, outside.
    const int i0 = first(origin.x, m_targetOrigin.x);
    const int j0 = first(origin.y, m_targetOrigin.y);
    // An exclusive end, rounded up likewise: for a target 20 wide in the same example, (10 + 20 +
    // 3) / 4 = 8, and tile column 7 samples canvas column 28. It is also held to the tile's pixel
    // and alpha sizes.
    const int i1 = std::min(pw, std::min(aw, (m_targetOrigin.x + tw - origin.x + step - 1) / step));
    const int j1 = std::min(ph, std::min(ah, (m_targetOrigin.y + th - origin.y + step - 1) / step));
    for (int j = j0; j < j1; ++j) {
        const int ty = origin.y + j * step - m_targetOrigin.y;
        const BYTE* coverage = m_strokeCoverage.GetPixelAddress(0, ty);
        const BYTE* colour = m_strokeColor.GetPixelAddress(0, ty);
        BYTE* p = pixels.GetPixelAddress(0, j);
        BYTE* a = alpha.GetPixelAddress(0, j);
        BYTE* m = mask ? mask->GetPixelAddress(0, j) : nullptr;
        for (int i = i0; i < i1; ++i) {
            const int tx = origin.x + i * step - m_targetOrigin.x;
            int h = rule.Weight(coverage[tx]);
            const bool clip = m != nullptr && m_pClipMask != nullptr;
            // The eraser still visits pixels without coverage where a clip mask exists, because
            // the mask is held down to the alpha there too, as in PaintStrokeRect.
            if (h == 0 && !(rule.eraser && clip))
                continue;
            // Painting the target's own weights: the tile holds the current ones.
            int weight =
                Inside(m_pTargetAlpha, tx, ty, sw, sh) ? *m_pTargetAlpha->GetPixelAddress(tx, ty) : 0;
            if (!onMask && !onAlpha)
                weight = a[i];
            if (onMask) {
                // The tile's alpha is the layer's own, so the mask shows no
                // more than the layer alpha allows.
                rule.Grey(m[i], colour[tx], weight, h);
                continue;
            }
            if (onAlpha) {
                rule.Grey(a[i], colour[tx], weight, h);
                if (rule.eraser && clip && m[i] > a[i])
                    m[i] = a[i];
                continue;
            }
            BYTE* t = p + 3 * i;
            if (palette) {
                BYTE index = 0;
                h = rule.Index(index, colour[tx], h);
                if (h) {
                    const RGBQUAD& e = colours[index];
                    t[0] = e.rgbBlue;
                    t[1] = e.rgbGreen;
                    t[2] = e.rgbRed;
                }
            } else if (grey) {
                // One byte a pixel: the target's own value takes the rule.
                BYTE value = *m_pTarget->GetPixelAddress(tx, ty);
                h = rule.Grey(value, colour[tx], weight, h);
                t[0] = t[1] = t[2] = value;
            } else {
                h = rule.Colour(t, colour + 3 * tx, weight, h);
            }
            if (rule.raiseAlpha) {
                rule.Raise(a[i], h);
                if (clip)
                    rule.Raise(m[i], h);
            }
        }
    }
}

// Picks the image to paint on, the weights to paint with and the clip masks, then makes the stroke
// buffers. These stay separate from the target until PaintStrokeRect writes them. A null result
// means that no stroke has begun; the returned session still belongs to the layered image.
C_PaintSession* C_LayeredImage::BeginPaintStroke(CWnd* view, int paintMode, BYTE opacity, BOOL wetEdges,
                                                 BOOL fullOpacity, void* eraserMode) {
    C_PaintSession& s = *m_pPaintSession;
    // The session object is reused, so a stroke still open is closed first, which drops its
    // buffers without writing them.
    if (s.m_active)
        EndPaintSession();
    s.m_pView = view;
    s.m_paintMode = paintMode;
    s.m_opacity = fullOpacity ? BYTE(255) : opacity;
    s.m_wetEdges = wetEdges ? 1 : 0;
    s.m_pEraserMode = eraserMode;
    // Flags and pointers are cleared before the target is chosen, because an early return leaves
    // them as they are here, and stale ones could refer to a layer that is gone.
    std::fill(std::begin(s.m_targetFlags), std::end(s.m_targetFlags), 0);
    s.m_pPreviewLayerAlpha = nullptr;
    s.m_pUndoRecord = nullptr;
    s.m_maskWithAlpha = 0;
    s.m_targetLayer = m_activeLayer;
    s.m_pTarget = nullptr;
    s.m_pTargetAlpha = nullptr;
    s.m_pSelectionClip = nullptr;
    s.m_selectionClipOffset = {0, 0};
    s.m_pClipMask = nullptr;
    s.m_clipMaskOffset = {0, 0};
    s.m_targetKind = kPaintTargetLayer;

    const bool eraser = eraserMode != nullptr;
    const int state = m_selectionState;
    POINT maskOffset{0, 0};
    if (state == kSelectionNone || state == kSelectionMask) {
        C_ImageLayer* layer = GetActiveLayer();
        C_LayerProps* props = layer ? layer->GetProps() : nullptr;
        if (!props)
            return nullptr;
        maskOffset = props->m_maskOffset;
        if (IsActiveLayerPaintOnMask()) {
            s.m_pTarget = &props->m_mask;
            s.m_targetOrigin = props->m_maskOffset;
            s.m_alphaMode = eraser ? 2 : props->m_flags;
            s.m_targetKind = kPaintTargetMask;
            if (eraser) {
                s.m_targetFlags[kPaintFlagMaskEraser] = 1;
            } else {
                s.m_targetFlags[kPaintFlagMask] = 1;
                if (state == kSelectionNone) {
                    s.m_maskWithAlpha = 1;
                    s.m_pPreviewLayerAlpha = &props->m_alpha;
                }
            }
        } else {
            s.m_targetOrigin = layer->GetPosition();
            s.m_targetKind = kPaintTargetLayer;
            if (eraser) {
                // Erasing a layer lowers its alpha and leaves its colours; the mask is attached so
                // that PaintStrokeRect can lower it along with the alpha.
                s.m_pTarget = &props->m_alpha;
                s.m_alphaMode = 2;
                s.m_pClipMask = layer->GetMask();
                s.m_targetFlags[kPaintFlagLayerAlpha] = 1;
            } else {
                s.m_pTarget = layer->GetImage();
                s.m_pTargetAlpha = &props->m_alpha;
                s.m_alphaMode = props->m_flags;
                s.m_pClipMask = layer->GetEnabledMask();
                s.m_targetFlags[kPaintFlagLayerPixels] = 1;
            }
        }
        if (state == kSelectionMask) {
            s.m_pSelectionClip = &m_selectionMask;
            // The offset is kept relative to the target: a selection at (30, 20) over a target at
            // (10, 5) gives (20, 15).
            s.m_selectionClipOffset = {m_selectionOffset.x - s.m_targetOrigin.x,
                                       m_selectionOffset.y - s.m_targetOrigin.y};
        }
    } else if (state == kSelectionFloating) {
        s.m_targetLayer = -1;
        s.m_targetOrigin = m_selectionOffset;
        s.m_alphaMode = 2;
        s.m_targetKind = kPaintTargetSelection;
        if (eraser) {
            s.m_pTarget = &m_selectionMask;
            s.m_targetFlags[kPaintFlagLayerAlpha] = 1;
        } else {
            s.m_pTarget = &m_floatingPixels;
            s.m_pTargetAlpha = &m_selectionMask;
            s.m_targetFlags[kPaintFlagLayerPixels] = 1;
        }
    } else {
        // A floating selection being moved (3) takes no paint.
        return nullptr;
    }
    if (s.m_pClipMask)
        s.m_clipMaskOffset = {maskOffset.x - s.m_targetOrigin.x, maskOffset.y - s.m_targetOrigin.y};

    bool made = s.m_pTarget->IsValid();
    // Where the target is itself a mask or an alpha, the rule needs weights that do not change
    // while it writes, so it gets a copy. The eraser keeps the copied values; painting on a mask
    // fills them with 255, which turns the rule into a plain mean by stroke weight.
    if (made && (s.m_targetKind == kPaintTargetMask || eraser)) {
        made = s.m_scratchAlpha.Copy(s.m_pTarget);
        if (made && !eraser)
            s.m_scratchAlpha.FillBits(255);
        s.m_pTargetAlpha = &s.m_scratchAlpha;
    }
    int width = 0, height = 0;
    if (made) {
        s.m_pTarget->GetSize(width, height);
        // The copy gives m_strokeColor the target's size and format, which PaintStrokeRect checks
        // before it walks both by the same coordinates.
        made = s.m_strokeColor.Copy(s.m_pTarget) && s.m_strokeCoverage.CreateGrey(width, height);
    }
    if (!made) {
        EndPaintSession();
        return nullptr;
    }
    // Coverage starts at 0 so that pixels the stroke does not reach are passed over.
    s.m_strokeCoverage.ClearBits();
    const C_LayeredImageHost& host = GetLayeredImageHost();
    host.SetImageColors(&s.m_strokeColor);
    host.SetImageColors(s.m_pTarget);
    s.m_active = 1;
    SetStrokePreview(&s);
    return &s;
}

// Writes the stroke into the target and closes the session, also when the first check fails, so a
// stroke can be written once. rect is in target coordinates and may reach past the target's edges.
void C_LayeredImage::PaintStrokeRect(const RECT& rect) {
    C_PaintSession& s = *m_pPaintSession;
    C_Image* target = s.m_pTarget;
    if (!s.m_active || !target || !target->IsValid() || !s.m_strokeCoverage.IsValid() ||
        !s.m_strokeColor.IsSameSizeAndFormat(*target)) {
        EndPaintSession();
        return;
    }
    const StrokeRule rule(s);
    int tw = 0, th = 0;
    target->GetSize(tw, th);
    RECT area{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, tw),
              std::min<LONG>(rect.bottom, th)};
    const bool rgb = target->Is24Bit();
    const bool grey = !rgb && target->IsGrey();
    C_Image* alpha = s.m_pTargetAlpha;
    int aw = 0, ah = 0;
    if (alpha && alpha->IsValid())
        alpha->GetSize(aw, ah);
    else
        alpha = nullptr;
    C_Image* clip = s.m_pClipMask && s.m_pClipMask->IsValid() ? s.m_pClipMask : nullptr;
    int mw = 0, mh = 0;
    if (clip)
        clip->GetSize(mw, mh);
    const bool clipFollows = rule.eraser && clip != nullptr;
    if (rgb && !rule.table && !rule.dissolve && !clip) {
        PaintRgbRows(rule, s, *target, alpha, area);
        // An empty area skips the general loop, while the steps after it still run.
        area = RECT{0, 0, 0, 0};
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const BYTE* coverage = s.m_strokeCoverage.GetPixelAddress(0, y);
        const BYTE* colour = s.m_strokeColor.GetPixelAddress(0, y);
        BYTE* t = target->GetPixelAddress(0, y);
        BYTE* a = alpha && y < ah ? alpha->GetPixelAddress(0, y) : nullptr;
        // m_clipMaskOffset is the mask's place within the target; subtracting it gives the mask's
        // own row, and rows outside the mask get a null m.
        const int my = y - s.m_clipMaskOffset.y;
        BYTE* m = clip && my >= 0 && my < mh ? clip->GetPixelAddress(0, my) : nullptr;
        for (int x = area.left; x < area.right; ++x) {
            int h = rule.Weight(coverage[x]);
            const int mx = x - s.m_clipMaskOffset.x;
            BYTE* mp = m && mx >= 0 && mx < mw ? m + mx : nullptr;
            if (h == 0 && !(clipFollows && mp))
                continue;
            BYTE* ap = a && x < aw ? a + x : nullptr;
            const int weight = ap ? *ap : 0;
            if (rgb) {
                h = rule.Colour(t + 3 * x, colour + 3 * x, weight, h);
            } else if (grey) {
                h = rule.Grey(t[x], colour[x], weight, h);
            } else {
                h = rule.Index(t[x], colour[x], h);
            }
            // Both values are raised so that new paint shows where the layer was transparent or
            // masked out. h is 0 for a pixel the dissolve dropped, so nothing rises there.
            if (rule.raiseAlpha) {
                if (ap)
                    rule.Raise(*ap, h);
                if (mp)
                    rule.Raise(*mp, h);
            }
            // t holds the alpha just erased. If it fell from 255 to 100 and the mask stood at 180,
            // the mask drops to 100; a mask that is already lower is kept.
            if (clipFollows && mp && !rgb && *mp > t[x])
                *mp = t[x];
        }
    }
    // The stroke's record was pushed just before; while it is still the
    // newest step it holds the pixels from before the stroke.
    if (s.m_pUndoRecord && m_undo.GetCurrentRecord() == s.m_pUndoRecord)
        KeepPaintChangesOnly(*this, *s.m_pUndoRecord);
    // Erasing has changed m_selectionMask, and the marquee outline is a thresholded copy of it.
    if (s.m_targetKind == kPaintTargetSelection && rule.eraser)
        UpdateSelectionOutline();
    if (!rgb && !grey && s.m_targetKind != kPaintTargetMask && m_pDocument) {
        InvalidateRectNotify(rect.left + s.m_targetOrigin.x, rect.top + s.m_targetOrigin.y,
                             rect.right + s.m_targetOrigin.x, rect.bottom + s.m_targetOrigin.y, TRUE);
    }
    EndPaintSession();
}

// Drops whatever has not been written; the target keeps its pixels. BeginPaintStroke also calls it
// when a buffer cannot be made, so it must cope with a session that is only partly set up.
void C_LayeredImage::EndPaintSession() {
    C_PaintSession& s = *m_pPaintSession;
    // The preview is taken off first, because the compositor reads the buffers freed below.
    if (m_pStrokePreview == &s)
        SetStrokePreview(nullptr);
    s.m_pTarget = nullptr;
    s.m_pTargetAlpha = nullptr;
    s.m_pSelectionClip = nullptr;
    s.m_pClipMask = nullptr;
    s.m_pPreviewLayerAlpha = nullptr;
    s.m_pUndoRecord = nullptr;
    s.m_strokeColor.Free();
    s.m_strokeCoverage.Free();
    s.m_scratchAlpha.Free();
    s.m_active = 0;
}

C_PaintSession* C_LayeredImage::GetPaintSession() {
    return m_pPaintSession.get();
}

// Answers from the host's current eraser mode and the selection state, not from the session, so it
// can be asked between strokes. Null means that there is no target or that its image is invalid.
C_Image* C_LayeredImage::GetPaintTarget() {
    C_Image* target = nullptr;
    const int state = m_selectionState;
    const bool eraser = GetLayeredImageHost().GetEraserMode() != 0;
    if (state == kSelectionNone || state == kSelectionMask) {
        C_ImageLayer* layer = GetActiveLayer();
        C_LayerProps* props = layer ? layer->GetProps() : nullptr;
        if (!props)
            return nullptr;
        if (IsActiveLayerPaintOnMask())
            target = &props->m_mask;
        else
            target = eraser ? &props->m_alpha : layer->GetImage();
    } else if (IsFloatingSelection(state)) {
        target = eraser ? &m_selectionMask : &m_floatingPixels;
    }
    return target && target->IsValid() ? target : nullptr;
}

// point is relative to the active layer; the result is relative to the target of the current or
// last stroke, since EndPaintSession leaves m_targetKind set. With the layer at (10, 10) and a
// floating selection at (30, 20), (25, 15) becomes (5, 5). Painting on the layer needs no change.
POINT C_LayeredImage::TransformPaintPoint(POINT point) const {
    const C_PaintSession& s = *m_pPaintSession;
    const C_ImageLayer* layer = GetActiveLayer();
    const POINT position = layer ? layer->GetPosition() : POINT{0, 0};
    if (s.m_targetKind == kPaintTargetSelection)
        return {point.x + position.x - m_selectionOffset.x, point.y + position.y - m_selectionOffset.y};
    if (s.m_targetKind == kPaintTargetMask) {
        const POINT mask = layer ? const_cast<C_ImageLayer*>(layer)->GetMaskOffset() : POINT{0, 0};
        return {point.x + position.x - mask.x, point.y + position.y - mask.y};
    }
    return point;
}

BOOL C_LayeredImage::IsLayerPaintOnMask(int index) const {
    C_ImageLayer* layer = m_layers.GetAt(index);
    return layer && layer->IsPaintingOnMask() ? TRUE : FALSE;
}

BOOL C_LayeredImage::IsActiveLayerPaintOnMask() const {
    return IsLayerPaintOnMask(m_activeLayer);
}

// TRUE also requires a target that is not 24-bit, so a true-colour layer gives FALSE even while
// its pixels are the target.
BOOL C_LayeredImage::IsPaintingOnLayerPixels() {
    C_Image* target = GetPaintTarget();
    C_ImageLayer* layer = GetActiveLayer();
    return target && layer && target == layer->GetImage() && !target->Is24Bit() ? TRUE : FALSE;
}
