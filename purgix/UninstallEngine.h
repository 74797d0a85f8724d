#pragma once
// The uninstall engine: the installer's recorded choices (InstallInfo) and the
// worker (SetupWorker) that removes the installation on a thread of its own
// while the wizard shows progress. The worker reports only by posted
// messages to the wizard's window.
//
// Threads: Start, Reap, WaitUntilEnded and the destructor run on the
// user-interface thread; Run (and what it calls) on the worker's thread. The
// worker writes its counters and the error step; the user-interface thread
// reads the error step only after the error message arrived.

#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Win32Types.h"

class SetupPackage;
struct ResourceModule;

// The wizard's private messages the worker posts (wParam always 0):
// progress: lParam the percent 0..100;
// state: lParam 0 when the thread starts, 1 when the removal succeeded;
// error: lParam the address of the worker's error step (an int that stays
// valid while the worker lives): 0 install settings, 1 install folder,
// 2 system-folder file.
constexpr UINT WM_PURGIX_PROGRESS = 0x0400 + 0x64;  // 1124
constexpr UINT WM_PURGIX_STATE = 0x0400 + 0x65;     // 1125
constexpr UINT WM_PURGIX_ERROR = 0x0400 + 0x66;     // 1126

// The window the worker's notifications go to. The wizard implements it over
// its window's message queue (a window that is gone drops them). Post is
// called from the worker's thread.
class NotifyWindow {
public:
    virtual ~NotifyWindow() = default;
    virtual bool Post(UINT message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Where and under which numbers the worker reports; filled by the wizard when
// it starts the worker. A null window or a zero message number posts nothing.
struct WorkerNotify {
    NotifyWindow* window = nullptr;  // observed
    UINT progressMessage = 0;
    UINT stateMessage = 0;
    UINT errorMessage = 0;
};

// The installer's recorded choices, read from HKEY_LOCAL_MACHINE
// "SOFTWARE\<company s1>\<product key s4>\Install".
class InstallInfo {
public:
    // Reads the values over the members (their current values are the
    // defaults). False without a package, when the key is missing, or when
    // the recorded folders are unsafe to remove from: "ParentFolder" not
    // absolute, "/" or holding a ".." component, "ParentMenuEntry" absolute or
    // holding a ".." component. With "TopMenuEntry" not 0 the parent menu
    // entry is emptied.
    bool Read();

    int currentUser = 1;                     // "CurrentUser": 1 per-user, 0 all users
    int startMenuEntry = 1;                  // "StartMenuEntry": a menu folder was made
    int topMenuEntry = 1;                    // "TopMenuEntry": that folder sits directly in Programs
    int desktopIcon = 1;                     // "DesktopIcon": desktop shortcuts were made
    std::string parentFolder;                // "ParentFolder"
    std::string parentMenuEntry;             // "ParentMenuEntry": the menu group holding the product's folder
    const ResourceModule* module = nullptr;  // observed; set by the wizard
    const SetupPackage* package = nullptr;   // observed; set by the wizard
};

// The worker. One thread at a time; the object lives as long as the program.
class SetupWorker {
public:
    SetupWorker() = default;
    // Sets the stop flag and waits until the thread has ended: a removal
    // under way finishes, without further progress messages.
    virtual ~SetupWorker();
    SetupWorker(const SetupWorker&) = delete;
    SetupWorker& operator=(const SetupWorker&) = delete;

    // The thread body (any thread may run it directly, as tests do). Posts
    // state 0, removes, tells the desktop that associations changed, and
    // posts state 1 on success. Always 0.
    virtual int Run();
    // Sets the stop flag: progress messages stop; the removal goes on.
    virtual void RequestStop();

    // Starts the thread at the mapped priority unless one is held; true when
    // a thread is held afterwards.
    bool Start();
    // Releases the thread once it has ended.
    void Reap();
    // Reaps until no thread is held.
    void WaitUntilEnded();
    bool IsThreadHeld() const { return m_thread != nullptr; }

    // The removal itself; false after posting the error message.
    bool RunRemoval();

    void SetNotify(const WorkerNotify* notify) { m_notify = notify; }
    void SetInstallInfo(InstallInfo* info) { m_info = info; }
    // 1 normal (default), 2 above normal, 3 highest, anything else below normal.
    void SetPriority(int code) { m_priority = code; }
    int GetPriority() const { return m_priority; }
    // The step the last failure stopped at; its address is the error message's lParam.
    const int* GetErrorStep() const { return &m_errorStep; }

private:
    void Post(UINT WorkerNotify::*message, std::intptr_t lParam) const;
    void Fail(int step);
    void RemoveMenuFolder(const InstallInfo& info, const SetupPackage& package) const;
    void RemoveDesktopShortcuts(const InstallInfo& info, const SetupPackage& package) const;

    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_stop{0};
    int m_priority = 1;
    const WorkerNotify* m_notify = nullptr;  // observed
    int m_errorStep = 0;
    InstallInfo* m_info = nullptr;  // observed
    // While running: the progress total and the entries done.
    unsigned m_total = 0;
    unsigned m_done = 0;
};

// The Win32 priority a worker's priority code starts its thread at.
int WorkerThreadPriority(int code);
