/*
 * Turns file paths into square thumbnails on background threads and hands them to the receiver's
 * thread. Request puts a job, stamped with the current generation, at the front of a deque guarded
 * by m_mutex; WorkerLoop takes it from there, makes the picture without the lock and passes it to
 * Post. The generation and the stop flag are checked before posting and again on arrival, through
 * a block that the queued calls share.
 */
#include "browser/ThumbnailQueue.h"

#include <QObject>
#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/FormatRegistry.h"
#include "image/Image.h"
#include "platform/File.h"
#include "platform/ParallelRows.h"
#include "platform/Threads.h"

namespace thumbnail_queue {

// The picture's rows, top row first, as a QImage that owns its pixels.
QImage ToQImage(const C_Image& image) {
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    if (width < 1 || height < 1)
        return {};
    const QImage::Format format = image.Is24Bit() ? QImage::Format_BGR888 : QImage::Format_Indexed8;
    QImage picture(width, height, format);
    if (picture.isNull())
        return {};
    // Only the pixels are copied, row by row, because a QImage line is padded to 4 bytes: a 24-bit
    // row 95 wide has 285 bytes in a line of 288.
    const int rowBytes = image.Is24Bit() ? width * 3 : width;
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), image.GetPixelAddress(0, y), static_cast<std::size_t>(rowBytes));
    if (!image.Is24Bit()) {
        // Every index an 8-bit row can hold gets a colour: entries past the count are black.
        QList<QRgb> table(256, qRgb(0, 0, 0));
        const RGBQUAD* palette = image.GetPalette();
        const int count = std::clamp(image.GetColorCount(), 0, 256);
        for (int i = 0; i < count; ++i)
            table[i] = qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        picture.setColorTable(table);
    }
    return picture;
}

}  // namespace thumbnail_queue

// No thread starts here. A positive workers is taken as it is, even above kMaxWorkers; otherwise
// the clamp gives 1 to 4, so 12 processor threads make 4 workers.
C_ThumbnailQueue::C_ThumbnailQueue(QObject* receiver, ResultFn onResult, int workers)
    : m_receiver(receiver),
      m_onResult(std::move(onResult)),
      m_workerCount(workers > 0 ? workers : std::clamp(ParallelThreadCount(), 1, kMaxWorkers)) {}

C_ThumbnailQueue::~C_ThumbnailQueue() {
    // The workers use the members through this, and a std::thread destroyed while joinable ends
    // the program, so they are joined first.
    Stop();
}

void C_ThumbnailQueue::Request(const std::string& path, const std::string& key) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        // Only waiting jobs are searched: with C, B, A queued, asking for A gives A, C, B. A key
        // whose thumbnail is being made right now is queued again.
        auto waiting =
            std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job& job) { return job.key == key; });
        if (waiting != m_jobs.end())
            m_jobs.erase(waiting);
        m_jobs.push_front(Job{path, key, m_shared->generation.load()});
        if (m_workers.empty())
            StartWorkers();
    }
    // One job needs one worker. Notifying after the lock is released spares the woken thread a
    // wait for the mutex.
    m_wake.notify_one();
}

void C_ThumbnailQueue::Clear() {
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
    // Jobs already taken by a worker keep their old stamp: one made in generation 0 no longer
    // matches once this is 1.
    m_shared->generation.fetch_add(1);
}

unsigned C_ThumbnailQueue::GetGeneration() const {
    return m_shared->generation.load();
}

void C_ThumbnailQueue::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
        m_shared->stopped.store(true);
        // Swapping the threads out lets the joins run without the mutex, which a worker needs to
        // see m_stop, and leaves a second Stop nothing to join. A worker busy with a file finishes
        // it first, so Stop can wait that long.
        workers.swap(m_workers);
    }
    m_wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

// Called under m_mutex.
void C_ThumbnailQueue::StartWorkers() {
    for (int i = 0; i < m_workerCount; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
}

void C_ThumbnailQueue::WorkerLoop() {
    SetCurrentThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // The condition covers spurious wake-ups and jobs queued before this thread began to
            // wait. The lock ends with the block, so other workers and Request go on while the
            // picture is made.
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        const QImage thumbnail = MakeThumbnail(job.path, kSize);
        Post(job, thumbnail);
    }
}

void C_ThumbnailQueue::Post(const Job& job, const QImage& thumbnail) {
    if (m_shared->generation.load() != job.generation || m_shared->stopped.load())
        return;  // stale already: not worth a trip to the receiver
    // The call may run after the queue is gone, so it captures copies and the shared block, never
    // this. Copying the QImage shares its pixels.
    QMetaObject::invokeMethod(
        m_receiver,
        [shared = m_shared, onResult = m_onResult, key = job.key, thumbnail, generation = job.generation] {
            // A Clear or Stop since the post makes the result stale.
            if (shared->generation.load() != generation || shared->stopped.load())
                return;
            onResult(key, thumbnail, generation);
        },
        Qt::QueuedConnection);
    m_posted.fetch_add(1);
}

QImage C_ThumbnailQueue::MakeThumbnail(const std::string& path, int size) {
    if (size < 1 || path.empty())
        return {};
    C_Image image;
    // An exception leaving a thread's function would end the program, so whatever is thrown here
    // becomes a null thumbnail.
    try {
        CFile file;
        int result = FMT_OK;
        int width = 0;
        int height = 0;
        std::unique_ptr<C_ImageFormat> format =
            C_FormatRegistry::Instance().OpenFile(path, file, result, width, height);
        if (!format)
            return {};
        // The probe has moved on: the read starts at the top.
        file.Seek(0, CFile::begin);
        int outWidth = 0;
        int outHeight = 0;
        result = format->ReadScaled(file, image, size, size, outWidth, outHeight);
        format->CloseFile(file);
        if (result != FMT_OK && result != FMT_MORE_FRAMES)
            return {};
    } catch (...) {
        return {};
    }
    QImage content = thumbnail_queue::ToQImage(image);
    if (content.isNull())
        return {};
    // 192 x 128 shrinks to 96 x 64 for a size of 96, while 40 x 30 stays as it is.
    if (content.width() > size || content.height() > size)
        content = content.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Both images now have 4 bytes per pixel, which the row copy below relies on.
    content = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage thumbnail(size, size, QImage::Format_ARGB32_Premultiplied);
    if (content.isNull() || thumbnail.isNull())
        return {};
    // A new QImage has undefined pixels, and the copy covers only the content's rectangle.
    thumbnail.fill(Qt::transparent);
    // In a size of 96, 96 x 64 goes to left 0, top 16, and 40 x 30 to left 28, top 33. An odd
    // remainder leaves the extra pixel at the right or bottom.
    const int left = (size - content.width()) / 2;
    const int top = (size - content.height()) / 2;
    for (int y = 0; y < content.height(); ++y)
        std::memcpy(thumbnail.scanLine(top + y) + left * 4, content.constScanLine(y),
                    static_cast<std::size_t>(content.width()) * 4);
    return thumbnail;
}
