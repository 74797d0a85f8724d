// The web gallery's pictures (worker thread): folders, navigation pictures,
// shared backgrounds, then per row a thumbnail, an own background and the
// full picture. Rows are made several at once on lanes of the thread pool;
// their log lines and progress reach the list in list order from the job's
// worker.
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "common/ColorModels.h"
#include "common/Sizes.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/JpgFormat.h"
#include "formats/JpgOptions.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/WebGalleryJob.h"
#include "jobs/ui/WebGalleryRowLog.h"
#include "platform/File.h"
#include "platform/ParallelRows.h"

namespace web_gallery_images {

// Full pictures and thumbnails are resampled with the automatic filter.
constexpr int kAutomaticFilter = 0;
// ImgResize 2: this is added to each side before the percentage is taken.
constexpr long long kPercentSizeMargin = 50;

// One lane's reusable pictures and writer, and its own copy of the gradient:
// building a border's tables writes into the stop lists.
struct LaneTools {
    C_LayeredImage scratch;
    C_JpgFormat jpg;
    C_Image thumb;
    C_Image full;
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
    bool stopsCopied = false;
};

// The lanes' shared state: which row starts next, which is reported next.
struct RowRun {
    using MakeRow = std::function<int(int index, LaneTools& tools)>;

    const MakeRow& makeRow;
    const std::function<bool()>& stopRequested;
    const std::function<void(int index, const GalleryRowLog& log)>& report;
    const std::vector<int>& previousSameName;
    const std::thread::id reporter;
    const int count;

    std::mutex mutex;
    std::condition_variable changed;
    int nextStart = 0;
    int nextReport = 0;
    bool reporting = false;
    bool noMoreStarts = false;
    std::vector<GalleryRowLog> logs;
    std::vector<int> codes;
    std::vector<char> done;

    RowRun(const MakeRow& make, const std::function<bool()>& stop,
           const std::function<void(int, const GalleryRowLog&)>& reportRow, const std::vector<int>& previous,
           int rows)
        : makeRow(make),
          stopRequested(stop),
          report(reportRow),
          previousSameName(previous),
          reporter(std::this_thread::get_id()),
          count(rows),
          logs(static_cast<size_t>(rows)),
          codes(static_cast<size_t>(rows), FMT_OK),
          done(static_cast<size_t>(rows), 0) {}

    // Only the job's worker talks to the list and its progress window.
    void ReportReady(std::unique_lock<std::mutex>& lock) {
        reporting = true;
        while (nextReport < nextStart && done[static_cast<size_t>(nextReport)]) {
            const int index = nextReport;
            lock.unlock();
            report(index, logs[static_cast<size_t>(index)]);
            lock.lock();
            ++nextReport;
        }
        reporting = false;
        changed.notify_all();
    }

    bool CanStart() const {
        if (noMoreStarts || nextStart >= count)
            return false;
        // A row sharing its output name with an earlier row waits for it, so
        // the later row's files are the ones left.
        const int previous = previousSameName[static_cast<size_t>(nextStart)];
        return previous < 0 || done[static_cast<size_t>(previous)];
    }

    void Lane() {
        std::unique_ptr<LaneTools> tools;
        const bool isReporter = std::this_thread::get_id() == reporter;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (isReporter && !reporting && nextReport < nextStart && done[static_cast<size_t>(nextReport)]) {
                ReportReady(lock);
                continue;
            }
            if (CanStart()) {
                if (stopRequested()) {
                    noMoreStarts = true;
                    changed.notify_all();
                    continue;
                }
                const int index = nextStart++;
                lock.unlock();
                CurrentGalleryRowLog() = &logs[static_cast<size_t>(index)];
                int code = FMT_NO_MEMORY;
                // A pool thread's band must not throw.
                try {
                    if (!tools)
                        tools = std::make_unique<LaneTools>();
                    code = makeRow(index, *tools);
                } catch (const std::bad_alloc&) {
                }
                CurrentGalleryRowLog() = nullptr;
                lock.lock();
                codes[static_cast<size_t>(index)] = code;
                done[static_cast<size_t>(index)] = 1;
                // A failure starts no further row; the rows in hand finish.
                if (code != FMT_OK)
                    noMoreStarts = true;
                changed.notify_all();
                continue;
            }
            const bool startsOver = noMoreStarts || nextStart >= count;
            if (startsOver && (!isReporter || nextReport >= nextStart))
                return;
            changed.wait(lock);
        }
    }
};

// The JPEG options of a gallery picture: the quality and progressive flag given, the rest off.
void SetJpgOptions(C_JpgFormat& jpg, int quality, int progressive) {
    JpgOptions options;
    options.progressive = progressive ? 1 : 0;
    options.optimize = 0;
    options.grayscale = 0;
    options.quality = quality;
    options.keepExif = 0;
    jpg.SetOptions(options);
}

// Opens, writes and closes; the first code other than 42100.
int WriteJpeg(C_JpgFormat& jpg, C_Image& image, const std::string& path) {
    CFile file;
    int code = jpg.OpenForWrite(file, path);
    if (code != FMT_OK)
        return code;
    code = jpg.Write(file, image);
    if (code != FMT_OK) {
        jpg.AbortWrite(file);
        return code;
    }
    return jpg.CloseFile(file) ? FMT_OK : FMT_WRITE_ERROR;
}

// ImgResize 2: each side plus the margin, at the percentage, at least 1.
int PercentSide(int side, int percent) {
    const long long scaled = (static_cast<long long>(side) + kPercentSizeMargin) * percent / 100;
    return static_cast<int>(std::clamp<long long>(scaled, 1, 1 << 30));
}

}  // namespace web_gallery_images

using namespace web_gallery_images;

int C_FileJobList::WriteGalleryImages() {
    const std::shared_ptr<WebGalleryJobData> job = m_pGalleryJob;
    if (!job)
        return FMT_OK;
    const WebGallerySettings& settings = job->settings;
    const std::string& folder = job->destFolder;
    const int parts = job->parts;
    const WebBackgroundSettings& indexBack = settings.IndexBkgnd;
    const WebBackgroundSettings& imageBack = settings.ImageBkgnd;
    const bool backgrounds = (parts & kGalleryBackgrounds) != 0;

    // 1. Folders, then the navigation pictures where missing.
    if ((parts & kGalleryPictures) && !CreateFolder(folder + "images"))
        return FMT_FOLDER_ERROR;
    if ((parts & kGalleryThumbnails) && !CreateFolder(folder + "thumbnails"))
        return FMT_FOLDER_ERROR;
    if (backgrounds && (indexBack.BkgImgOp == 1 || imageBack.BkgImgOp == 1 || imageBack.BkgImgOp == 2) &&
        !CreateFolder(folder + "backgrounds"))
        return FMT_FOLDER_ERROR;
    WriteNavigationImages(folder + "images");

    // 3. Sizes; 4. canvas colours; 5. buttonize material.
    const int thumbSize = settings.ThumbImage.GetThumbSize();
    const int imageLimit = settings.Fullimage.GetImageCapSize();
    const int indexBackSize = indexBack.GetBackgroundSize();
    const int imageBackSize = imageBack.GetBackgroundSize();
    const COLORREF thumbColour =
        settings.ThumbTbl.UseBkColor ? settings.ThumbTbl.BkColor : indexBack.BkgBkColor;
    const COLORREF pictureColour =
        settings.ImageTbl.UseBkColor ? settings.ImageTbl.BkColor : imageBack.BkgBkColor;
    const ButtonizeSettings* button = &job->buttonizeOptions;
    // The job's own pair serves the shared backgrounds, made before any lane starts.
    C_GradientStops* sharedColorStops = job->hasStops ? &job->colorStops : nullptr;
    C_GradientStops* sharedOpacityStops = job->hasStops ? &job->opacityStops : nullptr;
    COLORREF foreground = 0, background = 0;
    ContrastColors(pictureColour, foreground, background);

    // 6, 7. The shared backgrounds; a failure is logged and the job goes on.
    if (backgrounds && (indexBack.BkgImgOp == 1 || imageBack.BkgImgOp == 1)) {
        auto scratch = std::make_unique<C_LayeredImage>();
        auto jpg = std::make_unique<C_JpgFormat>();
        const auto shared = [&](const WebBackgroundSettings& back, COLORREF colour, int size,
                                const char* name) {
            int result = FMT_OK;
            if (!WriteGalleryImageFromFile(
                    result, colour, folder + name, scratch.get(), jpg.get(), back.DoResize, size,
                    back.BkgImgSmls, back.BkgImgOpac, back.BkgImgQlty, folder + "backgrounds/" + name,
                    back.BkgImgBtn ? button : nullptr, sharedColorStops, sharedOpacityStops) &&
                result != FMT_OK)
                m_jobLog.AddMessage(static_cast<UINT>(result), TRUE);
        };
        if (indexBack.BkgImgOp == 1)
            shared(indexBack, indexBack.BkgBkColor, indexBackSize, "index.jpg");
        if (IsStopRequested())
            return FMT_OK;
        if (imageBack.BkgImgOp == 1)
            shared(imageBack, pictureColour, imageBackSize, "image.jpg");
    }

    // 8. The rows.
    const int n = static_cast<int>(job->rows.size());
    std::vector<std::string> names(static_cast<size_t>(n));
    std::vector<int> previousSameName(static_cast<size_t>(n), -1);
    {
        std::map<std::string, int> lastByName;
        for (int i = 0; i < n; ++i) {
            names[static_cast<size_t>(i)] = GalleryFileName(job->rows[static_cast<size_t>(i)].outputName);
            auto [at, inserted] = lastByName.try_emplace(names[static_cast<size_t>(i)], i);
            if (!inserted) {
                previousSameName[static_cast<size_t>(i)] = at->second;
                at->second = i;
            }
        }
    }

    const RowRun::MakeRow makeRow = [&](int index, LaneTools& tools) -> int {
        const WebGalleryJobData::Row& row = job->rows[static_cast<size_t>(index)];
        const std::string& name = names[static_cast<size_t>(index)];
        if (job->hasStops && !tools.stopsCopied) {
            tools.colorStops.Copy(job->colorStops);
            tools.opacityStops.Copy(job->opacityStops);
            tools.stopsCopied = true;
        }
        C_GradientStops* colorStops = job->hasStops ? &tools.colorStops : nullptr;
        C_GradientStops* opacityStops = job->hasStops ? &tools.opacityStops : nullptr;
        GalleryLog(*this, GalleryRowLog::kReading, row.path);
        CallFileReadHook(row.path);
        int code = tools.scratch.OpenStoredImagePlain(row.path, row.pageIndex);
        if (code != FMT_OK)
            return code;
        const std::string imagePath = folder + "images/" + name + ".jpg";
        const std::string thumbPath = folder + "thumbnails/" + name + ".jpg";
        const std::string backPath = folder + "backgrounds/" + name + ".jpg";
        C_Image* picture = tools.scratch.GetActiveLayerImage();
        if (picture == nullptr || !picture->IsValid())
            return FMT_OK;

        if (parts & kGalleryThumbnails) {
            const WebImageSettings& thumb = settings.ThumbImage;
            RECT placed{0, 0, 0, 0};
            if (!tools.thumb.ComposeFitted(*picture, thumbColour, thumbSize, thumbSize, FALSE,
                                           thumb.ImgEnlarge, FALSE, thumb.ImgButton ? button : nullptr,
                                           &placed, colorStops, opacityStops))
                return FMT_NO_MEMORY;
            if ((placed.left != 0 || placed.top != 0) && !tools.thumb.CropToRect(placed))
                return FMT_NO_MEMORY;
            SetJpgOptions(tools.jpg, thumb.ImgJpgQlty, thumb.ImgJpgProg);
            GalleryLog(*this, GalleryRowLog::kWriting, thumbPath);
            code = WriteJpeg(tools.jpg, tools.thumb, thumbPath);
            tools.thumb.Free();
            if (code != FMT_OK)
                return code;
        }

        if (backgrounds && imageBack.BkgImgOp == 2) {
            int result = FMT_OK;
            if (!WriteGalleryImage(result, picture, imageBack.BkgBkColor, &tools.jpg, imageBack.DoResize,
                                   imageBackSize, imageBack.BkgImgSmls, imageBack.BkgImgOpac,
                                   imageBack.BkgImgQlty, backPath, imageBack.BkgImgBtn ? button : nullptr,
                                   colorStops, opacityStops))
                return result;  // 42100 when a stop cut it short
        }

        if (parts & kGalleryPictures) {
            const WebImageSettings& full = settings.Fullimage;
            int w = 0, h = 0;
            picture->GetSize(w, h);
            int newW = w, newH = h;
            if (full.ImgResize == 1) {
                ShrinkToFit(newW, newH, imageLimit, imageLimit);
            } else if (full.ImgResize == 2) {
                newW = PercentSide(w, full.ImgPctSize);
                newH = PercentSide(h, full.ImgPctSize);
            }
            C_Image* written = picture;
            if (full.ImgResize == 1 || full.ImgResize == 2) {
                if (newW != w || newH != h) {
                    if (!tools.full.ResampleFrom(kAutomaticFilter, picture, newW, newH))
                        return FMT_NO_MEMORY;
                    written = &tools.full;
                }
            }
            if (full.ImgButton) {
                written->SetForegroundColor(foreground);
                written->SetBackgroundColor(background);
                const C_Image noMask;
                written->FillMaskBorderGradient(*button, noMask, colorStops, opacityStops, -1, -1);
            }
            SetJpgOptions(tools.jpg, full.ImgJpgQlty, full.ImgJpgProg);
            GalleryLog(*this, GalleryRowLog::kWriting, imagePath);
            code = WriteJpeg(tools.jpg, *written, imagePath);
            tools.full.Free();
            if (code != FMT_OK)
                return code;
        }
        return FMT_OK;
    };
    const std::function<bool()> stopRequested = [this] { return IsStopRequested() != 0; };
    const int steps = job->steps;
    const std::function<void(int, const GalleryRowLog&)> report = [this, n, steps](int index,
                                                                                   const GalleryRowLog& log) {
        SetProgress(index + 1, n, 1, steps);
        log.Replay(*this);
    };

    if (n == 0 || IsStopRequested())
        return FMT_OK;
    RowRun run(makeRow, stopRequested, report, previousSameName, n);
    const int lanes = std::clamp(ParallelThreadCount(), 1, n);
    // One band a lane; a lane runs until nothing is left to start (the
    // worker's, also to report).
    if (lanes == 1)
        run.Lane();  // outside a band, so each picture's own work may use the pool
    else
        ParallelRows(lanes, 1, [&run](int, int) { run.Lane(); });
    // Rows the worker's lane did not reach to report (it ran no band, or ended first).
    {
        std::unique_lock<std::mutex> lock(run.mutex);
        while (run.nextReport < run.nextStart && run.done[static_cast<size_t>(run.nextReport)]) {
            const int index = run.nextReport++;
            lock.unlock();
            report(index, run.logs[static_cast<size_t>(index)]);
            lock.lock();
        }
    }
    for (int i = 0; i < run.nextStart; ++i) {
        if (run.codes[static_cast<size_t>(i)] != FMT_OK)
            return run.codes[static_cast<size_t>(i)];
    }
    return FMT_OK;
}
