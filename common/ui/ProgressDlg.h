#pragma once
// The modeless progress window (dialog 2512): "Press the ESC key to cancel.",
// a progress bar and the percentage. Its user creates it, shows it, feeds it
// and destroys it (DestroyWindow); closing from the window frame or Escape
// does nothing, the user watches the Escape key itself.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class C_ProgressDlg : public CDialog {
public:
    explicit C_ProgressDlg(QWidget* parent = nullptr);

    // Shows done x 100 / total rounded half up. total must be positive;
    // other totals are ignored.
    void SetProgress(int done, int total);

    CProgressCtrl m_progress;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnCancel() override {}
    void closeEvent(QCloseEvent* event) override;
};
