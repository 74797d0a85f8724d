#pragma once
// "Feedback" (dialog 2524): nested copies of the image or selection, each
// smaller by the intensity (10..90 %), blended by the opacity (0..100) and
// placed by the centre percentages (0..100, real; a click on the preview
// moves the centre there). Settings: "SpecialEffects" / "FeedBack", written
// on OK. User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class C_FeedbackDlg : public C_EffectDlgBase {
public:
    explicit C_FeedbackDlg(QWidget* parent = nullptr);

    const FeedBackOptions& GetSettings() const { return m_settings; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void MapClick(int x, int y) override;

private:
    FeedBackOptions m_settings;
    C_FloatEdit* m_pCentreX = nullptr;
    C_FloatEdit* m_pCentreY = nullptr;
    C_IntEdit* m_pOpacity = nullptr;
    C_IntEdit* m_pIntensity = nullptr;
};
