#pragma once
// What the Layer Palette and its layer list take from the main frame: the
// active image view's layered image, the Layer menu's commands and their
// enable states (each forwarded to the active image view), the palette's
// show preference, the marquee pause around dialogs, the registered
// image-layer clipboard format and the window that receives the commands of
// the mask-creation popup. The frame implements it and installs it at
// creation (removing it before it goes); tests install a double. Without a
// host there is no main frame: the palette's commands do nothing and their
// update handlers disable them. User-interface thread only.

#include "platform/Win32Types.h"

class C_LayeredImage;
class QWidget;

class C_LayerPaletteHost {
public:
    virtual ~C_LayerPaletteHost() = default;

    // The layered image of the active image view (observed); null: none.
    virtual C_LayeredImage* GetActiveLayeredImage() = 0;

    // The Layer menu's commands of the active image view.
    virtual void NewLayer() = 0;
    virtual BOOL InsertLayers() = 0;
    virtual BOOL CloneLayer() = 0;
    virtual BOOL DeleteLayer() = 0;
    virtual BOOL LayerFromSelection() = 0;
    virtual void LayerFromBackground() = 0;
    virtual void CopyLayerToBackground() = 0;
    virtual void SetBackgroundImage() = 0;
    virtual void CopyLayerFromBackground() = 0;
    // Their enable states.
    virtual BOOL HasSeveralLayers() = 0;
    virtual BOOL CanLayerFromSelection() = 0;
    virtual BOOL HasBackgroundImage() = 0;
    virtual BOOL HasBackgroundImageForUpdate() = 0;
    virtual BOOL IsImageViewActive() = 0;
    virtual BOOL IsImageViewActive2() = 0;

    // The palette was closed with its close box: its show preference goes off.
    virtual void HideLayerPalettePref() = 0;
    // The palette is being destroyed: the frame drops its pointer.
    virtual void ForgetLayerPalette() = 0;
    // The registered clipboard format under which a dragged layer travels.
    virtual UINT GetImageLayerClipFormat() = 0;
    // The window whose command route takes the mask-creation popup's
    // commands (the main frame); null: none.
    virtual QWidget* GetFrameWindow() = 0;
};

// The installed host (not owned; null: none). Returns the previous one.
C_LayerPaletteHost* SetLayerPaletteHost(C_LayerPaletteHost* host);
C_LayerPaletteHost* GetLayerPaletteHost();
