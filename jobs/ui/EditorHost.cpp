/*
 * Resolves each host request to the installed object, or a static default.
 */
#include "jobs/ui/EditorHost.h"

namespace {
C_EditorHost g_defaultHost;
C_EditorHost* g_host = nullptr;
}  // namespace

C_EditorHost& GetEditorHost() {
    return g_host ? *g_host : g_defaultHost;
}

void SetEditorHost(C_EditorHost* host) {
    g_host = host;
}
