#pragma once
// "Edge Glow" (dialog 2533): a glow along the image's edges, by detail and
// opacity (1..100; a click on the preview sets them from its position),
// intensity (1..32, previewed on every change of its text) and a black
// background. Edge maps as in Edge Fill: computed once as the dialog opens.
// Settings: "SpecialEffects" / "EdgeGlow", written on OK.
// User-interface thread only.

#include "effects/ui/EdgeFillDlg.h"
#include "resources/ids/EffectsControls.h"

class QCheckBox;

class C_EdgeGlowDlg : public C_EffectDlgBase {
public:
    explicit C_EdgeGlowDlg(QWidget* parent = nullptr);

    const EdgeGlowOptions& GetSettings() const { return m_settings; }
    const C_EdgeMapPair& GetEdgeMaps() const { return m_maps; }

protected:
    bool OnInitDialog() override;
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void MapClick(int x, int y) override;

private:
    EdgeGlowOptions m_settings;
    C_EdgeMapPair m_maps;
    C_IntEdit* m_pDetail = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_IntEdit* m_pIntensity = nullptr;
    C_SpinSliderCtrl* m_pDetailSpin = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    QCheckBox* m_pBlack = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
};
