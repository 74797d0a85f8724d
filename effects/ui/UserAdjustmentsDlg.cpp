/*
 * Lists formula-based colour adjustments and applies the selected one to an image through three
 * 256-entry channel maps. Selecting or editing leads to RefreshPreview, which sets up the factor
 * rows and runs the preview; RunSelected then builds the maps and leaves the outcome in m_status,
 * which DrawPreview reads to decide whether to write the error text. Factor edits go straight into
 * m_records, so they are saved with the list.
 */
#include "effects/ui/UserAdjustmentsDlg.h"

#include <QPainter>
#include <algorithm>

#include "common/Expression.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/ColorAdjustSpecFactory.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/EffectsIds.h"

namespace {

constexpr int kFactorLow = -255;
constexpr int kFactorHigh = 255;
constexpr const char* kCurrentKey = "CurrentUserDef";

// Points into the caller's record, so writing through the result changes that record; i must be 0
// to 2.
std::int32_t* Factor(C_ColorAdjustSpec& record, int i) {
    std::int32_t* factors[3] = {&record.a1, &record.a2, &record.a3};
    return factors[i];
}

std::int32_t Used(const C_ColorAdjustSpec& record, int i) {
    const std::int32_t used[3] = {record.a1Used, record.a2Used, record.a3Used};
    return used[i];
}

C_ColorAdjustSpec DefaultRecord() {
    C_ColorAdjustSpec record;
    ResetStringRecord(record);
    record.name = LoadStr(IDS_NEGATIVE);
    record.redFormula = record.greenFormula = record.blueFormula = "1 - X";
    return record;
}

}  // namespace

C_UserAdjustmentsDlg::C_UserAdjustmentsDlg(C_AdjustPaletteFrame* host, QWidget* parent)
    : C_UserAdjustPalette(static_cast<int>(IDD_USER_ADJUSTMENTS), IDS_USER_ADJUSTMENTS_TITLE,
                          static_cast<int>(IDD_ADJUST_PALETTE), host, parent) {}

C_UserAdjustmentsDlg::~C_UserAdjustmentsDlg() = default;

bool C_UserAdjustmentsDlg::OnContextSet() {
    m_status = ColorAdjustmentError{};
    m_status.status = kExprNoErrors;
    return true;
}

bool C_UserAdjustmentsDlg::OnInitDialog() {
    C_UserAdjustPalette::OnInitDialog();
    HideBlendControls();
    for (int i = 0; i < kParamCount; ++i)
        m_pParamSpin[i]->SetRange(kFactorLow, kFactorHigh, true);
    LoadAutoRevert();
    // The list must be filled before RefreshPreview, which without a selected row would only show
    // the warning and hide the factor rows.
    LoadRecords(LoadUserColorOperation, DefaultRecord(), IDS_SEC_COLOROPERATIONS);
    RefreshPreview();
    // The dialog ends where the blending controls would begin.
    adjustSize();
    return true;
}

bool C_UserAdjustmentsDlg::RunSelected(C_Image* target, const C_Image* mask, bool) {
    const int row = GetSelectedRow();
    if (row < 0 || target == nullptr)
        return true;
    // The formulas compile on a copy; the status record takes their errors.
    C_ColorAdjustSpec copy = m_records[static_cast<size_t>(row)];
    BYTE red[256], green[256], blue[256];
    // On failure the target is not touched and the function still returns true; the error travels
    // through m_status alone.
    if (BuildColorAdjustmentLuts(copy, m_status, red, green, blue))
        target->ApplyChannelMaps(red, green, blue, mask);
    return true;
}

void C_UserAdjustmentsDlg::RefreshPreview() {
    const int row = GetSelectedRow();
    if (row < 0) {
        ShowSelectFirst();
        for (int i = 0; i < kParamCount; ++i)
            ShowParamRow(i, false);
        return;
    }
    C_ColorAdjustSpec& record = m_records[static_cast<size_t>(row)];
    for (int i = 0; i < kParamCount; ++i) {
        // Only factors the record marks as used get a row, so a record with a1Used and a3Used set
        // shows rows 0 and 2 and hides row 1.
        const bool show = Used(record, i) != 0;
        ShowParamRow(i, show);
        if (show)
            SetParamRow(i, IDS_FACTOR_LABEL + static_cast<UINT>(i), kFactorLow, kFactorHigh,
                        *Factor(record, i));
    }
    RunPreview();
}

void C_UserAdjustmentsDlg::DrawPreview(CDC& dc) {
    C_UserAdjustPalette::DrawPreview(dc);
    // The error text goes on after the base class has drawn, since the XOR needs the picture
    // already in place.
    if (m_status.status == kExprNoErrors)
        return;
    QPainter* painter = dc.GetPainter();
    if (painter == nullptr)
        return;
    // White XOR-ed onto what the preview shows, so it reads on any picture.
    const QRect area = m_pPreview->rect().adjusted(2, 2, -2, -2);
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->setPen(Qt::white);
    painter->drawText(area, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(LoadStr(IDS_ERROR)));
    painter->restore();
}

// The factor is stored before the refresh because RefreshPreview fills the rows from the record. A
// typed 300 is therefore stored as 255, and 255 is what the row is given back.
void C_UserAdjustmentsDlg::OnParamEdited(int i) {
    const int row = GetSelectedRow();
    if (row < 0)
        return;
    *Factor(m_records[static_cast<size_t>(row)], i) =
        std::clamp(GetWindowInt(m_pParamEdit[i]), kFactorLow, kFactorHigh);
    RefreshPreview();
}

C_ColorAdjustSpec C_UserAdjustmentsDlg::NewRecord() const {
    C_ColorAdjustSpec record;
    ResetStringRecord(record);
    return record;
}

// The editor holds a pointer to the caller's record while it runs. OnNew and OnEdit pass a local
// copy, so anything but OK leaves the list as it was; a failed set-up counts as a cancel.
bool C_UserAdjustmentsDlg::EditRecord(C_ColorAdjustSpec& record) {
    std::unique_ptr<C_ColorAdjustEditor> editor = CreateColorAdjustEditor(this);
    if (!editor || !editor->SetSpec(&record, &m_status)) {
        AfxMessageBox(IDS_OUT_OF_MEMORY);
        return false;
    }
    return editor->RunModal() == IDOK;
}

void C_UserAdjustmentsDlg::SaveSettings() {
    C_ColorAdjustSpec end;
    ResetStringRecord(end);
    SaveRecords(SaveUserColorOperation, end);
    // With no line selected the row is negative, and position 0 is stored instead.
    WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, kCurrentKey, std::max(GetSelectedRow(), 0));
    SaveAutoRevert();
}
