/*
 * Holds the catalog document's records in memory and finds, selects, orders, adds and removes
 * them, along with simple access to settings, the original image and the print area. The methods
 * that touch the record list take m_lock, which is recursive because they call one another. An
 * index is a position in m_records and goes stale after a sort, move or removal. NewRecord hands
 * out a record that belongs to the caller until AppendRecord or RecycleRecord takes it back;
 * removed records wait in m_recycled, and NewRecord reuses them together with their ids.
 */
#include "browser/ui/CatalogDoc.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <new>
#include <numeric>

#include "common/ui/WaitCursor.h"
#include "image/Image.h"

namespace catalog_doc {

// Reduces a 64-bit difference to -1, 0 or 1. Casting it to int instead could lose the answer:
// 4294967296 would become 0.
int Sign(long long value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// One record as the sort compares it; the texts are converted once, not per
// comparison. Texts compare case-insensitively over the whole character set
// (UTF-8 names: "Ä" meets "ä" as "A" meets "a").
struct SortItem {
    // The position in m_records before the sort, by which SortRecords fetches the record
    // afterwards.
    int index = 0;
    // Borrowed from m_records, which keeps the record in place until the sorting is over.
    const CatalogRecord* record = nullptr;
    QString title;
    QString path;
    QString description;
};

// Gives the ascending order as negative, zero or positive; the caller reverses it for descending
// keys. The text keys read only the item's converted strings, so SortRecords must have filled
// those that its keys use.
int CompareByKey(int key, const SortItem& a, const SortItem& b) {
    const CatalogRecord& ra = *a.record;
    const CatalogRecord& rb = *b.record;
    switch (key) {
        case C_BrowseDoc::kSortTitle:
            return QString::compare(a.title, b.title, Qt::CaseInsensitive);
        case C_BrowseDoc::kSortPath:
            return QString::compare(a.path, b.path, Qt::CaseInsensitive);
        case C_BrowseDoc::kSortDescription:
            return QString::compare(a.description, b.description, Qt::CaseInsensitive);
        case C_BrowseDoc::kSortSize:
            // Compared rather than subtracted, which also holds for unsigned sizes, where 1 - 2
            // would wrap to a large positive number.
            return ra.m_nFileSize < rb.m_nFileSize ? -1 : (ra.m_nFileSize > rb.m_nFileSize ? 1 : 0);
        case C_BrowseDoc::kSortDate: {
            const ULONGLONG ta = FileTimeValue(ra.m_fileTime);
            const ULONGLONG tb = FileTimeValue(rb.m_fileTime);
            return ta < tb ? -1 : (ta > tb ? 1 : 0);
        }
        case C_BrowseDoc::kSortType:
            return Sign(static_cast<long long>(ra.m_nFormatType) - rb.m_nFormatType);
        case C_BrowseDoc::kSortArea:
            // 64-bit products: two 40000 x 60000 images overflow 32 bits and would sort backwards.
            return Sign(static_cast<long long>(ra.m_nWidth) * ra.m_nHeight -
                        static_cast<long long>(rb.m_nWidth) * rb.m_nHeight);
        case C_BrowseDoc::kSortWidth:
            return Sign(static_cast<long long>(ra.m_nWidth) - rb.m_nWidth);
        case C_BrowseDoc::kSortHeight:
            return Sign(static_cast<long long>(ra.m_nHeight) - rb.m_nHeight);
        default:  // None, or a key the dialog never gives
            // A tie, so the next key decides.
            return 0;
    }
}

bool IsAscii(const std::string& text) {
    // Without the cast, a UTF-8 byte such as 0xC4 is negative where char is signed and would pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// For ASCII texts only, as it folds byte by byte. The length test must come first, because
// std::equal reads as many bytes from b as a has.
bool EqualsAsciiNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace catalog_doc

// ---- Records ----

int C_BrowseDoc::GetRecordCount() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return static_cast<int>(m_records.size());
}

// The record stays the document's. The lock ends with the call, so the pointer is dependable only
// while nobody removes the record: a removed one is recycled and may come back as a different
// file's.
CatalogRecord* C_BrowseDoc::GetRecord(int index) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_records.size()))
        return nullptr;
    return m_records[index].get();
}

void C_BrowseDoc::SwapRecords(int i, int j) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int count = static_cast<int>(m_records.size());
    if (i < 0 || i >= count || j < 0 || j >= count)
        return;
    // Only the pointers change places, so record pointers held elsewhere still lead to the same
    // records.
    std::swap(m_records[i], m_records[j]);
}

BOOL C_BrowseDoc::GetRecordFullPath(int index, std::string& path) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Cleared first, so a bad index leaves an empty path and not the caller's old text.
    path.clear();
    const CatalogRecord* record = GetRecord(index);
    if (!record)
        return FALSE;
    path = record->GetFullPath(GetCatalogDrive());
    return TRUE;
}

BOOL C_BrowseDoc::GetRecordTitle(int index, std::string& title) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    title.clear();
    const CatalogRecord* record = GetRecord(index);
    if (!record)
        return FALSE;
    title = record->m_strTitle;
    return TRUE;
}

// Returns the first match in list order, or -1 when there is none.
int C_BrowseDoc::FindRecordByPath(const std::string& path) const {
    using namespace catalog_doc;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // UTF-8 names: "Ä" must meet "ä" as "A" meets "a". The scan asks once a
    // file, so plain ASCII pairs are compared without converting them.
    const QString wanted = QString::fromStdString(path);
    // Worked out once for the whole search; each record's path is then tested on its own, and a
    // pair with any non-ASCII text goes through QString.
    const bool wantedAscii = IsAscii(path);
    const char drive = GetCatalogDrive();
    for (size_t i = 0; i < m_records.size(); ++i) {
        const std::string full = m_records[i]->GetFullPath(drive);
        const bool equal = wantedAscii && IsAscii(full) ? EqualsAsciiNoCase(full, path)
                                                        : QString::compare(QString::fromStdString(full),
                                                                           wanted, Qt::CaseInsensitive) == 0;
        if (equal)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- Selection ----

BOOL C_BrowseDoc::IsSelected(int index) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const CatalogRecord* record = GetRecord(index);
    return record && record->m_bSelected ? TRUE : FALSE;
}

void C_BrowseDoc::SelectAll() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& record : m_records)
        record->m_bSelected = TRUE;
}

void C_BrowseDoc::ClearSelection() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& record : m_records)
        record->m_bSelected = FALSE;
}

void C_BrowseDoc::ToggleSelection(int from, int to) {
    ForRange(from, to, [](CatalogRecord& record) { record.m_bSelected = record.m_bSelected ? FALSE : TRUE; });
}

void C_BrowseDoc::SetSelection(int from, int to, BOOL selected) {
    ForRange(from, to, [selected](CatalogRecord& record) { record.m_bSelected = selected ? TRUE : FALSE; });
}

// Both ends are included and may come in either order: 7 to 3 changes records 3 to 7. In a list of
// five, 3 to 5 changes nothing, as the last index is 4. The lock is held across the whole range.
void C_BrowseDoc::ForRange(int from, int to, const std::function<void(CatalogRecord&)>& change) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int count = static_cast<int>(m_records.size());
    if (from > to)
        std::swap(from, to);
    if (from < 0 || to >= count)
        return;  // a range that is not wholly in the list changes nothing
    for (int i = from; i <= to; ++i)
        change(*m_records[i]);
}

int C_BrowseDoc::GetSelectedCount() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                          [](const auto& record) { return record->m_bSelected; }));
}

int C_BrowseDoc::GetFirstSelected() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i]->m_bSelected)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- Order ----

void C_BrowseDoc::MoveSelectionTo(int position) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Counted first, because the records behind the block need the block's length for their keys.
    const int selected = GetSelectedCount();
    // The selected records become one block in front of the record now at position, keeping their
    // order. With A to E, B and E selected and position 2, the keys are A 0, B 2, C 5, D 6, E 3,
    // which gives A B E C D.
    int next = position;
    for (int i = 0; i < static_cast<int>(m_records.size()); ++i) {
        CatalogRecord& record = *m_records[i];
        if (record.m_bSelected)
            record.m_nSortKey = next++;
        else
            record.m_nSortKey = i < position ? i : i + selected + 1;
    }
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const auto& a, const auto& b) { return a->m_nSortKey < b->m_nSortKey; });
}

void C_BrowseDoc::SortRecords(const int keys[6]) {
    C_WaitCursor wait;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_records.empty())
        return;
    // Converting texts is costly, so only those that some key compares are made.
    bool needs[3] = {false, false, false};  // title, path, description texts
    for (int k = 0; k < 3; ++k) {
        // Relies on the title, path and description keys being consecutive and in that order.
        if (keys[k] >= kSortTitle && keys[k] <= kSortDescription)
            needs[keys[k] - kSortTitle] = true;
    }
    const char drive = GetCatalogDrive();
    std::vector<catalog_doc::SortItem> items(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        catalog_doc::SortItem& item = items[i];
        item.index = static_cast<int>(i);
        item.record = m_records[i].get();
        if (needs[0])
            item.title = QString::fromStdString(item.record->m_strTitle);
        if (needs[1])
            item.path = QString::fromStdString(item.record->GetFullPath(drive));
        if (needs[2])
            item.description = QString::fromStdString(item.record->m_strDescription);
    }
    // The first key that tells two records apart decides, and its flag three places on sets the
    // direction. With size descending and then title ascending, larger files come first and equal
    // sizes run from A to Z.
    auto compare = [keys](const catalog_doc::SortItem& a, const catalog_doc::SortItem& b) {
        for (int k = 0; k < 3; ++k) {
            const int result = catalog_doc::CompareByKey(keys[k], a, b);
            if (result != 0)
                return keys[k + 3] ? result : -result;
        }
        return 0;
    };
    // Records equal in all three keys keep their present order, in descending sorts too, since a
    // tie is never reversed.
    std::stable_sort(items.begin(), items.end(),
                     [&compare](const auto& a, const auto& b) { return compare(a, b) < 0; });
    std::vector<std::unique_ptr<CatalogRecord>> sorted;
    // Reserved before any record is moved: a failed allocation leaves m_records whole, and the
    // pushes below cannot run out of room. Taking the old capacity also keeps the spare room for
    // later appends.
    sorted.reserve(m_records.capacity());
    for (const catalog_doc::SortItem& item : items)
        sorted.push_back(std::move(m_records[item.index]));
    m_records.swap(sorted);
}

// ---- Making and removing records ----

CatalogRecord* C_BrowseDoc::NewRecord() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::unique_ptr<CatalogRecord> record;
    // A recycled record is preferred and keeps the id it already has.
    if (!m_recycled.empty()) {
        record = std::move(m_recycled.back());
        m_recycled.pop_back();
    } else {
        // Failure returns before an id is drawn, so no id is used up.
        record.reset(new (std::nothrow) CatalogRecord(&m_storage));
        if (!record)
            return nullptr;
        // Freed ids are used before the counter moves on.
        if (!m_freeIds.empty()) {
            record->m_nRecordId = m_freeIds.back();
            m_freeIds.pop_back();
        } else {
            record->m_nRecordId = m_nNextRecordId++;
        }
    }
    // A recycled record still carries values from its earlier use. Only these four are reset; the
    // rest, such as the title, are for the caller to fill in.
    record->m_bSelected = FALSE;
    record->m_bTimedAdvance = FALSE;
    record->m_nSlideDelay = 0;
    record->m_strDescription.clear();
    return record.release();
}

// Takes over any record that is not null, even when it fails: it then goes to RecycleRecord, so
// the caller must not use or delete it after FALSE.
BOOL C_BrowseDoc::AppendRecord(CatalogRecord* record) {
    if (!record)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::unique_ptr<CatalogRecord> owned(record);
    try {
        // Room is made before the record is moved, so if the reserve throws, owned still holds the
        // record for the handler below.
        if (m_records.size() == m_records.capacity())
            m_records.reserve(m_records.size() + kRecordGrowth);
        m_records.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        RecycleRecord(owned.release());
        return FALSE;
    }
    return TRUE;
}

// Takes ownership, so the record must no longer be in m_records, or it would have two owners.
void C_BrowseDoc::RecycleRecord(CatalogRecord* record) {
    if (!record)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::unique_ptr<CatalogRecord> owned(record);
    try {
        m_recycled.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        // Out of memory: the record goes, and with it its id and stream until the catalog is reopened.
    }
}

void C_BrowseDoc::RemoveRecord(int index) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_records.size()))
        return;
    // Taken out before the erase, which then drops only an empty pointer. The records behind it
    // move down by one.
    std::unique_ptr<CatalogRecord> record = std::move(m_records[index]);
    m_records.erase(m_records.begin() + index);
    record->m_strDescription.clear();
    record->m_bSelected = FALSE;
    RecycleRecord(record.release());
}

// Looks for the object itself, not for equal contents; a pointer that is not in the list changes
// nothing.
void C_BrowseDoc::RemoveRecord(CatalogRecord* record) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].get() == record) {
            RemoveRecord(static_cast<int>(i));
            return;
        }
    }
}

void C_BrowseDoc::RemoveSelectedRecords() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // After a removal the next record slides into place i, so i stays. With records 1 and 2
        // selected, both go while i is 1.
        for (int i = 0; i < static_cast<int>(m_records.size());) {
            if (m_records[i]->m_bSelected)
                RemoveRecord(i);
            else
                ++i;
        }
    }
    // The guard's block has ended, so this method no longer holds the lock while saving. The save
    // runs even when nothing was selected.
    SaveCatalog();
}

// ---- Paths ----

char C_BrowseDoc::GetCatalogDrive() const {
    // Zero stands for no catalog drive, so StripCatalogDrive leaves paths whole.
    return 0;
}

void C_BrowseDoc::StripCatalogDrive(std::string& path) const {
    const char drive = GetCatalogDrive();
    // Only the path's letter is raised to upper case, so a drive must be given in upper case. For
    // 'C', "c:\pics\a.bmp" would become "\pics\a.bmp".
    if (drive != 0 && path.size() >= 2 && path[1] == ':' &&
        std::toupper(static_cast<unsigned char>(path[0])) == static_cast<unsigned char>(drive))
        path.erase(0, 2);
}

// ---- Settings and state ----

void C_BrowseDoc::GetSettings(CatalogSettings& settings) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    settings = m_settings;
}

void C_BrowseDoc::GetThumbnailSize(int& width, int& height) const {
    // Thumbnails are square: one stored size serves as both width and height.
    width = height = m_settings.options.thumbnailSize;
}

BOOL C_BrowseDoc::StoresThumbnails() const {
    return m_settings.options.storeThumbnails ? TRUE : FALSE;
}

BOOL C_BrowseDoc::CyclesSlides() const {
    return m_settings.options.slideShowCycles ? TRUE : FALSE;
}

// Made on the first request and kept, so the result is never null and remains the document's.
// index may be null when the caller does not need it.
C_Image* C_BrowseDoc::GetOriginalImage(int* index) {
    if (index)
        *index = m_nOriginalIndex;
    if (!m_pOriginalImage)
        m_pOriginalImage = std::make_unique<C_Image>();
    return m_pOriginalImage.get();
}

void C_BrowseDoc::GetPrintArea(int& left, int& top, int& width, int& height, BOOL& valid) const {
    left = m_nPrintLeft;
    top = m_nPrintTop;
    width = m_nPrintWidth;
    height = m_nPrintHeight;
    valid = m_bPrintAreaValid;
}

// Stored as given, without a range check; GetPrintArea hands the valid flag back beside the
// numbers, and callers judge them by it.
void C_BrowseDoc::SetPrintArea(int left, int top, int width, int height, BOOL valid) {
    m_nPrintLeft = left;
    m_nPrintTop = top;
    m_nPrintWidth = width;
    m_nPrintHeight = height;
    m_bPrintAreaValid = valid;
}
