// CMainFrame: File > Acquire, Select Source and Multiple Acquire over the
// frame's scanner session.
#include "app/MainFrame.h"
#include "app/TwainSession.h"
#include "app/ui/MultiAcquireDlg.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"

void CMainFrame::RegisterAcquireCommands() {
    // Acquire and Select Source are enabled by the application's file-command rule.
    OnCommandId(ID_FILE_ACQUIRE, [this] { OnFileAcquire(); });
    OnCommandId(ID_FILE_SELECT_SOURCE, [this] { OnFileSelectSource(); });
    OnCommandId(ID_FILE_MULTIPLE_ACQUIRE, [this] { OnFileMultipleAcquire(); });
}

void CMainFrame::OnFileAcquire() {
    if (!m_pTwainSession)
        return;
    SetMultipleAcquireMode(FALSE);
    m_pTwainSession->Acquire();
}

void CMainFrame::OnFileSelectSource() {
    if (m_pTwainSession)
        m_pTwainSession->RunSelectSource();
}

void CMainFrame::OnFileMultipleAcquire() {
    if (!m_pTwainSession)
        return;
    MultiAcquireDlg dialog(this);
    dialog.Setup(m_tmDestFolder, m_tmBaseName, m_tmStartIndex, m_tmDigits, m_tmDestFormat);
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    EnableMarquee(1);
    if (answer != IDOK)
        return;
    std::string folder;
    std::string prefix;
    int start = 1;
    int digits = 1;
    int format = m_tmDestFormat;
    dialog.GetResults(folder, prefix, start, digits, format);
    SetAcquireSettings(prefix, folder, start, digits, format);
    // Numbering starts again from the start value with every run.
    SetMultipleAcquireMode(TRUE);
    m_pTwainSession->Acquire();
}
