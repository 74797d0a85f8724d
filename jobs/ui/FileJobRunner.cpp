#include "jobs/ui/FileJobList.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QThread>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <limits>
#include <set>
#include <utility>

#include "browser/ui/CatalogDialogs.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"

namespace file_job_runner {

// The output jobs' bodies by kind (6, 7, 8), registered once at start-up and
// read by the workers.
std::array<std::atomic<C_FileJobList::OutputJobBody>, kJobKindBatchPrint + 1> g_outputBodies{};
std::atomic<C_FileJobList::FileReadHook> g_fileReadHook{nullptr};

bool IsOutputKind(int kind) {
    return kind >= kJobKindContactSheets && kind <= kJobKindBatchPrint;
}

// The longest text-list line kept: a path of the record's field with room
// for the "*<page> " prefix and a CR.
constexpr size_t kMaxListLine = sizeof(FileItemRecord::fullPath) + 32;

enum class ListLine { kLine, kTooLong, kEnd };

// The next line of a text list, its LF gone; a line longer than max bytes is
// read to its end without being kept, so a file without line ends costs no
// more memory than one line.
ListLine ReadListLine(std::istream& in, std::string& line, size_t max) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool any = false, tooLong = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < max)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    if (!any)
        return ListLine::kEnd;
    return tooLong ? ListLine::kTooLong : ListLine::kLine;
}

// A text-list line without its line end (LF or CR LF).
void TrimLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
}

// The page number after the "*": a decimal int (out of range clamped to
// int), 0 when none can be read.
int ParsePageNumber(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    return static_cast<int>(
        std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDigitOrSpace(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' ||
           c == '\n';
}

}  // namespace file_job_runner

// ---- Starters ----

bool C_FileJobList::StartAddDroppedFiles(std::vector<std::string> paths) {
    // The job fields belong to a running worker until it ends.
    if (IsRunning())
        return false;
    m_droppedFiles = std::move(paths);
    m_nJobKind = kJobKindDroppedFiles;
    return Start() != 0;
}

bool C_FileJobList::StartAddFolder(const std::string& folder) {
    if (IsRunning())
        return false;
    m_strFolder = folder;
    m_nJobKind = kJobKindFolder;
    return Start() != 0;
}

bool C_FileJobList::StartReadFileList(const std::string& path, BOOL merge) {
    if (IsRunning())
        return false;
    m_strFileListPath = path;
    m_bMerge = merge ? TRUE : FALSE;
    m_nJobKind = kJobKindTextFileList;
    return Start() != 0;
}

bool C_FileJobList::StartCheckFiles(FileNameList* list) {
    if (list == nullptr || IsRunning())
        return false;
    m_checkList.MoveFrom(*list);
    // A referenced record belongs to another job list's row, which may go
    // while this worker runs: the worker reads a copy of its own.
    for (int i = 0; i < m_checkList.GetCount(); ++i) {
        const FileItemRecord* ref = m_checkList.GetRefAt(i);
        if (ref == nullptr || m_checkList.GetInfoAt(i) != nullptr)
            continue;
        m_checkList.SetInfoAt(i, std::make_unique<FileItemRecord>(*ref));
        m_checkList.SetRefAt(i, nullptr);
    }
    if (m_checkList.GetKeepSorted() != m_bKeepSorted)
        SetKeepSorted(m_checkList.GetKeepSorted());
    RemoveAll();
    m_nJobKind = kJobKindCheckFiles;
    return Start() != 0;
}

bool C_FileJobList::StartRefresh() {
    if (IsRunning())
        return false;
    // The worker reads copies; the rows stay the interface thread's.
    m_refreshRows.clear();
    for (int row = 0; row < GetRowCount(); ++row) {
        if (const FileItemRecord* record = GetRecord(row))
            m_refreshRows.push_back({record, record->fullPath, record->pageIndex});
    }
    m_nJobKind = kJobKindRefresh;
    return Start() != 0;
}

int C_FileJobList::Start() {
    // One job at a time: the running one ends with its own UM_JOB_ENDED.
    if (IsRunning())
        return 0;
    m_pProgress = nullptr;
    // The host is the interface thread's: its AutoScan is read here for the worker.
    C_JobHost* host = GetJobHost();
    m_nAutoScan = host ? host->GetAutoScan() : 1;
    SendMessage(m_pParentView, UM_JOB_STARTED, IDC_JOB_LIST, 0);
    const int started = C_WorkerThread::Start();
    if (!started)
        PostMessage(m_pParentView, UM_JOB_ENDED, IDC_JOB_LIST, 0);
    return started;
}

// ---- The worker ----

int C_FileJobList::Run() {
    const int kind = m_nJobKind;
    if (kind == kJobKindContactSheets) {
        char title[256];
        std::snprintf(title, sizeof title, LoadStr(IDS_JOB_BUILDING_SHEET).c_str(), 0, 0);
        SetProgressTitleText(title);
    } else if (const UINT title = FileJobKindTitleId(kind)) {
        SetProgressTitle(title);
    }
    switch (kind) {
        case kJobKindDroppedFiles:
            RunDroppedFiles();
            break;
        case kJobKindFolder:
            RunFolder();
            break;
        case kJobKindTextFileList:
            RunTextFileList();
            break;
        case kJobKindCheckFiles:
            RunCheckFiles();
            break;
        case kJobKindRefresh:
            RunRefresh();
            break;
        default:
            if (file_job_runner::IsOutputKind(kind)) {
                if (OutputJobBody body = GetOutputJobBody(kind))
                    body(*this);
            }
            break;
    }
    // The end: the progress window is forgotten and the change told ahead of
    // UM_JOB_ENDED, the worker's last message (the view then waits for the
    // thread and touches the results).
    PostToList([this] { m_pProgress = nullptr; });
    NotifyListChanged();
    PostMessage(m_pParentView, UM_JOB_ENDED, IDC_JOB_LIST, 0);
    return 0;
}

void C_FileJobList::RunDroppedFiles() {
    PrepareFolderScan();
    for (const std::string& path : m_droppedFiles) {
        if (IsStopRequested())
            break;
        AddPath(path, true);
    }
    SortAndFit();
}

void C_FileJobList::RunFolder() {
    PrepareFolderScan();
    AddPath(m_strFolder, true);
    SortAndFit();
}

void C_FileJobList::RunTextFileList() {
    PrepareFolderScan();
    // A list that is not a regular file (a named pipe would block) is not read.
    std::ifstream in;
    if (file_job_runner::IsRegularFile(m_strFileListPath))
        in.open(m_strFileListPath, std::ios::binary);
    if (in.is_open()) {
        if (!m_bMerge)
            RemoveAll();
        using file_job_runner::ListLine;
        std::string line;
        while (!IsStopRequested()) {
            const ListLine read = file_job_runner::ReadListLine(in, line, file_job_runner::kMaxListLine);
            if (read == ListLine::kEnd)
                break;
            if (read == ListLine::kTooLong)
                continue;  // no row holds its path
            file_job_runner::TrimLineEnd(line);
            if (line.empty())
                continue;
            int page = 0;
            std::string path = line;
            if (line[0] == '*') {
                // "*<page> <path>": the number, then digits and blanks skipped.
                page = file_job_runner::ParsePageNumber(line.c_str() + 1);
                size_t at = 1;
                while (at < line.size() && file_job_runner::IsDigitOrSpace(line[at]))
                    ++at;
                if (at >= line.size())
                    continue;
                path = line.substr(at);
            }
            AddFile(path, page);
        }
    }
    SortAndFit();
}

void C_FileJobList::RunCheckFiles() {
    PrepareFolderScan();
    const int count = m_checkList.GetCount();
    for (int i = 0; i < count && !IsStopRequested(); ++i) {
        const FileItemRecord* record = m_checkList.GetInfoAt(i);
        if (record == nullptr)
            record = m_checkList.GetRefAt(i);
        std::string name;
        m_checkList.GetAt(i, name);
        AddEntry(name, record);
        SetProgress(i + 1, count, 1, 1);
    }
    m_checkList.RemoveAll();
    SortAndFit();
}

void C_FileJobList::RunRefresh() {
    const int count = static_cast<int>(m_refreshRows.size());
    // One row is not refreshed.
    if (count < 2)
        return;
    std::vector<const FileItemRecord*> checked, invalid;
    for (int i = 0; i < count && !IsStopRequested(); ++i) {
        const RefreshRow& row = m_refreshRows[static_cast<size_t>(i)];
        SetProgressFileText(row.path);
        SetProgress(i + 1, count, 1, 1);
        // A row that no longer names a regular file is invalid, and not opened.
        bool valid = false;
        if (file_job_runner::IsRegularFile(row.path)) {
            CallFileReadHook(row.path);
            valid = m_pScratch->ReadFileInfo(row.path) == FMT_OK;
        }
        if (valid) {
            BYTE block[44] = {};
            if (m_pScratch->GetDocumentInfo(block))
                valid = row.pageIndex >= 0 && row.pageIndex <= block[5];
            else
                valid = row.pageIndex == 0;
        }
        checked.push_back(row.record);
        if (!valid)
            invalid.push_back(row.record);
    }
    m_refreshRows.clear();
    PostToList([this, checked = std::move(checked), invalid = std::move(invalid)] {
        ApplyRefresh(checked, invalid);
    });
}

void C_FileJobList::ApplyRefresh(const std::vector<const FileItemRecord*>& checked,
                                 const std::vector<const FileItemRecord*>& invalid) {
    const std::set<const FileItemRecord*> checkedRows(checked.begin(), checked.end());
    const std::set<const FileItemRecord*> invalidRows(invalid.begin(), invalid.end());
    // Checked rows lose focus and selection; rows a stop left unchecked keep theirs.
    QItemSelection deselect;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (checkedRows.count(GetRecord(row)))
            deselect.select(m_pModel->index(row, 0), m_pModel->index(row, 1));
    }
    selectionModel()->select(deselect, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    const int focused = GetFocusedRow();
    if (focused >= 0 && checkedRows.count(GetRecord(focused)))
        selectionModel()->clearCurrentIndex();
    // Only the rows found invalid go.
    bool removed = false;
    for (int row = GetRowCount() - 1; row >= 0; --row) {
        if (invalidRows.count(GetRecord(row))) {
            m_pModel->RemoveRow(row);
            removed = true;
        }
    }
    if (removed) {
        NotifyListChanged();
        resizeColumnToContents(0);
    }
    const int stillFocused = GetFocusedRow();
    if (stillFocused >= 0)
        SelectOnly(stillFocused);
}

// ---- Between the threads ----

void C_FileJobList::PostToList(std::function<void()> action) {
    PendingItem item;
    item.action = std::move(action);
    Queue(std::move(item));
}

void C_FileJobList::Queue(PendingItem item) {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        first = m_pending.empty();
        m_pending.push_back(std::move(item));
    }
    // One drain per batch; the queue keeps the order of rows and actions,
    // and a drain posted before a message to the view runs before it.
    if (first)
        QMetaObject::invokeMethod(
            this, [this] { DrainPending(); }, Qt::QueuedConnection);
}

void C_FileJobList::DrainPending() {
    std::vector<PendingItem> items;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        items.swap(m_pending);
    }
    std::vector<std::unique_ptr<FileItemRecord>> rows;
    for (PendingItem& item : items) {
        if (item.row) {
            rows.push_back(std::move(item.row));
            continue;
        }
        m_pModel->AppendRows(rows);
        if (item.action)
            item.action();
    }
    m_pModel->AppendRows(rows);
}

int C_FileJobList::AskScanSubFolders() {
    {
        std::lock_guard<std::mutex> lock(m_askMutex);
        m_bAskAnswered = false;
        m_nAskAnswer = IDCANCEL;
    }
    // Asked from the application object, not the list: the list may go
    // while the question is open.
    QPointer<C_FileJobList> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
            if (!self)
                return;
            if (self->IsStopRequested()) {
                self->AnswerScanQuestion(IDCANCEL);
                return;
            }
            C_ScanSubFoldersDlg question;  // no owner window
            self->m_pScanQuestion = &question;
            const int answer = question.DoModal();
            if (!self)
                return;
            self->m_pScanQuestion = nullptr;
            self->AnswerScanQuestion(answer);
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(m_askMutex);
    while (!m_bAskAnswered && !IsStopRequested())
        m_askDone.wait_for(lock, std::chrono::milliseconds(20));
    return m_bAskAnswered ? m_nAskAnswer : IDCANCEL;
}

void C_FileJobList::AnswerScanQuestion(int answer) {
    {
        std::lock_guard<std::mutex> lock(m_askMutex);
        m_nAskAnswer = answer;
        m_bAskAnswered = true;
    }
    m_askDone.notify_all();
}

// ---- Progress ----

void C_FileJobList::SetProgressWindow(C_MultiOpenProgressWnd* window) {
    m_pProgress = window;
}

void C_FileJobList::SetProgressTitle(UINT stringId) {
    SetProgressTitleText(LoadStr(stringId));
}

void C_FileJobList::SetProgressTitleText(const std::string& text) {
    if (OnWorkerThread()) {
        PostToList([this, text] { SetProgressTitleText(text); });
        return;
    }
    if (m_pProgress)
        m_pProgress->SetTitle(text);
}

void C_FileJobList::SetProgressFileText(const std::string& path) {
    if (OnWorkerThread()) {
        PostToList([this, path] { SetProgressFileText(path); });
        return;
    }
    if (m_pProgress)
        m_pProgress->SetFileText(path);
}

void C_FileJobList::SetProgress(int item, int items, int step, int steps) {
    if (OnWorkerThread()) {
        PostToList([this, item, items, step, steps] { SetProgress(item, items, step, steps); });
        return;
    }
    if (m_pProgress)
        m_pProgress->SetProgress(item, items, step, steps);
}

// ---- Output jobs ----

void C_FileJobList::SetOutputJobBody(int kind, OutputJobBody body) {
    if (file_job_runner::IsOutputKind(kind))
        file_job_runner::g_outputBodies[static_cast<size_t>(kind)].store(body);
}

void C_FileJobList::SetFileReadHook(FileReadHook hook) {
    file_job_runner::g_fileReadHook.store(hook);
}

void C_FileJobList::CallFileReadHook(const std::string& path) {
    if (FileReadHook hook = file_job_runner::g_fileReadHook.load())
        hook(*this, path);
}

C_FileJobList::OutputJobBody C_FileJobList::GetOutputJobBody(int kind) {
    if (!file_job_runner::IsOutputKind(kind))
        return nullptr;
    return file_job_runner::g_outputBodies[static_cast<size_t>(kind)].load();
}
