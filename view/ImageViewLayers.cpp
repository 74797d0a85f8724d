// CKZRView: the layer commands the main frame and the Layer Palette reach
// through the frame (C_ImageViewToolAccess).
#include <memory>
#include <new>
#include <string>

#include "document/LayeredImage.h"
#include "resources/ToolIds.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

int CKZRView::PickCursor() const {
    // Choosing the cursor looks at the view's tool state, which it may refresh.
    return const_cast<CKZRView*>(this)->PickCursor(nullptr, nullptr);
}

void CKZRView::OnToolChange(int tool) {
    // The brush drawn was the old tool's; the idle step draws the new one's.
    EraseBrushCursor();
    ScheduleBrushCursorIdle();
    if (tool != kToolSimpleCrop)
        ClearCropRect();
}

void CKZRView::OnLayerNewLayer() {
    NewLayerWithDialog();
}

BOOL CKZRView::InsertLayersFromFile() {
    // A preview session keeps the active layer's image: the layers wait.
    if (!GetLayeredImage() || !FinishModalOperation())
        return FALSE;
    std::string name;
    if (!GetImageViewHost().PromptOpenFileName(name, IDS_LABEL_INSERT_LAYERS))
        return FALSE;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // The file is read apart from the document; its layers then go above the
    // active one as one undo step.
    std::unique_ptr<C_LayeredImage> read(new (std::nothrow) C_LayeredImage);
    if (!read) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    if (!read->InsertLayersFromFile(name))
        return FALSE;
    const int before = image->GetLayerCount();
    image->InsertLayersFrom(*read);
    return image->GetLayerCount() > before ? TRUE : FALSE;
}

BOOL CKZRView::CloneActiveLayer() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !FinishModalOperation())
        return FALSE;
    const int before = image->GetLayerCount();
    image->CloneActiveLayer();
    return image->GetLayerCount() > before ? TRUE : FALSE;
}

BOOL CKZRView::DeleteActiveLayer() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetLayerCount() <= 1 || !FinishModalOperation())
        return FALSE;
    return image->DeleteActiveLayer();
}

BOOL CKZRView::HasSeveralLayers() {
    C_LayeredImage* image = GetLayeredImage();
    return image && image->HasSeveralLayers() ? TRUE : FALSE;
}

BOOL CKZRView::LayerFromSelection() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetSelectionState() != kSelectionFloating || !FinishModalOperation())
        return FALSE;
    const int before = image->GetLayerCount();
    image->LayerFromSelection();
    return image->GetLayerCount() > before ? TRUE : FALSE;
}

BOOL CKZRView::CanLayerFromSelection() {
    C_LayeredImage* image = GetLayeredImage();
    return image && image->GetSelectionState() == kSelectionFloating ? TRUE : FALSE;
}

void CKZRView::OnLayerNewLayerFromBackground() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->NewLayerFromBackground();
}

void CKZRView::OnLayerCopyToBackground() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->CopyToBackground();
}

void CKZRView::OnLayerCopyFromBackground() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->CopyFromBackground();
}

void CKZRView::OnImageBackgroundImage() {
    C_LayeredImage* image = GetLayeredImage();
    if (image && FinishModalOperation())
        image->SetBackgroundImage();
}
