#pragma once
// Window timers: each timer is its id on one window; every period the window
// gets WM_TIMER with wParam the id, through its message handlers. Setting an
// id again restarts it with the new period. Timers end with their window.
// User-interface thread only.

#include <cstdint>

#include "platform/ui/Messages.h"

constexpr UINT WM_TIMER = 0x0113;

// The id, or 0 when the window is null.
std::uintptr_t SetTimer(QWidget* window, std::uintptr_t id, UINT elapseMs);
// False when the window has no such timer.
bool KillTimer(QWidget* window, std::uintptr_t id);
