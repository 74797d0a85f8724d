#include "effects/ui/MosaicGridDlg.h"

#include <QCheckBox>
#include <QGridLayout>

#include "common/ui/NumericEdit.h"
#include "effects/ui/PreviewFamilyControls.h"

using namespace preview_family;

C_MosaicGridDlg::C_MosaicGridDlg(UINT templateId, QWidget* parent)
    : C_EffectDlgBase(templateId, EffectVariant::B, parent) {
    SetHint("Click to change grid sizes");
    AddHeading(0, "Grid settings");
    m_pColumns = AddIntEdit(1, "&Columns:", IDC_EFFECT_EDIT_1);
    m_pRows = AddIntEdit(2, "&Rows:", IDC_EFFECT_EDIT_2);
    m_pSymmetric = AddCheck(this, IDC_EFFECT_CHECK_1, "&Symmetric");
    Params()->addWidget(m_pSymmetric, 3, 1);
    connect(m_pSymmetric, &QCheckBox::clicked, this, [this] { OnSymmetric(); });
}

void C_MosaicGridDlg::OnSymmetric() {
    const bool symmetric = m_pSymmetric->isChecked();
    m_pRows->setEnabled(!symmetric);
    // Clearing the box needs no new run: the rows edit still holds the columns value the last
    // symmetric run copied into it.
    if (symmetric)
        RecomputePreview();
}

void C_MosaicGridDlg::PutSettings() {
    C_EffectDlgBase::PutSettings();
    // Qt's clicked signal is not sent when code sets a check box, so OnSymmetric does not run here
    // and the edit's state is set by hand.
    m_pRows->setEnabled(IsSymmetric() == 0);
}

int C_MosaicGridDlg::IsSymmetric() const {
    return m_pSymmetric->isChecked() ? 1 : 0;
}

void C_MosaicGridDlg::ReadGrid(int& columns, int& rows) {
    columns = GetWindowInt(m_pColumns);
    if (IsSymmetric() != 0) {
        // The flag marks the write as the dialog's own and gets its former value back, so a caller
        // that had already set it is not disturbed. With columns 40 and rows 60, both come out as
        // 40.
        const int saved = m_updating;
        m_updating = 1;
        SetWindowInt(m_pRows, columns);
        m_updating = saved;
    }
    rows = GetWindowInt(m_pRows);
}

void C_MosaicGridDlg::MapClick(int x, int y) {
    // The fraction 0 gives 25, 0.2 gives 40 and 1 gives 100. While symmetric, the next ReadGrid
    // replaces the rows set here.
    SetWindowInt(m_pColumns, ClickValue(ClickFractionX(x) * 75.0 + 25.0, kMinCells, kMaxCells));
    SetWindowInt(m_pRows, ClickValue(ClickFractionY(y) * 75.0 + 25.0, kMinCells, kMaxCells));
}
