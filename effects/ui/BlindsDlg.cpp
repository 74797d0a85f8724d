/*
 * Lets the user set up a striped overlay and previews it, keeping one settings record in step with
 * the controls. Most fields travel through the option binding table, but the three radio buttons
 * are translated by hand: PutSettings turns choice1 and choice2 into a checked button, and
 * ReadControls does the reverse. Engine runs and saving both call ReadControls first, so they work
 * from what the controls show at that moment. The gradient stops are not part of that exchange;
 * they are fetched from the combo for each run.
 */
#include "effects/ui/BlindsDlg.h"

#include <cstddef>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"
#include "image/Vector2.h"

using namespace preview_family;

namespace {

// The shared group makes the buttons exclusive, and the control ID lets the dialog address the
// button by number. The parent owns the button.
QRadioButton* AddRadio(QWidget* parent, int id, const char* text, QButtonGroup* group) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(radio, id);
    group->addButton(radio);
    return radio;
}

}  // namespace

// The controls bound to the settings record.
constexpr C_OptionControl kBlindsControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(BlindsEffectOptions, sizePercent)},
    {IDC_EFFECT_EDIT_2, offsetof(BlindsEffectOptions, angle)},
    {IDC_EFFECT_EDIT_3, offsetof(BlindsEffectOptions, opacity)},
    {IDC_BLINDS_COLOR, offsetof(BlindsEffectOptions, color)},
    {IDC_EFFECT_CHECK_1, offsetof(BlindsEffectOptions, choice3)},
};

C_BlindsDlg::C_BlindsDlg(QWidget* parent) : C_EffectDlgBase(IDD_BLINDS, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Blinds effect"));
    SetHint("(alt)Click to change (size) angle");
    m_pSize = AddFloatEdit(0, "&Size (%):", IDC_EFFECT_EDIT_1);
    m_pAngle = AddFloatEdit(1, "&Angle:", IDC_EFFECT_EDIT_2);
    m_pOpacity = AddIntEdit(2, "&Opacity:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3);

    // Solid, gradient and inverted gradient exclude each other.
    auto* group = new QButtonGroup(this);
    m_pSolid = AddRadio(this, IDC_EFFECT_SOLID, "S&olid:", group);
    m_pGradientColors = AddRadio(this, IDC_EFFECT_GRADIENT_COLORS, "&Gradient colors", group);
    m_pInverted = AddRadio(this, IDC_BLINDS_INVERTED, "&Inverted gradient", group);
    m_pColor = new C_ColorSwatchCtrl(this);
    SetDlgCtrlID(m_pColor, IDC_BLINDS_COLOR);
    m_pColor->setFixedSize(40, 20);
    m_pUseOpacities = AddCheck(this, IDC_EFFECT_CHECK_1, "&Use gradient opacities");
    auto* solidRow = new QHBoxLayout;
    solidRow->addWidget(m_pSolid);
    solidRow->addWidget(m_pColor);
    solidRow->addStretch(1);
    Params()->addLayout(solidRow, 3, 0, 1, 2);
    Params()->addWidget(m_pGradientColors, 4, 0, 1, 2);
    Params()->addWidget(m_pInverted, 5, 0, 1, 2);
    Params()->addWidget(m_pUseOpacities, 6, 0, 1, 2);
    // The clicked signal comes from user action and not from setChecked, so PutSettings can check
    // a button without starting a preview run here.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{m_pSolid, m_pGradientColors, m_pInverted, m_pUseOpacities})
        connect(button, &QAbstractButton::clicked, this, [this] {
            EnableOpacities();
            RecomputePreview();
        });
    m_pGradient = AddGradientCombo(this, [this] { RecomputePreview(); });
    Params()->addWidget(m_pGradient, 7, 0, 1, 2);
    BindOptions(&m_settings, kBlindsControls);
}

void C_BlindsDlg::EnableOpacities() {
    m_pUseOpacities->setEnabled(!m_pSolid->isChecked());
}

void C_BlindsDlg::ReadControls() {
    // Take covers the fields in kBlindsControls only; choice1 and choice2 are not in that table
    // and are derived from the radio buttons below.
    GetOptionBinding().Take();
    if (m_pSolid->isChecked()) {
        // choice2 is left alone for a solid colour, so the last gradient direction stays in the
        // record: inverted followed by solid gives choice1 = 0 and choice2 = 1.
        m_settings.choice1 = 0;
    } else {
        m_settings.choice1 = 1;
        m_settings.choice2 = m_pInverted->isChecked() ? 1 : 0;
    }
}

int C_BlindsDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    ReadControls();
    C_GradientStops colors, opacities;
    GetComboGradients(m_pGradient, colors, opacities);
    return target->Blinds(m_settings.sizePercent, m_settings.angle, m_settings.opacity, m_settings.color,
                          &colors, &opacities, m_settings.choice1, m_settings.choice2, m_settings.choice3,
                          mask);
}

void C_BlindsDlg::PutSettings() {
    C_EffectDlgBase::PutSettings();
    // choice1 is tested first because choice2 only matters for a gradient: 0 means solid whatever
    // choice2 holds, 1 with 0 is the plain gradient and 1 with 1 the inverted one.
    if (m_settings.choice1 == 0)
        m_pSolid->setChecked(true);
    else if (m_settings.choice2 == 0)
        m_pGradientColors->setChecked(true);
    else
        m_pInverted->setChecked(true);
    // Needed because setChecked does not emit clicked, so the handler that normally updates the
    // opacities box has not run.
    EnableOpacities();
}

void C_BlindsDlg::SaveSettings() {
    ReadControls();
    GetOptionBinding().Save();
}

void C_BlindsDlg::MapClick(int x, int y) {
    const double u = ClickFractionX(x) - 0.5;
    const double v = ClickFractionY(y) - 0.5;
    if (IsAltDown()) {
        // Cubing makes the size change slowly near the centre and quickly further out: on the
        // horizontal axis u = 0.25 gives 3.125 and a size of about 3.2, while u = 0.5 gives 25 and
        // about 25.1. The added 0.1 keeps a click on the exact centre at the smallest size.
        const double length = std::hypot(200.0 * u * u * u, 200.0 * v * v * v);
        m_pSize->SetValue(std::clamp(length * 0.01 * 99.9 + 0.1, 0.1, 100.0));
        return;
    }
    // Both offsets are scaled by the same factor, which leaves the direction from the centre to
    // the click unchanged.
    m_pAngle->SetValue(Vector2(u * 100.0, v * 100.0).SnappedAngleDegrees());
}
