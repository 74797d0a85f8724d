/*
 * Remembers the owner window and leaves filling the list to the control services, when there are
 * any.
 */
#include "common/ui/FontCombo.h"

#include "common/ui/ControlServices.h"

C_FontCombo::C_FontCombo(QWidget* parent) : QComboBox(parent) {}

C_FontCombo::~C_FontCombo() = default;

void C_FontCombo::Fill(QWidget* ownerWindow) {
    owner = ownerWindow;
    if (C_ControlServices* services = GetControlServices())
        services->FillFontCombo(this, std::string());
}
