#pragma once
// Purgix's entry: the relaunch from the temporary folder, the wizard and its
// message loop. Built with the wizard (PurgixApp); until then main() only
// reads the setup package.

struct ResourceModule;

// 0 after a relaunch (or a failed one) and after a normal run; -1 when the
// program could not start (its skin or package missing or unreadable, or no
// window), after the fatal-error box.
int WinMain(const ResourceModule* module);
