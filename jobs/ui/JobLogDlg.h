#pragma once
// C_JobLogDlg: the report dialog 1927 of a job list's JobLog (the job view's
// "Log..."): the log in the multi-line edit 1416 under the log's title;
// "Clear" (1) empties the log and ends with Cancel, "Close" (2) ends with OK,
// "->Disk File" (771) saves it, "->Clipboard" (770) copies it. The three
// act only on a log with lines. Placement kept under key 1927. The dialog
// refers to the log and does not own it. User-interface thread only.

#include "platform/ui/Dialog.h"

class JobLog;

class C_JobLogDlg : public CDialog {
public:
    explicit C_JobLogDlg(JobLog* log, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;      // "Clear"
    void OnCancel() override;  // "Close"
    void OnDestroy() override;

private:
    void OnHelp();
    void OnToDiskFile();
    void OnToClipboard();

    JobLog* m_pLog;  // observed
};
