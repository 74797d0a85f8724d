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
};

// The view's side of a modeless session's end: the session's dialog calls the
// end of its kind as it closes (in every session the view records the
// undo step or, for levels and curves closed with Make Layer, adds the
// adjustment layer). The view implements it beside C_EffectViewAccess; the
// dialogs reach it from the view they were given.
class C_EffectSessionAccess {
public:
    virtual ~C_EffectSessionAccess() = default;

    // kind: the dialog's id (IDD_ADJUSTMENTS_PALETTE, IDD_ADJUST_PALETTE,
    // IDD_USER_ADJUSTMENTS, IDD_USER_FILTERS, IDD_PALETTE_TRANSPARENCY); apply
    // whether the source holds results to record.
    virtual void EndAdjustmentPreview(int kind, BOOL apply) = 0;
    virtual void EndHistogramAdjustment(BOOL apply) = 0;
    virtual void EndCurvesAdjustment(BOOL apply) = 0;
};
