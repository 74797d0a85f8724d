#pragma once
// The option groups that dialogs bind their controls to
// (effects/ui/OptionBinding.h): each record's stored name, its field table
// with the ranges, and its rule after loading. The Load and Save functions of
// common/OptionGroups.h go through the same groups. RippleWhirlOptions names
// the "Ripple" key; Whirl passes its own. The Buttonize group is declared
// with the image core's groups (common/imaging/ImageOptionGroups.h).
// User-interface thread only.

#include "common/OptionGroupFields.h"
#include "common/OptionGroups.h"

template <typename Record>
const option_fields::Group& OptionGroupOf();

template <>
const option_fields::Group& OptionGroupOf<ImageOperationOptions>();
template <>
const option_fields::Group& OptionGroupOf<DropShadowOptions>();
template <>
const option_fields::Group& OptionGroupOf<MotionBlurOptions>();
template <>
const option_fields::Group& OptionGroupOf<WeaveOptions>();
template <>
const option_fields::Group& OptionGroupOf<FeedBackOptions>();
template <>
const option_fields::Group& OptionGroupOf<MosaicAntiqueOptions>();
template <>
const option_fields::Group& OptionGroupOf<MosaicGlassOptions>();
template <>
const option_fields::Group& OptionGroupOf<SketchOptions>();
template <>
const option_fields::Group& OptionGroupOf<EdgeGlowOptions>();
template <>
const option_fields::Group& OptionGroupOf<EdgeFillOptions>();
template <>
const option_fields::Group& OptionGroupOf<SeamlessPatternEffectOptions>();
template <>
const option_fields::Group& OptionGroupOf<BlindsEffectOptions>();
template <>
const option_fields::Group& OptionGroupOf<PuzzleEffectOptions>();
template <>
const option_fields::Group& OptionGroupOf<GradientColorizeEffectOptions>();
template <>
const option_fields::Group& OptionGroupOf<CurlyQsDeformationOptions>();
template <>
const option_fields::Group& OptionGroupOf<RippleWhirlOptions>();
template <>
const option_fields::Group& OptionGroupOf<SpikyHaloDeformationOptions>();
template <>
const option_fields::Group& OptionGroupOf<WaveDeformationOptions>();
template <>
const option_fields::Group& OptionGroupOf<WarpDeformationOptions>();

// The Path Settings values, key by key in "Selections".
const option_fields::NamedGroup& PathSettingsGroup();
