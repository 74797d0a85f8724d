#include "paint/BrushRenderer.h"

#include <algorithm>
#include <new>

#include "image/ColorRange.h"
#include "image/Image.h"

namespace {

constexpr int kSmudgeMode = 25;
constexpr int kLimitByAlpha = 4;

int TipModeOf(int pictureMode) {
    return pictureMode == 2 ? 2 : 1;
}

}  // namespace

void ColorRangeDeleter::operator()(C_ColorRange* range) const {
    delete range;
}

ColorRangePtr NewColorRange() {
    return ColorRangePtr(new (std::nothrow) C_ColorRange{});
}

int C_BrushRenderer::EngineKindOf(int paintMode) {
    switch (paintMode) {
        case 11:
        case 12:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case kSmudgeMode:
            return paintMode;
        default:
            return 0;
    }
}

BOOL C_BrushRenderer::Begin(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets,
                            int kind) {
    m_pImage = targets.strokeColor;
    m_paintMode = settings.paintMode;
    m_engineKind = kind;
    m_foreground = settings.foreground;
    m_ready = FALSE;
    return m_pImage != nullptr && targets.strokeCoverage != nullptr;
}

BOOL C_BrushRenderer::Setup(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets) {
    const int kind = EngineKindOf(settings.paintMode);
    if (!Begin(settings, targets, kind))
        return FALSE;
    const BOOL limit = (targets.alphaMode & kLimitByAlpha) != 0;
    m_ready = m_pImage->BeginBrushStroke(
        kind, settings.opacity, 0, settings.buildInk, TipModeOf(settings.pictureMode), targets.target,
        targets.targetAlpha, limit ? kLimitByAlpha : 0, settings.pickUp, settings.pickUpSecond,
        targets.selectionClip, targets.selectionClipOffset, targets.strokeCoverage,
        limit ? targets.clipMask : nullptr, targets.clipMaskOffset, settings.texture, settings.pattern,
        settings.patternMask, &settings.fillStyle, settings.colorStops, settings.opacityStops,
        settings.strokeOption != 0 ? TRUE : FALSE);
    return m_ready;
}

BOOL C_BrushRenderer::SetupReplacer(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets,
                                    int tolerance, int matchMode, C_ColorRange* replacer) {
    const int kind = EngineKindOf(settings.paintMode);
    if (!Begin(settings, targets, kind))
        return FALSE;
    const BOOL limit = (targets.alphaMode & kLimitByAlpha) != 0;
    m_ready = m_pImage->BeginColorReplaceStroke(
        kind, settings.opacity, 0, settings.buildInk, TipModeOf(settings.pictureMode), targets.target,
        targets.targetAlpha, limit ? kLimitByAlpha : 0, settings.pickUp, settings.pickUpSecond,
        targets.selectionClip, targets.selectionClipOffset, targets.strokeCoverage,
        limit ? targets.clipMask : nullptr, targets.clipMaskOffset, settings.texture, settings.pattern,
        settings.patternMask, &settings.fillStyle, settings.colorStops, settings.opacityStops,
        settings.strokeOption != 0 ? TRUE : FALSE, settings.foreground ? 1 : 0, replacer, matchMode,
        tolerance);
    return m_ready;
}

BOOL C_BrushRenderer::SetupClone(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets,
                                 C_Image* source, C_Image* sourceAlpha) {
    const int kind = EngineKindOf(settings.paintMode);
    if (!Begin(settings, targets, kind))
        return FALSE;
    const BOOL limit = (targets.alphaMode & kLimitByAlpha) != 0;
    m_ready = m_pImage->BeginCloneStroke(
        kind, settings.opacity, 0, settings.buildInk, TipModeOf(settings.pictureMode), targets.target,
        targets.targetAlpha, limit ? kLimitByAlpha : 0, settings.pickUp, settings.pickUpSecond,
        targets.selectionClip, targets.selectionClipOffset, targets.strokeCoverage,
        limit ? targets.clipMask : nullptr, targets.clipMaskOffset, settings.texture, source, sourceAlpha);
    return m_ready;
}

void C_BrushRenderer::Stamp(int x, int y, int size, const C_Image* dab, const C_Image* dabPicture,
                            int intensity, int opacity) {
    if (!m_ready || !m_pImage || !dab)
        return;
    // The engine mixes from the foreground (0) to the background (255).
    const int mix = 255 - std::clamp(intensity, 0, 255);
    if (m_engineKind == kSmudgeMode)
        m_pImage->SmudgeDab(x, y, size, dab, dabPicture, mix, opacity);
    else
        m_pImage->PaintDab(x, y, size, dab, dabPicture, mix, opacity);
}

void C_BrushRenderer::StampClone(int x, int y, int sourceX, int sourceY, int size, const C_Image* dab,
                                 const C_Image* dabPicture, int opacity) {
    if (!m_ready || !m_pImage || !dab)
        return;
    m_pImage->CloneDab(x, y, sourceX, sourceY, size, dab, dabPicture, opacity);
}

void C_BrushRenderer::SampleColorAt(int x, int y) {
    if (m_pImage)
        m_pImage->SampleReplaceColor(x, y);
}
