#pragma once
// C_BufferedFile: a CFile that passes reads and writes to another CFile in
// blocks of kBlockSize, so that a format's many small reads and writes reach
// the kernel as few large ones. Seeks within the block in hand (a patch of a
// length just written, a skip over a few bytes) reach no file at all. Positions and lengths are those of the
// bytes delivered or written so far, exactly as the inner file would report them without the buffer. Failures
// of the inner file pass through as its own CFileException; a buffered write may fail at a later Write, Seek,
// Sync or Flush.
//
// Sync makes the inner file's own position and contents the logical ones, so
// that others may use it directly; Drop forgets buffered bytes without
// writing them (after a failed write). The inner file is not owned. Not
// shared between threads.

#include <cstddef>
#include <memory>

#include "platform/File.h"

class C_BufferedFile : public CFile {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 18;

    C_BufferedFile() = default;
    ~C_BufferedFile() override;

    // Takes the new inner file (or none); a different one first syncs the
    // file in hand, dropping what it cannot write. False when bytes written
    // to the file in hand never reached it. The destructor drops.
    bool Attach(CFile* inner);
    CFile* GetInner() const { return m_inner; }
    void Sync();
    void Drop();
    // Sends pending writes to the inner file (its position then lags no more).
    void SendWrites();
    bool IsWriting() const { return m_mode == Mode::writing; }
    // True once sending buffered bytes failed (until Attach or Drop): a
    // failing Seek or Sync then failed as a write.
    bool WriteFailed() const { return m_writeFailed; }

    BOOL Open(const std::filesystem::path& fileName, UINT nOpenFlags,
              CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    std::filesystem::path GetFilePath() const override;
    BOOL IsOpen() const override;

private:
    enum class Mode { none, reading, writing };

    CFile& Inner() const;
    void Begin(Mode mode);
    void WritePending();

    CFile* m_inner = nullptr;
    std::unique_ptr<BYTE[]> m_buffer;
    Mode m_mode = Mode::none;
    ULONGLONG m_start = 0;           // file offset of m_buffer[0]
    std::size_t m_pos = 0;           // next byte to deliver or to store
    std::size_t m_end = 0;           // bytes held (reading) or written into the block (writing)
    mutable ULONGLONG m_length = 0;  // the inner file's length, while known
    mutable bool m_lengthKnown = false;
    bool m_writeFailed = false;
};
