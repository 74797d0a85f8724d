// CKZRView: the document's path as a whole: whether there is one, building
// it from the selection, path files and text outlines.
#include "document/LayeredImage.h"
#include "objects/CompoundPath.h"
#include "view/ImageView.h"

BOOL CKZRView::HasPath() {
    return GetPathFirstSubPath() != nullptr;
}

C_BezierPath* CKZRView::GetPathFirstSubPath() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return nullptr;
    C_CompoundPath* path = image->GetPath();
    return path ? path->GetFirstSubPath() : nullptr;
}
