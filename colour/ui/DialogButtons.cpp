/*
 * Adds a vertical OK, Cancel and Help box whose Help button calls helpContext at each press, not
 * when built.
 */
#include "colour/ui/DialogButtons.h"

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"

QDialogButtonBox* AddOkCancelHelp(CDialog* dialog, std::function<int()> helpContext) {
    return AddOkCancelHelpButtons(dialog, Qt::Vertical,
                                  [helpContext = std::move(helpContext)] { ShowHelpContext(helpContext()); });
}
