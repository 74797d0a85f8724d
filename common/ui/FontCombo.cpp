#include "common/ui/FontCombo.h"

#include "common/ui/StyleServices.h"

C_FontCombo::C_FontCombo(QWidget* parent) : QComboBox(parent) {}

C_FontCombo::~C_FontCombo() = default;

void C_FontCombo::Fill(QWidget* ownerWindow) {
    owner = ownerWindow;
    if (C_StyleServices* services = GetStyleServices())
        services->FillFontCombo(this, std::string());
}
