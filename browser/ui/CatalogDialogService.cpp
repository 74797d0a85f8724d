// The catalog document's dialogs (C_CatalogDialogs) run by the real dialogs.
#include <memory>

#include "browser/ui/CatalogDialogs.h"
#include "common/ui/ShellDialogs.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_dialog_service {

// The three methods that take a values structure copy the dialog's results back only after IDOK,
// so a cancelled dialog leaves the caller's values as they were.
class RealCatalogDialogs : public C_CatalogDialogs {
public:
    bool PromptNewCatalogPath(QWidget* owner, const std::string& initialPath, std::string& path) override {
        // The save form asks before it replaces an existing file.
        return PromptFileName(false, initialPath, IDS_CATALOG_NEW_TITLE, IDS_CATALOG_EXT, IDS_CATALOG_FILTER,
                              owner, path, false);
    }

    int CatalogProperties(QWidget* owner, CatalogPropertiesValues& values) override {
        C_CatalogPropertiesDlg dialog(owner);
        CatalogSettings settings;
        settings.options = values.options;
        dialog.SetSettings(settings);
        dialog.SetFileName(values.path);
        for (const std::string& folder : values.folders)
            dialog.AddFolder(folder);
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        dialog.GetSettings(settings);
        values.options = settings.options;
        // Emptied first, or the folders handed in would appear twice. PopFolder takes from the
        // front, so the dialog's order is kept.
        values.folders.clear();
        std::string folder;
        while (dialog.PopFolder(folder))
            values.folders.push_back(folder);
        return IDOK;
    }

    int SerialFileRename(QWidget* owner, SerialRenameValues& values) override {
        C_SerialRenameDlg dialog(owner);
        // The count only goes in: it sets the lower limit of the digits, so 120 files need at
        // least 3.
        dialog.SetValues(values.count, values.prefix, values.startIndex, values.minDigits);
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        dialog.GetValues(values.prefix, values.startIndex, values.minDigits);
        return IDOK;
    }

    int RecordProperties(QWidget* owner, RecordPropertiesValues& values) override {
        C_RecordPropertiesDlg dialog(owner);
        dialog.SetRecord(values);
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        dialog.GetValues(values);
        return IDOK;
    }
};

std::unique_ptr<RealCatalogDialogs> g_dialogs;  // installed once, for the program's life

}  // namespace catalog_dialog_service

void InstallCatalogDialogs() {
    using namespace catalog_dialog_service;
    // Built on the first call only, so a repeated call registers the same object and an earlier
    // pointer to it stays good.
    if (!g_dialogs)
        g_dialogs = std::make_unique<RealCatalogDialogs>();
    // Only a plain pointer is handed over; g_dialogs remains the owner.
    SetCatalogDialogs(g_dialogs.get());
}

void RemoveCatalogDialogs() {
    using namespace catalog_dialog_service;
    // Dialogs that someone else has installed since are left in place. The object itself is kept,
    // so a later install can use it again.
    if (g_dialogs && GetCatalogDialogs() == g_dialogs.get())
        SetCatalogDialogs(nullptr);
}
