#pragma once
// The dialog of the one-amount deformations (dialog 2535): pinch, punch, the
// cylinders, perspectives and skews. The deformation's label string is its
// caption, its settings key under "Deformations" and its undo label, so each
// deformation remembers its own amount. The amount's range and default come
// from C_Image::GetDeformParams; a click on the preview maps the horizontal
// position onto that range. Ellipse, spinning wheel and the polygons (types
// 0 and 12..16) take no amount: their dialog runs the deformation on the
// source at once and ends with IDOK during initialisation, never showing a
// window and leaving the stored amount alone. User-interface thread only.

#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class C_IntEdit;
class C_SpinSliderCtrl;

class C_SimpleDeformDlg : public C_EffectDlgBase {
public:
    explicit C_SimpleDeformDlg(QWidget* parent = nullptr);

    // The deformation type (0..16) and its label string id first, then the
    // ten values of C_EffectDlgBase::SetPreviewContext.
    void SetPreviewContext(int type, UINT labelId, C_EffectViewAccess* view, C_Image* source, C_Image* work,
                           C_Image* mask, C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult,
                           C_Image* thumbMask, int hasSelection, int useMask);

    // The label string of a deformation type (0 for a type outside 0..16 or type 1).
    static UINT GetLabelId(int type);
    // Types whose dialog ends in its initialisation.
    static bool RunsWithoutDialog(int type) { return type == 0 || (type >= 12 && type <= 16); }

    int GetAmount() const { return m_nAmount; }

protected:
    bool OnInitDialog() override;
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void LoadSettings() override;
    void PutSettings() override;
    void SaveSettings() override;
    void MapClick(int x, int y) override;

private:
    int m_nType = 0;
    UINT m_nLabelId = 0;
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    int m_nDefault = 0;
    int m_nAmount = 0;
    C_IntEdit* m_pAmount = nullptr;
    C_SpinSliderCtrl* m_pAmountSpin = nullptr;
};
