/*
 * Keeps one atomic flag that reads true until first set.
 */
#include "common/AppMode.h"

#include <atomic>

namespace {
std::atomic<bool> g_normalMode{true};
}

void SetNormalModeFlag(bool normal) {
    g_normalMode = normal;
}

bool IsNormalMode() {
    return g_normalMode;
}
