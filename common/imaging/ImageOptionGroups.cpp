#include "common/imaging/ImageOptionGroups.h"

#include <cstddef>
#include <initializer_list>

#include "common/Numbers.h"
#include "common/OptionGroupFields.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "resources/Resource.h"

using namespace option_fields;

// ---- "Draw Options" ----

namespace {

// The fill style's fields in stored order; the index ranges follow the
// caller's counts, so the table is built per call and handed to use().
template <typename Use>
void WithFillStyleFields(int gradientCount, int patternCount, int textureCount, Use&& use) {
    using FS = C_FillStyle;
    use({
        Int(offsetof(FS, kind), kFillColor, kFillContourGradient),
        Int(offsetof(FS, gradientKind), kFillLinearGradient, kFillContourGradient),
        Int(offsetof(FS, angle), -180, 180),
        Int(offsetof(FS, centreYPercent), 0, 100),
        Int(offsetof(FS, centreXPercent), 0, 100),
        Int(offsetof(FS, repeats), 1, 100),
        Int(offsetof(FS, keepOrder)),
        Int(offsetof(FS, useOpacityStops)),
        Int(offsetof(FS, gradientIndex), 0, gradientCount - 1),
        Int(offsetof(FS, patternIndex), 0, patternCount - 1),
        Int(offsetof(FS, patternAngle), -180, 180),
        Int(offsetof(FS, patternScalePercent), 10, 600),
        Int(offsetof(FS, textureIndex), -(textureCount - 1), textureCount - 1),
    });
}

// The Buttonize fields in stored order. The gradient index's range is the
// caller's count of gradients, so the table leaves it open and loading holds
// it (LoadButtonizeOptions).
using BZ = ButtonizeSettings;
const std::initializer_list<Field> kButtonize = {
    Int(offsetof(BZ, transparent)),      Int(offsetof(BZ, split)),
    Int(offsetof(BZ, invert)),           Int(offsetof(BZ, gradientIndex)),
    Int(offsetof(BZ, edgeWidth), 1, 50), Int(offsetof(BZ, edgeHeight), 1, 50),
    Int(offsetof(BZ, repeats), 1, 100),
};

}  // namespace

void LoadDrawOptionsGroup(UINT keyId, C_FillStyle& style, int gradientCount, int patternCount,
                          int textureCount) {
    WithFillStyleFields(gradientCount, patternCount, textureCount, [&](std::initializer_list<Field> fields) {
        LoadGroup(IDS_SEC_DRAW_OPTIONS, keyId, &style, fields);
    });
}
void SaveDrawOptionsGroup(UINT keyId, const C_FillStyle& style) {
    // Ranges play no part in saving.
    WithFillStyleFields(0, 0, 0, [&](std::initializer_list<Field> fields) {
        SaveGroup(IDS_SEC_DRAW_OPTIONS, keyId, &style, fields);
    });
}

// ---- "SpecialEffects" ----

template <>
const Group& OptionGroupOf<ButtonizeSettings>() {
    static const Group group{IDS_SEC_SPECIALEFFECTS, IDS_KEY_BUTTONIZE, kButtonize};
    return group;
}

void LoadButtonizeOptions(ButtonizeSettings& settings, int gradientCount) {
    LoadGroup(OptionGroupOf<ButtonizeSettings>(), &settings);
    // 0..count-1; with no gradients the top of the empty range, -1.
    ClampInt(settings.gradientIndex, 0, gradientCount - 1);
}
void SaveButtonizeOptions(const ButtonizeSettings& settings) {
    SaveGroup(OptionGroupOf<ButtonizeSettings>(), &settings);
}
