/*
 * Gives the user-defined palettes their shared selection warning, delete confirmation and stored
 * list position.
 */
#include "effects/ui/UserAdjustPalette.h"

#include "common/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/EffectsIds.h"

namespace {

constexpr const char* kKeyCurrent = "CurrentUserDef";

}  // namespace

void C_UserAdjustPaletteBase::ShowSelectFirst() {
    AfxMessageBox(IDS_SELECT_FIRST, MB_ICONWARNING);
}

int C_UserAdjustPaletteBase::RowToDelete() const {
    const int row = GetSelectedRow();
    if (row < 0) {
        ShowSelectFirst();
        return -1;
    }
    return AfxMessageBox(IDS_ASK_DELETE, MB_YESNO | MB_ICONQUESTION) == IDYES ? row : -1;
}

int C_UserAdjustPaletteBase::ReadCurrentRow(UINT section, int count) {
    // The top of the range is count - 1, so count must be at least 1; LoadRecords calls this only
    // when it has read a record.
    return ReadSettingIntClampedNamed(section, kKeyCurrent, 0, 0, count - 1);
}
