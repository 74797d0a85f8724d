#pragma once
// C_PlugInImageAccess: what a filter plug-in run uses of the layered image it
// filters. The layered image implements it; the plug-in host sits below the
// document and reaches it through nothing else.
//
// Calls come from the user-interface thread, during C_FilterPlugIn::Run. The
// run never owns or deletes the image or the images it hands out.

#include <string>

#include "platform/Win32Types.h"

class C_Image;

class C_PlugInImageAccess {
public:
    // 0 no selection, 1 a selection mask, 2 and 3 floating selections.
    virtual int GetSelectionState() const = 0;

    // The active layer: its pixels and transparency (null without a layer),
    // its mask when that is enabled (else null), the mask's offset and the
    // layer's position, both in canvas coordinates.
    virtual C_Image* GetActiveLayerImage() const = 0;
    virtual C_Image* GetActiveLayerAlpha() const = 0;
    virtual C_Image* GetActiveLayerEnabledMask() const = 0;
    virtual POINT GetActiveLayerMaskOffset() const = 0;
    virtual POINT GetActiveLayerPosition() const = 0;
    virtual int GetActiveLayerIndex() const = 0;
    virtual std::string GetActiveLayerName() const = 0;

    // Builds into mask the selection restricted to the active layer, with the
    // layer's own mask when withProtectingMask, and with its transparency
    // unless ignoreAlpha (then only for layers whose flags ask for it).
    // 0 done, 1 no visible part selected, 2 out of memory; message shows the
    // matching message box.
    virtual int PasteIntoActiveLayer(C_Image& mask, BOOL withProtectingMask, BOOL message,
                                     BOOL ignoreAlpha) = 0;

    // The floating selection's pixels and the selection mask.
    virtual C_Image& GetSavedSelection() = 0;
    virtual C_Image& GetSelectionMask() = 0;

    virtual COLORREF GetBackgroundColor() const = 0;
    virtual double GetResolutionPerInch() const = 0;

    // Undo: the label of the next step, then a record of the active layer or
    // of the floating pixels inside the rectangle (image null: the current
    // pixels); false when the record cannot be made.
    virtual void SetUndoLabelText(const std::string& text, int value) = 0;
    virtual BOOL PushUndoLayerRect(const RECT& rect, C_Image* image) = 0;
    virtual BOOL PushUndoSavedSelectionRect(const RECT& rect, C_Image* image) = 0;

    // Redraws in the views: a rectangle relative to the selection, or a
    // rectangle of a layer.
    virtual void InvalidateRect(const RECT& rect) = 0;
    virtual void InvalidateLayer(int index, const RECT* rect) = 0;

protected:
    ~C_PlugInImageAccess() = default;
};
