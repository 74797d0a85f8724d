// The painting engine's dabs: paint, smudge, clone and object-outline dabs.
// Each dab clips its square once, then walks rows with one pointer per image
// it reads; per pixel it does table lookups and integer arithmetic only.

#include <algorithm>
#include <cstring>

#include "image/ColorRange.h"
#include "image/Image.h"
#include "image/PaintModes.h"
#include "image/PixelBuffer.h"
#include "paint/BrushFalloff.h"
#include "paint/PaintEngineRows.h"

using namespace paint_engine;

namespace {

constexpr int kLimitByAlpha = 4;

// What one dab reads, checked and clipped once.
struct DabContext {
    // Filled by PrepareDab for one dab. The pointers are borrowed from the stroke state, and a
    // null one means that image takes no part. layerAlpha and limitAlpha can be the same image:
    // smudging picks up coverage from the first, while the second caps the paint and is set only
    // with kLimitByAlpha.
    C_BrushStrokeState* s = nullptr;
    int width = 0, height = 0;
    int pixel = 3;  // bytes a pixel of the stroke image
    DabRect rect;
    const C_Image* tip = nullptr;
    const C_Image* picture = nullptr;  // tip mode 2
    const C_Image* source = nullptr;   // the stroke source, or the stroke image itself
    const C_Image* limitAlpha = nullptr;
    const C_Image* layerAlpha = nullptr;
    const C_Image* selection = nullptr;
    const C_Image* second = nullptr;
    int secondWidth = 0, secondHeight = 0;
    const C_Image* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    const BYTE* sourcePalette = nullptr;  // 8-bit sources
};

// The pointers of one row of the dab.
struct DabRow {
    // The pointers start at the left column of the clipped rectangle and are indexed with i,
    // except second and texture, which start at column 0 of their image and are indexed from the
    // image's x.
    BYTE* target;
    BYTE* accumulation;
    const BYTE* tip;
    const BYTE* picture;
    const BYTE* source;
    const BYTE* limitAlpha;
    const BYTE* layerAlpha;
    const BYTE* selection;
    const BYTE* second;  // null when the row lies outside the second mask
    const BYTE* texture;
};

bool SameSize(const C_Image* image, int width, int height) {
    if (image == nullptr || !image->IsValid()) {
        return false;
    }
    int w, h;
    image->GetSize(w, h);
    return w == width && h == height;
}

// Clips the square at (left, top) to the image and the selection mask and
// picks up what the state points to. False when nothing can be painted.
bool PrepareDab(C_Image& image, int left, int top, int size, const C_Image* tip, const C_Image* tipPicture,
                DabContext& d) {
    // The images are checked again for each dab because the state only borrows them. Row pointers
    // are later taken from the rectangle's corner without bounds tests, so whatever passes here
    // must cover the whole rectangle.
    C_BrushStrokeState& s = image.m_brushStroke;
    d.s = &s;
    if (s.targetKind == kBrushTargetNone || size < 1 || !image.IsValid() || !HoldsSquare(tip, size, false)) {
        return false;
    }
    image.GetSize(d.width, d.height);
    if (!IsMaskOf(s.accumulation, d.width, d.height)) {
        return false;
    }
    d.pixel = s.targetKind == kBrushTarget24Bit ? 3 : 1;
    d.tip = tip;
    // Mode 2 takes its colours from the picture, so without a fitting picture there is no dab.
    if (s.tipMode == 2) {
        if (!HoldsSquare(tipPicture, size, true)) {
            return false;
        }
        d.picture = tipPicture;
    }
    // tipX and tipY belong to the clipped corner: a square of 10 at left = -3 starts at image
    // column 0 and tip column 3. Narrow has to keep them in step too.
    d.rect = ClipSquare(left, top, size, d.width, d.height);
    if (IsEightBit(s.selectionMask)) {
        d.selection = s.selectionMask;
        int w, h;
        s.selectionMask->GetSize(w, h);
        const POINT o = s.selectionOffset;
        // Nothing outside the selection mask is painted, so the rectangle shrinks to it and RowAt
        // can address the mask directly.
        Narrow(d.rect, o.x, o.y, o.x + w, o.y + h);
    }
    if (d.rect.Empty()) {
        return false;
    }
    // A source of another size or depth could not share the target's coordinates and pixel step,
    // so the image itself is read instead.
    d.source = &image;
    if (SameSize(s.sourceImage, d.width, d.height) && s.sourceImage->Is24Bit() == image.Is24Bit()) {
        d.source = s.sourceImage;
    }
    if (!d.source->Is24Bit()) {
        d.sourcePalette = reinterpret_cast<const BYTE*>(d.source->GetPalette());
    }
    if (IsMaskOf(s.sourceAlpha, d.width, d.height)) {
        d.layerAlpha = s.sourceAlpha;
    }
    if (s.flags & kLimitByAlpha) {
        d.limitAlpha = d.layerAlpha;
        if (IsEightBit(s.secondMask)) {
            d.second = s.secondMask;
            s.secondMask->GetSize(d.secondWidth, d.secondHeight);
        }
    }
    if (IsEightBit(s.texture)) {
        d.texture = s.texture;
        s.texture->GetSize(d.textureWidth, d.textureHeight);
    }
    return true;
}

// Turns image row y into one pointer per image, each in that image's own coordinates: the tip by
// distance from the clipped top, selection and second mask by their offsets, the texture tiled
// from the image's origin.
DabRow RowAt(const DabContext& d, int y) {
    const C_BrushStrokeState& s = *d.s;
    const DabRect& r = d.rect;
    const int ty = r.tipY + (y - r.top);
    DabRow row{};
    row.accumulation = s.accumulation->GetPixelAddress(r.left, y);
    row.tip = d.tip->GetPixelAddress(r.tipX, ty);
    row.picture = d.picture != nullptr ? d.picture->GetPixelAddress(r.tipX, ty) : nullptr;
    row.source = d.source->GetPixelAddress(r.left, y);
    row.limitAlpha = d.limitAlpha != nullptr ? d.limitAlpha->GetPixelAddress(r.left, y) : nullptr;
    row.layerAlpha = d.layerAlpha != nullptr ? d.layerAlpha->GetPixelAddress(r.left, y) : nullptr;
    if (d.selection != nullptr) {
        row.selection = d.selection->GetPixelAddress(r.left - s.selectionOffset.x, y - s.selectionOffset.y);
    }
    if (d.second != nullptr) {
        // Unlike the selection, the second mask does not shrink the dab. A row outside it keeps a
        // null pointer, which BaseStrength turns into strength 0.
        const int my = y - s.secondOffset.y;
        if (my >= 0 && my < d.secondHeight) {
            row.second = d.second->GetPixelAddress(0, my);
        }
    }
    if (d.texture != nullptr) {
        row.texture = d.texture->GetPixelAddress(0, y % d.textureHeight);
    }
    return row;
}

// Steps 5 and 7: the limit and the strength before the fill and the opacity.
inline int BaseStrength(const DabContext& d, const DabRow& row, int i, int x, int pressure) {
    // The two limits combine by minimum, not by product: alpha 200 and second mask 128 give 128.
    // Pressure, selection and texture then scale the result, with 255 as full. What comes out caps
    // the accumulation mask; it does not thin the colour.
    int h = row.limitAlpha != nullptr ? row.limitAlpha[i] : 255;
    if (d.second != nullptr) {
        const int mx = x - d.s->secondOffset.x;
        const bool inside = row.second != nullptr && mx >= 0 && mx < d.secondWidth;
        h = std::min(h, inside ? static_cast<int>(row.second[mx]) : 0);
    }
    int strength = Mul(h, pressure);
    if (row.selection != nullptr) {
        strength = Mul(strength, row.selection[i]);
    }
    if (row.texture != nullptr) {
        strength = Mul(strength, row.texture[x % d.textureWidth]);
    }
    return strength;
}

// Mode 0 tips are stored inverted, with 255 for no paint; the other modes use 0 for that.
inline bool TipCovers(int tipMode, int value) {
    return tipMode == 0 ? value != 255 : value != 0;
}

// Only mode 0 goes through the falloff curve, after undoing the inversion; other modes already
// hold coverage.
inline int TipCoverage(int tipMode, int value) {
    return tipMode == 0 ? BrushFalloffCurve[255 - value] : value;
}

// The colour of a source pixel as blue, green, red.
inline const BYTE* SourceColor(const DabContext& d, const BYTE* pixel) {
    return d.sourcePalette != nullptr ? d.sourcePalette + 4 * *pixel : pixel;
}

// The pattern under (x, y): its colour, and the mask value (255 without one).
struct PatternWalk {
    std::int64_t rowU = 0, rowV = 0;
    int stepX = 0, stepY = 0;

    void StartRow(const C_BrushStrokeState& s, int left, int y, int width, int height) {
        // The pattern is anchored to the image's centre, not to the dab, so neighbouring dabs
        // continue it without a seam.
        const std::int64_t X = left - width / 2;
        const std::int64_t Y = y - height / 2;
        stepX = s.patternStepX;
        stepY = s.patternStepY;
        // Rotates and scales the offset from the centre. With stepX = 0 and stepY = 256, the pixel
        // at X = 3, Y = 2 gets u = -512 and v = 768, which is texel -2 and 3 before wrapping.
        rowU = X * stepX - Y * stepY;
        rowV = X * stepY + Y * stepX;
    }
    // Texel of pixel i of the row.
    void At(const C_BrushStrokeState& s, int i, int& u, int& v) const {
        // Worked out from the row start each time, not summed up, because the dab loops skip
        // pixels. Positions outside the pattern wrap into it.
        u = PatternWrap(rowU + static_cast<std::int64_t>(i) * stepX, s.patternWidth);
        v = PatternWrap(rowV + static_cast<std::int64_t>(i) * stepY, s.patternHeight);
    }
};

inline void PatternColor(const C_BrushStrokeState& s, int u, int v, BYTE* bgr) {
    const BYTE* p = s.pattern->GetPixelAddress(u, v);
    if (s.patternPalette != nullptr) {
        EntryToBgr(s.patternPalette[*p], bgr);
    } else {
        std::memcpy(bgr, p, 3);
    }
}

// The gradient position of (x, y): its shape, or the source's brightness.
inline int GradientPosition(C_BrushStrokeState& s, double x, double y, const BYTE* sourceColor) {
    // The shape function reads its position from the shared gradient, so x and y must be stored
    // first. The clamp keeps the result usable as an index into the colour and opacity tables.
    if (s.gradientShape != nullptr) {
        s.gradient.x = x;
        s.gradient.y = y;
        return std::clamp(s.gradientShape(s.gradient), 0, 255);
    }
    return Brightness(sourceColor);
}

// A colour as the target's paint value: the colour, its brightness, or the
// nearest palette entry.
template <BrushTargetKind Target>
inline void ToPaintValue(const C_Image& image, const BYTE* bgr, BYTE* paint) {
    if constexpr (Target == kBrushTarget24Bit) {
        std::memcpy(paint, bgr, 3);
    } else if constexpr (Target == kBrushTargetGrey) {
        paint[0] = static_cast<BYTE>(Brightness(bgr));
    } else {
        // An index is searched for on each painted pixel. RGB takes red first while bgr holds blue
        // first, hence the swapped order.
        paint[0] = image.FindNearestIndex(RGB(bgr[2], bgr[1], bgr[0]), 0);
    }
}

// Steps 12 and 13. False when the pixel is left (palette targets below 128).
template <BrushTargetKind Target>
inline void WriteAndAccumulate(BYTE* target, BYTE* accumulation, const BYTE* paint, int c, int strength,
                               int& computed) {
    // m is the coverage gathered so far, c that of this dab and strength the ceiling for the mask.
    // The layer holds full colours and the mask their coverage, so old and new colours are
    // weighted by coverage and strength never enters the colour.
    const int m = *accumulation;
    if constexpr (Target == kBrushTargetPalette) {
        // Indices cannot be mixed, so a palette pixel is replaced from half coverage on and below
        // that keeps its colour and mask value.
        if (c < 128) {
            // Left as coverage 0: A = min(scr(0, M), R), never above M.
            computed = std::min(Scr(0, m), strength);
            return;
        }
        target[0] = paint[0];
    } else {
        // Paint that covers at least as much as the old replaces it; otherwise v is the old
        // colour's share. With c = 100, m = 150, paint 240 and target 60, the result is (100 * 240
        // + 50 * 60) / 150 = 180.
        const int v = m > c ? m - c : 0;
        if (v == 0) {
            std::memcpy(target, paint, Target == kBrushTarget24Bit ? 3 : 1);
        } else {
            const std::uint64_t magic = GetReciprocals().magic[c + v];
            for (int k = 0; k < (Target == kBrushTarget24Bit ? 3 : 1); ++k) {
                target[k] = static_cast<BYTE>(DivideSmall(c * paint[k] + v * target[k], magic));
            }
        }
    }
    // Screening lets repeated dabs approach 255 and strength stops them. c = 100 over m = 150
    // gives about 191; with strength 120, a is only 120 and the mask keeps its 150, as it never
    // goes down.
    const int a = std::min(Scr(c, m), strength);
    computed = a;
    if (a > m) {
        *accumulation = static_cast<BYTE>(a);
    }
}

// Step 1 of the kernel kinds: the source under the dab, a pixel wider on each
// side where the image allows, over 255s. False when the snapshot cannot hold it.
bool FillSnapshot(C_Image& image, const DabContext& d) {
    // Kernel functions read neighbours, and when the source is the painted image itself, some of
    // those have already changed in this dab. Hence the copy, with room for one more pixel on each
    // side, as far as the taps reach.
    PixelBuffer* snapshot = d.s->snapshot;
    const DabRect& r = d.rect;
    const int w = r.right - r.left + 2, h = r.bottom - r.top + 2;
    if (snapshot == nullptr || !snapshot->IsValid() || snapshot->GetBytesPerPixel() != d.pixel ||
        snapshot->GetWidth() < w || snapshot->GetHeight() < h) {
        return false;
    }
    SetUpBrushKernel(image, snapshot);
    snapshot->Fill(255);
    const int left = std::max(0, r.left - 1), right = std::min(d.width, r.right + 1);
    const int top = std::max(0, r.top - 1), bottom = std::min(d.height, r.bottom + 1);
    const std::size_t bytes = static_cast<std::size_t>(right - left) * d.pixel;
    for (int y = top; y < bottom; ++y) {
        // Pixel (r.left, r.top) lands at (1, 1). For a dab at the image's left edge, left equals
        // r.left, so copying starts in column 1 and column 0 keeps its 255.
        std::memcpy(snapshot->GetPixelAddress(left - r.left + 1, y - r.top + 1),
                    d.source->GetPixelAddress(left, y), bytes);
    }
    return true;
}

// The general dab for one target kind. Each covered pixel gets its coverage c from the tip and its
// strength from pressure, masks, fill and opacity, then a colour, which the kind function may
// change before WriteAndAccumulate merges it. A change to this arithmetic has to be repeated in
// PaintPlainDabRows.
template <BrushTargetKind Target>
void PaintDabRows(C_Image& image, const DabContext& d, const BYTE* preset, int pressure) {
    C_BrushStrokeState& s = *d.s;
    const DabRect& r = d.rect;
    const int px = Target == kBrushTarget24Bit ? 3 : 1;
    const C_BrushStrokeState::KindFunction function = s.kindFunction;
    const bool kernel = function != nullptr && IsKernelPaintMode(s.paintKind);
    // Mode 2 paints the picture's colours, so pattern and gradient drop out together with their
    // mask and opacity.
    const bool fill = s.tipMode != 2;
    const bool pattern = fill && s.fillKind == kBrushFillPattern;
    const bool gradient = fill && s.fillKind == kBrushFillGradient;
    const bool byCoverage = s.colorByCoverage && s.tablesBuilt;
    const bool colorRange = s.colorRange && s.colorRangeTable != nullptr;
    const int tipMode = s.tipMode;
    const int opacity = s.opacity;
    const bool buildUp = s.buildUp != FALSE;
    // Build-up spends the opacity on each dab's coverage and leaves the ceiling alone: opacity 255
    // gives 127 + 2 = 129, so a fully covering dab adds 129 and later ones raise the mask further.
    // Without build-up, opacity lowers the ceiling and repeated dabs stop there.
    const int buildUpFactor = opacity / 2 + 2;
    // Declared outside both loops because colouring by coverage looks up a pixel's colour with the
    // value left by the pixel painted before it, across rows too. Another pixel order would change
    // those colours.
    int computed = 0;  // the accumulation value computed for the previous pixel
    PatternWalk walk;

    for (int y = r.top; y < r.bottom; ++y) {
        const DabRow row = RowAt(d, y);
        BYTE* target = image.GetPixelAddress(r.left, y);
        const BYTE* snapshotPixel =
            kernel ? s.snapshot->GetPixelAddress(1, y - r.top + 1) : static_cast<const BYTE*>(nullptr);
        if (pattern) {
            walk.StartRow(s, r.left, y, d.width, d.height);
        }
        for (int i = 0, x = r.left; x < r.right; ++i, ++x, target += px) {
            const int tipValue = row.tip[i];
            if (!TipCovers(tipMode, tipValue)) {
                continue;
            }
            const BYTE* sourcePixel = row.source + i * px;
            // The range is tested on the source colour, so with a separate source image the paint
            // already laid down does not change which pixels match.
            if (colorRange && !IsColorInRange(SourceColor(d, sourcePixel), *s.colorRangeTable)) {
                continue;
            }
            int c = TipCoverage(tipMode, tipValue);
            int strength = BaseStrength(d, row, i, x, pressure);
            int u = 0, v = 0, position = 0;
            if (pattern) {
                walk.At(s, i, u, v);
                if (s.patternMask != nullptr) {
                    strength = Mul(strength, *s.patternMask->GetPixelAddress(u, v));
                }
            } else if (gradient) {
                position = GradientPosition(s, x, y, SourceColor(d, sourcePixel));
                strength = Mul(strength, s.gradient.opacityTable[position]);
            }
            if (buildUp) {
                c = Mul(c, buildUpFactor);
            } else {
                strength = Mul(strength, opacity);
            }
            // Coverage 0 has to stop here: over an empty mask, WriteAndAccumulate would find no
            // old paint to keep and copy the full colour into a 24-bit or grey target.
            if (c == 0) {
                continue;
            }

            BYTE paint[3];
            const BYTE* color = preset;
            // The first that applies wins: picture, pattern, gradient, colour by coverage, then
            // the preset.
            if (tipMode == 2) {
                ToPaintValue<Target>(image, row.picture + 3 * i, paint);
                color = paint;
            } else if (pattern) {
                BYTE bgr[3];
                PatternColor(s, u, v, bgr);
                ToPaintValue<Target>(image, bgr, paint);
                color = paint;
            } else if (gradient) {
                ToPaintValue<Target>(image, s.gradient.colorTable + 3 * position, paint);
                color = paint;
            } else if (byCoverage) {
                ToPaintValue<Target>(image, s.gradient.colorTable + 3 * (255 - computed), paint);
                color = paint;
            }
            // The kind functions take no arguments. Their operands must be in the image's members
            // before the call, and the colour comes back in m_result.
            if (function != nullptr) {
                std::memcpy(image.m_paintColor, color, px);
                image.m_existingPixel = sourcePixel;
                if (kernel) {
                    image.m_sourcePixel = const_cast<BYTE*>(snapshotPixel + i * px);
                }
                (image.*function)();
                color = image.m_result;
            }
            WriteAndAccumulate<Target>(target, row.accumulation + i, color, c, strength, computed);
        }
    }
}

// The plain 24-bit dab: no kind function, fill, colour range, limit, mask or
// texture, so the strength is one value for the whole dab. Same bytes as
// PaintDabRows<kBrushTarget24Bit>, which handles everything else.
bool IsPlainDab(const DabContext& d) {
    // Whatever PaintDabRows applies per pixel needs a test here, or the short path would ignore
    // it. layerAlpha needs none, as only smudging reads it.
    const C_BrushStrokeState& s = *d.s;
    return s.targetKind == kBrushTarget24Bit && s.kindFunction == nullptr &&
           (s.tipMode == 0 || s.tipMode == 1) && s.fillKind == kBrushFillColor &&
           !(s.colorByCoverage && s.tablesBuilt) && !s.colorRange && d.limitAlpha == nullptr &&
           d.second == nullptr && d.selection == nullptr && d.texture == nullptr;
}

void PaintPlainDabRows(C_Image& image, const DabContext& d, const BYTE* preset, int pressure) {
    const C_BrushStrokeState& s = *d.s;
    const DabRect& r = d.rect;
    const BYTE* screen = GetScreenTable();
    const std::uint64_t* magic = GetReciprocals().magic.data();
    const bool buildUp = s.buildUp != FALSE;
    // Scaled in the same two steps as in the general path, so the rounding agrees.
    const int strength = buildUp ? Mul(255, pressure) : Mul(Mul(255, pressure), s.opacity);
    // Coverage of every tip value, after the inversion and the build-up.
    BYTE coverage[256];
    // Runs the tip conversion and build-up once for the 256 possible tip bytes, leaving one lookup
    // per pixel. Bytes that mean no paint get 0 and are skipped.
    for (int t = 0; t < 256; ++t) {
        const int c = TipCovers(s.tipMode, t) ? TipCoverage(s.tipMode, t) : 0;
        coverage[t] = static_cast<BYTE>(buildUp ? Mul(c, s.opacity / 2 + 2) : c);
    }
    const int p0 = preset[0], p1 = preset[1], p2 = preset[2];
    const int width = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        const BYTE* tip = d.tip->GetPixelAddress(r.tipX, r.tipY + (y - r.top));
        BYTE* target = image.GetPixelAddress(r.left, y);
        BYTE* accumulation = s.accumulation->GetPixelAddress(r.left, y);
        for (int i = 0; i < width; ++i) {
            const int c = coverage[tip[i]];
            if (c == 0) {
                continue;
            }
            BYTE* p = target + 3 * i;
            const int m = accumulation[i];
            // This is the replace case of WriteAndAccumulate, where v would be 0; it includes an
            // empty mask.
            if (m <= c) {
                p[0] = static_cast<BYTE>(p0);
                p[1] = static_cast<BYTE>(p1);
                p[2] = static_cast<BYTE>(p2);
            } else {
                const int v = m - c;
                const std::uint64_t k = magic[m];  // c + v
                p[0] = static_cast<BYTE>(DivideSmall(c * p0 + v * p[0], k));
                p[1] = static_cast<BYTE>(DivideSmall(c * p1 + v * p[1], k));
                p[2] = static_cast<BYTE>(DivideSmall(c * p2 + v * p[2], k));
            }
            // The table holds the screened value at c * 256 + m, so c = 1 and m = 2 are found at
            // 258.
            const int a = std::min<int>(screen[(c << 8) + m], strength);
            if (a > m) {
                accumulation[i] = static_cast<BYTE>(a);
            }
        }
    }
}

// The preset paint value of a dab: the drawing colours mixed by colorMix.
void PresetColor(C_Image& image, BrushTargetKind targetKind, int mix, BYTE* preset) {
    // The weights add up to 255: a mix of 0 gives the foreground and 255 the background.
    if (targetKind == kBrushTarget24Bit) {
        BYTE fg[3], bg[3];
        ColorToBgr(image.GetForegroundRgb(), fg);
        ColorToBgr(image.GetBackgroundRgb(), bg);
        for (int k = 0; k < 3; ++k) {
            preset[k] = static_cast<BYTE>(Mul(bg[k], mix) + Mul(fg[k], 255 - mix));
        }
    } else if (targetKind == kBrushTargetGrey) {
        preset[0] = static_cast<BYTE>(Mul(image.GetBackgroundIndex(), mix) +
                                      Mul(image.GetForegroundIndex(), 255 - mix));
    } else {
        // Palette indices cannot be blended, so the nearer colour is taken: 127 gives the
        // foreground, 128 the background.
        preset[0] = mix >= 128 ? image.GetBackgroundIndex() : image.GetForegroundIndex();
    }
}

// For each tip pixel the buffer holds the carried colour in px bytes and its coverage in one more.
// It is addressed in tip coordinates, so its content moves with the brush and must be kept between
// the dabs of a stroke. Where the carried coverage is 0, a dab paints nothing and only picks up
// colour.
template <BrushTargetKind Target>
void SmudgeDabRows(C_Image& image, const DabContext& d, PixelBuffer& buffer, int pressure) {
    C_BrushStrokeState& s = *d.s;
    const DabRect& r = d.rect;
    const int px = Target == kBrushTarget24Bit ? 3 : 1;
    const bool fill = s.tipMode != 2;
    // Smudging uses no fill colour; a pattern counts only through its mask and a gradient through
    // its opacity.
    const bool pattern = fill && s.fillKind == kBrushFillPattern && s.patternMask != nullptr;
    const bool gradient = fill && s.fillKind == kBrushFillGradient;
    const bool colorRange = s.colorRange && s.colorRangeTable != nullptr;
    const int tipMode = s.tipMode;
    const int opacity = s.opacity;
    const bool buildUp = s.buildUp != FALSE;
    PatternWalk walk;

    for (int y = r.top; y < r.bottom; ++y) {
        const DabRow row = RowAt(d, y);
        BYTE* target = image.GetPixelAddress(r.left, y);
        BYTE* carried = buffer.GetPixelAddress(r.tipX, r.tipY + (y - r.top));
        if (pattern) {
            walk.StartRow(s, r.left, y, d.width, d.height);
        }
        for (int i = 0, x = r.left; x < r.right; ++i, ++x, target += px, carried += px + 1) {
            const int tipValue = row.tip[i];
            const BYTE* sourcePixel = row.source + i * px;
            int c = 0;
            int strength = 0;
            if (TipCovers(tipMode, tipValue)) {
                if (colorRange && !IsColorInRange(SourceColor(d, sourcePixel), *s.colorRangeTable)) {
                    // A pixel outside the range is neither painted nor picked up, and the carried
                    // colour stays as it was.
                    continue;
                }
                c = TipCoverage(tipMode, tipValue);
                strength = BaseStrength(d, row, i, x, pressure);
                if (pattern) {
                    int u, v;
                    walk.At(s, i, u, v);
                    strength = Mul(strength, *s.patternMask->GetPixelAddress(u, v));
                } else if (gradient) {
                    const int position = GradientPosition(s, x, y, SourceColor(d, sourcePixel));
                    strength = Mul(strength, s.gradient.opacityTable[position]);
                }
                if (buildUp) {
                    c = Mul(c, opacity / 2 + 2);
                } else {
                    strength = Mul(strength, opacity);
                }
                // Carried colour paints only as strongly as its coverage; 0 makes c 0 and leads to
                // the pick-up below.
                c = Mul(c, carried[px]);
            }
            if (c == 0) {
                // Pick up what lies here for the next dab to carry along.
                std::memcpy(carried, target, px);
                carried[px] = row.layerAlpha != nullptr ? row.layerAlpha[i] : 255;
                continue;
            }
            // The carried coverage is split between both colours. Tip coverage 128 with carried
            // 255 and no build-up gives c = 128, w = 127; carried 200 over target 100 then becomes
            // (25600 + 12700 + 127) / 255 = 150. c is above 0 here, so total cannot be 0.
            const int w = carried[px] > c ? carried[px] - c : 0;
            const int total = c + w;
            for (int k = 0; k < px; ++k) {
                const BYTE mixed = static_cast<BYTE>((c * carried[k] + w * target[k] + total / 2) / total);
                // The brush keeps the mixed colour too, so it drifts towards what it passes over.
                target[k] = mixed;
                carried[k] = mixed;
            }
            const int m = row.accumulation[i];
            // The ceiling rule of WriteAndAccumulate, after which the carried coverage takes over
            // the mask's new value.
            const int a = std::max(m, std::min(Scr(c, m), strength));
            row.accumulation[i] = static_cast<BYTE>(a);
            carried[px] = static_cast<BYTE>(a);
        }
    }
}

// A clone source pixel as the target's paint value.
inline void ConvertClonePixel(CloneConversion conversion, const BYTE* pixel, const RGBQUAD* palette,
                              BYTE* paint) {
    // Writes three bytes for the 24-bit conversions and one for the grey ones; palette is read
    // only for palette sources. kCloneNone must not arrive here, since the default branch would
    // treat it as palette to grey.
    switch (conversion) {
        case kCloneCopy:
            std::memcpy(paint, pixel, 3);
            break;
        case kCloneGreyToRgb:
            paint[0] = paint[1] = paint[2] = *pixel;
            break;
        case kClonePaletteToRgb:
            EntryToBgr(palette[*pixel], paint);
            break;
        case kCloneRgbToGrey:
            paint[0] = static_cast<BYTE>(Brightness(pixel));
            break;
        case kCloneGreyCopy:
            paint[0] = *pixel;
            break;
        default: {  // kClonePaletteToGrey
            BYTE bgr[3];
            EntryToBgr(palette[*pixel], bgr);
            paint[0] = static_cast<BYTE>(Brightness(bgr));
            break;
        }
    }
}

template <BrushTargetKind Target>
void CloneDabRows(C_Image& image, const DabContext& d, int dx, int dy, int pressure) {
    C_BrushStrokeState& s = *d.s;
    const DabRect& r = d.rect;
    const int px = Target == kBrushTarget24Bit ? 3 : 1;
    const C_Image& clone = *s.cloneSource;
    const int clonePixel = clone.Is24Bit() ? 3 : 1;
    const RGBQUAD* clonePalette = clone.GetPalette();
    // Clone dabs fill no snapshot, so kernel kinds paint the cloned colour unchanged.
    const C_BrushStrokeState::KindFunction function =
        IsKernelPaintMode(s.paintKind) ? nullptr : s.kindFunction;
    const int tipMode = s.tipMode;
    const int opacity = s.opacity;
    const bool buildUp = s.buildUp != FALSE;
    int computed = 0;

    for (int y = r.top; y < r.bottom; ++y) {
        const DabRow row = RowAt(d, y);
        BYTE* target = image.GetPixelAddress(r.left, y);
        // One fixed shift links the two images. CloneDab has already narrowed the rectangle, so
        // the shifted row lies inside the clone source.
        const BYTE* from = clone.GetPixelAddress(r.left + dx, y + dy);
        const BYTE* fromAlpha =
            s.cloneAlpha != nullptr ? s.cloneAlpha->GetPixelAddress(r.left + dx, y + dy) : nullptr;
        for (int i = 0, x = r.left; x < r.right; ++i, ++x, target += px) {
            const int tipValue = row.tip[i];
            if (!TipCovers(tipMode, tipValue)) {
                continue;
            }
            int c = TipCoverage(tipMode, tipValue);
            int strength = BaseStrength(d, row, i, x, pressure);
            if (fromAlpha != nullptr) {
                // Transparent parts of the clone source lower the mask's ceiling, not the dab's
                // coverage.
                strength = Mul(strength, fromAlpha[i]);
            }
            if (buildUp) {
                c = Mul(c, opacity / 2 + 2);
            } else {
                strength = Mul(strength, opacity);
            }
            if (c == 0) {
                continue;
            }
            BYTE paint[3];
            ConvertClonePixel(s.cloneConversion, from + i * clonePixel, clonePalette, paint);
            const BYTE* color = paint;
            if (function != nullptr) {
                std::memcpy(image.m_paintColor, paint, px);
                image.m_existingPixel = row.source + i * px;
                (image.*function)();
                color = image.m_result;
            }
            WriteAndAccumulate<Target>(target, row.accumulation + i, color, c, strength, computed);
        }
    }
}

// The dab rows of each target kind, by kind.
constexpr void (*kPaintDabRows[])(C_Image&, const DabContext&, const BYTE*, int) = {
    &PaintDabRows<kBrushTarget24Bit>,
    &PaintDabRows<kBrushTargetGrey>,
    &PaintDabRows<kBrushTargetPalette>,
};

}  // namespace

// Paints one dab around (x, y) with the state a Begin call left in the image: size 5 covers x - 2
// to x + 2, size 4 covers x - 2 to x + 1. A dab that is fully clipped or lacks a usable tip does
// nothing.
void C_Image::PaintDab(int x, int y, int size, const C_Image* tip, const C_Image* tipPicture, int colorMix,
                       int pressure) {
    if (m_brushStroke.paintKind == kPaintModeSmudge) {
        SmudgeDab(x, y, size, tip, tipPicture, colorMix, pressure);
        return;
    }
    DabContext d;
    if (!PrepareDab(*this, x - size / 2, y - size / 2, size, tip, tipPicture, d)) {
        return;
    }
    const C_BrushStrokeState& s = m_brushStroke;
    // Only kernel functions read the snapshot. On palette targets these kinds have no function and
    // paint the plain colour without it.
    if (s.kindFunction != nullptr && IsKernelPaintMode(s.paintKind) && !FillSnapshot(*this, d)) {
        return;
    }
    pressure = std::clamp(pressure, 0, 255);
    BYTE preset[3];
    PresetColor(*this, s.targetKind, std::clamp(colorMix, 0, 255), preset);
    if (IsPlainDab(d)) {
        PaintPlainDabRows(*this, d, preset, pressure);
        return;
    }
    // PrepareDab passed only a paintable target.
    kPaintDabRows[s.targetKind](*this, d, preset, pressure);
}

void C_Image::SmudgeDab(int x, int y, int size, const C_Image* tip, const C_Image* tipPicture, int colorMix,
                        int pressure) {
    (void)colorMix;
    DabContext d;
    if (!PrepareDab(*this, x - size / 2, y - size / 2, size, tip, tipPicture, d)) {
        return;
    }
    const C_BrushStrokeState& s = m_brushStroke;
    // The buffer must hold the whole unclipped square, because a dab cut off at the image's edge
    // still uses its tip coordinates, and each pixel needs one byte more than the target's for the
    // coverage.
    PixelBuffer* buffer = s.smudgeBuffer;
    // Mixing indices means nothing: palette targets are not smudged.
    if (s.targetKind == kBrushTargetPalette || buffer == nullptr || !buffer->IsValid() ||
        buffer->GetBytesPerPixel() != d.pixel + 1 || buffer->GetWidth() < size ||
        buffer->GetHeight() < size) {
        return;
    }
    pressure = std::clamp(pressure, 0, 255);
    if (s.targetKind == kBrushTarget24Bit) {
        SmudgeDabRows<kBrushTarget24Bit>(*this, d, *buffer, pressure);
    } else {
        SmudgeDabRows<kBrushTargetGrey>(*this, d, *buffer, pressure);
    }
}

// Copies the square around (sourceX, sourceY) to the one around (x, y). Source and conversion come
// from BeginCloneStroke; without them nothing is painted.
void C_Image::CloneDab(int x, int y, int sourceX, int sourceY, int size, const C_Image* tip,
                       const C_Image* tipPicture, int pressure) {
    const C_BrushStrokeState& s = m_brushStroke;
    if (s.cloneSource == nullptr || !s.cloneSource->IsValid() || s.cloneConversion == kCloneNone) {
        return;
    }
    DabContext d;
    if (!PrepareDab(*this, x - size / 2, y - size / 2, size, tip, tipPicture, d)) {
        return;
    }
    // The source square moves with the target square: clip both together.
    // Any shift this large leaves no overlap; the clamp keeps the sums below in range.
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    // Subtracted in 64 bits, since the difference of two ints can overflow.
    const int dx = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{sourceX} - x, -kFar, kFar));
    const int dy = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{sourceY} - y, -kFar, kFar));
    int width, height;
    s.cloneSource->GetSize(width, height);
    // Keeps only target pixels whose source pixel exists. With x = 100, sourceX = 40 and a source
    // 200 wide, dx = -60 and only columns 60 to 259 can be painted.
    Narrow(d.rect, -dx, -dy, width - dx, height - dy);
    if (d.rect.Empty()) {
        return;
    }
    pressure = std::clamp(pressure, 0, 255);
    if (s.targetKind == kBrushTarget24Bit) {
        CloneDabRows<kBrushTarget24Bit>(*this, d, dx, dy, pressure);
    } else if (s.targetKind == kBrushTargetGrey) {
        CloneDabRows<kBrushTargetGrey>(*this, d, dx, dy, pressure);
    }
}

// The outline's own dab, with the tip and size BeginObjectStroke stored. It has no pressure,
// selection, limits or paint kind, but shares the clipping, pattern walk and accumulation rule
// with the other dabs.
void C_Image::ObjectStrokeDab(int x, int y) {
    C_BrushStrokeState& s = m_brushStroke;
    const int size = s.objectSize;
    if (s.targetKind != kBrushTarget24Bit || size < 1 || !HoldsSquare(s.objectTip, size, false) ||
        (s.tipMode == 2 && !HoldsSquare(s.objectTipPicture, size, true))) {
        return;
    }
    int width, height;
    GetSize(width, height);
    if (!IsMaskOf(s.accumulation, width, height)) {
        return;
    }
    const DabRect r = ClipSquare(x - size / 2, y - size / 2, size, width, height);
    if (r.Empty()) {
        return;
    }
    const bool texture = IsEightBit(s.texture);
    int textureWidth = 1, textureHeight = 1;
    if (texture) {
        s.texture->GetSize(textureWidth, textureHeight);
    }
    const bool fill = s.tipMode != 2;
    const bool pattern = fill && s.fillKind == kBrushFillPattern;
    const bool gradient = fill && s.fillKind == kBrushFillGradient;
    const bool byCoverage = s.colorByCoverage && s.tablesBuilt;
    int computed = 0;
    PatternWalk walk;
    for (int row = r.top; row < r.bottom; ++row) {
        const int ty = r.tipY + (row - r.top);
        const BYTE* tipRow = s.objectTip->GetPixelAddress(r.tipX, ty);
        const BYTE* pictureRow = s.tipMode == 2 ? s.objectTipPicture->GetPixelAddress(r.tipX, ty) : nullptr;
        const BYTE* textureRow = texture ? s.texture->GetPixelAddress(0, row % textureHeight) : nullptr;
        BYTE* target = GetPixelAddress(r.left, row);
        BYTE* accumulation = s.accumulation->GetPixelAddress(r.left, row);
        if (pattern) {
            walk.StartRow(s, r.left, row, width, height);
        }
        for (int i = 0, col = r.left; col < r.right; ++i, ++col, target += 3) {
            const int c = TipCoverage(s.tipMode, tipRow[i]);
            if (c == 0) {
                continue;
            }
            int strength = s.opacity;
            if (textureRow != nullptr) {
                strength = Mul(strength, textureRow[col % textureWidth]);
            }
            BYTE paint[3];
            const BYTE* color = s.objectColor;
            if (pictureRow != nullptr) {
                color = pictureRow + 3 * i;
            } else if (pattern) {
                int u, v;
                walk.At(s, i, u, v);
                if (s.patternMask != nullptr) {
                    strength = Mul(strength, *s.patternMask->GetPixelAddress(u, v));
                }
                PatternColor(s, u, v, paint);
                color = paint;
            } else if (gradient) {
                // Positions count from the object's rectangle, for which the gradient was set up.
                // Without a shape, the brightness of the target pixel before it is painted picks
                // the entry.
                const int position =
                    GradientPosition(s, col - s.objectRect.left, row - s.objectRect.top, target);
                strength = Mul(strength, s.gradient.opacityTable[position]);
                color = s.gradient.colorTable + 3 * position;
            } else if (byCoverage) {
                // Here the pixel's own tip coverage picks the colour: c = 200 reads from byte 600.
                color = s.gradient.colorTable + 3 * c;
            }
            WriteAndAccumulate<kBrushTarget24Bit>(target, accumulation + i, color, c, strength, computed);
        }
    }
}
