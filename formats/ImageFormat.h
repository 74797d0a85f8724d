#pragma once
// C_ImageFormat: the base of every image file format. A format object serves
// one file at a time: the caller opens a CFile through the object, each entry
// that takes a file attaches it, and the caller closes it through the object
// (CloseFile). The base keeps the shared state (size, depth, palette,
// resolution, document values, last result), a 20,000-byte buffered reader
// and writer over the attached file, and a default body for every virtual
// entry; formats override what they support.
//
// The attached file is reached through a C_BufferedFile (GetFile), so that
// the kernel sees blocks of 64 KiB; other format objects given GetFile()
// share that buffer. Each entry ends with the caller's file in step (pending
// writes sent, read-ahead given back), so callers may use it directly
// between entries.
//
// Entries never throw: they answer a result code (formats/FormatResults.h).
// Inside a format, failures are raised as C_FormatError and caught at the
// entry. The helpers below that raise say so.
//
// Writing never replaces a good file with a half-written one: OpenForWrite
// writes into a temporary file beside the target (the caller's CFile may be a
// CAtomicFile, or the object opens one of its own and writes through it), and
// CloseFile moves it over the target only when no write of this file failed.
//
// Objects are not shared between threads. The attached file, the image, the
// alpha target, the composite image, the current path and the owner are not
// owned.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "formats/BufferedFile.h"
#include "formats/FormatResults.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Win32Types.h"

class C_Image;
class C_LayeredImageAccess;
class C_LayerProps;
class C_CompoundPath;
class C_ObjectArray;

// Type codes of the formats (GetType).
constexpr int FORMAT_BMP = 1;
constexpr int FORMAT_GIF = 2;
constexpr int FORMAT_JPG = 3;
constexpr int FORMAT_KZR = 4;
constexpr int FORMAT_PCX = 5;
constexpr int FORMAT_PNM = 6;
constexpr int FORMAT_PNG = 7;
constexpr int FORMAT_TGA = 8;
constexpr int FORMAT_TIF = 9;

class C_ImageFormat {
public:
    static constexpr int kIoBufferSize = 20000;
    static constexpr int kUnitInch = 0;
    static constexpr int kUnitCentimetre = 1;

    C_ImageFormat();
    // Frees the work buffer; discards an uncommitted write.
    virtual ~C_ImageFormat();
    C_ImageFormat(const C_ImageFormat&) = delete;
    C_ImageFormat& operator=(const C_ImageFormat&) = delete;

    // A new object of the type (FORMAT_BMP ..), or null for an unknown type,
    // a type not built into this program, or when memory runs out. The
    // registry's table decides (formats/FormatRegistry.cpp).
    static std::unique_ptr<C_ImageFormat> Create(int type);

    // Virtual entries, in slot order. "file" is attached first (AttachFile).
    virtual int ReadStoredImage(CFile& file, int index, C_Image& image);
    virtual int ReadStoredImageScaled(CFile& file, int index, C_Image& image, int width, int height);
    // record: the 44-byte stored-image block of the native format.
    virtual void ReadDocumentInfo(C_LayeredImageAccess* layered, BYTE* record);
    virtual int GetFileVersion();
    virtual void SetAlphaTarget(C_Image* alpha);
    virtual bool CanWriteTransparency(bool is24Bit, bool isGrey);
    virtual int ReadDocumentExtension(C_LayeredImageAccess& layered);
    virtual int WriteDocumentExtension(C_LayeredImageAccess& layered);
    virtual int GetType();
    virtual int Probe(CFile& file, int& width, int& height);
    virtual int Read(CFile& file, C_Image& image);
    virtual int ReadNextFrame(CFile& file, C_Image& image);
    // The out size is the size before shrinking to the box. By default Read,
    // then the image shrunk to the box (never enlarged); a failed Read's code
    // is the answer.
    virtual int ReadScaled(CFile& file, C_Image& image, int width, int height, int& outWidth, int& outHeight);
    virtual int ReadNextFrameScaled(CFile& file, C_Image& image, int width, int height, int& outWidth,
                                    int& outHeight);
    virtual int Write(CFile& file, C_Image& image);
    virtual int GetLastResult();
    // Display duration in 1/100 s, undraw method, position, transparency flag.
    virtual void GetFrameAttributes(WORD& duration, WORD& undraw, int& x, int& y, int& transparency);
    virtual void SetFrameAttributes(WORD duration, WORD undraw, int x, int y, int transparency);
    virtual bool LoadString(std::string& text, UINT id);
    virtual bool HasBackgroundColor();
    virtual void SetBackgroundColor(COLORREF color);
    virtual COLORREF GetBackgroundColor();
    virtual void SetCanvasSize(int width, int height);
    virtual void GetCanvasSize(int& width, int& height);
    // 0 no loop block, -1 for ever, n > 0 that many passes.
    virtual void SetLoopCount(int count);
    virtual int GetLoopCount();
    virtual bool CanWriteFrames();
    virtual bool AcceptsTrueColor();
    virtual bool IsLayered();
    virtual bool CanWriteLayers();
    // Null keeps the attached file.
    virtual int BeginLayeredRead(CFile* file);
    virtual int ReadLayerWithProps(int unused, C_Image& layer, C_LayerProps& props, C_ObjectArray* objects);
    virtual int BeginLayeredWrite(CFile& file);
    virtual int WriteLayer(int unused, C_Image& layer, C_LayerProps& props, C_ObjectArray* objects);
    // Before BeginLayeredWrite: the layer the first WriteLayer will get, on
    // which a format may start work early. Layer and props stay unchanged
    // until that WriteLayer returns or DiscardPreparedLayer is called.
    virtual void PrepareLayer(const C_Image&, const C_LayerProps&) {}
    virtual void DiscardPreparedLayer() {}
    virtual void EndWrite();
    virtual int BeginFrames(CFile& file, C_Image& image);
    virtual int WriteFrame(CFile& file, C_Image& image);
    virtual int EndFrames(CFile& file, C_Image& image);
    virtual void SetOption(int option);

    // Opening and closing files. OpenForRead shares the file with other
    // readers; OpenForWrite creates or truncates (see the header comment).
    // Both answer FMT_OK or FMT_OPEN_ERROR and attach the file.
    int OpenForRead(CFile& file, const std::filesystem::path& name);
    int OpenForWrite(CFile& file, const std::filesystem::path& name);
    // Flushes pending buffered writes and closes; a close that fails aborts
    // instead. A file written through this object replaces its target only
    // when every write succeeded. False when the file was aborted (a written
    // file then did not replace its target); never throws.
    bool CloseFile(CFile& file);
    // Closes a file opened by OpenForWrite without letting it replace its
    // target (a save that failed outside the format's own entries).
    void AbortWrite(CFile& file);
    // Makes the file the attached one; write buffering off, buffer empty.
    void AttachFile(CFile& file);
    // The file the object reads and writes: the buffered view of the
    // attached file (during a write opened by OpenForWrite on a plain CFile,
    // of the object's own temporary file), or a buffered view handed in.
    CFile* GetFile() const { return m_file; }
    // The attached file's descriptor, after the view's pending writes;
    // hFileNull without a file or when those writes failed.
    int GetFileHandle() const;
    // Starts the disk writing [from, from + count) of the file without
    // waiting, so that the commit's flush has less left to wait for. Only a
    // hint: nothing happens for a file without a descriptor, or on failure.
    void StartWriteback(ULONGLONG from, ULONGLONG count) const;
    // Writes the block as a whole file (through file, or a local one when
    // null); FMT_OPEN_ERROR, a write error code, or FMT_OK.
    int WriteFileFromMemory(const std::filesystem::path& name, const void* data, std::size_t size,
                            CFile* file);

    // Resolution clamped to 1..65000, unit kUnitInch or kUnitCentimetre.
    void SetResolution(double resolution, int unit);
    void GetResolution(double& resolution, int& unit) const;
    // The default that new objects take (72 per inch until set).
    static void SetDefaultResolution(double resolution, int unit);

    // Document values handed over by the layered image around layered I/O.
    void SetLayerCount(DWORD count) { m_layerCount = count; }
    DWORD GetLayerCount() const { return m_layerCount; }
    void SetCompositeImage(C_Image* image) { m_composite = image; }
    C_Image* GetCompositeImage() const { return m_composite; }
    void SetCurrentPath(C_CompoundPath* path) { m_currentPath = path; }
    C_CompoundPath* GetCurrentPath() const { return m_currentPath; }
    // The layered image the object reads or writes for (formats/LayeredImageAccess.h).
    void SetOwner(C_LayeredImageAccess* owner) { m_owner = owner; }
    C_LayeredImageAccess* GetOwner() const { return m_owner; }

    // The work buffer. AllocWorkBuffer raises FMT_NO_MEMORY on failure (and
    // first frees the image in hand when asked to).
    void AllocWorkBuffer(std::size_t size, bool freeImageOnFailure);
    void FreeWorkBuffer();
    BYTE* GetWorkBuffer() const { return m_workBuffer.get(); }
    std::size_t GetWorkBufferSize() const { return m_workBufferSize; }

    // Buffered I/O over the attached file; each raises its result code:
    // FMT_READ_ERROR for a short read, FMT_WRITE_ERROR, FMT_SEEK_ERROR.
    void ReadBytes(void* destination, std::size_t count);
    BYTE ReadByte();
    WORD ReadWord();    // little-endian
    DWORD ReadDword();  // little-endian
    void WriteBytes(const void* source, std::size_t count);
    void WriteByte(BYTE value);
    void WriteWord(WORD value);    // little-endian
    void WriteDword(DWORD value);  // little-endian
    void BeginBufferedWrite();
    void FlushWrite();
    // Origin CFile::begin, current or end; the new position.
    ULONGLONG Seek(LONGLONG offset, UINT origin);
    // The position of the file itself, not of the next buffered byte.
    ULONGLONG GetPosition();
    // 0 on failure.
    ULONGLONG GetLength();
    // Bytes between the next byte a read would deliver and the end of the
    // file (buffered bytes count as unread); 0 on failure.
    ULONGLONG GetBytesLeft();

    void SetReadBuffering(bool on) { m_readBuffered = on; }
    bool IsReadBuffering() const { return m_readBuffered; }
    bool IsWriteBuffering() const { return m_writeBuffered; }

protected:
    // Runs an entry body: last result FMT_OK, the body, a raised code becomes
    // the last result, which is returned. anyErrorIsMemory also turns other
    // exceptions into FMT_NO_MEMORY (the Probe and Read entries).
    int RunEntry(const std::function<void()>& body, bool anyErrorIsMemory = false);
    // Attaches the file and runs a probe body as an entry (any other error is
    // "not enough memory"); a failed probe rewinds the file so the next format
    // reads it from the start.
    int RunProbe(CFile& file, const std::function<void()>& body);
    // The same for entries that write: a failure also marks the file so that
    // CloseFile does not let it replace its target.
    int RunWriteEntry(const std::function<void()>& body);
    // For ReadScaled: shrinks the image read to the box (never enlarging);
    // raises FMT_NO_MEMORY when that fails.
    void ShrinkImageToFit(C_Image& image, int width, int height);

    // Shared state of the file in hand.
    C_Image* m_image = nullptr;
    C_Image* m_alpha = nullptr;
    int m_paletteCount = 0;
    RGBQUAD m_palette[256] = {};
    int m_width = 0;
    int m_height = 0;
    WORD m_bitsPerPixel = 0;
    int m_lastResult = 0;
    DWORD m_layerCount = 0;
    C_Image* m_composite = nullptr;
    COLORREF m_backgroundColor = 0;
    double m_resolution = 72.0;
    int m_resolutionUnit = kUnitInch;
    C_CompoundPath* m_currentPath = nullptr;
    C_LayeredImageAccess* m_owner = nullptr;

private:
    void Refill(std::size_t wanted);
    void ReadStraight(void* destination, std::size_t count);
    void WriteStraight(const void* source, std::size_t count);
    void FlushPending();
    // Brings the attached file in step with the buffered view; a write that
    // fails there marks the write failed and answers false.
    bool SyncFile();

    std::unique_ptr<BYTE[]> m_workBuffer;
    std::size_t m_workBufferSize = 0;
    bool m_writeBuffered = false;
    bool m_readBuffered = false;
    BYTE m_ioBuffer[kIoBufferSize] = {};
    int m_bufferPos = kIoBufferSize;  // next unread byte, or bytes pending when writing
    int m_bufferFill = 0;             // bytes the last refill stored
    CFile* m_file = nullptr;
    // The buffered view of the attached file (its destructor does no I/O).
    C_BufferedFile m_buffered;

    // A write opened on a plain CFile goes through this temporary file.
    CFile* m_writeCaller = nullptr;
    std::unique_ptr<CAtomicFile> m_writeTarget;
    bool m_writeFailed = false;
};
