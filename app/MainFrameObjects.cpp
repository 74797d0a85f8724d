// CMainFrame: what the layered images ask of the frame for their vector
// objects beyond the object clipboard: the clip-art file prompt and the
// refresh of the Layer Palette's objects page.
#include "app/MainFrame.h"
#include "common/ui/ShellDialogs.h"
#include "document/ui/LayerObjTreeView.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPropertiesView.h"

bool CMainFrame::ChooseClipArtFile(bool open, UINT titleId, UINT extensionId, UINT filterId,
                                   std::string& fileName) {
    return PromptFileName(open, fileName, titleId, extensionId, filterId, this, fileName, open);
}

void CMainFrame::RefreshObjectsPage() {
    C_LayerPalette* palette = GetLayerPalette();
    C_LayerPaletteView* view = palette ? palette->GetView() : nullptr;
    auto* pages = view ? dynamic_cast<C_LayerPropertiesView*>(view->GetPropertiesView()) : nullptr;
    if (C_LayerObjTreeView* objects = pages ? pages->GetObjectsPage() : nullptr)
        objects->Refresh();
}
