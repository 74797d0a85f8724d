/*
 * Builds the parameter panel of a gradient colouring effect and turns its state into one engine
 * call. The constructor creates the controls and binds four of them to the settings record through
 * the table. CallEngine reads the live controls rather than that record, so a run sees what is on
 * screen. The gradient has no entry in the table; its combo is asked for the stops on each run.
 */
#include "effects/ui/GradientColorizeDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kGradientColorizeControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(GradientColorizeEffectOptions, opacity)},
    {IDC_EFFECT_EDIT_2, offsetof(GradientColorizeEffectOptions, repeats)},
    {IDC_EFFECT_CHECK_1, offsetof(GradientColorizeEffectOptions, invertGradient)},
    {IDC_EFFECT_CHECK_2, offsetof(GradientColorizeEffectOptions, useGradientOpacities)},
};

C_GradientColorizeDlg::C_GradientColorizeDlg(QWidget* parent)
    : C_EffectDlgBase(IDD_GRADIENT_COLORIZE, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Gradient Colorize effect"));
    m_pOpacity = AddIntEdit(0, "&Opacity:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1);
    // The repeats follow only their spin-slider, not the loss of focus.
    const SpinEditField repeats =
        AddSpinEdit(this, IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, [this] { RecomputePreview(); });
    m_pRepeats = repeats.edit;
    // A count typed and confirmed with Enter is still the one OK applies.
    CommitOnOk(m_pRepeats);
    auto* label = new QLabel(QStringLiteral("&Repeats:"), this);
    // The buddy is what makes the "&" in the label work: Alt+R moves the focus to the repeats
    // edit.
    label->setBuddy(m_pRepeats);
    Params()->addWidget(label, 1, 0);
    Params()->addWidget(repeats.box, 1, 1);
    m_pInvert = AddCheck(this, IDC_EFFECT_CHECK_1, "&Invert gradient");
    m_pUseOpacities = AddCheck(this, IDC_EFFECT_CHECK_2, "&Use gradient opacities");
    Params()->addWidget(m_pInvert, 2, 1);
    Params()->addWidget(m_pUseOpacities, 3, 1);
    WatchButton(m_pInvert);
    WatchButton(m_pUseOpacities);
    m_pGradient = AddGradientCombo(this, [this] { RecomputePreview(); });
    Params()->addWidget(m_pGradient, 4, 0, 1, 2);
    // The table names its controls by id, so they are created and given their ids before this
    // call.
    BindOptions(&m_settings, kGradientColorizeControls);
}

// The rectangle and the last argument are ignored, so a run does the same work whatever they hold.
// The engine's result is passed on unchanged.
int C_GradientColorizeDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    // Both stop lists are locals handed over by address, so they are valid only until
    // GradientColorize returns.
    C_GradientStops colors, opacities;
    GetComboGradients(m_pGradient, colors, opacities);
    return target->GradientColorize(GetWindowInt(m_pOpacity), GetWindowInt(m_pRepeats), &colors, &opacities,
                                    m_pInvert->isChecked() ? TRUE : FALSE,
                                    m_pUseOpacities->isChecked() ? TRUE : FALSE, mask);
}
