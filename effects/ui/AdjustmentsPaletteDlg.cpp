/*
 * Runs a modeless list of colour adjustments, where the selected row decides which adjustment is
 * previewed and which parameter rows are shown. Two index spaces meet here: a list row indexes
 * kEntries, while the value, minimum and maximum arrays are indexed by the adjustment kind found
 * in that entry. Opening loads ranges and values for each kind, fills the list and refreshes the
 * preview. An edit then goes through OnParamEdited into the value array and back out through
 * RefreshPreview, and RunSelected hands the same array to the image.
 */
#include "effects/ui/AdjustmentsPaletteDlg.h"

#include <algorithm>
#include <cstdint>

#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "image/ColorRange.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"
#include "resources/ids/EffectsIds.h"

namespace {

constexpr const char* kKeyCurrent = "CurrentPreDef";

// List position: name, adjustment kind, labels of its parameters (0: none).
struct Entry {
    UINT name;
    // Doubles as the index into the dialog's per-kind arrays, so it has to stay within 0 to
    // kEntryCount - 1.
    int kind;
    UINT labels[3];
};
constexpr Entry kEntries[C_AdjustmentsPaletteDlg::kEntryCount] = {
    {IDS_ADJUST_NEGATIVE, kAdjustNegative, {0, 0, 0}},
    {IDS_ADJUST_GRAYSCALE, kAdjustGrey, {0, 0, 0}},
    {IDS_ADJUST_CONTRAST, kAdjustContrast, {IDS_PARAM_CONTRAST, 0, 0}},
    {IDS_ADJUST_BRIGHTNESS, kAdjustGamma, {IDS_PARAM_BRIGHT, 0, 0}},
    {IDS_ADJUST_LOG_BRIGHTNESS, kAdjustLogCurve, {IDS_PARAM_LOG, 0, 0}},
    {IDS_ADJUST_HYPERBOLIC_SINE, kAdjustPowerCurve, {IDS_PARAM_HSINE, 0, 0}},
    {IDS_ADJUST_EXP_DECONTRAST, kAdjustExpCurve, {IDS_PARAM_EXP, 0, 0}},
    {IDS_ADJUST_RGB, kAdjustOffset, {IDS_PARAM_RED, IDS_PARAM_GREEN, IDS_PARAM_BLUE}},
    {IDS_ADJUST_GAMMA_CORRECTION, kAdjustGammaRgb, {IDS_PARAM_RED, IDS_PARAM_GREEN, IDS_PARAM_BLUE}},
    {IDS_ADJUST_HSV, kAdjustHsv, {IDS_HUE, IDS_SAT, IDS_PARAM_VAL}},
    {IDS_ADJUST_YUV, kAdjustYcc, {IDS_PARAM_Y, IDS_U, IDS_V}},
};

// Counts labels up to the first 0, so an entry must fill its labels from the front: {IDS_HUE,
// IDS_SAT, IDS_PARAM_VAL} gives 3, {IDS_PARAM_LOG, 0, 0} gives 1, and a 0 in front would hide
// whatever follows it.
int ParamCountOf(const Entry& entry) {
    int count = 0;
    while (count < 3 && entry.labels[count] != 0)
        ++count;
    return count;
}

}  // namespace

C_AdjustmentsPaletteDlg::C_AdjustmentsPaletteDlg(C_AdjustPaletteFrame* frame, QWidget* parent)
    : C_AdjustPaletteBase(static_cast<int>(IDD_ADJUSTMENTS_PALETTE), IDS_ADJUSTMENTS_PALETTE_TITLE,
                          static_cast<int>(IDD_ADJUST_PALETTE), frame, parent) {}

C_AdjustmentsPaletteDlg::~C_AdjustmentsPaletteDlg() = default;

// Having no selection (-1) is a valid input and comes back as -1, which RunSelected takes as
// nothing to apply.
int C_AdjustmentsPaletteDlg::KindOfRow(int row) {
    return row >= 0 && row < kEntryCount ? kEntries[row].kind : -1;
}

void C_AdjustmentsPaletteDlg::LoadSettings() {
    for (int kind = 0; kind < kEntryCount; ++kind) {
        // The defaults go in first and the stored values only overwrite the ones that were read,
        // so a missing or short record leaves the remaining parameters at their defaults.
        GetChannelDefaults(kind, m_minimum[kind], m_maximum[kind], m_values[kind]);
        std::int32_t stored[kParamCount] = {0, 0, 0};
        const int read = LoadPredefinedColorOpParams(kind, stored, kParamCount);
        // What the store holds is unchecked: each value is held to its kind's range.
        for (int i = 0; i < read && i < kParamCount; ++i)
            m_values[kind][i] =
                std::clamp(static_cast<int>(stored[i]), m_minimum[kind][i], m_maximum[kind][i]);
    }
    LoadAutoRevert();
}

void C_AdjustmentsPaletteDlg::SaveSettings() {
    for (int kind = 0; kind < kEntryCount; ++kind) {
        std::int32_t values[kParamCount];
        for (int i = 0; i < kParamCount; ++i)
            values[i] = m_values[kind][i];
        SavePredefinedColorOpParams(kind, values, kParamCount);
    }
    const int row = GetSelectedRow();
    // Without a selection the stored position is kept, so a colour-only choice survives a session
    // on a grey image in which no row was picked.
    if (row >= 0)
        WriteSettingIntNamed(IDS_SEC_COLOROPERATIONS, kKeyCurrent, row);
    SaveAutoRevert();
}

bool C_AdjustmentsPaletteDlg::OnInitDialog() {
    C_AdjustPaletteBase::OnInitDialog();
    HideBlendControls();
    for (int id : {IDC_PALETTE_NEW, IDC_PALETTE_EDIT, IDC_PALETTE_DELETE})
        ShowControl(id, false);
    for (int i = 1; i < kParamCount; ++i)
        ShowParamRow(i, false);
    // The dialog ends where the blending controls would begin.
    adjustSize();

    // Grey images have no colour to turn: the first nine entries only.
    const C_Image* source = m_ctx.source;
    // With no source image the test is false and the full list is offered.
    const bool grey = source != nullptr && !source->Is24Bit() && source->IsRgbOrGrey();
    const int count = grey ? kGreyEntryCount : kEntryCount;
    std::vector<std::string> names;
    for (int row = 0; row < count; ++row)
        names.push_back(LoadStr(kEntries[row].name));
    LoadSettings();
    // Clamped to the full list, not to the grey one: a stored 10 stays 10 and is then turned into
    // -1 for a grey image, where clamping to 8 would select an unrelated adjustment.
    const int saved =
        std::clamp(ReadSettingIntNamed(IDS_SEC_COLOROPERATIONS, kKeyCurrent, 0), 0, kEntryCount - 1);
    // A position past a grey image's list (saved with a colour image) selects nothing.
    FillList(names, saved < count ? saved : -1);
    RefreshPreview();
    return true;
}

void C_AdjustmentsPaletteDlg::RefreshPreview() {
    const int row = GetSelectedRow();
    // With nothing selected the parameter rows and the preview stay as they are.
    if (row < 0 || row >= kEntryCount)
        return;
    const Entry& entry = kEntries[row];
    const int kind = entry.kind;
    const int shown = ParamCountOf(entry);
    for (int i = 0; i < kParamCount; ++i) {
        ShowParamRow(i, i < shown);
        if (i >= shown)
            continue;
        SetParamRow(i, entry.labels[i], m_minimum[kind][i], m_maximum[kind][i], m_values[kind][i]);
    }
    RunPreview();
}

void C_AdjustmentsPaletteDlg::OnParamEdited(int i) {
    const int row = GetSelectedRow();
    // Edits of a row the current adjustment does not use are dropped, so they cannot alter the
    // unused values of that kind.
    if (row < 0 || row >= kEntryCount || i >= ParamCountOf(kEntries[row]))
        return;
    const int kind = kEntries[row].kind;
    // Typed values are held to the range, never refused.
    m_values[kind][i] = std::clamp(GetWindowInt(m_pParamEdit[i]), m_minimum[kind][i], m_maximum[kind][i]);
    // Puts the clamped value back into the edit as well as running the preview, so the user sees
    // the number that is really applied.
    RefreshPreview();
}

bool C_AdjustmentsPaletteDlg::RunSelected(C_Image* target, const C_Image* mask, bool) {
    const int kind = KindOfRow(GetSelectedRow());
    // Having nothing to apply counts as success, not as a failed run.
    if (kind < 0 || target == nullptr)
        return true;
    target->ApplyColorAdjustment(kind, m_values[kind], mask);
    return true;
}
