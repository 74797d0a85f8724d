/*
 * Collects filter plug-ins into a list, either by walking a folder tree and scanning its files or
 * by reading back a binary cache of an earlier result. The walk appends entries and leaves them
 * unsorted, so a caller that needs order has to sort after the last folder; the cache reader sorts
 * by itself. Reader and writer share one layout (tag, version, two flags, folder count, list
 * length, folder list, entry count, entries), and a change to one needs the same change in the
 * other.
 */
#include "effects/plugins/PlugInSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <system_error>
#include <utility>

#include "effects/plugins/PiPLScanner.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"

namespace plugin_search {

// Works on the byte alone, without the locale, so the order of names does not change with the
// user's language.
char FoldAscii(unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The UTF-8 bytes with ASCII letters folded; other bytes by value.
int CompareNoCase(const std::string& a, const std::string& b) {
    // The shared length is compared first, and only then the sizes: "Blur" comes before "blur
    // more". Bytes are compared unsigned, which puts non-ASCII letters after the ASCII ones.
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto ca = static_cast<unsigned char>(FoldAscii(static_cast<unsigned char>(a[i])));
        const auto cb = static_cast<unsigned char>(FoldAscii(static_cast<unsigned char>(b[i])));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool HasPlugInExtension(const std::string& name) {
    constexpr char kExtension[] = ".8bf";
    constexpr std::size_t kLength = sizeof kExtension - 1;
    return name.size() >= kLength && CompareNoCase(name.substr(name.size() - kLength), kExtension) == 0;
}

using FolderId = std::pair<dev_t, ino_t>;

struct Listing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// The names of the folder's subfolders and regular files, each in byte
// order; links are followed. An unreadable folder lists nothing.
Listing ListFolder(const std::string& folder) {
    Listing listing;
    namespace fs = std::filesystem;
    std::error_code error;
    // Search strips trailing slashes, which turns "/" into an empty string; here it becomes the
    // root again.
    fs::directory_iterator it(folder.empty() ? fs::path("/") : fs::path(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // A failure on one entry has its own error code and so does not end the loop; such an
        // entry, a dangling link for instance, is neither kind and drops out.
        const fs::file_status status = it->status(typeError);
        std::string name = it->path().filename().string();
        if (fs::is_directory(status)) {
            listing.folders.push_back(std::move(name));
        } else if (fs::is_regular_file(status)) {
            listing.files.push_back(std::move(name));
        }
    }
    // The file system gives no fixed order; sorting makes the walk repeatable, which decides what
    // is kept once the limit is reached.
    std::sort(listing.folders.begin(), listing.folders.end());
    std::sort(listing.files.begin(), listing.files.end());
    return listing;
}

void Search(std::string folder, const PlugInSearchSettings& settings, PlugInList& entries,
            std::set<FolderId>& visited) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    // A link back to a folder above would search forever.
    struct stat info {};
    // Device and inode identify a folder whatever path led to it, so one reachable through two
    // links is scanned once. An entry is added to visited only when stat succeeds.
    if (::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 ||
        !visited.insert({info.st_dev, info.st_ino}).second) {
        return;
    }
    const Listing listing = ListFolder(folder);
    if (settings.includeSubfolders) {
        for (const std::string& name : listing.folders) {
            if (name[0] != '.') {
                Search(folder + "/" + name, settings, entries, visited);
            }
        }
    }
    for (const std::string& name : listing.files) {
        if (entries.size() >= static_cast<std::size_t>(kMaxPlugIns)) {
            break;
        }
        if (settings.only8bf && !HasPlugInExtension(name)) {
            continue;
        }
        C_PiPLScanner scanner;
        scanner.SetTarget(&entries);
        scanner.ScanFile(folder + "/" + name, settings.ownHostOnly);
        scanner.Reset();
    }
}

bool ReadExactly(CFile& file, void* buffer, UINT count) {
    return file.Read(buffer, count) == count;
}

bool ReadInt32(CFile& file, std::int32_t& value) {
    BYTE bytes[4];
    if (!ReadExactly(file, bytes, sizeof bytes)) {
        return false;
    }
    value = LoadI32LE(bytes);
    return true;
}

void WriteInt32(CFile& file, std::int32_t value) {
    BYTE bytes[4];
    StoreI32LE(bytes, value);
    file.Write(bytes, sizeof bytes);
}

// Reads the head of the cache up to and including the folder list into
// settings; false when any of it is short or wrong.
bool ReadCacheHead(CFile& file, PlugInSearchSettings& settings) {
    // On false the flags and counts in settings may already have been overwritten; only folderList
    // waits until the checks are through.
    char tag[kPlugInCacheTagSize];
    std::int32_t version = 0;
    if (!ReadExactly(file, tag, sizeof tag) || std::memcmp(tag, kPlugInCacheTag, sizeof tag) != 0 ||
        !ReadInt32(file, version) || version != kPlugInCacheVersion) {
        return false;
    }
    std::int32_t flag = 0;
    if (!ReadInt32(file, flag)) {
        return false;
    }
    settings.includeSubfolders = flag != 0 ? 1 : 0;
    if (!ReadInt32(file, flag)) {
        return false;
    }
    settings.only8bf = flag != 0 ? 1 : 0;
    if (!ReadInt32(file, settings.folderCount) || !ReadInt32(file, settings.folderListLength)) {
        return false;
    }
    if (settings.folderCount <= 0 || settings.folderListLength <= 0) {
        return false;
    }
    const ULONGLONG length = file.GetLength();
    const ULONGLONG position = file.GetPosition();
    // Tested before the string is allocated, so a damaged length cannot ask for up to 2 GB.
    // position > length comes first to keep the unsigned subtraction from wrapping.
    if (position > length || static_cast<ULONGLONG>(settings.folderListLength) > length - position) {
        return false;
    }
    std::string list(static_cast<std::size_t>(settings.folderListLength), '\0');
    // Each folder name ends in a zero byte: "/a" and "/b" are stored in 6 bytes with a count of 2.
    if (!ReadExactly(file, list.data(), static_cast<UINT>(list.size())) || list.back() != '\0' ||
        std::count(list.begin(), list.end(), '\0') != settings.folderCount) {
        return false;
    }
    settings.folderList = std::move(list);
    return true;
}

}  // namespace plugin_search

int ComparePlugInEntries(const C_FilterPlugIn* a, const C_FilterPlugIn* b) {
    std::string nameA;
    std::string categoryA;
    std::string nameB;
    std::string categoryB;
    a->GetNames(nameA, categoryA);
    b->GetNames(nameB, categoryB);
    // Category first, name second, so that entries of one category stand together.
    const int result = plugin_search::CompareNoCase(categoryA, categoryB);
    return result != 0 ? result : plugin_search::CompareNoCase(nameA, nameB);
}

void SortPlugInEntries(PlugInList& entries) {
    // Stable, so entries equal in both category and name keep the order they had in the list.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::unique_ptr<C_FilterPlugIn>& a, const std::unique_ptr<C_FilterPlugIn>& b) {
                         return ComparePlugInEntries(a.get(), b.get()) < 0;
                     });
}

BOOL SearchPlugInFolder(const std::string& folder, const PlugInSearchSettings& settings,
                        PlugInList& entries) {
    // Lives for one call: a subfolder shared by folders given in two calls is scanned in both.
    std::set<plugin_search::FolderId> visited;
    plugin_search::Search(folder, settings, entries, visited);
    return TRUE;
}

BOOL ReadPlugInCache(const std::filesystem::path& path, PlugInSearchSettings& settings, PlugInList& entries) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        return FALSE;
    }
    try {
        if (!plugin_search::ReadCacheHead(file, settings)) {
            return FALSE;
        }
    } catch (const CFileException&) {
        return FALSE;
    }
    // From here on the cache is taken, with the entries read so far.
    try {
        std::int32_t count = 0;
        if (plugin_search::ReadInt32(file, count) && count > 0) {
            // The old list is dropped only when the cache holds a positive count; with 0 or a
            // short read entries stays as passed in, and the result is still TRUE.
            entries.clear();
            const std::int32_t limit = std::min(count, kMaxPlugIns);
            for (std::int32_t i = 0; i < limit; ++i) {
                auto entry = std::make_unique<C_FilterPlugIn>();
                if (!entry->Read(file)) {
                    // Entries follow one another without an index, so after a failed read the
                    // start of the next is unknown.
                    break;
                }
                entries.push_back(std::move(entry));
            }
            SortPlugInEntries(entries);
        }
    } catch (const CFileException&) {
        // Keeps what was read before the failure, sorted like a full list.
        SortPlugInEntries(entries);
    }
    return TRUE;
}

void WritePlugInCache(const std::filesystem::path& path, const PlugInSearchSettings& settings,
                      const PlugInList& entries) {
    try {
        // The entries first, so that one that cannot be stored is left out
        // of the count too.
        CMemFile entryBytes;
        std::int32_t count = 0;
        for (const auto& entry : entries) {
            const ULONGLONG before = entryBytes.GetLength();
            if (entry->Write(entryBytes)) {
                ++count;
            } else {
                // Removes the bytes the failed entry may have written, so that the next one does
                // not follow a fragment.
                entryBytes.SetLength(before);
            }
        }
        CAtomicFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
            return;
        }
        file.Write(kPlugInCacheTag, kPlugInCacheTagSize);
        plugin_search::WriteInt32(file, kPlugInCacheVersion);
        plugin_search::WriteInt32(file, settings.includeSubfolders != 0 ? 1 : 0);
        plugin_search::WriteInt32(file, settings.only8bf != 0 ? 1 : 0);
        // Must equal the number of zero bytes in folderList, and be at least 1, or ReadCacheHead
        // rejects the file.
        plugin_search::WriteInt32(file, settings.folderCount);
        plugin_search::WriteInt32(file, static_cast<std::int32_t>(settings.folderList.size()));
        file.Write(settings.folderList.data(), static_cast<UINT>(settings.folderList.size()));
        plugin_search::WriteInt32(file, count);
        const std::vector<BYTE> bytes = entryBytes.Detach();
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Reached only when no write has thrown, since an exception skips it.
        file.Close();
    } catch (const CFileException&) {
        // The old cache stays; the next start searches when it is unusable.
    }
}
