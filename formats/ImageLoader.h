#pragma once
// C_ImageLoader: decodes image files for the browser's preview pane on a
// worker thread of its own. Only the newest request matters: a decode in
// progress is abandoned at its next abort check once a newer request arrives.
// The picture is kept as a packed DIB (8-bit with colour table or 24-bit) in
// one block; a painter (C_ImageLoaderWnd, formats/ui) draws it while it grows
// and when it is complete. Animated GIF files become a chain of frames played
// by the owner's timer through AnimationStep. Created without a thread, the
// same class is a plain frame or canvas store for the animation.
//
// The quick readers (ReadQuick*) recognise files by their first bytes and
// read through a C stdio file straight into the picture; they live in
// ImageLoaderReaders.cpp, ImageLoaderGif.cpp and ImageLoaderJpeg.cpp.
//
// Threads:
// - Requests (RequestFile, Reload, SetTargetSize, SetPreviewIndex),
//   SetProgressWindow, SetBackgroundErased, the painting side, GetFrameDelays,
//   AnimationStep, Stop and destruction belong to the user-interface thread.
// - WorkerLoop, LoadRequestedFile and the readers (with CreatePicture,
//   SetColorTable, NotifyProgress, CheckAbort, RowAddress) run on the worker.
// - The worker never waits on the user-interface thread: it reaches the owner
//   only through the notify interface, whose implementation posts and never
//   sends. The user-interface thread waits on the worker only in Stop (join)
//   and for at most 1000 ms in Draw, IsImageReady and GetShownCanvas.
// - The worker runs below normal priority for its whole life; a draw does not
//   raise it, since a thread can change only its own priority here.
// - The request mutex guards the requested name, the counters, the target box,
//   the Exif target, and every replacement of the picture block, its header
//   and colour table, the frames, the tables and the canvases; Draw holds it.
//   Rows of a picture delivered in order are written without it: the painter
//   draws a growing picture only up to GetRowsDone (released after each row).
//   An interlaced picture is drawn whole while it grows, so its rows are
//   written under the mutex, one row at a time.
// - The worker holds the notify lock around each notify call, so once
//   SetProgressWindow(nullptr) returns no call to the old painter is running.
// - AnimationStep takes one process-wide lock and the request mutex with
//   try_lock: a step that meets either busy is skipped.
//
// Nothing here throws to the caller. Inside a decode, CheckAbort throws the
// int 1000 (kAbortDecode) and readers throw ints on bad data; the load catches
// both. libjpeg's fatal errors leave through setjmp/longjmp, never through a
// C++ throw across libjpeg's frames.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/gdi/Palette.h"

class CDC;
class CDrawDib;
class C_ExifInfo;
struct jpeg_decompress_struct;
namespace loader_jpeg {
struct QuickDecoder;
}

// Messages the painter posts to the loader's owner window (its own numbers;
// 0x400 is the first private message). UM_LOADER_ANIMATION_READY: an animation
// is ready (take GetFrameDelays, start timer 1); UM_LOADER_PREVIEWS_READ: a
// native file's preview was read (take GetPreviewCount); UM_LOADER_IMAGE_READY:
// a whole picture was drawn.
constexpr UINT UM_LOADER_ANIMATION_READY = 0x0400;
constexpr UINT UM_LOADER_PREVIEWS_READ = 0x0402;
constexpr UINT UM_LOADER_IMAGE_READY = 0x0432;

// What the loader tells its painter. Every call may come from the worker
// thread: implementations post to the owner and never block or send.
class C_ImageLoaderNotify {
public:
    virtual ~C_ImageLoaderNotify() = default;
    // Repaint the owner (progress, end of a load, an animation step).
    virtual void LoaderRepaint() = 0;
    // Post UM_LOADER_ANIMATION_READY to the owner.
    virtual void LoaderAnimationReady() = 0;
    // Post UM_LOADER_PREVIEWS_READ to the owner.
    virtual void LoaderPreviewsRead() = 0;
};

class C_ImageLoader {
public:
    static constexpr int kPathLimit = 520;         // the owner's file-name fields (519 characters)
    static constexpr int kAbortDecode = 1000;      // thrown by CheckAbort
    static constexpr int kDrawWaitMs = 1000;       // Draw skips when the mutex is held longer
    static constexpr int kHeaderBytes = 1064;      // BITMAPINFOHEADER + 256 colour entries
    static constexpr long kSemaphoreMax = 0xFFFF;  // pending request count never goes above it
    static constexpr int kZeroDelayMs = 20;        // an animation frame of delay 0 shows this long
    // CreatePicture refuses a larger block (a header's sizes are not trusted).
    static constexpr std::size_t kMaxPictureBytes = std::size_t{1} << 30;

    // hasThread: start the worker (below normal priority); without it the
    // loader only stores frames or a canvas and ignores requests. useDrawDib:
    // open a DrawDib handle for Draw. Also sets the JPEG temporary folder and
    // allows temporary files (process-wide).
    C_ImageLoader(int hasThread, int useDrawDib);
    // Stops the worker when Stop has not run.
    ~C_ImageLoader();
    C_ImageLoader(const C_ImageLoader&) = delete;
    C_ImageLoader& operator=(const C_ImageLoader&) = delete;

    // --- Requests (user-interface thread) ---
    // Asks for the file; exif (not owned, may be null) is emptied now and
    // filled (on the worker, under the mutex) when this request's JPEG data is
    // decoded; the owner reads it on UM_LOADER_IMAGE_READY. The name is kept whole
    // (a cut name would load another file). Ignored without a thread.
    void RequestFile(const std::string& path, C_ExifInfo* exif);
    // The same file again (after a resize, with a new box).
    void Reload();
    // Decode scaled to fit the box when scaleToBox is not 0 (JPEG only).
    void SetTargetSize(int scaleToBox, int width, int height);
    // The stored image of a native layered file to show (0 the first).
    void SetPreviewIndex(int index);
    // The painter, or null. After a null returns, no notify call is running.
    void SetProgressWindow(C_ImageLoaderNotify* notify);
    // The owner clears it on a background erase; the painter erases around
    // the picture once per erase and sets it again.
    void SetBackgroundErased(int erased);
    int IsBackgroundErased() const { return m_backgroundErased.load(std::memory_order_acquire); }
    // Ready, a block exists, and the picture is 24-bit or has its palette;
    // false also when the request mutex stays held for 1000 ms.
    bool IsImageReady() const;
    // A copy of the animation's delays (milliseconds) taken under the mutex,
    // count the frame count; empty and 0 while no picture is ready. A copy
    // because the posted message it answers may arrive after a newer load.
    std::vector<int> GetFrameDelays(int& count);
    std::string GetRequestedFileName();
    // The path of the last load started (the worker's copy).
    std::string GetLoadedFileName();
    // Highest stored-image index of the last native file: the preview pane's
    // print area count (its GetPrintAreaCount).
    int GetPreviewCount() const { return m_previewCount.load(std::memory_order_acquire); }
    // One animation step (timer 1): dispose the current frame, advance,
    // compose the next one onto the shown canvas, let the painter draw it.
    void AnimationStep();
    // Ends the worker (the decode aborts at its next check, then join) and
    // releases everything; pending requests are discarded. Idempotent.
    void Stop();

    // --- Painting side (user-interface thread; C_ImageLoaderWnd) ---
    // Draws the source rectangle (picture coordinates, top-left origin) of
    // this picture, or of canvas when given, stretched into dst. False when
    // not ready or when the request mutex could not be taken in 1000 ms.
    bool Draw(CDC* dc, const RECT& dst, const RECT& src, C_ImageLoader* canvas = nullptr);
    // The request mutex itself: the painter's tests hold it to see a draw give up.
    std::timed_mutex& GetRequestMutex() { return m_requestMutex; }
    // The logical screen size when there is one, else the picture size;
    // false without a picture.
    bool GetDisplaySize(SIZE& size);
    int GetRowsDone() const { return m_rowsDone.load(std::memory_order_acquire); }
    bool IsAnswered() const { return m_answered.load(std::memory_order_acquire) != 0; }
    // The last load ended (idle) and the picture is ready.
    bool IsComplete() const;
    bool IsInterlaced() const { return m_interlaced.load(std::memory_order_acquire) != 0; }
    bool RowsFromBottom() const { return m_rowsFromBottom.load(std::memory_order_acquire) != 0; }
    // The canvas an animation shows, null without an animation.
    C_ImageLoader* GetShownCanvas();
    // The position of this frame on the logical screen.
    void GetFramePosition(POINT& position);
    // Loads begun since construction and the last load's time (tests, timing).
    int GetLoadCount() const { return m_loadCount.load(std::memory_order_acquire); }
    int GetLoadTimeMs() const { return m_loadTimeMs.load(std::memory_order_acquire); }
    // Loads ended since construction (each posts a repaint after it counts).
    int GetFinishedLoadCount() const { return m_finishedLoads.load(std::memory_order_acquire); }
    // No load is running.
    bool IsIdle() const { return m_idle.load(std::memory_order_acquire) != 0; }
    // 8 or 24 once a picture was made; an entry of its colour table. Read
    // these when no load is running (or for a canvas, on its thread).
    int GetBitCount() const { return m_bitCount; }
    RGBQUAD GetTableColor(int index) const;
    int GetWidth() const { return m_width.load(std::memory_order_acquire); }
    int GetHeight() const { return m_height.load(std::memory_order_acquire); }

    // The JPEG decoding scale 1/n for a box: the picture fitted into the box
    // keeping its aspect (only shrunk), r the larger ratio of picture to
    // fitted side; n is 8 when r > 8, 4 when r > 4, 2 when r > 2, else 1.
    static int JpegScaleDenominator(int imageWidth, int imageHeight, int boxWidth, int boxHeight);

    // --- For the readers (worker thread) ---
    // A new zeroed picture; false when the size is refused (overflow, above
    // the ceiling) or the block cannot be made. colors: 8-bit colour table.
    bool CreatePicture(int width, int height, int is24Bit, const RGBQUAD* colors, int colorCount);
    // 8-bit pictures: copy the entries, raise colours used, remake the palette when asked.
    void SetColorTable(const RGBQUAD* colors, int count, int remakePalette);
    // Lets the painter repaint once per notification step, at the last row, or without a picture.
    void NotifyProgress();
    // Throws kAbortDecode when a newer request or Stop is waiting.
    void CheckAbort();
    // The byte of pixel (x, y), y counted from the top; null outside the picture.
    BYTE* RowAddress(int x, int y);
    void SetRowsDone(int rows) { m_rowsDone.store(rows, std::memory_order_release); }

private:
    // Worker
    void WorkerLoop();
    void ReleaseRequest();
    void LoadRequestedFile();
    void Dispatch(const BYTE* head);
    bool IsRawFile(const BYTE* head);
    void ResetPicture();
    void ReleaseAll();
    void PostNotify(void (C_ImageLoaderNotify::*call)());
    void RemakePalette();
    // Row `row` as stored (0 the bottom row); the colour table of the block.
    BYTE* StoredRow(int row);
    const RGBQUAD* ColorTable() const;

    // Readers (the file is open at position 0; each closes it). Sizes and
    // counts from a file are checked before use: a BMP whose colours-used is
    // above 256, a raw file with a side above 65535 (its length test is made
    // without overflow) and a PCX whose line is too short for its row give no
    // picture; GIF frames are composed clipped to the logical screen.
    void ReadQuickBmp();
    void ReadQuickPcx();
    void ReadQuickGif();
    void ReadQuickPng();
    void ReadQuickJpeg();
    void ReadQuickNativePreview();
    void ReadQuickRaw();
    void CloseFile();
    bool ReadGifFrame(C_ImageLoader* frame, const RGBQUAD* globalTable, int globalCount);
    void StoreGifRow(C_ImageLoader* frame, int y, bool locked);
    void DecodeQuickJpeg(loader_jpeg::QuickDecoder& decoder);
    void KeepQuickExif(jpeg_decompress_struct& decompressor);
    // A newer request or Stop is waiting (CheckAbort without the throw).
    bool IsAbortPending() const;

    // Animation
    void BuildAnimation();
    void FreeAnimation();
    // Frees a chain of frames one by one (a long chain must not recurse).
    static void FreeChain(std::unique_ptr<C_ImageLoader>& chain);
    // The part of the frame's rectangle that lies on the canvas, in canvas
    // coordinates (x0..x1, y0..y1); false when nothing of it does or either is
    // not 8-bit.
    struct FrameClip {
        int left, top, x0, x1, y0, y1;
    };
    static bool ClipFrame(C_ImageLoader* canvas, C_ImageLoader* frame, FrameClip& clip);
    void ComposeFrame(C_ImageLoader* canvas, C_ImageLoader* frame);
    void FillBackground(C_ImageLoader* canvas, C_ImageLoader* frame);
    void CopyCanvas(C_ImageLoader* to, C_ImageLoader* from);

    // Request
    std::string m_requestedName;
    int m_requestCount = 0;
    int m_takenCount = 0;
    std::atomic<int> m_requestsWhileBusy{0};
    std::atomic<int> m_idle{1};
    std::atomic<int> m_stop{0};
    std::atomic<int> m_exited{0};
    std::atomic<int> m_answered{0};
    C_ExifInfo* m_exifTarget = nullptr;  // not owned; read and filled only under the mutex
    // The worker decodes Exif data here and moves it into the target under the
    // mutex, only while no newer request has arrived.
    std::unique_ptr<C_ExifInfo> m_workerExif;
    int m_scaleToBox = 0;
    int m_boxWidth = 0;
    int m_boxHeight = 0;
    int m_previewIndex = 0;
    std::atomic<int> m_previewCount{0};
    // The worker's copies of the box, preview index and Exif target, taken
    // with the name at the start of a load.
    int m_loadScaleToBox = 0;
    int m_loadBoxWidth = 0;
    int m_loadBoxHeight = 0;
    int m_loadPreviewIndex = 0;
    bool m_loadWantsExif = false;

    // Thread
    int m_hasThread = 0;
    std::thread m_thread;
    mutable std::timed_mutex m_requestMutex;
    std::counting_semaphore<kSemaphoreMax> m_semaphore{0};
    std::atomic<long> m_semaphorePending{0};
    std::mutex m_notifyMutex;
    C_ImageLoaderNotify* m_notify = nullptr;  // not owned
    bool m_stopped = false;

    // Decoded picture: header, 256 colours, rows
    std::vector<BYTE> m_block;
    int m_stride = 0;
    std::size_t m_imageBytes = 0;
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    int m_bitCount = 0;
    HPALETTE m_palette;
    std::atomic<int> m_ready{0};

    // Progress
    std::atomic<int> m_rowsDone{0};
    int m_rowsAtLastNotify = 0;
    int m_notifyStep = 1;
    std::atomic<int> m_rowsFromBottom{0};
    std::atomic<int> m_interlaced{0};
    std::atomic<int> m_loadTimeMs{0};
    std::atomic<int> m_loadCount{0};
    std::atomic<int> m_finishedLoads{0};

    // Reading
    std::FILE* m_file = nullptr;
    std::string m_loadPath;
    std::vector<BYTE> m_rowBuffer;
    int m_useDrawDib = 0;
    std::unique_ptr<CDrawDib> m_drawDib;

    // Animation
    std::atomic<int> m_screenWidth{-1};
    std::atomic<int> m_screenHeight{-1};
    std::atomic<int> m_frameX{0};
    std::atomic<int> m_frameY{0};
    int m_backgroundIndex = 0;
    int m_transparentIndex = 0;
    int m_transparent = 0;
    int m_delay = 0;     // 1/100 s
    int m_disposal = 0;  // GIF disposal method
    int m_gif89a = 0;
    std::unique_ptr<C_ImageLoader> m_nextFrame;
    std::vector<C_ImageLoader*> m_frames;  // the chain, this loader first; not owned
    std::vector<int> m_delays;             // milliseconds
    int m_frameCount = 0;
    int m_currentFrame = 0;
    std::unique_ptr<C_ImageLoader> m_shownCanvas;
    std::unique_ptr<C_ImageLoader> m_savedCanvas;

    // Display
    std::atomic<int> m_backgroundErased{0};
};
