/*
 * Lists the image files of one shell folder as table rows and fills in cell texts and thumbnails
 * only when a view asks for them. Fill replaces the contents and watches the folder; directory
 * changes pass through a timer to the m_folderChanged callback, and the model does not reload
 * itself. The lookup maps and sets refer to records by pointer, so they survive a Resort but must
 * be emptied together with m_records. Thumbnails are requested through m_thumbnailWanted and come
 * back through SetThumbnail, where m_generation tells results for the present listing from late
 * ones.
 */
#include "browser/FileListModel.h"

#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <cctype>
#include <ctime>

#include "common/TextFormats.h"
#include "resources/StringTable.h"
#include "resources/ids/BrowserIds.h"

namespace {

// Indexed by column number, so the order must follow the column constants.
constexpr UINT kHeaderStrings[C_FileListModel::ColumnCount] = {
    IDS_BROWSE_HEADER_NAME, IDS_BROWSE_HEADER_SIZE, IDS_BROWSE_HEADER_TYPE, IDS_BROWSE_HEADER_MODIFIED};

bool EndsWithNoCase(const std::string& name, const char* extension) {
    const std::size_t n = std::char_traits<char>::length(extension);
    // This test keeps the subtraction in the loop from wrapping below zero when the name is
    // shorter than the extension.
    if (name.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    }
    return true;
}

}  // namespace

C_FileListModel::C_FileListModel(QObject* parent) : QAbstractTableModel(parent) {
    // Single shot, so one burst of changes produces one callback; OnDirectoryChanged has to start
    // the timer again for the next burst.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
                     [this] { OnDirectoryChanged(); });
    QObject::connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_folderChanged)
            m_folderChanged();
    });
}

C_FileListModel::~C_FileListModel() {
    // The timer stops first so no callback starts during teardown, and the records go before the
    // model's reference to the folder they were made from.
    m_debounce.stop();
    m_records.clear();
    m_folder.reset();
}

bool C_FileListModel::IsListedImage(const std::string& name) {
    for (const char* extension : kImageExtensions) {
        if (EndsWithNoCase(name, extension))
            return true;
    }
    return false;
}

void C_FileListModel::OnDirectoryChanged() {
    // The first change starts the wait; later ones join it.
    if (!m_debounce.isActive())
        m_debounce.start();
}

// Everything keyed by record pointer is dropped along with the records. A new record could get a
// freed one's address and would then inherit its type name or its asked mark.
void C_FileListModel::Clear() {
    beginResetModel();
    m_records.clear();
    m_thumbnails.clear();
    m_thumbnailAsked.clear();
    m_typeNames.clear();
    m_byPath.clear();
    // Thumbnails still being made for the old rows carry the earlier number, and SetThumbnail
    // discards them.
    ++m_generation;
    m_folder.reset();
    const QStringList watched = m_watcher.directories();
    // Qt prints a warning when it is given an empty list of paths to remove.
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    endResetModel();
}

bool C_FileListModel::Fill(C_ShellFolder* folder) {
    // The extra reference is taken before Clear because the caller may pass the folder the model
    // already holds, and Clear could otherwise release the last reference to it.
    if (folder)
        folder->AddRef();
    ShellFolderRef held(folder);
    Clear();
    if (!held)
        return true;
    m_folder = std::move(held);
    // Watched before the enumeration, so a file made meanwhile still reloads.
    if (!m_folder->GetPath().empty())
        m_watcher.addPath(QString::fromStdString(m_folder->GetPath()));

    std::vector<LPITEMIDLIST> items;
    // On failure the model stays empty but keeps the folder and its watch, so a later change there
    // can still trigger the callback.
    if (!m_folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items))
        return false;
    // Clear has finished its own reset by now, so this second one covers the new rows alone.
    beginResetModel();
    bool ok = true;
    std::size_t next = 0;
    for (; next < items.size(); ++next) {
        LPITEMIDLIST item = items[next];
        // The mask goes in as the attributes wanted and comes back as those the item has, so it is
        // set afresh for each item.
        DWORD attributes = kFileListAttributes;
        if (!m_folder->GetAttributesOf(item, attributes)) {
            ShellFree(item);  // gone since it was listed
            continue;
        }
        std::string name;
        // Only names with a listed image extension pass. Items rejected here still belong to this
        // loop and have to be freed.
        if (!m_folder->GetDisplayNameOf(item, SHGDN_FORPARSING, name) || !IsListedImage(name)) {
            ShellFree(item);
            continue;
        }
        FileEntryRecordPtr record(NewFileEntryRecord(m_folder.get(), item, attributes));
        if (!record) {
            ok = false;
            // The current item has been handed to NewFileEntryRecord, so the clean-up loop below
            // starts at the one after it. Rows added so far stay in the model although the result
            // is false.
            ++next;
            break;
        }
        record->listedImage = 1;
        record->thumbIndex = -1;
        // The parsing name is the key that RowOfPath and SetThumbnail look up, so callers must
        // pass the same form that PathOf returns.
        m_byPath[name] = record.get();
        m_records.push_back(std::move(record));
    }
    for (; next < items.size(); ++next)
        ShellFree(items[next]);
    endResetModel();
    return ok;
}

// Reorders the rows in place instead of resetting the model, so that selections and other
// persistent indexes move with their records. The header is updated even when there are too few
// rows to sort.
void C_FileListModel::Resort(int key, int ascending) {
    SetHeaderSort(key, ascending);
    if (m_records.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes know only row numbers, so the old order is kept to find out which record
    // each of them meant.
    std::vector<C_FileEntryRecord*> before;
    before.reserve(m_records.size());
    for (const FileEntryRecordPtr& record : m_records)
        before.push_back(record.get());
    // A stable sort stays sound when comparisons fail (count as equal) or
    // contradict each other, which std::sort does not promise.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [key, ascending](const FileEntryRecordPtr& a, const FileEntryRecordPtr& b) {
                         bool failed = false;
                         // The comparison result sits in the low 16 bits as a signed number:
                         // 0xFFFF becomes -1, meaning a comes first. Without the cast to short it
                         // would read as 65535 and reverse the order.
                         int result = static_cast<short>(
                             a->parent->CompareIDs(key, a->relative, b->relative, &failed) & 0xFFFF);
                         if (failed)
                             result = 0;
                         // Negating the result, rather than reversing the finished list, leaves
                         // equal records in their previous order in both directions.
                         if (!ascending)
                             result = -result;
                         return result < 0;
                     });
    // Maps each record to its new row, so remapping takes one lookup per index. If the record at
    // old row 2 is now at row 0, an index on row 2 moves to row 0 and keeps its column.
    std::unordered_map<const C_FileEntryRecord*, int> rowOf;
    for (int row = 0; row < static_cast<int>(m_records.size()); ++row)
        rowOf[m_records[row].get()] = row;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        if (index.row() < 0 || index.row() >= static_cast<int>(before.size()))
            to.push_back(QModelIndex());
        else
            to.push_back(createIndex(rowOf[before[index.row()]], index.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void C_FileListModel::SetHeaderSort(int key, int ascending) {
    // An unchanged key and direction emit nothing, which spares views a header repaint.
    if (key == m_sortKey && ascending == m_ascending)
        return;
    m_sortKey = key;
    m_ascending = ascending;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QString C_FileListModel::HeaderText(int column, int key, int ascending) {
    if (column < 0 || column >= ColumnCount)
        return {};
    std::string text = LoadStr(kHeaderStrings[column]);
    // Only the sort column shows a direction; the others get a space in place of the mark. With
    // key 1 ascending, column 1 shows '+' and column 0 a blank.
    const char mark = column != key ? ' ' : ascending ? '+' : '-';
    const std::size_t at = text.find("%c");
    // The two characters of "%c" are replaced by hand, so a header text without the placeholder is
    // used as it stands.
    if (at != std::string::npos)
        text.replace(at, 2, 1, mark);
    return QString::fromStdString(text);
}

C_FileEntryRecord* C_FileListModel::Record(int row) const {
    if (row < 0 || row >= static_cast<int>(m_records.size()))
        return nullptr;
    return m_records[row].get();
}

std::string C_FileListModel::PathOf(int row) const {
    const C_FileEntryRecord* record = Record(row);
    if (!record || !record->parent)
        return {};
    std::string path;
    record->parent->GetDisplayNameOf(record->relative, SHGDN_FORPARSING, path);
    return path;
}

int C_FileListModel::RowOfPath(const std::string& path) const {
    const auto found = m_byPath.find(path);
    if (found == m_byPath.end())
        return -1;
    // The map yields the record but not its row, which changes with sorting, so the row is
    // searched for. This costs time in proportion to the number of rows.
    for (int row = 0; row < static_cast<int>(m_records.size()); ++row) {
        if (m_records[row].get() == found->second)
            return row;
    }
    return -1;
}

bool C_FileListModel::ReadFindData(C_FileEntryRecord* record) const {
    if (!record || !record->parent)
        return false;
    // A non-zero lastWrite marks the size and time as already read, so the file is queried once
    // per listing. A failed stat leaves it at zero, and the next request tries again.
    if (record->lastWrite != 0)
        return true;
    std::string path;
    record->parent->GetDisplayNameOf(record->relative, SHGDN_FORPARSING, path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    record->lastWrite = st.st_mtime;
    record->size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

QString C_FileListModel::CellText(int row, int column) const {
    C_FileEntryRecord* record = Record(row);
    if (!record || !record->parent)
        return {};
    const bool folder = (record->attributes & SFGAO_FOLDER) != 0;
    std::string text;
    switch (column) {
        case ColumnName:
            record->parent->GetDisplayNameOf(record->relative, SHGDN_NORMAL, text);
            break;
        case ColumnSize:
            // Folders get an empty size cell, as do files whose data cannot be read.
            if (!folder && ReadFindData(record))
                FormatThousands(record->size, text);
            break;
        case ColumnType: {
            // The type name is cached per record because views ask for cell texts again on every
            // repaint. The fallback text is cached as well.
            const auto cached = m_typeNames.find(record);
            if (cached != m_typeNames.end())
                return cached->second;
            if (!GetShellTypeName(PathOf(row), text))
                text = folder ? "Folder" : "File";
            return m_typeNames[record] = QString::fromStdString(text);
        }
        case ColumnModified:
            if (ReadFindData(record)) {
                const std::time_t when = static_cast<std::time_t>(record->lastWrite);
                std::tm local{};
                char buffer[64];
                // If the conversion or the formatting fails, the cell stays empty.
                if (::localtime_r(&when, &local) &&
                    std::strftime(buffer, sizeof buffer, "%m/%d/%y  %I:%M:%S %p", &local) > 0)
                    text = buffer;
            }
            break;
        default:
            break;
    }
    return QString::fromStdString(text);
}

void C_FileListModel::SetThumbnail(const std::string& key, const QImage& image, unsigned generation) {
    // The path alone is not enough to accept a result: after a reload the same path may stand for
    // a file that has since changed.
    if (generation != m_generation)
        return;
    const int row = RowOfPath(key);
    C_FileEntryRecord* record = Record(row);
    // This covers a path no longer listed, since RowOfPath then gives -1 and Record gives null,
    // and a second result for a record that already has its picture.
    if (!record || record->thumbIndex >= 0)
        return;
    if (image.isNull())
        return;  // keeps its type icon; asked no more until the next reload
    // The index is taken before the push, so it names the slot the image is about to fill. Records
    // keep slot numbers rather than rows, so sorting leaves them valid.
    record->thumbIndex = static_cast<int>(m_thumbnails.size());
    m_thumbnails.push_back(image);
    const QModelIndex index = createIndex(row, ColumnName);
    emit dataChanged(index, index, {Qt::DecorationRole, ThumbnailRole});
}

int C_FileListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent must report zero, as Qt expects of a table model.
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int C_FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant C_FileListModel::data(const QModelIndex& index, int role) const {
    C_FileEntryRecord* record = Record(index.row());
    if (!record || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return CellText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            if (index.column() == ColumnSize)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            return {};
        case RecordRole:
            return QVariant::fromValue(static_cast<void*>(record));
        case PathRole:
            return QString::fromStdString(PathOf(index.row()));
        case IsFolderRole:
            return (record->attributes & SFGAO_FOLDER) != 0;
        case ThumbnailRole:
            if (record->thumbIndex >= 0 && record->thumbIndex < static_cast<int>(m_thumbnails.size()))
                return m_thumbnails[record->thumbIndex];
            // Asking for this role has a side effect: the first request for a file calls the
            // callback, and the insert keeps repaints from asking again. Folders never ask. The
            // caller gets a null image until SetThumbnail announces the real one.
            if (!(record->attributes & SFGAO_FOLDER) && m_thumbnailAsked.insert(record).second &&
                m_thumbnailWanted)
                m_thumbnailWanted(index.row());
            return QImage();
        default:
            return {};
    }
}

QVariant C_FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return HeaderText(section, m_sortKey, m_ascending);
    if (role == Qt::TextAlignmentRole && section == ColumnSize)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags C_FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const C_FileEntryRecord* record = Record(index.row());
    // Only the name cell can be edited, and only when the shell reported the item as renamable.
    if (index.column() == ColumnName && record && (record->attributes & SFGAO_CANRENAME))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool C_FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != ColumnName || !Record(index.row()) || !m_rename)
        return false;
    // The callback does the renaming and receives the new name as UTF-8. When it refuses, the
    // model reports failure and emits nothing.
    if (!m_rename(index.row(), value.toString().toStdString()))
        return false;
    // The signal covers the whole row, because a new name can also change the type text.
    emit dataChanged(index, index.siblingAtColumn(ColumnCount - 1));
    return true;
}
