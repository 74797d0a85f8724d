#pragma once
// "Spiky Halo deformation" (dialog 2539): centre (0..100 % each way), radius
// and amplitude (1..100), frequency (1..100) and "&Stretch from edges". A
// click on the preview moves the centre; with Alt held it sets the radius
// from the vertical and the amplitude from the horizontal position.
// Settings: "Deformations" / "Spiky Halo deformation", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class QCheckBox;

class C_SpikyHaloDlg : public C_EffectDlgBase {
public:
    explicit C_SpikyHaloDlg(QWidget* parent = nullptr);

    const SpikyHaloDeformationOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void MapClick(int x, int y) override;

private:
    SpikyHaloDeformationOptions m_settings;
    C_IntEdit* m_pCentreX = nullptr;
    C_IntEdit* m_pCentreY = nullptr;
    C_IntEdit* m_pRadius = nullptr;
    C_IntEdit* m_pAmplitude = nullptr;
    C_IntEdit* m_pFrequency = nullptr;
    C_SpinSliderCtrl* m_pCentreXSpin = nullptr;
    C_SpinSliderCtrl* m_pCentreYSpin = nullptr;
    C_SpinSliderCtrl* m_pRadiusSpin = nullptr;
    C_SpinSliderCtrl* m_pAmplitudeSpin = nullptr;
    QCheckBox* m_pStretch = nullptr;
};
