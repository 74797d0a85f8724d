#pragma once
// What the undo history palette, the Undo/Redo Levels dialog and the
// Background Color dialog take from the main frame: the active document's
// undo manager and image, the palette preferences, the colour of new layered
// images and the marquee pause around dialogs. The frame implements it and
// installs it at creation (removing it before it goes); tests install a
// double. Without a host there is no active document: the palette's commands
// do nothing and the dialogs' openers open nothing. User-interface thread only.

#include "platform/Win32Types.h"

class C_LayeredImage;
class C_UndoManager;

class C_UndoPanelsHost {
public:
    virtual ~C_UndoPanelsHost() = default;

    // The undo manager of the active image or page-editor document (observed); null: none.
    virtual C_UndoManager* GetActiveUndoManager() = 0;
    // Whether the active image view or page-editor view holds a document image.
    virtual BOOL ActiveViewHasImage() = 0;
    // The layered image of the active image view (observed); null: none.
    virtual C_LayeredImage* GetActiveLayeredImage() = 0;
    // The palette was closed with its close box: its show preference goes off.
    virtual void HideUndoPalettePref() = 0;
    // The palette is being destroyed: the frame drops its pointer.
    virtual void ForgetUndoPalette() = 0;
    // The background colour given to new layered images.
    virtual COLORREF GetLayerBackgroundColor() = 0;
    // store: the colour becomes the default for new layered images; apply:
    // every open layered image takes it.
    virtual void SetLayerBackgroundColor(COLORREF color, BOOL store, BOOL apply) = 0;
    // The number of open documents over all document templates.
    virtual int CountOpenDocuments() = 0;
    // The active image view's selection marquee paused (0) or resumed (1).
    virtual void EnableMarquee(int on) = 0;
};

// The installed host (not owned; null: none). Returns the previous one.
C_UndoPanelsHost* SetUndoPanelsHost(C_UndoPanelsHost* host);
C_UndoPanelsHost* GetUndoPanelsHost();
