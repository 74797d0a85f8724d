#pragma once
// What the user-defined adjustment and filter dialogs ask of the main frame:
// the blending-mode list of the image and the colour-pick listener the
// running session holds. The frame implements it. User-interface thread only.

#include "platform/Win32Types.h"

class C_Image;
class QWidget;

class C_UserAdjustHost {
public:
    virtual ~C_UserAdjustHost() = default;
    // Fills the window's combo with the blending modes offered for the image
    // and selects the entry (held to the list).
    virtual void FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image* image,
                                    int& selection) = 0;
    // The blending mode of an entry of that list (1 is dissolve).
    virtual int GetBlendModeByIndex(const C_Image* image, int index) = 0;
    // Picked colours go to the colour bar again.
    virtual void ResetColorPickListener() = 0;
};
