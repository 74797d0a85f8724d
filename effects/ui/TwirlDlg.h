#pragma once
// "Twirl deformation" (dialog 2534): one angle, -720..720 degrees, set by its
// edit, its spin-slider or a click on the preview (left edge -720, right edge
// 720). The angle is stored under "Deformations" / "Twirl deformation" on OK.
// User-interface thread only.

#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"
#include "resources/ids/EffectsIds.h"

class C_IntEdit;
class C_SpinSliderCtrl;

class C_TwirlDlg : public C_EffectDlgBase {
public:
    static constexpr int kMinAngle = -720;
    static constexpr int kMaxAngle = 720;
    static constexpr int kDefaultAngle = 90;

    explicit C_TwirlDlg(QWidget* parent = nullptr);

    // The settings record: the angle as read or as saved by OK.
    int GetAngle() const { return m_nAngle; }

protected:
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void LoadSettings() override;
    void PutSettings() override;
    void SaveSettings() override;
    void MapClick(int x, int y) override;

private:
    int m_nAngle = kDefaultAngle;
    C_IntEdit* m_pAngle = nullptr;
    C_SpinSliderCtrl* m_pAngleSpin = nullptr;
};
