/*
 * Draws a sketch from edge maps that are built once, before the base initialisation, and then
 * reused by each engine run. The settings record is tied to the controls by a table of ids and
 * field offsets. The choice between solid colours and gradient has no row in that table, so
 * PutSettings and SaveSettings carry it by hand. CallEngine reads the controls directly, so a run
 * shows values that have not been saved yet.
 */
#include "effects/ui/SketchDlg.h"

#include <cstddef>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using namespace preview_family;

namespace {

// The parent owns the swatch, so callers need not delete it. The id must match the swatch's row in
// kSketchControls.
C_ColorSwatchCtrl* AddSwatch(QWidget* parent, int id) {
    auto* swatch = new C_ColorSwatchCtrl(parent);
    SetDlgCtrlID(swatch, id);
    swatch->setFixedSize(40, 20);
    return swatch;
}

}  // namespace

// The controls bound to the settings record.
constexpr C_OptionControl kSketchControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(SketchOptions, detail)},
    {IDC_EFFECT_EDIT_2, offsetof(SketchOptions, opacity)},
    {IDC_EFFECT_CHECK_1, offsetof(SketchOptions, thickStrokes)},
    {IDC_SKETCH_STROKE_COLOR, offsetof(SketchOptions, sketchColor)},
    {IDC_SKETCH_BACKGROUND_COLOR, offsetof(SketchOptions, backgroundColor)},
};

C_SketchDlg::C_SketchDlg(QWidget* parent) : C_EffectDlgBase(IDD_SKETCH, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Sketch"));
    SetHint("Click to change settings");
    AddHeading(0, "Sketch settings");
    m_pDetail = AddIntEdit(1, "&Detail:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pDetailSpin);
    m_pOpacity = AddIntEdit(2, "&Opacity:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pOpacitySpin);
    m_pThick = AddCheck(this, IDC_EFFECT_CHECK_1, "&Thick strokes");
    Params()->addWidget(m_pThick, 3, 0, 1, 2);
    WatchButton(m_pThick);

    AddHeading(4, "Sketch colors");
    // The group makes the two radio buttons exclusive, so testing the gradient button alone is
    // enough to know the choice.
    auto* group = new QButtonGroup(this);
    m_pSolid = new QRadioButton(QStringLiteral("So&lid"), this);
    SetDlgCtrlID(m_pSolid, IDC_EFFECT_SOLID);
    group->addButton(m_pSolid);
    m_pStrokeColor = AddSwatch(this, IDC_SKETCH_STROKE_COLOR);
    auto* solidRow = new QHBoxLayout;
    solidRow->addWidget(m_pSolid);
    solidRow->addWidget(m_pStrokeColor);
    solidRow->addStretch(1);
    Params()->addLayout(solidRow, 5, 0, 1, 2);
    auto* backgroundLabel = new QLabel(QStringLiteral("&Background:"), this);
    m_pBackgroundColor = AddSwatch(this, IDC_SKETCH_BACKGROUND_COLOR);
    backgroundLabel->setBuddy(m_pBackgroundColor);
    Params()->addWidget(backgroundLabel, 6, 0);
    Params()->addWidget(m_pBackgroundColor, 6, 1);
    m_pGradientColors = new QRadioButton(QStringLiteral("&Gradient"), this);
    SetDlgCtrlID(m_pGradientColors, IDC_EFFECT_GRADIENT_COLORS);
    group->addButton(m_pGradientColors);
    Params()->addWidget(m_pGradientColors, 7, 0, 1, 2);
    WatchButton(m_pSolid);
    WatchButton(m_pGradientColors);

    AddHeading(8, "Color Gradients");
    m_pGradient = AddGradientCombo(this, [this] { RecomputePreview(); });
    Params()->addWidget(m_pGradient, 9, 0, 1, 2);
    // Binding comes last, once the controls named in the table have been created with their ids.
    BindOptions(&m_settings, kSketchControls);
}

bool C_SketchDlg::OnInitDialog() {
    C_WaitCursor wait;
    // The maps must exist before the base initialisation goes on, because CallEngine passes them
    // to Sketch without checking them.
    if (!m_maps.Build(m_ctx.thumb, m_ctx.source)) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return false;
    }
    return C_EffectDlgBase::OnInitDialog();
}

// The target's address picks the map and its maximum: the source image gets the source pair, any
// other image the thumbnail pair. The rectangle and the fast flag are not used.
int C_SketchDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    const bool onSource = target == m_ctx.source;
    // The stops are read again on each run, even for solid colours, so they follow the combo's
    // current choice.
    GetComboGradients(m_pGradient, m_stops1, m_stops2);
    return target->Sketch(onSource ? &m_maps.sourceMap : &m_maps.thumbMap,
                          onSource ? m_maps.sourceMax : m_maps.thumbMax, GetWindowInt(m_pDetail),
                          GetWindowInt(m_pOpacity), m_pThick->isChecked() ? TRUE : FALSE,
                          m_pStrokeColor->GetColor(), m_pBackgroundColor->GetColor(),
                          m_pGradientColors->isChecked() ? TRUE : FALSE, &m_stops1, &m_stops2, mask);
}

void C_SketchDlg::PutSettings() {
    C_EffectDlgBase::PutSettings();
    // The record's flag is turned into a radio button here, since the base call only knows the
    // controls in the table.
    if (m_settings.gradientColors != 0)
        m_pGradientColors->setChecked(true);
    else
        m_pSolid->setChecked(true);
}

void C_SketchDlg::SaveSettings() {
    GetOptionBinding().Take();
    // The flag has to be set between Take and Save, or the saved record would hold the old choice.
    m_settings.gradientColors = m_pGradientColors->isChecked() ? 1 : 0;
    GetOptionBinding().Save();
}

void C_SketchDlg::MapClick(int x, int y) {
    // Both axes span 100, so a click at fraction 0.4 asks for 40. At fraction 0 the product lies
    // below the lower limit of 1, which is why ClickValue gets the limits too.
    m_pDetailSpin->SetPos(ClickValue(ClickFractionX(x) * 100.0, 1, 100));
    m_pOpacitySpin->SetPos(ClickValue(ClickFractionY(y) * 100.0, 1, 100));
}
