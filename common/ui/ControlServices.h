#pragma once
// What the controls take from the main frame: its colour dialog and current
// colours, font names, the gradient store, the pattern and texture libraries,
// the names of fill kinds and the painting of fill-style previews. The frame
// implements this and installs itself at start-up (and removes itself before
// it destroys what it hands out); tests install a double. Without one the
// controls offer no colour dialog, show empty lists and paint no previews.
// User-interface thread only.

#include <string>

#include "platform/Win32Types.h"

class QComboBox;
class QWidget;
class C_GradientModel;
class C_GradientStops;
class C_Image;
class C_ImageLibrary;
struct C_FillStyle;

class C_ControlServices {
public:
    virtual ~C_ControlServices() = default;

    // The colour dialog opened on the colour, parented to the window (the
    // frame when null). On OK the colour is replaced and the result is true;
    // Cancel leaves it and answers false.
    virtual bool PickColor(COLORREF& color, QWidget* parent) = 0;
    // The current foreground and background drawing colours.
    virtual COLORREF GetForegroundColor() const = 0;
    virtual COLORREF GetBackgroundColor() const = 0;

    // Fills the combo with the face names collected at start-up and selects
    // the name given (exactly), else the first entry.
    virtual void FillFontCombo(QComboBox* combo, const std::string& name) = 0;

    // The gradient store's records (count of them; null when empty) and the
    // gradient index of the working foreground or background fill style.
    virtual const C_GradientModel* GetGradients(bool foreground, int& count, int& index) = 0;
    // The pattern and texture libraries (observed); null when the frame has none.
    virtual C_ImageLibrary* GetPatternLibrary() = 0;
    virtual C_ImageLibrary* GetTextureLibrary() = 0;
    // The string id naming a fill kind (any unknown kind is named as solid colour).
    virtual UINT GetFillKindNameId(int kind) = 0;
    // Paints the style into the whole target as the style buttons show it.
    // Each argument left null takes the frame's own: colours (a foreground,
    // background pair), the working foreground or background style, the
    // stored gradient of the style's gradientIndex, the library pattern of
    // its patternIndex with its mask.
    virtual void PaintFillStyleFor(bool foreground, C_Image& target, const COLORREF* colors,
                                   C_FillStyle* style, C_GradientStops* colorStops,
                                   C_GradientStops* opacityStops, const C_Image* pattern,
                                   const C_Image* patternMask) = 0;
    // The window that receives colours picked in the images and the colour
    // bar as UM_COLOR_PICKED (0x408) instead of the drawing colours taking
    // them; null gives them back to the colour bar. A running session's dialog
    // sets itself. Without a frame nothing is picked for anyone.
    virtual void SetColorPickListener(QWidget*) {}
};

// The installed services (not owned; null: none). Returns the previous one.
C_ControlServices* SetControlServices(C_ControlServices* services);
C_ControlServices* GetControlServices();
