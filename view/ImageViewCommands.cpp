// CKZRView: the size commands of the Image menu, Edit > Undo and Redo, and
// the bodies of the Image and Color commands that are more than one call of
// the layered image (flips, crop state, animation, palettes, the current
// picture, refreshes).
#include <QWidget>
#include <array>
#include <cstring>
#include <filesystem>

#include "colour/ui/AnimationDlg.h"
#include "colour/ui/ImageResolutionDlg.h"
#include "colour/ui/NewLayerDlg.h"
#include "colour/ui/PhotoPackageDlg.h"
#include "colour/ui/ResizeImageDlg.h"
#include "colour/ui/RotateImageDlg.h"
#include "colour/ui/SizeChoices.h"
#include "common/PresetFiles.h"
#include "common/Settings.h"
#include "common/ui/ShellDialogs.h"
#include "common/ui/WaitCursor.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/ui/BackgroundColorDlg.h"
#include "effects/PhotoPackage.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ChildFrame.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"
#include "view/ImageViewModal.h"

namespace {

// Palette open and palette save share this key, so each dialog starts from the file the other one
// last used.
constexpr const char* kPaletteFileSetting = "PalIOFileName";

void ShowOutOfMemory() {
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

// Asks for a palette file to open or save, starting from the last one used;
// the marquee is paused while the dialog runs.
bool PromptPaletteFile(CKZRView& view, bool open, std::string& path) {
    // path works both ways: it brings in the remembered name as the dialog's starting point and
    // takes out the chosen one. The setting is only read here. OnPaletteOpen stores the new path
    // once the file has parsed, OnPaletteSave just before it writes.
    path = ReadSettingStringNamed(IDS_SEC_COLORCONV, kPaletteFileSetting, "");
    view.EnableMarquee(0);
    const bool chosen = PromptFileName(open, path, open ? IDS_TITLE_OPEN_PALETTE : IDS_TITLE_SAVE_PALETTE,
                                       IDS_PALETTE_EXTENSION, IDS_PALETTE_FILTER, &view, path, open);
    // Reached on cancel as well, so every pause of the marquee is matched by a resume.
    view.EnableMarquee(1);
    return chosen;
}

// One undo step for a change of the layer's palette; FALSE (with the memory
// message shown) when it could not be recorded.
bool PushPaletteUndo(C_LayeredImage& image, C_Image* layer, int labelId) {
    image.SetUndoLabel(labelId, 0);
    // Has to run before the palette is touched, because the step must hold the colours as they
    // were. Callers give up the whole change on false, so no palette changes without a way back.
    if (image.PushUndoLayerPalette(layer))
        return true;
    ShowOutOfMemory();
    return false;
}

// After a layer's palette changed: the palette bar and the picture follow.
void AfterPaletteChanged(C_LayeredImage& image) {
    GetImageViewHost().NotifyActiveImageView();
    image.InvalidateActiveLayer(nullptr);
}

}  // namespace

C_SizeChoices& C_ImageViewHost::GetSizeChoices() {
    // Built on the first call and then shared by all views until the program ends. The resize
    // dialog gets a reference to this one record, so what it stores there is still present the
    // next time it opens.
    static C_SizeChoicesRecord record;
    return record;
}

// Undo and redo also get update handlers, which grey them out when there is nothing to step
// through. The three size commands have none here; they check for an image themselves when run.
void CKZRView::RegisterSizeAndUndoCommands() {
    OnCommandId(ID_IMAGE_REDIMENSION, [this] { OnImageRedimension(); });
    OnCommandId(ID_IMAGE_RESIZE, [this] { OnImageResize(); });
    OnCommandId(ID_IMAGE_ROTATE, [this] { OnImageRotate(); });
    OnCommandId(ID_UNDO_STEP, [this] { OnEditUndo(); });
    OnUpdateCommandUI(ID_UNDO_STEP, [this](CCmdUI* ui) { ui->Enable(CanEditUndo()); });
    OnCommandId(ID_REDO_STEP, [this] { OnEditRedo(); });
    OnUpdateCommandUI(ID_REDO_STEP, [this](CCmdUI* ui) { ui->Enable(CanEditRedo()); });
}

void CKZRView::OnImageRedimension() {
    RunResizeImageDialog(C_ResizeImageDlg::kModeRedimension);
}

void CKZRView::OnImageResize() {
    RunResizeImageDialog(C_ResizeImageDlg::kModeResize);
}

// Settles any modal operation first, so that the size shown in the dialog is that of the finished
// picture, then applies the choice to the image.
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
    // From here on only the pointer returned by RunImageDialog is used. The one fetched earlier
    // may be out of date once a dialog has run, and null ends the command with nothing changed.
    image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    C_WaitCursor wait;
    ResizeResult result;
    // Resize needs the complete result. A redimension to the visible areas takes no size from the
    // dialog, and a plain redimension uses only the width and height of the result.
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

void CKZRView::OnImageRotate() {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_RotateImageDlg dialog(this);
    // All layers can turn together only with two or more and nothing floating.
    dialog.SetOption(image->HasSeveralLayers() && image->GetSelectionState() != kSelectionFloating ? 1 : 0);
    image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    double angle = 0.0;
    int allLayers = 0;
    dialog.GetResult(angle, allLayers);
    C_WaitCursor wait;
    // An angle of exactly zero leaves the image alone, and only the refresh below still runs.
    if (angle != 0.0)
        image->RotateByAngle(angle, allLayers ? TRUE : FALSE);
    UpdateAllViews();
    UpdateFrameRulers();
}

void CKZRView::OnImageResolution() {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    C_ImageResolutionDlg dialog(this);
    // The dialog works on the image itself, so after OK there is no result to fetch and apply.
    // What remains is to mark the document as modified and redraw the rulers. Any other way out
    // skips both.
    dialog.SetDocument(image);
    if (DoModalWithMarqueeOff(*this, dialog) != IDOK)
        return;
    if (CDocument* document = GetDocument())
        document->SetModifiedFlag(true);
    UpdateFrameRulers();
}

void CKZRView::OnCalendar() {
    if (!FinishModalOperation() || !GetLayeredImage())
        return;
    C_Image pixels;
    C_Image mask;
    EnableMarquee(0);
    // The result has three cases: zero ends the command without a message, a negative value is
    // reported as lack of memory, and a positive one means that pixels and mask can become a
    // floating selection. The negative case is tested first below, so unfilled images never reach
    // NewFloatingSelection.
    const int drawn = GetImageViewHost().RunCalendar(pixels, mask);
    EnableMarquee(1);
    if (drawn == 0)
        return;
    // The document may have lost its image while the dialog ran.
    if (drawn < 0 || !GetLayeredImage() || !NewFloatingSelection(POINT{0, 0}, pixels, mask))
        ShowOutOfMemory();
}

void CKZRView::OnPhotoPackage() {
    StopAnimationPlayback();
    if (!GetLayeredImage())
        return;
    C_ImageViewHost& host = GetImageViewHost();
    PhotoPackageDlg dialog(this);
    dialog.SetButtonizeDefaultsEditor([&host] { host.EditButtonizeDefaults(); });
    C_LayeredImage* image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    int layout = 0, resolution = 0, crop = 0, enlarge = 0, buttonize = 0;
    dialog.GetSettings(layout, resolution, crop, enlarge, buttonize);
    C_WaitCursor wait;
    // Filled only when the user asked for a border. Otherwise RenderPhotoPackage gets a null
    // pointer and this stays unused.
    PhotoPackageButtonize border;
    if (buttonize) {
        host.GetButtonizeOptions(border.options);
        border.gradients = host.GetGradientRecords(border.count);
    }
    // One image plays both parts: GetCurrentPicture fills it with the source picture, and
    // RenderPhotoPackage then turns it into the finished page. The separate pointer is there
    // because GetCurrentPicture takes a reference to a pointer.
    C_Image page;
    C_Image* picture = &page;
    if (!GetCurrentPicture(picture)) {
        // An empty selection has said so already.
        if (image->GetSelectionState() != kSelectionMask)
            ShowOutOfMemory();
        return;
    }
    if (!RenderPhotoPackage(page, layout, resolution, enlarge, crop, buttonize ? &border : nullptr)) {
        ShowOutOfMemory();
        return;
    }
    // page is a local, so the host has to take over or copy its pixels before this call returns.
    host.NewPhotoPackageDocument(&page, resolution);
}

void CKZRView::NewLayerWithDialog() {
    if (!FinishModalOperation())
        return;
    C_ImageViewHost& host = GetImageViewHost();
    C_NewLayerDlg dialog(this);
    dialog.SetColors(host.GetDrawingColor(false), host.GetDrawingColor(true));
    C_LayeredImage* image = RunImageDialog(*this, dialog);
    if (!image)
        return;
    std::string title;
    int transparent = 0;
    COLORREF color = 0;
    dialog.GetResult(title, transparent, color);
    if (!image->NewLayer(title, color, transparent))
        GetLayeredImageHost().ShowOutOfMemoryMessage();
}

// A running modal edit keeps its own history (OnModalUndo and the like).
void CKZRView::OnEditUndo() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // While a tool command is active the step goes to that tool's history, and the image's own
    // history is left untouched.
    if (image->GetActiveToolCommand() != 0) {
        OnModalUndo();
        return;
    }
    // Even without an active tool command there can be something to settle, such as a running
    // animation. If that fails, the image's history is not moved.
    if (!FinishModalOperation())
        return;
    image->Undo();
}

// Mirrors OnEditUndo. The choice between tool and image history must stay the same in both, and in
// CanEditUndo and CanEditRedo.
void CKZRView::OnEditRedo() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    if (image->GetActiveToolCommand() != 0) {
        OnModalRedo();
        return;
    }
    if (!FinishModalOperation())
        return;
    image->Redo();
}

// Branches exactly as OnEditUndo does, so that the menu item describes the history the command
// would really use. IsBusy counts only for the image's history; for a tool, CanModalUndo decides
// alone.
BOOL CKZRView::CanEditUndo() const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    if (image->GetActiveToolCommand() != 0)
        return CanModalUndo();
    return image->CanUndo() && !IsBusy() ? TRUE : FALSE;
}

BOOL CKZRView::CanEditRedo() const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    if (image->GetActiveToolCommand() != 0)
        return CanModalRedo();
    return image->CanRedo() && !IsBusy() ? TRUE : FALSE;
}

void CKZRView::UpdateAllViews() {
    if (C_LayeredImage* image = GetLayeredImage())
        image->NotifyViews(1, 0, nullptr);
}

void CKZRView::UpdateFrameRulers() {
    // The cast gives null when there is no parent frame or when it is of another type, and the
    // rulers are then skipped.
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->UpdateRulers();
}

// ---- Command implementations ----

C_Image* CKZRView::ActiveLayerImage() const {
    // The pointer is borrowed from the active layer. Commands that open a dialog call this again
    // afterwards instead of keeping the old value.
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetActiveLayer()->GetImage() : nullptr;
}

// Makes sure that source can go into the active layer without changing colours, raising the layer
// to 24 bits when the palettes differ. FALSE means that there is no layer, or that the conversion
// or its undo step failed; the layer is then as it was.
BOOL CKZRView::EnsureLayerTakesImage(const C_Image& source) {
    C_LayeredImage* image = GetLayeredImage();
    C_Image* layer = image ? image->GetActiveLayer()->GetImage() : nullptr;
    if (!layer)
        return FALSE;
    // A palette layer keeps its palette only for indices into that same
    // colour table; others would land on the wrong colours.
    const int count = layer->GetColorCount();
    // The counts are compared first, so memcmp only reads entries that both tables have. With 256
    // colours it compares 256 * 4 = 1024 bytes, the reserved byte of each entry included. A
    // 16-colour source for a 256-colour layer already fails on the count, and the layer is
    // converted.
    if (layer->Is24Bit() ||
        (!source.Is24Bit() && source.GetColorCount() == count &&
         std::memcmp(layer->GetPalette(), source.GetPalette(), sizeof(RGBQUAD) * std::size_t(count)) == 0))
        return TRUE;
    // The conversion is done on a copy, so running out of memory midway leaves both the layer and
    // the undo history alone.
    C_Image converted;
    if (!converted.Copy(layer) || !converted.ConvertTo24Bit())
        return FALSE;
    image->SetUndoLabel(IDS_LABEL_DEPTH_INCREASE, 0);
    // Must come before Attach, while the layer still holds its palette image; afterwards there
    // would be no old picture to record.
    if (!image->PushUndoLayerImage(layer, -1))
        return FALSE;
    layer->Attach(converted);
    GetImageViewHost().NotifyActiveImageView();
    image->InvalidateActiveLayer(nullptr);
    return TRUE;
}

void CKZRView::Refresh() {
    OnUpdate(this, 0);
}

void CKZRView::UpdateAllWithHint4() {
    OnUpdate(this, 4);
    // This view was updated directly above and is passed as the sender, which UpdateAllViews
    // leaves out, so it does not handle the hint twice.
    if (CKZRDoc* doc = GetDocument())
        doc->UpdateAllViews(this, 4);
}

void CKZRView::InvalidateSelectionRect(const RECT& rect) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // Works on a copy, since the caller's rectangle is const. The test below is >=, so states
    // numbered above kSelectionFloating are converted as well.
    RECT layerRect = rect;
    // A floating selection's rectangle is in its own space: it moves by the
    // selection offset less the layer position.
    if (image->GetSelectionState() >= kSelectionFloating)
        SelectionToLayerRect(layerRect);
    InvalidateLayerRect(layerRect);
}

// Fills the caller's image and leaves the pointer itself as it is. The source depends on the
// selection: the composed view without one, the selected pixels of the active layer for an
// outline, and otherwise a copy of the floating selection.
BOOL CKZRView::GetCurrentPicture(C_Image*& picture) {
    C_LayeredImage* image = GetLayeredImage();
    if (!picture || !image)
        return FALSE;
    switch (image->GetSelectionState()) {
        case kSelectionNone:
            // Freeing on failure matters because success is judged at the end by IsValid alone;
            // leftover contents would pass for a picture.
            if (!image->ComposeView(*picture, TRUE, nullptr, 1, FALSE, FALSE, TRUE))
                picture->Free();
            break;
        case kSelectionMask: {
            // The call needs somewhere to put the mask, but only the pixels are wanted here.
            C_Image mask;
            image->ExtractSelectedLayerPixels(image->GetActiveLayerIndex(), *picture, mask, nullptr, nullptr,
                                              TRUE, TRUE);
            break;
        }
        default:
            if (!picture->Copy(&image->GetSavedSelection()))
                picture->Free();
            break;
    }
    return picture->IsValid() ? TRUE : FALSE;
}

void CKZRView::StopAnimationPlayback() {
    CKZRDoc* doc = GetDocument();
    // A null first argument ends the playback, whereas OnImageAnimate passes the view to start
    // one. The layers are redrawn only if PlayAnimation reports success.
    if (doc && doc->GetAnimationPlayback() && doc->PlayAnimation(nullptr, this))
        OnUpdate(this, kHintLayersChanged);
}

void CKZRView::OnImageAnimate() {
    CKZRDoc* doc = GetDocument();
    if (!doc)
        return;
    // Settling the modal operation stops a running playback: that is all then.
    const bool playing = doc->GetAnimationPlayback() != nullptr;
    // playing has to be read before this call. Read afterwards it would be false, and the command
    // would restart the animation it had just stopped.
    if (!FinishModalOperation() || playing)
        return;
    if (doc->PlayAnimation(this, this))
        OnUpdate(this, kHintLayersChanged);
}

void CKZRView::OnUpdateCrop(CCmdUI* ui) {
    C_LayeredImage* image = GetLayeredImage();
    // Set on every update, because an earlier one may have left the crop-to-selection text in
    // place.
    ui->SetText(LoadStr(IDS_CROP));
    if (!image) {
        ui->Enable(FALSE);
        return;
    }
    if (image->GetActiveToolCommand() == ID_ADVANCED_CROP) {
        ui->Enable(!IsBusy());
        return;
    }
    if (image->HasCropRect()) {
        ui->Enable(TRUE);
        return;
    }
    const bool outline = image->GetSelectionState() == kSelectionMask;
    if (outline)
        ui->SetText(LoadStr(IDS_CROP_TO_SELECTION));
    ui->Enable(outline);
}

void CKZRView::OnFlipHorizontal() {
    FlipActive(TRUE);
}

void CKZRView::OnFlipVertical() {
    FlipActive(FALSE);
}

// Flips the floating selection if there is one, otherwise the active layer. In both cases the undo
// step comes first, and the flip is dropped if it cannot be recorded.
void CKZRView::FlipActive(BOOL horizontal) {
    if (!FinishModalOperation())
        return;
    C_WaitCursor wait;
    if (!horizontal)
        StopAnimationPlayback();
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // An outline selection flips as a floating copy of its pixels.
    if (image->GetSelectionState() == kSelectionMask) {
        BOOL error = FALSE;
        // Only a failure that sets error is reported. After any other one the outline is still
        // there, and the state check further down ends the command without a flip.
        if (!FloatSelectionEx(FALSE, error) && error) {
            ShowOutOfMemory();
            return;
        }
    }
    // Read again, because floating the outline has just changed the state.
    const int state = image->GetSelectionState();
    if (IsFloatingSelection(state)) {
        image->SetUndoLabel(
            horizontal ? IDS_LABEL_SELECTION_FLIP_HORIZONTAL : IDS_LABEL_SELECTION_FLIP_VERTICAL, 0);
        // The step gets only the kind of flip and no pixels, which is enough because a flip undoes
        // itself: a row 1 2 3 mirrors to 3 2 1 and then back to 1 2 3.
        if (!image->PushUndoFlip(horizontal ? StoredUndoFlip(UndoFlip::SelectionMirror)
                                            : StoredUndoFlip(UndoFlip::SelectionFlip))) {
            ShowOutOfMemory();
            return;
        }
        // Pixels and mask have to turn together, or the mask would cover the wrong part of the
        // picture. Either may be empty and is then passed over.
        for (C_Image* part : {&image->GetSavedSelection(), &image->GetSelectionMask()}) {
            if (!part->IsValid())
                continue;
            if (horizontal)
                part->MirrorHorizontal();
            else
                part->FlipVertical();
        }
        image->RedrawSelection(TRUE);
        return;
    }
    if (state != kSelectionNone)
        return;
    image->SetUndoLabel(horizontal ? IDS_LABEL_IMAGE_FLIP_HORIZONTAL : IDS_LABEL_IMAGE_FLIP_VERTICAL, 0);
    if (!image->PushUndoFlip(horizontal ? StoredUndoFlip(UndoFlip::LayerMirror)
                                        : StoredUndoFlip(UndoFlip::LayerFlip))) {
        ShowOutOfMemory();
        return;
    }
    C_ImageLayer* layer = image->GetActiveLayer();
    // The third place stays null unless the layer has a mask that is linked to it. An unlinked
    // mask keeps its position while the layer turns beneath it.
    std::array<C_Image*, 3> parts{layer->GetImage(), layer->GetAlphaImage(), nullptr};
    if (layer->GetMask() && image->IsActiveLayerMaskLinked())
        parts[2] = layer->GetMaskImage();
    for (C_Image* part : parts) {
        if (!part || !part->IsValid())
            continue;
        if (horizontal)
            part->MirrorHorizontal();
        else
            part->FlipVertical();
    }
    image->InvalidateActiveLayer(nullptr);
}

// ---- Palette operations ----

void CKZRView::OnPaletteSwap() {
    if (!FinishModalOperation())
        return;
    C_LayeredImage* image = GetLayeredImage();
    C_Image* layer = ActiveLayerImage();
    // Palette commands need an indexed layer. A layer that is not null also proves that image is
    // not null, which the uses of *image below rely on.
    if (!layer || layer->Is24Bit())
        return;
    C_WaitCursor wait;
    if (!PushPaletteUndo(*image, layer, IDS_LABEL_PALETTE_SWAP))
        return;
    layer->SwapPaletteIndices(0);
    AfterPaletteChanged(*image);
}

void CKZRView::OnPaletteOpen() {
    if (!FinishModalOperation())
        return;
    C_Image* layer = ActiveLayerImage();
    // Checked before the dialog, so the user is not asked for a file that a 24-bit layer could not
    // use.
    if (!layer || layer->Is24Bit())
        return;
    std::string path;
    const bool chosen = PromptPaletteFile(*this, true, path);
    // Image and layer are fetched anew and checked again, since the document may have changed
    // while the dialog was open.
    C_LayeredImage* image = GetLayeredImage();
    layer = ActiveLayerImage();
    if (!chosen || !layer || layer->Is24Bit())
        return;
    C_WaitCursor wait;
    RGBQUAD entries[256]{};
    int count = 0;
    // The file is read into a local table before anything else happens, so an unreadable one
    // changes neither the layer, the undo history nor the remembered path.
    if (!ReadPaletteTextFile(std::filesystem::path(path), entries, count)) {
        AfxMessageBox(IDS_PALETTE_UNREADABLE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WriteSettingStringNamed(IDS_SEC_COLORCONV, kPaletteFileSetting, path);
    if (!PushPaletteUndo(*image, layer, IDS_LABEL_PALETTE_FROM_FILE))
        return;
    layer->SetPalette(entries, count, true);
    AfterPaletteChanged(*image);
}

void CKZRView::OnColorBackground() {
    if (!FinishModalOperation())
        return;
    // The dialog pauses the marquee while it is open.
    ShowDocumentBackgroundColorDialog(GetLayeredImage(), this);
}

void CKZRView::OnImageAnimation() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !FinishModalOperation())
        return;
    C_AnimationDlg dialog(this);
    // The dialog gets the image itself and makes its changes there, so the result of DoModal is
    // not needed.
    dialog.SetLayeredImage(image);
    dialog.DoModal();
}

void CKZRView::OnPaletteSave() {
    if (!FinishModalOperation())
        return;
    C_Image* layer = ActiveLayerImage();
    if (!layer || layer->Is24Bit())
        return;
    std::string path;
    const bool chosen = PromptPaletteFile(*this, false, path);
    // Only the layer is fetched again after the dialog. Saving just reads its palette, so there is
    // no undo step and no refresh.
    layer = ActiveLayerImage();
    if (!chosen || !layer || layer->Is24Bit())
        return;
    C_WaitCursor wait;
    WriteSettingStringNamed(IDS_SEC_COLORCONV, kPaletteFileSetting, path);
    WritePaletteTextFile(std::filesystem::path(path), layer->GetPalette(), layer->GetColorCount());
}
