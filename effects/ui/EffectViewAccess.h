#pragma once
// What an effect dialog asks of the image view whose effect it runs. The view
// implements it; the dialogs sit below the view and only observe it.

#include "platform/Win32Types.h"

class C_EffectViewAccess {
public:
    virtual ~C_EffectViewAccess() = default;

    // Repaint after the dialog wrote into the source: the selection when the
    // effect works on one, else the active layer.
    virtual void RedrawSelection(BOOL rebuildOutline) = 0;
    virtual void RefreshActiveLayer() = 0;
    // The document's background colour, painted around the selected shape in
    // a preview.
    virtual COLORREF GetEffectBackgroundColor() const = 0;
    // A modeless adjustment dialog of the kind (its template id) has closed;
    // apply: it changed the source since it opened.
    virtual void EndAdjustmentPreview(int kind, BOOL apply) = 0;
};
