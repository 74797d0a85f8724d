/*
 * Holds the installed control services in one process-wide pointer; the setter returns the
 * previous one for restoring.
 */
#include "common/ui/ControlServices.h"

namespace {
C_ControlServices* g_services = nullptr;
}

C_ControlServices* SetControlServices(C_ControlServices* services) {
    C_ControlServices* previous = g_services;
    g_services = services;
    return previous;
}

C_ControlServices* GetControlServices() {
    return g_services;
}
