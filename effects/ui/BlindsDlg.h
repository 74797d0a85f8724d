#pragma once
// "Blinds effect" (dialog 2542): stripes across the image at an angle, by
// size (0.1..100 % of the longer side) and opacity (1..100), in a solid
// colour or the combo's gradient (optionally inverted, optionally with its
// opacities). A click on the preview points the angle from the centre to the
// click; with Alt held it sets the size instead, from the cubed distance to
// the centre (0.1 at the centre, about 35.42 at a corner of the thumbnail).
// Settings: "SpecialEffects" / "Blinds effect", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class C_ColorSwatchCtrl;
class C_SimpleGradientCombo;
class QCheckBox;
class QRadioButton;

class C_BlindsDlg : public C_EffectDlgBase {
public:
    explicit C_BlindsDlg(QWidget* parent = nullptr);

    const BlindsEffectOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void PutSettings() override;
    void SaveSettings() override;
    void MapClick(int x, int y) override;

private:
    // The controls into the settings record.
    void ReadControls();
    // "&Use gradient opacities" is open only with gradient colours.
    void EnableOpacities();

    BlindsEffectOptions m_settings;
    C_FloatEdit* m_pSize = nullptr;
    C_FloatEdit* m_pAngle = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_ColorSwatchCtrl* m_pColor = nullptr;
    QRadioButton* m_pSolid = nullptr;
    QRadioButton* m_pGradientColors = nullptr;
    QRadioButton* m_pInverted = nullptr;
    QCheckBox* m_pUseOpacities = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
};
