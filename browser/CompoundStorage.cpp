/*
 * Presents the streams of one compound file as ordinary files that archives can run over. Create
 * or Open puts the compound file into m_root, CreateStream and OpenStream wrap its streams in
 * StreamFile objects, and an archive from MakeArchive reads or writes through such an object.
 * StreamFile reports errors by throwing, while the CompoundStorage methods that open and close
 * things catch whatever reaches them. The closing order is archive, stream, storage, because a
 * storing archive may still have buffered bytes to write through its stream.
 */
#include "browser/CompoundStorage.h"

#include <cerrno>
#include <limits>

#include "platform/CompoundFile.h"

struct CompoundStorage::Root {
    std::shared_ptr<CompoundFile> file;  // streams observe it to flush it
};

namespace compound_storage {

// The errno-style cause a stream's CFileException carries for a compound error.
int ExceptionCause(CompoundError error) {
    // Several compound errors share one cause, so a catcher cannot tell a full disk from a file
    // that grew too large. Errors not listed become hardIO.
    switch (error) {
        case CompoundError::DiskFull:
        case CompoundError::TooLarge:
            return CFileException::diskFull;
        case CompoundError::AccessDenied:
        case CompoundError::ReadOnly:
            return CFileException::accessDenied;
        case CompoundError::SharingViolation:
        case CompoundError::InUse:
            return CFileException::sharingViolation;
        case CompoundError::NotOpen:
            return CFileException::invalidFile;
        default:
            return CFileException::hardIO;
    }
}

// A stream of the root storage as a CFile: a position of its own over the
// compound stream's offset reads and writes. Failures throw CFileException,
// as CArchive expects of any file.
class StreamFile : public CFile {
public:
    // The file is held weakly, so a stream left open does not by itself keep the compound file
    // alive after the storage lets go of it.
    StreamFile(std::unique_ptr<CompoundStream> stream, std::weak_ptr<CompoundFile> file)
        : m_stream(std::move(stream)), m_file(std::move(file)) {
        m_strFileName = m_stream->GetName();
    }

    UINT Read(void* lpBuf, UINT nCount) override {
        Check();
        if (nCount == 0)
            return 0;
        std::size_t done = 0;
        // A read near the end may deliver fewer bytes than asked; the position moves by what
        // arrived, and the shorter count tells the caller.
        Throw(m_stream->Read(m_position, lpBuf, nCount, &done));
        m_position += done;
        return static_cast<UINT>(done);
    }
    void Write(const void* lpBuf, UINT nCount) override {
        Check();
        if (nCount == 0)
            return;
        // Throw leaves before the position moves, so a failed write can be retried at the same
        // offset.
        Throw(m_stream->Write(m_position, lpBuf, nCount));
        m_position += nCount;
    }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override {
        Check();
        // Any origin other than current or end counts from the start of the stream.
        LONGLONG base = 0;
        if (nFrom == current)
            base = static_cast<LONGLONG>(m_position);
        else if (nFrom == end)
            base = static_cast<LONGLONG>(m_stream->GetSize());
        // Both tests run before the sum is stored, so a failed seek leaves the position alone.
        // From position 10 an offset of -11 would give -1 and throws badSeek; the second test
        // catches a sum above the LONGLONG maximum. Seeking past the end is accepted.
        if ((lOff < 0 && base + lOff < 0) || (lOff > 0 && base > std::numeric_limits<LONGLONG>::max() - lOff))
            AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName.string());
        m_position = static_cast<ULONGLONG>(base + lOff);
        return m_position;
    }
    ULONGLONG GetLength() const override {
        Check();
        return m_stream->GetSize();
    }
    // Streams never shrink: a smaller length keeps the bytes (they are stale
    // and never read), a larger one grows the stream with zeros.
    void SetLength(ULONGLONG dwNewLen) override {
        Check();
        if (dwNewLen > m_stream->GetSize())
            Throw(m_stream->SetSize(dwNewLen));
        // The position follows the requested length even when the stream keeps its size:
        // SetLength(40) on 100 bytes leaves GetLength at 100 and the position at 40.
        m_position = dwNewLen;
    }
    ULONGLONG GetPosition() const override {
        Check();
        return m_position;
    }
    // Writes have reached the file already; the allocation tables and the
    // directory that make them readable follow here, so that a saved catalog
    // survives the program's end without a close.
    void Flush() override {
        Check();
        // Once the storage has been released there is no open file to flush, and the call does
        // nothing.
        if (const auto file = m_file.lock(); file && file->IsOpen())
            Throw(file->Flush());
    }
    // Close and Abort both just drop the stream. A second call does no harm, but reads, writes and
    // seeks afterwards throw invalidFile through Check.
    void Close() override { m_stream.reset(); }
    void Abort() override { m_stream.reset(); }
    BOOL IsOpen() const override { return m_stream != nullptr; }

private:
    void Check() const {
        if (!m_stream)
            AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName.string());
    }
    void Throw(CompoundError error) const {
        if (error != CompoundError::None)
            AfxThrowFileException(ExceptionCause(error), -1, m_strFileName.string());
    }

    std::unique_ptr<CompoundStream> m_stream;
    std::weak_ptr<CompoundFile> m_file;
    // Kept here because the compound stream takes an explicit offset with each read and write.
    ULONGLONG m_position = 0;
};

}  // namespace compound_storage

CompoundStorage::CompoundStorage() = default;

CompoundStorage::~CompoundStorage() {
    Release();
}

BOOL CompoundStorage::Create(const std::string& path, BOOL exclusive) {
    Release();
    // Only Create clears the flag; Open leaves it as it was. It is cleared even when the creation
    // then fails.
    m_bTemporary = FALSE;
    try {
        auto file = CompoundFile::Create(path, exclusive != FALSE);
        if (!file)
            return FALSE;
        m_root = std::make_unique<Root>();
        m_root->file = std::move(file);
        return TRUE;
    } catch (...) {
        m_root.reset();
        return FALSE;
    }
}

BOOL CompoundStorage::Open(const std::string& path, BOOL exclusive) {
    // What was held is closed before the attempt, so a failed open leaves the storage empty and
    // does not bring back the previous file.
    Release();
    try {
        auto file = CompoundFile::Open(path, CompoundAccess::ReadWrite, exclusive != FALSE);
        if (!file)
            return FALSE;
        m_root = std::make_unique<Root>();
        m_root->file = std::move(file);
        return TRUE;
    } catch (...) {
        m_root.reset();
        return FALSE;
    }
}

void CompoundStorage::Release() {
    if (!m_root)
        return;
    // A closing error must not stop the reset below, or the storage would go on holding a file it
    // could not close. The destructor depends on this too.
    try {
        m_root->file->Close();
    } catch (...) {
    }
    m_root.reset();
}

BOOL CompoundStorage::IsOpen() const {
    return m_root && m_root->file->IsOpen();
}

std::unique_ptr<CFile> CompoundStorage::CreateStream(const std::string& name, BOOL exclusive) {
    if (!IsOpen())
        return nullptr;
    try {
        auto stream = m_root->file->Root().CreateStream(name, exclusive != FALSE);
        if (!stream)
            return nullptr;
        // The shared pointer converts to the weak one that StreamFile keeps for its Flush.
        return std::make_unique<compound_storage::StreamFile>(std::move(stream), m_root->file);
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<CFile> CompoundStorage::OpenStream(const std::string& name, BOOL exclusive) {
    if (!IsOpen())
        return nullptr;
    try {
        auto stream = m_root->file->Root().OpenStream(name, exclusive != FALSE);
        if (!stream)
            return nullptr;
        return std::make_unique<compound_storage::StreamFile>(std::move(stream), m_root->file);
    } catch (...) {
        return nullptr;
    }
}

void CompoundStorage::CloseStream(std::unique_ptr<CFile>& stream) {
    if (!stream)
        return;
    try {
        // The caller's pointer is reset even when closing throws, so it ends up null either way.
        stream->Close();
    } catch (...) {
    }
    stream.reset();
}

std::unique_ptr<CArchive> CompoundStorage::MakeArchive(CFile* stream, BOOL loading) {
    if (!stream)
        return nullptr;
    try {
        return std::make_unique<CArchive>(stream, loading ? CArchive::load : CArchive::store,
                                          kArchiveBufferSize);
    } catch (...) {
        return nullptr;
    }
}

void CompoundStorage::CloseArchive(std::unique_ptr<CArchive>& archive) {
    if (!archive)
        return;
    try {
        // Closing a storing archive writes out its buffer, which can fail. Abort then gives the
        // archive up without another attempt to write, before it is destroyed.
        archive->Close();
    } catch (...) {
        archive->Abort();
    }
    archive.reset();
}
