// The painting engine's stroke set-up: the Begin operations that fill
// C_BrushStrokeState, colour sampling for colour replacement, and stroking a
// polyline with a brush for object outlines. The dabs are in PaintEngineDabs.cpp.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "image/ColorRange.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PaintModes.h"
#include "image/PixelBuffer.h"
#include "paint/PaintEngineRows.h"

using namespace paint_engine;

namespace {

struct KernelTap {
    int dx, dy, weight;
};

// Only the first count taps are read. The weights of Sharpen, Soften and Blur add up to their
// divisor (9 - 4 = 5, 5, and 4 - 1 = 3), while those of Emboss add up to 0. A changed weight needs
// its divisor checked too.
struct KernelSpec {
    KernelTap taps[6];
    int count;
    int divisor;
    int bias;
};

// Emboss, Sharpen, Soften and Blur, in the order of their kinds.
constexpr KernelSpec kKernels[4] = {
    {{{-1, -1, -2}, {0, -1, -1}, {-1, 0, -1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}}, 6, 1, 128},
    {{{0, -1, -1}, {-1, 0, -1}, {0, 0, 9}, {1, 0, -1}, {0, 1, -1}}, 5, 5, 0},
    {{{0, -1, 1}, {-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 5, 5, 0},
    {{{-1, -1, 1}, {1, -1, 1}, {0, 0, -1}, {-1, 1, 1}, {1, 1, 1}}, 5, 3, 0},
};

using KindFunction = C_BrushStrokeState::KindFunction;

// The kinds with a per-pixel function, and that function by the stroke's
// target kind (kBrushTarget24Bit, kBrushTargetGrey, kBrushTargetPalette); the
// other kinds paint the colour as it is.
struct KindFunctions {
    // byTarget is indexed with the target kind itself, so its initialisers must stay in that
    // order. A null entry means the colour is painted unchanged on such an image.
    int kind;
    KindFunction byTarget[kBrushTargetPalette + 1];
};

// The four kernel kinds share their functions and differ only in the taps that SetUpBrushKernel
// loads.
constexpr KindFunctions kKindFunctions[] = {
    {kPaintModeDissolve, {&C_Image::PaintDissolve, &C_Image::PaintDissolveGrey, &C_Image::PaintDissolveGrey}},
    {kPaintModeRgbDarken, {&C_Image::PaintDarkenBy8, &C_Image::PaintDarkenBy8Grey, nullptr}},
    {kPaintModeRgbLighten, {&C_Image::PaintLightenBy8, &C_Image::PaintLightenBy8Grey, nullptr}},
    {kPaintModeHue, {&C_Image::PaintHslMode15, nullptr, nullptr}},
    {kPaintModeSaturation, {&C_Image::PaintHslMode16, nullptr, nullptr}},
    {kPaintModeColor, {&C_Image::PaintHslMode17, nullptr, nullptr}},
    {kPaintModeLuminosity, {&C_Image::PaintHslMode18, nullptr, nullptr}},
    {kPaintModeSaturate, {&C_Image::PaintSaturate, nullptr, nullptr}},
    {kPaintModeDesaturate, {&C_Image::PaintDesaturate, nullptr, nullptr}},
    {kPaintModeEmboss, {&C_Image::PaintKernelSum, &C_Image::PaintKernelSumGrey, nullptr}},
    {kPaintModeSharpen, {&C_Image::PaintKernelSum, &C_Image::PaintKernelSumGrey, nullptr}},
    {kPaintModeSoften, {&C_Image::PaintKernelSum, &C_Image::PaintKernelSumGrey, nullptr}},
    {kPaintModeBlur, {&C_Image::PaintKernelSum, &C_Image::PaintKernelSumGrey, nullptr}},
};

// A kind without a row, or a target kind outside the three columns, gives null, which the dab
// loops take as no change to the colour.
KindFunction ChooseKindFunction(int kind, BrushTargetKind targetKind) {
    const auto* entry = std::find_if(std::begin(kKindFunctions), std::end(kKindFunctions),
                                     [kind](const KindFunctions& e) { return e.kind == kind; });
    if (entry == std::end(kKindFunctions))
        return nullptr;
    if (targetKind < kBrushTarget24Bit || targetKind > kBrushTargetPalette)
        return nullptr;
    return entry->byTarget[targetKind];
}

// GetCloneConversion uses the result as an index into tables of three, so a new target kind needs
// a new column there.
BrushTargetKind TargetKindOf(const C_Image& image) {
    return image.Is24Bit() ? kBrushTarget24Bit : image.IsGrey() ? kBrushTargetGrey : kBrushTargetPalette;
}

}  // namespace

// Kernel kinds read a copy of the source under the dab; smudge carries colour from one dab to the
// next in smudgeBuffer.
bool C_Image::IsSnapshotKind(int kind) {
    return IsKernelPaintMode(kind) || kind == kPaintModeSmudge;
}

// The target chooses the table and the source's kind the entry. Palette targets have no table and
// get kCloneNone, on which BeginCloneStroke fails and CloneDab returns.
CloneConversion C_Image::GetCloneConversion(const C_Image& target, const C_Image& source) {
    // By the source's depth: 24-bit, grey, palette.
    static constexpr CloneConversion kToRgb[3] = {kCloneCopy, kCloneGreyToRgb, kClonePaletteToRgb};
    static constexpr CloneConversion kToGrey[3] = {kCloneRgbToGrey, kCloneGreyCopy, kClonePaletteToGrey};
    if (!target.IsValid() || !source.IsValid()) {
        return kCloneNone;
    }
    const int from = TargetKindOf(source);
    if (target.Is24Bit()) {
        return kToRgb[from];
    }
    return target.IsGrey() ? kToGrey[from] : kCloneNone;
}

// The kernel taps as byte offsets in the snapshot; the kernel functions read
// them from the image's operands. Also called by the dabs, so a snapshot that
// changed width since the Begin call is still addressed right.
void paint_engine::SetUpBrushKernel(C_Image& image, const PixelBuffer* snapshot) {
    C_BrushStrokeState& s = image.m_brushStroke;
    s.tapCount = 0;
    // Both tap counts end as 0 here, so taps from an earlier stroke do not stay in force.
    if (!IsKernelPaintMode(s.paintKind) || snapshot == nullptr) {
        image.m_tapCount = 0;
        return;
    }
    // The index is the distance from Emboss, so the four kernel kinds must keep consecutive values
    // in the table's order.
    const KernelSpec& k = kKernels[s.paintKind - kPaintModeEmboss];
    const int pixel = s.targetKind == kBrushTarget24Bit ? 3 : 1;
    // Rows are taken as packed, with no padding. In a 24-bit snapshot 10 pixels wide a row is 30
    // bytes, so the tap one left and one up gets the offset -3 + 30 = 27.
    const int row = snapshot->GetWidth() * pixel;
    for (int i = 0; i < k.count; ++i) {
        // Rows are stored bottom-up: one row down is one row lower in memory.
        s.tapOffsets[i] = k.taps[i].dx * pixel - k.taps[i].dy * row;
        s.tapWeights[i] = k.taps[i].weight;
        image.m_tapOffsets[i] = s.tapOffsets[i];
        image.m_tapWeights[i] = s.tapWeights[i];
    }
    s.tapCount = k.count;
    s.tapDivisor = k.divisor;
    s.tapBias = k.bias;
    image.m_tapCount = k.count;
    image.m_tapDivisor = k.divisor;
    image.m_tapBias = k.bias;
    image.m_tapPerChannel = 1;
}

// Copies the setup into a fresh state, then derives target kind, fill, gradient tables and kind
// function from it. Images, masks and buffers are kept as plain pointers and must outlive the
// stroke's dabs; the fill style is copied. False means the image is invalid or the accumulation
// mask does not fit it.
bool C_Image::BeginBrushStroke(const BrushStrokeSetup& setup) {
    C_BrushStrokeState& s = m_brushStroke;
    // This wipes everything, so callers that add clone or colour range fields must do so after
    // this function returns.
    s = C_BrushStrokeState{};
    s.paintKind = setup.paintKind;
    s.sourceImage = setup.sourceImage;
    s.sourceAlpha = setup.sourceAlpha;
    s.selectionMask = setup.selectionMask;
    s.selectionOffset = setup.selectionOffset;
    if (IsEightBit(setup.selectionMask)) {
        s.selectionSize = setup.selectionMask->GetSizeRecord();
    }
    s.accumulation = setup.accumulation;
    s.secondMask = setup.secondMask;
    s.secondOffset = setup.secondOffset;
    s.texture = setup.texture;
    s.snapshot = setup.snapshot;
    s.smudgeBuffer = setup.smudgeBuffer;
    s.tipMode = setup.tipMode;
    s.opacity = setup.opacity;
    s.dissolvePercent = setup.dissolve == 100 ? 50 : setup.dissolve;
    s.buildUp = setup.buildUp;
    s.flags = setup.flags;
    if (setup.fillStyle != nullptr) {
        s.fillStyle = *setup.fillStyle;
    }
    s.colorByCoverage = setup.colorByCoverage;
    s.colorRange = FALSE;

    if (!IsValid()) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    s.targetKind = TargetKindOf(*this);
    // On kBrushTargetNone PrepareDab turns every dab away, so a missing or wrongly sized mask is
    // never written to.
    if (!IsMaskOf(setup.accumulation, width, height)) {
        s.targetKind = kBrushTargetNone;
    }

    // Fill: a pattern only with an image to take it from.
    const FillKind kind = s.fillStyle.kind;
    if (kind == kFillPattern && setup.pattern != nullptr && setup.pattern->IsValid()) {
        s.fillKind = kBrushFillPattern;
        s.pattern = setup.pattern;
        setup.pattern->GetSize(s.patternWidth, s.patternHeight);
        s.patternPalette = setup.pattern->Is24Bit() ? nullptr : setup.pattern->GetPalette();
        // The mask is read at the same u and v as the pattern, so one of another size is dropped
        // and the pattern applies unmasked.
        if (IsMaskOf(setup.patternMask, s.patternWidth, s.patternHeight)) {
            s.patternMask = setup.patternMask;
        }
    } else if (kind >= kFillTexture) {
        s.fillKind = kBrushFillGradient;
    } else {
        // Only the stored style falls back to a plain colour; kind keeps the requested value for
        // GetGradientShape below.
        s.fillStyle.kind = kFillColor;
    }
    s.gradient.Setup(s.fillStyle, GetRect(), nullptr, false);
    s.gradientShape = GetGradientShape(kind);
    const double scale = s.gradient.patternScale > 0 ? s.gradient.patternScale : 1.0;
    // Fixed point, with 256 for one texel. At angle 0 and scale 2, stepX is 0 and stepY is 128, so
    // each pixel to the right moves v by half a texel and the pattern appears twice as large.
    s.patternStepX = static_cast<int>(std::sin(s.gradient.patternAngle) * 256.0 / scale);
    s.patternStepY = static_cast<int>(std::cos(s.gradient.patternAngle) * 256.0 / scale);
    // Colouring by coverage reads the colour table as well, so it needs the tables even with a
    // plain fill. The dabs test tablesBuilt before using it that way.
    if (s.fillKind == kBrushFillGradient || setup.colorByCoverage) {
        BuildGradientTables(setup.colorStops, setup.opacityStops, s.gradient.colorTable,
                            s.gradient.opacityTable, GetForegroundColor(), GetBackgroundColor(),
                            s.fillStyle.keepOrder, s.fillStyle.useOpacityStops);
        s.tablesBuilt = TRUE;
    }

    if (s.targetKind != kBrushTargetNone) {
        s.kindFunction = ChooseKindFunction(setup.paintKind, s.targetKind);
        SetUpBrushKernel(*this, setup.snapshot);
    }
    // The kind functions read the mode and the dissolve threshold from the image.
    m_paintMode = setup.paintKind;
    // This member carries the dissolve threshold; the stroke's opacity stays in s.opacity, where
    // the dab loops read it.
    m_opacity = s.dissolvePercent;
    return s.targetKind != kBrushTargetNone;
}

// Adds a colour range to a normal stroke, so that dabs paint only where the source colour lies in
// it. range stays the caller's: it is filled here from a drawing colour, refilled by
// SampleReplaceColor and must outlive the stroke. False when the stroke cannot begin or range is
// null.
bool C_Image::BeginColorReplaceStroke(const BrushStrokeSetup& setup, int side, C_ColorRange* range, int mode,
                                      int tolerance) {
    const bool ready = BeginBrushStroke(setup);
    C_BrushStrokeState& s = m_brushStroke;
    s.colorRangeTable = range;
    s.colorRangeMode = static_cast<ColorRangeMode>(mode);
    s.colorRangeTolerance = tolerance;
    if (!ready || range == nullptr) {
        return false;
    }
    BYTE bgr[3];
    ColorToBgr(GetValidDrawingColor(side == 1 ? 1 : 0), bgr);
    InitColorRange(*range, bgr, mode, tolerance);
    s.colorRange = TRUE;
    return true;
}

// Rebuilds the range around the colour at (x, y), keeping the mode and tolerance given when the
// stroke began. Without a range table it does nothing.
void C_Image::SampleReplaceColor(int x, int y) {
    const C_BrushStrokeState& s = m_brushStroke;
    const C_Image* source = s.sourceImage != nullptr && s.sourceImage->IsValid()
                                ? s.sourceImage
                                : static_cast<const C_Image*>(this);
    if (s.colorRangeTable == nullptr || !source->IsValid()) {
        return;
    }
    int width, height;
    source->GetSize(width, height);
    // A point outside takes the nearest edge pixel: in an image 100 wide, x = 120 reads column 99
    // and x = -5 reads column 0.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const BYTE* pixel = source->GetPixelAddress(x, y);
    BYTE bgr[3];
    if (source->Is24Bit()) {
        std::copy(pixel, pixel + 3, bgr);
    } else {
        EntryToBgr(source->GetPalette()[*pixel], bgr);
    }
    InitColorRange(*s.colorRangeTable, bgr, s.colorRangeMode, s.colorRangeTolerance);
}

// Runs the normal set-up with the fill removed, since the colours come from cloneSource, then adds
// the clone fields. True needs both a paintable target and a known conversion.
bool C_Image::BeginCloneStroke(const BrushStrokeSetup& setup, C_Image* cloneSource, C_Image* cloneAlpha) {
    BrushStrokeSetup plain = setup;
    plain.pattern = nullptr;
    plain.patternMask = nullptr;
    plain.fillStyle = nullptr;
    plain.colorStops = nullptr;
    plain.opacityStops = nullptr;
    plain.colorByCoverage = FALSE;
    const bool ready = BeginBrushStroke(plain);
    C_BrushStrokeState& s = m_brushStroke;
    if (cloneSource == nullptr || !cloneSource->IsValid()) {
        return false;
    }
    s.cloneSource = cloneSource;
    int width, height;
    cloneSource->GetSize(width, height);
    // Dabs read this alpha at the clone source's coordinates, so only a mask of that size is kept.
    if (IsMaskOf(cloneAlpha, width, height)) {
        s.cloneAlpha = cloneAlpha;
    }
    s.cloneConversion = GetCloneConversion(*this, *cloneSource);
    return ready && s.cloneConversion != kCloneNone;
}

// Fills the state directly, for 24-bit images only and with no kind function, selection or second
// mask. strokeMask serves as the accumulation mask. Tip, picture, mask, pattern and texture are
// kept as pointers and must stay alive while ObjectStrokeDab runs.
bool C_Image::BeginObjectStroke(COLORREF color, BYTE opacity, const C_Image* tip, const C_Image* tipPicture,
                                int tipMode, int size, C_Image* strokeMask, const C_FillStyle* fillStyle,
                                const RECT& objectRect, C_Image* pattern, C_Image* patternMask,
                                C_Image* texture, C_GradientStops* colorStops, C_GradientStops* opacityStops,
                                BOOL colorByCoverage) {
    C_BrushStrokeState& s = m_brushStroke;
    s = C_BrushStrokeState{};
    s.opacity = opacity;
    s.tipMode = tipMode;
    s.objectTip = tip;
    s.objectTipPicture = tipPicture;
    s.objectSize = size;
    s.objectRect = objectRect;
    s.texture = texture;
    s.accumulation = strokeMask;
    s.colorByCoverage = colorByCoverage;
    ColorToBgr(color, s.objectColor);
    if (fillStyle != nullptr) {
        s.fillStyle = *fillStyle;
    }
    if (!IsValid() || !Is24Bit()) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    if (!IsMaskOf(strokeMask, width, height)) {
        return false;
    }
    s.targetKind = kBrushTarget24Bit;

    const FillKind kind = s.fillStyle.kind;
    if (kind == kFillPattern && pattern != nullptr && pattern->IsValid()) {
        s.fillKind = kBrushFillPattern;
        s.pattern = pattern;
        pattern->GetSize(s.patternWidth, s.patternHeight);
        s.patternPalette = pattern->Is24Bit() ? nullptr : pattern->GetPalette();
        if (IsMaskOf(patternMask, s.patternWidth, s.patternHeight)) {
            s.patternMask = patternMask;
        }
    } else if (kind >= kFillTexture) {
        s.fillKind = kBrushFillGradient;
    }
    // The gradient spans the object's rectangle, not the whole image as in BeginBrushStroke;
    // ObjectStrokeDab matches this by passing positions relative to the rectangle.
    s.gradient.Setup(s.fillStyle, objectRect, nullptr, false);
    s.gradientShape = GetGradientShape(kind);
    const double scale = s.gradient.patternScale > 0 ? s.gradient.patternScale : 1.0;
    s.patternStepX = static_cast<int>(std::sin(s.gradient.patternAngle) * 256.0 / scale);
    s.patternStepY = static_cast<int>(std::cos(s.gradient.patternAngle) * 256.0 / scale);
    if (s.fillKind == kBrushFillGradient || colorByCoverage) {
        // The stroke colour stands for the foreground stops.
        BuildGradientTables(colorStops, opacityStops, s.gradient.colorTable, s.gradient.opacityTable, color,
                            GetBackgroundColor(), s.fillStyle.keepOrder, s.fillStyle.useOpacityStops);
        s.tablesBuilt = TRUE;
    }
    return true;
}

// Paints the outline at full opacity into a work layer with its own mask, then composites that
// layer once with opacity, so overlapping dabs do not make the line denser than opacity allows.
// The target is untouched until then: when an allocation or the set-up fails, FALSE comes back
// with nothing drawn.
BOOL C_Image::StrokePolylineWithBrush(C_Image& target, int count, const POINT* points, const BYTE* types,
                                      C_Image* targetAlpha, int opacity, int spacing, COLORREF color,
                                      const C_Image* tip, const C_Image* tipPicture, int tipMode, int size,
                                      const C_FillStyle* fillStyle, const RECT& objectRect, C_Image* pattern,
                                      C_Image* patternMask, C_Image* texture, C_GradientStops* colorStops,
                                      C_GradientStops* opacityStops, BOOL colorByCoverage) {
    if (!target.IsValid()) {
        return FALSE;
    }
    C_Image work;
    C_Image mask;
    if (!work.CreateCompatible(target, nullptr) || !mask.CreateMaskFor(target, 0, 0)) {
        return FALSE;
    }
    if (!work.BeginObjectStroke(color, 255, tip, tipPicture, tipMode, size, &mask, fillStyle, objectRect,
                                pattern, patternMask, texture, colorStops, opacityStops, colorByCoverage)) {
        return FALSE;
    }
    if (count > 0 && points != nullptr) {
        // Distances are compared squared, which saves the root. The product is 64-bit because a
        // spacing of 65536 would already overflow int.
        const std::int64_t spacing2 = static_cast<std::int64_t>(std::max(spacing, 1)) * std::max(spacing, 1);
        POINT last = points[0];
        // position is where the line has got to, last the centre of the latest dab.
        POINT position = points[0];
        work.ObjectStrokeDab(last.x, last.y);
        for (int i = 1; i < count; ++i) {
            const POINT to = points[i];
            const int type = types != nullptr ? types[i] : 2;
            // Such a point starts afresh: it gets a dab, no line is drawn to it, and spacing
            // counts from there. Points of other types are joined to the one before.
            if (type == 6 || type == 7) {
                work.ObjectStrokeDab(to.x, to.y);
                last = position = to;
                continue;
            }
            // Bresenham from the current position to the point, every step
            // checked; 64-bit so that far-apart points cannot overflow.
            const std::int64_t dx = std::abs(std::int64_t{to.x} - position.x),
                               sx = position.x < to.x ? 1 : -1;
            const std::int64_t dy = -std::abs(std::int64_t{to.y} - position.y),
                               sy = position.y < to.y ? 1 : -1;
            std::int64_t error = dx + dy;
            std::int64_t x = position.x, y = position.y;
            // From (0, 0) to (3, 1), dx = 3, dy = -1 and error starts at 2; the steps go to (1,
            // 0), (2, 1) and (3, 1), so the loop ends exactly on the point.
            while (x != to.x || y != to.y) {
                const std::int64_t e2 = 2 * error;
                if (e2 >= dy) {
                    error += dy;
                    x += sx;
                }
                if (e2 <= dx) {
                    error += dx;
                    y += sy;
                }
                // Double, because the squares of far-apart points could exceed 64 bits. With
                // spacing 3, a straight run of 8 pixels gets dabs at 0, 3 and 6 and none at its
                // end.
                const double ddx = static_cast<double>(x - last.x), ddy = static_cast<double>(y - last.y);
                if (ddx * ddx + ddy * ddy >= static_cast<double>(spacing2)) {
                    work.ObjectStrokeDab(static_cast<int>(x), static_cast<int>(y));
                    last = {static_cast<LONG>(x), static_cast<LONG>(y)};
                }
            }
            // last is not reset, so the distance left over at a corner counts towards the next
            // segment's first dab.
            position = to;
        }
    }
    work.CompositeLayer(target, targetAlpha, &mask, 1, target.GetRect(), POINT{0, 0}, false, opacity, false,
                        nullptr);
    return TRUE;
}
