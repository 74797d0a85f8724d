/*
 * Holds one unowned services pointer for the whole program; installing another hands back the
 * previous one.
 */
#include "common/ui/StyleServices.h"

namespace {
C_StyleServices* g_services = nullptr;
}

C_StyleServices* SetStyleServices(C_StyleServices* services) {
    C_StyleServices* previous = g_services;
    g_services = services;
    return previous;
}

C_StyleServices* GetStyleServices() {
    return g_services;
}
