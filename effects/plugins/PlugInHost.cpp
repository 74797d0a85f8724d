/*
 * Keeps the process-wide host pointer, null until set, and never deletes it.
 */
#include "effects/plugins/PlugInHost.h"

namespace plugin_host {

C_PlugInHost* g_host = nullptr;

}  // namespace plugin_host

void SetPlugInHost(C_PlugInHost* host) {
    plugin_host::g_host = host;
}

C_PlugInHost* GetPlugInHost() {
    return plugin_host::g_host;
}
