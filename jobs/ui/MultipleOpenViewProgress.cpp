// The start and end of a job in the view: the progress window over the job
// list, and the messages the job list and the progress window send.

#include <list>
#include <string>

#include "formats/FormatResults.h"
#include "jobs/FileNameList.h"
#include "jobs/JobTypes.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/JobIds.h"

void C_MultipleOpenView::ShowProgress() {
    if (m_pJobList == nullptr)
        return;
    auto window = std::make_unique<C_MultiOpenProgressWnd>();
    // In the list's place on the scrolled form, so it moves with the form.
    const QRect place = m_pJobList->geometry();
    m_pJobList->hide();
    if (!window->Create(m_pJobList->parentWidget(), place, this)) {
        m_pJobList->show();
        return;
    }
    window->CreateControls();
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->raise();
    m_pJobList->SetProgressWindow(window.get());
    m_pProgress = std::move(window);
}

void C_MultipleOpenView::EndProgress() {
    m_pProgress.reset();
    if (m_pJobList != nullptr) {
        m_pJobList->show();
        m_pJobList->SetProgressWindow(nullptr);
    }
    EnableControls(TRUE);
}

LRESULT C_MultipleOpenView::OnJobStarted(WPARAM wParam, LPARAM) {
    if (wParam != static_cast<WPARAM>(IDC_JOB_LIST))
        return 0;
    m_bJobActive = true;
    EnableControls(FALSE);
    ShowProgress();
    return 0;
}

LRESULT C_MultipleOpenView::OnJobEnded(WPARAM wParam, LPARAM) {
    if (wParam != static_cast<WPARAM>(IDC_JOB_LIST))
        return 0;
    if (m_pJobList == nullptr) {
        m_bJobActive = false;
        return 0;
    }
    // UM_JOB_ENDED is the worker's last message: it only has to return.
    m_pJobList->WaitForEnd();
    const int kind = m_pJobList->GetJobKind();
    if (kind == kJobKindDroppedFiles)
        m_droppedFiles.clear();
    if (kind == kJobKindContactSheets) {
        // The job's failure, shown here rather than from its worker; a job
        // the user stopped shows none.
        const int result = m_pJobList->GetJobResult();
        if (result != FMT_OK && !m_pJobList->WasJobStopped())
            AfxMessageBox(static_cast<UINT>(result), MB_OK | MB_ICONEXCLAMATION);
        std::list<std::string>& created = m_pJobList->GetCreatedFiles();
        FileNameList sheets;
        for (const std::string& path : created)
            sheets.Add(path);
        if (sheets.GetCount() > 0) {
            if (C_JobHost* host = GetJobHost())
                host->NewSlideShowJob(&sheets);
        }
        created.clear();
    }
    EndProgress();
    // Only now may another job start: until here this job's end was not done.
    m_bJobActive = false;
    UpdateControls();
    return 0;
}

LRESULT C_MultipleOpenView::OnJobCancel(WPARAM, LPARAM) {
    if (m_pJobList != nullptr)
        m_pJobList->RequestStop();
    return 0;
}
