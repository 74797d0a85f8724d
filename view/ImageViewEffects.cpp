// The effect road of the view: the context an effect dialog works on, the
// undo step recorded when it is applied, the modal runners' table, the
// modeless sessions during which the view is busy, and the palette the
// transparency dialog applies.

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "colour/ui/ColorizeDlg.h"
#include "colour/ui/CurvesDlg.h"
#include "colour/ui/HistogramsDlg.h"
#include "common/OptionGroups.h"
#include "common/ui/WaitCursor.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "effects/ui/AdjustmentsPaletteDlg.h"
#include "effects/ui/BlindsDlg.h"
#include "effects/ui/CurlyQsDlg.h"
#include "effects/ui/DropShadowDlg.h"
#include "effects/ui/EdgeFillDlg.h"
#include "effects/ui/EdgeGlowDlg.h"
#include "effects/ui/FeedbackDlg.h"
#include "effects/ui/FiltersPaletteDlg.h"
#include "effects/ui/GradientColorizeDlg.h"
#include "effects/ui/MosaicAntiqueDlg.h"
#include "effects/ui/MosaicGlassDlg.h"
#include "effects/ui/MotionBlurDlg.h"
#include "effects/ui/NewImageChoice.h"
#include "effects/ui/PuzzleDlg.h"
#include "effects/ui/RippleWhirlDlg.h"
#include "effects/ui/RotatingMirrorsDlg.h"
#include "effects/ui/SeamlessPatternDlg.h"
#include "effects/ui/SimpleDeformDlg.h"
#include "effects/ui/SketchDlg.h"
#include "effects/ui/SpikyHaloDlg.h"
#include "effects/ui/SymmetricPatternDlg.h"
#include "effects/ui/TwirlDlg.h"
#include "effects/ui/UserAdjustmentsDlg.h"
#include "effects/ui/UserFiltersDlg.h"
#include "effects/ui/WarpDlg.h"
#include "effects/ui/WaveDlg.h"
#include "effects/ui/WeaveDlg.h"
#include "image/Image.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/EffectsControls.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// Bit tested in the active layer's flags by BeginEffect. Together with an enabled layer mask it
// makes maskApplies true even when nothing is selected.
constexpr int kLayerFlagMaskApplies = 4;

// Motion Blur repaints the whole layer and passes the context's mask-applies flag.
constexpr unsigned kMotionBlurRun = CKZRView::kEffectRepaintLayer | CKZRView::kEffectOwnMaskChoice;

// The modal effects: command, undo label, what the runner adds.
constexpr CKZRView::ModalEffectRow kModalEffects[] = {
    {ID_MOSAIC_GLASS, IDS_LABEL_MOSAIC_GLASS, 0},
    {ID_MOSAIC_ANTIQUE, IDS_LABEL_MOSAIC_ANTIQUE, 0},
    {ID_EDGE_GLOW, IDS_LABEL_EDGE_GLOW, 0},
    {ID_EDGE_FILL, IDS_LABEL_EDGE_FILL, 0},
    {ID_SKETCH, IDS_LABEL_SKETCH, 0},
    {ID_WEAVE, IDS_LABEL_WEAVE, 0},
    {ID_TWIRL, IDS_TWIRL_DEFORMATION, 0},
    {ID_FEEDBACK, IDS_LABEL_FEEDBACK, 0},
    {ID_ROTATING_MIRRORS, IDS_ROTATING_MIRRORS_DEFORMATION, CKZRView::kEffectDropSelection},
    {ID_CURLYQS, IDS_KEY_CURLYQS, 0},
    {ID_RIPPLE, IDS_KEY_RIPPLE, 0},
    {ID_WHIRL, IDS_KEY_WHIRL, 0},
    {ID_SPIKY_HALO, IDS_KEY_SPIKYHALO, 0},
    {ID_WAVE, IDS_KEY_WAVE, 0},
    {ID_WARP, IDS_KEY_WARP, 0},
    {ID_SYMMETRIC_PATTERN, IDS_SYMMETRIC_PATTERN_EFFECT, CKZRView::kEffectNewDocument},
    {ID_BLINDS, IDS_KEY_BLINDS, 0},
    {ID_PUZZLE, IDS_KEY_PUZZLE, 0},
    {ID_GRADIENT_COLORIZE, IDS_KEY_GRADIENTCOLORIZE, 0},
    {ID_MOTION_BLUR, IDS_LABEL_MOTION_BLUR, kMotionBlurRun},
    {ID_SELECTION_COLORIZE, IDS_LABEL_SELECTION_COLORIZE, CKZRView::kEffectNeeds24Bit},
    {ID_BUTTONIZE, IDS_LABEL_BUTTONIZE, 0},
    {ID_SEAMLESS_PATTERN, IDS_KEY_SEAMLESSPATTERN, CKZRView::kEffectNewDocument},
};

// Simple deformation types 0 and 2..16 and their labels.
struct DeformationLabel {
    // Matched by value and not used as an index: type 1 has no row, so type 2 sits at index 1.
    int type;
    UINT label;
};
// The first row doubles as the fallback of SimpleDeformationLabel, so it has to stay first if rows
// are added or moved.
constexpr DeformationLabel kDeformationLabels[] = {
    {0, IDS_ELLIPSE_DEFORMATION},
    {2, IDS_PINCH_DEFORMATION},
    {3, IDS_PUNCH_DEFORMATION},
    {4, IDS_CONVEX_HORIZONTAL_CYLINDER_DEFORMATION},
    {5, ID_CYLINDER_CONCAVE_HOR},
    {6, IDS_CONVEX_VERTICAL_CYLINDER_DEFORMATION},
    {7, IDS_CONCAVE_VERTICAL_CYLINDER_DEFORMATION},
    {8, IDS_HORIZONTAL_PERSPECTIVE_DEFORMATION},
    {9, IDS_VERTICAL_PERSPECTIVE_DEFORMATION},
    {10, IDS_HORIZONTAL_SKEW_DEFORMATION},
    {11, ID_CURLYQS},
    {12, IDS_SPINNING_WHEEL_DEFORMATION},
    {13, IDS_PENTAGON_DEFORMATION},
    {14, IDS_HEXAGON_DEFORMATION},
    {15, IDS_TRIANGLE_DEFORMATION},
    {16, IDS_LOZENGE_DEFORMATION},
};

// The dialogs of the modal effects, made for a run; the table grows as the
// dialogs are built.
struct EffectDialogFactory {
    // The key shared with kModalEffects. A row here is reachable through RunEffect only when that
    // table has a row for the same command too.
    UINT command;
    // A plain function pointer, so the table can hold template instances. The caller owns the
    // dialog it returns.
    std::unique_ptr<C_EffectDlgBase> (*make)();
};
template <class Dialog>
std::unique_ptr<C_EffectDlgBase> Make() {
    // Serves the dialogs that need no constructor argument; one that does needs its own maker, as
    // MakeRippleWhirl shows.
    return std::make_unique<Dialog>();
}
// Ripple (mode 0) and Whirl (mode 1) share one dialog.
template <int Mode>
std::unique_ptr<C_EffectDlgBase> MakeRippleWhirl() {
    return std::make_unique<C_RippleWhirlDlg>(Mode);
}
const EffectDialogFactory kEffectDialogs[] = {
    {ID_EDGE_GLOW, &Make<C_EdgeGlowDlg>},
    {ID_EDGE_FILL, &Make<C_EdgeFillDlg>},
    {ID_TWIRL, &Make<C_TwirlDlg>},
    {ID_FEEDBACK, &Make<C_FeedbackDlg>},
    {ID_CURLYQS, &Make<C_CurlyQsDlg>},
    {ID_BLINDS, &Make<C_BlindsDlg>},
    {ID_GRADIENT_COLORIZE, &Make<C_GradientColorizeDlg>},
    {ID_MOSAIC_ANTIQUE, &Make<C_MosaicAntiqueDlg>},
    {ID_MOSAIC_GLASS, &Make<C_MosaicGlassDlg>},
    {ID_MOTION_BLUR, &Make<C_MotionBlurDlg>},
    {ID_SKETCH, &Make<C_SketchDlg>},
    {ID_WEAVE, &Make<C_WeaveDlg>},
    {ID_RIPPLE, &MakeRippleWhirl<0>},
    {ID_WHIRL, &MakeRippleWhirl<1>},
    {ID_SPIKY_HALO, &Make<C_SpikyHaloDlg>},
    {ID_WARP, &Make<C_WarpDlg>},
    {ID_WAVE, &Make<C_WaveDlg>},
    {ID_ROTATING_MIRRORS, &Make<C_RotatingMirrorsDlg>},
    {ID_PUZZLE, &Make<C_PuzzleDlg>},
    {ID_SEAMLESS_PATTERN, &Make<C_SeamlessPatternDlg>},
    {ID_SYMMETRIC_PATTERN, &Make<C_SymmetricPatternDlg>},
};

// Returns a pointer into the static table, valid for the whole run of the program, or null when
// the command has no dialog here.
const EffectDialogFactory* FindEffectDialog(UINT command) {
    for (const EffectDialogFactory& row : kEffectDialogs)
        if (row.command == command)
            return &row;
    return nullptr;
}

// The tile a pattern dialog was asked at OK to open as a new image; its
// pixels leave the dialog, which goes right after. Null: no such choice.
std::unique_ptr<C_Image> TakeNewImage(C_EffectDlgBase& dialog) {
    // The choice is an optional interface. A dialog that does not implement it gives null here,
    // and its OK is then committed like that of any ordinary effect.
    auto* choice = dynamic_cast<C_NewImageChoice*>(&dialog);
    if (!choice || !choice->GetNewImageChoice())
        return nullptr;
    C_Image* pattern = choice->GetPatternImage();
    if (!pattern || !pattern->IsValid())
        return nullptr;
    auto image = std::make_unique<C_Image>();
    image->Attach(*pattern);
    return image;
}

// Runs the row's dialog on the context; the modal effects use the mask,
// except the one that decides with the context's mask-applies flag.
CKZRView::EffectDialogResult RunEffectDialog(CKZRView& view, const CKZRView::EffectContext& context,
                                             const CKZRView::ModalEffectRow& row) {
    const EffectDialogFactory* factory = FindEffectDialog(row.command);
    std::unique_ptr<C_EffectDlgBase> dialog = factory ? factory->make() : nullptr;
    // RunEffect has already checked HasEffectDialog, so a command without a dialog gets this far
    // only if the runner is passed to RunModalEffect by another way.
    if (!dialog)
        return {};
    // Twirl has no such flag and passes 1 whatever the context says. Motion Blur has it, so with
    // no selection and no applying layer mask it passes 0.
    const int useMask = (row.flags & CKZRView::kEffectOwnMaskChoice) ? (context.maskApplies ? 1 : 0) : 1;
    dialog->SetPreviewContext(&view, context.source, context.savedCopy, context.mask, context.preview,
                              context.pristine, context.result, context.thumbnailMask, context.hasSelection,
                              useMask);
    // DoModal blocks until the dialog closes. The dialog works on images owned by the view, so the
    // context must stay alive until this call returns.
    CKZRView::EffectDialogResult answer{dialog->DoModal(), nullptr};
    if (answer.result == IDOK && (row.flags & CKZRView::kEffectNewDocument))
        answer.newDocument = TakeNewImage(*dialog);
    return answer;
}

void ShowNoMemory() {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

// The size of a w x h rectangle fitted into the thumbnail square: never
// enlarged, aspect kept, at least one pixel a side.
SIZE ThumbnailSize(int width, int height) {
    const int side = CKZRView::kEffectThumbnailSide;
    // A rectangle that already fits keeps its size. One of 0 x 0 also leaves here unchanged,
    // without the one-pixel minimum applied below.
    if (width <= side && height <= side)
        return {width, height};
    // The smaller ratio wins, so both sides fit. If the side were 100, 400 x 200 would scale by
    // 0.25 to 100 x 50, and 1000 x 2 by 0.1 to 100 x 0.2, whose height rounds to 0 and is raised
    // to 1.
    const double scale = std::min(static_cast<double>(side) / width, static_cast<double>(side) / height);
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

// Puts the saved pixels back into the image the effect wrote into.
void PutBack(C_Image& target, const C_Image& saved) {
    // Copying only the bits is enough while both images have the same layout. If the effect
    // changed the size or the format, the whole image has to be copied back.
    if (target.IsSameSizeAndFormat(saved))
        target.CopyBits(saved);
    else
        target.Copy(&saved);
}

}  // namespace

// ---- The context ----

BOOL CKZRView::BeginEffect(BOOL allowPalette) {
    // On success m_effect is filled, the marquee is off, and the caller has to call EndEffect when
    // done. The failures after the first check clean up for themselves, so a caller that gets
    // FALSE must not commit anything and has nothing to release.
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // Drops a context still held from an earlier run. The code below relies on the cleared state:
    // a null mask means that no selection supplied one, and a palette run leaves the thumbnail
    // mask null.
    EndEffect();
    if (CKZRDoc* doc = GetDocument(); doc && doc->GetAnimationPlayback()) {
        StopAnimationPlayback();
        update();
    }
    C_Image* layerImage = image->GetActiveLayerImage();
    C_ImageViewHost& host = GetImageViewHost();
    // The colours are set on the layer image first because the floating selection and the preview
    // take theirs from the source further down.
    layerImage->SetForegroundColor(host.GetDrawingColor(true));
    layerImage->SetBackgroundColor(host.GetDrawingColor(false));

    const int activeLayer = image->GetActiveLayerIndex();
    // True only for a layer that is not 24-bit when the caller does not allow it. Callers here
    // pass TRUE for RGB or grey, so a grey layer takes the full road with selection and mask,
    // while an indexed colour layer takes the palette road.
    const bool palette = !layerImage->Is24Bit() && !allowPalette;
    m_effectWorkMask = std::make_unique<C_Image>();
    if (palette) {
        // The palette road works on the whole layer, so the selection is dropped before the source
        // is chosen.
        DeselectForEffect(FALSE);
        m_effect.source = layerImage;
        m_effect.hasSelection = FALSE;
    } else {
        const int state = image->GetSelectionState();
        if (state == kSelectionMask) {
            // The layered image reports an empty part (2407) or memory itself.
            if (image->MakeLayerSelectionMask(activeLayer, *m_effectWorkMask, TRUE, TRUE, FALSE) != 0) {
                EndEffect();
                return FALSE;
            }
            m_effect.source = layerImage;
            m_effect.mask = m_effectWorkMask.get();
            m_effect.hasSelection = TRUE;
        } else if (IsFloatingSelection(state)) {
            // The pixels of a floating selection live outside the layer, so they become the
            // source. The mask is the image's own, not a copy, and m_effectWorkMask stays as
            // constructed; that is why the histogram and curves code tests IsValid before using
            // the work mask.
            C_Image& floating = image->GetSavedSelection();
            floating.CopyDrawingColors(*layerImage);
            m_effect.source = &floating;
            m_effect.mask = &image->GetSelectionMask();
            m_effect.hasSelection = TRUE;
        } else {
            m_effect.source = layerImage;
            m_effect.hasSelection = FALSE;
        }
    }
    // Still null on the palette road and when nothing is selected. The layer's effective alpha
    // then says where the effect acts.
    if (!m_effect.mask) {
        if (!image->GetLayerEffectiveAlpha(activeLayer, *m_effectWorkMask)) {
            EndEffect();
            ShowNoMemory();
            return FALSE;
        }
        m_effect.mask = m_effectWorkMask.get();
    }

    CRect bounds;
    // The preview shows only the rectangle the mask covers, not the whole source, so a small
    // selection in a large layer still gets a detailed thumbnail.
    m_effect.mask->GetMaskBounds(bounds);
    m_effect.effectRect = bounds;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // One size for the preview, its pristine and result copies and the thumbnail mask, so that
    // their pixels correspond one to one.
    const SIZE thumb = ThumbnailSize(width, height);
    // Members and not locals, because a modeless session goes on using these images long after
    // this method has returned.
    m_effectSaved = std::make_unique<C_Image>();
    m_effectPreview = std::make_unique<C_Image>();
    m_effectPristine = std::make_unique<C_Image>();
    m_effectResult = std::make_unique<C_Image>();
    // A full copy of the source, later handed to the undo step. From here on made carries the
    // first failure forward: the later steps are skipped and one cleanup below handles them all.
    bool made = m_effectSaved->Copy(m_effect.source);
    // Nearest sampling picks existing pixels. Palette indexes cannot be averaged, since the mean
    // of two indexes may name an unrelated colour.
    if (made && palette)
        made = m_effectPreview->ResampleNearest(bounds.left, bounds.top, width, height, m_effect.source,
                                                thumb.cx, thumb.cy, 0, 0);
    else if (made)
        made = m_effectPreview->Resample(0, bounds.left, bounds.top, width, height, m_effect.source, thumb.cx,
                                         thumb.cy, FALSE);
    // The filtered resampler leaves the drawing colours at their defaults;
    // engines that read them (gradients) must preview in the source's.
    if (made)
        m_effectPreview->CopyDrawingColors(*m_effect.source);
    made =
        made && m_effectPristine->Copy(m_effectPreview.get()) && m_effectResult->Copy(m_effectPreview.get());
    // A palette run has no thumbnail mask, so its dialog receives a null pointer for it.
    if (made && !palette) {
        m_effectThumbnailMask = std::make_unique<C_Image>();
        made = m_effectThumbnailMask->CreateGrey(thumb.cx, thumb.cy);
        if (made)
            m_effectThumbnailMask->StretchRectFrom(0, 0, thumb.cx, thumb.cy, *m_effect.mask, bounds.left,
                                                   bounds.top, width, height);
    }
    if (!made) {
        EndEffect();
        ShowNoMemory();
        return FALSE;
    }
    // The raw pointers are published only once every image exists. They own nothing: the
    // unique_ptr members do, and EndEffect clears both together.
    m_effect.savedCopy = m_effectSaved.get();
    m_effect.preview = m_effectPreview.get();
    m_effect.pristine = m_effectPristine.get();
    m_effect.result = m_effectResult.get();
    m_effect.thumbnailMask = m_effectThumbnailMask.get();

    // Switched back on by EndEffect, so a successful start without a matching end would leave the
    // marquee off.
    EnableMarquee(FALSE);
    // A selection is enough by itself. Without one, the layer needs both an enabled mask and the
    // flag bit: flags of 6 contain 4 and pass, flags of 3 do not.
    m_effect.maskApplies =
        m_effect.hasSelection ||
        (image->GetActiveLayerEnabledMask() && (image->GetActiveLayerFlags() & kLayerFlagMaskApplies) != 0);
    return TRUE;
}

// Called after the effect has written its pixels: savedCopy holds the state before it and becomes
// the undo step. The selection state is read afresh to choose between layer and floating pixels,
// so it must not have changed since BeginEffect. TRUE means that the step was recorded.
BOOL CKZRView::CommitEffectUndo(UINT label, C_Image* savedCopy, BOOL paletteOnly) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !savedCopy)
        return FALSE;
    image->SetUndoLabel(static_cast<int>(label), 0);
    const int state = image->GetSelectionState();
    BOOL pushed = FALSE;
    // Used only for putting pixels back. It has to name the image the effect wrote into, hence the
    // switch in the floating branch.
    C_Image* target = image->GetActiveLayerImage();
    if (paletteOnly) {
        pushed = image->PushUndoLayerPalette(savedCopy);
    } else if (IsFloatingSelection(state)) {
        pushed = image->PushUndoFloatingPixels(savedCopy);
        target = &image->GetSavedSelection();
    } else {
        pushed = image->PushUndoLayerImage(savedCopy, -1);
    }
    if (pushed)
        return TRUE;
    // The effect is undone on the spot: the document stays as it was.
    PutBack(*target, *savedCopy);
    image->InvalidateAll();
    ShowNoMemory();
    return FALSE;
}

// May be called with no context open, as BeginEffect does. Afterwards each pointer taken from
// m_effect's preview, saved or work images is dangling, so committing and building adjustment
// layers must come first.
void CKZRView::EndEffect() {
    m_effectSaved.reset();
    m_effectPreview.reset();
    m_effectThumbnailMask.reset();
    m_effectPristine.reset();
    m_effectResult.reset();
    m_effectWorkMask.reset();
    m_effect = EffectContext{};
    EnableMarquee(TRUE);
}

// ---- What the dialogs ask of the view ----

void CKZRView::RedrawSelection(BOOL rebuildOutline) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    WaitCursorScope wait;
    image->RedrawSelection(rebuildOutline);
}

void CKZRView::RefreshActiveLayer() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    WaitCursorScope wait;
    image->InvalidateActiveLayer(nullptr);
}

// White stands in when the view has no image, so the caller gets a usable colour in either case.
COLORREF CKZRView::GetEffectBackgroundColor() const {
    const C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetBackgroundColor() : RGB(255, 255, 255);
}

// ---- Modal runners ----

const CKZRView::ModalEffectRow* CKZRView::FindModalEffect(UINT command) {
    for (const ModalEffectRow& row : kModalEffects)
        if (row.command == command)
            return &row;
    return nullptr;
}

// An unknown type is not an error: type 1, which has no row, gets the ellipse label of the first
// row.
UINT CKZRView::SimpleDeformationLabel(int type) {
    for (const DeformationLabel& row : kDeformationLabels)
        if (row.type == type)
            return row.label;
    return kDeformationLabels[0].label;
}

// A command needs a row in both tables, one for the label and flags and one for the dialog.
// Colorize has only the first, so it is refused here and runs through OnSelectionEditColorize
// instead.
BOOL CKZRView::HasEffectDialog(UINT command) {
    return FindEffectDialog(command) && FindModalEffect(command) ? TRUE : FALSE;
}

// TRUE means that an undo step was recorded. An unknown command, a refused start, a cancelled
// dialog and a tile opened as a new image all give FALSE.
BOOL CKZRView::RunEffect(UINT command) {
    const ModalEffectRow* row = FindModalEffect(command);
    if (!row || !HasEffectDialog(command))
        return FALSE;
    return RunModalEffect(*row, &RunEffectDialog);
}

// Any type other than 0 runs Whirl, in line with modes 0 and 1 of the shared dialog.
void CKZRView::RunRippleWhirl(int type) {
    RunEffect(type == 0 ? ID_RIPPLE : ID_WHIRL);
}

// The common frame of the modal effects: check the layer, open the context, let runDialog show its
// dialog, record the undo step on OK, close the context. The runner only answers; committing and
// cleaning up stay here.
BOOL CKZRView::RunModalEffect(const ModalEffectRow& row, EffectDialogRun runDialog) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !runDialog)
        return FALSE;
    const C_Image* layerImage = image->GetActiveLayerImage();
    // An indexed colour layer gives FALSE, which makes BeginEffect drop the selection and take the
    // palette road.
    BOOL allowPalette = layerImage->IsRgbOrGrey() ? TRUE : FALSE;
    // Such an effect needs a 24-bit layer and a selection, and is refused before anything has been
    // changed. With a 24-bit layer BeginEffect ignores allowPalette, so the assignment does not
    // alter its choice.
    if (row.flags & kEffectNeeds24Bit) {
        if (!layerImage->Is24Bit() || image->GetSelectionState() == kSelectionNone)
            return FALSE;
        allowPalette = FALSE;
    }
    // Has to come before BeginEffect, which picks the source and the mask from the selection
    // state; done later, the context would still describe the old selection.
    if (row.flags & kEffectDropSelection)
        DeselectForEffect(FALSE);
    if (!BeginEffect(allowPalette))
        return FALSE;
    const EffectDialogResult answer = runDialog(*this, m_effect, row);
    BOOL applied = FALSE;
    if (answer.result == IDOK) {
        if ((row.flags & kEffectNewDocument) && answer.newDocument) {
            // A new image from the untouched source: no undo step.
            GetImageViewHost().NewPatternDocument(answer.newDocument.get());
        } else {
            // The whole image is saved, even for an indexed layer, because a modal effect may move
            // pixels. CommitSessionUndo makes this choice from the format instead.
            applied = CommitEffectUndo(row.label, m_effect.savedCopy, FALSE);
            if (applied && (row.flags & kEffectRepaintLayer))
                RefreshActiveLayer();
        }
    }
    // Reached on OK and on cancel alike, and only after the commit, which still reads savedCopy.
    EndEffect();
    return applied;
}

// The deformations share one dialog, so no table row exists for them: one is built here with the
// label for the type and no flags. The lambda captures type because a runner is given only the
// view, the context and the row.
void CKZRView::RunSimpleDeformation(int type) {
    const ModalEffectRow row{0, SimpleDeformationLabel(type), 0};
    RunModalEffect(row, [type](CKZRView& view, const EffectContext& context, const ModalEffectRow& row) {
        C_SimpleDeformDlg dialog;
        dialog.SetPreviewContext(type, row.label, &view, context.source, context.savedCopy, context.mask,
                                 context.preview, context.pristine, context.result, context.thumbnailMask,
                                 context.hasSelection, 1);
        return EffectDialogResult{dialog.DoModal(), nullptr};
    });
}

// ---- Sessions ----

void CKZRView::BeginEffectSession(QWidget* dialog, int kind) {
    C_ImageViewHost& host = GetImageViewHost();
    // Remembered before the dropper is selected, so that ClearEffectSession can restore it.
    // Starting a second session without ending the first would remember the dropper instead.
    m_nToolBeforeSession = host.GetCurrentTool();
    host.SelectTool(kToolSessionDropper);
    SetSessionDialog(dialog);
    m_nSessionKind = kind;
    host.SetDialogOwnerView(this);
    if (dialog && !dialog->isVisible())
        dialog->show();
}

// Undoes BeginEffectSession only. The effect context is left open on purpose for the callers,
// which still need savedCopy or the work mask before they call EndEffect.
void CKZRView::ClearEffectSession() {
    C_ImageViewHost& host = GetImageViewHost();
    SetSessionDialog(nullptr);
    host.SetDialogOwnerView(nullptr);
    host.SelectTool(m_nToolBeforeSession);
}

// Does nothing without an open context, so it must run before EndEffect. A saved copy that is
// neither RGB nor grey means a session on a palette image, for which only the palette is recorded.
void CKZRView::CommitSessionUndo(UINT label) {
    C_Image* saved = m_effect.savedCopy;
    if (!saved)
        return;
    CommitEffectUndo(label, saved, saved->IsRgbOrGrey() ? FALSE : TRUE);
    GetImageViewHost().NotifyActiveImageView();
}

// kind is the resource id of the dialog that ends and selects the undo label; IDD_ADJUST_PALETTE
// is the one recorded as Filters. Without apply no undo step is made.
void CKZRView::EndAdjustmentPreview(int kind, BOOL apply) {
    ClearEffectSession();
    if (apply) {
        switch (kind) {
            case static_cast<int>(IDD_PALETTE_TRANSPARENCY):
                GetImageViewHost().NotifyActiveImageView();
                return;
            case static_cast<int>(IDD_ADJUSTMENTS_PALETTE):
                CommitSessionUndo(IDS_LABEL_ADJUSTMENTS);
                break;
            case static_cast<int>(IDD_ADJUST_PALETTE):
                CommitSessionUndo(IDS_LABEL_FILTERS);
                break;
            case static_cast<int>(IDD_USER_ADJUSTMENTS):
                CommitSessionUndo(IDS_LABEL_USER_ADJUSTMENTS);
                break;
            case static_cast<int>(IDD_USER_FILTERS):
                CommitSessionUndo(IDS_LABEL_USER_FILTERS);
                break;
            default:
                break;
        }
    }
    EndEffect();
}

// Opens the context, lets start hand it to the dialog, and begins the session only if start
// agrees. The checks come before BeginEffect, so only a refusal by start has a context to release.
BOOL CKZRView::StartSessionDialog(UINT command, const SessionStart& start) {
    if (!FinishModalOperation())
        return FALSE;
    C_LayeredImage* image = GetLayeredImage();
    QWidget* dialog = GetImageViewHost().GetSessionDialog(command);
    const C_Image* layer = image ? image->GetActiveLayerImage() : nullptr;
    if (!dialog || !layer || !layer->IsValid() || !start)
        return FALSE;
    if (!BeginEffect(layer->IsRgbOrGrey() ? TRUE : FALSE))
        return FALSE;
    // The inner block ends the wait cursor before the session begins and the user can work in the
    // dialog.
    bool started = false;
    {
        WaitCursorScope wait;
        started = start(dialog, m_effect);
    }
    if (!started) {
        EndEffect();
        return FALSE;
    }
    BeginEffectSession(dialog, 1);
    return TRUE;
}

void CKZRView::OnColorHistograms() {
    // The host returns a plain QWidget, so the cast confirms the type. A wrong type or a failed
    // Create returns false, and StartSessionDialog then closes the context again.
    StartSessionDialog(ID_COLOR_HISTOGRAMS, [this](QWidget* window, const EffectContext& context) {
        auto* dialog = dynamic_cast<C_HistogramsDlg*>(window);
        if (!dialog)
            return false;
        dialog->SetPreviewContext(this, context.source, context.savedCopy, context.mask, context.preview,
                                  context.pristine, context.result, context.thumbnailMask,
                                  context.hasSelection, 1);
        return dialog->Create();
    });
}

// FALSE does not simply mean cancel: the dialog is then asked for a result, and if it has one, the
// levels are committed as an adjustment of their own instead of as changed pixels. Only when
// GetResult also says no is nothing kept.
void CKZRView::EndHistogramAdjustment(BOOL apply) {
    ClearEffectSession();
    if (apply) {
        CommitSessionUndo(IDS_LABEL_HISTOGRAM);
    } else if (auto* dialog =
                   dynamic_cast<C_HistogramsDlg*>(GetImageViewHost().GetSessionDialog(ID_COLOR_HISTOGRAMS))) {
        LevelsRange input[4], output[4];
        double mid[4];
        C_LayeredImage* image = GetLayeredImage();
        // The layer's picture is the work mask: the levels act where it is white.
        C_Image* limit =
            m_effectWorkMask && m_effectWorkMask->IsValid() ? m_effectWorkMask.get() : m_effect.mask;
        if (dialog->GetResult(input, mid, output) && image && limit) {
            LevelPair in[4], out[4];
            // Copies the dialog's range type into the one the image takes, for each of the four
            // sets; the middle values need no conversion.
            for (int c = 0; c < 4; ++c) {
                in[c] = LevelPair{input[c].low, input[c].high};
                out[c] = LevelPair{output[c].low, output[c].high};
            }
            if (image->CommitHistogramAdjustment(*limit, in, mid, out))
                GetImageViewHost().NotifyActiveImageView();
        }
    }
    // Must stay last, since limit may point to the work mask that is freed here.
    EndEffect();
}

void CKZRView::EndCurvesAdjustment(BOOL apply) {
    // Fetched before ClearEffectSession sets the session dialog to null. Read afterwards it would
    // be null, and a result the dialog holds would be lost.
    auto* curves = dynamic_cast<C_CurvesDlg*>(m_pSessionDialog.data());
    ClearEffectSession();
    if (apply) {
        CommitSessionUndo(IDS_LABEL_CURVES);
    } else if (curves) {
        // Each of the four tables has one output byte for every input value from 0 to 255. The
        // points travel along with them to MakeCurvesLayer.
        BYTE tables[4][256];
        std::int32_t counts[4];
        POINT points[4][kCurveStatePoints];
        if (curves->GetResult(tables, counts, points))
            MakeCurvesLayer(tables, counts, points);
    }
    EndEffect();
}

// Needs the effect context still open, as the mask comes from it. FALSE means that there was no
// image or mask, that memory ran out, or that the image refused the layer.
BOOL CKZRView::MakeCurvesLayer(const BYTE (*tables)[256], const std::int32_t* counts,
                               const POINT (*points)[kCurveStatePoints]) {
    C_LayeredImage* image = GetLayeredImage();
    // The layer's picture is the work mask: white where the curves act.
    const C_Image* mask =
        m_effectWorkMask && m_effectWorkMask->IsValid() ? m_effectWorkMask.get() : m_effect.mask;
    if (!image || !mask)
        return FALSE;
    // The conversion works on a copy because mask may be the image's own selection mask, which
    // must keep its format.
    C_Image picture;
    if (!picture.Copy(mask) || !picture.ConvertTo24Bit()) {
        ShowNoMemory();
        return FALSE;
    }
    // The loop reads kMaxCurvePoints entries of arrays that hold kCurveStatePoints, so the first
    // constant must not exceed the second. All slots are copied, whatever counts says.
    CurvePoint layerPoints[4][kMaxCurvePoints];
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < kMaxCurvePoints; ++i)
            layerPoints[c][i] = CurvePoint{points[c][i].x, points[c][i].y};
    return image->CommitCurvesAdjustment(picture, tables, counts, layerPoints);
}

void CKZRView::OnColorCurves() {
    C_LayeredImage* image = GetLayeredImage();
    C_CurvesDlg* dialog = GetImageViewHost().GetCurvesDialog();
    // One dialog serves every window: a run elsewhere keeps it.
    if (!image || !dialog || dialog->isVisible() || !FinishModalOperation())
        return;
    // The RGB or grey test follows the rule of the other sessions: only an indexed colour layer
    // goes down the palette road.
    if (!BeginEffect(image->GetActiveLayerImage()->IsRgbOrGrey() ? TRUE : FALSE))
        return;
    {
        WaitCursorScope wait;
        dialog->SetPreviewContext(this, m_effect.source, m_effect.savedCopy, m_effect.mask, m_effect.preview,
                                  m_effect.pristine, m_effect.result, m_effect.thumbnailMask,
                                  m_effect.hasSelection, m_effect.maskApplies);
    }
    // Set on each run, because the shared dialog must report to the view that opened it now. The
    // callback holds this, so the view has to outlive the run.
    dialog->SetEndRun([this](BOOL apply) { EndCurvesAdjustment(apply); });
    if (!dialog->Create()) {
        EndEffect();
        return;
    }
    BeginEffectSession(dialog, 1);
}

// Colorize has its own runner because its dialog takes a different set of arguments and can fail
// to accept them. The table row still supplies the label and the demand for a 24-bit layer with a
// selection.
void CKZRView::OnSelectionEditColorize() {
    const ModalEffectRow* row = FindModalEffect(ID_SELECTION_COLORIZE);
    if (!row || !FinishModalOperation())
        return;
    RunModalEffect(*row, [](CKZRView& view, const EffectContext& context, const ModalEffectRow&) {
        C_ColorizeDlg dialog;
        if (!dialog.SetPreviewContext(&view, context.source, context.savedCopy, context.mask, context.preview,
                                      context.pristine, context.result, context.thumbnailMask, 1)) {
            ShowNoMemory();
            // Reported as a cancel, so that RunModalEffect records nothing and closes the context
            // as usual.
            return EffectDialogResult{IDCANCEL, nullptr};
        }
        return EffectDialogResult{dialog.DoModal(), nullptr};
    });
}

void CKZRView::RaiseSessionDialog() {
    if (QWidget* dialog = m_pSessionDialog.data())
        dialog->raise();
}

// ---- Adjustments and Filters, predefined and the user's own ----

namespace {

// A session on the frame's dialog: the context (palette images allowed when
// the active image is RGB or grey), the dialog takes it, the session starts
// and the dialog opens. The dialog ends it through EndAdjustmentPreview.
void StartPaletteSession(CKZRView& view, C_AdjustPaletteBase* dialog) {
    // One dialog serves one view at a time.
    if (!view.FinishModalOperation() || dialog == nullptr || dialog->isVisible())
        return;
    C_LayeredImage* image = view.GetLayeredImage();
    if (image == nullptr)
        return;
    const C_Image* layerImage = image->GetActiveLayerImage();
    if (!view.BeginEffect(layerImage != nullptr && layerImage->IsRgbOrGrey() ? TRUE : FALSE))
        return;
    const CKZRView::EffectContext& context = view.GetEffectContext();
    {
        C_WaitCursor wait;
        // A refusal comes before any session exists, so closing the context is all the cleanup
        // needed.
        if (!dialog->SetPreviewContext(&view, context.source, context.savedCopy, context.mask,
                                       context.preview, context.pristine, context.result,
                                       context.thumbnailMask, context.hasSelection, context.maskApplies)) {
            AfxMessageBox(IDS_OUT_OF_MEMORY);
            view.EndEffect();
            return;
        }
    }
    // Here the session starts before Create, whose answer is not used. Curves and Histograms do it
    // the other way round, because a failed Create there means no session.
    view.BeginEffectSession(dialog, 1);
    dialog->Create();
}

}  // namespace

// This command and the three after it differ only in the dialog they fetch. The undo label is
// chosen at the end, by the kind passed to EndAdjustmentPreview.
void CKZRView::OnColorAdjustments() {
    StartPaletteSession(*this, GetImageViewHost().GetAdjustmentsPaletteDlg());
}

void CKZRView::OnColorFilters() {
    StartPaletteSession(*this, GetImageViewHost().GetFiltersPaletteDlg());
}

void CKZRView::OnUserAdjustments() {
    StartPaletteSession(*this, GetImageViewHost().GetUserAdjustmentsDlg());
}

void CKZRView::OnUserFilters() {
    StartPaletteSession(*this, GetImageViewHost().GetUserFiltersDlg());
}

// ---- Palette ----

void CKZRView::ApplyPalette(const RGBQUAD* colors, int count) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !colors)
        return;
    C_Image* layerImage = image->GetActiveLayerImage();
    // A 24-bit image stores colours directly and has no palette to replace.
    if (layerImage->Is24Bit())
        return;
    layerImage->SetPalette(colors, count, true);
    RefreshActiveLayer();
    // Floating pixels carry a palette of their own. Without the same change they would keep the
    // old colours while the layer beneath shows the new ones.
    if (image->GetSelectionState() != kSelectionNone) {
        C_Image& floating = image->GetSavedSelection();
        if (floating.IsValid() && !floating.Is24Bit())
            floating.SetPalette(colors, count, true);
        RedrawSelection(FALSE);
    }
}

// ---- Drop Shadow ----

BOOL CKZRView::ApplySelectionDropShadow(const DropShadowOptions& settings) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetSelectionState() == kSelectionNone)
        return FALSE;
    C_Image& mask = image->GetSelectionMask();
    if (!mask.IsValid())
        return FALSE;
    // The shadow is drawn into a copy, so a failure at any step up to the undo push leaves the
    // layer as it was.
    auto copy = std::make_unique<C_Image>();
    // Both positions are in image coordinates; their difference places the mask within the layer.
    // A selection at (50, 40) over a layer at (20, 10) gives (30, 30).
    const POINT offset = image->GetSelectionOffset();
    const POINT layer = image->GetActiveLayerPosition();
    int width = 0, height = 0;
    mask.GetSize(width, height);
    // The shadow takes the frame's background colour.
    const bool copied = copy->Copy(image->GetActiveLayerImage());
    if (copied) {
        copy->SetForegroundColor(GetImageViewHost().GetDrawingColor(true));
        copy->SetBackgroundColor(GetImageViewHost().GetDrawingColor(false));
    }
    if (!copied ||
        !copy->DropShadow(mask, offset.x - layer.x, offset.y - layer.y, 0, 0, width, height, settings)) {
        ShowNoMemory();
        return FALSE;
    }
    image->SetUndoLabel(static_cast<int>(IDS_LABEL_DROP_SHADOW), 0);
    // No saved copy is passed, because the layer still holds its old pixels at this point. The
    // push therefore has to come before Attach replaces them.
    if (!image->PushUndoLayerImage(nullptr, -1)) {
        ShowNoMemory();
        return FALSE;
    }
    image->GetActiveLayerImage()->Attach(*copy);
    RefreshActiveLayer();
    return TRUE;
}

void CKZRView::OnSelectionDropShadow() {
    C_LayeredImage* image = GetLayeredImage();
    RECT bounds;
    // The bounds themselves are not used; the call only makes sure that the active layer has some
    // before the dialog opens.
    if (!image || !FinishModalOperation() || !image->GetActiveLayerBounds(&bounds, FALSE))
        return;
    C_DropShadowDlg dialog(this);
    if (!dialog.IsPreviewValid()) {
        ShowNoMemory();
        return;
    }
    if (dialog.DoModal() != IDOK)
        return;
    DropShadowOptions settings;
    dialog.GetSettings(settings.horizontalOffset, settings.verticalOffset, settings.opacity, settings.blur);
    // The selection is checked in there, so without one the confirmed settings have no effect.
    ApplySelectionDropShadow(settings);
}

// ---- Commands ----

void CKZRView::RegisterEffectCommands() {
    OnCommandId(ID_SELECTION_DROP_SHADOW, [this] { OnSelectionDropShadow(); });
    // Grey layers are allowed here, unlike for Colorize below. The busy test keeps the command
    // disabled while a session is using the view.
    OnUpdateCommandUI(ID_SELECTION_DROP_SHADOW, [this](CCmdUI* ui) {
        C_LayeredImage* image = GetLayeredImage();
        ui->Enable(image && image->GetSelectionState() != kSelectionNone &&
                   image->GetActiveLayerImage()->IsRgbOrGrey() && !IsBusy());
    });
    OnCommandId(ID_SELECTION_COLORIZE, [this] { OnSelectionEditColorize(); });
    // The same conditions that kEffectNeeds24Bit enforces in RunModalEffect, so the command is not
    // offered where the run would be refused.
    OnUpdateCommandUI(ID_SELECTION_COLORIZE, [this](CCmdUI* ui) {
        C_LayeredImage* image = GetLayeredImage();
        ui->Enable(image && image->GetActiveLayerImage()->Is24Bit() &&
                   image->GetSelectionState() != kSelectionNone && !IsBusy());
    });
    // Cropping and replacing the layer with the selection share one handler, so a change to
    // OnImageCrop affects both commands.
    OnCommandId(ID_IMAGE_CROP, [this] { OnImageCrop(); });
    OnCommandId(ID_REPLACE_LAYER_WITH_SELECTION, [this] { OnImageCrop(); });
}
