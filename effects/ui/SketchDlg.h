#pragma once
// "Sketch" (dialog 2531): strokes along the image's edges by detail and
// opacity (1..100; a click on the preview sets detail from its horizontal and
// opacity from its vertical position), thick or thin, in a solid stroke
// colour over a background colour or in the combo's gradient. The edge maps
// of the thumbnail and of the source are computed once as the dialog opens;
// when either cannot be made the dialog shows the out-of-memory message and
// ends with IDCANCEL before it is shown.
// Settings: "SpecialEffects" / "Sketch", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EdgeFillDlg.h"
#include "image/Gradient.h"
#include "resources/ids/EffectsControls.h"

class C_ColorSwatchCtrl;
class QCheckBox;
class QRadioButton;

class C_SketchDlg : public C_EffectDlgBase {
public:
    explicit C_SketchDlg(QWidget* parent = nullptr);

    const SketchOptions& GetSettings() const { return m_settings; }
    const C_EdgeMapPair& GetEdgeMaps() const { return m_maps; }

protected:
    bool OnInitDialog() override;
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void PutSettings() override;
    void SaveSettings() override;
    void MapClick(int x, int y) override;

private:
    SketchOptions m_settings;
    C_EdgeMapPair m_maps;
    C_GradientStops m_stops1;
    C_GradientStops m_stops2;
    C_IntEdit* m_pDetail = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pDetailSpin = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    QCheckBox* m_pThick = nullptr;
    QRadioButton* m_pSolid = nullptr;
    QRadioButton* m_pGradientColors = nullptr;
    C_ColorSwatchCtrl* m_pStrokeColor = nullptr;
    C_ColorSwatchCtrl* m_pBackgroundColor = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
};
