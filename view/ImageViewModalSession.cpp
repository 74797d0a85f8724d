// Modal editing sessions of the image view: Free Transform, Advanced Crop and
// Free Deform edit their target through a frame that stays until the user
// applies (one undo step) or discards. The layered image keeps the tool and
// the work copies; the view picks the target, re-renders it from the tool's
// geometry and records the result.

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "objects/CompoundPath.h"
#include "objects/PathToolEvent.h"

#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "effects/FreeTransformTool.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "resources/PointerModes.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"
#include "view/ImageViewModal.h"

namespace {

// The quad tools' drags while no button is held: the current mouse keys.
TransformDragInfo HitAt(C_QuadToolLink& quad, int x, int y, double zoom) {
    // The zoom goes both to the tool and into the drag record before the hit test runs.
    TransformDragInfo info;
    info.zoom = zoom;
    quad.SetZoom(zoom);
    quad.HitTest(x, y, info);
    return info;
}

// A Free Deform hit as the pointer mode shown: off the handles no mode.
int ShownDeformMode(int hitType) {
    const int code = CKZRView::DeformHandleCode(hitType);
    return code == kPointerNone ? kPointerNothing : code;
}

// The undo label of a path session by what the start marked: the whole
// path (1), one sub-path (2), several sub-paths (3), or points.
int PathLabel(int tool, int target) {
    static constexpr int kTransform[4] = {IDS_LABEL_FREE_TRANSFORM_PATH_POINTS, IDS_LABEL_FREE_TRANSFORM_PATH,
                                          IDS_LABEL_FREE_TRANSFORM_SUB_PATH,
                                          IDS_LABEL_FREE_TRANSFORM_SUB_PATHS};
    static constexpr int kDeform[4] = {IDS_LABEL_FREE_DEFORM_PATH_POINTS, IDS_LABEL_FREE_DEFORM_PATH,
                                       IDS_LABEL_FREE_DEFORM_SUB_PATH, IDS_LABEL_FREE_DEFORM_SUB_PATHS};
    // Anything outside 1 to 3 falls to row 0, the label for points. A Free Deform session with
    // target 2 thus gets IDS_LABEL_FREE_DEFORM_SUB_PATH.
    const int row = target >= 1 && target <= 3 ? target : 0;
    return tool == ID_FREE_DEFORM ? kDeform[row] : kTransform[row];
}

}  // namespace

void ShowModalNoMemory() {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

// Resolves the session's target to the images a render writes. A floating selection or a layer has
// a mask and pixels, a plain selection or a layer mask has the mask alone. A path, or a layer
// target without an active layer, fills in nothing, so callers test the pointers before use.
ModalTargetImages ModalTargetOf(C_LayeredImage& image, int target) {
    ModalTargetImages t;
    C_ImageLayer* layer = image.GetActiveLayer();
    if (target == CKZRView::kModalSelection) {
        t.mask = &image.GetSelectionMask();
        if (image.GetSelectionState() == kSelectionFloating)
            t.pixels = &image.GetSavedSelection();
    } else if (target == CKZRView::kModalLayerMask && layer) {
        t.mask = layer->GetMaskImage();
    } else if (target == CKZRView::kModalLayer && layer) {
        t.mask = layer->GetAlphaImage();
        t.pixels = layer->GetImage();
    }
    return t;
}

// Moves the target on the canvas, using the same choice of target as ModalTargetOf. A path has no
// offset, so the call does nothing for it.
void SetModalTargetPosition(C_LayeredImage& image, int target, POINT at) {
    C_ImageLayer* layer = image.GetActiveLayer();
    if (target == CKZRView::kModalSelection)
        image.SetSelectionOffset(at);
    else if (target == CKZRView::kModalLayerMask && layer)
        layer->SetMaskOffset(at);
    else if (target == CKZRView::kModalLayer && layer)
        layer->SetPosition(at.x, at.y);
}

// ---- Handle codes ----

int CKZRView::ModalHandleCode(int kind, int handle, int zone) {
    // Both tables are indexed by the octant, 0 to 7, of a rotation hit. A kRotateStep entry is the
    // kRotate entry plus 8, so octant 2 gives 37 or 45.
    static constexpr int kRotate[8] = {40, 41, 37, 43, 39, 44, 38, 42};
    static constexpr int kRotateStep[8] = {48, 49, 45, 51, 47, 52, 46, 50};
    // Zone 4 shares one code among these kinds, so the cases below see it only for kind 1, which
    // handles it itself, and for kinds above 14, which ignore the zone.
    if (zone == 4 && kind >= 0 && kind <= 14 && kind != 1)
        return 53;
    switch (kind) {
        // Zone 0 and out-of-range zones give the plain 57, zones 1 to 3 give 58 to 60.
        case 0:
        case 8:
        case 10:
        case 11:
        case 12:
            return zone >= 1 && zone <= 3 ? 57 + zone : 57;
        // Zones 0 to 3 give 81 to 84. Zone 4 must be singled out, because 81 + 4 would be 85,
        // which DeformHandleCode uses for a Free Deform hit.
        case 1:
            return zone >= 0 && zone <= 4 ? (zone == 4 ? 53 : 81 + zone) : 57;
        case 2:
        case 9:
        case 14:
            return 53;
        // From here the kinds with zones own blocks of four codes: kind 4 has 61 to 64, kind 7 has
        // 65 to 68, kind 3 has 69 to 72, kind 6 has 73 to 76, and kinds 5 and 13 share 77 to 80.
        // For example, kind 3 in zone 2 gives 71.
        case 3:
            return zone >= 0 && zone <= 3 ? 69 + zone : 57;
        case 4:
            return zone >= 0 && zone <= 3 ? 61 + zone : 57;
        case 5:
        case 13:
            return zone >= 0 && zone <= 3 ? 77 + zone : 57;
        case 6:
            return zone >= 0 && zone <= 3 ? 73 + zone : 57;
        case 7:
            return zone >= 0 && zone <= 3 ? 65 + zone : 57;
        case 15:
            return 54;
        case 16:
            return 55;
        case 17:
            return 56;
        case 18:
            return handle >= 0 && handle <= 7 ? kRotate[handle] : 57;
        case 19:
            return handle >= 0 && handle <= 7 ? kRotateStep[handle] : 57;
        default:
            return 57;
    }
}

// Maps the hit types of the mesh to codes 85 to 92. Types 3 to 6 have no code and come out as
// kPointerNone, which ShownDeformMode turns into the mode for no handle.
int CKZRView::DeformHandleCode(int hitType) {
    switch (hitType) {
        case 1:
            return 85;
        case 2:
            return 86;
        case 7:
            return 87;
        case 8:
            return 88;
        case 9:
            return 89;
        case 10:
            return 90;
        case 11:
            return 91;
        case 12:
            return 92;
        default:
            return kPointerNone;
    }
}

// ---- Start ----

BOOL CKZRView::BeginModalOperation(int tool) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // Pixel mode is the starting assumption, and the path branch below changes it. EndModalStep
    // reads the mode to decide whether the work images have to be freed.
    image->SetToolMode(kToolModePixels);
    // The layered image is offered Free Transform first. If it declines, the view goes on to set
    // up a session of its own.
    if (tool == ID_FREE_TRANSFORM && image->BeginModalOperation(tool)) {
        update();
        return TRUE;
    }
    int width = 0, height = 0;
    GetCanvasSize(width, height);
    if (tool == ID_ADVANCED_CROP) {
        // CropAreaCommand may have left another mode behind, so a new crop session starts again
        // from a plain crop.
        m_nCropApplyMode = kCropApplyCrop;
        C_ModalToolState* state = image->StartAdvancedCrop();
        C_QuadToolLink* quad = state ? state->GetQuadLink() : nullptr;
        if (!quad) {
            image->EndModalTool();
            return FALSE;
        }
        if (C_CropToolLink* crop = state->GetCropLink())
            crop->SetFixedRect(0, 0, width - 1, height - 1);
        // The frame uses inclusive corners: a canvas of 800 by 600 starts with the frame (0, 0,
        // 799, 599).
        quad->SetRect(0, 0, width - 1, height - 1);
        UpdateAllViews();
        return TRUE;
    }
    if (tool != ID_FREE_TRANSFORM && tool != ID_FREE_DEFORM)
        return FALSE;

    // Starts the tool and lays its frame around the target. On failure it ends the tool itself,
    // but the copies made beforehand are left for the caller to release.
    auto startTool = [&](const RECT& frame) -> BOOL {
        C_ModalToolState* state =
            tool == ID_FREE_TRANSFORM ? image->StartFreeTransform() : image->StartFreeDeform();
        if (C_QuadToolLink* quad = state && tool == ID_FREE_TRANSFORM ? state->GetQuadLink() : nullptr) {
            quad->SetRect(frame.left, frame.top, frame.right, frame.bottom);
            return TRUE;
        }
        if (C_DeformToolLink* deform = state && tool == ID_FREE_DEFORM ? state->GetDeformLink() : nullptr) {
            deform->SetRect(frame.left, frame.top, frame.right, frame.bottom);
            return TRUE;
        }
        image->EndModalTool();
        return FALSE;
    };

    // The path, when the Path tool is still current and the path is shown
    // and has parts. Free Transform moves what is selected of it (the kind
    // picks the undo label), Free Deform the whole path.
    C_CompoundPath* path = image->GetPath();
    C_ImageViewHost& host = GetImageViewHost();
    if (host.GetCurrentTool() == kToolPath && host.IsPathVisible() && path && path->GetSubPathCount() > 0) {
        RECT bounds{0, 0, 0, 0};
        int kind = 1;
        // The kind comes back with the bounds. Zero means that nothing is selected to transform,
        // or for Free Deform that the path has no bounds, and then no session starts.
        if (tool == ID_FREE_TRANSFORM)
            kind = path->GetSelectedBounds(&bounds);
        else if (!path->GetBounds(&bounds))
            kind = 0;
        if (kind == 0)
            return FALSE;
        image->SetPathTransformTarget(kind);
        // The copy is both the source for the renders of this session and what a discard restores,
        // so it must exist before the tool starts.
        C_CompoundPath* clone = path->Clone(FALSE);
        if (!clone) {
            ShowModalNoMemory();
            return FALSE;
        }
        image->SetToolMode(kToolModePath);
        // The image holds one path copy by plain pointer, so an earlier one has to be deleted
        // before the new one replaces it.
        delete image->GetToolPathCopy();
        image->SetToolPathCopy(clone);
        image->SetToolRect(bounds);
        m_nModalTarget = kModalPath;
        // The image lets go of the copy before it is deleted, so no dangling pointer remains for
        // EndModalStep to delete a second time.
        if (!startTool(bounds)) {
            image->SetToolPathCopy(nullptr);
            delete clone;
            image->SetToolMode(kToolModePixels);
            return FALSE;
        }
        UpdateAllViews();
        return TRUE;
    }

    // Work image A takes the mask or alpha and B the colour pixels. B is filled just for a
    // floating selection or for a layer edited directly.
    C_Image& workA = image->GetWorkImageA();
    C_Image& workB = image->GetWorkImageB();
    C_ImageLayer* layer = image->GetActiveLayer();
    POINT offset{0, 0};
    bool copied = true;
    // A selection takes precedence over the active layer as the target.
    if (image->GetSelectionState() == kSelectionMask || image->GetSelectionState() == kSelectionFloating) {
        m_nModalTarget = kModalSelection;
        copied = workA.Copy(&image->GetSelectionMask());
        if (copied && image->GetSelectionState() == kSelectionFloating)
            copied = workB.Copy(&image->GetSavedSelection());
        offset = image->GetSelectionOffset();
    } else if (layer) {
        const bool toMask = image->IsActiveLayerPaintOnMask() != 0;
        m_nModalTarget = toMask ? kModalLayerMask : kModalLayer;
        copied = workA.Copy(toMask ? layer->GetMaskImage() : layer->GetAlphaImage());
        if (copied && !toMask)
            copied = workB.Copy(layer->GetImage());
        offset = toMask ? layer->GetMaskOffset() : layer->GetPosition();
    } else {
        return FALSE;
    }
    CRect bounds;
    // A mask without bounds has nothing to transform, and the start then fails silently; only a
    // failed copy brings up the message.
    if (!copied || !workA.GetMaskBounds(bounds)) {
        if (!copied)
            ShowModalNoMemory();
        image->FreeWorkImages();
        return FALSE;
    }
    // The offset is stored because a render moves the target, and restoring it needs the old
    // place.
    image->SetWorkOffset(offset);
    image->GetWorkRect() = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    // The work rectangle is in the copy's own coordinates, the frame in canvas coordinates. Bounds
    // from 10 to 50 with an offset of 100 give a frame from 110 to 150.
    const RECT frame{bounds.left + offset.x, bounds.top + offset.y, bounds.right + offset.x,
                     bounds.bottom + offset.y};
    image->SetToolRect(frame);
    if (!startTool(frame)) {
        image->FreeWorkImages();
        return FALSE;
    }
    UpdateAllViews();
    return TRUE;
}

// ---- Rendering ----

BOOL CKZRView::RenderModalOperation(BOOL live, BOOL final, BOOL& changed, BOOL redraw) {
    (void)live;
    changed = FALSE;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    BOOL rendered = FALSE;
    // An operation run by the layered image itself is tracked there. Its last argument is the
    // inverse of redraw, and changed reports whether it rendered.
    if (image->GetModalOperation() != 0) {
        BOOL result = FALSE;
        image->TrackModalOperation(final, result, rendered, redraw ? FALSE : TRUE);
        changed = rendered;
        return result;
    }
    const int tool = image->GetActiveToolCommand();
    // The branches below fall through to EndWaitCursor instead of returning, so the two calls stay
    // paired.
    BeginWaitCursor();
    BOOL ok = TRUE;
    // Cropping alters no pixels until it is applied, so moving its frame needs just a repaint.
    if (tool == ID_ADVANCED_CROP) {
        update();
    } else if (tool == ID_FREE_TRANSFORM && m_nModalTarget == kModalPath) {
        ok = RenderModalPath(changed);
        update();
    } else if (tool == ID_FREE_TRANSFORM) {
        ok = RenderModalQuad(final, changed);
    } else if (tool == ID_FREE_DEFORM) {
        ok = RenderModalDeform(final, changed);
    }
    EndWaitCursor();
    return ok;
}

// Draws the work copies into the tool's four corners and places the target there. A result of 0
// means drawn, 2 means out of memory, and other values mean nothing was drawn. The image must
// exist, which RenderModalOperation checks first.
BOOL CKZRView::RenderModalQuad(BOOL final, BOOL& changed) {
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = image->GetFreeTransformTool();
    C_QuadToolLink* quad = state ? state->GetQuadLink() : nullptr;
    if (!quad)
        return FALSE;
    // Grabbing only the rotation centre moves nothing. The final render
    // always draws: an earlier drag may have left a draft.
    if (!final && image->GetLastHandleHit() == kHitCentre) {
        // This reports a change although nothing is drawn, since the target already shows the
        // state of the last render.
        changed = TRUE;
        return TRUE;
    }
    ModalTargetImages target = ModalTargetOf(*image, m_nModalTarget);
    if (!target.mask)
        return FALSE;
    C_Image& workA = image->GetWorkImageA();
    C_Image& workB = image->GetWorkImageB();
    TransformQuad q;
    quad->GetCorners(q);
    const bool fast = !final && GetImageViewHost().IsDraftMode() != 0;
    const RECT source = image->GetWorkRect();
    const bool withPixels = target.pixels && workB.IsValid();
    const int result = target.mask->DrawImageInQuad(
        q.p[0].x, q.p[0].y, q.p[2].x, q.p[2].y, q.p[4].x, q.p[4].y, q.p[6].x, q.p[6].y, workA,
        withPixels ? target.pixels : nullptr, withPixels ? &workB : nullptr, fast, &source);
    if (result == 0) {
        changed = TRUE;
        // The smallest coordinates of the four corners are used, because after a rotation or a
        // flip p[0] need not be the top left one. Corner x values of 80, 30, 40 and 90 place the
        // target at 30.
        const POINT at{std::min({q.p[0].x, q.p[2].x, q.p[4].x, q.p[6].x}),
                       std::min({q.p[0].y, q.p[2].y, q.p[4].y, q.p[6].y})};
        SetModalTargetPosition(*image, m_nModalTarget, at);
        ShowModalTarget();
        return TRUE;
    }
    if (result == 2) {
        ShowModalNoMemory();
        RestoreModalTarget();
        return FALSE;
    }
    // Nothing drawn: the target gets its own again and the copies stay for
    // the session. Without memory for that the copies themselves go back and
    // the session can only end.
    if (!target.mask->Copy(&workA) || (withPixels && !target.pixels->Copy(&workB))) {
        ShowModalNoMemory();
        RestoreModalTarget();
        return FALSE;
    }
    // An earlier render may have moved the target, so the original offset goes back with the
    // pixels. Here changed stays FALSE, and an apply then records no undo step.
    SetModalTargetPosition(*image, m_nModalTarget, image->GetWorkOffset());
    ShowModalTarget();
    return TRUE;
}

// Refreshes the view after the target's images were written. A selection needs its state and
// outline brought up to date, other targets a full redraw.
void CKZRView::ShowModalTarget() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    if (m_nModalTarget == kModalSelection) {
        RestoreSelectionState();
        image->UpdateSelectionOutline();
    } else {
        image->InvalidateAll();
    }
}

// ---- Apply, discard and the end ----

void CKZRView::RestoreModalTarget() {
    // Puts the target back as it was at the start of the session. It can run twice in a row, once
    // from a failed render and again from the discard that follows, so it checks that the copies
    // are still there.
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    if (m_nModalTarget == kModalPath) {
        // The copy is used up here even when copying it back fails, so a later call finds none and
        // just redraws.
        if (C_CompoundPath* clone = image->GetToolPathCopy()) {
            if (C_CompoundPath* path = image->GetPath(); path && !path->CopyFrom(*clone))
                ShowModalNoMemory();
            image->SetToolPathCopy(nullptr);
            delete clone;
        }
        image->InvalidateAll();
        return;
    }
    ModalTargetImages target = ModalTargetOf(*image, m_nModalTarget);
    if (target.mask && image->GetWorkImageA().IsValid())
        target.mask->Attach(image->GetWorkImageA());
    if (target.pixels && image->GetWorkImageB().IsValid())
        target.pixels->Attach(image->GetWorkImageB());
    SetModalTargetPosition(*image, m_nModalTarget, image->GetWorkOffset());
    ShowModalTarget();
}

void CKZRView::ApplyModalOperation() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // The tool is read before the image's own apply runs, as the branches below depend on which
    // one was active.
    const int tool = image->GetActiveToolCommand();
    if (image->ApplyModalOperation()) {
        EndModalStep();
        return;
    }
    if (tool == ID_ADVANCED_CROP) {
        BeginWaitCursor();
        if (m_nCropApplyMode == kCropApplyRedimension)
            image->RedimensionToCropRect();
        else if (m_nCropApplyMode == kCropApplyPrintArea)
            image->AddPrintAreaFromCropTool();
        else
            image->ApplyAdvancedCrop();
        EndWaitCursor();
    } else if (tool == ID_FREE_TRANSFORM || tool == ID_FREE_DEFORM) {
        BOOL changed = FALSE;
        // The final render replaces any draft left by a drag. If it fails or reports no change, no
        // undo step is pushed and the session simply ends.
        if (RenderModalOperation(FALSE, TRUE, changed, TRUE) && changed) {
            const int label = tool == ID_FREE_TRANSFORM ? IDS_LABEL_FREE_TRANSFORM : IDS_LABEL_FREE_DEFORM;
            C_Image& workA = image->GetWorkImageA();
            C_Image& workB = image->GetWorkImageB();
            const POINT offset = image->GetWorkOffset();
            if (m_nModalTarget == kModalPath) {
                image->SetUndoLabel(PathLabel(tool, image->GetPathTransformTarget()), 0);
                C_CompoundPath* clone = image->GetToolPathCopy();
                // The image gives up the copy before the push takes it over, because EndModalStep
                // deletes whatever copy it still finds there.
                image->SetToolPathCopy(nullptr);
                // The push owns the copy even when it fails: restore from a spare.
                std::unique_ptr<C_CompoundPath> spare(clone ? clone->Clone(FALSE) : nullptr);
                if (!image->PushUndoPath(clone)) {
                    // The spare takes the place of the lost copy, so that RestoreModalTarget has
                    // something to restore from; it also deletes it.
                    image->SetToolPathCopy(spare.release());
                    RestoreModalTarget();
                    ShowModalNoMemory();
                }
            } else if (m_nModalTarget == kModalSelection) {
                image->SetUndoLabel(label, 0);
                // The target already sits at its new place. The starting offset is put in for the
                // length of the push, so that the old mask is recorded with its old position, and
                // then the new offset returns.
                const POINT now = image->GetSelectionOffset();
                image->SetSelectionOffset(offset);
                // Work image B is valid when the selection was floating. Otherwise the saved
                // selection is passed in its place.
                const BOOL pushed =
                    image->PushUndoSelection(workB.IsValid() ? &workB : &image->GetSavedSelection(), &workA);
                image->SetSelectionOffset(now);
                if (!pushed) {
                    ShowModalNoMemory();
                    RestoreModalTarget();
                }
            } else if (m_nModalTarget == kModalLayerMask) {
                image->SetUndoLabel(label, 0);
                // Mask and layer sessions hand the starting offset and the work copies to the
                // image. A failure is reported here, and the session ends all the same.
                if (!image->CommitMaskTransform(offset, workA))
                    ShowModalNoMemory();
            } else {
                image->SetUndoLabel(label, 0);
                if (!image->CommitLayerTransform(offset, workB, workA))
                    ShowModalNoMemory();
            }
        }
    }
    EndModalStep();
}

void CKZRView::DiscardModalOperation() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    const int tool = image->GetActiveToolCommand();
    // If the image had no operation of its own to discard, the view restores the target. A crop
    // needs just a repaint, having changed nothing yet, and with no active tool there is nothing
    // to undo.
    if (!image->DiscardModalOperation()) {
        if (tool == ID_ADVANCED_CROP)
            update();
        else if (tool != 0)
            RestoreModalTarget();
    }
    EndModalStep();
}

// Common end of applying and discarding. It releases the copies, so whatever still needs them, the
// undo push or the restoring, has to come before it.
void CKZRView::EndModalStep() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // The mode is read before the tool ends, so that the check below still sees the mode of this
    // session.
    const ModalToolMode mode = image->GetToolMode();
    image->EndModalTool();
    // A copy is still here when a path session ended without handing it to undo, for instance
    // because the final render reported no change.
    if (C_CompoundPath* clone = image->GetToolPathCopy()) {
        image->SetToolPathCopy(nullptr);
        delete clone;
    }
    update();
    C_ImageViewHost& host = GetImageViewHost();
    host.EndModalSession();
    // Work images are filled only in sessions on pixels or masks, so a path session skips this.
    if (mode == kToolModePixels) {
        image->FreeWorkImages();
        host.NotifyActiveImageView();
        image->UpdateSelectionOutline();
    }
    UpdateAllViews();
}

BOOL CKZRView::FinishModalOperation() {
    // FALSE tells the caller that the session goes on, here because the view is busy and below
    // because the user cancelled.
    if (IsBusy())
        return FALSE;
    const int tool = GetImageViewHost().GetCurrentTool();
    C_LayeredImage* image = GetLayeredImage();
    // The session may belong to the view's tool or be an operation of the layered image, so both
    // are checked.
    const bool running = image && (image->GetActiveToolCommand() != 0 || image->GetModalOperation() != 0);
    if (tool != ID_FREE_TRANSFORM && tool != ID_FREE_DEFORM && !running) {
        // A pending object edit (node editing) ends here.
        StopAnimationPlayback();
        return image ? image->FinishObjectEdit() : TRUE;
    }
    if (running) {
        // Without the confirmation setting, a running session is applied, not discarded.
        if (GetImageViewHost().GetConfirmApply()) {
            const int answer = AfxMessageBox(IDS_MODAL_IN_PROGRESS, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return FALSE;
            if (answer == IDYES)
                ApplyModalOperation();
            else
                DiscardModalOperation();
        } else {
            ApplyModalOperation();
        }
    }
    StopAnimationPlayback();
    return TRUE;
}

// ---- Undo and redo inside the session ----

// A step of the running tool's history, then the target follows; a failed
// render discards the session.
void CKZRView::RunModalEditCommand(ModalEditCommand command) {
    C_LayeredImage* image = GetLayeredImage();
    if (C_ModalToolState* state = RunningModalTool(image)) {
        // The step changes the tool's geometry alone. The target catches up through the interim
        // render below, which draws again from the work copies.
        state->DoEditCommand(command);
        // The history moved the frame, whatever the last press grabbed.
        image->SetLastHandleHit(0);
        BOOL changed = FALSE;
        if (!RenderModalOperation(FALSE, FALSE, changed, TRUE))
            DiscardModalOperation();
        update();
    }
}

void CKZRView::OnModalUndo() {
    RunModalEditCommand(kModalEditUndo);
}

void CKZRView::OnModalRedo() {
    RunModalEditCommand(kModalEditRedo);
}

void CKZRView::OnModalUndoAll() {
    RunModalEditCommand(kModalEditUndoAll);
}

void CKZRView::OnModalRedoAll() {
    RunModalEditCommand(kModalEditRedoAll);
}

BOOL CKZRView::CanModalUndo() const {
    C_ModalToolState* state = RunningModalTool(GetLayeredImage());
    return state && state->CanUndo() ? TRUE : FALSE;
}

BOOL CKZRView::CanModalRedo() const {
    C_ModalToolState* state = RunningModalTool(GetLayeredImage());
    return state && state->CanRedo() ? TRUE : FALSE;
}

// ---- Crop area commands ----

void CKZRView::CropNow() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // A running session is ended through ApplyModalOperation, which follows m_nCropApplyMode.
    // Without one, the image crops directly.
    if (image->GetActiveToolCommand() == ID_ADVANCED_CROP)
        ApplyModalOperation();
    else
        image->ApplyAdvancedCrop();
    UpdateAllViews();
}

void CKZRView::RedimensionToCrop() {
    CropAreaCommand(kCropApplyRedimension);
}

void CKZRView::NewPrintAreaFromCrop() {
    CropAreaCommand(kCropApplyPrintArea);
}

void CKZRView::CropAreaCommand(CropApplyMode mode) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // During a session the mode is stored first, because ApplyModalOperation picks the crop action
    // from it. Outside one, the stored crop rectangle is used.
    if (image->GetActiveToolCommand() == ID_ADVANCED_CROP) {
        m_nCropApplyMode = mode;
        ApplyModalOperation();
        return;
    }
    if (!image->HasCropRect())
        return;
    // The rectangle is copied out before it is cleared, since the command that follows still needs
    // it.
    const RECT rect = image->GetCropRect();
    ClearCropRect();
    update();
    if (mode == kCropApplyRedimension)
        image->RedimensionToRect(rect, IDS_LABEL_REDIMENSION_TO_CROP);
    else
        image->AddPrintAreaFromRect(rect.left, rect.top, rect.right, rect.bottom);
}

// ---- Mouse ----

int CKZRView::ModalToolHitMode(int x, int y, BOOL shift, BOOL ctrl, BOOL alt) {
    (void)shift, (void)ctrl, (void)alt;  // the tools read the keys held themselves
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = RunningModalTool(image);
    // Code 57 is also what ModalHandleCode returns for hits it does not know.
    if (!state)
        return 57;
    if (C_QuadToolLink* quad = state->GetQuadLink()) {
        const TransformDragInfo info = HitAt(*quad, x, y, GetZoomScale());
        // For the rotation kinds 18 and 19, ModalHandleCode needs the octant to choose from its
        // tables, not the handle number.
        const int handle = info.mode == 18 || info.mode == 19 ? info.octant : info.handle;
        return ModalHandleCode(info.mode, handle, info.cursorKind);
    }
    if (C_DeformToolLink* deform = state->GetDeformLink()) {
        C_PathToolEvent event{};
        deform->Hover(x, y, event);
        return ShownDeformMode(event.cursor);
    }
    return 57;
}

void CKZRView::ModalToolPress(BOOL left, POINT client) {
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = RunningModalTool(image);
    if (!state)
        return;
    // A press with the other button opens the tool's settings and starts no drag.
    if (!left) {
        OnToolSettings();
        return;
    }
    POINT p = client;
    SnapPointToCanvas(p, FALSE);
    // The hit is tested at the snapped point, the same one the tool's drag starts from, so that
    // the pointer shown fits what gets grabbed.
    const int code = ModalToolHitMode(p.x, p.y, FALSE, FALSE, FALSE);
    StartDrag(kPointerModalFirst, code, TRUE, TRUE);
    image->BeginModalDrag(p, this);
    int hit = -1;
    if (C_QuadToolLink* quad = state->GetQuadLink()) {
        // The drag record starts afresh here and then lives in the view, because ModalToolDrag and
        // ModalToolRelease pass it back to the tool.
        m_modalDrag = TransformDragInfo{};
        m_modalDrag.zoom = GetZoomScale();
        hit = quad->BeginDrag(p.x, p.y, m_modalDrag);
    } else if (C_DeformToolLink* deform = state->GetDeformLink()) {
        C_PathToolEvent event{};
        deform->ButtonDown(p.x, p.y, event);
        hit = event.cursor;
    }
    // RenderModalQuad reads this to skip the drawing when the rotation centre was grabbed. The
    // value stays -1 if neither kind of tool took the press.
    image->SetLastHandleHit(hit);
}

void CKZRView::ModalToolDrag(POINT client) {
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = RunningModalTool(image);
    if (!state)
        return;
    POINT p = client;
    SnapPointToCanvas(p, FALSE);
    int mode = 57;
    if (C_QuadToolLink* quad = state->GetQuadLink()) {
        quad->Drag(p.x, p.y, m_modalDrag);
        // The wider test gives the same codes as the one in ModalToolHitMode, because
        // ModalHandleCode looks at the handle for kinds 18 and 19 alone.
        const int handle = m_modalDrag.mode >= 18 ? m_modalDrag.octant : m_modalDrag.handle;
        mode = ModalHandleCode(m_modalDrag.mode, handle, m_modalDrag.cursorKind);
    } else if (C_DeformToolLink* deform = state->GetDeformLink()) {
        C_PathToolEvent event{};
        deform->Drag(p.x, p.y, event);
        mode = ShownDeformMode(event.cursor);
    }
    ShowCursorOf(mode);
    // Paths and the image's own operations follow the drag live. Bitmap targets of the view's
    // tools wait for ModalToolRelease, and until then just the frame moves.
    if (m_nModalTarget == kModalPath || image->GetModalOperation() != 0) {
        BOOL changed = FALSE;
        RenderModalOperation(TRUE, FALSE, changed, TRUE);
    }
    if (image->GetActiveToolCommand() == ID_ADVANCED_CROP)
        image->InvalidateAll();
    update();
}

void CKZRView::ModalToolRelease(POINT client) {
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = RunningModalTool(image);
    if (!state)
        return;
    POINT p = client;
    SnapPointToCanvas(p, FALSE);
    if (C_QuadToolLink* quad = state->GetQuadLink()) {
        // One more drag step takes in the release point before the drag closes, so the final
        // position counts even without a preceding mouse move.
        quad->Drag(p.x, p.y, m_modalDrag);
        quad->EndDrag();
    } else if (C_DeformToolLink* deform = state->GetDeformLink()) {
        deform->ButtonUp(p.x, p.y);
    }
    BOOL changed = FALSE;
    // The outcome is kept until the image's drag has been closed; only then may a failed render
    // discard the session.
    const BOOL ok = RenderModalOperation(FALSE, FALSE, changed, TRUE);
    image->EndModalDrag(p, this);
    if (!ok)
        DiscardModalOperation();
    update();
}

// ---- Drawing ----

void CKZRView::DrawModalTool(CDC* dc, int originX, int originY) {
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = RunningModalTool(image);
    if (!state || !dc)
        return;
    // The exits lie before save(), so the painter's state stays balanced with restore() at the
    // end.
    QPainter* painter = dc->GetPainter();
    if (!painter)
        return;
    // The tools draw in canvas points; the zoom maps them onto the window as
    // it maps the image's pixels (handles keep their size by the zoom given).
    painter->save();
    // Translating before scaling keeps the origin in window pixels: with origin 20 and zoom 2,
    // canvas x = 10 lands at 20 + 10 * 2 = 40.
    painter->translate(originX, originY);
    const double zoom = GetZoomScale();
    painter->scale(zoom, zoom);
    if (C_QuadToolLink* quad = state->GetQuadLink()) {
        const COLORREF color =
            image->GetActiveToolCommand() == ID_ADVANCED_CROP ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 255);
        quad->Draw(dc, color, FALSE, zoom, TRUE);
    } else if (C_DeformToolLink* deform = state->GetDeformLink()) {
        if (C_CompoundPath* mesh = deform->GetMesh())
            mesh->DrawEditHandles(dc, FALSE, RGB(0, 0, 255), RGB(0, 0, 255), FALSE, FALSE, TRUE, FALSE, FALSE,
                                  zoom);
    }
    painter->restore();
}

// Without a running tool this returns FALSE and leaves rect as the caller passed it.
BOOL CKZRView::GetModalToolRect(RECT& rect) {
    C_ModalToolState* state = RunningModalTool(GetLayeredImage());
    return state ? state->GetBounds(rect) : FALSE;
}
