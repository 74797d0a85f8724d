#pragma once
// The catalog file's stored layouts: the settings block and the image
// record of the "CONTENTS" stream, and the record's thumbnail stream (one per
// record, named by its id in decimal: record 17 has the stream "17").
//
// Numbers are 32-bit little-endian; strings are the archive's length-prefixed
// form, written narrow (Windows-1252 bytes), read narrow or wide. A record on
// disk is, in order: path, title, file time (low, high), file size, width,
// height, thumbnail width, thumbnail height, thumbnail bytes, format type,
// record id, slide delay, timed advance, description. The delay is stored
// before the flag.
//
// A thumbnail stream holds only pixels: thumbnail-height rows, bottom row
// first, each thumbnail-width bytes padded to a multiple of 4, one byte per
// pixel indexing the built-in default palette. Bytes after the record's
// thumbnail bytes are stale (a recycled id's older, longer thumbnail) and are
// never read.
//
// Records belong to the catalog document; their fields and streams are read
// and changed only under the document's lock.

#include <cstdint>
#include <memory>
#include <string>

#include "common/OptionGroups.h"  // CatalogOptions
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/FileTime.h"
#include "platform/Win32Types.h"

class C_Image;
class CompoundStorage;

// The "CONTENTS" stream's fixed values.
inline constexpr const char* kCatalogContentsStream = "CONTENTS";
inline constexpr const char* kCatalogHeader = "Quorvista Catalog";  // compared case-sensitively
constexpr UINT kCatalogVersion = 515;                               // written
constexpr UINT kCatalogOldestVersion = 512;                         // read: 512..515
constexpr UINT kCatalogDriveFlagVersion = 514;                      // older files read the drive flag as 1
constexpr UINT kCatalogSubfolderFlagVersion = 515;  // older files read the sub-folder flag as 0

// Thumbnails are at most 128 x 128 one-byte pixels.
constexpr int kCatalogMaxThumbSize = 128;
constexpr int kCatalogMinThumbSize = 32;  // the smallest thumbnail-size setting
constexpr int kCatalogMaxThumbBytes = kCatalogMaxThumbSize * kCatalogMaxThumbSize;

// A catalog's settings block, 152 bytes on disk: the eight words the Catalog
// Properties dialog edits (the "Catalogs" / "Options" group, offsets 0..28),
// then 120 reserved bytes written as zeros.
struct CatalogSettings {
    static constexpr int kStoredBytes = 152;
    static constexpr int kReservedOffset = 32;
    static constexpr int kReservedBytes = kStoredBytes - kReservedOffset;

    CatalogOptions options;
    std::uint8_t reserved[kReservedBytes] = {};

    // The 152 bytes in stored order; reading throws the archive's endOfFile
    // when the stream is short.
    void Store(CArchive& ar) const;
    void Load(CArchive& ar);
};

// Bytes of one thumbnail row: width bytes padded to a multiple of 4.
constexpr int CatalogThumbRowBytes(int width) {
    return (width + 3) & ~3;
}

class CatalogRecord {
public:
    // A record with empty strings, no stream and every number zero, reaching
    // its thumbnail stream through storage (observed; null until attached).
    explicit CatalogRecord(CompoundStorage* storage = nullptr);
    CatalogRecord(const CatalogRecord&) = delete;
    CatalogRecord& operator=(const CatalogRecord&) = delete;
    // Closes the thumbnail stream through the storage, which must still exist.
    ~CatalogRecord();

    void AttachStorage(CompoundStorage* storage) { m_pStorage = storage; }
    CompoundStorage* GetStorage() const { return m_pStorage; }

    // Writes or reads the fourteen stored fields in the archive's direction.
    // FALSE when the archive throws (a short stream included); a failed read
    // leaves the record's fields undefined and the caller discards it.
    BOOL Serialize(CArchive& ar);

    // The stream's name: the record id in decimal, no padding.
    std::string GetThumbStreamName() const;
    // Create (replacing an existing stream) or open the existing thumbnail
    // stream unless one is open already; TRUE when the record then holds an
    // open stream, which stays open until the record is destroyed.
    BOOL OpenThumbStream();
    BOOL OpenExistingThumbStream();
    BOOL HasThumbStream() const { return m_pThumbStream != nullptr; }

    // Writes the 8-bit image's rows (bottom row first) from the stream's
    // start, opening the existing stream or else creating it; the image's
    // width, height and pixel byte count (height x padded row bytes) become
    // the thumbnail width, height and bytes. FALSE when no stream can be had,
    // the image is not a thumbnail (not 8-bit, or larger than 128 x 128) or a
    // write throws.
    BOOL WriteThumbnail(C_Image& image);
    // Reads the thumbnail bytes from the stream's start into buffer (at least
    // kCatalogMaxThumbBytes long), opening the existing stream first. FALSE
    // when there is no stream, the thumbnail is missing (HasValidThumbnail)
    // or the stream is short.
    BOOL ReadThumbnail(void* buffer);
    // A thumbnail can only be read when 1 <= width, height <= 128 and its
    // bytes equal height x padded row bytes (so at most 16384): anything else
    // comes from a damaged file and counts as missing.
    BOOL HasValidThumbnail() const;

    // The stored path, with the drive letter and ':' put in front when drive
    // is given and the path has no ':' as its second character. Catalogs here
    // have no drive (0): the stored path is the full path.
    std::string GetFullPath(char drive) const;
    // Stores the path as given (callers strip the catalog's drive first).
    void SetPath(const std::string& path) { m_strPath = path; }
    const std::string& GetPath() const { return m_strPath; }

    // Scratch, not stored
    int m_nSortKey = 0;          // reordering and sorting
    BOOL m_bSelected = FALSE;    // selected in the catalog view
    std::string m_strNewName;    // Serial File Rename: the temporary or final name
    std::string m_strExtension;  // Serial File Rename: the kept extension, no dot

    // Stored fields
    std::string m_strTitle;        // file name and extension, no folder
    std::string m_strDescription;  // at most 100 characters (Record Properties)
    FILETIME m_fileTime = {0, 0};  // last-write time, or creation time when that is zero
    DWORD m_nFileSize = 0;         // low 32 bits
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    int m_nThumbBytes = 0;
    int m_nFormatType =
        0;  // 1 BMP, 2 GIF, 3 JPEG, 4 native layered, 5 PCX, 6 PBM/PGM/PPM, 7 PNG, 8 TGA, 9 TIFF
    DWORD m_nRecordId = 0;         // unique among the records and free ids of one catalog
    BOOL m_bTimedAdvance = FALSE;  // slide show advances after the delay (else on click or space)
    int m_nSlideDelay = 0;         // seconds, 0..60

private:
    std::string m_strPath;                  // stored form: a full path here
    CompoundStorage* m_pStorage = nullptr;  // observed: the document's
    std::unique_ptr<CFile> m_pThumbStream;  // open thumbnail stream or none
};
