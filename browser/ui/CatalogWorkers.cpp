#include "browser/ui/CatalogWorkers.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "browser/ui/CatalogConversion.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "colour/ColorQuantizer.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "platform/FileTime.h"
#include "platform/Threads.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_workers {

namespace fs = std::filesystem;

// The time a record keeps for a file: its last write, or its creation when
// the last write is unknown (zero). False when the file cannot be examined.
bool RecordTimeOf(const std::string& path, FILETIME& time) {
    FILETIME creation{0, 0};
    if (!GetFileTimes(path, time, creation))
        return false;
    if (FileTimeValue(time) == 0)
        time = creation;
    return true;
}

// The low 32 bits of the file's size, as the record keeps it.
DWORD RecordSizeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<DWORD>(static_cast<unsigned long long>(info.st_size));
}

// Opens the file as the settings ask: scaled and reduced to the quantizer's
// palette when thumbnails are stored, else only probed.
int OpenForRecord(C_LayeredImage& picture, const CatalogSettings& settings, C_ColorQuantizer& quantizer,
                  const CatalogWorkerBlock* block, const std::string& path) {
    if (settings.options.storeThumbnails)
        return picture.OpenScaledQuantized(path, block->thumbWidth, block->thumbHeight, &quantizer);
    return picture.ReadFileInfo(path);
}

// The opened picture's facts into the record (the caller holds the lock).
void FillFromPicture(CatalogRecord& record, const C_LayeredImage& picture) {
    picture.GetProbedImageSize(record.m_nWidth, record.m_nHeight);
    C_ImageFormat* format = picture.GetFormat();
    record.m_nFormatType = format ? format->GetType() : 0;
}

// Whether a refresh that could not open the file removes its record.
bool RemovesRecord(const CatalogSettings& settings, int result) {
    return settings.options.removeMissing || result == FMT_NOT_RECOGNIZED || result == FMT_OPEN_ERROR;
}

// Reports the step and waits while the user-interface thread applies it.
void Report(CatalogWorkerBlock* block, int status) {
    block->status = status;
    SendMessage(block->notifyWindow, UM_CATALOG_STEP, reinterpret_cast<WPARAM>(block));
}

void ReportConvert(CatalogConvertBlock* block, int status, std::string text = {}) {
    block->status = status;
    block->text = std::move(text);
    SendMessage(block->notifyWindow, UM_CATALOG_CONVERT_STEP, reinterpret_cast<WPARAM>(block));
}

// The record takes the opened picture's values, the file's time and size
// and (when given) its name and path; with thumbnails on, the thumbnail too.
// False when the thumbnail could not be stored.
bool StoreFile(CatalogRecord& record, const CatalogSettings& settings, C_LayeredImage& picture,
               C_BrowseDoc& document, const std::string& path, const std::string* name,
               const FILETIME& time) {
    FillFromPicture(record, picture);
    if (name) {
        record.m_strTitle = *name;
        std::string stored = path;
        document.StripCatalogDrive(stored);
        record.SetPath(stored);
    }
    record.m_fileTime = time;
    record.m_nFileSize = RecordSizeOf(path);
    if (!settings.options.storeThumbnails)
        return true;
    C_Image* image = picture.GetActiveLayerImage();
    return image && record.WriteThumbnail(*image);
}

// The new file at path: a record made, filled and (with thumbnails) given
// its thumbnail. Returns the status to report.
int AddFile(const CatalogSettings& settings, C_ColorQuantizer& quantizer, C_LayeredImage& picture,
            CatalogWorkerBlock* block, const std::string& path, const std::string& name,
            const FILETIME& time) {
    if (OpenForRecord(picture, settings, quantizer, block, path) != FMT_OK)
        return kCatalogStepNothing;
    C_BrowseDoc* document = block->document;
    std::lock_guard lock(document->GetLock());
    CatalogRecord* record = document->NewRecord();
    if (!record)
        return kCatalogStepNoRecord;
    if (!StoreFile(*record, settings, picture, *document, path, &name, time)) {
        document->RecycleRecord(record);
        return kCatalogStepNoRecord;
    }
    block->record = record;
    return kCatalogStepAdded;
}

// Refreshes the record at index from its changed file. withName: the title
// and path are set again too (a scan's refresh). Returns the status.
int RefreshRecord(const CatalogSettings& settings, C_ColorQuantizer& quantizer, C_LayeredImage& picture,
                  CatalogWorkerBlock* block, int index, const std::string& path, const std::string* name,
                  const FILETIME& time) {
    const int result = OpenForRecord(picture, settings, quantizer, block, path);
    if (result != FMT_OK)
        return RemovesRecord(settings, result) ? kCatalogStepRemove : kCatalogStepNothing;
    C_BrowseDoc* document = block->document;
    std::lock_guard lock(document->GetLock());
    CatalogRecord* record = document->GetRecord(index);
    if (!record)
        return kCatalogStepNoRecord;
    if (!StoreFile(*record, settings, picture, *document, path, name, time))
        return kCatalogStepNoRecord;
    block->record = record;
    return kCatalogStepRefreshed;
}

// A folder entry the scan may open: regular files only, so that a pipe or
// device in the folder cannot block the worker.
bool IsScannedFile(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error);
}

// A sub-folder the scan enters: a real folder, not a link to one (a link
// back up the tree would recurse without end).
bool IsScannedFolder(const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_symlink(error))
        return false;
    if (!entry.is_directory(error))
        return false;
    const std::string name = entry.path().filename().string();
    return name != "." && name != "..";
}

}  // namespace catalog_workers

using namespace catalog_workers;

void FolderScanWorker(BOOL top, const CatalogSettings& settings, C_ColorQuantizer& quantizer,
                      C_LayeredImage& picture, CatalogWorkerBlock* block, const std::string& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        if (top)
            Report(block, kCatalogStepFinished);
        return;
    }
    C_BrowseDoc* document = block->document;
    for (const fs::directory_iterator end; entries != end && block->running; entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        const std::string path = (fs::path(folder) / name).string();
        if (IsScannedFile(entry)) {
            int index = -1;
            {
                std::lock_guard lock(document->GetLock());
                index = document->FindRecordByPath(path);
            }
            FILETIME time{0, 0};
            int status = kCatalogStepNothing;
            if (!RecordTimeOf(path, time)) {
                status = kCatalogStepNothing;  // gone since it was listed
            } else if (index < 0) {
                status = AddFile(settings, quantizer, picture, block, path, name, time);
            } else {
                block->index = index;
                CatalogRecord* record = nullptr;
                FILETIME known{0, 0};
                {
                    std::lock_guard lock(document->GetLock());
                    record = document->GetRecord(index);
                    if (record)
                        known = record->m_fileTime;
                }
                if (record && known == time)
                    status = kCatalogStepUnchanged;
                else
                    status = RefreshRecord(settings, quantizer, picture, block, index, path, &name, time);
            }
            Report(block, status);
        } else if (settings.options.scanSubfolders && IsScannedFolder(entry)) {
            FolderScanWorker(FALSE, settings, quantizer, picture, block, path);
        }
    }
    if (top)
        Report(block, kCatalogStepFinished);
}

UINT CatalogScanThreadProc(CatalogWorkerBlock* block) {
    SetCurrentThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);
    auto picture = std::make_unique<C_LayeredImage>();
    CatalogSettings settings;
    block->document->GetSettings(settings);
    auto quantizer = std::make_unique<C_ColorQuantizer>();
    FolderScanWorker(TRUE, settings, *quantizer, *picture, block, block->folder);
    return 0;
}

UINT CatalogUpdateWorker(CatalogWorkerBlock* block) {
    SetCurrentThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);
    auto picture = std::make_unique<C_LayeredImage>();
    CatalogSettings settings;
    C_BrowseDoc* document = block->document;
    document->GetSettings(settings);
    auto quantizer = std::make_unique<C_ColorQuantizer>();
    const char drive = document->GetCatalogDrive();
    for (int i = 0; block->running; ++i) {
        int status = kCatalogStepNothing;
        std::string path;
        FILETIME known{0, 0};
        bool thumbnailReadable = true;
        {
            std::lock_guard lock(document->GetLock());
            if (i >= document->GetRecordCount())
                break;
            CatalogRecord* record = document->GetRecord(i);
            path = record->GetFullPath(drive);
            known = record->m_fileTime;
            if (settings.options.storeThumbnails)
                thumbnailReadable = record->HasValidThumbnail() && record->OpenExistingThumbStream();
        }
        block->index = i;
        std::error_code error;
        FILETIME time{0, 0};
        if (fs::is_regular_file(path, error) && RecordTimeOf(path, time)) {
            if (!(time == known) || !thumbnailReadable)
                status = RefreshRecord(settings, *quantizer, *picture, block, i, path, nullptr, time);
            else
                status = kCatalogStepUnchanged;
        } else if (settings.options.removeMissing) {
            status = kCatalogStepRemove;
        }
        if (status == kCatalogStepRemove)
            --i;  // the next record moves into this index
        Report(block, status);
    }
    Report(block, kCatalogStepFinished);
    return 0;
}

UINT CatalogConvertThreadProc(CatalogConvertBlock* block) {
    SetCurrentThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);
    C_BrowseDoc* document = block->document;
    const char drive = document->GetCatalogDrive();
    std::vector<CatalogConversionItem> items;
    {
        std::lock_guard lock(document->GetLock());
        for (int i = 0; i < document->GetRecordCount(); ++i) {
            const CatalogRecord* record = document->GetRecord(i);
            if (record->m_bSelected)
                items.push_back({record->m_strTitle, record->GetFullPath(drive)});
        }
    }
    // Stop (the document's cancel) and the end of the run seen at a step
    // (stop on errors) both let the files in hand finish.
    const int started = ConvertCatalogList(
        items, block->target, [block] { return block->running && !block->document->IsCancelRequested(); },
        [block](int, const CatalogConversionStep& step) { ReportConvert(block, step.status, step.text); });
    const bool whole = block->running && started == static_cast<int>(items.size());
    ReportConvert(block, whole ? kConvertStepFinished : kConvertStepStopped);
    return 0;
}
