#pragma once
// What the modeless adjustment and filter dialogs ask of the main frame: the
// blending-mode list offered for an image. The frame implements it and
// outlives the dialogs.
// User-interface thread only.

#include "platform/Win32Types.h"

class C_Image;
class QWidget;

class C_AdjustPaletteFrame {
public:
    virtual ~C_AdjustPaletteFrame() = default;
    // Fills the window's combo with the blending modes offered for the image
    // and selects the entry (held to the list).
    virtual void FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image* image,
                                    int& selection) = 0;
    // The blending mode of an entry of that list (1 is dissolve).
    virtual int GetBlendModeByIndex(const C_Image* image, int index) = 0;
};
