#include "effects/ui/FeedbackDlg.h"

#include <algorithm>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

C_FeedbackDlg::C_FeedbackDlg(QWidget* parent) : C_EffectDlgBase(IDD_FEEDBACK, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Feedback"));
    SetHint("Click to move center");
    m_pCentreX = AddFloatEdit(0, "&Horizontal center (%):", IDC_EDIT_1);
    m_pCentreY = AddFloatEdit(1, "&Vertical center (%):", IDC_EDIT_2);
    m_pOpacity = AddIntEdit(2, "&Opacity:", IDC_EDIT_3, IDC_SLIDER_3, &m_pOpacitySpin);
    m_pIntensity = AddIntEdit(3, "&Intensity:", IDC_EDIT_4, IDC_SLIDER_4, &m_pIntensitySpin);
}

int C_FeedbackDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int) {
    return target->Feedback(m_pCentreX->GetValue(), m_pCentreY->GetValue(), GetWindowInt(m_pOpacity),
                            GetWindowInt(m_pIntensity), mask, rect);
}

void C_FeedbackDlg::LoadSettings() {
    LoadFeedBackOptions(m_settings);
}

void C_FeedbackDlg::PutSettings() {
    m_pCentreX->SetRange(0.0, 100.0);
    m_pCentreY->SetRange(0.0, 100.0);
    m_pCentreX->SetValue(m_settings.centreXPercent);
    m_pCentreY->SetValue(m_settings.centreYPercent);
    m_pOpacitySpin->SetRange(0, 100, true);
    m_pOpacitySpin->SetPos(m_settings.opacity);
    m_pIntensitySpin->SetRange(10, 90, true);
    m_pIntensitySpin->SetPos(m_settings.intensity);
}

void C_FeedbackDlg::SaveSettings() {
    m_settings.centreXPercent = m_pCentreX->GetValue();
    m_settings.centreYPercent = m_pCentreY->GetValue();
    m_settings.opacity = GetWindowInt(m_pOpacity);
    m_settings.intensity = GetWindowInt(m_pIntensity);
    SaveFeedBackOptions(m_settings);
}

void C_FeedbackDlg::MapClick(int x, int y) {
    m_pCentreX->SetValue(std::clamp(ClickFractionX(x) * 100.0, 0.0, 100.0));
    m_pCentreY->SetValue(std::clamp(ClickFractionY(y) * 100.0, 0.0, 100.0));
}
