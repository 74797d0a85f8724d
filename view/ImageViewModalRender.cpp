// Modal editing sessions: the path warps of Free Transform and Free Deform,
// the deformation render of a selection or layer through the mesh, and the
// running tool's settings dialog (806).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "colour/ui/CropImageDlg.h"
#include "colour/ui/NumericTransformDlg.h"
#include "common/Sizes.h"
#include "document/LayeredImage.h"
#include "effects/ui/FreeDeformationDlg.h"
#include "image/PixelBuffer.h"
#include "objects/CompoundPath.h"
#include "objects/PathWarp.h"
#include "platform/ui/MessageBox.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"
#include "view/ImageViewModal.h"

namespace {

// Unset entries take the nearest set one; a wholly unset line takes
// fallback.
void FillGaps(std::vector<int>& line, int fallback) {
    // The forward pass carries the last set value onward, so a gap between two set entries takes
    // the earlier one: {unset, 5, unset, 9} becomes {unset, 5, 5, 9}. Entries ahead of the first
    // set one stay INT_MIN.
    int last = INT_MIN;
    for (int& v : line) {
        if (v != INT_MIN)
            last = v;
        else
            v = last;
    }
    // After the forward pass, unset entries can remain only at the front. Going backwards fills
    // them from the first set value, so the example above ends as {5, 5, 5, 9}.
    last = INT_MIN;
    for (auto it = line.rbegin(); it != line.rend(); ++it) {
        if (*it != INT_MIN)
            last = *it;
        else
            *it = last;
    }
    for (int& v : line)
        if (v == INT_MIN)
            v = fallback;
}

// The scan buffer of the mesh: for each pixel of the bounds its distances to
// the top, right, bottom and left sides, measured along its column (top,
// bottom) and its row (left, right). Where a side has several points in one
// column or row the outermost counts.
BOOL BuildDeformScanBuffer(const std::vector<POINT> (&sides)[4], const RECT& bounds, PixelBuffer& buffer) {
    // The bounds are half-open: a point at bounds.right gives column w and is dropped by the range
    // checks below.
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // A pixel holds four 16-bit distances, hence the 8 bytes that the memcpy below writes.
    if (w < 1 || h < 1 || !buffer.Allocate(w, h, 8))
        return FALSE;
    // INT_MIN marks a column or row that no side point has hit. The maximum for bottom and right
    // works with the marker as it is, but for top and left the marker would win the minimum, so
    // those loops test for it.
    std::vector<int> top(w, INT_MIN), bottom(w, INT_MIN), left(h, INT_MIN), right(h, INT_MIN);
    for (const POINT& p : sides[0]) {
        const int c = p.x - bounds.left, v = p.y - bounds.top;
        if (c >= 0 && c < w)
            top[c] = top[c] == INT_MIN ? v : std::min(top[c], v);
    }
    for (const POINT& p : sides[2]) {
        const int c = p.x - bounds.left, v = p.y - bounds.top;
        if (c >= 0 && c < w)
            bottom[c] = std::max(bottom[c], v);
    }
    for (const POINT& p : sides[1]) {
        const int r = p.y - bounds.top, v = p.x - bounds.left;
        if (r >= 0 && r < h)
            right[r] = std::max(right[r], v);
    }
    for (const POINT& p : sides[3]) {
        const int r = p.y - bounds.top, v = p.x - bounds.left;
        if (r >= 0 && r < h)
            left[r] = left[r] == INT_MIN ? v : std::min(left[r], v);
    }
    // Sides may miss a column or row. A side without a usable point falls back to the edge of the
    // bounds, which keeps the subtractions below away from INT_MIN.
    FillGaps(top, 0);
    FillGaps(bottom, h - 1);
    FillGaps(left, 0);
    FillGaps(right, w - 1);
    // A pixel beyond a side gets a negative difference, which would wrap to a large unsigned
    // value; it is stored as 0 instead. For y = 3 and top = 5, the -2 becomes 0.
    auto clamp = [](int d) { return static_cast<std::uint16_t>(std::clamp(d, 0, 65535)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The order is top, right, bottom, left, as in sides. With top 1, right 7, bottom 9
            // and left 0, the pixel (2, 3) stores {2, 5, 6, 2}.
            const std::uint16_t d[4] = {clamp(y - top[x]), clamp(right[y] - x), clamp(bottom[x] - y),
                                        clamp(x - left[y])};
            std::memcpy(buffer.GetPixelAddress(x, y), d, sizeof d);
        }
    return TRUE;
}

}  // namespace

// ---- Path warps ----

BOOL CKZRView::RenderModalPath(BOOL& changed) {
    changed = FALSE;
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = image ? image->GetFreeTransformTool() : nullptr;
    C_QuadToolLink* quad = state ? state->GetQuadLink() : nullptr;
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    C_CompoundPath* clone = image ? image->GetToolPathCopy() : nullptr;
    if (!quad || !path || !clone)
        return FALSE;
    TransformQuad q;
    quad->GetCorners(q);
    // The corners sit at the even entries of the quad, the same ones RenderModalQuad passes on.
    const POINT corners[4] = {q.p[0], q.p[2], q.p[4], q.p[6]};
    // The warp is given the frame and the path copy taken when the session started, not the
    // outcome of the previous drag step, so repeated renders do not build on each other.
    const RECT r = image->GetToolRect();
    // Only the parts selected when the session started move.
    path->DistortToQuad(corners, r.left, r.top, r.right, r.bottom, *clone, FALSE);
    changed = TRUE;
    image->InvalidateAll();
    return TRUE;
}

// ---- Free Deform ----

BOOL CKZRView::RenderModalDeform(BOOL final, BOOL& changed) {
    changed = FALSE;
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = image ? image->GetFreeDeformTool() : nullptr;
    C_DeformToolLink* deform = state ? state->GetDeformLink() : nullptr;
    if (!deform)
        return FALSE;
    // An untouched mesh needs no interim render; changed stays FALSE. The final render goes on
    // regardless, because ApplyModalOperation records an undo step only when changed comes back
    // TRUE.
    if (!deform->IsModified() && !final)
        return TRUE;

    // A path is warped through the envelope alone, from its copy and the starting frame, and needs
    // none of the bitmap work further down.
    if (m_nModalTarget == kModalPath) {
        C_CompoundPath* path = image->GetPath();
        C_CompoundPath* clone = image->GetToolPathCopy();
        if (!path || !clone)
            return FALSE;
        C_DeformEnvelope envelope;
        if (!deform->MakeEnvelope(envelope, nullptr)) {
            ShowModalNoMemory();
            return FALSE;
        }
        const RECT r = image->GetToolRect();
        path->ApplyEnvelope(envelope, r.left, r.top, r.right, r.bottom, *clone);
        changed = TRUE;
        image->InvalidateAll();
        update();
        return TRUE;
    }

    std::vector<POINT> sides[4];
    RECT bounds{0, 0, 0, 0};
    if (!deform->BuildOutline(sides, TRUE, bounds)) {
        ShowModalNoMemory();
        return FALSE;
    }
    // The record carries the distance curves the pixels go through.
    C_DeformEnvelope envelope;
    // Up to this point the target is untouched, so a failure merely reports. Once the target
    // images are recreated below, failures go through fail(), which restores them.
    if (!deform->MakeEnvelope(envelope, nullptr)) {
        ShowModalNoMemory();
        return FALSE;
    }
    // This is set ahead of the steps that can still fail, so a caller has to test the return value
    // before relying on changed.
    changed = TRUE;
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // A mesh without area leaves the target as it was and still counts as success.
    if (w < 1 || h < 1)
        return TRUE;

    ModalTargetImages target = ModalTargetOf(*image, m_nModalTarget);
    if (!target.mask)
        return FALSE;
    C_Image& workA = image->GetWorkImageA();
    C_Image& workB = image->GetWorkImageB();
    // Colour is rendered only when the target has pixels and a copy of them was made; a plain
    // selection or a layer mask goes through with the mask alone.
    const bool withPixels = target.pixels && workB.IsValid();
    // Draft quality is limited to interim renders, so an applied result is drawn in full.
    const bool fast = !final && GetImageViewHost().IsDraftMode() != 0;

    // Any failure moves the copies back into the target and ends the render.
    auto fail = [&]() -> BOOL {
        ShowModalNoMemory();
        RestoreModalTarget();
        return FALSE;
    };

    const SIZE size{w, h};
    if (withPixels) {
        if (!target.pixels->CreateCompatible(workB, &size))
            return fail();
        target.pixels->FillBits(0);
    }
    if (!target.mask->CreateGrey(w, h))
        return fail();
    target.mask->FillBits(0);
    // The target now covers just the mesh bounds, so its pixel (0, 0) has to lie at their top left
    // corner on the canvas.
    SetModalTargetPosition(*image, m_nModalTarget, POINT{bounds.left, bounds.top});

    // The polygon is in the target's own coordinates: with bounds.left = 40, a point at x = 45
    // goes in as 5. The sides are joined in their stored order.
    std::vector<POINT> outline;
    for (const auto& side : sides)
        for (const POINT& p : side)
            outline.push_back(POINT{p.x - bounds.left, p.y - bounds.top});
    const int counts[4] = {static_cast<int>(sides[0].size()), static_cast<int>(sides[1].size()),
                           static_cast<int>(sides[2].size()), static_cast<int>(sides[3].size())};
    const POINT* const lists[4] = {sides[0].data(), sides[1].data(), sides[2].data(), sides[3].data()};
    // Here the points stay in canvas coordinates and the origin is passed beside them. The
    // pointers lead into sides, which must not change before this call.
    target.mask->PlotPointLists(bounds.left, bounds.top, counts, lists, 255);
    // Fewer than three points enclose no area, so such an outline is left as plotted.
    if (outline.size() >= 3)
        target.mask->FillPolygonMask(outline, 255);

    PixelBuffer distances;
    if (!BuildDeformScanBuffer(sides, bounds, distances))
        return fail();
    const RECT source = image->GetWorkRect();
    // The curves are handed over as raw bytes inside envelope, which therefore has to outlive the
    // draw call.
    const BYTE* profile = reinterpret_cast<const BYTE*>(&envelope.curves);
    // The source is the work copies, not the target, so a later render starts from the original
    // pixels again.
    target.mask->DrawBufferInRect(distances, workA, withPixels ? target.pixels : nullptr,
                                  withPixels ? &workB : nullptr, fast, 0, 0, &source, profile);
    ShowModalTarget();
    return TRUE;
}

// ---- 806 "Settings" ----

void CKZRView::OnToolSettings() {
    C_LayeredImage* image = GetLayeredImage();
    C_ModalToolState* state = RunningModalTool(image);
    if (!state)
        return;
    const int tool = image->GetActiveToolCommand();
    BOOL changed = FALSE;
    if (tool == ID_FREE_TRANSFORM) {
        C_QuadToolLink* quad = state->GetQuadLink();
        if (!quad)
            return;
        NumericTransform values;
        quad->GetNumericTransform(values);
        C_NumericTransformDlg dialog(this);
        dialog.SetValues(values);
        // The session may have ended or been replaced while the dialog was open. The tool is
        // compared with the one running now before state, quad or image is used again.
        if (DoModalWithMarqueeOff(*this, dialog) != IDOK || RunningModalTool(GetLayeredImage()) != state)
            return;
        dialog.GetValues(values);
        quad->SetNumericTransform(values);
        image->SetLastHandleHit(0);  // the values moved the frame
        if (!RenderModalOperation(FALSE, FALSE, changed, TRUE))
            DiscardModalOperation();
        UpdateAllViews();
    } else if (tool == ID_ADVANCED_CROP) {
        C_CropToolLink* crop = state->GetCropLink();
        if (!crop)
            return;
        ImageSizeInfo info;
        image->GetImageInfo(info);
        C_CropImageDlg dialog(GetImageViewHost().GetSizeChoices(), this);
        dialog.Setup(info);
        if (DoModalWithMarqueeOff(*this, dialog) != IDOK || RunningModalTool(GetLayeredImage()) != state)
            return;
        RECT rect{0, 0, 0, 0};
        BOOL keep = FALSE;
        int aspectWidth = 0, aspectHeight = 0;
        const int mode = dialog.GetResult(rect, keep, aspectWidth, aspectHeight);
        // With keep set, the dialog's rectangle is unused and the crop tool receives the fitted
        // aspect pair; otherwise the rectangle goes in together with the pair.
        if (keep) {
            FitSizeKeepAspect(aspectWidth, aspectHeight, 100 * info.width, 100 * info.height);
            crop->ApplyCropSettings(TRUE, aspectWidth, aspectHeight, TRUE);
        } else {
            crop->SetCropRect(rect.left, rect.top, rect.right, rect.bottom, FALSE, aspectWidth, aspectHeight);
        }
        // CropNow applies the running session and ends it, so only the other modes need the frame
        // redrawn here.
        if (mode == C_CropImageDlg::kModeCropNow) {
            CropNow();
        } else {
            image->InvalidateAll();
            UpdateAllViews();
        }
    } else if (tool == ID_FREE_DEFORM) {
        C_FreeDeformationDlg dialog(this);
        dialog.SetToolState(state);
        if (dialog.DoModal() != IDOK || RunningModalTool(GetLayeredImage()) != state)
            return;
        // The curves or the shape changed: the mesh renders anew.
        if (C_DeformToolLink* deform = state->GetDeformLink())
            deform->SetModified(TRUE);
        // RenderModalDeform skips an unmodified mesh in an interim render, so without the flag set
        // above the new settings would not show.
        if (!RenderModalOperation(FALSE, FALSE, changed, TRUE))
            DiscardModalOperation();
        UpdateAllViews();
    }
}
