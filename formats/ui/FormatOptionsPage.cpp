/*
 * Turns the sheet's OK into a call of the page's SaveOptions.
 */
#include "formats/ui/FormatOptionsPage.h"

C_FormatOptionsPage::C_FormatOptionsPage(UINT templateId, std::string caption)
    : CPropertyPage(templateId, std::move(caption)) {}

void C_FormatOptionsPage::OnOK() {
    SaveOptions();
}
