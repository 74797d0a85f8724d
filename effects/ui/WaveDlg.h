#pragma once
// "Wave deformation" (dialog 2537): a horizontal and a vertical distortion,
// each with an amplitude and a wave length (0..100 %), and "&Stretch from
// edges". A click on the preview sets the two amplitudes from its position;
// with Alt held, the two wave lengths.
// Settings: "Deformations" / "Wave deformation", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class QCheckBox;

class C_WaveDlg : public C_EffectDlgBase {
public:
    explicit C_WaveDlg(QWidget* parent = nullptr);

    const WaveDeformationOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void MapClick(int x, int y) override;

private:
    WaveDeformationOptions m_settings;
    C_IntEdit* m_pHorizontalAmplitude = nullptr;
    C_IntEdit* m_pHorizontalLength = nullptr;
    C_IntEdit* m_pVerticalAmplitude = nullptr;
    C_IntEdit* m_pVerticalLength = nullptr;
    C_SpinSliderCtrl* m_pHorizontalAmplitudeSpin = nullptr;
    C_SpinSliderCtrl* m_pHorizontalLengthSpin = nullptr;
    C_SpinSliderCtrl* m_pVerticalAmplitudeSpin = nullptr;
    C_SpinSliderCtrl* m_pVerticalLengthSpin = nullptr;
    QCheckBox* m_pStretch = nullptr;
};
