/*
 * Builds the weave controls, ties six plain value fields to the settings record and turns the
 * controls' present state into one call of the weave engine. The colour mode lies outside the
 * binding table: three radios hold it, so it is put into the controls after the bound values and
 * copied back between the binding's Take and Save. The engine call reads the controls and not the
 * record, so a preview can show values that the settings do not hold yet.
 */
#include "effects/ui/WeaveDlg.h"

#include <cstddef>

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

namespace {

// Lower bound of a clicked ribbon width; the gap may go down to 0, the ribbon may not.
constexpr double kMinWidth = 0.1;
constexpr double kMaxPercent = 100.0;

C_ColorSwatchCtrl* AddSwatch(QWidget* parent, int id) {
    auto* swatch = new C_ColorSwatchCtrl(parent);
    SetDlgCtrlID(swatch, id);
    swatch->setFixedSize(40, 20);
    return swatch;
}

// The shared group is exclusive, so checking one radio unchecks the others; GetColorMode relies on
// this when it tests only two of the three.
QRadioButton* AddRadio(QWidget* parent, int id, const char* text, QButtonGroup* group) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    SetDlgCtrlID(radio, id);
    group->addButton(radio);
    return radio;
}

}  // namespace

// The controls bound to the settings record.
constexpr C_OptionControl kWeaveControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(WeaveOptions, widthPercent)},
    {IDC_EFFECT_EDIT_2, offsetof(WeaveOptions, opacity)},
    {IDC_WEAVE_RIBBON_COLOR, offsetof(WeaveOptions, color)},
    {IDC_EFFECT_EDIT_3, offsetof(WeaveOptions, gapPercent)},
    {IDC_EFFECT_EDIT_4, offsetof(WeaveOptions, gapOpacity)},
    {IDC_WEAVE_GAP_COLOR, offsetof(WeaveOptions, gapColor)},
};

C_WeaveDlg::C_WeaveDlg(QWidget* parent) : C_EffectDlgBase(IDD_WEAVE, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Weave"));
    SetHint("Click to change sizes");
    AddHeading(0, "Weave settings");
    m_pWidth = AddFloatEdit(1, "&Width:", IDC_EFFECT_EDIT_1);
    m_pOpacity = AddIntEdit(2, "&Opacity:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2);

    AddHeading(3, "Color");
    auto* group = new QButtonGroup(this);
    m_pSolid = AddRadio(this, IDC_EFFECT_SOLID, "So&lid", group);
    m_pColor = AddSwatch(this, IDC_WEAVE_RIBBON_COLOR);
    auto* solidRow = new QHBoxLayout;
    solidRow->addWidget(m_pSolid);
    solidRow->addWidget(m_pColor);
    solidRow->addStretch(1);
    Params()->addLayout(solidRow, 4, 0, 1, 2);
    m_pGradientColors = AddRadio(this, IDC_EFFECT_GRADIENT_COLORS, "&Gradient", group);
    m_pRotated = AddRadio(this, IDC_WEAVE_ROTATED, "&Rotated Gradient", group);
    Params()->addWidget(m_pGradientColors, 5, 0, 1, 2);
    Params()->addWidget(m_pRotated, 6, 0, 1, 2);
    for (QRadioButton* radio : {m_pSolid, m_pGradientColors, m_pRotated})
        WatchButton(radio);

    AddHeading(7, "Gap settings");
    m_pGapSize = AddFloatEdit(8, "&Size:", IDC_EFFECT_EDIT_3);
    m_pGapOpacity = AddIntEdit(9, "Opacit&y:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4);
    auto* gapLabel = new QLabel(QStringLiteral("&Color:"), this);
    m_pGapColor = AddSwatch(this, IDC_WEAVE_GAP_COLOR);
    gapLabel->setBuddy(m_pGapColor);
    Params()->addWidget(gapLabel, 10, 0);
    Params()->addWidget(m_pGapColor, 10, 1);

    AddHeading(11, "Color Gradients");
    // The gradient is not in kWeaveControls, so a new choice reaches the preview through this
    // callback.
    m_pGradient = AddGradientCombo(this, [this] { RecomputePreview(); });
    Params()->addWidget(m_pGradient, 12, 0, 1, 2);
    // Comes last because the table names controls by id, and they must have been created by now.
    BindOptions(&m_settings, kWeaveControls);
}

int C_WeaveDlg::GetColorMode() const {
    if (m_pSolid->isChecked())
        return 0;
    // The rotated radio is not asked: 2 is also the answer if no radio is checked.
    return m_pGradientColors->isChecked() ? 1 : 2;
}

int C_WeaveDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    const int mode = GetColorMode();
    C_GradientStops* stops1 = nullptr;
    C_GradientStops* stops2 = nullptr;
    // The combo's gradient counts only in the gradient modes.
    if (mode != 0) {
        // The stops live in members and the engine gets their addresses; in solid mode both
        // pointers stay null.
        GetComboGradients(m_pGradient, m_stops1, m_stops2);
        stops1 = &m_stops1;
        stops2 = &m_stops2;
    }
    // The last argument is 1 for the plain gradient only. Solid and rotated both pass 0 and differ
    // by the stops being null or set.
    return target->Weave(m_pWidth->GetValue(), GetWindowInt(m_pOpacity), m_pColor->GetColor(),
                         m_pGapSize->GetValue(), GetWindowInt(m_pGapOpacity), m_pGapColor->GetColor(), mask,
                         0, stops1, stops2, mode == 1 ? 1 : 0);
}

void C_WeaveDlg::PutSettings() {
    C_EffectDlgBase::PutSettings();
    QRadioButton* radios[] = {m_pSolid, m_pGradientColors, m_pRotated};
    // A stored kind outside 0..2 would index past the array, so it is clamped: 7 checks the
    // rotated radio, -1 the solid one.
    radios[std::clamp(m_settings.colorKind, 0, 2)]->setChecked(true);
}

void C_WeaveDlg::SaveSettings() {
    GetOptionBinding().Take();
    // Stands between Take and Save so that the record is complete, radios included, when it is
    // written.
    m_settings.colorKind = GetColorMode();
    GetOptionBinding().Save();
}

void C_WeaveDlg::MapClick(int x, int y) {
    const double fx = ClickFractionX(x);
    const double fy = ClickFractionY(y);
    // The cube spreads small sizes over much of the preview: the middle gives 0.5 * 0.5 * 0.5 *
    // 100 = 12.5 %, a fifth of the way 0.8 %. Left of a tenth the result falls below 0.1 and is
    // raised to it.
    m_pWidth->SetValue(std::clamp(fx * fx * fx * kMaxPercent, kMinWidth, kMaxPercent));
    m_pGapSize->SetValue(std::clamp(fy * fy * fy * kMaxPercent, 0.0, kMaxPercent));
}
