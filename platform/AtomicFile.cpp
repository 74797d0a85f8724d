/*
 * Builds a file's new content in a temporary file and swaps it into place with a rename, so a
 * reader of the target sees the old content or the new, not a mix. Open picks the real target,
 * creates the temporary file and keeps its descriptor in the inherited m_hFile; Close syncs,
 * closes and renames. m_hFile and m_tempPath record what still needs cleaning up, and Abort, which
 * Open, a failing Close and the destructor call, works from them alone. WriteWholeFile runs the
 * sequence in one call.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <string>

namespace {

void Report(CFileException* pError, int cause, LONG osError, const std::filesystem::path& name) {
    if (pError != nullptr) {
        *pError = CFileException(cause, osError, name.string());
    }
}

// Opens a new, unique file beside the target; -1 with errno on failure.
int CreateTempBeside(const std::filesystem::path& target, std::filesystem::path& tempPath) {
    // The process id separates processes and the counter separates calls and threads within one;
    // the random part covers names left over from earlier runs with the same id.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Not named after the target: a target whose name is near the longest
        // a folder takes still has room for its temporary file.
        const std::string name = ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                                 std::to_string(rd() & 0xFFFFFF);
        tempPath = target.parent_path() / name;
        const int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is worth another try; other errors return at once with errno intact.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool CopyContents(int from, int to) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        // write may take fewer bytes than asked: after 4096 of 65536, the loop goes on from buf +
        // 4096 with 61440 left.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                return false;
            }
            done += w;
        }
    }
}

}  // namespace

CAtomicFile::~CAtomicFile() {
    Abort();
}

BOOL CAtomicFile::Open(const std::filesystem::path& fileName, UINT nOpenFlags, CFileException* pError) {
    Abort();
    std::error_code ec;
    const std::filesystem::path full = fileName.empty() ? fileName : std::filesystem::absolute(fileName, ec);
    if (fileName.empty() || ec || !std::filesystem::is_directory(full.parent_path(), ec)) {
        Report(pError, CFileException::badPath, ENOENT, full);
        return FALSE;
    }
    std::filesystem::path target = full;
    // A rename over a link would replace the link itself, so the target becomes the file it leads
    // to. The temporary file then goes into that file's folder, since a rename cannot cross file
    // systems.
    if (std::filesystem::is_symlink(full, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(full, ec);
        if (!ec) {
            target = resolved;
        }
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        Report(pError, CFileException::accessDenied, EISDIR, full);
        return FALSE;
    }
    if (!exists && !(nOpenFlags & modeCreate)) {
        Report(pError, CFileException::fileNotFound, ENOENT, full);
        return FALSE;
    }
    // A file the user may not write is not replaced behind their back.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        const int err = errno;
        Report(pError, CFileException::OsErrorToException(err), err, full);
        return FALSE;
    }

    std::filesystem::path temp;
    const int fd = CreateTempBeside(target, temp);
    if (fd < 0) {
        const int err = errno;
        Report(pError, CFileException::OsErrorToException(err), err, full);
        return FALSE;
    }
    bool ok = true;
    if (exists) {
        // The rename brings the temporary file's mode with it, so the old mode is copied first;
        // the mask drops the file type bits, leaving 0644 of 0100644.
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
        if (ok && (nOpenFlags & modeNoTruncate)) {
            const int src = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            // Copying leaves the offset at the end; rewinding makes the first write start at byte
            // 0.
            ok = src >= 0 && CopyContents(src, fd) && ::lseek(fd, 0, SEEK_SET) == 0;
            if (src >= 0) {
                ::close(src);
            }
        }
    }
    if (!ok) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Report(pError, CFileException::OsErrorToException(err), err, full);
        return FALSE;
    }

    m_hFile = fd;
    m_strFileName = full;
    m_targetPath = target;
    m_tempPath = temp;
    m_nOpenFlags = (nOpenFlags & ~3u) | modeReadWrite;
    m_bCloseOnDelete = false;  // the destructor aborts instead
    Report(pError, CFileException::none, 0, full);
    return TRUE;
}

void CAtomicFile::Close() {
    if (m_hFile == hFileNull) {
        return;
    }
    auto fail = [this](int err) {
        const std::string name = m_strFileName.string();
        Abort();
        CFileException::ThrowOsError(err, name);
    };
    // The data must reach the disk before the rename does; otherwise a crash could leave the
    // target's name on a file with missing content.
    if (::fsync(m_hFile) != 0) {
        fail(errno);
    }
    // The member is cleared before close so that Abort, called by fail, does not close the same
    // descriptor twice.
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR) {
        fail(errno);
    }
    if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
        fail(errno);
    }
    m_tempPath.clear();
    // Make the rename itself durable.
    const int dir = ::open(m_targetPath.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void CAtomicFile::Abort() {
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    try {
        CAtomicFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
            return false;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
        return true;
    } catch (...) {
        return false;
    }
}
