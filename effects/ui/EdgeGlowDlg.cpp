/*
 * Runs the edge glow on the thumbnail and on the source, using a pair of edge maps prepared before
 * the base dialog's first preview. Changes in the controls lead to RecomputePreview in the base
 * class, which comes back through CallEngine with the image to work on. CallEngine takes its
 * parameters from the controls, since the settings record is not filled from them until OK.
 */
#include "effects/ui/EdgeGlowDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kEdgeGlowControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(EdgeGlowOptions, detail)},
    {IDC_EFFECT_EDIT_2, offsetof(EdgeGlowOptions, opacity)},
    {IDC_EFFECT_EDIT_3, offsetof(EdgeGlowOptions, intensity)},
    {IDC_EFFECT_CHECK_1, offsetof(EdgeGlowOptions, blackBackground)},
};

C_EdgeGlowDlg::C_EdgeGlowDlg(QWidget* parent) : C_EffectDlgBase(IDD_EDGE_GLOW, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Edge Glow"));
    SetHint("Click to change settings");
    m_pDetail = AddIntEdit(0, "&Detail:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pDetailSpin);
    m_pOpacity = AddIntEdit(1, "&Opacity:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pOpacitySpin);
    // No spin pointer is asked for here, because a click on the preview does not set the
    // intensity.
    m_pIntensity = AddIntEdit(2, "&Intensity:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3);
    // Every change of the intensity's text previews; RecomputePreview skips
    // the changes the dialog makes itself.
    connect(m_pIntensity, &QLineEdit::textChanged, this, [this] { RecomputePreview(); });
    m_pBlack = AddCheck(this, IDC_EFFECT_CHECK_1, "&Black background");
    Params()->addWidget(m_pBlack, 3, 1);
    WatchButton(m_pBlack);
    m_pGradient = AddGradientCombo(this, [this] { RecomputePreview(); });
    Params()->addWidget(m_pGradient, 4, 0, 1, 2);
    BindOptions(&m_settings, kEdgeGlowControls);
}

bool C_EdgeGlowDlg::OnInitDialog() {
    // Needs the images from SetPreviewContext: with a null thumbnail or source Build returns false
    // and the dialog ends at once.
    if (!m_maps.Build(m_ctx.thumb, m_ctx.source)) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return false;
    }
    return C_EffectDlgBase::OnInitDialog();
}

int C_EdgeGlowDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    // The base passes either the thumbnail or the source; anything but the source is given the
    // thumbnail's map and maximum.
    const bool onSource = target == m_ctx.source;
    C_GradientStops colors, opacities;
    GetComboGradients(m_pGradient, colors, opacities);
    return target->EdgeGlow(onSource ? &m_maps.sourceMap : &m_maps.thumbMap,
                            onSource ? m_maps.sourceMax : m_maps.thumbMax, GetWindowInt(m_pDetail),
                            GetWindowInt(m_pOpacity), GetWindowInt(m_pIntensity),
                            m_pBlack->isChecked() ? TRUE : FALSE, &colors, &opacities, mask);
}

// Fractions are cut, not rounded: a click at 0.256 of the width gives 25.6 and so detail 25. The
// base holds m_updating during this call, so the two new positions lead to one preview.
void C_EdgeGlowDlg::MapClick(int x, int y) {
    m_pDetailSpin->SetPos(ClickValue(ClickFractionX(x) * 100.0, 1, 100));
    m_pOpacitySpin->SetPos(ClickValue(ClickFractionY(y) * 100.0, 1, 100));
}
