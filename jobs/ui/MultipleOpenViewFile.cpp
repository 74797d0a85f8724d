/*
 * Saves and loads a job file for the view, and runs the file dialog in front of both. The file
 * holds the job type, the file list and a settings block, which the job view's SaveJobSettings and
 * LoadJobSettings handle as callbacks. Failures are reported here, so callers need only the BOOL.
 */
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "jobs/FileNameList.h"
#include "jobs/JobFile.h"
#include "jobs/JobTypes.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"

BOOL C_MultipleOpenView::SaveJobFile(const std::string& path) {
    // Without a job list an empty list is written, and the settings are still saved.
    FileNameList files;
    if (m_pJobList)
        m_pJobList->CopyToFileNameList(files);
    m_nLastResult = WriteJobFile(path, FormIdToJobType(m_nFormId), files,
                                 [this](CFile& file) { return SaveJobSettings(file); });
    if (m_nLastResult == IDS_JOB_FILE_OK)
        return TRUE;
    AfxMessageBox(m_nLastResult, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL C_MultipleOpenView::LoadJobFile(const std::string& path) {
    FileNameList files;
    const JobFileReadResult read = ReadJobFile(path, FormIdToJobType(m_nFormId), files,
                                               [this](CFile& file) { return LoadJobSettings(file); });
    m_nLastResult = read.code;
    if (read.code != IDS_JOB_FILE_OK) {
        AfxMessageBox(read.code, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Reading succeeded, but the type is not this form's. FALSE tells the caller that nothing was
    // loaded into this view.
    if (read.otherType) {
        // A job of the file's own type reads it; this view's load fails without a word.
        const int templateId = JobTypeToTemplateId(read.jobType);
        C_JobHost* host = GetJobHost();
        CDocument* document =
            templateId > 0 && host ? host->OpenTemplateByType(templateId, nullptr) : nullptr;
        if (document && !document->GetViews().empty()) {
            if (auto* view = dynamic_cast<C_MultipleOpenView*>(document->GetViews().front())) {
                view->LoadJobFile(path);
                view->SettingsToControls();
            }
        }
        return FALSE;
    }
    if (m_pJobList) {
        // Set before the check-files job starts, so the list already has the file's sorting flag
        // when that job runs.
        m_pJobList->SetKeepSorted(files.GetKeepSorted());
        m_pJobList->StartCheckFiles(&files);
    }
    if (CDocument* document = GetDocument())
        document->SetPathName(path, true);
    return TRUE;
}

void C_MultipleOpenView::PromptJobFile(BOOL open) {
    // A default for the first use: an extension of "abc" gives "*.abc" in the program folder. It
    // gives way to the section's last file name once one is stored.
    std::string start = "*." + LoadStr(m_nExtensionId);
    std::string program;
    GetProgramFolder(program);
    ChangeFileFolder(start, program);
    start = ReadSettingString(m_nSectionId, IDS_KEY_LAST_FILE_NAME, start);
    C_JobHost* host = GetJobHost();
    QWidget* owner = host && host->GetMainWindow() ? host->GetMainWindow() : this;
    std::string path;
    if (!PromptFileName(open != FALSE, start, open ? m_nOpenTitleId : m_nSaveTitleId, m_nExtensionId,
                        m_nFilterId, owner, path, open != FALSE))
        return;
    if (open) {
        if (!LoadJobFile(path)) {
            UpdateControls();
            return;
        }
    } else {
        if (!SaveJobFile(path)) {
            UpdateControls();
            return;
        }
        if (CDocument* document = GetDocument())
            document->SetPathName(path, true);
    }
    // Reached only after success, so a failed path, or a file opened in another job type's window,
    // does not replace the remembered name.
    WriteSettingString(m_nSectionId, IDS_KEY_LAST_FILE_NAME, path);
    UpdateControls();
}
