#pragma once
// C_BrowseDoc: the document of a catalog window. It owns the open catalog
// file (its root storage and the "CONTENTS" stream, both exclusive while the
// document lives) and everything read from it: the records in display
// order, the recycled records and free ids, the settings and the folders
// that Update scans. A catalog has no modified flag: every operation that
// changes records saves at once, and closing saves.
//
// Threads: the user-interface thread, and at most one worker at a time
// while the document is busy (CatalogWorkers.h). The record arrays, the free
// ids, the next record id and every record's fields are touched only under
// the document lock (GetLock), by either thread; a worker never holds it
// while it reports a step. All other members are the user-interface
// thread's. Indices outside 0..count-1 are ignored (none, FALSE or -1).
//
// Files by concern: CatalogDoc.cpp (records, selection, order, paths,
// settings), CatalogDocFile.cpp (construction and destruction, saving,
// loading, creating, opening, thumbnails), CatalogDocRoads.cpp (New, Create, Properties, Delete, Close),
// CatalogDocWorkers.cpp (busy state, starts, steps), CatalogDocFileOps.cpp
// (copy, move, delete, rename, serial rename, record properties).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "browser/ui/CatalogServices.h"
#include "browser/ui/CatalogWorkers.h"
#include "common/OptionGroups.h"
#include "platform/Object.h"
#include "platform/ui/Document.h"

class C_Image;
class C_CatalogConversionLog;
class CFrameWnd;

// Shell file operation codes of FileOperation.
constexpr UINT FO_MOVE = 1;
constexpr UINT FO_COPY = 2;
constexpr UINT FO_DELETE = 3;

// The hint value views get with the index of a record just appended.
constexpr LPARAM kCatalogHintRecordAdded = 1;

// Carried to the views with hint 1: the record just appended.
class CatalogRecordHint : public CObject {
public:
    explicit CatalogRecordHint(int index = 0) : m_nIndex(index) {}
    int m_nIndex;
};

class C_BrowseDoc : public CDocument {
public:
    // Record display modes
    enum { kDisplayThumbAndTitle = 0, kDisplayThumbOnly = 1, kDisplayTitleOnly = 2, kDisplayOriginal = 3 };
    // Sort keys of SortRecords (the Sort Records dialog's order)
    enum {
        kSortNone = 0,
        kSortTitle = 1,
        kSortPath = 2,
        kSortDescription = 3,
        kSortSize = 4,
        kSortDate = 5,
        kSortType = 6,
        kSortArea = 7,
        kSortWidth = 8,
        kSortHeight = 9,
    };
    static constexpr int kRecordGrowth = 100;

    C_BrowseDoc();
    // Frees the records, the recycled records and the original image, then
    // releases the storage (records close their streams first). Joins a
    // worker thread that has made its last report.
    ~C_BrowseDoc() override;

    // ---- Records and selection (CatalogDoc.cpp) ----
    int GetRecordCount() const;
    CatalogRecord* GetRecord(int index) const;
    void SwapRecords(int i, int j);
    // The record's full path (catalog drive added); empty and FALSE for a bad index.
    BOOL GetRecordFullPath(int index, std::string& path) const;
    BOOL GetRecordTitle(int index, std::string& title) const;
    // The first record whose full path equals path ignoring case, or -1.
    int FindRecordByPath(const std::string& path) const;
    BOOL IsSelected(int index) const;
    void SelectAll();
    void ClearSelection();
    // Ranges may come in either order; one with an end outside the list does nothing.
    void ToggleSelection(int from, int to);
    void SetSelection(int from, int to, BOOL selected);
    int GetSelectedCount() const;
    int GetFirstSelected() const;
    // Dragged records: the unselected records before position, then the
    // selected ones in their old order, then the other unselected ones.
    // position 0 moves them to the top, the record count to the end; with
    // nothing selected the order stays.
    void MoveSelectionTo(int position);
    // keys[0..2]: sort keys (kSort...), keys[3..5]: their ascending flags
    // (nonzero ascending). The first key that tells two records apart
    // decides; Image Area compares 64-bit areas. Nothing for an empty list.
    void SortRecords(const int keys[6]);

    // A record for the caller to fill, not yet in the list: the last recycled
    // record (keeping its id, stream and thumbnail fields), else a new one
    // with the last free id, else the next record id (which then grows).
    // Its selection, timed advance, delay and description are cleared.
    CatalogRecord* NewRecord();
    // Appends a record from NewRecord; FALSE (the record given back to the
    // recycled records) when the list cannot grow.
    BOOL AppendRecord(CatalogRecord* record);
    // Gives a record from NewRecord that was not appended back to the recycled records.
    void RecycleRecord(CatalogRecord* record);
    // Takes the record out of the list (later records move up) into the
    // recycled records, its description emptied and selection cleared.
    void RemoveRecord(int index);
    // The same for a record in the list; a record not in it is left alone.
    void RemoveRecord(CatalogRecord* record);
    // Remove Records: every selected record, then the catalog is saved.
    void RemoveSelectedRecords();
    // The record's thumbnail in the document's thumbnail buffer (returned in
    // bits), header filled: 40-byte header (thumbnail width and height, one
    // plane, 8 bits, BI_RGB, 256 colours) and the 256-entry default palette,
    // so header must have room for 40 + 1024 bytes. FALSE for a bad index or
    // a missing thumbnail.
    BOOL GetThumbnail(int index, BITMAPINFO* header, void** bits);

    // ---- Paths ----
    // The upper-cased drive letter of the catalog path, or 0. Always 0 here:
    // POSIX paths have no drive, so records keep full paths.
    char GetCatalogDrive() const;
    // Removes the catalog's drive and ':' from the front of path; nothing when
    // the catalog has no drive.
    void StripCatalogDrive(std::string& path) const;
    const std::string& GetCatalogPath() const { return m_strCatalogPath; }

    // ---- Settings and state ----
    void GetSettings(CatalogSettings& settings) const;
    const CatalogSettings& GetSettings() const { return m_settings; }
    // Both the settings' thumbnail size.
    void GetThumbnailSize(int& width, int& height) const;
    BOOL StoresThumbnails() const;
    BOOL CyclesSlides() const;
    int GetDisplayMode() const { return m_nDisplayMode; }
    void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
    const std::vector<std::string>& GetFolders() const { return m_folders; }
    // Display mode 3's image (filled by the view) and the index of its record.
    C_Image* GetOriginalImage(int* index);
    void SetOriginalImageIndex(int index) { m_nOriginalIndex = index; }
    void GetPrintArea(int& left, int& top, int& width, int& height, BOOL& valid) const;
    void SetPrintArea(int left, int top, int width, int height, BOOL valid);
    BOOL IsBusy() const { return m_bBusy; }
    // Any thread may ask; the conversion's lanes do.
    void RequestCancel() { m_bCancel = TRUE; }
    BOOL IsCancelRequested() const { return m_bCancel; }
    // The lock that guards the records against the worker.
    std::recursive_mutex& GetLock() const { return m_lock; }

    // ---- The catalog file (CatalogDocFile.cpp) ----
    // Writes "CONTENTS" from its start over the open stream: header, 515,
    // next id, record count, settings (reserved bytes cleared), folders,
    // records in display order (stopping at the first that fails), the free
    // ids (recycled records' ids first, then the free id list). The stream is
    // not cut: an older, longer content's tail stays and is never read. FALSE
    // when something could not be written, after showing "Error writing
    // file (disk full?)" with the warning icon; FALSE without a word when no
    // "CONTENTS" stream is open (no file behind the document).
    BOOL SaveCatalog();
    // Reads "CONTENTS" from the open stream into the document; FALSE (records
    // read so far freed) for a wrong header (case matters), a version outside
    // 512..515, a record that cannot be read or a short stream. Versions
    // below 514 read the drive flag as 1, below 515 the sub-folder flag as 0.
    // All stored ids become free ids.
    BOOL LoadCatalog();
    // The same layouts over any archive (SaveCatalog and LoadCatalog put
    // them over the stream); counts and string lengths are checked against
    // the bytes left before anything is allocated.
    BOOL StoreContents(CArchive& ar);
    BOOL LoadContents(CArchive& ar);
    // Creates the catalog file at the catalog path (replacing a file there)
    // and its "CONTENTS" stream, both exclusive, with the given settings; on
    // success keeps the stream and posts UM_CATALOG_DEFERRED with the
    // document to the main frame. On failure deletes the file and shows
    // "Error creating file '%s'".
    BOOL CreateCatalogFile(const CatalogSettings& settings);
    // Open road: a missing path shows "Error opening file '%s'"; an empty
    // file becomes a new catalog (CreateCatalog); anything that is not a
    // catalog shows "Not a valid Quorvista Catalog" and is left untouched.
    // On success the display mode follows the thumbnail setting and the
    // catalog's folder becomes "Catalogs" / "LastLocation".
    bool OnOpenDocument(const std::string& path) override;

    // ---- Roads (CatalogDocRoads.cpp) ----
    // File > New: the file prompt, then CreateCatalog.
    bool OnNewDocument() override;
    // Catalog Properties for a new catalog at path (its own folder as the
    // only folder), CreateCatalogFile, then Update (folders given) or a save.
    BOOL CreateCatalog(const std::string& path);
    // Command 525: Catalog Properties on the document's settings and folders;
    // OK replaces them (saved with the next save).
    void OnCatalogProperties();
    // The dialog's result into the document: the folders (dialog order) and
    // the settings words. With create, CreateCatalogFile then runs and its
    // result is returned; otherwise TRUE (saved with the next save).
    BOOL ApplyCatalogProperties(const CatalogPropertiesValues& values, BOOL create);
    // File > Delete in a catalog window: closes the document (which saves)
    // and moves the catalog file to the trash.
    void DeleteCatalogFile();
    // Catalogs are saved by their own operations.
    bool OnSaveDocument(const std::string& path) override;
    // Saves if "CONTENTS" is open, closes it, frees the records, then closes
    // the document (which deletes it).
    void OnCloseDocument() override;
    // The only window of a busy catalog cannot close (a warning beep).
    bool CanCloseFrame(CFrameWnd* frame) override;
    // File > Send (57612): the catalog file attached to a new mail through
    // xdg-email; enabled with a catalog file and xdg-email on the PATH.
    void OnFileSendMail();
    // The document's own command (File > Send), then the document's route.
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;

    // ---- Workers (CatalogDocWorkers.cpp) ----
    // Under the lock: changes the busy flag when it differs; ending the busy
    // state saves. TRUE only when the flag changed.
    BOOL SetBusy(BOOL busy);
    // Scan Folder (standalone, takes the busy state) or one folder of Update.
    BOOL StartScan(const std::string& folder, BOOL standalone);
    BOOL StartUpdate();
    BOOL StartConversion(C_CatalogConversionLog* log, const CatalogConversionOptions& target);
    // UM_CATALOG_STEP, on the user-interface thread while the worker waits:
    // applies the step; on status 0 goes on with the Update chain or ends
    // the busy state.
    void OnCatalogStep(CatalogWorkerBlock* block);
    // UM_CATALOG_CONVERT_STEP: logs the step; when the conversion has ended,
    // tells the log and ends the busy state.
    void OnConversionStep(CatalogConvertBlock* block);

    // ---- File commands (CatalogDocFileOps.cpp) ----
    // Copy (FO_COPY) or move (FO_MOVE) the selected records' files into
    // folder, or move them to the trash (FO_DELETE, folder null). Moved
    // records follow their files; deleted records go when the settings say
    // so. Saves in every case.
    void FileOperation(UINT operation, const std::string* folder);
    // Renames the record's file within its folder; on success the record
    // takes the new path and title. Saves in every case.
    void RenameRecordFile(int index, const std::string& name);
    // Serial File Rename: the dialog, the check, both passes, the save.
    void SerialRename();
    // FALSE when a new name is taken by a file or folder that is not one of
    // the selected records' files; keeps each record's new path.
    BOOL CheckSerialRename(const std::string& prefix, int minDigits, int startIndex);
    // One pass over the selected records: to "KZR" temporary names in their
    // folders, or from them to the final names (the records follow). A
    // failed move stops the pass and returns FALSE after moving every file
    // back to its name before both passes (the records unchanged) and saying
    // so, or that some files keep their temporary names.
    BOOL SerialRenamePass(const std::string& prefix, BOOL toTemporary, int minDigits, int startIndex);
    // Record Properties for the record at index (one selected) or for every
    // selected record; saves after OK or Cancel.
    void EditRecordProperties(int index);

    // The workers' blocks, as the main frame's step handlers receive them.
    CatalogWorkerBlock& GetWorkerBlock() { return m_workerBlock; }
    CatalogConvertBlock& GetConvertBlock() { return m_convertBlock; }

private:
    // Starts fn(block) on the worker thread at time-critical priority,
    // joining a previous worker that has ended; FALSE when it cannot start.
    template <class Block>
    BOOL StartWorker(UINT (*proc)(Block*), Block* block);
    // Frees the records and recycled records (under the lock).
    void FreeRecords();
    // Calls change for each record from..to (either order) under the lock.
    void ForRange(int from, int to, const std::function<void(CatalogRecord&)>& change);

    // Print area in thousandths of an inch; not stored.
    int m_nPrintLeft = 0;
    int m_nPrintTop = 0;
    int m_nPrintWidth = -1;
    int m_nPrintHeight = -1;
    BOOL m_bPrintAreaValid = FALSE;

    std::string m_strCatalogPath;  // the catalog file

    // Declared before the records: records close their streams through it.
    CompoundStorage m_storage;
    std::unique_ptr<CFile> m_pContents;  // the open "CONTENTS" stream

    CatalogWorkerBlock m_workerBlock;
    CatalogConvertBlock m_convertBlock;
    std::thread m_worker;  // the last worker started

    std::vector<std::unique_ptr<CatalogRecord>> m_records;   // display order
    std::vector<std::unique_ptr<CatalogRecord>> m_recycled;  // removed; ids and streams kept for reuse
    std::vector<DWORD> m_freeIds;
    DWORD m_nNextRecordId = 0;

    BOOL m_bBusy = FALSE;            // a worker runs
    BOOL m_bStandaloneScan = FALSE;  // the running scan is Scan Folder's
    std::atomic<BOOL> m_bCancel{FALSE};

    int m_nDisplayMode = kDisplayThumbAndTitle;
    std::unique_ptr<BYTE[]> m_pThumbBuffer;  // kCatalogMaxThumbBytes
    int m_nNextFolder = 0;                   // the folder the Update chain scans next
    CatalogSettings m_settings;
    std::vector<std::string> m_folders;  // folders Update scans

    std::unique_ptr<C_Image> m_pOriginalImage;  // display mode 3
    int m_nOriginalIndex = -1;

    mutable std::recursive_mutex m_lock;  // the document lock
};
