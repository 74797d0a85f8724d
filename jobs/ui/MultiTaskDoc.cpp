/*
 * Opens job documents and decides whether their windows may close. Opening proves the file can be
 * read and records its path; closing asks the job views in the given frame whether a job still
 * runs, and the first one that does keeps the window open.
 */
#include "jobs/ui/MultiTaskDoc.h"

#include <fstream>

#include "jobs/FileNameList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ViewIds.h"

bool CKZMultiTaskDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

bool CKZMultiTaskDoc::OnOpenDocument(const std::string& path) {
    // The file is only opened here; the view reads it on its first update.
    if (!std::ifstream(path, std::ios::binary).is_open()) {
        AfxMessageBox(LoadStrFilled(IDS_ERROR_OPENING_FILE, {path}), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!CDocument::OnOpenDocument(path))
        return false;
    // Set only after the base has accepted the path, so a failed open leaves both members as they
    // were.
    m_bOpenedFromFile = 1;
    m_strOpenedPath = path;
    return true;
}

bool CKZMultiTaskDoc::CanCloseFrame(CFrameWnd* frame) {
    for (CView* view : GetViews()) {
        if (view->GetParentFrame() != frame)
            continue;
        auto* job = dynamic_cast<C_MultipleOpenView*>(view);
        if (job && job->IsJobRunning()) {
            if (C_JobHost* host = GetJobHost())
                host->OnExitBlocked(2);
            else
                AfxMessageBox(IDS_EXIT_TASKS, MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

void CKZMultiTaskDoc::AddFiles(FileNameList* list) {
    if (!list || GetViews().empty())
        return;
    // Only the first view is asked; if it is not a job view, the list is left untouched.
    if (auto* view = dynamic_cast<C_MultipleOpenView*>(GetViews().front()))
        view->AddFiles(list);
}
