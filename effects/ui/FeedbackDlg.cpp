/*
 * Binds the Feedback dialog's four edits to its settings record and runs the feedback engine with
 * what they hold. CallEngine reads the live controls, not m_settings, so a preview follows edits
 * that have not been saved.
 */
#include "effects/ui/FeedbackDlg.h"

#include <cstddef>

#include <algorithm>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kFeedbackControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(FeedBackOptions, centreXPercent)},
    {IDC_EFFECT_EDIT_2, offsetof(FeedBackOptions, centreYPercent)},
    {IDC_EFFECT_EDIT_3, offsetof(FeedBackOptions, opacity)},
    {IDC_EFFECT_EDIT_4, offsetof(FeedBackOptions, intensity)},
};

C_FeedbackDlg::C_FeedbackDlg(QWidget* parent) : C_EffectDlgBase(IDD_FEEDBACK, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Feedback"));
    SetHint("Click to move center");
    m_pCentreX = AddFloatEdit(0, "&Horizontal center (%):", IDC_EFFECT_EDIT_1);
    m_pCentreY = AddFloatEdit(1, "&Vertical center (%):", IDC_EFFECT_EDIT_2);
    m_pOpacity = AddIntEdit(2, "&Opacity:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3);
    m_pIntensity = AddIntEdit(3, "&Intensity:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4);
    BindOptions(&m_settings, kFeedbackControls);
}

// The fast argument goes unused, since variant B has no fast mode and preview and final run are
// the same computation.
int C_FeedbackDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int) {
    return target->Feedback(m_pCentreX->GetValue(), m_pCentreY->GetValue(), GetWindowInt(m_pOpacity),
                            GetWindowInt(m_pIntensity), mask, rect);
}

// The fractions are not clamped: a click a quarter across gives 25, one left of the thumbnail at
// -0.1 gives -10, held to 0.
void C_FeedbackDlg::MapClick(int x, int y) {
    m_pCentreX->SetValue(std::clamp(ClickFractionX(x) * 100.0, 0.0, 100.0));
    m_pCentreY->SetValue(std::clamp(ClickFractionY(y) * 100.0, 0.0, 100.0));
}
