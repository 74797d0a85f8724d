#include "effects/ui/UserAdjustmentsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <algorithm>

#include "common/Expression.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/ColorAdjustSpecFactory.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

constexpr UINT kStrTitle = 2136;        // "User-defined Color Adjustments"
constexpr UINT kStrNegative = 2113;     // "Negative"
constexpr UINT kStrError = 2158;        // "ERROR!!!"
constexpr UINT kStrFactorLabel = 2455;  // "A&1", then "A&2", "A&3"
constexpr UINT kStrNoMemory = 42001;
constexpr int kHelpId = 1946;
constexpr int kFactorLow = -255;
constexpr int kFactorHigh = 255;
constexpr const char* kCurrentKey = "CurrentUserDef";
constexpr const char* kAutoRevertKey = "AutoRevert";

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
    record.name = LoadStr(kStrNegative);
    record.redFormula = record.greenFormula = record.blueFormula = "1 - X";
    return record;
}

}  // namespace

C_UserAdjustmentsDlg::C_UserAdjustmentsDlg(C_AdjustPaletteFrame* host, QWidget* parent)
    : C_UserAdjustPalette(host, kKind, kStrTitle, kHelpId, parent) {}

C_UserAdjustmentsDlg::~C_UserAdjustmentsDlg() = default;

void C_UserAdjustmentsDlg::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                             C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                             C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                             int useMask) {
    C_UserAdjustPalette::SetPreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult,
                                           thumbMask, hasSelection, useMask);
    m_status = ColorAdjustmentError{};
    m_status.status = kExprNoErrors;
}

bool C_UserAdjustmentsDlg::OnInitDialog() {
    C_UserAdjustPalette::OnInitDialog();
    for (int id : {kOpacity, kDissolve, kDissolveSpin, kOpacitySpin, kDissolveLabel, kOpacityLabel, kBlend,
                   kBlendLabel})
        GetDlgItem(id)->setVisible(false);
    m_pOpacityBox->setVisible(false);
    m_pDissolveBox->setVisible(false);
    for (int i = 0; i < 3; ++i)
        m_pParamSpin[i]->SetRange(kFactorLow, kFactorHigh, true);

    m_records.clear();
    C_ColorAdjustSpec record;
    for (int n = 0; LoadUserColorOperation(n, record); ++n)
        m_records.push_back(record);
    int selected = 0;
    if (m_records.empty())
        m_records.push_back(DefaultRecord());
    else
        selected = ReadSettingIntClampedNamed(IDS_SEC_COLOROPERATIONS, kCurrentKey, 0, 0,
                                              static_cast<int>(m_records.size()) - 1);
    std::vector<std::string> names;
    for (const C_ColorAdjustSpec& r : m_records)
        names.push_back(r.name);
    FillList(names, selected);
    RefreshPreview();
    {
        const QSignalBlocker block(m_pAutoRevert);
        m_bRevertBeforeApply = ReadSettingIntNamed(IDS_SEC_PREFERENCES, kAutoRevertKey, 1) != 0;
        m_pAutoRevert->setChecked(m_bRevertBeforeApply);
    }
    adjustSize();
    return true;
}

bool C_UserAdjustmentsDlg::ApplyRecord(C_Image& image, const C_ColorAdjustSpec& record, const C_Image* mask) {
    C_ColorAdjustSpec copy = record;
    BYTE red[256], green[256], blue[256];
    if (!BuildColorAdjustmentLuts(copy, m_status, red, green, blue))
        return false;
    return image.ApplyChannelMaps(red, green, blue, mask);
}

void C_UserAdjustmentsDlg::RefreshPreview() {
    const int line = GetSelectedLine();
    if (line < 0) {
        ShowSelectFirst();
        for (int i = 0; i < 3; ++i)
            ShowParamRow(i, false);
        return;
    }
    const C_ColorAdjustSpec& record = m_records[static_cast<size_t>(line)];
    for (int i = 0; i < 3; ++i) {
        const bool show = Used(record, i) != 0;
        ShowParamRow(i, show);
        if (!show)
            continue;
        const std::int32_t value = *Factor(m_records[static_cast<size_t>(line)], i);
        m_pParamLabel[i]->setText(QString::fromStdString(LoadStr(kStrFactorLabel + static_cast<UINT>(i))));
        SetWindowInt(m_pParamEdit[i], value);
        m_pParamSpin[i]->SetRange(kFactorLow, kFactorHigh, true);
        m_pParamSpin[i]->SetPos(value);
    }
    if (m_ctx.thumb == nullptr)
        return;
    m_ctx.thumb->CopyBits(m_bRevertBeforeApply ? *m_ctx.thumbOriginal : *m_ctx.thumbResult);
    {
        C_WaitCursor wait;
        ApplyRecord(*m_ctx.thumb, record, m_ctx.thumbMask);
    }
    m_pPreview->update();
}

void C_UserAdjustmentsDlg::DrawPreview(CDC& dc) {
    C_UserAdjustPalette::DrawPreview(dc);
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
    painter->drawText(area, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(LoadStr(kStrError)));
    painter->restore();
}

void C_UserAdjustmentsDlg::OnValueEdited(QWidget* edit) {
    const int line = GetSelectedLine();
    if (line < 0)
        return;
    for (int i = 0; i < 3; ++i) {
        if (edit != m_pParamEdit[i])
            continue;
        *Factor(m_records[static_cast<size_t>(line)], i) =
            std::clamp(GetWindowInt(edit), kFactorLow, kFactorHigh);
        RefreshPreview();
        return;
    }
}

bool C_UserAdjustmentsDlg::RunOnSource() {
    const int line = GetSelectedLine();
    C_WaitCursor wait;
    ApplyRecord(*m_ctx.source, m_records[static_cast<size_t>(line)], m_ctx.mask);
    return true;
}

bool C_UserAdjustmentsDlg::EditRecord(C_ColorAdjustSpec& record) {
    std::unique_ptr<C_ColorAdjustEditor> editor = CreateColorAdjustEditor(this);
    if (!editor || !editor->SetSpec(&record, &m_status)) {
        AfxMessageBox(kStrNoMemory);
        return false;
    }
    return editor->RunModal() == IDOK;
}

void C_UserAdjustmentsDlg::OnNew() {
    C_ColorAdjustSpec record;
    ResetStringRecord(record);
    if (!EditRecord(record))
        return;
    m_records.push_back(record);
    AppendLine(record.name);
}

void C_UserAdjustmentsDlg::OnEdit() {
    const int line = GetSelectedLine();
    if (line < 0) {
        ShowSelectFirst();
        return;
    }
    C_ColorAdjustSpec record = m_records[static_cast<size_t>(line)];
    if (!EditRecord(record))
        return;
    m_records[static_cast<size_t>(line)] = record;
    RenameLine(line, record.name);
}

void C_UserAdjustmentsDlg::OnDelete() {
    const int line = LineToDelete();
    if (line < 0)
        return;
    m_records.erase(m_records.begin() + line);
    RemoveLine(line);
}

void C_UserAdjustmentsDlg::SaveList() {
    const int count = static_cast<int>(m_records.size());
    for (int n = 0; n < count; ++n)
        SaveUserColorOperation(n, m_records[static_cast<size_t>(n)]);
    C_ColorAdjustSpec end;
    ResetStringRecord(end);
    SaveUserColorOperation(count, end);
    WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, kCurrentKey, std::max(GetSelectedLine(), 0));
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, kAutoRevertKey, m_bRevertBeforeApply ? 1 : 0);
}
