/*
 * Reads one angle from the edit and hands it to the image's Twirl. Settings fill m_nAngle,
 * PutSettings shows it, and SaveSettings reads it back from the edit, so m_nAngle does not follow
 * changes in between.
 */
#include "effects/ui/TwirlDlg.h"

#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "image/Image.h"
#include "resources/Resource.h"

C_TwirlDlg::C_TwirlDlg(QWidget* parent) : C_EffectDlgBase(IDD_TWIRL, EffectVariant::A, parent) {
    setWindowTitle(QStringLiteral("Twirl deformation"));
    SetHint("Click to change angle");
    m_pAngle = AddIntEdit(0, "&Angle:", IDC_TWIRL_ANGLE, IDC_TWIRL_ANGLE_SPIN, &m_pAngleSpin);
}

int C_TwirlDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) {
    return target->Twirl(GetWindowInt(m_pAngle), mask, rect, fast, nullptr);
}

void C_TwirlDlg::LoadSettings() {
    // Taken as stored: the controls' range holds it.
    m_nAngle = ReadSettingInt(IDS_SEC_DEFORMATIONS, IDS_TWIRL_DEFORMATION, kDefaultAngle);
}

void C_TwirlDlg::PutSettings() {
    m_pAngleSpin->SetRange(kMinAngle, kMaxAngle, true);
    m_pAngleSpin->SetPos(m_nAngle);
    SetWindowInt(m_pAngle, m_nAngle);
}

void C_TwirlDlg::SaveSettings() {
    m_nAngle = GetWindowInt(m_pAngle);
    WriteSettingInt(IDS_SEC_DEFORMATIONS, IDS_TWIRL_DEFORMATION, m_nAngle);
}

void C_TwirlDlg::MapClick(int x, int) {
    // The click's horizontal fraction spans 1440 degrees: 0.25 gives 360 - 720 = -360. The edit is
    // written too, because CallEngine reads the angle from there.
    const int angle = ClickValue(ClickFractionX(x) * 1440.0 - 720.0, kMinAngle, kMaxAngle);
    SetWindowInt(m_pAngle, angle);
    m_pAngleSpin->SetPos(angle);
}
