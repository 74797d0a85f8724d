// Helpers of the view's modal dialogs and modal tool sessions.
#pragma once

#include "document/LayeredImage.h"
#include "platform/ui/MessageBox.h"
#include "view/ImageView.h"

// Runs a view's modal dialog with the marquee paused, so the dialog is not
// drawn over by the marching ants.
template <class Dialog>
int DoModalWithMarqueeOff(CKZRView& view, Dialog& dialog) {
    view.EnableMarquee(0);
    const int answer = dialog.DoModal();
    view.EnableMarquee(1);
    return answer;
}

// Runs one of the view's image dialogs as DoModalWithMarqueeOff does. The
// view's layered image when the dialog closed with OK and the document still
// has one (it may have lost it while the dialog ran), else null.
template <class Dialog>
C_LayeredImage* RunImageDialog(CKZRView& view, Dialog& dialog) {
    const int answer = DoModalWithMarqueeOff(view, dialog);
    return answer == IDOK ? view.GetLayeredImage() : nullptr;
}

// The images a session's target keeps: its mask (selection mask, layer mask
// or layer alpha) and its pixels (floating pixels or the layer image; null
// for a mask target or an outline-only selection).
struct ModalTargetImages {
    C_Image* mask = nullptr;
    C_Image* pixels = nullptr;
};
ModalTargetImages ModalTargetOf(C_LayeredImage& image, int target);
// Moves the target: selection offset, mask offset or layer position.
void SetModalTargetPosition(C_LayeredImage& image, int target, POINT at);

// "Not enough available memory!" of a session's failed allocation.
void ShowModalNoMemory();

// The state of the modal tool the image runs (null: none).
inline C_ModalToolState* RunningModalTool(C_LayeredImage* image) {
    if (!image)
        return nullptr;
    switch (image->GetActiveToolCommand()) {
        case ID_FREE_TRANSFORM:
            return image->GetFreeTransformTool();
        case ID_ADVANCED_CROP:
            return image->GetAdvancedCropTool();
        case ID_FREE_DEFORM:
            return image->GetFreeDeformTool();
        default:
            return nullptr;
    }
}
