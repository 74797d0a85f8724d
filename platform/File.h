#pragma once
// Binary files over POSIX descriptors with the class library's open flags and
// exceptions. Read returns what it delivered (fewer bytes only at the end of
// the file); every failure of Read, Write, Seek, SetLength, Flush and Close is
// thrown as a CFileException. Open reports failure by its result instead.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Exception.h"
#include "platform/Win32Types.h"

using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, std::string fileName = {})
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(std::move(fileName)) {}

    const char* what() const noexcept override { return "CFileException"; }

    // The cause for an errno value.
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, const std::string& fileName = {});

    int m_cause;
    LONG m_lOsError;  // errno, or -1
    std::string m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const std::string& fileName = {});

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,  // same as shareExclusive
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,  // descriptors are never inherited anyway
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,  // accepted; files are always binary here
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Adopts an open descriptor; it is closed with the object.
    explicit CFile(int hFile);
    // Opens or throws the CFileException that Open reports.
    CFile(const std::filesystem::path& fileName, UINT nOpenFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes an open file, ignoring errors.
    virtual ~CFile();

    // FALSE on failure, with the cause in *pError when given. Sharing modes
    // are enforced between the program's own openers through open-file-
    // description locks: shareExclusive (and shareCompat) admits no other
    // opener, shareDenyWrite no writer, shareDenyRead no reader.
    virtual BOOL Open(const std::filesystem::path& fileName, UINT nOpenFlags,
                      CFileException* pError = nullptr);

    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // New position; a position before the start throws badSeek. Positions
    // past the end are allowed (a later write fills the gap with zeros).
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    // Cuts or extends (with zeros) the file; the position becomes the new length.
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    // Commits written data to the disk (fsync).
    virtual void Flush();
    // Closes; a failure is thrown after the descriptor is released.
    virtual void Close();
    // Closes ignoring every error; never throws.
    virtual void Abort();

    // The absolute path the file was opened with; empty when not opened by name.
    virtual std::filesystem::path GetFilePath() const { return m_strFileName; }
    // Name with extension, and name without it.
    std::string GetFileName() const;
    std::string GetFileTitle() const;
    virtual BOOL IsOpen() const { return m_hFile != hFileNull; }

    int m_hFile = hFileNull;

protected:
    // Throws invalidFile when the descriptor is not open.
    void CheckOpen() const;

    std::filesystem::path m_strFileName;
    UINT m_nOpenFlags = 0;
    bool m_bCloseOnDelete = false;
};
