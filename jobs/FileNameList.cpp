// FileNameList: list operations, the text form and the binary form.
#include "jobs/FileNameList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

#include "common/Paths.h"
#include "common/Settings.h"
#include "platform/AtomicFile.h"
#include "platform/LittleEndian.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ListCommandIds.h"
#include "resources/ids/SharedIds.h"

namespace {

// Holds image paths in one vector and moves them in from drops, other lists and files, and out to
// a text file or a binary block. Filling goes through Add, which reports lack of memory as -1, so
// records are attached only once an index is known. An entry can have two records: info, which the
// list owns and CopyForSlideShow and Read create, and ref, which it only observes. Both output
// forms take the page index from ref, while Read puts it into info. Write and Read share the masks
// below and must change together.
constexpr DWORD kUnsortedBit = 0x80000000u;
// Shares a word with the name length, which keeps the low 24 bits. For "a.jpg" the length with its
// NUL is 6, so the word is 0x00000006, or 0xFF000006 when a page index follows.
constexpr DWORD kPageIndexFollows = 0xFF000000u;
constexpr DWORD kLengthMask = 0x00FFFFFFu;

// Copies as much of the text as fits, always NUL-terminated.
template <size_t N>
void CopyCut(char (&field)[N], const std::string& text) {
    // One byte is held back for the NUL: a 520-byte field takes at most 519 characters.
    const size_t count = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), count);
    field[count] = '\0';
}

void PutDword(CFile& file, DWORD value) {
    BYTE bytes[4];
    StoreLE<DWORD>(bytes, value);
    file.Write(bytes, 4);
}

bool GetDword(CFile& file, DWORD& value) {
    BYTE bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = LoadLE<DWORD>(bytes);
    return true;
}

}  // namespace

// Both fields start as the same cut path; the folder is then stripped from a string copy, so
// "C:\pics\a.jpg" leaves "a.jpg" in name.
void FileItemRecord::FillFromName(const std::string& path) {
    CopyCut(fullPath, path);
    CopyCut(name, path);
    std::string nameOnly = name;
    StripFolder(nameOnly);
    CopyCut(name, nameOnly);
}

void FileNameList::RemoveAll() {
    // Swapping with a temporary also gives back the capacity, which clear() would keep.
    std::vector<FileNameEntry>().swap(m_entries);
    m_bKeepSorted = 1;
}

int FileNameList::Add(const std::string& name) {
    try {
        FileNameEntry entry;
        entry.name = name;
        // Room is made before the entry goes in, in steps of 1000 rather than by the vector's own
        // growth. A failed reserve throws with the existing entries untouched, which lets -1 mean
        // "unchanged".
        if (m_entries.size() == m_entries.capacity())
            m_entries.reserve(m_entries.capacity() + kGrowBy);
        m_entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    return GetCount() - 1;
}

void FileNameList::GetAt(int i, std::string& name) const {
    if (i >= 0 && i < GetCount())
        name = m_entries[static_cast<size_t>(i)].name;
}

void FileNameList::SetFlagAt(int i, int value) {
    if (i >= 0 && i < GetCount())
        m_entries[static_cast<size_t>(i)].flag = value;
}

int FileNameList::GetFlagAt(int i) const {
    return i >= 0 && i < GetCount() ? m_entries[static_cast<size_t>(i)].flag : 0;
}

// The record is taken by value, so with an index out of range it is destroyed on return.
void FileNameList::SetInfoAt(int i, std::unique_ptr<FileItemRecord> record) {
    if (i >= 0 && i < GetCount())
        m_entries[static_cast<size_t>(i)].info = std::move(record);
}

FileItemRecord* FileNameList::GetInfoAt(int i) const {
    return i >= 0 && i < GetCount() ? m_entries[static_cast<size_t>(i)].info.get() : nullptr;
}

// The list never frees this record. Its owner must keep it alive while it is set here, since
// SaveTextFile and Write read pageIndex through it.
void FileNameList::SetRefAt(int i, FileItemRecord* record) {
    if (i >= 0 && i < GetCount())
        m_entries[static_cast<size_t>(i)].ref = record;
}

FileItemRecord* FileNameList::GetRefAt(int i) const {
    return i >= 0 && i < GetCount() ? m_entries[static_cast<size_t>(i)].ref : nullptr;
}

void FileNameList::RemoveAt(int i) {
    if (i >= 0 && i < GetCount())
        m_entries.erase(m_entries.begin() + i);
}

void FileNameList::MoveFrom(FileNameList& other) {
    // Without this check RemoveAll would empty the list before its entries could be taken.
    if (&other == this)
        return;
    RemoveAll();
    m_entries = std::move(other.m_entries);
    m_bKeepSorted = other.m_bKeepSorted;
    other.RemoveAll();
}

std::vector<std::string> FileNameList::LocalPathsOf(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

int FileNameList::AddDroppedFiles(const std::vector<std::string>& paths) {
    RemoveAll();
    for (const std::string& path : paths)
        Add(path);
    return static_cast<int>(paths.size());
}

int FileNameList::AddDroppedFiles(const QList<QUrl>& urls) {
    return AddDroppedFiles(LocalPathsOf(urls));
}

void FileNameList::AddStrings(const std::vector<std::string>& texts) {
    RemoveAll();
    for (const std::string& text : texts)
        Add(text);
}

void FileNameList::CopyForSlideShow(const FileNameList& source) {
    // The source is read after RemoveAll, so copying a list onto itself would leave nothing to
    // copy.
    if (&source == this)
        return;
    RemoveAll();
    const std::string label = LoadStr(IDS_ALL_IMAGE);
    for (const FileNameEntry& entry : source.m_entries) {
        const int index = Add(entry.name);
        // There is no entry to attach a record to; the name is skipped and the rest still copied.
        if (index < 0)
            continue;
        auto record = std::make_unique<FileItemRecord>();
        record->FillFromName(entry.name);
        CopyCut(record->label, label);
        SetInfoAt(index, std::move(record));
    }
}

BOOL FileNameList::SaveTextFile(const std::string& path) const {
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return 0;
    try {
        std::string line;
        for (const FileNameEntry& entry : m_entries) {
            line.clear();
            // An entry whose ref has page index 2 becomes "*2 C:\a.tif".
            if (entry.ref)
                line = "*" + std::to_string(entry.ref->pageIndex) + " ";
            line += entry.name;
            line += "\r\n";
            file.Write(line.data(), static_cast<UINT>(line.size()));
        }
        // Close stays inside the try because completing the file can fail too; the handler then
        // aborts it.
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return 0;
    }
    return 1;
}

BOOL FileNameList::SaveAs(QWidget* owner, const FileNamePrompt& prompt) const {
    if (!prompt)
        return FALSE;
    std::string program;
    GetProgramFolder(program);
    std::string start = "*.txt";
    ChangeFileFolder(start, program);
    start = ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_LIST_IO, start);
    std::string chosen;
    if (!prompt(start, IDS_SAVE_FILE_LIST_TITLE, IDS_TEXT_FILE_EXT, IDS_TEXT_FILE_FILTER, owner, chosen))
        return FALSE;
    const BOOL saved = SaveTextFile(chosen);
    WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_FILE_LIST_IO, chosen);
    return saved;
}

BOOL FileNameList::Write(CFile& file) const {
    // A name the reader refuses would lose the rest of the file: nothing is written.
    for (const FileNameEntry& entry : m_entries) {
        // A name of 518 characters needs 519 bytes and passes; one of 519 characters is refused.
        if (entry.name.size() + 1 > kMaxStoredNameLength)
            return 0;
    }
    try {
        // Bit 31 is kept free for the order flag: three entries in user-defined order give
        // 0x80000003.
        DWORD count = static_cast<DWORD>(m_entries.size()) & ~kUnsortedBit;
        if (!m_bKeepSorted)
            count |= kUnsortedBit;
        PutDword(file, count);
        for (const FileNameEntry& entry : m_entries) {
            const size_t length = entry.name.size() + 1;
            PutDword(file, static_cast<DWORD>(length) | (entry.ref ? kPageIndexFollows : 0));
            file.Write(entry.name.c_str(), static_cast<UINT>(length));
            if (entry.ref)
                PutDword(file, static_cast<DWORD>(entry.ref->pageIndex));
        }
    } catch (const CFileException&) {
        // Part of the list may already be in the file; WriteJobFile answers this 0 by aborting its
        // file.
        return 0;
    }
    return 1;
}

BOOL FileNameList::Read(CFile& file) {
    try {
        DWORD count = 0;
        // This comes before RemoveAll, so a missing count word leaves the list untouched.
        if (!GetDword(file, count))
            return TRUE;
        RemoveAll();
        if (count & kUnsortedBit) {
            count &= ~kUnsortedBit;
            // RemoveAll has just set the flag to 1, so only the unsorted case needs setting.
            m_bKeepSorted = 0;
        }
        std::array<char, kMaxStoredNameLength + 1> name{};
        DWORD read = 0;
        // The count is only an upper bound: nothing is reserved by it.
        for (; read < count; ++read) {
            DWORD word = 0;
            if (!GetDword(file, word))
                break;
            const DWORD top = word & ~kLengthMask;
            const DWORD length = word & kLengthMask;
            // The length is checked before it is used to read into the fixed buffer. A top byte
            // other than 0x00 or 0xFF also ends the loop.
            if ((top != 0 && top != kPageIndexFollows) || length == 0 || length > kMaxStoredNameLength)
                break;
            // The final NUL is required because the string below is built from the buffer up to
            // its first NUL.
            if (file.Read(name.data(), length) != length || name[length - 1] != '\0')
                break;
            DWORD page = 0;
            if (top == kPageIndexFollows && !GetDword(file, page))
                break;
            const std::string text(name.data());
            const int index = Add(text);
            // An entry memory could not hold still counts as read.
            if (index < 0)
                continue;
            auto record = std::make_unique<FileItemRecord>();
            record->FillFromName(text);
            record->pageIndex = static_cast<int>(page);
            SetInfoAt(index, std::move(record));
        }
        // With a count of 5 and a malformed third entry, read is 2 and the answer FALSE; the two
        // entries already added stay in the list.
        return read == count ? TRUE : FALSE;
    } catch (const CFileException&) {
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}
