/*
 * Runs the catalog's scan, update and conversion on one worker thread at a time and handles the
 * steps that thread reports. A Start method claims the busy state, fills a block that the document
 * owns and launches the thread; OnCatalogStep and OnConversionStep then act on block->status and
 * clear block->running to ask for a stop. After the last step a queued call joins the thread, then
 * scans the next folder or drops the busy state, which saves the catalog. The blocks and m_worker
 * are reused, so a run must have reported its last step before the next one starts.
 */
#include <QMetaObject>
#include <ctime>
#include <mutex>
#include <system_error>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "common/ui/WaitCursor.h"
#include "formats/FormatResults.h"
#include "platform/Threads.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_doc_workers {

constexpr const char* kDocLogLineEnd = "\r\r\n";

void ShowOutOfMemory() {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONWARNING);
}

std::string LogText(UINT id) {
    return LoadStr(id) + kDocLogLineEnd;
}

// "Conversion started" with the local time, as the log's first line.
std::string StartedLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[128] = {};
    std::strftime(when, sizeof when, "%A, %B %d, %Y, %H:%M:%S", &local);
    return LoadStrFilled(IDS_CONVERSION_STARTED, {when}) + kDocLogLineEnd;
}

}  // namespace catalog_doc_workers

using namespace catalog_doc_workers;

// A template so that the block's type must match the thread procedure's parameter. FALSE means no
// thread was started, and the caller has to undo its running flag and any busy state it claimed.
template <class Block>
BOOL C_BrowseDoc::StartWorker(UINT (*proc)(Block*), Block* block) {
    // The previous worker has made its last report; only its exit is left.
    if (m_worker.joinable())
        m_worker.join();
    try {
        // Assigning to a std::thread that is still joinable would end the program, hence the join
        // above.
        m_worker = std::thread([proc, block] { proc(block); });
    } catch (const std::system_error&) {
        return FALSE;
    }
    return TRUE;
}

// Tests and sets the flag under one lock, so of two callers asking for TRUE just one succeeds.
// Asking for the state already held returns FALSE and saves nothing; going from busy to idle saves
// the catalog.
BOOL C_BrowseDoc::SetBusy(BOOL busy) {
    C_WaitCursor wait;
    std::lock_guard lock(m_lock);
    // The negations compare truth values: a stored 1 and a passed 2 both become false, so they
    // count as the same state.
    if (!m_bBusy == !busy)
        return FALSE;
    m_bBusy = busy ? TRUE : FALSE;
    if (!m_bBusy)
        SaveCatalog();
    return TRUE;
}

// A standalone scan claims and releases the busy state itself. With standalone FALSE the scan is a
// link in the chain begun by StartUpdate, which already holds that state, so a failure here leaves
// its release to the caller.
BOOL C_BrowseDoc::StartScan(const std::string& folder, BOOL standalone) {
    if (standalone && !SetBusy(TRUE))
        return FALSE;
    {
        C_WaitCursor wait;
        m_bCancel = FALSE;
        m_bStandaloneScan = standalone;
        m_workerBlock.document = this;
        // With catalog drive 'D', "/photos" becomes "D:/photos", while "D:/photos" has its ':' at
        // index 1 and stays as it is.
        m_workerBlock.folder = folder;
        // Folders may be kept without the catalog's drive.
        if (const char drive = GetCatalogDrive(); drive && (folder.size() < 2 || folder[1] != ':'))
            m_workerBlock.folder = std::string(1, drive) + ":" + folder;
        m_workerBlock.notifyWindow = AfxGetMainWnd();
        GetThumbnailSize(m_workerBlock.thumbWidth, m_workerBlock.thumbHeight);
        m_workerBlock.storage = &m_storage;
        m_workerBlock.record = nullptr;
        // Written before the thread is created, so the worker sees the whole block filled in.
        m_workerBlock.running = TRUE;
    }
    if (StartWorker(&CatalogScanThreadProc, &m_workerBlock))
        return TRUE;
    m_workerBlock.running = FALSE;
    if (standalone)
        SetBusy(FALSE);
    return FALSE;
}

BOOL C_BrowseDoc::StartUpdate() {
    if (!SetBusy(TRUE))
        return FALSE;
    {
        C_WaitCursor wait;
        // Scanning begins at folder 0 after the update worker has finished; OnCatalogStep advances
        // this index.
        m_nNextFolder = 0;
        m_bCancel = FALSE;
        m_bStandaloneScan = FALSE;
        m_workerBlock.document = this;
        m_workerBlock.folder.clear();
        m_workerBlock.notifyWindow = AfxGetMainWnd();
        GetThumbnailSize(m_workerBlock.thumbWidth, m_workerBlock.thumbHeight);
        m_workerBlock.storage = &m_storage;
        m_workerBlock.record = nullptr;
        m_workerBlock.running = TRUE;
    }
    if (StartWorker(&CatalogUpdateWorker, &m_workerBlock))
        return TRUE;
    m_workerBlock.running = FALSE;
    SetBusy(FALSE);
    return FALSE;
}

BOOL C_BrowseDoc::StartConversion(C_CatalogConversionLog* log, const CatalogConversionOptions& target) {
    // Claimed before the block or the log is touched, since a running conversion may still be
    // using them.
    if (!SetBusy(TRUE))
        return FALSE;
    m_bCancel = FALSE;
    if (log)
        log->AppendLog(StartedLine());
    m_convertBlock.log = log;
    m_convertBlock.document = this;
    m_convertBlock.notifyWindow = AfxGetMainWnd();
    m_convertBlock.target = target;
    m_convertBlock.text.clear();
    m_convertBlock.running = TRUE;
    if (StartWorker(&CatalogConvertThreadProc, &m_convertBlock))
        return TRUE;
    m_convertBlock.running = FALSE;
    SetBusy(FALSE);
    return FALSE;
}

void C_BrowseDoc::OnCatalogStep(CatalogWorkerBlock* block) {
    switch (block->status) {
        case kCatalogStepFinished:
            block->running = FALSE;
            break;
        case kCatalogStepAdded: {
            BOOL appended = FALSE;
            int index = 0;
            {
                // Append and count share one lock, so the index is the new record's: with 5
                // records before, the count becomes 6 and the index 5. The views are told after
                // the lock is released.
                std::lock_guard lock(m_lock);
                appended = AppendRecord(block->record);
                index = GetRecordCount() - 1;
            }
            if (appended) {
                CatalogRecordHint hint(index);
                UpdateAllViews(nullptr, kCatalogHintRecordAdded, &hint);
            } else {
                ShowOutOfMemory();
                block->running = FALSE;
            }
            break;
        }
        case kCatalogStepNoRecord:
            ShowOutOfMemory();
            block->running = FALSE;
            break;
        case kCatalogStepRefreshed:
            UpdateAllViews(nullptr, 0);
            break;
        case kCatalogStepRemove:
            RemoveRecord(block->index);
            UpdateAllViews(nullptr, 0);
            break;
        default:  // nothing done, or unchanged
            break;
    }
    // A cancel merely lowers the flag; the chain is settled later, when the finished step arrives.
    if (block->running && m_bCancel)
        block->running = FALSE;
    if (block->status != kCatalogStepFinished)
        return;
    // The worker is still waiting for this call to return: the chain goes on,
    // or the busy state ends, once it has been let go and has ended.
    QMetaObject::invokeMethod(
        block->notifyWindow,
        [this] {
            if (m_worker.joinable())
                m_worker.join();
            // With two folders the index goes 0, 1, 2: the first two passes start scans, and the
            // third finds 2 < 2 false and ends the busy state. A standalone or cancelled run goes
            // straight there.
            if (!m_bStandaloneScan && !m_bCancel && m_nNextFolder < static_cast<int>(m_folders.size())) {
                const std::string folder = m_folders[m_nNextFolder++];
                if (!StartScan(folder, FALSE)) {
                    ShowOutOfMemory();
                    SetBusy(FALSE);
                }
                return;
            }
            SetBusy(FALSE);
        },
        Qt::QueuedConnection);
}

void C_BrowseDoc::OnConversionStep(CatalogConvertBlock* block) {
    C_CatalogConversionLog* log = block->log;
    // The log is optional, so a conversion without one runs through the same steps silently.
    auto append = [log](const std::string& text) {
        if (log)
            log->AppendLog(text);
    };
    const BOOL stopOnErrors = block->target.values.stopOnErrors;
    bool ended = false;
    switch (block->status) {
        case kConvertStepFinished:
            block->running = FALSE;
            ended = true;
            append(LogText(FMT_OK));
            append(LogText(IDS_CONVERSION_COMPLETED));
            break;
        case kConvertStepConverted:
            append(LogText(FMT_OK));
            break;
        case kConvertStepFailed:
            append(block->text);
            // Without stopOnErrors the failure is just logged and the worker goes on.
            if (stopOnErrors)
                block->running = FALSE;
            break;
        case kConvertStepProgress:
            append(block->text);
            break;
        case kConvertStepNoFormat:
            append(LogText(IDS_OUT_OF_MEMORY));
            if (stopOnErrors)
                block->running = FALSE;
            break;
        case kConvertStepStopped:
            block->running = FALSE;
            ended = true;
            // A stop can also follow an error, so the cancel line depends on the user's flag.
            if (m_bCancel)
                append(LogText(IDS_CANCELLED_BY_USER));
            break;
        default:
            break;
    }
    // No further file starts; the worker still reports the files in hand
    // and then its last step.
    if (block->running && m_bCancel)
        block->running = FALSE;
    if (!ended)
        return;
    // The log hears of the end while the document is still busy; a conversion started from that
    // call would be refused by SetBusy.
    if (log)
        log->OnConversionDone();
    // As with the scans: the busy state ends once the worker has ended.
    QMetaObject::invokeMethod(
        block->notifyWindow,
        [this] {
            // Joining directly in the step would deadlock, as the worker is waiting for that step
            // to return.
            if (m_worker.joinable())
                m_worker.join();
            SetBusy(FALSE);
        },
        Qt::QueuedConnection);
}
