#include "formats/ui/FormatOptionsPage.h"

C_FormatOptionsPage::C_FormatOptionsPage(UINT templateId, std::string caption)
    : CDialog(templateId), m_caption(std::move(caption)) {
    setWindowFlags(Qt::Widget);
    SetKeepPlacement(false);
}

void C_FormatOptionsPage::OnSetActive() {
    if (!m_activated) {
        m_activated = true;
        UpdateData(false);
    }
}

void C_FormatOptionsPage::OnSheetOK() {
    // A page never shown keeps the values it loaded.
    if (m_activated)
        UpdateData(true);
    SaveOptions();
}
