// Temporary bodies of members other parts of the view build (selection
// operations, command implementations), so that the clipboard commands link
// and run before those parts join. Removed when they do.
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "view/ImageView.h"

BOOL CKZRView::PushSelectionUndo(UINT labelId) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    image->SetUndoLabel(static_cast<int>(labelId), 0);
    return image->PushUndoSelection(nullptr, nullptr);
}

BOOL CKZRView::DropFloatingSelection() {
    C_LayeredImage* image = GetLayeredImage();
    return image && image->GetSelectionState() == 2 ? PasteSelectionToImage() : TRUE;
}

void CKZRView::ClearSelection() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    if (image->GetSelectionState() != 0)
        image->RedrawSelection(FALSE);
    image->GetSelectionMask().Free();
    image->GetSavedSelection().Free();
    image->SetSelectionState(0);
    image->UpdateSelectionOutline();
}

BOOL CKZRView::SelectNone() {
    if (!PushSelectionUndo(2416))
        return FALSE;
    ClearSelection();
    return TRUE;
}

BOOL CKZRView::CombineSelection(int mode, C_Image& mask, POINT offset) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    C_Image& selection = image->GetSelectionMask();
    CPoint newPosition(offset.x, offset.y);
    BOOL done = FALSE;
    if (image->GetSelectionState() != 0) {
        const POINT old = image->GetSelectionOffset();
        CPoint position(old.x, old.y);
        done = selection.CombineSelectionCropped(mode, position, mask, newPosition);
        if (done) {
            image->SetSelectionOffset(position);
            image->SetSelectionState(selection.IsValid() ? 1 : 0);
        }
    } else {
        done = mask.CropMaskToBounds(newPosition);
        if (done) {
            if (mask.IsValid())
                selection.Attach(mask);
            else
                selection.Free();
            image->SetSelectionOffset(newPosition);
            image->SetSelectionState(selection.IsValid() ? 1 : 0);
        }
    }
    image->UpdateSelectionOutline();
    return done;
}

BOOL CKZRView::CheckSelectionBounds(BOOL apply) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    CRect box;
    const BOOL any = image->GetSelectionMask().IsValid() && image->GetSelectionMask().GetMaskBounds(box);
    if (apply) {
        if (!any)
            image->SetSelectionState(0);
        else if (image->GetSelectionState() == 0)
            image->SetSelectionState(1);
    }
    return any;
}

void CKZRView::AdjustOffsetForGrowth(POINT& offset, const C_Image& oldImage, const C_Image& newImage) {
    int oldW = 0, oldH = 0, newW = 0, newH = 0;
    oldImage.GetSize(oldW, oldH);
    newImage.GetSize(newW, newH);
    offset.x -= (newW - oldW + 1) / 2;
    offset.y -= (newH - oldH + 1) / 2;
}
