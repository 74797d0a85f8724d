#pragma once
// The per-user folder of the program's run-time files (the DDE socket, the
// named mutexes): "quorvista" in $XDG_RUNTIME_DIR, or "quorvista-<uid>" in the
// temporary folder when that variable is unset or its folder unusable.

#include <filesystem>

// The folder, made with mode 0700 when missing. An existing one must be a real
// folder (not a link) owned by the user; its mode is then set to 0700. Empty
// when no such folder can be had.
std::filesystem::path GetRuntimeFolder();
