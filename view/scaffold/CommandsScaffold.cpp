// Temporary bodies of members the mouse tools build (the pointer mode and the
// Simple Crop rectangle), so the view's commands link and run before the
// mouse tools join. Removed when they do.
#include "document/LayeredImage.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

int CKZRView::PickCursor(BOOL* isObject, int* tool) {
    if (isObject)
        *isObject = FALSE;
    if (tool)
        *tool = GetImageViewHost().GetCurrentTool();
    return 0;
}

BOOL CKZRView::HasCropRect() const {
    C_LayeredImage* image = GetLayeredImage();
    return image && image->HasCropRect() ? TRUE : FALSE;
}

void CKZRView::ClearCropRect() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !image->HasCropRect())
        return;
    image->SetHasCropRect(FALSE);
    image->NotifyViews(1, 0, nullptr);
}

void CKZRView::ApplySimpleCrop() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !image->HasCropRect())
        return;
    image->ApplySimpleCrop();
    UpdateAllViews();
}
