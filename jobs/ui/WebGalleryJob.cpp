// The web gallery job (kind 7): its starter, its body on the job list's
// worker and the two page writers. The settings, the rows and the main
// frame's buttonize material are copied at the start (WebGalleryJobData), so
// the worker reads nothing of the interface thread's. Pages are written
// beside their targets and renamed over them once whole: a failed write
// leaves the page of an earlier build as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "formats/FormatResults.h"
#include "jobs/WebGalleryPages.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/WebGalleryFiles.h"
#include "jobs/ui/WebGalleryJob.h"
#include "platform/StdioFile.h"
#include "resources/ids/JobIds.h"

namespace web_gallery_job {

void RunBody(C_FileJobList& list) {
    list.RunWebGallery();
}

// A page file: a text-mode file beside the target, renamed over it by
// Commit; anything else removes it and leaves the target alone.
class PageFile {
public:
    PageFile() = default;
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;
    ~PageFile() { Discard(); }

    // False when the page cannot be created: its folder refuses a new file,
    // or the target is a folder or a file the user may not write.
    bool Create(const std::string& target) {
        struct stat info {};
        const bool exists = ::stat(target.c_str(), &info) == 0;
        if (exists && (S_ISDIR(info.st_mode) || ::access(target.c_str(), W_OK) != 0))
            return false;
        // A short name of its own, so a page whose name is near the longest
        // a folder takes still has room for it.
        static std::atomic<unsigned> counter{0};
        std::string folder = target;
        StripFileName(folder);
        temp_ = folder + ".page" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
        if (!file_.Open(temp_,
                        CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText)) {
            temp_.clear();
            return false;
        }
        // A page built again keeps the permissions given to the old one.
        if (exists)
            ::chmod(temp_.c_str(), info.st_mode & 07777);
        target_ = target;
        return true;
    }
    CStdioFile& File() { return file_; }
    // Closes the page and puts it in place; throws CFileException.
    void Commit() {
        file_.Close();
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            CFileException::ThrowOsError(errno, target_);
        temp_.clear();
    }
    void Discard() {
        file_.Abort();
        if (!temp_.empty())
            ::unlink(temp_.c_str());
        temp_.clear();
    }

private:
    CStdioFile file_;
    std::string target_;
    std::string temp_;
};

// Writes one page through write; the target is replaced only by a whole page.
template <class Write>
int WritePage(const std::string& path, Write write) {
    PageFile page;
    if (!page.Create(path))
        return FMT_CREATE_ERROR;
    try {
        write(page.File());
        page.Commit();
    } catch (const CFileException&) {
        page.Discard();
        return FMT_WRITE_ERROR;
    }
    return FMT_OK;
}

// The <name> of every row, in order.
std::vector<std::string> RowNames(const WebGalleryJobData& job) {
    std::vector<std::string> names;
    names.reserve(job.rows.size());
    for (const WebGalleryJobData::Row& row : job.rows)
        names.push_back(GalleryFileName(row.outputName));
    return names;
}

}  // namespace web_gallery_job

bool C_FileJobList::StartWebGallery(WebGallerySettings* settings, const std::string& jobText, int parts) {
    // No destination: nothing to build into (the view never starts one).
    if (settings == nullptr || settings->DestFolder[0] == '\0' || IsRunning())
        return false;
    auto job = std::make_shared<WebGalleryJobData>();
    job->settings = *settings;
    job->title = jobText;
    job->destFolder = settings->DestFolder;
    if (job->destFolder.back() != '/')
        job->destFolder += '/';
    job->parts = parts;
    job->steps = ((parts & (kGalleryPictures | kGalleryThumbnails | kGalleryBackgrounds)) ? 1 : 0) +
                 ((parts & kGalleryPages) ? 1 : 0);
    for (int row = 0; row < GetRowCount(); ++row) {
        const FileItemRecord* record = GetRecord(row);
        if (record == nullptr)
            continue;
        WebGalleryJobData::Row item;
        GetPathAt(row, item.path);
        item.pageIndex = record->pageIndex;
        GetOutputName(row, item.outputName);
        job->rows.push_back(std::move(item));
    }
    // The main frame's buttonize settings and the gradient their index names
    // (0 when outside the table), as they stand now: the host is the
    // interface thread's.
    if (C_JobHost* host = GetJobHost())
        job->hasStops =
            CopyButtonizeGradient(*host, job->buttonizeOptions, job->colorStops, job->opacityStops);
    m_pGallerySettings = settings;
    m_nGalleryParts = parts;
    m_pGalleryJob = std::move(job);
    m_strJobText = jobText;
    m_nJobKind = kJobKindWebGallery;
    SetOutputJobBody(kJobKindWebGallery, &web_gallery_job::RunBody);
    return Start() != 0;
}

void C_FileJobList::RunWebGallery() {
    const std::shared_ptr<WebGalleryJobData> job = m_pGalleryJob;
    if (!job)
        return;
    m_jobLog.Clear();
    m_jobLog.SetFileName(job->title);
    m_jobLog.Start();
    m_jobLog.AddFileCount(static_cast<int>(job->rows.size()), FALSE);

    const bool pictures = (job->parts & (kGalleryPictures | kGalleryThumbnails | kGalleryBackgrounds)) != 0;
    const bool pages = (job->parts & kGalleryPages) != 0;
    m_nGallerySteps = (pictures ? 1 : 0) + (pages ? 1 : 0);
    job->steps = m_nGallerySteps;

    if (pictures) {
        const int code = WriteGalleryImages();
        if (code != FMT_OK) {
            m_jobLog.AddMessage(static_cast<UINT>(code), TRUE);
            m_jobLog.Finish();
            return;
        }
        if (IsStopRequested()) {
            m_jobLog.FinishStopped();
            return;
        }
    }
    if (pages) {
        SetProgressTitle(IDS_JOB_CREATING_HTML);
        int code = WriteIndexPages();
        if (code == FMT_OK && !IsStopRequested())
            code = WriteImagePages();
        if (code != FMT_OK) {
            m_jobLog.AddMessage(static_cast<UINT>(code), TRUE);
        } else if (IsStopRequested()) {
            m_jobLog.FinishStopped();
            return;
        }
    }
    m_jobLog.Finish();
}

int C_FileJobList::WriteIndexPages() {
    const std::shared_ptr<WebGalleryJobData> job = m_pGalleryJob;
    if (!job)
        return FMT_OK;
    const WebGallerySettings& settings = job->settings;
    const std::string& folder = job->destFolder;
    const bool backgrounds = settings.IndexBkgnd.BkgImgOp == 1 || settings.ImageBkgnd.BkgImgOp == 1 ||
                             settings.ImageBkgnd.BkgImgOp == 2;
    if (!CreateFolder(folder + "html") || !CreateFolder(folder + "images") ||
        !CreateFolder(folder + "thumbnails") || (backgrounds && !CreateFolder(folder + "backgrounds")))
        return FMT_FOLDER_ERROR;

    const std::string path = folder + kGalleryIndexFile;
    SetProgressFileText(path);
    m_jobLog.AddWriting(path, TRUE);
    const IncludePageText include = [this](CStdioFile& file, const std::string& textPath) {
        IncludeTextFile(file, textPath, nullptr);
    };
    return web_gallery_job::WritePage(path, [&](CStdioFile& file) {
        WriteIndexPage(file, settings, web_gallery_job::RowNames(*job), folder + kIndexTextFile, include);
    });
}

int C_FileJobList::WriteImagePages() {
    const std::shared_ptr<WebGalleryJobData> job = m_pGalleryJob;
    if (!job)
        return FMT_OK;
    const WebGallerySettings& settings = job->settings;
    const std::string& folder = job->destFolder;
    const bool backgrounds = settings.ImageBkgnd.BkgImgOp == 1 || settings.ImageBkgnd.BkgImgOp == 2;
    if (!CreateFolder(folder + "html") || !CreateFolder(folder + "images") ||
        !CreateFolder(folder + "thumbnails") || (backgrounds && !CreateFolder(folder + "backgrounds")))
        return FMT_FOLDER_ERROR;

    const std::vector<std::string> names = web_gallery_job::RowNames(*job);
    const int n = static_cast<int>(names.size());
    const int steps = job->steps == 2 ? 2 : 1;
    const std::string sharedText = folder + kImageTextFile;
    const IncludePageText include = [this](CStdioFile& file, const std::string& textPath) {
        IncludeTextFile(file, textPath, nullptr);
    };
    for (int i = 0; i < n; ++i) {
        if (IsStopRequested())
            break;
        const std::string& outputName = job->rows[static_cast<size_t>(i)].outputName;
        std::string path = outputName;
        ChangeFileFolder(path, folder + "html");
        ChangeFileExtension(path, ".htm");
        SetProgressFileText(path);
        SetProgress(i + 1, n, steps, steps);
        m_jobLog.AddWriting(path, TRUE);
        std::string ownText = outputName;
        ChangeFileExtension(ownText, ".txt");
        const int result = web_gallery_job::WritePage(path, [&](CStdioFile& file) {
            WriteImagePage(file, settings, names, static_cast<size_t>(i), sharedText, ownText, include);
        });
        if (result != FMT_OK)
            return result;
    }
    return FMT_OK;
}
