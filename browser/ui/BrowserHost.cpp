/*
 * Keeps the one host pointer; setting it returns the old one, so a caller can restore it.
 */
#include "browser/ui/BrowserHost.h"

namespace browser_host {
C_BrowserHost* g_host = nullptr;
}

C_BrowserHost* SetBrowserHost(C_BrowserHost* host) {
    C_BrowserHost* previous = browser_host::g_host;
    browser_host::g_host = host;
    return previous;
}

C_BrowserHost* GetBrowserHost() {
    return browser_host::g_host;
}
