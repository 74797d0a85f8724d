#include "effects/ui/FiltersPaletteDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/AdjustPaletteFrame.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

constexpr UINT kTitle = 2134;       // "Pre-defined Image Filters"
constexpr UINT kNoiseLabel = 2303;  // "%&Noise:"
constexpr int kDissolveMode = 1;
constexpr const char* kKeyCurrent = "CurrentPreDef";
constexpr const char* kKeyOpacity = "FilterOpacity";
constexpr const char* kKeyBlendMode = "FilterBlendMode";
constexpr const char* kKeyDissolve = "FilterDissolveProbability";
constexpr const char* kKeyNoise = "PercentRandom";

// List position: name and the engine's operation; positions 0..12 are the
// engine's predefined 3 x 3 kernels in the same order (operation 0).
struct Entry {
    UINT name;
    int operation;
};
constexpr Entry kEntries[C_FiltersPaletteDlg::kEntryCount] = {
    {2353, 0},  // Edge Enhance
    {2354, 0},  // Edge Enhance More
    {2357, 0},  // Find Edges
    {2359, 0},  // Find Vertical Edges
    {2358, 0},  // Find Horizontal Edges
    {2368, 0},  // Trace Contour
    {2349, 0},  // Blur
    {2350, 0},  // Blur More
    {2366, 0},  // Soften
    {2367, 0},  // Soften More
    {2363, 0},  // Sharpen
    {2364, 0},  // Sharpen More
    {2355, 0},  // Emboss
    {2351, 4},  // Despeckle
    {2360, 3},  // Median
    {2356, 5},  // Erode
    {2352, 6},  // Dilate
    {2361, 8},  // Add Random Noise
    {2369, 7},  // Add Uniform Noise
};

// The names whose entries take the noise amount.
constexpr UINT kNoiseNames[] = {2361, 2362, 2369, 2370};

}  // namespace

C_FiltersPaletteDlg::C_FiltersPaletteDlg(C_AdjustPaletteFrame* frame, QWidget* parent)
    : C_AdjustPaletteBase(kKindId, kTitle, frame, parent) {
    // Each amount is held to 1..100 when its edit loses the focus or its spin-slider steps.
    auto percent = [this](C_IntEdit* edit, int& value) {
        WatchEdit(edit, [this, edit, &value] {
            value = std::clamp(GetWindowInt(edit), 1, 100);
            SetWindowInt(edit, value);
            RefreshPreview();
        });
    };
    percent(m_pParamEdit[0], m_nNoise);
    percent(m_pOpacity, m_nOpacity);
    percent(m_pDissolve, m_nDissolve);
    connect(m_pBlend, &QComboBox::activated, this, [this](int index) { OnBlendModeChange(index); });
}

C_FiltersPaletteDlg::~C_FiltersPaletteDlg() = default;

int C_FiltersPaletteDlg::OperationOfRow(int row) {
    return row >= 0 && row < kEntryCount ? kEntries[row].operation : 0;
}

bool C_FiltersPaletteDlg::IsNoiseRow(int row) {
    if (row < 0 || row >= kEntryCount)
        return false;
    return std::find(std::begin(kNoiseNames), std::end(kNoiseNames), kEntries[row].name) !=
           std::end(kNoiseNames);
}

BOOL C_FiltersPaletteDlg::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                            C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                            C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                            int useMask) {
    C_AdjustPaletteBase::SetPreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult,
                                           thumbMask, hasSelection, useMask);
    m_nWidth = m_nHeight = 0;
    m_bordered.Free();
    if (source != nullptr)
        source->GetSize(m_nWidth, m_nHeight);
    if (source == nullptr || !m_bordered.CreateBorderedCopy(1, 1, 0, 0, m_nWidth, m_nHeight, source)) {
        m_ctx = C_EffectPreviewContext{};
        m_bordered.Free();
        return FALSE;
    }
    return TRUE;
}

void C_FiltersPaletteDlg::LoadSettings() {
    m_nOpacity = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kKeyOpacity, 100, 1, 100);
    m_nBlendIndex = ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyBlendMode, 0);
    m_nDissolve = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kKeyDissolve, 50, 1, 100);
    m_nNoise = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kKeyNoise, 25, 1, 100);
    LoadAutoRevert();
}

void C_FiltersPaletteDlg::SaveSettings() {
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyOpacity, m_nOpacity);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyBlendMode, m_nBlendIndex);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyDissolve, m_nDissolve);
    const int row = GetSelectedRow();
    if (row >= 0)
        WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyCurrent, row);
    WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyNoise, m_nNoise);
    SaveAutoRevert();
}

bool C_FiltersPaletteDlg::OnInitDialog() {
    C_AdjustPaletteBase::OnInitDialog();
    for (int i = 1; i < kParamCount; ++i)
        ShowParamRow(i, false);
    for (int id : {IDC_PALETTE_NEW, IDC_PALETTE_EDIT, IDC_PALETTE_DELETE})
        ShowControl(id, false);
    m_pParamLabel[0]->setText(QString::fromStdString(LoadStr(kNoiseLabel)));

    std::vector<std::string> names;
    for (const Entry& entry : kEntries)
        names.push_back(LoadStr(entry.name));
    FillList(names);
    LoadSettings();
    SelectRow(std::clamp(ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyCurrent, 0), 0, kEntryCount - 1));
    m_pBlend->clear();
    if (m_pFrame != nullptr)
        m_pFrame->FillBlendModeCombo(this, IDC_PALETTE_BLEND, m_ctx.source, m_nBlendIndex);
    else
        m_nBlendIndex = 0;
    struct Amount {
        C_IntEdit* edit;
        C_SpinSliderCtrl* spin;
        int value;
    };
    for (const Amount& amount :
         {Amount{m_pParamEdit[0], m_pParamSpin[0], m_nNoise}, Amount{m_pOpacity, m_pOpacitySpin, m_nOpacity},
          Amount{m_pDissolve, m_pDissolveSpin, m_nDissolve}}) {
        amount.edit->SetRange(1, 100);
        amount.spin->SetRange(1, 100);
        amount.spin->SetPos(amount.value);
        SetWindowInt(amount.edit, amount.value);
    }
    ShowDissolve();
    m_pRevertBeforeApply->setChecked(m_bRevertBeforeApply);
    RefreshPreview();
    return true;
}

int C_FiltersPaletteDlg::BlendMode() const {
    return m_pFrame != nullptr ? m_pFrame->GetBlendModeByIndex(m_ctx.source, m_nBlendIndex) : 0;
}

void C_FiltersPaletteDlg::ShowDissolve() {
    const bool dissolve = BlendMode() == kDissolveMode;
    for (int id : {IDC_PALETTE_DISSOLVE_LABEL, IDC_PALETTE_DISSOLVE, IDC_PALETTE_DISSOLVE_SPIN})
        ShowControl(id, dissolve);
}

void C_FiltersPaletteDlg::OnBlendModeChange(int index) {
    if (m_bClosing || index < 0)
        return;
    m_nBlendIndex = index;
    ShowDissolve();
    RefreshPreview();
}

void C_FiltersPaletteDlg::RefreshPreview() {
    const int row = GetSelectedRow();
    if (row < 0 || m_ctx.thumb == nullptr)
        return;
    ShowParamRow(0, IsNoiseRow(row));
    RunPreview();
}

bool C_FiltersPaletteDlg::RunSelected(C_Image* target, const C_Image* mask, bool onSource) {
    const int row = GetSelectedRow();
    if (row < 0 || target == nullptr)
        return true;
    int width = 0, height = 0;
    target->GetSize(width, height);
    const int mode = BlendMode();
    const int opacity = PercentToByte(m_nOpacity);
    const int operation = kEntries[row].operation;
    if (operation == 0) {
        // The engine's kernels span 7 x 7 around the pixel and read three
        // pixels past the edge: it borders its own copy.
        return target->ApplyPredefinedFilter(mode, opacity, m_nDissolve, 0, 0, width, height, mask, row,
                                             nullptr, 0, 0) != FALSE;
    }
    const C_Image* bordered = onSource && m_bordered.IsValid() ? &m_bordered : nullptr;
    return target->ApplyRankFilter(mode, opacity, m_nDissolve, operation, 0, 0, width, height, mask, m_nNoise,
                                   bordered) != FALSE;
}

void C_FiltersPaletteDlg::OnSourceChanged() {
    if (m_ctx.source != nullptr && m_bordered.IsValid())
        m_bordered.CopyWithEdgeBorder(1, 1, 0, 0, m_nWidth, m_nHeight, m_ctx.source);
}

void C_FiltersPaletteDlg::OnContextDropped() {
    m_bordered.Free();
}
