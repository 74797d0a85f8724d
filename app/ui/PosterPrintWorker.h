#pragma once
// One poster page as one print job, run on a thread of its own: the source
// rectangle of the picture drawn into the destination rectangle of a printer
// context's page, in 512-pixel bands when the whole draw fails. The job tells
// its window how far it is only by posted messages (UM_POSTER_JOB with 0 as
// it starts and 1 as it ends, UM_POSTER_PROGRESS with the percentage of the
// bands), so the user-interface thread may wait for its end. While the thread
// runs, the context and whatever the draw function reads belong to it.
// Start, IsRunning, RequestStop and StopAndWait: user-interface thread only.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "app/ui/PosterLayout.h"
#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

class CDC;
class QWidget;

class C_PosterPrintWorker {
public:
    // Draws the source rectangle into the destination rectangle of the
    // context; false when nothing was drawn.
    using DrawFunction =
        std::function<bool(CDC* dc, const PosterRect& destination, const PosterRect& source)>;

    C_PosterPrintWorker() = default;
    // Waits for a running job.
    ~C_PosterPrintWorker();
    C_PosterPrintWorker(const C_PosterPrintWorker&) = delete;
    C_PosterPrintWorker& operator=(const C_PosterPrintWorker&) = delete;

    // The job; set before Start. The context is shared with the caller.
    CDC* m_pDC = nullptr;
    std::string m_strDocName;
    PosterRect m_destination;     // on paper, printer pixels
    PosterRect m_source;          // in the picture
    QWidget* m_pOwner = nullptr;  // the progress dialog
    DrawFunction m_draw;
    int m_nPriority = 1;  // 1 normal, 2 above normal, 3 highest, others below normal
    // Where the job reports: the window and its three message numbers.
    QWidget* m_notifyWindow = nullptr;
    UINT m_nProgressMessage = 0;
    UINT m_nJobMessage = 0;
    UINT m_nQueryMessage = 0;  // not posted by the job

    // Set when the whole draw failed and the page went out in bands.
    int IsBanded() const { return m_bBanded.load(); }

    // Starts the job's thread when none exists; true while a thread exists.
    BOOL Start();
    // Whether the thread exists; an ended thread is joined and forgotten.
    BOOL IsRunning();
    // The job ignores the flag: a page that has started prints to its end.
    void RequestStop() { m_bStop = true; }
    bool IsStopRequested() const { return m_bStop.load(); }
    // Sets the stop flag and waits until the thread has ended.
    void StopAndWait();

    // Band steps and sizes (bands overlap by 32 pixels).
    static constexpr int kBandStep = 512;
    static constexpr int kBandSize = 544;

private:
    static void ThreadStart(C_PosterPrintWorker* worker);
    void RunJob();
    bool PrintInBands();
    void Post(UINT message, LPARAM lParam);

    std::thread m_thread;  // joinable while the thread exists
    std::thread::id m_threadId;
    std::atomic<bool> m_bThreadEnded{false};  // the routine has returned
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_bBanded{0};
};
