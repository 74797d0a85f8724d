/*
 * Moves catalog settings and image records between memory and an archive, and keeps each record's
 * thumbnail pixels in a separate stream of the compound storage. Serialize carries only the
 * fields; WriteThumbnail sets the thumbnail's width, height and byte count once the pixels are
 * down, so a record has to be serialized after that for fields and pixels to agree. The stream is
 * opened on first use and held until the record is destroyed. Its name comes from the record id,
 * so the id must be set before either open call.
 */
#include "browser/CatalogRecord.h"

#include <cstdio>
#include <cstring>

#include "browser/CompoundStorage.h"
#include "image/Image.h"

void CatalogSettings::Store(CArchive& ar) const {
    ar << options.thumbnailSize << options.removeDeleted << options.removeMissing << options.storeThumbnails
       << options.keptFlag << options.slideShowCycles << options.storeImageDrive << options.scanSubfolders;
    ar.Write(reserved, sizeof reserved);
}

void CatalogSettings::Load(CArchive& ar) {
    ar >> options.thumbnailSize >> options.removeDeleted >> options.removeMissing >>
        options.storeThumbnails >> options.keptFlag >> options.slideShowCycles >> options.storeImageDrive >>
        options.scanSubfolders;
    // Read reports a short block through its count, so a truncated reserved area is turned into
    // the exception here.
    if (ar.Read(reserved, sizeof reserved) != sizeof reserved)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

CatalogRecord::CatalogRecord(CompoundStorage* storage) : m_pStorage(storage) {}

// CloseStream swallows closing errors, so none of them leaves the destructor.
CatalogRecord::~CatalogRecord() {
    if (m_pThumbStream && m_pStorage)
        m_pStorage->CloseStream(m_pThumbStream);
}

// Both branches must keep the same field order, since nothing in the data marks where a field
// starts.
BOOL CatalogRecord::Serialize(CArchive& ar) {
    try {
        if (ar.IsStoring()) {
            ar.WriteUtf8String(m_strPath);
            ar.WriteUtf8String(m_strTitle);
            ar << m_fileTime.dwLowDateTime << m_fileTime.dwHighDateTime << m_nFileSize << m_nWidth
               << m_nHeight << m_nThumbWidth << m_nThumbHeight << m_nThumbBytes << m_nFormatType
               << m_nRecordId << m_nSlideDelay << m_bTimedAdvance;
            ar.WriteUtf8String(m_strDescription);
        } else {
            m_strPath = ar.ReadUtf8String();
            m_strTitle = ar.ReadUtf8String();
            ar >> m_fileTime.dwLowDateTime >> m_fileTime.dwHighDateTime >> m_nFileSize >> m_nWidth >>
                m_nHeight >> m_nThumbWidth >> m_nThumbHeight >> m_nThumbBytes >> m_nFormatType >>
                m_nRecordId >> m_nSlideDelay >> m_bTimedAdvance;
            m_strDescription = ar.ReadUtf8String();
        }
        return TRUE;
    } catch (const std::exception&) {
        return FALSE;
    }
}

std::string CatalogRecord::GetThumbStreamName() const {
    char name[16];
    std::snprintf(name, sizeof name, "%lu", static_cast<unsigned long>(m_nRecordId));
    return name;
}

BOOL CatalogRecord::OpenThumbStream() {
    // A stream that is already open is kept as it is, so this call does not empty it.
    if (!m_pThumbStream && m_pStorage)
        m_pThumbStream = m_pStorage->CreateStream(GetThumbStreamName(), TRUE);
    return m_pThumbStream != nullptr;
}

BOOL CatalogRecord::OpenExistingThumbStream() {
    if (!m_pThumbStream && m_pStorage)
        m_pThumbStream = m_pStorage->OpenStream(GetThumbStreamName(), TRUE);
    return m_pThumbStream != nullptr;
}

BOOL CatalogRecord::WriteThumbnail(C_Image& image) {
    // Only what a reader takes as a valid thumbnail is written.
    if (!image.IsValid() || image.Is24Bit())
        return FALSE;
    int width = 0, height = 0;
    image.GetSize(width, height);
    if (width < 1 || height < 1 || width > kCatalogMaxThumbSize || height > kCatalogMaxThumbSize)
        return FALSE;
    // Opening is tried first because creating would replace the stream; an existing one is
    // overwritten in place from its start.
    if (!OpenExistingThumbStream() && !OpenThumbStream())
        return FALSE;
    const int rowBytes = CatalogThumbRowBytes(width);
    // Until every row is written the record has no thumbnail: a write that
    // fails part-way leaves one that counts as missing, made again by Update.
    m_nThumbWidth = m_nThumbHeight = m_nThumbBytes = 0;
    try {
        m_pThumbStream->SeekToBegin();
        // The image's rows are stored bottom first, as the stream keeps them.
        const BYTE* bits = image.GetBits();
        const int imageRowBytes = image.GetRowBytes();
        // The step is the image's own row size while the copy is rowBytes: a width of 101 gives
        // (101 + 3) & ~3 = 104 bytes.
        for (int row = 0; row < height; ++row)
            m_pThumbStream->Write(bits + static_cast<std::ptrdiff_t>(row) * imageRowBytes, rowBytes);
    } catch (const std::exception&) {
        return FALSE;
    }
    m_nThumbWidth = width;
    m_nThumbHeight = height;
    m_nThumbBytes = height * rowBytes;
    return TRUE;
}

BOOL CatalogRecord::ReadThumbnail(void* buffer) {
    // Passing this check also bounds the byte count by 128 x 128 = 16384, which the buffer's
    // minimum size relies on.
    if (!HasValidThumbnail())
        return FALSE;
    if (!OpenExistingThumbStream())
        return FALSE;
    try {
        m_pThumbStream->SeekToBegin();
        const UINT bytes = static_cast<UINT>(m_nThumbBytes);
        return m_pThumbStream->Read(buffer, bytes) == bytes;
    } catch (const std::exception&) {
        return FALSE;
    }
}

BOOL CatalogRecord::HasValidThumbnail() const {
    // The range tests come before the product, so damaged sizes cannot overflow it. A 101 x 75
    // thumbnail needs 75 x 104 = 7800 bytes.
    return m_nThumbWidth >= 1 && m_nThumbWidth <= kCatalogMaxThumbSize && m_nThumbHeight >= 1 &&
           m_nThumbHeight <= kCatalogMaxThumbSize &&
           m_nThumbBytes == m_nThumbHeight * CatalogThumbRowBytes(m_nThumbWidth);
}

std::string CatalogRecord::GetFullPath(char drive) const {
    // With drive 'C', "\a.bmp" becomes "C:\a.bmp", while "D:\a.bmp" is returned unchanged.
    if (drive == 0 || (m_strPath.size() >= 2 && m_strPath[1] == ':'))
        return m_strPath;
    return std::string{drive, ':'} + m_strPath;
}
