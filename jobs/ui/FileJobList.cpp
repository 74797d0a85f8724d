/*
 * Shows image files and the print areas inside them as rows, and fills, sorts, reorders and
 * removes those rows for a job. Paths are expanded into rows by AddPath for folders and
 * AddRegularFile for files, and both end in AddRow. The model owns the records; the widget hands
 * out plain pointers that are good while their row keeps its record. Scans may run on a worker
 * thread, which must not touch the model: rows are queued and other changes are posted to the
 * list's own thread. Changes are reported to the parent view by a posted message.
 */
#include "jobs/ui/FileJobList.h"

#include <sys/stat.h>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <utility>

#include "browser/exif/ExifInfo.h"
#include "browser/ui/FullPreviewWnd.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "jobs/ui/ChangeFileOrderDlg.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "platform/LocaleCompare.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ListCommandIds.h"
#include "resources/ids/SharedIds.h"

namespace file_job_list {

// A label keeps at most this many bytes.
constexpr size_t kLabelBytes = sizeof(FileItemRecord::label) - 1;

// Whether a path with its NUL fits a stored name of the job files (and so
// the record's field too).
bool FitsStoredName(const std::string& path) {
    // A path short enough for a job file then also fits the record, so one length check serves
    // both.
    static_assert(FileNameList::kMaxStoredNameLength <= sizeof(FileItemRecord::fullPath));
    // The 1 is for the closing NUL.
    return path.size() + 1 <= FileNameList::kMaxStoredNameLength;
}

// Whether the path names a regular file: only those are read, since a named
// pipe or a device would block the worker in its open.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file passes, while a path that cannot be examined
    // does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The longest head of the UTF-8 text of at most max bytes that ends on a
// character boundary.
std::string CutOnCharacter(const std::string& text, size_t max) {
    if (text.size() <= max)
        return text;
    size_t cut = max;
    // text[cut] is the first byte to be dropped; while it continues a character, the cut moves
    // back. For the bytes 61 C3 A9 and max 2, A9 is a continuation byte, so the cut goes to 1 and
    // the result is "a" without half a letter.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

QWidget* PromptOwner(QWidget* fallback) {
    C_JobHost* host = GetJobHost();
    QWidget* owner = host ? host->GetMainWindow() : nullptr;
    // The fallback serves when there is no host or it has no main window yet.
    return owner ? owner : fallback;
}

}  // namespace file_job_list

// ---- C_FileJobModel ----

C_FileJobModel::C_FileJobModel(QObject* parent) : QAbstractTableModel(parent) {}

C_FileJobModel::~C_FileJobModel() = default;

int C_FileJobModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int C_FileJobModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant C_FileJobModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const FileItemRecord* record = GetRecord(index.row());
    // A row is without a record after TakeRecord and still has to be shown, as empty text.
    if (record == nullptr)
        return QString();
    return QString::fromUtf8(index.column() == 1 ? record->label : record->name);
}

// Takes over the record and returns its row. The push must stand between the begin and end calls,
// which keep attached views in step.
int C_FileJobModel::AppendRow(std::unique_ptr<FileItemRecord> record) {
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(std::move(record));
    endInsertRows();
    return row;
}

void C_FileJobModel::AppendRows(std::vector<std::unique_ptr<FileItemRecord>>& records) {
    if (records.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // The last row is inclusive: with 5 rows present and 3 to add, the range is 5 to 7. One notice
    // covers the whole batch, which costs the view less than one for each row.
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    for (auto& record : records)
        m_rows.push_back(std::move(record));
    endInsertRows();
    // The moved-from pointers are dropped, so the caller gets its vector back empty.
    records.clear();
}

// The model stays the owner. The pointer is null for a row out of range or one whose record was
// taken.
FileItemRecord* C_FileJobModel::GetRecord(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(row)].get();
}

// Moves the record out but leaves its row in place, so row numbers stay valid while a caller takes
// several. The empty rows are to be removed afterwards.
std::unique_ptr<FileItemRecord> C_FileJobModel::TakeRecord(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    std::unique_ptr<FileItemRecord> record = std::move(m_rows[static_cast<size_t>(row)]);
    emit dataChanged(index(row, 0), index(row, 1));
    return record;
}

void C_FileJobModel::RemoveRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void C_FileJobModel::RemoveAll() {
    // A reset makes attached views drop their selection and current row.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void C_FileJobModel::Sort() {
    const size_t count = m_rows.size();
    std::vector<size_t> order(count);
    // Row numbers are sorted instead of the records: order[i] is the old row that goes to place i.
    // Nothing moves until it is known that the order changes.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const FileItemRecord* ra = m_rows[a].get();
        const FileItemRecord* rb = m_rows[b].get();
        // Rows without record (only while the order is changed) go last.
        if (!ra || !rb)
            return ra != nullptr && rb == nullptr;
        return CompareFileItems(*ra, *rb) < 0;
    });
    // Numbers still ascending mean each row is in its place already, so the views are not
    // disturbed.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    // Must come before the records move, because views save their positions in answer to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(count);
    std::vector<std::unique_ptr<FileItemRecord>> sorted(count);
    for (size_t i = 0; i < count; ++i) {
        // The inverse of order, from old row to new: order {2, 0, 1} gives {1, 2, 0}, so the
        // former row 0 is now row 1.
        newRowOf[order[i]] = static_cast<int>(i);
        sorted[i] = std::move(m_rows[order[i]]);
    }
    m_rows.swap(sorted);
    // Selection and focus follow their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CompareFileItems(const FileItemRecord& a, const FileItemRecord& b) {
    // Rows of one file share the path, so their labels decide. Rows equal in both keep their
    // order, since the model's sort is stable.
    const int byPath = CompareLocale(a.fullPath, b.fullPath);
    if (byPath != 0)
        return byPath;
    return CompareLocale(a.label, b.label);
}

BOOL IsScreenPointInClient(const QWidget* window, const QPoint& screenPoint) {
    if (window == nullptr)
        return FALSE;
    // A scrolling control's client area is its viewport.
    if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(window))
        window = scroll->viewport();
    return window->rect().contains(window->mapFromGlobal(screenPoint)) ? TRUE : FALSE;
}

// ---- C_FileJobList: construction ----

C_FileJobList::C_FileJobList(QWidget* parentView, QWidget* parent)
    : QTreeView(parent),
      m_pParentView(parentView),
      m_pModel(new C_FileJobModel(this)),
      m_pScratch(std::make_unique<C_LayeredImage>()),
      m_pExif(std::make_unique<C_ExifInfo>()) {
    SetDlgCtrlID(this, IDC_JOB_LIST);
    setModel(m_pModel);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    InstallPreviewHandlers();
    LoadNavigationPictures();
}

C_FileJobList::~C_FileJobList() {
    DestroyFullPreview();
    DestroyScreenSaver();
    // The host may still hold the pointer to this EXIF object, which dies with the list.
    if (C_JobHost* host = GetJobHost())
        host->ForgetExifInfo(m_pExif.get());
    // The worker may be waiting for the Scan Sub-Folders? answer: the stop
    // wakes it, and a question still open is closed unanswered.
    RequestStop();
    if (m_pScanQuestion)
        m_pScanQuestion->reject();
    { std::lock_guard<std::mutex> lock(m_askMutex); }
    // The lock taken and released just before closes a gap: a worker that had tested the stop but
    // not yet begun to wait would otherwise miss this wake-up.
    m_askDone.notify_all();
    // The worker uses the list's members, so it has to be finished before they are destroyed.
    WaitForEnd();
}

// Compares with the thread this widget belongs to. The methods that change rows use it to choose
// between acting now and posting.
bool C_FileJobList::OnWorkerThread() const {
    return QThread::currentThread() != thread();
}

// ---- Rows ----

int C_FileJobList::GetRowCount() const {
    return m_pModel->rowCount();
}

FileItemRecord* C_FileJobList::GetRecord(int row) const {
    return m_pModel->GetRecord(row);
}

// A missing row or record gives an empty path, not an error.
void C_FileJobList::GetPathAt(int row, std::string& path) const {
    const FileItemRecord* record = GetRecord(row);
    path = record ? record->fullPath : "";
}

int C_FileJobList::GetFocusedRow() const {
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    // -1 stands for no focused row; the focus can be on a row that is not selected.
    return current.isValid() ? current.row() : -1;
}

bool C_FileJobList::GetFocusedPath(std::string& path, int* row) const {
    const int focused = GetFocusedRow();
    if (focused < 0)
        return false;
    // True means that a row has the focus; its path may still be empty if the row has no record.
    GetPathAt(focused, path);
    if (row)
        *row = focused;
    return true;
}

void C_FileJobList::SelectOnly(int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    // Changes the selection but leaves the focus where it was.
    selectionModel()->select(m_pModel->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void C_FileJobList::DeselectAll() {
    selectionModel()->clearSelection();
}

void C_FileJobList::SetFocusedRow(int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    // NoUpdate moves the focus without touching the selection.
    selectionModel()->setCurrentIndex(m_pModel->index(row, 0), QItemSelectionModel::NoUpdate);
}

bool C_FileJobList::IsRowSelected(int row) const {
    if (row < 0 || row >= GetRowCount())
        return false;
    return selectionModel()->isRowSelected(row, {});
}

int C_FileJobList::GetSelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

void C_FileJobList::GetOutputName(int row, std::string& name) const {
    const FileItemRecord* record = GetRecord(row);
    if (record == nullptr) {
        name.clear();
        return;
    }
    name = record->fullPath;
    // Page 0 keeps the file's own path.
    if (record->pageIndex == 0)
        return;
    // Folder, base name, "_", label, then the name's extension.
    std::string folder = record->fullPath;
    // The name is joined below without a separator, so the folder has to keep its closing one.
    StripFileName(folder);
    const std::string fileName = record->name;
    // The last dot counts: "a.b.jpg" on a later page with the label "Top" becomes "a.b_Top.jpg". A
    // name without a dot gets the suffix and no extension.
    const size_t dot = fileName.rfind('.');
    const std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
    name = folder + base + "_" + record->label + extension;
}

int C_FileJobList::OpenRowImage(int row, C_LayeredImage* image) {
    const FileItemRecord* record = GetRecord(row);
    if (record == nullptr || image == nullptr)
        return FMT_OPEN_ERROR;
    // The page goes along with the path, so a row for an area opens that area and not just the
    // file.
    return image->OpenStoredImagePlain(record->fullPath, record->pageIndex);
}

void C_FileJobList::GetPositionText(QWidget* window) const {
    if (window == nullptr)
        return;
    const int count = GetRowCount();
    std::string text;
    // With 12 rows and the focus on row 2 the text is "3/12"; without a focus it is "12", and an
    // empty list gives an empty text.
    if (count > 0) {
        const int focused = GetFocusedRow();
        if (focused >= 0)
            text = std::to_string(focused + 1) + "/";
        text += std::to_string(count);
    }
    SetWindowText(window, text);
}

void C_FileJobList::InitColumns() {
    // Room for the scroll bar is left even if none is shown, and a very narrow view gives 0
    // instead of a negative width.
    const int width = std::max(0, viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    setColumnWidth(0, width);
    setColumnWidth(1, width);
    if (m_bKeepSorted)
        Sort();
}

// ---- Adding rows ----

bool C_FileJobList::AddRow(const std::string& label, int pageIndex, const std::string& path) {
    // A path the record or a job file cannot hold whole would name another file.
    if (!file_job_list::FitsStoredName(path))
        return false;
    auto record = std::make_unique<FileItemRecord>();
    record->FillFromName(path);
    // The limit leaves room for the NUL written below, so a long label is shortened where an
    // overlong path is refused.
    const std::string cut = file_job_list::CutOnCharacter(label, file_job_list::kLabelBytes);
    std::memcpy(record->label, cut.data(), cut.size());
    record->label[cut.size()] = '\0';
    record->pageIndex = pageIndex;
    record->mark = 0;
    // On the worker the row is only queued. True then means accepted: the row count does not
    // include it yet.
    if (OnWorkerThread()) {
        PendingItem item;
        item.row = std::move(record);
        Queue(std::move(item));
    } else {
        m_pModel->AppendRow(std::move(record));
    }
    return true;
}

bool C_FileJobList::AddRowIfRequested(const std::string& label, int pageIndex, const std::string& path,
                                      int requestedPage) {
    // -1 asks for all pages; another value lets just that page through.
    if (requestedPage != -1 && requestedPage != pageIndex)
        return false;
    return AddRow(label, pageIndex, path);
}

bool C_FileJobList::AddFile(const std::string& path, int requestedPage) {
    // AddPath has already examined its path and calls AddRegularFile directly.
    if (!file_job_list::IsRegularFile(path))
        return false;
    return AddRegularFile(path, requestedPage);
}

bool C_FileJobList::AddRegularFile(const std::string& path, int requestedPage) {
    CallFileReadHook(path);
    // The scratch image holds the information of one file at a time, and what follows reads it
    // from there. A file that cannot be read adds no row.
    if (m_pScratch->ReadFileInfo(path) != FMT_OK)
        return false;
    const std::string allImage = LoadStr(IDS_ALL_IMAGE);
    BYTE block[44] = {};
    // A file without document information is one plain image: a single row for page 0.
    if (!m_pScratch->GetDocumentInfo(block))
        return AddRowIfRequested(allImage, 0, path, requestedPage);

    const int mode = block[4];
    int selected = -1;
    C_PtrArray<C_PrintArea>& areas = m_pScratch->GetPrintAreaList(&selected);
    // Byte 5 is the highest stored page: the area count in mode 1 (page 0 the
    // whole image), one less in mode 3 (page 0 the first area). A block
    // naming more areas than the file's list holds adds the areas there are.
    const int stored = mode == 3 ? block[5] + 1 : block[5];
    const int count = std::min<int>(stored, areas.GetCount());
    const bool hasSelected = selected >= 0 && selected < areas.GetCount();
    // Does not check its index: the clamped count and hasSelected keep it within the list.
    auto areaName = [&](int index) { return areas.GetAt(index)->name; };
    bool added = false;
    auto add = [&](const std::string& label, int page) {
        // The call stands left of the ||, so it runs even when an earlier row was added; the other
        // way round the later rows would be skipped.
        added = AddRowIfRequested(label, page, path, requestedPage) || added;
    };
    // The page numbers given here are stored in the rows and later used to open them, so they must
    // match the numbering of the mode: areas start at 1 where page 0 is the whole image.
    switch (mode) {
        case 0:
            add(allImage, 0);
            break;
        case 1:
            add(allImage, 0);
            for (int k = 1; k <= count; ++k)
                add(areaName(k - 1), k);
            break;
        case 2:
            add(allImage, 0);
            if (hasSelected)
                add(areaName(selected), 1);
            break;
        case 3:
            for (int k = 1; k <= count; ++k)
                add(areaName(k - 1), k - 1);
            break;
        // Just one row, page 0, labelled with the selected area if there is a valid one.
        case 4:
            if (hasSelected)
                add(areaName(selected), 0);
            else
                add(allImage, 0);
            break;
        // An unknown mode adds nothing, and the caller gets false.
        default:
            break;
    }
    return added;
}

bool C_FileJobList::AddPath(const std::string& path, bool scanThisFolder) {
    SetProgressFileText(path);
    // Stopped, missing and skipped paths return true like added ones, so the result does not tell
    // whether rows were added.
    if (IsStopRequested())
        return true;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return true;
    if (!S_ISDIR(info.st_mode)) {
        // Named pipes, devices and sockets are passed over.
        if (S_ISREG(info.st_mode))
            AddRegularFile(path, -1);
        return true;
    }
    // Applies to sub-folders, as a folder named by the caller comes with scanThisFolder set. The
    // question is put at most once in a scan: settled is noted before asking, so after a refusal
    // later sub-folders are passed over silently.
    if (!scanThisFolder && !m_bAlwaysScan) {
        if (m_bScanSettled)
            return true;
        m_bScanSettled = true;
        if (AskScanSubFolders() != IDOK)
            return true;
        m_bAlwaysScan = true;
    }
    // A link back to a folder being scanned would never end.
    const std::pair<std::uint64_t, std::uint64_t> identity{static_cast<std::uint64_t>(info.st_dev),
                                                           static_cast<std::uint64_t>(info.st_ino)};
    // Device and inode identify a folder whatever path led to it, so a link is recognised under
    // another name.
    if (!m_scannedFolders.insert(identity).second)
        return true;

    std::string folder = path;
    // "/a/b//" becomes "/a/b". The root becomes empty, which still works: it is listed as "/", and
    // its entries become "" + "/" + name.
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    namespace fs = std::filesystem;
    const fs::path base = folder.empty() ? fs::path("/") : fs::path(folder);
    // Sub-folders first, then the files, each pass in the file system's order.
    for (int pass = 0; pass < 2 && !IsStopRequested(); ++pass) {
        // With an error code the iterator does not throw; a folder that cannot be read just ends
        // the pass.
        std::error_code error;
        for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
            if (IsStopRequested())
                break;
            std::error_code typeError;
            // Links are followed. An entry whose type cannot be read counts as no folder and is
            // left to the second pass, where AddPath examines it again.
            const bool isFolder = it->is_directory(typeError);
            if (isFolder != (pass == 0))
                continue;
            AddPath(folder + "/" + it->path().filename().string(), false);
        }
    }
    // The set holds the folders now being descended through, not those finished, so a folder
    // reached again by a separate branch is scanned again.
    m_scannedFolders.erase(identity);
    return true;
}

bool C_FileJobList::AddEntry(const std::string& path, const FileItemRecord* record) {
    // A record asks for its own page of a file; without one the path is expanded in full, and a
    // folder needs no question.
    if (record != nullptr)
        return AddFile(path, record->pageIndex);
    return AddPath(path, true);
}

void C_FileJobList::PrepareFolderScan() {
    // The host is asked on the list's own thread only. A call from the worker works with the value
    // read before.
    if (!OnWorkerThread()) {
        C_JobHost* host = GetJobHost();
        m_nAutoScan = host ? host->GetAutoScan() : 1;
    }
    m_bAlwaysScan = m_nAutoScan == 0;
    // 0 scans sub-folders without asking and 2 skips them without asking. With 1, also the value
    // when there is no host, the first sub-folder brings up the question.
    m_bScanSettled = m_nAutoScan == 0 || m_nAutoScan == 2;
    m_scannedFolders.clear();
}

// ---- Removing and rebuilding ----

void C_FileJobList::RemoveAll() {
    if (OnWorkerThread()) {
        PostToList([this] { RemoveAll(); });
        return;
    }
    WaitCursorScope wait;
    m_pModel->RemoveAll();
    NotifyListChanged();
}

void C_FileJobList::RemoveSelected() {
    if (OnWorkerThread()) {
        PostToList([this] { RemoveSelected(); });
        return;
    }
    WaitCursorScope wait;
    const int count = GetRowCount();
    if (count == 0)
        return;
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        // When the selection covers the whole list, one reset replaces many single removals.
        if (selected.size() == count) {
            RemoveAll();
            return;
        }
        std::vector<int> rows;
        rows.reserve(static_cast<size_t>(selected.size()));
        for (const QModelIndex& index : selected)
            rows.push_back(index.row());
        // From the bottom up, because a removal shifts the rows below it: with 2 and 5 selected,
        // removing 2 first would turn 5 into 4.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        // A removed row takes the focus with it (the view would hand it on).
        const int focused = GetFocusedRow();
        if (focused >= 0 && IsRowSelected(focused))
            selectionModel()->clearCurrentIndex();
        for (int row : rows)
            m_pModel->RemoveRow(row);
        NotifyListChanged();
        resizeColumnToContents(0);
    }
    const int focused = GetFocusedRow();
    // A focused row that survived becomes the selection. With nothing selected, this is the
    // visible effect of the call.
    if (focused >= 0)
        SelectOnly(focused);
}

void C_FileJobList::CopyToFileNameList(FileNameList& list) const {
    list.RemoveAll();
    for (int row = 0; row < GetRowCount(); ++row) {
        FileItemRecord* record = GetRecord(row);
        if (record == nullptr)
            continue;
        const int index = list.Add(record->fullPath);
        // The list gets a pointer to the model's record, not a copy, so it must not be used once
        // that row's record is gone.
        if (index >= 0)
            list.SetRefAt(index, record);
    }
    list.SetKeepSorted(m_bKeepSorted);
}

void C_FileJobList::AddRowsFromList(const FileNameList& list) {
    for (int i = 0; i < list.GetCount(); ++i) {
        // An entry that came from a row refers to its record; otherwise the list's own information
        // is used. The new row is built from a copy of the label, page and path.
        const FileItemRecord* record = list.GetRefAt(i);
        if (record == nullptr)
            record = list.GetInfoAt(i);
        if (record != nullptr)
            AddRow(record->label, record->pageIndex, record->fullPath);
    }
}

void C_FileJobList::ChangeFileOrder() {
    FileNameList list;
    CopyToFileNameList(list);
    C_ChangeFileOrderDlg dialog(file_job_list::PromptOwner(this));
    dialog.SetList(&list);
    if (dialog.DoModal() == IDOK) {
        // The records the list still refers to leave their rows before the
        // rows go, so RemoveAll frees only the dropped ones; the kept ones
        // live until the new rows are made from them.
        const int count = GetRowCount();
        // The marks are cleared first, then set for what the list still refers to. An earlier
        // reorder may have left some set, and dropped rows would then be kept.
        for (int row = 0; row < count; ++row)
            if (FileItemRecord* record = GetRecord(row))
                record->mark = 0;
        for (int i = 0; i < list.GetCount(); ++i)
            if (FileItemRecord* record = list.GetRefAt(i))
                record->mark = 1;
        // Holds the records alive until AddRowsFromList has read them through the list's pointers;
        // they are freed at the end of this block.
        std::vector<std::unique_ptr<FileItemRecord>> kept;
        for (int row = 0; row < count; ++row) {
            const FileItemRecord* record = GetRecord(row);
            if (record != nullptr && record->mark == 1)
                kept.push_back(m_pModel->TakeRecord(row));
        }
        RemoveAll();
        AddRowsFromList(list);
    }
    list.RemoveAll();
}

void C_FileJobList::NotifyListChanged() {
    if (OnWorkerThread()) {
        // The list's part goes ahead of the message, so the view sees the
        // change before anything the worker posts after it.
        PostToList([this] {
            m_nPreviewRow = -1;
            if (m_pPreviewWindow)
                m_pPreviewWindow->update();
        });
        PostMessage(m_pParentView, UM_FILE_LIST_CHANGED, IDC_JOB_LIST, 0);
        return;
    }
    // Forgets which row the preview stood for, since row numbers may mean other files after a
    // change.
    m_nPreviewRow = -1;
    if (m_pPreviewWindow)
        m_pPreviewWindow->update();
    PostMessage(m_pParentView, UM_FILE_LIST_CHANGED, IDC_JOB_LIST, 0);
}

// ---- Sorting ----

void C_FileJobList::SetKeepSorted(int keep) {
    // Switching it off leaves the rows in their present order.
    m_bKeepSorted = keep ? 1 : 0;
    if (m_bKeepSorted)
        Sort();
}

void C_FileJobList::Sort() {
    if (OnWorkerThread()) {
        PostToList([this] { Sort(); });
        return;
    }
    m_pModel->Sort();
}

void C_FileJobList::SortAndFit() {
    if (OnWorkerThread()) {
        PostToList([this] { SortAndFit(); });
        return;
    }
    // Sorts if the list is kept sorted, then fits the first column; on the worker both steps
    // travel in one post.
    if (m_bKeepSorted)
        Sort();
    resizeColumnToContents(0);
}

// ---- File lists and folders ----

void C_FileJobList::OpenFileList(BOOL merge) {
    std::string program;
    GetProgramFolder(program);
    // The starting point until a list has been read: text files in the program's folder. A stored
    // path from an earlier use replaces it.
    std::string start = "*.txt";
    ChangeFileFolder(start, program);
    start = ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_LIST_IO, start);
    std::string path;
    if (!PromptFileName(true, start, merge ? IDS_MERGE_FILE_LIST_TITLE : IDS_OPEN_FILE_LIST_TITLE,
                        IDS_TEXT_FILE_EXT, IDS_TEXT_FILE_FILTER, file_job_list::PromptOwner(this), path,
                        true))
        return;
    StartReadFileList(path, merge);
    // Remembered once the reading has been started, and not when the prompt is cancelled.
    WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_LIST_IO, path);
}

void C_FileJobList::SaveFileList() {
    FileNameList list;
    CopyToFileNameList(list);
    list.SaveAs(
        file_job_list::PromptOwner(this), [](const std::string& initialPath, UINT titleId, UINT extensionId,
                                             UINT filterId, QWidget* owner, std::string& path) {
            // The list runs the saving itself and calls back for the file name, so the save prompt
            // is supplied here.
            return PromptFileName(false, initialPath, titleId, extensionId, filterId, owner, path, false);
        });
}

void C_FileJobList::ChooseFolder() {
    std::string folder;
    if (BrowseForFolder(LoadStr(IDS_CHOOSE_SOURCE_FOLDER), folder, file_job_list::PromptOwner(this)))
        StartAddFolder(folder);
}

void C_FileJobList::OpenFocusedInEditor() {
    std::string path;
    if (!GetFocusedPath(path, nullptr))
        return;
    if (C_JobHost* host = GetJobHost())
        host->OpenDocumentFile(path);
}

// ---- Previews: the state the view sets ----

void C_FileJobList::SetPreviewWindow(QWidget* window) {
    m_pPreviewWindow = window;
    // The size is taken at this moment; a later resize of the window does not change it by itself.
    m_previewRect = window ? window->rect() : QRect();
}

void C_FileJobList::SetPreviewEnabled(BOOL enable) {
    m_bPreviewEnabled = enable ? TRUE : FALSE;
    if (m_pPreviewWindow)
        m_pPreviewWindow->update();
}

BOOL C_FileJobList::IsFullPreviewOpen() const {
    return m_pFullPreview ? TRUE : FALSE;
}

// ---- Keys and mouse ----

void C_FileJobList::keyPressEvent(QKeyEvent* event) {
    // A held key acts once: otherwise holding Delete could empty the list, and holding Return
    // could open the file again and again.
    if (!event->isAutoRepeat()) {
        if (event->key() == Qt::Key_Delete) {
            // Rows stay while a job runs: its worker reads them.
            if (!IsRunning())
                RemoveSelected();
            // Taken even while a job runs and nothing is removed, so the base class does not see
            // the key.
            event->accept();
            return;
        }
        // Return also goes on to the base class, unlike Delete.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            OpenFocusedInEditor();
    }
    QTreeView::keyPressEvent(event);
}

void C_FileJobList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class goes first; what opens afterwards is the row that has the focus.
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        OpenFocusedInEditor();
}

void C_FileJobList::contextMenuEvent(QContextMenuEvent* event) {
    C_JobHost* host = GetJobHost();
    QMenu* menu = host ? host->GetFileListMenu() : nullptr;
    // The menu belongs to the host and is not deleted here.
    if (menu != nullptr)
        menu->exec(QCursor::pos());
    event->accept();
}

void C_FileJobList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // During a job, focus and selection changes are not reported to the view.
    if (IsRunning())
        return;
    NotifyListChanged();
}

void C_FileJobList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    if (IsRunning())
        return;
    // A click that changes both focus and selection reports twice, so the receiver must cope with
    // repeated messages.
    NotifyListChanged();
}
