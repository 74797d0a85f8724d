/*
 * Installs a callback through which the library code can ask for a name without depending on the
 * dialog classes.
 */
#include "paint/ui/LibraryNamePrompt.h"

#include <string>

#include "common/ui/NamePromptDlg.h"
#include "paint/LibraryLinks.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace {

// A messageId of 0 shows no message. The name is both suggestion and result, and stays unchanged
// on cancel.
bool AskName(UINT messageId, UINT titleId, std::string& name, int maxLength) {
    if (messageId != 0) {
        AfxMessageBox(messageId, MB_OK | MB_ICONEXCLAMATION);
    }
    C_NamePromptDlg dlg(AfxGetMainWnd());
    dlg.Setup(static_cast<int>(titleId), name, maxLength);
    if (dlg.DoModal() != IDOK) {
        return false;
    }
    dlg.GetName(name);
    return true;
}

}  // namespace

void InstallLibraryNamePrompt() {
    SetLibraryNamePrompt(AskName);
}
