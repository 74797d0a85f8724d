/*
 * Edits a blur's direction and length, by typing or by clicking on the preview pad. Unlike a
 * dialog that reads its controls at run time, this one hands the engine the settings record
 * itself. Both ways of input must therefore write the record as well as the edits: commits go
 * through StoreDirection and StoreIntensity, clicks through MapClick. The direction is converted
 * whenever it passes between edit and record.
 */
#include "effects/ui/MotionBlurDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kMotionBlurControls[] = {
    {IDC_EFFECT_EDIT_2, offsetof(MotionBlurOptions, intensity)},
};

C_MotionBlurDlg::C_MotionBlurDlg(QWidget* parent)
    : C_EffectDlgBase(IDD_MOTION_BLUR, EffectVariant::C, parent) {
    setWindowTitle(QStringLiteral("Motion Blur"));
    SetHint("Click on button to change settings");
    GetPreviewButton()->setText(QStringLiteral("&Image Preview"));
    m_pDirection = new C_IntEdit(this);
    m_pIntensity = new C_IntEdit(this);
    struct Row {
        C_IntEdit* edit;
        int id;
        const char* label;
        const char* unit;
    };
    const Row rows[] = {{m_pDirection, IDC_EFFECT_EDIT_1, "&Direction:", "(degrees]"},
                        {m_pIntensity, IDC_EFFECT_EDIT_2, "In&tensity:", "(pixels)"}};
    int row = 0;
    for (const Row& r : rows) {
        SetDlgCtrlID(r.edit, r.id);
        r.edit->setFixedWidth(90);
        auto* label = new QLabel(QString::fromUtf8(r.label), this);
        label->setBuddy(r.edit);
        WatchEdit(r.edit);
        Params()->addWidget(label, row, 0);
        Params()->addWidget(r.edit, row, 1);
        Params()->addWidget(new QLabel(QString::fromUtf8(r.unit), this), row, 2);
        ++row;
    }
    BindOptions(&m_settings, kMotionBlurControls);
}

// 270 is shown as -90, while 180 stays 180.
int C_MotionBlurDlg::ShownDirection(int stored) {
    return stored <= 180 ? stored : stored - 360;
}

// The inverse of ShownDirection: -90 is stored as 270. Both -180 and 180 are stored as 180, so a
// typed -180 is shown as 180 when next loaded.
int C_MotionBlurDlg::StoredDirection(int shown) {
    return shown < 0 ? shown + 360 : shown;
}

// Takes the click as a vector from the pad's centre: its angle is the direction, its length the
// intensity. As y grows downwards, positive angles turn clockwise on screen. On a 200 by 100 pad,
// a click at (140, 88) gives the offsets 40 and 38, which snap to 38 and 38, so 45 degrees.
void C_MotionBlurDlg::MapPadClick(int x, int y, int width, int height, int& direction, int& intensity) {
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    double vx = x - cx;
    double vy = y - cy;
    // Less than a pixel off an axis counts as on it, which matters for pads of odd size, whose
    // centre lies at half a pixel.
    if (std::fabs(vx) < 1.0)
        vx = 0.0;
    if (std::fabs(vy) < 1.0)
        vy = 0.0;
    // Nearly equal offsets snap to the diagonal.
    if (std::fabs(std::fabs(vx) - std::fabs(vy)) < 3.0)
        vx = vx <= 0.0 ? -std::fabs(vy) : std::fabs(vy);
    double degrees = 0.0;
    // Straight up gives -90, straight down 90, and the centre itself 0.
    if (vx == 0.0)
        degrees = vy == 0.0 ? 0.0 : (vy > 0.0 ? 90.0 : -90.0);
    else
        degrees = std::atan2(vy, vx) * 180.0 / std::numbers::pi;
    direction = ClickValue(degrees, kMinShown, kMaxShown);
    const double reach = std::hypot(cx, cy);
    // The length is scaled by the distance from centre to corner. A corner click yields one more
    // than kMaxIntensity, so the limits given to ClickValue matter. A pad of no size yields 1
    // instead of dividing by zero.
    const double length = reach > 0.0 ? std::hypot(vx, vy) * kMaxIntensity / reach + 1.0 : 1.0;
    intensity = ClickValue(length, kMinIntensity, kMaxIntensity);
}

void C_MotionBlurDlg::StoreDirection() {
    // Validate runs before the read, so the record takes the number the edit holds afterwards.
    m_pDirection->Validate();
    m_settings.direction = StoredDirection(GetWindowInt(m_pDirection));
}

void C_MotionBlurDlg::StoreIntensity() {
    m_pIntensity->Validate();
    m_settings.intensity = GetWindowInt(m_pIntensity);
}

int C_MotionBlurDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    // The blur reports no failure.
    target->MotionBlur(m_settings, mask, 0);
    // The constant stands in for a result, since MotionBlur gives none to pass on.
    return 1;
}

// The direction is shown from -180 to 180 but stored from 0 to 359, so only
// the intensity is bound; the dialog moves the direction itself.
void C_MotionBlurDlg::PutSettings() {
    // The direction is missing from the bound table, so its range and value are set here.
    m_pDirection->SetRange(kMinShown, kMaxShown);
    SetWindowInt(m_pDirection, ShownDirection(m_settings.direction));
    C_EffectDlgBase::PutSettings();
}

// The record follows every committed edit and click; it is stored as it stands.
void C_MotionBlurDlg::SaveSettings() {
    GetOptionBinding().Save();
}

void C_MotionBlurDlg::OnEditCommitted(QLineEdit* edit) {
    // The engine reads the record: a committed edit goes into it first.
    if (edit == m_pDirection)
        StoreDirection();
    else if (edit == m_pIntensity)
        StoreIntensity();
}

void C_MotionBlurDlg::MapClick(int x, int y) {
    // Measured on the pad itself, not on the drawn thumbnail.
    int direction = 0, intensity = 0;
    MapPadClick(x, y, GetPreviewWnd()->width(), GetPreviewWnd()->height(), direction, intensity);
    SetWindowInt(m_pDirection, direction);
    // The edit takes the shown form and the record the stored one: a click straight up puts -90 in
    // the edit and 270 in the record.
    m_settings.direction = StoredDirection(direction);
    SetWindowInt(m_pIntensity, intensity);
    m_settings.intensity = intensity;
}
