/*
 * Collects an amplitude and a wave length for each direction plus a stretch option, and passes
 * them to the image's Wave. As the engine call reads the controls directly, a preview can run on
 * values that m_settings does not hold yet. Clicks on the preview set two sliders at a time.
 */
#include "effects/ui/WaveDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kWaveControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(WaveDeformationOptions, horizontalAmplitude)},
    {IDC_EFFECT_EDIT_2, offsetof(WaveDeformationOptions, horizontalWaveLength)},
    {IDC_EFFECT_EDIT_3, offsetof(WaveDeformationOptions, verticalAmplitude)},
    {IDC_EFFECT_EDIT_4, offsetof(WaveDeformationOptions, verticalWaveLength)},
    {IDC_EFFECT_CHECK_1, offsetof(WaveDeformationOptions, stretchFromEdges)},
};

C_WaveDlg::C_WaveDlg(QWidget* parent) : C_EffectDlgBase(IDD_WAVE, EffectVariant::A, parent) {
    setWindowTitle(QStringLiteral("Wave deformation"));
    SetHint("(alt-)Click to change settings");
    AddHeading(0, "Horizontal distortion");
    // The same two labels appear under both headings, so the ids tell the edits apart: 1 and 2 are
    // horizontal, 3 and 4 vertical, in step with the table passed to BindOptions.
    m_pHorizontalAmplitude =
        AddIntEdit(1, "&Amplitude:", IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, &m_pHorizontalAmplitudeSpin);
    m_pHorizontalLength =
        AddIntEdit(2, "&Wave length:", IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, &m_pHorizontalLengthSpin);
    AddHeading(3, "Vertical distortion");
    m_pVerticalAmplitude =
        AddIntEdit(4, "&Amplitude:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3, &m_pVerticalAmplitudeSpin);
    m_pVerticalLength =
        AddIntEdit(5, "&Wave length:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4, &m_pVerticalLengthSpin);
    m_pStretch = AddCheck(this, IDC_EFFECT_CHECK_1, "&Stretch from edges");
    Params()->addWidget(m_pStretch, 6, 0, 1, 2);
    WatchButton(m_pStretch);
    BindOptions(&m_settings, kWaveControls);
}

int C_WaveDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) {
    // The order is amplitude then length, horizontal pair first; all four are plain integers, so a
    // swap would compile unnoticed.
    return target->Wave(GetWindowInt(m_pHorizontalAmplitude), GetWindowInt(m_pHorizontalLength),
                        GetWindowInt(m_pVerticalAmplitude), GetWindowInt(m_pVerticalLength),
                        m_pStretch->isChecked() ? 1 : 0, mask, rect, fast);
}

void C_WaveDlg::MapClick(int x, int y) {
    const double fx = ClickFractionX(x);
    const double fy = ClickFractionY(y);
    if (IsAltDown()) {
        // With Alt a click at fractions 0.25 and 0.6 sets the wave lengths to 25 and 60 and leaves
        // the amplitudes alone.
        m_pHorizontalLengthSpin->SetPos(ClickValue(fx * 100.0, 0, 100));
        m_pVerticalLengthSpin->SetPos(ClickValue(fy * 100.0, 0, 100));
        return;
    }
    // Sets only the sliders; the edits that CallEngine reads must follow from them.
    m_pHorizontalAmplitudeSpin->SetPos(ClickValue(fx * 100.0, 0, 100));
    m_pVerticalAmplitudeSpin->SetPos(ClickValue(fy * 100.0, 0, 100));
}
