#include "effects/ui/UserAdjustPalette.h"

#include "common/Settings.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kStrSelectFirst = 2147;  // "First you must select an operation from the list"
constexpr UINT kStrAskDelete = 2085;    // "Do you really want to delete the selected user defined operation?"
constexpr const char* kKeyCurrent = "CurrentUserDef";

}  // namespace

void C_UserAdjustPaletteBase::ShowSelectFirst() {
    AfxMessageBox(kStrSelectFirst, MB_ICONWARNING);
}

int C_UserAdjustPaletteBase::RowToDelete() const {
    const int row = GetSelectedRow();
    if (row < 0) {
        ShowSelectFirst();
        return -1;
    }
    return AfxMessageBox(kStrAskDelete, MB_YESNO | MB_ICONQUESTION) == IDYES ? row : -1;
}

int C_UserAdjustPaletteBase::ReadCurrentRow(UINT section, int count) {
    return ReadSettingIntClampedNamed(section, kKeyCurrent, 0, 0, count - 1);
}
