/*
 * Runs the edge fill on the thumbnail and on the source from edge maps that are built before the
 * base dialog starts its first preview. The base class decides when to run and on which image;
 * CallEngine then picks the map belonging to that image and reads the parameters straight from the
 * controls. A failed map build ends the dialog before the base initialises.
 */
#include "effects/ui/EdgeFillDlg.h"

#include <cstddef>

#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SimpleGradientCombo.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using namespace preview_family;

// Stops at the first failure, so the source map is not attempted when the thumbnail's fails. The
// counter goes up even when an image is null.
bool C_EdgeMapPair::Build(const C_Image* thumb, const C_Image* source) {
    C_WaitCursor wait;
    ++builds;
    if (thumb == nullptr || source == nullptr)
        return false;
    return thumb->ComputeEdgeMap(&thumbMap, &thumbMax) != FALSE &&
           source->ComputeEdgeMap(&sourceMap, &sourceMax) != FALSE;
}

// The controls bound to the settings record.
constexpr C_OptionControl kEdgeFillControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(EdgeFillOptions, detail)},
    {IDC_EFFECT_EDIT_2, offsetof(EdgeFillOptions, opacity)},
};

C_EdgeFillDlg::C_EdgeFillDlg(QWidget* parent) : C_EffectDlgBase(IDD_EDGE_FILL, EffectVariant::B, parent) {
    setWindowTitle(QStringLiteral("Edge Fill"));
    SetHint("Click to change settings");
    m_pDetail = AddIntEdit(0, "&Detail:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pDetailSpin);
    m_pOpacity = AddIntEdit(1, "&Opacity:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pOpacitySpin);
    m_pGradient = AddGradientCombo(this, [this] { RecomputePreview(); });
    Params()->addWidget(m_pGradient, 2, 0, 1, 2);
    BindOptions(&m_settings, kEdgeFillControls);
}

bool C_EdgeFillDlg::OnInitDialog() {
    // The maps come before the base's OnInitDialog because that already calls CallEngine on the
    // thumbnail.
    if (!m_maps.Build(m_ctx.thumb, m_ctx.source)) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return false;
    }
    return C_EffectDlgBase::OnInitDialog();
}

int C_EdgeFillDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    // A map belongs to the image it was computed from, so the target's address selects both the
    // map and its maximum.
    const bool onSource = target == m_ctx.source;
    C_GradientStops colors, opacities;
    GetComboGradients(m_pGradient, colors, opacities);
    return target->EdgeFill(onSource ? &m_maps.sourceMap : &m_maps.thumbMap,
                            onSource ? m_maps.sourceMax : m_maps.thumbMax, GetWindowInt(m_pDetail),
                            GetWindowInt(m_pOpacity), &colors, &opacities, mask);
}

void C_EdgeFillDlg::MapClick(int x, int y) {
    // With a fitted image 150 pixels wide, a click 75 pixels from its left edge gives 0.5 * 100 =
    // 50; on the edge itself the 0 is raised to 1.
    const int detail = ClickValue(ClickFractionX(x) * 100.0, 1, 100);
    const int opacity = ClickValue(ClickFractionY(y) * 100.0, 1, 100);
    m_pDetailSpin->SetPos(detail);
    m_pOpacitySpin->SetPos(opacity);
}
