/*
 * Holds one unowned pointer; whoever sets it must clear it in time.
 */
#include "paint/ui/LibraryServices.h"

namespace {

C_LibraryServices* g_services = nullptr;

}  // namespace

C_LibraryServices* GetLibraryServices() {
    return g_services;
}

void SetLibraryServices(C_LibraryServices* services) {
    g_services = services;
}
