#pragma once
// "Gradient Colorize effect" (dialog 2543): every pixel mixed with the
// gradient's colour at its brightness, by opacity (1..100), repeats (1..8,
// previewed only through its spin-slider), optionally inverted and with the
// gradient's opacities. No click mapping. Settings: "SpecialEffects" /
// "Gradient Colorize effect", written on OK. User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class C_SimpleGradientCombo;
class QCheckBox;

class C_GradientColorizeDlg : public C_EffectDlgBase {
public:
    explicit C_GradientColorizeDlg(QWidget* parent = nullptr);

    const GradientColorizeEffectOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;

private:
    GradientColorizeEffectOptions m_settings;
    C_IntEdit* m_pOpacity = nullptr;
    C_IntEdit* m_pRepeats = nullptr;
    QCheckBox* m_pInvert = nullptr;
    QCheckBox* m_pUseOpacities = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
};
