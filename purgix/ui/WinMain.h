#pragma once
// Purgix's entry: the relaunch from the temporary folder, the wizard and its
// message loop. User-interface thread only; a QApplication must exist.

#include <filesystem>
#include <functional>
#include <string>

struct ResourceModule;

// 0 after a relaunch (or a failed one) and after a normal run; -1 when the
// program could not start (its skin or package missing or unreadable, or no
// window), after the fatal-error box.
int WinMain(const ResourceModule* module);

// WinMain without the relaunch: the wizard of the module, its message loop,
// and the fatal-error box when it cannot start. 0 or -1 as WinMain.
int RunWizard(const ResourceModule* module);

// The program's private temporary folder: $TMPDIR (else /tmp) +
// "/purgix-<uid>".
std::filesystem::path PurgixTempFolder();

// Starts the program file with the working folder; false when it cannot.
using ProgramStarter =
    std::function<bool(const std::filesystem::path& program, const std::filesystem::path& folder)>;

// True when the program already runs from the temporary folder and goes on.
// Otherwise the own file is copied into the folder (made 0700 when missing;
// it must then be a real folder of this user that no one else may enter, or
// the copy fails) and started there; false, the caller ends. A failed copy or
// start shows "Uninstall Error!" and answers false too. The copy replaces an
// older one whole (even a read-only one) and is never deleted by the program.
bool RelaunchFromTemp(const std::filesystem::path& ownFile, const std::filesystem::path& tempFolder,
                      const ProgramStarter& start);
// The same for the running program (/proc/self/exe) and PurgixTempFolder(),
// started detached.
bool RelaunchFromTemp();
