#pragma once
// "Weave" (dialog 2525): ribbons woven over the image, by ribbon width
// (0.1..100 %) and opacity (0..100) in a solid colour, the combo's gradient
// or the gradient rotated, with gaps of a size (0..100 %), opacity and
// colour of their own. A click on the preview sets the ribbon width from the
// cube of its horizontal and the gap size from the cube of its vertical
// position (fine control of small sizes).
// Settings: "SpecialEffects" / "Weave", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "image/Gradient.h"
#include "resources/ids/EffectsControls.h"

class C_ColorSwatchCtrl;
class C_SimpleGradientCombo;
class QRadioButton;

class C_WeaveDlg : public C_EffectDlgBase {
public:
    explicit C_WeaveDlg(QWidget* parent = nullptr);

    const WeaveOptions& GetSettings() const { return m_settings; }
    // 0 solid, 1 gradient, 2 rotated gradient, as the radios say.
    int GetColorMode() const;

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void PutSettings() override;
    void SaveSettings() override;
    void MapClick(int x, int y) override;

private:
    WeaveOptions m_settings;
    C_GradientStops m_stops1;
    C_GradientStops m_stops2;
    C_FloatEdit* m_pWidth = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    QRadioButton* m_pSolid = nullptr;
    QRadioButton* m_pGradientColors = nullptr;
    QRadioButton* m_pRotated = nullptr;
    C_ColorSwatchCtrl* m_pColor = nullptr;
    C_FloatEdit* m_pGapSize = nullptr;
    C_IntEdit* m_pGapOpacity = nullptr;
    C_ColorSwatchCtrl* m_pGapColor = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
};
