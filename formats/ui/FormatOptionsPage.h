#pragma once
// A page of the "File Format Options" sheet. It loads its option group when
// built, shows the values the first time it becomes active, and saves the
// group when the sheet closes with OK. User-interface thread only.

#include <string>

#include "platform/ui/PropertySheet.h"

class C_FormatOptionsPage : public CPropertyPage {
public:
    C_FormatOptionsPage(UINT templateId, std::string caption);

    // The sheet's OK: stores the option group (the controls were read as the
    // page was left).
    void OnOK() override;

protected:
    friend class C_FormatOptionsSheet;
    // Stores the page's option group.
    virtual void SaveOptions() = 0;
};
