/*
 * Lists 7 x 7 filter kernels and applies the selected one to an image with the chosen blending
 * mode, opacity and dissolve. Records keep the kernel as 49 values in row order; RunSelected
 * unpacks them into a square array for ApplyFilter. A copy of the source with a three-pixel border
 * is made when the context is set and used only for runs on the source.
 */
#include "effects/ui/UserFiltersDlg.h"

#include <algorithm>

#include "common/Numbers.h"
#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "effects/ui/FilterSpecDlg.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/EffectsIds.h"

namespace {

// A 7 x 7 kernel reaches three pixels beyond its centre, hence this border width.
constexpr int kBorder = 3;
constexpr const char* kCurrentKey = "CurrentUserDef";

// The ring on the border of the central 5 x 5 square.
C_UserFilterSpec DefaultRecord() {
    C_UserFilterSpec record;
    record.name = LoadStr(IDS_DEFOCUS);
    // Cell r * 7 + c runs from 8 (row 1, column 1) to 40 (row 5, column 5). The ring has 25 - 9 =
    // 16 ones, matching the divisor, so an even area of value v stays 16v / 16 = v.
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            record.kernel[r * 7 + c] = (r == 1 || r == 5 || c == 1 || c == 5) ? 1 : 0;
    record.bias = 0;
    record.divisor = 16;
    record.flag = 0;
    return record;
}

}  // namespace

C_UserFiltersDlg::C_UserFiltersDlg(C_AdjustPaletteFrame* host, QWidget* parent)
    : C_UserAdjustPalette(static_cast<int>(IDD_USER_FILTERS), IDS_USER_FILTERS_TITLE,
                          static_cast<int>(IDD_USER_FILTERS), host, parent) {}

C_UserFiltersDlg::~C_UserFiltersDlg() = default;

bool C_UserFiltersDlg::OnContextSet() {
    MakeBorderedCopy(kBorder);
    return true;
}

bool C_UserFiltersDlg::OnInitDialog() {
    C_UserAdjustPalette::OnInitDialog();
    for (int i = 0; i < kParamCount; ++i)
        ShowParamRow(i, false);
    LoadBlendSettings();
    LoadAutoRevert();
    // Must precede RefreshPreview, which shows the selection warning when no row is selected.
    LoadRecords(LoadUserImageFilter, DefaultRecord(), IDS_SEC_IMAGEFILTERS);
    InitBlendControls();
    RefreshPreview();
    adjustSize();
    return true;
}

bool C_UserFiltersDlg::RunSelected(C_Image* target, const C_Image* mask, bool onSource) {
    const int row = GetSelectedRow();
    if (row < 0 || target == nullptr)
        return true;
    const C_UserFilterSpec& record = m_records[static_cast<size_t>(row)];
    int kernel[7][7];
    for (int i = 0; i < 49; ++i)
        kernel[i / 7][i % 7] = record.kernel[i];
    int width = 0;
    int height = 0;
    target->GetSize(width, height);
    // The bordered copy belongs to the source image, so a preview target gets a null pointer
    // instead.
    const C_Image* bordered = onSource ? BorderedForSource() : nullptr;
    return target->ApplyFilter(BlendMode(), PercentToByte(m_nOpacity), m_nDissolve, 0, 0, width, height, mask,
                               kernel, record.bias, record.divisor, record.flag, bordered, kBorder,
                               kBorder) != FALSE;
}

void C_UserFiltersDlg::RefreshPreview() {
    if (GetSelectedRow() < 0) {
        ShowSelectFirst();
        return;
    }
    RunPreview();
}

// The centre cell alone: the filter that changes nothing.
C_UserFilterSpec C_UserFiltersDlg::NewRecord() const {
    C_UserFilterSpec record;
    // Cell 24 is the only weight and the divisor is 1, so each pixel's value passes through as v *
    // 1 / 1.
    record.kernel[3 * 7 + 3] = 1;
    record.divisor = 1;
    return record;
}

bool C_UserFiltersDlg::EditRecord(C_UserFilterSpec& record) {
    // The dialog gets the caller's record by pointer; OnNew and OnEdit pass a local copy and keep
    // it only on OK.
    C_FilterSpecDlg dialog(this);
    dialog.SetFilter(&record);
    return dialog.DoModal() == IDOK;
}

void C_UserFiltersDlg::SaveSettings() {
    // The list is stored whether or not a line is selected: after a Delete
    // none is, and the session's new and edited filters must not be lost.
    const int row = GetSelectedRow();
    // Without a selection the earlier stored position stays; ReadCurrentRow holds it to the list
    // at the next load, even if the list has become shorter.
    if (row >= 0)
        WriteSettingIntNamed(IDS_SEC_IMAGEFILTERS, kCurrentKey, row);
    SaveRecords(SaveUserImageFilter, C_UserFilterSpec{});
    SaveAutoRevert();
    SaveBlendSettings();
}
