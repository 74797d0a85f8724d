/*
 * Gives a window timers keyed by id, held in a WindowTimers object that is a named direct child of
 * the window. SetTimer creates that object on first use, and KillTimer only looks it up.
 */
#include "platform/ui/Timers.h"

#include <QTimer>
#include <map>

namespace {

constexpr const char* kTimersName = "qv_window_timers";

// The timers of one window, kept as a child object of it.
class WindowTimers : public QObject {
public:
    explicit WindowTimers(QWidget* window) : QObject(window), m_window(window) { setObjectName(kTimersName); }

    void Start(std::uintptr_t id, UINT elapseMs) {
        // A new id yields a null entry, and the reference lets the new timer land in the map. A
        // known id keeps its timer and connection, so no second WM_TIMER per period arises.
        QTimer*& timer = m_timers[id];
        if (!timer) {
            timer = new QTimer(this);
            QObject::connect(timer, &QTimer::timeout, this,
                             [this, id] { SendMessage(m_window, WM_TIMER, static_cast<WPARAM>(id), 0); });
        }
        timer->start(static_cast<int>(elapseMs));
    }

    bool Stop(std::uintptr_t id) {
        auto found = m_timers.find(id);
        if (found == m_timers.end())
            return false;
        found->second->stop();
        // Deletion is deferred because a WM_TIMER handler may kill its own timer while that
        // timer's signal is still running.
        found->second->deleteLater();
        m_timers.erase(found);
        return true;
    }

private:
    QWidget* m_window;
    std::map<std::uintptr_t, QTimer*> m_timers;  // owned as children
};

WindowTimers* FindTimers(QWidget* window) {
    return window->findChild<WindowTimers*>(kTimersName, Qt::FindDirectChildrenOnly);
}

}  // namespace

std::uintptr_t SetTimer(QWidget* window, std::uintptr_t id, UINT elapseMs) {
    if (!window)
        return 0;
    WindowTimers* timers = FindTimers(window);
    if (!timers)
        timers = new WindowTimers(window);  // owned by the window
    timers->Start(id, elapseMs);
    return id;
}

bool KillTimer(QWidget* window, std::uintptr_t id) {
    if (!window)
        return false;
    WindowTimers* timers = FindTimers(window);
    return timers && timers->Stop(id);
}
