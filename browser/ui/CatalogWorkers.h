#pragma once
// The catalog's worker threads: Scan Folder and Update (which add, refresh
// and remove records) and Convert Files (which saves the selected records'
// images in another format). One worker per catalog at a time, while the
// document is busy. A worker reports each step by sending UM_CATALOG_STEP or
// UM_CATALOG_CONVERT_STEP (platform/ui/FrameMessages.h, wParam its block) to
// the notify window and waits while the user-interface thread applies it
// (C_BrowseDoc::OnCatalogStep, C_BrowseDoc::OnConversionStep); the
// user-interface thread stops a worker by clearing running, which the worker
// checks before each file or record. A worker takes the document lock around
// each touch of the records and never holds it while it reports.
// Workers ask for time-critical priority (platform/Threads.h); without the
// right to raise it they run at the main thread's.

#include <atomic>
#include <string>

#include "common/OptionGroups.h"  // CatalogConversionOptions
#include "platform/Win32Types.h"

class QWidget;
class C_BrowseDoc;
class C_CatalogConversionLog;
class C_ColorQuantizer;
class C_LayeredImage;
class CatalogRecord;
class CompoundStorage;
struct CatalogSettings;

// Scan and update step statuses
enum CatalogStepStatus : int {
    kCatalogStepFinished = 0,   // the worker's last report
    kCatalogStepAdded = 1,      // record: new, filled, to be appended
    kCatalogStepNoRecord = 2,   // no record, or its thumbnail not stored: out of memory, stop
    kCatalogStepNothing = 3,    // nothing done for this file or record
    kCatalogStepRefreshed = 4,  // record: fields and thumbnail refreshed
    kCatalogStepRemove = 5,     // index: the record is to be removed
    kCatalogStepUnchanged = 6,  // same file time
};

// Conversion step statuses
enum CatalogConvertStatus : int {
    kConvertStepFinished = 0,   // logs "No errors", then "Conversion completed"
    kConvertStepConverted = 1,  // logs "No errors"
    kConvertStepFailed = 2,     // text: the reason; stops with stop-on-errors
    kConvertStepProgress = 3,   // text: the line
    kConvertStepNoFormat = 4,   // the target format could not be prepared; stops with stop-on-errors
    kConvertStepStopped = 5,    // the last report of a stopped run; logs the cancel when there was one
};

// Parameters and step report of a scan or update worker; a member of the document.
struct CatalogWorkerBlock {
    std::atomic<BOOL> running{FALSE};  // cleared by the user-interface thread to stop the worker
    int status = 0;                    // the step reported
    C_BrowseDoc* document = nullptr;
    QWidget* notifyWindow = nullptr;  // the main frame
    CatalogRecord* record = nullptr;  // the record of status 1 or 4
    int thumbWidth = 0;               // both the settings' thumbnail size
    int thumbHeight = 0;
    CompoundStorage* storage = nullptr;  // the document's
    std::string folder;                  // where a scan starts (a full path)
    int index = 0;                       // the record of status 5 (and the one looked at)
};

// Parameters and step report of the conversion worker; a member of the document.
struct CatalogConvertBlock {
    std::atomic<BOOL> running{FALSE};
    int status = 0;
    C_BrowseDoc* document = nullptr;
    QWidget* notifyWindow = nullptr;
    std::string text;                       // the log line of status 2 or 3, "\r\r\n" included
    CatalogConversionOptions target;        // format type 1..9, overwrite, stop on errors, destination folder
    C_CatalogConversionLog* log = nullptr;  // observed: the Format Conversion dialog
};

// Thread procedures; each returns its exit code 0.
// Scan Folder, or one folder of an Update chain: FolderScanWorker from the
// block's folder, then status 0.
UINT CatalogScanThreadProc(CatalogWorkerBlock* block);
// Update: every record refreshed or removed by its file, then status 0.
UINT CatalogUpdateWorker(CatalogWorkerBlock* block);
// Convert Files: each selected record's image opened and saved in the target
// format, several at once (ConvertCatalogList, CatalogConversion.h), the
// steps reported in list order; then status 0, or 5 when the run was
// stopped (running cleared, or the document's cancel) and the files in hand
// have finished.
UINT CatalogConvertThreadProc(CatalogConvertBlock* block);
// One folder's files (and, with the sub-folder setting, its sub-folders);
// at the top level it reports status 0 when done or when the folder cannot
// be listed.
void FolderScanWorker(BOOL top, const CatalogSettings& settings, C_ColorQuantizer& quantizer,
                      C_LayeredImage& picture, CatalogWorkerBlock* block, const std::string& folder);
