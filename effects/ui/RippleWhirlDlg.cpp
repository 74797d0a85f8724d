/*
 * Runs one of two deformations from a shared set of controls, the mode choosing the caption, the
 * settings key and the engine's variant. The mode comes from the constructor or from
 * SetPreviewContext, and must be settled before OnInitDialog sets the caption. MapClick writes a
 * preview click into the spin-sliders, and CallEngine reads the edits and the check box directly
 * when the effect is computed.
 */
#include "effects/ui/RippleWhirlDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kRippleWhirlControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(RippleWhirlOptions, centreXPercent)},
    {IDC_EFFECT_EDIT_2, offsetof(RippleWhirlOptions, centreYPercent)},
    {IDC_EFFECT_EDIT_3, offsetof(RippleWhirlOptions, amplitude)},
    {IDC_EFFECT_EDIT_4, offsetof(RippleWhirlOptions, waveLength)},
    {IDC_EFFECT_CHECK_1, offsetof(RippleWhirlOptions, stretchFromEdges)},
};

C_RippleWhirlDlg::C_RippleWhirlDlg(int mode, QWidget* parent)
    : C_EffectDlgBase(IDD_RIPPLE_WHIRL, EffectVariant::A, parent), m_nMode(mode) {
    SetHint("(alt-)Click to change settings");
    AddHeading(0, "Center position");
    // The spin-slider pointers are kept because MapClick sets the values through them.
    m_pCentreX = AddIntEdit(1, "&Horizontal:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pCentreXSpin);
    m_pCentreY = AddIntEdit(2, "&Vertical:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pCentreYSpin);
    AddHeading(3, "Ripple settings");
    m_pAmplitude = AddIntEdit(4, "&Amplitude:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3, &m_pAmplitudeSpin);
    m_pWaveLength =
        AddIntEdit(5, "&Wave length:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4, &m_pWaveLengthSpin);
    m_pStretch = AddCheck(this, IDC_EFFECT_CHECK_1, "&Stretch from edges");
    Params()->addWidget(m_pStretch, 6, 0, 1, 2);
    WatchButton(m_pStretch);
    // Binds under the key of the constructor's mode; SetPreviewContext replaces the key when the
    // mode changes.
    BindOptions(&m_settings, kRippleWhirlControls, GetLabelId(m_nMode));
}

void C_RippleWhirlDlg::SetPreviewContext(int mode, C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                         C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                         C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                         int useMask) {
    // The mode and its key change together and before the base class takes the images, so the base
    // never works with the new context under the old key.
    m_nMode = mode;
    GetOptionBinding().SetKeyId(GetLabelId(mode));
    C_EffectDlgBase::SetPreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult, thumbMask,
                                       hasSelection, useMask);
}

// Any mode other than 0 gets the whirl key.
UINT C_RippleWhirlDlg::GetLabelId(int mode) {
    return mode == 0 ? IDS_KEY_RIPPLE : IDS_KEY_WHIRL;
}

bool C_RippleWhirlDlg::OnInitDialog() {
    // The template has no caption; the placement is kept under the caption,
    // so ripple and whirl reopen where each was left.
    setWindowTitle(QString::fromStdString(LoadStr(GetLabelId(m_nMode))));
    // Runs after the caption is set, since the base needs it to find the placement.
    return C_EffectDlgBase::OnInitDialog();
}

int C_RippleWhirlDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) {
    return target->RippleWhirl(GetWindowInt(m_pCentreX), GetWindowInt(m_pCentreY), GetWindowInt(m_pAmplitude),
                               GetWindowInt(m_pWaveLength), m_pStretch->isChecked() ? 1 : 0, m_nMode, mask,
                               rect, fast);
}

// Turns the click's position into fractions of the preview and scales them to each control's
// range.
void C_RippleWhirlDlg::MapClick(int x, int y) {
    const double fx = ClickFractionX(x);
    const double fy = ClickFractionY(y);
    if (IsAltDown()) {
        // The amplitude starts at 1, hence the scale of 99 plus 1: fraction 0 gives 1 and fraction
        // 1 gives 100. The wave length may be 0, so it takes the plain percentage.
        m_pAmplitudeSpin->SetPos(ClickValue(fx * 99.0 + 1.0, 1, 100));
        m_pWaveLengthSpin->SetPos(ClickValue(fy * 100.0, 0, 100));
        return;
    }
    // Reached only without Alt, so a click changes either the centre or the ripple values. A
    // quarter of the way across gives a horizontal centre of 25.
    m_pCentreXSpin->SetPos(ClickValue(fx * 100.0, 0, 100));
    m_pCentreYSpin->SetPos(ClickValue(fy * 100.0, 0, 100));
}
