/*
 * Passes reads and writes to another CFile through one block of 262144 bytes, which holds either
 * bytes read ahead or bytes not yet written, as m_mode says. The logical position is m_start +
 * m_pos. The inner file itself stands at the end of the block while reading and at its start while
 * writing. Begin switches between the two uses, and Sync brings the inner file to the logical
 * position, so it must run before anyone uses that file directly.
 */
#include "formats/BufferedFile.h"

#include <algorithm>
#include <cstring>

C_BufferedFile::~C_BufferedFile() {
    // The inner file may be gone already: no I/O here.
    Drop();
}

bool C_BufferedFile::Attach(CFile* inner) {
    if (m_inner == inner)
        return true;
    // The earlier failure is noted now, because Drop below clears the flag. An exception from Sync
    // becomes a false result, and the new file is attached all the same.
    bool synced = !m_writeFailed;
    if (m_inner != nullptr) {
        try {
            Sync();
        } catch (...) {
            synced = false;
        }
    }
    m_inner = inner;
    Drop();
    return synced;
}

CFile& C_BufferedFile::Inner() const {
    if (m_inner == nullptr)
        AfxThrowFileException(CFileException::invalidFile);
    return *m_inner;
}

// Changing direction must go through Sync: it writes pending bytes or undoes the read-ahead, and
// only then is the inner position the right value for m_start.
void C_BufferedFile::Begin(Mode mode) {
    if (m_mode == mode)
        return;
    Sync();
    if (!m_buffer)
        m_buffer = std::make_unique<BYTE[]>(kBlockSize);
    m_start = Inner().GetPosition();
    m_pos = m_end = 0;
    m_mode = mode;
}

void C_BufferedFile::WritePending() {
    if (m_end == 0)
        return;
    // The block is forgotten first: after a failure the caller abandons the file.
    const std::size_t size = m_end;
    const ULONGLONG next = m_start + m_pos;
    // After a seek back inside the block the whole block is still written, then the inner file is
    // moved to the logical position. With m_start 1000, m_pos 10 and m_end 100, the write ends at
    // 1100 and the seek goes back to 1010.
    const bool moved = m_pos != m_end;
    const ULONGLONG reached = m_start + m_end;
    m_pos = m_end = 0;
    m_start = next;
    try {
        Inner().Write(m_buffer.get(), static_cast<UINT>(size));
        if (m_lengthKnown)
            m_length = std::max(m_length, reached);
        if (moved)
            Inner().Seek(static_cast<LONGLONG>(next), CFile::begin);
    } catch (...) {
        m_writeFailed = true;
        throw;
    }
}

void C_BufferedFile::SendWrites() {
    if (m_mode == Mode::writing)
        WritePending();
}

void C_BufferedFile::Sync() {
    const Mode mode = m_mode;
    if (mode == Mode::writing) {
        WritePending();
    } else if (mode == Mode::reading && m_pos < m_end) {
        // Give back what was read ahead.
        const ULONGLONG here = m_start + m_pos;
        m_pos = m_end = 0;
        m_mode = Mode::none;
        Inner().Seek(static_cast<LONGLONG>(here), CFile::begin);
    }
    m_mode = Mode::none;
    m_pos = m_end = 0;
    // Others may change the file after a Sync, so the remembered length no longer counts.
    m_lengthKnown = false;
}

void C_BufferedFile::Drop() {
    m_mode = Mode::none;
    m_pos = m_end = 0;
    m_lengthKnown = false;
    m_writeFailed = false;
}

BOOL C_BufferedFile::Open(const std::filesystem::path&, UINT, CFileException* pError) {
    // Only ever attached to an open file.
    if (pError != nullptr)
        pError->m_cause = CFileException::genericException;
    return FALSE;
}

UINT C_BufferedFile::Read(void* lpBuf, UINT nCount) {
    Begin(Mode::reading);
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        if (m_pos < m_end) {
            const std::size_t take = std::min<std::size_t>(m_end - m_pos, nCount - done);
            std::memcpy(out + done, m_buffer.get() + m_pos, take);
            m_pos += take;
            done += static_cast<UINT>(take);
            continue;
        }
        // The block is used up, so its start moves on to where the inner file already stands.
        m_start += m_end;
        m_pos = m_end = 0;
        const UINT want = nCount - done;
        if (want >= kBlockSize) {
            // Large reads go straight to the caller's memory.
            const UINT got = Inner().Read(out + done, want);
            m_start += got;
            done += got;
            // A large read is tried once, and a short count is returned as it is.
            break;
        }
        const UINT got = Inner().Read(m_buffer.get(), static_cast<UINT>(kBlockSize));
        if (got == 0)
            break;
        m_end = got;
    }
    return done;
}

void C_BufferedFile::Write(const void* lpBuf, UINT nCount) {
    Begin(Mode::writing);
    const auto* in = static_cast<const BYTE*>(lpBuf);
    std::size_t count = nCount;
    // This covers both appending and overwriting earlier bytes of the block; m_end grows only when
    // the write passes it.
    if (m_pos + count <= kBlockSize) {
        std::memcpy(m_buffer.get() + m_pos, in, count);
        m_pos += count;
        m_end = std::max(m_end, m_pos);
        if (m_pos == kBlockSize)
            WritePending();
        return;
    }
    if (m_pos == m_end && m_pos > 0) {
        // Appending: fill the block and send it whole.
        const std::size_t fill = kBlockSize - m_pos;
        std::memcpy(m_buffer.get() + m_pos, in, fill);
        m_pos = m_end = kBlockSize;
        WritePending();
        in += fill;
        count -= fill;
    } else {
        // The position is inside the block or the block is empty. WritePending sends what is held
        // and returns the inner file to the logical position, so the new bytes overwrite the right
        // place.
        WritePending();
    }
    // Whole blocks straight from the caller's memory, the rest kept.
    const std::size_t straight = count - count % kBlockSize;
    if (straight > 0) {
        const ULONGLONG from = m_start;
        m_start += straight;
        try {
            Inner().Write(in, static_cast<UINT>(straight));
        } catch (...) {
            m_writeFailed = true;
            throw;
        }
        if (m_lengthKnown)
            m_length = std::max(m_length, from + straight);
    }
    std::memcpy(m_buffer.get(), in + straight, count - straight);
    m_pos = m_end = count - straight;
}

// Relative and end-based targets are first made absolute, because the inner position differs from
// the logical one while a block is in hand. The position just behind the last held byte still
// counts as inside, so appending can go on there.
ULONGLONG C_BufferedFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (m_mode != Mode::none) {
        // Within the block in hand: no call reaches the file.
        LONGLONG base = 0;
        if (nFrom == CFile::current)
            base = static_cast<LONGLONG>(m_start + m_pos);
        else if (nFrom == CFile::end)
            base = static_cast<LONGLONG>(GetLength());
        const LONGLONG target = base + lOff;
        if (target < 0)
            AfxThrowFileException(CFileException::badSeek, -1, GetFilePath().string());
        if (target >= static_cast<LONGLONG>(m_start) && target <= static_cast<LONGLONG>(m_start + m_end)) {
            m_pos = static_cast<std::size_t>(target - static_cast<LONGLONG>(m_start));
            return static_cast<ULONGLONG>(target);
        }
        if (m_mode == Mode::writing) {
            WritePending();
            m_start = Inner().Seek(target, CFile::begin);
            return m_start;
        }
        m_mode = Mode::none;
        m_pos = m_end = 0;
        return Inner().Seek(target, CFile::begin);
    }
    return Inner().Seek(lOff, nFrom);
}

// Asks the inner file once per buffering period. Pending bytes count too: with 100 bytes in the
// file and 30 held from offset 90, the answer is 120.
ULONGLONG C_BufferedFile::GetLength() const {
    if (m_mode == Mode::none)
        return Inner().GetLength();
    if (!m_lengthKnown) {
        m_length = Inner().GetLength();
        m_lengthKnown = true;
    }
    // A position past the end makes the file no longer until written there.
    if (m_mode == Mode::writing && m_end > 0)
        return std::max<ULONGLONG>(m_length, m_start + m_end);
    return m_length;
}

void C_BufferedFile::SetLength(ULONGLONG dwNewLen) {
    Sync();
    Inner().SetLength(dwNewLen);
}

ULONGLONG C_BufferedFile::GetPosition() const {
    if (m_mode != Mode::none)
        return m_start + m_pos;
    return Inner().GetPosition();
}

void C_BufferedFile::Flush() {
    Sync();
    Inner().Flush();
}

// If the pending bytes cannot be written, the inner file is aborted instead of closed, and the
// caller gets the original exception.
void C_BufferedFile::Close() {
    CFile& inner = Inner();
    try {
        Sync();
    } catch (...) {
        Drop();
        inner.Abort();
        throw;
    }
    inner.Close();
}

void C_BufferedFile::Abort() {
    Drop();
    if (m_inner != nullptr)
        m_inner->Abort();
}

std::filesystem::path C_BufferedFile::GetFilePath() const {
    return m_inner != nullptr ? m_inner->GetFilePath() : std::filesystem::path();
}

BOOL C_BufferedFile::IsOpen() const {
    return m_inner != nullptr && m_inner->IsOpen();
}
