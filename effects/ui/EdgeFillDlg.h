#pragma once
// "Edge Fill" (dialog 2532): fills between the image's edges with a gradient,
// by detail and opacity (1..100 each; a click on the preview sets detail from
// its horizontal and opacity from its vertical position). The edge maps of
// the thumbnail and of the source are computed once as the dialog opens and
// kept until it is destroyed; when either cannot be made the dialog shows the
// out-of-memory message and ends with IDCANCEL during its initialisation.
// Settings: "SpecialEffects" / "EdgeFill", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "image/PixelBuffer.h"
#include "resources/ids/EffectsControls.h"

class C_SimpleGradientCombo;

// The two edge maps of an edge dialog: of the thumbnail and of the source.
struct C_EdgeMapPair {
    PixelBuffer thumbMap;
    PixelBuffer sourceMap;
    unsigned short thumbMax = 0;
    unsigned short sourceMax = 0;
    int builds = 0;  // how often the maps were computed

    // Both maps, under a wait cursor; false when either cannot be built.
    bool Build(const C_Image* thumb, const C_Image* source);
};

class C_EdgeFillDlg : public C_EffectDlgBase {
public:
    explicit C_EdgeFillDlg(QWidget* parent = nullptr);

    const EdgeFillOptions& GetSettings() const { return m_settings; }
    const C_EdgeMapPair& GetEdgeMaps() const { return m_maps; }

protected:
    bool OnInitDialog() override;
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void MapClick(int x, int y) override;

private:
    EdgeFillOptions m_settings;
    C_EdgeMapPair m_maps;
    C_IntEdit* m_pDetail = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_SpinSliderCtrl* m_pDetailSpin = nullptr;
    C_SpinSliderCtrl* m_pOpacitySpin = nullptr;
    C_SimpleGradientCombo* m_pGradient = nullptr;
};
