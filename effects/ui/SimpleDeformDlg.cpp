/*
 * Applies one deformation, set by a type and a single amount, to the source image. The caller must
 * hand over type and label id through SetPreviewContext before initialisation, since the path
 * taken, the amount's range and the settings key all depend on them. Types with an amount go on to
 * the base dialog, where the amount passes from the settings to the controls and back; the others
 * are run on the source during initialisation and end the dialog at once.
 */
#include "effects/ui/SimpleDeformDlg.h"

#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/ViewIds.h"

namespace {

// Label string ids by deformation type; type 1 has none.
constexpr UINT kLabels[17] = {IDS_ELLIPSE_DEFORMATION,
                              0,
                              IDS_PINCH_DEFORMATION,
                              IDS_PUNCH_DEFORMATION,
                              IDS_CONVEX_HORIZONTAL_CYLINDER_DEFORMATION,
                              ID_CYLINDER_CONCAVE_HOR,
                              IDS_CONVEX_VERTICAL_CYLINDER_DEFORMATION,
                              IDS_CONCAVE_VERTICAL_CYLINDER_DEFORMATION,
                              IDS_HORIZONTAL_PERSPECTIVE_DEFORMATION,
                              IDS_VERTICAL_PERSPECTIVE_DEFORMATION,
                              IDS_HORIZONTAL_SKEW_DEFORMATION,
                              ID_CURLYQS,
                              IDS_SPINNING_WHEEL_DEFORMATION,
                              IDS_PENTAGON_DEFORMATION,
                              IDS_HEXAGON_DEFORMATION,
                              IDS_TRIANGLE_DEFORMATION,
                              IDS_LOZENGE_DEFORMATION};

}  // namespace

C_SimpleDeformDlg::C_SimpleDeformDlg(QWidget* parent)
    : C_EffectDlgBase(IDD_SIMPLE_DEFORM, EffectVariant::A, parent) {
    SetHint("Click to change amount");
    m_pAmount =
        AddIntEdit(0, "&Amount:", IDC_SIMPLE_DEFORM_AMOUNT, IDC_SIMPLE_DEFORM_AMOUNT_SPIN, &m_pAmountSpin);
}

// The range test guards the table index: -1 or 17 gives 0, the same answer as the empty entry of
// type 1.
UINT C_SimpleDeformDlg::GetLabelId(int type) {
    return type >= 0 && type <= 16 ? kLabels[type] : 0;
}

void C_SimpleDeformDlg::SetPreviewContext(int type, UINT labelId, C_EffectViewAccess* view, C_Image* source,
                                          C_Image* work, C_Image* mask, C_Image* thumb,
                                          C_Image* thumbOriginal, C_Image* thumbResult, C_Image* thumbMask,
                                          int hasSelection, int useMask) {
    m_nType = type;
    m_nLabelId = labelId;
    C_EffectDlgBase::SetPreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult, thumbMask,
                                       hasSelection, useMask);
}

bool C_SimpleDeformDlg::OnInitDialog() {
    if (!RunsWithoutDialog(m_nType)) {
        setWindowTitle(QString::fromStdString(LoadStr(m_nLabelId)));
        return C_EffectDlgBase::OnInitDialog();
    }
    // This path never reaches the base initialisation, so the amount that Deform is given has to
    // be loaded here.
    LoadSettings();
    C_Image* source = m_ctx.source;
    // Starting at 0 makes a null source end like a failed run, with the message and IDCANCEL.
    int result = 0;
    if (source != nullptr) {
        C_WaitCursor wait;
        result = source->Deform(m_nType, m_nAmount, m_ctx.mask, nullptr, 0);
    }
    // A failed run leaves the source as it was: the runner must record nothing.
    if (result == 0) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return false;
    }
    EndDialog(IDOK);
    return false;
}

// The amount comes from the edit and not from m_nAmount, which keeps the loaded value until
// SaveSettings.
int C_SimpleDeformDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT* rect, int fast) {
    return target->Deform(m_nType, GetWindowInt(m_pAmount), mask, rect, fast);
}

void C_SimpleDeformDlg::LoadSettings() {
    // The parameters must be fetched first: m_nDefault is the value used when this label has no
    // stored amount.
    C_Image::GetDeformParams(m_nType, m_nMinimum, m_nMaximum, m_nDefault);
    m_nAmount = ReadSettingInt(IDS_SEC_DEFORMATIONS, m_nLabelId, m_nDefault);
}

void C_SimpleDeformDlg::PutSettings() {
    m_pAmountSpin->SetRange(m_nMinimum, m_nMaximum, true);
    m_pAmountSpin->SetPos(m_nAmount);
    SetWindowInt(m_pAmount, m_nAmount);
}

void C_SimpleDeformDlg::SaveSettings() {
    m_nAmount = GetWindowInt(m_pAmount);
    WriteSettingInt(IDS_SEC_DEFORMATIONS, m_nLabelId, m_nAmount);
}

void C_SimpleDeformDlg::MapClick(int x, int) {
    // The click fraction is stretched over the type's own range: with limits -100 and 100, a
    // fraction of 0.25 gives 0.25 * 200 - 100 = -50.
    const int amount =
        ClickValue(ClickFractionX(x) * (m_nMaximum - m_nMinimum) + m_nMinimum, m_nMinimum, m_nMaximum);
    SetWindowInt(m_pAmount, amount);
    m_pAmountSpin->SetPos(amount);
}
