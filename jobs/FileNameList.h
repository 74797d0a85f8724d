#pragma once
// FileNameList: the growable list of image file names that carries files
// between the browser, the main window, the job documents, their job lists
// and the slide-show player. Each entry owns its name and, when a reader made
// one, its FileItemRecord; a referenced record belongs to a job list item and
// is only observed. The binary form is the one the job files embed; the text
// form is a saved "file list". One thread at a time.

#include <QList>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

class CFile;
class QWidget;

// Asks for a file to save to, starting at initialPath, with the dialog's
// title, default extension and filter strings, owned by the window; true and
// the chosen path when the user confirms. The windows above this library give
// theirs (the standard save dialog).
using FileNamePrompt = std::function<bool(const std::string& initialPath, UINT titleId, UINT defaultExtId,
                                          UINT filterId, QWidget* owner, std::string& path)>;

// The per-file record of a job list item; a fresh one is all zero.
struct FileItemRecord {
    char fullPath[520] = {};
    char name[520] = {};  // file name and extension
    char label[44] = {};  // "All Image" or the name of a print area
    int mark = 0;         // used by the job list
    int pageIndex = 0;    // the whole image (0) or one print area of a layered file

    // Copies the name into the first two fields (cut to fit) and then cuts
    // the second down to the file name and extension.
    void FillFromName(const std::string& path);
};

struct FileNameEntry {
    std::string name;  // the full path
    int flag = 0;      // the producer's own value (the browser keeps its list index here)
    std::unique_ptr<FileItemRecord> info;
    FileItemRecord* ref = nullptr;  // a job list item's record, observed
};

class FileNameList {
public:
    // Names of the binary form are at most this long, their NUL included.
    static constexpr size_t kMaxStoredNameLength = 519;
    // The array grows by this many entries when full.
    static constexpr size_t kGrowBy = 1000;

    FileNameList() = default;
    FileNameList(const FileNameList&) = delete;
    FileNameList& operator=(const FileNameList&) = delete;
    ~FileNameList() = default;

    // Frees every entry and its owned record; the keep-sorted flag is back to 1.
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetCapacity() const { return static_cast<int>(m_entries.capacity()); }
    // 1 when the list is to be kept sorted by name, 0 in a user-defined order.
    int GetKeepSorted() const { return m_bKeepSorted; }
    void SetKeepSorted(int keep) { m_bKeepSorted = keep ? 1 : 0; }

    // Appends a copy of the name with flag 0 and no records: the new index, or
    // -1 when memory is lacking (the list is then unchanged).
    int Add(const std::string& name);
    // Entry i's name into `name`; unchanged when i is out of range.
    void GetAt(int i, std::string& name) const;
    // Out of range: the setters do nothing, the getters answer 0 or null.
    void SetFlagAt(int i, int value);
    int GetFlagAt(int i) const;
    void SetInfoAt(int i, std::unique_ptr<FileItemRecord> record);
    FileItemRecord* GetInfoAt(int i) const;
    void SetRefAt(int i, FileItemRecord* record);
    FileItemRecord* GetRefAt(int i) const;
    // Frees entry i; the following entries move one place down. Out of range: nothing.
    void RemoveAt(int i);
    // Empties this list and takes over the other's entries and flag; the
    // other is left empty with flag 1.
    void MoveFrom(FileNameList& other);

    // The local paths of a drop, in order; URLs that are not files are left out.
    static std::vector<std::string> LocalPathsOf(const QList<QUrl>& urls);
    // Replaces the list with the dropped files; answers how many there are.
    int AddDroppedFiles(const std::vector<std::string>& paths);
    int AddDroppedFiles(const QList<QUrl>& urls);
    // Replaces the list with the texts, in order.
    void AddStrings(const std::vector<std::string>& texts);
    // Replaces the list with the source's names, each with an owned record
    // filled from its name, page index 0 and the label "All Image".
    void CopyForSlideShow(const FileNameList& source);

    // The text form, CR LF line ends: "*<page> <path>" for an entry with a
    // referenced record, the path alone otherwise. The file is replaced whole
    // or not at all; 1 on success, 0 when it cannot be created or written.
    BOOL SaveTextFile(const std::string& path) const;
    // Asks for a text file (starting at the "FileListIO" preference) and
    // saves the list there; the chosen path goes back to the preference even
    // when saving fails. TRUE when the list was saved.
    BOOL SaveAs(QWidget* owner, const FileNamePrompt& prompt) const;

    // The binary form: the count word (bit 31 set when not kept sorted),
    // then per entry a length word (bits 24-31 0xFF when a page index
    // follows), the name with its NUL and the page index. 1 on success, 0
    // when a write fails or, before anything is written, when a name with its
    // NUL is longer than kMaxStoredNameLength (the reader would refuse it).
    BOOL Write(CFile& file) const;
    // Reads the binary form; the count word is never trusted: entries are
    // read until the count or the first malformed entry. TRUE when all were
    // read (or the count word itself is missing, leaving the list as it was).
    BOOL Read(CFile& file);

private:
    std::vector<FileNameEntry> m_entries;
    int m_bKeepSorted = 1;
};
