#pragma once
// "Ripple deformation" and "Whirl deformation" (dialog 2538): one dialog in
// two modes (0 ripple, 1 whirl), each with its own caption, settings key and
// remembered placement. Centre (0..100 % each way), amplitude (1..100),
// wave length (0..100) and "&Stretch from edges". A click on the preview
// moves the centre; with Alt held it sets the amplitude from the horizontal
// and the wave length from the vertical position.
// Settings: "Deformations" / the mode's caption, written on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "effects/ui/EffectDlgBase.h"
#include "resources/ids/EffectsControls.h"

class QCheckBox;

class C_RippleWhirlDlg : public C_EffectDlgBase {
public:
    // mode 0 ripple, 1 whirl; SetPreviewContext with a mode replaces it.
    explicit C_RippleWhirlDlg(int mode = 0, QWidget* parent = nullptr);

    using C_EffectDlgBase::SetPreviewContext;
    void SetPreviewContext(int mode, C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                           C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                           int hasSelection, int useMask);

    int GetMode() const { return m_nMode; }
    // The caption, settings key and undo label of the mode (string id).
    static UINT GetLabelId(int mode);
    const RippleWhirlOptions& GetSettings() const { return m_settings; }

protected:
    bool OnInitDialog() override;
    int CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) override;
    void MapClick(int x, int y) override;

private:
    int m_nMode = 0;
    RippleWhirlOptions m_settings;
    C_IntEdit* m_pCentreX = nullptr;
    C_IntEdit* m_pCentreY = nullptr;
    C_IntEdit* m_pAmplitude = nullptr;
    C_IntEdit* m_pWaveLength = nullptr;
    C_SpinSliderCtrl* m_pCentreXSpin = nullptr;
    C_SpinSliderCtrl* m_pCentreYSpin = nullptr;
    C_SpinSliderCtrl* m_pAmplitudeSpin = nullptr;
    C_SpinSliderCtrl* m_pWaveLengthSpin = nullptr;
    QCheckBox* m_pStretch = nullptr;
};
