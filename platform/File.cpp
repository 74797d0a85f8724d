/*
 * Wraps a POSIX descriptor in an object with access modes, share modes and exceptions. Open gets
 * the descriptor, announces its share locks, looks for conflicting ones, and only then truncates
 * the file and stores the descriptor in the object. Later calls work on that descriptor and throw
 * on failure, mostly with a cause that OsErrorToException picks from errno. Read and Write also
 * check the stored open flags, because the descriptor may allow more than the caller asked for.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <system_error>

namespace {

// Sharing is recorded as shared locks on bytes far beyond any real data: one
// byte per access the opener has and per access it denies. Shared locks never
// conflict with each other, so a probe for an exclusive lock on a byte finds
// whether any other opener holds it.
constexpr off_t kShareBase = std::numeric_limits<off_t>::max() - 16;
// The values are offsets from kShareBase, so kDeniesWrite is the byte at kShareBase + 3. Programs
// sharing files must agree on them.
enum ShareByte { kHasRead, kHasWrite, kDeniesRead, kDeniesWrite };

// An open-file-description lock belongs to this one open, not to the process, so two opens in the
// same program see each other and closing one keeps the other's locks. The kernel drops it when
// the last descriptor of that open is closed.
bool LockShareByte(int fd, ShareByte b) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareBase + b;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether another open file description holds the byte.
bool OtherHolds(int fd, ShareByte b) {
    // The braces also zero l_pid, which the F_OFD commands require. GETLK places no lock: it
    // overwrites fl with a conflicting lock, or sets l_type to F_UNLCK when there is none. This
    // descriptor's own locks do not count as conflicts.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareBase + b;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) {
        return false;  // no lock support on this file system: no sharing rules
    }
    return fl.l_type != F_UNLCK;
}

void Report(CFileException* pError, int cause, LONG osError, const std::filesystem::path& name) {
    if (pError != nullptr) {
        pError->m_cause = cause;
        pError->m_lOsError = osError;
        pError->m_strFileName = name.string();
    }
}

}  // namespace

// Several errno values share one cause; the exception's m_lOsError keeps the exact one. Values not
// listed, such as EINVAL, become genericException.
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
            return accessDenied;
        case EBADF:
            return invalidFile;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        case EIO:
            return hardIO;
        case ESPIPE:
        case EOVERFLOW:
            return badSeek;
        case EAGAIN:
        case EBUSY:
            return sharingViolation;
        case EDEADLK:
        case ENOLCK:
            return lockViolation;
        default:
            return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, const std::string& fileName) {
    throw CFileException(OsErrorToException(lOsError), lOsError, fileName);
}

void AfxThrowFileException(int cause, LONG lOsError, const std::string& fileName) {
    throw CFileException(cause, lOsError, fileName);
}

// The descriptor's real access is not queried. If it lacks read or write access, the system call
// fails with EBADF, which is thrown as invalidFile.
CFile::CFile(int hFile) : m_hFile(hFile), m_nOpenFlags(modeReadWrite), m_bCloseOnDelete(true) {}

CFile::CFile(const std::filesystem::path& fileName, UINT nOpenFlags) {
    CFileException error;
    if (!Open(fileName, nOpenFlags, &error)) {
        throw error;
    }
}

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) {
        ::close(m_hFile);
    }
}

BOOL CFile::Open(const std::filesystem::path& fileName, UINT nOpenFlags, CFileException* pError) {
    // The old file is let go first, and stays closed even when the new open fails.
    if (m_hFile != hFileNull) {
        Abort();
    }
    std::error_code ec;
    std::filesystem::path full = fileName.empty() ? fileName : std::filesystem::absolute(fileName, ec);
    if (ec) {
        full = fileName;
    }
    // Clears what an earlier failure may have left in *pError.
    Report(pError, CFileException::none, 0, full);
    if (fileName.empty()) {
        Report(pError, CFileException::badPath, ENOENT, full);
        return FALSE;
    }

    const UINT access = nOpenFlags & 3;
    const bool wantRead = access == modeRead || access == modeReadWrite;
    const bool wantWrite = access == modeWrite || access == modeReadWrite;
    // Write-only access still asks for O_RDWR, because a shared lock needs a readable descriptor;
    // Read refuses by the stored flags instead.
    int oflags = O_CLOEXEC | (wantWrite ? O_RDWR : O_RDONLY);
    if (nOpenFlags & modeCreate) {
        oflags |= O_CREAT;
    }
    int fd = ::open(full.c_str(), oflags, 0666);
    if (fd < 0 && errno == EACCES && access == modeWrite) {
        // Write-only permission: open as asked (sharing locks need read access).
        fd = ::open(full.c_str(), (oflags & ~O_RDWR) | O_WRONLY, 0666);
    }
    if (fd < 0) {
        // Saved at once, since is_directory below may change errno.
        const int err = errno;
        int cause = CFileException::OsErrorToException(err);
        // ENOENT covers two cases: a missing file in an existing folder stays fileNotFound, a
        // missing folder becomes badPath.
        if (err == ENOENT && !std::filesystem::is_directory(full.parent_path(), ec)) {
            cause = CFileException::badPath;
        }
        Report(pError, cause, err, full);
        return FALSE;
    }
    struct stat st {};
    // A directory can be opened read-only without an error, so it has to be refused here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        Report(pError, CFileException::accessDenied, EISDIR, full);
        return FALSE;
    }

    // shareCompat is 0, so flags that name no share mode deny everything. A reader with
    // shareDenyWrite locks kHasRead and kDeniesWrite; a later modeReadWrite opener with
    // shareDenyNone finds kDeniesWrite held and gets sharingViolation.
    const UINT share = nOpenFlags & 0x70;
    const bool denyRead = share == shareExclusive || share == shareCompat || share == shareDenyRead;
    const bool denyWrite = share == shareExclusive || share == shareCompat || share == shareDenyWrite;
    // Announce first, then look for conflicts: of two racing openers at
    // least one sees the other.
    if (wantRead) {
        LockShareByte(fd, kHasRead);
    }
    if (wantWrite) {
        LockShareByte(fd, kHasWrite);
    }
    if (denyRead) {
        LockShareByte(fd, kDeniesRead);
    }
    if (denyWrite) {
        LockShareByte(fd, kDeniesWrite);
    }
    if ((wantRead && OtherHolds(fd, kDeniesRead)) || (wantWrite && OtherHolds(fd, kDeniesWrite)) ||
        (denyRead && OtherHolds(fd, kHasRead)) || (denyWrite && OtherHolds(fd, kHasWrite))) {
        ::close(fd);
        Report(pError, CFileException::sharingViolation, EBUSY, full);
        return FALSE;
    }

    // Truncate only once the sharing rules allowed the open.
    if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        Report(pError, CFileException::OsErrorToException(err), err, full);
        return FALSE;
    }

    // The object owns fd only from here on; the failing paths above have closed it.
    m_hFile = fd;
    m_strFileName = full;
    m_nOpenFlags = nOpenFlags;
    m_bCloseOnDelete = true;
    return TRUE;
}

void CFile::CheckOpen() const {
    if (m_hFile == hFileNull) {
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName.string());
    }
}

// One read may deliver less than asked, so it repeats: of 100 bytes, 60 then 40 return 100, while
// 60 then 0 (end of file) return 60. An error after a partial read throws, and the count is lost.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    CheckOpen();
    if ((m_nOpenFlags & 3) == modeWrite) {
        AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName.string());
    }
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = ::read(m_hFile, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            CFileException::ThrowOsError(errno, m_strFileName.string());
        }
        if (n == 0) {
            break;
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

// Repeats after short writes. When it throws, bytes from earlier rounds are already in the file.
void CFile::Write(const void* lpBuf, UINT nCount) {
    CheckOpen();
    if ((m_nOpenFlags & 3) == modeRead) {
        AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName.string());
    }
    const auto* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = ::write(m_hFile, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            CFileException::ThrowOsError(errno, m_strFileName.string());
        }
        // No progress without an error would otherwise loop forever.
        if (n == 0) {
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName.string());
        }
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    CheckOpen();
    // An unknown nFrom becomes -1, which is refused before lseek.
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (whence < 0) {
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName.string());
    }
    const off_t pos = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
    if (pos < 0) {
        // The cause is badSeek for every errno; OsErrorToException would make EINVAL, a position
        // before the start, a genericException.
        const int err = errno;
        AfxThrowFileException(CFileException::badSeek, err, m_strFileName.string());
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
    CheckOpen();
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) {
        CFileException::ThrowOsError(errno, m_strFileName.string());
    }
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    CheckOpen();
    // A larger value would turn negative in the cast to off_t.
    if (dwNewLen > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max())) {
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName.string());
    }
    if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0) {
        CFileException::ThrowOsError(errno, m_strFileName.string());
    }
    // ftruncate does not move the position. After cutting 100 bytes to 40 with the position at 80,
    // the next write would leave a gap.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
}

ULONGLONG CFile::GetPosition() const {
    CheckOpen();
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0) {
        CFileException::ThrowOsError(errno, m_strFileName.string());
    }
    return static_cast<ULONGLONG>(pos);
}

// Does nothing on a closed object, where Read and Write throw.
void CFile::Flush() {
    if (m_hFile == hFileNull) {
        return;
    }
    // fsync reports EINVAL for descriptors that cannot be synced (pipes).
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) {
        CFileException::ThrowOsError(errno, m_strFileName.string());
    }
}

void CFile::Close() {
    if (m_hFile == hFileNull) {
        return;
    }
    const int fd = m_hFile;
    // Cleared before closing, so that if this throws, the destructor does not close the same
    // number again, which may by then belong to another file.
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (::close(fd) != 0 && errno != EINTR) {
        CFileException::ThrowOsError(errno, m_strFileName.string());
    }
}

// The path is kept, so a later CheckOpen can still name the file.
void CFile::Abort() {
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
    m_bCloseOnDelete = false;
}

std::string CFile::GetFileName() const {
    return GetFilePath().filename().string();
}

// Only the last extension goes: "/a/b.tar.gz" gives "b.tar", while GetFileName gives "b.tar.gz".
std::string CFile::GetFileTitle() const {
    return GetFilePath().stem().string();
}
