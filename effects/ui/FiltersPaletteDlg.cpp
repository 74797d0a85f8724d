/*
 * Offers a fixed list of filters and turns the selected row into one of two engine calls. The row
 * indexes kEntries, whose operation decides the call: 0 runs a predefined kernel, another number
 * the rank filter. Settings are loaded before the controls are filled from them, and the list has
 * its selection before the first preview, because RefreshPreview reads the row.
 */
#include "effects/ui/FiltersPaletteDlg.h"

#include <algorithm>

#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/EffectsIds.h"

namespace {

constexpr int kBorder = 1;
constexpr const char* kKeyCurrent = "CurrentPreDef";
constexpr const char* kKeyNoise = "PercentRandom";

// List position: name and the engine's operation; positions 0..12 are the
// engine's predefined 3 x 3 kernels in the same order (operation 0).
struct Entry {
    UINT name;
    int operation;
};
// Order matters twice: for operation 0 the row itself is the engine's kernel number, and the row
// is also what SaveSettings stores. Moving an entry would run another kernel or restore another
// filter.
constexpr Entry kEntries[C_FiltersPaletteDlg::kEntryCount] = {
    {IDS_FILTER_EDGE_ENHANCE, 0},
    {IDS_FILTER_EDGE_ENHANCE_MORE, 0},
    {IDS_FILTER_FIND_EDGES, 0},
    {IDS_FILTER_FIND_VERTICAL_EDGES, 0},
    {IDS_FILTER_FIND_HORIZONTAL_EDGES, 0},
    {IDS_FILTER_TRACE_CONTOUR, 0},
    {IDS_FILTER_BLUR, 0},
    {IDS_FILTER_BLUR_MORE, 0},
    {IDS_FILTER_SOFTEN, 0},
    {IDS_FILTER_SOFTEN_MORE, 0},
    {IDS_FILTER_SHARPEN, 0},
    {IDS_FILTER_SHARPEN_MORE, 0},
    {IDS_FILTER_EMBOSS, 0},
    {IDS_FILTER_DESPECKLE, 4},
    {IDS_FILTER_MEDIAN, 3},
    {IDS_FILTER_ERODE, 5},
    {IDS_FILTER_DILATE, 6},
    {IDS_FILTER_ADD_RANDOM_NOISE, 8},
    {IDS_FILTER_ADD_UNIFORM_NOISE, 7},
};

// The names whose entries take the noise amount.
constexpr UINT kNoiseNames[] = {IDS_FILTER_ADD_RANDOM_NOISE, IDS_TITLE_OPEN_GRADIENT,
                                IDS_FILTER_ADD_UNIFORM_NOISE, IDS_LABEL_PATH_FILL_SUBPATHS};

}  // namespace

C_FiltersPaletteDlg::C_FiltersPaletteDlg(C_AdjustPaletteFrame* frame, QWidget* parent)
    : C_AdjustPaletteBase(static_cast<int>(IDD_ADJUST_PALETTE), IDS_FILTERS_PALETTE_TITLE,
                          static_cast<int>(IDD_ADJUST_PALETTE), frame, parent) {}

C_FiltersPaletteDlg::~C_FiltersPaletteDlg() = default;

// A row outside the list also gives 0, so 0 alone does not prove a valid kernel row: 13 gives 4,
// while 19 gives 0.
int C_FiltersPaletteDlg::OperationOfRow(int row) {
    return row >= 0 && row < kEntryCount ? kEntries[row].operation : 0;
}

// Matches on the name id rather than the operation; rows 17 and 18 are the noise entries.
bool C_FiltersPaletteDlg::IsNoiseRow(int row) {
    if (row < 0 || row >= kEntryCount)
        return false;
    return std::find(std::begin(kNoiseNames), std::end(kNoiseNames), kEntries[row].name) !=
           std::end(kNoiseNames);
}

bool C_FiltersPaletteDlg::OnContextSet() {
    return MakeBorderedCopy(kBorder);
}

// The selected row is not read here; OnInitDialog reads it when it fills the list.
void C_FiltersPaletteDlg::LoadSettings() {
    LoadBlendSettings();
    m_nNoise = ReadSettingIntClampedNamed(IDS_SEC_IMAGEFILTERS, kKeyNoise, 25, 1, 100);
    LoadAutoRevert();
}

void C_FiltersPaletteDlg::SaveSettings() {
    SaveBlendSettings();
    // With nothing selected the row is negative, and the stored choice is kept.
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

    std::vector<std::string> names;
    for (const Entry& entry : kEntries)
        names.push_back(LoadStr(entry.name));
    LoadSettings();
    // A stored row outside the list is held to it: 40 selects 18, -1 selects 0.
    FillList(names,
             std::clamp(ReadSettingIntNamed(IDS_SEC_IMAGEFILTERS, kKeyCurrent, 0), 0, kEntryCount - 1));
    InitBlendControls();
    SetParamRow(0, IDS_NOISE_LABEL, 1, 100, m_nNoise);
    RefreshPreview();
    return true;
}

void C_FiltersPaletteDlg::OnParamEdited(int i) {
    if (i != 0)
        return;
    m_nNoise = std::clamp(GetWindowInt(m_pParamEdit[0]), 1, 100);
    // Shows the value really used: 250 typed becomes 100 in the field too.
    SetWindowInt(m_pParamEdit[0], m_nNoise);
    RefreshPreview();
}

void C_FiltersPaletteDlg::RefreshPreview() {
    const int row = GetSelectedRow();
    // Does nothing until a row is selected and the context has a thumbnail.
    if (row < 0 || m_ctx.thumb == nullptr)
        return;
    ShowParamRow(0, IsNoiseRow(row));
    RunPreview();
}

bool C_FiltersPaletteDlg::RunSelected(C_Image* target, const C_Image* mask, bool onSource) {
    const int row = GetSelectedRow();
    // Having nothing to run counts as success; false is left for an engine call that failed.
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
    // The bordered copy was made from the source, so a thumbnail run passes null instead. The
    // noise amount goes along for all six operations.
    const C_Image* bordered = onSource ? BorderedForSource() : nullptr;
    return target->ApplyRankFilter(mode, opacity, m_nDissolve, operation, 0, 0, width, height, mask, m_nNoise,
                                   bordered) != FALSE;
}
