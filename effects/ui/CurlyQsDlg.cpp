/*
 * Sets up a grid of twirls and passes it to the image's deformation routine. Each run reads its
 * parameters straight from the controls, while the bound settings record serves to fill them. The
 * symmetric option is enforced at run time by overwriting the rows edit with the columns, so code
 * that changes either edit does not have to keep the two equal.
 */
#include "effects/ui/CurlyQsDlg.h"

#include <cstddef>

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

namespace {

// The limits also shape MapClick: its factor 17 is the span from 3 to 20, so these numbers have to
// change together.
constexpr int kMinCells = 3;
constexpr int kMaxCells = 20;

}  // namespace

// The controls bound to the settings record.
constexpr C_OptionControl kCurlyQsControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(CurlyQsDeformationOptions, columns)},
    {IDC_EFFECT_EDIT_2, offsetof(CurlyQsDeformationOptions, rows)},
    {IDC_EFFECT_EDIT_3, offsetof(CurlyQsDeformationOptions, sizePercent)},
    {IDC_EFFECT_EDIT_4, offsetof(CurlyQsDeformationOptions, strength)},
    {IDC_EFFECT_CHECK_1, offsetof(CurlyQsDeformationOptions, symmetric)},
    {IDC_EFFECT_CHECK_2, offsetof(CurlyQsDeformationOptions, clockwise)},
};

C_CurlyQsDlg::C_CurlyQsDlg(QWidget* parent) : C_EffectDlgBase(IDD_CURLYQS, EffectVariant::A, parent) {
    setWindowTitle(QStringLiteral("CurlyQs deformation"));
    SetHint("Click to change grid sizes");
    m_pColumns = AddIntEdit(0, "&Columns:", IDC_EFFECT_EDIT_1);
    m_pRows = AddIntEdit(1, "&Rows:", IDC_EFFECT_EDIT_2);
    m_pSymmetric = AddCheck(this, IDC_EFFECT_CHECK_1, "&Symmetric");
    Params()->addWidget(m_pSymmetric, 2, 1);
    m_pSize = AddIntEdit(3, "Si&ze (%):", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3);
    m_pStrength = AddIntEdit(4, "S&trength:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4);
    m_pClockwise = AddCheck(this, IDC_EFFECT_CHECK_2, "C&lockwise");
    Params()->addWidget(m_pClockwise, 5, 1);
    connect(m_pSymmetric, &QCheckBox::clicked, this, [this] { OnSymmetric(); });
    WatchButton(m_pClockwise);
    BindOptions(&m_settings, kCurlyQsControls);
}

// Only checking the box needs a new run, because it may change the rows. Unchecking just reopens
// the rows edit, which still holds the copied column count, so the picture would be the same.
void C_CurlyQsDlg::OnSymmetric() {
    const bool symmetric = m_pSymmetric->isChecked();
    m_pRows->setEnabled(!symmetric);
    if (symmetric)
        RecomputePreview();
}

int C_CurlyQsDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) {
    // Done before the arguments are read, so both grid sizes agree: 8 columns and 5 rows become 8
    // by 8, and the edit shows 8 too.
    if (m_pSymmetric->isChecked())
        SetWindowInt(m_pRows, GetWindowInt(m_pColumns));
    return target->CurlyQs(GetWindowInt(m_pColumns), GetWindowInt(m_pRows), GetWindowInt(m_pSize),
                           GetWindowInt(m_pStrength), m_pClockwise->isChecked() ? 1 : 0, mask, rect, fast);
}

void C_CurlyQsDlg::PutSettings() {
    C_EffectDlgBase::PutSettings();
    // Set from the record because filling in the check box does not emit clicked, so OnSymmetric
    // does not run.
    m_pRows->setEnabled(m_settings.symmetric == 0);
}

void C_CurlyQsDlg::MapClick(int x, int y) {
    // The left or top edge gives 3 and the right or bottom edge 20. With the symmetric box
    // checked, the rows set here last only until the next run replaces them with the columns.
    SetWindowInt(m_pColumns, ClickValue(ClickFractionX(x) * 17.0 + 3.0, kMinCells, kMaxCells));
    SetWindowInt(m_pRows, ClickValue(ClickFractionY(y) * 17.0 + 3.0, kMinCells, kMaxCells));
}
