#include "platform/ParallelRows.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

thread_local bool t_inBand = false;

int ThreadsFromEnvironment() {
    if (const char* text = std::getenv("QV_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0')
            return static_cast<int>(std::clamp(n, 1L, 1024L));
    }
    // The cores this process may run on: more threads than those (a taskset,
    // a container's share) only take turns and lose the gain.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return std::min(CPU_COUNT(&allowed), 1024);
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(std::min(hardware, 1024u));
}

// One call's bands. Threads take bands by number until none are left; the
// caller waits until every taken band has finished.
struct Job {
    const std::function<void(int, int)>* body = nullptr;
    int count = 0;
    int band = 1;
    int bands = 0;
    std::atomic<int> next{0};
    std::atomic<int> left{0};
    std::mutex doneMutex;
    std::condition_variable done;

    // Runs bands until none are left to take; true when it ran the last one.
    void RunBands() {
        const bool wasInBand = t_inBand;
        t_inBand = true;
        for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1)) {
            const int begin = b * band;
            (*body)(begin, std::min(count, begin + band));
            if (left.fetch_sub(1) == 1) {
                std::lock_guard<std::mutex> lock(doneMutex);
                done.notify_all();
            }
        }
        t_inBand = wasInBand;
    }
};

class Pool {
public:
    explicit Pool(int workers) {
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void Post(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(job);
        }
        m_wake.notify_all();
    }

private:
    void Work() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop)
                    return;
                job = m_jobs.front();
                // A job whose bands are all taken leaves the queue; the others
                // stay so more workers can join them.
                if (job->next.load() >= job->bands)
                    m_jobs.pop_front();
            }
            job->RunBands();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_jobs.empty() && m_jobs.front() == job)
                m_jobs.pop_front();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

Pool& ThePool() {
    static Pool pool(ParallelThreadCount() - 1);
    return pool;
}

}  // namespace

int ParallelThreadCount() {
    static const int threads = ThreadsFromEnvironment();
    return threads;
}

void ParallelRows(int count, int minBand, const std::function<void(int begin, int end)>& body) {
    if (count <= 0)
        return;
    minBand = std::max(minBand, 1);
    const int threads = ParallelThreadCount();
    const int most = (count + minBand - 1) / minBand;
    if (threads <= 1 || most <= 1 || t_inBand) {
        const bool wasInBand = t_inBand;
        t_inBand = true;
        body(0, count);
        t_inBand = wasInBand;
        return;
    }
    // A few bands per thread evens out bands of unequal cost.
    const int bands = std::min(most, threads * 4);
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    job->band = (count + bands - 1) / bands;
    job->bands = (count + job->band - 1) / job->band;
    job->left = job->bands;
    ThePool().Post(job);
    job->RunBands();
    std::unique_lock<std::mutex> lock(job->doneMutex);
    job->done.wait(lock, [&] { return job->left.load() == 0; });
}
