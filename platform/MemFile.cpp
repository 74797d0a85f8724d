/*
 * Serves CFile reads, writes and seeks by copying to and from one byte buffer. m_pBuffer points
 * either into m_storage, which GrowTo can enlarge, or at bytes given to Attach, whose size is
 * fixed. Write and SetLength call GrowTo before they change length or position, so a failed growth
 * leaves both as they were. Close, Abort and Detach shut the file; Attach opens it again.
 */
#include "platform/MemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes == 0 ? 1024 : nGrowBytes) {}

CMemFile::CMemFile(const BYTE* lpBuffer, size_t nBufferSize) {
    Attach(lpBuffer, nBufferSize);
}

CMemFile::CMemFile(BYTE* lpBuffer, size_t nBufferSize) {
    Attach(lpBuffer, nBufferSize);
}

void CMemFile::Attach(const BYTE* lpBuffer, size_t nBufferSize) {
    Attach(const_cast<BYTE*>(lpBuffer), nBufferSize);
    // Set after the call because the other overload clears it. Write and SetLength test it before
    // touching the buffer, so the const bytes are not written.
    m_bReadOnly = true;
}

void CMemFile::Attach(BYTE* lpBuffer, size_t nBufferSize) {
    m_storage.clear();
    m_storage.shrink_to_fit();
    m_pBuffer = lpBuffer;
    m_nBufferSize = lpBuffer != nullptr ? nBufferSize : 0;
    m_nFileSize = m_nBufferSize;
    m_nPosition = 0;
    m_bOwned = false;
    m_bReadOnly = false;
    m_bOpen = true;
}

std::vector<BYTE> CMemFile::Detach() {
    std::vector<BYTE> out;
    if (m_bOwned) {
        out = std::move(m_storage);
        // Storage is sized in grow steps, so the spare tail is cut: a 3000-byte file in 3072 bytes
        // comes out as 3000.
        out.resize(m_nFileSize);
    } else if (m_pBuffer != nullptr) {
        out.assign(m_pBuffer, m_pBuffer + m_nFileSize);
    }
    Abort();
    return out;
}

BOOL CMemFile::Open(const std::filesystem::path&, UINT, CFileException* pError) {
    // A memory file has no name to open.
    if (pError != nullptr) {
        *pError = CFileException(CFileException::genericException);
    }
    return FALSE;
}

void CMemFile::CheckMemOpen() const {
    if (!m_bOpen) {
        AfxThrowFileException(CFileException::invalidFile, EBADF);
    }
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    CheckMemOpen();
    // Seek may leave the position past the end; returning here keeps the subtraction below from
    // wrapping.
    if (m_nPosition >= m_nFileSize || nCount == 0) {
        return 0;
    }
    const size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::GrowTo(size_t newSize) {
    if (newSize <= m_nBufferSize) {
        if (newSize > m_nFileSize) {
            // These bytes may be left over from before SetLength shortened the file.
            std::memset(m_pBuffer + m_nFileSize, 0, newSize - m_nFileSize);
        }
        return;
    }
    if (!m_bOwned) {
        AfxThrowFileException(CFileException::diskFull, ENOSPC);
    }
    // Whole grow steps, and at least doubling so long writes stay linear.
    size_t cap = std::max(newSize, m_nBufferSize * 2);
    // With a step of 1024 and a 1024-byte buffer, a need of 3000 gives max(3000, 2048), rounded up
    // to 3072. The step is never 0, as the constructor replaces that with 1024.
    cap = (cap + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    try {
        m_storage.resize(cap);  // zero-fills the new bytes
    } catch (const std::bad_alloc&) {
        AfxThrowFileException(CFileException::diskFull, ENOMEM);
    } catch (const std::length_error&) {
        AfxThrowFileException(CFileException::diskFull, ENOMEM);
    }
    // resize may have moved the bytes.
    m_pBuffer = m_storage.data();
    m_nBufferSize = m_storage.size();
    if (newSize > m_nFileSize) {
        std::memset(m_pBuffer + m_nFileSize, 0, newSize - m_nFileSize);
    }
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    CheckMemOpen();
    if (m_bReadOnly) {
        AfxThrowFileException(CFileException::accessDenied, EBADF);
    }
    if (nCount == 0) {
        return;
    }
    if (m_nPosition > std::numeric_limits<size_t>::max() - nCount) {
        AfxThrowFileException(CFileException::diskFull, ENOMEM);
    }
    const size_t end = m_nPosition + nCount;
    // After a seek past the end this also zeroes the gap: length 4, position 10 and 2 bytes
    // written give zeros at 4 to 9 and length 12.
    GrowTo(end);
    std::memcpy(m_pBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    CheckMemOpen();
    LONGLONG base = 0;
    if (nFrom == current) {
        base = static_cast<LONGLONG>(m_nPosition);
    } else if (nFrom == end) {
        base = static_cast<LONGLONG>(m_nFileSize);
    } else if (nFrom != begin) {
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    }
    LONGLONG pos = 0;
    // Past the end is allowed, before the start is not: from the end of 100 bytes, -20 gives 80,
    // while -101 throws and the position stays.
    if (__builtin_add_overflow(base, lOff, &pos) || pos < 0) {
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    }
    m_nPosition = static_cast<size_t>(pos);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CMemFile::GetLength() const {
    CheckMemOpen();
    return m_nFileSize;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    CheckMemOpen();
    if (m_bReadOnly) {
        AfxThrowFileException(CFileException::accessDenied, EBADF);
    }
    if (dwNewLen > std::numeric_limits<size_t>::max() / 2) {
        AfxThrowFileException(CFileException::diskFull, ENOMEM);
    }
    GrowTo(static_cast<size_t>(dwNewLen));
    m_nFileSize = static_cast<size_t>(dwNewLen);
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

ULONGLONG CMemFile::GetPosition() const {
    CheckMemOpen();
    return m_nPosition;
}

void CMemFile::Flush() {}

void CMemFile::Close() {
    Abort();
}

// Leaves an empty, closed file that owns its buffer; the grow step is kept for later use.
void CMemFile::Abort() {
    m_storage.clear();
    m_storage.shrink_to_fit();
    m_pBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bOwned = true;
    m_bReadOnly = false;
    m_bOpen = false;
}
