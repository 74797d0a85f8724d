/*
 * Collects the six values of a halo deformation and passes them to the image's SpikyHalo. A table
 * ties the controls to the settings record, while CallEngine reads the controls themselves, so a
 * run uses values not yet saved. Clicks on the preview go through the spin-sliders, with Alt
 * choosing which pair of values they set.
 */
#include "effects/ui/SpikyHaloDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kSpikyHaloControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(SpikyHaloDeformationOptions, centreXPercent)},
    {IDC_EFFECT_EDIT_2, offsetof(SpikyHaloDeformationOptions, centreYPercent)},
    {IDC_EFFECT_EDIT_3, offsetof(SpikyHaloDeformationOptions, radius)},
    {IDC_EFFECT_EDIT_4, offsetof(SpikyHaloDeformationOptions, amplitude)},
    {IDC_EFFECT_EDIT_5, offsetof(SpikyHaloDeformationOptions, frequency)},
    {IDC_EFFECT_CHECK_1, offsetof(SpikyHaloDeformationOptions, stretchFromEdges)},
};

C_SpikyHaloDlg::C_SpikyHaloDlg(QWidget* parent) : C_EffectDlgBase(IDD_SPIKY_HALO, EffectVariant::A, parent) {
    setWindowTitle(QStringLiteral("Spiky Halo deformation"));
    SetHint("(alt-)Click to change settings");
    AddHeading(0, "Center position");
    m_pCentreX = AddIntEdit(1, "&Horizontal:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pCentreXSpin);
    m_pCentreY = AddIntEdit(2, "&Vertical:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pCentreYSpin);
    AddHeading(3, "Spiky Halo settings");
    m_pRadius = AddIntEdit(4, "&Radius:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3, &m_pRadiusSpin);
    m_pAmplitude = AddIntEdit(5, "&Amplitude:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4, &m_pAmplitudeSpin);
    // No spin-slider pointer is kept for the frequency, because MapClick never sets it.
    m_pFrequency = AddIntEdit(6, "&Frequency:", IDC_EFFECT_EDIT_5, IDC_EFFECT_SLIDER_5);
    m_pStretch = AddCheck(this, IDC_EFFECT_CHECK_1, "&Stretch from edges");
    Params()->addWidget(m_pStretch, 7, 0, 1, 2);
    WatchButton(m_pStretch);
    BindOptions(&m_settings, kSpikyHaloControls);
}

int C_SpikyHaloDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) {
    return target->SpikyHalo(GetWindowInt(m_pCentreX), GetWindowInt(m_pCentreY), GetWindowInt(m_pRadius),
                             GetWindowInt(m_pAmplitude), GetWindowInt(m_pFrequency),
                             m_pStretch->isChecked() ? 1 : 0, mask, rect, fast);
}

void C_SpikyHaloDlg::MapClick(int x, int y) {
    const double fx = ClickFractionX(x);
    const double fy = ClickFractionY(y);
    if (IsAltDown()) {
        // Scaling by 99 and adding 1 maps the fractions 0 to 1 onto 1 to 100, so both edges are
        // valid values; a fraction of 0.5 gives 50.5 before ClickValue. The centre below starts at
        // 0 and needs no such shift.
        m_pRadiusSpin->SetPos(ClickValue(fy * 99.0 + 1.0, 1, 100));
        m_pAmplitudeSpin->SetPos(ClickValue(fx * 99.0 + 1.0, 1, 100));
        // Returning here keeps the centre where it was while Alt is held.
        return;
    }
    m_pCentreXSpin->SetPos(ClickValue(fx * 100.0, 0, 100));
    m_pCentreYSpin->SetPos(ClickValue(fy * 100.0, 0, 100));
}
