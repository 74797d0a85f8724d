#pragma once
// What the Brush Palette takes from the main frame: the gradient-brush
// switch, the Mouse Pointers preferences, the palette's shown state and
// pointer, and the active image's selection as the source of a defined
// brush. The frame implements it and installs it at creation (removing it
// before it goes); tests install a double. Without a host the palette's
// frame commands do nothing and are disabled. User-interface thread only.

#include <filesystem>
#include <memory>

#include "image/Image.h"
#include "platform/Win32Types.h"

// The pixels a defined brush is made of: a colour image and a mask at the
// same coordinates and the region of both to take. The kept images hold
// copies the host made; the pointers may instead observe the image's own.
struct C_BrushSource {
    const C_Image* colour = nullptr;
    const C_Image* mask = nullptr;
    RECT region{0, 0, 0, 0};
    std::unique_ptr<C_Image> keptColour;
    std::unique_ptr<C_Image> keptMask;
};

class C_BrushPaletteHost {
public:
    virtual ~C_BrushPaletteHost() = default;

    virtual bool GetGradientBrushes() = 0;
    virtual void SetGradientBrushes(bool on) = 0;
    // The Mouse Pointers page of the preferences.
    virtual void OnPrefMousePointers() = 0;
    // The palette was closed with its close box: it only hides.
    virtual void OnBrushPaletteClosed() = 0;
    // The palette is being destroyed: the frame drops its pointer.
    virtual void ForgetBrushPalette() = 0;
    // True when the active image has a selection.
    virtual bool HasSelection() = 0;
    // The active image's selected pixels (a selection state of 1 copies the
    // active layer's selected pixels and the mask cropped to their bounds,
    // the region being the whole crop; 2 takes the floating pixels, the
    // selection mask and its bounds, and so does 3: a floating selection on
    // the move holds the same pixels, and the brush is made of what the user
    // sees). False when there is nothing to take.
    virtual bool GetBrushSource(C_BrushSource& source) = 0;
    // The file the palette's own set is read from; empty: the palette's own
    // choice of folder.
    virtual std::filesystem::path GetBrushStoreFile() { return {}; }
};

// The installed host (not owned; null: none). Returns the previous one.
C_BrushPaletteHost* SetBrushPaletteHost(C_BrushPaletteHost* host);
C_BrushPaletteHost* GetBrushPaletteHost();
