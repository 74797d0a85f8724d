#pragma once
// A page of the "File Format Options" sheet: a dialog embedded in the
// sheet's tabs. It loads its option group when built, shows the values the
// first time it becomes active, and saves the group when the sheet closes
// with OK. User-interface thread only.

#include <string>

#include "platform/ui/Dialog.h"

class C_FormatOptionsPage : public CDialog {
public:
    C_FormatOptionsPage(UINT templateId, std::string caption);

    const std::string& GetCaption() const { return m_caption; }
    // The sheet calls these.
    void OnSetActive();
    void OnSheetOK();
    bool WasActivated() const { return m_activated; }

protected:
    // Stores the page's option group.
    virtual void SaveOptions() = 0;

private:
    std::string m_caption;
    bool m_activated = false;
};
