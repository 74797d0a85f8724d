#pragma once
// "Mosaic Antique" (dialog 2527): a grid of tiles (see C_MosaicGridDlg), the
// tiles' opacity (0..100), grout width in pixels (0..10) and grout opacity
// (0..100). Settings: "SpecialEffects" / "MosaicAntique", written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/MosaicGridDlg.h"
#include "resources/ids/EffectsControls.h"

class C_MosaicAntiqueDlg : public C_MosaicGridDlg {
public:
    explicit C_MosaicAntiqueDlg(QWidget* parent = nullptr);

    const MosaicAntiqueOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;

private:
    MosaicAntiqueOptions m_settings;
    C_IntEdit* m_pTileOpacity = nullptr;
    C_IntEdit* m_pGroutPixels = nullptr;
    C_IntEdit* m_pGroutOpacity = nullptr;
};
