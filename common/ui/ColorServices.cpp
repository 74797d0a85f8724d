/*
 * Holds the installed colour services in one process-wide pointer, initially null.
 */
#include "common/ui/ColorServices.h"

namespace {

C_ColorServices* g_services = nullptr;

}  // namespace

void SetColorServices(C_ColorServices* services) {
    g_services = services;
}

C_ColorServices* GetColorServices() {
    return g_services;
}
