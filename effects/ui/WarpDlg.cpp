/*
 * Collects a centre, radius, attraction and distance option and passes them to the image's Warp.
 * The engine call reads the controls as they stand, while m_settings is tied to the same controls
 * through the table given to BindOptions. Clicks on the preview move the sliders.
 */
#include "effects/ui/WarpDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kWarpControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(WarpDeformationOptions, centreXPercent)},
    {IDC_EFFECT_EDIT_2, offsetof(WarpDeformationOptions, centreYPercent)},
    {IDC_EFFECT_EDIT_3, offsetof(WarpDeformationOptions, radius)},
    {IDC_EFFECT_EDIT_4, offsetof(WarpDeformationOptions, attraction)},
    {IDC_EFFECT_CHECK_1, offsetof(WarpDeformationOptions, ellipticDistances)},
};

C_WarpDlg::C_WarpDlg(QWidget* parent) : C_EffectDlgBase(IDD_WARP, EffectVariant::A, parent) {
    setWindowTitle(QStringLiteral("Warp deformation"));
    SetHint("(alt-)Click to change settings");
    AddHeading(0, "Center position");
    m_pCentreX = AddIntEdit(1, "&Horizontal:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pCentreXSpin);
    m_pCentreY = AddIntEdit(2, "&Vertical:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pCentreYSpin);
    AddHeading(3, "Warp settings");
    m_pRadius = AddIntEdit(4, "&Radius:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3, &m_pRadiusSpin);
    m_pAttraction = AddIntEdit(5, "&Attraction:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4, &m_pAttractionSpin);
    m_pElliptic = AddCheck(this, IDC_EFFECT_CHECK_1, "Use &Elliptic distances");
    Params()->addWidget(m_pElliptic, 6, 0, 1, 2);
    WatchButton(m_pElliptic);
    // Each control id in the table must be the one given to AddIntEdit or AddCheck above; a
    // mismatch would tie a control to the wrong field of m_settings.
    BindOptions(&m_settings, kWarpControls);
}

int C_WarpDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) {
    return target->Warp(GetWindowInt(m_pCentreX), GetWindowInt(m_pCentreY), GetWindowInt(m_pRadius),
                        GetWindowInt(m_pAttraction), m_pElliptic->isChecked() ? 1 : 0, mask, rect, fast);
}

void C_WarpDlg::MapClick(int x, int y) {
    const double fx = ClickFractionX(x);
    const double fy = ClickFractionY(y);
    if (IsAltDown()) {
        // The radius starts at 1: fraction 0 gives 1 and fraction 1 gives 100. For the attraction,
        // a vertical fraction of 0.25 gives 50 - 100 = -50.
        m_pRadiusSpin->SetPos(ClickValue(fx * 99.0 + 1.0, 1, 100));
        m_pAttractionSpin->SetPos(ClickValue(fy * 200.0 - 100.0, -100, 100));
        return;
    }
    // Only the sliders are set here, yet CallEngine reads the edits, so this relies on each slider
    // passing its position to its edit.
    m_pCentreXSpin->SetPos(ClickValue(fx * 100.0, 0, 100));
    m_pCentreYSpin->SetPos(ClickValue(fy * 100.0, 0, 100));
}
