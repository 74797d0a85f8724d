/*
 * Carries the file I/O and error handling that format classes share, plus default bodies for
 * virtual entries a format leaves alone. A caller opens or attaches a file, runs entries and then
 * calls CloseFile. RunEntry turns errors raised by an entry body into result codes. With buffering
 * on, bytes pass through m_ioBuffer and then the m_file view; reading and writing share that one
 * buffer, so its position and fill must suit the current mode. A write to a plain file goes into a
 * separate atomic target, and m_writeFailed remembers a loss until CloseFile chooses between
 * commit and abort.
 */
#include "formats/ImageFormat.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "image/Image.h"
#include "platform/LittleEndian.h"
#include "resources/StringTable.h"

namespace {

double g_defaultResolution = 72.0;
int g_defaultUnit = C_ImageFormat::kUnitInch;

}  // namespace

C_ImageFormat::C_ImageFormat() : m_resolution(g_defaultResolution), m_resolutionUnit(g_defaultUnit) {}

// A target still present here was never closed through CloseFile, so it is aborted and not
// committed.
C_ImageFormat::~C_ImageFormat() {
    FreeWorkBuffer();
    if (m_writeTarget)
        m_writeTarget->Abort();
}

// The constructor copies these values, so a change reaches only objects made afterwards.
void C_ImageFormat::SetDefaultResolution(double resolution, int unit) {
    g_defaultResolution = resolution;
    g_defaultUnit = unit;
}

// ---- default bodies of the virtual entries --------------------------------

int C_ImageFormat::ReadStoredImage(CFile&, int, C_Image&) {
    return FMT_NOT_RECOGNIZED;
}

int C_ImageFormat::ReadStoredImageScaled(CFile&, int, C_Image&, int, int) {
    return FMT_NOT_RECOGNIZED;
}

void C_ImageFormat::ReadDocumentInfo(C_LayeredImageAccess*, BYTE*) {}

int C_ImageFormat::GetFileVersion() {
    return 0;
}

// Only the pointer is kept and nothing here frees it, so the image has to outlive its use.
void C_ImageFormat::SetAlphaTarget(C_Image* alpha) {
    m_alpha = alpha;
}

bool C_ImageFormat::CanWriteTransparency(bool, bool) {
    return false;
}

int C_ImageFormat::ReadDocumentExtension(C_LayeredImageAccess&) {
    return FMT_OK;
}

int C_ImageFormat::WriteDocumentExtension(C_LayeredImageAccess&) {
    return FMT_OK;
}

int C_ImageFormat::GetType() {
    return 0;
}

// FMT_NO_MEMORY is also the answer of entries a format does not override, so the code alone does
// not prove that an allocation failed.
int C_ImageFormat::Probe(CFile&, int&, int&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::Read(CFile&, C_Image&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::ReadNextFrame(CFile&, C_Image&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                              int& outHeight) {
    // A format without a reader of its own answers its Read's code here too.
    const int result = Read(file, image);
    if (result != FMT_OK)
        return result;
    // The size is taken from the members and not from the image, because the shrink below changes
    // the image. After a failed read both outputs stay untouched.
    outWidth = m_width;
    outHeight = m_height;
    return RunEntry([&] { ShrinkImageToFit(image, width, height); }, true);
}

int C_ImageFormat::ReadNextFrameScaled(CFile&, C_Image&, int, int, int&, int&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::Write(CFile&, C_Image&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::GetLastResult() {
    return FMT_NO_MEMORY;
}

void C_ImageFormat::GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency) {
    duration = 100;
    undraw = 0;
    x = 0;
    y = 0;
    transparency = 0;
}

void C_ImageFormat::SetFrameAttributes(WORD, WORD, int, int, int) {}

bool C_ImageFormat::LoadString(std::string& text, UINT id) {
    // The leading colons pick the global function; without them the name would resolve to this
    // member.
    return ::LoadString(id, text);
}

bool C_ImageFormat::HasBackgroundColor() {
    return false;
}

// The colour is stored even while HasBackgroundColor answers false; a format that uses it
// overrides that answer.
void C_ImageFormat::SetBackgroundColor(COLORREF color) {
    m_backgroundColor = color;
}

COLORREF C_ImageFormat::GetBackgroundColor() {
    return m_backgroundColor;
}

void C_ImageFormat::SetCanvasSize(int, int) {}

void C_ImageFormat::GetCanvasSize(int& width, int& height) {
    width = 0;
    height = 0;
}

void C_ImageFormat::SetLoopCount(int) {}

int C_ImageFormat::GetLoopCount() {
    return 0;
}

bool C_ImageFormat::CanWriteFrames() {
    return false;
}

// True colour is the default, so a format limited to 8-bit images has to override this, as
// C_GifFormat does.
bool C_ImageFormat::AcceptsTrueColor() {
    return true;
}

bool C_ImageFormat::IsLayered() {
    return false;
}

bool C_ImageFormat::CanWriteLayers() {
    return false;
}

int C_ImageFormat::BeginLayeredRead(CFile*) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::ReadLayerWithProps(int, C_Image&, C_LayerProps&, C_ObjectArray*) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::BeginLayeredWrite(CFile&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::WriteLayer(int, C_Image&, C_LayerProps&, C_ObjectArray*) {
    return FMT_NO_MEMORY;
}

void C_ImageFormat::EndWrite() {}

int C_ImageFormat::BeginFrames(CFile&, C_Image&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::WriteFrame(CFile&, C_Image&) {
    return FMT_NO_MEMORY;
}

int C_ImageFormat::EndFrames(CFile&, C_Image&) {
    return FMT_NO_MEMORY;
}

void C_ImageFormat::SetOption(int) {}

// ---- entry plumbing -------------------------------------------------------

int C_ImageFormat::RunEntry(const std::function<void()>& body, bool anyErrorIsMemory) {
    m_lastResult = FMT_OK;
    try {
        body();
    } catch (const C_FormatError& error) {
        m_lastResult = error.code;
    } catch (const std::bad_alloc&) {
        // Never let an allocation failure escape an entry.
        m_lastResult = FMT_NO_MEMORY;
    } catch (...) {
        if (!anyErrorIsMemory) {
            SyncFile();
            throw;
        }
        m_lastResult = FMT_NO_MEMORY;
    }
    // The view is synced after a failed body as well, but a sync failure becomes the result only
    // if the body succeeded, so the first error code survives.
    if (!SyncFile() && m_lastResult == FMT_OK)
        m_lastResult = FMT_WRITE_ERROR;
    return m_lastResult;
}

// Returns false only when written bytes were lost. A failed sync after reading just drops the
// view's contents and counts as success.
bool C_ImageFormat::SyncFile() {
    // Only the object that owns the view syncs it; others share it mid-entry.
    if (m_file != &m_buffered)
        return true;
    // Noted before Sync and Drop, since either may change the view's mode.
    const bool writing = m_buffered.IsWriting();
    try {
        m_buffered.Sync();
    } catch (...) {
        m_buffered.Drop();
        if (writing) {
            m_writeFailed = true;
            return false;
        }
    }
    return true;
}

// The failure mark is sticky: if the second of three frames fails, a good third one does not clear
// it, and CloseFile still aborts an atomic target.
int C_ImageFormat::RunWriteEntry(const std::function<void()>& body) {
    const int result = RunEntry(body);
    if (result != FMT_OK)
        m_writeFailed = true;
    return result;
}

void C_ImageFormat::ShrinkImageToFit(C_Image& image, int width, int height) {
    if (!image.ShrinkToFit(width, height))
        RaiseFormatError(FMT_NO_MEMORY);
}

// ---- files ----------------------------------------------------------------

int C_ImageFormat::OpenForRead(CFile& file, const std::filesystem::path& name) {
    AttachFile(file);
    m_readBuffered = false;
    // A position at the buffer size with a fill of 0 means that nothing is held, so the first
    // buffered read has to refill.
    m_bufferPos = kIoBufferSize;
    m_bufferFill = 0;
    if (!file.Open(name, CFile::modeRead | CFile::shareDenyNone | CFile::modeNoTruncate))
        return FMT_OPEN_ERROR;
    return FMT_OK;
}

int C_ImageFormat::OpenForWrite(CFile& file, const std::filesystem::path& name) {
    // A previous write that was never closed is discarded.
    if (m_writeTarget)
        m_writeTarget->Abort();
    m_writeTarget.reset();
    m_writeCaller = nullptr;
    m_writeFailed = false;

    const UINT flags = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone;
    // A caller's own atomic file is opened directly. For another kind of file a private target is
    // opened instead; the caller's object stays unopened and serves as the key by which AttachFile
    // and CloseFile find the target.
    if (dynamic_cast<CAtomicFile*>(&file) != nullptr) {
        AttachFile(file);
        return file.Open(name, flags) ? FMT_OK : FMT_OPEN_ERROR;
    }
    auto target = std::make_unique<CAtomicFile>();
    if (!target->Open(name, flags))
        return FMT_OPEN_ERROR;
    // Both members must be set before AttachFile, which uses them to swap the caller's file for
    // the target.
    m_writeTarget = std::move(target);
    m_writeCaller = &file;
    AttachFile(file);
    return FMT_OK;
}

// Closes in the order the bytes travel: m_ioBuffer into the view, the view into the file, then the
// file itself. Returns false if the file was aborted, either for an earlier loss or because Close
// raised.
bool C_ImageFormat::CloseFile(CFile& file) {
    CFile* real = &file;
    const bool ownTarget = m_writeTarget && m_writeCaller == &file;
    if (ownTarget)
        real = m_writeTarget.get();
    const bool viewed = m_buffered.GetInner() == real;
    // The file is in use either directly, when it is itself a shared view, or through this
    // object's own view. Otherwise m_ioBuffer belongs to another file and must not be flushed
    // here.
    const bool attached = m_file == real || (viewed && m_file == &m_buffered);
    if (m_writeBuffered && attached) {
        try {
            FlushWrite();
        } catch (const C_FormatError&) {
            // The close below must not commit what the flush lost.
            m_writeFailed = true;
        }
    }
    m_writeBuffered = false;
    // Bytes the view once failed to send are gone, even if later ones went out.
    if (viewed && m_buffered.WriteFailed())
        m_writeFailed = true;
    if (viewed) {
        if (m_writeFailed) {
            m_buffered.Drop();
        } else {
            try {
                m_buffered.Sync();
            } catch (...) {
                m_buffered.Drop();
                m_writeFailed = true;
            }
        }
        // Detached before the close, so the view keeps no pointer to a file that may be destroyed
        // next.
        m_buffered.Attach(nullptr);
    }
    const bool isAtomic = dynamic_cast<CAtomicFile*>(real) != nullptr;
    bool closed = true;
    if (isAtomic && m_writeFailed) {
        real->Abort();
        closed = false;
    } else {
        try {
            real->Close();
        } catch (...) {
            real->Abort();
            closed = false;
        }
    }
    // The abort or commit has settled the mark, and the next write must not inherit it.
    if (isAtomic)
        m_writeFailed = false;
    if (ownTarget) {
        m_writeTarget.reset();
        m_writeCaller = nullptr;
    }
    // With m_file null, later reads and writes raise an error instead of reaching a closed file.
    if (attached)
        m_file = nullptr;
    return closed;
}

void C_ImageFormat::AbortWrite(CFile& file) {
    // Set first, because CloseFile reads this mark to drop the view's bytes and abort an atomic
    // target.
    m_writeFailed = true;
    CloseFile(file);
}

// Points m_file at the view for this file, going to the private target if OpenForWrite made one
// for it.
void C_ImageFormat::AttachFile(CFile& file) {
    CFile* target = m_writeTarget && m_writeCaller == &file ? m_writeTarget.get() : &file;
    if (auto* view = dynamic_cast<C_BufferedFile*>(target)) {
        // Another object's view (or our own): share it, never stack a second.
        m_file = view;
    } else {
        // A write left open on the file in hand lost its last bytes.
        if (!m_buffered.Attach(target))
            m_writeFailed = true;
        m_file = &m_buffered;
    }
    // The buffer is emptied without being written, so a buffered write must be flushed before
    // attaching again. m_readBuffered keeps its value.
    m_writeBuffered = false;
    m_bufferPos = kIoBufferSize;
    m_bufferFill = 0;
}

// Sends only the view's bytes. Those still in m_ioBuffer need a FlushWrite first to be visible
// through the descriptor.
int C_ImageFormat::GetFileHandle() const {
    CFile* file = m_file;
    if (auto* view = dynamic_cast<C_BufferedFile*>(file)) {
        // The descriptor's own users (mappings) see what was written; a
        // descriptor that lacks it is no use to them. The view keeps the
        // failure for the close.
        try {
            view->SendWrites();
        } catch (...) {
            return CFile::hFileNull;
        }
        file = view->GetInner();
    }
    return file != nullptr ? file->m_hFile : CFile::hFileNull;
}

void C_ImageFormat::StartWriteback(ULONGLONG from, ULONGLONG count) const {
    const int descriptor = GetFileHandle();
    // A count of 0 would mean everything up to the end of the file, hence the test. The call only
    // starts writeback and its result is ignored, so it gives no promise that data is on disk.
    if (descriptor >= 0 && count > 0)
        ::sync_file_range(descriptor, static_cast<off64_t>(from), static_cast<off64_t>(count),
                          SYNC_FILE_RANGE_WRITE);
}

int C_ImageFormat::WriteFileFromMemory(const std::filesystem::path& name, const void* data, std::size_t size,
                                       CFile* file) {
    // Used when the caller passes no file; being atomic, it is opened directly by OpenForWrite.
    CAtomicFile local;
    CFile& target = file != nullptr ? *file : local;
    if (OpenForWrite(target, name) != FMT_OK)
        return FMT_OPEN_ERROR;
    const int result = RunWriteEntry([&] { WriteBytes(data, size); });
    CloseFile(target);
    return result;
}

// ---- resolution and work buffer -------------------------------------------

void C_ImageFormat::SetResolution(double resolution, int unit) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 1.0.
    if (!(resolution >= 1.0))
        resolution = 1.0;
    if (resolution > 65000.0)
        resolution = 65000.0;
    m_resolution = resolution;
    m_resolutionUnit = unit;
}

void C_ImageFormat::GetResolution(double& resolution, int& unit) const {
    resolution = m_resolution;
    unit = m_resolutionUnit;
}

// The old buffer is released first, so two never exist at once, but pointers into it die even if
// the new allocation fails. The new bytes are not initialised.
void C_ImageFormat::AllocWorkBuffer(std::size_t size, bool freeImageOnFailure) {
    FreeWorkBuffer();
    // A size of 0 still gets one byte, while m_workBufferSize records 0.
    m_workBuffer.reset(new (std::nothrow) BYTE[size == 0 ? 1 : size]);
    if (!m_workBuffer) {
        if (freeImageOnFailure && m_image != nullptr)
            m_image->Free();
        RaiseFormatError(FMT_NO_MEMORY);
    }
    m_workBufferSize = size;
}

void C_ImageFormat::FreeWorkBuffer() {
    m_workBuffer.reset();
    m_workBufferSize = 0;
}

// ---- buffered I/O ---------------------------------------------------------

void C_ImageFormat::ReadStraight(void* destination, std::size_t count) {
    if (m_file == nullptr)
        RaiseFormatError(FMT_READ_ERROR);
    auto* out = static_cast<BYTE*>(destination);
    while (count > 0) {
        // Pieces of at most 1 GiB keep the length within UINT: 2.5 GiB is read as 1, 1 and 0.5.
        const UINT chunk = static_cast<UINT>(std::min<std::size_t>(count, 0x40000000));
        UINT got = 0;
        try {
            got = m_file->Read(out, chunk);
        } catch (...) {
            RaiseFormatError(FMT_READ_ERROR);
        }
        if (got != chunk)
            RaiseFormatError(FMT_READ_ERROR);
        out += chunk;
        count -= chunk;
    }
}

void C_ImageFormat::Refill(std::size_t wanted) {
    ULONGLONG length = 0;
    ULONGLONG position = 0;
    try {
        length = m_file->GetLength();
        position = m_file->GetPosition();
    } catch (...) {
        RaiseFormatError(FMT_READ_ERROR);
    }
    const ULONGLONG left = length > position ? length - position : 0;
    // Checked before reading, so a request that the file cannot satisfy fails without moving its
    // position.
    if (left < wanted)
        RaiseFormatError(FMT_READ_ERROR);
    // Limited to what is left, because ReadStraight treats a short read as an error.
    const std::size_t take = static_cast<std::size_t>(std::min<ULONGLONG>(left, kIoBufferSize));
    ReadStraight(m_ioBuffer, take);
    m_bufferFill = static_cast<int>(take);
    m_bufferPos = 0;
}

void C_ImageFormat::ReadBytes(void* destination, std::size_t count) {
    if (!m_readBuffered) {
        ReadStraight(destination, count);
        return;
    }
    if (m_file == nullptr)
        RaiseFormatError(FMT_READ_ERROR);
    auto* out = static_cast<BYTE*>(destination);
    // Uses up the held bytes first. With 10 held and 30 wanted, 10 are copied, Refill is asked for
    // 20 and the next round copies those.
    while (count > 0) {
        const int held = m_bufferPos < m_bufferFill ? m_bufferFill - m_bufferPos : 0;
        if (held > 0) {
            const std::size_t take = std::min<std::size_t>(count, static_cast<std::size_t>(held));
            std::memcpy(out, m_ioBuffer + m_bufferPos, take);
            m_bufferPos += static_cast<int>(take);
            out += take;
            count -= take;
            continue;
        }
        // A remainder larger than the buffer goes directly to the destination; Refill could never
        // hold it in one piece.
        if (count > static_cast<std::size_t>(kIoBufferSize)) {
            m_bufferPos = kIoBufferSize;
            m_bufferFill = 0;
            ReadStraight(out, count);
            return;
        }
        Refill(count);
    }
}

BYTE C_ImageFormat::ReadByte() {
    if (m_readBuffered && m_bufferPos < m_bufferFill)
        return m_ioBuffer[m_bufferPos++];
    BYTE b = 0;
    ReadBytes(&b, 1);
    return b;
}

WORD C_ImageFormat::ReadWord() {
    BYTE b[2];
    ReadBytes(b, 2);
    return LoadU16LE(b);
}

DWORD C_ImageFormat::ReadDword() {
    BYTE b[4];
    ReadBytes(b, 4);
    return LoadU32LE(b);
}

void C_ImageFormat::WriteStraight(const void* source, std::size_t count) {
    if (m_file == nullptr) {
        // Marked here as well as raised, so CloseFile knows of the loss even if a caller swallows
        // the error.
        m_writeFailed = true;
        RaiseFormatError(FMT_WRITE_ERROR);
    }
    const auto* in = static_cast<const BYTE*>(source);
    while (count > 0) {
        const UINT chunk = static_cast<UINT>(std::min<std::size_t>(count, 0x40000000));
        try {
            m_file->Write(in, chunk);
        } catch (...) {
            m_writeFailed = true;
            RaiseFormatError(FMT_WRITE_ERROR);
        }
        in += chunk;
        count -= chunk;
    }
}

void C_ImageFormat::FlushPending() {
    // Position 0 means nothing is pending, and the buffer size is the mark for an empty buffer, so
    // neither is written.
    if (m_writeBuffered && m_bufferPos > 0 && m_bufferPos < kIoBufferSize) {
        const int pending = m_bufferPos;
        // Reset before the write, so that a failure does not lead to the same bytes being sent
        // again.
        m_bufferPos = 0;
        WriteStraight(m_ioBuffer, static_cast<std::size_t>(pending));
    }
    m_bufferPos = 0;
}

// Pending bytes are flushed only if buffering was already on. Otherwise the position belongs to
// reading and is simply reset.
void C_ImageFormat::BeginBufferedWrite() {
    FlushPending();
    m_bufferPos = 0;
    m_writeBuffered = true;
}

void C_ImageFormat::WriteBytes(const void* source, std::size_t count) {
    if (m_writeBuffered) {
        // The strict comparison keeps the position below the buffer size, which would read as
        // empty. With 10 bytes free, 9 are stored, while 10 cause a flush and then go straight to
        // the file, after the older bytes.
        if (static_cast<std::size_t>(m_bufferPos) + count < static_cast<std::size_t>(kIoBufferSize)) {
            std::memcpy(m_ioBuffer + m_bufferPos, source, count);
            m_bufferPos += static_cast<int>(count);
            return;
        }
        FlushPending();
    }
    WriteStraight(source, count);
}

void C_ImageFormat::WriteByte(BYTE value) {
    WriteBytes(&value, 1);
}

void C_ImageFormat::WriteWord(WORD value) {
    BYTE b[2];
    StoreU16LE(b, value);
    WriteBytes(b, 2);
}

void C_ImageFormat::WriteDword(DWORD value) {
    BYTE b[4];
    StoreU32LE(b, value);
    WriteBytes(b, 4);
}

// Also ends buffering, on failure too: later writes go straight through until BeginBufferedWrite
// is called again.
void C_ImageFormat::FlushWrite() {
    if (m_writeBuffered) {
        try {
            FlushPending();
        } catch (...) {
            m_writeBuffered = false;
            m_bufferPos = kIoBufferSize;
            throw;
        }
    }
    m_writeBuffered = false;
    m_bufferPos = kIoBufferSize;
}

int C_ImageFormat::RunProbe(CFile& file, const std::function<void()>& body) {
    AttachFile(file);
    const int result = RunEntry(body, true);
    // A failed probe rewinds so that another format can start at the first byte. If the rewind
    // fails, the probe's own code still stands. After success the position stays where the body
    // left it.
    if (result != FMT_OK) {
        try {
            Seek(0, CFile::begin);
        } catch (const C_FormatError&) {
        }
    }
    return result;
}

ULONGLONG C_ImageFormat::Seek(LONGLONG offset, UINT origin) {
    if (m_file == nullptr)
        RaiseFormatError(FMT_SEEK_ERROR);
    try {
        // Buffered reading has moved the file ahead of the reader, so a relative seek first steps
        // back. With 1000 bytes filled and 400 used, it goes back 600 before applying the offset.
        if (m_readBuffered && origin == CFile::current && m_bufferPos < m_bufferFill)
            m_file->Seek(-static_cast<LONGLONG>(m_bufferFill - m_bufferPos), CFile::current);
        m_bufferPos = kIoBufferSize;
        m_bufferFill = 0;
        return m_file->Seek(offset, origin);
    } catch (...) {
        // Buffered bytes that failed to go out make it a failed write.
        auto* view = dynamic_cast<C_BufferedFile*>(m_file);
        if (view != nullptr && view->WriteFailed()) {
            m_writeFailed = true;
            RaiseFormatError(FMT_WRITE_ERROR);
        }
        RaiseFormatError(FMT_SEEK_ERROR);
    }
}

ULONGLONG C_ImageFormat::GetPosition() {
    if (m_file == nullptr)
        RaiseFormatError(FMT_SEEK_ERROR);
    try {
        return m_file->GetPosition();
    } catch (...) {
        RaiseFormatError(FMT_SEEK_ERROR);
    }
}

// Failures answer 0 here instead of raising, so 0 can mean an empty file, no file or an error.
ULONGLONG C_ImageFormat::GetLength() {
    if (m_file == nullptr)
        return 0;
    try {
        return m_file->GetLength();
    } catch (...) {
        return 0;
    }
}

ULONGLONG C_ImageFormat::GetBytesLeft() {
    if (m_file == nullptr)
        return 0;
    try {
        const ULONGLONG length = m_file->GetLength();
        ULONGLONG position = m_file->GetPosition();
        // Bytes held but not yet consumed count as left. With length 1000, file position 600 and
        // 100 held, the answer is 500.
        if (m_readBuffered && m_bufferPos < m_bufferFill)
            position -= static_cast<ULONGLONG>(m_bufferFill - m_bufferPos);
        return length > position ? length - position : 0;
    } catch (...) {
        return 0;
    }
}
