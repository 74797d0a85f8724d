#include "effects/ui/UserFiltersDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

#include "common/Numbers.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "effects/ui/FilterSpecDlg.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

constexpr UINT kStrTitle = 2137;    // "User-defined Image Filters"
constexpr UINT kStrDefocus = 2114;  // "Defocus"
constexpr int kHelpId = 1977;
constexpr int kBorder = 3;
constexpr int kBlendDissolve = 1;
constexpr const char* kCurrentKey = "CurrentUserDef";
constexpr const char* kAutoRevertKey = "AutoRevert";
constexpr const char* kOpacityKey = "FilterOpacity";
constexpr const char* kBlendKey = "FilterBlendMode";
constexpr const char* kDissolveKey = "FilterDissolveProbability";

// The ring on the border of the central 5 x 5 square.
C_UserFilterSpec DefaultRecord() {
    C_UserFilterSpec record;
    record.name = LoadStr(kStrDefocus);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            record.kernel[r * 7 + c] = (r == 1 || r == 5 || c == 1 || c == 5) ? 1 : 0;
    record.bias = 0;
    record.divisor = 16;
    record.flag = 0;
    return record;
}

C_UserFilterSpec NewRecord() {
    C_UserFilterSpec record;
    record.kernel[3 * 7 + 3] = 1;
    record.divisor = 1;
    return record;
}

}  // namespace

C_UserFiltersDlg::C_UserFiltersDlg(C_AdjustPaletteFrame* host, QWidget* parent)
    : C_UserAdjustPalette(host, kKind, kStrTitle, kHelpId, parent) {}

C_UserFiltersDlg::~C_UserFiltersDlg() = default;

void C_UserFiltersDlg::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                         C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                         C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                         int useMask) {
    C_UserAdjustPalette::SetPreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult,
                                           thumbMask, hasSelection, useMask);
    m_nWidth = 0;
    m_nHeight = 0;
    m_bordered.Free();
    if (source != nullptr && source->IsValid()) {
        source->GetSize(m_nWidth, m_nHeight);
        m_bordered.CreateBorderedCopy(kBorder, kBorder, 0, 0, m_nWidth, m_nHeight, source);
    }
}

bool C_UserFiltersDlg::OnInitDialog() {
    C_UserAdjustPalette::OnInitDialog();
    for (int i = 0; i < 3; ++i) {
        m_pParamLabel[i]->setVisible(false);
        m_pParamBox[i]->setVisible(false);
    }
    m_nOpacity = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kOpacityKey, 100, 1, 100);
    m_nBlendMode = ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, kBlendKey, 0);
    m_nDissolve = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kDissolveKey, 50, 1, 100);
    m_pBlend->clear();
    if (m_pHost != nullptr)
        m_pHost->FillBlendModeCombo(this, kBlend, m_ctx.source, m_nBlendMode);

    m_records.clear();
    C_UserFilterSpec record;
    for (int n = 0; LoadUserImageFilter(n, record); ++n)
        m_records.push_back(record);
    int selected = 0;
    if (m_records.empty())
        m_records.push_back(DefaultRecord());
    else
        selected = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kCurrentKey, 0, 0,
                                              static_cast<int>(m_records.size()) - 1);
    std::vector<std::string> names;
    for (const C_UserFilterSpec& r : m_records)
        names.push_back(r.name);
    FillList(names, selected);

    m_pOpacitySpin->SetRange(1, 100, true);
    m_pOpacitySpin->SetPos(m_nOpacity);
    m_pDissolveSpin->SetRange(1, 100, true);
    m_pDissolveSpin->SetPos(m_nDissolve);
    {
        const QSignalBlocker block(m_pAutoRevert);
        m_bRevertBeforeApply = ReadSettingIntNamed(IDS_SEC_PREFERENCES, kAutoRevertKey, 1) != 0;
        m_pAutoRevert->setChecked(m_bRevertBeforeApply);
    }
    RefreshPreview();
    ShowDissolve();
    adjustSize();
    return true;
}

void C_UserFiltersDlg::ShowDissolve() {
    const bool dissolve =
        m_pHost != nullptr && m_pHost->GetBlendModeByIndex(m_ctx.source, m_nBlendMode) == kBlendDissolve;
    m_pDissolveLabel->setVisible(dissolve);
    m_pDissolveBox->setVisible(dissolve);
}

void C_UserFiltersDlg::OnBlendChange() {
    m_nBlendMode = std::max(m_pBlend->currentIndex(), 0);
    ShowDissolve();
    RefreshPreview();
}

void C_UserFiltersDlg::OnValueEdited(QWidget* edit) {
    if (edit == m_pOpacity)
        m_nOpacity = std::clamp(GetWindowInt(edit), 1, 100);
    else if (edit == m_pDissolve)
        m_nDissolve = std::clamp(GetWindowInt(edit), 1, 100);
    else
        return;
    RefreshPreview();
}

bool C_UserFiltersDlg::RunRecord(C_Image& image, const C_UserFilterSpec& record, const C_Image* mask,
                                 const C_Image* bordered) {
    const int mode = m_pHost != nullptr ? m_pHost->GetBlendModeByIndex(m_ctx.source, m_nBlendMode) : 0;
    int kernel[7][7];
    for (int i = 0; i < 49; ++i)
        kernel[i / 7][i % 7] = record.kernel[i];
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    C_WaitCursor wait;
    return image.ApplyFilter(mode, PercentToByte(m_nOpacity), m_nDissolve, 0, 0, width, height, mask, kernel,
                             record.bias, record.divisor, record.flag, bordered, kBorder, kBorder) != FALSE;
}

void C_UserFiltersDlg::RefreshPreview() {
    const int line = GetSelectedLine();
    if (line < 0) {
        ShowSelectFirst();
        return;
    }
    if (m_ctx.thumb == nullptr)
        return;
    m_ctx.thumb->CopyBits(m_bRevertBeforeApply ? *m_ctx.thumbOriginal : *m_ctx.thumbResult);
    if (!RunRecord(*m_ctx.thumb, m_records[static_cast<size_t>(line)], m_ctx.thumbMask, nullptr)) {
        FailForMemory();
        return;
    }
    m_pPreview->update();
}

bool C_UserFiltersDlg::RunOnSource() {
    const int line = GetSelectedLine();
    const C_Image* bordered = m_bordered.IsValid() ? &m_bordered : nullptr;
    if (!RunRecord(*m_ctx.source, m_records[static_cast<size_t>(line)], m_ctx.mask, bordered)) {
        FailForMemory();
        return false;
    }
    return true;
}

void C_UserFiltersDlg::OnSourceChanged() {
    if (m_bordered.IsValid() && m_ctx.source != nullptr)
        m_bordered.CopyWithEdgeBorder(kBorder, kBorder, 0, 0, m_nWidth, m_nHeight, m_ctx.source);
}

bool C_UserFiltersDlg::EditRecord(C_UserFilterSpec& record) {
    C_FilterSpecDlg dialog(this);
    dialog.SetFilter(&record);
    return dialog.DoModal() == IDOK;
}

void C_UserFiltersDlg::OnNew() {
    C_UserFilterSpec record = NewRecord();
    if (!EditRecord(record))
        return;
    m_records.push_back(record);
    AppendLine(record.name);
}

void C_UserFiltersDlg::OnEdit() {
    const int line = GetSelectedLine();
    if (line < 0) {
        ShowSelectFirst();
        return;
    }
    C_UserFilterSpec record = m_records[static_cast<size_t>(line)];
    if (!EditRecord(record))
        return;
    m_records[static_cast<size_t>(line)] = record;
    RenameLine(line, record.name);
}

void C_UserFiltersDlg::OnDelete() {
    const int line = LineToDelete();
    if (line < 0)
        return;
    m_records.erase(m_records.begin() + line);
    RemoveLine(line);
}

void C_UserFiltersDlg::SaveList() {
    // The list is stored whether or not a line is selected: after a Delete
    // none is, and the session's new and edited filters must not be lost.
    const int line = GetSelectedLine();
    if (line >= 0)
        WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kCurrentKey, line);
    const int count = static_cast<int>(m_records.size());
    for (int n = 0; n < count; ++n)
        SaveUserImageFilter(n, m_records[static_cast<size_t>(n)]);
    SaveUserImageFilter(count, C_UserFilterSpec{});
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, kAutoRevertKey, m_bRevertBeforeApply ? 1 : 0);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kOpacityKey, GetWindowInt(m_pOpacity));
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kBlendKey, m_nBlendMode);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kDissolveKey, m_nDissolve);
}
