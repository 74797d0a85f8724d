#pragma once
// The option groups of the image core's records: the fill styles of
// "Draw Options" and the Buttonize settings of "SpecialEffects", kept and
// loaded like every option group (common/OptionGroups.h); each default is the
// record's member initialiser. User-interface thread only.

#include "common/OptionGroupTables.h"
#include "platform/Win32Types.h"

struct C_FillStyle;
struct ButtonizeSettings;

// The fill style of one use; key given by the caller (IDS_KEY_GRADFILLDATA
// ...), ranges from the counts of the main frame's gradients, patterns and
// textures. A count of 0 leaves its index at -1 (the top of the empty range).
void LoadDrawOptionsGroup(UINT keyId, C_FillStyle& style, int gradientCount, int patternCount,
                          int textureCount);
void SaveDrawOptionsGroup(UINT keyId, const C_FillStyle& style);

// The Buttonize dialog's settings; the gradient index is clamped to the
// caller's count of gradients (-1 when there are none). The dialog binds its
// controls to the group, whose table leaves the gradient index unranged.
template <>
const option_fields::Group& OptionGroupOf<ButtonizeSettings>();
void LoadButtonizeOptions(ButtonizeSettings& settings, int gradientCount);
void SaveButtonizeOptions(const ButtonizeSettings& settings);
