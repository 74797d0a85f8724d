#pragma once
// C_MultipleOpenPrefsDlg: "Multiple Open Preferences" (1932): the three
// preferences of all jobs: AutoBrowse (radios 1112, 1134, 1250), AutoScan
// (1116, 1645, 1253) and ThreadPriority (the list 1572: Low, Medium, High).
// Each value is -1 until given; OK takes the controls back, Cancel leaves the
// values. Placement kept under key 1932. User-interface thread only.

#include "platform/ui/Dialog.h"

class C_MultipleOpenPrefsDlg : public CDialog {
public:
    explicit C_MultipleOpenPrefsDlg(QWidget* parent = nullptr);

    void SetValues(int autoBrowse, int autoScan, int priority);
    void GetValues(int* autoBrowse, int* autoScan, int* priority) const;

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void OnHelp();

    int m_nAutoBrowse = -1;
    int m_nAutoScan = -1;
    int m_nPriority = -1;
};
