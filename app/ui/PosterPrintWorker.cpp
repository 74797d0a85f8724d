#include "app/ui/PosterPrintWorker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "platform/gdi/DC.h"

namespace poster_worker {

// The calling thread's scheduling niceness for a priority value. Raising it
// needs privileges the program rarely has; a refusal leaves it as it was.
void ApplyPriority(int priority) {
    int nice = 5;  // below normal
    if (priority == 1)
        return;
    if (priority == 2)
        nice = -5;
    else if (priority == 3)
        nice = -10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}

}  // namespace poster_worker

C_PosterPrintWorker::~C_PosterPrintWorker() {
    StopAndWait();
}

BOOL C_PosterPrintWorker::Start() {
    if (!m_thread.joinable()) {
        m_bStop = false;
        m_bThreadEnded = false;
        m_bBanded = 0;
        try {
            m_thread = std::thread(&C_PosterPrintWorker::ThreadStart, this);
            m_threadId = m_thread.get_id();
        } catch (const std::exception&) {
            return FALSE;
        }
    }
    return IsRunning();
}

BOOL C_PosterPrintWorker::IsRunning() {
    if (m_thread.joinable() && m_bThreadEnded.load()) {
        m_thread.join();
        m_threadId = {};
    }
    return m_thread.joinable() ? TRUE : FALSE;
}

void C_PosterPrintWorker::StopAndWait() {
    m_bStop = true;
    if (m_thread.joinable()) {
        m_thread.join();
        m_threadId = {};
    }
}

void C_PosterPrintWorker::ThreadStart(C_PosterPrintWorker* worker) {
    poster_worker::ApplyPriority(worker->m_nPriority);
    worker->RunJob();
    worker->m_bThreadEnded = true;
}

void C_PosterPrintWorker::Post(UINT message, LPARAM lParam) {
    if (m_notifyWindow != nullptr && message != 0)
        PostMessage(m_notifyWindow, message, 0, lParam);
}

void C_PosterPrintWorker::RunJob() {
    Post(m_nJobMessage, 0);
    try {
        DOCINFO info;
        info.lpszDocName = m_strDocName;
        if (m_pDC != nullptr && m_pDC->StartDoc(info) > 0) {
            if (m_pDC->StartPage() > 0) {
                if (!m_draw || !m_draw(m_pDC, m_destination, m_source)) {
                    m_bBanded = 1;
                    PrintInBands();
                }
                m_pDC->EndPage();
                m_pDC->EndDoc();
            } else {
                // An open job would refuse every later page's StartDoc.
                m_pDC->AbortDoc();
            }
        }
    } catch (...) {
        // The end is reported whatever happened to the page; the job is
        // dropped so that the next page can start one.
        try {
            if (m_pDC != nullptr)
                m_pDC->AbortDoc();
        } catch (...) {
        }
    }
    Post(m_nJobMessage, 1);
}

bool C_PosterPrintWorker::PrintInBands() {
    if (!m_draw)
        return false;
    const PosterRect& s = m_source;
    const PosterRect& d = m_destination;
    if (s.width <= 0 || s.height <= 0)
        return false;
    const int right = s.x + s.width;
    const int bottom = s.y + s.height;
    const int across = std::max(1, (s.width + kBandStep - 1) / kBandStep);
    const int down = std::max(1, (s.height + kBandStep - 1) / kBandStep);
    const int total = across * down;
    int done = 0;
    for (int x = s.x; x < right; x += kBandStep) {
        for (int y = s.y; y < bottom; y += kBandStep) {
            PosterRect band{x, y, std::min(kBandSize, right - x), std::min(kBandSize, bottom - y)};
            // The band's edges mapped from the source onto the destination.
            const auto mapX = [&](int sx) {
                return d.x + static_cast<int>(static_cast<double>(sx - s.x) * d.width / s.width);
            };
            const auto mapY = [&](int sy) {
                return d.y + static_cast<int>(static_cast<double>(sy - s.y) * d.height / s.height);
            };
            const int left = mapX(band.x);
            const int top = mapY(band.y);
            PosterRect target{left, top, mapX(band.x + band.width) - left, mapY(band.y + band.height) - top};
            m_draw(m_pDC, target, band);  // a band that fails is not retried
            ++done;
            Post(m_nProgressMessage, std::min(done * 100 / total, 100));
        }
    }
    return true;
}
