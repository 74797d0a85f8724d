// CKZRView: the commands that change the colours of the active layer through
// a dialog: Color Depth, Count Colors, the palette's Delete Entries, Sort and
// Transparency, and Image > Global Palette.

#include <cstdio>

#include "colour/ColorQuantizer.h"
#include "colour/ui/ColorReductionDialogs.h"
#include "colour/ui/PaletteDialogs.h"
#include "colour/ui/PaletteTransparencyDlg.h"
#include "common/ui/WaitCursor.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "image/ImageRecords.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

}  // namespace

// Returns nonzero only when the layer was really changed; a missing layer, a cancelled dialog and
// a failure all give FALSE. It does not settle a modal edit itself, so callers do that first, as
// OnColorColorDepth does.
int CKZRView::OnColorDepth() {
    C_LayeredImage* image = GetLayeredImage();
    C_Image* layer = ActiveLayerImage();
    if (!image || !layer)
        return FALSE;
    C_ColorDepthDlg dialog(this);
    dialog.SetImage(layer);
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    EnableMarquee(1);
    if (answer != IDOK)
        return FALSE;
    C_WaitCursor wait;
    // The reduction runs on a copy, so a failed copy, reduction or undo step leaves the layer as
    // it was.
    C_Image reduced;
    C_ColorQuantizer quantizer;
    BOOL result = reduced.Copy(layer) ? quantizer.ReduceForColorDepth(reduced) : FALSE;
    if (result) {
        image->SetUndoLabel(IDS_LABEL_COLOR_DEPTH, 0);
        // The undo step must be taken while the layer still holds its old pixels, before Attach
        // replaces them.
        result = image->PushUndoLayerImage(layer, -1);
    }
    if (!result) {
        ShowOutOfMemory();
        return FALSE;
    }
    layer->Attach(reduced);
    image->InvalidateActiveLayer(nullptr);
    return result;
}

void CKZRView::OnColorColorDepth() {
    // The order matters: the dialog opens only after the modal edit is settled, and the host is
    // notified only if the colours changed.
    if (FinishModalOperation() && OnColorDepth())
        GetImageViewHost().NotifyActiveImageView();
}

void CKZRView::OnCountColors() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_ImageLayer* active = image->GetActiveLayer();
    C_Image* layer = active->GetImage();
    C_Image* alpha = active->GetAlphaImage();
    int count = 0;
    // One counter for each possible palette index, 0 to 255, all starting at zero.
    int histogram[256] = {};
    bool counted = false;
    {
        // The inner block ends the wait cursor before a message or dialog appears.
        C_WaitCursor wait;
        // An alpha image that exists but is not valid is passed as null, the same as having none.
        counted = layer->CountColors(count, histogram, alpha && alpha->IsValid() ? alpha : nullptr);
    }
    if (!counted) {
        ShowOutOfMemory();
        return;
    }
    // A 24-bit layer has no palette to list, so only the total is shown; other layers get the
    // dialog with the count for each entry.
    if (layer->Is24Bit()) {
        char text[200];
        // snprintf cuts a longer text to 199 characters and the terminating zero.
        std::snprintf(text, sizeof text, LoadStr(IDS_DISTINCT_COLORS).c_str(), static_cast<long>(count));
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return;
    }
    C_ColorCountDlg dialog(this);
    dialog.SetData(layer->GetPalette(), layer->GetColorCount(), histogram, count);
    dialog.DoModal();
}

void CKZRView::OnPaletteDeleteEntries() {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    C_Image* layer = ActiveLayerImage();
    // Deleting entries needs a palette, so a 24-bit layer ends the command without a message.
    if (!layer || layer->Is24Bit())
        return;
    C_DeletePaletteEntriesDlg dialog(this);
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    EnableMarquee(1);
    if (answer != IDOK)
        return;
    C_WaitCursor wait;
    PaletteDeleteRequest request{};
    dialog.GetResult(request.rule, request.threshold);
    image->SetUndoLabel(IDS_LABEL_PALETTE_DELETE, 0);
    // Taken before the entries are deleted; if it fails, the layer has not been touched yet.
    if (!image->PushUndoLayerImage(layer, -1)) {
        ShowOutOfMemory();
        return;
    }
    layer->DeletePaletteEntries(request);
    GetImageViewHost().NotifyActiveImageView();
    image->InvalidateActiveLayer(nullptr);
}

void CKZRView::OnPaletteSort() {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    C_Image* layer = ActiveLayerImage();
    if (!layer || layer->Is24Bit())
        return;
    C_SortPaletteDlg dialog(this);
    dialog.SetImage(layer);
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    EnableMarquee(1);
    if (answer != IDOK)
        return;
    C_WaitCursor wait;
    PaletteSortSpec criteria;
    dialog.GetResult(criteria);
    image->SetUndoLabel(IDS_LABEL_PALETTE_SORT, 0);
    // As with deleting entries, no undo step means no sort, so the change can always be taken
    // back.
    if (!image->PushUndoLayerImage(layer, -1)) {
        ShowOutOfMemory();
        return;
    }
    PaletteSortError error;
    layer->SortPalette(criteria, error);
    GetImageViewHost().NotifyActiveImageView();
    image->InvalidateActiveLayer(nullptr);
}

// This dialog belongs to the host and stays open after the method returns, unlike the modal ones
// above. The order is fixed: attach it to this view, create its window, then start the effect
// session. A failure at either of the first two steps starts no session.
void CKZRView::OnPaletteTransparency() {
    if (!FinishModalOperation())
        return;
    C_PaletteTransparencyDlg* dialog = GetImageViewHost().GetPaletteTransparencyDialog();
    if (!dialog || !dialog->Attach(this))
        return;
    if (!dialog->Create())
        return;
    BeginEffectSession(dialog, 0);
}

BOOL CKZRView::OnImageGlobalPalette() {
    if (!FinishModalOperation())
        return FALSE;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    C_GlobalPaletteDlg dialog(this);
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    EnableMarquee(1);
    if (answer != IDOK)
        return FALSE;
    // The answer is the image's own result, so FALSE can mean a cancelled dialog as well as a
    // reduction that did not succeed.
    return image->ReduceLayersToCommonPalette();
}
