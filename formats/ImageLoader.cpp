/*
 * Loads one picture at a time on a worker thread and lets the user-interface thread draw it while
 * it is still being decoded. A request stores its values under the request mutex and releases a
 * semaphore; the worker wakes, skips requests that a newer one has replaced, copies the values and
 * picks a reader by the file's first bytes. Pixels go into one block laid out as a bitmap header,
 * colour table and bottom-up rows. The request mutex guards replacing that block, the canvases and
 * the request values, while atomics carry progress and state. Animation frames are a chain of
 * further loader objects, composed on two canvases that are thread-less loaders themselves.
 */
#include "formats/ImageLoader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "browser/exif/ExifInfo.h"
#include "formats/JpegMemory.h"
#include "platform/Path.h"
#include "platform/Threads.h"
#include "platform/gdi/DibDraw.h"

namespace image_loader {

// One animation step at a time in the whole process.
std::mutex& AnimationLock() {
    // Built on the first call, which the language makes safe between threads, so no start-up order
    // matters.
    static std::mutex lock;
    return lock;
}

// Little-endian on every host; p must have four readable bytes. The cast comes before the shift
// because a top byte of 0x80 or more would overflow an int when shifted by 24. The bytes 80 02 00
// 00 give 0x280 = 640.
std::uint32_t LoaderU32(const BYTE* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

}  // namespace image_loader

// With hasThread 0 the object is only a picture store: requests return at once and no worker
// exists. BuildAnimation makes its canvases this way.
C_ImageLoader::C_ImageLoader(int hasThread, int useDrawDib)
    : m_hasThread(hasThread), m_useDrawDib(useDrawDib) {
    m_workerExif = std::make_unique<C_ExifInfo>();
    std::string folder;
    GetTempFolder(folder);
    SetJpegTempFolder(folder);
    AllowJpegTempFiles(1);
    if (m_useDrawDib != 0)
        m_drawDib = DrawDibOpen();
    if (m_hasThread != 0) {
        // Started last, since the worker uses the members set up above as soon as it runs.
        // Below-normal priority lets the painting thread run ahead of a long decode.
        m_thread = std::thread([this] {
            SetCurrentThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
            WorkerLoop();
        });
    }
}

// The worker must be joined before the members go: it uses them through "this", and destroying a
// std::thread that is still joinable ends the program. After an earlier explicit Stop this call
// does nothing.
C_ImageLoader::~C_ImageLoader() {
    Stop();
}

// ---- requests (user-interface thread) --------------------------------------

void C_ImageLoader::ReleaseRequest() {
    // The semaphore's count never passes its maximum: a count is only given
    // while fewer than the maximum are pending.
    long pending = m_semaphorePending.load(std::memory_order_acquire);
    // A failed exchange reloads pending, so the limit is tested again with the current value
    // before each new attempt.
    while (pending < kSemaphoreMax) {
        if (m_semaphorePending.compare_exchange_weak(pending, pending + 1, std::memory_order_acq_rel)) {
            // Counted before the release, so the wake-up that takes this count sees it.
            if (m_idle.load(std::memory_order_acquire) == 0)
                m_requestsWhileBusy.fetch_add(1, std::memory_order_acq_rel);
            m_semaphore.release();
            return;
        }
    }
}

// Replaces any request not yet taken; only the latest name is kept. exif may be null; otherwise it
// must stay alive until another request replaces it or Stop has returned, because the pointer is
// kept.
void C_ImageLoader::RequestFile(const std::string& path, C_ExifInfo* exif) {
    if (m_hasThread == 0 || m_stopped)
        return;
    {
        // The name and the count change under one lock, so the worker cannot see a new count with
        // an old name.
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        m_exifTarget = exif;
        if (m_exifTarget != nullptr)
            m_exifTarget->Empty();
        m_requestedName = path;
        ++m_requestCount;
    }
    // Released after the mutex is free, because the worker takes that mutex soon after it wakes.
    ReleaseRequest();
}

// Counts as a new request but keeps the name and the exif target of the last one. This is how a
// changed box size or preview index reaches the picture already shown.
void C_ImageLoader::Reload() {
    if (m_hasThread == 0 || m_stopped)
        return;
    {
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        ++m_requestCount;
    }
    ReleaseRequest();
}

// Only stored here: LoadRequestedFile copies the values when a load begins, so a load in progress
// keeps the box it started with.
void C_ImageLoader::SetTargetSize(int scaleToBox, int width, int height) {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    m_scaleToBox = scaleToBox;
    m_boxWidth = width;
    m_boxHeight = height;
}

void C_ImageLoader::SetPreviewIndex(int index) {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    m_previewIndex = index;
}

void C_ImageLoader::SetProgressWindow(C_ImageLoaderNotify* notify) {
    // PostNotify and NotifyProgress hold this mutex during their calls. Once this returns, no call
    // to the previous receiver is running or will start, so that receiver may then be destroyed. A
    // receiver must not call this from inside a notification, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    m_notify = notify;
}

void C_ImageLoader::SetBackgroundErased(int erased) {
    m_backgroundErased.store(erased, std::memory_order_release);
}

// False can also mean that the mutex stayed taken for kDrawWaitMs, so it is no proof that the load
// failed. An 8-bit picture also needs its palette.
bool C_ImageLoader::IsImageReady() const {
    std::unique_lock<std::timed_mutex> lock(m_requestMutex, std::chrono::milliseconds(kDrawWaitMs));
    return lock.owns_lock() && m_ready.load(std::memory_order_acquire) != 0 && !m_block.empty() &&
           (m_bitCount == 24 || m_palette);
}

// Delays are in milliseconds, one for each frame. The count is 0 and the list empty until
// BuildAnimation has published at least two frames.
std::vector<int> C_ImageLoader::GetFrameDelays(int& count) {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    count = 0;
    if (m_ready.load(std::memory_order_acquire) == 0)
        return {};
    count = m_frameCount;
    return m_delays;
}

std::string C_ImageLoader::GetRequestedFileName() {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    return m_requestedName;
}

std::string C_ImageLoader::GetLoadedFileName() {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    return m_loadPath;
}

void C_ImageLoader::Stop() {
    if (m_stopped)
        return;
    // Set before the worker is woken, so that later requests return early and a second Stop does
    // nothing.
    m_stopped = true;
    if (m_hasThread != 0 && m_thread.joinable()) {
        {
            std::lock_guard<std::timed_mutex> lock(m_requestMutex);
            // The flag must be set before the release below: a worker blocked in acquire wakes on
            // that count, finds the flag and leaves the loop. Without the count the join could
            // wait for ever.
            m_stop.store(1, std::memory_order_release);
        }
        // A decode in progress ends at its next abort check.
        if (m_idle.load(std::memory_order_acquire) == 0)
            m_requestsWhileBusy.store(1, std::memory_order_release);
        ReleaseRequest();
        m_thread.join();
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        m_exifTarget = nullptr;
    }
    // Runs after the join because the worker uses the file and the block without holding the mutex
    // all the time. An object without a thread gets here directly.
    ReleaseAll();
}

void C_ImageLoader::ReleaseAll() {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    m_ready.store(0, std::memory_order_release);
    m_drawDib.reset();
    CloseFile();
    m_currentFrame = 0;
    m_frameCount = 0;
    // The list holds plain pointers into the chain, so it is emptied before the chain is freed.
    m_frames.clear();
    m_delays.clear();
    m_shownCanvas.reset();
    m_savedCanvas.reset();
    FreeChain(m_nextFrame);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<BYTE>().swap(m_rowBuffer);
    std::vector<BYTE>().swap(m_block);
    m_palette.reset();
}

// ---- worker ------------------------------------------------------------------

void C_ImageLoader::WorkerLoop() {
    // Each semaphore count stands for one request, and each wake-up settles one in both counters.
    // With three requests made during load 1, m_requestCount is 4 and the busy count 3. The next
    // two wake-ups bring m_takenCount to 2 and 3 and are skipped; the third reaches 4, with the
    // busy count back at 0, and loads. Were the busy count not lowered here, CheckAbort would end
    // that last load as well.
    do {
        m_semaphore.acquire();
        m_semaphorePending.fetch_sub(1, std::memory_order_acq_rel);
        int busy = m_requestsWhileBusy.load(std::memory_order_acquire);
        if (busy > 0) {
            std::lock_guard<std::timed_mutex> lock(m_requestMutex);
            // A failed exchange refreshes busy, so a request counted meanwhile is not lost, and
            // the test keeps the count from going below zero.
            while (busy > 0 &&
                   !m_requestsWhileBusy.compare_exchange_weak(busy, busy - 1, std::memory_order_acq_rel)) {
            }
        }
        if (m_stop.load(std::memory_order_acquire) != 0)
            break;
        bool newest = false;
        {
            std::lock_guard<std::timed_mutex> lock(m_requestMutex);
            ++m_takenCount;
            newest = !(m_requestCount > m_takenCount);
        }
        // An older request is skipped: the newer one's count is still waiting.
        if (newest)
            LoadRequestedFile();
    } while (m_stop.load(std::memory_order_acquire) == 0);
    m_exited.store(1, std::memory_order_release);
}

// Clears the results of the previous load but keeps m_block, so that CreatePicture can use its
// memory again. With m_ready at 0 the old pixels are not drawn.
void C_ImageLoader::ResetPicture() {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    m_backgroundErased.store(0, std::memory_order_release);
    m_ready.store(0, std::memory_order_release);
    m_frames.clear();
    m_delays.clear();
    m_shownCanvas.reset();
    m_savedCanvas.reset();
    FreeChain(m_nextFrame);
    m_rowBuffer.clear();
    m_frameCount = 0;
    m_currentFrame = 0;
    // A size of -1 marks the logical screen as unknown; GetDisplaySize then answers the picture's
    // own size.
    m_screenWidth.store(-1, std::memory_order_release);
    m_screenHeight.store(-1, std::memory_order_release);
    m_frameX.store(0, std::memory_order_release);
    m_frameY.store(0, std::memory_order_release);
    m_interlaced.store(0, std::memory_order_release);
    m_rowsFromBottom.store(0, std::memory_order_release);
    m_rowsDone.store(0, std::memory_order_release);
    m_rowsAtLastNotify = 0;
    m_answered.store(0, std::memory_order_release);
    m_previewCount.store(0, std::memory_order_release);
}

void C_ImageLoader::LoadRequestedFile() {
    // From here on ReleaseRequest counts new requests as made while busy, which is what makes
    // CheckAbort end this load.
    m_idle.store(0, std::memory_order_release);
    m_loadCount.fetch_add(1, std::memory_order_acq_rel);
    {
        // A copy taken in one go: the user-interface thread may change the request during the
        // decode, and the load must work with values that belong together.
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        m_loadPath = m_requestedName;
        m_loadScaleToBox = m_scaleToBox;
        m_loadBoxWidth = m_boxWidth;
        m_loadBoxHeight = m_boxHeight;
        m_loadPreviewIndex = m_previewIndex;
        m_loadWantsExif = m_exifTarget != nullptr;
    }
    ResetPicture();
    const auto start = std::chrono::steady_clock::now();
    CloseFile();
    try {
        m_file = std::fopen(m_loadPath.c_str(), "rb");
        BYTE head[12];
        if (m_file != nullptr) {
            // The readers are chosen from 12 bytes, so a shorter file is closed and gives no
            // picture. The rewind lets the chosen reader start at offset 0.
            if (std::fread(head, 1, sizeof head, m_file) != sizeof head ||
                std::fseek(m_file, 0, SEEK_SET) != 0)
                CloseFile();
        }
        if (m_file != nullptr)
            Dispatch(head);
    } catch (...) {
        // An abort or a reader's give-up ends the load; what was decoded stays.
    }
    CloseFile();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    m_loadTimeMs.store(
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
        std::memory_order_release);
    // Set on failure too, so that the load counts as answered even without a picture. m_idle
    // follows after the file is closed and the time stored, and the repaint goes out last, when
    // IsComplete can already be true.
    m_answered.store(1, std::memory_order_release);
    m_idle.store(1, std::memory_order_release);
    m_finishedLoads.fetch_add(1, std::memory_order_acq_rel);
    PostNotify(&C_ImageLoaderNotify::LoaderRepaint);
}

// head holds the file's first 12 bytes and the file stands at its start. A first byte that fits no
// format, or whose following bytes do not fit, falls through to the raw test. Returning with the
// file open is allowed, since LoadRequestedFile closes it after a normal return and after an
// exception.
void C_ImageLoader::Dispatch(const BYTE* head) {
    static constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    switch (head[0]) {
        case 0x0A:
            ReadQuickPcx();
            return;
        case 'B':
            // Set before the reader starts, so that the direction is already known when the first
            // rows are reported.
            m_rowsFromBottom.store(1, std::memory_order_release);
            ReadQuickBmp();
            return;
        case 'G':
            ReadQuickGif();
            return;
        case 'P':
        case 'p':
            if (head[1] >= '1' && head[1] <= '6') {
                CloseFile();  // a portable any-map: not previewed
                return;
            }
            break;
        case 0x89:
            if (std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0)
                ReadQuickPng();
            CloseFile();
            return;
        case 0xFE:
            if (head[1] == 0xCA) {
                ReadQuickNativePreview();
                return;
            }
            break;
        case 0xFF:
            ReadQuickJpeg();
            return;
        case 'I':
        case 'M':
            if ((head[0] == 'I' && head[1] == 'I' && head[2] == 0x2A && head[3] == 0) ||
                (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 0x2A)) {
                CloseFile();  // TIFF: not previewed
                return;
            }
            break;
        default:
            break;
    }
    if (IsRawFile(head))
        ReadQuickRaw();
    else
        CloseFile();
}

// A raw file has no signature, so its length decides: three little-endian values whose product
// plus the 12 header bytes must equal the file size. For 640, 480 and 3 that is 921,600 + 12 =
// 921,612. If one of the values is 0, only a file of exactly 12 bytes matches.
bool C_ImageLoader::IsRawFile(const BYTE* head) {
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        return false;
    const long length = std::ftell(m_file);
    // Back to the start before the arithmetic, so that a match leaves the file where the raw
    // reader begins.
    if (length < 0 || std::fseek(m_file, 0, SEEK_SET) != 0)
        return false;
    // In 64 bits, with the overflow checked: a product that wraps must not
    // match a small file.
    const std::uint64_t area =
        std::uint64_t(image_loader::LoaderU32(head)) * std::uint64_t(image_loader::LoaderU32(head + 4));
    const std::uint64_t bytesPerPixel = image_loader::LoaderU32(head + 8);
    if (bytesPerPixel != 0 && area > (UINT64_MAX - 12) / bytesPerPixel)
        return false;
    return area * bytesPerPixel + 12 == static_cast<std::uint64_t>(length);
}

void C_ImageLoader::CloseFile() {
    // May be called repeatedly: the pointer is cleared after closing, so a reader that closes the
    // file itself does not disturb the later call in LoadRequestedFile.
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void C_ImageLoader::PostNotify(void (C_ImageLoaderNotify::*call)()) {
    // Held during the call so that the receiver cannot be replaced halfway. Callers must not hold
    // the request mutex, since a receiver that draws at once would need it.
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    if (m_notify != nullptr)
        (m_notify->*call)();
}

// ---- picture store (worker) --------------------------------------------------

bool C_ImageLoader::CreatePicture(int width, int height, int is24Bit, const RGBQUAD* colors, int colorCount) {
    // Hides the old picture while the block changes. Every early return below leaves it at 0, so a
    // failed creation shows nothing.
    m_ready.store(0, std::memory_order_release);
    if (width <= 0 || height <= 0)
        return false;
    const int bits = is24Bit != 0 ? 24 : 8;
    // Rows are padded to a multiple of four bytes. A width of 5 gives (40 + 31) / 32 * 4 = 8 bytes
    // at 8 bits and (120 + 31) / 32 * 4 = 16 at 24 bits. The 64-bit arithmetic keeps large sizes
    // from wrapping before the limit test.
    const std::uint64_t stride = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    const std::uint64_t need = std::uint64_t(height) * stride + kHeaderBytes;
    if (stride > 0x7FFFFFFF || need > kMaxPictureBytes)
        return false;
    colorCount = bits == 8 ? std::clamp(colorCount, 0, 256) : 0;
    {
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        // A block that is large enough is used again, even when larger than needed. Otherwise the
        // old one is freed first, so that both are not in memory together.
        if (m_block.size() < need) {
            std::vector<BYTE>().swap(m_block);
            try {
                m_block.resize(static_cast<std::size_t>(need));
            } catch (const std::bad_alloc&) {
                std::vector<BYTE>().swap(m_block);
                return false;
            }
        }
        // Rows not decoded yet must show as zeros and not as the previous picture, because drawing
        // starts before the decode ends. Unset colour table entries become black this way.
        std::fill(m_block.begin(), m_block.end(), BYTE{0});
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(m_block.data());
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = width;
        // A positive height means that the bottom row is stored first; RowAddress and StoredRow
        // depend on it.
        header->biHeight = height;
        header->biPlanes = 1;
        header->biBitCount = static_cast<WORD>(bits);
        header->biCompression = 0;
        header->biClrUsed = static_cast<DWORD>(colorCount);
        if (bits == 8 && colors != nullptr && colorCount > 0)
            std::memcpy(m_block.data() + sizeof(BITMAPINFOHEADER), colors,
                        std::size_t(colorCount) * sizeof(RGBQUAD));
        m_stride = static_cast<int>(stride);
        m_imageBytes = static_cast<std::size_t>(std::uint64_t(height) * stride);
        m_bitCount = bits;
        RemakePalette();
        m_width.store(width, std::memory_order_release);
        m_height.store(height, std::memory_order_release);
    }
    m_ready.store(1, std::memory_order_release);
    // About eight repaints for each picture: 100 rows give a step of 116 / 8 = 14 rows.
    m_notifyStep = (height + 16) / 8;
    if (m_notifyStep == 0)
        m_notifyStep = height;
    m_answered.store(1, std::memory_order_release);
    NotifyProgress();
    return true;
}

// Called with the request mutex held (or from the thread that owns a canvas).
void C_ImageLoader::RemakePalette() {
    // The old palette goes first, so a 24-bit picture is left with none. The new one gets
    // biClrUsed entries, which must therefore be set before this call.
    m_palette.reset();
    if (m_bitCount != 8 || m_block.size() < kHeaderBytes)
        return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(m_block.data());
    const auto* table = reinterpret_cast<const RGBQUAD*>(m_block.data() + sizeof(BITMAPINFOHEADER));
    LOGPALETTE palette;
    palette.palVersion = 0x300;
    const DWORD count = std::min<DWORD>(header->biClrUsed, 256);
    // Copied field by field because RGBQUAD stores blue first while a palette entry starts with
    // red.
    for (DWORD i = 0; i < count; ++i)
        palette.palPalEntry.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0});
    m_palette = CreatePalette(palette);
}

// Takes this object's request mutex, so it must not be called on an object whose mutex the caller
// already holds.
void C_ImageLoader::SetColorTable(const RGBQUAD* colors, int count, int remakePalette) {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    if (m_bitCount != 8 || m_block.size() < kHeaderBytes || colors == nullptr)
        return;
    count = std::clamp(count, 0, 256);
    std::memcpy(m_block.data() + sizeof(BITMAPINFOHEADER), colors, std::size_t(count) * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(m_block.data());
    // The number of used colours only grows: setting 16 colours in a table of 256 replaces the
    // first 16 and keeps the rest in use.
    if (static_cast<DWORD>(count) > header->biClrUsed)
        header->biClrUsed = static_cast<DWORD>(count);
    if (remakePalette != 0)
        RemakePalette();
}

// Lets a repaint through after m_notifyStep new rows, at the last row, or when there is no
// picture. With 100 rows and a step of 14, calls after each row repaint at 14, 28 and so on to 98,
// then at 100, although only two rows were added.
void C_ImageLoader::NotifyProgress() {
    const int done = m_rowsDone.load(std::memory_order_acquire);
    if (done - m_rowsAtLastNotify >= m_notifyStep || done == m_height.load(std::memory_order_acquire) ||
        m_ready.load(std::memory_order_acquire) == 0) {
        std::lock_guard<std::mutex> lock(m_notifyMutex);
        if (m_notify != nullptr) {
            // Moved on only when a receiver was told, so one that is set late is notified at the
            // next call.
            m_rowsAtLastNotify = done;
            m_notify->LoaderRepaint();
        }
    }
}

// Leaves the decode by an exception that LoadRequestedFile catches; the rows decoded so far stay.
// Code that calls this must release what it holds by destructors.
void C_ImageLoader::CheckAbort() {
    if (m_requestsWhileBusy.load(std::memory_order_acquire) != 0 ||
        m_stop.load(std::memory_order_acquire) != 0)
        throw kAbortDecode;
}

// y counts from the top, while rows are stored from the bottom: in a picture of 100 rows, y = 0 is
// stored row 99. Null for a point outside the picture.
BYTE* C_ImageLoader::RowAddress(int x, int y) {
    const int width = m_width.load(std::memory_order_acquire);
    const int height = m_height.load(std::memory_order_acquire);
    if (m_block.empty() || x < 0 || y < 0 || x >= width || y >= height)
        return nullptr;
    return m_block.data() + kHeaderBytes + std::size_t(height - 1 - y) * std::size_t(m_stride) +
           std::size_t(x) * std::size_t(m_bitCount / 8);
}

// Counts from the bottom row and checks nothing: the caller keeps row within 0 to height - 1 and
// needs a block.
BYTE* C_ImageLoader::StoredRow(int row) {
    return m_block.data() + kHeaderBytes + std::size_t(row) * std::size_t(m_stride);
}

RGBQUAD C_ImageLoader::GetTableColor(int index) const {
    if (m_bitCount != 8 || index < 0 || index > 255 || m_block.size() < kHeaderBytes)
        return {0, 0, 0, 0};
    return ColorTable()[index];
}

const RGBQUAD* C_ImageLoader::ColorTable() const {
    return reinterpret_cast<const RGBQUAD*>(m_block.data() + sizeof(BITMAPINFOHEADER));
}

// ---- painting side (user-interface thread) ------------------------------------

bool C_ImageLoader::Draw(CDC* dc, const RECT& dst, const RECT& src, C_ImageLoader* canvas) {
    if (dc == nullptr || m_ready.load(std::memory_order_acquire) == 0)
        return false;
    // Waits a limited time so that painting does not hang behind the worker; false means nothing
    // was drawn and a later repaint may succeed. The lock also keeps the block and the canvases in
    // place during the drawing.
    std::unique_lock<std::timed_mutex> lock(m_requestMutex, std::chrono::milliseconds(kDrawWaitMs));
    if (!lock.owns_lock())
        return false;
    C_ImageLoader* picture = this;
    if (canvas != nullptr) {
        // A canvas pointer taken before a newer load may be gone by now.
        if (canvas != m_shownCanvas.get() && canvas != m_savedCanvas.get())
            return false;
        picture = canvas;
    }
    if (picture->m_ready.load(std::memory_order_acquire) == 0 || picture->m_block.size() < kHeaderBytes)
        return false;
    // This object's own drawing handle comes first; a canvas's handle serves only when there is
    // none.
    CDrawDib* handle = m_drawDib ? m_drawDib.get() : picture->m_drawDib.get();
    if (handle == nullptr)
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(picture->m_block.data());
    return DrawDibDraw(handle, dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, header,
                       picture->m_block.data() + kHeaderBytes, src.left, src.top, src.right - src.left,
                       src.bottom - src.top, 0) != 0;
}

// The logical screen, once known, wins over the picture's size, as a frame may cover only part of
// it. It can be answered before any picture is ready.
bool C_ImageLoader::GetDisplaySize(SIZE& size) {
    const int screenWidth = m_screenWidth.load(std::memory_order_acquire);
    const int screenHeight = m_screenHeight.load(std::memory_order_acquire);
    if (screenWidth > 0 && screenHeight > 0) {
        size.cx = screenWidth;
        size.cy = screenHeight;
        return true;
    }
    if (m_ready.load(std::memory_order_acquire) == 0)
        return false;
    size.cx = m_width.load(std::memory_order_acquire);
    size.cy = m_height.load(std::memory_order_acquire);
    return size.cx > 0 && size.cy > 0;
}

bool C_ImageLoader::IsComplete() const {
    return m_idle.load(std::memory_order_acquire) != 0 && m_ready.load(std::memory_order_acquire) != 0 &&
           m_answered.load(std::memory_order_acquire) != 0;
}

// The pointer is good only until the next load or release. Hand it to Draw, which checks it again.
// Null can also mean that the mutex was busy for too long.
C_ImageLoader* C_ImageLoader::GetShownCanvas() {
    std::unique_lock<std::timed_mutex> lock(m_requestMutex, std::chrono::milliseconds(kDrawWaitMs));
    return lock.owns_lock() ? m_shownCanvas.get() : nullptr;
}

void C_ImageLoader::GetFramePosition(POINT& position) {
    position.x = m_frameX.load(std::memory_order_acquire);
    position.y = m_frameY.load(std::memory_order_acquire);
}

// ---- animation ---------------------------------------------------------------

void C_ImageLoader::FreeAnimation() {
    std::lock_guard<std::timed_mutex> lock(m_requestMutex);
    m_frames.clear();
    m_delays.clear();
    m_frameCount = 0;
    m_currentFrame = 0;
    m_shownCanvas.reset();
    m_savedCanvas.reset();
    FreeChain(m_nextFrame);
}

void C_ImageLoader::FreeChain(std::unique_ptr<C_ImageLoader>& chain) {
    // Unlinks one frame at a time. Leaving it to the destructors would nest one call in another
    // for each frame and could exhaust the stack on a long animation.
    std::unique_ptr<C_ImageLoader> frame = std::move(chain);
    while (frame) {
        std::unique_ptr<C_ImageLoader> next = std::move(frame->m_nextFrame);
        frame.reset();
        frame = std::move(next);
    }
}

void C_ImageLoader::BuildAnimation() {
    // The chain up to the first frame without a picture; it is cut there.
    std::vector<C_ImageLoader*> frames;
    if (m_ready.load(std::memory_order_acquire) == 0)
        return;
    // This object is frame 0 and the chain holds the rest, so the list of pointers stays valid
    // only as long as the chain does.
    frames.push_back(this);
    {
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        std::unique_ptr<C_ImageLoader>* link = &m_nextFrame;
        while (*link && (*link)->m_ready.load(std::memory_order_acquire) != 0) {
            frames.push_back(link->get());
            link = &(*link)->m_nextFrame;
        }
        FreeChain(*link);
    }
    if (frames.size() < 2)
        return;

    const int width = m_screenWidth.load(std::memory_order_acquire);
    const int height = m_screenHeight.load(std::memory_order_acquire);
    // Both canvases are filled outside the mutex, so the first frame can be drawn meanwhile, and
    // are handed over under it below. Only the shown one gets a drawing handle.
    auto shown = std::make_unique<C_ImageLoader>(0, 1);
    auto saved = std::make_unique<C_ImageLoader>(0, 0);
    RGBQUAD table[256] = {};
    std::memcpy(table, ColorTable(), sizeof table);
    if (width <= 0 || height <= 0 || !shown->CreatePicture(width, height, 0, table, 256) ||
        !saved->CreatePicture(width, height, 0, table, 256)) {
        // Without a screen size or memory for the canvases the later frames are dropped, and the
        // first remains as a still picture.
        FreeAnimation();
        return;
    }
    std::vector<int> delays;
    // Frame delays count hundredths of a second: 5 becomes 50 ms. A delay of 0 gets kZeroDelayMs.
    for (C_ImageLoader* frame : frames)
        delays.push_back(frame->m_delay == 0 ? kZeroDelayMs : frame->m_delay * 10);
    for (C_ImageLoader* canvas : {shown.get(), saved.get()}) {
        canvas->m_frameX.store(0, std::memory_order_release);
        canvas->m_frameY.store(0, std::memory_order_release);
        canvas->m_backgroundIndex = m_backgroundIndex;
        std::fill(canvas->m_block.begin() + kHeaderBytes, canvas->m_block.end(),
                  static_cast<BYTE>(m_backgroundIndex));
        ComposeFrame(canvas, this);
    }
    {
        std::lock_guard<std::timed_mutex> lock(m_requestMutex);
        m_frames = std::move(frames);
        m_delays = std::move(delays);
        m_frameCount = static_cast<int>(m_frames.size());
        m_currentFrame = 0;
        m_shownCanvas = std::move(shown);
        m_savedCanvas = std::move(saved);
    }
    PostNotify(&C_ImageLoaderNotify::LoaderAnimationReady);
}

// The part of the frame that lies on the canvas, in canvas coordinates, with x1 and y1 excluded. A
// frame 20 wide at x = -5 on a canvas 100 wide gives x0 = 0 and x1 = 15. False when nothing is
// left or either picture is not 8-bit.
bool C_ImageLoader::ClipFrame(C_ImageLoader* canvas, C_ImageLoader* frame, FrameClip& clip) {
    const int canvasWidth = canvas->GetWidth(), canvasHeight = canvas->GetHeight();
    const int frameWidth = frame->GetWidth(), frameHeight = frame->GetHeight();
    clip.left = frame->m_frameX.load(std::memory_order_acquire);
    clip.top = frame->m_frameY.load(std::memory_order_acquire);
    clip.x0 = std::max(clip.left, 0);
    clip.x1 = std::min(clip.left + frameWidth, canvasWidth);
    clip.y0 = std::max(clip.top, 0);
    clip.y1 = std::min(clip.top + frameHeight, canvasHeight);
    return clip.x0 < clip.x1 && clip.y0 < clip.y1 && canvas->m_bitCount == 8 && frame->m_bitCount == 8;
}

// The frame's rows at its position, clipped to the canvas (the logical screen).
void C_ImageLoader::ComposeFrame(C_ImageLoader* canvas, C_ImageLoader* frame) {
    FrameClip clip{};
    if (!ClipFrame(canvas, frame, clip))
        return;
    const int left = clip.left, top = clip.top, x0 = clip.x0, x1 = clip.x1, y0 = clip.y0, y1 = clip.y1;
    const int transparent = frame->m_transparent != 0 ? frame->m_transparentIndex : -1;
    for (int y = y0; y < y1; ++y) {
        // The start is turned back into frame coordinates: with left = -5 and x0 = 0 the copy
        // begins at the frame's column 5. The clip keeps both row addresses inside their pictures,
        // so neither is null.
        const BYTE* in = frame->RowAddress(x0 - left, y - top);
        BYTE* out = canvas->RowAddress(x0, y);
        if (transparent < 0) {
            std::memcpy(out, in, std::size_t(x1 - x0));
            continue;
        }
        for (int x = x0; x < x1; ++x, ++in, ++out)
            if (*in != transparent)
                *out = *in;
    }
}

// The frame's rectangle on the canvas in the canvas's background index; with
// transparency only where the frame's pixels are not transparent.
void C_ImageLoader::FillBackground(C_ImageLoader* canvas, C_ImageLoader* frame) {
    FrameClip clip{};
    if (!ClipFrame(canvas, frame, clip))
        return;
    const int left = clip.left, top = clip.top, x0 = clip.x0, x1 = clip.x1, y0 = clip.y0, y1 = clip.y1;
    const BYTE background = static_cast<BYTE>(canvas->m_backgroundIndex);
    const int transparent = frame->m_transparent != 0 ? frame->m_transparentIndex : -1;
    for (int y = y0; y < y1; ++y) {
        const BYTE* in = frame->RowAddress(x0 - left, y - top);
        BYTE* out = canvas->RowAddress(x0, y);
        for (int x = x0; x < x1; ++x, ++in, ++out)
            if (transparent < 0 || *in != transparent)
                *out = background;
    }
}

void C_ImageLoader::CopyCanvas(C_ImageLoader* to, C_ImageLoader* from) {
    // Pixels only; the colour table stays. Canvases of different size are left unchanged.
    if (to->m_imageBytes == from->m_imageBytes && to->m_block.size() >= kHeaderBytes + to->m_imageBytes &&
        from->m_block.size() >= kHeaderBytes + from->m_imageBytes)
        std::memcpy(to->m_block.data() + kHeaderBytes, from->m_block.data() + kHeaderBytes, to->m_imageBytes);
}

void C_ImageLoader::AnimationStep() {
    // Neither lock is waited for: if another step is running or the worker holds the mutex, this
    // step is skipped and the frame stays until the next call.
    std::unique_lock<std::mutex> step(image_loader::AnimationLock(), std::try_to_lock);
    if (!step.owns_lock())
        return;
    std::unique_lock<std::timed_mutex> lock(m_requestMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    if (m_frameCount < 2 || !m_shownCanvas || !m_savedCanvas ||
        m_currentFrame >= static_cast<int>(m_frames.size()))
        return;
    C_ImageLoader* shown = m_shownCanvas.get();
    C_ImageLoader* saved = m_savedCanvas.get();
    C_ImageLoader* current = m_frames[static_cast<std::size_t>(m_currentFrame)];
    // The frame on show is cleared away as its disposal code asks before the next is drawn, and
    // saved then holds the canvas without the next frame. If B has code 3 and follows A with code
    // 1, saved keeps A while B is shown; the step after B copies A back and draws C over it.
    switch (current->m_disposal) {
        case 2:
            FillBackground(shown, current);
            CopyCanvas(saved, shown);
            break;
        case 3:
            CopyCanvas(shown, saved);
            break;
        default:
            CopyCanvas(saved, shown);
            break;
    }
    m_currentFrame = (m_currentFrame + 1) % m_frameCount;
    C_ImageLoader* next = m_frames[static_cast<std::size_t>(m_currentFrame)];
    RGBQUAD table[256] = {};
    std::memcpy(table, next->ColorTable(), sizeof table);
    // Locks the canvas's own mutex, not the one held here, so it does not block on itself. The new
    // palette must match the frame's pixels, which are copied as indexes.
    shown->SetColorTable(table, 256, 1);
    ComposeFrame(shown, next);
    // Released before the notification, because a receiver that draws at once takes this mutex in
    // Draw.
    lock.unlock();
    PostNotify(&C_ImageLoaderNotify::LoaderRepaint);
}
