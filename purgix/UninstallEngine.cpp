/*
 * Removes an installed product on a worker thread and reports to a window by posted messages.
 * Start launches Run, which posts state 0, lets RunRemoval do the work and posts state 1 if it
 * succeeded; a failure posts its step instead. RunRemoval begins by reading the stored install
 * settings and deletes those settings near its end, so a run that fails earlier leaves them for
 * another attempt. The worker, its InstallInfo and its notify record must live until the thread
 * has ended.
 */
#include "purgix/UninstallEngine.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/DesktopAssociations.h"
#include "platform/Registry.h"
#include "platform/Threads.h"
#include "purgix/PackageFlags.h"
#include "purgix/PathFunctions.h"
#include "purgix/ProfileStore.h"
#include "purgix/SetupPackage.h"
#include "purgix/SpecialFolders.h"
#include "purgix/UninstallOperations.h"

namespace {

constexpr const char* kInstallSection = "Install";
// Paces the progress bar: each entry takes at least this long.
constexpr auto kEntryPause = std::chrono::milliseconds(100);

std::string SettingsKey(const SetupPackage& package) {
    return std::string("SOFTWARE\\") + package.GetCompany().c_str() + "\\" + package.GetProductKey().c_str();
}

bool HasDotDot(const std::string& path) {
    // Compares whole path parts, so "/opt/a..b" passes and "/opt/../etc" does not.
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        if (part == "..")
            return true;
    }
    return false;
}

// A folder the removal may work below: absolute, not the root, no "..".
bool IsSafeParentFolder(const std::string& path) {
    // Normalising catches other spellings of the root, such as "/.".
    return !path.empty() && path.front() == '/' && std::filesystem::path(path).lexically_normal() != "/" &&
           !HasDotDot(path);
}

}  // namespace

int WorkerThreadPriority(int code) {
    switch (code) {
        case 1:
            return THREAD_PRIORITY_NORMAL;
        case 2:
            return THREAD_PRIORITY_ABOVE_NORMAL;
        case 3:
            return THREAD_PRIORITY_HIGHEST;
        // Any other code, 0 included, runs below normal.
        default:
            return THREAD_PRIORITY_BELOW_NORMAL;
    }
}

bool InstallInfo::Read() {
    if (package == nullptr)
        return false;
    // Tested first because the reads below take the present member values as fallbacks, so a
    // missing key would not show in them.
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, SettingsKey(*package)))
        return false;
    const ProfileStore store(package->GetCompany().c_str(), package->GetProductKey().c_str(), 0);
    currentUser = store.GetInt(kInstallSection, "CurrentUser", currentUser);
    startMenuEntry = store.GetInt(kInstallSection, "StartMenuEntry", startMenuEntry);
    topMenuEntry = store.GetInt(kInstallSection, "TopMenuEntry", topMenuEntry);
    desktopIcon = store.GetInt(kInstallSection, "DesktopIcon", desktopIcon);
    parentFolder = store.GetString(kInstallSection, "ParentFolder", parentFolder);
    parentMenuEntry = store.GetString(kInstallSection, "ParentMenuEntry", parentMenuEntry);
    // The product then sits directly in the programs folder. The unused group name is cleared so
    // that it can neither fail the check below nor be used later.
    if (topMenuEntry != 0)
        parentMenuEntry.clear();
    // Everything removed lies below these: refuse what would reach elsewhere.
    if (!IsSafeParentFolder(parentFolder))
        return false;
    // An empty group is allowed; otherwise it must be relative, so "Games/Tools" passes while
    // "/usr" and "../x" are refused.
    return parentMenuEntry.empty() || (parentMenuEntry.front() != '/' && !HasDotDot(parentMenuEntry));
}

SetupWorker::~SetupWorker() {
    // The thread uses this object, so destruction waits for it. The flag does not break off the
    // removal loop; it only silences its progress messages, so the wait can last for the rest of
    // the removal.
    m_stop = 1;
    WaitUntilEnded();
}

bool SetupWorker::Start() {
    // One thread at a time: a call while one is held starts no second.
    if (!m_thread) {
        m_stop = 0;
        const int priority = WorkerThreadPriority(m_priority);
        // The priority is set inside the new thread because the call acts on the thread that makes
        // it.
        m_thread.reset(QThread::create([this, priority] {
            SetCurrentThreadPriority(priority);
            Run();
        }));
        m_thread->start();
    }
    // A thread that has already finished is dropped here, so the result is true only while one is
    // still held.
    Reap();
    return m_thread != nullptr;
}

void SetupWorker::Reap() {
    if (m_thread && m_thread->isFinished()) {
        // Waits before the reset, since a QThread must not be destroyed while it is still running.
        m_thread->wait();
        m_thread.reset();
    }
}

void SetupWorker::WaitUntilEnded() {
    while (m_thread) {
        m_thread->wait();
        Reap();
    }
}

void SetupWorker::RequestStop() {
    m_stop = 1;
}

// The caller names the message by its field in WorkerNotify. With no notify record, no window or a
// zero message number nothing is sent, so the worker also runs without a listener.
void SetupWorker::Post(UINT WorkerNotify::*message, std::intptr_t lParam) const {
    if (m_notify != nullptr && m_notify->*message != 0 && m_notify->window != nullptr)
        m_notify->window->Post(m_notify->*message, 0, lParam);
}

void SetupWorker::Fail(int step) {
    // The message carries the address of this member, not the number, so it is set before posting
    // and the receiver must read it while the worker exists.
    m_errorStep = step;
    Post(&WorkerNotify::errorMessage, reinterpret_cast<std::intptr_t>(&m_errorStep));
}

int SetupWorker::Run() {
    Post(&WorkerNotify::stateMessage, 0);
    // With no info, no package or no entries there is nothing to remove, and that counts as
    // success.
    bool result = true;
    if (m_info != nullptr && m_info->package != nullptr && m_info->package->GetEntryCount() != 0)
        result = RunRemoval();
    // The desktop's association cache: best effort, also after a failure.
    RefreshDesktopDatabase();
    if (result)
        Post(&WorkerNotify::stateMessage, 1);
    return 0;
}

bool SetupWorker::RunRemoval() {
    InstallInfo& info = *m_info;
    if (!info.Read()) {
        Fail(0);
        return false;
    }
    const SetupPackage& package = *info.package;

    // JoinPath puts its first argument below the second and leaves the result in the first.
    // Failure steps are 0 for the settings, 1 for this folder and 2 for a system file.
    RefString folder = package.GetInstallFolder();
    if (JoinPath(folder, info.parentFolder.c_str())) {
        // Only a real folder: a link or a file of that name is passed over.
        struct stat status {};
        // A folder that is already gone is no failure, so a repeated run gets past this point.
        if (::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
            !DeleteFolderTree(folder.c_str(), 0, true)) {
            Fail(1);
            return false;
        }
    } else {
        Fail(1);  // a path no buffer holds
        return false;
    }

    const int count = package.GetEntryCount();
    // Run has made sure that there are entries, so the division by m_total below cannot be by
    // zero.
    m_total = static_cast<unsigned>(count);
    m_done = 0;
    for (int i = 0; i < count; ++i) {
        const PackageEntry& entry = *package.GetEntry(i);
        const std::uint32_t flags = entry.GetFlags();
        // The keep flag wins over the system file flag. A failed delete ends the run here, with
        // the settings keys still in place.
        if ((flags & kEntrySystemFile) && !(flags & kEntryKeepSystemFile) &&
            !DeleteSystemFolderFile(entry.GetName().c_str())) {
            Fail(2);
            return false;
        }
        if (flags & kEntryFileTypes) {
            DeleteRegTree(HKEY_CLASSES_ROOT, std::string("Applications\\") + entry.GetName().c_str());
            RemoveDesktopEntry();  // the application key's desktop twin
            for (int t = 0; t < entry.GetFileTypeCount(); ++t) {
                const FileTypeRecord& type = *entry.GetFileType(t);
                const std::string progId = type.GetProgId().c_str();
                DeleteRegTree(HKEY_CLASSES_ROOT, progId);
                // Extensions the type owns and those it merely also opens are both unregistered
                // under the same ProgID.
                for (const SortedStringList* list :
                     {&type.GetOwnExtensions(), &type.GetAlsoOpensExtensions()}) {
                    for (int e = 0; e < list->GetCount(); ++e)
                        UnregisterExtension(progId, list->Get(e)->c_str());
                }
            }
        }
        if (flags & kEntryComServer)
            DeleteClsidKey(entry.GetClassId().c_str());
        ++m_done;
        // The value reaches 100 halfway through the entries and stays there: of 10 entries the
        // third posts 60 and the fifth 100.
        if (m_stop == 0)
            Post(&WorkerNotify::progressMessage, std::min(m_done * 200u / m_total, 100u));
        std::this_thread::sleep_for(kEntryPause);
    }

    // Nothing from here on can fail the run; a menu folder or shortcut that stays behind does not
    // change the result.
    if (info.startMenuEntry != 0)
        RemoveMenuFolder(info, package);
    if (info.desktopIcon != 0)
        RemoveDesktopShortcuts(info, package);
    DeleteSettingsKey(HKEY_CURRENT_USER, package.GetCompany().c_str(), package.GetProductKey().c_str());
    // This is the key InstallInfo::Read looks for, so once it is gone another run stops at step 0.
    DeleteSettingsKey(HKEY_LOCAL_MACHINE, package.GetCompany().c_str(), package.GetProductKey().c_str());
    RemoveAddRemoveEntry(package.GetTitle().c_str());
    return true;
}

void SetupWorker::RemoveMenuFolder(const InstallInfo& info, const SetupPackage& package) const {
    RefString programs;
    bool found =
        GetSpecialFolderPath(info.currentUser != 0 ? CSIDL_PROGRAMS : CSIDL_COMMON_PROGRAMS, programs);
    // An all-users install falls back to the user's own programs folder when no shared one is
    // found.
    if (!found)
        found = GetSpecialFolderPath(CSIDL_PROGRAMS, programs);
    if (!found)
        return;  // no folder to remove from (not the root)
    // Builds programs, group, title from the inside out: with group "Games" and title "Foo" only
    // Games/Foo is deleted and Games itself stays.
    if (info.topMenuEntry == 0) {
        RefString group = info.parentMenuEntry.c_str();
        if (!JoinPath(group, programs))
            return;
        programs = group;
    }
    RefString menu = package.GetTitle();
    if (JoinPath(menu, programs))
        DeleteFolderTree(menu.c_str(), 0, true);
}

void SetupWorker::RemoveDesktopShortcuts(const InstallInfo& info, const SetupPackage& package) const {
    // Both desktops are searched whichever the install chose; the setting decides only the order.
    // GetSpecialFolderPath has no path for the common desktop, so that one is skipped.
    const int mine = info.currentUser != 0 ? CSIDL_DESKTOPDIRECTORY : CSIDL_COMMON_DESKTOPDIRECTORY;
    const int other = info.currentUser != 0 ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOPDIRECTORY;
    RefString desktops[2];
    // Desktop B first, then A; a desktop that cannot be found is skipped.
    const bool found[2] = {GetSpecialFolderPath(other, desktops[0]), GetSpecialFolderPath(mine, desktops[1])};
    for (int i = 0; i < package.GetEntryCount(); ++i) {
        const PackageEntry& entry = *package.GetEntry(i);
        if (!(entry.GetFlags() & kEntryDesktopShortcut))
            continue;
        // An entry without a shortcut name of its own uses its file name, and the extension is set
        // after that choice so that it applies to both.
        RefString link = entry.GetShortcutName().IsEmpty() ? entry.GetName() : entry.GetShortcutName();
        SetExtension(link, ".lnk");
        for (int d = 0; d < 2; ++d) {
            if (found[d])
                DeleteDesktopShortcut(desktops[d].c_str(), link.c_str());
        }
    }
}
