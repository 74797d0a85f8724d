// The small appearance records: the adjustment tables and the buttonize
// record's defaults and copies.
#include <cstdint>

#include "common/ToneTables.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectAppearanceHost.h"

namespace {

// One appearance's three channel tables: the identity through the levels
// curve of the brightness, then through the contrast curve.
void BuildAdjustmentSet(BYTE tables[3][256], int brightness, int contrast) {
    BYTE contrastTable[256];
    // Truncated toward zero: a contrast of -1 is no contrast change.
    BuildContrastLut(contrastTable, static_cast<int>((contrast * 64) * 0.01));
    const double midPoint = 1.0 - (brightness + 100) * 0.005;
    for (int channel = 0; channel < 3; ++channel) {
        BYTE* table = tables[channel];
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<BYTE>(i);
        ApplyGammaToLut(table, 0, 255, midPoint);
        ComposeLut(table, contrastTable);
    }
}

void CopyButtonizeStops(C_GradientStops& colorStops, C_GradientStops& opacityStops,
                        const C_GradientStops& sourceColors, const C_GradientStops& sourceOpacities) {
    colorStops.Copy(sourceColors);
    opacityStops.Copy(sourceOpacities);
}

// The gradient record's fields that belong to the appearance (not the edges).
void CopyButtonizeGradientLook(ButtonizeSettings& to, const ButtonizeSettings& from) {
    to.transparent = from.transparent;
    to.split = from.split;
    to.invert = from.invert;
    to.gradientIndex = from.gradientIndex;
    to.repeats = from.repeats;
}

}  // namespace

void C_ObjAdjustments::BuildTables(BYTE normal[3][256], BYTE hover[3][256]) const {
    if (use)
        BuildAdjustmentSet(normal, brightness, contrast);
    if (hoverUse)
        BuildAdjustmentSet(hover, hoverBrightness, hoverContrast);
}

C_ObjButtonize::C_ObjButtonize() {
    C_ObjectAppearanceHost* host = GetObjectAppearanceHost();
    COLORREF foreground = RGB(0, 0, 0);
    COLORREF background = RGB(255, 255, 255);
    ButtonizeSettings settings;
    if (host) {
        host->GetCurrentColors(foreground, background);
        host->GetButtonizeSettings(settings);
    }
    // A new button starts opaque with thin edges, whatever the dialog's defaults hold.
    settings.transparent = 0;
    if (!host || !host->IsValidGradientIndex(settings.gradientIndex))
        settings.gradientIndex = 0;
    settings.edgeWidth = 1;
    settings.edgeHeight = 1;
    const C_GradientStops* colors = nullptr;
    const C_GradientStops* opacities = nullptr;
    if (host && !host->GetGradientStops(settings.gradientIndex, &colors, &opacities)) {
        colors = nullptr;
        opacities = nullptr;
    }
    colorA = background;
    colorB = foreground;
    gradient = settings;
    if (colors)
        colorStops.Copy(*colors);
    if (opacities)
        opacityStops.Copy(*opacities);
    hover.colorA = background;
    hover.colorB = foreground;
    hover.gradient = settings;
    hover.colorStops.Copy(colorStops);
    hover.opacityStops.Copy(opacityStops);
}

void C_ObjButtonize::CopyFrom(const C_ObjButtonize& source) {
    if (this == &source)
        return;
    CopyAppearanceFrom(source, TRUE);
    CopySizeFrom(source);
    // Not used by the hover button, but part of the record.
    hover.gradient.edgeWidth = source.hover.gradient.edgeWidth;
    hover.gradient.edgeHeight = source.hover.gradient.edgeHeight;
}

void C_ObjButtonize::CopyAppearanceFrom(const C_ObjButtonize& source, BOOL withUse) {
    if (this == &source)
        return;
    if (withUse)
        use = source.use;
    opacity = source.opacity;
    colorA = source.colorA;
    colorB = source.colorB;
    CopyButtonizeStops(colorStops, opacityStops, source.colorStops, source.opacityStops);
    CopyButtonizeGradientLook(gradient, source.gradient);
    fillInterior = source.fillInterior;
    hover.opacity = source.hover.opacity;
    hover.colorA = source.hover.colorA;
    hover.colorB = source.hover.colorB;
    CopyButtonizeStops(hover.colorStops, hover.opacityStops, source.hover.colorStops,
                       source.hover.opacityStops);
    CopyButtonizeGradientLook(hover.gradient, source.hover.gradient);
    hover.fillInterior = source.hover.fillInterior;
}

void C_ObjButtonize::CopySizeFrom(const C_ObjButtonize& source) {
    gradient.edgeWidth = source.gradient.edgeWidth;
    gradient.edgeHeight = source.gradient.edgeHeight;
    extraWidth = source.extraWidth;
    extraHeight = source.extraHeight;
    edgesInPercent = source.edgesInPercent;
}
