// The catalog view's dialogs (C_CatalogViewDialogs) run by the real dialogs.
#include <memory>
#include <utility>

#include "browser/ui/CatalogDialogs.h"
#include "browser/ui/CatalogHost.h"
#include "platform/ui/MessageBox.h"

namespace catalog_view_dialog_service {

// A function-local static is built on first use, so a runner can be set at any point of start-up.
// It begins empty.
FormatConversionRunner& ConversionRunner() {
    static FormatConversionRunner runner;
    return runner;
}

// Each dialog lives for one call. The caller's variables are written after IDOK alone, so they
// keep their values on a cancel, and other results are returned as IDCANCEL.
class RealCatalogViewDialogs : public C_CatalogViewDialogs {
public:
    int FindRecord(QWidget* owner, std::string& text, BOOL& inTitles) override {
        C_FindRecordDlg dialog(owner);
        dialog.SetValues(text, inTitles);
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        dialog.GetValues(text, inTitles);
        return IDOK;
    }
    int SortRecords(QWidget* owner, int keys[6]) override {
        C_SortRecordsDlg dialog(owner);
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        dialog.GetKeys(keys);
        return IDOK;
    }
    int RenameFile(QWidget* owner, const std::string& name, std::string& newName) override {
        C_RenameFileDlg dialog(owner);
        dialog.SetName(name);
        if (dialog.DoModal() != IDOK)
            return IDCANCEL;
        newName = dialog.GetNewName();
        return IDOK;
    }
    int FormatConversion(QWidget* owner, C_BrowseDoc* document) override {
        const FormatConversionRunner& runner = ConversionRunner();
        // Without a runner the call looks like a cancelled dialog.
        return runner ? runner(owner, document) : IDCANCEL;
    }
};

std::unique_ptr<RealCatalogViewDialogs> g_dialogs;  // installed once, for the program's life

}  // namespace catalog_view_dialog_service

void InstallCatalogViewDialogs() {
    using namespace catalog_view_dialog_service;
    // A repeated call installs the same object again.
    if (!g_dialogs)
        g_dialogs = std::make_unique<RealCatalogViewDialogs>();
    SetCatalogViewDialogs(g_dialogs.get());
}

// Clears the service if it is this file's object, so another implementation set in the meantime
// stays. The object is kept for a later install.
void RemoveCatalogViewDialogs() {
    using namespace catalog_view_dialog_service;
    if (g_dialogs && GetCatalogViewDialogs() == g_dialogs.get())
        SetCatalogViewDialogs(nullptr);
}

// Replaces the earlier runner; an empty one turns conversion off.
void SetFormatConversionRunner(FormatConversionRunner runner) {
    catalog_view_dialog_service::ConversionRunner() = std::move(runner);
}
