// The main frame and the catalog documents: the workers' step messages and
// the created-file message reach their document here.
#include <algorithm>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "browser/ui/CatalogDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameMessages.h"

namespace main_frame_catalogs {

// The catalog template's documents (none without an application).
std::vector<CDocument*> CatalogDocuments() {
    CQuorvistApp* app = GetApp();
    CDocTemplate* catalogs = app ? app->GetCatalogTemplate() : nullptr;
    return catalogs ? catalogs->GetDocuments() : std::vector<CDocument*>{};
}

}  // namespace main_frame_catalogs

using namespace main_frame_catalogs;

void CMainFrame::RegisterCatalogHandlers() {
    SetMessageHandler(this, UM_CATALOG_STEP, [this](WPARAM w, LPARAM l) { return OnCatalogStep(w, l); });
    SetMessageHandler(this, UM_CATALOG_CONVERT_STEP,
                      [this](WPARAM w, LPARAM l) { return OnCatalogConvertStep(w, l); });
    SetMessageHandler(this, UM_CATALOG_DEFERRED,
                      [this](WPARAM w, LPARAM l) { return OnCatalogCreated(w, l); });
}

LRESULT CMainFrame::OnCatalogStep(WPARAM wParam, LPARAM) {
    auto* block = reinterpret_cast<CatalogWorkerBlock*>(wParam);
    if (block && block->document)
        block->document->OnCatalogStep(block);
    return 0;
}

LRESULT CMainFrame::OnCatalogConvertStep(WPARAM wParam, LPARAM) {
    auto* block = reinterpret_cast<CatalogConvertBlock*>(wParam);
    if (block && block->document)
        block->document->OnConversionStep(block);
    return 0;
}

LRESULT CMainFrame::OnCatalogCreated(WPARAM, LPARAM lParam) {
    // Posted: a failing road may have closed the document since.
    const std::vector<CDocument*> documents = CatalogDocuments();
    auto* posted = reinterpret_cast<CDocument*>(lParam);
    if (std::find(documents.begin(), documents.end(), posted) == documents.end())
        return 0;
    if (auto* catalog = dynamic_cast<C_BrowseDoc*>(posted))
        catalog->SetPathName(catalog->GetCatalogPath(), false);
    return 0;
}
