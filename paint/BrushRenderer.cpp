/*
 * Starts a stroke in the painting engine and hands its dabs on. The three setup methods share
 * Begin, which translates the tool settings and session images into the engine's setup; each then
 * starts its own kind of stroke on the stroke colour image and keeps the outcome in m_ready. Stamp
 * and StampClone do nothing until a setup has succeeded. The engine kind chosen in Begin later
 * decides whether Stamp paints or smudges.
 */
#include "paint/BrushRenderer.h"

#include <algorithm>
#include <new>

#include "image/ColorRange.h"
#include "image/Image.h"
#include "image/PaintModes.h"

namespace {

constexpr int kLimitByAlpha = 4;

// A computed tip (0) and a single picture (1) are the same to the engine: a mask without colours
// of its own.
int TipModeOf(int pictureMode) {
    return pictureMode == 2 ? 2 : 1;
}

}  // namespace

// Defined here, where C_ColorRange is a complete type; deleting it through a mere forward
// declaration would be undefined or skip its destructor.
void ColorRangeDeleter::operator()(C_ColorRange* range) const {
    delete range;
}

ColorRangePtr NewColorRange() {
    return ColorRangePtr(new (std::nothrow) C_ColorRange{});
}

// Modes listed here are carried out by the engine during the stroke. Any other mode becomes 0, so
// a new engine mode has to be added to this list to take effect.
int C_BrushRenderer::EngineKindOf(int paintMode) {
    switch (paintMode) {
        case kPaintModeRgbDarken:
        case kPaintModeRgbLighten:
        case kPaintModeHue:
        case kPaintModeSaturation:
        case kPaintModeColor:
        case kPaintModeLuminosity:
        case kPaintModeSaturate:
        case kPaintModeDesaturate:
        case kPaintModeEmboss:
        case kPaintModeSharpen:
        case kPaintModeSoften:
        case kPaintModeBlur:
        case kPaintModeSmudge:
            return paintMode;
        default:
            return 0;
    }
}

bool C_BrushRenderer::Begin(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets,
                            BrushStrokeSetup& setup) {
    m_pImage = targets.strokeColor;
    m_paintMode = settings.paintMode;
    m_engineKind = EngineKindOf(settings.paintMode);
    m_foreground = settings.foreground;
    // Cleared before the checks, so a failed setup also disables dabs that a previous stroke had
    // enabled.
    m_ready = FALSE;
    if (m_pImage == nullptr || targets.strokeCoverage == nullptr)
        return false;
    // Only this bit of alphaMode counts: 5 & 4 is 4 and turns the limit on, while 3 & 4 is 0.
    // Without it the clip mask is withheld from the engine too.
    const bool limit = (targets.alphaMode & kLimitByAlpha) != 0;
    setup.paintKind = m_engineKind;
    setup.opacity = settings.opacity;
    setup.buildUp = settings.buildInk;
    setup.tipMode = TipModeOf(settings.pictureMode);
    setup.sourceImage = targets.target;
    setup.sourceAlpha = targets.targetAlpha;
    setup.flags = limit ? kLimitByAlpha : 0;
    setup.snapshot = settings.pickUp;
    setup.smudgeBuffer = settings.pickUpSecond;
    setup.selectionMask = targets.selectionClip;
    setup.selectionOffset = targets.selectionClipOffset;
    setup.accumulation = targets.strokeCoverage;
    setup.secondMask = limit ? targets.clipMask : nullptr;
    setup.secondOffset = targets.clipMaskOffset;
    setup.texture = settings.texture;
    setup.pattern = settings.pattern;
    setup.patternMask = settings.patternMask;
    // The setup points into settings rather than copying the style, so settings must stay alive
    // while the engine uses it.
    setup.fillStyle = &settings.fillStyle;
    setup.colorStops = settings.colorStops;
    setup.opacityStops = settings.opacityStops;
    setup.colorByCoverage = settings.strokeOption != 0 ? TRUE : FALSE;
    return true;
}

BOOL C_BrushRenderer::Setup(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets) {
    BrushStrokeSetup setup;
    // When Begin fails, m_ready is already FALSE and is returned as it is.
    if (Begin(settings, targets, setup))
        m_ready = m_pImage->BeginBrushStroke(setup) ? TRUE : FALSE;
    return m_ready;
}

BOOL C_BrushRenderer::SetupReplacer(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets,
                                    int tolerance, int matchMode, C_ColorRange* replacer) {
    BrushStrokeSetup setup;
    if (Begin(settings, targets, setup))
        m_ready = m_pImage->BeginColorReplaceStroke(setup, settings.foreground ? 1 : 0, replacer, matchMode,
                                                    tolerance)
                      ? TRUE
                      : FALSE;
    return m_ready;
}

BOOL C_BrushRenderer::SetupClone(const BrushStrokeSettings& settings, const BrushStrokeTargets& targets,
                                 C_Image* source, C_Image* sourceAlpha) {
    BrushStrokeSetup setup;
    if (Begin(settings, targets, setup))
        m_ready = m_pImage->BeginCloneStroke(setup, source, sourceAlpha) ? TRUE : FALSE;
    return m_ready;
}

void C_BrushRenderer::Stamp(int x, int y, int size, const C_Image* dab, const C_Image* dabPicture,
                            int intensity, int opacity) {
    if (!m_ready || !m_pImage || !dab)
        return;
    // The engine mixes from the foreground (0) to the background (255).
    const int mix = 255 - std::clamp(intensity, 0, 255);
    if (m_engineKind == kPaintModeSmudge)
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

// Depends only on the image pointer, not on m_ready, so the request is passed on even if the
// engine refused the stroke.
void C_BrushRenderer::SampleColorAt(int x, int y) {
    if (m_pImage)
        m_pImage->SampleReplaceColor(x, y);
}
