// CKZRView: the Selection menu's edits of the selection mask: all similar and
// grow similar, opacity, expand and contract, boundary, feather and
// threshold. Each dialog runs with the marquee off; the edit is one undo step.
#include <functional>

#include "colour/ui/SelectionDialogs.h"
#include "common/ui/WaitCursor.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "resources/ToolIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"
#include "view/ImageViewModal.h"

namespace {

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

// The selection mask cut to the active layer, a floating selection pasted
// down, and the colours of the layer under the mask with the Selection Fill
// tool's match mode and tolerance. Null when nothing is selected or it
// failed (the memory message is shown then).
ColorRangePtr CollectSelectedColors(CKZRView& view, C_LayeredImage& image, C_Image& mask) {
    ColorRangePtr range = NewColorRange();
    if (!range) {
        ShowOutOfMemory();
        return nullptr;
    }
    const int result = image.PasteIntoActiveLayer(mask, FALSE, FALSE, FALSE);
    if (result == 1)
        return nullptr;
    if (result != 0 || !view.DropFloatingSelection()) {
        ShowOutOfMemory();
        return nullptr;
    }
    C_ImageViewHost& host = GetImageViewHost();
    const ColorRangeMode mode = ColorRangeModeOfMatch(host.GetToolMatchMode(kToolSelectionFill));
    const int tolerance = host.GetToolTolerance(kToolSelectionFill);
    C_Image* layer = image.GetActiveLayerImage();
    if (!layer || !layer->CollectColorsUnderMask(mask, CPoint(0, 0), *range, mode, tolerance)) {
        ShowOutOfMemory();
        return nullptr;
    }
    return range;
}

// Expand/Contract, Boundary and Feather: a floating selection is pasted down,
// the mask is copied into a grey image larger by twice the margin and
// reshaped there, and the result replaces the selection in one undo step.
void ReshapeSelection(CKZRView& view, C_LayeredImage& image, int margin, UINT labelId,
                      const std::function<bool(C_Image&)>& reshape) {
    C_WaitCursor wait;
    if (!view.DropFloatingSelection()) {
        ShowOutOfMemory();
        return;
    }
    C_Image& selection = image.GetSelectionMask();
    if (!selection.IsValid())
        return;
    C_Image work;
    if (!work.CreateMaskFor(selection, 2 * margin, 2 * margin)) {
        ShowOutOfMemory();
        return;
    }
    work.CopyRectFrom(margin, margin, -1, -1, selection, 0, 0);
    if (!reshape(work) || !view.PushSelectionUndo(labelId)) {
        ShowOutOfMemory();
        return;
    }
    POINT offset = image.GetSelectionOffset();
    CKZRView::AdjustOffsetForGrowth(offset, selection, work);
    image.RedrawSelection(FALSE);
    if (!view.CombineSelection(kCombineNew, work, offset))
        ShowOutOfMemory();
    image.RedrawSelection(FALSE);
}

// After the mask's levels changed: an emptied mask ends the selection.
void AfterLevelsChanged(CKZRView& view, C_LayeredImage& image) {
    view.CheckSelectionBounds(TRUE);
    image.UpdateSelectionOutline();
    image.RedrawSelection(FALSE);
}

}  // namespace

void CKZRView::SelectAllSimilar() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_Image mask;
    ColorRangePtr range = CollectSelectedColors(*this, *image, mask);
    if (!range)
        return;
    C_Image* layer = image->GetActiveLayerImage();
    C_Image similar;
    if (!similar.CreateMaskFor(*layer, 0, 0) || !layer->SelectColorRange(similar, 255, 0, true, *range) ||
        !PushSelectionUndo(IDS_LABEL_SELECT_SIMILAR) ||
        !CombineSelection(kCombineAdd, similar, image->GetActiveLayerPosition()))
        ShowOutOfMemory();
}

void CKZRView::GrowSimilar() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_Image mask;
    ColorRangePtr range = CollectSelectedColors(*this, *image, mask);
    if (!range)
        return;
    if (!mask.GrowSelection(*image->GetActiveLayerImage(), *range, 255) ||
        !PushSelectionUndo(IDS_LABEL_GROW_SELECTION) ||
        !CombineSelection(kCombineAdd, mask, image->GetActiveLayerPosition()))
        ShowOutOfMemory();
}

void CKZRView::OnSelectionOpacity() {
    if (!GetLayeredImage())
        return;
    C_SelectionOpacityDlg dialog(this);
    C_LayeredImage* image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    C_WaitCursor wait;
    int value = 0, absolute = 0;
    dialog.GetResult(value, absolute);
    if (!PushSelectionUndo(IDS_LABEL_SELECTION_OPACITY)) {
        ShowOutOfMemory();
        return;
    }
    image->GetSelectionMask().SetMaskOpacity(value, absolute != 0);
    AfterLevelsChanged(*this, *image);
}

void CKZRView::OnSelectionExpandContract() {
    if (!GetLayeredImage())
        return;
    C_ExpandContractDlg dialog(this);
    C_LayeredImage* image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    int amount = 0, option = 0;
    dialog.GetResult(amount, option);
    ReshapeSelection(*this, *image, amount > 0 ? amount : 0, IDS_LABEL_EXPAND_CONTRACT,
                     [amount, option](C_Image& mask) { return mask.ExpandContractMaskBy(amount, option); });
}

void CKZRView::OnSelectionBoundary(int mode, UINT labelId) {
    if (!GetLayeredImage())
        return;
    C_SelectionBoundaryDlg dialog(this);
    dialog.SetMode(mode);
    C_LayeredImage* image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    int size = 0, wetEdges = 0, element = 0;
    dialog.GetResult(size, wetEdges, element);
    ReshapeSelection(*this, *image, size, labelId, [mode, size, wetEdges, element](C_Image& mask) {
        return mode == C_SelectionBoundaryDlg::kModeBoundary ? mask.MaskBoundary(size)
                                                             : mask.SoftenMask(size, wetEdges != 0, element);
    });
}

void CKZRView::OnSelectionThreshold() {
    if (!GetLayeredImage())
        return;
    C_ThresholdSelectionDlg dialog(this);
    C_LayeredImage* image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    int deselect = 0, scale = 0, threshold = 0, maximum = 0, minimum = 0;
    dialog.GetResult(deselect, scale, threshold, maximum, minimum);
    if (!deselect && !scale)
        return;
    C_WaitCursor wait;
    if (!PushSelectionUndo(IDS_LABEL_SELECTION_THRESHOLD)) {
        ShowOutOfMemory();
        return;
    }
    image->RedrawSelection(FALSE);
    C_Image& mask = image->GetSelectionMask();
    if (deselect)
        mask.ThresholdMask(threshold, false);
    if (scale)
        mask.RescaleMaskLevels(maximum, minimum);
    AfterLevelsChanged(*this, *image);
}

// Drop Shadow (692) runs on the effect road (ImageViewEffects.cpp).
