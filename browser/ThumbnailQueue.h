#pragma once
// C_ThumbnailQueue: makes the file list's 96 x 96 thumbnails on a few worker
// threads (min(4, ParallelThreadCount()), below normal priority). Requests are
// served newest first: the rows the user looks at now come before those he
// scrolled past. Clear (a reload) empties the queue and starts a new
// generation, so results of older requests still being made are dropped.
//
// Threads: Request, Clear, Stop and destruction belong to the user-interface
// thread. The workers read files through the format registry and make QImages
// only (no pixmaps); a result reaches the receiver's thread by a queued call
// and is delivered only when, on arrival, its generation is still current and
// the queue has not stopped (a Clear between the post and the arrival drops
// it). The workers never wait on the user-interface thread.

#include <QImage>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QObject;

class C_ThumbnailQueue {
public:
    // Runs on the receiver's thread: the key given to Request and the
    // thumbnail (null when the file could not be read).
    using ResultFn =
        std::function<void(const std::string& key, const QImage& thumbnail, unsigned generation)>;
    static constexpr int kSize = 96;
    static constexpr int kMaxWorkers = 4;

    // receiver: the QObject whose thread gets the results (not owned); it
    // outlives the queue, or Stop runs before it goes. workers: how many
    // threads serve the queue; 0 takes min(kMaxWorkers, ParallelThreadCount()).
    C_ThumbnailQueue(QObject* receiver, ResultFn onResult, int workers = 0);
    // Stops the workers.
    ~C_ThumbnailQueue();
    C_ThumbnailQueue(const C_ThumbnailQueue&) = delete;
    C_ThumbnailQueue& operator=(const C_ThumbnailQueue&) = delete;

    // Queues the file at the front; a key already waiting moves to the front.
    // Workers start on the first request.
    void Request(const std::string& path, const std::string& key);
    // Empties the queue and bumps the generation.
    void Clear();
    unsigned GetGeneration() const;
    // Ends and joins the workers; pending requests are dropped. Idempotent.
    void Stop();
    int GetWorkerCount() const { return static_cast<int>(m_workers.size()); }
    // Results handed to the receiver's thread so far (delivered or not yet).
    int GetPostedCount() const { return m_posted.load(); }

    // The file read scaled into size x size (aspect kept, never enlarged),
    // centred on a size x size transparent image; null when it cannot be read.
    // Reentrant.
    static QImage MakeThumbnail(const std::string& path, int size = kSize);

private:
    struct Job {
        std::string path;
        std::string key;
        unsigned generation;
    };
    // What a posted result checks on arrival; shared with the queued calls,
    // which may outlive the queue. Written under m_mutex, read anywhere.
    struct Shared {
        std::atomic<unsigned> generation{0};
        std::atomic<bool> stopped{false};
    };
    void WorkerLoop();
    void StartWorkers();
    void Post(const Job& job, const QImage& thumbnail);

    QObject* m_receiver;
    ResultFn m_onResult;
    int m_workerCount;
    std::atomic<int> m_posted{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;  // front: newest
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
