/*
 * Keeps the installed host and dialogs in two global pointers, null until set, and supplies the
 * host's default colours and empty paint hooks.
 */
#include "browser/ui/CatalogHost.h"

#include <QApplication>
#include <QPalette>

namespace catalog_host {
C_CatalogHost* g_host = nullptr;
C_CatalogViewDialogs* g_dialogs = nullptr;

// Reads the palette at each call, so a changed application palette shows at the next paint; alpha
// is dropped.
COLORREF PaletteColor(QPalette::ColorRole role) {
    const QColor c = QApplication::palette().color(role);
    return RGB(c.red(), c.green(), c.blue());
}
}  // namespace catalog_host

COLORREF C_CatalogHost::GetFaceColor() {
    return catalog_host::PaletteColor(QPalette::Button);
}

COLORREF C_CatalogHost::GetShadowColor() {
    return catalog_host::PaletteColor(QPalette::Dark);
}

void C_CatalogHost::BeginPaintHook(CDC*, const RECT&) {}

void C_CatalogHost::EndPaintHook(CDC*, const RECT&) {}

// Swaps the pointer without deleting anything; a caller can put the returned host back later.
C_CatalogHost* SetCatalogHost(C_CatalogHost* host) {
    C_CatalogHost* previous = catalog_host::g_host;
    catalog_host::g_host = host;
    return previous;
}

C_CatalogHost* GetCatalogHost() {
    return catalog_host::g_host;
}

C_CatalogViewDialogs* SetCatalogViewDialogs(C_CatalogViewDialogs* dialogs) {
    C_CatalogViewDialogs* previous = catalog_host::g_dialogs;
    catalog_host::g_dialogs = dialogs;
    return previous;
}

C_CatalogViewDialogs* GetCatalogViewDialogs() {
    return catalog_host::g_dialogs;
}
