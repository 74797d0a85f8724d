// The clock alone, apart from the screen queries, so that code which only
// needs time does not load the GUI library.

#include <chrono>

#include "platform/System.h"

DWORD GetTickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
