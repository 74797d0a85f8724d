#pragma once
// "Mosaic Glass" (dialog 2530): a grid of glass tiles (see C_MosaicGridDlg),
// glass curvature (50..100), edge curvature (0..10), grout size (0..10) and
// grout opacity (0..100). Settings: "SpecialEffects" / "MosaicGlass",
// written on OK. User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/MosaicGridDlg.h"
#include "resources/ids/EffectsControls.h"

class C_MosaicGlassDlg : public C_MosaicGridDlg {
public:
    explicit C_MosaicGlassDlg(QWidget* parent = nullptr);

    const MosaicGlassOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;

private:
    MosaicGlassOptions m_settings;
    C_IntEdit* m_pGlassCurvature = nullptr;
    C_IntEdit* m_pEdgeCurvature = nullptr;
    C_IntEdit* m_pGroutSize = nullptr;
    C_IntEdit* m_pGroutOpacity = nullptr;
};
