#pragma once
// "Warp deformation" (dialog 2540): centre (0..100 % each way), radius
// (1..100), attraction (-100..100) and "Use &Elliptic distances". A click on
// the preview moves the centre; with Alt held it sets the radius from the
// horizontal and the attraction from the vertical position (top -100,
// bottom 100). Settings: "Deformations" / "Warp deformation", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class QCheckBox;

class C_WarpDlg : public C_EffectDlgBase {
public:
    explicit C_WarpDlg(QWidget* parent = nullptr);

    const WarpDeformationOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void MapClick(int x, int y) override;

private:
    WarpDeformationOptions m_settings;
    C_IntEdit* m_pCentreX = nullptr;
    C_IntEdit* m_pCentreY = nullptr;
    C_IntEdit* m_pRadius = nullptr;
    C_IntEdit* m_pAttraction = nullptr;
    C_SpinSliderCtrl* m_pCentreXSpin = nullptr;
    C_SpinSliderCtrl* m_pCentreYSpin = nullptr;
    C_SpinSliderCtrl* m_pRadiusSpin = nullptr;
    C_SpinSliderCtrl* m_pAttractionSpin = nullptr;
    QCheckBox* m_pElliptic = nullptr;
};
