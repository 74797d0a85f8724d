#pragma once
// A file held in memory: image streams and clipboard bitmaps pass through
// archives over it. Either it owns a buffer that grows as it is written, or it
// works on a caller's buffer: read-only (const data) or writable within its
// fixed size. Failures are thrown as CFileException like a disk file's.

#include <vector>

#include "platform/File.h"

class CMemFile : public CFile {
public:
    // An empty file owning its buffer, grown in steps of at least nGrowBytes.
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A read-only file over the caller's bytes (not copied, not owned).
    CMemFile(const BYTE* lpBuffer, size_t nBufferSize);
    // A writable file over the caller's bytes: its length is the buffer size
    // and it cannot grow beyond it.
    CMemFile(BYTE* lpBuffer, size_t nBufferSize);
    ~CMemFile() override = default;

    // Replace the contents by a caller's buffer, as the constructors above.
    void Attach(const BYTE* lpBuffer, size_t nBufferSize);
    void Attach(BYTE* lpBuffer, size_t nBufferSize);
    // The contents (length bytes) and the file closed. A file over a
    // caller's buffer gives a copy; the caller's buffer stays theirs.
    std::vector<BYTE> Detach();
    // The contents; valid until the next write, SetLength or Close.
    const BYTE* GetData() const { return m_pBuffer; }

    BOOL Open(const std::filesystem::path&, UINT, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    // Writing a read-only file throws accessDenied; growing past a fixed
    // buffer, or past what memory allows, throws diskFull.
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    // The position moves back to the new length when it lay beyond it.
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    std::filesystem::path GetFilePath() const override { return {}; }
    BOOL IsOpen() const override { return m_bOpen; }

private:
    void CheckMemOpen() const;
    // Makes room for newSize bytes; the bytes past the old length are zero.
    void GrowTo(size_t newSize);

    std::vector<BYTE> m_storage;  // the buffer when owned
    BYTE* m_pBuffer = nullptr;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
    UINT m_nGrowBytes = 1024;
    bool m_bOwned = true;
    bool m_bReadOnly = false;
    bool m_bOpen = true;
};
