/*
 * Keeps copies of the pattern, its mask and the custom stops, but just the pointers of the
 * override stops, which must therefore outlive their use by the combos.
 */
#include "common/ui/StyleComboSources.h"

void C_StyleComboSources::SetImages(const C_Image* pattern, const C_Image* patternMask,
                                    const C_GradientStops* colorStops, const C_GradientStops* opacityStops) {
    customPattern.Copy(pattern);
    customPatternMask.Copy(patternMask);
    hasCustomPattern = customPattern.IsValid();
    // Without both stops, an earlier custom gradient and its flag stay.
    if (colorStops && opacityStops) {
        customStops.Copy(*colorStops);
        customOpacityStops.Copy(*opacityStops);
        hasCustomGradient = 1;
    }
}

void C_StyleComboSources::SetGradientOverride(const C_GradientStops* colorStops,
                                              const C_GradientStops* opacityStops) {
    overrideStops = colorStops;
    overrideOpacityStops = opacityStops;
    overrideSet = colorStops && opacityStops;
}
