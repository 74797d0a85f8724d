#pragma once
// What the appearance records of new objects take from the main frame's
// current tool settings. The main frame implements it and installs itself
// while it lives; without a host the records keep their construction
// defaults. User-interface thread only.

#include "platform/Win32Types.h"

class C_GradientStops;
class C_Image;
struct C_FillStyle;
struct ButtonizeSettings;

class C_ObjectAppearanceHost {
public:
    virtual ~C_ObjectAppearanceHost() = default;

    // The current foreground and background colours.
    virtual void GetCurrentColors(COLORREF& foreground, COLORREF& background) = 0;
    // The stop lists of the gradient of that side's global fill style; null
    // when the frame has none. Observed, valid until the gradients change.
    virtual void GetCurrentGradient(bool foreground, const C_GradientStops** colorStops,
                                    const C_GradientStops** opacityStops) = 0;
    // A copy of that side's global fill style.
    virtual void GetGlobalFillStyle(C_FillStyle& style, bool foreground) = 0;
    // The texture of that side's fill style; null when there is none. Observed.
    virtual const C_Image* GetTextureImage(bool foreground) = 0;
    // The pattern of that side's fill style when its kind is the pattern kind,
    // else null; mask, when given, receives the pattern's mask (null: none). Observed.
    virtual const C_Image* GetPatternImage(bool foreground, const C_Image** mask) = 0;
    // A copy of the global Buttonize settings.
    virtual void GetButtonizeSettings(ButtonizeSettings& settings) = 0;
    // Whether index is an index of the frame's gradient list.
    virtual bool IsValidGradientIndex(int index) = 0;
    // The stop lists of that gradient of the list; false (both null) when
    // the index is not valid. Observed.
    virtual bool GetGradientStops(int index, const C_GradientStops** colorStops,
                                  const C_GradientStops** opacityStops) = 0;
};

// The installed host (null: none). Observed, not owned: whoever installs a
// host removes it (null) before it goes.
void SetObjectAppearanceHost(C_ObjectAppearanceHost* host);
C_ObjectAppearanceHost* GetObjectAppearanceHost();
