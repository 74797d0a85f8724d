// CKZRView: the size commands of the Image menu and Edit > Undo and Redo.
#include "colour/ui/ResizeImageDlg.h"
#include "colour/ui/SizeChoices.h"
#include "common/ui/WaitCursor.h"
#include "document/LayeredImage.h"
#include "platform/ui/MessageBox.h"
#include "view/ChildFrame.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

constexpr UINT kCmdImageRedimension = 734;
constexpr UINT kCmdImageResize = 735;
constexpr UINT kCmdEditUndo = 57643;
constexpr UINT kCmdEditRedo = 57644;

}  // namespace

C_SizeChoices& C_ImageViewHost::GetSizeChoices() {
    static C_SizeChoicesRecord record;
    return record;
}

void CKZRView::RegisterSizeAndUndoCommands() {
    OnCommandId(kCmdImageRedimension, [this] { OnImageRedimension(); });
    OnCommandId(kCmdImageResize, [this] { OnImageResize(); });
    // Image > Rotate joins with the Rotate Image dialog; the Image menu's
    // enable states join with the Image menu table.
    OnCommandId(kCmdEditUndo, [this] { OnEditUndo(); });
    OnUpdateCommandUI(kCmdEditUndo, [this](CCmdUI* ui) { ui->Enable(CanEditUndo()); });
    OnCommandId(kCmdEditRedo, [this] { OnEditRedo(); });
    OnUpdateCommandUI(kCmdEditRedo, [this](CCmdUI* ui) { ui->Enable(CanEditRedo()); });
}

void CKZRView::OnImageRedimension() {
    RunResizeImageDialog(C_ResizeImageDlg::kModeRedimension);
}

void CKZRView::OnImageResize() {
    RunResizeImageDialog(C_ResizeImageDlg::kModeResize);
}

void CKZRView::RunResizeImageDialog(int mode) {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    ImageSizeInfo info;
    image->GetImageInfo(info);
    C_ResizeImageDlg dialog(GetImageViewHost().GetSizeChoices(), this);
    dialog.Setup(mode, info);
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    EnableMarquee(1);
    // The document may have lost its image while the dialog ran.
    image = GetLayeredImage();
    if (answer != IDOK || !image)
        return;
    C_WaitCursor wait;
    ResizeResult result;
    if (mode == C_ResizeImageDlg::kModeResize) {
        dialog.GetResult(result);
        image->Resize(result);
    } else if (dialog.UseVisibleAreas()) {
        image->Redimension();
    } else {
        dialog.GetResult(result);
        image->RedimensionTo(result.width, result.height);
    }
    UpdateAllViews();
    UpdateFrameRulers();
}

// A running modal edit keeps its own history (OnModalUndo and the like,
// built with the modal edits); until then the history of the layered image
// is not touched while one runs.
void CKZRView::OnEditUndo() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetActiveToolCommand() != 0 || !FinishModalOperation())
        return;
    image->Undo();
}

void CKZRView::OnEditRedo() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetActiveToolCommand() != 0 || !FinishModalOperation())
        return;
    image->Redo();
}

BOOL CKZRView::CanEditUndo() const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetActiveToolCommand() != 0)
        return FALSE;
    return image->CanUndo() && !IsBusy() ? TRUE : FALSE;
}

BOOL CKZRView::CanEditRedo() const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetActiveToolCommand() != 0)
        return FALSE;
    return image->CanRedo() && !IsBusy() ? TRUE : FALSE;
}

void CKZRView::UpdateAllViews() {
    if (C_LayeredImage* image = GetLayeredImage())
        image->NotifyViews(1, 0, nullptr);
}

void CKZRView::UpdateFrameRulers() {
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->UpdateRulers();
}
