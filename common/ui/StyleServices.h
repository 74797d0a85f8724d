#pragma once
// What the font, gradient and style controls take from the main frame. The
// frame installs its implementation at start-up; tests install a double.
// Without one, the controls show empty lists. User-interface thread only.

#include <string>

class QComboBox;

class C_StyleServices {
public:
    virtual ~C_StyleServices() = default;

    // Fills the combo with the face names collected at start-up and selects
    // the name given (exactly), else the first entry.
    virtual void FillFontCombo(QComboBox* combo, const std::string& name) = 0;
};

// The installed services (not owned; null: none). Returns the previous one.
C_StyleServices* SetStyleServices(C_StyleServices* services);
C_StyleServices* GetStyleServices();
