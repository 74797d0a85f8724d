/*
 * Moves a catalog between memory and the "CONTENTS" stream of its compound file. Opening runs from
 * OnOpenDocument through LoadCatalog, which rewinds the stream, to LoadContents, which parses it;
 * saving runs from SaveCatalog to StoreContents, so the reader and the writer must agree field for
 * field. Both directions depend on m_pContents, which OnOpenDocument or CreateCatalogFile sets,
 * and the stream is closed before m_storage is released. Record access takes the document lock,
 * which is recursive because these methods take it again inside one another.
 */
#include "browser/ui/CatalogDoc.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "common/Palettes.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "image/Image.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/ViewIds.h"

namespace catalog_doc_file {

// The smallest stored record: three empty strings (one length byte each), the
// file time (8 bytes) and ten 32-bit numbers.
constexpr ULONGLONG kMinStoredRecordBytes = 3 + 8 + 10 * 4;
// The smallest stored folder: an empty string's length byte.
constexpr ULONGLONG kMinStoredFolderBytes = 1;
// Ids are stored as 32-bit numbers, so a list claiming 1000 free ids needs 4000 bytes left in the
// archive.
constexpr ULONGLONG kStoredIdBytes = 4;

}  // namespace catalog_doc_file

// The thumbnail buffer is allocated once at its largest size, so GetThumbnail never has to
// allocate.
C_BrowseDoc::C_BrowseDoc() : m_pThumbBuffer(std::make_unique<BYTE[]>(kCatalogMaxThumbBytes)) {}

C_BrowseDoc::~C_BrowseDoc() {
    // A worker that is still joinable has made its last report (the document
    // never closes while busy); only its exit is left.
    if (m_worker.joinable())
        m_worker.join();
    FreeRecords();
    m_pOriginalImage.reset();
    m_storage.CloseStream(m_pContents);
    m_storage.Release();
}

// Leaves m_freeIds and m_nNextRecordId as they are; only the record objects go.
void C_BrowseDoc::FreeRecords() {
    std::lock_guard lock(m_lock);
    m_records.clear();
    m_recycled.clear();
}

// Works on any archive and shows no message; SaveCatalog turns a FALSE into the warning. An
// exception part-way leaves what was already written in the archive.
BOOL C_BrowseDoc::StoreContents(CArchive& ar) {
    using namespace catalog_doc_file;
    std::lock_guard lock(m_lock);
    BOOL result = TRUE;
    try {
        // LoadContents reads these fields in exactly this order, so a field added here needs a new
        // version number and a matching branch there.
        ar << kCatalogHeader << kCatalogVersion << m_nNextRecordId << static_cast<DWORD>(m_records.size());
        std::memset(m_settings.reserved, 0, sizeof m_settings.reserved);
        m_settings.Store(ar);
        ar << static_cast<DWORD>(m_folders.size());
        for (const std::string& folder : m_folders)
            ar.WriteUtf8String(folder);
        for (const auto& record : m_records) {
            if (!record->Serialize(ar)) {
                result = FALSE;
                break;
            }
        }
        // Recycled records' ids are free once the file is read again.
        ar << static_cast<DWORD>(m_recycled.size() + m_freeIds.size());
        // With recycled ids 7 and 9 and the free id 4, the count is 3 and the ids follow as 7, 9,
        // 4.
        for (const auto& record : m_recycled)
            ar << record->m_nRecordId;
        for (DWORD id : m_freeIds)
            ar << id;
    } catch (const std::exception&) {
        return FALSE;
    }
    return result;
}

// Folders, settings and the next id are read into locals and reach the document only after the
// last byte has been read. Records are appended to the list as they come, so each failure after
// that point cuts the list back.
BOOL C_BrowseDoc::LoadContents(CArchive& ar) {
    using namespace catalog_doc_file;
    std::lock_guard lock(m_lock);
    // The length to return to on failure; records that were in the list before the call survive
    // it.
    const size_t firstRecord = m_records.size();
    try {
        std::string header;
        ar >> header;
        if (header != kCatalogHeader)
            return FALSE;
        UINT version = 0;
        ar >> version;
        if (version < kCatalogOldestVersion || version > kCatalogVersion)
            return FALSE;
        DWORD nextId = 0, count = 0;
        ar >> nextId >> count;
        CatalogSettings settings;
        settings.Load(ar);
        // The defaults overwrite what Load read. A version 513 file gets both, a version 514 file
        // only the sub-folder one, and 515 keeps its stored values.
        if (version < kCatalogDriveFlagVersion)
            settings.options.storeImageDrive = 1;
        if (version < kCatalogSubfolderFlagVersion)
            settings.options.scanSubfolders = 0;

        // Counts are bounded by the bytes left before anything is reserved.
        DWORD folderCount = 0;
        ar >> folderCount;
        // The byte constants are 64-bit, so the product cannot wrap: even a count of 4294967295 is
        // compared at its true size and rejected by a short archive.
        ar.EnsureAvailable(folderCount * kMinStoredFolderBytes);
        std::vector<std::string> folders;
        folders.reserve(folderCount);
        for (DWORD i = 0; i < folderCount; ++i)
            folders.push_back(ar.ReadUtf8String());

        // 1000 records need at least 51000 bytes, 51 for each.
        ar.EnsureAvailable(count * kMinStoredRecordBytes);
        m_records.reserve(firstRecord + count);
        for (DWORD i = 0; i < count; ++i) {
            auto record = std::make_unique<CatalogRecord>();
            if (!record->Serialize(ar)) {
                m_records.resize(firstRecord);
                return FALSE;
            }
            // Done before the record joins the list, since it reaches its thumbnail stream through
            // the storage.
            record->AttachStorage(&m_storage);
            m_records.push_back(std::move(record));
        }

        DWORD freeCount = 0;
        ar >> freeCount;
        ar.EnsureAvailable(freeCount * kStoredIdBytes);
        std::vector<DWORD> freeIds(freeCount);
        for (DWORD& id : freeIds)
            ar >> id;

        // An id is handed out once: a free id that a record holds, or one
        // listed twice, would give two records one thumbnail stream, and so
        // would a next id that is not past every id in the file.
        std::set<DWORD> taken;
        for (const auto& record : m_records)
            taken.insert(record->m_nRecordId);
        for (const auto& record : m_recycled)
            taken.insert(record->m_nRecordId);
        taken.insert(m_freeIds.begin(), m_freeIds.end());
        // Example: records hold 3 and 5, the file lists 5, 8, 8 as free and 6 as next id. The 5 is
        // dropped, 8 is kept once, and the next id becomes 9.
        for (DWORD id : freeIds) {
            if (taken.insert(id).second)
                m_freeIds.push_back(id);
        }
        // The set is ordered, so its last element is the largest id in use.
        if (!taken.empty() && *taken.rbegin() >= nextId)
            nextId = *taken.rbegin() + 1;

        m_nNextRecordId = nextId;
        m_settings = settings;
        // Folders are added to those already present, while the settings are replaced.
        m_folders.insert(m_folders.end(), folders.begin(), folders.end());
        return TRUE;
    } catch (const std::exception&) {
        m_records.resize(firstRecord);
        return FALSE;
    }
}

BOOL C_BrowseDoc::SaveCatalog() {
    if (!m_pContents)
        return FALSE;
    std::lock_guard lock(m_lock);
    BOOL saved = FALSE;
    std::unique_ptr<CArchive> archive;
    try {
        // The stream stays open between saves and loads, so its position is wherever the last one
        // ended.
        m_pContents->SeekToBegin();
        archive = m_storage.MakeArchive(m_pContents.get(), FALSE);
        if (archive) {
            saved = StoreContents(*archive);
            // Closing writes what the archive still buffers; the flush makes
            // the compound file's tables follow.
            archive->Close();
            m_pContents->Flush();
        }
    } catch (const std::exception&) {
        saved = FALSE;
    }
    // Outside the try block, so the archive is closed on the failure path too.
    m_storage.CloseArchive(archive);
    // A failed save loses the changes: say so.
    if (!saved)
        AfxMessageBox(IDS_ERROR_WRITING, MB_OK | MB_ICONWARNING);
    return saved;
}

BOOL C_BrowseDoc::LoadCatalog() {
    if (!m_pContents)
        return FALSE;
    std::lock_guard lock(m_lock);
    BOOL loaded = FALSE;
    std::unique_ptr<CArchive> archive;
    try {
        m_pContents->SeekToBegin();
        archive = m_storage.MakeArchive(m_pContents.get(), TRUE);
        if (archive)
            loaded = LoadContents(*archive);
    } catch (const std::exception&) {
        loaded = FALSE;
    }
    m_storage.CloseArchive(archive);
    return loaded;
}

// m_strCatalogPath must be set before the call. The settings are taken over even when the creation
// then fails.
BOOL C_BrowseDoc::CreateCatalogFile(const CatalogSettings& settings) {
    using namespace catalog_doc_file;
    m_settings = settings;
    std::error_code error;
    // Asked before Create, because afterwards the file may exist either way.
    const bool existed = std::filesystem::exists(m_strCatalogPath, error);
    const BOOL created = m_storage.Create(m_strCatalogPath, TRUE);
    if (created) {
        m_storage.CloseStream(m_pContents);
        m_pContents = m_storage.CreateStream(kCatalogContentsStream, TRUE);
        if (m_pContents) {
            // The frame names the document once this road has finished.
            PostMessage(AfxGetMainWnd(), UM_CATALOG_DEFERRED, 0, reinterpret_cast<LPARAM>(this));
            return TRUE;
        }
    }
    // The storage lets go of the file before it is removed.
    m_storage.Release();
    // A file that was there and could not be replaced (open elsewhere, not
    // writable) is someone's catalog: only what this call made is deleted.
    if (created || !existed)
        std::filesystem::remove(m_strCatalogPath, error);
    AfxMessageBox(LoadStrFilled(IDS_CATALOG_CREATE_ERROR, {m_strCatalogPath}), MB_OK | MB_ICONWARNING);
    return FALSE;
}

bool C_BrowseDoc::OnOpenDocument(const std::string& path) {
    using namespace catalog_doc_file;
    std::error_code error;
    // Also refuses a folder, or a path whose state cannot be read.
    if (!std::filesystem::is_regular_file(path, error)) {
        AfxMessageBox(LoadStrFilled(IDS_ERROR_OPENING_FILE, {path}), MB_OK | MB_ICONWARNING);
        return false;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size == 0)
        return CreateCatalog(path) != FALSE;

    // Set directly, because SetBusy saves when it ends the busy state, and nothing is loaded yet
    // to save.
    m_bBusy = FALSE;
    if (m_storage.Open(path, TRUE)) {
        m_pContents = m_storage.OpenStream(kCatalogContentsStream, TRUE);
        if (m_pContents && LoadCatalog()) {
            // The path is taken only after a successful load, so a refused file never becomes the
            // document's catalog path.
            m_strCatalogPath = path;
            m_nDisplayMode = m_settings.options.storeThumbnails ? kDisplayThumbAndTitle : kDisplayTitleOnly;
            // Made absolute first, as a bare file name has an empty parent path.
            const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
            WriteSettingString(IDS_SEC_CATALOGS, IDS_KEY_LASTLOCATION, folder.string());
            return true;
        }
    }
    // Reached when the storage does not open, when it has no "CONTENTS" stream, or when the
    // content is refused.
    m_storage.CloseStream(m_pContents);
    m_storage.Release();
    AfxMessageBox(IDS_CATALOG_NOT_VALID, MB_OK | MB_ICONWARNING);
    return false;
}

// The pixels lie in one buffer shared by all records, so the next call overwrites them; a caller
// must use or copy them before asking for another thumbnail.
BOOL C_BrowseDoc::GetThumbnail(int index, BITMAPINFO* header, void** bits) {
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_records.size()) || !header || !bits)
        return FALSE;
    CatalogRecord& record = *m_records[static_cast<size_t>(index)];
    if (!record.ReadThumbnail(m_pThumbBuffer.get()))
        return FALSE;
    BITMAPINFOHEADER& info = header->bmiHeader;
    // Clears the header fields that are not set below, whatever the caller's memory held.
    info = BITMAPINFOHEADER{};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = record.m_nThumbWidth;
    info.biHeight = record.m_nThumbHeight;
    info.biPlanes = 1;
    info.biBitCount = 8;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(record.m_nThumbBytes);
    info.biClrUsed = 256;
    CopyDefaultPalette(header->bmiColors);
    *bits = m_pThumbBuffer.get();
    return TRUE;
}
