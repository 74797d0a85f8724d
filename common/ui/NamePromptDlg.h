#pragma once
// The one-line "Name:" prompt (dialog 2491) used wherever the user names a
// new item. Run modally; read the name after OK.

#include <string>

#include "platform/ui/Dialog.h"

class C_NamePromptDlg : public CDialog {
public:
    explicit C_NamePromptDlg(QWidget* parent = nullptr);

    // Title string id, initial text and the edit's text limit (0: the control's own).
    void Setup(int titleId, const std::string& initialText, int maxLength);
    void SetRejectFileChars(bool reject) { rejectFileChars = reject; }
    void SetRequireText(bool require) { requireText = require; }
    void GetName(std::string& out) const { out = name; }

    int titleId;
    std::string title;
    std::string name;
    int maxLength = 0;
    bool rejectFileChars = false;
    bool requireText = true;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnChangeName();
};
