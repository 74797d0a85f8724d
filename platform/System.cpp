#include "platform/System.h"

#include <chrono>

DWORD GetTickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;  // the desktop's default drag rectangle half-width
        default:
            return 0;
    }
}
