#pragma once
// A job view's part in a job list's job, for the benches that run one: the
// progress window while the job runs, the wait for the thread at its end.

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "jobs/ui/FileJobList.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "platform/ui/Messages.h"
#include "resources/ids/JobIds.h"

namespace bench {

class JobView : public QWidget {
public:
    JobView() {
        resize(500, 400);
        list = new C_FileJobList(this, this);
        list->setGeometry(10, 10, 480, 380);
        SetMessageHandler(this, UM_JOB_STARTED, [this](WPARAM, LPARAM) {
            progress = std::make_unique<C_MultiOpenProgressWnd>();
            progress->Create(this, list->geometry(), this);
            progress->CreateControls();
            progress->show();
            list->SetProgressWindow(progress.get());
            return 0;
        });
        SetMessageHandler(this, UM_JOB_ENDED, [this](WPARAM, LPARAM) {
            list->WaitForEnd();
            list->SetProgressWindow(nullptr);
            progress.reset();
            ended = true;
            return 0;
        });
    }
    ~JobView() override { delete list; }
    JobView(const JobView&) = delete;
    JobView& operator=(const JobView&) = delete;

    // Until the started job has ended and its end was handled.
    void WaitForJob() {
        while (!ended)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ended = false;
    }

    C_FileJobList* list = nullptr;
    std::unique_ptr<C_MultiOpenProgressWnd> progress;
    bool ended = false;
};

// The files in the folder whose names end in the extension (".jpg").
inline int CountWithExtension(const std::filesystem::path& folder, const char* extension) {
    int count = 0;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error))
        count += entry.path().extension() == extension;
    return count;
}

// Shows the view and lists the folder's `files` pictures in it; false, said
// on stderr under the program's name, when the listing fails or comes short.
inline bool ListFolder(JobView& view, const char* program, const std::filesystem::path& folder, int files) {
    view.show();
    if (!view.list->StartAddFolder(folder.string()))
        return false;
    view.WaitForJob();
    if (view.list->GetRowCount() != files) {
        std::fprintf(stderr, "%s: %d of %d files in the list\n", program, view.list->GetRowCount(), files);
        return false;
    }
    return true;
}

}  // namespace bench
