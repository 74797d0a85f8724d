#include "browser/ui/CatalogServices.h"

namespace catalog_services {
C_CatalogDialogs* g_dialogs = nullptr;  // observed; the catalog window's library or a test owns it
}  // namespace catalog_services

void SetCatalogDialogs(C_CatalogDialogs* dialogs) {
    catalog_services::g_dialogs = dialogs;
}

C_CatalogDialogs* GetCatalogDialogs() {
    return catalog_services::g_dialogs;
}
