/*
 * Converts files to one target format, singly or as a list shared among parallel lanes.
 * ConvertCatalogList sets up one ListRun, and each lane loops in Lane: it claims the next index
 * under the mutex, converts that file with the mutex released, then stores the log steps under the
 * index. Files may finish in any order; whichever lane finds the head of the list finished passes
 * its steps on, so reports keep list order. Steps wait in memory until then, and the window bounds
 * how many files can pile up behind a slow one.
 */
#include "browser/ui/CatalogConversion.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "browser/ui/CatalogWorkers.h"
#include "document/LayeredImage.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatResults.h"
#include "platform/ParallelRows.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_conversion {

namespace fs = std::filesystem;

constexpr const char* kLogLineEnd = "\r\r\n";

std::string LogLine(UINT id, const std::string& value) {
    return LoadStrFilled(id, {value}) + kLogLineEnd;
}

// The lanes' shared state: which file starts next, which is reported next,
// and the steps of the files done but not yet reported.
struct ListRun {
    // The four references borrow ConvertCatalogList's arguments; they hold because that call does
    // not return before its lanes do.
    const std::vector<CatalogConversionItem>& items;
    const CatalogConversionOptions& target;
    const std::function<bool()>& keepGoing;
    const CatalogConversionReport& report;
    int window = 1;  // files started and not yet reported, at most

    std::mutex mutex;
    std::condition_variable changed;
    int nextStart = 0;
    int nextReport = 0;
    bool reporting = false;  // a lane is reporting; no other may
    bool noMoreStarts = false;
    // Both vectors get their full size before the lanes start and are never resized, so an index
    // names the same slot throughout.
    std::vector<std::vector<CatalogConversionStep>> steps;  // by list index
    std::vector<char> done;                                 // by list index

    // Call with the mutex held. The test against nextStart comes before done is indexed, which
    // keeps the index inside the list.
    bool ReadyToReport() const { return !reporting && nextReport < nextStart && done[nextReport]; }

    // Reports the finished files at the head of the list, in order, with
    // the lock let go around each report.
    void ReportReady(std::unique_lock<std::mutex>& lock) {
        // Set before the lock is first let go, so lanes that finish a file meanwhile leave it to
        // this loop and report calls never overlap.
        reporting = true;
        while (nextReport < nextStart && done[nextReport]) {
            const int index = nextReport;
            std::vector<CatalogConversionStep> fileSteps = std::move(steps[index]);
            lock.unlock();
            for (const CatalogConversionStep& step : fileSteps)
                report(index, step);
            lock.lock();
            // Moves on only after the report has returned, so a file being reported still counts
            // against the window. The notify wakes lanes that waited for room.
            ++nextReport;
            changed.notify_all();
        }
        reporting = false;
        changed.notify_all();
    }

    void Lane() {
        std::unique_ptr<C_LayeredImage> picture;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (ReadyToReport()) {
                ReportReady(lock);
                continue;
            }
            const int count = static_cast<int>(items.size());
            // With 4 lanes the window is 8: while file 3 is the next to report, files up to index
            // 10 may start.
            if (!noMoreStarts && nextStart < count && nextStart < nextReport + window) {
                // Asked with the mutex held, so calls come one at a time, and a slow answer holds
                // up the other lanes.
                if (!keepGoing()) {
                    noMoreStarts = true;
                    changed.notify_all();
                    continue;
                }
                const int index = nextStart++;
                lock.unlock();
                // Each lane makes its own picture at its first file and reuses it, so no picture
                // is shared between threads.
                if (!picture)
                    picture = std::make_unique<C_LayeredImage>();
                std::vector<CatalogConversionStep> fileSteps;
                const BOOL converted = ConvertCatalogFile(*picture, items[index], target, fileSteps);
                lock.lock();
                steps[index] = std::move(fileSteps);
                done[index] = 1;
                if (!converted && target.values.stopOnErrors)
                    noMoreStarts = true;
                changed.notify_all();
                continue;
            }
            // Nothing to start now or ever: the lanes that hold files report them.
            if (noMoreStarts || nextStart >= count)
                return;
            // Files remain but the window is full. The state changes under the mutex and is
            // followed by a notify, and the loop tests everything again after waking.
            changed.wait(lock);
        }
    }
};

}  // namespace catalog_conversion

using namespace catalog_conversion;

BOOL ConvertCatalogFile(C_LayeredImage& picture, const CatalogConversionItem& item,
                        const CatalogConversionOptions& target, std::vector<CatalogConversionStep>& steps) {
    const int type = target.values.format;
    steps.push_back({kConvertStepProgress, LogLine(IDS_CONVERSION_OPENING, item.title)});
    int result = picture.OpenPlain(item.path);
    if (result == FMT_OK) {
        fs::path saved(item.path);
        if (!target.values.overwrite) {
            std::string extension;  // with its dot
            C_FormatRegistry::Instance().GetDefaultExtension(type, extension);
            saved = fs::path(target.folder) / saved.filename();
            // Only the last extension is replaced: "photo.v2.bmp" with ".png" becomes
            // "photo.v2.png".
            saved.replace_extension(extension);
        }
        steps.push_back({kConvertStepProgress, LogLine(IDS_CONVERSION_SAVING, saved.string())});
        picture.SetFormatType(type);
        picture.PrepareForFormat(type);
        if (!picture.GetFormat()) {
            steps.push_back({kConvertStepNoFormat, {}});
            return FALSE;
        }
        result = picture.SaveAs(saved.string(), TRUE);
        if (result == FMT_OK) {
            steps.push_back({kConvertStepConverted, {}});
            return TRUE;
        }
    }
    // Reached when opening or saving failed. The result code doubles as a string id; a code
    // without a string gets the general processing error.
    std::string reason;
    if (!LoadString(static_cast<UINT>(result), reason))
        reason = LoadStr(IDS_PROCESSING_ERROR);
    steps.push_back({kConvertStepFailed, reason + kLogLineEnd});
    return FALSE;
}

int ConvertCatalogList(const std::vector<CatalogConversionItem>& items,
                       const CatalogConversionOptions& target, const std::function<bool()>& keepGoing,
                       const CatalogConversionReport& report) {
    const int count = static_cast<int>(items.size());
    // An empty list must leave here: the clamp below would otherwise get an upper bound of 0 under
    // its lower bound of 1.
    if (count == 0)
        return 0;
    // Never more lanes than files: 8 threads and 3 files give 3 lanes and a window of 6.
    const int lanes = std::clamp(ParallelThreadCount(), 1, count);
    ListRun run{items, target, keepGoing, report};
    run.window = lanes * kConversionAheadPerLane;
    run.steps.resize(items.size());
    run.done.assign(items.size(), 0);
    // One band a lane; a lane runs until nothing is left to start or report.
    ParallelRows(lanes, 1, [&run](int, int) { run.Lane(); });
    // Read without the mutex, since the lanes have ended by now.
    return run.nextStart;
}
