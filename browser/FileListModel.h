#pragma once
// C_FileListModel: the contents of the browser's file list: the entries of
// one shell folder whose names end in one of the image extensions (a folder
// so named is listed as a folder), one C_FileEntryRecord a row, with the four
// columns' texts, the sort by the folder's CompareIDs and the thumbnails of
// the thumbnail mode. The view (CFileListView) shows it in its four modes and
// keeps the settings; the model keeps no view state.
//
// A watcher on the listed folder asks for a reload (the folder-changed
// handler) at most once every kDebounceMs: the first change starts the wait
// and later ones join it, so a copy of many files reloads a few times a
// second and never waits for the copy to end. Handlers are plain callbacks
// (the program uses no moc). User-interface thread only.

#include <QAbstractTableModel>
#include <QFileSystemWatcher>
#include <QImage>
#include <QTimer>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"

class C_ShellFolder;

class C_FileListModel : public QAbstractTableModel {
public:
    enum Column { ColumnName = 0, ColumnSize = 1, ColumnType = 2, ColumnModified = 3, ColumnCount = 4 };
    enum Role {
        RecordRole = Qt::UserRole + 1,  // the row's C_FileEntryRecord* (not owned by the caller)
        PathRole,                       // the entry's full path (QString)
        IsFolderRole,                   // bool
        // The 96 x 96 thumbnail (QImage); null while none (the view shows the
        // type icon). Asking for a file's missing thumbnail calls the
        // thumbnail-wanted handler once per generation.
        ThumbnailRole,
    };
    static constexpr int kThumbnailSize = 96;
    // The extensions listed (case-insensitive, the name's last 4 characters).
    static constexpr const char* kImageExtensions[] = {".kzr", ".jpg", ".gif", ".pcx", ".bmp", ".png"};
    static constexpr int kDebounceMs = 300;

    explicit C_FileListModel(QObject* parent = nullptr);
    ~C_FileListModel() override;

    // Empties the model (records released, thumbnails cleared, a new
    // generation) and lists the folder's folders and image files; the folder
    // is referenced while it is listed (null: the list stays empty). Watches
    // the folder. False when the folder cannot be enumerated.
    bool Fill(C_ShellFolder* folder);
    void Clear();
    // Sorts by the column (low 16 bits of CompareIDs, signed, negated when
    // descending, a failed comparison equal; no tie-break of its own: a
    // stable sort keeps such entries in their order). Persistent indexes
    // (current, selection) follow their rows.
    void Resort(int key, int ascending);
    // "Name%c" .. with '+' on the sort column when ascending, '-' when
    // descending, a blank on the others (string ids 2273, 2419, 2445, 2111).
    static QString HeaderText(int column, int key, int ascending);
    // The record of the row, null out of range.
    C_FileEntryRecord* Record(int row) const;
    int RowOfPath(const std::string& path) const;
    std::string PathOf(int row) const;
    C_ShellFolder* GetFolder() const { return m_folder.get(); }
    // Reads the entry's time and size once (size and time columns); false
    // when the entry cannot be looked at.
    bool ReadFindData(C_FileEntryRecord* record) const;
    // The cell texts of the columns.
    QString CellText(int row, int column) const;

    // Stores a thumbnail that arrived for the key (the path) in the current
    // generation; stale or unknown keys are ignored. A null image (the file
    // could not be read) leaves the row with its type icon and asks no more
    // until the next reload.
    void SetThumbnail(const std::string& key, const QImage& image, unsigned generation);
    unsigned GetGeneration() const { return m_generation; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The sort shown by headerData.
    void SetHeaderSort(int key, int ascending);

    // A row's thumbnail is wanted (thumbnail mode, the row shown without one).
    void SetThumbnailWantedHandler(std::function<void(int row)> handler) {
        m_thumbnailWanted = std::move(handler);
    }
    // A name typed into row's label: true when the entry was renamed (the
    // label then shows the new name). Names are editable only on entries that
    // may be renamed.
    void SetRenameHandler(std::function<bool(int row, const std::string& text)> handler) {
        m_rename = std::move(handler);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The watched folder changed (debounced): the view reloads.
    void SetFolderChangedHandler(std::function<void()> handler) { m_folderChanged = std::move(handler); }

private:
    static bool IsListedImage(const std::string& name);
    void OnDirectoryChanged();

    ShellFolderRef m_folder;
    std::function<bool(int row, const std::string& text)> m_rename;
    std::vector<FileEntryRecordPtr> m_records;
    std::vector<QImage> m_thumbnails;  // indexed by the records' thumbIndex
    // Rows whose thumbnail was asked for in this generation, by record.
    mutable std::unordered_set<const C_FileEntryRecord*> m_thumbnailAsked;
    mutable std::unordered_map<const C_FileEntryRecord*, QString> m_typeNames;
    // The records by full path (thumbnails arrive by path).
    std::unordered_map<std::string, const C_FileEntryRecord*> m_byPath;
    unsigned m_generation = 0;
    int m_sortKey = 0;
    int m_ascending = 1;
    QFileSystemWatcher m_watcher;
    QTimer m_debounce;
    std::function<void(int)> m_thumbnailWanted;
    std::function<void()> m_folderChanged;
};
